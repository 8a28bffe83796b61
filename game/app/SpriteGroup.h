// A group of still sprites laid out by a data file rather than by code: an info file stored as a "ZIF"
// resource lists, in its "SPRITE" blocks, which frame of one image set goes where (keys "imagenum",
// "xstart", "ystart", each 0 when missing). Every sprite of a group shares the group's id, depth and logic.
// The map and title covers are one such group.
#pragma once

#include <cstdint>

#include "engine/core/ZekList.h"

class CZekScene;

// Groups bigger than this are refused: the layouts are hand-made, so a file with more blocks is damaged.
constexpr int kMaxSpriteGroupEntries = 1024;

class CSpriteGroup {
 public:
  CSpriteGroup(CZekScene* scene, bool removeOnClear);
  // Clears the group, removing its sprites when the group was made with remove-on-clear.
  ~CSpriteGroup();
  CSpriteGroup(const CSpriteGroup&) = delete;
  CSpriteGroup& operator=(const CSpriteGroup&) = delete;

  // When loaded: removes every sprite with the group's id (when asked), then deletes all entries.
  void Clear(bool removeSprites);
  // Clears a loaded group (removing its sprites), then reads the entries of the resource fileName in the
  // archive folder (a path such as "maps/images/cutouts"). Every entry shows a frame of imageSetName, a
  // set loaded from the archive directory imageFolder (a key such as "MAPS_IMAGES_CUTOUTS_LEVEL01").
  // logicName null means "DoNothing". False, leaving the group empty, when the folder or the resource
  // is missing, the resource is no info file or it lists more than kMaxSpriteGroupEntries sprites.
  bool Load(const char* folder, const char* fileName, const char* imageSetName, const char* imageFolder,
            int32_t depth, int32_t spriteId, const char* logicName, bool show);
  // Creates one sprite per entry and shows the entry's frame on it; an entry whose set or frame is
  // missing still gets its sprite, without an image.
  void Show();

  bool IsLoaded() const { return m_bLoaded; }
  int GetEntryCount() const { return m_nEntries; }
  int32_t GetSpriteId() const { return m_nSpriteId; }

 private:
  struct Entry : CZekListNode {
    char imageSetName[64];
    char imageFolder[128];
    int32_t frame;
    int32_t x;
    int32_t y;
    uint32_t spriteSerial;  // 0 while the entry has no sprite
  };

  void DeleteEntries();
  bool ReadEntries(const char* folder, const char* fileName, const char* imageSetName, const char* imageFolder);

  CZekList m_entries;
  int m_nEntries = 0;
  char* m_pLogicName = nullptr;
  CZekScene* m_pScene;
  int32_t m_nDepth = 0;
  int32_t m_nSpriteId = 0;
  bool m_removeOnClear;
  bool m_bLoaded = false;
};
