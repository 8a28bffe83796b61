/*
 * Prepares the bar fixture for the play-menu tests. It builds the image sets that the paint, plot,
 * construct, materials and money menus draw from, loads English texts for their keys, and gives
 * the worker looping refusal topics. It then lays out five plots in a row and gives the player
 * plenty of money, workers and materials. A test selects a plot, opens a menu by id and hovers
 * buttons, then reads back the drawn texts, posted menu commands, plot-action log entries or the
 * worker's topic. TearDown terminates the bar, worker, talk and goal managers and puts back the
 * globals that SetUp set.
 */
#include "PlayMenuFixture.h"

#include <cstring>

#include "engine/core/ZekInfo.h"
#include "engine/graphics/ZekGuiCtrl.h"
#include "game/playui/TipMgr.h"
#include "game/app/GameFrame.h"
#include "game/app/LocText.h"
#include "game/app/MessageBoxRequest.h"
#include "game/play/CityMap.h"
#include "game/play/GoalMgr.h"
#include "game/play/Person.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/Player.h"
#include "game/play/PlotActionLogFixture.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenu.h"
#include "game/playui/TalkMgr.h"

namespace {

const char kTexts[] =
    "[string]\nID=ZIS_COLOR_LIGHTBLUE\nval=Light Blue\n"
    "[string]\nID=ZIS_COLOR_PINK\nval=Pink\n"
    "[string]\nID=ZIS_PAINT_6\nval=Already %s\n"
    "[string]\nID=ZIS_PAINT_7\nval=Paint it %s\n"
    "[string]\nID=ZIS_PAINT_8\nval=Pick a colour\n"
    "[string]\nID=ZIS_CONSTRUCT_HOUSE_9\nval=Go back\n"
    "[string]\nID=ZIS_GENERAL_PAINTED_INCOME\nval=Income\n"
    "[string]\nID=ZIS_GENERAL_PAINTED_VALUE\nval=Value\n"
    "[string]\nID=ZIS_GENERAL_LOT_VALUE\nval=Lot value\n"
    "[string]\nID=ZIS_PLOT_3\nval=For sale at %s\n"
    "[string]\nID=ZIS_PLOT_6\nval=Buy it for %s\n"
    "[string]\nID=ZIS_PLOT_19\nval=Offer %s\n"
    "[string]\nID=ZIS_GENERAL_MATERIALS\nval=Materials\n"
    "[string]\nID=ZIS_MATERIALS_1\nval=Order materials.\n"
    "[string]\nID=ZIS_MATERIALS_2\nval=Half price today.\n"
    "[string]\nID=ZIS_MATERIALS_3\nval=You can order.\n"
    "[string]\nID=ZIS_MATERIALS_4\nval=You cannot order.\n"
    "[string]\nID=ZIS_MATERIALS_5\nval=%s for %s\n"
    "[string]\nID=ZIS_MATERIALS_6\nval=No %s for %s\n"
    "[string]\nID=ZIS_MATERIALS_DELIVER_1\nval=%s on the way\n"
    "[string]\nID=ZIS_GENERAL_MONEY_AND_GOALS\nval=Money and goals\n"
    "[string]\nID=ZIS_MONEY_1\nval=Payday %s\n"
    "[string]\nID=ZIS_MONEY_2\nval=Projected %s\n"
    "[string]\nID=ZIS_MONEY_3\nval=Next payday\n"
    "[string]\nID=ZIS_MONEY_4\nval=Goals\n";

// Looping, so a topic can be said again in the next case.
const char kWorkerTopics[] =
    "[Worker_AlreadyPaintedThatColor]\ntext1=a\nLoop=true\n"
    "[Worker_CantPerformActionBecauseLotIsForSale]\ntext1=a\nLoop=true\n"
    "[Worker_CantBuyLotBecauseYouOwnIt]\ntext1=a\nLoop=true\n"
    "[Worker_CantAffordLot]\ntext1=a\nLoop=true\n"
    "[Worker_LotNotForSale]\ntext1=a\nLoop=true\n"
    "[Worker_NotTheOwnerOfLot]\ntext1=a\nLoop=true\n"
    "[Worker_CantBuyMaterialsOnTutorial]\ntext1=a\nLoop=true\n"
    "[Worker_CantBuyMaterials]\ntext1=a\nLoop=true\n";

}  // namespace

