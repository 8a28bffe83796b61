// The play counters: what the player did, kept twice, for the whole game and for the running level.
//
// Every writer counts through the routines at the end of this header, which add to both records at
// once. The goals and the level-end rating read the level record; the whole-game record is saved with
// the game. Counters never fall: amounts of 0 or less are ignored, and a count stops at its largest
// value instead of wrapping.
#pragma once

#include <cstdint>

class CSnapshotCursor;

// The counters in their record order.
enum EPlayCounter {
  kCountHousesBought = 0,
  kCountHousesSold = 1,
  kCountConstructions = 2,
  kCountDemolitions = 3,
  kCountRepairs = 4,
  kCountUpgrades = 5,
  kCountPaydays = 6,
  kCountLevelRestarts = 7,
  kCountInspections = 8,
  kCountPermits = 9,
  kCountPaints = 10,
  kCountLandscapings = 11,
  kCountParkCleanings = 12,
  kCountWorkerAssignments = 13,
  kCountRoyaltyChecks = 14,
  kCountRestorations = 15,
  kCountWorkersHired = 16,
  kCountMaterialsReceived = 17,
  kCountMaterialsUsed = 18,
  kCountMoneyEarned = 19,
  kCountMoneySpent = 20,
  // Survives Reset, so the level record's copy runs for the whole game.
  kCountCardsOpened = 21,
  kPlayCounterCount = 22,
};

class CPlayStats {
public:
  // Size of one record in the whole-game snapshot.
  static constexpr int kSnapshotSize = 352;
  // House models 0 to 31 are counted per model; higher models only in the totals.
  static constexpr int kModelsCounted = 32;
  // The level earnings stop here.
  static constexpr int64_t kMaxLevelEarnings = 999999999999LL;

  // Every counter, both arrays and the level earnings to 0, except the cards opened.
  void Reset();

  // The counter's value; 0 for a counter outside the record.
  int32_t Get(int counter) const;
  int64_t GetLevelEarnings() const { return m_nLevelEarnings; }
  int32_t GetConstructionsOfModel(int model) const;
  int32_t GetPurchasesOfModel(int model) const;

  // Add to this record only; the counting routines below are what writers call.
  void Add(int counter, int32_t amount);
  void AddLevelEarnings(int64_t amount);
  // A passed level's earnings, once added to the profile, start again from 0.
  void ClearLevelEarnings() { m_nLevelEarnings = 0; }
  void AddConstructionOfModel(int model);
  void AddPurchaseOfModel(int model);

  // Counters 0 to 20, the level earnings (8 bytes), the construction and purchase arrays, then the cards
  // opened: 352 bytes. Load refuses a negative counter and earnings beyond their cap, and leaves the
  // record as it was when it fails.
  bool Save(CSnapshotCursor& cursor) const;
  bool Load(CSnapshotCursor& cursor);

private:
  int32_t m_nCounters[kPlayCounterCount] = {};
  int64_t m_nLevelEarnings = 0;
  int32_t m_nConstructions[kModelsCounted] = {};
  int32_t m_nPurchases[kModelsCounted] = {};
};

// The whole-game record (cleared when a new game starts) and the level record (cleared at every level
// reset); the snapshot holds them in this order.
extern CPlayStats g_GameStats;
extern CPlayStats g_LevelStats;

// Adds amount (ignored when 0 or less) to the counter of both records.
void CountPlay(int counter, int32_t amount = 1);
// Adds to the level earnings of both records, each stopping at the cap.
void CountLevelEarnings(int64_t amount);
// A house bought at its asking price: counter 0, and the model's purchases when it is below 32.
void CountHousePurchase(int model);
// A construction finished: counter 2, and the model's constructions when it is below 32.
void CountConstruction(int model);
