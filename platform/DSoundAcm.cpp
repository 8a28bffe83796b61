// Compressed WAVE formats turned into 16-bit PCM by SDL's WAVE loader.
#include <SDL.h>

#include <cstring>
#include <new>
#include <vector>

#include "platform/DSound.h"

namespace {

void PutLE32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

BOOL ZekAcmConvertToPCM(LPCWAVEFORMATEX format, const void* data, DWORD size, LPWAVEFORMATEX outFormat,
                        BYTE** outData, DWORD* outSize) {
  if (!format || !data || size == 0 || !outFormat || !outData || !outSize) return FALSE;
  switch (format->wFormatTag) {
    case WAVE_FORMAT_ADPCM:
    case WAVE_FORMAT_IMA_ADPCM:
    case WAVE_FORMAT_ALAW:
    case WAVE_FORMAT_MULAW:
      break;
    default:
      return FALSE;
  }
  if (format->nChannels < 1 || format->nChannels > 2) return FALSE;
  // SDL reads a whole RIFF image: rebuild one around the format (with its extra bytes) and the data.
  uint32_t fmtBytes = sizeof(WAVEFORMATEX) + format->cbSize;
  std::vector<uint8_t> riff;
  try {
    riff.reserve(size_t{44} + fmtBytes + size + 1);
    PutTag(riff, "RIFF");
    PutLE32(riff, 0);
    // Rebuilds a minimal RIFF file so SDL's WAVE loader can decode it. The RIFF size is written as
    // 0 here and patched once every chunk has been appended.
    PutTag(riff, "WAVE");
    PutTag(riff, "fmt ");
    PutLE32(riff, fmtBytes);
    const uint8_t* f = reinterpret_cast<const uint8_t*>(format);
    riff.insert(riff.end(), f, f + fmtBytes);
    // RIFF chunks are padded to an even length. The pad byte is not counted in the chunk size
    // written before it.
    if (fmtBytes & 1) riff.push_back(0);
    PutTag(riff, "data");
    PutLE32(riff, size);
    const uint8_t* d = static_cast<const uint8_t*>(data);
    riff.insert(riff.end(), d, d + size);
    if (size & 1) riff.push_back(0);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  // The RIFF size excludes the 8 bytes of the "RIFF" tag and the size field itself.
  uint32_t riffSize = static_cast<uint32_t>(riff.size() - 8);
  std::memcpy(riff.data() + 4, &riffSize, 4);

  SDL_RWops* rw = SDL_RWFromConstMem(riff.data(), static_cast<int>(riff.size()));
  if (!rw) return FALSE;
  SDL_AudioSpec wav{};
  Uint8* pcm = nullptr;
  Uint32 pcmLen = 0;
  // Passing 1 makes SDL close rw, and riff must stay alive until this call returns.
  if (!SDL_LoadWAV_RW(rw, 1, &wav, &pcm, &pcmLen)) return FALSE;
  BOOL ok = FALSE;
  // The decoded audio must be 16-bit little-endian PCM with the same channel count as the source
  // and a rate within the DirectSound frequency limits. Otherwise FALSE is returned.
  if (wav.format == AUDIO_S16LSB && wav.channels == format->nChannels && pcmLen > 0 &&
      wav.freq >= DSBFREQUENCY_MIN && wav.freq <= DSBFREQUENCY_MAX) {
    DWORD blockAlign = wav.channels * 2u;
    // A trailing partial frame is dropped. Example: stereo gives blockAlign 4, so a pcmLen of 1001
    // becomes 1000 bytes.
    DWORD bytes = pcmLen - pcmLen % blockAlign;
    // The data is copied with new[] so that ZekAcmFree can release it. SDL's buffer is freed below
    // whether or not the copy succeeded.
    BYTE* copy = bytes ? new (std::nothrow) BYTE[bytes] : nullptr;
    if (copy) {
      std::memcpy(copy, pcm, bytes);
      outFormat->wFormatTag = WAVE_FORMAT_PCM;
      outFormat->nChannels = wav.channels;
      outFormat->nSamplesPerSec = static_cast<DWORD>(wav.freq);
      outFormat->nBlockAlign = static_cast<WORD>(blockAlign);
      outFormat->nAvgBytesPerSec = static_cast<DWORD>(wav.freq) * blockAlign;
      outFormat->wBitsPerSample = 16;
      outFormat->cbSize = 0;
      *outData = copy;
      *outSize = bytes;
      ok = TRUE;
    }
  }
  SDL_FreeWAV(pcm);
  return ok;
}

// Releases data returned by ZekAcmConvertToPCM, matching the new[] used there.
void ZekAcmFree(BYTE* data) { delete[] data; }
