#include "engine/graphics/ZekWindowMode.h"

#include "platform/Win32Window.h"
#include "platform/Win32WindowPlace.h"

// Keeps a window's style, extended style, menu and rectangle so EnterFullScreen can turn it into a
// topmost window of m_width by m_height at the screen origin, with no menu, and LeaveFullScreen
// can put the kept state back. Both switches do nothing until Save has succeeded.
bool CZekWindowMode::Save(HWND window, int width, int height) {
  // Resetting first means a null window leaves nothing saved.
  Reset();
  if (!window) return false;
  m_hWnd = window;
  m_width = width;
  m_height = height;
  m_screenWidth = GetSystemMetrics(SM_CXSCREEN);
  m_screenHeight = GetSystemMetrics(SM_CYSCREEN);
  m_style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
  m_exStyle = static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE));
  m_menu = GetMenu(window);
  GetWindowRect(window, &m_rect);
  m_saved = 1;
  return true;
}

void CZekWindowMode::SaveRect() {
  if (m_hWnd) GetWindowRect(m_hWnd, &m_rect);
}

void CZekWindowMode::EnterFullScreen() {
  if (!m_saved) return;
  ShowWindow(m_hWnd, SW_HIDE);
  // Read again on each entry, so leaving restores the style and menu the window had just before,
  // not those from Save.
  m_style = static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_STYLE));
  m_exStyle = static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_EXSTYLE));
  m_menu = GetMenu(m_hWnd);
  SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(kFullScreenWindowStyle));
  SetWindowLongA(m_hWnd, GWL_EXSTYLE, static_cast<LONG>(WS_EX_TOPMOST));
  SetMenu(m_hWnd, nullptr);
  SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, m_width, m_height, SWP_FRAMECHANGED | SWP_SHOWWINDOW);
  m_fullScreen = 1;
}

void CZekWindowMode::LeaveFullScreen() {
  if (!m_saved) return;
  SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(m_style));
  SetWindowLongA(m_hWnd, GWL_EXSTYLE, static_cast<LONG>(m_exStyle));
  SetMenu(m_hWnd, m_menu);
  // RECT holds edges, so the width is right minus left and the height bottom minus top.
  SetWindowPos(m_hWnd, HWND_NOTOPMOST, m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top,
               SWP_FRAMECHANGED | SWP_SHOWWINDOW);
  m_fullScreen = 0;
}
