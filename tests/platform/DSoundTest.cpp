// The software DirectSound: formats, controls, mixing arithmetic, positions, duplicates, the primary buffer,
// the device under SDL's dummy driver and the compressed-format conversion.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/DSound.h"

namespace {

// The test run's environment list does not always reach every test; these need the dummy driver.
const bool g_dummyAudio = SDL_setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

// Drives the software DirectSound implementation through its public COM-style interface and the
// Zek helper functions. The OfflineMixer fixture opens a 44100 Hz offline device at priority
// level, so each test pulls interleaved stereo 16-bit output on demand with ZekDirectSoundMix and
// inspects it. Every buffer the fixture creates is tracked and released in TearDown, which means a
// test that releases one early must also drop it from the list. The device tests run on SDL's
// dummy audio driver. The failure switches set by ZekDirectSoundSetFailures are process-wide, so
// each test that sets them clears them again. The conversion tests check ZekAcmConvertToPCM and
// ZekAcmFree on their own.
constexpr DWORD kAllControls = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;

// Builds a consistent PCM header with no extra bytes (cbSize 0).
WAVEFORMATEX Pcm(WORD channels, WORD bits, DWORD rate) {
  // Bytes per frame: stereo 16-bit gives 2 * 16 / 8 = 4, so at 44100 Hz the byte rate is 176400.
  WORD align = static_cast<WORD>(channels * bits / 8);
  return {WAVE_FORMAT_PCM, channels, rate, rate * align, align, bits, 0};
}

class OfflineMixer : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(ZekDirectSoundCreateOffline(44100, &m_ds), DS_OK);
    ASSERT_EQ(m_ds->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
  }
  void TearDown() override {
    for (auto* b : m_buffers) b->Release();
    if (m_ds) m_ds->Release();
  }

  // A 16-bit buffer filled with `samples` (interleaved when stereo).
  LPDIRECTSOUNDBUFFER Make16(const std::vector<int16_t>& samples, WORD channels = 1, DWORD rate = 44100,
                             DWORD flags = kAllControls) {
    WAVEFORMATEX fmt = Pcm(channels, 16, rate);
    // The buffer size is in bytes, two per 16-bit sample. A stereo vector of 8 samples therefore
    // makes 16 bytes, which is 4 frames.
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), flags, static_cast<DWORD>(samples.size() * 2), 0, &fmt};
    LPDIRECTSOUNDBUFFER b = nullptr;
    EXPECT_EQ(m_ds->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
    if (!b) return nullptr;
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    // DSBLOCK_ENTIREBUFFER ignores the offset and size and hands back the whole buffer as the
    // first region, so the second region must be empty.
    EXPECT_EQ(b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
    EXPECT_EQ(n1, samples.size() * 2);
    EXPECT_EQ(n2, 0u);
    std::memcpy(p1, samples.data(), n1);
    EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    // Recorded so TearDown releases it; callers must not release it themselves without also
    // removing it from this list.
    m_buffers.push_back(b);
    return b;
  }

  std::vector<int16_t> Mix(DWORD frames) {
    // The output is interleaved stereo, so there are two samples per frame: left at even indices
    // and right at odd ones.
    std::vector<int16_t> out(frames * 2);
    ZekDirectSoundMix(m_ds, out.data(), frames);
    return out;
  }

  // Returns the play cursor in bytes, not frames; the write cursor is not requested.
  static DWORD Position(LPDIRECTSOUNDBUFFER b) {
    DWORD play = 0;
    b->GetCurrentPosition(&play, nullptr);
    return play;
  }
  static bool Playing(LPDIRECTSOUNDBUFFER b) {
    DWORD status = 0;
    b->GetStatus(&status);
    return (status & DSBSTATUS_PLAYING) != 0;
  }

  LPDIRECTSOUND m_ds = nullptr;
  std::vector<LPDIRECTSOUNDBUFFER> m_buffers;
};

