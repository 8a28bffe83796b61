#include "engine/imagecodec/DibImageWMF.h"

#include "engine/imagecodec/DibMetafileWalk.h"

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

namespace {

using dibmeta::LeI16;
using dibmeta::LeU16;
using dibmeta::LeU32;

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr uint32_t kEmfSignature = 0x464D4520u;
constexpr size_t kPlaceableBytes = 22;
constexpr size_t kWmfHeaderBytes = 18;
constexpr size_t kEmfHeaderBytes = 100;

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
  // The walk measures sizes on the picture: libwmf draws a Windows metafile's bounding box, in points,
  // onto the whole picture; an enhanced metafile's frame is placed as GDI places it.
  Placement at = {static_cast<double>(width), static_cast<double>(height), 1.0, 1.0, 0.0, 0.0};
  CDibMetafileWalk walk;
  bool walked;
  if (layout.enhanced) {
    at = EnhancedPlacement(layout.bounds, layout.frame, layout.device, layout.millimetres, width, height);
    // libemf2svg moves its output by the bounds' corner, and the placement moves it again.
    const double shift = std::max(std::abs(static_cast<double>(layout.bounds[0])), std::abs(static_cast<double>(layout.bounds[1]))) +
                         std::max(std::abs(at.offsetX), std::abs(at.offsetY));
    walked = walk.WalkEnhanced(file.data(), file.size(), std::max(at.scaleX, at.scaleY), shift, width, height);
  } else {
    const double boxPointsWide = layout.boxWidth * 72.0 / layout.inch, boxPointsHigh = layout.boxHeight * 72.0 / layout.inch;
    walked = walk.WalkWindows(file.data() + kPlaceableBytes, file.size() - kPlaceableBytes, layout.inch,
                              std::max(width / boxPointsWide, height / boxPointsHigh), width, height);
  }
  if (!walked) {
    SetLastError("corrupted WMF");
    return false;
  }
  const CDibMetafileWalk::Cost& cost = walk.GetCost();
  if (!layout.enhanced) {
    // libwmf sizes its record buffer by the header's largest record: the true one replaces it, so a
    // header can neither make it allocate gigabytes nor leave it a buffer too small for a record.
    uint8_t* largest = file.data() + kPlaceableBytes + 12;
    for (int i = 0; i < 4; ++i) largest[i] = static_cast<uint8_t>(cost.largestWords >> (8 * i));
  }
  // At most 2^31 records times 2^24 pixels, 2^31 glyphs and 2^40 of each other total, times their
  // weights, stay far inside 64 bits.
  const uint64_t work = cost.painting * static_cast<uint64_t>(width) * static_cast<uint64_t>(height) +
                        cost.bitmapPixels * kBitmapPixelWork + cost.dashes * kDashWork + cost.glyphs * kGlyphWork +
                        cost.glyphPixels * kGlyphPixelWork + cost.strokePixels * kStrokePixelWork +
                        cost.clipCopies * kClipCopyWork + cost.heldSteps * kHeldStepWork +
                        cost.regionSteps * kRegionStepWork;
  if (work > kMaxPlaybackWork) {
    SetLastError("WMF too complex");
    return false;
  }

  std::string svg;
  if (layout.enhanced) {
    if (!EmfToSvg(file, svg)) {
      SetLastError("corrupted WMF");
      return false;
    }
  } else {
    const Playback played = WmfToSvg(file, layout.boxWidth, layout.boxHeight, layout.inch, width, height, &info.nEscape, svg);
    if (played != Playback::Drawn) {
      SetLastError(played == Playback::Cancelled ? "Cancelled" : "corrupted WMF");
      return false;
    }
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
