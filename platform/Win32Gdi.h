// Display device contexts: what the display can tell of itself.
//
// The display here has no system palette: SIZEPALETTE and NUMRESERVED answer 0 and no system palette
// entry can be read, unless a test sets a fake system palette.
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

// "DISPLAY" (any case) is the only driver; anything else gives null.
HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData);
BOOL DeleteDC(HDC dc);
int GetDeviceCaps(HDC dc, int index);
// Copies entries start..start+count-1 that exist; returns how many were copied.
UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries);

// Test seam: a system palette of entries.size() entries with `reserved` reserved colours, as
// SIZEPALETTE and NUMRESERVED report them (an empty vector and 0 remove it).
void PlatformSetFakeSystemPalette(const std::vector<PALETTEENTRY>& entries, int reserved);
