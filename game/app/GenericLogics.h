// The generic sprite logics used on many screens: cycling animations, fades, flashes, flights, hint
// signs and trails. "now" is the game clock (g_nGameClock), "frame time" the clamped frame time of the
// frame (g_nFrameTime) and the frame delta the sprite list's (g_zekSpriteFrameDelta); the cursor is the
// game manager's. Creators preset the Param, Time and Owner values each logic names.
#pragma once

#include <cstdint>

class CZekLogic;
class CZekSprite;

// Kind id of the trail sprites flying objects leave.
constexpr int32_t kTrailSpriteId = 1701;
// Flying objects that fall below this row are gone.
constexpr int32_t kFlyingObjectFloorY = 818;

// The time a motion-driven logic asks its motion at: the game clock carried on past its wraps (ClockRunOn)
// in the logic's Time[12] and Time[13], so that a motion under way at a wrap neither jumps back nor misses
// its end. StartMotionClock, on the logic's first frame, starts it at now.
void StartMotionClock(CZekLogic* logic);
int64_t MotionClock(CZekLogic* logic);

uint32_t DoNothing(CZekSprite* sprite);
uint32_t AniCycle(CZekSprite* sprite);
uint32_t FadeInDoNothing(CZekSprite* sprite);
uint32_t AniCycleRemove(CZekSprite* sprite);
uint32_t DoNothingRemove(CZekSprite* sprite);
uint32_t AlphaCycle(CZekSprite* sprite);
// Owner: a CZekJumpMotion the logic owns (deleted at the removal notice).
uint32_t FlyingObjectLogic(CZekSprite* sprite);
uint32_t DirectFlyingObjectLogic(CZekSprite* sprite);
uint32_t PopupHintLogic(CZekSprite* sprite);
uint32_t PopupStaticHintLogic(CZekSprite* sprite);
uint32_t PopupCursorHintLogic(CZekSprite* sprite);
uint32_t AniAlphaForwardLogic(CZekSprite* sprite);
uint32_t AniAlphaForwardCustomLogic(CZekSprite* sprite);
uint32_t FadeInOutSignLogic(CZekSprite* sprite);
uint32_t AttentionFlashLogic(CZekSprite* sprite);
uint32_t AttentionContinueFlashLogic(CZekSprite* sprite);
uint32_t FlashLogic(CZekSprite* sprite);
uint32_t TileFadeInLogic(CZekSprite* sprite);
// Owner: a CZekMotion; Param[0] bit 0 deletes it at the removal notice.
uint32_t GenericZekFuncBaseTXYLogic(CZekSprite* sprite);
uint32_t AlphaTrailLogic(CZekSprite* sprite);
uint32_t PopupPartyHintLogic(CZekSprite* sprite);
uint32_t DemolishCheatLogic(CZekSprite* sprite);
// Owner: the CZekGuiCtrl the sprite shows.
uint32_t MenuButtonLogic(CZekSprite* sprite);
