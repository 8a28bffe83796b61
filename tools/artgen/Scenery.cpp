// The recipes of whole scenes: the city maps around the plots their plots files place, the title town,
// the globe, the travel map, the other full-screen backdrops, the loading and logo title cards, the
// travel paths and the postcards of the cities.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/artgen/CasualCards.h"
#include "tools/artgen/HouseArt.h"
#include "tools/artgen/Pictograms.h"
#include "tools/artgen/Placeholders.h"
#include "tools/artgen/Recipes.h"

using namespace style;

namespace {

// --- Plots files -------------------------------------------------------------------------------------

struct Point {
  double x, y;
};
struct PlotPlace {
  Point at;
  std::vector<Point> path;  // the truck's way from the map's edge, ending in front of the plot
};

// The truck's start, where every drive begins (the bar's left corner).
constexpr Point kTruckStart{191, 616};
// How far from a street's middle line a point still lies on its asphalt.
constexpr double kStartOnStreet = 8;
// Half a street's width, kerbs included (the maps' row geometry, tools/levelgen, leaves it this room).
constexpr double kStreetHalf = 13;
// The grass kept free of trees around the room of a plot's pictures: wide enough for the prime star,
// which stands on the lot's left kerb.
constexpr double kPlotKeepClear = 12;

// Reads "[Plot n]" sections of an info file: xMap, yMap and the path points, as the game reads them;
// on a play map every truck sets out from kTruckStart, in the title's town from its first path point.
std::vector<PlotPlace> ReadPlots(const std::string& file, bool fromTruckStart) {
  std::ifstream in(file);
  std::vector<PlotPlace> plots;
  if (!in) return plots;
  std::map<std::string, std::map<std::string, long>> sections;
  std::string line, section;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line[0] == '[') {
      section = line.substr(1, line.find(']') - 1);
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    sections[section][line.substr(0, eq)] = std::strtol(line.c_str() + eq + 1, nullptr, 10);
  }
  const long count = std::min<long>(24, sections["Plots"]["NumPlots"]);
  for (long i = 1; i <= count; ++i) {
    auto& s = sections["Plot " + std::to_string(i)];
    PlotPlace p{{static_cast<double>(s["xMap"]), static_cast<double>(s["yMap"])}, {}};
    if (p.at.x <= 0 || p.at.y <= 0) continue;
    if (fromTruckStart) p.path.push_back(kTruckStart);
    for (int j = 1; j <= 32; ++j) {
      const long x = s["xPath" + std::to_string(j)], y = s["yPath" + std::to_string(j)];
      if (x != 0 && y != 0) p.path.push_back({static_cast<double>(x), static_cast<double>(y)});
    }
    p.path.push_back({p.at.x, p.at.y + 40});
    plots.push_back(p);
  }
  return plots;
}

// The plots file a map picture is drawn around: LEVELnn's own, the title town's for TOWN.
std::string PlotsFileOf(const ArtRequest& r) {
  if (r.dataDir.empty()) return "";
  std::string name = r.label == "TOWN" ? "TITLE" : r.label;
  for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return r.dataDir + "/MAPS/PLOTS/" + name + ".ZIF";
}

// The cut-out cover the game draws over a map, by the set its pictures come from and the layout file beside
// that set: the title town's normal theme, or the level's own (most maps have none).
std::string CoverSetOf(const ArtRequest& r) {
  if (r.label == "TOWN") return "TITLE/IMAGES/CUTOUTS/NORMAL01";
  std::string name = r.label;
  for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return "MAPS/IMAGES/CUTOUTS/" + name;
}

// Where the cover's pictures stand over the map, as boxes {x0, y0, x1, y1}: each "[SPRITE]" of the layout
// file puts a picture of the set's frame size centred on (xstart, ystart). False when the map has a cover
// whose pictures' size the manifest does not give.
bool ReadCoverBoxes(const ArtRequest& r, std::vector<std::array<double, 4>>* boxes) {
  if (r.dataDir.empty()) return true;
  const std::string set = CoverSetOf(r);
  std::ifstream in(r.dataDir + "/" + set + ".ZIF");
  if (!in) return true;
  int w = 0, h = 0;
  if (!ManifestFrameSize(r.manifest, set, &w, &h)) {
    std::fprintf(stderr, "artgen: the map %s has a cover; its pictures' size (%s) needs --manifest\n",
                 r.label.c_str(), set.c_str());
    return false;
  }
  std::vector<std::map<std::string, long>> sprites;
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line[0] == '[') {
      if (line == "[SPRITE]") sprites.emplace_back();
      continue;
    }
    const size_t eq = line.find('=');
    if (eq != std::string::npos && !sprites.empty())
      sprites.back()[line.substr(0, eq)] = std::strtol(line.c_str() + eq + 1, nullptr, 10);
  }
  for (auto& sprite : sprites) {
    const double x = static_cast<double>(sprite["xstart"]), y = static_cast<double>(sprite["ystart"]);
    boxes->push_back({x - w / 2.0, y - h / 2.0, x + w / 2.0, y + h / 2.0});
  }
  return true;
}

// A small stable random stream for placing scenery.
struct Dice {
  uint32_t state;
  double Next() {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / 16777216.0;
  }
};

