// The 31 goal classes: their data and set rules, what each measures, and their texts. Every text is
// formatted once with the checked formatter (a translated or level text is data, never a printf format);
// the progress and count clauses are formatted on their own and appended after it.
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/ValueRange.h"
#include "game/app/GameFormat.h"
#include "game/app/LocText.h"
#include "game/play/CityMap.h"
#include "game/play/Goal.h"
#include "game/play/GoalEditorFields.h"
#include "game/play/HouseModel.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStats.h"
#include "game/play/Player.h"
#include "game/play/Property.h"
#include "game/play/SnapshotCursor.h"

namespace {

// ---- Ranges ----------------------------------------------------------------------------------------------

// The values a goal's data field may hold, whoever gives them: a level file's goal or trigger row, a mail
// card's trigger, the goal editor or a saved game. Outside its row a set is refused (a level skips the
// row) and a saved record fails to load; each class's set rule refuses more where it says so.
constexpr int64_t kMaxGoalCount = 999999;
// Rows are found by name through FindRange, and a row's bounds apply to every field that names it,
// so the count fields of all classes share -999999..999999.
constexpr CValueRange kGoalDataRanges[] = {
    {"count", -kMaxGoalCount, kMaxGoalCount},
    {"amount", 0, CPlayer::kMaxMoney},
    {"model", 0, kHouseModelCount - 1},
    {"rating", 0, kMaxUpgrades},
    {"colour", 0, kMaxPaintColor},
    {"category", 0, kCategoryHotel},
    {"cityAppeal", -kMaxCityAppeal, kMaxCityAppeal},
    // A house's appeal stays within -95..95; a threshold a little past either end is still meaningful.
    {"houseAppeal", -100, 100},
};

// Each class's data fields, Data1 first, by the row of kGoalDataRanges they take.
struct GoalFieldKinds {
  // Class number as in kClasses; compound ids have no row of their own.
  int32_t type;
  // Kinds left out stay null, which GoalFieldRange reads as a field the class does not have.
  const char* kinds[3];
};
// Classes 0, 17, 25 and 30 have no row, so GoalFieldRange gives null for each of their fields,
// which their zero field counts accept.
constexpr GoalFieldKinds kGoalFieldKinds[] = {
    {1, {"amount"}},          {2, {"model", "count"}},  {3, {"count"}},          {4, {"model"}},
    {6, {"count"}},           {7, {"count"}},           {8, {"count"}},          {9, {"amount"}},
    {10, {"count"}},          {11, {"count"}},          {12, {"count"}},         {13, {"model", "count"}},
    {14, {"count"}},          {15, {"count", "model", "rating"}},                {16, {"count"}},
    {18, {"count"}},          {19, {"count"}},          {20, {"count"}},         {21, {"count"}},
    {22, {"cityAppeal"}},     {23, {"count", "model", "colour"}},                {24, {"count", "model"}},
    {26, {"count", "model", "houseAppeal"}},            {27, {"houseAppeal"}},   {28, {"count", "category"}},
    {29, {"count"}},          {31, {"count", "category"}},
};

// The range of field i (0..2) of a class; null for a field the class does not have.
constexpr const CValueRange* GoalFieldRange(int32_t type, int field) {
  // The first row of the type decides. For type 15, field 2 names rating, so the range is
  // 0..kMaxUpgrades, while field 1 of a one-field class gives null. Being constexpr lets CGoalOf's
  // static_assert run it at compile time.
  for (const GoalFieldKinds& row : kGoalFieldKinds)
    if (row.type == type) return row.kinds[field] != nullptr ? FindRange(kGoalDataRanges, row.kinds[field]) : nullptr;
  return nullptr;
}

// Dereferences each range without a null check; every field below kFields has one, because CGoalOf
// asserts it for the last field and rows list their fields from Data1 without gaps.
template <int32_t kType, int kFields>
constexpr bool FieldsInRange(const int32_t* values) {
  for (int i = 0; i < kFields; ++i)
    if (!GoalFieldRange(kType, i)->Holds(values[i])) return false;
  return true;
}

// Size of the model and category name buffers.
constexpr int kNameSize = 64;
// Cap on a clause's format text and on category and colour names, each held in kClauseMax + 1
// bytes.
constexpr int kClauseMax = 60;

// ---- Texts ---------------------------------------------------------------------------------------------

// The level text (when asked for and there is one) or the key's text, formatted once with the values.
template <typename... Args>
void FormatGoalText(CGoal* goal, bool tryLevelText, char* out, const char* key, Args... args) {
  // The arguments become one LocFormatArg array shared by both paths, so a level text and the
  // key's text take the same values in the same order.
  const std::array<LocFormatArg, sizeof...(Args)> list{MakeLocFormatArg(args)...};
  char level[kGoalTextSize];
  if (tryLevelText && goal->GetLevelText(level))
    FormatCheckedText(out, kGoalTextSize, level, list.data(), static_cast<int>(list.size()));
  else
    FormatLocTextArgs(out, key, list.data(), static_cast<int>(list.size()));
}

// " " and the key's text (at most 60 characters) formatted with the number, appended to out.
void AppendCountClause(char* out, const char* key, int32_t number) {
  // A format text longer than 60 characters is cut by this buffer before any formatting.
  char format[kClauseMax + 1];
  GetLocText(key, format, sizeof(format), "");
  char clause[kGoalTextSize];
  const LocFormatArg arg = MakeLocFormatArg(number);
  FormatCheckedText(clause, sizeof(clause), format, &arg, 1);
  const size_t length = std::strlen(out);
  // Appends after out's current end and stops at kGoalTextSize, so a nearly full text gets the
  // clause cut short or not at all.
  std::snprintf(out + length, kGoalTextSize - length, " %s", clause);
}

// "<prefix>_<n>": the goal keys of the classes.
void GoalKey(char* out, size_t size, const char* prefix, int n) { std::snprintf(out, size, "ZIS_GOAL_%s_%i", prefix, n); }

// A model's name for a count: singular for 1, plural otherwise. Where model 0 means any model (anyModel),
// "ZIS_HOUSE" or "ZIS_HOUSES". False for a model without a catalogue entry.
bool ModelName(int32_t model, int32_t count, bool anyModel, char* out) {
  // Model 0 means any model only when anyModel is set; otherwise it is looked up like any other
  // model. A count of 1 takes the singular; 0 and 2 take the plural.
  out[0] = '\0';
  if (anyModel && model == 0) {
    GetLocText(count == 1 ? "ZIS_HOUSE" : "ZIS_HOUSES", out, kNameSize, "");
    return true;
  }
  const char* name = count == 1 ? GetHouseModelName(model) : GetHouseModelPluralName(model);
  if (name == nullptr) return false;
  std::snprintf(out, kNameSize, "%s", name);
  return true;
}

// A category's name, "_PLURAL" for a count above 1; false for a category outside 0..6.
bool CategoryName(int32_t category, int32_t count, char* out) {
  // Indexed by category 0..6. Counts of 0 and 1 keep the singular key, while category 3 with a
  // count of 5 reads ZIS_TYPE_NAME_SHOP_PLURAL.
  static const char* const kKeys[] = {"LOT", "HOUSE", "BUILDING", "SHOP", "PARK", "SERVICE", "HOTEL"};
  out[0] = '\0';
  if (category < 0 || category > 6) return false;
  char key[48];
  std::snprintf(key, sizeof(key), "ZIS_TYPE_NAME_%s%s", kKeys[category], count > 1 ? "_PLURAL" : "");
  GetLocText(key, out, kClauseMax + 1, "");
  return true;
}

void MoneyText(int32_t amount, char* out) { FormatMoney(out, amount, kMoneyTextSize); }

// ---- Measures --------------------------------------------------------------------------------------------

template <typename Test>
int32_t CountMapPlots(Test test) {
  // The test sees every plot of the map once, whoever owns it.
  int32_t count = 0;
  for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) count += test(*g_CityMap.GetPlot(i)) ? 1 : 0;
  return count;
}

