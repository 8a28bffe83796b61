/*
 * Hands out display contexts as heap tokens listed in g_live, so DeleteDC, ReleaseDC and every
 * query turn away any handle not currently handed out. GetDeviceCaps answers from the screen
 * metrics and from the desktop depth, which is 8 whenever a fake system palette is set and
 * otherwise the display layer's seam depth. The fake palette and its reserved count are set only
 * through the test seam and are read by SIZEPALETTE, NUMRESERVED and GetSystemPaletteEntries.
 */
#include "platform/Win32Gdi.h"

#include <strings.h>

#include <algorithm>

#include "platform/DDrawInternal.h"
#include "platform/Win32Window.h"

namespace {

struct DisplayDc {
  int magic;
};
// The value each context is built with; whether a handle is a context is decided by its presence
// in g_live, not by this value.
constexpr int kMagic = 0x44495350;

std::vector<PALETTEENTRY> g_systemPalette;
int g_reserved = 0;

// Contexts handed out and not yet freed: a stale or foreign handle is never read.
std::vector<DisplayDc*> g_live;

// Null and any pointer not in g_live answer false without being dereferenced; the search is linear
// in the number of open contexts.
bool IsDisplayDc(HDC dc) {
  return dc && std::find(g_live.begin(), g_live.end(), reinterpret_cast<DisplayDc*>(dc)) != g_live.end();
}

HDC NewDisplayDc() {
  auto* dc = new DisplayDc{kMagic};
  g_live.push_back(dc);
  return reinterpret_cast<HDC>(dc);
}

// Callers check IsDisplayDc first, since the handle must be in g_live for the erase to remove a
// real element.
void FreeDisplayDc(HDC dc) {
  auto* d = reinterpret_cast<DisplayDc*>(dc);
  g_live.erase(std::find(g_live.begin(), g_live.end(), d));
  delete d;
}

// A set fake palette forces 8: with four fake entries the depth is 8 even while the seam depth is
// 32.
int DesktopDepth() { return g_systemPalette.empty() ? zekdd::GetSeams().desktopDepth : 8; }

// Only its address is used, as the desktop's window handle.
char g_desktopToken;

}  // namespace

HDC CreateDCA(LPCSTR driver, LPCSTR, LPCSTR, const void*) {
  if (!driver || strcasecmp(driver, "DISPLAY") != 0) return nullptr;
  return NewDisplayDc();
}

HDC CreateICA(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData) {
  return CreateDCA(driver, device, output, initData);
}

BOOL DeleteDC(HDC dc) {
  if (!IsDisplayDc(dc)) return FALSE;
  FreeDisplayDc(dc);
  return TRUE;
}

HWND GetDesktopWindow() { return reinterpret_cast<HWND>(&g_desktopToken); }

// Each call makes a new context whatever the window, so every GetDC needs its own ReleaseDC.
HDC GetDC(HWND) { return NewDisplayDc(); }

int ReleaseDC(HWND, HDC dc) {
  if (!IsDisplayDc(dc)) return 0;
  FreeDisplayDc(dc);
  return 1;
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) {
  if (!IsDisplayDc(dc) || metrics == nullptr) return FALSE;
  TEXTMETRICA m{};
  m.tmHeight = 16;
  m.tmAscent = 13;
  m.tmDescent = 3;
  m.tmInternalLeading = 3;
  m.tmExternalLeading = 0;
  m.tmAveCharWidth = 7;
  m.tmMaxCharWidth = 14;
  m.tmWeight = 700;
  m.tmOverhang = 0;
  m.tmDigitizedAspectX = 96;
  m.tmDigitizedAspectY = 96;
  m.tmFirstChar = 0x20;
  m.tmLastChar = 0xFF;
  m.tmDefaultChar = 0x80;
  m.tmBreakChar = 0x20;
  m.tmPitchAndFamily = TMPF_FIXED_PITCH | FF_SWISS;  // the bit set means variable pitch, as on Windows
  m.tmCharSet = ANSI_CHARSET;
  *metrics = m;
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
      return DesktopDepth();
    case PLANES:
      return 1;
    case RASTERCAPS:
      return DesktopDepth() == 8 ? RC_PALETTE : 0;
    case SIZEPALETTE:
      return static_cast<int>(g_systemPalette.size());
    case NUMRESERVED:
      return g_reserved;
    default:
      return 0;
  }
}

UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries) {
  // Returning early when start is at or past the end keeps the unsigned subtraction below from
  // wrapping.
  if (!IsDisplayDc(dc) || !entries || start >= g_systemPalette.size()) return 0;
  // With 256 entries, start 250 and count 10 give n = min(10, 6) = 6.
  const UINT n = std::min<UINT>(count, static_cast<UINT>(g_systemPalette.size()) - start);
  std::copy(g_systemPalette.begin() + start, g_systemPalette.begin() + start + n, entries);
  return n;
}

void PlatformSetFakeSystemPalette(const std::vector<PALETTEENTRY>& entries, int reserved) {
  g_systemPalette = entries;
  g_reserved = reserved;
}

// Turning it off resets the depth only when it is 8, so a different depth set elsewhere is kept.
void PlatformSetPaletteDesktop(bool paletteBased) {
  if (paletteBased) {
    PlatformDDrawSetDesktopDepth(8);
  } else if (zekdd::GetSeams().desktopDepth == 8) {
    PlatformDDrawSetDesktopDepth(32);
  }
}
