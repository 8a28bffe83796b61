/*
 * Checks that CDibImage survives every truncation and scattered flipped bytes of PNG, JPEG and
 * JPEG 2000 files made by the codec fixtures. A failed decode must leave an error message and no
 * valid image, and any valid image must have a nonzero width.
 */
#include <gtest/gtest.h>

#include "CodecFixtures.h"
#include "engine/imagecodec/DibImage.h"

namespace {

using codecfix::Bytes;

struct Sample {
  const char* name;
  Bytes data;
  uint32_t type;
};

// The samples are an interlaced RGBA PNG (colour type 6), a progressive JPEG with a little-endian
// EXIF resolution block, and a default JP2.
std::vector<Sample> Samples() {
  codecfix::PngLayout png;
  png.colorType = 6;
  png.interlace = true;
  codecfix::JpegLayout jpg;
  jpg.progressive = true;
  jpg.app1 = codecfix::ExifResolutionBlock(false, 72, 1, 72, 1, 2);
  codecfix::Jp2Layout jp2;
  return {
      {"png", codecfix::WritePng(png, codecfix::PatternRows(png)), DIB_FORMAT_PNG},
      {"jpeg", codecfix::WriteJpeg(jpg, codecfix::PatternPixels(jpg.width, jpg.height, 3)), DIB_FORMAT_JPG},
      {"jp2", codecfix::WriteJp2(jp2, codecfix::PatternSamples(jp2)), DIB_FORMAT_JP2},
  };
}

TEST(DecoderRobustness, EveryTruncationSucceedsOrFailsWithAMessage) {
  for (const Sample& s : Samples()) {
    ASSERT_FALSE(s.data.empty()) << s.name;
    for (size_t len = 0; len <= s.data.size(); ++len) {
      // Each cut is decoded both by its own type and by type 0.
      for (uint32_t type : {s.type, 0u}) {
        CDibImage image;
        const bool ok = image.Decode(s.data.data(), static_cast<uint32_t>(len), type);
        if (!ok) {
          EXPECT_STRNE(image.GetLastError(), "") << s.name << " cut at " << len << " type " << type;
          EXPECT_FALSE(image.IsValid());
        }
      }
    }
  }
}

TEST(DecoderRobustness, FlippedBytesNeverBreakTheDecoders) {
  for (const Sample& s : Samples()) {
    // Every third byte is XORed with 0xA5, one changed byte per decode, always at full length.
    for (size_t i = 0; i < s.data.size(); i += 3) {
      Bytes bent = s.data;
      bent[i] ^= 0xA5;
      CDibImage image;
      image.Decode(bent.data(), static_cast<uint32_t>(bent.size()), s.type);
      if (image.IsValid()) { EXPECT_GT(image.GetWidth(), 0u) << s.name << " byte " << i; }
    }
  }
}

}  // namespace
