// The music's balance as FluidSynth plays it: every track's accompaniment is heard beside its lead. Each part
// of a shipped music score is rendered alone (the other parts' volume set to 0) with the build's synthesiser
// settings, and its loudness is compared with the lead's (the part that plays the score's notes).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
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

// The score with every part but `solo` silenced (its "part" line's volume 0).
std::string Solo(const std::vector<std::string>& lines, const std::string& solo) {
  std::string out;
  for (const std::string& line : lines) {
    std::vector<std::string> w = Words(line);
    if (w.size() >= 3 && w[0] == "part" && w[1] != solo) {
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

// FluidSynth's raw 32-bit float stereo output, as mono.
std::vector<float> ReadRaw(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<float> mono(bytes.size() / 8);
  for (size_t i = 0; i < mono.size(); ++i) {
    float lr[2];
    std::memcpy(lr, bytes.data() + 8 * i, 8);
    mono[i] = 0.5f * (lr[0] + lr[1]);
  }
  return mono;
}

TEST(ScoreBalance, EveryTracksAccompanimentIsHeardBesideItsLead) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("balance_" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  size_t tracks = 0;
  for (const auto& entry : fs::directory_iterator(ZEK_SCORES)) {
    std::ifstream in(entry.path());
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::vector<std::string> lines = Lines(text);
    std::vector<std::string> parts;
    std::set<std::string> leads;
    bool music = true;
    for (const std::string& line : lines) {
      const std::vector<std::string> w = Words(line);
      if (w.size() >= 2 && w[0] == "level") music = w[1] == "music";
      if (w.size() >= 2 && w[0] == "part") parts.push_back(w[1]);
      if (w.size() >= 2 && w[0] == "notes") leads.insert(w[1]);
    }
    if (!music) continue;
    ++tracks;
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    ASSERT_EQ(leads.size(), 1u) << "one part plays the tune";
    const std::string lead = *leads.begin();
    // Every part rendered at once, each by its own processes.
    std::string script;
    for (const std::string& part : parts) {
      const std::string stem = (dir / (name + "-" + part)).string();
      std::ofstream(stem + ".txt") << Solo(lines, part);
      script += std::string("( \"") + TONEGEN + "\" --midi \"" + stem + ".txt\" \"" + stem + ".mid\" && \"" +
                FLUIDSYNTH + "\" -n -i -q -r " + std::to_string(kRate) +
                " -C 0 -o synth.cpu-cores=1 -o synth.dynamic-sample-loading=1 -o audio.file.type=raw"
                " -o audio.file.format=float -o audio.file.endian=little -F \"" + stem + ".raw\" \"" + SOUNDFONT +
                "\" \"" + stem + ".mid\" >/dev/null 2>&1 ) &\n";
    }
    script += "wait\n";
    ASSERT_EQ(std::system(script.c_str()), 0);
    std::map<std::string, double> level;
    for (const std::string& part : parts) {
      const std::vector<float> v = ReadRaw(dir / (name + "-" + part + ".raw"));
      ASSERT_GT(v.size(), static_cast<size_t>(kRate)) << part;
      level[part] = GatedLoudnessDb(v, kRate, 1.0);
    }
    for (const std::string& part : parts) {
      if (part == lead) continue;
      const double under = level[lead] - level[part];
      EXPECT_LE(under, kFurthestUnder) << part << " is " << under << " dB under the " << lead;
      EXPECT_GE(under, -kFurthestOver) << part << " is " << -under << " dB over the " << lead;
    }
  }
  EXPECT_EQ(tracks, 15u) << "the title, the globe and the thirteen city tracks";
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
