// Client coordinates and painting of a window.
//
// Windows here have no frame, caption or menu bar, so a window's screen position is the screen position
// of its client area. Client coordinates are those the mouse messages carry: when the picture is scaled
// or letterboxed into the window they are already mapped onto the logical client size, and the cursor
// position of GetCursorPos is that client point plus the window's screen position.
#pragma once

#include "platform/Win32Types.h"

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};

// Moves a screen point into the window's client coordinates. FALSE for an unknown window or a null
// point (the point is left as it was).
BOOL ScreenToClient(HWND hwnd, POINT* point);

// Painting is done by the display layer, not through a device context: BeginPaint fills the record with
// no device context and the whole client rectangle as the area to paint, and returns null; EndPaint does
// nothing. Both accept any window. A WM_PAINT that nobody validates is not queued again here, so neither
// call is needed to stop it.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
