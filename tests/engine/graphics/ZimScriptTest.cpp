/*
 * Tests RunZimScript, the interpreter for line-based "ZIM 1.0" image scripts, by checking its
 * return value and the pixels and alpha it leaves in a CDibImage target. The fixture writes image
 * and script files into a fresh temporary directory, opens a CRezMgr over it and hands that to a
 * CRezFileSource, which the interpreter uses to load what scripts name. Each test writes its files
 * and only then calls Open. A non-negative result is the count of operations read after the
 * header, and each negative value is one kind of script error. ZimTextTest adds a copied font and
 * a text engine built from an info text, so text operations can be compared pixel by pixel.
 */
#include <gtest/gtest.h>
#include <openjpeg.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/core/RezFileSource.h"
#include "engine/core/RezMgr.h"
#include "engine/core/ZekInfo.h"
#include "engine/graphics/ImageFixtures.h"
#include "engine/graphics/ZekText.h"
#include "engine/graphics/ZimScript.h"

namespace fs = std::filesystem;
using fixtures::Bytes;

namespace {

// Colour triple that EXPECT_EQ can compare and, through the stream operator below, print when a
// test fails.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
// Printing as "r,g,b" makes gtest failure messages show the mismatching colours.
std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << c.r << "," << c.g << "," << c.b; }

// Pixel (x, y) counted from the top, as scripts count.
Rgb Px(const CDibImage& image, int x, int y) {
  // The image stores rows bottom-up, so the script's y is flipped: in a 3-high image, script row 0
  // is stored row 2.
  DibRgbQuad q = image.GetPixelColor(x, (int)image.GetHeight() - 1 - y, false);
  return {q.rgbRed, q.rgbGreen, q.rgbBlue};
}
// Same row flip as Px, applied to the alpha plane.
int Alpha(const CDibImage& image, int x, int y) { return image.AlphaGet(x, (int)image.GetHeight() - 1 - y); }

// A 2 x 2 lossless JP2 of one colour.
Bytes Jp2(int r, int g, int b) {
  // Three 8-bit components of 2 x 2 samples with no subsampling, filled below with one value each.
  opj_image_cmptparm_t parms[3];
  for (auto& p : parms) {
    std::memset(&p, 0, sizeof(p));
    p.dx = p.dy = 1;
    p.w = p.h = 2;
    p.prec = 8;
  }
  opj_image_t* image = opj_image_create(3, parms, OPJ_CLRSPC_SRGB);
  // The canvas bounds are set by hand so they cover the 2 x 2 components.
  image->x1 = image->y1 = 2;
  int values[3] = {r, g, b};
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 4; ++i) image->comps[c].data[i] = values[c];
  opj_cparameters_t params;
  opj_set_default_encoder_parameters(&params);
  // One quality layer at rate 0 keeps the encoding lossless, so a decoder gets back exactly r, g
  // and b; a single resolution level is needed because the default number of levels is too many
  // for a 2 x 2 image.
  params.tcp_numlayers = 1;
  params.tcp_rates[0] = 0;
  params.cp_disto_alloc = 1;
  params.numresolution = 1;
  // In-memory output for the encoder: a growing byte buffer plus a cursor that writes, skips and
  // seeks move.
  struct Sink {
    Bytes out;
    size_t pos = 0;
  } sink;
  opj_codec_t* codec = opj_create_compress(OPJ_CODEC_JP2);
  opj_setup_encoder(codec, &params, image);
  opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
  // The buffer grows only to pos + n, so a write after a backward seek overwrites bytes instead of
  // appending; with pos 10, n 4 and size 12 the buffer becomes 14 bytes.
  opj_stream_set_write_function(stream, [](void* buf, OPJ_SIZE_T n, void* user) -> OPJ_SIZE_T {
    Sink* s = static_cast<Sink*>(user);
    if (s->out.size() < s->pos + n) s->out.resize(s->pos + n);
    std::memcpy(s->out.data() + s->pos, buf, n);
    s->pos += n;
    return n;
  });
  // A skip moves only the cursor; the next write's resize zero-fills any gap it leaves.
  opj_stream_set_skip_function(stream, [](OPJ_OFF_T n, void* user) -> OPJ_OFF_T {
    static_cast<Sink*>(user)->pos += (size_t)n;
    return n;
  });
  opj_stream_set_seek_function(stream, [](OPJ_OFF_T n, void* user) -> OPJ_BOOL {
    static_cast<Sink*>(user)->pos = (size_t)n;
    return OPJ_TRUE;
  });
  // No free function is given because the sink lives on this stack frame.
  opj_stream_set_user_data(stream, &sink, nullptr);
  // The && chain stops at the first failing stage, and a failure returns empty bytes, which later
  // loads then reject.
  bool ok = opj_start_compress(codec, image, stream) && opj_encode(codec, stream) && opj_end_compress(codec, stream);
  opj_stream_destroy(stream);
  opj_destroy_codec(codec);
  opj_image_destroy(image);
  return ok ? sink.out : Bytes();
}

Bytes Solid24Tga(int w, int h, int r, int g, int b) {
  Bytes px;
  px.reserve(static_cast<size_t>(w * h) * 3);  // whole before it grows, as GCC sees no overrun then
  // TGA stores each pixel as blue, green, red.
  for (int i = 0; i < w * h; ++i) px.insert(px.end(), {(uint8_t)b, (uint8_t)g, (uint8_t)r});
  return fixtures::Tga(w, h, 24, false, px);
}
Bytes Solid32Tga(int w, int h, int r, int g, int b, int a) {
  Bytes px;
  px.reserve(static_cast<size_t>(w * h) * 4);
  // 32-bit TGA pixels are blue, green, red, alpha.
  for (int i = 0; i < w * h; ++i) px.insert(px.end(), {(uint8_t)b, (uint8_t)g, (uint8_t)r, (uint8_t)a});
  return fixtures::Tga(w, h, 32, false, px);
}
Bytes SolidPng(int w, int h, int r, int g, int b) {
  Bytes px;
  px.reserve(static_cast<size_t>(w * h) * 3);
  // PNG RGB pixels keep red, green, blue order, unlike the TGA helpers.
  for (int i = 0; i < w * h; ++i) px.insert(px.end(), {(uint8_t)r, (uint8_t)g, (uint8_t)b});
  return fixtures::Png(w, h, PNG_FORMAT_RGB, px);
}
// Copies the characters without a terminating null, as a file's bytes.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

