/*
 * Checks that CDibImage decodes JPEG data the same way as a plain libjpeg decode of the same
 * bytes. The covered cases are RGB, grey, scaled, quantised and CMYK output, JFIF and Exif
 * resolution, and how truncated, empty, oversized and over-scanned files fail. Test files come
 * from codecfix::WriteJpeg, and BareDecode is the reference. The DIB stores lines bottom-up while
 * the reference is top-first, so every pixel comparison flips the row as h - 1 - y. Error checks
 * compare GetLastError against exact library text, which LibraryMessage looks up by message code.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <jerror.h>

#include "CodecFixtures.h"
#include "engine/imagecodec/DibImage.h"
#include "engine/imagecodec/DibImageJPG.h"
#include "engine/imagecodec/DibMemFile.h"

namespace {

using codecfix::Bytes;
using codecfix::JpegLayout;

bool DecodeJpg(CDibImage& image, const Bytes& jpg) {
  return image.Decode(jpg.data(), static_cast<uint32_t>(jpg.size()), DIB_FORMAT_JPG);
}

// The error manager is static so the returned message pointer stays valid after the function
// returns; jpeg_std_error fills in the standard message table, which is then indexed directly by
// the JERR/JWRN code.
const char* LibraryMessage(int code) {
  static jpeg_error_mgr err;
  jpeg_std_error(&err);
  return err.jpeg_message_table[code];
}

// The bare library decode: every scan line, top line first, in the library's output format.
Bytes BareDecode(const Bytes& jpg, J_COLOR_SPACE out, uint32_t* width, uint32_t* height, int* comps) {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, jpg.data(), jpg.size());
  // jpeg_read_header sets the default output colour space, so the override has to come after it
  // and before jpeg_start_decompress fixes the output format.
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = out;
  jpeg_start_decompress(&cinfo);
  *width = cinfo.output_width;
  *height = cinfo.output_height;
  *comps = cinfo.output_components;
  // The output size is only known once jpeg_start_decompress has run, so the buffer is sized here
  // and not earlier.
  Bytes pixels(static_cast<size_t>(*width) * *height * *comps);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = pixels.data() + static_cast<size_t>(cinfo.output_scanline) * *width * *comps;
    // jpeg_read_scanlines advances output_scanline, which ends the loop once every line has been
    // read.
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return pixels;
}

TEST(DibImageJPG, RgbOutputMatchesTheBareLibrary) {
  for (bool progressive : {false, true}) {
    JpegLayout layout;
    // 21 x 13 is not a multiple of the 8-pixel block size in either direction, so partial edge
    // blocks are exercised in both baseline and progressive modes.
    layout.width = 21;
    layout.height = 13;
    layout.progressive = progressive;
    const Bytes jpg = codecfix::WriteJpeg(layout, codecfix::PatternPixels(layout.width, layout.height, 3));
    CDibImage image;
    ASSERT_TRUE(DecodeJpg(image, jpg)) << image.GetLastError();
    ASSERT_EQ(image.GetBpp(), 24);
    uint32_t w, h;
    int comps;
    const Bytes ref = BareDecode(jpg, JCS_RGB, &w, &h, &comps);
    ASSERT_EQ(image.GetWidth(), w);
    for (uint32_t y = 0; y < h; ++y) {
      for (uint32_t x = 0; x < w; ++x) {
        // The reference row y is top-first, while the DIB row h - 1 - y counts from the bottom.
        const DibRgbQuad c = image.GetPixelColor(static_cast<int32_t>(x), static_cast<int32_t>(h - 1 - y));
        const uint8_t* r = &ref[(static_cast<size_t>(y) * w + x) * 3];
        ASSERT_EQ(c.rgbRed, r[0]);
        ASSERT_EQ(c.rgbGreen, r[1]);
        ASSERT_EQ(c.rgbBlue, r[2]);
      }
    }
  }
}

TEST(DibImageJPG, GreyOutputAndHalfScale) {
  JpegLayout layout;
  const Bytes colour = codecfix::WriteJpeg(layout, codecfix::PatternPixels(layout.width, layout.height, 3));
  CDibImage grey;
  // The test expects option 0x80 to produce 8-bit grey output from a colour file, and scale 2 to
  // halve each dimension with integer division.
  grey.SetCodecOption(0x80, DIB_FORMAT_JPG);
  grey.SetJpegScale(2);
  ASSERT_TRUE(DecodeJpg(grey, colour));
  EXPECT_EQ(grey.GetBpp(), 8);
  EXPECT_TRUE(grey.IsGrayScale());
  EXPECT_EQ(grey.GetWidth(), layout.width / 2);
  EXPECT_EQ(grey.GetHeight(), layout.height / 2);

  layout.components = 1;
  const Bytes mono = codecfix::WriteJpeg(layout, codecfix::PatternPixels(layout.width, layout.height, 1));
  CDibImage plain;
  ASSERT_TRUE(DecodeJpg(plain, mono));
  // No option is set here, yet a one-component file still comes out at 8 bits.
  EXPECT_EQ(plain.GetBpp(), 8);  // a grey file keeps its depth
  uint32_t w, h;
  int comps;
  const Bytes ref = BareDecode(mono, JCS_GRAYSCALE, &w, &h, &comps);
  // Pixel x = 3 of the top line is byte 3 of the reference, because a grey reference has one byte
  // per pixel and its first row is the top.
  EXPECT_EQ(plain.GetPixelIndex(3, static_cast<int32_t>(h - 1)), ref[3]);
}

TEST(DibImageJPG, QuantisedOutputKeepsTheFullPaletteBlock) {
  JpegLayout layout;
  const Bytes jpg = codecfix::WriteJpeg(layout, codecfix::PatternPixels(layout.width, layout.height, 3));
  CDibImage image;
  // With these options and the value 16, the test expects an 8-bit image whose palette block keeps
  // all 256 entries while biClrImportant counts only the 1 to 16 colours in use.
  image.SetCodecOption(0x100 | 0x400, DIB_FORMAT_JPG);
  image.SetJpegQuality(16.0f);
  ASSERT_TRUE(DecodeJpg(image, jpg)) << image.GetLastError();
  EXPECT_EQ(image.GetBpp(), 8);
  EXPECT_EQ(image.GetNumColors(), 256u);
  const uint32_t used = image.GetHeader().biClrImportant;
  EXPECT_GT(used, 0u);
  EXPECT_LE(used, 16u);
  // Entries past the used colours are expected to stay zero; entry 255 is checked as a sample.
  EXPECT_EQ(image.GetPaletteColor(255).rgbRed, 0);
  // The header inside the DIB memory must also report the full 256 entries, not only the header
  // copy returned by GetHeader.
  EXPECT_EQ(static_cast<const DibInfoHeader*>(image.GetDIB())->biClrUsed, 256u);
}

TEST(DibImageJPG, CmykIsWeightedByTheKeyChannel) {
  JpegLayout layout;
  layout.components = 4;
  // The JFIF marker is switched off for this four-component file.
  layout.writeJfif = false;
  const Bytes jpg = codecfix::WriteJpeg(layout, codecfix::PatternPixels(layout.width, layout.height, 4));
  CDibImage image;
  ASSERT_TRUE(DecodeJpg(image, jpg)) << image.GetLastError();
  EXPECT_EQ(image.GetBpp(), 24);
  uint32_t w, h;
  int comps;
  const Bytes ref = BareDecode(jpg, JCS_CMYK, &w, &h, &comps);
  ASSERT_EQ(comps, 4);
  // Pixel x = 5 on the third line from the top sits at (2 * w + 5) * 4 in the four-byte reference.
  const uint8_t* p = &ref[(2 * w + 5) * 4];
  const DibRgbQuad c = image.GetPixelColor(5, static_cast<int32_t>(h - 1 - 2));
  // Each of the first three channels is scaled by the fourth, using integer division: with channel
  // 100 and key 200 the expected value is 200 * 100 / 255 = 78.
  EXPECT_EQ(c.rgbRed, p[3] * p[0] / 255);
  EXPECT_EQ(c.rgbGreen, p[3] * p[1] / 255);
  EXPECT_EQ(c.rgbBlue, p[3] * p[2] / 255);
}

TEST(DibImageJPG, JfifDensityGivesDpi) {
  // Unit 0 scales 96 by the x:y ratio, so 1:2 gives 96 and 192, and 0:0 falls back to 96 for both
  // axes. Unit 1 passes the values through unchanged. Unit 2 is per centimetre and is rounded, so
  // 38 * 2.54 = 96.52 gives 97.
  const struct { int unit; uint16_t x, y; int32_t dpiX, dpiY; } cases[] = {
      {0, 1, 2, 96, 192}, {0, 0, 0, 96, 96}, {1, 300, 150, 300, 150}, {2, 38, 38, 97, 97},
  };
  for (const auto& c : cases) {
    JpegLayout layout;
    layout.densityUnit = c.unit;
    layout.xDensity = c.x;
    layout.yDensity = c.y;
    CDibImage image;
    ASSERT_TRUE(DecodeJpg(image, codecfix::WriteJpeg(layout, codecfix::PatternPixels(layout.width, layout.height, 3))));
    EXPECT_EQ(image.GetXDPI(), c.dpiX) << c.unit;
    EXPECT_EQ(image.GetYDPI(), c.dpiY) << c.unit;
  }
}

TEST(DibImageJPG, ExifResolutionWinsInBothByteOrders) {
  // Unit 2 passes the rational through as per inch. Unit 3 is per centimetre, so 2835/100 * 2.54 =
  // 72.009 gives 72.
  const struct { uint32_t num, den; uint16_t unit; int32_t dpi; } cases[] = {
      {72, 1, 2, 72}, {2835, 100, 3, 72}, {300, 1, 2, 300},
  };
  for (const auto& c : cases) {
    for (bool motorola : {false, true}) {
      JpegLayout layout;
      // The JFIF density of 10 is set on purpose so that a matching DPI can only come from the
      // Exif block.
      layout.densityUnit = 1;
      layout.xDensity = 10;
      layout.yDensity = 10;
      // The y resolution is written as twice the x numerator, so the expected y DPI doubles as
      // well.
      layout.app1 = codecfix::ExifResolutionBlock(motorola, c.num, c.den, c.num * 2, c.den, c.unit);
      const Bytes jpg = codecfix::WriteJpeg(layout, codecfix::PatternPixels(layout.width, layout.height, 3));
      CDibImageJPG decoder;
      CDibMemFile file(const_cast<uint8_t*>(jpg.data()), static_cast<int32_t>(jpg.size()));
      EXPECT_TRUE(decoder.DecodeExif(&file));
      // DecodeExif must rewind to the start, or a full decode reading from the same file would
      // begin mid-stream.
      EXPECT_EQ(file.Tell(), 0);
      CDibImage image;
      ASSERT_TRUE(DecodeJpg(image, jpg));
      EXPECT_EQ(image.GetXDPI(), c.dpi) << motorola;
      EXPECT_EQ(image.GetYDPI(), c.dpi * 2) << motorola;
    }
  }
}

TEST(DibImageJPG, TruncatedFileDecodesWithTheLibraryWarning) {
  JpegLayout layout;
  layout.width = 64;
  layout.height = 64;
  const Bytes jpg = codecfix::WriteJpeg(layout, codecfix::PatternPixels(layout.width, layout.height, 3));
  size_t sos = 0;
  // Finds the first start-of-scan marker; the !sos test stops the loop at the first match.
  for (size_t i = 0; i + 1 < jpg.size() && !sos; ++i) {
    if (jpg[i] == 0xFF && jpg[i + 1] == 0xDA) sos = i;
  }
  // Cuts the file halfway between that marker and the end, so the headers stay intact but the scan
  // data runs out; with the marker at 600 in a 2000-byte file, 1300 bytes are kept.
  const Bytes cut(jpg.begin(), jpg.begin() + static_cast<long>((sos + jpg.size()) / 2));
  CDibImage image;
  ASSERT_TRUE(DecodeJpg(image, cut)) << image.GetLastError();
  // The decode still succeeds, and the premature-end warning is what is left in GetLastError.
  EXPECT_STREQ(image.GetLastError(), LibraryMessage(JWRN_JPEG_EOF));
  EXPECT_EQ(image.GetWidth(), layout.width);
}

TEST(DibImageJPG, EmptyFileFailsWithTheLibraryMessage) {
  const uint8_t nothing[1] = {0};
  CDibImage image;
  EXPECT_FALSE(image.Decode(nothing, 0, DIB_FORMAT_JPG));
  EXPECT_STREQ(image.GetLastError(), LibraryMessage(JERR_INPUT_EMPTY));
}

TEST(DibImageJPG, HugeHeaderFailsBeforeTheLibraryAllocates) {
  JpegLayout layout;
  Bytes jpg = codecfix::WriteJpeg(layout, codecfix::PatternPixels(layout.width, layout.height, 3));
  // i + 8 < size keeps all four patched bytes inside the buffer. The height sits at offsets 5 and
  // 6 after the marker, following the two length bytes and the precision byte.
  for (size_t i = 0; i + 8 < jpg.size(); ++i) {
    if (jpg[i] == 0xFF && jpg[i + 1] == 0xC0) {
      jpg[i + 5] = 0xFF;  // height 65500, the library's own largest
      jpg[i + 6] = 0xDC;
      jpg[i + 7] = 0xFF;  // width 65500
      jpg[i + 8] = 0xDC;
      break;
    }
  }
  CDibImage image;
  EXPECT_FALSE(DecodeJpg(image, jpg));
  EXPECT_STREQ(image.GetLastError(), "DIBIMAGE_MAX_MEMORY exceeded");
  CDibImage size;
  // Escape -1 asks for the header only, so the same oversized file succeeds and reports its width.
  size.SetEscape(-1);
  ASSERT_TRUE(DecodeJpg(size, jpg));
  EXPECT_EQ(size.GetWidth(), 65500u);
}

TEST(DibImageJPG, ProgressiveFileWithAbsurdScanCountStops) {
  JpegLayout layout;
  layout.progressive = true;
  const Bytes jpg = codecfix::WriteJpeg(layout, codecfix::PatternPixels(layout.width, layout.height, 3));
  // Repeat the last scan (from its SOS marker up to the end marker) until there are far too many.
  size_t lastSos = 0;
  for (size_t i = 0; i + 1 < jpg.size(); ++i) {
    if (jpg[i] == 0xFF && jpg[i + 1] == 0xDA) lastSos = i;
  }
  ASSERT_GT(lastSos, 0u);
  // The repeated scan runs from the last start-of-scan marker up to, but not including, the two
  // end-of-image bytes.
  const Bytes scan(jpg.begin() + static_cast<long>(lastSos), jpg.end() - 2);
  Bytes many(jpg.begin(), jpg.end() - 2);
  // kMaxScans + 20 copies pass the decoder's limit by a clear margin; the end marker is appended
  // again afterwards.
  for (int i = 0; i < CDibImageJPG::kMaxScans + 20; ++i) many.insert(many.end(), scan.begin(), scan.end());
  many.push_back(0xFF);
  many.push_back(0xD9);
  CDibImage image;
  EXPECT_FALSE(DecodeJpg(image, many));
  EXPECT_STREQ(image.GetLastError(), "too many progressive scans in jpeg");
}

}  // namespace
