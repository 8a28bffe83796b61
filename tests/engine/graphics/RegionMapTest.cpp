// Zone maps: set-up of the three record kinds, the eight boundary queries, and queries off the map.
#include <gtest/gtest.h>

#include <memory>

#include "engine/graphics/TileMapBytes.h"
#include "engine/graphics/ZekZoneMap.h"

namespace {

// The first four bytes of a record, read in native order, pick the zone kind. Make gives null for
// an unknown kind, and a zone whose Setup refuses the record is freed by the unique_ptr.
std::unique_ptr<CZekZoneMap> MakeZone(const tilemap::Bytes& record) {
  uint32_t kind = 0;
  std::memcpy(&kind, record.data(), 4);
  std::unique_ptr<CZekZoneMap> zone(CZekZoneMap::Make(static_cast<int32_t>(kind)));
  if (!zone || !zone->Setup(record.data(), record.size())) return nullptr;
  return zone;
}

enum Query { kScanLeft, kFindLeft, kScanUp, kFindUp, kScanRight, kFindRight, kScanDown, kFindDown };

// Runs one query; `value` is the searched value of the Find queries. Out-values start at -99.
int Ask(const CZekZoneMap& z, Query q, int32_t x, int32_t y, int32_t value, int32_t* pos, int32_t* found) {
  *pos = *found = -99;
  // Scan queries fill both pos and found, Find queries only pos, so found stays -99 in every Find
  // row.
  switch (q) {
    case kScanLeft: return z.ScanLeft(x, y, pos, found);
    case kFindLeft: return z.FindLeft(x, y, value, pos);
    case kScanUp: return z.ScanUp(x, y, pos, found);
    case kFindUp: return z.FindUp(x, y, value, pos);
    case kScanRight: return z.ScanRight(x, y, pos, found);
    case kFindRight: return z.FindRight(x, y, value, pos);
    case kScanDown: return z.ScanDown(x, y, pos, found);
    case kFindDown: return z.FindDown(x, y, value, pos);
  }
  return 0;
}

struct QueryCase {
  Query query;
  int32_t x, y, value;
  int answer;
  int32_t pos, found;  // -99 when untouched
};

void RunTable(const CZekZoneMap& zone, const std::vector<QueryCase>& cases) {
  for (size_t i = 0; i < cases.size(); ++i) {
    const QueryCase& c = cases[i];
    // The trace names the row index, so a failing row can be found in the table.
    SCOPED_TRACE(testing::Message() << "case " << i << " query " << c.query << " at " << c.x << "," << c.y);
    int32_t pos = 0, found = 0;
    EXPECT_EQ(Ask(zone, c.query, c.x, c.y, c.value, &pos, &found), c.answer);
    EXPECT_EQ(pos, c.pos);
    EXPECT_EQ(found, c.found);
  }
}

// The shift is the base-2 logarithm of the width: 16 gives 4 and 1 gives 0. 12 is not a power of
// two, and zero or negative sizes are refused.
TEST(RegionMapTest, CellMapsNeedAPowerOfTwoWidth) {
  const struct {
    int32_t width, height;
    bool ok;
    int32_t shift;
  } cases[] = {{16, 4, true, 4}, {12, 4, false, 0}, {1, 1, true, 0}, {0, 4, false, 0}, {-8, 4, false, 0}, {8, 0, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    // The cell count is computed only for positive sizes, so a negative one never converts to a
    // huge size_t.
    const size_t cells = c.width > 0 && c.height > 0 ? static_cast<size_t>(c.width) * static_cast<size_t>(c.height) : 0;
    auto zone = MakeZone(tilemap::CellZone(c.width, c.height, tilemap::Bytes(cells, 1)));
    ASSERT_EQ(zone != nullptr, c.ok);
    if (zone) { EXPECT_EQ(static_cast<CZekCellZone*>(zone.get())->m_shift, c.shift); }
  }
}

TEST(RegionMapTest, CellMapsLargerThanTheirRecordAreRefused) {
  tilemap::Bytes record = tilemap::CellZone(16, 4, tilemap::Bytes(64, 1));
  EXPECT_NE(MakeZone(record), nullptr);
  // Dropping one byte leaves fewer than the 64 cells a 16 by 4 map needs.
  record.pop_back();
  EXPECT_EQ(MakeZone(record), nullptr);
  // A 65536 by 32768 map with only 64 cell bytes, a nine-byte kind 3 record and a kind 1 record
  // holding only its kind are all refused; kind 4 is unknown.
  EXPECT_EQ(MakeZone(tilemap::CellZone(1 << 16, 1 << 15, tilemap::Bytes(64, 1))), nullptr);
  EXPECT_EQ(MakeZone(tilemap::Bytes{3, 0, 0, 0, 0, 0, 0, 0, 8}), nullptr);
  EXPECT_EQ(MakeZone(tilemap::Bytes{1, 0, 0, 0}), nullptr);
  EXPECT_EQ(CZekZoneMap::Make(4), nullptr);
}

TEST(RegionMapTest, CellMapWalksStopAtTheFirstChange) {
  // Row 0 reads 1 1 2 2 3 3 3 3; row 1 is all 9; column 2 reads 2 9.
  tilemap::Bytes cells = {1, 1, 2, 2, 3, 3, 3, 3, 9, 9, 9, 9, 9, 9, 9, 9};
  auto zone = MakeZone(tilemap::CellZone(8, 2, cells));
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->GetValue(4, 0), 3);
  // Cells off the map read 0.
  EXPECT_EQ(zone->GetValue(8, 0), 0);
  EXPECT_EQ(zone->GetValue(0, 2), 0);
  // A Scan walks from the start cell and stops at the first cell whose value differs, answering 1
  // with that cell and its value; rightward from (0, 0), the 1 changes to 2 at x 2. Leftward from
  // (4, 0), the 3 changes to 2 at x 3; from (1, 0) only 1s lie ahead, and reaching the edge gives
  // 0. A Find starts at the neighbour, so FindRight for 1 from (0, 0) answers x 1.
  RunTable(*zone, {
                      {kScanRight, 0, 0, 0, 1, 2, 2},
                      {kFindLeft, 4, 0, 1, 1, 1, -99},
                      {kScanLeft, 1, 0, 0, 0, -99, -99},
                      {kScanLeft, 4, 0, 0, 1, 3, 2},
                      {kScanLeft, 0, 0, 0, 0, -99, -99},
                      {kFindLeft, 7, 0, 1, 1, 1, -99},
                      {kFindLeft, 7, 0, 5, 0, -99, -99},
                      {kScanRight, 4, 0, 0, 0, -99, -99},
                      {kScanRight, 7, 0, 0, 0, -99, -99},
                      {kFindRight, 0, 0, 3, 1, 4, -99},
                      {kFindRight, 0, 0, 1, 1, 1, -99},
                      {kScanDown, 2, 0, 0, 1, 1, 9},
                      {kScanDown, 2, 1, 0, 0, -99, -99},
                      {kFindUp, 2, 1, 2, 1, 0, -99},
                      {kScanUp, 2, 1, 0, 1, 0, 2},
                      {kScanUp, 2, 0, 0, 0, -99, -99},
                      {kFindDown, 0, 0, 9, 1, 1, -99},
                      // Starts off the map answer nothing.
                      {kScanLeft, 8, 0, 0, 0, -99, -99},
                      {kScanRight, -1, 0, 0, 0, -99, -99},
                      {kFindDown, 0, -5, 9, 0, -99, -99},
                      {kScanUp, 0, 2, 0, 0, -99, -99},
                      {kFindLeft, 100000, 100000, 1, 0, -99, -99},
                  });
}

TEST(RegionMapTest, RectangleMapAnswersItsEdgesInAllFourDirections) {
  // The map is 100 by 100 with 0 outside and 5 inside a rectangle whose edges 10 and 20 are both
  // inclusive, as the reads at x 10 and 21 show.
  auto zone = MakeZone(tilemap::RectangleZone(100, 100, 0, 5, 10, 10, 20, 20));
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->GetValue(10, 20), 5);
  EXPECT_EQ(zone->GetValue(21, 20), 0);
  // Leftward from (15, 12), inside the rectangle, the first outside cell is x 9 with 0; from (30,
  // 12) it is the edge x 20 with 5. Row 30 and the cells left of x 10 never cross the rectangle,
  // so those queries answer 0.
  RunTable(*zone, {
                      {kScanLeft, 15, 12, 0, 1, 9, 0},
                      {kScanLeft, 30, 12, 0, 1, 20, 5},
                      {kScanLeft, 15, 30, 0, 0, -99, -99},
                      {kScanLeft, 5, 12, 0, 0, -99, -99},
                      {kFindLeft, 15, 12, 0, 1, 9, -99},
                      {kFindLeft, 15, 12, 5, 0, -99, -99},
                      {kFindLeft, 30, 12, 5, 1, 20, -99},
                      {kScanRight, 15, 12, 0, 1, 21, 0},
                      {kScanRight, 2, 12, 0, 1, 10, 5},
                      {kScanRight, 30, 12, 0, 0, -99, -99},
                      {kFindRight, 2, 12, 0, 0, -99, -99},
                      {kFindRight, 2, 12, 5, 1, 10, -99},
                      {kScanUp, 12, 15, 0, 1, 9, 0},
                      {kScanUp, 12, 30, 0, 1, 20, 5},
                      {kScanUp, 30, 15, 0, 0, -99, -99},
                      {kFindUp, 12, 30, 5, 1, 20, -99},
                      {kScanDown, 12, 15, 0, 1, 21, 0},
                      {kScanDown, 12, 2, 0, 1, 10, 5},
                      {kFindDown, 12, 2, 0, 0, -99, -99},
                      {kFindDown, 12, 15, 0, 1, 21, -99},
                      {kScanLeft, -3, 12, 0, 0, -99, -99},
                      {kScanDown, 12, 100, 0, 0, -99, -99},
                  });
  // A rectangle touching the map's edges has no outside beyond them.
  auto edge = MakeZone(tilemap::RectangleZone(100, 100, 0, 5, 0, 0, 99, 99));
  ASSERT_NE(edge, nullptr);
  RunTable(*edge, {{kScanLeft, 50, 50, 0, 0, -99, -99},
                   {kScanRight, 50, 50, 0, 0, -99, -99},
                   {kScanUp, 50, 50, 0, 0, -99, -99},
                   {kScanDown, 50, 50, 0, 0, -99, -99}});
}

