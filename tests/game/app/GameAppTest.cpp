// The real application object with its global window and game manager, started as the entry routine
// starts it on the shipped data (the link staged beside the built executable) with a fresh data folder
// that asks for a window, on a 1280×1024 desktop.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "StartupFixture.h"
#include "engine/core/ZekWindow.h"
#include "game/app/GameApp.h"
#include "game/app/GameMgr.h"
#include "game/app/GameStartup.h"
#include "game/app/GameWindow.h"
#include "game/app/StartupLoader.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

namespace {

// Built before the ordinary globals and so destroyed after them: once the process that exit() ended has
// destroyed everything else, it tells by the exit status whether the game's settings and registry values
// were saved (0) or not (3).
struct SavedAtExitCheck {
  std::string dataFolder;  // empty: nothing to check
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  ~SavedAtExitCheck() {
    if (dataFolder.empty()) return;
    const std::string settings = Read(dataFolder + "/TycoramaFramewick.ini");
    const std::string registry = Read(dataFolder + "/Registry.ini");
    const bool saved = settings.find("[Info]") != std::string::npos && registry.find("Version=sz:") != std::string::npos;
    std::_Exit(saved ? 0 : 3);
  }
};
__attribute__((init_priority(101))) SavedAtExitCheck g_savedAtExitCheck;

// Game time the run lasts before the window is closed: about this many capped frames of 16 ms.
constexpr DWORD kFrames = 30;
constexpr DWORD kFramePeriodMs = 16;

class GameApp : public startup_test::StartupFixture {
 protected:
  void SetUp() override {
    StartupFixture::SetUp();
    UseExecutableFolder(startup_test::BuildGameFolder());
    WriteSettings("[Display]\nFullScreen=0\n");
  }
  void TearDown() override {
    StartupFixture::TearDown();
    PlatformSetFakeTickClock(false);
  }
  static int WindowWidth() { return 1024 + 2 * GetSystemMetrics(SM_CXFRAME); }
  static int WindowHeight() {
    return 768 + 2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU);
  }
};

// The loop runs on the fake clock until a second thread closes the window after enough frames; it must
// then end with 1 after WM_DESTROY has terminated the game manager and WM_QUIT.
TEST_F(GameApp, RunsCappedFramesAndEndsWithOneAfterTheWindowCloses) {
  // Every clock read moves the fake clock on by 1 ms, so the busy wait of the cap ends. Start-up reads
  // the clock too; the clock is set again once it is up, just before the counter wraps, so the run
  // crosses the wrap.
  PlatformSetFakeTickClock(true, 0x10000000u, 1);

  HINSTANCE instance = GetModuleHandleA(nullptr);
  ASSERT_TRUE(g_GameApp.Init(instance, CGameApp::kTitle, CGameApp::kAppName, "", kWindowFlags, WindowWidth(),
                             WindowHeight()));
  started = true;

  HWND hwnd = g_GameWindow.GetHandle();
  ASSERT_TRUE(IsWindow(hwnd));
  EXPECT_EQ(&g_GameWindow, g_GameApp.GetWindow());
  EXPECT_EQ(&g_GameMgr, g_GameApp.GetGameMgr());
  EXPECT_EQ(&g_GameWindow, CZekWindow::GetCurrent());
  EXPECT_TRUE(g_GameMgr.IsInitialised());
  EXPECT_EQ(60u, g_GameMgr.GetFrameRate());
  EXPECT_FALSE(g_GameMgr.GetUseSleep());
  EXPECT_TRUE(g_GameApp.IsActive());
  EXPECT_NE(nullptr, g_GameApp.GetAccelerators());
  char title[64] = {};
  GetWindowTextA(hwnd, title, sizeof(title));
  EXPECT_STREQ("Tycorama Framewick Edition", title);
  RECT client{};
  ASSERT_TRUE(GetClientRect(hwnd, &client));
  EXPECT_EQ(1024, client.right - client.left);
  EXPECT_EQ(768, client.bottom - client.top);

  // The loads start-up leaves to the logo's frames read the clock seldom: they run first, so the frames
  // judged below are the capped frames alone.
  g_StartupLoader.Finish();
  const DWORD start = 0xFFFFFF00u;
  PlatformSetFakeTickClock(true, start, 1);
  g_GameMgr.ResetFrameClock();
  std::atomic<DWORD> closerReads{0};
  std::thread closer([&] {
    // A watchdog in real time only keeps a broken loop from hanging the test; the frames are judged below.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < giveUp) {
      ++closerReads;
      if (timeGetTime() - start >= kFrames * kFramePeriodMs) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    PostMessageA(hwnd, WM_CLOSE, 0, 0);
  });
  DWORD result = g_GameApp.Run();
  closer.join();

  EXPECT_EQ(1u, result);
  // The frame loop, not the closing thread, moved the clock through the capped frames.
  EXPECT_GE(timeGetTime() - start - closerReads.load(), kFrames * kFramePeriodMs);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_FALSE(g_GameMgr.IsInitialised());  // terminated on WM_DESTROY
  EXPECT_EQ(nullptr, g_GameApp.GetGameMgr());
  EXPECT_EQ(nullptr, g_GameWindow.GetGameMgr());
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));  // WM_QUIT came last

  g_GameApp.Term();
  EXPECT_EQ(nullptr, CZekWindow::GetCurrent());
  EXPECT_EQ(nullptr, g_GameWindow.GetHandle());
  EXPECT_EQ(nullptr, g_GameApp.GetWindow());
}