bool IsPlayers(const CPlot& p) { return p.Property.Owner == kOwnerPlayer; }

// Counts empty lots of any owner, not only the player's.
int32_t CountEmptyPlots() {
  return CountMapPlots([](const CPlot& p) { return p.Property.Model == kModelEmptyLot; });
}

// ---- The classes ---------------------------------------------------------------------------------------

// Stores the editor's values (in GetData order) through the class's set rules; defined with the factory.
bool StoreEditorData(CGoal* goal, const int32_t data[3]);

// The parts every class shares: its type number, its data fields (Data1 first), their record and the goal
// editor's slots.
template <int32_t kType, int kFields>
class CGoalOf : public CGoal {
  // Checking only the last field is enough because field rows have no gaps; a class without fields
  // needs no row.
  static_assert(kFields == 0 || GoalFieldRange(kType, kFields - 1) != nullptr, "every data field has a range");

public:
  // Always the class number, never a compound id, which is how Load refuses a record tagged with a
  // compound id.
  int32_t GetType() const override { return kType; }
  // Clears the data after CGoal's own reset, so a freshly made goal holds zeros until its set rule
  // runs.
  void Reset() override {
    CGoal::Reset();
    Data.fill(0);
  }
  // Writes the first kFields outputs that are not null and returns kFields; d4 is never written,
  // since no class has more than three fields.
  int32_t GetData(int32_t* d1, int32_t* d2, int32_t* d3, int32_t* d4) const override {
    int32_t* out[] = {d1, d2, d3, d4};
    for (int i = 0; i < kFields; ++i)
      if (out[i] != nullptr) *out[i] = Data[i];
    return kFields;
  }
  // The type list shows the class number, so a goal made from a compound id such as 203 appears as
  // 23, with its colour among the data.
  bool FillEditor(CGoalEditorFields& fields, int slot, bool isTrigger) override {
    int32_t data[3] = {};
    GetData(&data[0], &data[1], &data[2], nullptr);
    fields.SelectListValue(GoalEditorId(kGoalEdTypeList, slot, isTrigger), kType);
    FillGoalEditorData(fields, slot, isTrigger, kType, data);
    return true;
  }
  // Starts from the current values so a field the editor leaves alone keeps its value; the result
  // then goes through the class's set rule, which may refuse it or apply defaults.
  bool ReadEditor(CGoalEditorFields& fields, int slot, bool isTrigger) override {
    int32_t data[3] = {};
    GetData(&data[0], &data[1], &data[2], nullptr);
    return ReadGoalEditorData(fields, slot, isTrigger, kType, data) && StoreEditorData(this, data);
  }

protected:
  // Only the field values are written; how many to read back follows from the type number Save
  // puts in front of the record.
  bool SaveData(CSnapshotCursor& cursor) const override {
    for (int i = 0; i < kFields; ++i) cursor.PutInt(Data[i]);
    return cursor.Ok();
  }
  // All fields are read and range-checked before any is stored, so a bad record leaves the goal's
  // data as it was and fails the cursor.
  bool LoadData(CSnapshotCursor& cursor) override {
    std::array<int32_t, kFields> read{};
    for (int i = 0; i < kFields; ++i)
      if (!cursor.GetInt(&read[i])) return false;
    if (!FieldsInRange<kType, kFields>(read.data())) {
      cursor.Fail();
      return false;
    }
    for (int i = 0; i < kFields; ++i) Data[i] = read[i];
    return true;
  }
  // Clear, then the values stored; false and nothing stored when a value lies outside its field's range.
  bool Store(int32_t a = 0, int32_t b = 0, int32_t c = 0) {
    const int32_t values[] = {a, b, c};
    if (!FieldsInRange<kType, kFields>(values)) return false;
    // Clear runs only after the check passes, so a refused set leaves the goal's state untouched.
    Clear();
    for (int i = 0; i < kFields; ++i) Data[i] = values[i];
    return true;
  }

