// Starting the display when no window system answers. SDL then falls back on a driver without a screen
// (a 1024x768 desktop nobody sees); taken for a display, a game starting before its X server was up read
// that as a desktop too small for its window. Every case here runs without a window system, so this file
// is its own test program.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <string>

#include "platform/Win32Window.h"
#include "tests/platform/TestWindow.h"

namespace {

// Without a window system the desktop is unknown and no window opens, and the error stream says why;
// asked for by name (as the tests ask for the dummy driver), a driver without a screen is the display.
// One table in this order: the desktop size SDL last reported is kept once it was read.
TEST(DisplayStart, AScreenlessDriverIsTheDisplayOnlyWhenNamed) {
  // A machine with a console display could start a real screen without a window system.
  if (std::filesystem::exists("/dev/dri")) GTEST_SKIP() << "a console display is present";
  SDL_setenv("DISPLAY", "", 1);
  SDL_setenv("WAYLAND_DISPLAY", "", 1);
  struct Case {
    const char* driver;  // SDL_VIDEODRIVER ("": none named)
    int width;
    int height;
    bool opens;
  };
  for (const Case& c : {Case{"", 0, 0, false}, Case{"dummy", 1024, 768, true}, Case{"offscreen", 1024, 768, true}}) {
    SCOPED_TRACE(c.driver);
    SDL_setenv("SDL_VIDEODRIVER", c.driver, 1);
    testing::internal::CaptureStderr();
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    TestWindow window;
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(c.width, width);
    EXPECT_EQ(c.height, height);
    EXPECT_EQ(c.opens, window.hwnd != nullptr);
    const size_t toldWhy = written.find("The display could not be started: no window system answered");
    EXPECT_EQ(!c.opens, toldWhy != std::string::npos) << written;
  }
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
}

}  // namespace
