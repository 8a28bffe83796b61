// The materials menu (bar menu 3): six buttons that order materials, one per row of the player's
// materials purchase table, with the delivery meter; a successful order hands over to the deliver menu.
// A working sawmill or recycling center halves the prices and shows the discount pictures.
#pragma once

#include <cstdint>

struct BarMenuRow;
class CBarMenu;

constexpr int kMaterialsOptionCount = 6;
// Option n's command is kMaterialsCmdFirst + n.
constexpr int kMaterialsCmdFirst = 3008;
// The delivery meter, shared with the deliver menu.
constexpr int32_t kMaterialsMeterSpriteId = 40003;
constexpr int kMaterialsMeterX = 635;
constexpr int kMaterialsMeterY = 715;

CBarMenu* CreateBarMenuMaterials(const BarMenuRow& row);

// The player owns a working sawmill (model 9) or recycling center (model 19).
bool HasMaterialsDiscount();
// The delivery meter on the player's delivery timer (false when it cannot be made), and its removal.
bool AttachMaterialsMeter();
void RemoveMaterialsMeter();
