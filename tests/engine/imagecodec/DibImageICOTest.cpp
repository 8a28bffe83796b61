/*
 * Builds icon and cursor files with the fixture writer and checks what CDibImageICO decodes. Entry
 * makes one bitmap entry whose colour rows come from Rgb or from palette indexes and whose 1-bit
 * AND rows come from AndRows. It masks every pixel where x + y is divisible by 3, and the variants
 * check pixels, the transparent index and alpha against that same rule. Other tests cover mixed
 * colours under the mask, an all-set mask, an embedded PNG, frame choice, refused headers and
 * damaged data.
 */
#include <gtest/gtest.h>

#include "BuiltinFixtures.h"
#include "CodecFixtures.h"
#include "engine/imagecodec/DibImageICO.h"
#include "engine/imagecodec/DibMemFile.h"

using builtinfix::Bytes;
using builtinfix::IcoEntry;

namespace {

bool Decode(CDibImageICO& image, const Bytes& file, int frame = 0) {
  CDibMemFile f(const_cast<uint8_t*>(file.data()), static_cast<int32_t>(file.size()));
  // The frame is set before Decode, which picks the entry while decoding.
  image.SetFrame(frame);
  return image.Decode(&f);
}

// Colour of pixel (x, y), y from the bottom, as blue, green, red.
uint32_t Rgb(int x, int y) { return static_cast<uint32_t>((x * 20) | ((y * 30) << 8) | ((200 - x - y) << 16)); }

// Mask rows at 1 bit per pixel, most significant bit first, each padded to a multiple of 4 bytes:
// a 5-pixel row takes 4 bytes, 256 pixels take 32.
Bytes AndRows(int w, int h, const std::function<bool(int, int)>& masked) {
  const int row = ((w + 31) / 32) * 4;
  Bytes b(static_cast<size_t>(row) * h, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (masked(x, y)) b[static_cast<size_t>(y) * row + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
  return b;
}

// An icon entry of w x h at bpp; masked pixels (x + y divisible by 3) hold index or colour 0.
IcoEntry Entry(int w, int h, uint16_t bpp) {
  IcoEntry e;
  // The directory holds each size in one byte, so 256 is written as 0.
  e.width = static_cast<uint8_t>(w & 0xFF);
  e.height = static_cast<uint8_t>(h & 0xFF);
  e.bitCount = bpp;
  const int colours = bpp <= 8 ? 1 << bpp : 0;
  Bytes palette;
  // Entries are blue i, green 2i, red 77 and a zero byte, so a pixel's blue equals its index.
  for (int i = 0; i < colours; ++i) palette.insert(palette.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i * 2), 77, 0});
  auto masked = [](int x, int y) { return (x + y) % 3 == 0; };
  std::vector<uint32_t> values;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (masked(x, y)) values.push_back(0);
      else if (bpp <= 8) values.push_back(static_cast<uint32_t>(1 + (x + y) % (colours - 1)));
      else values.push_back(Rgb(x, y) | (bpp == 32 ? 0xFF000000u : 0));
    }
  }
  e.data = builtinfix::IcoBitmap(w, h, bpp, palette, builtinfix::PackBmpRows(w, h, bpp, values), AndRows(w, h, masked));
  return e;
}

struct IcoCase {
  // Directory type word: 1 for icons, 2 for cursors.
  uint16_t type;
  uint16_t bpp;
  int size;
};

class IcoVariants : public ::testing::TestWithParam<IcoCase> {};

