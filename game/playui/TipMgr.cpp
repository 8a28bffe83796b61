/*
 * Runs the mayor's tips during play, chiefly the tutorial on levels 1 to 3. Each tutorial level
 * has a fixed table of steps, and RunTutorial moves through it in two phases per step: first it
 * tells the step's topic and sets up its locks and arrows, then it waits for the player's action
 * and repeats a prompt meanwhile. Progress is kept in the m_nSteps slots of g_TipMgr (chain index,
 * phase, prompt timing, hover time, reminder latches and wait start times), which Save writes and
 * Load reads back with a range check per slot. Update is the per-frame entry: it latches the
 * rejected-offer flags, lets RunScripts pick one kind of tip, then clears the flags. Once the
 * chain passes the end of the table or the player skips, EndTutorial unlocks the play screen, and
 * RunTutorialReminders takes over on later frames.
 */
#include "game/playui/TipMgr.h"

#include <cstring>
#include <iterator>

#include "engine/core/ValueRange.h"
#include "engine/graphics/ZekGuiCtrl.h"
#include "engine/graphics/ZekGuiMgr.h"
#include "engine/graphics/ZekGuiSpriteButton.h"
#include "engine/graphics/ZekSprite.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/play/CityMap.h"
#include "game/play/EventMgr.h"
#include "game/play/HouseJob.h"
#include "game/play/HouseModel.h"
#include "game/play/LevelMgr.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/PlayStats.h"
#include "game/play/Player.h"
#include "game/play/PlotActions.h"
#include "game/play/Plot.h"
#include "game/play/SnapshotCursor.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarMenuMgr.h"
#include "game/playui/TipArrow.h"
#include "game/playui/TalkMgr.h"

// The single tip manager; the step lambdas below read and write its slots through GetStep and
// SetStep, so they work only on this instance.
CTipMgr g_TipMgr;

namespace {

// Idle time the mayor needs before a topic, prompt or reminder; MayorMayTalk requires the idle
// time to be strictly greater than this.
constexpr int32_t kTutorialIdleMs = 1000;
// The g_nPlayStateValue of a level in play; RunScripts does nothing in any other play state.
constexpr int32_t kPlaying = 2;
// Level length used by GetTimeRemainingPercent when the level's params give no positive limit;
// 600000 ms is ten minutes.
constexpr int32_t kDefaultLevelMs = 600000;
constexpr int kMenuMoney = 1;
constexpr int kMenuPlot = 9;
constexpr int kMenuConstructHouse = 10;
constexpr int kButtonConstruct = 3045;
constexpr int kButtonFirstHouse = 3061;
// Length and period of the skip button's flash, passed to Flash once the skip hint starts.
constexpr int32_t kSkipPulseMs = 9500;
constexpr int32_t kSkipPulsePeriodMs = 250;
// The mayor must have talked at least this long in the current talk before the skip hint appears.
constexpr int32_t kSkipHintAfterTalkMs = 1500;
// The skip hint's arrows are removed once this much game time has passed since the hint started.
constexpr int32_t kSkipArrowMs = 3000;
constexpr int kSkipArrowX = 173, kSkipArrowY = 91;
constexpr int kButtonBuy = 3024;
constexpr int kButtonUpgrade = 3027;
// TutBuyHouse0 is done once the mayor stops talking or has talked this long, whichever comes
// first.
constexpr int32_t kBuyHouseTalkMs = 5000;
// A bungalow must have been listed for longer than this (strictly) before TutBuyHouse2 may be
// told.
constexpr int32_t kSaleListedMs = 500;
// Hover time, summed over frames in kStepHoverMs, that the hover steps need before they count as
// done.
constexpr int32_t kHoverNeededMs = 3000;
// Shortest gap between repeats of a hover prompt, counted from the topic or the last prompt.
constexpr int32_t kHoverPromptMs = 20000;
// Reminder delays: each condition must hold this long without a break (see HeldFor) before the
// reminder may be spoken.
constexpr int32_t kSaleReminderMs = 6000;
constexpr int32_t kUpgradeReminderMs = 15000;
constexpr int32_t kUpgradeOneMoreMs = 7000;

// The game clock as the int32 that the step slots store; every saved time and every ClockSince
// call uses this value.
int32_t Now() { return static_cast<int32_t>(g_nGameClock); }

// Null when there is no play GUI or no control with this id, so every caller checks the result
// before using it.
CZekGuiCtrl* FindPlayControl(int id) {
  CZekGuiMgr* gui = CBarMenu::GetPlayGui();
  return gui != nullptr ? gui->FindControl(id) : nullptr;
}

// Compares the bar's open menu kind with id; it reads the state anew on each call, so ready and
// done checks follow the menu frame by frame.
bool MenuOpen(int id) { return g_Bar.GetOpenMenuKind() == id; }

// A lot the player owns that is still empty and in the normal state. A null plot gives false, so
// GetSelectedPlot can be passed straight in.
bool IsEmptyPlayerPlot(const CPlot* plot) {
  return plot != nullptr && plot->Property.Owner == kOwnerPlayer && plot->Property.Model == kModelEmptyLot &&
         plot->State == kPlotNormal;
}

// First player plot with a running construct job, in plot order, or null. The steps read non-null
// as "a construction started" and null as "none is running".
CPlot* FindConstruction() {
  for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
    CPlot* plot = g_CityMap.GetPlot(i);
    if (plot != nullptr && plot->Job.Kind == kJobConstruct && plot->Property.Owner == kOwnerPlayer) return plot;
  }
  return nullptr;
}

// Only the tab the step asks for takes clicks.
void LockTabsExcept(int kind) {
  // LockTabs runs first. With kind 0 nothing is unlocked afterwards, so LockTabsExcept(0) leaves
  // the tabs locked until UnlockPlayScreen.
  g_Bar.LockTabs();
  if (kind != 0) g_Bar.GetTabs().Unlock(kind);
}

// Only the player's empty plots take clicks.
void EnableEmptyPlotsOnly() {
  // The map is unlocked as a whole first, then input is turned off plot by plot. A plot stays
  // disabled until later code clears InputDisabled.
  g_CityMap.SetLocked(false);
  for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
    CPlot* plot = g_CityMap.GetPlot(i);
    if (plot != nullptr) plot->InputDisabled = !IsEmptyPlayerPlot(plot);
  }
}

// A city bungalow the player may buy: listed (3) or, once the player made an offer, waiting for it (7).
bool IsSaleBungalow(const CPlot* plot) {
  return plot != nullptr && plot->Property.Owner != kOwnerPlayer && plot->Property.Model == kModelBungalow &&
         (plot->State == kPlotForSale || plot->State == kPlotOfferToBuy);
}

// True as soon as any sale bungalow that is listed, not one waiting on an offer, has been in that
// state longer than minMs.
bool SaleBungalowListedFor(int32_t minMs) {
  for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
    const CPlot* plot = g_CityMap.GetPlot(i);
    if (IsSaleBungalow(plot) && plot->State == kPlotForSale && plot->TimeInState > minMs) return true;
  }
  return false;
}