  // Sized by the class's field count; classes without data hold an empty array.
  std::array<int32_t, kFields> Data{};
};

// Never met by measure, and its text is a fixed string that takes no level wording.
class CGoalNone final : public CGoalOf<0, 0> {
public:
  bool Set(int32_t, int32_t, int32_t) { return Store(); }
  bool Evaluate() override { return false; }
  bool GetDescription(char* out) override {
    std::snprintf(out, kGoalTextSize, "None");
    return true;
  }
};

class CGoalMoney final : public CGoalOf<1, 1> {
public:
  // A negative amount is refused, 0 becomes the default 10000, and Store still bounds the amount
  // by the amount range.
  bool Set(int32_t amount, int32_t, int32_t) { return amount >= 0 && Store(amount == 0 ? 10000 : amount); }
  bool Evaluate() override { return g_Player.GetMoney() >= Data[0]; }
  bool GetDescription(char* out) override {
    char money[kMoneyTextSize];
    MoneyText(Data[0], money);
    FormatGoalText(this, true, out, "ZIS_GOAL_MONEY_1", static_cast<const char*>(money));
    return true;
  }
  bool GetShortDescription(char* out) override {
    char money[kMoneyTextSize];
    MoneyText(Data[0], money);
    // Short texts always come from the key; only long texts may be replaced by the level's
    // wording.
    FormatLocText(out, "ZIS_GOAL_MONEY_2", static_cast<const char*>(money));
    return true;
  }
};

// Own (type 2) or own on prime plots (type 13) a number of plots holding a model.
template <int32_t kType>
class CGoalModelCount final : public CGoalOf<kType, 2> {
  using Base = CGoalOf<kType, 2>;
  // Types 2 and 13 share this class and differ only in their key prefix and in Measure.
  static constexpr const char* kPrefix = kType == 2 ? "HOUSE" : "PREMIER";

public:
  bool Set(int32_t model, int32_t count, int32_t) {
    // Model and count are checked here, and Store also bounds the count. Only model 0 with count 0
    // takes the defaults of model 1 and count 1; any other pair is stored as given.
    if (model < 0 || model >= kHouseModelCount || count < 0) return false;
    if (model == 0 && count == 0) return this->Store(1, 1);
    return this->Store(model, count);
  }
  int32_t Measure() const {
    const int32_t model = this->Data[0];
    // Type 2 asks the city map for owned plots of the model; type 13 counts the player's prime
    // plots holding it.
    if (kType == 2) return g_CityMap.CountOwnedPlotsOfModel(model);
    return CountMapPlots([model](const CPlot& p) { return IsPlayers(p) && p.IsPrime() && p.Property.Model == model; });
  }
  bool Evaluate() override { return Measure() >= this->Data[1]; }
  bool GetDescription(char* out) override { return Describe(out, true); }
  bool GetShortDescription(char* out) override { return Describe(out, false); }

private:
  bool Describe(char* out, bool isLong) {
    const int32_t count = this->Data[1];
    char name[kNameSize];
    if (!ModelName(this->Data[0], count, false, name)) return false;
    char key[48];
    // Long texts use keys 1 and 2 and short ones 3 and 4, the first of each pair for a count of 1:
    // a long house text for 3 plots uses ZIS_GOAL_HOUSE_2, and a short premier text for 1 plot
    // uses ZIS_GOAL_PREMIER_3.
    GoalKey(key, sizeof(key), kPrefix, (isLong ? 1 : 3) + (count == 1 ? 0 : 1));
    FormatGoalText(this, isLong, out, key, count, static_cast<const char*>(name));
    // Only the long text gets the progress clause, built from the target and the current measure.
    if (isLong) this->AppendProgress(out, count, ClampedDifference(count, Measure()));
    return true;
  }
};

// The goals that count one thing against Data1: houses owned, purchases, sales and the other counters.
struct CountRule {
  // Class number the rule belongs to.
  int32_t type;
  // Key prefix, as in ZIS_GOAL_<prefix>_<n>.
  const char* prefix;
  // Type 18 takes negative counts and has one long and one short key.
  bool acceptsNegative;
  // A plain function pointer, so each rule's lambda captures nothing; it is called on every
  // Evaluate and every long description.
  int32_t (*measure)();
};

// Reads one counter of g_LevelStats; types 6, 7, 8, 11, 12, 20, 21 and 29 measure through it.
int32_t LevelCount(int counter) { return g_LevelStats.Get(counter); }

