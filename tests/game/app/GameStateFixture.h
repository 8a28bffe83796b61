// The game-state layer on a headless main scene: a windowless display device with the image-set, ANI
// and sprite managers, a sound bank on a paused dummy audio device, a folder archive written by the test
// as the main archive, a screen of an 8×8 back buffer and background and a primary image that shows
// nothing (presenting does nothing), the debug traces captured, the game's log on request, and the fake
// tick clock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/HeadlessScreen.h"
#include "engine/graphics/SpriteFixture.h"
#include "engine/graphics/ZekImage.h"
#include "game/app/GameHooks.h"
#include "libs/DSndMgr/GameSoundMgr.h"
#include "libs/DSndMgr/SoundBank.h"
#include "platform/Win32Window.h"

// A lossless 24-bit JP2 of w × h in one colour.
fixtures::Bytes Jp2Bytes(int w, int h, uint8_t red, uint8_t green, uint8_t blue);
// A canonical 16-bit mono WAVE.
fixtures::Bytes SmallWave();

class CRezFileSource;
class CRezMgr;
class CZekInfo;
class CZekText;
// The installed DejaVu Sans, for tests that draw real text (empty when it cannot be read).
fixtures::Bytes DejaVuSansBytes();
// A text engine on the faces that `fonts` (its "[font]" blocks) names in the archive, read through
// `source` set on it; its folder for system fonts is `sysFolder`. False when any step fails.
bool StartTextEngine(CZekText& engine, CZekInfo& fontInfo, CRezFileSource& source, CRezMgr& archive,
                     const std::string& fonts, const std::string& sysFolder);

struct GameStateFixture : SpriteFixture {
  static constexpr int kScreenSize = 8;

  CGameSoundMgr soundMgr;
  CSoundBank bank{nullptr, 0, 0};
  CRezMgr archive;
  CZekImage back;
  CZekImage background;
  HeadlessScreen screen;
  std::vector<std::string> traces;

  static GameStateFixture* s_current;
  // The game's sprite logics registered on a scene as start-up registers them, the number registered: set
  // in a program that runs the whole game (tests/game/WiredGame.cpp), null in one that does not.
  static int (*s_registerGameLogics)(CZekScene* scene);

  void SetUp() override;
  void TearDown() override;
  // Opens the written folder as the main archive.
  void OpenArchive();
  // The game's log: StartLog turns logging on into a file of the test's folder; LogLines reads the lines
  // written since then or since the last ClearLog.
  void StartLog();
  void ClearLog();
  std::vector<std::string> LogLines() const;
  // Traces containing the text.
  int CountTraces(const std::string& text) const;
  // The 0x00RRGGBB value at (0, 0) of an image.
  uint32_t PixelOf(CZekImage& image);
  // WM_COMMAND messages posted for no window (these tests have no main window), taken from the queue;
  // every other message is dropped.
  static std::vector<MSG> TakeCommands();

private:
  // The game hooks as the test found them (wired in a program that runs the whole game), put back after.
  CGameHooks m_hooks{};
  bool m_logging = false;
  std::string m_logPath;
  size_t m_logRead = 0;
};
