// Turning one SDL event into the window messages it means. Internal to the platform layer (and its
// tests, fuzz targets and benchmarks): it includes SDL.
//
// The translation is a pure function of the event and a context that the caller fills from the
// window's state; it never touches SDL's or the queue's state, so it may be tested with hand-made events.
#pragma once

#include <SDL.h>

#include <cstddef>

#include "platform/PlatformWindowInternal.h"
#include "platform/Win32CodePage.h"
#include "platform/Win32Window.h"

struct EventTranslateContext {
  HWND hwnd = nullptr;         // the window the event belongs to; null sends nothing
  bool doubleClicks = false;   // the window's class has CS_DBLCLKS
  bool active = false;         // the application has the foreground now (WM_ACTIVATEAPP is sent on change only)
  int clientWidth = 0;         // the window's client size: the identity mapping's bounds and WM_SIZE on restore
  int clientHeight = 0;
  PlatformClientMapping mapping{};  // window pixels to client coordinates; zero sizes: identity
  WPARAM mouseButtons = 0;     // MK_LBUTTON, MK_RBUTTON, MK_MBUTTON held before this event
  Uint16 keyModifiers = 0;     // SDL_Keymod at the event, for MK_SHIFT and MK_CONTROL of mouse messages
};

struct TranslatedMessage {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Enough for the longest text event (one message per character of its 32 bytes).
constexpr size_t kMaxTranslatedMessages = 32;

// Writes the messages the event stands for into out (at most capacity of them, in order) and returns
// their count. Events the window has no message for, and malformed ones, give 0.
size_t TranslateSdlEvent(const SDL_Event& event, const EventTranslateContext& context, TranslatedMessage* out,
                         size_t capacity);

// The SDL window id an event names; 0 for events that belong to no window (SDL_QUIT, devices...).
Uint32 SdlEventWindowId(const SDL_Event& event);

// The virtual key of an SDL keycode (the generic VK_SHIFT, VK_CONTROL, VK_MENU for modifiers); 0 when unknown.
int VirtualKeyFromSdlKeycode(SDL_Keycode key);
// The left/right-specific virtual key of a modifier keycode (VK_LSHIFT...); 0 for other keys.
int SideVirtualKeyFromSdlKeycode(SDL_Keycode key);
// The PC (set 1) scan code of an SDL scancode and whether it is an extended key; 0 when unknown.
int ScanCodeFromSdlScancode(SDL_Scancode code, bool* extended);

// Client coordinates of a point in window pixels, clamped into the client rectangle (a drag that
// leaves the picture ends at its edge). False when the mapping or client size is unusable.
bool MapWindowPointToClient(const PlatformClientMapping& mapping, int clientWidth, int clientHeight, int x, int y,
                            int* clientX, int* clientY);

// Typed text becomes WM_CHAR with its Windows-1252 byte, or WM_UNICHAR with the code point when the code
// page has none; Windows1252FromCodePoint and CodePointFromWindows1252 are in Win32CodePage.h.
