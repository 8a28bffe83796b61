// The building menu on the headless play screen: the income meters and their hiding, the building's
// texts, the donation and who sees it, demolition over an income cycle or a worker job, the refusals, and
// the moment a building menu that came up by itself takes no press; and the buy-house menu's offer
// buttons, display and steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BuildMenuFixture.h"
#include "engine/graphics/ZekGuiCtrl.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteBase.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/playui/TipMgr.h"
#include "game/app/GameFormat.h"
#include "game/app/GameMgr.h"
#include "game/app/MainSceneLinks.h"
#include "game/play/CityMap.h"
#include "game/play/GoalMgr.h"
#include "game/play/HouseModel.h"
#include "game/play/LevelMgr.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStats.h"
#include "game/play/PlayView.h"
#include "game/play/Player.h"
#include "game/play/Plot.h"
#include "game/play/PlotEffects.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarMenuBuilding.h"
#include "game/playui/BarMenuBuyHouse.h"
#include "game/playui/BarMenuMgr.h"
#include "game/playui/SpriteNum.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

namespace {

constexpr int kBank = 7;
constexpr int kWorkshop = 8;
constexpr int kCostMart = 18;

struct BarMenuBuildingTest : BuildMenuFixture {
  CPlot* building = nullptr;

  void Place(int model, int owner = kOwnerPlayer) {
    g_Bar.ShowMenu(kBarMenuNone, false);
    g_CityMap.ClearPlots();
    building = &AddPlot(model, owner);
    Select(*building);
  }
  CZekSprite* Sprite(int32_t id) { return list.FindSpriteById(id); }
  static bool Hidden(const CZekSprite* s) { return (s->m_drawFlags & kDrawHidden) != 0; }
  static void Level(int mode, int level) {
    g_nGameMode = mode;
    g_LevelMgr.SetLevelNumber(level);
  }
};

TEST_F(BarMenuBuildingTest, IncomeBuildingsShowTheirMetersWhichDemolishHides) {
  SetPlayer(0, 10, 0, {});
  for (int model : {kBank, kCostMart, 40, kWorkshop}) {
    SCOPED_TRACE(model);
    Place(model);
    ASSERT_NE(Open(15), nullptr);
    CZekSprite* frame = Sprite(kBuildingMeterFrameSpriteId);
    CZekSprite* meter = Sprite(kBuildingJobMeterSpriteId);
    if (model == kWorkshop) {
      EXPECT_EQ(frame, nullptr);
      EXPECT_EQ(meter, nullptr);
      continue;
    }
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(frame->m_x, 246);
    EXPECT_EQ(meter->m_x, 245);
    EXPECT_EQ(frame->m_y, 742);
    EXPECT_EQ(meter->m_y, 742);
    EXPECT_EQ(frame->m_z, 99);
    EXPECT_EQ(meter->m_z, 100);
    EXPECT_EQ(frame->m_frameIndex, 2);
    EXPECT_EQ(meter->m_frameIndex, 1);
    EXPECT_EQ(meter->m_pLogic->Owner, building);
    Hover(kCmdBuildingDemolish);
    EXPECT_TRUE(Hidden(Sprite(kBuildingMeterFrameSpriteId)));
    EXPECT_TRUE(Hidden(Sprite(kBuildingJobMeterSpriteId)));
    Hover(0);
    EXPECT_FALSE(Hidden(Sprite(kBuildingMeterFrameSpriteId)));
    EXPECT_FALSE(Hidden(Sprite(kBuildingJobMeterSpriteId)));
  }
  // Another menu takes the meters away.
  ASSERT_NE(Open(10), nullptr);
  Place(kBank);
  ASSERT_NE(Open(15), nullptr);
  g_Bar.ShowMenu(kBarMenuNone, false);
  list.PurgeRemoved();
  EXPECT_EQ(Sprite(kBuildingJobMeterSpriteId), nullptr);
  EXPECT_EQ(Sprite(kBuildingMeterFrameSpriteId), nullptr);
}

TEST_F(BarMenuBuildingTest, DescriptionsNameTheBuildingAndItsOwnText) {
  SetPlayer(50000, 0, 0, {});
  Place(kBank);
  ASSERT_NE(Open(15), nullptr);
  Hover(0);
  EXPECT_EQ(Title(), "BANK");
  EXPECT_EQ(Line(1), "ZIS_BUILDING_20 " + Money(building->Property.GetValue(0)));
  EXPECT_EQ(Line(2), "ZIS_BUILDING_7");
  EXPECT_EQ(Description(), "ZIS_BUILDING_1");
  Place(kWorkshop);
  ASSERT_NE(Open(15), nullptr);
  Hover(0);
  EXPECT_EQ(Line(2), "");
  EXPECT_EQ(Line(3), "ZIS_BUILDING_8");

  // Demolish: owned and short of workers, owned with workers, not owned.
  int workers = 0;
  building->GetDemolishCost(&workers, nullptr);
  ASSERT_GT(workers, 0);
  const struct {
    int freeWorkers, owner;
    const char* desc;
    std::string line2;
  } rows[] = {{workers - 1, kOwnerPlayer, "ZIS_BUILDING_2", "Workers " + std::to_string(workers)},
              {workers, kOwnerPlayer, "ZIS_BUILDING_3", "Workers " + std::to_string(workers)},
              {workers, kOwnerCity, "ZIS_BUILDING_4", ""}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.desc);
    SetPlayer(50000, r.freeWorkers, 0, {});
    Place(kWorkshop, r.owner);
    ASSERT_NE(Open(15), nullptr);
    Hover(kCmdBuildingDemolish);
    EXPECT_EQ(Line(1), "ZIS_BUILDING_21 " + Money(building->Property.GetValue(0)));
    EXPECT_EQ(Line(2), r.line2);
    EXPECT_EQ(Description(), r.desc);
  }

