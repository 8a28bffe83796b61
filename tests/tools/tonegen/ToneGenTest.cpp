// tonegen OUT FREQ MS [RATE] [CHANNELS] [BITS]: sine tones as canonical PCM WAVE files in every layout, as
// Ogg Vorbis with the "ORIGSIZE" comment when the name ends in ".ogg", and refused command lines; the
// recipes on the loudness scale; scores as MIDI files and as sounds from a rendering.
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
#include "tools/tonegen/GatedLoudness.h"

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
      "wobble 1000 100",       // an unknown kind
      "music 262 2000",        // music shorter than 30 s
      "click 1000 5000",       // a click of five seconds
      "pop 1000",              // a recipe wants FREQ and MS too
      "score",                 // a score without its file
      "score x.txt 22050 1 16 9",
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
    if (c.repeats) { EXPECT_LE(std::abs(v.front() - v.back()), steepest); }
    if (std::strncmp(c.args, "click", 5) == 0 || std::strncmp(c.args, "jingle", 6) == 0) {
      EXPECT_LT(std::abs(v.back()), loudest / 4) << "fades out";
    }
  }
}

// The build checks the whole manifest first: a bad tone line or an unknown verb stops it, naming the line.
TEST_F(ToneGenTest, ManifestCheckNamesEachBadLine) {
  const fs::path manifest = m_dir / "manifest.txt";
  fs::create_directories(m_dir / "scores");
  std::ofstream(m_dir / "scores" / "good.txt") << "tempo 100\nsection A\nchords | C |\n";
  std::ofstream(m_dir / "scores" / "broken.txt") << "tempo 100\nsection A\nchords | H |\n";
  std::ofstream(manifest) << "# comment\n"
                             "tone GOOD.WAV 440 100\n"
                             "tone GOOD.OGG loop 300 1000 22050 1 dormant\n"
                             "image X/Y.PNG - 10x10 screen X\n"
                             "tone BAD.WAV wobble 1 2\n"
                             "tone BAD.MP3 440 100\n"
                             "sound X.WAV 440 100\n"
                             "tone GOOD2.OGG score good 22050 1\n"
                             "tone MISSING.OGG score nosuch 22050 1\n"
                             "tone BROKEN.WAV score broken\n"
                             "tone GOOD3.WAV hammer 900 1600 22050 1 16\n";
  const fs::path status = m_dir / "status";
  const std::string cmd = std::string("\"") + TONEGEN + "\" --check \"" + manifest.string() + "\" 2>\"" +
                          (m_dir / "stderr").string() + "\"; echo $? >\"" + status.string() + "\"";
  ASSERT_NE(std::system(cmd.c_str()), -1);
  int code = -1;
  std::ifstream(status) >> code;
  EXPECT_NE(code, 0);
  const std::vector<uint8_t> err = Read(m_dir / "stderr");
  const std::string text(err.begin(), err.end());
  for (const char* where : {":5: unknown kind", ":6: the path", ":7: unknown verb", ":9: the score: cannot read",
                            ":10: the score: ", "line 3: unknown chord H"})
    EXPECT_NE(text.find(where), std::string::npos) << where << " in " << text;
  for (const char* fine : {":2:", ":3:", ":8:", ":11:"}) EXPECT_EQ(text.find(fine), std::string::npos) << text;
}

std::vector<int> ReadWave16(const std::vector<uint8_t>& file, DWORD* rate) {
  WAVEFORMATEX f{};
  const BYTE* samples = nullptr;
  const BYTE* extra = nullptr;
  DWORD size = 0;
  if (!ParseWave(file.data(), static_cast<DWORD>(file.size()), &f, &samples, &size, &extra) || f.wBitsPerSample != 16)
    return {};
  *rate = f.nSamplesPerSec;
  std::vector<int> v(size / 2);
  for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<int16_t>(samples[2 * i] | (samples[2 * i + 1] << 8));
  return v;
}

int Peak(const std::vector<int>& v) {
  int peak = 0;
  for (int x : v) peak = std::max(peak, std::abs(x));
  return peak;
}

