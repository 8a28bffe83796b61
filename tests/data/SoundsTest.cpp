// Sounds of the main archive: every Ogg Vorbis file carries the "ORIGSIZE" comment that its loading
// needs, equal to its decoded 16-bit size, and all sounds share one format.
#include <gtest/gtest.h>

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/DataSet.h"
#include "libs/DSndMgr/DSndMgr.h"
#include "libs/DSndMgr/OggVorbisDecode.h"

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
// six ambients; a music track or an ambient repeats, so it starts and ends near silence or on a whole
// period of its wave.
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
    if (e.path.rfind("AMBIENTS/", 0) == 0)
      EXPECT_EQ(e.dormant, e.path != "AMBIENTS/BIRDSINPARK.OGG" && e.path != "AMBIENTS/BURBBIRDS.OGG" &&
                               e.path != "AMBIENTS/COUNTRYBIRDS.OGG")
          << e.path;
  for (const char* name : {"BIRDSINPARK", "BURBBIRDS", "COUNTRYBIRDS", "NIGHT", "SNOW", "RAIN"}) {
    const std::string path = std::string("AMBIENTS/") + name + ".OGG";
    const std::vector<uint8_t> bytes = ReadDataFile(path);
    WAVEFORMATEX* format = nullptr;
    BYTE* pcm = nullptr;
    DWORD size = 0;
    ASSERT_EQ(DecodeOggVorbis(bytes.data(), static_cast<DWORD>(bytes.size()), &format, &pcm, &size, -1, 0),
              kOggDecodeOk)
        << path;
    const int16_t* v = reinterpret_cast<const int16_t*>(pcm);
    const size_t n = size / 2;
    int steepest = 0;
    for (size_t i = 1; i < n; ++i) steepest = std::max(steepest, std::abs(v[i] - v[i - 1]));
    ASSERT_GT(n, 1000u) << path;
    // The encoder blurs the wave a little: the seam may be a little steeper than the steepest step.
    EXPECT_LE(std::abs(v[0] - v[n - 1]), steepest * 3 / 2 + 64) << path << ": clicks where it repeats";
    delete format;
    delete[] pcm;
  }
}

}  // namespace
