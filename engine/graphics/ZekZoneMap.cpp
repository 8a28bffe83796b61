/*
 * Answers queries on the three kinds of zone map read from a map's zone block: Make turns a
 * record's kind into an empty map, Setup fills it from the record, and the queries read only what
 * Setup stored. Scan queries report where, moving one way from a cell, the value first changes and
 * what it becomes; Find queries report such a place only when the value met there equals a given
 * one. The rectangle kind solves each direction in closed form through Lower and Higher, with the
 * axes swapped for vertical moves, while the cell kind walks cell by cell.
 */
#include "engine/graphics/ZekZoneMap.h"

#include <cstring>

namespace {

// memcpy allows any alignment; the bytes are taken in host order.
int32_t Read32(const uint8_t* p) {
  uint32_t v = 0;
  std::memcpy(&v, p, 4);
  return static_cast<int32_t>(v);
}

}  // namespace

CZekZoneMap* CZekZoneMap::Make(int32_t kind) {
  switch (kind) {
    case kZoneConstant: return new CZekConstantZone;
    case kZoneRectangle: return new CZekRectangleZone;
    case kZoneCells: return new CZekCellZone;
    default: return nullptr;
  }
}

bool CZekConstantZone::Setup(const uint8_t* record, size_t available) {
  // Width and height are not bounded here; with either below 1, Contains is false everywhere and
  // every query answers 0.
  if (!record || available < kRecordSize) return false;
  m_width = Read32(record + 8);
  m_height = Read32(record + 12);
  m_value = Read32(record + 16);
  return true;
}

int CZekConstantZone::FindLeft(int32_t x, int32_t y, int32_t value, int32_t* outX) const {
  // Every cell holds m_value, so the neighbour matches whenever value does; x == 0 has no left
  // neighbour inside the map.
  if (!Contains(x, y) || value != m_value || x == 0) return 0;
  *outX = x - 1;
  return 1;
}

int CZekConstantZone::FindRight(int32_t x, int32_t y, int32_t value, int32_t* outX) const {
  // Example: with width 10, x 9 answers 0 and x 8 answers 9.
  if (!Contains(x, y) || value != m_value || x >= m_width - 1) return 0;
  *outX = x + 1;
  return 1;
}

int CZekConstantZone::FindUp(int32_t x, int32_t y, int32_t value, int32_t* outY) const {
  if (!Contains(x, y) || value != m_value || y == 0) return 0;
  *outY = y - 1;
  return 1;
}

int CZekConstantZone::FindDown(int32_t x, int32_t y, int32_t value, int32_t* outY) const {
  if (!Contains(x, y) || value != m_value || y >= m_height - 1) return 0;
  *outY = y + 1;
  return 1;
}

bool CZekRectangleZone::Setup(const uint8_t* record, size_t available) {
  if (!record || available < kRecordSize) return false;
  m_width = Read32(record + 8);
  m_height = Read32(record + 12);
  m_outside = Read32(record + 16);
  m_inside = Read32(record + 20);
  m_left = Read32(record + 24);
  m_top = Read32(record + 28);
  m_right = Read32(record + 32);
  m_bottom = Read32(record + 36);
  return true;
}

int32_t CZekRectangleZone::GetValue(int32_t x, int32_t y) const {
  // The rectangle is inclusive and not clipped to the map, so positions outside the map also get
  // the inside or outside value.
  return (x >= m_left && x <= m_right && y >= m_top && y <= m_bottom) ? m_inside : m_outside;
}

int CZekRectangleZone::Lower(int32_t along, int32_t across, int32_t low, int32_t high, int32_t acrossLow,
                             int32_t acrossHigh, int32_t inside, int32_t outside, int32_t* outPos,
                             int32_t* outValue) {
  // Starting below the rectangle on this axis, or level with it but outside its span across, the
  // value never changes going lower, so there is no answer.
  if (across < acrossLow || across > acrossHigh || along < low) return 0;
  // Inside the span the next change is leaving it at low - 1 with the outside value; beyond high
  // it is entering at high with the inside value. Example: with low 4 and high 7, from 5 the
  // answer is 3 (outside) and from 10 it is 7 (inside).
  if (along <= high) {
    if (low <= 0) return 0;  // nothing lies left of (or above) the map
    *outPos = low - 1;
    *outValue = outside;
  } else {
    *outPos = high;
    *outValue = inside;
  }
  return 1;
}

