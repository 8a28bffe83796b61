// The seven wipes on a real 1024×768 scene: each one ends with the visible page equal to the back
// buffer (the dissolve's strip excepted), shows only its own region half-way, takes its waits from the
// duration, and presents every 10 ms of the fake clock.
#include <gtest/gtest.h>

#include <vector>

#include "ScreenSceneFixture.h"
#include "game/app/GameFrame.h"
#include "game/app/GameState.h"
#include "game/screens/ScreenTransition.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "platform/DDraw.h"
#include "platform/Win32Time.h"

namespace {

constexpr uint32_t kOld = 0xFFFFFF;
// Every pixel of the new picture differs from every other one and from kOld.
constexpr uint32_t NewPixel(int x, int y) { return (static_cast<uint32_t>(x) << 12) | static_cast<uint32_t>(y); }

struct ScreenTransitionTest : ScreenSceneFixture {
  void SetUp() override {
    ScreenSceneFixture::SetUp();
    PreparePages();
  }
  void PreparePages() {
    // The old picture on the visible page, the new one in the back buffer.
    Fill(Back(), kOld);
    ASSERT_TRUE(PresentMainScreen());
    auto* p = static_cast<uint8_t*>(Back()->Lock(nullptr));
    ASSERT_NE(p, nullptr);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        reinterpret_cast<uint32_t*>(p + y * Back()->GetDesc().lPitch)[x] = NewPixel(x, y);
    Back()->Unlock();
    // The first step of a wipe then counts only the transition's own 10 ms of sleep.
    WaitTransitionStep(0);
    s_waited = 0;
    s_waits = 0;
  }
};

struct PatternRow {
  int pattern;
  const char* name;
  DWORD waits650;  // total ms waited for d = 650 (and 750 unless said)
  DWORD waits750;
  // Half-way through: pixels that show the new picture, and pixels that still show the old one.
  std::vector<std::pair<int, int>> newAtHalf;
  std::vector<std::pair<int, int>> oldAtHalf;
};

// Line patterns wait d / 512 or d / 384 (1 ms for both durations) per step after the first; the dissolve
// waits out 100 ms + d in 1 ms polls.
const std::vector<PatternRow>& Rows() {
  static const std::vector<PatternRow> rows = {
      {kTransitionBoxGrow, "BoxGrow", 512, 512, {{512, 384}, {400, 300}}, {{0, 0}, {1023, 767}, {0, 384}}},
      {kTransitionBoxClose, "BoxClose", 511, 511, {{0, 0}, {1023, 767}, {0, 384}}, {{512, 384}}},
      {kTransitionColumnsOut, "ColumnsOut", 511, 511, {{512, 0}, {500, 767}}, {{0, 384}, {1023, 384}}},
      {kTransitionColumnsIn, "ColumnsIn", 511, 511, {{0, 384}, {1023, 384}}, {{512, 0}}},
      {kTransitionRowsIn, "RowsIn", 383, 383, {{512, 0}, {512, 767}}, {{512, 384}}},
      {kTransitionRowsOut, "RowsOut", 383, 383, {{0, 384}, {1023, 400}}, {{512, 0}, {512, 767}}},
      {kTransitionTileDissolve, "TileDissolve", 750, 850, {}, {{1010, 100}, {100, 760}}},
  };
  return rows;
}

HWND g_hHalfWindow = nullptr;
std::vector<uint32_t> g_half;
int g_halfAt = -1;
void TakeHalfFrame(int index) {
  if (index != g_halfAt) return;
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;
  if (PlatformDDrawReadPresentedFrame(g_hHalfWindow, &w, &h, &pixels)) g_half = pixels;
}

TEST_F(ScreenTransitionTest, EveryPatternEndsOnTheBackBufferShowingOnlyItsRegionOnTheWay) {
  for (const PatternRow& row : Rows()) {
    SCOPED_TRACE(row.name);
    PreparePages();
    g_half.clear();
    g_halfAt = static_cast<int>(row.waits650 / 2);
    g_hHalfWindow = window;
    s_onWait = TakeHalfFrame;
    const int presentsBefore = PlatformDDrawPresentCount();
    PlayScreenTransition(650, row.pattern);
    s_onWait = nullptr;
    EXPECT_EQ(s_waited, row.waits650);
    // One present every 16 ms while the wipe copies (the dissolve copies nothing in its first 100 ms),
    // and one after the last step.
    const int presents = PlatformDDrawPresentCount() - presentsBefore;
    const DWORD copying = row.waits650 - (row.pattern == kTransitionTileDissolve ? kTransitionTileDelayMs : 0);
    EXPECT_GE(presents, static_cast<int>(copying / kTransitionPresentIntervalMs) - 1);
    EXPECT_LE(presents, static_cast<int>(copying / kTransitionPresentIntervalMs) + 2);

    const std::vector<uint32_t> shown = Shown();
    ASSERT_EQ(shown.size(), static_cast<size_t>(kWidth * kHeight));
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const bool strip = row.pattern == kTransitionTileDissolve && (x >= 1000 || y >= 750);
        const uint32_t want = strip ? kOld : NewPixel(x, y);
        if (shown[static_cast<size_t>(y) * kWidth + x] != want && ++wrong < 5)
          ADD_FAILURE() << "pixel " << x << "," << y;
      }
    EXPECT_EQ(wrong, 0);

    ASSERT_EQ(g_half.size(), static_cast<size_t>(kWidth * kHeight));
    for (auto [x, y] : row.newAtHalf) EXPECT_EQ(g_half[static_cast<size_t>(y) * kWidth + x], NewPixel(x, y)) << x << "," << y;
    for (auto [x, y] : row.oldAtHalf) EXPECT_EQ(g_half[static_cast<size_t>(y) * kWidth + x], kOld) << x << "," << y;
    if (row.pattern == kTransitionTileDissolve) {
      // Half-way (350 of 750 ms): some tiles are shown and some are not.
      int fresh = 0;
      for (int t = 0; t < kTransitionTileColumns * kTransitionTileRows; ++t) {
        const int x = (t % kTransitionTileColumns) * kTransitionTileWidth + 5;
        const int y = (t / kTransitionTileColumns) * kTransitionTileHeight + 5;
        if (g_half[static_cast<size_t>(y) * kWidth + x] == NewPixel(x, y)) ++fresh;
      }
      EXPECT_GT(fresh, 150);
      EXPECT_LT(fresh, 475);
    }
  }
}

