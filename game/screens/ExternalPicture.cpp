/*
 * Loads a picture named by the build data from the executable's folder into the main screen's
 * background image.
 */
#include "game/screens/ExternalPicture.h"

#include <cstdio>

#include "engine/graphics/ZekImage.h"
#include "game/app/DataFolder.h"
#include "game/app/GameState.h"
#include "game/app/StartupValues.h"

bool IsUsableExternalPictureName(const char* name) { return name && name[0] && IsUsableDataPathSubName(name); }

bool LoadExternalPicture(const char* name) {
  if (!IsUsableExternalPictureName(name) || !g_StartupValues.exeFolder[0]) return false;
  // Room for the folder plus a name as long as the title-screen field.
  char path[sizeof(g_StartupValues.exeFolder) + sizeof(g_StartupValues.externalTitleScreen)];
  std::snprintf(path, sizeof(path), "%s%s", g_StartupValues.exeFolder, name);
  CZekImage* background = MainScreenImage(kImageBackground);
  return background && background->LoadFromFile(path);
}
