// The property record: value, rent and tax formulas, upgrades and their level gates, damage with a
// scripted random source, owner changes, set-up, compounding over time and the 128-byte block.
#include "game/play/Property.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "game/app/GameFrame.h"
#include "game/app/LocText.h"
#include "game/play/CityMap.h"
#include "game/play/LevelMgr.h"
#include "game/playui/Bar.h"
#include "PlotActionLogFixture.h"
#include "game/play/SnapshotCursor.h"

namespace {

// The draws Damage asks for and the answers a test scripted.
std::deque<int> s_script;
std::vector<std::pair<int, int>> s_ranges;

// Each range asked for is logged, then the next scripted answer is returned. Once the script runs
// out, lo is returned, so a test that scripts nothing gets the low end of every range.
int ScriptedRandom(int lo, int hi) {
  s_ranges.emplace_back(lo, hi);
  if (s_script.empty()) return lo;
  int value = s_script.front();
  s_script.pop_front();
  return value;
}

// Whether the bar was marked for a refresh since the last call; the mark is cleared.
bool TakeBarMark() {
  const bool marked = g_Bar.IsRefreshPending();
  g_Bar.Reset();
  return marked;
}

// The tests change the game mode, the level number, the level params and the random source, which
// are all globals. SetUp saves them and TearDown puts them back, and passing nullptr restores the
// built-in source.
class PropertyTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_mode = g_nGameMode;
    m_currentLevel = g_nCurrentLevel;
    m_level = g_LevelMgr.GetLevel();
    m_params = g_LevelMgr.GetParams();
    g_nGameMode = 0;
    g_LevelMgr.SetLevelNumber(1);
    ResetMapAndBar();
    // A 45-second interval makes one compounding step 45000 ms, the base for the time rows below.
    g_LevelMgr.GetParams().taxesCompoundIntervalSecs = 45;
    s_script.clear();
    s_ranges.clear();
    CProperty::SetRandomSource(ScriptedRandom);
  }
  void TearDown() override {
    g_nGameMode = m_mode;
    g_LevelMgr.SetLevelNumber(m_level);
    g_LevelMgr.GetParams() = m_params;
    g_nCurrentLevel = m_currentLevel;
    ResetMapAndBar();
    CProperty::SetRandomSource(nullptr);
  }
  static void ResetMapAndBar() {
    // Six plots on the map, so the records on plot 5 have a plot to be prime or selected.
    g_CityMap.ClearPlots();
    // The plots are at x = 100, 150, …, 350, so plot 5, where Make puts its records, exists. Its
    // Prime flag and selection are what GetValue and compounding read.
    for (int i = 0; i < 6; ++i) g_CityMap.AddPlot(100 + 50 * i, 100, 0);
    // g_PlotActionLog records calls such as "CompoundIcon 5", which the compounding tests compare.
    g_PlotActionLog = CPlotActionLog();
    g_Bar.Reset();
  }
  // A record on plot 5 of the model with the first `upgrades` slots done.
  static CProperty Make(int model, int upgrades = 0, int owner = kOwnerPlayer) {
    CProperty p;
    EXPECT_TRUE(p.Init(5, model, owner));
    for (int i = 0; i < upgrades; ++i) p.Upgrades[i].done = true;
    return p;
  }

  DWORD m_mode = 0;
  int m_currentLevel = 1;
  int m_level = 1;
  CLevelParams m_params{};
};

