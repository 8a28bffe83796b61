// The SDL event to window message table, with every wParam and lParam bit.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "platform/EventTranslate.h"

namespace {

// A made-up handle that is only compared. Each translated key message must carry it back, and a
// context whose hwnd is cleared gets no messages at all.
const HWND kWindow = reinterpret_cast<HWND>(uintptr_t{0x5000});

// Every test starts from a 320x200 client. So the last pixel is 319,199 in the clamp cases, and a
// restore reports lParam 0x00C80140: height 200 in the high word, width 320 in the low. Fields not
// set here keep the struct's own defaults, which the mouse and window cases override one by one.
EventTranslateContext Context() {
  EventTranslateContext c;
  c.hwnd = kWindow;
  c.clientWidth = 320;
  c.clientHeight = 200;
  return c;
}

// Gives the translator room for its largest output and keeps only the n entries it reports
// written, so a test's size check is exactly the returned count. The default Context() is built
// anew on each call.
std::vector<TranslatedMessage> Translate(const SDL_Event& e, const EventTranslateContext& c = Context()) {
  TranslatedMessage out[kMaxTranslatedMessages];
  const size_t n = TranslateSdlEvent(e, c, out, kMaxTranslatedMessages);
  return std::vector<TranslatedMessage>(out, out + n);
}

// The event is zeroed first so that fields the test does not set, such as the window id, are zero
// rather than stack leftovers. repeat defaults to 0, a first press.
SDL_Event Key(SDL_Keycode sym, int code, Uint16 mod, bool up, Uint8 repeat = 0) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = up ? SDL_KEYUP : SDL_KEYDOWN;
  e.key.state = up ? SDL_RELEASED : SDL_PRESSED;
  e.key.repeat = repeat;
  e.key.keysym.sym = sym;
  // Copied as bytes: a scan code from outside may be no value of the enumeration.
  std::memcpy(&e.key.keysym.scancode, &code, sizeof code);
  e.key.keysym.mod = mod;
  return e;
}

// Copies at most the event's buffer size and adds no terminator. A short text ends at the zeros
// the memset left, while a full-length copy has none; the unterminated case below builds that
// directly.
SDL_Event Text(const char* bytes, size_t length) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = SDL_TEXTINPUT;
  std::memcpy(e.text.text, bytes, std::min(length, sizeof e.text.text));
  return e;
}

// clicks defaults to 1. A count of 2 marks a double click, which becomes a DBLCLK message only
// when the context asks for double clicks.
SDL_Event Button(bool down, Uint8 button, int x, int y, Uint8 clicks = 1) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.clicks = clicks;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// state is the SDL button mask held during the move, and the translator turns it into MK_ flags in
// wParam.
SDL_Event Motion(int x, int y, Uint32 state) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.state = state;
  return e;
}

// data1 and data2 carry the position for a move and the size for a size change; other kinds leave
// them 0.
SDL_Event WindowEvent(Uint8 kind, int data1 = 0, int data2 = 0) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = SDL_WINDOWEVENT;
  e.window.event = kind;
  e.window.data1 = data1;
  e.window.data2 = data2;
  return e;
}

// One row per key event, with the single message it must give. Worked through "letter up",
// 0xC01E0001: repeat count 1, scan code 0x1E at bit 16, and bits 30 and 31 set for a key that was
// down and is now released.
struct KeyCase {
  const char* what;
  SDL_Keycode sym;
  int code;
  Uint16 mod;
  bool up;
  Uint8 repeat;
  UINT message;
  WPARAM vk;
  DWORD lParam;  // repeat 1 | scan << 16 | extended << 24 | Alt << 29 | previous << 30 | up << 31
};

