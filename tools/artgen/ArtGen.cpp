// artgen: writes the placeholder pictures of the game's data set: 8-bit RGB PNG files, or 24-bit JPEG
// (OUT ending in ".jpg") or JPEG 2000 (OUT ending in ".jp2") for the pictures without transparent pixels.
//
//   artgen loading OUT.png      the loading screen (one flat colour)
//   artgen logo OUT.png         the logo screen (colour bars over a checkerboard)
//   artgen messagebox N OUT.png message-box background frame N (0..2)
//   artgen header N OUT.png     message-box header frame N (0..2)
//   artgen frame KIND SIZE N LABEL OUT.png [NAME FONT.ttf]
//                               frame N of an image set listed in data/manifest.txt (KIND, SIZE and
//                               LABEL as the manifest's comment describes them); with NAME, the name
//                               and N are written in a corner with the game's text engine in FONT, so
//                               a screenshot names the art it shows (the start-up kinds stay unlabelled)
//   artgen frames KIND SIZE FIRST LAST LABEL OUTDIR NAME FONT.ttf
//                               frames FIRST..LAST of one set, as OUTDIR/n.PNG, named as above
//   artgen --check MANIFEST     refuses (naming the line, exit status 1) an image line that is malformed,
//                               of an unknown kind or larger than 4096 pixels, an optional line of an
//                               unknown kind, and a line of an unknown verb
//
// The start-up pictures are those of Placeholders.h; the same arguments always give the same bytes.
// jpeglib.h wants size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <openjpeg.h>
#include <png.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/graphics/ZekText.h"
#include "engine/imagecodec/DibImage.h"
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

// The lower-case extension of path, with its dot ("" when it has none).
std::string LowerExtension(const char* path) {
  const char* dot = std::strrchr(path, '.');
  std::string ext = dot && !std::strchr(dot, '/') ? dot : "";
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

bool WriteJpeg(const char* path, int width, int height, const std::vector<uint8_t>& rgb) {
  FILE* file = std::fopen(path, "wb");
  if (!file) {
    std::fprintf(stderr, "artgen: cannot write %s\n", path);
    return false;
  }
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, file);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(&rgb[static_cast<size_t>(cinfo.next_scanline) * width * 3]);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  if (std::fclose(file) != 0) {
    std::fprintf(stderr, "artgen: cannot write %s\n", path);
    return false;
  }
  return true;
}

bool WriteJpeg2000(const char* path, int width, int height, const std::vector<uint8_t>& rgb) {
  opj_image_cmptparm_t planes[3];
  std::memset(planes, 0, sizeof(planes));
  for (auto& p : planes) {
    p.dx = p.dy = 1;
    p.w = static_cast<OPJ_UINT32>(width);
    p.h = static_cast<OPJ_UINT32>(height);
    p.prec = 8;
    p.sgnd = 0;
  }
  opj_image_t* image = opj_image_create(3, planes, OPJ_CLRSPC_SRGB);
  if (!image) return false;
  image->x1 = static_cast<OPJ_UINT32>(width);
  image->y1 = static_cast<OPJ_UINT32>(height);
  const size_t count = static_cast<size_t>(width) * height;
  for (size_t i = 0; i < count; ++i)
    for (int c = 0; c < 3; ++c) image->comps[c].data[i] = rgb[i * 3 + c];
  opj_cparameters_t params;
  opj_set_default_encoder_parameters(&params);
  // One lossy layer: a map background needs no more, and it keeps the file and the build small.
  params.tcp_numlayers = 1;
  params.tcp_rates[0] = 24;
  params.cp_disto_alloc = 1;
  params.irreversible = 1;
  params.tcp_mct = 1;
  opj_codec_t* codec = opj_create_compress(OPJ_CODEC_JP2);
  opj_stream_t* stream = nullptr;
  bool ok = codec && opj_setup_encoder(codec, &params, image);
  if (ok) ok = (stream = opj_stream_create_default_file_stream(path, OPJ_FALSE)) != nullptr;
  if (ok) ok = opj_start_compress(codec, image, stream) && opj_encode(codec, stream) && opj_end_compress(codec, stream);
  if (stream) opj_stream_destroy(stream);
  if (codec) opj_destroy_codec(codec);
  opj_image_destroy(image);
  if (!ok) std::fprintf(stderr, "artgen: cannot write %s\n", path);
  return ok;
}

