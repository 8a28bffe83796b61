// The sound manager on the dummy audio driver: percent mappings, instances, fades, mixed output, WAVE
// parsing, 8-bit reduction, conversion, failure paths and the error texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "SoundFixtures.h"
#include "libs/DSndMgr/DSndMgr.h"
#include "libs/DSndMgr/GameSoundMgr.h"
#include "platform/Win32Time.h"

namespace {

// The flag set given to every load. The no-control test removes DSBCAPS_CTRLFREQUENCY from it.
constexpr DWORD kBankFlags = 0x100EA;

class SoundMgrTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(StartPausedManager(m_mgr));
    // The device's mixing rate is taken right after start-up, so Constant can make sounds that
    // play back one source frame per mixed frame.
    m_rate = ZekDirectSoundGetDeviceRate(m_mgr.GetDirectSound());
  }
  // The manager is terminated first. The fake tick clock and the injected driver failures are then
  // cleared, so the next test starts with neither.
  void TearDown() override {
    m_mgr.Term();
    PlatformSetFakeTickClock(false);
    ZekDirectSoundSetFailures(false, false, false);
  }
  DSndSound* Load(const std::vector<uint8_t>& wave, DWORD flags = kBankFlags) {
    // The last argument stays 0 here. The 8-bit test passes 1 in that place to reduce a single
    // sound.
    return m_mgr.CreateFromWave(wave.data(), static_cast<DWORD>(wave.size()), flags, 0);
  }
  // A rate of 0 selects the device rate.
  DSndSound* Constant(int16_t value, size_t frames, DWORD rate = 0) {
    return Load(Wave16(1, rate ? rate : m_rate, std::vector<int16_t>(frames, value)));
  }

  DSndMgr m_mgr;
  DWORD m_rate = 0;
};

TEST(SoundVolumeTable, PercentToAttenuationAndBack) {
  // The table is rebuilt before checking it against the free function. The table goes down 1000,
  // or 10 dB, each time the percentage halves. For example, 1 % gives 1000 × log2(0.01) ≈ -6643.9,
  // which is kept as -6643 because the value is truncated toward zero.
  DSndMgr::BuildVolumeTable();
  const struct {
    int percent;
    LONG attenuation;
  } rows[] = {{100, 0},    {0, -10000},  {1, -6643}, {2, -5643}, {5, -4321}, {10, -3321},
              {25, -2000}, {50, -1000},  {70, -514}, {75, -415}, {90, -152}, {99, -14}};
  for (const auto& r : rows) {
    EXPECT_EQ(PercentToAttenuation(r.percent), r.attenuation) << r.percent;
    EXPECT_EQ(g_dsndVolumeTable[r.percent], r.attenuation) << r.percent;
  }
  const struct {
    LONG attenuation;
    int percent;
  } back[] = {{0, 100}, {-1000, 50}, {-1050, 50}, {-2000, 25}, {-99, 100}, {-10000, 0}};
  // Going back is not the exact inverse. For example, -1050 returns 50 even though 49 maps to a
  // nearer -1029.
  for (const auto& b : back) EXPECT_EQ(AttenuationToPercent(b.attenuation), b.percent) << b.attenuation;
}

TEST_F(SoundMgrTest, SettersReachThePlatformBuffer) {
  enum What { kVolume, kPan, kFrequency };
  const struct {
    What what;
    int value;
    DWORD rate;
    LONG expect;
  } cases[] = {
      {kVolume, 150, 22050, 0},         {kVolume, -5, 22050, -10000},     {kVolume, 50, 22050, -1000},
      {kPan, 30, 22050, 514},           {kPan, -100, 22050, -10000},      {kPan, -30, 22050, -514},
      {kPan, 100, 22050, 10000},        {kPan, 0, 22050, 0},              {kFrequency, -100, 22050, 101},
      {kFrequency, 400, 44100, 99999},  {kFrequency, 50, 22050, 33075},   {kFrequency, 0, 11025, 11025},
  };
  for (const auto& c : cases) {
    DSndSound* s = Constant(0, 64, c.rate);
    ASSERT_NE(s, nullptr);
    LONG got = 0;
    DWORD hz = 0;
    switch (c.what) {
      case kVolume:
        ASSERT_TRUE(s->SetVolume(c.value));
        s->GetBuffer()->GetVolume(&got);
        break;
      case kPan:
        ASSERT_TRUE(s->SetPan(c.value));
        s->GetBuffer()->GetPan(&got);
        break;
      case kFrequency:
        ASSERT_TRUE(s->SetFrequency(c.value));
        s->GetBuffer()->GetFrequency(&hz);
        got = static_cast<LONG>(hz);
        break;
    }
    EXPECT_EQ(got, c.expect) << c.what << " " << c.value;
    // Each case deletes its sound so the manager's list does not grow across cases.
    m_mgr.DeleteBuffer(s);
  }
}

