/*
 * Drives CCountdownTimer through the PlayWorld fixture by setting the global frame time, play
 * state, developer flag and held keys before each Tick. It then reads progress, remaining and
 * elapsed time back. A timer counts elapsed milliseconds up from Start until they reach the
 * duration, and Reset clears it. Save and Load move four 32-bit fields through a CSnapshotCursor.
 * Load is checked to leave the timer untouched when the block is short or its times are out of
 * range.
 */
#include "game/play/CountdownTimer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "PlayerFixture.h"
#include "game/app/GameFrame.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/SnapshotCursor.h"
#include "platform/Win32Window.h"

namespace {

using CountdownTimer = PlayWorld;

TEST_F(CountdownTimer, ProgressAndRemainingFromStartToExpiry) {
  CCountdownTimer never;
  EXPECT_FALSE(never.IsExpired());
  // A timer that was never started reports full progress and nothing remaining, yet it is not
  // expired.
  EXPECT_FLOAT_EQ(never.GetProgress(), 100.0f);
  EXPECT_EQ(never.GetRemaining(), 0u);

  CCountdownTimer timer;
  EXPECT_TRUE(timer.Start(3, 1000));
  EXPECT_TRUE(timer.IsActive());
  EXPECT_EQ(timer.GetPayload(), 3);
  // Progress is the elapsed share of the duration in percent: 250 of 1000 ms gives 25.
  EXPECT_FLOAT_EQ(timer.GetProgress(), 0.0f);
  EXPECT_EQ(timer.GetRemaining(), 1000u);

  g_nFrameTime = 250;
  EXPECT_FALSE(timer.Tick());
  EXPECT_FLOAT_EQ(timer.GetProgress(), 25.0f);
  EXPECT_EQ(timer.GetRemaining(), 750u);
  // The second step of 750 ms brings elapsed to exactly 1000, the duration, and that already
  // counts as expired.
  g_nFrameTime = 750;
  EXPECT_TRUE(timer.Tick());
  EXPECT_TRUE(timer.IsExpired());
  EXPECT_FLOAT_EQ(timer.GetProgress(), 100.0f);
  EXPECT_EQ(timer.GetRemaining(), 0u);

  // An expired timer stays where it is and keeps answering expired.
  EXPECT_TRUE(timer.Tick());
  EXPECT_EQ(timer.GetElapsed(), 1000u);

  timer.Reset();
  EXPECT_FALSE(timer.IsActive());
  EXPECT_EQ(timer.GetPayload(), 0);
  EXPECT_EQ(timer.GetDuration(), 0u);
}

TEST_F(CountdownTimer, TicksOnlyWhilePlaying) {
  // Every listed state leaves the timer frozen; 2 is the only value these tests treat as playing.
  for (int state : {0, 1, 5, 7, 9, 11, 99}) {
    SCOPED_TRACE(state);
    CCountdownTimer timer;
    timer.Start(0, 100);
    g_nPlayStateValue = state;
    g_nFrameTime = 100;
    EXPECT_FALSE(timer.Tick());
    EXPECT_EQ(timer.GetElapsed(), 0u);

    g_nPlayStateValue = 2;
    EXPECT_TRUE(timer.Tick());
    // Outside play, Tick returns false even for an expired timer, so a false result does not mean
    // the timer has time left.
    g_nPlayStateValue = state;  // expired, but not playing
    EXPECT_FALSE(timer.Tick());
  }
  g_nPlayStateValue = 2;
  CCountdownTimer inactive;
  EXPECT_FALSE(inactive.Tick());
  EXPECT_EQ(inactive.GetElapsed(), 0u);
}

TEST_F(CountdownTimer, SpaceSpeedsUpEightTimesOnlyInDeveloperMode) {
  struct Row {
    BYTE developer;
    bool space;
    uint32_t elapsed;
  };
  // Only the row with developer mode on and space held steps 8 × 100 = 800 ms.
  const Row rows[] = {{0, false, 100}, {0, true, 100}, {1, false, 100}, {1, true, 800}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << int(row.developer) << " " << row.space);
    g_bPlayDeveloperMode = row.developer;
    PlatformSetKeyHeld(VK_SPACE, row.space);
    CCountdownTimer timer;
    timer.Start(0, 10000);
    g_nFrameTime = 100;
    timer.Tick();
    EXPECT_EQ(timer.GetElapsed(), row.elapsed);
  }
}

TEST_F(CountdownTimer, SavesActivePayloadDurationElapsed) {
  CCountdownTimer timer;
  timer.Start(-7, 5000);
  g_nFrameTime = 1200;
  timer.Tick();
  uint8_t block[16];
  auto out = CSnapshotCursor::ForWrite(block, sizeof block);
  ASSERT_TRUE(timer.Save(out));
  // The block holds four 32-bit ints in this order: active flag, payload, duration, elapsed,
  // compared byte for byte in native order.
  const int32_t expected[4] = {1, -7, 5000, 1200};
  EXPECT_EQ(std::memcmp(block, expected, sizeof block), 0);

  CCountdownTimer loaded;
  auto in = CSnapshotCursor::ForRead(block, sizeof block);
  ASSERT_TRUE(loaded.Load(in));
  EXPECT_TRUE(loaded.IsActive());
  EXPECT_EQ(loaded.GetPayload(), -7);
  EXPECT_EQ(loaded.GetDuration(), 5000u);
  EXPECT_EQ(loaded.GetElapsed(), 1200u);
}

// An elapsed time ends at most one tick's step past the duration: a fast-forwarded frame of 100 ms adds 800.
TEST_F(CountdownTimer, LoadRefusesNegativeTimesAndLongDurations) {
  struct Row {
    int32_t duration;
    int32_t elapsed;
    bool ok;
  };
  // Durations above 60000 or below zero are refused, and elapsed must stay below duration + 800,
  // so a duration of 5000 allows 5799 but not 5800.
  const Row rows[] = {
      {60000, 0, true},      {60001, 0, false},     {-1, 0, false},         {5000, -1, false},
      {5000, 5799, true},    {5000, 5800, false},   {60000, 60799, true},   {0, 70000, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.duration << " " << row.elapsed);
    const int32_t block[4] = {1, 2, row.duration, row.elapsed};
    CCountdownTimer timer;
    // The earlier Start gives a state that a refused Load must keep, checked below through payload
    // 9 and duration 3000.
    timer.Start(9, 3000);
    auto in = CSnapshotCursor::ForRead(reinterpret_cast<const uint8_t*>(block), sizeof block);
    EXPECT_EQ(timer.Load(in), row.ok);
    // A refused load also leaves the cursor marked as failed.
    EXPECT_EQ(in.Ok(), row.ok);
    if (!row.ok) {
      EXPECT_EQ(timer.GetPayload(), 9);
      EXPECT_EQ(timer.GetDuration(), 3000u);
    }
  }
  // Three ints are one short of the block, so Load fails and the timer stays inactive.
  const int32_t truncated[3] = {1, 2, 3};
  CCountdownTimer timer;
  auto in = CSnapshotCursor::ForRead(reinterpret_cast<const uint8_t*>(truncated), sizeof truncated);
  EXPECT_FALSE(timer.Load(in));
  EXPECT_FALSE(timer.IsActive());
}

}  // namespace
