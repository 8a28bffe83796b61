/*
 * Implements the property record's rules: setup and reset, owner changes, upgrade counting, value,
 * rent and tax pricing, random damage, damage and tax compounding, and the snapshot block. Pricing
 * starts from the house model's price or rent row at the current upgrade count and applies the
 * rundown, prime-plot and appeal percentages through ApplyPercent in a fixed order. Damage draws
 * from a file-wide random source that SetRandomSource can replace. Compounding sets a level from
 * time in state and then triggers the cue, the icon and the bar. Save and Load use one field order
 * through a CSnapshotCursor, and Load checks each number against kPropertyRanges.
 */
#include "game/play/Property.h"

#include <cstdint>

#include "engine/core/ValueRange.h"
#include "engine/core/ZekUtil.h"
#include "game/app/GameFormat.h"
#include "game/app/SoundCues.h"
#include "game/play/CityMap.h"
#include "game/play/HouseJob.h"
#include "game/play/LevelMgr.h"
#include "game/play/PlotEffects.h"
#include "game/play/PlayView.h"
#include "game/play/SnapshotCursor.h"

namespace {

// File-wide source for Damage's draws; SetRandomSource swaps it, and a null argument puts
// RandomRange back.
CProperty::RandomSource s_random = RandomRange;

// The kinds of the first three upgrade slots by model; houses and hotels only.
struct CUpgradeKinds {
  int model;
  int32_t kinds[3];
};
// Init copies a model's row into its first three upgrade slots; a model missing here keeps kind 0
// in every slot.
const CUpgradeKinds kUpgradeKinds[] = {
    {1, {1, 2, 3}},    {2, {4, 5, 6}},    {3, {7, 8, 9}},    {4, {11, 12, 10}},  {5, {13, 14, 15}},
    {6, {16, 17, 18}}, {37, {19, 20, 21}}, {38, {22, 23, 24}}, {39, {25, 26, 27}},
};

// Bounds PlotIndex only when a saved block is loaded; Init accepts any index of 0 or more.
constexpr int kMaxPlotIndex = 23;

// The values of a saved property that the rules take as numbers: the categories and levels there are,
// appeals within their clamp, a buy offer's price, counts that play keeps adding to (stopping at the
// largest value) and the calls for help a level allows, and a held income cycle's elapsed time (a job's).
constexpr CValueRange kPropertyRanges[] = {
    {"PlotIndex", -1, kMaxPlotIndex},
    {"Model", 0, kHouseModelCount - 1},
    {"Owner", kOwnerCity, kOwnerPlayer},
    {"DamageCategory", kDamageNone, kDamagePest},
    {"DamageSeverity", 0, 1},
    {"PrevDamageCategory", kDamageNone, kDamagePest},
    {"OfferAmount", 0, INT32_MAX},
    {"FurtherCounter", 0, INT32_MAX},
    {"OwnerTime", 0, INT32_MAX},
    {"DamageLevel", 0, kMaxDamageLevel},
    {"TaxLevel", 0, kMaxTaxLevel},
    {"Appeal", -kMaxPlotAppeal, kMaxPlotAppeal},
    {"EmptyPlotAppeal", -kMaxPlotAppeal, kMaxPlotAppeal},
    {"PaintColor", 0, kMaxPaintColor},
    {"ParkDirtyCount", 0, INT32_MAX},
    {"HelpWantedCount", 0, CLevelMgr::kMaxHelpWantedEvents},
    {"HeldJobElapsed", 0, kMaxJobDurationMs + kMaxJobStepMs - 1},
    {"UpgradeKind", 0, kUpgradeKindCount},
};

bool IsAdvancedLevel() { return g_LevelMgr.GetLevel() >= kAdvancedLevel; }

// appeal + delta without overflow, clamped to -95..95.
int ClampedAppeal(int32_t appeal, int delta) {
  int64_t sum = static_cast<int64_t>(appeal) + delta;
  return static_cast<int>(sum < -kMaxPlotAppeal ? -kMaxPlotAppeal : sum > kMaxPlotAppeal ? kMaxPlotAppeal : sum);
}

}  // namespace

void CProperty::SetRandomSource(RandomSource source) { s_random = source ? source : RandomRange; }

