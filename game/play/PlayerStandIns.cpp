#include "game/play/PlayerStandIns.h"

#include "game/play/PlayStandIns.h"

CPlayerStandIn g_PlayerStandIn;

void RecordPlayerStandInCall(const std::string& call) { g_PlayerStandIn.calls.push_back(call); }

bool AreTutorialTipsOn() { return g_PlayStandIns.tutorialScriptRunning; }
