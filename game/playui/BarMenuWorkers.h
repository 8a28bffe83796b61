// The workers menu (bar menu 2): three buttons that hire packs of 1, 2 or 3 workers, each disabled while
// the player cannot hire it; a hire opens the hire-progress menu (6) through the queued bar command.
#pragma once

struct BarMenuRow;
class CBarMenu;

// The hire buttons' commands, options 0, 1 and 2.
enum : int {
  kBarCmdHireWorkers1 = 3004,
  kBarCmdHireWorkers2 = 3005,
  kBarCmdHireWorkers3 = 3006,
};

CBarMenu* CreateBarMenuWorkers(const BarMenuRow& row);
