// The play screen's side of the play view (game/play/PlayView.h): each call goes to the bar, top bar,
// tips, level signs, effects, popup tips, talk test menu or radius circle. The game's wiring sets it as
// the play view at start-up.
#pragma once

#include "game/play/PlayView.h"

IPlayView& PlayScreenView();
