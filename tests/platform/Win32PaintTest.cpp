// Client coordinates of the cursor and the painting calls, also when the picture is scaled into the window.
#include <gtest/gtest.h>

#include <SDL.h>

#include "TestWindow.h"
#include "platform/PlatformWindowInternal.h"
#include "platform/Win32Paint.h"

namespace {

// Pushes an SDL motion event for the window's SDL window and takes the WM_MOUSEMOVE it turns into.
// The cursor position this updates is then read back in client units.
POINT CursorAfterMotion(HWND hwnd, int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = SDL_GetWindowID(PlatformSdlWindow(hwnd));
  e.motion.x = x;
  e.motion.y = y;
  SDL_PushEvent(&e);
  MSG msg{};
  EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
  POINT p{};
  EXPECT_TRUE(GetCursorPos(&p));
  EXPECT_TRUE(ScreenToClient(hwnd, &p));
  return p;
}

TEST(ClientCoordinates, CursorComesBackInLogicalClientUnits) {
  TestWindow w(0, WS_OVERLAPPED, 800, 600);
  const struct {
    const char* what;
    PlatformClientMapping mapping;
    int x, y;
    LONG clientX, clientY;
  } cases[] = {
      {"identity", {0, 0, 0, 0, 0, 0}, 40, 30, 40, 30},
      {"scaled", {0, 0, 800, 600, 1024, 768}, 400, 300, 512, 384},
      {"letterboxed", {0, 75, 800, 450, 1024, 768}, 400, 300, 512, 384},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A zero clientWidth marks the identity case, which clears the mapping with null instead of
    // passing zeros.
    const bool identity = c.mapping.clientWidth == 0;
    PlatformSetClientMapping(w.hwnd, identity ? nullptr : &c.mapping);
    POINT p = CursorAfterMotion(w.hwnd, c.x, c.y);
    EXPECT_EQ(p.x, c.clientX);
    EXPECT_EQ(p.y, c.clientY);
  }
  PlatformSetClientMapping(w.hwnd, nullptr);
}

TEST(ClientCoordinates, RefusedForUnknownWindowOrNullPoint) {
  TestWindow w;
  POINT p{5, 6};
  // A null window fails and leaves the point as it was.
  EXPECT_FALSE(ScreenToClient(nullptr, &p));
  EXPECT_EQ(p.x, 5);
  EXPECT_FALSE(ScreenToClient(w.hwnd, nullptr));
  RECT frame{};
  GetWindowRect(w.hwnd, &frame);
  // A point 7, 9 from the frame's top-left corner maps to client 7, 9, so here the client area
  // starts at the frame's corner.
  p = POINT{frame.left + 7, frame.top + 9};
  EXPECT_TRUE(ScreenToClient(w.hwnd, &p));
  EXPECT_EQ(p.x, 7);
  EXPECT_EQ(p.y, 9);
}

TEST(Painting, BeginPaintGivesTheClientAreaAndNoDeviceContext) {
  TestWindow w(0, WS_OVERLAPPED, 320, 200);
  PAINTSTRUCT ps;
  // hdc is preset to 1 to show that BeginPaint clears it. There is no device context, and rcPaint
  // spans the 320 by 200 client area.
  ps.hdc = reinterpret_cast<HDC>(1);
  EXPECT_EQ(BeginPaint(w.hwnd, &ps), nullptr);
  EXPECT_EQ(ps.hdc, nullptr);
  EXPECT_EQ(ps.rcPaint.right, 320);
  EXPECT_EQ(ps.rcPaint.bottom, 200);
  EXPECT_TRUE(EndPaint(w.hwnd, &ps));
  // A null PAINTSTRUCT returns null.
  EXPECT_EQ(BeginPaint(w.hwnd, nullptr), nullptr);
}

}  // namespace
