/*
 * Subtracts the window's screen position to turn screen points into client coordinates, and fills
 * paint records with the whole client rectangle and no device context.
 */
#include "platform/Win32Paint.h"

#include <cstring>

#include "platform/Win32Window.h"

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  if (point == nullptr) return FALSE;
  RECT window{};
  if (!GetWindowRect(hwnd, &window)) return FALSE;
  // With no frame, the window's top-left is the client origin: a screen point (110, 60) in a
  // window at (100, 50) becomes (10, 10).
  point->x -= window.left;
  point->y -= window.top;
  return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
  if (paint == nullptr) return nullptr;
  std::memset(paint, 0, sizeof(*paint));
  GetClientRect(hwnd, &paint->rcPaint);
  return nullptr;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) { return TRUE; }
