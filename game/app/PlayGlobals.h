// The play's values that the game application reads: the level numbers, the level records' ids, the
// results of the play that just ended, the play state's phase and input flags and the worker person's
// showing flag. The play simulation writes them; they are kept here, below it, so that the profiles, the
// level-jump dialog, the score routine and the generic logics read them without reaching up.
#pragma once

#include <cstdint>

#include "platform/Win32Types.h"

// Current level number (1 at start; in casual mode the map), current casual map (1 to 8) and the career
// level played last (1 at start). The game mode (0 career, 1 casual) is the game manager's g_nGameMode.
extern int g_nCurrentLevel;
extern int g_nCurrentCasualMap;
extern int g_nLastLevelPlayed;
// The level a game starts or resumes on (at least 1): the level jump sets it too (1 to 30 career, 1 to 8
// casual) before it posts command 43034 with 0.
extern int g_nLevelToPlay;
// The career level chosen on the globe or in the level dialog (1 at each title visit); a game that
// overwrites a saved one starts on it.
extern int g_nSelectedLevel;

// Ids of the level records in their order (the first field of each record); a level's number is its
// record's 1-based position. The career rows hold 1 to 30 before any profile is read.
constexpr int kMaxLevelRecords = 64;
constexpr int kCareerLevelRecords = 30;
extern int g_LevelRecordIds[kMaxLevelRecords];
extern int g_nLevelRecordCount;

// Career mode (g_nGameMode 0) and level 1..3; a level below 1 asks about g_nCurrentLevel. The level
// manager's IsTutorialLevel answers with this.
bool IsCareerTutorialLevel(int level = 0);

// The results of the play that just ended and the identities sent with its score.
struct CPlayResults {
  int32_t completionTime = 0;  // milliseconds
  int32_t workersEmployed = 0;
  int32_t materialsUsed = 0;
  char gameGuid[64] = "";     // this game
  char installGuid[64] = "";  // this installation
};
extern CPlayResults g_PlayResults;

// The play state's phase: 2 while the level is being played; 9, 10 and 11 are further play phases.
extern int g_nPlayStateValue;
// Set by the play state's handlers when the player presses the left or right button or a key, or clicks;
// cleared by the play state.
extern BYTE g_bPlayInputLButton;
extern BYTE g_bPlayInputRButton;
extern BYTE g_bPlayInputKey;
extern BYTE g_bPlayInputClick;
// Non-zero while the play screen's worker person is shown.
extern BYTE g_bWorkerPersonShowing;

inline bool AnyPlayInput() {
  return g_bPlayInputLButton || g_bPlayInputRButton || g_bPlayInputKey || g_bPlayInputClick;
}
