/*
 * Tests CDibImage's geometric and colour transforms. Fill paints a source with a predictable
 * pattern, a copy is transformed, and ExpectMapped compares each pixel, alpha byte and selection
 * byte of the result with the source position that a lambda maps it to. Flips, mirrors and
 * right-angle turns run as a suite parameterised over 1, 4, 8 and 24 bits a pixel. The remaining
 * tests check depth increase, grayscale, negative, light, gamma and lookup tables, resampling,
 * free rotation, and that an empty image refuses every transform.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/imagecodec/DibImage.h"

namespace {

// Fills an image with a pattern: indexes by position for palette images, colours for 24 bits.
void Fill(CDibImage& image, bool withAlpha, bool withSelection) {
  const int w = static_cast<int>(image.GetWidth()), h = static_cast<int>(image.GetHeight());
  // Zero for 24-bit images, so the palette loop is skipped and pixels get colours instead of
  // indexes.
  const uint32_t colours = image.GetNumColors();
  for (uint32_t i = 0; i < colours; ++i) {
    image.SetPaletteColor(static_cast<uint8_t>(i), static_cast<uint8_t>(i * 11), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 3));
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Neighbouring pixels get different indexes, so a pixel moved to the wrong place shows. At 1
      // bit, for example, (1,0) gives 3 % 2 = 1 and (0,0) gives 0.
      if (colours) image.SetPixelIndex(x, y, static_cast<uint8_t>((x * 3 + y * 7) % colours));
      else image.SetPixelColor(x, y, DibRgbQuad{static_cast<uint8_t>(x * 5), static_cast<uint8_t>(y * 9), static_cast<uint8_t>(x + y), 0});
    }
  }
  if (withAlpha) {
    image.AlphaCreate();
    for (int y = 0; y < h; ++y) {
      // The product wraps modulo 256, which still leaves adjacent columns distinct (13 apart).
      for (int x = 0; x < w; ++x) image.AlphaSet(x, y, static_cast<uint8_t>(x * 13 + y));
    }
  }
  if (withSelection) {
    image.SelectionCreate();
    for (int y = 0; y < h; ++y) {
      // Selects one pixel in three, in a diagonal pattern, so a selection that stays put while
      // pixels move is caught.
      for (int x = 0; x < w; ++x) image.SelectionSet(x, y, (x + 2 * y) % 3 == 0 ? 255 : 0);
    }
  }
}

// rgbReserved is left out because alpha is compared separately.
bool SameColour(DibRgbQuad a, DibRgbQuad b) {
  return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
}

// Every pixel, alpha and selection byte of `got` equals the source's at the mapped position.
void ExpectMapped(const CDibImage& src, const CDibImage& got, const std::function<void(int, int, int&, int&)>& sourceOf) {
  for (int y = 0; y < static_cast<int>(got.GetHeight()); ++y) {
    for (int x = 0; x < static_cast<int>(got.GetWidth()); ++x) {
      int sx, sy;
      sourceOf(x, y, sx, sy);
      // An ASSERT here returns only from this helper, so the first mismatch ends the comparison
      // but not the calling test.
      ASSERT_TRUE(SameColour(got.GetPixelColor(x, y, false), src.GetPixelColor(sx, sy, false))) << x << "," << y;
      if (src.AlphaIsValid()) { ASSERT_EQ(got.AlphaGet(x, y), src.AlphaGet(sx, sy)) << x << "," << y; }
      if (src.SelectionIsValid()) {
        ASSERT_EQ(got.BlindSelectionGet(x, y), src.BlindSelectionGet(sx, sy)) << x << "," << y;
      }
    }
  }
}

class DepthTransforms : public ::testing::TestWithParam<int> {};

TEST_P(DepthTransforms, FlipSwapsRows) {
  CDibImage src(5, 3, static_cast<uint32_t>(GetParam()), 0);
  Fill(src, true, true);
  CDibImage image(src, true, true, true);
  ASSERT_TRUE(image.Flip());
  // The image is 3 rows high, so output row y comes from source row 2 - y.
  ExpectMapped(src, image, [](int x, int y, int& sx, int& sy) { sx = x, sy = 2 - y; });
}

TEST_P(DepthTransforms, MirrorReversesRows) {
  CDibImage src(5, 3, static_cast<uint32_t>(GetParam()), 0);
  Fill(src, true, true);
  CDibImage image(src, true, true, true);
  ASSERT_TRUE(image.Mirror());
  ExpectMapped(src, image, [](int x, int y, int& sx, int& sy) { sx = 4 - x, sy = y; });
  // Without selection and alpha only the pixels move.
  CDibImage pixelsOnly(src, true, true, true);
  ASSERT_TRUE(pixelsOnly.Mirror(false, false));
  // Source alpha at (0,0) is 0, while (4,0), where a mirror would take it from, holds 52. Equality
  // therefore shows the alpha stayed put.
  EXPECT_EQ(pixelsOnly.AlphaGet(0, 0), src.AlphaGet(0, 0));
  // Selection at (0,1) is 0 and at (4,1) is 255, so a moved selection would fail here.
  EXPECT_EQ(pixelsOnly.BlindSelectionGet(0, 1), src.BlindSelectionGet(0, 1));
}

TEST_P(DepthTransforms, RightAngleTurnsMoveEveryPixel) {
  // Widths of 3, 13 and 70 are not multiples of 8, so rows at 1 and 4 bits end partway through a
  // byte.
  for (auto size : {std::pair<int, int>{3, 2}, std::pair<int, int>{70, 67}, std::pair<int, int>{13, 9}}) {
    const int w = size.first, h = size.second;
    CDibImage src(static_cast<uint32_t>(w), static_cast<uint32_t>(h), static_cast<uint32_t>(GetParam()), 0);
    Fill(src, true, true);
    CDibImage left(src, true, true, true), right(src, true, true, true), half(src, true, true, true);
    ASSERT_TRUE(left.RotateLeft());
    ASSERT_TRUE(right.RotateRight());
    ASSERT_TRUE(half.Rotate180());
    ASSERT_EQ(left.GetWidth(), static_cast<uint32_t>(h));
    ASSERT_EQ(left.GetHeight(), static_cast<uint32_t>(w));
    EXPECT_EQ(left.GetBpp(), GetParam());
    // Left turn: output (x, y) reads source (y, h-1-x). For the 3x2 image, output (0,0) reads
    // source (0,1).
    ExpectMapped(src, left, [h](int x, int y, int& sx, int& sy) { sx = y, sy = h - 1 - x; });
    ExpectMapped(src, right, [w](int x, int y, int& sx, int& sy) { sx = w - 1 - y, sy = x; });
    ExpectMapped(src, half, [w, h](int x, int y, int& sx, int& sy) { sx = w - 1 - x, sy = h - 1 - y; });
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, DepthTransforms, ::testing::Values(1, 4, 8, 24));

TEST(DibTransform, RotateLeftOfThreeByTwo) {
  CDibImage src(3, 2, 24, 0);
  Fill(src, false, false);
  CDibImage out;
  ASSERT_TRUE(src.RotateLeft(&out));
  EXPECT_EQ(out.GetWidth(), 2u);
  EXPECT_EQ(out.GetHeight(), 3u);
  EXPECT_TRUE(SameColour(out.GetPixelColor(0, 0), src.GetPixelColor(0, 1)));
  EXPECT_EQ(src.GetWidth(), 3u);  // a target leaves the source as it was
}

TEST(DibTransform, IncreaseBppKeepsColoursAndTransparency) {
  struct Case {
    uint32_t from, to;
  };
  // Every upward pair among the palette depths and 24 bits.
  for (const Case c : {Case{1, 4}, Case{1, 8}, Case{4, 8}, Case{1, 24}, Case{4, 24}, Case{8, 24}}) {
    CDibImage src(5, 3, c.from, 0);
    Fill(src, false, false);
    src.SetTransIndex(1);
    CDibImage image(src, true, true, true);
    ASSERT_TRUE(image.IncreaseBpp(c.to)) << c.from << "->" << c.to;
    EXPECT_EQ(image.GetBpp(), c.to);
    ExpectMapped(src, image, [](int x, int y, int& sx, int& sy) { sx = x, sy = y; });
    // At 24 bits there is no index, so the transparent index becomes palette entry 1's colour.
    if (c.to == 24) EXPECT_TRUE(SameColour(image.GetTransColor(), src.GetPaletteColor(1)));
    else EXPECT_EQ(image.GetTransIndex(), 1);
  }
  CDibImage withAlpha(2, 1, 8, 0);
  withAlpha.SetPaletteColor(0, 1, 2, 3, 0);
  // Entry 1 carries alpha 99, so the pixel using it should come out with alpha 99 once the image
  // has an alpha channel.
  withAlpha.SetPaletteColor(1, 4, 5, 6, 99);
  withAlpha.SetPixelIndex(1, 0, 1);
  withAlpha.SetPixelIndex(0, 0, 0);
  ASSERT_TRUE(withAlpha.IncreaseBpp(24));
  ASSERT_TRUE(withAlpha.AlphaIsValid());
  EXPECT_EQ(withAlpha.AlphaGet(0, 0), 0);
  EXPECT_EQ(withAlpha.AlphaGet(1, 0), 99);

  CDibImage rgb(2, 2, 24, 0);
  rgb.Clear(7);
  // Asking for the current depth succeeds and leaves the bits as they were. Lower depths, 16 bits
  // and empty images are refused.
  EXPECT_TRUE(rgb.IncreaseBpp(24));
  EXPECT_EQ(rgb.GetBits()[0], 7);
  EXPECT_FALSE(rgb.IncreaseBpp(8));
  CDibImage eight(2, 2, 8, 0);
  EXPECT_FALSE(eight.IncreaseBpp(16));
  CDibImage empty;
  EXPECT_FALSE(empty.IncreaseBpp(24));
}

TEST(DibTransform, GrayScaleWeightsChannels) {
  CDibImage rgb(2, 1, 24, 0);
  rgb.SetPixelColor(0, 0, DibRgbQuad{0, 0, 255, 0});
  rgb.SetPixelColor(1, 0, DibRgbQuad{255, 255, 255, 0});
  ASSERT_TRUE(rgb.GrayScale());
  EXPECT_EQ(rgb.GetBpp(), 8);
  EXPECT_TRUE(rgb.IsGrayScale());
  // Pure red becomes 76, about 0.3 of 255. White keeps 255.
  EXPECT_EQ(rgb.GetPixelIndex(0, 0), 76);
  EXPECT_EQ(rgb.GetPixelIndex(1, 0), 255);

  CDibImage four(3, 1, 4, 0);
  four.SetPaletteColor(2, 255, 0, 0);
  four.SetPaletteColor(5, 0, 255, 0);
  four.SetPixelIndex(0, 0, 2);
  four.SetPixelIndex(1, 0, 5);
  four.SetTransIndex(5);
  ASSERT_TRUE(four.GrayScale());
  EXPECT_EQ(four.GetBpp(), 8);
  EXPECT_EQ(four.GetPixelIndex(0, 0), 76);
  // Pure green becomes 149, about 0.59 of 255.
  EXPECT_EQ(four.GetPixelIndex(1, 0), 149);
  // The transparent index follows its entry to the grey level of that entry's colour.
  EXPECT_EQ(four.GetTransIndex(), 149);
}

TEST(DibTransform, NegativeWithAndWithoutSelection) {
  CDibImage rgb(3, 2, 24, 0);
  rgb.Clear(10);
  rgb.SetTransColor(DibRgbQuad{1, 2, 3, 0});
  CDibImage whole(rgb, true, true, true);
  ASSERT_TRUE(whole.Negative());
  // Clear wrote 10 into every byte, and the negative gives 255 - 10 = 245.
  EXPECT_EQ(whole.GetPixelColor(2, 1).rgbRed, 245);
  // The transparency colour is inverted too: blue 1 becomes 254.
  EXPECT_EQ(whole.GetTransColor().rgbBlue, 254);

  rgb.SelectionCreate();
  rgb.SelectionSet(1, 0, 255);
  // The box may reach past the image; it is clamped.
  DibRect& box = const_cast<DibRect&>(rgb.GetSelectionBox());
  // The box is written straight through the reference and reaches outside the image.
  box = DibRect{-4, 9, 9, -3};
  ASSERT_TRUE(rgb.Negative());
  EXPECT_EQ(rgb.GetPixelColor(1, 0).rgbGreen, 245);
  // Only selected pixels are inverted. (0,0) and (1,1) are unselected and keep 10.
  EXPECT_EQ(rgb.GetPixelColor(0, 0).rgbGreen, 10);
  EXPECT_EQ(rgb.GetPixelColor(1, 1).rgbGreen, 10);

  CDibImage grey(2, 1, 8, 0);
  grey.SetGrayPalette();
  grey.SetPixelIndex(0, 0, 3);
  grey.SetPixelIndex(1, 0, 200);
  ASSERT_TRUE(grey.Negative());
  // With a grey palette the indexes themselves are inverted: 3 becomes 252 and 200 becomes 55.
  EXPECT_EQ(grey.GetPixelIndex(0, 0), 252);
  EXPECT_EQ(grey.GetPixelIndex(1, 0), 55);

  CDibImage palette(1, 1, 4, 0);
  palette.SetPaletteColor(0, 10, 20, 30);
  palette.SetPixelIndex(0, 0, 0);
  ASSERT_TRUE(palette.Negative());
  EXPECT_EQ(palette.GetPixelColor(0, 0).rgbRed, 245);
  // A 4-bit image has its palette inverted, so the colour changes but the index stays 0.
  EXPECT_EQ(palette.GetPixelIndex(0, 0), 0);
}

TEST(DibTransform, LightGammaAndLut) {
  CDibImage src(4, 3, 24, 0);
  Fill(src, false, false);
  CDibImage image(src, true, true, true);
  ASSERT_TRUE(image.Light(0, 0));
  ASSERT_TRUE(image.Gamma(1.0f));
  // Light(0,0) and Gamma(1) leave every byte of the rows unchanged, which is compared over
  // biSizeImage.
  EXPECT_EQ(std::memcmp(image.GetBits(), src.GetBits(), src.GetHeader().biSizeImage), 0);
  EXPECT_FALSE(image.Gamma(0.0f));
  ASSERT_TRUE(image.Light(10, 0));
  // At (3,2) Fill gave blue 3 * 5 = 15, so lightening by 10 gives 25 with no clipping.
  EXPECT_EQ(image.GetPixelColor(3, 2).rgbBlue, src.GetPixelColor(3, 2).rgbBlue + 10);
  ASSERT_TRUE(image.Gamma(2.0f));
  // A gamma of 2 raises the value above 25.
  EXPECT_GT(image.GetPixelColor(3, 2).rgbBlue, src.GetPixelColor(3, 2).rgbBlue + 10);

  uint8_t invert[256];
  for (int i = 0; i < 256; ++i) invert[i] = static_cast<uint8_t>(255 - i);
  CDibImage selected(src, true, true, true);
  selected.SelectionCreate();  // an empty box
  // A freshly created selection has an empty box, so Lut has nothing to change and reports
  // failure.
  EXPECT_FALSE(selected.Lut(invert));
  CDibImage grey(2, 1, 8, 0);
  grey.SetGrayPalette();
  grey.SetPixelIndex(1, 0, 40);
  ASSERT_TRUE(grey.Lut(invert));
  EXPECT_TRUE(grey.IsGrayScale());
  // 255 - 40 = 215, and the palette stays grey.
  EXPECT_EQ(grey.GetPixelIndex(1, 0), 215);
}

TEST(DibTransform, Resample2SameSizeEnlargeAndShrink) {
  CDibImage src(4, 4, 24, 0);
  Fill(src, true, false);
  CDibImage same(src, true, true, true);
  ASSERT_TRUE(same.Resample2(4, 4));
  // Resampling to the same size copies the bits exactly.
  EXPECT_EQ(std::memcmp(same.GetBits(), src.GetBits(), src.GetHeader().biSizeImage), 0);

  CDibImage big(src, true, true, true);
  ASSERT_TRUE(big.Resample2(8, 8, IM_NEAREST_NEIGHBOUR, OM_REPEAT));
  ASSERT_EQ(big.GetWidth(), 8u);
  // Doubling by nearest neighbour makes each source pixel, and its alpha, a 2x2 block.
  ExpectMapped(src, big, [](int x, int y, int& sx, int& sy) { sx = x / 2, sy = y / 2; });

  for (int bpp : {8, 24}) {
    CDibImage flat(9, 9, static_cast<uint32_t>(bpp), 0);
    flat.SetPaletteColor(4, 20, 120, 220);
    // The 8-bit image uses palette entry 4 everywhere. The 24-bit image gets the same colour pixel
    // by pixel.
    if (bpp == 8) flat.Clear(4);
    else {
      for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) flat.SetPixelColor(x, y, DibRgbQuad{220, 120, 20, 0});
      }
    }
    for (bool noAveraging : {false, true}) {
      CDibImage small;
      // The source is one flat colour, so any weighting, with or without averaging, must give that
      // colour within 1.
      ASSERT_TRUE(flat.Resample2(4, 3, IM_BICUBIC2, OM_REPEAT, &small, noAveraging));
      ASSERT_EQ(small.GetWidth(), 4u);
      ASSERT_EQ(small.GetHeight(), 3u);
      for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
          const DibRgbQuad c = small.GetPixelColor(x, y);
          EXPECT_NEAR(c.rgbRed, 20, 1);
          EXPECT_NEAR(c.rgbGreen, 120, 1);
          EXPECT_NEAR(c.rgbBlue, 220, 1);
        }
      }
    }
  }
  EXPECT_FALSE(src.Resample2(0, 3));
}

TEST(DibTransform, Rotate2AtRightAnglesAndAnyAngle) {
  CDibImage src(7, 4, 24, 0);
  Fill(src, true, false);
  CDibImage turned(src, true, true, true);
  ASSERT_TRUE(turned.RotateRight());
  for (bool optimise : {true, false}) {
    CDibImage rotated;
    // A 90-degree Rotate2 must match RotateRight, with the last flag both on and off.
    ASSERT_TRUE(src.Rotate2(90, IM_NEAREST_NEIGHBOUR, OM_REPEAT, nullptr, &rotated, optimise));
    ASSERT_EQ(rotated.GetWidth(), 4u);
    ASSERT_EQ(rotated.GetHeight(), 7u);
    ExpectMapped(turned, rotated, [](int x, int y, int& sx, int& sy) { sx = x, sy = y; });
  }

  CDibImage square(10, 6, 24, 0);
  Fill(square, false, false);
  CDibImage at45;
  ASSERT_TRUE(square.Rotate2(45, IM_BILINEAR, OM_COLOR, nullptr, &at45));
  // The bounding square of a 10x6 picture turned 45 degrees is (10 + 6) * cos 45, about 11.31,
  // which rounds to 11.
  const float side = (10 + 6) * std::cos(3.1415927f / 4);
  EXPECT_EQ(at45.GetWidth(), static_cast<uint32_t>(std::floor(side + 0.5f)));
  EXPECT_EQ(at45.GetHeight(), static_cast<uint32_t>(std::floor(side + 0.5f)));
  // Corners lie outside the turned picture: the replacement colour, white.
  EXPECT_EQ(at45.GetPixelColor(0, 0).rgbRed, 255);

  CDibImage kept;
  // With the last flag set, the output keeps the source's 10x6 size.
  ASSERT_TRUE(square.Rotate2(30, IM_NEAREST_NEIGHBOUR, OM_COLOR, nullptr, &kept, true, true));
  EXPECT_EQ(kept.GetWidth(), 10u);
  EXPECT_EQ(kept.GetHeight(), 6u);

  CDibImage none;
  ASSERT_TRUE(square.Rotate2(0, IM_BILINEAR, OM_COLOR, nullptr, &none));
  // A zero angle reproduces the image pixel for pixel.
  ExpectMapped(square, none, [](int x, int y, int& sx, int& sy) { sx = x, sy = y; });
}

// An image with no pixels makes each transform return false.
TEST(DibTransform, EmptyImagesRefuseEveryTransform) {
  CDibImage empty;
  uint8_t lut[256] = {};
  EXPECT_FALSE(empty.GrayScale());
  EXPECT_FALSE(empty.Flip());
  EXPECT_FALSE(empty.Mirror());
  EXPECT_FALSE(empty.RotateLeft());
  EXPECT_FALSE(empty.Rotate2(10));
  EXPECT_FALSE(empty.Negative());
  EXPECT_FALSE(empty.Resample2(3, 3));
  EXPECT_FALSE(empty.Light(1, 1));
  EXPECT_FALSE(empty.Lut(lut));
}

}  // namespace
