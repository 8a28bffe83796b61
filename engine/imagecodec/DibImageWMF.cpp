#include "engine/imagecodec/DibImageWMF.h"

// The metafile libraries are called from this file alone: the codec library is the decoders' home and
// already holds the other image libraries, and nothing here touches the operating system directly
// (libwmf reads its own font files, as it must to measure text).
#include <cairo.h>
#include <emf2svg.h>
#include <librsvg/rsvg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// libwmf defines U16, U32 and their kin as macros, hence the names of the readers below.
namespace {

inline uint16_t LeU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline int32_t LeI16(const uint8_t* p) { return static_cast<int16_t>(LeU16(p)); }
inline uint32_t LeU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr uint32_t kEmfSignature = 0x464D4520u;
constexpr size_t kPlaceableBytes = 22;
constexpr size_t kWmfHeaderBytes = 18;
constexpr size_t kEmfHeaderBytes = 100;
constexpr uint32_t kEmrEof = 14;

// Records that only change the drawing state (objects, colours, modes, mapping, clipping, the current
// position); every other record, known or not, is counted as one that may paint the whole picture.
constexpr uint16_t kWmfStateRecords[] = {
    0x0000, 0x001E, 0x0035, 0x0037, 0x00F7, 0x0102, 0x0103, 0x0104, 0x0105, 0x0106, 0x0107, 0x0108,
    0x0127, 0x012C, 0x012D, 0x012E, 0x0139, 0x01F0, 0x0201, 0x0209, 0x020A, 0x020B, 0x020C, 0x020D,
    0x020E, 0x020F, 0x0211, 0x0214, 0x0220, 0x0231, 0x0234, 0x02FA, 0x02FB, 0x02FC, 0x0410, 0x0412,
    0x0415, 0x0416, 0x0626, 0x06FF,
};
constexpr uint32_t kEmfStateRecords[] = {
    1,  9,  10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33,
    34, 35, 36, 37, 38, 39, 40, 48, 49, 50, 51, 52, 57, 58, 59, 60, 61, 65, 66, 67, 68, 70, 75, 82, 95,
    98, 99, 100, 101, 104,
};

template <typename T, size_t N>
bool Contains(const T (&table)[N], uint32_t value) {
  for (T v : table) {
    if (v == value) return true;
  }
  return false;
}

// What a metafile's records may cost to draw.
struct RecordCost {
  uint64_t painting = 0;      // records that may paint the whole picture
  uint64_t bitmapPixels = 0;  // pixels of the bitmaps the records carry
  uint32_t largestWords = 0;  // the longest Windows metafile record, in 16-bit words
};

// Adds a bitmap's pixels to the cost, saturating far above any budget.
void AddBitmapPixels(RecordCost& cost, uint64_t pixels) {
  constexpr uint64_t kCeiling = uint64_t{1} << 40;
  cost.bitmapPixels = std::min(cost.bitmapPixels + std::min(pixels, kCeiling), kCeiling);
}

// Checks a device-independent bitmap that a record carries: its header within `headerBytes`, and for
// an uncompressed one, rows (at most `maxRows` of them) that fit in `bitsBytes`. The libraries expand
// a bitmap to 4 bytes a pixel before they look at its bits, so its pixels count towards the playback's
// budget, and a header alone must not claim more rows than are stored.
bool CheckDib(const uint8_t* header, uint64_t headerBytes, uint64_t bitsBytes, uint64_t maxRows, RecordCost& cost) {
  if (headerBytes < 12) return false;
  const uint32_t size = LeU32(header);
  int64_t width, height;
  uint32_t bitCount, compression = 0;
  if (size == 12) {  // the old core header
    width = LeU16(header + 4);
    height = LeU16(header + 6);
    bitCount = LeU16(header + 10);
  } else {
    if (size < 40 || size > headerBytes) return false;
    width = static_cast<int32_t>(LeU32(header + 4));
    height = static_cast<int32_t>(LeU32(header + 8));
    bitCount = LeU16(header + 14);
    compression = LeU32(header + 16);
  }
  width = std::llabs(width);
  height = std::llabs(height);
  // Uncompressed rows (plain or with colour masks) are all stored.
  if (compression == 0 || compression == 3 || compression == 6) {
    const uint64_t rows = std::min<uint64_t>(static_cast<uint64_t>(height), maxRows);
    const uint64_t rowBytes = (static_cast<uint64_t>(width) * std::max<uint32_t>(bitCount, 1) + 31) / 32 * 4;
    if (rowBytes * rows > bitsBytes) return false;
  }
  AddBitmapPixels(cost, static_cast<uint64_t>(width) * static_cast<uint64_t>(height));
  return true;
}

// The same for a device-dependent bitmap of the oldest records (width, height, bytes a row, planes).
bool CheckBitmap16(const uint8_t* bitmap, uint64_t bytes, RecordCost& cost) {
  if (bytes < 10) return false;
  const uint64_t width = static_cast<uint64_t>(std::abs(LeI16(bitmap + 2)));
  const uint64_t height = static_cast<uint64_t>(std::abs(LeI16(bitmap + 4)));
  const uint64_t rowBytes = LeU16(bitmap + 6);
  if (rowBytes * height * bitmap[8] > bytes - 10) return false;
  AddBitmapPixels(cost, width * height);
  return true;
}

// Windows metafile records that carry a bitmap, and where it starts in the record. A bit-block
// transfer without a source has no bitmap; its record is then exactly (function >> 8) + 3 words long.
struct WmfBitmapRecord {
  uint16_t function;
  uint16_t offset;
  bool independent;     // a device-independent bitmap, else the old device-dependent kind
  bool mayHaveNoSource;
  int16_t scanCountAt;  // where the count of stored rows is, or -1 when every row is stored
};
constexpr WmfBitmapRecord kWmfBitmapRecords[] = {
    // DIBBITBLT, DIBSTRETCHBLT, STRETCHDIB, SETDIBTODEV, DIBCREATEPATTERNBRUSH
    {.function = 0x0940, .offset = 22, .independent = true, .mayHaveNoSource = true, .scanCountAt = -1},
    {.function = 0x0B41, .offset = 26, .independent = true, .mayHaveNoSource = true, .scanCountAt = -1},
    {.function = 0x0F43, .offset = 28, .independent = true, .mayHaveNoSource = false, .scanCountAt = -1},
    {.function = 0x0D33, .offset = 24, .independent = true, .mayHaveNoSource = false, .scanCountAt = 8},
    {.function = 0x0142, .offset = 10, .independent = true, .mayHaveNoSource = false, .scanCountAt = -1},
    // BITBLT, STRETCHBLT, CREATEPATTERNBRUSH
    {.function = 0x0922, .offset = 22, .independent = false, .mayHaveNoSource = true, .scanCountAt = -1},
    {.function = 0x0B23, .offset = 26, .independent = false, .mayHaveNoSource = true, .scanCountAt = -1},
    {.function = 0x01F9, .offset = 6, .independent = false, .mayHaveNoSource = false, .scanCountAt = -1},
};

bool CheckWmfBitmaps(const uint8_t* record, uint64_t size, uint16_t function, RecordCost& cost) {
  for (const WmfBitmapRecord& b : kWmfBitmapRecords) {
    if (b.function != function) continue;
    if (b.mayHaveNoSource && size == 2 * ((function >> 8) + 3u)) return true;
    if (size < b.offset) return false;
    const uint64_t rest = size - b.offset;
    if (!b.independent) return CheckBitmap16(record + b.offset, rest, cost);
    const uint64_t rows = b.scanCountAt < 0 ? UINT64_MAX : LeU16(record + b.scanCountAt);
    return CheckDib(record + b.offset, rest, rest, rows, cost);
  }
  return true;
}

// Walks the records of a Windows metafile (from its 18-byte header, `bytes` long), checks the bitmaps
// they carry and counts what they cost. False when a record is shorter than its own header or runs
// past the metafile, or a bitmap is refused.
bool ScanWmfRecords(const uint8_t* mf, size_t bytes, RecordCost& cost) {
  if (bytes < kWmfHeaderBytes) return false;  // a metafile shorter than its own header
  size_t pos = kWmfHeaderBytes;
  while (pos + 6 <= bytes) {
    const uint64_t size = uint64_t{LeU32(mf + pos)} * 2;
    const uint16_t function = LeU16(mf + pos + 4);
    if (size < 6 || size > bytes - pos) return false;
    if (!CheckWmfBitmaps(mf + pos, size, function, cost)) return false;
    if (!Contains(kWmfStateRecords, function)) ++cost.painting;
    cost.largestWords = std::max(cost.largestWords, static_cast<uint32_t>(size / 2));
    if (function == 0) break;
    pos += static_cast<size_t>(size);
  }
  return true;
}

// Enhanced metafile records that carry bitmaps, and where in the record each bitmap's four fields
// (header offset and size, bits offset and size, from the record's start) are.
struct EmfBitmapRecord {
  uint32_t type;
  uint16_t fields[2];  // 0: no second bitmap
  int16_t scanCountAt;  // where the count of stored rows is, or -1 when every row is stored
};
constexpr EmfBitmapRecord kEmfBitmapRecords[] = {
    {.type = 76, .fields = {84, 0}, .scanCountAt = -1},     // BITBLT
    {.type = 77, .fields = {84, 0}, .scanCountAt = -1},     // STRETCHBLT
    {.type = 78, .fields = {84, 112}, .scanCountAt = -1},   // MASKBLT
    {.type = 79, .fields = {96, 124}, .scanCountAt = -1},   // PLGBLT
    {.type = 80, .fields = {48, 0}, .scanCountAt = 72},     // SETDIBITSTODEVICE
    {.type = 81, .fields = {48, 0}, .scanCountAt = -1},     // STRETCHDIBITS
    {.type = 93, .fields = {16, 0}, .scanCountAt = -1},     // CREATEMONOBRUSH
    {.type = 94, .fields = {16, 0}, .scanCountAt = -1},     // CREATEDIBPATTERNBRUSHPT
    {.type = 95, .fields = {12, 0}, .scanCountAt = -1},     // EXTCREATEPEN
    {.type = 114, .fields = {84, 0}, .scanCountAt = -1},    // ALPHABLEND
    {.type = 116, .fields = {84, 0}, .scanCountAt = -1},    // TRANSPARENTBLT
};

bool CheckEmfBitmaps(const uint8_t* record, uint32_t size, uint32_t type, RecordCost& cost) {
  for (const EmfBitmapRecord& b : kEmfBitmapRecords) {
    if (b.type != type) continue;
    for (uint16_t at : b.fields) {
      if (at == 0) continue;
      if (uint64_t{at} + 16 > size) return false;
      const uint64_t offHeader = LeU32(record + at), headerBytes = LeU32(record + at + 4);
      const uint64_t offBits = LeU32(record + at + 8), bitsBytes = LeU32(record + at + 12);
      if (headerBytes == 0 && bitsBytes == 0) continue;  // a transfer without a source
      if (offHeader + headerBytes > size || offBits + bitsBytes > size) return false;
      if (b.scanCountAt >= 0 && uint64_t(b.scanCountAt) + 4 > size) return false;
      const uint64_t rows = b.scanCountAt < 0 ? UINT64_MAX : LeU32(record + b.scanCountAt);
      if (!CheckDib(record + offHeader, headerBytes, bitsBytes, rows, cost)) return false;
    }
  }
  return true;
}

// The same for an enhanced metafile, from its header record: records of at least 8 bytes, in whole
// 32-bit words, within the file's size, up to the end record.
bool ScanEmfRecords(const uint8_t* emf, size_t bytes, RecordCost& cost) {
  size_t pos = 0;
  while (pos + 8 <= bytes) {
    const uint32_t type = LeU32(emf + pos);
    const uint32_t size = LeU32(emf + pos + 4);
    if (size < 8 || (size & 3) != 0 || size > bytes - pos) return false;
    if (!CheckEmfBitmaps(emf + pos, size, type, cost)) return false;
    if (!Contains(kEmfStateRecords, type)) ++cost.painting;
    if (type == kEmrEof) break;
    pos += size;
  }
  return true;
}

// libwmf's progress call after each record: a non-zero escape ends the playback.
int WmfStatus(void* context, float) { return *static_cast<const volatile int32_t*>(context) != 0 ? 1 : 0; }

// Adds the SVG and XLink namespace declarations that the root element of `svg` lacks.
void BindSvgNamespaces(std::string& svg) {
  const size_t root = svg.find("<svg ");
  if (root == std::string::npos) return;
  const size_t end = svg.find('>', root);
  const std::string tag = svg.substr(root, end == std::string::npos ? std::string::npos : end - root);
  std::string added;
  if (tag.find("xmlns=") == std::string::npos) added += "xmlns=\"http://www.w3.org/2000/svg\" ";
  if (tag.find("xmlns:xlink=") == std::string::npos) added += "xmlns:xlink=\"http://www.w3.org/1999/xlink\" ";
  svg.insert(root + 5, added);
}

// libwmf places each bitmap twice: by the image's x, y, width and height, which already give the
// destination, and again by a transform from the bitmap's own pixels. The transform goes.
void DropImageTransforms(std::string& svg) {
  static const char kTransform[] = "transform=\"";
  for (size_t at = svg.find("<image "); at != std::string::npos; at = svg.find("<image ", at + 1)) {
    const size_t end = svg.find('>', at);
    if (end == std::string::npos) return;
    const size_t t = svg.find(kTransform, at);
    if (t == std::string::npos || t > end) continue;
    const size_t close = svg.find('"', t + sizeof(kTransform) - 1);
    if (close == std::string::npos || close > end) continue;
    svg.erase(t, close + 1 - t);
  }
}

// libwmf writes a text record's characters into its text element as they are, so "&" or "<" in a
// label would leave the SVG unreadable: the characters between each text element's start tag and its
// end tag are escaped.
void EscapeTexts(std::string& svg) {
  for (size_t at = svg.find("<text "); at != std::string::npos; at = svg.find("<text ", at + 1)) {
    const size_t open = svg.find('>', at);
    if (open == std::string::npos) return;
    const size_t close = svg.find("</text>", open);
    if (close == std::string::npos) return;
    std::string escaped;
    for (size_t i = open + 1; i < close; ++i) {
      const char c = svg[i];
      if (c == '&') escaped += "&amp;";
      else if (c == '<') escaped += "&lt;";
      else if (c == '>') escaped += "&gt;";
      else escaped += c;
    }
    svg.replace(open + 1, close - open - 1, escaped);
    at = open + 1 + escaped.size();
  }
}

// GDI stretches a bitmap to its destination whatever the aspect; an SVG image keeps its own unless told.
void StretchImages(std::string& svg) {
  static const char kStretch[] = " preserveAspectRatio=\"none\"";
  for (size_t at = svg.find("<image "); at != std::string::npos; at = svg.find("<image ", at + 1)) {
    const size_t end = svg.find('>', at);
    if (end == std::string::npos) return;
    const size_t own = svg.find("preserveAspectRatio", at);
    if (own != std::string::npos && own < end) continue;
    svg.insert(at + 6, kStretch);
  }
}

enum class Playback { Drawn, Corrupt, Cancelled };

// Plays a placeable Windows metafile into SVG of width x height pixels, its bounding box filling the
// picture. libwmf's device units are points measured from the box's corner.
Playback WmfToSvg(std::vector<uint8_t>& file, int32_t boxWidth, int32_t boxHeight, int32_t inch, int32_t width,
                  int32_t height, const int32_t* escape, std::string& svg) {
  wmfAPI* api = nullptr;
  wmfAPI_Options options;
  std::memset(&options, 0, sizeof(options));
  options.function = wmf_svg_function;
  const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
  if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
    if (api) wmf_api_destroy(api);
    return Playback::Corrupt;
  }
  Playback result = Playback::Corrupt;
  wmf_status_function(api, const_cast<int32_t*>(escape), WmfStatus);
  if (wmf_mem_open(api, file.data(), static_cast<long>(file.size())) == wmf_E_None) {
    wmfD_Rect box;
    wmf_error_t err = wmf_scan(api, 0, &box);
    if (err == wmf_E_None) {
      box.TL.x = 0;
      box.TL.y = 0;
      box.BR.x = static_cast<float>(boxWidth * 72.0 / inch);
      box.BR.y = static_cast<float>(boxHeight * 72.0 / inch);
      wmf_svg_t* device = WMF_SVG_GetData(api);
      device->bbox = box;
      device->width = static_cast<unsigned int>(width);
      device->height = static_cast<unsigned int>(height);
      device->flags |= WMF_SVG_INLINE_IMAGES;
      device->out = wmf_stream_create(api, nullptr);
      if (device->out) {
        err = wmf_play(api, 0, &box);
        char* text = nullptr;
        unsigned long length = 0;
        wmf_stream_destroy(api, device->out, &text, &length);
        device->out = nullptr;
        if (err == wmf_E_None && text) svg.assign(text, length);
        // The stream's buffer stays with the library's memory manager, which the destroy below frees.
        // libwmf declares no namespaces, yet writes its bitmaps with xlink:href, which the XML parser
        // refuses unbound.
        BindSvgNamespaces(svg);
        DropImageTransforms(svg);
        EscapeTexts(svg);
      }
    }
    if (err == wmf_E_UserExit) result = Playback::Cancelled;
    else if (err == wmf_E_None && !svg.empty()) result = Playback::Drawn;
    wmf_mem_close(api);
  }
  wmf_api_destroy(api);
  return result;
}

