/*
 * Builds BMP files in memory with the fixture writer and checks what CDibImageBMP decodes from
 * them. MakeFile turns a BmpCase into a 5 x 3 file. Its pixels come from ColourAt or, at 8 bits or
 * fewer, from IndexAt through a palette built by PaletteColour, and ExpectPicture recomputes the
 * same functions to check every decoded pixel. The parameterised suite runs each header size,
 * depth and compression both bottom-up and top-down. The plain tests cover alpha, bit-field
 * unpacking, run-length escapes, headerless data, huge colour counts and the exact error texts.
 */
#include <gtest/gtest.h>

#include "BuiltinFixtures.h"
#include "engine/imagecodec/DibImageBMP.h"
#include "engine/imagecodec/DibMemFile.h"

using builtinfix::BmpLayout;
using builtinfix::Bytes;

namespace {

// Picture size shared by MakeFile and ExpectPicture; 5 pixels leaves row padding below 32 bits,
// for example 15 bytes of 24-bit pixels padded to 16.
constexpr int kW = 5, kH = 3;

// Gives the decoder a memory file over the vector's bytes, with the size cast to int32_t.
bool Decode(CDibImageBMP& image, const Bytes& file) {
  CDibMemFile f(const_cast<uint8_t*>(file.data()), static_cast<int32_t>(file.size()));
  return image.Decode(&f);
}

// Picture colour of (x, y), y from the bottom line, as 0xRRGGBB.
uint32_t ColourAt(int x, int y) {
  // Each channel stays within a byte over the 5 x 3 picture: red runs 8 to 168, green 16 to 156,
  // blue 200 down to 80; for example (2, 1) gives 0x58568C.
  return (static_cast<uint32_t>(40 * x + 8) << 16) | (static_cast<uint32_t>(70 * y + 16) << 8) | static_cast<uint32_t>(200 - 30 * x);
}
// At 1 bit this alternates with x alone; with 256 colours it never passes x + 2y = 8.
int IndexAt(int x, int y, int colours) { return (x + 2 * y) % colours; }
// Channels fit a byte only for i up to 17, and IndexAt never passes 8 here; index 8 gives red 120,
// green 135, blue 56.
uint32_t PaletteColour(int i) { return (static_cast<uint32_t>(i * 15) << 16) | (static_cast<uint32_t>(255 - i * 15) << 8) | static_cast<uint32_t>(i * 7); }

// One suite parameter: header size in bytes, bits per pixel, compression word and, for bit fields,
// the red, green and blue masks.
struct BmpCase {
  uint32_t headerSize;
  uint16_t bpp;
  uint32_t compression;  // 0 or 3 (bit fields)
  uint32_t masks[3];
};

Bytes MakeFile(const BmpCase& c, int32_t height = kH, BmpLayout* layoutOut = nullptr) {
  BmpLayout s;
  s.headerSize = c.headerSize;
  s.width = kW;
  s.height = height;
  s.bpp = c.bpp;
  s.compression = c.compression;
  for (int k = 0; k < 3; ++k) s.masks[k] = c.masks[k];
  // Palette length is 2, 16 or 256 entries at 1, 4 or 8 bits, and none above 8 bits.
  const int colours = c.bpp <= 8 ? 1 << c.bpp : 0;
  for (int i = 0; i < colours; ++i) {
    const uint32_t p = PaletteColour(i);
    // Entries are written blue, green, red; the 12-byte core header takes 3-byte entries and the
    // larger headers add a fourth byte.
    s.palette.insert(s.palette.end(), {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p >> 16)});
    if (c.headerSize != 12) s.palette.push_back(0x55);  // forced to 0 by the decoder
  }
  std::vector<uint32_t> values;
  // A negative height makes a top-down file, whose file row 0 holds the top picture line y = kH -
  // 1, so either order encodes the same picture.
  const bool topDown = height < 0;
  for (int fileRow = 0; fileRow < kH; ++fileRow) {
    const int y = topDown ? kH - 1 - fileRow : fileRow;
    for (int x = 0; x < kW; ++x) {
      const uint32_t rgb = ColourAt(x, y);
      const uint32_t r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
      switch (c.bpp) {
        case 16:
          // The green mask picks the 16-bit layout: 0x07E0 packs 5-6-5, anything else, including
          // the zero masks of compression 0, packs 5-5-5 with the top bit clear.
          if (c.masks[1] == 0x07E0) values.push_back(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
          else values.push_back(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
          break;
        case 24: values.push_back(rgb); break;
        // The top byte is an alpha of 50 per column, 0 at x = 0 up to 200 at x = 4, read back by
        // the alpha test.
        case 32: values.push_back(rgb | (static_cast<uint32_t>(x * 50) << 24)); break;
        // Depths of 8 bits and below store palette indexes, not colours.
        default: values.push_back(static_cast<uint32_t>(IndexAt(x, y, colours))); break;
      }
    }
  }
  if (layoutOut) *layoutOut = s;
  return builtinfix::WriteBmp(s, builtinfix::PackBmpRows(kW, kH, c.bpp, values));
}

// GetPixelColor counts y from the bottom line, the same way ColourAt does, so no flip is needed
// here.
void ExpectPicture(const CDibImage& image, const BmpCase& c) {
  ASSERT_EQ(image.GetWidth(), static_cast<uint32_t>(kW));
  ASSERT_EQ(image.GetHeight(), static_cast<uint32_t>(kH));
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      uint32_t want = c.bpp <= 8 ? PaletteColour(IndexAt(x, y, 1 << c.bpp)) : ColourAt(x, y);
      // 16-bit channels keep only their top 5 bits, or 6 for 5-6-5 green: blue 140 from
      // ColourAt(2, 1) is expected back as 140 & 0xF8 = 136.
      if (c.bpp == 16) want &= (c.masks[1] == 0x07E0) ? 0xF8FCF8 : 0xF8F8F8;
      const DibRgbQuad got = image.GetPixelColor(x, y, false);
      EXPECT_EQ((static_cast<uint32_t>(got.rgbRed) << 16) | (got.rgbGreen << 8) | got.rgbBlue, want)
          << "x " << x << " y " << y;
      // Core-header entries have no fourth byte, and the others carry 0x55 there; both must read
      // back as 0.
      if (c.bpp <= 8) { EXPECT_EQ(got.rgbReserved, 0); }
    }
  }
}

