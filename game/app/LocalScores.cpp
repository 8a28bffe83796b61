/*
 * Maps casual levels to the eight global score tables and records a finished play. The current map
 * picks the table, a full table is trimmed first, and the entry is built from g_PlayResults. It is
 * then found again and remembered as the newest entry.
 */
#include "game/app/LocalScores.h"

#include <cstring>

#include "engine/core/ZekUtil.h"
#include "game/app/GameFrame.h"
#include "game/app/HighScoreMgr.h"
#include "game/app/PlayGlobals.h"
#include "game/app/ScoreTables.h"

int64_t g_nProgramStartTime = 0;
CHighScoreEntry* g_pNewestScoreEntry = nullptr;
int g_nDailyRankSlot = 0;
int g_nAllTimeRankSlot = 0;

namespace {
const char* const kBoardNames[kNumLocalScoreTables] = {"casual_1", "casual_2", "casual_3", "casual_4",
                                                        "casual_5", "casual_6", "",         ""};
// Milliseconds to time-stamp units.
constexpr int64_t kUnitsPerMs = 10000;
}  // namespace

const char* GetLocalBoardName(int index) {
  return index >= 0 && index < kNumLocalScoreTables ? kBoardNames[index] : "";
}

// Level 1 is table 0; level 0 or below gives a negative index, which callers reject.
int GetLevelIndex(int /*mode*/, int level) { return level - 1; }

CHighScoreMgr* GetScoreTable(int mode, int level) {
  int index = GetLevelIndex(mode, level);
  return index >= 0 && index < kNumLocalScoreTables ? &g_LocalScoreTables[index] : nullptr;
}

// RecordCasualScore to the score dialog; the score recorder's own name is kept.
bool AddLocalScore(const char* name) {
  if (name == nullptr || name[0] == '\0') return false;
  const int table = GetLevelIndex(g_nGameMode, g_nCurrentCasualMap);
  if (table < 0 || table >= kNumLocalScoreTables) return false;
  CHighScoreMgr& scores = g_LocalScoreTables[table];
  // Trimming first lets a full table still take the new score, at the cost of its worst entry.
  if (scores.IsFull()) scores.TrimEntries();
  int64_t gameEnd = GetSystemTimeAsInt64();
  // The completion time is taken as milliseconds: 90000 becomes 900000000 units, so the game
  // started 90 s before now.
  int64_t gameStart = gameEnd - (int64_t)g_PlayResults.completionTime * kUnitsPerMs;
  if (!scores.AddEntry(name, g_PlayResults.completionTime, g_PlayResults.workersEmployed, g_PlayResults.materialsUsed,
                       g_PlayResults.gameGuid, g_PlayResults.installGuid, g_nProgramStartTime, gameStart, gameEnd, 0,
                       0)) {
    return false;
  }
  g_pNewestScoreEntry = nullptr;
  // AddEntry has re-sorted the table, so the new entry is found by its game GUID. The first match
  // wins, and no match leaves the pointer null.
  for (CHighScoreEntry* e = scores.GetFirstEntry(); e != nullptr; e = scores.GetNextEntry()) {
    if (std::strcmp(e->gameguid, g_PlayResults.gameGuid) == 0) {
      g_pNewestScoreEntry = e;
      break;
    }
  }
  g_nDailyRankSlot = 0;
  g_nAllTimeRankSlot = 0;
  return true;
}
