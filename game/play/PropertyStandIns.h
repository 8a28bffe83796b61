// What the property record reaches of modules not built yet. Each is a stand-in with a settable answer
// for tests, and each comment names what replaces it.
#pragma once

// Plot count the stand-ins keep answers for.
constexpr int kStandInPlotCount = 24;

// Stand-in for the city map's prime query by plot index (replaced by the city map): no plot is prime
// unless a test sets it here. Indices outside 0..23 are never prime.
extern bool g_StandInPrimePlots[kStandInPlotCount];
bool IsPlotPrime(int plotIndex);

// Stand-in for the city map's selected plot (replaced by the city map): -1, no plot selected.
extern int g_nStandInSelectedPlot;
bool IsSelectedPlot(int plotIndex);

// Stand-in for the compound icon popping up over a plot (replaced by the house sprites): counts the pops
// and keeps the last plot.
extern int g_nStandInCompoundIconPops;
extern int g_nStandInCompoundIconPlot;
void PopUpCompoundIcon(int plotIndex);

// The bar's redraw mark is the bar's MarkBarForRefresh (game/playui/Bar.h).
