// Stand-in bodies of the plot actions the demolition aid calls, replaced by the plot actions.
#include "game/play/Plot.h"

void CPlot::GetDemolishCost(CPlot*, int* workers, int* seconds) {
  if (workers != nullptr) *workers = 0;
  if (seconds != nullptr) *seconds = 0;
}

void CPlot::StartDemolish(CPlot*) {}
