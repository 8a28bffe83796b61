// What the player's own clicks on the play screen do, in the whole game on the shipped data, fed only with
// posted mouse events: when a job ends under the cursor and the bar's menu changes by itself, a press
// aimed at the menu before does not land on the new one's Demolish, while the same press a moment later
// does.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <string>

#include "RouteDriver.h"
#include "engine/graphics/ZekGuiCtrl.h"
#include "engine/graphics/ZekGuiMgr.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameStateMgr.h"
#include "game/app/PlayGlobals.h"
#include "game/app/StateFactory.h"
#include "game/play/CityMap.h"
#include "game/play/HouseJob.h"
#include "game/play/PlayState.h"
#include "game/play/Player.h"
#include "game/play/Plot.h"
#include "game/play/Property.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarMenuHouseRules.h"
#include "game/playui/BarMenuMgr.h"
#include "game/playui/LevelSignMgr.h"
#include "game/screens/PopupTipState.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

namespace startup_test {
namespace {

// A player with a profile who plays offline.
const char kProfile[] =
    "[Net]\nNoCommunication=1\n"
    "[Misc]\nNumUsers=1\nDefaultUserGuid=5eed0000-0000-4000-8000-00000000c11c\n"
    "[User0]\nName=Clicks\nScoreName=\nGuid=5eed0000-0000-4000-8000-00000000c11c\nAllLevelStatus=0221\n";
// Casual map 2: the player starts with two houses and an office.
constexpr int kCasualMode = 1;
constexpr int kMailMap = 2;
constexpr int kMenuHouse = 13;
constexpr int kMenuJobInProgress = 16;

bool Mine(const CPlot& p) { return p.Property.Owner == kOwnerPlayer; }
bool IsHouse(const CPlot& p) { return p.Property.GetCategory() == kCategoryHouse; }

class PlayClicks : public RouteDriver {
protected:
  // A new game of the mode on the level or map, as the title's keys start one, played past its goals
  // sign; false when it does not get there.
  bool StartLevel(int mode, int level) {
    if (!Launch(kProfile)) return false;
    if (!Until("the title", 600, [this] { return CurrentStateId() == kStateTitle; }, [this] {
          if (idle < 20) return;
          if (frames % 40 < 20)
            Click(512, 384);
          else
            Key(SDLK_SPACE);
        }))
      return false;
    g_nGameMode = static_cast<DWORD>(mode);
    if (mode == kCasualMode)
      g_nCurrentCasualMap = level;
    else
      g_nLevelToPlay = level;
    PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, kCmdNewGame, 0);
    return Until("the level in play", 2400, [] { return SubState() == kSubPlaying && !SignShowing(kSignGoals); },
                 [this] { Answer(); });
  }
  // What a player does about what comes up on its own: the goals sign continued, a popup tip closed, the
  // mayor hurried.
  void Answer() {
    if (idle < 20) return;
    if (SignShowing(kSignGoals)) ClickControl(kCmdSignGoalsContinue);
    if (CurrentStateId() == kStatePopupTip) ClickControl(kCmdPopupTipResume);
  }
  static CPlot* Plot(int index) { return g_CityMap.GetPlot(index); }
  static CZekGuiCtrl* BarButton(int id) {
    CZekGuiMgr* gui = CBarMenu::GetPlayGui();
    return gui != nullptr ? gui->FindControl(id) : nullptr;
  }
  static bool Centre(int id, int* x, int* y) {
    const CZekGuiCtrl* button = BarButton(id);
    if (button == nullptr) return false;
    *x = (button->m_rect.left + button->m_rect.right) / 2;
    *y = (button->m_rect.top + button->m_rect.bottom) / 2;
    return true;
  }
  static bool Enabled(int id) {
    const CZekGuiCtrl* button = BarButton(id);
    return button != nullptr && (button->m_flags & kGuiDisabled) == 0;
  }
};

TEST_F(PlayClicks, APressAimedAtTheMenuBeforeAJobEndedDoesNotDemolish) {
  ASSERT_TRUE(StartLevel(kCasualMode, kMailMap));
  // The player's house, its menu opened by a click and a job started from it.
  int house = -1;
  for (int i = 0; i < g_CityMap.GetPlotCount() && house < 0; ++i)
    if (Mine(*Plot(i)) && IsHouse(*Plot(i)) && Plot(i)->State == kPlotNormal && !Plot(i)->Job.IsActive()) house = i;
  ASSERT_GE(house, 0);
  ASSERT_TRUE(ClickPlot(house));
  ASSERT_TRUE(Until("the house menu", 40, [] { return OpenMenu() == kMenuHouse; }));
  int job = 0;
  for (int id : {kCmdHouseLandscape, kCmdHouseUpgrade, kCmdHouseInspect, kCmdHouseRepair})
    if (job == 0 && Enabled(id)) job = id;
  ASSERT_NE(job, 0) << "no job the player can start on the house";
  ASSERT_TRUE(ClickControl(job));
  ASSERT_TRUE(Until("the job under way", 40, [] { return OpenMenu() == kMenuJobInProgress; }));
  const int model = Plot(house)->Property.Model;
  // The player rests the cursor on the bar, where the next choice will be, and waits for the job.
  MoveTo(600, 704);
  ASSERT_TRUE(Until("the job's end", 6000, [] { return OpenMenu() == kMenuHouse && BarButton(kCmdHouseDemolish) != nullptr; },
                    [this] { Answer(); }));
  ASSERT_TRUE(Enabled(kCmdHouseDemolish)) << "the house could not be demolished anyway";
  int x = 0, y = 0;
  ASSERT_TRUE(Centre(kCmdHouseDemolish, &x, &y));
  // Right after the menu came up by itself, the press lands on nothing.
  const DWORD switched = GetTickCount();
  Click(x, y);
  ASSERT_LT(GetTickCount() - switched, CBarMenuMgr::kByItselfPressHoldMs);
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_NE(Plot(house)->Job.Kind, kJobDemolish);
  EXPECT_EQ(Plot(house)->Property.Model, model);
  EXPECT_EQ(OpenMenu(), kMenuHouse);
  // The same press once the moment is over demolishes.
  while (GetTickCount() - switched < CBarMenuMgr::kByItselfPressHoldMs) Frame();
  ASSERT_TRUE(Centre(kCmdHouseDemolish, &x, &y));
  Click(x, y);
  EXPECT_TRUE(Until("the demolition", 40, [&] { return Plot(house)->Job.Kind == kJobDemolish; }));
  CloseWindow();
}

}  // namespace
}  // namespace startup_test
