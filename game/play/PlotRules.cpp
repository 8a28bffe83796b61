// The plot rules of every frame: timers, offers and city sales running out, compounding, mail cards
// expiring with the payday, dirty parks, shops wanting help, the Refinery's royalty checks and the owned
// services clearing their plot states.
#include <cstdint>

#include "engine/core/ValueRange.h"
#include "game/app/GameFrame.h"
#include "game/play/CityMap.h"
#include "game/play/EventMgr.h"
#include "game/play/GoalMgr.h"
#include "game/play/LevelMgr.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/PlayStats.h"
#include "game/play/PlayView.h"
#include "game/play/PlotActions.h"
#include "game/play/PlotEffects.h"

namespace {

constexpr int32_t kOfferWaitMs = 25000;
constexpr int32_t kCitySaleWaitMs = 40000;
constexpr int32_t kPrimeCitySaleWaitMs = 60000;
constexpr int32_t kCardExpiryMs = 500;
constexpr int32_t kEventHoldMs = 1000;
constexpr int32_t kRoyaltyCheckBaseMs = 30000;
constexpr int32_t kRoyaltyCheckMaxMs = 120000;
constexpr int32_t kRoyaltyCheckShownMs = 30000;
// A mail card waits on its house as long as a royalty check does, counted from its arrival.
constexpr int32_t kCardShownMs = kRoyaltyCheckShownMs;
constexpr int32_t kGoalsBonusDamageWaitMs = 30000;
constexpr int kWaterWorks = 12;
constexpr int kUtilityCo = 31;
constexpr int kPlaying = 2;

bool IsCareer() { return g_nGameMode == 0; }

bool IsAdvancedLevel() { return g_LevelMgr.GetLevel() >= kAdvancedLevel; }

// Parks get dirty from career level 13 and casual map 5.
bool ParksGetDirty() {
  const int level = g_LevelMgr.GetLevel();
  return (g_nGameMode == 0 && level >= 13) || (g_nGameMode == 1 && level >= 5);
}

// The wait of the Refinery's royalty check: 15000 ms per card taken this level (10000 above 2 cards,
// 5000 above 6) after 30000, at most 120000.
int32_t RoyaltyCheckWait(int32_t cards) {
  const int64_t step = cards > 6 ? 5000 : cards > 2 ? 10000 : 15000;
  const int64_t wait = (cards < 0 ? 0 : cards) * step + kRoyaltyCheckBaseMs;
  return wait > kRoyaltyCheckMaxMs ? kRoyaltyCheckMaxMs : static_cast<int32_t>(wait);
}

int64_t SecondsToMs(int32_t seconds) { return static_cast<int64_t>(seconds) * 1000; }

}  // namespace

