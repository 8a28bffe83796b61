#include "game/play/CityMapQueries.h"

#include "game/play/CityMap.h"
#include "game/play/PlayerStandIns.h"

CCityMapQueryStandIn g_CityMapQueryStandIn;

namespace {

bool ModelInRange(int model) { return model >= 0 && model < 42; }

}  // namespace

int MapCountWorkersOnPlots(int owner) { return owner == 1 ? g_CityMapQueryStandIn.workersOnPlayerPlots : 0; }

int MapCountOwnedPlotsOfCategory(int category) {
  return category >= 0 && category < 7 ? g_CityMapQueryStandIn.ownedPlotsOfCategory[category] : 0;
}

bool MapPlayerHasWorkingModel(int model) { return ModelInRange(model) && g_CityMapQueryStandIn.workingModel[model]; }

bool MapPlayerHasModel(int model) { return ModelInRange(model) && g_CityMapQueryStandIn.ownedModel[model]; }

int MapGetPaydayIncome() { return g_CityMap.GetPaydayIncome(); }

int MapStartPaydayIcons() {
  ++g_CityMapQueryStandIn.paydayIconRuns;
  RecordPlayerStandInCall("StartPaydayIcons");
  return 0;
}