void CProperty::Reset() {
  PlotIndex = -1;
  Model = 0;
  Owner = 0;
  DamageCategory = 0;
  DamageSeverity = 0;
  PrevDamageCategory = 0;
  OfferAmount = 0;
  FurtherCounter = 0;
  DamageLevel = 0;
  TaxLevel = 0;
  OwnerTime = 0;
  TaxesBilled = false;
  Inspected = false;
  PermitBought = false;
  Donated = false;
  for (CUpgradeSlot& slot : Upgrades) slot = {0, false};
  Appeal = 0;
  EmptyPlotAppeal = 0;
  PaintColor = 0;
  Landscaped = false;
  Lightning = false;
  ParkDirtyCount = 0;
  HelpWantedCount = 0;
  HeldJobElapsed = 0;
  Rundown = false;
}

// The arguments are checked before Reset, so a failed call leaves every field as it was.
bool CProperty::Init(int plotIndex, int model, int owner) {
  if (plotIndex < 0 || model < 0 || model >= kHouseModelCount || owner < kOwnerCity || owner > kOwnerPlayer)
    return false;
  Reset();
  PlotIndex = plotIndex;
  Model = model;
  Owner = owner;
  for (const CUpgradeKinds& row : kUpgradeKinds) {
    if (row.model != model) continue;
    for (int i = 0; i < 3; ++i) Upgrades[i].kind = row.kinds[i];
  }
  return true;
}

void CProperty::SetOwner(int owner) {
  // Assigning the current owner returns early, so the tax level, the owner time and the flags
  // survive.
  if (owner < kOwnerCity || owner > kOwnerPlayer || owner == Owner) return;
  Owner = owner;
  TaxLevel = 0;
  OwnerTime = 0;
  TaxesBilled = false;
  Inspected = false;
}

int CProperty::GetCategory() const {
  const CHouseModel* entry = GetHouseModel(Model);
  return entry ? entry->category : 0;
}

const char* CProperty::GetName() const {
  const CHouseModel* entry = GetHouseModel(Model);
  return entry ? entry->GetName() : "";
}

bool CProperty::IsHouseOrHotel() const {
  int category = GetCategory();
  return category == kCategoryHouse || category == kCategoryHotel;
}

int CProperty::GetUpgradeCount() const {
  int count = 0;
  while (count < kMaxUpgrades && Upgrades[count].done) ++count;
  return count;
}

int CProperty::GetLastUpgradeKind() const {
  // Scans from the last slot, so unlike GetUpgradeCount it also finds a done slot after a gap.
  for (int i = kMaxUpgrades - 1; i >= 0; --i) {
    if (Upgrades[i].done) return Upgrades[i].kind;
  }
  return 0;
}

bool CProperty::IsPrime() const {
  const CPlot* plot = g_CityMap.GetPlot(PlotIndex);
  return plot != nullptr && plot->IsPrime();
}

// Example: a price of 10000 on a prime plot becomes 12000, then appeal 10 makes 110% of that,
// 13200, both exact at their steps; rundown would first halve 10000 to 5000.
int CProperty::GetValue(int appealDelta) const {
  const CHouseModel* entry = GetHouseModel(Model);
  if (!entry) return 0;
  // The upgrade count picks the column of the model's price row: with no upgrades the price comes
  // from price[0].
  int value = entry->price[GetUpgradeCount()];
  if (Rundown) value = ApplyPercent(value, 50, 50);
  if (IsPrime()) value = ApplyPercent(value, 120, 100);
  // Other categories ignore appeal here, though GetRent applies it to every category.
  int a = IsHouseOrHotel() ? ClampedAppeal(Appeal, appealDelta) : 0;
  if (a != 0) value = ApplyPercent(value, 100 + a, 50);
  return value;
}

// Example: a GetValue(0) of 20000 gives 17000 here and 14000 from GetValueAt70.
int CProperty::GetValueAt85() const { return ApplyPercent(GetValue(0), 85, 50); }

int CProperty::GetValueAt70() const { return ApplyPercent(GetValue(0), 70, 50); }

int CProperty::GetRent(int appealDelta) const {
  const CHouseModel* entry = GetHouseModel(Model);
  // A rundown property earns no rent at all, where its value is only halved.
  if (!entry || Rundown) return 0;
  int rent = entry->rent[GetUpgradeCount()];
  if (IsPrime()) rent = ApplyPercent(rent, 120, 100);
  int a = ClampedAppeal(Appeal, appealDelta);
  if (a != 0) rent = ApplyPercent(rent, 100 + a, 25);
  return rent;
}

