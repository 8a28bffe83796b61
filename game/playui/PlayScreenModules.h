// The play screen's modules as the play state drives them (the table game/play/PlayModules.h declares):
// the bar, the top bar, the talks, the tips, the level signs and the radius circle. The game's wiring sets
// the table at start-up.
#pragma once

#include "game/play/PlayModules.h"

// One row per id in the ids' order.
const CPlayScreenModule* PlayScreenModules();
