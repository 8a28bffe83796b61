/*
 * Checks the JPEG 2000 path of CDibImage against a bare OpenJPEG decode of the same bytes.
 * MemStream and its three callbacks feed a byte vector to OpenJPEG, so BareDecode can return each
 * component's samples unchanged. The tests compare decoded pixels with those samples after the
 * scaling or offset the decoder applies. The input files come from the codec fixtures, either in
 * JP2 boxes or as raw codestreams.
 */
#include <gtest/gtest.h>
#include <openjpeg.h>

#include <algorithm>
#include <cstring>

#include "CodecFixtures.h"
#include "engine/imagecodec/DibImage.h"

namespace {

using codecfix::Bytes;
using codecfix::Jp2Layout;

struct MemStream {
  const Bytes* data;
  size_t pos;
};
OPJ_SIZE_T MemRead(void* b, OPJ_SIZE_T n, void* u) {
  auto* s = static_cast<MemStream*>(u);
  // Returning (OPJ_SIZE_T)-1 tells OpenJPEG the stream has ended; otherwise at most the remaining
  // bytes are copied.
  if (s->pos >= s->data->size()) return static_cast<OPJ_SIZE_T>(-1);
  n = std::min<OPJ_SIZE_T>(n, s->data->size() - s->pos);
  std::memcpy(b, s->data->data() + s->pos, n);
  s->pos += n;
  return n;
}
OPJ_OFF_T MemSkip(OPJ_OFF_T n, void* u) {
  // Skip and seek only move the position, so a later read past the end takes the end-of-stream
  // branch above.
  static_cast<MemStream*>(u)->pos += static_cast<size_t>(n);
  return n;
}
OPJ_BOOL MemSeek(OPJ_OFF_T p, void* u) {
  static_cast<MemStream*>(u)->pos = static_cast<size_t>(p);
  return OPJ_TRUE;
}

// The bare library decode: component samples as the library returns them.
std::vector<std::vector<int32_t>> BareDecode(const Bytes& data, bool raw) {
  MemStream ms{&data, 0};
  opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
  opj_stream_set_read_function(stream, MemRead);
  opj_stream_set_skip_function(stream, MemSkip);
  opj_stream_set_seek_function(stream, MemSeek);
  opj_stream_set_user_data(stream, &ms, nullptr);
  opj_stream_set_user_data_length(stream, data.size());
  // raw selects a bare J2K codestream instead of a JP2 file.
  opj_codec_t* codec = opj_create_decompress(raw ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
  opj_dparameters_t p;
  opj_set_default_decoder_parameters(&p);
  opj_setup_decoder(codec, &p);
  opj_image_t* image = nullptr;
  std::vector<std::vector<int32_t>> out;
  // On any failure out stays empty, which callers detect through their component-count checks.
  if (opj_read_header(stream, codec, &image) && opj_decode(codec, stream, image)) {
    for (uint32_t c = 0; c < image->numcomps; ++c) {
      // Each component contributes w * h samples in top-down row order.
      out.emplace_back(image->comps[c].data, image->comps[c].data + image->comps[c].w * image->comps[c].h);
    }
  }
  opj_image_destroy(image);
  opj_destroy_codec(codec);
  opj_stream_destroy(stream);
  return out;
}

// Type 0 asks the decoder to detect the format itself.
bool DecodeJ2(CDibImage& image, const Bytes& data, uint32_t type = DIB_FORMAT_JP2) {
  return image.Decode(data.data(), static_cast<uint32_t>(data.size()), type);
}

TEST(DibImageJAS, ThreeComponentsBecomeRgbAtEightAndTwelveBits) {
  // 37 pixels wide: the decoder's 16-pixel steps and their remainder.
  for (int precision : {8, 12}) for (uint32_t width : {6u, 37u}) {
    for (bool raw : {false, true}) {
      SCOPED_TRACE(testing::Message() << precision << " bits, raw " << raw << ", width " << width);
      Jp2Layout layout;
      layout.width = width;
      layout.precision = precision;
      layout.rawCodestream = raw;
      const Bytes data = codecfix::WriteJp2(layout, codecfix::PatternSamples(layout));
      ASSERT_FALSE(data.empty());
      CDibImage image;
      ASSERT_TRUE(DecodeJ2(image, data)) << image.GetLastError();
      EXPECT_EQ(image.GetBpp(), 24);
      EXPECT_EQ(image.GetType(), DIB_FORMAT_JP2);
      const auto ref = BareDecode(data, raw);
      ASSERT_EQ(ref.size(), 3u);
      // 12-bit samples lose their low 4 bits, so 4095 comes out as 255; at 8 bits the shift is 0.
      const int shift = precision - 8;
      for (uint32_t y = 0; y < layout.height; ++y) {
        for (uint32_t x = 0; x < layout.width; ++x) {
          // Library rows run top-down and image rows bottom-up.
          const DibRgbQuad c = image.GetPixelColor(static_cast<int32_t>(x), static_cast<int32_t>(layout.height - 1 - y));
          const size_t i = y * layout.width + x;
          ASSERT_EQ(c.rgbRed, ref[0][i] >> shift);
          ASSERT_EQ(c.rgbGreen, ref[1][i] >> shift);
          ASSERT_EQ(c.rgbBlue, ref[2][i] >> shift);
        }
      }
    }
  }
}

TEST(DibImageJAS, OtherLayoutsAreGreyFramesPickedByNumber) {
  Jp2Layout layout;
  layout.components = 4;
  // Four components with no colour space are not turned into RGB; each becomes an 8-bit grey
  // frame, and SetFrame picks the component.
  layout.colorSpace = OPJ_CLRSPC_UNSPECIFIED;
  layout.rawCodestream = true;
  const Bytes data = codecfix::WriteJp2(layout, codecfix::PatternSamples(layout));
  const auto ref = BareDecode(data, true);
  ASSERT_EQ(ref.size(), 4u);

  CDibImage image;
  image.SetFrame(2);
  ASSERT_TRUE(DecodeJ2(image, data)) << image.GetLastError();
  EXPECT_EQ(image.GetBpp(), 8);
  EXPECT_TRUE(image.IsGrayScale());
  EXPECT_EQ(image.GetNumFrames(), 4);
  // Frame 2 shows component 2's samples.
  EXPECT_EQ(image.GetPixelIndex(3, static_cast<int32_t>(layout.height - 1)), ref[2][3]);

  CDibImage beyond;
  beyond.SetFrame(4);
  // Components count from 0, so frame 4 is past the last.
  EXPECT_FALSE(DecodeJ2(beyond, data));
  EXPECT_STREQ(beyond.GetLastError(), "wrong frame!");
  EXPECT_EQ(beyond.GetNumFrames(), 4);
}

TEST(DibImageJAS, SignedSamplesMoveIntoTheUnsignedRange) {
  Jp2Layout layout;
  layout.components = 1;
  layout.sign = true;
  layout.colorSpace = OPJ_CLRSPC_GRAY;
  const Bytes data = codecfix::WriteJp2(layout, codecfix::PatternSamples(layout));
  const auto ref = BareDecode(data, false);
  CDibImage image;
  ASSERT_TRUE(DecodeJ2(image, data)) << image.GetLastError();
  // Signed samples get 128 added, so -128 becomes 0 and 127 becomes 255.
  EXPECT_EQ(image.GetPixelIndex(1, static_cast<int32_t>(layout.height - 1)), ref[0][1] + 128);
}

TEST(DibImageJAS, SizeOnlyRequestAndTypeDetection) {
  Jp2Layout layout;
  const Bytes data = codecfix::WriteJp2(layout, codecfix::PatternSamples(layout));
  CDibImage size;
  size.SetEscape(-1);
  ASSERT_TRUE(DecodeJ2(size, data));
  EXPECT_FALSE(size.IsValid());
  EXPECT_EQ(size.GetWidth(), layout.width);
  EXPECT_EQ(size.GetHeight(), layout.height);
  EXPECT_STREQ(size.GetLastError(), "output dimensions returned");

  CDibImage probed;
  // Type 0 probes the data and reports it as JP2.
  ASSERT_TRUE(DecodeJ2(probed, data, 0));
  EXPECT_EQ(probed.GetType(), DIB_FORMAT_JP2);

  // These type codes are refused with the same message as unreadable data.
  for (uint32_t type : {13u, 14u, 15u}) {
    CDibImage other;
    EXPECT_FALSE(DecodeJ2(other, data, type));
    EXPECT_STREQ(other.GetLastError(), "error: unknowm format");
  }
  const Bytes junk = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  CDibImage bad;
  EXPECT_FALSE(DecodeJ2(bad, junk));
  EXPECT_STREQ(bad.GetLastError(), "error: unknowm format");
}

TEST(DibImageJAS, HugeHeaderFailsBeforeTheLibraryDecodes) {
  Jp2Layout layout;
  layout.rawCodestream = true;
  Bytes data = codecfix::WriteJp2(layout, codecfix::PatternSamples(layout));
  // SIZ: image size at 8 and 12, tile size at 24 and 28 (big-endian).
  for (size_t at : {8u, 12u, 24u, 28u}) {
    // Each field becomes 0x00010000, so the header declares a 65536 x 65536 image and tile that
    // exceed the memory cap.
    data[at] = 0x00;
    data[at + 1] = 0x01;
    data[at + 2] = 0x00;
    data[at + 3] = 0x00;
  }
  CDibImage image;
  EXPECT_FALSE(DecodeJ2(image, data));
  EXPECT_STREQ(image.GetLastError(), "DIBIMAGE_MAX_MEMORY exceeded");
}

}  // namespace
