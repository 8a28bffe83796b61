// The city map's plots and layout files: plot and path limits, the prime rule, explicit plots, the model
// counts dealt over a seeded order, uncovered plots, and hostile texts; the plot and job records' states
// and blocks.
#include "game/play/CityMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "engine/core/ValueRangeProbes.h"
#include "game/app/GameFrame.h"
#include "game/play/LevelMgr.h"
#include "game/play/SnapshotCursor.h"
#include "platform/WinRand.h"

namespace {

// Plot i gets xMap = firstX + 10 * i and yMap = 200 + i, so no coordinate is ever 0. With the
// default firstX, plot 24 sits at x 340.
std::string PlotsText(int count, int firstX = 100) {
  std::string text = "[Plots]\nNumPlots=" + std::to_string(count) + "\n";
  for (int i = 1; i <= count; ++i) {
    text += "[Plot " + std::to_string(i) + "]\nxMap=" + std::to_string(firstX + 10 * i) +
            "\nyMap=" + std::to_string(200 + i) + "\n";
  }
  return text;
}

class CityMapTest : public ::testing::Test {
protected:
  // g_CityMap and g_LevelMgr are globals, so mode, level and plots are reset before every test;
  // level 5 is below the 999 that keeps primes.
  void SetUp() override {
    g_nGameMode = 0;
    g_LevelMgr.SetLevelNumber(5);
    g_CityMap.ClearPlots();
  }
  void TearDown() override { g_CityMap.ClearPlots(); }

