// artgen: writes the placeholder pictures of the game's first data set as 8-bit RGB PNG files.
//
//   artgen loading OUT.png      the loading screen (one flat colour)
//   artgen logo OUT.png         the logo screen (colour bars over a checkerboard)
//   artgen messagebox N OUT.png message-box background frame N (0..2)
//   artgen header N OUT.png     message-box header frame N (0..2)
//   artgen frame KIND SIZE N LABEL OUT.png
//                               frame N of an image set listed in data/manifest.txt (KIND, SIZE and
//                               LABEL as the manifest's comment describes them)
//
// The start-up pictures are those of Placeholders.h; the same arguments always give the same bytes.
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tools/artgen/Placeholders.h"
#include "tools/artgen/TinyFont.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: artgen loading OUT.png\n"
               "       artgen logo OUT.png\n"
               "       artgen messagebox N OUT.png\n"
               "       artgen header N OUT.png\n"
               "       artgen frame KIND SIZE N LABEL OUT.png\n");
  return 2;
}

template <typename PixelFn>
bool WritePng(const char* path, int width, int height, PixelFn pixel) {
  std::vector<png_byte> rgb(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      ArtRgb c = pixel(x, y);
      png_byte* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
    }
  }
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&image, path, 0, rgb.data(), width * 3, nullptr)) {
    std::fprintf(stderr, "artgen: cannot write %s: %s\n", path, image.message);
    return false;
  }
  return true;
}

bool ParseFrame(const char* text, int* frame) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < 0 || v >= kMessageBoxFrames) return false;
  *frame = static_cast<int>(v);
  return true;
}


// --- Manifest frames ----------------------------------------------------------------------------------

// Base colours the labels pick from: none of them near the key colour, even lightened or darkened.
constexpr ArtRgb kLabelColours[] = {{46, 94, 58},  {60, 110, 190}, {200, 120, 40}, {40, 140, 140},
                                    {150, 60, 40}, {90, 90, 150},  {120, 150, 40}, {30, 80, 120}};

ArtRgb LabelColour(const char* label) {
  uint32_t hash = 2166136261u;
  for (const char* p = label; *p; ++p) hash = (hash ^ static_cast<uint8_t>(*p)) * 16777619u;
  return kLabelColours[hash % (sizeof(kLabelColours) / sizeof(kLabelColours[0]))];
}

