// The job record: its start, one frame's work in each play phase and weather, and its 36-byte block.
#include "game/play/HouseJob.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "PlayerFixture.h"
#include "game/app/GameFrame.h"
#include "game/play/LevelMgr.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/SnapshotCursor.h"
#include "platform/Win32Window.h"

namespace {

// Each test starts and ends with no rain and weather "Normal", so a row that turns on rain or snow
// cannot carry into a later test. SetUp and TearDown both reset them because other code may read
// these globals between tests.
class HouseJobTest : public PlayWorld {
protected:
  void SetUp() override {
    PlayWorld::SetUp();
    g_bPlayRaining = 0;
    std::strcpy(g_LevelMgr.GetParams().weather, "Normal");
  }
  void TearDown() override {
    g_bPlayRaining = 0;
    std::strcpy(g_LevelMgr.GetParams().weather, "Normal");
    PlayWorld::TearDown();
  }
};

TEST_F(HouseJobTest, StartStoresTheJobAndTheSpeedFlagHalvesAllButCrews) {
  CHouseJob job;
  // Start refuses a plot of -1 and refuses kJobNone. After either refusal the job stays inactive.
  EXPECT_FALSE(job.Start(-1, kJobRepair, 1, 5000, 1, false));
  EXPECT_FALSE(job.Start(0, kJobNone, 0, 5000, 1, false));
  EXPECT_FALSE(job.IsActive());
  // With the speed flag set, the duration is halved by whole-number division: 9001 becomes 4500.
  // Start stores the job but leaves Running false, so Advance does nothing until the caller sets
  // Running.
  ASSERT_TRUE(job.Start(4, kJobConstruct, 1, 9001, 2, true));
  EXPECT_EQ(job.PlotIndex, 4);
  EXPECT_EQ(job.Argument, 1);
  EXPECT_EQ(job.Workers, 2);
  EXPECT_EQ(job.Duration, 4500);  // whole ms
  EXPECT_TRUE(job.SpeedFlag);
  EXPECT_FALSE(job.Running);
  // The three crew kinds keep their full duration even with the speed flag: 8000 stays 8000.
  for (int kind : {kJobWaterCrew, kJobUtilityCrew, kJobMedics}) {
    ASSERT_TRUE(job.Start(4, kind, 0, 8000, 0, true));
    EXPECT_EQ(job.Duration, 8000);
  }
}

// Each row sets the play phase, frame time, rain flag, weather text, developer byte and space key,
// then runs one Advance and checks how much work it counted. A 10000 ms duration means one step
// never finishes the job, so Advance returns false on every row.
TEST_F(HouseJobTest, AdvanceByPhaseWeatherAndDeveloperSpace) {
  struct Row {
    const char* name;
    int kind;
    bool running;
    int phase;
    DWORD frame;
    bool rain;
    const char* weather;
    BYTE developer;
    bool space;
    int elapsed;
  };
  // Worked values with a 100 ms frame. Phase 2 adds the frame: 100. Phase 5 adds nine frames: 900.
  // Phase 9 or a job that is not running adds 0. Paint in rain, or landscaping in "Snow", adds
  // half: 50. A 6 ms frame halves to 3 and is raised to a 5 ms floor. Rain leaves a repair at 100.
  // The developer byte together with a held space adds eight frames: 800. Space alone adds 100.
  const Row rows[] = {
      {"playing", kJobRepair, true, 2, 100, false, "Normal", 0, false, 100},
      {"goals met: 9 frames", kJobRepair, true, 5, 100, false, "Normal", 0, false, 900},
      {"other phase", kJobRepair, true, 9, 100, false, "Normal", 0, false, 0},
      {"not running", kJobRepair, false, 2, 100, false, "Normal", 0, false, 0},
      {"paint in rain", kJobPaint, true, 2, 100, true, "Normal", 0, false, 50},
      {"landscape in snow", kJobLandscape, true, 2, 100, false, "Snow", 0, false, 50},
      {"paint in rain, 5 ms floor", kJobPaint, true, 2, 6, true, "Normal", 0, false, 5},
      {"repair in rain", kJobRepair, true, 2, 100, true, "Normal", 0, false, 100},
      {"developer space", kJobRepair, true, 2, 100, false, "Normal", 1, true, 800},
      {"space without the byte", kJobRepair, true, 2, 100, false, "Normal", 0, true, 100},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CHouseJob job;
    // Paint gets argument 1 and every other kind gets 0.
    ASSERT_TRUE(job.Start(0, row.kind, row.kind == kJobPaint ? 1 : 0, 10000, 1, false));
    job.Running = row.running;
    g_nPlayStateValue = row.phase;
    g_nFrameTime = row.frame;
    g_bPlayRaining = row.rain ? 1 : 0;
    std::strcpy(g_LevelMgr.GetParams().weather, row.weather);
    g_bPlayDeveloperMode = row.developer;
    PlatformSetKeyHeld(VK_SPACE, row.space);
    EXPECT_FALSE(job.Advance());
    EXPECT_EQ(job.Elapsed, row.elapsed);
    // The space key is released after each row, so a held key cannot leak into the next row or
    // test.
    PlatformSetKeyHeld(VK_SPACE, false);
  }
}

// With 250 ms of work at 100 ms per frame, the third Advance takes Elapsed to 300 and reports the
// job done. Elapsed is not clamped to the duration.
TEST_F(HouseJobTest, AdvanceFinishesAtTheDuration) {
  CHouseJob job;
  ASSERT_TRUE(job.Start(0, kJobRepair, 1, 250, 1, false));
  job.Running = true;
  g_nFrameTime = 100;
  EXPECT_FALSE(job.Advance());
  EXPECT_FALSE(job.Advance());
  EXPECT_TRUE(job.Advance());
  EXPECT_EQ(job.Elapsed, 300);
  // Once finished, Advance keeps returning true without adding the frame again.
  EXPECT_TRUE(job.Advance());  // stays finished, no more work counted
  EXPECT_EQ(job.Elapsed, 300);
}

// The buffer is exactly kHouseJobSaveSize bytes, and the cursor must end at its last byte. A Save
// that wrote one field too many or too few fails here.
std::vector<uint8_t> SaveJob(const CHouseJob& job) {
  std::vector<uint8_t> block(kHouseJobSaveSize);
  CSnapshotCursor cursor = CSnapshotCursor::ForWrite(block.data(), block.size());
  EXPECT_TRUE(job.Save(cursor));
  EXPECT_EQ(cursor.Position(), block.size());
  return block;
}

// A speed-flagged construction of 20000 ms, so Duration is 10000. It is partway done, running, and
// has eight trucks in.
CHouseJob SampleJob() {
  CHouseJob job;
  job.Start(5, kJobConstruct, 41, 20000, 8, true);
  job.Elapsed = 1234;
  job.Running = true;
  job.TrucksArrived = 8;
  return job;
}

// The block reads back as nine int32 fields in host byte order. Offset 0 is the plot, 4 the kind,
// 8 the argument, 12 workers, 16 duration, 20 elapsed, 24 running, 28 trucks and 32 the speed
// flag.
TEST_F(HouseJobTest, RoundTripOf36Bytes) {
  const std::vector<uint8_t> block = SaveJob(SampleJob());
  int32_t items[9];
  std::memcpy(items, block.data(), sizeof(items));
  EXPECT_EQ(std::vector<int32_t>(items, items + 9), (std::vector<int32_t>{5, 3, 41, 8, 10000, 1234, 1, 8, 1}));
  CHouseJob loaded;
  CSnapshotCursor cursor = CSnapshotCursor::ForRead(block.data(), block.size());
  ASSERT_TRUE(loaded.Load(cursor));
  // Loading and saving again gives the same bytes, so Load restores every saved field.
  EXPECT_EQ(SaveJob(loaded), block);
}

// Each row saves a valid job and overwrites one 4-byte field at the given offset. It then loads
// into a job whose PlotIndex is 9. On a refusal the cursor is marked not Ok and PlotIndex is still
// 9, so Load assigns nothing unless every field passes.
TEST_F(HouseJobTest, LoadRefusesBadValuesAndKeepsTheJob) {
  struct Row {
    const char* name;
    int32_t kind;
    size_t offset;
    int32_t value;
    bool ok;
  };
  // Accepted ranges shown by the rows: plot up to 23, with -1 allowed only for kJobNone; kind 0 to
  // 15; repair category 0 to 4; model 0 to 41; colour 1 to 8; workers and trucks 0 to 99; duration
  // up to 3600000. Elapsed may reach 11599, which is the 10000 duration plus a 1600 step minus
  // one.
  const Row rows[] = {
      {"plot -2", kJobConstruct, 0, -2, false},       {"plot 24", kJobConstruct, 0, 24, false},
      {"plot -1", kJobNone, 0, -1, true},             {"kind -1", kJobConstruct, 4, -1, false},
      {"kind 16", kJobConstruct, 4, 16, false},       {"repair category 5", kJobRepair, 8, 5, false},
      {"repair category 4", kJobRepair, 8, 4, true},  {"repair category -1", kJobRepair, 8, -1, false},
      {"model 42", kJobConstruct, 8, 42, false},      {"model -1", kJobConstruct, 8, -1, false},
      {"colour 0", kJobPaint, 8, 0, false},           {"colour 9", kJobPaint, 8, 9, false},
      {"colour 8", kJobPaint, 8, 8, true},            {"workers -1", kJobConstruct, 12, -1, false},
      {"duration -1", kJobConstruct, 16, -1, false},  {"duration 3600001", kJobConstruct, 16, 3600001, false},
      {"duration 3600000", kJobConstruct, 16, 3600000, true}, {"elapsed -1", kJobConstruct, 20, -1, false},
      {"trucks -1", kJobConstruct, 28, -1, false},
      // A job takes at most the player's whole crew of 99: a saved 2^31-1 used to be summed over the plots.
      {"workers 99", kJobConstruct, 12, 99, true},     {"workers 100", kJobConstruct, 12, 100, false},
      {"workers INT32_MAX", kJobConstruct, 12, INT32_MAX, false},
      {"workers INT32_MIN", kJobConstruct, 12, INT32_MIN, false},
      // Work stops once it reaches the duration (10000 here), after a step of at most 1600 ms: a saved
      // 2^31-1 used to be multiplied in 32 bits by the house logics. One truck arrives for each worker.
      {"elapsed at the duration and a step", kJobConstruct, 20, 11599, true},
      {"elapsed past it", kJobConstruct, 20, 11600, false},
      {"elapsed INT32_MAX", kJobConstruct, 20, INT32_MAX, false},
      {"trucks 99", kJobConstruct, 28, 99, true},      {"trucks 100", kJobConstruct, 28, 100, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CHouseJob sample = SampleJob();
    sample.Kind = row.kind;
    // The argument is matched to the patched kind so that only the overwritten field can make Load
    // fail: colour 3 for paint, damage category 2 for repair, model 41 otherwise.
    sample.Argument = row.kind == kJobPaint ? 3 : (row.kind == kJobRepair ? 2 : 41);
    std::vector<uint8_t> block = SaveJob(sample);
    std::memcpy(block.data() + row.offset, &row.value, 4);
    CHouseJob job;
    job.PlotIndex = 9;
    CSnapshotCursor cursor = CSnapshotCursor::ForRead(block.data(), block.size());
    EXPECT_EQ(job.Load(cursor), row.ok);
    EXPECT_EQ(cursor.Ok(), row.ok);
    if (!row.ok) { EXPECT_EQ(job.PlotIndex, 9); }
  }
}

}  // namespace
