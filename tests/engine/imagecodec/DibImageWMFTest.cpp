#include <gtest/gtest.h>

#include "BuiltinFixtures.h"
#include "engine/imagecodec/DibImageWMF.h"
#include "engine/imagecodec/DibMemFile.h"

using builtinfix::Bytes;

namespace {

bool Decode(CDibImageWMF& image, const Bytes& file) {
  CDibMemFile f(const_cast<uint8_t*>(file.data()), static_cast<int32_t>(file.size()));
  return image.Decode(&f);
}

// The colour at (x, y) counted from the top left, as 0xRRGGBB.
uint32_t ColourAt(const CDibImage& image, int32_t x, int32_t yFromTop) {
  const DibRgbQuad c = image.GetPixelColor(x, static_cast<int32_t>(image.GetHeight()) - 1 - yFromTop, false);
  return (uint32_t{c.rgbRed} << 16) | (uint32_t{c.rgbGreen} << 8) | c.rgbBlue;
}

constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000, kBlue = 0x0000FF;

struct Probe {
  int32_t x, y;
  uint32_t colour;
};

// Points of the shapes picture (see WriteShapesWmf) well inside or outside its shapes.
const Probe kShapeProbes[] = {
    {3, 3, kWhite},      // background, top left
    {57, 29, kRed},      // middle of the rectangle
    {22, 13, kRed},      // near the rectangle's top left corner
    {93, 45, kRed},      // near its bottom right corner
    {100, 29, kWhite},   // right of the rectangle
    {144, 57, kBlue},    // middle of the ellipse
    {118, 57, kBlue},    // near its left end
    {120, 33, kWhite},   // inside the ellipse's box, outside the ellipse
    {170, 83, kWhite},
    {188, 92, kWhite},   // background, bottom right
};

// The shapes metafile with its header's largest record (in words) misstated.
Bytes WithLargestRecord(uint32_t words) {
  Bytes file = builtinfix::WriteShapesWmf();
  for (int i = 0; i < 4; ++i) file[22 + 12 + i] = static_cast<uint8_t>(words >> (8 * i));
  return file;
}

TEST(DibImageWMF, DrawsBothKindsOverWhite) {
  const struct {
    const char* name;
    Bytes file;
  } files[] = {
      {"placeable Windows metafile", builtinfix::WriteShapesWmf()},
      // The header's largest record is only a hint: neither a huge nor a short one changes the picture.
      {"Windows metafile with a 4 GB largest record", WithLargestRecord(0x78800008u)},
      {"Windows metafile with an empty largest record", WithLargestRecord(0)},
      {"enhanced metafile", builtinfix::WriteShapesEmf()},
      // A frame of exactly the bounds: 192 x 96 pixels of the fixture's reference device.
      {"enhanced metafile with its frame", builtinfix::WriteShapesEmf({0, 0, 6000, 3000})},
  };
  for (const auto& f : files) {
    CDibImageWMF image;
    ASSERT_TRUE(Decode(image, f.file)) << f.name << ": " << image.GetLastError();
    EXPECT_EQ(image.GetWidth(), 192u) << f.name;
    EXPECT_EQ(image.GetHeight(), 96u) << f.name;
    EXPECT_EQ(image.GetBpp(), 24) << f.name;
    EXPECT_EQ(image.GetType(), 10u) << f.name;
    for (const Probe& p : kShapeProbes) {
      EXPECT_EQ(ColourAt(image, p.x, p.y), p.colour) << f.name << " at " << p.x << "," << p.y;
    }
  }
}

TEST(DibImageWMF, DrawsTheBitmapsOfBothKinds) {
  const Probe probes[] = {
      {72, 36, kRed}, {120, 36, 0x00FF00}, {72, 60, kBlue}, {120, 60, 0xFFFF00}, {20, 10, kWhite}, {170, 85, kWhite},
  };
  for (const Bytes& file : {builtinfix::WriteBitmapWmf(), builtinfix::WriteBitmapEmf()}) {
    CDibImageWMF image;
    ASSERT_TRUE(Decode(image, file)) << image.GetLastError();
    for (const Probe& p : probes) EXPECT_EQ(ColourAt(image, p.x, p.y), p.colour) << p.x << "," << p.y;
  }
}

TEST(DibImageWMF, DrawsTextEvenWithMarkupCharacters) {
  // Both libraries write text into SVG; "&" and "<" in it must not spoil the picture.
  for (const std::string text : {"Hello", "A&B<C>"}) {
    for (const Bytes& file : {builtinfix::WriteTextWmf(text), builtinfix::WriteTextEmf(text)}) {
      CDibImageWMF image;
      ASSERT_TRUE(Decode(image, file)) << text << ": " << image.GetLastError();
      int inked = 0, stray = 0;
      for (int32_t y = 0; y < 96; ++y) {
        for (int32_t x = 0; x < 192; ++x) {
          const bool dark = (ColourAt(image, x, y) & 0xFF) < 0x80;
          // The text runs from (20, 10), some 24 pixels high and at most 18 pixels a character wide.
          if (x >= 16 && x < 24 + 18 * static_cast<int32_t>(text.size()) && y >= 4 && y < 44) inked += dark;
          else stray += dark;
        }
      }
      EXPECT_GT(inked, 40) << text;
      EXPECT_EQ(stray, 0) << text;
    }
  }
}

TEST(DibImageWMF, TheEnhancedPictureFrameFillsThePicture) {
  // A frame twice the bounds each way: the drawing lands at half its coordinates.
  CDibImageWMF image;
  ASSERT_TRUE(Decode(image, builtinfix::WriteShapesEmf({0, 0, 12000, 6000}))) << image.GetLastError();
  EXPECT_EQ(ColourAt(image, 28, 14), kRed);
  EXPECT_EQ(ColourAt(image, 72, 28), kBlue);
  EXPECT_EQ(ColourAt(image, 57, 40), kWhite);
  EXPECT_EQ(ColourAt(image, 144, 57), kWhite);
}

TEST(DibImageWMF, MeasuresPlaceableFilesAt96Dpi) {
  struct Case {
    int16_t left, top, right, bottom;
    uint16_t inch;
    int32_t width, height;
  };
  const Case cases[] = {
      {0, 0, 1440, 720, 1440, 96, 48},
      {-100, -50, 900, 950, 1000, 96, 96},
      {0, 0, 10, 5, 3, 320, 160},
  };
  for (const Case& c : cases) {
    CDibImageWMF image;
    image.SetEscape(-1);
    ASSERT_TRUE(Decode(image, builtinfix::WritePlaceableWmf(c.left, c.top, c.right, c.bottom, c.inch)));
    EXPECT_EQ(image.GetWidth(), static_cast<uint32_t>(c.width));
    EXPECT_EQ(image.GetHeight(), static_cast<uint32_t>(c.height));
    EXPECT_EQ(image.GetType(), 10u);
    EXPECT_STREQ(image.GetLastError(), "output dimensions returned");
  }
}

TEST(DibImageWMF, MeasuresEnhancedFilesByTheirBounds) {
  CDibImageWMF image;
  image.SetEscape(-1);
  ASSERT_TRUE(Decode(image, builtinfix::WriteEmf(10, 20, 310, 220)));
  EXPECT_EQ(image.GetWidth(), 300u);
  EXPECT_EQ(image.GetHeight(), 200u);
}

TEST(DibImageWMF, AnEmptyMetafileIsAWhitePicture) {
  for (const Bytes& file : {builtinfix::WritePlaceableWmf(0, 0, 1440, 720, 1440), builtinfix::WriteEmf(0, 0, 96, 48)}) {
    CDibImageWMF image;
    ASSERT_TRUE(Decode(image, file)) << image.GetLastError();
    EXPECT_EQ(image.GetWidth(), 96u);
    EXPECT_EQ(image.GetHeight(), 48u);
    EXPECT_EQ(ColourAt(image, 0, 0), kWhite);
    EXPECT_EQ(ColourAt(image, 95, 47), kWhite);
  }
}

TEST(DibImageWMF, ScalesLargeSizesTo4000Pixels) {
  struct Case {
    int32_t right, bottom;
    int32_t width, height;
  };
  const Case cases[] = {{8000, 2000, 4000, 1000}, {1000, 10000, 400, 4000}, {4000, 4000, 4000, 4000},
                        {12000, 9000, 4000, 3000}};
  for (const Case& c : cases) {
    // A cancel request stops the decode after the size is settled, before anything is drawn.
    CDibImageWMF image;
    image.SetEscape(1);
    EXPECT_FALSE(Decode(image, builtinfix::WriteEmf(0, 0, c.right, c.bottom)));
    EXPECT_EQ(image.GetPlaybackWidth(), c.width) << c.right << "x" << c.bottom;
    EXPECT_EQ(image.GetPlaybackHeight(), c.height) << c.right << "x" << c.bottom;
  }
  CDibImageWMF drawn;
  ASSERT_TRUE(Decode(drawn, builtinfix::WriteEmf(0, 0, 8000, 2000))) << drawn.GetLastError();
  EXPECT_EQ(drawn.GetWidth(), 4000u);
  EXPECT_EQ(drawn.GetHeight(), 1000u);
  EXPECT_EQ(ColourAt(drawn, 3999, 999), kWhite);
}

TEST(DibImageWMF, ReportsItsMessages) {
  Bytes plainWmf = builtinfix::WritePlaceableWmf(0, 0, 100, 100, 96);
  plainWmf.erase(plainWmf.begin(), plainWmf.begin() + 22);  // no placeable header
  Bytes badType = builtinfix::WritePlaceableWmf(0, 0, 100, 100, 96);
  badType[22] = 3;
  Bytes tooLong = builtinfix::WritePlaceableWmf(0, 0, 100, 100, 96);
  tooLong[22 + 6] = 200;  // metafile size beyond the file
  Bytes badInch = builtinfix::WritePlaceableWmf(0, 0, 100, 100, 0);
  Bytes badEmf = builtinfix::WriteEmf(0, 0, 10, 10);
  badEmf[40] = 'X';
  // Records that break the chain: one longer than the metafile, one shorter than its own header.
  Bytes shortWmf = builtinfix::WriteShapesWmf();
  shortWmf[22 + 6] = 8;  // a metafile of 8 words, shorter than its own header
  for (int i = 1; i < 4; ++i) shortWmf[22 + 6 + i] = 0;
  Bytes wmfOverrun = builtinfix::WriteShapesWmf();
  wmfOverrun[22 + 18] = 0xFF;
  Bytes wmfZeroRecord = builtinfix::WriteShapesWmf();
  wmfZeroRecord[22 + 18] = 0;
  Bytes emfOverrun = builtinfix::WriteShapesEmf();
  emfOverrun[100 + 4] = 0xF0;
  Bytes emfOddRecord = builtinfix::WriteShapesEmf();
  emfOddRecord[100 + 4] = 10;
  // 300 full-picture rectangles on 4000 x 4000 pixels: far beyond the playback's budget.
  Bytes rectangles;
  for (int i = 0; i < 300; ++i) {
    const Bytes r = builtinfix::EmfRecord(43, {0, 0, 4000, 4000});
    rectangles.insert(rectangles.end(), r.begin(), r.end());
  }
  // A bitmap header that claims 30000 x 30000 stored pixels with 16 bytes of them, and one of 2100 x 2100
  // run-length coded pixels whose few bytes would expand past the playback's budget.
  const Bytes hollowDib = builtinfix::WriteDib(30000, 30000, 24, 0, Bytes(16, 0));
  const Bytes bigRleDib = builtinfix::WriteDib(2100, 2100, 8, 1, {0, 1});
  const struct {
    const char* name;
    Bytes file;
    const char* message;
  } cases[] = {
      {"bad checksum", builtinfix::WritePlaceableWmf(0, 0, 100, 100, 96, true), "corrupted WMF"},
      {"no placeable header", plainWmf, "corrupted WMF"},
      {"metafile type 3", badType, "corrupted WMF"},
      {"size beyond the file", tooLong, "corrupted WMF"},
      {"0 units per inch", badInch, "corrupted WMF"},
      {"EMF signature", badEmf, "corrupted WMF"},
      {"WMF shorter than its header", shortWmf, "corrupted WMF"},
      {"WMF record past the end", wmfOverrun, "corrupted WMF"},
      {"WMF record of no words", wmfZeroRecord, "corrupted WMF"},
      {"EMF record past the end", emfOverrun, "corrupted WMF"},
      {"EMF record of 10 bytes", emfOddRecord, "corrupted WMF"},
      {"too many full-picture records", builtinfix::WriteEmf(0, 0, 4000, 4000, rectangles), "WMF too complex"},
      {"WMF bitmap without its bits", builtinfix::WriteBitmapWmf(hollowDib), "corrupted WMF"},
      {"EMF bitmap without its bits", builtinfix::WriteBitmapEmf(hollowDib), "corrupted WMF"},
      {"WMF bitmap of 4.4M pixels", builtinfix::WriteBitmapWmf(bigRleDib), "WMF too complex"},
      {"EMF bitmap of 4.4M pixels", builtinfix::WriteBitmapEmf(bigRleDib), "WMF too complex"},
      {"empty box", builtinfix::WritePlaceableWmf(5, 5, 5, 100, 96), "empty WMF"},
      {"empty bounds", builtinfix::WriteEmf(10, 10, 10, 20), "empty WMF"},
      {"inverted bounds", builtinfix::WriteEmf(10, 10, 0, 20), "empty WMF"},
      {"scaled to no height", builtinfix::WriteEmf(0, 0, 100000, 10),
       "CDibImage::Create : width and height must be greater than zero"},
      {"empty file", {}, "corrupted WMF"},
  };
  for (const auto& c : cases) {
    CDibImageWMF image;
    EXPECT_FALSE(Decode(image, c.file)) << c.name;
    EXPECT_STREQ(image.GetLastError(), c.message) << c.name;
    EXPECT_FALSE(image.IsValid()) << c.name;
  }
}

TEST(DibImageWMF, ACancelRequestStopsThePlayback) {
  for (const Bytes& file : {builtinfix::WriteShapesWmf(), builtinfix::WriteShapesEmf()}) {
    CDibImageWMF image;
    image.SetEscape(1);
    EXPECT_FALSE(Decode(image, file));
    EXPECT_STREQ(image.GetLastError(), "Cancelled");
    EXPECT_FALSE(image.IsValid());
  }
}

TEST(DibImageWMF, BadInputFailsCleanly) {
  const std::set<std::string> allowed = {"corrupted WMF", "empty WMF", "WMF too complex",
                                         "CDibImage::Create : width and height must be greater than zero"};
  // The bytes changed are the headers and the first records (a decode costs milliseconds here, libwmf
  // loading a font each time); the fuzz target covers the rest.
  const struct {
    Bytes file;
    size_t changedBytes;
  } files[] = {{builtinfix::WriteShapesWmf(), 72}, {builtinfix::WriteShapesEmf(), 160}};
  for (const auto& [file, changedBytes] : files) {
    const std::string problem = builtinfix::CheckBadInput(
        file, changedBytes,
        [](const Bytes& data, std::string& error) {
          // Changed sizes are measured only when they grow past 1000 pixels: drawing thousands of
          // those pictures would take minutes, and large pictures have their own tests.
          CDibImageWMF measured;
          measured.SetEscape(-1);
          if (Decode(measured, data) && (measured.GetWidth() > 1000 || measured.GetHeight() > 1000)) return true;
          CDibImageWMF image;
          const bool ok = Decode(image, data);
          error = image.GetLastError();
          if (ok && (image.GetWidth() > 1000 || image.GetHeight() > 1000)) {
            error = "drawn larger than measured";
            return false;
          }
          return ok;
        },
        allowed);
    EXPECT_EQ(problem, "") << file.size() << " bytes";
  }
}

}  // namespace
