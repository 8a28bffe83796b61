/*
 * Turns SDL events into Win32-style window messages for one window. TranslateSdlEvent dispatches
 * on the event type to helpers, and each helper appends zero or more messages through a
 * MessageWriter into the caller's fixed array. The function returns how many messages were stored.
 * An EventTranslateContext supplies what SDL events lack: the target hwnd, the current client
 * size, the letterbox mapping, the active flag, the held mouse buttons and the modifiers. The
 * caller must keep it current between calls. Mouse positions pass through MapWindowPointToClient
 * into client space. Keys pass through VirtualKeyFromSdlKeycode and ScanCodeFromSdlScancode to
 * build wParam and lParam.
 */
#include "platform/EventTranslate.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#ifndef SIZE_RESTORED
#error "Win32Window.h must define the WM_SIZE kinds"
#endif

namespace {

// Collects messages for one hwnd into a caller-owned array. Messages past capacity, or any message
// when the array is null, are dropped, so Count() reports the number stored rather than the number
// produced.
class MessageWriter {
 public:
  MessageWriter(HWND hwnd, TranslatedMessage* out, size_t capacity) : hwnd_(hwnd), out_(out), capacity_(capacity) {}
  void Add(UINT message, WPARAM wParam, LPARAM lParam) {
    if (out_ != nullptr && count_ < capacity_) out_[count_++] = TranslatedMessage{hwnd_, message, wParam, lParam};
  }
  size_t Count() const { return count_; }

 private:
  HWND hwnd_;
  TranslatedMessage* out_;
  size_t capacity_;
  size_t count_ = 0;
};

// MAKELONG keeps the low 16 bits of each coordinate. Going through DWORD zero-extends rather than
// sign-extends into a 64-bit LPARAM, and the halves still read back as signed shorts.
LPARAM PackPoint(int x, int y) { return static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(x, y))); }

WPARAM ModifierKeys(Uint16 modifiers) {
  WPARAM keys = 0;
  if (modifiers & KMOD_SHIFT) keys |= MK_SHIFT;
  if (modifiers & KMOD_CTRL) keys |= MK_CONTROL;
  return keys;
}

// Builds the button part of wParam from SDL's held-button mask, for motion events, which carry
// their own state.
WPARAM ButtonMask(Uint32 sdlState) {
  WPARAM keys = 0;
  if (sdlState & SDL_BUTTON_LMASK) keys |= MK_LBUTTON;
  if (sdlState & SDL_BUTTON_RMASK) keys |= MK_RBUTTON;
  if (sdlState & SDL_BUTTON_MMASK) keys |= MK_MBUTTON;
  return keys;
}

void TranslateKey(const SDL_KeyboardEvent& key, const EventTranslateContext& context, MessageWriter& out) {
  const int vk = VirtualKeyFromSdlKeycode(key.keysym.sym);
  // Keys with no virtual-key equivalent produce no message at all.
  if (vk == 0) return;
  // Read as a plain integer: an event from outside may hold a value the enumeration does not.
  int code = 0;
  // The copy into a plain int needs the scancode to have int's size. The assertion stops the build
  // if it does not.
  static_assert(sizeof code == sizeof key.keysym.scancode);
  std::memcpy(&code, &key.keysym.scancode, sizeof code);
  if (code < 0 || code >= SDL_NUM_SCANCODES) return;  // not a key any keyboard has
  bool extended = false;
  const int scan = ScanCodeFromSdlScancode(static_cast<SDL_Scancode>(code), &extended);
  const bool up = key.type == SDL_KEYUP;
  // A bare Alt press counts as Alt held, so the Alt key's own down and up become system-key
  // messages like other Alt chords.
  const bool alt = (key.keysym.mod & KMOD_ALT) != 0 || key.keysym.sym == SDLK_LALT || key.keysym.sym == SDLK_RALT;
  // As on the system, keys pressed with Alt (and F10, the menu key) are system keys.
  const bool system = alt || vk == VK_F10;
  // The lParam layout follows the keyboard-message format: repeat count 1 in bits 0-15, scan code
  // in bits 16-23, the extended flag in bit 24, the Alt context in bit 29, the previous key state
  // in bit 30 (set on release or auto-repeat) and the transition state in bit 31 (set on release).
  DWORD bits = 1u | (static_cast<DWORD>(scan & 0xFF) << 16);
  if (extended) bits |= 1u << 24;
  if (alt) bits |= 1u << 29;
  if (up || key.repeat != 0) bits |= 1u << 30;
  if (up) bits |= 1u << 31;
  const UINT message = up ? (system ? WM_SYSKEYUP : WM_KEYUP) : (system ? WM_SYSKEYDOWN : WM_KEYDOWN);
  out.Add(message, static_cast<WPARAM>(vk), static_cast<LPARAM>(bits));
}

