// The materials-deliver menu (bar menu 7): shown while an order of materials is on its way, with the
// delivery meter, the amount coming and the delivery's looping sound; it hands back to the materials menu
// once the delivery has arrived.
#pragma once

struct BarMenuRow;
class CBarMenu;

// The delivery sound fades over this long when the menu closes while the delivery runs, or after it.
constexpr unsigned kDeliverFadeRunningMs = 1500;
constexpr unsigned kDeliverFadeDoneMs = 350;

CBarMenu* CreateBarMenuMaterialsDeliver(const BarMenuRow& row);
