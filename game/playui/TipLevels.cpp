// The level scripts of the career levels after the tutorials. Each scripted level has one table of rows,
// each told once per level: a topic said when its condition holds (or, without one, once the row's
// previous topic was told) and the mayor is free, with the arrows it points with; a row without a topic
// says nothing and only points or makes something happen, as soon as its condition holds.
#include <cstring>
#include <iterator>

#include "engine/core/ValueRange.h"
#include "engine/graphics/ZekGuiCtrl.h"
#include "engine/graphics/ZekGuiMgr.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/play/CityMap.h"
#include "game/play/EventMgr.h"
#include "game/play/HouseJob.h"
#include "game/play/HouseModel.h"
#include "game/play/LevelMgr.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStats.h"
#include "game/play/Player.h"
#include "game/play/Plot.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarMenuBlueprintFamily.h"
#include "game/playui/BarMenuConstruct.h"
#include "game/playui/BarMenuHouseRules.h"
#include "game/playui/BarMenuMgr.h"
#include "game/playui/BarMenuPaint.h"
#include "game/playui/BarMenuPlot.h"
#include "game/playui/BarMenuRespond.h"
#include "game/playui/BarMenuWorkers.h"
#include "game/playui/BarTabs.h"
#include "game/playui/TipArrow.h"
#include "game/playui/TipMgr.h"

namespace {

constexpr int32_t kLevelIdleMs = 2200;
constexpr int32_t kLevel4IdleMs = 3500;
constexpr int kMenuRespond = 30;
constexpr int kMenuPlot = 9;
constexpr int kMenuHouse = 13;
constexpr int kButtonConstructHouse = 3045;
constexpr int kModelFarmhouse = 2;
constexpr int kModelTownhome = 3;
constexpr int kModelWorkshop = 8;
constexpr int kModelInn = 37;
constexpr int kPaintColours = 8;
constexpr int kNearRadius = 170;
constexpr int32_t kLevelForceMs = 30000;
constexpr int kTopBarArrowDirection = 8;

int32_t Now() { return static_cast<int32_t>(g_nGameClock); }
bool After(int32_t ms) { return g_nLevelElapsedMs > ms; }

bool ControlShown(int id) {
  CZekGuiMgr* gui = CBarMenu::GetPlayGui();
  return gui != nullptr && gui->FindControl(id) != nullptr;
}

bool MenuOpen(int kind) { return g_Bar.GetOpenMenuKind() == kind; }

// The open menu has been open for ms in a row (its opening time is kept in the level's menu slot).
bool MenuOpenFor(int kind, int32_t ms) {
  return MenuOpen(kind) && ClockSince(Now(), g_TipMgr.GetStep(kStepLevelMenuAt)) >= ms;
}

// The open menu belongs to the tab (a menu opened from it or one of its sub-menus).
bool TabOpen(int tab) {
  const BarMenuRow* row = FindBarMenuRow(g_Bar.GetOpenMenuKind());
  return row != nullptr && row->tab == tab;
}

// A blueprint the level did not start with: one the player bought here.
bool BoughtBlueprint() {
  for (int model = 1; model < kHouseModelCount; ++model)
    if (g_Player.HasBlueprint(model) && !CPlayer::IsUnlocked(model, g_nCurrentLevel, static_cast<int>(g_nGameMode)))
      return true;
  return false;
}

bool IsPlayers(const CPlot* plot) { return plot != nullptr && plot->Property.Owner == kOwnerPlayer; }

bool IsPlayerEmptyLot(const CPlot& p) {
  return IsPlayers(&p) && p.Property.Model == kModelEmptyLot && p.State == kPlotNormal;
}

// The plot stands: not being built or pulled down.
bool Stands(const CPlot& plot) { return plot.Job.Kind != kJobConstruct && plot.Job.Kind != kJobDemolish; }

const CPlot* Selected() { return g_CityMap.GetSelectedPlot(); }

CPlot* FindPlot(bool (*pick)(const CPlot&)) {
  for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
    CPlot* plot = g_CityMap.GetPlot(i);
    if (plot != nullptr && pick(*plot)) return plot;
  }
  return nullptr;
}

