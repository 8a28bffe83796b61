// PNG decoder on arbitrary bytes, then a bounded sample of the pixel and alpha values (fuzz/ImageSample.h).
// The checksum of every whole chunk is recomputed first, so mutations reach the decoder instead of
// ending at libpng's CRC check.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/imagecodec/DibImage.h"
#include "fuzz/ImageSample.h"

namespace {

uint32_t Crc32(const uint8_t* p, size_t n) {
  static uint32_t table[256];
  static bool made = false;
  if (!made) {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
    made = true;
  }
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

uint32_t Be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// After the 8-byte signature: chunks of length (4), type (4), data, CRC (4) over type and data. Stops at
// the first chunk that does not fit.
void RestampChunkCrcs(std::vector<uint8_t>& png) {
  size_t at = 8;
  while (at + 12 <= png.size()) {
    const uint64_t length = Be32(&png[at]);
    if (length > png.size() - at - 12) break;
    const uint32_t crc = Crc32(&png[at + 4], static_cast<size_t>(length) + 4);
    uint8_t* out = &png[at + 8 + length];
    out[0] = static_cast<uint8_t>(crc >> 24);
    out[1] = static_cast<uint8_t>(crc >> 16);
    out[2] = static_cast<uint8_t>(crc >> 8);
    out[3] = static_cast<uint8_t>(crc);
    at += 12 + length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0xFFFFFFFFu) return 0;
  std::vector<uint8_t> png(data, data + size);
  RestampChunkCrcs(png);
  CDibImage image;
  if (!image.Decode(png.data(), static_cast<uint32_t>(png.size()), DIB_FORMAT_PNG)) return 0;
  fuzzimage::SamplePixels(image);
  return 0;
}
