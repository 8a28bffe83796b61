// A decoder for one further sound resource type, registered with the sound bank at start-up
// (CSoundBank::RegisterDecoder). The bank offers it every resource of its type code.
#pragma once

#include <cstdint>

#include "platform/DSound.h"

class CZekSoundDecoder {
public:
  virtual ~CZekSoundDecoder() = default;
  // Decodes `size` bytes of `data` into a newly allocated PCM block (*outData, freed with delete[]) of
  // *outSize bytes and a newly allocated 18-byte PCM format (*outFormat, freed with delete); true on success.
  virtual bool Decode(const void* data, DWORD size, BYTE** outData, DWORD* outSize, WAVEFORMATEX** outFormat) = 0;

  // The archive type served, packed as archive types are ("OGG" is 0x4F4747).
  uint32_t m_typeCode = 0;
  // The file extension of that type with its dot (".OGG").
  char m_extension[8] = {};
};
