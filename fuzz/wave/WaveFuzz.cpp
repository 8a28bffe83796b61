// WAVE images through the parser, then into a buffer made and deleted on a manager started once on SDL's
// dummy audio driver.
#include <SDL.h>

#include <cstddef>
#include <cstdint>

#include "libs/DSndMgr/DSndMgr.h"

namespace {
DSndMgr* Manager() {
  static DSndMgr* mgr = [] {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto* m = new DSndMgr;
    if (m->Init(nullptr, DSSCL_PRIORITY, 0)) ZekDirectSoundPauseDevice(m->GetDirectSound(), true);
    return m;
  }();
  return mgr;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0xFFFFFFFFu) return 0;
  WAVEFORMATEX format{};
  const BYTE* samples = nullptr;
  const BYTE* extra = nullptr;
  DWORD sampleSize = 0;
  ParseWave(data, static_cast<DWORD>(size), &format, &samples, &sampleSize, &extra);
  DSndMgr* mgr = Manager();
  if (DSndSound* sound = mgr->CreateFromWave(data, static_cast<DWORD>(size), 0x100EA, size & 1)) {
    int16_t out[256];
    sound->Play(100, 0, 0, false);
    ZekDirectSoundMix(mgr->GetDirectSound(), out, 128);
    mgr->DeleteBuffer(sound);
  }
  return 0;
}
