// The timed job that runs on one plot: its kind, the workers bound to it and its progress. The plot
// actions start and finish jobs; this record holds what they share and its 36-byte snapshot block.
#pragma once

#include <cstdint>

class CSnapshotCursor;

// Job kinds, 0 none.
constexpr int32_t kJobNone = 0;
constexpr int32_t kJobRepair = 1;
constexpr int32_t kJobUpgrade = 2;
constexpr int32_t kJobConstruct = 3;
constexpr int32_t kJobDemolish = 4;
constexpr int32_t kJobBuildingIncome = 5;
constexpr int32_t kJobInspect = 6;
constexpr int32_t kJobPaint = 7;
constexpr int32_t kJobLandscape = 8;
constexpr int32_t kJobShopIncome = 9;
constexpr int32_t kJobParkCleaning = 10;
constexpr int32_t kJobAssignWorker = 11;
constexpr int32_t kJobRestore = 12;
constexpr int32_t kJobWaterCrew = 13;
constexpr int32_t kJobUtilityCrew = 14;
constexpr int32_t kJobMedics = 15;
constexpr int32_t kJobKindCount = 16;

// Bytes of the saved record.
constexpr int kHouseJobSaveSize = 36;
// The longest job a saved record may hold: an hour.
constexpr int32_t kMaxJobDurationMs = 3600000;
// The most one frame of work adds (Advance): a frame of at most 100 ms, 7 more while the developer
// fast-forwards and 8 more once the goals are met. A job's elapsed time ends less than this past its
// duration.
constexpr int32_t kMaxJobStepMs = 16 * 100;

// The kinds that crews carry out (no workers, never sped up).
inline bool IsCrewJob(int32_t kind) { return kind >= kJobWaterCrew && kind <= kJobMedics; }
// The endless 30-second income cycles of income buildings and shops.
inline bool IsIncomeJob(int32_t kind) { return kind == kJobBuildingIncome || kind == kJobShopIncome; }

class CHouseJob {
public:
  CHouseJob() { Reset(); }

  // Plot index -1, everything else cleared.
  void Reset();
  bool IsActive() const { return Kind != kJobNone; }
  // False unless plotIndex >= 0 and kind 1..15; else the record is reset and takes the values. With the
  // speed flag the duration is halved (whole ms), except for the crews.
  bool Start(int plotIndex, int kind, int argument, int durationMs, int workers, bool speedFlag);
  // One frame of work, only for a running job while the play phase is 2 or 5: the frame time (halved for
  // paint and landscape in rain or snow, at least 5 ms), 7 frame times more while the developer holds the
  // space bar, 8 more in phase 5. True once elapsed reaches the duration.
  bool Advance();

  // Nine 4-byte items: plot index, kind, argument, workers, duration, elapsed, running, trucks arrived,
  // speed flag. Load fails (the record left as it was) on a plot index outside -1..23, a kind outside
  // 0..15, an argument outside its kind's range (damage category 0..4, model 0..41, colour 1..8), a worker
  // or truck count outside 0..99, a duration above an hour, or an elapsed time below 0 or a step or more
  // past the duration. Both answer the cursor's Ok().
  bool Save(CSnapshotCursor& cursor) const;
  bool Load(CSnapshotCursor& cursor);

  int32_t PlotIndex;
  int32_t Kind;
  // Repair: the damage category; construction: the model being built; paint: the colour.
  int32_t Argument;
  int32_t Workers;
  int32_t Elapsed;   // ms of work done
  int32_t Duration;  // ms of work needed
  // Set when the first worker truck arrives (at once for income jobs).
  bool Running;
  int32_t TrucksArrived;
  // The player owned a Service Station as the job started.
  bool SpeedFlag;
};