// The recipes: cues at the cue level (-22 dB) unless their peak holds them at the ceiling (-7 dB), loops
// at the ambience level (-33 dB) that join their end to their start as smoothly as they step anywhere.
TEST_F(ToneGenTest, RecipesSitOnTheLoudnessScaleAndLoopsJoin) {
  const struct {
    const char* args;
    bool loop;
  } cases[] = {{"pop 520 160", false},   {"boom 60 900", false},       {"coin 1319 250", false},
               {"crash 700 700", false}, {"hammer 900 1600", true},    {"rain 150 2000", true},
               {"hum 120 1000", true},   {"park 2600 3000", true},     {"wind 300 2000", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const fs::path out = m_dir / "recipe.wav";
    ASSERT_EQ(Run(out, c.args), 0);
    DWORD rate = 0;
    const std::vector<int> v = ReadWave16(Read(out), &rate);
    ASSERT_GT(v.size(), 100u);
    const int peak = Peak(v);
    EXPECT_LE(peak, 14636) << "the ceiling, -7 dB";
    const double db = GatedLoudnessDb(v, static_cast<long>(rate), 32768.0);
    if (c.loop) {
      EXPECT_NEAR(db, -33.0, 0.3);
      std::vector<int> steps;
      for (size_t i = 1; i < v.size(); ++i) steps.push_back(std::abs(v[i] - v[i - 1]));
      std::sort(steps.begin(), steps.end());
      EXPECT_LE(std::abs(v.front() - v.back()), steps[steps.size() * 99 / 100]);
    } else {
      EXPECT_TRUE(std::abs(db + 22.0) < 0.3 || (db < -22.0 && peak >= 14500)) << db << " dB, peak " << peak;
      EXPECT_LT(std::abs(v.back()), peak / 8) << "ends quietly";
    }
  }
}

// Power in dB of each block of `block` samples of v.
std::vector<double> BlockDb(const std::vector<double>& v, size_t block) {
  std::vector<double> db;
  for (size_t at = 0; at + block <= v.size(); at += block) {
    double sum = 0;
    for (size_t i = at; i < at + block; ++i) sum += v[i] * v[i];
    db.push_back(10 * std::log10(sum / static_cast<double>(block) + 1e-12));
  }
  return db;
}

// The thunder's crack is a hiss over its rumble: above the rumble (the second difference of the samples
// leaves its highs), the hiss dies away 10 ms by 10 ms until it is 60 dB down, and never stops short.
TEST_F(ToneGenTest, TheThundersHissDiesAwayRatherThanStop) {
  const fs::path out = m_dir / "thunder.wav";
  ASSERT_EQ(Run(out, "thunder 100 1400"), 0);
  DWORD rate = 0;
  const std::vector<int> v = ReadWave16(Read(out), &rate);
  ASSERT_GT(v.size(), static_cast<size_t>(rate));
  std::vector<double> highs;
  for (size_t i = 2; i < v.size(); ++i) highs.push_back((v[i] - 2.0 * v[i - 1] + v[i - 2]) / 32768.0);
  const std::vector<double> db = BlockDb(highs, rate / 100);
  const double loudest = *std::max_element(db.begin(), db.end());
  for (size_t i = 1; i < db.size() && db[i - 1] > loudest - 60; ++i)
    EXPECT_LE(db[i - 1] - db[i], 6.0) << "the hiss falls " << db[i - 1] - db[i] << " dB at " << i * 10 << " ms";
}

// Counts the note-ons of a format-0 MIDI file's one track (tonegen writes no running status).
int NoteOns(const std::vector<uint8_t>& midi) {
  int n = 0;
  size_t i = 22;
  while (i < midi.size()) {
    while (i < midi.size() && (midi[i] & 0x80)) ++i;  // the delta time
    if (++i + 2 >= midi.size()) break;
    const uint8_t status = midi[i];
    if (status == 0xFF) {
      i += 3 + midi[i + 2];
    } else if ((status & 0xF0) == 0xC0) {
      i += 2;
    } else {
      n += (status & 0xF0) == 0x90 && midi[i + 2] > 0 ? 1 : 0;
      i += 3;
    }
  }
  return n;
}

// --midi writes the score as a format-0 file at 480 ticks a quarter that plays it once, a loop too (its
// tail is wrapped round after the rendering).
TEST_F(ToneGenTest, MidiPlaysTheScoreOnce) {
  const std::string body =
      "tempo 120\npart lead 73\npart drums kit\nbeat drums kick x...\nsection A\nchords | C | G |\n"
      "notes lead | c5/4 d5/4 e5/4~ e5/8 f#5/8 | g5/2 r/2 |\n";
  for (const bool loop : {false, true}) {
    SCOPED_TRACE(loop);
    const fs::path score = m_dir / "piece.txt";
    std::ofstream(score) << (loop ? "loop\n" : "") << body;
    const fs::path midi = m_dir / "piece.mid";
    const std::string cmd = std::string("\"") + TONEGEN + "\" --midi \"" + score.string() + "\" \"" + midi.string() + "\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::vector<uint8_t> file = Read(midi);
    ASSERT_GE(file.size(), 22u);
    EXPECT_EQ(std::memcmp(file.data(), "MThd\0\0\0\6\0\0\0\1\x01\xE0MTrk", 18), 0);
    // Five notes of the lead (the tie joins two) and a kick on each of the two bars.
    EXPECT_EQ(NoteOns(file), 5 + 2);
  }
}

TEST_F(ToneGenTest, RefusesScoresItCannotReadNamingTheLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"tempo 500\n", "line 1: tempo"},
      {"tempo 100\nsection A\nchords | C | Q |\n", "line 3: unknown chord Q"},
      {"part a 0\nsection A\nchords | C |\nnotes a | c4/4 |\n", "not one bar long"},
      {"part a 0\nsection A\nchords | C |\nnotes a | c4/2 c4/2 c4/4 |\n", "more notes than chords"},
      {"part a 0\nsection A\nchords | C |\nnotes a | c4/2~ d4/2 |\n", "a tie into another pitch"},
      {"part a 0\nsection A\nchords | C |\nnotes a | h4/1 |\n", "line 4: cannot read note h4/1"},
      {"part a 0\nsection A\nchords | C |\ncomp a 1 3 z\n", "line 4: unknown step z"},
      {"part d kit\nsection A\nchords | C |\nbeat d gong x...\n", "line 4: unknown drum gong"},
      {"section A\nchords | C |\nform A B\n", "line 3: no section B"},
      {"tempo 100\n", "no section"},
      {"wobble 3\n", "line 1: unknown word"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const fs::path score = m_dir / "bad.txt";
    std::ofstream(score) << c.text;
    const fs::path midi = m_dir / "bad.mid";
    const std::string cmd = std::string("\"") + TONEGEN + "\" --midi \"" + score.string() + "\" \"" + midi.string() +
                            "\" 2>\"" + (m_dir / "stderr").string() + "\"";
    EXPECT_NE(std::system(cmd.c_str()), 0);
    EXPECT_FALSE(fs::exists(midi));
    const std::vector<uint8_t> err = Read(m_dir / "stderr");
    EXPECT_NE(std::string(err.begin(), err.end()).find(c.error), std::string::npos) << std::string(err.begin(), err.end());
  }
}

