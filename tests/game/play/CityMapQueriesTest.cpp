// The map's queries over one fixture map, their empty-map answers and ties, and the appeal rules.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/app/GameFrame.h"
#include "game/play/CityMap.h"
#include "game/play/LevelMgr.h"
#include "platform/WinRand.h"

namespace {

class CityMapQueriesTest : public ::testing::Test {
protected:
  // Every test shares the global g_CityMap and g_LevelMgr, so each one starts from mode 0, level 5
  // and a map with no plots; the level matters because some model effects depend on it (model 40
  // changes at level 27 below).
  void SetUp() override {
    g_nGameMode = 0;
    g_LevelMgr.SetLevelNumber(5);
    g_CityMap.ClearPlots();
  }
  // Clearing again on the way out keeps one test's plots from reaching the next test through the
  // global map.
  void TearDown() override { g_CityMap.ClearPlots(); }

  // A plot at (x, y) holding the model.
  CPlot& Add(int x, int y, int model, int owner, int state = kPlotNormal) {
    // Plots get consecutive indices in the order they are added, which is why the fixture's
    // comments can name plots 0 to 5.
    CPlot* plot = g_CityMap.AddPlot(x, y, 0);
    EXPECT_NE(plot, nullptr);
    // SetupPlot is addressed by the plot's index and gives the plot its model and owner.
    EXPECT_TRUE(g_CityMap.SetupPlot(plot->Index, model, owner, false, false));
    // The state is assigned after SetupPlot, so the caller's state replaces whatever SetupPlot
    // left there.
    plot->State = state;
    return *plot;
  }