// A constant map reads its value anywhere, even off the map, so no Scan finds a change. A Find for
// that value answers the adjacent cell. It fails for another value, at the edges 0 and 9 of the 10
// by 10 map, and from 10, which is off the map.
TEST(RegionMapTest, ConstantMapsNeverScanAndFindTheirNeighbour) {
  auto zone = MakeZone(tilemap::ConstantZone(10, 10, 7));
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->GetValue(-100, 5000), 7);
  RunTable(*zone, {
                      {kScanLeft, 5, 5, 0, 0, -99, -99},
                      {kScanRight, 5, 5, 0, 0, -99, -99},
                      {kScanUp, 5, 5, 0, 0, -99, -99},
                      {kScanDown, 5, 5, 0, 0, -99, -99},
                      {kFindLeft, 5, 5, 7, 1, 4, -99},
                      {kFindRight, 5, 5, 7, 1, 6, -99},
                      {kFindUp, 5, 5, 7, 1, 4, -99},
                      {kFindDown, 5, 5, 7, 1, 6, -99},
                      {kFindLeft, 5, 5, 6, 0, -99, -99},
                      {kFindLeft, 0, 5, 7, 0, -99, -99},
                      {kFindRight, 9, 5, 7, 0, -99, -99},
                      {kFindUp, 5, 0, 7, 0, -99, -99},
                      {kFindDown, 5, 9, 7, 0, -99, -99},
                      {kFindDown, 5, 10, 7, 0, -99, -99},
                  });
}

}  // namespace
