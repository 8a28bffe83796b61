// The bar menus' job meters: a sprite whose logic owner is one of the city map's plots and which shows
// the plot's running job as a bar filled from the left. The job-in-progress menu's meter keeps its last
// look when the job ends (the menu hands over in that frame); the bank meter of shops and income
// buildings hides while no cycle runs.
//
// What callers may rely on:
// - The first call puts the logic in kBarMeterLogicReady and gives an image-less sprite "GAME_BAR_METERS";
//   later calls update only in that state, so a menu that hides a meter moves it to kBarMeterLogicHeld
//   and the logic leaves it hidden until the menu shows it again.
// - An owner that is not one of the map's plots in use, or none, makes the logic do nothing more.
// - The visible part runs from the image's left edge over progress × width / 100 pixels (whole pixels),
//   the full screen height; 0 shows nothing, 100 the whole image.
#pragma once

#include <cstdint>

#include "game/playui/BarMenuResGetMeter.h"  // the meters' shared running state and clip

class CHouseJob;
class CZekSprite;

constexpr int32_t kBarMeterSpriteId = 40005;
constexpr int32_t kBarMeterFrameSpriteId = 40006;
constexpr uint32_t kBarMeterLogicHeld = 16;

uint32_t BarMenuJobMeterLogic(CZekSprite* sprite);
uint32_t BarMenuBankJobMeterLogic(CZekSprite* sprite);

// elapsed × 100 / duration, 0..100. A job of no duration (a damaged save, a zero catalogue entry) counts
// as done instead of dividing by zero.
int GetJobProgressPercent(const CHouseJob& job);
// Every sprite of the id hidden and its logic held (hidden true), or shown and its logic put back in the
// ready state and run once (false). The count of sprites changed.
int HoldBarMeter(int32_t id, bool hidden);
