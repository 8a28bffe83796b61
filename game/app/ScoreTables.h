// The game's 24 score tables, the high-score manager's, as one numbered range: 0..7 the local tables (one
// per casual map), 8..15 the daily and 16..23 the all-time server views. Start-up sets up six of each
// server set; a table never set up stays empty, and its Term does nothing.
#pragma once

#include "game/app/LocalScores.h"

class CHighScoreMgr;

constexpr int kScoreTableCount = 24;
constexpr int kFirstServerScoreTable = 8;

// The local tables, by casual map index (board names from GetLocalBoardName).
extern CHighScoreMgr g_LocalScoreTables[kNumLocalScoreTables];
// The daily (0..7) and all-time (8..15) server views.
extern CHighScoreMgr g_ServerScoreTables[kScoreTableCount - kFirstServerScoreTable];

// The table numbered `table`, null outside 0..23.
CHighScoreMgr* GetScoreTableSlot(int table);
