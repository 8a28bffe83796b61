/*
 * Records the sprite calls the plots make: the compound-icon call bumps a counter and keeps its
 * plot index, while the earnings-sprite and rent-icon calls are recorded as text through
 * RecordPlayerStandInCall, such as "RentIcon 3".
 */
#include "game/play/PropertyStandIns.h"

#include <string>

#include "game/play/Plot.h"
#include "game/play/PlayerStandIns.h"

int g_nStandInCompoundIconPops = 0;
int g_nStandInCompoundIconPlot = -1;

void PopUpCompoundIcon(int plotIndex) {
  ++g_nStandInCompoundIconPops;
  g_nStandInCompoundIconPlot = plotIndex;
}

void CreateEarningsSprite(int plotIndex, DWORD startMs, DWORD endMs) {
  RecordPlayerStandInCall("Earnings " + std::to_string(plotIndex) + " " + std::to_string(startMs) + " " +
                          std::to_string(endMs));
}

void StartRentIcon(int plotIndex) { RecordPlayerStandInCall("RentIcon " + std::to_string(plotIndex)); }