class BmpVariants : public ::testing::TestWithParam<BmpCase> {};

// Type code 1 is what this decoder reports; 16- and 32-bit sources come out as 24-bit images.
TEST_P(BmpVariants, DecodesEveryPixel) {
  const BmpCase c = GetParam();
  CDibImageBMP image;
  ASSERT_TRUE(Decode(image, MakeFile(c))) << image.GetLastError();
  EXPECT_EQ(image.GetType(), 1u);
  EXPECT_EQ(image.GetBpp(), c.bpp <= 8 ? c.bpp : 24);
  ExpectPicture(image, c);
}

TEST_P(BmpVariants, TopDownTwinGivesTheSameImage) {
  const BmpCase c = GetParam();
  if (c.headerSize == 12) GTEST_SKIP() << "core headers hold unsigned heights";
  CDibImageBMP image;
  // With -kH MakeFile writes the top line first, while ExpectPicture still expects y counted from
  // the bottom.
  ASSERT_TRUE(Decode(image, MakeFile(c, -kH))) << image.GetLastError();
  ExpectPicture(image, c);
}

// Covers the 12-byte header at 1, 4, 8 and 24 bits, the 40-byte header at 1, 4, 8, 16, 24 and 32
// bits with bit fields at 16 and 32, the 64-byte header at 8 and 24, and the 124-byte header at 24
// and with bit fields at 16 and 32.
INSTANTIATE_TEST_SUITE_P(
    All, BmpVariants,
    ::testing::Values(BmpCase{12, 1, 0, {}}, BmpCase{12, 4, 0, {}}, BmpCase{12, 8, 0, {}}, BmpCase{12, 24, 0, {}},
                      BmpCase{40, 1, 0, {}}, BmpCase{40, 4, 0, {}}, BmpCase{40, 8, 0, {}}, BmpCase{40, 16, 0, {}},
                      BmpCase{40, 16, 3, {0xF800, 0x07E0, 0x001F}}, BmpCase{40, 24, 0, {}}, BmpCase{40, 32, 0, {}},
                      BmpCase{40, 32, 3, {0x00FF0000, 0x0000FF00, 0x000000FF}}, BmpCase{64, 8, 0, {}},
                      BmpCase{64, 24, 0, {}}, BmpCase{124, 16, 3, {0xF800, 0x07E0, 0x001F}},
                      BmpCase{124, 32, 3, {0x00FF0000, 0x0000FF00, 0x000000FF}}, BmpCase{124, 24, 0, {}}));

