// A sound named in an ANI record reaches the bank through the animation player: a plain record starts it
// at the effects volume, centred, on the interval clock; a positional one pans by the sprite's x (after the
// record's own move) and skips the interval. Read back from the platform buffer and from the mix.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "SoundFixtures.h"
#include "engine/graphics/SpriteFixture.h"
#include "engine/graphics/ZekAniItem.h"
#include "libs/DSndMgr/SoundBank.h"

namespace {

uint32_t IdleLogic(CZekSprite*) { return 1; }

constexpr int16_t kLevel = 8000;  // every sample of the test sound

// The raw DirectSound pan the bank gives a pan percentage.
LONG RawPan(int percent) { return percent >= 0 ? -g_dsndVolumeTable[100 - percent] : g_dsndVolumeTable[100 + percent]; }

struct AniRecordSoundTest : SpriteFixture {
  CGameSoundMgr soundMgr;
  CSoundBank bank{&scene, 0, 0};
  CZekImageSet* set = nullptr;

  void SetUp() override {
    SpriteFixture::SetUp();
    logics.AddLogic(IdleLogic, "Idle", 0);
    set = MakeSet("ROW", {0, 1});
    ASSERT_TRUE(StartPausedManager(soundMgr));
    bank.SetSceneSoundMgr(&soundMgr);
    ASSERT_TRUE(bank.AttachManager(false));
    scene.m_pSoundBank = &bank;
    g_soundOn = true;
    // Filed before the animation is made: a record looks its sounds up when it is read.
    Write("SND/BELL.WAV", Wave16(1, 22050, std::vector<int16_t>(22050, kLevel)));
    CRezMgr rez;
    ASSERT_TRUE(rez.Open(root.string().c_str()));
    ASSERT_EQ(bank.AddSoundsFromRezDir(rez.GetDirFromPath("SND"), "GAME", "_"), 1);
    item = bank.FindSound("GAME_BELL");
    ASSERT_NE(item, nullptr);
    item->SetInterval(500);
    SetSoundFrameClock(7000);
  }
  void TearDown() override {
    anis.Term();
    bank.Term();
    g_soundEffectsVolume = 100;
    g_soundOn = true;
    SetSoundFrameClock(0);
    SpriteFixture::TearDown();
  }
  // A sprite at x running a one-record animation that stays on its record.
  CZekSprite* Running(uint16_t flags, int x, int16_t moveMode = 0, int16_t moveX = 0) {
    AniRecord r;
    r.flags = static_cast<uint16_t>(kAniFrameHasSounds | flags);
    r.condition = kAniStay;
    r.moveMode = moveMode;
    r.x = moveX;
    r.sounds = "GAME_BELL";
    EXPECT_NE(AddAni("RING", BuildAni({r})), nullptr);
    CZekSprite* s = list.CreateSprite(1, x, 0, 0, "Idle", 0);
    s->SetImageSetPtr(set, 0);
    EXPECT_TRUE(s->SetAnimation("RING", false));
    return s;
  }
  // The copy that the last start used: a started instance moves to the end of its sound's list.
  IDirectSoundBuffer* Played() {
    DSndInstance* last = nullptr;
    for (DSndInstance* i = item->GetSound()->GetFirstInstance(); i; i = i->GetNextInstance()) last = i;
    return last->GetBuffer();
  }
  // Mean level of each side over a short stretch of the mix.
  void MixedLevels(double* left, double* right) {
    const std::vector<int16_t> mix = MixFrames(soundMgr, 256);
    double l = 0, r = 0;
    for (size_t i = 0; i < mix.size(); i += 2) {
      l += std::abs(mix[i]);
      r += std::abs(mix[i + 1]);
    }
    *left = l / 256;
    *right = r / 256;
  }