  // Far-apart plots: one of each kind the queries tell apart.
  void BuildFixture() {
    // The six plots stand 300 apart on a 3x2 grid, and their fields are set by hand so that each
    // query below has a known count.
    CPlot& a = Add(100, 100, 1, kOwnerPlayer);  // 0 player house
    a.Property.Appeal = 20;
    a.Property.PaintColor = 3;
    a.Property.AddUpgrade();
    CPlot& b = Add(400, 100, 2, kOwnerPlayer, kPlotForSale);  // 1 player house for sale
    b.Property.Appeal = -10;
    b.Prime = 2;
    b.Job.Kind = kJobPaint;
    b.Job.Workers = 3;
    CPlot& c = Add(700, 100, 1, kOwnerCity);  // 2 city house, rundown
    c.Property.Rundown = true;
    c.Property.Appeal = -30;
    CPlot& d = Add(100, 400, 7, kOwnerPlayer);  // 3 player bank, donated, income job
    d.Property.Donated = true;
    d.Job.Kind = kJobBuildingIncome;
    d.Job.Workers = 1;
    CPlot& e = Add(400, 400, 21, kOwnerPlayer);  // 4 player refinery being built
    e.Job.Kind = kJobConstruct;
    e.Job.Argument = 21;
    e.Prime = 21;
    Add(700, 400, 0, kOwnerCity);  // 5 city empty lot
  }
};

TEST_F(CityMapQueriesTest, EveryQueryOnTheFixtureMap) {
  BuildFixture();
  CCityMap& m = g_CityMap;
  struct Row {
    const char* name;
    std::function<int()> query;
    int expected;
  };
  // Each row pairs a query with its expected answer; the lambdas capture the map by reference and
  // run only inside the loop. Some worked counts: CountWorkersOnPlots gives 3 on plot 1 plus 1 on
  // plot 3, so 4; CountPrimePlots counts plot 1 (Prime 2) and plot 4 (Prime 21);
  // CountHousesWithAppeal(0, -10) takes plot 0 at 20 and plot 1 at exactly -10 but not plot 2 at
  // -30.
  const Row rows[] = {
      {"CountPlots", [&] { return m.CountPlots(0, 1, 1); }, 1},
      {"CountPlotsInState", [&] { return m.CountPlotsInState(0); }, 5},
      {"CountPlotsInStateOfModel", [&] { return m.CountPlotsInStateOfModel(3, 2); }, 1},
      {"CountHousesWithAppeal any", [&] { return m.CountHousesWithAppeal(0, -10); }, 2},
      {"CountHousesWithAppeal model", [&] { return m.CountHousesWithAppeal(2, -10); }, 1},
      {"CountPrimePlots", [&] { return m.CountPrimePlots(); }, 2},
      {"CountPlayerPrimePlots", [&] { return m.CountPlayerPrimePlots(); }, 2},
      {"CountCityPrimePlots", [&] { return m.CountCityPrimePlots(); }, 0},
      {"CountPlayerNegativeAppeal", [&] { return m.CountPlayerNegativeAppeal(0); }, 1},
      {"CountHousesBelowAppeal all", [&] { return m.CountHousesBelowAppeal(0, false); }, 2},
      {"CountHousesBelowAppeal player", [&] { return m.CountHousesBelowAppeal(0, true); }, 1},
      {"CountPlayerModelWithMinUpgrades", [&] { return m.CountPlayerModelWithMinUpgrades(1, 1); }, 1},
      {"CountPlayerHousesWithUpgrades", [&] { return m.CountPlayerHousesWithUpgrades(0); }, 3},
      {"CountPlayerModelWithUpgrades", [&] { return m.CountPlayerModelWithUpgrades(1, 0); }, 0},
      {"CountOwnedPlotsOfCategory", [&] { return m.CountOwnedPlotsOfCategory(kCategoryHouse); }, 2},
      {"CountOwnedPlotsOfModel", [&] { return m.CountOwnedPlotsOfModel(21); }, 1},
      {"CountUnownedPlotsOfModel", [&] { return m.CountUnownedPlotsOfModel(1); }, 1},
      {"PlayerHasModel", [&] { return m.PlayerHasModel(21) ? 1 : 0; }, 1},
      {"PlayerHasWorkingModel built", [&] { return m.PlayerHasWorkingModel(21) ? 1 : 0; }, 0},
      {"PlayerHasWorkingModel bank", [&] { return m.PlayerHasWorkingModel(7) ? 1 : 0; }, 1},
      {"CountPaintedPlots", [&] { return m.CountPaintedPlots(0, 0); }, 1},
      {"CountPaintedPlots colour", [&] { return m.CountPaintedPlots(1, 4); }, 0},
      {"CountWorkersOnPlots", [&] { return m.CountWorkersOnPlots(kOwnerPlayer); }, 4},
      {"CountPlotsWithJob", [&] { return m.CountPlotsWithJob(kJobConstruct); }, 1},
      {"CountPlotsWithJobArg", [&] { return m.CountPlotsWithJobArg(kJobConstruct, 21); }, 1},
      {"CountBusyPlots", [&] { return m.CountBusyPlots(); }, 2},
      {"FindPlotWithJob", [&] { return m.FindPlotWithJob(kJobPaint)->Index; }, 1},
      {"CountIncomeBuildings", [&] { return m.CountIncomeBuildings(); }, 1},
      {"CountRundownPlots", [&] { return m.CountRundownPlots(); }, 1},
      {"CountCityRundownPlots", [&] { return m.CountCityRundownPlots(); }, 1},
      {"PickRandomPlot", [&] { return m.PickRandomPlot(3, 1)->Index; }, 1},
      {"PickRandomPlotOfCategory", [&] { return m.PickRandomPlotOfCategory(0, 1, kCategoryShop) == nullptr; }, 1},
      {"PickRandomPlotOfModel", [&] { return m.PickRandomPlotOfModel(0, 0, 0)->Index; }, 5},
      {"FindLongestListedPlot", [&] { return m.FindLongestListedPlot()->Index; }, 1},
  };
  // SCOPED_TRACE labels any failure with the row's name, and EXPECT_EQ lets the remaining rows
  // still run after a miss.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.query(), row.expected);
  }
}

