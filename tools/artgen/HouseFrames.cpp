// The recipes of the house sets: every frame the game shows a model in (owned, run down, being built,
// demolished, restored, painted, landscaped, glowing, hovered, selected), its pictures in the bar, its
// buttons and blueprints, and the pictures of upgrades and damages.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/artgen/HouseArt.h"
#include "tools/artgen/Recipes.h"

using namespace style;

namespace {

// The model a request draws, from its label ("H12"); false when the label names none.
bool RowOf(const ArtRequest& r, const HouseRow** row) {
  const int model = HouseModelOfLabel(r.label.c_str());
  if (model < 0) return false;
  *row = &HouseRowOf(model);
  return true;
}

// How a model's frames sit on its plot: the drawing in model coordinates (HouseArt.h, its front on the
// row's base) moved down so that its front stands on the model's front line (HouseFrontOf), scaled about
// that foot and moved sideways as little as it must be, so that everything the model's frames show but the
// buildings' shadows keeps inside the model's room (HouseRoomOf: its box, inside the lot's sides and front)
// and inside the frame of its outlines. A model that fits as drawn stays as it is; a shadow that reaches
// further is cut at the room's edge.
struct PlotFit {
  double scale = 1, dx = 0, dy = 0;
};

// Set while a model's fit is measured: its frames are then drawn as the row draws them, unfitted.
bool g_bMeasuringFit = false;

const PlotFit& FitOf(const HouseRow& row);

// The pixel a frame puts on the plot's position: its hot spot, the centre in whole pixels.
int HotX(const ArtCanvas& c) { return c.Width() / 2; }
int HotY(const ArtCanvas& c) { return c.Height() / 2; }

// Where a frame may show the house, in the frame's pixels (edges included): inside the model's room, and
// a pixel in from the frame's own edges, so that nothing shows cut off by them.
struct Room {
  int left, top, right, bottom;
};
Room RoomOf(const ArtCanvas& c, const HouseRow& row) {
  const PlotBox room = HouseRoomOf(row);
  return {std::max(HotX(c) + room.left, 1), std::max(HotY(c) + room.top, 1),
          std::min(HotX(c) + room.right, c.Width() - 2), std::min(HotY(c) + room.bottom, c.Height() - 2)};
}

// The distance from the plot's position down to the origin of the model's drawing: its front on the front
// line.
int DrawingDrop(const HouseRow& row) { return HouseFrontOf(row) - row.base; }

// Puts the plot's position on the frame's hot spot (every frame of a house set is centred on it), the
// drawing's front on the model's front line, keeps the drawing inside the frame's room and fits the
// model's drawing into it.
void OnPlot(ArtCanvas& c, const HouseRow& row) {
  if (!g_bMeasuringFit) {
    const Room room = RoomOf(c, row);
    cairo_rectangle(c.cr(), room.left, room.top, room.right - room.left + 1, room.bottom - room.top + 1);
    cairo_clip(c.cr());
  }
  cairo_translate(c.cr(), c.Width() / 2.0, c.Height() / 2.0);
  if (g_bMeasuringFit) return;
  cairo_translate(c.cr(), 0, DrawingDrop(row));
  const PlotFit& fit = FitOf(row);
  cairo_translate(c.cr(), fit.dx, fit.dy);
  cairo_scale(c.cr(), fit.scale, fit.scale);
}

// A box in plot coordinates, [left, right) x [top, bottom): empty until something is added.
struct Box {
  double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
  bool Empty() const { return right <= left; }
  void Add(double l, double t, double r, double b) {
    left = std::min(left, l), top = std::min(top, t), right = std::max(right, r), bottom = std::max(bottom, b);
  }
};

// Adds the pixels a picture shows (those written opaque: alpha of a half or more) to the box, the plot's
// position lying at the canvas's centre.
void AddShown(ArtCanvas& c, Box* box) {
  const uint32_t* px = c.Argb();
  const int stride = c.Stride() / 4;
  const double cx = c.Width() / 2.0, cy = c.Height() / 2.0;
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x)
      if ((px[y * stride + x] >> 24) >= 128) box->Add(x - cx, y - cy, x + 1 - cx, y + 1 - cy);
}

// What the plot's frames of a model show as the row draws them (shadows aside, see SetHouseShadows):
// the house in its four looks and each stage of building, demolishing and restoring; and, apart, the
// building the outlines draw their rings round (kRing pixels wide, whatever the scale).
constexpr double kRing = 4;
struct Drawn {
  Box frames, outlined;
};
Drawn DrawnBoxes(const HouseRow& row) {
  const int w = 2 * row.halfWidth + 120, h = 2 * (row.top + row.base) + 160;
  Drawn drawn;
  struct Staged {
    ArtRecipe draw;
    const char* kind;
    int first, last;
  };
  const Staged kinds[] = {{DrawHouse, "house", 0, 3},
                          {DrawConstruct, "construct", 1, 8},
                          {DrawDemolish, "demolish", 1, 8},
                          {DrawRestore, "restore", 1, 6}};
  for (const Staged& k : kinds)
    for (int frame = k.first; frame <= k.last; ++frame) {
      ArtCanvas canvas(w, h, true);
      ArtRequest r;
      r.kind = k.kind;
      r.label = std::string("H").append(std::to_string(row.model));
      r.width = w;
      r.height = h;
      r.frame = frame;
      r.first = k.first;
      r.last = k.last;
      k.draw(canvas, r);
      AddShown(canvas, &drawn.frames);
    }
  ArtCanvas shape(w, h, true);
  cairo_translate(shape.cr(), w / 2.0, h / 2.0);
  HouseState bare;
  bare.yard = false;
  DrawBuildingAt(shape, row, bare);
  AddShown(shape, &drawn.outlined);
  return drawn;
}

const PlotFit& FitOf(const HouseRow& row) {
  static PlotFit fits[kHouseModels];
  static bool known[kHouseModels] = {};
  const int model = row.model;
  if (known[model]) return fits[model];
  known[model] = true;
  g_bMeasuringFit = true;
  SetHouseShadows(false);
  const Drawn drawn = DrawnBoxes(row);
  SetHouseShadows(true);
  g_bMeasuringFit = false;
  const Box& frames = drawn.frames;
  Box outlined = drawn.outlined;
  if (outlined.Empty()) outlined = frames;
  if (frames.Empty()) return fits[model];
  // The room in model coordinates, two pixels in from its edges: a frame of odd size puts the plot half a
  // pixel off its centre, and a scaled drawing's edges round either way.
  const PlotBox room = HouseRoomOf(row);
  const double left = room.left + 2, right = room.right + 1 - 2;
  const double top = room.top - DrawingDrop(row) + 2, bottom = room.bottom + 1 - DrawingDrop(row) - 2;
  const double foot = row.base;
  // Each side's limit on the scale: the frames scale whole, the rings keep their width.
  auto limit = [](double room, double reach) { return reach > 0 ? room / reach : 1.0; };
  PlotFit& fit = fits[model];
  fit.scale = std::min({1.0, (right - left) / (frames.right - frames.left),
                        (right - left - 2 * kRing) / (outlined.right - outlined.left),
                        limit(foot - top, foot - frames.top), limit(foot - top - kRing, foot - outlined.top),
                        limit(bottom - foot, frames.bottom - foot), limit(bottom - foot - kRing, outlined.bottom - foot)});
  fit.dy = foot * (1 - fit.scale);
  const double low = std::min(frames.left * fit.scale, outlined.left * fit.scale - kRing);
  const double high = std::max(frames.right * fit.scale, outlined.right * fit.scale + kRing);
  fit.dx = high > right ? right - high : low < left ? left - low : 0.0;
  return fit;
}

