#include "game/play/PlayerStandIns.h"


CPlayerStandIn g_PlayerStandIn;

void RecordPlayerStandInCall(const std::string& call) { g_PlayerStandIn.calls.push_back(call); }
