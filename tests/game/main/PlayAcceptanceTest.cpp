// A level played end to end on the shipped data, per game mode, under the dummy drivers and a fake tick
// clock: a new game (40005) reaches sub-state 2 on career level 1 (past its goals sign) or casual map 1, three seconds of game
// time pass, the window closes (the game is saved); a second start loads the save (43042) and is back in
// sub-state 2 on the same level with at least those three seconds played.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "StartupFixture.h"
#include "engine/graphics/ZekGuiMgr.h"
#include "engine/graphics/ZekGuiSpriteButton.h"
#include "engine/graphics/ZekSprite.h"
#include "game/app/GameApp.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameStateMgr.h"
#include "game/app/SpriteRoutines.h"
#include "game/app/StateFactory.h"
#include "game/play/LevelMgr.h"
#include "game/play/PlayState.h"
#include "game/playui/LevelSignMgr.h"
#include "game/playui/TipArrow.h"
#include "game/playui/TipMgr.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

namespace startup_test {
namespace {

constexpr DWORD kFrameMs = 16;

class PlayAcceptance : public StartupFixture, public ::testing::WithParamInterface<int> {
protected:
  void SetUp() override {
    StartupFixture::SetUp();
    PlatformSetFakeTickClock(true, 1000, 0);
  }
  void TearDown() override {
    StartupFixture::TearDown();
    PlatformSetFakeTickClock(false);
  }

  // Delivers the queued messages, then runs one frame of kFrameMs.
  void Frame() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    PlatformAdvanceFakeTicks(kFrameMs);
    g_GameMgr.Update();
  }
  // Frames until the condition holds, at most maxFrames; whether it held.
  bool RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  static CPlayState* Play() { return static_cast<CPlayState*>(g_pPlayState); }
  static bool Playing() { return Play() != nullptr && Play()->GetSubState() == kSubPlaying; }
  // Playing, once the player has pressed the goals sign's Continue (a career level waits for it).
  static bool PlayingPastTheGoals() {
    if (Play() != nullptr && Play()->GetSubState() == kSubIntro && g_LevelSignMgr.IsShowing() &&
        g_LevelSignMgr.GetKind() == kSignGoals)
      PostMessageA(g_hMainWnd, WM_COMMAND, kCmdSignGoalsContinue, 0);
    return Playing();
  }

