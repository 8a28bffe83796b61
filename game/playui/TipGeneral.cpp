// The tips that are not a tutorial step: the general tips of every mode, the career tips and the casual
// tips. Each is told once per profile (its slot in CUser::AllTips) or once per level (its step value),
// and only when the speaking guard lets the person talk.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/app/User.h"
#include "game/play/CityMap.h"
#include "game/play/Goal.h"
#include "game/play/GoalMgr.h"
#include "game/play/HouseJob.h"
#include "game/play/LevelMgr.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStats.h"
#include "game/play/Player.h"
#include "game/play/Plot.h"
#include "game/play/PlotActions.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenuFacility.h"
#include "game/playui/BarMenuHouseRules.h"
#include "game/play/PlayStateFlags.h"
#include "game/playui/TipArrow.h"
#include "game/playui/TipMgr.h"

namespace {

constexpr int32_t kGeneralIdleMs = 2200;
constexpr int32_t kWorkerHintIdleMs = 3500;
constexpr int32_t kCareerIdleMs = 2200;
constexpr int32_t kEarningsIdleMs = 5000;
constexpr int32_t kMultiTaskIdleMs = 10000;
constexpr int32_t kCasualIdleMs = 6000;
constexpr int32_t kCasualMinElapsedMs = 10000;
constexpr int32_t kWorkerHintElapsedMs = 120000;
constexpr int32_t kWorkerHint2ElapsedMs = 240000;
constexpr int32_t kCellPhoneWaitMs = 15000;
constexpr int32_t kRainElapsedMs = 15000;
constexpr int32_t kDeadlineMs = 120000;
constexpr int32_t kExceptRentMs = 3500;
constexpr int32_t kCasualDamageMs = 2000;
constexpr int kTrySellingMaterials = 150;
constexpr int kTrySellingMoney = 10000;
constexpr int64_t kFirstEarnings = 5000;
constexpr int kRentGoalType = 9;
constexpr int32_t kRejectTipDelayMs = 1750;

// The earnings tiers: tier i is passed above kEarningsTiers[i] and below kEarningsTiers[i + 1].
constexpr int64_t kEarningsTiers[] = {500000LL,    1000000LL,    2000000LL,     5000000LL,
                                      10000000LL,  25000000LL,   50000000LL,    100000000LL,
                                      1000000000LL, 10000000000LL, 900000000000LL};
constexpr int kEarningsTierCount = 10;
static_assert(sizeof(kEarningsTiers) / sizeof(kEarningsTiers[0]) == kEarningsTierCount + 1);

bool Seen(int slot) { return g_CurrentUser.AllTips[slot] != 0; }
void MarkSeen(int slot) { g_CurrentUser.AllTips[slot] = 1; }

bool PersonMayTalk(const CPerson& person, int32_t minIdleMs) {
  return person.GetKind() != kPersonNone && !person.IsTalking() && person.GetIdleTime() > minIdleMs;
}

bool Say(CPerson& person, const std::string& topic, int32_t delayMs, bool held) {
  return person.SayTopic(topic.c_str(), delayMs, held);
}

bool LaterLevel() { return g_nGameMode == 1 || g_nCurrentLevel >= 4; }
bool Career() { return g_nGameMode == 0; }

// The player's plots in any of the states, whatever their category.
int CountPlayerPlots(std::initializer_list<int> states) {
  int n = 0;
  for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
    const CPlot* plot = g_CityMap.GetPlot(i);
    if (plot == nullptr || plot->Property.Owner != kOwnerPlayer) continue;
    for (int state : states) n += plot->State == state ? 1 : 0;
  }
  return n;
}

const CPlot* FindPlot(bool (*pick)(const CPlot&)) {
  for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
    const CPlot* plot = g_CityMap.GetPlot(i);
    if (plot != nullptr && pick(*plot)) return plot;
  }
  return nullptr;
}

void ArrowAtPlot(const CPlot* plot) {
  if (plot != nullptr) TipArrowAtPlot(*plot, false, 0);
}

void ArrowsAtPlayerPlots(std::initializer_list<int> states) {
  for (int state : states) TipArrowsAtPlots(state, kOwnerPlayer, 0, -1);
}

bool MenuIn(std::initializer_list<int> kinds) {
  const int open = g_Bar.GetOpenMenuKind();
  for (int kind : kinds)
    if (open == kind) return true;
  return false;
}

int64_t CareerEarnings() { return CUser::SumEarnings(g_CurrentUser.CareerEarnings, g_LevelStats.GetLevelEarnings()); }

