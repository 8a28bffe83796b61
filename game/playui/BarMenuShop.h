// The shop menu (id 28): the player's shops, with ASSIGN while the shop wants help, and the money meter
// of the shop's income cycle beside the bar's workers tab.
#pragma once

struct BarMenuRow;
class CBarMenu;

CBarMenu* CreateBarMenuShop(const BarMenuRow& row);
