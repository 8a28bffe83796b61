// One second of 44100 Hz stereo mixed in 1024-frame blocks from 32 playing voices: plain voices at the
// device rate, mixed formats with volume, pan and frequency changes, and SDL_MixAudioFormat summing the
// same voices converted beforehand.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/DSound.h"

namespace {

constexpr int kVoices = 32;
constexpr DWORD kRate = 44100;
constexpr DWORD kBlock = 1024;

struct Voice {
  WORD channels;
  WORD bits;
  DWORD rate;
};

LPDIRECTSOUNDBUFFER MakeVoice(LPDIRECTSOUND ds, const Voice& v, int index) {
  // Bytes per frame: 2 channels of 16 bits give 4, 1 channel of 8 bits gives 1.
  WORD align = static_cast<WORD>(v.channels * v.bits / 8);
  // The buffer holds exactly one second, rate times frame size; 44100 Hz stereo 16-bit is 176,400
  // bytes.
  WAVEFORMATEX fmt{WAVE_FORMAT_PCM, v.channels, v.rate, v.rate * align, align, v.bits, 0};
  DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME,
                    v.rate * align, 0, &fmt};
  LPDIRECTSOUNDBUFFER b = nullptr;
  if (FAILED(ds->CreateSoundBuffer(&desc, &b, nullptr))) return nullptr;
  void *p1, *p2;
  DWORD n1, n2;
  b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER);
  auto* bytes = static_cast<uint8_t*>(p1);
  for (DWORD i = 0; i < v.rate; ++i) {
    // Voice index sets the tone at 200 + 20 * index Hz, from 200 Hz for voice 0 to 820 Hz for
    // voice 31, at a fifth of full scale; a whole number of cycles per second lets the looping
    // buffer repeat without a step.
    double s = 0.2 * std::sin(2.0 * M_PI * (200 + 20 * index) * i / v.rate);
    for (WORD c = 0; c < v.channels; ++c) {
      if (v.bits == 16) {
        // 16-bit samples are signed around zero, while 8-bit samples below are unsigned around
        // 128.
        int16_t x = static_cast<int16_t>(s * 32767);
        std::memcpy(bytes + (i * v.channels + c) * 2, &x, 2);
      } else {
        bytes[i * v.channels + c] = static_cast<uint8_t>(128 + s * 127);
      }
    }
  }
  b->Unlock(p1, n1, p2, n2);
  return b;
}

void MixOneSecond(LPDIRECTSOUND ds, std::vector<int16_t>& out) {
  // 44100 frames make 43 blocks of 1024 and a last block of 68, so each second is 44 mix calls.
  for (DWORD done = 0; done < kRate; done += kBlock) {
    DWORD n = std::min(kBlock, kRate - done);
    // The output holds one stereo block, kBlock * 2 samples, and is reused by every call.
    ZekDirectSoundMix(ds, out.data(), n);
  }
}

void BM_PlainVoices(benchmark::State& state) {
  LPDIRECTSOUND ds = nullptr;
  ZekDirectSoundCreateOffline(kRate, &ds);
  ds->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
  std::vector<LPDIRECTSOUNDBUFFER> voices;
  for (int i = 0; i < kVoices; ++i) {
    voices.push_back(MakeVoice(ds, {2, 16, kRate}, i));
    voices.back()->Play(0, 0, DSBPLAY_LOOPING);
  }
  // Room for one block of 1024 stereo frames.
  std::vector<int16_t> out(kBlock * 2);
  for (auto _ : state) {
    MixOneSecond(ds, out);
    benchmark::DoNotOptimize(out.data());
  }
  for (auto* v : voices) v->Release();
  ds->Release();
}
BENCHMARK(BM_PlainVoices)->Unit(benchmark::kMicrosecond);

void BM_MixedFormatsWithEffects(benchmark::State& state) {
  LPDIRECTSOUND ds = nullptr;
  ZekDirectSoundCreateOffline(kRate, &ds);
  ds->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
  // Voices take the four formats in turn by i % 4, so 8 voices have each mix of channels, bits and
  // rate.
  const Voice kinds[] = {{1, 8, 22050}, {2, 8, 44100}, {1, 16, 44100}, {2, 16, 22050}};
  std::vector<LPDIRECTSOUNDBUFFER> voices;
  for (int i = 0; i < kVoices; ++i) {
    const Voice& v = kinds[i % 4];
    LPDIRECTSOUNDBUFFER b = MakeVoice(ds, v, i);
    // Attenuation of 0 to 1900 hundredths of a decibel, repeating every 20 voices.
    b->SetVolume(-100 * (i % 20));
    // Pan goes from -5000 for voice 0 to 4300 for voice 31 in steps of 300.
    b->SetPan(-5000 + 300 * i);
    b->SetFrequency(v.rate + v.rate * ((i % 7) - 3) / 10);
    b->Play(0, 0, DSBPLAY_LOOPING);
    voices.push_back(b);
  }
  std::vector<int16_t> out(kBlock * 2);
  for (auto _ : state) {
    MixOneSecond(ds, out);
    benchmark::DoNotOptimize(out.data());
  }
  for (auto* v : voices) v->Release();
  ds->Release();
}
BENCHMARK(BM_MixedFormatsWithEffects)->Unit(benchmark::kMicrosecond);

void BM_SDLMixAudioFormat(benchmark::State& state) {
  // The 32 voices of the plain case, already 16-bit stereo at the output rate.
  std::vector<std::vector<int16_t>> voices(kVoices, std::vector<int16_t>(kRate * 2));
  for (int v = 0; v < kVoices; ++v)
    for (DWORD i = 0; i < kRate; ++i)
      voices[v][2 * i] = voices[v][2 * i + 1] =
          static_cast<int16_t>(0.2 * 32767 * std::sin(2.0 * M_PI * (200 + 20 * v) * i / kRate));
  std::vector<int16_t> out(kBlock * 2);
  for (auto _ : state) {
    for (DWORD done = 0; done < kRate; done += kBlock) {
      DWORD n = std::min(kBlock, kRate - done);
      // n * 4 bytes is n stereo 16-bit frames; the block is zeroed first because
      // SDL_MixAudioFormat adds the source into what is already there.
      std::memset(out.data(), 0, n * 4);
      for (int v = 0; v < kVoices; ++v)
        SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out.data()), reinterpret_cast<const Uint8*>(voices[v].data() + done * 2),
                           AUDIO_S16SYS, n * 4, SDL_MIX_MAXVOLUME);
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_SDLMixAudioFormat)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
