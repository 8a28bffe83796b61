// Display device contexts: what the display can tell of itself.
//
// The display here has no system palette: SIZEPALETTE and NUMRESERVED answer 0 and no system palette
// entry can be read, unless a test sets a fake system palette.
//
// The desktop's depth is the one the display layer uses for windowed devices
// (PlatformDDrawSetDesktopDepth, 32 by default): BITSPIXEL reports it, and the desktop is
// palette-based (RASTERCAPS has RC_PALETTE) exactly when it is 8 bits deep or a fake system palette
// is set (which also makes BITSPIXEL 8).
#pragma once

#include <vector>

#include "platform/DDraw.h"
#include "platform/Win32Types.h"

// GetDeviceCaps indices.
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define RASTERCAPS 38
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define RC_PALETTE 0x0100

// Character sets and pitch bits of TEXTMETRICA.
#define ANSI_CHARSET 0
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04
#define FF_SWISS 0x20

struct TEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};

// "DISPLAY" (any case) is the only driver; anything else gives null.
HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData);
// An information context: the same display context as CreateDCA's, for questions only. Free it with
// DeleteDC.
HDC CreateICA(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData);
BOOL DeleteDC(HDC dc);
// The desktop window: a token for GetDC only (no window procedure; IsWindow answers FALSE).
HWND GetDesktopWindow();
// A display context for any window (null and the desktop included); give it back with ReleaseDC,
// which answers 1 for a context GetDC gave and 0 otherwise.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);
int GetDeviceCaps(HDC dc, int index);
// Copies entries start..start+count-1 that exist; returns how many were copied.
UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries);

// The metrics of the display's system font, the same fixed values for every display context: height 16
// (ascent 13, descent 3, internal leading 3, external leading 0), average width 7, widest 14, weight
// 700, aspect 96 by 96, characters 0x20 to 0xFF (default 0x80, break 0x20), variable pitch in the
// Swiss family, ANSI character set. FALSE for a null or unknown context or a null record.
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);

// Test seam: a palette-based (8-bit) desktop, or not. It sets the display layer's desktop depth (8;
// turning it off puts 32 back when the depth was 8), so the display and GetDeviceCaps tell one story.
void PlatformSetPaletteDesktop(bool paletteBased);
// Test seam: a system palette of entries.size() entries with `reserved` reserved colours, as
// SIZEPALETTE and NUMRESERVED report them (an empty vector and 0 remove it).
void PlatformSetFakeSystemPalette(const std::vector<PALETTEENTRY>& entries, int reserved);
