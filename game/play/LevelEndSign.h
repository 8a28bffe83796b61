// The level-end sign and its companions, each a sprite logic started by name: the sign that slides up,
// takes a rating of one to five stars and slides away on a click or the space bar (then posting 45043),
// its row of rating stars, the gold stars behind it, the bonus sign that zooms in and the party sign shown
// while score data are requested. Times are the game clock (g_nGameClock); interpolations are clamped.
//
// No code of the game starts them yet; they are registered under their names so data can.
#pragma once

#include <cstdint>

class CZekSprite;

// The stars the player points at (0 none, 1..5); reset when a level-end sign starts.
extern int32_t g_nLevelEndRating;
// While set, gold stars end themselves.
extern bool g_bStopLevelStars;

// Sprite ids and logic states the callers and the logics share.
enum : int32_t {
  kLevelEndRingSpriteId = 602,
  kLevelEndRatingSpriteId = 603,
  kLevelEndGoldStarSpriteId = 604,
  kLevelEndHintSpriteId = 901,
  kLevelEndOtherSpriteId = 908,
  kLevelEndWaitSpriteId = 909,
  kLevelEndLightsSpriteId = 910,
};
enum : uint32_t {
  kLevelEndStateWaitHint = 5,
  kLevelEndStateIdle = 15,
  kLevelEndStateSlideIn = 18001,
  kLevelEndStateSlidingIn = 18002,
  kLevelEndStateDismissed = 18005,
  kLevelEndStateSlidingOut = 18006,
  kLevelEndStateZoom = 18007,
  kLevelEndStateZooming = 18008,
  kLevelEndStateSettled = 18009,
  kLevelEndStateRing = 18010,
  kLevelEndStateRingIdle = 18011,
  kLevelEndStatePartyStart = 18012,
  kLevelEndStateFadeOut = 18013,
  kLevelEndStateFadingOut = 18014,
  kLevelEndStatePartyFadeIn = 18015,
  kLevelEndStateWaitOther = 18017,
  kLevelEndStateGoldStart = 90011,
  kLevelEndStateGoldRest = 90001,
};

// count gold stars (id 604, depth 2800) that first wait firstWaitMs; clears g_bStopLevelStars.
void StartLevelStars(int count, uint32_t firstWaitMs);
void StopLevelStars();

uint32_t LevelEndSignLogic(CZekSprite* sprite);
uint32_t LevelEndBonusSignLogic(CZekSprite* sprite);
uint32_t LevelEndRatingLogic(CZekSprite* sprite);
uint32_t LevelStarLogic(CZekSprite* sprite);
uint32_t LevelRequestServerDataSign(CZekSprite* sprite);