bool AnyPlot(bool (*pick)(const CPlot&)) { return FindPlot(pick) != nullptr; }

int CountPlayerHouses() { return g_CityMap.CountOwnedPlotsOfCategory(kCategoryHouse); }

bool PlayerPlotInState(int state) {
  for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
    const CPlot* plot = g_CityMap.GetPlot(i);
    if (IsPlayers(plot) && plot->State == state) return true;
  }
  return false;
}

bool StandingModel(int model) {
  for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
    const CPlot* plot = g_CityMap.GetPlot(i);
    if (plot != nullptr && plot->Property.Model == model && Stands(*plot)) return true;
  }
  return false;
}

// The player's first plot holding the model that is not being built or pulled down.
const CPlot* PlayerStandingModel(int model) {
  for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
    const CPlot* plot = g_CityMap.GetPlot(i);
    if (IsPlayers(plot) && plot->Property.Model == model && Stands(*plot)) return plot;
  }
  return nullptr;
}

void ArrowAt(int x, int y, int direction, bool keep = false) {
  CreateTipArrow(x, y, direction, keep, 0, 0, kTipArrowDepth);
}
void ArrowAtControl(int id) { TipArrowAtControl(id, 2); }
void ArrowAtPlot(const CPlot* plot) {
  if (plot != nullptr) TipArrowAtPlot(*plot, false, 0);
}
void ArrowsAtState(int state) {
  TipArrowsAtPlots(state, kOwnerPlayer, 0, -1);
  TipArrowsAtPlots(state, kOwnerCity, 0, -1);
}
// The plot and every plot around it within the appeal radius.
void ArrowsAround(const CPlot* plot) {
  if (plot == nullptr) return;
  ArrowAtPlot(plot);
  CPlot* near[kMaxPlots];
  const int count = g_CityMap.GetPlotsInRadius(plot, kNearRadius, near);
  for (int i = 0; i < count; ++i) ArrowAtPlot(near[i]);
}

// The two workers' hints of levels 6 and 8: three workers and the plans of the level's new model.
bool NeedsWorker(int model) { return g_Player.GetWorkers() == 3 && g_Player.HasBlueprint(model); }

bool IsPlayerPark(const CPlot& p) {
  return p.Property.Owner == kOwnerPlayer && p.Property.GetCategory() == kCategoryPark && Stands(p);
}

bool IsCleanPlayerPark(const CPlot& p) { return IsPlayerPark(p) && p.State == kPlotNormal; }

// A house of the player within the appeal radius of a park of the player.
bool ParkNextToHouse() {
  for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
    CPlot* park = g_CityMap.GetPlot(i);
    if (park == nullptr || !IsPlayerPark(*park)) continue;
    CPlot* near[kMaxPlots];
    const int count = g_CityMap.GetPlotsInRadius(park, kNearRadius, near);
    for (int n = 0; n < count; ++n)
      if (IsPlayers(near[n]) && near[n]->Property.GetCategory() == kCategoryHouse) return true;
  }
  return false;
}

// One row of a level script.
struct LevelTip {
  const char* topic;           // null: the row says nothing
  bool afterPrevious = false;  // waits for the row's previous topic to be told
  bool (*when)() = nullptr;    // null: no condition of its own
  void (*then)() = nullptr;    // the arrows and forced events, once the topic was accepted
  const char* altTopic = nullptr;  // told instead while alt() holds
  bool (*alt)() = nullptr;
};