// Only the bungalows for sale take clicks.
void EnableSaleBungalowsOnly() {
  // Same pattern as EnableEmptyPlotsOnly, so a bungalow with an offer pending also takes clicks.
  g_CityMap.SetLocked(false);
  for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
    CPlot* plot = g_CityMap.GetPlot(i);
    if (plot != nullptr) plot->InputDisabled = !IsSaleBungalow(plot);
  }
}

void ArrowsAtSaleBungalows() { TipArrowsAtPlots(kPlotForSale, kOwnerCity, 0, kModelBungalow); }

// Counts plots that carry an upgrade job. The steps and reminders treat above zero as "an upgrade
// is running" and zero as "none is".
int CountPlayerUpgradeJobs() { return g_CityMap.CountPlotsWithJob(kJobUpgrade); }

// The selected plot's running job has passed a tenth of its time (or ended).
bool SelectedJobPastTenth(int kind) {
  const CPlot* plot = g_CityMap.GetSelectedPlot();
  // The product is taken in 64 bits so it cannot overflow. With Duration 20000, Elapsed 2001 gives
  // 20010 > 20000, which is true. No selection, or a different job, also counts as past, so the
  // step cannot stall.
  return plot == nullptr || plot->Job.Kind != kind || static_cast<int64_t>(plot->Job.Elapsed) * 10 > plot->Job.Duration;
}

void ArrowsAtEmptyPlots() { TipArrowsAtPlots(kPlotNormal, kOwnerPlayer, 0, kModelEmptyLot); }
void ArrowAtMoneyTab() { TipArrowAtTab(kBarTabMoney, 2); }
// An arrow at a fixed screen point, at the tutorial's arrow depth, not tied to any control or
// plot.
void ArrowAt(int x, int y, int direction) { CreateTipArrow(x, y, direction, false, 0, 0, kTipArrowDepth); }

// --- The tutorial steps -------------------------------------------------------------------------------

// One step of a tutorial: its topic (told once the guard allows and `ready` holds), what it sets up once
// told, and, for a waiting step, what it waits for, the prompt it repeats meanwhile (with its arrows)
// and what it does once the player did it.
struct TutStep {
  // Null means nothing is said: the step moves on once ready holds, and told still runs.
  const char* topic;
  // Passed to SayTopic with the topic; prompts are always said with no delay.
  int32_t delayMs;
  // Passed to SayTopic with the topic; prompts are always said held.
  bool held;
  // Checked every frame while the step is in phase 0; null means ready at once.
  bool (*ready)();
  // Runs once, when the step goes from phase 0 to phase 1, whether or not a topic was said.
  void (*told)();
  // Null makes the step advance in the same call that told it, without hurrying the mayor or
  // removing arrows.
  bool (*done)();
  // Spoken only while done is false, never in the call that said the topic, and only when it is
  // due and the mayor is free.
  const char* prompt;
  // Runs after each spoken prompt; the tables use it to restore the step's locks and arrows.
  void (*prompted)();
  // Runs only for steps with a done check, after the mayor is hurried and the arrows are removed.
  void (*finish)();
  // The prompt comes again no sooner than this after the topic or the last prompt (0: whenever the
  // mayor is free).
  int32_t promptEveryMs = 0;
};

// Level 1: the money tab, then the first house.
const TutStep kLevel1[] = {
    {"TutYouOwnHouses", 0, false, nullptr, [] { TipArrowsAtPlots(kPlotNormal, kOwnerPlayer, kCategoryHouse, -1); },
     nullptr, nullptr, nullptr, nullptr},
    {"TutYouCollectRent", 0, true, nullptr,
     [] {
       // Only the money tab takes clicks while the player is asked to open it.
       LockTabsExcept(kBarTabMoney);
       ArrowAtMoneyTab();
     },
     [] { return MenuOpen(kMenuMoney); }, "TutClickMoney", ArrowAtMoneyTab,
     [] {
       // The payday timer starts only once the money menu has been opened; then the tabs are
       // locked again.
       g_Player.StartPaydayTimer();
       LockTabsExcept(0);
     }},
    {"TutMoneyMenu", 0, false, nullptr, [] { ArrowAt(471, 665, 1); }, nullptr, nullptr, nullptr, nullptr},
    {"TutMoneyMenuGoals", 0, false, nullptr, [] { ArrowAt(810, 690, 1); }, nullptr, nullptr, nullptr, nullptr},
    {"TutConstructHouse0", 0, true, [] { return g_Mayor.GetIdleTime() >= 1500; },
     [] {
       // The plot menu is locked first, then only empty player lots take clicks, each with an
       // arrow.
       TutLockPlotMenu(false);
       EnableEmptyPlotsOnly();
       ArrowsAtEmptyPlots();
     },
     [] { return IsEmptyPlayerPlot(g_CityMap.GetSelectedPlot()); }, "TutConstructHouseClickLot", ArrowsAtEmptyPlots,
     [] { g_CityMap.DisablePlotInput(); }},
    // The tabs stay locked while the construct button is asked for: the plots are locked by now, so a
    // player who left the plot menu could not come back to it.
    {"TutConstructHouse2", 0, false, [] { return MenuOpen(kMenuPlot); },
     [] {
       // The construct button is unlocked and pointed at; each prompt repeats the same pair in
       // case something has changed it since.
       TutUnlockPlotMenuConstructHouse();
       TipArrowAtControl(kButtonConstruct, 2);
     },
     [] { return MenuOpen(kMenuConstructHouse); }, "TutConstructHouseClickConstructButton",
     [] {
       TutUnlockPlotMenuConstructHouse();
       TipArrowAtControl(kButtonConstruct, 2);
     },
     nullptr},
    {"TutConstructHouse4", 0, false, [] { return MenuOpen(kMenuConstructHouse); },
     [] { TipArrowAtControl(kButtonFirstHouse, 2); }, [] { return FindConstruction() != nullptr; },
     "TutConstructHouseClickRamblerButton", [] { TipArrowAtControl(kButtonFirstHouse, 2); }, nullptr},
    {"TutConstructHouse6", 0, false,
     [] {
       // No construction found also counts as ready, so a construction that has already finished
       // does not hold the step back.
       const CPlot* plot = FindConstruction();
       return plot == nullptr || static_cast<int64_t>(plot->Job.Elapsed) * 10 > plot->Job.Duration;
     },
     nullptr, nullptr, nullptr, nullptr, nullptr},
    {"TutConstructHouse8", 0, false,
     [] { return FindConstruction() == nullptr && g_CityMap.CountOwnedPlotsOfModel(kModelBungalow) >= 1; },
     [] {
       // House actions stay off while the arrow points at the new bungalow.
       TutDisableHouseActions();
       ArrowAt(332, 677, 4);
     },
     nullptr, nullptr, nullptr, nullptr},
    {"TutUpdatedGoals0", 0, false, nullptr,
     [] {
       // The goals review asks for the money tab again, just as the second step did.
       LockTabsExcept(kBarTabMoney);
       ArrowAtMoneyTab();
     },
     [] { return MenuOpen(kMenuMoney); }, "TutClickMoney", ArrowAtMoneyTab, [] { LockTabsExcept(0); }},
    {"TutUpdatedGoals2", 0, false, nullptr, [] { ArrowAt(1000, 691, 4); }, nullptr, nullptr, nullptr, nullptr},
    {"TutUpdatedGoals3", 0, true, nullptr,
     [] {
       // The play screen is the player's again; the step waits without a prompt for an empty lot
       // to be selected.
       UnlockPlayScreen();
       ArrowsAtEmptyPlots();
     },
     [] { return IsEmptyPlayerPlot(g_CityMap.GetSelectedPlot()); }, nullptr, nullptr, nullptr},
    // The last arrow: at the construct button once the plot menu is up (or at nothing, when the player
    // went elsewhere).
    {nullptr, 0, false, [] { return MenuOpen(kMenuPlot) || !IsEmptyPlayerPlot(g_CityMap.GetSelectedPlot()); },
     [] { TipArrowAtControl(kButtonConstruct, 2); }, nullptr, nullptr, nullptr, nullptr},
};

