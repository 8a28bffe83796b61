#include "game/play/HouseModel.h"

void LocalizeHouseModelNames() {}
