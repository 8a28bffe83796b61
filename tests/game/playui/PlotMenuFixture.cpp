/*
 * Prepares the bar fixture for the plot-menu tests on level 5: the button image sets, the worker's
 * refusal topics, an empty map and the player's starting money, materials and workers. A test adds
 * plots with AddPlot, selects one and opens a menu. It then inspects the buttons from left to
 * right, the commands that were posted and the worker's topic. Hover and ClickDisabled move the
 * cursor and press through the globals the menu reads. TearDown resets the log, level, clock and
 * tips to the values SetUp gives them.
 */
#include "PlotMenuFixture.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/ZekInfo.h"
#include "engine/graphics/ZekGuiCtrl.h"
#include "game/playui/TipMgr.h"
#include "game/app/GameFrame.h"
#include "game/play/CityMap.h"
#include "game/play/LevelMgr.h"
#include "game/play/Person.h"
#include "game/play/Player.h"
#include "game/play/PlotActions.h"
#include "game/play/PlotActionLogFixture.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenu.h"
#include "game/playui/TalkMgr.h"

namespace {

// There are eight refusal topics, each with three lines, and each topic uses its own letter.
const char kWorkerTopics[] =
    "[Worker_CantDemolishPark]\ntext1=a\ntext2=a\ntext3=a\n[Worker_CantCleanPark]\ntext1=b\ntext2=b\ntext3=b\n[Worker_CantDemolishShop]\ntext1=c\ntext2=c\ntext3=c\n"
    "[Worker_CantAssignWorkerToShop]\ntext1=d\ntext2=d\ntext3=d\n[Worker_CantDemolishService]\ntext1=e\ntext2=e\ntext3=e\n"
    "[Worker_CantRespondWater]\ntext1=f\ntext2=f\ntext3=f\n[Worker_CantRespondUtility]\ntext1=g\ntext2=g\ntext3=g\n[Worker_CantRespondMedic]\ntext1=h\ntext2=h\ntext3=h\n";

// These are the ids Buttons() looks up; any id the open menu does not have is skipped.
constexpr int kButtonIds[] = {3351, 3352, 3395, 3701, 3702, 3801, 3802, 3901, 3902, 3903, 4001};

}  // namespace

void PlotMenuFixture::SetUp() {
  BarFixture::SetUp();
  MakeBarSets();
  // Each name becomes GAME_BAR_BUTTONS_<name> with frames 1 to 4 at 75x40.
  for (const char* b : {"CLEAN", "ASSIGN", "ACCEPT", "REJECT", "PAYTAXES", "RESPONDWATER", "RESPONDUTILITYCO",
                        "RESPONDMEDIC", "DEMOLISH"})
    MakeSet((std::string("GAME_BAR_BUTTONS_") + b).c_str(), {1, 2, 3, 4}, 75, 40);
  MakeSet("GAME_BAR_TABS_FLASH", {1}, 160, 48);
  g_CityMap.ClearPlots();
  // Assigning a fresh CPlotActionLog empties the whole log, not only its calls.
  g_PlotActionLog = CPlotActionLog();
  // The level number is set both in the level manager and in g_nCurrentLevel.
  g_LevelMgr.SetLevelNumber(5);
  g_nCurrentLevel = 5;
  g_nGameClock = 0;
  g_TipMgr.SetTipsOn(false);
  g_TalkMgr.Term();
  CZekInfo info;
  ASSERT_TRUE(info.Load(kWorkerTopics, static_cast<int32_t>(std::strlen(kWorkerTopics))));
  ASSERT_TRUE(g_TalkMgr.AddGroup("Worker", info));
  ASSERT_TRUE(g_Worker.Init(kPersonWorker, true));
  ASSERT_TRUE(g_Bar.Init(1, 0));
  // The player starts with 100000 money, 1000 materials and 10 workers.
  Give(100000, 1000, 10);
}

void PlotMenuFixture::TearDown() {
  g_Bar.Term();
  g_Worker.Term();
  g_TalkMgr.Term();
  StopAllJobSounds();
  g_CityMap.ClearPlots();
  g_PlotActionLog = CPlotActionLog();
  g_TipMgr.SetTipsOn(false);
  g_LevelMgr.SetLevelNumber(5);
  g_nGameClock = 0;
  BarFixture::TearDown();
}