// Converts an enhanced metafile to SVG in the reference device's pixels, with the bounds' corner at
// the origin. EMF+ records are left to their ordinary EMF twins, as a plain metafile player does.
bool EmfToSvg(std::vector<uint8_t>& file, std::string& svg) {
  generatorOptions options;
  std::memset(&options, 0, sizeof(options));
  char emptyNamespace[] = "";
  options.nameSpace = emptyNamespace;
  options.svgDelimiter = true;
  char* text = nullptr;
  size_t length = 0;
  const int ok = emf2svg(reinterpret_cast<char*>(file.data()), file.size(), &text, &length, &options);
  if (ok && text && length) svg.assign(text, length);
  std::free(text);
  return ok && !svg.empty();
}

// Where the SVG lands: its own size, and the scale and offset (in SVG units, before scaling) that put
// it on the picture.
struct Placement {
  double svgWidth, svgHeight;
  double scaleX, scaleY;
  double offsetX, offsetY;
};

// Draws the SVG over white into a Cairo picture and copies it into `rows` (bottom-up, 24 bits, rows
// `rowBytes` apart).
bool RenderSvg(std::string& svg, const Placement& at, int32_t width, int32_t height, uint8_t* rows,
               size_t rowBytes) {
  GError* error = nullptr;
  StretchImages(svg);
  RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
  if (error) g_error_free(error);
  if (!handle) return false;
  rsvg_handle_set_dpi(handle, CDibImageWMF::kScreenDpi);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  if (ok) {
    cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
    cairo_paint(cr);
    cairo_scale(cr, at.scaleX, at.scaleY);
    cairo_translate(cr, at.offsetX, at.offsetY);
    const RsvgRectangle viewport = {0.0, 0.0, at.svgWidth, at.svgHeight};
    // A drawing the renderer gives up on part-way keeps what it drew, as a metafile player does.
    if (!rsvg_handle_render_document(handle, cr, &viewport, &error) && error) g_error_free(error);
    cairo_surface_flush(surface);
    ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  }
  if (ok) {
    const uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int32_t y = 0; y < height; ++y) {
      const uint32_t* src = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
      uint8_t* dst = rows + static_cast<size_t>(height - 1 - y) * rowBytes;
      for (int32_t x = 0; x < width; ++x) {
        const uint32_t c = src[x];
        dst[3 * x + 0] = static_cast<uint8_t>(c);
        dst[3 * x + 1] = static_cast<uint8_t>(c >> 8);
        dst[3 * x + 2] = static_cast<uint8_t>(c >> 16);
      }
    }
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  g_object_unref(handle);
  return ok;
}