TEST_F(SoundMgrTest, FrequencyChangeKeepsDurationConsistent) {
  DSndSound* s = Constant(0, 22050, 22050);  // one second
  EXPECT_EQ(s->GetDuration(), 1000u);
  // +100 % doubles the rate to 44100, which doubles the byte rate and halves the 1000 ms duration
  // to 500.
  ASSERT_TRUE(s->SetFrequency(100));
  EXPECT_EQ(s->GetCurrentFrequency(), 44100u);
  EXPECT_EQ(s->GetDuration(), 500u);
  ASSERT_TRUE(s->SetFrequency(-100));
  EXPECT_EQ(s->GetDuration(), 0u);  // no division by a zero byte rate
}

TEST_F(SoundMgrTest, OverlappingPlaysDuplicateAndFreeCopiesAreReused) {
  DSndSound* s = Constant(1000, 100);
  ASSERT_TRUE(s->Play(100, 0, 0, false));
  ASSERT_TRUE(s->Play(100, 0, 0, false));
  ASSERT_TRUE(s->Play(100, 0, 0, false));
  // Each play made while every copy is busy duplicates the buffer, so three plays give three
  // instances.
  EXPECT_EQ(s->GetInstanceCount(), 3);
  // The sound itself took the first play and sits at the tail behind nothing newer than the copies.
  DSndInstance* first = s->GetFirstInstance();
  first->Stop();
  // A stopped instance is handed out again rather than duplicated, so the count stays at 3.
  DSndInstance* reused = s->GetFreeInstance();
  EXPECT_EQ(reused, first);
  EXPECT_EQ(s->GetInstanceCount(), 3);

  // Each copy is 100 frames long and plays once, so 200 mixed frames end all of them.
  MixFrames(m_mgr, 200);  // every copy runs off its end
  for (DSndInstance* i = s->GetFirstInstance(); i; i = i->GetNextInstance()) EXPECT_FALSE(i->IsPlaying());
  ASSERT_TRUE(s->Play(100, 0, 0, false));
  EXPECT_EQ(s->GetInstanceCount(), 3);
  // MixFrames returns interleaved stereo, with left at even indexes and right at odd ones.
  std::vector<int16_t> out = MixFrames(m_mgr, 1);
  EXPECT_EQ(out[0], 1000);  // from its start
}

TEST_F(SoundMgrTest, MixedOutputShowsEachEffect) {
  std::vector<int16_t> ramp(400);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(i * 10);
  DSndSound* flat = Constant(20000, 64);
  DSndSound* slope = Load(Wave16(1, m_rate, ramp));

  ASSERT_TRUE(flat->Play(50, 0, 0, true));  // -1000: amplitude times 10^-0.5
  std::vector<int16_t> out = MixFrames(m_mgr, 8);
  EXPECT_NEAR(out[0], 20000 * std::pow(10.0, -0.5), 1.0);
  EXPECT_NEAR(out[1], 20000 * std::pow(10.0, -0.5), 1.0);
  flat->StopAll();

  ASSERT_TRUE(flat->Play(100, 100, 0, true));  // full right silences the left
  out = MixFrames(m_mgr, 100);                 // and the loop wraps past 64 frames
  EXPECT_EQ(out[2 * 99], 0);
  EXPECT_EQ(out[2 * 99 + 1], 20000);
  EXPECT_TRUE(flat->GetFirstInstance()->IsPlaying() || flat->GetInstanceCount() == 1);
  flat->StopAll();

  ASSERT_TRUE(slope->Play(100, 0, 100, false));  // +100 %: the block is used up twice as fast
  out = MixFrames(m_mgr, 100);
  // At double speed, mix frame 50 reads source frame 100, and the ramp is 10 per frame, giving
  // 1000.
  EXPECT_EQ(out[2 * 50], 1000);
  out = MixFrames(m_mgr, 100);
  // Mix frame 199 overall reads source frame 398, which gives 3980. All 400 source frames are used
  // up in 200 mixed frames.
  EXPECT_EQ(out[2 * 99], 3980);
  EXPECT_FALSE(slope->IsPlaying());  // the one-shot ended after 200 frames
  out = MixFrames(m_mgr, 1);
  EXPECT_EQ(out[0], 0);

  ASSERT_TRUE(slope->Play(100, 0, 0, false));
  MixFrames(m_mgr, 30);
  ASSERT_TRUE(slope->Play(100, 0, 0, false));  // a duplicate with its own position
  EXPECT_EQ(slope->GetInstanceCount(), 2);
  out = MixFrames(m_mgr, 1);
  // The first copy is at source frame 30 (value 300) and the new duplicate is at frame 0 (value
  // 0). Their sum is mixed.
  EXPECT_EQ(out[0], 300 + 0);
}

