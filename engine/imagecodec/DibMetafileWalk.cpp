#include "engine/imagecodec/DibMetafileWalk.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "engine/core/ValueRange.h"

using dibmeta::LeI16;
using dibmeta::LeI32;
using dibmeta::LeU16;
using dibmeta::LeU32;

namespace {

constexpr int64_t kCoordinateLimit = int64_t{1} << 27;

// The numbers the walk accepts; a record holding one outside its row refuses the file. Coordinates,
// extents and transforms keep to GDI's logical space. Sizes "on the picture" are a logical size times the
// bound of the scale to the picture's pixels: above 65535 pixels the renderer cannot draw a glyph, it
// aborts at 2^21, and it takes minutes over a round-joined stroke of 10^12 or over a path whose
// positions overflow its fixed-point numbers.
constexpr CValueRange kMetafileRanges[] = {
    {"coordinate", -kCoordinateLimit, kCoordinateLimit - 1},
    {"extent", 1, kCoordinateLimit},      // an extent's or a scale factor's term, without its sign
    {"transform", -kCoordinateLimit, kCoordinateLimit},  // a world transform's element
    {"transformMode", 1, 4},
    {"angle", -3600, 3600},               // an arc's start and sweep, in degrees
    {"mapMode", 1, 8},
    {"penStyle", 0, 8},
    {"brushStyle", 0, 9},
    {"hatch", 0, 5},
    {"fontWeight", 0, 1000},
    {"fontPixels", 0, 65535},             // a font's height or width on the picture
    {"penPixels", 0, 65535},              // a pen's width on the picture
    {"textChars", 0, 1024},               // one line of a picture: the renderer slows past linear beyond
    {"coordinatePixels", 0, 1 << 22},     // a position on the picture: the renderer's fixed point ends at 2^23
    {"dashEntries", 0, 16},
    {"paletteEntries", 0, 65535},
    {"bitmapSide", 1, 65535},
    {"colourUsage", 0, 2},                // RGB values, palette indexes, none
    {"stockObject", 0, 19},
    {"gradientMode", 0, 2},
    {"savedStates", 0, 65535},            // states saved and not yet restored
};

bool Holds(const char* field, int64_t value) { return RangeOf(kMetafileRanges, field).Holds(value); }
bool InRange(const char* field, double value) {
  const CValueRange& r = RangeOf(kMetafileRanges, field);
  return value >= static_cast<double>(r.min) && value <= static_cast<double>(r.max);
}
bool Coordinates(const uint8_t* p, int count) {
  for (int i = 0; i < count; ++i) {
    if (!Holds("coordinate", LeI32(p + 4 * i))) return false;
  }
  return true;
}

constexpr uint32_t kEtoGlyphIndex = 0x10, kEtoPdy = 0x2000, kEtoNoRect = 0x100, kEtoSmallChars = 0x200;
constexpr uint32_t kEtoOpaque = 0x2, kEtoClipped = 0x4;
constexpr int64_t kRgnCopy = 5;  // a clip selection that replaces the clip
constexpr int64_t kDefaultFontHeight = 32;  // above any stock font's
constexpr uint32_t kStockObject = 0x80000000u;
constexpr uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiJpeg = 4, kBiPng = 5,
                   kBiAlphaBitfields = 6;
constexpr uint32_t kDibPalColors = 1, kDibPalIndices = 2;

bool KnownBitCount(uint32_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// What the mapping modes of fixed units measure a logical unit as: the largest is the low-English
// mode's hundredth of an inch, 0.254 mm or 0.72 points.
constexpr double kLargestFixedUnitMm = 0.254;
constexpr double kLargestFixedUnitPoints = 0.72;
// The cost totals stop far above any budget.
constexpr uint64_t kCostCeiling = uint64_t{1} << 40;
uint64_t CappedSum(uint64_t total, double amount) {
  const double sum = static_cast<double>(total) + amount;
  return sum < static_cast<double>(kCostCeiling) ? static_cast<uint64_t>(sum) : kCostCeiling;
}
// libwmf starts both extents at 1024 points.
constexpr double kWmfDefaultExtent = 1024.0;
// libwmf writes a longer text through a line buffer that it refills from arguments already used up, and
// writes garbage or crashes: a Windows metafile's lines are cut to this many characters.
constexpr int64_t kWmfLongestText = 126;

void PutLe16(uint8_t* p, int64_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}

// Converts a record into a comment, which playback passes over.
void EmfToComment(uint8_t* record, uint32_t size) {
  const uint32_t fields[] = {70, size, size - 12, 0};
  for (size_t i = 0; i < std::size(fields) && 4 * i + 4 <= size; ++i) {
    for (int b = 0; b < 4; ++b) record[4 * i + b] = static_cast<uint8_t>(fields[i] >> (8 * b));
  }
}
void WmfToComment(uint8_t* record, uint32_t size) {
  const uint16_t words[] = {0x0626, 15, static_cast<uint16_t>(size - 10)};  // ESCAPE, MFCOMMENT, bytes
  for (size_t i = 0; i < std::size(words); ++i) {
    record[4 + 2 * i] = static_cast<uint8_t>(words[i]);
    record[5 + 2 * i] = static_cast<uint8_t>(words[i] >> 8);
  }
}

// ---- Enhanced metafile records ----------------------------------------------------------------------------

// The fixed bytes of each record type (8: only the type and size; types past the table: 8).
constexpr uint16_t kEmfMinBytes[] = {
    8,   88,  28,  28,  28,  28,  28,  32,  32,  16,   // 0-9
    16,  16,  16,  16,  20,  20,  12,  12,  12,  12,   // 10-19
    12,  12,  12,  32,  12,  12,  16,  16,  8,   24,   // 20-29
    24,  24,  24,  8,   12,  32,  36,  12,  28,  24,   // 30-39
    12,  28,  24,  24,  32,  40,  40,  40,  12,  16,   // 40-49
    20,  16,  8,   24,  16,  40,  28,  12,  12,  8,    // 50-59
    8,   8,   24,  24,  24,  8,   8,   12,  8,   8,    // 60-69
    12,  32,  40,  28,  28,  16,  100, 108, 128, 140,  // 70-79
    76,  80,  104, 76,  76,  28,  28,  28,  28,  28,   // 80-89
    32,  32,  28,  32,  32,  52,  40,  40,  12,  8,    // 90-99
    12,  12,  8,   8,   8,   8,   8,   8,   36,  8,    // 100-109
    8,   8,   8,   8,   108, 12,  108, 8,   36,  8,    // 110-119
    16,  8,   8,                                      // 120-122
};

// Records that only change the drawing state; every other record, known or not, is counted as one that
// may paint the whole picture.
constexpr uint32_t kEmfStateRecords[] = {
    1,  9,  10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33,
    34, 35, 36, 37, 38, 39, 40, 48, 49, 50, 51, 52, 57, 58, 59, 60, 61, 65, 66, 67, 68, 70, 75, 82, 95,
    98, 99, 100, 101, 104,
};
constexpr uint16_t kWmfStateRecords[] = {
    0x0000, 0x001E, 0x0035, 0x0037, 0x00F7, 0x0102, 0x0103, 0x0104, 0x0105, 0x0106, 0x0107, 0x0108,
    0x0127, 0x012C, 0x012D, 0x012E, 0x0139, 0x01F0, 0x0201, 0x0209, 0x020A, 0x020B, 0x020C, 0x020D,
    0x020E, 0x020F, 0x0211, 0x0214, 0x0220, 0x0231, 0x0234, 0x02FA, 0x02FB, 0x02FC, 0x0410, 0x0412,
    0x0415, 0x0416, 0x0626, 0x06FF,
};
template <typename T, size_t N>
bool Contains(const T (&table)[N], uint32_t value) {
  return std::find(std::begin(table), std::end(table), value) != std::end(table);
}

// Enhanced metafile records that carry bitmaps: where each bitmap's four fields (header offset and size,
// bits offset and size, from the record's start) are, where its colour usage is, and where the record's
// destination positions and sizes are (offset and count of 32-bit values).
struct EmfBitmapRecord {
  uint32_t type;
  uint16_t fields[2];     // 0: no second bitmap
  int16_t usageAt[2];     // -1: colour values
  int16_t scanCountAt;    // where the count of stored rows is, or -1 when every row is stored
  int16_t startScanAt;    // where the first of those rows is, or -1
  uint16_t places[2][2];
};
constexpr EmfBitmapRecord kEmfBitmapRecords[] = {
    {.type = 76, .fields = {84, 0}, .usageAt = {80, -1}, .scanCountAt = -1, .startScanAt = -1, .places = {{24, 4}}},     // BITBLT
    {.type = 77, .fields = {84, 0}, .usageAt = {80, -1}, .scanCountAt = -1, .startScanAt = -1, .places = {{24, 4}}},     // STRETCHBLT
    {.type = 78, .fields = {84, 112}, .usageAt = {80, 108}, .scanCountAt = -1, .startScanAt = -1, .places = {{24, 4}}},  // MASKBLT
    {.type = 79, .fields = {96, 124}, .usageAt = {92, 120}, .scanCountAt = -1, .startScanAt = -1, .places = {{24, 6}}},  // PLGBLT
    {.type = 80, .fields = {48, 0}, .usageAt = {64, -1}, .scanCountAt = 72, .startScanAt = 68, .places = {{24, 2}, {40, 2}}},  // SETDIBITSTODEVICE
    {.type = 81, .fields = {48, 0}, .usageAt = {64, -1}, .scanCountAt = -1, .startScanAt = -1, .places = {{24, 2}, {72, 2}}},  // STRETCHDIBITS
    {.type = 93, .fields = {16, 0}, .usageAt = {12, -1}, .scanCountAt = -1, .startScanAt = -1, .places = {}},            // CREATEMONOBRUSH
    {.type = 94, .fields = {16, 0}, .usageAt = {12, -1}, .scanCountAt = -1, .startScanAt = -1, .places = {}},  // CREATEDIBPATTERNBRUSHPT
    {.type = 95, .fields = {12, 0}, .usageAt = {-1, -1}, .scanCountAt = -1, .startScanAt = -1, .places = {}},           // EXTCREATEPEN
    {.type = 114, .fields = {84, 0}, .usageAt = {80, -1}, .scanCountAt = -1, .startScanAt = -1, .places = {{24, 4}}},    // ALPHABLEND
    {.type = 116, .fields = {84, 0}, .usageAt = {80, -1}, .scanCountAt = -1, .startScanAt = -1, .places = {{24, 4}}},    // TRANSPARENTBLT
};

// Windows metafile records that carry a bitmap, and where it starts in the record. A bit-block transfer
// without a source has no bitmap; its record is then exactly (function >> 8) + 3 words long.
struct WmfBitmapRecord {
  uint16_t function;
  uint16_t offset;
  bool independent;      // a device-independent bitmap, else the old device-dependent kind
  bool mayHaveNoSource;
  int16_t scanCountAt;   // where the count of stored rows is, or -1 when every row is stored
  int16_t startScanAt;   // where the first of those rows is, or -1
  int16_t usageAt;       // where the colour usage is, or -1 for colour values
  uint16_t bitsAt;       // a device-dependent bitmap's bits, from its start
  uint16_t placesFrom;   // the first parameter word of the positions and sizes, which run to the bitmap
};
constexpr WmfBitmapRecord kWmfBitmapRecords[] = {
    // DIBBITBLT, DIBSTRETCHBLT, STRETCHDIB, SETDIBTODEV, DIBCREATEPATTERNBRUSH
    {.function = 0x0940, .offset = 22, .independent = true, .mayHaveNoSource = true, .scanCountAt = -1, .startScanAt = -1,
     .usageAt = -1, .bitsAt = 0, .placesFrom = 2},
    {.function = 0x0B41, .offset = 26, .independent = true, .mayHaveNoSource = true, .scanCountAt = -1, .startScanAt = -1,
     .usageAt = -1, .bitsAt = 0, .placesFrom = 2},
    {.function = 0x0F43, .offset = 28, .independent = true, .mayHaveNoSource = false, .scanCountAt = -1, .startScanAt = -1,
     .usageAt = 10, .bitsAt = 0, .placesFrom = 3},
    {.function = 0x0D33, .offset = 24, .independent = true, .mayHaveNoSource = false, .scanCountAt = 8, .startScanAt = 10,
     .usageAt = 6, .bitsAt = 0, .placesFrom = 3},
    {.function = 0x0142, .offset = 10, .independent = true, .mayHaveNoSource = false, .scanCountAt = -1, .startScanAt = -1,
     .usageAt = 8, .bitsAt = 0, .placesFrom = 2},
    // BITBLT, STRETCHBLT, CREATEPATTERNBRUSH (whose bitmap's header is followed by 18 reserved bytes)
    {.function = 0x0922, .offset = 22, .independent = false, .mayHaveNoSource = true, .scanCountAt = -1, .startScanAt = -1,
     .usageAt = -1, .bitsAt = 10, .placesFrom = 2},
    {.function = 0x0B23, .offset = 26, .independent = false, .mayHaveNoSource = true, .scanCountAt = -1, .startScanAt = -1,
     .usageAt = -1, .bitsAt = 10, .placesFrom = 2},
    {.function = 0x01F9, .offset = 6, .independent = false, .mayHaveNoSource = false, .scanCountAt = -1, .startScanAt = -1,
     .usageAt = -1, .bitsAt = 32, .placesFrom = 0},
};

// The parameter words each Windows metafile function needs at least (functions not listed: none).
struct WmfMinWords {
  uint16_t function;
  uint16_t words;
};
constexpr WmfMinWords kWmfMinWords[] = {
    {0x0037, 2},  {0x00F7, 2},  {0x0102, 1},  {0x0103, 1},  {0x0104, 1},  {0x0105, 1},  {0x0106, 1},
    {0x0107, 1},  {0x0108, 1},  {0x0127, 1},  {0x012A, 1},  {0x012B, 1},  {0x012C, 1},  {0x012D, 1},
    {0x012E, 1},  {0x0139, 1},  {0x0142, 2},  {0x01F0, 1},  {0x01F9, 16}, {0x0201, 2},  {0x0209, 2},
    {0x020A, 2},  {0x020B, 2},  {0x020C, 2},  {0x020D, 2},  {0x020E, 2},  {0x020F, 2},  {0x0211, 2},
    {0x0213, 2},  {0x0214, 2},  {0x0220, 2},  {0x0228, 2},  {0x0231, 2},  {0x0234, 1},  {0x02FA, 5},
    {0x02FB, 9},  {0x02FC, 4},  {0x0324, 1},  {0x0325, 1},  {0x0410, 4},  {0x0412, 4},  {0x0415, 4},
    {0x0416, 4},  {0x0418, 4},  {0x0419, 4},  {0x041B, 4},  {0x041F, 4},  {0x0429, 4},  {0x0521, 1},
    {0x0538, 1},  {0x0548, 5},  {0x061C, 6},  {0x061D, 6},  {0x0626, 2},  {0x06FF, 11}, {0x0817, 8},
    {0x081A, 8},  {0x0830, 8},  {0x0922, 8},  {0x0940, 8},  {0x0A32, 4},  {0x0B23, 10}, {0x0B41, 10},
    {0x0D33, 9},  {0x0F43, 11},
};

double Distance(double x0, double y0, double x1, double y1) { return std::hypot(x1 - x0, y1 - y0); }
// The i-th point of an array of 32-bit (`wide`) or 16-bit pairs at `p`.
double PointX(const uint8_t* p, bool wide, uint64_t i) { return wide ? LeI32(p + 8 * i) : LeI16(p + 4 * i); }
double PointY(const uint8_t* p, bool wide, uint64_t i) { return wide ? LeI32(p + 8 * i + 4) : LeI16(p + 4 * i + 2); }
// `length` and then the lengths of `polys` polylines laid end to end in the points (X(i), Y(i)), the p-th
// `count(p)` points long; a closed one runs back to its first point as well.
template <typename Count, typename XOf, typename YOf>
double PolylinesLength(double length, uint64_t polys, Count count, XOf X, YOf Y, bool closed) {
  uint64_t first = 0;
  for (uint64_t p = 0; p < polys; ++p) {
    const uint64_t n = count(p);
    for (uint64_t i = first + 1; i < first + n; ++i) length += Distance(X(i - 1), Y(i - 1), X(i), Y(i));
    if (closed && n > 1) length += Distance(X(first + n - 1), Y(first + n - 1), X(first), Y(first));
    first += n;
  }
  return length;
}
// What the outline of a shape in a box may measure: its perimeter, and for arcs, pies and chords the
// lines to the centre too; it is drawn as kCurveLines lines or curves (the two lines to the centre apart).
constexpr uint64_t kCurveLines = 4;
double BoxOutline(int64_t left, int64_t top, int64_t right, int64_t bottom, bool withLines) {
  const double w = std::abs(static_cast<double>(right - left)), h = std::abs(static_cast<double>(bottom - top));
  return (withLines ? 4.0 : 2.0) * (w + h);
}

}  // namespace

// ---- Mapping --------------------------------------------------------------------------------------------

bool CDibMetafileWalk::SetMapMode(int64_t mode) {
  if (!Holds("mapMode", mode)) return false;
  if (mode >= 2 && mode <= 6) m_fixedModeSeen = true;
  if (mode >= 7) m_extentModeSeen = true;
  return true;
}

bool CDibMetafileWalk::SetExtent(bool viewport, int64_t x, int64_t y) {
  const CValueRange& r = RangeOf(kMetafileRanges, "extent");
  if (!r.Holds(std::llabs(x)) || !r.Holds(std::llabs(y))) return false;
  const double larger = static_cast<double>(std::max(std::llabs(x), std::llabs(y)));
  const double smaller = static_cast<double>(std::min(std::llabs(x), std::llabs(y)));
  if (viewport) {
    m_largestViewport = m_viewportSet ? std::max(m_largestViewport, larger) : larger;
    m_viewportSet = true;
  } else {
    m_smallestWindow = m_windowSet ? std::min(m_smallestWindow, smaller) : smaller;
    m_windowSet = true;
  }
  return true;
}

bool CDibMetafileWalk::ScaleExtent(bool viewport, int64_t xNum, int64_t xDenom, int64_t yNum, int64_t yDenom) {
  const CValueRange& r = RangeOf(kMetafileRanges, "extent");
  for (int64_t v : {xNum, xDenom, yNum, yDenom}) {
    if (!r.Holds(std::llabs(v))) return false;
  }
  const double fx = std::abs(static_cast<double>(xNum) / static_cast<double>(xDenom));
  const double fy = std::abs(static_cast<double>(yNum) / static_cast<double>(yDenom));
  // Scaling an extent never set scales the library's default.
  const double defaultExtent = m_enhanced ? 1.0 : kWmfDefaultExtent;
  if (viewport) {
    m_largestViewport = (m_viewportSet ? m_largestViewport : defaultExtent) * std::max({1.0, fx, fy});
    m_viewportSet = true;
  } else {
    m_smallestWindow = (m_windowSet ? m_smallestWindow : defaultExtent) * std::min({1.0, fx, fy});
    m_windowSet = true;
  }
  return true;
}

bool CDibMetafileWalk::SetWorldTransform(const uint8_t* xform, bool multiply) {
  float e[6];
  std::memcpy(e, xform, sizeof(e));
  for (float v : e) {
    if (!InRange("transform", v)) return false;  // not a number fails too
  }
  // The Frobenius norm bounds how far the transform stretches any length.
  double stretch = 0.0;
  for (int i = 0; i < 4; ++i) stretch += double{e[i]} * e[i];
  stretch = std::sqrt(stretch);
  const double shift = std::max(std::abs(double{e[4]}), std::abs(double{e[5]}));
  m_worldScale = multiply ? m_worldScale * std::max(1.0, stretch) : std::max(m_worldScale, stretch);
  m_worldShift = multiply ? m_worldShift * std::max(1.0, stretch) + shift : std::max(m_worldShift, shift);
  return true;
}

bool CDibMetafileWalk::SetOrigin(bool viewport, int64_t x, int64_t y, bool offset) {
  if (!Holds("coordinate", x) || !Holds("coordinate", y)) return false;
  const double larger = static_cast<double>(std::max(std::llabs(x), std::llabs(y)));
  double& origin = viewport ? m_viewportOrigin : m_windowOrigin;
  origin = offset ? origin + larger : std::max(origin, larger);
  return true;
}

double CDibMetafileWalk::OutputScale() const {
  double scale = m_textScale;
  if (m_fixedModeSeen) scale = std::max(scale, m_fixedScale);
  if (m_extentModeSeen) {
    // An extent never set is the library's own default. Neither library brings an extent back when a
    // state is restored, so the set ones are pooled.
    const double defaultExtent = m_enhanced ? 1.0 : kWmfDefaultExtent;
    const double viewport = m_viewportSet ? m_largestViewport : defaultExtent;
    const double window = m_windowSet ? m_smallestWindow : defaultExtent;
    scale = std::max(scale, viewport / window);
  }
  return scale;
}

double CDibMetafileWalk::PictureScale() const { return OutputScale() * m_worldScale * m_pixelsPerOutput; }

bool CDibMetafileWalk::FitsPicture(int64_t logical, const char* field) const {
  return logical == 0 || InRange(field, std::abs(static_cast<double>(logical)) * PictureScale());
}

bool CDibMetafileWalk::Placed(double magnitude) const {
  // The world transform comes before the mapping in GDI and after it in libemf2svg; the bound holds for
  // either order.
  const double output = (magnitude + m_windowOrigin + m_worldShift) * OutputScale() + m_viewportOrigin + m_worldShift;
  return InRange("coordinatePixels", (output * std::max(1.0, m_worldScale) + m_outputShift) * m_pixelsPerOutput);
}

bool CDibMetafileWalk::Placed(const uint8_t* p, int count, bool wide) const {
  int64_t largest = 0;
  for (int i = 0; i < count; ++i) {
    const int64_t v = wide ? LeI32(p + 4 * i) : LeI16(p + 2 * i);
    if (!Holds("coordinate", v)) return false;
    largest = std::max<int64_t>(largest, std::llabs(v));
  }
  return Placed(static_cast<double>(largest));
}

// ---- Objects and drawing --------------------------------------------------------------------------------

bool CDibMetafileWalk::CreateObject(int64_t index, const Object& object) {
  if (index < 0) {  // the lowest free slot; libwmf also selects what a record creates
    const auto free =
        std::find_if(m_objects.begin(), m_objects.end(), [](const Object& o) { return o.kind == Object::kNone; });
    if (free == m_objects.end()) return false;
    *free = object;
    if (object.kind == Object::kPen) m_pen = object;
    if (object.kind == Object::kFont) m_font = object;
    return true;
  }
  // Slot 0 of an enhanced metafile is the metafile itself.
  if (index < 1 || index >= static_cast<int64_t>(m_objects.size())) return false;
  m_objects[static_cast<size_t>(index)] = object;
  return true;
}

bool CDibMetafileWalk::ObjectIndexValid(int64_t index) const {
  if (m_enhanced && (static_cast<uint32_t>(index) & kStockObject) != 0) {
    return Holds("stockObject", static_cast<uint32_t>(index) & ~kStockObject);
  }
  return index >= (m_enhanced ? 1 : 0) && index < static_cast<int64_t>(m_objects.size());
}

bool CDibMetafileWalk::SelectObject(int64_t index) {
  if (!ObjectIndexValid(index)) return false;
  if (m_enhanced && (static_cast<uint32_t>(index) & kStockObject) != 0) {
    const uint32_t stock = static_cast<uint32_t>(index) & ~kStockObject;
    if (stock == 8) m_pen = Object();  // the null pen
    else if (stock == 6 || stock == 7 || stock == 19) m_pen = {.kind = Object::kPen, .width = 1};
    else if (stock >= 10 && stock <= 17) m_font = {.kind = Object::kFont, .height = kDefaultFontHeight};
    return true;
  }
  const Object& o = m_objects[static_cast<size_t>(index)];
  if (o.kind == Object::kPen) m_pen = o;
  if (o.kind == Object::kFont) m_font = o;
  return true;
}

bool CDibMetafileWalk::DeleteObject(int64_t index) {
  if (!ObjectIndexValid(index)) return false;
  if (m_enhanced && (static_cast<uint32_t>(index) & kStockObject) != 0) return true;  // stock objects stay
  m_objects[static_cast<size_t>(index)] = Object();
  return true;
}

bool CDibMetafileWalk::CreatePen(int64_t index, uint64_t style, int64_t width) {
  // Dashed: dash, dot, dash-dot, dash-dot-dot, the user's own, alternate. The null pen draws nothing.
  const int64_t kind = static_cast<int64_t>(style & 0xF);
  if (!Holds("penStyle", kind)) return false;
  if (kind == 5) return CreateObject(index, {.kind = Object::kOther});
  return CreateObject(index, {.kind = Object::kPen, .dashed = (kind >= 1 && kind <= 4) || kind >= 7, .width = width});
}

double CDibMetafileWalk::MoveTo(double x, double y) {
  const double d = Distance(m_x, m_y, x, y);
  m_x = x;
  m_y = y;
  return d;
}

void CDibMetafileWalk::Outline(double length, uint64_t lines) {
  // Stroked or filled, each line is walked along the rows it crosses, and no line on the picture is longer
  // than the picture's width and height together.
  if (!(length > 0.0) || lines == 0) return;
  const double onPicture = std::min(length * PictureScale(), static_cast<double>(lines) * m_pictureSpan);
  m_cost.strokePixels = CappedSum(m_cost.strokePixels, onPicture);
}

bool CDibMetafileWalk::Stroke(double length, uint64_t lines) {
  if (m_inPath) {
    // Drawn when the path is; the points are the path's, and a clip path's.
    m_pathLength += length;
    m_pathLines += lines;
    m_pathPoints += static_cast<double>(lines) + 1.0;
  } else {
    Outline(length, lines);
  }
  if (m_pen.kind != Object::kPen) return true;
  if (!FitsPicture(std::max<int64_t>(m_pen.width, 1), "penPixels")) return false;
  if (m_pen.dashed) {
    // libwmf dashes in multiples of the pen's width on the picture (a dot and its gap take three widths),
    // and its widths and lengths scale alike; libemf2svg dashes in multiples of the logical width (a dot
    // and its gap take two), along a path in output units.
    const double units = m_enhanced ? length * OutputScale() / 2.0 : length;
    m_cost.dashes = CappedSum(m_cost.dashes, units / static_cast<double>(std::max<int64_t>(m_pen.width, 1)));
  }
  return true;
}

bool CDibMetafileWalk::Text(int64_t x, int64_t y, int64_t chars) {
  const bool selected = m_font.kind == Object::kFont;
  const int64_t height = selected ? m_font.height : kDefaultFontHeight, width = selected ? m_font.width : 0;
  if (!Holds("textChars", chars) || !FitsPicture(height, "fontPixels") || !FitsPicture(width, "fontPixels")) return false;
  // A line runs at most two font sizes a character from its reference point, in any direction.
  const int64_t run = chars * 2 * std::max(height, width);
  if (!Holds("coordinate", x) || !Holds("coordinate", y) || !Placed(static_cast<double>(std::llabs(x) + run)) ||
      !Placed(static_cast<double>(std::llabs(y) + run))) {
    return false;
  }
  m_cost.glyphPixels = CappedSum(m_cost.glyphPixels, static_cast<double>(chars * height) * PictureScale());
  m_cost.glyphs += static_cast<uint64_t>(chars);
  return true;
}

void CDibMetafileWalk::AddBitmapPixels(uint64_t pixels) {
  m_cost.bitmapPixels = CappedSum(m_cost.bitmapPixels, static_cast<double>(pixels));
}

// ---- Clips, saved states and regions ----------------------------------------------------------------------

void CDibMetafileWalk::CopyClip() { m_cost.clipCopies = CappedSum(m_cost.clipCopies, m_clip.points); }

void CDibMetafileWalk::HoldOne() {
  m_cost.heldSteps = CappedSum(m_cost.heldSteps, m_held);
  m_held += 1.0;
}

bool CDibMetafileWalk::SaveState() {
  // A saved state costs the libraries about as much as a point of a clip, besides the clip it takes along.
  CopyClip();
  m_cost.clipCopies = CappedSum(m_cost.clipCopies, 1.0);
  if (!m_enhanced) HoldOne();
  if (!Holds("savedStates", static_cast<int64_t>(m_saved.size()) + 1)) return false;
  m_saved.push_back(m_clip);
  return true;
}

void CDibMetafileWalk::RestoreState(int64_t level) {
  // A negative level counts back from the latest state, a positive one numbers the states from the first;
  // the libraries pass over one that names no saved state.
  const uint64_t saved = m_saved.size();
  if (level == 0 || (level < 0 && static_cast<uint64_t>(-level) > saved) || (level > 0 && static_cast<uint64_t>(level) > saved)) {
    return;
  }
  const uint64_t kept = level < 0 ? saved - static_cast<uint64_t>(-level) : static_cast<uint64_t>(level) - 1;
  m_clip = m_saved[kept];
  m_saved.resize(kept);
  if (!m_enhanced) m_held = std::max(0.0, m_held - static_cast<double>(saved - kept));
  CopyClip();
}

void CDibMetafileWalk::SelectClipRegion(uint64_t rectangles, bool replace) {
  // An enhanced metafile's clip counts points, four a rectangle; each selection is written out.
  const double points = static_cast<double>(rectangles) * (m_enhanced ? 4.0 : 1.0);
  m_clip.points = replace ? points : m_clip.points + points;
  m_clip.bands = replace ? static_cast<double>(rectangles) : m_clip.bands + static_cast<double>(rectangles);
  if (m_enhanced) CopyClip();
}

void CDibMetafileWalk::CutClip(bool exclude) {
  if (m_enhanced) {
    m_clip.points += 4.0;
    return;
  }
  // libwmf cuts a copy of the clip (the whole picture while there is none) and keeps it. Cutting a
  // rectangle out can split each band in two and add two bands; keeping one in only takes rectangles away.
  HoldOne();
  if (m_clip.points == 0.0) m_clip = {1.0, 1.0};
  CopyClip();
  if (exclude) {
    m_clip.points += m_clip.bands + 2.0;
    m_clip.bands += 2.0;
  }
}

// ---- Bitmaps ---------------------------------------------------------------------------------------------

// A device-independent bitmap: its header and colour table within `headerBytes`, and for an uncompressed
// one, rows (at most `maxRows` of them) within `bitsBytes`; a packed bitmap's bits follow its colour table
// in the same block. A transfer of `maxRows` rows from `startScan` on (-1: of the whole bitmap) keeps them
// inside the bitmap's rows. The libraries expand a bitmap to 4 bytes a pixel before they look at its bits,
// so its pixels count towards the playback's budget. JPEG and PNG data is not `drawable`.
bool CDibMetafileWalk::CheckDib(const uint8_t* header, uint64_t headerBytes, uint64_t bitsBytes, uint64_t maxRows,
                                int64_t startScan, uint32_t usage, bool packed, bool& drawable) {
  drawable = true;
  if (headerBytes < 12 || !Holds("colourUsage", usage)) return false;
  const uint32_t size = LeU32(header);
  const bool core = size == 12;
  int64_t width, height;
  uint32_t planes, bitCount, compression = kBiRgb, colours = 0, imageBytes = 0;
  if (core) {
    width = LeU16(header + 4);
    height = LeU16(header + 6);
    planes = LeU16(header + 8);
    bitCount = LeU16(header + 10);
  } else {
    if (size < 40 || size > headerBytes) return false;
    width = LeI32(header + 4);
    height = LeI32(header + 8);
    planes = LeU16(header + 12);
    bitCount = LeU16(header + 14);
    compression = LeU32(header + 16);
    imageBytes = LeU32(header + 20);
    colours = LeU32(header + 32);
  }
  if (compression == kBiJpeg || compression == kBiPng) {
    drawable = false;
    return true;
  }
  const CValueRange& side = RangeOf(kMetafileRanges, "bitmapSide");
  if (planes != 1 || !side.Holds(width) || !side.Holds(std::llabs(height))) return false;
  if (startScan >= 0 && static_cast<uint64_t>(startScan) + maxRows > static_cast<uint64_t>(std::llabs(height))) return false;
  const bool rle = compression == kBiRle8 || compression == kBiRle4;
  const bool masks = compression == kBiBitfields || compression == kBiAlphaBitfields;
  if (!KnownBitCount(bitCount) || (compression != kBiRgb && !rle && !masks)) return false;
  // Run-length coding keeps to its own bit count, and to bottom-up rows.
  if ((compression == kBiRle8 && bitCount != 8) || (compression == kBiRle4 && bitCount != 4)) return false;
  if (rle && height < 0) return false;
  if (masks && bitCount != 16 && bitCount != 32) return false;
  // The colour table: as many entries as the header says, else one per value of an index; palette
  // indexes take two bytes an entry, colour values four (three in the core header), none at all.
  if (bitCount <= 8 && colours > (1u << bitCount)) return false;
  const uint64_t entries = colours != 0 ? colours : bitCount <= 8 ? (1u << bitCount) : 0;
  const uint64_t entryBytes = usage == kDibPalIndices ? 0 : usage == kDibPalColors ? 2 : core ? 3 : 4;
  const uint64_t maskBytes = masks && size == 40 ? (compression == kBiBitfields ? 12 : 16) : 0;
  const uint64_t tableEnd = uint64_t{size} + entries * entryBytes + maskBytes;
  if (tableEnd > headerBytes) return false;
  if (packed) bitsBytes = headerBytes - tableEnd;
  if (imageBytes > bitsBytes || (rle && imageBytes == 0)) return false;
  if (!rle) {
    const uint64_t rows = std::min<uint64_t>(static_cast<uint64_t>(std::llabs(height)), maxRows);
    const uint64_t rowBytes = (static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4;
    if (rowBytes * rows > bitsBytes) return false;
  }
  AddBitmapPixels(static_cast<uint64_t>(width) * static_cast<uint64_t>(std::llabs(height)));
  return true;
}

// The same for a device-dependent bitmap of the oldest records (type, width, height, bytes a row, planes,
// bits a pixel), its bits `bitsAt` bytes from its start.
bool CDibMetafileWalk::CheckBitmap16(const uint8_t* bitmap, uint64_t bytes, uint64_t bitsAt) {
  if (bytes < std::max<uint64_t>(bitsAt, 10)) return false;
  const int64_t width = std::abs(LeI16(bitmap + 2)), height = std::abs(LeI16(bitmap + 4));
  const uint64_t rowBytes = LeU16(bitmap + 6);
  const uint32_t bitCount = bitmap[9];
  const CValueRange& side = RangeOf(kMetafileRanges, "bitmapSide");
  if (bitmap[8] != 1 || !KnownBitCount(bitCount) || !side.Holds(width) || !side.Holds(height)) return false;
  if (rowBytes < (static_cast<uint64_t>(width) * bitCount + 15) / 16 * 2) return false;
  if (rowBytes * static_cast<uint64_t>(height) > bytes - bitsAt) return false;
  AddBitmapPixels(static_cast<uint64_t>(width * height));
  return true;
}

// ---- Enhanced metafiles ----------------------------------------------------------------------------------

namespace {

bool EmfGlyphIndexes(const uint8_t* record, uint32_t size, uint32_t type) {
  switch (type) {
    case 83:
    case 84: return (LeU32(record + 52) & kEtoGlyphIndex) != 0;
    case 96:
    case 97: {
      const uint64_t strings = LeU32(record + 36);
      for (uint64_t i = 0; i < strings && 40 + 40 * (i + 1) <= size; ++i) {
        if ((LeU32(record + 40 + 40 * i + 16) & kEtoGlyphIndex) != 0) return true;
      }
      return false;
    }
    case 108: return (LeU32(record + 20) & kEtoGlyphIndex) != 0;
    default: return false;
  }
}

}  // namespace

// A text record's EMRTEXT at `at`: the reference point, the rectangle when the options use it, the
// characters (one byte each or two) and the advances (one or, with ETO_PDY, two a character) inside the
// record, and the text on the picture.
bool CDibMetafileWalk::CheckEmfText(const uint8_t* record, uint32_t size, uint32_t at, bool wide) {
  if (uint64_t{at} + 40 > size) return false;
  const uint32_t chars = LeU32(record + at + 8), offString = LeU32(record + at + 12);
  const uint32_t options = LeU32(record + at + 16), offDx = LeU32(record + at + 36);
  if ((options & (kEtoOpaque | kEtoClipped)) != 0 && !Placed(record + at + 20, 4)) return false;
  if (!Holds("textChars", chars)) return false;
  if (uint64_t{offString} + uint64_t{chars} * (wide ? 2 : 1) > size) return false;
  if (offDx != 0 && chars != 0) {
    const uint64_t advances = uint64_t{chars} * ((options & kEtoPdy) != 0 ? 2 : 1);
    if (uint64_t{offDx} + advances * 4 > size || !Coordinates(record + offDx, static_cast<int>(advances))) return false;
  }
  return Text(LeI32(record + at), LeI32(record + at + 4), chars);
}

// A region's data at `dataAt`, `bytes` long: its 32-byte header and as many rectangles as it counts.
bool CDibMetafileWalk::CheckEmfRegion(const uint8_t* record, uint32_t size, uint32_t bytes, uint32_t dataAt) {
  if (uint64_t{dataAt} + bytes > size) return false;
  if (bytes == 0) return true;
  if (bytes < 32 || LeU32(record + dataAt) != 32) return false;
  const uint64_t rectangles = LeU32(record + dataAt + 8);
  return 32 + rectangles * 16 <= bytes && Placed(record + dataAt + 16, 4) &&
         Placed(record + dataAt + 32, static_cast<int>(rectangles * 4));
}

bool CDibMetafileWalk::CheckEmfHeader(const uint8_t* header, uint32_t size) {
  // The description (UTF-16) and the pixel format lie inside the header record; the library reads a
  // description's first character even when it counts none, and reads on to a null character, which must
  // therefore end it within its count.
  const uint64_t descChars = LeU32(header + 60), descAt = LeU32(header + 64);
  if (descChars != 0 || descAt != 0) {
    const uint64_t descEnd = descAt + 2 * std::max<uint64_t>(descChars, 1);
    if (descAt < 88 || descEnd > size || LeU16(header + descEnd - 2) != 0) return false;
  }
  if (size >= 100) {
    const uint64_t formatBytes = LeU32(header + 88), formatAt = LeU32(header + 92);
    if ((formatBytes != 0 || formatAt != 0) && (formatAt < 100 || formatBytes < 40 || formatAt + formatBytes > size)) {
      return false;
    }
  }
  return true;
}

bool CDibMetafileWalk::WalkEnhanced(uint8_t* emf, size_t bytes, double pixelsPerDevicePixel, double devicePixelShift,
                                    int32_t width, int32_t height) {
  m_enhanced = true;
  m_pictureSpan = static_cast<double>(width) + height;
  m_pixelsPerOutput = pixelsPerDevicePixel;
  m_outputShift = devicePixelShift;
  if (bytes < 88 || LeU32(emf) != 1) return false;
  const uint32_t headerSize = LeU32(emf + 4);
  if (headerSize < 88 || headerSize > bytes || !CheckEmfHeader(emf, headerSize)) return false;
  m_objects.resize(LeU16(emf + 56));
  // The fixed units' mapping modes measure by the reference device's pixels a millimetre: without them
  // the library divides by zero, and the bound is infinite.
  const double perMmX = static_cast<double>(LeI32(emf + 72)) / LeI32(emf + 80);
  const double perMmY = static_cast<double>(LeI32(emf + 76)) / LeI32(emf + 84);
  const bool measured = std::isfinite(perMmX) && std::isfinite(perMmY);
  m_fixedScale = measured ? std::max(std::abs(perMmX), std::abs(perMmY)) * kLargestFixedUnitMm : HUGE_VAL;
  m_pen = {.kind = Object::kPen, .width = 1};
  size_t pos = 0;
  while (pos < bytes) {
    if (bytes - pos < 8) return false;  // a fragment of a record
    const uint32_t type = LeU32(emf + pos), size = LeU32(emf + pos + 4);
    if (size < 8 || (size & 3) != 0 || size > bytes - pos) return false;
    if (pos != 0 && type == 1) return false;  // a second header
    if (!WalkEmfRecord(emf + pos, size)) return false;
    // A record passed over is a comment by now.
    if (!Contains(kEmfStateRecords, LeU32(emf + pos))) ++m_cost.painting;
    if (type == 14) return true;  // EMR_EOF; what follows is not played
    pos += size;
  }
  // Without its end record libemf2svg reads on past the file.
  return false;
}

bool CDibMetafileWalk::WalkEmfRecord(uint8_t* record, uint32_t size) {
  const uint32_t type = LeU32(record);
  if (type < std::size(kEmfMinBytes) && size < kEmfMinBytes[type]) return false;
  const auto I32 = [record](uint32_t at) { return static_cast<int64_t>(LeI32(record + at)); };
  const auto U32 = [record](uint32_t at) { return static_cast<uint64_t>(LeU32(record + at)); };

  if (EmfGlyphIndexes(record, size, type)) {
    EmfToComment(record, size);
    return true;
  }
  for (const EmfBitmapRecord& b : kEmfBitmapRecords) {
    if (b.type != type) continue;
    for (const auto& place : b.places) {
      if (!Placed(record + place[0], place[1])) return false;
    }
    for (int i = 0; i < 2; ++i) {
      const uint16_t at = b.fields[i];
      if (at == 0) continue;
      const uint64_t offHeader = U32(at), headerBytes = U32(at + 4), offBits = U32(at + 8), bitsBytes = U32(at + 12);
      if (headerBytes == 0 && bitsBytes == 0) continue;  // a transfer without a source
      if (offHeader + headerBytes > size || offBits + bitsBytes > size) return false;
      const uint64_t rows = b.scanCountAt < 0 ? UINT64_MAX : U32(static_cast<uint32_t>(b.scanCountAt));
      const int64_t startScan = b.startScanAt < 0 ? -1 : static_cast<int64_t>(U32(static_cast<uint32_t>(b.startScanAt)));
      const uint32_t usage = b.usageAt[i] < 0 ? 0 : LeU32(record + b.usageAt[i]);
      bool drawable;
      if (!CheckDib(record + offHeader, headerBytes, bitsBytes, rows, startScan, usage, false, drawable)) return false;
      if (!drawable) {
        EmfToComment(record, size);
        return true;
      }
    }
  }

  bool ok = true;
  switch (type) {
    case 2: case 3: case 4: case 5: case 6:      // POLYBEZIER, POLYGON, POLYLINE, POLYBEZIERTO, POLYLINETO
    case 85: case 86: case 87: case 88: case 89: // and their 16-bit forms
    case 7: case 8: case 90: case 91: {          // POLYPOLYLINE, POLYPOLYGON, 32 and 16 bits
      const bool many = type == 7 || type == 8 || type == 90 || type == 91;
      const bool wide = type < 85;
      const uint64_t polys = many ? U32(24) : 1, points = U32(many ? 28 : 24);
      const uint64_t countsAt = many ? 32 : 28, pointsAt = countsAt + (many ? 4 * polys : 0);
      if (pointsAt + points * (wide ? 8 : 4) > size) return false;
      const auto count = [&](uint64_t p) { return many ? U32(static_cast<uint32_t>(countsAt + 4 * p)) : points; };
      uint64_t counted = 0;
      for (uint64_t p = 0; p < polys; ++p) counted += count(p);
      if (counted > points) return false;
      const auto X = [&](uint64_t i) { return PointX(record + pointsAt, wide, i); };
      const auto Y = [&](uint64_t i) { return PointY(record + pointsAt, wide, i); };
      if (!Placed(record + pointsAt, static_cast<int>(points * 2), wide)) return false;
      const bool closed = type == 3 || type == 8 || type == 86 || type == 91;
      // The records drawn from the current position hold a single polyline.
      const bool fromCurrent = (type == 5 || type == 6 || type == 88 || type == 89) && points > 0;
      const double length =
          PolylinesLength(fromCurrent ? Distance(m_x, m_y, X(0), Y(0)) : 0.0, polys, count, X, Y, closed);
      if (fromCurrent) MoveTo(X(points - 1), Y(points - 1));
      ok = Stroke(length, points + (fromCurrent ? 1 : 0));
      break;
    }
    case 56:    // POLYDRAW
    case 92: {  // POLYDRAW16
      const bool wide = type == 56;
      const uint64_t points = U32(24), pointBytes = wide ? 8 : 4;
      if (28 + points * (pointBytes + 1) > size) return false;
      if (!Placed(record + 28, static_cast<int>(points * 2), wide)) return false;
      // Moves and lines, and curves of three points each.
      const uint8_t* kinds = record + 28 + points * pointBytes;
      double length = 0.0;
      for (uint64_t i = 0; i < points; ++i) {
        const uint8_t kind = kinds[i] & ~1;
        if (kind == 4) {
          if (i + 2 >= points || (kinds[i + 1] & ~1) != 4 || (kinds[i + 2] & ~1) != 4) return false;
        } else if (kind != 2 && kind != 6) {
          return false;
        }
        const uint64_t run = kind == 4 ? 3 : 1;
        for (uint64_t k = 0; k < run; ++k) length += MoveTo(PointX(record + 28, wide, i + k), PointY(record + 28, wide, i + k));
        i += run - 1;
      }
      ok = Stroke(length, points);
      break;
    }
    case 9:   // SETWINDOWEXTEX
    case 11:  // SETVIEWPORTEXTEX
      ok = SetExtent(type == 11, I32(8), I32(12));
      break;
    case 10:  // SETWINDOWORGEX
    case 12:  // SETVIEWPORTORGEX
      ok = SetOrigin(type == 12, I32(8), I32(12), false);
      break;
    case 13:  // SETBRUSHORGEX
      ok = Coordinates(record + 8, 2);
      break;
    case 26:  // OFFSETCLIPRGN: the clip is written out again where it moved
      ok = Coordinates(record + 8, 2);
      CopyClip();
      break;
    case 33:  // SAVEDC
      ok = SaveState();
      break;
    case 34:  // RESTOREDC
      RestoreState(I32(8));
      break;
    case 15: case 53:  // SETPIXELV, EXTFLOODFILL
      ok = Placed(record + 8, 2);
      break;
    case 14: {  // EOF: its palette
      const uint64_t entries = U32(8), at = U32(12);
      ok = entries == 0 || (at >= 16 && at + 4 * entries <= size);
      break;
    }
    case 17:  // SETMAPMODE
      ok = SetMapMode(I32(8));
      break;
    case 27:  // MOVETOEX
      ok = Placed(record + 8, 2);
      MoveTo(static_cast<double>(I32(8)), static_cast<double>(I32(12)));
      break;
    case 29: case 30:  // EXCLUDECLIPRECT, INTERSECTCLIPRECT
      ok = Placed(record + 8, 4);
      CutClip(type == 29);
      break;
    case 31: case 32:  // SCALEVIEWPORTEXTEX, SCALEWINDOWEXTEX
      ok = ScaleExtent(type == 31, I32(8), I32(12), I32(16), I32(20));
      break;
    case 35:  // SETWORLDTRANSFORM
      ok = SetWorldTransform(record + 8, false);
      break;
    case 36: {  // MODIFYWORLDTRANSFORM
      const int64_t mode = I32(32);
      ok = Holds("transformMode", mode) && (mode == 1 || SetWorldTransform(record + 8, mode != 4));
      break;
    }
    case 37:  // SELECTOBJECT
    case 48:  // SELECTPALETTE
      ok = SelectObject(U32(8));
      break;
    case 40:  // DELETEOBJECT
      ok = DeleteObject(U32(8));
      break;
    case 38: {  // CREATEPEN
      const int64_t width = I32(16);
      ok = Holds("coordinate", width) && CreatePen(U32(8), U32(12), std::llabs(width));
      break;
    }
    case 95: {  // EXTCREATEPEN (its bitmap checked above), with its dash entries
      const uint64_t width = U32(32), entries = U32(48);
      ok = Holds("coordinate", static_cast<int64_t>(width)) && Holds("dashEntries", static_cast<int64_t>(entries)) &&
           52 + 4 * entries <= size && Coordinates(record + 52, static_cast<int>(entries)) &&
           CreatePen(U32(8), U32(28), static_cast<int64_t>(width));
      break;
    }
    case 39: {  // CREATEBRUSHINDIRECT
      const uint64_t style = U32(12);
      ok = Holds("brushStyle", style) && (style != 2 || Holds("hatch", U32(20))) &&
           CreateObject(U32(8), {.kind = Object::kOther});
      break;
    }
    case 93: case 94:  // pattern brushes (their bitmaps checked above)
      ok = CreateObject(U32(8), {.kind = Object::kOther});
      break;
    case 49: {  // CREATEPALETTE
      const uint64_t entries = LeU16(record + 14);
      ok = 16 + 4 * entries <= size && CreateObject(U32(8), {.kind = Object::kOther});
      break;
    }
    case 50: {  // SETPALETTEENTRIES
      const uint64_t start = U32(12), entries = U32(16);
      ok = Holds("paletteEntries", static_cast<int64_t>(start + entries)) && 20 + 4 * entries <= size;
      break;
    }
    case 51:  // RESIZEPALETTE
      ok = Holds("paletteEntries", static_cast<int64_t>(U32(12)));
      break;
    case 82: {  // EXTCREATEFONTINDIRECTW
      const int64_t height = I32(12), width = I32(16);
      ok = Holds("coordinate", height) && Holds("coordinate", width) &&
           Holds("fontWeight", I32(28)) &&
           CreateObject(U32(8), {.kind = Object::kFont, .width = std::llabs(width),
                                 .height = height == 0 ? kDefaultFontHeight : std::llabs(height)});
      break;
    }
    case 83: case 84:  // EXTTEXTOUTA, EXTTEXTOUTW
      ok = CheckEmfText(record, size, 36, type == 84);
      break;
    case 96: case 97: {  // POLYTEXTOUTA, POLYTEXTOUTW
      const uint64_t strings = U32(36);
      if (40 + 40 * strings > size) return false;
      for (uint64_t i = 0; i < strings && ok; ++i) {
        ok = CheckEmfText(record, size, static_cast<uint32_t>(40 + 40 * i), type == 97);
      }
      break;
    }
    case 108: {  // SMALLTEXTOUT
      const uint64_t chars = U32(16), options = U32(20);
      const uint64_t textAt = 36 + ((options & kEtoNoRect) != 0 ? 0 : 16);
      ok = Holds("textChars", static_cast<int64_t>(chars)) && textAt + chars * ((options & kEtoSmallChars) != 0 ? 1 : 2) <= size &&
           ((options & kEtoNoRect) != 0 || Placed(record + 36, 4)) && Text(I32(8), I32(12), chars);
      break;
    }
    case 41: {  // ANGLEARC
      float angles[2];
      std::memcpy(angles, record + 20, sizeof(angles));
      const uint64_t radius = U32(16);
      ok = Holds("coordinate", static_cast<int64_t>(radius)) &&
           Placed(std::llabs(I32(8)) + static_cast<int64_t>(radius)) && Placed(std::llabs(I32(12)) + static_cast<int64_t>(radius)) &&
           InRange("angle", angles[0]) && InRange("angle", angles[1]);
      if (ok) {
        const double toCentre = MoveTo(static_cast<double>(I32(8)), static_cast<double>(I32(12)));
        ok = Stroke(toCentre + static_cast<double>(radius) * (1.0 + std::abs(angles[1]) * M_PI / 180.0), kCurveLines);
      }
      break;
    }
    case 42: case 43: case 44:  // ELLIPSE, RECTANGLE, ROUNDRECT
      ok = Placed(record + 8, type == 44 ? 6 : 4) && Stroke(BoxOutline(I32(8), I32(12), I32(16), I32(20), false), kCurveLines);
      break;
    case 45: case 46: case 47: case 55: {  // ARC, CHORD, PIE, ARCTO
      ok = Placed(record + 8, 8);
      if (!ok) break;
      double length = BoxOutline(I32(8), I32(12), I32(16), I32(20), true);
      if (type == 55) length += MoveTo((I32(8) + I32(16)) / 2.0, (I32(12) + I32(20)) / 2.0);
      ok = Stroke(length, kCurveLines + 1);
      break;
    }
    case 54:  // LINETO
      ok = Placed(record + 8, 2) && Stroke(MoveTo(static_cast<double>(I32(8)), static_cast<double>(I32(12))), 1);
      break;
    case 59:  // BEGINPATH
    case 68:  // ABORTPATH
      m_inPath = type == 59;
      m_pathLength = 0.0;
      m_pathLines = 0;
      m_pathPoints = 0.0;
      break;
    case 60:  // ENDPATH
      m_inPath = false;
      break;
    case 62:  // FILLPATH
      Outline(m_pathLength, m_pathLines);
      break;
    case 63: case 64: {  // STROKEANDFILLPATH, STROKEPATH
      const bool inPath = m_inPath;
      m_inPath = false;
      ok = Stroke(m_pathLength, m_pathLines);
      m_inPath = inPath;
      break;
    }
    case 67: {  // SELECTCLIPPATH: the path becomes the clip, or joins it, and is written out
      const int64_t mode = I32(8);
      m_clip.points = mode == kRgnCopy ? m_pathPoints : m_clip.points + m_pathPoints;
      CopyClip();
      break;
    }
    case 70:  // GDICOMMENT
      ok = U32(8) <= size - 12;
      break;
    case 71: case 72: case 73: case 74:  // FILLRGN, FRAMERGN, INVERTRGN, PAINTRGN
      ok = CheckEmfRegion(record, size, LeU32(record + 24), type == 72 ? 40 : type == 71 ? 32 : 28) &&
           (type > 72 || ObjectIndexValid(U32(28)));
      if (ok && type == 72) {  // the frame's stroke
        ok = Coordinates(record + 32, 2) && FitsPicture(I32(32), "penPixels") && FitsPicture(I32(36), "penPixels");
      }
      break;
    case 75:  // EXTSELECTCLIPRGN (bytes, mode, region)
      ok = CheckEmfRegion(record, size, LeU32(record + 8), 16);
      if (ok) SelectClipRegion(LeU32(record + 8) == 0 ? 0 : LeU32(record + 16 + 8), I32(12) == kRgnCopy);
      break;
    case 118: {  // GRADIENTFILL: vertices, then triangles or rectangles of vertex indexes
      const uint64_t vertices = U32(24), shapes = U32(28), mode = U32(32);
      if (!Holds("gradientMode", static_cast<int64_t>(mode))) return false;
      const uint64_t indexes = mode == 2 ? 3 : 2;
      const uint64_t shapesAt = 36 + 16 * vertices;
      if (shapesAt + 4 * indexes * shapes > size) return false;
      for (uint64_t v = 0; v < vertices && ok; ++v) ok = Placed(record + 36 + 16 * v, 2);
      for (uint64_t i = 0; i < indexes * shapes && ok; ++i) {
        ok = U32(static_cast<uint32_t>(shapesAt + 4 * i)) < vertices;
      }
      break;
    }
    default:
      break;
  }
  return ok;
}

// ---- Windows metafiles -----------------------------------------------------------------------------------

bool CDibMetafileWalk::WalkWindows(uint8_t* mf, size_t bytes, int32_t inch, double pixelsPerPoint, int32_t width,
                                   int32_t height) {
  m_enhanced = false;
  m_pictureSpan = static_cast<double>(width) + height;
  m_pixelsPerOutput = pixelsPerPoint;
  m_textScale = 72.0 / inch;
  m_fixedScale = kLargestFixedUnitPoints;
  // The header is 9 words, and counts the slots of the object table.
  if (bytes < 18 || LeU16(mf + 2) != 9) return false;
  m_objects.resize(LeU16(mf + 10));
  m_pen = {.kind = Object::kPen, .width = 1};
  size_t pos = 18;
  while (pos < bytes) {
    if (bytes - pos < 6) return false;  // a fragment of a record
    const uint64_t size = uint64_t{LeU32(mf + pos)} * 2;
    if (size < 6 || size > bytes - pos) return false;
    if (!WalkWmfRecord(mf + pos, static_cast<uint32_t>(size))) return false;
    if (!Contains(kWmfStateRecords, LeU16(mf + pos + 4))) ++m_cost.painting;  // a record passed over is a comment
    m_cost.largestWords = std::max(m_cost.largestWords, static_cast<uint32_t>(size / 2));
    if (LeU16(mf + pos + 4) == 0) return true;  // the end record
    pos += static_cast<size_t>(size);
  }
  return false;  // no end record
}

bool CDibMetafileWalk::CheckWmfRegion(const uint8_t* params, uint32_t bytes, uint64_t& rectangles) {
  // A region's 22-byte header, then its scans: a count of left and right edges (even), the top and the
  // bottom, the edges and the count again. Each pair of edges is a rectangle.
  const uint64_t scans = LeU16(params + 10);
  rectangles = 0;
  if (!Placed(params + 14, 4, false)) return false;
  uint64_t at = 22;
  for (uint64_t s = 0; s < scans; ++s) {
    if (at + 2 > bytes) return false;
    const uint64_t edges = LeU16(params + at);
    if ((edges & 1) != 0 || at + 8 + 2 * edges > bytes || !Placed(params + at + 2, static_cast<int>(2 + edges), false)) {
      return false;
    }
    rectangles += edges / 2;
    at += 8 + 2 * edges;
  }
  return true;
}

bool CDibMetafileWalk::WalkWmfRecord(uint8_t* record, uint32_t size) {
  const uint16_t function = LeU16(record + 4);
  uint8_t* params = record + 6;
  const uint32_t paramBytes = size - 6;
  for (const WmfMinWords& m : kWmfMinWords) {
    if (m.function == function && paramBytes < 2u * m.words) return false;
  }
  // Parameters are stored last first; P(i) is the i-th word as stored.
  const auto P = [params](uint32_t i) { return static_cast<int64_t>(LeI16(params + 2 * i)); };
  const auto U = [params](uint32_t i) { return static_cast<uint64_t>(LeU16(params + 2 * i)); };

  for (const WmfBitmapRecord& b : kWmfBitmapRecords) {
    if (b.function != function) continue;
    const bool noSource = b.mayHaveNoSource && size == 2 * ((function >> 8) + 3u);
    const uint32_t placesEnd = noSource ? paramBytes / 2 : std::min<uint32_t>((b.offset - 6u) / 2, paramBytes / 2);
    if (placesEnd > b.placesFrom && !Placed(params + 2 * b.placesFrom, static_cast<int>(placesEnd - b.placesFrom), false)) {
      return false;
    }
    if (noSource) break;
    if (size < b.offset) return false;
    const uint64_t rest = size - b.offset;
    if (!b.independent) {
      if (!CheckBitmap16(record + b.offset, rest, b.bitsAt)) return false;
      break;
    }
    const uint64_t rows = b.scanCountAt < 0 ? UINT64_MAX : LeU16(record + b.scanCountAt);
    const int64_t startScan = b.startScanAt < 0 ? -1 : LeU16(record + b.startScanAt);
    const uint32_t usage = b.usageAt < 0 ? 0 : LeU16(record + b.usageAt);
    bool drawable;
    if (!CheckDib(record + b.offset, rest, rest, rows, startScan, usage, true, drawable)) return false;
    // libwmf cuts a part of start scan x scan count pixels out of the bitmap (a start scan of 0 standing
    // for its width).
    if (startScan > 0) AddBitmapPixels(static_cast<uint64_t>(startScan) * rows);
    if (!drawable) {
      WmfToComment(record, size);
      return true;
    }
  }

  bool ok = true;
  switch (function) {
    case 0x0103:  // SETMAPMODE
      ok = SetMapMode(P(0));
      break;
    case 0x020C:  // SETWINDOWEXT (y, x)
    case 0x020E:  // SETVIEWPORTEXT
      ok = SetExtent(function == 0x020E, P(1), P(0));
      break;
    case 0x0410:  // SCALEWINDOWEXT (yDenom, yNum, xDenom, xNum)
    case 0x0412:  // SCALEVIEWPORTEXT
      ok = ScaleExtent(function == 0x0412, P(3), P(2), P(1), P(0));
      break;
    case 0x020B:  // SETWINDOWORG (y, x)
    case 0x020D:  // SETVIEWPORTORG
    case 0x020F:  // OFFSETWINDOWORG
    case 0x0211:  // OFFSETVIEWPORTORG
      ok = SetOrigin(function == 0x020D || function == 0x0211, P(1), P(0), function == 0x020F || function == 0x0211);
      break;
    case 0x0214:  // MOVETO (y, x)
      ok = Placed(params, 2, false);
      MoveTo(static_cast<double>(P(1)), static_cast<double>(P(0)));
      break;
    case 0x0213:  // LINETO
      ok = Placed(params, 2, false) && Stroke(MoveTo(static_cast<double>(P(1)), static_cast<double>(P(0))), 1);
      break;
    case 0x0415: case 0x0416:  // EXCLUDECLIPRECT, INTERSECTCLIPRECT
      ok = Placed(params, 4, false);
      CutClip(function == 0x0415);
      break;
    case 0x001E:  // SAVEDC
      ok = SaveState();
      break;
    case 0x0127:  // RESTOREDC
      RestoreState(P(0));
      break;
    case 0x041F: case 0x0419:  // SETPIXEL, FLOODFILL (colour, y, x)
      ok = Placed(params + 4, 2, false);
      break;
    case 0x0548:  // EXTFLOODFILL (mode, colour, y, x)
      ok = Placed(params + 6, 2, false);
      break;
    case 0x061D:  // PATBLT (operation, height, width, y, x)
      ok = Placed(params + 4, 4, false);
      break;
    case 0x0324:    // POLYGON
    case 0x0325:    // POLYLINE
    case 0x0538: {  // POLYPOLYGON: the polygons' counts, then all their points
      const bool many = function == 0x0538;
      const uint64_t polys = many ? U(0) : 1;
      uint64_t points = 0;
      if (2 + 2 * polys > paramBytes) return false;
      for (uint64_t p = 0; p < polys; ++p) points += many ? U(static_cast<uint32_t>(1 + p)) : U(0);
      const uint64_t pointsAt = 2 + (many ? 2 * polys : 0);
      if (pointsAt + 4 * points > paramBytes || !Placed(params + pointsAt, static_cast<int>(2 * points), false)) return false;
      const auto count = [&](uint64_t p) { return many ? U(static_cast<uint32_t>(1 + p)) : points; };
      const auto X = [&](uint64_t i) { return PointX(params + pointsAt, false, i); };
      const auto Y = [&](uint64_t i) { return PointY(params + pointsAt, false, i); };
      ok = Stroke(PolylinesLength(0.0, polys, count, X, Y, function != 0x0325), points + polys);
      break;
    }
    case 0x041B:  // RECTANGLE (bottom, right, top, left)
    case 0x0418:  // ELLIPSE
      ok = Placed(params, 4, false) && Stroke(BoxOutline(P(3), P(2), P(1), P(0), false), kCurveLines);
      break;
    case 0x061C:  // ROUNDRECT (height, width, bottom, right, top, left)
      ok = Placed(params, 6, false) && Stroke(BoxOutline(P(5), P(4), P(3), P(2), false), kCurveLines);
      break;
    case 0x0817: case 0x081A: case 0x0830:  // ARC, PIE, CHORD (end, start, then the box)
      ok = Placed(params, 8, false) && Stroke(BoxOutline(P(7), P(6), P(5), P(4), true), kCurveLines + 2);
      break;
    case 0x02FA:  // CREATEPENINDIRECT (style, width, ...)
      ok = CreatePen(-1, U(0), std::llabs(P(1)));
      break;
    case 0x02FB: {  // CREATEFONTINDIRECT: height, width, ..., weight, ..., then the face name
      // The face name ends inside the record.
      const uint8_t* face = params + 18;
      const uint32_t faceBytes = std::min<uint32_t>(paramBytes - 18, 32);
      ok = std::memchr(face, 0, faceBytes) != nullptr && Holds("fontWeight", P(4)) &&
           CreateObject(-1, {.kind = Object::kFont, .width = std::llabs(P(1)),
                             .height = P(0) == 0 ? kDefaultFontHeight : std::llabs(P(0))});
      break;
    }
    case 0x02FC: {  // CREATEBRUSHINDIRECT (style, colour, hatch)
      const int64_t style = P(0);
      ok = Holds("brushStyle", style) && (style != 2 || Holds("hatch", P(3))) &&
           CreateObject(-1, {.kind = Object::kOther});
      break;
    }
    case 0x00F7:  // CREATEPALETTE (version, entries, then the entries)
    case 0x0037:  // SETPALENTRIES (start, entries, ...)
      ok = 4 + 4 * U(1) <= paramBytes && (function != 0x00F7 || CreateObject(-1, {.kind = Object::kOther}));
      break;
    case 0x06FF: {  // CREATEREGION: libwmf unites its rectangles one by one
      uint64_t rectangles = 0;
      ok = CheckWmfRegion(params, paramBytes, rectangles) &&
           CreateObject(-1, {.kind = Object::kOther, .rectangles = rectangles});
      const double united = static_cast<double>(rectangles);
      m_cost.regionSteps = CappedSum(m_cost.regionSteps, united * united / 2.0);
      break;
    }
    case 0x0142: case 0x01F9:  // pattern brushes (their bitmaps checked above)
      ok = CreateObject(-1, {.kind = Object::kOther});
      break;
    case 0x012D: case 0x0234:  // SELECTOBJECT, SELECTPALETTE
      ok = SelectObject(static_cast<int64_t>(U(0)));
      break;
    case 0x01F0:  // DELETEOBJECT
      ok = DeleteObject(static_cast<int64_t>(U(0)));
      break;
    case 0x012A: case 0x012B:  // INVERTREGION, PAINTREGION
      ok = ObjectIndexValid(static_cast<int64_t>(U(0)));
      break;
    case 0x012C:  // SELECTCLIPREGION
      ok = ObjectIndexValid(static_cast<int64_t>(U(0)));
      if (ok) SelectClipRegion(m_objects[static_cast<size_t>(U(0))].rectangles, true);
      break;
    case 0x0228:  // FILLREGION (region, brush)
      ok = ObjectIndexValid(static_cast<int64_t>(U(0))) && ObjectIndexValid(static_cast<int64_t>(U(1)));
      break;
    case 0x0429:  // FRAMEREGION (region, brush, height, width)
      ok = ObjectIndexValid(static_cast<int64_t>(U(0))) && ObjectIndexValid(static_cast<int64_t>(U(1))) &&
           FitsPicture(P(2), "penPixels") && FitsPicture(P(3), "penPixels");
      break;
    case 0x0521: {  // TEXTOUT (length, the characters padded to words, y, x)
      const int64_t chars = P(0);
      const uint64_t yAt = 2 + ((static_cast<uint64_t>(std::max<int64_t>(chars, 0)) + 1) & ~uint64_t{1});
      ok = Holds("textChars", chars) && yAt + 4 <= paramBytes &&
           Text(LeI16(params + yAt + 2), LeI16(params + yAt), chars);
      if (ok && chars > kWmfLongestText) {  // the line is cut, and its position follows the cut
        std::memmove(params + 2 + kWmfLongestText, params + yAt, 4);
        PutLe16(params, kWmfLongestText);
      }
      break;
    }
    case 0x0A32: {  // EXTTEXTOUT (y, x, length, options, [rectangle], characters, [advances])
      const int64_t chars = P(2);
      if (!Holds("textChars", chars)) return false;
      // libwmf reads the rectangle whenever an option bit is set. A record without room for it holds none,
      // as the format allows when the rectangle is not used: its bits are cleared so that libwmf reads it
      // the same way.
      bool rectangle = U(3) != 0;
      if (rectangle && 16 + static_cast<uint64_t>(chars) > paramBytes && 8 + static_cast<uint64_t>(chars) <= paramBytes) {
        if ((U(3) & (kEtoOpaque | kEtoClipped)) != 0) return false;
        PutLe16(params + 6, 0);
        rectangle = false;
      }
      const uint64_t textAt = rectangle ? 16 : 8;
      ok = textAt + static_cast<uint64_t>(chars) <= paramBytes && (!rectangle || Placed(params + 8, 4, false)) &&
           Text(P(1), P(0), chars);
      if (ok && chars > kWmfLongestText) {  // the line is cut, and its advances follow the cut
        const uint64_t advancesAt = textAt + ((static_cast<uint64_t>(chars) + 1) & ~uint64_t{1});
        if (advancesAt + 2 * kWmfLongestText <= paramBytes) {
          std::memmove(params + textAt + kWmfLongestText, params + advancesAt, 2 * kWmfLongestText);
        }
        PutLe16(params + 4, kWmfLongestText);
      }
      break;
    }
    case 0x0626:  // ESCAPE (function, bytes, data)
      ok = 4 + U(1) <= paramBytes;
      break;
    default:
      break;
  }
  return ok;
}
