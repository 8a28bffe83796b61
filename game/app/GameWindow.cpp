#include "game/app/GameWindow.h"

#include "engine/core/ZekGameMgr.h"

CGameWindow g_GameWindow;

CGameWindow::~CGameWindow() { CGameWindow::Term(); }

bool CGameWindow::PreFilter(UINT msg, WPARAM wParam, LPARAM lParam) { return false; }

bool CGameWindow::OnClose() {
  if (m_bClosing) return true;
  return CZekWindow::OnClose();
}

bool CGameWindow::OnKeyDown(WPARAM vk, LPARAM lParam) {
  return m_pGameMgr ? m_pGameMgr->OnKeyDown(vk, lParam) : false;
}

bool CGameWindow::OnActivateApp(bool active, DWORD threadId) {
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
