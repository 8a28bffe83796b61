/*
 * Spawns the timed sprites that mark plot events: fireworks, upgrade stars, paint sparkles,
 * flowers, popups, earnings and job trucks. Each launcher first notes its call in the plot-action
 * log, with the text built inside a lambda. It then creates effect sprites around the plot's map
 * position, spread by the house model's anchor size. Each sprite gets a start time on the clock,
 * so a burst plays out one sprite after another instead of all at once.
 */
#include "game/play/PlotEffects.h"

#include <cstdio>

#include "engine/core/ZekUtil.h"
#include "game/app/SoundCues.h"
#include "game/play/HouseModel.h"
#include "game/play/LevelMgr.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/PlotLogicHelpers.h"

using namespace plotlogic;

CPlotActionLog* g_pPlotActionObserver = nullptr;

namespace {

// The first truck starts 250 ms after dispatch, and each later truck starts one interval after the
// one before it.
constexpr int32_t kFirstTruckDelay = 250;
// Sold and reject popups wait 700 ms before they show; collect popups show at once.
constexpr int32_t kPopupWait = 700;
// The g_nPlayStateValue at which GetFireworkCount cuts every burst to 5.
constexpr int32_t kPhaseEnding = 5;

// Builds log text as the word and the plot index, for example "Fireworks 12".
std::string On(const char* what, const CPlot& plot) { return std::string(what) + " " + std::to_string(plot.Index); }

// Answers null when the sprite cannot be made, so every caller checks before touching the logic.
CZekSprite* Effect(const CPlot& plot, int x, int y, int32_t z, const char* logic, int32_t startAt) {
  CZekSprite* s = CreatePlotSprite(kPlotEffectId, plot.Index, x, y, z, logic);
  if (s != nullptr) s->m_pLogic->Time[kTimeStart] = startAt;
  return s;
}

// Centres the popup on the plot at effect depth, starting wait ms from now.
CZekSprite* Popup(const CPlot& plot, const char* logic, int32_t wait) {
  return Effect(plot, plot.XMap, plot.YMap, kPlotEffectDepth, logic, After(wait));
}

CHouseAnchor AnchorOf(const CPlot& plot) { return GetHouseModelAnchor(plot.Property.Model); }

}  // namespace

// The ending phase wins over every other case. Otherwise a rebuilt plot or a model of 32 or more
// gets 7, for example model 40 gives 7. A first build of model 10 gets 10 on a tutorial level and
// 20 elsewhere.
int GetFireworkCount(int model, bool builtBefore) {
  if (g_nPlayStateValue == kPhaseEnding) return 5;
  if (builtBefore || model >= 32) return 7;
  return CLevelMgr::IsTutorialLevel() ? 10 : 20;
}

void LaunchFireworks(const CPlot& plot, bool builtBefore) {
  RecordPlotActionCall([&] { return On("Fireworks", plot) + " built-before " + (builtBefore ? "1" : "0"); });
  const CHouseAnchor a = AnchorOf(plot);
  const int count = GetFireworkCount(plot.Property.Model, builtBefore);
  int32_t at = After(500);
  for (int i = 0; i < count; ++i) {
    // The x spread is ±half the anchor width. The y offset is subtracted, so fireworks rise only
    // above the plot, by up to half the height.
    const int x = plot.XMap + RandomRange(-a.x / 2, a.x / 2);
    const int y = plot.YMap - RandomRange(0, a.y / 2);
    Effect(plot, x, y, kPlotEffectDepth, "PlotFireworkLogic", at);
    // Each firework starts 100–500 ms after the previous one, and the first starts 500 ms from
    // now.
    at = ClockAdd(at, RandomRange(100, 500));
  }
  PlaySoundFireworkLaunch();
}

void LaunchUpgradeStars(const CPlot& plot) {
  RecordPlotActionCall([&] { return On("UpgradeStars", plot); });
  const CHouseAnchor a = AnchorOf(plot);
  const int count = CLevelMgr::IsTutorialLevel() ? 10 : 20;
  int32_t at = Now();
  for (int i = 0; i < count; ++i) {
    Effect(plot, plot.XMap + RandomRange(-a.x / 2, a.x / 2), plot.YMap + RandomRange(-a.y / 4, a.y / 4),
           kPlotEffectDepth, "PlotStarLogic", at);
    // Each star starts 50–250 ms after the last. The glow below starts at once and sits at depth
    // 0.
    at = ClockAdd(at, RandomRange(50, 250));
  }
  Effect(plot, plot.XMap, plot.YMap, 0, "PlotGlowLogic", Now());
  PlaySoundUpgradeStarLaunch();
}

