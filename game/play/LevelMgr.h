// What the game application reads of the level manager and of the running play.
//
// Stand-in until the play simulation is built: the current level, casual map, game mode and last level
// played as globals, the tutorial-level rule, the level records' ids and the results of the current
// play. Only their meaning is fixed; the play code fills them.
#pragma once

#include <cstdint>

#include "game/app/GameFrame.h"

class CLevelParams;

class CLevelMgr {
public:
  // Career levels 1 to 3 are the tutorial; level -1 asks about the current level.
  static bool IsTutorialLevel(const CLevelParams* params, int level = -1);
};

// Current level number (1 at start), current casual map (1 to 8) and the level played last (1 at
// start). The game mode (0 career, 1 casual) is the game manager's g_nGameMode.
extern int g_nCurrentLevel;
extern int g_nCurrentCasualMap;
extern int g_nLastLevelPlayed;
// The level to play that the developers' level jump chose (1 to 30 career, 1 to 8 casual), read by the
// play screen when it handles command 43034. 1 until a jump is made.
extern int g_nLevelToPlay;

// Ids of the level records in their order (the first field of each record); a level's number is its
// record's 1-based position.
constexpr int kMaxLevelRecords = 64;
extern int g_LevelRecordIds[kMaxLevelRecords];
extern int g_nLevelRecordCount;

// The results of the play that just ended and the identities sent with its score.
struct CPlayResults {
  int32_t completionTime = 0;  // milliseconds
  int32_t workersEmployed = 0;
  int32_t materialsUsed = 0;
  char gameGuid[64] = "";     // this game
  char installGuid[64] = "";  // this installation
};
extern CPlayResults g_PlayResults;
