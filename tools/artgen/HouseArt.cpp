/*
 * Draws one frame of a building model for artgen. DrawBuildingAt wraps the canvas, the model's row
 * and the frame's state in a Builder and passes it to the draw function for the row's look. That
 * function calls the Builder's helpers from the back of the picture to the front, so each later
 * shape paints over the earlier ones. Every helper reads the same HouseState, so blueprint,
 * run-down and paint settings change all parts of a look alike. The origin is the model's middle
 * on the ground line at the row's base, and y grows downward. The shadow switch is file-wide
 * state: SetHouseShadows sets it and every later Shadow call reads it.
 */
#include "tools/artgen/HouseArt.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace style;

namespace {

// File-wide switch read by every Builder's Shadow. SetHouseShadows changes it, and it holds for
// every frame drawn afterwards until it is set again.
bool g_bShadows = true;

// The oblique view: a point one pixel deeper into the picture lies this much right and up.
constexpr double kSkewX = 0.5;
// A depth d moves a point d * 0.5 right and d * 0.38 up. For example, a box 20 deep has its back
// corners 10 px right and 7.6 px above its front corners.
constexpr double kSkewY = 0.38;
// The default outline width for Shape, and the width of a Block front's ink outline outside
// blueprints.
constexpr double kHouseInk = 1.4;

// The texture Texture lays on a Block's front. kPlain draws none, and kGlass replaces the wall
// colour with glazing.
enum class Mat { kPlain, kBrick, kWood, kStone, kGlass, kMetal };
// A window's shape. Windows scales the cell per kind, Window draws kArched as an arch, and kShop
// and kBand panes get no mullion cross.
enum class Win { kSquare, kTall, kArched, kShop, kBand, kSmall };
// The pictogram EmblemAt draws on a sign. kNone draws nothing, which leaves the lot's board blank
// for its own little house.
enum class Emblem { kNone, kDollar, kGear, kSaw, kEnvelope, kBook, kDrop, kSnow, kWave, kReel, kAnchor, kCart,
                    kRecycle, kFlower, kFlame, kCup, kLightning, kNote, kBed, kClock, kWrench, kStar };

// One frame's drawing of a model: the canvas, how the frame shows it, and the helpers of every look.
class Builder {
 public:
  // Keeps references to the canvas, the row and the state, so all three must outlive the Builder.
  // The cairo context is fetched once for the helpers that call cairo directly.
  Builder(ArtCanvas& c, const HouseRow& row, const HouseState& state)
      : m_c(c), m_cr(c.cr()), m_row(row), m_state(state) {}

  // The drawing bounds sit 3 px inside the row's half width and top, so a halfWidth of 70 gives
  // L() = -67. B() is the ground line itself, not inset. Because y grows downward, T() is
  // negative.
  double L() const { return -m_row.halfWidth + 3; }
  double R() const { return m_row.halfWidth - 3; }
  double T() const { return -m_row.top + 3; }
  double B() const { return m_row.base; }
  const HouseState& State() const { return m_state; }

  // The wall colour of a paintable wall in this frame.
  ArtRgb Wall(ArtRgb unpainted) const {
    // Paint 1..8 picks kPaints[paint - 1]. Paint 0 or any value outside that range keeps the
    // unpainted colour. Either result then goes through Tone, so a painted wall still dirties when
    // run down.
    ArtRgb c = m_state.paint >= 1 && m_state.paint <= 8 ? kPaints[m_state.paint - 1] : unpainted;
    return Tone(c);
  }
  // A colour as this frame shows it: dirtier when run down.
  ArtRgb Tone(ArtRgb c) const { return m_state.rundown ? Mix(c, kDirt, 0.32) : c; }

  // Fills the current path lit and outlines it, or draws it as a blueprint line.
  void Shape(ArtRgb fill, double strength = 1.0, double ink = kHouseInk) {
    // In a blueprint every filled shape becomes the same blue with a light outline, whatever fill
    // was asked for. The path is cleared here so the next shape starts fresh.
    if (m_state.blueprint) {
      m_c.Fill(ArtRgb{52, 104, 186});
      m_c.Stroke(ArtRgb{236, 244, 255}, 1.1);
      cairo_new_path(m_cr);
      return;
    }
    // Otherwise the canvas fills the path with lighting of the given strength and outlines it in
    // ink of the given width, in one call.
    m_c.Solid(fill, ink, strength);
  }
  // A flat fill without outline (textures, shadows, inner details).
  void Flat(ArtRgb fill) {
    // Blueprints drop flat fills entirely: textures, shadows, highlights and emblem dots vanish,
    // and only the path is discarded.
    if (m_state.blueprint) {
      cairo_new_path(m_cr);
      return;
    }
    m_c.Fill(fill);
    // Clears the path so a following Fill or Stroke does not repaint this shape.
    cairo_new_path(m_cr);
  }
  void Line(double x1, double y1, double x2, double y2, ArtRgb colour, double width) {
    // In a blueprint every line takes the blueprint's light colour, so details drawn as lines
    // still show on the blue.
    if (m_state.blueprint) colour = ArtRgb{236, 244, 255};
    // Each call strokes at once, so the line lands over everything drawn before it.
    cairo_move_to(m_cr, x1, y1);
    cairo_line_to(m_cr, x2, y2);
    m_c.Colour(colour);
    cairo_set_line_width(m_cr, width);
    cairo_stroke(m_cr);
  }
  void Quad(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
    // Only builds the path. The caller must paint it next with Shape or Flat, or it is added to
    // whatever is drawn next.
    m_c.Polygon({x1, y1, x2, y2, x3, y3, x4, y4});
  }
  // For draw functions that need other than four corners, such as triangles and trapezoids.
  void Polygon_(const std::vector<double>& xy) { m_c.Polygon(xy); }
  void Ellipse(double cx, double cy, double rx, double ry) { m_c.Ellipse(cx, cy, rx, ry); }

  // The shadow a box of front width w, height h and depth d throws on the ground to the lower right.
  void Shadow(double x, double base, double w, double h, double d) {
    // Nothing is drawn in blueprints or while SetHouseShadows has turned shadows off.
    if (m_state.blueprint || !g_bShadows) return;
    // The shadow's reach grows with the box's height (h * kShadowReach), and its far corner
    // follows the box's depth shift. The polygon runs from the front's lower right corner back
    // along the side's foot, out by the reach, and returns to the ground at 60% of the front
    // width. Every look calls this before the building it belongs to, so the building covers the
    // shadow's inner edge.
    const double s = h * kShadowReach, dx = d * kSkewX, dy = d * kSkewY;
    m_c.Polygon({x + w, base, x + w + dx, base - dy, x + w + dx + s, base - dy + s * 0.25, x + w + s * 0.9, base + s * 0.25,
                 x + w * 0.6, base + 2});
    // Darkened grass reads as shade on the lawn rather than a dark patch of its own.
    Flat(Darker(kGrass, 0.32));
  }

  // A box: its right side (in shade) and its front (lit), with the wall's texture on the front.
  void Block(double x, double base, double w, double h, double d, ArtRgb wall, Mat mat = Mat::kPlain) {
    // The side goes in first and the lit front second, so the front covers the side's near edge.
    const double dx = d * kSkewX, dy = d * kSkewY;
    // The side face runs back from the front's right edge by the depth shift. For d = 20, its back
    // corners are 10 px right and 7.6 px up.
    Quad(x + w, base, x + w + dx, base - dy, x + w + dx, base - h - dy, x + w, base - h);
    // The side is the shaded face: 22% darker, at half lighting strength.
    Shape(Darker(wall, 0.22), 0.5);
    // The front is drawn as a plain rectangle (radius 0) so its edges meet the side exactly.
    m_c.RoundedRect(x, base - h, w, h, 0);
    cairo_save(m_cr);
    m_c.RoundedRect(x, base - h, w, h, 0);
    // Outside blueprints the front is lit and then clipped, so the texture's lines stop at the
    // front's edges. cairo_restore drops the clip again before the outline.
    if (!m_state.blueprint) {
      m_c.LitFill(wall, 0.6);
      cairo_clip(m_cr);
      Texture(x, base, w, h, wall, mat);
    }
    cairo_restore(m_cr);
    // In a blueprint the front is a blueprint shape. Otherwise only its ink outline is added,
    // because the fill is already done.
    m_c.RoundedRect(x, base - h, w, h, 0);
    if (m_state.blueprint) {
      Shape(wall);
    } else {
      m_c.Stroke(kInk, kHouseInk);
      cairo_new_path(m_cr);
    }
  }
  void Texture(double x, double base, double w, double h, ArtRgb wall, Mat mat) {
    // Texture lines are the wall colour 14% darker. They start one step above the base and stop
    // short of the top edge. For example, a brick front 36 high gets lines at base-4 through
    // base-32: eight lines.
    const ArtRgb line = Darker(wall, 0.14);
    switch (mat) {
      case Mat::kBrick:
        for (double y = base - 4; y > base - h; y -= 4) Line(x, y, x + w, y, line, 0.8);
        break;
      case Mat::kWood:
        for (double y = base - 3.5; y > base - h; y -= 3.5) Line(x, y, x + w, y, line, 0.9);
        break;
      case Mat::kStone:
        for (double y = base - 6; y > base - h; y -= 6) Line(x, y, x + w, y, line, 0.8);
        break;
      case Mat::kMetal:
        for (double xx = x + 4; xx < x + w; xx += 4) Line(xx, base, xx, base - h, line, 0.8);
        break;
      case Mat::kGlass:
        m_c.RoundedRect(x, base - h, w, h, 0);
        // Glass replaces the wall colour: the front is refilled with tinted glazing, then mullions
        // are drawn every 6 px across and every 7 px up.
        m_c.LitFill(Mix(kWindow, ArtRgb{90, 150, 200}, 0.35), 1.2);
        cairo_new_path(m_cr);
        for (double xx = x + 6; xx < x + w; xx += 6) Line(xx, base, xx, base - h, Darker(kWindow, 0.35), 0.9);
        for (double y = base - 7; y > base - h; y -= 7) Line(x, y, x + w, y, Darker(kWindow, 0.35), 0.9);
        break;
      case Mat::kPlain:
        break;
    }
  }

