// The five blueprint category menus (bar menus 5, 23, 25, 26, 31) and the shop blueprints (24, reached
// only through the queued bar command): one button per available house model of the category, in plain,
// "_OWNED" or "_LOCKED" look, then the back button to the blueprints menu. An order opens the drafting
// menu (8) through the queued bar command.
#pragma once

struct BarMenuRow;
class CBarMenu;

CBarMenu* CreateBarMenuBlueprintsAdvanced(const BarMenuRow& row);
CBarMenu* CreateBarMenuBlueprintsParks(const BarMenuRow& row);
CBarMenu* CreateBarMenuBlueprintsShops(const BarMenuRow& row);
CBarMenu* CreateBarMenuBlueprintsHouses(const BarMenuRow& row);
CBarMenu* CreateBarMenuBlueprintsHotels(const BarMenuRow& row);
CBarMenu* CreateBarMenuBlueprintsServices(const BarMenuRow& row);

// The category menu whose table holds the model's button (5, 23, 24, 25, 26 or 31), 0 for none. The button's
// command is kBarCmdBlueprintModelBase + model; it shows where IsModelAvailable lets it (the Museum and the
// Ice Rink in the special buildings, menu 5, on career levels 25 and 30 on).
int FindBlueprintCategory(int model);