ArtRgb Mix(ArtRgb a, ArtRgb b, int percentB) {
  auto m = [percentB](int x, int y) { return static_cast<uint8_t>((x * (100 - percentB) + y * percentB) / 100); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// The label in the tiny font, scaled, centred on (cx, cy): whether pixel (x, y) is ink.
struct LabelText {
  const char* text;
  int scale;
  int cx, cy;
  bool Ink(int x, int y) const {
    const int len = static_cast<int>(std::strlen(text));
    if (len == 0 || scale <= 0) return false;
    const int advance = (kTinyGlyphWidth + 1) * scale;
    const int left = cx - (len * advance - scale) / 2;
    const int top = cy - kTinyGlyphHeight * scale / 2;
    if (x < left || y < top) return false;
    const int i = (x - left) / advance;
    if (i >= len) return false;
    return TinyGlyphPixel(text[i], (x - left - i * advance) / scale, (y - top) / scale);
  }
};

// The biggest scale at which the label fits the box with a margin on every side (at least 1).
int FitScale(const char* label, int width, int height, int margin, int most) {
  const int len = static_cast<int>(std::strlen(label));
  int scale = most;
  while (scale > 1 && (len * (kTinyGlyphWidth + 1) * scale > width - 2 * margin ||
                       kTinyGlyphHeight * scale > height - 2 * margin))
    --scale;
  return scale;
}

// The pixel function with the four corner pixels keyed out: every picture of the play screen's image
// folders starts and ends on the transparent key.
template <typename PixelFn>
auto KeyedCorners(int width, int height, PixelFn pixel) {
  return [=](int x, int y) {
    if ((x == 0 || x == width - 1) && (y == 0 || y == height - 1)) return kTransparent;
    return pixel(x, y);
  };
}

bool WriteManifestFrame(const char* kind, int width, int height, int frame, const char* label, const char* out) {
  const ArtRgb base = LabelColour(label);
  if (std::strcmp(kind, "screen") == 0) {
    // A full-screen backdrop: a light border, the label large in the middle and the bar's strip below 600.
    const LabelText text{label, FitScale(label, width, height / 2, 32, 12), width / 2, height / 3};
    const ArtRgb dark = Mix(base, ArtRgb{0, 0, 0}, 40);
    return WritePng(out, width, height, [&](int x, int y) {
      if (x < 8 || y < 8 || x >= width - 8 || y >= height - 8) return Mix(base, ArtRgb{255, 255, 255}, 50);
      if (text.Ink(x, y)) return ArtRgb{255, 255, 255};
      return y >= 600 ? dark : base;
    });
  }
  if (std::strcmp(kind, "button") == 0) {
    // Frames 1 normal, 2 pressed, 3 disabled, 4 hover: a rounded panel on the key colour.
    ArtRgb fill = base;
    if (frame == 2) fill = Mix(base, ArtRgb{0, 0, 0}, 35);
    if (frame == 3) fill = ArtRgb{140, 140, 140};
    if (frame == 4) fill = Mix(base, ArtRgb{255, 255, 255}, 35);
    const int radius = std::min(8, std::min(width, height) / 4);
    const ArtPanel panel{width, height, radius, 2, fill, {250, 250, 240}};
    const LabelText text{label, FitScale(label, width, height, 4, 4), width / 2, height / 2};
    return WritePng(out, width, height, [&](int x, int y) {
      const ArtRgb p = PanelPixel(panel, x, y);
      if (p == kTransparent || p == panel.edge) return p;
      return text.Ink(x, y) ? ArtRgb{250, 250, 240} : p;
    });
  }
  if (std::strcmp(kind, "map") == 0) {
    // Grass in 64-pixel squares of two greens, a grey band along the bottom where the bar lies, the label
    // in the top-left corner.
    const LabelText text{label, 4, 24 + static_cast<int>(std::strlen(label)) * 12, 32};
    return WritePng(out, width, height, [&](int x, int y) {
      return text.Ink(x, y) ? ArtRgb{250, 250, 240} : MapPixel(x, y);
    });
  }
  if (std::strcmp(kind, "person") == 0 || std::strcmp(kind, "blinks") == 0) {
    // A face for the people of the play screen, one frame per mood (0 normal, 1 looking, 2 happy,
    // 3 concerned, 4 surprised); "blinks" is its twin with closed eyes on skin patches and nothing else.
    const int cx = width / 2, cy = height / 2;
    const int radius = std::max(4, std::min(width, height) / 2 - 4);
    const int eyeDx = radius / 3, eyeY = cy - radius / 5, eyeR = std::max(2, radius / 9);
    const int look = frame == 1 ? eyeR / 2 + 1 : 0;
    const ArtRgb skin{236, 196, 150};
    const ArtRgb ink{40, 30, 30};
    const ArtRgb hair = Mix(base, ArtRgb{0, 0, 0}, 30);
    const bool blinks = kind[0] == 'b';
    auto inCircle = [](int x, int y, int ox, int oy, int r) { return (x - ox) * (x - ox) + (y - oy) * (y - oy) <= r * r; };
    return WritePng(out, width, height, [&](int x, int y) {
      for (int side : {-1, 1}) {
        const int ex = cx + side * eyeDx;
        if (blinks) {
          // A patch of skin over the open eye, with the closed lid across its middle.
          if (std::abs(x - ex) <= eyeR + 2 && std::abs(y - eyeY) <= eyeR + 2)
            return std::abs(y - eyeY) <= 1 && std::abs(x - ex) <= eyeR + 1 ? ink : skin;
        } else if (inCircle(x, y, ex + look, eyeY, eyeR)) {
          return ink;
        }
      }
      if (blinks) return kTransparent;
      if (!inCircle(x, y, cx, cy, radius)) return kTransparent;
      if (!inCircle(x, y, cx, cy, radius - 3)) return hair;
      if (y < cy - radius / 2) return hair;
      // The mouth: a line, a smile, a frown or an open "o".
      const int my = cy + radius / 2, half = radius / 3, dx = x - cx;
      if (std::abs(dx) <= half) {
        const int curve = dx * dx / std::max(1, half);
        int mouthY = my;
        if (frame == 2) mouthY = my + half / 2 - curve / 2;
        if (frame == 3) mouthY = my - half / 2 + curve / 2;
        if (frame == 4) return inCircle(x, y, cx, my, half / 2) ? ink : skin;
        if (std::abs(y - mouthY) <= 1) return ink;
      }
      return skin;
    });
  }
  if (std::strcmp(kind, "bubble") == 0) {
    // A speech bubble beside its speaker: the frame's centre is the speaker's place, the bubble fills the
    // left part of the frame up to 55 pixels before that centre, and the rest stays transparent.
    const int panelWidth = width / 2 - 55;
    if (panelWidth < 16) return false;
    const ArtPanel panel{panelWidth, height, std::min(14, height / 4), 2, {255, 255, 250}, Mix(base, ArtRgb{0, 0, 0}, 30)};
    return WritePng(out, width, height, [&](int x, int y) { return PanelPixel(panel, x, y); });
  }
  if (std::strcmp(kind, "digit") == 0) {
    // A character of the number displays: frame N shows "0123456789S,$-:"[N] (frame 12 is the currency
    // sign the displays' "P" stands for), white, or green and red for the labels POS and NEG, with a dark
    // edge, on transparent ground.
    static const char kChars[] = "0123456789S,$-:";
    if (frame < 0 || frame >= static_cast<int>(sizeof(kChars)) - 1) return false;
    const char text[2] = {kChars[frame], '\0'};
    ArtRgb ink{250, 250, 240};
    if (std::strcmp(label, "POS") == 0) ink = ArtRgb{90, 230, 90};
    if (std::strcmp(label, "NEG") == 0) ink = ArtRgb{240, 80, 70};
    const int scale = std::max(1, std::min(2, height / (kTinyGlyphHeight + 1)));
    const LabelText glyph{text, scale, width / 2, height / 2};
    return WritePng(out, width, height, KeyedCorners(width, height, [&](int x, int y) {
      if (glyph.Ink(x, y)) return ink;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (glyph.Ink(x + dx, y + dy)) return ArtRgb{30, 30, 40};
      return kTransparent;
    }));
  }
  if (std::strcmp(kind, "strip") == 0) {
    // The top bar's strip: a dark band shading down, with a light rule along its bottom edge.
    return WritePng(out, width, height, KeyedCorners(width, height, [&](int x, int y) {
      if (y >= height - 2) return ArtRgb{200, 190, 150};
      return Mix(Mix(base, ArtRgb{0, 0, 0}, 55), ArtRgb{0, 0, 0}, y * 40 / std::max(1, height));
    }));
  }
  if (std::strcmp(kind, "topicon") == 0) {
    // The top bar's icons: 1 a coin, 2 to 4 smileys (happy, neutral, sad), 5 and 6 an empty and a ticked
    // check box, 7 a clock face.
    const int cx = width / 2, cy = height / 2, r = std::min(width, height) / 2 - 1;
    auto d2 = [&](int x, int y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy); };
    const ArtRgb ink{30, 30, 30};
    const LabelText coin{"$", std::max(1, r / 5), cx, cy};
    return WritePng(out, width, height, KeyedCorners(width, height, [&](int x, int y) {
      if (frame == 5 || frame == 6) {
        const bool edge = x <= 1 || y <= 1 || x >= width - 2 || y >= height - 2;
        if (edge) return ArtRgb{250, 250, 240};
        // The tick: two strokes from the lower middle.
        if (frame == 6 && ((std::abs((y - cy) - (x - cx / 2)) <= 1 && x <= cx && y >= cy - 2) ||
                           (std::abs((cy + cy / 2 - y) - (x - cx) * 2) <= 1 && x >= cx - 1)))
          return ArtRgb{60, 200, 60};
        return ArtRgb{40, 40, 60};
      }
      if (d2(x, y) > r * r) return kTransparent;
      if (d2(x, y) > (r - 2) * (r - 2)) return ink;
      if (frame == 1) return coin.Ink(x, y) ? ink : ArtRgb{240, 200, 60};
      if (frame == 7) {
        if ((x == cx && y <= cy && y >= cy - r + 3) || (y == cy && x >= cx && x <= cx + r / 2)) return ink;
        return ArtRgb{240, 240, 230};
      }
      const ArtRgb face = frame == 2 ? ArtRgb{120, 220, 90} : (frame == 4 ? ArtRgb{235, 90, 70} : ArtRgb{240, 210, 70});
      const int eyeY = cy - r / 3, eyeDx = r / 3;
      if (std::abs(y - eyeY) <= 1 && (std::abs(x - cx - eyeDx) <= 1 || std::abs(x - cx + eyeDx) <= 1)) return ink;
      const int dx = x - cx, half = r / 2;
      if (std::abs(dx) <= half) {
        const int curve = dx * dx / std::max(1, half);
        int mouthY = cy + r / 3;
        if (frame == 2) mouthY = cy + r / 2 - curve / 2;
        if (frame == 4) mouthY = cy + r / 4 + curve / 2;
        if (std::abs(y - mouthY) <= 0) return ink;
      }
      return face;
    }));
  }
  if (std::strcmp(kind, "meter") == 0) {
    // The deadline meter: 1 the frame, 2, 4 and 5 the bar in green, yellow and red, 3 the expert notch.
    return WritePng(out, width, height, KeyedCorners(width, height, [&](int x, int y) {
      const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
      switch (frame) {
        case 1:
          return edge ? ArtRgb{230, 230, 220} : ArtRgb{25, 25, 35};
        case 2:
          return ArtRgb{80, 200, 80};
        case 4:
          return ArtRgb{230, 200, 50};
        case 5:
          return ArtRgb{225, 60, 50};
        default:
          return ArtRgb{250, 250, 250};
      }
    }));
  }
  return false;
}

bool ParseSize(const char* text, int* width, int* height) {
  char* end = nullptr;
  long w = std::strtol(text, &end, 10);
  if (end == text || *end != 'x') return false;
  const char* rest = end + 1;
  long h = std::strtol(rest, &end, 10);
  if (end == rest || *end || w < 1 || h < 1 || w > 4096 || h > 4096) return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

// artgen frame KIND SIZE N LABEL OUT: the start-up kinds keep their own pictures (SIZE "-").
int RunFrame(char** argv) {
  const char* kind = argv[2];
  const char* size = argv[3];
  const char* label = argv[5];
  const char* out = argv[6];
  char* end = nullptr;
  const long frame = std::strtol(argv[4], &end, 10);
  if (!*argv[4] || *end || frame < 0 || frame > 9999) return Usage();
  if (std::strcmp(kind, "loading") == 0) return WritePng(out, kScreenWidth, kScreenHeight, LoadingPixel) ? 0 : 1;
  if (std::strcmp(kind, "logo") == 0) return WritePng(out, kScreenWidth, kScreenHeight, LogoPixel) ? 0 : 1;
  if (std::strcmp(kind, "messagebox") == 0 || std::strcmp(kind, "header") == 0) {
    if (frame >= kMessageBoxFrames) return Usage();
    const ArtPanel& panel = kind[0] == 'm' ? kMessageBoxPanels[frame] : kHeaderPanels[frame];
    return WritePng(out, panel.width, panel.height, [&panel](int x, int y) { return PanelPixel(panel, x, y); }) ? 0
                                                                                                              : 1;
  }
  int width = 0, height = 0;
  if (!ParseSize(size, &width, &height)) return Usage();
  const char* const kKinds[] = {"screen", "button", "map",   "person", "blinks",
                                "bubble", "digit",  "strip", "topicon", "meter"};
  if (std::none_of(std::begin(kKinds), std::end(kKinds), [kind](const char* k) { return std::strcmp(kind, k) == 0; }))
    return Usage();
  return WriteManifestFrame(kind, width, height, static_cast<int>(frame), label, out) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 7 && std::strcmp(argv[1], "frame") == 0) return RunFrame(argv);
  if (argc == 3 && std::strcmp(argv[1], "loading") == 0)
    return WritePng(argv[2], kScreenWidth, kScreenHeight, LoadingPixel) ? 0 : 1;
  if (argc == 3 && std::strcmp(argv[1], "logo") == 0)
    return WritePng(argv[2], kScreenWidth, kScreenHeight, LogoPixel) ? 0 : 1;
  int frame = 0;
  if (argc == 4 && (std::strcmp(argv[1], "messagebox") == 0 || std::strcmp(argv[1], "header") == 0)) {
    if (!ParseFrame(argv[2], &frame)) return Usage();
    const ArtPanel& panel = argv[1][0] == 'm' ? kMessageBoxPanels[frame] : kHeaderPanels[frame];
    return WritePng(argv[3], panel.width, panel.height, [&panel](int x, int y) { return PanelPixel(panel, x, y); })
               ? 0
               : 1;
  }
  return Usage();
}
