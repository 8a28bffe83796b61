/*
 * Keeps the player's money, workers, materials and blueprints, and runs the four countdowns that
 * deliver them: payday income, worker training, materials delivery and blueprint drafting. A
 * purchase first checks through its Can method (timer idle, option valid, room under the cap,
 * enough money), then starts the timer with what it will deliver as its payload and pays at once.
 * Update ticks the timers, adds each finished payload, announces it on the bar and resets that
 * timer. Every change to money, workers and materials goes through capped adders and checked
 * payments that also feed the play counters. Save and Load write one record in a fixed order, and
 * Load keeps the old state unless every value passes its range and consistency checks.
 */
#include "game/play/Player.h"

#include <climits>
#include <iterator>

#include "engine/core/ValueRange.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/app/SoundCues.h"
#include "game/play/CityMap.h"
#include "game/play/EventMgr.h"
#include "game/play/HouseModel.h"
#include "game/play/LevelMgr.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/PlayStats.h"
#include "game/play/PlayView.h"
#include "game/play/SnapshotCursor.h"

CPlayer g_Player;

namespace {

// Matches g_nPlayStateValue while the level is being played; Update keeps payday running only
// then.
constexpr int kGameStatePlaying = 2;
// Owned house plots needed before hotels may be built, unless the hotel flag is already set.
constexpr int kHousesForHotels = 4;
// A plot of this model that PlayerHasWorkingModel reports halves every worker option; either of
// the next two models halves every materials option.
constexpr int kModelWorkerDiscount = 8;
constexpr int kModelMaterialsDiscount1 = 9;
constexpr int kModelMaterialsDiscount2 = 19;
// A blueprint row without a house model in the catalogue: never sold, never unlocked.
constexpr int kModelWithoutHouse = 32;

// Payday lengths in milliseconds; IsConsistent accepts a running payday only at one of these
// three.
constexpr int kPaydayMs = 15000;
constexpr int kPaydayTrainStationMs = 12000;
constexpr int kPaydayTutorialMs = 5000;
// Events are held this long after each payday.
constexpr int kEventHoldAtPaydayMs = 3000;
// Fixed materials delivery seconds on the tutorial level, replacing the row's own; the second
// applies while the tutorial's tips are on.
constexpr int kTutorialDeliverySeconds = 4;
constexpr int kTutorialScriptDeliverySeconds = 7;

// Bar tabs and the menus that show each tab's purchase (no splash while one of them is open).
constexpr int kTabWorkers = 2;
constexpr int kTabMaterials = 3;
constexpr int kTabBlueprints = 4;
constexpr int kWorkerMenus[] = {2, 6};
constexpr int kMaterialsMenus[] = {3, 7};
constexpr int kBlueprintMenus[] = {8, 4, 5};

// Options are picked by index: amount is what the purchase delivers and seconds the wait before it
// arrives. IsConsistent's 1-to-3 check on a training payload mirrors these amounts.
constexpr CPurchaseOption kWorkerOptions[] = {
    {.cost = 50000, .amount = 1, .seconds = 5},
    {.cost = 90000, .amount = 2, .seconds = 7},
    {.cost = 120000, .amount = 3, .seconds = 10},
};

// A saved delivery's payload must equal one of these amounts for the game to load.
constexpr CPurchaseOption kMaterialsOptions[] = {
    {.cost = 10000, .amount = 100, .seconds = 4},   {.cost = 22500, .amount = 250, .seconds = 5},
    {.cost = 40000, .amount = 500, .seconds = 6},   {.cost = 75000, .amount = 1000, .seconds = 7},
    {.cost = 150000, .amount = 2500, .seconds = 8}, {.cost = 250000, .amount = 5000, .seconds = 9},
};

// Cost and drafting seconds by house model; model 0 has no row.
struct CBlueprintRow {
  int cost;
  int seconds;
};
// Indexed by model; row 0 is never read, since GetBlueprintOption refuses models below 1.
constexpr CBlueprintRow kBlueprintRows[CPlayer::kModelCount] = {
    {0, 0},                                                                           // 0: no row
    {15000, 2},  {30000, 3},  {60000, 4},  {120000, 5}, {240000, 6}, {500000, 7},     // 1-6
    {75000, 8},  {85000, 8},  {125000, 8}, {75000, 6},  {50000, 9},  {25000, 5},      // 7-12
    {100000, 9}, {125000, 10}, {125000, 10}, {150000, 10}, {200000, 10}, {200000, 12},  // 13-18
    {75000, 4},  {100000, 5}, {125000, 6}, {150000, 7}, {25000, 4},  {50000, 5},      // 19-24
    {75000, 6},  {100000, 7}, {25000, 4},  {50000, 5},  {75000, 6},  {100000, 7},     // 25-30
    {50000, 4},  {100000, 7}, {25000, 4},  {50000, 5},  {75000, 6},  {100000, 7},     // 31-36
    {75000, 2},  {100000, 2}, {125000, 2}, {75000, 10}, {100000, 10},                 // 37-41
};

// The career level must be strictly above a model's threshold for its blueprint.
constexpr int kAlways = INT_MIN;
constexpr int kNever = INT_MAX;
// Example: model 2's threshold 4 gives its blueprint from career level 5 on; kAlways gives it at
// every level and in every mode, kNever in none.
constexpr int kUnlockThresholds[CPlayer::kModelCount] = {
    kNever,  // 0
    kAlways, 4, 8, 15, 21, 25,           // 1-6
    6, 10, 16, 19, kNever, 9,            // 7-12
    kNever, kNever, kNever, kNever, kNever, kNever,  // 13-18
    12, 14, 16, 16, 6, 15,               // 19-24
    29, 33, 8, 20, 25, 32,               // 25-30
    12, kNever, 11, 13, 22, 24,          // 31-36
    7, 17, 26, 6, 22,                    // 37-41
};
static_assert(std::size(kUnlockThresholds) == CPlayer::kModelCount, "one unlock threshold per house model");
static_assert(std::size(kBlueprintRows) == CPlayer::kModelCount, "one blueprint row per house model");

bool ModelInRange(int model) { return model >= 0 && model < CPlayer::kModelCount; }

bool OnTutorialLevel() { return CLevelMgr::IsTutorialLevel(); }

// The half price and half time of a discounted row.
CPurchaseOption Halved(CPurchaseOption row) {
  // Both the cost and the drafting or delivery seconds go through ApplyPercent at 50 percent, so a
  // 50000 worker option costs 25000.
  row.cost = ApplyPercent(row.cost, 50, 0);
  row.seconds = ApplyPercent(row.seconds, 50, 0);
  return row;
}

// Adds amount to value without passing cap; answers what was added (0 at or above the cap).
int AddCapped(int32_t& value, int amount, int cap) {
  // Example: value 95, cap 100 and amount 10 adds 5 and answers 5; a non-positive amount or a
  // value already at the cap adds nothing.
  if (amount <= 0 || value >= cap) return 0;
  if (amount > cap - value) amount = cap - value;
  value += amount;
  return amount;
}

bool IsMaterialsAmount(int amount) {
  for (const CPurchaseOption& row : kMaterialsOptions)
    if (row.amount == amount) return true;
  return false;
}

}  // namespace

