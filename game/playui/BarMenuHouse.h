// The house menu (bar menu 13) and the hotel menu (bar menu 34): the action buttons for the selected
// house or hotel, the description of the hovered action, the plot action on a click and the worker's
// answer to a click on a disabled button. What they decide lives in BarMenuHouseRules.h.
#pragma once

struct BarMenuRow;
class CBarMenu;

CBarMenu* CreateBarMenuHouse(const BarMenuRow& row);
CBarMenu* CreateBarMenuHotel(const BarMenuRow& row);
