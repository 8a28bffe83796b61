#include "game/play/Plot.h"

#include <cstdint>

#include "engine/core/ValueRange.h"
#include "game/play/HouseJob.h"
#include "game/play/HouseModel.h"
#include "game/play/PlayView.h"
#include "game/play/SnapshotCursor.h"

namespace {

// The values a saved plot may hold: a cleared plot keeps 0 for its position, a plot in use one on the
// screen; path points lie within a screen around it (as the plots file gives them). Times in a state, unsold
// and the damage wait stop at the largest value; the resale wait only counts down from its start.
constexpr CValueRange kPlotRanges[] = {
    {"Index", -1, kMaxPlots - 1},
    {"XMap", 0, kMapWidth - 1},
    {"YMap", 0, kMapHeight - 1},
    {"State", 0, kPlotStateCount - 1},
    {"TimeInState", 0, INT32_MAX},
    {"TimeUnsold", 0, INT32_MAX},
    {"DamageWait", 0, INT32_MAX},
    {"ResaleCountdown", 0, kResaleCountdownMs},
    {"PathCount", 0, kMaxPathPoints},
    {"PathX", -kMapWidth, 2 * kMapWidth - 1},
    {"PathY", -kMapHeight, 2 * kMapHeight - 1},
};

bool IsValidPrime(int32_t prime) { return prime == 0 || (prime >= 1 && prime < kHouseModelCount) || prime == kPrimeEmptyPlot; }

// The plot states a job holds a plot in, with that job's kind: the worker jobs and the crews. A job starts
// with its state and the plot leaves the state only when the job ends, so a plot saved in one of them
// carries its job; without it nothing would ever end the state (and a damaged or emergency state held so
// keeps a met level from passing).
struct JobStateRow {
  int32_t state;
  int32_t job;
};
constexpr JobStateRow kJobStates[] = {
    {.state = kPlotRepairing, .job = kJobRepair},           {.state = kPlotUpgrading, .job = kJobUpgrade},
    {.state = kPlotDemolishing, .job = kJobDemolish},       {.state = kPlotConstructing, .job = kJobConstruct},
    {.state = kPlotInspecting, .job = kJobInspect},         {.state = kPlotPainting, .job = kJobPaint},
    {.state = kPlotLandscaping, .job = kJobLandscape},      {.state = kPlotParkCleaning, .job = kJobParkCleaning},
    {.state = kPlotWorkerAssigned, .job = kJobAssignWorker}, {.state = kPlotRestoring, .job = kJobRestore},
    {.state = kPlotWaterCrew, .job = kJobWaterCrew},        {.state = kPlotMedics, .job = kJobMedics},
    {.state = kPlotUtilityCrew, .job = kJobUtilityCrew},
};

bool HoldsItsJob(const CPlot& plot) {
  for (const JobStateRow& row : kJobStates)
    if (row.state == plot.State) return plot.Job.Kind == row.job;
  return true;
}

}  // namespace

void CPlot::Reset() {
  Index = -1;
  XMap = 0;
  YMap = 0;
  State = kPlotNormal;
  TimeInState = 0;
  TimeUnsold = 0;
  DamageWait = 0;
  ResaleCountdown = 0;
  Property.Reset();
  Job.Reset();
  Sprites.Reset();
  TrucksDriving = false;
  LeadTruckSerial = 0;
  for (CPathPoint& point : Path) point = {0, 0};
  PathCount = 0;
  InputDisabled = false;
  Prime = 0;
}

bool CPlot::AddPathPoint(int x, int y) {
  if (PathCount >= kMaxPathPoints) return false;
  Path[PathCount++] = {x, y};
  return true;
}

void CPlot::SetState(int state) {
  if (state < 0 || state >= kPlotStateCount) return;
  if (state == kPlotNormal) {
    if (State == kPlotForSale) {
      if (TimeUnsold > 10000) TimeUnsold -= 10000;
    } else {
      TimeUnsold = 0;
    }
  }
  State = state;
  TimeInState = 0;
  PlayView().MarkBarForRefresh();
}

bool CPlot::Save(CSnapshotCursor& cursor) const {
  cursor.PutInt(Index);
  cursor.PutInt(XMap);
  cursor.PutInt(YMap);
  cursor.PutInt(State);
  cursor.PutInt(TimeInState);
  cursor.PutInt(TimeUnsold);
  cursor.PutInt(DamageWait);
  cursor.PutInt(ResaleCountdown);
  cursor.PutBool(InputDisabled);
  cursor.PutInt(Prime);
  cursor.PutInt(PathCount);
  for (const CPathPoint& point : Path) {
    cursor.PutInt(point.x);
    cursor.PutInt(point.y);
  }
  Property.Save(cursor);
  Job.Save(cursor);
  return Sprites.Save(cursor);
}

bool CPlot::Load(CSnapshotCursor& cursor) {
  // Read into a copy so a bad block leaves the plot as it was.
  CPlot plot;
  cursor.GetIntIn(&plot.Index, RangeOf(kPlotRanges, "Index"));
  cursor.GetIntIn(&plot.XMap, RangeOf(kPlotRanges, "XMap"));
  cursor.GetIntIn(&plot.YMap, RangeOf(kPlotRanges, "YMap"));
  cursor.GetIntIn(&plot.State, RangeOf(kPlotRanges, "State"));
  cursor.GetIntIn(&plot.TimeInState, RangeOf(kPlotRanges, "TimeInState"));
  cursor.GetIntIn(&plot.TimeUnsold, RangeOf(kPlotRanges, "TimeUnsold"));
  cursor.GetIntIn(&plot.DamageWait, RangeOf(kPlotRanges, "DamageWait"));
  cursor.GetIntIn(&plot.ResaleCountdown, RangeOf(kPlotRanges, "ResaleCountdown"));
  cursor.GetBool(&plot.InputDisabled);
  cursor.GetInt(&plot.Prime);
  if (cursor.Ok() && !IsValidPrime(plot.Prime)) cursor.Fail();
  cursor.GetIntIn(&plot.PathCount, RangeOf(kPlotRanges, "PathCount"));
  for (CPathPoint& point : plot.Path) {
    cursor.GetIntIn(&point.x, RangeOf(kPlotRanges, "PathX"));
    cursor.GetIntIn(&point.y, RangeOf(kPlotRanges, "PathY"));
  }
  if (!cursor.Ok() || !plot.Property.Load(cursor) || !plot.Job.Load(cursor) || !plot.Sprites.Load(cursor) ||
      !HoldsItsJob(plot)) {
    cursor.Fail();
    return false;
  }
  *this = plot;
  return true;
}