// Alpha at (3, 1) is 3 * 50 = 150 and column 0 holds 0, so a file with some non-zero alpha keeps
// every value, zeros included.
TEST(DibImageBMP, ThirtyTwoBitsKeepAlphaOrTurnOpaque) {
  CDibImageBMP withAlpha;
  ASSERT_TRUE(Decode(withAlpha, MakeFile(BmpCase{40, 32, 0, {}})));
  ASSERT_TRUE(withAlpha.AlphaIsValid());
  EXPECT_EQ(withAlpha.AlphaGet(3, 1), 150);
  EXPECT_EQ(withAlpha.AlphaGet(0, 2), 0);

  // A second file in which every alpha byte is 0; the decoder treats it as opaque, giving 255 for
  // both pixels.
  BmpLayout s;
  s.width = 2;
  s.height = 1;
  s.bpp = 32;
  CDibImageBMP zeros;
  // Two 32-bit pixels stored blue, green, red, alpha; 8 bytes is a whole row, so no padding
  // follows.
  ASSERT_TRUE(Decode(zeros, builtinfix::WriteBmp(s, {1, 2, 3, 0, 4, 5, 6, 0})));
  ASSERT_TRUE(zeros.AlphaIsValid());
  EXPECT_EQ(zeros.AlphaGet(0, 0), 255);
  EXPECT_EQ(zeros.AlphaGet(1, 0), 255);
}

TEST(DibImageBMP, Bitfield2RGBTakesEachChannelFromItsOwnMask) {
  struct Case {
    uint32_t masks[3];
    uint32_t value;
    uint8_t r, g, b;
  };
  const Case cases[] = {
      {{0x7C00, 0x03E0, 0x001F}, 0x7FFF, 248, 248, 248},      // 5-5-5
      {{0xF800, 0x07E0, 0x001F}, 0x07E0, 0, 252, 0},          // 5-6-5
      {{0x0F00, 0x00F0, 0x000F}, 0x0F3A, 240, 48, 160},       // 4-4-4: blue keeps its own width
      {{0x3FF00000, 0x000FFC00, 0x000003FF}, 0x3FF003FF, 255, 0, 255},  // 10-bit channels: their top 8 bits
      {{0x00FF0000, 0, 0x000000FF}, 0x00123456, 0x12, 0, 0x56},        // an empty mask gives 0
  };
  for (const Case& c : cases) {
    // A red mask above 16 bits marks the 32-bit cases; the empty-green case is 32-bit because its
    // red mask is 0x00FF0000.
    const bool sixteen = c.masks[0] <= 0xFFFF;
    // The value is laid out little-endian, as it sits in a file.
    uint8_t src[4] = {static_cast<uint8_t>(c.value), static_cast<uint8_t>(c.value >> 8), static_cast<uint8_t>(c.value >> 16),
                      static_cast<uint8_t>(c.value >> 24)};
    uint8_t dst[3] = {};
    // One pixel comes out in blue, green, red order, so dst[2] is red. For 4-4-4, 0x0F3A splits
    // into red 0xF, green 0x3, blue 0xA, each moved to the top of a byte as 240, 48 and 160.
    CDibImageBMP::Bitfield2RGB(src, dst, 1, c.masks[0], c.masks[1], c.masks[2], sixteen ? 16 : 32);
    EXPECT_EQ(dst[2], c.r) << std::hex << c.value;
    EXPECT_EQ(dst[1], c.g) << std::hex << c.value;
    EXPECT_EQ(dst[0], c.b) << std::hex << c.value;
  }
}