class ZimScriptTest : public ::testing::Test {
protected:
  // A random suffix gives each test its own directory; the alpha switch carries over between
  // tests, so SetUp and TearDown both turn it off.
  void SetUp() override {
    root_ = fs::path(testing::TempDir()) / ("zim_" + std::to_string(std::random_device{}()));
    fs::create_directories(root_);
    SetZimScriptAlphaEnabled(false);
  }
  void TearDown() override {
    SetZimScriptAlphaEnabled(false);
    // The resource manager is closed before its directory is removed.
    rez_.Close();
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing during TearDown.
    fs::remove_all(root_, ec);
  }
  void Write(const std::string& relative, const Bytes& data) {
    fs::path p = root_ / relative;
    fs::create_directories(p.parent_path());
    FILE* f = std::fopen(p.c_str(), "wb");
    // ASSERT_NE returns only from Write, so a failed open leaves the file missing and the test
    // carries on.
    ASSERT_NE(nullptr, f);
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
  }
  void Open() {
    ASSERT_TRUE(rez_.Open(root_.string().c_str()));
    // The file source reads through rez_, so Open must come before any run that loads files.
    source_.SetRezMgr(&rez_);
  }
  // Runs the operations after a header line.
  int Run(const std::string& body, CDibImage& target, ZimUsedList* used = nullptr,
          const ZimScriptLimits& limits = ZimScriptLimits()) {
    std::string text = "ZIM 1.0\n" + body;
    // Image type 9 and 24 bits per pixel are what startsize creates, as
    // HeaderAndOrderErrorsAndCounts checks; no text engine is passed, so text operations cannot
    // draw.
    return RunZimScript(&source_, text.data(), (int)text.size(), &target, 9, 24, nullptr, used, 0, limits);
  }

  fs::path root_;
  CRezMgr rez_;
  CRezFileSource source_;
};

// The table pins each error code: -1 for no usable header or no operation line, -2 for another
// version, -3 for a second start, -4 for an operation before any start, -5 for a bad size, -6 for
// a startimage that cannot load and -7 for an unknown word. Operations that fail or miss arguments
// still count, which makes the mirror case 5, and a header line may carry trailing words and end
// at a carriage return.
TEST_F(ZimScriptTest, HeaderAndOrderErrorsAndCounts) {
  struct Case {
    const char* text;
    int result;
  } cases[] = {
      {"", -1},
      {"ZIM 1.0", -1},
      {"ZIM 1.0\n", -1},
      {"ZIX 1.0\nstartsize 2 2\n", -1},
      {"ZIM 2.0\nstartsize 2 2\n", -2},
      {"ZIM 1.0 any trailing words\rstartsize 2 2\nfill 1 2 3\n", 2},
      {"ZIM 1.0\nfill 1 2 3\nstartsize 2 2\n", -4},
      {"ZIM 1.0\nstartsize 2 2\nstartsize 2 2\n", -3},
      {"ZIM 1.0\nstartsize 0 10\n", -5},
      {"ZIM 1.0\nstartsize -1 10\n", -5},
      {"ZIM 1.0\nstartsize 10\n", -5},
      {"ZIM 1.0\nstartimage img/none.png\n", -6},
      {"ZIM 1.0\nstartsize 2 2\nblur 3\nfill 1 2 3\n", -7},
      {"ZIM 1.0\nstartsize 2 2\nfill 1 2\nfill\ndraw img/none.png 0 0\nmirror\n", 5},
      {"ZIM 1.0\n\n   # only a comment\n", 0},
  };
  Open();
  for (const Case& c : cases) {
    CDibImage image;
    std::string text = c.text;
    // RunZimScript is called directly because Run would add a second header line.
    EXPECT_EQ(c.result, RunZimScript(&source_, text.data(), (int)text.size(), &image, 9, 24, nullptr, nullptr, 0))
        << text;
  }
  CDibImage image;
  // A null text pointer gives -1 even though the length says 20.
  EXPECT_EQ(-1, RunZimScript(&source_, nullptr, 20, &image, 9, 24, nullptr, nullptr, 0));
  ASSERT_EQ(2, Run("startsize 10 10\nfill 255 0 0\n", image));
  EXPECT_EQ(10u, image.GetWidth());
  EXPECT_EQ(24, image.GetBpp());
  EXPECT_EQ(9u, image.GetType());
  EXPECT_EQ((Rgb{255, 0, 0}), Px(image, 9, 9));
}

TEST_F(ZimScriptTest, TokensCommentsQuotesNumbersAndOptionalArguments) {
  Write("img/my pic.tga", Solid24Tga(1, 1, 9, 8, 7));
  Open();
  // The 1030 blanks push "2 2 2 2" past the 1023-byte line cap, so the first fill loses its region
  // and covers all of the image, while the next line still runs on its own and repaints only
  // (0,0).
  const std::string pad(1030, ' ');
  struct Case {
    const char* what;
    std::string body;  // after "startsize 3 3" and "fill 0 0 0"
    Rgb at00, at22;
  } cases[] = {
      {"comment", "fill 0 255 0 # 0 0 0 0\n", {0, 255, 0}, {0, 255, 0}},
      {"backslash before #", "fill 0 255 \\0 # 0 0 0\n", {0, 255, 0}, {0, 0, 0}},
      {"quoted name", "draw \"img/my pic.tga\" 2 2\n", {0, 0, 0}, {9, 8, 7}},
      {"escaped blank", "draw img/my\\ pic.tga 0 0\n", {9, 8, 7}, {0, 0, 0}},
      {"any case", "FiLl 1 2 3\n", {1, 2, 3}, {1, 2, 3}},
      {"non-numbers and clamps", "fill abc 300 -5\n", {0, 255, 0}, {0, 255, 0}},
      {"saturation", "fill 1 1 1 0 0 99999999999999 0\n", {1, 1, 1}, {0, 0, 0}},
      {"1023-byte cap", "fill 4 5 6" + pad + "2 2 2 2\nfill 7 7 7 0 0 0 0\n", {7, 7, 7}, {4, 5, 6}},
      {"region needs all four", "fill 1 2 3 0 0 1\n", {1, 2, 3}, {1, 2, 3}},
  };
  // Each case starts from a black 3 x 3 image, so (0,0) and (2,2) show whether an operation
  // reached the whole image or just a region.
  for (const Case& c : cases) {
    CDibImage image;
    Run("startsize 3 3\nfill 0 0 0\n" + c.body, image);
    EXPECT_EQ(c.at00, Px(image, 0, 0)) << c.what;
    EXPECT_EQ(c.at22, Px(image, 2, 2)) << c.what;
  }

  // An unknown interpolation word counts as missing, so the later flags keep their defaults too.
  CDibImage kept, turned;
  // The 4 x 2 image stays 4 wide because the unknown word leaves the keep-size default in place;
  // the second run, with every word in another case, expands it to 2 wide.
  Run("startsize 4 2\nrotate 90000 FOO TRANSPARENT 0 0 0 true false\n", kept);
  EXPECT_EQ(4u, kept.GetWidth());
  Run("startsize 4 2\nrotate 90000 bilinear transparent 0 0 0 TRUE FALSE\n", turned);
  EXPECT_EQ(2u, turned.GetWidth());
}

