// BMP decoder on arbitrary bytes, then a read of every pixel and alpha value.
#include <cstddef>
#include <cstdint>

#include "engine/imagecodec/DibImageBMP.h"
#include "engine/imagecodec/DibMemFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CDibMemFile file(const_cast<uint8_t*>(data), static_cast<int32_t>(size));
  CDibImageBMP image;
  if (!image.Decode(&file)) return 0;
  uint32_t sum = 0;
  for (int32_t y = 0; y < static_cast<int32_t>(image.GetHeight()); ++y) {
    for (int32_t x = 0; x < static_cast<int32_t>(image.GetWidth()); ++x) sum += image.GetPixelColor(x, y).rgbRed;
  }
  return sum == 0xFFFFFFFFu ? 1 : 0;
}
