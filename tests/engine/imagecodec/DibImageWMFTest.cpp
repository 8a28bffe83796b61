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

TEST(DibImageWMF, RecognisedFilesFailWithThePlaybackMessage) {
  CDibImageWMF image;
  EXPECT_FALSE(Decode(image, builtinfix::WritePlaceableWmf(0, 0, 1440, 720, 1440)));
  EXPECT_STREQ(image.GetLastError(), "metafile playback not supported");
  EXPECT_EQ(image.GetPlaybackWidth(), 96);
  EXPECT_FALSE(image.IsValid());
}

TEST(DibImageWMF, ScalesLargeSizesTo4000Pixels) {
  struct Case {
    int32_t right, bottom;
    int32_t width, height;
  };
  const Case cases[] = {{8000, 2000, 4000, 1000}, {1000, 10000, 400, 4000}, {4000, 4000, 4000, 4000},
                        {12000, 9000, 4000, 3000}};
  for (const Case& c : cases) {
    CDibImageWMF image;
    EXPECT_FALSE(Decode(image, builtinfix::WriteEmf(0, 0, c.right, c.bottom)));
    EXPECT_EQ(image.GetPlaybackWidth(), c.width) << c.right << "x" << c.bottom;
    EXPECT_EQ(image.GetPlaybackHeight(), c.height) << c.right << "x" << c.bottom;
  }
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
      {"empty box", builtinfix::WritePlaceableWmf(5, 5, 5, 100, 96), "empty WMF"},
      {"empty bounds", builtinfix::WriteEmf(10, 10, 10, 20), "empty WMF"},
      {"inverted bounds", builtinfix::WriteEmf(10, 10, 0, 20), "empty WMF"},
      {"empty file", {}, "corrupted WMF"},
  };
  for (const auto& c : cases) {
    CDibImageWMF image;
    EXPECT_FALSE(Decode(image, c.file)) << c.name;
    EXPECT_STREQ(image.GetLastError(), c.message) << c.name;
  }
}

TEST(DibImageWMF, BadInputFailsCleanly) {
  const std::set<std::string> allowed = {"corrupted WMF", "empty WMF", "metafile playback not supported"};
  for (const Bytes& file : {builtinfix::WritePlaceableWmf(0, 0, 100, 100, 96), builtinfix::WriteEmf(0, 0, 50, 60)}) {
    const std::string problem = builtinfix::CheckBadInput(
        file, 60,
        [](const Bytes& data, std::string& error) {
          CDibImageWMF image;
          const bool ok = Decode(image, data);
          error = image.GetLastError();
          return ok;
        },
        allowed);
    EXPECT_EQ(problem, "");
  }
}

}  // namespace
