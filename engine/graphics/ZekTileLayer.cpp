/*
 * Keeps a tile map as one 32-bit value per tile, with a table of where each row starts, and tracks
 * a view rectangle over it. A layer is built empty by Create or read by LoadFromRecord from a
 * record whose offsets point into a data block holding image-set names, the tile array and placed
 * objects. Placed objects become sprites held in a sprite grid set. SetPosition scales by
 * parallax, wraps or clamps the position, then recomputes the visible rectangle and activates grid
 * buckets in view. SetSizes must succeed before SetViewRect and SetPosition do anything, since
 * both return early while the world size is zero.
 */
#include "engine/graphics/ZekTileLayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekLogicMgr.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteGridSet.h"

namespace {

// Copies four bytes in host byte order through memcpy, so a record field needs no alignment.
uint32_t U32(const uint8_t* p) {
  uint32_t v = 0;
  std::memcpy(&v, p, 4);
  return v;
}

int32_t I32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }

// Brings v into [0, size) by remainder when wrapping, else clamps it.
float WrapOrClamp(float v, int32_t size, bool wrap) {
  const float extent = static_cast<float>(size);
  if (wrap) {
    v = std::fmod(v, extent);
    if (v < 0) v += extent;
    if (v >= extent) v = 0;  // a tiny negative remainder can round up to the extent
    return v;
  }
  // Clamping keeps the value inside the last pixel: with size 640, 700 becomes 639; when wrapping,
  // -10 becomes 630.
  if (v < 0) return 0;
  if (v >= extent) return extent - 1;
  return v;
}

}  // namespace

// The qualified call names this class's Term explicitly.
CZekTileLayer::~CZekTileLayer() { CZekTileLayer::Term(); }

// The set is emptied before it is deleted, and the null left behind makes repeat calls do nothing.
void CZekTileLayer::ClearGrids() {
  if (!m_pGrids) return;
  m_pGrids->ClearGrids();
  delete m_pGrids;
  m_pGrids = nullptr;
}

// Memory of the tile and row arrays is handed back, but sizes, flags and position are left as they
// were.
void CZekTileLayer::Term() {
  ClearGrids();
  m_tiles.clear();
  m_tiles.shrink_to_fit();
  m_rowTable.clear();
  m_rowTable.shrink_to_fit();
  m_imageSets.clear();
}

// Rejects any value below 1 and any world side above kMaxWorldSide. The products are taken in 64
// bits, so 70000 columns of 70000 pixels cannot wrap before the test. On failure no field changes.
bool CZekTileLayer::SetSizes(int32_t columns, int32_t rows, int32_t tileWidth, int32_t tileHeight) {
  if (columns < 1 || rows < 1 || tileWidth < 1 || tileHeight < 1) return false;
  const int64_t worldWidth = int64_t{columns} * tileWidth;
  const int64_t worldHeight = int64_t{rows} * tileHeight;
  if (worldWidth > kMaxWorldSide || worldHeight > kMaxWorldSide) return false;
  m_columns = columns;
  m_rows = rows;
  m_tileWidth = tileWidth;
  m_tileHeight = tileHeight;
  m_worldWidth = static_cast<int32_t>(worldWidth);
  m_worldHeight = static_cast<int32_t>(worldHeight);
  return true;
}

bool CZekTileLayer::Create(int32_t columns, int32_t rows, int32_t tileWidth, int32_t tileHeight,
                           int32_t parallaxX, int32_t parallaxY, const RECT& viewRect, const char* name) {
  Term();
  if (!SetSizes(columns, rows, tileWidth, tileHeight)) return false;
  // A tile array beyond a few million entries is no layer this engine draws.
  if (int64_t{columns} * rows > (int64_t{1} << 24)) return false;
  m_name = name ? name : "";
  m_parallaxPercentX = parallaxX;
  m_parallaxPercentY = parallaxY;
  m_parallaxX = static_cast<float>(parallaxX) * 0.01f;
  m_parallaxY = static_cast<float>(parallaxY) * 0.01f;
  // Every tile starts at 0, the value GetTile also answers for positions outside the map.
  m_tiles.assign(static_cast<size_t>(columns) * rows, 0);
  m_rowTable.resize(static_cast<size_t>(rows));
  // Each entry is the index of the row's first tile: with 40 columns, row 3 starts at 120.
  for (int32_t r = 0; r < rows; ++r) m_rowTable[static_cast<size_t>(r)] = r * columns;
  SetViewRect(viewRect);
  // The start position still passes through parallax scaling and wrapping, and it sets the visible
  // rectangle.
  SetPosition(0, 0);
  return true;
}

