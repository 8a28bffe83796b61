// Input contexts of the input method editor.
//
// Text composition here comes through SDL's text input, which these calls do not touch: they only
// keep which context each window is associated with and record every call, so that code attaching
// and detaching contexts can be checked.
#pragma once

#include <vector>

#include "platform/Win32Types.h"

struct HIMC__;
typedef HIMC__* HIMC;

// The window's associated context: its own default context until ImmAssociateContext changes it (null
// once detached). Null for a null window.
HIMC ImmGetContext(HWND hwnd);
// TRUE; the context needs no release here.
BOOL ImmReleaseContext(HWND hwnd, HIMC context);
// Associates the context (null: none) with the window and returns the one associated before.
HIMC ImmAssociateContext(HWND hwnd, HIMC context);

// Test seam: the calls made so far, oldest first.
struct PlatformImeCall {
  enum Kind { Get, Release, Associate };
  Kind kind;
  HWND hwnd;
  HIMC context;  // Get: the context returned; Release and Associate: the context given
  HIMC result;   // Associate: the context associated before; otherwise null
};
std::vector<PlatformImeCall> PlatformImeCalls();
// Forgets the recorded calls and every association (windows have their default contexts again).
void PlatformResetIme();
