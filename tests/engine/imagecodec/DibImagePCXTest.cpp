/*
 * Tests CDibImagePCX on PCX files built by builtinfix::WritePcx. Lines produces the unpacked scan
 * lines for every supported layout of bits per plane and plane count. DecodesEveryPixel then
 * checks each pixel against the same IndexAt and Channel formulas that generated it. Further tests
 * map malformed headers and data to exact error messages, check that runs continue across line
 * ends, and run mutated files through CheckBadInput against a fixed set of allowed messages.
 */
#include <gtest/gtest.h>

#include "BuiltinFixtures.h"
#include "engine/imagecodec/DibImagePCX.h"
#include "engine/imagecodec/DibMemFile.h"

using builtinfix::Bytes;
using builtinfix::PcxLayout;

namespace {

constexpr int kW = 5, kH = 3;

bool Decode(CDibImagePCX& image, const Bytes& file) {
  // The file wraps the test buffer directly, so the bytes must outlive the decode, which they do
  // because the call returns first.
  CDibMemFile f(const_cast<uint8_t*>(file.data()), static_cast<int32_t>(file.size()));
  return image.Decode(&f);
}

int IndexAt(int x, int yTop, int colours) { return (x + 3 * yTop) % colours; }
// The result wraps in uint8_t: x = 4, yTop = 2, k = 2 gives 120 + 120 + 34 = 274, stored as 18.
uint8_t Channel(int x, int yTop, int k) { return static_cast<uint8_t>(30 * x + 60 * yTop + 17 * k); }

struct PcxCase {
  uint8_t bits, planes;
};

PcxLayout PcxLayoutFor(const PcxCase& c) {
  PcxLayout s;
  s.bits = c.bits;
  s.planes = c.planes;
  s.width = kW;
  s.height = kH;
  s.hres = 150;
  s.vres = 75;
  // The 16-entry header palette has red = i * 16, green = 7 and blue = 255 - i, and the pixel
  // checks rely on this.
  for (int i = 0; i < 16; ++i) s.headerPalette.insert(s.headerPalette.end(), {static_cast<uint8_t>(i * 16), 7, static_cast<uint8_t>(255 - i)});
  if (c.bits == 8 && c.planes == 1) {
    s.palette256 = true;
    // Only 8-bit single-plane files get the trailing 256-entry palette, with red = i, green = 255
    // - i and blue = 9.
    for (int i = 0; i < 256; ++i) s.palette768.insert(s.palette768.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 9});
  }
  return s;
}

