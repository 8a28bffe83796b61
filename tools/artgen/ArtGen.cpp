// artgen: draws the pictures of the game's data set, each KIND of data/manifest.txt by its recipe, in the
// one style of tools/artgen/Style.h: 8-bit RGB PNG files keyed on (255, 0, 255), or 24-bit JPEG (OUT ending
// in ".jpg", lossy) or lossless JPEG 2000 (".jp2") for the pictures without clear pixels. The same arguments
// always give the same bytes.
//
//   artgen [OPTIONS] frame KIND SIZE N LABEL OUT [NAME [FONT.ttf]]
//                               frame N of an image set listed in data/manifest.txt (KIND, SIZE and LABEL
//                               as the manifest's header describes them; NAME the set's path)
//   artgen [OPTIONS] frames KIND SIZE FIRST LAST LABEL OUTDIR [NAME [FONT.ttf]]
//                               frames FIRST..LAST of one set, as OUTDIR/n.PNG
//   artgen [OPTIONS] sheet WHAT OUT.png
//                               contact sheets of the manifest's pictures, WHAT one of houses, buttons,
//                               icons or other: OUT.png, and OUT-2.png and so on when one page is full;
//                               kinds: one frame of each kind on one page
//   artgen loading|logo OUT.png, artgen messagebox|header N OUT.png
//                               the start-up pictures
//   artgen --check MANIFEST     refuses (naming the line, exit status 1) an image line that is malformed,
//                               of an unknown kind or larger than 4096 pixels, an optional line of an
//                               unknown kind, and a line of an unknown verb
//
// OPTIONS:
//   --font FILE      the regular face of captions and small print (a FONT.ttf after NAME does the same)
//   --bold FILE      the bold face (default: FILE's "-Bold" sibling when there is one, else the regular)
//   --data DIR       the archive folder the maps' plots files are read from
//   --manifest FILE  the manifest the contact sheets are drawn from
//   --labels         writes NAME and N into a corner of every frame, for developers looking for a picture
//                    (the build's ZEK_ART_LABELS switch); without it no frame carries a label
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
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/artgen/ArtCanvas.h"
#include "tools/artgen/Placeholders.h"
#include "tools/artgen/Recipes.h"