// Reads the next column of the price row; unlike GetValue, it applies appeal whatever the
// category.
int CProperty::GetUpgradedValue() const {
  if (IsFullyUpgraded()) return GetValue(0);
  const CHouseModel* entry = GetHouseModel(Model);
  if (!entry) return 0;
  int value = entry->price[GetUpgradeCount() + 1];
  if (IsPrime()) value = ApplyPercent(value, 120, 100);
  int a = ClampedAppeal(Appeal, 0);
  if (a != 0) value = ApplyPercent(value, 100 + a, 50);
  return value;
}

int CProperty::GetUpgradedRent(int appealDelta) const {
  if (IsFullyUpgraded()) return GetRent(0);
  const CHouseModel* entry = GetHouseModel(Model);
  if (!entry) return 0;
  int rent = entry->rent[GetUpgradeCount() + 1];
  if (IsPrime()) rent = ApplyPercent(rent, 120, 100);
  int a = ClampedAppeal(Appeal, appealDelta);
  if (a != 0) rent = ApplyPercent(rent, 100 + a, 25);
  return rent;
}

int CProperty::GetTaxes() const {
  // Level 0 gives 10%, level 2 gives 20% and level 5 gives 35%; a value of 20000 at level 2 is
  // taxed 4000.
  int percent = TaxLevel < 1 ? 10 : 10 + 5 * TaxLevel;
  return ApplyPercent(GetValue(0), percent, 500);
}

bool CProperty::IsFullyUpgraded() const { return GetUpgradeCount() >= (IsAdvancedLevel() ? 4 : 3); }

bool CProperty::CanUpgrade() const {
  if (Owner != kOwnerPlayer || !IsHouseOrHotel()) return false;
  int count = GetUpgradeCount();
  // Below 3 upgrades any owned house or hotel qualifies; the fourth upgrade needs both the
  // advanced level and the permit.
  return count < 3 || (count < 4 && IsAdvancedLevel() && PermitBought);
}

bool CProperty::AddUpgrade() {
  // Checks only the category and IsFullyUpgraded; the owner and permit conditions belong to
  // CanUpgrade.
  if (!IsHouseOrHotel() || IsFullyUpgraded()) return false;
  Upgrades[GetUpgradeCount()].done = true;
  return true;
}

bool CProperty::Damage() {
  if (GetCategory() != kCategoryHouse || DamageCategory != kDamageNone) return false;
  int category = s_random(kDamagePlumbing, kDamagePest);
  // Draws again at most five times while the pick equals the previous category; the sixth draw
  // stands even if it repeats.
  for (int again = 0; again < 5 && category == PrevDamageCategory; ++again)
    category = s_random(kDamagePlumbing, kDamagePest);
  DamageCategory = category;
  PrevDamageCategory = category;
  DamageSeverity = s_random(0, 1);
  return true;
}

// The level is set from the count of whole intervals, not incremented. Example: a 60-second
// interval and 150000 ms in state give 2 steps; at 400000 ms, 6 steps are capped to 3 for damage.
// Once a level reaches its cap it stays there.
void CProperty::Compound(int32_t* level, int32_t cap, DWORD msInState, void (*playCue)()) {
  if (*level >= cap) return;
  // An override may set the interval to 0; that compounds nothing instead of dividing by zero.
  int seconds = g_LevelMgr.GetParams().taxesCompoundIntervalSecs;
  if (seconds < 1) return;
  // The divisor is computed in 64 bits so that seconds × 1000 cannot overflow an int.
  int64_t steps = static_cast<int64_t>(msInState) / (static_cast<int64_t>(seconds) * 1000);
  // Capped here: a long time in state must not carry the level past its cap in one step.
  int32_t next = static_cast<int32_t>(steps < cap ? steps : cap);
  if (next == *level) return;
  *level = next;
  playCue();
  PopUpCompoundIcon(PlotIndex);
  // Only the selected plot's bar is marked; the PlotIndex >= 0 test keeps a record with index -1
  // from matching.
  if (PlotIndex >= 0 && g_CityMap.GetSelectedIndex() == PlotIndex) PlayView().MarkBarForRefresh();
}

void CProperty::UpdateDamageCompound(DWORD msInState) {
  Compound(&DamageLevel, kMaxDamageLevel, msInState, &PlaySoundDamageCompound);
}

void CProperty::UpdateTaxCompound(DWORD msInState) {
  Compound(&TaxLevel, kMaxTaxLevel, msInState, &PlaySoundTaxesCompound);
}