// The cursor rests on the upgrade button, which stays locked meanwhile: the time adds up over frames.
bool UpgradeHoveredLongEnough() {
  // Time is added only while the cursor is inside the button. At 16 ms frames it takes 188 frames
  // to reach 3000 ms. The total drops back only when a told sets it to 0.
  const CZekGuiCtrl* upgrade = FindPlayControl(kButtonUpgrade);
  if (upgrade != nullptr && upgrade->Contains(g_nPlayMouseX, g_nPlayMouseY))
    g_TipMgr.SetStep(kStepHoverMs, SaturatingAdd(g_TipMgr.GetStep(kStepHoverMs), g_nFrameTime));
  return g_TipMgr.GetStep(kStepHoverMs) >= kHoverNeededMs;
}

void ArrowAtBuy() { TipArrowAtControl(kButtonBuy, 2); }
void ArrowAtUpgrade() { TipArrowAtControl(kButtonUpgrade, 2); }

// Levels 2 and 3 open alike: the money tab alone, then the goals on it.
const TutStep kReviewGoalsMoney = {"TutReviewGoals0", 0, true, nullptr,
                                   [] {
                                     // Level 2 and 3 share this step, so their tables start in the
                                     // same state.
                                     LockTabsExcept(kBarTabMoney);
                                     ArrowAtMoneyTab();
                                   },
                                   [] { return MenuOpen(kMenuMoney); }, "TutClickMoney", ArrowAtMoneyTab,
                                   [] {
                                     LockTabsExcept(0);
                                     g_Player.StartPaydayTimer();
                                   }};
// Told with no wait: the table moves on to the next step as soon as this arrow is up.
const TutStep kReviewGoalsList = {"TutReviewGoals2", 0, false, nullptr, [] { ArrowAt(855, 700, 4); },
                                  nullptr, nullptr, nullptr, nullptr};

// Level 2: the goals, buying a bungalow, upgrading it.
const TutStep kLevel2[] = {
    kReviewGoalsMoney,
    kReviewGoalsList,
    // Held until the mayor has talked long enough; then a bungalow comes up for sale.
    {"TutBuyHouse0", 0, true, nullptr, nullptr,
     [] { return !g_Mayor.IsTalking() || g_Mayor.GetTalkElapsed() >= kBuyHouseTalkMs; }, nullptr, nullptr,
     [] { g_EventMgr.ForceForSaleEvent(); }},
    {"TutBuyHouse2", 500, true, [] { return SaleBungalowListedFor(kSaleListedMs); },
     [] {
       // Only bungalows that are listed or have an offer pending take clicks, each with an arrow.
       EnableSaleBungalowsOnly();
       ArrowsAtSaleBungalows();
     },
     [] { return IsSaleBungalow(g_CityMap.GetSelectedPlot()); }, "TutBuyHouseClickHouse",
     [] {
       EnableSaleBungalowsOnly();
       ArrowsAtSaleBungalows();
     },
     [] {
       // Plot input is turned off once a sale bungalow is selected, so the selection stays put
       // while the buy button is asked for.
       g_CityMap.DisablePlotInput();
       TutLockBuyAndRent();
     }},
    {"TutBuyHouse4", 0, true, nullptr,
     [] {
       // The buy button is unlocked and pointed at; each prompt repeats this.
       TutUnlockBuy();
       ArrowAtBuy();
     },
     [] {
       // Done once the selected plot belongs to the player, that is, once the purchase has gone
       // through; no selection is not done.
       const CPlot* plot = g_CityMap.GetSelectedPlot();
       return plot != nullptr && plot->Property.Owner == kOwnerPlayer;
     },
     "TutBuyHouseClickBuyButton",
     [] {
       TutUnlockBuy();
       ArrowAtBuy();
     },
     [] { TutDisableHouseActions(); }},
    {"TutBuyHouse6", 1000, false, nullptr, [] { ArrowAt(332, 677, 4); }, nullptr, nullptr, nullptr, nullptr},
    {"TutUpgradeHouse0", 0, false, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"TutUpgradeHouse1", 0, true, nullptr,
     [] {
       // The hover total is reset when the topic is told, so hovering done earlier does not count.
       g_TipMgr.SetStep(kStepHoverMs, 0);
       TutLockHouseMenuForUpgrade();
       ArrowAtUpgrade();
     },
     UpgradeHoveredLongEnough, "TutUpgradeHouse_HoverOverUpgrade",
     [] {
       // Each prompt locks the house menu again and points at the upgrade button.
       TutLockHouseMenuForUpgrade();
       ArrowAtUpgrade();
     },
     [] { TutUnlockUpgrade(); }, kHoverPromptMs},
    {"TutUpgradeHouse3", 0, true, nullptr,
     [] {
       // The upgrade button is now unlocked, because the hover step's finish freed it.
       TutUnlockUpgrade();
       ArrowAtUpgrade();
     },
     [] { return CountPlayerUpgradeJobs() > 0; }, "TutUpgradeHouseClickUpgrade",
     [] {
       // The unlock and the arrow are repeated with each prompt until an upgrade job exists.
       TutUnlockUpgrade();
       ArrowAtUpgrade();
     },
     [] { TutLockUpgrade(); }},
    {"TutUpgradeHouse5", 0, false, [] { return SelectedJobPastTenth(kJobUpgrade); }, nullptr, nullptr, nullptr,
     nullptr, nullptr},
    {"TutUpgradeHouse7", 0, false, [] { return CountPlayerUpgradeJobs() == 0; },
     [] {
       // House actions stay off while the arrow points at the upgrading house.
       TutDisableHouseActions();
       ArrowAt(342, 677, 4);
     },
     nullptr, nullptr, nullptr, nullptr},
    {"TutUpdatedGoals0", 0, false, nullptr,
     [] {
       // The same goals review on the money tab as in level 1.
       LockTabsExcept(kBarTabMoney);
       ArrowAtMoneyTab();
     },
     [] { return MenuOpen(kMenuMoney); }, "TutClickMoney", ArrowAtMoneyTab, [] { LockTabsExcept(0); }},
    {"TutUpdatedGoals2", 0, false, nullptr, [] { ArrowAt(910, 691, 4); }, nullptr, nullptr, nullptr, nullptr},
    {"TutUpdatedGoals3", 1500, true, nullptr,
     [] {
       // A second bungalow is listed so that the last arrows have a sale plot to point at.
       g_EventMgr.ForceForSaleEvent();
       UnlockPlayScreen();
       TipArrowsAtPlots(kPlotForSale, kOwnerCity, 0, -1);
     },
     [] { return IsSaleBungalow(g_CityMap.GetSelectedPlot()); }, nullptr, nullptr, nullptr},
    // The last arrow: at the buy button of the chosen bungalow.
    {nullptr, 0, false, nullptr, [] { ArrowAtBuy(); }, nullptr, nullptr, nullptr, nullptr},
};

