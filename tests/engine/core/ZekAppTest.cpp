/*
 * Tests CZekApp, the application that registers a window class, creates its window and game
 * manager and runs the message loop. Test subclasses of the application, window and game manager
 * report every call into a global Journal, because the application deletes the window and manager
 * itself; the fixture points g_journal at its own journal for one test and clears it afterwards.
 * Each test creates the application through Init or Create, drives it with posted or sent messages
 * and Quit, and checks the journal, the styles built for the class and window, and what stays in
 * the queue. The platform layer supplies the desktop size, message flushing, resources and a fake
 * clock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/ZekApp.h"
#include "engine/core/ZekGameMgr.h"
#include "engine/core/ZekWindow.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

namespace {

// The class name is the application name with "Class" appended, as InitDefault shows.
constexpr const char* kName = "ZEKAPPTEST";
constexpr const char* kClassName = "ZEKAPPTESTClass";
// The built-in accelerator table of the game has F5 → 42059 without modifiers.
constexpr const char* kGameName = "TYCORAMAFRAMEWICK";
constexpr const char* kGameClassName = "TYCORAMAFRAMEWICKClass";
constexpr WORD kF5Command = 42059;

// What the test objects saw, kept outside them: the application deletes its window and game manager.
struct Journal {
  std::vector<std::string> calls;
  int fillWndClass = 0;
  int onQuit = 0;
  int onClose = 0;
  // -1 until CTestWindow::Create records the show command it was given.
  int showCommand = -1;
  int windowsDeleted = 0;
  int gameMgrsDeleted = 0;
  int updates = 0;
  int inactiveUpdates = 0;
  // What the application's, window's and game manager's OnCommand return; true stops the command
  // there.
  bool appHandles = false, windowHandles = false, gameMgrHandles = false;
  bool gameMgrInitFails = false;
  // Inactive passes after which the game manager posts WM_ACTIVATEAPP (1); frames after which it quits.
  int activateAfterInactive = -1;
  int quitAfterFrames = -1;
  // Set while the application runs inactive: a frame then is a fault.
  bool framesWhileInactive = false;
  // A key down then takes this long (the fake clock's Sleep), every keyCommandEvery-th one (0: none) posts
  // command kKeyCommand, and after quitAfterKeys of them the application quits. Frames are then noted in the
  // calls with the clock's time.
  DWORD keyDownMs = 0;
  int keyCommandEvery = 0;
  int quitAfterKeys = -1;
  // Key downs counted while keyDownMs is non-zero.
  int keys = 0;
};

constexpr WORD kKeyCommand = 900;

// Set in SetUp and cleared in TearDown; the test objects dereference it unchecked, so they may
// only run during a test.
Journal* g_journal = nullptr;

void Note(const std::string& s) { g_journal->calls.push_back(s); }

// m_pApp and m_pWindow are the base class's links to the running application and its window.
class CTestGameMgr : public CZekGameMgr {
public:
  ~CTestGameMgr() override { ++g_journal->gameMgrsDeleted; }
  bool Init(CZekWindow* window, const char* commandLine) override {
    if (g_journal->gameMgrInitFails) return false;
    return CZekGameMgr::Init(window, commandLine);
  }
  bool Update() override {
    ++g_journal->updates;
    // With key timing on, each frame is logged with the clock's time so the gaps between frames
    // can be measured afterwards.
    if (g_journal->keyDownMs != 0) Note("frame " + std::to_string(timeGetTime()));
    if (!m_pApp->IsActive()) g_journal->framesWhileInactive = true;
    // Quits at exactly that frame; -1 never matches a count.
    if (g_journal->updates == g_journal->quitAfterFrames) m_pApp->Quit(0, 0);
    return CZekGameMgr::Update();
  }
  bool UpdateInactive() override {
    ++g_journal->inactiveUpdates;
    if (g_journal->inactiveUpdates == g_journal->activateAfterInactive)
      PostMessageA(m_pWindow->GetHandle(), WM_ACTIVATEAPP, 1, 0);
    return CZekGameMgr::UpdateInactive();
  }
  bool OnCommand(WORD notify, WORD id, LPARAM lParam) override {
    Note("gm.command " + std::to_string(notify) + " " + std::to_string(id) + " " + std::to_string(lParam));
    // false passes the command on to the default procedure.
    return g_journal->gameMgrHandles;
  }
  bool OnKeyDown(WPARAM vk, LPARAM lParam) override {
    Note("gm.keydown " + std::to_string(vk));
    if (g_journal->keyDownMs != 0) {
      Sleep(g_journal->keyDownMs);
      const int n = ++g_journal->keys;
      // With every = 3, keys 1, 4, 7 and 10 post the command (n % 3 == 1); with every = 1 both
      // sides are 0 and each key posts.
      if (g_journal->keyCommandEvery > 0 && n % g_journal->keyCommandEvery == 1 % g_journal->keyCommandEvery)
        PostMessageA(m_pWindow->GetHandle(), WM_COMMAND, kKeyCommand, 0);
      if (n == g_journal->quitAfterKeys) m_pApp->Quit(0, 0);
    }
    return false;
  }
  bool OnChar(WPARAM wParam, LPARAM lParam) override {
    Note("gm.char " + std::to_string(wParam));
    // Kept, so no WM_CHAR reaches DefaultProc.
    return true;
  }
};

class CTestWindow : public CZekWindow {
public:
  ~CTestWindow() override { ++g_journal->windowsDeleted; }
  bool Create(const CREATESTRUCTA* createStruct, CZekApp* app, int showCommand) override {
    // Recorded so the flag test can check the show command chosen from the creation flags.
    g_journal->showCommand = showCommand;
    return CZekWindow::Create(createStruct, app, showCommand);
  }
  bool OnCommand(WORD notify, WORD id, LPARAM lParam) override {
    Note("window.command " + std::to_string(id));
    return g_journal->windowHandles;
  }
  bool OnClose() override {
    ++g_journal->onClose;
    return CZekWindow::OnClose();
  }
  LRESULT DefaultProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override {
    // Only WM_COMMAND (273) and WM_CHAR (258) are logged, as "default <number>".
    if (msg == WM_COMMAND || msg == WM_CHAR) Note("default " + std::to_string(msg));
    return CZekWindow::DefaultProc(hwnd, msg, wParam, lParam);
  }
};

class CTestApp : public CZekApp {
public:
  // Runs Term so an application still set up releases its window and game manager.
  ~CTestApp() override { CTestApp::Term(); }
  bool OnCommand(WORD notify, WORD id, LPARAM lParam) override {
    Note("app.command " + std::to_string(id));
    return g_journal->appHandles;
  }
  void OnQuit() override { ++g_journal->onQuit; }
  // The application builds its window and game manager through these and deletes them itself; the
  // journal counts the deletions.
  CZekWindow* CreateWindowObject() override { return new CTestWindow(); }
  CZekGameMgr* CreateGameMgr() override { return new CTestGameMgr(); }
  void FillWndClass(WNDCLASSA* wndClass) override {
    ++g_journal->fillWndClass;
    CZekApp::FillWndClass(wndClass);
  }
};

class ZekAppTest : public ::testing::Test {
protected:
  // The desktop reads 1600 by 1200, which the full-screen and centred rows depend on.
  void SetUp() override {
    g_journal = &journal;
    PlatformFlushMessages();
    PlatformSetDesktopSize(1600, 1200);
  }
  void TearDown() override {
    // Term first, then both class names are unregistered, since a test may register either; the
    // next test can register them afresh.
    app.Term();
    UnregisterClassA(kClassName, instance);
    UnregisterClassA(kGameClassName, instance);
    PlatformSetDesktopSize(0, 0);
    PlatformFlushMessages();
    g_journal = nullptr;
  }

  bool CreateApp(DWORD flags, const char* name = kName) {
    // Title "Test window", command line "-x" and a 1024 by 768 window.
    return app.Init(instance, "Test window", name, "-x", flags, 1024, 768);
  }
  HWND Handle() { return app.GetWindow()->GetHandle(); }
  // Whether a class of that name is registered: registering it again succeeds only when it is not.
  bool ClassIsRegistered(const char* className) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &CZekApp::WndProc;
    wc.hInstance = instance;
    wc.lpszClassName = className;
    if (!RegisterClassA(&wc)) return true;
    UnregisterClassA(className, instance);
    return false;
  }

  Journal journal;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  CTestApp app;
};

TEST_F(ZekAppTest, CreationFlagsGiveClassStyleWindowStylesPlacementMenuAndShowCommand) {
  const DWORD framedStyle = WS_OVERLAPPEDWINDOW & ~WS_THICKFRAME;
  // Centred rows give x = (1600 - 1024) / 2 = 288 and y = (1200 - 768) / 2 = 216; rows 0x115 and
  // 0x135 differ only in 0x20, which drops the menu, and SW_HIDE appears in the two rows that set
  // 0x80.
  struct Case {
    DWORD flags;
    UINT classStyle;
    DWORD style;
    DWORD exStyle;
    int x, y, cx, cy;
    bool menu;
    int show;
  } cases[] = {
      // The game's flags: framed, centred, own device context, no sizing frame; and without the menu.
      {0x115, CS_OWNDC, framedStyle, WS_EX_APPWINDOW, 288, 216, 1024, 768, true, SW_SHOWNORMAL},
      {0x135, CS_OWNDC, framedStyle, WS_EX_APPWINDOW, 288, 216, 1024, 768, false, SW_SHOWNORMAL},
      {0x001, 0, WS_OVERLAPPEDWINDOW, WS_EX_APPWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 1024, 768, true, SW_SHOWNORMAL},
      {0x003, 0, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, WS_EX_APPWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 1024, 768,
       true, SW_SHOWNORMAL},
      {0x049, CS_DBLCLKS, WS_POPUP | WS_BORDER, 0, CW_USEDEFAULT, CW_USEDEFAULT, 1024, 768, true, SW_SHOWNORMAL},
      {0x0A1, 0, WS_OVERLAPPEDWINDOW, WS_EX_APPWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 1024, 768, false, SW_HIDE},
      // Without the framed flag: a pop-up covering the screen, whatever the framing flags say.
      {0x000, 0, WS_POPUP | WS_SYSMENU, WS_EX_APPWINDOW | WS_EX_TOPMOST, 0, 0, 1600, 1200, false, SW_SHOWNORMAL},
      {0x1FE, CS_OWNDC | CS_DBLCLKS, WS_POPUP | WS_SYSMENU, WS_EX_APPWINDOW | WS_EX_TOPMOST, 0, 0, 1600, 1200, false,
       SW_HIDE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.flags);
    ASSERT_TRUE(CreateApp(c.flags, kGameName));  // the game's menu resource exists
    const WNDCLASSA& wc = app.GetWndClass();
    const CREATESTRUCTA& cs = app.GetCreateStruct();
    EXPECT_EQ(c.classStyle, wc.style);
    EXPECT_EQ(&CZekApp::WndProc, wc.lpfnWndProc);
    EXPECT_STREQ(kGameClassName, wc.lpszClassName);
    EXPECT_EQ(instance, wc.hInstance);
    EXPECT_EQ(c.style, (DWORD)cs.style);
    EXPECT_EQ(c.exStyle, cs.dwExStyle);
    EXPECT_EQ(c.x, cs.x);
    EXPECT_EQ(c.y, cs.y);
    EXPECT_EQ(c.cx, cs.cx);
    EXPECT_EQ(c.cy, cs.cy);
    EXPECT_EQ(c.menu, cs.hMenu != nullptr);
    EXPECT_STREQ(kGameClassName, cs.lpszClass);
    EXPECT_STREQ("Test window", cs.lpszName);
    EXPECT_EQ(c.show, journal.showCommand);
    EXPECT_TRUE(IsWindow(Handle()));
    EXPECT_STREQ("-x", app.GetParams().commandLine);
    app.Term();
    // Succeeds only if Init registered the class and Term left it registered; it also frees the
    // name for the next row.
    EXPECT_TRUE(UnregisterClassA(kGameClassName, instance));
  }
}

TEST_F(ZekAppTest, DefaultsNameTheClassAndTitleAfterTheApplication) {
  ASSERT_TRUE(app.InitDefault(instance, kName));
  EXPECT_STREQ(kClassName, app.GetParams().className);
  EXPECT_STREQ(kName, app.GetParams().title);
  char title[64] = {};
  GetWindowTextA(Handle(), title, sizeof(title));
  EXPECT_STREQ(kName, title);
}

TEST_F(ZekAppTest, CreateRefusesBadBlocksAndRegistersNothing) {
  ZekAppCreateParams good{};
  good.size = sizeof(good);
  good.instance = instance;
  snprintf(good.appName, sizeof(good.appName), "%s", kName);
  WNDCLASSA emptyName{};
  emptyName.lpfnWndProc = &CZekApp::WndProc;
  emptyName.lpszClassName = "";
  WNDCLASSA nullName = emptyName;
  nullName.lpszClassName = nullptr;

  ZekAppCreateParams wrongSize = good;
  // A size four bytes short of the structure is refused.
  wrongSize.size = sizeof(good) - 4;
  ZekAppCreateParams noInstance = good;
  noInstance.instance = nullptr;
  // "Class" after 123 characters does not fit the 128-byte class name whole; cut, it would read "...Clas".
  ZekAppCreateParams longName = good;
  snprintf(longName.appName, sizeof(longName.appName), "%s", std::string(123, 'N').c_str());

  struct Case {
    const char* what;
    const ZekAppCreateParams* params;
    const WNDCLASSA* wndClass;
  } cases[] = {
      {"no block", nullptr, nullptr},
      {"wrong size", &wrongSize, nullptr},
      {"empty class name", &good, &emptyName},
      {"null class name", &good, &nullName},
      {"no instance anywhere", &noInstance, nullptr},
      {"application name too long for the class name", &longName, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(app.Create(c.params, c.wndClass, nullptr));
    EXPECT_EQ(nullptr, app.GetWindow());
    EXPECT_EQ(nullptr, app.GetGameMgr());
  }
  // Every row was refused before the class description was filled.
  EXPECT_EQ(0, journal.fillWndClass);
  // Neither the full class name nor a cut one was registered.
  EXPECT_FALSE(ClassIsRegistered((std::string(123, 'N') + "Class").c_str()));
  EXPECT_FALSE(ClassIsRegistered((std::string(123, 'N') + "Clas").c_str()));
  EXPECT_FALSE(ClassIsRegistered(kClassName));
  EXPECT_FALSE(app.Init(nullptr, "t", kName, "", 0x115, 1024, 768));

  // The instance may come from the class description instead of the block.
  WNDCLASSA given{};
  given.lpfnWndProc = &CZekApp::WndProc;
  given.hInstance = instance;
  given.lpszClassName = kClassName;
  // The block has no instance but the given class description does, and a given description is
  // used without calling FillWndClass.
  EXPECT_TRUE(app.Create(&noInstance, &given, nullptr));
  EXPECT_EQ(instance, app.GetInstance());
  EXPECT_EQ(0, journal.fillWndClass);
}

// The manager's Init fails after the window exists; both objects are deleted exactly once and the
// current window is cleared.
TEST_F(ZekAppTest, FailedGameManagerStartUndoesTheWindowAndTheManager) {
  journal.gameMgrInitFails = true;
  EXPECT_FALSE(CreateApp(0x115));
  EXPECT_EQ(nullptr, app.GetWindow());
  EXPECT_EQ(nullptr, app.GetGameMgr());
  EXPECT_EQ(nullptr, CZekWindow::GetCurrent());
  EXPECT_EQ(1, journal.windowsDeleted);
  EXPECT_EQ(1, journal.gameMgrsDeleted);
}

TEST_F(ZekAppTest, ASecondWindowIsRefusedWhileOneIsCurrent) {
  ASSERT_TRUE(CreateApp(0x115));
  CZekWindow* first = app.GetWindow();
  // Only one window is current at a time across all applications; GetCurrent is static.
  ASSERT_EQ(first, CZekWindow::GetCurrent());

  CZekWindow second;
  EXPECT_FALSE(second.Create(&app.GetCreateStruct(), &app, SW_SHOWNORMAL));
  EXPECT_EQ(nullptr, second.GetHandle());
  // Term on a window that never got a handle leaves the current window as it was.
  second.Term();
  EXPECT_EQ(first, CZekWindow::GetCurrent());

  // A second application fails the same way and leaves the first one running.
  CTestApp other;
  EXPECT_FALSE(other.Init(instance, "Other", "ZEKAPPOTHER", "", 0x115, 640, 480));
  EXPECT_EQ(first, CZekWindow::GetCurrent());
  EXPECT_TRUE(IsWindow(first->GetHandle()));
  EXPECT_EQ(nullptr, other.GetWindow());
  UnregisterClassA("ZEKAPPOTHERClass", instance);

  EXPECT_FALSE(app.Create(&app.GetParams(), nullptr, nullptr));  // this application already has its window
  EXPECT_EQ(first, app.GetWindow());
}

TEST_F(ZekAppTest, QuitTwicePostsOneCloseAndRunEndsAfterDestroy) {
  ASSERT_TRUE(CreateApp(0x115));
  HWND hwnd = Handle();
  PlatformFlushMessages();
  // Only the first Quit counts: its code 3 and value 4 are kept, and it posts the only WM_CLOSE.
  app.Quit(3, 4);
  app.Quit(5, 6);
  EXPECT_FALSE(app.IsRunning());
  EXPECT_EQ(3u, app.GetExitCode());
  EXPECT_EQ(4u, app.GetExitValue());
  // Counted in the queue: once the window is gone, a second WM_CLOSE would be dropped unseen.
  MSG msg;
  int closes = 0;
  while (PeekMessageA(&msg, hwnd, WM_CLOSE, WM_CLOSE, PM_REMOVE)) ++closes;
  EXPECT_EQ(1, closes);
  // The counted WM_CLOSE is put back so Run closes the window.
  PostMessageA(hwnd, WM_CLOSE, 0, 0);

  // Run returns 1 here although Quit gave code 3, so Run's result is not the exit code.
  EXPECT_EQ(1u, app.Run());
  EXPECT_EQ(1, journal.onClose);
  EXPECT_EQ(1, journal.onQuit);
  EXPECT_EQ(0, journal.updates);  // a quitting application runs no frames
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(nullptr, app.GetGameMgr());
  EXPECT_EQ(1, journal.gameMgrsDeleted);
  // The window object outlives Run, but its link to the deleted game manager is cleared.
  EXPECT_EQ(nullptr, app.GetWindow()->GetGameMgr());
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));  // WM_QUIT was the last message
}

TEST_F(ZekAppTest, AClosingWindowSwallowsWmClose) {
  ASSERT_TRUE(CreateApp(0x115));
  app.GetWindow()->SetClosing(true);
  // The closing window answers 0 and survives.
  EXPECT_EQ(0, SendMessageA(Handle(), WM_CLOSE, 0, 0));
  EXPECT_TRUE(IsWindow(Handle()));
  app.Quit(0, 0);  // no WM_CLOSE for a window that is closing
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, Handle(), WM_CLOSE, WM_CLOSE, PM_REMOVE));
}

TEST_F(ZekAppTest, CommandsAreOfferedToAppWindowAndGameManagerThenTheDefaultProcedure) {
  ASSERT_TRUE(CreateApp(0x115));
  // Each row sets which handlers return true; the first that does stops the chain, and only when
  // all refuse does the command reach DefaultProc as 273, WM_COMMAND.
  struct Case {
    bool app, window, gameMgr;
    std::vector<std::string> calls;
  } cases[] = {
      {false, false, false, {"app.command 123", "window.command 123", "gm.command 5 123 77", "default 273"}},
      {false, false, true, {"app.command 123", "window.command 123", "gm.command 5 123 77"}},
      {false, true, false, {"app.command 123", "window.command 123"}},
      {true, false, false, {"app.command 123"}},
  };
  for (const Case& c : cases) {
    journal.calls.clear();
    journal.appHandles = c.app;
    journal.windowHandles = c.window;
    journal.gameMgrHandles = c.gameMgr;
    // MAKEWPARAM(123, 5) puts id 123 in the low word and notify code 5 in the high; only the game
    // manager receives notify and lParam.
    EXPECT_EQ(0, SendMessageA(Handle(), WM_COMMAND, MAKEWPARAM(123, 5), 77));
    EXPECT_EQ(c.calls, journal.calls);
  }
}

TEST_F(ZekAppTest, InputGoesToTheGameManagerAndUnhandledInputToTheDefaultProcedure) {
  ASSERT_TRUE(CreateApp(0x115));
  SendMessageA(Handle(), WM_KEYDOWN, 'A', 1);  // refused by the test manager
  SendMessageA(Handle(), WM_CHAR, 'a', 1);     // kept by it
  SendMessageA(Handle(), WM_COMMAND, MAKEWPARAM(7, 0), 0);
  // The key down leaves no "default" entry because DefaultProc logs only commands and characters;
  // the kept character leaves none either.
  EXPECT_EQ((std::vector<std::string>{"gm.keydown 65", "gm.char 97", "app.command 7", "window.command 7",
                                      "gm.command 0 7 0", "default 273"}),
            journal.calls);
}

TEST_F(ZekAppTest, AnAcceleratorSendsItsCommandBeforeTheKeyIsDispatched) {
  ASSERT_TRUE(CreateApp(0x115, kGameName));
  ASSERT_NE(nullptr, app.GetAccelerators());
  PlatformFlushMessages();
  // lParam carries a repeat count of 1 and scan code 0x3F.
  PostMessageA(Handle(), WM_KEYDOWN, VK_F5, 1 | (0x3F << 16));
  // Quit's WM_CLOSE is queued behind the key, so Run takes the key first and then ends.
  app.Quit(0, 0);
  EXPECT_EQ(1u, app.Run());
  // The accelerator's command, notify 1, travels the whole command chain before the key itself
  // reaches the game manager as 116, VK_F5.
  std::vector<std::string> expected = {"app.command 42059", "window.command 42059",
                                       "gm.command 1 " + std::to_string(kF5Command) + " 0",
                                       "default 273", "gm.keydown 116"};
  EXPECT_EQ(expected, journal.calls);
}

TEST_F(ZekAppTest, LoadAcceleratorsRefusesMissingNames) {
  ASSERT_TRUE(CreateApp(0x115));
  EXPECT_EQ(nullptr, app.GetAccelerators());  // no table named like this application
  EXPECT_FALSE(app.LoadAccelerators(nullptr));
  EXPECT_FALSE(app.LoadAccelerators(""));
  EXPECT_TRUE(app.LoadAccelerators(kGameName));
  EXPECT_FALSE(app.LoadAccelerators("NO SUCH TABLE"));
  EXPECT_EQ(nullptr, app.GetAccelerators());  // the old table went first
}

TEST_F(ZekAppTest, NoFramesRunWhileTheApplicationIsInactive) {
  ASSERT_TRUE(CreateApp(0x115));
  // wParam 0 marks the application inactive.
  SendMessageA(Handle(), WM_ACTIVATEAPP, 0, 0);
  EXPECT_FALSE(app.IsActive());
  journal.activateAfterInactive = 3;
  journal.quitAfterFrames = 5;

  EXPECT_EQ(1u, app.Run());
  EXPECT_FALSE(journal.framesWhileInactive);
  EXPECT_EQ(3, journal.inactiveUpdates);  // the loop kept polling until the activation came
  // After the activation five frames run, the fifth calling Quit.
  EXPECT_EQ(5, journal.updates);
}

// Mended fault: the loop took every waiting message before it ran a frame, so keys that each took a dialog's
// fade held every frame off until the last of them was taken (here 12 keys, 3 s). A command a key posted is
// still taken before the next frame, as it always was, and so it holds the frames off while it waits.
TEST_F(ZekAppTest, InputComingFasterThanItIsTakenLetsAFrameRunEveryHoldTimeButNotBeforeAPostedCommand) {
  ASSERT_TRUE(CreateApp(0x115));
  constexpr int kKeys = 12;
  constexpr DWORD kKeyMs = 250;
  struct Case {
    int commandEvery;
    bool framesWhileKeysWait;
  };
  // Without commands, frames must run while keys wait; with a command every third key, only the
  // rule that no frame precedes a posted command is checked.
  for (const Case& c : {Case{0, true}, Case{3, false}}) {
    SCOPED_TRACE("a command every " + std::to_string(c.commandEvery) + " keys");
    // The previous pass's Term destroyed the window.
    if (!app.GetWindow()) {
      ASSERT_TRUE(CreateApp(0x115));
    }
    PlatformFlushMessages();
    journal.calls.clear();
    journal.keys = 0;
    journal.keyDownMs = kKeyMs;
    journal.keyCommandEvery = c.commandEvery;
    journal.quitAfterKeys = kKeys;
    // Switches to the fake clock, whose time the key handler advances through Sleep.
    PlatformSetFakeTickClock(true, 1000, 0);
    // All twelve keys are queued before Run starts, so input waits the whole time.
    for (int i = 0; i < kKeys; ++i) PostMessageA(Handle(), WM_KEYDOWN, 'A', 1);
    const DWORD start = timeGetTime();
    EXPECT_EQ(1u, app.Run());
    const DWORD end = timeGetTime();
    PlatformSetFakeTickClock(false);
    app.Term();
    UnregisterClassA(kClassName, instance);

    std::vector<DWORD> frames;
    int keys = 0, commandsOwed = 0;
    for (const std::string& call : journal.calls) {
      if (call == "gm.keydown 65") {
        ++keys;
        // The same posting rule as OnKeyDown, so each posting key owes one command until that
        // command is logged.
        if (c.commandEvery > 0 && keys % c.commandEvery == 1 % c.commandEvery) ++commandsOwed;
      } else if (call == "gm.command 0 " + std::to_string(kKeyCommand) + " 0") {
        --commandsOwed;
      } else if (call.rfind("frame ", 0) == 0) {
        EXPECT_EQ(commandsOwed, 0) << "a frame ran after key " << keys << " before the command it posted";
        frames.push_back(static_cast<DWORD>(std::stoul(call.substr(6))));
      }
    }
    EXPECT_EQ(kKeys, keys);
    EXPECT_EQ(commandsOwed, 0);
    // The elapsed fake time is the keys' handling: 12 × 250 = 3000 ms.
    EXPECT_EQ(kKeys * kKeyMs, end - start);
    if (!c.framesWhileKeysWait) continue;
    // Never longer than the hold time and one key's handling without a frame.
    frames.insert(frames.begin(), start);
    frames.push_back(end);
    DWORD longest = 0;
    for (size_t i = 1; i < frames.size(); ++i) longest = std::max(longest, frames[i] - frames[i - 1]);
    EXPECT_LE(longest, CZekApp::kInputHoldMs + kKeyMs) << (frames.size() - 2) << " frames while the keys were taken";
  }
}

// With no window, Run returns 0 at once.
TEST_F(ZekAppTest, RunWithoutAWindowReturnsAtOnce) { EXPECT_EQ(0u, app.Run()); }

TEST_F(ZekAppTest, TermDestroysTheWindowAndTheGameManager) {
  ASSERT_TRUE(CreateApp(0x115));
  HWND hwnd = Handle();
  app.Term();
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(nullptr, CZekWindow::GetCurrent());
  EXPECT_EQ(1, journal.windowsDeleted);
  EXPECT_EQ(1, journal.gameMgrsDeleted);
  EXPECT_EQ(nullptr, app.GetWindow());
}

TEST_F(ZekAppTest, FlushMessagesRemovesAtMostTheGivenCountOfOneMessage) {
  ASSERT_TRUE(CreateApp(0x115));
  PlatformFlushMessages();
  for (int i = 0; i < 3; ++i) PostMessageA(Handle(), WM_USER + 1, i, 0);
  PostMessageA(Handle(), WM_USER + 2, 0, 0);
  // Together the three calls remove exactly two of the three WM_USER + 1 messages, oldest first,
  // and leave WM_USER + 2 alone.
  app.GetWindow()->FlushMessages(WM_USER + 1, 0);
  app.GetWindow()->FlushMessages(WM_USER + 1, -1);
  app.GetWindow()->FlushMessages(WM_USER + 1, 2);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, Handle(), 0, 0, PM_REMOVE));
  EXPECT_EQ((UINT)WM_USER + 1, msg.message);
  EXPECT_EQ(2u, msg.wParam);
  ASSERT_TRUE(PeekMessageA(&msg, Handle(), 0, 0, PM_REMOVE));
  EXPECT_EQ((UINT)WM_USER + 2, msg.message);
}

}  // namespace
