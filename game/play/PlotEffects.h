// What the plot actions ask of modules not built yet, each a recorded stand-in until its issue lands:
// the house-sprites issue replaces the effects and pop-ups (fireworks, stars with the upgrade glow,
// paint sparkles with the paint glow, landscape flowers with the landscape glow, the collect, sold and
// reject pop-ups) and the worker trucks. RequestBarMenu is the bar's own ShowMenu, recorded too.
//
// Every call, and every cue and talk topic the plot actions play, is added in order to
// g_PlotActionStandIn.calls ("Fireworks 3 built-before 0", "BarMenu 13 deferred 1", "Cue GAME_HOUSE_SOLD",
// "Say FirstTimeHouse_1"), so tests can read what the actions asked for.
#pragma once

#include <string>
#include <vector>

class CPlot;

void LaunchFireworks(const CPlot& plot, bool builtBefore);
void LaunchUpgradeStars(const CPlot& plot);
void LaunchPaintSparkles(const CPlot& plot, int colour);
void LaunchLandscapeFlowers(const CPlot& plot);
void ShowCollectPopup(const CPlot& plot);
void ShowSoldPopup(const CPlot& plot);
void ShowRejectPopup(const CPlot& plot);
// The trucks of a job: count trucks leaving interval ms apart, the first after 250 ms.
void DispatchTrucks(const CPlot& plot, int count, int intervalMs);
// The bar shows the menu; deferred, on its next message (command 45223).
void RequestBarMenu(int menuId, bool deferred);

struct CPlotActionStandIn {
  std::vector<std::string> calls;
};
extern CPlotActionStandIn g_PlotActionStandIn;

void RecordPlotActionCall(const std::string& call);