Bytes Lines(const PcxLayout& s) {
  const uint16_t bpl = builtinfix::PcxBytesPerLine(s);
  // With one bit per plane the planes together form the index, so 1 x 4 gives 16 colours;
  // otherwise the bit depth alone decides.
  const int colours = s.planes > 1 && s.bits == 1 ? 1 << s.planes : 1 << s.bits;
  Bytes out;
  for (int yTop = 0; yTop < kH; ++yTop) {
    Bytes line(static_cast<size_t>(bpl) * s.planes, 0);
    for (int x = 0; x < kW; ++x) {
      if (s.bits == 8 && s.planes >= 3) {
        // In 24- and 32-bit files each plane holds one byte per pixel, and plane k starts k * bpl
        // bytes into the line.
        for (int k = 0; k < s.planes; ++k) line[static_cast<size_t>(k) * bpl + x] = Channel(x, yTop, k);
      } else if (s.planes > 1) {
        const int index = IndexAt(x, yTop, colours);
        for (int k = 0; k < s.planes; ++k) {
          // In multi-plane one-bit files, bit k of the index is set in plane k, with the leftmost
          // pixel in the top bit of each byte.
          if ((index >> k) & 1) line[static_cast<size_t>(k) * bpl + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
      } else {
        const int index = IndexAt(x, yTop, colours);
        const int perByte = 8 / s.bits;
        // In single-plane files, pixels are packed from the top bit down; for 2 bits at x = 5,
        // perByte is 4, so the index goes into byte 1 shifted left by 8 - 2 * 2 = 4.
        line[x / perByte] |= static_cast<uint8_t>(index << (8 - s.bits * (x % perByte + 1)));
      }
    }
    out.insert(out.end(), line.begin(), line.end());
  }
  return out;
}

class PcxVariants : public ::testing::TestWithParam<PcxCase> {};

TEST_P(PcxVariants, DecodesEveryPixel) {
  const PcxCase c = GetParam();
  const PcxLayout s = PcxLayoutFor(c);
  CDibImagePCX image;
  ASSERT_TRUE(Decode(image, builtinfix::WritePcx(s, Lines(s)))) << image.GetLastError();
  // The decoder reports its own type number, 8.
  EXPECT_EQ(image.GetType(), 8u);
  EXPECT_EQ(image.GetXDPI(), 150);
  EXPECT_EQ(image.GetYDPI(), 75);
  ASSERT_EQ(image.GetWidth(), static_cast<uint32_t>(kW));
  const int colours = c.planes > 1 && c.bits == 1 ? 1 << c.planes : 1 << c.bits;
  for (int yTop = 0; yTop < kH; ++yTop) {
    for (int x = 0; x < kW; ++x) {
      const int y = kH - 1 - yTop;
      const DibRgbQuad got = image.GetPixelColor(x, y, false);
      if (c.bits == 8 && c.planes >= 3) {
        EXPECT_EQ(got.rgbRed, Channel(x, yTop, 0));
        EXPECT_EQ(got.rgbGreen, Channel(x, yTop, 1));
        EXPECT_EQ(got.rgbBlue, Channel(x, yTop, 2));
        if (c.planes == 4) { EXPECT_EQ(image.AlphaGet(x, y), Channel(x, yTop, 3)); }
        continue;
      }
      const int index = IndexAt(x, yTop, colours);
      EXPECT_EQ(image.GetPixelIndex(x, y), index) << "x " << x << " yTop " << yTop;
      if (c.bits == 8) {
        EXPECT_EQ(got.rgbRed, index);
        EXPECT_EQ(got.rgbGreen, 255 - index);
      } else if (c.bits == 1 && c.planes == 1) {
        EXPECT_EQ(got.rgbRed, index ? 255 : 0);
      } else {
        EXPECT_EQ(got.rgbRed, index * 16);
        EXPECT_EQ(got.rgbBlue, 255 - index);
      }
    }
  }
  // Only the four-plane 8-bit layout yields an alpha channel.
  EXPECT_EQ(image.AlphaIsValid(), c.planes == 4 && c.bits == 8);
}

INSTANTIATE_TEST_SUITE_P(All, PcxVariants,
                         ::testing::Values(PcxCase{1, 1}, PcxCase{2, 1}, PcxCase{4, 1}, PcxCase{8, 1}, PcxCase{1, 4},
                                           PcxCase{1, 3}, PcxCase{8, 3}, PcxCase{8, 4}));

TEST(DibImagePCX, ReportsItsMessages) {
  struct Case {
    const char* name;
    Bytes file;
    const char* message;
  };
  PcxLayout eight = PcxLayoutFor(PcxCase{8, 1});
  PcxLayout noMarker = eight;
  // Any byte other than 0x0C before the trailing palette is expected to be refused.
  noMarker.paletteMarker = 0x0B;
  Bytes spanning = builtinfix::WritePcx(eight, {});
  // Keeps only the 128-byte header, so the hand-written run that follows is the entire image data.
  spanning.resize(128);
  spanning.insert(spanning.end(), {0xC0 | 20, 1});  // 20 bytes wanted, 18 left in the image
  PcxLayout narrow = PcxLayoutFor(PcxCase{8, 3});
  // 4 bytes per line is less than the 5-pixel width.
  narrow.bytesPerLine = 4;
  PcxLayout huge = PcxLayoutFor(PcxCase{8, 1});
  huge.bytesPerLine = 65535;
  huge.height = 65535;
  PcxLayout planes5 = PcxLayoutFor(PcxCase{1, 5});
  Bytes notPcx = builtinfix::WritePcx(eight, Lines(eight));
  notPcx[0] = 11;
  Bytes encoding = builtinfix::WritePcx(eight, Lines(eight));
  encoding[2] = 0;
  Bytes cut = builtinfix::WritePcx(eight, Lines(eight));
  // 130 bytes leave only two bytes of image data after the header.
  cut.resize(130);
  const Case cases[] = {
      {"empty", {}, "Can't read PCX image"},
      {"manufacturer 11", notPcx, "Error: Not a PCX file"},
      {"encoding 0", encoding, "PCX file has unknown encoding scheme"},
      {"missing 0x0C", builtinfix::WritePcx(noMarker, Lines(eight)), "bad color map signature"},
      {"run spanning the end", spanning, "repeat count spans end of image"},
      {"bytes per line below the width", builtinfix::WritePcx(narrow, Bytes(100, 1)), "corrupted PCX"},
      {"65535 bytes per line x 65535 rows", builtinfix::WritePcx(huge, Bytes(10, 1)), "corrupted PCX"},
      {"five planes", builtinfix::WritePcx(planes5, Bytes(10, 1)), "Can't handle image with more than 4 planes"},
      {"data cut short", cut, "corrupted PCX"},
  };
  for (const Case& c : cases) {
    CDibImagePCX image;
    EXPECT_FALSE(Decode(image, c.file)) << c.name;
    EXPECT_STREQ(image.GetLastError(), c.message) << c.name;
  }
}

TEST(DibImagePCX, RunsMayCrossLineEnds) {
  PcxLayout s = PcxLayoutFor(PcxCase{8, 1});
  s.width = 2;
  s.height = 2;
  Bytes file = builtinfix::WritePcx(s, {});
  file.resize(128);
  // A run of three 5s fills the first line and spills into the second, and a literal 6 completes
  // it. Because lines are stored bottom-up, y = 1 is the top line.
  file.insert(file.end(), {0xC0 | 3, 5, 6});  // 5 5 | 5 6
  file.push_back(0x0C);
  // Appends the palette marker followed by 768 zero bytes, so the 8-bit trailing palette is
  // present.
  file.resize(file.size() + 768, 0);
  CDibImagePCX image;
  ASSERT_TRUE(Decode(image, file)) << image.GetLastError();
  EXPECT_EQ(image.GetPixelIndex(0, 1), 5);
  EXPECT_EQ(image.GetPixelIndex(1, 1), 5);
  EXPECT_EQ(image.GetPixelIndex(0, 0), 5);
  EXPECT_EQ(image.GetPixelIndex(1, 0), 6);
}

TEST(DibImagePCX, BadInputFailsCleanly) {
  const std::set<std::string> allowed = {
      "Can't read PCX image", "Error: Not a PCX file", "PCX file has unknown encoding scheme",
      "Can't handle image with more than 4 planes", "corrupted PCX", "repeat count spans end of image",
      "bad color map signature", "PCX_UnpackPixels: Can't handle packed pixels with more than 1 plane",
      "PCX_PlanesToPixels: more than 4 planes or more than 1 bit per pixel", "DIBIMAGE_MAX_MEMORY exceeded"};
  for (const PcxCase& c : {PcxCase{8, 1}, PcxCase{8, 4}, PcxCase{1, 4}}) {
    const PcxLayout s = PcxLayoutFor(c);
    // The lambda returns whether the decode succeeded and passes back the decoder's last error;
    // the test expects CheckBadInput, given the file, 128 and the allowed messages, to report an
    // empty problem string.
    const std::string problem = builtinfix::CheckBadInput(
        builtinfix::WritePcx(s, Lines(s)), 128,
        [](const Bytes& data, std::string& error) {
          CDibImagePCX image;
          const bool ok = Decode(image, data);
          error = image.GetLastError();
          return ok;
        },
        allowed);
    EXPECT_EQ(problem, "") << int(c.bits) << "x" << int(c.planes);
  }
}

}  // namespace