  // Donate: donated, short of money, otherwise (the button is hovered while it still shows).
  Level(2, 5);
  const struct {
    int money;
    bool donated;
    const char* desc;
    int icon;
  } donate[] = {{100000, false, "ZIS_BUILDING_5", 2}, {99999, false, "ZIS_BUILDING_28", 3}};
  for (const auto& d : donate) {
    SCOPED_TRACE(d.desc);
    SetPlayer(d.money, 10, 0, {});
    Place(kBank);
    ASSERT_NE(Open(15), nullptr);
    Hover(kCmdBuildingDonate);
    EXPECT_EQ(Line(1), "ZIS_BUILDING_22");
    EXPECT_EQ(Line(4), "Cost " + Money(kBuildingDonation));
    EXPECT_EQ(LineIcon(4), d.icon);
    EXPECT_EQ(Description(), d.desc);
  }
  building->Property.Donated = true;
  Menu()->OnButtonHover(kCmdBuildingDonate);
  texts.clear();
  Menu()->Redraw();
  EXPECT_EQ(Description(), "ZIS_BUILDING_27");
}

TEST_F(BarMenuBuildingTest, DonateShowsFromLevel999OrBeyondCareerAndCasualUntilDonated) {
  SetPlayer(200000, 10, 0, {});
  for (int level : {998, 999})
    for (int mode : {0, 1, 2})
      for (bool donated : {false, true}) {
        SCOPED_TRACE(std::to_string(level) + " mode " + std::to_string(mode) + (donated ? " donated" : ""));
        Level(mode, level);
        Place(kBank);
        building->Property.Donated = donated;
        ASSERT_NE(Open(15), nullptr);
        const bool shown = !donated && (level >= 999 || mode == 2);
        EXPECT_EQ(Button(kCmdBuildingDonate) != nullptr, shown);
        EXPECT_EQ(ButtonX(kCmdBuildingDemolish), shown ? 585 : 625);
        if (shown) { EXPECT_EQ(ButtonX(kCmdBuildingDonate), 665); }
      }
  // Never for a building without income.
  Place(kWorkshop);
  ASSERT_NE(Open(15), nullptr);
  EXPECT_EQ(Button(kCmdBuildingDonate), nullptr);
}

// A career level whose goals ask for a donation offers the button, so the goal can be met.
TEST_F(BarMenuBuildingTest, ALevelAskingForADonationOffersIt) {
  SetPlayer(200000, 10, 0, {});
  Level(0, 15);
  Place(kBank);
  g_GoalMgr.Term();
  ASSERT_TRUE(g_GoalMgr.AddGoal(kGoalTypeDonate, 1, 0, 0, 0));
  ASSERT_NE(Open(15), nullptr);
  EXPECT_NE(Button(kCmdBuildingDonate), nullptr);
  g_GoalMgr.Term();
}