void CPlot::Update() {
  if (Index < 0) return;
  const DWORD frame = g_nFrameTime;
  const bool selected = g_CityMap.GetSelectedIndex() == Index;
  const bool tutorial = CLevelMgr::IsTutorialLevel();
  const CLevelParams& params = g_LevelMgr.GetParams();

  Property.OwnerTime = SaturatingAdd(Property.OwnerTime, frame);
  TimeInState = SaturatingAdd(TimeInState, frame);
  if (State == kPlotNormal || State == kPlotForSale) TimeUnsold = SaturatingAdd(TimeUnsold, frame);
  int64_t wait = SecondsToMs(params.damageHouseIntervalSecs);
  if (IsCareer() && g_GoalMgr.AreAllCompleteExceptRent()) wait += kGoalsBonusDamageWaitMs;
  DamageWait = wait < 0 ? 0 : wait > INT32_MAX ? INT32_MAX : static_cast<int32_t>(wait);
  ResaleCountdown = ResaleCountdown > static_cast<int64_t>(frame) ? ResaleCountdown - static_cast<int32_t>(frame) : 0;

  if (State == kPlotOfferToBuy && !tutorial && !selected && TimeInState > kOfferWaitMs) SetState(kPlotForSale);

  if (State == kPlotForSale && Property.Owner == kOwnerCity && !tutorial && !selected &&
      TimeInState > (IsPrime() ? kPrimeCitySaleWaitMs : kCitySaleWaitMs)) {
    SetState(Property.Rundown ? kPlotRundown : kPlotNormal);
    HoldEvents(kEventHoldMs);
  }

  if (IsAdvancedLevel()) {
    if (State == kPlotTaxesDue) Property.UpdateTaxCompound(static_cast<DWORD>(TimeInState));
    if (State == kPlotDamaged) Property.UpdateDamageCompound(static_cast<DWORD>(TimeInState));
  }

  // Mended fault: the card's countdown used to be the payday timer, so a card left at the next payday, 10 to
  // 15 s after it came (a forced card at any moment, even at once), mostly before a player following the
  // mayor's tip could click it. It now counts down from the card's own arrival.
  if ((State == kPlotLucketCard || State == kPlotPursehallCard) &&
      static_cast<int64_t>(kCardShownMs) - TimeInState < kCardExpiryMs) {
    SetState(kPlotNormal);
    HoldEvents(kEventHoldMs);
  }

  const int category = Property.GetCategory();
  if (category == kCategoryPark && State == kPlotNormal && ParksGetDirty())
    Property.UpdateParkDirty(this, static_cast<DWORD>(TimeInState));
  if (State == kPlotParkDirty && g_CityMap.PlayerHasWorkingModel(kModelGardenCenter)) {
    g_CityMap.RecomputeAppeal();
    SetState(kPlotNormal);
  }

  if (category == kCategoryShop && State == kPlotNormal && IsAdvancedLevel())
    Property.UpdateHelpWanted(this, static_cast<DWORD>(TimeInState));
  if (State == kPlotHelpWanted && g_CityMap.PlayerHasWorkingModel(kModelBusinessCenter)) {
    g_CityMap.RecomputeAppeal();
    SetState(kPlotNormal);
    // The income cycle the call stopped goes on from where it was.
    if (StartShopCycle()) Job.Elapsed = Property.HeldJobElapsed;
    if (selected) OpenPlotBarMenuByItself(this);
  }

  if (Property.Model == kModelRefinery && State == kPlotNormal && !selected &&
      TimeInState >= RoyaltyCheckWait(g_LevelStats.Get(kCountCardsOpened)))
    SetState(kPlotRoyaltyCheck);
  else if (State == kPlotRoyaltyCheck && TimeInState >= kRoyaltyCheckShownMs)
    SetState(kPlotNormal);

  // A Service Station loses its lightning with its demolition.
  if (Property.Model == kModelServiceStation && Job.Kind == kJobDemolish && Job.Elapsed >= Job.Duration)
    Property.Lightning = false;

  if ((State == kPlotOutage && g_CityMap.PlayerHasWorkingModel(kUtilityCo)) ||
      (State == kPlotFlooded && g_CityMap.PlayerHasWorkingModel(kWaterWorks))) {
    g_CityMap.RecomputeAppeal();
    SetState(kPlotNormal);
  }
  UpdateJob();
}

void CProperty::UpdateParkDirty(CPlot* plot, DWORD msInState) {
  if (plot == nullptr || GetCategory() != kCategoryPark || plot->State != kPlotNormal) return;
  if (g_nPlayStateValue != kPlaying) return;
  const CLevelParams& params = g_LevelMgr.GetParams();
  const int64_t wait = SecondsToMs(ParkDirtyCount == 0 ? params.parkDirtyFirstTimeSecs : params.parkDirtyIntervalSecs);
  if (g_CityMap.PlayerHasModel(kModelGardenCenter) || static_cast<int64_t>(msInState) <= wait) return;
  plot->SetState(kPlotParkDirty);
  ParkDirtyCount = SaturatingAdd(ParkDirtyCount, 1);
  if (g_CityMap.GetSelectedIndex() == plot->Index) PlayView().MarkBarForRefresh();
}

void CProperty::UpdateHelpWanted(CPlot* plot, DWORD msInState) {
  if (plot == nullptr || GetCategory() != kCategoryShop || plot->State != kPlotNormal) return;
  if (g_nPlayStateValue != kPlaying) return;
  const CLevelParams& params = g_LevelMgr.GetParams();
  if (HelpWantedCount >= params.helpWantedMaxEvents || g_CityMap.PlayerHasModel(kModelBusinessCenter)) return;
  const int64_t wait = SecondsToMs(HelpWantedCount == 0 ? params.helpWantedFirstTimeSecs : params.helpWantedIntervalSecs);
  if (static_cast<int64_t>(msInState) <= wait) return;
  // The shop's income cycle stops; its elapsed time waits for the help to come.
  HeldJobElapsed = plot->Job.Elapsed;
  plot->Job.Reset();
  plot->SetState(kPlotHelpWanted);
  ++HelpWantedCount;
  if (g_CityMap.GetSelectedIndex() == plot->Index) PlayView().MarkBarForRefresh();
}
