// Accelerator tables (the built-in one and made ones), menus, icons, cursors and stock objects.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>

#include "TestWindow.h"
#include "platform/PlatformWindowInternal.h"
#include "platform/Win32Resource.h"
#include "platform/WindowResources.h"

namespace {

// Puts modifier keys down or up the way the loop sees them: as key messages taken from the queue.
void SetModifiers(HWND hwnd, bool ctrl, bool alt, bool shift) {
  // A key already in the wanted state, with GetKeyState negative meaning down, is skipped. The
  // lParam holds a repeat count of 1 and the scan code from bit 16; for key up, bits 30 and 31 are
  // set as well.
  const struct {
    int vk;
    DWORD scan;
    bool down;
  } keys[] = {{VK_CONTROL, 0x1D, ctrl}, {VK_MENU, 0x38, alt}, {VK_SHIFT, 0x2A, shift}};
  for (const auto& k : keys) {
    if ((GetKeyState(k.vk) < 0) == k.down) continue;
    const UINT message = k.down ? WM_KEYDOWN : WM_KEYUP;
    PostMessageA(hwnd, message, k.vk, static_cast<LPARAM>(1u | (k.scan << 16) | (k.down ? 0u : 0xC0000000u)));
    MSG msg;
    // Draining the queue takes the posted message through the loop, which updates the key state
    // that later matching reads.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
}

// The message is built in place rather than queued, so modifiers come only from the key state set
// earlier. The result is 1 when an entry matched.
int Translate(HWND hwnd, HACCEL table, UINT message, WPARAM vk) {
  MSG msg{};
  msg.hwnd = hwnd;
  msg.message = message;
  msg.wParam = vk;
  msg.lParam = 1;
  return TranslateAcceleratorA(hwnd, table, &msg);
}

TEST(Accelerators, BuiltInTableGivesEachCommandForItsExactKeys) {
  TestWindow w;
  const HACCEL table = LoadAcceleratorsA(GetModuleHandleA(nullptr), "TycoramaFramewick");
  ASSERT_NE(table, nullptr);
  const struct {
    WPARAM key;
    bool ctrl, alt;
    UINT message;
    WORD command;
  } entries[] = {{'A', true, false, WM_KEYDOWN, 40007},      {'B', true, false, WM_KEYDOWN, 44233},
                 {'E', true, false, WM_KEYDOWN, 40020},      {'N', true, false, WM_KEYDOWN, 45044},
                 {'O', true, false, WM_KEYDOWN, 40014},      {'U', true, false, WM_KEYDOWN, 45239},
                 {'V', true, false, WM_KEYDOWN, 42104},      {VK_F1, false, false, WM_KEYDOWN, 42060},
                 {VK_F5, false, false, WM_KEYDOWN, 42059},   {VK_RETURN, false, true, WM_SYSKEYDOWN, 40009},
                 {'X', true, false, WM_KEYDOWN, 40002}};
  for (const auto& e : entries) {
    SCOPED_TRACE(e.command);
    SetModifiers(w.hwnd, e.ctrl, e.alt, false);
    TestWindow::log.clear();
    // A match sends exactly one WM_COMMAND, with high word 1 for an accelerator and lParam 0.
    EXPECT_EQ(Translate(w.hwnd, table, e.message, e.key), 1);
    auto commands = TestWindow::Seen(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(LOWORD(commands[0].wParam), e.command);
    EXPECT_EQ(HIWORD(commands[0].wParam), 1);
    EXPECT_EQ(commands[0].lParam, 0);
    // Any other set of modifiers is no match: one more, or one fewer.
    SetModifiers(w.hwnd, e.ctrl, e.alt, true);
    EXPECT_EQ(Translate(w.hwnd, table, e.message, e.key), 0);
    SetModifiers(w.hwnd, !e.ctrl, e.alt, false);
    EXPECT_EQ(Translate(w.hwnd, table, e.message, e.key), 0);
  }
  SetModifiers(w.hwnd, true, false, false);
  // Key-up, character messages and a key not in the table never match.
  EXPECT_EQ(Translate(w.hwnd, table, WM_KEYUP, 'A'), 0);
  EXPECT_EQ(Translate(w.hwnd, table, WM_CHAR, 'A'), 0);
  EXPECT_EQ(Translate(w.hwnd, table, WM_KEYDOWN, 'Z'), 0);
  SetModifiers(w.hwnd, false, false, false);
  EXPECT_TRUE(DestroyAcceleratorTable(table));
  // A second destroy fails, and the destroyed handle matches nothing afterwards.
  EXPECT_FALSE(DestroyAcceleratorTable(table));
  EXPECT_EQ(Translate(w.hwnd, table, WM_KEYDOWN, VK_F1), 0);  // a destroyed table matches nothing
}

// The application loop: accelerator, then translate and dispatch of the same key message.
void RunLoop() {
  MSG msg;
  // The null instance and the upper-case name still find the same built-in table.
  const HACCEL table = LoadAcceleratorsA(nullptr, "TYCORAMAFRAMEWICK");
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // A matched key is still translated and dispatched afterwards, which gives the order checked
    // below.
    if (msg.hwnd != nullptr) TranslateAcceleratorA(msg.hwnd, table, &msg);
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  DestroyAcceleratorTable(table);
}

TEST(Accelerators, CommandIsSentBeforeItsKeyIsDispatched) {
  TestWindow w;
  // Ctrl+O typed on the keyboard, through SDL and the pump.
  const Uint32 id = SDL_GetWindowID(PlatformSdlWindow(w.hwnd));
  const struct {
    Uint32 type;
    SDL_Keycode sym;
    SDL_Scancode code;
    Uint16 mod;
  } keys[] = {{SDL_KEYDOWN, SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL},
              {SDL_KEYDOWN, SDLK_o, SDL_SCANCODE_O, KMOD_LCTRL},
              {SDL_KEYUP, SDLK_o, SDL_SCANCODE_O, KMOD_LCTRL},
              {SDL_KEYUP, SDLK_LCTRL, SDL_SCANCODE_LCTRL, 0}};
  for (const auto& k : keys) {
    SDL_Event e{};
    e.type = k.type;
    e.key.windowID = id;
    e.key.keysym.sym = k.sym;
    e.key.keysym.scancode = k.code;
    e.key.keysym.mod = k.mod;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  TestWindow::log.clear();
  RunLoop();
  std::vector<std::pair<UINT, WPARAM>> seen;
  for (const auto& m : TestWindow::log) seen.emplace_back(m.message, m.wParam);
  // The command arrives after Ctrl goes down but before the O key-down is dispatched, because
  // TranslateAcceleratorA sends it during the loop step.
  const std::vector<std::pair<UINT, WPARAM>> expected = {{WM_KEYDOWN, VK_CONTROL},
                                                         {WM_COMMAND, MAKEWPARAM(40014, 1)},
                                                         {WM_KEYDOWN, 'O'},
                                                         {WM_KEYUP, 'O'},
                                                         {WM_KEYUP, VK_CONTROL}};
  EXPECT_EQ(seen, expected);
  // After Ctrl is released, the key state reads as up again.
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
}

TEST(Accelerators, MadeTablesAndCharacterEntries) {
  TestWindow w;
  // An entry without FVIRTKEY matches the character exactly, so 'q' matches but 'Q' does not. FALT
  // with a character matches only WM_SYSCHAR.
  const ACCEL entries[] = {{FVIRTKEY | FSHIFT, VK_F2, 7}, {0, 'q', 8}, {FALT, 'w', 9}};
  const HACCEL table = CreateAcceleratorTableA(entries, 3);
  ASSERT_NE(table, nullptr);
  SetModifiers(w.hwnd, false, false, true);
  EXPECT_EQ(Translate(w.hwnd, table, WM_KEYDOWN, VK_F2), 1);
  SetModifiers(w.hwnd, false, false, false);
  EXPECT_EQ(Translate(w.hwnd, table, WM_KEYDOWN, VK_F2), 0);
  EXPECT_EQ(Translate(w.hwnd, table, WM_CHAR, 'q'), 1);
  EXPECT_EQ(Translate(w.hwnd, table, WM_CHAR, 'Q'), 0);
  EXPECT_EQ(Translate(w.hwnd, table, WM_KEYDOWN, 'q'), 0);
  EXPECT_EQ(Translate(w.hwnd, table, WM_SYSCHAR, 'w'), 1);
  EXPECT_EQ(Translate(w.hwnd, table, WM_CHAR, 'w'), 0);
  std::vector<WORD> commands;
  for (const auto& m : TestWindow::Seen(WM_COMMAND)) commands.push_back(LOWORD(m.wParam));
  // Each of the three matches sent one command, in order.
  EXPECT_EQ(commands, (std::vector<WORD>{7, 8, 9}));
  DestroyAcceleratorTable(table);
}

TEST(Accelerators, BadTablesAndArgumentsAreRefused) {
  TestWindow w;
  const ACCEL one{FVIRTKEY, 'A', 1};
  EXPECT_EQ(CreateAcceleratorTableA(nullptr, 1), nullptr);
  EXPECT_EQ(CreateAcceleratorTableA(&one, 0), nullptr);
  EXPECT_EQ(CreateAcceleratorTableA(&one, -3), nullptr);
  EXPECT_EQ(LoadAcceleratorsA(nullptr, "NoSuchTable"), nullptr);
  EXPECT_EQ(LoadAcceleratorsA(nullptr, nullptr), nullptr);
  // The second line has command 0, which the parser refuses, so the whole table fails even though
  // its first line is valid.
  const char bad[] = "A 40007 CONTROL\nQ 0\n";
  PlatformAddResource("ACCELERATOR", "BrokenTable", bad, sizeof bad - 1);
  EXPECT_EQ(LoadAcceleratorsA(nullptr, "BrokenTable"), nullptr);
  const HACCEL table = CreateAcceleratorTableA(&one, 1);
  EXPECT_EQ(TranslateAcceleratorA(w.hwnd, table, nullptr), 0);
  MSG msg{w.hwnd, WM_KEYDOWN, 'A', 1, 0, {}};
  EXPECT_EQ(TranslateAcceleratorA(nullptr, table, &msg), 0);
  EXPECT_EQ(TranslateAcceleratorA(w.hwnd, nullptr, &msg), 0);
  // A pointer that no create or load call returned is not a table.
  EXPECT_EQ(TranslateAcceleratorA(w.hwnd, reinterpret_cast<HACCEL>(&msg), &msg), 0);
  EXPECT_EQ(TranslateAcceleratorA(w.hwnd, table, &msg), 1);
  DestroyAcceleratorTable(table);
}

// Comments and blank lines are skipped, CRLF and leading spaces are accepted, and the letter 'a'
// becomes 'A'. Each modifier adds its flag to FVIRTKEY, and 65535 is accepted as a command.
TEST(AcceleratorText, ParsesKeysCommandsAndModifiers) {
  const char text[] =
      "# comment\r\n"
      "\n"
      "  a 1 CONTROL SHIFT\r\n"
      "F12 65535 ALT\n"
      "RETURN 2\n"
      "9 3";
  std::vector<ACCEL> out;
  ASSERT_TRUE(ParseAcceleratorText(text, sizeof text - 1, &out));
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].key, 'A');
  EXPECT_EQ(out[0].cmd, 1);
  EXPECT_EQ(out[0].fVirt, FVIRTKEY | FCONTROL | FSHIFT);
  EXPECT_EQ(out[1].key, VK_F12);
  EXPECT_EQ(out[1].cmd, 65535);
  EXPECT_EQ(out[1].fVirt, FVIRTKEY | FALT);
  EXPECT_EQ(out[2].key, VK_RETURN);
  EXPECT_EQ(out[3].key, '9');
}

TEST(AcceleratorText, RefusesBadLines) {
  // Refused lines include: a missing or out-of-range command, a repeated or unknown modifier, a
  // multi-character key, an F number outside the table, punctuation, a signed or trailing-text
  // command, too many fields, and a zero-padded command.
  const char* bad[] = {"A",          "A 0",         "A 65536",          "A 1 CONTROL CONTROL", "A 1 META",
                       "AB 1",       "F25 1",       "F0 1",             "% 1",                 "A -1",
                       "A 1x",       "A 1 ALT ALT", "A 1 a b c d e",    "F1A 1",               "A 0000001"};
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    // A failed parse must leave the vector exactly as it was, with no partial entries appended.
    std::vector<ACCEL> out{ACCEL{}};
    EXPECT_FALSE(ParseAcceleratorText(line, std::strlen(line), &out));
    EXPECT_EQ(out.size(), 1u);  // untouched
  }
  std::vector<ACCEL> out;
  // Null text, 70000 bytes of comment, and 5000 entries are all refused.
  EXPECT_FALSE(ParseAcceleratorText(nullptr, 3, &out));
  const std::string huge(70000, '#');
  EXPECT_FALSE(ParseAcceleratorText(huge.data(), huge.size(), &out));
  std::string many;
  for (int i = 0; i < 5000; ++i) many += "A 1\n";
  EXPECT_FALSE(ParseAcceleratorText(many.data(), many.size(), &out));
}

TEST(Menus, BuiltInMenuLoadsAsAHandle) {
  // The lower-case name loads the same built-in menu; a second destroy fails, as does a null
  // handle.
  const HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), "tycoramaframewick");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(LoadMenuA(nullptr, "NoSuchMenu"), nullptr);
  EXPECT_EQ(LoadMenuA(nullptr, nullptr), nullptr);
  EXPECT_TRUE(DestroyMenu(menu));
  EXPECT_FALSE(DestroyMenu(menu));
  EXPECT_FALSE(DestroyMenu(nullptr));
}