// Decodes one UTF-8 sequence of text[pos..end); returns its length, or 0 for an invalid byte
// (stray continuation, overlong form, surrogate, beyond U+10FFFF, or cut short).
size_t DecodeUtf8(const unsigned char* text, size_t pos, size_t end, Uint32* codePoint) {
  const unsigned char lead = text[pos];
  if (lead < 0x80) {
    *codePoint = lead;
    return 1;
  }
  size_t length;
  Uint32 value;
  Uint32 minimum;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    // Example: "é" is C3 A9. Its lead byte matches the two-byte form with value 0x03, then (0x03
    // << 6) | 0x29 = 0xE9, which is at least the minimum 0x80, so length 2 is returned.
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by end fails here rather than reading past the text.
  if (end - pos < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    const unsigned char c = text[pos + i];
    if ((c & 0xC0) != 0x80) return 0;
    value = (value << 6) | (c & 0x3F);
  }
  // Overlong forms fail on the minimum. Example: C0 80 decodes to 0, which is below 0x80.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *codePoint = value;
  return length;
}

void TranslateText(const SDL_TextInputEvent& text, MessageWriter& out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.text);
  // The SDL text buffer is a fixed array. Its NUL terminator is looked for only within that array.
  const size_t limit = sizeof(text.text);
  size_t end = 0;
  while (end < limit && bytes[end] != 0) ++end;
  size_t pos = 0;
  while (pos < end) {
    Uint32 codePoint = 0;
    const size_t length = DecodeUtf8(bytes, pos, end, &codePoint);
    if (length == 0) {  // skip the bad byte and go on with the rest
      ++pos;
      continue;
    }
    pos += length;
    // Control characters come from TranslateMessage for their keys; text input must not double them.
    if (codePoint < 0x20 || codePoint == 0x7F) continue;
    // Code points that fit the single-byte code page go out as WM_CHAR with that byte. All others
    // go out as WM_UNICHAR with the full code point. The lParam of 1 is the repeat count.
    const int byte = Windows1252FromCodePoint(codePoint);
    if (byte >= 0) {
      out.Add(WM_CHAR, static_cast<WPARAM>(byte), 1);
    } else {
      out.Add(WM_UNICHAR, static_cast<WPARAM>(codePoint), 1);
    }
  }
}

LPARAM ClientSizeParam(const EventTranslateContext& context) {
  // Negative client sizes are reported as 0 rather than wrapping inside PackPoint.
  return PackPoint(std::max(context.clientWidth, 0), std::max(context.clientHeight, 0));
}

// A zero or negative destination size means no letterboxing: window pixels are client pixels.
bool Mapped(const PlatformClientMapping& m) { return m.destWidth > 0 && m.destHeight > 0; }