// Assigning a default-made player puts every field and all four timers back to their defaults.
void CPlayer::Reset() { *this = CPlayer(); }

void CPlayer::AddMoney(int amount, bool countsTowardEarnings) {
  // Only the amount actually added is counted, so money cut off at the cap counts neither as
  // earned nor as level earnings.
  const int added = AddCapped(m_nMoney, amount, kMaxMoney);
  if (added == 0) return;
  CountPlay(kCountMoneyEarned, added);
  // Level earnings grow only in game mode 0 from level 4 on, and only for money passed as
  // earnings; StartLevel's start money passes false.
  if (countsTowardEarnings && g_nGameMode == 0 && g_nCurrentLevel > 3) CountLevelEarnings(added);
}

void CPlayer::AddMaterials(int amount) {
  const int added = AddCapped(m_nMaterials, amount, kMaxMaterials);
  if (added != 0) CountPlay(kCountMaterialsReceived, added);
}

void CPlayer::AddWorkers(int amount) {
  const int added = AddCapped(m_nWorkers, amount, kMaxWorkers);
  if (added != 0) CountPlay(kCountWorkersHired, added);
}

// A non-positive amount succeeds without change; a shortfall fails and leaves the money untouched,
// and spending is counted only on success.
bool CPlayer::Pay(int amount) {
  if (amount <= 0) return true;
  if (m_nMoney < amount) return false;
  m_nMoney -= amount;
  CountPlay(kCountMoneySpent, amount);
  return true;
}

