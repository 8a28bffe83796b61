/*
 * Draws game art with Cairo into an ARGB image, then flattens it into 24-bit RGB bytes. Shapes are
 * added to the current path; Fill, LitFill and Stroke keep the path so it can be painted again,
 * while Solid and Panel clear it. Text uses font files registered through SetArtFonts, loaded by
 * FreeType once per weight. A keyed canvas starts transparent. Finish turns its see-through pixels
 * into the key colour, keeps drawn pixels away from that colour, and snaps the colours along the
 * key edge to colours found inside the picture.
 */
#include "tools/artgen/ArtCanvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace {

// Set by SetArtFonts and read when Face first loads a weight. A face that is already loaded keeps
// its file even if this changes later.
ArtFonts g_fontFiles;

// One Cairo face per file, made on first use and kept for the run.
struct LoadedFace {
  FT_Face ft = nullptr;
  cairo_font_face_t* cairo = nullptr;
};

// Slot 0 is regular and slot 1 is bold. Bold falls back to the regular file when no bold file is
// set. A failed load is not cached, so every later call retries it and prints the message again.
cairo_font_face_t* Face(bool bold) {
  static FT_Library library = nullptr;
  static LoadedFace faces[2];
  LoadedFace& face = faces[bold ? 1 : 0];
  if (face.cairo) return face.cairo;
  const std::string& file = bold && !g_fontFiles.bold.empty() ? g_fontFiles.bold : g_fontFiles.regular;
  if (file.empty()) return nullptr;
  if (!library && FT_Init_FreeType(&library) != 0) return nullptr;
  if (FT_New_Face(library, file.c_str(), 0, &face.ft) != 0) {
    std::fprintf(stderr, "artgen: cannot load the font %s\n", file.c_str());
    face.ft = nullptr;
    return nullptr;
  }
  face.cairo = cairo_ft_font_face_create_for_ft_face(face.ft, 0);
  return face.cairo;
}

// Sets the face and a size on the context with options that do not depend on the machine's settings,
// so the same text always gives the same pixels.
bool UseFace(cairo_t* cr, bool bold, double size) {
  cairo_font_face_t* face = Face(bold);
  if (!face) return false;
  cairo_set_font_face(cr, face);
  cairo_set_font_size(cr, size);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  return true;
}

// Maps 0..255 onto Cairo's 0..1 range.
double Channel(uint8_t v) { return v / 255.0; }

// Rounds to the nearest integer, then limits it to 0..255.
uint8_t Clamp255(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

void SetArtFonts(const ArtFonts& fonts) { g_fontFiles = fonts; }
bool HaveArtFonts() { return !g_fontFiles.regular.empty(); }

// Linear blend, with t = 0 giving a and t = 1 giving b. For example, Mix({0,0,0}, {200,100,50},
// 0.5) gives {100,50,25}.
ArtRgb Mix(ArtRgb a, ArtRgb b, double t) {
  return {Clamp255(a.r + (b.r - a.r) * t), Clamp255(a.g + (b.g - a.g) * t), Clamp255(a.b + (b.b - a.b) * t)};
}
ArtRgb Lighter(ArtRgb c, double t) { return Mix(c, ArtRgb{255, 255, 255}, t); }
ArtRgb Darker(ArtRgb c, double t) { return Mix(c, ArtRgb{0, 0, 0}, t); }
// Weighted brightness, pulled 35% towards a light grey.
ArtRgb Grey(ArtRgb c) {
  const uint8_t v = Clamp255(0.30 * c.r + 0.55 * c.g + 0.15 * c.b);
  return Mix(ArtRgb{v, v, v}, ArtRgb{200, 200, 204}, 0.35);
}

// Cairo starts a new image surface fully transparent, which a keyed canvas needs. An unkeyed
// canvas is painted opaque black first.
ArtCanvas::ArtCanvas(int width, int height, bool keyed) : m_width(width), m_height(height), m_keyed(keyed) {
  m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  m_cr = cairo_create(m_surface);
  cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_GOOD);
  cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
  if (!keyed) {
    cairo_set_source_rgb(m_cr, 0, 0, 0);
    cairo_paint(m_cr);
  }
}

