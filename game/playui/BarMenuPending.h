// The bar menu that stands in for every menu whose own class is not built yet: the base's behaviour,
// the name key and tab of its factory row, and a description of the background and its icon.
#pragma once

struct BarMenuRow;
class CBarMenu;

CBarMenu* CreateBarMenuPending(const BarMenuRow& row);
