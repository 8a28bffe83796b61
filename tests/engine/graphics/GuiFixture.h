// A sprite scene with a main window whose posted commands the GUI tests read back from the queue.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/SpriteFixture.h"
#include "engine/graphics/ZekGuiMgr.h"
#include "platform/Win32Window.h"

struct GuiFixture : SpriteFixture {
  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }

  HWND hwnd = nullptr;
  CZekGuiMgr gui;

  void SetUp() override {
    SpriteFixture::SetUp();
    WNDCLASSA wc{};
    wc.lpfnWndProc = &Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "GuiTestWindow";
    RegisterClassA(&wc);
    hwnd = CreateWindowExA(0, "GuiTestWindow", "Gui test", WS_POPUP, 40, 30, 640, 480, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(hwnd, nullptr);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    PlatformFlushMessages();
    ASSERT_TRUE(gui.Init(hwnd, nullptr));
  }
  void TearDown() override {
    gui.RemoveAll();
    ClipCursor(nullptr);
    DestroyWindow(hwnd);
    UnregisterClassA("GuiTestWindow", GetModuleHandleA(nullptr));
    PlatformFlushMessages();
    PlatformSetSwapMouseButtons(false);
    SpriteFixture::TearDown();
  }
  // The WM_COMMAND ids waiting for the window, taken from the queue.
  std::vector<int> TakeCommands() {
    std::vector<int> out;
    MSG msg{};
    while (PeekMessageA(&msg, hwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
      EXPECT_EQ(msg.lParam, 0);
      out.push_back(static_cast<int>(msg.wParam));
    }
    PlatformFlushMessages();
    return out;
  }
  // A mouse button event through SDL, as the system would report it, pumped into the async key state.
  void PushMouseButton(Uint8 button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = 0;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    MSG msg{};
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    PlatformFlushMessages();
  }
};
