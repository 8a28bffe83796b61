#include "game/play/HouseJob.h"

#include <cstdint>

#include "game/play/SnapshotCursor.h"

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

bool CHouseJob::Load(CSnapshotCursor& cursor) {
  CHouseJob job;
  cursor.GetIntIn(&job.PlotIndex, -1, 23);
  cursor.GetIntIn(&job.Kind, 0, kJobKindCount - 1);
  cursor.GetInt(&job.Argument);
  cursor.GetIntIn(&job.Workers, 0, INT32_MAX);
  cursor.GetIntIn(&job.Duration, 0, INT32_MAX);
  cursor.GetIntIn(&job.Elapsed, 0, INT32_MAX);
  cursor.GetBool(&job.Running);
  cursor.GetIntIn(&job.TrucksArrived, 0, INT32_MAX);
  cursor.GetBool(&job.SpeedFlag);
  if (!cursor.Ok()) return false;
  *this = job;
  return true;
}