TEST_F(BarMenuBuildingTest, ADonationNeedsTheWholeSumAndCountsIt) {
  Write("GAME/SOUNDS/HOUSE/DONATE.WAV", SmallWave());
  LoadBarSounds();
  Level(2, 5);
  for (int money : {99999, 100000}) {
    SCOPED_TRACE(money);
    SetPlayer(money, 10, 0, {});
    Place(kBank);
    ASSERT_NE(Open(15), nullptr);
    EXPECT_EQ(Enabled(kCmdBuildingDonate), money >= kBuildingDonation);
    TakeCommands();
    const int spent = g_LevelStats.Get(kCountMoneySpent);
    EXPECT_TRUE(g_Bar.GetMenuMgr().OnCommand(kCmdBuildingDonate));
    const bool paid = money >= kBuildingDonation;
    EXPECT_EQ(g_Player.GetMoney(), paid ? 0 : money);
    EXPECT_EQ(g_LevelStats.Get(kCountMoneySpent) - spent, paid ? kBuildingDonation : 0);
    EXPECT_EQ(building->Property.Donated, paid);
    EXPECT_EQ(Playing("GAME_HOUSE_DONATE"), paid);
    EXPECT_EQ(Posted(), paid ? std::vector<int>{15} : std::vector<int>{});
    EXPECT_EQ(g_Bar.GetMenuMgr().IsUpdatePending(), paid);
    // Once donated, a second donation changes nothing.
    EXPECT_TRUE(g_Bar.GetMenuMgr().OnCommand(kCmdBuildingDonate));
    EXPECT_EQ(g_Player.GetMoney(), paid ? 0 : money);
  }
}

TEST_F(BarMenuBuildingTest, DemolishingClearsOnlyAnIncomeCycle) {
  SetPlayer(0, 20, 0, {});
  Place(kBank);
  TakeCommands();
  ASSERT_TRUE(building->StartIncomeCycle());
  ASSERT_EQ(building->Job.Kind, kJobBuildingIncome);
  ASSERT_NE(Open(15), nullptr);
  EXPECT_TRUE(Enabled(kCmdBuildingDemolish));
  EXPECT_TRUE(g_Bar.GetMenuMgr().OnCommand(kCmdBuildingDemolish));
  EXPECT_EQ(building->Job.Kind, kJobDemolish);
  EXPECT_EQ(building->State, kPlotDemolishing);
  EXPECT_EQ(Posted(), std::vector<int>{16});

  // A worker job stays, with its workers, and nothing is demolished.
  Place(kBank);
  building->Job.Start(building->Index, kJobRepair, 1, 10000, 3, false);
  ASSERT_NE(Open(15), nullptr);
  EXPECT_FALSE(Enabled(kCmdBuildingDemolish));
  EXPECT_TRUE(g_Bar.GetMenuMgr().OnCommand(kCmdBuildingDemolish));
  EXPECT_EQ(building->Job.Kind, kJobRepair);
  EXPECT_EQ(building->Job.Workers, 3);
  EXPECT_NE(building->State, kPlotDemolishing);

  // Other commands and a missing selection are not handled.
  EXPECT_FALSE(Menu()->OnCommand(3202));
  g_CityMap.ClearSelection();
  EXPECT_FALSE(Menu()->OnCommand(kCmdBuildingDemolish));
}

TEST_F(BarMenuBuildingTest, RefusedClicksNameTheButton) {
  Place(kBank);
  ASSERT_NE(Open(15), nullptr);
  const struct {
    int id;
    const char* topic;
  } rows[] = {{kCmdBuildingDemolish, "Worker_CantDemolishBuilding"},
              {kCmdBuildingDonate, "Worker_CantHireBankAdvisor"},
              {3202, ""}};
  for (const auto& r : rows) {
    Hush();
    Menu()->OnRefusedClick(r.id);
    EXPECT_EQ(Said(), r.topic) << r.id;
  }
  Level(0, 3);
  g_TipMgr.SetTipsOn(true);
  Hush();
  Menu()->OnRefusedClick(kCmdBuildingDemolish);
  EXPECT_EQ(Said(), "");
}