  // Roofs over a box of front (x, base, w), wall height h, depth d.
  // A ridge along the front: the front slope and the gable at the right end.
  void Gable(double x, double base, double w, double h, double d, ArtRgb roof, double rise, double over = 3,
             ArtRgb gableWall = {0, 0, 0}) {
    // top is the wall's top edge. Every roof here places its ridge half the depth back and rise
    // above it.
    const double dx = d * kSkewX, dy = d * kSkewY, top = base - h;
    // A gableWall of pure black is the default, meaning the gable end takes the roof's colour. A
    // black gable wall therefore cannot be asked for.
    const ArtRgb end = gableWall == ArtRgb{0, 0, 0} ? roof : gableWall;
    // The gable end is a triangle. It runs from the right wall's front and back top corners up to
    // the ridge's end, half the depth back and rise higher.
    Quad(x + w, top, x + w + dx, top - dy, x + w + dx / 2, top - dy / 2 - rise, x + w + dx / 2, top - dy / 2 - rise);
    m_c.Polygon({x + w, top, x + w + dx, top - dy, x + w + dx / 2, top - dy / 2 - rise});
    // The gable end is in shade: 20% darker at half strength, like a Block's side.
    Shape(Darker(end, 0.2), 0.5);
    // The front slope overhangs the wall by over on each side and starts 1 px below the wall top.
    // It rises to the ridge, shifted right by half the depth. For example, the sawmill (w 86, d
    // 26, rise 14) gets its ridge 6.5 px right and about 19 px above its wall top.
    Quad(x - over, top + 1, x + w + over, top + 1, x + w + over + dx / 2, top - dy / 2 - rise,
         x - over + dx / 2, top - dy / 2 - rise);
    Shape(Tone(roof));
    // The tile lines follow the slope's slant from the eaves to the ridge.
    RoofLines(x - over, top + 1, x + w + over, top - dy / 2 - rise, dx / 2, roof);
  }
  // A ridge running back: the gable faces the front.
  void FrontGable(double x, double base, double w, double h, double d, ArtRgb roof, double rise, ArtRgb gableWall,
                  double over = 3) {
    const double dx = d * kSkewX, dy = d * kSkewY, top = base - h;
    // The far slope shows behind the gable's peak.
    Quad(x - over, top + 1, x + w / 2, top - rise, x + w / 2 + dx, top - rise - dy, x - over + dx, top + 1 - dy);
    Shape(Darker(Tone(roof), 0.12));
    // The gable triangle is not toned here, so callers pass a colour that is already toned, either
    // b.Wall(...) or b.Tone(...).
    m_c.Polygon({x, top, x + w, top, x + w / 2, top - rise});
    Shape(gableWall, 0.6);
    // The near slope runs from the peak down to the right eave and back along the ridge, over the
    // gable's right edge.
    Quad(x + w / 2, top - rise, x + w + over, top + 1, x + w + over + dx, top + 1 - dy, x + w / 2 + dx, top - rise - dy);
    Shape(Tone(roof));
  }
  // Four slopes meeting at a short ridge.
  void Hip(double x, double base, double w, double h, double d, ArtRgb roof, double rise, double over = 3) {
    const double dx = d * kSkewX, dy = d * kSkewY, top = base - h;
    // Each end of the ridge is pulled in by the smaller of a third of the width and 1.2 times the
    // rise. For the bungalow (w 32, rise 11) that is min(10.67, 13.2) = 10.67, so its ridge spans
    // the middle third, shifted right by half the depth.
    const double inset = std::min(w / 3, rise * 1.2);
    const double rx1 = x + inset + dx / 2, rx2 = x + w - inset + dx / 2, ry = top - dy / 2 - rise;
    // The right hip, a triangle from the front right eave back to the ridge's right end, is in
    // shade. The front slope is drawn after it and covers its near edge.
    m_c.Polygon({x + w + over, top + 1, x + w + over + dx, top - dy, rx2, ry});
    Shape(Darker(Tone(roof), 0.18));
    Quad(x - over, top + 1, x + w + over, top + 1, rx2, ry, rx1, ry);
    Shape(Tone(roof));
    RoofLines(x - over, top + 1, x + w + over, ry, dx / 2, roof);
  }
  void FlatRoof(double x, double base, double w, double h, double d, ArtRgb roof) {
    // The roof's top is a parallelogram from the wall top back by the full depth. Low lighting
    // keeps it flatter than the walls.
    const double dx = d * kSkewX, dy = d * kSkewY, top = base - h;
    Quad(x, top, x + w, top, x + w + dx, top - dy, x + dx, top - dy);
    Shape(Tone(roof), 0.4);
    // A parapet's lip along the front.
    if (!m_state.blueprint) Line(x + 1, top + 1.2, x + w - 1, top + 1.2, Lighter(roof, 0.35), 1.2);
  }
  void Barrel(double x, double base, double w, double h, double d, ArtRgb roof, double rise) {
    // One curved face rises from the front left corner of the wall top to its back right corner.
    // The two control points lift it by rise, and it is closed back along the front top edge.
    const double dx = d * kSkewX, dy = d * kSkewY, top = base - h;
    cairo_new_path(m_cr);
    cairo_move_to(m_cr, x, top);
    cairo_curve_to(m_cr, x + dx * 0.2, top - rise, x + w + dx * 0.8, top - rise - dy, x + w + dx, top - dy);
    cairo_line_to(m_cr, x + w, top);
    cairo_close_path(m_cr);
    Shape(Tone(roof));
  }
  void RoofLines(double x1, double yFront, double x2, double yRidge, double shift, ArtRgb roof) {
    // Blueprints show no tile lines.
    if (m_state.blueprint) return;
    const ArtRgb line = Darker(Tone(roof), 0.2);
    // t takes the values 0.33 and 0.66; 0.99 fails the test. That gives two lines, a third and two
    // thirds of the way up. Each is shifted right by that share of the ridge's shift so it keeps
    // the slope's slant, and each is inset 2 px at both ends.
    for (double t = 0.33; t < 0.9; t += 0.33) {
      const double y = yFront + (yRidge - yFront) * t, dx = shift * t;
      Line(x1 + dx + 2, y, x2 + dx - 2, y, line, 0.8);
    }
  }

  // Windows in rows and columns across part of a front.
  void Windows(double x, double base, double w, double h, int rows, int cols, Win kind = Win::kSquare,
               double margin = 0.18) {
    // Nothing is drawn for zero or negative rows or columns, so the cell size is never a division
    // by zero.
    if (rows <= 0 || cols <= 0) return;
    // The area is split into equal cells, with a window centred in each cell and a margin on every
    // side. For example, 26 by 12 split into 1 row of 2 gives 13 by 12 cells. With margin 0.18,
    // the windows are 8.32 by 7.68, centred at x+6.5 and x+19.5, halfway up the strip.
    const double cellW = w / cols, cellH = h / rows;
    // index counts the windows row by row. Window uses it to choose which ones are boarded up when
    // the house is run down.
    int index = 0;
    for (int row = 0; row < rows; ++row)
      for (int col = 0; col < cols; ++col, ++index) {
        const double cx = x + cellW * (col + 0.5), cy = base - cellH * (row + 0.5);
        double ww = cellW * (1 - 2 * margin), wh = cellH * (1 - 2 * margin);
        // kTall windows keep three quarters of the width and kSmall keeps 70% of both sides. kBand
        // ignores the margin across and fills 92% of the cell's width, so a band of one column
        // runs nearly the whole strip.
        if (kind == Win::kTall) ww *= 0.75;
        if (kind == Win::kSmall) ww *= 0.7, wh *= 0.7;
        if (kind == Win::kBand) ww = cellW * 0.92;
        Window(cx, cy, ww, wh, kind, index);
      }
  }
  void Window(double cx, double cy, double w, double h, Win kind, int index) {
    // Converts the centre to the top-left corner.
    const double x = cx - w / 2, y = cy - h / 2;
    // An arch rises straight sides to w/2 below its top, then closes with a half circle of radius
    // w/2. From angle π to 2π, that half circle runs over the top, because y grows downward.
    if (kind == Win::kArched) {
      cairo_new_path(m_cr);
      cairo_move_to(m_cr, x, y + h);
      cairo_line_to(m_cr, x, y + w / 2);
      cairo_arc(m_cr, cx, y + w / 2, w / 2, M_PI, 2 * M_PI);
      cairo_line_to(m_cr, x + w, y + h);
      cairo_close_path(m_cr);
    } else {
      // Shop panes get a slightly rounder corner than the rest.
      m_c.RoundedRect(x, y, w, h, kind == Win::kShop ? 1 : 0.8);
    }
    // A blueprint window is one blueprint shape. The colour passed is ignored there, and there is
    // no frame, pane or glint.
    if (m_state.blueprint) {
      Shape(kWindow);
      return;
    }
    m_c.Fill(kWindowFrame);
    cairo_new_path(m_cr);
    // The frame is 12% of the window's smaller side, but never under 0.9 px. An 8.32 by 7.68
    // window therefore gets a 0.92 px frame, and its lit pane is inset by that much.
    const double f = std::max(0.9, std::min(w, h) * 0.12);
    m_c.RoundedRect(x + f, y + f, w - 2 * f, h - 2 * f, 0.5);
    m_c.LitFill(kWindow, 1.3);
    cairo_new_path(m_cr);
    // The mullion cross is drawn only on windows over 5 px both ways. A cross on anything smaller
    // would fill the pane, and shop and band panes get none.
    if (kind != Win::kShop && kind != Win::kBand && w > 5 && h > 5) {
      Line(cx, y + f, cx, y + h - f, kWindowFrame, 0.8);
      Line(x + f, cy, x + w - f, cy, kWindowFrame, 0.8);
    }
    // A glint from the light in the upper left pane.
    if (w > 4 && h > 4) Line(x + f + 0.8, y + f + 1.6, x + f + 1.6, y + f + 0.8, ArtRgb{236, 248, 255}, 0.8);
    // The outline goes on last so it sits over the frame's fill.
    m_c.RoundedRect(x, y, w, h, 0.8);
    m_c.Stroke(Darker(kInk, 0.0), 0.8);
    cairo_new_path(m_cr);
    // Run down: some windows boarded over.
    if (m_state.rundown && (index * 7 + m_row.model) % 3 == 0) {
      // A window is boarded when (index * 7 + model) % 3 == 0, which is fixed per model so every
      // run-down frame boards the same windows. For model 0, windows 0, 3, 6 and so on are
      // boarded; for model 1, windows 2, 5 and so on. Each gets two slightly tilted boards, at 30%
      // and 70% of its height, reaching 1 px past both sides.
      for (double t : {0.3, 0.7}) {
        Quad(x - 1, y + h * t - 1.2, x + w + 1, y + h * t - 0.2, x + w + 1, y + h * t + 1.4, x - 1, y + h * t + 0.4);
        m_c.Fill(kBoard);
        m_c.Stroke(Darker(kBoard, 0.45), 0.6);
        cairo_new_path(m_cr);
      }
    }
  }
  void Door(double cx, double base, double w, double h, ArtRgb colour = kDoor) {
    // The corner radius is capped at 1.5 and at half the width, so narrow doors stay rounded
    // rather than pointed.
    m_c.RoundedRect(cx - w / 2, base - h, w, h, std::min(w / 2, 1.5));
    Shape(Tone(colour), 0.8, 1.0);
    // The gold knob sits 28% of the width right of centre and a little below the middle. It is
    // drawn only outside blueprints and on doors wider than 4 px.
    if (!m_state.blueprint && w > 4) {
      m_c.Ellipse(cx + w * 0.28, base - h * 0.45, 0.7, 0.7);
      Flat(kGold);
    }
  }
  void Chimney(double x, double yBottom, double w, double h) {
    // yBottom is the chimney's foot. Callers place it above the wall top and, where the chimney is
    // drawn before the roof, let the roof cover its lower end.
    m_c.RoundedRect(x, yBottom - h, w, h, 0);
    Shape(Tone(kBrick), 0.6, 1.1);
    // The cap is 1 px wider on each side, 2 px high, and sits 1.5 px above the shaft's top.
    m_c.RoundedRect(x - 1, yBottom - h - 1.5, w + 2, 2, 0);
    Shape(Tone(Darker(kBrick, 0.2)), 0.3, 1.0);
  }
  void Columns(double x0, double x1, double base, double h, int n, ArtRgb colour = kFlowerWhite) {
    // The span is split into n equal steps, with a column centred in each. A column is 38% of its
    // step but at least 2 px wide. For example, six columns from -48 to 40 are 14.67 apart and
    // 5.57 wide.
    const double step = (x1 - x0) / n, cw = std::max(2.0, step * 0.38);
    for (int i = 0; i < n; ++i) {
      const double cx = x0 + step * (i + 0.5);
      m_c.RoundedRect(cx - cw / 2, base - h, cw, h, 0.5);
      Shape(Tone(colour), 1.2, 1.0);
    }
  }
  void Steps(double x, double base, double w, int n) {
    for (int i = 0; i < n; ++i) {
      // Slab 0 is the top one: the narrowest, at base - 2n. Each later slab is 4 px wider and 2 px
      // lower, and the slabs are 2.2 high so they overlap. For n = 3 the slabs are w wide at
      // base-6, w+4 at base-4 and w+8 at base-2. The wider lower slabs are drawn later and cover
      // the edge above.
      m_c.RoundedRect(x - i * 2, base - 2 * (n - i), w + i * 4, 2.2, 0);
      Shape(Tone(kConcrete), 0.3, 0.9);
    }
  }
  void Dome(double cx, double y, double r, ArtRgb colour) {
    // A half disc above y: the arc from π to 2π runs over the top because y grows downward.
    cairo_new_path(m_cr);
    cairo_arc(m_cr, cx, y, r, M_PI, 2 * M_PI);
    cairo_close_path(m_cr);
    Shape(Tone(colour), 1.3);
    // The gold finial stands 2 px above the crown and is not toned.
    m_c.Ellipse(cx, y - r - 2, 1.6, 2.4);
    Shape(kGold, 1.0, 0.9);
  }

