// tonegen OUT FREQ MS [RATE] [CHANNELS] [BITS]: sine tones as canonical PCM WAVE files in every layout, as
// Ogg Vorbis with the "ORIGSIZE" comment when the name ends in ".ogg", and refused command lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "libs/DSndMgr/DSndMgr.h"
#include "libs/DSndMgr/OggVorbisDecode.h"

namespace {

namespace fs = std::filesystem;

class ToneGenTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_dir = fs::path(::testing::TempDir()) / ("tonegen_" + std::to_string(std::random_device{}()));
    fs::create_directories(m_dir);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(m_dir, ec);
  }
  // Runs the tool with `args` after OUT; the exit status.
  int Run(const fs::path& out, const std::string& args) {
    const fs::path status = m_dir / "status";
    const std::string cmd = std::string("\"") + TONEGEN + "\" \"" + out.string() + "\" " + args + " 2>\"" +
                            (m_dir / "stderr").string() + "\"; echo $? >\"" + status.string() + "\"";
    if (std::system(cmd.c_str()) == -1) return -1;
    std::ifstream in(status);
    int code = -1;
    in >> code;
    return code;
  }
  static std::vector<uint8_t> Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::path m_dir;
};

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t{b[at + 3]} << 24);
}

// Zero crossings of one channel's 16-bit values: a sine of f Hz crosses 2 f times a second.
int Crossings(const int16_t* v, size_t frames, int channels, int channel) {
  int n = 0;
  for (size_t i = 1; i < frames; ++i)
    if ((v[(i - 1) * channels + channel] < 0) != (v[i * channels + channel] < 0)) ++n;
  return n;
}