void PlayMenuFixture::SetUp() {
  BarFixture::SetUp();
  MakeBarSets();  // with the back button
  // The eight paint-colour buttons each get frames 1 to 4 at 60x40.
  for (const char* set :
       {"GAME_BAR_BUTTONS_PAINTCOLORS_COLORBROWN", "GAME_BAR_BUTTONS_PAINTCOLORS_COLORLIGHTBLUE",
        "GAME_BAR_BUTTONS_PAINTCOLORS_COLORPINK", "GAME_BAR_BUTTONS_PAINTCOLORS_COLORORANGE",
        "GAME_BAR_BUTTONS_PAINTCOLORS_COLORRED", "GAME_BAR_BUTTONS_PAINTCOLORS_COLORYELLOW",
        "GAME_BAR_BUTTONS_PAINTCOLORS_COLORGREEN", "GAME_BAR_BUTTONS_PAINTCOLORS_COLORBLUE"})
    MakeSet(set, {1, 2, 3, 4}, 60, 40);
  // The buy, sell, unlist and construct buttons are wider (80x40) with the same four frames.
  for (const char* set : {"GAME_BAR_BUTTONS_BUY", "GAME_BAR_BUTTONS_BUYOFFERLESS", "GAME_BAR_BUTTONS_BUYLOWBALL",
                          "GAME_BAR_BUTTONS_SELL", "GAME_BAR_BUTTONS_UNLIST", "GAME_BAR_BUTTONS_CONSTRUCTHOUSE",
                          "GAME_BAR_BUTTONS_CONSTRUCTHOTEL", "GAME_BAR_BUTTONS_CONSTRUCTSERVICE",
                          "GAME_BAR_BUTTONS_CONSTRUCTBUILDING", "GAME_BAR_BUTTONS_CONSTRUCTLANDMARK"})
    MakeSet(set, {1, 2, 3, 4}, 80, 40);
  for (const char* icon : {"GAME_BAR_MENUS_PAINT", "GAME_BAR_MENUS_PLOT", "GAME_BAR_MENUS_MATERIALS",
                           "GAME_BAR_MENUS_MATERIALSDELIVER"})
    MakeSet(icon, {1}, 96, 96);
  // The house menu image has only frame 3.
  MakeSet("GAME_BAR_MENUS_HOUSE", {3}, 40, 40);
  // These house models, 0, 1 and 37, are the ones the plot rows below use.
  for (const char* house : {"GAME_BAR_HOUSES_MODELS_HOUSE0", "GAME_BAR_HOUSES_MODELS_HOUSE1",
                            "GAME_BAR_HOUSES_MODELS_HOUSE37"})
    MakeSet(house, {0, 1}, 96, 96);
  for (const char* icon : {"GAME_BAR_ICONS_MONEY", "GAME_BAR_ICONS_WORKERS", "GAME_BAR_ICONS_MATERIALS"})
    MakeSet(icon, {2, 3}, 14, 14);
  MakeSet("GAME_BAR_ICONS_GOALS", {1, 2}, 14, 14);
  // The length is passed explicitly, so the terminating null is not part of the loaded text. A
  // failing ASSERT here returns from SetUp early.
  ASSERT_TRUE(g_GameInfo.Load(kTexts, static_cast<int32_t>(std::strlen(kTexts))));

  // The worker speaks the refusals; the sounds play on the dummy device.
  for (const char* set : {"GAME_PEOPLE_WORKER", "GAME_PEOPLE_WORKER_BLINKS"}) MakeSet(set, {0, 1, 2, 3, 4});
  MakeSet("GAME_BAR_OPP_BUBBLES_WORKER", {1}, 32, 16);
  CZekInfo topics;
  ASSERT_TRUE(topics.Load(kWorkerTopics, static_cast<int32_t>(std::strlen(kWorkerTopics))));
  // g_TalkMgr is global and outlives a test, so it is terminated before the Worker group is added.
  g_TalkMgr.Term();
  ASSERT_TRUE(g_TalkMgr.AddGroup("Worker", topics));
  // The worker is initialised only after its topic group exists.
  ASSERT_TRUE(g_Worker.Init(kPersonWorker, true));
  // The bad-click sound file is written before LoadBarSounds runs, so loading can find it.
  Write("GAME/SOUNDS/BADBARBUTTONCLICK.WAV", SmallWave());
  LoadBarSounds();

  // The game clock is pinned to 10000, so anything timed from it starts the same in every test.
  g_nGameClock = 10000;
  g_bMessageBoxUpperCaseTitles = true;
  g_TipMgr.SetTipsOn(false);
  // Clearing the map first makes the plot indices start at 0, so they match kCityLot through
  // kCityLot2 in the header.
  g_CityMap.ClearPlots();
  // The row order fixes the indices: 0 is a city lot for sale, 1 is the player's empty lot (model
  // 0), 2 is model 1, 3 is model 37, and 4 is a second city lot for sale.
  struct Row {
    int model, owner, state;
  } rows[] = {{0, kOwnerCity, kPlotForSale}, {0, kOwnerPlayer, kPlotNormal}, {1, kOwnerPlayer, kPlotNormal},
              {37, kOwnerPlayer, kPlotNormal}, {0, kOwnerCity, kPlotForSale}};
  for (const Row& r : rows) {
    // The x position steps by 100 per plot already on the map, giving 100, 200, 300, 400 and 500,
    // all at y 300.
    CPlot* plot = g_CityMap.AddPlot(100 + 100 * g_CityMap.GetPlotCount(), 300, 0);
    ASSERT_NE(plot, nullptr);
    ASSERT_TRUE(g_CityMap.SetupPlot(plot->Index, r.model, r.owner, false, false));
    // The state is set after SetupPlot, so the row's state is the one the plot keeps.
    plot->SetState(r.state);
  }
  g_Player.AddMoney(1000000, false);
  g_Player.AddWorkers(10);
  g_Player.AddMaterials(500);
  ASSERT_TRUE(g_Bar.Init(1, 0));
  // Commands posted while the bar initialised are drained here, so a test sees only the commands
  // it causes.
  TakeCommands();
  g_PlotActionLog.calls.clear();
}