  // Yard things.
  void Tree(double x, double y, double r) {
    // The trunk goes first so the crown covers its top. The crown is centred 1.35 r above the
    // foot, and a run-down tree's leaves are mixed toward dead grass.
    m_c.RoundedRect(x - r * 0.16, y - r * 0.9, r * 0.32, r * 0.95, 0.5);
    Shape(kTrunk, 0.6, 1.0);
    const ArtRgb leaf = m_state.rundown ? Mix(kLeaf, kGrassDead, 0.55) : kLeaf;
    m_c.Ellipse(x, y - r * 1.35, r, r * 0.92);
    Shape(leaf, 1.4);
    // The highlight sits to the upper left, and blueprints leave it out.
    if (!m_state.blueprint) {
      m_c.Ellipse(x - r * 0.3, y - r * 1.6, r * 0.45, r * 0.35);
      Flat(Lighter(leaf, 0.25));
    }
  }
  void Pine(double x, double y, double r) {
    // A 3 px trunk under a triangle that rises from 2 px above the foot to 3 r above it.
    m_c.RoundedRect(x - 1, y - 3, 2, 3, 0);
    Shape(kTrunk, 0.5, 0.8);
    m_c.Polygon({x - r, y - 2, x + r, y - 2, x, y - r * 3});
    Shape(Darker(kLeaf, 0.1), 1.2);
  }
  void Palm(double x, double y, double h) {
    cairo_new_path(m_cr);
    // The trunk curve is stroked twice: first 3.2 wide in ink, kept with stroke_preserve, then 1.8
    // wide in the trunk colour. The result is an outlined trunk.
    cairo_move_to(m_cr, x, y);
    cairo_curve_to(m_cr, x + 1, y - h * 0.4, x + 3, y - h * 0.7, x + 2, y - h);
    m_c.Colour(kInk);
    cairo_set_line_width(m_cr, 3.2);
    cairo_stroke_preserve(m_cr);
    m_c.Colour(Tone(kTrunk));
    cairo_set_line_width(m_cr, 1.8);
    cairo_stroke(m_cr);
    // Five fronds, 0.6 rad apart, are centred on straight up (-π/2). They spread from -π/2 - 1.2
    // to -π/2 + 1.2 around the crown.
    for (int i = 0; i < 5; ++i) {
      const double a = -M_PI / 2 + (i - 2) * 0.6;
      m_c.Ellipse(x + 2 + std::cos(a) * h * 0.28, y - h + std::sin(a) * h * 0.18 + 2, h * 0.2, h * 0.07);
      Shape(kLeafLight, 0.8, 0.9);
    }
  }
  void Bush(double x, double y, double r, ArtRgb colour = kLeaf) {
    // The ellipse is raised by 0.7 r so the bush sits on y rather than straddling it.
    m_c.Ellipse(x, y - r * 0.7, r, r * 0.75);
    Shape(m_state.rundown ? Mix(colour, kGrassDead, 0.5) : colour, 1.3, 1.0);
  }
  void Flowers(double x0, double x1, double y) {
    // Blueprints show no flowers.
    if (m_state.blueprint) return;
    int i = 0;
    // Dots are spaced 3.2 apart from x0 up to x1, coloured red, yellow, white in turn, with every
    // second dot raised 1.5. For example, -20 to -12 gives three dots, at -20, -16.8 and -13.6.
    // Run down, every dot takes the dead-grass colour.
    for (double x = x0; x <= x1; x += 3.2, ++i) {
      const ArtRgb c = i % 3 == 0 ? kFlowerRed : i % 3 == 1 ? kFlowerYellow : kFlowerWhite;
      m_c.Ellipse(x, y - (i % 2) * 1.5, 1.3, 1.3);
      m_c.Fill(m_state.rundown ? kGrassDead : c);
      cairo_new_path(m_cr);
    }
  }
  void Fence(double x0, double x1, double y, ArtRgb colour = kFlowerWhite) {
    // Pickets stand every 4 px. The 0.1 lets a picket land on x1 despite rounding in the repeated
    // sum. Run down, a picket whose truncated x is a multiple of 3 is broken to half height.
    for (double x = x0; x <= x1 + 0.1; x += 4) {
      const bool broken = m_state.rundown && static_cast<int>(x) % 3 == 0;
      m_c.RoundedRect(x - 0.9, y - (broken ? 3 : 6), 1.8, broken ? 3 : 6, 0.4);
      Shape(Tone(colour), 0.4, 0.7);
    }
    // One rail runs across all the pickets, 4.5 px above the ground.
    m_c.RoundedRect(x0, y - 4.5, x1 - x0, 1.2, 0);
    Shape(Tone(colour), 0.4, 0.6);
  }
  void Bench(double x, double y) {
    m_c.RoundedRect(x - 6, y - 4, 12, 2, 0.4);
    Shape(kWood, 0.5, 0.8);
    m_c.RoundedRect(x - 6, y - 7, 12, 2, 0.4);
    Shape(kWood, 0.5, 0.8);
  }
  void Lamp(double x, double y, double h) {
    Line(x, y, x, y - h, kInk, 1.4);
    m_c.Ellipse(x, y - h, 1.8, 1.8);
    Shape(kFlowerYellow, 1.0, 0.8);
  }
  // The player's pennant: a green flag on a white pole.
  void Pennant(double x, double y) {
    // The pennant is drawn only when all three flags are set: the lot belongs to the player, the
    // frame shows the flag, and it shows the yard.
    if (!m_state.player || !m_state.flag || !m_state.yard) return;
    // Pole outline, then a white core drawn over it.
    Line(x, y, x, y - 18, kInk, 2.2);
    Line(x, y, x, y - 18, kFlowerWhite, 1.0);
    m_c.Polygon({x + 0.5, y - 18, x + 9, y - 15.5, x + 0.5, y - 12.5});
    Shape(kPlayerMark, 1.2, 1.0);
  }
  // Run down: dead grass and litter about the yard.
  void Neglect(double x0, double x1, double y) {
    // Drawn only for a run-down frame that shows its yard, and never in blueprints.
    if (!m_state.rundown || !m_state.yard || m_state.blueprint) return;
    for (int i = 0; i < 5; ++i) {
      // Five patches at 10%, 30%, 50%, 70% and 90% of the span, each nudged by -3..3 px. The nudge
      // depends only on the patch and the model, so every frame of a model litters alike. For
      // model 0 the nudges are -3, -1, +1 and so on.
      const double x = x0 + (x1 - x0) * (0.1 + 0.2 * i) + ((i * 37 + m_row.model * 11) % 7) - 3;
      // The drops (i * 13) % 5 give 0, 3, 1, 4, 2 px below y.
      const double yy = y + ((i * 13) % 5);
      m_c.Ellipse(x, yy, 4.5, 1.6);
      Flat(kGrassDead);
      for (int k = -1; k <= 1; ++k) Line(x + k * 2, yy, x + k * 2.6, yy - 3, Darker(kGrassDead, 0.2), 0.8);
      // Patches 0, 2 and 4 also get a white scrap of litter.
      if (i % 2 == 0) {
        m_c.Polygon({x + 3, yy - 1, x + 6, yy - 2, x + 6.5, yy + 0.5, x + 3.4, yy + 1});
        Flat(kFlowerWhite);
      }
    }
  }

  // What a building's yard shows besides the building, on the ground line: the player's pennant at
  // flagX, flagDrop below it, and when run down the litter across -half..half, litterDrop below it.
  void Yard(double flagX, double flagDrop, double half, double litterDrop) {
    // Both drops are measured down from the ground line, so a look places its flag and litter in
    // its own foreground.
    Pennant(flagX, B() + flagDrop);
    Neglect(-half, half, B() + litterDrop);
  }

  // A sign board with a pictogram, standing on the front or hung on a post.
  void SignBoard(double cx, double cy, double w, double h, ArtRgb colour, Emblem emblem) {
    // Corners are rounded by 20% of the smaller side. The emblem's radius is 38% of it, so a 14 by
    // 8 board gets an emblem of radius 3.04.
    m_c.RoundedRect(cx - w / 2, cy - h / 2, w, h, std::min(w, h) * 0.2);
    Shape(Tone(colour), 0.8, 1.1);
    EmblemAt(cx, cy, std::min(w, h) * 0.38, emblem);
  }
  // Each emblem fits a circle of radius r around (cx, cy). Parts painted with Flat or dot
  // disappear in blueprints and parts drawn with Line turn light, so a blueprint keeps only an
  // emblem's lines.
  void EmblemAt(double cx, double cy, double r, Emblem e) {
    const ArtRgb ink = kTextLight;
    // dot fills a circle through Flat, so it follows Flat's blueprint rule.
    auto dot = [&](double x, double y, double rr, ArtRgb c) {
      m_c.Ellipse(x, y, rr, rr);
      Flat(c);
    };
    switch (e) {
      case Emblem::kNone:
        break;
      case Emblem::kDollar:
        m_c.Text("$", cx, cy, r * 2.2, true, kGold);
        break;
      case Emblem::kGear:
        // Going by the point count passed, an 8-pointed star with an inner radius of 72% of r, and
        // a steel hub.
        m_c.Star(cx, cy, r, r * 0.72, 8);
        Flat(ink);
        dot(cx, cy, r * 0.35, kSteel);
        break;
      case Emblem::kSaw:
        m_c.Star(cx, cy, r, r * 0.8, 12);
        Flat(ArtRgb{220, 224, 230});
        dot(cx, cy, r * 0.25, kInk);
        break;
      case Emblem::kEnvelope:
        m_c.RoundedRect(cx - r, cy - r * 0.65, 2 * r, 1.3 * r, 0.5);
        Flat(ink);
        Line(cx - r, cy - r * 0.65, cx, cy + r * 0.1, kInk, 0.8);
        Line(cx + r, cy - r * 0.65, cx, cy + r * 0.1, kInk, 0.8);
        break;
      case Emblem::kBook:
        m_c.Polygon({cx, cy - r * 0.5, cx - r, cy - r * 0.7, cx - r, cy + r * 0.6, cx, cy + r * 0.8});
        Flat(ink);
        m_c.Polygon({cx, cy - r * 0.5, cx + r, cy - r * 0.7, cx + r, cy + r * 0.6, cx, cy + r * 0.8});
        Flat(Darker(ink, 0.12));
        break;
      case Emblem::kDrop:
        cairo_new_path(m_cr);
        cairo_move_to(m_cr, cx, cy - r);
        cairo_curve_to(m_cr, cx + r, cy, cx + r * 0.8, cy + r, cx, cy + r);
        cairo_curve_to(m_cr, cx - r * 0.8, cy + r, cx - r, cy, cx, cy - r);
        Flat(kWater);
        break;
      case Emblem::kSnow:
        for (int i = 0; i < 3; ++i) {
          // Three lines through the centre at 0°, 60° and 120° give six arms.
          const double a = i * M_PI / 3;
          Line(cx - std::cos(a) * r, cy - std::sin(a) * r, cx + std::cos(a) * r, cy + std::sin(a) * r, ink, 1.2);
        }
        break;
      case Emblem::kWave:
        cairo_new_path(m_cr);
        cairo_move_to(m_cr, cx - r, cy + r * 0.3);
        // Unlike Line, this stroke keeps its colour in blueprint frames. The anchor's arc and the
        // cup's handle behave the same way.
        cairo_curve_to(m_cr, cx - r * 0.5, cy - r, cx + r * 0.3, cy - r, cx + r, cy);
        m_c.Colour(ink);
        cairo_set_line_width(m_cr, std::max(1.0, r * 0.35));
        cairo_stroke(m_cr);
        break;
      case Emblem::kReel:
        dot(cx, cy, r, ink);
        for (int i = 0; i < 5; ++i) {
          // Five holes on a circle at 55% of the radius, evenly 72° apart.
          const double a = i * 2 * M_PI / 5;
          dot(cx + std::cos(a) * r * 0.55, cy + std::sin(a) * r * 0.55, r * 0.22, kInk);
        }
        break;
      case Emblem::kAnchor:
        Line(cx, cy - r, cx, cy + r, ink, 1.3);
        Line(cx - r * 0.5, cy - r * 0.5, cx + r * 0.5, cy - r * 0.5, ink, 1.2);
        cairo_new_path(m_cr);
        cairo_arc(m_cr, cx, cy, r * 0.8, 0.2, M_PI - 0.2);
        m_c.Colour(ink);
        cairo_set_line_width(m_cr, 1.2);
        cairo_stroke(m_cr);
        break;
      case Emblem::kCart:
        m_c.Polygon({cx - r, cy - r * 0.6, cx + r, cy - r * 0.6, cx + r * 0.7, cy + r * 0.3, cx - r * 0.6, cy + r * 0.3});
        Flat(ink);
        dot(cx - r * 0.4, cy + r * 0.7, r * 0.22, ink);
        dot(cx + r * 0.4, cy + r * 0.7, r * 0.22, ink);
        break;
      case Emblem::kRecycle:
        for (int i = 0; i < 3; ++i) {
          // Three wedges, 120° apart, start at the top. Each points from the rim toward the next
          // wedge's side.
          const double a = -M_PI / 2 + i * 2 * M_PI / 3;
          m_c.Polygon({cx + std::cos(a) * r, cy + std::sin(a) * r, cx + std::cos(a + 1.6) * r * 0.7,
                       cy + std::sin(a + 1.6) * r * 0.7, cx + std::cos(a + 0.9) * r * 0.25, cy + std::sin(a + 0.9) * r * 0.25});
          Flat(ink);
        }
        break;
      case Emblem::kFlower:
        for (int i = 0; i < 5; ++i) {
          // Five red petals around a yellow centre, which is drawn last so it covers their inner
          // ends.
          const double a = i * 2 * M_PI / 5;
          dot(cx + std::cos(a) * r * 0.5, cy + std::sin(a) * r * 0.5, r * 0.42, kFlowerRed);
        }
        dot(cx, cy, r * 0.35, kFlowerYellow);
        break;
      case Emblem::kFlame:
        cairo_new_path(m_cr);
        cairo_move_to(m_cr, cx, cy - r);
        cairo_curve_to(m_cr, cx + r, cy - r * 0.2, cx + r * 0.6, cy + r, cx, cy + r);
        cairo_curve_to(m_cr, cx - r * 0.8, cy + r, cx - r, cy, cx, cy - r);
        Flat(kAccent);
        break;
      case Emblem::kCup:
        m_c.RoundedRect(cx - r * 0.7, cy - r * 0.5, r * 1.2, r * 1.2, r * 0.3);
        Flat(ink);
        cairo_new_path(m_cr);
        cairo_arc(m_cr, cx + r * 0.55, cy + r * 0.05, r * 0.3, -M_PI / 2, M_PI / 2);
        m_c.Colour(ink);
        cairo_set_line_width(m_cr, 1.0);
        cairo_stroke(m_cr);
        break;
      case Emblem::kLightning:
        m_c.Polygon({cx + r * 0.2, cy - r, cx - r * 0.6, cy + r * 0.15, cx - r * 0.05, cy + r * 0.15, cx - r * 0.25,
                     cy + r, cx + r * 0.6, cy - r * 0.2, cx + r * 0.05, cy - r * 0.2});
        Flat(kFlowerYellow);
        break;
      case Emblem::kNote:
        dot(cx - r * 0.3, cy + r * 0.55, r * 0.35, ink);
        Line(cx + r * 0.02, cy + r * 0.55, cx + r * 0.02, cy - r * 0.8, ink, 1.1);
        Line(cx + r * 0.02, cy - r * 0.8, cx + r * 0.6, cy - r * 0.45, ink, 1.1);
        break;
      case Emblem::kBed:
        m_c.RoundedRect(cx - r, cy - r * 0.1, 2 * r, r * 0.6, 0.5);
        Flat(ink);
        m_c.RoundedRect(cx - r, cy - r * 0.6, r * 0.7, r * 0.5, 0.5);
        Flat(ink);
        break;
      case Emblem::kClock:
        dot(cx, cy, r, ink);
        Line(cx, cy, cx, cy - r * 0.7, kInk, 1.0);
        Line(cx, cy, cx + r * 0.5, cy, kInk, 1.0);
        break;
      case Emblem::kWrench:
        Line(cx - r * 0.7, cy + r * 0.7, cx + r * 0.4, cy - r * 0.4, ink, std::max(1.2, r * 0.35));
        m_c.Ellipse(cx + r * 0.5, cy - r * 0.5, r * 0.4, r * 0.4);
        Flat(ink);
        break;
      case Emblem::kStar:
        m_c.Star(cx, cy, r, r * 0.45, 5);
        Flat(kGold);
        break;
    }
  }

