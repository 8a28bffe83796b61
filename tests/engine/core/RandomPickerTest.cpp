/*
 * Checks CRandomPicker, which gives each integer of the range passed to Init once in random order
 * and then a default value. WinSrand fixes the sequence the picks draw from.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/RandomPicker.h"
#include "platform/WinRand.h"

TEST(RandomPicker, SeededPickGivesEachValueOnceThenTheDefault) {
  WinSrand(1);  // 41, 18467, 6334, 26500, 19169 -> 1, 2, 4, 0, then 4 is taken and the walk finds 3
  CRandomPicker picker;
  ASSERT_TRUE(picker.Init(0, 4));
  const int expected[] = {1, 2, 4, 0, 3};
  // With false as the second argument, an exhausted range keeps returning the default.
  for (int v : expected) EXPECT_EQ(v, picker.Next(-1, false));
  EXPECT_EQ(-1, picker.Next(-1, false));
  EXPECT_EQ(-1, picker.Next(-1, false));
}

TEST(RandomPicker, RestartStartsAFreshRound) {
  WinSrand(1);
  CRandomPicker picker;
  ASSERT_TRUE(picker.Init(1, 3));
  for (int round = 0; round < 3; ++round) {
    std::set<int> seen;
    for (int i = 0; i < 3; ++i) {
      // With true, an exhausted range starts a new round, so each group of three holds 1, 2 and 3.
      int v = picker.Next(-1, true);
      EXPECT_GE(v, 1);
      EXPECT_LE(v, 3);
      seen.insert(v);
    }
    EXPECT_EQ(3u, seen.size()) << "round " << round;
  }
}

TEST(RandomPicker, InitRefusesTooManyValuesAndReversedRanges) {
  WinSrand(5);
  CRandomPicker picker;
  // Before any Init, Next returns the default.
  EXPECT_EQ(9, picker.Next(9, true));  // nothing prepared yet
  ASSERT_TRUE(picker.Init(10, 11));
  struct Case {
    int lo, hi;
    bool ok;
  } cases[] = {
      {0, 4096, false}, {5, 4, false}, {-2147483647 - 1, 2147483647, false}, {2147483647, -2147483647 - 1, false},
  };
  // 0..4096 is 4097 values, one more than allowed. The other rows are reversed ranges, including
  // the full int range, whose size overflows int.
  for (const Case& c : cases) EXPECT_EQ(c.ok, picker.Init(c.lo, c.hi)) << c.lo << ".." << c.hi;
  // A refusal leaves the prepared range as it was.
  std::set<int> seen = {picker.Next(-1, false), picker.Next(-1, false)};
  EXPECT_EQ((std::set<int>{10, 11}), seen);

  // -4095..0 is exactly 4096 values, the largest accepted range; afterwards the default 1 comes
  // back.
  ASSERT_TRUE(picker.Init(-4095, 0));
  std::set<int> all;
  for (int i = 0; i < 4096; ++i) all.insert(picker.Next(1, false));
  EXPECT_EQ(4096u, all.size());
  EXPECT_EQ(-4095, *all.begin());
  EXPECT_EQ(1, picker.Next(1, false));
}