// Held Alt turns KEYDOWN/KEYUP into the SYS forms and sets bit 29, and F10 gives SYS messages even
// alone. A repeat sets only bit 30. Right Ctrl, arrows, Delete, Page Down, keypad Enter and keypad
// divide set extended bit 24, as in 0x011D0001 for right Ctrl. Left and right modifiers share one
// virtual key. A key with an unknown scan code still sends its message, with scan bits 0.
const KeyCase kKeys[] = {
    {"letter down", SDLK_a, SDL_SCANCODE_A, 0, false, 0, WM_KEYDOWN, 'A', 0x001E0001},
    {"letter up", SDLK_a, SDL_SCANCODE_A, 0, true, 0, WM_KEYUP, 'A', 0xC01E0001},
    {"letter repeat", SDLK_a, SDL_SCANCODE_A, 0, false, 1, WM_KEYDOWN, 'A', 0x401E0001},
    {"shifted letter", SDLK_z, SDL_SCANCODE_Z, KMOD_LSHIFT, false, 0, WM_KEYDOWN, 'Z', 0x002C0001},
    {"digit", SDLK_5, SDL_SCANCODE_5, 0, false, 0, WM_KEYDOWN, '5', 0x00060001},
    {"Alt+F4", SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT, false, 0, WM_SYSKEYDOWN, VK_F4, 0x203E0001},
    {"Alt+Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_RALT, false, 0, WM_SYSKEYDOWN, VK_RETURN, 0x201C0001},
    {"Alt+letter up", SDLK_x, SDL_SCANCODE_X, KMOD_LALT, true, 0, WM_SYSKEYUP, 'X', 0xE02D0001},
    {"F10 alone", SDLK_F10, SDL_SCANCODE_F10, 0, false, 0, WM_SYSKEYDOWN, VK_F10, 0x00440001},
    {"F10 up", SDLK_F10, SDL_SCANCODE_F10, 0, true, 0, WM_SYSKEYUP, VK_F10, 0xC0440001},
    {"F12", SDLK_F12, SDL_SCANCODE_F12, 0, false, 0, WM_KEYDOWN, VK_F12, 0x00580001},
    {"left Alt itself", SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT, false, 0, WM_SYSKEYDOWN, VK_MENU, 0x20380001},
    {"left Alt released", SDLK_LALT, SDL_SCANCODE_LALT, 0, true, 0, WM_SYSKEYUP, VK_MENU, 0xE0380001},
    {"right Ctrl", SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_RCTRL, false, 0, WM_KEYDOWN, VK_CONTROL, 0x011D0001},
    {"right Shift", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, KMOD_RSHIFT, false, 0, WM_KEYDOWN, VK_SHIFT, 0x00360001},
    {"Ctrl+letter", SDLK_o, SDL_SCANCODE_O, KMOD_LCTRL, false, 0, WM_KEYDOWN, 'O', 0x00180001},
    {"arrow", SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0, false, 0, WM_KEYDOWN, VK_RIGHT, 0x014D0001},
    {"delete", SDLK_DELETE, SDL_SCANCODE_DELETE, 0, false, 0, WM_KEYDOWN, VK_DELETE, 0x01530001},
    {"page down", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 0, false, 0, WM_KEYDOWN, VK_NEXT, 0x01510001},
    {"keypad enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0, false, 0, WM_KEYDOWN, VK_RETURN, 0x011C0001},
    {"keypad 7", SDLK_KP_7, SDL_SCANCODE_KP_7, 0, false, 0, WM_KEYDOWN, VK_NUMPAD7, 0x00470001},
    {"keypad 0", SDLK_KP_0, SDL_SCANCODE_KP_0, 0, false, 0, WM_KEYDOWN, VK_NUMPAD0, 0x00520001},
    {"keypad divide", SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, 0, false, 0, WM_KEYDOWN, VK_DIVIDE, 0x01350001},
    {"pause", SDLK_PAUSE, SDL_SCANCODE_PAUSE, 0, false, 0, WM_KEYDOWN, 19, 0x00450001},
    {"escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, false, 0, WM_KEYDOWN, VK_ESCAPE, 0x00010001},
    {"backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0, false, 0, WM_KEYDOWN, VK_BACK, 0x000E0001},
    {"semicolon", SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 0, false, 0, WM_KEYDOWN, VK_OEM_1, 0x00270001},
    {"quote", SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 0, false, 0, WM_KEYDOWN, VK_OEM_7, 0x00280001},
    {"synthetic key without scan code", SDLK_b, SDL_SCANCODE_UNKNOWN, 0, false, 0, WM_KEYDOWN, 'B', 0x00000001},
};

// Each key gives exactly one message, addressed to the context's window. The lParam values are
// compared as unsigned 64-bit numbers, so any bits above the low 32 must match the row's zeros as
// well.
TEST(EventTranslate, KeysGiveTheirMessageVirtualKeyAndLParamBits) {
  for (const KeyCase& k : kKeys) {
    SCOPED_TRACE(k.what);
    const auto messages = Translate(Key(k.sym, k.code, k.mod, k.up, k.repeat));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].hwnd, kWindow);
    EXPECT_EQ(messages[0].message, k.message);
    EXPECT_EQ(messages[0].wParam, k.vk);
    EXPECT_EQ(static_cast<uint64_t>(messages[0].lParam), uint64_t{k.lParam});
  }
}

// Keycodes with no mapping (unknown, huge, negative, keypad equals, a Latin-1 keycode) give
// nothing on press or release. So do scan codes outside SDL's range, including negative ones that
// Key copies bytewise.
TEST(EventTranslate, UnknownOrOutOfRangeKeysSendNothing) {
  const struct {
    SDL_Keycode sym;
    int code;
  } bad[] = {{SDLK_UNKNOWN, SDL_SCANCODE_A},  {0x7FFFFFFF, SDL_SCANCODE_A}, {-5, SDL_SCANCODE_A},
             {SDLK_KP_EQUALS, SDL_SCANCODE_KP_EQUALS}, {0xE9, SDL_SCANCODE_A},   {SDLK_a, SDL_NUM_SCANCODES},
             {SDLK_a, 100000},                 {SDLK_a, -1},                  {SDLK_a, INT_MIN}};
  for (const auto& b : bad) {
    SCOPED_TRACE(b.sym);
    EXPECT_TRUE(Translate(Key(b.sym, b.code, 0, false)).empty());
    EXPECT_TRUE(Translate(Key(b.sym, b.code, 0, true)).empty());
  }
}

// heldBefore is the context's button state before the event; the expected wParam is the state
// after it plus Shift/Ctrl flags from mod. So releasing left with left and right held leaves
// MK_RBUTTON. lParam packs y into the high word and x into the low: 0x00320064 is y 50, x 100.
TEST(EventTranslate, MouseMessagesCarryButtonsModifiersAndClientPoint) {
  struct Case {
    const char* what;
    SDL_Event event;
    WPARAM heldBefore;
    Uint16 mod;
    UINT message;
    WPARAM wParam;
    DWORD lParam;
  };
  const Case cases[] = {
      {"move with left held and Shift", Motion(100, 50, SDL_BUTTON_LMASK), 0, KMOD_LSHIFT, WM_MOUSEMOVE,
       MK_LBUTTON | MK_SHIFT, 0x00320064},
      {"left down", Button(true, SDL_BUTTON_LEFT, 10, 20), 0, 0, WM_LBUTTONDOWN, MK_LBUTTON, 0x0014000A},
      {"left up, right still held", Button(false, SDL_BUTTON_LEFT, 10, 20), MK_LBUTTON | MK_RBUTTON, 0,
       WM_LBUTTONUP, MK_RBUTTON, 0x0014000A},
      {"right down with Ctrl", Button(true, SDL_BUTTON_RIGHT, 0, 0), 0, KMOD_RCTRL, WM_RBUTTONDOWN,
       MK_RBUTTON | MK_CONTROL, 0},
      {"right up", Button(false, SDL_BUTTON_RIGHT, 319, 199), MK_RBUTTON, 0, WM_RBUTTONUP, 0, 0x00C7013F},
      {"middle down", Button(true, SDL_BUTTON_MIDDLE, 1, 2), 0, 0, WM_MBUTTONDOWN, MK_MBUTTON, 0x00020001},
      {"double click without CS_DBLCLKS", Button(true, SDL_BUTTON_LEFT, 3, 4, 2), 0, 0, WM_LBUTTONDOWN, MK_LBUTTON,
       0x00040003},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EventTranslateContext context = Context();
    // Button state before the event and the modifiers come from the context. A motion takes its
    // buttons from the event's own mask instead, which is why the first row's heldBefore of 0
    // still yields MK_LBUTTON.
    context.mouseButtons = c.heldBefore;
    context.keyModifiers = c.mod;
    const auto messages = Translate(c.event, context);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, c.message);
    EXPECT_EQ(messages[0].wParam, c.wParam);
    EXPECT_EQ(static_cast<uint64_t>(messages[0].lParam), uint64_t{c.lParam});
  }
}

// Only a click count of exactly 2 becomes DBLCLK, and only with doubleClicks set. A third click is
// an ordinary down, and a release stays an up whatever its count.
TEST(EventTranslate, DoubleClicksOnlyForClassesThatAskForThem) {
  EventTranslateContext context = Context();
  context.doubleClicks = true;
  EXPECT_EQ(Translate(Button(true, SDL_BUTTON_LEFT, 3, 4, 2), context)[0].message, UINT{WM_LBUTTONDBLCLK});
  EXPECT_EQ(Translate(Button(true, SDL_BUTTON_RIGHT, 3, 4, 2), context)[0].message, UINT{WM_RBUTTONDBLCLK});
  EXPECT_EQ(Translate(Button(true, SDL_BUTTON_LEFT, 3, 4, 3), context)[0].message, UINT{WM_LBUTTONDOWN});
  EXPECT_EQ(Translate(Button(false, SDL_BUTTON_LEFT, 3, 4, 2), context)[0].message, UINT{WM_LBUTTONUP});
}

// Only left, right and middle map to messages; X1, button 0 and an out-of-range 200 give none.
TEST(EventTranslate, OtherMouseButtonsSendNothing) {
  EXPECT_TRUE(Translate(Button(true, SDL_BUTTON_X1, 3, 4)).empty());
  EXPECT_TRUE(Translate(Button(true, 0, 3, 4)).empty());
  EXPECT_TRUE(Translate(Button(false, 200, 3, 4)).empty());
}

// Points are clamped to 0..width-1 and 0..height-1 of the 320x200 client. So -5 becomes 0, 100000
// becomes 199, and 320,200, one past the last pixel, becomes 319,199. INT_MAX and INT_MIN clamp
// without wrapping.
TEST(EventTranslate, OutOfRangeCoordinatesAreClampedIntoTheClientArea) {
  const struct {
    int x, y, cx, cy;
  } cases[] = {{-5, 100000, 0, 199}, {INT_MAX, INT_MIN, 319, 0}, {320, 200, 319, 199}, {-1, -1, 0, 0}};
  for (const auto& c : cases) {
    const auto messages = Translate(Motion(c.x, c.y, 0));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(LOWORD(messages[0].lParam), c.cx);
    EXPECT_EQ(HIWORD(messages[0].lParam), c.cy);
  }
}

// A window pixel maps to (x - 100) * 400 / 800 and y * 300 / 600. So 500,300 gives 200,150, and
// 899,599 gives 399,299 once the half is dropped. Points outside the shown image clamp to the
// client edges: 50,10 gives 0,5 and 950,700 gives 399,299.
TEST(EventTranslate, LetterboxMappingTurnsWindowPixelsIntoClientCoordinates) {
  EventTranslateContext context = Context();
  // A 400x300 client shown twice as large, 100 pixels in from the left of the window.
  context.mapping = PlatformClientMapping{100, 0, 800, 600, 400, 300};
  const struct {
    int x, y, cx, cy;
  } cases[] = {{500, 300, 200, 150}, {100, 0, 0, 0}, {899, 599, 399, 299}, {50, 10, 0, 5}, {950, 700, 399, 299}};
  for (const auto& c : cases) {
    const auto messages = Translate(Motion(c.x, c.y, 0), context);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(LOWORD(messages[0].lParam), c.cx) << c.x;
    EXPECT_EQ(HIWORD(messages[0].lParam), c.cy) << c.y;
  }
}

// A client of zero width, given directly or as the mapping's client width, leaves no point to
// clamp into, so motion and button events give nothing.
TEST(EventTranslate, UnusableClientSizesSendNoMouseMessage) {
  EventTranslateContext context = Context();
  context.clientWidth = 0;
  EXPECT_TRUE(Translate(Motion(1, 1, 0), context).empty());
  context = Context();
  context.mapping = PlatformClientMapping{0, 0, 10, 10, 0, 10};
  EXPECT_TRUE(Translate(Button(true, SDL_BUTTON_LEFT, 1, 1), context).empty());
}

// A code point that has a Windows-1252 byte goes as WM_CHAR with that byte, so é, the euro sign
// and the curly quote give 0xE9, 0x80 and 0x92. Any other valid code point goes whole as
// WM_UNICHAR, including U+0081, whose byte 0x81 Windows-1252 leaves undefined.
TEST(EventTranslate, TextBecomesWindows1252CharactersOrUnicodeCodePoints) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::pair<UINT, WPARAM>> expected;
  };
  // Malformed UTF-8 (overlong forms, surrogates, values past U+10FFFF, a sequence cut short) gives
  // nothing, and text after a bad byte still decodes. The invalid-bytes literal is split in two so
  // the hex escape stops at \xFF instead of swallowing the 'a'. Tab, Enter, Escape and Delete as
  // text give nothing.
  const Case cases[] = {
      {"ASCII", "a", {{WM_CHAR, 'a'}}},
      {"two characters", "ab", {{WM_CHAR, 'a'}, {WM_CHAR, 'b'}}},
      {"Latin-1 letter", "\xC3\xA9", {{WM_CHAR, 0xE9}}},
      {"euro sign", "\xE2\x82\xAC", {{WM_CHAR, 0x80}}},
      {"curly quote", "\xE2\x80\x99", {{WM_CHAR, 0x92}}},
      {"Cyrillic", "\xD0\x96", {{WM_UNICHAR, 0x416}}},
      {"outside the BMP", "\xF0\x9F\x98\x80", {{WM_UNICHAR, 0x1F600}}},
      {"C1 control has no byte", "\xC2\x81", {{WM_UNICHAR, 0x81}}},
      {"invalid bytes skipped", "\xFF" "a\xC3", {{WM_CHAR, 'a'}}},
      {"overlong form", "\xC0\xAF", {}},
      {"surrogate", "\xED\xA0\x80", {}},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", {}},
      {"cut short", "\xE2\x82", {}},
      {"control characters come from their keys", "\t\r\x1B\x7F", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto messages = Translate(Text(c.bytes.data(), c.bytes.size()));
    ASSERT_EQ(messages.size(), c.expected.size());
    for (size_t i = 0; i < messages.size(); ++i) {
      EXPECT_EQ(messages[i].message, c.expected[i].first);
      EXPECT_EQ(messages[i].wParam, c.expected[i].second);
    }
  }
}