// Where things already stand on a map, in cells of 8 pixels: plots, roads and the places kept clear.
class Ground {
 public:
  Ground(int w, int h) : m_w(w / 8 + 1), m_h(h / 8 + 1), m_used(static_cast<size_t>(m_w) * m_h, 0) {}
  void Take(double x0, double y0, double x1, double y1) {
    for (int cy = std::max(0, int(y0 / 8)); cy <= std::min(m_h - 1, int(y1 / 8)); ++cy)
      for (int cx = std::max(0, int(x0 / 8)); cx <= std::min(m_w - 1, int(x1 / 8)); ++cx) m_used[cy * m_w + cx] = 1;
  }
  void TakeSegment(Point a, Point b, double half) {
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    const int steps = std::max(1, static_cast<int>(len / 4));
    for (int i = 0; i <= steps; ++i) {
      const double x = a.x + (b.x - a.x) * i / steps, y = a.y + (b.y - a.y) * i / steps;
      Take(x - half, y - half, x + half, y + half);
    }
  }
  bool Free(double x0, double y0, double x1, double y1) const {
    if (x0 < -40 || y0 < -40) return false;
    for (int cy = std::max(0, int(y0 / 8)); cy <= std::min(m_h - 1, int(y1 / 8)); ++cy)
      for (int cx = std::max(0, int(x0 / 8)); cx <= std::min(m_w - 1, int(x1 / 8)); ++cx)
        if (m_used[cy * m_w + cx]) return false;
    return true;
  }

 private:
  int m_w, m_h;
  std::vector<uint8_t> m_used;
};

void Tree(ArtCanvas& c, double x, double y, double r, ArtRgb leaf = kLeaf) {
  // Its shadow on the grass, away from the light.
  c.Ellipse(x + r * 0.5, y + r * 0.2, r * 0.9, r * 0.45);
  c.Fill(Darker(kGrass, 0.25));
  cairo_new_path(c.cr());
  c.RoundedRect(x - r * 0.15, y - r * 0.6, r * 0.3, r * 0.7, 1);
  c.Solid(kTrunk, 1.2);
  c.Ellipse(x, y - r * 1.05, r, r * 0.9);
  c.Solid(leaf, 1.6, 1.2);
  c.Ellipse(x - r * 0.3, y - r * 1.3, r * 0.4, r * 0.3);
  c.Fill(Lighter(leaf, 0.3));
  cairo_new_path(c.cr());
}

void Bush(ArtCanvas& c, double x, double y, double r) {
  c.Ellipse(x, y, r, r * 0.7);
  c.Solid(kLeaf, 1.2, 1.2);
}

void FlowerBed(ArtCanvas& c, double x, double y, double w, uint32_t seed) {
  c.Ellipse(x, y, w / 2, w / 5);
  c.Solid(kEarth, 1.2, 0.4);
  Dice dice{seed};
  for (int i = 0; i < 9; ++i) {
    const double fx = x + (dice.Next() - 0.5) * w * 0.8, fy = y + (dice.Next() - 0.5) * w * 0.25;
    c.Ellipse(fx, fy, 1.8, 1.8);
    const ArtRgb colours[] = {kFlowerRed, kFlowerYellow, kFlowerWhite};
    c.Fill(colours[i % 3]);
    cairo_new_path(c.cr());
  }
}

void Pond(ArtCanvas& c, double x, double y, double rx, double ry) {
  c.Ellipse(x, y, rx + 4, ry + 3);
  c.Fill(kSand);
  cairo_new_path(c.cr());
  c.Ellipse(x, y, rx, ry);
  cairo_pattern_t* p = cairo_pattern_create_linear(x - rx, y - ry, x + rx, y + ry);
  cairo_pattern_add_color_stop_rgb(p, 0, kWater.r / 255.0, kWater.g / 255.0, kWater.b / 255.0);
  cairo_pattern_add_color_stop_rgb(p, 1, kWaterDeep.r / 255.0, kWaterDeep.g / 255.0, kWaterDeep.b / 255.0);
  cairo_set_source(c.cr(), p);
  cairo_fill_preserve(c.cr());
  cairo_pattern_destroy(p);
  c.Stroke(Darker(kWater, 0.3), 1.4);
  cairo_new_path(c.cr());
  for (int i = 0; i < 3; ++i) {
    cairo_move_to(c.cr(), x - rx * 0.5 + i * rx * 0.3, y - ry * 0.3 + i * ry * 0.25);
    cairo_line_to(c.cr(), x - rx * 0.3 + i * rx * 0.3, y - ry * 0.3 + i * ry * 0.25);
  }
  c.Stroke(Lighter(kWater, 0.5), 1.2);
  cairo_new_path(c.cr());
}

// Grass with patches of a second green, so a wide lawn does not look flat; the patches keep off the
// rectangles the caller keeps plain.
void Grass(ArtCanvas& c, uint32_t seed, const std::vector<std::array<double, 4>>& plain) {
  c.RoundedRect(0, 0, c.Width(), c.Height(), 0);
  c.Fill(kGrass);
  cairo_new_path(c.cr());
  Dice dice{seed};
  for (int i = 0; i < 140; ++i) {
    const double x = dice.Next() * c.Width(), y = dice.Next() * c.Height(), r = 8 + dice.Next() * 26;
    bool clear = true;
    for (const auto& p : plain) clear = clear && (x + r < p[0] || x - r > p[2] || y + r < p[1] || y - r > p[3]);
    if (!clear) continue;
    c.Ellipse(x, y, r, r * 0.6);
    c.Fill(i % 2 ? Lighter(kGrass, 0.06) : Darker(kGrass, 0.05));
    cairo_new_path(c.cr());
  }
}

