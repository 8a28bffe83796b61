// GIF decoder on arbitrary bytes: the first byte picks the frame (0 to 3), then a bounded sample of the
// pixels and alpha values is read (fuzz/ImageSample.h).
#include <cstddef>
#include <cstdint>

#include "engine/imagecodec/DibImageGIF.h"
#include "engine/imagecodec/DibMemFile.h"
#include "fuzz/ImageSample.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  CDibMemFile file(const_cast<uint8_t*>(data + 1), static_cast<int32_t>(size - 1));
  CDibImageGIF image;
  image.SetFrame(data[0] & 3);
  if (!image.Decode(&file)) return 0;
  fuzzimage::SamplePixels(image);
  return 0;
}
