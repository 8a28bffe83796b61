// The payday income the player's resources read from the map. A stand-in until the plot actions build
// the rent of the player's houses: it answers what a test set in g_CityMapQueryStandIn (0).
#pragma once

// The rent the next payday credits.
int MapGetPaydayIncome();

struct CCityMapQueryStandIn {
  int paydayIncome = 0;
};
extern CCityMapQueryStandIn g_CityMapQueryStandIn;