TEST(DibImageBMP, DecodesRunLengthEscapes) {
  // 8 x 4 at 8 bits: a run, end of line, a delta, literals with padding, end of bitmap.
  BmpLayout s;
  s.width = 8;
  s.height = 4;
  s.bpp = 8;
  s.compression = 1;
  // 256 four-byte entries whose first, blue, byte equals the index.
  for (int i = 0; i < 256; ++i) s.palette.insert(s.palette.end(), {static_cast<uint8_t>(i), 0, 0, 0});
  // RLE8 pairs are a count then an index, or 0 then an escape: 0 ends the line, 1 ends the bitmap,
  // 2 is a delta of two bytes, 3 or more is that many literals padded to an even length. The first
  // coded row is the bottom line, y = 0.
  const Bytes rle8 = {3, 7, 0, 0,           // row 0: 7 7 7, end of line
                      0, 2, 2, 1,           // delta: 2 right, 1 up
                      0, 3, 9, 10, 11, 0,   // literals 9 10 11 (padded)
                      0, 1};                // end of bitmap
  CDibImageBMP image;
  ASSERT_TRUE(Decode(image, builtinfix::WriteBmp(s, rle8))) << image.GetLastError();
  // The delta from the start of row 1 lands at x = 2 of row 2, so rows 1 and 3 are never written
  // and stay index 0, as do the pixels after each run.
  const uint8_t row0[8] = {7, 7, 7, 0, 0, 0, 0, 0};
  const uint8_t row2[8] = {0, 0, 9, 10, 11, 0, 0, 0};
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(image.GetPixelIndex(x, 0), row0[x]) << x;
    EXPECT_EQ(image.GetPixelIndex(x, 1), 0) << x;
    EXPECT_EQ(image.GetPixelIndex(x, 2), row2[x]) << x;
    EXPECT_EQ(image.GetPixelIndex(x, 3), 0) << x;
  }

  s.bpp = 4;
  s.compression = 2;
  // 16 four-byte entries for 4 bits.
  s.palette.resize(64);
  // An RLE4 run alternates the high and low nibble of its byte, and literals pack two nibbles per
  // byte.
  const Bytes rle4 = {5, 0x12,              // 1 2 1 2 1
                      0, 0,                 // end of line
                      0, 3, 0x34, 0x50,     // literals 3 4 5 (two bytes, even)
                      0, 1};
  CDibImageBMP four;
  ASSERT_TRUE(Decode(four, builtinfix::WriteBmp(s, rle4))) << four.GetLastError();
  const uint8_t f0[8] = {1, 2, 1, 2, 1, 0, 0, 0};
  const uint8_t f1[8] = {3, 4, 5, 0, 0, 0, 0, 0};
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(four.GetPixelIndex(x, 0), f0[x]) << x;
    EXPECT_EQ(four.GetPixelIndex(x, 1), f1[x]) << x;
  }
}

TEST(DibImageBMP, ReadsDataWithoutFileHeader) {
  BmpLayout s;
  Bytes file = MakeFile(BmpCase{40, 24, 0, {}}, kH, &s);
  // Dropping the 14-byte file header leaves data that starts at the 40-byte info header, which
  // must still decode to the same picture.
  file.erase(file.begin(), file.begin() + 14);
  CDibImageBMP image;
  ASSERT_TRUE(Decode(image, file)) << image.GetLastError();
  ExpectPicture(image, BmpCase{40, 24, 0, {}});
}

TEST(DibImageBMP, HugeColourCountReadsOnlyThePalette) {
  BmpLayout s;
  s.width = 2;
  s.height = 1;
  s.bpp = 1;
  // A colour count far beyond what 1 bit allows; the picture must still decode with the two
  // entries that follow.
  s.clrUsed = 0x80000000u;
  s.palette = {0, 0, 0, 0, 255, 255, 255, 0};
  CDibImageBMP image;
  // 0x40 sets the second bit from the top, so pixel 0 has index 0 (black) and pixel 1 index 1
  // (white); the three zero bytes pad the row to 4 bytes.
  ASSERT_TRUE(Decode(image, builtinfix::WriteBmp(s, {0x40, 0, 0, 0}))) << image.GetLastError();
  EXPECT_EQ(image.GetPixelColor(1, 0).rgbRed, 255);
  EXPECT_EQ(image.GetPixelColor(0, 0).rgbRed, 0);
}

TEST(DibImageBMP, RefusesImpossibleSizes) {
  // INT32_MIN cannot be negated in int32_t, so it cannot mark a top-down file and is refused at
  // the info header.
  for (int32_t bad : {INT32_MIN}) {
    BmpLayout s;
    s.height = bad;
    CDibImageBMP image;
    EXPECT_FALSE(Decode(image, builtinfix::WriteBmp(s, Bytes(64, 0))));
    EXPECT_STREQ(image.GetLastError(), "Error reading BMP info");
  }
  BmpLayout s;
  // A negative width is refused with the same message.
  s.width = -3;
  CDibImageBMP image;
  EXPECT_FALSE(Decode(image, builtinfix::WriteBmp(s, Bytes(64, 0))));
  EXPECT_STREQ(image.GetLastError(), "Error reading BMP info");
}

