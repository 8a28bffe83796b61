// Sounds of the main archive: every Ogg Vorbis file carries the "ORIGSIZE" comment that its loading
// needs, equal to its decoded 16-bit size, and all sounds share one format.
#include <gtest/gtest.h>

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "data/DataSet.h"
#include "libs/DSndMgr/DSndMgr.h"
#include "libs/DSndMgr/OggVorbisDecode.h"
#include "tools/tonegen/GatedLoudness.h"

namespace {

struct OggFacts {
  bool ok = false;
  std::string origSize;  // the comment's text, empty when missing
  long rate = 0;
  int channels = 0;
  uint64_t frames = 0;   // decoded sample frames
};

// Decodes a single-stream Ogg Vorbis file with the reference decoder alone, counting what comes out.
OggFacts DecodeAlone(const std::vector<uint8_t>& bytes) {
  OggFacts facts;
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
  std::memcpy(buffer, bytes.data(), bytes.size());
  ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
  ogg_stream_state stream;
  vorbis_info info;
  vorbis_comment comment;
  vorbis_info_init(&info);
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_block block;
  bool streamStarted = false, dspStarted = false;
  int headers = 0;
  bool failed = false, ended = false;
  ogg_page page;
  while (!failed && !ended && ogg_sync_pageout(&sync, &page) == 1) {
    if (!streamStarted) {
      ogg_stream_init(&stream, ogg_page_serialno(&page));
      streamStarted = true;
    }
    ogg_stream_pagein(&stream, &page);
    ogg_packet packet;
    while (!failed && ogg_stream_packetout(&stream, &packet) == 1) {
      if (headers < 3) {
        failed = vorbis_synthesis_headerin(&info, &comment, &packet) != 0;
        if (++headers == 3 && !failed) {
          const char* orig = vorbis_comment_query(&comment, "ORIGSIZE", 0);
          facts.origSize = orig ? orig : "";
          facts.rate = info.rate;
          facts.channels = info.channels;
          failed = vorbis_synthesis_init(&dsp, &info) != 0;
          dspStarted = !failed;
          if (dspStarted) vorbis_block_init(&dsp, &block);
        }
        continue;
      }
      if (vorbis_synthesis(&block, &packet) == 0) vorbis_synthesis_blockin(&dsp, &block);
      float** pcm = nullptr;
      int n = 0;
      while ((n = vorbis_synthesis_pcmout(&dsp, &pcm)) > 0) {
        facts.frames += static_cast<uint64_t>(n);
        vorbis_synthesis_read(&dsp, n);
      }
    }
    ended = ogg_page_eos(&page) != 0;
  }
  facts.ok = !failed && headers == 3 && ended;
  if (dspStarted) {
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
  }
  if (streamStarted) ogg_stream_clear(&stream);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  ogg_sync_clear(&sync);
  return facts;
}

std::vector<std::string> SoundPaths(const char* extension) {
  std::vector<std::string> out;
  for (const std::string& path : ListDataPaths(false)) {
    if (UpperExtension(path) == extension) out.push_back(path);
  }
  return out;
}

TEST(Sounds, EveryOggCarriesItsDecodedSizeAsOrigSize) {
  const std::vector<std::string> oggs = SoundPaths("OGG");
  ASSERT_FALSE(oggs.empty());
  for (const std::string& path : oggs) {
    const std::vector<uint8_t> bytes = ReadDataFile(path);
    const OggFacts facts = DecodeAlone(bytes);
    ASSERT_TRUE(facts.ok) << path;
    ASSERT_FALSE(facts.origSize.empty()) << path << ": without ORIGSIZE the sound does not load";
    EXPECT_EQ(std::strtoull(facts.origSize.c_str(), nullptr, 10), facts.frames * facts.channels * 2) << path;
    // And the game's own decoder takes it.
    WAVEFORMATEX* format = nullptr;
    BYTE* pcm = nullptr;
    DWORD pcmSize = 0;
    ASSERT_EQ(DecodeOggVorbis(bytes.data(), static_cast<DWORD>(bytes.size()), &format, &pcm, &pcmSize, -1, 0),
              kOggDecodeOk)
        << path;
    EXPECT_EQ(pcmSize, facts.frames * facts.channels * 2) << path;
    delete format;
    delete[] pcm;
  }
}

// The sound bank gives the primary buffer the format of whichever sound it meets first: with one format
// throughout, the order of its map does not matter.
TEST(Sounds, AllSoundsShareOneFormat) {
  struct Format {
    int channels;
    long rate;
    int bits;
  };
  std::vector<std::pair<std::string, Format>> formats;
  for (const std::string& path : SoundPaths("WAV")) {
    const std::vector<uint8_t> bytes = ReadDataFile(path);
    WAVEFORMATEX format{};
    const BYTE* samples = nullptr;
    DWORD size = 0;
    ASSERT_TRUE(ParseWave(bytes.data(), static_cast<DWORD>(bytes.size()), &format, &samples, &size)) << path;
    EXPECT_EQ(format.wFormatTag, 1) << path << ": plain PCM";
    EXPECT_GT(size, 0u) << path;
    formats.push_back({path, {format.nChannels, static_cast<long>(format.nSamplesPerSec), format.wBitsPerSample}});
  }
  for (const std::string& path : SoundPaths("OGG")) {
    const OggFacts facts = DecodeAlone(ReadDataFile(path));
    formats.push_back({path, {facts.channels, facts.rate, 16}});
  }
  size_t tones = 0;
  for (const ManifestEntry& e : ReadManifest()) tones += e.tone ? 1 : 0;
  ASSERT_EQ(formats.size(), tones);
  for (const auto& [path, f] : formats) {
    EXPECT_EQ(f.channels, formats[0].second.channels) << path;
    EXPECT_EQ(f.rate, formats[0].second.rate) << path;
    EXPECT_EQ(f.bits, formats[0].second.bits) << path;
  }
}

// Every cue the music and ambient players name is there: music 30 to 60 s (city 0 plays PLAY20), the
// six ambients (LoopsJoinWithoutAStep checks that they repeat cleanly).
TEST(Sounds, MusicAndAmbientsAreThereAndRepeatWithoutAClick) {
  std::vector<std::string> music = {"MUSIC/TITLE.OGG", "MUSIC/GLOBE.OGG", "MUSIC/PLAY20.OGG"};
  for (int city = 1; city <= 12; ++city) music.push_back("MUSIC/PLAY" + std::to_string(city) + ".OGG");
  for (const std::string& path : music) {
    const OggFacts facts = DecodeAlone(ReadDataFile(path));
    ASSERT_TRUE(facts.ok) << path;
    const double seconds = static_cast<double>(facts.frames) / static_cast<double>(facts.rate);
    EXPECT_GE(seconds, 30.0) << path;
    EXPECT_LE(seconds, 60.0) << path;
  }
  // No level file can choose night, snow or rain: their ambients ship marked dormant.
  for (const ManifestEntry& e : ReadManifest())
    if (e.path.rfind("AMBIENTS/", 0) == 0) {
      EXPECT_EQ(e.dormant, e.path != "AMBIENTS/BIRDSINPARK.OGG" && e.path != "AMBIENTS/BURBBIRDS.OGG" &&
                               e.path != "AMBIENTS/COUNTRYBIRDS.OGG")
          << e.path;
    }
  for (const char* name : {"BIRDSINPARK", "BURBBIRDS", "COUNTRYBIRDS", "NIGHT", "SNOW", "RAIN"})
    EXPECT_FALSE(ReadDataFile(std::string("AMBIENTS/") + name + ".OGG").empty()) << name;
}

// A manifest sound decoded by the game's own readers (the WAVE parser or the Ogg Vorbis decoder) as 16-bit
// values; an 8-bit WAVE is widened. Empty when the game could not read it.
struct Decoded {
  int channels = 0;
  long rate = 0;
  int bits = 0;
  std::vector<int16_t> samples;
};

Decoded DecodeSound(const std::string& path) {
  Decoded d;
  const std::vector<uint8_t> bytes = ReadDataFile(path);
  if (UpperExtension(path) == "WAV") {
    WAVEFORMATEX format{};
    const BYTE* data = nullptr;
    DWORD size = 0;
    if (!ParseWave(bytes.data(), static_cast<DWORD>(bytes.size()), &format, &data, &size) || format.wFormatTag != 1)
      return d;
    d.channels = format.nChannels;
    d.rate = static_cast<long>(format.nSamplesPerSec);
    d.bits = format.wBitsPerSample;
    if (d.bits == 8) {
      for (DWORD i = 0; i < size; ++i) d.samples.push_back(static_cast<int16_t>((data[i] - 128) * 256));
    } else {
      for (DWORD i = 0; i + 1 < size; i += 2) d.samples.push_back(static_cast<int16_t>(data[i] | (data[i + 1] << 8)));
    }
    return d;
  }
  WAVEFORMATEX* format = nullptr;
  BYTE* pcm = nullptr;
  DWORD size = 0;
  if (DecodeOggVorbis(bytes.data(), static_cast<DWORD>(bytes.size()), &format, &pcm, &size, -1, 0) != kOggDecodeOk)
    return d;
  d.channels = format->nChannels;
  d.rate = static_cast<long>(format->nSamplesPerSec);
  d.bits = format->wBitsPerSample;
  const int16_t* v = reinterpret_cast<const int16_t*>(pcm);
  d.samples.assign(v, v + size / 2);
  delete format;
  delete[] pcm;
  return d;
}

// The sounds the game plays looped: music, ambients, the jobs' and the bar's progress loops, the title
// town's construction and the goals-completed cue (PlaySoundGoalsCompleted with looped).
bool PlayedLooped(const std::string& path) {
  static const char* const kLoops[] = {
      "GAME/SOUNDS/HOUSE/REPAIR.WAV",           "GAME/SOUNDS/HOUSE/UPGRADE.WAV",
      "GAME/SOUNDS/HOUSE/CONSTRUCT.WAV",        "GAME/SOUNDS/HOUSE/DEMOLISH.WAV",
      "GAME/SOUNDS/HOUSE/INSPECT.WAV",          "GAME/SOUNDS/HOUSE/PAINT.WAV",
      "GAME/SOUNDS/HOUSE/LANDSCAPE.WAV",        "GAME/SOUNDS/HOUSE/ASSIGN.WAV",
      "GAME/SOUNDS/HOUSE/RESTORE.WAV",          "GAME/SOUNDS/HOUSE/WATERRESPONDLOOP.WAV",
      "GAME/SOUNDS/HOUSE/UTILITYCORESPONDLOOP.WAV", "GAME/SOUNDS/HOUSE/MEDICRESPONDLOOP.WAV",
      "TITLE/SOUNDS/CONSTRUCT.WAV",             "GAME/SOUNDS/BAR/TRAININGWORKERS.WAV",
      "GAME/SOUNDS/BAR/DELIVERINGMATERIALS.WAV", "GAME/SOUNDS/BAR/DRAFTINGBLUEPRINT.WAV",
      "GAME/SOUNDS/GOALSCOMPLETED.WAV"};
  if (path.rfind("MUSIC/", 0) == 0 || path.rfind("AMBIENTS/", 0) == 0) return true;
  for (const char* loop : kLoops)
    if (path == loop) return true;
  return false;
}

// Every manifest sound reads through the game's own decoders in the format its line gives, and no sample
// reaches full scale.
TEST(Sounds, EveryManifestSoundDecodesInItsFormatBelowFullScale) {
  size_t sounds = 0;
  for (const ManifestEntry& e : ReadManifest()) {
    if (!e.tone) continue;
    ++sounds;
    const Decoded d = DecodeSound(e.path);
    ASSERT_FALSE(d.samples.empty()) << e.path;
    EXPECT_EQ(d.channels, e.channels) << e.path;
    EXPECT_EQ(d.rate, e.rate) << e.path;
    EXPECT_EQ(d.bits, UpperExtension(e.path) == "OGG" ? 16 : e.bits) << e.path;
    int peak = 0;
    for (int16_t v : d.samples) peak = std::max(peak, std::abs(int{v}));
    EXPECT_LT(peak, 32000) << e.path << ": at full scale";
    EXPECT_GT(peak, 500) << e.path << ": silent";
  }
  EXPECT_GT(sounds, 100u);
}

// A looped sound joins its end to its start without a step larger than the signal's usual step (the 99th
// percentile of its steps, with a little room for the encoder).
TEST(Sounds, LoopsJoinWithoutAStep) {
  size_t loops = 0;
  for (const ManifestEntry& e : ReadManifest()) {
    if (!e.tone || !PlayedLooped(e.path)) continue;
    ++loops;
    const Decoded d = DecodeSound(e.path);
    ASSERT_GT(d.samples.size(), 1000u) << e.path;
    const std::vector<int16_t>& v = d.samples;
    std::vector<int> steps;
    for (size_t i = 1; i < v.size(); ++i) steps.push_back(std::abs(v[i] - v[i - 1]));
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 99 / 100), steps.end());
    const int usual = steps[steps.size() * 99 / 100];
    EXPECT_LE(std::abs(v.front() - v.back()), usual + 64) << e.path << ": clicks where it repeats";
  }
  EXPECT_EQ(loops, 15u + 6u + 17u);
}