// --- Level 3 ------------------------------------------------------------------------------------------

constexpr int kMenuMaterials = 3;
// Level 3 menu kinds and button ids, compared with MenuOpen and passed to FindPlayControl.
constexpr int kMenuHouse = 13;
constexpr int kButtonFirstMaterials = 3008;
constexpr int kButtonSell = 3025;
constexpr int kButtonAccept = 3351;
// The construct-house menu must stay open this long, and the tutorial must have ended this long
// ago, before the materials reminder.
constexpr int32_t kMaterialsReminderMenuMs = 1000;
constexpr int32_t kMaterialsReminderAfterMs = 3500;
// Materials the level 3 steps treat as enough for a rambler: the materials step is done once a
// delivery is running or the player holds at least this many.
constexpr int32_t kRamblerMaterials = 75;
// The construct reminder waits for at least 101 materials and fewer than two constructions, held
// for 10 s without a break.
constexpr int32_t kConstructReminderMs = 10000;
constexpr int32_t kConstructReminderMaterials = 101;
constexpr int32_t kSellReminderMs = 2000;

// A control the step asks for: unlocked and enabled, whatever an earlier step left on it.
void FreeControl(int id) {
  // Clears the click-through and disabled bits and sets the dirty bit, leaving every other flag
  // bit as it was.
  if (CZekGuiCtrl* control = FindPlayControl(id)) control->m_flags = (control->m_flags & ~(kGuiClickThrough | kGuiDisabled)) | kGuiDirty;
}

// The cursor rests on the control: the time adds up over frames in the hover slot.
bool HoveredLongEnough(int id, int32_t neededMs) {
  // Works like UpgradeHoveredLongEnough for any control and threshold. Both use the one
  // kStepHoverMs slot, so the step using it must zero the slot in its told, as TutConstructHouse4
  // does.
  const CZekGuiCtrl* control = FindPlayControl(id);
  if (control != nullptr && control->Contains(g_nPlayMouseX, g_nPlayMouseY))
    g_TipMgr.SetStep(kStepHoverMs, SaturatingAdd(g_TipMgr.GetStep(kStepHoverMs), g_nFrameTime));
  return g_TipMgr.GetStep(kStepHoverMs) >= neededMs;
}

// A player house in the normal state with no running job: the only kind that the sell step accepts
// as selected.
bool IsPlayerHouseToSell(const CPlot* plot) {
  return plot != nullptr && plot->Property.Owner == kOwnerPlayer && plot->Property.GetCategory() == kCategoryHouse &&
         plot->State == kPlotNormal && plot->Job.Kind == kJobNone;
}

// Only the plots the predicate picks take clicks.
void EnablePlotsOnly(bool (*pick)(const CPlot*)) {
  // The map is unlocked, then each non-null plot's input is set from pick, so pick is never called
  // with null.
  g_CityMap.SetLocked(false);
  for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
    CPlot* plot = g_CityMap.GetPlot(i);
    if (plot != nullptr) plot->InputDisabled = !pick(plot);
  }
}

// Points at the player's houses in the normal state.
void ArrowsAtHousesToSell() { TipArrowsAtPlots(kPlotNormal, kOwnerPlayer, kCategoryHouse, -1); }

// The first player plot in this state, in plot order, or null when there is none.
const CPlot* FindPlayerPlotInState(int state) {
  for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
    const CPlot* plot = g_CityMap.GetPlot(i);
    if (plot != nullptr && plot->Property.Owner == kOwnerPlayer && plot->State == state) return plot;
  }
  return nullptr;
}

// Only the materials tab takes clicks, with an arrow at it.
void AskMaterialsTab() {
  LockTabsExcept(kBarTabMaterials);
  TipArrowAtTab(kBarTabMaterials, 2);
}
void AskMaterialsButton() {
  // FreeControl runs after the tutorial unlock and clears whatever disabled or click-through bits
  // are still on the button.
  TutUnlockFirstMaterialsButton();
  FreeControl(kButtonFirstMaterials);
  TipArrowAtControl(kButtonFirstMaterials, 2);
}
void AskLot() {
  // Only empty player lots take clicks, each with an arrow.
  EnableEmptyPlotsOnly();
  ArrowsAtEmptyPlots();
}
void AskConstructButton() {
  TutUnlockPlotMenuConstructHouse();
  TipArrowAtControl(kButtonConstruct, 2);
}
void AskRamblerButton() {
  // The rambler button is freed whatever state an earlier step left it in.
  FreeControl(kButtonFirstHouse);
  TipArrowAtControl(kButtonFirstHouse, 2);
}
void AskHouseToSell() {
  // Only houses that IsPlayerHouseToSell accepts take clicks, but the arrows go to every player
  // house in the normal state.
  EnablePlotsOnly(IsPlayerHouseToSell);
  ArrowsAtHousesToSell();
}
void AskSellButton() {
  // Upgrade and demolish are turned off before sell is freed, so only the sell button stays usable
  // in the house menu.
  TutDisableUpgradeAndDemolish();
  TutUnlockSell();
  FreeControl(kButtonSell);
  TipArrowAtControl(kButtonSell, 2);
}
// The offer's plot alone takes a click, so a player who left the offer menu can come back to it.
void AskAcceptButton() {
  // The lambda always gets a non-null plot, because EnablePlotsOnly skips null entries.
  EnablePlotsOnly([](const CPlot* plot) { return plot->Property.Owner == kOwnerPlayer && plot->State == kPlotOfferToBuy; });
  TutDisableOfferButton();
  FreeControl(kButtonAccept);
  TipArrowAtControl(kButtonAccept, 2);
}

