// Ogg Vorbis decoding of arbitrary bytes; the first byte picks rate halving (bit 0) and 8-bit output (bit 1).
// The checksum of every whole page is recomputed first, so mutations reach the Vorbis decoder instead of
// ending at the page check.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "libs/DSndMgr/OggVorbisDecode.h"

namespace {

// The Ogg page checksum: polynomial 0x04C11DB7, not reflected, starting at 0, no final inversion.
uint32_t OggCrc(const uint8_t* p, size_t n) {
  static uint32_t table[256];
  static bool made = false;
  if (!made) {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i << 24;
      for (int k = 0; k < 8; ++k) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
      table[i] = c;
    }
    made = true;
  }
  uint32_t c = 0;
  for (size_t i = 0; i < n; ++i) c = (c << 8) ^ table[((c >> 24) ^ p[i]) & 0xFF];
  return c;
}

// Pages follow one another: "OggS", version, type, granule (8), serial (4), sequence (4), checksum (4,
// little-endian, at 22), segment count (at 26), the segment table, then the segments. Stops at the first
// place that is not a whole page.
void RestampPageCrcs(std::vector<uint8_t>& ogg) {
  size_t at = 0;
  while (at + 27 <= ogg.size() && std::memcmp(&ogg[at], "OggS", 4) == 0) {
    const size_t segments = ogg[at + 26];
    if (at + 27 + segments > ogg.size()) break;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += ogg[at + 27 + i];
    const size_t pageSize = 27 + segments + body;
    if (pageSize > ogg.size() - at) break;
    std::memset(&ogg[at + 22], 0, 4);
    const uint32_t crc = OggCrc(&ogg[at], pageSize);
    for (int k = 0; k < 4; ++k) ogg[at + 22 + k] = static_cast<uint8_t>(crc >> (8 * k));
    at += pageSize;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 0xFFFFFFFFu) return 0;
  const int rateLimit = (data[0] & 1) ? 44100 : -1;
  const DWORD flags = (data[0] & 2) ? 1 : 0;
  std::vector<uint8_t> ogg(data + 1, data + size);
  RestampPageCrcs(ogg);
  WAVEFORMATEX* format = nullptr;
  BYTE* pcm = nullptr;
  DWORD pcmSize = 0;
  if (DecodeOggVorbis(ogg.empty() ? data + 1 : ogg.data(), static_cast<DWORD>(ogg.size()), &format, &pcm, &pcmSize, rateLimit, flags) ==
      kOggDecodeOk) {
    delete format;
    delete[] pcm;
  }
  return 0;
}
