/*
 * Implements the millisecond tick clock, Sleep and the UTC and local wall clocks on the host's
 * standard clocks, plus test seams that replace them. The tick seam is a set of atomics:
 * timeGetTime reads the fake value and then moves it on by the step, and Sleep moves it only on
 * the thread that enabled it. The UTC seam is one record guarded by a mutex, which GetSystemTime
 * copies out whole. SystemTimeToFileTime does not use either clock: it checks the date and counts
 * days and milliseconds from 1601.
 */
#include "platform/Win32Time.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>

namespace {

// PlatformSetFakeTickClock stores this flag last. With the atomics' default sequentially
// consistent order, a reader that sees it set also sees the start value, step and driver thread
// stored before it.
std::atomic<bool> g_fakeTicks{false};
std::atomic<DWORD> g_fakeNow{0};
std::atomic<DWORD> g_fakeStep{0};
// The thread that turned the fake clock on drives it: only its Sleep moves the time. A worker's pause
// must not, or the time the driving thread reads would depend on how often the worker ran.
std::atomic<std::thread::id> g_fakeDriver{};

std::mutex g_fakeUtcLock;
bool g_fakeUtcSet = false;
SYSTEMTIME g_fakeUtc{};

DWORD RealTicks() {
  using namespace std::chrono;
  // The cast keeps only the low 32 bits of the steady clock's millisecond count, so a single
  // reading has no fixed origin; only the unsigned difference of two readings is meaningful.
  return (DWORD)(uint64_t)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // m must be 1 to 12. February gets 29 days in 2000 and 2024 but 28 in 1900.
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Days since 1601-01-01 for a valid proleptic Gregorian date.
int64_t DaysSince1601(int y, int m, int d) {
  int64_t days = 0;
  int64_t yy = y - 1601;
  // This adds the leap days from 1601 to y-1. For y = 2001, yy = 400, giving 146000 + 100 - 4 + 1
  // = 146097 days.
  days += yy * 365 + yy / 4 - yy / 100 + yy / 400;
  // Only the months before m are added, so the 29th of February counts only for dates from March
  // onward.
  for (int i = 1; i < m; ++i) days += DaysInMonth(y, i);
  return days + (d - 1);
}

void FromTm(const std::tm& t, int ms, SYSTEMTIME* out) {
  out->wYear = (WORD)(t.tm_year + 1900);
  out->wMonth = (WORD)(t.tm_mon + 1);
  out->wDayOfWeek = (WORD)t.tm_wday;
  out->wDay = (WORD)t.tm_mday;
  out->wHour = (WORD)t.tm_hour;
  out->wMinute = (WORD)t.tm_min;
  out->wSecond = (WORD)t.tm_sec;
  out->wMilliseconds = (WORD)ms;
}

}  // namespace

DWORD timeGetTime() {
  // fetch_add returns the value before the step. With startMs 1000 and step 16, successive reads
  // give 1000, 1016, 1032.
  if (g_fakeTicks.load()) return g_fakeNow.fetch_add(g_fakeStep.load());
  return RealTicks();
}

DWORD GetTickCount() { return timeGetTime(); }

UINT timeBeginPeriod(UINT) { return TIMERR_NOERROR; }
UINT timeEndPeriod(UINT) { return TIMERR_NOERROR; }

void Sleep(DWORD ms) {
  // Any other thread, or the real clock, falls through to a real wait.
  if (g_fakeTicks.load() && g_fakeDriver.load() == std::this_thread::get_id()) {
    g_fakeNow.fetch_add(ms);
    return;
  }
  if (ms == 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void GetSystemTime(SYSTEMTIME* out) {
  if (!out) return;
  {
    std::lock_guard<std::mutex> lock(g_fakeUtcLock);
    if (g_fakeUtcSet) {
      *out = g_fakeUtc;
      return;
    }
  }
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t secs = system_clock::to_time_t(now);
  // This is the millisecond within the current second, taken from the same reading that gave secs.
  int ms = (int)(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm t{};
  gmtime_r(&secs, &t);
  FromTm(t, ms, out);
}

void GetLocalTime(SYSTEMTIME* out) {
  if (!out) return;
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t secs = system_clock::to_time_t(now);
  int ms = (int)(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm t{};
  localtime_r(&secs, &t);
  FromTm(t, ms, out);
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* in, FILETIME* out) {
  if (!in || !out) return FALSE;
  int y = in->wYear, m = in->wMonth, d = in->wDay;
  // DaysInMonth rejects impossible days, so 1900-02-29 and April 31 give FALSE and out is left
  // unwritten.
  if (y < 1601 || y > 30827 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return FALSE;
  if (in->wHour > 23 || in->wMinute > 59 || in->wSecond > 59 || in->wMilliseconds > 999) return FALSE;
  int64_t days = DaysSince1601(y, m, d);
  // For 1601-01-02 00:00:00.000, days is 1, so ms is 86,400,000 and the result is 864,000,000,000
  // units.
  int64_t ms = ((days * 24 + in->wHour) * 60 + in->wMinute) * 60 * 1000 + (int64_t)in->wSecond * 1000 +
               in->wMilliseconds;
  // Multiplying by 10000 turns milliseconds into 100-ns units.
  uint64_t units = (uint64_t)ms * 10000u;
  out->dwLowDateTime = (DWORD)(units & 0xFFFFFFFFu);
  out->dwHighDateTime = (DWORD)(units >> 32);
  return TRUE;
}

void PlatformSetFakeTickClock(bool enabled, DWORD startMs, DWORD autoStepMs) {
  g_fakeNow.store(startMs);
  g_fakeStep.store(autoStepMs);
  // Disabling stores the default id, which matches no running thread, so Sleep always waits for
  // real.
  g_fakeDriver.store(enabled ? std::this_thread::get_id() : std::thread::id{});
  g_fakeTicks.store(enabled);
}

// This moves the value even while the fake clock is off; the next PlatformSetFakeTickClock
// overwrites it.
void PlatformAdvanceFakeTicks(DWORD ms) { g_fakeNow.fetch_add(ms); }

bool PlatformFakeTickClockEnabled() { return g_fakeTicks.load(); }

void PlatformSetFakeSystemTime(const SYSTEMTIME* utc) {
  std::lock_guard<std::mutex> lock(g_fakeUtcLock);
  // A null argument clears the flag and leaves the stale record in place, where it is never read.
  g_fakeUtcSet = utc != nullptr;
  if (utc) g_fakeUtc = *utc;
}
