// JPEG 2000 decoder on arbitrary bytes, asking for the first and for a later component.
#include <cstddef>
#include <cstdint>

#include "engine/imagecodec/DibImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CDibImage image;
  image.SetFrame(static_cast<int32_t>(size % 3));
  image.Decode(data, static_cast<uint32_t>(size), DIB_FORMAT_JP2);
  return 0;
}
