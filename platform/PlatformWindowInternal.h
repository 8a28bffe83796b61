// What the rest of the platform layer (the display in particular) needs from the windows: the SDL
// window behind a handle, the mapping of mouse positions onto the client area, and a call when the
// system asks for the window to be redrawn. Includes SDL; not for the game's code.
#pragma once

#include <SDL.h>

#include "platform/Win32Window.h"

// The SDL window of a live window; null for a null, unknown or destroyed handle, and for a window
// already in its WM_DESTROY (its SDL window still exists until the destroy handler below has run).
SDL_Window* PlatformSdlWindow(HWND hwnd);
// The live window whose SDL window this is; null otherwise.
HWND PlatformWindowFromSdl(SDL_Window* window);

// Where the client picture lies in the window, in window pixels, and its logical size. Mouse
// positions are mapped from the destination rectangle onto 0..clientWidth-1, 0..clientHeight-1.
// All zero means the identity (window pixels are client coordinates).
struct PlatformClientMapping {
  int destX;
  int destY;
  int destWidth;
  int destHeight;
  int clientWidth;
  int clientHeight;
};

// Sets the mapping of a live window (null: identity). The mapping's client size becomes the size
// that GetClientRect reports. Main thread only.
void PlatformSetClientMapping(HWND hwnd, const PlatformClientMapping* mapping);
// The mapping of a live window; all zero (the identity) for none or an unknown handle.
PlatformClientMapping PlatformGetClientMapping(HWND hwnd);

// Called on the main thread, inside PeekMessageA, when the system reports that the window's content
// was lost (exposed), before the window's WM_PAINT is queued: the display can show its front buffer
// again there. Null removes the handler.
typedef void (*PlatformExposeHandler)(HWND hwnd, void* user);
void PlatformSetExposeHandler(PlatformExposeHandler handler, void* user);

// Called on the main thread inside DestroyWindow, after WM_DESTROY and before the SDL window (given,
// since the handle no longer finds it) is destroyed: whatever was made on the SDL window (a renderer)
// must be freed here, since it cannot be freed once the window is gone. Null removes the handler.
typedef void (*PlatformDestroyHandler)(HWND hwnd, SDL_Window* window, void* user);
void PlatformSetDestroyHandler(PlatformDestroyHandler handler, void* user);

// Starts SDL's subsystems, video among them, as the windows do: a display that does not answer yet is
// tried again for about 1.5 s, and one without a screen that nobody asked for counts as none (see
// GetSystemMetrics). False, with the reason written to the error stream, when there is no display.
bool PlatformStartVideo(Uint32 subsystems);

// Dialog controls and the dialog window of a running dialog (Win32DialogBox.cpp): ShowWindow and
// SetWindowTextA hand their handles over; false for a handle that is not one.
bool PlatformDialogShowControl(HWND control, bool show, BOOL* wasVisible);
bool PlatformDialogSetTitle(HWND dialog, const char* text);
