// The scene's animations by name: every "ANI" resource of an archive folder tree, filed under a name
// joined from the folder path ("GAME_CYCLE100"), removed by prefix when a screen lets its folder go.
//
// What callers may rely on:
// - Names are built in a 256-byte buffer; a name that does not fit is skipped, never cut.
// - A resource that is not "ANI", cannot be read or does not parse creates nothing.
// - Items live until removed, replaced by a later item of the same name, or the manager's Term.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/graphics/ZekElement.h"

class CRezDir;
class CRezItem;
class CZekAniItem;

class CZekAniMgr : public CZekElement {
 public:
  static constexpr size_t kNameBuffer = 256;

  CZekAniMgr() = default;
  ~CZekAniMgr() override;

  const char* GetRuntimeClass() const override { return "CZekAniMgr"; }
  bool Init() override { return true; }
  void Term() override;

  // Walks the directory recursively; subdirectories extend the prefix with the separator. The number of
  // animations created.
  int LoadDirectory(CRezDir* directory, const char* prefix, const char* separator);
  // Parses the resource and files it under the name (replacing an item of that name); the resource's data
  // is unloaded afterwards. Null on failure.
  CZekAniItem* Create(const char* name, CRezItem* resource);
  CZekAniItem* Find(const char* name) const;
  // "" when the item is not filed here.
  const char* GetName(const CZekAniItem* item) const;
  // Deletes every item whose name begins with a followed by b (case-sensitive); the number deleted.
  int RemoveByPrefix(const char* a, const char* b);
  int Count() const { return static_cast<int>(m_items.size()); }

 private:
  int LoadLevel(CRezDir* directory, const char* prefix, const char* separator, int depth);

  std::map<std::string, CZekAniItem*> m_items;
};
