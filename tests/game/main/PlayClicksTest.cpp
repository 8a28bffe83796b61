// What the player's own clicks on the play screen do, in the whole game on the shipped data, fed only with
// posted mouse events: a click on any part of an empty lot of the player's opens the lot's menu, a click on
// the grass beside it the money menu; a click on the house a card arrived on, a payday later, opens the
// card, whose OK pays or charges its money; and when a job ends under the cursor and the bar's menu changes
// by itself, a press aimed at the menu before does not land on the new one's Demolish, while the same press
// a moment later does; and a quick click on a bar button that opens another menu in place leaves alone the
// button that comes up under the pointer: the worker answers no click the player did not make.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <sstream>
#include <string>

#include "RouteDriver.h"
#include "engine/graphics/ZekGuiCtrl.h"
#include "engine/graphics/ZekGuiMgr.h"
#include "game/app/GameStateMgr.h"
#include "game/app/StateFactory.h"
#include "game/play/CityMap.h"
#include "game/play/HouseJob.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStats.h"
#include "game/play/Player.h"
#include "game/play/Plot.h"
#include "game/play/Property.h"
#include "game/play/Person.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarMenuBlueprintFamily.h"
#include "game/playui/BarMenuConstruct.h"
#include "game/playui/BarMenuHouseRules.h"
#include "game/playui/BarMenuMgr.h"
#include "game/playui/BarMenuPlot.h"
#include "game/playui/BarTabs.h"
#include "game/playui/LevelSignMgr.h"
#include "game/screens/EndlessState.h"
#include "game/screens/MailState.h"
#include "game/screens/ModeState.h"
#include "game/screens/PopupTipState.h"
#include "game/screens/TitleState.h"
#include "platform/Win32Time.h"
#include "tools/artgen/HouseRows.h"

