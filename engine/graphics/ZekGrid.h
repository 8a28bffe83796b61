// A spatial grid: a rectangle cut into cells of power-of-two sizes, each cell a list of filed nodes.
// Every logic sprite carries one node; the tile map parks sprites far from view in grids and activates
// the nodes of cells that come into view.
//
// What callers may rely on:
// - Insert refuses (false) a node outside the grid's rectangle and moves a node filed elsewhere.
// - A node is in at most one bucket; Unlink (also run when its sprite is deleted) keeps the count right.
// - Two nodes filed in one cell come out in the reverse order of filing.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/ZekList.h"

class CZekGrid;
class CZekSprite;

struct CZekGridBucket {
  CZekList list;
  CZekGrid* pGrid = nullptr;
};

struct CZekGridNode : CZekListNode {
  CZekGridBucket* pBucket = nullptr;
  int32_t x = 0;
  int32_t y = 0;
  CZekSprite* pSprite = nullptr;

  // Takes the node out of its bucket; nothing when it is not filed.
  void Unlink();
};

class CZekGrid {
 public:
  // Cells beyond this count are refused, so a damaged world size cannot ask for unbounded memory.
  static constexpr int64_t kMaxBuckets = int64_t{1} << 22;

  CZekGrid() = default;
  virtual const char* GetRuntimeClass() const { return "CZekGrid"; }
  // Unlinks every filed node.
  virtual ~CZekGrid();
  CZekGrid(const CZekGrid&) = delete;
  CZekGrid& operator=(const CZekGrid&) = delete;
  virtual void Serialize() {}
  // Hands a filed node over to whoever runs its sprite.
  virtual bool Activate(CZekGridNode* node) = 0;

  // Width and height are |x1 - x0| and |y1 - y0|; the shifts are the truncated log2 of the cell sizes.
  // False for cell sizes below 1 or when the buckets cannot be had.
  bool InitSpriteGrid(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t cellWidth, int32_t cellHeight);
  // Files the node at the head of the cell under its x and y. False when the grid is not initialised or the
  // node lies outside x0..x0+width, y0..y0+height.
  bool Insert(CZekGridNode* node);
  // Unlinks every node of every bucket; the number unlinked.
  int Clear();

  CZekGridBucket* GetBucket(int column, int row);
  bool IsInitialised() const { return m_initialised; }
  int GetEntries() const { return m_entries; }
  int GetColumns() const { return m_columns; }
  int GetRows() const { return m_rows; }
  int GetShiftX() const { return m_shiftX; }
  int GetShiftY() const { return m_shiftY; }
  int GetCellWidth() const { return m_cellWidth; }
  int GetCellHeight() const { return m_cellHeight; }

 private:
  friend struct CZekGridNode;

  bool m_initialised = false;
  int m_entries = 0;
  int m_columns = 0;
  int m_rows = 0;
  int m_shiftX = 0;
  int m_shiftY = 0;
  int m_bucketCount = 0;
  int64_t m_width = 0;
  int64_t m_height = 0;
  int32_t m_x0 = 0, m_y0 = 0, m_x1 = 0, m_y1 = 0;
  int m_cellWidth = 0;
  int m_cellHeight = 0;
  std::vector<CZekGridBucket> m_buckets;
};