const LevelTip kLevel4[] = {
    {.topic = "DeadlineMeter", .when = [] { return After(2000); },
     .then = [] { ArrowAt(64, 38, kTopBarArrowDirection); }},
    {.topic = "DeadlineMeterPerfect", .when = [] { return After(60000); },
     .then = [] { ArrowAt(74, 38, kTopBarArrowDirection); }},
    {.topic = "ClickBlueprintTab",
     .when = [] { return After(9000) && !BoughtBlueprint() && !TabOpen(kBarTabBlueprints); },
     .then = [] { TipArrowAtTab(kBarTabBlueprints, 2); }},
    // The way to the plans is told only while the player has not bought them: the mayor waits for a
    // silence, and a tip about buying told after the purchase teaches nothing.
    {.topic = "BlueprintCategories",
     .when = [] { return MenuOpenFor(kBarMenuBlueprints, 1000) && !BoughtBlueprint(); },
     .then = [] { ArrowAtControl(kBarCmdBlueprintsHouses); }},
    {.topic = "NewBlueprint", .when = [] { return MenuOpenFor(kBarMenuBlueprintsHouses, 1000) && !BoughtBlueprint(); },
     .then = [] { ArrowAtControl(kBarCmdBlueprintModelBase + kModelFarmhouse); }},
    {.topic = nullptr,
     .when =
         [] {
           return BoughtBlueprint() && Selected() != nullptr && IsPlayerEmptyLot(*Selected()) &&
                  ControlShown(kButtonConstructHouse);
         },
     .then = [] { ArrowAtControl(kButtonConstructHouse); }},
    {.topic = "ColonialReminder", .afterPrevious = true},
    {.topic = "UpgradeReminder", .when = [] { return After(125000) && g_LevelStats.Get(kCountUpgrades) == 0; }},
};

const LevelTip kLevel5[] = {
    {.topic = "ExplainHoodAppeal", .then = [] { ArrowAt(400, 44, kTopBarArrowDirection); }},
    {.topic = "ExplainHouseAppealIcon", .when = [] { return g_CityMap.CountPlotsInState(kPlotRundown) > 0; },
     .then = [] { ArrowAtPlot(FindPlot([](const CPlot& p) { return p.State == kPlotRundown; })); }},
    {.topic = "ExplainRundownHouses", .afterPrevious = true, .then = [] { ArrowsAtState(kPlotRundown); }},
    {.topic = "ClickRestoreButton",
     .when = [] { return Selected() != nullptr && Selected()->State == kPlotRundown; },
     .then = [] { ArrowAtControl(kCmdHouseRestore); }},
    {.topic = "HouseRestored", .when = [] { return g_LevelStats.Get(kCountRestorations) >= 1; }},
    {.topic = "TryBuyingEmptyLot", .afterPrevious = true,
     .then = [] { TipArrowsAtPlots(kPlotForSale, kOwnerCity, 0, -1); }},
    {.topic = "CottageReminder", .afterPrevious = true},
    {.topic = "SecondCottageHelp", .when = [] { return After(60000); }, .altTopic = "SecondCottageHelpHaveLot",
     .alt = [] { return AnyPlot(IsPlayerEmptyLot); }},
    {.topic = "CottageUpgradeReminder", .when = [] { return After(70000); }},
};

const LevelTip kLevel6[] = {
    {.topic = "ServiceBlueprints", .when = [] { return MenuOpen(kBarMenuBlueprints); },
     .then = [] { ArrowAtControl(kBarCmdBlueprintsBuildings); }},
    {.topic = "BuyWorker", .when = [] { return NeedsWorker(kModelTrainStation); },
     .then = [] { TipArrowAtTab(kBarTabWorkers, 2); }},
    {.topic = "ClickBuyWorkerButton", .afterPrevious = true, .when = [] { return MenuOpen(kBarMenuWorkers); },
     .then = [] { ArrowAtControl(kBarCmdHireWorkers1); }},
    {.topic = "ServiceConstruction", .when = [] { return MenuOpen(kMenuPlot); },
     .then = [] { ArrowAtControl(kPlotCmdConstructBuilding); }},
    {.topic = "UpgradesAndAppeal",
     .when = [] { return g_nCityAppealTotal < 21 && g_LevelStats.Get(kCountUpgrades) >= 4; }},
    {.topic = "ZeroHoodAppeal", .when = [] { return g_nCityAppealTotal >= 0; },
     .then = [] { ArrowAt(400, 44, kTopBarArrowDirection, true); }},
};

