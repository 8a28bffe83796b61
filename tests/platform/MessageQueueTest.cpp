// Windows and the message queue under SDL's dummy video driver: creation and destruction, FIFO order
// across threads, PeekMessageA's filters, WM_QUIT, TranslateMessage and the default window procedure.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <thread>
#include <vector>

#include "TestWindow.h"
#include "platform/PlatformWindowInternal.h"

namespace {

// TestWindow is expected to open with a 320 by 200 client area and the title "Test window". The
// first entry in its procedure's log is WM_CREATE. Both the title and the SDL window can then be
// reached through the handle.
TEST(Window, CreateSendsCreateWithTheCreationValues) {
  TestWindow w;
  ASSERT_NE(w.hwnd, nullptr);
  EXPECT_TRUE(IsWindow(w.hwnd));
  ASSERT_FALSE(TestWindow::log.empty());
  EXPECT_EQ(TestWindow::log[0].message, UINT{WM_CREATE});
  RECT client{};
  ASSERT_TRUE(GetClientRect(w.hwnd, &client));
  EXPECT_EQ(client.right, 320);
  EXPECT_EQ(client.bottom, 200);
  // A buffer of 8 bytes holds seven characters and the terminator, so the title comes back cut to
  // "Test wi". The return value is the 7 characters copied, not the full length.
  char title[8];
  EXPECT_EQ(GetWindowTextA(w.hwnd, title, sizeof title), 7);
  EXPECT_STREQ(title, "Test wi");
  EXPECT_TRUE(SetWindowTextA(w.hwnd, "Tycorama Framewick Edition"));
  char full[64];
  GetWindowTextA(w.hwnd, full, sizeof full);
  EXPECT_STREQ(full, "Tycorama Framewick Edition");
  EXPECT_NE(PlatformSdlWindow(w.hwnd), nullptr);
  // The handle and its SDL window map to each other in both directions.
  EXPECT_EQ(PlatformWindowFromSdl(PlatformSdlWindow(w.hwnd)), w.hwnd);
}

TEST(Window, CreateStructHoldsTheCallersValues) {
  // The reaction is a capture-free lambda, so it copies the CREATESTRUCTA it gets into a static
  // that the test reads afterwards.
  static CREATESTRUCTA seen;
  TestWindow::react = [](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
    if (msg == WM_CREATE) seen = *reinterpret_cast<CREATESTRUCTA*>(lParam);
    // Returning false leaves every message to the procedure's normal path. Only a true return
    // makes *result the answer.
    return false;
  };
  WNDCLASSA wc{};
  wc.lpfnWndProc = &TestWindow::CALLBACK_Proc;
  wc.lpszClassName = "CreateStructClass";
  ASSERT_NE(RegisterClassA(&wc), 0);
  int param = 0;
  // The class is named in lower case here but registered as "CreateStructClass", so class lookup
  // must ignore case. &param has to come back unchanged as lpCreateParams.
  HWND hwnd = CreateWindowExA(WS_EX_APPWINDOW, "createstructclass", "Title", WS_POPUP | WS_SYSMENU, 0, 0, 1024, 768,
                              nullptr, nullptr, GetModuleHandleA(nullptr), &param);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(seen.cx, 1024);
  EXPECT_EQ(seen.cy, 768);
  EXPECT_EQ(seen.lpCreateParams, &param);
  // CREATESTRUCTA keeps the style as a signed LONG, so it is cast before the comparison with the
  // DWORD flags.
  EXPECT_EQ(static_cast<DWORD>(seen.style), WS_POPUP | WS_SYSMENU);
  EXPECT_EQ(seen.dwExStyle, WS_EX_APPWINDOW);
  EXPECT_STREQ(seen.lpszName, "Title");
  // react is shared by every TestWindow, so it is cleared before the window goes and before any
  // later test runs.
  TestWindow::react = nullptr;
  EXPECT_TRUE(DestroyWindow(hwnd));
  EXPECT_TRUE(UnregisterClassA("CreateStructClass", nullptr));
}

// Creation refuses an unknown or null class name. Registration refuses a null pointer, a missing
// name or procedure, an empty name, and a duplicate.
TEST(Window, CreateRefusals) {
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "x", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(CreateWindowExA(0, nullptr, "x", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
  WNDCLASSA wc{};
  EXPECT_EQ(RegisterClassA(nullptr), 0);
  EXPECT_EQ(RegisterClassA(&wc), 0);  // no name, no procedure
  wc.lpszClassName = "";
  wc.lpfnWndProc = &TestWindow::CALLBACK_Proc;
  EXPECT_EQ(RegisterClassA(&wc), 0);
  wc.lpszClassName = "TwiceClass";
  EXPECT_NE(RegisterClassA(&wc), 0);
  wc.lpszClassName = "TWICECLASS";
  // "TWICECLASS" clashes with "TwiceClass", so duplicates are found without regard to case.
  // Unregistering ignores case too, and it fails once the class is gone.
  EXPECT_EQ(RegisterClassA(&wc), 0);
  EXPECT_TRUE(UnregisterClassA("twiceclass", nullptr));
  EXPECT_FALSE(UnregisterClassA("twiceclass", nullptr));

  // A window procedure answering -1 to WM_CREATE fails the creation; the window is gone.
  TestWindow::react = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT* result) {
    *result = -1;
    // *result is -1 for every message, but it only counts for WM_CREATE, the one message this
    // reaction claims.
    return msg == WM_CREATE;
  };
  TestWindow refused;
  // The failed window still gets exactly one WM_DESTROY, and the fixture is left with a null
  // handle.
  EXPECT_EQ(refused.hwnd, nullptr);
  EXPECT_EQ(TestWindow::Seen(WM_DESTROY).size(), 1u);
}

TEST(Window, ShowWindowActivatesOnce) {
  TestWindow w;
  // ShowWindow answers with the earlier visibility: false for a hidden window, true once it has
  // been shown. Only the first showing sends WM_ACTIVATEAPP, with wParam 1 for active.
  EXPECT_FALSE(ShowWindow(w.hwnd, SW_SHOWNORMAL));  // was hidden
  auto activations = TestWindow::Seen(WM_ACTIVATEAPP);
  ASSERT_EQ(activations.size(), 1u);
  EXPECT_EQ(activations[0].wParam, WPARAM{1});
  EXPECT_TRUE(ShowWindow(w.hwnd, SW_SHOWNORMAL));
  EXPECT_EQ(TestWindow::Seen(WM_ACTIVATEAPP).size(), 1u);
  // The dummy driver reports no focus change: nothing deactivates the window afterwards.
  TestWindow::Drain();
  EXPECT_EQ(TestWindow::Seen(WM_ACTIVATEAPP).size(), 1u);
}

TEST(Window, HiddenWindowIsNotActivated) {
  TestWindow w;
  // Hiding a window that is already hidden returns false and sends no activation.
  EXPECT_FALSE(ShowWindow(w.hwnd, SW_HIDE));
  EXPECT_TRUE(TestWindow::Seen(WM_ACTIVATEAPP).empty());
}

TEST(Window, DestroySendsDestroyAndDropsEverythingForTheWindow) {
  TestWindow w;
  TestWindow other;
  // Three messages are queued: two for w and one for other. The log is then cleared, so only what
  // DestroyWindow sends is counted.
  ASSERT_TRUE(PostMessageA(w.hwnd, WM_USER + 1, 0, 0));
  ASSERT_TRUE(PostMessageA(other.hwnd, WM_USER + 2, 0, 0));
  ASSERT_TRUE(PostMessageA(w.hwnd, WM_USER + 3, 0, 0));
  TestWindow::log.clear();
  // Messages posted to the window while it goes are dropped too.
  TestWindow::react = [](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg == WM_DESTROY) PostMessageA(hwnd, WM_USER + 4, 0, 0);
    return false;
  };
  ASSERT_TRUE(DestroyWindow(w.hwnd));
  // DestroyWindow sends WM_DESTROY alone. Of the queue, only other's WM_USER + 2 is left. w's
  // WM_USER + 1 and + 3, and the + 4 posted from inside WM_DESTROY, are all gone.
  ASSERT_EQ(TestWindow::log.size(), 1u);
  EXPECT_EQ(TestWindow::log[0].message, UINT{WM_DESTROY});
  const auto left = TestWindow::Drain();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].message, UINT{WM_USER + 2});
}

