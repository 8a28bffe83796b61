#include "game/app/DebugLog.h"

#include <cstdarg>
#include <cstdio>

#include "engine/core/LogFile.h"
#include "game/app/StartupValues.h"

void DebugPrintf(const char* format, ...) {
  if (!g_StartupValues.loggingOn || !format) return;
  // On the stack, not shared: several threads may log at once.
  char line[kDebugLineMax + 1];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(line, sizeof(line), format, args);
  va_end(args);
  if (n < 0) return;
  g_LogFile.Printf("%s", line);
}