namespace {

struct Options {
  std::string font, bold, data, manifest;
  bool labels = false;
};
Options g_options;

int Usage() {
  std::fprintf(stderr,
               "usage: artgen [--font F] [--bold F] [--data DIR] [--manifest F] [--labels] frame KIND SIZE N LABEL OUT [NAME]\n"
               "       artgen [options] frames KIND SIZE FIRST LAST LABEL OUTDIR [NAME]\n"
               "       artgen [options] sheet houses|buttons|icons|other|kinds OUT.png\n"
               "       artgen loading|logo OUT.png | messagebox|header N OUT.png | --check MANIFEST\n");
  return 2;
}

// --- The kinds --------------------------------------------------------------------------------------

// Each kind, its recipe, whether it is drawn on the key colour, whether its size is fixed ("-") and
// whether the size may carry "@DEPTH"; the frame range a lone frame is taken to lie in.
struct KindRow {
  ArtKind kind;
  int first, last;
};
const KindRow kKinds[] = {
    {{"loading", DrawLoading, false, true}, 0, 0},
    {{"logo", DrawLogo, false, true}, 0, 0},
    {{"messagebox", DrawMessageBox, true, true}, 0, 2},
    {{"header", DrawHeader, true, true}, 0, 2},
    {{"screen", DrawScreen, false, false}, 1, 1},
    {{"map", DrawMap, false, false}, 1, 1},
    {{"house", DrawHouse, true, false}, 0, 3},
    {{"construct", DrawConstruct, true, false}, 1, 8},
    {{"demolish", DrawDemolish, true, false}, 1, 8},
    {{"restore", DrawRestore, true, false}, 1, 6},
    {{"paint", DrawPaint, true, false}, 1, 8},
    {{"paintglow", DrawPaintGlow, true, false}, 1, 8},
    {{"landscape", DrawLandscape, true, false}, 1, 4},
    {{"landscapeglow", DrawLandscapeGlow, true, false}, 1, 1},
    {{"upgradeglow", DrawUpgradeGlow, true, false}, 1, 1},
    {{"houseani", DrawHouseAni, true, false}, 1, 4},
    {{"hover", DrawHover, true, false}, 1, 4},
    {{"selected", DrawSelected, true, false}, 1, 4},
    {{"portrait", DrawPortrait, true, false}, 0, 1},
    {{"modelbutton", DrawModelButton, true, false}, 1, 4},
    {{"blueprint", DrawBlueprint, true, false}, 1, 4},
    {{"blueprintlocked", DrawBlueprint, true, false}, 1, 4},
    {{"blueprintowned", DrawBlueprint, true, false}, 1, 4},
    {{"upgradepic", DrawUpgradePicture, true, false}, 0, 28},
    {{"damagepic", DrawDamagePicture, true, false}, 1, 4},
    {{"button", DrawButton, true, false}, 1, 4},
    {{"action", DrawActionButton, true, false}, 1, 4},
    {{"checkbox", DrawCheckBox, true, false}, 1, 4},
    {{"slider", DrawSlider, true, false}, 1, 2},
    {{"swatch", DrawSwatch, true, false}, 1, 4},
    {{"winbutton", DrawWindowButton, true, false}, 1, 4},
    {{"dialog", DrawDialog, true, false}, 1, 1},
    {{"tipbox", DrawTipBox, true, false}, 1, 9},
    {{"panel", DrawPanel, true, false}, 1, 1},
    {{"bar", DrawBar, true, false}, 1, 4},
    {{"banner", DrawBanner, true, false}, 1, 1},
    {{"stamp", DrawStamp, true, false}, 0, 0},
    {{"badge", DrawBadge, true, false}, 1, 1},
    {{"nameplate", DrawNamePlate, true, false}, 1, 1},
    {{"sign", DrawSign, true, false}, 1, 1},
    {{"bubble", DrawBubble, true, false}, 1, 1},
    {{"tab", DrawTab, true, false}, 2, 4},
    {{"plate", DrawPlate, true, false}, 1, 1},
    {{"meter", DrawMeter, true, false}, 1, 5},
    {{"barmeter", DrawBarMeter, true, false}, 1, 2},
    {{"jobmeter", DrawJobMeter, true, false}, 1, 2},
    {{"strip", DrawStrip, true, false}, 0, 1},
    {{"wordmark", DrawWordmark, true, false}, 1, 1},
    {{"blank", DrawBlank, true, false}, 1, 1},
    {{"icon", DrawIcon, true, false}, 1, 3},
    {{"menupic", DrawMenuPicture, true, false}, 1, 1},
    {{"popicon", DrawPopIcon, true, false}, 1, 20},
    {{"topicon", DrawTopIcon, true, false}, 1, 7},
    {{"appeal", DrawAppeal, true, false}, 0, 19},
    {{"appealring", DrawAppealRing, true, false}, 1, 8},
    {{"workers", DrawWorkers, true, false}, 1, 10},
    {{"truck", DrawTruck, true, false}, 1, 5},
    {{"digit", DrawDigit, true, false}, 0, 14},
    {{"arrow", DrawArrow, true, false}, 1, 2},
    {{"flag", DrawFlag, true, false}, 1, 1},
    {{"gift", DrawGift, true, false}, 1, 1},
    {{"marker", DrawMarker, true, false}, 1, 4},
    {{"glow", DrawGlow, true, false}, 1, 4},
    {{"fx", DrawFx, true, false}, 1, 4},
    {{"person", DrawPerson, true, false}, 0, 4},
    {{"blinks", DrawBlinks, true, false}, 0, 4},
    {{"path", DrawTravelPath, true, false}, 1, 1},
    {{"card", DrawCard, true, false}, 1, 1},
    {{"trophy", DrawTrophy, true, false}, 0, 9},
    {{"stars", DrawStars, true, false}, 0, 4},
    {{"materials", DrawMaterials, true, false}, 1, 4},
    {{"hire", DrawHire, true, false}, 1, 4},
    {{"mail", DrawMail, true, false}, 1, 2},
};

const KindRow* FindKindRow(const std::string& name) {
  for (const KindRow& k : kKinds)
    if (name == k.kind.name) return &k;
  return nullptr;
}

// The lower-case extension of path, with its dot ("" when it has none).
std::string LowerExtension(const std::string& path) {
  const size_t dot = path.rfind('.');
  std::string ext = dot != std::string::npos && path.find('/', dot) == std::string::npos ? path.substr(dot) : "";
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// --- Writing ----------------------------------------------------------------------------------------

bool WriteJpeg(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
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
    std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

bool WriteJpeg2000(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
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
  // One lossless layer (the reversible wavelet and colour transform, no rate): a house whose yard is
  // narrowed lays the lawn's exact green over the lot the map draws, and a lossy map's lawn beside the lot,
  // smeared by its kerb, would show the lot's outline round the yard.
  params.tcp_numlayers = 1;
  params.tcp_rates[0] = 0;
  params.cp_disto_alloc = 1;
  params.irreversible = 0;
  params.tcp_mct = 1;
  opj_codec_t* codec = opj_create_compress(OPJ_CODEC_JP2);
  opj_stream_t* stream = nullptr;
  bool ok = codec && opj_setup_encoder(codec, &params, image);
  if (ok) ok = (stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_FALSE)) != nullptr;
  if (ok) ok = opj_start_compress(codec, image, stream) && opj_encode(codec, stream) && opj_end_compress(codec, stream);
  if (stream) opj_stream_destroy(stream);
  if (codec) opj_destroy_codec(codec);
  opj_image_destroy(image);
  if (!ok) std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
  return ok;
}

bool WritePicture(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
  const std::string ext = LowerExtension(path);
  if (ext == ".jpg") return WriteJpeg(path, width, height, rgb);
  if (ext == ".jp2") return WriteJpeg2000(path, width, height, rgb);
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), width * 3, nullptr)) {
    std::fprintf(stderr, "artgen: cannot write %s: %s\n", path.c_str(), image.message);
    return false;
  }
  return true;
}