// Rows may come in any order; CountRuleOf finds them by type at compile time.
constexpr CountRule kCountRules[] = {
    {3, "COUNT", false, [] { return static_cast<int32_t>(g_CityMap.CountOwnedPlotsOfCategory(kCategoryHouse)); }},
    {6, "BUY", false, [] { return LevelCount(kCountHousesBought); }},
    {7, "SELL", false, [] { return LevelCount(kCountHousesSold); }},
    {8, "CONSTRUCT", false, [] { return LevelCount(kCountConstructions); }},
    {10, "PRIME", false, [] { return static_cast<int32_t>(g_CityMap.CountPlayerPrimePlots()); }},
    {11, "INSPECT", false, [] { return LevelCount(kCountInspections); }},
    {12, "PERMIT", false, [] { return LevelCount(kCountPermits); }},
    {14, "DONATE", false, [] { return static_cast<int32_t>(g_CityMap.CountIncomeBuildings()); }},
    // Properties that cannot be upgraded further: 3 upgrades below level 999, 4 from it (a property stops
    // at 3 there, so "exactly 4" could never be met on a career level).
    {16, "FOURSTAR", false,
     [] { return CountMapPlots([](const CPlot& p) { return IsPlayers(p) && p.Property.IsFullyUpgraded(); }); }},
    {18, "EMPTY", true,
     [] { return CountEmptyPlots() - static_cast<int32_t>(g_CityMap.CountPlotsWithJob(kJobConstruct)); }},
    {19, "WORKERS", false, [] { return static_cast<int32_t>(g_Player.GetWorkers()); }},
    {20, "DEMOLISH", false, [] { return LevelCount(kCountDemolitions); }},
    {21, "REPAIR", false, [] { return LevelCount(kCountRepairs); }},
    {29, "RESTORE", false, [] { return LevelCount(kCountRestorations); }},
};

// Falls back to the first row when no row matches; CGoalCounted's static_assert turns that case
// into a compile error.
constexpr const CountRule& CountRuleOf(int32_t type) {
  for (const CountRule& rule : kCountRules)
    if (rule.type == type) return rule;
  return kCountRules[0];
}

template <int32_t kType>
class CGoalCounted final : public CGoalOf<kType, 1> {
  static constexpr const CountRule& kRule = CountRuleOf(kType);
  static_assert(CountRuleOf(kType).type == kType, "every counting goal has its rule");

public:
  // A count of 0 becomes 1, and a negative count is refused except for type 18: Set(-2) there
  // stores -2, and the goal is met while the measure is at least -2.
  bool Set(int32_t count, int32_t, int32_t) {
    if (count < 0 && !kRule.acceptsNegative) return false;
    return this->Store(count == 0 ? 1 : count);
  }
  bool Evaluate() override { return kRule.measure() >= this->Data[0]; }
  bool GetDescription(char* out) override { return Describe(out, true); }
  bool GetShortDescription(char* out) override { return Describe(out, false); }

private:
  bool Describe(char* out, bool isLong) {
    const int32_t count = this->Data[0];
    char key[48];
    // Type 18 uses key 1 for long texts and key 2 for short ones whatever the count; the others
    // choose as CGoalModelCount does, so a short buy text for a count of 1 uses ZIS_GOAL_BUY_3.
    if (kRule.acceptsNegative)
      GoalKey(key, sizeof(key), kRule.prefix, isLong ? 1 : 2);
    else
      GoalKey(key, sizeof(key), kRule.prefix, (isLong ? 1 : 3) + (count == 1 ? 0 : 1));
    FormatGoalText(this, isLong, out, key, count);
    if (isLong) this->AppendProgress(out, count, ClampedDifference(count, kRule.measure()));
    return true;
  }
};

// Model 0 becomes model 1; any other model within the catalogue is stored as given.
class CGoalBlueprint final : public CGoalOf<4, 1> {
public:
  bool Set(int32_t model, int32_t, int32_t) {
    if (model < 0 || model >= kHouseModelCount) return false;
    return Store(model == 0 ? 1 : model);
  }
  bool Evaluate() override { return g_Player.HasBlueprint(Data[0]); }
  bool GetDescription(char* out) override { return Describe(out, "ZIS_GOAL_BLUEPRINT_1", true); }
  bool GetShortDescription(char* out) override { return Describe(out, "ZIS_GOAL_BLUEPRINT_2", false); }

private:
  bool Describe(char* out, const char* key, bool isLong) {
    char name[kNameSize];
    if (!ModelName(Data[0], 1, false, name)) return false;
    FormatGoalText(this, isLong, out, key, static_cast<const char*>(name));
    return true;
  }
};

class CGoalBuyType final : public CGoalOf<31, 2> {
public:
  // The row gives the category first and the count second; the goal keeps the count first.
  bool Set(int32_t category, int32_t count, int32_t) {
    // Negative inputs are refused, a count of 0 becomes 1, and Store bounds the category to
    // 0..kCategoryHotel.
    if (count < 0 || category < 0) return false;
    return Store(count == 0 ? 1 : count, category);
  }
  // Sums the purchases of every counted model whose catalogue category matches, in 64 bits, then
  // clamps the sum to int32; models without a catalogue entry add nothing.
  int32_t Measure() const {
    int64_t sum = 0;
    for (int model = 0; model < CPlayStats::kModelsCounted; ++model) {
      const CHouseModel* entry = GetHouseModel(model);
      if (entry != nullptr && entry->category == Data[1]) sum += g_LevelStats.GetPurchasesOfModel(model);
    }
    return ClampToInt32(sum);
  }
  bool Evaluate() override { return Measure() >= Data[0]; }
  bool GetDescription(char* out) override { return Describe(out, true); }
  bool GetShortDescription(char* out) override { return Describe(out, false); }

private:
  bool Describe(char* out, bool isLong) {
    const int32_t count = Data[0];
    char name[kNameSize];
    if (!CategoryName(Data[1], count, name)) return false;
    char key[48];
    GoalKey(key, sizeof(key), "BUYTYPE", (isLong ? 1 : 3) + (count == 1 ? 0 : 1));
    FormatGoalText(this, isLong, out, key, count, static_cast<const char*>(name));
    if (isLong) AppendProgress(out, count, ClampedDifference(count, Measure()));
    return true;
  }
};

