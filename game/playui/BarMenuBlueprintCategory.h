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