// Goals open (not complete) and met among the level's goals.
void CountGoals(int* open, int* met) {
  *open = *met = 0;
  for (int i = 0; i < CGoalMgr::kMaxGoals; ++i) {
    const CGoal* goal = g_GoalMgr.GetGoal(i);
    if (goal == nullptr) continue;
    if (goal->IsComplete())
      ++*met;
    else
      ++*open;
  }
}

// What holds a level whose goals are met, as the goals-met tips tell it: the player's damaged houses (a
// repair running counts) and the calls for help no crew has answered yet.
int CountDamagedPlots() { return CountPlayerPlots({kPlotDamaged, kPlotRepairing}); }
int CountServiceCalls() { return CountPlayerPlots({kPlotFlooded, kPlotOutage, kPlotMedicalEmergency}); }

// The highest tier the earnings passed, -1 below the first.
int EarningsTier(int64_t earnings) {
  int tier = -1;
  for (int i = 0; i < kEarningsTierCount; ++i)
    if (earnings > kEarningsTiers[i] && earnings < kEarningsTiers[i + 1]) tier = i;
  return tier;
}

}  // namespace

// A held goals-met line stays until what it asks for is done: the damage line until no house is left to
// repair, the service line until every call for help is answered, the line of both until either is done
// (the line of what is left then follows), each until the goals are no longer all met. Left up, the damage
// line kept pointing at a repaired house while a flooded one held the level, and no line told of the flood.
// While it stands its arrows point at what it asks for: made once when it was said, they stayed on a house
// repaired while another, damaged meanwhile, held the level with none.
void CTipMgr::KeepGoalsWaitLine() {
  if (!g_Mayor.IsTalking() || !g_Mayor.IsHeld()) return;
  const std::string topic = g_Mayor.GetTopicName();
  const bool damageLine = topic == "GoalMetWithDamage";
  const bool serviceLine = topic == "GoalMetWithService" || topic == "GoalMetWithServices";
  const bool bothLine = topic == "GoalMetWithDamageAndServices";
  if (!damageLine && !serviceLine && !bothLine) return;
  const bool done = bothLine ? CountDamagedPlots() == 0 || CountServiceCalls() == 0
                             : (damageLine ? CountDamagedPlots() : CountServiceCalls()) == 0;
  if (!g_GoalMgr.AreAllComplete() || done) {
    g_Mayor.HurryTalk();
    return;
  }
  if (damageLine)
    FollowPlotsWithTipArrows({kPlotDamaged, kPlotRepairing}, kOwnerPlayer);
  else if (serviceLine)
    FollowPlotsWithTipArrows({kPlotFlooded, kPlotOutage, kPlotMedicalEmergency}, kOwnerPlayer);
  else
    FollowPlotsWithTipArrows({kPlotDamaged, kPlotRepairing, kPlotFlooded, kPlotOutage, kPlotMedicalEmergency},
                             kOwnerPlayer);
}

