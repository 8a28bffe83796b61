// Zone maps of the tile-map world: a value for every cell (x, y) of a width x height area, and for a
// starting cell, where the value changes next in one of the four directions.
//
// What callers may rely on:
// - Kind 1 answers one value everywhere, kind 2 an inside value within an inclusive rectangle and an
//   outside value elsewhere, kind 3 one byte per cell (width a power of two).
// - Every query returns 1 with its out-values filled, or 0 with them untouched. A query that starts
//   outside the map answers 0; a kind-3 value look-up outside the map answers 0.
// - Setup reads a record of the map's zone block (little-endian) and refuses one that does not fit in the
//   bytes given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum : int32_t {
  kZoneConstant = 1,
  kZoneRectangle = 2,
  kZoneCells = 3,
};

class CZekZoneMap {
 public:
  virtual ~CZekZoneMap() = default;
  virtual int32_t GetKind() const = 0;
  // Reads the record from `record` with `available` bytes left in the zone block; false when refused.
  virtual bool Setup(const uint8_t* record, size_t available) = 0;
  // Bytes the record took (valid after a successful Setup).
  virtual size_t GetRecordSize() const = 0;
  virtual int32_t GetValue(int32_t x, int32_t y) const = 0;

  virtual int ScanLeft(int32_t x, int32_t y, int32_t* outX, int32_t* outValue) const = 0;
  virtual int FindLeft(int32_t x, int32_t y, int32_t value, int32_t* outX) const = 0;
  virtual int ScanUp(int32_t x, int32_t y, int32_t* outY, int32_t* outValue) const = 0;
  virtual int FindUp(int32_t x, int32_t y, int32_t value, int32_t* outY) const = 0;
  virtual int ScanRight(int32_t x, int32_t y, int32_t* outX, int32_t* outValue) const = 0;
  virtual int FindRight(int32_t x, int32_t y, int32_t value, int32_t* outX) const = 0;
  virtual int ScanDown(int32_t x, int32_t y, int32_t* outY, int32_t* outValue) const = 0;
  virtual int FindDown(int32_t x, int32_t y, int32_t value, int32_t* outY) const = 0;

  // A new, not yet set-up map of that kind; null for any other kind.
  static CZekZoneMap* Make(int32_t kind);

  bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

  int32_t m_width = 0;
  int32_t m_height = 0;
};

class CZekConstantZone : public CZekZoneMap {
 public:
  static constexpr size_t kRecordSize = 20;
  int32_t GetKind() const override { return kZoneConstant; }
  bool Setup(const uint8_t* record, size_t available) override;
  size_t GetRecordSize() const override { return kRecordSize; }
  int32_t GetValue(int32_t, int32_t) const override { return m_value; }
  // No value changes anywhere: Scan never answers; Find answers the neighbour cell when the value is the
  // map's and that cell lies inside the map.
  int ScanLeft(int32_t, int32_t, int32_t*, int32_t*) const override { return 0; }
  int FindLeft(int32_t x, int32_t y, int32_t value, int32_t* outX) const override;
  int ScanUp(int32_t, int32_t, int32_t*, int32_t*) const override { return 0; }
  int FindUp(int32_t x, int32_t y, int32_t value, int32_t* outY) const override;
  int ScanRight(int32_t, int32_t, int32_t*, int32_t*) const override { return 0; }
  int FindRight(int32_t x, int32_t y, int32_t value, int32_t* outX) const override;
  int ScanDown(int32_t, int32_t, int32_t*, int32_t*) const override { return 0; }
  int FindDown(int32_t x, int32_t y, int32_t value, int32_t* outY) const override;

  int32_t m_value = 0;
};

class CZekRectangleZone : public CZekZoneMap {
 public:
  static constexpr size_t kRecordSize = 40;
  int32_t GetKind() const override { return kZoneRectangle; }
  bool Setup(const uint8_t* record, size_t available) override;
  size_t GetRecordSize() const override { return kRecordSize; }
  int32_t GetValue(int32_t x, int32_t y) const override;
  int ScanLeft(int32_t x, int32_t y, int32_t* outX, int32_t* outValue) const override;
  int FindLeft(int32_t x, int32_t y, int32_t value, int32_t* outX) const override;
  int ScanUp(int32_t x, int32_t y, int32_t* outY, int32_t* outValue) const override;
  int FindUp(int32_t x, int32_t y, int32_t value, int32_t* outY) const override;
  int ScanRight(int32_t x, int32_t y, int32_t* outX, int32_t* outValue) const override;
  int FindRight(int32_t x, int32_t y, int32_t value, int32_t* outX) const override;
  int ScanDown(int32_t x, int32_t y, int32_t* outY, int32_t* outValue) const override;
  int FindDown(int32_t x, int32_t y, int32_t value, int32_t* outY) const override;

  int32_t m_outside = 0;
  int32_t m_inside = 0;
  int32_t m_left = 0;
  int32_t m_top = 0;
  int32_t m_right = 0;
  int32_t m_bottom = 0;

 private:
  // One axis of the rectangle queries: `along` moves, `across` must lie in [acrossLow, acrossHigh].
  static int Lower(int32_t along, int32_t across, int32_t low, int32_t high, int32_t acrossLow,
                   int32_t acrossHigh, int32_t inside, int32_t outside, int32_t* outPos, int32_t* outValue);
  static int Higher(int32_t along, int32_t across, int32_t low, int32_t high, int32_t acrossLow,
                    int32_t acrossHigh, int32_t limit, int32_t inside, int32_t outside, int32_t* outPos,
                    int32_t* outValue);
};

class CZekCellZone : public CZekZoneMap {
 public:
  static constexpr size_t kHeaderSize = 16;
  int32_t GetKind() const override { return kZoneCells; }
  bool Setup(const uint8_t* record, size_t available) override;
  size_t GetRecordSize() const override { return kHeaderSize + m_cells.size(); }
  int32_t GetValue(int32_t x, int32_t y) const override;
  int ScanLeft(int32_t x, int32_t y, int32_t* outX, int32_t* outValue) const override;
  int FindLeft(int32_t x, int32_t y, int32_t value, int32_t* outX) const override;
  int ScanUp(int32_t x, int32_t y, int32_t* outY, int32_t* outValue) const override;
  int FindUp(int32_t x, int32_t y, int32_t value, int32_t* outY) const override;
  int ScanRight(int32_t x, int32_t y, int32_t* outX, int32_t* outValue) const override;
  int FindRight(int32_t x, int32_t y, int32_t value, int32_t* outX) const override;
  int ScanDown(int32_t x, int32_t y, int32_t* outY, int32_t* outValue) const override;
  int FindDown(int32_t x, int32_t y, int32_t value, int32_t* outY) const override;

  int32_t m_shift = 0;
  std::vector<uint8_t> m_cells;

 private:
  int32_t Cell(int32_t x, int32_t y) const { return m_cells[(static_cast<size_t>(y) << m_shift) + x]; }
  // Walks from (x, y) by (dx, dy) and stops at the first cell that differs from `value` (differ) or
  // equals it; 1 with the cell's coordinate along the walk and its value.
  int Walk(int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t value, bool differ, int32_t* outPos,
           int32_t* outValue) const;
};
