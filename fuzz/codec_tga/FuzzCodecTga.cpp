// TGA decoder on arbitrary bytes, then a bounded sample of the pixel and alpha values (fuzz/ImageSample.h).
#include <cstddef>
#include <cstdint>

#include "engine/imagecodec/DibImageTGA.h"
#include "engine/imagecodec/DibMemFile.h"
#include "fuzz/ImageSample.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CDibMemFile file(const_cast<uint8_t*>(data), static_cast<int32_t>(size));
  CDibImageTGA image;
  if (!image.Decode(&file)) return 0;
  fuzzimage::SamplePixels(image);
  return 0;
}