bool CTipMgr::RunGeneralTips() {
  const bool tutorial = CLevelMgr::IsTutorialLevel();
  // The worker's two button hints.
  if (!tutorial && !g_CityMap.AnyJobRunning() && MenuIn({2, 3, 4, 5, 10, 12, 13}) &&
      PersonMayTalk(g_Worker, kWorkerHintIdleMs)) {
    if (!Seen(kTipWorkerGeneralButtonHelp) && g_nLevelElapsedMs > kWorkerHintElapsedMs) {
      if (Say(g_Worker, "Worker_GeneralButtonHelp", 1000, false)) {
        MarkSeen(kTipWorkerGeneralButtonHelp);
        return true;
      }
    } else if (Seen(kTipWorkerGeneralButtonHelp) && !Seen(kTipWorkerGeneralButtonHelp2) &&
               g_nLevelElapsedMs > kWorkerHint2ElapsedMs && g_Worker.GetTalkCount() < 2 &&
               Say(g_Worker, "Worker_GeneralButtonHelp2", 1000, false)) {
      MarkSeen(kTipWorkerGeneralButtonHelp2);
      return true;
    }
  }

  KeepGoalsWaitLine();

  // The rejected offers come up to three times a level each, whatever the profile saw.
  if (PersonMayTalk(g_Mayor, kGeneralIdleMs)) {
    if (m_nSteps[kStepOfferLessLatch] != 0 && m_nSteps[kStepOfferLessTold] < kTipMaxRejectTips &&
        Say(g_Mayor, "WhyOfferLessFailed", kRejectTipDelayMs, false)) {
      m_nSteps[kStepOfferLessLatch] = 0;
      ++m_nSteps[kStepOfferLessTold];
      return true;
    }
    if (m_nSteps[kStepLowBallLatch] != 0 && m_nSteps[kStepLowBallTold] < kTipMaxRejectTips &&
        Say(g_Mayor, "WhyLowBallFailed", kRejectTipDelayMs, false)) {
      m_nSteps[kStepLowBallLatch] = 0;
      ++m_nSteps[kStepLowBallTold];
      return true;
    }
  }
  if (!PersonMayTalk(g_Mayor, kGeneralIdleMs)) return false;

  // Once per profile: the tip's slot, whether it applies now, and how it is told.
  const bool tipsOff = m_bTipsOn == 0;
  if (!Seen(kTipTrySelling) && g_CityMap.CountPlots(kPlotNormal, kOwnerPlayer, kCategoryHouse) > 0 &&
      CountPlayerPlots({kPlotForSale, kPlotOfferToBuy}) == 0 && g_Player.GetMaterials() < kTrySellingMaterials &&
      g_Player.GetMoney() < kTrySellingMoney && Say(g_Mayor, "TrySelling", 500, false)) {
    MarkSeen(kTipTrySelling);
    return true;
  }

  // Once per level: all goals met while damage or service calls wait. Each line is held, so that it stands
  // for as long as what it asks for waits (KeepGoalsWaitLine ends it).
  if (g_GoalMgr.AreAllComplete()) {
    const int damaged = CountDamagedPlots();
    const int services = CountServiceCalls();
    if (damaged > 0 && services == 0 && m_nSteps[kStepGoalMetWithDamage] == 0 &&
        Say(g_Mayor, "GoalMetWithDamage", 0, true)) {
      m_nSteps[kStepGoalMetWithDamage] = 1;
      ArrowsAtPlayerPlots({kPlotDamaged, kPlotRepairing});
      return true;
    }
    if (damaged == 0 && services > 0 && m_nSteps[kStepGoalMetWithService] == 0 &&
        Say(g_Mayor, services > 1 ? "GoalMetWithServices" : "GoalMetWithService", 0, true)) {
      m_nSteps[kStepGoalMetWithService] = 1;
      ArrowsAtPlayerPlots({kPlotFlooded, kPlotOutage, kPlotMedicalEmergency});
      return true;
    }
    if (damaged > 0 && services > 0 && m_nSteps[kStepGoalMetWithDamageAndServices] == 0 &&
        Say(g_Mayor, "GoalMetWithDamageAndServices", 0, true)) {
      m_nSteps[kStepGoalMetWithDamageAndServices] = 1;
      ArrowsAtPlayerPlots({kPlotDamaged, kPlotRepairing, kPlotFlooded, kPlotOutage, kPlotMedicalEmergency});
      return true;
    }
  }

  if (tipsOff && m_nSteps[kStepCellPhoneClickReminder] == 0) {
    const CPlot* selected = g_CityMap.GetSelectedPlot();
    for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
      const CPlot* plot = g_CityMap.GetPlot(i);
      if (plot == nullptr || plot == selected || plot->State != kPlotOfferToBuy || plot->TimeInState <= kCellPhoneWaitMs)
        continue;
      if (!Say(g_Mayor, "CellPhoneClickReminder", 0, false)) break;
      m_nSteps[kStepCellPhoneClickReminder] = 1;
      return true;
    }
  }

  if (!Seen(kTipFirstMail)) {
    const CPlot* card = FindPlot([](const CPlot& p) { return p.State == kPlotLucketCard || p.State == kPlotPursehallCard; });
    if (card != nullptr && Say(g_Mayor, g_nGameMode == 1 ? "FirstMailEndless" : "FirstMail", 0, false)) {
      MarkSeen(kTipFirstMail);
      ArrowAtPlot(card);
      return true;
    }
  }
  if (!Seen(kTipFirstInspection) && g_GameStats.Get(kCountCardsOpened) >= 1 && Say(g_Mayor, "FirstInspection", 0, false)) {
    MarkSeen(kTipFirstInspection);
    return true;
  }
  if (!Seen(kTipHowToMultiTask) && LaterLevel() && tipsOff && g_Mayor.GetIdleTime() > kMultiTaskIdleMs &&
      g_CityMap.CountBusyPlots() == 1 && Say(g_Mayor, "HowToMultiTask", 0, false)) {
    MarkSeen(kTipHowToMultiTask);
    return true;
  }
  // Told before the level's first purchase only: after the player bought at the asking price it comes too
  // late to help, and waits for a later level.
  if (!Seen(kTipOfferLessButton) && LaterLevel() && tipsOff && g_LevelStats.Get(kCountHousesBought) == 0) {
    const CPlot* plot = g_CityMap.GetSelectedPlot();
    if (plot != nullptr && plot->Property.Owner != kOwnerPlayer &&
        (plot->State == kPlotForSale || plot->State == kPlotOfferToBuy) &&
        static_cast<int64_t>(g_Player.GetMoney()) * 100 >= static_cast<int64_t>(plot->Property.GetValue(0)) * 85 &&
        Say(g_Mayor, "OfferLessButton", 0, false)) {
      MarkSeen(kTipOfferLessButton);
      TipArrowAtControl(kCmdHouseBuyOfferless, 2);
      TipArrowAtControl(kCmdHouseBuyLowball, 2);
      return true;
    }
  }
  if (!Seen(kTipFirstRepaint) &&
      FindPlot([](const CPlot& p) { return p.Job.Kind == kJobPaint && p.Property.PaintColor != 0; }) != nullptr &&
      Say(g_Mayor, "FirstRepaint", 0, false)) {
    MarkSeen(kTipFirstRepaint);
    return true;
  }
  // State-driven firsts: the plot in that state gets the arrow.
  const struct {
    int slot;
    int state;
    const char* topic;
  } kFirsts[] = {{kTipFirstDirtyPark, kPlotParkDirty, "FirstDirtyPark"},
                 {kTipFirstHelpWanted, kPlotHelpWanted, "FirstHelpWanted"},
                 {kTipFirstRowdyNeighbors, kPlotOutage, "FirstRowdyNeighbors"},
                 {kTipFirstMedicalEmergency, kPlotMedicalEmergency, "FirstMedicalEmergency"}};
  for (const auto& first : kFirsts) {
    if (Seen(first.slot)) continue;
    for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
      const CPlot* plot = g_CityMap.GetPlot(i);
      if (plot == nullptr || plot->State != first.state) continue;
      if (!Say(g_Mayor, first.topic, 0, false)) break;
      MarkSeen(first.slot);
      ArrowAtPlot(plot);
      return true;
    }
  }
  if (Seen(kTipFirstDirtyPark) && !Seen(kTipLandmarkMaintenance) && g_Bar.GetOpenMenuKind() == kBarMenuPark &&
      Say(g_Mayor, "LandmarkMaintenance", 0, false)) {
    MarkSeen(kTipLandmarkMaintenance);
    TipArrowAtControl(kCmdParkClean, 2);
    return true;
  }
  if (!Seen(kTipFirstRain) && g_bPlayRaining != 0 && g_nLevelElapsedMs > kRainElapsedMs && Say(g_Mayor, "FirstRain", 0, false)) {
    MarkSeen(kTipFirstRain);
    return true;
  }
  return false;
}

