// The tip-manager call the player's resources make, a stand-in until its issue builds the module (the
// bar's calls are the bar's own, game/playui/Bar.h; the event hold is the scheduler's, EventMgr.h): the
// tips-and-tutorial issue the tips-on flag (CTipMgr; until then the play state's stand-in flag of the
// running tutorial script, g_PlayStandIns.tutorialScriptRunning).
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

// The tip manager's tips-on flag: the tutorial script runs (g_PlayStandIns.tutorialScriptRunning).
bool AreTutorialTipsOn();

struct CPlayerStandIn {
  std::vector<std::string> calls;
};
extern CPlayerStandIn g_PlayerStandIn;

// Adds one line to g_PlayerStandIn.calls.
void RecordPlayerStandInCall(const std::string& call);