TEST_F(ScreenTransitionTest, WaitsFollowTheDuration) {
  for (const PatternRow& row : Rows()) {
    SCOPED_TRACE(row.name);
    for (DWORD d : {650u, 750u}) {
      WaitTransitionStep(0);
      s_waited = 0;
      PlayScreenTransition(d, row.pattern);
      EXPECT_EQ(s_waited, d == 650 ? row.waits650 : row.waits750) << d;
    }
  }
}

TEST_F(ScreenTransitionTest, ZeroDurationOrNoPatternDrawsNothing) {
  const int before = PlatformDDrawPresentCount();
  const DWORD clock = timeGetTime();
  for (int pattern : {kTransitionRandom, kTransitionBoxGrow, kTransitionTileDissolve}) PlayScreenTransition(0, pattern);
  PlayScreenTransition(650, 8);
  PlayScreenTransition(650, -1);
  EXPECT_EQ(PlatformDDrawPresentCount(), before);
  EXPECT_EQ(s_waits, 0);
  EXPECT_EQ(timeGetTime(), clock);
  const std::vector<uint32_t> shown = Shown();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[384 * kWidth + 512], kOld);
}

TEST_F(ScreenTransitionTest, StepCreditIsCappedAtSixtyMilliseconds) {
  struct Case {
    DWORD since;
    DWORD step;
    DWORD waited;
  };
  const Case cases[] = {{200, 100, 40}, {30, 100, 70}, {60, 100, 40}, {10, 5, 0}, {0, 1, 1}, {0, 0, 0}};
  for (const Case& c : cases) {
    WaitTransitionStep(0);
    s_waited = 0;
    PlatformAdvanceFakeTicks(c.since);
    WaitTransitionStep(c.step);
    EXPECT_EQ(s_waited, c.waited) << c.since << " " << c.step;
  }
}

TEST_F(ScreenTransitionTest, RandomPatternAndSuspendedDrawing) {
  // Drawing suspended: nothing at all.
  g_bDrawingSuspended = 1;
  const int before = PlatformDDrawPresentCount();
  PlayScreenTransition(650);
  EXPECT_EQ(PlatformDDrawPresentCount(), before);
  g_bDrawingSuspended = 0;
  // A random pattern still ends on the back buffer's centre.
  PlayScreenTransition(100);
  const std::vector<uint32_t> shown = Shown();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[384 * kWidth + 512], NewPixel(512, 384));
}

}  // namespace
