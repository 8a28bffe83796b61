// The sprite logics of the title screen, registered by name with the game's other logics: the falling
// logo, the rising big house, the walking people and the drifting clouds. "Now" is the game clock; the
// first call of a logic (state word 0) is its start.
#pragma once

#include <cstdint>

class CZekSprite;

// Sprite ids the logics make or answer to.
constexpr int32_t kTitleLogoSpriteId = 1701;
constexpr int32_t kTitleLogoFrameSpriteId = 1702;
constexpr int32_t kTitlePersonBlinkSpriteId = 5702;
constexpr int32_t kTitlePersonBlinkDepth = 2501;
// Command the big house posts once it has risen and rested.
constexpr uint32_t kCmdTitleBigHouseRisen = 45240;

// Logo: falls from (500, -110) to (500, 180) in 600 ms ("TITLE_BUZZ" at the start, "TITLE_HOUSESTOP" on
// landing), shakes 600 ms (every 15 ms x 500 ± 2, y 180 ± 3), then rests at (500, 180); 500 ms into the
// rest it adds, once, a sprite with "TITLE_LOGO" frame 2 at (750, 280) and plays "TITLE_BELL". The
// logo-shake flag (g_bTitleLogoShake) makes it shake again for 1200 ms, and is cleared.
uint32_t TitleLogoLogic(CZekSprite* sprite);
// Big house ("TITLE_HOUSE"): from (532, 920) rises to y 363 in 2500 ms ("TITLE_HOUSESTART" and
// "TITLE_HOUSERISE" at the start) while x jitters every 15 ms by -6..0; then "TITLE_HOUSESTOP" and rest;
// 750 ms later it posts 45240 once.
uint32_t TitleHouseLogic(CZekSprite* sprite);
// Person: walks left one pixel every 20 ms and wraps from x < -100 to 1124; hidden for as many ms as its
// starting x, then fades in over 500 ms; fades out between x 50 and 0 and in between x 1024 and 974; a
// blinking face (sprite 5702, depth 2501, "PersonBlinkLogic") follows it; after 2500 ms without a mood
// change, each frame has a 10 percent chance to set mood 2 or 0 (half each).
uint32_t TitlePersonLogic(CZekSprite* sprite);
// Cloud: one pixel right, then a wait of 25 ms times its speed (Param[0], at least 1); from x > 1524 back
// to -500.
uint32_t TitleCloudLogic(CZekSprite* sprite);

// Set by the title to make the logo shake again.
extern bool g_bTitleLogoShake;

// Logic fields the creators and tests use.
enum TitleLogicSlot : int {
  kTitleCloudSpeedParam = 0,
  kTitlePersonMoodParam = 1,
  kTitlePersonStartXParam = 2,
  kTitlePersonFaceParam = 3,  // the face sprite's serial
};