int CZekRectangleZone::Higher(int32_t along, int32_t across, int32_t low, int32_t high, int32_t acrossLow,
                              int32_t acrossHigh, int32_t limit, int32_t inside, int32_t outside,
                              int32_t* outPos, int32_t* outValue) {
  // Mirror of Lower: limit is the map's width or height, and a rectangle reaching limit - 1 leaves
  // no cell past it. Example: with limit 20, low 4 and high 7, from 2 the answer is 4 (inside) and
  // from 5 it is 8 (outside).
  if (across < acrossLow || across > acrossHigh || along > high) return 0;
  if (along >= low) {
    if (high >= limit - 1) return 0;
    *outPos = high + 1;
    *outValue = outside;
  } else {
    *outPos = low;
    *outValue = inside;
  }
  return 1;
}

int CZekRectangleZone::ScanLeft(int32_t x, int32_t y, int32_t* outX, int32_t* outValue) const {
  if (!Contains(x, y)) return 0;
  int32_t pos = 0, value = 0;
  if (!Lower(x, y, m_left, m_right, m_top, m_bottom, m_inside, m_outside, &pos, &value)) return 0;
  *outX = pos;
  *outValue = value;
  return 1;
}

int CZekRectangleZone::FindLeft(int32_t x, int32_t y, int32_t value, int32_t* outX) const {
  if (!Contains(x, y)) return 0;
  int32_t pos = 0, found = 0;
  // Only the first change is considered; if its value is not `value`, the search does not go on.
  if (!Lower(x, y, m_left, m_right, m_top, m_bottom, m_inside, m_outside, &pos, &found) || found != value) return 0;
  *outX = pos;
  return 1;
}

int CZekRectangleZone::ScanUp(int32_t x, int32_t y, int32_t* outY, int32_t* outValue) const {
  if (!Contains(x, y)) return 0;
  int32_t pos = 0, value = 0;
  // Vertical queries pass y as the moving axis and x as the across axis, with top and bottom as
  // the span.
  if (!Lower(y, x, m_top, m_bottom, m_left, m_right, m_inside, m_outside, &pos, &value)) return 0;
  *outY = pos;
  *outValue = value;
  return 1;
}

int CZekRectangleZone::FindUp(int32_t x, int32_t y, int32_t value, int32_t* outY) const {
  if (!Contains(x, y)) return 0;
  int32_t pos = 0, found = 0;
  if (!Lower(y, x, m_top, m_bottom, m_left, m_right, m_inside, m_outside, &pos, &found) || found != value) return 0;
  *outY = pos;
  return 1;
}

int CZekRectangleZone::ScanRight(int32_t x, int32_t y, int32_t* outX, int32_t* outValue) const {
  if (!Contains(x, y)) return 0;
  int32_t pos = 0, value = 0;
  if (!Higher(x, y, m_left, m_right, m_top, m_bottom, m_width, m_inside, m_outside, &pos, &value)) return 0;
  *outX = pos;
  *outValue = value;
  return 1;
}

int CZekRectangleZone::FindRight(int32_t x, int32_t y, int32_t value, int32_t* outX) const {
  if (!Contains(x, y)) return 0;
  int32_t pos = 0, found = 0;
  if (!Higher(x, y, m_left, m_right, m_top, m_bottom, m_width, m_inside, m_outside, &pos, &found) ||
      found != value)
    return 0;
  *outX = pos;
  return 1;
}

int CZekRectangleZone::ScanDown(int32_t x, int32_t y, int32_t* outY, int32_t* outValue) const {
  if (!Contains(x, y)) return 0;
  int32_t pos = 0, value = 0;
  if (!Higher(y, x, m_top, m_bottom, m_left, m_right, m_height, m_inside, m_outside, &pos, &value)) return 0;
  *outY = pos;
  *outValue = value;
  return 1;
}