TEST(Window, DestroyedWindowsRefuseEverything) {
  TestWindow w;
  const HWND gone = w.hwnd;
  ASSERT_TRUE(DestroyWindow(gone));
  // After this point any call given the old handle must fail or answer zero, and the procedure
  // must receive nothing, which the empty log at the end confirms.
  TestWindow::log.clear();
  MSG msg{};
  RECT rect{};
  char text[4] = "abc";
  EXPECT_FALSE(IsWindow(gone));
  EXPECT_FALSE(DestroyWindow(gone));
  EXPECT_FALSE(PostMessageA(gone, WM_USER, 0, 0));
  EXPECT_EQ(SendMessageA(gone, WM_USER, 0, 0), 0);
  EXPECT_FALSE(PeekMessageA(&msg, gone, 0, 0, PM_REMOVE));
  msg.hwnd = gone;
  msg.message = WM_USER;
  EXPECT_EQ(DispatchMessageA(&msg), 0);
  EXPECT_FALSE(ShowWindow(gone, SW_SHOWNORMAL));
  EXPECT_FALSE(SetWindowTextA(gone, "x"));
  EXPECT_EQ(GetWindowTextA(gone, text, sizeof text), 0);
  EXPECT_FALSE(GetClientRect(gone, &rect));
  EXPECT_FALSE(GetWindowRect(gone, &rect));
  EXPECT_FALSE(IsIconic(gone));
  EXPECT_FALSE(SetForegroundWindow(gone));
  EXPECT_EQ(PlatformSdlWindow(gone), nullptr);
  // A handle value that no creation ever returned is not taken for a window.
  EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(uintptr_t{0xDEAD0})));
  EXPECT_TRUE(TestWindow::log.empty());
}

