/*
 * Builds three sprite grids that share one world rectangle, each with its own cell size, and keeps
 * a view window and half-view size per grid. InsertSpriteInGrids files a sprite in the grid its
 * flags select and registers it in the owner's all-sprites map. ClearGrids empties the grids and
 * then has the owner delete the sprites that existed only there.
 */
#include "engine/graphics/ZekSpriteGridSet.h"

#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"

bool CZekSpriteGridSet::BuildSpriteGrids(CZekSpriteList* owner, const RECT& world, int32_t cellWidth1,
                                         int32_t cellHeight1, int32_t cellWidth2, int32_t cellHeight2,
                                         int32_t cellWidth3, int32_t cellHeight3, int32_t viewWidth1,
                                         int32_t viewHeight1, int32_t viewWidth2, int32_t viewHeight2,
                                         int32_t viewWidth3, int32_t viewHeight3) {
  const int32_t l = world.left, t = world.top, r = world.right, b = world.bottom;
  // Evaluation stops at the first grid that fails, leaving the later grids as they were.
  if (!m_grid1.InitSpriteGrid(l, t, r, b, cellWidth1, cellHeight1) ||
      !m_grid2.InitSpriteGrid(l, t, r, b, cellWidth2, cellHeight2) ||
      !m_grid3.InitSpriteGrid(l, t, r, b, cellWidth3, cellHeight3))
    return false;
  // View windows are inclusive, so a view width of 640 gives right 639.
  m_view1 = RECT{0, 0, viewWidth1 - 1, viewHeight1 - 1};
  m_view2 = RECT{0, 0, viewWidth2 - 1, viewHeight2 - 1};
  m_view3 = RECT{0, 0, viewWidth3 - 1, viewHeight3 - 1};
  // Halves use integer division; for example, a view width of 641 gives 320.
  m_half1[0] = viewWidth1 / 2;
  m_half1[1] = viewHeight1 / 2;
  m_half2[0] = viewWidth2 / 2;
  m_half2[1] = viewHeight2 / 2;
  m_half3[0] = viewWidth3 / 2;
  m_half3[1] = viewHeight3 / 2;
  m_pOwner = owner;
  m_world = world;
  // The sentinel marks that no view position has been seen yet.
  m_lastViewX = m_lastViewY = kNoViewPosition;
  return true;
}

CZekSpriteGrid* CZekSpriteGridSet::GetGrid(int which) {
  switch (which) {
    case 1: return &m_grid1;
    case 2: return &m_grid2;
    case 3: return &m_grid3;
    default: return nullptr;
  }
}

bool CZekSpriteGridSet::InsertSpriteInGrids(CZekSprite* sprite) {
  if (!sprite || !m_pOwner) return false;
  // Grid 2 wins when both grid flags are set.
  CZekSpriteGrid& grid = (sprite->m_flags & kSpriteGrid2) ? m_grid2 : (sprite->m_flags & kSpriteGrid3) ? m_grid3 : m_grid1;
  if (!grid.Insert(&sprite->m_gridNode)) return false;
  // Only a node the grid accepted gets its sprite into the all-sprites map.
  m_pOwner->AddToAllSprites(sprite);
  return true;
}

int CZekSpriteGridSet::ClearGrids() {
  // The grids are cleared before the purge, so the purge finds the parked sprites that are no
  // longer in any bucket.
  const int count = m_grid1.Clear() + m_grid2.Clear() + m_grid3.Clear();
  if (m_pOwner) m_pOwner->PurgeUnlisted();
  return count;
}