// The city around its plots: yards, roads along the trucks' ways, driveways up to each plot, and
// trees, ponds and flower beds wherever nothing else stands, clear of the cover's pictures.
void CityMap(ArtCanvas& c, const std::vector<PlotPlace>& plots, const std::vector<std::array<double, 4>>& cover,
             uint32_t seed, bool titleTown, bool fromTruckStart) {
  const double w = c.Width(), h = c.Height();
  std::vector<std::array<double, 4>> plain;
  if (titleTown)
    for (const ArtProbe& p : kTitleTownProbes) plain.push_back({p.x - 12.0, p.y - 12.0, p.x + 12.0, p.y + 12.0});
  // The lawn keeps one green over the lots and a pixel round them: a house whose yard is narrower than
  // its lot lays that green over the rest of it, which then meets the same green. (The lot's pixels run
  // from left to right + 1 in drawing coordinates, and the pixel round them one further either way.)
  std::vector<std::array<double, 4>> flat = plain;
  for (const PlotPlace& p : plots)
    flat.push_back({p.at.x + kPlotLot.left - 1.0, p.at.y + kPlotLot.top - 1.0, p.at.x + kPlotLot.right + 2.0,
                    p.at.y + kPlotLot.bottom + 2.0});
  Grass(c, seed, flat);
  Ground ground(static_cast<int>(w), static_cast<int>(h));
  for (const auto& p : plain) ground.Take(p[0] - 30, p[1] - 30, p[2] + 30, p[3] + 30);
  cairo_t* cr = c.cr();
  // Yards: a lawn edged with a kerb along each plot's lot, where the game clicks an empty lot and inside
  // whose sides and front its house's pictures keep. Nothing else is placed where a plot's pictures may
  // rise above the lot or its marks stand beside it.
  const PlotBox& lot = kPlotLot;
  for (const PlotPlace& p : plots) {
    const double x = p.at.x, y = p.at.y;
    c.RoundedRect(x + lot.left + 1, y + lot.top + 1, lot.right - lot.left - 1, lot.bottom - lot.top - 1, 10);
    c.Fill(kPavement);
    c.Stroke(kKerb, 2.0);
    cairo_new_path(cr);
    c.RoundedRect(x + lot.left + 5, y + lot.top + 5, lot.right - lot.left - 9, lot.bottom - lot.top - 9, 8);
    c.Fill(Lighter(kGrass, 0.08));
    cairo_new_path(cr);
    ground.Take(x + lot.left - kPlotKeepClear, y + kPlotRise - kPlotKeepClear, x + lot.right + kPlotKeepClear,
                y + lot.bottom + kPlotKeepClear);
  }
  // Roads along the trucks' ways: the points a row of plots shares one height joined into one street
  // along the row, the other legs as they run, and each plot's last leg its own drive. On a play map
  // the trucks set out from kTruckStart: a street runs up from it past the rows' left ends.
  std::vector<std::pair<Point, Point>> legs, drives;
  std::map<long, std::pair<double, double>> rows;
  double trunkX = 1e9, trunkTop = 1e9;
  const size_t firstLeg = fromTruckStart ? 1 : 0;
  for (const PlotPlace& p : plots) {
    const size_t n = p.path.size();
    if (n < firstLeg + 2) continue;
    for (size_t i = firstLeg; i + 1 < n; ++i) {
      auto& row = rows.try_emplace(std::lround(p.path[i].y), p.path[i].x, p.path[i].x).first->second;
      row.first = std::min(row.first, p.path[i].x);
      row.second = std::max(row.second, p.path[i].x);
      if (i + 2 < n && std::abs(p.path[i + 1].y - p.path[i].y) > 2) legs.push_back({p.path[i], p.path[i + 1]});
    }
    trunkX = std::min(trunkX, p.path[firstLeg].x);
    trunkTop = std::min(trunkTop, p.path[firstLeg].y);
    // The drive ends at the lot's front kerb: the truck drives on into the lot, over the yard.
    Point end = p.path.back();
    if (p.path[n - 2].y > end.y) end.y = std::min(p.path[n - 2].y, std::max(end.y, p.at.y + kPlotLot.bottom));
    drives.push_back({p.path[n - 2], end});
  }
  if (fromTruckStart && !plots.empty()) {
    for (auto& [y, row] : rows) row.first = std::min(row.first, trunkX);
    legs.push_back({Point{trunkX, trunkTop}, Point{trunkX, kTruckStart.y + 20}});
    // The trucks' start has a street of its own unless a row's street already runs over it: a second one
    // a few pixels off would widen the road into the yards above it.
    bool started = false;
    for (const auto& [y, row] : rows)
      started = started || (std::abs(y - kTruckStart.y) <= kStartOnStreet && row.second >= kTruckStart.x);
    if (!started) legs.push_back({Point{trunkX, kTruckStart.y}, kTruckStart});
  }
  for (const auto& [y, row] : rows)
    if (row.second > row.first) legs.push_back({Point{row.first, double(y)}, Point{row.second, double(y)}});
  auto stroke = [&](const std::vector<std::pair<Point, Point>>& segments, ArtRgb colour, double width) {
    for (const auto& s : segments) {
      cairo_move_to(cr, s.first.x, s.first.y);
      cairo_line_to(cr, s.second.x, s.second.y);
    }
    c.Colour(colour);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  };
  stroke(drives, kKerb, 14);
  stroke(legs, kKerb, 2 * kStreetHalf);
  stroke(drives, kPavement, 10);
  stroke(legs, kPavement, 2 * kStreetHalf - 4);
  stroke(legs, kRoad, 2 * kStreetHalf - 10);
  for (const auto& s : legs) {
    cairo_move_to(cr, s.first.x, s.first.y);
    cairo_line_to(cr, s.second.x, s.second.y);
    ground.TakeSegment(s.first, s.second, kStreetHalf + 4);
  }
  const double dashes[] = {8, 10};
  cairo_set_dash(cr, dashes, 2, 0);
  c.Colour(kRoadLine);
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
  for (const auto& s : drives) ground.TakeSegment(s.first, s.second, 8);
  // The bar hides the screen's foot: nothing is placed under it. The cover's tree tops stand on grass: a
  // pond or tree of the map under one would show through it.
  ground.Take(0, 600, w, h);
  for (const auto& box : cover) ground.Take(box[0], box[1], box[2], box[3]);
  // Ponds, then trees, bushes and flower beds where the ground is free.
  Dice dice{seed * 7 + 3};
  for (int i = 0, ponds = 0; i < 40 && ponds < 2; ++i) {
    const double rx = 40 + dice.Next() * 40, ry = rx * 0.55;
    const double x = 30 + dice.Next() * (w - 60), y = 30 + dice.Next() * 540;
    if (!ground.Free(x - rx - 10, y - ry - 10, x + rx + 10, y + ry + 10)) continue;
    Pond(c, x, y, rx, ry);
    ground.Take(x - rx - 6, y - ry - 6, x + rx + 6, y + ry + 6);
    ++ponds;
  }
  struct Thing {
    double x, y, r;
    int kind;
  };
  std::vector<Thing> things;
  for (int i = 0; i < 900 && things.size() < 70; ++i) {
    const double x = dice.Next() * w, y = 10 + dice.Next() * 590;
    const int kind = dice.Next() < 0.65 ? 0 : dice.Next() < 0.6 ? 1 : 2;
    const double r = kind == 0 ? 9 + dice.Next() * 7 : kind == 1 ? 6 : 16;
    if (!ground.Free(x - r - 2, y - r * 2.2, x + r + 2, y + r * 0.6)) continue;
    ground.Take(x - r, y - r * 1.8, x + r, y + r * 0.5);
    things.push_back({x, y, r, kind});
  }
  // From the back to the front, so nearer trees overlap those behind.
  std::sort(things.begin(), things.end(), [](const Thing& a, const Thing& b) { return a.y < b.y; });
  for (const Thing& t : things) {
    if (t.kind == 0) Tree(c, t.x, t.y, t.r, t.r > 13 ? Darker(kLeaf, 0.08) : kLeaf);
    if (t.kind == 1) Bush(c, t.x, t.y, t.r);
    if (t.kind == 2) FlowerBed(c, t.x, t.y, t.r * 2, seed + static_cast<uint32_t>(t.x));
  }
}

