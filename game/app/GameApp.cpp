#include "game/app/GameApp.h"

#include "game/app/GameMgr.h"
#include "game/app/GameWindow.h"

CGameApp g_GameApp;

// The base destructor would delete the window and the game manager; the globals are only terminated.
CGameApp::~CGameApp() { CGameApp::Term(); }

CZekWindow* CGameApp::CreateWindowObject() { return &g_GameWindow; }

CZekGameMgr* CGameApp::CreateGameMgr() { return &g_GameMgr; }

void CGameApp::DestroyWindowObject(CZekWindow* window) { g_GameWindow.Term(); }

void CGameApp::DestroyGameMgr(CZekGameMgr* gameMgr) { g_GameMgr.Term(); }