// No plots are added, so every picker is expected to return nullptr and every count, and the
// appeal total, to be zero.
TEST_F(CityMapQueriesTest, EmptyMapAnswersNothing) {
  CCityMap& m = g_CityMap;
  EXPECT_EQ(m.CountPlotsInState(0), 0);
  EXPECT_EQ(m.PickRandomPlot(0, 0), nullptr);
  EXPECT_EQ(m.PickRandomPlayerHouse(0), nullptr);
  EXPECT_EQ(m.FindLongestHeldHouse(0, 0), nullptr);
  EXPECT_EQ(m.FindLongestListedPlot(), nullptr);
  EXPECT_EQ(m.PickDamageCandidate(), nullptr);
  EXPECT_EQ(m.CountHousesNearParkCinemas(), 0);
  EXPECT_EQ(m.RecomputeAppeal(), 0);
}

// a has the longer TimeInState (5000 against 1000) while b has the longer OwnerTime (20000 against
// 9000), so each expectation shows which of the two times a query reads.
TEST_F(CityMapQueriesTest, AgedPicksAndTheHeldHouse) {
  CPlot& a = Add(100, 100, 1, kOwnerPlayer);
  CPlot& b = Add(400, 100, 1, kOwnerPlayer);
  a.TimeInState = 5000;
  a.Property.OwnerTime = 9000;
  b.TimeInState = 1000;
  b.Property.OwnerTime = 20000;
  // The expected pick is a, whose 5000 lies between the 4000 and 8000 passed, where b's 1000 does
  // not.
  EXPECT_EQ(g_CityMap.PickRandomPlotAged(0, 1, 1, 4000, 8000), &a);
  EXPECT_EQ(g_CityMap.PickRandomPlayerHouse(2000), &a);
  EXPECT_EQ(g_CityMap.FindLongestHeldHouse(0, 0), &b);
  // With 2000 passed, b drops out (its TimeInState is 1000), so a wins despite its shorter
  // OwnerTime.
  EXPECT_EQ(g_CityMap.FindLongestHeldHouse(0, 2000), &a);
  b.Property.TaxesBilled = true;
  // Once b's taxes are billed it no longer qualifies, and the longest held house falls back to a.
  EXPECT_EQ(g_CityMap.FindLongestHeldHouse(0, 0), &a);
}

// Both plots have been listed for 700, and the tie must go to the plot added second (index 1), not
// the first.
TEST_F(CityMapQueriesTest, ListedPlotTieGoesToTheLaterPlot) {
  Add(100, 100, 1, kOwnerPlayer, kPlotForSale).TimeInState = 700;
  CPlot& later = Add(400, 100, 2, kOwnerPlayer, kPlotForSale);
  later.TimeInState = 700;
  EXPECT_EQ(g_CityMap.FindLongestListedPlot(), &later);
}

// The three plots are loaded from text as indices 0 to 2, with models 1, 4 and 2 and owner 1.
TEST_F(CityMapQueriesTest, DamageCandidateTiesAndFallback) {
  const std::string plots = "[Plots]\nNumPlots=3\n[Plot 1]\nxMap=10\nyMap=10\n[Plot 2]\nxMap=300\nyMap=10\n"
                            "[Plot 3]\nxMap=600\nyMap=10\n";
  const std::string layout = "[Plot 1]\nModel=1\nOwner=1\n[Plot 2]\nModel=4\nOwner=1\n[Plot 3]\nModel=2\nOwner=1\n";
  ASSERT_TRUE(g_CityMap.LoadPlotsText(plots.c_str(), static_cast<int>(plots.size())));
  ASSERT_TRUE(g_CityMap.LoadLayoutText(layout.c_str(), static_cast<int>(layout.size())));
  CPlot& p0 = *g_CityMap.GetPlot(0);
  CPlot& p1 = *g_CityMap.GetPlot(1);
  CPlot& p2 = *g_CityMap.GetPlot(2);
  // A shared DamageWait of 10000 makes the overdue amounts TimeUnsold minus 10000: 2000, 2000 and
  // 5000. p0 and p1 tie on the least, and p1's model 4 beats p0's model 1.
  for (CPlot* p : {&p0, &p1, &p2}) p->DamageWait = 10000;
  // Overdue by the least wins; a tie goes to the higher model.
  p0.TimeUnsold = 12000;
  p1.TimeUnsold = 12000;
  p2.TimeUnsold = 15000;
  EXPECT_EQ(g_CityMap.PickDamageCandidate(), &p1);
  p1.Property.Inspected = true;
  // With p1 inspected and so left out, p0's 2000 beats p2's 5000.
  EXPECT_EQ(g_CityMap.PickDamageCandidate(), &p0);
  // None overdue: the longest in its state, the higher model on a tie; a zero time never counts.
  for (CPlot* p : {&p0, &p1, &p2}) p->TimeUnsold = 10000;
  p1.Property.Inspected = false;
  p0.TimeInState = 3000;
  p1.TimeInState = 3000;
  p2.TimeInState = 0;
  EXPECT_EQ(g_CityMap.PickDamageCandidate(), &p1);
  // With 4000 passed, neither 3000 is long enough, so nothing is picked.
  EXPECT_EQ(g_CityMap.PickDamageCandidate(4000), nullptr);
  p0.TimeInState = p1.TimeInState = 0;
  EXPECT_EQ(g_CityMap.PickDamageCandidate(), nullptr);
  // With 0 passed, all three tie at a zero TimeInState and the highest model, p1's 4, is chosen.
  EXPECT_EQ(g_CityMap.PickDamageCandidate(0), &p1);
}