// GDI maps an enhanced metafile's picture frame onto the picture. The frame is in 0.01 mm; the
// reference device's pixels per millimetre turn it into the SVG's pixels. A frame that cannot be
// turned (no device size, an empty frame) falls back to the bounds.
Placement EnhancedPlacement(const int32_t bounds[4], const int32_t frame[4], const int32_t device[2],
                            const int32_t millimetres[2], int32_t width, int32_t height) {
  const double boundsW = static_cast<double>(bounds[2]) - bounds[0];
  const double boundsH = static_cast<double>(bounds[3]) - bounds[1];
  Placement at = {boundsW, boundsH, width / boundsW, height / boundsH, 0.0, 0.0};
  if (device[0] <= 0 || device[1] <= 0 || millimetres[0] <= 0 || millimetres[1] <= 0) return at;
  const double perX = device[0] / (millimetres[0] * 100.0);
  const double perY = device[1] / (millimetres[1] * 100.0);
  const double frameW = (static_cast<double>(frame[2]) - frame[0]) * perX;
  const double frameH = (static_cast<double>(frame[3]) - frame[1]) * perY;
  if (!(frameW >= 1.0) || !(frameH >= 1.0)) return at;
  at.scaleX = width / frameW;
  at.scaleY = height / frameH;
  at.offsetX = bounds[0] - frame[0] * perX;
  at.offsetY = bounds[1] - frame[1] * perY;
  return at;
}

}  // namespace

