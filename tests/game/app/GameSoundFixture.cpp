/*
 * Builds the sound fixture's inputs and its lifetime. TinyWave and TinyOgg make sound files in
 * memory, and WriteSound and WriteFile lay them out as folders under a root made for each test.
 * OpenArchive and LoadFolder then turn those folders into bank entries named by their paths. SetUp
 * points the game's sound globals at the fixture's manager, bank and archive and starts the fake
 * clock at kStart, and TearDown clears them again before the members go away. Every file must be
 * written before OpenArchive, and StepTo moves time forward so fades run.
 */
#include "GameSoundFixture.h"

#include <SDL.h>
#include <vorbis/vorbisenc.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <random>
#include <set>

#include "engine/core/RezDir.h"
#include "game/app/AmbientSound.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/MusicLoader.h"
#include "game/app/SoundBankOps.h"
#include "game/app/SoundCues.h"
#include "platform/DSound.h"
#include "platform/Win32Time.h"

namespace fs = std::filesystem;

namespace {
// Runs during static initialisation, before any SetUp opens audio; the 0 leaves alone a driver
// already chosen in the environment.
const bool g_dummyAudio = SDL_setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

// Little-endian, low byte first; only the low 16 bits of v are written.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
}  // namespace

// The fields follow the canonical 44-byte PCM header; with the defaults, 64 mono frames give 128
// data bytes, a RIFF size of 164 and a byte rate of 44100.
std::vector<uint8_t> TinyWave(int frames, int channels, int rate, int16_t value) {
  uint32_t dataSize = static_cast<uint32_t>(frames * channels * 2);
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
  Put32(out, 36 + dataSize);
  for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<uint8_t>(c));
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, static_cast<uint32_t>(channels));
  Put32(out, static_cast<uint32_t>(rate));
  Put32(out, static_cast<uint32_t>(rate * channels * 2));
  Put16(out, static_cast<uint32_t>(channels * 2));
  Put16(out, 16);
  for (char c : std::string("data")) out.push_back(static_cast<uint8_t>(c));
  Put32(out, dataSize);
  for (int i = 0; i < frames * channels; ++i) Put16(out, static_cast<uint16_t>(value));
  return out;
}

// Encodes a 0.25-amplitude sine in every channel at VBR quality 0.1; the result is empty when the
// encoder rejects the channel count or the rate.
std::vector<uint8_t> TinyOgg(int frames, int channels, int rate, const std::string& origSize) {
  std::vector<uint8_t> out;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, 0.1f) != 0) {
    vorbis_info_clear(&info);
    return out;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  if (!origSize.empty()) vorbis_comment_add_tag(&comment, "ORIGSIZE", origSize.c_str());
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);
  ogg_packet header, headerComment, headerCode;
  // The three header packets are flushed onto their own pages before any audio, as Vorbis streams
  // require.
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  ogg_page page;
  auto append = [&out](const ogg_page& p) {
    out.insert(out.end(), p.header, p.header + p.header_len);
    out.insert(out.end(), p.body, p.body + p.body_len);
  };
  while (ogg_stream_flush(&stream, &page)) append(page);
  float** buffer = vorbis_analysis_buffer(&dsp, frames);
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) buffer[c][i] = 0.25f * static_cast<float>(std::sin(i * 0.05));
  vorbis_analysis_wrote(&dsp, frames);
  // A zero-length write marks the end of input, so the last blocks and the end-of-stream page get
  // produced.
  vorbis_analysis_wrote(&dsp, 0);
  ogg_packet packet;
  bool end = false;
  while (!end && vorbis_analysis_blockout(&dsp, &block) == 1) {
    vorbis_analysis(&block, nullptr);
    vorbis_bitrate_addblock(&block);
    while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
      ogg_stream_packetin(&stream, &packet);
      // Appending stops at the end-of-stream page; the final flush picks up anything still
      // buffered.
      while (!end && ogg_stream_pageout(&stream, &page)) {
        append(page);
        end = ogg_page_eos(&page) != 0;
      }
    }
  }
  while (ogg_stream_flush(&stream, &page)) append(page);
  // Released in reverse order of setup: the block before the DSP state it came from, and the info
  // last.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

