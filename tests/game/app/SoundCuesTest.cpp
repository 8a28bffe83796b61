// Sound cues through the main sound bank: volume scaling, numbered, random and panned variants, the cue
// functions that do more than play, and the sound-on switch and minimum interval they all keep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSoundFixture.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/MissRecord.h"
#include "game/app/SoundBankOps.h"
#include "game/app/SoundCues.h"
#include "game/screens/TitleMap.h"
#include "platform/WinRand.h"

namespace {

using CuesTest = GameSoundTest;

// Each pair is checked on both scales: percent of the volume, never below 1 while the volume is
// above 0 (1% or 0% of 80 give 1) and never above the volume (150% of 80 gives 80); a volume of 0
// gives 0 at any percent.
TEST(SoundCueVolume, ScalesPercentOntoTheEffectsAndMusicVolume) {
  struct Case {
    int percent, volume, expected;
  } cases[] = {{50, 80, 40}, {50, 0, 0}, {100, 0, 0}, {1, 80, 1}, {100, 80, 80}, {1, 100, 1},
               {100, 100, 100}, {0, 80, 1}, {150, 80, 80}};
  // This test has no fixture, so the two globals are saved and put back by hand; EXPECT does not
  // abort, so the restore always runs.
  int savedEffects = g_soundEffectsVolume, savedMusic = g_soundMusicVolume;
  for (const Case& c : cases) {
    g_soundEffectsVolume = c.volume;
    g_soundMusicVolume = c.volume;
    EXPECT_EQ(ScaleEffectsVolume(c.percent), c.expected) << c.percent << " of " << c.volume;
    EXPECT_EQ(ScaleMusicVolume(c.percent), c.expected) << c.percent << " of " << c.volume;
  }
  // Different values for the two globals show that each scale reads its own volume: 50% gives 40
  // of 80 for effects but 0 for music.
  g_soundEffectsVolume = 80;
  g_soundMusicVolume = 0;
  EXPECT_EQ(ScaleEffectsVolume(50), 40);
  EXPECT_EQ(ScaleMusicVolume(50), 0);
  g_soundEffectsVolume = savedEffects;
  g_soundMusicVolume = savedMusic;
}

// Stopping only looks: music never loaded and the title's job loops after the title unloaded its sounds
// are not playing, and asking whether they are is no miss of the data set.
TEST_F(CuesTest, StoppingSoundsThatAreNotLoadedIsNoMiss) {
  ASSERT_TRUE(g_MissRecord.Init());
  // StopMusic returns false when no music is loaded, and the check itself must leave no entry in
  // the record.
  EXPECT_FALSE(StopMusic(0));
  g_TitleMap.StopJobSounds();
  // A title job that ends as the title leaves fades a cue the bank no longer holds.
  g_MissRecord.Term();
  // The job starts while no record is open, so only the lookup made by JobSoundEnded can add an
  // entry.
  g_TitleMap.JobSoundStarted(3);
  ASSERT_TRUE(g_MissRecord.Init());
  g_TitleMap.JobSoundEnded(3);
  // The entries are taken into a local before Term closes the record, and failures are reported
  // afterwards.
  const auto misses = g_MissRecord.GetEntries();
  g_MissRecord.Term();
  for (const CMissRecord::Entry& e : misses) ADD_FAILURE() << "missed " << e.name;
  // A cue that is wanted and absent still is one.
  ASSERT_TRUE(g_MissRecord.Init());
  // A direct lookup of a name the bank lacks adds exactly one entry, showing that the record is
  // live and that the quiet cases above were not just unrecorded.
  EXPECT_EQ(FindBankSound("TITLE_CONSTRUCT"), nullptr);
  EXPECT_EQ(g_MissRecord.GetEntries().size(), 1u);
  g_MissRecord.Term();
}

// A game that found no sound device runs with a bank that holds nothing: the title town's job loops
// (construction and demolition start theirs as the trucks arrive) and any other cue find no sound there,
// and none of that is a gap in the data set.
TEST_F(CuesTest, ABankWithoutASoundDeviceRecordsNoMisses) {
  MakeCues({"TITLE_CONSTRUCT", "GAME_HOUSE_DEMOLISH"});
  // A bank with no device is built and attached so that it reports itself disabled; the main scene
  // link is then pointed at it for the first half of the test.
  CSoundBank silent{nullptr, 0, 0};
  ASSERT_TRUE(silent.AttachManager(true));
  ASSERT_TRUE(silent.IsDisabled());
  g_MainSceneLinks.m_pMainSoundBank = &silent;
  ASSERT_TRUE(g_MissRecord.Init());
  // Jobs 3 and 4 are the ones whose loops the second half finds playing as TITLE_CONSTRUCT and
  // GAME_HOUSE_DEMOLISH.
  g_TitleMap.JobSoundStarted(3);
  g_TitleMap.JobSoundStarted(4);
  EXPECT_EQ(FindBankSound("GAME_BADCLICK"), nullptr);
  g_TitleMap.JobSoundEnded(3);
  g_TitleMap.JobSoundEnded(4);
  const auto misses = g_MissRecord.GetEntries();
  g_MissRecord.Term();
  // The fixture's own bank is linked back before the second half, which needs a bank with a
  // device.
  g_MainSceneLinks.m_pMainSoundBank = &m_bank;
  for (const CMissRecord::Entry& e : misses) ADD_FAILURE() << "missed " << e.name;
  // With the device the same cues are found and start.
  ASSERT_TRUE(g_MissRecord.Init());
  g_TitleMap.JobSoundStarted(3);
  g_TitleMap.JobSoundStarted(4);
  EXPECT_TRUE(Playing("TITLE_CONSTRUCT"));
  EXPECT_TRUE(Playing("GAME_HOUSE_DEMOLISH"));
  EXPECT_TRUE(g_MissRecord.GetEntries().empty());
  g_MissRecord.Term();
  // Stops the two job loops so that they do not keep playing into later tests.
  g_TitleMap.StopJobSounds();
}

TEST_F(CuesTest, RandomCuePlaysTheVariantTheSeededGeneratorPicks) {
  MakeCues({"GAME_HOUSE_FIREWORKEXPLODE1", "GAME_HOUSE_FIREWORKEXPLODE2", "GAME_HOUSE_FIREWORKEXPLODE3"});
  for (unsigned seed : {1u, 7u, 12345u, 999u}) {
    // All three variants are stopped first, so the only one playing afterwards is the one this
    // seed picks.
    for (int n = 1; n <= 3; ++n) StopSound(Sound(("GAME_HOUSE_FIREWORKEXPLODE" + std::to_string(n)).c_str()));
    // A separate generator with the same seed predicts the pick as 1 + Next() % 3; WinSrand then
    // gives the cue's generator that same seed.
    CWinRandom replica(seed);
    int expected = 1 + replica.Next() % 3;
    WinSrand(seed);
    EXPECT_TRUE(PlaySoundCueRandom("GAME_HOUSE_FIREWORKEXPLODE", 3));
    for (int n = 1; n <= 3; ++n)
      EXPECT_EQ(Playing(("GAME_HOUSE_FIREWORKEXPLODE" + std::to_string(n)).c_str()), n == expected)
          << "seed " << seed << " variant " << n;
  }
  // With a count of 1 the pick is 1 + x % 1, which is always variant 1 whatever the seed.
  for (unsigned seed : {2u, 3u, 4u}) {
    StopSound(Sound("GAME_HOUSE_FIREWORKEXPLODE1"));
    WinSrand(seed);
    EXPECT_TRUE(PlaySoundCueRandom("GAME_HOUSE_FIREWORKEXPLODE", 1));
    EXPECT_TRUE(Playing("GAME_HOUSE_FIREWORKEXPLODE1"));
  }
}

TEST_F(CuesTest, NumberedCuesRefuseCountsBelowOneAndNamesTooLong) {
  MakeCues({"GAME_STARRATING3", "GAME_STARRATING1"});
  // Counts of 0 or below are refused before any name is built, so not even variant 1 starts.
  EXPECT_FALSE(PlaySoundCueRandom("GAME_STARRATING", 0));
  EXPECT_FALSE(PlaySoundCueRandom("GAME_STARRATING", -4));
  EXPECT_FALSE(Playing("GAME_STARRATING1"));
  std::string longName(250, 'A');
  // A 250-char base with a six-digit number appended is refused, as is a null base.
  EXPECT_FALSE(PlaySoundCueNumbered(longName.c_str(), 123456));
  EXPECT_FALSE(PlaySoundCueNumbered(nullptr, 1));
  // The star count is appended directly to the base name, giving GAME_STARRATING3.
  PlaySoundStarRating(3);
  EXPECT_TRUE(Playing("GAME_STARRATING3"));
}

TEST_F(CuesTest, PannedCuesPlayRightAndMoneyLeftAtTheFullEffectsVolume) {
  MakeCues({"GAME_BUBBLEAPPEAR", "GAME_BUBBLELEAVE", "GAME_BUBBLEDISMISS", "GAME_PERSONAPPEAR",
            "GAME_PERSONLEAVE", "GAME_MONEYADD"});
  // Every panned cue must play at this full effects volume, Att(70), with no percent scaling.
  g_soundEffectsVolume = 70;
  struct Case {
    void (*play)();
    const char* cue;
    int pan;
  } cases[] = {{PlaySoundBubbleAppear, "GAME_BUBBLEAPPEAR", 80},   {PlaySoundBubbleLeave, "GAME_BUBBLELEAVE", 80},
               {PlaySoundBubbleDismiss, "GAME_BUBBLEDISMISS", 80}, {PlaySoundPersonAppear, "GAME_PERSONAPPEAR", 80},
               {PlaySoundPersonLeave, "GAME_PERSONLEAVE", 80},     {PlaySoundMoneyAdd, "GAME_MONEYADD", -80}};
  for (const Case& c : cases) {
    c.play();
    ASSERT_TRUE(Playing(c.cue)) << c.cue;
    DSndInstance* copy = GetLastStartedInstance(Sound(c.cue));
    LONG pan = 0;
    copy->GetBuffer()->GetPan(&pan);
    // A positive pan p expects the table entry at 100 - p, negated, and a negative pan expects the
    // entry at 100 + p as is; so 80 and -80 both read entry 20 and mirror each other.
    LONG expectedPan = c.pan > 0 ? -g_dsndVolumeTable[100 - c.pan] : g_dsndVolumeTable[100 + c.pan];
    EXPECT_EQ(pan, expectedPan) << c.cue;
    EXPECT_EQ(copy->GetVolumeRaw(), Att(70)) << c.cue;
    // Bit 1, which the loop tests below find set, is clear here: these cues play once.
    EXPECT_FALSE(copy->GetPlayFlags() & 1) << c.cue;
  }
}

TEST_F(CuesTest, CuesKeepTheSoundSwitchAndTheMinimumInterval) {
  MakeCues({"GAME_BADCLICK"});
  // The interval runs from the last start: with 500 ms, a start at 1000 blocks 1499 but allows
  // 1500.
  Item("GAME_BADCLICK")->SetInterval(500);
  // With the sound switch off the cue function plays nothing, even though the cue is loaded.
  g_soundOn = false;
  PlaySoundBadClick();
  EXPECT_FALSE(Playing("GAME_BADCLICK"));
  g_soundOn = true;
  SetSoundFrameClock(1000);
  EXPECT_TRUE(PlaySoundCue("GAME_BADCLICK"));
  SetSoundFrameClock(1499);
  EXPECT_FALSE(PlaySoundCue("GAME_BADCLICK"));
  SetSoundFrameClock(1500);
  EXPECT_TRUE(PlaySoundCue("GAME_BADCLICK"));
  // A name the bank does not hold returns false.
  EXPECT_FALSE(PlaySoundCue("GAME_NOSUCHCUE"));
}

TEST_F(CuesTest, ChoosingCuesPlayTheOneTheirArgumentNames) {
  const char* all[] = {"GAME_LEVELENDSIGNDISMISSWITHSTARS", "GAME_LEVELENDSIGNDISMISS", "GAME_APPEALFLOWPOS",
                       "GAME_APPEALFLOWNEG", "GAME_GOALSCOMPLETED", "GAME_GAMEOVERFADEEOUT"};
  MakeCues(std::vector<std::string>(std::begin(all), std::end(all)));
  struct Case {
    void (*play)();
    const char* cue;  // null: nothing plays
  } cases[] = {
      {[] { PlaySoundLevelEndSignDismiss(2); }, "GAME_LEVELENDSIGNDISMISSWITHSTARS"},
      {[] { PlaySoundLevelEndSignDismiss(0); }, "GAME_LEVELENDSIGNDISMISS"},
      {[] { PlaySoundAppealFlow(5); }, "GAME_APPEALFLOWPOS"},
      {[] { PlaySoundAppealFlow(-1); }, "GAME_APPEALFLOWNEG"},
      {[] { PlaySoundAppealFlow(0); }, nullptr},
      {[] { PlaySoundGoalsCompleted(false); }, "GAME_GOALSCOMPLETED"},
      {[] { PlaySoundGameOverFadeOut(); }, "GAME_GAMEOVERFADEEOUT"},
  };
  for (const Case& c : cases) {
    // Every cue in the set is stopped before each case, so the check sees only what that one call
    // started.
    for (const char* name : all) StopSound(Sound(name));
    c.play();
    // Exactly the named cue plays, and for a null cue (appeal flow of 0) none does.
    for (const char* name : all)
      EXPECT_EQ(Playing(name), c.cue && std::string(c.cue) == name) << name << " after " << (c.cue ? c.cue : "none");
  }
}

TEST_F(CuesTest, GoalsLoopRisesOverTwoSecondsAndIsNotRestartedWhilePlaying) {
  MakeCues({"GAME_GOALSCOMPLETED"});
  g_soundEffectsVolume = 80;
  PlaySoundGoalsCompleted(true);
  ASSERT_TRUE(Playing("GAME_GOALSCOMPLETED"));
  DSndSound* sound = Sound("GAME_GOALSCOMPLETED");
  EXPECT_TRUE(GetLastStartedInstance(sound)->GetPlayFlags() & 1);
  // The loop starts silent and rises linearly to the effects volume over 2000 ms: 40 of 80 at 1000
  // ms, 80 at 2000 ms.
  EXPECT_EQ(Attenuation("GAME_GOALSCOMPLETED"), Att(0));
  StepTo(1000);
  EXPECT_EQ(Attenuation("GAME_GOALSCOMPLETED"), Att(40));
  // A second call while the loop plays starts no new instance and does not restart the rise, so it
  // stays at 40.
  PlaySoundGoalsCompleted(true);
  EXPECT_EQ(sound->GetInstanceCount(), 1);
  EXPECT_EQ(Attenuation("GAME_GOALSCOMPLETED"), Att(40));
  StepTo(2000);
  EXPECT_EQ(Attenuation("GAME_GOALSCOMPLETED"), Att(80));
  EXPECT_TRUE(Playing("GAME_GOALSCOMPLETED"));

  StopSound(sound);
  // With the switch off the loop is not started again after the stop.
  g_soundOn = false;
  PlaySoundGoalsCompleted(true);
  EXPECT_FALSE(Playing("GAME_GOALSCOMPLETED"));
}

TEST_F(CuesTest, BarProgressLoopsRiseOverHalfASecondAndFadeOutToAStop) {
  MakeCues({"GAME_BAR_TRAININGWORKERS", "GAME_BAR_DELIVERINGMATERIALS", "GAME_BAR_DRAFTINGBLUEPRINT",
            "GAME_BAR_TABCLICK", "GAME_BAR_TABSLIDEUP", "GAME_BAR_RESGETDONE", "GAME_BAR_GOALCHECK",
            "GAME_BAR_GOALUNCHECK"});
  g_soundEffectsVolume = 80;
  for (const char* cue : {kCueTrainingWorkers, kCueDeliveringMaterials, kCueDraftingBlueprint}) {
    SCOPED_TRACE(cue);
    StopSound(Sound(cue));
    // Each cue starts later than the one before, so its times are taken relative to its own start
    // rather than to kStart.
    const DWORD start = m_now - kStart;
    StartProgressSound(cue);
    ASSERT_TRUE(Playing(cue));
    EXPECT_TRUE(GetLastStartedInstance(Sound(cue))->GetPlayFlags() & 1);  // looped
    EXPECT_EQ(Attenuation(cue), Att(0));
    // The rise takes 500 ms: 40 of 80 at 250 ms, full at 500 ms.
    StepTo(start + 250);
    EXPECT_EQ(Attenuation(cue), Att(40));
    StepTo(start + 500);
    EXPECT_EQ(Attenuation(cue), Att(80));
    // A 350 ms fade leaves the loop playing at 349 ms and stops it exactly at 350 ms.
    FadeProgressSound(cue, 350);
    StepTo(start + 500 + 349);
    EXPECT_TRUE(Playing(cue));
    StepTo(start + 500 + 350);
    EXPECT_FALSE(Playing(cue));
  }
  struct Case {
    void (*play)();
    const char* cue;
  } cases[] = {{&PlaySoundBarResGetDone, "GAME_BAR_RESGETDONE"}, {&PlaySoundBarGoalCheck, "GAME_BAR_GOALCHECK"},
               {&PlaySoundBarGoalUncheck, "GAME_BAR_GOALUNCHECK"}, {&PlaySoundBarTabSlideUp, "GAME_BAR_TABSLIDEUP"},
               {&PlaySoundBarTabClick, "GAME_BAR_TABCLICK"}};
  // These bar cues are one-shots that only need to start.
  for (const Case& c : cases) {
    c.play();
    EXPECT_TRUE(Playing(c.cue)) << c.cue;
  }
  g_soundOn = false;
  // The switch blocks progress loops too.
  StartProgressSound(kCueTrainingWorkers);
  EXPECT_FALSE(Playing(kCueTrainingWorkers));
}

TEST_F(CuesTest, RatingsSignCutsTheConfettiOverAThirdOfASecond) {
  MakeCues({"GAME_SIGNCONFETTIAPPEAR", "GAME_SIGNRATINGSAPPEAR"});
  PlaySoundSignConfettiAppear();
  ASSERT_TRUE(Playing("GAME_SIGNCONFETTIAPPEAR"));
  // Starting the ratings cue begins a 333 ms fade on the confetti while the ratings cue itself
  // keeps playing.
  PlaySoundSignRatingsAppear();
  EXPECT_TRUE(Playing("GAME_SIGNRATINGSAPPEAR"));
  StepTo(166);
  EXPECT_TRUE(Playing("GAME_SIGNCONFETTIAPPEAR"));
  // The expected level is 100 minus the elapsed share in integer percent: 100 * 166 / 333 = 49, so
  // Att(51).
  EXPECT_EQ(Attenuation("GAME_SIGNCONFETTIAPPEAR"), Att(100 - 100 * 166 / 333));
  StepTo(333);
  EXPECT_FALSE(Playing("GAME_SIGNCONFETTIAPPEAR"));
  EXPECT_TRUE(Playing("GAME_SIGNRATINGSAPPEAR"));

  // The ratings cue fades over 750 ms from this call: still playing at 749 ms, stopped at 750 ms.
  FadeOutSoundSignRatings();
  StepTo(333 + 749);
  EXPECT_TRUE(Playing("GAME_SIGNRATINGSAPPEAR"));
  StepTo(333 + 750);
  EXPECT_FALSE(Playing("GAME_SIGNRATINGSAPPEAR"));
}

}  // namespace