TEST(DibImageBMP, ReportsItsMessages) {
  struct Case {
    const char* name;
    Bytes file;
    const char* message;
  };
  BmpLayout rle24;
  rle24.compression = 1;
  BmpLayout rle32;
  rle32.bpp = 32;
  rle32.compression = 1;
  BmpLayout jpeg8;
  jpeg8.bpp = 8;
  jpeg8.compression = 4;
  // A 52-byte header with sizeImageFromRows off must fail at the info header.
  BmpLayout odd;
  odd.headerSize = 52;
  odd.sizeImageFromRows = false;
  const Case cases[] = {
      {"empty", {}, "Not a BMP"},
      {"compressed 24 bits", builtinfix::WriteBmp(rle24, Bytes(16, 0)), "unknown compression"},
      {"compressed 32 bits", builtinfix::WriteBmp(rle32, Bytes(32, 0)), "unknown compression"},
      {"JPEG in 8 bits", builtinfix::WriteBmp(jpeg8, Bytes(16, 0)), "compression type not supported"},
      {"large header without image size", builtinfix::WriteBmp(odd, Bytes(16, 0)), "Error reading BMP info"},
  };
  for (const Case& c : cases) {
    CDibImageBMP image;
    EXPECT_FALSE(Decode(image, c.file)) << c.name;
    EXPECT_STREQ(image.GetLastError(), c.message) << c.name;
  }
  // SetEscape(-1) requests the size only: Decode succeeds, the width is filled in and the last
  // message reports it.
  CDibImageBMP header;
  header.SetEscape(-1);
  EXPECT_TRUE(Decode(header, MakeFile(BmpCase{40, 24, 0, {}})));
  EXPECT_EQ(header.GetWidth(), static_cast<uint32_t>(kW));
  EXPECT_STREQ(header.GetLastError(), "output dimensions returned");
}

// A compression word the depth cannot have is refused before the declared picture is allocated: 54 bytes
// declaring a picture past the memory cap say what is wrong with them, not that the picture is too large
// (they used to allocate whatever the cap let through, 243 MB for the file found, before failing).
TEST(DibImageBMP, UnsupportedCompressionIsRefusedBeforeTheAllocation) {
  const struct {
    uint16_t bpp;
    uint32_t compression;
    const char* message;
  } kCases[] = {{24, 1, "unknown compression"}, {24, 3, "unknown compression"}, {32, 2, "unknown compression"},
                {8, 3, "compression type not supported"}, {4, 5, "compression type not supported"},
                {1, 3, "compression type not supported"}};
  // With 30000 x 30000 declared and no pixel data at all, only a check made before allocating and
  // reading can yield the listed message.
  for (const auto& c : kCases) {
    BmpLayout s;
    s.width = 30000;
    s.height = 30000;
    s.bpp = c.bpp;
    s.compression = c.compression;
    s.sizeImageFromRows = false;
    CDibImageBMP image;
    EXPECT_FALSE(Decode(image, builtinfix::WriteBmp(s, {}))) << c.bpp << "/" << c.compression;
    EXPECT_STREQ(image.GetLastError(), c.message) << c.bpp << "/" << c.compression;
  }
}

TEST(DibImageBMP, BadInputFailsCleanly) {
  // Messages accepted as the decoder's last error for damaged input.
  const std::set<std::string> allowed = {"Not a BMP", "Error reading BMP info", "can't allocate memory",
                                         "unknown compression", "compression type not supported",
                                         "DIBIMAGE_MAX_MEMORY exceeded", "corrupted BMP",
                                         "CDibImage::Create : width and height must be greater than zero"};
  // An 8-bit palette file and a 32-bit bit-field file with a 124-byte header; 14 + 40 below is the
  // file header plus a 40-byte info header.
  const Bytes files[] = {MakeFile(BmpCase{40, 8, 0, {}}), MakeFile(BmpCase{124, 32, 3, {0xFF0000, 0xFF00, 0xFF}})};
  for (const Bytes& file : files) {
    const std::string problem = builtinfix::CheckBadInput(
        file, 14 + 40,
        [](const Bytes& data, std::string& error) {
          CDibImageBMP image;
          const bool ok = Decode(image, data);
          error = image.GetLastError();
          return ok;
        },
        allowed);
    // An empty string from CheckBadInput means it found no problem.
    EXPECT_EQ(problem, "");
  }
}

}  // namespace