// The developers' label: the set's name and the frame number, in dark or light ink by what lies under
// it, only on pixels whose neighbours are drawn too, so the clear outline stays as it was; at the
// bottom-left corner, else where the picture has most room for it (the middle, the top-left corner).
// Only with --labels.
void StampLabel(const std::string& text, int width, int height, std::vector<uint8_t>& rgb) {
  if (text.empty() || width < 24 || height < 10 || !HaveArtFonts()) return;
  auto at = [&](int x, int y) { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; };
  auto drawn = [&](int x, int y) {
    const uint8_t* p = at(x, y);
    return !(p[0] == kTransparent.r && p[1] == kTransparent.g && p[2] == kTransparent.b);
  };
  const int inset = std::min(10, std::min(width, height) / 20 + 1);
  // The whole name, else the set's last part, else the number alone, at the biggest size that fits.
  const std::string number = text.substr(text.rfind(' ') + 1);
  const std::string path = text.substr(0, text.rfind(' '));
  const std::string candidates[] = {text, path.substr(path.rfind('/') + 1) + " " + number, number};
  std::vector<uint8_t> best;
  size_t bestCount = 0;
  for (int place = 0; place < 3 && bestCount == 0; ++place) {
    ArtCanvas mask(width, height, true);
    const double y = place == 0 ? height - inset - 6 : place == 1 ? height / 2.0 : inset + 6;
    for (const std::string& candidate : candidates) {
      double size = 0;
      for (double px = std::min(12, height - 2 * inset); px >= 7 && size == 0; --px)
        if (mask.TextWidth(candidate, px, false) <= width - 2 * inset) size = px;
      if (size == 0) continue;
      mask.Text(candidate, inset, y, size, false, ArtRgb{255, 255, 255}, ArtCanvas::kLeft);
      break;
    }
    const uint32_t* m = mask.Argb();
    const int stride = mask.Stride() / 4;
    std::vector<uint8_t> ink(static_cast<size_t>(width) * height, 0);
    size_t count = 0;
    for (int yy = 1; yy + 1 < height; ++yy)
      for (int x = 1; x + 1 < width; ++x) {
        const bool on = (m[yy * stride + x] >> 24) > 127 && drawn(x, yy) && drawn(x - 1, yy) && drawn(x + 1, yy) &&
                        drawn(x, yy - 1) && drawn(x, yy + 1);
        ink[static_cast<size_t>(yy) * width + x] = on;
        count += on;
      }
    if (count > bestCount) bestCount = count, best = std::move(ink);
  }
  for (int y = 0; y < height && bestCount > 0; ++y)
    for (int x = 0; x < width; ++x) {
      if (!best[static_cast<size_t>(y) * width + x]) continue;
      uint8_t* p = at(x, y);
      const bool light = p[0] * 3 + p[1] * 6 + p[2] > 1280;
      p[0] = light ? 20 : 250;
      p[1] = light ? 20 : 250;
      p[2] = light ? 30 : 240;
    }
}