// Every byte of the text buffer is 'x' with no terminator, giving one WM_CHAR per byte and a count
// that stops at the buffer's size. Given room for three, the translator writes three and reports
// 3.
TEST(EventTranslate, UnterminatedTextStopsAtTheEndOfItsBuffer) {
  SDL_Event e = Text("", 0);
  std::memset(e.text.text, 'x', sizeof e.text.text);
  const auto messages = Translate(e);
  EXPECT_EQ(messages.size(), sizeof e.text.text);
  TranslatedMessage few[3];
  EXPECT_EQ(TranslateSdlEvent(e, Context(), few, 3), 3u);
}

// Each expected entry holds message, wParam and lParam. A move to 30,-4 gives 0xFFFC001E, with -4
// as 16-bit 0xFFFC in the high word; an 800x600 size gives 0x02580320. A resize sends nothing, and
// focus changes send WM_ACTIVATEAPP only when they flip the context's active flag.
TEST(EventTranslate, WindowEventsGiveFrameMessages) {
  struct Case {
    const char* what;
    SDL_Event event;
    bool active;
    std::vector<std::pair<UINT, std::pair<WPARAM, DWORD>>> expected;
  };
  const Case cases[] = {
      {"exposed", WindowEvent(SDL_WINDOWEVENT_EXPOSED), true, {{WM_PAINT, {0, 0}}}},
      {"moved", WindowEvent(SDL_WINDOWEVENT_MOVED, 30, -4), true, {{WM_MOVE, {0, 0xFFFC001E}}}},
      {"size changed", WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600), true,
       {{WM_SIZE, {SIZE_RESTORED, 0x02580320}}}},
      {"resized (size changed follows)", WindowEvent(SDL_WINDOWEVENT_RESIZED, 800, 600), true, {}},
      {"minimised", WindowEvent(SDL_WINDOWEVENT_MINIMIZED), true, {{WM_SIZE, {SIZE_MINIMIZED, 0}}}},
      {"restored", WindowEvent(SDL_WINDOWEVENT_RESTORED), true, {{WM_SIZE, {SIZE_RESTORED, 0x00C80140}}}},
      {"maximised", WindowEvent(SDL_WINDOWEVENT_MAXIMIZED), true, {{WM_SYSCOMMAND, {SC_MAXIMIZE, 0}}}},
      {"focus gained", WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), false, {{WM_ACTIVATEAPP, {1, 0}}}},
      {"focus gained while active", WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), true, {}},
      {"focus lost", WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), true, {{WM_ACTIVATEAPP, {0, 0}}}},
      {"focus lost while inactive", WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), false, {}},
      {"close", WindowEvent(SDL_WINDOWEVENT_CLOSE), true, {{WM_CLOSE, {0, 0}}}},
      {"shown", WindowEvent(SDL_WINDOWEVENT_SHOWN), true, {}},
      {"unknown kind", WindowEvent(200), true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EventTranslateContext context = Context();
    context.active = c.active;
    const auto messages = Translate(c.event, context);
    ASSERT_EQ(messages.size(), c.expected.size());
    for (size_t i = 0; i < messages.size(); ++i) {
      EXPECT_EQ(messages[i].message, c.expected[i].first);
      EXPECT_EQ(messages[i].wParam, c.expected[i].second.first);
      EXPECT_EQ(static_cast<uint64_t>(messages[i].lParam), uint64_t{c.expected[i].second.second});
    }
  }
}

