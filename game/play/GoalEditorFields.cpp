/*
 * Describes every goal type's editor form in one table and drives a CGoalEditorFields from it, so
 * the same code works over the real window and a test double. FindType looks a type's row up by
 * its id. FillGoalEditorData shows, labels and fills up to three data fields of a slot, choosing a
 * number box or a drop-down list by each field's kind. ReadGoalEditorData reads those fields back
 * in the same order. GoalEditorId turns the slot-1 goal ids into the ids of any slot and of its
 * trigger.
 */
#include "game/play/GoalEditorFields.h"

#include <cstdio>

namespace {

// kNumber fields use the number box; every other kind uses a drop-down list that FillList fills,
// and the "OrAny" kinds put an item of value 0 at the top.
enum FieldKind { kNumber, kModels, kHousesOrAny, kModelsOrAny, kColoursOrAny, kStars, kStructures };

struct FieldDef {
  const char* label;
  FieldKind kind;
};

// Only the first `fields` entries of field[] are used; the loops stop there, so the zero-filled
// rest is never read.
struct TypeDef {
  int32_t type;
  const char* name;
  const char* help;
  int fields;
  FieldDef field[3];
};

// Field definitions shared by many rows, so a label is spelled the same in every type.
constexpr FieldDef kCount{"Count Required:", kNumber};
constexpr FieldDef kModel{"House Model:", kModels};

// The type list's order; 0 first, so that choosing it in a slot removes the goal.
constexpr TypeDef kTypes[] = {
    {0, "None", "This goal does not have description text!", 0, {}},
    {1, "Money", "Must have a specific amount of money", 1, {{"Money Required:", kNumber}}},
    {2, "House Model Count", "Must own a number of houses of one model", 2, {kModel, kCount}},
    {3, "House Count", "Must own a number of houses", 1, {kCount}},
    {4, "Blueprint", "Must hold the blueprint of a model", 1, {kModel}},
    {6, "Buy Houses", "Must buy a number of houses", 1, {kCount}},
    {7, "Sell Houses", "Must sell a number of houses", 1, {kCount}},
    {8, "Construct Houses", "Must construct a number of houses", 1, {kCount}},
    {9, "Rent", "Must collect a specific amount of rent per payday", 1, {{"Rent Required:", kNumber}}},
    {10, "Own Prime Lots", "Must own a number of prime lots", 1, {kCount}},
    {11, "Inspections", "Must have a number of houses inspected", 1, {kCount}},
    {12, "Upgrade Permits", "Must buy a number of upgrade permits", 1, {kCount}},
    {13, "Premier Houses", "Must own a number of houses of one model on prime lots", 2, {kModel, kCount}},
    {14, "Donating Banks", "Must have a number of banks donating", 1, {kCount}},
    {15, "Upgraded Houses", "Must own a number of houses of one model with a star rating", 3,
     {kCount, kModel, {"Star rating:", kStars}}},
    {16, "4-Star Houses", "Must own a number of fully upgraded houses", 1, {kCount}},
    {17, "No Empty Lots", "Must have no empty lots in the neighborhood", 0, {}},
    {18, "Empty Lot Count", "Must have a number of empty lots", 1, {kCount}},
    {19, "Workers", "Must employ a number of workers", 1, {kCount}},
    {20, "Demolishes", "Must demolish a number of houses", 1, {kCount}},
    {21, "Repairs", "Must repair a number of houses", 1, {kCount}},
    {22, "Neighborhood Appeal", "Must reach a total neighborhood appeal", 1, {{"Total Appeal:", kNumber}}},
    {23, "Paint Houses", "Must paint a number of houses", 3,
     {kCount, {"House Model:", kModelsOrAny}, {"Paint color:", kColoursOrAny}}},
    {24, "Landscape Houses", "Must landscape a number of houses", 2, {kCount, {"House Model:", kModelsOrAny}}},
    {25, "Non-Negative Appeal", "Must have no house with a negative appeal", 0, {}},
    {26, "House Appeal", "Must have a number of houses with a minimum appeal", 3,
     {kCount, {"House Model:", kHousesOrAny}, {"Appeal Required:", kNumber}}},
    {27, "Minimum House Appeal", "Must have no house below a minimum appeal", 1, {{"Appeal Required:", kNumber}}},
    {28, "Own Structure Type", "Must own a number of structures of one type", 2,
     {kCount, {"Structure Type:", kStructures}}},
    {29, "Restore Houses", "Must restore a number of rundown houses", 1, {kCount}},
    {30, "No Rundown Houses", "Must not have any rundown houses in the neighborhood", 0, {}},
    {31, "Buy House Type", "Must buy a number of structures of one type", 2,
     {kCount, {"Structure Type:", kStructures}}},
};
// The ids run from 0 to 31 with no row for 5, which makes 31 rows; adding or dropping a row
// without updating this count stops the build.
static_assert(sizeof(kTypes) / sizeof(kTypes[0]) == 31, "one row per goal type and None");

// text is what the list shows; value is what is stored in the goal's datum and compared by
// SelectListValue.
struct Item {
  const char* text;
  int32_t value;
};

// Models 1..6 alone make the kHousesOrAny list, so a house-appeal goal can only pick one of these
// or 0 for any.
constexpr Item kHouses[] = {{"Cottage", 1}, {"Townhouse", 2}, {"Colonial", 3},
                            {"Victorian", 4}, {"Hacienda", 5}, {"Chateau", 6}};
// No model 32 (a hospital) can be built, so the list does not offer one.
constexpr Item kOtherModels[] = {{"Bank", 7},           {"Workshop", 8},          {"Sawmill", 9},
                                 {"Garden Center", 20}, {"Water Works", 12},      {"Utility Co", 31},
                                 {"PH&Lucket Office", 10}, {"Cinema", 33},        {"Park Space", 34},
                                 {"Jazz Venue", 35},    {"Mr.Tycorama Statue", 36}};
// Colour values 1..8 follow "Any Color" (0) in the paint goal's list.
constexpr Item kColours[] = {{"Brown", 1},  {"Lightblue", 2}, {"Pink", 3},  {"Orange", 4},
                             {"Red", 5},    {"Yellow", 6},    {"Green", 7}, {"Blue", 8}};
// Four stars is offered too, so that a stored rating of 4 shows and survives.
constexpr Item kStarItems[] = {{"One Star", 1}, {"Two Stars", 2}, {"Three Stars", 3}, {"Four Stars", 4}};
// The category values of the house catalogue; a shop is offered too, so that every category can be chosen.
constexpr Item kStructureItems[] = {{"Empty lot", 0}, {"House", 1},    {"Building", 2}, {"Hotel", 6},
                                    {"Service", 5},   {"Landmark", 4}, {"Shop", 3}};

// A linear search over 31 rows; it gives null for an id with no row, such as 5 or 32, and each
// caller has its own fallback for that.
const TypeDef* FindType(int32_t type) {
  for (const TypeDef& t : kTypes)
    if (t.type == type) return &t;
  return nullptr;
}

// N is taken from the array reference, so each call loops over exactly that array's items.
template <size_t N>
void AddItems(CGoalEditorFields& fields, int id, const Item (&items)[N]) {
  for (const Item& item : items) fields.AddListItem(id, item.text, item.value);
}

// The list is reset first, so refilling a slot after its type changes does not append a second
// copy of the items. kModelsOrAny falls through to kModels, giving "Any House" (0), then the
// houses, then the other models.
void FillList(CGoalEditorFields& fields, int id, FieldKind kind) {
  fields.ResetList(id);
  switch (kind) {
    case kHousesOrAny:
      fields.AddListItem(id, "Any House", 0);
      AddItems(fields, id, kHouses);
      break;
    case kModelsOrAny:
      fields.AddListItem(id, "Any House", 0);
      [[fallthrough]];
    case kModels:
      AddItems(fields, id, kHouses);
      AddItems(fields, id, kOtherModels);
      break;
    case kColoursOrAny:
      fields.AddListItem(id, "Any Color", 0);
      AddItems(fields, id, kColours);
      break;
    case kStars:
      AddItems(fields, id, kStarItems);
      break;
    case kStructures:
      AddItems(fields, id, kStructureItems);
      break;
    case kNumber:
      break;
  }
}

}  // namespace