// WIDTHxHEIGHT.
bool ParseSize(const char* text, int* width, int* height) {
  char* end = nullptr;
  long w = std::strtol(text, &end, 10);
  if (end == text || *end != 'x') return false;
  const char* rest = end + 1;
  long h = std::strtol(rest, &end, 10);
  if (end == rest || w < 1 || h < 1 || w > 4096 || h > 4096) return false;
  if (*end) return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

// Draws one frame and returns its RGB rows; false when the recipe refuses it.
bool Render(ArtRequest& r, std::vector<uint8_t>* rgb) {
  const KindRow* row = FindKindRow(r.kind);
  if (!row) return false;
  if (row->kind.fixedSize && !FixedArtSize(r, &r.width, &r.height)) return false;
  if (r.width <= 0 || r.height <= 0) return false;
  ArtCanvas canvas(r.width, r.height, row->kind.keyed);
  if (!row->kind.draw(canvas, r)) return false;
  *rgb = canvas.Finish();
  return true;
}

bool DrawToFile(ArtRequest& r, const std::string& out, const std::string& name) {
  // The folder is made when missing: the build makes them, but a lone run need not.
  const std::filesystem::path folder = std::filesystem::path(out).parent_path();
  std::error_code ignored;
  if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
  std::vector<uint8_t> rgb;
  if (!Render(r, &rgb)) {
    std::fprintf(stderr, "artgen: cannot draw %s frame %d (%s %s)\n", out.c_str(), r.frame, r.kind.c_str(),
                 r.label.c_str());
    return false;
  }
  if (g_options.labels && !name.empty()) StampLabel(name + " " + std::to_string(r.frame), r.width, r.height, rgb);
  return WritePicture(out, r.width, r.height, rgb);
}

bool ParseFrameNumber(const char* text, long* value) {
  char* end = nullptr;
  *value = std::strtol(text, &end, 10);
  return *text && !*end && *value >= 0 && *value <= 9999;
}

// Fills the request's kind, size and label from the words of a frame command; false when they are bad.
bool SetUp(ArtRequest& r, const char* kind, const char* size, const char* label) {
  const KindRow* row = FindKindRow(kind);
  if (!row) return false;
  r.kind = kind;
  r.label = label;
  r.dataDir = g_options.data;
  r.manifest = g_options.manifest;
  if (row->kind.fixedSize) return std::strcmp(size, "-") == 0;
  return ParseSize(size, &r.width, &r.height);
}

// frame KIND SIZE N LABEL OUT [NAME [FONT]]
int RunFrame(const std::vector<std::string>& a) {
  if (a.size() < 6 || a.size() > 8) return Usage();
  ArtRequest r;
  long frame = 0;
  if (!SetUp(r, a[1].c_str(), a[2].c_str(), a[4].c_str()) || !ParseFrameNumber(a[3].c_str(), &frame)) return Usage();
  r.frame = static_cast<int>(frame);
  const KindRow* row = FindKindRow(r.kind);
  r.first = row->first;
  r.last = row->last;
  r.path = a.size() >= 7 ? a[6] : "";
  return DrawToFile(r, a[5], r.path) ? 0 : 1;
}

// frames KIND SIZE FIRST LAST LABEL OUTDIR [NAME [FONT]]: one run draws the whole set (a process per frame
// costs more than drawing it).
int RunFrames(const std::vector<std::string>& a) {
  if (a.size() < 7 || a.size() > 9) return Usage();
  ArtRequest r;
  long first = 0, last = 0;
  if (!SetUp(r, a[1].c_str(), a[2].c_str(), a[5].c_str()) || !ParseFrameNumber(a[3].c_str(), &first) ||
      !ParseFrameNumber(a[4].c_str(), &last) || last < first)
    return Usage();
  r.first = static_cast<int>(first);
  r.last = static_cast<int>(last);
  r.path = a.size() >= 8 ? a[7] : "";
  for (long n = first; n <= last; ++n) {
    r.frame = static_cast<int>(n);
    if (!DrawToFile(r, a[6] + "/" + std::to_string(n) + ".PNG", r.path)) return 1;
  }
  return 0;
}

// --- The manifest -----------------------------------------------------------------------------------

// One image line of the manifest, read.
struct ImageLine {
  std::string path, frames, size, kind, label;
  int first = -1, last = -1;
};

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string word; in >> word;) w.push_back(word);
  return w;
}

