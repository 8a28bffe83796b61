// The music's balance as FluidSynth plays it: every track's accompaniment is heard beside its lead. Each part
// of a shipped music score is rendered alone (the other parts' volume set to 0) with the build's synthesiser
// settings, and its loudness is compared with the lead's (the part that plays the score's notes): no part far
// under or over it, and the middle filled, some part above the bass holding the chords near the lead's level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/tonegen/GatedLoudness.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 22050;
// How far a part may sit from the lead, in dB: the accompaniment no more than 12 dB under it, and nothing so
// far over it that the tune is lost.
constexpr double kFurthestUnder = 12.0;
constexpr double kFurthestOver = 3.0;
// The middle: the loudest harmony part (pitched, above the bass's octave 2) no more than 9 dB under the lead.
// A tune over a bass and drums with only a faint chord part sounds thin however the parts sit one by one.
constexpr double kHarmonyFurthestUnder = 9.0;
constexpr int kBassOctave = 2;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string word; in >> word;) w.push_back(word);
  return w;
}

// The score with every part but `solo` silenced: its "part" line's volume 0, and its accompaniment and drum
// patterns left out, as FluidSynth spends as much on a voice at volume 0 as on one heard (the tune's notes
// stay, at volume 0). What the part rendered alone sounds like is the same either way.
std::string Solo(const std::vector<std::string>& lines, const std::string& solo) {
  std::string out;
  for (const std::string& line : lines) {
    std::vector<std::string> w = Words(line);
    if (w.size() >= 3 && w[0] == "comp" && w[1] != solo) {
      out += "comp " + w[1] + " off\n";
    } else if (w.size() >= 3 && w[0] == "beat" && w[1] != solo) {
      continue;
    } else if (w.size() >= 3 && w[0] == "part" && w[1] != solo) {
      auto vol = std::find(w.begin(), w.end(), "vol");
      if (vol != w.end() && vol + 1 != w.end()) *(vol + 1) = "0";
      else w.insert(w.end(), {"vol", "0"});
      std::string joined;
      for (const std::string& word : w) joined += (joined.empty() ? "" : " ") + word;
      out += joined + "\n";
    } else {
      out += line + "\n";
    }
  }
  return out;
}

// FluidSynth's raw 32-bit float stereo output, as mono. Read in one piece: a render is some ten megabytes.
std::vector<float> ReadRaw(const fs::path& path) {
  std::error_code ec;
  const uintmax_t size = fs::file_size(path, ec);
  if (ec) return {};
  std::vector<float> stereo(static_cast<size_t>(size / 8) * 2);
  std::ifstream in(path, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(stereo.data()), static_cast<std::streamsize>(stereo.size() * 4))) return {};
  std::vector<float> mono(stereo.size() / 2);
  for (size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]);
  return mono;
}

struct Part {
  std::string name;
  bool kit = false;
  int octave = 4;  // where its accompaniment sits, as the score format's default
};

struct Track {
  std::string name;
  std::vector<std::string> lines;
  std::vector<Part> parts;
  std::set<std::string> leads;  // the parts with notes: one plays the tune
  bool music = true;
};

Track ReadTrack(const fs::path& path) {
  std::ifstream in(path);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  Track t;
  t.name = path.stem().string();
  t.lines = Lines(text);
  for (const std::string& line : t.lines) {
    const std::vector<std::string> w = Words(line);
    if (w.size() >= 2 && w[0] == "level") t.music = w[1] == "music";
    if (w.size() >= 3 && w[0] == "part") {
      Part p{.name = w[1], .kit = w[2] == "kit"};
      const auto oct = std::find(w.begin(), w.end(), "oct");
      if (oct != w.end() && oct + 1 != w.end()) p.octave = std::atoi((oct + 1)->c_str());
      t.parts.push_back(p);
    }
    if (w.size() >= 2 && w[0] == "notes") t.leads.insert(w[1]);
  }
  return t;
}

// Every part rendered alone, all at once, each by its own processes; the parts' gated loudness in *level.
// False when any render fails, so that a failed render never reads as a quiet part: tonegen's or FluidSynth's
// exit status, a file too short to measure, or silence (every part plays something). `synth` is the
// synthesiser's program: FluidSynth, or a failing stand-in.
bool RenderParts(const Track& t, const fs::path& dir, std::map<std::string, double>* level,
                 const std::string& synth = FLUIDSYNTH) {
  std::string script = "pids=\n";
  for (const Part& part : t.parts) {
    const std::string stem = (dir / (t.name + "-" + part.name)).string();
    std::ofstream(stem + ".txt") << Solo(t.lines, part.name);
    script += std::string("( \"") + TONEGEN + "\" --midi \"" + stem + ".txt\" \"" + stem + ".mid\" && \"" +
              synth + "\" -n -i -q -r " + std::to_string(kRate) +
              " -C 0 -o synth.cpu-cores=1 -o synth.dynamic-sample-loading=1 -o audio.file.type=raw"
              " -o audio.file.format=float -o audio.file.endian=little -F \"" + stem + ".raw\" \"" + SOUNDFONT +
              "\" \"" + stem + ".mid\" >/dev/null 2>&1 ) &\npids=\"$pids $!\"\n";
  }
  // A bare `wait` answers 0 whatever its children answered: each render's own status is waited for.
  script += "status=0\nfor pid in $pids; do wait \"$pid\" || status=1; done\nexit \"$status\"\n";
  if (std::system(script.c_str()) != 0) return false;
  for (const Part& part : t.parts) {
    const std::vector<float> v = ReadRaw(dir / (t.name + "-" + part.name + ".raw"));
    const double db = GatedLoudnessDb(v, kRate, 1.0);
    if (v.size() <= static_cast<size_t>(kRate) || db <= -200) return false;
    (*level)[part.name] = db;
  }
  return true;
}