// A name is a run of bytes at or above '0'; any bytes below '0' separate names. Unknown names, or
// no set manager, push null so that indices still match the record. Fails only when the data ends
// before count names, keeping those already pushed.
bool CZekTileLayer::LoadImageSets(const uint8_t* list, size_t available, uint32_t count) {
  CZekImageSetMgr* sets = m_pScene ? m_pScene->m_pImageSetMgr : nullptr;
  size_t at = 0;
  for (uint32_t i = 0; i < count; ++i) {
    while (at < available && list[at] < '0') ++at;
    if (at >= available) return false;  // fewer names than the record counts
    const size_t start = at;
    while (at < available && list[at] >= '0') ++at;
    const std::string name(reinterpret_cast<const char*>(list + start), at - start);
    m_imageSets.push_back(sets ? sets->FindSet(name.c_str()) : nullptr);
  }
  return true;
}

bool CZekTileLayer::LoadFromRecord(const uint8_t* record, const uint8_t* dataStart, size_t dataSize,
                                   const RECT& viewRect, const int32_t* gridParams) {
  Term();
  // The record must lie inside the data block with at least kRecordSize bytes left. The offset is
  // compared with dataSize before subtracting, so the unsigned difference cannot wrap.
  if (!record || !dataStart || record < dataStart || static_cast<size_t>(record - dataStart) > dataSize ||
      dataSize - static_cast<size_t>(record - dataStart) < kRecordSize)
    return false;
  // The first word holds the record's own size.
  if (U32(record) != kRecordSize) return false;

  const uint32_t nameCount = U32(record + 124);
  const uint32_t objectCount = U32(record + 128);
  const uint32_t tileOffset = U32(record + 132);
  const uint32_t namesOffset = U32(record + 136);
  const uint32_t objectsOffset = U32(record + 140);
  // Names are loaded first because kLayerTileSizeFromImage reads the tile size from the first
  // set's lowest frame.
  if (nameCount > 0) {
    if (namesOffset > dataSize) return false;
    if (!LoadImageSets(dataStart + namesOffset, dataSize - namesOffset, nameCount)) return false;
  }

  m_flags = U32(record + 8);
  const char* nameField = reinterpret_cast<const char*>(record + 16);
  // The name field spans bytes 16 to 87 and may lack a terminator, so strnlen stops at 72 bytes.
  m_name.assign(nameField, strnlen(nameField, 88 - 16));
  m_parallaxPercentX = I32(record + 112);
  m_parallaxPercentY = I32(record + 116);
  m_value120 = I32(record + 120);
  m_value144 = I32(record + 144);

  int32_t tileWidth = I32(record + 88);
  int32_t tileHeight = I32(record + 92);
  // With no set or frame the size becomes 0, and SetSizes then refuses the record.
  if (m_flags & kLayerTileSizeFromImage) {
    CZekImageSet* first = m_imageSets.empty() ? nullptr : m_imageSets[0];
    CZekFrameImage* frame = first ? first->GetFrame(first->GetLowest()) : nullptr;
    tileWidth = frame ? frame->m_width : 0;
    tileHeight = frame ? frame->m_height : 0;
  }
  const int32_t columns = I32(record + 96);
  const int32_t rows = I32(record + 100);
  if (!SetSizes(columns, rows, tileWidth, tileHeight)) return false;
  SetViewRect(viewRect);
  m_parallaxX = static_cast<float>(m_parallaxPercentX) * 0.01f;
  m_parallaxY = static_cast<float>(m_parallaxPercentY) * 0.01f;

  // Four bytes per tile, counted in 64 bits and checked against the bytes left after tileOffset.
  const uint64_t tileBytes = uint64_t{static_cast<uint32_t>(columns)} * static_cast<uint32_t>(rows) * 4u;
  if (tileOffset > dataSize || tileBytes > dataSize - tileOffset) return false;
  m_tiles.resize(static_cast<size_t>(columns) * static_cast<size_t>(rows));
  std::memcpy(m_tiles.data(), dataStart + tileOffset, static_cast<size_t>(tileBytes));
  m_rowTable.resize(static_cast<size_t>(rows));
  for (int32_t r = 0; r < rows; ++r) m_rowTable[static_cast<size_t>(r)] = r * columns;

  // The stored position is scaled by parallax like any other call.
  SetPosition(static_cast<float>(I32(record + 104)), static_cast<float>(I32(record + 108)));

  // An offset of 0 means the record has no objects, whatever the count says.
  if (objectCount > 0 && objectsOffset != 0) {
    if (objectsOffset > dataSize) return false;
    if (!LoadObjects(dataStart + objectsOffset, dataSize - objectsOffset, objectCount, gridParams)) return false;
  }
  return true;
}

