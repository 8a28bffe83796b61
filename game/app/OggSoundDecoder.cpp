/*
 * Decodes whole Ogg Vorbis resources, reading both low-memory switches on each call.
 */
#include "game/app/OggSoundDecoder.h"

#include <cstring>

#include "libs/DSndMgr/OggVorbisDecode.h"

bool g_bConvertSoundsTo8Bit = false;
bool g_bConvertSounds44to22 = false;

COggSoundDecoder::COggSoundDecoder() {
  m_typeCode = kTypeOgg;
  std::strcpy(m_extension, ".OGG");
}

bool COggSoundDecoder::Decode(const void* data, DWORD size, BYTE** outData, DWORD* outSize,
                              WAVEFORMATEX** outFormat) {
  // While the switch is set, the decoder gets 44100 as its rate limit; otherwise it gets -1.
  int rateLimit = g_bConvertSounds44to22 ? 44100 : -1;
  DWORD flags = g_bConvertSoundsTo8Bit ? 1 : 0;
  // Only kOggDecodeOk counts as success.
  return DecodeOggVorbis(data, size, outFormat, outData, outSize, rateLimit, flags) == kOggDecodeOk;
}