TEST(Window, LastWindowGoneShutsSdlVideoDown) {
  {
    TestWindow w;
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  // A message for no window still goes through with SDL down.
  ASSERT_TRUE(PostMessageA(nullptr, WM_USER, 5, 6));
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.wParam, WPARAM{5});
}

TEST(Queue, PostedMessagesKeepEachThreadsOrder) {
  TestWindow w;
  // Four threads each post 5000 messages. wParam is the thread's index and lParam is its running
  // count. Messages from different threads may interleave, but each thread's own must arrive as 0,
  // 1, 2 and so on.
  constexpr int kThreads = 4;
  constexpr int kEach = 5000;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        if (!PostMessageA(w.hwnd, WM_USER, static_cast<WPARAM>(t), i)) ++failures;
      }
    });
  }
  // The main thread takes messages while the others post.
  std::vector<int> next(kThreads, 0);
  int taken = 0;
  MSG msg;
  auto takeAll = [&] {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ASSERT_EQ(msg.message, UINT{WM_USER});
      ASSERT_LT(msg.wParam, WPARAM{kThreads});
      ASSERT_EQ(msg.lParam, next[msg.wParam]) << "thread " << msg.wParam;
      ++next[msg.wParam];
      ++taken;
    }
  };
  while (taken < kThreads * kEach / 2) takeAll();
  for (auto& t : threads) t.join();
  takeAll();
  // No post may be refused: 20000 messages stay under the queue's limit.
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(taken, kThreads * kEach);
}

