// Packed PID data: Init on an 8- or 16-bit windowless device, then Draw into a surface with the modes
// that need no table, mirrored or not, over a source rectangle chosen by the input.
#include <cstddef>
#include <cstdint>

#include "engine/graphics/ZekPackedImage.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DDrawMgr/DirSurf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int depth = (data[0] & 1) ? 16 : 8;
  PlatformDDrawSetDesktopDepth(depth);
  DDrawMgr mgr;
  if (!mgr.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL) || !mgr.ReadPixelFormat()) return 0;
  CZekPackedImage image;
  if (image.Init(data + 2, static_cast<int>(size - 2), depth)) {
    static const uint32_t kModes[] = {1, 5, 8, 9, 2};
    image.SetMode(kModes[(data[0] >> 1) % 5], 0);
    image.m_level = data[1];
    image.m_alternateRows = data[0] & 0x80;
    if (CDirSurf* target = mgr.CreateSurface(64, 64, 0, 0, -1)) {
      const int w = image.m_width < 64 ? image.m_width : 64, h = image.m_height < 64 ? image.m_height : 64;
      // An image of width or height 0 has no source rectangle (and no divisor).
      if (w > 0 && h > 0) {
        const RECT source{data[1] % w, 0, w - 1, h - 1};
        image.Draw(0, 0, target, source, data[0] & 0x10, data[0] & 0x20);
      }
    }
  }
  mgr.Term(true);
  return 0;
}