TEST_F(ZimScriptTest, DrawPixelRule) {
  // Target (100, 100, 100), alpha 200 when it has a mask; image (200, 0, 0), alpha 50 when 32-bit.
  Write("img/a.tga", Solid32Tga(1, 1, 200, 0, 0, 50));
  Write("img/o.tga", Solid24Tga(1, 1, 200, 0, 0));
  Open();
  // The blend is the image colour laid over the target at the image's alpha 50: red 100 + (200 -
  // 100) * 50 / 255 gives 119 and green 100 * 205 / 255 gives 80.
  const Rgb copy{200, 0, 0}, blend{119, 80, 80};
  struct Case {
    bool alphaSwitch, targetAlpha;
    const char* draw;
    Rgb colour;
    // With the switch off every draw copies, and with it on the three trailing flags choose
    // between copying and blending and between keeping the target's alpha and taking the image's;
    // a 24-bit image is copied under the first flag whatever the others say.
    int alpha;  // -1: the target has no alpha plane
  } cases[] = {
      {false, true, "img/a.tga 0 0 true true true", copy, 255},
      {false, false, "img/a.tga 0 0", copy, -1},
      {true, true, "img/a.tga 0 0", blend, 200},
      {true, true, "img/a.tga 0 0 true", copy, 50},
      {true, true, "img/a.tga 0 0 true true", copy, 200},
      {true, true, "img/a.tga 0 0 true false true", blend, 50},
      {true, true, "img/a.tga 0 0 true true true", blend, 200},
      {true, false, "img/a.tga 0 0 true", blend, -1},
      {true, true, "img/o.tga 0 0 true", copy, 200},
      {true, false, "img/o.tga 0 0 true true true", copy, -1},
  };
  for (const Case& c : cases) {
    SetZimScriptAlphaEnabled(c.alphaSwitch);
    CDibImage image;
    std::string script = "startsize 1 1\nfill 100 100 100\n";
    // Only these targets get an alpha plane, filled to 200 so a kept alpha can be told from the
    // image's 50.
    if (c.targetAlpha) script += "createmask\nfillmask 200\n";
    Run(script + "draw " + c.draw + "\n", image);
    EXPECT_EQ(c.colour, Px(image, 0, 0)) << c.draw << " switch " << c.alphaSwitch;
    EXPECT_EQ(c.alpha, image.AlphaIsValid() ? Alpha(image, 0, 0) : -1) << c.draw << " switch " << c.alphaSwitch;
  }
  // keepHigherAlpha takes the image's alpha where it is higher.
  SetZimScriptAlphaEnabled(true);
  CDibImage low;
  // The mask starts at 20, below the image's 50, so the higher value wins; in the table's "true
  // true" case the target's 200 is the higher one and stays.
  Run("startsize 1 1\ncreatemask\nfillmask 20\ndraw img/a.tga 0 0 true true\n", low);
  EXPECT_EQ(50, Alpha(low, 0, 0));
}

TEST_F(ZimScriptTest, DrawClipsAndRefusesOriginsBeyondTheTarget) {
  Write("img/g.png", SolidPng(2, 2, 0, 200, 0));
  Write("img/k.tga", fixtures::Tga(2, 1, 32, false, {1, 2, 3, 77, 0, 0, 250, 99}));  // key, red
  Write("img/small.png", SolidPng(1, 1, 5, 5, 5));
  Write("img/g21.png", SolidPng(2, 1, 0, 200, 0));
  Open();
  CDibImage image;
  // Five counts the startsize and all four draws: the draw at (2,2) clips to one pixel, the draws
  // starting at x 3 or y 3 lie past the 3 x 3 target and are refused, and the one at (-1,-1) with
  // source region 0 0 1 1 lands only its bottom-right pixel on (0,0).
  EXPECT_EQ(5, Run("startsize 3 3\ndraw img/g.png 2 2\ndraw img/g.png 3 0\ndraw img/g.png 0 3\n"
                   "draw img/g.png -1 -1 false false false 0 0 1 1\n",
                   image));
  EXPECT_EQ((Rgb{0, 200, 0}), Px(image, 2, 2));
  EXPECT_EQ((Rgb{0, 200, 0}), Px(image, 0, 0));
  EXPECT_EQ((Rgb{0, 0, 0}), Px(image, 1, 1));
  EXPECT_EQ((Rgb{0, 0, 0}), Px(image, 2, 1));

  // drawtrans skips the key colour, but in the alpha-copy case copies alpha for every pixel.
  SetZimScriptAlphaEnabled(true);
  CDibImage trans;
  // The key 3 2 1 matches the first TGA pixel, whose bytes are stored blue first, so its colour is
  // skipped while its alpha 77 is still copied.
  Run("startsize 2 1\nfill 9 9 9\ncreatemask\ndrawtrans img/k.tga 0 0 3 2 1 true\n", trans);
  EXPECT_EQ((Rgb{9, 9, 9}), Px(trans, 0, 0));
  EXPECT_EQ(77, Alpha(trans, 0, 0));
  EXPECT_EQ((Rgb{250, 0, 0}), Px(trans, 1, 0));
  EXPECT_EQ(99, Alpha(trans, 1, 0));

  // drawaltmask: colours of one image through the alpha of another of the same size.
  CDibImage masked;
  Run("startsize 2 1\nfill 0 0 100\ndrawaltmask img/g21.png img/k.tga 0 0\ndrawaltmask img/g21.png img/small.png 0 0\n",
      masked);
  // The green image is blended over blue 100 at the other image's alpha: green 200 * 77 / 255 and
  // blue 100 * (255 - 77) / 255, and the second drawaltmask, whose mask is 1 x 1, changes nothing.
  EXPECT_EQ((Rgb{0, 200 * 77 / 255, 100 * 178 / 255}), Px(masked, 0, 0));
  EXPECT_EQ((Rgb{0, 200 * 99 / 255, 100 * 156 / 255}), Px(masked, 1, 0));
  CDibImage other;
  // A mask image of another size draws nothing, so the fill colour stays.
  Run("startsize 2 1\nfill 0 0 100\ndrawaltmask img/g21.png img/small.png 0 0\n", other);
  EXPECT_EQ((Rgb{0, 0, 100}), Px(other, 0, 0));
}