TEST(Queue, PeekFiltersByWindowAndRange) {
  TestWindow a;
  TestWindow b;
  // The queue holds, in order: a's WM_USER + 1 (wParam 1), b's + 2 (wParam 2), a's + 3 (wParam 3),
  // and a thread message + 4 (wParam 4). Each case names the wParam of the first match.
  PostMessageA(a.hwnd, WM_USER + 1, 1, 0);
  PostMessageA(b.hwnd, WM_USER + 2, 2, 0);
  PostMessageA(a.hwnd, WM_USER + 3, 3, 0);
  PostMessageA(nullptr, WM_USER + 4, 4, 0);
  const struct {
    const char* what;
    HWND hwnd;
    UINT min, max;
    WPARAM expected;
  } cases[] = {
      {"any", nullptr, 0, 0, 1},
      {"second window", b.hwnd, 0, 0, 2},
      {"range skips the first", nullptr, WM_USER + 2, WM_USER + 4, 2},
      {"window and range", a.hwnd, WM_USER + 3, WM_USER + 3, 3},
      {"message for no window", nullptr, WM_USER + 4, WM_USER + 4, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MSG msg{};
    // PM_NOREMOVE leaves it where it is: a second look finds the same.
    ASSERT_TRUE(PeekMessageA(&msg, c.hwnd, c.min, c.max, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, c.expected);
    ASSERT_TRUE(PeekMessageA(&msg, c.hwnd, c.min, c.max, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, c.expected);
  }
  MSG msg{};
  // Nothing matches b with WM_USER + 1 or the empty range + 5 to + 9, and a null MSG pointer is
  // refused.
  EXPECT_FALSE(PeekMessageA(&msg, b.hwnd, WM_USER + 1, WM_USER + 1, PM_REMOVE));
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_USER + 5, WM_USER + 9, PM_REMOVE));
  EXPECT_FALSE(PeekMessageA(nullptr, nullptr, 0, 0, PM_REMOVE));
  // Removing the middle message (wParam 3) leaves the others in posting order: 1, 2, 4.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));
  std::vector<WPARAM> rest;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) rest.push_back(msg.wParam);
  EXPECT_EQ(rest, (std::vector<WPARAM>{1, 2, 4}));
}

TEST(Queue, QuitComesAfterEveryQueuedMessage) {
  TestWindow w;
  // The quit is posted between the two window messages. PostQuitMessage's code travels in
  // WM_QUIT's wParam, 7 here.
  PostMessageA(w.hwnd, WM_USER, 1, 0);
  PostQuitMessage(7);
  PostMessageA(w.hwnd, WM_USER, 2, 0);
  MSG msg{};
  // A filter naming a window never yields WM_QUIT.
  EXPECT_TRUE(PeekMessageA(&msg, w.hwnd, 0, 0, PM_REMOVE));
  EXPECT_TRUE(PeekMessageA(&msg, w.hwnd, 0, 0, PM_REMOVE));
  EXPECT_FALSE(PeekMessageA(&msg, w.hwnd, 0, 0, PM_REMOVE));
  // Only a null window filter reaches the pending quit. Once it is removed, the queue is empty.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, UINT{WM_QUIT});
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT{WM_QUIT});
  EXPECT_EQ(msg.wParam, WPARAM{7});
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));

  // A quit posted after a window message is drained after it.
  PostMessageA(w.hwnd, WM_USER, 1, 0);
  PostQuitMessage(0);
  const auto order = TestWindow::Drain();
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0].message, UINT{WM_USER});
  EXPECT_EQ(order[1].message, UINT{WM_QUIT});
}

