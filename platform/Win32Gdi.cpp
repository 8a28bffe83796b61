#include "platform/Win32Gdi.h"

#include <strings.h>

#include <algorithm>

#include "platform/Win32Window.h"

namespace {

struct DisplayDc {
  int magic;
};
constexpr int kMagic = 0x44495350;

std::vector<PALETTEENTRY> g_systemPalette;
int g_reserved = 0;

bool IsDisplayDc(HDC dc) { return dc && reinterpret_cast<DisplayDc*>(dc)->magic == kMagic; }

}  // namespace

HDC CreateDCA(LPCSTR driver, LPCSTR, LPCSTR, const void*) {
  if (!driver || strcasecmp(driver, "DISPLAY") != 0) return nullptr;
  return reinterpret_cast<HDC>(new DisplayDc{kMagic});
}

BOOL DeleteDC(HDC dc) {
  if (!IsDisplayDc(dc)) return FALSE;
  reinterpret_cast<DisplayDc*>(dc)->magic = 0;
  delete reinterpret_cast<DisplayDc*>(dc);
  return TRUE;
}

int GetDeviceCaps(HDC dc, int index) {
  if (!IsDisplayDc(dc)) return 0;
  switch (index) {
    case HORZRES:
      return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES:
      return GetSystemMetrics(SM_CYSCREEN);
    case BITSPIXEL:
      return g_systemPalette.empty() ? 32 : 8;
    case PLANES:
      return 1;
    case RASTERCAPS:
      return g_systemPalette.empty() ? 0 : RC_PALETTE;
    case SIZEPALETTE:
      return static_cast<int>(g_systemPalette.size());
    case NUMRESERVED:
      return g_reserved;
    default:
      return 0;
  }
}

UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries) {
  if (!IsDisplayDc(dc) || !entries || start >= g_systemPalette.size()) return 0;
  const UINT n = std::min<UINT>(count, static_cast<UINT>(g_systemPalette.size()) - start);
  std::copy(g_systemPalette.begin() + start, g_systemPalette.begin() + start + n, entries);
  return n;
}

void PlatformSetFakeSystemPalette(const std::vector<PALETTEENTRY>& entries, int reserved) {
  g_systemPalette = entries;
  g_reserved = reserved;
}
