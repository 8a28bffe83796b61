// Windows over SDL windows, the message pump and the keyboard and mouse state.
//
// Window records live in a table keyed by handle; handles are never reused, so a stale handle is simply
// not found. Everything here but the queue belongs to the main thread (the one that created the first
// window), the only thread that pumps SDL.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "platform/EventTranslate.h"
#include "platform/MessageQueue.h"
#include "platform/PlatformWindowInternal.h"
#include "platform/QuitSignal.h"
#include "platform/SingleInstance.h"
#include "platform/Win32Gdi.h"
#include "platform/WindowResources.h"
#include "platform/Win32Window.h"

namespace {

// These subsystems are started for the first window and stopped when the last one is destroyed.
constexpr Uint32 kSdlSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
constexpr int kDefaultWidth = 640;  // CW_USEDEFAULT sizes
constexpr int kDefaultHeight = 480;
// Explicit sizes are clamped to between 1 and this value.
constexpr int kMaxWindowSide = 16384;
// Events handled by one PeekMessageA: a flood of input cannot keep the loop from its frames.
constexpr int kMaxEventsPerPump = 1024;

// The class as registered. name keeps the caller's spelling, while the classes map keys it in
// upper case.
struct WindowClass {
  std::string name;
  UINT style;
  WNDPROC proc;
  HINSTANCE instance;
  ATOM atom;
};

// Holds the state of one window. destroying is set on entry to DestroyWindow, so FindLive,
// MainWindow and FindWindowA skip the window while its WM_DESTROY runs. A mapping with no
// destination size means the picture is not scaled.
struct Window {
  HWND handle = nullptr;
  std::string className;
  UINT classStyle = 0;
  WNDPROC proc = nullptr;
  std::string title;
  DWORD style = 0;
  DWORD exStyle = 0;
  HMENU menu = nullptr;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  SDL_Window* sdl = nullptr;
  bool shown = false;
  bool iconic = false;
  bool maximized = false;
  bool active = false;
  bool destroying = false;
  PlatformClientMapping mapping{};
};

struct WindowState {
  std::map<std::string, WindowClass> classes;  // by upper-case name
  // Atoms count up from 0xC000 and go back to it when the count wraps to 0.
  ATOM nextAtom = 0xC000;
  std::map<HWND, std::unique_ptr<Window>> windows;  // handles grow, so the first is the oldest
  // Handles step by 0x10 and are never handed out twice.
  uintptr_t nextHandle = 0x10000;
  bool sdlUp = false;
  std::thread::id sdlThread;
  // Keeps a window procedure that calls PeekMessageA during delivery from pumping SDL a second
  // time.
  bool pumping = false;
  PlatformExposeHandler exposeHandler = nullptr;
  void* exposeUser = nullptr;
  PlatformDestroyHandler destroyHandler = nullptr;
  void* destroyUser = nullptr;
  // 0 means ask SDL, -1 means there is no display to ask, and positive values in both fields fix
  // the size.
  int desktopWidth = 0;  // test override
  int desktopHeight = 0;
  int sdlDesktopWidth = 0;  // last size SDL reported
  int sdlDesktopHeight = 0;
  // asyncDown follows SDL events as they are pumped, syncDown follows messages as they are removed
  // from the queue, and toggled flips on each fresh key press.
  bool asyncDown[256] = {};
  bool syncDown[256] = {};
  bool toggled[256] = {};
  WPARAM mouseButtons = 0;
  POINT cursor{0, 0};  // client coordinates of the last mouse message
  HWND cursorWindow = nullptr;
  bool grabbed = false;
  RECT clip{0, 0, 0, 0};  // screen coordinates while grabbed
  bool swapButtons = false;  // test setting of SM_SWAPBUTTON
  HWND lastForeground = nullptr;  // test record of SetForegroundWindow
  int announcedWidth = 0;  // the desktop size the windows were last told of (0: none yet)
  int announcedHeight = 0;
  HCURSOR shownCursor = nullptr;
  int cursorCount = 0;  // ShowCursor's display count: shown at 0 and above
  SDL_Cursor* arrowCursor = nullptr;
  SDL_Cursor* waitCursor = nullptr;
};

// The state is a function-local static, built on first use.
WindowState& S() {
  static WindowState state;
  return state;
}

// Only ASCII letters change case; a null text becomes empty.
std::string Upper(const char* text) {
  std::string out(text ? text : "");
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool SameTextNoCase(const std::string& a, const char* b) { return Upper(a.c_str()) == Upper(b); }

// Titles are Windows-1252 text; SDL wants UTF-8.
std::string Utf8FromAnsi(const std::string& text) {
  std::string out;
  for (unsigned char byte : text) {
    const Uint32 cp = CodePointFromWindows1252(byte);
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

// Find also returns a window that is being destroyed; FindLive does not.
Window* Find(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  auto& windows = S().windows;
  auto it = windows.find(hwnd);
  return it == windows.end() ? nullptr : it->second.get();
}

Window* FindLive(HWND hwnd) {
  Window* w = Find(hwnd);
  return (w != nullptr && !w->destroying) ? w : nullptr;
}

// The map is ordered by handle and handles only grow, so this returns the oldest window still
// alive.
Window* MainWindow() {
  for (auto& [handle, w] : S().windows) {
    if (!w->destroying) return w.get();
  }
  return nullptr;
}

Window* FindBySdlId(Uint32 id) {
  for (auto& [handle, w] : S().windows) {
    // A window being destroyed ends the search with null rather than being skipped.
    if (w->sdl != nullptr && SDL_GetWindowID(w->sdl) == id) return w->destroying ? nullptr : w.get();
  }
  return nullptr;
}

// An integer atom in the pointer is searched for linearly; a text name is looked up by its
// upper-case key.
const WindowClass* FindClass(LPCSTR name) {
  if (name == nullptr) return nullptr;
  auto& classes = S().classes;
  if (IS_INTRESOURCE(name)) {
    const ATOM atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
    for (auto& [key, c] : classes) {
      if (c.atom == atom) return &c;
    }
    return nullptr;
  }
  auto it = classes.find(Upper(name));
  return it == classes.end() ? nullptr : &it->second;
}

bool Mapped(const PlatformClientMapping& m) { return m.destWidth > 0 && m.destHeight > 0; }

// With a mapping, the client size is the logical picture size; without one, it is the SDL window's
// size.
int ClientWidth(const Window& w) { return Mapped(w.mapping) ? w.mapping.clientWidth : w.width; }
int ClientHeight(const Window& w) { return Mapped(w.mapping) ? w.mapping.clientHeight : w.height; }

// When no window system answers, SDL starts a driver without a screen (a 1024x768 desktop nobody sees)
// instead of failing. Such a start counts as failed unless that driver was asked for by name (the tests
// name the dummy one): otherwise a display that is not up yet reads as a small desktop.
bool StartedWithoutScreen() {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (asked != nullptr && asked[0] != '\0') return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return false;
  for (const char* screenless : {"offscreen", "dummy"}) {
    if (SDL_strcasecmp(driver, screenless) == 0) return true;
  }
  return false;
}

// A display server that has only just come up may refuse its first connections: the video start is
// tried a few times, a little longer apart each time (about 1.5 s in all), before it counts as failed.
// The last failure's words go to the error stream, so a start that fails says why.
bool InitVideoSubsystem(Uint32 subsystems) {
  constexpr int kAttempts = 5;
  Uint32 waitMs = 100;
  // Between the five attempts the waits are 100, 200, 400 and 800 ms, 1500 ms in all.
  for (int attempt = 1;; ++attempt) {
    if (SDL_InitSubSystem(subsystems) == 0) {
      if (!StartedWithoutScreen()) return true;
      const std::string driver = SDL_GetCurrentVideoDriver();
      // The screenless start is shut down, so the next attempt starts fresh. The error is set
      // after the quit, so it is still there when it is printed.
      SDL_QuitSubSystem(subsystems);
      SDL_SetError("no window system answered (only SDL's \"%s\" driver, which has no screen, started)",
                   driver.c_str());
    }
    if (attempt == kAttempts) break;
    SDL_Delay(waitMs);
    waitMs *= 2;
  }
  std::fprintf(stderr, "The display could not be started: %s\n", SDL_GetError());
  return false;
}

bool StartSdl() {
  WindowState& s = S();
  if (s.sdlUp) return true;
  // Window surfaces (the software renderer's and the dialogs') go straight to the window system rather
  // than through an OpenGL texture, which on a driver drawing on the processor costs several copies and
  // a rasterized quad per frame. The environment's SDL_FRAMEBUFFER_ACCELERATION still wins.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!InitVideoSubsystem(kSdlSubsystems)) return false;
  PlatformWatchQuitSignals();
  s.sdlUp = true;
  s.sdlThread = std::this_thread::get_id();
  return true;
}

// Only runs once the last window record is gone. The cursors are freed and forgotten, so SetCursor
// creates new ones after the next start. The announced size is reset, so the next first window
// only notes the desktop. Held keys and buttons are cleared because no release events will arrive
// for them.
void StopSdlWhenUnused() {
  WindowState& s = S();
  if (!s.sdlUp || !s.windows.empty()) return;
  if (s.arrowCursor != nullptr) SDL_FreeCursor(s.arrowCursor);
  if (s.waitCursor != nullptr) SDL_FreeCursor(s.waitCursor);
  s.arrowCursor = s.waitCursor = nullptr;
  s.announcedWidth = s.announcedHeight = 0;
  SDL_QuitSubSystem(kSdlSubsystems);
  s.sdlUp = false;
  s.mouseButtons = 0;
  std::fill(std::begin(s.asyncDown), std::end(s.asyncDown), false);
}

void SetKey(bool* table, int vk, bool down) {
  // vk 0 and values outside the table are ignored.
  if (vk > 0 && vk < 256) table[vk] = down;
}

// The generic modifier keys are down while either side is.
void SyncGenericModifiers(bool* table) {
  // With LSHIFT released while RSHIFT is still held, VK_SHIFT stays down.
  table[VK_SHIFT] = table[VK_LSHIFT] || table[VK_RSHIFT];
  table[VK_CONTROL] = table[VK_LCONTROL] || table[VK_RCONTROL];
  table[VK_MENU] = table[VK_LMENU] || table[VK_RMENU];
}

void UpdateAsyncState(const SDL_Event& e) {
  WindowState& s = S();
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = e.type == SDL_KEYDOWN;
      // Side-specific keys set their own entry and then the generic one; every other key sets its
      // plain virtual key.
      const int side = SideVirtualKeyFromSdlKeycode(e.key.keysym.sym);
      if (side != 0) {
        SetKey(s.asyncDown, side, down);
        SyncGenericModifiers(s.asyncDown);
      } else {
        SetKey(s.asyncDown, VirtualKeyFromSdlKeycode(e.key.keysym.sym), down);
      }
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      WPARAM bit = 0;
      int vk = 0;
      if (e.button.button == SDL_BUTTON_LEFT) bit = MK_LBUTTON, vk = VK_LBUTTON;
      if (e.button.button == SDL_BUTTON_RIGHT) bit = MK_RBUTTON, vk = VK_RBUTTON;
      if (e.button.button == SDL_BUTTON_MIDDLE) bit = MK_MBUTTON, vk = VK_MBUTTON;
      // Buttons other than left, right and middle change nothing.
      if (vk == 0) break;
      s.mouseButtons = down ? (s.mouseButtons | bit) : (s.mouseButtons & ~bit);
      SetKey(s.asyncDown, vk, down);
      break;
    }
    default:
      break;
  }
}

// The key state GetKeyState reports follows the messages as they are taken from the queue.
void UpdateSyncState(const MSG& msg) {
  WindowState& s = S();
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
      // The lParam fields are read as in a Win32 key message: scan code in bits 16-23, extended
      // flag in bit 24 and previous state in bit 30.
      const int vk = static_cast<int>(msg.wParam & 0xFF);
      const bool extended = (msg.lParam >> 24) & 1;
      const int scan = static_cast<int>((msg.lParam >> 16) & 0xFF);
      const bool wasDown = (msg.lParam >> 30) & 1;
      // Auto-repeat has bit 30 set and does not flip the toggle. Two separate presses of Caps Lock
      // turn it on and then off.
      if (down && !wasDown) s.toggled[vk] = !s.toggled[vk];
      int side = 0;
      // Scan code 0x36 is taken as the right Shift and any other as the left.
      if (vk == VK_SHIFT) side = scan == 0x36 ? VK_RSHIFT : VK_LSHIFT;
      if (vk == VK_CONTROL) side = extended ? VK_RCONTROL : VK_LCONTROL;
      if (vk == VK_MENU) side = extended ? VK_RMENU : VK_LMENU;
      if (side != 0) {
        SetKey(s.syncDown, side, down);
        SyncGenericModifiers(s.syncDown);
      } else {
        SetKey(s.syncDown, vk, down);
      }
      break;
    }
    case WM_LBUTTONDOWN:
    // A double-click counts as the button going down.
    case WM_LBUTTONDBLCLK: s.syncDown[VK_LBUTTON] = true; break;
    case WM_LBUTTONUP: s.syncDown[VK_LBUTTON] = false; break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: s.syncDown[VK_RBUTTON] = true; break;
    case WM_RBUTTONUP: s.syncDown[VK_RBUTTON] = false; break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: s.syncDown[VK_MBUTTON] = true; break;
    case WM_MBUTTONUP: s.syncDown[VK_MBUTTON] = false; break;
    default: break;
  }
}

