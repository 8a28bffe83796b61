#include "game/playui/TipArrowStandIn.h"

#include "game/play/Plot.h"

CTipArrowStandIn g_TipArrowStandIn;

void ShowTipArrowAtPlot(const CPlot& plot, bool keep, int delayMs) {
  // For example, plot 7 kept with a 500 ms delay is recorded as "ArrowAtPlot 7 keep 1 delay 500".
  g_TipArrowStandIn.calls.push_back("ArrowAtPlot " + std::to_string(plot.Index) + " keep " + (keep ? "1" : "0") +
                                    " delay " + std::to_string(delayMs));
}
