// The ambient player over the main sound bank: switches with fades, at most one fading sound, the sound
// switch, volume, the saved block and its refusals, and the dormant rain cycle.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "GameSoundFixture.h"
#include "game/app/AmbientSound.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/SoundBankOps.h"

namespace {

class AmbientTest : public GameSoundTest {
protected:
  void SetUp() override {
    GameSoundTest::SetUp();
    for (const char* name : {"AMBIENTS_COUNTRYBIRDS", "AMBIENTS_NIGHT", "AMBIENTS_SNOW", "AMBIENTS_RAIN"})
      WriteSound(name, TinyWave());
    OpenArchive();
  }
  CAmbientSound& a = g_AmbientSound;
};

// Replaying the current resource with the cue name in another case ("night" after "NIGHT") still
// returns true. It starts no second instance and no fade, and the level stays at Att(100).
TEST_F(AmbientTest, PlayingTheCurrentCueAgainChangesNothing) {
  ASSERT_TRUE(a.Play("AMBIENTS_NIGHT", "NIGHT", 0));
  EXPECT_EQ(Item("NIGHT")->GetGroupFlags(), 2u);
  EXPECT_EQ(Attenuation("NIGHT"), Att(100));
  EXPECT_TRUE(GetLastStartedInstance(Sound("NIGHT"))->GetPlayFlags() & 1);
  EXPECT_TRUE(a.Play("AMBIENTS_NIGHT", "night", 2000));
  EXPECT_EQ(Sound("NIGHT")->GetInstanceCount(), 1);
  EXPECT_EQ(Attenuation("NIGHT"), Att(100));
  EXPECT_EQ(m_mgr.GetFadeCount(), 0);
}

// Traced with a 2000 ms switch: at 1000 ms the old and the new sound both read Att(50). At 2000 ms
// BIRDS has stopped but is still in the bank. Only the next Update removes it and empties the
// fading name.
TEST_F(AmbientTest, SwitchFadesBothWaysAndTheOldLeavesTheBankTheFrameAfterItStops) {
  ASSERT_TRUE(a.Play("AMBIENTS_COUNTRYBIRDS", "BIRDS", 0));
  ASSERT_TRUE(a.Play("AMBIENTS_NIGHT", "NIGHT", 2000));
  EXPECT_STREQ(a.GetCueName(), "NIGHT");
  EXPECT_STREQ(a.GetResourceName(), "AMBIENTS_NIGHT");
  EXPECT_STREQ(a.GetFadingCueName(), "BIRDS");
  EXPECT_EQ(Attenuation("NIGHT"), Att(0));
  StepTo(1000);
  EXPECT_EQ(Attenuation("BIRDS"), Att(50));
  EXPECT_EQ(Attenuation("NIGHT"), Att(50));
  a.Update();
  EXPECT_NE(Item("BIRDS"), nullptr);
  StepTo(2000);
  EXPECT_FALSE(Playing("BIRDS"));
  EXPECT_EQ(Attenuation("NIGHT"), Att(100));
  EXPECT_NE(Item("BIRDS"), nullptr);
  a.Update();
  EXPECT_EQ(Item("BIRDS"), nullptr);
  EXPECT_STREQ(a.GetFadingCueName(), "");
  EXPECT_TRUE(a.IsPlaying());
}

// SNOW arrives 100 ms into NIGHT's 1000 ms fade-in. BIRDS, which was fading out, leaves the bank
// at once, so NIGHT becomes the one fading sound while SNOW fades in.
TEST_F(AmbientTest, ThreeQuickSwitchesKeepOneFadingSound) {
  a.Play("AMBIENTS_COUNTRYBIRDS", "BIRDS", 0);
  a.Play("AMBIENTS_NIGHT", "NIGHT", 1000);
  StepTo(100);
  a.Play("AMBIENTS_SNOW", "SNOW", 1000);
  EXPECT_EQ(Item("BIRDS"), nullptr);
  EXPECT_STREQ(a.GetFadingCueName(), "NIGHT");
  EXPECT_TRUE(Playing("NIGHT"));
  EXPECT_TRUE(Playing("SNOW"));
}

// With the sound switch off, Play loads the item and records the cue but returns false.
// EnsurePlaying(0) starts it later at full level with no fade.
TEST_F(AmbientTest, WithSoundOffPlayLoadsButFailsAndEnsurePlayingStartsItLater) {
  g_soundOn = false;
  EXPECT_FALSE(a.Play("AMBIENTS_SNOW", "SNOW", 500));
  EXPECT_STREQ(a.GetCueName(), "SNOW");
  ASSERT_NE(Item("SNOW"), nullptr);
  EXPECT_FALSE(Playing("SNOW"));
  g_soundOn = true;
  EXPECT_TRUE(a.EnsurePlaying(0));
  EXPECT_TRUE(Playing("SNOW"));
  EXPECT_EQ(Attenuation("SNOW"), Att(100));
}

// A name of kNameSize characters leaves no room for its terminator, so it is refused. Nothing
// changes: the playing NIGHT keeps both names and no fade starts.
TEST_F(AmbientTest, ANameTooLongForItsFieldIsRefusedAndTheSoundPlayingPlaysOn) {
  ASSERT_TRUE(a.Play("AMBIENTS_NIGHT", "NIGHT", 0));
  const std::string longCue(CAmbientSound::kNameSize, 'S');
  EXPECT_FALSE(a.Play("AMBIENTS_SNOW", longCue.c_str(), 0));
  const std::string longResource = "AMBIENTS_SNOW" + std::string(CAmbientSound::kNameSize, 'W');
  EXPECT_FALSE(a.Play(longResource.c_str(), "SNOW", 0));
  EXPECT_STREQ(a.GetCueName(), "NIGHT");
  EXPECT_STREQ(a.GetResourceName(), "AMBIENTS_NIGHT");
  EXPECT_TRUE(Playing("NIGHT"));
  EXPECT_EQ(m_mgr.GetFadeCount(), 0);
}

// After a failed load both names are empty, and each call that needs a current sound returns
// false.
TEST_F(AmbientTest, MissingSoundEmptiesTheNames) {
  EXPECT_FALSE(a.Play("AMBIENTS_NOWHERE", "NOWHERE", 0));
  EXPECT_STREQ(a.GetCueName(), "");
  EXPECT_STREQ(a.GetResourceName(), "");
  EXPECT_FALSE(a.EnsurePlaying(0));
  EXPECT_FALSE(a.Stop(0));
  EXPECT_FALSE(a.Toggle(0));
  EXPECT_FALSE(a.StopAndRelease(0));
}

// Right after a faded Play the level reads Att(0). SetVolume(30) sets Att(30) at once, and it
// still reads Att(30) when the 1000 ms fade-in would have ended.
TEST_F(AmbientTest, VolumeChangeAppliesAtOnceToThePlayingSound) {
  ASSERT_TRUE(a.Init(70));
  a.Play("AMBIENTS_NIGHT", "NIGHT", 1000);
  a.SetVolume(70);
  EXPECT_EQ(Attenuation("NIGHT"), Att(0));
  a.SetVolume(30);
  EXPECT_EQ(Attenuation("NIGHT"), Att(30));
  StepTo(1000);
  EXPECT_EQ(Attenuation("NIGHT"), Att(30));
  EXPECT_EQ(a.GetVolume(), 30);
}

// Toggle(200) stops the sound once its fade has run, and Toggle(0) starts it again. StopAndRelease
// takes the item out of the bank and empties the cue. Term stops what plays, empties the names and
// puts the volume back to 100.
TEST_F(AmbientTest, ToggleStopAndReleaseAndTerm) {
  a.Play("AMBIENTS_NIGHT", "NIGHT", 0);
  EXPECT_TRUE(a.Toggle(200));
  StepTo(200);
  EXPECT_FALSE(a.IsPlaying());
  EXPECT_TRUE(a.Toggle(0));
  EXPECT_TRUE(a.IsPlaying());
  EXPECT_TRUE(a.Stop(0));
  EXPECT_TRUE(a.StopAndRelease(300));
  EXPECT_EQ(Item("NIGHT"), nullptr);
  EXPECT_STREQ(a.GetCueName(), "");
  a.Play("AMBIENTS_SNOW", "SNOW", 0);
  a.Term();
  EXPECT_FALSE(Playing("SNOW"));
  EXPECT_STREQ(a.GetCueName(), "");
  EXPECT_EQ(a.GetVolume(), 100);
}

// The block layout as the asserts pin it: resource name in bytes 0..63, cue name in 64..127, a
// 32-bit playing word at 128, 132 bytes in all. Byte 132 keeps its 0xEE fill, so nothing is
// written past the block.
TEST_F(AmbientTest, SaveThenLoadResumesTheSoundWithAOneSecondFadeIn) {
  a.Play("AMBIENTS_RAIN", "RAIN", 0);
  std::vector<uint8_t> buffer(200, 0xEE);
  EXPECT_EQ(a.Save(buffer.data()), buffer.data() + 132);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data())), "AMBIENTS_RAIN");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data() + 64)), "RAIN");
  EXPECT_EQ(buffer[63], 0);
  int32_t playing = 0;
  std::memcpy(&playing, buffer.data() + 128, 4);
  EXPECT_EQ(playing, 1);
  EXPECT_EQ(buffer[132], 0xEE);

  a.Term();
  // RAIN is taken out of the bank, so Load has to find it again by its saved resource name.
  m_bank.RemoveSound("RAIN");
  EXPECT_EQ(a.Load(buffer.data()), buffer.data() + 132);
  ASSERT_TRUE(Playing("RAIN"));
  EXPECT_STREQ(a.GetResourceName(), "AMBIENTS_RAIN");
  // A sound saved as playing resumes with a 1000 ms fade-in: Att(0) at load, Att(50) at 500 ms,
  // Att(100) at 1000 ms.
  EXPECT_EQ(Attenuation("RAIN"), Att(0));
  StepTo(500);
  EXPECT_EQ(Attenuation("RAIN"), Att(50));
  StepTo(1000);
  EXPECT_EQ(Attenuation("RAIN"), Att(100));

  a.Stop(0);
  // A stopped sound saves a playing word of 0. Loading that block restores the names without
  // starting the sound.
  EXPECT_EQ(a.Save(buffer.data()), buffer.data() + 132);
  std::memcpy(&playing, buffer.data() + 128, 4);
  EXPECT_EQ(playing, 0);
  a.Term();
  a.Load(buffer.data());
  EXPECT_STREQ(a.GetCueName(), "RAIN");
  EXPECT_FALSE(Playing("RAIN"));
  EXPECT_EQ(a.Save(nullptr), nullptr);
  EXPECT_EQ(a.Load(nullptr), nullptr);
}