TEST_F(SoundMgrTest, PlayAtOwnRateSucceedsWithoutFrequencyControl) {
  DSndSound* s = Constant(100, 64);
  m_mgr.SetFrequencyControlDisabled(true);
  // With frequency control turned off manager-wide, a play with no rate change still succeeds. A
  // 50 % change is refused.
  EXPECT_TRUE(s->Play(100, 0, 0, false));
  EXPECT_FALSE(s->Play(100, 0, 50, false));
  m_mgr.SetFrequencyControlDisabled(false);
  DSndSound* noControl = Load(Wave16(1, m_rate, std::vector<int16_t>(64, 1)), kBankFlags & ~DSBCAPS_CTRLFREQUENCY);
  ASSERT_NE(noControl, nullptr);
  // Playing a buffer made without the frequency flag works at its own rate. Any SetFrequency on it
  // fails.
  EXPECT_TRUE(static_cast<DSndBuffer*>(noControl)->Play(100, 0, 0, false));
  EXPECT_FALSE(noControl->SetFrequency(10));
}

TEST_F(SoundMgrTest, FadesStepOncePerTimeStopAndEndOnStoppedSounds) {
  // The fake tick clock starts at 1000. Fades take their start time from it.
  PlatformSetFakeTickClock(true, 1000, 0);
  DSndSound* s = Constant(1, 64);
  ASSERT_TRUE(s->Play(100, 0, 0, true));

  EXPECT_TRUE(s->FadeVolume(25, 0, false));  // 0 ms: at once, no fade kept
  EXPECT_EQ(s->GetVolume(), 25);
  EXPECT_EQ(m_mgr.GetFadeCount(), 0);
  EXPECT_FALSE(m_mgr.Update(1500));  // no fade runs

  s->SetVolume(100);
  ASSERT_TRUE(s->FadeVolume(0, 1000, false));
  EXPECT_TRUE(m_mgr.Update(1500));
  // The fade from 100 to 0 over 1000 ms started at tick 1000. At 1500 it is half done, which gives
  // 50.
  EXPECT_EQ(s->GetVolume(), 50);
  s->SetVolume(25);
  EXPECT_TRUE(m_mgr.Update(1500));  // the same time again steps nothing
  EXPECT_EQ(s->GetVolume(), 25);
  EXPECT_TRUE(m_mgr.Update(2000));
  // At 2000 the fade is complete: the volume reaches 0 and the fade is removed. Without the stop
  // flag the sound keeps playing.
  EXPECT_EQ(s->GetVolume(), 0);
  EXPECT_EQ(m_mgr.GetFadeCount(), 0);
  EXPECT_TRUE(s->IsPlaying());

  s->SetVolume(100);
  PlatformAdvanceFakeTicks(1000);  // fades start on the tick clock: now 2000
  ASSERT_TRUE(s->FadeVolume(0, 500, true));
  m_mgr.Update(2400);
  EXPECT_TRUE(s->IsPlaying());
  m_mgr.Update(2600);
  // This fade started at 2000 and lasts 500 ms. At 2400 it is still running. By 2600 it has ended,
  // and because its stop flag is set the sound stops.
  EXPECT_FALSE(s->IsPlaying());  // stop at the end

  DSndSound* other = Constant(1, 64);
  ASSERT_TRUE(other->Play(100, 0, 0, true));
  // s was stopped by the previous fade when this new fade is added.
  ASSERT_TRUE(s->FadeVolume(100, 1000, true));
  m_mgr.Update(2700);
  EXPECT_EQ(m_mgr.GetFadeCount(), 0);  // the faded sound was not playing: the fade ended
  EXPECT_TRUE(other->IsPlaying());

  ASSERT_TRUE(other->FadeVolume(0, 1000, false));
  m_mgr.DeleteBuffer(other);  // deleting a sound takes its fades along
  EXPECT_EQ(m_mgr.GetFadeCount(), 0);
}

