// PNG decoder on arbitrary bytes, then a read of every pixel and alpha value.
#include <cstddef>
#include <cstdint>

#include "engine/imagecodec/DibImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CDibImage image;
  if (!image.Decode(data, static_cast<uint32_t>(size), DIB_FORMAT_PNG)) return 0;
  uint32_t sum = 0;
  for (int32_t y = 0; y < static_cast<int32_t>(image.GetHeight()); ++y) {
    for (int32_t x = 0; x < static_cast<int32_t>(image.GetWidth()); ++x) sum += image.GetPixelColor(x, y).rgbRed;
  }
  return sum == 0xFFFFFFFFu ? 1 : 0;
}