// A score's sound from a rendering (32-bit float stereo): a loop keeps exactly its second pass, levelled to
// the music's loudness (-26 dB); a cue is cut soon after its sound dies away.
TEST_F(ToneGenTest, ScoreSoundsComeFromTheRendering) {
  const fs::path score = m_dir / "piece.txt";
  const fs::path raw = m_dir / "piece.raw";
  const int rate = 22050;
  const size_t pass = 2 * rate;  // one bar of 4/4 at 120
  auto writeRaw = [&](size_t frames, auto value) {
    std::ofstream out(raw, std::ios::binary);
    for (size_t i = 0; i < frames; ++i) {
      const float v[2] = {static_cast<float>(value(i)), static_cast<float>(value(i))};
      out.write(reinterpret_cast<const char*>(v), sizeof(v));
    }
  };
  const fs::path out = m_dir / "piece.wav";
  const std::string args = "score \"" + score.string() + "\" 22050 1 16 --rendered \"" + raw.string() + "\"";

  std::ofstream(score) << "tempo 120\nloop\nsection A\nchords | C |\n";
  // One bar of 400 Hz, then its ring dying away after the bar line: the ring belongs under the start.
  writeRaw(pass + rate / 2, [&](size_t i) {
    const double ring = i < pass ? 1.0 : std::exp(-static_cast<double>(i - pass) / (0.05 * rate));
    return 0.3 * ring * std::sin(2.0 * M_PI * 400.0 * static_cast<double>(i) / rate);
  });
  ASSERT_EQ(Run(out, args), 0);
  DWORD got = 0;
  std::vector<int> v = ReadWave16(Read(out), &got);
  ASSERT_EQ(v.size(), pass);
  int crossings = 0;
  for (size_t i = 1; i < v.size(); ++i) crossings += (v[i - 1] < 0) != (v[i] < 0);
  EXPECT_NEAR(crossings, 1600, 4);
  EXPECT_NEAR(GatedLoudnessDb(v, static_cast<long>(got), 32768.0), -26.0, 0.3);
  // The wrapped ring adds to the start in phase: it is louder there than at the end.
  EXPECT_GT(Peak(std::vector<int>(v.begin(), v.begin() + rate / 50)), Peak(std::vector<int>(v.end() - rate / 50, v.end())) * 3 / 2);
  EXPECT_LE(std::abs(v.front() - v.back()), 2000);

  std::ofstream(score) << "tempo 120\nlevel cue\nsection A\nchords | C |\n";
  // A ping dying away over the bar, then three seconds of silence.
  writeRaw(pass + 3 * rate, [&](size_t i) {
    return 0.5 * std::exp(-static_cast<double>(i) / (0.1 * rate)) * std::sin(2.0 * M_PI * 880.0 * static_cast<double>(i) / rate);
  });
  ASSERT_EQ(Run(out, args), 0);
  v = ReadWave16(Read(out), &got);
  EXPECT_GT(v.size(), static_cast<size_t>(rate / 4));
  EXPECT_LT(v.size(), static_cast<size_t>(rate)) << "cut where it has died away";
  EXPECT_LE(Peak(v), 14636) << "the ceiling, -7 dB";

  // Without the rendering there is nothing to write.
  EXPECT_NE(Run(m_dir / "none.wav", "score \"" + score.string() + "\""), 0);
  EXPECT_FALSE(fs::exists(m_dir / "none.wav"));
}

}  // namespace