// --- Continents ----------------------------------------------------------------------------------------

// A piece of land around a centre: a smooth closed coast whose radius wanders with two slow waves, the
// same for the same seed. Adds a sub-path to the current path.
void Land(ArtCanvas& c, double cx, double cy, double rx, double ry, uint32_t seed) {
  Dice dice{seed};
  const double p1 = dice.Next() * 2 * M_PI, p2 = dice.Next() * 2 * M_PI, a1 = 0.12 + dice.Next() * 0.12,
               a2 = 0.06 + dice.Next() * 0.08;
  const int n = 28;
  std::vector<Point> p;
  for (int i = 0; i < n; ++i) {
    const double a = i * 2 * M_PI / n;
    const double k = 1 + a1 * std::sin(2 * a + p1) + a2 * std::sin(5 * a + p2);
    p.push_back({cx + std::cos(a) * rx * k, cy + std::sin(a) * ry * k});
  }
  // Catmull-Rom through the points, as Bezier segments.
  cairo_t* cr = c.cr();
  cairo_new_sub_path(cr);
  cairo_move_to(cr, p[0].x, p[0].y);
  for (int i = 0; i < n; ++i) {
    const Point& p0 = p[(i + n - 1) % n];
    const Point& q1 = p[i];
    const Point& q2 = p[(i + 1) % n];
    const Point& p3 = p[(i + 2) % n];
    cairo_curve_to(cr, q1.x + (q2.x - p0.x) / 6, q1.y + (q2.y - p0.y) / 6, q2.x - (p3.x - q1.x) / 6,
                   q2.y - (p3.y - q1.y) / 6, q2.x, q2.y);
  }
  cairo_close_path(cr);
}

// Fills the current path (pieces of land) as land: a sandy beach round the coast, grass inside.
void FillLand(ArtCanvas& c, ArtRgb grass, double beach) {
  cairo_t* cr = c.cr();
  cairo_path_t* path = cairo_copy_path(cr);
  c.Colour(kSand);
  cairo_set_line_width(cr, beach * 2);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  cairo_append_path(cr, path);
  c.LitFill(grass, 0.5);
  cairo_new_path(cr);
  cairo_path_destroy(path);
}

void Stars(ArtCanvas& c, uint32_t seed, double x0, double y0, double x1, double y1) {
  Dice dice{seed};
  for (int i = 0; i < 120; ++i) {
    const double x = x0 + dice.Next() * (x1 - x0), y = y0 + dice.Next() * (y1 - y0), r = 0.6 + dice.Next() * 1.4;
    c.Ellipse(x, y, r, r);
    c.Fill(ArtRgb{230, 236, 255});
    cairo_new_path(c.cr());
  }
}

