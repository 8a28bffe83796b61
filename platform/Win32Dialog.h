// System message boxes and beeps.
#pragma once

#include <string>
#include <vector>

#include "platform/Win32Types.h"

// Buttons.
#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_TYPEMASK 0x0000000Fu
// Icons.
#define MB_ICONHAND 0x00000010u
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x000000F0u
// Default button and other options (accepted; only the default button changes anything).
#define MB_DEFBUTTON1 0x00000000u
#define MB_DEFBUTTON2 0x00000100u
#define MB_DEFBUTTON3 0x00000200u
#define MB_DEFMASK 0x00000F00u
#define MB_APPLMODAL 0x00000000u
#define MB_SYSTEMMODAL 0x00001000u
#define MB_TASKMODAL 0x00002000u
#define MB_SETFOREGROUND 0x00010000u
#define MB_TOPMOST 0x00040000u

// Answers.
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// Shows a modal box over `owner` (may be null) with the buttons and icon of `type` and waits for an
// answer: the id of the button pressed; closing the box or Escape answers IDCANCEL. Texts are UTF-8.
// A box that cannot be shown (no display) answers 0, its caption and text written to the error stream
// instead. Main thread only.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
// No sound is made; always TRUE.
BOOL MessageBeep(UINT type);

// Test seam: while scripted, no box is shown; each call is recorded and answers the next scripted
// answer (0 once they run out).
struct PlatformMessageBoxRecord {
  std::string caption;
  std::string text;
  UINT type;
};
void PlatformScriptMessageBoxes(const std::vector<int>& answers);
void PlatformStopScriptingMessageBoxes();
std::vector<PlatformMessageBoxRecord> PlatformScriptedMessageBoxes();
