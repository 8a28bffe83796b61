/*
 * Holds the timed job of one plot. Start fills a cleared record, and Advance adds each frame's
 * work until the elapsed time reaches the duration. Save and Load write and read the record as
 * nine items in one fixed order. Advance depends on shared game state (the play phase, frame time,
 * rain flag and level weather), not on the record alone.
 */
#include "game/play/HouseJob.h"

#include <cstdint>
#include <cstring>

#include "engine/core/ValueRange.h"
#include "engine/core/ZekGameMgr.h"
#include "game/app/GameFrame.h"
#include "game/play/HouseModel.h"
#include "game/play/LevelMgr.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/Player.h"
#include "game/play/Plot.h"
#include "game/play/Property.h"
#include "game/play/SnapshotCursor.h"
#include "platform/Win32Window.h"

namespace {

// The play phases in which Advance moves a job; in any other phase it returns false without adding
// time.
constexpr int kPhasePlaying = 2;
constexpr int kPhaseGoalsMet = 5;
// The least a half-speed frame moves a paint or landscape job.
constexpr int32_t kMinWetStepMs = 5;
constexpr int32_t kFastForwardExtraFrames = 7;
constexpr int32_t kGoalsMetExtraFrames = 8;
// Ties the snapshot bound to these counts: one frame plus both extras, each at most the engine's
// largest frame delta, is the most one Advance can add.
static_assert(kMaxJobStepMs == (1 + kFastForwardExtraFrames + kGoalsMetExtraFrames) * CZekGameMgr::kMaxFrameDeltaMs,
              "the largest step of one frame");

// Rain on the play screen, or a snowy map.
bool IsWet() {
  // Either one counts as wet and slows paint and landscape jobs.
  return g_bPlayRaining != 0 || std::strcmp(g_LevelMgr.GetParams().weather, "Snow") == 0;
}

// Only repair, construction and paint bind their argument to a range; every other kind takes any
// value.
bool ArgumentFits(int32_t kind, int32_t argument) {
  switch (kind) {
    case kJobRepair:
      return argument >= kDamageNone && argument <= kDamagePest;
    case kJobConstruct:
      return argument >= 0 && argument < kHouseModelCount;
    case kJobPaint:
      return argument >= 1 && argument <= kMaxPaintColor;
    default:
      return true;
  }
}

}  // namespace

void CHouseJob::Reset() {
  PlotIndex = -1;
  Kind = kJobNone;
  Argument = 0;
  Workers = 0;
  Elapsed = 0;
  Duration = 0;
  Running = false;
  TrucksArrived = 0;
  SpeedFlag = false;
}

bool CHouseJob::Start(int plotIndex, int kind, int argument, int durationMs, int workers, bool speedFlag) {
  // Checked before Reset, so a rejected call leaves the record as it was. Running stays false
  // after Reset; the job does not move until something sets it.
  if (plotIndex < 0 || kind <= kJobNone || kind >= kJobKindCount) return false;
  Reset();
  PlotIndex = plotIndex;
  Kind = kind;
  Argument = argument;
  Duration = durationMs < 0 ? 0 : durationMs;
  Workers = workers < 0 ? 0 : workers;
  SpeedFlag = speedFlag;
  // Example: a paint job of 5001 ms with the flag lasts 2500 ms; a water crew job keeps its full
  // duration.
  if (SpeedFlag && !IsCrewJob(kind)) Duration /= 2;
  return true;
}

bool CHouseJob::Advance() {
  if (Kind == kJobNone || !Running) return false;
  if (g_nPlayStateValue != kPhasePlaying && g_nPlayStateValue != kPhaseGoalsMet) return false;
  const int64_t frame = g_nFrameTime;
  int64_t step = frame;
  // Example: a wet 30 ms frame adds 15 ms; an 8 ms frame halves to 4 and is raised to 5.
  if ((Kind == kJobPaint || Kind == kJobLandscape) && IsWet()) {
    step /= 2;
    if (step < kMinWetStepMs) step = kMinWetStepMs;
  }
  // Time is only added below the duration, so a finished job stays finished and a zero duration
  // reports done at once.
  if (Elapsed < Duration) {
    int64_t elapsed = static_cast<int64_t>(Elapsed) + step;
    // The extras use the full frame time, not the halved step: a dry 100 ms frame in phase 5 adds
    // 100 + 800 = 900 ms.
    if (g_bPlayDeveloperMode && (GetAsyncKeyState(VK_SPACE) & 0x8000) != 0)
      elapsed += kFastForwardExtraFrames * frame;
    if (g_nPlayStateValue == kPhaseGoalsMet) elapsed += kGoalsMetExtraFrames * frame;
    Elapsed = elapsed > INT32_MAX ? INT32_MAX : static_cast<int32_t>(elapsed);
  }
  return Elapsed >= Duration;
}

// The order here must match Load item for item.
bool CHouseJob::Save(CSnapshotCursor& cursor) const {
  cursor.PutInt(PlotIndex);
  cursor.PutInt(Kind);
  cursor.PutInt(Argument);
  cursor.PutInt(Workers);
  cursor.PutInt(Duration);
  cursor.PutInt(Elapsed);
  cursor.PutBool(Running);
  cursor.PutInt(TrucksArrived);
  return cursor.PutBool(SpeedFlag);
}

// The values a saved job may hold. A job takes at most the player's whole crew, and one truck arrives for
// each worker; its elapsed time ends at most one frame's step past its duration (checked in Load too);
// the argument's range depends on the kind (ArgumentFits).
namespace {
constexpr CValueRange kJobRanges[] = {
    {"PlotIndex", -1, kMaxPlots - 1},
    {"Kind", 0, kJobKindCount - 1},
    {"Workers", 0, CPlayer::kMaxWorkers},
    {"Duration", 0, kMaxJobDurationMs},
    {"Elapsed", 0, kMaxJobDurationMs + kMaxJobStepMs - 1},
    {"TrucksArrived", 0, CPlayer::kMaxWorkers},
};
}  // namespace

bool CHouseJob::Load(CSnapshotCursor& cursor) {
  // Read into a copy, so a failed read leaves this record untouched.
  CHouseJob job;
  cursor.GetIntIn(&job.PlotIndex, RangeOf(kJobRanges, "PlotIndex"));
  cursor.GetIntIn(&job.Kind, RangeOf(kJobRanges, "Kind"));
  cursor.GetInt(&job.Argument);
  // Checked only on a good cursor, so the kind tested has already passed its own range.
  if (cursor.Ok() && !ArgumentFits(job.Kind, job.Argument)) cursor.Fail();
  cursor.GetIntIn(&job.Workers, RangeOf(kJobRanges, "Workers"));
  cursor.GetIntIn(&job.Duration, RangeOf(kJobRanges, "Duration"));
  cursor.GetIntIn(&job.Elapsed, RangeOf(kJobRanges, "Elapsed"));
  cursor.GetBool(&job.Running);
  cursor.GetIntIn(&job.TrucksArrived, RangeOf(kJobRanges, "TrucksArrived"));
  cursor.GetBool(&job.SpeedFlag);
  // Example: a duration of 1000 accepts an elapsed time up to 2599, and 2600 fails; an elapsed
  // time below the duration is fine.
  if (cursor.Ok() && job.Elapsed - job.Duration >= kMaxJobStepMs) cursor.Fail();
  if (!cursor.Ok()) return false;
  *this = job;
  return true;
}