// Level 3: materials for a house, building it, selling a house.
const TutStep kLevel3[] = {
    kReviewGoalsMoney,
    kReviewGoalsList,
    // The first pass only shows the way: the lot, the construct button, the price of a rambler.
    {"TutConstructHouse0", 0, true, nullptr,
     [] {
       // The first pass locks the plot menu and asks for a lot with no prompt; the step is done
       // once an empty lot is selected.
       TutLockPlotMenu(false);
       AskLot();
     },
     [] { return IsEmptyPlayerPlot(g_CityMap.GetSelectedPlot()); }, nullptr, nullptr,
     [] { g_CityMap.DisablePlotInput(); }},
    {"TutConstructHouse2", 0, true, [] { return MenuOpen(kMenuPlot); }, AskConstructButton,
     [] { return MenuOpen(kMenuConstructHouse); }, nullptr, nullptr, nullptr},
    {"TutConstructHouse4", 0, true, [] { return MenuOpen(kMenuConstructHouse); },
     [] {
       // The hover slot is reset when told, so only hovering over the rambler button from now on
       // counts.
       g_TipMgr.SetStep(kStepHoverMs, 0);
       // Prompts come no sooner than every 20 s while the hover total is still below 3000 ms.
       TipArrowAtControl(kButtonFirstHouse, 2);
     },
     [] { return HoveredLongEnough(kButtonFirstHouse, kHoverNeededMs); }, "TutConstructHouse_HoverOverRambler",
     [] { TipArrowAtControl(kButtonFirstHouse, 2); }, nullptr, kHoverPromptMs},
    {"TutConstructHouse6", 0, true, nullptr, AskMaterialsTab, [] { return MenuOpen(kMenuMaterials); },
     "TutClickMaterialsTab", AskMaterialsTab, [] { LockTabsExcept(0); }},
    {"TutConstructHouse8", 0, true, [] { return MenuOpen(kMenuMaterials); }, AskMaterialsButton,
     [] { return g_Player.GetDeliveryTimer().IsActive() || g_Player.GetMaterials() >= kRamblerMaterials; },
     "TutClickMaterialsButton", AskMaterialsButton, [] { TutLockMaterialsButtons(); }},
    {"TutConstructHouse10", 0, false, [] { return !g_Player.GetDeliveryTimer().IsActive(); }, nullptr, nullptr,
     nullptr, nullptr, nullptr},
    {"TutConstructHouse12", 0, true, nullptr, AskLot, [] { return IsEmptyPlayerPlot(g_CityMap.GetSelectedPlot()); },
     "TutConstructHouseClickLot", AskLot, [] { g_CityMap.DisablePlotInput(); }},
    {"TutConstructHouse14", 0, true, [] { return MenuOpen(kMenuPlot); }, AskConstructButton,
     [] { return MenuOpen(kMenuConstructHouse); }, "TutConstructHouseClickConstructButton", AskConstructButton,
     nullptr},
    {"TutConstructHouse16", 0, true, [] { return MenuOpen(kMenuConstructHouse); }, AskRamblerButton,
     [] { return FindConstruction() != nullptr; }, "TutConstructHouseClickRamblerButton", AskRamblerButton, nullptr},
    {"TutConstructHouse18", 0, false, [] { return FindConstruction() == nullptr; }, nullptr, nullptr, nullptr,
     nullptr, nullptr},
    {"TutUpdatedGoals0", 0, false, nullptr,
     [] {
       // The same goals review as in the levels before.
       LockTabsExcept(kBarTabMoney);
       ArrowAtMoneyTab();
     },
     [] { return MenuOpen(kMenuMoney); }, "TutClickMoney", ArrowAtMoneyTab, [] { LockTabsExcept(0); }},
    {"TutUpdatedGoals2", 0, false, nullptr, [] { ArrowAt(910, 691, 4); }, nullptr, nullptr, nullptr, nullptr},
    {"TutSellHouse0", 0, true, nullptr, AskHouseToSell, [] { return IsPlayerHouseToSell(g_CityMap.GetSelectedPlot()); },
     "TutSellHouseClickHouse", AskHouseToSell, [] { g_CityMap.DisablePlotInput(); }},
    {"TutSellHouse2", 0, true, [] { return MenuOpen(kMenuHouse); }, AskSellButton,
     [] { return FindPlayerPlotInState(kPlotForSale) != nullptr; }, "TutSellHouseClickSellButton", AskSellButton,
     [] { TutDisableUnlistAndDemolish(); }},
    {"TutSellHouse4", 0, false, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    // The buyer's offer comes on the tutorial's own short wait.
    {"TutSellHouse6", 0, true, [] { return FindPlayerPlotInState(kPlotOfferToBuy) != nullptr; }, AskAcceptButton,
     [] { return g_LevelStats.Get(kCountHousesSold) > 0; }, "TutSellHouseClickAcceptlButton", AskAcceptButton,
     nullptr},
    // The goals one last time: on the money tab, as before, so the arrow has the goals to point at.
    {"TutFinalGoals0", 0, false, nullptr,
     [] {
       // The final goals review works like the earlier ones.
       LockTabsExcept(kBarTabMoney);
       ArrowAtMoneyTab();
     },
     [] { return MenuOpen(kMenuMoney); }, "TutClickMoney", ArrowAtMoneyTab, [] { LockTabsExcept(0); }},
    {"TutFinalGoals2", 0, false, nullptr, [] { ArrowAt(910, 691, 4); }, nullptr, nullptr, nullptr, nullptr},
    // Held until the player picks a plot (or hurries the mayor): the play screen is the player's again.
    {"TutFinalGoals3", 0, true, nullptr,
     [] {
       // The play screen is handed back to the player before the last wait starts.
       UnlockPlayScreen();
       ArrowsAtEmptyPlots();
     },
     [] { return g_CityMap.GetSelectedPlot() != nullptr || !g_Mayor.IsTalking(); }, nullptr, nullptr, nullptr},
};

// A table of steps and its row count; {nullptr, 0} stands for a level with no tutorial.
struct TutScript {
  const TutStep* steps;
  int count;
};

// Any level other than 1 to 3 gets count 0. RunTutorial then has nothing to run, and Load accepts
// only a chain of 0, 1 or skipped.
TutScript ScriptOf(int level) {
  switch (level) {
    case 1: return {kLevel1, static_cast<int>(std::size(kLevel1))};
    case 2: return {kLevel2, static_cast<int>(std::size(kLevel2))};
    case 3: return {kLevel3, static_cast<int>(std::size(kLevel3))};
    default: return {nullptr, 0};
  }
}

// A null topic gives false without calling SayTopic. Otherwise the result is whether the mayor
// took the topic.
bool SayMayor(const char* topic, int32_t delayMs, bool held) {
  return topic != nullptr && g_Mayor.SayTopic(topic, delayMs, held);
}

}  // namespace

// --- Free functions -----------------------------------------------------------------------------------

bool AreTutorialTipsOn() { return g_TipMgr.AreTipsOn(); }

// Example: a 300 s limit with 75000 ms remaining gives 75000 * 100 / 300000 = 25. A negative
// remaining time counts as 0.
uint32_t GetTimeRemainingPercent() {
  const int64_t limitSecs = g_LevelMgr.GetParams().levelTimeSecs;
  const int64_t total = limitSecs > 0 ? limitSecs * 1000 : kDefaultLevelMs;
  const int64_t remaining = g_nLevelTimeRemainingMs > 0 ? g_nLevelTimeRemainingMs : 0;
  return static_cast<uint32_t>(remaining * 100 / total);
}