bool CTipMgr::RunCareerTips() {
  if (!Career()) return false;
  const bool tutorial = CLevelMgr::IsTutorialLevel();
  // Held, it would stall the tutorial's first step until the player clicks the bubble.
  if (m_nSteps[kStepIntro2] == 0 && m_bTipsOn == 0 && m_nSteps[kStepTutorialEnd] == 0 &&
      PersonMayTalk(g_Mayor, kCareerIdleMs)) {
    if (Say(g_Mayor, "Intro2", 1500, true)) {
      m_nSteps[kStepIntro2] = 1;
      return true;
    }
  }
  const int32_t now = static_cast<int32_t>(g_nGameClock);
  // The rent goals alone stay open: timed whether or not the mayor is free.
  const bool onlyRent = !tutorial && g_GoalMgr.HasGoalOfType(kRentGoalType) && !g_GoalMgr.AreAllComplete() &&
                        g_GoalMgr.AreAllCompleteExceptRent() &&
                        CountPlayerPlots({kPlotDamaged, kPlotRepairing}) == 0;
  if (!onlyRent) {
    m_nSteps[kStepExceptRentWaitAt] = 0;
  } else if (m_nSteps[kStepExceptRentWaitAt] == 0) {
    m_nSteps[kStepExceptRentWaitAt] = now == 0 ? 1 : now;
  }
  const bool rentWaited = onlyRent && ClockSince(now, m_nSteps[kStepExceptRentWaitAt]) >= kExceptRentMs;

  if (!Seen(kTipFirstCareerEarnings) && LaterLevel() && PersonMayTalk(g_Mayor, kEarningsIdleMs) &&
      CareerEarnings() > kFirstEarnings && Say(g_Mayor, "FirstCareerEarnings", 0, false)) {
    MarkSeen(kTipFirstCareerEarnings);
    CreateTipArrow(260, 38, 8, true, 0, 0, kTipArrowDepth);
    return true;
  }
  if (LaterLevel() && PersonMayTalk(g_Mayor, kEarningsIdleMs)) {
    const int tier = EarningsTier(CareerEarnings());
    if (tier >= 0 && tier + 1 > g_CurrentUser.AllTips[kTipEarningsTier] &&
        Say(g_Mayor, "Earnings_" + std::to_string(tier), 0, false)) {
      g_CurrentUser.AllTips[kTipEarningsTier] = tier + 1;
      return true;
    }
  }
  if (!PersonMayTalk(g_Mayor, kCareerIdleMs)) return false;
  if (m_nSteps[kStepDeadlineApproaching] == 0 && !tutorial && g_nLevelTimeRemainingMs < kDeadlineMs &&
      Say(g_Mayor, "DeadlineApproaching", 0, false)) {
    m_nSteps[kStepDeadlineApproaching] = 1;
    return true;
  }
  if (m_nSteps[kStepGoalMetExceptRent] == 0 && rentWaited && Say(g_Mayor, "GoalMetExceptRent", 0, false)) {
    m_nSteps[kStepGoalMetExceptRent] = 1;
    return true;
  }
  if (m_nSteps[kStepGoalMetExceptRent] != 0 && !Seen(kTipHowToIncreaseRent) &&
      g_CityMap.CountPlotsWithJob(kJobUpgrade) == 0 && Say(g_Mayor, "HowToIncreaseRent", 0, false)) {
    MarkSeen(kTipHowToIncreaseRent);
    return true;
  }
  if (m_nSteps[kStepGoalReminder] == 0 && g_nCurrentLevel >= 4 && g_nCurrentLevel <= 10 &&
      g_Bar.GetOpenMenuKind() != 1 && GetTimeRemainingPercent() <= 50) {
    int open = 0;
    int met = 0;
    CountGoals(&open, &met);
    if ((open >= 2 || met == 0) && Say(g_Mayor, "GoalReminder", 0, false)) {
      m_nSteps[kStepGoalReminder] = 1;
      TipArrowAtTab(1, 2);
      return true;
    }
  }
  return false;
}

