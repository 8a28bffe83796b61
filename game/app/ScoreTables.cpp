/*
 * Maps one table number from 0 to 23 onto the local tables (numbers below 8) or onto the server
 * views (8 and above, offset by 8).
 */
#include "game/app/ScoreTables.h"

#include "game/app/HighScoreMgr.h"

CHighScoreMgr g_LocalScoreTables[kNumLocalScoreTables];
CHighScoreMgr g_ServerScoreTables[kScoreTableCount - kFirstServerScoreTable];

CHighScoreMgr* GetScoreTableSlot(int table) {
  if (table < 0 || table >= kScoreTableCount) return nullptr;
  if (table < kFirstServerScoreTable) return &g_LocalScoreTables[table];
  return &g_ServerScoreTables[table - kFirstServerScoreTable];
}
