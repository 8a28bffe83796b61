/*
 * Tests the game's text formatting and integer helpers: thousands grouping, money, clock texts and
 * splits, version parsing, clamped interpolation, wrap-safe clock arithmetic, countdowns,
 * percentages and edge-inclusive rectangles. Several helpers read the global startup values
 * (separator, currency symbol and placement) or the global frame time. The fixture snapshots the
 * startup values before each test and restores them afterwards, and it zeroes the frame time, so a
 * test that changes them cannot leak into the next.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "game/app/GameFormat.h"
#include "game/app/StartupValues.h"

namespace {

class GameFormatTest : public ::testing::Test {
protected:
  // Copied by value so TearDown can put back the separator and currency fields that tests
  // overwrite with strcpy.
  void SetUp() override { saved_ = g_StartupValues; }
  void TearDown() override {
    g_StartupValues = saved_;
    // Reset because CountdownsAndPercentages sets the frame time that CountdownElapsed subtracts.
    g_nFrameTime = 0;
  }
  CStartupValues saved_;
};

TEST_F(GameFormatTest, NumbersGroupByThreeFromTheRight) {
  struct Case {
    int64_t value;
    const char* separator;  // null: the localised one (",")
    const char* text;
  } cases[] = {
      {999, nullptr, "999"},
      {1000, nullptr, "1,000"},
      {1000000, nullptr, "1,000,000"},
      {-5000, nullptr, "-5000"},
      {0, nullptr, "0"},
      {INT_MIN, nullptr, "-2147483648"},
      {INT_MAX, nullptr, "2,147,483,647"},
      {1234567, ".", "1.234.567"},
      {1234567, "", "1234567"},
      {1234567, "<>", "1<>234<>567"},
      {12345, " ", "12 345"},
  };
  // Every case goes through both the 32-bit and the 64-bit formatter; all values fit in int32, so
  // the cast loses nothing and both must agree. Negative values come out ungrouped, as "-5000" and
  // INT_MIN show.
  for (const Case& c : cases) {
    char out[kNumberTextSize];
    ASSERT_TRUE(FormatNumber(out, static_cast<int32_t>(c.value), c.separator));
    EXPECT_STREQ(c.text, out) << c.value;
    ASSERT_TRUE(FormatNumber64(out, c.value, c.separator));
    EXPECT_STREQ(c.text, out) << c.value;
  }
  char out[kNumberTextSize];
  FormatNumber64(out, int64_t{5000000000}, nullptr);
  EXPECT_STREQ("5,000,000,000", out);
  FormatNumber64(out, INT64_MAX, ",");
  EXPECT_STREQ("9,223,372,036,854,775,807", out);
  FormatNumber64(out, INT64_MIN, ",");
  EXPECT_STREQ("-9223372036854775808", out);
  // A null separator reads the thousands separator from the startup values, so changing it there
  // changes the output: 2500 becomes "2'500".
  std::strcpy(g_StartupValues.thousandsSeparator, "'");
  FormatNumber(out, 2500, nullptr);
  EXPECT_STREQ("2'500", out);
  EXPECT_FALSE(FormatNumber(nullptr, 1, nullptr));
  EXPECT_FALSE(FormatNumber64(nullptr, 1, nullptr));
}

TEST_F(GameFormatTest, NumberTextIsCutToItsBuffer) {
  char out[8];
  std::memset(out, 'z', sizeof(out));
  // Grouped in full, "1----234----567" would not fit; passing 8 as the buffer size keeps 7
  // characters plus the terminator, "1----23". The 'z' fill shows that the terminator was written
  // by the call.
  ASSERT_TRUE(FormatNumber(out, 1234567, "----", sizeof(out)));
  EXPECT_STREQ("1----23", out);
  std::string longSep(63, '#');
  char wide[kNumberTextSize];
  // INT64_MAX has six group breaks, so six 63-character separators far exceed the buffer; the text
  // is cut to exactly kNumberTextSize - 1 characters.
  FormatNumber64(wide, INT64_MAX, longSep.c_str());
  EXPECT_EQ(static_cast<size_t>(kNumberTextSize - 1), std::strlen(wide));
}

TEST_F(GameFormatTest, MoneyPutsTheSymbolFirstOrLast) {
  char out[kMoneyTextSize];
  // The default startup values give a leading "$" with "," grouping. With currencyAtEnd the symbol
  // follows the number, and " EUR" carries its own space.
  ASSERT_TRUE(FormatMoney(out, 2500));
  EXPECT_STREQ("$2,500", out);
  g_StartupValues.currencyAtEnd = true;
  std::strcpy(g_StartupValues.currencySymbol, " EUR");
  std::strcpy(g_StartupValues.thousandsSeparator, ".");
  FormatMoney(out, 1234567);
  EXPECT_STREQ("1.234.567 EUR", out);
  FormatMoney(out, -40);
  EXPECT_STREQ("-40 EUR", out);
  EXPECT_FALSE(FormatMoney(nullptr, 1));
}

TEST_F(GameFormatTest, TimesAndSplits) {
  struct Case {
    DWORD ms;
    const char* text;
  } cases[] = {
      {0, "00:00"},          {999, "00:00"},          {61000, "01:01"},
      {3599999, "59:59"},    {3600000, "1:00:00"},    {3665000, "1:01:05"},
      {36000000, "10:00:00"}, {0xFFFFFFFFu, "1193:02:47"},
  };
  // Under an hour the text is MM:SS, from an hour on it is H:MM:SS, and hours are not capped.
  // Milliseconds are dropped, so 999 gives "00:00". 0xFFFFFFFF ms is 4294967 s, which is 1193 h
  // (4294800 s) plus 167 s, that is 2 min 47 s.
  for (const Case& c : cases) {
    char out[kTimeTextSize];
    ASSERT_TRUE(FormatTime(out, c.ms));
    EXPECT_STREQ(c.text, out) << c.ms;
  }
  EXPECT_FALSE(FormatTime(nullptr, 1));

  DWORD h = 9, m = 9, s = 9;
  // 3723999 ms is 3723 s, which is 1 h 2 min 3 s; the leftover 999 ms is dropped. Each output is
  // preset to 9, so the test sees that it was written.
  SplitHoursMinutesSeconds(3723999, &h, &m, &s);
  EXPECT_EQ(1u, h);
  EXPECT_EQ(2u, m);
  EXPECT_EQ(3u, s);
  // Null outputs are skipped, and the minutes still come out: 59999 ms is 0 min.
  SplitHoursMinutesSeconds(59999, nullptr, &m, nullptr);
  EXPECT_EQ(0u, m);
  // This split takes milliseconds and keeps the minutes whole, with no hours taken out: 3723 s is
  // 62 min 3 s.
  SplitMinutesSecondsMs(3723999, &m, &s);
  EXPECT_EQ(62u, m);
  EXPECT_EQ(3u, s);
  int q = 0, r = 0;
  // This split takes seconds, not milliseconds: 125 s is 2 min 5 s. With both outputs null the
  // call must simply return.
  SplitMinutesSeconds(125, &q, &r);
  EXPECT_EQ(2, q);
  EXPECT_EQ(5, r);
  SplitMinutesSeconds(59, nullptr, nullptr);
}

TEST_F(GameFormatTest, VersionTexts) {
  struct Case {
    const char* text;
    bool ok;
    int major, minor;
  } cases[] = {
      {"v1.0", true, 1, 0},   {"1.0", true, 1, 0},    {"12.5", true, 12, 5},  {"v12.5", true, 12, 5},
      {"2.13", true, 2, 13},  {"1.", false, 0, 0},    {"v1.", false, 0, 0},   {"v1", false, 0, 0},
      {"", false, 0, 0},      {"123", true, 123, 0},  {"vv1.2", true, 0, 0},  {"9.x", true, 9, 0},
  };
  // Major and minor start at -1 and are compared only when the parse succeeds. The table fixes the
  // accepted forms exactly as listed, including "123", "vv1.2" and "9.x".
  for (const Case& c : cases) {
    int major = -1, minor = -1;
    EXPECT_EQ(c.ok, ParseVersionText(c.text, &major, &minor)) << c.text;
    if (c.ok) {
      EXPECT_EQ(c.major, major) << c.text;
      EXPECT_EQ(c.minor, minor) << c.text;
    }
  }
  int a, b;
  EXPECT_FALSE(ParseVersionText(nullptr, &a, &b));
  EXPECT_FALSE(ParseVersionText("1.0", nullptr, &b));
  EXPECT_FALSE(ParseVersionText("1.0", &a, nullptr));
}

TEST_F(GameFormatTest, InterpolationClampsTruncatesAndNeverOverflows) {
  struct Case {
    int x0, x1, y0, y1, x, y;
  } cases[] = {
      {0, 10, 0, 100, -5, 0},
      {0, 10, 0, 100, 15, 100},
      {0, 10, 0, 100, 5, 50},
      {0, 3, 0, 10, 1, 3},
      {0, 3, 10, 0, 1, 7},  // falling: 10 - 3
      {0, 3, 0, -10, 1, -3},
      {5, 5, 1, 2, 5, 1},
      {0, 1000000, 0, 1000000, 999999, 999999},  // product beyond 32 bits
      {INT_MIN, INT_MAX, INT_MIN, INT_MAX, 0, 0},
      {INT_MIN, INT_MAX, INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1},
  };
  // x is clamped to [x0, x1] and the result is truncated toward zero. For example, x = 1 on 0..3
  // mapped to 0..10 gives 3.33, so 3; falling from 10 gives 7; mapping to -10 gives -3. When x0
  // equals x1 the result is y0. The last two rows use spans and products beyond 32 bits.
  for (const Case& c : cases) {
    EXPECT_EQ(c.y, InterpolateInt(c.x0, c.x1, c.y0, c.y1, c.x)) << c.x0 << " " << c.x1 << " " << c.x;
    EXPECT_EQ(c.y, InterpolateInt64(c.x0, c.x1, c.y0, c.y1, c.x)) << c.x0 << " " << c.x1 << " " << c.x;
  }
  EXPECT_EQ(4000000000u, InterpolateUInt(0, 4000000000u, 0, 4000000000u, 4000000000u));
  EXPECT_EQ(3999999999u, InterpolateUInt(0, 4000000000u, 0, 4000000000u, 3999999999u));
  EXPECT_EQ(1u, InterpolateUInt(0, 4000000000u, 4000000000u, 0, 3999999999u));
  EXPECT_EQ(INT64_MAX - 1, InterpolateInt64(INT64_MIN, INT64_MAX, INT64_MIN, INT64_MAX, INT64_MAX - 1));
  // 6000000000 * 2 / 4 gives 3000000000, a result wider than 32 bits.
  EXPECT_EQ(int64_t{3000000000}, InterpolateInt64(0, 4, 0, 6000000000, 2));
  // The float form does not truncate: 10 * 1 / 4 gives 2.5.
  EXPECT_FLOAT_EQ(2.5f, InterpolateFloat(0, 4, 0, 10, 1));
  EXPECT_FLOAT_EQ(7.5f, InterpolateFloat(0, 4, 10, 0, 1));
}

// Game-clock times a long game or a saved game brings: just below and past 2^31 (the signed wrap) and
// 2^32 (the clock's own wrap). Sums and differences stay exact modulo 2^32 and order across both wraps.
TEST_F(GameFormatTest, ClockArithmeticOrdersAcrossBothWraps) {
  constexpr uint32_t kSignedWrap = 0x80000000u;
  struct Case {
    uint32_t now;     // the game clock
    int32_t aheadMs;  // a due time this far from now
  } cases[] = {
      {kSignedWrap - 1, 1},        {kSignedWrap - 300, 300}, {kSignedWrap - 100, 250},  {kSignedWrap, 125},
      {kSignedWrap + 50, -100},    {0xFFFFFFFFu, 1},         {0xFFFFFF00u, 1000},       {0, -1},
      {5, -3000},                  {kSignedWrap - 1, INT32_MAX}, {kSignedWrap, INT32_MIN + 1}, {12345, 0},
  };
  // For each case the due time must equal the unsigned sum modulo 2^32, both signed differences
  // must come back exactly, and ClockReached must be true only once now is at or past the due
  // time. The INT32_MAX and INT32_MIN + 1 offsets are the widest differences a signed result can
  // hold.
  for (const Case& c : cases) {
    const int32_t now = static_cast<int32_t>(c.now);
    const int32_t due = ClockAdd(now, c.aheadMs);
    EXPECT_EQ(static_cast<uint32_t>(due), c.now + static_cast<uint32_t>(c.aheadMs)) << c.now << " " << c.aheadMs;
    EXPECT_EQ(ClockSince(due, now), c.aheadMs) << c.now << " " << c.aheadMs;
    EXPECT_EQ(ClockSince(now, due), -c.aheadMs) << c.now << " " << c.aheadMs;
    EXPECT_EQ(ClockReached(now, due), c.aheadMs <= 0) << c.now << " " << c.aheadMs;
    EXPECT_TRUE(ClockReached(due, due));
  }
  // A 500 ms fade that starts 200 ms before either wrap is 40% done 0 ms and 60% done 100 ms past it.
  for (uint32_t wrap : {kSignedWrap, 0u}) {
    // t0 is wrap - 200 and t1 is t0 + 500. At the wrap, 200 of 500 ms have gone, which is 40; at
    // wrap + 100 it is 300/500, which is 60. Before t0 the start value 255 holds, and after t1 (t0
    // + 600) the end value 0 holds.
    const int32_t t0 = static_cast<int32_t>(wrap - 200);
    const int32_t t1 = ClockAdd(t0, 500);
    EXPECT_EQ(ClockInterpolate(t0, t1, 0, 100, static_cast<int32_t>(wrap)), 40) << wrap;
    EXPECT_EQ(ClockInterpolate(t0, t1, 0, 100, static_cast<int32_t>(wrap + 100)), 60) << wrap;
    EXPECT_EQ(ClockInterpolate(t0, t1, 255, 0, static_cast<int32_t>(wrap - 300)), 255) << wrap;
    EXPECT_EQ(ClockInterpolate(t0, t1, 255, 0, static_cast<int32_t>(wrap + 400)), 0) << wrap;
  }
}

// A clock read now and then runs on in 64 bits through many wraps of both kinds: its first reading plus
// the time gone by, from frame-sized steps to the largest step a reading may miss.
TEST_F(GameFormatTest, ClockRunsOnAcrossItsWraps) {
  const struct {
    int64_t step;
    int reads;
  } paces[] = {{16, 200}, {7919, 400}, {(int64_t{1} << 29) + 3, 40}, {INT32_MAX, 12}};
  for (uint32_t start : {12345u, 0x80000000u - 1000, 0xFFFFFFFFu - 1000}) {
    for (const auto& pace : paces) {
      // The caller keeps last and laps across calls, and ClockRunOn updates them to extend the
      // 32-bit readings into 64 bits. The first reading is the sign-extended start.
      int32_t last = 0;
      int32_t laps = 0;
      const int64_t first = static_cast<int32_t>(start);
      EXPECT_EQ(ClockRunOn(static_cast<int32_t>(start), last, laps), first) << start;
      int64_t gone = 0;
      for (int i = 0; i < pace.reads; ++i) {
        gone += pace.step;
        // The reading is built as an unsigned sum, so it wraps as the 32-bit counter would.
        const auto now = static_cast<int32_t>(start + static_cast<uint32_t>(gone));
        ASSERT_EQ(ClockRunOn(now, last, laps), first + gone) << start << " step " << pace.step << " read " << i;
      }
    }
  }
}

TEST_F(GameFormatTest, CountdownsAndPercentages) {
  DWORD counter = 10;
  g_nFrameTime = 10;
  // The counter is 10 and the frame is 10 ms, so it reaches zero: the call answers true and
  // reloads 500. The next frame leaves 490 and answers false. A 1000 ms frame overshoots 490 and
  // reloads 300 rather than going below zero.
  EXPECT_TRUE(CountdownElapsed(counter, 500));
  EXPECT_EQ(500u, counter);
  EXPECT_FALSE(CountdownElapsed(counter, 500));
  EXPECT_EQ(490u, counter);
  g_nFrameTime = 1000;
  EXPECT_TRUE(CountdownElapsed(counter, 300));
  EXPECT_EQ(300u, counter);

  struct Case {
    int value, percent, step, result;
  } cases[] = {
      {999, 50, 10, 490}, {999, 100, 10, 999}, {999, 50, 0, 499}, {-999, 50, 10, -490},
      {7, 33, 1, 2},      {INT_MAX, 200, 0, INT_MAX}, {INT_MIN, 300, 0, INT_MIN}, {100, -50, 0, -50},
  };
  // 999 at 50% is 499.5. With a step of 10 it becomes 490, and with step 0 it is 499. At 100% the
  // value comes back unchanged, not cut to the step. Results past the int range stay at INT_MAX or
  // INT_MIN, and -50% of 100 gives -50.
  for (const Case& c : cases)
    EXPECT_EQ(c.result, ApplyPercent(c.value, c.percent, c.step)) << c.value << " " << c.percent << " " << c.step;
}

TEST_F(GameFormatTest, RectanglesIncludeTheirEdges) {
  RECT r;
  // Centre (10, 20) with half sizes 3 and 4 gives left 7, right 13, top 16 and bottom 24.
  MakeRectAround(&r, 10, 20, 3, 4);
  EXPECT_EQ(7, r.left);
  EXPECT_EQ(16, r.top);
  EXPECT_EQ(13, r.right);
  EXPECT_EQ(24, r.bottom);
  // All four edges count as inside, unlike PtInRect, which excludes the right and bottom edges;
  // one past an edge is outside.
  EXPECT_TRUE(PointInRect(7, 16, &r));
  EXPECT_TRUE(PointInRect(13, 24, &r));
  EXPECT_FALSE(PointInRect(14, 20, &r));
  EXPECT_FALSE(PointInRect(10, 15, &r));
  // A null rectangle contains no point, and building into a null rectangle must just return.
  EXPECT_FALSE(PointInRect(10, 20, nullptr));
  MakeRectAround(nullptr, 0, 0, 1, 1);
}

}  // namespace