bool CPlayer::UseMaterials(int amount) {
  if (amount <= 0) return true;
  if (m_nMaterials < amount) return false;
  m_nMaterials -= amount;
  CountPlay(kCountMaterialsUsed, amount);
  return true;
}

// Workers fall to 0 rather than below it, and nothing is counted.
void CPlayer::RemoveWorkers(int amount) {
  if (amount <= 0) return;
  m_nWorkers = amount >= m_nWorkers ? 0 : m_nWorkers - amount;
}

bool CPlayer::HasBlueprint(int model) const { return ModelInRange(model) && m_nBlueprints[model] != 0; }

void CPlayer::GiveAllBlueprints() {
  // Starts at 1, so model 0 stays without a blueprint; the bar is then marked so it shows the new
  // ones.
  for (int model = 1; model < kModelCount; ++model)
    if (model != kModelNone) m_nBlueprints[model] = 1;
  PlayView().MarkBarForRefresh();
}

int CPlayer::GetFreeWorkers() const {
  // Workers standing on the player's plots are busy; the remainder is held between 0 and the total
  // held.
  const int free = ClampedDifference(m_nWorkers, g_CityMap.CountWorkersOnPlots(kOwnerPlayer));
  if (free < 0) return 0;
  return free > m_nWorkers ? m_nWorkers : free;
}

bool CPlayer::GetWorkerOption(int option, CPurchaseOption* out) const {
  if (out == nullptr || option < 0 || option >= static_cast<int>(std::size(kWorkerOptions))) return false;
  const CPurchaseOption& row = kWorkerOptions[option];
  *out = g_CityMap.PlayerHasWorkingModel(kModelWorkerDiscount) ? Halved(row) : row;
  return true;
}

bool CPlayer::GetMaterialsOption(int option, CPurchaseOption* out) const {
  if (out == nullptr || option < 0 || option >= static_cast<int>(std::size(kMaterialsOptions))) return false;
  const CPurchaseOption& row = kMaterialsOptions[option];
  const bool discount =
      g_CityMap.PlayerHasWorkingModel(kModelMaterialsDiscount1) || g_CityMap.PlayerHasWorkingModel(kModelMaterialsDiscount2);
  *out = discount ? Halved(row) : row;
  return true;
}

bool CPlayer::GetBlueprintOption(int model, CPurchaseOption* out) const {
  // Blueprints carry no discount, and their amount is always 1.
  if (out == nullptr || model < 1 || model >= kModelCount) return false;
  *out = {.cost = kBlueprintRows[model].cost, .amount = 1, .seconds = kBlueprintRows[model].seconds};
  return true;
}

bool CPlayer::CanHireWorkers(int option) const {
  CPurchaseOption row;
  // Only one training runs at a time, so a running timer refuses any new hire; the cap counts the
  // workers already held.
  if (m_TrainingTimer.IsActive() || !GetWorkerOption(option, &row)) return false;
  return m_nWorkers + row.amount <= kMaxWorkers && m_nMoney >= row.cost;
}

bool CPlayer::HireWorkers(int option) {
  CPurchaseOption row;
  // The row is read again to get the payload and delay. The payment follows the start and cannot
  // fail, since the check already saw enough money; the workers come only when Update sees the
  // timer end.
  if (!CanHireWorkers(option) || !GetWorkerOption(option, &row)) return false;
  m_TrainingTimer.Start(row.amount, static_cast<uint32_t>(row.seconds) * 1000);
  Pay(row.cost);
  return true;
}

bool CPlayer::CanBuyMaterials(int option) const {
  CPurchaseOption row;
  if (m_DeliveryTimer.IsActive() || !GetMaterialsOption(option, &row)) return false;
  return m_nMaterials + row.amount <= kMaxMaterials && m_nMoney >= row.cost;
}

bool CPlayer::BuyMaterials(int option) {
  CPurchaseOption row;
  if (!CanBuyMaterials(option) || !GetMaterialsOption(option, &row)) return false;
  int seconds = row.seconds;
  if (OnTutorialLevel())
    seconds = PlayView().AreTutorialTipsOn() ? kTutorialScriptDeliverySeconds : kTutorialDeliverySeconds;
  m_DeliveryTimer.Start(row.amount, static_cast<uint32_t>(seconds) * 1000);
  Pay(row.cost);
  return true;
}