CDibImageWMF::CDibImageWMF() : CDibImage(DIB_FORMAT_WMF), m_playWidth(0), m_playHeight(0) {}
CDibImageWMF::~CDibImageWMF() = default;

bool CDibImageWMF::ReadPlaceable(CDibFile* hFile, int32_t start, Layout& layout) {
  uint8_t ph[kPlaceableBytes];
  if (!hFile->Seek(start, 0) || hFile->Read(ph, 1, sizeof(ph)) != sizeof(ph)) return false;
  if (ntohl(LeU32(ph)) != kPlaceableKey) return false;
  uint16_t sum = 0;
  for (int i = 0; i < 10; ++i) sum ^= ntohs(LeU16(ph + 2 * i));
  if (sum != ntohs(LeU16(ph + 20))) return false;
  const int32_t inch = ntohs(LeU16(ph + 14));
  if (inch < 1 || inch > 2540) return false;
  uint8_t mh[kWmfHeaderBytes];
  if (hFile->Read(mh, 1, sizeof(mh)) != sizeof(mh)) return false;
  const uint16_t type = ntohs(LeU16(mh));
  if (type != 1 && type != 2) return false;
  // The metafile's size is counted in 16-bit words.
  const int64_t bytes = static_cast<int64_t>(ntohl(LeU32(mh + 6))) * 2;
  if (bytes > static_cast<int64_t>(hFile->Size()) - start - static_cast<int64_t>(sizeof(ph))) return false;
  layout.enhanced = false;
  layout.boxWidth = std::abs(LeI16(ph + 10) - LeI16(ph + 6));
  layout.boxHeight = std::abs(LeI16(ph + 12) - LeI16(ph + 8));
  layout.inch = inch;
  layout.width = (layout.boxWidth * kScreenDpi + inch / 2) / inch;
  layout.height = (layout.boxHeight * kScreenDpi + inch / 2) / inch;
  layout.bytes = static_cast<uint32_t>(bytes + static_cast<int64_t>(sizeof(ph)));
  return true;
}

