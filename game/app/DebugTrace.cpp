/*
 * Formats a trace into a stack buffer of kDebugTraceMax plus one bytes and hands it to
 * OutputDebugStringA; a formatting error sends nothing.
 */
#include "game/app/DebugTrace.h"

#include <cstdarg>
#include <cstdio>

#include "platform/Win32Debug.h"

void DebugTrace(const char* format, ...) {
  if (!format) return;
  char text[kDebugTraceMax + 1];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  if (n < 0) return;
  OutputDebugStringA(text);
}
