// The tip manager's arrow over a plot, as the menus ask for it before the tips issue builds the tip
// manager: a stand-in that records the call and makes no sprite.
#pragma once

#include <string>
#include <vector>

class CPlot;

// An arrow pointing down (direction 2) at the plot's anchor, 24 pixels up; kept after the mayor stops
// talking when keep is set, shown after delayMs. Recorded as "ArrowAtPlot <index> keep <0|1> delay <ms>".
void ShowTipArrowAtPlot(const CPlot& plot, bool keep, int delayMs);

struct CTipArrowStandIn {
  std::vector<std::string> calls;
};
extern CTipArrowStandIn g_TipArrowStandIn;
