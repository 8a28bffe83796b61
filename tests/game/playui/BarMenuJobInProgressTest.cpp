// What play needs of the job-in-progress menu: its meter sprite by job kind, gone with the menu, and the
// one hand-over to the plot's own menu once the job has ended.
#include <gtest/gtest.h>

#include <vector>

#include "HouseMenuFixture.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekLogic.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteBase.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/SpriteRoutines.h"
#include "game/play/CityMap.h"
#include "game/play/HouseJob.h"
#include "game/play/PlayState.h"
#include "game/play/Plot.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarMenuJobInProgress.h"

namespace {

struct JobMenuTest : HouseMenuFixture {
  CPlot* plot = nullptr;
  void StartJob(int kind) {
    g_CityMap.ClearPlots();
    plot = &MakePlot(1, kOwnerPlayer);
    ASSERT_TRUE(plot->Job.Start(plot->Index, kind, 0, 10000, 0, false));
    Select(plot->Index);
  }
  CZekSprite* Meter() { return list.FindSpriteById(kJobMeterSpriteId); }
};

TEST_F(JobMenuTest, MeterShowsTheJobKindsSetAndGoesWithTheMenu) {
  const struct {
    int kind;
    const char* set;
  } cases[] = {{kJobRepair, "GAME_BAR_METERS_REPAIRING"},
               {kJobUpgrade, "GAME_BAR_METERS_UPGRADING"},
               {kJobDemolish, "GAME_BAR_METERS_DEMOLISHING"},
               {kJobMedics, "GAME_BAR_METERS_MEDIC"},
               {kJobBuildingIncome, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    StartJob(c.kind);
    ASSERT_TRUE(g_Bar.GetMenuMgr().ShowMenu(16));
    EXPECT_EQ(CountSpritesById(kJobMeterSpriteId), 1);
    CZekSprite* meter = Meter();
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->m_x, kJobMeterX);
    EXPECT_EQ(meter->m_y, kJobMeterY);
    EXPECT_EQ(meter->m_z, kJobMeterDepth);
    ASSERT_NE(meter->m_pLogic, nullptr);
    EXPECT_EQ(meter->m_pLogic->Owner, plot);
    EXPECT_EQ(meter->m_pLogic->m_pFunction, logics.FindLogic("BarMenuJobMeterLogic")->m_pFunction);
    if (c.set == nullptr)
      EXPECT_EQ(meter->m_pImageSet, nullptr);
    else
      EXPECT_STREQ(meter->m_pImageSet->GetName(), c.set);
    ASSERT_TRUE(g_Bar.GetMenuMgr().ShowMenu(0));
    EXPECT_NE(meter->m_flags & kSpriteRemove, 0u);
    list.PurgeRemoved();
    EXPECT_EQ(Meter(), nullptr);
  }
  for (int kind : {-1, 0, 5, 9, 16, 1000}) EXPECT_EQ(GetJobMeterImageSet(kind), nullptr) << kind;
}

TEST_F(JobMenuTest, EndedJobHandsOverToThePlotsMenuOnceInTheNextFrame) {
  StartJob(kJobUpgrade);
  ASSERT_TRUE(g_Bar.GetMenuMgr().ShowMenu(16));
  g_Bar.GetMenuMgr().Update();
  EXPECT_EQ(TakeBarPosts(), "");

  plot->Job.Reset();
  g_Bar.GetMenuMgr().Update();
  EXPECT_EQ(g_Bar.GetMenuMgr().GetMenu()->GetId(), 16);  // nothing switched inside the frame
  const std::vector<MSG> posts = TakeCommands();
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(LOWORD(posts[0].wParam), kCmdShowBarMenu);
  EXPECT_EQ(posts[0].lParam, 13);

  // The message loop hands the post to the play state before the next frame.
  state->OnCommand(HIWORD(posts[0].wParam), LOWORD(posts[0].wParam), posts[0].lParam);
  EXPECT_EQ(g_Bar.GetMenuMgr().GetMenu()->GetId(), 13);
  g_Bar.GetMenuMgr().Update();
  EXPECT_EQ(TakeBarPosts(), "");
}

TEST_F(JobMenuTest, WithoutASelectedPlotTheMenuHasNoMeterAndAsksForNothing) {
  StartJob(kJobRepair);
  Select(-1);
  ASSERT_TRUE(g_Bar.GetMenuMgr().ShowMenu(16));
  EXPECT_EQ(Meter(), nullptr);
  g_Bar.GetMenuMgr().Update();
  EXPECT_EQ(TakeBarPosts(), "");
}

}  // namespace