  // The text is passed with its explicit length, so embedded NUL bytes (used in the binary row
  // below) reach the parser.
  bool Plots(const std::string& text) {
    return g_CityMap.LoadPlotsText(text.c_str(), static_cast<int>(text.size()));
  }
  bool Layout(const std::string& text) {
    return g_CityMap.LoadLayoutText(text.c_str(), static_cast<int>(text.size()));
  }
  const CPlot& Plot(int index) { return *g_CityMap.GetPlot(index); }
};

// Thirty sections are written, but only the first 24 become plots, and index 23 is the file's Plot
// 24 at 100 + 240 = 340.
TEST_F(CityMapTest, PlotsFileCapsAtTwentyFourPlots) {
  ASSERT_TRUE(Plots(PlotsText(30)));
  EXPECT_EQ(g_CityMap.GetPlotCount(), 24);
  EXPECT_EQ(Plot(23).XMap, 340);
  EXPECT_EQ(g_CityMap.GetPlot(24), nullptr);
}

// A zero xMap drops the file's Plot 2, and Plot 3 takes index 1 with its Index field renumbered to
// match.
TEST_F(CityMapTest, ZeroCoordinateDropsThePlotAndLaterOnesMoveUp) {
  ASSERT_TRUE(Plots("[Plots]\nNumPlots=3\n[Plot 1]\nxMap=10\nyMap=20\n[Plot 2]\nxMap=0\nyMap=30\n"
                    "[Plot 3]\nxMap=50\nyMap=60\n"));
  ASSERT_EQ(g_CityMap.GetPlotCount(), 2);
  EXPECT_EQ(Plot(1).Index, 1);
  EXPECT_EQ(Plot(1).XMap, 50);
  EXPECT_EQ(Plot(1).YMap, 60);
}

TEST_F(CityMapTest, PathPointNeedsBothValuesAndTheAnchorEndsThePath) {
  // Pair 2 has x 0 and pair 3 has y 0, so only pairs 1 and 4 are kept, and the anchor is then
  // appended at xMap and yMap plus 40, here (300, 440).
  ASSERT_TRUE(Plots("[Plots]\nNumPlots=1\n[Plot 1]\nxMap=300\nyMap=400\n"
                    "xPath1=5\nyPath1=6\nxPath2=0\nyPath2=7\nxPath3=8\nyPath3=0\nxPath4=9\nyPath4=10\n"));
  const CPlot& plot = Plot(0);
  ASSERT_EQ(plot.PathCount, 3);
  EXPECT_EQ(plot.Path[0].x, 5);
  EXPECT_EQ(plot.Path[1].x, 9);
  EXPECT_EQ(plot.Path[2].x, 300);
  EXPECT_EQ(plot.Path[2].y, 440);
}

// Of 32 pairs in the file, the first 31 are kept and the anchor fills the 32nd slot; pair 32 is
// lost.
TEST_F(CityMapTest, ThirtyTwoFilePointsKeepThirtyOnePlusTheAnchor) {
  std::string text = "[Plots]\nNumPlots=1\n[Plot 1]\nxMap=300\nyMap=400\n";
  for (int j = 1; j <= 32; ++j) text += "xPath" + std::to_string(j) + "=" + std::to_string(j) + "\nyPath" +
                                        std::to_string(j) + "=1\n";
  ASSERT_TRUE(Plots(text));
  const CPlot& plot = Plot(0);
  ASSERT_EQ(plot.PathCount, 32);
  EXPECT_EQ(plot.Path[30].x, 31);
  EXPECT_EQ(plot.Path[31].x, 300);
  EXPECT_EQ(plot.Path[31].y, 440);
}

// At level 5 every Prime is zeroed. At level 999, 7 and 99 survive while 55 is dropped.
TEST_F(CityMapTest, PrimeIsKeptOnlyFromLevel999) {
  const std::string text = "[Plots]\nNumPlots=3\n[Plot 1]\nxMap=1\nyMap=1\nPrime=7\n"
                           "[Plot 2]\nxMap=2\nyMap=2\nPrime=99\n[Plot 3]\nxMap=3\nyMap=3\nPrime=55\n";
  ASSERT_TRUE(Plots(text));
  EXPECT_EQ(Plot(0).Prime, 0);
  EXPECT_EQ(Plot(1).Prime, 0);

  g_CityMap.ClearPlots();
  g_LevelMgr.SetLevelNumber(999);
  ASSERT_TRUE(Plots(text));
  EXPECT_EQ(Plot(0).Prime, 7);
  EXPECT_EQ(Plot(1).Prime, 99);
  EXPECT_EQ(Plot(2).Prime, 0) << "a prime that names no model is dropped";
}

// Loading a layout before any plots have been loaded must fail.
TEST_F(CityMapTest, LayoutNeedsPlots) { EXPECT_FALSE(Layout("[Player Plots]\nHouseModel1=1\n")); }

// Plot 1 is explicit: model 5, player owned, rundown, so its state becomes kPlotRundown. Plot 2
// asks for model 42, which is left out, so the plot stays free for the HouseModel2 count. Plot 3's
// Model=0 with Prime=1 marks it as a prime empty plot.
TEST_F(CityMapTest, ExplicitPlotsAreSetUpAndModel42IsDealtByTheCounts) {
  ASSERT_TRUE(Plots(PlotsText(3)));
  ASSERT_TRUE(Layout("[Plot 1]\nModel=5\nOwner=1\nRundown=1\n[Plot 2]\nModel=42\n[Plot 3]\nModel=0\nPrime=1\n"
                     "[Player Plots]\nHouseModel2=1\n"));
  EXPECT_EQ(Plot(0).Property.Model, 5);
  EXPECT_EQ(Plot(0).Property.Owner, kOwnerPlayer);
  EXPECT_TRUE(Plot(0).Property.Rundown);
  EXPECT_EQ(Plot(0).State, kPlotRundown);
  EXPECT_EQ(Plot(1).Property.Model, 2) << "model 42 is no model: the count places the plot";
  EXPECT_EQ(Plot(1).Property.Owner, kOwnerPlayer);
  EXPECT_EQ(Plot(2).Prime, kPrimeEmptyPlot);
  EXPECT_EQ(Plot(2).Property.Model, 0);
  // The free plot first, then the placed ones.
  EXPECT_EQ(g_CityMap.GetPlotOrder(0), 1);
  EXPECT_EQ(g_CityMap.GetPlotOrder(1), 0);
  EXPECT_EQ(g_CityMap.GetPlotOrder(2), 2);
  // Positions past the plot count answer -1.
  EXPECT_EQ(g_CityMap.GetPlotOrder(3), -1);
}

// WinSrand fixes the shuffle of the plot order, and the counts then fill free plots along it. Four
// plots take one model 3 and two model 1s, leaving one plot for RundownModel4's 5, and
// RundownModel6 gets none.
TEST_F(CityMapTest, CountsAreDealtInPassOrderAndStopAtTheEndOfTheFreePlots) {
  ASSERT_TRUE(Plots(PlotsText(4)));
  WinSrand(1234);
  ASSERT_TRUE(Layout("[Player Plots]\nHouseModel3=1\nRundownModel4=5\n"
                     "[Game Plots]\nHouseModel1=2\nRundownModel6=1\n"));
  // Order of the passes over the shuffled order: player model 3, city model 1 twice, player rundown 4.
  const int first = g_CityMap.GetPlotOrder(0);
  EXPECT_EQ(Plot(first).Property.Model, 3);
  EXPECT_EQ(Plot(first).Property.Owner, kOwnerPlayer);
  for (int position : {1, 2}) {
    const CPlot& plot = Plot(g_CityMap.GetPlotOrder(position));
    EXPECT_EQ(plot.Property.Model, 1);
    EXPECT_EQ(plot.Property.Owner, kOwnerCity);
  }
  const CPlot& last = Plot(g_CityMap.GetPlotOrder(3));
  EXPECT_EQ(last.Property.Model, 4);
  EXPECT_TRUE(last.Property.Rundown);
  EXPECT_EQ(last.State, kPlotRundown);
}

// At level 999, plot 2's Prime 12 places a city-owned model 12 there.
TEST_F(CityMapTest, PrimePlotsFollowTheFreeOnesInTheOrder) {
  g_LevelMgr.SetLevelNumber(999);
  ASSERT_TRUE(Plots("[Plots]\nNumPlots=4\n[Plot 1]\nxMap=1\nyMap=1\n[Plot 2]\nxMap=2\nyMap=2\nPrime=12\n"
                    "[Plot 3]\nxMap=3\nyMap=3\n[Plot 4]\nxMap=4\nyMap=4\n"));
  ASSERT_TRUE(Layout("[Plot 4]\nModel=1\n"));
  EXPECT_EQ(Plot(1).Property.Model, 12);
  EXPECT_EQ(Plot(1).Property.Owner, kOwnerCity);
  // The order lists the two free plots first, then the prime plot at position 2 and the explicit
  // plot 4 (index 3) at position 3.
  EXPECT_EQ(g_CityMap.GetPlotOrder(2), 1);
  EXPECT_EQ(g_CityMap.GetPlotOrder(3), 3);
}

// Plots not named by the layout and not reached by any count become city-owned model 0 lots, with
// PlotIndex set to their own index.
TEST_F(CityMapTest, UncoveredPlotsBecomeEmptyCityLots) {
  ASSERT_TRUE(Plots(PlotsText(3)));
  ASSERT_TRUE(Layout("[Plot 1]\nModel=9\nOwner=1\n"));
  for (int i : {1, 2}) {
    EXPECT_EQ(Plot(i).Property.PlotIndex, i);
    EXPECT_EQ(Plot(i).Property.Model, 0);
    EXPECT_EQ(Plot(i).Property.Owner, kOwnerCity);
  }
}

// Sections numbered past the loaded count of 2 neither place a model nor create a third plot.
TEST_F(CityMapTest, LayoutSectionsPastThePlotCountAreIgnored) {
  ASSERT_TRUE(Plots(PlotsText(2)));
  ASSERT_TRUE(Layout("[Plot 3]\nModel=9\n[Plot 24]\nModel=9\n"));
  EXPECT_EQ(g_CityMap.GetPlotOrder(2), -1);
  EXPECT_EQ(g_CityMap.GetPlot(2), nullptr);
}

// This test pins the exact result of seed 42, so any change to how the shuffle draws random
// numbers, or to the order of the passes, changes both vectors.
TEST_F(CityMapTest, SeededPlacementIsExact) {
  ASSERT_TRUE(Plots(PlotsText(6)));
  const std::string layout = "[Player Plots]\nHouseModel1=2\n[Game Plots]\nHouseModel2=2\nRundownModel3=2\n";
  WinSrand(42);
  ASSERT_TRUE(Layout(layout));
  std::vector<int> models;
  std::vector<int> order;
  for (int i = 0; i < 6; ++i) {
    // Encoding model * 10 + owner lets one vector hold both values: 11 is model 1 for the player
    // (owner 1), and 20 is model 2 for the city (owner 0).
    models.push_back(Plot(i).Property.Model * 10 + Plot(i).Property.Owner);
    order.push_back(g_CityMap.GetPlotOrder(i));
  }
  // model × 10 + owner of plots 0..5, and the order: player model 1, city model 2, city rundown 3.
  EXPECT_EQ(models, (std::vector<int>{30, 30, 20, 11, 11, 20}));
  // Read with the models: positions 0 and 1 are plots 4 and 3, both 11; positions 2 and 3 are
  // plots 2 and 5, both 20; positions 4 and 5 are plots 0 and 1, both 30.
  EXPECT_EQ(order, (std::vector<int>{4, 3, 2, 5, 0, 1}));
}

// The plots file's numbers and their ranges: a plot off the 1024x768 screen is left out (xMap=2147483647
// used to reach the drawing's 32-bit sums at level start), a path point outside a screen around it is
// not added.
TEST_F(CityMapTest, PlotsFileNumbersOutsideTheirRangesAreLeftOut) {
  // Each probe goes into Plot 1 while Plot 2 sits at the in-range corner (1023, 767). A count of 1
  // with XMap 1023 at index 0 shows that the probed plot was dropped and the good one moved up.
  constexpr FieldRange kPlotFields[] = {{"xMap", 1, 1023}, {"yMap", 1, 767}};
  for (const FieldRange& f : kPlotFields) {
    for (int32_t probe : OutOfRangeProbes(f.min, f.max)) {
      if (probe == 0) continue;  // 0 is the file's "no plot"
      SCOPED_TRACE(std::string(f.field) + "=" + std::to_string(probe));
      g_CityMap.ClearPlots();
      const std::string x = f.field == std::string("xMap") ? std::to_string(probe) : "300";
      const std::string y = f.field == std::string("yMap") ? std::to_string(probe) : "300";
      ASSERT_TRUE(Plots("[Plots]\nNumPlots=2\n[Plot 1]\nxMap=" + x + "\nyMap=" + y +
                        "\n[Plot 2]\nxMap=1023\nyMap=767\n"));
      ASSERT_EQ(g_CityMap.GetPlotCount(), 1);
      EXPECT_EQ(Plot(0).XMap, 1023);
    }
  }
  // Each probe goes into the first path point, with its partner coordinate set to 5, while point 2
  // at the edge (-1024, 1535) must survive. That leaves two points: the edge point and the anchor
  // at y 440.
  constexpr FieldRange kPathFields[] = {{"xPath1", -1024, 2047}, {"yPath1", -768, 1535}};
  for (const FieldRange& f : kPathFields) {
    for (int32_t probe : OutOfRangeProbes(f.min, f.max)) {
      SCOPED_TRACE(std::string(f.field) + "=" + std::to_string(probe));
      g_CityMap.ClearPlots();
      // The partner coordinate is in range, so only the probed value can cause the point to be
      // dropped.
      const std::string other = f.field[0] == 'x' ? "yPath1=5" : "xPath1=5";
      ASSERT_TRUE(Plots("[Plots]\nNumPlots=1\n[Plot 1]\nxMap=300\nyMap=400\n" + std::string(f.field) + "=" +
                        std::to_string(probe) + "\n" + other + "\nxPath2=-1024\nyPath2=1535\n"));
      ASSERT_EQ(Plot(0).PathCount, 2);
      EXPECT_EQ(Plot(0).Path[0].x, -1024);
      EXPECT_EQ(Plot(0).Path[1].y, 440);
    }
  }
}

// A layout's numbers: an explicit model must have a catalogue entry (model 32 has none, as the title town
// already required) and an owner of 0 or 1; a model count outside 0..24 deals nothing.
TEST_F(CityMapTest, LayoutNumbersOutsideTheirRangesPlaceNothing) {
  struct Row {
    const char* name;
    std::string layout;
  };
  // The rows cover a model with no catalogue entry, counts of that model, out-of-range explicit
  // models and owners, and out-of-range counts in both sections. Every row must leave both plots
  // as city-owned model 0 lots.
  std::vector<Row> rows = {{"model 32", "[Plot 1]\nModel=32\nOwner=1\n"},
                           {"count of model 32", "[Player Plots]\nHouseModel32=2\n"}};
  for (int32_t probe : OutOfRangeProbes(0, 41)) rows.push_back({"model", "[Plot 1]\nModel=" + std::to_string(probe) + "\n"});
  for (int32_t probe : OutOfRangeProbes(0, 1))
    rows.push_back({"owner", "[Plot 1]\nModel=3\nOwner=" + std::to_string(probe) + "\n"});
  for (int32_t probe : OutOfRangeProbes(0, 24)) {
    for (const char* key : {"[Player Plots]\nHouseModel3=", "[Game Plots]\nRundownModel3="})
      rows.push_back({"count", key + std::to_string(probe) + "\n"});
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name + (": " + row.layout));
    g_CityMap.ClearPlots();
    ASSERT_TRUE(Plots(PlotsText(2)));
    ASSERT_TRUE(Layout(row.layout));
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(Plot(i).Property.Model, 0) << "plot " << i;
      EXPECT_EQ(Plot(i).Property.Owner, kOwnerCity) << "plot " << i;
    }
  }
}