TEST(Menus, WindowDestroysItsMenu) {
  const HMENU menu = LoadMenuA(nullptr, "TYCORAMAFRAMEWICK");
  WNDCLASSA wc{};
  wc.lpfnWndProc = &TestWindow::CALLBACK_Proc;
  wc.lpszClassName = "MenuOwnerClass";
  RegisterClassA(&wc);
  // The window takes ownership of the menu, so once it is destroyed the menu handle is already
  // gone.
  HWND hwnd = CreateWindowExA(0, "MenuOwnerClass", "m", 0, 0, 0, 10, 10, nullptr, menu, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  DestroyWindow(hwnd);
  EXPECT_FALSE(DestroyMenu(menu));
  // Unregistering the class leaves no class behind for other tests.
  UnregisterClassA("MenuOwnerClass", nullptr);
}

TEST(Images, IconsCursorsAndStockObjectsAreHandles) {
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  // Icon and cursor names are found whatever their case, and the system arrow loads with a null
  // instance.
  EXPECT_NE(LoadIconA(instance, "TYCORAMAFRAMEWICK"), nullptr);
  EXPECT_NE(LoadCursorA(instance, "TycoramaFramewick"), nullptr);
  EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
  EXPECT_EQ(LoadIconA(instance, "NoSuchIcon"), nullptr);
  EXPECT_EQ(LoadCursorA(instance, "NoSuchCursor"), nullptr);
  EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(5)), nullptr);
  EXPECT_EQ(LoadIconA(instance, nullptr), nullptr);
  EXPECT_NE(GetStockObject(BLACK_BRUSH), nullptr);
  // BLACK_BRUSH is a different handle from object 0, and -1 and 1000 fall outside the stock
  // objects.
  EXPECT_NE(GetStockObject(BLACK_BRUSH), GetStockObject(0));
  EXPECT_EQ(GetStockObject(-1), nullptr);
  EXPECT_EQ(GetStockObject(1000), nullptr);
}

}  // namespace