class CGoalRent final : public CGoalOf<9, 1> {
public:
  // A negative amount is refused and 0 becomes the default 5000.
  bool Set(int32_t amount, int32_t, int32_t) { return amount >= 0 && Store(amount == 0 ? 5000 : amount); }
  // What the next rent payday would pay.
  bool Evaluate() override { return g_CityMap.GetPaydayIncome() >= Data[0]; }
  bool GetDescription(char* out) override {
    char money[kMoneyTextSize];
    MoneyText(Data[0], money);
    FormatGoalText(this, true, out, "ZIS_GOAL_RENT_1", static_cast<const char*>(money));
    return true;
  }
  bool GetShortDescription(char* out) override {
    char money[kMoneyTextSize];
    MoneyText(Data[0], money);
    FormatLocText(out, "ZIS_GOAL_RENT_2", static_cast<const char*>(money));
    return true;
  }
};

class CGoalUpgrade final : public CGoalOf<15, 3> {
public:
  // Ratings outside 0..4 are refused before Store. All three values 0 give count 1, model 1 and
  // rating 1; other combinations are stored as given within their ranges.
  bool Set(int32_t count, int32_t model, int32_t rating) {
    if (rating < 0 || rating > 4) return false;
    if (count == 0 && model == 0 && rating == 0) return Store(1, 1, 1);
    return Store(count, model, rating);
  }
  // Asks the city map with model Data[1] and rating Data[2]; Data[0] is the target count.
  int32_t Measure() const { return g_CityMap.CountPlayerModelWithMinUpgrades(Data[1], Data[2]); }
  bool Evaluate() override { return Measure() >= Data[0]; }
  bool GetDescription(char* out) override {
    char name[kNameSize];
    if (!ModelName(Data[1], Data[0], false, name)) return false;
    char stars[kGoalTextSize];
    // Long texts use star keys 6..9 and short ones 2..5 by rating, so rating 3 gives
    // ZIS_GOAL_UPGRADE_8 here and ZIS_GOAL_UPGRADE_4 in the short text.
    StarText(stars, 6);
    FormatGoalText(this, true, out, "ZIS_GOAL_UPGRADE_1", Data[0], static_cast<const char*>(name),
                   static_cast<const char*>(stars));
    // The count is already in the text: it is not formatted a second time.
    AppendProgress(out, Data[0], ClampedDifference(Data[0], Measure()));
    return true;
  }
  bool GetShortDescription(char* out) override {
    char name[kNameSize];
    if (!ModelName(Data[1], Data[0], false, name)) return false;
    char stars[kGoalTextSize];
    StarText(stars, 2);
    // The short text is built without a key: the count, then the model name, then the star text.
    std::snprintf(out, kGoalTextSize, "%i %s %s", Data[0], name, stars);
    return true;
  }

private:
  // The star text of ratings 1..4 from the key numbered first + rating - 1; empty for rating 0.
  void StarText(char* out, int first) const {
    out[0] = '\0';
    // Rating 0 leaves the star text empty, so both texts then show no stars.
    if (Data[2] < 1 || Data[2] > 4) return;
    char key[48];
    GoalKey(key, sizeof(key), "UPGRADE", first + Data[2] - 1);
    CopyLocText(out, key);
  }
};

class CGoalFull final : public CGoalOf<17, 0> {
public:
  bool Set(int32_t, int32_t, int32_t) { return Store(); }
  // Met only while no plot has a demolition job and no plot is an empty lot.
  bool Evaluate() override { return g_CityMap.CountPlotsWithJob(kJobDemolish) == 0 && CountEmptyPlots() == 0; }
  bool GetDescription(char* out) override {
    FormatGoalText(this, true, out, "ZIS_GOAL_FULL_1");
    const int32_t empty = CountEmptyPlots();
    // The clause appears only while empty lots remain.
    if (empty > 0) AppendCountClause(out, "ZIS_GOAL_BASE_1", empty);
    return true;
  }
  bool GetShortDescription(char* out) override {
    FormatLocText(out, "ZIS_GOAL_FULL_2");
    return true;
  }
};

