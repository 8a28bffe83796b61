/*
 * Keeps parsed animations by name in a map that owns them. LoadDirectory starts a depth-limited
 * recursive walk that loads each subfolder first and then the folder's own ANI items, naming each
 * one from the prefix, separator and item name. Create loads, parses and unloads one resource and
 * puts the result in place of any item with the same name. Find and GetName look up by name or by
 * item, and RemoveByPrefix and Term delete items. Each parse receives the scene's sound bank when
 * there is one.
 */
#include "engine/graphics/ZekAniMgr.h"

#include <cstdio>
#include <new>

#include "engine/core/RezDir.h"
#include "engine/core/RezItem.h"
#include "engine/core/RezMgr.h"
#include "engine/core/RezType.h"
#include "engine/graphics/ZekAniItem.h"
#include "engine/graphics/ZekScene.h"

namespace {

// Worked out once, from the type string, during static initialisation.
const uint32_t kTypeAni = RezTypeFromString("ANI");

// The joined name, or false when it does not fit the buffer.
bool JoinName(char (&out)[CZekAniMgr::kNameBuffer], const char* prefix, const char* separator, const char* name) {
  // With an empty prefix the separator is dropped, so "CYCLE" stays "CYCLE", while prefix "GAME"
  // with separator "_" gives "GAME_CYCLE".
  const int n = *prefix ? std::snprintf(out, sizeof(out), "%s%s%s", prefix, separator, name)
                        : std::snprintf(out, sizeof(out), "%s", name);
  // snprintf returns the length it would have written, so a value as large as the buffer means the
  // name was cut.
  return n >= 0 && static_cast<size_t>(n) < sizeof(out);
}

}  // namespace

CZekAniMgr::~CZekAniMgr() { Term(); }

void CZekAniMgr::Term() {
  // The map owns its items, so each one is deleted before the entries are cleared.
  for (auto& entry : m_items) delete entry.second;
  m_items.clear();
}

int CZekAniMgr::LoadDirectory(CRezDir* directory, const char* prefix, const char* separator) {
  // Null prefix and separator become empty strings, so JoinName can dereference both.
  return LoadLevel(directory, prefix ? prefix : "", separator ? separator : "", 0);
}

int CZekAniMgr::LoadLevel(CRezDir* directory, const char* prefix, const char* separator, int depth) {
  // Depth starts at 0, so at most kMaxDirDepth + 1 levels are walked.
  if (!directory || depth > CRezMgr::kMaxDirDepth) return 0;
  int count = 0;
  char name[kNameBuffer];
  for (CRezDir* sub = directory->GetFirstSubDir(); sub; sub = directory->GetNextSubDir(sub)) {
    if (!JoinName(name, prefix, separator, sub->GetName())) continue;
    const std::string subPrefix = name;
    // Subfolders load before this folder's items, so if a name appears twice, the Create that runs
    // later replaces the earlier item.
    count += LoadLevel(sub, subPrefix.c_str(), separator, depth + 1);
  }
  CRezType* type = directory->FindType(kTypeAni);
  if (!type) return count;
  for (CRezItem* item = type->GetFirstItem(); item; item = type->GetNextItem(item)) {
    if (!JoinName(name, prefix, separator, item->GetName())) continue;
    if (Create(name, item)) ++count;
  }
  return count;
}

CZekAniItem* CZekAniMgr::Create(const char* name, CRezItem* resource) {
  if (!name || !resource || resource->GetType() != kTypeAni) return nullptr;
  const void* data = resource->Load();
  if (!data) return nullptr;
  auto* item = new (std::nothrow) CZekAniItem;
  // Parse is skipped when allocation failed, and it gets a null bank when there is no scene.
  const bool parsed = item && item->Parse(data, resource->GetSize(), m_pScene ? m_pScene->m_pSoundBank : nullptr);
  // The data is unloaded whether or not the parse succeeded.
  resource->Unload();
  if (!parsed) {
    delete item;
    return nullptr;
  }
  // operator[] adds a null slot for a new name, and deleting null does nothing. A replaced item is
  // deleted, so pointers obtained from it earlier must not be used.
  CZekAniItem*& slot = m_items[name];
  delete slot;
  slot = item;
  return item;
}

CZekAniItem* CZekAniMgr::Find(const char* name) const {
  if (!name) return nullptr;
  auto found = m_items.find(name);
  return found == m_items.end() ? nullptr : found->second;
}

const char* CZekAniMgr::GetName(const CZekAniItem* item) const {
  // A linear scan, because the map is keyed by name and not by item.
  for (const auto& entry : m_items)
    if (entry.second == item) return entry.first.c_str();
  return "";
}

int CZekAniMgr::RemoveByPrefix(const char* a, const char* b) {
  const std::string key = std::string(a ? a : "") + (b ? b : "");
  int count = 0;
  for (auto it = m_items.begin(); it != m_items.end();) {
    // True when the name begins with key. An empty key matches every name and removes them all.
    if (it->first.compare(0, key.size(), key) == 0) {
      delete it->second;
      // erase returns the next entry, so the loop keeps going without touching the removed
      // iterator.
      it = m_items.erase(it);
      ++count;
    } else {
      ++it;
    }
  }
  return count;
}
