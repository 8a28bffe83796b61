// The game's application object, a global singleton over the engine's: its window and game manager are
// the global g_GameWindow and g_GameMgr, which outlive every run and are only terminated, never deleted.
#pragma once

#include "engine/core/ZekApp.h"

class CGameApp : public CZekApp {
public:
  // Application name (class, menu, icon, cursor and accelerator resources) and window title.
  static constexpr const char* kAppName = "TYCORAMAFRAMEWICK";
  static constexpr const char* kTitle = "Tycorama Framewick Edition";

  CGameApp() = default;
  ~CGameApp() override;

  CZekWindow* CreateWindowObject() override;
  CZekGameMgr* CreateGameMgr() override;
  void DestroyWindowObject(CZekWindow* window) override;
  void DestroyGameMgr(CZekGameMgr* gameMgr) override;
};

extern CGameApp g_GameApp;

// Makes a process that exit() ends while the game runs (the X library does so when the display goes
// away) shut the game down, saving what a closed window saves, before the globals of the game and the
// platform are destroyed. Call it once the game is up; later calls do nothing. After a normal end the
// shut-down finds nothing left to do.
void ArmGameShutdownOnExit();
