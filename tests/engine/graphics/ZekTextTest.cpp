/*
 * Covers font loading, text layout and drawing onto surfaces and codec images. SetUp builds a temp
 * tree with an archive folder "arch" holding the font plus an empty and a junk font file, and a
 * "sys" folder used as the system fonts folder, then opens the archive as the text engine's
 * resource source. StartText reloads the info text and restarts CZekText from scratch, so each
 * case sees only its own font blocks. Measure lays text out without a target; Draw renders onto a
 * CDirSurf from StartSurface; Pixels reads a surface back for comparison.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/core/RezFileSource.h"
#include "engine/core/RezMgr.h"
#include "engine/core/ZekInfo.h"
#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekText.h"
#include "engine/imagecodec/DibImage.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DDrawMgr/DirSurf.h"

namespace fs = std::filesystem;

namespace {

// The font the build copies next to this test.
fs::path FontFile() { return fs::current_path() / "testdata" / "DejaVuSans.ttf"; }

// Sizes are passed as multiples of kPx; pen positions are divided by 64 to compare with pixel
// boxes, and 512 * kPx is the largest size that draws.
constexpr long kPx = 64;
// Drawn at large sizes so the pixel at the centre of its measured box is fully covered, which the
// exact-colour tests rely on.
const char kBlock[] = "\xE2\x96\x88";  // U+2588, a glyph that covers its whole cell

class ZekTextTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(FontFile())) << FontFile();
    // A random suffix keeps this run's folder apart from others in the shared temp dir.
    root_ = fs::path(testing::TempDir()) / ("zektext_" + std::to_string(std::random_device{}()));
    fs::create_directories(root_ / "arch" / "FONTS");
    fs::create_directories(root_ / "sys");
    // The same font goes into the archive in upper case and into the system folder in lower case;
    // the "named by the face" case finds the archive copy through a lower-case name.
    fs::copy_file(FontFile(), root_ / "arch" / "FONTS" / "DEJAVU.TTF");
    fs::copy_file(FontFile(), root_ / "sys" / "dejavu.ttf");
    WriteFile("arch/FONTS/EMPTY.TTF", "");
    WriteFile("arch/FONTS/JUNK.TTF", "this is not a font at all, only text");
    ASSERT_TRUE(archive_.Open((root_ / "arch").c_str()));
    source_.SetRezMgr(&archive_);
    ASSERT_TRUE(InitFreeType());
  }
  // Text is terminated first and the manager only if StartSurface started it; the archive is
  // closed before its folder is removed, and the error_code overload keeps a failed removal from
  // throwing.
  void TearDown() override {
    text_.Term();
    if (mgrUp_) mgr_.Term(true);
    PlatformDDrawResetTestSeams();
    archive_.Close();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  void WriteFile(const std::string& relative, const std::string& bytes) {
    FILE* f = std::fopen((root_ / relative).c_str(), "wb");
    ASSERT_NE(nullptr, f);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  // Term before Init so the engine starts over with only this info text's fonts and the system
  // folder as fonts folder.
  void StartText(const std::string& zif) {
    info_.Free();
    ASSERT_TRUE(info_.Load(zif.c_str(), static_cast<int32_t>(zif.size())));
    text_.Term();
    ASSERT_TRUE(text_.Init(&info_, &source_, (root_ / "sys").c_str(), true));
  }
  void StartDefaultFont() { StartText("[font]\nname=Sans\nfile=FONTS/DEJAVU.TTF\n"); }
  // Seams are reset and depth and 555 layout set before Init; the surface is cleared to 0 so any
  // lit pixel comes from drawing.
  CDirSurf* StartSurface(int depth, bool rgb555 = false, int w = 200, int h = 120) {
    PlatformDDrawResetTestSeams();
    PlatformDDrawSetDesktopDepth(depth);
    PlatformDDrawSetRgb555(rgb555);
    EXPECT_TRUE(mgr_.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL));
    EXPECT_TRUE(mgr_.ReadPixelFormat());
    mgrUp_ = true;
    CDirSurf* s = mgr_.CreateSurface(w, h, depth, 0, -1);
    EXPECT_NE(nullptr, s);
    if (s) { EXPECT_EQ(DD_OK, s->Fill(0)); }
    return s;
  }
  // Measures text with the default font: the layout's box, or an all-zero box on failure.
  RECT Measure(const char* text, RECT r, DWORD flags, long size = 20 * kPx, int shadowDx = 0, int shadowDy = 0) {
    bool ok = text_.DrawText(nullptr, nullptr, text, r.left, r.top, r.right, r.bottom, nullptr, 0, size, 0xFFFFFF,
                             255, shadowDx, shadowDy, 0, 255, 0, flags | kTextMeasure, 0);
    return ok ? r : RECT{0, 0, 0, 0};
  }
  // A null font means the default font; shadow opacity is fixed at 255.
  bool Draw(CDirSurf* s, const char* text, RECT r, DWORD flags, COLORREF colour, long size = 20 * kPx,
            int alpha = 255, int shadowDx = 0, int shadowDy = 0, COLORREF shadowColour = 0, const char* font = nullptr) {
    return text_.DrawText(nullptr, s, text, r.left, r.top, r.right, r.bottom, font, 0, size, colour, alpha, shadowDx,
                          shadowDy, shadowColour, 255, 0, flags, 0);
  }
  // Each pixel is assembled low byte first, 4 bytes at 32 bits and 2 at 16, with an empty result
  // if the lock fails.
  static std::vector<uint32_t> Pixels(CDirSurf* s) {
    std::vector<uint32_t> out;
    auto* p = static_cast<uint8_t*>(s->Lock(nullptr));
    if (!p) return out;
    const int bytes = s->GetBytesPerPixel();
    for (int y = 0; y < s->GetHeight(); ++y)
      for (int x = 0; x < s->GetWidth(); ++x) {
        const uint8_t* q = p + y * s->GetDesc().lPitch + x * bytes;
        uint32_t v = 0;
        for (int b = 0; b < bytes; ++b) v |= static_cast<uint32_t>(q[b]) << (8 * b);
        out.push_back(v);
      }
    s->Unlock();
    return out;
  }
  static uint32_t PixelAt(CDirSurf* s, int x, int y) { return Pixels(s)[y * s->GetWidth() + x]; }
  // OR of the colour masks, so comparisons ignore bits outside red, green and blue, such as the
  // unused top bit of a 555 pixel.
  static uint32_t ColourBits(CDirSurf* s) {
    const auto& pf = s->GetDesc().ddpfPixelFormat;
    return pf.dwRBitMask | pf.dwGBitMask | pf.dwBBitMask;
  }

  fs::path root_;
  CRezMgr archive_;
  CRezFileSource source_;
  CZekInfo info_;
  CZekText text_;
  DDrawMgr mgr_;
  bool mgrUp_ = false;
};

// Each case restarts the text engine, then checks how many fonts loaded and which one is the
// default.
TEST_F(ZekTextTest, FontBlocksLoadAndTheDefaultFollowsTheRules) {
  struct Case {
    const char* what;
    std::string zif;
    int fonts;
    const char* defaultName;  // null: no default
  } cases[] = {
      {"plain", "[font]\nname=Sans\nfile=FONTS/DEJAVU.TTF\n", 1, "Sans"},
      {"named by the face", "[font]\nfile=fonts/dejavu.ttf\n", 1, "DejaVu Sans Book"},
      {"a failed default leaves the first other font as default",
       "[font]\nname=Gone\nfile=FONTS/MISSING.TTF\ndefault=true\n[font]\nname=B\nfile=FONTS/DEJAVU.TTF\n", 1, "B"},
      {"a failed default alone leaves none", "[font]\nname=Gone\nfile=FONTS/MISSING.TTF\ndefault=true\n", 0, nullptr},
      {"the default block loads first and wins",
       "[font]\nname=A\nfile=FONTS/DEJAVU.TTF\n[font]\nname=D\nfile=FONTS/DEJAVU.TTF\ndefault=TRUE\n", 2, "D"},
      {"the alternate replaces a failed file",
       "[font]\nname=A\nfile=FONTS/MISSING.TTF\naltfile=FONTS/DEJAVU.TTF\naltname=Alt\n", 1, "Alt"},
      {"a system font from the fonts folder", "[font]\nname=S\nfile=dejavu.ttf\nsystem=true\n", 1, "S"},
      {"no file, an unreadable file, an empty file, gamma 0",
       "[font]\nname=NoFile\n[font]\nname=Junk\nfile=FONTS/JUNK.TTF\n[font]\nname=Empty\nfile=FONTS/EMPTY.TTF\n"
       "[font]\nname=G\nfile=FONTS/DEJAVU.TTF\ngamma=0\n",
       1, "G"},
  };
  for (const Case& c : cases) {
    StartText(c.zif);
    EXPECT_EQ(c.fonts, text_.GetFontCount()) << c.what;
    CZekFontEntry* def = text_.GetDefaultFont();
    if (c.defaultName) {
      ASSERT_NE(nullptr, def) << c.what;
      EXPECT_STREQ(c.defaultName, def->GetName()) << c.what;
    } else {
      EXPECT_EQ(nullptr, def) << c.what;
      RECT r{0, 0, 100, 100};
      // With no default font measuring fails, so Measure returns an all-zero box.
      EXPECT_FALSE(Measure("x", r, 0).right) << c.what;
    }
  }
  StartText("[font]\nname=G\nfile=FONTS/DEJAVU.TTF\ngamma=0\n");
  // Gamma 0 is out of range and falls back to 3.0; FindFont matches "g" to the font named G,
  // ignoring case.
  EXPECT_DOUBLE_EQ(3.0, text_.GetDefaultFont()->font->m_gamma);
  EXPECT_NE(nullptr, text_.FindFont("g"));
  EXPECT_EQ(nullptr, text_.FindFont("Arial"));
  CZekInfo noFonts;
  CZekText other;
  // With no font blocks loading fails; a second Init without Term is refused.
  ASSERT_TRUE(other.Init(&noFonts, nullptr, "", false));
  EXPECT_FALSE(other.LoadFontsFromInfoFile(true));
  EXPECT_FALSE(other.Init(&noFonts, nullptr, "", false));
  other.Term();
  ASSERT_TRUE(other.Init(&noFonts, nullptr, "c:\\fonts", false));
  // A trailing backslash is added to the fonts folder.
  EXPECT_STREQ("c:\\fonts\\", other.GetFontsFolder());
}

// A font block's numbers: a face index outside 0..65535 skips the block, a gamma outside 1..100000 (x1000)
// takes the default 3.0.
TEST_F(ZekTextTest, FontBlockNumbersOutsideTheirRangesAreSkippedOrDefaulted) {
  for (const char* index : {"-1", "65536", "-2147483648", "2147483647"}) {
    StartText(std::string("[font]\nname=I\nfile=FONTS/DEJAVU.TTF\nindex=") + index + "\n");
    EXPECT_EQ(0, text_.GetFontCount()) << "index " << index;
  }
  StartText("[font]\nname=I\nfile=FONTS/DEJAVU.TTF\nindex=0\ngamma=100000\n");
  ASSERT_EQ(1, text_.GetFontCount());
  // 100000 divided by 1000 gives 100.0, so the top of the range is kept as given.
  EXPECT_DOUBLE_EQ(100.0, text_.GetDefaultFont()->font->m_gamma);
  for (const char* gamma : {"0", "100001", "-2147483648", "2147483647"}) {
    StartText(std::string("[font]\nname=G\nfile=FONTS/DEJAVU.TTF\ngamma=") + gamma + "\n");
    ASSERT_EQ(1, text_.GetFontCount()) << "gamma " << gamma;
    EXPECT_DOUBLE_EQ(3.0, text_.GetDefaultFont()->font->m_gamma) << "gamma " << gamma;
  }
}

// "Arial" is not loaded, so the default font measures the text and both boxes are equally wide.
TEST_F(ZekTextTest, UnknownFontNamesFallBackToTheDefault) {
  StartDefaultFont();
  RECT r{0, 0, 300, 100};
  RECT plain = Measure("Hello", r, kTextNoWrap | kTextLeft | kTextTop);
  RECT named = r;
  ASSERT_TRUE(text_.DrawText(nullptr, nullptr, "Hello", named.left, named.top, named.right, named.bottom, "Arial", 0,
                             20 * kPx, 0, 255, 0, 0, 0, 0, 0, kTextMeasure | kTextNoWrap | kTextLeft | kTextTop, 0));
  EXPECT_EQ(plain.right, named.right);
  EXPECT_GT(plain.right, plain.left);
}

TEST_F(ZekTextTest, WrappingAtSpacesCharactersAndLineBreaks) {
  StartDefaultFont();
  const DWORD flags = kTextLeft | kTextTop;
  const RECT wide{10, 10, 1000, 500};
  // The box starts at x 10, so right minus 10 is the text's width; "Hello world" is wider than the
  // two words because of the space.
  const LONG hello = Measure("Hello", wide, flags | kTextNoWrap).right - 10;
  const LONG world = Measure("world", wide, flags | kTextNoWrap).right - 10;
  const LONG both = Measure("Hello world", wide, flags | kTextNoWrap).right - 10;
  ASSERT_GT(both, hello + world);

  // Narrower than the whole text, wider than the first word and the space: two lines.
  RECT r = Measure("Hello world", RECT{10, 10, 10 + both - 1, 500}, flags);
  EXPECT_EQ(2, text_.GetLineCount());
  EXPECT_FALSE(text_.GetOverflow());
  EXPECT_EQ(10, r.left);
  EXPECT_EQ(10 + std::max(hello, world), r.right);

  // A single word wider than the rectangle stays whole and overflows.
  Measure("Hello", RECT{10, 10, 10 + hello / 2, 500}, flags);
  EXPECT_EQ(1, text_.GetLineCount());
  EXPECT_TRUE(text_.GetOverflow());

  // Breaking on characters: the word is cut where it stops fitting, every line fits.
  r = Measure("Hello", RECT{10, 10, 10 + hello / 2, 500}, flags | kTextWrapOnChars);
  const int charLines = text_.GetLineCount();
  EXPECT_GE(charLines, 2);
  EXPECT_FALSE(text_.GetOverflow());
  EXPECT_LE(r.right, 10 + hello / 2);
  // wrap_on_chars in the font block gives the same lines as the flag.
  StartText("[font]\nname=C\nfile=FONTS/DEJAVU.TTF\nwrap_on_chars=true\n");
  Measure("Hello", RECT{10, 10, 10 + hello / 2, 500}, flags);
  EXPECT_EQ(charLines, text_.GetLineCount());
  StartDefaultFont();

  struct Breaks {
    const char* text;
    int lines;
  } breaks[] = {{"a\r\nb\r\nc", 3}, {"a\n\rb\n\rc", 3}, {"a\rb\nc", 3}, {"a\n\nb", 3}, {"a\r\rb", 3}, {"a\n", 2}};
  for (const Breaks& b : breaks) {
    Measure(b.text, wide, flags);
    EXPECT_EQ(b.lines, text_.GetLineCount()) << b.text;
  }

  // A rectangle of width 0 with wrapping on ends.
  Measure("ab cd ef", RECT{10, 10, 10, 500}, flags);
  EXPECT_EQ(3, text_.GetLineCount());
  Measure("ab cd ef", RECT{10, 10, 10, 500}, flags | kTextWrapOnChars);
  EXPECT_EQ(8, text_.GetLineCount());
}

TEST_F(ZekTextTest, FlagsPlaceTheMeasuredBox) {
  StartDefaultFont();
  const RECT area{100, 100, 400, 300};
  const long w = Measure("Hi", area, kTextNoWrap | kTextLeft | kTextTop).right - 100;
  struct Case {
    DWORD flags;
    char h;  // 'l' left, 'r' right, 'c' centred
    char v;  // 't' top, 'b' bottom, 'c' centred
  } cases[] = {
      {kTextTop | kTextLeft, 'l', 't'}, {kTextTop | kTextRight, 'r', 't'},  {kTextTop, 'c', 't'},
      {kTextBottom | kTextLeft, 'l', 'b'}, {kTextBottom, 'c', 'b'},       {kTextLeft, 'l', 'c'},
      {0, 'c', 'c'},                     {2048, 'c', 'c'},                 {2053, 'l', 't'},
      {2064, 'c', 'c'},                  {1030, 'l', 'b'},
  };
  // Every case keeps width w; centred boxes are checked to within 1 pixel because the spare room
  // may be odd.
  for (const Case& c : cases) {
    RECT r = Measure("Hi", area, c.flags);
    EXPECT_EQ(w, r.right - r.left) << c.flags;
    if (c.h == 'l') { EXPECT_EQ(100, r.left) << c.flags; }
    if (c.h == 'r') { EXPECT_EQ(400, r.right) << c.flags; }
    if (c.h == 'c') { EXPECT_NEAR(r.left - 100, 400 - r.right, 1) << c.flags; }
    if (c.v == 't') { EXPECT_EQ(100, r.top) << c.flags; }
    if (c.v == 'b') { EXPECT_EQ(300, r.bottom) << c.flags; }
    if (c.v == 'c') { EXPECT_NEAR(r.top - 100, 300 - r.bottom, 1) << c.flags; }
  }
  // The shadow widens and deepens the block.
  RECT plain = Measure("Hi", area, kTextTop | kTextLeft);
  // A shadow offset of 3,4 extends the box right by 3 and down by 4.
  RECT shadowed = Measure("Hi", area, kTextTop | kTextLeft, 20 * kPx, 3, 4);
  EXPECT_EQ(plain.right + 3, shadowed.right);
  EXPECT_EQ(plain.bottom + 4, shadowed.bottom);
  // A reversed rectangle is laid out as the normal one.
  RECT reversed = Measure("Hi", RECT{400, 300, 100, 100}, kTextBottom | kTextRight);
  RECT normal = Measure("Hi", area, kTextBottom | kTextRight);
  EXPECT_EQ(normal.left, reversed.left);
  EXPECT_EQ(normal.bottom, reversed.bottom);
}

TEST_F(ZekTextTest, RefusesBadSizesTextsAndTargets) {
  StartDefaultFont();
  CDirSurf* s = StartSurface(32);
  ASSERT_NE(nullptr, s);
  const RECT r{0, 0, 100, 100};
  // Sizes of 0, negative or above 512 * kPx are refused, as are null text, malformed UTF-8, a
  // sequence cut off at the end, a null target when not measuring and an 8-bit surface.
  EXPECT_FALSE(Draw(s, "x", r, 0, 0xFFFFFF, 0));
  EXPECT_FALSE(Draw(s, "x", r, 0, 0xFFFFFF, -64));
  EXPECT_FALSE(Draw(s, "x", r, 0, 0xFFFFFF, 513 * kPx));
  EXPECT_TRUE(Draw(s, "x", r, 0, 0xFFFFFF, 512 * kPx));
  EXPECT_FALSE(Draw(s, nullptr, r, 0, 0xFFFFFF));
  EXPECT_FALSE(Draw(s, "bad \xC3\x28 text", r, 0, 0xFFFFFF));
  EXPECT_FALSE(Draw(s, "trunc \xE2\x96", r, 0, 0xFFFFFF));
  EXPECT_FALSE(Draw(nullptr, "x", r, 0, 0xFFFFFF));
  CDirSurf* eight = mgr_.CreateSurface(8, 8, 8, 0, -1);
  ASSERT_NE(nullptr, eight);
  EXPECT_FALSE(Draw(eight, "x", r, 0, 0xFFFFFF));
  LONG l = 0, t = 0, rr = 10, b = 10;
  // An unknown text key and a listener for an unloaded font are refused.
  EXPECT_FALSE(text_.DrawTextByKey(nullptr, s, "MISSING", l, t, rr, b, nullptr, 0, 640, 0, 255, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_FALSE(text_.SetGlyphListener(nullptr, "NoSuchFont"));
}

TEST_F(ZekTextTest, OpaqueGlyphsGetExactlyTheColourOnEveryLayout) {
  struct Case {
    int depth;
    bool rgb555;
  } cases[] = {{16, false}, {16, true}, {32, false}};
  // The same check runs on 565, 555 and 32-bit surfaces, terminating the manager after each so the
  // next StartSurface can initialise it again.
  for (const Case& c : cases) {
    StartDefaultFont();
    CDirSurf* s = StartSurface(c.depth, c.rgb555);
    ASSERT_NE(nullptr, s);
    const RECT area{0, 0, 199, 119};
    RECT box = Measure(kBlock, area, kTextNoWrap, 60 * kPx);
    ASSERT_TRUE(Draw(s, kBlock, area, kTextNoWrap, 0x3264C8, 60 * kPx));
    // COLORREF 0x3264C8 holds red C8, green 64 and blue 32, packed here for the surface's layout.
    const uint32_t expected = PackColour(0xC8, 0x64, 0x32);
    const uint32_t centre = PixelAt(s, (box.left + box.right) / 2, (box.top + box.bottom) / 2);
    EXPECT_EQ(expected, centre & ColourBits(s)) << c.depth << (c.rgb555 ? " 555" : "");
    // White reaches white: the blend does not stop short of the colour.
    ASSERT_TRUE(Draw(s, kBlock, area, kTextNoWrap, 0xFFFFFF, 60 * kPx));
    EXPECT_EQ(ColourBits(s), PixelAt(s, (box.left + box.right) / 2, (box.top + box.bottom) / 2) & ColourBits(s));
    mgr_.Term(true);
    mgrUp_ = false;
  }
}

// Alpha 128 is shaped like coverage: 128/255 to the power 1/3 is about 0.7947, times 255 gives
// 202.6, truncated to 202; the blend (255*202+127)/255 = 51637/255 rounds down to 202 in the blue
// byte.
TEST_F(ZekTextTest, BlendRoundsAndAntialiasingCanBeOff) {
  StartDefaultFont();
  CDirSurf* s = StartSurface(32);
  ASSERT_NE(nullptr, s);
  const RECT area{0, 0, 199, 119};
  RECT box = Measure(kBlock, area, kTextNoWrap, 60 * kPx);
  // Half alpha of white over black: gamma 3 of 128 coverage-alpha, then a rounded blend.
  ASSERT_TRUE(Draw(s, kBlock, area, kTextNoWrap, 0xFFFFFF, 60 * kPx, 128));
  const int a = static_cast<int>(std::trunc(255.0 * std::pow(128 / 255.0, 1 / 3.0)));
  const uint32_t centre = PixelAt(s, (box.left + box.right) / 2, (box.top + box.bottom) / 2);
  EXPECT_EQ(static_cast<uint32_t>((255 * a + 127) / 255), centre & 0xFF);

  ASSERT_EQ(DD_OK, s->Fill(0));
  // With antialiasing off every lit pixel is exactly the colour, with no partly covered edge
  // pixels.
  ASSERT_TRUE(Draw(s, "Wavy text", area, kTextNoWrap | kTextNoAntialias, 0x0000FF, 30 * kPx));
  int drawn = 0;
  for (uint32_t p : Pixels(s)) {
    p &= 0xFFFFFF;
    if (p == 0) continue;
    ++drawn;
    EXPECT_EQ(0xFF0000u, p);  // red in 0x00RRGGBB pixels
  }
  EXPECT_GT(drawn, 50);
}

// Entry i is trunc(255 * (i/255)^(1/gamma)); at gamma 3, entry 64 is 255 * 0.6307, or 160, above
// the linear 64, and gamma 1 keeps every entry at its index.
TEST_F(ZekTextTest, GammaTable) {
  CZekFont font;
  font.BuildGammaTable(3.0);
  EXPECT_EQ(0, font.m_gammaTable[0]);
  EXPECT_EQ(255, font.m_gammaTable[255]);
  EXPECT_EQ(static_cast<int>(std::trunc(255 * std::pow(64 / 255.0, 1 / 3.0))), font.m_gammaTable[64]);
  EXPECT_GT(font.m_gammaTable[64], 64);
  font.BuildGammaTable(1.0);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(i, font.m_gammaTable[i]);
}

TEST_F(ZekTextTest, ShadowDrawsFirstAndClipKeepsInsideTheRectangle) {
  StartDefaultFont();
  CDirSurf* s = StartSurface(32);
  ASSERT_NE(nullptr, s);
  const RECT area{0, 0, 199, 119};
  // The box is measured with the 4,4 shadow, so its bottom-right corner lies in the shadow only.
  RECT box = Measure(kBlock, area, kTextNoWrap, 40 * kPx, 4, 4);
  ASSERT_TRUE(Draw(s, kBlock, area, kTextNoWrap, 0x0000FF, 40 * kPx, 255, 4, 4, 0xFF0000));
  // Text red over the shadow's blue where both cover; the shadow alone below and right.
  EXPECT_EQ(0xFF0000u, PixelAt(s, (box.left + box.right) / 2, (box.top + box.bottom) / 2) & 0xFFFFFF);
  EXPECT_EQ(0x0000FFu, PixelAt(s, box.right - 2, box.bottom - 2) & 0xFFFFFF);

  const RECT small{80, 50, 110, 70};
  // Lit pixels outside the inclusive bounds of small are counted: none with kTextClip, some
  // without it.
  for (bool clip : {true, false}) {
    ASSERT_EQ(DD_OK, s->Fill(0));
    ASSERT_TRUE(Draw(s, "WWWWWW", small, kTextNoWrap | (clip ? DWORD{kTextClip} : 0), 0xFFFFFF, 40 * kPx));
    int outside = 0;
    auto px = Pixels(s);
    for (int y = 0; y < s->GetHeight(); ++y)
      for (int x = 0; x < s->GetWidth(); ++x)
        if ((px[y * s->GetWidth() + x] & 0xFFFFFF) &&
            (x < small.left || x > small.right || y < small.top || y > small.bottom))
          ++outside;
    if (clip)
      EXPECT_EQ(0, outside);
    else
      EXPECT_GT(outside, 0);
  }
}

// Skips glyphs it is told to and recolours the rest.
class TestListener : public CZekGlyphListener {
public:
  // Returning true skips the glyph; when recolouring, the listener's colour fields take over for
  // the glyph.
  bool BeforeGlyph(uint32_t cp) override {
    ++calls;
    if (cp == skip) return true;
    if (recolour) {
      m_bNewColour = true;
      m_newColour = 0x00FF00;
    }
    return false;
  }
  uint32_t skip = 0;
  bool recolour = false;
  int calls = 0;
};

TEST_F(ZekTextTest, GlyphListenerSkipsAndRecolours) {
  StartDefaultFont();
  CDirSurf* s = StartSurface(32);
  ASSERT_NE(nullptr, s);
  const RECT area{10, 10, 199, 119};
  const DWORD flags = kTextNoWrap | kTextLeft | kTextTop;
  const std::string two = std::string(kBlock) + kBlock;
  // Two blocks drawn without a listener give the reference image.
  ASSERT_TRUE(Draw(s, two.c_str(), area, flags, 0xFFFFFF, 40 * kPx));
  const std::vector<uint32_t> alone = Pixels(s);

  TestListener listener;
  listener.skip = 'x';
  // The font is named Sans, so the listener is found by a name that differs only in case.
  ASSERT_TRUE(text_.SetGlyphListener(&listener, "sans"));
  ASSERT_EQ(DD_OK, s->Fill(0));
  // 'x' is skipped without advancing, so the second block lands right after the first.
  ASSERT_TRUE(Draw(s, (std::string(kBlock) + "x" + kBlock).c_str(), area, flags, 0xFFFFFF, 40 * kPx));
  // Three glyphs reach the listener, and the skipped 'x' leaves the pen where it was, so the
  // pixels equal the two-block image.
  EXPECT_TRUE(alone == Pixels(s));
  EXPECT_EQ(3, listener.calls);
  EXPECT_EQ(3, listener.m_nGlyphCount);

  listener.recolour = true;
  RECT box = Measure(kBlock, area, flags, 40 * kPx);
  ASSERT_TRUE(Draw(s, kBlock, area, flags, 0xFFFFFF, 40 * kPx));
  EXPECT_EQ(0x00FF00u, PixelAt(s, (box.left + box.right) / 2, (box.top + box.bottom) / 2) & 0xFFFFFF);

  // Clearing with nulls detaches the listener, so no further calls reach it.
  ASSERT_TRUE(text_.SetGlyphListener(nullptr, nullptr));
  listener.calls = 0;
  ASSERT_TRUE(Draw(s, kBlock, area, flags, 0xFFFFFF, 40 * kPx));
  EXPECT_EQ(0, listener.calls);
}

// Records the pen each glyph is given.
class PenListener : public CZekGlyphListener {
public:
  // Records m_nPenX, in units of 1/64 pixel, for each glyph before it is drawn.
  bool BeforeGlyph(uint32_t) override {
    pens.push_back(m_nPenX);
    return false;
  }
  std::vector<long> pens;
};

TEST_F(ZekTextTest, GlyphListenerSeesThePenOfEachGlyph) {
  StartDefaultFont();
  CDirSurf* s = StartSurface(32);
  ASSERT_NE(nullptr, s);
  const RECT area{10, 10, 199, 119};
  const DWORD flags = kTextNoWrap | kTextLeft | kTextTop;
  PenListener listener;
  ASSERT_TRUE(text_.SetGlyphListener(&listener, "sans"));
  ASSERT_TRUE(Draw(s, "AB#C", area, flags, 0xFFFFFF));
  ASSERT_TRUE(text_.SetGlyphListener(nullptr, nullptr));
  ASSERT_EQ(4u, listener.pens.size());
  // Each pen stands where the text before it ends, as measured.
  const char* const prefixes[] = {"A", "AB", "AB#"};
  // The first pen is not checked; each later pen divided by 64 lies within a pixel of the measured
  // right edge of the text before it.
  for (int i = 1; i < 4; ++i) {
    const RECT before = Measure(prefixes[i - 1], area, flags);
    EXPECT_NEAR(listener.pens[static_cast<size_t>(i)] / 64, before.right, 1) << i;
  }
}

TEST_F(ZekTextTest, DrawsByKeyAndOntoImages) {
  // The [text] block stores TITLE, looked up below as "title", so keys match regardless of case.
  StartText("[font]\nname=Sans\nfile=FONTS/DEJAVU.TTF\n[text]\nid=TITLE\nval=Title\n");
  CDirSurf* s = StartSurface(32);
  ASSERT_NE(nullptr, s);
  LONG l = 0, t = 0, r = 199, b = 119;
  ASSERT_TRUE(text_.DrawTextByKey(nullptr, s, "title", l, t, r, b, nullptr, 0, 20 * kPx, 0xFFFFFF, 255, 0, 0, 0, 0, 0,
                                  kTextNoWrap, 0));
  int lit = 0;
  for (uint32_t p : Pixels(s)) lit += (p & 0xFFFFFF) != 0;
  EXPECT_GT(lit, 20);

  CDirSurf* other = mgr_.CreateSurface(200, 120, 32, 0, -1);
  ASSERT_NE(nullptr, other);
  ASSERT_EQ(DD_OK, other->Fill(0));
  // Drawing through an image holding the second surface must give the same pixels as drawing onto
  // the surface directly.
  CZekImage image;
  image.m_pSurface = other;
  ASSERT_TRUE(text_.DrawText(&image, nullptr, "Title", l, t, r, b, nullptr, 0, 20 * kPx, 0xFFFFFF, 255, 0, 0, 0, 0, 0,
                             kTextNoWrap, 0));
  EXPECT_EQ(Pixels(s), Pixels(other));
  // Detached so the image no longer refers to the surface when it is destroyed.
  image.m_pSurface = nullptr;
}

TEST_F(ZekTextTest, DrawsOntoCodecImagesAsOntoSurfaces) {
  StartDefaultFont();
  CDirSurf* s = StartSurface(32);
  ASSERT_NE(nullptr, s);
  // A 24-bit image with an alpha channel set to 77 everywhere, checked at the end as unchanged by
  // drawing.
  CDibImage image(200, 120, 24);
  ASSERT_TRUE(image.IsValid());
  ASSERT_TRUE(image.AlphaCreate());
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 200; ++x) image.AlphaSet(x, y, 77);
  struct Case {
    const char* text;
    DWORD flags;
    int alpha;
    int shadow;
  } cases[] = {
      {"Wavy text, anti-aliased", kTextLeft, 255, 0},
      {"Half seen, with a shadow", kTextBottom, 128, 3},
      {"Hard edges", kTextRight | kTextTop | kTextNoAntialias, 200, 0},
  };
  for (const Case& c : cases) {
    // The same grey background on both, so the blend's rounding shows.
    ASSERT_EQ(DD_OK, s->Fill(0x505050));
    // Clear(0x50) gives the same 0x505050 grey as the surface fill, since the drawn-pixel count
    // below compares against 0x505050.
    image.Clear(0x50);
    const RECT area{5, 5, 190, 110};
    ASSERT_TRUE(Draw(s, c.text, area, c.flags, 0x3264C8, 24 * kPx, c.alpha, c.shadow, c.shadow, 0x102030)) << c.text;
    RECT r = area;
    ASSERT_TRUE(text_.DrawText(&image, c.text, r.left, r.top, r.right, r.bottom, nullptr, 0, 24 * kPx, 0x3264C8,
                               c.alpha, c.shadow, c.shadow, 0x102030, 255, 0, c.flags, 0))
        << c.text;
    const std::vector<uint32_t> px = Pixels(s);
    int differing = 0, drawn = 0;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 200; ++x) {
        // Rows of the image count from the bottom.
        const DibRgbQuad q = image.GetPixelColor(x, 119 - y, false);
        const uint32_t fromImage = (uint32_t(q.rgbRed) << 16) | (uint32_t(q.rgbGreen) << 8) | q.rgbBlue;
        differing += fromImage != (px[y * 200 + x] & 0xFFFFFF);
        drawn += fromImage != 0x505050;
      }
    // Every pixel matches the surface, and more than 100 differ from the background, so something
    // was drawn.
    EXPECT_EQ(0, differing) << c.text;
    EXPECT_GT(drawn, 100) << c.text;
  }
  int alphaChanged = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 200; ++x) alphaChanged += image.AlphaGet(x, y) != 77;
  EXPECT_EQ(0, alphaChanged);

  // An opaque glyph's inner pixel is exactly the colour; measuring needs no image; drawing needs one.
  image.Clear(0);
  RECT area{0, 0, 199, 119};
  RECT box = Measure(kBlock, area, kTextNoWrap, 60 * kPx);
  RECT r = area;
  ASSERT_TRUE(text_.DrawText(&image, kBlock, r.left, r.top, r.right, r.bottom, nullptr, 0, 60 * kPx, 0x3264C8, 255, 0,
                             0, 0, 255, 0, kTextNoWrap, 0));
  // The centre row is flipped as above; 0x3264C8 lands as red C8, green 64, blue 32.
  const DibRgbQuad centre = image.GetPixelColor((box.left + box.right) / 2, 119 - (box.top + box.bottom) / 2, false);
  EXPECT_EQ(0xC8, centre.rgbRed);
  EXPECT_EQ(0x64, centre.rgbGreen);
  EXPECT_EQ(0x32, centre.rgbBlue);
  r = area;
  // Measuring with a null image yields the same box as Measure; drawing with a null or empty image
  // fails.
  ASSERT_TRUE(text_.DrawText(static_cast<CDibImage*>(nullptr), kBlock, r.left, r.top, r.right, r.bottom, nullptr, 0,
                             60 * kPx, 0, 255, 0, 0, 0, 255, 0, kTextNoWrap | kTextMeasure, 0));
  EXPECT_EQ(box.left, r.left);
  EXPECT_EQ(box.bottom, r.bottom);
  r = area;
  EXPECT_FALSE(text_.DrawText(static_cast<CDibImage*>(nullptr), kBlock, r.left, r.top, r.right, r.bottom, nullptr, 0,
                              60 * kPx, 0, 255, 0, 0, 0, 255, 0, kTextNoWrap, 0));
  CDibImage empty;
  EXPECT_FALSE(text_.DrawText(&empty, kBlock, r.left, r.top, r.right, r.bottom, nullptr, 0, 60 * kPx, 0, 255, 0, 0, 0,
                              255, 0, kTextNoWrap, 0));
}

}  // namespace
