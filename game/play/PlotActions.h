// What the plot actions share with the rest of the play screen: the bar menu that fits a plot, the
// rejected-offer flags the tips read, the job sounds the map keeps, and the spacing of worker trucks.
// The actions themselves are CPlot members (Plot.h, PlotActions.cpp).
#pragma once

#include <cstdint>

#include "platform/Win32Types.h"

class CPlot;

// Bar menu ids the plot actions open.
enum PlotBarMenu : int {
  kBarMenuPlot = 9,
  kBarMenuHouse = 13,
  kBarMenuBuilding = 15,
  kBarMenuJobInProgress = 16,
  kBarMenuOffer = 18,
  kBarMenuTax = 19,
  kBarMenuPark = 27,
  kBarMenuShop = 28,
  kBarMenuService = 29,
  kBarMenuRespond = 30,
  kBarMenuHotel = 34,
};

// The menu that fits the plot: OFFER in state 7 and PLOT otherwise for an empty plot without a job; for a
// house or hotel without a job OFFER (7), TAX (8), RESPOND (20, 22, 24), else HOUSE or HOTEL; BUILDING,
// SHOP, PARK or SERVICE by category without a job or with an income cycle; else JOBINPROGRESS. 0 for a
// null plot.
int GetPlotBarMenuId(const CPlot* plot);
// Asks the bar for a menu (deferred: on its next message, command 45223), noted in the plot-action log.
void RequestBarMenu(int menuId, bool deferred);
// Asks the bar for that menu (deferred: on the bar's next message) and answers its id; 0 and nothing
// asked for a null plot.
int OpenPlotBarMenu(CPlot* plot, bool deferred);
// OpenPlotBarMenu, deferred, for a switch the play makes by itself (not in answer to the player), which the
// bar guards against presses aimed at the menu it replaces; noted as "BarMenu <id> by itself".
int OpenPlotBarMenuByItself(CPlot* plot);

// Set when a buyer turns down the player's offer (at 85%) or low offer (at 70%); the tips read and clear
// them.
extern BYTE g_bOfferRejected;
extern BYTE g_bLowOfferRejected;

// The looping sound of a job kind, one for all the plots that run the kind: its level (100 or 40) while
// it plays, -1 while it does not.
int GetJobSoundLevel(int kind);
// Fades the kind's sound out over 500 ms and stops it unless a plot of the map still runs the kind.
void StopJobSoundIfIdle(int kind);
// Every job sound stopped at once (the map's reset).
void StopAllJobSounds();

// The time between two trucks of one job: 400 ms for one truck down to 200 ms for ten or more.
int GetTruckIntervalMs(int trucks);

// The demolish cheat's step on the city map: a random plot of the player's (plot state 0, category 1;
// then state 1, category 1; then state 0, category 2) gets the workers its demolition needs beyond the
// free ones hired and its demolition started. False when no such plot exists.
bool DemolishRandomPlayerBuilding();