TEST_F(OfflineMixer, CreateRefusesAnythingButPlainPcm) {
  struct Case {
    const char* what;
    WAVEFORMATEX fmt;
    HRESULT expect;
  };
  WAVEFORMATEX adpcm = Pcm(1, 16, 22050);
  adpcm.wFormatTag = WAVE_FORMAT_ADPCM;
  WAVEFORMATEX badAlign = Pcm(2, 16, 22050);
  badAlign.nBlockAlign = 2;
  WAVEFORMATEX badRate = Pcm(2, 16, 22050);
  badRate.nAvgBytesPerSec = 1000;
  const Case cases[] = {
      {"mono 8", Pcm(1, 8, 11025), DS_OK},
      {"stereo 16", Pcm(2, 16, 44100), DS_OK},
      {"lowest rate", Pcm(1, 16, 100), DS_OK},
      {"highest rate", Pcm(1, 16, 100000), DS_OK},
      {"zero channels", Pcm(0, 16, 22050), DSERR_BADFORMAT},
      {"three channels", Pcm(3, 16, 22050), DSERR_BADFORMAT},
      {"zero bits", Pcm(1, 0, 22050), DSERR_BADFORMAT},
      {"24 bits", Pcm(1, 24, 22050), DSERR_BADFORMAT},
      {"rate too low", Pcm(1, 16, 99), DSERR_BADFORMAT},
      {"rate too high", Pcm(1, 16, 100001), DSERR_BADFORMAT},
      {"compressed", adpcm, DSERR_BADFORMAT},
      {"block align lies", badAlign, DSERR_BADFORMAT},
      {"byte rate lies", badRate, DSERR_BADFORMAT},
  };
  for (const Case& c : cases) {
    // Copied because the descriptor takes a non-const format pointer.
    WAVEFORMATEX fmt = c.fmt;
    // A fixed 1024-byte size keeps the format as the only thing under test.
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), kAllControls, 1024, 0, &fmt};
    LPDIRECTSOUNDBUFFER b = nullptr;
    EXPECT_EQ(m_ds->CreateSoundBuffer(&desc, &b, nullptr), c.expect) << c.what;
    // When creation fails, the out pointer must stay null; when it succeeds, it must be set.
    EXPECT_EQ(b != nullptr, c.expect == DS_OK) << c.what;
    if (b) b->Release();
  }
}

