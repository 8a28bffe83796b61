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
