// snd2wav IN OUT.wav: WAVE (PCM and the converted compressed formats) and Ogg Vorbis input written as a
// canonical 16-bit WAVE file at the decoded rate and channel count; exit status 1 with a message and no
// output for input that does not decode.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "OggFixture.h"
#include "SoundFixtures.h"
#include "libs/DSndMgr/DSndMgr.h"
#include "libs/DSndMgr/OggVorbisDecode.h"

namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<uint8_t>;

// Reads little-endian. The uint32_t cast on the top byte keeps a value of 0x80 or more from being
// shifted into int's sign bit. For example, bytes 0x20 0x03 0 0 read as 800.
uint32_t Le32(const Bytes& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t{b[at + 3]} << 24);
}
uint16_t Le16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

// A canonical 16-bit PCM WAVE file taken apart; every header field checked on the way.
struct Canonical {
  // Taken from the format header; samples holds the data chunk as interleaved 16-bit values.
  WORD channels = 0;
  DWORD rate = 0;
  std::vector<int16_t> samples;
};

// A failing ASSERT returns early and leaves *out partly filled, so callers wrap this in
// ASSERT_NO_FATAL_FAILURE to stop the test there. The header must be exactly 44 bytes: RIFF and
// its size, "WAVEfmt ", a 16-byte fmt body, then "data" and its size.
void ReadCanonical(const Bytes& file, Canonical* out) {
  ASSERT_GE(file.size(), 44u);
  EXPECT_EQ(std::memcmp(&file[0], "RIFF", 4), 0);
  EXPECT_EQ(std::memcmp(&file[8], "WAVEfmt ", 8), 0);
  EXPECT_EQ(std::memcmp(&file[36], "data", 4), 0);
  const uint32_t size = Le32(file, 40);
  // The file must be the header plus the data and nothing else: no trailing chunk or padding.
  ASSERT_EQ(file.size(), 44u + size);
  EXPECT_EQ(Le32(file, 4), 36u + size);
  EXPECT_EQ(Le32(file, 16), 16u);
  EXPECT_EQ(Le16(file, 20), WAVE_FORMAT_PCM);
  out->channels = Le16(file, 22);
  out->rate = Le32(file, 24);
  // For stereo at 44100 Hz, the byte rate must be 176400 and the block align 4.
  EXPECT_EQ(Le32(file, 28), out->rate * out->channels * 2);
  EXPECT_EQ(Le16(file, 32), out->channels * 2);
  EXPECT_EQ(Le16(file, 34), 16);
  // The data must hold whole frames: with 2 channels its size is a multiple of 4.
  ASSERT_EQ(size % (2u * out->channels), 0u);
  out->samples.resize(size / 2);
  std::memcpy(out->samples.data(), &file[44], size);
}

class Snd2WavTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_dir = fs::path(::testing::TempDir()) / ("snd2wav_" + std::to_string(std::random_device{}()));
    fs::create_directories(m_dir);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(m_dir, ec);
  }
  // Runs `tool args`; the exit status, with the tool's error output in m_stderr.
  int Run(const char* tool, const std::string& args) {
    const fs::path status = m_dir / "status";
    const fs::path err = m_dir / "stderr";
    // Only standard error is captured. The exit status is echoed to a file because std::system
    // returns a wait status.
    const std::string cmd = std::string("\"") + tool + "\" " + args + " 2>\"" + err.string() + "\"; echo $? >\"" +
                            status.string() + "\"";
    if (std::system(cmd.c_str()) == -1) return -1;
    Bytes text = Read(err);
    m_stderr.assign(text.begin(), text.end());
    std::ifstream in(status);
    // Stays -1 when the status file is missing or unreadable.
    int code = -1;
    in >> code;
    return code;
  }
  int Convert(const fs::path& in, const fs::path& out) {
    return Run(SND2WAV, "\"" + in.string() + "\" \"" + out.string() + "\"");
  }
  fs::path Tone(const std::string& name, const std::string& args) {
    const fs::path p = m_dir / name;
    // Fixtures are made by TONEGEN, which must succeed; on failure its error output is shown.
    EXPECT_EQ(Run(TONEGEN, "\"" + p.string() + "\" " + args), 0) << m_stderr;
    return p;
  }
  fs::path Put(const std::string& name, const Bytes& bytes) {
    const fs::path p = m_dir / name;
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return p;
  }
  static Bytes Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::path m_dir;
  std::string m_stderr;
};