bool CTipMgr::RunCasualTips() {
  if (g_nGameMode != 1 || g_nLevelElapsedMs <= kCasualMinElapsedMs) return false;
  const int32_t now = static_cast<int32_t>(g_nGameClock);
  const int damaged = CountPlayerPlots({kPlotDamaged});
  const bool unrepaired = damaged > 0 && g_CityMap.CountPlotsWithJob(kJobRepair) == 0;
  if (!unrepaired) {
    m_nSteps[kStepCasualDamageWaitAt] = 0;
  } else if (m_nSteps[kStepCasualDamageWaitAt] == 0) {
    m_nSteps[kStepCasualDamageWaitAt] = now == 0 ? 1 : now;
  }
  if (!PersonMayTalk(g_Mayor, kCasualIdleMs)) return false;
  const int last = g_CurrentUser.GetLastOpenLevel();
  const struct {
    int slot;
    bool when;
    const char* topic;
  } kTips[] = {
      {kTipEndlessFirstDamage,
       last < 6 && unrepaired && ClockSince(now, m_nSteps[kStepCasualDamageWaitAt]) >= kCasualDamageMs,
       "EndlessIntro_FirstDamage"},
      {kTipEndlessPremierLots, last < 17 && g_CityMap.CountPrimePlots() > 0, "EndlessIntro_PremierLots"},
      {kTipEndlessInspections, last < 13, "EndlessIntro_Inspections"},
      {kTipEndlessDonations, last < 16, "EndlessIntro_Donations"},
      {kTipEndlessPermits, last < 23, "EndlessIntro_Permits"},
      {kTipEndlessCompoundDamage, last < 17 && Seen(kTipEndlessFirstDamage) && damaged > 0,
       "EndlessIntro_CompoundDamage"},
      {kTipEndlessCompoundTaxes, last <= 16 && Seen(kTipFirstMail) && g_CityMap.CountPlotsInState(kPlotTaxesDue) > 0,
       "EndlessIntro_CompoundTaxes"},
  };
  for (const auto& tip : kTips) {
    if (Seen(tip.slot) || !tip.when) continue;
    if (!Say(g_Mayor, tip.topic, 0, false)) continue;
    MarkSeen(tip.slot);
    if (tip.slot == kTipEndlessFirstDamage) ArrowsAtPlayerPlots({kPlotDamaged});
    return true;
  }
  return false;
}