// Requires a mayor to exist, not to be talking, and to have been idle strictly longer than
// minIdleMs.
bool MayorMayTalk(int32_t minIdleMs) {
  return g_Mayor.GetKind() != kPersonNone && !g_Mayor.IsTalking() && g_Mayor.GetIdleTime() > minIdleMs;
}

// --- CTipMgr ------------------------------------------------------------------------------------------

int CTipMgr::GetTutorialStepCount(int level) { return ScriptOf(level).count; }

// Steps are numbered from 1, like the chain slot; a step out of range, or a level with no script,
// gives null.
const char* CTipMgr::GetTutorialTopic(int level, int step) {
  const TutScript script = ScriptOf(level);
  return step >= 1 && step <= script.count ? script.steps[step - 1].topic : nullptr;
}

// Term first removes the arrows and clears every slot. Tips are then on only on a tutorial level,
// and the rejected-offer flags start cleared.
void CTipMgr::Init() {
  Term();
  m_bTipsOn = CLevelMgr::IsTutorialLevel() ? 1 : 0;
  g_bOfferRejected = 0;
  g_bLowOfferRejected = 0;
}

// Clears only the step slots; m_nSeen keeps its values across levels.
void CTipMgr::StartLevel(int level) {
  m_nLevel = level;
  std::memset(m_nSteps, 0, sizeof(m_nSteps));
  m_bTipsOn = CLevelMgr::IsTutorialLevel() ? 1 : 0;
}

// Returns the manager to its empty state: no level, tips off, all slots zero, no arrows.
void CTipMgr::Term() {
  DeleteTipArrows();
  m_nLevel = 0;
  m_bTipsOn = 0;
  std::memset(m_nSeen, 0, sizeof(m_nSeen));
  std::memset(m_nSteps, 0, sizeof(m_nSteps));
}

// Writes the level, the tips flag, every seen value and every step value, in the order Load reads
// them back. c.Ok() reports any failure the cursor recorded.
bool CTipMgr::Save(CSnapshotCursor& c) const {
  if (!c.PutInt(m_nLevel) || !c.PutInt(m_bTipsOn ? 1 : 0)) return false;
  for (int32_t v : m_nSeen)
    if (!c.PutInt(v)) return false;
  for (int32_t v : m_nSteps)
    if (!c.PutInt(v)) return false;
  return c.Ok();
}

namespace {

// Row kinds for kStepRanges: any game-clock time, a 0 or 1 flag, and a count that cannot go
// negative.
constexpr CValueRange kTime{"time", INT32_MIN, INT32_MAX};
constexpr CValueRange kFlag{"flag", 0, 1};
constexpr CValueRange kCount{"count", 0, INT32_MAX};
// Slots no script uses are carried along unread.
constexpr CValueRange kCarried{"carried", INT32_MIN, INT32_MAX};

// The values each step slot may hold, by slot: flags, counts that stop at the largest value, and game-clock
// times (any value one long game reaches; 0 where the slot says "not yet"). The menu kind is a bar menu's
// id (checked against the menus in Load) and the tutorial's chain is checked against the level's script.
constexpr CValueRange kStepRanges[] = {
    {"tutorial", 0, kTipStepSkipped},  // kStepTutorial
    kFlag,                             // kStepTutorialPhase
    {"tutorialEnd", 0, 3},             // kStepTutorialEnd
    {"skipHint", 0, 2},                // kStepSkipHint
    kTime,                             // kStepSkipHintAt
    kFlag,                             // kStepReminderA
    kFlag,                             // kStepReminderB
    kFlag,                             // kStepOfferLessLatch
    {"offerLessTold", 0, kTipMaxRejectTips},
    kFlag,                             // kStepLowBallLatch
    {"lowBallTold", 0, kTipMaxRejectTips},
    kCount,                            // kStepPromptCount
    kTime,                             // kStepPromptAt
    kCount,                            // kStepHoverMs
    kFlag,                             // kStepSaleForced
    kTime,                             // kStepSaleWaitAt
    kTime,                             // kStepReminderAWaitAt
    kTime,                             // kStepReminderBWaitAt
    kTime,                             // kStepTutorialEndAt
    kFlag,                             // kStepReminderC
    kTime,                             // kStepReminderCWaitAt
    kFlag, kFlag, kFlag, kFlag, kFlag, kFlag, kFlag,  // kStepGoalMetWithDamage .. kStepGoalMetExceptRent
    kTime,                             // kStepExceptRentWaitAt
    kFlag,                             // kStepGoalReminder
    kTime,                             // kStepCasualDamageWaitAt
    kFlag, kFlag, kFlag, kFlag, kFlag, kFlag, kFlag, kFlag,  // kStepLevelTips ..
    kFlag, kFlag, kFlag, kFlag, kFlag, kFlag, kFlag, kFlag,  // .. kStepLevelTipsEnd - 1
    kTime,                             // kStepLevelMenuAt
    {"levelMenuKind", 0, INT32_MAX},   // kStepLevelMenuKind
    kTime,                             // kStepLevelWaitA
    kTime,                             // kStepLevelWaitB
};
static_assert(std::size(kStepRanges) == kStepCount, "one row per step slot");

// Slots from kStepCount up to kTipValueCount fall back to the carried range, which accepts any
// int32.
const CValueRange& StepRange(int slot) { return slot < kStepCount ? kStepRanges[slot] : kCarried; }

}  // namespace

// Everything is read into locals and checked before anything is copied, so a failed load leaves
// the manager unchanged.
bool CTipMgr::Load(CSnapshotCursor& c) {
  int32_t level = 0;
  int32_t tipsOn = 0;
  int32_t seen[kTipValueCount];
  int32_t steps[kTipValueCount];
  // The level must be within 0..kMaxLevel and the tips flag must be 0 or 1.
  if (!c.GetIntIn(&level, 0, CLevelMgr::kMaxLevel) || !c.GetIntIn(&tipsOn, 0, 1)) return false;
  // Kept for the record only: no script reads them.
  for (int32_t& v : seen)
    if (!c.GetInt(&v)) return false;
  // Each step slot is read with its own row's range, so a value out of range fails the load at
  // that slot.
  for (int slot = 0; slot < kTipValueCount; ++slot)
    if (!c.GetIntIn(&steps[slot], StepRange(slot))) return false;
  const int count = GetTutorialStepCount(level);
  const int32_t chain = steps[kStepTutorial];
  // The chain may be skipped or within 0..count+1. count+1 is a table that has finished, which
  // RunTutorial ends at once.
  const bool chainOk = chain == kTipStepSkipped || (chain >= 0 && chain <= count + 1);
  const int32_t menuKind = steps[kStepLevelMenuKind];
  // A saved menu kind must be 0 or a menu that FindBarMenuRow knows.
  const bool menuOk = menuKind == 0 || FindBarMenuRow(menuKind) != nullptr;
  // The tips follow the level being played: each level's reset starts them on it.
  const bool levelOk = level == g_LevelMgr.GetLevel();
  // These checks span several fields, so the cursor is marked failed explicitly. Tips may be on
  // only on a tutorial level.
  if ((tipsOn != 0 && !CLevelMgr::IsTutorialLevel(level)) || !chainOk || !menuOk || !levelOk) {
    c.Fail();
    return false;
  }
  m_nLevel = level;
  m_bTipsOn = tipsOn;
  std::memcpy(m_nSeen, seen, sizeof(seen));
  std::memcpy(m_nSteps, steps, sizeof(steps));
  return true;
}

