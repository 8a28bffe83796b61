#include "game/play/PropertyStandIns.h"

bool g_StandInPrimePlots[kStandInPlotCount];
int g_nStandInSelectedPlot = -1;
int g_nStandInCompoundIconPops = 0;
int g_nStandInCompoundIconPlot = -1;

bool IsPlotPrime(int plotIndex) {
  return plotIndex >= 0 && plotIndex < kStandInPlotCount && g_StandInPrimePlots[plotIndex];
}

bool IsSelectedPlot(int plotIndex) { return plotIndex >= 0 && plotIndex == g_nStandInSelectedPlot; }

void PopUpCompoundIcon(int plotIndex) {
  ++g_nStandInCompoundIconPops;
  g_nStandInCompoundIconPlot = plotIndex;
}
