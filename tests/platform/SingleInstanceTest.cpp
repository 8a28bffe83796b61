// One holder of the instance lock per class and data folder, and a second start bringing the holder's window
// forward, whatever its runtime folder.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "TestWindow.h"
#include "platform/SingleInstance.h"
#include "platform/Win32Window.h"

namespace {

namespace fs = std::filesystem;

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder of this run's own (two runs at once never meet), short enough for a socket address.
    folder = fs::temp_directory_path() / ("zek_instance_" + std::to_string(getpid()) + "_" +
                                          std::to_string(std::random_device{}() % 100000));
    fs::remove_all(folder);
    fs::create_directories(folder);
    PlatformSetSingleInstanceFolder(folder.c_str());
  }
  void TearDown() override {
    PlatformReleaseSingleInstance();
    PlatformSetSingleInstanceFolder(nullptr);
    fs::remove_all(folder);
  }
  // The socket the lock file in that folder names for later starts ("" for none).
  static fs::path SocketNamedIn(const fs::path& lock) {
    std::ifstream in(lock);
    std::string line;
    return std::getline(in, line) && !in.eof() ? fs::path(line) : fs::path();
  }
  fs::path folder;
};

TEST_F(SingleInstanceTest, SecondClaimFailsUntilTheHolderLetsGo) {
  ASSERT_TRUE(PlatformClaimSingleInstance("GameClass", nullptr));
  EXPECT_TRUE(fs::exists(folder / "GameClass.lock"));
  const fs::path socket = SocketNamedIn(folder / "GameClass.lock");
  EXPECT_EQ(socket.parent_path(), folder);
  EXPECT_TRUE(fs::is_socket(socket));
  EXPECT_FALSE(PlatformClaimSingleInstance("GameClass", nullptr));
  EXPECT_TRUE(PlatformClaimSingleInstance("OtherClass", nullptr)) << "each class has its own lock";
  PlatformReleaseSingleInstance();
  EXPECT_FALSE(fs::exists(socket));
  EXPECT_EQ(SocketNamedIn(folder / "GameClass.lock"), fs::path()) << "a socket that is gone is still named";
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
  // What a holder that crashed leaves: the lock file naming its socket, and a file there.
  ASSERT_TRUE(PlatformClaimSingleInstance("GameClass", nullptr));
  const fs::path socket = SocketNamedIn(folder / "GameClass.lock");
  ASSERT_FALSE(socket.empty());
  PlatformReleaseSingleInstance();
  std::ofstream(socket) << "left by a crash";
  std::ofstream(folder / "GameClass.lock") << socket.string() << "\n";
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
  EXPECT_EQ(SocketNamedIn(deep / "GameClass.lock"), fs::path());
  for (const auto& entry : fs::directory_iterator(deep)) EXPECT_FALSE(entry.is_socket()) << entry.path();
}

// The lock is in the data folder (named with "\\" and in other letter case as the game names it), the socket in
// the runtime folder when there is one, else beside the lock; without a data folder the lock is in the
// runtime folder.
TEST_F(SingleInstanceTest, TheLockIsInTheDataFolderAndTheSocketInTheRuntimeFolder) {
  PlatformSetSingleInstanceFolder(nullptr);
  const char* old = std::getenv("XDG_RUNTIME_DIR");
  const std::string oldValue = old ? old : "";
  struct Case {
    const char* name;
    const char* runtime;  // null: unset
    bool dataFolder;
    fs::path lockFolder, socketFolder;
  };
  const fs::path runtime = folder / "run";
  fs::create_directories(runtime);
  const fs::path data = folder / "Data" / "Vantrel";
  const std::string given = (folder / "data").string() + "\\VANTREL\\";
  fs::create_directories(data);
  const Case cases[] = {
      {"runtime folder", runtime.c_str(), true, data, runtime},
      {"no runtime folder", nullptr, true, data, data},
      {"relative runtime folder", "relative/run", true, data, data},
      {"no data folder", runtime.c_str(), false, runtime, runtime},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.runtime) {
      setenv("XDG_RUNTIME_DIR", c.runtime, 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
    const char* dataFolder = c.dataFolder ? given.c_str() : nullptr;
    ASSERT_TRUE(PlatformClaimSingleInstance("A/B C", dataFolder));
    EXPECT_TRUE(fs::exists(c.lockFolder / "A_B_C.lock"));
    const fs::path socket = SocketNamedIn(c.lockFolder / "A_B_C.lock");
    EXPECT_EQ(socket.parent_path(), c.socketFolder);
    EXPECT_EQ(socket.filename().string().rfind("A_B_C-", 0), 0u) << socket;
    EXPECT_TRUE(fs::is_socket(socket));
    EXPECT_FALSE(PlatformClaimSingleInstance("A/B C", dataFolder));
    PlatformReleaseSingleInstance();
  }
  if (old) {
    setenv("XDG_RUNTIME_DIR", oldValue.c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
}

// Two starts on one data folder with two runtime folders: the second finds the lock taken and reaches the holder
// at the socket the lock names. Two data folders with one runtime folder: a holder each, with a socket each.
TEST_F(SingleInstanceTest, OneHolderPerDataFolderWhateverTheRuntimeFolder) {
  const fs::path data = folder / "data", otherData = folder / "other";
  const fs::path runtime = folder / "run1", otherRuntime = folder / "run2";
  PlatformSetSingleInstanceFolder(runtime.c_str());
  ASSERT_TRUE(PlatformClaimSingleInstance("GameClass", data.c_str()));
  PlatformSetSingleInstanceFolder(otherRuntime.c_str());
  EXPECT_FALSE(PlatformClaimSingleInstance("GameClass", data.c_str())) << "a second game on the data folder";
  EXPECT_TRUE(PlatformSignalRunningInstance("GameClass", data.c_str()));
  EXPECT_FALSE(PlatformSignalRunningInstance("GameClass", otherData.c_str()));

  PlatformSetSingleInstanceFolder(runtime.c_str());
  ASSERT_TRUE(PlatformClaimSingleInstance("GameClass", otherData.c_str())) << "a game on another data folder";
  const fs::path socket = SocketNamedIn(data / "GameClass.lock");
  const fs::path otherSocket = SocketNamedIn(otherData / "GameClass.lock");
  EXPECT_EQ(socket.parent_path(), runtime);
  EXPECT_EQ(otherSocket.parent_path(), runtime);
  EXPECT_NE(socket, otherSocket);
  EXPECT_TRUE(fs::is_socket(socket));
  EXPECT_TRUE(fs::is_socket(otherSocket));
  EXPECT_TRUE(PlatformSignalRunningInstance("GameClass", otherData.c_str()));
}

}  // namespace
