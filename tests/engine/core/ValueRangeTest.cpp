// The range rows and the wide arithmetic the readers of numbers from files share.
#include "engine/core/ValueRange.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/core/ValueRangeProbes.h"

namespace {

// Rows of name, min and max; RangeOf returns a row by name and FindRange a pointer to it, or null.
constexpr CValueRange kTable[] = {{"a", -5, 5}, {"b", 0, INT32_MAX}};
static_assert(RangeOf(kTable, "b").max == INT32_MAX, "rows are found by name at compile time");

TEST(ValueRangeTest, RowsHoldClampAndAreFoundByName) {
  EXPECT_TRUE(RangeOf(kTable, "a").Holds(-5));
  EXPECT_FALSE(RangeOf(kTable, "a").Holds(6));
  // Clamp takes 64-bit input, so the extremes come back as the row's bounds, -5 and 5.
  EXPECT_EQ(RangeOf(kTable, "a").Clamp(INT64_MIN), -5);
  EXPECT_EQ(RangeOf(kTable, "a").Clamp(INT64_MAX), 5);
  EXPECT_EQ(FindRange(kTable, "c"), nullptr);
  EXPECT_EQ(FindRange(kTable, "b"), &kTable[1]);
}

// ClampedDifference works out a - b in 64 bits and clamps: INT32_MIN - 1 stays INT32_MIN, and
// INT32_MIN - INT32_MAX does too.
TEST(ValueRangeTest, WideSumsComeBackClampedTo32Bits) {
  const struct {
    int64_t a, b;
    int32_t difference;
  } kCases[] = {
      {INT32_MIN, 1, INT32_MIN}, {INT32_MAX, -1, INT32_MAX}, {INT32_MIN, INT32_MAX, INT32_MIN}, {7, 2, 5},
  };
  for (const auto& c : kCases) EXPECT_EQ(ClampedDifference(c.a, c.b), c.difference) << c.a << " - " << c.b;
  // Seconds are multiplied by 1000 and clamped: 600 gives 600000, while INT32_MAX and INT32_MIN
  // stay at the limits.
  EXPECT_EQ(SecondsToClampedMs(INT32_MAX), INT32_MAX);
  EXPECT_EQ(SecondsToClampedMs(INT32_MIN), INT32_MIN);
  EXPECT_EQ(SecondsToClampedMs(600), 600000);
  EXPECT_EQ(SaturatingAdd(INT32_MAX, 1), INT32_MAX);
  EXPECT_EQ(SaturatingAdd(INT32_MAX - 50, 100), INT32_MAX);
  EXPECT_EQ(SaturatingAdd(INT32_MIN, -1), INT32_MIN);
  EXPECT_EQ(SaturatingAdd(5, 60000), 60005);
}

TEST(ValueRangeTest, ProbesLieOutsideTheRangeAndFit32Bits) {
  EXPECT_EQ(OutOfRangeProbes(0, 99), (std::vector<int32_t>{-1, 100, INT32_MIN, INT32_MAX}));
  // min - 1 does not fit 32 bits and INT32_MIN lies inside the range, leaving max + 1 = 6 and
  // INT32_MAX.
  EXPECT_EQ(OutOfRangeProbes(INT32_MIN, 5), (std::vector<int32_t>{6, INT32_MAX}));
  EXPECT_TRUE(OutOfRangeProbes(INT32_MIN, INT32_MAX).empty());
}

}  // namespace
