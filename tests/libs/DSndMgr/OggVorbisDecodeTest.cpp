// Whole-file Ogg Vorbis decoding: output formats and sizes, the "ORIGSIZE" rules, rate halving and 8-bit
// output, chained streams and broken input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "OggFixture.h"
#include "libs/DSndMgr/OggVorbisDecode.h"

namespace {

// Owns whatever the decoder hands back, so every test frees it through unique_ptr; status stays -1
// until a decode runs.
struct Result {
  int status = -1;
  std::unique_ptr<WAVEFORMATEX> format;
  std::unique_ptr<BYTE[]> pcm;
  DWORD size = 0;
};

// DecodeOggVorbis takes the format pointer before the PCM pointer. Whenever the status is not
// kOggDecodeOk, this also checks that neither output was set.
Result Decode(const std::vector<uint8_t>& file, int rateLimit, DWORD flags) {
  Result r;
  WAVEFORMATEX* f = nullptr;
  BYTE* pcm = nullptr;
  r.status = DecodeOggVorbis(file.data(), static_cast<DWORD>(file.size()), &f, &pcm, &r.size, rateLimit, flags);
  r.format.reset(f);
  r.pcm.reset(pcm);
  if (r.status != kOggDecodeOk) {
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(pcm, nullptr);
  }
  return r;
}

// index counts 16-bit samples, not frames. memcpy reads the sample without assuming the byte
// buffer is aligned.
int16_t Sample16(const Result& r, size_t index) {
  int16_t v;
  std::memcpy(&v, r.pcm.get() + index * 2, 2);
  return v;
}

TEST(OggVorbisDecode, OutputFormatFollowsHalvingAndEightBit) {
  const int frames = 44100 / 4;
  const std::string orig = std::to_string(frames * 2);
  std::vector<uint8_t> mono = EncodeOgg(Sine(frames, 1, 44100, 440, 12000), 1, 44100, orig);
  // A rateLimit of 44100 halves the 44100 Hz input, 48000 leaves it as is, and flags 1 asks for
  // 8-bit output. Worked sizes with frames = 11025 and ORIGSIZE 22050: halved 16-bit gives 22050 /
  // 2 = 11025 and & ~1 gives 11024, keeping whole 2-byte frames; halved 8-bit gives 22050 / 4 =
  // 5512.
  const struct {
    int rateLimit;
    DWORD flags;
    DWORD rate;
    WORD bits;
    WORD align;
    DWORD bytesPerSec;
    DWORD size;
  } cases[] = {
      {44100, 1, 22050, 8, 1, 22050, frames * 2 / 4},
      {-1, 0, 44100, 16, 2, 88200, frames * 2},
      {44100, 0, 22050, 16, 2, 44100, (frames * 2 / 2) & ~1u},
      {-1, 1, 44100, 8, 1, 44100, frames * 2 / 2},
      {48000, 0, 44100, 16, 2, 88200, frames * 2},  // under the limit: kept
  };
  for (const auto& c : cases) {
    Result r = Decode(mono, c.rateLimit, c.flags);
    ASSERT_EQ(r.status, kOggDecodeOk) << c.rateLimit << " " << c.flags;
    EXPECT_EQ(r.format->wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(r.format->nChannels, 1);
    EXPECT_EQ(r.format->nSamplesPerSec, c.rate);
    EXPECT_EQ(r.format->wBitsPerSample, c.bits);
    EXPECT_EQ(r.format->nBlockAlign, c.align);
    EXPECT_EQ(r.format->nAvgBytesPerSec, c.bytesPerSec);
    EXPECT_EQ(r.format->cbSize, 0);
    EXPECT_EQ(r.size, c.size);
  }
}

TEST(OggVorbisDecode, SixteenBitOutputFollowsTheTone) {
  const int frames = 8000;
  std::vector<int16_t> tone = Sine(frames, 1, 44100, 440, 12000);
  Result r = Decode(EncodeOgg(tone, 1, 44100, std::to_string(frames * 2)), -1, 0);
  ASSERT_EQ(r.status, kOggDecodeOk);
  double err = 0, ref = 0;
  // The first and last 1000 samples are skipped so that the codec's edges do not count. The check
  // is a relative RMS error below 5%.
  for (int i = 1000; i < frames - 1000; ++i) {
    double d = Sample16(r, i) - tone[i];
    err += d * d;
    ref += double(tone[i]) * tone[i];
  }
  EXPECT_LT(std::sqrt(err / ref), 0.05);
}

TEST(OggVorbisDecode, OrigSizeLargerLeavesSilenceSmallerCuts) {
  const int frames = 4000;
  std::vector<int16_t> tone = Sine(frames, 1, 22050, 300, 15000);
  // ORIGSIZE is frames * 4 = 16000 bytes, twice what the tone decodes to, so the tail past the
  // audio must be filler.
  Result longer = Decode(EncodeOgg(tone, 1, 22050, std::to_string(frames * 4)), -1, 0);
  ASSERT_EQ(longer.status, kOggDecodeOk);
  ASSERT_EQ(longer.size, DWORD(frames * 4));
  for (int i = frames + 10; i < frames * 2; ++i) ASSERT_EQ(Sample16(longer, i), 0) << i;
  Result longer8 = Decode(EncodeOgg(tone, 1, 22050, std::to_string(frames * 4)), -1, 1);
  ASSERT_EQ(longer8.status, kOggDecodeOk);
  // In 8-bit output the filler is 127, not 0.
  for (int i = frames + 10; i < frames * 2; ++i) ASSERT_EQ(longer8.pcm[i], 127) << i;
  // An ORIGSIZE of 200, smaller than the decoded audio, cuts the output to exactly 200 bytes.
  Result shorter = Decode(EncodeOgg(tone, 1, 22050, "200"), -1, 0);
  ASSERT_EQ(shorter.status, kOggDecodeOk);
  EXPECT_EQ(shorter.size, 200u);
}

TEST(OggVorbisDecode, OrigSizeMustBeAPlainDecimalInRange) {
  std::vector<int16_t> tone = Sine(2000, 1, 22050, 300, 8000);
  // ORIGSIZE is refused when it is zero, signed, padded, non-digit, or too large; 134217729 is
  // already over the bound.
  const char* bad[] = {"0", "-400", "+400", " 400", "400 ", "4x00", "", "134217729", "99999999999999999999"};
  for (const char* text : bad) {
    std::vector<uint8_t> file = EncodeOgg(tone, 1, 22050, text);
    EXPECT_EQ(Decode(file, -1, 0).status, kOggDecodeNoSize) << '"' << text << '"';
  }
  EXPECT_EQ(Decode(EncodeOgg(tone, 1, 22050, ""), -1, 0).status, kOggDecodeNoSize);  // no comment at all
}

TEST(OggVorbisDecode, SizesAreWholeFrames) {
  std::vector<int16_t> tone = Sine(3000, 2, 44100, 500, 8000);
  // Stereo 16-bit frames are 4 bytes, so none of these sizes is a whole frame. In every rate and
  // bit-depth combination the output must still be rounded to whole frames.
  for (int orig : {1006, 1001, 1003, 1005}) {
    for (int rateLimit : {-1, 44100}) {
      for (DWORD flags : {0u, 1u}) {
        Result r = Decode(EncodeOgg(tone, 2, 44100, std::to_string(orig)), rateLimit, flags);
        ASSERT_EQ(r.status, kOggDecodeOk);
        EXPECT_EQ(r.size % r.format->nBlockAlign, 0u) << orig << " " << rateLimit << " " << flags;
      }
    }
  }
}

TEST(OggVorbisDecode, HalvingAveragesFramesChannelByChannel) {
  const int frames = 11025;
  // Only the left channel carries the tone; rightSilent zeroes the right one.
  std::vector<int16_t> tone = Sine(frames, 2, 44100, 400, 20000, true);
  Result r = Decode(EncodeOgg(tone, 2, 44100, std::to_string(frames * 4)), 44100, 0);
  ASSERT_EQ(r.status, kOggDecodeOk);
  ASSERT_EQ(r.format->nSamplesPerSec, 22050u);
  double left = 0, right = 0, err = 0;
  for (int i = 500; i < frames / 2 - 500; ++i) {
    double l = Sample16(r, 2 * i), rr = Sample16(r, 2 * i + 1);
    left += l * l;
    right += rr * rr;
    // The input is interleaved stereo, so output frame i averages the left samples of input frames
    // 2i and 2i+1, which are tone[4i] and tone[4i+2].
    double expect = (tone[4 * i] + tone[4 * i + 2]) / 2.0;
    err += (l - expect) * (l - expect);
  }
  EXPECT_GT(left, 1000.0 * right);  // the silent right channel stays silent
  EXPECT_LT(std::sqrt(err / left), 0.05);
}

TEST(OggVorbisDecode, EightBitValuesAreClampedNotWrapped) {
  const int frames = 8000;
  std::vector<int16_t> square(frames);
  // A full-scale square wave with a period of 100 frames. Decoding can overshoot the 16-bit range,
  // and 8-bit conversion must clamp rather than wrap.
  for (int i = 0; i < frames; ++i) square[i] = (i / 50) % 2 ? 32767 : -32768;
  for (int rateLimit : {-1, 44100}) {
    Result r = Decode(EncodeOgg(square, 1, 44100, std::to_string(frames * 2)), rateLimit, 1);
    ASSERT_EQ(r.status, kOggDecodeOk);
    int step = rateLimit == -1 ? 1 : 2;
    for (int i = 1000; i < frames - 1000; i += step) {
      // (i / 50) % 2 is 0 when i % 100 is below 50, so positions 20..30 lie well inside a low
      // half. When the rate is halved, output index i / 2 covers input frame i.
      if ((i % 100) < 20 || (i % 100) > 30) continue;  // well inside a low half-period
      EXPECT_LT(r.pcm[i / step], 64) << i;
    }
  }
}

TEST(OggVorbisDecode, ChainedStreamsGiveTheLast) {
  std::vector<uint8_t> file = EncodeOgg(Sine(3000, 1, 22050, 300, 8000), 1, 22050, "6000", 1);
  // The second stream gets serial 2, so it is a separate chain link with its own rate, channels
  // and ORIGSIZE.
  std::vector<uint8_t> second = EncodeOgg(Sine(3000, 2, 11025, 300, 8000), 2, 11025, "12000", 2);
  file.insert(file.end(), second.begin(), second.end());
  Result r = Decode(file, -1, 0);
  ASSERT_EQ(r.status, kOggDecodeOk);
  EXPECT_EQ(r.format->nSamplesPerSec, 11025u);
  EXPECT_EQ(r.format->nChannels, 2);
  // 12000 comes from the second stream's ORIGSIZE, not the first's 6000.
  EXPECT_EQ(r.size, 12000u);
}

TEST(OggVorbisDecode, BrokenInputFailsCleanly) {
  std::vector<uint8_t> good = EncodeOgg(Sine(20000, 1, 22050, 300, 8000), 1, 22050, "40000");
  ASSERT_EQ(Decode(good, -1, 0).status, kOggDecodeOk);
  std::vector<uint8_t> garbage(5000);
  // Filler bytes follow the pattern i * 7 + 3; the 300-byte case takes a prefix of the same bytes.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 7 + 3);
  std::vector<uint8_t> cutHeaders(good.begin(), good.begin() + 100);
  std::vector<uint8_t> cutAudio(good.begin(), good.begin() + good.size() * 2 / 3);
  std::vector<uint8_t> flipped = good;
  // XORing the first 40 bytes damages the first page's header.
  for (size_t i = 0; i < 40 && i < flipped.size(); ++i) flipped[i] ^= 0x5A;
  const struct {
    const char* what;
    std::vector<uint8_t> data;
  } cases[] = {
      {"garbage of 4096 bytes or more", garbage},
      {"short garbage", std::vector<uint8_t>(garbage.begin(), garbage.begin() + 300)},
      {"empty", {}},
      {"cut in the headers", cutHeaders},
      {"cut in the audio", cutAudio},
      {"first page damaged", flipped},
  };
  for (const auto& c : cases) {
    WAVEFORMATEX* f = nullptr;
    BYTE* pcm = nullptr;
    DWORD size = 0;
    static const uint8_t kNothing = 0;
    // An empty vector's data() may be null, so a real pointer is passed with size 0 to exercise
    // the empty-input path alone.
    const void* data = c.data.empty() ? &kNothing : c.data.data();
    EXPECT_EQ(DecodeOggVorbis(data, static_cast<DWORD>(c.data.size()), &f, &pcm, &size, -1, 0), kOggDecodeNotVorbis)
        << c.what;
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(pcm, nullptr);
  }
}

}  // namespace
