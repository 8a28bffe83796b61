// After a kill at a career level's pass sign (the pass kept), the next start's Continue opens
// the globe on the level after the one passed, as the sign's way on goes to it, and Play starts that level.
// After a kill at a tutorial level's pass sign, Continue goes on where the sign's way on goes: into the next
// tutorial level, and after the last one to the globe with the first property picked.
// The whole game on the shipped data, driven through posted input; the level won through the developer
// codes, which end it as met goals end it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>

#include "RouteDriver.h"
#include "engine/graphics/ZekGuiCtrl.h"
#include "engine/graphics/ZekGuiMgr.h"
#include "game/app/GameFrame.h"
#include "game/app/GameStateMgr.h"
#include "game/app/StateFactory.h"
#include "game/app/User.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/Person.h"
#include "game/playui/TipMgr.h"
#include "game/playui/LevelSignMgr.h"
#include "game/screens/GlobeMap.h"
#include "game/screens/GlobeState.h"
#include "game/screens/LevelState.h"
#include "game/screens/ModeState.h"
#include "game/screens/TitleState.h"
#include "game/screens/TravelState.h"

namespace startup_test {
namespace {

// A profile that passed the tutorial (levels 1 to 3) with level 4 open and tips turned off; no server is asked.
const char kTutorialDone[] =
    "[Net]\nNoCommunication=1\n"
    "[Misc]\nNumUsers=1\nDefaultUserGuid=5eed0000-0000-4000-8000-0000000091f7\n"
    "[User0]\nName=Gale\nScoreName=Gale\nGuid=5eed0000-0000-4000-8000-0000000091f7\nAllLevelStatus=02221\n"
    "DisableTips=1\n";

class GlobeAfterPass : public RouteDriver {
protected:
  std::function<bool()> In(int state) {
    return [this, state] { return CurrentStateId() == state; };
  }
  // The logo let go with Space until the title shows.
  bool ToTitle() {
    return Until("the title", 600, In(kStateTitle), [this] {
      if (idle >= 20) Key(SDLK_SPACE);
    });
  }
  // Career level 4 chosen through Play career and Select level, until its play has begun.
  bool ToLevelFourPlaying() {
    return Until("career level 4 playing", 2400,
                 [this] { return CurrentStateId() == kStatePlay && g_nCurrentLevel == 4 && SubState() == kSubPlaying; },
                 [this] {
                   if (idle < 20) return;
                   if (CurrentStateId() == kStateTitle) ClickControl(kCmdTitleCareer);
                   if (CurrentStateId() == kStateMode) ClickControl(kCmdModeSelectLevel);
                   if (CurrentStateId() == kStateLevel) ClickControl(kCmdLevelSlotBase + 4);
                   if (CurrentStateId() == kStateMessageBox) Key(SDLK_y);
                   if (CurrentStateId() == kStatePlay && SignShowing(kSignGoals)) ClickControl(kCmdSignGoalsContinue);
                 });
  }
  // The developer codes typed as keys on the play screen: developer mode on, then the pass code.
  bool PassWithDeveloperCodes() {
    for (const char* code : {"gretovanik", "windaroke"}) {
      for (const char* c = code; *c != '\0'; ++c) Key(*c);
      if (g_bPlayDeveloperMode == 0) {
        ADD_FAILURE() << "developer mode did not come on";
        return false;
      }
    }
    return Until("the pass sign", 2400, [] { return SignShowing(kSignPassed); });
  }
  // The globe's pick once its agent has had time to make it: the level selected, and the one level button
  // drawn as selected.
  static std::string GlobePick() {
    auto* globe = dynamic_cast<CGlobeState*>(g_GameStateMgr.GetCurrentGameState());
    if (globe == nullptr || globe->GetGuiMgr() == nullptr) return "no globe";
    std::string marked;
    for (CZekGuiCtrl* c = globe->GetGuiMgr()->GetFirst(); c != nullptr; c = globe->GetGuiMgr()->GetNext())
      if (c->m_id > static_cast<int32_t>(kCmdGlobeLevelBase) && c->m_id <= static_cast<int32_t>(kCmdGlobeLevelBase) + 50 &&
          (c->m_flags & kGlobeSelectedFlag) != 0)
        marked.append(" ").append(std::to_string(c->m_id - static_cast<int32_t>(kCmdGlobeLevelBase)));
    return "level " + std::to_string(g_GlobeMap.GetSelectedLevel()) + ", marked" + marked;
  }
};

// A kill at each tutorial level's pass sign. Tutorial A is reached as a new profile reaches it (Play career,
// the globe's Tutorial, the travel screen's Play); B and C through Play career and Select level, as a profile
// that passed the tutorials before them. Each is won through the developer codes.
TEST_F(GlobeAfterPass, AKillAtATutorialsPassSignThenContinueGoesOnWhereTheSignLeads) {
  const struct {
    int level;
    const char* settings;
  } kTutorials[] = {
      {1, "[Net]\nNoCommunication=1\n"},
      {2,
       "[Net]\nNoCommunication=1\n[Misc]\nNumUsers=1\nDefaultUserGuid=5eed0000-0000-4000-8000-0000000091f7\n"
       "[User0]\nName=Gale\nScoreName=Gale\nGuid=5eed0000-0000-4000-8000-0000000091f7\nAllLevelStatus=021\n"},
      {3,
       "[Net]\nNoCommunication=1\n[Misc]\nNumUsers=1\nDefaultUserGuid=5eed0000-0000-4000-8000-0000000091f7\n"
       "[User0]\nName=Gale\nScoreName=Gale\nGuid=5eed0000-0000-4000-8000-0000000091f7\nAllLevelStatus=0221\n"},
  };
  for (const auto& tutorial : kTutorials) {
    const int level = tutorial.level;
    SCOPED_TRACE("tutorial level " + std::to_string(level));
    if (level > 1) {
      RouteDriver::TearDown();
      RouteDriver::SetUp();
    }
    ASSERT_TRUE(Launch(tutorial.settings));
    ASSERT_TRUE(ToTitle());
    ASSERT_TRUE(Until("the tutorial level playing", 4800,
                      [this, level] {
                        return CurrentStateId() == kStatePlay && g_nCurrentLevel == level && SubState() == kSubPlaying;
                      },
                      [this, level] {
                        if (idle < 20) return;
                        if (CurrentStateId() == kStateTitle) ClickControl(kCmdTitleCareer);
                        if (CurrentStateId() == kStateMode) ClickControl(kCmdModeSelectLevel);
                        if (CurrentStateId() == kStateLevel) ClickControl(kCmdLevelSlotBase + level);
                        if (CurrentStateId() == kStateMessageBox) Key(SDLK_y);
                        if (CurrentStateId() == kStateGlobe) ClickControl(kCmdGlobeTutorial);
                        if (CurrentStateId() == kStateTravel) ClickControl(kCmdTravelPlay);
                        if (CurrentStateId() == kStatePlay && SignShowing(kSignGoals))
                          ClickControl(kCmdSignGoalsContinue);
                      }));
    ASSERT_TRUE(PassWithDeveloperCodes());
    Frame();
    ASSERT_TRUE(g_CurrentUser.IsLevelPassed(level));
    ASSERT_EQ(g_CurrentUser.GetLevelStatus(level + 1), 1);

    Kill();
    ASSERT_TRUE(Relaunch());
    ASSERT_TRUE(ToTitle());
    bool globeSeen = false;
    ASSERT_TRUE(Until("Continue taken", 2400,
                      [this] { return CurrentStateId() == kStatePlay || CurrentStateId() == kStateGlobe; },
                      [this] {
                        if (idle < 20) return;
                        if (CurrentStateId() == kStateTitle) ClickControl(kCmdTitleCareer);
                        if (CurrentStateId() == kStateMode) ClickControl(kCmdModeContinue);
                      }));
    EXPECT_TRUE(g_CurrentUser.IsLevelPassed(level));
    if (level < 3) {
      // The next tutorial level, from its start, its tutorial running, as the sign's Continue opens it.
      ASSERT_TRUE(Until("the next tutorial level playing", 2400,
                        [this, level] {
                          return CurrentStateId() == kStatePlay && g_nCurrentLevel == level + 1 &&
                                 SubState() == kSubPlaying;
                        },
                        [this, &globeSeen] {
                          globeSeen = globeSeen || CurrentStateId() == kStateGlobe;
                          if (idle < 20) return;
                          if (SignShowing(kSignGoals)) ClickControl(kCmdSignGoalsContinue);
                        }))
          << "Continue went on to state " << CurrentStateId() << ", level " << g_nCurrentLevel;
      EXPECT_FALSE(globeSeen) << "Continue opened the globe, which has no tutorial level to pick";
      EXPECT_TRUE(g_TipMgr.AreTipsOn()) << "the tutorial does not run";
      ASSERT_TRUE(SaveScreen((startFolder / ("tutorial-" + std::to_string(level + 1) + "-after-a-kill.png")).string()));
    } else {
      // Past the last tutorial: the globe, with the first property picked and PLAY to start it.
      ASSERT_TRUE(Until("the globe", 2400, In(kStateGlobe)));
      for (int i = 0; i < 100; ++i) Frame();
      EXPECT_EQ(GlobePick(), "level 4, marked 4");
      ASSERT_TRUE(Until("level 4 in play", 2400, [this] { return CurrentStateId() == kStatePlay; }, [this] {
        if (idle < 20) return;
        if (CurrentStateId() == kStateGlobe) ClickControl(kCmdGlobePlay);
        if (CurrentStateId() == kStateTravel) ClickControl(kCmdTravelPlay);
      }));
      EXPECT_EQ(g_nCurrentLevel, 4);
    }
    CloseWindow();
  }
}

TEST_F(GlobeAfterPass, AKillAtThePassSignThenContinueOpensTheGlobeOnTheNextLevel) {
  ASSERT_TRUE(Launch(kTutorialDone));
  ASSERT_TRUE(ToLevelFourPlaying());
  ASSERT_TRUE(PassWithDeveloperCodes());
  Frame();
  ASSERT_TRUE(g_CurrentUser.IsLevelPassed(4));

  Kill();
  ASSERT_TRUE(Relaunch());
  ASSERT_TRUE(Until("the globe after Continue", 2400, In(kStateGlobe), [this] {
    if (idle < 20) return;
    if (CurrentStateId() == kStateTitle) ClickControl(kCmdTitleCareer);
    if (CurrentStateId() == kStateMode) ClickControl(kCmdModeContinue);
  }));
  // The pass is kept.
  EXPECT_TRUE(g_CurrentUser.IsLevelPassed(4));
  for (int i = 0; i < 100; ++i) Frame();
  EXPECT_EQ(GlobePick(), "level 5, marked 5");
  EXPECT_EQ(g_nCurrentLevel, 5);
  ASSERT_TRUE(SaveScreen((startFolder / "globe-after-a-kill-at-the-pass-sign.png").string()));
  // Play goes on there: the next level is the one started.
  ASSERT_TRUE(Until("level 5 in play", 2400, [this] { return CurrentStateId() == kStatePlay; }, [this] {
    if (idle < 20) return;
    if (CurrentStateId() == kStateGlobe) ClickControl(kCmdGlobePlay);
    if (CurrentStateId() == kStateTravel) ClickControl(kCmdTravelPlay);
  }));
  EXPECT_EQ(g_nCurrentLevel, 5);
  CloseWindow();
}

}  // namespace
}  // namespace startup_test
