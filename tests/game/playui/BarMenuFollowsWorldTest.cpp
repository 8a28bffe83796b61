// An open bar menu follows the world while it stays open, on the headless play screen with a map and a
// fake clock: the house menu when its house is damaged, when trained workers come free and when the
// player's low offer is turned down; the workers menu at a payday and after a training; a plot's own
// menu giving way by itself to the one its plot now wants; the offer display of the buy-house menu kept.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "HouseMenuFixture.h"
#include "engine/core/ZekInfo.h"
#include "engine/graphics/ZekGuiCtrl.h"
#include "game/app/GameFrame.h"
#include "game/play/CityMap.h"
#include "game/play/Person.h"
#include "game/play/Player.h"
#include "game/play/Plot.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarMenuHouseRules.h"
#include "game/playui/BarMenuMgr.h"
#include "game/playui/BarMenuOffer.h"
#include "game/playui/TalkMgr.h"
#include "platform/Win32Time.h"

namespace {

constexpr int kBungalow = 1;
constexpr int kMenuHouse = 13;
constexpr int kMenuOffer = 18;
constexpr int kMenuWorkers = 2;
constexpr int kMenuWorkersHire = 6;
constexpr int kHireOne = 3004;
constexpr int kHireThree = 3006;
constexpr int kRich = 10000000;

struct MenuFollowsWorldTest : HouseMenuFixture {
  void SetUp() override {
    HouseMenuFixture::SetUp();
    MakeSet("GAME_BAR_MENUS_OFFER", {1}, 96, 96);
    MakeSet("GAME_BAR_BUTTONS_ACCEPT", {1, 2, 3, 4}, 76, 44);
    MakeSet("GAME_BAR_BUTTONS_REJECT", {1, 2, 3, 4}, 76, 44);
  }
  static CBarMenuMgr& Menus() { return g_Bar.GetMenuMgr(); }
  // The player's click on the plot on the map (the selection and the plot's menu, as the map does it).
  static void ClickPlot(const CPlot& plot) {
    Select(plot.Index);
    ASSERT_TRUE(Menus().ShowMenu(GetPlotMenu(plot)));
  }
  static int GetPlotMenu(const CPlot& plot);
  // One frame of play after ms of the fake clock: the player's timers, then the bar.
  static void Frame(uint32_t ms) {
    PlatformAdvanceFakeTicks(ms);
    g_nFrameTime = ms;
    g_Player.Update();
    g_nFrameTime = 0;
    g_Bar.Update();
  }
  // "-" no such button, "off" disabled, "on" enabled.
  std::string Lit(int id) const {
    const CZekGuiCtrl* control = gui->FindControl(id);
    if (control == nullptr) return "-";
    return (control->m_flags & kGuiDisabled) != 0 ? "off" : "on";
  }
};

int MenuFollowsWorldTest::GetPlotMenu(const CPlot& plot) {
  // The map's own choice; the fixture's plots hold no jobs when clicked.
  return plot.State == kPlotOfferToBuy ? kMenuOffer : kMenuHouse;
}

TEST_F(MenuFollowsWorldTest, TheHouseMenuFollowsItsDamageAndWorkersComingFree) {
  GivePlayer(kRich, 0, 100000);
  CPlot& house = MakePlot(kBungalow, kOwnerPlayer);
  // Every worker the player has is still in training when the player opens the house's menu.
  ASSERT_TRUE(Menus().OnCommand(kBarCmdWorkersTab));
  ASSERT_TRUE(Menus().OnCommand(kHireThree));
  ASSERT_TRUE(g_Player.GetTrainingTimer().IsActive());
  ClickPlot(house);
  CBarMenu* menu = Menus().GetMenu();
  EXPECT_EQ(Lit(kCmdHouseUpgrade), "off");
  EXPECT_EQ(Lit(kCmdHouseDemolish), "off");

  // The training ends while the menu stays open: the jobs light up.
  for (int i = 0; i < 400 && g_Player.GetTrainingTimer().IsActive(); ++i) Frame(100);
  ASSERT_GT(g_Player.GetFreeWorkers(), 0);
  EXPECT_EQ(Menus().GetMenu(), menu) << "the same menu, not one opened again";
  EXPECT_EQ(Lit(kCmdHouseUpgrade), "on");
  EXPECT_EQ(Lit(kCmdHouseDemolish), "on");
  EXPECT_EQ(Lit(kCmdHouseRepair), "off");

  // A storm damages the house: repair is what it can do now, upgrade is not.
  ASSERT_TRUE(house.Property.Damage());
  house.SetState(kPlotDamaged);
  Frame(16);
  EXPECT_EQ(Menus().GetMenu(), menu);
  EXPECT_EQ(Lit(kCmdHouseRepair), "on");
  EXPECT_EQ(Lit(kCmdHouseUpgrade), "off");
  EXPECT_EQ(Lit(kCmdHouseSell), "off");
}

TEST_F(MenuFollowsWorldTest, ATurnedDownLowOfferGreysThePurchaseButtons) {
  GivePlayer(kRich, 10, 1000);
  CPlot& house = MakePlot(kBungalow, kOwnerCity);
  house.SetState(kPlotForSale);
  ClickPlot(house);
  for (int id : {kCmdHouseBuy, kCmdHouseBuyOfferless, kCmdHouseBuyLowball}) EXPECT_EQ(Lit(id), "on") << id;
  // The worker, who would say why a grey button does nothing.
  CZekInfo talks;
  const char topics[] = "[Worker_HouseNotForSale]\ntext1=Not for sale.\n";
  ASSERT_TRUE(talks.Load(topics, static_cast<int32_t>(std::strlen(topics))));
  g_TalkMgr.Term();
  ASSERT_TRUE(g_TalkMgr.AddGroup("Worker", talks));
  g_Worker.Term();
  ASSERT_TRUE(g_Worker.Init(kPersonWorker, true));
  // A quick click on Lowball, pressed and let go within one frame, with the cursor still on it.
  const CZekGuiCtrl* lowball = gui->FindControl(kCmdHouseBuyLowball);
  ASSERT_NE(lowball, nullptr);
  PressAt((lowball->m_rect.left + lowball->m_rect.right) / 2, (lowball->m_rect.top + lowball->m_rect.bottom) / 2);
  // No other house is for sale: the seller turns the low offer down and takes the house off the market.
  EXPECT_TRUE(Menus().OnCommand(kCmdHouseBuyLowball));
  ASSERT_EQ(house.State, kPlotNormal);
  ASSERT_EQ(house.Property.Owner, kOwnerCity);
  Frame(16);
  g_bLButtonWentDown = 0;
  ASSERT_EQ(Menus().GetMenu() != nullptr ? Menus().GetMenu()->GetId() : 0, kMenuHouse);
  for (int id : {kCmdHouseBuy, kCmdHouseBuyOfferless, kCmdHouseBuyLowball}) EXPECT_EQ(Lit(id), "off") << id;
  // The press went to the lit button: nothing is refused for it.
  EXPECT_FALSE(g_Worker.IsTalking());
  // A later press on the grey button is refused as ever.
  PressAt(g_nCursorX, g_nCursorY);
  Frame(16);
  g_bLButtonWentDown = 0;
  EXPECT_TRUE(g_Worker.IsTalking());
  g_Worker.Term();
  g_TalkMgr.Term();
}

TEST_F(MenuFollowsWorldTest, HireButtonsLightAtPaydayAndAfterTraining) {
  GivePlayer(0, 0, 0);
  MakePlot(kBungalow, kOwnerPlayer);
  ASSERT_TRUE(Menus().OnCommand(kBarCmdWorkersTab));
  ASSERT_EQ(g_Bar.GetOpenMenuKind(), kMenuWorkers);
  EXPECT_EQ(Lit(kHireOne), "off");
  // The payday brings the rent of the player's house.
  const int64_t before = g_Player.GetMoney();
  for (int i = 0; i < 400 && g_Player.GetMoney() == before; ++i) Frame(100);
  ASSERT_GT(g_Player.GetMoney(), before);
  CPurchaseOption one;
  ASSERT_TRUE(g_Player.GetWorkerOption(0, &one));
  if (g_Player.GetMoney() < one.cost) g_Player.AddMoney(one.cost, false);
  Frame(16);
  EXPECT_EQ(Lit(kHireOne), "on");

  // A hire, its training to the end, and the workers menu back by itself with its buttons lit.
  ASSERT_TRUE(Menus().OnCommand(kHireOne));
  PumpCommands();
  ASSERT_EQ(g_Bar.GetOpenMenuKind(), kMenuWorkersHire);
  g_Player.AddMoney(one.cost, false);
  for (int i = 0; i < 400 && g_Bar.GetOpenMenuKind() != kMenuWorkers; ++i) {
    Frame(100);
    PumpCommands();
  }
  ASSERT_EQ(g_Bar.GetOpenMenuKind(), kMenuWorkers);
  Frame(16);
  EXPECT_EQ(Lit(kHireOne), "on");
}

TEST_F(MenuFollowsWorldTest, AHouseMenuGivesWayByItselfToTheOfferItsHouseGets) {
  GivePlayer(kRich, 10, 1000);
  CPlot& house = MakePlot(kBungalow, kOwnerPlayer);
  ClickPlot(house);
  ASSERT_EQ(Menus().GetMenu()->GetId(), kMenuHouse);
  // A buyer's offer arrives on the selected house.
  house.SetState(kPlotOfferToBuy);
  Frame(16);
  ASSERT_NE(Menus().GetMenu(), nullptr);
  EXPECT_EQ(Menus().GetMenu()->GetId(), kMenuOffer);
  // It came by itself: a press the player aimed at the house menu does not land on it.
  const CZekGuiCtrl* accept = gui->FindControl(kCmdOfferAccept);
  ASSERT_NE(accept, nullptr);
  EXPECT_TRUE(Menus().HoldsPressAt((accept->m_rect.left + accept->m_rect.right) / 2,
                                   (accept->m_rect.top + accept->m_rect.bottom) / 2));
  // The offer taken back: the house menu again.
  house.SetState(kPlotNormal);
  Frame(16);
  EXPECT_EQ(Menus().GetMenu()->GetId(), kMenuHouse);
}

}  // namespace
