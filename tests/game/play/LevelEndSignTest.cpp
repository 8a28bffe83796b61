// The level-end sign, its rating row, the gold stars and the party sign, each started by name on the
// headless game-state fixture with the sprite logics registered; frames move the game clock and the sprite
// list's clock together.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/GameStateFixture.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/GameFrame.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/SoundBankOps.h"
#include "game/app/SoundCues.h"
#include "game/main/SpriteLogicTable.h"
#include "game/app/SpriteRoutines.h"
#include "game/play/LevelEndSign.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStateFlags.h"
#include "platform/Win32Window.h"
#include "platform/WinRand.h"

namespace {

constexpr int32_t kSignId = 900;

// Each test starts on a fixture whose SetUp writes the six cue files before OpenArchive and then
// loads them into the bank with the "GAME" prefix and "_" separator, which is why the tests look
// them up as "GAME_BONUSSIGNUP" and so on.
struct LevelEndSignTest : GameStateFixture {
  void SetUp() override {
    GameStateFixture::SetUp();
    // If the registered count is not kSpriteLogicCount, the ASSERT ends SetUp, so no test runs
    // without the sign logics.
    ASSERT_EQ(RegisterSpriteLogics(&scene), kSpriteLogicCount);
    MakeSet("GAME_ENDLEVEL", {1, 2}, 300, 200);
    MakeSet("GAME_RATINGS", {0, 1, 2, 3, 4, 5}, 200, 40);
    MakeSet("GAME_ENDLEVEL_STARS_GOLD", {1, 2, 3}, 4, 4);
    MakeSet("GAME_LAYOUTS_PARTY_SIGNS", {1}, 100, 60);
    MakeSet("GAME_LAYOUTS_PARTY_SIGNS_LIGHTS", {1, 2}, 90, 20);
    for (const char* cue : {"BONUSSIGNUP", "LEVELENDSLIDEINSTOP", "LEVELENDSIGNDISMISS", "LEVELENDSIGNDISMISSWITHSTARS",
                            "BONUSSIGNDOWN", "LEVELENDSIGNFADEOUT"})
      Write(std::string("GAME/SOUNDS/") + cue + ".WAV", SmallWave());
    OpenArchive();
    // The bank must find at least one sound in the archive's GAME_SOUNDS folder, or the Playing
    // checks would mean nothing.
    ASSERT_GT(bank.AddSoundsFromRezDir(archive.GetDirFromPath("GAME_SOUNDS"), "GAME", "_"), 0);
    // TearDown sets this back to nullptr, so the link never outlives the fixture's bank.
    g_MainSceneLinks.m_pMainSoundBank = &bank;
    g_soundOn = true;
    g_soundEffectsVolume = 100;
    // A fixed seed makes any random choice in the sprite logics repeat from run to run.
    WinSrand(99);
    g_nGameClock = 5000;
    // The gold-star test shows stars end in other sub-states, so SetUp starts every test in
    // kSubLevelPassed.
    g_nPlayStateValue = kSubLevelPassed;
    g_nCursorX = g_nCursorY = 0;
    g_bStopLevelStars = false;
    // Drains the commands queued during setup, so that Seen counts only what the test itself
    // caused.
    TakeCommands();
  }
  void TearDown() override {
    // Releases space and the click so that no held input carries over into the next test.
    PlatformSetKeyHeld(VK_SPACE, false);
    g_bPlayInputLButton = 0;
    g_nPlayStateValue = 0;
    g_MainSceneLinks.m_pMainSoundBank = nullptr;
    TakeCommands();
    GameStateFixture::TearDown();
  }
  // Moves the game clock and the sprite list's clock by the same step, then clears the click so
  // that a click set before a frame lasts exactly one frame.
  void Frame(DWORD ms = 10) {
    g_nFrameTime = ms;
    g_nGameClock += ms;
    UpdateAfter(ms);
    g_bPlayInputLButton = 0;
  }
  // Steps in 10 ms frames and rounds up: Run(15) runs two frames, which is 20 ms.
  void Run(DWORD ms) {
    for (DWORD t = 0; t < ms; t += 10) Frame(10);
  }
  bool Playing(const char* cue) { return IsSoundPlaying(GetItemSound(bank.FindSound(cue))); }
  // Drains the queue and counts only kCmdLevelEndSignSeen commands with lParam 0, so each call
  // sees what was posted since the previous drain.
  int Seen() {
    int n = 0;
    for (const MSG& m : TakeCommands()) n += LOWORD(m.wParam) == kCmdLevelEndSignSeen && m.lParam == 0;
    return n;
  }
  CZekSprite* Sign() { return list.FindSpriteById(kSignId); }
  // A sign slid in and settled in its waiting state.
  CZekSprite* SlideIn() {
    CZekSprite* sign = list.CreateSprite(kSignId, 0, 0, 3000, "LevelEndSignLogic", 0);
    EXPECT_NE(sign, nullptr);
    Frame();
    // After its first frame the sign sits at y 1368, the point the slide-in test interpolates from
    // toward 447.
    EXPECT_EQ(sign->m_y, 1368);
    Frame();  // the slide-in is set up
    // All the sign timings below are measured from this clock value, taken once the slide-in is
    // set up.
    start = static_cast<int32_t>(g_nGameClock);
    return sign;
  }
  int32_t start = 0;
};

TEST_F(LevelEndSignTest, RatingRowMapsThePointerToStars) {
  CZekSprite* row = list.CreateSprite(kLevelEndRatingSpriteId, 0, 0, 3010, "LevelEndRatingLogic", 0);
  ASSERT_NE(row, nullptr);
  Frame();
  // The row is placed at x 652 on its first frame; the cursor cases below depend on that position.
  ASSERT_EQ(row->m_x, 652);
  // The picture spans 552..751; the row of stars 558..745.
  const struct {
    int x, y, rating;
  } kCases[] = {{540, 611, 0}, {551, 611, 0}, {558, 611, 1}, {745, 611, 5}, {652, 650, 0}};
  for (const auto& c : kCases) {
    g_nCursorX = c.x;
    g_nCursorY = c.y;
    Frame();
    EXPECT_EQ(g_nLevelEndRating, c.rating) << c.x << "," << c.y;
    // The picture frame follows the rating, which is why GAME_RATINGS has frames 0 to 5.
    EXPECT_EQ(row->m_frameIndex, c.rating);
  }
  int firstFive = 0;
  g_nCursorY = 611;
  // Sweeps right along the row and stops at the first x that rates 5; the ASSERTs below require it
  // to lie strictly inside 558..715.
  for (int x = 558; x <= 745 && firstFive == 0; ++x) {
    g_nCursorX = x;
    Frame();
    if (g_nLevelEndRating == 5) firstFive = x;
  }
  EXPECT_GT(firstFive, 558);
  EXPECT_LT(firstFive, 745 - 30) << "five stars come well before the right end";
}

TEST_F(LevelEndSignTest, SlidesInThenOutOnAClickAndTellsThePlayState) {
  // Both passes run the full cycle; the only difference is whether five stars are picked before
  // the click, which selects the dismiss cue.
  for (bool withStars : {false, true}) {
    SCOPED_TRACE(withStars);
    // Stops both dismiss cues so that the second pass's Playing checks cannot pass on a sound left
    // playing by the first pass.
    for (const char* cue : {"GAME_LEVELENDSIGNDISMISS", "GAME_LEVELENDSIGNDISMISSWITHSTARS"})
      StopSound(GetItemSound(bank.FindSound(cue)));
    CZekSprite* sign = SlideIn();
    EXPECT_EQ(CountSpritesById(kLevelEndGoldStarSpriteId), 60);
    EXPECT_EQ(g_nLevelEndRating, 0);
    while (static_cast<int32_t>(g_nGameClock) < start + 250) Frame();
    EXPECT_EQ(sign->m_y, 1368);
    EXPECT_TRUE(Playing("GAME_BONUSSIGNUP"));
    while (static_cast<int32_t>(g_nGameClock) < start + 250 + 370) Frame();
    // The slide runs linearly over 750 ms from start+250: after 370 ms y is 1368 +
    // 370*(447-1368)/750 = 1368 - 454 = 914, because the integer division truncates.
    EXPECT_EQ(sign->m_y, 1368 + 370 * (447 - 1368) / 750);
    while (static_cast<int32_t>(g_nGameClock) < start + 1000) Frame();
    // 250 ms of waiting plus 750 ms of sliding brings the sign to rest exactly at start+1000.
    EXPECT_EQ(sign->m_y, 447);
    EXPECT_TRUE(Playing("GAME_LEVELENDSLIDEINSTOP"));
    Frame();
    EXPECT_NE(list.FindSpriteById(kLevelEndRatingSpriteId), nullptr);
    Run(800);
    EXPECT_NE(list.FindSpriteById(kLevelEndHintSpriteId), nullptr);
    if (withStars) {
      g_nCursorX = 745;
      g_nCursorY = 611;
      Frame();
      EXPECT_EQ(g_nLevelEndRating, 5);
    }
    // Frame clears the click after one frame, so this is a single click.
    g_bPlayInputLButton = 1;
    Frame();
    EXPECT_TRUE(Playing(withStars ? "GAME_LEVELENDSIGNDISMISSWITHSTARS" : "GAME_LEVELENDSIGNDISMISS"));
    EXPECT_FALSE(Playing(withStars ? "GAME_LEVELENDSIGNDISMISS" : "GAME_LEVELENDSIGNDISMISSWITHSTARS"));
    EXPECT_EQ(list.FindSpriteById(kLevelEndHintSpriteId), nullptr);
    Run(220);
    EXPECT_TRUE(g_bStopLevelStars);
    EXPECT_EQ(list.FindSpriteById(kLevelEndRatingSpriteId), nullptr);
    // Times the slide-out from this point: 370 ms in, the sign is between its two positions and
    // has not yet posted the seen command.
    const int32_t out = static_cast<int32_t>(g_nGameClock);
    while (static_cast<int32_t>(g_nGameClock) < out + 370) Frame();
    EXPECT_GT(sign->m_y, 447);
    EXPECT_LT(sign->m_y, 1368);
    EXPECT_EQ(Seen(), 0);
    Run(500);
    EXPECT_EQ(Sign(), nullptr);
    EXPECT_EQ(Seen(), 1);
    // A star resting between flights ends at its next call.
    Run(500);
    EXPECT_EQ(CountSpritesById(kLevelEndGoldStarSpriteId), 0);
    // Resets the cursor so that the second pass starts with no rating picked.
    g_nCursorX = g_nCursorY = 0;
  }
}

TEST_F(LevelEndSignTest, SpaceHeldBeforeTheHintDismissesAtOnce) {
  SlideIn();
  Run(1000);
  // The hint has not yet appeared 1000 ms after the sign settles, so the space key below arrives
  // before it.
  ASSERT_EQ(list.FindSpriteById(kLevelEndHintSpriteId), nullptr);
  PlatformSetKeyHeld(VK_SPACE, true);
  Run(600);
  EXPECT_TRUE(Playing("GAME_LEVELENDSIGNDISMISS"));
  EXPECT_EQ(list.FindSpriteById(kLevelEndHintSpriteId), nullptr);
  Run(1200);
  EXPECT_EQ(Sign(), nullptr);
  EXPECT_EQ(Seen(), 1);
}

TEST_F(LevelEndSignTest, TheFadeOutPathPostsOnceAndEnds) {
  CZekSprite* sign = SlideIn();
  Run(1100);
  // Jumps the sign's logic straight into the fade-out state with nothing left to wait for, so the
  // next frame starts the fade.
  sign->m_pLogic->m_state = kLevelEndStateFadeOut;
  sign->m_pLogic->m_msWait = 0;
  Frame();
  EXPECT_TRUE(Playing("GAME_LEVELENDSIGNFADEOUT"));
  EXPECT_EQ(list.FindSpriteById(kLevelEndRatingSpriteId), nullptr);
  EXPECT_TRUE(sign->m_drawFlags & kDrawAlpha);
  Run(150);
  // The alpha is still above 100 after 150 ms of fading, and the seen command is posted only when
  // the sign ends.
  EXPECT_GT(sign->m_alpha, 100);
  EXPECT_EQ(Seen(), 0);
  Run(200);
  EXPECT_EQ(Sign(), nullptr);
  EXPECT_EQ(Seen(), 1);
}

TEST_F(LevelEndSignTest, GoldStarsEndInTheStoppingSubStatesAndWhenStopped) {
  // The value -1 stands for calling StopLevelStars instead of changing the sub-state.
  for (int sub : {int{kSubReset}, int{kSubPlaying}, int{kSubIntro}, int{kSubTutorialSetup}, int{kSubScoreEntry}, -1}) {
    SCOPED_TRACE(sub);
    // Sets the sub-state back each pass, because the previous pass left a stopping one.
    g_nPlayStateValue = kSubLevelPassed;
    // StartLevelStars(8, 0) gives 8 stars, all still alive after 500 ms in kSubLevelPassed.
    StartLevelStars(8, 0);
    Run(500);
    EXPECT_EQ(CountSpritesById(kLevelEndGoldStarSpriteId), 8);
    if (sub < 0)
      StopLevelStars();
    else
      g_nPlayStateValue = sub;
    // A star resting between flights ends at its next call, at most a second on.
    Run(1100);
    EXPECT_EQ(CountSpritesById(kLevelEndGoldStarSpriteId), 0);
  }
}

TEST_F(LevelEndSignTest, ThePartySignStaysAtLeastItsMinimumTime) {
  CZekSprite* party = list.CreateSprite(911, 0, 0, 3000, "LevelRequestServerDataSign", 0);
  ASSERT_NE(party, nullptr);
  // Adds 10 ms because the first Frame of Run advances the clock before the sign's first update.
  const int32_t begun = static_cast<int32_t>(g_nGameClock) + 10;
  Run(300);
  EXPECT_NE(list.FindSpriteById(kLevelEndLightsSpriteId), nullptr);
  // The server answers at once.
  party->m_pLogic->m_state = kLevelEndStateWaitHint;
  // The sign must stay, unfaded, until 1240 ms after it began, even though the wait is over at
  // once.
  while (static_cast<int32_t>(g_nGameClock) < begun + 1240) {
    Frame();
    ASSERT_EQ(list.FindSpriteById(911), party);
    EXPECT_FALSE(party->m_drawFlags & kDrawAlpha);
  }
  Run(40);
  // The lights go within 40 ms of that minimum, and the sign itself within a further 320 ms.
  EXPECT_EQ(list.FindSpriteById(kLevelEndLightsSpriteId), nullptr);
  Run(320);
  EXPECT_EQ(list.FindSpriteById(911), nullptr);
}

}  // namespace
