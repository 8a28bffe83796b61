/*
 * Binds one window object to the system window and turns each message into a call of a virtual
 * handler. A file-wide pointer marks the current window: Create claims it before the system window
 * exists, and Reset gives it up only when this object holds it. Create stores the application and
 * its game manager first, so messages sent during creation already reach them. Input handlers
 * forward to the game manager while it is set; OnDestroy terminates it and clears the pointer,
 * after which they return false.
 */
#include "engine/core/ZekWindow.h"

#include "engine/core/ZekApp.h"
#include "engine/core/ZekGameMgr.h"

namespace {

// Set only by Create and cleared only by Reset of the same object; a second Create is refused
// while it is set.
CZekWindow* g_pCurrentWindow = nullptr;

}  // namespace

CZekWindow* CZekWindow::GetCurrent() { return g_pCurrentWindow; }

// Only the base Reset can run in the constructor; since the pointer is not yet this object, it
// leaves another live window current.
CZekWindow::CZekWindow() { CZekWindow::Reset(); }

// Destroys the system window, if any, and gives up the current-window place when this object holds
// it.
CZekWindow::~CZekWindow() { CZekWindow::Term(); }

bool CZekWindow::Create(const CREATESTRUCTA* createStruct, CZekApp* app, int showCommand) {
  if (!createStruct || !app || g_pCurrentWindow) return false;
  m_pApp = app;
  m_pGameMgr = app->GetGameMgr();
  // Set before CreateWindowExA, since WM_CREATE and the other messages sent during creation are
  // routed to the current window, which needs its application and game manager by then.
  g_pCurrentWindow = this;
  m_bClosing = 0;
  m_hWnd = CreateWindowExA(createStruct->dwExStyle, createStruct->lpszClass, createStruct->lpszName,
                           (DWORD)createStruct->style, createStruct->x, createStruct->y, createStruct->cx,
                           createStruct->cy, createStruct->hwndParent, createStruct->hMenu,
                           createStruct->hInstance, createStruct->lpCreateParams);
  if (!m_hWnd) {
    // Leave no current window behind that has no system window.
    Reset();
    return false;
  }
  ShowWindow(m_hWnd, showCommand);
  return true;
}

void CZekWindow::Term() {
  // The system window may already be gone, for example after OnClose, so DestroyWindow is only
  // asked for a live one.
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
  m_hWnd = nullptr;
  Reset();
}

void CZekWindow::Reset() {
  m_hWnd = nullptr;
  m_pApp = nullptr;
  m_pGameMgr = nullptr;
  m_bClosing = 0;
  // Only the current window gives the place up: resetting a refused second window object (or
  // constructing one) must not cut the live window off from its messages.
  if (g_pCurrentWindow == this) g_pCurrentWindow = nullptr;
}

bool CZekWindow::PreFilter(UINT msg, WPARAM wParam, LPARAM lParam) { return false; }

bool CZekWindow::OnCommand(WORD notify, WORD id, LPARAM lParam) { return false; }

bool CZekWindow::OnCreate(const CREATESTRUCTA* createStruct) { return false; }

bool CZekWindow::OnClose() {
  // Set by an earlier close or by the game through SetClosing; either way the message is swallowed
  // and the window stays.
  if (m_bClosing) return true;
  m_bClosing = 1;
  // DestroyWindow sends WM_DESTROY, so OnDestroy runs before this returns.
  DestroyWindow(m_hWnd);
  return true;
}

bool CZekWindow::OnMove(int x, int y) { return false; }

bool CZekWindow::OnSize(WPARAM type, int width, int height) { return false; }

// Each forwarding handler returns the game manager's answer while one is set; once OnDestroy has
// cleared it, false sends the message to the default procedure.
bool CZekWindow::OnPaint() { return m_pGameMgr ? m_pGameMgr->OnPaint() : false; }

bool CZekWindow::OnChar(WPARAM wParam, LPARAM lParam) {
  return m_pGameMgr ? m_pGameMgr->OnChar(wParam, lParam) : false;
}

bool CZekWindow::OnImeChar(WPARAM wParam, LPARAM lParam) {
  return m_pGameMgr ? m_pGameMgr->OnImeChar(wParam, lParam) : false;
}

bool CZekWindow::OnImeComposition(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  return m_pGameMgr ? m_pGameMgr->OnImeComposition(hwnd, wParam, lParam) : false;
}

bool CZekWindow::OnImeStartComposition(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  return m_pGameMgr ? m_pGameMgr->OnImeStartComposition(hwnd, wParam, lParam) : false;
}

bool CZekWindow::OnImeEndComposition(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  return m_pGameMgr ? m_pGameMgr->OnImeEndComposition(hwnd, wParam, lParam) : false;
}

bool CZekWindow::OnUniChar(WPARAM wParam, LPARAM lParam) {
  return m_pGameMgr ? m_pGameMgr->OnUniChar(wParam, lParam) : false;
}

bool CZekWindow::OnKeyDown(WPARAM vk, LPARAM lParam) {
  return m_pGameMgr ? m_pGameMgr->OnKeyDown(vk, lParam) : false;
}

bool CZekWindow::OnKeyUp(WPARAM vk, LPARAM lParam) { return m_pGameMgr ? m_pGameMgr->OnKeyUp(vk, lParam) : false; }