  void StartOnShippedData() {
    UseExecutableFolder(BuildGameFolder());
    ASSERT_TRUE(StartGame(""));
  }
  void Close() {
    PostMessageA(g_hMainWnd, WM_CLOSE, 0, 0);
    g_GameApp.Run();
    StopGame();
  }
};

TEST_P(PlayAcceptance, NewGameReachesPlayAndAClosedGameResumesWhereItWas) {
  const int mode = GetParam();
  WriteSettings("[Internal]\nEnableLogging=1\n[Display]\nFullScreen=0\n");
  StartOnShippedData();
  g_nGameMode = static_cast<DWORD>(mode);
  g_nCurrentCasualMap = 1;
  // From the title, as its Enter and C do.
  ASSERT_TRUE(RunUntil([this] { return CurrentStateId() == kStateTitle; }, 400));
  PostMessageA(g_hMainWnd, WM_COMMAND, kCmdNewGame, 0);
  ASSERT_TRUE(RunUntil(PlayingPastTheGoals, 600)) << "sub-state " << (Play() ? Play()->GetSubState() : -1);
  EXPECT_EQ(CurrentStateId(), kStatePlay);
  EXPECT_EQ(g_nCurrentLevel, 1);
  EXPECT_EQ(g_LevelMgr.GetMode(), mode);
  EXPECT_STREQ(g_LevelMgr.GetParams().mapName, mode == 0 ? "Level01" : "Level51");

  // The tutorial's arrows hold the auto-store back while they point; the player skips it here.
  g_TipMgr.SkipTutorial();
  const int32_t start = g_nLevelElapsedMs;
  ASSERT_TRUE(RunUntil([&] { return g_nLevelElapsedMs - start >= 3000; }, 400));
  // One more auto-store second, so the stored game holds the three seconds.
  const int32_t played = g_nLevelElapsedMs;
  RunUntil([&] { return g_nLevelElapsedMs - played >= 1100; }, 200);
  const int32_t saved = g_nLevelElapsedMs;
  Close();

  StartOnShippedData();
  ASSERT_TRUE(RunUntil([this] { return CurrentStateId() == kStateTitle; }, 400));
  PostMessageA(g_hMainWnd, WM_COMMAND, kCmdLoadGame, mode);
  ASSERT_TRUE(RunUntil(Playing, 100)) << "state " << CurrentStateId() << ", sub-state "
                                      << (Play() ? Play()->GetSubState() : -1) << "\n"
                                      << ReadFile(LogFile());
  EXPECT_EQ(g_nGameMode, static_cast<DWORD>(mode));
  EXPECT_EQ(g_nCurrentLevel, 1);
  EXPECT_GE(g_nLevelElapsedMs, 3000);
  // The saved time, plus at most the one clamped frame that ran after the load.
  EXPECT_LE(g_nLevelElapsedMs, saved + 100);
  Close();
}

using TutorialAcceptance = PlayAcceptance;

// The skip-tutorial button as the player sees it: there, enabled and its picture not hidden.
bool SkipButtonShown() {
  auto* play = static_cast<CPlayState*>(g_pPlayState);
  CZekGuiMgr* gui = play != nullptr ? play->GetGuiMgr() : nullptr;
  auto* button = gui ? dynamic_cast<CZekGuiSpriteButton*>(gui->FindControl(kCmdSkipTutorial)) : nullptr;
  if (button == nullptr || (button->m_flags & kGuiDisabled) != 0) return false;
  const CZekSprite* sprite = button->FindSprite();
  return sprite != nullptr && (sprite->m_drawFlags & kDrawHidden) == 0;
}

// A new player's first two levels in one play screen: the first level's tutorial ends (which hides and
// disables its skip button), the level is won, and the second tutorial level that follows at once shows
// its own skip button and, once the mayor has talked a while, the arrow pointing at it.
TEST_F(TutorialAcceptance, TheSecondTutorialLevelAfterTheFirstShowsItsSkipButtonAndArrow) {
  WriteSettings("[Display]\nFullScreen=0\n");
  StartOnShippedData();
  g_nGameMode = 0;
  ASSERT_TRUE(RunUntil([this] { return CurrentStateId() == kStateTitle; }, 400));
  PostMessageA(g_hMainWnd, WM_COMMAND, kCmdNewGame, 0);
  ASSERT_TRUE(RunUntil(PlayingPastTheGoals, 600));
  ASSERT_EQ(g_nCurrentLevel, 1);
  EXPECT_TRUE(SkipButtonShown());
  g_TipMgr.SkipTutorial();
  EXPECT_FALSE(SkipButtonShown());
  g_bLevelOver = 1;
  PostMessageA(g_hMainWnd, WM_COMMAND, kCmdPlayJumpSubState, kSubGoalsMet);
  ASSERT_TRUE(RunUntil([] { return g_LevelSignMgr.IsShowing() && g_LevelSignMgr.GetKind() == kSignPassed; }, 2000));
  PostMessageA(g_hMainWnd, WM_COMMAND, kCmdSignPassedContinue, 0);
  ASSERT_TRUE(RunUntil([] { return g_nCurrentLevel == 2 && PlayingPastTheGoals(); }, 2000))
      << "level " << g_nCurrentLevel << ", sub-state " << (Play() ? Play()->GetSubState() : -1);
  EXPECT_TRUE(g_TipMgr.AreTipsOn());
  EXPECT_TRUE(SkipButtonShown());
  EXPECT_TRUE(RunUntil([] { return SpriteIdExists(kTipArrowSpriteId) && SkipButtonShown(); }, 400))
      << "no tip arrow on the second tutorial level";
  Close();
}

INSTANTIATE_TEST_SUITE_P(Modes, PlayAcceptance, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == 0 ? "Career" : "Casual");
                         });

}  // namespace
}  // namespace startup_test