bool CZekTileLayer::LoadObjects(const uint8_t* list, size_t available, uint32_t count,
                                const int32_t* gridParams) {
  // Needs the scene's sprite list and twelve grid parameters.
  CZekSpriteList* owner = m_pScene ? m_pScene->m_pSpriteList : nullptr;
  if (!owner || !gridParams) return false;
  // Every entry takes at least its fixed part, so a count the data cannot hold is refused up front.
  if (count > available / kObjectFixedSize) return false;
  // If building fails, the set stays allocated until ClearGrids or Term releases it.
  m_pGrids = new CZekSpriteGridSet;
  const RECT world{0, 0, m_worldWidth - 1, m_worldHeight - 1};
  const int32_t* g = gridParams;
  if (!m_pGrids->BuildSpriteGrids(owner, world, g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7], g[8], g[9],
                                  g[10], g[11]))
    return false;

  size_t at = 0;
  for (uint32_t i = 0; i < count; ++i) {
    // An entry is its fixed part followed by four texts whose lengths sit at words 1 to 4: logic
    // name, image set, animation and map text.
    if (available - at < kObjectFixedSize) return false;
    const uint8_t* entry = list + at;
    uint64_t textBytes = 0;
    uint32_t lengths[4];
    for (int t = 0; t < 4; ++t) {
      lengths[t] = U32(entry + 4 * (1 + t));
      textBytes += lengths[t];
    }
    // The lengths are summed in 64 bits, so four large lengths cannot wrap past the check.
    if (textBytes > available - at - kObjectFixedSize) return false;
    std::string texts[4];
    const char* text = reinterpret_cast<const char*>(entry + kObjectFixedSize);
    for (int t = 0; t < 4; ++t) {
      texts[t].assign(text, lengths[t]);
      text += lengths[t];
    }
    // The cursor moves on before the entry is judged, so a skipped entry still consumes its bytes.
    at += kObjectFixedSize + static_cast<size_t>(textBytes);

    const int32_t x = I32(entry + 4 * 5);
    const int32_t y = I32(entry + 4 * 6);
    const int32_t z = I32(entry + 4 * 7);
    const int32_t frame = I32(entry + 4 * 8);
    const uint32_t flags = U32(entry + 4 * 10);
    auto* sprite = new CZekSprite(m_pScene, I32(entry), 0);
    CZekLogic* prototype = (!texts[0].empty() && m_pScene->m_pLogicMgr) ? m_pScene->m_pLogicMgr->FindLogic(texts[0].c_str())
                                                                        : nullptr;
    // An object outside the world or with no known logic is dropped silently; loading goes on.
    if (x < 0 || x >= m_worldWidth || y < 0 || y >= m_worldHeight || !prototype) {
      delete sprite;
      continue;
    }
    // Failing Init stops the whole load; sprites already inserted stay in the grids.
    if (!sprite->Init(x, y, z, prototype)) {
      delete sprite;
      return false;
    }
    sprite->m_flags |= kSpriteWorld;
    sprite->m_logicName = texts[0].substr(0, CZekLogicSprite::kMaxLogicName);
    if (!texts[1].empty()) {
      // A frame of -1 selects the image set's first frame.
      if (frame == -1)
        sprite->SetImageSetFirstFrame(texts[1].c_str());
      else
        sprite->SetImageSet(texts[1].c_str(), frame);
    }
    if (!texts[2].empty()) sprite->SetAnimation(texts[2].c_str(), false);
    sprite->m_mapText = texts[3];
    sprite->m_flags |= flags;
    for (int p = 0; p < CZekLogic::kParamCount; ++p) sprite->m_pLogic->Param[p] = I32(entry + 4 * (11 + p));
    for (int t = 0; t < CZekLogic::kTimeCount; ++t) sprite->m_pLogic->Time[t] = I32(entry + 4 * (53 + t));
    // A sprite the grids refuse is deleted here and ends the load.
    if (!m_pGrids->InsertSpriteInGrids(sprite)) {
      delete sprite;
      return false;
    }
  }
  return true;
}

