// Stand-ins for the logo screen and the title screen, with just enough behaviour for the game to start
// and move on to the title. Each is replaced by its real class when that lands.
#pragma once

#include "game/app/PlaceholderState.h"

// Stand-in for the logo screen (state 1; replaced by the real logo screen). Shows the LOGO picture like
// any placeholder; 2200 ms after Init, or at once on Space, Escape or a left click, it posts WM_COMMAND
// 42023 with 3 (the title screen) to the main window, once.
class CLogoStandInState : public CPlaceholderState {
public:
  static constexpr DWORD kShowTimeMs = 2200;

  bool Init(int id, DWORD a, DWORD b, DWORD c) override;
  bool Update() override;
  bool OnKeyDown(WPARAM vk, LPARAM lParam) override;
  bool OnLButtonDown(WPARAM keys, int x, int y) override;

private:
  void MoveOn();

  DWORD m_nStartTick = 0;
  bool m_bPosted = false;
};

// Stand-in for the title screen (state 3; replaced by the real title screen). Paints the screen black
// with the localised GAME_TITLE and, below it, the version text of start-up (unless the build hides it on
// the title screen), centred, in the font "Title"; again after a full redraw, a mode change and lost
// surfaces. Enter starts a career game and C a casual game on map 1: each sets the game mode and posts
// WM_COMMAND 40005 (new game) to the main window.
class CTitleStandInState : public CGameState {
public:
  bool Init(int id, DWORD a, DWORD b, DWORD c) override;
  bool OnScreenChange() override;
  bool OnRestore() override;
  bool OnKeyDown(WPARAM vk, LPARAM lParam) override;
  bool Draw(DWORD flag) override;

  // The version text shown under the title.
  static const char* VersionText();

private:
  // Black background and back buffer with the two texts; false when the screen is missing. The texts
  // are left out without a text engine.
  bool Paint();
};