  // A striped awning over a shop front.
  void Awning(double x, double y, double w, ArtRgb a, ArtRgb b) {
    // There are at least three stripes and about one per 6 px. An awning 72 wide gets 12 stripes
    // of 6 px.
    const int stripes = std::max(3, static_cast<int>(w / 6));
    const double sw = w / stripes;
    for (int i = 0; i < stripes; ++i) {
      // Each stripe is a parallelogram 7 px deep, its lower edge 1.5 px right of its upper one.
      m_c.Polygon({x + i * sw, y, x + (i + 1) * sw, y, x + (i + 1) * sw + 1.5, y + 7, x + i * sw + 1.5, y + 7});
      // In blueprints each stripe is a blueprint shape. Otherwise the stripes alternate the two
      // toned colours.
      if (m_state.blueprint) {
        Shape(a);
      } else {
        m_c.Fill(Tone(i % 2 == 0 ? a : b));
        cairo_new_path(m_cr);
      }
    }
    // One outline around the whole awning, outside blueprints only.
    m_c.Polygon({x, y, x + w, y, x + w + 1.5, y + 7, x + 1.5, y + 7});
    if (!m_state.blueprint) m_c.Stroke(kInk, 1.0);
    cairo_new_path(m_cr);
    // A half-drowned ellipse under each stripe gives the scalloped edge. Blueprints build the path
    // and clear it, so they show no scallops.
    for (int i = 0; i < stripes; ++i) {
      m_c.Ellipse(x + (i + 0.5) * sw + 1.5, y + 7, sw / 2, 1.6);
      if (!m_state.blueprint) m_c.Fill(Tone(i % 2 == 0 ? a : b)), m_c.Stroke(kInk, 0.7);
      cairo_new_path(m_cr);
    }
  }

  // Grounds of a park: a lawn seen from above at the map's slant, bordered by a low hedge.
  void Lawn(double x0, double y0, double x1, double y1) {
    // The lawn's top edge is pushed right and its bottom edge pulled in, each by 18% of its
    // height, to match the oblique view.
    const double slant = (y1 - y0) * 0.18;
    m_c.Polygon({x0, y1, x1 - slant, y1, x1, y0, x0 + slant, y0});
    Shape(m_state.rundown ? Mix(kGrass, kGrassDead, 0.6) : kGrass, 0.5);
    if (!m_state.blueprint) {
      // The polygon is rebuilt for each stroke: a 3 px hedge in leaf green, then a 1 px ink edge
      // over it. The path is cleared after each.
      m_c.Polygon({x0, y1, x1 - slant, y1, x1, y0, x0 + slant, y0});
      m_c.Stroke(m_state.rundown ? Mix(kLeaf, kGrassDead, 0.5) : Darker(kLeaf, 0.1), 3.0);
      cairo_new_path(m_cr);
      m_c.Polygon({x0, y1, x1 - slant, y1, x1, y0, x0 + slant, y0});
      m_c.Stroke(kInk, 1.0);
      cairo_new_path(m_cr);
    }
  }
  // xy holds x, y pairs, so it needs at least one pair. A trailing odd number is ignored.
  void Path(const std::vector<double>& xy, double width) {
    cairo_new_path(m_cr);
    cairo_move_to(m_cr, xy[0], xy[1]);
    for (size_t i = 2; i + 1 < xy.size(); i += 2) cairo_line_to(m_cr, xy[i], xy[i + 1]);
    // A blueprint path is a single 1 px light line.
    if (m_state.blueprint) {
      m_c.Colour(ArtRgb{236, 244, 255});
      cairo_set_line_width(m_cr, 1.0);
      cairo_stroke(m_cr);
      return;
    }
    // A border 1.5 px wider is stroked first with stroke_preserve, keeping the same path for the
    // sand stroke on top.
    m_c.Colour(Darker(kSand, 0.15));
    cairo_set_line_width(m_cr, width + 1.5);
    cairo_stroke_preserve(m_cr);
    m_c.Colour(Tone(kSand));
    cairo_set_line_width(m_cr, width);
    cairo_stroke(m_cr);
  }
  void Water(double cx, double cy, double rx, double ry) {
    m_c.Ellipse(cx, cy, rx, ry);
    // Run-down water is mixed 40% toward dirt.
    Shape(m_state.rundown ? Mix(kWater, kDirt, 0.4) : kWater, 1.2);
    if (!m_state.blueprint) {
      m_c.Ellipse(cx - rx * 0.3, cy - ry * 0.3, rx * 0.3, ry * 0.18);
      Flat(Lighter(kWater, 0.45));
    }
  }
  void Fountain(double cx, double cy, double r) {
    // The basin goes first, then the water inset in it, then the spout column standing from the
    // basin's middle.
    m_c.Ellipse(cx, cy, r, r * 0.5);
    Shape(kConcrete, 0.6);
    Water(cx, cy - 0.5, r * 0.8, r * 0.36);
    m_c.RoundedRect(cx - 1.2, cy - r * 0.9, 2.4, r * 0.9, 0.5);
    Shape(kConcrete, 0.6, 0.8);
    if (!m_state.blueprint && !m_state.rundown)
      for (int side : {-1, 1}) {
        // The two jets arc out left and right from the spout top. They are drawn only when the
        // frame is neither a blueprint nor run down, so a run-down fountain is dry.
        cairo_new_path(m_cr);
        cairo_move_to(m_cr, cx, cy - r * 0.9);
        cairo_curve_to(m_cr, cx + side * r * 0.3, cy - r * 1.4, cx + side * r * 0.6, cy - r * 1.0, cx + side * r * 0.7,
                       cy - r * 0.2);
        m_c.Colour(Lighter(kWater, 0.5));
        cairo_set_line_width(m_cr, 1.3);
        cairo_stroke(m_cr);
      }
  }

