// A grid of parked sprites: activating a node takes it out of its bucket and hands its sprite to its
// scene's sprite list, by z and into both serial maps.
#pragma once

#include "engine/graphics/ZekGrid.h"

class CZekSpriteGrid : public CZekGrid {
 public:
  const char* GetRuntimeClass() const override { return "CZekSpriteGrid"; }
  // False for a node without a sprite or a scene without a sprite list.
  bool Activate(CZekGridNode* node) override;
};