TEST_P(IcoVariants, DecodesPixelsAndMask) {
  const IcoCase c = GetParam();
  CDibImageICO image;
  ASSERT_TRUE(Decode(image, builtinfix::WriteIco(c.type, {Entry(c.size, c.size, c.bpp)}))) << image.GetLastError();
  // 5 is the type code this decoder reports.
  EXPECT_EQ(image.GetType(), 5u);
  EXPECT_EQ(image.GetNumFrames(), 1);
  ASSERT_EQ(image.GetWidth(), static_cast<uint32_t>(c.size));
  ASSERT_EQ(image.GetHeight(), static_cast<uint32_t>(c.size));
  const int colours = c.bpp <= 8 ? 1 << c.bpp : 0;
  for (int y = 0; y < c.size; ++y) {
    for (int x = 0; x < c.size; ++x) {
      const bool masked = (x + y) % 3 == 0;
      if (masked) {
        // One colour under the mask: it becomes the transparent colour or index.
        if (c.bpp <= 8) { EXPECT_EQ(image.GetPixelIndex(x, y), image.GetTransIndex()); }
        continue;
      }
      const DibRgbQuad got = image.GetPixelColor(x, y, false);
      if (c.bpp <= 8) {
        const int index = 1 + (x + y) % (colours - 1);
        // Palette blue equals the index, so the colour alone shows which index was decoded.
        ASSERT_EQ(got.rgbBlue, index) << x << "," << y;
        ASSERT_EQ(got.rgbRed, 77);
      } else {
        const uint32_t v = Rgb(x, y);
        ASSERT_EQ(got.rgbBlue, v & 0xFF) << x << "," << y;
        ASSERT_EQ(got.rgbRed, (v >> 16) & 0xFF) << x << "," << y;
      }
    }
  }
  EXPECT_GE(image.GetTransIndex(), 0);
  if (c.bpp == 32) {
    ASSERT_TRUE(image.AlphaIsValid());
    // (0, 0) is masked and (1, 0) is not.
    EXPECT_EQ(image.AlphaGet(0, 0), 0);
    EXPECT_EQ(image.AlphaGet(1, 0), 255);
  } else {
    // Only 32-bit entries carry alpha.
    EXPECT_FALSE(image.AlphaIsValid());
  }
}

// Adds cursors at 4 and 24 bits, an odd 5-pixel size, and 256-pixel entries stored with a size
// byte of 0.
INSTANTIATE_TEST_SUITE_P(All, IcoVariants,
                         ::testing::Values(IcoCase{1, 1, 16}, IcoCase{1, 4, 16}, IcoCase{1, 8, 16}, IcoCase{1, 24, 16},
                                           IcoCase{1, 32, 16}, IcoCase{2, 4, 32}, IcoCase{2, 24, 5},
                                           IcoCase{1, 8, 256}, IcoCase{1, 32, 256}));

TEST(DibImageICO, MixedMaskedColoursUseAnUnusedIndex) {
  IcoEntry e;
  e.width = 4;
  e.height = 1;
  e.bitCount = 4;
  Bytes palette(64, 0);
  const Bytes xorRows = builtinfix::PackBmpRows(4, 1, 4, {0, 1, 2, 3});
  // Masked pixels 0 and 1 hold different indexes, so neither can stand for transparency and the
  // decoder takes index 4, which no pixel uses.
  e.data = builtinfix::IcoBitmap(4, 1, 4, palette, xorRows, AndRows(4, 1, [](int x, int) { return x < 2; }));
  CDibImageICO image;
  ASSERT_TRUE(Decode(image, builtinfix::WriteIco(1, {e})));
  EXPECT_EQ(image.GetTransIndex(), 4);
  EXPECT_EQ(image.GetPixelIndex(0, 0), 4);
  EXPECT_EQ(image.GetPixelIndex(1, 0), 4);
  EXPECT_EQ(image.GetPixelIndex(2, 0), 2);
}

TEST(DibImageICO, AllSetMaskInvertsTheIcon) {
  IcoEntry e;
  e.width = 2;
  e.height = 1;
  e.bitCount = 24;
  // Two 24-bit pixels plus 2 padding bytes, with every mask bit set, are inverted: blue 10 becomes
  // 255 - 10 = 245 and red 60 becomes 195.
  e.data = builtinfix::IcoBitmap(2, 1, 24, {}, {10, 20, 30, 40, 50, 60, 0, 0}, Bytes(4, 0xFF));
  CDibImageICO image;
  ASSERT_TRUE(Decode(image, builtinfix::WriteIco(1, {e})));
  EXPECT_EQ(image.GetTransIndex(), 0);
  EXPECT_EQ(image.GetPixelColor(0, 0).rgbBlue, 245);
  EXPECT_EQ(image.GetPixelColor(1, 0).rgbRed, 195);
}