// What is wrong with the fields of one image line (without its "dormant" mark); empty when nothing is.
std::string CheckImageLine(const std::vector<std::string>& w) {
  if (w.size() != 6) return "wants image PATH FRAMES SIZE KIND LABEL [dormant]";
  const std::string& path = w[1];
  const std::string& frames = w[2];
  const std::string& size = w[3];
  const KindRow* row = FindKindRow(w[4]);
  if (!row) return "unknown kind \"" + w[4] + "\"";
  if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos || path.find("//") != std::string::npos)
    return "PATH is not a relative path with \"/\"";
  const std::string ext = LowerExtension(path);
  if (frames == "-") {
    if (ext != ".png" && ext != ".jpg" && ext != ".jp2") return "a one-file PATH ends in .PNG, .JPG or .JP2";
    // JPEG has no exact key colour: only the pictures that never show one may use it.
    if (ext != ".png" && row->kind.keyed) return "only map and screen pictures may be JPEG";
  } else {
    int first = -1, last = -1, used = 0;
    if (std::sscanf(frames.c_str(), "%d-%d%n", &first, &last, &used) != 2 ||
        used != static_cast<int>(frames.size()) || first < 0 || last < first || last > 9999)
      return "FRAMES is neither \"-\" nor FIRST-LAST within 0..9999";
    if (ext == ".png" || ext == ".jpg" || ext == ".jp2") return "a frame range names a folder, not a picture";
  }
  if (row->kind.fixedSize) return size == "-" ? "" : "the start-up kinds take SIZE \"-\"";
  int width = 0, height = 0;
  long w0 = 0, h0 = 0;
  if (std::sscanf(size.c_str(), "%ldx%ld", &w0, &h0) == 2 && (w0 > 4096 || h0 > 4096)) return "size above 4096";
  if (!ParseSize(size.c_str(), &width, &height)) return "SIZE is not WIDTHxHEIGHT";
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
    std::vector<std::string> w = Words(line);
    if (w.empty() || w[0][0] == '#') continue;
    std::string problem;
    if (w[0] == "image") {
      if (w.back() == "dormant") w.pop_back();
      problem = CheckImageLine(w);
    } else if (w[0] == "optional") {
      if (w.size() != 3) problem = "wants optional NAME KIND";
      else if (std::none_of(std::begin(kMissKinds), std::end(kMissKinds), [&](const char* k) { return w[2] == k; }))
        problem = "unknown kind \"" + w[2] + "\"";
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

std::vector<ImageLine> ReadImageLines(const std::string& path) {
  std::vector<ImageLine> lines;
  std::ifstream in(path);
  std::string text;
  while (std::getline(in, text)) {
    std::vector<std::string> w = Words(text);
    if (w.empty() || w[0] != "image") continue;
    if (w.back() == "dormant") w.pop_back();
    if (!CheckImageLine(w).empty()) continue;
    ImageLine l{w[1], w[2], w[3], w[4], w[5]};
    if (l.frames != "-") std::sscanf(l.frames.c_str(), "%d-%d", &l.first, &l.last);
    lines.push_back(l);
  }
  return lines;
}

}  // namespace

