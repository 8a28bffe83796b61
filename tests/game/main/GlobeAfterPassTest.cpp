// After a kill at a career level's pass sign (the pass kept), the next start's Continue opens
// the globe on the level after the one passed, as the sign's way on goes to it, and Play starts that level.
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
