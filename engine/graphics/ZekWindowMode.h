// The main window's style, extended style, menu and rectangle, kept so that the window can go to full
// screen (a topmost, frameless window of the screen's size, no menu) and come back as it was.
#pragma once

#include "platform/Win32Types.h"

constexpr DWORD kFullScreenWindowStyle = 0x10080000;  // WS_VISIBLE | WS_SYSMENU

class CZekWindowMode {
 public:
  // Resets, then keeps the window, the full-screen client size, the desktop size, the style, extended
  // style, menu and window rectangle; false for a null window.
  bool Save(HWND window, int width, int height);
  void SaveRect();
  void EnterFullScreen();
  void LeaveFullScreen();
  void Reset() { *this = CZekWindowMode(); }

  int m_saved = 0;
  HWND m_hWnd = nullptr;
  int m_fullScreen = 0;
  int m_screenWidth = 0;
  int m_screenHeight = 0;
  DWORD m_style = 0;
  DWORD m_exStyle = 0;
  int m_width = 0;
  int m_height = 0;
  RECT m_rect{0, 0, 0, 0};
  HMENU m_menu = nullptr;
};
