// The player's resources during a level: money, hired workers, materials, the flag word, the blueprints
// owned per house model and the four purchase timers (rent payday, worker training, materials delivery,
// blueprint drafting). A purchase pays at once and delivers when its timer runs out during play. One
// global object, g_Player, reset and refilled by each level start.
//
// Every payment of the play rules goes through Pay, and every credit through AddMoney, AddMaterials and
// AddWorkers, which count what they did in both play-counter records; all four ignore amounts of 0 or
// less, so no counter ever falls.
#pragma once

#include <cstdint>

#include "game/play/CountdownTimer.h"

class CSnapshotCursor;

// One row of a purchase table: its price, what it delivers (workers, materials, or 1 for a blueprint)
// and the seconds until it arrives.
struct CPurchaseOption {
  int cost;
  int amount;
  int seconds;
};

class CPlayer {
public:
  static constexpr int kMaxMoney = 99999999;
  static constexpr int kMaxWorkers = 99;
  static constexpr int kMaxMaterials = 999999;
  static constexpr int kModelCount = 42;
  // Flag bit: a hotel's construction has ended, which lifts the hotel rule.
  static constexpr uint32_t kFlagHotelBuilt = 1;
  // Size of the player's block in the whole-game snapshot.
  static constexpr int kSnapshotSize = 248;

  // Both reset every field and timer.
  void Init() { Reset(); }
  void Term() { Reset(); }
  void Reset();

  // Below the cap only, the amount cut so money never exceeds it; counted as money earned in both
  // records. With countsTowardEarnings, in career mode above level 3, also added to the level earnings.
  void AddMoney(int amount, bool countsTowardEarnings);
  // Capped at 999,999; counted as materials received.
  void AddMaterials(int amount);
  // Capped at 99; counted as workers hired.
  void AddWorkers(int amount);
  // False and nothing taken when money is short; otherwise money falls and money spent rises in both
  // records. Amounts of 0 or less take nothing and answer true.
  bool Pay(int amount);
  // Materials a job takes: false and nothing taken when short; otherwise counted as materials used in
  // both records. Amounts of 0 or less take nothing and answer true.
  bool UseMaterials(int amount);
  // Hired workers who leave (a worker sent to a shop for good); never below 0.
  void RemoveWorkers(int amount);

  int GetMoney() const { return m_nMoney; }
  int GetWorkers() const { return m_nWorkers; }
  int GetMaterials() const { return m_nMaterials; }
  uint32_t GetFlags() const { return m_nFlags; }
  void SetFlag(uint32_t bits) { m_nFlags |= bits; }
  // Model 0 to 41 owned; false outside.
  bool HasBlueprint(int model) const;
  // Hired workers not bound to jobs on the player's plots, 0 to workers.
  int GetFreeWorkers() const;

  // The rows of the purchase tables: workers options 0 to 2, materials options 0 to 5, blueprints by
  // house model 1 to 41. False (out untouched) when the row does not exist. Workers cost half and take
  // half the time while the player has a working model 8, materials while a working model 9 or 19.
  bool GetWorkerOption(int option, CPurchaseOption* out) const;
  bool GetMaterialsOption(int option, CPurchaseOption* out) const;
  bool GetBlueprintOption(int model, CPurchaseOption* out) const;

  bool CanHireWorkers(int option) const;
  bool HireWorkers(int option);
  bool CanBuyMaterials(int option) const;
  // On tutorial levels the delivery takes 4 s, or 7 s while the tutorial script runs.
  bool BuyMaterials(int option);
  // Model 32 is refused: it has a blueprint row but no house can be built from it.
  bool CanBuyBlueprint(int model) const;
  bool BuyBlueprint(int model);
  // The developer's aid: every blueprint a house can be built from (models 1 to 41 but 32).
  void GiveAllBlueprints();

  // Hotel rule: the hotel flag, or at least 4 houses owned.
  bool CanBuildHotels() const;
  int CountPlotsOfCategory(int category) const;

  // 15 s, or 12 s while the player owns a train station (model 40). On a tutorial level while the
  // tutorial script runs, 5 s and only before the level's first payday (otherwise not started).
  void StartPaydayTimer();
  // Once per frame: starts the payday timer when due, then ticks payday, training, delivery and
  // drafting in that order and delivers each that expired.
  bool Update();
  // The level start: reset, the level's start resources (the money not counted toward the earnings),
  // then the blueprints the current level and game mode unlock.
  void StartLevel(int startMoney, int startMaterials, int startWorkers);

  const CCountdownTimer& GetPaydayTimer() const { return m_PaydayTimer; }
  const CCountdownTimer& GetTrainingTimer() const { return m_TrainingTimer; }
  const CCountdownTimer& GetDeliveryTimer() const { return m_DeliveryTimer; }
  const CCountdownTimer& GetDraftingTimer() const { return m_DraftingTimer; }

  // Money, workers, materials, flags, the 42 blueprint values, then the payday, training, delivery and
  // drafting timers: 248 bytes. Load refuses values outside their ranges and leaves the player as it
  // was when it fails.
  bool Save(CSnapshotCursor& cursor) const;
  bool Load(CSnapshotCursor& cursor);

  // Whether a career level (strictly above the model's threshold) gives the model's blueprint: model 1
  // always, in casual mode (1) no other; models outside 1 to 41 never.
  static bool IsUnlocked(int model, int level, int mode);

private:
  // The splash and tab flash of a finished purchase (skipped while one of the tab's menus is open) and
  // the bar's cue.
  static void AnnounceDelivery(int tabKind, const int* menus, int menuCount);
  // The values a loaded block may hold.
  bool IsConsistent() const;

  int32_t m_nMoney = 0;
  int32_t m_nWorkers = 0;
  int32_t m_nMaterials = 0;
  uint32_t m_nFlags = 0;
  int32_t m_nBlueprints[kModelCount] = {};
  CCountdownTimer m_PaydayTimer;
  CCountdownTimer m_TrainingTimer;   // payload: workers in training
  CCountdownTimer m_DeliveryTimer;   // payload: materials on the way
  CCountdownTimer m_DraftingTimer;   // payload: the house model drafted
};

extern CPlayer g_Player;
