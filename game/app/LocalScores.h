// The eight local score tables (one per casual map: boards "casual_1" to "casual_6" and two without a
// name) and the routines that reach them by level and record a finished casual game. The tables are the
// high-score manager's (score tables 0..7 of game/app/ScoreTables.h).
#pragma once

#include <cstdint>

class CHighScoreEntry;
class CHighScoreMgr;

constexpr int kNumLocalScoreTables = 8;
constexpr int kLocalScoreTableSize = 25;

// The board name of local table i ("" for tables 6 and 7, and outside 0..7).
const char* GetLocalBoardName(int index);

// When the program started, in 100 ns units (start-up sets it).
extern int64_t g_nProgramStartTime;
// The entry the score recorder added last (the score screen highlights it), and the daily and
// all-time rank slots that the uploads fill.
extern CHighScoreEntry* g_pNewestScoreEntry;
extern int g_nDailyRankSlot;
extern int g_nAllTimeRankSlot;

// level - 1; the mode does not enter.
int GetLevelIndex(int mode, int level);
// The local table of GetLevelIndex(mode, level), null outside 0..7.
CHighScoreMgr* GetScoreTable(int mode, int level);
// Records the play just ended (g_PlayResults) in the table of the current casual map under name: a
// full table first loses its last entry. The entry gets the game's and the installation's Guid texts,
// the time stamps program start, game start (= now - completion time) and game end (= now), post counts
// 0 and is remembered as the newest; the rank slots are cleared. False for an empty name, a map without
// table or an entry the table refuses.
bool AddLocalScore(const char* name);