// SDL hands over ownership of the texts in these events.
void ReleaseEventData(SDL_Event& e) {
  // These texts are freed after DeliverEvent has finished with the event.
  if (e.type == SDL_DROPFILE || e.type == SDL_DROPTEXT) SDL_free(e.drop.file);
  if (e.type == SDL_TEXTEDITING_EXT) SDL_free(e.editExt.text);
}

// Tells every window of a new desktop size, once per change; the first size seen is only noted.
void CheckDesktopSize() {
  WindowState& s = S();
  if (s.windows.empty()) return;
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  if (width <= 0 || height <= 0 || (width == s.announcedWidth && height == s.announcedHeight)) return;
  const bool known = s.announcedWidth > 0;
  s.announcedWidth = width;
  s.announcedHeight = height;
  if (!known) return;
  // The colour depth comes from a display information context, deleted again straight away.
  const HDC ic = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
  const WPARAM bits = static_cast<WPARAM>(GetDeviceCaps(ic, BITSPIXEL));
  DeleteDC(ic);
  for (auto& [handle, w] : s.windows) {
    if (!w->destroying) MessageQueuePost(handle, WM_DISPLAYCHANGE, bits, MAKELPARAM(width, height));
  }
}

void DeliverEvent(const SDL_Event& e) {
  WindowState& s = S();
  // The async key state follows every event, even one that reaches no window.
  UpdateAsyncState(e);
  const Uint32 id = SdlEventWindowId(e);
  // Events with no window id go to the oldest live window.
  Window* w = id != 0 ? FindBySdlId(id) : MainWindow();
  if (w == nullptr) return;
  const HWND hwnd = w->handle;
  if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED && s.exposeHandler != nullptr) {
    s.exposeHandler(hwnd, s.exposeUser);
    // The expose handler may have destroyed the window, so the record is looked up again.
    w = FindLive(hwnd);
    if (w == nullptr) return;
  }
  // The translator works from a snapshot of the window's state taken before any of this event's
  // messages are applied.
  EventTranslateContext context;
  context.hwnd = hwnd;
  context.doubleClicks = (w->classStyle & CS_DBLCLKS) != 0;
  context.active = w->active;
  context.clientWidth = ClientWidth(*w);
  context.clientHeight = ClientHeight(*w);
  context.mapping = w->mapping;
  context.mouseButtons = s.mouseButtons;
  context.keyModifiers = static_cast<Uint16>(SDL_GetModState());
  TranslatedMessage out[kMaxTranslatedMessages];
  const size_t count = TranslateSdlEvent(e, context, out, kMaxTranslatedMessages);
  for (size_t i = 0; i < count; ++i) {
    const TranslatedMessage& m = out[i];
    switch (m.message) {
      case WM_PAINT:
        // Paint requests go through their own queue call; continue skips the plain post below.
        MessageQueuePostPaint(hwnd);
        continue;
      case WM_ACTIVATEAPP:
        w->active = m.wParam != 0;
        break;
      case WM_MOVE:
        // The cast to SHORT keeps negative positions: a low word of 0xFFF6 gives x = -10.
        w->x = static_cast<SHORT>(LOWORD(m.lParam));
        w->y = static_cast<SHORT>(HIWORD(m.lParam));
        break;
      case WM_SYSCOMMAND:
        if ((m.wParam & 0xFFF0) == SC_MAXIMIZE) w->maximized = true, w->iconic = false;
        break;
      case WM_SIZE:
        w->iconic = m.wParam == SIZE_MINIMIZED;
        if (m.wParam == SIZE_RESTORED) w->maximized = false;
        // With a mapping, the logical client size is left as set and is not overwritten by the
        // window's pixel size.
        if (m.wParam != SIZE_MINIMIZED && !Mapped(w->mapping)) {
          w->width = LOWORD(m.lParam);
          w->height = HIWORD(m.lParam);
        }
        break;
      default:
        if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) {
          // Mouse messages record the cursor in client coordinates, along with the window they
          // came in.
          s.cursor = POINT{static_cast<LONG>(LOWORD(m.lParam)), static_cast<LONG>(HIWORD(m.lParam))};
          s.cursorWindow = hwnd;
        }
        break;
    }
    MessageQueuePost(m.hwnd, m.message, m.wParam, m.lParam);
  }
}