const LevelTip kLevel7[] = {
    {.topic = "ClickPaintButton", .when = [] { return MenuOpen(kMenuHouse) && IsPlayers(Selected()); },
     .then = [] { ArrowAtControl(kCmdHousePaint); }},
    {.topic = "ClickColorButton", .when = [] { return MenuOpen(kBarMenuPaint); },
     .then =
         [] {
           for (int i = 0; i < kPaintColours; ++i) ArrowAtControl(kPaintCmdFirstColour + i);
         }},
    {.topic = "PaintNotUpgrade", .when = [] { return g_LevelStats.Get(kCountPaints) >= 1; }},
    {.topic = "ConstructInn",
     .when = [] { return g_Player.HasBlueprint(kModelInn) && g_CityMap.CountOwnedPlotsOfModel(kModelInn) == 0; }},
    {.topic = "InnIncome", .when = [] { return g_CityMap.PlayerHasWorkingModel(kModelInn); }},
};

const LevelTip kLevel8[] = {
    {.topic = "FirstLeak", .when = [] { return After(30000) && g_CityMap.CountPlotsInState(kPlotFlooded) > 0; }},
    {.topic = nullptr, .when = [] { return MenuOpen(kMenuRespond) && ControlShown(kCmdRespondWater); },
     .then =
         [] {
           for (int id = kCmdRespondWater; id <= kCmdRespondMedic; ++id) ArrowAtControl(id);
         }},
    {.topic = "LeakRespond", .when = [] { return MenuOpen(kMenuRespond); }},
    {.topic = "ServiceBlueprints", .when = [] { return MenuOpen(kBarMenuBlueprints); },
     .then = [] { ArrowAtControl(kBarCmdBlueprintsServices); }},
    {.topic = "BuyWorker", .when = [] { return NeedsWorker(kModelTownhome); },
     .then = [] { TipArrowAtTab(kBarTabWorkers, 2); }},
    {.topic = "ClickBuyWorkerButton", .afterPrevious = true, .when = [] { return MenuOpen(kBarMenuWorkers); },
     .then = [] { ArrowAtControl(kBarCmdHireWorkers1); }},
};

// The building tips of levels 9 and 10: the plans, the plot menu's button, the construct menu, and the
// workshop with every plot it helps.
bool BuildingMenuOpen() { return MenuOpen(kBarMenuConstructBuilding); }
bool WorkshopStands() { return g_CityMap.PlayerHasWorkingModel(kModelWorkshop); }
void ArrowsAroundWorkshop() { ArrowsAround(PlayerStandingModel(kModelWorkshop)); }

const LevelTip kLevel9[] = {
    {.topic = "PipeIcon", .when = [] { return g_CityMap.CountPlotsInState(kPlotFlooded) > 0; }},
    {.topic = "DamageIntro",
     .when =
         [] {
           return g_TipMgr.HeldFor(PlayerPlotInState(kPlotDamaged) && g_CityMap.CountPlotsWithJob(kJobRepair) == 0,
                          kStepLevelWaitA, 2000);
         }},
    {.topic = nullptr, .afterPrevious = true,
     .when =
         [] {
           return IsPlayers(Selected()) && Selected()->State == kPlotDamaged && ControlShown(kCmdHouseRepair);
         },
     .then = [] { ArrowAtControl(kCmdHouseRepair); }},
    // Two houses and no damage for 10 s: the player gets something to repair.
    {.topic = nullptr,
     .when = [] { return g_TipMgr.HeldFor(CountPlayerHouses() >= 2 && !PlayerPlotInState(kPlotDamaged), kStepLevelWaitB, 10000); },
     .then = [] { g_EventMgr.ForceDamageEvent(); }},
    {.topic = "BuildingBlueprints", .when = [] { return MenuOpen(kBarMenuBlueprints); },
     .then = [] { ArrowAtControl(kBarCmdBlueprintsServices); }},
    {.topic = "BuildingConstruction", .when = [] { return MenuOpen(kMenuPlot); },
     .then = [] { ArrowAtControl(kPlotCmdConstructService); }},
    {.topic = "HoverOverBuildingButton", .when = BuildingMenuOpen},
    {.topic = "BuildingConstructed", .when = WorkshopStands, .then = ArrowsAroundWorkshop},
    {.topic = "UpgradeColonials", .afterPrevious = true},
};

