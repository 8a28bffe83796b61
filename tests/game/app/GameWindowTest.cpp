/*
 * Drives a real game window through Win32 messages and checks what reaches the game manager. A
 * test application builds a CGameWindow and a recording manager that appends each call as text to
 * the fixture's vector through g_calls. SetUp points g_calls at that vector before Init and
 * TearDown clears it after Term, so calls are recorded only while a test runs. Messages are
 * flushed around Init and after Term so that only the messages a test sends are recorded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ZekApp.h"
#include "engine/core/ZekGameMgr.h"
#include "game/app/GameWindow.h"
#include "platform/Win32Window.h"

namespace {

// Set by the fixture for each test; the recording manager reaches the test's list through it.
std::vector<std::string>* g_calls = nullptr;

// Records the input the window hands on; keeps nothing unless told to.
class CRecordingGameMgr : public CZekGameMgr {
public:
  bool keep = false;
  bool OnKeyDown(WPARAM vk, LPARAM lParam) override { return Note("keydown", 0, (int)vk, 0); }
  bool OnMouseMove(WPARAM keys, int x, int y) override { return Note("move", keys, x, y); }
  bool OnLButtonDown(WPARAM keys, int x, int y) override { return Note("ldown", keys, x, y); }
  bool OnRButtonDown(WPARAM keys, int x, int y) override { return Note("rdown", keys, x, y); }
  bool OnLButtonUp(WPARAM keys, int x, int y) override { return Note("lup", keys, x, y); }
  bool OnRButtonUp(WPARAM keys, int x, int y) override { return Note("rup", keys, x, y); }

private:
  // Records "name keys x y" and returns keep, false by default, which the window takes as the
  // manager refusing the input.
  bool Note(const char* what, WPARAM keys, int x, int y) {
    g_calls->push_back(std::string(what) + " " + std::to_string(keys) + " " + std::to_string(x) + " " +
                       std::to_string(y));
    return keep;
  }
};

// An application over a game window of its own (not the global one), so the test owns what it makes.
class CWindowTestApp : public CZekApp {
public:
  ~CWindowTestApp() override { CWindowTestApp::Term(); }
  CZekWindow* CreateWindowObject() override { return new CGameWindow(); }
  CZekGameMgr* CreateGameMgr() override { return new CRecordingGameMgr(); }
};

class GameWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    g_calls = &calls;
    PlatformFlushMessages();
    ASSERT_TRUE(app.Init(instance, "Game window test", "GAMEWINDOWTEST", "", 0x115, 1024, 768));
    hwnd = app.GetWindow()->GetHandle();
    PlatformFlushMessages();
  }
  void TearDown() override {
    app.Term();
    // Removes the window class registered for this name so it is not left behind for the next
    // test.
    UnregisterClassA("GAMEWINDOWTESTClass", instance);
    PlatformFlushMessages();
    g_calls = nullptr;
  }
  CRecordingGameMgr* GameMgr() { return static_cast<CRecordingGameMgr*>(app.GetGameMgr()); }

  std::vector<std::string> calls;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  CWindowTestApp app;
  HWND hwnd = nullptr;
};

TEST_F(GameWindowTest, AKeyTheGameManagerRefusesIsOfferedOnlyOnce) {
  // VK_PAUSE is 19; the refused key is recorded once, so the window does not offer it to the
  // manager a second time.
  SendMessageA(hwnd, WM_KEYDOWN, VK_PAUSE, 1);
  EXPECT_EQ((std::vector<std::string>{"keydown 0 19 0"}), calls);
}

TEST_F(GameWindowTest, MouseMessagesGoToTheGameManagerWithUnsignedWords) {
  struct Case {
    UINT msg;
    const char* call;
  } cases[] = {{WM_MOUSEMOVE, "move"},
               {WM_LBUTTONDOWN, "ldown"},
               {WM_RBUTTONDOWN, "rdown"},
               {WM_LBUTTONUP, "lup"},
               {WM_RBUTTONUP, "rup"}};
  for (const Case& c : cases) {
    calls.clear();
    // MK_LBUTTON | MK_SHIFT is 5, and the coordinates 0x8000 and 0xFFFF arrive as 32768 and 65535,
    // not sign-extended to negatives.
    SendMessageA(hwnd, c.msg, MK_LBUTTON | MK_SHIFT, MAKELPARAM(0x8000, 0xFFFF));
    EXPECT_EQ((std::vector<std::string>{std::string(c.call) + " 5 32768 65535"}), calls);
  }
}

TEST_F(GameWindowTest, ActivationPostsTheActivatedCommand) {
  // Deactivation only clears the active flag and posts no command.
  SendMessageA(hwnd, WM_ACTIVATEAPP, 0, 0);
  EXPECT_FALSE(app.IsActive());
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, hwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));

  SendMessageA(hwnd, WM_ACTIVATEAPP, 1, 0);
  EXPECT_TRUE(app.IsActive());
  ASSERT_TRUE(PeekMessageA(&msg, hwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  // Activation posts WM_COMMAND 40026 with a zero lParam to the window's own queue.
  EXPECT_EQ(40026u, msg.wParam);
  EXPECT_EQ(0, msg.lParam);
}

TEST_F(GameWindowTest, WmCloseWhileClosingIsSwallowed) {
  // With the closing flag set, WM_CLOSE is ignored and the window survives; once the flag is
  // cleared, WM_CLOSE destroys it.
  app.GetWindow()->SetClosing(true);
  SendMessageA(hwnd, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(hwnd));
  app.GetWindow()->SetClosing(false);
  SendMessageA(hwnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(nullptr, app.GetGameMgr());  // WM_DESTROY terminated it
}

}  // namespace
