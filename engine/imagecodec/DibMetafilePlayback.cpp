#include "engine/imagecodec/DibMetafilePlayback.h"

// The metafile libraries are called from this file alone.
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

namespace dibmeta {

namespace {

// Pixels per inch of the screen the sizes are measured for, and the largest picture side.
constexpr int32_t kScreenDpi = 96;
constexpr int32_t kMaxPixels = 4000;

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
                  int32_t height, const volatile int32_t* escape, std::string& svg) {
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

// Draws the SVG over white into a Cairo picture and copies it into `rows` (bottom-up, 24 bits, rows
// `rowBytes` apart).
bool RenderSvg(std::string& svg, const Placement& at, int32_t width, int32_t height, uint8_t* rows,
               size_t rowBytes) {
  GError* error = nullptr;
  StretchImages(svg);
  RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
  if (error) g_error_free(error);
  if (!handle) return false;
  rsvg_handle_set_dpi(handle, kScreenDpi);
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

}  // namespace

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

PlaybackStatus PlayMetafile(const PlaybackRequest& request, const uint8_t* file, uint8_t* rows,
                            const volatile int32_t* escape) {
  static const volatile int32_t kNoEscape = 0;
  if (escape == nullptr) escape = &kNoEscape;
  // The libraries take the file as writable bytes; they get a copy of their own.
  std::vector<uint8_t> bytes(file, file + request.fileBytes);
  std::string svg;
  Placement at = request.at;
  if (request.enhanced != 0) {
    if (!EmfToSvg(bytes, svg)) return kPlaybackRefused;
  } else {
    const Playback played = WmfToSvg(bytes, request.boxWidth, request.boxHeight, request.inch, request.width,
                                     request.height, escape, svg);
    if (played != Playback::Drawn) return played == Playback::Cancelled ? kPlaybackCancelled : kPlaybackRefused;
    // libwmf draws the bounding box onto the whole picture, in pixels.
    at = {static_cast<double>(request.width), static_cast<double>(request.height), 1.0, 1.0, 0.0, 0.0};
  }
  if (*escape != 0) return kPlaybackCancelled;
  return RenderSvg(svg, at, request.width, request.height, rows, request.rowBytes) ? kPlaybackDrawn : kPlaybackRefused;
}

int32_t PlayMetafileJob(const uint8_t* input, size_t inputBytes, uint8_t* output, size_t outputBytes) {
  PlaybackRequest request;
  if (inputBytes < sizeof(request)) return kPlaybackBadRequest;
  std::memcpy(&request, input, sizeof(request));
  const bool sized = request.width > 0 && request.height > 0 && request.width <= kMaxPixels &&
                     request.height <= kMaxPixels && request.rowBytes >= 3u * static_cast<uint32_t>(request.width);
  if (request.magic != PlaybackRequest::kMagic || !sized || request.fileBytes != inputBytes - sizeof(request) ||
      outputBytes != static_cast<uint64_t>(request.rowBytes) * static_cast<uint64_t>(request.height) ||
      (request.enhanced == 0 && (request.inch < 1 || request.boxWidth < 1 || request.boxHeight < 1))) {
    return kPlaybackBadRequest;
  }
  return PlayMetafile(request, input + sizeof(request), output, nullptr);
}

}  // namespace dibmeta
