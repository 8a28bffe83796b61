// The game's sound layer over a folder archive written by the test: a paused device on the dummy audio
// driver (plays never end, so "playing" stays true until stopped), the main sound bank attached to it,
// and a fake tick clock so fades run at the times the test names.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/RezMgr.h"
#include "libs/DSndMgr/GameSoundMgr.h"
#include "libs/DSndMgr/SoundBank.h"

// A canonical 16-bit PCM WAVE of `frames` frames of one value.
std::vector<uint8_t> TinyWave(int frames = 64, int channels = 1, int rate = 22050, int16_t value = 1000);
// Interleaved 16-bit samples encoded as one Ogg Vorbis stream; a non-empty origSize becomes the
// "ORIGSIZE" comment.
std::vector<uint8_t> TinyOgg(int frames, int channels, int rate, const std::string& origSize);

class GameSoundTest : public ::testing::Test {
protected:
  static constexpr DWORD kStart = 100000;

  void SetUp() override;
  void TearDown() override;

  // Writes a sound file under the name's path: "MUSIC_PLAY3" goes to MUSIC/PLAY3.<ext>.
  void WriteSound(const std::string& name, const std::vector<uint8_t>& bytes, const std::string& ext = "WAV");
  void WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes);
  // Opens the folder as the main archive (after every file is written).
  void OpenArchive();
  // Files every sound below the top folder under names joined by "_" ("GAME_BADCLICK").
  int LoadFolder(const char* folder);
  // Writes each cue's WAVE, opens the archive and loads the top folders they live in.
  void MakeCues(const std::vector<std::string>& names);

  CSoundBankItem* Item(const char* name) { return m_bank.FindSound(name); }
  DSndSound* Sound(const char* name);
  bool Playing(const char* name);
  // Attenuation of the copy started last (1 when there is none); compare with Att(percent).
  LONG Attenuation(const char* name);
  static LONG Att(int percent) { return g_dsndVolumeTable[percent]; }
  // Moves the fake clock to kStart + ms and runs the fade step there.
  void StepTo(DWORD ms);

  std::filesystem::path m_root;
  CGameSoundMgr m_mgr;
  CSoundBank m_bank{nullptr, 0, 0};
  CRezMgr m_rez;
  DWORD m_now = kStart;
};
