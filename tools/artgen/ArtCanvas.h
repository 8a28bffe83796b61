// The surface artgen draws one picture on: a Cairo image with the shared helpers of every recipe (lit
// fills, outlines, panels, text in the shipped fonts), and the last step that turns it into the frame a
// game reads: 24-bit RGB where every clear pixel is exactly the key colour and the edge against it is hard.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/artgen/Style.h"

// The two faces captions and small print are set in (the files the data set ships); loaded once.
struct ArtFonts {
  std::string regular;
  std::string bold;
};
// Sets the font files (an empty bold falls back to the regular face); text needs at least the regular one.
void SetArtFonts(const ArtFonts& fonts);
bool HaveArtFonts();

class ArtCanvas {
 public:
  // A canvas of width x height: clear (every pixel transparent) when keyed, else opaque black.
  ArtCanvas(int width, int height, bool keyed);
  ~ArtCanvas();
  ArtCanvas(const ArtCanvas&) = delete;
  ArtCanvas& operator=(const ArtCanvas&) = delete;

  cairo_t* cr() const { return m_cr; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  bool Keyed() const { return m_keyed; }

  // Colours and fills of the current path (each keeps the path unless it says otherwise).
  void Colour(ArtRgb c, double alpha = 1.0);
  void Fill(ArtRgb c, double alpha = 1.0);
  // A fill lit from the light direction: lighter on the side the light comes from, darker away from it.
  void LitFill(ArtRgb c, double strength = 1.0);
  void Stroke(ArtRgb c, double width);
  // Fills with c lit, then outlines in ink: the look of every solid shape. Clears the path.
  void Solid(ArtRgb c, double ink = style::kInkWidth, double strength = 1.0);

  // Paths.
  void RoundedRect(double x, double y, double w, double h, double r);
  void Ellipse(double cx, double cy, double rx, double ry);
  void Polygon(const std::vector<double>& xy);
  void Star(double cx, double cy, double outer, double inner, int points, double turn = 0);

  // A raised panel: a darker copy offset away from the light (its shadow), the body lit, a border and a
  // light rim along the lit edge.
  void Panel(double x, double y, double w, double h, double r, ArtRgb fill, ArtRgb border, double borderWidth,
             double shadow);

  // Text in the shipped faces. Size is the font's em in pixels; (x, y) is the anchor the alignment names.
  enum Align { kLeft, kCentre, kRight };
  double TextWidth(const std::string& text, double size, bool bold) const;
  void Text(const std::string& text, double x, double y, double size, bool bold, ArtRgb colour, Align align = kCentre,
            double outline = 0, ArtRgb outlineColour = style::kInk);
  // Text wrapped at word breaks to lines no wider than w, the first line's middle at y; returns the
  // height the lines take.
  double TextBlock(const std::string& text, double x, double y, double w, double size, bool bold, ArtRgb colour,
                   Align align = kLeft, double lineHeight = 1.35);
  // The largest size up to most (and at least least) at which the text fits within w x h.
  double FitText(const std::string& text, double w, double h, double most, bool bold, double least = 6) const;

  // The finished frame: RGB rows, the key where nothing was drawn (keyed canvases), the corners clear,
  // no drawn pixel near the key, and every colour along the clear edge also found inside the picture.
  std::vector<uint8_t> Finish() const;

  // The raw pixels (Cairo's premultiplied ARGB, Stride() bytes a row) for recipes that work on pixels;
  // call Touched() after changing them.
  uint32_t* Argb();
  int Stride() const;
  void Touched();

 private:
  int m_width;
  int m_height;
  bool m_keyed;
  cairo_surface_t* m_surface = nullptr;
  cairo_t* m_cr = nullptr;
};

// Colour arithmetic shared by the recipes.
ArtRgb Mix(ArtRgb a, ArtRgb b, double t);  // t = 0 gives a, 1 gives b
ArtRgb Lighter(ArtRgb c, double t);
ArtRgb Darker(ArtRgb c, double t);
ArtRgb Grey(ArtRgb c);  // the same lightness without colour (disabled controls)