void VerticalGradient(ArtCanvas& c, double y0, double y1, ArtRgb top, ArtRgb bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgb(p, 0, top.r / 255.0, top.g / 255.0, top.b / 255.0);
  cairo_pattern_add_color_stop_rgb(p, 1, bottom.r / 255.0, bottom.g / 255.0, bottom.b / 255.0);
  cairo_set_source(c.cr(), p);
  cairo_paint(c.cr());
  cairo_pattern_destroy(p);
}

// The globe: a planet seen from above at a slant, its land under every city the game marks on it.
void Globe(ArtCanvas& c) {
  const double w = c.Width(), h = c.Height();
  VerticalGradient(c, 0, h, ArtRgb{14, 24, 60}, ArtRgb{40, 70, 130});
  Stars(c, 7, 0, 0, w, h);
  const double cx = 516, cy = 436, rx = 500, ry = 276;
  // The atmosphere's rim, then the ocean lit from the upper left.
  c.Ellipse(cx, cy, rx + 10, ry + 10);
  c.Fill(ArtRgb{120, 190, 250});
  cairo_new_path(c.cr());
  c.Ellipse(cx, cy, rx, ry);
  cairo_pattern_t* sea = cairo_pattern_create_radial(cx - rx * 0.35, cy - ry * 0.45, 20, cx, cy, rx * 1.05);
  cairo_pattern_add_color_stop_rgb(sea, 0, 0.45, 0.75, 0.95);
  cairo_pattern_add_color_stop_rgb(sea, 1, kWaterDeep.r / 255.0 * 0.8, kWaterDeep.g / 255.0 * 0.8, kWaterDeep.b / 255.0);
  cairo_set_source(c.cr(), sea);
  cairo_fill(c.cr());
  cairo_pattern_destroy(sea);
  // Continents under the cities: the places of levels 4..30 round the rim.
  static const Point kCities[] = {{75, 326},  {168, 235}, {208, 300}, {263, 260}, {330, 204}, {438, 230}, {514, 246},
                                  {610, 228}, {695, 246}, {751, 269}, {806, 276}, {883, 303}, {943, 356}, {959, 456},
                                  {975, 568}, {847, 655}, {778, 626}, {725, 591}, {623, 570}, {518, 584}, {431, 573},
                                  {356, 529}, {270, 548}, {213, 555}, {151, 554}, {69, 494},  {56, 426}};
  cairo_save(c.cr());
  c.Ellipse(cx, cy, rx, ry);
  cairo_clip(c.cr());
  const Point kLands[] = {{150, 270}, {330, 225}, {600, 240}, {860, 300}, {950, 480}, {760, 610}, {520, 590},
                          {300, 540}, {110, 470}, {516, 392}};
  for (size_t i = 0; i < std::size(kLands); ++i) Land(c, kLands[i].x, kLands[i].y, 140, 72, 100 + i);
  for (size_t i = 0; i < std::size(kCities); ++i) Land(c, kCities[i].x, kCities[i].y, 34, 26, 200 + i);
  FillLand(c, kGrass, 5);
  // Forests and snow-capped mountains about the land's middles, clear of the cities.
  Dice dice{31};
  for (int i = 0; i < 70; ++i) {
    const Point& at = kLands[i % std::size(kLands)];
    const double x = at.x + (dice.Next() - 0.5) * 170, y = at.y + (dice.Next() - 0.5) * 70;
    bool nearCity = false;
    for (const Point& city : kCities) nearCity = nearCity || std::hypot(city.x - x, city.y - y) < 40;
    if (nearCity) continue;
    if (i % 3 == 0) {
      c.Polygon({x - 9, y + 5, x, y - 9, x + 9, y + 5});
      c.Solid(ArtRgb{150, 140, 130}, 1.0, 0.8);
      c.Polygon({x - 3.2, y - 4, x, y - 9, x + 3.2, y - 4});
      c.Fill(kFlowerWhite);
      cairo_new_path(c.cr());
    } else {
      c.Ellipse(x, y, 5, 4);
      c.Fill(Darker(kLeaf, 0.05));
      cairo_new_path(c.cr());
    }
  }
  // The light on the globe: a pale sheen on the upper left, night creeping in on the lower right.
  cairo_pattern_t* shade = cairo_pattern_create_linear(cx - rx, cy - ry, cx + rx, cy + ry);
  cairo_pattern_add_color_stop_rgba(shade, 0, 1, 1, 1, 0.18);
  cairo_pattern_add_color_stop_rgba(shade, 0.5, 1, 1, 1, 0);
  cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0.1, 0.3);
  c.Ellipse(cx, cy, rx, ry);
  cairo_set_source(c.cr(), shade);
  cairo_fill(c.cr());
  cairo_pattern_destroy(shade);
  cairo_restore(c.cr());
  // The route between the cities, dotted.
  c.Ellipse(cx, cy + 8, rx * 0.9, ry * 0.86);
  const double dots[] = {2, 9};
  cairo_set_dash(c.cr(), dots, 2, 0);
  c.Stroke(kFlowerWhite, 2.4);
  cairo_set_dash(c.cr(), nullptr, 0, 0);
  cairo_new_path(c.cr());
  c.Ellipse(cx, cy, rx, ry);
  c.Stroke(ArtRgb{200, 230, 255}, 2.0);
  cairo_new_path(c.cr());
}

// The travel map: the sea, the countries of the trip as land around their spots, and the borders.
struct Country {
  const char* name;
  Point spot;
  double rx, ry;
};
constexpr Country kCountries[] = {
    {"England", {412, 290}, 50, 58},    {"Ireland", {290, 262}, 36, 44},   {"France", {430, 430}, 120, 90},
    {"Spain", {260, 560}, 120, 70},     {"Portugal", {120, 550}, 40, 80},  {"Germany", {600, 350}, 100, 90},
    {"Switzerland", {570, 440}, 50, 30}, {"Italy", {640, 540}, 50, 110},   {"Greece", {880, 610}, 60, 60},
};