class CGoalAppeal final : public CGoalOf<22, 1> {
public:
  // No default and no sign check: any value within the city-appeal range is stored, 0 included.
  bool Set(int32_t appeal, int32_t, int32_t) { return Store(appeal); }
  bool Evaluate() override {
    // The target's sign picks the direction: 50 is met at a total of 50 or more, -20 only at -20
    // or less, and 0 at any total from 0 up.
    return Data[0] >= 0 ? g_nCityAppealTotal >= Data[0] : g_nCityAppealTotal <= Data[0];
  }
  bool GetDescription(char* out) override {
    // A target of 0 or below uses the NEG key, 0 included.
    FormatGoalText(this, true, out, Data[0] >= 1 ? "ZIS_GOAL_APPEAL_1" : "ZIS_GOAL_APPEAL_1_NEG", Data[0]);
    // Progress is shown only for a target of 0 or more while the total is not negative.
    if (Data[0] >= 0 && g_nCityAppealTotal >= 0) AppendProgress(out, Data[0], ClampedDifference(Data[0], g_nCityAppealTotal));
    return true;
  }
  bool GetShortDescription(char* out) override {
    FormatLocText(out, Data[0] >= 1 ? "ZIS_GOAL_APPEAL_3" : "ZIS_GOAL_APPEAL_3_NEG", Data[0]);
    return true;
  }
};

class CGoalPaint final : public CGoalOf<23, 3> {
public:
  // A negative count is refused. All three values 0 give count 1, model 0 and colour 0; other
  // inputs are stored as given within their ranges.
  bool Set(int32_t count, int32_t model, int32_t colour) {
    if (count < 0) return false;
    if (count == 0 && model == 0 && colour == 0) return Store(1, 0, 0);
    return Store(count, model, colour);
  }
  // The colour's localised name, lower-cased.
  virtual void GetColorName(char* out, int size) const { GetGoalColorName(Data[2], out, size); }
  int32_t Measure() const { return g_CityMap.CountPaintedPlots(Data[1], Data[2]); }
  bool Evaluate() override { return Measure() >= Data[0]; }
  bool GetDescription(char* out) override {
    char name[kNameSize];
    if (!ModelName(Data[1], Data[0], true, name)) return false;
    char colour[kClauseMax + 1];
    GetColorName(colour, sizeof(colour));
    const char* n = name;
    const char* c = colour;
    // Colour 0 takes the painted text in place of a colour name. PAINT_1 takes the colour before
    // the name and PAINT_2 the name before the colour, so the argument order follows the key.
    if (Data[2] == 0)
      FormatGoalText(this, true, out, "ZIS_GOAL_PAINT_1", Data[0], c, n);
    else
      FormatGoalText(this, true, out, "ZIS_GOAL_PAINT_2", Data[0], n, c);
    AppendProgress(out, Data[0], ClampedDifference(Data[0], Measure()));
    return true;
  }
  bool GetShortDescription(char* out) override {
    char name[kNameSize];
    if (!ModelName(Data[1], Data[0], true, name)) return false;
    char colour[kClauseMax + 1];
    GetColorName(colour, sizeof(colour));
    FormatLocText(out, "ZIS_GOAL_PAINT_3", Data[0], static_cast<const char*>(colour), static_cast<const char*>(name));
    return true;
  }
};

class CGoalLandscape final : public CGoalOf<24, 2> {
public:
  // All zero gives count 1 with model 0, and model 0 means any model both in Measure and in the
  // name.
  bool Set(int32_t count, int32_t model, int32_t) {
    if (count < 0) return false;
    if (count == 0 && model == 0) return Store(1, 0);
    return Store(count, model);
  }
  int32_t Measure() const {
    const int32_t model = Data[1];
    return CountMapPlots([model](const CPlot& p) {
      return IsPlayers(p) && p.Property.Landscaped && (model == 0 || p.Property.Model == model);
    });
  }
  bool Evaluate() override { return Measure() >= Data[0]; }
  bool GetDescription(char* out) override { return Describe(out, "ZIS_GOAL_LANDSCAPE_1", true); }
  bool GetShortDescription(char* out) override { return Describe(out, "ZIS_GOAL_LANDSCAPE_2", false); }

private:
  bool Describe(char* out, const char* key, bool isLong) {
    char name[kNameSize];
    if (!ModelName(Data[1], Data[0], true, name)) return false;
    FormatGoalText(this, isLong, out, key, Data[0], static_cast<const char*>(name));
    if (isLong) AppendProgress(out, Data[0], ClampedDifference(Data[0], Measure()));
    return true;
  }
};

// The goals met while no plot offends: houses with negative appeal (25), houses below a minimum appeal
// (27), rundown plots (30). Their long text adds the number of offenders while there are any.
template <int32_t kType, int kFields>
class CGoalNoOffender final : public CGoalOf<kType, kFields> {
  // Types 25, 27 and 30 each pick their own key prefix; kClasses makes this class only for those
  // three.
  static constexpr const char* kPrefix = kType == 25 ? "NONNEGAPPEAL" : kType == 27 ? "MINAPPEAL" : "NORUNDOWN";

public:
  // Only type 27 keeps a value, with 0 becoming 5; types 25 and 30 ignore their input and store
  // nothing.
  bool Set(int32_t value, int32_t, int32_t) {
    if (kType == 27) return this->Store(value == 0 ? 5 : value);
    return this->Store();
  }
  // Type 25 uses a threshold of 0, type 27 its stored minimum, and type 30 the city map's rundown
  // plot count.
  int32_t Offenders() const {
    if (kType == 25) return g_CityMap.CountHousesBelowAppeal(0, false);
    if (kType == 27) return g_CityMap.CountHousesBelowAppeal(this->Data[0], false);
    return g_CityMap.CountRundownPlots();
  }
  bool Evaluate() override { return Offenders() == 0; }
  bool GetDescription(char* out) override {
    char key[48];
    GoalKey(key, sizeof(key), kPrefix, 1);
    // Only type 27 has a field to put in its texts.
    if (kFields > 0)
      FormatGoalText(this, true, out, key, this->Data[0]);
    else
      FormatGoalText(this, true, out, key);
    const int32_t offenders = Offenders();
    if (offenders > 0) {
      // Key 3 carries the offender count clause, key 1 the long text and key 2 the short one.
      GoalKey(key, sizeof(key), kPrefix, 3);
      AppendCountClause(out, key, offenders);
    }
    return true;
  }
  bool GetShortDescription(char* out) override {
    char key[48];
    GoalKey(key, sizeof(key), kPrefix, 2);
    if (kFields > 0)
      FormatLocText(out, key, this->Data[0]);
    else
      FormatLocText(out, key);
    return true;
  }
};

