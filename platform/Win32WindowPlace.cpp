// Styles, menus and placement are kept per handle beside the window table; handles are never reused, so
// records of destroyed windows are dropped when next met.
#include "platform/Win32WindowPlace.h"

#include <SDL.h>

#include <map>

#include "platform/DDraw.h"
#include "platform/PlatformWindowInternal.h"

namespace {

// Per-window record: styleSet false means the style is derived from SDL's flags, and placed false
// means rect has not yet been filled by SetWindowPos.
struct Placement {
  bool styleSet = false;
  LONG style = 0;
  LONG exStyle = 0;
  HMENU menu = nullptr;
  bool placed = false;
  RECT rect{0, 0, 0, 0};
};

// Function-local static, so the map is built on first use, whatever the order of static
// initialisation.
std::map<HWND, Placement>& Records() {
  static std::map<HWND, Placement> records;
  return records;
}

// The record of a live window (made on first use); null for an unknown window.
Placement* Find(HWND hwnd) {
  auto& records = Records();
  // A handle SDL no longer knows loses its stale record here; since handles are never reused it
  // can never be asked for again.
  if (PlatformSdlWindow(hwnd) == nullptr) {
    if (hwnd != nullptr) records.erase(hwnd);
    return nullptr;
  }
  return &records[hwnd];
}

// Stored style if set, else WS_POPUP for a borderless window or WS_OVERLAPPEDWINDOW otherwise;
// WS_VISIBLE always comes from SDL's shown state, so setting it through SetWindowLongA neither
// shows nor hides the window.
LONG CurrentStyle(HWND hwnd, const Placement& p) {
  SDL_Window* sdl = PlatformSdlWindow(hwnd);
  const Uint32 flags = SDL_GetWindowFlags(sdl);
  DWORD style = p.styleSet ? static_cast<DWORD>(p.style)
                           : ((flags & SDL_WINDOW_BORDERLESS) ? WS_POPUP : WS_OVERLAPPEDWINDOW);
  style &= ~static_cast<DWORD>(WS_VISIBLE);
  if ((flags & SDL_WINDOW_SHOWN) && !(flags & SDL_WINDOW_HIDDEN)) style |= WS_VISIBLE;
  return static_cast<LONG>(style);
}

}  // namespace

LONG GetWindowLongA(HWND hwnd, int index) {
  Placement* p = Find(hwnd);
  if (p == nullptr) return 0;
  if (index == GWL_STYLE) return CurrentStyle(hwnd, *p);
  if (index == GWL_EXSTYLE) return p->exStyle;
  return 0;
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
  Placement* p = Find(hwnd);
  if (p == nullptr) return 0;
  if (index == GWL_STYLE) {
    // The old value returned is the computed style, with live visibility, not the raw stored one.
    const LONG old = CurrentStyle(hwnd, *p);
    p->style = value;
    p->styleSet = true;
    return old;
  }
  if (index == GWL_EXSTYLE) {
    const LONG old = p->exStyle;
    p->exStyle = value;
    return old;
  }
  return 0;
}

HMENU GetMenu(HWND hwnd) {
  Placement* p = Find(hwnd);
  return p ? p->menu : nullptr;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  Placement* p = Find(hwnd);
  if (p == nullptr) return FALSE;
  p->menu = menu;
  return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  Placement* p = Find(hwnd);
  if (p == nullptr) return FALSE;
  SDL_Window* sdl = PlatformSdlWindow(hwnd);
  RECT now{};
  GetWindowRect(hwnd, &now);
  // The first placement starts from the current window rectangle, so a SWP_NOMOVE or SWP_NOSIZE
  // call keeps the other half, e.g. (10,20,650,500) moved to (100,50) becomes (100,50,740,530).
  if (!p->placed) p->rect = now;
  if (!(flags & SWP_NOMOVE)) {
    p->rect.right = x + (p->rect.right - p->rect.left);
    p->rect.bottom = y + (p->rect.bottom - p->rect.top);
    p->rect.left = x;
    p->rect.top = y;
  }
  // A zero or negative width or height leaves the size unchanged.
  if (!(flags & SWP_NOSIZE) && width > 0 && height > 0) {
    p->rect.right = p->rect.left + width;
    p->rect.bottom = p->rect.top + height;
  }
  p->placed = true;
  if (!(flags & SWP_NOZORDER)) {
    // Only HWND_TOPMOST and HWND_NOTOPMOST change exStyle; any other insertAfter changes nothing.
    if (insertAfter == HWND_TOPMOST) p->exStyle |= static_cast<LONG>(WS_EX_TOPMOST);
    if (insertAfter == HWND_NOTOPMOST) p->exStyle &= ~static_cast<LONG>(WS_EX_TOPMOST);
  }
  // While a device holds the window in full screen it owns the screen: the placement waits in the record.
  if (!PlatformDDrawHoldsFullScreen(hwnd)) {
    if (!(flags & SWP_NOMOVE)) SDL_SetWindowPosition(sdl, x, y);
    if (!(flags & SWP_NOSIZE) && width > 0 && height > 0) SDL_SetWindowSize(sdl, width, height);
  }
  // Show runs before hide, so with both flags the window ends hidden.
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  return TRUE;
}

bool PlatformGetPlacedRect(HWND hwnd, RECT* rect) {
  Placement* p = Find(hwnd);
  // False for an unknown window, one never placed, or a null rect.
  if (p == nullptr || !p->placed || rect == nullptr) return false;
  *rect = p->rect;
  return true;
}
