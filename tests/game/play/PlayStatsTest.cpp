/*
 * Tests for CPlayStats: counting through CountPlay and the other Count helpers, which update both
 * g_GameStats and g_LevelStats, and how Add saturates, what Reset keeps, the per-model arrays and
 * the level earnings cap. The last two tests pin the 352-byte snapshot layout and check that Load
 * rejects bad or short input.
 */
#include "game/play/PlayStats.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "PlayerFixture.h"
#include "game/play/SnapshotCursor.h"

namespace {

using PlayStats = PlayWorld;

// Saves into a buffer of exactly kSnapshotSize bytes and checks that Save succeeds and fills the
// whole buffer.
std::vector<uint8_t> SaveStats(const CPlayStats& stats) {
  std::vector<uint8_t> block(CPlayStats::kSnapshotSize);
  auto cursor = CSnapshotCursor::ForWrite(block.data(), block.size());
  EXPECT_TRUE(stats.Save(cursor));
  EXPECT_EQ(cursor.Position(), block.size());
  return block;
}

// memcpy reads a host-order int32 at any offset without an unaligned access.
int32_t IntAt(const std::vector<uint8_t>& block, size_t offset) {
  int32_t value;
  std::memcpy(&value, block.data() + offset, 4);
  return value;
}

TEST_F(PlayStats, CountingReachesBothRecordsAndNeverFalls) {
  CountPlay(kCountRepairs);
  CountPlay(kCountMaterialsUsed, 40);
  CountPlay(kCountMaterialsUsed, 0);
  CountPlay(kCountMaterialsUsed, -15);
  CountPlay(kPlayCounterCount, 5);  // outside the record: nothing
  // A negative index is ignored just like one past the end.
  CountPlay(-1, 5);
  // Both records must show the same counts, and the zero and negative amounts added nothing.
  for (const CPlayStats* stats : {&g_GameStats, &g_LevelStats}) {
    EXPECT_EQ(stats->Get(kCountRepairs), 1);
    EXPECT_EQ(stats->Get(kCountMaterialsUsed), 40);
    EXPECT_EQ(stats->Get(kPlayCounterCount), 0);
  }
  g_LevelStats.Add(kCountMoneyEarned, INT32_MAX - 1);
  g_LevelStats.Add(kCountMoneyEarned, 5);  // stops at the top instead of wrapping
  EXPECT_EQ(g_LevelStats.Get(kCountMoneyEarned), INT32_MAX);
}

// Reset clears only the level record and keeps kCountCardsOpened, while g_GameStats keeps its
// paydays.
TEST_F(PlayStats, ResetKeepsCardsOpened) {
  CountPlay(kCountCardsOpened, 3);
  CountPlay(kCountPaydays, 2);
  CountLevelEarnings(5000);
  CountHousePurchase(4);
  CountConstruction(6);
  g_LevelStats.Reset();
  EXPECT_EQ(g_LevelStats.Get(kCountCardsOpened), 3);
  EXPECT_EQ(g_LevelStats.Get(kCountPaydays), 0);
  EXPECT_EQ(g_LevelStats.GetLevelEarnings(), 0);
  EXPECT_EQ(g_LevelStats.GetPurchasesOfModel(4), 0);
  EXPECT_EQ(g_LevelStats.GetConstructionsOfModel(6), 0);
  EXPECT_EQ(g_GameStats.Get(kCountPaydays), 2);
}

// Model 31 is the highest indexed slot, so model 35 still counts toward the totals but has no
// per-model entry.
TEST_F(PlayStats, ModelsAbove31CountOnlyInTheTotals) {
  CountHousePurchase(35);
  CountHousePurchase(31);
  CountConstruction(35);
  CountConstruction(0);
  for (const CPlayStats* stats : {&g_GameStats, &g_LevelStats}) {
    EXPECT_EQ(stats->Get(kCountHousesBought), 2);
    EXPECT_EQ(stats->Get(kCountConstructions), 2);
    EXPECT_EQ(stats->GetPurchasesOfModel(31), 1);
    EXPECT_EQ(stats->GetConstructionsOfModel(0), 1);
    EXPECT_EQ(stats->GetPurchasesOfModel(35), 0);
    EXPECT_EQ(stats->GetConstructionsOfModel(35), 0);
  }
  std::vector<uint8_t> block = SaveStats(g_GameStats);
  int32_t purchases = 0;
  // The purchase array is 32 int32 slots at offsets 220 to 347.
  for (size_t at = 220; at < 348; at += 4) purchases += IntAt(block, at);
  EXPECT_EQ(purchases, 1);  // model 35 is in neither array
}

// Trace: cap-10 plus 7 gives cap-3; adding 100 clamps to the cap, and the later -50 does not bring
// it back down.
TEST_F(PlayStats, LevelEarningsStopAtTheCap) {
  CountLevelEarnings(CPlayStats::kMaxLevelEarnings - 10);
  CountLevelEarnings(7);
  EXPECT_EQ(g_LevelStats.GetLevelEarnings(), CPlayStats::kMaxLevelEarnings - 3);
  CountLevelEarnings(100);
  CountLevelEarnings(-50);
  EXPECT_EQ(g_LevelStats.GetLevelEarnings(), CPlayStats::kMaxLevelEarnings);
  EXPECT_EQ(g_GameStats.GetLevelEarnings(), CPlayStats::kMaxLevelEarnings);
}

// Layout: counters through kCountMoneySpent at 4 bytes each from offset 0, int64 earnings at 84,
// constructions per model at 92, purchases per model at 220, and kCountCardsOpened last at 348.
TEST_F(PlayStats, RoundTripOf352BytesInRecordOrder) {
  for (int counter = 0; counter < kPlayCounterCount; ++counter) g_GameStats.Add(counter, 100 + counter);
  g_GameStats.AddLevelEarnings(123456789012LL);
  g_GameStats.AddConstructionOfModel(3);
  g_GameStats.AddPurchaseOfModel(30);
  std::vector<uint8_t> block = SaveStats(g_GameStats);
  for (int counter = 0; counter <= kCountMoneySpent; ++counter) EXPECT_EQ(IntAt(block, 4 * counter), 100 + counter);
  int64_t earnings;
  std::memcpy(&earnings, block.data() + 84, 8);
  EXPECT_EQ(earnings, 123456789012LL);
  EXPECT_EQ(IntAt(block, 92 + 4 * 3), 1);
  EXPECT_EQ(IntAt(block, 220 + 4 * 30), 1);
  EXPECT_EQ(IntAt(block, 348), 100 + kCountCardsOpened);

  CPlayStats loaded;
  auto in = CSnapshotCursor::ForRead(block.data(), block.size());
  ASSERT_TRUE(loaded.Load(in));
  EXPECT_EQ(in.Position(), 352u);
  // Loading and saving again must reproduce the block byte for byte.
  EXPECT_EQ(SaveStats(loaded), block);
}

TEST_F(PlayStats, LoadRefusesNegativeCountersAndEarningsBeyondTheCap) {
  CountPlay(kCountPaydays, 4);
  const std::vector<uint8_t> good = SaveStats(g_GameStats);
  struct Row {
    size_t offset;
    int64_t value;
    int size;
  };
  // Each row corrupts one field, at the first or last slot of each region, either with a negative
  // value or with earnings one past the cap.
  const Row rows[] = {
      {0, -1, 4},         {80, -1, 4},  {84, -1, 8}, {84, CPlayStats::kMaxLevelEarnings + 1, 8},
      {92, -1, 4},        {216, -1, 4}, {220, -1, 4}, {344, -1, 4},
      {348, INT32_MIN, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.offset);
    std::vector<uint8_t> bad = good;
    if (row.size == 8) {
      std::memcpy(bad.data() + row.offset, &row.value, 8);
    } else {
      const int32_t value = static_cast<int32_t>(row.value);
      std::memcpy(bad.data() + row.offset, &value, 4);
    }
    CPlayStats stats = g_GameStats;
    auto in = CSnapshotCursor::ForRead(bad.data(), bad.size());
    EXPECT_FALSE(stats.Load(in));
    // A refused Load must leave the earlier contents untouched.
    EXPECT_EQ(SaveStats(stats), good);  // left as it was
  }
  // Every length shorter than the full block, in 4-byte steps, must fail.
  for (size_t length = 0; length < good.size(); length += 4) {
    CPlayStats stats;
    auto in = CSnapshotCursor::ForRead(good.data(), length);
    EXPECT_FALSE(stats.Load(in)) << length;
  }
}

}  // namespace