// The globals SetUp changed go back to the values it sets, so the next test starts from the same
// ground.
void PlayMenuFixture::TearDown() {
  g_Bar.Term();
  g_Worker.Term();
  g_TalkMgr.Term();
  g_GoalMgr.Term();
  g_CityMap.ClearPlots();
  g_PlotActionLog.calls.clear();
  g_TipMgr.SetTipsOn(false);
  g_bMessageBoxUpperCaseTitles = true;
  g_bWorkerPersonShowing = 0;
  BarFixture::TearDown();
}

// The index must name an existing plot, because the pointer is dereferenced unchecked.
CPlot& PlayMenuFixture::Plot(int index) { return *g_CityMap.GetPlot(index); }

// A negative index clears the selection. The assert then expects GetSelectedIndex to report that
// same index, -1 for none.
void PlayMenuFixture::Select(int index) {
  if (index < 0)
    g_CityMap.ClearSelection();
  else
    g_CityMap.SelectPlot(g_CityMap.GetPlot(index));
  ASSERT_EQ(g_CityMap.GetSelectedIndex(), index);
}

// The result is the manager's current menu only when ShowMenu succeeded; otherwise it is null.
CBarMenu* PlayMenuFixture::Open(int id) {
  return g_Bar.ShowMenu(id, false) ? g_Bar.GetMenuMgr().GetMenu() : nullptr;
}

// For id 0 the cursor goes to (500, 300). For any other id the button must exist, and the cursor
// goes to its horizontal centre and vertical midpoint.
void PlayMenuFixture::Hover(int commandId) {
  const CZekGuiCtrl* control = commandId != 0 ? Button(commandId) : nullptr;
  ASSERT_TRUE(commandId == 0 || control != nullptr) << commandId;
  g_nCursorX = control != nullptr ? CentreX(control) : 500;
  g_nCursorY = control != nullptr ? (control->m_rect.top + control->m_rect.bottom) / 2 : 300;
  // Only texts drawn by this hover step remain to be inspected.
  texts.clear();
  CBarMenu* menu = g_Bar.GetMenuMgr().GetMenu();
  // A menu must already be open, because the pointer is not checked.
  menu->UpdateHover();
  // Resting on what was hovered already describes it again.
  if (texts.empty()) menu->Redraw();
}

// A text counts only when all four edges equal the rectangle's; a text drawn in an overlapping or
// larger rectangle is left out.
std::vector<std::string> PlayMenuFixture::TextsIn(const RECT& rect) const {
  std::vector<std::string> out;
  for (const DrawnText& t : texts)
    if (t.rect.left == rect.left && t.rect.top == rect.top && t.rect.right == rect.right &&
        t.rect.bottom == rect.bottom)
      out.push_back(t.text);
  return out;
}

// Only commands whose low word is kCmdShowBarMenu are kept, and the menu id is read from lParam.
// Any other commands are dropped from the result.
std::vector<int> PlayMenuFixture::TakeMenuRequests() {
  std::vector<int> out;
  for (const MSG& m : TakeCommands())
    if (LOWORD(m.wParam) == kCmdShowBarMenu) out.push_back(static_cast<int>(m.lParam));
  return out;
}

// rfind at position 0 is a prefix test for "BarMenu". The whole log is cleared afterwards,
// including the entries that did not match.
std::vector<std::string> PlayMenuFixture::TakePlotMenuRequests() {
  std::vector<std::string> out;
  for (const std::string& call : g_PlotActionLog.calls)
    if (call.rfind("BarMenu", 0) == 0) out.push_back(call);
  g_PlotActionLog.calls.clear();
  return out;
}

// The worker is stopped even when silent, so the next call reports only what was said after this
// one.
std::string PlayMenuFixture::TakeWorkerTopic() {
  std::string topic = g_Worker.IsTalking() ? g_Worker.GetTopicName() : "";
  g_Worker.StopTalking();
  return topic;
}

CZekGuiCtrl* PlayMenuFixture::Button(int id) const { return gui->FindControl(id); }

// The right edge is inclusive, hence the +1: left 10 and right 69 give (10 + 69 + 1) / 2 = 40.
int PlayMenuFixture::CentreX(const CZekGuiCtrl* control) {
  return (control->m_rect.left + control->m_rect.right + 1) / 2;  // the rectangle holds its right edge
}

bool PlayMenuFixture::Disabled(const CZekGuiCtrl* control) { return (control->m_flags & kGuiDisabled) != 0; }