void CZekTileLayer::SetViewRect(const RECT& rect) {
  // kTileViewUnset in left means no view is given; the current one is kept.
  if (rect.left == kTileViewUnset) return;
  m_view = rect;
  // Edges are inclusive: 0 to 639 gives a width of 640 and a half of 320.
  m_viewWidth = rect.right - rect.left + 1;
  m_viewHeight = rect.bottom - rect.top + 1;
  m_halfWidth = m_viewWidth / 2;
  m_halfHeight = m_viewHeight / 2;
  UpdateVisible();
}

// Builds a view-sized rectangle around the centre. Example with world 1000 and view 640: centre
// 100 without wrap gives 0..639; with wrap it gives 780..1419, straddling the seam. Centre 900
// without wrap first gives 580..1219, then shifts back by 220 to 360..999.
void CZekTileLayer::UpdateVisible() {
  if (m_worldWidth < 1 || m_worldHeight < 1) return;
  const bool wrapX = (m_flags & kLayerWrapX) != 0, wrapY = (m_flags & kLayerWrapY) != 0;
  int64_t left = int64_t{m_centreX} - m_halfWidth;
  if (left < 0) left = wrapX ? left + m_worldWidth : 0;
  int64_t top = int64_t{m_centreY} - m_halfHeight;
  if (top < 0) top = wrapY ? top + m_worldHeight : 0;
  int64_t right = left + m_viewWidth - 1;
  int64_t bottom = top + m_viewHeight - 1;
  if (!wrapX && right >= m_worldWidth) {
    const int64_t over = right - (m_worldWidth - 1);
    left -= over;
    right -= over;
  }
  if (!wrapY && bottom >= m_worldHeight) {
    const int64_t over = bottom - (m_worldHeight - 1);
    top -= over;
    bottom -= over;
  }
  m_visible = RECT{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right),
                   static_cast<LONG>(bottom)};
}

void CZekTileLayer::SetPosition(float x, float y) {
  if (m_worldWidth < 1 || m_worldHeight < 1) return;
  // Only the main layer follows the position as given; at 50% parallax, x 800 becomes 400.
  if (!(m_flags & kLayerMain)) {
    x *= m_parallaxX;
    y *= m_parallaxY;
  }
  m_x = WrapOrClamp(x, m_worldWidth, (m_flags & kLayerWrapX) != 0);
  m_y = WrapOrClamp(y, m_worldHeight, (m_flags & kLayerWrapY) != 0);
  // Truncation gives the integer centre used by UpdateVisible and the grids.
  m_centreX = static_cast<int32_t>(m_x);
  m_centreY = static_cast<int32_t>(m_y);
  UpdateVisible();
  ActivateInView();
}