TEST(Queue, TranslateMessagePutsControlCharactersAtTheFront) {
  TestWindow w;
  // Each case posts a key message and then a WM_USER marker. A character made by TranslateMessage
  // must be taken before the marker, so it goes to the front of the queue.
  const struct {
    UINT message;
    WPARAM vk;
    int character;  // 0: none
  } cases[] = {{WM_KEYDOWN, VK_BACK, 8},    {WM_KEYDOWN, VK_TAB, 9},  {WM_KEYDOWN, VK_RETURN, 13},
               {WM_KEYDOWN, VK_ESCAPE, 27}, {WM_KEYDOWN, 'A', 0},     {WM_KEYUP, VK_RETURN, 0},
               {WM_SYSKEYDOWN, VK_RETURN, 0}, {WM_KEYDOWN, VK_DELETE, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vk);
    PostMessageA(w.hwnd, c.message, c.vk, 0x001C0001);
    PostMessageA(w.hwnd, WM_USER, 0, 0);
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    TranslateMessage(&msg);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    if (c.character != 0) {
      EXPECT_EQ(msg.message, UINT{WM_CHAR});
      EXPECT_EQ(msg.wParam, WPARAM(c.character));
      EXPECT_EQ(msg.hwnd, w.hwnd);
      ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    }
    EXPECT_EQ(msg.message, UINT{WM_USER});
    // The queue is empty after the marker, so no case leaves a stray character behind.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  }
  // A null message is refused.
  EXPECT_FALSE(TranslateMessage(nullptr));
}

TEST(Queue, RunawayPosterIsRefusedNotUnbounded) {
  TestWindow w;
  int posted = 0;
  while (PostMessageA(nullptr, WM_USER, 0, 0) && posted < 3'000'000) ++posted;
  EXPECT_LT(posted, 3'000'000);
  // The refusal sets ERROR_NOT_ENOUGH_QUOTA. PlatformFlushMessages empties the queue, and posting
  // works again.
  EXPECT_EQ(GetLastError(), DWORD{ERROR_NOT_ENOUGH_QUOTA});
  PlatformFlushMessages();
  EXPECT_TRUE(PostMessageA(nullptr, WM_USER, 0, 0));
}

TEST(DefWindowProc, ActsOnCloseAndSystemCommandsOnly) {
  const struct {
    const char* what;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool destroyed;
    bool iconic;
  } cases[] = {
      {"close", WM_CLOSE, 0, 0, true, false},
      {"Alt+F4", WM_SYSKEYDOWN, VK_F4, 0x203E0001, true, false},
      {"F4 without Alt", WM_SYSKEYDOWN, VK_F4, 0x003E0001, false, false},
      {"F4 key down", WM_KEYDOWN, VK_F4, 0x203E0001, false, false},
      {"SC_CLOSE", WM_SYSCOMMAND, SC_CLOSE, 0, true, false},
      {"SC_MINIMIZE", WM_SYSCOMMAND, SC_MINIMIZE, 0, false, true},
      {"SC_KEYMENU", WM_SYSCOMMAND, SC_KEYMENU, 0, false, false},
      {"user message", WM_USER, 1, 2, false, false},
      {"paint", WM_PAINT, 0, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestWindow w;
    ShowWindow(w.hwnd, SW_SHOWNORMAL);
    EXPECT_EQ(DefWindowProcA(w.hwnd, c.message, c.wParam, c.lParam), 0);
    EXPECT_EQ(IsWindow(w.hwnd), c.destroyed ? FALSE : TRUE);
    if (!c.destroyed) { EXPECT_EQ(IsIconic(w.hwnd), c.iconic ? TRUE : FALSE); }
    // WM_CLOSE given straight to DefWindowProcA destroys the window without the procedure seeing a
    // WM_CLOSE. Alt+F4 and SC_CLOSE go through one WM_CLOSE that the procedure does see.
    if (c.destroyed) { EXPECT_EQ(TestWindow::Seen(WM_CLOSE).size(), c.message == WM_CLOSE ? 0u : 1u); }
  }
}

TEST(DefWindowProc, RestoreBringsAMinimisedWindowBack) {
  TestWindow w;
  ShowWindow(w.hwnd, SW_SHOWMINIMIZED);
  EXPECT_TRUE(IsIconic(w.hwnd));
  // As a second start does for the first window.
  PostMessageA(w.hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  TestWindow::Drain();
  EXPECT_FALSE(IsIconic(w.hwnd));
  // With no window, WM_CLOSE still answers 0.
  EXPECT_EQ(DefWindowProcA(nullptr, WM_CLOSE, 0, 0), 0);
}

// The event is addressed by the SDL window's ID, so the pump can map it back to hwnd.
SDL_Event SdlKey(HWND hwnd, bool down, SDL_Keycode sym, SDL_Scancode code, Uint16 mod) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = SDL_GetWindowID(PlatformSdlWindow(hwnd));
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = code;
  e.key.keysym.mod = mod;
  return e;
}

TEST(Pump, SdlEventsArriveAsMessagesThroughPeek) {
  TestWindow w;
  ShowWindow(w.hwnd, SW_SHOWNORMAL);
  TestWindow::Drain();
  // Draining and clearing the log first leaves only the three pushed events to be turned into
  // messages.
  TestWindow::log.clear();
  SDL_Event down = SdlKey(w.hwnd, true, SDLK_a, SDL_SCANCODE_A, 0);
  ASSERT_EQ(SDL_PushEvent(&down), 1);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  text.text.windowID = down.key.windowID;
  SDL_strlcpy(text.text.text, "a", sizeof text.text.text);
  ASSERT_EQ(SDL_PushEvent(&text), 1);
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.windowID = down.key.windowID;
  click.button.button = SDL_BUTTON_LEFT;
  click.button.clicks = 1;
  click.button.x = 40;
  click.button.y = 30;
  ASSERT_EQ(SDL_PushEvent(&click), 1);

  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT{WM_KEYDOWN});
  // The SDL key code for a comes out as the virtual key 'A'. The text event's "a" becomes a
  // separate WM_CHAR.
  EXPECT_EQ(msg.wParam, WPARAM{'A'});
  // A negative value means the key is down.
  EXPECT_LT(GetAsyncKeyState('A'), 0);
  EXPECT_LT(GetKeyState('A'), 0);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT{WM_CHAR});
  EXPECT_EQ(msg.wParam, WPARAM{'a'});
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT{WM_LBUTTONDOWN});
  EXPECT_EQ(msg.wParam, WPARAM{MK_LBUTTON});
  // MAKELPARAM packs x into the low word and y into the high word: (40, 30).
  EXPECT_EQ(msg.lParam, MAKELPARAM(40, 30));
  EXPECT_LT(GetKeyState(VK_LBUTTON), 0);

  RECT frame{};
  GetWindowRect(w.hwnd, &frame);
  POINT cursor{};
  ASSERT_TRUE(GetCursorPos(&cursor));
  // The cursor position is in screen coordinates: the frame's corner plus the click's client point
  // (40, 30).
  EXPECT_EQ(cursor.x, frame.left + 40);
  EXPECT_EQ(cursor.y, frame.top + 30);

  SDL_Event up = SdlKey(w.hwnd, false, SDLK_a, SDL_SCANCODE_A, 0);
  SDL_PushEvent(&up);
  // This PM_NOREMOVE peek only pumps the key-up. The asynchronous state follows pumping at once,
  // while GetKeyState follows the messages taken.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(GetAsyncKeyState('A'), 0);
  EXPECT_LT(GetKeyState('A'), 0);  // the key-up message is still waiting
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT{WM_KEYUP});
  EXPECT_GE(GetKeyState('A'), 0);
}

