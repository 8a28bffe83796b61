// Stand-ins for the screen and dialog classes not built yet. Each starts like any game state (its folder
// found and loaded) and shows the full-screen picture named like the state, when its folder has one, as
// the screen's background; it draws through the default per-frame update.
#pragma once

#include "game/app/GameState.h"

class CPlaceholderState : public CGameState {
public:
  bool Init(int id, DWORD a, DWORD b, DWORD c) override;
};

// A dialog stand-in: time spent in it does not count on the game clock (saved on Init, put back on
// Term); Escape or Enter closes it. It posts nothing when it closes.
class CPlaceholderDialogState : public CPlaceholderState {
public:
  bool Init(int id, DWORD a, DWORD b, DWORD c) override;
  void Term() override;
  bool OnKeyDown(WPARAM vk, LPARAM lParam) override;

private:
  DWORD m_nSavedGameClock = 0;
  bool m_bClockSaved = false;
};
