// The main window object. Only one exists at a time: Create makes it the current window, and the
// application's window procedure hands every message to the current window, which turns it into a call
// of one virtual handler. Each handler returns "handled": true makes the window procedure return 0,
// false passes the message on to the default window procedure. Input handlers of the base forward to the
// application's game manager (false without one); the mouse handlers and OnCommand of the base return
// false.
#pragma once

#include "platform/Win32Window.h"

class CZekApp;
class CZekGameMgr;

class CZekWindow {
public:
  CZekWindow();
  virtual ~CZekWindow();

  // Refuses a null description, a null application, or a second window while one is current. Becomes
  // the current window, creates the system window from the description (WM_CREATE arrives before this
  // returns) and shows it with showCommand.
  virtual bool Create(const CREATESTRUCTA* createStruct, CZekApp* app, int showCommand);
  // Destroys the system window if it still exists, then Reset.
  virtual void Term();
  // Every field 0; stops being the current window.
  virtual void Reset();
  // Offered every message before the routing; true swallows it (the window procedure returns 0).
  virtual bool PreFilter(UINT msg, WPARAM wParam, LPARAM lParam);
  virtual bool OnCommand(WORD notify, WORD id, LPARAM lParam);
  virtual bool OnCreate(const CREATESTRUCTA* createStruct);
  // The first WM_CLOSE destroys the window; later ones (while closing) are swallowed.
  virtual bool OnClose();
  virtual bool OnMove(int x, int y);
  virtual bool OnSize(WPARAM type, int width, int height);
  virtual bool OnPaint();
  virtual bool OnChar(WPARAM wParam, LPARAM lParam);
  virtual bool OnImeChar(WPARAM wParam, LPARAM lParam);
  virtual bool OnImeComposition(HWND hwnd, WPARAM wParam, LPARAM lParam);
  virtual bool OnImeStartComposition(HWND hwnd, WPARAM wParam, LPARAM lParam);
  virtual bool OnImeEndComposition(HWND hwnd, WPARAM wParam, LPARAM lParam);
  virtual bool OnUniChar(WPARAM wParam, LPARAM lParam);
  virtual bool OnKeyDown(WPARAM vk, LPARAM lParam);
  virtual bool OnKeyUp(WPARAM vk, LPARAM lParam);
  virtual bool OnSysKeyDown(WPARAM vk, LPARAM lParam);
  virtual bool OnSysCommand(WPARAM wParam);
  // Sets the application's active flag; false.
  virtual bool OnActivateApp(bool active, DWORD threadId);
  // Terminates the game manager through the application, runs its quit hook when a quit was asked
  // for, and posts WM_QUIT; false.
  virtual bool OnDestroy();
  virtual bool OnLButtonDown(WPARAM keys, int x, int y);
  virtual bool OnRButtonDown(WPARAM keys, int x, int y);
  virtual bool OnLButtonUp(WPARAM keys, int x, int y);
  virtual bool OnRButtonUp(WPARAM keys, int x, int y);
  virtual bool OnMouseMove(WPARAM keys, int x, int y);
  virtual bool OnLButtonDblClk(WPARAM keys, int x, int y);
  virtual bool OnRButtonDblClk(WPARAM keys, int x, int y);
  // WM_COMMAND: offered to the application, this window and the game manager in that order; the first
  // that handles it ends the offer.
  virtual bool OnCommandMessage(WPARAM wParam, LPARAM lParam);
  // What the window procedure does with a message no handler kept: the system's default procedure.
  virtual LRESULT DefaultProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  // Routes one message to its handler. *routed tells whether the message has a handler at all; the
  // result is the handler's answer (false for a message without one). PreFilter is not asked here.
  // hwnd is the window the message was sent to, passed on to the IME handlers.
  bool RouteMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool* routed);
  // Removes up to maxCount queued messages of number msg for this window (nothing when maxCount <= 0).
  void FlushMessages(UINT msg, int maxCount);

  HWND GetHandle() const { return m_hWnd; }
  CZekApp* GetApp() const { return m_pApp; }
  CZekGameMgr* GetGameMgr() const { return m_pGameMgr; }
  bool IsClosing() const { return m_bClosing != 0; }
  // The game sets and clears it to keep a WM_CLOSE from closing the window.
  void SetClosing(bool closing) { m_bClosing = closing ? 1 : 0; }

  // The window the window procedure routes to; null before Create and after Reset.
  static CZekWindow* GetCurrent();

protected:
  HWND m_hWnd;
  CZekApp* m_pApp;
  CZekGameMgr* m_pGameMgr;
  DWORD m_bClosing;  // set once DestroyWindow was asked for
};
