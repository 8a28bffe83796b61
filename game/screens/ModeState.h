// The mode select (MODE 27): a dialog over the title that offers how to enter the game mode chosen there.
// Career: continue the saved game (when there is one) and select a level; casual: continue (when there is
// a save), a new casual game and the casual high scores. Each button closes it and posts what the title or
// the game manager acts on; Escape and Backspace close it with nothing posted.
#pragma once

#include "game/screens/MessageBoxState.h"

enum ModeCommand : DWORD {
  kCmdModeContinue = 24100,
  kCmdModeSelectLevel = 24102,
  kCmdModeNewCasual = 24103,
  kCmdModeCasualScores = 24104,
};

// When no dialog is open: the request's dim flag, then state 27 pushed. False when nothing opened.
bool ShowModeSelect(bool dimBehind);

class CModeState : public CMessageBoxState {
public:
  static constexpr int kButtonsBelowCentre = 30;
  static constexpr int kStep = 150;
  static constexpr int kStepOfThree = 135;
  static constexpr int kMaxButtons = 3;

  // "MODE_MESSAGEBOXES" at frame game mode + 1; the request's header and body emptied and its tag 0.
  bool Init(int id, DWORD a, DWORD b, DWORD c) override;
  void CreateButtons() override;
  bool DrawContents(bool full) override;
  bool OnCommand(WORD notify, WORD id, LPARAM lParam) override;
  bool OnKeyDown(WPARAM vk, LPARAM lParam) override;

  // The buttons' commands for the current mode and profile, in their order; the count.
  static int ButtonCommands(DWORD* out);
  // The x of button i of n on a row centred on centre.
  static int ButtonX(int centre, int i, int n);
};
