/*
 * Covers mouse handling in the SDL-backed window layer with SDL button events pushed at a test
 * window. The asynchronous VK_LBUTTON and VK_RBUTTON states change as soon as the queue is pumped.
 * SM_SWAPBUTTON is set only through a test switch. The rectangle given to ClipCursor is stored
 * ordered, read back by GetClipCursor, and returns to the whole desktop once released. A
 * process-wide desktop size is set for the clip test and cleared at its end.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/Win32Window.h"
#include "platform/PlatformWindowInternal.h"
#include "tests/platform/TestWindow.h"

namespace {

// Each press or release lands at client (5, 5) of hwnd's SDL window. The push itself must succeed.
void PushButton(HWND hwnd, Uint8 button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = SDL_GetWindowID(PlatformSdlWindow(hwnd));
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = 5;
  e.button.y = 5;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
}

TEST(MouseButtons, AsyncStateFollowsTheLogicalButtons) {
  TestWindow w;
  ShowWindow(w.hwnd, SW_SHOWNORMAL);
  TestWindow::Drain();
  EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);
  EXPECT_EQ(GetAsyncKeyState(VK_RBUTTON), 0);
  PushButton(w.hwnd, SDL_BUTTON_LEFT, true);
  MSG msg{};
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // pumping alone updates the async state
  EXPECT_LT(GetAsyncKeyState(VK_LBUTTON), 0);
  EXPECT_EQ(GetAsyncKeyState(VK_RBUTTON), 0);
  PushButton(w.hwnd, SDL_BUTTON_RIGHT, true);
  // The right button goes down and the left comes up before one drain, and both states change.
  PushButton(w.hwnd, SDL_BUTTON_LEFT, false);
  TestWindow::Drain();
  EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);
  EXPECT_LT(GetAsyncKeyState(VK_RBUTTON), 0);
  PushButton(w.hwnd, SDL_BUTTON_RIGHT, false);
  TestWindow::Drain();
  EXPECT_EQ(GetAsyncKeyState(VK_RBUTTON), 0);
}

TEST(MouseButtons, SwapSettingIsATestSwitch) {
  EXPECT_EQ(GetSystemMetrics(SM_SWAPBUTTON), 0);
  PlatformSetSwapMouseButtons(true);
  EXPECT_EQ(GetSystemMetrics(SM_SWAPBUTTON), 1);
  PlatformSetSwapMouseButtons(false);
  EXPECT_EQ(GetSystemMetrics(SM_SWAPBUTTON), 0);
}

TEST(MouseButtons, ClipRectangleIsKeptAndReleased) {
  TestWindow w;
  ShowWindow(w.hwnd, SW_SHOWNORMAL);
  // A fixed desktop size makes the free clip rectangle a known 1600 by 900.
  PlatformSetDesktopSize(1600, 900);
  RECT r{};
  EXPECT_FALSE(GetClipCursor(nullptr));
  ASSERT_TRUE(GetClipCursor(&r));
  EXPECT_EQ(r.right, 1600);  // free: the desktop
  EXPECT_EQ(r.bottom, 900);

  POINT p{30, 40};
  ASSERT_TRUE(ClientToScreen(w.hwnd, &p));
  RECT frame{};
  GetWindowRect(w.hwnd, &frame);
  EXPECT_EQ(p.x, frame.left + 30);
  EXPECT_EQ(p.y, frame.top + 40);
  POINT untouched{1, 2};
  // A null window or a null point fails, and the point is left as it was.
  EXPECT_FALSE(ClientToScreen(nullptr, &untouched));
  EXPECT_EQ(untouched.x, 1);
  EXPECT_FALSE(ClientToScreen(w.hwnd, nullptr));

  // The band is 100 pixels wide and 3 tall (p.y - 1 to p.y + 2), around the screen point of client
  // (30, 40).
  const RECT band{p.x, p.y - 1, p.x + 100, p.y + 2};
  ASSERT_TRUE(ClipCursor(&band));
  ASSERT_TRUE(GetClipCursor(&r));
  EXPECT_EQ(r.left, band.left);
  EXPECT_EQ(r.top, band.top);
  EXPECT_EQ(r.right, band.right);
  EXPECT_EQ(r.bottom, band.bottom);
  SDL_Window* sdl = SDL_GetGrabbedWindow();
  if (sdl != nullptr) {  // the dummy driver may not grab; when it does, the rectangle is the window's
    const SDL_Rect* area = SDL_GetWindowMouseRect(sdl);
    ASSERT_NE(area, nullptr);
    // SDL holds the area in client coordinates: x 30, width 100, height 3.
    EXPECT_EQ(area->x, 30);
    EXPECT_EQ(area->w, 100);
    EXPECT_EQ(area->h, 3);
  }
  // A reversed rectangle is ordered.
  const RECT reversed{band.right, band.bottom, band.left, band.top};
  ASSERT_TRUE(ClipCursor(&reversed));
  ASSERT_TRUE(GetClipCursor(&r));
  EXPECT_EQ(r.left, band.left);
  EXPECT_EQ(r.bottom, band.bottom);
  ASSERT_TRUE(ClipCursor(nullptr));
  ASSERT_TRUE(GetClipCursor(&r));
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 1600);
  // The desktop size is a process-wide setting, so it is cleared for the tests that follow.
  PlatformSetDesktopSize(0, 0);
}

}  // namespace