// Every cue (each sound played once: the recipes' and the scores') dies away at its end rather than stop:
// its last 5 ms are at least 40 dB under its loudest 5 ms.
TEST(Sounds, EveryCueDiesAwayAtItsEnd) {
  size_t cues = 0;
  for (const ManifestEntry& e : ReadManifest()) {
    if (!e.tone || PlayedLooped(e.path)) continue;
    ++cues;
    const Decoded d = DecodeSound(e.path);
    const size_t block = static_cast<size_t>(d.rate) / 200 * static_cast<size_t>(d.channels);
    ASSERT_GT(d.samples.size(), 2 * block) << e.path;
    auto power = [&](size_t at) {
      double sum = 0;
      for (size_t i = at; i < at + block; ++i) sum += static_cast<double>(d.samples[i]) * d.samples[i];
      return sum / static_cast<double>(block) + 1e-3;
    };
    double loudest = 0;
    for (size_t at = 0; at + block <= d.samples.size(); at += block) loudest = std::max(loudest, power(at));
    const double end = 10 * std::log10(power(d.samples.size() - block) / loudest);
    EXPECT_LE(end, -40.0) << e.path << ": stops " << -end << " dB under its loudest";
  }
  EXPECT_GT(cues, 90u);
}

// One loudness scale: the music tracks at one level, the ambience (ambients and the job and progress loops)
// well below it, the cues above it. The game's mixer adds its voices and clips the sum, so the loudest cue
// over the loudest music and the loudest ambience still stays below full scale.
TEST(Sounds, LevelsFollowOneScale) {
  std::map<std::string, double> music, ambience, cues;
  int musicPeak = 0, ambiencePeak = 0, cuePeak = 0;
  for (const ManifestEntry& e : ReadManifest()) {
    if (!e.tone) continue;
    const Decoded d = DecodeSound(e.path);
    ASSERT_FALSE(d.samples.empty()) << e.path;
    const double db = GatedLoudnessDb(d.samples, d.rate, 32768.0);
    int peak = 0;
    for (int16_t v : d.samples) peak = std::max(peak, std::abs(int{v}));
    if (e.path.rfind("MUSIC/", 0) == 0) {
      music[e.path] = db;
      musicPeak = std::max(musicPeak, peak);
    } else if (PlayedLooped(e.path) && e.path != "GAME/SOUNDS/GOALSCOMPLETED.WAV") {
      ambience[e.path] = db;
      ambiencePeak = std::max(ambiencePeak, peak);
    } else {
      cues[e.path] = db;
      cuePeak = std::max(cuePeak, peak);
    }
  }
  EXPECT_LT(musicPeak + ambiencePeak + cuePeak, 32767)
      << "music " << musicPeak << ", ambience " << ambiencePeak << ", cue " << cuePeak << ": the mix clips";
  ASSERT_EQ(music.size(), 15u);
  std::vector<double> levels;
  for (const auto& [path, db] : music) levels.push_back(db);
  std::sort(levels.begin(), levels.end());
  const double musicDb = levels[levels.size() / 2];
  for (const auto& [path, db] : music) EXPECT_NEAR(db, musicDb, 1.0) << path;
  for (const auto& [path, db] : ambience) EXPECT_LE(db, musicDb - 4.0) << path;
  levels.clear();
  for (const auto& [path, db] : cues) {
    levels.push_back(db);
    EXPECT_GE(db, musicDb - 3.0) << path << ": lost under the music";
  }
  std::sort(levels.begin(), levels.end());
  EXPECT_GE(levels[levels.size() / 2], musicDb + 2.0) << "the cues stand above the music";
}

}  // namespace