// The centre plot itself is not returned, and the hits come back in the order the plots were
// added.
TEST_F(CityMapQueriesTest, RadiusIsInclusiveAndVerticalGapIsBelowFiftyOne) {
  CPlot& centre = Add(500, 300, 1, kOwnerPlayer);
  const CPlot& atEdge = Add(680, 300, 0, kOwnerCity);   // 180 = 170 + 10
  Add(681, 300, 0, kOwnerCity);                          // past it
  const CPlot& closeUp = Add(500, 350, 0, kOwnerCity);   // dy 50
  Add(500, 249, 0, kOwnerCity);                          // dy 51
  // The output array is sized for kMaxPlots so it can hold every plot on the map.
  CPlot* near[kMaxPlots];
  ASSERT_EQ(g_CityMap.GetPlotsInRadius(&centre, 170, near), 2);
  EXPECT_EQ(near[0], &atEdge);
  EXPECT_EQ(near[1], &closeUp);
}

TEST_F(CityMapQueriesTest, AppealOfHousesFromTheirNeighbours) {
  CPlot& house = Add(500, 300, 1, kOwnerPlayer);
  CPlot& bank = Add(400, 300, 7, kOwnerCity);
  Add(600, 300, 26, kOwnerCity);  // formal park, +20
  // The total is the sum of the three plots' appeals: 0 for the house, -20 for the bank and 20 for
  // the park.
  EXPECT_EQ(g_CityMap.RecomputeAppeal(), 0 - 20 + 20);
  EXPECT_EQ(house.Property.Appeal, 0);
  EXPECT_EQ(bank.Property.Appeal, -20);
  house.Property.PaintColor = 2;
  house.Property.Landscaped = true;
  // Paint and landscaping together raise the house from 0 to 10.
  g_CityMap.RecomputeAppeal();
  EXPECT_EQ(house.Property.Appeal, 10);
}

TEST_F(CityMapQueriesTest, AppealByNeighbourAndOwnState) {
  struct Row {
    int houseState;
    int neighbourModel;
    int neighbourState;
    int appeal;
  };
  // Each row is run on a fresh map with one neighbour 60 to the right. Rows with model 0 as the
  // neighbour test the house's own state: -10 for outage or utility crew, -5 for flooded or water
  // crew.
  const Row rows[] = {
      {kPlotNormal, 25, kPlotNormal, 15},      {kPlotNormal, 25, kPlotParkDirty, -15},
      {kPlotNormal, 25, kPlotParkCleaning, -15}, {kPlotNormal, 23, kPlotHelpWanted, -5},
      {kPlotNormal, 23, kPlotWorkerAssigned, -5}, {kPlotOutage, 0, kPlotNormal, -10},
      {kPlotUtilityCrew, 0, kPlotNormal, -10},  {kPlotFlooded, 0, kPlotNormal, -5},
      {kPlotWaterCrew, 0, kPlotNormal, -5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.houseState) + " beside " + std::to_string(row.neighbourModel) + " in " +
                 std::to_string(row.neighbourState));
    // Clearing inside the loop keeps the previous row's plots from adding to this row's appeal.
    g_CityMap.ClearPlots();
    CPlot& house = Add(500, 300, 1, kOwnerPlayer, row.houseState);
    Add(560, 300, row.neighbourModel, kOwnerCity, row.neighbourState);
    g_CityMap.RecomputeAppeal();
    EXPECT_EQ(house.Property.Appeal, row.appeal);
  }
}

