// What the player's resources and the plots reach through here: the bar's own calls (game/playui/Bar.h),
// the event hold (EventMgr.h) and the tip manager's tips-on flag (TipMgr.h).
//
// The stand-ins answer what a test set in g_PlayerStandIn and record every call they take, in order, so
// tests can read what the player asked for.
#pragma once

#include <string>
#include <vector>

// The bar's own calls and the scheduler's hold, which the player's and the plots' code reached through
// this header.
#include "game/play/EventMgr.h"
#include "game/playui/Bar.h"

// The tip manager's tips-on flag (AreTutorialTipsOn), which the player's and the plots' code read.
#include "game/playui/TipMgr.h"

struct CPlayerStandIn {
  std::vector<std::string> calls;
};
extern CPlayerStandIn g_PlayerStandIn;

// Adds one line to g_PlayerStandIn.calls.
void RecordPlayerStandInCall(const std::string& call);