ArtCanvas::~ArtCanvas() {
  cairo_destroy(m_cr);
  cairo_surface_destroy(m_surface);
}

void ArtCanvas::Colour(ArtRgb c, double alpha) {
  cairo_set_source_rgba(m_cr, Channel(c.r), Channel(c.g), Channel(c.b), alpha);
}

void ArtCanvas::Fill(ArtRgb c, double alpha) {
  Colour(c, alpha);
  cairo_fill_preserve(m_cr);
}

// The gradient runs along the light direction across the path's bounding box. reach is half its
// diagonal, at least 1, so a tiny path still gets a usable gradient.
void ArtCanvas::LitFill(ArtRgb c, double strength) {
  double x1, y1, x2, y2;
  cairo_fill_extents(m_cr, &x1, &y1, &x2, &y2);
  const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  const double reach = std::max(1.0, std::hypot(x2 - x1, y2 - y1) / 2);
  // From the lit corner (towards the light) to the shaded one.
  cairo_pattern_t* p = cairo_pattern_create_linear(cx + style::kLightX * reach, cy + style::kLightY * reach,
                                                    cx - style::kLightX * reach, cy - style::kLightY * reach);
  const ArtRgb lit = Lighter(c, style::kLitLift * strength), shade = Darker(c, style::kShadeDrop * strength);
  cairo_pattern_add_color_stop_rgb(p, 0, Channel(lit.r), Channel(lit.g), Channel(lit.b));
  // The base colour sits a little before the middle, so the shaded part covers slightly more of
  // the shape.
  cairo_pattern_add_color_stop_rgb(p, 0.45, Channel(c.r), Channel(c.g), Channel(c.b));
  cairo_pattern_add_color_stop_rgb(p, 1, Channel(shade.r), Channel(shade.g), Channel(shade.b));
  cairo_set_source(m_cr, p);
  cairo_fill_preserve(m_cr);
  cairo_pattern_destroy(p);
}

void ArtCanvas::Stroke(ArtRgb c, double width) {
  Colour(c);
  cairo_set_line_width(m_cr, width);
  cairo_stroke_preserve(m_cr);
}

// The ink outline comes after the fill so that it lies on top of it. The path is cleared
// afterwards.
void ArtCanvas::Solid(ArtRgb c, double ink, double strength) {
  LitFill(c, strength);
  if (ink > 0) Stroke(style::kInk, ink);
  cairo_new_path(m_cr);
}

