// The in-game menu (MENU 6): a dialog over the play screen with a column of image buttons (resume, save
// and quit, restart, the passport in career mode, options, help). Whatever closes it reaches the play
// state as WM_COMMAND 42053 with the chosen command as the parameter; the play state acts on it.
#pragma once

#include "game/screens/MessageBoxState.h"

enum MenuCommand : DWORD {
  kCmdMenuEndLevel = 42048,  // taken, though no button posts it
  kCmdMenuClose = 42049,     // taken, though no button posts it
  kCmdMenuHelp = 42050,
  kCmdMenuOptions = 42051,
  kCmdMenuResume = 42052,
  kCmdMenuEnded = 42053,
  kCmdMenuQuitSave = 44092,
  kCmdMenuClearTips = 44093,
  kCmdMenuRestart = 45241,
  kCmdMenuPassport = 45257,
};

class CMenuState : public CMessageBoxState {
public:
  static constexpr int kFrame = 3;
  static constexpr int kOffsetY = -50;
  static constexpr int kFirstButtonY = 120;  // below the dialog's top
  static constexpr int kCasualExtraY = 20;
  static constexpr int kButtonStep = 43;

  // "GAME_MESSAGEBOXES" frame 3 moved 50 pixels up; Enter and Escape both post 42052.
  bool Init(int id, DWORD a, DWORD b, DWORD c) override;
  // The buttons of the current game mode, centred on the dialog, one below the other.
  void CreateButtons() override;
  bool DrawContents(bool full) override;
  // 42048 to 42052, 44092, 44093, 45241 and 45257 close the menu and post 42053 with the command; for
  // 42052, 44093 and 45257 the play screen redraws first, the others leave a snapshot of the menu for the
  // next dialog to fade from. Others are not handled.
  bool OnCommand(WORD notify, WORD id, LPARAM lParam) override;

  // Restart and the passport cannot be chosen while a game has just started and its level is not being
  // played.
  static bool RestartLocked();
  static bool TakesCommand(DWORD command);
};