TEST_F(SoundMgrTest, ParseWaveWalksChunks) {
  std::vector<uint8_t> fmt16 = FormatBody(WAVE_FORMAT_PCM, 1, 8000, 16, false);
  std::vector<uint8_t> fmt18 = FormatBody(WAVE_FORMAT_PCM, 1, 8000, 16, true);
  std::vector<uint8_t> data = {1, 2, 3, 4};
  std::vector<uint8_t> truncated = BuildRiff({{"fmt ", fmt18}, {"data", data}});
  truncated.resize(truncated.size() - 1);
  const struct {
    const char* what;
    std::vector<uint8_t> image;
    bool ok;
    DWORD size;
  } cases[] = {
      {"plain", BuildRiff({{"fmt ", fmt18}, {"data", data}}), true, 4},
      {"16-byte fmt", BuildRiff({{"fmt ", fmt16}, {"data", data}}), true, 4},
      {"odd chunk padded", BuildRiff({{"junk", {9, 9, 9}}, {"fmt ", fmt18}, {"data", data}}), true, 4},
      {"LIST chunk", BuildRiff({{"fmt ", fmt18}, {"LIST", std::vector<uint8_t>(10, 'x')}, {"data", data}}), true, 4},
      {"data before fmt", BuildRiff({{"data", data}, {"fmt ", fmt18}}), false, 0},
      {"no data", BuildRiff({{"fmt ", fmt18}}), false, 0},
      {"no fmt", BuildRiff({{"data", data}}), false, 0},
      {"truncated", truncated, false, 0},
      {"fmt under 16", BuildRiff({{"fmt ", std::vector<uint8_t>(14, 1)}, {"data", data}}), false, 0},
      {"data size lies", BuildRiff({{"fmt ", fmt18}, {"data", data, 0x7FFFFFFF}}), false, 0},
      {"fmt size lies", BuildRiff({{"fmt ", fmt18, 0xFFFFFFF0}, {"data", data}}), false, 0},
      {"RIFF size lies large", BuildRiff({{"fmt ", fmt18}}, 0xFFFFFFF0), false, 0},
      {"RIFF size ends before data", BuildRiff({{"fmt ", fmt18}, {"data", data}}, 4 + 8 + 18), false, 0},
      {"not RIFF", std::vector<uint8_t>(64, 'R'), false, 0},
      {"too short", {'R', 'I', 'F', 'F'}, false, 0},
  };
  for (const auto& c : cases) {
    WAVEFORMATEX f{};
    const BYTE* samples = nullptr;
    DWORD size = 0;
    EXPECT_EQ(ParseWave(c.image.data(), static_cast<DWORD>(c.image.size()), &f, &samples, &size), c.ok) << c.what;
    if (!c.ok) continue;
    EXPECT_EQ(size, c.size) << c.what;
    // The sample pointer points into the parsed image, at the data chunk's four bytes.
    EXPECT_EQ(std::memcmp(samples, data.data(), 4), 0) << c.what;
    EXPECT_EQ(f.nSamplesPerSec, 8000u);
    // cbSize comes back 0 whether the fmt chunk is 16 or 18 bytes long.
    EXPECT_EQ(f.cbSize, 0);
  }
}

TEST_F(SoundMgrTest, BadWaveFormatsMakeNoSound) {
  std::vector<uint8_t> data(64, 0);
  const struct {
    const char* what;
    std::vector<uint8_t> fmt;
  } cases[] = {
      {"zero channels", FormatBody(WAVE_FORMAT_PCM, 0, 22050, 16)},
      {"zero bits", FormatBody(WAVE_FORMAT_PCM, 1, 22050, 0)},
      {"zero rate", FormatBody(WAVE_FORMAT_PCM, 1, 0, 16)},
      {"unknown compression", FormatBody(0x55, 1, 22050, 16)},
  };
  for (const auto& c : cases) {
    // Zero channels, bits or rate, and an unknown format tag, all produce no sound.
    EXPECT_EQ(Load(BuildRiff({{"fmt ", c.fmt}, {"data", data}})), nullptr) << c.what;
  }
  EXPECT_EQ(Load(BuildRiff({{"fmt ", FormatBody(WAVE_FORMAT_PCM, 1, 22050, 16)}, {"data", {}}})), nullptr);
  // None of the refused loads left a sound in the manager's list.
  EXPECT_EQ(m_mgr.GetFirstSound(), nullptr);
}