void GameSoundTest::SetUp() {
  // A process-wide counter plus a random number keeps roots apart between tests and between runs
  // that share TempDir.
  static std::atomic<int> serial{0};
  m_root = fs::path(::testing::TempDir()) /
           ("gamesound_" + std::to_string(std::random_device{}()) + "_" + std::to_string(serial++));
  fs::remove_all(m_root);
  fs::create_directories(m_root);
  PlatformSetFakeTickClock(true, kStart, 0);
  m_now = kStart;
  ASSERT_TRUE(m_mgr.Init(nullptr, DSSCL_PRIORITY, 0));
  // Paused so that started sounds never finish and stay "playing" until they are stopped.
  ZekDirectSoundPauseDevice(m_mgr.GetDirectSound(), true);
  m_bank.SetSceneSoundMgr(&m_mgr);
  ASSERT_TRUE(m_bank.AttachManager(false));
  g_MainSceneLinks = CMainSceneLinks{};
  g_MainSceneLinks.m_pMainSoundBank = &m_bank;
  g_MainSceneLinks.m_pMainArchive = &m_rez;
  g_soundOn = true;
  g_soundEffectsVolume = 100;
  g_soundMusicVolume = 100;
  g_musicTrack = 1;
  g_MusicLoader.Clear();
  g_AmbientSound.Clear();
  // Resets the shared globals an earlier test may have changed, so each test starts from the same
  // volumes and track and with empty music and ambient state.
  SetSoundFrameClock(0);
}

void GameSoundTest::TearDown() {
  g_AmbientSound.Clear();
  g_MusicLoader.Clear();
  m_bank.Term();
  m_rez.Close();
  // Drops the pointers to this fixture's bank and archive before those members are destroyed.
  g_MainSceneLinks = CMainSceneLinks{};
  g_soundOn = true;
  PlatformSetFakeTickClock(false);
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing during teardown.
  fs::remove_all(m_root, ec);
}

void GameSoundTest::WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes) {
  fs::path path = m_root / relative;
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void GameSoundTest::WriteSound(const std::string& name, const std::vector<uint8_t>& bytes, const std::string& ext) {
  std::string path = name;
  // Every underscore becomes a folder separator, so "GAME_UI_CLICK" with "WAV" goes to
  // GAME/UI/CLICK.WAV.
  for (char& c : path)
    if (c == '_') c = '/';
  WriteFile(path + "." + ext, bytes);
}

void GameSoundTest::OpenArchive() { ASSERT_TRUE(m_rez.Open(m_root.string().c_str())); }

int GameSoundTest::LoadFolder(const char* folder) {
  CRezDir* dir = m_rez.GetDirFromPath(folder);
  // The folder is passed as the prefix and "_" as the separator, so sounds come back under the
  // names that WriteSound turned into paths; a missing folder loads nothing and returns 0.
  return dir ? m_bank.AddSoundsFromRezDir(dir, folder, "_") : 0;
}

void GameSoundTest::MakeCues(const std::vector<std::string>& names) {
  std::set<std::string> folders;
  for (const auto& name : names) {
    WriteSound(name, TinyWave());
    // The top folder is the text before the first underscore, or the whole name when there is
    // none; the set makes sure each folder loads once.
    folders.insert(name.substr(0, name.find('_')));
  }
  OpenArchive();
  for (const auto& folder : folders) LoadFolder(folder.c_str());
}

DSndSound* GameSoundTest::Sound(const char* name) { return GetItemSound(Item(name)); }

bool GameSoundTest::Playing(const char* name) { return IsSoundPlaying(Sound(name)); }

LONG GameSoundTest::Attenuation(const char* name) {
  DSndInstance* copy = GetLastStartedInstance(Sound(name));
  return copy ? copy->GetVolumeRaw() : 1;
}

void GameSoundTest::StepTo(DWORD ms) {
  m_now = kStart + ms;
  // Advances the fake ticks by the gap to the target, so StepTo(500) puts the clock at 100500
  // before the manager updates there.
  PlatformAdvanceFakeTicks(m_now - timeGetTime());
  m_mgr.Update(m_now);
}