// The building's outer box for staged drawings: its left and right, ground line and top, as drawn.
struct Site {
  double left, right, base, top;
};
Site SiteOf(const HouseRow& s) {
  // Measured on the finished building, without its yard, in a frame large enough to hold it.
  const int w = 2 * s.halfWidth + 20, h = 2 * (s.top + s.base) + 60;
  ArtCanvas shape(w, h, true);
  cairo_translate(shape.cr(), w / 2.0, h / 2.0);
  HouseState state;
  state.yard = false;
  DrawBuildingAt(shape, s, state);
  const uint32_t* px = shape.Argb();
  const int stride = shape.Stride() / 4;
  int x0 = w, x1 = -1, y0 = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((px[y * stride + x] >> 24) >= 128) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y);
  if (x1 < 0) return {-s.halfWidth * 0.7, s.halfWidth * 0.6, static_cast<double>(s.base), -s.top * 0.8};
  // The box's right side is the building's depth: the front ends short of it.
  return {x0 - w / 2.0 + 2, x1 - w / 2.0 - 10, static_cast<double>(s.base), y0 - h / 2.0 + 4};
}

void EarthPad(ArtCanvas& c, const Site& site, double grow = 1.0) {
  const double d = 20 * grow;
  c.Polygon({site.left - 4, site.base + 5, site.right + 4, site.base + 5, site.right + 4 + d * 0.5, site.base - d * 0.4,
             site.left - 4 + d * 0.5, site.base - d * 0.4});
  c.Solid(kEarth, 1.2, 0.4);
}

// The earth a park is laid on: the shape of its grounds (HouseArt.cpp's ParkGrounds, a slanted lawn).
void ParkEarth(ArtCanvas& c, const HouseRow& row) {
  const double x0 = -row.halfWidth + 5, x1 = row.halfWidth - 5, y0 = -row.top + 9, y1 = row.base + 22;
  const double slant = (y1 - y0) * 0.18;
  c.Polygon({x0, y1, x1 - slant, y1, x1, y0, x0 + slant, y0});
  c.Solid(kEarth, 1.2, 0.4);
}

void Slab(ArtCanvas& c, const Site& site) {
  const double d = 18;
  c.Polygon({site.left, site.base + 1, site.right, site.base + 1, site.right + d * 0.5, site.base - d * 0.38,
             site.left + d * 0.5, site.base - d * 0.38});
  c.Solid(kConcrete, 1.2, 0.6);
  c.Polygon({site.left, site.base + 1, site.right, site.base + 1, site.right, site.base + 4, site.left, site.base + 4});
  c.Solid(Darker(kConcrete, 0.2), 1.0, 0.4);
}

void Stakes(ArtCanvas& c, const Site& site) {
  cairo_t* cr = c.cr();
  const double xs[] = {site.left, site.right, site.left + 9, site.right + 9};
  const double ys[] = {site.base, site.base, site.base - 7, site.base - 7};
  for (int i = 0; i < 4; ++i) {
    c.RoundedRect(xs[i] - 1, ys[i] - 6, 2, 7, 0.3);
    c.Solid(kWood, 0.8, 0.5);
  }
  cairo_move_to(cr, xs[0], ys[0] - 5);
  cairo_line_to(cr, xs[1], ys[1] - 5);
  cairo_line_to(cr, xs[3], ys[3] - 5);
  cairo_line_to(cr, xs[2], ys[2] - 5);
  cairo_close_path(cr);
  c.Stroke(kFlowerWhite, 0.9);
  cairo_new_path(cr);
}

// The timber frame of the building's box, up to a share of its height, with roof trusses when done.
void Framing(ArtCanvas& c, const Site& site, double share, bool trusses) {
  cairo_t* cr = c.cr();
  const double h = (site.base - site.top) * 0.62 * share, d = 18, dx = d * 0.5, dy = d * 0.38;
  const ArtRgb timber = Lighter(kWood, 0.15);
  auto beam = [&](double x1, double y1, double x2, double y2) {
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    c.Colour(kInk);
    cairo_set_line_width(cr, 3.0);
    cairo_stroke_preserve(cr);
    c.Colour(timber);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
  };
  const double step = (site.right - site.left) / 4;
  for (int i = 0; i <= 4; ++i) beam(site.left + i * step + dx, site.base - dy, site.left + i * step + dx, site.base - dy - h);
  beam(site.left + dx, site.base - dy - h, site.right + dx, site.base - dy - h);
  for (int i = 0; i <= 4; ++i) beam(site.left + i * step, site.base, site.left + i * step, site.base - h);
  beam(site.left, site.base - h, site.right, site.base - h);
  beam(site.left, site.base - h / 2, site.right, site.base - h / 2);
  beam(site.right, site.base - h, site.right + dx, site.base - dy - h);
  if (trusses)
    for (int i = 0; i <= 4; ++i) {
      const double x = site.left + i * step;
      beam(x, site.base - h, x + dx / 2, site.base - h - dy / 2 - 14);
      beam(x + dx, site.base - h - dy, x + dx / 2, site.base - h - dy / 2 - 14);
    }
}

// Scaffolding across the front up to a height above the ground.
void Scaffold(ArtCanvas& c, const Site& site, double height) {
  cairo_t* cr = c.cr();
  auto pole = [&](double x1, double y1, double x2, double y2, ArtRgb colour, double w) {
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    c.Colour(kInk);
    cairo_set_line_width(cr, w + 1.4);
    cairo_stroke_preserve(cr);
    c.Colour(colour);
    cairo_set_line_width(cr, w);
    cairo_stroke(cr);
  };
  const double x0 = site.left - 3, x1 = site.right + 3, top = site.base - height;
  for (double x = x0; x <= x1 + 0.5; x += (x1 - x0) / 3) pole(x, site.base + 2, x, top, kSteel, 1.2);
  for (double y = site.base - 10; y >= top; y -= 12) pole(x0 - 1, y, x1 + 1, y, kScaffold, 2.2);
  pole(x0, site.base, x0 + (x1 - x0) / 3, std::max(top, site.base - 24), kSteel, 0.9);
}

