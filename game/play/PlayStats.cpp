/*
 * Keeps the two play records and the routines that add to both at once. Each record holds the
 * counters, the level earnings and the per-model construction and purchase counts, and every adder
 * ignores amounts of 0 or less and saturates instead of wrapping. Save writes a record in a fixed
 * order. Load reads into a fresh record, checks every value and replaces the current one only when
 * all of them passed.
 */
#include "game/play/PlayStats.h"

#include <cstdint>

#include "engine/core/ValueRange.h"
#include "game/play/SnapshotCursor.h"

CPlayStats g_GameStats;
CPlayStats g_LevelStats;

namespace {

// Per-model counts exist only for models 0 to 31; other models still reach the totals.
bool ModelCounted(int model) { return model >= 0 && model < CPlayStats::kModelsCounted; }

}  // namespace

void CPlayStats::Reset() {
  // Kept aside before the default assignment wipes the record, then put back.
  const int32_t cardsOpened = m_nCounters[kCountCardsOpened];
  *this = CPlayStats();
  m_nCounters[kCountCardsOpened] = cardsOpened;
}

int32_t CPlayStats::Get(int counter) const {
  return counter >= 0 && counter < kPlayCounterCount ? m_nCounters[counter] : 0;
}

int32_t CPlayStats::GetConstructionsOfModel(int model) const {
  return ModelCounted(model) ? m_nConstructions[model] : 0;
}

int32_t CPlayStats::GetPurchasesOfModel(int model) const { return ModelCounted(model) ? m_nPurchases[model] : 0; }

void CPlayStats::Add(int counter, int32_t amount) {
  if (counter < 0 || counter >= kPlayCounterCount) return;
  // A count never falls, and stops at the largest value instead of wrapping to one a load would refuse.
  if (amount > 0) m_nCounters[counter] = SaturatingAdd(m_nCounters[counter], amount);
}

void CPlayStats::AddLevelEarnings(int64_t amount) {
  if (amount <= 0) return;
  // Compares against the room left so the sum never overflows: at 999999999000, adding 5000 stops
  // at the cap.
  m_nLevelEarnings = amount >= kMaxLevelEarnings - m_nLevelEarnings ? kMaxLevelEarnings : m_nLevelEarnings + amount;
}

void CPlayStats::AddConstructionOfModel(int model) {
  if (ModelCounted(model)) m_nConstructions[model] = SaturatingAdd(m_nConstructions[model], 1);
}

void CPlayStats::AddPurchaseOfModel(int model) {
  if (ModelCounted(model)) m_nPurchases[model] = SaturatingAdd(m_nPurchases[model], 1);
}

bool CPlayStats::Save(CSnapshotCursor& cursor) const {
  // 21 counters of 4 bytes, 8 bytes of earnings, two arrays of 32 counts and the cards-opened
  // counter last: 84 + 8 + 256 + 4 = 352 bytes.
  for (int i = 0; i < kCountCardsOpened; ++i) cursor.PutInt(m_nCounters[i]);
  cursor.PutInt64(m_nLevelEarnings);
  for (int32_t n : m_nConstructions) cursor.PutInt(n);
  for (int32_t n : m_nPurchases) cursor.PutInt(n);
  cursor.PutInt(m_nCounters[kCountCardsOpened]);
  return cursor.Ok();
}

bool CPlayStats::Load(CSnapshotCursor& cursor) {
  CPlayStats loaded;
  for (int i = 0; i < kCountCardsOpened; ++i) cursor.GetIntIn(&loaded.m_nCounters[i], 0, INT32_MAX);
  cursor.GetInt64(&loaded.m_nLevelEarnings);
  // The earnings check runs only after a good read, so it never judges an unread value.
  if (cursor.Ok() && (loaded.m_nLevelEarnings < 0 || loaded.m_nLevelEarnings > kMaxLevelEarnings)) cursor.Fail();
  for (int32_t& n : loaded.m_nConstructions) cursor.GetIntIn(&n, 0, INT32_MAX);
  for (int32_t& n : loaded.m_nPurchases) cursor.GetIntIn(&n, 0, INT32_MAX);
  cursor.GetIntIn(&loaded.m_nCounters[kCountCardsOpened], 0, INT32_MAX);
  if (!cursor.Ok()) return false;
  *this = loaded;
  return true;
}

void CountPlay(int counter, int32_t amount) {
  g_GameStats.Add(counter, amount);
  g_LevelStats.Add(counter, amount);
}

void CountLevelEarnings(int64_t amount) {
  g_GameStats.AddLevelEarnings(amount);
  g_LevelStats.AddLevelEarnings(amount);
}

void CountHousePurchase(int model) {
  CountPlay(kCountHousesBought);
  g_GameStats.AddPurchaseOfModel(model);
  g_LevelStats.AddPurchaseOfModel(model);
}

void CountConstruction(int model) {
  CountPlay(kCountConstructions);
  g_GameStats.AddConstructionOfModel(model);
  g_LevelStats.AddConstructionOfModel(model);
}
