#include "game/play/CityMap.h"

void CPlot::GetDemolishCost(CPlot*, int* workers, int* seconds) {
  if (workers != nullptr) *workers = 0;
  if (seconds != nullptr) *seconds = 0;
}

void CPlot::StartDemolish(CPlot*) {}

CPlot* CCityMap::PickRandomPlotOfCategory(int, int, int) { return nullptr; }
