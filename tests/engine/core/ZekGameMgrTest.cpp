#include <gtest/gtest.h>

#include "engine/core/ZekGameMgr.h"
#include "platform/Win32Time.h"

namespace {

// The frame clock on the fake tick clock: nothing moves it but the test and Sleep, so a wait done with
// Sleep shows as exactly the time Update added to the clock.
class ZekGameMgrFrameClockTest : public ::testing::Test {
protected:
  void TearDown() override { PlatformSetFakeTickClock(false); }

  // What Init does to the clock, without needing a window.
  void Start(DWORD startMs, DWORD cap, bool useSleep = true) {
    PlatformSetFakeTickClock(true, startMs, 0);
    gm.SetFrameRate(cap);
    gm.SetUseSleep(useSleep);
    gm.RestartFpsCount(true);
    gm.ResetFrameClock();
  }

  // Lets workMs pass as the frame's own work, runs Update and answers how long it waited.
  DWORD RunFrame(DWORD workMs) {
    PlatformAdvanceFakeTicks(workMs);
    DWORD before = timeGetTime();
    EXPECT_TRUE(gm.Update());
    return timeGetTime() - before;
  }

  // Runs two 5 ms frames with the busy wait on a clock that every read moves on by 1 ms (so the spin
  // ends) and answers the time from the end of the first frame to the end of the second.
  DWORD BusyWaitedFramePair(DWORD startMs) {
    Start(startMs, 60, false);
    PlatformSetFakeTickClock(true, startMs, 1);
    RunFrame(5);
    DWORD firstEnd = timeGetTime();
    RunFrame(5);
    return timeGetTime() - firstEnd;
  }

  CZekGameMgr gm;
};

TEST_F(ZekGameMgrFrameClockTest, FrameDeltaIsClampedTo100Ms) {
  struct Case {
    DWORD stallMs;
    DWORD delta;
  } cases[] = {{0, 0}, {5, 5}, {99, 99}, {100, 100}, {101, 100}, {60000, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stallMs);
    Start(5000, 0);
    RunFrame(c.stallMs);
    EXPECT_EQ(c.delta, gm.GetFrameDelta());
  }
}

TEST_F(ZekGameMgrFrameClockTest, WithoutACapNothingWaitsAndFramesStillCount) {
  Start(5000, 0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(0u, RunFrame(1));
  EXPECT_EQ(5u, gm.GetFramesCounted());
}

TEST_F(ZekGameMgrFrameClockTest, CappedFramesWaitOutTheRestOfThePeriod) {
  Start(5000, 60);
  EXPECT_EQ(16u, gm.GetFramePeriod());
  struct Step {
    DWORD workMs;
    DWORD waitMs;
  } steps[] = {
      {5, 0},    // the first frame has no previous end to measure from
      {5, 11},   // 16 - 5
      {15, 1},   //
      {16, 0},   // exactly one period
      {40, 0},   // a long frame does not wait
      {0, 16},   //
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.workMs);
    EXPECT_EQ(s.waitMs, RunFrame(s.workMs));
  }
}

TEST_F(ZekGameMgrFrameClockTest, SteadyCappedFramesReportThePeriodAsDelta) {
  Start(5000, 60);
  RunFrame(5);
  RunFrame(5);  // waits 11; the delta of the next frame includes that wait
  RunFrame(5);
  EXPECT_EQ(16u, gm.GetFrameDelta());
}

TEST_F(ZekGameMgrFrameClockTest, ResetFrameClockMakesTheNextFrameNotWait) {
  Start(5000, 60);
  RunFrame(5);
  EXPECT_EQ(11u, RunFrame(5));
  gm.ResetFrameClock();
  EXPECT_EQ(0u, RunFrame(5));
  EXPECT_EQ(5u, gm.GetFrameDelta());
}


TEST_F(ZekGameMgrFrameClockTest, BusyWaitSpinsOnTheTimerForTheRestOfThePeriod) {
  // One period between the two frame ends, plus the few reads the test and the frame make.
  DWORD span = BusyWaitedFramePair(5000);
  EXPECT_GE(span, 16u);
  EXPECT_LE(span, 20u);
}

TEST_F(ZekGameMgrFrameClockTest, FpsIsTheFrameCountOfAWindowOfAtLeastOneSecond) {
  Start(5000, 0);
  // Frames of 7 ms: the 143rd ends at 1001 ms, the first time a whole second has passed.
  for (int i = 1; i < 143; ++i) {
    RunFrame(7);
    ASSERT_EQ(0u, gm.GetFps()) << "frame " << i;
  }
  RunFrame(7);
  EXPECT_EQ(143u, gm.GetFps());
  EXPECT_EQ(0u, gm.GetFramesCounted());
  // The next window starts at 1001 ms and is complete at 2002 ms, again after 143 frames.
  for (int i = 1; i < 143; ++i) RunFrame(7);
  EXPECT_EQ(143u, gm.GetFps());
  EXPECT_EQ(142u, gm.GetFramesCounted());
  RunFrame(7);
  EXPECT_EQ(143u, gm.GetFps());
  EXPECT_EQ(0u, gm.GetFramesCounted());
}

TEST_F(ZekGameMgrFrameClockTest, TheClockWrapsAcross2To32) {
  Start(0xFFFFFFF0u, 60);  // 16 ms before the counter wraps
  EXPECT_EQ(0u, RunFrame(5));
  EXPECT_EQ(11u, RunFrame(5));  // waits from -6 to +5 across the wrap
  EXPECT_EQ(5u, gm.GetFrameDelta());
  EXPECT_EQ(11u, RunFrame(5));
  EXPECT_EQ(16u, gm.GetFrameDelta());
  EXPECT_EQ(0u, RunFrame(100));
  EXPECT_EQ(100u, gm.GetFrameDelta());

  // The fps window and the busy wait across the wrap.
  Start(0xFFFFFF00u, 0);
  for (int i = 0; i < 100; ++i) RunFrame(10);
  EXPECT_EQ(100u, gm.GetFps());

  DWORD span = BusyWaitedFramePair(0xFFFFFFF0u);
  EXPECT_GE(span, 16u);
  EXPECT_LE(span, 20u);
}

TEST_F(ZekGameMgrFrameClockTest, InitRefusesAMissingWindowAndResetClearsEverything) {
  EXPECT_FALSE(gm.Init(nullptr, ""));
  EXPECT_FALSE(gm.IsInitialised());
  Start(5000, 60);
  RunFrame(5);
  gm.Term();
  EXPECT_EQ(0u, gm.GetFrameRate());
  EXPECT_EQ(0u, gm.GetFramesCounted());
  EXPECT_EQ(0u, gm.GetFrameDelta());
  EXPECT_FALSE(gm.GetUseSleep());
}

}  // namespace
