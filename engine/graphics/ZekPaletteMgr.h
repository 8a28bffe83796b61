// The scene's palette manager: palette items filed by name.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/graphics/ZekElement.h"
#include "platform/DDraw.h"

class CRezItem;
class CZekPaletteItem;

class CZekPaletteMgr : public CZekElement {
 public:
  CZekPaletteMgr() = default;
  ~CZekPaletteMgr() override;

  const char* GetRuntimeClass() const override { return "CZekPaletteMgr"; }
  // Deletes every item.
  void Term() override;
  int GetType() const override { return kZekElementPaletteMgr; }

  // Each makes an item filed under `name` (null: the resource's own name; the name given for files and
  // tables is required), replacing an item of that name; `flags` bit 0 activates it. Null on failure.
  CZekPaletteItem* AddFromResource(CRezItem* resource, const char* name, uint32_t flags);
  CZekPaletteItem* AddFromRgb(const BYTE* triples, const char* name, uint32_t flags);
  CZekPaletteItem* AddFromFile(const char* fileName, const char* name, uint32_t flags);
  // The resource's type must be "PCX"; its last 768 bytes are the palette.
  CZekPaletteItem* AddFromPcxResource(CRezItem* resource, const char* name, uint32_t flags);

  CZekPaletteItem* Find(const char* name) const;
  int GetCount() const { return static_cast<int>(m_items.size()); }

 private:
  CZekPaletteItem* File(CZekPaletteItem* item, bool ok, const char* name);
  CZekPaletteItem* NewItem();

  std::map<std::string, CZekPaletteItem*> m_items;
};