TEST_F(SoundMgrTest, ForceEightBitHalvesTheSizeAndCentresSilence) {
  std::vector<int16_t> samples = {0, 32767, -32768, 256};
  for (int how = 0; how < 2; ++how) {
    // The first pass reduces through the manager-wide switch. The second pass asks for the
    // reduction per sound through CreateFromWave's last argument.
    m_mgr.SetForce8Bit(how == 0);
    std::vector<uint8_t> wave = Wave16(1, 22050, samples);
    DSndSound* s = m_mgr.CreateFromWave(wave.data(), static_cast<DWORD>(wave.size()), kBankFlags, how == 1 ? 1 : 0);
    ASSERT_NE(s, nullptr);
    // Four 16-bit samples (8 bytes) become 4 bytes.
    EXPECT_EQ(s->GetSize(), 4u);
    WAVEFORMATEX f{};
    DWORD written = 0;
    ASSERT_TRUE(s->GetFormat(&f, sizeof(f), &written));
    EXPECT_EQ(f.wBitsPerSample, 8);
    EXPECT_EQ(f.nBlockAlign, 1);
    EXPECT_EQ(f.nAvgBytesPerSec, 22050u);
    // Each sample keeps its high byte and has 0x80 added, so silence sits at 0x80. For example, 0
    // gives 0x80, 32767 gives 0xFF, -32768 gives 0x00, and 256 gives 0x81.
    EXPECT_EQ(BufferBytes(s), (std::vector<uint8_t>{0x80, 0xFF, 0x00, 0x81}));
  }
  m_mgr.SetForce8Bit(false);
}

TEST_F(SoundMgrTest, CompressedWaveIsConvertedToPcm) {
  std::vector<uint8_t> fmt = FormatBody(WAVE_FORMAT_MULAW, 1, 8000, 8);
  std::vector<uint8_t> wave = BuildRiff({{"fmt ", fmt}, {"data", {0xFF, 0x80, 0x00, 0xFF}}});
  DSndSound* s = Load(wave);
  ASSERT_NE(s, nullptr);
  WAVEFORMATEX f{};
  ASSERT_TRUE(s->GetFormat(&f, sizeof(f), nullptr));
  EXPECT_EQ(f.wBitsPerSample, 16);
  // Four mu-law bytes become four 16-bit samples, which is 8 bytes.
  EXPECT_EQ(s->GetSize(), 8u);
  std::vector<uint8_t> bytes = BufferBytes(s);
  int16_t second;
  std::memcpy(&second, bytes.data() + 2, 2);
  // By the G.711 mu-law table, byte 0x80 decodes to +32124.
  EXPECT_EQ(second, 32124);
}

TEST_F(SoundMgrTest, PrimaryBufferFollowsTheCooperativeLevel) {
  WAVEFORMATEX f{WAVE_FORMAT_PCM, 2, 44100, 44100 * 4, 4, 16, 0};
  EXPECT_TRUE(m_mgr.SetPrimaryFormat(&f));
  EXPECT_TRUE(m_mgr.PlayPrimary());
  EXPECT_NE(m_mgr.GetPrimaryBuffer(), nullptr);
  ASSERT_NE(m_mgr.GetDeviceName(), nullptr);
  EXPECT_STREQ(m_mgr.GetDeviceName(), "dummy");
  m_mgr.Term();  // the dummy driver opens one device at a time
  ASSERT_TRUE(StartPausedManager(m_mgr, DSSCL_NORMAL));
  // At the normal cooperative level the primary format cannot be set and there is no primary
  // buffer.
  EXPECT_FALSE(m_mgr.SetPrimaryFormat(&f));
  EXPECT_EQ(m_mgr.GetPrimaryBuffer(), nullptr);
}

TEST_F(SoundMgrTest, FailedDuplicateFailsTheOverlappingPlay) {
  DSndSound* s = Constant(1, 64);
  ASSERT_TRUE(s->Play(100, 0, 0, false));
  // The third failure flag makes duplication fail. The overlapping play is refused and no instance
  // is added.
  ZekDirectSoundSetFailures(false, false, true);
  EXPECT_FALSE(s->Play(100, 0, 0, false));
  EXPECT_EQ(s->GetInstanceCount(), 1);
  // The second flag makes buffer creation fail, so a new sound cannot be loaded at all.
  ZekDirectSoundSetFailures(false, true, false);
  EXPECT_EQ(Constant(1, 64), nullptr);
}