// The field order here is the block's layout; Load reads in the same order, so a change to one
// must be made to both.
bool CProperty::Save(CSnapshotCursor& cursor) const {
  cursor.PutInt(PlotIndex);
  cursor.PutInt(Model);
  cursor.PutInt(Owner);
  cursor.PutInt(DamageCategory);
  cursor.PutInt(DamageSeverity);
  cursor.PutInt(PrevDamageCategory);
  cursor.PutInt(OfferAmount);
  cursor.PutInt(FurtherCounter);
  cursor.PutInt(OwnerTime);
  cursor.PutInt(DamageLevel);
  cursor.PutInt(TaxLevel);
  cursor.PutBool(TaxesBilled);
  cursor.PutBool(Inspected);
  cursor.PutBool(PermitBought);
  cursor.PutBool(Donated);
  cursor.PutInt(Appeal);
  cursor.PutInt(EmptyPlotAppeal);
  cursor.PutInt(PaintColor);
  cursor.PutBool(Landscaped);
  cursor.PutBool(Lightning);
  cursor.PutInt(ParkDirtyCount);
  cursor.PutInt(HelpWantedCount);
  cursor.PutInt(HeldJobElapsed);
  cursor.PutBool(Rundown);
  for (const CUpgradeSlot& slot : Upgrades) {
    cursor.PutInt(slot.kind);
    cursor.PutBool(slot.done);
  }
  // Ok() after the last write answers for all of them, since a failed cursor ignores every later
  // put.
  return cursor.Ok();
}

bool CProperty::Load(CSnapshotCursor& cursor) {
  // Reads into a fresh record, so a bad block never leaves this one half-loaded.
  CProperty p;
  cursor.GetIntIn(&p.PlotIndex, RangeOf(kPropertyRanges, "PlotIndex"));
  cursor.GetIntIn(&p.Model, RangeOf(kPropertyRanges, "Model"));
  cursor.GetIntIn(&p.Owner, RangeOf(kPropertyRanges, "Owner"));
  cursor.GetIntIn(&p.DamageCategory, RangeOf(kPropertyRanges, "DamageCategory"));
  cursor.GetIntIn(&p.DamageSeverity, RangeOf(kPropertyRanges, "DamageSeverity"));
  cursor.GetIntIn(&p.PrevDamageCategory, RangeOf(kPropertyRanges, "PrevDamageCategory"));
  cursor.GetIntIn(&p.OfferAmount, RangeOf(kPropertyRanges, "OfferAmount"));
  cursor.GetIntIn(&p.FurtherCounter, RangeOf(kPropertyRanges, "FurtherCounter"));
  cursor.GetIntIn(&p.OwnerTime, RangeOf(kPropertyRanges, "OwnerTime"));
  cursor.GetIntIn(&p.DamageLevel, RangeOf(kPropertyRanges, "DamageLevel"));
  cursor.GetIntIn(&p.TaxLevel, RangeOf(kPropertyRanges, "TaxLevel"));
  cursor.GetBool(&p.TaxesBilled);
  cursor.GetBool(&p.Inspected);
  cursor.GetBool(&p.PermitBought);
  cursor.GetBool(&p.Donated);
  cursor.GetIntIn(&p.Appeal, RangeOf(kPropertyRanges, "Appeal"));
  cursor.GetIntIn(&p.EmptyPlotAppeal, RangeOf(kPropertyRanges, "EmptyPlotAppeal"));
  cursor.GetIntIn(&p.PaintColor, RangeOf(kPropertyRanges, "PaintColor"));
  cursor.GetBool(&p.Landscaped);
  cursor.GetBool(&p.Lightning);
  cursor.GetIntIn(&p.ParkDirtyCount, RangeOf(kPropertyRanges, "ParkDirtyCount"));
  cursor.GetIntIn(&p.HelpWantedCount, RangeOf(kPropertyRanges, "HelpWantedCount"));
  cursor.GetIntIn(&p.HeldJobElapsed, RangeOf(kPropertyRanges, "HeldJobElapsed"));
  cursor.GetBool(&p.Rundown);
  for (CUpgradeSlot& slot : p.Upgrades) {
    cursor.GetIntIn(&slot.kind, RangeOf(kPropertyRanges, "UpgradeKind"));
    cursor.GetBool(&slot.done);
  }
  if (!cursor.Ok()) return false;
  *this = p;
  return true;
}
