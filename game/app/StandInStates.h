// Stand-ins for the logo screen, the title screen and the plain message box, with just enough behaviour
// for the game to start, move on to the title and answer message boxes. Each is replaced by its real
// class when that lands.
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

// Stand-in for the plain message box (state 5; replaced by the drawn message-box dialog). Opens over the
// current screen with the request of MessageBoxRequest.h and draws its header, body and button names on
// a black panel over the screen each frame. Time spent in it does not count on the game clock.
//
// Any command of the button-kind table closes it: the command becomes g_nDialogResult, the screen below
// redraws itself fully (Draw (1)), the box closes and WM_COMMAND 42045 is posted with the request's
// result tag. Enter and Space post its Enter command, Escape its Escape command (42032 for both unless
// the buttons give OK or Yes, and Cancel or No); Y posts the Enter command when a button is Yes, N the
// Escape command when a button is No; each with the result tag. Every key is taken. When it ends the
// request is back at its defaults and the fade-in flag is clear.
class CMessageBoxStandInState : public CGameState {
public:
  bool Init(int id, DWORD a, DWORD b, DWORD c) override;
  void Term() override;
  bool Update() override;
  bool OnCommand(WORD notify, WORD id, LPARAM lParam) override;
  bool OnKeyDown(WPARAM vk, LPARAM lParam) override;

  DWORD GetEnterCommand() const { return m_nEnterCommand; }
  DWORD GetEscapeCommand() const { return m_nEscapeCommand; }

private:
  bool HasButtonKind(int kind) const;
  void PostCommand(DWORD command) const;
  // The box on the back buffer; false without a screen or a text engine.
  bool DrawBox();

  DWORD m_nEnterCommand = 0;
  DWORD m_nEscapeCommand = 0;
  DWORD m_nSavedGameClock = 0;
  bool m_bOpen = false;
};