class CGoalHouseAppeal final : public CGoalOf<26, 3> {
public:
  // All zero gives count 1, model 0 and appeal 5; otherwise the values go in as given, and Store
  // bounds the appeal to -100..100.
  bool Set(int32_t count, int32_t model, int32_t appeal) {
    if (count == 0 && model == 0 && appeal == 0) return Store(1, 0, 5);
    return Store(count, model, appeal);
  }
  // Asks the city map for houses of model Data[1] with appeal Data[2]; in the texts, model 0 is
  // named as any house.
  int32_t Measure() const { return g_CityMap.CountHousesWithAppeal(Data[1], Data[2]); }
  bool Evaluate() override { return Measure() >= Data[0]; }
  bool GetDescription(char* out) override { return Describe(out, "ZIS_GOAL_HOUSEAPPEAL_1", true); }
  // The one short text that takes the level's wording too.
  bool GetShortDescription(char* out) override { return Describe(out, "ZIS_GOAL_HOUSEAPPEAL_2", false); }

private:
  bool Describe(char* out, const char* key, bool isLong) {
    char name[kNameSize];
    if (!ModelName(Data[1], Data[0], true, name)) return false;
    FormatGoalText(this, true, out, key, Data[0], static_cast<const char*>(name), Data[2]);
    if (isLong) AppendProgress(out, Data[0], ClampedDifference(Data[0], Measure()));
    return true;
  }
};

class CGoalOwnType final : public CGoalOf<28, 2> {
public:
  // A negative count is refused; count and category both 0 give count 1 and category 2.
  bool Set(int32_t count, int32_t category, int32_t) {
    if (count < 0) return false;
    if (count == 0 && category == 0) return Store(1, 2);
    return Store(count, category);
  }
  int32_t Measure() const { return g_CityMap.CountOwnedPlotsOfCategory(Data[1]); }
  bool Evaluate() override { return Measure() >= Data[0]; }
  bool GetDescription(char* out) override { return Describe(out, "ZIS_GOAL_OWNTYPE_1", true); }
  bool GetShortDescription(char* out) override { return Describe(out, "ZIS_GOAL_OWNTYPE_2", false); }

private:
  bool Describe(char* out, const char* key, bool isLong) {
    char name[kNameSize];
    // A category outside 0..6 has no name, so the description fails.
    if (!CategoryName(Data[1], Data[0], name)) return false;
    FormatGoalText(this, isLong, out, key, Data[0], static_cast<const char*>(name));
    if (isLong) AppendProgress(out, Data[0], ClampedDifference(Data[0], Measure()));
    return true;
  }
};

// ---- The factory -----------------------------------------------------------------------------------------

struct ClassRow {
  int32_t type;
  // Creates a reset goal of the row's class; null when allocation fails.
  CGoal* (*make)();
  // Runs the class's Set on a goal that must already be of that class.
  bool (*set)(CGoal*, int32_t, int32_t, int32_t);
};

template <class T>
CGoal* Make() {
  // With nothrow new, a failed allocation gives a null goal, which the callers treat as an id with
  // no class; Reset puts each new goal in its cleared state.
  CGoal* goal = new (std::nothrow) T();
  if (goal != nullptr) goal->Reset();
  return goal;
}

template <class T>
bool SetAs(CGoal* goal, int32_t a, int32_t b, int32_t c) {
  // The cast is sound only because the callers first check the goal's type against the row.
  return static_cast<T*>(goal)->Set(a, b, c);
}

template <class T>
constexpr ClassRow Row(int32_t type) {
  return {type, &Make<T>, &SetAs<T>};
}

// One row per class, in type order; RowOf searches it linearly.
constexpr ClassRow kClasses[] = {
    Row<CGoalNone>(0),
    Row<CGoalMoney>(1),
    Row<CGoalModelCount<2>>(2),  // CGoalHouse
    Row<CGoalCounted<3>>(3),  // CGoalCount
    Row<CGoalBlueprint>(4),
    Row<CGoalCounted<6>>(6),  // CGoalBuy
    Row<CGoalCounted<7>>(7),  // CGoalSell
    Row<CGoalCounted<8>>(8),  // CGoalConstruct
    Row<CGoalRent>(9),
    Row<CGoalCounted<10>>(10),  // CGoalPrime
    Row<CGoalCounted<11>>(11),  // CGoalInspect
    Row<CGoalCounted<12>>(12),  // CGoalPermit
    Row<CGoalModelCount<13>>(13),  // CGoalPremier
    Row<CGoalCounted<14>>(14),  // CGoalDonate
    Row<CGoalUpgrade>(15),
    Row<CGoalCounted<16>>(16),  // CGoalFourStar
    Row<CGoalFull>(17),
    Row<CGoalCounted<18>>(18),  // CGoalEmpty
    Row<CGoalCounted<19>>(19),  // CGoalWorkers
    Row<CGoalCounted<20>>(20),  // CGoalDemolish
    Row<CGoalCounted<21>>(21),  // CGoalRepair
    Row<CGoalAppeal>(22),
    Row<CGoalPaint>(23),
    Row<CGoalLandscape>(24),
    Row<CGoalNoOffender<25, 0>>(25),  // CGoalNonNegAppeal
    Row<CGoalHouseAppeal>(26),
    Row<CGoalNoOffender<27, 1>>(27),  // CGoalMinAppeal
    Row<CGoalOwnType>(28),
    Row<CGoalCounted<29>>(29),  // CGoalRestore
    Row<CGoalNoOffender<30, 0>>(30),  // CGoalNoRundown
    Row<CGoalBuyType>(31),
};
static_assert(sizeof(kClasses) / sizeof(kClasses[0]) == 31, "one row per goal class, 0..31 without 5");