 private:
  // The canvas supplies the fills, outlines, polygons and text, while m_cr is its context for the
  // helpers that call cairo directly.
  ArtCanvas& m_c;
  cairo_t* m_cr;
  // The row gives the bounds and the model number, which varies the boarded windows and the
  // litter.
  const HouseRow& m_row;
  const HouseState& m_state;
};

// --- The looks -------------------------------------------------------------------------------------

void DrawLot(Builder& b) {
  // The lawn reaches from 24 above the ground line to 14 below it, inset 4 px from the bounds on
  // each side.
  const double y0 = -24, y1 = b.B() + 14, x0 = b.L() + 4, x1 = b.R() - 4;
  b.Lawn(x0, y0, x1, y1);
  // The fence runs along the lawn's front, 1 px inside its bottom edge.
  b.Fence(x0 + 2, x1 - 6, y1 - 1);
  // The lot's sign: a board on two posts at the back left, showing a little house.
  b.Line(x0 + 14, y0 + 12, x0 + 14, y0 + 2, kInk, 1.6);
  b.Line(x0 + 30, y0 + 12, x0 + 30, y0 + 2, kInk, 1.6);
  // The board straddles the posts' tops, centred between them.
  b.SignBoard(x0 + 22, y0 - 2, 24, 13, kFlowerWhite, Emblem::kNone);
  // A small house shape in the accent colour, painted over the blank board.
  b.Quad(x0 + 16, y0 + 1, x0 + 28, y0 + 1, x0 + 28, y0 - 4, x0 + 16, y0 - 4);
  b.Shape(kAccent, 0.5, 0.6);
  // The pennant and the litter are placed by hand, because the lot has no ground line of its own
  // to hang them from.
  b.Pennant(x1 - 10, y1 - 8);
  b.Neglect(x0 + 8, x1 - 8, (y0 + y1) / 2 + 4);
}

// The bungalow: one hipped box with two windows, a door, a chimney and a tree at its left.
void DrawBungalow(Builder& b) {
  const double base = b.B();
  b.Shadow(-21, base, 32, 26, 20);
  // The tree is drawn before the house so the wall covers its edge.
  b.Tree(-32, base + 2, 8);
  b.Block(-21, base, 32, 20, 20, b.Wall(kWall));
  b.Windows(-21, base - 3, 12, 14, 1, 1);
  b.Windows(-1, base - 3, 12, 14, 1, 1);
  b.Door(-5, base, 6, 12);
  // The chimney goes in before the hip roof, so the roof covers its foot.
  b.Chimney(2, base - 24, 4, 8);
  b.Hip(-21, base, 32, 20, 20, kRoofTile, 11);
  b.Flowers(-20, -12, base + 2);
  b.Yard(30, 10, 36, 8);
}

void DrawFarmhouse(Builder& b) {
  const double base = b.B();
  // The silo and the little barn beside the house: theirs is red wood, never painted.
  b.Shadow(-18, base, 26, 40, 20);
  b.Block(-35, base - 2, 10, 34, 10, Darker(kConcrete, 0.05), Mat::kMetal);
  // The dome is centred on the silo top's middle: the front's middle (-30) plus half its 5 px
  // depth shift gives -27.5. It sits 2 px higher, about half the depth rise.
  b.Dome(-35 + 5 + 2.5, base - 2 - 34 - 2, 7.5, kRoofSlate);
  b.Block(20, base + 4, 13, 14, 12, kBrick, Mat::kWood);
  b.Gable(20, base + 4, 13, 14, 12, kRoofBrown, 7, 1.5);
  b.Block(-18, base, 26, 26, 20, b.Wall(kWall), Mat::kWood);
  b.Windows(-18, base - 14, 26, 12, 1, 2);
  b.Windows(-18, base, 12, 13, 1, 1);
  b.Door(3, base, 6, 11);
  // The gable end takes the same paint as the walls.
  b.FrontGable(-18, base, 26, 26, 20, kRoofTile, 13, b.Wall(kWall));
  b.Yard(30, 14, 30, 10);
}

void DrawTownhome(Builder& b) {
  // Three houses in a row under one roof, each a third of the 88 px front (29.3 px).
  const double base = b.B(), x = -50, w = 88, h = 36, d = 18;
  b.Shadow(x, base, w, h, d);
  b.Block(x, base, w, h, d, b.Wall(kWall), Mat::kBrick);
  for (int unit = 0; unit < 3; ++unit) {
    const double ux = x + unit * w / 3;
    // A darker line marks each party wall after the first house.
    if (unit > 0) b.Line(ux, base, ux, base - h, Darker(b.Wall(kWall), 0.35), 1.6);
    b.Windows(ux, base - 17, w / 3, 18, 1, 2);
    b.Windows(ux, base, w / 6, 16, 1, 1);
    const ArtRgb doors[] = {kDoor, ArtRgb{70, 110, 160}, ArtRgb{150, 60, 60}};
    // Each house's door stands at 70% of its width, coloured from the doors list in order.
    b.Door(ux + w / 3 * 0.7, base, 6, 12, doors[unit]);
  }
  b.Gable(x, base, w, h, d, kRoofSlate, 12);
  // The chimneys go on after the roof, so they stand over it, one per house.
  for (int unit = 0; unit < 3; ++unit) b.Chimney(x + unit * w / 3 + 20, base - h - 8, 4, 8);
  b.Bush(x - 2, base + 2, 4);
  b.Yard(48, 12, 50, 10);
}

void DrawModern(Builder& b) {
  const double base = b.B();
  b.Shadow(-62, base, 92, 46, 26);
  // The lower storey is 92 wide. The upper storey, 58 wide, is set on its flat roof afterwards, so
  // it covers that roof's middle.
  b.Block(-62, base, 92, 22, 26, b.Wall(kWall));
  b.Windows(-62, base - 2, 60, 16, 1, 1, Win::kBand, 0.1);
  b.Door(14, base, 8, 15, kSteel);
  b.FlatRoof(-62, base, 92, 22, 26, kRoofFlat);
  b.Block(-44, base - 22, 58, 22, 20, b.Wall(kWall));
  b.Windows(-44, base - 24, 58, 16, 1, 3, Win::kBand, 0.08);
  b.FlatRoof(-44, base - 22, 58, 22, 20, kRoofFlat);
  // A carport with a car.
  b.Block(34, base + 2, 26, 4, 18, kWood, Mat::kWood);
  b.Quad(36, base + 1, 54, base + 1, 56, base - 4, 38, base - 4);
  b.Shape(kAlert, 1.0, 1.0);
  b.Bush(-66, base + 4, 5);
  b.Yard(64, 14, 60, 12);
}

void DrawHacienda(Builder& b) {
  const double base = b.B();
  b.Shadow(-56, base, 96, 34, 28);
  // The low side wing at the left goes first, so the main block covers its right end.
  b.Block(-68, base - 2, 22, 18, 18, b.Wall(kWall));
  b.Windows(-68, base - 4, 22, 12, 1, 1, Win::kArched);
  b.Hip(-68, base - 2, 22, 18, 18, kRoofTile, 8);
  b.Block(-46, base, 90, 26, 28, b.Wall(kWall));
  // The arcade along the front.
  for (int i = 0; i < 5; ++i) {
    // Five arched openings, 18 apart, are centred at -37, -19, -1, 17 and 35. All share index 1,
    // so when run down they are boarded together or not at all: boarded exactly when model % 3 ==
    // 2.
    const double cx = -46 + 9 + i * 18;
    b.Window(cx, base - 8, 11, 15, Win::kArched, 1);
  }
  b.Hip(-46, base, 90, 26, 28, kRoofTile, 13, 4);
  b.Palm(56, base + 6, 34);
  b.Bush(-30, base + 4, 4, kLeafLight);
  b.Yard(48, 16, 60, 12);
}

void DrawPalace(Builder& b) {
  const double base = b.B();
  b.Shadow(-64, base, 124, 56, 24);
  // Two wings, the hall between them with its columns, pediment and dome.
  for (double x : {-66.0, 26.0}) {
    // Both wings are drawn before the hall, so the hall covers their inner ends.
    b.Block(x, base - 2, 32, 36, 20, b.Wall(kWall), Mat::kStone);
    b.Windows(x, base - 4, 32, 30, 2, 2, Win::kTall);
    b.Hip(x, base - 2, 32, 36, 20, kRoofSlate, 9);
  }
  b.Block(-34, base, 60, 48, 26, b.Wall(kWall), Mat::kStone);
  b.Windows(-34, base - 22, 60, 24, 1, 4, Win::kArched);
  b.Door(-4, base - 4, 10, 16, kDoor);
  b.Columns(-32, 24, base - 4, 20, 5);
  b.Steps(-18, base, 28, 3);
  b.FlatRoof(-34, base, 60, 48, 26, kRoofSlate);
  // The pediment is a triangle over the hall's top, peaking 12 px above it at x = -4.
  b.Quad(-36, base - 48, 28, base - 48, 28, base - 48, -4, base - 60);
  b.Shape(b.Wall(kWall), 0.7);
  // The dome goes on after the pediment and stands above it.
  b.Dome(2, base - 62, 13, kRoofGreen);
  b.Tree(-60, base + 20, 6);
  b.Yard(64, 18, 64, 14);
}

void DrawBank(Builder& b) {
  const double base = b.B();
  b.Shadow(-54, base, 100, 48, 24);
  // The bank is drawn in stone and is never painted.
  b.Block(-54, base, 100, 40, 24, b.Tone(kWallStone), Mat::kStone);
  b.FlatRoof(-54, base, 100, 40, 24, kRoofFlat);
  // The steps span nearly the whole front, and the columns stand on their top, 6 px up.
  b.Steps(-50, base, 92, 3);
  b.Columns(-48, 40, base - 6, 28, 6, kFlowerWhite);
  // The pediment, a triangle peaking 16 px above the colonnade, goes on first. The entablature
  // band is drawn over its foot.
  b.Quad(-56, base - 34, 48, base - 34, 48, base - 34, -4, base - 50);
  b.Shape(b.Tone(kWallStone), 0.7);
  b.Quad(-56, base - 40, 48, base - 40, 48, base - 34, -56, base - 34);
  b.Shape(b.Tone(kWallStone), 0.5);
  // The dollar sign is placed on the pediment's face.
  b.SignBoard(-4, base - 42, 14, 8, kMoney, Emblem::kDollar);
  b.Yard(56, 14, 56, 12);
}

void DrawWorkshop(Builder& b) {
  const double base = b.B();
  b.Shadow(-58, base, 100, 36, 28);
  b.Block(-58, base, 100, 28, 28, b.Tone(kBrick), Mat::kBrick);
  // A sawtooth roof of three teeth, glazed on their steep side.
  for (int i = 0; i < 3; ++i) {
    // Each tooth is a third of the front, so 33.3 px wide.
    const double x = -58 + i * 100.0 / 3, w = 100.0 / 3, top = base - 28;
    // The tooth's roof slope climbs toward its right end.
    b.Quad(x, top, x + w, top, x + w + 6, top - 5, x + w - 2, top - 14);
    b.Shape(kRoofSlate);
    // The steep side is a glazed triangle; the repeated corner makes the quad three-sided.
    b.Quad(x + w - 2, top - 14, x + w + 6, top - 5, x + w + 6, top - 5, x + w - 2, top - 6);
    b.Shape(kWindow, 0.8, 1.0);
  }
  // The roof's end face on the right. Its 14 and 10.6 px are the depth shift of the 28 px deep box
  // (28 × 0.5 and 28 × 0.38).
  b.Quad(-58 + 100, base - 28, -58 + 100 + 14, base - 28 - 10.6, -58 + 100 + 14, base - 38, -58 + 100, base - 30);
  b.Shape(kRoofSlate, 0.5);
  b.Door(-22, base, 28, 20, kSteel);
  // Five slats across the roll-up door, 3.3 px apart, spanning exactly the door's width (-36 to
  // -8).
  for (int i = 1; i < 6; ++i) b.Line(-36, base - i * 3.3, -8, base - i * 3.3, Darker(kSteel, 0.3), 0.8);
  b.Windows(4, base - 6, 34, 14, 1, 2);
  b.SignBoard(20, base - 22, 16, 10, kAccent, Emblem::kGear);
  b.Yard(56, 12, 56, 12);
}

void DrawSawmill(Builder& b) {
  const double base = b.B();
  b.Shadow(-56, base, 86, 46, 26);
  // The chimney stands behind the mill. Its foot, at base-40, is above the wall top, so the gable
  // roof covers it.
  b.Chimney(-40, base - 40, 6, 16);
  b.Block(-56, base, 86, 34, 26, b.Tone(kWood), Mat::kWood);
  b.Gable(-56, base, 86, 34, 26, kRoofBrown, 14);
  b.Door(-14, base, 22, 22, Darker(kWood, 0.35));
  b.Windows(-56, base - 8, 28, 16, 1, 2);
  b.SignBoard(16, base - 22, 14, 14, kFlowerWhite, Emblem::kSaw);
  // Logs stacked by the mill.
  for (int row = 0; row < 3; ++row)
    for (int i = 0; i < 3 - row; ++i) {
      // A stack of three, two and one logs, each row 6 px up and 4 px right. Each log is a thick
      // ink line with a narrower wood line drawn over it.
      b.Line(36 + i * 8 + row * 4, base + 8 - row * 6, 58 + i * 2 + row * 4, base + 2 - row * 6, kInk, 6.0);
      b.Line(36 + i * 8 + row * 4, base + 8 - row * 6, 58 + i * 2 + row * 4, base + 2 - row * 6, b.Tone(kWood), 4.4);
    }
  b.Yard(62, 16, 56, 12);
}

void DrawOffice(Builder& b) {
  const double base = b.B();
  b.Shadow(-38, base, 62, 38, 18);
  b.Block(-38, base, 62, 34, 18, b.Tone(kWallStone));
  b.Windows(-38, base - 2, 62, 30, 2, 4);
  b.Door(-7, base, 8, 13, kBorder);
  b.FlatRoof(-38, base, 62, 34, 18, kRoofFlat);
  b.SignBoard(-7, base - 34, 26, 9, kBorder, Emblem::kEnvelope);
  b.Yard(38, 8, 40, 8);
}

// Shared by the library and the museum, which differ only in colours, emblem and whether the dome
// is drawn.
void DrawCivic(Builder& b, ArtRgb wall, ArtRgb roof, Emblem emblem, bool dome) {
  const double base = b.B();
  b.Shadow(-52, base, 96, 44, 24);
  b.Block(-52, base, 96, 38, 24, b.Tone(wall), Mat::kStone);
  b.Windows(-52, base - 4, 96, 30, 1, 6, Win::kTall);
  b.Steps(-20, base, 32, 3);
  b.Columns(-24, 16, base - 6, 26, 4);
  b.Door(-4, base - 6, 10, 14);
  b.Gable(-52, base, 96, 38, 24, roof, 12);
  // The dome rises over the gable's middle.
  if (dome) b.Dome(0, base - 52, 14, kRoofGreen);
  b.SignBoard(-4, base - 44, 16, 9, kBorder, emblem);
  b.Yard(52, 14, 56, 12);
}

void DrawWaterWorks(Builder& b) {
  const double base = b.B();
  b.Shadow(-56, base, 60, 30, 22);
  // The water tower: a tank on legs.
  for (double x : {18.0, 26.0, 38.0, 46.0}) b.Line(x, base + 2, x + (x < 32 ? 4 : -4), base - 38, kInk, 2.0);
  // The four legs run from the ground to base-38, each leaning 4 px inward, so they meet the
  // tank's bottom between 22 and 42. The tank is a metal box 32 wide, resting on them.
  b.Block(16, base - 38, 32, 18, 12, b.Tone(Lighter(kWater, 0.2)), Mat::kMetal);
  // The dome is centred on the tank's top: its front middle (32) plus half the 6 px depth shift
  // gives 35.
  b.Dome(16 + 16 + 3, base - 58, 18, b.Tone(kSteel));
  b.SignBoard(32, base - 48, 12, 10, kFlowerWhite, Emblem::kDrop);
  // The pumping house is drawn after the tower, beside it rather than over it.
  b.Block(-56, base, 60, 26, 22, b.Tone(kWallStone), Mat::kBrick);
  b.Windows(-56, base - 4, 60, 18, 1, 4);
  b.Door(-26, base, 10, 14, kSteel);
  b.FlatRoof(-56, base, 60, 26, 22, kRoofFlat);
  b.Yard(60, 14, 56, 12);
}

void DrawIceRink(Builder& b) {
  const double base = b.B();
  b.Shadow(-58, base, 104, 34, 28);
  b.Block(-58, base, 104, 26, 28, b.Tone(ArtRgb{210, 228, 240}), Mat::kMetal);
  // The arched roof rises 22 px over the 26 px walls.
  b.Barrel(-58, base, 104, 26, 28, ArtRgb{120, 170, 210}, 22);
  b.Door(-6, base, 16, 14, kBorder);
  b.Windows(-58, base - 4, 40, 14, 1, 3);
  b.Windows(20, base - 4, 26, 14, 1, 2);
  b.SignBoard(-6, base - 30, 18, 12, kBorder, Emblem::kSnow);
  b.Yard(58, 14, 56, 12);
}

void DrawSurfShop(Builder& b) {
  const double base = b.B();
  // The sand patch is the first thing drawn, so the shop and its shadow lie on it.
  b.Quad(-60, base + 20, 60, base + 20, 64, base - 24, -56, base - 24);
  b.Shape(b.Tone(kSand), 0.3);
  b.Shadow(-36, base, 58, 30, 22);
  b.Block(-36, base, 58, 24, 22, b.Tone(ArtRgb{120, 200, 210}), Mat::kWood);
  b.Windows(-36, base - 2, 30, 16, 1, 1, Win::kShop);
  b.Door(6, base, 10, 15, b.Tone(kWood));
  b.Gable(-36, base, 58, 24, 22, ArtRgb{236, 200, 110}, 12, 4);
  // Surfboards leaning on the wall.
  const ArtRgb boards[] = {kAccent, kFlowerRed, kFlowerYellow};
  // The three boards, 5 px apart, lean left of the shop's wall.
  for (int i = 0; i < 3; ++i) {
    b.Quad(-50 + i * 5, base, -47 + i * 5, base, -46 + i * 5, base - 26, -48 + i * 5, base - 27);
    b.Shape(boards[i], 1.0, 1.0);
  }
  b.Palm(40, base + 8, 40);
  b.SignBoard(-7, base - 34, 16, 9, kBorder, Emblem::kWave);
  b.Yard(58, 16, 56, 12);
}

void DrawCinema(Builder& b) {
  const double base = b.B();
  b.Shadow(-54, base, 100, 44, 26);
  b.Block(-54, base, 100, 40, 26, b.Tone(ArtRgb{150, 70, 90}), Mat::kPlain);
  b.FlatRoof(-54, base, 100, 40, 26, kRoofFlat);
  // The marquee over the doors, lit with bulbs.
  b.Quad(-40, base - 18, 32, base - 18, 36, base - 26, -36, base - 26);
  // The marquee board spans most of the front, 18 to 26 px above the ground.
  b.Shape(b.Tone(kFlowerWhite), 0.5);
  if (!b.State().blueprint)
    for (double x = -36; x < 32; x += 6) {
      // A near-zero-length stroke 2.4 wide makes each bulb: one every 6 px from -36 to 30, twelve
      // in all. They are left out of blueprints.
      b.Line(x, base - 18, x + 0.1, base - 18, kFlowerYellow, 2.4);
    }
  b.Door(-16, base, 10, 14, kAlert);
  b.Door(-2, base, 10, 14, kAlert);
  b.Windows(-54, base - 2, 14, 14, 1, 1, Win::kShop);
  b.Windows(32, base - 2, 14, 14, 1, 1, Win::kShop);
  b.SignBoard(-4, base - 33, 18, 12, kInk, Emblem::kReel);
  b.Yard(56, 14, 56, 12);
}

void DrawMarina(Builder& b) {
  const double base = b.B();
  // The basin, the jetty and two boats; the harbour office behind.
  b.Quad(-62, base + 24, 40, base + 24, 46, base - 8, -56, base - 8);
  // The basin is drawn first, and the jetty over it.
  b.Shape(b.Tone(kWater), 0.6);
  b.Quad(-10, base + 22, -2, base + 22, 2, base - 8, -6, base - 8);
  b.Shape(b.Tone(kWood), 0.5, 1.0);
  for (int i = 0; i < 2; ++i) {
    // The boats sit at -40 and 10, the second 6 px further back. Each has a hull, a 17 px mast and
    // a triangular sail.
    const double x = -40 + i * 50, y = base + 10 - i * 6;
    b.Quad(x - 10, y - 3, x + 10, y - 3, x + 6, y + 3, x - 7, y + 3);
    b.Shape(kFlowerWhite, 1.0, 1.0);
    b.Line(x, y - 3, x, y - 20, kInk, 1.2);
    b.Quad(x + 0.6, y - 20, x + 0.6, y - 5, x + 9, y - 5, x + 0.6, y - 20);
    b.Shape(i == 0 ? kAlert : kFlowerYellow, 0.8, 0.8);
  }
  // The office's shadow comes after the water, so it falls on the basin. The office stands 12 px
  // back on the far shore.
  b.Shadow(-30, base - 12, 50, 28, 20);
  b.Block(-30, base - 12, 50, 22, 20, b.Tone(kWall), Mat::kWood);
  b.Windows(-30, base - 14, 50, 16, 1, 3);
  b.Gable(-30, base - 12, 50, 22, 20, kRoofSlate, 10);
  b.SignBoard(40, base - 30, 14, 12, kBorder, Emblem::kAnchor);
  b.Line(40, base - 24, 40, base - 6, kInk, 1.6);
  // The pennant is placed directly rather than through Yard, so a run-down marina shows no litter.
  b.Pennant(58, base + 18);
}

void DrawShopFront(Builder& b, ArtRgb wall, ArtRgb awningA, ArtRgb awningB, Emblem emblem, double w, int floors) {
  // The front is centred 6 px left of the origin. Height is 18 px per floor plus 4, so 22 for one
  // floor and 40 for two. A front of more than one floor is brick.
  const double base = b.B(), x = -w / 2 - 6, h = 18.0 * floors + 4;
  b.Shadow(x, base, w, h, 22);
  b.Block(x, base, w, h, 22, b.Tone(wall), floors > 1 ? Mat::kBrick : Mat::kPlain);
  // The shop window fills the left 62% of the front, and the door stands at 80%.
  b.Windows(x, base - 2, w * 0.62, 15, 1, 1, Win::kShop, 0.06);
  b.Door(x + w * 0.8, base, 9, 14, kDoor);
  // Upper windows appear only on a front of more than one floor.
  if (floors > 1) b.Windows(x, base - 22, w, 16, 1, 3);
  // The awning is 1 px wider than the front on each side, and is drawn after the windows so it
  // overhangs their tops.
  b.Awning(x - 1, base - 19, w + 2, awningA, awningB);
  b.FlatRoof(x, base, w, h, 22, kRoofFlat);
  // The sign is centred on the front near its top, 40% of the width but at most 30 px: a 70 px
  // front gets a 28 px sign. Callers draw the yard after this.
  b.SignBoard(x + w / 2, base - h + 5, std::min(30.0, w * 0.4), 10, awningA, emblem);
}

void DrawCostMart(Builder& b) {
  const double base = b.B();
  b.Shadow(-60, base, 110, 30, 30);
  b.Block(-60, base, 110, 28, 30, b.Tone(kWallStone));
  // A red band across the front, 16 to 22 px up.
  b.Quad(-60, base - 22, 50, base - 22, 50, base - 16, -60, base - 16);
  b.Shape(kAlert, 0.4, 1.0);
  b.Windows(-60, base - 2, 110, 14, 1, 5, Win::kShop, 0.08);
  b.Door(-5, base, 14, 13, kBorder);
  b.FlatRoof(-60, base, 110, 28, 30, kRoofFlat);
  b.SignBoard(-5, base - 30, 20, 10, kAlert, Emblem::kCart);
  // Eleven parking lines, every 10 px from -54 to 46, in front of the store. They are left out of
  // blueprints.
  if (!b.State().blueprint)
    for (double x = -54; x < 50; x += 10) b.Line(x, base + 18, x + 3, base + 6, kFlowerWhite, 1.0);
  b.Yard(58, 14, 56, 12);
}

void DrawRecycling(Builder& b) {
  const double base = b.B();
  b.Shadow(-60, base, 90, 34, 28);
  b.Block(-60, base, 90, 30, 28, b.Tone(ArtRgb{150, 176, 140}), Mat::kMetal);
  b.Gable(-60, base, 90, 30, 28, kRoofGreen, 10);
  b.Door(-20, base, 24, 20, kSteel);
  b.SignBoard(14, base - 18, 16, 16, kMoney, Emblem::kRecycle);
  const ArtRgb bins[] = {kMoney, kBorder, kFlowerYellow};
  for (int i = 0; i < 3; ++i) {
    // Three bins, each 9 px right and 2 px further back than the last.
    b.Block(40 + i * 9, base + 6 - i * 2, 8, 9, 6, bins[i]);
  }
  b.Yard(66, 18, 60, 12);
}

void DrawGardenCenter(Builder& b) {
  const double base = b.B();
  b.Shadow(-58, base, 90, 30, 28);
  // The glass texture covers the wall with glazing under the arched roof.
  b.Block(-58, base, 90, 24, 28, b.Tone(ArtRgb{200, 232, 210}), Mat::kGlass);
  b.Barrel(-58, base, 90, 24, 28, ArtRgb{190, 226, 214}, 18);
  b.Door(-14, base, 12, 15, kLeaf);
  // Bushes in rows of three: i % 3 picks the column and i / 3 the row. Three stand at base+8 and
  // two behind at base+0, alternating between the two greens.
  for (int i = 0; i < 5; ++i) b.Bush(36 + (i % 3) * 9, base + 8 - (i / 3) * 8, 4, i % 2 ? kLeaf : kLeafLight);
  b.Flowers(-56, -20, base + 4);
  b.SignBoard(-14, base - 30, 16, 10, kLeaf, Emblem::kFlower);
  b.Yard(62, 14, 58, 12);
}

void DrawRefinery(Builder& b) {
  const double base = b.B();
  b.Shadow(-60, base, 70, 40, 24);
  for (int i = 0; i < 2; ++i) {
    // The second tank is 30 px right and 3 px lower. Each dome is centred on its tank's top: front
    // middle plus half the 8 px depth shift.
    const double x = -60 + i * 30;
    b.Block(x, base - 2 + i * 3, 24, 22, 16, b.Tone(kFlowerWhite), Mat::kMetal);
    b.Dome(x + 12 + 4, base - 24 + i * 3 - 2, 13, b.Tone(kSteel));
  }
  // Two stacks and the pipe between them, a flame on top of one.
  b.Block(16, base, 8, 60, 6, b.Tone(kSteel), Mat::kMetal);
  // The two stacks are narrow metal boxes, 60 and 50 high.
  b.Block(34, base, 8, 50, 6, b.Tone(kSteel), Mat::kMetal);
  // Each pipe is an ink line with the accent colour drawn over it, at two heights between the
  // tanks and the second stack.
  for (double y : {base - 20, base - 36}) b.Line(-4, y, 34, y, kInk, 3.0), b.Line(-4, y, 34, y, kAccent, 1.6);
  // The flame sits on top of the first stack. Its centre of 21 is the stack's middle (20) shifted
  // about half its depth.
  b.EmblemAt(21, base - 64, 4, Emblem::kFlame);
  b.Block(46, base + 4, 18, 14, 10, b.Tone(kWallStone));
  b.Yard(62, 18, 60, 12);
}

void DrawBusiness(Builder& b) {
  const double base = b.B();
  // The shadow is cast from the tall glass tower only, as it throws the longest one.
  b.Shadow(-36, base, 60, 78, 26);
  b.Block(-60, base, 34, 28, 22, b.Tone(kWallStone), Mat::kStone);
  b.Windows(-60, base - 2, 34, 24, 2, 2);
  b.FlatRoof(-60, base, 34, 28, 22, kRoofFlat);
  b.Block(-28, base, 56, 70, 26, b.Tone(ArtRgb{150, 190, 220}), Mat::kGlass);
  b.FlatRoof(-28, base, 56, 70, 26, kRoofFlat);
  b.Door(0, base, 14, 12, kSteel);
  // The right wing is set 2 px forward of the tower.
  b.Block(32, base + 2, 26, 20, 18, b.Tone(kWallStone), Mat::kStone);
  b.Windows(32, base, 26, 16, 1, 2);
  b.FlatRoof(32, base + 2, 26, 20, 18, kRoofFlat);
  b.Yard(64, 14, 60, 12);
}

void DrawUtilityCo(Builder& b) {
  const double base = b.B();
  // A pylon behind the building.
  b.Line(22, base - 2, 32, base - 42, kInk, 2.0);
  b.Line(42, base - 2, 32, base - 42, kInk, 2.0);
  b.Line(22, base - 30, 42, base - 30, kInk, 1.6);
  b.Line(24, base - 36, 40, base - 36, kInk, 1.6);
  b.Shadow(-52, base, 66, 30, 22);
  b.Block(-52, base, 66, 28, 22, b.Tone(kWallStone), Mat::kBrick);
  b.Windows(-52, base - 2, 66, 24, 2, 4);
  b.Door(-19, base, 10, 13, kSteel);
  b.FlatRoof(-52, base, 66, 28, 22, kRoofFlat);
  b.SignBoard(-19, base - 32, 18, 10, kInk, Emblem::kLightning);
  b.Yard(50, 14, 52, 10);
}

void DrawInn(Builder& b) {
  const double base = b.B();
  b.Shadow(-50, base, 86, 44, 24);
  b.Block(-50, base, 86, 38, 24, b.Wall(kWall));
  // Half-timbering across the front.
  for (double x = -50; x <= 36; x += 14.3) b.Line(x, base, x, base - 38, b.Tone(kTrunk), 1.4);
  // The timbers go in before the windows, so the windows sit over them. Seven uprights, every 14.3
  // px from -50 to 35.8, and one beam at half height.
  b.Line(-50, base - 19, 36, base - 19, b.Tone(kTrunk), 1.4);
  b.Windows(-50, base - 20, 86, 17, 1, 4);
  b.Windows(-50, base - 1, 36, 16, 1, 2);
  b.Door(-2, base, 10, 15, kDoor);
  b.Gable(-50, base, 86, 38, 24, kRoofBrown, 16);
  b.Chimney(-36, base - 46, 5, 10);
  // The hanging sign on its bracket.
  b.Line(38, base - 24, 48, base - 24, kInk, 1.4);
  // The sign hangs below its bracket's outer end, its top 5 px under the bracket.
  b.SignBoard(46, base - 16, 12, 10, kRoofGreen, Emblem::kBed);
  b.Tree(-58, base + 10, 6);
  b.Yard(56, 16, 56, 12);
}

void DrawChalet(Builder& b) {
  const double base = b.B();
  b.Shadow(-48, base, 84, 48, 26);
  // A stone ground floor under a wooden upper floor that takes the paint.
  b.Block(-48, base, 84, 20, 26, b.Tone(kWallStone), Mat::kStone);
  b.Windows(-48, base - 1, 84, 16, 1, 4);
  b.Door(-6, base, 10, 14, kDoor);
  b.Block(-48, base - 20, 84, 18, 26, b.Wall(kWall), Mat::kWood);
  b.Windows(-48, base - 21, 84, 16, 1, 4, Win::kSmall);
  // The balcony rail.
  b.Quad(-50, base - 20, 38, base - 20, 38, base - 24, -50, base - 24);
  // The balcony rail runs between the floors, 2 px wider than the front on the left.
  b.Shape(b.Tone(kWood), 0.5, 1.0);
  // The steep gable rises 26 px and overhangs 6 px. It covers the upper floor, whose foot is 20 px
  // above the ground.
  b.FrontGable(-48, base - 20, 84, 18, 26, kRoofBrown, 26, b.Wall(kWall), 6);
  b.Pine(-56, base + 10, 6);
  b.Pine(52, base + 6, 5);
  b.Yard(58, 16, 56, 12);
}

void DrawGrandHotel(Builder& b) {
  const double base = b.B();
  b.Shadow(-50, base, 96, 70, 24);
  b.Block(-50, base, 96, 64, 24, b.Wall(kWall), Mat::kStone);
  b.Windows(-50, base - 14, 96, 48, 4, 7, Win::kTall);
  b.Windows(-50, base - 1, 30, 12, 1, 2);
  b.Windows(16, base - 1, 30, 12, 1, 2);
  // The canopy over the door and its red carpet.
  b.Quad(-8, base + 8, 14, base + 8, 12, base - 1, -6, base - 1);
  // The carpet is a strip reaching 8 px in front of the ground line, drawn before the door. The
  // canopy goes over the door afterwards.
  b.Shape(kAlert, 0.6, 0.8);
  b.Door(2, base, 12, 13, kGold);
  b.Quad(-12, base - 12, 18, base - 12, 16, base - 16, -10, base - 16);
  b.Shape(kAlert, 0.6, 1.0);
  b.FlatRoof(-50, base, 96, 64, 24, kRoofSlate);
  // Three flagpoles on the roof, each with a small flag. The left pole's flag is in the border
  // colour and the others in the alert colour.
  for (double x : {-42.0, 2.0, 40.0}) {
    b.Line(x, base - 66, x, base - 80, kInk, 1.2);
    b.Quad(x + 0.5, base - 80, x + 8, base - 78, x + 8, base - 78, x + 0.5, base - 75);
    b.Shape(x < 0 ? kBorder : kAlert, 0.6, 0.7);
  }
  b.SignBoard(2, base - 56, 24, 9, kGold, Emblem::kStar);
  b.Yard(56, 16, 56, 12);
}

void DrawTrainStation(Builder& b) {
  const double base = b.B();
  // The tracks and a little train along the back.
  b.Quad(-64, base - 20, 64, base - 20, 64, base - 26, -64, base - 26);
  // The track bed and the train are drawn before the station, so the station covers their lower
  // parts.
  b.Shape(b.Tone(kConcrete), 0.3, 0.8);
  b.Block(-60, base - 24, 50, 12, 12, b.Tone(kAlert), Mat::kMetal);
  b.Windows(-60, base - 27, 50, 6, 1, 5, Win::kShop);
  // The station's shadow comes after the train and falls across the tracks.
  b.Shadow(-40, base, 76, 34, 22);
  b.Block(-40, base, 76, 26, 22, b.Tone(kBrick), Mat::kBrick);
  b.Windows(-40, base - 2, 76, 20, 1, 5, Win::kArched);
  b.Door(-2, base, 12, 17, kDoor);
  b.Gable(-40, base, 76, 26, 22, kRoofSlate, 10);
  // The clock tower.
  b.Block(40, base, 14, 52, 12, b.Tone(kBrick), Mat::kBrick);
  // The tower's gable end takes the tower's brick.
  b.FrontGable(40, base, 14, 52, 12, kRoofSlate, 10, b.Tone(kBrick));
  // The clock is centred on the tower's 14 px front.
  b.EmblemAt(47, base - 42, 5, Emblem::kClock);
  b.Yard(62, 14, 60, 12);
}

void DrawServiceStation(Builder& b) {
  const double base = b.B();
  b.Shadow(10, base, 50, 30, 22);
  b.Block(10, base, 50, 26, 22, b.Tone(kFlowerWhite));
  b.Door(24, base, 20, 18, kSteel);
  b.FlatRoof(10, base, 50, 26, 22, kRoofFlat);
  b.SignBoard(35, base - 30, 20, 10, kAlert, Emblem::kWrench);
  // The canopy over two pumps.
  for (double x : {-54.0, -16.0}) b.Line(x, base + 4, x, base - 30, kInk, 2.4);
  // The pumps stand between the posts, drawn after the posts and before the canopy.
  for (int i = 0; i < 2; ++i) b.Block(-44 + i * 18, base + 2, 7, 12, 5, i == 0 ? kAlert : kBorder);
  // The canopy is a thin slab with a white top, laid last over the posts' tops.
  b.Block(-58, base - 30, 46, 5, 24, b.Tone(kAlert));
  b.FlatRoof(-58, base - 30, 46, 5, 24, kFlowerWhite);
  b.Yard(62, 16, 60, 12);
}

// Parks and landmarks: grounds first, then what stands on them from the back to the front.
void ParkGrounds(Builder& b) {
  // The lawn fills the bounds but stops 22 px below the ground line, 2 px inside the 24 px
  // HouseBox leaves there.
  b.Lawn(b.L() + 2, b.T() + 6, b.R() - 2, b.B() + 22);
}

void DrawPlayPark(Builder& b) {
  ParkGrounds(b);
  const double base = b.B();
  b.Tree(-40, base - 30, 9);
  b.Tree(38, base - 34, 8);
  // The sandpit, the swings and the slide.
  b.Quad(-44, base + 14, -14, base + 14, -10, base + 2, -40, base + 2);
  // The sandpit sits at the front left of the lawn.
  b.Shape(b.Tone(kSand), 0.4);
  // The swing frame: two leaning posts and a top bar at 25 px, with the two swings hanging from
  // it.
  b.Line(-6, base - 2, -2, base - 26, kInk, 2.0);
  b.Line(22, base - 2, 18, base - 26, kInk, 2.0);
  b.Line(-3, base - 25, 19, base - 25, kInk, 2.0);
  for (double x : {3.0, 13.0}) {
    b.Line(x, base - 25, x, base - 10, kInk, 0.8);
    b.Quad(x - 3, base - 10, x + 3, base - 10, x + 3, base - 8, x - 3, base - 8);
    b.Shape(kAccent, 0.5, 0.7);
  }
  // The slide climbs from the front up to 14 px above the ground. Its ink line is drawn under a
  // narrower yellow one, and a ladder stands at its top.
  b.Line(30, base + 12, 50, base - 14, kInk, 4.4);
  b.Line(30, base + 12, 50, base - 14, b.Tone(kFlowerYellow), 2.8);
  b.Line(50, base - 14, 50, base + 10, kInk, 1.6);
  b.Bench(-20, base + 18);
  // Park yards use a litter drop of 0, so the litter lies on the ground line.
  b.Yard(54, 18, 50, 0);
}

void DrawPicnicPark(Builder& b) {
  ParkGrounds(b);
  const double base = b.B();
  b.Water(20, base - 34, 22, 9);
  b.Tree(-40, base - 36, 10);
  b.Tree(-8, base - 44, 8);
  b.Tree(48, base - 10, 8);
  // The path winds across the lawn through four points.
  b.Path({-60, base + 10, -20, base - 4, 10, base + 4, 60, base - 10}, 4);
  for (int i = 0; i < 2; ++i) {
    // Two picnic spots: a wooden board with a red cloth on it. The second is 40 px right and 6 px
    // further back.
    const double x = -30 + i * 40, y = base + 16 - i * 6;
    b.Quad(x - 9, y - 3, x + 9, y - 3, x + 11, y - 8, x - 7, y - 8);
    b.Shape(b.Tone(kWood), 0.6, 1.0);
    b.Quad(x - 6, y - 4, x + 6, y - 4, x + 7, y - 7, x - 5, y - 7);
    b.Shape(b.Tone(kFlowerRed), 0.4, 0.6);
  }
  b.Yard(56, 20, 50, 0);
}

void DrawZenPark(Builder& b) {
  ParkGrounds(b);
  const double base = b.B();
  // Raked gravel, stones, a pond with its bridge and a small pine.
  b.Quad(-56, base + 14, 0, base + 14, 8, base - 22, -48, base - 22);
  // The gravel bed's left edge climbs 8 px right over its 36 px height.
  b.Shape(b.Tone(ArtRgb{226, 222, 208}), 0.2);
  // Each rake line is shifted 0.22 px right per pixel above the bed's bottom (8/36). This keeps
  // the lines inside the slanted bed. They are left out of blueprints.
  if (!b.State().blueprint)
    for (double y = base + 10; y > base - 20; y -= 4) b.Line(-52 + (base + 14 - y) * 0.22, y, 2 + (base + 14 - y) * 0.22, y, ArtRgb{200, 196, 182}, 0.8);
  for (int i = 0; i < 3; ++i) {
    // Three stones, each smaller than the last, every second one set 10 px further back.
    b.Ellipse(-40 + i * 14, base - 2 - (i % 2) * 10, 5 - i, 3.5 - i * 0.6);
    b.Shape(kConcrete, 1.0, 1.0);
  }
  b.Water(30, base - 6, 24, 11);
  // The bridge crosses the pond from lower left to upper right.
  b.Quad(14, base - 1, 46, base - 11, 46, base - 14, 14, base - 4);
  b.Shape(b.Tone(kAlert), 0.5, 1.0);
  b.Pine(-10, base - 24, 7);
  b.Pine(50, base - 28, 6);
  b.Yard(58, 16, 50, 0);
}

void DrawFormalPark(Builder& b) {
  ParkGrounds(b);
  const double base = b.B();
  // One path runs across the park, and one runs from front to back.
  b.Path({-64, base - 8, 64, base - 8}, 5);
  b.Path({0, base + 18, 6, base - 40}, 5);
  for (int sx : {-1, 1})
    for (int sy : {-1, 1}) {
      // Four flower beds, 34 px either side of the cross path. The back pair is shifted 6 px right
      // to follow the slant, and each bed is 14 px in front of or behind the path's line.
      const double cx = sx * 34 + (sy < 0 ? 6 : 0), cy = base - 8 + sy * 14;
      b.Ellipse(cx, cy, 20, 6);
      b.Shape(b.Tone(kLeaf), 1.0, 1.0);
      b.Flowers(cx - 12, cx + 12, cy);
    }
  // The fountain stands where the paths cross. The front-to-back path reaches x ≈ 2.7 at y =
  // base-8 (0 + 6 × 26/58), so it sits at x = 3.
  b.Fountain(3, base - 8, 10);
  b.Yard(60, 16, 50, 0);
}

void DrawOpenAirCinema(Builder& b) {
  ParkGrounds(b);
  const double base = b.B();
  b.Line(-30, base - 14, -30, base - 50, kInk, 2.0);
  b.Line(30, base - 14, 30, base - 50, kInk, 2.0);
  b.Quad(-34, base - 22, 34, base - 22, 34, base - 54, -34, base - 54);
  // The screen's white frame shows in every frame. The blue picture and its star are left out of
  // blueprints.
  b.Shape(b.Tone(kFlowerWhite), 0.3);
  if (!b.State().blueprint) {
    b.Quad(-30, base - 26, 30, base - 26, 30, base - 50, -30, base - 50);
    b.Shape(ArtRgb{150, 200, 236}, 0.8, 0.5);
    b.EmblemAt(0, base - 38, 8, Emblem::kStar);
  }
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < 4; ++i) {
      // Two rows of four seats, 24 px apart. The second row is 12 px nearer and 8 px right, and
      // colours alternate along each row.
      const double x = -36 + i * 24 + row * 8, y = base + 4 + row * 12;
      b.Quad(x - 7, y, x + 7, y, x + 6, y - 5, x - 5, y - 5);
      b.Shape(i % 2 ? kAlert : kBorder, 1.0, 1.0);
    }
  b.Yard(60, 18, 50, 0);
}

