// Decode with type 0: every available decoder in turn on arbitrary bytes, and the size-only request.
#include <cstddef>
#include <cstdint>

#include "engine/imagecodec/DibImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CDibImage image;
  image.Decode(data, static_cast<uint32_t>(size), DIB_FORMAT_UNKNOWN);
  CDibImage sizeOnly;
  sizeOnly.SetEscape(-1);
  sizeOnly.Decode(data, static_cast<uint32_t>(size), DIB_FORMAT_UNKNOWN);
  return 0;
}
