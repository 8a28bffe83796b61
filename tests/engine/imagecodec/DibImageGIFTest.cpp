/*
 * Writes GIF files with the fixture writer from a GifLayout of screen size, tables and frames, and
 * checks what CDibImageGIF decodes. Pattern and Table give every frame known indexes and colours.
 * ExpectIndexes compares each decoded pixel with them after turning GIF's top-down rows into the
 * image's bottom-up ones. The tests cover 87a and 89a files, global and local tables, interlacing,
 * a full 4096-entry dictionary, transparency, frames smaller than the screen, disposal, frame
 * choice, header-only decoding and damaged data.
 */
#include <gtest/gtest.h>

#include "BuiltinFixtures.h"
#include "engine/imagecodec/DibImageGIF.h"
#include "engine/imagecodec/DibMemFile.h"

using builtinfix::Bytes;
using builtinfix::GifFrame;
using builtinfix::GifLayout;

namespace {

bool Decode(CDibImageGIF& image, const Bytes& file) {
  CDibMemFile f(const_cast<uint8_t*>(file.data()), static_cast<int32_t>(file.size()));
  return image.Decode(&f);
}

// Each entry is red i * 7 + seed, green 255 - i, blue i * 3 + seed, each cut to a byte; entry 3
// with seed 9 has red 30.
Bytes Table(int entries, int seed) {
  Bytes t;
  t.reserve(static_cast<size_t>(entries) * 3);  // whole before it grows, as GCC sees no overrun then
  for (int i = 0; i < entries; ++i) {
    t.insert(t.end(), {static_cast<uint8_t>(i * 7 + seed), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 3 + seed)});
  }
  return t;
}

// Indexes in top-down row order, (x / 2 + 3y) % colours, so neighbouring pairs of pixels share an
// index and each row shifts by 3.
Bytes Pattern(int w, int h, int colours) {
  Bytes p;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) p.push_back(static_cast<uint8_t>((x / 2 + y * 3) % colours));
  }
  return p;
}

GifFrame FullFrame(int w, int h, int colours) {
  GifFrame f;
  f.width = static_cast<uint16_t>(w);
  f.height = static_cast<uint16_t>(h);
  f.indexes = Pattern(w, h, colours);
  return f;
}

// Frame row y is image row height - 1 - y; the red check also shows that the expected table was
// applied.
void ExpectIndexes(const CDibImage& image, const GifFrame& f, const Bytes& table) {
  ASSERT_EQ(image.GetWidth(), f.width);
  ASSERT_EQ(image.GetHeight(), f.height);
  for (int y = 0; y < f.height; ++y) {
    for (int x = 0; x < f.width; ++x) {
      const int index = f.indexes[static_cast<size_t>(y) * f.width + x];
      ASSERT_EQ(image.GetPixelIndex(x, f.height - 1 - y), index) << "x " << x << " yTop " << y;
      ASSERT_EQ(image.GetPixelColor(x, f.height - 1 - y).rgbRed, table[index * 3]);
    }
  }
}

struct GifCase {
  const char* name;
  // 89a files also carry a comment and an application extension.
  bool is89a;
  // When false, the table goes on the frame as a local table.
  bool global;
  int colours;
  bool interlaced;
  int codeSize;  // 0: from the table
};

class GifVariants : public ::testing::TestWithParam<GifCase> {};