void Rubble(ArtCanvas& c, const Site& site, double size, uint32_t seed) {
  const ArtRgb colours[] = {kBrick, kConcrete, kWood, kWallStone, kRoofTile};
  const double cx = (site.left + site.right) / 2 + 6;
  for (int i = 0; i < 22; ++i) {
    const uint32_t h = (seed + i * 2654435761u) >> 7;
    const double x = cx + ((h % 200) / 100.0 - 1) * (site.right - site.left) * 0.5 * size;
    const double y = site.base - (h / 200 % 100) / 100.0 * 18 * size;
    const double r = 2 + (h / 20000 % 5) * size;
    c.Polygon({x - r, y + r * 0.4, x + r * 0.2, y - r * 0.8, x + r, y + r * 0.2, x, y + r * 0.7});
    c.Solid(colours[i % 5], 1.0, 0.6);
  }
}

void Dust(ArtCanvas& c, const Site& site, double size) {
  const double cx = (site.left + site.right) / 2;
  for (int i = 0; i < 7; ++i) {
    const double x = cx + (i - 3) * (site.right - site.left) * 0.15, y = site.base - 6 - (i % 3) * 7 * size;
    c.Ellipse(x, y, 9 * size + (i % 2) * 3, 7 * size);
    c.Fill(Mix(ArtRgb{214, 206, 190}, ArtRgb{250, 246, 236}, (i % 3) / 3.0));
    cairo_new_path(c.cr());
  }
}

void Cracks(ArtCanvas& c, const Site& site) {
  cairo_t* cr = c.cr();
  const double xs[] = {site.left + 10, (site.left + site.right) / 2 + 4, site.right - 12};
  for (double x : xs) {
    cairo_move_to(cr, x, site.base - 30);
    cairo_line_to(cr, x + 4, site.base - 22);
    cairo_line_to(cr, x - 2, site.base - 16);
    cairo_line_to(cr, x + 3, site.base - 8);
    c.Colour(kInk);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
  }
}

// Clips to the part of the picture below a line: jagged where a building is coming down.
void ClipBelow(ArtCanvas& c, double y, bool jagged) {
  cairo_t* cr = c.cr();
  const double w = c.Width(), h = c.Height();
  cairo_new_path(cr);
  cairo_move_to(cr, -w, h);
  cairo_line_to(cr, -w, y);
  if (jagged)
    for (double x = -w; x <= w; x += 7) cairo_line_to(cr, x, y + ((static_cast<int>(x) / 7) % 2 == 0 ? -4 : 4));
  cairo_line_to(cr, w, y);
  cairo_line_to(cr, w, h);
  cairo_close_path(cr);
  cairo_clip(cr);
}
void ClipLeftOf(ArtCanvas& c, double x) {
  cairo_rectangle(c.cr(), -c.Width(), -c.Height(), x + c.Width(), 2.0 * c.Height());
  cairo_clip(c.cr());
}

// The stage 1..stages a frame shows, from its place in the set.
int StageOf(const ArtRequest& r, int stages) { return 1 + static_cast<int>(std::lround(Progress(r) * (stages - 1))); }

// A small sparkle: a four-pointed star.
void Sparkle(ArtCanvas& c, double x, double y, double r, ArtRgb colour) {
  c.Star(x, y, r, r * 0.28, 4);
  c.Fill(colour);
  c.Stroke(Darker(colour, 0.35), 0.6);
  cairo_new_path(c.cr());
}

// The part of a small set's frame (HouseStripSize) that lies about the building: the frame's full width
// and, at its foot (the front), twice the row's base, the band about the middle of the model's drawing.
struct StripBox {
  double x, y, w, h;
};
StripBox BandOf(const ArtCanvas& c, const HouseRow& row) {
  const double h = std::min<double>(c.Height(), 2.0 * row.base);
  return {0, c.Height() - h, static_cast<double>(c.Width()), h};
}

// A glow for the end of a job: sparkles in a colour spread over the box.
void GlowBurst(ArtCanvas& c, const StripBox& b, ArtRgb colour, uint32_t seed) {
  c.Ellipse(b.x + b.w / 2, b.y + b.h / 2, b.w * 0.42, b.h * 0.3);
  c.Fill(Lighter(colour, 0.55));
  c.Stroke(colour, 1.4);
  cairo_new_path(c.cr());
  for (int i = 0; i < 9; ++i) {
    const uint32_t hsh = (seed + i * 2246822519u) >> 9;
    const double x = b.x + b.w * (0.1 + 0.8 * (hsh % 100) / 100.0), y = b.y + b.h * (0.2 + 0.6 * (hsh / 100 % 100) / 100.0);
    Sparkle(c, x, y, std::min(b.w, b.h) * (0.12 + (i % 3) * 0.05), i % 2 ? colour : ArtRgb{255, 252, 230});
  }
}

// The building's silhouette with a ring around it, for the hover and selection outlines.
void Outline(ArtCanvas& c, const HouseRow& row, ArtRgb ring, ArtRgb ink, int width) {
  ArtCanvas shape(c.Width(), c.Height(), true);
  OnPlot(shape, row);
  HouseState state;
  state.yard = false;
  // The ring follows the building, not the shadow it throws on the grass.
  SetHouseShadows(false);
  DrawBuildingAt(shape, row, state);
  SetHouseShadows(true);
  const int w = c.Width(), h = c.Height();
  const uint32_t* src = shape.Argb();
  const int stride = shape.Stride() / 4;
  std::vector<uint8_t> inside(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) inside[static_cast<size_t>(y) * w + x] = (src[y * stride + x] >> 24) >= 128;
  uint32_t* dst = c.Argb();
  const int dstStride = c.Stride() / 4;
  const Room room = RoomOf(c, row);
  auto pack = [](ArtRgb p) { return 0xFF000000u | (uint32_t(p.r) << 16) | (uint32_t(p.g) << 8) | p.b; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (inside[static_cast<size_t>(y) * w + x]) continue;
      int nearest = width + 2;
      for (int dy = -width - 1; dy <= width + 1; ++dy)
        for (int dx = -width - 1; dx <= width + 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h || !inside[static_cast<size_t>(ny) * w + nx]) continue;
          nearest = std::min(nearest, static_cast<int>(std::lround(std::sqrt(dx * dx + dy * dy))));
        }
      if (nearest <= width && x >= room.left && x <= room.right && y >= room.top && y <= room.bottom)
        dst[y * dstStride + x] = pack(nearest == width ? ink : ring);
    }
  c.Touched();
}