// The flags are latched before the scripts so this frame's tips can see them. They are cleared
// afterwards so each frame starts with fresh reports.
void CTipMgr::Update() {
  // A refused tip keeps what the plot actions reported until it is told.
  if (g_bOfferRejected != 0) m_nSteps[kStepOfferLessLatch] = 1;
  if (g_bLowOfferRejected != 0) m_nSteps[kStepLowBallLatch] = 1;
  RunScripts();
  g_bOfferRejected = 0;
  g_bLowOfferRejected = 0;
}

// The first runner that returns true ends the call. Casual mode returns after its own tips. While
// tips are on, the tutorial runs in place of the reminders and the level script.
bool CTipMgr::RunScripts() {
  if (g_nPlayStateValue != kPlaying || g_pPlayState == nullptr) return false;
  if (RunGeneralTips()) return true;
  if (g_nGameMode == 1) return RunCasualTips();
  if (RunCareerTips()) return true;
  if (m_bTipsOn != 0) return RunTutorial();
  if (RunTutorialReminders()) return true;
  return RunLevelScript();
}

// Returns true only when the mayor took a topic or a prompt in this call.
bool CTipMgr::RunTutorial() {
  const TutScript script = ScriptOf(m_nLevel);
  if (script.count == 0) return false;
  // The skip button pulses, and points its arrow, once the mayor has talked a while.
  if (m_nSteps[kStepSkipHint] == 0 && g_Mayor.IsTalking() && g_Mayor.GetTalkElapsed() >= kSkipHintAfterTalkMs) {
    if (CZekGuiCtrl* skip = FindPlayControl(kCmdSkipTutorial)) skip->Flash(kSkipPulseMs, kSkipPulsePeriodMs);
    CreateTipArrow(kSkipArrowX, kSkipArrowY, 7, true, 0, 0, kTipArrowDepth);
    m_nSteps[kStepSkipHint] = 1;
    m_nSteps[kStepSkipHintAt] = Now();
  } else if (m_nSteps[kStepSkipHint] == 1 && ClockSince(Now(), m_nSteps[kStepSkipHintAt]) >= kSkipArrowMs) {
    m_nSteps[kStepSkipHint] = 2;
    RemoveTipArrows();
  }

  // References into the slots, so each change is kept, and saved, as it is made.
  int32_t& chain = m_nSteps[kStepTutorial];
  int32_t& phase = m_nSteps[kStepTutorialPhase];
  if (chain == kTipStepSkipped) return false;
  // 0 is the fresh state after StartLevel; the table starts at its first step.
  if (chain == 0) chain = 1;
  // A chain past the end, as a load can leave it, ends the tutorial as finished, not as skipped.
  if (chain > script.count) {
    EndTutorial(false);
    return false;
  }
  const TutStep& step = script.steps[chain - 1];
  bool told = false;
  if (phase == 0) {
    // Not ready: the step stays in phase 0 and is checked again next frame.
    if (step.ready != nullptr && !step.ready()) return false;
    if (step.topic != nullptr) {
      // A busy mayor, or a topic he refuses, leaves phase 0 in place, so the topic and told are
      // tried again next frame.
      if (!MayorMayTalk(kTutorialIdleMs) || !SayMayor(step.topic, step.delayMs, step.held)) return false;
      told = true;
    }
    if (step.told != nullptr) step.told();
    phase = 1;
    // Prompt timing starts from the moment the step is told.
    m_nSteps[kStepPromptCount] = 0;
    m_nSteps[kStepPromptAt] = Now();
  }
  if (step.done != nullptr && !step.done()) {
    // promptEveryMs of 0 is always due. With 20000 and the topic told at t = 5000, the first
    // prompt may come from t = 25000 on, once the mayor is free.
    const bool promptDue = step.promptEveryMs <= 0 || ClockSince(Now(), m_nSteps[kStepPromptAt]) >= step.promptEveryMs;
    // !told stops a prompt from following the topic in the same call.
    if (!told && step.prompt != nullptr && promptDue && MayorMayTalk(kTutorialIdleMs) &&
        SayMayor(step.prompt, 0, true)) {
      m_nSteps[kStepPromptCount] = SaturatingAdd(m_nSteps[kStepPromptCount], 1);
      m_nSteps[kStepPromptAt] = Now();
      if (step.prompted != nullptr) step.prompted();
      told = true;
    }
    return told;
  }
  // Steps without done neither hurry the mayor nor remove arrows, so their arrows stay up until a
  // later waiting step finishes.
  if (step.done != nullptr) {
    if (g_Mayor.IsTalking()) g_Mayor.HurryTalk();
    RemoveTipArrows();
    if (step.finish != nullptr) step.finish();
  }
  // The step has finished: the chain moves on, and the next call starts the next step in phase 0.
  ++chain;
  phase = 0;
  // The tutorial ends in the same call as the last step finishes, not on the next frame.
  if (chain > script.count) EndTutorial(false);
  return told;
}

bool CTipMgr::RunTutorialReminders() {
  if (!CLevelMgr::IsTutorialLevel()) return false;
  // The skip is confirmed once the mayor is free.
  if (m_nSteps[kStepTutorialEnd] == 2 && MayorMayTalk(kTutorialIdleMs)) {
    // Level 1 waits 750 ms before the confirmation, and every other level waits 1000 ms.
    const int32_t delay = m_nLevel == 1 ? 750 : 1000;
    if (SayMayor("TutSkipTutorial", delay, false)) {
      m_nSteps[kStepTutorialEnd] = 3;
      // The second level goes on with a bungalow to buy.
      if (m_nLevel == 2) g_EventMgr.ForceForSaleEvent();
      return true;
    }
    return false;
  }
  if (m_nLevel == 2) return RunLevel2Reminders();
  if (m_nLevel == 3) return RunLevel3Reminders();
  // Level 1 reminders are tried only when the mayor is free.
  if (m_nLevel != 1 || !MayorMayTalk(kTutorialIdleMs)) return false;
  // Each level 1 reminder is latched once spoken, so it is said at most once per level.
  if (m_nSteps[kStepReminderA] == 0 && g_CityMap.CountPlotsInStateOfModel(kPlotForSale, 3) > 0 &&
      SayMayor("TutDontSellEmptyLot", 1500, false)) {
    m_nSteps[kStepReminderA] = 1;
    return true;
  }
  if (m_nSteps[kStepReminderB] == 0 && g_CityMap.CountOwnedPlotsOfModel(kModelBungalow) == 1 &&
      FindConstruction() == nullptr && SayMayor("TutOnlyOneMoreRambler", 0, false)) {
    m_nSteps[kStepReminderB] = 1;
    // The reminder about one more rambler also adds kTutorialReminderExtraMs to the level clock.
    g_nLevelTimeRemainingMs += kTutorialReminderExtraMs;
    return true;
  }
  return false;
}

