// The screens on a real main scene: a 1024×768 window under the dummy drivers with the scene started on
// it (windowed), a folder archive written by the test as the main archive, the fake tick clock, and the
// transition waits taken by the fake clock (and summed), so a wipe runs at once. Frames are read back as
// the display device showed them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/RezMgr.h"
#include "engine/graphics/ImageFixtures.h"
#include "engine/graphics/ZekScene.h"
#include "platform/Win32Types.h"

class CDirSurf;

struct ScreenSceneFixture : ::testing::Test {
  static constexpr int kWidth = 1024;
  static constexpr int kHeight = 768;
  static constexpr DWORD kClockStart = 0xFFFFF000u;

  HWND window = nullptr;
  CZekScene scene;
  CRezMgr archive;
  std::filesystem::path root;

  // Every transition wait so far (ms), and their count.
  static DWORD s_waited;
  static int s_waits;
  // Called with each wait's index (from 0) before the clock moves, when set.
  static void (*s_onWait)(int index);

  void SetUp() override;
  void TearDown() override;
  void Write(const std::string& relative, const fixtures::Bytes& bytes);
  void OpenArchive();

  // The last frame shown: 0x00RRGGBB pixels, kWidth × kHeight; empty when nothing was shown.
  std::vector<uint32_t> Shown() const;
  // Fills a whole surface with one 0x00RRGGBB colour.
  static void Fill(CDirSurf* surface, uint32_t colour);
  static uint32_t Pixel(CDirSurf* surface, int x, int y);
  CDirSurf* Front() const;
  CDirSurf* Back() const;
  CDirSurf* Background() const;
};