void LaunchPaintSparkles(const CPlot& plot, int colour) {
  RecordPlotActionCall([&] { return On("PaintSparkles", plot) + " colour " + std::to_string(colour); });
  const CHouseAnchor a = AnchorOf(plot);
  uint32_t wait = 0;
  // All 12 sparkles start now and are staggered by their m_msWait instead. Each wait grows by
  // 150–250 ms, so the last one begins roughly 1.6–2.8 s later.
  for (int i = 0; i < 12; ++i) {
    CZekSprite* s = Effect(plot, plot.XMap + RandomRange(-a.x / 2, a.x / 2), plot.YMap + RandomRange(-a.y / 2, a.y / 2),
                           kPlotEffectDepth, "AniCycleRemove", Now());
    if (s != nullptr) {
      SetClip(s);
      s->SetImageSet("GAME_PARTICLES_SPARKLE", 1);
      s->SetAnimation("GAME_FORWARD125", false);
      s->m_pLogic->m_msWait = wait;
    }
    wait += static_cast<uint32_t>(RandomRange(150, 250));
  }
  // The glow carries the paint colour in kParamExtra.
  if (CZekSprite* glow = Effect(plot, plot.XMap, plot.YMap, 0, "PlotPaintGlowLogic", Now()))
    glow->m_pLogic->Param[kParamExtra] = colour;
  PlaySoundPaintGlowLaunch();
}

void LaunchLandscapeFlowers(const CPlot& plot) {
  RecordPlotActionCall([&] { return On("LandscapeFlowers", plot); });
  const CHouseAnchor a = AnchorOf(plot);
  int32_t at = Now();
  for (int i = 0; i < 17; ++i) {
    CZekSprite* s = Effect(plot, plot.XMap + RandomRange(-a.x / 4, a.x / 4), plot.YMap + RandomRange(0, a.y / 3),
                           kPlotEffectDepth, "PlotFlowerLogic", at);
    char name[64];
    // Picks one of the numbered flower image sets at random for each flower.
    std::snprintf(name, sizeof(name), "GAME_PARTICLES_FLOWERS_FLOWER%i", RandomRange(1, 4));
    if (s != nullptr) s->SetImageSet(name, 1);
    at = ClockAdd(at, RandomRange(80, 175));
  }
  Effect(plot, plot.XMap, plot.YMap, 0, "PlotLandscapeGlowLogic", Now());
  PlaySoundLandscapeFlowerLaunch();
}

void ShowCollectPopup(const CPlot& plot) {
  RecordPlotActionCall([&] { return On("CollectPopup", plot); });
  Popup(plot, "PlotCollectRentAniLogic", 0);
}

void ShowSoldPopup(const CPlot& plot) {
  RecordPlotActionCall([&] { return On("SoldPopup", plot); });
  Popup(plot, "PlotSoldAniLogic", kPopupWait);
}

void ShowRejectPopup(const CPlot& plot) {
  RecordPlotActionCall([&] { return On("RejectPopup", plot); });
  Popup(plot, "PlotRejectOfferAniLogic", kPopupWait);
}

void StartRentIcon(int plotIndex) {
  RecordPlotActionCall([&] { return "RentIcon " + std::to_string(plotIndex); });
  if (const CPlot* plot = g_CityMap.GetPlot(plotIndex)) Popup(*plot, "PlotCollectRentAniLogic", 0);
}

void PopUpCompoundIcon(int plotIndex) {
  RecordPlotActionCall([&] { return "CompoundIcon " + std::to_string(plotIndex); });
  if (const CPlot* plot = g_CityMap.GetPlot(plotIndex)) Popup(*plot, "PlotCompoundAniLogic", 0);
}

// startMs and endMs are offsets from now, not absolute clock times.
void CreateEarningsSprite(int plotIndex, DWORD startMs, DWORD endMs) {
  RecordPlotActionCall([&] {
    return "Earnings " + std::to_string(plotIndex) + " " + std::to_string(startMs) + " " + std::to_string(endMs);
  });
  const CPlot* plot = g_CityMap.GetPlot(plotIndex);
  // An unknown plot index makes no sprite.
  if (plot == nullptr) return;
  CZekSprite* s = CreatePlotSprite(kEarningsId, plotIndex, plot->XMap, plot->YMap, kEarningsDepth,
                                   "HouseAddValueToEarningsLogic");
  if (s == nullptr) return;
  s->m_pLogic->Time[kTimeStart] = After(static_cast<int32_t>(startMs));
  s->m_pLogic->Time[kTimeEnd] = After(static_cast<int32_t>(endMs));
}

// Answers how many trucks were made. This can be fewer than count, because the loop stops at the
// first sprite that fails. With count 3 and interval 300, the trucks start at 250, 550 and 850 ms.
int DispatchTrucks(const CPlot& plot, int count, int intervalMs, uint32_t* leadSerial) {
  RecordPlotActionCall([&] {
    return On("Trucks", plot) + " count " + std::to_string(count) + " interval " + std::to_string(intervalMs);
  });
  int made = 0;
  for (int i = 0; i < count; ++i) {
    // Every truck spawns at the same fixed map point at depth 1, whatever the plot.
    CZekSprite* truck = CreatePlotSprite(kPlotTruckId, plot.Index, 191, 616, 1, "PlotHardhatDriveLogic");
    if (truck == nullptr) break;
    CZekLogic* l = truck->m_pLogic;
    l->Time[kTimeStart] = After(kFirstTruckDelay + i * intervalMs);
    l->Param[kParamSeen] = plot.Job.Kind;
    // Only the first truck is flagged as lead, and its serial is written to leadSerial when one is
    // given.
    l->Param[kParamExtra] = i == 0 ? 1 : 0;
    // Trucks are made hidden.
    Hide(truck);
    if (i == 0 && leadSerial != nullptr) *leadSerial = truck->m_serial;
    ++made;
  }
  return made;
}