bool CDibImageWMF::ReadEnhanced(CDibFile* hFile, int32_t start, Layout& layout) {
  uint8_t eh[kEmfHeaderBytes];
  if (!hFile->Seek(start, 0) || hFile->Read(eh, 1, sizeof(eh)) != sizeof(eh)) return false;
  if (ntohl(LeU32(eh)) != 1 || ntohl(LeU32(eh + 40)) != kEmfSignature) return false;
  const int64_t bytes = ntohl(LeU32(eh + 48));
  if (bytes < static_cast<int64_t>(sizeof(eh)) || bytes > static_cast<int64_t>(hFile->Size()) - start) return false;
  layout.enhanced = true;
  for (int i = 0; i < 4; ++i) {
    layout.bounds[i] = static_cast<int32_t>(ntohl(LeU32(eh + 8 + 4 * i)));
    layout.frame[i] = static_cast<int32_t>(ntohl(LeU32(eh + 24 + 4 * i)));
  }
  for (int i = 0; i < 2; ++i) {
    layout.device[i] = static_cast<int32_t>(ntohl(LeU32(eh + 72 + 4 * i)));
    layout.millimetres[i] = static_cast<int32_t>(ntohl(LeU32(eh + 80 + 4 * i)));
  }
  const int64_t w = static_cast<int64_t>(layout.bounds[2]) - layout.bounds[0];
  const int64_t h = static_cast<int64_t>(layout.bounds[3]) - layout.bounds[1];
  // Inverted or overflowing bounds measure as empty.
  layout.width = (w > 0 && w <= INT32_MAX) ? static_cast<int32_t>(w) : 0;
  layout.height = (h > 0 && h <= INT32_MAX) ? static_cast<int32_t>(h) : 0;
  layout.bytes = static_cast<uint32_t>(bytes);
  return true;
}