TEST_P(GifVariants, DecodesTheFrame) {
  const GifCase c = GetParam();
  GifLayout s;
  s.is89a = c.is89a;
  s.width = 7;
  s.height = 11;
  s.comment = c.is89a;
  s.application = c.is89a;
  GifFrame f = FullFrame(7, 11, c.colours);
  f.interlaced = c.interlaced;
  f.codeSize = c.codeSize;
  const Bytes table = Table(c.colours, 5);
  (c.global ? s.globalTable : f.localTable) = table;
  // The extra global table must lose to the frame's local one.
  if (!c.global) s.globalTable = Table(4, 100);  // replaced by the local table
  s.frames = {f};
  CDibImageGIF image;
  ASSERT_TRUE(Decode(image, builtinfix::WriteGif(s))) << c.name;
  EXPECT_EQ(image.GetType(), 2u);
  // Depth follows the table size: 2 colours give 1 bit, up to 16 give 4, more give 8.
  EXPECT_EQ(image.GetBpp(), c.colours <= 2 ? 1 : (c.colours <= 16 ? 4 : 8));
  EXPECT_EQ(image.GetNumFrames(), 1);
  ExpectIndexes(image, f, table);
}

INSTANTIATE_TEST_SUITE_P(All, GifVariants,
                         ::testing::Values(GifCase{"87a global", false, true, 16, false, 0},
                                           GifCase{"89a global", true, true, 16, false, 0},
                                           GifCase{"89a local", true, false, 4, false, 0},
                                           GifCase{"interlaced twin", true, true, 16, true, 0},
                                           GifCase{"two colours, code size 2", true, true, 2, false, 2},
                                           GifCase{"256 colours, code size 8", true, true, 256, false, 8},
                                           GifCase{"interlaced 256", false, false, 256, true, 8}),
                         [](const ::testing::TestParamInfo<GifCase>& i) { return "case" + std::to_string(i.index); });

TEST(DibImageGIF, TableFillingTo4096KeepsDecoding) {
  // Pseudo-random pixels fill the dictionary; one stream keeps going without a clear code.
  Bytes pixels;
  // A fixed-seed linear congruential sequence gives the same 8192 random indexes on every run,
  // enough to fill the 4096-entry dictionary.
  uint32_t r = 12345;
  for (int i = 0; i < 64 * 128; ++i) {
    r = r * 1103515245u + 12345u;
    pixels.push_back(static_cast<uint8_t>((r >> 16) & 0xFF));
  }
  // The full table is tested both ways: the encoder keeps coding with it, or it sends a clear code
  // when the table fills.
  for (bool clearWhenFull : {false, true}) {
    GifLayout s;
    s.width = 64;
    s.height = 128;
    s.globalTable = Table(256, 0);
    GifFrame f;
    f.width = 64;
    f.height = 128;
    f.indexes = pixels;
    f.clearWhenFull = clearWhenFull;
    s.frames = {f};
    CDibImageGIF image;
    ASSERT_TRUE(Decode(image, builtinfix::WriteGif(s))) << clearWhenFull;
    ExpectIndexes(image, f, s.globalTable);
  }
}

TEST(DibImageGIF, TransparentIndexWhitensOnlyThePaletteItHas) {
  GifLayout s;
  s.width = 4;
  s.height = 2;
  s.globalTable = Table(8, 1);  // 8 entries in a 16-entry palette
  GifFrame f = FullFrame(4, 2, 8);
  f.transparent = 3;
  s.frames = {f};
  CDibImageGIF image;
  ASSERT_TRUE(Decode(image, builtinfix::WriteGif(s)));
  EXPECT_EQ(image.GetTransIndex(), 3);
  // The 16-entry palette keeps entry 7 with red 7 * 7 + 1 = 50, while entries 8 to 15, absent from
  // the file, have green 255.
  EXPECT_EQ(image.GetNumColors(), 16u);
  EXPECT_EQ(image.GetPaletteColor(7).rgbRed, s.globalTable[21]);
  for (int i = 8; i < 16; ++i) EXPECT_EQ(image.GetPaletteColor(static_cast<uint8_t>(i)).rgbGreen, 255) << i;

  GifLayout two = s;
  // With only 2 entries the palette stays at 2 colours, and index 1 is still reported as
  // transparent.
  two.globalTable = Table(2, 1);
  two.frames[0].indexes = Pattern(4, 2, 2);
  two.frames[0].transparent = 1;
  CDibImageGIF small;
  ASSERT_TRUE(Decode(small, builtinfix::WriteGif(two)));
  EXPECT_EQ(small.GetNumColors(), 2u);
  EXPECT_EQ(small.GetTransIndex(), 1);
}