void TravelMap(ArtCanvas& c) {
  const double w = c.Width(), h = c.Height();
  VerticalGradient(c, 0, h, ArtRgb{96, 170, 224}, ArtRgb{60, 130, 196});
  // Waves on the sea.
  Dice dice{17};
  for (int i = 0; i < 90; ++i) {
    const double x = dice.Next() * w, y = dice.Next() * h;
    cairo_move_to(c.cr(), x, y);
    cairo_curve_to(c.cr(), x + 4, y - 3, x + 8, y - 3, x + 12, y);
    c.Stroke(ArtRgb{150, 204, 240}, 1.4);
    cairo_new_path(c.cr());
  }
  // The mainland behind the countries, then each country in its own colour with a dashed border.
  Land(c, 660, 492, 370, 188, 5);
  FillLand(c, Mix(kGrass, kSand, 0.3), 6);
  for (size_t i = 0; i < std::size(kCountries); ++i) {
    const Country& k = kCountries[i];
    Land(c, k.spot.x, k.spot.y, k.rx, k.ry, 40 + i);
    FillLand(c, Mix(kGrass, kPaints[(i * 3 + 6) % 8], 0.22), 3);
    Land(c, k.spot.x, k.spot.y, k.rx, k.ry, 40 + i);
    const double dash[] = {5, 4};
    cairo_set_dash(c.cr(), dash, 2, 0);
    c.Stroke(Darker(kGrass, 0.4), 1.4);
    cairo_set_dash(c.cr(), nullptr, 0, 0);
    cairo_new_path(c.cr());
  }
  for (int i = 0; i < 40; ++i) {
    const Country& k = kCountries[i % std::size(kCountries)];
    const double x = k.spot.x + (dice.Next() - 0.5) * k.rx, y = k.spot.y + (dice.Next() - 0.5) * k.ry;
    c.Polygon({x - 6, y + 3, x, y - 6, x + 6, y + 3});
    c.Solid(i % 3 ? Darker(kGrass, 0.2) : ArtRgb{160, 150, 140}, 1.0);
  }
  // A compass rose in the sea.
  c.Star(110, 150, 34, 8, 4);
  c.Solid(kFlowerWhite, 1.6);
  c.Star(110, 150, 22, 5, 4, M_PI / 4);
  c.Solid(kGold, 1.2);
}

// --- Title cards ---------------------------------------------------------------------------------------

// A row of little houses in the paint colours along the foot of a card.
// The whole picture in one flat colour.
void FillAll(ArtCanvas& c, ArtRgb colour) {
  c.RoundedRect(0, 0, c.Width(), c.Height(), 0);
  c.Fill(colour);
  cairo_new_path(c.cr());
}

// A cloud of three white puffs of radii rx and ry, spread apart from x, the middle one lift higher.
void Cloud(ArtCanvas& c, double x, double y, double spread, double lift, double rx, double ry) {
  for (int k = 0; k < 3; ++k) {
    c.Ellipse(x + k * spread, y - (k == 1 ? lift : 0), rx, ry);
    c.Fill(ArtRgb{250, 252, 255});
    cairo_new_path(c.cr());
  }
}

// A hill across the whole picture, lit from the upper left: its crest runs from the left edge at
// height `left` to the right edge at `right` along a curve through the two control points, and it is
// filled down to the bottom. Every figure is a fraction of the picture's width or height.
void Hill(ArtCanvas& c, double left, double x1, double y1, double x2, double y2, double right, ArtRgb grass) {
  const double w = c.Width(), h = c.Height();
  cairo_t* cr = c.cr();
  cairo_move_to(cr, 0, h * left);
  cairo_curve_to(cr, w * x1, h * y1, w * x2, h * y2, w, h * right);
  cairo_line_to(cr, w, h);
  cairo_line_to(cr, 0, h);
  cairo_close_path(cr);
  c.LitFill(grass, 0.6);
  cairo_new_path(cr);
}

void StreetOfHouses(ArtCanvas& c, double y, double x0, double x1) {
  int i = 0;
  for (double x = x0; x + 50 < x1; x += 58, ++i) {
    const double hw = 44, hh = 34 + (i % 3) * 8;
    c.RoundedRect(x, y - hh, hw, hh, 0);
    c.Solid(kPaints[(i * 5) % 8], 1.8, 0.6);
    c.Polygon({x - 4, y - hh, x + hw / 2, y - hh - 22, x + hw + 4, y - hh});
    c.Solid(i % 2 ? kRoofTile : kRoofSlate, 1.8);
    c.RoundedRect(x + hw / 2 - 5, y - 16, 10, 16, 1);
    c.Solid(kDoor, 1.2);
    c.RoundedRect(x + 6, y - hh + 8, 10, 9, 1);
    c.Solid(kWindow, 1.2);
    c.RoundedRect(x + hw - 16, y - hh + 8, 10, 9, 1);
    c.Solid(kWindow, 1.2);
  }
}

}  // namespace

bool DrawMap(ArtCanvas& c, const ArtRequest& r) {
  const std::vector<PlotPlace> plots = ReadPlots(PlotsFileOf(r), r.label != "TOWN");
  std::vector<std::array<double, 4>> cover;
  if (!ReadCoverBoxes(r, &cover)) return false;
  CityMap(c, plots, cover, LabelHash(r.label), r.label == "TOWN", r.label != "TOWN");
  return true;
}

