// The job-in-progress menu: its meter sprite by job kind, gone with the menu, the job's panel drawn on
// the plate, and the one hand-over to the plot's own menu once the job has ended.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HouseMenuFixture.h"
#include "engine/core/ZekInfo.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekLogic.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteBase.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/SpriteRoutines.h"
#include "game/play/CityMap.h"
#include "game/app/GameFrame.h"
#include "game/app/LocText.h"
#include "game/play/HouseJob.h"
#include "game/play/HouseModel.h"
#include "game/play/PlayState.h"
#include "game/play/Plot.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarMenuJobInProgress.h"

namespace {

// Fixture that gives the job menu one player-owned plot with a running job, selected before the
// menu opens.
struct JobMenuTest : HouseMenuFixture {
  CPlot* plot = nullptr;
  // The map is cleared first so each loop case starts with a single plot. An ASSERT inside a void
  // helper only ends the helper, so the caller carries on after a failed Start.
  void StartJob(int kind) {
    g_CityMap.ClearPlots();
    plot = &MakePlot(1, kOwnerPlayer);
    ASSERT_TRUE(plot->Job.Start(plot->Index, kind, 0, 10000, 0, false));
    Select(plot->Index);
  }
  // Looks the meter up by its id each time, so it returns null once the sprite has been purged
  // from the list.
  CZekSprite* Meter() { return list.FindSpriteById(kJobMeterSpriteId); }
};

TEST_F(JobMenuTest, MeterShowsTheJobKindsSetAndGoesWithTheMenu) {
  // Each job kind is paired with the image set its meter must show. A null set is a kind that
  // still gets a meter sprite, but one with no image set.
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
    // Opening menu 16 must create exactly one meter, at the fixed spot and depth.
    ASSERT_TRUE(g_Bar.GetMenuMgr().ShowMenu(16));
    EXPECT_EQ(CountSpritesById(kJobMeterSpriteId), 1);
    CZekSprite* meter = Meter();
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->m_x, kJobMeterX);
    EXPECT_EQ(meter->m_y, kJobMeterY);
    EXPECT_EQ(meter->m_z, kJobMeterDepth);
    // The meter's logic is owned by the selected plot and runs the function registered as
    // BarMenuJobMeterLogic.
    ASSERT_NE(meter->m_pLogic, nullptr);
    EXPECT_EQ(meter->m_pLogic->Owner, plot);
    EXPECT_EQ(meter->m_pLogic->m_pFunction, logics.FindLogic("BarMenuJobMeterLogic")->m_pFunction);
    if (c.set == nullptr)
      EXPECT_EQ(meter->m_pImageSet, nullptr);
    else
      EXPECT_STREQ(meter->m_pImageSet->GetName(), c.set);
    // Switching to menu 0 closes the job menu. The meter is only flagged for removal, and leaves
    // the list at PurgeRemoved.
    ASSERT_TRUE(g_Bar.GetMenuMgr().ShowMenu(0));
    EXPECT_NE(meter->m_flags & kSpriteRemove, 0u);
    list.PurgeRemoved();
    EXPECT_EQ(Meter(), nullptr);
  }
  // Kinds outside the table, negative and very large ones included, get no set from the lookup.
  for (int kind : {-1, 0, 5, 9, 16, 1000}) EXPECT_EQ(GetJobMeterImageSet(kind), nullptr) << kind;
}

TEST_F(JobMenuTest, EndedJobHandsOverToThePlotsMenuOnceInTheNextFrame) {
  StartJob(kJobUpgrade);
  ASSERT_TRUE(g_Bar.GetMenuMgr().ShowMenu(16));
  // While the job still runs, an update posts nothing.
  g_Bar.GetMenuMgr().Update();
  EXPECT_EQ(TakeBarPosts(), "");

  // Resetting the job ends it. The next update keeps the current menu and posts a single command
  // instead of switching.
  plot->Job.Reset();
  g_Bar.GetMenuMgr().Update();
  EXPECT_EQ(g_Bar.GetMenuMgr().GetMenu()->GetId(), 16);  // nothing switched inside the frame
  // TakeCommands drains every posted message, so a second hand-over would show here as a second
  // entry.
  const std::vector<MSG> posts = TakeCommands();
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(LOWORD(posts[0].wParam), kCmdShowBarMenu);
  // The plot's menu comes by itself, so it is posted flagged as such (its buttons then hold presses).
  EXPECT_EQ(posts[0].lParam, 13 | kBarMenuByItselfBit);

  // The message loop hands the post to the play state before the next frame.
  state->OnCommand(HIWORD(posts[0].wParam), LOWORD(posts[0].wParam), posts[0].lParam);
  // Once the command is served, menu 13 is current. A further update posts nothing more, so the
  // hand-over happens once.
  EXPECT_EQ(g_Bar.GetMenuMgr().GetMenu()->GetId(), 13);
  g_Bar.GetMenuMgr().Update();
  EXPECT_EQ(TakeBarPosts(), "");
}

TEST_F(JobMenuTest, PanelShowsTheJobsCaptionTitleAndValues) {
  // A minimal string table: the caption for menu 16, the construction title with a %s for the
  // model name, and the two value-row labels.
  const std::string english = "[string]\nID=ZIS_JOB_IN_PROGRESS_16\nval=Builders at work\n"
                              "[string]\nID=ZIS_JOB_IN_PROGRESS_3\nval=Building a %s\n"
                              "[string]\nID=ZIS_GENERAL_RENTAL_INCOME\nval=Rent\n"
                              "[string]\nID=ZIS_GENERAL_HOUSE_VALUE\nval=Worth\n";
  ASSERT_TRUE(g_GameInfo.Load(english.c_str(), static_cast<int32_t>(english.size())));
  g_CityMap.ClearPlots();
  plot = &MakePlot(0, kOwnerPlayer);
  // A construction job of model 1, matching the name that goes into the expected title.
  ASSERT_TRUE(plot->Job.Start(plot->Index, kJobConstruct, 1, 10000, 0, false));
  Select(plot->Index);
  ASSERT_TRUE(g_Bar.GetMenuMgr().ShowMenu(16));
  // Texts are cleared so that only this redraw's output is checked.
  texts.clear();
  ASSERT_TRUE(g_Bar.GetMenuMgr().GetMenu()->Redraw());
  std::vector<std::string> drawn;
  for (const DrawnText& t : texts) drawn.push_back(t.text);
  // The title is built as the panel draws it, with ASCII a to z shifted up by 32. For example,
  // "Building a " plus the name becomes "BUILDING A " plus the upper-cased name.
  std::string title = std::string("BUILDING A ") + GetHouseModelName(1);
  for (char& c : title) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), "Builders at work"), drawn.end());
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), title), drawn.end());
  // The two value rows of the model being built.
  size_t values = 0;
  // rfind(prefix, 0) == 0 is a starts-with test, since each label is followed by a space and its
  // value.
  for (const std::string& t : drawn) values += t.rfind("Rent ", 0) == 0 || t.rfind("Worth ", 0) == 0;
  EXPECT_EQ(values, 2u);
}

// With no plot selected (-1), the menu still opens, but it creates no meter and its update posts
// no switch.
TEST_F(JobMenuTest, WithoutASelectedPlotTheMenuHasNoMeterAndAsksForNothing) {
  StartJob(kJobRepair);
  Select(-1);
  ASSERT_TRUE(g_Bar.GetMenuMgr().ShowMenu(16));
  EXPECT_EQ(Meter(), nullptr);
  g_Bar.GetMenuMgr().Update();
  EXPECT_EQ(TakeBarPosts(), "");
}

}  // namespace
