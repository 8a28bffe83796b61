/*
 * Draws small named pictograms onto an ArtCanvas in a unit square that runs from -1 to 1 around
 * (0, 0). Pictogram looks the name up in a table built once and held for the program's life, moves
 * and scales the cairo context so that square fills the requested size, and runs the matching
 * drawing. Each drawing works through a Pen, which couples the canvas and its raw cairo context
 * with an outline width already in unit coordinates. Shapes are painted in call order, so later
 * parts cover earlier ones. The caller's transform is restored afterwards.
 */
#include "tools/artgen/Pictograms.h"

#include <cmath>
#include <functional>
#include <map>

using namespace style;

namespace {

// The pictograms are drawn in a unit square around (0, 0) from -1 to 1; the caller's size scales them.
struct Pen {
  // Canvas whose helpers build and paint paths; the pen and the helpers share its cairo context,
  // so a path left open by one call is the path the next call paints.
  ArtCanvas& c;
  cairo_t* cr;
  // Set by Pictogram from the requested size, so outlines keep a steady pixel width rather than
  // shrinking with the pictogram.
  double ink;  // outline width in unit coordinates

  // Fills the current path, outlines it in kInk, then clears it so the next shape starts from an
  // empty path.
  void Solid(ArtRgb fill) {
    c.LitFill(fill, 1.0);
    c.Stroke(kInk, ink);
    cairo_new_path(cr);
  }
  // Same as Solid but with no ink outline.
  void FlatFill(ArtRgb fill) {
    c.Fill(fill);
    cairo_new_path(cr);
  }
  void Circle(double x, double y, double r, ArtRgb fill) {
    c.Ellipse(x, y, r, r);
    Solid(fill);
  }
  void Rect(double x, double y, double w, double h, double r, ArtRgb fill) {
    c.RoundedRect(x, y, w, h, r);
    Solid(fill);
  }
  // Takes flat x, y pairs, as every other polygon and line list in this file does.
  void Poly(std::vector<double> xy, ArtRgb fill) {
    c.Polygon(xy);
    Solid(fill);
  }
  // Draws an outlined polyline by stroking the same path twice: first in kInk at width plus two
  // outline widths, then in the colour at the bare width. With width 0.1 and ink 0.05 the ink pass
  // is 0.2 wide, which leaves a 0.05 rim on each side. The loop needs at least one x, y pair and
  // ignores a trailing odd value.
  void Line(std::vector<double> xy, ArtRgb colour, double width) {
    // Clears any path left by an earlier fill or stroke so it is not stroked along with this line.
    cairo_new_path(cr);
    cairo_move_to(cr, xy[0], xy[1]);
    for (size_t i = 2; i + 1 < xy.size(); i += 2) cairo_line_to(cr, xy[i], xy[i + 1]);
    c.Colour(kInk);
    cairo_set_line_width(cr, width + 2 * ink);
    cairo_stroke_preserve(cr);
    c.Colour(colour);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
  }
  void Glyph(const char* text, double x, double y, double size, ArtRgb colour) {
    // Text in unit coordinates: the canvas helper works in pixels, so scale back around it.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // 0.02 times the size times 50 gives back the size in unit coordinates, so a glyph of size 1
    // is one unit tall in the pictogram's frame.
    cairo_scale(cr, 0.02, 0.02);
    c.Text(text, 0, 0, size * 50, true, colour, ArtCanvas::kCentre, 3.0, kInk);
    cairo_restore(cr);
  }
};

// Gold disc with an outlined inner ring at 68% of the radius and a darker "$". The glyph is nudged
// down by 0.02 units.
void Coin(Pen& p, double x, double y, double r) {
  p.Circle(x, y, r, kGold);
  p.c.Ellipse(x, y, r * 0.68, r * 0.68);
  p.c.Stroke(Darker(kGold, 0.3), p.ink * 0.8);
  // Ends the ring's path so it cannot carry into the glyph drawn next.
  cairo_new_path(p.cr);
  p.Glyph("$", x, y + 0.02, r * 1.2, Darker(kGold, 0.45));
}
// Brim polygon below a half-dome. With y pointing down, the arc from pi to 2 pi passes through the
// top, so the dome rises above the brim line. It ends with a ridge line down the middle.
void HardHat(Pen& p, double x, double y, double r) {
  p.c.Polygon({x - r, y + r * 0.35, x + r, y + r * 0.35, x + r * 1.15, y + r * 0.55, x - r * 1.15, y + r * 0.55});
  p.Solid(kFlowerYellow);
  cairo_new_path(p.cr);
  cairo_arc(p.cr, x, y + r * 0.35, r * 0.85, M_PI, 2 * M_PI);
  cairo_close_path(p.cr);
  p.Solid(kFlowerYellow);
  p.Line({x, y - r * 0.5, x, y + r * 0.3}, Darker(kFlowerYellow, 0.2), p.ink * 1.5);
}
// Stacks 3, 2 and 1 bricks. Each row moves up by 0.42 r and right by 0.34 r, half a brick step,
// which gives a pyramid. For r = 0.9 the bottom row starts at x = -0.9 and the top brick at
// -0.288.
void Bricks(Pen& p, double x, double y, double r) {
  for (int row = 0; row < 3; ++row)
    for (int i = 0; i < 3 - row; ++i)
      p.Rect(x - r + i * r * 0.68 + row * r * 0.34, y + r * 0.35 - row * r * 0.42, r * 0.64, r * 0.4, r * 0.05, kBrick);
}
// Rectangle with a light line on it and a lighter circle drawn last over its right end.
void Roll(Pen& p, double x, double y, double r) {
  p.Rect(x - r, y - r * 0.45, r * 2, r * 0.9, r * 0.1, ArtRgb{70, 130, 210});
  p.Line({x - r * 0.6, y, x + r * 0.4, y, x + r * 0.4, y - r * 0.25}, kTextLight, p.ink * 1.2);
  p.Circle(x + r, y, r * 0.45, ArtRgb{120, 170, 236});
}
// The wall goes down first, then the roof triangle, then the door on top of the wall.
void House(Pen& p, double x, double y, double r, ArtRgb wall, ArtRgb roof) {
  p.Rect(x - r * 0.7, y - r * 0.1, r * 1.4, r * 0.95, 0, wall);
  p.Poly({x - r * 0.95, y - r * 0.05, x, y - r * 0.9, x + r * 0.95, y - r * 0.05}, roof);
  p.Rect(x - r * 0.18, y + r * 0.3, r * 0.36, r * 0.55, r * 0.05, kDoor);
}
// Two-segment check mark whose stroke width scales with r.
void Tick(Pen& p, double x, double y, double r, ArtRgb colour) {
  p.Line({x - r * 0.7, y, x - r * 0.2, y + r * 0.55, x + r * 0.8, y - r * 0.6}, colour, r * 0.35);
}
void Cross(Pen& p, double x, double y, double r, ArtRgb colour) {
  p.Line({x - r * 0.6, y - r * 0.6, x + r * 0.6, y + r * 0.6}, colour, r * 0.32);
  p.Line({x + r * 0.6, y - r * 0.6, x - r * 0.6, y + r * 0.6}, colour, r * 0.32);
}
// Six-point zigzag polygon spanning from y - r to y + r.
void Bolt(Pen& p, double x, double y, double r, ArtRgb colour) {
  p.Poly({x + r * 0.2, y - r, x - r * 0.6, y + r * 0.15, x - r * 0.05, y + r * 0.15, x - r * 0.25, y + r, x + r * 0.65,
          y - r * 0.2, x + r * 0.1, y - r * 0.2},
         colour);
}
// Teardrop with its point at y - r and its round base at y + 0.9 r, built from two mirrored Bezier
// curves.
void Drop(Pen& p, double x, double y, double r, ArtRgb colour) {
  cairo_new_path(p.cr);
  cairo_move_to(p.cr, x, y - r);
  cairo_curve_to(p.cr, x + r * 0.9, y, x + r * 0.75, y + r * 0.9, x, y + r * 0.9);
  cairo_curve_to(p.cr, x - r * 0.75, y + r * 0.9, x - r * 0.9, y, x, y - r);
  p.Solid(colour);
}
// The arrow is defined pointing up (tip at -r) and rotated in cairo's y-down frame, so positive
// angles turn it clockwise. 0 points up, pi / 2 right (NEXT), -pi / 2 left (BACK), pi down
// (LOWBALL). The save and restore keep the rotation from leaking into later shapes.
void Arrow(Pen& p, double x, double y, double r, double angle, ArtRgb colour) {
  cairo_save(p.cr);
  cairo_translate(p.cr, x, y);
  cairo_rotate(p.cr, angle);
  p.Poly({-r * 0.3, r, r * 0.3, r, r * 0.3, 0, r * 0.75, 0, 0, -r, -r * 0.75, 0, -r * 0.3, 0}, colour);
  cairo_restore(p.cr);
}
void Star(Pen& p, double x, double y, double r, ArtRgb colour) {
  p.c.Star(x, y, r, r * 0.45, 5);
  p.Solid(colour);
}
void Envelope(Pen& p, double x, double y, double r, ArtRgb colour) {
  p.Rect(x - r, y - r * 0.65, r * 2, r * 1.3, r * 0.1, colour);
  p.Line({x - r * 0.92, y - r * 0.55, x, y + r * 0.1, x + r * 0.92, y - r * 0.55}, Darker(colour, 0.3), p.ink);
}
// Post first, then the board over it, so the post appears to run up behind the board. Then a
// coloured panel sits on the board.
void Sign(Pen& p, double x, double y, double r, ArtRgb board, ArtRgb mark) {
  p.Line({x - r * 0.5, y + r, x - r * 0.5, y - r * 0.3}, kTrunk, r * 0.16);
  p.Rect(x - r * 0.9, y - r * 0.85, r * 1.8, r * 0.95, r * 0.12, board);
  p.Rect(x - r * 0.6, y - r * 0.6, r * 1.2, r * 0.45, r * 0.08, mark);
}
// Palm shape with a cuff rectangle drawn over its right part.
void Hand(Pen& p, double x, double y, double r) {
  p.Rect(x - r * 0.9, y - r * 0.1, r * 1.4, r * 0.7, r * 0.3, kSkin);
  p.Rect(x + r * 0.3, y - r * 0.05, r * 0.6, r * 0.5, r * 0.1, kBorder);
}
// Handle line, then the ferrule, then the paint-coloured bristles drawn over the ferrule's top.
void Brush(Pen& p, double x, double y, double r, ArtRgb paint) {
  p.Line({x - r * 0.7, y + r * 0.8, x + r * 0.1, y - r * 0.1}, kWood, r * 0.22);
  p.Rect(x - r * 0.05, y - r * 0.55, r * 0.6, r * 0.6, r * 0.1, kSteel);
  p.Poly({x + r * 0.1, y - r * 0.5, x + r * 0.9, y - r * 1.0, x + r * 0.95, y - r * 0.45, x + r * 0.5, y - r * 0.05}, paint);
}
// Three overlapping leaf circles. The lighter top one goes last among them, then two small flower
// dots sit over the leaves.
void Shrub(Pen& p, double x, double y, double r) {
  p.Circle(x - r * 0.4, y + r * 0.1, r * 0.5, kLeaf);
  p.Circle(x + r * 0.4, y + r * 0.15, r * 0.45, kLeaf);
  p.Circle(x, y - r * 0.3, r * 0.55, kLeafLight);
  p.Circle(x + r * 0.2, y - r * 0.5, r * 0.14, kFlowerRed);
  p.Circle(x - r * 0.35, y - r * 0.05, r * 0.12, kFlowerYellow);
}
void Hammer(Pen& p, double x, double y, double r) {
  p.Line({x - r * 0.6, y + r * 0.8, x + r * 0.25, y - r * 0.2}, kWood, r * 0.24);
  p.Poly({x - r * 0.1, y - r * 0.75, x + r * 0.6, y - r * 0.05, x + r * 0.85, y - r * 0.3, x + r * 0.15, y - r * 1.0}, kSteel);
}
// The thin chain is drawn before the ball so the ball covers its lower end.
void Ball(Pen& p, double x, double y, double r) {
  p.Line({x + r * 0.6, y - r, x - r * 0.1, y + r * 0.1}, kInk, r * 0.06);
  p.Circle(x - r * 0.25, y + r * 0.35, r * 0.55, ArtRgb{70, 74, 84});
}
// The handle goes first so the lens circle covers its inner end.
void Lens(Pen& p, double x, double y, double r) {
  p.Line({x + r * 0.3, y + r * 0.3, x + r * 0.9, y + r * 0.9}, kWood, r * 0.3);
  p.Circle(x - r * 0.15, y - r * 0.15, r * 0.6, Lighter(kWindow, 0.3));
}
// White page with three ruled lines and a coloured stamp circle in the lower right.
void Document(Pen& p, double x, double y, double r, ArtRgb stamp) {
  p.Rect(x - r * 0.7, y - r, r * 1.4, r * 2, r * 0.1, kFlowerWhite);
  for (int i = 0; i < 3; ++i) p.Line({x - r * 0.45, y - r * 0.55 + i * r * 0.35, x + r * 0.45, y - r * 0.55 + i * r * 0.35}, kKerb, p.ink);
  p.Circle(x + r * 0.3, y + r * 0.55, r * 0.32, stamp);
}
// Mirrored Bezier pair from the bottom point at y + 0.85 r up to the dip at y - 0.4 r.
void Heart(Pen& p, double x, double y, double r, ArtRgb colour) {
  cairo_new_path(p.cr);
  cairo_move_to(p.cr, x, y + r * 0.85);
  cairo_curve_to(p.cr, x - r * 1.3, y - r * 0.1, x - r * 0.6, y - r * 1.1, x, y - r * 0.4);
  cairo_curve_to(p.cr, x + r * 0.6, y - r * 1.1, x + r * 1.3, y - r * 0.1, x, y + r * 0.85);
  p.Solid(colour);
}
// The shackle is a top half-arc stroked twice, wide in ink then narrower in steel, like
// Pen::Line's outline. The gold body, whose top is at y - 0.2 r just under the arc centre, then
// covers the arc's ends.
void Lock(Pen& p, double x, double y, double r) {
  cairo_new_path(p.cr);
  cairo_arc(p.cr, x, y - r * 0.15, r * 0.45, M_PI, 2 * M_PI);
  // These strokes paint the arc but may leave its path open, so the path is cleared before the
  // body.
  p.c.Stroke(kInk, r * 0.32);
  p.c.Stroke(kSteel, r * 0.18);
  cairo_new_path(p.cr);
  p.Rect(x - r * 0.7, y - r * 0.2, r * 1.4, r * 1.05, r * 0.15, kGold);
  p.Circle(x, y + r * 0.3, r * 0.13, kInk);
}
// Mast and jib as one polyline, then a hook line and a hanging brick block.
void Crane(Pen& p, double x, double y, double r) {
  p.Line({x - r * 0.6, y + r, x - r * 0.6, y - r * 0.8, x + r, y - r * 0.8}, kScaffold, r * 0.16);
  p.Line({x + r * 0.7, y - r * 0.8, x + r * 0.7, y - r * 0.1}, kInk, p.ink);
  p.Rect(x + r * 0.5, y - r * 0.1, r * 0.4, r * 0.3, 0, kBrick);
}
void Tree(Pen& p, double x, double y, double r) {
  p.Rect(x - r * 0.12, y + r * 0.1, r * 0.24, r * 0.8, 0, kTrunk);
  p.Circle(x, y - r * 0.3, r * 0.62, kLeaf);
}
// Body, then head over it. When hat is set, a hard hat scaled to 0.4 r sits at the top of the
// head.
void Person(Pen& p, double x, double y, double r, ArtRgb shirt, bool hat) {
  p.Rect(x - r * 0.5, y + r * 0.05, r, r * 0.95, r * 0.35, shirt);
  p.Circle(x, y - r * 0.35, r * 0.38, kSkin);
  if (hat) HardHat(p, x, y - r * 0.62, r * 0.4);
}
// Cargo box and cab as two rectangles of the body colour, then a window in the cab and two ink
// wheels at the bottom corners.
void Truck(Pen& p, double x, double y, double r, ArtRgb body) {
  p.Rect(x - r, y - r * 0.45, r * 1.25, r * 0.85, r * 0.08, body);
  p.Rect(x + r * 0.28, y - r * 0.2, r * 0.7, r * 0.6, r * 0.12, body);
  p.Rect(x + r * 0.45, y - r * 0.1, r * 0.35, r * 0.22, 0, kWindow);
  p.Circle(x - r * 0.55, y + r * 0.48, r * 0.22, kInk);
  p.Circle(x + r * 0.55, y + r * 0.48, r * 0.22, kInk);
}
// Base bar with an alert-coloured dome on it, built the same way as the hard hat's dome. The loop
// adds one short yellow ray on each side.
void Siren(Pen& p, double x, double y, double r) {
  p.Rect(x - r * 0.7, y + r * 0.3, r * 1.4, r * 0.4, r * 0.1, kSteel);
  cairo_new_path(p.cr);
  cairo_arc(p.cr, x, y + r * 0.3, r * 0.55, M_PI, 2 * M_PI);
  cairo_close_path(p.cr);
  p.Solid(kAlert);
  for (int s : {-1, 1}) p.Line({x + s * r * 0.75, y - r * 0.55, x + s * r * 0.95, y - r * 0.75}, kFlowerYellow, r * 0.1);
}
// Tapered bin body, a lid bar over its top edge, and a white scrap poking out above.
void Trash(Pen& p, double x, double y, double r) {
  p.Poly({x - r * 0.6, y - r * 0.4, x + r * 0.6, y - r * 0.4, x + r * 0.45, y + r, x - r * 0.45, y + r}, kSteel);
  p.Rect(x - r * 0.75, y - r * 0.65, r * 1.5, r * 0.25, r * 0.08, Darker(kSteel, 0.1));
  p.Poly({x + r * 0.2, y - r * 0.9, x + r * 0.7, y - r * 0.75, x + r * 0.4, y - r * 0.55}, kFlowerWhite);
}
// Diagonal handle with the yellow head drawn over its lower end.
void Broom(Pen& p, double x, double y, double r) {
  p.Line({x + r * 0.7, y - r * 0.9, x - r * 0.1, y + r * 0.3}, kWood, r * 0.16);
  p.Poly({x - r * 0.05, y + r * 0.15, x - r * 0.75, y + r * 0.95, x - r * 0.95, y + r * 0.55, x - r * 0.3, y - r * 0.05}, kFlowerYellow);
}
// Pale green slip with a money-coloured signature line and a "$" at the right.
void Cheque(Pen& p, double x, double y, double r) {
  p.Rect(x - r, y - r * 0.55, r * 2, r * 1.1, r * 0.1, ArtRgb{214, 240, 214});
  p.Line({x - r * 0.7, y + r * 0.15, x + r * 0.2, y + r * 0.15}, kMoney, p.ink * 1.2);
  p.Glyph("$", x + r * 0.55, y - r * 0.05, r * 0.7, kMoney);
}
// An unlit bulb is grey and gets a red cross at its upper right. A lit one is yellow with no
// cross.
void Bulb(Pen& p, double x, double y, double r, bool lit) {
  p.Circle(x, y - r * 0.2, r * 0.6, lit ? kFlowerYellow : ArtRgb{200, 200, 190});
  p.Rect(x - r * 0.3, y + r * 0.35, r * 0.6, r * 0.45, r * 0.1, kSteel);
  if (!lit) Cross(p, x + r * 0.55, y - r * 0.6, r * 0.45, kAlert);
}
void Badge(Pen& p, double x, double y, double r, ArtRgb colour) { p.Circle(x, y, r, colour); }
// Five-point polygon with a light line across its widest row.
void Gem(Pen& p, double x, double y, double r) {
  p.Poly({x - r * 0.8, y - r * 0.3, x - r * 0.4, y - r * 0.8, x + r * 0.4, y - r * 0.8, x + r * 0.8, y - r * 0.3, x, y + r}, ArtRgb{120, 200, 240});
  p.Line({x - r * 0.8, y - r * 0.3, x + r * 0.8, y - r * 0.3}, Lighter(kWindow, 0.5), p.ink);
}
// Tall wall with a 4 by 3 grid of windows, each step 0.32 r across and 0.38 r down, and a gold
// door at the bottom.
void Hotel(Pen& p, double x, double y, double r) {
  p.Rect(x - r * 0.6, y - r * 0.9, r * 1.2, r * 1.8, r * 0.05, kWall);
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 3; ++col) p.Rect(x - r * 0.45 + col * r * 0.32, y - r * 0.75 + row * r * 0.38, r * 0.22, r * 0.24, 0, kWindow);
  p.Rect(x - r * 0.15, y + r * 0.55, r * 0.3, r * 0.35, 0, kGold);
}
// Single sawtooth polygon with a chimney rectangle drawn over its right roof.
void Factory(Pen& p, double x, double y, double r) {
  p.Poly({x - r, y + r * 0.8, x - r, y - r * 0.1, x - r * 0.4, y - r * 0.45, x - r * 0.4, y - r * 0.1, x + r * 0.2, y - r * 0.45,
          x + r * 0.2, y - r * 0.1, x + r, y - r * 0.45, x + r, y + r * 0.8},
         kBrick);
  p.Rect(x + r * 0.5, y - r, r * 0.28, r * 0.6, 0, kSteel);
}
// Pediment triangle, three white pillars 0.6 r apart, then a base slab over the pillars' feet.
void Column(Pen& p, double x, double y, double r) {
  p.Poly({x - r, y - r * 0.4, x, y - r, x + r, y - r * 0.4}, kWallStone);
  for (int i = 0; i < 3; ++i) p.Rect(x - r * 0.8 + i * r * 0.6, y - r * 0.35, r * 0.35, r * 1.05, 0, kFlowerWhite);
  p.Rect(x - r, y + r * 0.7, r * 2, r * 0.25, 0, kWallStone);
}
// Plinth, then a bronze head, body and raised arm.
void Statue(Pen& p, double x, double y, double r) {
  p.Rect(x - r * 0.5, y + r * 0.3, r, r * 0.6, 0, kWallStone);
  p.Circle(x, y - r * 0.55, r * 0.22, ArtRgb{176, 132, 70});
  p.Rect(x - r * 0.22, y - r * 0.35, r * 0.44, r * 0.65, r * 0.1, ArtRgb{176, 132, 70});
  p.Line({x + r * 0.2, y - r * 0.2, x + r * 0.5, y - r * 0.8}, ArtRgb{176, 132, 70}, r * 0.12);
}
// White face with two hands from the centre, one up and one to the right.
void Clock(Pen& p, double x, double y, double r) {
  p.Circle(x, y, r, kFlowerWhite);
  p.Line({x, y, x, y - r * 0.6}, kInk, r * 0.12);
  p.Line({x, y, x + r * 0.45, y + r * 0.1}, kInk, r * 0.12);
}

