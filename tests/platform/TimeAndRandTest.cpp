/*
 * Exercises the platform layer's Windows-style random numbers, date conversion, tick clock,
 * threads and critical sections. WinSrand and WinRand share a state that can be saved and
 * restored. Each new thread starts that state from seed 1, and CWinRandom yields the same sequence
 * on its own. The fake tick clock steps on every read and moves forward only through Sleep on the
 * thread that drives it. Each test turns the fake clock off again so later tests read real time.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/Win32Thread.h"
#include "platform/Win32Time.h"
#include "platform/WinRand.h"

TEST(WinRand, SeedOneGivesTheWindowsRuntimeSequence) {
  // 41, 18467, 6334, 26500 and 19169 are the first values the Windows C runtime's rand gives after
  // srand(1); CWinRandom repeats them on a private state.
  WinSrand(1);
  const int expected[] = {41, 18467, 6334, 26500, 19169};
  for (int v : expected) EXPECT_EQ(v, WinRand());
  CWinRandom privateSequence(1);
  for (int v : expected) EXPECT_EQ(v, privateSequence.Next());
}

TEST(WinRand, RestoredStateContinuesTheInterruptedSequence) {
  WinSrand(1);
  WinRand();
  // The state is saved after the first value (41), so restoring it continues with the second,
  // despite the reseed and draw in between.
  const unsigned int saved = WinRandGetState();
  WinSrand(4242);
  WinRand();
  WinRandRestoreState(saved);
  const int expected[] = {18467, 6334, 26500};
  for (int v : expected) EXPECT_EQ(v, WinRand());
}

TEST(WinRand, EachThreadStartsFromOne) {
  WinSrand(77);
  WinRand();
  int first = -1;
  HANDLE h = CreateThread(
      nullptr, 0, [](LPVOID p) -> DWORD { *(int*)p = WinRand(); return 0; }, &first, 0, nullptr);
  ASSERT_NE(nullptr, h);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(h, INFINITE));
  CloseHandle(h);
  EXPECT_EQ(41, first);
}

TEST(SystemTime, FileTimeOfTheUnixEpochAndInvalidDates) {
  struct Case {
    WORD y, m, d;
    bool ok;
    uint64_t units;
  } cases[] = {
      {1970, 1, 1, true, 116444736000000000ull},
      {1601, 1, 1, true, 0},
      {2000, 2, 29, true, 125962560000000000ull},
      {2100, 2, 29, false, 0},
      {2023, 13, 1, false, 0},
      {2023, 4, 31, false, 0},
      {1600, 12, 31, false, 0},
  };
  for (const Case& c : cases) {
    SYSTEMTIME st{};
    st.wYear = c.y;
    st.wMonth = c.m;
    st.wDay = c.d;
    FILETIME ft{0xAAAAAAAA, 0xBBBBBBBB};
    EXPECT_EQ(c.ok, SystemTimeToFileTime(&st, &ft) != FALSE) << c.y << "-" << c.m << "-" << c.d;
    if (c.ok) {
      EXPECT_EQ(c.units, ((uint64_t)ft.dwHighDateTime << 32) | ft.dwLowDateTime);
    } else {
      // A failed conversion leaves the output untouched.
      EXPECT_EQ(0xAAAAAAAAu, ft.dwLowDateTime);
    }
  }
}

TEST(TickClock, FakeClockStepsAndSleepAdvances) {
  // Sleep(0x20) from 0xFFFFFFF0 wraps past 2^32 to 0x10.
  PlatformSetFakeTickClock(true, 0xFFFFFFF0u, 0);
  EXPECT_EQ(0xFFFFFFF0u, timeGetTime());
  Sleep(0x20);
  EXPECT_EQ(0x10u, timeGetTime());
  // With a step of 5, each read moves the clock by 5, and timeGetTime and GetTickCount read the
  // same clock: 100, then 105.
  PlatformSetFakeTickClock(true, 100, 5);
  EXPECT_EQ(100u, timeGetTime());
  EXPECT_EQ(105u, GetTickCount());
  PlatformSetFakeTickClock(false);
  EXPECT_FALSE(PlatformFakeTickClockEnabled());
}

// A worker pausing in a loop (the post service's 50 ms passes) leaves the fake time alone: the thread
// that drives the clock reads only what it advanced itself, however often the worker ran.
TEST(TickClock, OnlyTheDrivingThreadsSleepMovesTheFakeClock) {
  PlatformSetFakeTickClock(true, 1000, 0);
  std::atomic<int> passes{0};
  std::thread worker([&passes] {
    for (int i = 0; i < 5; ++i) {
      Sleep(2);
      ++passes;
    }
  });
  worker.join();
  EXPECT_EQ(passes.load(), 5);
  // The worker's five sleeps left the clock at 1000; only this thread's Sleep(50) moves it, to
  // 1050.
  EXPECT_EQ(1000u, timeGetTime());
  Sleep(50);
  EXPECT_EQ(1050u, timeGetTime());
  PlatformSetFakeTickClock(false);
}

TEST(Threads, WaitTimesOutWhileRunningAndReportsTheExitCode) {
  static std::atomic<bool> release{false};
  HANDLE h = CreateThread(
      nullptr, 10240,
      [](LPVOID) -> DWORD {
        while (!release.load()) Sleep(1);
        return 7;
      },
      nullptr, 0, nullptr);
  ASSERT_NE(nullptr, h);
  // The thread spins until release is set, so a 10 ms wait times out and the exit code reads
  // STILL_ACTIVE.
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(h, 10));
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(h, &code));
  EXPECT_EQ(STILL_ACTIVE, code);
  release = true;
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(h, INFINITE));
  EXPECT_TRUE(GetExitCodeThread(h, &code));
  EXPECT_EQ(7u, code);
  EXPECT_TRUE(CloseHandle(h));
  // A null handle cannot be closed.
  EXPECT_FALSE(CloseHandle(nullptr));
}

TEST(Threads, CriticalSectionIsReentrant) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  // The owning thread enters again without blocking, so two leaves are needed.
  EXPECT_TRUE(TryEnterCriticalSection(&cs));
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  DeleteCriticalSection(&cs);
}