void TranslateWindowEvent(const SDL_WindowEvent& window, const EventTranslateContext& context, MessageWriter& out) {
  switch (window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
      out.Add(WM_PAINT, 0, 0);
      break;
    case SDL_WINDOWEVENT_MOVED:
      out.Add(WM_MOVE, 0, PackPoint(window.data1, window.data2));
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // A letterboxed client keeps its logical size whatever the window's pixels become.
      if (Mapped(context.mapping)) {
        // Example: a 320x240 client shown in a resized 1280x960 window still reports 320x240 here.
        out.Add(WM_SIZE, SIZE_RESTORED, ClientSizeParam(context));
      } else {
        out.Add(WM_SIZE, SIZE_RESTORED, PackPoint(std::max(window.data1, 0), std::max(window.data2, 0)));
      }
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      out.Add(WM_SIZE, SIZE_MINIMIZED, 0);
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      // The maximise box: the window procedure decides, as with the system's command; what it passes
      // on, DefWindowProcA carries out.
      out.Add(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
      break;
    case SDL_WINDOWEVENT_RESTORED:
      out.Add(WM_SIZE, SIZE_RESTORED, ClientSizeParam(context));
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      // WM_ACTIVATEAPP is sent only when the active flag would change, so repeated focus events
      // from SDL produce one message.
      if (!context.active) out.Add(WM_ACTIVATEAPP, 1, 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (context.active) out.Add(WM_ACTIVATEAPP, 0, 0);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      out.Add(WM_CLOSE, 0, 0);
      break;
    default:
      break;
  }
}

bool ClientPoint(const EventTranslateContext& context, Sint32 x, Sint32 y, LPARAM* lParam) {
  int cx = 0;
  int cy = 0;
  if (!MapWindowPointToClient(context.mapping, context.clientWidth, context.clientHeight, x, y, &cx, &cy)) return false;
  *lParam = PackPoint(cx, cy);
  return true;
}

void TranslateButton(const SDL_MouseButtonEvent& button, const EventTranslateContext& context, MessageWriter& out) {
  WPARAM bit;
  UINT down;
  UINT up;
  UINT doubleClick;
  switch (button.button) {
    case SDL_BUTTON_LEFT:
      bit = MK_LBUTTON, down = WM_LBUTTONDOWN, up = WM_LBUTTONUP, doubleClick = WM_LBUTTONDBLCLK;
      break;
    case SDL_BUTTON_RIGHT:
      bit = MK_RBUTTON, down = WM_RBUTTONDOWN, up = WM_RBUTTONUP, doubleClick = WM_RBUTTONDBLCLK;
      break;
    case SDL_BUTTON_MIDDLE:
      bit = MK_MBUTTON, down = WM_MBUTTONDOWN, up = WM_MBUTTONUP, doubleClick = WM_MBUTTONDBLCLK;
      break;
    default:
      return;
  }
  LPARAM where = 0;
  // Clicks that cannot be mapped into the client produce no message.
  if (!ClientPoint(context, button.x, button.y, &where)) return;
  const bool pressed = button.type == SDL_MOUSEBUTTONDOWN;
  // wParam reflects the button state after this event: the pressed button is added on press and
  // removed on release, and the other held buttons come from the context.
  WPARAM keys = context.mouseButtons & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON);
  keys = pressed ? (keys | bit) : (keys & ~bit);
  keys |= ModifierKeys(context.keyModifiers);
  UINT message = pressed ? down : up;
  // Only even click counts become double-clicks. Clicks 2 and 4 give DBLCLK, while click 3 gives a
  // plain down, the same alternation the system uses. A window without double-click support gets
  // plain downs.
  if (pressed && context.doubleClicks && button.clicks >= 2 && button.clicks % 2 == 0) message = doubleClick;
  out.Add(message, keys, where);
}

}  // namespace

// Returns 0 for event types that carry no window, such as SDL_QUIT.
Uint32 SdlEventWindowId(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT: return event.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return event.key.windowID;
    case SDL_TEXTINPUT: return event.text.windowID;
    case SDL_MOUSEMOTION: return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return event.button.windowID;
    case SDL_MOUSEWHEEL: return event.wheel.windowID;
    default: return 0;
  }
}

size_t TranslateSdlEvent(const SDL_Event& event, const EventTranslateContext& context, TranslatedMessage* out,
                         size_t capacity) {
  // Without a target window nothing is produced, even for SDL_QUIT.
  if (context.hwnd == nullptr) return 0;
  MessageWriter writer(context.hwnd, out, capacity);
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      TranslateKey(event.key, context, writer);
      break;
    case SDL_TEXTINPUT:
      TranslateText(event.text, writer);
      break;
    case SDL_MOUSEMOTION: {
      LPARAM where = 0;
      if (ClientPoint(context, event.motion.x, event.motion.y, &where)) {
        writer.Add(WM_MOUSEMOVE, ButtonMask(event.motion.state) | ModifierKeys(context.keyModifiers), where);
      }
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      TranslateButton(event.button, context, writer);
      break;
    case SDL_WINDOWEVENT:
      TranslateWindowEvent(event.window, context, writer);
      break;
    case SDL_QUIT:
      writer.Add(WM_CLOSE, 0, 0);
      break;
    default:
      break;
  }
  return writer.Count();
}