void PumpEvents() {
  WindowState& s = S();
  // Only the SDL thread pumps, and never from inside its own delivery.
  if (!s.sdlUp || s.pumping || std::this_thread::get_id() != s.sdlThread) return;
  s.pumping = true;
  SDL_PumpEvents();
  SDL_Event batch[64];
  int handled = 0;
  // No new batch is taken once 1024 events or more have been handled; the rest wait for the next
  // call.
  while (handled < kMaxEventsPerPump) {
    const int n = SDL_PeepEvents(batch, 64, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    if (n <= 0) break;
    for (int i = 0; i < n; ++i) {
      DeliverEvent(batch[i]);
      ReleaseEventData(batch[i]);
    }
    handled += n;
  }
  // Not every system reports a new desktop mode with an event of its own, but it comes with some event
  // (a display, move or size event of the windows), after which the desktop size is read again.
  if (handled > 0) CheckDesktopSize();
  // This runs on every pump, even when no event came.
  PlatformPollSingleInstance();
  s.pumping = false;
}

// The clip rectangle in the window's own pixels (through the client mapping when the picture is scaled),
// set as its mouse rectangle; a rectangle that misses the window leaves it just grabbed.
void ApplyClip(Window& w) {
  WindowState& s = S();
  if (w.sdl == nullptr) return;
  if (!s.grabbed) {
    SDL_SetWindowMouseRect(w.sdl, nullptr);
    SDL_SetWindowGrab(w.sdl, SDL_FALSE);
    return;
  }
  // The position is read fresh because the window may have been moved since the last event.
  SDL_GetWindowPosition(w.sdl, &w.x, &w.y);
  int left = s.clip.left - w.x;
  int top = s.clip.top - w.y;
  int right = s.clip.right - w.x;
  int bottom = s.clip.bottom - w.y;
  const PlatformClientMapping& m = w.mapping;
  if (m.destWidth > 0 && m.destHeight > 0 && m.clientWidth > 0 && m.clientHeight > 0) {
    left = m.destX + static_cast<int>(static_cast<long long>(left) * m.destWidth / m.clientWidth);
    right = m.destX + static_cast<int>(static_cast<long long>(right) * m.destWidth / m.clientWidth);
    top = m.destY + static_cast<int>(static_cast<long long>(top) * m.destHeight / m.clientHeight);
    bottom = m.destY + static_cast<int>(static_cast<long long>(bottom) * m.destHeight / m.clientHeight);
  }
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(w.sdl, &width, &height);
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width);
  bottom = std::min(bottom, height);
  if (right > left && bottom > top) {
    const SDL_Rect area{left, top, right - left, bottom - top};
    SDL_SetWindowMouseRect(w.sdl, &area);
  } else {
    SDL_SetWindowMouseRect(w.sdl, nullptr);
  }
  SDL_SetWindowGrab(w.sdl, SDL_TRUE);
}