bool DrawScreen(ArtCanvas& c, const ArtRequest& r) {
  const double w = c.Width(), h = c.Height();
  if (r.label == "GLOBE") {
    Globe(c);
    return true;
  }
  if (r.label == "TRAVEL") {
    TravelMap(c);
    return true;
  }
  if (r.label == "CASUAL") {
    // The casual maps to choose from: a card with a bird's-eye view of each of the eight maps and its
    // name, beside the button the screen places for it (tools/artgen/CasualCards.h).
    VerticalGradient(c, 0, h, kSkyHigh, kSky);
    cairo_t* cr = c.cr();
    for (int i = 0; i < 4; ++i) Cloud(c, 380 + i * 180, 60 + (i % 2) * 40, 26, 10, 28, 18);
    Hill(c, 0.3, 0.3, 0.22, 0.6, 0.36, 0.27, kGrass);
    for (int map = 1; map <= 8; ++map) {
      const double cx = CasualCardCentreX(map), cy = CasualCardCentreY(map);
      const double cw = kCasualCardWidth, ch = kCasualCardHeight;
      const CasualBox card = CasualCardBox(map), plate = CasualPlateBox(map);
      c.Panel(card.left, card.top, card.width, card.height, 8, kFlowerWhite, kTrunk, 2, 3);
      ArtRequest view = r;
      view.label = "LEVEL" + std::to_string(50 + map);
      ArtCanvas mini(1024, 768, false);
      if (!DrawMap(mini, view)) return false;
      cairo_save(cr);
      c.RoundedRect(cx - cw / 2, cy - ch / 2, cw, ch, 4);
      cairo_clip(cr);
      cairo_translate(cr, cx - cw / 2, cy - ch / 2);
      cairo_scale(cr, cw / 1024.0, ch / 768.0 * 1.0);
      cairo_set_source_surface(cr, cairo_get_target(mini.cr()), 0, 0);
      cairo_paint(cr);
      cairo_restore(cr);
      c.Panel(plate.left, plate.top, plate.width, plate.height, 10, kAccent, Darker(kAccent, 0.5), 1.8, 2);
      const std::string name = kCasualMapNames[map - 1];
      const double size = c.FitText(name, plate.width - 12, plate.height - 6, 17, true);
      c.Text(name, cx - 1, plate.top + 12, size, true, kTextLight, ArtCanvas::kCentre, 1.0, Darker(kAccent, 0.6));
    }
    return true;
  }
  if (r.label == "TABLE") {
    // A score table's page: a panel with a coloured band for the board the frame stands for.
    const ArtRgb band = kPaints[(r.frame + 7) % 8];
    FillAll(c, kPanel);
    c.RoundedRect(0, 0, w, 56, 0);
    c.LitFill(band, 0.6);
    cairo_new_path(c.cr());
    for (int i = 0; i < 10; ++i) {
      c.RoundedRect(24, 76 + i * 46, w - 48, 40, 8);
      c.Fill(i % 2 ? kPanel : kPanelShade);
      cairo_new_path(c.cr());
    }
    // Square corners: the page is no keyed picture, so round ones would leave the panel showing past them.
    c.RoundedRect(2, 2, w - 4, h - 4, 0);
    c.Stroke(band, 4);
    cairo_new_path(c.cr());
    return true;
  }
  // A backdrop: sky over hills and a little town, light from the upper left.
  VerticalGradient(c, 0, h, kSkyHigh, kSky);
  for (int i = 0; i < 5; ++i) Cloud(c, 120 + i * 210, 90 + (i % 2) * 50, 28, 12, 32, 20);
  Hill(c, 0.62, 0.3, 0.48, 0.6, 0.7, 0.56, Darker(kGrass, 0.05));
  Hill(c, 0.74, 0.35, 0.66, 0.7, 0.8, 0.72, kGrass);
  // The scores' table and colour buttons cover the middle and the left of their backdrop: only the
  // other backdrops get the little town.
  if (r.label != "SCORES") StreetOfHouses(c, h * 0.76, 40, w - 40);
  return true;
}

bool DrawLoading(ArtCanvas& c, const ArtRequest&) {
  // The loading card: the game's name over a row of houses, the maker's name below; the sky stays the
  // flat colour the checks of presented frames probe.
  const double w = c.Width();
  FillAll(c, kLoadingColour);
  Stars(c, 3, 80, 60, w - 80, 300);
  c.Panel(212, 200, 600, 190, 30, ArtRgb{255, 250, 236}, kBorder, 5, 6);
  for (int i = 0; i < 7; ++i) {
    const double x = 300 + i * 70;
    c.Polygon({x - 22, 232, x, 214, x + 22, 232});
    c.Solid(kPaints[(i * 3) % 8], 1.8);
  }
  c.Text("Tycorama", 508, 290, 78, true, kAccent, ArtCanvas::kCentre, 3, kBorder);
  c.Text("Framewick Edition", 508, 356, 34, true, kBorder);
  c.Text("Vantrel", 512, 440, 20, false, Lighter(kLoadingColour, 0.55));
  c.Ellipse(512, 660, 420, 62);
  c.Fill(Darker(kGrass, 0.1));
  cairo_new_path(c.cr());
  StreetOfHouses(c, 640, 130, 900);
  // The groove the loading screen fills with its bar (x 330 to 694, y 708 to 721), and its words.
  c.RoundedRect(322, 700, 380, 29, 10);
  c.Solid(ArtRgb{20, 50, 90}, 2.0, 0.3);
  c.Text("Loading...", 512, 750, 18, true, kTextLight);
  return true;
}