TEST(SoundMgrDisabled, EveryCallAnswersNothing) {
  // The first flag makes Init fail. Clearing it afterwards does not enable this manager.
  ZekDirectSoundSetFailures(true, false, false);
  DSndMgr mgr;
  EXPECT_FALSE(mgr.Init(nullptr, DSSCL_PRIORITY, 0));
  ZekDirectSoundSetFailures(false, false, false);
  std::vector<uint8_t> wave = Wave16(1, 22050, std::vector<int16_t>(16, 1));
  WAVEFORMATEX f{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
  EXPECT_EQ(mgr.CreateFromWave(wave.data(), static_cast<DWORD>(wave.size()), kBankFlags, 0), nullptr);
  EXPECT_EQ(mgr.CreateFromPCM(&f, wave.data(), 16, kBankFlags, 0), nullptr);
  EXPECT_EQ(mgr.CreateBuffer(&f, 16, kBankFlags), nullptr);
  EXPECT_FALSE(mgr.Update(static_cast<DWORD>(-1)));
  EXPECT_FALSE(mgr.SetPrimaryFormat(&f));
  EXPECT_FALSE(mgr.PlayPrimary());
  EXPECT_EQ(mgr.GetDeviceName(), nullptr);
  mgr.Term();
  EXPECT_FALSE(mgr.IsEnabled());
}

TEST(GameSoundMgr, ReleaseAllTakesDownPlayersThenTheDevice) {
  CGameSoundMgr mgr;
  ASSERT_TRUE(StartPausedManager(mgr));
  std::vector<uint8_t> wave = Wave16(1, 22050, std::vector<int16_t>(16, 1));
  DSndSound* s = mgr.CreateFromWave(wave.data(), static_cast<DWORD>(wave.size()), kBankFlags, 0);
  ASSERT_TRUE(s->Play(100, 0, 0, true));
  ASSERT_TRUE(s->FadeVolume(0, 1000, false));
  auto* player = new CGameSoundPlayer;
  player->m_pMgr = &mgr;
  player->m_pSound = s;
  mgr.AttachPlayer(player);
  // One call removes the attached player, the sound along with its running fade, and the device.
  mgr.ReleaseAll();
  EXPECT_EQ(mgr.GetFirstPlayer(), nullptr);
  EXPECT_EQ(mgr.GetFirstSound(), nullptr);
  EXPECT_FALSE(mgr.IsEnabled());
}

TEST(SoundErrorReport, NamesAndTexts) {
  const struct {
    HRESULT code;
    const char* name;
    const char* message;
  } rows[] = {
      {DS_OK, "DS_OK", "No error"},
      {DSERR_BADFORMAT, "DSERR_BADFORMAT", "No message"},
      {DSERR_NODRIVER, "DSERR_NODRIVER", "No message"},
      {DSERR_INVALIDPARAM, "DSERR_INVALIDPARAM", "No message"},
      {MAKE_DSHRESULT(999), "Unknown Error Code", "Unknown Error Message"},
  };
  for (const auto& r : rows) {
    EXPECT_STREQ(DSndErrorName(r.code), r.name);
    EXPECT_STREQ(DSndErrorMessage(r.code), r.message);
  }
  char text[256];
  // The number in brackets is the low 16 bits of the HRESULT. A line of 0 drops the file and line
  // prefix.
  FormatDSndErrorDebugText(text, sizeof(text), "DSndMgr.cpp", 1120, DSERR_BADFORMAT);
  EXPECT_STREQ(text, "DSndMgr.cpp, line 1120: DSERR_BADFORMAT (100) - No message\n");
  FormatDSndErrorDebugText(text, sizeof(text), "DSndMgr.cpp", 0, DSERR_OUTOFMEMORY);
  EXPECT_STREQ(text, "DSERR_OUTOFMEMORY (14) - No message\n");
  FormatDSndErrorBoxText(text, sizeof(text), "DSndMgr.cpp", 155, DSERR_BUFFERLOST);
  EXPECT_STREQ(text, "DSndMgr.cpp, line 155\n\nDSERR_BUFFERLOST (150)\n\nNo message");
  // A null file name also drops the prefix.
  FormatDSndErrorBoxText(text, sizeof(text), nullptr, 155, DS_OK);
  EXPECT_STREQ(text, "DS_OK (0)\n\nNo error");
  ReportError("DSndMgr.cpp", 1, DSERR_GENERIC);  // every output off: nothing happens
}

}  // namespace
