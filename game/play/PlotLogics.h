// The sprite logics of the plots: the 19 house sprites every plot carries (with the job bar and the
// demolition explosion they spawn), and the short-lived plot effects (pop-ups, worker trucks, fireworks,
// stars, glows, sparkles, flowers, the end-of-level earnings). Every logic reads its plot by index from
// the city map each frame (Param[kParamPlot]) and hides, or ends its sprite, when the plot is gone.
#pragma once

#include <cstdint>

class CZekSprite;

// Sprite ids.
constexpr int32_t kHouseUpgradeId = 5501;
constexpr int32_t kHouseJobId = 5502;
constexpr int32_t kHouseStateId = 5503;
constexpr int32_t kHouseWorkersId = 5504;
// The job bar has its own id (not the state icon's), so finding one never finds the other.
constexpr int32_t kHouseJobBarId = 5505;
constexpr int32_t kHouseConstructId = 5507;
constexpr int32_t kHouseDemolishId = 5508;
constexpr int32_t kHouseDemolishExploId = 5509;
constexpr int32_t kHousePriceId = 5510;
constexpr int32_t kHousePrimeId = 5511;
constexpr int32_t kHouseInspectedId = 5512;
constexpr int32_t kHouseDonateId = 5514;
constexpr int32_t kHouseAppealId = 5515;
constexpr int32_t kHouseAppealRingId = 5516;
constexpr int32_t kHousePaintId = 5517;
constexpr int32_t kHouseLandscapeId = 5518;
constexpr int32_t kHouseTouchId = 5519;
constexpr int32_t kHouseLightningId = 5520;
constexpr int32_t kHouseAniId = 5521;
constexpr int32_t kHouseRestoreId = 5522;
constexpr int32_t kHouseSmokeId = 5523;
constexpr int32_t kPlotEffectId = 1701;
constexpr int32_t kPlotEffectDepth = 1890;
constexpr int32_t kPlotTruckId = 5306;
constexpr int32_t kEarningsId = 6002;
constexpr int32_t kEarningsDepth = 1900;

// Logic slots every plot logic shares.
enum : int {
  kParamPlot = 0,     // the plot index
  kParamFrom = 1,     // the two values a phase interpolates between
  kParamTo = 2,
  kParamSeen = 3,     // what the logic showed last (state, model, kind)
  kParamChild = 4,    // the serial of a sprite it owns (job bar, number display)
  kParamExtra = 5,    // a logic's own value (colour, fly target, truck leader flag)
  kParamPathIndex = 6,
  kParamSpeed = 7,    // truck speed in 1/1000 pixel per ms
  kParamFixX = 8,     // position in 1/1000 pixel
  kParamFixY = 9,
  kParamBaseY = 10,
};
// Time slots.
enum : int { kTimeFrom = 0, kTimeTo = 1, kTimeStart = 2, kTimeEnd = 3, kTimeTrail = 4 };

// Phases of the logic state word.
enum : uint32_t {
  kPhaseHidden = 1,
  kPhaseFadeIn = 2,
  kPhaseShown = 3,
  kPhaseFadeOut = 4,
  kPhaseRunA = 5,
  kPhaseRunB = 6,
  kPhaseWait = 7,
};

// The play screen's map area, where every plot sprite draws.
constexpr int32_t kPlotClipLeft = 0, kPlotClipTop = 35, kPlotClipRight = 1023, kPlotClipBottom = 635;

// The state icon of a plot state ("GAME_HOUSES_ICONS_…"), null for a state without one.
const char* GetPlotStateIconName(int state, bool prime, bool playerSells);
// The reminder animation of a plot state, null for none.
const char* GetPlotStateReminder(int state);
// The job meter's set of a job kind, null for none (income jobs, unknown kinds).
const char* GetJobMeterName(int kind);
// The job meter's y: the plot's y less the height above it, never above y 45 (25 in casual mode).
int GetJobMeterY(int plotY, int model, bool casual);
// The offset from the plot's position of the icon the house sprite of that id shows (the state icon, the
// upgrade, workers, prime, inspected, donated, appeal and lightning markers, the price tag and the
// smoke), the small markers moved clear of the prime marker on a prime plot; 0, 0 for any other id.
void GetMarkerOffset(int32_t id, bool prime, int* dx, int* dy);
// Truck speed in pixels per ms from the job's speed flag and a working Service Station; and the speed
// added after each of the first 5 path points (with the speed flag) for a path of that many points.
double GetTruckSpeed(bool speedFlag, bool serviceStation);
double GetTruckSpeedIncrement(int pathPoints);

uint32_t HouseJobLogic(CZekSprite* s);
uint32_t HouseJobBarLogic(CZekSprite* s);
uint32_t HouseStateLogic(CZekSprite* s);
uint32_t HouseUpgradeLogic(CZekSprite* s);
uint32_t HouseWorkersLogic(CZekSprite* s);
uint32_t HouseConstructLogic(CZekSprite* s);
uint32_t HouseDemolishLogic(CZekSprite* s);
uint32_t HouseDemolishExploLogic(CZekSprite* s);
uint32_t HousePriceLogic(CZekSprite* s);
uint32_t HousePrimeLogic(CZekSprite* s);
uint32_t HouseInspectedLogic(CZekSprite* s);
uint32_t HousePermitLogic(CZekSprite* s);
uint32_t HouseDonateLogic(CZekSprite* s);
uint32_t HouseAddValueToEarningsLogic(CZekSprite* s);
uint32_t HouseAppealLogic(CZekSprite* s);
uint32_t HouseAppealRingLogic(CZekSprite* s);
uint32_t HousePaintLogic(CZekSprite* s);
uint32_t HouseLandscapeLogic(CZekSprite* s);
uint32_t HouseTouchLogic(CZekSprite* s);
uint32_t HouseLightningLogic(CZekSprite* s);
uint32_t HouseAniLogic(CZekSprite* s);
uint32_t HouseRestoreLogic(CZekSprite* s);
uint32_t HouseSmokeLogic(CZekSprite* s);

uint32_t PlotSelectionLogic(CZekSprite* s);
uint32_t PlotHoverLogic(CZekSprite* s);
uint32_t PlotCollectRentAniLogic(CZekSprite* s);
uint32_t PlotSoldAniLogic(CZekSprite* s);
uint32_t PlotRejectOfferAniLogic(CZekSprite* s);
uint32_t PlotCompoundAniLogic(CZekSprite* s);
uint32_t PlotHardhatDriveLogic(CZekSprite* s);
uint32_t PlotFireworkLogic(CZekSprite* s);
uint32_t PlotStarLogic(CZekSprite* s);
uint32_t PlotGlowLogic(CZekSprite* s);
uint32_t PlotPaintGlowLogic(CZekSprite* s);
uint32_t PlotLandscapeGlowLogic(CZekSprite* s);
uint32_t PlotFlowerLogic(CZekSprite* s);
