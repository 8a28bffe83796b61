/*
 * Holds the global start-up values and builds the settings file path from their data folder,
 * refusing an unset folder or a cut path.
 */
#include "game/app/StartupValues.h"

#include <cstdio>

#include "game/app/GameStartup.h"

CStartupValues g_StartupValues;

bool GetSettingsFilePath(char* out, size_t size) {
  if (!g_StartupValues.dataFolder[0]) return false;
  const int length = std::snprintf(out, size, "%s%s", g_StartupValues.dataFolder, kSettingsFileName);
  if (length >= 0 && static_cast<size_t>(length) < size) return true;
  // A cut path would name another file.
  if (size > 0) out[0] = '\0';
  return false;
}
