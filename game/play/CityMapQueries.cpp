#include "game/play/CityMapQueries.h"

CCityMapQueryStandIn g_CityMapQueryStandIn;

int MapGetPaydayIncome() { return g_CityMapQueryStandIn.paydayIncome; }