// The trigger shift is 30 for the list ids (2120 and up) and 9 for the rest. For example, base
// 2120, slot 3, trigger gives 2120 + 30 + 200 = 2350, and base 2106, slot 2, trigger gives 2106 +
// 9 + 100 = 2215.
int GoalEditorId(int baseId, int slot, bool isTrigger) {
  int id = baseId;
  if (isTrigger) id += baseId >= kGoalEdList1 ? kGoalEdTriggerListShift : kGoalEdTriggerShift;
  return id + kGoalEdSlotStep * (slot - 1);
}

const char* GoalEditorTypeName(int32_t type) {
  const TypeDef* t = FindType(type);
  return t != nullptr ? t->name : "";
}

// An unknown type gets the "None" row's help text rather than an empty string.
const char* GoalEditorTypeHelp(int32_t type) {
  const TypeDef* t = FindType(type);
  return t != nullptr ? t->help : kTypes[0].help;
}

int GoalEditorFieldCount(int32_t type) {
  const TypeDef* t = FindType(type);
  return t != nullptr ? t->fields : 0;
}

// Each item's value is the type id itself, so reading the chosen item back gives the type
// directly.
void FillGoalEditorTypeList(CGoalEditorFields& fields, int id) {
  fields.ResetList(id);
  for (const TypeDef& t : kTypes) fields.AddListItem(id, t.name, t.type);
}