// The plots fill a grid four wide, 250 apart across and 200 apart down. The fifth plot (n = 4)
// lands at (100, 300), and the sixth at (350, 300).
CPlot& PlotMenuFixture::AddPlot(int model, int owner, int state) {
  const int n = g_CityMap.GetPlotCount();
  CPlot* plot = g_CityMap.AddPlot(100 + (n % 4) * 250, 100 + (n / 4) * 200, 0);
  EXPECT_NE(plot, nullptr);
  EXPECT_TRUE(g_CityMap.SetupPlot(plot->Index, model, owner, false, false));
  plot->State = state;
  return *plot;
}

void PlotMenuFixture::Select(const CPlot& plot) {
  g_CityMap.SelectPlot(g_CityMap.GetPlot(plot.Index));
  ASSERT_EQ(g_CityMap.GetSelectedIndex(), plot.Index);
}

void PlotMenuFixture::Give(int money, int materials, int workers) { g_Player.StartLevel(money, materials, workers); }

std::string PlotMenuFixture::TakeWorkerTopic() {
  std::string topic = g_Worker.IsTalking() ? g_Worker.GetTopicName() : "";
  g_Worker.StopTalking();
  return topic;
}

bool PlotMenuFixture::Open(int id) { return g_Bar.ShowMenu(id, false); }

CBarMenu* PlotMenuFixture::Menu() { return g_Bar.GetMenuMgr().GetMenu(); }

// The buttons are sorted by centre x, so the list reads left to right whatever order the ids are
// listed in. Each entry records whether the button is disabled.
std::vector<PlotMenuFixture::Button> PlotMenuFixture::Buttons() {
  std::vector<Button> out;
  for (int id : kButtonIds)
    if (CZekGuiCtrl* c = gui->FindControl(id)) out.push_back({id, c->m_centreX, (c->m_flags & kGuiDisabled) != 0});
  std::sort(out.begin(), out.end(), [](const Button& a, const Button& b) { return a.x < b.x; });
  return out;
}

// Each posted command becomes a pair of its command id, taken from the low word of wParam, and its
// lParam.
std::vector<std::pair<int, int>> PlotMenuFixture::TakePosted() {
  std::vector<std::pair<int, int>> out;
  for (const MSG& m : TakeCommands()) out.push_back({static_cast<int>(LOWORD(m.wParam)), static_cast<int>(m.lParam)});
  return out;
}

// The button-down flag is cleared so that UpdateHover sees a plain hover. The assert requires the
// hovered id to equal the requested one, 0 included.
void PlotMenuFixture::Hover(int id) {
  ASSERT_NE(Menu(), nullptr);
  g_nCursorX = 500;
  g_nCursorY = 300;
  if (id != 0) {
    CZekGuiCtrl* c = gui->FindControl(id);
    ASSERT_NE(c, nullptr) << id;
    g_nCursorX = c->m_centreX;
    g_nCursorY = c->m_centreY;
  }
  g_bLButtonWentDown = 0;
  const int before = Menu()->GetHoveredId();
  Menu()->UpdateHover();
  ASSERT_EQ(Menu()->GetHoveredId(), id);
  // The same button again: describe it again all the same.
  if (before == id) Menu()->Redraw();
}

// The width is right minus left, or -1 when no control has that id.
int PlotMenuFixture::Width(int id) {
  CZekGuiCtrl* c = gui->FindControl(id);
  return c != nullptr ? c->m_rect.right - c->m_rect.left : -1;
}

// The press is handled by the hover update. The button-down flag is cleared afterwards so that a
// later hover does not see the click again.
void PlotMenuFixture::ClickDisabled(int id) {
  CZekGuiCtrl* c = gui->FindControl(id);
  ASSERT_NE(c, nullptr);
  PressAt(c->m_centreX, c->m_centreY);
  Menu()->UpdateHover();
  g_bLButtonWentDown = 0;
}
