// JPEG decoder (EXIF scan included) on arbitrary bytes, plainly and with grey, quantised and scaled output.
#include <cstddef>
#include <cstdint>

#include "engine/imagecodec/DibImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CDibImage plain;
  plain.Decode(data, static_cast<uint32_t>(size), DIB_FORMAT_JPG);
  CDibImage options;
  options.SetCodecOption(size & 1 ? 0x80 : 0x100 | 0x800, DIB_FORMAT_JPG);
  options.SetJpegScale(static_cast<uint8_t>(size % 9));
  options.Decode(data, static_cast<uint32_t>(size), DIB_FORMAT_JPG);
  return 0;
}
