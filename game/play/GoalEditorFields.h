// The goal editor's fields as the goal classes see them: texts, numbers, drop-down lists, showing and
// enabling, each by control id. The editor's window implements it; nothing else of the window reaches the
// goal classes, so a class fills and reads its fields the same way in the game and in a test.
//
// Control ids. Slot n (1..4) adds 100 × (n - 1) to every id below. A goal's fields: 2101 its type list,
// 2102 its help text, and for its datum k = 1..3 the label 2102 + k, the number field 2105 + k and the
// list 2119 + k (used in place of the number where the datum is a house, a model, a colour, a star rating or
// a structure type). The slot's trigger goal uses the same ids moved by 9 (2110 type list, 2111 help,
// 2112..2117) and by 30 (lists 2150..2152). 2109 is the trigger tick box, 2153 remove, 2155 new goal.
#pragma once

#include <cstdint>

class CGoalEditorFields {
public:
  virtual ~CGoalEditorFields() = default;
  virtual void SetText(int id, const char* text) = 0;
  virtual void SetInt(int id, int32_t value) = 0;
  // False when the field does not hold a whole signed 32-bit number.
  virtual bool GetInt(int id, int32_t* value) = 0;
  virtual void ResetList(int id) = 0;
  virtual void AddListItem(int id, const char* text, int32_t value) = 0;
  // Chooses the item holding value; false (nothing chosen) when no item holds it.
  virtual bool SelectListValue(int id, int32_t value) = 0;
  // The chosen item's value; false when nothing is chosen.
  virtual bool GetListValue(int id, int32_t* value) = 0;
  virtual void Show(int id, bool show) = 0;
  virtual void Enable(int id, bool enable) = 0;
};

// Control ids (slot 1, goal side).
constexpr int kGoalEdTypeList = 2101;
constexpr int kGoalEdHelp = 2102;
constexpr int kGoalEdLabel1 = 2103;
constexpr int kGoalEdNumber1 = 2106;
constexpr int kGoalEdTriggerCheck = 2109;
constexpr int kGoalEdList1 = 2120;
constexpr int kGoalEdRemove = 2153;
constexpr int kGoalEdNew = 2155;
constexpr int kGoalEdSlotStep = 100;
constexpr int kGoalEdTriggerShift = 9;
constexpr int kGoalEdTriggerListShift = 30;
// The times and start resources.
constexpr int kGoalEdTimeMinutes = 1038;
constexpr int kGoalEdTimeSeconds = 1039;
constexpr int kGoalEdExpertMinutes = 1040;
constexpr int kGoalEdExpertSeconds = 1041;
constexpr int kGoalEdMoney = 1042;
constexpr int kGoalEdWorkers = 1043;
constexpr int kGoalEdMaterials = 1044;
// The buttons: OK, Cancel, OK and restart, dump all levels.
constexpr int kGoalEdRestart = 3;
constexpr int kGoalEdDump = 2031;

// The id of a control of slot 1..4, for the goal or its trigger, from its slot-1 goal id (2101..2108 or
// 2120..2122).
int GoalEditorId(int baseId, int slot, bool isTrigger);

// The editor's name of a goal type ("Money", ...; "None" for 0), its one-line help text, and the list of
// every type (with "None" first). An id that names no type has the name "" .
const char* GoalEditorTypeName(int32_t type);
const char* GoalEditorTypeHelp(int32_t type);
void FillGoalEditorTypeList(CGoalEditorFields& fields, int id);

// A goal class's data fields in the order GetData gives them: shown, labelled and filled for the class's
// type (fields it does not use hidden). Read gives them back in the same order; false (data untouched)
// when a number field holds no number or a list has no choice.
void FillGoalEditorData(CGoalEditorFields& fields, int slot, bool isTrigger, int32_t type, const int32_t data[3]);
bool ReadGoalEditorData(CGoalEditorFields& fields, int slot, bool isTrigger, int32_t type, int32_t data[3]);
// How many data fields the editor shows for a type (0..3).
int GoalEditorFieldCount(int32_t type);
