// The bar on the game-state fixture: a play state holding the play screen's GUI manager, the sprite
// logics registered, the bar's image sets as blank frames of their real sizes, the texts in English, and
// every text drawn through DrawTextStyled recorded instead of drawn. Shared by the bar's and every bar
// menu's tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/ZekGuiMgr.h"
#include "game/app/GameStateFixture.h"
#include "game/app/TextDrawRequest.h"

class CPlayState;
class CZekFrameImage;

// One text as DrawTextStyled was asked to draw it.
struct DrawnText {
  CZekFrameImage* image;
  std::string text;
  RECT rect;
  TextStyleRecord style;
  int lineSpacing;
};

struct BarFixture : GameStateFixture {
  CPlayState* state = nullptr;
  CZekGuiMgr* gui = nullptr;
  std::vector<DrawnText> texts;

  void SetUp() override;
  void TearDown() override;

  // Tabs (frame 1 1024x134, frames 2..4 160x48, clean twins), plates (1002x145, 104x104), the meter
  // frame, the money and materials meters, the materials buttons, the icons of the given menu name keys,
  // and the buttons of the workers and blueprint menus.
  void MakeBarSets();
  // Every pixel of the frame set to the 0x00RRGGBB value; the value at (x, y).
  static void Fill(CZekFrameImage* frame, uint32_t rgb);
  static uint32_t Pixel(CZekFrameImage* frame, int x, int y);
  // The texts drawn onto one image (null: all), in order.
  std::vector<DrawnText> TextsOn(const CZekFrameImage* image) const;
  // The bar's sounds written and filed as start-up files them ("GAME_BAR_TABCLICK", ...).
  void LoadBarSounds();
  bool Playing(const char* cue);
  // A press of the left button at (x, y) as the play screen takes it from the window: the cursor there, the
  // frame's went-down flag set, and the GUI manager's press, which a grey button takes without reacting.
  void PressAt(int x, int y);
  // Posts taken from the queue and handed to the play state, as the message loop would.
  void PumpCommands();
  // The tab sprite of the kind.
  CZekSprite* TabSprite(int kind);
};