TEST(DibImageGIF, SmallFirstFrameIsDrawnOnTheScreen) {
  GifLayout s;
  s.width = 6;
  s.height = 5;
  s.globalTable = Table(4, 9);
  s.background = 2;
  GifFrame f;
  // A 3 x 2 frame at (1, 2) on a 6 x 5 screen, with top-down indexes and index 3 transparent.
  f.left = 1;
  f.top = 2;
  f.width = 3;
  f.height = 2;
  f.indexes = {0, 1, 3, 3, 1, 0};
  f.transparent = 3;
  s.frames = {f};
  CDibImageGIF image;
  ASSERT_TRUE(Decode(image, builtinfix::WriteGif(s))) << image.GetLastError();
  ASSERT_EQ(image.GetWidth(), 6u);
  ASSERT_EQ(image.GetHeight(), 5u);
  // A frame smaller than the screen gives a 24-bit picture of the whole screen.
  EXPECT_EQ(image.GetBpp(), 24);
  // Turns a top-down row into the image's bottom-up row on the 5-line screen.
  auto red = [&](int x, int yTop) { return image.GetPixelColor(x, 4 - yTop).rgbRed; };
  // Entry 3 has red 3 * 7 + 9 = 30.
  const uint8_t transparentRed = s.globalTable[9];
  EXPECT_EQ(red(0, 0), transparentRed);  // the screen starts as the frame's transparent colour
  EXPECT_EQ(red(1, 2), s.globalTable[0]);
  EXPECT_EQ(red(2, 2), s.globalTable[3]);
  // (3, 2) holds index 3, the transparent one, and (3, 3) holds index 0 from the frame's second
  // row.
  EXPECT_EQ(red(3, 2), transparentRed);
  EXPECT_EQ(red(3, 3), s.globalTable[0]);
  // The 24-bit picture reports transparent index 0 but keeps the transparent colour.
  EXPECT_EQ(image.GetTransIndex(), 0);
  EXPECT_EQ(image.GetTransColor().rgbRed, transparentRed);
}

TEST(DibImageGIF, LaterFramesCompositeOverDisposedOnes) {
  GifLayout s;
  s.width = 2;
  s.height = 1;
  s.globalTable = Table(4, 0);
  s.background = 1;
  GifFrame first = FullFrame(2, 1, 4);
  first.indexes = {0, 0};
  // Disposal 2 on the first frame, set in its control extension, clears it to background index 1
  // before the second frame is drawn.
  first.disposal = 2;
  first.control = true;
  GifFrame second;
  second.left = 1;
  second.width = 1;
  second.height = 1;
  second.indexes = {2};
  s.frames = {first, second};
  CDibImageGIF image;
  // SetFrame must come before Decode to select frame 1.
  image.SetFrame(1);
  ASSERT_TRUE(Decode(image, builtinfix::WriteGif(s))) << image.GetLastError();
  EXPECT_EQ(image.GetNumFrames(), 2);
  EXPECT_EQ(image.GetPixelColor(0, 0).rgbRed, s.globalTable[3]);  // cleared to the background
  // The second frame covers only x = 1, with index 2.
  EXPECT_EQ(image.GetPixelColor(1, 0).rgbRed, s.globalTable[6]);

  CDibImageGIF past;
  // Asking for a third frame fails, but the frame count is still filled in.
  past.SetFrame(2);
  EXPECT_FALSE(Decode(past, builtinfix::WriteGif(s)));
  EXPECT_EQ(past.GetNumFrames(), 2);
}

