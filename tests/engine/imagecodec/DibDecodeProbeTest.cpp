/*
 * Tests CDibImage on each built-in raster format and on metafiles, decoded both by their own type
 * and by DIB_FORMAT_UNKNOWN probing, with the file placed after filler bytes in a CDibMemFile.
 * Fixtures supplies one small file per format together with its expected size. The tests check the
 * reported type and dimensions, that a WBMP whose bytes form a TGA header probes as TGA, that both
 * metafile kinds report DIB_FORMAT_WMF, and that a failed frame request on GIF and ICO still
 * reports the frame count.
 */
#include <gtest/gtest.h>

#include "BuiltinFixtures.h"
#include "engine/imagecodec/DibImage.h"
#include "engine/imagecodec/DibMemFile.h"

using namespace builtinfix;

namespace {

struct Fixture {
  const char* name;
  uint32_t type;
  Bytes file;
  uint32_t width, height;
};

// The data sizes follow each layout. TGA needs 4 x 3 x 3 = 36 bytes. The BMP's 5-byte 8-bit rows
// pad to 8, giving 8 x 3 = 24, after a 1024-byte palette of 256 four-byte entries. The PCX's 5
// pixels round to an even 6 bytes per line, giving 12.
std::vector<Fixture> Fixtures() {
  std::vector<Fixture> out;
  {
    TgaLayout s;
    s.width = 4;
    s.height = 3;
    out.push_back({"TGA", DIB_FORMAT_TGA, WriteTga(s, Bytes(36, 9)), 4, 3});
  }
  {
    BmpLayout s;
    s.width = 5;
    s.height = 3;
    s.bpp = 8;
    s.palette.assign(1024, 1);
    out.push_back({"BMP", DIB_FORMAT_BMP, WriteBmp(s, Bytes(24, 3)), 5, 3});
  }
  {
    PcxLayout s;
    s.width = 5;
    s.height = 2;
    s.palette256 = true;
    out.push_back({"PCX", DIB_FORMAT_PCX, WritePcx(s, Bytes(12, 4)), 5, 2});
  }
  {
    GifLayout s;
    s.width = 6;
    s.height = 2;
    s.globalTable.assign(12, 50);
    GifFrame f;
    f.width = 6;
    f.height = 2;
    f.indexes.assign(12, 1);
    s.frames = {f};
    out.push_back({"GIF", DIB_FORMAT_GIF, WriteGif(s), 6, 2});
  }
  {
    IcoEntry e;
    e.width = 4;
    e.height = 2;
    e.bitCount = 8;
    // The ICO's XOR rows hold 4 bytes at 8 bits, and its 1-bit AND rows pad to 4 bytes, so each
    // takes 8 bytes for two rows.
    e.data = IcoBitmap(4, 2, 8, Bytes(1024, 2), Bytes(8, 1), Bytes(8, 0));
    out.push_back({"ICO", DIB_FORMAT_ICO, WriteIco(1, {e}), 4, 2});
  }
  // A 9-pixel WBMP row takes 2 bytes, so two rows need 4 bytes.
  out.push_back({"WBMP", DIB_FORMAT_WBMP, WriteWbmp(0, 9, 2, {0xFF, 0x80, 0x0F, 0x00}), 9, 2});
  return out;
}

// Puts `start` bytes of 0xEE before the file and seeks past them, so a decode that read from
// offset 0 would see the filler.
bool DecodeFrom(CDibImage& image, const Bytes& file, uint32_t type, size_t start) {
  Bytes data(start, 0xEE);
  data.insert(data.end(), file.begin(), file.end());
  CDibMemFile f(data.data(), static_cast<int32_t>(data.size()));
  f.Seek(static_cast<int32_t>(start), 0);
  return image.Decode(&f, type);
}

TEST(DibDecodeProbe, EachFormatDecodesByItsTypeAndByProbing) {
  for (const Fixture& fx : Fixtures()) {
    // Decoding by type and by probing must both report the fixture's own type.
    for (uint32_t type : {fx.type, static_cast<uint32_t>(DIB_FORMAT_UNKNOWN)}) {
      CDibImage image;
      ASSERT_TRUE(DecodeFrom(image, fx.file, type, 7)) << fx.name << " as type " << type << ": " << image.GetLastError();
      EXPECT_EQ(image.GetType(), fx.type) << fx.name << " as type " << type;
      EXPECT_EQ(image.GetWidth(), fx.width) << fx.name;
      EXPECT_EQ(image.GetHeight(), fx.height) << fx.name;
    }
  }
}

TEST(DibDecodeProbe, TgaMayClaimAWbmpFirst) {
  // TGA has no signature. A WBMP 2 pixels wide reads as TGA image type 2 when its row bytes happen to
  // form a valid TGA header (here a 1 x 1 image of 8 bits); probing then stops at TGA.
  Bytes rows(20, 0);
  // The WBMP header here is 4 bytes (type, fixed header, width and height at one byte each), so
  // file offset 12 is row byte 8. Each 2-pixel row is one byte, giving 20 rows.
  rows[12 - 4] = 1;  // TGA width 1
  rows[14 - 4] = 1;  // TGA height 1
  rows[16 - 4] = 8;  // TGA depth 8
  const Bytes file = WriteWbmp(0, 2, 20, rows);
  CDibImage probed;
  ASSERT_TRUE(probed.Decode(file.data(), static_cast<uint32_t>(file.size()), DIB_FORMAT_UNKNOWN));
  EXPECT_EQ(probed.GetType(), static_cast<uint32_t>(DIB_FORMAT_TGA));
  CDibImage typed;
  ASSERT_TRUE(typed.Decode(file.data(), static_cast<uint32_t>(file.size()), DIB_FORMAT_WBMP));
  EXPECT_EQ(typed.GetWidth(), 2u);
}

TEST(DibDecodeProbe, MetafilesAreDrawnByTypeAndByProbing) {
  // Both pictures are 64 x 32 pixels: the EMF by its bounds, and the placeable WMF as 960 x 480
  // units at 1440 per inch. Both report DIB_FORMAT_WMF.
  for (const Bytes& file : {WritePlaceableWmf(0, 0, 960, 480, 1440), WriteEmf(0, 0, 64, 32)}) {
    for (uint32_t type : {static_cast<uint32_t>(DIB_FORMAT_WMF), static_cast<uint32_t>(DIB_FORMAT_UNKNOWN)}) {
      CDibImage image;
      ASSERT_TRUE(DecodeFrom(image, file, type, 5)) << type << ": " << image.GetLastError();
      EXPECT_EQ(image.GetType(), static_cast<uint32_t>(DIB_FORMAT_WMF));
      EXPECT_EQ(image.GetWidth(), 64u);
      EXPECT_EQ(image.GetBpp(), 24);
      CDibImage size;
      // The second decode, after SetEscape(-1), is checked only for type and size.
      size.SetEscape(-1);
      ASSERT_TRUE(DecodeFrom(size, file, type, 5)) << type;
      EXPECT_EQ(size.GetType(), static_cast<uint32_t>(DIB_FORMAT_WMF));
      EXPECT_EQ(size.GetWidth(), 64u);
      EXPECT_EQ(size.GetHeight(), 32u);
    }
  }
}

// Asking for frame 3 of these one-frame files must fail, yet GetNumFrames must still report 1.
TEST(DibDecodeProbe, FailedGifAndIcoDecodesTellTheFrameCount) {
  for (const Fixture& fx : Fixtures()) {
    if (fx.type != DIB_FORMAT_GIF && fx.type != DIB_FORMAT_ICO) continue;
    CDibImage image;
    image.SetFrame(3);
    EXPECT_FALSE(image.Decode(fx.file.data(), static_cast<uint32_t>(fx.file.size()), fx.type)) << fx.name;
    EXPECT_EQ(image.GetNumFrames(), 1) << fx.name;
  }
}

}  // namespace
