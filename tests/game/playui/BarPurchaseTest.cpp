// The bar's answers to finished purchases: splashes at the resource meters and flashing tabs, held back
// while the matching menu is open.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BarFixture.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/GameFrame.h"
#include "game/app/SpriteRoutines.h"
#include "game/play/CityMap.h"
#include "game/play/EventMgr.h"
#include "game/play/PlayStats.h"
#include "game/play/Player.h"
#include "game/playui/Bar.h"

namespace {

using Calls = std::vector<std::string>;

struct BarPurchase : BarFixture {
  void SetUp() override {
    BarFixture::SetUp();
    MakeBarSets();  // the blueprint menus build their buttons
    ResetWorld();
    ASSERT_TRUE(g_Bar.Init(1, 0));
  }
  void TearDown() override {
    ResetWorld();
    BarFixture::TearDown();
  }
  static void ResetWorld() {
    g_Player.Reset();
    g_GameStats = CPlayStats();
    g_LevelStats = CPlayStats();
    g_CityMap.ClearPlots();
    g_EventMgr.Reset();
    g_Bar.MarkForRefresh();
    g_Bar.Update();  // the refresh mark cleared, the open menu kept
    g_nFrameTime = 0;
  }
  // The splash ("Splash x y") and tab-flash ("Flash kind") sprites in the list, sorted; then removed.
  Calls TakeBarSprites() {
    Calls out;
    for (CZekSprite* s = list.GetHead(); s != nullptr; s = CZekSpriteList::GetNext(s)) {
      if (s->m_id != kBarSplashSpriteId || (s->m_flags & 0x10000) != 0) continue;
      if (s->m_z == kBarSplashDepth)
        out.push_back("Splash " + std::to_string(s->m_x) + " " + std::to_string(s->m_y));
      else
        out.push_back("Flash " + std::to_string(s->m_pLogic->Param[0]));
    }
    std::sort(out.begin(), out.end());
    RemoveSpritesById(kBarSplashSpriteId, true);
    return out;
  }
};

TEST_F(BarPurchase, DeliveriesOfOneFrameRunInOrderAndMarkTheBarOnce) {
  g_Player.Update();  // payday started
  g_Player.AddMoney(1000000, false);
  ASSERT_TRUE(g_Player.HireWorkers(2));
  ASSERT_TRUE(g_Player.BuyMaterials(1));
  ASSERT_TRUE(g_Player.BuyBlueprint(12));
  g_Bar.Update();
  ASSERT_FALSE(g_Bar.IsRefreshPending());
  const int openMenu = g_Bar.GetOpenMenuKind();
  TakeCommands();
  g_nFrameTime = 15000;
  g_Player.Update();
  // The deliveries only announce themselves: the open menu stays and nothing is posted.
  EXPECT_EQ(g_Bar.GetOpenMenuKind(), openMenu);
  EXPECT_TRUE(TakeCommands().empty());
  // The deliveries hold the damage and mail events.
  EXPECT_EQ(g_EventMgr.GetRecord(kEventDamage).countdown, CEventMgr::kHoldAfterFireMs);
  EXPECT_EQ(g_EventMgr.GetRecord(kEventMail).countdown, CEventMgr::kMailHoldCapMs);
  g_EventMgr.Reset();
  EXPECT_EQ(TakeBarSprites(), (Calls{"Flash 2", "Flash 3", "Flash 4", "Splash 190 618", "Splash 354 618",
                                     "Splash 518 618"}));
  EXPECT_TRUE(g_Bar.IsRefreshPending());
  EXPECT_EQ(g_Player.GetWorkers(), 3);
  EXPECT_EQ(g_Player.GetMaterials(), 250);
  EXPECT_TRUE(g_Player.HasBlueprint(12));
  for (const CCountdownTimer* timer :
       {&g_Player.GetTrainingTimer(), &g_Player.GetDeliveryTimer(), &g_Player.GetDraftingTimer()})
    EXPECT_FALSE(timer->IsActive());
  EXPECT_EQ(g_LevelStats.Get(kCountWorkersHired), 3);
  EXPECT_EQ(g_LevelStats.Get(kCountMaterialsReceived), 250);

  // A frame without a delivery leaves the bar alone.
  g_Bar.Update();
  const uint32_t damageHold = g_EventMgr.GetRecord(kEventDamage).countdown;
  const uint32_t mailHold = g_EventMgr.GetRecord(kEventMail).countdown;
  g_nFrameTime = 10;
  g_Player.Update();
  EXPECT_EQ(g_EventMgr.GetRecord(kEventDamage).countdown, damageHold);
  EXPECT_EQ(g_EventMgr.GetRecord(kEventMail).countdown, mailHold);
  EXPECT_TRUE(TakeCommands().empty());
  EXPECT_TRUE(TakeBarSprites().empty());
  EXPECT_FALSE(g_Bar.IsRefreshPending());
}

TEST_F(BarPurchase, NoSplashWhileTheMatchingMenuIsOpen) {
  struct Row {
    int openMenu;
    Calls sprites;
  };
  const Row rows[] = {
      {0, {"Flash 2", "Flash 3", "Flash 4", "Splash 190 618", "Splash 354 618", "Splash 518 618"}},
      {2, {"Flash 3", "Flash 4", "Splash 354 618", "Splash 518 618"}},
      {6, {"Flash 3", "Flash 4", "Splash 354 618", "Splash 518 618"}},
      {3, {"Flash 2", "Flash 4", "Splash 190 618", "Splash 518 618"}},
      {7, {"Flash 2", "Flash 4", "Splash 190 618", "Splash 518 618"}},
  };
  for (int blueprintMenu : {4, 5, 8}) {
    ResetWorld();
    ASSERT_TRUE(g_Bar.ShowMenu(blueprintMenu, false));
    g_Player.AddMoney(1000000, false);
    g_Player.BuyBlueprint(1);
    g_nFrameTime = 2000;
    g_Player.Update();
    g_Player.Update();
    EXPECT_TRUE(TakeBarSprites().empty()) << blueprintMenu;
    EXPECT_TRUE(g_Bar.IsRefreshPending());
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(row.openMenu);
    ResetWorld();
    ASSERT_TRUE(g_Bar.ShowMenu(row.openMenu, false));
    g_Player.AddMoney(1000000, false);
    g_Player.HireWorkers(0);
    g_Player.BuyMaterials(0);
    g_Player.BuyBlueprint(1);
    g_nFrameTime = 5000;  // all three run out; the payday starts in this frame and does not
    g_Player.Update();
    EXPECT_EQ(TakeBarSprites(), row.sprites);
  }
}

}  // namespace