TEST_F(CityMapQueriesTest, AppealClampsButTheTotalDoesNot) {
  CPlot& house = Add(500, 300, 1, kOwnerPlayer);
  house.Property.Rundown = true;
  // Six refineries around it: -120 - 10.
  const int spots[][2] = {{400, 300}, {600, 300}, {450, 280}, {550, 280}, {450, 320}, {550, 320}};
  for (const auto& spot : spots) Add(spot[0], spot[1], 21, kOwnerCity);
  // The total uses the house's unclamped -130, made of 6 x -20 plus -10 for being rundown, and
  // adds the six refineries' own -20 each, giving -250.
  EXPECT_EQ(g_CityMap.RecomputeAppeal(), -130 - 6 * 20);
  // The stored appeal is clamped to -95 even though -130 was summed.
  EXPECT_EQ(house.Property.Appeal, -95);
}

TEST_F(CityMapQueriesTest, EmptyPlotKeepsItsOwnAppealOutOfTheTotal) {
  CPlot& lot = Add(500, 300, 0, kOwnerCity);
  Add(560, 300, 36, kOwnerCity);
  // The lot's 20 is stored in EmptyPlotAppeal while its Appeal stays 0.
  EXPECT_EQ(g_CityMap.RecomputeAppeal(), 20);
  EXPECT_EQ(lot.Property.EmptyPlotAppeal, 20);
  EXPECT_EQ(lot.Property.Appeal, 0);
}

TEST_F(CityMapQueriesTest, ExplodedDemolitionHasNoAppeal) {
  CPlot& house = Add(500, 300, 1, kOwnerPlayer);
  house.Property.Appeal = 40;
  Add(560, 300, 36, kOwnerCity);
  house.Job.Kind = kJobDemolish;
  g_CityMap.RecomputeAppeal();
  // Recompute replaces the preset 40 with the neighbour's 20; a demolish job alone does not remove
  // the house's appeal.
  EXPECT_EQ(house.Property.Appeal, 20) << "before the workers arrive the house still counts";
  house.Job.TrucksArrived = 1;
  // Once a truck has arrived the house's appeal becomes 0, and the 20 left in the total comes from
  // the other plot.
  EXPECT_EQ(g_CityMap.RecomputeAppeal(), 20);
  EXPECT_EQ(house.Property.Appeal, 0);
}

// GetModelAppealEffect is static and reads only the model and the current level. The level change
// at the end does not leak into other tests, because SetUp resets it to 5.
TEST_F(CityMapQueriesTest, ModelEffectsAndTheTrainStationsVariant) {
  EXPECT_EQ(CCityMap::GetModelAppealEffect(9), -15);
  EXPECT_EQ(CCityMap::GetModelAppealEffect(41), -5);
  EXPECT_EQ(CCityMap::GetModelAppealEffect(35), 15);
  EXPECT_EQ(CCityMap::GetModelAppealEffect(28), 0);
  EXPECT_EQ(CCityMap::GetModelAppealEffect(40), -5);
  g_LevelMgr.SetLevelNumber(27);
  EXPECT_EQ(CCityMap::GetModelAppealEffect(40), -20);
}

TEST_F(CityMapQueriesTest, ParkCinemasCountNearbyPlayerHouses) {
  // Only the player house 100 to the right should count: the house at 400 is the city's and the
  // one at 900 is too far away.
  Add(500, 300, kModelParkCinema, kOwnerCity);
  Add(600, 300, 1, kOwnerPlayer);
  Add(400, 300, 1, kOwnerCity);
  Add(900, 300, 1, kOwnerPlayer);
  EXPECT_EQ(g_CityMap.CountHousesNearParkCinemas(), 1);
}

}  // namespace
