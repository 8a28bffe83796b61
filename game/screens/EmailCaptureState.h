// The e-mail sign-up: the box EMAILCAPTURE (state 10) takes an address with a blinking cursor; a
// submitted address is kept in the options and posted to the sign-up server until a post succeeds.
#pragma once

#include <string>

#include "game/screens/MessageBoxState.h"

enum EmailCaptureCommand : DWORD {
  kCmdEmailNoThanks = 42102,
  kCmdEmailSubmit = 42103,
};

// Pushes state 10 (with the dim flag) unless a dialog is open; false when nothing opened.
bool ShowEmailCapture(bool dimBehind);
// Command 42086: opens the box when the build offers the sign-up, and notes that it was shown.
void ShowEmailSignUp();
// Command 42085 with the command that closed the box (42103) or with 42032 (the title's retry of a stored
// address): posts the stored address unless it is posted already or a post of it is on its way. Nothing
// goes out while the game stays offline; the player who has just submitted is told so.
void PostEmailSignUp(LPARAM command);
// Each frame: reads the state of the post on its way without waiting for it. Done: the sign-up counts as
// posted (EmailPosted). Any other end, or a post that could not start: it stays unposted, so the title
// posts it again at a later start, and the player is told by a message box once the title is in front.
void PollEmailSignUp();
// Whether a sign-up post is on its way (its outcome not read yet).
bool IsEmailSignUpPending();
// Test hook: forgets the post on its way and a message not shown yet.
void ForgetEmailSignUpPost();
// The sign-up body from the build's format: its first "%s" takes the escaped address, "%%" gives "%",
// everything else is copied as it stands. False (out emptied) when the result would pass 1023
// characters or the address cannot be escaped.
bool BuildEmailPostBody(const char* format, const char* address, char* out, int size);

class CEmailCaptureState : public CMessageBoxState {
public:
  static constexpr int kFrame = 7;
  static constexpr int kMaxText = 79;  // the cursor included
  static constexpr DWORD kBlinkMs = 250;

  bool Init(int id, DWORD a, DWORD b, DWORD c) override;
  void CreateButtons() override;
  bool DrawContents(bool full) override;
  bool Update() override;
  bool OnChar(WPARAM wParam, LPARAM lParam) override;
  bool OnKeyDown(WPARAM vk, LPARAM lParam) override;
  bool OnCommand(WORD notify, WORD id, LPARAM lParam) override;

  // The typed text without the cursor, and whether the cursor shows.
  const std::string& GetText() const { return m_text; }
  bool IsCursorShown() const { return m_bCursorShown; }

private:
  void DrawField();
  void Close(DWORD command);

  std::string m_text;
  bool m_bCursorShown = true;
  DWORD m_nBlinkTime = 0;
  bool m_bClosing = false;
};