namespace startup_test {
namespace {

// A player who plays offline, has passed career level 3 (casual opens) and has casual map 2 open.
const char kProfile[] =
    "[Net]\nNoCommunication=1\n"
    "[Misc]\nNumUsers=1\nDefaultUserGuid=5eed0000-0000-4000-8000-00000000c11c\n"
    "[User0]\nName=Clicks\nScoreName=\nGuid=5eed0000-0000-4000-8000-00000000c11c\nAllLevelStatus=02221\n"
    "AllCasualLevelStatus=000101\n";
// Casual map 1: the player starts with two empty lots. Casual map 2: the player starts with two houses and
// the office that brings mail.
constexpr int kLotsMap = 1;
constexpr int kMailMap = 2;
constexpr int kMenuMoney = 1;
constexpr int kMenuPlot = 9;
constexpr int kMenuHouse = 13;
constexpr int kMenuJobInProgress = 16;

bool Mine(const CPlot& p) { return p.Property.Owner == kOwnerPlayer; }
bool IsHouse(const CPlot& p) { return p.Property.GetCategory() == kCategoryHouse; }

class PlayClicks : public RouteDriver {
protected:
  // A casual map as a player starts it: the title's casual button, the mode box's new game, the map on the
  // map picker; played past its goals sign. False when it does not get there.
  bool StartMap(int map) {
    if (!Launch(kProfile)) return false;
    const auto in = [this](int state) { return [this, state] { return CurrentStateId() == state; }; };
    return Until("the title", 600, in(kStateTitle),
                 [this] {
                   if (idle < 20) return;
                   if (frames % 40 < 20)
                     Click(512, 384);
                   else
                     Key(SDLK_SPACE);
                 }) &&
           Until("the mode box", 600, in(kStateMode), [this] { if (idle >= 20) ClickControl(kCmdTitleCasual); }) &&
           Until("the map picker", 1200, in(kStateEndless),
                 [this] { if (idle >= 20) ClickControl(kCmdModeNewCasual); }) &&
           Until("the play screen", 2400, in(kStatePlay),
                 [this, map] { if (idle >= 20) ClickControl(kCmdEndlessPlayFirst + map - 1); }) &&
           Until("the level in play", 2400, [] { return SubState() == kSubPlaying && !SignShowing(kSignGoals); },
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
  // The first plot of the player's that carries a card, -1 when none.
  static int CardPlot() {
    for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
      const CPlot& p = *Plot(i);
      if (Mine(p) && (p.State == kPlotLucketCard || p.State == kPlotPursehallCard)) return i;
    }
    return -1;
  }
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

// Every part of an empty lot of the player's takes the click and opens the lot's menu: its corners, its
// sides, its middle, its foot and its top, whose upper third took no click while the lots reached higher than
// the box the game clicks an empty lot in. The lot is the yard the map draws under the plot (kPlotLot). A
// click on the grass beside the lots opens the money menu in between, so each part opens the menu anew.
TEST_F(PlayClicks, EveryPartOfAnEmptyLotOfThePlayersOpensItsMenu) {
  ASSERT_TRUE(StartMap(kLotsMap));
  ASSERT_TRUE(Until("the player free to click", 400,
                    [this] { return CurrentStateId() == kStatePlay && SubState() == kSubPlaying && idle >= 20; },
                    [this] { Answer(); }));
  const int lot = FirstEmptyPlayerPlot();
  ASSERT_GE(lot, 0) << "casual map 1 gives the player no empty lot";
  const int x = Plot(lot)->XMap, y = Plot(lot)->YMap;
  const int middle = (kPlotLot.top + kPlotLot.bottom) / 2, topThird = kPlotLot.top + (kPlotLot.bottom - kPlotLot.top) / 3;
  const struct {
    const char* part;
    int dx, dy;
  } kParts[] = {
      {"top left corner", kPlotLot.left, kPlotLot.top},     {"top", 0, kPlotLot.top},
      {"top right corner", kPlotLot.right, kPlotLot.top},   {"upper third", 0, topThird},
      {"left side", kPlotLot.left, middle},                 {"middle", 0, middle},
      {"right side", kPlotLot.right, middle},               {"bottom left corner", kPlotLot.left, kPlotLot.bottom},
      {"foot", 0, kPlotLot.bottom},                         {"bottom right corner", kPlotLot.right, kPlotLot.bottom},
  };
  // Grass right of every plot of the map, clear of the mayor and the worker.
  constexpr int kGrassX = 980, kGrassY = 400;
  for (const auto& part : kParts) {
    SCOPED_TRACE(part.part);
    Click(kGrassX, kGrassY);
    ASSERT_TRUE(Until("the money menu", 40, [] { return OpenMenu() == kMenuMoney && g_CityMap.GetSelectedIndex() < 0; },
                      [this] { Answer(); }));
    Click(x + part.dx, y + part.dy);
    EXPECT_TRUE(Until("the lot's menu", 40,
                      [lot] { return OpenMenu() == kMenuPlot && g_CityMap.GetSelectedIndex() == lot; }));
  }
  CloseWindow();
}

TEST_F(PlayClicks, AClickOnTheHouseWithTheEnvelopeOpensTheCardAndItsOkPaysOrCharges) {
  ASSERT_TRUE(StartMap(kMailMap));
  // The card comes as the city's mail event brings it.
  ASSERT_TRUE(Until("a card on one of the player's houses", 6000, [] { return CardPlot() >= 0; },
                    [this] { Answer(); }));
  const int card = CardPlot();
  // The player takes a while to get there (the mayor's tip read, something else finished first): the next
  // payday comes and goes, and the card is still there.
  const int32_t paydays = g_LevelStats.Get(kCountPaydays);
  ASSERT_TRUE(Until("the next payday", 400, [&] { return g_LevelStats.Get(kCountPaydays) > paydays; },
                    [this] { Answer(); }));
  ASSERT_TRUE(Until("the player free to click", 400,
                    [this] { return CurrentStateId() == kStatePlay && SubState() == kSubPlaying && idle >= 20; },
                    [this] { Answer(); }));
  ASSERT_EQ(CardPlot(), card) << "the card left before the player could click it";
  ASSERT_TRUE(ClickPlot(card));
  ASSERT_TRUE(Until("the mail dialog", 40, [this] { return CurrentStateId() == kStateMail; }));
  EXPECT_EQ(Plot(card)->State, kPlotNormal) << "the envelope is gone";
  auto* mail = dynamic_cast<CMailState*>(g_GameStateMgr.GetCurrentGameState());
  ASSERT_NE(mail, nullptr);
  EXPECT_NE(mail->GetKind(), kMailKindRoyaltyCheck);
  EXPECT_EQ(mail->GetStartX(), Plot(card)->XMap);
  EXPECT_EQ(mail->GetStartY(), Plot(card)->YMap);
  const int32_t amount = mail->GetMoney();
  ASSERT_NE(amount, 0);
  // The card zooms out and its cover fades before OK shows.
  int x = 0, y = 0;
  ASSERT_TRUE(Until("the card's OK", 200, [&] { return FindControlCentre(kCmdMailOk, &x, &y); }));
  const int64_t held = g_Player.GetMoney();
  Click(x, y);
  ASSERT_TRUE(Until("the play screen again with the card's money", 200, [&] {
    return CurrentStateId() == kStatePlay && g_Player.GetMoney() != held;
  }));
  EXPECT_EQ(g_Player.GetMoney(), std::max<int64_t>(0, held + amount));
  EXPECT_EQ(Plot(card)->State, kPlotNormal);
  CloseWindow();
}

TEST_F(PlayClicks, APressAimedAtTheMenuBeforeAJobEndedDoesNotDemolish) {
  ASSERT_TRUE(StartMap(kMailMap));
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


// What one quick click may have changed besides the menu: the player's money, workers, materials and
// blueprints, a blueprint being drafted, a job on a plot.
std::string PlayerWorld() {
  std::ostringstream w;
  w << g_Player.GetMoney() << " $ " << g_Player.GetWorkers() << " workers " << g_Player.GetMaterials()
    << " materials, blueprints";
  for (int model = 0; model < CPlayer::kModelCount; ++model)
    if (g_Player.HasBlueprint(model)) w << ' ' << model;
  if (g_Player.GetDraftingTimer().IsActive()) w << ", drafting";
  for (int i = 0; i < g_CityMap.GetPlotCount(); ++i)
    if (g_CityMap.GetPlot(i)->Job.IsActive()) w << ", a job on plot " << i;
  return w.str();
}

// One quick click (press and release within one frame, as a quick click of a real mouse reaches the game) on
// each bar button that opens another menu in place: the construct families from the player's empty lot and
// back, the next page of houses, the blueprint families and back, and Buy on a lot of the city's, whose own
// menu follows. The new menu comes up under the pointer before the frame's update; the button there was not
// under the press, so it neither answers nor acts: the worker says nothing (Services used to bring "We can't
// build that service yet" for the Service Station, the houses' blueprints "We already have that blueprint,
// boss." for the farmhouse), and nothing is built, bought or ordered. A press of its own on a grey button
// there is still answered.
TEST_F(PlayClicks, AQuickClickThatOpensAMenuInPlaceLeavesTheButtonUnderThePointerAlone) {
  ASSERT_TRUE(StartMap(kLotsMap));
  ASSERT_TRUE(Until("the player free to click", 400,
                    [this] { return CurrentStateId() == kStatePlay && SubState() == kSubPlaying && idle >= 20; },
                    [this] { Answer(); }));
  const int lot = FirstEmptyPlayerPlot();
  ASSERT_GE(lot, 0) << "casual map 1 gives the player no empty lot";
  struct Step {
    int command;
    int menu;  // the menu the click opens
  };
  const Step kPlotSteps[] = {
      {kPlotCmdConstructService, kBarMenuConstructService},   {kCmdConstructBack, kMenuPlot},
      {kPlotCmdConstructHouse, kBarMenuConstructHouse},        {kCmdConstructHouseMore, kBarMenuConstructHouseMore},
      {kCmdConstructBack, kMenuPlot},                          {kPlotCmdConstructBuilding, kBarMenuConstructBuilding},
      {kCmdConstructBack, kMenuPlot},                          {kPlotCmdConstructLandmark, kBarMenuConstructPark},
      {kCmdConstructBack, kMenuPlot},                          {kPlotCmdConstructHotel, kBarMenuConstructHotel},
      {kCmdConstructBack, kMenuPlot},
  };
  const Step kBlueprintSteps[] = {
      {kBarCmdBlueprintsHouses, kBarMenuBlueprintsHouses},       {kBarCmdBlueprintsBack, kBarMenuBlueprints},
      {kBarCmdBlueprintsHotels, kBarMenuBlueprintsHotels},       {kBarCmdBlueprintsBack, kBarMenuBlueprints},
      {kBarCmdBlueprintsServices, kBarMenuBlueprintsServices},   {kBarCmdBlueprintsBack, kBarMenuBlueprints},
      {kBarCmdBlueprintsBuildings, kBarMenuBlueprintsAdvanced},  {kBarCmdBlueprintsBack, kBarMenuBlueprints},
      {kBarCmdBlueprintsLandmarks, kBarMenuBlueprintsParks},     {kBarCmdBlueprintsBack, kBarMenuBlueprints},
  };
  int stepsMade = 0, greyUnderPointer = 0;
  const auto walk = [&](const char* from, int first, const Step* steps, int count) {
    int menu = first;
    for (int i = 0; i < count; ++i) {
      const Step& step = steps[i];
      SCOPED_TRACE(std::string(from) + ": command " + std::to_string(step.command) + " of menu " +
                   std::to_string(menu) + " to menu " + std::to_string(step.menu));
      ASSERT_EQ(OpenMenu(), menu);
      int x = 0, y = 0;
      // A family the map does not offer yet shows no lit button: the walk goes on without it.
      if (!Centre(step.command, &x, &y) || !Enabled(step.command)) continue;
      MoveTo(x, y);
      Frame();
      g_Worker.StopTalking();
      const std::string world = PlayerWorld();
      QuickClick(x, y);
      ASSERT_TRUE(Until("the menu the click opens", 4, [&] { return OpenMenu() == step.menu; }));
      for (int f = 0; f < 3; ++f) Frame();
      EXPECT_FALSE(g_Worker.IsTalking()) << "the worker said \"" << g_Worker.GetTopicName() << "\"";
      EXPECT_EQ(PlayerWorld(), world);
      EXPECT_EQ(OpenMenu(), step.menu);
      ++stepsMade;
      menu = step.menu;
      // The player's own press on a grey button under the pointer is answered as ever.
      CZekGuiMgr* gui = CBarMenu::GetPlayGui();
      const CZekGuiCtrl* under = gui != nullptr ? gui->HitTest(x, y) : nullptr;
      if (under != nullptr && (under->m_flags & kGuiDisabled) != 0) {
        ++greyUnderPointer;
        QuickClick(x, y);
        Frame();
        EXPECT_TRUE(g_Worker.IsTalking()) << "a press on the grey button " << under->m_id << " was not answered";
        g_Worker.StopTalking();
        EXPECT_EQ(PlayerWorld(), world);
      }
    }
  };
  ASSERT_TRUE(ClickPlot(lot));
  ASSERT_TRUE(Until("the lot's menu", 40,
                    [lot] { return OpenMenu() == kMenuPlot && g_CityMap.GetSelectedIndex() == lot; }));
  walk("the lot", kMenuPlot, kPlotSteps, static_cast<int>(std::size(kPlotSteps)));
  ClickTab(kBarTabBlueprints);
  ASSERT_TRUE(Until("the blueprints menu", 40, [] { return OpenMenu() == kBarMenuBlueprints; }));
  walk("the blueprints", kBarMenuBlueprints, kBlueprintSteps, static_cast<int>(std::size(kBlueprintSteps)));
  // The house whose blueprint button lies under the Houses button drafted, as a player orders it: the quick
  // click on Houses then brings up its grey button under the pointer.
  int x = 0, y = 0;
  ASSERT_TRUE(Centre(kBarCmdBlueprintsHouses, &x, &y));
  Click(x, y);
  ASSERT_TRUE(Until("the houses' blueprints", 40, [] { return OpenMenu() == kBarMenuBlueprintsHouses; }));
  const CZekGuiCtrl* under = CBarMenu::GetPlayGui()->HitTest(x, y);
  ASSERT_NE(under, nullptr);
  const int model = under->m_id - kBarCmdBlueprintModelBase;
  if (!g_Player.HasBlueprint(model)) {
    Click(x, y);
    ASSERT_TRUE(Until("the blueprint drafted", 2400, [model] {
      return g_Player.HasBlueprint(model) && OpenMenu() == kBarMenuBlueprints;
    }, [this] { Answer(); }));
  } else {
    ASSERT_TRUE(ClickControl(kBarCmdBlueprintsBack));
    ASSERT_TRUE(Until("the blueprints menu", 40, [] { return OpenMenu() == kBarMenuBlueprints; }));
  }
  const int before = greyUnderPointer;
  walk("the blueprints with the house drafted", kBarMenuBlueprints, kBlueprintSteps, 1);
  EXPECT_EQ(greyUnderPointer, before + 1) << "the drafted house's button is not grey under the pointer";
  // A lot the city puts up for sale bought by a quick click on Buy: the menu of the player's lot (Sell and the
  // construct families) comes up under the pointer; the lot is the player's, not listed again, and nothing
  // is started on it.
  int cityLot = -1;
  const auto lotForSale = [&cityLot] {
    for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
      const CPlot& p = *Plot(i);
      if (p.Property.Owner == kOwnerCity && p.Property.Model == kModelEmptyLot && p.State == kPlotForSale) {
        cityLot = i;
        return true;
      }
    }
    return false;
  };
  ASSERT_TRUE(Until("a lot of the city's for sale", 4800, lotForSale, [this] { Answer(); }));
  ASSERT_TRUE(ClickPlot(cityLot));
  ASSERT_TRUE(Until("the lot's menu", 40, [cityLot] {
    return OpenMenu() == kMenuPlot && g_CityMap.GetSelectedIndex() == cityLot;
  }));
  ASSERT_TRUE(Enabled(kPlotCmdBuy)) << "the player cannot afford the lot";
  ASSERT_TRUE(Centre(kPlotCmdBuy, &x, &y));
  MoveTo(x, y);
  Frame();
  g_Worker.StopTalking();
  QuickClick(x, y);
  ASSERT_TRUE(Until("the lot bought", 4, [cityLot] { return Mine(*Plot(cityLot)) && OpenMenu() == kMenuPlot; }));
  for (int f = 0; f < 3; ++f) Frame();
  EXPECT_FALSE(g_Worker.IsTalking()) << "the worker said \"" << g_Worker.GetTopicName() << "\"";
  EXPECT_EQ(Plot(cityLot)->State, kPlotNormal) << "the button under the pointer listed the lot for sale";
  EXPECT_FALSE(Plot(cityLot)->Job.IsActive());
  // Services with the Service Station under the pointer, the houses' blueprints with the farmhouse under it,
  // at the least.
  EXPECT_GE(stepsMade, 4);
  EXPECT_GE(greyUnderPointer, 2);
  CloseWindow();
}

}  // namespace
}  // namespace startup_test
