// The plot and job records: the plot's state changes and its time unsold, path limit, and the 468- and
// 36-byte blocks with every bad value refused.
#include "game/play/Plot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/ValueRangeProbes.h"
#include "game/play/CityMap.h"
#include "game/playui/Bar.h"
#include "game/play/SnapshotCursor.h"

namespace {

// Each row starts a plot in one state with a time in state of 777 and a given time unsold, then
// calls SetState. The rows show that going from for sale to normal cuts 25000 unsold to 15000 but
// leaves 10000 and 4000 as they are. Going from offer-to-buy, rundown or normal to normal zeroes
// it, and going to for sale or to rundown keeps it. Every row expects the time in state back at 0
// and the bar marked for a refresh.
TEST(PlotTest, SetStateTimeUnsoldAndTimeInState) {
  struct Row {
    int from;
    int to;
    int unsoldBefore;
    int unsoldAfter;
  };
  const Row rows[] = {
      {kPlotForSale, kPlotNormal, 25000, 15000},  {kPlotForSale, kPlotNormal, 10000, 10000},
      {kPlotForSale, kPlotNormal, 4000, 4000},    {kPlotOfferToBuy, kPlotNormal, 25000, 0},
      {kPlotRundown, kPlotNormal, 5000, 0},       {kPlotNormal, kPlotNormal, 5000, 0},
      {kPlotNormal, kPlotForSale, 5000, 5000},    {kPlotForSale, kPlotRundown, 25000, 25000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.from) + " -> " + std::to_string(row.to) + " at " + std::to_string(row.unsoldBefore));
    CPlot plot;
    plot.State = row.from;
    plot.TimeInState = 777;
    plot.TimeUnsold = row.unsoldBefore;
    // g_Bar is global, so it is cleared before SetState; the refresh check below then sees only
    // the mark this call made.
    g_Bar.Reset();
    plot.SetState(row.to);
    EXPECT_EQ(plot.State, row.to);
    EXPECT_EQ(plot.TimeUnsold, row.unsoldAfter);
    EXPECT_EQ(plot.TimeInState, 0);
    EXPECT_TRUE(g_Bar.IsRefreshPending());
  }
}

// Here -1, 27 and 1000 change nothing: the state stays damaged and the time in state stays 5. The
// plot load tests also refuse state 27, the first value past the states SetState takes.
TEST(PlotTest, SetStateIgnoresStatesOutsideTheTable) {
  for (int state : {-1, 27, 1000}) {
    CPlot plot;
    plot.State = kPlotDamaged;
    plot.TimeInState = 5;
    plot.SetState(state);
    EXPECT_EQ(plot.State, kPlotDamaged);
    EXPECT_EQ(plot.TimeInState, 5);
  }
}

// Exactly kMaxPathPoints calls succeed. The next one returns false and leaves PathCount at the
// limit, in line with the load test refusing a path count of 33.
TEST(PlotTest, PathHoldsThirtyTwoPoints) {
  CPlot plot;
  for (int i = 0; i < kMaxPathPoints; ++i) EXPECT_TRUE(plot.AddPathPoint(i, i));
  EXPECT_FALSE(plot.AddPathPoint(1, 1));
  EXPECT_EQ(plot.PathCount, kMaxPathPoints);
}

// Most fields get a value other than their default, and the job is a painting job whose elapsed
// time is below its duration. The round trip and the offset probes below all start from a block
// that loads.
CPlot SamplePlot() {
  CPlot plot;
  plot.Index = 3;
  plot.XMap = 410;
  plot.YMap = 220;
  plot.State = kPlotForSale;
  plot.TimeInState = 1200;
  plot.TimeUnsold = 34000;
  plot.DamageWait = 90000;
  plot.ResaleCountdown = 60000;
  plot.InputDisabled = true;
  plot.Prime = kPrimeEmptyPlot;
  plot.AddPathPoint(5, 6);
  plot.AddPathPoint(410, 260);
  plot.Property.Init(3, 9, kOwnerPlayer);
  plot.Job.PlotIndex = 3;
  plot.Job.Kind = kJobPaint;
  plot.Job.Argument = 4;
  plot.Job.Workers = 2;
  plot.Job.Elapsed = 1500;
  plot.Job.Duration = 8000;
  plot.Job.Running = true;
  plot.Job.TrucksArrived = 1;
  plot.Job.SpeedFlag = true;
  plot.Sprites.PlotIndex = 3;
  return plot;
}