bool CPlayer::CanBuyBlueprint(int model) const {
  CPurchaseOption row;
  // Refused while drafting, for a model already owned, and for model 32, which has no house.
  if (m_DraftingTimer.IsActive() || !ModelInRange(model) || m_nBlueprints[model] != 0) return false;
  if (model == kModelWithoutHouse || !GetBlueprintOption(model, &row)) return false;
  return m_nMoney >= row.cost;
}

bool CPlayer::BuyBlueprint(int model) {
  CPurchaseOption row;
  if (!CanBuyBlueprint(model) || !GetBlueprintOption(model, &row)) return false;
  // The drafting timer carries the model, which Update turns into an owned blueprint.
  m_DraftingTimer.Start(model, static_cast<uint32_t>(row.seconds) * 1000);
  Pay(row.cost);
  return true;
}

bool CPlayer::CanBuildHotels() const {
  // Once the hotel flag is set, hotels stay allowed even if the house count later drops.
  return (m_nFlags & kFlagHotelBuilt) != 0 || CountPlotsOfCategory(kCategoryHouse) >= kHousesForHotels;
}

int CPlayer::CountPlotsOfCategory(int category) const { return g_CityMap.CountOwnedPlotsOfCategory(category); }

void CPlayer::StartPaydayTimer() {
  // With the tutorial's tips on, only the level's first payday runs, at 5 seconds; once one has
  // been counted, no further payday starts.
  if (OnTutorialLevel() && PlayView().AreTutorialTipsOn()) {
    if (g_LevelStats.Get(kCountPaydays) == 0) m_PaydayTimer.Start(0, kPaydayTutorialMs);
    return;
  }
  // Otherwise 12 seconds when the player has kModelTrainStation, else 15.
  m_PaydayTimer.Start(0, g_CityMap.PlayerHasModel(kModelTrainStation) ? kPaydayTrainStationMs : kPaydayMs);
}

void CPlayer::AnnounceDelivery(int tabKind, const int* menus, int menuCount) {
  const int openMenu = PlayView().GetOpenBarMenu();
  bool menuOpen = false;
  // The tab splashes only when none of its menus is the open one; the sound plays in both cases.
  for (int i = 0; i < menuCount; ++i) menuOpen = menuOpen || menus[i] == openMenu;
  if (!menuOpen) PlayView().AnnounceBarTab(tabKind);
  PlaySoundBarResGetDone();
}

bool CPlayer::Update() {
  const bool tutorialScript = OnTutorialLevel() && PlayView().AreTutorialTipsOn();
  // Outside the tutorial script the payday timer is kept running while the level is played; under
  // the script only StartPaydayTimer's own rule restarts it.
  if (!tutorialScript && g_nPlayStateValue == kGameStatePlaying && !m_PaydayTimer.IsActive()) StartPaydayTimer();

  bool delivered = false;
  if (m_PaydayTimer.Tick()) {
    delivered = true;
    AddMoney(g_CityMap.GetPaydayIncome(), true);
    g_CityMap.StartPaydayIcons();
    HoldEvents(kEventHoldAtPaydayMs);
    m_PaydayTimer.Reset();
    // Counted before the restart, so under the tutorial script StartPaydayTimer sees this payday
    // and starts no second one.
    CountPlay(kCountPaydays);
    StartPaydayTimer();
  }
  if (m_TrainingTimer.Tick()) {
    delivered = true;
    AddWorkers(m_TrainingTimer.GetPayload());
    AnnounceDelivery(kTabWorkers, kWorkerMenus, static_cast<int>(std::size(kWorkerMenus)));
    // Each timer is reset after it delivers, so an idle timer keeps no payload, as IsConsistent
    // requires when loading.
    m_TrainingTimer.Reset();
  }
  if (m_DeliveryTimer.Tick()) {
    delivered = true;
    AddMaterials(m_DeliveryTimer.GetPayload());
    AnnounceDelivery(kTabMaterials, kMaterialsMenus, static_cast<int>(std::size(kMaterialsMenus)));
    m_DeliveryTimer.Reset();
  }
  if (m_DraftingTimer.Tick()) {
    delivered = true;
    const int model = m_DraftingTimer.GetPayload();
    // A model out of range is dropped, but the tab is still announced.
    if (ModelInRange(model)) m_nBlueprints[model] = 1;
    AnnounceDelivery(kTabBlueprints, kBlueprintMenus, static_cast<int>(std::size(kBlueprintMenus)));
    m_DraftingTimer.Reset();
  }
  if (delivered) PlayView().MarkBarForRefresh();
  return true;
}