void DrawParkSpace(Builder& b) {
  ParkGrounds(b);
  const double base = b.B();
  b.Tree(-50, base - 18, 8);
  b.Tree(50, base - 22, 9);
  b.Path({-64, base + 8, 0, base - 4, 64, base + 6}, 4);
  // The gazebo: a round roof on posts over a white floor.
  b.Ellipse(0, base - 6, 20, 7);
  // The gazebo floor is a white ellipse.
  b.Shape(b.Tone(kFlowerWhite), 0.4);
  // Each post starts lower the further it stands from the middle (0.1 px per px), to stand on the
  // floor's nearer curve.
  for (double x : {-16.0, -6.0, 6.0, 16.0}) b.Line(x, base - 6 + std::abs(x) * 0.1, x, base - 28, kInk, 1.6);
  b.Polygon_({-22, base - 27, 22, base - 27, 0, base - 42});
  b.Shape(b.Tone(kRoofGreen));
  b.Bench(-30, base + 14);
  b.Bench(28, base + 14);
  b.Yard(60, 14, 50, 0);
}

void DrawJazzVenue(Builder& b) {
  ParkGrounds(b);
  const double base = b.B();
  b.Tree(-52, base - 34, 8);
  b.Tree(52, base - 36, 7);
  b.Ellipse(0, base - 12, 30, 10);
  // The stage is a wooden ellipse, with four posts carrying a red roof.
  b.Shape(b.Tone(kWood), 0.5);
  for (double x : {-24.0, -8.0, 8.0, 24.0}) b.Line(x, base - 12, x, base - 40, kInk, 1.8);
  b.Polygon_({-32, base - 38, 32, base - 38, 22, base - 52, -22, base - 52});
  b.Shape(b.Tone(kAlert));
  b.EmblemAt(-40, base - 4, 5, Emblem::kNote);
  b.EmblemAt(40, base - 8, 5, Emblem::kNote);
  // Five benches, 18 px apart, every second one set 3 px back.
  for (int i = 0; i < 5; ++i) b.Bench(-36 + i * 18, base + 18 - (i % 2) * 3);
  b.Yard(62, 18, 50, 0);
}

