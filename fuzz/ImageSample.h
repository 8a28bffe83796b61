// Shared by the image fuzz targets: reads a bounded sample of a decoded image's pixels (colour and alpha),
// so a large legal image costs at most about a million reads instead of ending the run in a timeout.
// Every pixel is read when there are at most kAllPixels; otherwise a grid of about 1024 x 1024 that
// always holds the last row and the last column, where a wrong row size or height would be found.
#pragma once

#include <cstdint>

#include "engine/imagecodec/DibImage.h"

namespace fuzzimage {

constexpr uint64_t kAllPixels = 1u << 20;
constexpr uint64_t kGridSide = 1024;

// The next coordinate of a sampled axis: steps of `step`, then the last one (n - 1) once.
inline int64_t NextOnAxis(int64_t at, int64_t step, int64_t n) {
  if (at == n - 1) return n;
  return at + step < n - 1 ? at + step : n - 1;
}

// Every value read is folded into a volatile sink, so the reads are not optimised away.
inline void SamplePixels(const CDibImage& image) {
  const int64_t w = image.GetWidth(), h = image.GetHeight();
  if (w <= 0 || h <= 0) return;
  const bool all = static_cast<uint64_t>(w) * static_cast<uint64_t>(h) <= kAllPixels;
  const int64_t stepX = all ? 1 : (w + kGridSide - 1) / static_cast<int64_t>(kGridSide);
  const int64_t stepY = all ? 1 : (h + kGridSide - 1) / static_cast<int64_t>(kGridSide);
  uint32_t sum = 0;
  for (int64_t y = 0; y < h; y = NextOnAxis(y, stepY, h)) {
    for (int64_t x = 0; x < w; x = NextOnAxis(x, stepX, w)) {
      const DibRgbQuad c = image.GetPixelColor(static_cast<int32_t>(x), static_cast<int32_t>(y), true);
      sum += c.rgbRed + c.rgbGreen + c.rgbBlue + c.rgbReserved;
      if (image.AlphaIsValid()) sum += image.AlphaGet(static_cast<int32_t>(x), static_cast<int32_t>(y));
    }
  }
  static volatile uint32_t sink;
  sink = sink + sum;
}

}  // namespace fuzzimage
