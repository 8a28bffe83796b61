#include "game/play/PropertyStandIns.h"

bool g_StandInPrimePlots[kStandInPlotCount];
int g_nStandInSelectedPlot = -1;
int g_nStandInCompoundIconPops = 0;
int g_nStandInCompoundIconPlot = -1;
int g_nStandInBarRedrawMarks = 0;
int g_nStandInTaxesCompoundIntervalSecs = 45;

bool IsPlotPrime(int plotIndex) {
  return plotIndex >= 0 && plotIndex < kStandInPlotCount && g_StandInPrimePlots[plotIndex];
}

bool IsSelectedPlot(int plotIndex) { return plotIndex >= 0 && plotIndex == g_nStandInSelectedPlot; }

void PopUpCompoundIcon(int plotIndex) {
  ++g_nStandInCompoundIconPops;
  g_nStandInCompoundIconPlot = plotIndex;
}

void MarkBarForRedraw() { ++g_nStandInBarRedrawMarks; }

int GetTaxesCompoundIntervalSecs() { return g_nStandInTaxesCompoundIntervalSecs; }