// The building scaled into a box of the canvas: for the bar's pictures and the buttons.
void Thumbnail(ArtCanvas& c, const HouseRow& row, const HouseState& state, double x, double y, double w, double h) {
  double left, top, right, bottom;
  HouseBox(row, &left, &top, &right, &bottom);
  const double scale = std::min(w / (right - left), h / (bottom - top));
  cairo_save(c.cr());
  cairo_translate(c.cr(), x + w / 2 - (left + right) / 2 * scale, y + h / 2 - (top + bottom) / 2 * scale);
  cairo_scale(c.cr(), scale, scale);
  DrawBuildingAt(c, row, state);
  cairo_restore(c.cr());
}

// A button's face in one of its four states (1 normal, 2 pressed, 3 disabled, 4 hover).
void Face(ArtCanvas& c, int frame, ArtRgb colour) {
  const double w = c.Width(), h = c.Height(), r = std::min(8.0, std::min(w, h) / 4);
  ArtRgb fill = colour;
  if (frame == 2) fill = Darker(colour, 0.2);
  if (frame == 3) fill = Grey(colour);
  if (frame == 4) fill = Lighter(colour, 0.28);
  const double sink = frame == 2 ? 1.5 : 0;
  c.Panel(1 + sink, 1 + sink, w - 5, h - 5, r, fill, frame == 4 ? kGold : Darker(fill, 0.45), frame == 4 ? 2.5 : 1.8,
          frame == 2 ? 0 : 2.5);
}

}  // namespace