// The name written on every frame (empty: none), and the font file it is written in.
std::string g_nameText;
const char* g_nameFont = nullptr;

// Writes g_nameText into the bottom-left corner of rgb with the game's text engine, without smoothing, in
// dark or light ink against what lies under each pixel. Ink goes only on pixels whose four neighbours
// are opaque too, so the outline of the transparent area and the key colour stay exactly as drawn.
void WriteName(int width, int height, std::vector<uint8_t>& rgb) {
  if (g_nameText.empty() || !g_nameFont || width < 24 || height < 10) return;
  static CZekText engine;
  static bool loaded = false;
  if (!loaded) {
    engine.Init(nullptr, nullptr, "", false);
    if (!engine.LoadFont(g_nameFont, "Name", false, 0, true, false, 0)) {
      std::fprintf(stderr, "artgen: cannot load the font %s\n", g_nameFont);
      g_nameFont = nullptr;
      return;
    }
    loaded = true;
  }
  CDibImage mask;
  if (!mask.Create(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 24)) return;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) mask.SetPixelColor(x, y, DibRgbQuad{0, 0, 0, 0});
  // The biggest size from 12 pixels down to 7 at which the text fits: the whole path and number, else
  // the set's own name and number, else the number alone. Inset from a screen's border.
  const std::string number = g_nameText.substr(g_nameText.rfind(' ') + 1);
  const std::string path = g_nameText.substr(0, g_nameText.rfind(' '));
  const std::string texts[] = {g_nameText, path.substr(path.rfind('/') + 1) + " " + number, number};
  const LONG inset = std::min(10, std::min(width, height) / 20 + 1);
  const DWORD flags = kTextLeft | kTextBottom | kTextNoWrap | kTextNoAntialias | kTextLineMetrics;
  std::string text;
  long size26 = 0;
  for (const std::string& candidate : texts) {
    for (int px = std::min(12, height - 2 * static_cast<int>(inset)); px >= 7 && size26 == 0; --px) {
      LONG l = inset, t = inset, r = width - 1 - inset, b = height - 1 - inset;
      if (engine.DrawText(nullptr, candidate.c_str(), l, t, r, b, "Name", 0, px * 64, 0, 255, 0, 0, 0, 0, 0,
                          flags | kTextMeasure, 0) &&
          r - l <= width - 1 - 2 * inset && b - t <= height - 1 - 2 * inset)
        size26 = px * 64;
    }
    if (size26 != 0) {
      text = candidate;
      break;
    }
  }
  if (size26 == 0) return;
  LONG l = inset, t = inset, r = width - 1 - inset, b = height - 1 - inset;
  if (!engine.DrawText(&mask, text.c_str(), l, t, r, b, "Name", 0, size26, 0xFFFFFF, 255, 0, 0, 0, 0, 0,
                       flags | kTextClip, 0))
    return;
  auto at = [&](int x, int y) { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; };
  auto opaque = [&](int x, int y) {
    const uint8_t* p = at(x, y);
    return !(p[0] == kTransparent.r && p[1] == kTransparent.g && p[2] == kTransparent.b);
  };
  std::vector<uint8_t> ink(static_cast<size_t>(width) * height, 0);
  for (int y = 1; y + 1 < height; ++y)
    for (int x = 1; x + 1 < width; ++x)
      ink[static_cast<size_t>(y) * width + x] = mask.GetPixelColor(x, height - 1 - y, false).rgbRed > 127 &&
                                                 opaque(x, y) && opaque(x - 1, y) && opaque(x + 1, y) &&
                                                 opaque(x, y - 1) && opaque(x, y + 1);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!ink[static_cast<size_t>(y) * width + x]) continue;
      uint8_t* p = at(x, y);
      const bool light = p[0] * 3 + p[1] * 6 + p[2] > 1280;
      p[0] = light ? 20 : 250;
      p[1] = light ? 20 : 250;
      p[2] = light ? 30 : 240;
    }
  }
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
  WriteName(width, height, rgb);
  const std::string ext = LowerExtension(path);
  if (ext == ".jpg") return WriteJpeg(path, width, height, rgb);
  if (ext == ".jp2") return WriteJpeg2000(path, width, height, rgb);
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

