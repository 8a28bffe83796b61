// The city map's answers that the player's resources read: workers busy on the player's plots, plots
// owned per category, working and owned house models, the payday income and the rent-collection effect.
//
// Stand-ins until the city-map issue builds the map and its queries, which replace every routine here
// (CCityMap::CountWorkersOnPlots, CountOwnedPlotsOfCategory, PlayerHasWorkingModel, PlayerHasModel,
// StartPaydayIcons). Until then they answer what a test set in g_CityMapQueryStandIn: nothing busy,
// nothing owned. The payday income is the map's own (CCityMap::GetPaydayIncome).
#pragma once

// The workers bound to the jobs on that owner's plots (1 the player).
int MapCountWorkersOnPlots(int owner);
// The player's plots of a house category (0 empty plot to 6 hotel).
int MapCountOwnedPlotsOfCategory(int category);
// The player owns a plot of the model that is not being built or demolished.
bool MapPlayerHasWorkingModel(int model);
// The player owns a plot holding the model.
bool MapPlayerHasModel(int model);
// The rent the next payday credits.
int MapGetPaydayIncome();
// The rent-collection effect over the player's houses; answers how many it started.
int MapStartPaydayIcons();

// What the stand-ins answer; tests set it and read the effect count.
struct CCityMapQueryStandIn {
  int workersOnPlayerPlots = 0;
  int ownedPlotsOfCategory[7] = {};
  bool workingModel[42] = {};
  bool ownedModel[42] = {};
  int paydayIconRuns = 0;  // calls of MapStartPaydayIcons so far
};
extern CCityMapQueryStandIn g_CityMapQueryStandIn;
