// Sprite effects of the play screen and its neighbours: snow and rain over the map, exploding image
// pieces, the firework ball, the game-over sign and the spotlight. Each runs as a named sprite logic on
// the game clock (g_nGameClock); random values come from RandomRange.
//
// Nothing in the game creates a firework ball, a game-over sign or a spotlight by name: they are
// registered logics for data (a sprite group or an animation) to name, and behave as below once a sprite
// runs them.
#pragma once

#include <cstdint>
#include <span>

class CZekSprite;

// Weather sprites: kind ids, depth and the band of the map they show in.
constexpr int32_t kSnowFlakeSpriteId = 6701;
constexpr int32_t kRainDropSpriteId = 6702;
constexpr int kSnowFlakeCount = 250;
constexpr int kRainDropCount = 320;
constexpr int32_t kWeatherDepth = 198;
constexpr int32_t kWeatherClipLeft = 0;
constexpr int32_t kWeatherClipTop = 35;
constexpr int32_t kWeatherClipRight = 1023;
constexpr int32_t kWeatherClipBottom = 635;
// A flake is hidden from this row and its fall ends at the second.
constexpr int32_t kSnowHideY = 641;
constexpr int32_t kSnowFallEndY = 646;

// Creates the 250 flakes and lets them fall again and again.
void StartSnow();
// Flags every flake for removal.
void RemoveSnow();
bool IsSnowing();
// Creates the 320 drops.
void StartRain();
// Every drop ends after its current fall.
void StopRain();
// Every drop goes at once.
void RemoveRain();
bool IsRaining();

// Ids the effects use.
constexpr int32_t kFireworkPieceSpriteId = 1202;
constexpr int32_t kGameOverPulseSpriteId = 901;
// Logic states a caller sends the game-over sign (SendSpriteLogicState) to end it: slide out, fade out.
constexpr uint32_t kGameOverSlideOut = 7001;
constexpr uint32_t kGameOverFadeOut = 7002;
// The largest piece count and the widest value (rise, fall, spread, shift) ExplodeImage takes.
constexpr int kMaxExplodePieces = 256;
constexpr int kMaxExplodeDistance = 4096;
constexpr int kMaxExplodeDurationMs = 60000;

// Bursts the frames 1..count of the image set `name` (a picture cut into pieces; piece i is frame i, its
// top-left at the offsets i - 1 of the tables within the picture) from a picture of width x height
// centred on (centreX, centreY). Each piece flies sideways by a random spread (+ xShift) while it rises
// by a random rise and then falls to a random fall (+ yShift) below its start, over durationMs from now
// + delayMs, fading out over its last fadeMs, as a sprite of id spriteId at depth. A piece whose frame is
// missing is skipped. False (nothing made) for a missing name, a table shorter than the count, a count
// below 1 or above kMaxExplodePieces, a range whose maximum is below its minimum, a value beyond
// kMaxExplodeDistance or a duration outside 1..kMaxExplodeDurationMs.
bool ExplodeImage(const char* name, std::span<const int32_t> xOffsets, std::span<const int32_t> yOffsets, int count,
                  int32_t centreX, int32_t centreY, int32_t depth, int32_t width, int32_t height, int32_t riseMin,
                  int32_t riseMax, int32_t fallMin, int32_t fallMax, int32_t spreadMin, int32_t spreadMax,
                  int32_t durationMs, int32_t delayMs, int32_t fadeMs, int32_t spriteId, int32_t xShift,
                  int32_t yShift);

// Firework balls alive now (never below 0).
int GetFireworksBallCount();

// The logics, registered under their own names.
uint32_t EffectSnowFlakeLogic(CZekSprite* sprite);
uint32_t EffectRainDropLogic(CZekSprite* sprite);
// The piece's paths hang on its logic object as its extension (freed at its end and at the removal notice).
uint32_t ExplodeImagePiecesLogic(CZekSprite* sprite);
// Owner: a CZekJumpMotion the logic owns (deleted at the removal notice), or null to stay in place.
uint32_t FireworksBallLogic(CZekSprite* sprite);
uint32_t GameOverSignLogic(CZekSprite* sprite);
// Owner: a looping CZekPointPath the logic owns (deleted at the removal notice), or null to stay in place.
uint32_t SpotlightLogic(CZekSprite* sprite);
