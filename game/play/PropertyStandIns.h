// What the plots and the city map reach of modules not built yet. Each is a stand-in that records its
// call in g_PlayerStandIn.calls (PlayerStandIns.h) or answers a settable value, and each comment names
// what replaces it.
#pragma once

#include <cstdint>

#include "platform/Win32Types.h"

class CPlot;

// The compound icon popping up over a plot (replaced by the plot sprite logics): counts the pops and
// keeps the last plot.
extern int g_nStandInCompoundIconPops;
extern int g_nStandInCompoundIconPlot;
void PopUpCompoundIcon(int plotIndex);

// The earnings sprite of the end-of-level tally over a plot (replaced by the plot sprite logics).
// Recorded "Earnings n start end".
void CreateEarningsSprite(int plotIndex, DWORD startMs, DWORD endMs);
// The payday's rent icon over a plot (replaced by the plot sprite logics). Recorded "RentIcon n".
void StartRentIcon(int plotIndex);

// The bar's redraw mark is the bar's MarkBarForRefresh (game/playui/Bar.h).
