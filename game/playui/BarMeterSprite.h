// The meter sprites of the resource menus: one sprite per meter in the main sprite list, driven by the
// resource-meter logic, which reads the countdown timer hung on it as its owner.
#pragma once

#include <cstdint>

class CCountdownTimer;
class CZekSprite;

constexpr int32_t kBarResMeterDepth = 100;
constexpr const char* kBarResMeterLogic = "BarMenuResGetMeterLogic";

// A meter sprite of the id at (x, y) showing frame 1 of the image set, its logic owning the timer; null
// when the main scene, its sprite list or the logic is missing (nothing is left behind).
CZekSprite* CreateBarResMeter(int32_t id, int x, int y, const char* imageSet, const CCountdownTimer* timer);
