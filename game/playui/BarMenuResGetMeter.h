// The meters of the resource menus: a sprite whose logic owner is one of the player's countdown timers
// (training, delivery, drafting, payday) and which shows, clipped from the left, how far that timer has
// run. The menus that show such a meter create it through AttachResourceMeter and remove it by its id.
#pragma once

#include <cstdint>

class CCountdownTimer;
class CZekSprite;

// The meter sprites' depth and the logic's running state.
constexpr int32_t kBarMeterDepth = 100;
constexpr uint32_t kBarMeterLogicReady = 15;

// The first run takes "GAME_BAR_METERS" when the sprite has no image yet. While the owner timer is active
// the image is shown clipped to the timer's progress (0 % shows nothing, 100 % all of it); while it is
// not, the sprite is hidden. The payday timer's meter is also hidden while the player owns no house and
// no hotel. A sprite without an owner does nothing.
uint32_t BarMenuResGetMeterLogic(CZekSprite* sprite);

// Clips the sprite's current image to percent (0..100, clamped) of its width from the left edge, full
// height down to the screen's bottom; nothing without an image.
void ClipMeterToProgress(CZekSprite* sprite, float percent);

// Creates the meter sprite: id at (x, y), depth 100, the meter logic, frame 1 of imageSet, owned by timer.
// False when the sprite cannot be made.
bool AttachResourceMeter(int32_t id, int32_t x, int32_t y, const char* imageSet, const CCountdownTimer* timer);
