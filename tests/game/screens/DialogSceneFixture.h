// The dialogs on the real 1024×768 screen scene: a screen below (PLAY or TITLE) that paints itself and
// counts its full draws, image sets made in memory (one colour per set) or written to the folder archive,
// one profile "Ann", a data folder for saved games, and the commands the dialogs post read back.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ScreenSceneFixture.h"
#include "game/app/GameState.h"

struct DialogSceneFixture : ScreenSceneFixture {
  // The screen below: every full draw is counted.
  static int s_belowDraws;

  std::filesystem::path dataFolder;

  void SetUp() override;
  void TearDown() override;

  // A frame of one colour made in memory (kept when it exists).
  void Frame(const char* set, int frame, int w, int h, uint32_t colour = 0x406080);
  // Frames 1 to 4 of a button set.
  void Button(const char* set, int w = 100, int h = 30);
  // The screen below made current.
  void EnterBelow(int stateId);
  // Pushes the dialog; the dialog when it opened.
  CGameState* Open(int stateId);
  CGameState* Current() const;
  // A saved game of the mode for the current profile (an empty file: only its presence counts).
  void WriteSave(int mode);
  // WM_COMMAND (id, parameter) posted since the last call.
  static std::vector<std::pair<WORD, LPARAM>> Posted();
};
