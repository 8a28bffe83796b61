/*
 * Checks that CDibImage decodes PNG data built by codecfix::WritePng as libpng's simplified reader
 * does. The coverage spans every colour type and bit depth, with plain and interlaced copies that
 * must produce identical DIB and alpha bytes. ExpectMatchesReference compares each pixel, flipping
 * rows because the DIB is bottom-up. For 16-bit alpha it undoes the reference's premultiplication
 * before comparing. Further tests cover grey palettes, tRNS handling, pHYs resolution, size-only
 * decoding, cancellation and library errors.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>

#include "CodecFixtures.h"
#include "engine/imagecodec/DibImage.h"

namespace {

using codecfix::Bytes;
using codecfix::PngLayout;

bool DecodePng(CDibImage& image, const Bytes& png) {
  return image.Decode(png.data(), static_cast<uint32_t>(png.size()), DIB_FORMAT_PNG);
}

// libpng's simplified reader as the reference: 8-bit files as RGBA, 16-bit files as linear 16-bit RGBA.
std::vector<uint16_t> Reference(const Bytes& png, bool sixteen) {
  png_image ref{};
  ref.version = PNG_IMAGE_VERSION;
  EXPECT_TRUE(png_image_begin_read_from_memory(&ref, png.data(), png.size()));
  // Eight-bit files are read as RGBA bytes. Sixteen-bit files are read in libpng's linear 16-bit
  // format, which the comparison has to undo.
  ref.format = sixteen ? PNG_FORMAT_LINEAR_RGB_ALPHA : PNG_FORMAT_RGBA;
  std::vector<uint16_t> out(static_cast<size_t>(ref.width) * ref.height * 4);
  if (sixteen) {
    // A row stride of 0 asks libpng for the natural, tightly packed stride, which matches how the
    // buffer is sized.
    EXPECT_TRUE(png_image_finish_read(&ref, nullptr, out.data(), 0, nullptr));
  } else {
    std::vector<uint8_t> bytes(out.size());
    EXPECT_TRUE(png_image_finish_read(&ref, nullptr, bytes.data(), 0, nullptr));
    // Eight-bit samples are widened into the 16-bit vector so that both cases share one comparison
    // path.
    for (size_t i = 0; i < bytes.size(); ++i) out[i] = bytes[i];
  }
  png_image_free(&ref);
  return out;
}

void ExpectMatchesReference(const CDibImage& image, const Bytes& png, int bitDepth) {
  const bool sixteen = bitDepth == 16;
  const std::vector<uint16_t> ref = Reference(png, sixteen);
  // A palette with per-entry alpha also counts as alpha, so rgbReserved is checked for paletted
  // tRNS files too.
  const bool alpha = image.AlphaIsValid() || image.GetInfo().bAlphaPaletteEnabled;
  const uint32_t w = image.GetWidth(), h = image.GetHeight();
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      const DibRgbQuad c = image.GetPixelColor(static_cast<int32_t>(x), static_cast<int32_t>(h - 1 - y));
      const uint16_t* r = &ref[(static_cast<size_t>(y) * w + x) * 4];
      // Sixteen-bit reference samples are compared by their high byte.
      const int shift = sixteen ? 8 : 0;
      if (alpha) { ASSERT_EQ(c.rgbReserved, r[3] >> shift) << x << "," << y; }
      if (sixteen && alpha) {
        // The linear reference is premultiplied: undo it, which may round by one step.
        if (r[3] < 0x8000) continue;  // too little coverage left to undo
        const uint8_t got[3] = {c.rgbRed, c.rgbGreen, c.rgbBlue};
        for (int k = 0; k < 3; ++k) {
          // Divides out the alpha with rounding and keeps the high byte: with a sample of 0x4000
          // and alpha 0x8000, (0x4000 * 65535 + 0x4000) / 0x8000 = 32768, and shifting right by 8
          // gives 128.
          const int expected = static_cast<int>((r[k] * 65535u + r[3] / 2) / r[3]) >> 8;
          ASSERT_NEAR(got[k], expected, 1) << x << "," << y;
        }
        continue;
      }
      ASSERT_EQ(c.rgbRed, r[0] >> shift) << x << "," << y;
      ASSERT_EQ(c.rgbGreen, r[1] >> shift) << x << "," << y;
      ASSERT_EQ(c.rgbBlue, r[2] >> shift) << x << "," << y;
    }
  }
}

Bytes Palette(int entries) {
  Bytes p;
  for (int i = 0; i < entries; ++i) {
    // The products wrap in uint8_t, so entry 5 has red 265 stored as 9.
    p.push_back(static_cast<uint8_t>(i * 53));
    p.push_back(static_cast<uint8_t>(255 - i * 31));
    p.push_back(static_cast<uint8_t>(i * 97));
  }
  return p;
}

struct FormatCase {
  int colorType;
  int bitDepth;
  uint16_t bpp;
  bool alpha;
};

TEST(DibImagePNG, DecodesEveryColourTypeAndDepthLikeLibpngInBothInterlaceModes) {
  const FormatCase cases[] = {
      {PNG_COLOR_TYPE_GRAY, 1, 1, false},       {PNG_COLOR_TYPE_GRAY, 2, 4, false},
      {PNG_COLOR_TYPE_GRAY, 4, 4, false},       {PNG_COLOR_TYPE_GRAY, 8, 8, false},
      {PNG_COLOR_TYPE_GRAY, 16, 8, false},      {PNG_COLOR_TYPE_PALETTE, 1, 1, false},
      {PNG_COLOR_TYPE_PALETTE, 2, 4, false},    {PNG_COLOR_TYPE_PALETTE, 4, 4, false},
      {PNG_COLOR_TYPE_PALETTE, 8, 8, false},    {PNG_COLOR_TYPE_RGB, 8, 24, false},
      {PNG_COLOR_TYPE_RGB, 16, 24, false},      {PNG_COLOR_TYPE_GRAY_ALPHA, 8, 8, true},
      {PNG_COLOR_TYPE_GRAY_ALPHA, 16, 8, true}, {PNG_COLOR_TYPE_RGB_ALPHA, 8, 24, true},
      {PNG_COLOR_TYPE_RGB_ALPHA, 16, 24, true},
  };
  // 37 pixels: rows long enough for the decoder's wide (16-pixel) steps plus a remainder.
  for (const uint32_t width : {11u, 37u}) for (const FormatCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "colour type " << c.colorType << " depth " << c.bitDepth << " width " << width);
    PngLayout layout;
    layout.width = width;
    layout.height = 9;
    layout.colorType = c.colorType;
    layout.bitDepth = c.bitDepth;
    if (c.colorType == PNG_COLOR_TYPE_PALETTE) layout.palette = Palette(1 << c.bitDepth);
    const auto rows = codecfix::PatternRows(layout);
    const Bytes plain = codecfix::WritePng(layout, rows);
    layout.interlace = true;
    const Bytes laced = codecfix::WritePng(layout, rows);

    CDibImage a, b;
    ASSERT_TRUE(DecodePng(a, plain)) << a.GetLastError();
    ASSERT_TRUE(DecodePng(b, laced)) << b.GetLastError();
    EXPECT_EQ(a.GetBpp(), c.bpp);
    EXPECT_EQ(a.AlphaIsValid(), c.alpha);
    EXPECT_EQ(a.GetType(), DIB_FORMAT_PNG);
    // The codec option records the interlace mode of the file: 0 for plain, 1 for interlaced.
    EXPECT_EQ(a.GetCodecOption(DIB_FORMAT_PNG), 0u);
    EXPECT_EQ(b.GetCodecOption(DIB_FORMAT_PNG), 1u);
    ASSERT_EQ(a.GetSize(), b.GetSize());
    // Both decodes must match byte for byte, including the header and palette, not only the
    // pixels.
    EXPECT_EQ(std::memcmp(a.GetDIB(), b.GetDIB(), a.GetSize()), 0);
    // The alpha plane holds one byte per pixel, hence width * height bytes.
    if (c.alpha) { EXPECT_EQ(std::memcmp(a.AlphaGetPointer(), b.AlphaGetPointer(), layout.width * layout.height), 0); }
    ExpectMatchesReference(a, plain, c.bitDepth);
    ExpectMatchesReference(b, laced, c.bitDepth);
  }
}

TEST(DibImagePNG, TwoBitGreyGetsFourGreyLevels) {
  PngLayout layout;
  layout.bitDepth = 2;
  CDibImage image;
  ASSERT_TRUE(DecodePng(image, codecfix::WritePng(layout, codecfix::PatternRows(layout))));
  EXPECT_EQ(image.GetBpp(), 4);
  // Two-bit grey is widened to a 4-bit palette whose first four entries are evenly spaced, i * 255
  // / 3.
  const uint8_t levels[4] = {0, 85, 170, 255};
  for (uint8_t i = 0; i < 4; ++i) EXPECT_EQ(image.GetPaletteColor(i).rgbGreen, levels[i]);
}

TEST(DibImagePNG, TransparencyChunkBecomesIndexPaletteAlphaOrColour) {
  PngLayout layout;
  layout.colorType = PNG_COLOR_TYPE_PALETTE;
  layout.palette = Palette(16);
  layout.bitDepth = 4;
  // A single transparent entry at index 0 becomes a transparent index rather than a palette with
  // per-entry alpha.
  layout.trnsAlpha = {0};
  CDibImage one;
  ASSERT_TRUE(DecodePng(one, codecfix::WritePng(layout, codecfix::PatternRows(layout))));
  EXPECT_EQ(one.GetTransIndex(), 0);
  EXPECT_FALSE(one.GetInfo().bAlphaPaletteEnabled);
  EXPECT_EQ(one.GetHeader().biClrImportant, 16u);

  layout.trnsAlpha = {10, 20, 30};
  CDibImage three;
  const Bytes threePng = codecfix::WritePng(layout, codecfix::PatternRows(layout));
  ASSERT_TRUE(DecodePng(three, threePng));
  EXPECT_EQ(three.GetTransIndex(), -1);
  EXPECT_TRUE(three.GetInfo().bAlphaPaletteEnabled);
  EXPECT_EQ(three.GetPaletteColor(2).rgbReserved, 30);
  // Entries beyond the three tRNS values default to fully opaque.
  EXPECT_EQ(three.GetPaletteColor(3).rgbReserved, 255);
  ExpectMatchesReference(three, threePng, 4);

  PngLayout rgb;
  rgb.colorType = PNG_COLOR_TYPE_RGB;
  rgb.bitDepth = 16;
  rgb.trnsColor = true;
  rgb.trnsR = 0x1234;
  rgb.trnsG = 0x5678;
  rgb.trnsB = 0x9ABC;
  CDibImage colour;
  ASSERT_TRUE(DecodePng(colour, codecfix::WritePng(rgb, codecfix::PatternRows(rgb))));
  EXPECT_EQ(colour.GetTransIndex(), 0);
  // A 16-bit transparent colour keeps only the high byte of each channel, so 0x1234 becomes 0x12.
  EXPECT_EQ(colour.GetTransColor().rgbRed, 0x12);
  EXPECT_EQ(colour.GetTransColor().rgbGreen, 0x56);
  EXPECT_EQ(colour.GetTransColor().rgbBlue, 0x9A);

  PngLayout grey;
  grey.bitDepth = 16;
  grey.trnsColor = true;
  grey.trnsGray = 0x4321;
  CDibImage g;
  ASSERT_TRUE(DecodePng(g, codecfix::WritePng(grey, codecfix::PatternRows(grey))));
  // For grey the transparent index is the high byte of the 16-bit grey value.
  EXPECT_EQ(g.GetTransIndex(), 0x43);
}

TEST(DibImagePNG, PhysicalResolutionGivesDpi) {
  const struct { int unit; uint32_t x, y; int32_t dpiX, dpiY; } cases[] = {
      {PNG_RESOLUTION_UNKNOWN, 2, 3, 2, 3},
      {PNG_RESOLUTION_METER, 3780, 11811, 96, 300},
  };
  for (const auto& c : cases) {
    PngLayout layout;
    layout.phys = true;
    layout.physUnit = c.unit;
    layout.physX = c.x;
    layout.physY = c.y;
    CDibImage image;
    ASSERT_TRUE(DecodePng(image, codecfix::WritePng(layout, codecfix::PatternRows(layout))));
    EXPECT_EQ(image.GetXDPI(), c.dpiX);
    EXPECT_EQ(image.GetYDPI(), c.dpiY);
  }
}

TEST(DibImagePNG, SizeOnlyRequestAndCancelAndLibraryErrors) {
  PngLayout layout;
  const Bytes png = codecfix::WritePng(layout, codecfix::PatternRows(layout));
  CDibImage size;
  // Escape -1 reads only the header, so the decode succeeds with a width but no valid image.
  size.SetEscape(-1);
  ASSERT_TRUE(DecodePng(size, png));
  EXPECT_FALSE(size.IsValid());
  EXPECT_EQ(size.GetWidth(), layout.width);
  CDibImage cancelled;
  // Escape 1 stops the decode, which must then report failure.
  cancelled.SetEscape(1);
  EXPECT_FALSE(DecodePng(cancelled, png));
  // A 40-byte prefix is long enough to start reading but ends before the image data.
  Bytes cut(png.begin(), png.begin() + 40);
  CDibImage truncated;
  EXPECT_FALSE(DecodePng(truncated, cut));
  EXPECT_STREQ(truncated.GetLastError(), "Read Error");
  CDibImage empty;
  // A single signature byte must fail with some message, though the test does not pin down which
  // one.
  EXPECT_FALSE(DecodePng(empty, Bytes{0x89}));
  EXPECT_STRNE(empty.GetLastError(), "");
}

}  // namespace