void DrawStatue(Builder& b) {
  ParkGrounds(b);
  const double base = b.B();
  b.Ellipse(0, base - 6, 40, 12);
  b.Shape(b.Tone(kPavement), 0.3);
  b.Fountain(-36, base - 8, 9);
  b.Fountain(36, base - 8, 9);
  // The plinth is a small stone box; the figure stands on it.
  b.Block(-8, base - 2, 16, 10, 8, b.Tone(kWallStone), Mat::kStone);
  // The statue: a figure in a top hat, an arm raised.
  const ArtRgb bronze = b.Tone(ArtRgb{176, 132, 70});
  b.Ellipse(0, base - 24, 4, 8);
  b.Shape(bronze, 1.2, 1.0);
  b.Ellipse(0, base - 34, 3, 3);
  b.Shape(bronze, 1.2, 1.0);
  b.Quad(-3, base - 36, 3, base - 36, 2.5, base - 42, -2.5, base - 42);
  b.Shape(Darker(bronze, 0.3), 1.0, 0.9);
  // The raised arm is an ink line with a narrower bronze line drawn over it.
  b.Line(3, base - 28, 8, base - 38, kInk, 2.2);
  b.Line(3, base - 28, 8, base - 38, bronze, 1.2);
  b.Yard(62, 12, 50, 0);
}

}  // namespace

