// The game's wiring: what the lower folders ask upward (the game hooks, the play view, the play screen's
// modules) set to the folders that answer, once, before the game starts. Until then every such call does
// nothing (or says so in the log), which is how tests and tools run the lower folders on their own.
#pragma once

class CGameMgr;
class CZekWindow;

// Sets every game hook, the play view and the play screen's module table. The entry calls it first;
// a test or tool that starts the whole game calls it before the start.
void WireGame();

// The game's start-up sequence (game/main/GameStartup.cpp): the game hooks' StartUp, run by
// CGameMgr::Init. True once the starting state has been entered.
bool RunGameStartup(CGameMgr& mgr, CZekWindow* window, const char* commandLine);
