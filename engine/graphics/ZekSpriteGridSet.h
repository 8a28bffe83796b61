// Three sprite grids over one world rectangle, with their own cell sizes and view windows, for three
// classes of parked sprites: grid 2 takes sprites flagged 0x800000, grid 3 those flagged 0x1000000, grid 1
// the rest.
#pragma once

#include <cstdint>

#include "engine/graphics/ZekSpriteGrid.h"
#include "platform/Win32Types.h"

class CZekSprite;
class CZekSpriteList;

class CZekSpriteGridSet {
 public:
  static constexpr int32_t kNoViewPosition = -22222;

  CZekSpriteGridSet() = default;
  CZekSpriteGridSet(const CZekSpriteGridSet&) = delete;
  CZekSpriteGridSet& operator=(const CZekSpriteGridSet&) = delete;

  // The three grids over the world rectangle with their cell sizes; view windows (0, 0, w - 1, h - 1) and
  // half sizes from the view sizes; last view position none. False when any grid fails.
  bool BuildSpriteGrids(CZekSpriteList* owner, const RECT& world, int32_t cellWidth1, int32_t cellHeight1,
                        int32_t cellWidth2, int32_t cellHeight2, int32_t cellWidth3, int32_t cellHeight3,
                        int32_t viewWidth1, int32_t viewHeight1, int32_t viewWidth2, int32_t viewHeight2,
                        int32_t viewWidth3, int32_t viewHeight3);
  // Files the sprite's node in its grid and the sprite in the owner's all-sprites map; false when the
  // node is refused (outside the world) or there is no owner.
  bool InsertSpriteInGrids(CZekSprite* sprite);
  // Clears the three grids (the sum unlinked), then the owner deletes the sprites held only there.
  int ClearGrids();

  CZekSpriteGrid* GetGrid(int which);

  CZekSpriteList* m_pOwner = nullptr;
  CZekSpriteGrid m_grid1;
  CZekSpriteGrid m_grid2;
  CZekSpriteGrid m_grid3;
  RECT m_view1{0, 0, 0, 0};
  RECT m_view3{0, 0, 0, 0};
  RECT m_view2{0, 0, 0, 0};
  int32_t m_half1[2] = {0, 0};
  int32_t m_half2[2] = {0, 0};
  int32_t m_half3[2] = {0, 0};
  RECT m_world{0, 0, 0, 0};
  int32_t m_lastViewX = kNoViewPosition;
  int32_t m_lastViewY = kNoViewPosition;
};
