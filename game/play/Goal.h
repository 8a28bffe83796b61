// One goal of a level: the common base of the 31 goal classes (GoalTypes.cpp) with its completion,
// hidden state, trigger goal and reveal countdown, its per-frame update, its texts and its saved record.
//
// A goal's class decides what it measures (Evaluate), its data fields and its texts; everything else is
// shared here. A trigger goal is an ordinary goal owned by the goal it reveals; it never has a trigger of
// its own.
#pragma once

#include <cstdint>


class CGoalEditorFields;
class CSnapshotCursor;

// Every goal text buffer holds this many bytes (255 characters and the terminator).
constexpr int kGoalTextSize = 256;
// The longest reveal delay a level file or a saved game may give a hidden goal: a day, the longest level.
constexpr int32_t kMaxRevealMs = 24 * 60 * 60 * 1000;

class CGoal {
public:
  CGoal() = default;
  virtual ~CGoal();
  CGoal(const CGoal&) = delete;
  CGoal& operator=(const CGoal&) = delete;

  // Deletes the trigger goal, then Reset.
  virtual void Clear();
  // Completion, hidden state, trigger pointer and both reveal times cleared; the classes also zero their
  // data. Does not delete the trigger (Clear does).
  virtual void Reset();
  virtual int32_t GetType() const = 0;
  virtual bool IsComplete() const { return complete; }
  // The long text: the level's own wording, else the class's key, formatted once with the class's values,
  // then the progress clause. False when a name it needs does not exist. out holds kGoalTextSize bytes.
  virtual bool GetDescription(char* out) = 0;
  // The short text; the base gives the long one.
  virtual bool GetShortDescription(char* out) { return GetDescription(out); }
  // Career only, for a goal of the manager's list: the text of "ZIS_GOAL_<n>_LEVEL_<level>" (at most 127
  // characters); true when it is not empty.
  virtual bool GetLevelText(char* out);
  // Appends " " and "ZIS_GOAL_BASE_1" (at most 60 characters, formatted with remaining) to text, unless
  // the target is 1, remaining is 0 or less, or remaining equals the target.
  virtual void AppendProgress(char* text, int32_t target, int32_t remaining);
  // Evaluates; a change of completion plays the check or uncheck cue when withSound is set and the goal is
  // shown. A trigger not yet complete is updated too, silently; once complete it is no longer evaluated.
  // True when this goal's completion changed.
  virtual bool Update(bool withSound);
  // Copies the class's data fields (Data1 first) into the outputs that exist; answers how many it copied.
  virtual int32_t GetData(int32_t* d1, int32_t* d2, int32_t* d3, int32_t* d4) const = 0;
  // The record: complete, hidden, reveal countdown, reveal time, has-trigger (then the trigger's type and
  // its record), the class's data fields. Both answer the cursor's Ok(); Load fails on a trigger record
  // that claims a trigger of its own, and on a trigger type that names no class.
  virtual bool Save(CSnapshotCursor& cursor) const;
  virtual bool Load(CSnapshotCursor& cursor);
  // The goal editor's field exchange for slot 1..4 (its goal or its trigger): Fill chooses the type and
  // shows the class's data fields with their labels; Read takes them back through the class's set rules,
  // keeping the trigger, the hidden state and the reveal times. Read is false (the goal unchanged) for a
  // field without a number or a choice, and for values the class refuses.
  virtual bool FillEditor(CGoalEditorFields& fields, int slot, bool isTrigger) = 0;
  virtual bool ReadEditor(CGoalEditorFields& fields, int slot, bool isTrigger) = 0;
  // Whether the condition holds now.
  virtual bool Evaluate() = 0;

  // The trigger goal (owned; null for none). Setting one replaces and deletes the old.
  CGoal* GetTrigger() const { return trigger; }
  void SetTrigger(CGoal* goal);

  bool complete = false;
  bool hidden = false;
  CGoal* trigger = nullptr;
  int32_t revealCountdown = 0;
  int32_t revealTime = 0;

protected:
  // The record's shared head and tail: the class data fields.
  virtual bool SaveData(CSnapshotCursor& cursor) const = 0;
  virtual bool LoadData(CSnapshotCursor& cursor) = 0;
  // Load of a record that may (depth 0) or may not (depth 1, a trigger) hold a trigger.
  bool LoadRecord(CSnapshotCursor& cursor, int depth);
};

// A new goal of the class the type id names (0..31 without 5, 101..104, 201..208, 301..306), reset; null
// for any other id.
CGoal* CreateGoalOfType(int32_t typeId);
// Fills the goal's data from a type id: the class's set rules (defaults and refusals), with the argument
// mapping of AddGoal (viaAddGoal) or of SetGoalData. False (nothing stored) when the goal is not of the
// class the id names, the id names none, or the values are refused; type 0 succeeds.
bool SetGoalTypeData(CGoal* goal, int32_t typeId, int32_t d1, int32_t d2, int32_t d3, bool viaAddGoal);
// The localised colour name of the paint goals' colour 0..8 (0: "painted"), lower-cased, at most 60
// characters; empty for other colours.
void GetGoalColorName(int32_t colour, char* out, int size);
