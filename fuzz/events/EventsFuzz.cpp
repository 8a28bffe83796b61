// Arbitrary SDL event records through the translation, the queue and the application's loop.
//
// Input: one byte of context flags, then records of one selector byte and the bytes of an SDL_Event
// after its type field. Each record is translated on its own (any context, any field values) and its
// messages posted; records whose selector has bit 7 set are also pushed into SDL, to come back
// through PeekMessageA's pump. Everything is then taken and dispatched as the application does.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/EventTranslate.h"
#include "platform/PlatformWindowInternal.h"
#include "platform/Win32Window.h"

namespace {

const Uint32 kTypes[] = {SDL_KEYDOWN,         SDL_KEYUP,         SDL_TEXTINPUT, SDL_MOUSEMOTION,
                         SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_WINDOWEVENT, SDL_QUIT,
                         SDL_MOUSEWHEEL,      SDL_USEREVENT,     SDL_TEXTEDITING, SDL_JOYAXISMOTION};

LRESULT FuzzProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProcA(hwnd, msg, wParam, lParam); }

void SetWindowId(SDL_Event* e, Uint32 id) {
  switch (e->type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: e->key.windowID = id; break;
    case SDL_TEXTINPUT: e->text.windowID = id; break;
    case SDL_TEXTEDITING: e->edit.windowID = id; break;
    case SDL_MOUSEMOTION: e->motion.windowID = id; break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: e->button.windowID = id; break;
    case SDL_MOUSEWHEEL: e->wheel.windowID = id; break;
    case SDL_WINDOWEVENT: e->window.windowID = id; break;
    default: break;
  }
}

void Drain(HACCEL table) {
  MSG msg;
  // Bounded: a message that keeps producing others could otherwise loop for ever.
  for (int i = 0; i < 100000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    if (msg.message == WM_QUIT) continue;
    if (msg.hwnd != nullptr) TranslateAcceleratorA(msg.hwnd, table, &msg);
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool registered = [] {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    WNDCLASSA plain{};
    plain.lpfnWndProc = &FuzzProc;
    plain.lpszClassName = "FuzzPlain";
    WNDCLASSA clicks = plain;
    clicks.style = CS_DBLCLKS;
    clicks.lpszClassName = "FuzzDoubleClicks";
    return RegisterClassA(&plain) != 0 && RegisterClassA(&clicks) != 0;
  }();
  if (!registered || size < 1) return 0;
  const uint8_t flags = data[0];
  ++data, --size;

  HWND windows[2] = {
      CreateWindowExA(0, "FuzzPlain", "a", WS_OVERLAPPED, 0, 0, 320, 200, nullptr, nullptr, nullptr, nullptr),
      CreateWindowExA(0, "FuzzDoubleClicks", "b", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr, nullptr, nullptr)};
  if (flags & 1) ShowWindow(windows[0], SW_SHOWNORMAL);
  if (flags & 2) {
    const PlatformClientMapping letterbox{static_cast<int>(flags >> 4), 3, 200, 150, 1024, 768};
    PlatformSetClientMapping(windows[0], &letterbox);
  }
  const HACCEL table = LoadAcceleratorsA(nullptr, "TYCORAMAFRAMEWICK");

  constexpr size_t kPayload = sizeof(SDL_Event) - sizeof(Uint32);
  while (size >= 1 + kPayload) {
    const uint8_t selector = data[0];
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    std::memcpy(reinterpret_cast<uint8_t*>(&e) + sizeof(Uint32), data + 1, kPayload);
    e.type = kTypes[(selector & 0x7F) % (sizeof kTypes / sizeof kTypes[0])];
    data += 1 + kPayload;
    size -= 1 + kPayload;

    const HWND target = windows[(selector >> 6) & 1];
    EventTranslateContext context;
    context.hwnd = target;
    context.doubleClicks = (selector & 0x20) != 0;
    context.active = (flags & 4) != 0;
    context.clientWidth = (flags & 8) ? 320 : 0;
    context.clientHeight = 200;
    context.mapping = (flags & 2) ? PlatformClientMapping{-5, 7, 100, 1, 1024, 768} : PlatformClientMapping{};
    context.mouseButtons = selector & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON);
    context.keyModifiers = static_cast<Uint16>(selector * 0x101);
    TranslatedMessage out[kMaxTranslatedMessages];
    const size_t n = TranslateSdlEvent(e, context, out, kMaxTranslatedMessages);
    for (size_t i = 0; i < n; ++i) PostMessageA(out[i].hwnd, out[i].message, out[i].wParam, out[i].lParam);

    if ((selector & 0x80) != 0 && e.type != SDL_USEREVENT) {
      SDL_Window* sdl = PlatformSdlWindow(target);
      SetWindowId(&e, sdl != nullptr ? SDL_GetWindowID(sdl) : 0);
      SDL_PushEvent(&e);
    }
    Drain(table);
  }

  Drain(table);
  DestroyAcceleratorTable(table);
  for (HWND w : windows) {
    if (IsWindow(w)) DestroyWindow(w);
  }
  PlatformFlushMessages();
  return 0;
}
