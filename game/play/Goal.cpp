#include "game/play/Goal.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/core/ValueRange.h"
#include "game/app/GameFrame.h"
#include "game/app/LocText.h"
#include "game/app/SoundCues.h"
#include "game/play/GoalMgr.h"
#include "game/play/LevelMgr.h"
#include "game/play/SnapshotCursor.h"

namespace {

constexpr int kLevelTextMax = 127;
constexpr int kClauseMax = 60;

}  // namespace

// The values of a goal's base record (its class's data have their own table beside the classes): a reveal
// delay is at most a level's longest time.
constexpr CValueRange kGoalRecordRanges[] = {
    {"revealCountdown", 0, kMaxRevealMs},
    {"revealTime", 0, kMaxRevealMs},
    {"hasTrigger", 0, 1},
};

CGoal::~CGoal() { delete trigger; }

void CGoal::Clear() {
  delete trigger;
  trigger = nullptr;
  Reset();
}

void CGoal::Reset() {
  complete = false;
  hidden = false;
  trigger = nullptr;
  revealCountdown = 0;
  revealTime = 0;
}

void CGoal::SetTrigger(CGoal* goal) {
  if (goal == trigger) return;
  delete trigger;
  trigger = goal;
}

bool CGoal::GetLevelText(char* out) {
  if (out == nullptr) return false;
  out[0] = '\0';
  if (g_nGameMode != 0) return false;
  const int32_t index = g_GoalMgr.IndexOf(this);
  if (index < 0) return false;
  char key[64];
  // The texts are those of the level whose goals these are: the Passport opened from play names another
  // level as the current one while its question stands over this level's bar.
  std::snprintf(key, sizeof(key), "ZIS_GOAL_%i_LEVEL_%i", index + 1, g_LevelMgr.GetLevel());
  return GetLocText(key, out, kLevelTextMax + 1, "") > 0;
}

void CGoal::AppendProgress(char* text, int32_t target, int32_t remaining) {
  if (text == nullptr || target == 1 || remaining <= 0 || remaining == target) return;
  char format[kClauseMax + 1];
  GetLocText("ZIS_GOAL_BASE_1", format, sizeof(format), "");
  char clause[kGoalTextSize];
  const LocFormatArg arg = MakeLocFormatArg(remaining);
  FormatCheckedText(clause, sizeof(clause), format, &arg, 1);
  const size_t length = std::strlen(text);
  std::snprintf(text + length, kGoalTextSize - length, " %s", clause);
}

bool CGoal::Update(bool withSound) {
  bool changed = false;
  const bool now = Evaluate();
  if (now != complete) {
    complete = now;
    changed = true;
    if (withSound && !hidden) {
      if (complete)
        PlaySoundBarGoalCheck();
      else
        PlaySoundBarGoalUncheck();
    }
  }
  // A met trigger stays met for the rest of the level.
  if (trigger != nullptr && !trigger->complete) trigger->Update(false);
  return changed;
}

bool CGoal::Save(CSnapshotCursor& cursor) const {
  cursor.PutBool(complete);
  cursor.PutBool(hidden);
  cursor.PutInt(revealCountdown);
  cursor.PutInt(revealTime);
  cursor.PutBool(trigger != nullptr);
  if (trigger != nullptr) {
    cursor.PutInt(trigger->GetType());
    trigger->Save(cursor);
  }
  return SaveData(cursor);
}

bool CGoal::Load(CSnapshotCursor& cursor) { return LoadRecord(cursor, 0); }

bool CGoal::LoadRecord(CSnapshotCursor& cursor, int depth) {
  bool isComplete = false;
  bool isHidden = false;
  int32_t countdown = 0;
  int32_t time = 0;
  int32_t hasTrigger = 0;
  if (!cursor.GetBool(&isComplete) || !cursor.GetBool(&isHidden) ||
      !cursor.GetIntIn(&countdown, RangeOf(kGoalRecordRanges, "revealCountdown")) ||
      !cursor.GetIntIn(&time, RangeOf(kGoalRecordRanges, "revealTime")) ||
      !cursor.GetIntIn(&hasTrigger, RangeOf(kGoalRecordRanges, "hasTrigger")))
    return false;
  std::unique_ptr<CGoal> loaded;
  if (hasTrigger != 0) {
    // A trigger never has a trigger of its own; refusing one keeps a crafted record from nesting without end.
    int32_t type = 0;
    if (depth > 0 || !cursor.GetInt(&type)) {
      cursor.Fail();
      return false;
    }
    loaded.reset(CreateGoalOfType(type));
    // Only plain type numbers are stored; a compound id in a record is not one.
    if (loaded == nullptr || loaded->GetType() != type || !loaded->LoadRecord(cursor, depth + 1)) {
      cursor.Fail();
      return false;
    }
  }
  if (!LoadData(cursor)) return false;
  SetTrigger(loaded.release());
  complete = isComplete;
  hidden = isHidden;
  revealCountdown = countdown;
  revealTime = time;
  return cursor.Ok();
}