bool MapWindowPointToClient(const PlatformClientMapping& mapping, int clientWidth, int clientHeight, int x, int y,
                            int* clientX, int* clientY) {
  int64_t cx = x;
  int64_t cy = y;
  int64_t width = clientWidth;
  int64_t height = clientHeight;
  // With letterboxing, the point is rescaled from the destination rectangle to the mapping's
  // client size. Example: destX 80, destWidth 640, client width 320, x 400 gives (400 - 80) * 320
  // / 640 = 160.
  if (Mapped(mapping)) {
    if (mapping.clientWidth <= 0 || mapping.clientHeight <= 0) return false;
    width = mapping.clientWidth;
    height = mapping.clientHeight;
    // 64-bit products: no window coordinate can overflow them.
    cx = (static_cast<int64_t>(x) - mapping.destX) * width / mapping.destWidth;
    cy = (static_cast<int64_t>(y) - mapping.destY) * height / mapping.destHeight;
    // Example: x 79 with destX 80 gives -320 / 640, which truncates to 0. Setting -1 keeps the
    // point on the outside before the clamp below.
    if (x < mapping.destX) cx = -1;  // division truncates towards zero; anything left of the picture is outside
    if (y < mapping.destY) cy = -1;
  }
  // The cap of 0x8000 keeps the largest coordinate, 0x7FFF, inside the signed 16-bit half that
  // PackPoint writes.
  if (width <= 0 || height <= 0 || width > 0x8000 || height > 0x8000) return false;
  *clientX = static_cast<int>(std::clamp<int64_t>(cx, 0, width - 1));
  *clientY = static_cast<int>(std::clamp<int64_t>(cy, 0, height - 1));
  return true;
}

int VirtualKeyFromSdlKeycode(SDL_Keycode key) {
  // The Win32 virtual keys for letters and digits equal their upper-case ASCII codes, so these
  // ranges map by offset.
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + (key - SDLK_F1);
  // VK_F13 through VK_F24 follow VK_F12 in sequence, which is why the offset starts at 12.
  if (key >= SDLK_F13 && key <= SDLK_F24) return VK_F1 + 12 + (key - SDLK_F13);
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return VK_NUMPAD1 + (key - SDLK_KP_1);
  switch (key) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_CLEAR: return VK_CLEAR;
    case SDLK_RETURN: return VK_RETURN;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_LGUI: return VK_LWIN;
    case SDLK_RGUI: return VK_RWIN;
    case SDLK_APPLICATION: return VK_APPS;
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_SCROLLLOCK: return VK_SCROLL;
    case SDLK_LSHIFT:
    // Both sides map to the side-neutral key. SideVirtualKeyFromSdlKeycode gives the left/right
    // codes.
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    default: return 0;
  }
}

// Returns the left/right-specific virtual key for Shift, Ctrl and Alt, and 0 for every other key.
int SideVirtualKeyFromSdlKeycode(SDL_Keycode key) {
  switch (key) {
    case SDLK_LSHIFT: return VK_LSHIFT;
    case SDLK_RSHIFT: return VK_RSHIFT;
    case SDLK_LCTRL: return VK_LCONTROL;
    case SDLK_RCTRL: return VK_RCONTROL;
    case SDLK_LALT: return VK_LMENU;
    case SDLK_RALT: return VK_RMENU;
    default: return 0;
  }
}