bool ManifestFrameSize(const std::string& manifest, const std::string& path, int* width, int* height) {
  if (manifest.empty()) return false;
  for (const ImageLine& l : ReadImageLines(manifest))
    if (l.path == path) return ParseSize(l.size.c_str(), width, height);
  return false;
}

namespace {

// --- Contact sheets ---------------------------------------------------------------------------------

bool SheetWants(const std::string& what, const std::string& kind) {
  static const char* const kHouses[] = {"house",    "construct",   "demolish",      "restore",     "paint",
                                        "paintglow", "landscape",  "landscapeglow", "upgradeglow", "houseani",
                                        "hover",    "selected",    "portrait",      "modelbutton", "blueprint",
                                        "blueprintlocked", "blueprintowned", "upgradepic", "damagepic"};
  static const char* const kButtons[] = {"button", "action", "checkbox", "slider",    "swatch", "winbutton", "tab",
                                         "marker", "gift",   "bar",      "stamp",     "badge", "materials", "hire"};
  static const char* const kIcons[] = {"icon",   "menupic", "popicon", "topicon", "appeal", "appealring",
                                       "workers", "truck",  "digit",   "arrow",   "flag",   "glow",
                                       "fx",     "jobmeter", "meter",  "barmeter", "person", "blinks",
                                       "trophy", "stars"};
  auto in = [&](const auto& list) { return std::any_of(std::begin(list), std::end(list), [&](const char* k) { return kind == k; }); };
  if (what == "houses") return in(kHouses);
  if (what == "buttons") return in(kButtons);
  if (what == "icons") return in(kIcons);
  if (what == "other") return !in(kHouses) && !in(kButtons) && !in(kIcons) && kind != "map" && kind != "screen" &&
                              kind != "loading" && kind != "logo";
  return what == "kinds";
}

// One page of a contact sheet: frames side by side on a checkerboard (the clear pixels), a row per set
// with the set's name above it.
class SheetPage {
 public:
  static constexpr int kWidth = 1800, kMaxHeight = 2400;
  void Add(const std::string& title, int width, int height, const std::vector<uint8_t>& rgb) {
    if (m_x + width + 8 > kWidth || m_title != title) NewRow(title);
    m_items.push_back({m_x, m_y + 16, width, height, rgb});
    m_x += width + 8;
    m_rowHeight = std::max(m_rowHeight, height + 20);
  }
  bool Full() const { return m_y + m_rowHeight > kMaxHeight; }
  bool Empty() const { return m_items.empty(); }
  bool Write(const std::string& path) const {
    const int height = m_y + m_rowHeight + 8;
    ArtCanvas sheet(kWidth, height, false);
    sheet.RoundedRect(0, 0, kWidth, height, 0);
    sheet.Fill(ArtRgb{70, 74, 84});
    cairo_new_path(sheet.cr());
    for (const auto& t : m_titles) sheet.Text(t.text, 8, t.y + 7, 11, false, ArtRgb{240, 240, 240}, ArtCanvas::kLeft);
    uint32_t* px = sheet.Argb();
    const int stride = sheet.Stride() / 4;
    for (const Item& it : m_items)
      for (int y = 0; y < it.height && it.y + y < height; ++y)
        for (int x = 0; x < it.width && it.x + x < kWidth; ++x) {
          const uint8_t* p = &it.rgb[(static_cast<size_t>(y) * it.width + x) * 3];
          uint32_t c = 0xFF000000u | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
          if (p[0] == 255 && p[1] == 0 && p[2] == 255) c = ((x / 6 + y / 6) % 2) ? 0xFFB8B8C0u : 0xFFD8D8E0u;
          px[(it.y + y) * stride + it.x + x] = c;
        }
    sheet.Touched();
    const std::vector<uint8_t> rgb = sheet.Finish();
    return WritePicture(path, kWidth, height, rgb);
  }

