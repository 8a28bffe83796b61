/*
 * Files grid nodes into per-cell intrusive lists held in a vector of buckets. InitSpriteGrid sizes
 * the vector after a Clear, and each bucket points back at its grid so that a node's Unlink can
 * lower the grid's entry count. Insert maps a position to a row-major cell, ending the node's old
 * filing first. Clear and the destructor only unlink nodes and never delete them.
 */
#include "engine/graphics/ZekGrid.h"

#include <cmath>
#include <cstdlib>
#include <new>

void CZekGridNode::Unlink() {
  if (!pBucket) return;
  pBucket->list.Remove(this);
  // The count check keeps the entry count from ever dropping below zero.
  if (pBucket->pGrid && pBucket->pGrid->m_entries > 0) --pBucket->pGrid->m_entries;
  pBucket = nullptr;
}

CZekGrid::~CZekGrid() { Clear(); }

bool CZekGrid::InitSpriteGrid(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t cellWidth,
                              int32_t cellHeight) {
  if (cellWidth < 1 || cellHeight < 1) return false;
  // Clear comes first because the assign below replaces the buckets that filed nodes point into,
  // so a node still filed would keep a dangling bucket pointer.
  Clear();
  m_initialised = false;
  m_width = std::llabs(int64_t{x1} - x0);
  m_height = std::llabs(int64_t{y1} - y0);
  // Cell sizes round down to a power of two: a cell width of 48 gives shift 5 and m_cellWidth 32.
  m_shiftX = static_cast<int>(std::log(static_cast<double>(cellWidth)) / std::log(2.0));
  m_shiftY = static_cast<int>(std::log(static_cast<double>(cellHeight)) / std::log(2.0));
  m_cellWidth = 1 << m_shiftX;
  m_cellHeight = 1 << m_shiftY;
  // The extra column and row hold positions exactly on the far edge, which Insert accepts: width
  // 100 with 32-wide cells gives 4 columns, and dx 100 >> 5 lands in column 3.
  const int64_t columns = m_width / m_cellWidth + 1;
  const int64_t rows = m_height / m_cellHeight + 1;
  if (columns > kMaxBuckets || rows > kMaxBuckets || columns * rows > kMaxBuckets) return false;
  m_x0 = x0;
  m_y0 = y0;
  m_x1 = x1;
  m_y1 = y1;
  m_columns = static_cast<int>(columns);
  m_rows = static_cast<int>(rows);
  m_bucketCount = static_cast<int>(columns * rows);
  try {
    m_buckets.assign(static_cast<size_t>(m_bucketCount), CZekGridBucket{});
  } catch (const std::bad_alloc&) {
    m_buckets.clear();
    return false;
  }
  for (CZekGridBucket& bucket : m_buckets) bucket.pGrid = this;
  m_entries = 0;
  m_initialised = true;
  return true;
}

bool CZekGrid::Insert(CZekGridNode* node) {
  if (!node || !m_initialised) return false;
  const int64_t dx = int64_t{node->x} - m_x0, dy = int64_t{node->y} - m_y0;
  // Outside the rectangle a cell index would land in another cell's bucket or past the last one.
  if (dx < 0 || dy < 0 || dx > m_width || dy > m_height) return false;
  node->Unlink();
  // Row-major index, the same layout GetBucket reads.
  const int64_t cell = (dy >> m_shiftY) * m_columns + (dx >> m_shiftX);
  CZekGridBucket* bucket = &m_buckets[static_cast<size_t>(cell)];
  node->pBucket = bucket;
  bucket->list.PushFront(node);
  ++m_entries;
  return true;
}

int CZekGrid::Clear() {
  int count = 0;
  for (CZekGridBucket& bucket : m_buckets) {
    while (CZekListNode* head = bucket.list.GetHead()) {
      auto* node = static_cast<CZekGridNode*>(head);
      bucket.list.Remove(node);
      // Nodes are only taken out of their lists here; the count is reset in one go below rather
      // than node by node through Unlink.
      node->pBucket = nullptr;
      ++count;
    }
  }
  m_entries = 0;
  return count;
}

CZekGridBucket* CZekGrid::GetBucket(int column, int row) {
  if (!m_initialised || column < 0 || row < 0 || column >= m_columns || row >= m_rows) return nullptr;
  return &m_buckets[static_cast<size_t>(row) * m_columns + column];
}
