// The tip-manager and event-scheduler calls the player's resources make, each a stand-in until its
// issue builds the module (the bar's calls are the bar's own, game/playui/Bar.h): the tips-and-tutorial
// issue the tips-on flag (CTipMgr; until then the play state's stand-in flag of the running tutorial
// script, g_PlayStandIns.tutorialScriptRunning), the event-scheduler issue HoldEvents (CEventMgr).
//
// The stand-ins answer what a test set in g_PlayerStandIn and record every call they take, in order, so
// tests can read what the player asked for.
#pragma once

#include <string>
#include <vector>

// The bar's own calls, which the player's and the plots' code reached through this header.
#include "game/playui/Bar.h"

// The tip manager's tips-on flag: the tutorial script runs (g_PlayStandIns.tutorialScriptRunning).
bool AreTutorialTipsOn();
// The event scheduler holds every event for at least ms. Recorded; does nothing else.
void HoldEvents(int ms);

struct CPlayerStandIn {
  std::vector<std::string> calls;  // "HoldEvents 3000", ...
};
extern CPlayerStandIn g_PlayerStandIn;

// Adds one line to g_PlayerStandIn.calls.
void RecordPlayerStandInCall(const std::string& call);