bool CDibImageWMF::Decode(CDibFile* hFile) {
  if (!hFile) return false;
  m_playWidth = m_playHeight = 0;
  const int32_t start = hFile->Tell();
  Layout layout;
  if (!ReadPlaceable(hFile, start, layout) && !ReadEnhanced(hFile, start, layout)) {
    SetLastError("corrupted WMF");
    return false;
  }
  int32_t width = layout.width, height = layout.height;
  if (info.nEscape == -1) {
    SetHeaderOnly(static_cast<uint32_t>(width), static_cast<uint32_t>(height), DIB_FORMAT_WMF);
    SetLastError("output dimensions returned");
    return true;
  }
  if (width == 0 || height == 0) {
    SetLastError("empty WMF");
    return false;
  }
  if (width > kMaxPixels) {
    height = static_cast<int32_t>(static_cast<int64_t>(height) * kMaxPixels / width);
    width = kMaxPixels;
  }
  if (height > kMaxPixels) {
    width = static_cast<int32_t>(static_cast<int64_t>(width) * kMaxPixels / height);
    height = kMaxPixels;
  }
  m_playWidth = width;
  m_playHeight = height;

  std::vector<uint8_t> file(layout.bytes);
  if (!hFile->Seek(start, 0) || hFile->Read(file.data(), 1, file.size()) != file.size()) {
    SetLastError("corrupted WMF");
    return false;
  }
  RecordCost cost;
  const bool chained = layout.enhanced ? ScanEmfRecords(file.data(), file.size(), cost)
                                       : ScanWmfRecords(file.data() + kPlaceableBytes, file.size() - kPlaceableBytes, cost);
  if (!chained) {
    SetLastError("corrupted WMF");
    return false;
  }
  if (!layout.enhanced) {
    // libwmf sizes its record buffer by the header's largest record: the true one replaces it, so a
    // header can neither make it allocate gigabytes nor leave it a buffer too small for a record.
    uint8_t* largest = file.data() + kPlaceableBytes + 12;
    for (int i = 0; i < 4; ++i) largest[i] = static_cast<uint8_t>(cost.largestWords >> (8 * i));
  }
  // At most 2^31 records times 2^24 pixels, and 2^40 bitmap pixels times their weight, stay far inside
  // 64 bits.
  const uint64_t work = cost.painting * static_cast<uint64_t>(width) * static_cast<uint64_t>(height) +
                        cost.bitmapPixels * kBitmapPixelWork;
  if (work > kMaxPlaybackWork) {
    SetLastError("WMF too complex");
    return false;
  }

  std::string svg;
  Placement at;
  if (layout.enhanced) {
    if (!EmfToSvg(file, svg)) {
      SetLastError("corrupted WMF");
      return false;
    }
    at = EnhancedPlacement(layout.bounds, layout.frame, layout.device, layout.millimetres, width, height);
  } else {
    const Playback played = WmfToSvg(file, layout.boxWidth, layout.boxHeight, layout.inch, width, height, &info.nEscape, svg);
    if (played != Playback::Drawn) {
      SetLastError(played == Playback::Cancelled ? "Cancelled" : "corrupted WMF");
      return false;
    }
    at = {static_cast<double>(width), static_cast<double>(height), 1.0, 1.0, 0.0, 0.0};
  }
  if (info.nEscape) {
    SetLastError("Cancelled");
    return false;
  }

  // The picture has the depth of a true-colour screen.
  if (!Create(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 24, DIB_FORMAT_WMF)) return false;
  if (!RenderSvg(svg, at, width, height, GetBits(), GetEffWidth())) {
    Destroy();
    SetLastError("corrupted WMF");
    return false;
  }
  if (info.nEscape) {
    Destroy();
    SetLastError("Cancelled");
    return false;
  }
  return true;
}