TEST_F(ZimScriptTest, RegionsAreOrderedClampedAndInclusive) {
  Open();
  CDibImage image;
  // Region 5 -3 1 1 is reordered to x 1..5 and y -3..1, clamped to x 1..3 and y 0..1, and both
  // ends are painted.
  Run("startsize 4 4\nfill 255 0 0 5 -3 1 1\n", image);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ((x >= 1 && y <= 1 ? Rgb{255, 0, 0} : Rgb{0, 0, 0}), Px(image, x, y)) << x << "," << y;
}

TEST_F(ZimScriptTest, ColourOperations) {
  Open();
  // (10, 20, 30) and (10, 20, 99) differ in blue only.
  const std::string start = "startsize 3 3\nfill 10 20 30\nfill 10 20 99 1 1 1 1\n";
  CDibImage rg, all, notc;
  // A 0 in the match colour lets that channel match anything, so both the border pixels and the
  // centre take the new colour.
  Run(start + "setifcolor 10 20 0 1 1 1\n", rg);
  EXPECT_EQ((Rgb{1, 1, 1}), Px(rg, 1, 1));
  EXPECT_EQ((Rgb{1, 1, 1}), Px(rg, 0, 0));
  Run(start + "setifcolorandonedge 10 20 30 1 1 1\n", all);
  EXPECT_EQ((Rgb{1, 1, 1}), Px(all, 0, 0));
  EXPECT_EQ((Rgb{10, 20, 99}), Px(all, 1, 1));
  // With the same wildcard the centre counts as a match, so setifnotcolor leaves it.
  Run(start + "setifnotcolor 10 20 0 1 1 1\n", notc);
  EXPECT_EQ((Rgb{10, 20, 99}), Px(notc, 1, 1));

  CDibImage near;
  // Only matching pixels next to a near-colour pixel change, diagonals included: (0,0) and (2,2)
  // touch (1,1) diagonally, while (3,2) matches with blue as a wildcard but does not touch it.
  Run("startsize 4 3\nfill 5 5 5\nfill 7 7 0 1 1 1 1\nfill 5 5 9 3 2 3 2\nsetifcolorandnearcolor 5 5 0 7 7 1 1 2 3\n",
      near);
  EXPECT_EQ((Rgb{1, 2, 3}), Px(near, 0, 0));
  EXPECT_EQ((Rgb{1, 2, 3}), Px(near, 2, 2));
  EXPECT_EQ((Rgb{7, 7, 0}), Px(near, 1, 1));
  EXPECT_EQ((Rgb{5, 5, 9}), Px(near, 3, 2));  // not a neighbour
  CDibImage tiny;
  Run("startsize 2 5\nfill 5 5 5\nsetifcolorandnearcolor 5 5 5 5 5 5 1 1 1\n", tiny);
  EXPECT_EQ((Rgb{5, 5, 5}), Px(tiny, 1, 1));

  // Red's source range is empty (40..40): red becomes the target's low end.
  CDibImage range;
  Run("startsize 2 1\nfill 40 100 200\nfill 40 100 10 1 0 1 0\n"
      "recolorrange 7 0 0 9 100 100 40 100 100 40 200 200\n",
      range);
  EXPECT_EQ((Rgb{7, 0, 100}), Px(range, 0, 0));
  EXPECT_EQ((Rgb{40, 100, 10}), Px(range, 1, 0));  // blue outside the source range

  // translate: the region moves; what falls off wraps once and fills.
  CDibImage moved;
  // Pixels 1 and 2 from x 0 and 1 move two places right to x 2 and 3, and the vacated x 0 and 1
  // take the fill 9 9 9.
  Run("startsize 4 1\nfill 1 1 1 0 0 0 0\nfill 2 2 2 1 0 1 0\nfill 3 3 3 2 0 2 0\nfill 4 4 4 3 0 3 0\n"
      "translate 2 0 0 0 3 0 9 9 9\n",
      moved);
  EXPECT_EQ((Rgb{9, 9, 9}), Px(moved, 0, 0));
  EXPECT_EQ((Rgb{9, 9, 9}), Px(moved, 1, 0));
  EXPECT_EQ((Rgb{1, 1, 1}), Px(moved, 2, 0));
  EXPECT_EQ((Rgb{2, 2, 2}), Px(moved, 3, 0));
}

