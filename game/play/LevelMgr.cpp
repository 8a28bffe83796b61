#include "game/play/LevelMgr.h"

int g_nCurrentLevel = 1;
int g_nLevelToPlay = 1;
int g_nCurrentCasualMap = 1;
int g_nLastLevelPlayed = 1;
int g_LevelRecordIds[kMaxLevelRecords] = {};
int g_nLevelRecordCount = 0;
CPlayResults g_PlayResults;

bool CLevelMgr::IsTutorialLevel(const CLevelParams* /*params*/, int level) {
  if (level == -1) level = g_nCurrentLevel;
  return g_nGameMode == 0 && level >= 1 && level <= 3;
}
