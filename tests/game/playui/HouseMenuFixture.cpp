/*
 * Builds the bar fixture's image sets for the house menu's buttons, menus and meters, then starts
 * each test on an empty city map, with the plot action log and tips off, at level 5 of mode 0;
 * TearDown puts these globals back. MakePlot and Select work through the map's own calls, so a
 * test places plots first and then selects one by its index. GivePlayer resets the player before
 * adding, so its values replace any earlier ones. TakeBarPosts drains the command queue, so each
 * call sees only the posts made since the last call.
 */
#include "HouseMenuFixture.h"

#include <vector>

#include "game/playui/TipMgr.h"
#include "game/app/GameFrame.h"
#include "game/play/CityMap.h"
#include "game/play/LevelMgr.h"
#include "game/play/Player.h"
#include "game/play/PlotActionLogFixture.h"
#include "game/playui/Bar.h"
#include "platform/Win32Window.h"

void HouseMenuFixture::SetUp() {
  BarFixture::SetUp();
  MakeBarSets();
  // Each of the fourteen button sets gets frames 1 to 4 at 76 by 44.
  for (const char* button : {"BUY", "SELL", "UNLIST", "UPGRADE", "REPAIR", "DEMOLISH", "INSPECT", "PERMIT",
                             "BUYOFFERLESS", "BUYLOWBALL", "PAINT", "REPAINT", "LANDSCAPE", "RESTORE"})
    MakeSet((std::string("GAME_BAR_BUTTONS_") + button).c_str(), {1, 2, 3, 4}, 76, 44);
  MakeSet("GAME_BAR_MENUS_HOUSE", {3}, 420, 100);
  MakeSet("GAME_BAR_MENUS_JOBINPROGRESS", {1}, 96, 96);
  for (const char* meter : {"REPAIRING", "UPGRADING", "DEMOLISHING", "MEDIC"})
    MakeSet((std::string("GAME_BAR_METERS_") + meter).c_str(), {1, 2}, 200, 40);
  g_CityMap.ClearPlots();
  g_PlotActionLog.calls.clear();
  g_TipMgr.SetTipsOn(false);
  SetLevel(0, 5);
}

void HouseMenuFixture::TearDown() {
  g_Bar.GetMenuMgr().ShowMenu(0);
  g_CityMap.ClearPlots();
  g_PlotActionLog.calls.clear();
  g_TipMgr.SetTipsOn(false);
  SetLevel(0, 1);
  BarFixture::TearDown();
}

CPlot& HouseMenuFixture::MakePlot(int model, int owner, bool rundown) {
  const int n = g_CityMap.GetPlotCount();
  // Each new plot sits 30 right and 10 down from the one before it. For example, the third plot (n
  // = 2) goes to (160, 120), so plots never share a place.
  CPlot* plot = g_CityMap.AddPlot(100 + 30 * n, 100 + 10 * n, 0);
  EXPECT_NE(plot, nullptr);
  EXPECT_TRUE(g_CityMap.SetupPlot(plot->Index, model, owner, rundown, false));
  return *plot;
}

void HouseMenuFixture::Select(int index) {
  if (index < 0)
    g_CityMap.ClearSelection();
  else
    g_CityMap.SelectPlot(g_CityMap.GetPlot(index));
  ASSERT_EQ(g_CityMap.GetSelectedIndex(), index);
}

void HouseMenuFixture::GivePlayer(int money, int workers, int materials) {
  g_Player.Reset();
  g_Player.AddMoney(money, false);
  g_Player.AddWorkers(workers);
  g_Player.AddMaterials(materials);
}

void HouseMenuFixture::SetLevel(int mode, int level) {
  g_nGameMode = static_cast<DWORD>(mode);
  g_LevelMgr.SetLevelNumber(level);
}

std::string HouseMenuFixture::TakeBarPosts() {
  std::string out;
  for (const MSG& m : TakeCommands()) {
    if (!out.empty()) out += " ";
    // Only the low word of wParam is kept. Two posts come out space-separated, as "a:1 b:0".
    out += std::to_string(LOWORD(m.wParam)) + ":" + std::to_string(m.lParam);
  }
  return out;
}
