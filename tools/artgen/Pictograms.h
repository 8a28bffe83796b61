// Small drawn symbols shared by icons, buttons and signs: a coin, a hard hat, bricks, a blueprint roll, a
// house, and the symbols of the plot actions. Drawn centred on (cx, cy) within a square of side size.
#pragma once

#include <string>

#include "tools/artgen/ArtCanvas.h"

// Draws the named symbol; false when there is none by that name (nothing is drawn).
bool Pictogram(ArtCanvas& c, const std::string& name, double cx, double cy, double size);
bool HasPictogram(const std::string& name);
