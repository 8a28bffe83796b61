/*
 * Tests CDibImageTGA on TGA files built by builtinfix::WriteTga. FilePixels lays out a four-colour
 * picture in file order for each descriptor's row and pixel direction. PutPixel encodes each pixel
 * for the depth under test, and ExpectPicture checks the upright result pixel by pixel. Further
 * tests cover run packets crossing rows or overrunning the image, the minimum run-length data
 * accepted before allocation, and colour-map entry sizes. Bad headers, short rows and escape
 * handling are checked against exact messages, and mutated files go through CheckBadInput.
 */
#include <gtest/gtest.h>

#include "BuiltinFixtures.h"
#include "engine/imagecodec/DibImageTGA.h"
#include "engine/imagecodec/DibMemFile.h"

using builtinfix::Bytes;
using builtinfix::TgaLayout;

namespace {

struct Rgba {
  uint8_t r, g, b, a;
};
// The four colours differ in every channel and in alpha, so a swapped channel or a lost alpha
// value shows up.
const Rgba kColours[4] = {{200, 10, 20, 255}, {10, 200, 30, 128}, {40, 50, 240, 0}, {250, 250, 250, 64}};
constexpr int kW = 5, kH = 3;

// Colour index of picture pixel (x, y), y counted from the top line; runs of two for the run-length packets.
int IndexAt(int x, int yTop) { return (x / 2 + yTop) % 4; }

bool Decode(CDibImageTGA& image, const Bytes& file) {
  CDibMemFile f(const_cast<uint8_t*>(file.data()), static_cast<int32_t>(file.size()));
  return image.Decode(&f);
}

void PutPixel(Bytes& out, uint8_t depth, int imageType, int index) {
  const Rgba c = kColours[index];
  switch (depth) {
    case 8:
      // Grey types 3 and 11 store the grey level 60, 110, 160 or 210 directly; mapped types store
      // the colour index.
      out.push_back(static_cast<uint8_t>(imageType == 3 || imageType == 11 ? 60 + index * 50 : index));
      break;
    case 15:
    case 16: {
      // Packs the top five bits of each channel as red, green, blue with the top bit set; for
      // example, (200, 10, 20) gives 25 << 10 | 1 << 5 | 2 | 0x8000.
      const uint16_t v = static_cast<uint16_t>(((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3) | 0x8000);
      builtinfix::Put16(out, v);
      break;
    }
    default:
      // 24- and 32-bit pixels are stored blue first, and 32-bit adds alpha as a fourth byte.
      out.insert(out.end(), {c.b, c.g, c.r});
      if (depth == 32) out.push_back(c.a);
      break;
  }
}

// The picture in file order for the descriptor's row and pixel directions.
Bytes FilePixels(uint8_t depth, int imageType, uint8_t descriptor) {
  Bytes out;
  for (int fileRow = 0; fileRow < kH; ++fileRow) {
    // Descriptor bit 0x20 stores the top line first; without it the bottom line comes first.
    const int yTop = (descriptor & 0x20) ? fileRow : kH - 1 - fileRow;
    for (int i = 0; i < kW; ++i) {
      // Descriptor bit 0x10 stores each line right to left.
      const int x = (descriptor & 0x10) ? kW - 1 - i : i;
      PutPixel(out, depth, imageType, IndexAt(x, yTop));
    }
  }
  return out;
}

TgaLayout TgaLayoutFor(int imageType, uint8_t depth, uint8_t descriptor) {
  TgaLayout s;
  s.imageType = static_cast<uint8_t>(imageType);
  s.depth = depth;
  s.width = kW;
  s.height = kH;
  s.descriptor = descriptor;
  if (imageType == 1 || imageType == 9) {
    s.mapType = 1;
    s.mapLength = 4;
    s.mapEntryBits = 24;
    // Mapped types 1 and 9 get a four-entry, 24-bit colour map in blue, green, red order, indexed
    // by IndexAt.
    for (const Rgba& c : kColours) s.map.insert(s.map.end(), {c.b, c.g, c.r});
  }
  return s;
}

void ExpectPicture(const CDibImage& image, int imageType, uint8_t depth) {
  ASSERT_EQ(image.GetWidth(), static_cast<uint32_t>(kW));
  ASSERT_EQ(image.GetHeight(), static_cast<uint32_t>(kH));
  for (int yTop = 0; yTop < kH; ++yTop) {
    for (int x = 0; x < kW; ++x) {
      const int index = IndexAt(x, yTop);
      // Row kH - 1 - yTop turns the top-based test row into the DIB's bottom-up row.
      const DibRgbQuad got = image.GetPixelColor(x, kH - 1 - yTop, false);
      Rgba want = kColours[index];
      if (depth == 8 && (imageType == 3 || imageType == 11)) {
        const uint8_t grey = static_cast<uint8_t>(60 + index * 50);
        want = {grey, grey, grey, 255};
      }
      // 15- and 16-bit pixels keep only the top five bits of each channel and have no alpha.
      if (depth == 15 || depth == 16) want = {static_cast<uint8_t>(want.r & 0xF8), static_cast<uint8_t>(want.g & 0xF8), static_cast<uint8_t>(want.b & 0xF8), 255};
      EXPECT_EQ(got.rgbRed, want.r) << "x " << x << " yTop " << yTop;
      EXPECT_EQ(got.rgbGreen, want.g) << "x " << x << " yTop " << yTop;
      EXPECT_EQ(got.rgbBlue, want.b) << "x " << x << " yTop " << yTop;
      // Only 32-bit files carry alpha, so only they are checked against the colour's alpha.
      if (depth == 32) { EXPECT_EQ(image.AlphaGet(x, kH - 1 - yTop), want.a) << "x " << x << " yTop " << yTop; }
    }
  }
}

struct TypeDepth {
  int imageType;
  uint8_t depth;
};

class TgaTypeDepth : public ::testing::TestWithParam<TypeDepth> {};

TEST_P(TgaTypeDepth, DecodesEveryPixel) {
  const TypeDepth p = GetParam();
  CDibImageTGA image;
  ASSERT_TRUE(Decode(image, builtinfix::WriteTga(TgaLayoutFor(p.imageType, p.depth, 0), FilePixels(p.depth, p.imageType, 0))))
      << image.GetLastError();
  // The decoder reports its own type number, 7.
  EXPECT_EQ(image.GetType(), 7u);
  // Every depth above 8 is widened to 24-bit colour, with the alpha of 32-bit files held
  // separately.
  EXPECT_EQ(image.GetBpp(), p.depth == 8 ? 8 : 24);
  EXPECT_EQ(image.AlphaIsValid(), p.depth == 32);
  ExpectPicture(image, p.imageType, p.depth);
}

INSTANTIATE_TEST_SUITE_P(All, TgaTypeDepth,
                         ::testing::Values(TypeDepth{1, 8}, TypeDepth{9, 8}, TypeDepth{3, 8}, TypeDepth{11, 8},
                                           TypeDepth{2, 15}, TypeDepth{2, 16}, TypeDepth{2, 24}, TypeDepth{2, 32},
                                           TypeDepth{10, 15}, TypeDepth{10, 16}, TypeDepth{10, 24},
                                           TypeDepth{10, 32}));

struct DescriptorCase {
  uint8_t descriptor;
  uint8_t depth;
  int imageType;
};

class TgaDescriptor : public ::testing::TestWithParam<DescriptorCase> {};

TEST_P(TgaDescriptor, ComesOutUpright) {
  const DescriptorCase p = GetParam();
  CDibImageTGA image;
  ASSERT_TRUE(Decode(image, builtinfix::WriteTga(TgaLayoutFor(p.imageType, p.depth, p.descriptor),
                                                 FilePixels(p.depth, p.imageType, p.descriptor))));
  ExpectPicture(image, p.imageType, p.depth);
}

INSTANTIATE_TEST_SUITE_P(All, TgaDescriptor,
                         ::testing::Values(DescriptorCase{0x10, 24, 2}, DescriptorCase{0x20, 24, 2},
                                           DescriptorCase{0x28, 32, 2}, DescriptorCase{0x30, 32, 10},
                                           DescriptorCase{0x18, 32, 10}, DescriptorCase{0x20, 8, 9}));

TEST(DibImageTGA, RepeatPacketContinuesAcrossRowEnd) {
  TgaLayout s;
  s.imageType = 10;
  s.width = 3;
  s.height = 2;
  Bytes file = builtinfix::WriteTga(s, {});
  // Header 0x80 + 4 is a run of 5 pixels, and 0x00 is a literal packet of one pixel. In a 3 x 2
  // image the run fills the first file line and two pixels of the next.
  file.insert(file.end(), {0x80 + 4, 1, 2, 3, 0x00, 9, 8, 7});  // five of one colour, then one literal
  CDibImageTGA image;
  ASSERT_TRUE(Decode(image, file)) << image.GetLastError();
  for (int i = 0; i < 5; ++i) {
    // With descriptor 0 the first file line is the bottom line, so pixel i lands at (i % 3, i /
    // 3).
    const DibRgbQuad c = image.GetPixelColor(i % 3, i / 3);
    EXPECT_EQ(c.rgbBlue, 1);
    EXPECT_EQ(c.rgbRed, 3);
  }
  EXPECT_EQ(image.GetPixelColor(2, 1).rgbBlue, 9);
}

TEST(DibImageTGA, PacketPastTheLastRowIsDropped) {
  TgaLayout s;
  s.imageType = 10;
  s.width = 2;
  s.height = 2;
  Bytes file = builtinfix::WriteTga(s, {});
  // A run of 128 pixels for a 4-pixel image: the excess is dropped and the decode still succeeds.
  file.insert(file.end(), {0xFF, 5, 6, 7});  // 128 pixels for an image of 4
  CDibImageTGA image;
  ASSERT_TRUE(Decode(image, file));
  EXPECT_EQ(image.GetPixelColor(1, 1).rgbGreen, 6);
}

// Run-length data needs at least one packet (a header byte and one pixel) per 128 pixels: a shorter file
// is refused before the picture is allocated (a 24-byte file used to allocate 145 MB first). The bound is
// tight: the least data that codes every pixel still decodes.
TEST(DibImageTGA, RunLengthDataBelowItsLeastIsRefusedBeforeTheAllocation) {
  TgaLayout huge;
  huge.imageType = 10;
  huge.width = 65535;
  huge.height = 65535;
  CDibImageTGA image;
  Bytes file = builtinfix::WriteTga(huge, {});
  // 65535 * 65535 pixels need about 33.5 million packets of at least 4 bytes each; 7 bytes fall
  // far short, so the refusal comes from the data size.
  file.insert(file.end(), {0xFF, 1, 2, 3, 0xFF, 1, 2});
  EXPECT_FALSE(Decode(image, file));
  EXPECT_STREQ(image.GetLastError(), "corrupted TGA") << "refused for its data, not its size";

  TgaLayout s;
  s.imageType = 10;
  s.width = 16;
  s.height = 16;  // 256 pixels: two packets of 128
  file = builtinfix::WriteTga(s, {});
  file.insert(file.end(), {0xFF, 1, 2, 3, 0xFF, 4, 5, 6});
  ASSERT_TRUE(Decode(image, file)) << image.GetLastError();
  // The first packet covers the first 128 pixels, which are the bottom eight lines, and the second
  // covers the top eight.
  EXPECT_EQ(image.GetPixelColor(15, 0).rgbBlue, 1);
  EXPECT_EQ(image.GetPixelColor(15, 15).rgbBlue, 4);
  // Removing one byte leaves the second packet without a complete pixel, which falls below the
  // minimum.
  file.pop_back();
  EXPECT_FALSE(Decode(image, file));
  EXPECT_STREQ(image.GetLastError(), "corrupted TGA");
}

TEST(DibImageTGA, ColourMapEntriesKeepTheirSizeAndFirstIndex) {
  TgaLayout s = TgaLayoutFor(1, 8, 0);
  // Entries start at index 2, so pixel values 2 and 3 select the first and second map entries.
  s.mapFirst = 2;
  s.mapLength = 2;
  s.mapEntryBits = 16;
  s.map.clear();
  builtinfix::Put16(s.map, 0x7C00);  // red, entry 2
  builtinfix::Put16(s.map, 0x001F);  // blue, entry 3
  s.width = 2;
  s.height = 1;
  CDibImageTGA image;
  ASSERT_TRUE(Decode(image, builtinfix::WriteTga(s, {2, 3})));
  // Five bits of red, 0x1F, widen to 0x1F << 3 = 248, with the low three bits zero.
  EXPECT_EQ(image.GetPixelColor(0, 0).rgbRed, 248);
  EXPECT_EQ(image.GetPixelColor(0, 0).rgbBlue, 0);
  EXPECT_EQ(image.GetPixelColor(1, 0).rgbBlue, 248);
  EXPECT_EQ(image.GetPixelColor(1, 0).rgbRed, 0);
}

TEST(DibImageTGA, ThirtyTwoBitMapDropsFourthByte) {
  TgaLayout s = TgaLayoutFor(1, 8, 0);
  s.mapLength = 2;
  s.mapEntryBits = 32;
  // Each 32-bit entry is read as blue, green, red, and its fourth byte is ignored.
  s.map = {1, 2, 3, 99, 4, 5, 6, 99};
  s.width = 2;
  s.height = 1;
  CDibImageTGA image;
  ASSERT_TRUE(Decode(image, builtinfix::WriteTga(s, {1, 0})));
  EXPECT_EQ(image.GetPixelColor(0, 0).rgbBlue, 4);
  EXPECT_EQ(image.GetPixelColor(1, 0).rgbRed, 3);
}

TEST(DibImageTGA, SixteenBitWhiteIs248) {
  TgaLayout s;
  s.depth = 16;
  s.width = 1;
  s.height = 1;
  CDibImageTGA image;
  // Bytes FF 7F form 0x7FFF, all three 5-bit channels at 31, and each widens to 248, not 255.
  ASSERT_TRUE(Decode(image, builtinfix::WriteTga(s, {0xFF, 0x7F})));
  const DibRgbQuad c = image.GetPixelColor(0, 0);
  EXPECT_EQ(c.rgbRed, 248);
  EXPECT_EQ(c.rgbGreen, 248);
  EXPECT_EQ(c.rgbBlue, 248);
}

struct HeaderFailure {
  const char* name;
  std::function<void(TgaLayout&)> change;
  const char* message;
};

TEST(DibImageTGA, RefusesBadHeaders) {
  const HeaderFailure cases[] = {
      {"map length 257", [](TgaLayout& s) { s.mapLength = 257; }, "bad TGA header"},
      {"first index + length 257", [](TgaLayout& s) { s.mapFirst = 254; }, "bad TGA header"},
      {"map entry of 8 bits", [](TgaLayout& s) { s.mapEntryBits = 8; }, "bad TGA header"},
      {"depth 12", [](TgaLayout& s) { s.depth = 12; }, "bad TGA header"},
      {"width 0", [](TgaLayout& s) { s.width = 0; }, "bad TGA header"},
      {"image type 4", [](TgaLayout& s) { s.imageType = 4; }, "Unknown TGA image type"},
  };
  for (const HeaderFailure& c : cases) {
    TgaLayout s = TgaLayoutFor(1, 8, 0);
    c.change(s);
    CDibImageTGA image;
    EXPECT_FALSE(Decode(image, builtinfix::WriteTga(s, FilePixels(8, 1, 0)))) << c.name;
    EXPECT_STREQ(image.GetLastError(), c.message) << c.name;
  }
  CDibImageTGA shortHeader;
  // 17 bytes are one short of the 18-byte TGA header.
  EXPECT_FALSE(Decode(shortHeader, Bytes(17, 0)));
  EXPECT_STREQ(shortHeader.GetLastError(), "Not a TGA");
}

TEST(DibImageTGA, RowCutShortFailsAsCorrupted) {
  for (int type : {2, 10}) {
    Bytes file = builtinfix::WriteTga(TgaLayoutFor(type, 24, 0), FilePixels(24, type, 0));
    // Dropping the last two bytes leaves the final pixel incomplete, for both raw and run-length
    // data.
    file.resize(file.size() - 2);
    CDibImageTGA image;
    EXPECT_FALSE(Decode(image, file)) << type;
    EXPECT_STREQ(image.GetLastError(), "corrupted TGA") << type;
  }
}

TEST(DibImageTGA, EscapeStopsAfterHeader) {
  CDibImageTGA image;
  image.SetEscape(-1);
  // With escape -1 the header alone is enough: no pixel data is supplied, yet the decode succeeds
  // without a valid image.
  ASSERT_TRUE(Decode(image, builtinfix::WriteTga(TgaLayoutFor(2, 24, 0), {})));
  EXPECT_EQ(image.GetWidth(), static_cast<uint32_t>(kW));
  EXPECT_EQ(image.GetHeight(), static_cast<uint32_t>(kH));
  EXPECT_FALSE(image.IsValid());
  CDibImageTGA cancelled;
  cancelled.SetEscape(1);
  EXPECT_FALSE(Decode(cancelled, builtinfix::WriteTga(TgaLayoutFor(2, 24, 0), FilePixels(24, 2, 0))));
  EXPECT_STREQ(cancelled.GetLastError(), "Cancelled");
}

TEST(DibImageTGA, BadInputFailsCleanly) {
  const std::set<std::string> allowed = {"Not a TGA", "Unknown TGA image type", "bad TGA header", "TGA Create failed",
                                         "corrupted TGA"};
  for (int type : {1, 10}) {
    // Descriptor 0x20 stores the top line first for both the mapped 8-bit and the run-length
    // 32-bit file.
    const Bytes file = builtinfix::WriteTga(TgaLayoutFor(type, type == 1 ? 8 : 32, 0x20), FilePixels(type == 1 ? 8 : 32, type, 0x20));
    const std::string problem = builtinfix::CheckBadInput(
        file, 18 + (type == 1 ? 12 : 0),
        [](const Bytes& data, std::string& error) {
          CDibImageTGA image;
          const bool ok = Decode(image, data);
          error = image.GetLastError();
          return ok;
        },
        allowed);
    EXPECT_EQ(problem, "") << "type " << type;
  }
}

}  // namespace