// On a model whose yard is narrowed (HouseYardOf), grass over the lot the map draws, and the model's own
// yard drawn as the map draws a lot, with the end of the plot's drive up to its front: the kerb the player
// sees is where the game clicks the plot.
void YardOnLot(ArtCanvas& c, const HouseRow& row) {
  if (g_bMeasuringFit || !HouseYardNarrowed(row)) return;
  const PlotBox lot = kPlotLot, yard = HouseYardOf(row);
  cairo_t* cr = c.cr();
  cairo_save(cr);
  cairo_translate(cr, HotX(c), HotY(c));
  cairo_rectangle(cr, lot.left, lot.top, lot.right - lot.left + 1, lot.bottom - lot.top + 1);
  c.Fill(kGrass);
  cairo_new_path(cr);
  c.RoundedRect(yard.left + 1, yard.top + 1, yard.right - yard.left - 1, yard.bottom - yard.top - 1, 10);
  c.Fill(kPavement);
  c.Stroke(kKerb, 2.0);
  cairo_new_path(cr);
  c.RoundedRect(yard.left + 5, yard.top + 5, yard.right - yard.left - 9, yard.bottom - yard.top - 9, 8);
  c.Fill(Lighter(kGrass, 0.08));
  cairo_new_path(cr);
  // The drive, from below the lot's front up to the yard's, where the map's drive ends in a round cap.
  cairo_rectangle(cr, lot.left, lot.top, lot.right - lot.left + 1, lot.bottom - lot.top + 1);
  cairo_clip(cr);
  for (const auto& [colour, width] : {std::pair{kKerb, 14.0}, std::pair{kPavement, 10.0}}) {
    cairo_move_to(cr, 0, lot.bottom + 8);
    cairo_line_to(cr, 0, yard.bottom);
    c.Colour(colour);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

bool DrawHouse(ArtCanvas& c, const ArtRequest& r) {
  const HouseRow* row;
  if (!RowOf(r, &row)) return false;
  YardOnLot(c, *row);
  OnPlot(c, *row);
  HouseState state;
  state.player = (r.frame & 1) != 0;
  state.rundown = r.frame >= 2;
  DrawBuildingAt(c, *row, state);
  return true;
}

bool DrawConstruct(ArtCanvas& c, const ArtRequest& r) {
  const HouseRow* row;
  if (!RowOf(r, &row)) return false;
  YardOnLot(c, *row);
  OnPlot(c, *row);
  const int stage = StageOf(r, 8);
  const Site site = SiteOf(*row);
  HouseState state;
  state.player = true;
  state.flag = false;
  if (row->park) {
    // A park is laid from the left: earth where its grounds will lie, then the grounds as they are finished.
    ParkEarth(c, *row);
    if (stage >= 2) {
      cairo_save(c.cr());
      ClipLeftOf(c, -row->halfWidth + (2.0 * row->halfWidth) * (stage - 1) / 7.0);
      DrawBuildingAt(c, *row, state);
      cairo_restore(c.cr());
    }
    if (stage < 8) {
      c.Polygon({site.right, site.base + 14, site.right + 6, site.base + 14, site.right + 3, site.base + 2});
      c.Solid(kAccent, 1.0);
    }
    return true;
  }
  EarthPad(c, site);
  if (stage == 1) Stakes(c, site);
  if (stage >= 2 && stage <= 5) Slab(c, site);
  if (stage == 3) Framing(c, site, 0.35, false);
  if (stage == 4) Framing(c, site, 1.0, false);
  if (stage == 5) Framing(c, site, 1.0, true);
  if (stage >= 6) {
    cairo_save(c.cr());
    ClipBelow(c, site.base - (site.base - site.top) * (stage == 6 ? 0.4 : stage == 7 ? 0.75 : 1.3), false);
    DrawBuildingAt(c, *row, state);
    cairo_restore(c.cr());
    if (stage < 8) Framing(c, site, 1.0, stage == 6);
    Scaffold(c, site, (site.base - site.top) * (stage == 8 ? 0.55 : 0.75));
  }
  return true;
}

bool DrawDemolish(ArtCanvas& c, const ArtRequest& r) {
  const HouseRow* row;
  if (!RowOf(r, &row)) return false;
  YardOnLot(c, *row);
  OnPlot(c, *row);
  const int stage = StageOf(r, 8);
  const Site site = SiteOf(*row);
  HouseState state;
  state.player = true;
  state.flag = false;
  if (stage <= 4) {
    cairo_save(c.cr());
    if (stage > 1) ClipBelow(c, site.top + (site.base - site.top) * (stage - 1) / 4.0, true);
    DrawBuildingAt(c, *row, state);
    cairo_restore(c.cr());
    if (stage == 1 && !row->park) Cracks(c, site);
  } else {
    EarthPad(c, site, 0.8);
  }
  if (stage >= 2 && stage <= 7) Rubble(c, site, stage <= 5 ? 0.5 + stage * 0.12 : 1.1 - (stage - 5) * 0.35, r.frame * 31u);
  if (stage <= 6) Dust(c, site, stage <= 2 ? 0.8 : stage <= 5 ? 1.1 : 0.6);
  if (stage == 8) Rubble(c, site, 0.25, 7u);
  return true;
}

bool DrawRestore(ArtCanvas& c, const ArtRequest& r) {
  const HouseRow* row;
  if (!RowOf(r, &row)) return false;
  YardOnLot(c, *row);
  OnPlot(c, *row);
  const int stage = StageOf(r, 6);
  const Site site = SiteOf(*row);
  HouseState worn, fresh;
  worn.player = fresh.player = true;
  worn.rundown = true;
  worn.flag = fresh.flag = false;
  DrawBuildingAt(c, *row, worn);
  if (stage >= 3) {
    // The fresh part grows from the left as the work goes on.
    cairo_save(c.cr());
    ClipLeftOf(c, stage >= 5 ? c.Width() : -row->halfWidth + 2.0 * row->halfWidth * (stage == 3 ? 0.4 : 0.75));
    DrawBuildingAt(c, *row, fresh);
    cairo_restore(c.cr());
  }
  if (!row->park) {
    cairo_save(c.cr());
    if (stage == 6) ClipLeftOf(c, (site.left + site.right) / 2);
    Scaffold(c, site, (site.base - site.top) * 0.7);
    cairo_restore(c.cr());
  }
  if (stage == 2 || stage == 4) {
    // A paint pot at the foot of the scaffold.
    c.RoundedRect(site.right - 4, site.base + 1, 6, 6, 1);
    c.Solid(kBorder, 1.0);
  }
  return true;
}

bool DrawPaint(ArtCanvas& c, const ArtRequest& r) {
  const HouseRow* row;
  if (!RowOf(r, &row) || r.frame < 1 || r.frame > 8) return false;
  // The walls in the paint colour, and nothing else: the frame's pixels where the painted house differs
  // from the unpainted one.
  ArtCanvas plain(c.Width(), c.Height(), true), painted(c.Width(), c.Height(), true);
  OnPlot(plain, *row);
  OnPlot(painted, *row);
  HouseState state;
  state.player = true;
  DrawBuildingAt(plain, *row, state);
  state.paint = r.frame;
  DrawBuildingAt(painted, *row, state);
  const uint32_t* a = plain.Argb();
  const uint32_t* b = painted.Argb();
  uint32_t* out = c.Argb();
  const int stride = c.Stride() / 4;
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x) {
      const uint32_t pa = a[y * stride + x], pb = b[y * stride + x];
      out[y * stride + x] = pa != pb && (pb >> 24) >= 128 ? pb : 0;
    }
  c.Touched();
  return true;
}

bool DrawPaintGlow(ArtCanvas& c, const ArtRequest& r) {
  const HouseRow* row;
  if (!RowOf(r, &row) || r.frame < 1 || r.frame > 8) return false;
  GlowBurst(c, BandOf(c, *row), kPaints[r.frame - 1], r.frame * 97u);
  return true;
}

bool DrawLandscapeGlow(ArtCanvas& c, const ArtRequest& r) {
  const HouseRow* row;
  if (!RowOf(r, &row)) return false;
  GlowBurst(c, BandOf(c, *row), kLeafLight, LabelHash(r.label));
  return true;
}

bool DrawUpgradeGlow(ArtCanvas& c, const ArtRequest& r) {
  const HouseRow* row;
  if (!RowOf(r, &row)) return false;
  GlowBurst(c, BandOf(c, *row), kGold, LabelHash(r.label) + 5);
  return true;
}

bool DrawLandscape(ArtCanvas& c, const ArtRequest& r) {
  const HouseRow* row;
  if (!RowOf(r, &row)) return false;
  // Bushes and flower beds along the front, growing over the frames; the middle stays free for the door.
  // The strip's foot is the house's front (HouseRow::base), where the fitted house still stands.
  const double grow = 0.35 + 0.65 * Progress(r);
  const double w = c.Width(), h = c.Height(), foot = h - 2;
  const int count = std::max(2, static_cast<int>(w / 11));
  for (int i = 0; i < count; ++i) {
    const double x = 5 + (w - 10) * i / (count - 1);
    if (std::abs(x - w / 2) < 6) continue;
    const double size = std::min(h * 0.42, 6.0) * grow * (i % 2 ? 0.85 : 1.0);
    c.Ellipse(x, foot - size * 0.7, size, size * 0.75);
    c.Solid(i % 2 ? kLeaf : kLeafLight, 1.1);
    if (grow > 0.6) {
      c.Ellipse(x + 1, foot - size, 1.3, 1.3);
      c.Fill(i % 3 == 0 ? kFlowerRed : kFlowerYellow);
      cairo_new_path(c.cr());
    }
  }
  return true;
}

bool DrawHouseAni(ArtCanvas& c, const ArtRequest& r) {
  // The idle life about a house: two butterflies fluttering over the yard, wings open and shut in turn.
  const HouseRow* row;
  if (!RowOf(r, &row)) return false;
  const StripBox b = BandOf(c, *row);
  const double t = Progress(r);
  for (int i = 0; i < 2; ++i) {
    const double x = b.x + b.w * (0.2 + 0.55 * i + 0.1 * std::sin((t + i) * M_PI)),
                 y = b.y + b.h * (0.3 + 0.3 * std::cos((t * 2 + i) * M_PI / 2));
    const double open = (r.frame + i) % 2 == 0 ? 1.0 : 0.45;
    const ArtRgb wing = i == 0 ? kFlowerYellow : ArtRgb{250, 150, 80};
    for (int side : {-1, 1}) {
      c.Ellipse(x + side * 2.2 * open, y - 0.8, 2.2 * open, 1.8);
      c.Fill(wing);
      c.Stroke(kInk, 0.6);
      cairo_new_path(c.cr());
    }
    c.Ellipse(x, y, 0.7, 1.8);
    c.Fill(kInk);
    cairo_new_path(c.cr());
  }
  return true;
}

bool DrawHover(ArtCanvas& c, const ArtRequest& r) {
  const HouseRow* row;
  if (!RowOf(r, &row)) return false;
  const int pulse[] = {2, 3, 3, 2};
  Outline(c, *row, ArtRgb{255, 250, 214}, ArtRgb{236, 210, 120}, pulse[(r.frame - 1) & 3]);
  return true;
}

bool DrawSelected(ArtCanvas& c, const ArtRequest& r) {
  const HouseRow* row;
  if (!RowOf(r, &row)) return false;
  const int pulse[] = {3, 4, 4, 3};
  const ArtRgb ring = (r.frame & 1) ? kGold : Lighter(kGold, 0.35);
  Outline(c, *row, ring, kPlayerMark, pulse[(r.frame - 1) & 3]);
  return true;
}

bool DrawPortrait(ArtCanvas& c, const ArtRequest& r) {
  const HouseRow* row;
  if (!RowOf(r, &row)) return false;
  const double w = c.Width(), h = c.Height();
  c.Ellipse(w / 2, h * 0.72, w * 0.46, h * 0.22);
  c.Solid(kGrass, 1.6, 0.6);
  HouseState state;
  state.player = r.frame == 1;
  Thumbnail(c, *row, state, 4, 4, w - 8, h - 10);
  return true;
}

bool DrawModelButton(ArtCanvas& c, const ArtRequest& r) {
  const HouseRow* row;
  if (!RowOf(r, &row)) return false;
  Face(c, r.frame, r.frame == 3 ? kButtonOff : ArtRgb{120, 190, 236});
  HouseState state;
  state.yard = false;
  state.rundown = false;
  const double sink = r.frame == 2 ? 1.5 : 0;
  Thumbnail(c, *row, state, 5 + sink, 5 + sink, c.Width() - 13, c.Height() - 13);
  if (r.frame == 3) {
    // Disabled: a grey veil over the picture.
    c.RoundedRect(4, 4, c.Width() - 11, c.Height() - 11, 5);
    c.Fill(ArtRgb{210, 210, 214}, 0.55);
    cairo_new_path(c.cr());
  }
  return true;
}

bool DrawBlueprint(ArtCanvas& c, const ArtRequest& r) {
  const HouseRow* row;
  if (!RowOf(r, &row)) return false;
  const bool locked = r.kind == "blueprintlocked", owned = r.kind == "blueprintowned";
  const double w = c.Width(), h = c.Height();
  const double sink = r.frame == 2 ? 1.5 : 0;
  ArtRgb paper = locked ? ArtRgb{150, 156, 170} : ArtRgb{52, 104, 186};
  if (r.frame == 3) paper = Grey(paper);
  if (r.frame == 4) paper = Lighter(paper, 0.18);
  c.Panel(1 + sink, 1 + sink, w - 5, h - 5, 4, paper, r.frame == 4 ? kGold : kInk, r.frame == 4 ? 2.2 : 1.4,
          r.frame == 2 ? 0 : 2.5);
  // The grid of the drawing paper.
  cairo_save(c.cr());
  c.RoundedRect(3 + sink, 3 + sink, w - 9, h - 9, 3);
  cairo_clip(c.cr());
  for (double x = 6; x < w; x += 6) {
    cairo_move_to(c.cr(), x + sink, 0);
    cairo_line_to(c.cr(), x + sink, h);
  }
  for (double y = 6; y < h; y += 6) {
    cairo_move_to(c.cr(), 0, y + sink);
    cairo_line_to(c.cr(), w, y + sink);
  }
  c.Colour(Lighter(paper, 0.18));
  cairo_set_line_width(c.cr(), 0.6);
  cairo_stroke(c.cr());
  cairo_restore(c.cr());
  HouseState state;
  state.blueprint = true;
  state.yard = false;
  Thumbnail(c, *row, state, 6 + sink, 5 + sink, w - 16, h - 14);
  if (locked) {
    // A padlock across the plan.
    const double cx = w - 14, cy = h - 15;
    cairo_new_path(c.cr());
    cairo_arc(c.cr(), cx, cy - 3, 4.2, M_PI, 2 * M_PI);
    c.Stroke(kInk, 3.2);
    c.Stroke(kSteel, 1.8);
    cairo_new_path(c.cr());
    c.RoundedRect(cx - 6, cy - 3, 12, 9, 1.5);
    c.Solid(kGold, 1.2);
  }
  if (owned) {
    const double cx = w - 13, cy = h - 14;
    c.Ellipse(cx, cy, 7, 7);
    c.Solid(kPlayerMark, 1.2);
    cairo_move_to(c.cr(), cx - 3.5, cy);
    cairo_line_to(c.cr(), cx - 1, cy + 3);
    cairo_line_to(c.cr(), cx + 4, cy - 3.5);
    c.Stroke(kTextLight, 2.0);
    cairo_new_path(c.cr());
  }
  return true;
}

// --- Upgrade and damage pictures -------------------------------------------------------------------

namespace {

void Tile(ArtCanvas& c, ArtRgb top, ArtRgb bottom) {
  const double w = c.Width(), h = c.Height();
  c.RoundedRect(3, 3, w - 8, h - 8, 10);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 3, 0, h - 5);
  cairo_pattern_add_color_stop_rgb(p, 0, top.r / 255.0, top.g / 255.0, top.b / 255.0);
  cairo_pattern_add_color_stop_rgb(p, 1, bottom.r / 255.0, bottom.g / 255.0, bottom.b / 255.0);
  cairo_set_source(c.cr(), p);
  cairo_fill_preserve(c.cr());
  cairo_pattern_destroy(p);
  c.Stroke(kInk, 2.0);
  cairo_new_path(c.cr());
}

void Box(ArtCanvas& c, double x, double y, double w, double h, ArtRgb colour, double r = 2) {
  c.RoundedRect(x, y, w, h, r);
  c.Solid(colour, 1.6);
}
void Ball(ArtCanvas& c, double x, double y, double r, ArtRgb colour) {
  c.Ellipse(x, y, r, r);
  c.Solid(colour, 1.6);
}
void Stroke(ArtCanvas& c, std::vector<double> xy, ArtRgb colour, double width) {
  cairo_t* cr = c.cr();
  cairo_new_path(cr);
  cairo_move_to(cr, xy[0], xy[1]);
  for (size_t i = 2; i + 1 < xy.size(); i += 2) cairo_line_to(cr, xy[i], xy[i + 1]);
  c.Colour(kInk);
  cairo_set_line_width(cr, width + 2);
  cairo_stroke_preserve(cr);
  c.Colour(colour);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}
void Pool(ArtCanvas& c, double x, double y, double w, double h, bool steam) {
  Box(c, x - 3, y - 3, w + 6, h + 6, kPavement, 4);
  Box(c, x, y, w, h, kWater, 3);
  for (int i = 0; i < 3; ++i) Stroke(c, {x + 6 + i * w / 3, y + h / 2, x + 12 + i * w / 3, y + h / 2 - 2}, Lighter(kWater, 0.5), 1.2);
  if (steam)
    for (int i = 0; i < 3; ++i) {
      const double sx = x + w * (0.25 + i * 0.25);
      cairo_new_path(c.cr());
      cairo_move_to(c.cr(), sx, y - 2);
      cairo_curve_to(c.cr(), sx - 5, y - 8, sx + 5, y - 12, sx, y - 18);
      c.Stroke(ArtRgb{236, 240, 246}, 2.4);
      cairo_new_path(c.cr());
    }
}

}  // namespace

