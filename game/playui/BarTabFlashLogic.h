// The flash over a bar tab when a purchase completes (the sprite that FlashBarTab makes, its logic data
// holding the tab's kind): "GAME_BAR_TABS_FLASH" half transparent over the tab for 50 ms of game clock.
// A flash for the open menu's tab, or for a kind that names no tab, ends at once.
#pragma once

#include <cstdint>

class CZekSprite;

constexpr uint32_t kBarTabFlashLogicReady = 15;
constexpr uint32_t kBarTabFlashMs = 50;
constexpr uint8_t kBarTabFlashAlpha = 128;

uint32_t BarMenuTabFlashLogic(CZekSprite* sprite);
