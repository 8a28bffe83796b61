/*
 * Checks the player's resources, purchases, payday, blueprint unlocks and snapshot block against
 * the shared play world. Table tests call ResetPlayWorld for each row, so one row's money, timers
 * or map plots never reach the next. UpdateUntil drives g_Player.Update with a fixed frame time in
 * place of the game's frame loop. The snapshot tests save the player into its block, overwrite
 * single 32-bit fields at known offsets, and load the block back to see which values Load takes
 * and whether a refused load leaves the player untouched.
 */
#include "game/playui/TipMgr.h"
#include "game/play/Player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "PlayerFixture.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/GameStateFixture.h"
#include "game/main/SpriteLogicTable.h"
#include "game/app/SpriteRoutines.h"
#include "game/app/GameFrame.h"
#include "game/play/CityMap.h"
#include "game/play/EventMgr.h"
#include "game/play/LevelMgr.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/PlayStats.h"
#include "PlotActionLogFixture.h"
#include "game/play/SnapshotCursor.h"
#include "game/playui/Bar.h"

namespace {

using Player = PlayWorld;
using Calls = std::vector<std::string>;

// Runs the player's frames until the predicate holds, at most maxFrames of frameMs each.
bool UpdateUntil(const std::function<bool()>& done, int maxFrames = 1000, DWORD frameMs = 100) {
  // The frame time is set once, and each Update advances the player's timers by it, so 150 frames
  // of 100 ms make the 15000 ms payday.
  g_nFrameTime = frameMs;
  for (int i = 0; i < maxFrames && !done(); ++i) g_Player.Update();
  // The predicate is checked again after the loop, so one that was already true returns true with
  // no update run, and one never met returns false after maxFrames updates.
  return done();
}

int32_t IntAt(const std::vector<uint8_t>& block, size_t offset) {
  int32_t value;
  // memcpy rather than a pointer cast lets the field sit at any offset whatever its alignment; the
  // value is read in host byte order, as Save wrote it.
  std::memcpy(&value, block.data() + offset, 4);
  return value;
}

void PutIntAt(std::vector<uint8_t>& block, size_t offset, int32_t value) {
  std::memcpy(block.data() + offset, &value, 4);
}

// Reads from the whole block; the return value is Load's own answer on whether it accepted the
// block.
bool LoadPlayerBlock(const std::vector<uint8_t>& block) {
  auto in = CSnapshotCursor::ForRead(block.data(), block.size());
  return g_Player.Load(in);
}

// Block offsets of the four timers (active, payload, duration, elapsed each).
constexpr size_t kPaydayAt = 184;
// Each timer takes 16 bytes, four 32-bit fields at +0 active, +4 payload, +8 duration and +12
// elapsed, so the offsets step by 16 from 184, and the drafting timer ends at 248, the block size.
constexpr size_t kTrainingAt = 200;
constexpr size_t kDeliveryAt = 216;
constexpr size_t kDraftingAt = 232;

TEST_F(Player, AddsUpToEachCapAndCountsWhatWasAdded) {
  enum Resource { kMoney, kMaterials, kWorkers };
  struct Row {
    Resource resource;
    int start;
    int amount;
    int expected;
    int counted;
  };
  // Each row adds start and then amount, and only the part that fits under the cap is counted:
  // 99999990 + 100 stops at 99999999 and counts 9, 97 + 5 workers stops at 99 and counts 2, and a
  // zero or negative amount adds and counts nothing.
  const Row rows[] = {
      {kMoney, 99999990, 100, 99999999, 9}, {kMoney, 99999999, 100, 99999999, 0},
      {kMoney, 500, 0, 500, 0},             {kMoney, 500, -100, 500, 0},
      {kMaterials, 999990, 100, 999999, 9}, {kMaterials, 999999, 1, 999999, 0},
      {kMaterials, 10, -5, 10, 0},          {kWorkers, 97, 5, 99, 2},
      {kWorkers, 99, 1, 99, 0},             {kWorkers, 3, 0, 3, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.resource << " " << row.start << " + " << row.amount);
    ResetPlayWorld();
    // Money is the default; the materials and workers rows swap in their own adder, getter and
    // counter, so one loop body checks all three resources.
    int counter = kCountMoneyEarned;
    std::function<void(int)> add = [](int n) { g_Player.AddMoney(n, false); };
    std::function<int()> get = [] { return g_Player.GetMoney(); };
    if (row.resource == kMaterials) {
      counter = kCountMaterialsReceived;
      add = [](int n) { g_Player.AddMaterials(n); };
      get = [] { return g_Player.GetMaterials(); };
    } else if (row.resource == kWorkers) {
      counter = kCountWorkersHired;
      add = [](int n) { g_Player.AddWorkers(n); };
      get = [] { return g_Player.GetWorkers(); };
    }
    add(row.start);
    const int before = g_GameStats.Get(counter);
    add(row.amount);
    EXPECT_EQ(get(), row.expected);
    EXPECT_EQ(g_GameStats.Get(counter) - before, row.counted);
    // The level record is compared against the game record's value from before the add; both start
    // from the same reset and take the same adds, so their deltas must match.
    EXPECT_EQ(g_LevelStats.Get(counter) - before, row.counted);
  }
}

TEST_F(Player, LevelEarningsOnlyForFlaggedMoneyInCareerAboveLevel3) {
  struct Row {
    DWORD mode;
    int level;
    bool flag;
    int64_t earnings;
  };
  // Only the first row earns: mode 0, level 4 and the flag set. The flag off, level 3 or mode 1
  // each still adds the 700 and counts it as money earned, but leaves the level earnings at 0 in
  // both records.
  const Row rows[] = {{0, 4, true, 700}, {0, 4, false, 0}, {0, 3, true, 0}, {1, 6, true, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.mode << " " << row.level << " " << row.flag);
    ResetPlayWorld();
    g_nGameMode = row.mode;
    g_nCurrentLevel = row.level;
    g_Player.AddMoney(700, row.flag);
    EXPECT_EQ(g_Player.GetMoney(), 700);
    EXPECT_EQ(g_LevelStats.Get(kCountMoneyEarned), 700);
    EXPECT_EQ(g_LevelStats.GetLevelEarnings(), row.earnings);
    EXPECT_EQ(g_GameStats.GetLevelEarnings(), row.earnings);
  }
}

TEST_F(Player, PaymentsCountOnlyWhenMade) {
  g_Player.AddMoney(1000, false);
  // A payment larger than the money is refused whole, with nothing paid; zero and negative
  // payments return true and count nothing as spent.
  EXPECT_FALSE(g_Player.Pay(1001));
  EXPECT_EQ(g_Player.GetMoney(), 1000);
  EXPECT_TRUE(g_Player.Pay(0));
  EXPECT_TRUE(g_Player.Pay(-40));
  EXPECT_EQ(g_GameStats.Get(kCountMoneySpent), 0);
  EXPECT_TRUE(g_Player.Pay(1000));
  EXPECT_EQ(g_Player.GetMoney(), 0);
  EXPECT_EQ(g_GameStats.Get(kCountMoneySpent), 1000);
  EXPECT_EQ(g_LevelStats.Get(kCountMoneySpent), 1000);

  g_Player.AddMoney(200000, false);
  ASSERT_TRUE(g_Player.HireWorkers(0));
  ASSERT_TRUE(g_Player.BuyMaterials(0));
  ASSERT_TRUE(g_Player.BuyBlueprint(2));
  // Worker option 0 costs 50000, materials option 0 10000 and blueprint 2 30000 with no working
  // houses on the map, and the level spend adds these 90000 to the earlier 1000.
  EXPECT_EQ(g_Player.GetMoney(), 200000 - 50000 - 10000 - 30000);
  EXPECT_EQ(g_LevelStats.Get(kCountMoneySpent), 1000 + 90000);
}

TEST_F(Player, RefusesPurchasesTheRulesForbid) {
  // Purchases on hold: 0 hire, 1 materials, 2 blueprint.
  struct Row {
    const char* name;
    std::function<void()> setup;
    int kind;
    int option;
    bool allowed;
  };
  // The money is filled to the cap, so on these rows only the rule named in the row can refuse the
  // purchase.
  const auto rich = [] { g_Player.AddMoney(CPlayer::kMaxMoney, false); };
  // Hire option 2 brings 3 workers, so 96 fits under the cap of 99 and 97 does not. Materials
  // 999800 + 100 fits under 999999 but 999900 + 100 does not. A timer already running for a kind
  // refuses a second purchase of it, and StartLevel at level 5 already grants blueprint 1.
  const Row rows[] = {
      {"hire 96 + 3", [&] { rich(); g_Player.AddWorkers(96); }, 0, 2, true},
      {"hire 97 + 3", [&] { rich(); g_Player.AddWorkers(97); }, 0, 2, false},
      {"hire 99 + 1", [&] { rich(); g_Player.AddWorkers(99); }, 0, 0, false},
      {"hire short of money", [] { g_Player.AddMoney(49999, false); }, 0, 0, false},
      {"hire option 3", rich, 0, 3, false},
      {"hire while training", [&] { rich(); g_Player.HireWorkers(0); }, 0, 0, false},
      {"materials 999,800 + 100", [&] { rich(); g_Player.AddMaterials(999800); }, 1, 0, true},
      {"materials 999,900 + 100", [&] { rich(); g_Player.AddMaterials(999900); }, 1, 0, false},
      {"materials short of money", [] { g_Player.AddMoney(9999, false); }, 1, 0, false},
      {"materials option 6", rich, 1, 6, false},
      {"materials while delivering", [&] { rich(); g_Player.BuyMaterials(1); }, 1, 0, false},
      {"blueprint 41", rich, 2, 41, true},
      {"blueprint owned", [&] { g_Player.StartLevel(0, 0, 0); rich(); }, 2, 1, false},
      {"blueprint 0", rich, 2, 0, false},
      {"blueprint 32", rich, 2, 32, false},
      {"blueprint 42", rich, 2, 42, false},
      {"blueprint short of money", [] { g_Player.AddMoney(14999, false); }, 2, 1, false},
      {"blueprint while drafting", [&] { rich(); g_Player.BuyBlueprint(3); }, 2, 1, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ResetPlayWorld();
    row.setup();
    // The whole saved block is the yardstick, so a refused purchase must leave every saved byte
    // and the spend counter as they were.
    const std::vector<uint8_t> before = SavePlayerBlock(g_Player);
    const int spent = g_GameStats.Get(kCountMoneySpent);
    bool can = false;
    bool bought = false;
    // The query and the purchase are both called, so the Can check and the action must agree on
    // every row.
    if (row.kind == 0) can = g_Player.CanHireWorkers(row.option), bought = g_Player.HireWorkers(row.option);
    if (row.kind == 1) can = g_Player.CanBuyMaterials(row.option), bought = g_Player.BuyMaterials(row.option);
    if (row.kind == 2) can = g_Player.CanBuyBlueprint(row.option), bought = g_Player.BuyBlueprint(row.option);
    EXPECT_EQ(can, row.allowed);
    EXPECT_EQ(bought, row.allowed);
    if (!row.allowed) {
      EXPECT_EQ(SavePlayerBlock(g_Player), before);
      EXPECT_EQ(g_GameStats.Get(kCountMoneySpent), spent);
    }
  }
}

TEST_F(Player, RefusesASecondPurchaseWhileItsTimerExpiredButWasNotDelivered) {
  g_Player.AddMoney(1000000, false);
  ASSERT_TRUE(g_Player.HireWorkers(0));
  ASSERT_TRUE(g_Player.BuyMaterials(0));
  ASSERT_TRUE(g_Player.BuyBlueprint(1));
  std::vector<uint8_t> block = SavePlayerBlock(g_Player);
  // Each timer's elapsed at +12 is set to its duration at +8, so all three read as expired without
  // the update that would deliver them.
  for (size_t at : {kTrainingAt, kDeliveryAt, kDraftingAt}) PutIntAt(block, at + 12, IntAt(block, at + 8));
  ASSERT_TRUE(LoadPlayerBlock(block));
  EXPECT_TRUE(g_Player.GetTrainingTimer().IsExpired());
  // An expired timer that has not yet delivered still blocks a new purchase of its kind.
  EXPECT_FALSE(g_Player.CanHireWorkers(0));
  EXPECT_FALSE(g_Player.CanBuyMaterials(0));
  EXPECT_FALSE(g_Player.CanBuyBlueprint(2));

  // Outside play an expired timer does not deliver either.
  g_nPlayStateValue = 9;
  // State 9 is not play, so three updates run no deliveries: the expired training never adds its
  // worker, and hiring stays blocked.
  UpdateUntil([] { return false; }, 3);
  EXPECT_EQ(g_Player.GetWorkers(), 0);
  EXPECT_FALSE(g_Player.CanHireWorkers(0));
}

TEST_F(Player, OptionRowsHalveWithTheirWorkingHouses) {
  // kind 0 workers, 1 materials, 2 blueprints; model -1: no working house.
  struct Row {
    int kind;
    int option;
    int workingModel;
    int cost;
    int amount;
    int seconds;
  };
  // A working house of the right model cuts the cost and the time: worker option 0 costs 50000 and
  // takes 5 s with no such house, but 25000 and 2 s with a model 8 plot, the 2.5 s cut to whole
  // seconds.
  const Row rows[] = {
      {0, 0, -1, 50000, 1, 5},     {0, 0, 8, 25000, 1, 2},       {0, 1, 8, 45000, 2, 3},
      {0, 2, 8, 60000, 3, 5},      {0, 2, 9, 120000, 3, 10},     {1, 0, -1, 10000, 100, 4},
      {1, 1, 9, 11250, 250, 2},    {1, 5, 19, 125000, 5000, 4},  {1, 3, 8, 75000, 1000, 7},
      {2, 1, -1, 15000, 1, 2},     {2, 18, 8, 200000, 1, 12},    {2, 32, 9, 100000, 1, 7},
      {2, 41, 19, 100000, 1, 10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.kind << " " << row.option << " " << row.workingModel);
    ResetPlayWorld();
    // Each working house is the only plot on the freshly reset map, so no other building changes
    // the row.
    if (row.workingModel >= 0) AddMapPlot(row.workingModel);
    CPurchaseOption got{};
    bool ok = false;
    if (row.kind == 0) ok = g_Player.GetWorkerOption(row.option, &got);
    if (row.kind == 1) ok = g_Player.GetMaterialsOption(row.option, &got);
    if (row.kind == 2) ok = g_Player.GetBlueprintOption(row.option, &got);
    ASSERT_TRUE(ok);
    EXPECT_EQ(got.cost, row.cost);
    EXPECT_EQ(got.amount, row.amount);
    EXPECT_EQ(got.seconds, row.seconds);
  }
  // Options off their tables return false and leave the output alone, which the 7s show: worker
  // -1, materials 6 and blueprint 0 are all refused.
  CPurchaseOption none{7, 7, 7};
  EXPECT_FALSE(g_Player.GetWorkerOption(-1, &none));
  EXPECT_FALSE(g_Player.GetMaterialsOption(6, &none));
  EXPECT_FALSE(g_Player.GetBlueprintOption(0, &none));
  EXPECT_EQ(none.cost, 7);

  // The halved row is what the purchase pays and how long it runs.
  AddMapPlot(8);
  g_Player.AddMoney(25000, false);
  ASSERT_TRUE(g_Player.HireWorkers(0));
  EXPECT_EQ(g_Player.GetMoney(), 0);
  EXPECT_EQ(g_Player.GetTrainingTimer().GetDuration(), 2000u);
}

TEST_F(Player, DeliveriesOnTutorialLevelsTake4SecondsOr7WhileTheScriptRuns) {
  struct Row {
    DWORD mode;
    int level;
    bool tipsOn;
    uint32_t durationMs;
  };
  // Materials option 5 normally takes 9000 ms. On levels 2 and 3 of mode 0 it takes 4000 ms with
  // the tips off and 7000 with them on, while level 4 or mode 1 keeps the 9000. The payload is the
  // option's 5000 in every row.
  const Row rows[] = {
      {0, 2, false, 4000}, {0, 2, true, 7000}, {0, 3, true, 7000}, {0, 4, true, 9000}, {1, 2, true, 9000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.mode << " " << row.level << " " << row.tipsOn);
    ResetPlayWorld();
    g_nGameMode = row.mode;
    g_nCurrentLevel = row.level;
    g_TipMgr.SetTipsOn(row.tipsOn);
    g_Player.AddMoney(250000, false);
    ASSERT_TRUE(g_Player.BuyMaterials(5));
    EXPECT_EQ(g_Player.GetDeliveryTimer().GetDuration(), row.durationMs);
    EXPECT_EQ(g_Player.GetDeliveryTimer().GetPayload(), 5000);
  }
}

TEST_F(Player, PaydayEvery15SecondsOr12WithATrainStation) {
  // The first Update in play starts the payday timer by itself, with no purchase or call needed.
  g_Player.Update();
  EXPECT_TRUE(g_Player.GetPaydayTimer().IsActive());
  EXPECT_EQ(g_Player.GetPaydayTimer().GetDuration(), 15000u);

  ResetPlayWorld();
  // A single model 40 plot on the map cuts the payday to 12000 ms.
  AddMapPlot(40);
  g_Player.Update();
  EXPECT_EQ(g_Player.GetPaydayTimer().GetDuration(), 12000u);

  ResetPlayWorld();
  g_nPlayStateValue = 9;  // not playing: not started
  g_Player.Update();
  EXPECT_FALSE(g_Player.GetPaydayTimer().IsActive());
}

// The payday holds every event for 3000 ms (the mail for 1400).
void ExpectEventsHeld() {
  // Reset clears the held records afterwards, so the next check starts from idle events.
  EXPECT_EQ(g_EventMgr.GetRecord(kEventDamage).countdown, CEventMgr::kHoldAfterFireMs);
  EXPECT_EQ(g_EventMgr.GetRecord(kEventMail).countdown, CEventMgr::kMailHoldCapMs);
  g_EventMgr.Reset();
}

TEST_F(Player, PaydayCreditsRentHoldsEventsAndCounts) {
  // The map's rent: a player Townhome (3000) and Bungalow (750), far apart.
  ASSERT_TRUE(g_CityMap.SetupPlot(g_CityMap.AddPlot(100, 100, 0)->Index, 3, kOwnerPlayer, false, false));
  ASSERT_TRUE(g_CityMap.SetupPlot(g_CityMap.AddPlot(700, 400, 0)->Index, 1, kOwnerPlayer, false, false));
  // Runs 100 ms frames until the first payday, giving up after 1000 frames.
  ASSERT_TRUE(UpdateUntil([] { return g_LevelStats.Get(kCountPaydays) == 1; }));
  EXPECT_EQ(g_Player.GetMoney(), 3750);
  EXPECT_EQ(g_GameStats.Get(kCountPaydays), 1);
  EXPECT_EQ(g_LevelStats.GetLevelEarnings(), 3750);
  EXPECT_EQ(g_GameStats.GetLevelEarnings(), 3750);
  // One rent icon is logged for each paying plot, in plot index order.
  EXPECT_EQ(g_PlotActionLog.calls, (Calls{"RentIcon 0", "RentIcon 1"}));
  ExpectEventsHeld();
  // The payday leaves a refresh pending on the bar.
  EXPECT_TRUE(g_Bar.IsRefreshPending());
  // Started again at once.
  EXPECT_TRUE(g_Player.GetPaydayTimer().IsActive());
  // After paying, the timer restarts from 0 with the normal 15000 ms, as no model 40 plot is on
  // this map.
  EXPECT_EQ(g_Player.GetPaydayTimer().GetElapsed(), 0u);
  EXPECT_EQ(g_Player.GetPaydayTimer().GetDuration(), 15000u);

  // 15 s of play from the start of the level: the first frame starts the timer and runs it too.
  ResetPlayWorld();
  g_nFrameTime = 100;
  int frames = 0;
  while (g_LevelStats.Get(kCountPaydays) == 0 && frames < 1000) g_Player.Update(), ++frames;
  EXPECT_EQ(frames, 150);
}

TEST_F(Player, TutorialPaydayRunsOnlyBeforeTheFirstPaydayWhileTheScriptRuns) {
  // Level 1 with the tips on is the tutorial case: Update leaves the payday off until
  // StartPaydayTimer is called, and then the payday runs for 5000 ms.
  g_nCurrentLevel = 1;
  g_TipMgr.SetTipsOn(true);
  g_Player.Update();
  EXPECT_FALSE(g_Player.GetPaydayTimer().IsActive());  // the script starts it
  g_Player.StartPaydayTimer();
  EXPECT_EQ(g_Player.GetPaydayTimer().GetDuration(), 5000u);
  ASSERT_TRUE(UpdateUntil([] { return g_LevelStats.Get(kCountPaydays) == 1; }));
  EXPECT_FALSE(g_Player.GetPaydayTimer().IsActive());
  // After the first payday the tutorial start is refused, so the timer stays off.
  g_Player.StartPaydayTimer();
  EXPECT_FALSE(g_Player.GetPaydayTimer().IsActive());

  // Once the script has ended, the normal payday starts by itself.
  g_TipMgr.SetTipsOn(false);
  // With the tips off the tutorial rule no longer holds, and Update starts the normal 15000 ms
  // payday.
  g_Player.Update();
  EXPECT_EQ(g_Player.GetPaydayTimer().GetDuration(), 15000u);
}

TEST_F(Player, UnlockRuleByThreshold) {
  struct Row {
    int threshold;
    std::vector<int> models;
  };
  // A model unlocks only when the level passes its row's threshold. IsUnlocked(model, threshold,
  // 0) is false and IsUnlocked(model, threshold + 1, 0) is true, so model 2 needs level 5. In mode
  // 1 each of these models stays locked even at 1000.
  const Row rows[] = {
      {4, {2}},      {6, {7, 23, 40}}, {7, {37}},      {8, {3, 27}},  {9, {12}},         {10, {8}},
      {11, {33}},    {12, {19, 31}},   {13, {34}},     {14, {20}},    {15, {4, 24}},     {16, {9, 21, 22}},
      {17, {38}},    {19, {10}},       {20, {28}},     {21, {5}},     {22, {35, 41}},    {24, {36}},
      {25, {6, 29}}, {26, {39}},       {29, {25}},     {32, {30}},    {33, {26}},
  };
  int covered = 0;
  for (const Row& row : rows) {
    for (int model : row.models) {
      SCOPED_TRACE(testing::Message() << "model " << model);
      EXPECT_FALSE(CPlayer::IsUnlocked(model, row.threshold, 0));
      EXPECT_TRUE(CPlayer::IsUnlocked(model, row.threshold + 1, 0));
      EXPECT_FALSE(CPlayer::IsUnlocked(model, 1000, 1));  // casual
      ++covered;
    }
  }
  // These eight models never unlock by level, however high the level.
  for (int model : {11, 13, 14, 15, 16, 17, 18, 32}) {
    EXPECT_FALSE(CPlayer::IsUnlocked(model, 1000000, 0)) << model;
    ++covered;
  }
  // The table holds 32 models and the loop above 8 more, so each model from 2 to 41 is checked
  // once.
  EXPECT_EQ(covered, 40);  // every model from 2 to 41
  for (int mode : {0, 1}) {
    // Model 1 is unlocked in both modes at any level, even -1, while models 0 and 42 and negative
    // models never are.
    EXPECT_TRUE(CPlayer::IsUnlocked(1, 1, mode));
    EXPECT_TRUE(CPlayer::IsUnlocked(1, -1, mode));
    EXPECT_FALSE(CPlayer::IsUnlocked(0, 1000, mode));
    EXPECT_FALSE(CPlayer::IsUnlocked(42, 1000, mode));
    EXPECT_FALSE(CPlayer::IsUnlocked(-3, 1000, mode));
  }
}

TEST_F(Player, LevelStartGivesResourcesAndUnlockedBlueprints) {
  g_LevelStats.Reset();
  g_nCurrentLevel = 9;
  // At level 9 StartLevel sets the three resources and counts them as earned, received and hired
  // in both records, yet adds nothing to level earnings. The blueprints are model 1 plus every
  // model whose threshold is below 9, which is the rows 4, 6, 7 and 8.
  g_Player.StartLevel(250000, 800, 4);
  EXPECT_EQ(g_Player.GetMoney(), 250000);
  EXPECT_EQ(g_Player.GetMaterials(), 800);
  EXPECT_EQ(g_Player.GetWorkers(), 4);
  for (const CPlayStats* stats : {&g_GameStats, &g_LevelStats}) {
    EXPECT_EQ(stats->Get(kCountMoneyEarned), 250000);
    EXPECT_EQ(stats->Get(kCountMaterialsReceived), 800);
    EXPECT_EQ(stats->Get(kCountWorkersHired), 4);
    EXPECT_EQ(stats->GetLevelEarnings(), 0);
  }
  std::vector<int> owned;
  for (int model = 0; model < CPlayer::kModelCount; ++model)
    if (g_Player.HasBlueprint(model)) owned.push_back(model);
  EXPECT_EQ(owned, (std::vector<int>{1, 2, 3, 7, 23, 27, 37, 40}));

  g_nGameMode = 1;
  g_nCurrentLevel = 8;
  // StartLevel sets the money to 100 rather than adding it to the 250000, and in mode 1 it grants
  // only model 1.
  g_Player.StartLevel(100, 0, 0);
  owned.clear();
  for (int model = 0; model < CPlayer::kModelCount; ++model)
    if (g_Player.HasBlueprint(model)) owned.push_back(model);
  EXPECT_EQ(owned, (std::vector<int>{1}));
  EXPECT_EQ(g_Player.GetMoney(), 100);
}

TEST_F(Player, FreeWorkersAndTheHotelRuleAskTheMap) {
  g_Player.AddWorkers(5);
  struct Row {
    int busy;
    int free;
  };
  // Free workers are the player's workers minus those busy on the player's plots, kept between 0
  // and the total: 3 busy leave 2, 7 busy leave 0, and -2 busy leave 5, not 7.
  for (const Row& row : {Row{0, 5}, Row{3, 2}, Row{5, 0}, Row{7, 0}, Row{-2, 5}}) {
    g_CityMap.ClearPlots();
    AddMapPlot(1)->Job.Workers = row.busy;
    AddMapPlot(1, 0)->Job.Workers = 4;  // the city's workers are not the player's
    EXPECT_EQ(g_Player.GetFreeWorkers(), row.free) << row.busy;
  }

  g_CityMap.ClearPlots();
  // Three model 1 plots and nine model 37 plots: the hotel rule refuses until the hotel flag is
  // set.
  for (int i = 0; i < 3; ++i) AddMapPlot(1);
  for (int i = 0; i < 9; ++i) AddMapPlot(37);
  EXPECT_FALSE(g_Player.CanBuildHotels());
  EXPECT_EQ(g_Player.CountPlotsOfCategory(6), 9);
  g_Player.SetFlag(CPlayer::kFlagHotelBuilt);
  EXPECT_TRUE(g_Player.CanBuildHotels());
  // Reset clears the player's flag but not the map, so one more model 2 plot on the same map is
  // what turns the hotel rule true.
  g_Player.Reset();
  AddMapPlot(2);
  EXPECT_TRUE(g_Player.CanBuildHotels());
}

TEST_F(Player, RoundTripOf248BytesInFieldOrder) {
  // Every saved field gets a value: level 12 resources, the hotel flag, a running payday and all
  // three purchase timers. One 1500 ms frame then advances all four timers by the same amount.
  g_nCurrentLevel = 12;
  g_Player.StartLevel(777777, 4321, 12);
  g_Player.SetFlag(CPlayer::kFlagHotelBuilt);
  g_Player.Update();  // payday running
  ASSERT_TRUE(g_Player.HireWorkers(1));
  ASSERT_TRUE(g_Player.BuyMaterials(4));
  ASSERT_TRUE(g_Player.BuyBlueprint(9));
  g_nFrameTime = 1500;
  g_Player.Update();

  const std::vector<uint8_t> block = SavePlayerBlock(g_Player);
  // The money is 777777 less worker option 1 at 90000, materials option 4 at 150000 and blueprint
  // 9 at 125000.
  EXPECT_EQ(IntAt(block, 0), 777777 - 90000 - 150000 - 125000);
  EXPECT_EQ(IntAt(block, 4), 12);
  EXPECT_EQ(IntAt(block, 8), 4321);
  // Offset 12 holds the flags, 1 being the hotel flag. From offset 16 each model's blueprint takes
  // 4 bytes holding 0 or 1, so at level 12 model 33 is owned and model 31 is not, and model 9 is
  // only being drafted.
  EXPECT_EQ(IntAt(block, 12), 1);
  EXPECT_EQ(IntAt(block, 16 + 4 * 1), 1);
  EXPECT_EQ(IntAt(block, 16 + 4 * 33), 1);
  EXPECT_EQ(IntAt(block, 16 + 4 * 31), 0);
  EXPECT_EQ(IntAt(block, 16 + 4 * 9), 0);
  // Each row is active, payload, duration and elapsed: the payday carries no payload, training
  // carries 2 workers, delivery 2500 materials and drafting model 9.
  const int32_t timers[4][4] = {{1, 0, 15000, 1500}, {1, 2, 7000, 1500}, {1, 2500, 8000, 1500}, {1, 9, 8000, 1500}};
  EXPECT_EQ(std::memcmp(block.data() + kPaydayAt, timers, sizeof timers), 0);

  g_Player.Reset();
  // Loading and saving again reproduces the block byte for byte.
  ASSERT_TRUE(LoadPlayerBlock(block));
  EXPECT_EQ(SavePlayerBlock(g_Player), block);
}

TEST_F(Player, LoadRefusesValuesOutsideTheirRanges) {
  g_Player.StartLevel(5000, 100, 2);
  g_Player.AddMoney(1000000, false);
  ASSERT_TRUE(g_Player.HireWorkers(0));
  ASSERT_TRUE(g_Player.BuyMaterials(0));
  ASSERT_TRUE(g_Player.BuyBlueprint(5));
  const std::vector<uint8_t> good = SavePlayerBlock(g_Player);
  struct Row {
    const char* name;
    size_t offset;
    int32_t value;
    bool ok;
  };
  // Each row changes one field of a valid block. Money must stay in 0..99999999, workers in 0..99
  // and materials in 0..999999, the flags may hold only the hotel bit, and each blueprint slot
  // holds 0 or 1. A training payload of 1 to 3 workers passes but 0 and 4 do not. Drafting takes
  // 41 but not 0, 32 or 42, and durations above 60000 or negative are refused.
  const Row rows[] = {
      {"money -1", 0, -1, false},
      {"money above the cap", 0, 100000000, false},
      {"money at the cap", 0, 99999999, true},
      {"workers 100", 4, 100, false},
      {"workers -1", 4, -1, false},
      {"materials 1,000,000", 8, 1000000, false},
      {"materials -5", 8, -5, false},
      // The hotel flag is the one flag play sets.
      {"the hotel flag", 12, 1, true},
      {"flags play never sets", 12, -1, false},
      {"flag bit 2", 12, 2, false},
      {"blueprint 2", 16 + 4 * 5, 2, false},
      {"blueprint -1", 16 + 4 * 40, -1, false},
      {"training 0 workers", kTrainingAt + 4, 0, false},
      {"training 4 workers", kTrainingAt + 4, 4, false},
      {"training 3 workers", kTrainingAt + 4, 3, true},
      {"delivery 101", kDeliveryAt + 4, 101, false},
      {"delivery 5000", kDeliveryAt + 4, 5000, true},
      {"drafting 0", kDraftingAt + 4, 0, false},
      {"drafting 32", kDraftingAt + 4, 32, false},
      {"drafting 42", kDraftingAt + 4, 42, false},
      {"drafting 41", kDraftingAt + 4, 41, true},
      {"a payload on the idle payday", kPaydayAt + 4, -9, false},
      {"duration above 60 s", kTrainingAt + 8, 60001, false},
      {"negative duration", kDeliveryAt + 8, -1, false},
      {"negative elapsed", kDraftingAt + 12, -1, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<uint8_t> bad = good;
    PutIntAt(bad, row.offset, row.value);
    // Each load goes over a player with 7 workers, so a refused load that changed anything would
    // show in the saved bytes.
    g_Player.Reset();
    g_Player.AddWorkers(7);
    const std::vector<uint8_t> before = SavePlayerBlock(g_Player);
    EXPECT_EQ(LoadPlayerBlock(bad), row.ok);
    // An accepted block must save back unchanged, and a refused one must leave the player exactly
    // as it was.
    EXPECT_EQ(SavePlayerBlock(g_Player), row.ok ? bad : before);
  }

  // An idle timer holds nothing: a timer is reset as it delivers.
  for (size_t field : {size_t{4}, size_t{8}, size_t{12}}) {
    std::vector<uint8_t> idle = good;
    PutIntAt(idle, kTrainingAt, 0);
    PutIntAt(idle, kTrainingAt + 4, 0);
    PutIntAt(idle, kTrainingAt + 8, 0);
    PutIntAt(idle, kTrainingAt + 12, 0);
    EXPECT_TRUE(LoadPlayerBlock(idle));
    PutIntAt(idle, kTrainingAt + field, 77);
    EXPECT_FALSE(LoadPlayerBlock(idle)) << field;
  }
  // The payday runs for 15 s, 12 s with a train station or 5 s on a tutorial, and carries no payload.
  for (const auto& [duration, payload, ok] : {std::tuple{15000, 0, true}, std::tuple{12000, 0, true},
                                              std::tuple{5000, 0, true}, std::tuple{20000, 0, false},
                                              std::tuple{15000, 3, false}}) {
    // The payday accepts only 15000, 12000 or 5000 ms with a zero payload, so 20000 and a payload
    // of 3 are refused.
    std::vector<uint8_t> payday = good;
    PutIntAt(payday, kPaydayAt, 1);
    PutIntAt(payday, kPaydayAt + 4, payload);
    PutIntAt(payday, kPaydayAt + 8, duration);
    PutIntAt(payday, kPaydayAt + 12, 100);
    EXPECT_EQ(LoadPlayerBlock(payday), ok) << duration << " " << payload;
  }

  // Every length from 0 to one byte short fails, so Load needs the whole block before it accepts
  // anything.
  for (size_t length = 0; length < good.size(); ++length) {
    auto in = CSnapshotCursor::ForRead(good.data(), length);
    EXPECT_FALSE(g_Player.Load(in)) << length;
  }
}

}  // namespace
