// The game's state manager: the engine's manager with the game's own factory, so every change of screen
// and every dialog is made from the state id table. One global instance.
#pragma once

#include "engine/core/ZekStateMgr.h"

class CGameState;

class CGameStateMgr : public CZekStateMgr {
public:
  // The state of the id from the factory given to Init when there is one, else from the game hooks'
  // CreateState (the game's table); null for ids without a state.
  CZekState* CreateState(int id) override;
  // Every screen but the logos and the loading screen, and every dialog, starts with start-up's loads done.
  bool ChangeState(int id, DWORD a, DWORD b, DWORD c) override;
  bool PushDialog(int id, DWORD a, DWORD b, DWORD c) override;

  // The current and the suspended state as game states (every state the table makes is one).
  CGameState* GetCurrentGameState() const;
  CGameState* GetSuspendedGameState() const;
};

extern CGameStateMgr g_GameStateMgr;