// Quitting the whole program reaches the window as a single close request.
TEST(EventTranslate, QuitAsksTheWindowToClose) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = SDL_QUIT;
  const auto messages = Translate(e);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message, UINT{WM_CLOSE});
}

// A null window, a capacity of 0, or a null output array each make the translator report 0
// written.
TEST(EventTranslate, NoWindowOrNoRoomMeansNoMessages) {
  EventTranslateContext context = Context();
  context.hwnd = nullptr;
  EXPECT_TRUE(Translate(Key(SDLK_a, SDL_SCANCODE_A, 0, false), context).empty());
  TranslatedMessage one[1];
  EXPECT_EQ(TranslateSdlEvent(Key(SDLK_a, SDL_SCANCODE_A, 0, false), Context(), one, 0), 0u);
  EXPECT_EQ(TranslateSdlEvent(Key(SDLK_a, SDL_SCANCODE_A, 0, false), Context(), nullptr, 8), 0u);
}

// Each of the 256 bytes goes to a code point and back. The five bytes Windows-1252 leaves
// undefined must come back as -1, which is also what keeps U+0081 out of WM_CHAR above.
TEST(EventTranslate, Windows1252RoundTripsEveryDefinedByte) {
  for (int byte = 0; byte < 256; ++byte) {
    const Uint32 cp = CodePointFromWindows1252(static_cast<unsigned char>(byte));
    const bool undefined = byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
    EXPECT_EQ(Windows1252FromCodePoint(cp), undefined ? -1 : byte) << byte;
  }
}

}  // namespace
