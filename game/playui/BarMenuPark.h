// The park menu (id 27): the player's parks and landmarks, with CLEAN while the park is dirty.
#pragma once

struct BarMenuRow;
class CBarMenu;

CBarMenu* CreateBarMenuPark(const BarMenuRow& row);
