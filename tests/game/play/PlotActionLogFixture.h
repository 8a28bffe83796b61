// The plot actions' calls as the tests read them: one log per test executable, made the observer the
// game leaves null before any test runs. A fixture that starts a test afresh empties it.
#pragma once

#include "game/play/PlotEffects.h"

inline CPlotActionLog g_PlotActionLog;
inline const bool g_bPlotActionLogObserved = (g_pPlotActionObserver = &g_PlotActionLog, true);