// A placeholder house on the plot: its anchor box is the frame's lower part below 2 x depth, so with the
// hot spot in the frame's centre the box lies `depth` below the plot's position. Frame 0 the city's, 1
// the player's, 2 and 3 the same run down. Kinds: "house" (walls and a roof), "lot" (a fenced empty lot),
// "park" (a lawn with trees).
bool WriteHouseFrame(const char* kind, int width, int height, int depth, int frame, const char* label,
                     const char* out) {
  const int boxTop = 2 * depth;
  const int boxHeight = height - boxTop;
  if (boxHeight < 16 || width < 16) return false;
  const bool player = (frame & 1) != 0;
  const bool rundown = frame >= 2;
  const ArtRgb own = player ? LabelColour(label) : ArtRgb{120, 110, 100};
  auto worn = [rundown](ArtRgb c) { return rundown ? Mix(c, ArtRgb{70, 60, 40}, 45) : c; };
  const LabelText text{label, FitScale(label, width - 8, boxHeight / 3, 2, 3), width / 2, boxTop + boxHeight * 3 / 4};
  const ArtRgb ink{250, 250, 240};
  return WritePng(out, width, height, [&](int x, int y) -> ArtRgb {
    if (y < boxTop) return kTransparent;
    const int by = y - boxTop;
    // Cracks across a run-down picture.
    const bool crack = rundown && ((x + by) % 23 == 0 || (x - by + 1000) % 31 == 0);
    if (std::strcmp(kind, "house") == 0) {
      const int wallTop = boxHeight * 2 / 5;
      const int inset = width / 10;
      if (by >= wallTop && x >= inset && x < width - inset) {
        if (text.Ink(x, y)) return ink;
        if (crack) return ArtRgb{50, 40, 30};
        const bool edge = by == wallTop || by == boxHeight - 1 || x == inset || x == width - inset - 1;
        return edge ? ArtRgb{60, 50, 45} : worn(ArtRgb{225, 215, 190});
      }
      // The roof: a triangle from the wall's top up to the box's top.
      const int half = (width / 2) * (by + 1) / std::max(1, wallTop);
      if (by < wallTop && std::abs(x - width / 2) <= half) return crack ? ArtRgb{50, 40, 30} : worn(own);
      return kTransparent;
    }
    const int lotTop = boxHeight / 3;
    if (by < lotTop) {
      // The player's lots and parks carry a small flag in their colour.
      if (player && x >= width / 2 - 1 && x <= width / 2 && by >= lotTop - 14) return ArtRgb{60, 50, 45};
      if (player && x > width / 2 && x <= width / 2 + 10 && by >= lotTop - 14 && by < lotTop - 7) return own;
      return kTransparent;
    }
    if (text.Ink(x, y)) return ink;
    const bool fence = by == lotTop || by == boxHeight - 1 || x == 0 || x == width - 1;
    if (fence) return player ? own : ArtRgb{90, 80, 70};
    if (crack) return ArtRgb{50, 40, 30};
    if (std::strcmp(kind, "park") == 0) {
      const int cell = std::max(12, width / 4);
      const int cx = (x / cell) * cell + cell / 2, cy = lotTop + ((by - lotTop) / cell) * cell + cell / 2;
      const int r = cell / 3;
      if ((x - cx) * (x - cx) + (by - cy) * (by - cy) <= r * r) return worn(ArtRgb{30, 110, 40});
      return worn(ArtRgb{90, 170, 80});
    }
    return worn(ArtRgb{170, 140, 95});
  });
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
  if (std::strcmp(kind, "arrow") == 0) {
    // A tip arrow: the label is its direction as on a numeric keypad (2 points down, 7 up-left); frames
    // alternate two yellows so a cycling animation shimmers. A black rim keeps it readable on any map.
    const int direction = label[0] - '0';
    const int col = (direction - 1) % 3, row = (direction - 1) / 3;
    double dx = col == 0 ? -1 : (col == 2 ? 1 : 0), dy = row == 0 ? 1 : (row == 2 ? -1 : 0);
    if (direction < 1 || direction > 9 || direction == 5) dx = 0, dy = 1;
    const double len = std::sqrt(dx * dx + dy * dy);
    dx /= len;
    dy /= len;
    const double cx = (width - 1) / 2.0, cy = (height - 1) / 2.0;
    const double r = std::min(width, height) / 2.0 - 2;
    const ArtRgb fill = frame % 2 == 0 ? ArtRgb{255, 200, 40} : ArtRgb{255, 230, 90};
    auto inside = [&](double u, double v, double grow) {
      const double head = r * 0.45;
      if (u > r + grow || u < -r + 2 - grow) return false;
      if (u >= r - head) return std::abs(v) <= (r - u) * 1.1 + grow;
      return std::abs(v) <= r * 0.18 + grow;
    };
    return WritePng(out, width, height, [&](int x, int y) {
      const double px = x - cx, py = y - cy;
      const double u = px * dx + py * dy, v = -px * dy + py * dx;
      if (inside(u, v, 0)) return fill;
      if (inside(u, v, 2)) return ArtRgb{20, 20, 20};
      return kTransparent;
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
  if (std::strcmp(kind, "dialog") == 0) {
    // A dialog background: a light rounded panel with a border of the label's colour and the label small
    // along the top, leaving the middle free for the controls the dialog draws.
    // LABEL is the title, then optional "/X,Y,TEXT" captions whose left end stands at (X, Y) ("_" is a
    // blank), for the parts of the picture that name the dialog's controls.
    std::vector<std::string> parts;
    for (const char* p = label;; ++p) {
      const char* end = std::strchr(p, '/');
      parts.emplace_back(p, end ? static_cast<size_t>(end - p) : std::strlen(p));
      if (!end) break;
      p = end;
    }
    const ArtPanel panel{width, height, std::min(24, std::min(width, height) / 6), 4, {248, 244, 232}, base};
    // A title "-" leaves the top free: a board whose own header is drawn over that band (the level signs).
    if (parts[0] == "-") parts[0].clear();
    std::vector<LabelText> texts;
    texts.push_back(LabelText{parts[0].c_str(), FitScale(parts[0].c_str(), width, 40, 6, 3), width / 2, 26});
    for (size_t i = 1; i < parts.size(); ++i) {
      int x = 0, y = 0, used = 0;
      if (std::sscanf(parts[i].c_str(), "%d,%d,%n", &x, &y, &used) != 2 || used <= 0) return false;
      const char* caption = parts[i].c_str() + used;
      const int len = static_cast<int>(std::strlen(caption));
      texts.push_back(LabelText{caption, 2, x + (len * (kTinyGlyphWidth + 1) * 2 - 2) / 2, y});
    }
    const ArtRgb ink = Mix(base, ArtRgb{0, 0, 0}, 30);
    return WritePng(out, width, height, [&](int x, int y) {
      const ArtRgb p = PanelPixel(panel, x, y);
      if (p == kTransparent || p == panel.edge) return p;
      for (size_t i = 0; i < texts.size(); ++i)
        if (texts[i].Ink(x, y)) return i == 0 ? base : ink;
      return p;
    });
  }
  if (std::strcmp(kind, "blank") == 0) {
    // Nothing to see: every pixel the key colour, and no name written over it (a sprite the layout places
    // where no picture may show, such as the plot tab on the screen's left edge).
    g_nameText.clear();
    return WritePng(out, width, height, [](int, int) { return kTransparent; });
  }
  if (std::strcmp(kind, "bar") == 0) {
    // A profile bar: a flat strip of the label's colour (frame 4 lighter) under the name the game writes.
    const ArtRgb fill = frame == 4 ? Mix(base, ArtRgb{255, 255, 255}, 30) : base;
    const ArtPanel panel{width, height, std::min(8, height / 4), 2, fill, Mix(base, ArtRgb{0, 0, 0}, 40)};
    return WritePng(out, width, height, [&](int x, int y) { return PanelPixel(panel, x, y); });
  }
  if (std::strcmp(kind, "sign") == 0) {
    // A flat rounded plaque for the level signs' pictures, particles and stars: the label (a "#" in it
    // stands for the frame number) in light ink; a label naming a colour (RED, GOLD, ...) fills it with
    // that colour.
    static const struct {
      const char* name;
      ArtRgb rgb;
    } kNamed[] = {{"RED", {210, 40, 40}},      {"GREEN", {40, 170, 60}},   {"BLUE", {40, 80, 210}},
                  {"YELLOW", {230, 210, 40}},  {"ORANGE", {240, 140, 30}}, {"WHITE", {245, 245, 245}},
                  {"BLACK", {20, 20, 20}},     {"GOLD", {230, 180, 40}},   {"MONEY", {60, 150, 70}}};
    ArtRgb fill = base;
    bool named = false;
    for (const auto& n : kNamed)
      if (std::strcmp(label, n.name) == 0) fill = n.rgb, named = true;
    std::string text = named ? "" : label;
    for (size_t at = text.find('#'); at != std::string::npos; at = text.find('#'))
      text.replace(at, 1, std::to_string(frame));
    const int radius = std::min(10, std::min(width, height) / 4);
    const ArtPanel panel{width, height, radius, std::min(3, std::min(width, height) / 6), fill,
                         Mix(fill, ArtRgb{0, 0, 0}, 40)};
    const LabelText ink{text.c_str(), FitScale(text.c_str(), width, height, 4, 6), width / 2, height / 2};
    return WritePng(out, width, height, [&](int x, int y) {
      const ArtRgb p = PanelPixel(panel, x, y);
      if (p == kTransparent || p == panel.edge) return p;
      return ink.Ink(x, y) ? ArtRgb{250, 250, 240} : p;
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
  if (std::strcmp(kind, "fx") == 0) {
    // Effect sprites on transparent ground: FLAKE a white flake, DROP a rain streak leaning right as it
    // falls, TREE a tree top (cover cut-outs), SPOT a pale light cone, RING the appeal radius circle; any other label a ball in its
    // colour, lighter towards the middle (frame N turns it a little lighter, so animations show).
    const int cx = width / 2, cy = height / 2;
    const int r = std::max(1, std::min(width, height) / 2 - 1);
    auto d2 = [&](int x, int y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy); };
    if (std::strcmp(label, "DROP") == 0) {
      // Three pixels wide in one colour, clear of the corners.
      return WritePng(out, width, height, [&](int x, int y) {
        const int lineX = 1 + y * std::max(0, width - 5) / std::max(1, height - 1);
        return x >= lineX && x <= lineX + 2 ? ArtRgb{170, 190, 230} : kTransparent;
      });
    }
    if (std::strcmp(label, "FLAKE") == 0) {
      return WritePng(out, width, height,
                      [&](int x, int y) { return d2(x, y) > r * r ? kTransparent : ArtRgb{245, 248, 255}; });
    }
    if (std::strcmp(label, "TREE") == 0) {
      const int crown = std::max(1, std::min(width, height * 3 / 4) / 2 - 1);
      return WritePng(out, width, height, [&](int x, int y) {
        const int dy = y - crown - 1, dx = x - cx;
        if (dx * dx + dy * dy <= crown * crown) {
          const bool light = (dx + crown / 3) * (dx + crown / 3) + (dy + crown / 3) * (dy + crown / 3) < crown * crown / 3;
          return light ? ArtRgb{90, 170, 70} : ArtRgb{40, 110, 45};
        }
        if (std::abs(dx) <= std::max(1, width / 16) && y > crown) return ArtRgb{110, 75, 40};
        return kTransparent;
      });
    }
    if (std::strcmp(label, "RING") == 0) {
      // The appeal radius circle: an ellipse ring filling the frame, frame 0 white, 1 green, 2 red, over a
      // faint tint of the same colour.
      const ArtRgb ink = frame == 1 ? ArtRgb{60, 210, 80} : (frame == 2 ? ArtRgb{230, 60, 50} : ArtRgb{240, 240, 240});
      const double ax = std::max(1, width / 2 - 1), ay = std::max(1, height / 2 - 1);
      return WritePng(out, width, height, [&](int x, int y) {
        const double ex = (x - cx) / ax, ey = (y - cy) / ay;
        const double e = ex * ex + ey * ey;
        if (e > 1.0) return kTransparent;
        return e > 0.93 ? ink : Mix(ink, ArtRgb{90, 90, 90}, 70);
      });
    }
    if (std::strcmp(label, "SPOT") == 0) {
      return WritePng(out, width, height, [&](int x, int y) {
        const int half = x * std::max(0, height / 2 - 3) / std::max(1, width);
        return std::abs(y - cy) <= half ? Mix(ArtRgb{255, 250, 200}, ArtRgb{255, 255, 255}, frame * 5 % 60)
                                        : kTransparent;
      });
    }
    const ArtRgb ring = Mix(base, ArtRgb{255, 255, 255}, std::min(60, 10 + frame * 3));
    return WritePng(out, width, height, [&](int x, int y) {
      if (d2(x, y) > r * r) return kTransparent;
      return d2(x, y) * 3 < r * r ? Mix(ring, ArtRgb{255, 255, 255}, 50) : ring;
    });
  }
  return false;
}

// WIDTHxHEIGHT, with "@DEPTH" after it when depth is asked for (the house kinds).
bool ParseSize(const char* text, int* width, int* height, int* depth = nullptr) {
  char* end = nullptr;
  long w = std::strtol(text, &end, 10);
  if (end == text || *end != 'x') return false;
  const char* rest = end + 1;
  long h = std::strtol(rest, &end, 10);
  if (end == rest || w < 1 || h < 1 || w > 4096 || h > 4096) return false;
  long d = 0;
  if (depth != nullptr && *end == '@') {
    rest = end + 1;
    d = std::strtol(rest, &end, 10);
    if (end == rest || d < 0 || 2 * d >= h) return false;
  }
  if (*end) return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  if (depth != nullptr) *depth = static_cast<int>(d);
  return true;
}

const char* const kFixedKinds[] = {"loading", "logo", "messagebox", "header"};
const char* const kHouseKinds[] = {"house", "lot", "park"};
const char* const kSizedKinds[] = {"screen", "button", "map",   "person", "blinks",  "bubble", "dialog", "bar",
                                   "digit",  "strip",  "topicon", "meter", "sign", "fx",     "arrow", "blank"};

template <size_t N>
bool IsOneOf(const std::string& word, const char* const (&list)[N]) {
  return std::any_of(std::begin(list), std::end(list), [&](const char* k) { return word == k; });
}

// artgen frame KIND SIZE N LABEL OUT: the start-up kinds keep their own pictures (SIZE "-").
int RunFrame(int argc, char** argv) {
  if (argc == 9) {
    g_nameText = std::string(argv[7]) + " " + argv[4];
    g_nameFont = argv[8];
  }
  const char* kind = argv[2];
  const char* size = argv[3];
  const char* label = argv[5];
  const char* out = argv[6];
  char* end = nullptr;
  const long frame = std::strtol(argv[4], &end, 10);
  if (!*argv[4] || *end || frame < 0 || frame > 9999) return Usage();
  // The start-up pictures keep their documented pixels: the checks of presented frames probe them.
  if (IsOneOf(kind, kFixedKinds)) g_nameText.clear();
  if (std::strcmp(kind, "loading") == 0) return WritePng(out, kScreenWidth, kScreenHeight, LoadingPixel) ? 0 : 1;
  if (std::strcmp(kind, "logo") == 0) return WritePng(out, kScreenWidth, kScreenHeight, LogoPixel) ? 0 : 1;
  if (std::strcmp(kind, "messagebox") == 0 || std::strcmp(kind, "header") == 0) {
    if (frame >= kMessageBoxFrames) return Usage();
    const ArtPanel& panel = kind[0] == 'm' ? kMessageBoxPanels[frame] : kHeaderPanels[frame];
    return WritePng(out, panel.width, panel.height, [&panel](int x, int y) { return PanelPixel(panel, x, y); }) ? 0
                                                                                                              : 1;
  }
  int width = 0, height = 0, depth = 0;
  if (std::strcmp(kind, "house") == 0 || std::strcmp(kind, "lot") == 0 || std::strcmp(kind, "park") == 0) {
    if (!ParseSize(size, &width, &height, &depth)) return Usage();
    return WriteHouseFrame(kind, width, height, depth, static_cast<int>(frame), label, out) ? 0 : 1;
  }
  if (!ParseSize(size, &width, &height)) return Usage();
  if (!IsOneOf(kind, kSizedKinds)) return Usage();
  return WriteManifestFrame(kind, width, height, static_cast<int>(frame), label, out) ? 0 : 1;
}

// artgen frames KIND SIZE FIRST LAST LABEL OUTDIR NAME FONT: frames FIRST..LAST of one set as
// OUTDIR/n.PNG in one run (a process per frame costs more than drawing it).
int RunFrames(char** argv) {
  char* end = nullptr;
  const long first = std::strtol(argv[4], &end, 10);
  if (!*argv[4] || *end) return Usage();
  const long last = std::strtol(argv[5], &end, 10);
  if (!*argv[5] || *end || first < 0 || last < first || last > 9999) return Usage();
  for (long n = first; n <= last; ++n) {
    std::string number = std::to_string(n);
    std::string out = std::string(argv[7]) + "/" + number + ".PNG";
    char* frameArgv[] = {argv[0], argv[1], argv[2], argv[3], number.data(), argv[6], out.data(), argv[8], argv[9]};
    if (const int status = RunFrame(9, frameArgv); status != 0) return status;
  }
  return 0;
}

// What is wrong with the fields of one image line (without its "dormant" mark); empty when nothing is.
std::string CheckImageLine(const std::vector<std::string>& w) {
  if (w.size() != 6) return "wants image PATH FRAMES SIZE KIND LABEL [dormant]";
  const std::string& path = w[1];
  const std::string& frames = w[2];
  const std::string& size = w[3];
  const std::string& kind = w[4];
  const bool fixed = IsOneOf(kind, kFixedKinds), house = IsOneOf(kind, kHouseKinds);
  if (!fixed && !house && !IsOneOf(kind, kSizedKinds)) return "unknown kind \"" + kind + "\"";
  if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos || path.find("//") != std::string::npos)
    return "PATH is not a relative path with \"/\"";
  const std::string ext = LowerExtension(path.c_str());
  if (frames == "-") {
    if (ext != ".png" && ext != ".jpg" && ext != ".jp2") return "a one-file PATH ends in .PNG, .JPG or .JP2";
    // JPEG has no exact key colour: only the pictures that never show one may use it.
    if (ext != ".png" && kind != "map" && kind != "screen") return "only map and screen pictures may be JPEG";
  } else {
    int first = -1, last = -1, used = 0;
    if (std::sscanf(frames.c_str(), "%d-%d%n", &first, &last, &used) != 2 ||
        used != static_cast<int>(frames.size()) || first < 0 || last < first || last > 9999)
      return "FRAMES is neither \"-\" nor FIRST-LAST within 0..9999";
    if (ext == ".png" || ext == ".jpg" || ext == ".jp2") return "a frame range names a folder, not a picture";
  }
  if (fixed) return size == "-" ? "" : "the start-up kinds take SIZE \"-\"";
  int width = 0, height = 0, depth = 0;
  long w0 = 0, h0 = 0;
  if (std::sscanf(size.c_str(), "%ldx%ld", &w0, &h0) == 2 && (w0 > 4096 || h0 > 4096)) return "size above 4096";
  if (!ParseSize(size.c_str(), &width, &height, house ? &depth : nullptr))
    return house ? "SIZE is not WIDTHxHEIGHT@DEPTH" : "SIZE is not WIDTHxHEIGHT";
  if (house && 2 * depth + 16 > height) return "DEPTH leaves the house no room";
  if (w[5].empty()) return "no LABEL";
  return "";
}

// Reads the whole manifest and names every line the data step could not make.
int CheckManifest(const char* path) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "artgen: cannot read %s\n", path);
    return 1;
  }
  static const char* const kMissKinds[] = {"image", "frame", "sound", "animation", "font", "topic", "text", "format"};
  std::string line;
  int number = 0, bad = 0;
  while (std::getline(in, line)) {
    ++number;
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty() || w[0][0] == '#') continue;
    std::string problem;
    if (w[0] == "image") {
      if (w.back() == "dormant") w.pop_back();
      problem = CheckImageLine(w);
    } else if (w[0] == "optional") {
      if (w.size() != 3) problem = "wants optional NAME KIND";
      else if (!IsOneOf(w[2], kMissKinds)) problem = "unknown kind \"" + w[2] + "\"";
    } else if (w[0] != "tone") {
      problem = "unknown verb \"" + w[0] + "\"";
    }
    if (!problem.empty()) {
      std::fprintf(stderr, "%s:%d: %s: %s\n", path, number, problem.c_str(), line.c_str());
      ++bad;
    }
  }
  return bad == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--check") == 0) return CheckManifest(argv[2]);
  if ((argc == 7 || argc == 9) && std::strcmp(argv[1], "frame") == 0) return RunFrame(argc, argv);
  if (argc == 10 && std::strcmp(argv[1], "frames") == 0) return RunFrames(argv);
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