bool DrawLogo(ArtCanvas& c, const ArtRequest&) {
  // The maker's card: the maker's name and mark on the flat ground the checks probe, the game's name
  // below it.
  FillAll(c, kLogoColour);
  // The mark: a roof over a V.
  c.Polygon({432, 300, 512, 214, 592, 300, 570, 300, 512, 238, 454, 300});
  c.Solid(kAccent, 3);
  c.Polygon({462, 316, 486, 316, 512, 378, 538, 316, 562, 316, 524, 404, 500, 404});
  c.Solid(kBorder, 3);
  c.Text("Vantrel", 512, 460, 64, true, kBorder);
  c.Text("presents", 512, 520, 24, false, Darker(kLogoColour, 0.45));
  c.Text("Tycorama Framewick Edition", 512, 600, 30, true, kAccent);
  return true;
}

bool DrawTravelPath(ArtCanvas& c, const ArtRequest& r) {
  // A trip's path on the travel map: a dotted line between its two ends, which lie 8 pixels inside two
  // opposite corners of the frame. LABEL says which: DOWN from the top left, UP from the bottom left,
  // ACROSS the middle, ALONG from top to bottom.
  const double w = c.Width(), h = c.Height(), m = 8;
  Point a{m, h / 2}, b{w - m, h / 2};
  if (r.label == "DOWN") a = {m, m}, b = {w - m, h - m};
  if (r.label == "UP") a = {m, h - m}, b = {w - m, m};
  if (r.label == "ALONG") a = {w / 2, m}, b = {w / 2, h - m};
  const double len = std::hypot(b.x - a.x, b.y - a.y);
  const int dots = std::max(2, static_cast<int>(len / 12));
  for (int i = 0; i <= dots; ++i) {
    const double x = a.x + (b.x - a.x) * i / dots, y = a.y + (b.y - a.y) * i / dots;
    c.Ellipse(x, y, 3.6, 3.6);
    c.Solid(kAlert, 1.4, 0.8);
  }
  return true;
}

bool DrawCard(ArtCanvas& c, const ArtRequest& r) {
  // A postcard: a little view of a city, its houses in colours picked by the label's number, and a
  // caption when the label says more than a number.
  const double w = c.Width(), h = c.Height();
  const int n = LabelNumber(r.label) >= 0 ? LabelNumber(r.label) : r.frame;
  c.Panel(2, 2, w - 8, h - 8, 14, kFlowerWhite, kTrunk, 2.4, 4);
  const double x0 = 12, y0 = 12, vw = w - 28, vh = h - 28;
  cairo_save(c.cr());
  c.RoundedRect(x0, y0, vw, vh, 8);
  cairo_clip(c.cr());
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, y0, 0, y0 + vh);
  const ArtRgb top = n % 3 == 0 ? kSkyHigh : n % 3 == 1 ? ArtRgb{250, 180, 120} : ArtRgb{120, 170, 230};
  cairo_pattern_add_color_stop_rgb(sky, 0, top.r / 255.0, top.g / 255.0, top.b / 255.0);
  cairo_pattern_add_color_stop_rgb(sky, 1, kSky.r / 255.0, kSky.g / 255.0, kSky.b / 255.0);
  cairo_set_source(c.cr(), sky);
  cairo_paint(c.cr());
  cairo_pattern_destroy(sky);
  // The sun behind everything, hills or a sea by the number, then the city's skyline.
  c.Ellipse(x0 + vw * 0.82, y0 + vh * 0.2, vh * 0.1, vh * 0.1);
  c.Fill(kFlowerYellow);
  cairo_new_path(c.cr());
  if (n % 2 == 0) {
    c.RoundedRect(x0, y0 + vh * 0.72, vw, vh, 0);
    c.Fill(kWater);
    cairo_new_path(c.cr());
  }
  c.Ellipse(x0 + vw * 0.3, y0 + vh * 0.9, vw * 0.5, vh * 0.3);
  c.Fill(Darker(kGrass, 0.1));
  cairo_new_path(c.cr());
  Dice dice{static_cast<uint32_t>(n * 97 + 11)};
  for (int i = 0; i < 7; ++i) {
    const double bw = vw / 9, bh = vh * (0.2 + 0.4 * dice.Next());
    const double bx = x0 + vw * 0.08 + i * vw / 8, by = y0 + vh * 0.8;
    c.RoundedRect(bx, by - bh, bw, bh, 1);
    c.Solid(kPaints[(n + i * 3) % 8], 1.4, 0.6);
    for (double wy = by - bh + bw * 0.35; wy < by - bw * 0.45; wy += bw * 0.55) {
      c.RoundedRect(bx + bw * 0.22, wy, bw * 0.22, bw * 0.25, 0.5);
      c.RoundedRect(bx + bw * 0.56, wy, bw * 0.22, bw * 0.25, 0.5);
      c.Fill(kWindow);
      cairo_new_path(c.cr());
    }
    c.Polygon({bx - 2, by - bh, bx + bw / 2, by - bh - bw * 0.5, bx + bw + 2, by - bh});
    c.Solid(i % 2 ? kRoofTile : kRoofSlate, 1.4);
  }
  cairo_restore(c.cr());
  c.RoundedRect(x0, y0, vw, vh, 8);
  c.Stroke(kInk, 1.6);
  cairo_new_path(c.cr());
  return true;
}
