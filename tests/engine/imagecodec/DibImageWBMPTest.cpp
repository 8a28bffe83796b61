/*
 * Checks CDibImageWBMP decoding of builtinfix-written WBMP bytes read through a CDibMemFile. It
 * covers pixel order and palette, the multi-byte width integer, the message each kind of malformed
 * file leaves, and the header-only escape. A final sweep of altered bytes requires every failure
 * to carry one of four messages.
 */
#include <gtest/gtest.h>

#include "BuiltinFixtures.h"
#include "engine/imagecodec/DibImageWBMP.h"
#include "engine/imagecodec/DibMemFile.h"

using builtinfix::Bytes;

namespace {

bool Decode(CDibImageWBMP& image, const Bytes& file) {
  // Decodes straight from the vector's own storage, with no separate file.
  CDibMemFile f(const_cast<uint8_t*>(file.data()), static_cast<int32_t>(file.size()));
  return image.Decode(&f);
}

TEST(DibImageWBMP, DecodesRowsFromTheTop) {
  // 10 x 2 (two bytes a row, the last 6 bits filler), width written in two bytes to exercise the
  // multi-byte integer.
  Bytes file = builtinfix::WriteWbmp(0, 10, 2, {0xA5, 0xC0, 0x00, 0x40});
  CDibImageWBMP image;
  ASSERT_TRUE(Decode(image, file)) << image.GetLastError();
  EXPECT_EQ(image.GetType(), 9u);
  EXPECT_EQ(image.GetBpp(), 1);
  // Rows are stored from the top, so file row 0 (0xA5, then 0xC0's two high bits) lands in bitmap
  // row 1.
  const int top[10] = {1, 0, 1, 0, 0, 1, 0, 1, 1, 1};
  for (int x = 0; x < 10; ++x) {
    EXPECT_EQ(image.GetPixelIndex(x, 1), top[x]) << x;
    // The second file row, 0x00 0x40, sets only pixel 9 (bit 6 of its second byte).
    EXPECT_EQ(image.GetPixelIndex(x, 0), x == 9 ? 1 : 0) << x;
  }
  // Index 1 is white, index 0 black.
  EXPECT_EQ(image.GetPixelColor(0, 1).rgbRed, 255);
  EXPECT_EQ(image.GetPixelColor(1, 1).rgbRed, 0);

  Bytes wide;
  builtinfix::PutMultiByte(wide, 200);
  // Seven bits per byte, high bit meaning more follow: 200 = 1 * 128 + 72 gives 0x81, 0x48. A
  // 200-pixel row needs 25 bytes.
  EXPECT_EQ(wide, (Bytes{0x81, 0x48}));
  CDibImageWBMP big;
  ASSERT_TRUE(Decode(big, builtinfix::WriteWbmp(0, 200, 1, Bytes(25, 0xFF))));
  EXPECT_EQ(big.GetWidth(), 200u);
}

TEST(DibImageWBMP, ReportsItsMessages) {
  // Type 0 and a zero header byte, then a width whose continuation bytes never end.
  Bytes endless = {0, 0};
  endless.insert(endless.end(), 1000, 0x80);
  const struct {
    const char* name;
    Bytes file;
    const char* message;
  } cases[] = {
      {"type 1", builtinfix::WriteWbmp(1, 8, 1, {0}), "Unsupported WBMP type"},
      {"width 0", builtinfix::WriteWbmp(0, 0, 1, {0}), "Corrupted WBMP"},
      {"height 0", builtinfix::WriteWbmp(0, 8, 0, {0}), "Corrupted WBMP"},
      {"endless continuation bytes", endless, "Corrupted WBMP"},
      {"header only", builtinfix::WriteWbmp(0, 8, 1, {}), "Not a WBMP"},
      {"rows cut short", builtinfix::WriteWbmp(0, 8, 3, {1, 2}), "Corrupted WBMP"},
      {"empty", {}, "Not a WBMP"},
  };
  for (const auto& c : cases) {
    CDibImageWBMP image;
    EXPECT_FALSE(Decode(image, c.file)) << c.name;
    EXPECT_STREQ(image.GetLastError(), c.message) << c.name;
  }
}

TEST(DibImageWBMP, EscapeStopsAfterHeader) {
  CDibImageWBMP image;
  image.SetEscape(-1);
  ASSERT_TRUE(Decode(image, builtinfix::WriteWbmp(0, 12, 7, {0})));
  EXPECT_EQ(image.GetWidth(), 12u);
  EXPECT_EQ(image.GetHeight(), 7u);
  EXPECT_FALSE(image.IsValid());
}

TEST(DibImageWBMP, BadInputFailsCleanly) {
  const std::set<std::string> allowed = {"Not a WBMP", "Unsupported WBMP type", "Corrupted WBMP", "WBMP Create failed"};
  // Variants of the first 6 bytes must each decode or fail with one of the allowed messages; an
  // empty result means none broke that rule.
  const std::string problem = builtinfix::CheckBadInput(
      builtinfix::WriteWbmp(0, 9, 3, {1, 2, 3, 4, 5, 6}), 6,
      [](const Bytes& data, std::string& error) {
        CDibImageWBMP image;
        const bool ok = Decode(image, data);
        error = image.GetLastError();
        return ok;
      },
      allowed);
  EXPECT_EQ(problem, "");
}

}  // namespace