// The class a type id makes: the type number itself, or the class of a compound id; -1 for none.
int32_t ClassOf(int32_t typeId) {
  // 101..104 give 15, 201..208 give 23 and 301..306 give 26; 5, every negative id and every other
  // number give -1.
  if (typeId >= 0 && typeId <= 31 && typeId != 5) return typeId;
  if (typeId >= 101 && typeId <= 104) return 15;
  if (typeId >= 201 && typeId <= 208) return 23;
  if (typeId >= 301 && typeId <= 306) return 26;
  return -1;
}

const ClassRow* RowOf(int32_t typeId) {
  const int32_t type = ClassOf(typeId);
  for (const ClassRow& row : kClasses)
    if (row.type == type) return &row;
  return nullptr;
}

bool StoreEditorData(CGoal* goal, const int32_t data[3]) {
  // Looks up by the goal's class number, never by a compound id.
  const ClassRow* row = RowOf(goal->GetType());
  if (row == nullptr) return false;
  // The set rules start with Clear: the trigger and the reveal state are kept aside and put back.
  CGoal* trigger = goal->trigger;
  const bool wasComplete = goal->complete;
  const bool wasHidden = goal->hidden;
  const int32_t countdown = goal->revealCountdown;
  const int32_t time = goal->revealTime;
  goal->trigger = nullptr;
  // The buy-by-category goal keeps its count first but is set from the category first.
  const bool stored = goal->GetType() == 31 ? row->set(goal, data[1], data[0], data[2])
                                            : row->set(goal, data[0], data[1], data[2]);
  // Restored even when the set rule refuses, so a refused edit keeps the goal's trigger,
  // completion and reveal state.
  goal->trigger = trigger;
  goal->complete = wasComplete;
  goal->hidden = wasHidden;
  goal->revealCountdown = countdown;
  goal->revealTime = time;
  return stored;
}

}  // namespace

CGoal* CreateGoalOfType(int32_t typeId) {
  // A compound id makes its class's object: 203 makes a paint goal whose GetType is 23.
  const ClassRow* row = RowOf(typeId);
  return row != nullptr ? row->make() : nullptr;
}

bool SetGoalTypeData(CGoal* goal, int32_t typeId, int32_t d1, int32_t d2, int32_t d3, bool viaAddGoal) {
  // Type 0 succeeds without touching the goal, as AddGoal expects for an empty row.
  if (typeId == 0) return true;
  const ClassRow* row = RowOf(typeId);
  // The goal must already be of the class the id names, so a goal made for another id is refused
  // before any cast.
  if (row == nullptr || goal == nullptr || goal->GetType() != row->type) return false;
  // Compound ids supply one field from their own number: 103 sets rating 3 with d1 as count and d2
  // as model, and 205 sets colour 5 the same way.
  if (typeId >= 101 && typeId <= 104) return row->set(goal, d1, d2, typeId - 100);
  if (typeId >= 201 && typeId <= 208) return row->set(goal, d1, d2, typeId - 200);
  // Here the id gives the model and d2 the appeal: 302 with d1 of 3 and d2 of 10 sets count 3,
  // model 2 and appeal 10.
  if (typeId >= 301 && typeId <= 306) return row->set(goal, d1, typeId - 300, d2);
  // The house-appeal row keeps its appeal in d2; AddGoal counts any model, SetGoalData takes d3's.
  if (typeId == 26) return row->set(goal, d1, viaAddGoal ? 0 : d3, d2);
  return row->set(goal, d1, d2, d3);
}

void GetGoalColorName(int32_t colour, char* out, int size) {
  static const char* const kKeys[] = {"ZIS_GOAL_PAINT_PAINTED", "ZIS_COLOR_BROWN",  "ZIS_COLOR_LIGHTBLUE",
                                      "ZIS_COLOR_PINK",         "ZIS_COLOR_ORANGE", "ZIS_COLOR_RED",
                                      "ZIS_COLOR_YELLOW",       "ZIS_COLOR_GREEN",  "ZIS_COLOR_BLUE"};
  // Nothing is written for a null buffer or a size below 1; colours outside 0..8 leave an empty
  // string.
  if (out == nullptr || size < 1) return;
  out[0] = '\0';
  if (colour < 0 || colour > 8) return;
  // The size passed on is capped at kClauseMax + 1 whatever the caller's buffer.
  GetLocText(kKeys[colour], out, size < kClauseMax + 1 ? size : kClauseMax + 1, "");
  // Each byte goes through unsigned char before tolower, since the standard library requires that
  // for char values outside that range.
  for (char* p = out; *p != '\0'; ++p) *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
}
