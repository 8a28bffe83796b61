// Another level picked in the Passport opened from play leaves the running level as it was: while the
// "start a new game?" box stands over the play screen, the bar's goals read in their own words, with their
// values filled in; No to the box and closing the Passport that comes again go on with the same level, its
// goals and their texts. The whole game on the shipped data, driven through the player's buttons and keys.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "RouteDriver.h"
#include "game/app/GameFrame.h"
#include "game/app/GameStateMgr.h"
#include "game/app/StateFactory.h"
#include "game/play/Goal.h"
#include "game/play/GoalMgr.h"
#include "game/play/LevelMgr.h"
#include "game/play/PlayState.h"
#include "game/playui/LevelSignMgr.h"
#include "game/screens/LevelState.h"
#include "game/screens/MenuState.h"
#include "game/screens/ModeState.h"
#include "game/screens/TitleState.h"

namespace startup_test {
namespace {

// A profile with levels 1 to 11 passed and 12 open, tips off; no server is asked. Level 11 is played
// again, so the last open level is not the running one.
const char kTwelveOpen[] =
    "[Net]\nNoCommunication=1\n"
    "[Misc]\nNumUsers=1\nDefaultUserGuid=5eed0000-0000-4000-8000-0000000091f8\n"
    "[User0]\nName=Gale\nScoreName=Gale\nGuid=5eed0000-0000-4000-8000-0000000091f8\n"
    "AllLevelStatus=0222222222221\nDisableTips=1\n";

constexpr int kRunning = 11;
constexpr int kPicked = 8;

class PassportGoals : public RouteDriver {
protected:
  static CLevelState* Dialog() { return dynamic_cast<CLevelState*>(g_GameStateMgr.GetCurrentGameState()); }

  // In the Passport: turn to the level's page, then pick it.
  void PickInPassport(int level) {
    CLevelState* dialog = Dialog();
    if (dialog == nullptr) return;
    const int page = (level - 1) / 5 + 1;
    if (dialog->GetPage() < page)
      ClickControl(kCmdLevelNext);
    else if (dialog->GetPage() > page)
      ClickControl(kCmdLevelPrevious);
    else
      ClickControl(kCmdLevelSlotBase + (level - 1) % 5 + 1);
  }

  // The goals as the bar's panel and the top bar word them: each shown goal's long and short text with
  // its tick.
  static std::string GoalLines() {
    std::string lines;
    for (int i = 0; i < g_GoalMgr.GetCount(); ++i) {
      CGoal* goal = g_GoalMgr.GetGoal(i);
      char text[kGoalTextSize] = "";
      char brief[kGoalTextSize] = "";
      if (goal == nullptr || goal->hidden || !goal->GetDescription(text) || !goal->GetShortDescription(brief))
        continue;
      lines += std::string(goal->IsComplete() ? "+" : "-") + text + " | " + brief + "\n";
    }
    return lines;
  }
};

TEST_F(PassportGoals, AnotherLevelPickedFromPlayThenNoKeepsTheRunningLevelAndItsGoalTexts) {
  ASSERT_TRUE(Launch(kTwelveOpen));
  ASSERT_TRUE(Until("career level 11 playing", 4800,
                    [this] { return CurrentStateId() == kStatePlay && SubState() == kSubPlaying; },
                    [this] {
                      if (idle < 20) return;
                      if (CurrentStateId() == kStateTitle) ClickControl(kCmdTitleCareer);
                      if (CurrentStateId() == kStateMode) ClickControl(kCmdModeSelectLevel);
                      if (CurrentStateId() == kStateLevel) PickInPassport(kRunning);
                      if (CurrentStateId() == kStateMessageBox) Key(SDLK_y);
                      if (CurrentStateId() == kStatePlay && SignShowing(kSignGoals))
                        ClickControl(kCmdSignGoalsContinue);
                    }));
  for (int i = 0; i < 20; ++i) Frame();
  ASSERT_EQ(g_nCurrentLevel, kRunning);
  ASSERT_EQ(g_LevelMgr.GetLevel(), kRunning);
  const std::string goals = GoalLines();
  ASSERT_FALSE(goals.empty());
  ASSERT_EQ(goals.find('%'), std::string::npos) << goals;
  ASSERT_TRUE(SaveScreen((startFolder / "passport-goals-play.png").string()));

  // Menu, Passport, level 8: the box asks before a new game.
  ASSERT_TRUE(Until("the box after level 8 picked", 1200, [this] { return CurrentStateId() == kStateMessageBox; },
                    [this] {
                      if (idle < 20) return;
                      if (CurrentStateId() == kStatePlay) Key(SDLK_ESCAPE);
                      if (CurrentStateId() == kStateMenu) ClickControl(kCmdMenuPassport);
                      if (CurrentStateId() == kStateLevel) PickInPassport(kPicked);
                    }));
  for (int i = 0; i < 20; ++i) Frame();
  ASSERT_TRUE(SaveScreen((startFolder / "passport-goals-box.png").string()));
  const std::string underBox = GoalLines();
  EXPECT_EQ(underBox.find('%'), std::string::npos) << "under the box:\n" << underBox;
  EXPECT_EQ(underBox, goals);

  // No; the Passport that comes again, closed.
  ASSERT_TRUE(Until("the Passport again", 1200, [this] { return CurrentStateId() == kStateLevel; }, [this] {
    if (idle >= 20 && CurrentStateId() == kStateMessageBox) Key(SDLK_n);
  }));
  const std::string underPassport = GoalLines();
  EXPECT_EQ(underPassport.find('%'), std::string::npos) << "under the Passport again:\n" << underPassport;
  ASSERT_TRUE(Until("play again", 1200, [this] { return CurrentStateId() == kStatePlay; }, [this] {
    if (idle >= 20 && CurrentStateId() == kStateLevel) Key(SDLK_ESCAPE);
  }));
  for (int i = 0; i < 20; ++i) Frame();
  ASSERT_TRUE(SaveScreen((startFolder / "passport-goals-after-no.png").string()));
  EXPECT_EQ(SubState(), kSubPlaying);
  EXPECT_EQ(g_nCurrentLevel, kRunning);
  EXPECT_EQ(g_LevelMgr.GetLevel(), kRunning);
  EXPECT_EQ(GoalLines(), goals);
  CloseWindow();
}

}  // namespace
}  // namespace startup_test
