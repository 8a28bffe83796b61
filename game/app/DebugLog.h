// The game's log call. Any thread may call it (the network workers log too).
#pragma once

// While logging is on (g_StartupValues.loggingOn), formats one line of at most 511 characters (a longer
// one is cut) and appends it unchanged to the log file: a "%" in the formatted text is never read as a
// directive again. Nothing happens while logging is off. Callers end their lines with "\n".
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Longest line DebugPrintf writes.
constexpr int kDebugLineMax = 511;