std::string Db(double db) {
  std::ostringstream out;
  out.precision(1);
  out << std::fixed << db;
  return out.str();
}

// What is out of balance in a track whose parts measure *level, one line each; none for a balanced track.
std::vector<std::string> Faults(const Track& t, const std::map<std::string, double>& level) {
  std::vector<std::string> faults;
  if (t.leads.size() != 1) return {"not one part plays the tune"};
  const std::string lead = *t.leads.begin();
  double harmony = -1000;  // the loudest harmony part, in dB against the lead
  for (const Part& part : t.parts) {
    if (part.name == lead) continue;
    const double under = level.at(lead) - level.at(part.name);
    if (under > kFurthestUnder)
      faults.push_back(part.name + " is " + Db(under) + " dB under the " + lead);
    if (under < -kFurthestOver)
      faults.push_back(part.name + " is " + Db(-under) + " dB over the " + lead);
    if (!part.kit && part.octave > kBassOctave) harmony = std::max(harmony, -under);
  }
  if (harmony < -kHarmonyFurthestUnder)
    faults.push_back("the middle is thin: no harmony part within " + Db(kHarmonyFurthestUnder) + " dB of the " +
                     lead + " (the loudest " + Db(-harmony) + " dB under it)");
  return faults;
}

class ScoreBalance : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::path(::testing::TempDir()) / ("balance_" + std::to_string(std::random_device{}()));
    fs::create_directories(m_dir);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(m_dir, ec);
  }
  fs::path m_dir;
};

TEST_F(ScoreBalance, EveryTracksAccompanimentIsHeardBesideItsLead) {
  size_t tracks = 0;
  for (const auto& entry : fs::directory_iterator(ZEK_SCORES)) {
    const Track t = ReadTrack(entry.path());
    if (!t.music) continue;
    ++tracks;
    SCOPED_TRACE(t.name);
    std::map<std::string, double> level;
    ASSERT_TRUE(RenderParts(t, m_dir, &level)) << "a part's render failed";
    for (const std::string& fault : Faults(t, level)) ADD_FAILURE() << fault;
  }
  EXPECT_EQ(tracks, 15u) << "the title, the globe and the thirteen city tracks";
}

// PLAY3 before the music's rebalance: each part within 12 dB of the marimba, but only an offbeat guitar 11 dB
// under it between the bass and the tune.
TEST_F(ScoreBalance, ATrackWithAThinMiddleIsRefused) {
  const Track t = ReadTrack(THIN_MIDDLE_SCORE);
  std::map<std::string, double> level;
  ASSERT_TRUE(RenderParts(t, m_dir, &level));
  const std::vector<std::string> faults = Faults(t, level);
  ASSERT_EQ(faults.size(), 1u) << ::testing::PrintToString(faults);
  EXPECT_NE(faults[0].find("the middle is thin"), std::string::npos) << faults[0];
}

// A render that fails must not be measured: the parts' files are left from an earlier render, as a failed
// tonegen or synthesiser leaves them, so only the renders' exit status tells.
TEST_F(ScoreBalance, AFailedRenderFailsItsTrack) {
  const Track t = ReadTrack(THIN_MIDDLE_SCORE);
  std::vector<float> noise(4 * kRate);
  std::mt19937 random(7);
  for (float& x : noise) x = std::uniform_real_distribution<float>(-0.1f, 0.1f)(random);
  for (const Part& part : t.parts)
    std::ofstream(m_dir / (t.name + "-" + part.name + ".raw"), std::ios::binary)
        .write(reinterpret_cast<const char*>(noise.data()), static_cast<std::streamsize>(noise.size() * 4));
  std::map<std::string, double> level;
  EXPECT_FALSE(RenderParts(t, m_dir, &level, "false")) << "the synthesiser failed";
  Track unreadable = t;
  unreadable.lines.push_back("tempo 9999");
  EXPECT_FALSE(RenderParts(unreadable, m_dir, &level)) << "tonegen refused the score";
}

}  // namespace
