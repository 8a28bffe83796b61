// Whether a display manager still exists. A holder of its surfaces that can outlive the scene (the game's
// dialog surfaces) asks here before it touches the manager.
#pragma once

#include <cstdint>

class DDrawMgr;

// True when `mgr` is a manager that still exists and still answers `dropCount` (DDrawMgr::GetDropCount):
// only then are the surfaces a holder took from it, noting that count, still its own. A manager deleted
// since (a scene ended and started again) is never touched: its address is only compared.
bool DDrawMgrStillHolds(const DDrawMgr* mgr, uint32_t dropCount);
