/*
 * Loads a sprite layout from an info resource into a list of entries, then turns each entry into a
 * sprite of the group's scene. Load clears the group, copies the logic name, reads the entries
 * through ReadEntries, marks the group loaded and may call Show. Show creates the sprites and
 * loads each image set on demand. Clear and the destructor end the cycle: Clear acts only on a
 * loaded group, finds its sprites by the shared sprite id, and frees the entries.
 */
#include "game/app/SpriteGroup.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/core/RezDir.h"
#include "engine/core/RezItem.h"
#include "engine/core/RezMgr.h"
#include "engine/core/RezType.h"
#include "engine/core/ValueRange.h"
#include "engine/core/ZekInfo.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/ArchiveInfo.h"
#include "game/app/MainSceneLinks.h"

namespace {

constexpr const char* kDefaultLogic = "DoNothing";

// Returns a heap copy that the caller owns and frees with delete[], as Load and the destructor do
// for the logic name; text must not be null.
char* CopyText(const char* text) {
  const size_t n = std::strlen(text);
  char* copy = new char[n + 1];
  std::memcpy(copy, text, n + 1);
  return copy;
}

}  // namespace

CSpriteGroup::CSpriteGroup(CZekScene* scene, bool removeOnClear) : m_pScene(scene), m_removeOnClear(removeOnClear) {
  m_entries.Init();
}

CSpriteGroup::~CSpriteGroup() {
  Clear(m_removeOnClear);
  delete[] m_pLogicName;
}

void CSpriteGroup::DeleteEntries() {
  CZekListNode* node = m_entries.GetHead();
  while (node != nullptr) {
    // Read before the delete, because the node's link goes with it.
    CZekListNode* next = node->pNext;
    delete static_cast<Entry*>(node);
    node = next;
  }
  // Resets the list head so the list can be filled again.
  m_entries.Init();
  m_nEntries = 0;
}

void CSpriteGroup::Clear(bool removeSprites) {
  if (!m_bLoaded) return;
  CZekSpriteList* list = m_pScene != nullptr ? m_pScene->m_pSpriteList : nullptr;
  if (removeSprites && list != nullptr) {
    bool any = false;
    // Every sprite with the group's id is flagged, including any that other code made with the
    // same id.
    for (CZekSprite* s = list->GetHead(); s != nullptr; s = CZekSpriteList::GetNext(s)) {
      if (s->m_id != m_nSpriteId) continue;
      s->m_flags |= kSpriteRemove;
      any = true;
    }
    // Purges only when at least one sprite was flagged.
    if (any) list->PurgeRemoved();
  }
  DeleteEntries();
  m_bLoaded = false;
}

namespace {

// The numbers of a group file's entry: a frame of an image set, and a place on or near the 1024x768
// screen (a sprite may hang over an edge). An entry outside refuses the file, which leaves the group empty.
constexpr CValueRange kSpriteGroupRanges[] = {
    {"imagenum", 0, 9999},
    {"xstart", -1024, 2047},
    {"ystart", -768, 1535},
};

}  // namespace

