// The game's decoder for sound resources of type "OGG": whole Ogg Vorbis files decoded into one PCM
// block with the game's low-memory audio settings.
#pragma once

#include "libs/DSndMgr/ZekSoundDecoder.h"

// Low-memory audio settings read by the decoder. The options reader sets the 8-bit switch; nothing sets
// the 44 to 22 kHz switch at start-up, so it stays false unless changed by hand.
extern bool g_bConvertSoundsTo8Bit;
extern bool g_bConvertSounds44to22;

class COggSoundDecoder : public CZekSoundDecoder {
public:
  static constexpr uint32_t kTypeOgg = 0x4F4747;  // "OGG"

  COggSoundDecoder();
  // True when the data decodes whole; the rate is halved for streams at 44100 Hz and above while
  // g_bConvertSounds44to22 is set, and samples become 8-bit while g_bConvertSoundsTo8Bit is set.
  bool Decode(const void* data, DWORD size, BYTE** outData, DWORD* outSize, WAVEFORMATEX** outFormat) override;
};