// A refused layout entry is told as a refused plot of the plots file is: an explicit plot of a model
// without a catalogue entry or outside 0..41 or of an owner other than the city and the player, a section
// that names no plot, a model count outside 0..24 or of a model without an entry. A good one is not.
TEST_F(CityMapTest, RefusedLayoutEntriesAreLogged) {
  const struct {
    const char* layout;
    const char* message;
  } kRows[] = {
      {"[Plot 1]\nModel=32\nOwner=1\n", "CCityMap::ReadLayout: plot 1 of model 32 and owner 1 left out\n"},
      {"[Plot 2]\nModel=42\n", "CCityMap::ReadLayout: plot 2 of model 42 and owner 0 left out\n"},
      {"[Plot 1]\nModel=3\nOwner=2\n", "CCityMap::ReadLayout: plot 1 of model 3 and owner 2 left out\n"},
      {"[Plot 2]\nModel=3\nOwner=-1\n", "CCityMap::ReadLayout: plot 2 of model 3 and owner -1 left out\n"},
      {"[Plot 99]\nModel=3\n", "CCityMap::ReadLayout: [Plot 99] names no plot, left out\n"},
      {"[Plot 0]\nModel=3\n", "CCityMap::ReadLayout: [Plot 0] names no plot, left out\n"},
      {"[Player Plots]\nHouseModel3=25\n", "CCityMap::ReadLayout: [Player Plots] HouseModel3=25 left out\n"},
      {"[Game Plots]\nRundownModel32=1\n", "CCityMap::ReadLayout: [Game Plots] RundownModel32=1 left out\n"},
      {"[Plot 1]\nModel=3\nOwner=1\n[Player Plots]\nHouseModel1=1\n", nullptr},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.layout);
    g_CityMap.ClearPlots();
    ASSERT_TRUE(Plots(PlotsText(2)));
    // The capture is created just before the layout loads, so each row's text holds only that
    // load's messages.
    const LogCapture log;
    ASSERT_TRUE(Layout(row.layout));
    if (row.message != nullptr)
      EXPECT_NE(log.Text().find(row.message), std::string::npos) << log.Text();
    else
      EXPECT_EQ(log.Text().find("left out"), std::string::npos) << log.Text();
  }
}