int ScanCodeFromSdlScancode(SDL_Scancode code, bool* extended) {
  // Set-1 codes of the letters A..Z, which SDL numbers in alphabetical order.
  static const unsigned char kLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                             0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                             0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  bool ext = false;
  int scan = 0;
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
    scan = kLetters[code - SDL_SCANCODE_A];
  } else if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_0) {
    scan = 0x02 + (code - SDL_SCANCODE_1);
  } else if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F10) {
    scan = 0x3B + (code - SDL_SCANCODE_F1);
  } else {
    switch (code) {
      case SDL_SCANCODE_RETURN: scan = 0x1C; break;
      case SDL_SCANCODE_ESCAPE: scan = 0x01; break;
      case SDL_SCANCODE_BACKSPACE: scan = 0x0E; break;
      case SDL_SCANCODE_TAB: scan = 0x0F; break;
      case SDL_SCANCODE_SPACE: scan = 0x39; break;
      case SDL_SCANCODE_MINUS: scan = 0x0C; break;
      case SDL_SCANCODE_EQUALS: scan = 0x0D; break;
      case SDL_SCANCODE_LEFTBRACKET: scan = 0x1A; break;
      case SDL_SCANCODE_RIGHTBRACKET: scan = 0x1B; break;
      case SDL_SCANCODE_BACKSLASH:
      case SDL_SCANCODE_NONUSHASH: scan = 0x2B; break;
      case SDL_SCANCODE_SEMICOLON: scan = 0x27; break;
      case SDL_SCANCODE_APOSTROPHE: scan = 0x28; break;
      case SDL_SCANCODE_GRAVE: scan = 0x29; break;
      case SDL_SCANCODE_COMMA: scan = 0x33; break;
      case SDL_SCANCODE_PERIOD: scan = 0x34; break;
      case SDL_SCANCODE_SLASH: scan = 0x35; break;
      case SDL_SCANCODE_CAPSLOCK: scan = 0x3A; break;
      case SDL_SCANCODE_F11: scan = 0x57; break;
      case SDL_SCANCODE_F12: scan = 0x58; break;
      // Keys marked extended share their scan byte with another key, for example the arrows and
      // the keypad digits. The extended flag, which becomes lParam bit 24, is what tells them
      // apart.
      case SDL_SCANCODE_PRINTSCREEN: scan = 0x37, ext = true; break;
      case SDL_SCANCODE_SCROLLLOCK: scan = 0x46; break;
      case SDL_SCANCODE_PAUSE: scan = 0x45; break;
      case SDL_SCANCODE_INSERT: scan = 0x52, ext = true; break;
      case SDL_SCANCODE_HOME: scan = 0x47, ext = true; break;
      case SDL_SCANCODE_PAGEUP: scan = 0x49, ext = true; break;
      case SDL_SCANCODE_DELETE: scan = 0x53, ext = true; break;
      case SDL_SCANCODE_END: scan = 0x4F, ext = true; break;
      case SDL_SCANCODE_PAGEDOWN: scan = 0x51, ext = true; break;
      case SDL_SCANCODE_RIGHT: scan = 0x4D, ext = true; break;
      case SDL_SCANCODE_LEFT: scan = 0x4B, ext = true; break;
      case SDL_SCANCODE_DOWN: scan = 0x50, ext = true; break;
      case SDL_SCANCODE_UP: scan = 0x48, ext = true; break;
      case SDL_SCANCODE_NUMLOCKCLEAR: scan = 0x45, ext = true; break;
      case SDL_SCANCODE_KP_DIVIDE: scan = 0x35, ext = true; break;
      case SDL_SCANCODE_KP_MULTIPLY: scan = 0x37; break;
      case SDL_SCANCODE_KP_MINUS: scan = 0x4A; break;
      case SDL_SCANCODE_KP_PLUS: scan = 0x4E; break;
      case SDL_SCANCODE_KP_ENTER: scan = 0x1C, ext = true; break;
      case SDL_SCANCODE_KP_1: scan = 0x4F; break;
      case SDL_SCANCODE_KP_2: scan = 0x50; break;
      case SDL_SCANCODE_KP_3: scan = 0x51; break;
      case SDL_SCANCODE_KP_4: scan = 0x4B; break;
      case SDL_SCANCODE_KP_5: scan = 0x4C; break;
      case SDL_SCANCODE_KP_6: scan = 0x4D; break;
      case SDL_SCANCODE_KP_7: scan = 0x47; break;
      case SDL_SCANCODE_KP_8: scan = 0x48; break;
      case SDL_SCANCODE_KP_9: scan = 0x49; break;
      case SDL_SCANCODE_KP_0: scan = 0x52; break;
      case SDL_SCANCODE_KP_PERIOD: scan = 0x53; break;
      case SDL_SCANCODE_NONUSBACKSLASH: scan = 0x56; break;
      case SDL_SCANCODE_APPLICATION: scan = 0x5D, ext = true; break;
      case SDL_SCANCODE_LCTRL: scan = 0x1D; break;
      case SDL_SCANCODE_LSHIFT: scan = 0x2A; break;
      case SDL_SCANCODE_LALT: scan = 0x38; break;
      case SDL_SCANCODE_LGUI: scan = 0x5B, ext = true; break;
      case SDL_SCANCODE_RCTRL: scan = 0x1D, ext = true; break;
      case SDL_SCANCODE_RSHIFT: scan = 0x36; break;
      case SDL_SCANCODE_RALT: scan = 0x38, ext = true; break;
      case SDL_SCANCODE_RGUI: scan = 0x5C, ext = true; break;
      default: break;
    }
  }
  // The extended flag is optional output. Callers may pass null when they only need the scan code.
  if (extended != nullptr) *extended = ext;
  return scan;
}

