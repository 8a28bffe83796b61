/*
 * Checks CDibImage through its public calls: how Create rounds depths, sizes palettes and rows and
 * enforces the memory limit, how GetBits finds rows, type ids and codec option slots, DPI storage,
 * and Clear on packed depths. It also covers the copy, transfer and ghost ways of sharing a
 * bitmap. The decode tests feed codecfix-built PNG and JPEG bytes and plain junk through Decode.
 * They check that a failure leaves the image as it was and that options set beforehand shape the
 * result. Each test builds its own images and shares nothing with the others.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "CodecFixtures.h"
#include "engine/imagecodec/DibImage.h"
#include "engine/imagecodec/DibMemFile.h"

namespace {

// One Create request and its expected outcome; bitCount, colors and effWidth are only checked when
// ok is true, and error is the exact last-error text, empty on success.
struct CreateCase {
  uint32_t width, height, bpp;
  bool ok;
  uint16_t bitCount;
  uint32_t colors;
  uint32_t effWidth;
  const char* error;
};

TEST(DibImageCreate, FollowsDepthPaletteRowAndLimitRules) {
  // Requested depths round up to 1, 4, 8 or 24 (2 gives 4, 9 gives 24, 0 gives 1), and effWidth is
  // the row in bytes padded to four: 10 pixels at 4 bits are 5 bytes, padded to 8; 3 pixels at 24
  // bits are 9, padded to 12. The 16384 x 16385 x 8 row is one row past the size accepted in
  // AcceptsExactlyTheMemoryLimit.
  const CreateCase cases[] = {
      {10, 10, 2, true, 4, 16, 8, ""},
      {10, 10, 9, true, 24, 0, 32, ""},
      {10, 10, 0, true, 1, 2, 4, ""},
      {1, 1, 1, true, 1, 2, 4, ""},
      {3, 2, 24, true, 24, 0, 12, ""},
      {5, 3, 8, true, 8, 256, 8, ""},
      {9, 1, 4, true, 4, 16, 8, ""},
      {0, 10, 24, false, 0, 0, 0, "CDibImage::Create : width and height must be greater than zero"},
      {10, 0, 24, false, 0, 0, 0, "CDibImage::Create : width and height must be greater than zero"},
      {65536, 65536, 24, false, 0, 0, 0, "DIBIMAGE_MAX_MEMORY exceeded"},
      {16384, 16385, 8, false, 0, 0, 0, "DIBIMAGE_MAX_MEMORY exceeded"},
      {0xFFFFFFFFu, 1, 1, false, 0, 0, 0, "DIBIMAGE_MAX_MEMORY exceeded"},
  };
  for (const CreateCase& c : cases) {
    // Labels every failure in this iteration with the requested size and depth.
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bpp);
    CDibImage image;
    void* dib = image.Create(c.width, c.height, c.bpp, DIB_FORMAT_BMP);
    EXPECT_EQ(dib != nullptr, c.ok);
    EXPECT_STREQ(image.GetLastError(), c.error);
    if (!c.ok) {
      EXPECT_FALSE(image.IsValid());
      continue;
    }
    EXPECT_EQ(image.GetBpp(), c.bitCount);
    EXPECT_EQ(image.GetNumColors(), c.colors);
    EXPECT_EQ(image.GetEffWidth(), c.effWidth);
    // A 40-byte header, 4 bytes per palette entry, then the rows: 5 x 3 x 8 gives 40 + 1024 + 24 =
    // 1088.
    EXPECT_EQ(image.GetSize(), 40 + c.colors * 4 + c.effWidth * c.height);
    EXPECT_EQ(image.GetType(), DIB_FORMAT_BMP);
    const DibInfoHeader* copy = static_cast<const DibInfoHeader*>(image.GetDIB());
    // The block from GetDIB starts with a byte-for-byte copy of the header.
    EXPECT_EQ(std::memcmp(copy, &image.GetHeader(), sizeof(DibInfoHeader)), 0);
    // Only the red channel of each new palette entry is checked, and it must be zero.
    for (uint32_t i = 0; i < c.colors; ++i) EXPECT_EQ(image.GetPalette()[i].rgbRed, 0);
  }
}

TEST(DibImageCreate, AcceptsExactlyTheMemoryLimit) {
  CDibImage image;
  ASSERT_NE(image.Create(16384, 16384, 8), nullptr);
  // 16384 rows of 16384 bytes equal DIBIMAGE_MAX_MEMORY exactly, so the limit itself is accepted.
  EXPECT_EQ(image.GetHeader().biSizeImage, DIBIMAGE_MAX_MEMORY);
}

TEST(DibImageCreate, DropsAlphaAndSelectionOfTheOldImage) {
  CDibImage image(4, 4, 24);
  ASSERT_TRUE(image.AlphaCreate());
  ASSERT_TRUE(image.SelectionCreate());
  // Re-creating discards both extra planes; afterwards the selection box's left edge reads 2.
  image.Create(2, 2, 8);
  EXPECT_FALSE(image.AlphaIsValid());
  EXPECT_FALSE(image.SelectionIsValid());
  EXPECT_EQ(image.GetSelectionBox().left, 2);
}

TEST(DibImageBits, GetBitsAnswersOnlyRowsInsideTheImage) {
  CDibImage empty;
  EXPECT_EQ(empty.GetBits(0), nullptr);
  CDibImage image(3, 4, 24);
  EXPECT_EQ(image.GetBits(0), image.GetBits());
  // Row 3 begins three padded 12-byte rows after row 0; rows 4 and -1 lie outside and give null.
  EXPECT_EQ(image.GetBits(3), image.GetBits(0) + 3 * 12);
  EXPECT_EQ(image.GetBits(4), nullptr);
  EXPECT_EQ(image.GetBits(-1), nullptr);
}

TEST(DibImageType, SetTypeAcceptsOnlyKnownNumbers) {
  // Ids 6, 12 and 16 are refused, and a refused id leaves GetType at 0.
  const struct { uint32_t type; bool ok; uint32_t stored; } cases[] = {
      {0, true, 0}, {1, true, 1}, {5, true, 5}, {6, false, 0}, {7, true, 7}, {11, true, 11},
      {12, false, 0}, {13, true, 13}, {15, true, 15}, {16, false, 0}, {1000, false, 0},
  };
  for (const auto& c : cases) {
    CDibImage image(DIB_FORMAT_PNG);
    EXPECT_EQ(image.SetType(c.type), c.ok) << c.type;
    EXPECT_EQ(image.GetType(), c.stored) << c.type;
  }
}

TEST(DibImageType, CodecOptionsLiveAtTheFormatIndex) {
  CDibImage image(DIB_FORMAT_JPG);
  // TGA maps to slot 6 and RAS to slot 13, while the unknown id 6 maps to slot 0.
  EXPECT_EQ(CDibImage::GetTypeIndexFromId(DIB_FORMAT_TGA), 6u);
  EXPECT_EQ(CDibImage::GetTypeIndexFromId(DIB_FORMAT_RAS), 13u);
  EXPECT_EQ(CDibImage::GetTypeIndexFromId(6), 0u);
  image.SetCodecOption(0x80);  // the image's own type
  image.SetCodecOption(7, DIB_FORMAT_PNG);
  // Without a type the option goes to the image's own JPG slot, index 3; the unknown id 12 then
  // reads back that same 0x80.
  EXPECT_EQ(image.GetInfo().dwCodecOpt[3], 0x80u);
  EXPECT_EQ(image.GetCodecOption(DIB_FORMAT_PNG), 7u);
  EXPECT_EQ(image.GetCodecOption(12), 0x80u);
}

TEST(DibImageResolution, DpiBelowOneBecomesNinetySixInHeaderAndBlock) {
  CDibImage image(2, 2, 8);
  image.SetXDPI(0);
  EXPECT_EQ(image.GetXDPI(), 96);
  // 96 dpi is 3779.5 pixels per metre, stored as 3780; 300 dpi is 11811.02, stored as 11811.
  EXPECT_EQ(image.GetHeader().biXPelsPerMeter, 3780);
  image.SetYDPI(300);
  EXPECT_EQ(image.GetHeader().biYPelsPerMeter, 11811);
  // The header copy inside the DIB block is updated together with the header.
  EXPECT_EQ(static_cast<const DibInfoHeader*>(image.GetDIB())->biYPelsPerMeter, 11811);
}

TEST(DibImageClear, SpreadsTheValueOverPackedDepths) {
  CDibImage one(9, 2, 1);
  // The value's low bits, one pixel wide, repeat across each byte: 3 at 1 bit keeps 1, giving
  // 0xFF; 0x1A at 4 bits keeps 0xA, giving 0xAA.
  one.Clear(3);
  EXPECT_EQ(one.GetBits()[0], 255);
  EXPECT_EQ(one.GetPixelIndex(8, 1), 1);
  CDibImage four(3, 2, 4);
  four.Clear(0x1A);
  EXPECT_EQ(four.GetBits()[0], 0xAA);
  EXPECT_EQ(four.GetPixelIndex(2, 1), 10);
}

void Fill(CDibImage& image) {
  for (int32_t y = 0; y < static_cast<int32_t>(image.GetHeight()); ++y) {
    for (int32_t x = 0; x < static_cast<int32_t>(image.GetWidth()); ++x) {
      // The first field is blue, as the later rgbBlue checks of 10 * x show: blue is 10x, green
      // 20y and red 7.
      image.SetPixelColor(x, y, DibRgbQuad{static_cast<uint8_t>(x * 10), static_cast<uint8_t>(y * 20), 7, 0});
    }
  }
}

TEST(DibImageCopy, CopiesPixelsPlanesAndAttributesIntoItsOwnBuffers) {
  CDibImage src(3, 2, 24, DIB_FORMAT_TGA);
  Fill(src);
  src.AlphaCreate();
  src.AlphaSet(1, 1, 9);
  src.SelectionCreate();
  src.SelectionSet(2, 0, 1);
  src.SetXDPI(150);
  // With all three flags set, the copy gets its own DIB block and alpha plane, plus the selection,
  // DPI and type.
  CDibImage copy(src, true, true, true);
  EXPECT_NE(copy.GetDIB(), src.GetDIB());
  EXPECT_EQ(std::memcmp(copy.GetDIB(), src.GetDIB(), src.GetSize()), 0);
  EXPECT_EQ(copy.AlphaGet(1, 1), 9);
  EXPECT_NE(copy.AlphaGetPointer(), src.AlphaGetPointer());
  EXPECT_EQ(copy.BlindSelectionGet(2, 0), 1);
  EXPECT_EQ(copy.GetXDPI(), 150);
  EXPECT_EQ(copy.GetType(), DIB_FORMAT_TGA);

  CDibImage paletteOnly;
  CDibImage indexed(4, 4, 8);
  indexed.SetPaletteColor(3, 1, 2, 3);
  // With all flags false the palette still comes across, but the alpha plane does not.
  paletteOnly.Copy(indexed, false, false, false);
  EXPECT_EQ(paletteOnly.GetPaletteColor(3).rgbBlue, 3);
  EXPECT_FALSE(paletteOnly.AlphaIsValid());
}

TEST(DibImageTransfer, MovesEverythingAndEmptiesTheSource) {
  CDibImage src(3, 2, 24);
  Fill(src);
  src.AlphaCreate();
  void* dib = src.GetDIB();
  CDibImage dst(5, 5, 8);
  // Transfer hands over the source's very DIB pointer, replacing the 5 x 5 image; the source is
  // left empty with width 0.
  ASSERT_TRUE(dst.Transfer(src));
  EXPECT_EQ(dst.GetDIB(), dib);
  EXPECT_EQ(dst.GetWidth(), 3u);
  EXPECT_TRUE(dst.AlphaIsValid());
  EXPECT_EQ(dst.GetPixelColor(2, 1).rgbBlue, 20);
  EXPECT_FALSE(src.IsValid());
  EXPECT_FALSE(src.AlphaIsValid());
  EXPECT_EQ(src.GetWidth(), 0u);
}

TEST(DibImageGhost, ViewsTheBodyAndOwnsNothing) {
  CDibImage body(3, 2, 24);
  Fill(body);
  {
    CDibImage ghost;
    ghost.Ghost(&body);
    EXPECT_TRUE(ghost.IsGhost());
    EXPECT_EQ(ghost.GetDIB(), body.GetDIB());
    // A ghost refuses Destroy, Create and Transfer.
    EXPECT_FALSE(ghost.Destroy());
    EXPECT_EQ(ghost.Create(2, 2, 8), nullptr);
    EXPECT_FALSE(ghost.Transfer(body));
    CDibImage ghostCopy;
    // Copying a ghost yields another ghost over the same body block.
    ghostCopy.Copy(ghost);
    EXPECT_TRUE(ghostCopy.IsGhost());
    EXPECT_EQ(ghostCopy.GetDIB(), body.GetDIB());
  }
  // The ghosts are gone and the body is intact.
  EXPECT_EQ(body.GetPixelColor(1, 1).rgbBlue, 10);
}

TEST(DibImageDecode, RefusesGhostsNullFilesAndUnknownTypes) {
  codecfix::PngLayout layout;
  const codecfix::Bytes png = codecfix::WritePng(layout, codecfix::PatternRows(layout));
  CDibImage body(2, 2, 24);
  CDibImage ghost;
  ghost.Ghost(&body);
  // A ghost refuses to decode, and the body keeps its 2 x 2 size.
  EXPECT_FALSE(ghost.Decode(png.data(), static_cast<uint32_t>(png.size()), DIB_FORMAT_PNG));
  EXPECT_EQ(body.GetWidth(), 2u);

  CDibImage image;
  EXPECT_FALSE(image.Decode(nullptr, DIB_FORMAT_PNG));
  EXPECT_STREQ(image.GetLastError(), "null file handler");
  // These are the ids SetType refuses; Decode rejects them with its own message.
  for (uint32_t type : {6u, 12u, 16u}) {
    EXPECT_FALSE(image.Decode(png.data(), static_cast<uint32_t>(png.size()), type)) << type;
    EXPECT_STREQ(image.GetLastError(), "Decode: Unknown or wrong format") << type;
  }
}

TEST(DibImageDecode, FailedDecodeLeavesTheImageAsItWas) {
  CDibImage image(3, 2, 24, DIB_FORMAT_BMP);
  Fill(image);
  image.AlphaCreate();
  void* dib = image.GetDIB();
  const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
  // Auto-detect (0) and several fixed ids all fail on junk without touching the DIB, type, alpha
  // plane or pixels.
  for (uint32_t type : {0u, 3u, 4u, 11u}) {
    EXPECT_FALSE(image.Decode(junk, sizeof(junk), type));
    EXPECT_EQ(image.GetDIB(), dib);
    EXPECT_EQ(image.GetType(), DIB_FORMAT_BMP);
    EXPECT_TRUE(image.AlphaIsValid());
    EXPECT_EQ(image.GetPixelColor(2, 1).rgbBlue, 20);
  }
}

TEST(DibImageDecode, TypeZeroStartsEachDecoderAtTheCallersPosition) {
  codecfix::PngLayout layout;
  layout.colorType = 2;
  const codecfix::Bytes png = codecfix::WritePng(layout, codecfix::PatternRows(layout));
  codecfix::Bytes data = {'J', 'U', 'N', 'K'};
  data.insert(data.end(), png.begin(), png.end());
  CDibMemFile file(data.data(), static_cast<int32_t>(data.size()));
  // Four junk bytes precede the PNG; after skipping them, type 0 must detect the PNG from the
  // current position rather than from offset 0.
  file.Seek(4, 0);
  CDibImage image;
  ASSERT_TRUE(image.Decode(&file, 0));
  EXPECT_EQ(image.GetType(), DIB_FORMAT_PNG);
  EXPECT_EQ(image.GetWidth(), layout.width);
}

TEST(DibImageDecode, DecodersTakeTheCallersOptions) {
  codecfix::JpegLayout layout;
  const codecfix::Bytes jpg = codecfix::WriteJpeg(layout, codecfix::PatternPixels(layout.width, layout.height, 3));
  CDibImage image;
  // Options set before Decode reach the JPEG decoder: 0x80 in the JPG slot and scale 2 give an
  // 8-bit image half as wide.
  image.SetCodecOption(0x80, DIB_FORMAT_JPG);
  image.SetJpegScale(2);
  ASSERT_TRUE(image.Decode(jpg.data(), static_cast<uint32_t>(jpg.size()), 0));
  EXPECT_EQ(image.GetBpp(), 8);
  EXPECT_EQ(image.GetWidth(), layout.width / 2);

  CDibImage sizeOnly;
  // Escape -1 makes Decode report success after the size is read, with no pixels but width and
  // height set.
  sizeOnly.SetEscape(-1);
  ASSERT_TRUE(sizeOnly.Decode(jpg.data(), static_cast<uint32_t>(jpg.size()), DIB_FORMAT_JPG));
  EXPECT_FALSE(sizeOnly.IsValid());
  EXPECT_EQ(sizeOnly.GetWidth(), layout.width);
  EXPECT_EQ(sizeOnly.GetHeight(), layout.height);
}

}  // namespace
