// Stand-in bodies of the city map's play-state calls, replaced by the city map and its plots.
#include <cstdio>

#include "engine/core/RezMgr.h"
#include "engine/core/RezType.h"
#include "game/app/MainSceneLinks.h"
#include "game/play/CityMap.h"
#include "game/play/PlayStandIns.h"

namespace {

bool ArchiveHas(const char* folder, const char* name, const char* type) {
  CRezMgr* archive = GetMainArchive();
  if (archive == nullptr || name == nullptr || name[0] == '\0') return false;
  char path[256];
  const int n = std::snprintf(path, sizeof(path), "%s_%s", folder, name);
  if (n < 0 || n >= static_cast<int>(sizeof(path))) return false;
  return archive->GetItemFromPath(path, RezTypeFromString(type)) != nullptr;
}

bool IsSet(const char* text) { return text != nullptr && text[0] != '\0'; }

}  // namespace

bool CCityMap::Load(const char* imageName, const char* themeName, const char* plotsName, const char* layoutName) {
  if (!IsSet(imageName) || !IsSet(themeName) || !IsSet(plotsName) || !IsSet(layoutName)) return false;
  const bool picture = ArchiveHas("MAPS_IMAGES_BKGNDS", imageName, "PNG") ||
                       ArchiveHas("MAPS_IMAGES_BKGNDS", imageName, "JPG") ||
                       ArchiveHas("MAPS_IMAGES_BKGNDS", imageName, "JP2");
  return picture && ArchiveHas("MAPS_PLOTS", plotsName, "ZIF") && ArchiveHas("MAPS_LAYOUTS", layoutName, "ZIF");
}

void CCityMap::Reset() {}
void CCityMap::Term() {}
void CCityMap::Update() {}
bool CCityMap::AnyPlayerPlotInStates(const int*, int) { return false; }
bool CCityMap::PlayerOwnsModel(int) { return false; }
bool CCityMap::AnyJobRunning() { return g_PlayStandIns.jobRunning; }
bool CCityMap::OnClick(int, int) { return false; }
void CCityMap::OnMouseMove(int, int) {}
void CCityMap::ClearSelection() {}
void CCityMap::ClearEffects() {}
bool CCityMap::Save(CSnapshotCursor&) { return true; }
bool CCityMap::Load(CSnapshotCursor&) { return true; }