TEST_F(ToneGenTest, WritesCanonicalWaveTonesInEveryLayout) {
  const struct {
    const char* args;
    int freq, ms, rate, channels, bits;
  } cases[] = {
      {"1000 50", 1000, 50, 22050, 1, 16},  // defaults: 22050 Hz mono 16-bit
      {"440 20 8000 2 8", 440, 20, 8000, 2, 8},
      {"1000 10 44100 2 16", 1000, 10, 44100, 2, 16},
      {"250 30 11025 1 8", 250, 30, 11025, 1, 8},
      {"3000 7 100000 2", 3000, 7, 100000, 2, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const fs::path out = m_dir / "tone.wav";
    ASSERT_EQ(Run(out, c.args), 0);
    const std::vector<uint8_t> file = Read(out);
    WAVEFORMATEX f{};
    const BYTE* samples = nullptr;
    const BYTE* extra = nullptr;
    DWORD size = 0;
    ASSERT_TRUE(ParseWave(file.data(), static_cast<DWORD>(file.size()), &f, &samples, &size, &extra));
    const int bytes = c.bits / 8;
    const size_t frames = static_cast<size_t>(int64_t{c.rate} * c.ms / 1000);
    EXPECT_EQ(f.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(f.nChannels, c.channels);
    EXPECT_EQ(f.nSamplesPerSec, static_cast<DWORD>(c.rate));
    EXPECT_EQ(f.wBitsPerSample, c.bits);
    EXPECT_EQ(f.nBlockAlign, c.channels * bytes);
    EXPECT_EQ(f.nAvgBytesPerSec, static_cast<DWORD>(c.rate * c.channels * bytes));
    ASSERT_EQ(size, frames * c.channels * bytes);
    // Canonical: the 44-byte header, the data padded to an even length, the RIFF size covering the rest.
    EXPECT_EQ(samples - file.data(), 44);
    EXPECT_EQ(file.size(), 44 + size + (size & 1));
    EXPECT_EQ(Le32(file, 4), file.size() - 8);

    for (size_t i = 0; i < frames; ++i) {
      const double expect = 16000.0 * std::sin(2.0 * M_PI * c.freq * static_cast<double>(i) / c.rate);
      for (int ch = 0; ch < c.channels; ++ch) {
        const size_t at = (i * c.channels + ch) * bytes;
        const double got = bytes == 2 ? static_cast<int16_t>(samples[at] | (samples[at + 1] << 8))
                                      : (samples[at] - 128) * 256.0;
        ASSERT_NEAR(got, expect, bytes == 2 ? 1.0 : 256.0) << "frame " << i << " channel " << ch;
      }
    }
  }
}

TEST_F(ToneGenTest, OggByExtensionCarriesTheSixteenBitSizeAsOrigSize) {
  const struct {
    const char* name;
    const char* args;
    int freq, ms, rate, channels;
  } cases[] = {
      {"tone.ogg", "1000 200", 1000, 200, 22050, 1},
      {"TONE.OGG", "500 300 44100 2", 500, 300, 44100, 2},
      {"eight.Ogg", "2000 100 22050 1 8", 2000, 100, 22050, 1},  // the bit width is for WAVE files only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path out = m_dir / c.name;
    ASSERT_EQ(Run(out, c.args), 0);
    const std::vector<uint8_t> file = Read(out);
    ASSERT_GE(file.size(), 4u);
    EXPECT_EQ(std::memcmp(file.data(), "OggS", 4), 0);

    WAVEFORMATEX* f = nullptr;
    BYTE* pcm = nullptr;
    DWORD size = 0;
    ASSERT_EQ(DecodeOggVorbis(file.data(), static_cast<DWORD>(file.size()), &f, &pcm, &size, -1, 0), kOggDecodeOk);
    const size_t frames = static_cast<size_t>(int64_t{c.rate} * c.ms / 1000);
    EXPECT_EQ(f->nSamplesPerSec, static_cast<DWORD>(c.rate));
    EXPECT_EQ(f->nChannels, c.channels);
    EXPECT_EQ(f->wBitsPerSample, 16);
    // The block is exactly "ORIGSIZE" bytes: the tone's length as 16-bit PCM.
    EXPECT_EQ(size, frames * c.channels * 2);

    // Still the tone after the lossy round trip: its pitch and roughly its amplitude, on every channel.
    const int16_t* v = reinterpret_cast<const int16_t*>(pcm);
    const int expected = 2 * c.freq * c.ms / 1000;
    for (int ch = 0; ch < c.channels; ++ch) {
      EXPECT_NEAR(Crossings(v, frames, c.channels, ch), expected, expected / 50 + 2) << "channel " << ch;
    }
    int peak = 0;
    for (size_t i = 0; i < frames * c.channels; ++i) peak = std::max(peak, std::abs(int{v[i]}));
    EXPECT_NEAR(peak, 16000, 2000);
    delete f;
    delete[] pcm;
  }
}

TEST_F(ToneGenTest, RefusesBadCommandLinesAndWritesNothing) {
  const char* const cases[] = {
      "",                      // no tone at all
      "1000",                  // no length
      "0 100",                 // frequency 0
      "1000 0",                // length 0
      "1000 -5",
      "1000 100 99",           // rate below 100 Hz
      "1000 100 100001",       // above 100000 Hz
      "1000 100 22050 3",      // three channels
      "1000 100 22050 0",
      "1000 100 22050 1 12",   // 12 bits
      "1000 100 22050 1 24",
      "1000x 100",             // trailing characters
      "1000 100 22050 1 16 9", // one argument too many
      "hum 1000 100",          // an unknown kind
      "music 262 2000",        // music shorter than 30 s
      "click 1000 5000",       // a click of five seconds
  };
  for (const char* args : cases) {
    SCOPED_TRACE(args);
    const fs::path out = m_dir / "refused.wav";
    EXPECT_NE(Run(out, args), 0);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(Read(m_dir / "stderr").empty());
  }
}

// Each kind as the game uses it: a loop and a music track repeat without a click (the step from the last
// value to the first is no bigger than the steps inside), a click and a jingle fade out.
TEST_F(ToneGenTest, KindsRepeatOrFadeWithoutAClick) {
  const struct {
    const char* args;
    bool repeats;
  } cases[] = {{"loop 300 1000", true}, {"loop 1234 777", true}, {"music 262 30000", true},
               {"click 3000 60", false}, {"jingle 523 600", false}, {"tone 440 100", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const fs::path out = m_dir / "kind.wav";
    ASSERT_EQ(Run(out, c.args), 0);
    const std::vector<uint8_t> file = Read(out);
    WAVEFORMATEX f{};
    const BYTE* samples = nullptr;
    const BYTE* extra = nullptr;
    DWORD size = 0;
    ASSERT_TRUE(ParseWave(file.data(), static_cast<DWORD>(file.size()), &f, &samples, &size, &extra));
    EXPECT_EQ(f.nSamplesPerSec, 22050u);
    const size_t n = size / 2;
    ASSERT_GT(n, 100u);
    std::vector<int> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<int16_t>(samples[2 * i] | (samples[2 * i + 1] << 8));
    int steepest = 0, loudest = 0;
    for (size_t i = 1; i < n; ++i) steepest = std::max(steepest, std::abs(v[i] - v[i - 1]));
    for (int x : v) loudest = std::max(loudest, std::abs(x));
    EXPECT_GT(loudest, 3000) << "audible";
    if (c.repeats) EXPECT_LE(std::abs(v.front() - v.back()), steepest);
    if (std::strncmp(c.args, "click", 5) == 0 || std::strncmp(c.args, "jingle", 6) == 0)
      EXPECT_LT(std::abs(v.back()), loudest / 4) << "fades out";
  }
}

// The build checks the whole manifest first: a bad tone line or an unknown verb stops it, naming the line.
TEST_F(ToneGenTest, ManifestCheckNamesEachBadLine) {
  const fs::path manifest = m_dir / "manifest.txt";
  std::ofstream(manifest) << "# comment\n"
                             "tone GOOD.WAV 440 100\n"
                             "tone GOOD.OGG loop 300 1000 22050 1 dormant\n"
                             "image X/Y.PNG - 10x10 screen X\n"
                             "tone BAD.WAV hum 1 2\n"
                             "tone BAD.MP3 440 100\n"
                             "sound X.WAV 440 100\n";
  const fs::path status = m_dir / "status";
  const std::string cmd = std::string("\"") + TONEGEN + "\" --check \"" + manifest.string() + "\" 2>\"" +
                          (m_dir / "stderr").string() + "\"; echo $? >\"" + status.string() + "\"";
  ASSERT_NE(std::system(cmd.c_str()), -1);
  int code = -1;
  std::ifstream(status) >> code;
  EXPECT_NE(code, 0);
  const std::vector<uint8_t> err = Read(m_dir / "stderr");
  const std::string text(err.begin(), err.end());
  for (const char* where : {":5: unknown kind", ":6: the path", ":7: unknown verb"})
    EXPECT_NE(text.find(where), std::string::npos) << where << " in " << text;
  EXPECT_EQ(text.find(":2:"), std::string::npos) << text;
  EXPECT_EQ(text.find(":3:"), std::string::npos) << text;
}

}  // namespace