// The buffer has 8 bytes to spare, so a save that wrote too much would not fail for lack of room.
// The position check then catches that, and the block is trimmed to the bytes written.
std::vector<uint8_t> SaveBlock(const CPlot& plot) {
  std::vector<uint8_t> block(kPlotSaveSize + 8);
  CSnapshotCursor cursor = CSnapshotCursor::ForWrite(block.data(), block.size());
  EXPECT_TRUE(plot.Save(cursor));
  EXPECT_EQ(cursor.Position(), static_cast<size_t>(kPlotSaveSize));
  block.resize(cursor.Position());
  return block;
}

// The block's parts are 44 bytes of plot fields, 256 for the path (32 points of two 4-byte ints)
// and the 128-byte property record, which ends at 428. Then come 36 bytes of job (nine items) and
// the 4-byte sprites plot index: 428 + 36 + 4 = 468. Saving the loaded plot again must give the
// same bytes.
TEST(PlotTest, BlockRoundTripsInFourHundredSixtyEightBytes) {
  const std::vector<uint8_t> block = SaveBlock(SamplePlot());
  CPlot loaded;
  CSnapshotCursor cursor = CSnapshotCursor::ForRead(block.data(), block.size());
  ASSERT_TRUE(loaded.Load(cursor));
  EXPECT_EQ(SaveBlock(loaded), block);
  EXPECT_EQ(loaded.Path[1].y, 260);
  EXPECT_EQ(loaded.Job.Kind, kJobPaint);
  EXPECT_EQ(loaded.Job.Duration, 8000);
  EXPECT_EQ(loaded.Job.Elapsed, 1500);
  // The job block: nine items, duration before elapsed.
  int32_t jobItems[9];
  // The job starts at 428. The items are plot index 3, kind 7 for kJobPaint, argument 4 and
  // workers 2, then duration 8000 before elapsed 1500. The last three, for running, trucks arrived
  // and the speed flag, are each 1.
  std::memcpy(jobItems, block.data() + 44 + 256 + 128, sizeof(jobItems));
  EXPECT_EQ(std::vector<int32_t>(jobItems, jobItems + 9), (std::vector<int32_t>{3, 7, 4, 2, 8000, 1500, 1, 1, 1}));
}

// Each row writes one 4-byte value into a good block. The load must fail, the cursor must no
// longer be Ok, and the target's Index must stay 9 rather than the block's 3, which shows a
// refused block copies nothing in. Plot fields sit at 0 (index), 12 (state), 16 (time in state),
// 20 (unsold), 24 (damage wait), 28 (resale), 36 (prime) and 40 (path count).
TEST(PlotTest, LoadRefusesBadValuesAndKeepsThePlot) {
  struct Row {
    const char* name;
    size_t offset;
    int32_t value;
  };
  // This is where the job items start, the same 428 as in the round trip.
  const size_t job = 44 + 256 + 128;
  const Row rows[] = {
      {"index -2", 0, -2},          {"index 24", 0, 24},           {"state -1", 12, -1},
      {"state 27", 12, 27},         {"negative time", 16, -1},      {"negative unsold", 20, -5},
      {"negative wait", 24, -1},    {"negative resale", 28, -1},    {"prime 42", 36, 42},
      {"prime -1", 36, -1},         {"prime 98", 36, 98},           {"path count 33", 40, 33},
      {"path count -1", 40, -1},    {"job plot 24", job, 24},       {"job kind 16", job + 4, 16},
      {"job workers -1", job + 12, -1}, {"job duration -1", job + 16, -1}, {"job elapsed -1", job + 20, -1},
      {"sprites plot 30", job + 36, 30},
  };
  const std::vector<uint8_t> good = SaveBlock(SamplePlot());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<uint8_t> block = good;
    std::memcpy(block.data() + row.offset, &row.value, 4);
    CPlot plot;
    plot.Index = 9;
    CSnapshotCursor cursor = CSnapshotCursor::ForRead(block.data(), block.size());
    EXPECT_FALSE(plot.Load(cursor));
    EXPECT_FALSE(cursor.Ok());
    EXPECT_EQ(plot.Index, 9);
  }
  CPlot plot;
  // A read cursor one byte shorter than the block is enough to fail the load.
  CSnapshotCursor shortCursor = CSnapshotCursor::ForRead(good.data(), good.size() - 1);
  EXPECT_FALSE(plot.Load(shortCursor));
}

