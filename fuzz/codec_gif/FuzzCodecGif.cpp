// GIF decoder on arbitrary bytes: the first byte picks the frame (0 to 3), then every pixel is read.
#include <cstddef>
#include <cstdint>

#include "engine/imagecodec/DibImageGIF.h"
#include "engine/imagecodec/DibMemFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  CDibMemFile file(const_cast<uint8_t*>(data + 1), static_cast<int32_t>(size - 1));
  CDibImageGIF image;
  image.SetFrame(data[0] & 3);
  if (!image.Decode(&file)) return 0;
  uint32_t sum = 0;
  for (int32_t y = 0; y < static_cast<int32_t>(image.GetHeight()); ++y) {
    for (int32_t x = 0; x < static_cast<int32_t>(image.GetWidth()); ++x) sum += image.GetPixelColor(x, y).rgbRed;
  }
  return sum == 0xFFFFFFFFu ? 1 : 0;
}