void CPlayer::StartLevel(int startMoney, int startMaterials, int startWorkers) {
  Reset();
  // Reset has cleared everything first. Start money is not level earnings, but it still counts as
  // money earned.
  AddMoney(startMoney, false);
  AddMaterials(startMaterials);
  AddWorkers(startWorkers);
  // Blueprints are then given by the unlock rule for the current level and game mode.
  for (int model = 1; model < kModelCount; ++model)
    if (IsUnlocked(model, g_nCurrentLevel, static_cast<int>(g_nGameMode))) m_nBlueprints[model] = 1;
}

bool CPlayer::IsUnlocked(int model, int level, int mode) {
  // Model 0 and models at or beyond kModelCount never unlock.
  if (model < 1 || model >= kModelCount) return false;
  const int threshold = kUnlockThresholds[model];
  if (threshold == kAlways) return true;
  // Outside game mode 0, only the kAlways models unlock.
  if (mode != 0 || threshold == kNever) return false;
  return level > threshold;
}

bool CPlayer::Save(CSnapshotCursor& cursor) const {
  // The order must match Load's: money, workers, materials, flags, the blueprint array, then the
  // payday, training, delivery and drafting timers.
  cursor.PutInt(m_nMoney);
  cursor.PutInt(m_nWorkers);
  cursor.PutInt(m_nMaterials);
  cursor.PutUInt(m_nFlags);
  for (int32_t owned : m_nBlueprints) cursor.PutInt(owned);
  m_PaydayTimer.Save(cursor);
  m_TrainingTimer.Save(cursor);
  m_DeliveryTimer.Save(cursor);
  m_DraftingTimer.Save(cursor);
  return cursor.Ok();
}

bool CPlayer::Load(CSnapshotCursor& cursor) {
  // Reads into a fresh player and copies it over only when every read passed its range and
  // IsConsistent, so a failed load leaves the current player as it was.
  CPlayer loaded;
  cursor.GetIntIn(&loaded.m_nMoney, 0, kMaxMoney);
  cursor.GetIntIn(&loaded.m_nWorkers, 0, kMaxWorkers);
  cursor.GetIntIn(&loaded.m_nMaterials, 0, kMaxMaterials);
  cursor.GetUInt(&loaded.m_nFlags);
  // Each blueprint entry must be 0 or 1.
  for (int32_t& owned : loaded.m_nBlueprints) cursor.GetIntIn(&owned, 0, 1);
  loaded.m_PaydayTimer.Load(cursor);
  loaded.m_TrainingTimer.Load(cursor);
  loaded.m_DeliveryTimer.Load(cursor);
  loaded.m_DraftingTimer.Load(cursor);
  if (cursor.Ok() && !loaded.IsConsistent()) cursor.Fail();
  if (!cursor.Ok()) return false;
  *this = loaded;
  return true;
}

bool CPlayer::IsConsistent() const {
  // The one flag play sets; an idle timer holds nothing (a timer is reset as it delivers); the payday
  // carries no payload and runs for one of its three lengths.
  if ((m_nFlags & ~kFlagHotelBuilt) != 0) return false;
  for (const CCountdownTimer* timer : {&m_PaydayTimer, &m_TrainingTimer, &m_DeliveryTimer, &m_DraftingTimer}) {
    if (!timer->IsActive() && (timer->GetPayload() != 0 || timer->GetDuration() != 0 || timer->GetElapsed() != 0))
      return false;
  }
  if (m_PaydayTimer.IsActive()) {
    const uint32_t duration = m_PaydayTimer.GetDuration();
    if (m_PaydayTimer.GetPayload() != 0 ||
        (duration != static_cast<uint32_t>(kPaydayMs) && duration != static_cast<uint32_t>(kPaydayTrainStationMs) &&
         duration != static_cast<uint32_t>(kPaydayTutorialMs)))
      return false;
  }
  if (m_TrainingTimer.IsActive()) {
    const int workers = m_TrainingTimer.GetPayload();
    // A training payload must be one of the worker options' amounts, 1 to 3.
    if (workers < 1 || workers > 3) return false;
  }
  if (m_DeliveryTimer.IsActive() && !IsMaterialsAmount(m_DeliveryTimer.GetPayload())) return false;
  if (m_DraftingTimer.IsActive()) {
    const int model = m_DraftingTimer.GetPayload();
    // A drafting payload must be a model that can be bought.
    if (model < 1 || model >= kModelCount || model == kModelWithoutHouse) return false;
  }
  return true;
}