// The last client position is shifted by the window's current position. When that window is gone,
// the client coordinates are returned unchanged.
POINT CursorScreenPos() {
  WindowState& s = S();
  POINT p = s.cursor;
  if (Window* w = FindLive(s.cursorWindow)) {
    if (w->sdl != nullptr) SDL_GetWindowPosition(w->sdl, &w->x, &w->y);
    p.x += w->x;
    p.y += w->y;
  }
  return p;
}

void Activate(Window* w) {
  // WM_ACTIVATEAPP is sent synchronously, and only when the window is not already active.
  if (w->active) return;
  w->active = true;
  SendMessageA(w->handle, WM_ACTIVATEAPP, 1, 0);
}

}  // namespace

bool PlatformStartVideo(Uint32 subsystems) { return InitVideoSubsystem(subsystems); }

// The same address is returned whatever name is asked for.
HINSTANCE GetModuleHandleA(LPCSTR moduleName) {
  static char module;
  return reinterpret_cast<HINSTANCE>(&module);
}

ATOM RegisterClassA(const WNDCLASSA* wndClass) {
  // Names given as integer atoms, empty names and classes with no procedure are refused.
  if (wndClass == nullptr || wndClass->lpszClassName == nullptr || IS_INTRESOURCE(wndClass->lpszClassName) ||
      wndClass->lpszClassName[0] == '\0' || wndClass->lpfnWndProc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WindowState& s = S();
  const std::string key = Upper(wndClass->lpszClassName);
  // Names clash regardless of case, so "Main" and "MAIN" cannot both be registered.
  if (s.classes.count(key) != 0) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  const ATOM atom = s.nextAtom++;
  s.classes[key] = WindowClass{wndClass->lpszClassName, wndClass->style, wndClass->lpfnWndProc, wndClass->hInstance, atom};
  // After atom 0xFFFF the counter wraps to 0 and is set back to 0xC000, so atom 0 is never given
  // out.
  if (s.nextAtom == 0) s.nextAtom = 0xC000;
  return atom;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) {
  const WindowClass* c = FindClass(className);
  if (c == nullptr) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  WindowState& s = S();
  // Any window of the class counts, including one being destroyed.
  for (auto& [handle, w] : s.windows) {
    if (SameTextNoCase(w->className, c->name.c_str())) {
      SetLastError(ERROR_CLASS_HAS_WINDOWS);
      return FALSE;
    }
  }
  // c points into the map, so it is not used after this erase.
  s.classes.erase(Upper(c->name.c_str()));
  return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  const WindowClass* c = FindClass(className);
  if (c == nullptr) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return nullptr;
  }
  WindowState& s = S();
  if (!StartSdl()) return nullptr;

  auto w = std::make_unique<Window>();
  w->className = c->name;
  w->classStyle = c->style;
  w->proc = c->proc;
  w->title = windowName ? windowName : "";
  w->style = style;
  w->exStyle = exStyle;
  w->menu = menu;
  // Width 0 becomes 1 and 20000 becomes 16384.
  w->width = width == CW_USEDEFAULT ? kDefaultWidth : std::clamp(width, 1, kMaxWindowSide);
  w->height = height == CW_USEDEFAULT ? kDefaultHeight : std::clamp(height, 1, kMaxWindowSide);
  // Only x is tested for CW_USEDEFAULT; when it matches, y is ignored as well.
  const bool defaultPlace = x == CW_USEDEFAULT;
  const int sdlX = defaultPlace ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : x;
  const int sdlY = defaultPlace ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : y;

  // Sizes are client sizes: a pop-up has no border, a framed window's frame is the system's own.
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (style & WS_POPUP) flags |= SDL_WINDOW_BORDERLESS;
  if (style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
  if (exStyle & WS_EX_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  w->sdl = SDL_CreateWindow(Utf8FromAnsi(w->title).c_str(), sdlX, sdlY, w->width, w->height, flags);
  if (w->sdl == nullptr) {
    // When this was to be the first window, SDL is stopped again, since the table is still empty.
    StopSdlWhenUnused();
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  SDL_GetWindowPosition(w->sdl, &w->x, &w->y);
  // A window created while the cursor is clipped gets the clip too.
  if (s.grabbed) ApplyClip(*w);

  const HWND handle = reinterpret_cast<HWND>(s.nextHandle);
  s.nextHandle += 0x10;
  w->handle = handle;
  const WNDPROC proc = w->proc;
  // The record is stored and registered with the queue before WM_CREATE, so the procedure can
  // already use the handle and post to it.
  s.windows[handle] = std::move(w);
  MessageQueueAddWindow(handle);

  // The procedure sees the arguments as passed, not the clamped size.
  CREATESTRUCTA create{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style), windowName,
                       className, exStyle};
  // A return of -1 refuses creation: the window is destroyed, which sends WM_DESTROY, and null is
  // returned.
  if (proc(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  if (FindLive(handle) == nullptr) return nullptr;  // the window procedure destroyed it already
  // For the first window, this only records the desktop size.
  CheckDesktopSize();  // notes the desktop the window starts on
  if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOWNORMAL);
  return handle;
}

BOOL DestroyWindow(HWND hwnd) {
  Window* w = FindLive(hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Set first, so a second DestroyWindow from inside WM_DESTROY finds nothing and returns FALSE.
  w->destroying = true;
  const WNDPROC proc = w->proc;
  proc(hwnd, WM_DESTROY, 0, 0);
  // Whatever is still queued for the window, or was posted to it while it went, is dropped.
  MessageQueueRemoveWindow(hwnd);
  WindowState& s = S();
  auto it = s.windows.find(hwnd);
  if (it != s.windows.end()) {
    Window& gone = *it->second;
    if (gone.menu != nullptr) DestroyMenu(gone.menu);
    if (gone.sdl != nullptr) {
      // The handler receives the SDL window while it still exists.
      if (s.destroyHandler != nullptr) s.destroyHandler(hwnd, gone.sdl, s.destroyUser);
      SDL_SetWindowGrab(gone.sdl, SDL_FALSE);
      SDL_DestroyWindow(gone.sdl);
    }
    s.windows.erase(it);
  }
  if (s.cursorWindow == hwnd) s.cursorWindow = nullptr;
  // Destroying the last window shuts SDL down.
  StopSdlWhenUnused();
  return TRUE;
}

// The queue's set of windows: safe from any thread, and true from WM_CREATE through WM_DESTROY.
BOOL IsWindow(HWND hwnd) { return MessageQueueHasWindow(hwnd) ? TRUE : FALSE; }

BOOL IsIconic(HWND hwnd) {
  Window* w = FindLive(hwnd);
  return (w != nullptr && w->iconic) ? TRUE : FALSE;
}

BOOL ShowWindow(HWND hwnd, int command) {
  Window* w = FindLive(hwnd);
  if (w == nullptr) {
    BOOL wasVisible = FALSE;
    // Handles that are not windows are tried as dialog controls, and their previous visibility is
    // returned.
    if (PlatformDialogShowControl(hwnd, command != SW_HIDE, &wasVisible)) return wasVisible;
    return FALSE;
  }
  const BOOL wasVisible = w->shown ? TRUE : FALSE;
  switch (command) {
    case SW_HIDE:
      SDL_HideWindow(w->sdl);
      w->shown = false;
      // Hiding and minimizing return early, so neither activates the window.
      return wasVisible;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
      SDL_ShowWindow(w->sdl);
      SDL_MinimizeWindow(w->sdl);
      w->shown = true;
      w->iconic = true;
      return wasVisible;
    case SW_SHOWMAXIMIZED:
      SDL_ShowWindow(w->sdl);
      SDL_MaximizeWindow(w->sdl);
      w->maximized = true;
      w->iconic = false;
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
      SDL_ShowWindow(w->sdl);
      if (w->iconic || w->maximized) SDL_RestoreWindow(w->sdl);
      w->iconic = false;
      w->maximized = false;
      break;
    default:
      SDL_ShowWindow(w->sdl);
      break;
  }
  w->shown = true;
  // Every other command shows the window and activates it once.
  Activate(w);
  return wasVisible;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
  const WindowClass* c = nullptr;
  if (className != nullptr) {
    c = FindClass(className);
    // A class that is named but not registered finds nothing.
    if (c == nullptr) return nullptr;
  }
  // With no class and no title, the oldest live window is returned.
  for (auto& [handle, w] : S().windows) {
    if (w->destroying) continue;
    if (c != nullptr && !SameTextNoCase(w->className, c->name.c_str())) continue;
    // A game renames its window while it runs, so with a class the title cannot tell windows apart.
    if (c == nullptr && windowName != nullptr && !SameTextNoCase(w->title, windowName)) continue;
    return handle;
  }
  return nullptr;
}

BOOL SetForegroundWindow(HWND hwnd) {
  Window* w = FindLive(hwnd);
  if (w == nullptr) return FALSE;
  SDL_RaiseWindow(w->sdl);
  S().lastForeground = hwnd;
  return TRUE;
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  Window* w = FindLive(hwnd);
  // Handles that are not windows set a dialog's title instead.
  if (w == nullptr) return PlatformDialogSetTitle(hwnd, text) ? TRUE : FALSE;
  w->title = text ? text : "";
  SDL_SetWindowTitle(w->sdl, Utf8FromAnsi(w->title).c_str());
  return TRUE;
}

int GetWindowTextA(HWND hwnd, LPSTR text, int maxCount) {
  Window* w = Find(hwnd);
  if (w == nullptr || text == nullptr || maxCount <= 0) return 0;
  // The title is cut to fit: "Hello" with maxCount 4 gives "Hel" and returns 3.
  const size_t n = std::min(w->title.size(), static_cast<size_t>(maxCount - 1));
  std::memcpy(text, w->title.data(), n);
  text[n] = '\0';
  return static_cast<int>(n);
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  Window* w = Find(hwnd);
  if (w == nullptr || rect == nullptr) return FALSE;
  *rect = RECT{0, 0, ClientWidth(*w), ClientHeight(*w)};
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  Window* w = Find(hwnd);
  if (w == nullptr || rect == nullptr) return FALSE;
  if (w->sdl != nullptr) SDL_GetWindowPosition(w->sdl, &w->x, &w->y);
  *rect = RECT{w->x, w->y, w->x + ClientWidth(*w), w->y + ClientHeight(*w)};
  return TRUE;
}

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
  if (msg == nullptr) return FALSE;
  // The handle is checked against the queue's window set, which holds from WM_CREATE to
  // WM_DESTROY.
  if (hwnd != nullptr && !IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  PumpEvents();
  const bool remove = (removeMsg & PM_REMOVE) != 0;
  if (!MessageQueueTake(msg, hwnd, filterMin, filterMax, remove)) return FALSE;
  msg->pt = CursorScreenPos();
  // Only removed messages update GetKeyState, so peeking without removing leaves the state
  // unchanged.
  if (remove) UpdateSyncState(*msg);
  return TRUE;
}

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return MessageQueuePost(hwnd, msg, wParam, lParam) ? TRUE : FALSE;
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The procedure is called directly on the caller's thread, even while the window is being
  // destroyed.
  Window* w = Find(hwnd);
  if (w == nullptr || w->proc == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return w->proc(hwnd, msg, wParam, lParam);
}

void PostQuitMessage(int exitCode) { MessageQueuePostQuit(exitCode); }

BOOL TranslateMessage(const MSG* msg) {
  if (msg == nullptr) return FALSE;
  switch (msg->message) {
    case WM_KEYDOWN: {
      WPARAM character = 0;
      // Only these four keys yield a WM_CHAR; the call still returns TRUE for every other key
      // message.
      switch (msg->wParam) {
        case VK_BACK: character = 8; break;
        case VK_TAB: character = 9; break;
        case VK_RETURN: character = 13; break;
        case VK_ESCAPE: character = 27; break;
        default: break;
      }
      // At the front, so the character is handled right after its key, ahead of later input.
      if (character != 0) MessageQueuePostFront(msg->hwnd, WM_CHAR, character, msg->lParam);
      return TRUE;
    }
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      return TRUE;
    default:
      return FALSE;
  }
}

LRESULT DispatchMessageA(const MSG* msg) {
  // Messages without a window are not dispatched and give 0.
  if (msg == nullptr || msg->hwnd == nullptr) return 0;
  Window* w = Find(msg->hwnd);
  if (w == nullptr || w->proc == nullptr) return 0;
  return w->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSKEYDOWN:
      // Alt+F4 asks the window to close, by way of the system command as on the system.
      if (wParam == VK_F4 && (lParam & (LPARAM{1} << 29)) != 0) SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessageA(hwnd, WM_CLOSE, 0, 0); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_MAXIMIZE:
          ShowWindow(hwnd, SW_SHOWMAXIMIZED);
          if (Window* w = FindLive(hwnd)) {
            // After maximizing, the procedure is told the client size with SIZE_MAXIMIZED.
            SendMessageA(hwnd, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(ClientWidth(*w), ClientHeight(*w)));
          }
          break;
        default: break;
      }
      return 0;
    default:
      return 0;
  }
}

// Only the swap setting and the screen size are answered. The size comes from the test override
// when one is set; otherwise SDL is asked each time while video is up. While video is down, the
// last answer is reused, and the question is asked again only while no answer has been received
// yet, which can mean the full 1.5 s retry on every call.
int GetSystemMetrics(int index) {
  WindowState& s = S();
  if (index == SM_SWAPBUTTON) return s.swapButtons ? 1 : 0;
  if (index != SM_CXSCREEN && index != SM_CYSCREEN) return 0;  // no frames, captions or menu bars
  if (s.desktopWidth < 0) return 0;
  if (s.desktopWidth > 0 && s.desktopHeight > 0) return index == SM_CXSCREEN ? s.desktopWidth : s.desktopHeight;
  const bool wasUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
  if (wasUp || s.sdlDesktopWidth == 0) {
    // Before the first window the video subsystem is brought up just for the question.
    if (wasUp || InitVideoSubsystem(SDL_INIT_VIDEO)) {
      SDL_DisplayMode mode;
      if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        s.sdlDesktopWidth = mode.w;
        s.sdlDesktopHeight = mode.h;
      }
      if (!wasUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
  }
  return index == SM_CXSCREEN ? s.sdlDesktopWidth : s.sdlDesktopHeight;
}

BOOL ClipCursor(const RECT* rect) {
  WindowState& s = S();
  // A null rectangle releases the grab but keeps the old clip, which GetClipCursor no longer
  // reports.
  s.grabbed = rect != nullptr;
  if (rect != nullptr) {
    // Windows orders the edges of a reversed rectangle.
    s.clip = RECT{std::min(rect->left, rect->right), std::min(rect->top, rect->bottom),
                  std::max(rect->left, rect->right), std::max(rect->top, rect->bottom)};
  }
  // The clip is applied to every window, including one being destroyed.
  for (auto& [handle, w] : s.windows) ApplyClip(*w);
  return TRUE;
}

BOOL GetClipCursor(RECT* rect) {
  if (rect == nullptr) return FALSE;
  WindowState& s = S();
  if (s.grabbed) {
    *rect = s.clip;
  } else {
    *rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  if (point == nullptr) return FALSE;
  RECT window{};
  if (!GetWindowRect(hwnd, &window)) return FALSE;
  // The client origin is the window's top-left, since windows have no frame.
  point->x += window.left;
  point->y += window.top;
  return TRUE;
}

SHORT GetAsyncKeyState(int vk) {
  if (vk <= 0 || vk > 255) return 0;
  // Only the held bit is reported.
  return S().asyncDown[vk] ? static_cast<SHORT>(0x8000) : 0;
}

SHORT GetKeyState(int vk) {
  if (vk <= 0 || vk > 255) return 0;
  WindowState& s = S();
  // Caps Lock pressed once and released gives 0x0001; held down, it gives 0x8001.
  return static_cast<SHORT>((s.syncDown[vk] ? 0x8000 : 0) | (s.toggled[vk] ? 1 : 0));
}

BOOL GetCursorPos(POINT* point) {
  if (point == nullptr) return FALSE;
  *point = CursorScreenPos();
  return TRUE;
}

void PlatformSetDesktopSize(int width, int height) {
  WindowState& s = S();
  // A negative size stands for a display that cannot be asked.
  s.desktopWidth = width < 0 || height < 0 ? -1 : width;
  s.desktopHeight = width < 0 || height < 0 ? -1 : height;
  CheckDesktopSize();
}

HCURSOR SetCursor(HCURSOR cursor) {
  WindowState& s = S();
  const HCURSOR before = s.shownCursor;
  // The handle is always recorded; SDL is told only on the SDL thread.
  s.shownCursor = cursor;
  if (s.sdlUp && std::this_thread::get_id() == s.sdlThread) {
    if (cursor == nullptr) {
      SDL_ShowCursor(SDL_DISABLE);
    } else {
      // Only the wait handle gets the wait shape; any other non-null handle shows the arrow. Each
      // shape is created at most once per SDL start.
      const bool wait = cursor == LoadCursorA(nullptr, IDC_WAIT);
      SDL_Cursor*& shape = wait ? s.waitCursor : s.arrowCursor;
      if (shape == nullptr) shape = SDL_CreateSystemCursor(wait ? SDL_SYSTEM_CURSOR_WAIT : SDL_SYSTEM_CURSOR_ARROW);
      if (shape != nullptr) SDL_SetCursor(shape);
      SDL_ShowCursor(s.cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    }
  }
  return before;
}

int ShowCursor(BOOL show) {
  WindowState& s = S();
  // The count can go negative; the cursor shows only while it is 0 or more.
  s.cursorCount += show ? 1 : -1;
  if (s.sdlUp && std::this_thread::get_id() == s.sdlThread)
    SDL_ShowCursor(s.cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
  return s.cursorCount;
}

int PlatformCursorDisplayCount() { return S().cursorCount; }

// This sets the count without touching SDL's cursor.
void PlatformSetCursorDisplayCount(int count) { S().cursorCount = count; }

HCURSOR GetCursor() { return S().shownCursor; }

void PlatformFlushMessages() { MessageQueueClear(); }

void PlatformSetSwapMouseButtons(bool swapped) { S().swapButtons = swapped; }

HWND PlatformLastForegroundWindow() { return S().lastForeground; }

// Only the async state changes; GetKeyState is unaffected.
void PlatformSetKeyHeld(int vk, bool held) { SetKey(S().asyncDown, vk, held); }

SDL_Window* PlatformSdlWindow(HWND hwnd) {
  Window* w = FindLive(hwnd);
  return w ? w->sdl : nullptr;
}

HWND PlatformWindowFromSdl(SDL_Window* window) {
  if (window == nullptr) return nullptr;
  for (auto& [handle, w] : S().windows) {
    if (w->sdl == window && !w->destroying) return handle;
  }
  return nullptr;
}

void PlatformSetClientMapping(HWND hwnd, const PlatformClientMapping* mapping) {
  Window* w = FindLive(hwnd);
  if (w == nullptr) return;
  // A mapping with any size of zero or less is treated as no mapping.
  if (mapping == nullptr || mapping->destWidth <= 0 || mapping->destHeight <= 0 || mapping->clientWidth <= 0 ||
      mapping->clientHeight <= 0) {
    w->mapping = PlatformClientMapping{};
    return;
  }
  w->mapping = *mapping;
}

PlatformClientMapping PlatformGetClientMapping(HWND hwnd) {
  Window* w = FindLive(hwnd);
  return w != nullptr ? w->mapping : PlatformClientMapping{};
}

void PlatformSetExposeHandler(PlatformExposeHandler handler, void* user) {
  WindowState& s = S();
  // There is a single handler slot; a new handler replaces the old one.
  s.exposeHandler = handler;
  s.exposeUser = user;
}

void PlatformSetDestroyHandler(PlatformDestroyHandler handler, void* user) {
  WindowState& s = S();
  s.destroyHandler = handler;
  s.destroyUser = user;
}