void CZekTileLayer::ActivateInView() {
  if (!m_pGrids) return;
  // Nothing is activated again until the centre moves off the last activated position.
  if (m_pGrids->m_lastViewX == m_centreX && m_pGrids->m_lastViewY == m_centreY) return;
  m_pGrids->m_lastViewX = m_centreX;
  m_pGrids->m_lastViewY = m_centreY;
  const RECT* views[3] = {&m_pGrids->m_view1, &m_pGrids->m_view2, &m_pGrids->m_view3};
  const int32_t* halves[3] = {m_pGrids->m_half1, m_pGrids->m_half2, m_pGrids->m_half3};
  for (int g = 0; g < 3; ++g) {
    CZekSpriteGrid* grid = m_pGrids->GetGrid(g + 1);
    if (!grid->IsInitialised() || grid->GetEntries() == 0) continue;
    // Each grid covers the centre minus its own half-size, relative to the grid world's origin,
    // extended by its view's right and bottom.
    const int64_t left = int64_t{m_centreX} - halves[g][0] - m_pGrids->m_world.left;
    const int64_t top = int64_t{m_centreY} - halves[g][1] - m_pGrids->m_world.top;
    const int64_t right = left + views[g]->right;
    const int64_t bottom = top + views[g]->bottom;
    // Shifts turn pixels into cells, for example 300 >> 8 is column 1. Negative starts clamp to
    // cell 0 and far ends to the last cell.
    const int64_t c0 = std::max<int64_t>(0, left >> grid->GetShiftX());
    const int64_t c1 = std::min<int64_t>(grid->GetColumns() - 1, right >> grid->GetShiftX());
    const int64_t r0 = std::max<int64_t>(0, top >> grid->GetShiftY());
    const int64_t r1 = std::min<int64_t>(grid->GetRows() - 1, bottom >> grid->GetShiftY());
    for (int64_t r = r0; r <= r1; ++r) {
      for (int64_t c = c0; c <= c1; ++c) {
        CZekGridBucket* bucket = grid->GetBucket(static_cast<int>(c), static_cast<int>(r));
        if (!bucket) continue;
        // Activation unlinks each node from the bucket, so the nodes are gathered first.
        std::vector<CZekGridNode*> nodes;
        for (CZekListNode* n = bucket->list.GetHead(); n; n = n->pNext) nodes.push_back(static_cast<CZekGridNode*>(n));
        for (CZekGridNode* node : nodes) grid->Activate(node);
      }
    }
  }
}

// Null pointers are ignored. With wrapping, a coordinate one world off is brought back into range.
// When the visible rectangle straddles the seam, a point in its wrapped-around part is moved one
// world to the right. Example: world 1000, visible 780..1419, x 100 becomes 1100 and lands at
// screen 320 plus the view's left.
void CZekTileLayer::WorldToScreen(int32_t* x, int32_t* y) const {
  if (!x || !y) return;
  int64_t wx = *x, wy = *y;
  if (m_flags & kLayerWrapX) {
    if (wx < 0)
      wx += m_worldWidth;
    else if (wx >= m_worldWidth)
      wx -= m_worldWidth;
    if (m_visible.right >= m_worldWidth && wx < m_visible.left && wx <= int64_t{m_visible.right} - m_worldWidth)
      wx += m_worldWidth;
  }
  if (m_flags & kLayerWrapY) {
    if (wy < 0)
      wy += m_worldHeight;
    else if (wy >= m_worldHeight)
      wy -= m_worldHeight;
    if (m_visible.bottom >= m_worldHeight && wy < m_visible.top && wy <= int64_t{m_visible.bottom} - m_worldHeight)
      wy += m_worldHeight;
  }
  // The view's top-left offset applies only when a view was set.
  wx = wx - m_visible.left + (m_view.left == kTileViewUnset ? 0 : m_view.left);
  wy = wy - m_visible.top + (m_view.left == kTileViewUnset ? 0 : m_view.top);
  *x = static_cast<int32_t>(std::clamp<int64_t>(wx, INT32_MIN, INT32_MAX));
  *y = static_cast<int32_t>(std::clamp<int64_t>(wy, INT32_MIN, INT32_MAX));
}

int32_t CZekTileLayer::GetTile(int32_t column, int32_t row) const {
  // Out-of-range positions and a layer without tiles answer 0 rather than failing.
  if (column < 0 || row < 0 || column >= m_columns || row >= m_rows || m_tiles.empty()) return 0;
  return m_tiles[static_cast<size_t>(m_rowTable[static_cast<size_t>(row)]) + column];
}