// Hostile texts load what fits or fail; every loop is bounded by the plot and path limits.
TEST_F(CityMapTest, HostileTextsStayBounded) {
  std::string manyPaths = "[Plots]\nNumPlots=1\n[Plot 1]\nxMap=5\nyMap=5\n";
  // Ten thousand path pairs on a single plot must still stop at the path limit.
  for (int j = 1; j <= 10000; ++j) manyPaths += "xPath" + std::to_string(j) + "=3\nyPath" + std::to_string(j) + "=4\n";
  // The length constructor keeps the embedded NUL byte and everything after it, so the whole
  // 24-byte text reaches the parser.
  const std::string binary("\x01\xff[Plots\x00]\nNumPlots=\xfe\x80\n", 24);
  struct Row {
    const char* name;
    std::string plots;
    std::string layout;
    int plotCount;
  };
  const Row rows[] = {
      {"negative count", "[Plots]\nNumPlots=-5\n", "", 0},
      {"huge count", "[Plots]\nNumPlots=1000000000\n", "", 0},
      {"many path keys", manyPaths, "[Plot 1]\nModel=1\n", 1},
      {"models -1 and 99", PlotsText(2), "[Plot 1]\nModel=-1\n[Plot 2]\nModel=99\n", 2},
      {"huge counts", PlotsText(3), "[Player Plots]\nHouseModel1=1000000000\n[Game Plots]\nRundownModel2=-4\n", 3},
      {"bad owner", PlotsText(1), "[Plot 1]\nModel=3\nOwner=7\n", 1},
      {"binary", binary, binary, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    g_CityMap.ClearPlots();
    // The plots loader's result is ignored here; the plot count decides which branch runs.
    Plots(row.plots);
    EXPECT_EQ(g_CityMap.GetPlotCount(), row.plotCount);
    // When plots loaded, the layout must succeed and every model must land within 0..41. When none
    // loaded, the layout must fail, as in LayoutNeedsPlots.
    if (row.plotCount > 0) {
      EXPECT_TRUE(Layout(row.layout));
      // Only plot 0's path is checked, since it is the plot that receives the ten thousand path
      // keys.
      EXPECT_LE(Plot(0).PathCount, kMaxPathPoints);
      for (int i = 0; i < row.plotCount; ++i) {
        EXPECT_GE(Plot(i).Property.Model, 0);
        EXPECT_LT(Plot(i).Property.Model, 42);
        EXPECT_GE(Plot(i).Property.PlotIndex, 0);
      }
    } else {
      EXPECT_FALSE(Layout(row.layout));
    }
  }
}

}  // namespace