TEST_F(OfflineMixer, ControlsNeedTheirCapsAndRanges) {
  // Created with only DSBCAPS_STATIC, so none of the three controls is enabled.
  LPDIRECTSOUNDBUFFER plain = Make16({1, 2, 3, 4}, 1, 44100, DSBCAPS_STATIC);
  EXPECT_EQ(plain->SetVolume(-100), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(plain->SetPan(100), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(plain->SetFrequency(22050), DSERR_CONTROLUNAVAIL);
  LPDIRECTSOUNDBUFFER b = Make16({1, 2, 3, 4});
  // Volume is in hundredths of a dB and may only attenuate: the accepted range is -10000..0, and
  // pan is -10000..10000.
  EXPECT_EQ(b->SetVolume(1), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetVolume(-10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetPan(10001), DSERR_INVALIDPARAM);
  // The frequency range 100..100000 matches the sample rates that CreateSoundBuffer accepts.
  EXPECT_EQ(b->SetFrequency(99), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetFrequency(100001), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetVolume(-1234), DS_OK);
  EXPECT_EQ(b->SetPan(-567), DS_OK);
  EXPECT_EQ(b->SetFrequency(12345), DS_OK);
  LONG v = 0, p = 0;
  DWORD f = 0;
  b->GetVolume(&v);
  b->GetPan(&p);
  b->GetFrequency(&f);
  EXPECT_EQ(v, -1234);
  EXPECT_EQ(p, -567);
  EXPECT_EQ(f, 12345u);
  // DSBFREQUENCY_ORIGINAL brings back the rate of the buffer's own format, which is 44100 here.
  EXPECT_EQ(b->SetFrequency(DSBFREQUENCY_ORIGINAL), DS_OK);
  b->GetFrequency(&f);
  EXPECT_EQ(f, 44100u);
}

TEST_F(OfflineMixer, VolumeAndPanScaleTheMixedSamples) {
  struct Case {
    const char* what;
    LONG volume;
    LONG pan;
    double left;
    double right;
  };
  // Expected gains per channel. For -1000 (-10 dB) the amplitude is 10^-0.5 ≈ 0.316, so 20000
  // mixes to about 6325. Pan 4000 is expected to leave 20000 * 0.01 = 200 on the left.
  const Case cases[] = {
      {"unity", 0, 0, 1.0, 1.0},
      {"-10 dB", -1000, 0, std::pow(10.0, -0.5), std::pow(10.0, -0.5)},
      {"silent", -10000, 0, 0.0, 0.0},
      {"full right silences the left", 0, 10000, 0.0, 1.0},
      {"full left silences the right", 0, -10000, 1.0, 0.0},
      {"half right lowers the left by 20 dB", 0, 4000, 0.01, 1.0},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh buffer; the Stop at the end keeps earlier cases' buffers, still alive
    // until TearDown, out of later mixes.
    LPDIRECTSOUNDBUFFER b = Make16(std::vector<int16_t>(64, 20000));
    ASSERT_EQ(b->SetVolume(c.volume), DS_OK);
    ASSERT_EQ(b->SetPan(c.pan), DS_OK);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    std::vector<int16_t> out = Mix(16);
    for (int i = 0; i < 16; ++i) {
      // A tolerance of 1 allows for rounding in the gain arithmetic.
      EXPECT_NEAR(out[2 * i], 20000 * c.left, 1.0) << c.what;
      EXPECT_NEAR(out[2 * i + 1], 20000 * c.right, 1.0) << c.what;
    }
    b->Stop();
  }
}

TEST_F(OfflineMixer, EightBitAndStereoSourcesMapOntoTheOutput) {
  WAVEFORMATEX fmt = Pcm(2, 8, 44100);
  // 8 bytes of stereo 8-bit audio is 4 frames.
  DSBUFFERDESC desc{sizeof(DSBUFFERDESC), kAllControls, 8, 0, &fmt};
  LPDIRECTSOUNDBUFFER b = nullptr;
  ASSERT_EQ(m_ds->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
  m_buffers.push_back(b);
  void *p1, *p2;
  DWORD n1, n2;
  ASSERT_EQ(b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
  // The samples are unsigned with 0x80 as silence, scaled as (b - 128) * 256: 0xC0 gives 16384,
  // 0x00 gives -32768 and 0xFF gives 32512. The left and right source channels go straight to the
  // output's left and right.
  const uint8_t bytes[8] = {0x80, 0xC0, 0x00, 0xFF, 0x80, 0x80, 0x80, 0x80};
  std::memcpy(p1, bytes, 8);
  b->Unlock(p1, n1, p2, n2);
  b->Play(0, 0, 0);
  std::vector<int16_t> out = Mix(4);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 0x40 * 256);
  EXPECT_EQ(out[2], -32768);
  EXPECT_EQ(out[3], 127 * 256);
}

TEST_F(OfflineMixer, LoopWrapsAndOneShotStopsAtItsEndBackAtZero) {
  LPDIRECTSOUNDBUFFER loop = Make16({100, 200, 300});
  loop->Play(0, 0, DSBPLAY_LOOPING);
  // A 3-frame loop mixed for 7 frames wraps twice and ends on its first sample again.
  std::vector<int16_t> out = Mix(7);
  const int16_t expected[7] = {100, 200, 300, 100, 200, 300, 100};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(out[2 * i], expected[i]) << i;
  EXPECT_TRUE(Playing(loop));
  loop->Stop();

  LPDIRECTSOUNDBUFFER once = Make16({100, 200, 300});
  once->Play(0, 0, 0);
  // Frames 3 and 4 run past the end of the 3-frame one-shot, so they must be silent.
  out = Mix(5);
  EXPECT_EQ(out[4], 300);
  EXPECT_EQ(out[6], 0);
  EXPECT_EQ(out[8], 0);
  EXPECT_FALSE(Playing(once));
  // When a one-shot reaches its end, it stops and its cursor returns to 0, so the next Play starts
  // from the first sample.
  EXPECT_EQ(Position(once), 0u);
  once->Play(0, 0, 0);
  out = Mix(1);
  EXPECT_EQ(out[0], 100);
}

TEST_F(OfflineMixer, StopKeepsThePosition) {
  LPDIRECTSOUNDBUFFER b = Make16(std::vector<int16_t>(100, 1));
  b->Play(0, 0, 0);
  Mix(10);
  b->Stop();
  // Mixing after Stop must not move the cursor, so it stays at 10 frames * 2 bytes = 20.
  Mix(10);
  EXPECT_EQ(Position(b), 20u);
  EXPECT_EQ(b->SetCurrentPosition(50 * 2), DS_OK);
  EXPECT_EQ(Position(b), 100u);
  // 200 bytes is exactly the buffer size, so the largest valid position is 198.
  EXPECT_EQ(b->SetCurrentPosition(200), DSERR_INVALIDPARAM);
}

TEST_F(OfflineMixer, DuplicateSharesSamplesAndKeepsItsOwnState) {
  std::vector<int16_t> ramp(100);
  for (int i = 0; i < 100; ++i) ramp[i] = static_cast<int16_t>(i * 10);
  LPDIRECTSOUNDBUFFER b = Make16(ramp);
  b->SetVolume(-600);
  LPDIRECTSOUNDBUFFER d = nullptr;
  ASSERT_EQ(m_ds->DuplicateSoundBuffer(b, &d), DS_OK);
  // Tracked after b, so b is m_buffers' first entry, which the erase below relies on.
  m_buffers.push_back(d);
  LONG v = 0;
  d->GetVolume(&v);
  EXPECT_EQ(v, -600);
  EXPECT_FALSE(Playing(d));
  b->SetVolume(0);
  // Silenced so that only b is heard while it plays.
  d->SetVolume(-10000);
  b->Play(0, 0, 0);
  Mix(30);
  d->SetVolume(0);
  d->Play(0, 0, 0);
  b->Stop();
  std::vector<int16_t> out = Mix(1);
  EXPECT_EQ(out[0], 0);  // the duplicate starts at its own position 0
  // b played 30 frames, which is 60 bytes. d mixed one frame, which is 2 bytes.
  EXPECT_EQ(Position(b), 60u);
  EXPECT_EQ(Position(d), 2u);
  b->Release();  // the duplicate keeps the shared samples alive
  // Removing b here keeps TearDown from releasing it a second time.
  m_buffers.erase(m_buffers.begin());
  out = Mix(1);
  // The duplicate goes on to ramp[1] = 10 after the original is gone.
  EXPECT_EQ(out[0], 10);
}

TEST_F(OfflineMixer, FrequencyChangeResamplesToTheDeviceRate) {
  std::vector<int16_t> ramp(1000);
  for (int i = 0; i < 1000; ++i) ramp[i] = static_cast<int16_t>(i * 2);
  LPDIRECTSOUNDBUFFER b = Make16(ramp);
  // At 88200 on a 44100 Hz device, each output frame moves 2 source frames.
  b->SetFrequency(88200);  // +100 %: twice as fast
  b->Play(0, 0, 0);
  std::vector<int16_t> out = Mix(100);
  // 100 output frames move 200 source frames, which is 400 bytes. Output frame 10 reads source
  // frame 20, and ramp[20] = 40.
  EXPECT_EQ(Position(b), 400u);
  EXPECT_EQ(out[2 * 10], 40);
  b->Stop();
  b->SetCurrentPosition(0);
  b->SetFrequency(22050);  // half speed: linear interpolation between frames
  b->Play(0, 0, 0);
  // A step of 0.5 reads frames 0, 0.5, 1 and 1.5; with ramp values 0, 2, 4 the interpolated
  // results are 0, 1, 2 and 3.
  out = Mix(4);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[2], 1);
  EXPECT_EQ(out[4], 2);
  EXPECT_EQ(out[6], 3);
}

TEST_F(OfflineMixer, VoicesSumAndClip) {
  Make16(std::vector<int16_t>(8, 30000))->Play(0, 0, 0);
  Make16(std::vector<int16_t>(8, 30000))->Play(0, 0, 0);
  Make16(std::vector<int16_t>(8, -1000), 1, 44100)->Play(0, 0, 0);
  std::vector<int16_t> out = Mix(2);
  // 30000 + 30000 - 1000 = 59000 clamps to 32767. Clamping after each voice instead would give
  // 32767 - 1000 = 31767, so the voices must be summed first and clamped once.
  EXPECT_EQ(out[0], 32767);
}

TEST_F(OfflineMixer, LockOutsideTheEntireBufferWrapsIntoTwoRegions) {
  LPDIRECTSOUNDBUFFER b = Make16({1, 2, 3, 4});
  void *p1, *p2;
  DWORD n1, n2;
  // The buffer holds 8 bytes. Locking 4 bytes from offset 6 gives bytes 6-7 as the first region
  // and wraps to bytes 0-1 for the second.
  ASSERT_EQ(b->Lock(6, 4, &p1, &n1, &p2, &n2, 0), DS_OK);
  EXPECT_EQ(n1, 2u);
  EXPECT_EQ(n2, 2u);
  int16_t a = 40, c = 10;
  std::memcpy(p1, &a, 2);
  std::memcpy(p2, &c, 2);
  b->Unlock(p1, n1, p2, n2);
  b->Play(0, 0, 0);
  std::vector<int16_t> out = Mix(4);
  // Sample 0 came from the second region and sample 3 (output index 6) from the first.
  EXPECT_EQ(out[0], 10);
  EXPECT_EQ(out[6], 40);
  // An offset equal to the buffer size is out of range, even when the size would fit after
  // wrapping.
  EXPECT_EQ(b->Lock(8, 2, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
}

TEST(DirectSoundPrimary, ExistsOnlyAboveNormalAndRecordsItsFormat) {
  LPDIRECTSOUND ds = nullptr;
  ASSERT_EQ(ZekDirectSoundCreateOffline(44100, &ds), DS_OK);
  // A primary buffer is described with no size and no format.
  DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
  LPDIRECTSOUNDBUFFER primary = nullptr;
  ASSERT_EQ(ds->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DS_OK);
  // At DSSCL_NORMAL the primary buffer is refused and the out pointer stays null.
  EXPECT_EQ(ds->CreateSoundBuffer(&desc, &primary, nullptr), DSERR_PRIOLEVELNEEDED);
  EXPECT_EQ(primary, nullptr);
  ASSERT_EQ(ds->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
  ASSERT_EQ(ds->CreateSoundBuffer(&desc, &primary, nullptr), DS_OK);
  WAVEFORMATEX fmt = Pcm(2, 16, 44100);
  EXPECT_EQ(primary->SetFormat(&fmt), DS_OK);
  WAVEFORMATEX back{};
  DWORD written = 0;
  EXPECT_EQ(primary->GetFormat(&back, sizeof(back), &written), DS_OK);
  // 18 bytes is the WAVEFORMATEX layout without cbSize extras; the fields must come back
  // unchanged.
  EXPECT_EQ(written, 18u);
  EXPECT_EQ(std::memcmp(&back, &fmt, 18), 0);
  EXPECT_EQ(primary->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  // Prefilled with 5 to show that mixing with only the primary buffer playing writes silence over
  // the output.
  std::vector<int16_t> out(8, 5);
  ZekDirectSoundMix(ds, out.data(), 4);
  EXPECT_EQ(out, std::vector<int16_t>(8, 0));
  primary->Release();
  ds->Release();
}

TEST(DirectSoundDevice, OpensOnTheDummyDriverAndIsEnumeratedByDriverName) {
  LPDIRECTSOUND ds = nullptr;
  ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
  EXPECT_GE(ZekDirectSoundGetDeviceRate(ds), 100u);
  // The device is paused before the rest of the test runs.
  ZekDirectSoundPauseDevice(ds, true);
  ASSERT_EQ(ds->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DS_OK);
  std::vector<std::string> modules;
  ASSERT_EQ(DirectSoundEnumerateA(
                [](GUID*, LPCSTR, LPCSTR module, LPVOID ctx) -> BOOL {
                  // Collects each driver's module name; returning TRUE asks for enumeration to
                  // continue.
                  static_cast<std::vector<std::string>*>(ctx)->push_back(module);
                  return TRUE;
                },
                &modules),
            DS_OK);
  // Under the dummy driver, exactly one device is listed.
  ASSERT_EQ(modules.size(), 1u);
  EXPECT_EQ(modules[0], "dummy");
  ds->Release();
}

TEST(DirectSoundDevice, FailureSeamsRefuseCreationBufferAndDuplicate) {
  LPDIRECTSOUND ds = nullptr;
  // The three switches make device creation, buffer creation and duplication fail, in that order.
  ZekDirectSoundSetFailures(true, false, false);
  EXPECT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DSERR_NODRIVER);
  // A failed DirectSoundCreate leaves the out pointer null.
  EXPECT_EQ(ds, nullptr);
  ZekDirectSoundSetFailures(false, false, false);
  ASSERT_EQ(ZekDirectSoundCreateOffline(44100, &ds), DS_OK);
  ds->SetCooperativeLevel(nullptr, DSSCL_NORMAL);
  WAVEFORMATEX fmt = Pcm(1, 16, 22050);
  DSBUFFERDESC desc{sizeof(DSBUFFERDESC), kAllControls, 64, 0, &fmt};
  LPDIRECTSOUNDBUFFER b = nullptr, d = nullptr;
  ZekDirectSoundSetFailures(false, true, false);
  EXPECT_EQ(ds->CreateSoundBuffer(&desc, &b, nullptr), DSERR_OUTOFMEMORY);
  // With only the third switch set, buffer creation succeeds and duplication alone fails.
  ZekDirectSoundSetFailures(false, false, true);
  ASSERT_EQ(ds->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
  EXPECT_EQ(ds->DuplicateSoundBuffer(b, &d), DSERR_OUTOFMEMORY);
  EXPECT_EQ(d, nullptr);
  // Cleared here because the switches are global and would otherwise affect later tests.
  ZekDirectSoundSetFailures(false, false, false);
  b->Release();
  ds->Release();
}

TEST(AcmConversion, LawFormatsBecomeSixteenBitPcm) {
  struct Case {
    WORD tag;
    uint8_t in;
    int16_t out;
  };
  const Case cases[] = {
      {WAVE_FORMAT_MULAW, 0xFF, 0},     {WAVE_FORMAT_MULAW, 0x80, 32124}, {WAVE_FORMAT_MULAW, 0x00, -32124},
      {WAVE_FORMAT_ALAW, 0xD5, 8},      {WAVE_FORMAT_ALAW, 0xAA, 32256},  {WAVE_FORMAT_ALAW, 0x2A, -32256},
  };
  for (const Case& c : cases) {
    // Mono 8-bit at 8000 Hz, so each byte is one sample.
    WAVEFORMATEX fmt{c.tag, 1, 8000, 8000, 1, 8, 0};
    std::vector<uint8_t> data(4, c.in);
    WAVEFORMATEX out{};
    BYTE* pcm = nullptr;
    DWORD size = 0;
    ASSERT_TRUE(ZekAcmConvertToPCM(&fmt, data.data(), 4, &out, &pcm, &size)) << c.tag;
    EXPECT_EQ(out.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(out.wBitsPerSample, 16);
    EXPECT_EQ(out.nSamplesPerSec, 8000u);
    EXPECT_EQ(out.nBlockAlign, 2);
    EXPECT_EQ(out.nAvgBytesPerSec, 16000u);
    // 4 input samples become 4 16-bit samples, which is 8 bytes.
    ASSERT_EQ(size, 8u);
    int16_t s;
    std::memcpy(&s, pcm, 2);
    EXPECT_EQ(s, c.out) << c.tag << " " << int(c.in);
    // The converted buffer is freed with ZekAcmFree.
    ZekAcmFree(pcm);
  }
}

TEST(AcmConversion, RefusesOtherFormatsAndBrokenData) {
  WAVEFORMATEX mp3{0x55, 1, 8000, 8000, 1, 8, 0};
  uint8_t data[16] = {};
  WAVEFORMATEX out{};
  BYTE* pcm = nullptr;
  DWORD size = 0;
  EXPECT_FALSE(ZekAcmConvertToPCM(&mp3, data, 16, &out, &pcm, &size));
  WAVEFORMATEX ima{WAVE_FORMAT_IMA_ADPCM, 1, 8000, 4000, 256, 4, 0};  // missing its samples-per-block
  EXPECT_FALSE(ZekAcmConvertToPCM(&ima, data, 16, &out, &pcm, &size));
  WAVEFORMATEX pcmFmt = Pcm(1, 16, 8000);
  // Input that is already PCM is refused rather than passed through.
  EXPECT_FALSE(ZekAcmConvertToPCM(&pcmFmt, data, 16, &out, &pcm, &size));
  // After these refusals, no output buffer is handed back.
  EXPECT_EQ(pcm, nullptr);
}

}  // namespace
