/*
 * Builds RIFF WAVE images byte by byte for the sound tests, and drives a paused audio device by
 * hand. BuildRiff lays out chunks; FormatBody, Wave16 and Wave8 feed it a "fmt " and "data" pair.
 * StartPausedManager must run before MixFrames, so that the test, not the device, pulls the mixed
 * samples. Loading the file asks SDL for the dummy audio driver unless a driver is already set.
 */
#include "SoundFixtures.h"

#include <SDL.h>

#include <cstring>

namespace {
// The test run's environment list does not always reach every test; sound tests need the dummy driver.
const bool g_dummyAudio = SDL_setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

// Writes little-endian, low byte first.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
}  // namespace

std::vector<uint8_t> BuildRiff(const std::vector<WaveChunk>& chunks, int64_t riffSize) {
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  for (const WaveChunk& c : chunks) {
    out.insert(out.end(), c.id.begin(), c.id.end());
    // A declaredSize of zero or more writes that value in place of the real length while the body
    // bytes stay, so tests can build lying chunks.
    Put32(out, static_cast<uint32_t>(c.declaredSize >= 0 ? c.declaredSize : static_cast<int64_t>(c.body.size())));
    out.insert(out.end(), c.body.begin(), c.body.end());
    // The pad byte after an odd-length body is not counted in the chunk's size.
    if (c.body.size() & 1) out.push_back(0);
  }
  // The RIFF size excludes the 8 bytes of "RIFF" and the size field itself. memcpy stores it in
  // host byte order, unlike Put32.
  uint32_t size = static_cast<uint32_t>(riffSize >= 0 ? riffSize : static_cast<int64_t>(out.size() - 8));
  std::memcpy(out.data() + 4, &size, 4);
  return out;
}

std::vector<uint8_t> FormatBody(WORD tag, WORD channels, DWORD rate, WORD bits, bool withCbSize) {
  std::vector<uint8_t> b;
  // For example, stereo 16-bit gives align 2 * 16 / 8 = 4, and 22050 Hz then gives 88200 bytes per
  // second.
  WORD align = static_cast<WORD>(channels * bits / 8);
  Put16(b, tag);
  Put16(b, channels);
  Put32(b, rate);
  Put32(b, rate * align);
  Put16(b, align);
  Put16(b, bits);
  if (withCbSize) Put16(b, 0);
  return b;
}

std::vector<uint8_t> Wave16(WORD channels, DWORD rate, const std::vector<int16_t>& samples) {
  std::vector<uint8_t> data(samples.size() * 2);
  // The samples are copied in host byte order.
  std::memcpy(data.data(), samples.data(), data.size());
  return BuildRiff({{"fmt ", FormatBody(WAVE_FORMAT_PCM, channels, rate, 16)}, {"data", data}});
}

std::vector<uint8_t> Wave8(WORD channels, DWORD rate, const std::vector<uint8_t>& samples) {
  return BuildRiff({{"fmt ", FormatBody(WAVE_FORMAT_PCM, channels, rate, 8)}, {"data", samples}});
}

bool StartPausedManager(DSndMgr& mgr, DWORD level) {
  if (!mgr.Init(nullptr, level, 0)) return false;
  // A paused device does no mixing on its own, so only MixFrames advances it.
  ZekDirectSoundPauseDevice(mgr.GetDirectSound(), true);
  return true;
}

std::vector<int16_t> MixFrames(DSndMgr& mgr, DWORD frames) {
  // The mix is always stereo, so the output holds frames * 2 samples.
  std::vector<int16_t> out(frames * 2);
  ZekDirectSoundMix(mgr.GetDirectSound(), out.data(), frames);
  return out;
}

std::vector<uint8_t> BufferBytes(DSndBuffer* buffer) {
  void *p1 = nullptr, *p2 = nullptr;
  DWORD n1 = 0, n2 = 0;
  std::vector<uint8_t> out;
  // Locks the whole buffer and copies only the first region; if the lock fails, the result is
  // empty.
  if (FAILED(buffer->GetBuffer()->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER))) return out;
  out.assign(static_cast<uint8_t*>(p1), static_cast<uint8_t*>(p1) + n1);
  buffer->GetBuffer()->Unlock(p1, n1, p2, n2);
  return out;
}