// A reminder condition that must hold for ms in a row: its start time in the slot (0 while it does not
// hold); true once it held long enough.
bool CTipMgr::HeldFor(bool holds, int slot, int32_t ms) {
  if (!holds) {
    m_nSteps[slot] = 0;
    return false;
  }
  if (m_nSteps[slot] == 0) m_nSteps[slot] = Now() == 0 ? 1 : Now();
  return ClockSince(Now(), m_nSteps[slot]) >= ms;
}

bool CTipMgr::RunLevel2Reminders() {
  // A bungalow the city holds comes up for sale once, 6 s after the tutorial left one on the map.
  bool unowned = false;
  for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
    const CPlot* plot = g_CityMap.GetPlot(i);
    if (plot != nullptr && plot->Property.Owner != kOwnerPlayer && plot->Property.Model == kModelBungalow) unowned = true;
  }
  // Once the sale has been forced, HeldFor is skipped by the &&, so the wait slot keeps its last
  // start time.
  if (m_nSteps[kStepSaleForced] == 0 && HeldFor(unowned, kStepSaleWaitAt, kSaleReminderMs)) {
    m_nSteps[kStepSaleForced] = 1;
    g_EventMgr.ForceForSaleEvent();
  }
  const int32_t upgrades = g_LevelStats.Get(kCountUpgrades);
  const bool upgrading = CountPlayerUpgradeJobs() > 0;
  const bool threeBungalows = g_CityMap.CountOwnedPlotsOfModel(kModelBungalow) >= 3;
  // Both waits are updated before the mayor is checked, so their timers keep running while he
  // talks.
  const bool waitA = HeldFor(m_nSteps[kStepReminderA] == 0 && threeBungalows && upgrades == 0 && !upgrading,
                             kStepReminderAWaitAt, kUpgradeReminderMs);
  const bool waitB =
      HeldFor(m_nSteps[kStepReminderB] == 0 && upgrades == 1 && !upgrading, kStepReminderBWaitAt, kUpgradeOneMoreMs);
  // Only one reminder is said per call, the upgrade reminder first.
  if (!MayorMayTalk(kTutorialIdleMs)) return false;
  if (waitA && SayMayor("TutUpgradeReminder", 0, false)) {
    m_nSteps[kStepReminderA] = 1;
    return true;
  }
  if (waitB && SayMayor("TutUpgradeOneMore", 0, false)) {
    m_nSteps[kStepReminderB] = 1;
    return true;
  }
  return false;
}

bool CTipMgr::RunLevel3Reminders() {
  const int32_t materials = g_Player.GetMaterials();
  const int32_t constructions = g_LevelStats.Get(kCountConstructions);
  // kStepTutorialEndAt is set by EndTutorial; this checks whether at least 3.5 s have passed since
  // then.
  const bool sinceEnd = ClockSince(Now(), m_nSteps[kStepTutorialEndAt]) >= kMaterialsReminderAfterMs;
  // The construct-house menu must be open for 1 s without a break while materials are below 75, on
  // top of the time since the tutorial ended.
  const bool waitMaterials =
      HeldFor(m_nSteps[kStepReminderA] == 0 && MenuOpen(kMenuConstructHouse) && materials < kRamblerMaterials,
              kStepReminderAWaitAt, kMaterialsReminderMenuMs) &&
      sinceEnd;
  const bool waitConstruct = HeldFor(m_nSteps[kStepReminderB] == 0 && constructions < 2 &&
                                         materials >= kConstructReminderMaterials,
                                     kStepReminderBWaitAt, kConstructReminderMs);
  // Two constructions done, and no player plot listed or under offer, for 2 s without a break.
  const bool waitSell =
      HeldFor(m_nSteps[kStepReminderC] == 0 && constructions >= 2 && FindPlayerPlotInState(kPlotForSale) == nullptr &&
                  FindPlayerPlotInState(kPlotOfferToBuy) == nullptr,
              kStepReminderCWaitAt, kSellReminderMs);
  // The waits are updated even while the mayor is busy; only speaking waits for him.
  if (!MayorMayTalk(kTutorialIdleMs)) return false;
  // At most one reminder per call, in the order materials, construct, sell. Each is latched once
  // spoken.
  if (waitMaterials && SayMayor("TutMaterialsReminder", 0, false)) {
    m_nSteps[kStepReminderA] = 1;
    // Kept: the player may still be reading the menu when the mayor is done.
    if (const CBarTab* tab = g_Bar.GetTab(kBarTabMaterials))
      CreateTipArrow(tab->x, tab->y - kTabArrowRise, 2, true, 0, 0, kTipArrowDepth);
    return true;
  }
  if (waitConstruct && SayMayor("TutConstructReminder", 0, false)) {
    m_nSteps[kStepReminderB] = 1;
    // Arrows point at the empty lots when the construct reminder is spoken.
    ArrowsAtEmptyPlots();
    return true;
  }
  if (waitSell && SayMayor("TutSellReminder", 0, false)) {
    m_nSteps[kStepReminderC] = 1;
    return true;
  }
  return false;
}

// Sets kStepTutorialEnd only while it is still 0, so a later call cannot turn a skip into a
// finish.
void CTipMgr::EndTutorial(bool skipped) {
  m_bTipsOn = 0;
  m_nSteps[kStepTutorialEndAt] = Now();
  UnlockPlayScreen();
  if (m_nSteps[kStepTutorialEnd] == 0) m_nSteps[kStepTutorialEnd] = skipped ? 2 : 1;
  if (CZekGuiCtrl* skip = FindPlayControl(kCmdSkipTutorial)) {
    skip->m_flags |= kGuiDisabled | kGuiDirty;
    // Only a sprite button also has its sprite hidden; any other control kind is just disabled.
    if (auto* button = dynamic_cast<CZekGuiSpriteButton*>(skip))
      if (CZekSprite* sprite = button->FindSprite()) sprite->m_drawFlags |= kDrawHidden;
  }
}

// Does nothing unless the level is a tutorial and tips are on. Marking the chain as skipped makes
// RunTutorial return early, and Load accepts that value.
void CTipMgr::SkipTutorial() {
  if (!CLevelMgr::IsTutorialLevel() || m_bTipsOn == 0) return;
  m_nSteps[kStepTutorial] = kTipStepSkipped;
  m_nSteps[kStepTutorialPhase] = 0;
  // The mayor is stopped and the arrows removed before EndTutorial unlocks the screen, so no arrow
  // from the step is left behind.
  g_Mayor.StopTalking();
  RemoveTipArrows();
  EndTutorial(true);
}