bool CZekWindow::OnSysKeyDown(WPARAM vk, LPARAM lParam) {
  return m_pGameMgr ? m_pGameMgr->OnSysKeyDown(vk, lParam) : false;
}

bool CZekWindow::OnSysCommand(WPARAM wParam) { return m_pGameMgr ? m_pGameMgr->OnSysCommand(wParam) : false; }

// False so the default procedure still sees WM_ACTIVATEAPP.
bool CZekWindow::OnActivateApp(bool active, DWORD threadId) {
  if (m_pApp) m_pApp->SetActive(active);
  return false;
}

bool CZekWindow::OnDestroy() {
  if (m_pApp) m_pApp->TermGameMgr();
  // Cleared so messages arriving during the rest of the teardown are not forwarded to a terminated
  // game manager.
  m_pGameMgr = nullptr;
  if (m_pApp && m_pApp->IsQuitRequested()) m_pApp->OnQuit();
  // WM_QUIT is posted last, after the quit hook, so the hook runs while the message loop is still
  // going.
  PostQuitMessage(0);
  return false;
}

// The base leaves mouse input to the default procedure; a derived window overrides these to use
// it.
bool CZekWindow::OnLButtonDown(WPARAM keys, int x, int y) { return false; }
bool CZekWindow::OnRButtonDown(WPARAM keys, int x, int y) { return false; }
bool CZekWindow::OnLButtonUp(WPARAM keys, int x, int y) { return false; }
bool CZekWindow::OnRButtonUp(WPARAM keys, int x, int y) { return false; }
bool CZekWindow::OnMouseMove(WPARAM keys, int x, int y) { return false; }
bool CZekWindow::OnLButtonDblClk(WPARAM keys, int x, int y) { return false; }
bool CZekWindow::OnRButtonDblClk(WPARAM keys, int x, int y) { return false; }

bool CZekWindow::OnCommandMessage(WPARAM wParam, LPARAM lParam) {
  // WM_COMMAND carries the menu or control id in the low word of wParam and the notification code
  // in the high word.
  WORD id = LOWORD(wParam);
  WORD notify = HIWORD(wParam);
  if (m_pApp && m_pApp->OnCommand(notify, id, lParam)) return true;
  if (OnCommand(notify, id, lParam)) return true;
  return m_pGameMgr ? m_pGameMgr->OnCommand(notify, id, lParam) : false;
}

LRESULT CZekWindow::DefaultProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

bool CZekWindow::RouteMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool* routed) {
  // Mouse coordinates are the two words of lParam taken as unsigned 16-bit values.
  int x = LOWORD(lParam);
  int y = HIWORD(lParam);
  *routed = true;
  switch (msg) {
    case WM_CREATE: return OnCreate(reinterpret_cast<const CREATESTRUCTA*>(lParam));
    case WM_CLOSE: return OnClose();
    // A window's position may be negative on a multi-monitor desktop: the words are signed here.
    case WM_MOVE: return OnMove((SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam));
    case WM_SIZE: return OnSize(wParam, x, y);
    case WM_PAINT: return OnPaint();
    case WM_CHAR: return OnChar(wParam, lParam);
    case WM_IME_CHAR: return OnImeChar(wParam, lParam);
    case WM_IME_COMPOSITION: return OnImeComposition(hwnd, wParam, lParam);
    case WM_IME_STARTCOMPOSITION: return OnImeStartComposition(hwnd, wParam, lParam);
    case WM_IME_ENDCOMPOSITION: return OnImeEndComposition(hwnd, wParam, lParam);
    case WM_UNICHAR: return OnUniChar(wParam, lParam);
    case WM_KEYDOWN: return OnKeyDown(wParam, lParam);
    case WM_KEYUP: return OnKeyUp(wParam, lParam);
    case WM_SYSKEYDOWN: return OnSysKeyDown(wParam, lParam);
    case WM_SYSCOMMAND: return OnSysCommand(wParam);
    case WM_ACTIVATEAPP: return OnActivateApp(wParam != 0, (DWORD)lParam);
    case WM_DESTROY: return OnDestroy();
    case WM_LBUTTONDOWN: return OnLButtonDown(wParam, x, y);
    case WM_RBUTTONDOWN: return OnRButtonDown(wParam, x, y);
    case WM_LBUTTONUP: return OnLButtonUp(wParam, x, y);
    case WM_RBUTTONUP: return OnRButtonUp(wParam, x, y);
    case WM_MOUSEMOVE: return OnMouseMove(wParam, x, y);
    case WM_LBUTTONDBLCLK: return OnLButtonDblClk(wParam, x, y);
    case WM_RBUTTONDBLCLK: return OnRButtonDblClk(wParam, x, y);
    case WM_COMMAND: return OnCommandMessage(wParam, lParam);
    // No handler: the caller learns this through *routed and can pass the message to DefaultProc.
    default: *routed = false; return false;
  }
}

void CZekWindow::FlushMessages(UINT msg, int maxCount) {
  // Without a handle the filter would match every window's messages.
  if (!m_hWnd) return;
  MSG m;
  for (int i = 0; i < maxCount; ++i) {
    // Each queued message of that number is discarded without dispatch; the loop stops early when
    // none is left, so maxCount 3 with one queued removes one.
    if (!PeekMessageA(&m, m_hWnd, msg, msg, PM_REMOVE)) break;
  }
}
