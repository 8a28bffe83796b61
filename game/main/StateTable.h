// The state factory: every state id that has a state, with its creator (game/main/StateTable.cpp). The
// game's wiring hands it to the game hooks' CreateState.
#pragma once

#include "platform/Win32Types.h"

class CGameState;

// A new state for the id, constructed and Reset, not yet initialised; null for the ids that have a name
// but no state (SELECT, DOWNLOAD, JOIN) and for unknown ids. The three words are not used.
CGameState* CreateGameState(int id, DWORD a, DWORD b, DWORD c);