// The numbers of a saved plot outside their ranges fail the block: a position on the screen (0 for a
// cleared plot), path points within a screen around it. Mended: any position was taken and later summed
// (drawing, truck movement) in 32 bits.
TEST(PlotTest, LoadRefusesNumbersOutsideTheirRanges) {
  // XMap is at 4 and YMap at 8. The first path point's x and y are at 44 and 48, and the 32nd
  // point's x is at 44 + 8 * 31 = 292. The sample uses only two points, so unused path slots are
  // checked as well. A path range is the screen's range widened by one screen each way, such as
  // 0..1023 becoming -1024..2047.
  const struct {
    size_t offset;
    FieldRange range;
  } kFields[] = {
      {4, {"XMap", 0, 1023}},       {8, {"YMap", 0, 767}},          {44, {"PathX", -1024, 2047}},
      {48, {"PathY", -768, 1535}},  {44 + 8 * 31, {"PathX", -1024, 2047}},
  };
  const std::vector<uint8_t> good = SaveBlock(SamplePlot());
  for (const auto& f : kFields) {
    // Each value OutOfRangeProbes gives for the range is written in turn, and every one must fail
    // the load.
    for (int32_t probe : OutOfRangeProbes(f.range.min, f.range.max)) {
      std::vector<uint8_t> block = good;
      std::memcpy(block.data() + f.offset, &probe, 4);
      CPlot plot;
      CSnapshotCursor cursor = CSnapshotCursor::ForRead(block.data(), block.size());
      EXPECT_FALSE(plot.Load(cursor)) << f.range.field << "=" << probe;
    }
  }
}

// A job holds its plot in its state until it ends: a plot saved in a worker job's or a crew's state carries
// that job. Without it nothing would end the state (a damaged or emergency one keeps a met level from
// passing).
TEST(PlotTest, AJobStateCarriesItsJob) {
  // Each state that a job holds is paired with the one job kind allowed in it.
  const struct {
    int32_t state, job;
  } kStates[] = {
      {kPlotRepairing, kJobRepair},       {kPlotUpgrading, kJobUpgrade},       {kPlotDemolishing, kJobDemolish},
      {kPlotConstructing, kJobConstruct}, {kPlotInspecting, kJobInspect},      {kPlotPainting, kJobPaint},
      {kPlotLandscaping, kJobLandscape},  {kPlotParkCleaning, kJobParkCleaning}, {kPlotWorkerAssigned, kJobAssignWorker},
      {kPlotRestoring, kJobRestore},      {kPlotWaterCrew, kJobWaterCrew},     {kPlotMedics, kJobMedics},
      {kPlotUtilityCrew, kJobUtilityCrew},
  };
  for (const auto& row : kStates) {
    SCOPED_TRACE(row.state);
    // Every state tries its own job, which must load, then no job and another job, which must both
    // be refused. The other job is upgrade for the repair state and repair for the rest.
    for (int32_t job : {row.job, kJobNone, row.job == kJobRepair ? kJobUpgrade : kJobRepair}) {
      CPlot sample = SamplePlot();
      sample.State = row.state;
      sample.Job.Kind = job;
      // The argument depends on the kind (4 for paint, 5 for construct, 1 otherwise), so that the
      // matching rows load. Only the kind then decides whether a row is refused.
      sample.Job.Argument = job == kJobPaint ? 4 : job == kJobConstruct ? 5 : 1;
      CPlot plot;
      const std::vector<uint8_t> block = SaveBlock(sample);
      CSnapshotCursor cursor = CSnapshotCursor::ForRead(block.data(), block.size());
      EXPECT_EQ(plot.Load(cursor), job == row.job) << "job " << job;
    }
  }
  // Other states take any job or none (income cycles run on in them, and a listed house keeps its job).
  CPlot listed = SamplePlot();
  // The sample is for sale, and with no job at all its block still loads.
  listed.Job.Kind = kJobNone;
  const std::vector<uint8_t> block = SaveBlock(listed);
  CPlot plot;
  CSnapshotCursor cursor = CSnapshotCursor::ForRead(block.data(), block.size());
  EXPECT_TRUE(plot.Load(cursor));
}

// After Reset the plot index is -1, the kind is none and both flags are clear. The five counts
// must sum to 0.
TEST(PlotTest, JobResetClearsToNoJob) {
  CHouseJob job = SamplePlot().Job;
  job.Reset();
  EXPECT_EQ(job.PlotIndex, -1);
  EXPECT_EQ(job.Kind, kJobNone);
  EXPECT_FALSE(job.Running);
  EXPECT_FALSE(job.SpeedFlag);
  EXPECT_EQ(job.Workers + job.Elapsed + job.Duration + job.TrucksArrived + job.Argument, 0);
}

}  // namespace