// Applies to every later Shadow call for every look, until it is called again.
void SetHouseShadows(bool drawn) { g_bShadows = drawn; }

// The full extent of a model's frame. It uses the whole half width and top, without the 3 px inset
// of the Builder's bounds. The bottom is 24 px below the base, where the lawns (base+22), flags
// and litter drawn under the ground line reach.
void HouseBox(const HouseRow& row, double* left, double* top, double* right, double* bottom) {
  *left = -row.halfWidth;
  *right = row.halfWidth;
  *top = -row.top;
  *bottom = row.base + 24;
}

// A fresh Builder is made for each frame. A look not listed in the switch draws nothing.
void DrawBuildingAt(ArtCanvas& c, const HouseRow& row, const HouseState& state) {
  Builder b(c, row, state);
  switch (row.look) {
    case HouseLook::kLot:
    // A row with no look draws the empty lot.
    case HouseLook::kNone:
      return DrawLot(b);
    case HouseLook::kBungalow:
      return DrawBungalow(b);
    case HouseLook::kFarmhouse:
      return DrawFarmhouse(b);
    case HouseLook::kTownhome:
      return DrawTownhome(b);
    case HouseLook::kModern:
      return DrawModern(b);
    case HouseLook::kHacienda:
      return DrawHacienda(b);
    case HouseLook::kPalace:
      return DrawPalace(b);
    case HouseLook::kBank:
      return DrawBank(b);
    case HouseLook::kWorkshop:
      return DrawWorkshop(b);
    case HouseLook::kSawmill:
      return DrawSawmill(b);
    case HouseLook::kOffice:
      return DrawOffice(b);
    case HouseLook::kLibrary:
      // The library and the museum share one drawing. Only the museum gets the dome, and the
      // museum passes its own wall colour.
      return DrawCivic(b, kWallStone, kRoofSlate, Emblem::kBook, false);
    case HouseLook::kWaterWorks:
      return DrawWaterWorks(b);
    case HouseLook::kMuseum:
      return DrawCivic(b, ArtRgb{226, 214, 190}, kRoofBrown, Emblem::kStar, true);
    case HouseLook::kIceRink:
      return DrawIceRink(b);
    case HouseLook::kSurfShop:
      return DrawSurfShop(b);
    case HouseLook::kCinema:
      return DrawCinema(b);
    case HouseLook::kMarina:
      return DrawMarina(b);
    case HouseLook::kCostMart:
      return DrawCostMart(b);
    case HouseLook::kRecycling:
      return DrawRecycling(b);
    case HouseLook::kGardenCenter:
      return DrawGardenCenter(b);
    case HouseLook::kRefinery:
      return DrawRefinery(b);
    case HouseLook::kBusiness:
      return DrawBusiness(b);
    case HouseLook::kPlayPark:
      return DrawPlayPark(b);
    case HouseLook::kPicnicPark:
      return DrawPicnicPark(b);
    case HouseLook::kZenPark:
      return DrawZenPark(b);
    case HouseLook::kFormalPark:
      return DrawFormalPark(b);
    case HouseLook::kCoffee:
      // The shop fronts differ in wall and awning colours, emblem, width and floors. DrawShopFront
      // draws no yard, so each case adds its own after it.
      DrawShopFront(b, ArtRgb{226, 204, 170}, ArtRgb{120, 76, 50}, kFlowerWhite, Emblem::kCup, 70, 1);
      return b.Yard(52, 14, 56, 12);
    case HouseLook::kFlorist:
      DrawShopFront(b, ArtRgb{240, 226, 230}, kLeaf, kFlowerWhite, Emblem::kFlower, 74, 2);
      // The florist's flowers line the foot of the shop window.
      b.Flowers(-44, -10, b.B() + 6);
      return b.Yard(52, 14, 56, 12);
    case HouseLook::kBookstore:
      DrawShopFront(b, ArtRgb{214, 200, 176}, kBorder, kFlowerWhite, Emblem::kBook, 80, 2);
      return b.Yard(54, 14, 56, 12);
    case HouseLook::kCafe:
      DrawShopFront(b, ArtRgb{250, 236, 210}, kAlert, kFlowerWhite, Emblem::kCup, 84, 2);
      // Three parasols in front of the café, 30 px apart from -40, drawn over the shop front and
      // alternating colours.
      for (int i = 0; i < 3; ++i) {
        const double x = -40 + i * 30, y = b.B() + 18;
        b.Line(x, y, x, y - 16, kInk, 1.2);
        b.Polygon_({x - 9, y - 14, x + 9, y - 14, x, y - 20});
        b.Shape(i % 2 ? kFlowerYellow : kAlert, 0.8, 1.0);
      }
      return b.Yard(60, 18, 56, 12);
    case HouseLook::kUtilityCo:
      return DrawUtilityCo(b);
    case HouseLook::kOpenAirCinema:
      return DrawOpenAirCinema(b);
    case HouseLook::kParkSpace:
      return DrawParkSpace(b);
    case HouseLook::kJazzVenue:
      return DrawJazzVenue(b);
    case HouseLook::kStatue:
      return DrawStatue(b);
    case HouseLook::kInn:
      return DrawInn(b);
    case HouseLook::kChalet:
      return DrawChalet(b);
    case HouseLook::kGrandHotel:
      return DrawGrandHotel(b);
    case HouseLook::kTrainStation:
      return DrawTrainStation(b);
    case HouseLook::kServiceStation:
      return DrawServiceStation(b);
  }
}
