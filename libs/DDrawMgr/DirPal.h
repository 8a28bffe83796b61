// 256-colour palettes for 8-bit display modes: one device palette with a kept copy of its entries, made
// from a palette file, PCX data, a built-in "PALETTE" resource or a table of colours.
#pragma once

#include <memory>

#include "platform/DDraw.h"

class CDirPal {
 public:
  CDirPal();
  ~CDirPal();
  CDirPal(const CDirPal&) = delete;
  CDirPal& operator=(const CDirPal&) = delete;

  // Every other source converts to 256 entries and ends here. False when the device refuses.
  bool CreateFromEntries(IDirectDraw2* device, const PALETTEENTRY* entries, DWORD flags);
  // ".BMP": the colour table after the 54 header bytes; ".PCX": the last 768 bytes; ".PAL": the first 768
  // bytes (any case); any other name: the built-in "PALETTE" resource of that name (768 bytes).
  bool CreateFromFile(IDirectDraw2* device, const char* fileName, DWORD flags);
  // 256 red, green, blue triples.
  bool CreateFromRgb(IDirectDraw2* device, const BYTE* triples, DWORD flags);
  // The last 768 bytes of PCX data (at least 768 bytes).
  bool CreateFromPcxData(IDirectDraw2* device, const void* data, int size, DWORD flags);

  // Entries start..start+count-1 (inside 0..255) into the kept copy and the device palette, after the
  // vertical blank of the current display manager's device; E_INVALIDARG when there is none.
  HRESULT SetEntries(int start, int count, const PALETTEENTRY* entries, DWORD flags);
  // Puts the display's reserved system colours into the first and last entries.
  bool CaptureSystemColours();
  void Release();

  IDirectDrawPalette* GetPalette() const { return m_palette; }
  const PALETTEENTRY* GetEntries() const { return m_entries.get(); }
  int m_listPosition = -1;

 private:
  IDirectDrawPalette* m_palette = nullptr;
  std::unique_ptr<PALETTEENTRY[]> m_entries;
  std::unique_ptr<PALETTEENTRY[]> m_second;
};