bool DrawUpgradePicture(ArtCanvas& c, const ArtRequest& r) {
  const double w = c.Width(), cx = w / 2;
  Tile(c, ArtRgb{214, 236, 250}, ArtRgb{250, 242, 222});
  cairo_t* cr = c.cr();
  switch (r.frame) {
    case 1:  // granite countertop
      Box(c, 14, 50, 68, 28, kWood);
      Box(c, 10, 42, 76, 9, ArtRgb{120, 120, 128});
      for (int i = 0; i < 14; ++i) Ball(c, 14 + (i * 37 % 70), 45 + (i * 13 % 5), 0.6, kFlowerWhite);
      Box(c, 22, 56, 20, 16, Lighter(kWood, 0.2));
      Box(c, 54, 56, 20, 16, Lighter(kWood, 0.2));
      break;
    case 2:  // fireplace
      Box(c, 18, 26, 60, 56, kBrick);
      Box(c, 30, 46, 36, 36, ArtRgb{60, 40, 40});
      for (int i = 0; i < 3; ++i) {
        c.Star(38 + i * 10, 68, 8, 3, 3, 0);
        c.Solid(i == 1 ? kFlowerYellow : kAccent, 1.0);
      }
      Box(c, 14, 22, 68, 7, kWood);
      break;
    case 3:  // garage
      c.Polygon({14, 40, 48, 18, 82, 40});
      c.Solid(kRoofTile);
      Box(c, 18, 40, 60, 40, kWall, 0);
      Box(c, 26, 48, 44, 32, kFlowerWhite, 0);
      for (int i = 1; i < 5; ++i) Stroke(c, {26, 48.0 + i * 6.4, 70, 48.0 + i * 6.4}, kKerb, 0.6);
      Box(c, 30, 66, 36, 12, kAlert, 4);
      break;
    case 4:  // bathroom sink
      Box(c, 30, 16, 36, 30, ArtRgb{190, 226, 244}, 6);
      Box(c, 20, 54, 56, 10, kFlowerWhite, 4);
      Box(c, 40, 64, 16, 18, kFlowerWhite, 2);
      Stroke(c, {48, 54, 48, 46, 56, 46}, kSteel, 2.2);
      break;
    case 5:  // kitchen remodel
      Box(c, 16, 44, 64, 38, kFlowerWhite);
      Box(c, 22, 52, 24, 24, ArtRgb{60, 60, 70});
      for (int i = 0; i < 2; ++i) Ball(c, 28 + i * 12, 48, 3, kSteel);
      Box(c, 52, 50, 22, 26, Lighter(kBorder, 0.4));
      Box(c, 16, 14, 64, 20, Lighter(kBorder, 0.4));
      break;
    case 6:  // sun room
      c.Polygon({14, 40, 82, 30, 82, 80, 14, 80});
      c.Solid(Lighter(kWindow, 0.2));
      for (int i = 1; i < 4; ++i) Stroke(c, {14.0 + i * 17, 38.0 - i * 2.5, 14.0 + i * 17, 80}, kFlowerWhite, 1.4);
      Ball(c, 70, 20, 9, kFlowerYellow);
      Box(c, 30, 64, 12, 14, kBrick, 2);
      Ball(c, 36, 58, 8, kLeaf);
      break;
    case 7:  // finished basement
      for (int i = 0; i < 5; ++i) Box(c, 14 + i * 8, 30 + i * 9, 14, 9, kWood, 0);
      Box(c, 52, 58, 32, 16, kBorder, 4);
      Box(c, 52, 50, 32, 10, Lighter(kBorder, 0.2), 4);
      break;
    case 8:  // office
      Box(c, 14, 56, 68, 8, kWood);
      Box(c, 18, 64, 8, 18, kWood, 0);
      Box(c, 70, 64, 8, 18, kWood, 0);
      Box(c, 32, 28, 34, 24, ArtRgb{60, 64, 76});
      Box(c, 35, 31, 28, 17, kWindow, 1);
      Box(c, 44, 52, 10, 4, ArtRgb{60, 64, 76}, 0);
      break;
    case 9:  // bamboo floor
      for (int i = 0; i < 6; ++i) Box(c, 12 + i * 12, 30 + (i % 2) * 6, 11, 50, Mix(kSand, kWood, (i % 3) * 0.2), 1);
      c.Ellipse(66, 22, 12, 5);
      c.Solid(kLeafLight);
      break;
    case 10:  // home theatre
      Box(c, 12, 14, 72, 38, ArtRgb{40, 44, 56});
      Box(c, 16, 18, 64, 30, ArtRgb{120, 180, 230});
      c.Star(48, 33, 9, 4, 5);
      c.Solid(kGold, 1.0);
      for (int i = 0; i < 3; ++i) Box(c, 16 + i * 24, 62, 18, 18, kAlert, 5);
      break;
    case 11:  // porch
      c.Polygon({10, 40, 86, 40, 76, 26, 20, 26});
      c.Solid(kRoofGreen);
      Box(c, 12, 72, 72, 8, kWood, 0);
      for (int i = 0; i < 4; ++i) Box(c, 16 + i * 21, 40, 4, 32, kFlowerWhite, 0);
      Stroke(c, {40, 70, 44, 56, 54, 56, 56, 70}, kWood, 2.4);
      break;
    case 12:  // attic room
      c.Polygon({10, 78, 48, 18, 86, 78});
      c.Solid(kRoofSlate);
      c.Polygon({36, 56, 60, 56, 60, 46, 48, 36, 36, 46});
      c.Solid(kWall);
      Box(c, 41, 46, 14, 10, ArtRgb{255, 226, 130}, 1);
      break;
    case 13:  // library
      Box(c, 14, 14, 68, 68, kWood);
      for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 8; ++i) {
          const ArtRgb books[] = {kAlert, kBorder, kMoney, kGold};
          Box(c, 18 + i * 7.6, 18 + row * 22, 6, 18, books[(i + row) % 4], 1);
        }
      break;
    case 14:  // spiral staircase
      for (int i = 0; i < 9; ++i) {
        const double a = i * 0.75;
        Box(c, cx + std::cos(a) * 18 - 9, 78 - i * 7, 18, 5, kWood, 1);
      }
      Stroke(c, {cx, 80, cx, 16}, kSteel, 2.4);
      break;
    case 15:  // indoor pool
      c.Polygon({8, 36, 48, 12, 88, 36});
      c.Solid(Lighter(kWindow, 0.25));
      Pool(c, 16, 46, 64, 28, false);
      break;
    case 16:  // fountain
    {
      c.Ellipse(cx, 70, 34, 12);
      c.Solid(kConcrete);
      c.Ellipse(cx, 68, 28, 8);
      c.Solid(kWater);
      Box(c, cx - 3, 36, 6, 32, kConcrete);
      for (int s : {-1, 1}) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx, 36);
        cairo_curve_to(cr, cx + s * 12, 16, cx + s * 22, 30, cx + s * 24, 62);
        c.Stroke(Lighter(kWater, 0.4), 3.0);
        cairo_new_path(cr);
      }
      break;
    }
    case 17:  // recording studio
      Ball(c, 40, 34, 12, kSteel);
      Stroke(c, {40, 46, 40, 76}, kInk, 2.4);
      Box(c, 28, 74, 24, 6, kInk);
      c.Text("\xE2\x99\xAA", 68, 34, 30, true, kBorder);
      break;
    case 18:  // hedge sculpture
      Box(c, 38, 70, 20, 10, kBrick);
      Ball(c, 48, 52, 16, kLeaf);
      Ball(c, 38, 32, 9, kLeaf);
      Ball(c, 60, 30, 7, kLeaf);
      break;
    case 19:  // car showroom
      c.Polygon({10, 30, 86, 30, 86, 80, 10, 80});
      c.Solid(Lighter(kWindow, 0.3));
      Box(c, 20, 56, 56, 14, kAlert, 6);
      c.Polygon({32, 56, 40, 44, 60, 44, 66, 56});
      c.Solid(kAlert);
      Ball(c, 32, 72, 5, kInk);
      Ball(c, 64, 72, 5, kInk);
      break;
    case 20:  // tea room
      c.Ellipse(44, 58, 22, 18);
      c.Solid(kFlowerWhite);
      Box(c, 38, 34, 12, 6, kFlowerWhite);
      Stroke(c, {66, 52, 78, 42}, kFlowerWhite, 3);
      Box(c, 64, 66, 18, 12, kFlowerWhite, 4);
      Stroke(c, {20, 54, 30, 52}, kBorder, 1.5);
      break;
    case 21:  // heated pool
      Pool(c, 14, 44, 68, 32, true);
      break;
    case 22:  // playground
      Stroke(c, {18, 80, 30, 24, 42, 80}, kAlert, 3);
      Stroke(c, {30, 24, 62, 24}, kAlert, 3);
      Stroke(c, {42, 30, 42, 56}, kInk, 1);
      Box(c, 36, 56, 12, 4, kBorder);
      Stroke(c, {58, 30, 84, 80}, kFlowerYellow, 5);
      Stroke(c, {58, 30, 58, 80}, kInk, 2);
      break;
    case 23:  // tennis court
      c.Polygon({10, 80, 86, 80, 74, 24, 22, 24});
      c.Solid(ArtRgb{80, 160, 110});
      Stroke(c, {48, 80, 48, 24}, kFlowerWhite, 1.4);
      Stroke(c, {14, 52, 82, 52}, kFlowerWhite, 3);
      Ball(c, 66, 38, 4, ArtRgb{220, 240, 90});
      break;
    case 24:  // luxury suites
      Box(c, 14, 50, 68, 24, kFlowerWhite, 4);
      Box(c, 14, 36, 18, 16, kFlowerWhite, 4);
      Box(c, 14, 66, 68, 10, kAlert, 2);
      c.Star(66, 28, 12, 5, 5);
      c.Solid(kGold);
      break;
    case 25:  // spa
      c.Ellipse(cx, 60, 34, 16);
      c.Solid(kWood);
      c.Ellipse(cx, 58, 28, 11);
      c.Solid(Lighter(kWater, 0.2));
      for (int i = 0; i < 6; ++i) Ball(c, 30 + i * 7, 56 + (i % 2) * 4, 2, kFlowerWhite);
      break;
    case 26:  // grand ballroom
      Stroke(c, {cx, 8, cx, 26}, kGold, 1.6);
      c.Polygon({cx - 26, 30, cx + 26, 30, cx + 16, 46, cx - 16, 46});
      c.Solid(kGold);
      for (int i = 0; i < 5; ++i) Ball(c, cx - 20 + i * 10, 52, 3, ArtRgb{250, 246, 200});
      Box(c, 10, 70, 76, 10, Lighter(kWood, 0.3));
      break;
    case 27:  // five-star restaurant
      c.Ellipse(cx, 58, 26, 14);
      c.Solid(kFlowerWhite);
      Stroke(c, {20, 40, 20, 76}, kSteel, 2);
      Stroke(c, {76, 40, 76, 76}, kSteel, 2);
      for (int i = 0; i < 5; ++i) {
        c.Star(20 + i * 14, 20, 6, 2.6, 5);
        c.Solid(kGold, 1.0);
      }
      break;
    case 28:  // garden atrium
      cairo_new_path(cr);
      cairo_arc(cr, cx, 70, 36, M_PI, 2 * M_PI);
      cairo_close_path(cr);
      c.Solid(Lighter(kWindow, 0.35));
      for (int i = 0; i < 3; ++i) Ball(c, 30 + i * 18, 64, 8, i == 1 ? kLeafLight : kLeaf);
      Ball(c, 36, 58, 2.5, kFlowerRed);
      Ball(c, 62, 60, 2.5, kFlowerYellow);
      break;
    default:  // no kind yet: a house with a star
      c.Polygon({18, 50, 48, 24, 78, 50});
      c.Solid(kRoofTile);
      Box(c, 24, 50, 48, 30, kWall, 0);
      c.Star(70, 24, 13, 5.5, 5);
      c.Solid(kGold);
      break;
  }
  return true;
}