TEST_F(Snd2WavTest, PcmWaveComesOutAsSixteenBitAtItsRateAndChannels) {
  const struct {
    const char* args;
    WORD channels;
    DWORD rate;
    int bits;
  } cases[] = {
      {"1000 40", 1, 22050, 16},
      {"700 30 44100 2 16", 2, 44100, 16},
      {"300 50 8000 1 8", 1, 8000, 8},
      {"1200 20 11025 2 8", 2, 11025, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    // Each case overwrites the in.wav and out.wav left by the one before.
    const fs::path in = Tone("in.wav", c.args);
    const fs::path out = m_dir / "out.wav";
    ASSERT_EQ(Convert(in, out), 0) << m_stderr;
    Canonical got;
    ASSERT_NO_FATAL_FAILURE(ReadCanonical(Read(out), &got));
    EXPECT_EQ(got.channels, c.channels);
    EXPECT_EQ(got.rate, c.rate);

    const Bytes source = Read(in);
    WAVEFORMATEX f{};
    const BYTE* data = nullptr;
    const BYTE* extra = nullptr;
    DWORD size = 0;
    ASSERT_TRUE(ParseWave(source.data(), static_cast<DWORD>(source.size()), &f, &data, &size, &extra));
    std::vector<int16_t> expect;
    // The expected samples come from the source's own data. 16-bit samples are read little-endian.
    // 8-bit samples are unsigned and centred on 128, scaled by 256: 0 becomes -32768, 128 becomes
    // 0 and 200 becomes 18432.
    for (DWORD i = 0; i < size; i += c.bits / 8)
      expect.push_back(c.bits == 16 ? static_cast<int16_t>(data[i] | (data[i + 1] << 8))
                                    : static_cast<int16_t>((data[i] - 128) * 256));
    EXPECT_EQ(got.samples, expect);
  }
}

TEST_F(Snd2WavTest, OggGoesThroughTheBankDecoderWithoutHalvingOrEightBits) {
  for (const char* args : {"1000 200 22050 1", "500 150 44100 2"}) {
    SCOPED_TRACE(args);
    const fs::path in = Tone("in.ogg", args);
    const fs::path out = m_dir / "out.wav";
    ASSERT_EQ(Convert(in, out), 0) << m_stderr;
    Canonical got;
    ASSERT_NO_FATAL_FAILURE(ReadCanonical(Read(out), &got));

    const Bytes source = Read(in);
    WAVEFORMATEX* f = nullptr;
    BYTE* pcm = nullptr;
    DWORD size = 0;
    // The reference is the decoder's own output for the same file. The tool's samples must match
    // it byte for byte, so nothing resamples, halves or narrows them in between.
    ASSERT_EQ(DecodeOggVorbis(source.data(), static_cast<DWORD>(source.size()), &f, &pcm, &size, -1, 0), kOggDecodeOk);
    EXPECT_EQ(got.channels, f->nChannels);
    EXPECT_EQ(got.rate, f->nSamplesPerSec);  // 44100 Hz stays 44100 Hz
    ASSERT_EQ(got.samples.size() * 2, size);
    EXPECT_EQ(std::memcmp(got.samples.data(), pcm, size), 0);
    // The decoder's format and PCM buffers are released here by the caller, with delete and
    // delete[] respectively.
    delete f;
    delete[] pcm;
  }
}

TEST_F(Snd2WavTest, LawCodedWaveIsConvertedToPcm) {
  const struct {
    WORD tag;
    Bytes codes;
    std::vector<int16_t> values;
  } cases[] = {
      {WAVE_FORMAT_MULAW, {0xFF, 0x80, 0x00, 0xFF}, {0, 32124, -32124, 0}},
      {WAVE_FORMAT_ALAW, {0xD5, 0xAA, 0x2A, 0xD5}, {8, 32256, -32256, 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    // With 2 channels the same four codes form two stereo frames. Interleaved samples keep their
    // order, so the expected values do not change.
    for (WORD channels : {1, 2}) {
      const fs::path in = Put("law.wav", BuildRiff({{"fmt ", FormatBody(c.tag, channels, 8000, 8)}, {"data", c.codes}}));
      const fs::path out = m_dir / "out.wav";
      ASSERT_EQ(Convert(in, out), 0) << m_stderr;
      Canonical got;
      ASSERT_NO_FATAL_FAILURE(ReadCanonical(Read(out), &got));
      EXPECT_EQ(got.channels, channels);
      EXPECT_EQ(got.rate, 8000u);
      EXPECT_EQ(got.samples, c.values);
    }
  }
}

TEST_F(Snd2WavTest, InputThatDoesNotDecodeFailsWithAMessageAndNoOutput) {
  // 400 mono 16-bit samples make an 800-byte data chunk in an 844-byte file, so keeping 100 bytes
  // truncates the data.
  const Bytes wave = Wave16(1, 22050, std::vector<int16_t>(400, 1234));
  Bytes cut(wave.begin(), wave.begin() + 100);
  // The data size bytes 40 to 43 start as 0x20 0x03 0 0, which is 800. Setting the low two to 0xFF
  // makes 65535.
  Bytes lyingData = wave;
  lyingData[40] = 0xFF;  // the data chunk claims more than the file holds
  lyingData[41] = 0xFF;
  Bytes lyingRiff = wave;
  lyingRiff[4] = 20;  // the RIFF ends before the "data" chunk
  lyingRiff[5] = lyingRiff[6] = lyingRiff[7] = 0;
  const Bytes tone = EncodeOgg(Sine(4410, 1, 22050, 440, 8000), 1, 22050, "8820");
  Bytes oggCut(tone.begin(), tone.begin() + tone.size() / 2);
  // The Ogg page magic followed by 5996 filler bytes that do not decode.
  Bytes oggGarbage = {'O', 'g', 'g', 'S'};
  oggGarbage.resize(6000, 0x5A);
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"empty file", {}},
      {"not a sound", Bytes(5000, 'x')},
      {"cut RIFF", cut},
      {"lying data size", lyingData},
      {"lying RIFF size", lyingRiff},
      {"data before fmt", BuildRiff({{"data", Bytes(8, 0)}, {"fmt ", FormatBody(WAVE_FORMAT_PCM, 1, 22050, 16)}})},
      {"short fmt", BuildRiff({{"fmt ", Bytes(12, 1)}, {"data", Bytes(8, 0)}})},
      {"zero channels", BuildRiff({{"fmt ", FormatBody(WAVE_FORMAT_PCM, 0, 22050, 16)}, {"data", Bytes(8, 0)}})},
      {"zero bits", BuildRiff({{"fmt ", FormatBody(WAVE_FORMAT_PCM, 1, 22050, 0)}, {"data", Bytes(8, 0)}})},
      {"24 bits", BuildRiff({{"fmt ", FormatBody(WAVE_FORMAT_PCM, 1, 22050, 24)}, {"data", Bytes(9, 0)}})},
      {"no data", BuildRiff({{"fmt ", FormatBody(WAVE_FORMAT_PCM, 1, 22050, 16)}, {"data", {}}})},
      {"MPEG layer 3", BuildRiff({{"fmt ", FormatBody(0x55, 1, 22050, 0)}, {"data", Bytes(64, 0)}})},
      {"Ogg garbage", oggGarbage},
      {"Ogg cut in half", oggCut},
      {"Ogg without ORIGSIZE", EncodeOgg(Sine(4410, 1, 22050, 440, 8000), 1, 22050, "")},
      {"Ogg with a negative ORIGSIZE", EncodeOgg(Sine(4410, 1, 22050, 440, 8000), 1, 22050, "-8820")},
      {"Ogg with a huge ORIGSIZE", EncodeOgg(Sine(4410, 1, 22050, 440, 8000), 1, 22050, "99999999999")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path out = m_dir / "out.wav";
    // Every bad input must exit 1, name the input path in its error output and leave no output
    // file. No case here ever writes out.wav, so a file left behind could only come from the case
    // being checked.
    EXPECT_EQ(Convert(Put("bad.snd", c.bytes), out), 1);
    EXPECT_NE(m_stderr.find("bad.snd"), std::string::npos) << m_stderr;
    EXPECT_FALSE(fs::exists(out));
  }
  SCOPED_TRACE("missing file");
  EXPECT_EQ(Convert(m_dir / "missing.wav", m_dir / "out.wav"), 1);
  EXPECT_NE(m_stderr.find("missing.wav"), std::string::npos) << m_stderr;
  EXPECT_FALSE(fs::exists(m_dir / "out.wav"));
}

TEST_F(Snd2WavTest, RefusesAWrongArgumentCount) {
  const fs::path in = Tone("in.wav", "1000 10");
  // Zero, one and three arguments must each be refused. Only the last run's error output is kept,
  // so only it is checked for "usage".
  EXPECT_NE(Run(SND2WAV, ""), 0);
  EXPECT_NE(Run(SND2WAV, "\"" + in.string() + "\""), 0);
  EXPECT_NE(Run(SND2WAV, "\"" + in.string() + "\" a.wav b.wav"), 0);
  EXPECT_NE(m_stderr.find("usage"), std::string::npos);
  // A relative path: checks that the three-argument run wrote nothing into the working directory.
  EXPECT_FALSE(fs::exists("a.wav"));
}

}  // namespace