namespace {

// The plots text numbers its sections from 1, while GetPlot counts from 0. So [Plot 2]'s Rundown=1
// shows up as GetPlot(1)'s state, and [Plot 3], with one listed path point, ends up with a
// PathCount of 2.
class CityMapSnapshotTest : public ::testing::Test {
protected:
  void SetUp() override {
    // g_CityMap is global and shared with other test files, so it is cleared both before and after
    // each test.
    g_CityMap.ClearPlots();
    const std::string plots = "[Plots]\nNumPlots=3\n[Plot 1]\nxMap=10\nyMap=10\n[Plot 2]\nxMap=300\nyMap=10\n"
                              "[Plot 3]\nxMap=600\nyMap=10\nxPath1=4\nyPath1=9\n";
    const std::string layout = "[Plot 1]\nModel=1\nOwner=1\n[Plot 2]\nModel=5\nRundown=1\n";
    ASSERT_TRUE(g_CityMap.LoadPlotsText(plots.c_str(), static_cast<int>(plots.size())));
    ASSERT_TRUE(g_CityMap.LoadLayoutText(layout.c_str(), static_cast<int>(layout.size())));
  }
  void TearDown() override { g_CityMap.ClearPlots(); }

  // The buffer has 16 bytes to spare and is trimmed to the bytes the snapshot wrote.
  static std::vector<uint8_t> Save() {
    std::vector<uint8_t> block(CCityMap::kSnapshotSize + 16);
    CSnapshotCursor cursor = CSnapshotCursor::ForWrite(block.data(), block.size());
    EXPECT_TRUE(g_CityMap.SaveSnapshot(cursor));
    block.resize(cursor.Position());
    return block;
  }
};

TEST_F(CityMapSnapshotTest, RoundTripsInElevenThousandSixHundredEightBytes) {
  const std::vector<uint8_t> block = Save();
  // 11608 bytes are the plot count (4), then 24 plot slots of 468 bytes (11232), then a tail of
  // 372 bytes of map state.
  ASSERT_EQ(block.size(), 11608u);
  g_CityMap.ClearPlots();
  CSnapshotCursor cursor = CSnapshotCursor::ForRead(block.data(), block.size());
  ASSERT_TRUE(g_CityMap.LoadSnapshot(cursor));
  EXPECT_EQ(g_CityMap.GetPlotCount(), 3);
  EXPECT_EQ(g_CityMap.GetPlot(1)->State, kPlotRundown);
  EXPECT_EQ(g_CityMap.GetPlot(2)->PathCount, 2);
  // Clearing the map before the load shows that all three plots came from the block, and saving
  // again must give the same bytes.
  EXPECT_EQ(Save(), block);
}

TEST_F(CityMapSnapshotTest, LoadRefusesBadValuesAndKeepsTheMap) {
  // The tail after the plot slots starts with the iterator, the selected plot and the hovered
  // plot. Next come 96 bytes of order entries, the redraw flag at +108, the lock at +112 and a
  // 64-byte name at +116.
  const size_t tail = 4 + 24 * kPlotSaveSize;
  struct Row {
    const char* name;
    size_t offset;
    int32_t value;
  };
  const Row rows[] = {
      {"plot count 25", 0, 25},          {"plot count -1", 0, -1},
      {"plot index 24", 4, 24},          {"plot state 27", 4 + 12, 27},
      {"negative time", 4 + 16, -3},     {"prime 50", 4 + 36, 50},
      {"path count 33", 4 + 40, 33},     {"iterator 25", tail, 25},
      {"selected 3", tail + 4, 3},       {"hovered -2", tail + 8, -2},
      {"order entry 3", tail + 12, 3},   {"unterminated name", tail + 12 + 96 + 8 + 60, 0x41414141},
      // Each plot in use knows its place and the rest are cleared; play never locks the map itself.
      {"plot 1 in plot 2's place", 4 + kPlotSaveSize, 2},
      {"a cleared plot in use", 4 + 3 * kPlotSaveSize, 3},
      {"a redraw of 2", tail + 12 + 96, 2},
      {"the map locked", tail + 12 + 96 + 4, 1},
  };
  // After every refused row the map must still have 3 plots, with the second one still rundown, so
  // a refused snapshot leaves the map as it was.
  const std::vector<uint8_t> good = Save();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<uint8_t> block = good;
    std::memcpy(block.data() + row.offset, &row.value, 4);
    // This fills the whole 64-byte name with 'A', so it has no zero byte to end it. It also
    // overwrites the value the row wrote just before.
    if (std::string(row.name) == "unterminated name") std::memset(block.data() + tail + 12 + 96 + 8, 'A', 64);
    CSnapshotCursor cursor = CSnapshotCursor::ForRead(block.data(), block.size());
    // The rows with 2 and 3 show that each slot's index must equal its place and that slots past
    // the plot count must be cleared. The redraw flag only takes 0 or 1, and a snapshot with the
    // map locked is refused.
    EXPECT_FALSE(g_CityMap.LoadSnapshot(cursor));
    EXPECT_EQ(g_CityMap.GetPlotCount(), 3);
    EXPECT_EQ(g_CityMap.GetPlot(1)->State, kPlotRundown);
  }
}

}  // namespace