  CSoundBankItem* item = nullptr;
};

TEST_F(AniRecordSoundTest, PlainRecordStartsTheSoundCentredAtTheEffectsVolumeOnTheIntervalClock) {
  g_soundEffectsVolume = 50;
  CZekSprite* s = Running(0, 900);
  s->m_player.Update(0);
  ASSERT_TRUE(item->GetSound()->IsPlaying());
  LONG volume = 1, pan = 1;
  ASSERT_EQ(Played()->GetVolume(&volume), DS_OK);
  ASSERT_EQ(Played()->GetPan(&pan), DS_OK);
  EXPECT_EQ(volume, -1000);
  EXPECT_EQ(pan, 0);  // the sprite's x plays no part
  EXPECT_EQ(item->GetLastStart(), 7000u);

  // Half the volume is -10 dB: both sides at the level scaled by 10^-0.5.
  double left = 0, right = 0;
  MixedLevels(&left, &right);
  EXPECT_NEAR(left, kLevel * 0.316228, 3);
  EXPECT_NEAR(right, left, 1);

  // The record again before the interval has passed is refused; once it has passed, it starts.
  item->GetSound()->StopAll();
  SetSoundFrameClock(7499);
  s->m_player.Restart(true);
  s->m_player.Update(0);
  EXPECT_FALSE(item->GetSound()->IsPlaying());
  SetSoundFrameClock(7500);
  s->m_player.Restart(true);
  s->m_player.Update(0);
  EXPECT_TRUE(item->GetSound()->IsPlaying());
  EXPECT_EQ(item->GetLastStart(), 7500u);
}

TEST_F(AniRecordSoundTest, PositionalRecordPansByTheSpriteX) {
  const int spread = kSoundScreenWidth / 3;  // 341; the centre is half the screen width, 512
  const struct {
    const char* what;
    int x;
    int16_t moveMode, moveX;
    int pan;
  } cases[] = {
      {"at the centre", 512, 0, 0, 0},
      {"half a spread right", 512 + 170, 0, 0, 170 * 100 / spread},
      {"left of centre", 400, 0, 0, -112 * 100 / spread},  // truncated toward zero: -32
      {"a spread left", 512 - spread, 0, 0, -100},
      {"far right", 5000, 0, 0, 100},
      {"moved by the record first", 512, 3, 700, 188 * 100 / spread},
      {"moved relative first", 512, 2, -200, -200 * 100 / spread},
  };
  g_soundEffectsVolume = 80;
  DWORD clock = 7000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The interval clock hardly moves: positional starts do not wait for it.
    SetSoundFrameClock(++clock);
    item->GetSound()->StopAll();
    CZekSprite* s = Running(kAniFramePanned, c.x, c.moveMode, c.moveX);
    s->m_player.Update(0);
    ASSERT_TRUE(item->GetSound()->IsPlaying());
    LONG volume = 1, pan = 1;
    ASSERT_EQ(Played()->GetVolume(&volume), DS_OK);
    ASSERT_EQ(Played()->GetPan(&pan), DS_OK);
    EXPECT_EQ(pan, RawPan(c.pan)) << "pan " << c.pan;
    EXPECT_EQ(volume, g_dsndVolumeTable[80]);
    EXPECT_EQ(item->GetLastStart(), 0u);

    // In the mix the side away from the sound is lower; full pan silences it.
    double left = 0, right = 0;
    MixedLevels(&left, &right);
    if (c.pan > 0) { EXPECT_LT(left, right); }
    if (c.pan < 0) { EXPECT_GT(left, right); }
    if (c.pan == 0) { EXPECT_NEAR(left, right, 1); }
    if (c.pan == 100) { EXPECT_EQ(left, 0); }
    if (c.pan == -100) { EXPECT_EQ(right, 0); }
  }
}

TEST_F(AniRecordSoundTest, SoundOffKeepsBothKindsSilent) {
  g_soundOn = false;
  for (uint16_t flags : {uint16_t{0}, uint16_t{kAniFramePanned}}) {
    SCOPED_TRACE(flags);
    CZekSprite* s = Running(flags, 700);
    s->m_player.Update(0);
    EXPECT_FALSE(item->GetSound()->IsPlaying());
    double left = 0, right = 0;
    MixedLevels(&left, &right);
    EXPECT_EQ(left + right, 0);
  }
  EXPECT_EQ(item->GetLastStart(), 0u);
}

}  // namespace
