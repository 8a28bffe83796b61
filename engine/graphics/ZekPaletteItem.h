// One palette of the scene's palette manager: a device palette made through the display manager, with
// the display's reserved system colours captured into its first and last entries.
#pragma once

#include <cstdint>

#include "engine/graphics/ZekElement.h"
#include "platform/DDraw.h"

class CDirPal;
class CRezItem;
class DDrawMgr;

// Palette capabilities of every item: 8-bit entries, all 256 usable.
constexpr DWORD kPaletteItemCaps = DDPCAPS_8BIT | DDPCAPS_ALLOW256;
// Item flag: the item was activated (it is the display palette).
constexpr uint32_t kPaletteItemActive = 0x1;

class CZekPaletteItem : public CZekElement {
 public:
  CZekPaletteItem() = default;
  ~CZekPaletteItem() override;

  const char* GetRuntimeClass() const override { return "CZekPaletteItem"; }
  int GetType() const override { return kZekElementPaletteItem; }

  // Bit 0 of `activate` makes the new palette the display palette. False when the palette cannot be made.
  bool CreateFromRes(CRezItem* resource, uint32_t activate);  // 768 bytes of red, green, blue triples
  bool CreateFromName(const char* name, uint32_t activate);    // a built-in "PALETTE" resource
  bool CreateFromFile(const char* fileName, uint32_t activate);
  bool CreateFromEntries(const PALETTEENTRY* entries, int count, uint32_t activate);
  bool CreateFromRgb(const BYTE* triples, uint32_t activate);
  bool CreateFromPcxData(const void* data, int size, uint32_t activate);
  void Release();
  // On an 8-bit display attaches the palette to the screen's front surface (and makes it the display
  // palette); on other depths does nothing and returns true.
  bool ApplyToScreen();

  CDirPal* GetPalette() const { return m_pPalette; }

 private:
  DDrawMgr* Mgr() const;
  bool Adopt(CDirPal* palette, uint32_t activate);

  CDirPal* m_pPalette = nullptr;
};