// Each bad block is refused, yet Load still returns the pointer 132 bytes on, so blocks read in
// sequence stay aligned. A refused block leaves both names empty and puts nothing in the bank.
TEST_F(AmbientTest, LoadRefusesBadBlocksAndStillAdvances) {
  struct Case {
    const char* what;
    std::string resource, cue;
    int32_t playing;
    bool terminateResource;
  } cases[] = {
      {"unterminated resource name", std::string(64, 'A'), "RAIN", 1, false},
      {"odd characters", "AMBIENTS_RAIN", "RA-IN", 1, true},
      {"path in the name", "..\\AMBIENTS_RAIN", "RAIN", 1, true},
      {"byte above 127", "AMBIENTS_RAIN\xC3\xA9", "RAIN", 1, true},
      {"garbage playing word", "AMBIENTS_RAIN", "RAIN", 0x7F3A0001, true},
      {"negative playing word", "AMBIENTS_RAIN", "RAIN", -1, true},
  };
  for (const Case& c : cases) {
    // The block is zeroed, so names shorter than their field end in a terminator; only the
    // 64-character resource fills its field with none.
    std::vector<uint8_t> block(132, 0);
    // The copy is capped at 64 bytes, so even the longest resource writes only into its own field.
    std::memcpy(block.data(), c.resource.data(), std::min<size_t>(c.resource.size(), 64));
    std::memcpy(block.data() + 64, c.cue.data(), c.cue.size());
    std::memcpy(block.data() + 128, &c.playing, 4);
    a.Term();
    EXPECT_EQ(a.Load(block.data()), block.data() + 132) << c.what;
    EXPECT_STREQ(a.GetCueName(), "") << c.what;
    EXPECT_STREQ(a.GetResourceName(), "") << c.what;
    EXPECT_EQ(m_bank.GetCount(), 0) << c.what;
  }
  // Every byte is 'R' except the valid resource and playing word. That leaves the cue as the only
  // field without a terminator.
  std::vector<uint8_t> cueUnterminated(132, 'R');
  std::memcpy(cueUnterminated.data(), "AMBIENTS_RAIN\0", 14);
  int32_t one = 1;
  std::memcpy(cueUnterminated.data() + 128, &one, 4);
  EXPECT_EQ(a.Load(cueUnterminated.data()), cueUnterminated.data() + 132);
  EXPECT_EQ(m_bank.GetCount(), 0);
}

// Init schedules the first rain toggle 30 to 60 s after the game clock (5000 gives 35000..65000).
// ResetRainCycle rebases it on the current clock (90000 gives 120000..150000). Stepping the clock
// to 390000 passes that time, yet rain stays disabled and nothing is loaded.
TEST_F(AmbientTest, RainCycleIsScheduledButNeverStartsRain) {
  g_MainSceneLinks.m_nGameClock = 5000;
  ASSERT_TRUE(a.Init(100));
  EXPECT_FALSE(a.IsRainEnabled());
  EXPECT_GE(a.GetNextRainToggle(), 35000u);
  EXPECT_LE(a.GetNextRainToggle(), 65000u);
  g_MainSceneLinks.m_nGameClock = 90000;
  a.ResetRainCycle();
  EXPECT_GE(a.GetNextRainToggle(), 120000u);
  EXPECT_LE(a.GetNextRainToggle(), 150000u);
  for (DWORD t = 90000; t < 400000; t += 10000) {
    g_MainSceneLinks.m_nGameClock = t;
    a.Update();
  }
  EXPECT_FALSE(a.IsRainEnabled());
  EXPECT_FALSE(a.IsPlaying());
  EXPECT_EQ(m_bank.GetCount(), 0);
}

}  // namespace