TEST(Pump, ExposeCallsTheHandlerAndLeavesOnePaint) {
  TestWindow w;
  // The handler is a plain function pointer with a user value, so its counters are statics and are
  // reset at the start.
  static int exposed = 0;
  static HWND exposedWindow = nullptr;
  exposed = 0;
  PlatformSetExposeHandler(
      [](HWND hwnd, void* user) {
        ++exposed;
        exposedWindow = hwnd;
        EXPECT_EQ(user, &exposed);
      },
      &exposed);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(PlatformSdlWindow(w.hwnd));
  e.window.event = SDL_WINDOWEVENT_EXPOSED;
  SDL_PushEvent(&e);
  // Two expose events call the handler twice, with the window and the user value. The queue ends
  // up with one WM_PAINT between them.
  SDL_PushEvent(&e);
  const auto taken = TestWindow::Drain();
  // The handler is removed before the checks, so no later test calls it.
  PlatformSetExposeHandler(nullptr, nullptr);
  EXPECT_EQ(exposed, 2);
  EXPECT_EQ(exposedWindow, w.hwnd);
  int paints = 0;
  for (const MSG& m : taken) paints += m.message == WM_PAINT;
  EXPECT_EQ(paints, 1);
}

TEST(Pump, CloseAndQuitAskTheWindowToClose) {
  // SDL_QUIT is pushed with the same window fields set. Both event types must lead to exactly one
  // WM_CLOSE.
  for (Uint32 type : {Uint32{SDL_WINDOWEVENT}, Uint32{SDL_QUIT}}) {
    TestWindow w;
    SDL_Event e{};
    e.type = type;
    e.window.windowID = SDL_GetWindowID(PlatformSdlWindow(w.hwnd));
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
    TestWindow::Drain();
    EXPECT_EQ(TestWindow::Seen(WM_CLOSE).size(), 1u);
    EXPECT_FALSE(IsWindow(w.hwnd));  // the default procedure destroyed it
  }
}

