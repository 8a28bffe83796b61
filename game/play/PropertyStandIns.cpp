#include "game/play/PropertyStandIns.h"

#include <string>

#include "game/play/Plot.h"
#include "game/play/PlayerStandIns.h"

int g_nStandInCompoundIconPops = 0;
int g_nStandInCompoundIconPlot = -1;
BYTE g_bStandInTopBarRedraw = 0;

void PopUpCompoundIcon(int plotIndex) {
  ++g_nStandInCompoundIconPops;
  g_nStandInCompoundIconPlot = plotIndex;
}

void OpenPlotBarMenu(CPlot* plot) { RecordPlayerStandInCall("PlotMenu " + std::to_string(plot ? plot->Index : -1)); }

void OpenBarMenu(int menu) { RecordPlayerStandInCall("BarMenu " + std::to_string(menu)); }

void CreateEarningsSprite(int plotIndex, DWORD startMs, DWORD endMs) {
  RecordPlayerStandInCall("Earnings " + std::to_string(plotIndex) + " " + std::to_string(startMs) + " " +
                          std::to_string(endMs));
}

void StartRentIcon(int plotIndex) { RecordPlayerStandInCall("RentIcon " + std::to_string(plotIndex)); }

void RestartShopIncome(CPlot* plot) {
  if (plot == nullptr) return;
  RecordPlayerStandInCall("ShopIncome " + std::to_string(plot->Index) + " " +
                          std::to_string(plot->Property.HeldJobElapsed));
}
