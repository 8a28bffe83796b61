// What the system tells a game that switches screen modes: the maximise box, desktop changes and the
// busy cursor.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/DDraw.h"
#include "platform/PlatformWindowInternal.h"
#include "platform/Win32Gdi.h"
#include "platform/Win32Window.h"
#include "tests/platform/TestWindow.h"

namespace {

void PushWindowEvent(HWND hwnd, Uint8 kind) {
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_WINDOWEVENT;
  e.window.event = kind;
  // The event targets the SDL window behind hwnd; TestWindow::Drain later carries it to the window
  // procedure.
  e.window.windowID = SDL_GetWindowID(PlatformSdlWindow(hwnd));
  // A failed ASSERT here returns only from this helper, not from the test.
  ASSERT_EQ(SDL_PushEvent(&e), 1);
}

void PushDisplayEvent() {
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_DISPLAYEVENT;
  // A display event carries no window id, so it concerns the desktop as a whole.
  e.display.event = SDL_DISPLAYEVENT_CONNECTED;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
}

TEST(ScreenEvents, MaximiseBoxReachesTheWindowProcedureAsSystemCommand) {
  struct Case {
    const char* name;
    bool consumed;  // the window procedure answers SC_MAXIMIZE itself
  };
  for (const Case& c : {Case{"consumed", true}, Case{"passed on", false}}) {
    SCOPED_TRACE(c.name);
    TestWindow::react = [&](HWND hwnd, UINT msg, WPARAM wParam, LPARAM, LRESULT* result) {
      // The low four bits of a WM_SYSCOMMAND wParam are reserved by the system, so they are masked
      // off before comparing with SC_MAXIMIZE.
      if (!c.consumed || msg != WM_SYSCOMMAND || (wParam & 0xFFF0) != SC_MAXIMIZE) return false;
      ShowWindow(hwnd, SW_RESTORE);  // what the game does: back to the window, then full screen
      *result = 0;
      return true;
    };
    TestWindow window(0, WS_OVERLAPPED | WS_VISIBLE, 320, 200);
    ASSERT_NE(window.hwnd, nullptr);
    TestWindow::Drain();
    // Creation messages are cleared so only what the pushed event causes is counted.
    TestWindow::log.clear();
    PushWindowEvent(window.hwnd, SDL_WINDOWEVENT_MAXIMIZED);
    TestWindow::Drain();

    const auto commands = TestWindow::Seen(WM_SYSCOMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam & 0xFFF0, static_cast<WPARAM>(SC_MAXIMIZE));
    const auto sizes = TestWindow::Seen(WM_SIZE);
    // When the procedure answers SC_MAXIMIZE itself the window is not maximised and no WM_SIZE
    // follows; otherwise default handling sends one SIZE_MAXIMIZED with a 320 by 200 client area.
    if (c.consumed) {
      EXPECT_TRUE(sizes.empty());
    } else {
      ASSERT_EQ(sizes.size(), 1u);
      EXPECT_EQ(sizes[0].wParam, static_cast<WPARAM>(SIZE_MAXIMIZED));
      EXPECT_EQ(sizes[0].lParam, MAKELPARAM(320, 200));
    }
  }
}

TEST(ScreenEvents, NewDesktopSizePostsDisplayChangeOnce) {
  // Resetting the seams makes the desktop size and palette flag start from known values.
  PlatformDDrawResetTestSeams();
  PlatformSetDesktopSize(1280, 1024);
  TestWindow window;
  ASSERT_NE(window.hwnd, nullptr);
  TestWindow::Drain();
  TestWindow::log.clear();

  struct Step {
    const char* name;
    int width;
    int height;
    bool palette;
    std::vector<RecordedMessage> expected;
  };
  // wParam is the bit depth (32, or 8 on a palette desktop) and lParam packs width and height,
  // 1024 and 768 for the second step; a message is posted only when the size changes.
  const Step steps[] = {
      {"same size again", 1280, 1024, false, {}},
      {"smaller desktop", 1024, 768, false, {{window.hwnd, WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768)}}},
      {"palette desktop", 1600, 1200, true, {{window.hwnd, WM_DISPLAYCHANGE, 8, MAKELPARAM(1600, 1200)}}},
      {"depth alone is no size change", 1600, 1200, false, {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    PlatformSetPaletteDesktop(step.palette);
    PlatformSetDesktopSize(step.width, step.height);
    TestWindow::Drain();
    EXPECT_EQ(TestWindow::Seen(WM_DISPLAYCHANGE), step.expected);
    TestWindow::log.clear();
  }

  // A display event of the system with the same desktop tells nothing.
  PushDisplayEvent();
  TestWindow::Drain();
  EXPECT_TRUE(TestWindow::Seen(WM_DISPLAYCHANGE).empty());

  // Back to the system's own desktop: a change like any other.
  PlatformSetDesktopSize(0, 0);
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  TestWindow::Drain();
  const auto changes = TestWindow::Seen(WM_DISPLAYCHANGE);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].lParam, MAKELPARAM(width, height));
  PlatformDDrawResetTestSeams();
}

TEST(ScreenEvents, DesktopChangesWithoutWindowsPostNothing) {
  // Messages left from earlier tests are flushed, so the two size changes below meet no window at
  // all.
  PlatformFlushMessages();
  PlatformSetDesktopSize(800, 600);
  PlatformSetDesktopSize(1920, 1080);
  TestWindow window;  // starts on the new desktop: nothing to tell it
  TestWindow::Drain();
  EXPECT_TRUE(TestWindow::Seen(WM_DISPLAYCHANGE).empty());
  // The system's desktop is put back for later tests.
  PlatformSetDesktopSize(0, 0);
}

TEST(ScreenEvents, BusyCursorIsSetAndPutBack) {
  TestWindow window;
  const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  const HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
  ASSERT_NE(wait, nullptr);
  ASSERT_NE(wait, arrow);
  SetCursor(arrow);
  // SetCursor returns the cursor it replaced, so each call shows the one set before it.
  EXPECT_EQ(SetCursor(wait), arrow);
  EXPECT_EQ(GetCursor(), wait);
  EXPECT_EQ(SetCursor(arrow), wait);
  // A null cursor hides the pointer, and GetCursor then reports null.
  EXPECT_EQ(SetCursor(nullptr), arrow);
  EXPECT_EQ(GetCursor(), nullptr);
  // The arrow is set again so later tests start with a visible cursor.
  SetCursor(arrow);
}

}  // namespace
