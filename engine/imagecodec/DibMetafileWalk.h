// The walk of a metafile's records that runs before the metafile libraries see the file.
//
// libwmf and libemf2svg trust what a record says, and the SVG renderer behind them ends the process on a
// font too large to lay out, so every record is walked first and the file refused when one would lead
// them astray:
// - the chain: every record inside the file, at least as long as its fixed fields, the records tiling
//   the file up to the end record, which must be there; an enhanced metafile's header keeps its
//   description (ended by a null character within its count) and pixel format inside itself, and a
//   Windows metafile's header is 9 words long;
// - counted parts inside their record: points, polygons, characters and advances, dash entries, palette
//   entries, region rectangles and scans, gradient vertices (and the indexes into them), comment data;
// - bitmaps: one plane, a known bit count and compression, a colour table of at most 2^bits entries
//   inside the header's block, the stored rows of an uncompressed one inside the record, and a transfer's
//   start scan and scan count inside the bitmap's rows (libwmf takes them as the size of the part it cuts
//   out, and multiplies them in 32 bits);
// - numbers inside kMetafileRanges: coordinates, extents, scale factors, world transforms, arc angles,
//   map modes, object indexes (below the header's count), text lengths, dash entries, saved states not
//   yet restored, fonts and pens no larger on the picture than the renderer can draw, and positions on
//   the picture (lines of text included) within the reach of its fixed-point numbers.
// Sizes and positions on the picture need the mapping from a record's logical units to pixels. The
// libraries follow neither GDI's isotropic adjustment nor its restored states, and libemf2svg applies the
// world transform after the mapping, so the walk keeps upper bounds of the scale and the shift instead:
// every mapping a record sets can only raise them. libwmf draws with the pen or font a record creates as
// soon as it is created; libemf2svg, as GDI, once it is selected.
//
// Two kinds of valid record cannot be drawn safely and are turned into comments, which playback passes
// over: text whose characters are glyph indexes (libemf2svg looks them up through fontconfig and then
// shuts fontconfig down under the renderer, which aborts), and bitmaps holding JPEG or PNG data (which GDI
// draws on printers only, and whose true size the walk cannot see).
//
// What the records may cost to draw is counted as they are walked: records that may paint the whole
// picture, the pixels of the bitmaps they carry, the dashes of the styled lines they stroke (the renderer
// builds every dash of a stroke, on the picture or not, at some kilobytes each), the length on the picture
// of every line drawn, solid or not, the characters of their texts with their sizes on the picture, and
// what the libraries do with clips, saved states and regions: libemf2svg copies the clip (a path of any
// length) into each saved state and writes it out again on each move of it, and libwmf copies the clip
// into each saved state, keeps every saved state and every cut clip in a list it searches on each further
// one, and unites a region's rectangles one by one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Little-endian fields of metafile records (libwmf defines U16, U32 and their kin as macros, hence the
// names).
namespace dibmeta {
inline uint16_t LeU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline int32_t LeI16(const uint8_t* p) { return static_cast<int16_t>(LeU16(p)); }
inline uint32_t LeU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
inline int32_t LeI32(const uint8_t* p) { return static_cast<int32_t>(LeU32(p)); }
}  // namespace dibmeta

// One walk per object.
class CDibMetafileWalk {
public:
  struct Cost {
    uint64_t painting = 0;      // records that may paint the whole picture
    uint64_t bitmapPixels = 0;  // pixels of the bitmaps the records carry
    uint64_t dashes = 0;        // dashes of the styled lines the records stroke
    uint64_t glyphs = 0;        // characters of the texts
    uint64_t glyphPixels = 0;   // the characters' heights on the picture, summed
    uint64_t strokePixels = 0;  // the lengths of the lines drawn, on the picture
    uint64_t clipCopies = 0;    // points and rectangles of clips copied or written out again
    uint64_t heldSteps = 0;     // libwmf's searches through the states and clips it keeps
    uint64_t regionSteps = 0;   // rectangles met while libwmf unites regions
    uint32_t largestWords = 0;  // the longest Windows metafile record, in 16-bit words
  };

  // Walks a Windows metafile (from its 18-byte header, `bytes` long) whose placeable header gives `inch`
  // units per inch, drawn at `pixelsPerPoint` (the picture's pixels per point of the bounding box) onto a
  // picture of width x height pixels.
  bool WalkWindows(uint8_t* mf, size_t bytes, int32_t inch, double pixelsPerPoint, int32_t width, int32_t height);
  // Walks an enhanced metafile (from its header record, `bytes` long) whose reference-device pixels land
  // on the picture (width x height) at `pixelsPerDevicePixel` at most, shifted by at most
  // `devicePixelShift` of them.
  bool WalkEnhanced(uint8_t* emf, size_t bytes, double pixelsPerDevicePixel, double devicePixelShift, int32_t width,
                    int32_t height);

