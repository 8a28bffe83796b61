// Clocks: the millisecond tick counter and the UTC wall clock.
#pragma once

#include "platform/Win32Types.h"

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

#define TIMERR_NOERROR 0

// Milliseconds of a monotonic clock, as an unsigned 32-bit counter that wraps after about 49.7 days.
// Callers subtract two readings unsigned to get an elapsed time that stays right across the wrap.
DWORD timeGetTime();
DWORD GetTickCount();
// The timer resolution is always 1 ms here; these only answer TIMERR_NOERROR.
UINT timeBeginPeriod(UINT periodMs);
UINT timeEndPeriod(UINT periodMs);
// Gives up the processor for at least ms milliseconds; Sleep(0) only yields.
void Sleep(DWORD ms);

// Current date and time in UTC.
void GetSystemTime(SYSTEMTIME* out);
// Current date and time in the local time zone.
void GetLocalTime(SYSTEMTIME* out);
// 100-ns units since 1601-01-01 UTC. Refuses (FALSE, out untouched) a date that does not exist.
BOOL SystemTimeToFileTime(const SYSTEMTIME* in, FILETIME* out);

// Test seams. A fake tick clock replaces timeGetTime/GetTickCount for the whole process: every read
// returns the current value and then adds autoStepMs, and Sleep on the thread that turned it on advances
// it by its argument instead of waiting (other threads' Sleep waits in real time and leaves it alone).
// A fake UTC clock makes GetSystemTime return the given time. Null / false restore the real ones.
void PlatformSetFakeTickClock(bool enabled, DWORD startMs = 0, DWORD autoStepMs = 0);
void PlatformAdvanceFakeTicks(DWORD ms);
bool PlatformFakeTickClockEnabled();
void PlatformSetFakeSystemTime(const SYSTEMTIME* utc);
