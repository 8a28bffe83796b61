// One holder of the instance lock per class, and a second start bringing the holder's window forward.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "TestWindow.h"
#include "platform/SingleInstance.h"
#include "platform/Win32Window.h"

namespace {

namespace fs = std::filesystem;

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() /
             ("zek_instance_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    PlatformSetSingleInstanceFolder(folder.c_str());
  }
  void TearDown() override {
    PlatformReleaseSingleInstance();
    PlatformSetSingleInstanceFolder(nullptr);
    fs::remove_all(folder);
  }
  fs::path folder;
};

TEST_F(SingleInstanceTest, SecondClaimFailsUntilTheHolderLetsGo) {
  ASSERT_TRUE(PlatformClaimSingleInstance("GameClass", nullptr));
  EXPECT_TRUE(fs::exists(folder / "GameClass.lock"));
  EXPECT_TRUE(fs::exists(folder / "GameClass.sock"));
  EXPECT_FALSE(PlatformClaimSingleInstance("GameClass", nullptr));
  EXPECT_TRUE(PlatformClaimSingleInstance("OtherClass", nullptr)) << "each class has its own lock";
  PlatformReleaseSingleInstance();
  EXPECT_FALSE(fs::exists(folder / "GameClass.sock"));
  EXPECT_TRUE(PlatformClaimSingleInstance("GameClass", nullptr));
  EXPECT_FALSE(PlatformClaimSingleInstance(nullptr, nullptr));
  EXPECT_FALSE(PlatformClaimSingleInstance("", nullptr));
}

TEST_F(SingleInstanceTest, SimultaneousClaimsLetExactlyOneThrough) {
  std::atomic<int> winners{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> starts;
  for (int i = 0; i < 8; ++i) {
    starts.emplace_back([&] {
      while (!go.load()) std::this_thread::yield();
      if (PlatformClaimSingleInstance("RaceClass", nullptr)) winners.fetch_add(1);
    });
  }
  go.store(true);
  for (std::thread& t : starts) t.join();
  EXPECT_EQ(winners.load(), 1);
}

TEST_F(SingleInstanceTest, RestoreBringsTheHoldersWindowForward) {
  struct Case {
    const char* name;
    bool minimised;
  };
  for (const Case& c : {Case{"minimised: restored", true}, Case{"normal: raised", false}}) {
    SCOPED_TRACE(c.name);
    TestWindow window;
    ASSERT_NE(window.hwnd, nullptr);
    SetWindowTextA(window.hwnd, "Renamed by the game");
    ShowWindow(window.hwnd, c.minimised ? SW_MINIMIZE : SW_SHOWNORMAL);
    ASSERT_EQ(IsIconic(window.hwnd) != FALSE, c.minimised);
    ASSERT_TRUE(PlatformClaimSingleInstance(window.ClassName(), nullptr));
    TestWindow::Drain();
    TestWindow::log.clear();
    const HWND raisedBefore = PlatformLastForegroundWindow();

    // What a second start does: it finds no window of its own and cannot take the lock.
    EXPECT_FALSE(PlatformClaimSingleInstance(window.ClassName(), nullptr));
    ASSERT_TRUE(PlatformSignalRunningInstance(window.ClassName(), nullptr));
    TestWindow::Drain();

    EXPECT_FALSE(IsIconic(window.hwnd));
    if (c.minimised) {
      const auto restores = TestWindow::Seen(WM_SYSCOMMAND);
      ASSERT_EQ(restores.size(), 1u);
      EXPECT_EQ(restores[0].wParam, static_cast<WPARAM>(SC_RESTORE));
      EXPECT_EQ(PlatformLastForegroundWindow(), raisedBefore);
    } else {
      EXPECT_TRUE(TestWindow::Seen(WM_SYSCOMMAND).empty());
      EXPECT_EQ(PlatformLastForegroundWindow(), window.hwnd);
    }
    PlatformReleaseSingleInstance();
  }
}

TEST_F(SingleInstanceTest, SignalWithoutAListeningHolderFails) {
  EXPECT_FALSE(PlatformSignalRunningInstance("GameClass", nullptr));
  std::ofstream(folder / "GameClass.sock") << "left by a crash";
  EXPECT_FALSE(PlatformSignalRunningInstance("GameClass", nullptr));
  ASSERT_TRUE(PlatformClaimSingleInstance("GameClass", nullptr)) << "a leftover socket file is replaced";
  EXPECT_TRUE(PlatformSignalRunningInstance("GameClass", nullptr));
  MSG msg;
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // no window of the class: the message is dropped
  EXPECT_FALSE(PlatformSignalRunningInstance(nullptr, nullptr));
}

TEST_F(SingleInstanceTest, TooLongSocketPathKeepsTheLockWithoutListening) {
  const fs::path deep = folder / std::string(120, 'd');
  PlatformSetSingleInstanceFolder(deep.c_str());
  ASSERT_TRUE(PlatformClaimSingleInstance("GameClass", nullptr));
  EXPECT_TRUE(fs::exists(deep / "GameClass.lock")) << "the folder is made when missing";
  EXPECT_FALSE(PlatformClaimSingleInstance("GameClass", nullptr));
  EXPECT_FALSE(PlatformSignalRunningInstance("GameClass", nullptr));
  EXPECT_FALSE(fs::exists(deep / "GameClass.sock"));
}

TEST_F(SingleInstanceTest, FolderIsTheRuntimeFolderElseTheFallback) {
  PlatformSetSingleInstanceFolder(nullptr);
  const char* old = std::getenv("XDG_RUNTIME_DIR");
  const std::string oldValue = old ? old : "";
  struct Case {
    const char* name;
    const char* runtime;  // null: unset
    fs::path expected;
  };
  const fs::path runtime = folder / "run";
  fs::create_directories(runtime);
  const fs::path data = folder / "Data" / "Vantrel";
  const std::string fallback = (folder / "data").string() + "\\VANTREL\\";
  fs::create_directories(data);
  const Case cases[] = {
      {"runtime folder", runtime.c_str(), runtime},
      {"no runtime folder", nullptr, data},
      {"relative runtime folder", "relative/run", data},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.runtime) {
      setenv("XDG_RUNTIME_DIR", c.runtime, 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
    ASSERT_TRUE(PlatformClaimSingleInstance("A/B C", fallback.c_str()));
    EXPECT_TRUE(fs::exists(c.expected / "A_B_C.lock"));
    EXPECT_FALSE(PlatformClaimSingleInstance("A/B C", fallback.c_str()));
    PlatformReleaseSingleInstance();
  }
  if (old) {
    setenv("XDG_RUNTIME_DIR", oldValue.c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
}

}  // namespace
