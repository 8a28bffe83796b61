// The drafting menu (bar menu 8), open while a blueprint is drafted: a meter on the drafting timer, the
// model's name and icon, and the drafting loop from Open to Close. When the drafting ends it hands back
// to the blueprints menu (4) through the queued bar command.
#pragma once

#include <cstdint>

struct BarMenuRow;
class CBarMenu;

constexpr int32_t kBlueprintsMeterSpriteId = 40004;

CBarMenu* CreateBarMenuBlueprintDraft(const BarMenuRow& row);
