// The profile-name dialog (USERNAME 29), over the title: one edit field for a new profile's name (at most
// 13 characters, 32 to 126). OK makes the profile of that name current (a name that exists, in any case,
// selects that profile; otherwise a new profile is added); a blank name is refused. Closing posts 44069
// with 44070 (a profile was chosen) or 42033 (cancelled or refused, so the title reopens the list).
#pragma once

#include "game/app/EditField.h"
#include "game/screens/MessageBoxState.h"

enum UserNameCommand : DWORD {
  kCmdUserNameEnded = 44069,
  kCmdUserNameChosen = 44070,
};

// When no dialog is open: the request's dim flag, then state 29 pushed. False when nothing opened.
bool ShowUserName(bool dimBehind);

class CUserNameState : public CMessageBoxState {
public:
  static constexpr int kFieldX = 225;  // from the dialog's left
  static constexpr int kFieldY = 167;  // from the dialog's top
  static constexpr int kMaxName = 13;
  static constexpr DWORD kCaretBlinkMs = 250;
  // The name's colours, focused and not: the field's picture under it is dark enough for both to read.
  static constexpr COLORREF kFocusedText = RGB(255, 255, 255);
  static constexpr COLORREF kUnfocusedText = RGB(200, 200, 200);

  bool Init(int id, DWORD a, DWORD b, DWORD c) override;
  // The request's buttons (none), then the field drawn.
  void CreateButtons() override;
  bool DrawContents(bool full) override;
  // Controls, the caret's blink, the field redrawn when asked, present.
  bool Update() override;
  // Backspace removes the last character; 32 to 126 are added below 13 characters; each change ticks.
  bool OnChar(WPARAM wParam, LPARAM lParam) override;
  bool OnKeyDown(WPARAM vk, LPARAM lParam) override;
  bool OnCommand(WORD notify, WORD id, LPARAM lParam) override;

  CEditField& GetField() { return m_field; }

private:
  void DrawField();

  CEditField m_field;
};
