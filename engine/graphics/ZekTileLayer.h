// One layer of the tile-map world: a columns x rows array of tile entries over a world of
// (columns x tile width) by (rows x tile height) pixels, scrolled around a view position with parallax
// and optional wrapping, with the objects placed in it parked in sprite grids.
//
// What callers may rely on:
// - After SetPosition the position lies inside the world (wrapped by remainder, or clamped), and on a
//   layer that does not wrap the visible rectangle never passes the world's right or bottom edge.
// - Each time the centre moves, the parked sprites of the grid cells that meet the grids' view windows
//   around the centre are handed to the scene's sprite list.
// - LoadFromRecord reads nothing outside the data it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/ZekElement.h"
#include "platform/Win32Types.h"

class CZekImageSet;
class CZekSpriteGridSet;

// Layer flags.
enum : uint32_t {
  kLayerMain = 0x1,
  kLayerWrapX = 0x4,
  kLayerWrapY = 0x8,
  kLayerTileSizeFromImage = 0x10,
};

constexpr int32_t kTileViewUnset = INT32_MIN;

class CZekTileLayer : public CZekElement {
 public:
  static constexpr size_t kRecordSize = 160;
  // Larger worlds are refused, so view arithmetic cannot overflow.
  static constexpr int64_t kMaxWorldSide = int64_t{1} << 30;
  // Bytes of a placed-object entry before its four texts.
  static constexpr size_t kObjectFixedSize = 284;

  CZekTileLayer() = default;
  ~CZekTileLayer() override;

  const char* GetRuntimeClass() const override { return "CZekTileLayer"; }
  bool IsValid() const override { return !m_tiles.empty() && !m_rowTable.empty(); }
  // Frees the grids (and the sprites parked only there), the tile array and the row table.
  void Term() override;
  int GetType() const override { return kZekElementTileLayer; }

  // An empty layer of that size; false for sizes below 1 or a world too large.
  bool Create(int32_t columns, int32_t rows, int32_t tileWidth, int32_t tileHeight, int32_t parallaxX,
              int32_t parallaxY, const RECT& viewRect, const char* name);
  // Reads the 160-byte record at `record`; offsets in it count from `dataStart`, which holds `dataSize`
  // bytes. `gridParams` are the manager's twelve grid parameters (cell sizes, then view sizes).
  bool LoadFromRecord(const uint8_t* record, const uint8_t* dataStart, size_t dataSize, const RECT& viewRect,
                      const int32_t* gridParams);
  void SetViewRect(const RECT& rect);
  void SetPosition(float x, float y);
  // Maps a world position to the screen through the layer's wrap and scroll.
  void WorldToScreen(int32_t* x, int32_t* y) const;
  // Clears the grids; the sprites held only there are deleted by the sprite list.
  void ClearGrids();

  int32_t GetTile(int32_t column, int32_t row) const;
  CZekSpriteGridSet* GetGrids() const { return m_pGrids; }

  float m_x = 0;
  float m_y = 0;
  float m_parallaxX = 1;
  float m_parallaxY = 1;
  std::vector<int32_t> m_tiles;
  std::vector<int32_t> m_rowTable;
  int32_t m_columns = 0;
  int32_t m_rows = 0;
  int32_t m_worldWidth = 0;
  int32_t m_worldHeight = 0;
  int32_t m_tileWidth = 0;
  int32_t m_tileHeight = 0;
  RECT m_view{kTileViewUnset, 0, 0, 0};
  int32_t m_viewWidth = 0;
  int32_t m_viewHeight = 0;
  int32_t m_halfWidth = 0;
  int32_t m_halfHeight = 0;
  int32_t m_centreX = 0;
  int32_t m_centreY = 0;
  RECT m_visible{0, 0, 0, 0};
  std::vector<CZekImageSet*> m_imageSets;
  std::string m_name;
  CZekSpriteGridSet* m_pGrids = nullptr;
  int32_t m_value120 = 0;
  int32_t m_value144 = 0;
  int32_t m_parallaxPercentX = 100;
  int32_t m_parallaxPercentY = 100;

 private:
  bool SetSizes(int32_t columns, int32_t rows, int32_t tileWidth, int32_t tileHeight);
  void UpdateVisible();
  void ActivateInView();
  bool LoadImageSets(const uint8_t* list, size_t available, uint32_t count);
  bool LoadObjects(const uint8_t* list, size_t available, uint32_t count, const int32_t* gridParams);
};