TEST_F(GameApp, FailedStartLeavesTheGlobalsTerminatedAndReusable) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  // A window the application did not make is current: the game's window is refused.
  CZekWindow squatter;
  CREATESTRUCTA cs{};
  WNDCLASSA wc{};
  wc.lpfnWndProc = &CZekApp::WndProc;
  wc.hInstance = instance;
  wc.lpszClassName = "SQUATTERClass";
  ASSERT_TRUE(RegisterClassA(&wc));
  cs.hInstance = instance;
  cs.lpszClass = "SQUATTERClass";
  cs.lpszName = "squatter";
  cs.cx = 10;
  cs.cy = 10;
  CZekApp host;
  ASSERT_TRUE(squatter.Create(&cs, &host, SW_HIDE));

  EXPECT_FALSE(g_GameApp.Init(instance, CGameApp::kTitle, CGameApp::kAppName, "", kWindowFlags, WindowWidth(),
                              WindowHeight()));
  EXPECT_EQ(nullptr, g_GameApp.GetWindow());
  EXPECT_FALSE(g_GameMgr.IsInitialised());
  EXPECT_EQ(&squatter, CZekWindow::GetCurrent());
  squatter.Term();
  UnregisterClassA("SQUATTERClass", instance);
  UnregisterClassA(kWindowClassName, instance);

  // The globals were only terminated: the game starts normally afterwards.
  ASSERT_TRUE(g_GameApp.Init(instance, CGameApp::kTitle, CGameApp::kAppName, "", kWindowFlags, WindowWidth(),
                             WindowHeight()));
  started = true;
  EXPECT_TRUE(g_GameMgr.IsInitialised());
  EXPECT_NE(nullptr, g_GameApp.GetWindow());
}

// A process that exit() ends while the game runs (as the X library ends it when the display goes away)
// saves what a closed window saves and ends with that status, instead of shutting the game down after
// the platform's globals are gone.
TEST_F(GameApp, ExitWhileRunningSavesAndEndsCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (!g_GameApp.Init(GetModuleHandleA(nullptr), CGameApp::kTitle, CGameApp::kAppName, "", kWindowFlags,
                            WindowWidth(), WindowHeight()))
          std::_Exit(4);
        ArmGameShutdownOnExit();
        g_savedAtExitCheck.dataFolder = DataFolder().string();
        std::exit(1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