TEST(DibImageGIF, RefusesHostileData) {
  GifLayout s;
  s.width = 4;
  s.height = 4;
  s.globalTable = Table(4, 0);
  s.frames = {FullFrame(4, 4, 4)};
  Bytes good = builtinfix::WriteGif(s);

  // A code above the next free code: clear (4), 1, then 7 when 6 is the next free one.
  Bytes badCode(good.begin(), good.begin() + 13 + 12 + 10);
  badCode.insert(badCode.end(), {2, 2, 0xCC, 0x01, 0, 0x3B});
  CDibImageGIF image;
  EXPECT_FALSE(Decode(image, badCode));

  GifLayout huge = s;
  huge.width = 65535;
  huge.height = 65535;
  CDibImageGIF screen;
  EXPECT_FALSE(Decode(screen, builtinfix::WriteGif(huge)));
  EXPECT_STREQ(screen.GetLastError(), "DIBIMAGE_MAX_MEMORY exceeded");

  Bytes codeSize = good;
  // The byte after the descriptor is the LZW minimum code size; 12 must be refused.
  codeSize[13 + 12 + 10] = 12;
  CDibImageGIF size;
  EXPECT_FALSE(Decode(size, codeSize));

  CDibImageGIF notGif;
  // A GIF99a signature is refused without setting a message.
  EXPECT_FALSE(Decode(notGif, Bytes{'G', 'I', 'F', '9', '9', 'a', 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_STREQ(notGif.GetLastError(), "");
}

TEST(DibImageGIF, ShortDataLeavesIndexZero) {
  GifLayout s;
  s.width = 8;
  s.height = 8;
  s.globalTable = Table(4, 0);
  GifFrame f = FullFrame(8, 8, 4);
  // Setting bit 0 makes every index odd, so any 0 left marks a pixel the data never reached.
  for (uint8_t& v : f.indexes) v = static_cast<uint8_t>(v | 1);
  s.frames = {f};
  Bytes file = builtinfix::WriteGif(s);
  file.resize(13 + 12 + 10 + 4);  // a few bytes of image data only
  CDibImageGIF image;
  ASSERT_TRUE(Decode(image, file));
  // (7, 0) is the bottom-right pixel, the last in file order; truncated data still decodes
  // successfully.
  EXPECT_EQ(image.GetPixelIndex(7, 0), 0);
}

TEST(DibImageGIF, EscapeStopsAfterHeader) {
  GifLayout s;
  s.width = 9;
  s.height = 3;
  s.globalTable = Table(2, 0);
  s.frames = {FullFrame(9, 3, 2)};
  CDibImageGIF image;
  // SetEscape(-1) stops once the size is known, leaving no pixels.
  image.SetEscape(-1);
  ASSERT_TRUE(Decode(image, builtinfix::WriteGif(s)));
  EXPECT_EQ(image.GetWidth(), 9u);
  EXPECT_FALSE(image.IsValid());
}

TEST(DibImageGIF, BadInputFailsCleanly) {
  GifLayout s;
  s.width = 5;
  s.height = 9;
  s.globalTable = Table(16, 0);
  GifFrame f = FullFrame(5, 9, 16);
  f.interlaced = true;
  f.transparent = 2;
  // A smaller second frame with a local 4-entry table, so each frame choice below decodes a
  // different path.
  GifFrame second = FullFrame(3, 3, 16);
  second.left = 1;
  second.top = 2;
  second.localTable = Table(4, 3);
  second.indexes = Pattern(3, 3, 4);
  s.frames = {f, second};
  for (int frame : {0, 1}) {
    const std::string problem = builtinfix::CheckBadInput(
        builtinfix::WriteGif(s), 13 + 48 + 8 + 10 + 2,
        [frame](const Bytes& data, std::string& error) {
          CDibImageGIF image;
          image.SetFrame(frame);
          const bool ok = Decode(image, data);
          error = image.GetLastError();
          return ok;
        },
        {"", "DIBIMAGE_MAX_MEMORY exceeded", "CDibImage::Create : width and height must be greater than zero"});
    EXPECT_EQ(problem, "") << frame;
  }
}

}  // namespace