// The radius is limited to half the shorter side, so the corner arcs never overlap.
void ArtCanvas::RoundedRect(double x, double y, double w, double h, double r) {
  r = std::max(0.0, std::min(r, std::min(w, h) / 2));
  cairo_new_sub_path(m_cr);
  cairo_arc(m_cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(m_cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(m_cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(m_cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(m_cr);
}

// Scales a unit circle. The save and restore undo the scale once the path is built, so strokes
// keep an even width.
void ArtCanvas::Ellipse(double cx, double cy, double rx, double ry) {
  if (rx <= 0 || ry <= 0) return;
  cairo_save(m_cr);
  cairo_translate(m_cr, cx, cy);
  cairo_scale(m_cr, rx, ry);
  cairo_new_sub_path(m_cr);
  cairo_arc(m_cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(m_cr);
  cairo_restore(m_cr);
}

// xy holds x, y pairs; fewer than two points add nothing.
void ArtCanvas::Polygon(const std::vector<double>& xy) {
  if (xy.size() < 4) return;
  cairo_new_sub_path(m_cr);
  cairo_move_to(m_cr, xy[0], xy[1]);
  for (size_t i = 2; i + 1 < xy.size(); i += 2) cairo_line_to(m_cr, xy[i], xy[i + 1]);
  cairo_close_path(m_cr);
}

// Places 2 * points vertices that alternate between outer and inner radius, with the first at the
// top turned by turn. For 5 points the vertices are 36° apart.
void ArtCanvas::Star(double cx, double cy, double outer, double inner, int points, double turn) {
  std::vector<double> xy;
  for (int i = 0; i < 2 * points; ++i) {
    const double a = turn - M_PI / 2 + i * M_PI / points;
    const double r = i % 2 == 0 ? outer : inner;
    xy.push_back(cx + r * std::cos(a));
    xy.push_back(cy + r * std::sin(a));
  }
  Polygon(xy);
}

void ArtCanvas::Panel(double x, double y, double w, double h, double r, ArtRgb fill, ArtRgb border,
                      double borderWidth, double shadow) {
  // The order is shadow, border, inset lit fill, then rim, each drawn over the last.
  if (shadow > 0) {
    // The shadow: the panel's shape pushed away from the light, in two steps of darkness.
    const double sx = -style::kLightX * shadow, sy = -style::kLightY * shadow;
    RoundedRect(x + sx, y + sy, w, h, r);
    Fill(Darker(border, 0.55));
    cairo_new_path(m_cr);
    RoundedRect(x + sx / 2, y + sy / 2, w, h, r);
    Fill(Darker(border, 0.35));
    cairo_new_path(m_cr);
  }
  RoundedRect(x, y, w, h, r);
  Fill(border);
  cairo_new_path(m_cr);
  const double b = borderWidth;
  // The inner radius shrinks by the border width so the border stays even round the corners.
  RoundedRect(x + b, y + b, w - 2 * b, h - 2 * b, std::max(0.0, r - b));
  LitFill(fill, 0.5);
  cairo_new_path(m_cr);
  // A light rim along the inner edge that faces the light.
  cairo_save(m_cr);
  RoundedRect(x + b, y + b, w - 2 * b, h - 2 * b, std::max(0.0, r - b));
  cairo_clip(m_cr);
  // The rim is the inner shape moved 1.5 px and clipped to the unmoved one, so only part of its
  // stroke shows.
  RoundedRect(x + b + 1.5, y + b + 1.5, w - 2 * b, h - 2 * b, std::max(0.0, r - b));
  cairo_set_line_width(m_cr, 2.0);
  Colour(Lighter(fill, 0.6));
  cairo_stroke(m_cr);
  cairo_restore(m_cr);
}

// Returns 0 when no font is available. The advance, not the ink extent, is the width used for
// alignment.
double ArtCanvas::TextWidth(const std::string& text, double size, bool bold) const {
  if (!UseFace(m_cr, bold, size)) return 0;
  cairo_text_extents_t e;
  cairo_text_extents(m_cr, text.c_str(), &e);
  return e.x_advance;
}

void ArtCanvas::Text(const std::string& text, double x, double y, double size, bool bold, ArtRgb colour, Align align,
                     double outline, ArtRgb outlineColour) {
  if (text.empty() || !UseFace(m_cr, bold, size)) return;
  cairo_text_extents_t e;
  cairo_text_extents(m_cr, text.c_str(), &e);
  cairo_font_extents_t f;
  cairo_font_extents(m_cr, &f);
  double left = x;
  if (align == kCentre) left = x - e.x_advance / 2;
  if (align == kRight) left = x - e.x_advance;
  // y is the middle of the capitals: the baseline lies half a cap height below it.
  const double capHeight = size * 0.72;
  const double baseline = y + capHeight / 2;
  cairo_new_path(m_cr);
  cairo_move_to(m_cr, left, baseline);
  cairo_text_path(m_cr, text.c_str());
  if (outline > 0) {
    Colour(outlineColour);
    // The width is doubled because the fill then covers the inner half of the stroke, leaving an
    // outline of the requested thickness.
    cairo_set_line_width(m_cr, outline * 2);
    cairo_stroke_preserve(m_cr);
  }
  Colour(colour);
  cairo_fill(m_cr);
  (void)f;
}

// Greedy word wrap that splits on single blanks only. A word wider than w gets a line to itself,
// and runs of blanks collapse. It returns the height used, the line count times size * lineHeight.
double ArtCanvas::TextBlock(const std::string& text, double x, double y, double w, double size, bool bold,
                            ArtRgb colour, Align align, double lineHeight) {
  std::vector<std::string> lines;
  std::string line, word;
  auto flushWord = [&]() {
    if (word.empty()) return;
    const std::string longer = line.empty() ? word : line + " " + word;
    if (!line.empty() && TextWidth(longer, size, bold) > w) {
      lines.push_back(line);
      line = word;
    } else {
      line = longer;
    }
    word.clear();
  };
  for (char ch : text) {
    if (ch == ' ') flushWord();
    else word += ch;
  }
  flushWord();
  if (!line.empty()) lines.push_back(line);
  const double anchor = align == kLeft ? x : align == kCentre ? x + w / 2 : x + w;
  for (size_t i = 0; i < lines.size(); ++i) Text(lines[i], anchor, y + i * size * lineHeight, size, bold, colour, align);
  return lines.size() * size * lineHeight;
}

// Steps down by 0.5 from most until the text fits w and size * 0.95 fits h, but never goes below
// least. For example, most 20 with a limit of h = 15 stops at 15.5 when the width already fits.
double ArtCanvas::FitText(const std::string& text, double w, double h, double most, bool bold, double least) const {
  double size = most;
  while (size > least && (TextWidth(text, size, bold) > w || size * 0.95 > h)) size -= 0.5;
  return std::max(size, least);
}

// Flushes first so that direct pixel access sees all drawing. Call Touched after writing the
// pixels so that Cairo reads them back.
uint32_t* ArtCanvas::Argb() {
  cairo_surface_flush(m_surface);
  return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(m_surface));
}

int ArtCanvas::Stride() const { return cairo_image_surface_get_stride(m_surface); }

void ArtCanvas::Touched() { cairo_surface_mark_dirty(m_surface); }

std::vector<uint8_t> ArtCanvas::Finish() const {
  cairo_surface_flush(m_surface);
  const unsigned char* data = cairo_image_surface_get_data(m_surface);
  const int stride = cairo_image_surface_get_stride(m_surface);
  const size_t count = static_cast<size_t>(m_width) * m_height;
  std::vector<uint8_t> rgb(count * 3);
  std::vector<uint8_t> clear(count, 0);
  for (int y = 0; y < m_height; ++y) {
    for (int x = 0; x < m_width; ++x) {
      uint32_t p;
      std::memcpy(&p, data + static_cast<size_t>(y) * stride + x * 4, 4);
      const int a = (p >> 24) & 0xFF;
      uint8_t* out = &rgb[(static_cast<size_t>(y) * m_width + x) * 3];
      // Pixels less than half opaque become key pixels; any pixel at or above 128 alpha counts as
      // drawn.
      if (m_keyed && a < 128) {
        clear[static_cast<size_t>(y) * m_width + x] = 1;
        continue;
      }
      // Cairo keeps premultiplied colour; a canvas that is not keyed is opaque everywhere.
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      // Undoes the premultiplication with rounding. For example, a = 128 and r = 64 gives (16320 +
      // 64) / 128 = 128.
      const int div = std::max(a, 1);
      out[0] = static_cast<uint8_t>(std::min(255, (r * 255 + div / 2) / div));
      out[1] = static_cast<uint8_t>(std::min(255, (g * 255 + div / 2) / div));
      out[2] = static_cast<uint8_t>(std::min(255, (b * 255 + div / 2) / div));
    }
  }
  if (m_keyed && m_width > 0 && m_height > 0) {
    // Every keyed picture starts and ends on the key: its corners are clear.
    for (int cy : {0, m_height - 1})
      for (int cx : {0, m_width - 1}) clear[static_cast<size_t>(cy) * m_width + cx] = 1;
  }
  auto isClear = [&](int x, int y) { return clear[static_cast<size_t>(y) * m_width + x] != 0; };
  auto at = [&](int x, int y) { return &rgb[(static_cast<size_t>(y) * m_width + x) * 3]; };
  // No drawn pixel may come near the key colour, where it would read as a clear one on a 16-bit display.
  for (int y = 0; y < m_height; ++y) {
    for (int x = 0; x < m_width; ++x) {
      if (isClear(x, y)) continue;
      uint8_t* p = at(x, y);
      // Sum of channel distances from (255, 0, 255). Any drawn pixel within 100 has its green
      // raised until the sum is exactly 100. For example, (250, 10, 250) has distance 20, so green
      // becomes 90.
      const int distance = (255 - p[0]) + p[1] + (255 - p[2]);
      if (distance < 100) p[1] = static_cast<uint8_t>(p[1] + (100 - distance));
    }
  }
  if (m_keyed) {
    // The edge against the key is hard: every colour along it is also found inside the picture, so no
    // pixel there is a blend towards the clear ground.
    auto key = [](const uint8_t* p) { return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]; };
    auto isEdge = [&](int x, int y) {
      const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
      for (int k = 0; k < 4; ++k) {
        const int nx = x + dx[k], ny = y + dy[k];
        if (nx >= 0 && ny >= 0 && nx < m_width && ny < m_height && isClear(nx, ny)) return true;
      }
      return false;
    };
    // Edge pixels are drawn pixels with a clear pixel directly beside them. inner holds the
    // colours of all other drawn pixels. This runs after the key check, so every replacement
    // colour already keeps its distance from the key.
    std::unordered_set<uint32_t> inner;
    std::vector<uint32_t> innerList;
    std::vector<uint8_t> edge(count, 0);
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x) {
        if (isClear(x, y)) continue;
        if (isEdge(x, y)) {
          edge[static_cast<size_t>(y) * m_width + x] = 1;
        } else if (inner.insert(key(at(x, y))).second) {
          innerList.push_back(key(at(x, y)));
        }
      }
    std::unordered_map<uint32_t, uint32_t> nearest;
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x) {
        if (!edge[static_cast<size_t>(y) * m_width + x]) continue;
        uint8_t* p = at(x, y);
        const uint32_t k = key(p);
        if (inner.count(k)) continue;
        uint32_t best = k;
        // A drawn neighbour inside the picture gives the colour the edge continues.
        int bestDistance = -1;
        // Only drawn non-edge neighbours are read, and the loop writes only edge pixels, so
        // recolouring one edge pixel cannot change the choice for the next.
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= m_width || ny >= m_height || isClear(nx, ny)) continue;
            if (edge[static_cast<size_t>(ny) * m_width + nx]) continue;
            const uint8_t* q = at(nx, ny);
            const int d = (q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) + (q[2] - p[2]) * (q[2] - p[2]);
            if (bestDistance < 0 || d < bestDistance) bestDistance = d, best = key(q);
          }
        // Without such a neighbour, the nearest colour by squared RGB distance among all inner
        // colours is used. It is memoised per colour, and if there are no inner colours the pixel
        // keeps its own.
        if (bestDistance < 0) {
          auto found = nearest.find(k);
          if (found != nearest.end()) {
            best = found->second;
          } else {
            for (uint32_t c : innerList) {
              const int dr = int(c >> 16) - p[0], dg = int((c >> 8) & 0xFF) - p[1], db = int(c & 0xFF) - p[2];
              const int d = dr * dr + dg * dg + db * db;
              if (bestDistance < 0 || d < bestDistance) bestDistance = d, best = c;
            }
            nearest[k] = best;
          }
        }
        p[0] = static_cast<uint8_t>(best >> 16);
        p[1] = static_cast<uint8_t>((best >> 8) & 0xFF);
        p[2] = static_cast<uint8_t>(best & 0xFF);
      }
    // Only now are clear pixels given the key colour. A canvas that is not keyed has no clear
    // pixels.
    for (size_t i = 0; i < count; ++i)
      if (clear[i]) rgb[i * 3] = kTransparent.r, rgb[i * 3 + 1] = kTransparent.g, rgb[i * 3 + 2] = kTransparent.b;
  }
  return rgb;
}
