/*
 * Defines the play values read by the application. The level numbers start at 1, and the career
 * record ids hold 1 to 30 until a profile is read.
 */
#include "game/app/PlayGlobals.h"

#include "game/app/GameFrame.h"

int g_nCurrentLevel = 1;
int g_nLevelToPlay = 1;
int g_nSelectedLevel = 1;
int g_nCurrentCasualMap = 1;
int g_nLastLevelPlayed = 1;
// The career rows' numbers until a profile's records replace them.
int g_LevelRecordIds[kMaxLevelRecords] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                          16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
// Only the first 30 of the 64 rows count until a profile sets another count.
int g_nLevelRecordCount = kCareerLevelRecords;
CPlayResults g_PlayResults;

bool IsCareerTutorialLevel(int level) {
  // For example, level 0 with g_nCurrentLevel 2 and g_nGameMode 0 gives true; the same call with
  // g_nGameMode 1 gives false.
  if (level < 1) level = g_nCurrentLevel;
  return g_nGameMode == 0 && level >= 1 && level <= 3;
}

int g_nPlayStateValue = 0;
BYTE g_bPlayInputLButton = 0;
BYTE g_bPlayInputRButton = 0;
BYTE g_bPlayInputKey = 0;
BYTE g_bPlayInputClick = 0;
BYTE g_bWorkerPersonShowing = 0;
