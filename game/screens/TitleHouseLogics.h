// The sprite logics of the title town: the house sprites every plot carries (construction, demolition
// and its explosion, state icon, price, appeal, paint, landscape, the house's own animation) and the
// effects launched over a plot (pop-ups, hard-hat workers, fireworks, stars, glows). Each logic reaches
// its plot through the pointer its logic keeps (CZekLogic::Owner) and hides, or ends its sprite, once the
// plot is released. "Now" is the game clock.
#pragma once

#include <cstdint>

class CZekSprite;

// Logic slots the town and its logics share.
enum TitleLogicParam : int {
  kTitleParamSeen = 0,    // what the logic showed last (state, model)
  kTitleParamFrom = 1,    // the two values a phase interpolates between
  kTitleParamTo = 2,
  kTitleParamBaseY = 3,
  kTitleParamFixX = 4,    // a worker's position in 1/1000 pixel
  kTitleParamFixY = 5,
  kTitleParamPathIndex = 6,
  kTitleParamSpeed = 7,   // a worker's speed in 1/1000 pixel per ms
  kTitleParamLeader = 8,  // the first worker of a job
  kTitleParamJobKind = 9, // the job a worker drives to
  kTitleParamColour = 10, // the paint glow's frame
};
// Time slots; the start slot is the one the shared star and flower flights read.
enum TitleLogicTime : int { kTitleTimeFrom = 0, kTitleTimeTo = 1, kTitleTimeStart = 2, kTitleTimeTrail = 4 };

constexpr int32_t kTitleEffectDepth = 1890;
constexpr int32_t kTitleGlowDepth = 20;
constexpr int32_t kTitleHardhatDepth = 1880;
constexpr int32_t kTitleExploDepth = 38;

// Worker speeds in pixels per ms.
constexpr double kTitleWorkerSpeed = 0.25;
constexpr double kTitleFastWorkerSpeed = 0.35;

// The plot-state icon and its reminder animation; the icon of a state without its own is
// "GAME_HOUSES_ICONS_NOTHING", the reminder null.
const char* GetTitleStateIcon(int state, bool playerOwned);
const char* GetTitleStateReminder(int state);

uint32_t TitleHouseConstructLogic(CZekSprite* s);
uint32_t TitleHouseDemolishLogic(CZekSprite* s);
uint32_t TitleHouseDemolishExploLogic(CZekSprite* s);
uint32_t TitleHouseStateLogic(CZekSprite* s);
uint32_t TitleHouseAppealLogic(CZekSprite* s);
uint32_t TitleHousePaintLogic(CZekSprite* s);
uint32_t TitleHouseLandscapeLogic(CZekSprite* s);
uint32_t TitleHouseAniLogic(CZekSprite* s);
uint32_t TitlePlotCollectRentAniLogic(CZekSprite* s);
uint32_t TitlePlotSoldAniLogic(CZekSprite* s);
uint32_t TitlePlotHardhatDriveLogic(CZekSprite* s);
uint32_t TitlePlotFireworkLogic(CZekSprite* s);
uint32_t TitlePlotStarLogic(CZekSprite* s);
uint32_t TitlePlotGlowLogic(CZekSprite* s);
uint32_t TitlePlotPaintGlowLogic(CZekSprite* s);
uint32_t TitlePlotLandscapeGlowLogic(CZekSprite* s);
