// The blueprints menu (bar menu 4): five category buttons, each opening the category's blueprint menu
// through the queued bar command.
#pragma once

struct BarMenuRow;
class CBarMenu;

CBarMenu* CreateBarMenuBlueprints(const BarMenuRow& row);
