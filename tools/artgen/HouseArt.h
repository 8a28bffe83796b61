// The city's buildings as artgen draws them, in plot coordinates (origin on the plot's position, which
// every frame of a house set has at its centre), so every frame of one model lines up.
#pragma once

#include "tools/artgen/ArtCanvas.h"
#include "tools/artgen/HouseRows.h"

// How one frame shows the model.
struct HouseState {
  bool player = false;       // owned by the player: a green pennant stands in the yard
  bool rundown = false;      // dirt on the walls, boarded windows, dead grass and litter
  bool flag = true;          // the owner's pennant may be drawn
  bool yard = true;          // the yard's props (pennant, trees, litter) are drawn, not just the building
  int paint = 0;             // 1..8: the walls in that paint colour
  bool blueprint = false;    // white lines on blueprint paper instead of colours
};

// Draws the model with the current transform mapping plot coordinates onto the canvas.
void DrawBuildingAt(ArtCanvas& c, const HouseRow& row, const HouseState& state);
// The model's drawing box in plot coordinates: left, top, right, bottom.
void HouseBox(const HouseRow& row, double* left, double* top, double* right, double* bottom);
// Whether buildings throw their shadows on the ground (they do but while artgen measures what a model's
// frames show without them: a shadow may be cut at the lot's edge, the building itself may not).
void SetHouseShadows(bool drawn);
