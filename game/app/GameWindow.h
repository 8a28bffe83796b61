// The game's main window, a global singleton over the engine's window: it keeps the mouse and the
// keyboard going to the game manager and tells the game when the application is activated.
#pragma once

#include "engine/core/ZekWindow.h"

// Messages the window filter answers.
#ifndef WM_DISPLAYCHANGE
#define WM_DISPLAYCHANGE 0x007E
#endif
#ifndef WM_NCLBUTTONDBLCLK
#define WM_NCLBUTTONDBLCLK 0x00A3
#endif
#ifndef WM_INITMENU
#define WM_INITMENU 0x0116
#endif

class CGameWindow : public CZekWindow {
public:
  // Posted as a WM_COMMAND id to the window when the application becomes active again.
  static constexpr WORD kActivatedCommand = 40026;

  CGameWindow() = default;
  ~CGameWindow() override;

  // The first look at every message; true consumes it:
  // - WM_ERASEBKGND when painting on erase is on (g_bPaintOnErase) and OnPaint painted;
  // - WM_DISPLAYCHANGE, after the game followed the new desktop (OnDisplayChange);
  // - WM_NCLBUTTONDBLCLK (the caption never maximises the window);
  // - WM_SYSCOMMAND SC_KEYMENU in full screen (no system menu over the game);
  // - WM_SYSCOMMAND SC_MAXIMIZE in a window: the window is restored, brought to the front and command
  //   40009 posted, so the maximise box switches to full screen;
  // - WM_INITMENU.
  bool PreFilter(UINT msg, WPARAM wParam, LPARAM lParam) override;
  bool OnClose() override;
  // Offers the key to the game manager once: a second offer would toggle the developer pause twice and
  // count each key twice for code recognisers.
  bool OnKeyDown(WPARAM vk, LPARAM lParam) override;
  // Releases the mouse on deactivation; posts kActivatedCommand on activation.
  bool OnActivateApp(bool active, DWORD threadId) override;
  bool OnLButtonDown(WPARAM keys, int x, int y) override;
  bool OnRButtonDown(WPARAM keys, int x, int y) override;
  bool OnLButtonUp(WPARAM keys, int x, int y) override;
  bool OnRButtonUp(WPARAM keys, int x, int y) override;
  bool OnMouseMove(WPARAM keys, int x, int y) override;
};

extern CGameWindow g_GameWindow;