// A rundown house's value is halved and its rent dropped to 0. Prime then adds 20%, and appeal
// plus delta, clamped to -95..95, scales by 100 + a percent. For model 3 with three upgrades,
// rundown, prime and appeal -30, that gives 195000 → 97500 → 117000 → 81900. The extreme int rows
// show that the sum does not overflow before the clamp. Values round down to 50 and rents to 25.
TEST_F(PropertyTest, ValueAndRentFollowUpgradesRundownPrimeAndAppeal) {
  struct Case {
    int model, upgrades;
    bool rundown, prime;
    int appeal, delta;
    int value, rent;
  } cases[] = {
      {1, 0, false, false, 0, 0, 50000, 750},
      {1, 0, true, false, 0, 0, 25000, 0},         // rundown halves the value and takes the rent
      {1, 0, true, true, 0, 0, 30000, 0},
      {1, 0, false, false, 100, 0, 97500, 1450},   // 100 acts as 95: 195%; rent 1462 down to 25
      {1, 0, false, false, 95, 0, 97500, 1450},
      {1, 0, false, false, 60, 60, 97500, 1450},   // the sum is clamped
      {1, 0, false, false, -20, 20, 50000, 750},   // a = 0 skips the percentage
      {1, 0, false, false, -100, 0, 2500, 25},     // -95: 5%
      {1, 0, false, false, 2147483647, 1, 97500, 1450},  // no overflow before the clamp
      {1, 0, false, false, -2147483647 - 1, -1, 2500, 25},
      {2, 1, false, false, 7, 0, 88250, 1925},     // 88275 down to 50; 1926 down to 25
      {6, 4, false, false, 0, 0, 1680000, 60000},
      {3, 3, true, true, -30, 0, 81900, 0},        // 195000 → 97500 → 117000 → 70%
      {7, 0, false, false, 50, 0, 1500000, 0},     // a building's value ignores appeal
      {7, 0, false, true, 50, 0, 1800000, 0},
      {37, 0, false, false, 10, 0, 181500, 3850},  // a hotel's takes it
      {37, 2, false, true, 10, 5, 269100, 7225},   // 195000 → 234000 → 115%; 5300 → 6300 → 7245
      {23, 0, false, false, 20, 0, 125000, 0},
      {0, 0, false, true, 40, 0, 30000, 0},
      {32, 0, false, true, 10, 0, 0, 0},           // no entry
  };
  for (const Case& c : cases) {
    CProperty p = Make(c.model, c.upgrades);
    p.Rundown = c.rundown;
    p.Appeal = c.appeal;
    // The prime flag is read from plot 5 on the map, not from the record, so each case sets it
    // there.
    g_CityMap.GetPlot(5)->Prime = c.prime ? 1 : 0;
    EXPECT_EQ(p.GetValue(c.delta), c.value) << c.model << "/" << c.upgrades << " appeal " << c.appeal;
    EXPECT_EQ(p.GetRent(c.delta), c.rent) << c.model << "/" << c.upgrades << " appeal " << c.appeal;
  }
}

// The lower offers are 85% and 70% of GetValue, so 50000 gives 42500 and 35000. Model 1's taxes
// rise by 2500 per tax level from 5000, while model 32, which has no entry, pays 0.
TEST_F(PropertyTest, LowerOfferPricesAndTaxes) {
  CProperty bungalow = Make(1);
  EXPECT_EQ(bungalow.GetValueAt85(), 42500);
  EXPECT_EQ(bungalow.GetValueAt70(), 35000);
  CProperty farm = Make(2, 1);
  farm.Appeal = 7;  // 88250
  EXPECT_EQ(farm.GetValueAt85(), 75000);  // 75012 down to 50
  EXPECT_EQ(farm.GetValueAt70(), 61750);  // 61775 down to 50

  struct Case {
    int model, taxLevel, taxes;
  } cases[] = {
      {1, 0, 5000},  {1, 1, 7500},  {1, 2, 10000}, {1, 3, 12500}, {1, 4, 15000}, {1, 5, 17500},
      {2, 0, 7500},  {2, 1, 11000}, {2, 3, 18500}, {7, 2, 300000}, {32, 2, 0},
  };
  for (const Case& c : cases) {
    CProperty p = Make(c.model);
    p.TaxLevel = c.taxLevel;
    EXPECT_EQ(p.GetTaxes(), c.taxes) << c.model << " level " << c.taxLevel;
  }
}

