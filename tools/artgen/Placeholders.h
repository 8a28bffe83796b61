// The pictures the build writes for the first data set, as pure functions of their pixel positions, so
// that tests can check what a screen shows at a few pixels without reading the files.
//
//   LOADING/SCREENS/LOADING.PNG  1024x768, every pixel kLoadingColour (32, 96, 160).
//   LOGO/SCREENS/LOGO.PNG        1024x768 test pattern: rows 0..511 hold eight bars 128 pixels wide, left
//                                to right white, yellow, cyan, green, red, blue, black, grey (128, 128, 128);
//                                rows 512..767 a 64-pixel checkerboard whose square at x 0..63 is white.
//   Message-box frames 0..2 and header frames 0..2: rounded panels on kTransparent, hard edges.
//
// A 16-bit display keeps 5 or 6 bits of a channel, so a test of presented frames allows 8 either way.
#pragma once

#include <cstdint>

struct ArtRgb {
  uint8_t r, g, b;
  constexpr bool operator==(const ArtRgb&) const = default;
};

inline constexpr int kScreenWidth = 1024;
inline constexpr int kScreenHeight = 768;

// The colour key of every image set (red 255, green 0, blue 255).
inline constexpr ArtRgb kTransparent{255, 0, 255};

inline constexpr ArtRgb kLoadingColour{32, 96, 160};

inline constexpr int kLogoBarWidth = 128;
inline constexpr int kLogoBarsHeight = 512;
inline constexpr int kLogoSquare = 64;
inline constexpr ArtRgb kLogoBars[8] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                        {255, 0, 0},     {0, 0, 255},   {0, 0, 0},     {128, 128, 128}};

inline constexpr ArtRgb LoadingPixel(int /*x*/, int /*y*/) { return kLoadingColour; }

inline constexpr ArtRgb LogoPixel(int x, int y) {
  if (y < kLogoBarsHeight) return kLogoBars[(x / kLogoBarWidth) & 7];
  bool white = ((x / kLogoSquare) + ((y - kLogoBarsHeight) / kLogoSquare)) % 2 == 0;
  return white ? ArtRgb{255, 255, 255} : ArtRgb{0, 0, 0};
}

// Map pictures ("map" in data/manifest.txt, such as the title's town TITLE/IMAGES/SCREENS frame 1): grass
// in 64-pixel squares of two greens, a grey band from row 600 down, a label near the top-left corner.
inline constexpr int kMapBandTop = 600;
inline constexpr ArtRgb kMapBand{110, 110, 100};
inline constexpr ArtRgb MapPixel(int x, int y) {
  if (y >= kMapBandTop) return kMapBand;
  return ((x / 64) + (y / 64)) % 2 == 0 ? ArtRgb{96, 150, 70} : ArtRgb{86, 138, 62};
}

// A dialog or header panel: a rounded rectangle with a border, everything outside it transparent.
struct ArtPanel {
  int width, height, radius, border;
  ArtRgb fill, edge;
};

// Message-box backgrounds: frames 0 and 1 serve the OK boxes, frame 2 the About box.
inline constexpr int kMessageBoxFrames = 3;
inline constexpr ArtPanel kMessageBoxPanels[kMessageBoxFrames] = {
    {520, 300, 24, 4, {250, 245, 230}, {46, 94, 58}},
    {600, 360, 24, 4, {250, 245, 230}, {46, 94, 58}},
    {640, 440, 24, 4, {244, 240, 250}, {46, 70, 120}},
};
// Header banners of GAME_MESSAGEBOXHEADERS_DEFAULT, one per message-box frame.
inline constexpr ArtPanel kHeaderPanels[kMessageBoxFrames] = {
    {320, 64, 16, 3, {242, 101, 34}, {255, 255, 255}},
    {360, 64, 16, 3, {242, 101, 34}, {255, 255, 255}},
    {400, 64, 16, 3, {60, 110, 190}, {255, 255, 255}},
};

namespace art_detail {
// Whether the pixel centre lies inside a w x h rectangle at (x0, y0) with corners of radius r; in doubled
// coordinates, so the test is exact and every pixel is plainly in or out.
inline constexpr bool InsideRounded(int x, int y, int x0, int y0, int w, int h, int r) {
  if (w <= 0 || h <= 0) return false;
  const int px = 2 * (x - x0) + 1, py = 2 * (y - y0) + 1;
  if (px < 0 || py < 0 || px > 2 * w || py > 2 * h) return false;
  const int cx = px < 2 * r ? 2 * r : (px > 2 * (w - r) ? 2 * (w - r) : px);
  const int cy = py < 2 * r ? 2 * r : (py > 2 * (h - r) ? 2 * (h - r) : py);
  const int dx = px - cx, dy = py - cy;
  return dx * dx + dy * dy <= 4 * r * r;
}
}  // namespace art_detail

inline constexpr ArtRgb PanelPixel(const ArtPanel& p, int x, int y) {
  if (!art_detail::InsideRounded(x, y, 0, 0, p.width, p.height, p.radius)) return kTransparent;
  const int inner = p.radius > p.border ? p.radius - p.border : 0;
  if (art_detail::InsideRounded(x, y, p.border, p.border, p.width - 2 * p.border, p.height - 2 * p.border, inner))
    return p.fill;
  return p.edge;
}