TEST(BuyHouseOffer, StepsByValueAndStaysWithinItsBounds) {
  const struct {
    int value, step;
  } steps[] = {{0, 1000}, {99999, 1000}, {100000, 2500}, {249999, 2500}, {250000, 5000}, {499999, 5000},
               {500000, 10000}, {9000000, 10000}};
  for (const auto& r : steps) EXPECT_EQ(GetBuyHouseOfferStep(r.value), r.step) << r.value;

  const struct {
    int offer, step, money;
    bool increase;
    int after;  // the offer unchanged: refused
  } moves[] = {
      {5000, 1000, 6000, true, 6000},            {5000, 1000, 5999, true, 5000},  // capped by money
      {8990000, 10000, 20000000, true, 9000000}, {8995000, 10000, 20000000, true, 8995000},  // and 9000000
      {1000, 1000, 50000, false, 1000},          {2000, 2500, 50000, false, 2000},  // never below 1000
      {2000, 1000, 50000, false, 1000},          {3500, 2500, 0, false, 1000},  // going down needs no money
      {500, 1000, 50000, false, 500},
  };
  for (const auto& m : moves) {
    SCOPED_TRACE(std::to_string(m.offer) + (m.increase ? " up " : " down ") + std::to_string(m.step));
    int offer = m.offer;
    EXPECT_EQ(StepBuyHouseOffer(&offer, m.step, m.money, m.increase), m.after != m.offer);
    EXPECT_EQ(offer, m.after);
  }
  EXPECT_FALSE(StepBuyHouseOffer(nullptr, 1000, 50000, true));
}

struct BarMenuBuyHouseTest : BarMenuBuildingTest {
  CSpriteNum* Display() {
    for (CZekSprite* s = list.GetHead(); s != nullptr; s = CZekSpriteList::GetNext(s))
      if (s->m_id == kBuyHouseOfferSpriteId && (s->m_flags & kSpriteRemove) == 0) return static_cast<CSpriteNum*>(s);
    return nullptr;
  }
  int Displays() {
    int n = 0;
    for (CZekSprite* s = list.GetHead(); s != nullptr; s = CZekSpriteList::GetNext(s))
      n += s->m_id == kBuyHouseOfferSpriteId && (s->m_flags & kSpriteRemove) == 0;
    return n;
  }
};

TEST_F(BarMenuBuyHouseTest, OpensByIdWithItsButtonsAndTheOfferWithinMoneyAndValue) {
  Place(1, kOwnerCity);
  const int value = building->Property.GetValue(0);
  const int step = GetBuyHouseOfferStep(value);
  ASSERT_GT(value, 4 * step + kBuyHouseLowestOffer);
  for (int money : {value + step, value - 2 * step}) {
    SCOPED_TRACE(money);
    SetPlayer(money, 0, 0, {});
    g_Bar.ShowMenu(kBarMenuNone, false);
    ASSERT_NE(Open(17), nullptr);
    EXPECT_EQ(Menu()->GetTab(), 5);
    EXPECT_STREQ(Menu()->GetNameKey(), "GAME_BAR_MENUS_BUYHOUSE");
    const struct {
      int id, x, y;
    } buttons[] = {{kCmdBuyHouseIncrease, 498, 687}, {kCmdBuyHouseDecrease, 577, 687}, {kCmdBuyHouseBuy, 498, 739}};
    for (const auto& b : buttons) {
      ASSERT_NE(Button(b.id), nullptr) << b.id;
      EXPECT_EQ(ButtonX(b.id), b.x);
      EXPECT_EQ((Button(b.id)->m_rect.top + Button(b.id)->m_rect.bottom + 1) / 2, b.y);
      EXPECT_EQ(Button(b.id)->m_flags & kBarButtonFlags, 128u);
      EXPECT_TRUE(Enabled(b.id));
    }
    CSpriteNum* display = Display();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->m_x, 656);
    EXPECT_EQ(display->m_y, 687);
    EXPECT_EQ(display->m_z, 10);
    EXPECT_EQ(display->m_nWidth, 7);
    EXPECT_EQ(display->m_nFlags, 168u);
    const int start = std::min(value, money);
    EXPECT_EQ(display->GetValue(), start);

    // Up as far as the money allows, then down again.
    EXPECT_TRUE(g_Bar.GetMenuMgr().OnCommand(kCmdBuyHouseIncrease));
    EXPECT_EQ(display->GetValue(), start + step <= money ? start + step : start);
    EXPECT_TRUE(g_Bar.GetMenuMgr().OnCommand(kCmdBuyHouseIncrease));
    EXPECT_LE(display->GetValue(), money);
    const int high = static_cast<int>(display->GetValue());
    EXPECT_TRUE(g_Bar.GetMenuMgr().OnCommand(kCmdBuyHouseDecrease));
    EXPECT_EQ(display->GetValue(), high - step);
  }
}

