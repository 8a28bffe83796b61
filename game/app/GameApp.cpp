#include "game/app/GameApp.h"

#include <cstdlib>

#include "game/app/GameMgr.h"
#include "game/app/GameWindow.h"
#include "platform/SingleInstance.h"

CGameApp g_GameApp;

// The base destructor would delete the window and the game manager; the globals are only terminated.
CGameApp::~CGameApp() { CGameApp::Term(); }

CZekWindow* CGameApp::CreateWindowObject() { return &g_GameWindow; }

CZekGameMgr* CGameApp::CreateGameMgr() { return &g_GameMgr; }

void CGameApp::DestroyWindowObject(CZekWindow* window) { g_GameWindow.Term(); }

void CGameApp::DestroyGameMgr(CZekGameMgr* gameMgr) { g_GameMgr.Term(); }

namespace {
// Mended fault: without this, exit() left the shut-down to the application's destructor, which runs after
// the platform's globals (the registry's file name, the display's device list) were destroyed: it wrote
// through freed memory and crashed. Handlers registered with atexit run before the destructors of every
// object that was complete when they were registered.
void TermGameOnExit() {
  g_GameApp.Term();
  PlatformReleaseSingleInstance();
}
}  // namespace

void ArmGameShutdownOnExit() {
  static bool armed = false;
  if (!armed) armed = std::atexit(TermGameOnExit) == 0;
}