 private:
  struct Item {
    int x, y, width, height;
    std::vector<uint8_t> rgb;
  };
  struct Title {
    std::string text;
    int y;
  };
  void NewRow(const std::string& title) {
    m_y += m_rowHeight;
    m_x = 8;
    m_rowHeight = 0;
    m_title = title;
    m_titles.push_back({title, m_y});
  }
  std::vector<Item> m_items;
  std::vector<Title> m_titles;
  std::string m_title;
  int m_x = 8, m_y = 4, m_rowHeight = 0;
};

int RunSheet(const std::string& what, const std::string& out) {
  if (g_options.manifest.empty()) {
    std::fprintf(stderr, "artgen: sheet needs --manifest\n");
    return 2;
  }
  std::vector<ImageLine> lines = ReadImageLines(g_options.manifest);
  if (what == "houses") {
    // By model, so each model's frames stand together.
    std::stable_sort(lines.begin(), lines.end(), [](const ImageLine& a, const ImageLine& b) {
      return LabelNumber(a.label) < LabelNumber(b.label);
    });
  }
  // "kinds": one frame of the first line of each kind, on one page: every recipe drawn once.
  std::set<std::string> kindsSeen;
  int page = 1, drawn = 0;
  SheetPage sheet;
  auto flush = [&]() {
    if (sheet.Empty()) return true;
    const std::string stem = out.size() > 4 ? out.substr(0, out.size() - 4) : out;
    const std::string name = page == 1 ? out : stem + "-" + std::to_string(page) + ".png";
    ++page;
    const bool ok = sheet.Write(name);
    sheet = SheetPage();
    return ok;
  };
  for (const ImageLine& l : lines) {
    if (!SheetWants(what, l.kind)) continue;
    if (what == "kinds" && !kindsSeen.insert(l.kind).second) continue;
    const int first = l.first < 0 ? 1 : l.first, last = what == "kinds" ? first : l.last < 0 ? 1 : l.last;
    for (int n = first; n <= last; ++n) {
      ArtRequest r;
      if (!SetUp(r, l.kind.c_str(), l.size.c_str(), l.label.c_str())) continue;
      r.path = l.path;
      r.first = l.first < 0 ? FindKindRow(l.kind)->first : first;
      r.last = l.last < 0 ? FindKindRow(l.kind)->last : last;
      r.frame = n;
      std::vector<uint8_t> rgb;
      if (!Render(r, &rgb)) {
        std::fprintf(stderr, "artgen: cannot draw %s frame %d\n", l.path.c_str(), n);
        continue;
      }
      sheet.Add(l.path + "  (" + l.kind + " " + l.label + ")", r.width, r.height, rgb);
      ++drawn;
      if (what != "kinds" && sheet.Full() && !flush()) return 1;
    }
  }
  if (!flush()) return 1;
  std::printf("artgen: %d frames on %d page(s)\n", drawn, page - 1);
  return drawn > 0 ? 0 : 1;
}

}  // namespace