// GetUpgradedValue prices the house with one more upgrade, so model 1 with none done gives 55000
// where its value is 50000. Rundown does not halve it here, and prime adds 20% (66000). Once the
// house is full, the plain value and rent are used and the delta is dropped. For three done with
// appeal 10 that is 65000 × 110% = 71500, and rent 1650 × 110% = 1815, rounded down to 1800.
TEST_F(PropertyTest, UpgradedValueAndRent) {
  struct Case {
    int model, upgrades, level;
    bool rundown, prime;
    int appeal, delta;
    int value, rent;
  } cases[] = {
      {1, 0, 1, false, false, 0, 0, 55000, 900},
      {1, 0, 1, false, false, 10, 5, 60500, 1025},   // value without the delta; rent 1035 down to 25
      {1, 0, 1, true, false, 0, 0, 55000, 900},      // rundown is not halved here
      {1, 0, 1, false, true, 0, 0, 66000, 1000},     // 1080 down to 100
      {1, 2, 1, false, false, 0, 0, 65000, 1650},
      {1, 3, 1, false, false, 10, 5, 71500, 1800},   // full: GetValue(0), GetRent(0), the delta dropped
      {1, 3, 1, true, false, 0, 0, 32500, 0},        // full and rundown: GetValue(0) halves
      {1, 3, 999, false, false, 0, 0, 70000, 2250},  // a fourth upgrade on an advanced level
      {1, 4, 999, false, false, 0, 30, 70000, 2250},
      {38, 1, 1, false, false, -10, 0, 1116000, 31500},
      {32, 0, 1, false, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The level number decides whether a fourth upgrade slot counts, and 999 is the first level in
    // these tests that allows one.
    g_LevelMgr.SetLevelNumber(c.level);
    CProperty p = Make(c.model, c.upgrades);
    p.Rundown = c.rundown;
    p.Appeal = c.appeal;
    g_CityMap.GetPlot(5)->Prime = c.prime ? 1 : 0;
    EXPECT_EQ(p.GetUpgradedValue(), c.value) << c.model << "/" << c.upgrades << " level " << c.level;
    EXPECT_EQ(p.GetUpgradedRent(c.delta), c.rent) << c.model << "/" << c.upgrades << " level " << c.level;
  }
}

// Init gives each upgradable model three consecutive kinds (model 4 in the order 11, 12, 10) and
// leaves the fourth slot's kind at 0. Non-upgradable models such as 0, 7 and 23 get all zeros, and
// no slot starts done.
TEST_F(PropertyTest, InitGivesTheModelsUpgradeKinds) {
  struct Case {
    int model;
    int kinds[4];
  } cases[] = {
      {1, {1, 2, 3, 0}},    {2, {4, 5, 6, 0}},    {3, {7, 8, 9, 0}},    {4, {11, 12, 10, 0}},
      {5, {13, 14, 15, 0}}, {6, {16, 17, 18, 0}}, {37, {19, 20, 21, 0}}, {38, {22, 23, 24, 0}},
      {39, {25, 26, 27, 0}}, {0, {0, 0, 0, 0}},   {7, {0, 0, 0, 0}},    {23, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    CProperty p = Make(c.model);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(p.Upgrades[i].kind, c.kinds[i]) << c.model << " slot " << i;
      EXPECT_FALSE(p.Upgrades[i].done);
    }
  }
}

TEST_F(PropertyTest, AddUpgradeUntilFull) {
  struct Case {
    int model, level, accepted, lastKind;
  } cases[] = {{1, 1, 3, 3}, {1, 998, 3, 3}, {1, 999, 4, 0}, {39, 1, 3, 27}, {7, 999, 0, 0}, {0, 1, 0, 0}};
  for (const Case& c : cases) {
    g_LevelMgr.SetLevelNumber(c.level);
    CProperty p = Make(c.model);
    int accepted = 0;
    while (accepted < 10 && p.AddUpgrade()) ++accepted;
    EXPECT_EQ(accepted, c.accepted) << c.model << " level " << c.level;
    EXPECT_EQ(p.GetUpgradeCount(), c.accepted) << c.model << " level " << c.level;
    EXPECT_EQ(p.GetLastUpgradeKind(), c.lastKind) << c.model << " level " << c.level;
    // Model 1 takes three upgrades on levels 1 and 998 and four on level 999, where the fourth
    // kind is 0. A model that took any upgrade is full once AddUpgrade refuses, while models 7 and
    // 0 take none and are not full.
    EXPECT_EQ(p.IsFullyUpgraded(), c.accepted > 0) << c.model << " level " << c.level;
  }
}

// GetUpgradeCount counts done slots from the first one and stops at the first slot not done.
// GetLastUpgradeKind gives the kind of the highest done slot: {done, no, done, no} counts 1 but
// reports slot 2's kind 3. With slot 3 done it reports that slot's kind 0.
TEST_F(PropertyTest, UpgradeCountStopsAtTheFirstSlotNotDone) {
  struct Case {
    bool done[4];
    int count, lastKind;
  } cases[] = {
      {{false, false, false, false}, 0, 0}, {{true, false, false, false}, 1, 1},
      {{true, false, true, false}, 1, 3},   {{false, true, true, true}, 0, 0},
      {{true, true, true, true}, 4, 0},     {{true, true, false, true}, 2, 0},
  };
  for (const Case& c : cases) {
    CProperty p = Make(1);
    for (int i = 0; i < 4; ++i) p.Upgrades[i].done = c.done[i];
    EXPECT_EQ(p.GetUpgradeCount(), c.count);
    EXPECT_EQ(p.GetLastUpgradeKind(), c.lastKind);
  }
}

// Only a player-owned, upgradable model that is not full can be upgraded, whatever the permit. At
// level 999 and above, three done is not full: a fourth needs PermitBought. At 998, three done is
// full and even a permit cannot add one.
TEST_F(PropertyTest, CanUpgradeByOwnerCategoryCountLevelAndPermit) {
  struct Case {
    int owner, model, upgrades, level;
    bool permit, can, full;
  } cases[] = {
      {kOwnerPlayer, 1, 0, 1, false, true, false},   {kOwnerCity, 1, 0, 1, false, false, false},
      {kOwnerPlayer, 7, 0, 1, false, false, false},  {kOwnerPlayer, 23, 0, 1, false, false, false},
      {kOwnerPlayer, 0, 0, 1, false, false, false},  {kOwnerPlayer, 37, 2, 1, false, true, false},
      {kOwnerPlayer, 1, 3, 1, true, false, true},    {kOwnerPlayer, 1, 3, 998, true, false, true},
      {kOwnerPlayer, 1, 3, 999, false, false, false}, {kOwnerPlayer, 1, 3, 999, true, true, false},
      {kOwnerPlayer, 1, 3, 5000, true, true, false}, {kOwnerPlayer, 1, 4, 999, true, false, true},
      {kOwnerPlayer, 1, 2, 999, false, true, false},
  };
  for (const Case& c : cases) {
    g_LevelMgr.SetLevelNumber(c.level);
    CProperty p = Make(c.model, c.upgrades, c.owner);
    p.PermitBought = c.permit;
    EXPECT_EQ(p.CanUpgrade(), c.can) << c.model << "/" << c.upgrades << " level " << c.level << " owner " << c.owner;
    EXPECT_EQ(p.IsFullyUpgraded(), c.full) << c.model << "/" << c.upgrades << " level " << c.level;
  }
}

TEST_F(PropertyTest, DamageOnlyOnAnUndamagedHouse) {
  // Models 0, 7, 23, 27, 31, 37 and 32 cannot be damaged.
  for (int model : {0, 7, 23, 27, 31, 37, 32}) {
    CProperty p = Make(model);
    EXPECT_FALSE(p.Damage()) << model;
  }
  CProperty damaged = Make(1);
  damaged.DamageCategory = kDamagePest;
  // A house that is already damaged refuses before drawing anything, so no range is logged.
  EXPECT_FALSE(damaged.Damage());
  EXPECT_TRUE(s_ranges.empty());

  CProperty house = Make(2);
  // Damage draws the category from 1..4 and then the severity from 0..1. The category is stored
  // both as the current and as the previous one.
  s_script = {3, 1};
  EXPECT_TRUE(house.Damage());
  EXPECT_EQ(house.DamageCategory, 3);
  EXPECT_EQ(house.PrevDamageCategory, 3);
  EXPECT_EQ(house.DamageSeverity, 1);
  const std::vector<std::pair<int, int>> ranges = {{1, 4}, {0, 1}};
  EXPECT_EQ(s_ranges, ranges);
}

// With a previous category of 2, a draw of 2 is drawn again, up to five times. In the row with six
// 2s, draws two to six are the five redraws, and the sixth draw stands although it repeats. The
// severity draw always comes last.
TEST_F(PropertyTest, DamageRepicksTheePreviousCategoryFiveTimesAtMost) {
  struct Case {
    std::vector<int> picks;  // category draws, then the severity
    int category;
    size_t draws;  // category draws made
  } cases[] = {
      {{4, 0}, 4, 1},
      {{2, 2, 1, 0}, 1, 3},
      {{2, 2, 2, 2, 2, 3, 0}, 3, 6},
      {{2, 2, 2, 2, 2, 2, 0}, 2, 6},  // the sixth pick stands though it repeats
  };
  for (const Case& c : cases) {
    CProperty p = Make(1);
    p.PrevDamageCategory = 2;
    s_script.assign(c.picks.begin(), c.picks.end());
    s_ranges.clear();
    EXPECT_TRUE(p.Damage());
    EXPECT_EQ(p.DamageCategory, c.category);
    EXPECT_EQ(p.PrevDamageCategory, c.category);
    ASSERT_EQ(s_ranges.size(), c.draws + 1);
    for (size_t i = 0; i < c.draws; ++i) EXPECT_EQ(s_ranges[i], std::make_pair(1, 4));
    EXPECT_EQ(s_ranges.back(), std::make_pair(0, 1));
    EXPECT_EQ(p.DamageSeverity, 0);
  }
}

TEST_F(PropertyTest, DefaultRandomSourceDrawsInRange) {
  // nullptr puts back the built-in source. 200 runs across previous categories 0 to 4 check its
  // draws against the same ranges.
  CProperty::SetRandomSource(nullptr);
  for (int i = 0; i < 200; ++i) {
    CProperty p = Make(1);
    p.PrevDamageCategory = i % 5;
    ASSERT_TRUE(p.Damage());
    EXPECT_GE(p.DamageCategory, 1);
    EXPECT_LE(p.DamageCategory, 4);
    EXPECT_TRUE(p.DamageSeverity == 0 || p.DamageSeverity == 1);
  }
}

// Changing the owner between 0 and 1 clears the tax level, owner time, taxes billed and inspected.
// Setting the same owner clears nothing. Values 2 and -1 are refused and leave the owner as it
// was. PermitBought and DamageLevel survive in every case.
TEST_F(PropertyTest, SetOwnerClearsTheOwnersFieldsOnlyOnAChange) {
  struct Case {
    int from, to, owner;
    bool cleared;
  } cases[] = {{0, 1, 1, true}, {1, 0, 0, true}, {1, 1, 1, false}, {0, 0, 0, false}, {1, 2, 1, false},
               {0, -1, 0, false}};
  for (const Case& c : cases) {
    CProperty p = Make(1, 0, c.from);
    p.TaxLevel = 3;
    p.OwnerTime = 5000;
    p.TaxesBilled = true;
    p.Inspected = true;
    p.PermitBought = true;
    p.DamageLevel = 2;
    p.SetOwner(c.to);
    EXPECT_EQ(p.Owner, c.owner) << c.from << " to " << c.to;
    EXPECT_EQ(p.TaxLevel, c.cleared ? 0 : 3) << c.from << " to " << c.to;
    EXPECT_EQ(p.OwnerTime, c.cleared ? 0 : 5000) << c.from << " to " << c.to;
    EXPECT_EQ(p.TaxesBilled, !c.cleared) << c.from << " to " << c.to;
    EXPECT_EQ(p.Inspected, !c.cleared) << c.from << " to " << c.to;
    EXPECT_TRUE(p.PermitBought);
    EXPECT_EQ(p.DamageLevel, 2);
  }
}

// A refused Init (plot -1, model 42 or -1, owner 2 or -1) leaves the old record whole, as the
// unchanged plot 5, model 3 and appeal 12 show. An accepted one clears appeal, rundown, the
// upgrade slots, damage and offer. Plot 23, model 41 and owner 1 are accepted.
TEST_F(PropertyTest, InitRefusesBadArgumentsAndClearsTheRecord) {
  struct Case {
    int plot, model, owner;
    bool ok;
  } cases[] = {{-1, 1, 0, false}, {0, 42, 0, false}, {0, -1, 0, false}, {0, 1, 2, false}, {0, 1, -1, false},
               {0, 0, 0, true},   {23, 41, 1, true}, {3, 32, 0, true}};
  for (const Case& c : cases) {
    CProperty p = Make(3);
    p.Appeal = 12;
    p.Rundown = true;
    p.Upgrades[0].done = true;
    p.DamageCategory = 2;
    p.OfferAmount = 9;
    EXPECT_EQ(p.Init(c.plot, c.model, c.owner), c.ok) << c.plot << "/" << c.model << "/" << c.owner;
    if (!c.ok) {
      EXPECT_EQ(p.PlotIndex, 5);
      EXPECT_EQ(p.Model, 3);
      EXPECT_EQ(p.Appeal, 12);
      continue;
    }
    EXPECT_EQ(p.PlotIndex, c.plot);
    EXPECT_EQ(p.Model, c.model);
    EXPECT_EQ(p.Owner, c.owner);
    EXPECT_EQ(p.Appeal, 0);
    EXPECT_FALSE(p.Rundown);
    EXPECT_FALSE(p.Upgrades[0].done);
    EXPECT_EQ(p.DamageCategory, 0);
    EXPECT_EQ(p.OfferAmount, 0);
  }
  CProperty p = Make(1);
  // Reset leaves plot index -1 and zeroes the upgrade kinds as well.
  p.Reset();
  EXPECT_EQ(p.PlotIndex, -1);
  EXPECT_EQ(p.Upgrades[0].kind, 0);
}

TEST_F(PropertyTest, NamesAndCategoriesThroughTheCatalogue) {
  EXPECT_STREQ(Make(1).GetName(), "Bungalow");
  // Model 32 has no catalogue entry, so its name is empty, its category is 0 and AddUpgrade
  // refuses.
  EXPECT_STREQ(Make(32).GetName(), "");
  EXPECT_EQ(Make(32).GetCategory(), 0);
  EXPECT_EQ(Make(27).GetCategory(), kCategoryShop);
  EXPECT_TRUE(Make(6).IsHouseOrHotel());
  EXPECT_TRUE(Make(38).IsHouseOrHotel());
  EXPECT_FALSE(Make(41).IsHouseOrHotel());
  EXPECT_FALSE(Make(32).AddUpgrade());
}

// The level becomes the number of whole intervals in the time, capped at 3 for damage and 5 for
// taxes. For example, 135000 ms / 45000 = 3, and 31000 ms at 15 s gives 2. An interval of 0 or
// less leaves the level alone. With 2147483 s and 0xFFFFFFFF ms the level comes out at 2.
TEST_F(PropertyTest, CompoundingRaisesTheLevelByWholeIntervalsUpToTheCap) {
  struct Case {
    int interval;
    bool taxes;
    int from;
    DWORD ms;
    int level;
    bool changed;
  } cases[] = {
      {45, false, 0, 0, 0, false},          {45, false, 0, 44999, 0, false},
      {45, false, 0, 45000, 1, true},       {45, false, 1, 90000, 2, true},
      {45, false, 2, 135000, 3, true},      {45, false, 3, 999999, 3, false},
      {45, false, 0, 36000000, 3, true},    // hours in state: straight to the cap, not past it
      {45, false, 0, 0xFFFFFFFFu, 3, true},
      {15, false, 0, 31000, 2, true},       {45, true, 0, 180000, 4, true},
      {45, true, 4, 225000, 5, true},       {45, true, 0, 36000000, 5, true},
      {45, true, 5, 36000000, 5, false},    {0, false, 0, 100000, 0, false},  // no division by zero
      {0, true, 0, 100000, 0, false},       {-5, true, 0, 100000, 0, false},
      {2147483, true, 0, 0xFFFFFFFFu, 2, true},  // the interval in ms exceeds the int range
  };
  for (const Case& c : cases) {
    g_LevelMgr.GetParams().taxesCompoundIntervalSecs = c.interval;
    g_PlotActionLog = CPlotActionLog();
    CProperty p = Make(1);
    // The reference points at the level under test, so one set of rows covers both kinds of
    // compounding. The other level must stay 0.
    int32_t& level = c.taxes ? p.TaxLevel : p.DamageLevel;
    level = c.from;
    if (c.taxes) {
      p.UpdateTaxCompound(c.ms);
      EXPECT_EQ(p.DamageLevel, 0);
    } else {
      p.UpdateDamageCompound(c.ms);
      EXPECT_EQ(p.TaxLevel, 0);
    }
    EXPECT_EQ(level, c.level) << c.interval << " " << c.taxes << " " << c.from << " " << c.ms;
    // The compound icon is logged for plot 5 only when the level changed.
    EXPECT_EQ(g_PlotActionLog.calls, c.changed ? std::vector<std::string>{"CompoundIcon 5"} : std::vector<std::string>{})
        << c.interval << " " << c.taxes << " " << c.ms;
  }
}

// The bar is marked only when the record's plot is the selected one and the level actually
// changed. The third call repeats 90000 ms, leaving the level at 2, so it does not mark the bar.
TEST_F(PropertyTest, CompoundingMarksTheBarOnlyForTheSelectedPlot) {
  CProperty p = Make(1);
  p.UpdateTaxCompound(45000);
  EXPECT_EQ(p.TaxLevel, 1);
  EXPECT_FALSE(TakeBarMark());
  g_CityMap.SelectPlot(g_CityMap.GetPlot(5));
  p.UpdateTaxCompound(90000);
  EXPECT_TRUE(TakeBarMark());
  p.UpdateTaxCompound(90000);  // no change, no mark
  EXPECT_FALSE(TakeBarMark());
  p.UpdateDamageCompound(45000);
  EXPECT_TRUE(TakeBarMark());
}

// A record with a distinct value in every field.
CProperty FullRecord() {
  CProperty p;
  p.Init(17, 38, kOwnerPlayer);
  p.DamageCategory = 4;
  p.DamageSeverity = 1;
  p.PrevDamageCategory = 3;
  p.OfferAmount = 123500;
  p.FurtherCounter = 77;
  p.DamageLevel = 2;
  p.TaxLevel = 5;
  p.OwnerTime = 987654;
  p.TaxesBilled = true;
  p.Inspected = false;
  p.PermitBought = true;
  p.Donated = true;
  p.Upgrades[0].done = true;
  p.Upgrades[1].done = true;
  // Slot 3's kind is set directly, so it lands at offset 120 in the block.
  p.Upgrades[3].kind = 28;
  p.Appeal = -90;
  p.EmptyPlotAppeal = 35;
  p.PaintColor = 8;
  p.Landscaped = true;
  p.Lightning = true;
  p.ParkDirtyCount = 4;
  p.HelpWantedCount = 6;
  p.HeldJobElapsed = 15000;
  p.Rundown = true;
  return p;
}

// Both records are saved and their blocks compared, so they match exactly when every saved field
// matches, without needing an operator==.
void ExpectSame(const CProperty& a, const CProperty& b) {
  EXPECT_EQ(std::memcmp(&a.PlotIndex, &b.PlotIndex, sizeof(int32_t)), 0);
  uint8_t x[kPropertySaveSize], y[kPropertySaveSize];
  auto cx = CSnapshotCursor::ForWrite(x, sizeof x);
  auto cy = CSnapshotCursor::ForWrite(y, sizeof y);
  ASSERT_TRUE(a.Save(cx));
  ASSERT_TRUE(b.Save(cy));
  EXPECT_EQ(std::memcmp(x, y, sizeof x), 0);
}

// The int is copied out with memcpy, which reads it at any offset whatever its alignment.
int32_t At(const uint8_t* buffer, int offset) {
  int32_t v;
  std::memcpy(&v, buffer + offset, 4);
  return v;
}

// The block is 32 ints, 128 bytes. It holds the plot index, model and owner, then the damage
// fields at 12 to 20, offer, counter, owner time and the damage and tax levels. The flags follow
// at 44 to 56, then the appeals, paint, landscaped, lightning, counts and held job, and rundown at
// 92. From 96 come four kind/done pairs, here 22, 23 and 24 for model 38 plus the 28 set on the
// last slot.
TEST_F(PropertyTest, SavesOneHundredTwentyEightBytesAndLoadsThemBack) {
  const CProperty original = FullRecord();
  uint8_t buffer[kPropertySaveSize + 8];
  auto out = CSnapshotCursor::ForWrite(buffer, sizeof buffer);
  ASSERT_TRUE(original.Save(out));
  EXPECT_EQ(out.Position(), static_cast<size_t>(kPropertySaveSize));
  // The layout's fixed places: plot index, owner time, the flags, appeal, rundown, the slots.
  struct Place {
    int offset;
    int32_t value;
  } places[] = {{0, 17},  {4, 38},     {8, 1},    {24, 123500}, {28, 77},  {32, 987654}, {36, 2},
                {40, 5},  {44, 1},     {48, 0},   {52, 1},      {56, 1},   {60, -90},    {64, 35},
                {68, 8},  {72, 1},     {76, 1},   {80, 4},      {84, 6},   {88, 15000},  {92, 1},
                {96, 22}, {100, 1},    {104, 23}, {108, 1},     {112, 24}, {116, 0},     {120, 28},
                {124, 0}};
  for (const Place& place : places) EXPECT_EQ(At(buffer, place.offset), place.value) << place.offset;

  CProperty loaded;
  auto in = CSnapshotCursor::ForRead(buffer, kPropertySaveSize);
  ASSERT_TRUE(loaded.Load(in));
  EXPECT_EQ(in.Remaining(), 0u);
  ExpectSame(loaded, original);
  EXPECT_EQ(loaded.Appeal, -90);
  EXPECT_TRUE(loaded.Rundown);
  EXPECT_EQ(loaded.GetUpgradeCount(), 2);

  // A cleared record (plot index -1) round-trips too.
  CProperty cleared, back = original;
  auto out2 = CSnapshotCursor::ForWrite(buffer, sizeof buffer);
  ASSERT_TRUE(cleared.Save(out2));
  auto in2 = CSnapshotCursor::ForRead(buffer, kPropertySaveSize);
  ASSERT_TRUE(back.Load(in2));
  EXPECT_EQ(back.PlotIndex, -1);
  ExpectSame(back, cleared);
}

// Each row patches one int of a good block. A refused row must leave the target the same as before
// and the cursor not Ok. An accepted row leaves the cursor Ok. Rows such as appeal -96 against 95
// and help-wanted 1000 against 999 show the edge on each side.
TEST_F(PropertyTest, LoadRefusesBadRecordsAndKeepsTheRecord) {
  struct Case {
    const char* what;
    int offset;
    int32_t value;
    bool ok;
  } cases[] = {
      {"plot index -2", 0, -2, false},       {"plot index 24", 0, 24, false},
      {"plot index -1", 0, -1, true},        {"plot index 23", 0, 23, true},
      {"model -1", 4, -1, false},            {"model 42", 4, 42, false},
      {"model 41", 4, 41, true},             {"owner 2", 8, 2, false},
      {"owner -1", 8, -1, false},            {"damage category 5", 12, 5, false},
      {"damage category -1", 12, -1, false}, {"severity 2", 16, 2, false},
      {"severity -1", 16, -1, false},        {"owner time -1", 32, -1, false},
      {"damage level 4", 36, 4, false},      {"damage level -1", 36, -1, false},
      {"tax level 6", 40, 6, false},         {"tax level -1", 40, -1, false},
      {"paint 9", 68, 9, false},             {"paint -1", 68, -1, false},
      {"park-dirty count -1", 80, -1, false}, {"help-wanted count -1", 84, -1, false},
      {"held job -1", 88, -1, false},        {"first kind 29", 96, 29, false},
      {"first kind -1", 96, -1, false},      {"last kind 29", 120, 29, false},
      {"a flag of 7 reads as set", 48, 7, true},
      // What play can bring: categories there are, an offer's price, counts that never fall, appeals
      // within their clamp, the calls for help a level allows, a held income cycle within a job's time.
      {"previous category 5", 20, 5, false}, {"previous category -1", 20, -1, false},
      {"offer -1", 24, -1, false},           {"owner changes -1", 28, -1, false},
      {"appeal -96", 60, -96, false},        {"appeal 95", 60, 95, true},
      {"empty-plot appeal 96", 64, 96, false}, {"empty-plot appeal -95", 64, -95, true},
      {"help-wanted count 1000", 84, 1000, false}, {"help-wanted count 999", 84, 999, true},
      {"held job past an hour and a step", 88, 3601600, false}, {"held job within", 88, 3601599, true},
  };
  const CProperty original = FullRecord();
  uint8_t good[kPropertySaveSize];
  auto out = CSnapshotCursor::ForWrite(good, sizeof good);
  ASSERT_TRUE(original.Save(out));
  for (const Case& c : cases) {
    uint8_t buffer[kPropertySaveSize];
    std::memcpy(buffer, good, sizeof buffer);
    std::memcpy(buffer + c.offset, &c.value, 4);
    // The target is a fresh record on plot 5 with a copy kept, so a refused load can be checked to
    // have changed nothing.
    CProperty target = Make(1);
    const CProperty before = target;
    auto in = CSnapshotCursor::ForRead(buffer, sizeof buffer);
    EXPECT_EQ(target.Load(in), c.ok) << c.what;
    EXPECT_EQ(in.Ok(), c.ok) << c.what;
    if (!c.ok) ExpectSame(target, before);
  }
  CProperty target = Make(1);
  const CProperty before = target;
  // A read one byte short fails and keeps the record. A write 4 bytes short makes Save return
  // false.
  auto shortIn = CSnapshotCursor::ForRead(good, kPropertySaveSize - 1);
  EXPECT_FALSE(target.Load(shortIn));
  ExpectSame(target, before);
  auto shortOut = CSnapshotCursor::ForWrite(good, kPropertySaveSize - 4);
  EXPECT_FALSE(original.Save(shortOut));

  CProperty flagged;
  uint8_t buffer[kPropertySaveSize];
  std::memcpy(buffer, good, sizeof buffer);
  int32_t seven = 7;
  // Offset 48 holds the inspected flag. A stored 7 loads as true, so any value other than zero
  // reads as set.
  std::memcpy(buffer + 48, &seven, 4);
  auto in = CSnapshotCursor::ForRead(buffer, sizeof buffer);
  ASSERT_TRUE(flagged.Load(in));
  EXPECT_TRUE(flagged.Inspected);
}

}  // namespace