const LevelTip kLevel10[] = {
    {.topic = "BuildingBlueprints", .when = [] { return MenuOpen(kBarMenuBlueprints); },
     .then = [] { ArrowAtControl(kBarCmdBlueprintsBuildings); }},
    {.topic = "BuildingConstruction", .when = [] { return MenuOpen(kMenuPlot); },
     .then = [] { ArrowAtControl(kPlotCmdConstructBuilding); }},
    {.topic = "HoverOverBuildingButton", .when = BuildingMenuOpen},
    {.topic = "BuildingConstructed", .when = WorkshopStands, .then = ArrowsAroundWorkshop},
};

const LevelTip kLevel11[] = {
    {.topic = nullptr, .when = [] { return MenuOpen(kBarMenuBlueprints) && ControlShown(kBarCmdBlueprintsLandmarks); },
     .then = [] { ArrowAtControl(kBarCmdBlueprintsLandmarks); }},
    {.topic = "ParkNotNextToHouse",
     .when = [] { return CountPlayerHouses() >= 2 && AnyPlot(IsPlayerPark); }, .altTopic = "ParkIsNextToHouse",
     .alt = ParkNextToHouse},
    {.topic = "ParkAndPaintHint", .afterPrevious = true},
};

bool IsPlayerRundownHouse(const CPlot* plot) {
  return IsPlayers(plot) && plot->State == kPlotRundown && plot->Property.GetCategory() == kCategoryHouse;
}

bool TrainStationStands() { return StandingModel(kModelTrainStation); }

const LevelTip kLevel13[] = {
    {.topic = "DemolishHouses",
     .when =
         [] {
           return After(30000) && g_CityMap.CountBusyPlots() == 0 &&
                  AnyPlot([](const CPlot& p) { return IsPlayerRundownHouse(&p); });
         },
     .then = [] { TipArrowsAtPlots(kPlotRundown, kOwnerPlayer, kCategoryHouse, -1); }},
    {.topic = nullptr, .afterPrevious = true,
     .when = [] { return IsPlayerRundownHouse(Selected()) && ControlShown(kCmdHouseDemolish); },
     .then = [] { ArrowAtControl(kCmdHouseDemolish); }},
    {.topic = "TrainStation2", .when = TrainStationStands},
    // Half a minute in, one of the player's parks needs cleaning.
    {.topic = nullptr,
     .when =
         [] {
           return g_nLevelElapsedMs >= kLevelForceMs &&
                  AnyPlot(IsCleanPlayerPark);
         },
     .then =
         [] {
           CPlot* park = FindPlot(IsCleanPlayerPark);
           park->SetState(kPlotParkDirty);
           park->Property.ParkDirtyCount = SaturatingAdd(park->Property.ParkDirtyCount, 1);
           if (g_CityMap.GetSelectedIndex() == park->Index) MarkBarForRefresh();
         }},
};

const LevelTip kLevel14[] = {
    {.topic = "GardenCenterLandmark", .when = [] { return StandingModel(kModelGardenCenter); }},
    {.topic = "TryLandscaping",
     .when = [] { return IsPlayers(Selected()) && Selected()->Property.GetCategory() == kCategoryHouse; },
     .then = [] { ArrowAtControl(kCmdHouseLandscape); }},
};

const LevelTip kLevel19[] = {
    {.topic = "TryInspection",
     .when =
         [] {
           const CPlot* plot = Selected();
           return AnyPlot([](const CPlot& p) { return p.Property.GetCategory() == kCategoryBuilding && Stands(p); }) &&
                  IsPlayers(plot) && plot->Property.GetCategory() == kCategoryHouse && plot->State == kPlotNormal;
         },
     .then = [] { ArrowAtControl(kCmdHouseInspect); }},
    // Half a minute in, one card is sent, whether or not it finds a house; unless the schedule's first card
    // (due at the same time on this level) came already, which would make two envelopes at once.
    {.topic = nullptr, .when = [] { return g_nLevelElapsedMs >= kLevelForceMs; },
     .then =
         [] {
           const bool cardCame = g_EventMgr.GetRecord(kEventMail).lastFire != 0 ||
                                 g_CityMap.CountPlotsInState(kPlotLucketCard) > 0 ||
                                 g_CityMap.CountPlotsInState(kPlotPursehallCard) > 0;
           if (!cardCame) g_EventMgr.ForceMailEvent();
         }},
};

