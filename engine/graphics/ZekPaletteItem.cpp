/*
 * Holds one palette made through the scene's DirectDraw manager from a resource, a file, entries,
 * RGB triples or PCX data, and can make it the display palette. Each Create call builds a palette
 * through the manager and hands it to Adopt, which first releases any palette held before; bit 0
 * of activate also makes it the display palette. Release, also run by the destructor, clears the
 * display palette when it is this one before deleting it.
 */
#include "engine/graphics/ZekPaletteItem.h"

#include <algorithm>

#include "engine/core/RezItem.h"
#include "engine/graphics/ZekScene.h"
#include "libs/DDrawMgr/DDrawError.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DDrawMgr/DirPal.h"
#include "libs/DDrawMgr/DirSurf.h"

CZekPaletteItem::~CZekPaletteItem() { Release(); }

DDrawMgr* CZekPaletteItem::Mgr() const { return m_pScene ? m_pScene->m_pDDrawMgr : nullptr; }

bool CZekPaletteItem::Adopt(CDirPal* palette, uint32_t activate) {
  if (!palette) return false;
  Release();
  m_pPalette = palette;
  palette->CaptureSystemColours();
  if (activate & 1) {
    m_flags |= kPaletteItemActive;
    Mgr()->SetDisplayPalette(palette);
  }
  return true;
}

bool CZekPaletteItem::CreateFromRes(CRezItem* resource, uint32_t activate) {
  // 768 bytes hold 256 RGB triples; the resource is unloaded whether or not Adopt succeeds.
  if (!resource || !Mgr() || resource->GetSize() < 768) return false;
  const auto* data = static_cast<const BYTE*>(resource->Load());
  if (!data) return false;
  const bool ok = Adopt(Mgr()->CreatePaletteFromRgb(data, kPaletteItemCaps), activate);
  resource->Unload();
  return ok;
}

bool CZekPaletteItem::CreateFromName(const char* name, uint32_t activate) { return CreateFromFile(name, activate); }

bool CZekPaletteItem::CreateFromFile(const char* fileName, uint32_t activate) {
  if (!fileName || !Mgr()) return false;
  return Adopt(Mgr()->CreatePaletteFromFile(fileName, kPaletteItemCaps), activate);
}

bool CZekPaletteItem::CreateFromEntries(const PALETTEENTRY* entries, int count, uint32_t activate) {
  if (!entries || count < 1 || !Mgr()) return false;
  PALETTEENTRY all[256] = {};
  // Counts above 256 are cut to 256, and entries not given stay zero.
  std::copy(entries, entries + std::min(count, 256), all);
  return Adopt(Mgr()->CreatePaletteFromEntries(all, kPaletteItemCaps), activate);
}

bool CZekPaletteItem::CreateFromRgb(const BYTE* triples, uint32_t activate) {
  if (!triples || !Mgr()) return false;
  return Adopt(Mgr()->CreatePaletteFromRgb(triples, kPaletteItemCaps), activate);
}

bool CZekPaletteItem::CreateFromPcxData(const void* data, int size, uint32_t activate) {
  if (!data || !Mgr()) return false;
  return Adopt(Mgr()->CreatePaletteFromPcxData(data, size, kPaletteItemCaps), activate);
}

void CZekPaletteItem::Release() {
  if (!m_pPalette) return;
  if (DDrawMgr* mgr = Mgr()) {
    // The display palette is cleared first, so the manager does not keep a deleted palette.
    if (mgr->GetDisplayPalette() == m_pPalette) mgr->SetDisplayPalette(nullptr);
    mgr->DeletePalette(m_pPalette);
  }
  m_pPalette = nullptr;
  m_flags &= ~kPaletteItemActive;
}

bool CZekPaletteItem::ApplyToScreen() {
  DDrawMgr* mgr = Mgr();
  // Only an 8-bit display uses a palette; other depths, and a missing manager, succeed without
  // doing anything.
  if (!mgr || mgr->GetDepth() != 8) return true;
  CDirSurf* front = m_pScene->GetPrimarySurface();
  if (!m_pPalette || !front || !front->GetSurface()) return false;
  // The palette is attached to the primary surface first; the display palette changes only if that
  // succeeds.
  const HRESULT hr = front->GetSurface()->SetPalette(m_pPalette->GetPalette());
  if (FAILED(hr)) {
    ReportDirectDrawError("DirSurf.cpp", __LINE__, hr);
    return false;
  }
  mgr->SetDisplayPalette(m_pPalette);
  return true;
}
