// The sprite logics of the level signs: the board, its speaker and his blink, its buttons, the rating
// stars, the confetti, the star bursts and the balloons. Times are the game clock (g_nGameClock); the board
// and the pieces read the level-sign manager (g_LevelSignMgr).
//
// Creators preset:
// - SignLogic: Time[0] the game-clock time its fall (or the gift sign's wait) may begin.
// - SignConfettiLogic: Time[0] the time the piece starts falling.
// - SignStarBurstLogic: Time[0] and Time[1] the flight's start and end; Param[0..3] from x, y and the point
//   the flight passes through (it goes on as far again).
// - SignButtonLogic: Owner the CZekGuiSpriteButton (set by the button itself).
#pragma once

#include <cstdint>

class CZekSprite;

uint32_t SignLogic(CZekSprite* sprite);
uint32_t SignPersonLogic(CZekSprite* sprite);
uint32_t SignPersonBlinkLogic(CZekSprite* sprite);
uint32_t SignButtonLogic(CZekSprite* sprite);
uint32_t SignConfettiLogic(CZekSprite* sprite);
uint32_t SignRatingLogic(CZekSprite* sprite);
uint32_t SignBalloonLogic(CZekSprite* sprite);
uint32_t SignStarBurstLogic(CZekSprite* sprite);

// The board's height above its resting place t ms after its fall began (0 once it rests, never below),
// and the number of path segments begun by then (2 and more: it has touched down).
int SignBoardLift(int32_t t, int* segments);

// Logic states of the board.
enum : uint32_t {
  kBoardWaiting = 1,
  kBoardFalling = 2,
  kBoardSettling = 3,
  kBoardGiftWaiting = 4,
  kBoardGiftFadingIn = 5,
  kBoardShowing = 6,
  kBoardFadingOut = 7,
};
