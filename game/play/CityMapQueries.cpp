/*
 * Forwards the payday income query to the global city map.
 */
#include "game/play/CityMapQueries.h"

#include "game/play/CityMap.h"

int MapGetPaydayIncome() { return g_CityMap.GetPaydayIncome(); }
