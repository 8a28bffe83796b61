/*
 * Parses info text held in archive items: LoadArchiveInfo builds the item path from folder and
 * name, and LoadInfoItem loads that ZIF item's bytes, hands them to the parser and unloads them
 * again.
 */
#include "game/app/ArchiveInfo.h"

#include <cstdint>
#include <cstdio>

#include "engine/core/RezItem.h"
#include "engine/core/RezMgr.h"
#include "engine/core/RezType.h"
#include "engine/core/ZekInfo.h"
#include "game/app/MainSceneLinks.h"

bool LoadInfoItem(CZekInfo* info, CRezItem* item) {
  if (info == nullptr || item == nullptr) return false;
  const void* bytes = item->Load();
  const uint32_t size = item->GetSize();
  const bool ok = bytes != nullptr && size > 0 && size <= INT32_MAX &&
                  info->Load(static_cast<const char*>(bytes), static_cast<int32_t>(size));
  item->Unload();
  return ok;
}

bool LoadArchiveInfo(CZekInfo* info, const char* folder, const char* name) {
  CRezMgr* archive = GetMainArchive();
  if (archive == nullptr || folder == nullptr || name == nullptr || name[0] == '\0') return false;
  char path[256];
  // Folder "maps" and name "town" give "maps_town"; a path of 256 characters or more is refused
  // rather than cut.
  const int n = std::snprintf(path, sizeof(path), "%s_%s", folder, name);
  if (n < 0 || n >= static_cast<int>(sizeof(path))) return false;
  return LoadInfoItem(info, archive->GetItemFromPath(path, RezTypeFromString("ZIF")));
}