TEST_F(ZimScriptTest, MaskOperationsNeedAlphaAndSwitch) {
  Open();
  CDibImage noSwitch;
  // With the switch off the mask operations change nothing, so the alpha reads 255.
  Run("startsize 1 1\ncreatemask\nfillmask 10\nsetmaskifcolor 20 0 0 0\n", noSwitch);
  EXPECT_EQ(255, Alpha(noSwitch, 0, 0));
  SetZimScriptAlphaEnabled(true);
  CDibImage noPlane;
  // fillmask does not create a plane; only createmask does.
  Run("startsize 1 1\nfillmask 10\n", noPlane);
  EXPECT_FALSE(noPlane.AlphaIsValid());
  CDibImage image;
  Run("startsize 2 1\nfill 100 50 20\nfill 1 1 1 1 0 1 0\ncreatemask\nfillmask 300\nsetmaskifcolor 7 0 0 0 5 5 5\n"
      "computemaskfromcolor 1 1 1 0 0 3 1 0 1 90 40 10 110 60 30\n",
      image);
  EXPECT_EQ(255, Alpha(image, 0, 0));  // zero divisor: unchanged
  EXPECT_EQ(7, Alpha(image, 1, 0));
  CDibImage computed;
  Run("startsize 1 1\nfill 100 50 20\ncreatemask\ncomputemaskfromcolor 1 1 1 0 0 3 1 2 1 100 50 20\n", computed);
  EXPECT_EQ((100 + 25 + 23) / 3, Alpha(computed, 0, 0));
}

TEST_F(ZimScriptTest, GeometryAndTone) {
  Open();
  CDibImage shrunk;
  // A value of 500 halves each side: 100 x 60 becomes 50 x 30.
  Run("startsize 100 60\nresamplepercent 500 500\n", shrunk);
  EXPECT_EQ(50u, shrunk.GetWidth());
  EXPECT_EQ(30u, shrunk.GetHeight());

  // Red at the top-left and green at the bottom-right make the direction of a rotation visible.
  const std::string pattern = "startsize 3 2\nfill 10 0 0 0 0 0 0\nfill 0 20 0 2 1 2 1\n";
  CDibImage a, b, kept;
  Run(pattern + "rotate 90000 BILINEAR TRANSPARENT 0 0 0 true false\n", a);
  Run(pattern + "rotateright\n", b);
  Run(pattern + "rotate 90000\n", kept);  // keeps the size by default, so no right-angle shortcut
  ASSERT_EQ(2u, a.GetWidth());
  ASSERT_EQ(3u, a.GetHeight());
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(Px(b, x, y), Px(a, x, y));
  EXPECT_EQ(3u, kept.GetWidth());

  struct Case {
    const char* op;
    Rgb result;
  } cases[] = {
      {"light 256", {100, 100, 100}}, {"light -256", {100, 100, 100}}, {"light 0 101", {100, 100, 100}},
      {"light 10 -100", {138, 138, 138}}, {"gamma 99", {100, 100, 100}}, {"gamma 5001", {100, 100, 100}},
      {"gamma 1000", {100, 100, 100}},    {"light 255", {255, 255, 255}},
  };
  for (const Case& c : cases) {
    CDibImage image;
    Run(std::string("startsize 1 1\nfill 100 100 100\n") + c.op + "\n", image);
    EXPECT_EQ(c.result, Px(image, 0, 0)) << c.op;
  }
  CDibImage bright;
  Run("startsize 1 1\nfill 100 100 100\ngamma 5000\n", bright);
  // A gamma near the top of its range brightens the grey.
  EXPECT_LT(100, Px(bright, 0, 0).r);
}

