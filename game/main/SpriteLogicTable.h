// The registration of every named sprite logic of the game with a scene's logic registry, in one fixed
// order, so that any code can create a sprite by naming its behaviour. The table names logics of every
// folder, so it lies above them all; start-up registers it with the main scene.
#pragma once

#include <cstdint>

#include "engine/graphics/ZekLogic.h"

class CZekScene;

struct SpriteLogicEntry {
  const char* name;
  SpriteLogic function;
};

constexpr int kSpriteLogicCount = 130;

// The table in registration order.
const SpriteLogicEntry* GetSpriteLogicTable();
// Registers all 130 logics with flags 0, in order; nothing for a null scene or one without a registry.
// The number registered.
int RegisterSpriteLogics(CZekScene* scene);
