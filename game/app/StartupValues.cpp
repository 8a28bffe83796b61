#include "game/app/StartupValues.h"

#include <cstdio>

#include "game/app/GameStartup.h"

CStartupValues g_StartupValues;

bool GetSettingsFilePath(char* out, size_t size) {
  if (!g_StartupValues.dataFolder[0]) return false;
  std::snprintf(out, size, "%s%s", g_StartupValues.dataFolder, kSettingsFileName);
  return true;
}