const LevelTip kLevel20And27[] = {
    {.topic = "TrainStation2", .when = TrainStationStands},
};

struct LevelScript {
  const LevelTip* rows;
  int count;
  int32_t idleMs;
};

template <size_t N>
constexpr LevelScript Script(const LevelTip (&rows)[N], int32_t idleMs = kLevelIdleMs) {
  static_assert(N <= kStepLevelTipsEnd - kStepLevelTips, "every row of a level script has its step slot");
  return {rows, static_cast<int>(N), idleMs};
}

LevelScript LevelScriptOf(int level) {
  switch (level) {
    case 4: return Script(kLevel4, kLevel4IdleMs);
    case 5: return Script(kLevel5);
    case 6: return Script(kLevel6);
    case 7: return Script(kLevel7);
    case 8: return Script(kLevel8);
    case 9: return Script(kLevel9);
    case 10: return Script(kLevel10);
    case 11: return Script(kLevel11);
    case 13: return Script(kLevel13);
    case 14: return Script(kLevel14);
    case 19: return Script(kLevel19);
    case 20:
    case 27: return Script(kLevel20And27);
    default: return {nullptr, 0, 0};
  }
}

// The row before that says something, -1 for none.
int PreviousTopicRow(const LevelScript& script, int row) {
  for (int i = row - 1; i >= 0; --i)
    if (script.rows[i].topic != nullptr) return i;
  return -1;
}

}  // namespace

const char* CTipMgr::GetLevelScriptTopic(int level, int index) {
  const LevelScript script = LevelScriptOf(level);
  for (int i = 0; i < script.count; ++i) {
    for (const char* topic : {script.rows[i].topic, script.rows[i].altTopic}) {
      if (topic == nullptr) continue;
      if (index-- == 0) return topic;
    }
  }
  return nullptr;
}

bool CTipMgr::RunLevelScript() {
  const LevelScript script = LevelScriptOf(m_nLevel);
  if (script.count == 0) return false;
  // When the open menu was opened, whether or not the mayor is free.
  const int open = g_Bar.GetOpenMenuKind();
  if (open != m_nSteps[kStepLevelMenuKind] || m_nSteps[kStepLevelMenuAt] == 0) {
    m_nSteps[kStepLevelMenuKind] = open;
    m_nSteps[kStepLevelMenuAt] = Now() == 0 ? 1 : Now();
  }
  // Every waiting row's condition, each frame, so the ones that must hold a while keep their time.
  bool due[kStepLevelTipsEnd - kStepLevelTips] = {};
  for (int i = 0; i < script.count; ++i) {
    const LevelTip& row = script.rows[i];
    if (m_nSteps[kStepLevelTips + i] != 0) continue;
    const int previous = row.afterPrevious ? PreviousTopicRow(script, i) : -1;
    const bool previousTold = previous < 0 || m_nSteps[kStepLevelTips + previous] != 0;
    due[i] = (row.when == nullptr || row.when()) && previousTold;
  }
  // The rows that say nothing need no guard.
  for (int i = 0; i < script.count; ++i) {
    const LevelTip& row = script.rows[i];
    if (!due[i] || row.topic != nullptr) continue;
    m_nSteps[kStepLevelTips + i] = 1;
    if (row.then != nullptr) row.then();
  }
  if (!MayorMayTalk(script.idleMs)) return false;
  for (int i = 0; i < script.count; ++i) {
    const LevelTip& row = script.rows[i];
    if (!due[i] || row.topic == nullptr) continue;
    const char* topic = row.alt != nullptr && row.alt() ? row.altTopic : row.topic;
    // A topic the talks lack is refused; the rows after it still get their turn.
    if (!g_Mayor.SayTopic(topic, 0, false)) continue;
    m_nSteps[kStepLevelTips + i] = 1;
    if (row.then != nullptr) row.then();
    return true;
  }
  return false;
}
