/*
 * Checks the sampling side of CDibImage. It covers sampled kernel weights, that every
 * interpolation method returns a uniform colour unchanged, how each overflow mode maps
 * coordinates, and what reads outside the image return. Images are filled through Create,
 * SetPixelColor and the alpha-plane calls before any sampling. The results of
 * GetPixelColorInterpolated, GetPixelColorWithOverflow and GetAreaColorInterpolated are then
 * compared channel by channel, mostly within a tolerance of one level.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/imagecodec/DibImage.h"

namespace {

// One kernel and its expected weights at t = 0, 0.5, −0.5, 1, −1, 2, −2. The fields must stay in
// the same order as the ts array in KernelValues, because the two are zipped by index.
struct KernelRow {
  const char* name;
  std::function<float(float)> kernel;
  float at0, atHalf, atMinusHalf, at1, atMinus1, at2, atMinus2;
};

TEST(DibInterpolate, KernelValues) {
  // Kernels with a parameter are wrapped in lambdas so every row shares the float(float)
  // signature: Lanczos is fixed at radius 6, the generalized cubic at a = −0.5 and power at
  // exponent 2. Rows need not be symmetric: box expects 0 at +0.5 but 1 at −0.5, and Hamming 0 at
  // +1 but 0.08 at −1, so each sign is checked on its own.
  const KernelRow rows[] = {
      {"B-spline", CDibImage::KernelBSpline, 0.666667f, 0.479167f, 0.479167f, 0.166667f, 0.166667f, 0, 0},
      {"bicubic", CDibImage::KernelCubic, 1, 0.625f, 0.625f, 0, 0, 0, 0},
      {"bicubic a=-0.5", [](float t) { return CDibImage::KernelGeneralizedCubic(t, -0.5f); }, 1, 0.5625f, 0.5625f, 0,
       0, 0, 0},
      {"Lanczos", [](float t) { return CDibImage::KernelLanczosSinc(t, 6.0f); }, 1, 0.629368f, 0.629368f, 0, 0, 0, 0},
      {"box", CDibImage::KernelBox, 1, 0, 1, 0, 0, 0, 0},
      {"Hermite", CDibImage::KernelHermite, 1, 0.5f, 0.5f, 0, 0, 0, 0},
      {"Hamming", CDibImage::KernelHamming, 1, 0.54f, 0.54f, 0, 0.08f, 0, 0},
      {"sinc", CDibImage::KernelSinc, 1, 0.63662f, 0.63662f, 0, 0, 0, 0},
      {"Blackman (windowed sinc of radius 2)", CDibImage::KernelBlackman, 1, 0.492460f, 0.492460f, 0, 0, 0, 0},
      {"Bessel", CDibImage::KernelBessel, 0.785398f, 0.566824f, 0.566824f, 0.142308f, 0.142308f, -0.053096f,
       -0.053096f},
      {"Gaussian", CDibImage::KernelGaussian, 0.797885f, 0.483941f, 0.483941f, 0.107982f, 0.107982f, 0.000268f,
       0.000268f},
      {"quadratic", CDibImage::KernelQuadratic, 0.75f, 0.5f, 0.5f, 0.125f, 0.125f, 0, 0},
      {"Mitchell", CDibImage::KernelMitchell, 0.888889f, 0.534722f, 0.534722f, 0.055556f, 0.055556f, 0, 0},
      {"Catmull-Rom", CDibImage::KernelCatmullRom, 1, 0.5625f, 0.5625f, 0, 0, 0, 0},
      {"Hanning", CDibImage::KernelHanning, 1, 0.31831f, 0.31831f, 0, 0, 0, 0},
      {"power", [](float t) { return CDibImage::KernelPower(t, 2.0f); }, 1, 0.75f, 0.75f, 0, 0, 0, 0},
  };
  for (const KernelRow& r : rows) {
    const float ts[] = {0, 0.5f, -0.5f, 1, -1, 2, -2};
    const float want[] = {r.at0, r.atHalf, r.atMinusHalf, r.at1, r.atMinus1, r.at2, r.atMinus2};
    // The tolerance 2e-5 fits the six-decimal values in the table. The message names the kernel
    // and t so a failing entry can be found.
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(r.kernel(ts[i]), want[i], 2e-5f) << r.name << " at " << ts[i];
  }
  // The windowed Blackman kernel is 0 from |t| = 2 on, where the bare window would be 1.
  EXPECT_EQ(CDibImage::KernelBlackman(2.5f), 0.0f);
}

// Fills a 6×5 24-bit image with one colour. DibRgbQuad is ordered blue, green, red, reserved, so
// the arguments are reversed here. With alpha set, a constant alpha of 140 is added so that
// interpolated alpha is checked as well.
void Flat24(CDibImage& image, uint8_t r, uint8_t g, uint8_t b, bool alpha) {
  image.Create(6, 5, 24, 0);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 6; ++x) image.SetPixelColor(x, y, DibRgbQuad{b, g, r, 0});
  }
  if (alpha) {
    image.AlphaCreate();
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 6; ++x) image.AlphaSet(x, y, 140);
    }
  }
}

TEST(DibInterpolate, EveryMethodKeepsAFlatColour) {
  CDibImage flat;
  Flat24(flat, 30, 140, 220, true);
  // Shows the same colour through palette entry 3, so the indexed path of sampling is held to the
  // same result as the 24-bit path.
  CDibImage indexed(6, 5, 8, 0);
  indexed.SetPaletteColor(3, 30, 140, 220);
  indexed.Clear(3);
  // Covers exact pixels, fractions, the last pixel and points far outside on each side. Under
  // OM_REPEAT the far points must clamp to edges of the same colour.
  const float points[][2] = {{0, 0}, {2.5f, 1.5f}, {2.25f, 3.75f}, {5, 4}, {-0.5f, 2}, {-3.3f, 7.7f},
                             {12.6f, -4.2f}, {5.5f, 4.5f}, {0.1f, 0.9f}};
  // Every method number from 1 to 18 is sampled at every point on both images.
  for (int method = 1; method <= 18; ++method) {
    for (const auto& p : points) {
      for (const CDibImage* image : {&flat, &indexed}) {
        const DibRgbQuad c = image->GetPixelColorInterpolated(p[0], p[1], method, OM_REPEAT);
        EXPECT_NEAR(c.rgbRed, 30, 1) << "method " << method << " at " << p[0] << "," << p[1];
        EXPECT_NEAR(c.rgbGreen, 140, 1) << "method " << method << " at " << p[0] << "," << p[1];
        EXPECT_NEAR(c.rgbBlue, 220, 1) << "method " << method << " at " << p[0] << "," << p[1];
        // Only the flat image has an alpha plane, so only it is checked for alpha 140 in
        // rgbReserved.
        if (image == &flat) { EXPECT_NEAR(c.rgbReserved, 140, 1) << "method " << method; }
      }
    }
  }
}

TEST(DibInterpolate, OverflowMapsNegativeCoordinates) {
  CDibImage image(5, 4, 24, 0);
  struct IntCase {
    int method;
    int32_t x, y, wantX, wantY;
  };
  // OM_WRAP takes coordinates modulo the size, so x = −6 on width 5 gives 4 and y = −9 on height 4
  // gives 3. OM_MIRROR maps a negative x to −x (−1 → 1) and x past the far edge to 2·size − 1 − x
  // (7 → 10 − 1 − 7 = 2). OM_COLOR, OM_BACKGROUND and in-range points stay unchanged.
  const IntCase ints[] = {
      {OM_WRAP, -1, -1, 4, 3},  {OM_WRAP, -6, -9, 4, 3},    {OM_WRAP, 7, 4, 2, 0},   {OM_REPEAT, -3, -2, 0, 0},
      {OM_REPEAT, 7, 9, 4, 3},  {OM_MIRROR, -1, -2, 1, 2},  {OM_MIRROR, 5, 4, 4, 3}, {OM_MIRROR, 7, 6, 2, 1},
      {OM_COLOR, -1, -2, -1, -2}, {OM_BACKGROUND, -7, 2, -7, 2}, {OM_MIRROR, 2, 1, 2, 1},
  };
  for (const IntCase& c : ints) {
    int32_t x = c.x, y = c.y;
    image.OverflowCoordinates(x, y, c.method);
    EXPECT_EQ(x, c.wantX) << c.method << " " << c.x;
    EXPECT_EQ(y, c.wantY) << c.method << " " << c.y;
  }
  struct FloatCase {
    int method;
    float x, y, wantX, wantY;
  };
  // Floats follow the same rules with the fraction kept: wrap gives −0.5 → 4.5, repeat clamps 3.5
  // to height − 1 = 3, and mirror gives 5.5 → 2·5 − 1 − 5.5 = 3.5.
  const FloatCase floats[] = {
      {OM_WRAP, -0.5f, -1.25f, 4.5f, 2.75f}, {OM_REPEAT, -2.5f, 3.5f, 0, 3}, {OM_MIRROR, -1.5f, -0.25f, 1.5f, 0.25f},
      {OM_MIRROR, 5.5f, 4.5f, 3.5f, 2.5f},   {OM_COLOR, -2.5f, 1, -2.5f, 1},
  };
  for (const FloatCase& c : floats) {
    float x = c.x, y = c.y;
    image.OverflowCoordinates(x, y, c.method);
    EXPECT_FLOAT_EQ(x, c.wantX) << c.method << " " << c.x;
    EXPECT_FLOAT_EQ(y, c.wantY) << c.method << " " << c.y;
  }
}

TEST(DibInterpolate, PixelsOutsideFollowTheOverflowMethod) {
  CDibImage image;
  Flat24(image, 10, 20, 30, true);
  image.SetPixelColor(0, 0, DibRgbQuad{1, 2, 3, 0});
  const DibRgbQuad red = {0, 0, 255, 200};
  // With OM_COLOR and a colour passed in, an outside pixel takes that colour, reserved byte
  // included.
  const DibRgbQuad byColour = image.GetPixelColorWithOverflow(-5, -5, OM_COLOR, &red);
  EXPECT_EQ(byColour.rgbRed, 255);
  EXPECT_EQ(byColour.rgbReserved, 200);
  // Without a colour, OM_COLOR answers white with reserved 0.
  const DibRgbQuad none = image.GetPixelColorWithOverflow(-5, -5, OM_COLOR);
  EXPECT_EQ(none.rgbRed, 255);
  EXPECT_EQ(none.rgbBlue, 255);
  EXPECT_EQ(none.rgbReserved, 0);
  // OM_TRANSPARENT gives reserved 0 even when a colour is passed.
  EXPECT_EQ(image.GetPixelColorWithOverflow(-5, -5, OM_TRANSPARENT, &red).rgbReserved, 0);
  // OM_REPEAT clamps (−5, −5) to (0, 0), the pixel given red 3 above.
  EXPECT_EQ(image.GetPixelColorWithOverflow(-5, -5, OM_REPEAT).rgbRed, 3);

  CDibImage indexed(4, 4, 8, 0);
  indexed.SetPaletteColor(9, 7, 8, 9);
  indexed.SetTransIndex(9);
  // Both OM_BACKGROUND and OM_TRANSPARENT answer palette entry 9, the transparent index, with
  // colour (7, 8, 9).
  EXPECT_EQ(indexed.GetPixelColorWithOverflow(10, 1, OM_BACKGROUND).rgbRed, 7);
  EXPECT_EQ(indexed.GetPixelColorWithOverflow(10, 1, OM_TRANSPARENT).rgbBlue, 9);
  // Far outside with overflow colour: the replacement, not a neighbourhood.
  EXPECT_EQ(image.GetPixelColorInterpolated(-100, 50, IM_BICUBIC, OM_COLOR, &red).rgbRed, 255);
  // Clamped to the left edge, bilinear sampling reads the flat red of 10.
  EXPECT_EQ(image.GetPixelColorInterpolated(-100, 50, IM_BILINEAR, OM_REPEAT).rgbRed, 10);
}

TEST(DibInterpolate, NearestNeighbourRoundsByTruncation) {
  CDibImage image(5, 2, 8, 0);
  image.SetGrayPalette();
  for (int x = 0; x < 5; ++x) image.SetPixelIndex(x, 0, static_cast<uint8_t>(10 * (x + 1)));
  // The expected values fit adding 0.5 and truncating toward zero. So 2.5 → 3 gives grey 40, and
  // −0.6 → −0.1 → 0 lands on the first pixel's 10 instead of an outside answer.
  EXPECT_EQ(image.GetPixelColorInterpolated(2.5f, 0.4f, IM_NEAREST_NEIGHBOUR, OM_COLOR).rgbRed, 40);
  EXPECT_EQ(image.GetPixelColorInterpolated(-0.6f, 0, IM_NEAREST_NEIGHBOUR, OM_COLOR).rgbRed, 10);
}

TEST(DibInterpolate, BilinearFixedAndFloatPathsAgree) {
  // The same grey picture as 24 bits (fixed-point path inside) and as 8 bits (float path).
  CDibImage rgb(7, 6, 24, 0);
  CDibImage grey(7, 6, 8, 0);
  grey.SetGrayPalette();
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 7; ++x) {
      // (37x + 91y) mod 256 gives steep, uneven steps between neighbours, for example 0, 37, 74
      // along row 0.
      const uint8_t v = static_cast<uint8_t>((x * 37 + y * 91) % 256);
      rgb.SetPixelColor(x, y, DibRgbQuad{v, v, v, 0});
      grey.SetPixelIndex(x, y, v);
    }
  }
  // Steps of 0.37 and 0.29 hit many fractional positions while staying before the last row and
  // column.
  for (float y = 0.0f; y < 5.0f; y += 0.37f) {
    for (float x = 0.0f; x < 6.0f; x += 0.29f) {
      const DibRgbQuad a = rgb.GetPixelColorInterpolated(x, y, IM_BILINEAR, OM_REPEAT);
      const DibRgbQuad b = grey.GetPixelColorInterpolated(x, y, IM_BILINEAR, OM_REPEAT);
      // Positions are truncated to 1/256 of a pixel in fixed point: at most 2 levels apart on edges
      // as steep as these.
      ASSERT_NEAR(a.rgbRed, b.rgbRed, 2) << x << "," << y;
    }
  }
  for (int x = 0; x < 6; ++x) {
    // At whole coordinates both paths must return the stored pixel exactly, with the default
    // overflow. The grey image is compared with rgb's value because both hold the same v.
    EXPECT_EQ(rgb.GetPixelColorInterpolated(static_cast<float>(x), 2, IM_BILINEAR).rgbRed, rgb.GetPixelColor(x, 2).rgbRed);
    EXPECT_EQ(grey.GetPixelColorInterpolated(static_cast<float>(x), 2, IM_BILINEAR).rgbRed, rgb.GetPixelColor(x, 2).rgbRed);
  }
}

TEST(DibInterpolate, AreaSampleAverages) {
  CDibImage flat;
  Flat24(flat, 50, 60, 70, false);
  // An area sample over one flat colour must return that colour exactly, with no rounding drift.
  const DibRgbQuad c = flat.GetAreaColorInterpolated(2.5f, 2.0f, 4.0f, 4.0f, IM_BILINEAR, OM_REPEAT);
  EXPECT_EQ(c.rgbRed, 50);
  EXPECT_EQ(c.rgbGreen, 60);
  EXPECT_EQ(c.rgbBlue, 70);

  CDibImage checker(4, 4, 24, 0);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      // A checkerboard of 0 and 200.
      const uint8_t v = (x + y) % 2 ? 200 : 0;
      checker.SetPixelColor(x, y, DibRgbQuad{v, v, v, 0});
    }
  }
  // A sample over the checker mixes equal parts of 0 and 200, so it is about 100. The second call
  // changes both the area's extents and the method and still expects 100.
  EXPECT_NEAR(checker.GetAreaColorInterpolated(1.5f, 1.5f, 2, 2, IM_BILINEAR, OM_REPEAT).rgbRed, 100, 1);
  EXPECT_NEAR(checker.GetAreaColorInterpolated(1.5f, 1.5f, 4, 0.5f, IM_NEAREST_NEIGHBOUR, OM_REPEAT).rgbRed, 100, 1);
}

}  // namespace
