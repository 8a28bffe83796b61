/*
 * Tests pixel access on CDibImage: how indices and colours are packed into the stored rows at 1,
 * 4, 8 and 24 bits, and what reads and writes outside the image do. It also covers nearest-palette
 * matching, palette clamping, the alpha and selection planes, and row walking with CImageIterator.
 * Several checks read raw bytes through GetBits, so the memory layout is pinned down along with
 * the getters.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/imagecodec/DibImage.h"
#include "engine/imagecodec/ImageIterator.h"

namespace {

// One indexed write into a cleared 10×3 image and the byte it must change.
struct AddressCase {
  uint32_t bpp;
  int32_t x, y;
  uint8_t index;
  size_t byte;      // offset from the start of the bits
  uint8_t pattern;  // that byte after the write into a cleared image
};

TEST(DibPixel, IndexesAddressBitsNibblesAndBottomUpRows) {
  // Row y starts at y times a stride padded to 4 bytes: 10 pixels take 4 bytes at 1 bit, 8 at 4
  // bits and 12 at 8 bits. At 1 bit the leftmost pixel is the high bit. At 4 bits an even x takes
  // the high nibble, so (3, 2) is byte 2·8 + 1 = 17, low nibble.
  const AddressCase cases[] = {
      {1, 0, 0, 1, 0, 0x80},  {1, 7, 0, 1, 0, 0x01},  {1, 8, 0, 1, 1, 0x80}, {1, 2, 1, 1, 4, 0x20},
      {4, 0, 0, 9, 0, 0x90},  {4, 1, 0, 9, 0, 0x09},  {4, 3, 2, 5, 17, 0x05},
      {8, 5, 0, 200, 5, 200}, {8, 2, 2, 7, 26, 7},
  };
  for (const AddressCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bpp << " bits at " << c.x << "," << c.y);
    CDibImage image(10, 3, c.bpp);
    image.Clear(0);
    image.SetPixelIndex(c.x, c.y, c.index);
    EXPECT_EQ(image.GetBits()[c.byte], c.pattern);
    EXPECT_EQ(image.GetPixelIndex(c.x, c.y), c.index);
  }
  CDibImage rgb(3, 2, 24);
  rgb.Clear(0);
  rgb.SetPixelColor(1, 1, DibRgbQuad{1, 2, 3, 0});
  const uint8_t* p = rgb.GetBits() + 12 + 3;  // second row from the bottom, second pixel
  EXPECT_EQ(p[0], 1);
  EXPECT_EQ(p[1], 2);
  EXPECT_EQ(p[2], 3);
  // The pixel pointer must address the same three bytes, stored blue, green, red.
  EXPECT_EQ(rgb.BlindGetPixelPointer(1, 1), p);
}

TEST(DibPixel, IndexWritesMaskToTheDepth) {
  CDibImage one(8, 1, 1);
  one.Clear(0);
  // At 1 bit index 3 keeps only its low bit and reads back 1. At 4 bits 0x3C keeps 0xC in the odd
  // pixel's low nibble.
  one.SetPixelIndex(0, 0, 3);
  EXPECT_EQ(one.GetPixelIndex(0, 0), 1);
  CDibImage four(2, 1, 4);
  four.Clear(0);
  four.SetPixelIndex(1, 0, 0x3C);
  EXPECT_EQ(four.GetBits()[0], 0x0C);
}

TEST(DibPixel, AnswersOutsideTheImage) {
  CDibImage rgb(2, 2, 24);
  rgb.Clear(0);
  rgb.AlphaCreate();
  rgb.SetPixelColor(0, 0, DibRgbQuad{10, 20, 30, 40}, true);
  // Reading (−1, 0) returns what was written at (0, 0), with its alpha in rgbReserved.
  DibRgbQuad c = rgb.GetPixelColor(-1, 0);
  EXPECT_EQ(c.rgbBlue, 10);
  EXPECT_EQ(c.rgbRed, 30);
  EXPECT_EQ(c.rgbReserved, 40);
  rgb.SetTransColor(DibRgbQuad{5, 6, 7, 99});
  rgb.SetTransIndex(0);  // a 24-bit image answers its transparent colour
  c = rgb.GetPixelColor(5, 5);
  EXPECT_EQ(c.rgbBlue, 5);
  EXPECT_EQ(c.rgbReserved, 0);

  CDibImage indexed(4, 4, 8);
  indexed.Clear(9);
  indexed.SetPaletteColor(5, 50, 60, 70);
  // Outside reads return the cleared index 9, then the transparent index 5 once one is set, whose
  // colour has red 50.
  EXPECT_EQ(indexed.GetPixelIndex(-1, 0), 9);
  indexed.SetTransIndex(5);
  EXPECT_EQ(indexed.GetPixelIndex(4, 0), 5);
  EXPECT_EQ(indexed.GetPixelColor(0, 4).rgbRed, 50);

  CDibImage empty;
  // An image with no bits returns 0 from these reads and ignores the write.
  EXPECT_EQ(empty.GetPixelIndex(0, 0), 0);
  EXPECT_EQ(empty.GetPixelColor(0, 0).rgbBlue, 0);
  EXPECT_EQ(empty.AlphaGet(0, 0), 0);
  // x = 2 is one past the width, so no alpha pointer is returned.
  EXPECT_EQ(rgb.AlphaGetPointer(2, 0), nullptr);
  empty.SetPixelColor(0, 0, DibRgbQuad{1, 1, 1, 1});  // nothing to write into
}

TEST(DibPixel, NearestIndexPrefersTheLowerOfEqualEntriesAndForgetsOnPaletteWrites) {
  CDibImage image(2, 1, 1);
  image.SetPaletteColor(0, 0, 0, 0);
  image.SetPaletteColor(1, 255, 255, 255);
  // The 1-bit image stores the nearer palette entry: grey 100 goes to black, 200 to white.
  image.SetPixelColor(0, 0, DibRgbQuad{100, 100, 100, 0});
  EXPECT_EQ(image.GetPixelIndex(0, 0), 0);
  image.SetPixelColor(0, 0, DibRgbQuad{200, 200, 200, 0});
  EXPECT_EQ(image.GetPixelIndex(0, 0), 1);

  CDibImage ties(1, 1, 4);
  ties.SetPaletteColor(2, 10, 10, 10);
  ties.SetPaletteColor(3, 30, 30, 30);
  ties.SetPaletteColor(0, 200, 200, 200);
  const DibRgbQuad mid{20, 20, 20, 0};
  // 20 is equally far from entry 2 (10) and entry 3 (30), and the lower index wins.
  EXPECT_EQ(ties.GetNearestIndex(mid), 2);
  // A cached answer must not survive a palette change.
  ties.SetPaletteColor(7, 20, 20, 20);
  EXPECT_EQ(ties.GetNearestIndex(mid), 7);
  // With four important colours, entry 7 is out of the search, so (20, 20, 19) goes to entry 2.
  ties.SetClrImportant(4);
  EXPECT_EQ(ties.GetNearestIndex(DibRgbQuad{20, 20, 19, 0}), 2);
}

TEST(DibPixel, PaletteOperationsClampToTheTable) {
  CDibImage image(2, 2, 8);
  // An index past the 256-entry table is stored as 0, while −1 is kept.
  image.SetTransIndex(300);
  EXPECT_EQ(image.GetTransIndex(), 0);
  image.SetTransIndex(-1);
  EXPECT_EQ(image.GetTransIndex(), -1);
  EXPECT_EQ(image.GetPaletteColor(255).rgbRed, 0);
  CDibImage four(2, 2, 4);
  four.SetGrayPalette();
  // A 16-entry grey palette steps by 255 / 15 = 17.
  EXPECT_EQ(four.GetPaletteColor(1).rgbRed, 17);
  EXPECT_EQ(four.GetPaletteColor(15).rgbBlue, 255);
  EXPECT_EQ(four.GetPaletteColor(16).rgbBlue, 0);  // beyond the table
  four.SetClrImportant(40);
  // 40 clamps to the 16 entries, while 300 is stored as 0.
  EXPECT_EQ(four.GetHeader().biClrImportant, 16u);
  four.SetClrImportant(300);
  EXPECT_EQ(four.GetHeader().biClrImportant, 0u);
  const uint8_t triples[] = {1, 2, 3, 4, 5, 6};
  CDibImage one(2, 2, 1);
  one.SetPalette(triples, 200);  // capped at the two entries
  // Triples are read as red, green, blue, so entry 1 is (4, 5, 6) with blue 6.
  EXPECT_EQ(one.GetPaletteColor(1).rgbBlue, 6);
  CDibImage grey(2, 2, 8);
  grey.SetGrayPalette();
  EXPECT_TRUE(grey.IsGrayScale());
  EXPECT_FALSE(four.IsGrayScale());
  EXPECT_FALSE(grey.AlphaPaletteIsValid());
  grey.SetPaletteColor(4, 4, 4, 4, 1);
  // A non-zero alpha on a single entry makes the alpha palette count as valid.
  EXPECT_TRUE(grey.AlphaPaletteIsValid());
}

TEST(DibPixel, RgbToBgrStopsAtTheRowAndWidth) {
  CDibImage image(2, 1, 24);
  uint8_t buffer[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  // A 2-pixel row is 6 bytes, so only two triples are swapped although 9 bytes are passed.
  image.RGBtoBGR(buffer, 9);
  const uint8_t expected[9] = {3, 2, 1, 6, 5, 4, 7, 8, 9};
  EXPECT_EQ(std::memcmp(buffer, expected, 9), 0);
}

TEST(DibAlpha, PlaneOperationsKeepSizesAndOrientation) {
  CDibImage image(3, 2, 24);
  ASSERT_TRUE(image.AlphaCreate());
  // A new alpha plane starts at 255.
  EXPECT_EQ(image.AlphaGet(2, 1), 255);
  image.AlphaSet(0, 0, 1);
  image.AlphaSet(2, 1, 2);
  // Flip swaps rows and mirror swaps columns: the 1 moves (0,0) → (0,1) → (2,1), and the 2 ends at
  // (0,0), where inverting gives 253.
  image.AlphaFlip();
  EXPECT_EQ(image.AlphaGet(0, 1), 1);
  EXPECT_EQ(image.AlphaGet(2, 0), 2);
  image.AlphaMirror();
  EXPECT_EQ(image.AlphaGet(2, 1), 1);
  EXPECT_EQ(image.AlphaGet(0, 0), 2);
  image.AlphaInvert();
  EXPECT_EQ(image.AlphaGet(0, 0), 253);

  CDibImage other(2, 2, 24);
  // A source of another size is refused and no plane is created.
  EXPECT_FALSE(other.AlphaCopy(image));
  EXPECT_FALSE(other.AlphaIsValid());
  CDibImage same(3, 2, 24);
  EXPECT_TRUE(same.AlphaCopy(image));
  EXPECT_EQ(same.AlphaGet(0, 0), 253);

  CDibImage mask(3, 2, 8);
  mask.SetGrayPalette();
  mask.Clear(0);
  mask.SetPixelIndex(1, 1, 77);
  // Each grey index of an image the same size becomes that pixel's alpha.
  EXPECT_TRUE(same.AlphaSet(mask));
  EXPECT_EQ(same.AlphaGet(1, 1), 77);
  EXPECT_EQ(same.AlphaGet(0, 0), 0);
}

TEST(DibSelection, MaskAndBoxFollowFlipsAndMirrors) {
  CDibImage image(640, 480, 8);
  // With no mask the box spans the whole image, with left = width and right = 0, and every point
  // counts as inside.
  image.SelectionDelete();
  const DibRect& box = image.GetSelectionBox();
  EXPECT_EQ(box.left, 640);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.right, 0);
  EXPECT_EQ(box.bottom, 480);
  EXPECT_TRUE(image.SelectionIsInside(5, 5));
  ASSERT_TRUE(image.SelectionCreate());
  EXPECT_FALSE(image.SelectionIsInside(5, 5));
  // Flipping moves row 2 to 480 − 1 − 2 = 477, and mirroring then moves column 1 to 640 − 1 − 1 =
  // 638.
  image.SelectionSet(1, 2, 1);
  image.SelectionFlip();
  EXPECT_EQ(image.BlindSelectionGet(1, 477), 1);
  image.SelectionMirror();
  EXPECT_EQ(image.BlindSelectionGet(638, 477), 1);
}

TEST(DibIterator, WalksRowsAndRefusesTheRowPastTheTop) {
  CDibImage image(2, 3, 8);
  image.Clear(0);
  CImageIterator iter(&image);
  // Upset starts at the last row, height − 1 = 2.
  iter.Upset();
  EXPECT_EQ(iter.GetY(), 2);
  const uint8_t row[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  iter.SetRow(row, -1);  // a whole padded row
  EXPECT_EQ(image.GetBits(2)[3], 4);
  EXPECT_TRUE(iter.PrevRow());
  // A count of 1 writes only the first byte of the row.
  iter.SetRow(row, 1);
  EXPECT_EQ(image.GetBits(1)[0], 1);
  EXPECT_EQ(image.GetBits(1)[1], 0);
  EXPECT_TRUE(iter.PrevRow());
  // PrevRow fails once row 0 is reached.
  EXPECT_FALSE(iter.PrevRow());
  iter.SetRow(row, 4);  // below row 0: nothing is written
  // Only rows 0 to height − 1 are accepted.
  EXPECT_FALSE(iter.SetY(3));
  EXPECT_FALSE(iter.SetY(-1));
  EXPECT_TRUE(iter.SetY(0));
  uint8_t out[8] = {};
  iter.GetRow(out, 100);
  // Row 0 still holds the cleared 0, so the SetRow after the failed PrevRow changed nothing there.
  EXPECT_EQ(out[0], 0);
}

}  // namespace