TEST_F(ZimScriptTest, LoadsByExtensionWithFallbackAndNestedScripts) {
  Write("img/p.PNG", SolidPng(2, 2, 1, 2, 3));
  Write("img/t.tga", Solid24Tga(2, 2, 4, 5, 6));
  Bytes pcxBody;  // 2 x 2, three planes of 8 bits: lines of R R G G B B
  pcxBody.reserve(12);
  for (int y = 0; y < 2; ++y) pcxBody.insert(pcxBody.end(), {7, 7, 8, 8, 9, 9});
  Bytes pcx = fixtures::Pcx(2, 2, 3, pcxBody);
  pcx[66] = 2;  // bytes per line
  Write("img/x.pcx", pcx);
  Write("img/j.jpg", fixtures::Jpeg(2, 2, 3, Bytes(12, 128)));
  Write("img/k.jp2", Jp2(10, 11, 12));
  Write("img/b.bmp", fixtures::Bmp(2, 2, 24, Bytes(12, 50)));
  Write("img/g.gif", Text("GIF89a"));
  Write("img/n.zim", Text("ZIM 1.0\nstartsize 2 2\nfill 33 44 55\n"));
  Write("img/only.png", SolidPng(2, 2, 66, 77, 88));
  Open();
  struct Case {
    const char* name;
    bool loads;
    Rgb colour;
  } cases[] = {
      {"img/p.png", true, {1, 2, 3}},      {"img/T.TGA", true, {4, 5, 6}},
      {"img/x.Pcx", true, {7, 8, 9}},      {"img/j.JPG", true, {128, 128, 128}},
      {"img/k.jp2", true, {10, 11, 12}},   {"img/b.bmp", false, {0, 0, 0}},
      {"img/g.gif", false, {0, 0, 0}},     {"img/n.ZIM", true, {33, 44, 55}},
      {"img/only.jpg", true, {66, 77, 88}}, {"img/missing.png", false, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    CDibImage image;
    EXPECT_EQ(2, Run(std::string("startsize 2 2\ndraw ") + c.name + " 0 0\n", image)) << c.name;
    EXPECT_EQ(c.colour, Px(image, 1, 1)) << c.name;
    CDibImage started;
    // startimage gives 1 for its single operation when the image loads and -6 when it does not.
    EXPECT_EQ(c.loads ? 1 : -6, Run(std::string("startimage ") + c.name + "\n", started)) << c.name;
  }

  ZimUsedList used;
  CDibImage image;
  // The used list is expected to hold two names, one for p.png however it is spelled or used and
  // one for t.tga; the image that fails to load is not listed.
  Run("startimage img/p.png\ndraw img/p.png 0 0\ndraw IMG/P.PNG 0 0\ndrawaltmask img/t.tga img/p.png 0 0\n"
      "draw img/none.png 0 0\n",
      image, &used);
  int names = 0;
  for (auto* n = used.images.GetHead(); n; n = CZekStringList::GetNext(n)) ++names;
  EXPECT_EQ(2, names);
  EXPECT_NE(nullptr, used.images.Find("img/t.tga"));
  EXPECT_EQ(nullptr, used.images.Find("img/none.png"));
}

TEST_F(ZimScriptTest, NestedScriptsAreBounded) {
  Write("img/self.zim", Text("ZIM 1.0\nstartsize 2 2\nfill 1 1 1\ndraw img/self.zim 0 0\n"));
  Write("img/a.zim", Text("ZIM 1.0\nstartimage img/b.zim\n"));
  Write("img/b.zim", Text("ZIM 1.0\nstartimage img/A.ZIM\n"));
  for (int i = 1; i <= 10; ++i)
    Write("img/c" + std::to_string(i) + ".zim",
          Text("ZIM 1.0\nstartimage img/c" + std::to_string(i + 1) + ".zim\nfill 5 5 5 0 0 0 0\n"));
  Write("img/c11.zim", Text("ZIM 1.0\nstartsize 1 1\n"));
  std::string fifty = "ZIM 1.0\nstartsize 2 2\n";
  for (int i = 0; i < 50; ++i) fifty += "draw img/many.zim 0 0\n";
  Write("img/many.zim", Text(fifty));
  Open();

  CDibImage self;
  // The drawn copy of self.zim runs once; its own draw of self.zim is refused, yet the outer
  // script still counts 3.
  EXPECT_EQ(3, Run("startsize 2 2\ndraw img/self.zim 0 0\nfill 2 2 2 1 1 1 1\n", self));
  EXPECT_EQ((Rgb{1, 1, 1}), Px(self, 0, 0));  // one level ran; the level below it was refused

  CDibImage cycle;
  // a.zim starts b.zim, which starts A.ZIM; the names match in any case, so the cycle is refused.
  EXPECT_EQ(-6, Run("startimage img/a.zim\n", cycle));

  // The chain c1 -> c2 -> ... : c8 runs at depth 8 and its startimage of c9 fails.
  CDibImage deep;
  EXPECT_EQ(-6, Run("startimage img/c1.zim\n", deep));
  CDibImage shallow;
  // c4 through c11 are eight scripts, so c11 runs at depth 8 and the chain loads.
  EXPECT_EQ(2, Run("startimage img/c4.zim\nfill 0 0 0 0 0 0 0\n", shallow));

  CDibImage many;
  // Skipping 22 characters drops "ZIM 1.0\nstartsize 2 2\n", leaving the fifty draws; 51 counts
  // only the outer script's own operations, however the nested draws end.
  EXPECT_EQ(51, Run("startsize 2 2\n" + std::string(fifty.begin() + 22, fifty.end()), many));

  ZimScriptLimits limits;
  limits.maxNestedScripts = 3;
  CDibImage capped;
  ZimUsedList used;
  // With the nested-script cap at 3 the chain fails long before depth 8.
  EXPECT_EQ(-6, Run("startimage img/c1.zim\n", capped, &used, limits));
  limits = ZimScriptLimits();
  limits.maxImageWidth = limits.maxImageHeight = 256;
  CDibImage big;
  EXPECT_EQ(-5, Run("startsize 257 1\n", big, nullptr, limits));
  // The resample to 300 x 10 is held to the 256-pixel cap, so the width ends at 256.
  EXPECT_EQ(2, Run("startsize 256 256\nresample 300 10\n", big, nullptr, limits));
  EXPECT_EQ(256u, big.GetWidth());
}

TEST_F(ZimScriptTest, TextOperationsFailWithoutAnEngine) {
  Open();
  CDibImage image;
  // All three text operations count but draw nothing without an engine.
  EXPECT_EQ(4, Run("startsize 4 4\ntext hello 0 0 3 3 Arial 12 12\ntextraw \"hi there\" 0 0 3 3 Arial 12 12\n"
                   "textallimg hello 0 0 Arial 12 12\n",
                   image));
  EXPECT_EQ((Rgb{0, 0, 0}), Px(image, 1, 1));
}

TEST_F(ZimScriptTest, TextBlocksPlaceTheirImageByFlagsAndOverrides) {
  Write("img/dot.png", SolidPng(2, 1, 250, 1, 2));
  Open();
  const std::string zif =
      "[text]\nid=abs\nimage=img/dot.png\nxmin_abs=4\nymin_abs=1\nhoriz_center=LEFT\nvert_center=TOP\n"
      "[text]\nid=rel\nimage=img/dot.png\nxmax_rel=-2\nhoriz_center=RIGHT\nvert_center=BOTTOM\nimage_adj_y=-1\n"
      "[text]\nid=mid\nimage=img/dot.png\n"
      "[text]\nid=words\nval=hello\n";
  // The blocks place a 2 x 1 image: abs at an absolute corner, rel against the region's right
  // edge, mid with default centring, and words with text instead of an image.
  CZekInfo info;
  ASSERT_TRUE(info.Load(zif.data(), (int32_t)zif.size()));
  CZekText engine;
  ASSERT_TRUE(engine.Init(&info, &source_, "", false));
  struct Case {
    const char* op;
    int x, y;  // where the image's left pixel lands
  } cases[] = {
      {"text abs 0 0 9 5 Sans 8 8", 4, 1},
      {"text rel 0 0 9 5 Sans 8 8", 6, 4},
      {"text mid 0 0 9 5 Sans 8 8", 4, 2},
      {"textallimg mid 2 0 Sans 8 8", 6, 2},
  };
  for (const Case& c : cases) {
    CDibImage image;
    ZimUsedList used;
    std::string text = std::string("ZIM 1.0\nstartsize 10 6\n") + c.op + "\n";
    EXPECT_EQ(2, RunZimScript(&source_, text.data(), (int)text.size(), &image, 9, 24, &engine, &used, 0)) << c.op;
    EXPECT_EQ((Rgb{250, 1, 2}), Px(image, c.x, c.y)) << c.op;
    EXPECT_EQ((Rgb{250, 1, 2}), Px(image, c.x + 1, c.y)) << c.op;
    // The pixel just past the image must stay black; when the image would reach the right edge,
    // the one before it is checked.
    EXPECT_EQ((Rgb{0, 0, 0}), Px(image, c.x + 2 < 10 ? c.x + 2 : c.x - 1, c.y)) << c.op;
    EXPECT_NE(nullptr, used.images.Find("img/dot.png")) << c.op;
  }
  // A block without "val" or "image", and an id without a block, draw nothing and still count.
  CDibImage image;
  std::string text = "ZIM 1.0\nstartsize 4 4\ntext none 0 0 3 3 Sans 8 8\ntext words 0 0 3 3 Sans 8 8\n";
  // Three counts startsize and both text lines although neither draws.
  EXPECT_EQ(3, RunZimScript(&source_, text.data(), (int)text.size(), &image, 9, 24, &engine, nullptr, 0));
  engine.Term();
}

// Scripts drawing text with an engine over the font the build copies next to the tests.
class ZimTextTest : public ZimScriptTest {
protected:
  void SetUp() override {
    ZimScriptTest::SetUp();
    // The font is copied under the name the info text uses, and Open runs after the copy so the
    // source can find it.
    const fs::path font = fs::current_path() / "testdata" / "DejaVuSans.ttf";
    ASSERT_TRUE(fs::exists(font)) << font;
    fs::create_directories(root_ / "fonts");
    fs::copy_file(font, root_ / "fonts" / "SANS.TTF");
    Open();
  }
  void TearDown() override {
    // The engine is stopped before the base TearDown closes the resource manager it reads from.
    engine_.Term();
    ZimScriptTest::TearDown();
  }
  // Restarts the engine over an info text holding the font block and `blocks`.
  void StartEngine(const std::string& blocks) {
    // The old engine and info text are released before the new info text is loaded and the engine
    // restarted over it.
    engine_.Term();
    info_.Free();
    const std::string zif = "[font]\nname=Sans\nfile=fonts/SANS.TTF\n" + blocks;
    ASSERT_TRUE(info_.Load(zif.data(), (int32_t)zif.size()));
    ASSERT_TRUE(engine_.Init(&info_, &source_, "", true));
    ASSERT_EQ(1, engine_.GetFontCount());
  }
  int RunText(const std::string& body, CDibImage& target, ZimUsedList* used = nullptr) {
    std::string text = "ZIM 1.0\n" + body;
    return RunZimScript(&source_, text.data(), (int)text.size(), &target, 9, 24, &engine_, used, 0);
  }
  // The box of the pixels that differ from `background` (left > right when there are none).
  struct Ink {
    // Sentinels that any pixel replaces, so an image with no ink keeps left above right.
    int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN, count = 0;
  };
  static Ink InkOf(const CDibImage& image, Rgb background) {
    Ink ink;
    for (int y = 0; y < (int)image.GetHeight(); ++y)
      for (int x = 0; x < (int)image.GetWidth(); ++x)
        if (!(Px(image, x, y) == background)) {
          ink.left = std::min(ink.left, x);
          ink.right = std::max(ink.right, x);
          ink.top = std::min(ink.top, y);
          ink.bottom = std::max(ink.bottom, y);
          ++ink.count;
        }
    return ink;
  }
  static bool SamePixels(const CDibImage& a, const CDibImage& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
    for (int y = 0; y < (int)a.GetHeight(); ++y)
      for (int x = 0; x < (int)a.GetWidth(); ++x)
        if (!(Px(a, x, y) == Px(b, x, y))) return false;
    return true;
  }

  CZekInfo info_;
  CZekText engine_;
};

TEST_F(ZimTextTest, TextBlocksOverrideTheDrawnTextsArguments) {
  StartEngine(
      "[text]\nid=abs\nval=Hi there\nxmin_abs=20\nymin_abs=4\nxmax_abs=70\nymax_abs=30\n"
      "horiz_center=LEFT\nvert_center=TOP\n"
      "[text]\nid=rel\nval=Hi there\nxmin_rel=5\nymin_rel=2\nxmax_rel=-5\nymax_rel=-2\n"
      "horiz_center=RIGHT\nvert_center=BOTTOM\n"
      "[text]\nid=style\nval=Hi there\nfont_size_y=20\nfont_color_red=255\nfont_color_green=0\n"
      "font_color_blue=0\nfont_opacity=255\nword_wrap=FALSE\nfont_shadow_x=2\nfont_shadow_y=1\n"
      "font_shadow_color_blue=200\nfont_shadow_opacity=255\nspacing_adj=64\n"
      "[text]\nid=plain\nval=Hi there\n");
  // Each block's text equals the raw text drawn with the arguments its overrides give.
  struct Case {
    const char* op;
    const char* same;
  } cases[] = {
      {"text abs 0 0 99 39 Sans 12 12", "textraw \"Hi there\" 20 4 70 30 Sans 12 12 255 255 255 85 0 0 0 0 0 127 0 LEFT TOP"},
      {"text rel 10 6 90 36 Sans 12 12",
       "textraw \"Hi there\" 15 8 85 34 Sans 12 12 255 255 255 85 0 0 0 0 0 127 0 RIGHT BOTTOM"},
      {"text style 0 0 99 39 Sans 12 12 0 255 0 100",
       "textraw \"Hi there\" 0 0 99 39 Sans 12 20 255 0 0 255 2 1 0 0 200 255 0 CENTRE CENTRE FALSE 64"},
      {"text plain 0 0 99 39 Sans 12 12 0 255 0 255 0 0 0 0 0 127 0 LEFT",
       "textraw \"Hi there\" 0 0 99 39 Sans 12 12 0 255 0 255 0 0 0 0 0 127 0 LEFT"},
  };
  for (const Case& c : cases) {
    CDibImage viaBlock, direct;
    ZimUsedList used;
    EXPECT_EQ(2, RunText(std::string("startsize 100 40\n") + c.op + "\n", viaBlock, &used)) << c.op;
    EXPECT_EQ(2, RunText(std::string("startsize 100 40\n") + c.same + "\n", direct)) << c.op;
    EXPECT_GT(InkOf(viaBlock, {0, 0, 0}).count, 20) << c.op;
    EXPECT_TRUE(SamePixels(viaBlock, direct)) << c.op;
    // Exactly one text id is recorded per run.
    ASSERT_NE(nullptr, used.textIds.GetHead()) << c.op;
    EXPECT_EQ(nullptr, CZekStringList::GetNext(used.textIds.GetHead())) << c.op;
  }
  // The overridden region holds the ink, placed by the block's words.
  CDibImage image;
  RunText("startsize 100 40\ntext abs 0 0 99 39 Sans 12 12\n", image);
  Ink ink = InkOf(image, {0, 0, 0});
  // The small range allows for the glyphs' side bearing inside the region.
  EXPECT_GE(ink.left, 20);
  EXPECT_LE(ink.left, 22);
  EXPECT_GE(ink.top, 4);
  EXPECT_LE(ink.top, 6);
  EXPECT_LE(ink.right, 70);
}

TEST_F(ZimTextTest, ScaleToFitShrinksTheFontUntilTheTextFits) {
  const std::string big = "[text]\nid=big\nval=WWWW\n";
  // WWWW at 40 pixels is far wider than the 80-pixel region, so without shrinking the ink spills
  // outside it.
  const char* op = "startsize 100 40\ntext big 10 5 89 34 Sans 40 40 255 255 255 255 0 0 0 0 0 127 0 C C FALSE\n";
  struct Case {
    const char* what;
    std::string blocks;
    bool fits;
    int left, right;  // where the ink must stay when it fits
  } cases[] = {
      {"off", big, false, 0, 0},
      {"from text_defaults",
       "[text_defaults]\nscale_font_to_fit_rect_enabled=true\nscale_font_to_fit_rect_increment=64\n"
       "scale_font_to_fit_rect_min_font_size=64\n" + big,
       true, 10, 89},
      {"enabled by the block", "[text]\nid=big\nval=WWWW\nscale_font_to_fit_rect_enabled=TRUE\n", true, 10, 89},
      {"borders in 1/64 pixel",
       "[text_defaults]\nscale_font_to_fit_rect_enabled=true\nscale_font_to_fit_rect_left_border=1280\n"
       "scale_font_to_fit_rect_right_border=1280\n" + big,
       true, 30, 69},
      {"the minimum stops the shrinking",
       "[text_defaults]\nscale_font_to_fit_rect_enabled=true\nscale_font_to_fit_rect_min_font_size=1920\n" + big,
       false, 0, 0},
      {"an increment and a minimum of 0 still end",
       "[text_defaults]\nscale_font_to_fit_rect_enabled=true\nscale_font_to_fit_rect_increment=0\n"
       "scale_font_to_fit_rect_min_font_size=0\n" + big,
       true, 10, 89},
  };
  for (const Case& c : cases) {
    StartEngine(c.blocks);
    CDibImage image;
    EXPECT_EQ(2, RunText(op, image)) << c.what;
    Ink ink = InkOf(image, {0, 0, 0});
    ASSERT_GT(ink.count, 20) << c.what;
    // Glyph edges may round one pixel past the measured box.
    const bool inside = ink.left >= 9 && ink.right <= 90 && ink.top >= 4 && ink.bottom <= 35;
    EXPECT_EQ(c.fits, inside) << c.what << " " << ink.left << ".." << ink.right << " x " << ink.top << ".."
                              << ink.bottom;
    if (!c.fits) continue;
    EXPECT_GE(ink.left, c.left - 1) << c.what;
    EXPECT_LE(ink.right, c.right + 1) << c.what;
    // Shrunk only as far as needed: the text still spans most of the room it was given.
    EXPECT_GT(ink.right - ink.left, (c.right - c.left) * 2 / 3) << c.what;
  }
  // Raw text takes the settings of text_defaults alone.
  StartEngine("[text_defaults]\nscale_font_to_fit_rect_enabled=true\n");
  CDibImage raw;
  RunText("startsize 100 40\ntextraw WWWW 10 5 89 34 Sans 40 40 255 255 255 255 0 0 0 0 0 127 0 C C FALSE\n", raw);
  Ink ink = InkOf(raw, {0, 0, 0});
  EXPECT_GE(ink.left, 9);
  EXPECT_LE(ink.right, 90);
}

TEST_F(ZimTextTest, TextWithoutAntiAliasingDrawsWholePixelsOnly) {
  StartEngine("[text]\nid=hard\nval=Wavy text 123\ndisable_anti_aliasing=TRUE\n"
              "[text]\nid=soft\nval=Wavy text 123\n");
  struct Case {
    const char* op;
    bool whole;
  } cases[] = {
      {"text soft 0 0 119 39 Sans 18 18 200 100 50 85 0 0 0 0 0 127 0 C C TRUE 0 TRUE", true},
      {"textraw \"Wavy text 123\" 0 0 119 39 Sans 18 18 200 100 50 85 0 0 0 0 0 127 0 C C TRUE 0 true", true},
      {"text hard 0 0 119 39 Sans 18 18 200 100 50 85", true},
      {"text soft 0 0 119 39 Sans 18 18 200 100 50 85", false},
      {"text soft 0 0 119 39 Sans 18 18 200 100 50 85 0 0 0 0 0 127 0 C C TRUE 0 FALSE", false},
  };
  for (const Case& c : cases) {
    CDibImage image;
    // Three counts startsize, fill and the text operation.
    EXPECT_EQ(3, RunText(std::string("startsize 120 40\nfill 40 40 40\n") + c.op + "\n", image)) << c.op;
    int drawn = 0, partial = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 120; ++x) {
        const Rgb p = Px(image, x, y);
        if (p == Rgb{40, 40, 40}) continue;
        // Pixels that reach the full text colour count as drawn; any other colour is a partly
        // covered edge.
        if (p == Rgb{200, 100, 50})
          ++drawn;
        else
          ++partial;
      }
    // At opacity 85 only the threshold brings a pixel to the full colour.
    if (c.whole) {
      EXPECT_GT(drawn, 30) << c.op;
      EXPECT_EQ(0, partial) << c.op;
    } else {
      EXPECT_GT(partial, 30) << c.op;
    }
  }
}

}  // namespace
