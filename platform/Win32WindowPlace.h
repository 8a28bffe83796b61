// Window styles, menus and placement: what the display needs to switch the main window between a
// framed window and full screen.
//
// What callers may rely on:
// - Windows here have no frames, captions or menu bars: styles and menus are kept and answered, and
//   change nothing on screen. Until a style is set, GWL_STYLE answers WS_POPUP for a borderless window,
//   WS_OVERLAPPEDWINDOW otherwise; WS_VISIBLE always tells whether the window is shown now.
// - A window's menu is the one last given to SetMenu (null before); the window does not destroy it.
// - SetWindowPos keeps the position, the size and the z-order (HWND_TOPMOST sets WS_EX_TOPMOST,
//   HWND_NOTOPMOST clears it). It moves and sizes the window on screen only while no display device
//   holds the window in full screen (that device owns the screen then). SWP_SHOWWINDOW shows it,
//   SWP_HIDEWINDOW hides it.
// - Main thread only.
#pragma once

#include "platform/Win32Types.h"

#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)

#define HWND_TOP ((HWND) nullptr)
#define HWND_TOPMOST ((HWND)(intptr_t)-1)
#define HWND_NOTOPMOST ((HWND)(intptr_t)-2)

#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080

// 0 for an unknown window or another index.
LONG GetWindowLongA(HWND hwnd, int index);
// Returns the previous value; 0 (nothing kept) for an unknown window or another index.
LONG SetWindowLongA(HWND hwnd, int index, LONG value);
HMENU GetMenu(HWND hwnd);
BOOL SetMenu(HWND hwnd, HMENU menu);
// FALSE for an unknown window.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags);

// The last position and size given to SetWindowPos (false when none was).
bool PlatformGetPlacedRect(HWND hwnd, RECT* rect);
