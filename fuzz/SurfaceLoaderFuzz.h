// Shared body of the surface-loader fuzz targets: a windowless device at 8, 16 or 32 bits (chosen by the
// first byte, which may also install a grey display palette), a surface created from the rest of the
// input in the given format, then the loader's fill form run over it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DDrawMgr/DirPal.h"
#include "libs/DDrawMgr/DirSurf.h"

template <typename Fill>
int FuzzSurfaceLoader(const uint8_t* data, size_t size, int format, Fill fill) {
  if (size < 1) return 0;
  static const int kDepths[] = {8, 16, 32};
  PlatformDDrawSetDesktopDepth(kDepths[data[0] % 3]);
  DDrawMgr mgr;
  if (!mgr.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL) || !mgr.ReadPixelFormat()) return 0;
  if (data[0] & 4) {
    BYTE grey[768];
    for (int i = 0; i < 768; ++i) grey[i] = static_cast<BYTE>(i / 3);
    mgr.SetDisplayPalette(mgr.CreatePaletteFromRgb(grey, DDPCAPS_8BIT | DDPCAPS_ALLOW256));
  }
  const uint8_t* body = data + 1;
  const int n = static_cast<int>(size - 1);
  if (CDirSurf* s = mgr.CreateImageFromMemory(body, format, n, 0, 0)) fill(s, &mgr, body, n);
  mgr.Term(true);
  return 0;
}