int CZekRectangleZone::FindDown(int32_t x, int32_t y, int32_t value, int32_t* outY) const {
  if (!Contains(x, y)) return 0;
  int32_t pos = 0, found = 0;
  if (!Higher(y, x, m_top, m_bottom, m_left, m_right, m_height, m_inside, m_outside, &pos, &found) ||
      found != value)
    return 0;
  *outY = pos;
  return 1;
}

bool CZekCellZone::Setup(const uint8_t* record, size_t available) {
  // The header must be present before its width and height are read.
  if (!record || available < kHeaderSize) return false;
  const int32_t width = Read32(record + 8);
  const int32_t height = Read32(record + 12);
  if (width < 1 || height < 1) return false;
  int32_t shift = 0;
  // shift counts halvings, so width 8 gives 3; width 6 gives 2, and since 1 << 2 is not 6 it is
  // refused.
  for (int32_t w = width; w > 1; w /= 2) ++shift;
  if ((int64_t{1} << shift) != width) return false;
  // Both factors are below 2^31, so the product cannot overflow 64 bits.
  const uint64_t count = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  // The cells must lie inside the zone block: a record claiming more would read past the map.
  if (count > available - kHeaderSize) return false;
  // The cells are copied, so the zone keeps no pointer into the map image.
  m_cells.assign(record + kHeaderSize, record + kHeaderSize + count);
  m_width = width;
  m_height = height;
  m_shift = shift;
  return true;
}

// Cell puts row y at y << m_shift: with width 8, cell (3, 2) is byte 19.
int32_t CZekCellZone::GetValue(int32_t x, int32_t y) const { return Contains(x, y) ? Cell(x, y) : 0; }

int CZekCellZone::Walk(int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t value, bool differ,
                       int32_t* outPos, int32_t* outValue) const {
  // The start cell is only checked to lie in the map; the first cell examined is the next one
  // along.
  if (!Contains(x, y)) return 0;
  for (x += dx, y += dy; Contains(x, y); x += dx, y += dy) {
    const int32_t cell = Cell(x, y);
    // With differ true the walk stops at the first cell unlike `value`, with false at the first
    // cell equal to it; leaving the map answers 0.
    if ((cell != value) == differ) {
      *outPos = dx != 0 ? x : y;
      if (outValue) *outValue = cell;
      return 1;
    }
  }
  return 0;
}

int CZekCellZone::ScanLeft(int32_t x, int32_t y, int32_t* outX, int32_t* outValue) const {
  // The start cell's own value is the reference, so this finds the next change; Contains comes
  // first because Cell does not bound its index.
  return Contains(x, y) ? Walk(x, y, -1, 0, Cell(x, y), true, outX, outValue) : 0;
}

int CZekCellZone::FindLeft(int32_t x, int32_t y, int32_t value, int32_t* outX) const {
  // Walk checks the start cell itself, so Find needs no Contains here.
  return Walk(x, y, -1, 0, value, false, outX, nullptr);
}

int CZekCellZone::ScanUp(int32_t x, int32_t y, int32_t* outY, int32_t* outValue) const {
  return Contains(x, y) ? Walk(x, y, 0, -1, Cell(x, y), true, outY, outValue) : 0;
}

int CZekCellZone::FindUp(int32_t x, int32_t y, int32_t value, int32_t* outY) const {
  return Walk(x, y, 0, -1, value, false, outY, nullptr);
}

int CZekCellZone::ScanRight(int32_t x, int32_t y, int32_t* outX, int32_t* outValue) const {
  return Contains(x, y) ? Walk(x, y, 1, 0, Cell(x, y), true, outX, outValue) : 0;
}

int CZekCellZone::FindRight(int32_t x, int32_t y, int32_t value, int32_t* outX) const {
  return Walk(x, y, 1, 0, value, false, outX, nullptr);
}

int CZekCellZone::ScanDown(int32_t x, int32_t y, int32_t* outY, int32_t* outValue) const {
  return Contains(x, y) ? Walk(x, y, 0, 1, Cell(x, y), true, outY, outValue) : 0;
}

int CZekCellZone::FindDown(int32_t x, int32_t y, int32_t value, int32_t* outY) const {
  return Walk(x, y, 0, 1, value, false, outY, nullptr);
}
