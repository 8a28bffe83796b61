// The effects the plot actions, the map and the properties launch over a plot: fireworks, upgrade stars
// with their glow, paint sparkles with the paint glow, landscape flowers with the landscape glow, the
// collect, sold, reject, rent and compound pop-ups, the worker trucks and the end-of-level earnings.
// Each makes its sprites on the main scene's sprite list (nothing without one).
//
// Every launch, and every cue, talk topic and bar menu the plot actions ask for, is told in order to the
// plot-action observer ("Fireworks 3 built-before 0", "BarMenu 13 deferred 1", "Cue GAME_HOUSE_SOLD",
// "Say FirstTimeHouse_1"), so tests can read what the actions asked for. The game sets none: without an
// observer nothing is kept and no text is made.
#pragma once

#include <string>
#include <vector>

#include "platform/Win32Types.h"

class CPlot;

// The number of sprites each launch makes.
void LaunchFireworks(const CPlot& plot, bool builtBefore);
void LaunchUpgradeStars(const CPlot& plot);
void LaunchPaintSparkles(const CPlot& plot, int colour);
void LaunchLandscapeFlowers(const CPlot& plot);
void ShowCollectPopup(const CPlot& plot);
void ShowSoldPopup(const CPlot& plot);
void ShowRejectPopup(const CPlot& plot);
// The payday's rent icon and the compound icon over a plot (by index; nothing for an unknown plot).
void StartRentIcon(int plotIndex);
void PopUpCompoundIcon(int plotIndex);
// The earnings sprite of the level-end tally over a plot, showing from startMs to endMs after now.
void CreateEarningsSprite(int plotIndex, DWORD startMs, DWORD endMs);
// The trucks of a job: count trucks leaving interval ms apart, the first after 250 ms; the first one to
// leave leads (its arrival starts the job). The number of trucks made.
// The leading truck's serial goes to leadSerial when asked.
int DispatchTrucks(const CPlot& plot, int count, int intervalMs, uint32_t* leadSerial = nullptr);

// Fireworks of a construction: 20, 10 on tutorial levels, 7 for a model built before or numbered 32 and
// up, 5 in play phase 5.
int GetFireworkCount(int model, bool builtBefore);

struct CPlotActionLog {
  std::vector<std::string> calls;
};
// Null in the game; a test fixture points it at its log.
extern CPlotActionLog* g_pPlotActionObserver;

// Tells the observer the call that makeCall() describes; makeCall runs only when there is one.
template <typename MakeCall>
void RecordPlotActionCall(MakeCall&& makeCall) {
  if (g_pPlotActionObserver != nullptr) g_pPlotActionObserver->calls.push_back(makeCall());
}