TEST(DibImageICO, EmbeddedPngIsFoundBySignature) {
  codecfix::PngLayout layout;
  layout.width = 3;
  layout.height = 2;
  // PNG colour type 6 is RGBA, so the decoded entry carries alpha.
  layout.colorType = 6;
  const Bytes png = codecfix::WritePng(layout, codecfix::PatternRows(layout));
  IcoEntry e;
  e.width = 3;  // a PNG need not say 0 here
  e.height = 2;
  e.bitCount = 32;
  e.data = png;
  // The PNG is recognised by the signature in its data whether the directory says 3 or 0, and the
  // size comes from the PNG itself.
  for (uint8_t size : {uint8_t{3}, uint8_t{0}}) {
    e.width = size;
    e.height = size;
    CDibImageICO image;
    ASSERT_TRUE(Decode(image, builtinfix::WriteIco(1, {Entry(4, 4, 8), e}), 1)) << image.GetLastError();
    EXPECT_EQ(image.GetWidth(), 3u);
    EXPECT_EQ(image.GetHeight(), 2u);
    EXPECT_EQ(image.GetType(), 5u);
    EXPECT_EQ(image.GetNumFrames(), 2);
    EXPECT_TRUE(image.AlphaIsValid());
  }
}

TEST(DibImageICO, FrameChoiceAndCount) {
  const Bytes file = builtinfix::WriteIco(1, {Entry(4, 4, 8), Entry(8, 8, 24)});
  CDibImageICO second;
  ASSERT_TRUE(Decode(second, file, 1));
  EXPECT_EQ(second.GetWidth(), 8u);
  CDibImageICO past;
  // A frame number past the last entry fails but still reports the count.
  EXPECT_FALSE(Decode(past, file, 2));
  EXPECT_EQ(past.GetNumFrames(), 2);
  CDibImageICO header;
  header.SetEscape(-1);
  // The 256 x 256 entry has size bytes of 0 and reads back as 256; SetEscape(-1) stops before any
  // pixels.
  ASSERT_TRUE(Decode(header, builtinfix::WriteIco(1, {Entry(256, 256, 8)})));
  EXPECT_EQ(header.GetWidth(), 256u);
  EXPECT_FALSE(header.IsValid());
}

TEST(DibImageICO, RefusesWhatItCannotHold) {
  IcoEntry colours = Entry(4, 4, 8);
  // Bytes 32 and 33 of the entry's info header are the low half of its colour-used count.
  colours.data[32] = 1;
  colours.data[33] = 1;  // 257 colours
  IcoEntry bits = Entry(4, 4, 8);
  // Byte 14 of the info header is the bit count, here set to 16.
  bits.data[14] = 16;
  Bytes reserved = builtinfix::WriteIco(1, {Entry(4, 4, 8)});
  // The directory's reserved word becomes non-zero.
  reserved[0] = 1;
  for (const Bytes& file : {builtinfix::WriteIco(1, {colours}), builtinfix::WriteIco(1, {bits}), reserved,
                            builtinfix::WriteIco(3, {Entry(4, 4, 8)})}) {
    CDibImageICO image;
    EXPECT_FALSE(Decode(image, file));
  }
}

TEST(DibImageICO, BadInputFailsCleanly) {
  for (uint16_t bpp : {uint16_t{4}, uint16_t{32}}) {
    const std::string problem = builtinfix::CheckBadInput(
        builtinfix::WriteIco(1, {Entry(5, 3, bpp)}), 6 + 16 + 40,
        [](const Bytes& data, std::string& error) {
          CDibImageICO image;
          const bool ok = Decode(image, data);
          error = image.GetLastError();
          return ok;
        },
        {"", "DIBIMAGE_MAX_MEMORY exceeded"});
    EXPECT_EQ(problem, "") << bpp;
  }
}

}  // namespace
