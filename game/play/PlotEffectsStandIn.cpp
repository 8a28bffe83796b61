/*
 * Every plot effect and the bar-menu request here only build a one-line text of their call (the
 * effect's name, the plot's Index and any arguments, such as "Fireworks 3 built-before 0") and
 * hand it to RecordPlotActionCall, so the calls can be read back in the order they were made; no
 * sprites are made. RequestBarMenu alone also acts, passing the menu on to g_Bar once it is
 * recorded.
 */
#include "game/play/PlotEffects.h"

#include "game/play/Plot.h"
#include "game/playui/Bar.h"

CPlotActionStandIn g_PlotActionStandIn;

namespace {

// Builds the shared prefix "<what> <index>", e.g. "SoldPopup 7" for plot 7; callers append their
// own arguments after a space.
std::string On(const char* what, const CPlot& plot) { return std::string(what) + " " + std::to_string(plot.Index); }

}  // namespace

// Appends to g_PlotActionStandIn's list with no check, unlike the header's template, which looks
// at g_pPlotActionObserver first.
void RecordPlotActionCall(const std::string& call) { g_PlotActionStandIn.calls.push_back(call); }

void LaunchFireworks(const CPlot& plot, bool builtBefore) {
  // The flag is written as "1" or "0", never as true or false.
  RecordPlotActionCall(On("Fireworks", plot) + " built-before " + (builtBefore ? "1" : "0"));
}

void LaunchUpgradeStars(const CPlot& plot) { RecordPlotActionCall(On("UpgradeStars", plot)); }

void LaunchPaintSparkles(const CPlot& plot, int colour) {
  RecordPlotActionCall(On("PaintSparkles", plot) + " colour " + std::to_string(colour));
}

void LaunchLandscapeFlowers(const CPlot& plot) { RecordPlotActionCall(On("LandscapeFlowers", plot)); }

void ShowCollectPopup(const CPlot& plot) { RecordPlotActionCall(On("CollectPopup", plot)); }

void ShowSoldPopup(const CPlot& plot) { RecordPlotActionCall(On("SoldPopup", plot)); }

void ShowRejectPopup(const CPlot& plot) { RecordPlotActionCall(On("RejectPopup", plot)); }

void DispatchTrucks(const CPlot& plot, int count, int intervalMs) {
  // Plot 4 with 3 trucks 200 ms apart gives "Trucks 4 count 3 interval 200".
  RecordPlotActionCall(On("Trucks", plot) + " count " + std::to_string(count) + " interval " +
                       std::to_string(intervalMs));
}

void RequestBarMenu(int menuId, bool deferred) {
  RecordPlotActionCall("BarMenu " + std::to_string(menuId) + " deferred " + (deferred ? "1" : "0"));
  // The same id and deferred flag that were just recorded go on to the bar.
  g_Bar.ShowMenu(menuId, deferred);
}
