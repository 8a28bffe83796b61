/*
 * Keeps one plot's house sprites. Init takes the plot index and makes one sprite per kRows row at
 * the plot's map position, and each row keeps the serial the sprite list returned. CreateSprite
 * and Reset both go through RemoveSprite, so a row never holds two sprites. Load restores only the
 * index and zeroes ids and serials without removing anything.
 */
#include "game/play/HouseSprites.h"

#include "game/app/SpriteRoutines.h"
#include "game/play/Plot.h"
#include "game/play/PlotLogicHelpers.h"
#include "game/play/SnapshotCursor.h"

const CHouseSprites::Row CHouseSprites::kRows[kSpriteCount] = {
    {kHouseJobId, "HouseJobLogic", 100},          {kHouseStateId, "HouseStateLogic", 110},
    {kHouseUpgradeId, "HouseUpgradeLogic", 100},  {kHouseWorkersId, "HouseWorkersLogic", 105},
    {kHouseConstructId, "HouseConstructLogic", 40}, {kHouseDemolishId, "HouseDemolishLogic", 35},
    {kHousePriceId, "HousePriceLogic", 112},      {kHousePrimeId, "HousePrimeLogic", 105},
    {kHouseInspectedId, "HouseInspectedLogic", 105}, {kHouseDonateId, "HouseDonateLogic", 105},
    {kHouseAppealId, "HouseAppealLogic", 105},    {kHouseAppealRingId, "HouseAppealRingLogic", 104},
    {kHousePaintId, "HousePaintLogic", 10},       {kHouseLandscapeId, "HouseLandscapeLogic", 12},
    {kHouseTouchId, "HouseTouchLogic", 120},      {kHouseLightningId, "HouseLightningLogic", 105},
    {kHouseAniId, "HouseAniLogic", 15},           {kHouseRestoreId, "HouseRestoreLogic", 40},
    {kHouseSmokeId, "HouseSmokeLogic", 80},
};

bool CHouseSprites::Init(int plotIndex) {
  if (plotIndex < 0) return false;
  Reset();
  PlotIndex = plotIndex;
  // Each row is tried on its own. A row whose sprite is not made keeps id and serial 0, and Init
  // still returns true.
  for (int row = 0; row < kSpriteCount; ++row) CreateSprite(row);
  return true;
}

void CHouseSprites::Reset() {
  for (int row = 0; row < kSpriteCount; ++row) RemoveSprite(row);
  PlotIndex = -1;
}

bool CHouseSprites::CreateSprite(int row) {
  if (row < 0 || row >= kSpriteCount || PlotIndex < 0) return false;
  RemoveSprite(row);
  const CPlot* plot = g_CityMap.GetPlot(PlotIndex);
  // A plot the map cannot give puts the sprites at 0,0 rather than failing.
  const int x = plot != nullptr ? plot->XMap : 0;
  const int y = plot != nullptr ? plot->YMap : 0;
  CZekSprite* s = plotlogic::CreatePlotSprite(kRows[row].id, PlotIndex, x, y, kRows[row].depth, kRows[row].logic);
  if (s == nullptr) return false;
  Ids[row] = kRows[row].id;
  Serials[row] = s->m_serial;
  return true;
}

void CHouseSprites::RemoveSprite(int row) {
  if (row < 0 || row >= kSpriteCount) return;
  // Serial 0 marks an empty row, so for an unmade row nothing is asked of the sprite list.
  if (Serials[row] != 0) ::RemoveSprite(Serials[row], false);
  Ids[row] = 0;
  Serials[row] = 0;
}

bool CHouseSprites::Save(CSnapshotCursor& cursor) const { return cursor.PutInt(PlotIndex); }

bool CHouseSprites::Load(CSnapshotCursor& cursor) {
  int32_t index = -1;
  if (!cursor.GetIntIn(&index, -1, 23)) return false;
  PlotIndex = index;
  for (int row = 0; row < kSpriteCount; ++row) {
    Ids[row] = 0;
    Serials[row] = 0;
  }
  return true;
}