TEST_F(BarMenuBuyHouseTest, BuyReturnsToThePlotsMenuAndTheDisplayGoesWithTheMenu) {
  SetPlayer(1000, 0, 0, {});
  Place(1, kOwnerCity);
  ASSERT_NE(Open(17), nullptr);
  TakeCommands();
  // At the lowest offer decrease is refused; the money stops increase.
  EXPECT_EQ(Display()->GetValue(), 1000);
  EXPECT_TRUE(g_Bar.GetMenuMgr().OnCommand(kCmdBuyHouseDecrease));
  EXPECT_TRUE(g_Bar.GetMenuMgr().OnCommand(kCmdBuyHouseIncrease));
  EXPECT_EQ(Display()->GetValue(), 1000);
  EXPECT_EQ(Posted(), std::vector<int>{});

  EXPECT_TRUE(g_Bar.GetMenuMgr().OnCommand(kCmdBuyHouseBuy));
  EXPECT_EQ(Posted(), std::vector<int>{13});
  EXPECT_EQ(Menu()->GetId(), 17);  // the switch waits for the posted command
  EXPECT_FALSE(Menu()->OnCommand(kCmdBuildingDemolish));

  // A rebuild keeps one display; closing the menu takes it away.
  ASSERT_TRUE(Menu()->Rebuild());
  EXPECT_EQ(Displays(), 1);
  g_Bar.ShowMenu(kBarMenuNone, false);
  EXPECT_EQ(Displays(), 0);
  EXPECT_EQ(Button(kCmdBuyHouseIncrease), nullptr);
}

TEST_F(BarMenuBuyHouseTest, WithoutASelectedPlotOrDisplayNothingOpensOrIsHandled) {
  SetPlayer(50000, 0, 0, {});
  Place(1, kOwnerCity);
  ASSERT_NE(Open(17), nullptr);
  g_CityMap.ClearSelection();
  EXPECT_FALSE(Menu()->OnCommand(kCmdBuyHouseIncrease));
  EXPECT_FALSE(Menu()->OnCommand(kCmdBuyHouseBuy));
  g_Bar.ShowMenu(kBarMenuNone, false);
  EXPECT_EQ(Open(17), nullptr);
  EXPECT_EQ(Displays(), 0);
}

}  // namespace

// Picking the Refinery while a house's menu is open swaps the whole row: none of the house's buttons stay
// under the building's own.
TEST_F(BarMenuBuildingTest, TheBuildingMenuReplacesAnOpenHouseMenusButtons) {
  for (const char* button : {"SELL", "UPGRADE", "REPAIR", "PAINT", "INSPECT", "LANDSCAPE", "PERMIT"})
    MakeSet((std::string("GAME_BAR_BUTTONS_") + button).c_str(), {1, 2, 3, 4}, 60, 40);
  SetPlayer(0, 10, 0, {});
  g_Bar.ShowMenu(kBarMenuNone, false);
  g_CityMap.ClearPlots();
  CPlot& house = AddPlot(4, kOwnerPlayer);
  CPlot& refinery = AddPlot(21, kOwnerPlayer);
  Select(house);
  ASSERT_NE(Open(13), nullptr);
  ASSERT_NE(Button(3025), nullptr) << "the house menu's Sell";
  Select(refinery);
  ASSERT_NE(Open(15), nullptr);
  for (int id = 3024; id <= 3044; ++id) EXPECT_EQ(Button(id), nullptr) << id;
  EXPECT_NE(Button(kCmdBuildingDemolish), nullptr);
}