namespace {

TEST_F(CuesTest, EachHouseCuePlaysItsOwnSound) {
  struct Case {
    void (*play)();
    const char* cue;
  } cases[] = {
      {&PlaySoundTrainIncome, "GAME_HOUSE_TRAININCOME"},
      {&PlaySoundCollectRent1, "GAME_HOUSE_COLLECTRENT1"},
      {&PlaySoundCollectRent2, "GAME_HOUSE_COLLECTRENT2"},
      {&PlaySoundSold, "GAME_HOUSE_SOLD"},
      {&PlaySoundSorry, "GAME_HOUSE_SORRY"},
      {&PlaySoundForSaleUnlist, "GAME_HOUSE_FORSALEUNLIST"},
      {&PlaySoundDemolishExplo, "GAME_HOUSE_DEMOLISHEXPLO"},
      {&PlaySoundJobStart, "GAME_HOUSE_JOBSTART"},
      {&PlaySoundDoorbell, "GAME_HOUSE_DOORBELL"},
      {&PlaySoundReverse, "GAME_HOUSE_REVERSE"},
      {&PlaySoundElevator, "GAME_HOUSE_ELEVATOR"},
      {&PlaySoundPlotSelected, "GAME_HOUSE_PLOTSELECTED"},
      {&PlaySoundTaxesPaid, "GAME_HOUSE_TAXESPAID"},
      {&PlaySoundTaxesCompound, "GAME_HOUSE_TAXESCOMPOUND"},
      {&PlaySoundMailZoomIn, "GAME_HOUSE_MAILZOOMIN"},
      {&PlaySoundMailCoverAppear, "GAME_HOUSE_MAILCOVERAPPEAR"},
      {&PlaySoundMailButtonAppear, "GAME_HOUSE_MAILBUTTONAPPEAR"},
      {&PlaySoundMailFadeOut, "GAME_HOUSE_MAILFADEOUT"},
      {&PlaySoundFireworkLaunch, "GAME_HOUSE_FIREWORKLAUNCH"},
      {[] { PlaySoundFireworkExplode(2); }, "GAME_HOUSE_FIREWORKEXPLODE2"},
      {&PlaySoundUpgradeStarLaunch, "GAME_HOUSE_UPGRADESTARLAUNCH"},
      {&PlaySoundPaintGlowLaunch, "GAME_HOUSE_PAINTGLOWLAUNCH"},
      {&PlaySoundLandscapeFlowerLaunch, "GAME_HOUSE_LANDSCAPEFLOWERLAUNCH"},
      {&PlaySoundDamageCompound, "GAME_HOUSE_DAMAGECOMPOUND"},
      {&PlaySoundAddEarningsStart, "GAME_HOUSE_ADDEARNINGSSTART"},
      {&PlaySoundAddEarningsFly, "GAME_HOUSE_ADDEARNINGSFLY"},
      {&PlaySoundAddEarningsLand, "GAME_HOUSE_ADDEARNINGSLAND"},
      {&PlaySoundBuyPermit, "GAME_HOUSE_BUYPERMIT"},
      {&PlaySoundDonate, "GAME_HOUSE_DONATE"},
      {&PlaySoundUndonate, "GAME_HOUSE_UNDONATE"},
      {&PlaySoundLightning, "GAME_HOUSE_LIGHTNING"},
      {&PlaySoundTitleDemolishExplo, "TITLE_DEMOLISHEXPLO"},
  };
  // The cue names come from the case table itself, so every cue in it is loaded and also checked
  // for silence after every other case.
  std::vector<std::string> names;
  for (const Case& c : cases) names.push_back(c.cue);
  MakeCues(names);
  for (const Case& c : cases) {
    for (const std::string& name : names) StopSound(Sound(name.c_str()));
    // Each function must start its own cue and nothing else; PlaySoundFireworkExplode(2) names
    // variant 2 directly, with no random pick.
    c.play();
    for (const std::string& name : names) EXPECT_EQ(Playing(name.c_str()), name == c.cue) << name << " after " << c.cue;
  }
}

}  // namespace
