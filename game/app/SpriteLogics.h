// The registration of every named sprite logic of the game with a scene's logic registry, in one fixed
// order, so that any code can create a sprite by naming its behaviour. The table names logics of every
// folder, so it lies above them all, in game/main/SpriteLogicTable.cpp.
//
// Logics of the play simulation, the play screen and the menus that are not built yet are registered
// under their names with a placeholder that does what DoNothing does; their rows are marked pending and
// are replaced as those parts arrive.
#pragma once

#include <cstdint>

#include "engine/graphics/ZekLogic.h"

class CZekScene;

struct SpriteLogicEntry {
  const char* name;
  SpriteLogic function;
  bool pending;
};

constexpr int kSpriteLogicCount = 130;

// The table in registration order.
const SpriteLogicEntry* GetSpriteLogicTable();
// The placeholder of the pending rows.
uint32_t PendingSpriteLogic(CZekSprite* sprite);
// Registers all 130 logics with flags 0, in order; nothing for a null scene or one without a registry.
// The number registered.
int RegisterSpriteLogics(CZekScene* scene);