// --- Shared by the recipes ------------------------------------------------------------------------------

const ArtKind* FindArtKind(const std::string& name) {
  const KindRow* row = FindKindRow(name);
  return row ? &row->kind : nullptr;
}

bool FixedArtSize(const ArtRequest& r, int* width, int* height) {
  if (r.kind == "loading" || r.kind == "logo") {
    *width = kScreenWidth;
    *height = kScreenHeight;
    return true;
  }
  if (r.frame < 0 || r.frame >= kMessageBoxFrames) return false;
  const ArtSize s = r.kind == "messagebox" ? kMessageBoxSizes[r.frame] : kHeaderSizes[r.frame];
  *width = s.width;
  *height = s.height;
  return r.kind == "messagebox" || r.kind == "header";
}

uint32_t LabelHash(const std::string& label) {
  uint32_t hash = 2166136261u;
  for (char c : label) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  return hash;
}

int LabelNumber(const std::string& label) {
  size_t i = 0;
  while (i < label.size() && !std::isdigit(static_cast<unsigned char>(label[i]))) ++i;
  if (i == label.size()) return -1;
  return std::atoi(label.c_str() + i);
}

double Progress(const ArtRequest& r) {
  if (r.last <= r.first) return 0;
  return std::clamp(static_cast<double>(r.frame - r.first) / (r.last - r.first), 0.0, 1.0);
}

int main(int argc, char** argv) {
  std::vector<std::string> a(argv + 1, argv + argc);
  if (a.size() == 2 && a[0] == "--check") return CheckManifest(a[1].c_str());
  // Options first.
  while (!a.empty() && a[0].rfind("--", 0) == 0) {
    const std::string option = a[0];
    if (option == "--labels") {
      g_options.labels = true;
      a.erase(a.begin());
      continue;
    }
    if (a.size() < 2) return Usage();
    if (option == "--font") g_options.font = a[1];
    else if (option == "--bold") g_options.bold = a[1];
    else if (option == "--data") g_options.data = a[1];
    else if (option == "--manifest") g_options.manifest = a[1];
    else return Usage();
    a.erase(a.begin(), a.begin() + 2);
  }
  if (a.empty()) return Usage();
  // A font after the name (the older form of the frame commands) is the regular face.
  const size_t fontArg = a[0] == "frame" ? 7 : a[0] == "frames" ? 8 : 0;
  if (fontArg && a.size() == fontArg + 1 && g_options.font.empty()) g_options.font = a[fontArg];
  if (!g_options.font.empty() && g_options.bold.empty()) {
    const size_t dot = g_options.font.rfind('.');
    const std::string sibling = g_options.font.substr(0, dot) + "-Bold" + g_options.font.substr(dot);
    if (std::ifstream(sibling).good()) g_options.bold = sibling;
  }
  SetArtFonts(ArtFonts{g_options.font, g_options.bold});
  if (a[0] == "frame") return RunFrame(a);
  if (a[0] == "frames") return RunFrames(a);
  if (a[0] == "sheet" && a.size() == 3) return RunSheet(a[1], a[2]);
  ArtRequest r;
  if (a.size() == 2 && (a[0] == "loading" || a[0] == "logo")) {
    r.kind = a[0];
    return DrawToFile(r, a[1], "") ? 0 : 1;
  }
  long frame = 0;
  if (a.size() == 3 && (a[0] == "messagebox" || a[0] == "header") && ParseFrameNumber(a[1].c_str(), &frame)) {
    r.kind = a[0];
    r.frame = static_cast<int>(frame);
    return DrawToFile(r, a[2], "") ? 0 : 1;
  }
  return Usage();
}