TEST(Pump, EventsForUnknownWindowsAreDropped) {
  TestWindow w;
  TestWindow::Drain();
  SDL_Event e = SdlKey(w.hwnd, true, SDLK_b, SDL_SCANCODE_B, 0);
  // The window ID 987654 belongs to no window. The earlier drain means any message taken here
  // could only have come from this event.
  e.key.windowID = 987654;
  SDL_PushEvent(&e);
  MSG msg{};
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(Pump, ClientMappingAppliesToMouseAndClientSize) {
  TestWindow w(0, WS_OVERLAPPED, 800, 600);
  // The checks below fit x' = (x - 100) * 1024 / 600 and y' = y * 1024 / 600. Motion at (400, 300)
  // gives (300 * 1024 / 600, 300 * 1024 / 600) = (512, 512), and the client area reads 1024 by
  // 1024.
  const PlatformClientMapping letterbox{100, 0, 600, 600, 1024, 1024};
  PlatformSetClientMapping(w.hwnd, &letterbox);
  RECT client{};
  GetClientRect(w.hwnd, &client);
  EXPECT_EQ(client.right, 1024);
  EXPECT_EQ(client.bottom, 1024);
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = SDL_GetWindowID(PlatformSdlWindow(w.hwnd));
  e.motion.x = 400;
  e.motion.y = 300;
  SDL_PushEvent(&e);
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
  EXPECT_EQ(LOWORD(msg.lParam), 512);
  EXPECT_EQ(HIWORD(msg.lParam), 512);
  // Removing the mapping brings back the window's own 800-wide client area.
  PlatformSetClientMapping(w.hwnd, nullptr);
  GetClientRect(w.hwnd, &client);
  EXPECT_EQ(client.right, 800);
}

TEST(Metrics, DesktopSizeFromTheHookOrSdlAndNoFrames) {
  // A set desktop size overrides SDL's. Setting (0, 0) falls back to the dummy driver's desktop.
  PlatformSetDesktopSize(1600, 900);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1600);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 900);
  PlatformSetDesktopSize(0, 0);
  EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);  // the dummy driver's desktop
  EXPECT_GT(GetSystemMetrics(SM_CYSCREEN), 0);
  // Frame, caption and menu sizes report 0, as do the indices -1 and 9999.
  for (int index : {SM_CXFRAME, SM_CYFRAME, SM_CYCAPTION, SM_CYMENU, -1, 9999}) EXPECT_EQ(GetSystemMetrics(index), 0);
}

TEST(Window, FindWindowByClassIgnoresTheTitle) {
  TestWindow w;
  std::string lower = w.ClassName();
  for (char& c : lower) c = static_cast<char>(tolower(c));
  // A class given in any case finds the window, and the title is not checked.
  EXPECT_EQ(FindWindowA(lower.c_str(), "TEST WINDOW"), w.hwnd);
  EXPECT_EQ(FindWindowA(w.ClassName(), nullptr), w.hwnd);
  SetWindowTextA(w.hwnd, "Renamed while running");
  EXPECT_EQ(FindWindowA(w.ClassName(), "Test window"), w.hwnd);
  // A search by title alone ignores case and uses the current title, so the old one no longer
  // matches.
  EXPECT_EQ(FindWindowA(nullptr, "renamed while running"), w.hwnd);
  EXPECT_EQ(FindWindowA(nullptr, "Test window"), nullptr);
  EXPECT_EQ(FindWindowA("NoSuchClass", nullptr), nullptr);
  // The handle passed to SetForegroundWindow is recorded for tests to read.
  EXPECT_TRUE(SetForegroundWindow(w.hwnd));
  EXPECT_EQ(PlatformLastForegroundWindow(), w.hwnd);
  EXPECT_TRUE(ClipCursor(nullptr));
  RECT r{0, 0, 10, 10};
  EXPECT_TRUE(ClipCursor(&r));
  EXPECT_TRUE(ClipCursor(nullptr));
}

TEST(Window, KeyStateOfBadKeysIsUp) {
  // The key codes -1, 0, 256 and 100000 all read as up from both calls.
  for (int vk : {-1, 0, 256, 100000}) {
    EXPECT_EQ(GetAsyncKeyState(vk), 0);
    EXPECT_EQ(GetKeyState(vk), 0);
  }
  EXPECT_FALSE(GetCursorPos(nullptr));
}

}  // namespace