// A menu that came up by itself (a construction ended on the selected plot) takes no press on its
// buttons for a moment, since the press was aimed at the menu it replaced; a press after that moment, a
// posted command (a key's or a solver's) at any time, and a menu the player asked for act as ever.
TEST_F(BarMenuBuildingTest, AMenuThatOpenedByItselfTakesNoPressForAMoment) {
  const DWORD hold = CBarMenuMgr::kByItselfPressHoldMs;
  // The player's press and release at the centre of the button, delivered as the play screen gets them;
  // a button that took the press posts its command, which this fixture's window-less controls cannot, so
  // the play state gets it here.
  const auto press = [this](int id) {
    CZekGuiCtrl* button = Button(id);
    ASSERT_NE(button, nullptr) << id;
    const int x = (button->m_rect.left + button->m_rect.right) / 2;
    const int y = (button->m_rect.top + button->m_rect.bottom) / 2;
    EXPECT_TRUE(state->OnLButtonDown(0, x, y));
    const bool taken = gui->GetCaptured() == button;
    EXPECT_TRUE(state->OnLButtonUp(0, x, y));
    if (taken) { EXPECT_TRUE(state->OnCommand(0, static_cast<WORD>(id), 0)); }
  };
  const struct {
    const char* what;
    bool byItself;
    DWORD waitMs;
    bool posted;
    bool demolishes;
  } rows[] = {
      {"a press at once", true, 0, false, false},
      {"a press just before the moment ends", true, hold - 1, false, false},
      {"a press once the moment is over", true, hold, false, true},
      {"a posted command at once", true, 0, true, true},
      {"a press on a menu the player opened", false, 0, false, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    SetPlayer(0, 10, 0, {});
    Place(kWorkshop);
    TakeCommands();
    if (r.byItself)
      ASSERT_TRUE(g_Bar.ShowMenuByItself(15, false));
    else
      ASSERT_TRUE(g_Bar.ShowMenu(15, false));
    ASSERT_TRUE(Enabled(kCmdBuildingDemolish));
    PlatformAdvanceFakeTicks(r.waitMs);
    if (r.posted) {
      ASSERT_TRUE(PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, kCmdBuildingDemolish, 0));
      PumpCommands();
    } else {
      press(kCmdBuildingDemolish);
    }
    EXPECT_EQ(building->Job.Kind == kJobDemolish, r.demolishes);
    EXPECT_EQ(building->Property.Model, kWorkshop);
  }

  // Held, the press goes nowhere: not to the map below, and no refusal is said for it.
  SetPlayer(0, 0, 0, {});
  Place(kWorkshop);
  ASSERT_TRUE(g_Bar.ShowMenuByItself(15, false));
  ASSERT_FALSE(Enabled(kCmdBuildingDemolish));
  EXPECT_TRUE(g_Bar.GetMenuMgr().HoldsPressAt(ButtonX(kCmdBuildingDemolish), 704));
  EXPECT_FALSE(g_Bar.GetMenuMgr().HoldsPressAt(ButtonX(kCmdBuildingDemolish), 300)) << "off the buttons";
  Hush();
  PressAt(ButtonX(kCmdBuildingDemolish), 704);
  Menu()->UpdateHover();
  g_bLButtonWentDown = 0;
  EXPECT_EQ(Said(), "");
  // The player's own menu ends the hold at once; a deferred one comes by its post, flagged.
  ASSERT_TRUE(g_Bar.ShowMenu(15, false));
  EXPECT_FALSE(g_Bar.GetMenuMgr().HoldsPressAt(ButtonX(kCmdBuildingDemolish), 704));
  TakeCommands();
  ASSERT_TRUE(g_Bar.ShowMenuByItself(15, true));
  const std::vector<MSG> posted = TakeCommands();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(LOWORD(posted[0].wParam), kCmdShowBarMenu);
  EXPECT_EQ(posted[0].lParam, 15 | kBarMenuByItselfBit);
  EXPECT_TRUE(state->OnCommand(0, kCmdShowBarMenu, posted[0].lParam));
  EXPECT_EQ(g_Bar.GetOpenMenuKind(), 15);
  EXPECT_TRUE(g_Bar.GetMenuMgr().HoldsPressAt(ButtonX(kCmdBuildingDemolish), 704));
}
