// The quit dialog (QUIT 25): opened over the play screen by Escape's menu or the window's close request,
// it offers quit to map (career only), quit to title, quit to desktop and resume in one column. It posts
// no dialog-ended command: it records the choice in g_nQuitDialogChoice (PlayState.h) and pops, and the
// play state acts on that choice when it resumes.
#pragma once

#include "game/screens/MessageBoxState.h"

enum QuitCommand : DWORD {
  kCmdQuitToTitle = 44088,
  kCmdQuitToDesktop = 44089,
  kCmdQuitToMap = 44234,
};

// The caller flag of the last OpenQuitDialog.
extern int g_nQuitDialogCaller;

// Refused (false) while a dialog is open. Otherwise stores the caller flag, resets the request, puts the
// localised "ZIS_MSG_QUIT" in its body 30 px higher than a plain box's, and pushes state 25.
bool OpenQuitDialog(int callerFlag);

class CQuitState : public CMessageBoxState {
public:
  static constexpr int kFrame = 36;
  static constexpr int kBodyOffsetY = -30;
  static constexpr int kFirstButtonBelowText = 30;
  static constexpr int kButtonStep = 35;
  static constexpr int kCasualLastStep = 43;

  // "GAME_MESSAGEBOXES" frame 36; Enter and Escape both resume (42033); the choice back to resume.
  bool Init(int id, DWORD a, DWORD b, DWORD c) override;
  // One column centred on the body's x, the first centre 30 px below the drawn body text.
  void CreateButtons() override;
  // 42033, 44088, 44089 and 44234: kept as the result, the screen below redrawn, the choice set, the
  // dialog popped. Others are not handled.
  bool OnCommand(WORD notify, WORD id, LPARAM lParam) override;
  bool OnKeyDown(WPARAM vk, LPARAM lParam) override;

  // The y just below the body text as drawn (the body's top when nothing is drawn).
  int MeasureBodyBottom() const;
};
