// Music tracks loaded on demand from the archive, cross-faded on the fade clock, listed while they fade
// out and unloaded by the loader's frame update once silent.
#include <gtest/gtest.h>

#include <string>

#include "GameSoundFixture.h"
#include "game/app/MusicLoader.h"
#include "game/app/SoundBankOps.h"
#include "game/app/SoundCues.h"

namespace {

class MusicTest : public GameSoundTest {
protected:
  // MUSIC_PLAY1..count as WAVE resources, plus the title and globe music.
  void MakeTracks(int count) {
    // Tracks are numbered from 1. The title and globe music are written as well, then the archive
    // is opened over all of them.
    for (int i = 1; i <= count; ++i) WriteSound("MUSIC_PLAY" + std::to_string(i), TinyWave());
    WriteSound("MUSIC_TITLE", TinyWave());
    WriteSound("MUSIC_GLOBE", TinyWave());
    OpenArchive();
  }
};

TEST_F(MusicTest, ChangeCrossFadesThenUnloadsTheOldTrackTheFrameAfterItFallsSilent) {
  MakeTracks(5);
  PlayMusicTrack(3, 0);
  ASSERT_TRUE(Playing("MUSIC_PLAY3"));
  // A change with no fade starts the track at full volume at once.
  EXPECT_EQ(Attenuation("MUSIC_PLAY3"), Att(100));
  EXPECT_EQ(Item("MUSIC_PLAY3")->GetGroupFlags(), 2u);

  // With a 1000 fade the old track is listed for unloading and the new one starts at Att(1).
  // HasTrack matches "music_play3" against MUSIC_PLAY3, so names compare without regard to case.
  PlayMusicTrack(5, 1000);
  EXPECT_EQ(GetMusicTrack(), 5);
  EXPECT_TRUE(g_MusicLoader.HasTrack("music_play3"));
  EXPECT_EQ(g_MusicLoader.GetCount(), 1);
  EXPECT_EQ(Attenuation("MUSIC_PLAY5"), Att(1));
  EXPECT_TRUE(GetLastStartedInstance(Sound("MUSIC_PLAY5"))->GetPlayFlags() & 1);

  // Halfway through the 1000 fade, at 500, both tracks sit at Att(50).
  StepTo(500);
  EXPECT_EQ(Attenuation("MUSIC_PLAY3"), Att(50));
  EXPECT_EQ(Attenuation("MUSIC_PLAY5"), Att(50));
  // An Update while the old track is still audible leaves it loaded.
  g_MusicLoader.Update();
  EXPECT_NE(Item("MUSIC_PLAY3"), nullptr);

  StepTo(1000);
  EXPECT_FALSE(Playing("MUSIC_PLAY3"));
  // At the fade's end the old track has stopped but stays loaded until the next Update.
  EXPECT_NE(Item("MUSIC_PLAY3"), nullptr);
  EXPECT_EQ(Attenuation("MUSIC_PLAY5"), Att(100));

  // This Update unloads the silent track, unlists it and empties its slot name.
  g_MusicLoader.Update();
  EXPECT_EQ(Item("MUSIC_PLAY3"), nullptr);
  EXPECT_FALSE(g_MusicLoader.HasTrack("MUSIC_PLAY3"));
  EXPECT_EQ(g_MusicLoader.GetCount(), 0);
  EXPECT_EQ(g_MusicLoader.GetSlotName(0)[0], '\0');
  EXPECT_TRUE(Playing("MUSIC_PLAY5"));
}

TEST_F(MusicTest, RestartingTheCurrentTrackKeepsItPlayingLoadedAndUnlisted) {
  MakeTracks(3);
  PlayMusicTrack(3, 0);
  // The music volume is changed between the two plays. Restarting the current track keeps its
  // single instance and fades it to Att(60) instead of 100.
  g_soundMusicVolume = 60;
  PlayMusicTrack(3, 1000);
  StepTo(1000);
  g_MusicLoader.Update();
  EXPECT_TRUE(Playing("MUSIC_PLAY3"));
  EXPECT_EQ(Sound("MUSIC_PLAY3")->GetInstanceCount(), 1);
  EXPECT_EQ(Attenuation("MUSIC_PLAY3"), Att(60));
  EXPECT_FALSE(g_MusicLoader.HasTrack("MUSIC_PLAY3"));
  EXPECT_EQ(GetMusicTrack(), 3);
}

TEST_F(MusicTest, BackAndForthWithinOneFadeTurnsTheFadingTrackBackUp) {
  MakeTracks(5);
  PlayMusicTrack(3, 0);
  PlayMusicTrack(5, 1000);
  StepTo(400);
  // Switching back at 400 takes track 3 off the list and lists track 5. By 1400, 1000 after that
  // switch, track 5 is unloaded and track 3 is back at Att(100).
  PlayMusicTrack(3, 1000);
  EXPECT_FALSE(g_MusicLoader.HasTrack("MUSIC_PLAY3"));
  EXPECT_TRUE(g_MusicLoader.HasTrack("MUSIC_PLAY5"));
  StepTo(1400);
  g_MusicLoader.Update();
  EXPECT_TRUE(Playing("MUSIC_PLAY3"));
  EXPECT_EQ(Sound("MUSIC_PLAY3")->GetInstanceCount(), 1);
  EXPECT_EQ(Attenuation("MUSIC_PLAY3"), Att(100));
  EXPECT_EQ(Item("MUSIC_PLAY5"), nullptr);
  EXPECT_EQ(g_MusicLoader.GetCount(), 0);
  EXPECT_EQ(GetMusicTrack(), 3);
}

TEST_F(MusicTest, TwentyFirstFadingTrackIsNotListedAndStaysLoaded) {
  MakeTracks(22);
  PlayMusicTrack(1, 1000);
  // Each change lists the track before it. The list fills at 20 (tracks 1 to 20), so track 21 goes
  // unlisted and AddTrack refuses more.
  for (int track = 2; track <= 22; ++track) PlayMusicTrack(track, 1000);
  EXPECT_EQ(g_MusicLoader.GetCount(), 20);
  EXPECT_TRUE(g_MusicLoader.HasTrack("MUSIC_PLAY20"));
  EXPECT_FALSE(g_MusicLoader.HasTrack("MUSIC_PLAY21"));
  EXPECT_FALSE(g_MusicLoader.AddTrack("MUSIC_PLAY22"));
  StepTo(1000);
  g_MusicLoader.Update();
  EXPECT_EQ(g_MusicLoader.GetCount(), 0);
  for (int track = 1; track <= 20; ++track) EXPECT_EQ(Item(("MUSIC_PLAY" + std::to_string(track)).c_str()), nullptr);
  // The unlisted track 21 is never unloaded by Update, even after its fade ends.
  EXPECT_NE(Item("MUSIC_PLAY21"), nullptr);
  EXPECT_TRUE(Playing("MUSIC_PLAY22"));
}

TEST_F(MusicTest, WithSoundOffTheTrackLoadsAndBecomesCurrentButNothingPlays) {
  MakeTracks(3);
  g_soundOn = false;
  PlayMusicTrack(2, 1000);
  EXPECT_EQ(GetMusicTrack(), 2);
  ASSERT_NE(Item("MUSIC_PLAY2"), nullptr);
  EXPECT_FALSE(Playing("MUSIC_PLAY2"));
  // Track 0 is the title music.
  PlayMusicTrack(0, 1000);
  EXPECT_EQ(GetMusicTrack(), 0);
  EXPECT_NE(Item("MUSIC_TITLE"), nullptr);
  EXPECT_FALSE(Playing("MUSIC_TITLE"));
  EXPECT_TRUE(g_MusicLoader.HasTrack("MUSIC_PLAY2"));
}

TEST_F(MusicTest, MissingTracksKeepTheTrackNumberAndLoadNothing) {
  MakeTracks(3);
  // Track 99 is the globe music.
  PlayMusicTrack(99, 0);
  ASSERT_TRUE(Playing("MUSIC_GLOBE"));
  int sounds = m_bank.GetCount();
  // None of these numbers has a resource, so the current track stays 99 and the bank gains
  // nothing. INT_MIN is written as -2147483647 - 1 because 2147483648 does not fit in an int.
  for (int track : {7, -5, 100000, -2147483647 - 1}) {
    PlayMusicTrack(track, 500);
    EXPECT_EQ(GetMusicTrack(), 99) << track;
  }
  // The globe music was still faded out by the first change and listed once.
  EXPECT_TRUE(g_MusicLoader.HasTrack("MUSIC_GLOBE"));
  EXPECT_EQ(m_bank.GetCount(), sounds);
  StepTo(500);
  g_MusicLoader.Update();
  EXPECT_EQ(Item("MUSIC_GLOBE"), nullptr);
}

TEST_F(MusicTest, FadeMusicVolumeScalesByTheMusicVolumeWithoutStopping) {
  MakeTracks(1);
  PlayMusicTrack(1, 0);
  g_soundMusicVolume = 50;
  // The target of 100 is scaled by the music volume of 50, giving Att(50).
  FadeMusicVolume(100, 200);
  StepTo(200);
  EXPECT_EQ(Attenuation("MUSIC_PLAY1"), Att(50));
  // A fade of 0 applies at once.
  FadeMusicVolume(1, 0);
  EXPECT_EQ(Attenuation("MUSIC_PLAY1"), Att(1));
  EXPECT_TRUE(Playing("MUSIC_PLAY1"));
  EXPECT_TRUE(StopMusic(0));
  EXPECT_FALSE(Playing("MUSIC_PLAY1"));
  // StopMusic also returns true when the music is already stopped.
  EXPECT_TRUE(StopMusic(0));
  // The stopped track is listed, waiting for an Update to unload it.
  EXPECT_EQ(g_MusicLoader.GetCount(), 1);
}

TEST_F(MusicTest, LoaderPrefersWaveThenOggAndRefusesEmptyNames) {
  WriteSound("MUSIC_BOTH", TinyWave(64, 1, 22050));
  // The same name is written as both WAVE and OGG. The frequency check below (22050, not 44100)
  // shows the WAVE was chosen.
  WriteSound("MUSIC_BOTH", TinyOgg(2000, 1, 44100, "4000"), "OGG");
  OpenArchive();
  EXPECT_EQ(g_MusicLoader.LoadTrack("", "X"), nullptr);
  EXPECT_EQ(g_MusicLoader.LoadTrack("MUSIC_BOTH", nullptr), nullptr);
  EXPECT_EQ(g_MusicLoader.LoadTrack("MUSIC_NONE", "NONE"), nullptr);
  CSoundBankItem* item = g_MusicLoader.LoadTrack("MUSIC_BOTH", "BOTH");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetSound()->GetFrequency(), 22050u);
  // The second argument is the loader's key: a key already loaded returns the same item whatever
  // resource name is passed.
  EXPECT_EQ(g_MusicLoader.LoadTrack("ANYTHING", "BOTH"), item);
  EXPECT_FALSE(g_MusicLoader.AddTrack(""));
  EXPECT_FALSE(g_MusicLoader.AddTrack("NONE"));
  EXPECT_TRUE(g_MusicLoader.AddTrack("BOTH"));
  EXPECT_FALSE(g_MusicLoader.RemoveTrack("NONE"));
  // Removing is case-insensitive and only unlists the track, so the item stays loaded until
  // UnloadIfStopped.
  EXPECT_TRUE(g_MusicLoader.RemoveTrack("both"));
  EXPECT_EQ(g_MusicLoader.GetCount(), 0);
  EXPECT_NE(Item("BOTH"), nullptr);
  EXPECT_FALSE(g_MusicLoader.UnloadIfStopped("NONE"));
  EXPECT_TRUE(g_MusicLoader.UnloadIfStopped("BOTH"));
  EXPECT_EQ(Item("BOTH"), nullptr);
}

TEST(MusicTrack, PickRandomChoosesOneOrTwo) {
  bool seen[3] = {};
  for (int i = 0; i < 64; ++i) {
    PickRandomMusicTrack();
    ASSERT_TRUE(GetMusicTrack() == 1 || GetMusicTrack() == 2);
    // The seen array is indexed by the track, so only slots 1 and 2 are used.
    seen[GetMusicTrack()] = true;
  }
  EXPECT_TRUE(seen[1] && seen[2]);
  char name[100];
  // 0 and 99 have fixed cue names. Any other number, negatives included, is formatted into
  // MUSIC_PLAY<n>.
  GetMusicTrackCueName(0, name, sizeof(name));
  EXPECT_STREQ(name, "MUSIC_TITLE");
  GetMusicTrackCueName(99, name, sizeof(name));
  EXPECT_STREQ(name, "MUSIC_GLOBE");
  GetMusicTrackCueName(-5, name, sizeof(name));
  EXPECT_STREQ(name, "MUSIC_PLAY-5");
}

}  // namespace
