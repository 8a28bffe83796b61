#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

#include "BuiltinFixtures.h"
#include "HostileMetafiles.h"
#include "engine/imagecodec/DibImageWMF.h"
#include "engine/imagecodec/DibMemFile.h"

using builtinfix::Bytes;
using builtinfix::EmfRecord;
using builtinfix::Joined;
using builtinfix::WmfRecord;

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

TEST(DibImageWMF, EachMetafileIsDrawnInAWorkerProcessOfItsOwn) {
  // Whatever one file leaves behind in the libraries, the next is drawn by a process that never saw it.
  std::set<int32_t> processes;
  const Bytes files[] = {builtinfix::WriteShapesWmf(), builtinfix::WriteShapesEmf(), builtinfix::WriteShapesWmf()};
  for (const Bytes& file : files) {
    CDibImageWMF image;
    ASSERT_TRUE(Decode(image, file)) << image.GetLastError();
    EXPECT_EQ(ColourAt(image, 57, 29), kRed);
    EXPECT_GT(image.GetPlaybackCost().workerProcess, 0);
    processes.insert(image.GetPlaybackCost().workerProcess);
  }
  EXPECT_EQ(processes.size(), std::size(files));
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
  // run-length coded pixels (with its two colours) whose few bytes would expand past the playback's budget.
  const Bytes hollowDib = builtinfix::WriteDib(30000, 30000, 24, 0, Bytes(16, 0));
  const Bytes bigRleDib = builtinfix::WriteDib(2100, 2100, 8, 1, {0, 1}, Bytes(8, 0));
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
  // The libraries draw the hundreds of changed files that pass the walk in this process, as in the fuzz
  // target: a fault of theirs fails the test instead of costing one picture, and no file pays for a worker
  // process of its own, which costs more than the drawing (the worker's containment has its own tests).
  struct PlaybackHere {
    PlaybackHere() { CDibImageWMF::SetPlaybackInProcess(true); }
    ~PlaybackHere() { CDibImageWMF::SetPlaybackInProcess(false); }
  } here;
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

// ---- Hostile metafiles ------------------------------------------------------------------------------------

// A file of the metafile fuzz target's seed corpus.
Bytes CorpusFile(const char* name) {
  const char* source = std::getenv("ZEK_SOURCE_DIR");
  std::ifstream in(std::string(source != nullptr ? source : ".") + "/fuzz/codec_wmf/corpus/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t FloatBits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof(bits));
  return bits;
}

constexpr uint32_t kGlyphIndexes = 0x10;  // ETO_GLYPH_INDEX

// `lines` records of `text` in a font `height` logical units high, after the `mapping` records.
Bytes EmfText(int32_t height, const Bytes& mapping = {}, uint32_t options = 0, const std::string& text = "Hello",
              int lines = 1) {
  Bytes records = Joined({mapping, builtinfix::EmfFontRecord(1, height), EmfRecord(37, {1})});
  const Bytes line = builtinfix::EmfTextRecord(text, options);
  for (int i = 0; i < lines; ++i) records.insert(records.end(), line.begin(), line.end());
  return builtinfix::WriteEmf(0, 0, 192, 96, records);
}

// A polyline of `points` points zigzagging between -reach and reach on both axes.
std::vector<int32_t> Zigzag(int points, int32_t reach) {
  std::vector<int32_t> xy;
  for (int i = 0; i < points; ++i) {
    xy.push_back(i % 2 != 0 ? -reach : reach);
    xy.push_back((i / 2) % 2 != 0 ? -reach : reach);
  }
  return xy;
}
Bytes EmfPolyline(const std::vector<int32_t>& xy) {
  std::vector<uint32_t> params = {0, 0, 0, 0, static_cast<uint32_t>(xy.size() / 2)};
  for (int32_t v : xy) params.push_back(static_cast<uint32_t>(v));
  return EmfRecord(4, params);
}
Bytes WmfPolyline(const std::vector<int32_t>& xy) {
  std::vector<uint16_t> params = {static_cast<uint16_t>(xy.size() / 2)};
  for (int32_t v : xy) params.push_back(static_cast<uint16_t>(v));
  return WmfRecord(0x0325, params);
}

// A dashed pen of width 1 along 500 strokes of 185,000 pixels: some 9 million dashes.
Bytes EmfDashedZigzag() {
  return builtinfix::WriteEmf(0, 0, 192, 96,
                              Joined({EmfRecord(38, {1, 1, 1, 0, 0}), EmfRecord(37, {1}), EmfPolyline(Zigzag(500, 65536))}));
}
// The same in a Windows metafile: 1000 strokes of 46,000 units, a dash to every unit.
Bytes WmfDashedZigzag() {
  return builtinfix::WritePlaceableWmf(
      0, 0, 2880, 1440, 1440, false,
      Joined({WmfRecord(0x0103, {8}), WmfRecord(0x020C, {32767, 32767}), WmfRecord(0x02FA, {1, 0, 0, 0, 0}),
              WmfRecord(0x012D, {0}), WmfPolyline(Zigzag(1000, 32767))}),
      1);
}

// A geometric pen 10^8 units wide under a world transform of 10^4: 10^12 pixels on the picture.
Bytes EmfWidePen() {
  const uint32_t stretch = FloatBits(1e4f);
  return builtinfix::WriteEmf(
      0, 0, 192, 96,
      Joined({EmfRecord(35, {stretch, 0, 0, stretch, 0, 0}), EmfRecord(95, {2, 0, 0, 0, 0, 0x10000, 100000000, 0, 0, 0, 0}),
              EmfRecord(37, {2}), EmfPolyline({0, 0, 10, 5, 0, 9})}));
}
// A pen 32767 units wide in a window of 1 unit whose viewport is scaled to some 3.5 * 10^13 points.
Bytes WmfWidePen() {
  return builtinfix::WritePlaceableWmf(
      0, 0, 40, 20, 1, false,
      Joined({WmfRecord(0x0103, {8}), WmfRecord(0x020C, {1, 1}), WmfRecord(0x020E, {32767, 32767}),
              WmfRecord(0x0412, {1, 32767, 1, 32767}), WmfRecord(0x0412, {1, 32767, 1, 32767}),
              WmfRecord(0x02FA, {0, 32767, 0, 0, 0}), WmfRecord(0x012D, {0}), WmfPolyline({0, 0, 10, 5, 0, 9})}),
      1);
}

// A stretched bitmap whose data is a red 2 x 2 PNG.
Bytes EmfPngBitmap() {
  const Bytes png = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44,
                     0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xFD,
                     0xD4, 0x9A, 0x73, 0x00, 0x00, 0x00, 0x10, 0x49, 0x44, 0x41, 0x54, 0x78, 0xDA, 0x63, 0xF8,
                     0xCF, 0xC0, 0x00, 0x44, 0x0C, 0x10, 0x0A, 0x00, 0x1F, 0xEE, 0x03, 0xFD, 0x63, 0x5E, 0xBB,
                     0x5B, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  return builtinfix::WriteBitmapEmf(builtinfix::WriteDib(2, 2, 0, 5, png));
}

// Three small rectangles, then a line of `chars` characters.
Bytes WmfTextAfterRectangles(size_t chars) {
  return builtinfix::WritePlaceableWmf(0, 0, 2880, 1440, 1440, false,
                                       Joined({WmfRecord(0x041B, {100, 100, 0, 0}), WmfRecord(0x041B, {101, 101, 1, 1}),
                                               WmfRecord(0x041B, {102, 102, 2, 2}),
                                               builtinfix::WmfTextOutRecord(std::string(chars, 'W'), 10, 10)}));
}

TEST(DibImageWMF, HostileMetafilesAreRefusedOrDrawnSafely) {
  const struct {
    const char* name;
    Bytes file;
    const char* message;  // null: drawn
    bool inked = false;   // when drawn: something besides white
  } cases[] = {
      {"EMF header's description past the file", CorpusFile("emf-header-overread.emf"), "corrupted WMF"},
      {"EMF font in a slot beyond the header's count", CorpusFile("emf-font-height-panic.emf"), "corrupted WMF"},
      {"WMF bitmap of 1.7 G colours", CorpusFile("wmf-bitmap-palette-5gb.wmf"), "corrupted WMF"},
      // Text in glyph indexes is not drawn: libemf2svg would shut the font library down under the renderer.
      {"EMF text in glyph indexes (corpus)", CorpusFile("emf-text-font-abort.emf"), nullptr},
      {"EMF text in glyph indexes", EmfText(-24, {}, kGlyphIndexes), nullptr},
      // Fonts whose size on the picture the renderer aborts on.
      {"EMF font 2^24 units high", EmfText(-(1 << 24)), "corrupted WMF"},
      {"EMF font enlarged 2^20 times by the viewport",
       EmfText(-24, Joined({EmfRecord(17, {8}), EmfRecord(9, {1, 1}), EmfRecord(11, {1u << 20, 1u << 20})})),
       "corrupted WMF"},
      // libwmf draws in the font a record creates even before it is selected.
      {"WMF font of 32768 inches",
       builtinfix::WritePlaceableWmf(0, 0, 40, 20, 1, false,
                                     Joined({builtinfix::WmfFontRecord(-32768), builtinfix::WmfTextOutRecord("Hello", 3, 1)}),
                                     1),
       "corrupted WMF"},
      // Text the renderer would spend minutes on: a line longer than a picture holds, and large glyphs.
      {"EMF line of 100000 characters", EmfText(-24, {}, 0, std::string(100000, 'W')), "corrupted WMF"},
      {"EMF of 100 lines of 1024 characters", EmfText(-24, {}, 0, std::string(1024, 'W'), 100), "WMF too complex"},
      // Pens, dashes and positions the renderer would spend minutes or gigabytes on.
      {"EMF polyline past the renderer's fixed point", CorpusFile("emf-polyline-past-fixed-point.emf"), "corrupted WMF"},
      {"EMF pen 10^12 pixels wide", EmfWidePen(), "corrupted WMF"},
      {"WMF pen widened by a scaled viewport", WmfWidePen(), "corrupted WMF"},
      {"EMF dashed zigzag", EmfDashedZigzag(), "WMF too complex"},
      {"WMF dashed zigzag", WmfDashedZigzag(), "WMF too complex"},
      // PNG data in a bitmap record is not drawn: GDI draws it on printers only.
      {"EMF bitmap of PNG data", EmfPngBitmap(), nullptr},
      // libwmf would write a longer line than 126 characters as garbage, or crash.
      {"WMF text of 300 characters after three rectangles", WmfTextAfterRectangles(300), nullptr, true},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.file.empty()) << c.name;
    // Twice: the font library aborts only once the renderer has started it.
    for (int pass = 0; pass < 2; ++pass) {
      CDibImageWMF image;
      const bool decoded = Decode(image, c.file);
      if (c.message != nullptr) {
        EXPECT_FALSE(decoded) << c.name;
        EXPECT_STREQ(image.GetLastError(), c.message) << c.name;
        continue;
      }
      ASSERT_TRUE(decoded) << c.name << ": " << image.GetLastError();
      int coloured = 0;
      for (uint32_t y = 0; y < image.GetHeight(); ++y) {
        for (uint32_t x = 0; x < image.GetWidth(); ++x) coloured += ColourAt(image, x, y) != kWhite;
      }
      EXPECT_EQ(coloured > 0, c.inked) << c.name;
    }
  }
}

TEST(DibImageWMF, AWindowsMetafileLineIsCutAt126Characters) {
  CDibImageWMF cut, whole;
  ASSERT_TRUE(Decode(cut, WmfTextAfterRectangles(300))) << cut.GetLastError();
  ASSERT_TRUE(Decode(whole, WmfTextAfterRectangles(126))) << whole.GetLastError();
  int differing = 0, inked = 0;
  for (int32_t y = 0; y < 96; ++y) {
    for (int32_t x = 0; x < 192; ++x) {
      differing += ColourAt(cut, x, y) != ColourAt(whole, x, y);
      inked += ColourAt(whole, x, y) != kWhite;
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(inked, 0);
}

// ---- SETDIBTODEV, the end record, the text rectangle, and the cost of clips, states, regions and lines --------

// How a case ends: refused with a message, or drawn.
struct Expected {
  const char* name;
  Bytes file;
  const char* message;  // null: drawn
};

void ExpectOutcomes(const Expected* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const Expected& c = cases[i];
    CDibImageWMF image;
    const bool decoded = Decode(image, c.file);
    if (c.message == nullptr) {
      EXPECT_TRUE(decoded) << c.name << ": " << image.GetLastError();
      continue;
    }
    EXPECT_FALSE(decoded) << c.name;
    EXPECT_STREQ(image.GetLastError(), c.message) << c.name;
    // Refused by the walk: the libraries never saw it.
    EXPECT_EQ(image.GetPlaybackCost().workerPeakBytes, 0u) << c.name;
  }
}

TEST(DibImageWMF, ASetDibToDevTransfersRowsOfItsBitmapOnly) {
  using hostilemf::WmfSetDibToDevScans;
  const Expected cases[] = {
      {"the one row of a one-row bitmap", WmfSetDibToDevScans(0, 1, 32), nullptr},
      {"rows 1 and 2 of three", WmfSetDibToDevScans(1, 2, 32, 3), nullptr},
      // libwmf takes the start scan and the scan count for the size of a part it cuts out of the bitmap,
      // multiplied in 32 bits: a 4-byte block, then read 4 GB past it.
      {"start scan 54161 and 19825 scans of one row", WmfSetDibToDevScans(54161, 19825, 32), "corrupted WMF"},
      {"65535 scans from 65535 at 8 bits", WmfSetDibToDevScans(65535, 65535, 8), "corrupted WMF"},
      {"a start scan past the rows", WmfSetDibToDevScans(2, 1, 32, 2), "corrupted WMF"},
      // Held to the bitmap, the part can still be large: 4000 x 4000 pixels are past the budget.
      {"a part of 4000 x 4000 pixels", WmfSetDibToDevScans(4000, 4000, 32, 8000), "WMF too complex"},
  };
  ExpectOutcomes(cases, std::size(cases));
}

TEST(DibImageWMF, AMetafileEndsWithItsEndRecordAndItsDescriptionWithANullCharacter) {
  const Expected cases[] = {
      // libemf2svg reads on past the file when the records tile it without the end record.
      {"EMF without its end record", hostilemf::EmfWithoutEof(), "corrupted WMF"},
      {"WMF without its end record", hostilemf::WmfWithoutEnd(), "corrupted WMF"},
      // It reads the description on to a null character.
      {"EMF description without a null character", hostilemf::EmfWithDescription(false, true), "corrupted WMF"},
      {"EMF description running to the end of the file", hostilemf::EmfWithDescription(false, false), "corrupted WMF"},
      {"EMF description with its null character", hostilemf::EmfWithDescription(true, true), nullptr},
  };
  ExpectOutcomes(cases, std::size(cases));
}

TEST(DibImageWMF, AWindowsTextRecordHoldsItsRectangleWheneverItHasOptions) {
  // libwmf (as GDI's own player) reads the rectangle for any option bit; a record with no room for it holds
  // none, as the format allows when neither ETO_OPAQUE nor ETO_CLIPPED uses it.
  using hostilemf::WmfExtTextOut;
  CDibImageWMF plain;
  ASSERT_TRUE(Decode(plain, WmfExtTextOut(0, false))) << plain.GetLastError();
  int inked = 0;
  for (int32_t y = 0; y < 96; ++y) {
    for (int32_t x = 0; x < 192; ++x) inked += ColourAt(plain, x, y) != kWhite;
  }
  ASSERT_GT(inked, 40);
  const struct {
    const char* name;
    Bytes file;
  } sameText[] = {
      {"ETO_CLIPPED with the rectangle", WmfExtTextOut(4, true)},
      {"ETO_RTLREADING with a rectangle", WmfExtTextOut(0x80, true)},
      {"ETO_RTLREADING without a rectangle", WmfExtTextOut(0x80, false)},
      {"ETO_NUMERICSLATIN without a rectangle", WmfExtTextOut(0x800, false)},
  };
  for (const auto& c : sameText) {
    CDibImageWMF image;
    ASSERT_TRUE(Decode(image, c.file)) << c.name << ": " << image.GetLastError();
    int differing = 0;
    for (int32_t y = 0; y < 96; ++y) {
      for (int32_t x = 0; x < 192; ++x) differing += ColourAt(image, x, y) != ColourAt(plain, x, y);
    }
    EXPECT_EQ(differing, 0) << c.name;
  }
  const Expected cases[] = {
      {"ETO_OPAQUE without its rectangle", WmfExtTextOut(2, false), "corrupted WMF"},
      // A unit is some 43,700 pixels: a rectangle 10 units out lies within the renderer's reach, one 100 units
      // out beyond it.
      {"a rectangle within reach", hostilemf::WmfMagnifiedExtTextOut(0x80, {0, 0, 10, 10}), nullptr},
      {"a rectangle out of reach", hostilemf::WmfMagnifiedExtTextOut(0x80, {0, 0, 100, 100}), "corrupted WMF"},
  };
  ExpectOutcomes(cases, std::size(cases));
}

TEST(DibImageWMF, ClipsSavedStatesRegionsAndLinesCountTowardsTheBudget) {
  using hostilemf::EmfClipPathThen;
  constexpr uint32_t kOffsetClip = 26, kSaveState = 33;
  const Expected cases[] = {
      // libemf2svg writes a clip path of 10,000 points out again on each of 20,000 moves (minutes, gigabytes),
      // and copies it into each of 20,000 saved states (gigabytes, then a crash).
      {"EMF clip path moved 20,000 times", EmfClipPathThen(10000, kOffsetClip, 20000), "WMF too complex"},
      {"EMF clip path saved 20,000 times", EmfClipPathThen(10000, kSaveState, 20000), "WMF too complex"},
      {"EMF clip path moved 50 times", EmfClipPathThen(1000, kOffsetClip, 50), nullptr},
      {"EMF clip path saved 50 times", EmfClipPathThen(1000, kSaveState, 50), nullptr},
      // libwmf searches the states and clips it keeps on each further one: 60,000 of each take minutes.
      {"WMF of 60,000 saved states and clips", hostilemf::WmfSavesThenClips(60000, 60000), "WMF too complex"},
      {"WMF of 1000 saved states and clips", hostilemf::WmfSavesThenClips(1000, 1000), nullptr},
      // It unites a region's rectangles one by one.
      {"WMF region of 32,000 rectangles", hostilemf::WmfRegionOfScans(32000), "WMF too complex"},
      {"WMF region of 1000 rectangles", hostilemf::WmfRegionOfScans(1000), nullptr},
      // A solid line's length on the picture: 50,000 lines across 4000 x 4000 pixels take the renderer half a
      // minute.
      {"EMF solid polyline of 50,000 points", hostilemf::EmfSolidPolyline(50000), "WMF too complex"},
      {"EMF solid polyline of 400,000 points", hostilemf::EmfSolidPolyline(400000), "WMF too complex"},
      {"EMF solid polyline of 500 points", hostilemf::EmfSolidPolyline(500, 1000), nullptr},
  };
  ExpectOutcomes(cases, std::size(cases));
}

}  // namespace