  const Cost& GetCost() const { return m_cost; }

private:
  // An object a record created: enough of a pen or a font to measure what it draws.
  struct Object {
    enum Kind : uint8_t { kNone, kPen, kFont, kOther } kind = kNone;
    bool dashed = false;
    int64_t width = 0, height = 0;  // a pen's width, a font's width and height (logical units)
    uint64_t rectangles = 0;        // a region's
  };

  bool WalkWmfRecord(uint8_t* record, uint32_t size);
  bool WalkEmfRecord(uint8_t* record, uint32_t size);
  bool CheckEmfHeader(const uint8_t* header, uint32_t size);
  bool CheckEmfText(const uint8_t* record, uint32_t size, uint32_t at, bool wide);
  bool CheckEmfRegion(const uint8_t* record, uint32_t size, uint32_t bytes, uint32_t dataAt);
  bool CheckWmfRegion(const uint8_t* params, uint32_t bytes, uint64_t& rectangles);

  // Mapping: each record that sets one can only raise the bound of the scale from logical units to the
  // library's output units.
  bool SetMapMode(int64_t mode);
  bool SetExtent(bool viewport, int64_t x, int64_t y);
  bool ScaleExtent(bool viewport, int64_t xNum, int64_t xDenom, int64_t yNum, int64_t yDenom);
  bool SetWorldTransform(const uint8_t* xform, bool multiply);
  bool SetOrigin(bool viewport, int64_t x, int64_t y, bool offset);
  double OutputScale() const;
  double PictureScale() const;  // logical units to picture pixels
  bool FitsPicture(int64_t logical, const char* field) const;
  // Whether positions of this logical magnitude, or `count` coordinates (32 or 16 bits) at `p`, land
  // within the renderer's reach on the picture.
  bool Placed(double magnitude) const;
  bool Placed(const uint8_t* p, int count, bool wide = true) const;

  // Objects: a Windows metafile gives a new one the lowest free slot, an enhanced metafile names it.
  bool ObjectIndexValid(int64_t index) const;
  bool CreateObject(int64_t index, const Object& object);
  bool CreatePen(int64_t index, uint64_t style, int64_t width);
  bool SelectObject(int64_t index);
  bool DeleteObject(int64_t index);

  // Drawing: a stroke of `length` logical units in `lines` straight lines or curves with the selected pen
  // (its width on the picture, its dashes, its length on the picture), a line of text in the selected font
  // from (x, y), a move of the current position (returning how far it went).
  bool Stroke(double length, uint64_t lines);
  void Outline(double length, uint64_t lines);
  bool Text(int64_t x, int64_t y, int64_t chars);
  double MoveTo(double x, double y);
  void AddBitmapPixels(uint64_t pixels);
  bool CheckDib(const uint8_t* header, uint64_t headerBytes, uint64_t bitsBytes, uint64_t maxRows, int64_t startScan,
                uint32_t usage, bool packed, bool& drawable);
  bool CheckBitmap16(const uint8_t* bitmap, uint64_t bytes, uint64_t bitsAt);

  // Clips, saved states and regions (see the class comment): the clip's points (enhanced) or rectangles
  // and horizontal bands (Windows), those of each saved state, the points of the path being recorded, and
  // the states and cut clips libwmf holds.
  bool SaveState();
  void RestoreState(int64_t level);
  void SelectClipRegion(uint64_t rectangles, bool replace);
  void CutClip(bool exclude);
  void CopyClip();
  void HoldOne();
  struct Clip {
    double points = 0.0;  // an enhanced metafile's clip; a Windows metafile's rectangles
    double bands = 0.0;
  };

  Cost m_cost;
  bool m_enhanced = false;
  double m_pictureSpan = 0.0;  // width + height: no line on the picture is longer
  Clip m_clip;
  std::vector<Clip> m_saved;
  double m_pathPoints = 0.0;
  double m_held = 0.0;
  // Output units (Windows metafiles: points; enhanced: reference-device pixels) per logical unit in the
  // text mode and at most in the modes of fixed units, the extents seen (pooled over both axes, which the
  // isotropic mode may mix), and the world transforms' largest stretch.
  double m_textScale = 1.0, m_fixedScale = 1.0;
  bool m_fixedModeSeen = false, m_extentModeSeen = false;
  bool m_viewportSet = false, m_windowSet = false;
  double m_largestViewport = 0.0, m_smallestWindow = 0.0;
  double m_worldScale = 1.0;
  // The largest shifts: the window origin (logical units), the viewport origin, the world transforms'
  // and the placement's (output units).
  double m_windowOrigin = 0.0, m_viewportOrigin = 0.0, m_worldShift = 0.0, m_outputShift = 0.0;
  double m_pixelsPerOutput = 1.0;
  std::vector<Object> m_objects;
  Object m_pen, m_font;  // selected; a stock object is a solid pen or the default font
  double m_x = 0.0, m_y = 0.0;
  bool m_inPath = false;
  double m_pathLength = 0.0;
  uint64_t m_pathLines = 0;
};