// For an unknown type, t is null: the help text is still set, and all three labels, number boxes
// and lists are hidden.
void FillGoalEditorData(CGoalEditorFields& fields, int slot, bool isTrigger, int32_t type, const int32_t data[3]) {
  const TypeDef* t = FindType(type);
  fields.SetText(GoalEditorId(kGoalEdHelp, slot, isTrigger), GoalEditorTypeHelp(type));
  for (int k = 0; k < 3; ++k) {
    const int label = GoalEditorId(kGoalEdLabel1 + k, slot, isTrigger);
    const int number = GoalEditorId(kGoalEdNumber1 + k, slot, isTrigger);
    const int list = GoalEditorId(kGoalEdList1 + k, slot, isTrigger);
    // Positions at or past the type's field count are hidden, so switching to a type with fewer
    // fields leaves no stale controls showing.
    const bool used = t != nullptr && k < t->fields;
    const bool isList = used && t->field[k].kind != kNumber;
    fields.Show(label, used);
    fields.Show(number, used && !isList);
    fields.Show(list, isList);
    if (!used) continue;
    fields.SetText(label, t->field[k].label);
    if (!isList) {
      fields.SetInt(number, data[k]);
      continue;
    }
    FillList(fields, list, t->field[k].kind);
    // A stored value the list does not offer still shows, and is kept when the goal is read back.
    if (!fields.SelectListValue(list, data[k])) {
      // For example, a stored model 32 in a kModels list is not offered, so an item "(32)" with
      // value 32 is added and selected.
      char text[32];
      std::snprintf(text, sizeof(text), "(%d)", static_cast<int>(data[k]));
      fields.AddListItem(list, text, data[k]);
      fields.SelectListValue(list, data[k]);
    }
  }
}

// Values are read into a copy, so a field that fails partway through leaves data as it was.
// Positions past the type's field count keep their old values; an unknown type returns false.
bool ReadGoalEditorData(CGoalEditorFields& fields, int slot, bool isTrigger, int32_t type, int32_t data[3]) {
  const TypeDef* t = FindType(type);
  if (t == nullptr) return false;
  int32_t read[3] = {data[0], data[1], data[2]};
  for (int k = 0; k < t->fields; ++k) {
    const bool ok = t->field[k].kind == kNumber
                        ? fields.GetInt(GoalEditorId(kGoalEdNumber1 + k, slot, isTrigger), &read[k])
                        : fields.GetListValue(GoalEditorId(kGoalEdList1 + k, slot, isTrigger), &read[k]);
    if (!ok) return false;
  }
  // Results are copied out only after every used field has been read successfully.
  for (int k = 0; k < 3; ++k) data[k] = read[k];
  return true;
}