using Draw = std::function<void(Pen&)>;

// Built on first use and kept. Keys are exact, case-sensitive upper-case names. Several keys share
// one drawing, for example CHECK and ACCEPT, or SELL and FORSALE. Most entries place their shapes
// inside the -1 to 1 square. In the composite entries the shape listed second is painted over the
// first.
const std::map<std::string, Draw>& Table() {
  static const std::map<std::string, Draw> kTable = {
      {"MONEY", [](Pen& p) { Coin(p, -0.25, 0.2, 0.6); Coin(p, 0.3, -0.25, 0.6); }},
      {"COIN", [](Pen& p) { Coin(p, 0, 0, 0.9); }},
      {"WORKERS", [](Pen& p) { HardHat(p, 0, 0, 0.8); }},
      {"MATERIALS", [](Pen& p) { Bricks(p, 0, 0.1, 0.9); }},
      {"BLUEPRINTS", [](Pen& p) { Roll(p, -0.1, 0, 0.75); }},
      {"HOUSES", [](Pen& p) { House(p, 0, 0.05, 0.95, kWall, kRoofTile); }},
      {"HOUSE", [](Pen& p) { House(p, 0, 0.05, 0.95, kWall, kRoofTile); }},
      {"PLOT", [](Pen& p) { Sign(p, 0, 0, 0.9, kFlowerWhite, kGrass); }},
      {"WORKSHOP", [](Pen& p) {
         // A toothed outline from the canvas star helper, filled steel, with a white hub on top.
         p.c.Star(0, 0, 0.9, 0.65, 8);
         p.Solid(kSteel);
         p.Circle(0, 0, 0.3, kFlowerWhite);
       }},
      {"GARDENCENTER", [](Pen& p) { Shrub(p, 0, 0.1, 0.9); }},
      {"SAWMILL", [](Pen& p) {
         // The same helper with more points, filled light grey with a small ink centre.
         p.c.Star(0, 0, 0.9, 0.72, 14);
         p.Solid(ArtRgb{220, 224, 230});
         p.Circle(0, 0, 0.22, kInk);
       }},
      {"PERMIT", [](Pen& p) { Document(p, 0, 0, 0.85, kAlert); }},
      {"PRIME", [](Pen& p) { Star(p, 0, 0.05, 0.95, kGold); }},
      {"STAR", [](Pen& p) { Star(p, 0, 0.05, 0.95, kGold); }},
      {"UNIQUE", [](Pen& p) { Gem(p, 0, 0, 0.9); }},
      {"UPGRADES", [](Pen& p) { Arrow(p, 0, 0, 0.9, 0, kMoney); }},
      {"UPGRADE", [](Pen& p) { House(p, -0.15, 0.15, 0.75, kWall, kRoofTile); Arrow(p, 0.55, -0.3, 0.5, 0, kMoney); }},
      {"GOALS", [](Pen& p) { p.Rect(-0.8, -0.8, 1.6, 1.6, 0.2, kFlowerWhite); }},
      {"CHECK", [](Pen& p) { Tick(p, 0, 0, 0.9, kPlayerMark); }},
      {"ACCEPT", [](Pen& p) { Tick(p, 0, 0, 0.9, kPlayerMark); }},
      {"CROSS", [](Pen& p) { Cross(p, 0, 0, 0.9, kAlert); }},
      {"REJECT", [](Pen& p) { Cross(p, 0, 0, 0.9, kAlert); }},
      {"BUY", [](Pen& p) { House(p, -0.2, 0.1, 0.75, kWall, kRoofTile); Coin(p, 0.5, 0.35, 0.45); }},
      {"SELL", [](Pen& p) { Sign(p, 0, 0, 0.9, kFlowerWhite, kAlert); }},
      {"FORSALE", [](Pen& p) { Sign(p, 0, 0, 0.9, kFlowerWhite, kAlert); }},
      {"UNLIST", [](Pen& p) { Sign(p, -0.1, 0, 0.8, kFlowerWhite, kAlert); Cross(p, 0.45, 0.45, 0.45, kAlert); }},
      {"REPAIR", [](Pen& p) { Hammer(p, 0, 0, 0.95); }},
      {"DEMOLISH", [](Pen& p) { Ball(p, 0, 0, 0.95); }},
      {"INSPECT", [](Pen& p) { Lens(p, 0, 0, 0.95); }},
      {"INSPECTED", [](Pen& p) { Lens(p, 0, 0, 0.95); Tick(p, 0.4, 0.4, 0.45, kPlayerMark); }},
      {"OFFER", [](Pen& p) { Hand(p, -0.1, 0.2, 0.9); Coin(p, 0.2, -0.45, 0.4); }},
      {"LOWBALL", [](Pen& p) { Coin(p, -0.2, -0.1, 0.55); Arrow(p, 0.5, 0.2, 0.55, M_PI, kAlert); }},
      {"BUYOFFER", [](Pen& p) { Hand(p, -0.1, 0.2, 0.9); Coin(p, 0.2, -0.45, 0.4); }},
      {"PAINT", [](Pen& p) { Brush(p, 0, 0.05, 0.9, kPaints[4]); }},
      {"REPAINT", [](Pen& p) { Brush(p, 0, 0.05, 0.9, kPaints[7]); }},
      {"LANDSCAPE", [](Pen& p) { Shrub(p, 0, 0.1, 0.9); }},
      {"RESTORE", [](Pen& p) { House(p, 0, 0.1, 0.8, kWall, kRoofTile); Star(p, 0.55, -0.55, 0.38, kGold); }},
      {"CLEAN", [](Pen& p) { Broom(p, 0, 0, 0.95); }},
      {"ASSIGN", [](Pen& p) { Person(p, -0.2, 0.1, 0.75, kBorder, true); Arrow(p, 0.6, 0.1, 0.4, M_PI / 2, kMoney); }},
      {"HELPWANTED", [](Pen& p) { Person(p, 0, 0.1, 0.8, kBorder, true); }},
      {"TAXES", [](Pen& p) { Document(p, -0.1, 0, 0.8, kAlert); Coin(p, 0.5, 0.45, 0.38); }},
      {"WATER", [](Pen& p) { Drop(p, 0, 0, 0.9, kWater); }},
      {"FLOOD", [](Pen& p) { Drop(p, -0.35, -0.1, 0.55, kWater); Drop(p, 0.35, 0.2, 0.55, kWater); }},
      {"POWER", [](Pen& p) { Bolt(p, 0, 0, 0.95, kFlowerYellow); }},
      {"LIGHTNING", [](Pen& p) { Bolt(p, 0, 0, 0.95, kFlowerYellow); }},
      {"OUTAGE", [](Pen& p) { Bulb(p, 0, 0, 0.9, false); }},
      {"MEDIC", [](Pen& p) {
         // White disc with two alert rectangles crossing at the centre to form a plus.
         p.Circle(0, 0, 0.9, kFlowerWhite);
         p.Rect(-0.18, -0.6, 0.36, 1.2, 0.05, kAlert);
         p.Rect(-0.6, -0.18, 1.2, 0.36, 0.05, kAlert);
       }},
      {"PLUS", [](Pen& p) { p.Rect(-0.2, -0.75, 0.4, 1.5, 0.1, kMoney); p.Rect(-0.75, -0.2, 1.5, 0.4, 0.1, kMoney); }},
      {"MINUS", [](Pen& p) { p.Rect(-0.75, -0.2, 1.5, 0.4, 0.1, kAlert); }},
      {"DONATE", [](Pen& p) { Heart(p, 0, 0, 0.9, kAlert); }},
      {"BACK", [](Pen& p) { Arrow(p, 0, 0, 0.9, -M_PI / 2, kFlowerWhite); }},
      {"NEXT", [](Pen& p) { Arrow(p, 0, 0, 0.9, M_PI / 2, kFlowerWhite); }},
      {"LOCK", [](Pen& p) { Lock(p, 0, 0, 0.9); }},
      {"MAIL", [](Pen& p) { Envelope(p, 0, 0, 0.85, kFlowerWhite); }},
      {"LUCKET", [](Pen& p) { Envelope(p, 0, 0, 0.85, ArtRgb{250, 236, 180}); }},
      {"PURSEHALL", [](Pen& p) { Envelope(p, 0, 0, 0.85, ArtRgb{220, 200, 246}); }},
      {"ROYALTYCHECK", [](Pen& p) { Cheque(p, 0, 0, 0.9); }},
      {"DAMAGED", [](Pen& p) {
         // House with a jagged ink crack line drawn over its front.
         House(p, 0, 0.1, 0.85, kWall, kRoofTile);
         p.Line({0.1, -0.3, -0.1, 0.05, 0.15, 0.3, -0.05, 0.6}, kInk, 0.08);
       }},
      {"PARKDIRTY", [](Pen& p) { Trash(p, 0, 0, 0.85); }},
      {"SMOKE", [](Pen& p) { Drop(p, -0.35, -0.1, 0.55, kWater); Drop(p, 0.35, 0.2, 0.55, kWater); }},
      {"ROWDY", [](Pen& p) { Bulb(p, 0, 0, 0.9, false); }},
      {"COLLECTRENT", [](Pen& p) { Coin(p, -0.3, 0.25, 0.5); Coin(p, 0.3, 0.25, 0.5); Coin(p, 0, -0.3, 0.5); }},
      {"SOLD", [](Pen& p) { Sign(p, 0, 0, 0.9, kFlowerWhite, kMoney); Tick(p, 0.05, -0.35, 0.35, kTextLight); }},
      {"REJECTOFFER", [](Pen& p) { Hand(p, -0.1, 0.3, 0.8); Cross(p, 0.3, -0.35, 0.45, kAlert); }},
      {"COMPOUND", [](Pen& p) { Arrow(p, -0.35, 0.05, 0.6, 0, kAlert); Arrow(p, 0.35, -0.1, 0.6, 0, kAlert); }},
      {"HOTEL", [](Pen& p) { Hotel(p, 0, 0, 0.95); }},
      {"SERVICE", [](Pen& p) { Siren(p, 0, 0, 0.95); }},
      {"RESPOND", [](Pen& p) { Siren(p, 0, 0, 0.95); }},
      {"BUILDING", [](Pen& p) { Factory(p, 0, 0, 0.9); }},
      {"LANDMARK", [](Pen& p) { Statue(p, 0, 0, 0.95); }},
      {"PARK", [](Pen& p) { Tree(p, -0.35, 0.05, 0.7); Tree(p, 0.35, 0.1, 0.6); }},
      {"SHOP", [](Pen& p) {
         // Wall, then the awning polygon above it, then the window and door on the wall.
         p.Rect(-0.8, -0.3, 1.6, 1.1, 0.05, kWall);
         p.Poly({-0.95, -0.3, 0.95, -0.3, 0.8, -0.75, -0.8, -0.75}, kAlert);
         p.Rect(-0.55, 0.0, 0.6, 0.5, 0, kWindow);
         p.Rect(0.2, 0.1, 0.35, 0.7, 0, kDoor);
       }},
      {"CRANE", [](Pen& p) { Crane(p, 0, 0, 0.95); }},
      {"CIVIC", [](Pen& p) { Column(p, 0, 0, 0.9); }},
      {"TRUCK", [](Pen& p) { Truck(p, 0, 0, 0.9, kFlowerYellow); }},
      {"CLOCK", [](Pen& p) { Clock(p, 0, 0, 0.9); }},
      {"HEART", [](Pen& p) { Heart(p, 0, 0, 0.9, kAlert); }},
      {"TREE", [](Pen& p) { Tree(p, 0, 0, 0.9); }},
      {"PERSON", [](Pen& p) { Person(p, 0, 0.1, 0.85, kBorder, false); }},
      {"BADGE", [](Pen& p) { Badge(p, 0, 0, 0.9, kGold); }},
  };
  // The same map is returned on every call, so HasPictogram and Pictogram always agree on the
  // names they know.
  return kTable;
}

}  // namespace

