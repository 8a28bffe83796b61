// Ogg Vorbis decoding of arbitrary bytes; the first byte picks rate halving (bit 0) and 8-bit output (bit 1).
#include <cstddef>
#include <cstdint>

#include "libs/DSndMgr/OggVorbisDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 0xFFFFFFFFu) return 0;
  const int rateLimit = (data[0] & 1) ? 44100 : -1;
  const DWORD flags = (data[0] & 2) ? 1 : 0;
  WAVEFORMATEX* format = nullptr;
  BYTE* pcm = nullptr;
  DWORD pcmSize = 0;
  if (DecodeOggVorbis(data + 1, static_cast<DWORD>(size - 1), &format, &pcm, &pcmSize, rateLimit, flags) ==
      kOggDecodeOk) {
    delete format;
    delete[] pcm;
  }
  return 0;
}
