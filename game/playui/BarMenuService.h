// The service menu (id 29): the player's services, with DEMOLISH alone.
#pragma once

struct BarMenuRow;
class CBarMenu;

CBarMenu* CreateBarMenuService(const BarMenuRow& row);
