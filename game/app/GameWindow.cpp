/*
 * Filters the main window's messages before the engine window handles them, and forwards keyboard
 * and mouse input to the game manager; with no manager it answers false and leaves the message
 * unhandled. Full-screen or windowed mode is read from the main scene's flags. The mode switch and
 * reactivation are posted as WM_COMMAND messages, so they run after the current message.
 */
#include "game/app/GameWindow.h"

#include "engine/core/ZekGameMgr.h"
#include "engine/graphics/ZekScene.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/ScreenMode.h"
#include "platform/Win32Window.h"
#include "platform/Win32WindowPlace.h"

CGameWindow g_GameWindow;

CGameWindow::~CGameWindow() { CGameWindow::Term(); }

namespace {

// Full screen and windowed as the main scene is; with no scene the game is in neither.
bool MainSceneWindowed() { return g_pMainScene && (g_pMainScene->m_flags & kSceneWindowed); }
bool MainSceneFullScreen() { return g_pMainScene && !(g_pMainScene->m_flags & kSceneWindowed); }

}  // namespace

bool CGameWindow::PreFilter(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND:
      return g_bPaintOnErase && OnPaint();
    case WM_DISPLAYCHANGE:
      OnDisplayChange();
      return true;
    case WM_NCLBUTTONDBLCLK:
      return true;
    case WM_SYSCOMMAND: {
      // The system uses the low four bits of a WM_SYSCOMMAND code, so they are masked off before
      // comparing.
      const WPARAM command = wParam & 0xFFF0;
      if (command == SC_KEYMENU) return MainSceneFullScreen();
      if (command == SC_MAXIMIZE && MainSceneWindowed()) {
        // Returning true keeps the window from maximising; the posted toggle runs after this
        // message is done.
        ShowWindow(m_hWnd, SW_RESTORE);
        SetForegroundWindow(m_hWnd);
        PostMessageA(m_hWnd, WM_COMMAND, kCmdToggleScreen, 0);
        return true;
      }
      return false;
    }
    case WM_INITMENU:
      GetMenu(m_hWnd);
      return true;
    default:
      return false;
  }
}

bool CGameWindow::OnClose() {
  // While the window is already closing, further close requests are consumed without reaching the
  // engine.
  if (m_bClosing) return true;
  return CZekWindow::OnClose();
}

bool CGameWindow::OnKeyDown(WPARAM vk, LPARAM lParam) {
  return m_pGameMgr ? m_pGameMgr->OnKeyDown(vk, lParam) : false;
}

bool CGameWindow::OnActivateApp(bool active, DWORD threadId) {
  // The cursor clip is released before the engine handles deactivation, and the command is posted
  // only after the engine has handled activation.
  if (!active) ClipCursor(nullptr);
  bool handled = CZekWindow::OnActivateApp(active, threadId);
  if (active) PostMessageA(m_hWnd, WM_COMMAND, kActivatedCommand, 0);
  return handled;
}

bool CGameWindow::OnLButtonDown(WPARAM keys, int x, int y) {
  return m_pGameMgr ? m_pGameMgr->OnLButtonDown(keys, x, y) : false;
}

bool CGameWindow::OnRButtonDown(WPARAM keys, int x, int y) {
  return m_pGameMgr ? m_pGameMgr->OnRButtonDown(keys, x, y) : false;
}

bool CGameWindow::OnLButtonUp(WPARAM keys, int x, int y) {
  return m_pGameMgr ? m_pGameMgr->OnLButtonUp(keys, x, y) : false;
}

bool CGameWindow::OnRButtonUp(WPARAM keys, int x, int y) {
  return m_pGameMgr ? m_pGameMgr->OnRButtonUp(keys, x, y) : false;
}

bool CGameWindow::OnMouseMove(WPARAM keys, int x, int y) {
  return m_pGameMgr ? m_pGameMgr->OnMouseMove(keys, x, y) : false;
}