bool CSpriteGroup::ReadEntries(const char* folder, const char* fileName, const char* imageSetName,
                               const char* imageFolder) {
  CRezMgr* archive = GetMainArchive();
  if (archive == nullptr || folder == nullptr || fileName == nullptr || fileName[0] == '\0') return false;
  CRezDir* dir = archive->GetDirFromPath(folder);
  CRezItem* item = dir != nullptr ? dir->FindItem(fileName, RezTypeFromString("ZIF")) : nullptr;
  CZekInfo info;
  if (!LoadInfoItem(&info, item)) return false;
  CZekInfoType* type = info.FindType("SPRITE");
  // A file without SPRITE blocks loads as an empty group: true, with no entries.
  if (type == nullptr) return true;
  int count = 0;
  // Counted in a first pass so that an oversized file is refused before any entry is allocated;
  // 1025 blocks return false and leave the list untouched.
  for (CZekInfoBlock* b = type->GetFirstBlock(); b != nullptr; b = b->GetNext()) {
    if (++count > kMaxSpriteGroupEntries) return false;
  }
  for (CZekInfoBlock* b = type->GetFirstBlock(); b != nullptr; b = b->GetNext()) {
    auto* e = new Entry();
    std::snprintf(e->imageSetName, sizeof(e->imageSetName), "%s", imageSetName != nullptr ? imageSetName : "");
    std::snprintf(e->imageFolder, sizeof(e->imageFolder), "%s", imageFolder != nullptr ? imageFolder : "");
    e->frame = b->GetInt("imagenum", 0);
    e->x = b->GetInt("xstart", 0);
    e->y = b->GetInt("ystart", 0);
    e->spriteSerial = 0;
    // One value outside its range, such as an imagenum of 10000 or an xstart of -1025, refuses the
    // whole file. Entries pushed before it stay in the list until Load deletes them.
    if (!RangeOf(kSpriteGroupRanges, "imagenum").Holds(e->frame) || !RangeOf(kSpriteGroupRanges, "xstart").Holds(e->x) ||
        !RangeOf(kSpriteGroupRanges, "ystart").Holds(e->y)) {
      delete e;
      return false;
    }
    m_entries.PushBack(e);
    ++m_nEntries;
  }
  return true;
}

bool CSpriteGroup::Load(const char* folder, const char* fileName, const char* imageSetName, const char* imageFolder,
                        int32_t depth, int32_t spriteId, const char* logicName, bool show) {
  // Always removes the old sprites, whatever remove-on-clear setting the group was made with.
  Clear(true);
  m_nDepth = depth;
  m_nSpriteId = spriteId;
  delete[] m_pLogicName;
  m_pLogicName = CopyText(logicName != nullptr ? logicName : kDefaultLogic);
  // On failure m_bLoaded is still false, because Clear left it so, so the entries are deleted here
  // rather than by Clear.
  if (!ReadEntries(folder, fileName, imageSetName, imageFolder)) {
    DeleteEntries();
    return false;
  }
  // Loaded before showing, so that a later Clear finds the sprites Show made.
  m_bLoaded = true;
  if (show) Show();
  return true;
}

void CSpriteGroup::Show() {
  CZekSpriteList* list = m_pScene != nullptr ? m_pScene->m_pSpriteList : nullptr;
  if (list == nullptr) return;
  CZekImageSetMgr* sets = m_pScene->m_pImageSetMgr;
  CRezMgr* archive = GetMainArchive();
  // Each set is looked for (and loaded when missing) once per call, however many entries show it.
  std::set<std::string> tried;
  const char* logic = m_pLogicName != nullptr ? m_pLogicName : kDefaultLogic;
  for (CZekListNode* n = m_entries.GetHead(); n != nullptr; n = n->pNext) {
    auto* e = static_cast<Entry*>(n);
    CZekSprite* s = list->CreateSprite(m_nSpriteId, e->x, e->y, m_nDepth, logic, 0);
    // A sprite the list could not create is skipped, and its entry keeps serial 0.
    if (s == nullptr) continue;
    e->spriteSerial = s->m_serial;
    if (sets == nullptr || e->imageSetName[0] == '\0') continue;
    // insert(...).second is true only for the first entry with this name in the call; the set is
    // loaded only when it is not yet present and its folder resolves.
    if (tried.insert(e->imageSetName).second && sets->PeekSet(e->imageSetName) == nullptr && archive != nullptr) {
      if (CRezDir* dir = archive->GetDirFromPath(e->imageFolder)) sets->LoadSet(dir, e->imageSetName);
    }
    // Looked up again after the load attempt, so a set that failed to load leaves the sprite
    // without an image.
    if (CZekImageSet* set = sets->FindSet(e->imageSetName)) s->SetImageSetPtr(set, e->frame);
  }
}