// A name counts only if it matches a table key exactly.
bool HasPictogram(const std::string& name) { return Table().count(name) > 0; }

// Returns false and draws nothing for an unknown name or a size of zero or less. Otherwise it
// draws the pictogram centred on (cx, cy) and size units across, then returns true.
bool Pictogram(ArtCanvas& c, const std::string& name, double cx, double cy, double size) {
  const auto found = Table().find(name);
  // Rejecting sizes of zero or less here, before the context is touched, avoids a zero or negative
  // scale and the division by it below.
  if (found == Table().end() || size <= 0) return false;
  cairo_t* cr = c.cr();
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // The unit square is 2 units wide, so half the size maps it onto the requested width. A size of
  // 40 gives a scale of 20, so unit coordinate 1 lands 20 units from the centre.
  const double scale = size / 2;
  cairo_scale(cr, scale, scale);
  // Converts an outline of 1.3 canvas units into unit coordinates, with a floor of 0.04. Size 40:
  // 1.3 / 20 = 0.065, so 1.3 units. Size 100: 1.3 / 50 = 0.026, which rises to 0.04, so 2 units.
  // Above a scale of 32.5 the outline grows with the pictogram.
  Pen pen{c, cr, std::max(0.04, 1.3 / scale)};
  found->second(pen);
  // Restores the caller's transform and drawing state saved above.
  cairo_restore(cr);
  return true;
}