bool DrawDamagePicture(ArtCanvas& c, const ArtRequest& r) {
  const double w = c.Width();
  Tile(c, ArtRgb{250, 226, 214}, ArtRgb{244, 236, 226});
  switch (r.frame) {
    case 1:  // plumbing: a burst pipe spraying over a puddle
      c.Ellipse(w / 2, 76, 30, 7);
      c.Solid(kWater, 1.2);
      Stroke(c, {8, 40, 40, 40}, kSteel, 8);
      Stroke(c, {56, 40, 88, 40}, kSteel, 8);
      for (int i = 0; i < 6; ++i) {
        const double a = -1.2 + i * 0.45;
        Stroke(c, {48, 40, 48 + std::cos(a) * 22, 40 + std::sin(a) * 22 - 8}, Lighter(kWater, 0.3), 2);
      }
      break;
    case 2:  // electrical: a socket throwing sparks
      Box(c, 28, 34, 40, 44, kFlowerWhite, 6);
      Ball(c, 42, 52, 3, kInk);
      Ball(c, 54, 52, 3, kInk);
      c.Polygon({60, 12, 48, 34, 58, 34, 46, 56, 74, 26, 62, 26, 70, 12});
      c.Solid(kFlowerYellow, 1.6);
      break;
    case 3:  // structural: a cracked wall and a boarded window
      Box(c, 12, 14, 72, 68, kWall, 0);
      Box(c, 28, 30, 28, 26, kWindow, 0);
      for (double y : {36.0, 48.0}) {
        c.Polygon({22, y, 62, y - 4, 62, y + 2, 22, y + 6});
        c.Solid(kBoard, 1.2);
      }
      Stroke(c, {70, 14, 62, 32, 72, 44, 64, 62, 70, 82}, kInk, 1.4);
      break;
    case 4:  // pests: beetles on gnawed wood
      Box(c, 10, 52, 76, 22, kWood, 2);
      for (int i = 0; i < 5; ++i) Ball(c, 20 + i * 14, 62 + (i % 2) * 5, 2, Darker(kWood, 0.5));
      for (int i = 0; i < 3; ++i) {
        const double x = 26 + i * 22, y = 34 + (i % 2) * 8;
        c.Ellipse(x, y, 7, 5);
        c.Solid(ArtRgb{90, 60, 40}, 1.4);
        for (int k = -1; k <= 1; ++k) Stroke(c, {x + k * 3, y, x + k * 5, y + 8}, kInk, 0.6);
      }
      break;
    default:
      return false;
  }
  return true;
}
