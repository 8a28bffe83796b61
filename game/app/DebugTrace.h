// Debug traces: printf-style lines for a developer watching the process (OutputDebugStringA), never
// written to the log file. Callers end their lines with "\n".
#pragma once

// Longest trace; a longer one is cut.
constexpr int kDebugTraceMax = 1023;

void DebugTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
