// The game's main window, a global singleton over the engine's window: it keeps the mouse and the
// keyboard going to the game manager and tells the game when the application is activated.
#pragma once

#include "engine/core/ZekWindow.h"

class CGameWindow : public CZekWindow {
public:
  // Posted as a WM_COMMAND id to the window when the application becomes active again.
  static constexpr WORD kActivatedCommand = 40026;

  CGameWindow() = default;
  ~CGameWindow() override;

  // Stand-in until the window filter is built: lets every message through.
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
