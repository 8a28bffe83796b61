// The city event scheduler on a 4-plot map written by the test, on fake frame times: the gates of every
// event by level, mode and holdings, the quiet window before a payday, the holds, intervals and retries,
// the for-sale rules and visiting order, the buy offers, the mail event, the forced events and the
// scheduler's saved block.
#include "game/play/EventMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "engine/core/ZekInfo.h"
#include "game/app/GameFrame.h"
#include "game/app/LocText.h"
#include "game/play/CityMap.h"
#include "game/play/GoalMgr.h"
#include "game/play/LevelMgr.h"
#include "game/play/MailCatalogue.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/Player.h"
#include "game/play/SnapshotCursor.h"
#include "platform/WinRand.h"

namespace {

constexpr char kPlotsFile[] =
    "[Plots]\nNumPlots=4\n"
    "[Plot 1]\nxMap=100\nyMap=150\n"
    "[Plot 2]\nxMap=400\nyMap=150\n"
    "[Plot 3]\nxMap=700\nyMap=150\n"
    "[Plot 4]\nxMap=100\nyMap=450\n";
// Every plot a player's Bungalow until the test gives the plots their parts.
constexpr char kLayoutFile[] =
    "[Plot 1]\nModel=1\nOwner=1\n[Plot 2]\nModel=1\nOwner=1\n[Plot 3]\nModel=1\nOwner=1\n[Plot 4]\nModel=1\nOwner=1\n";
constexpr char kOneCard[] = "[Mail]\nText=Hello\nMoney=250\n";
constexpr int kModelOffice = 10;
constexpr int kLongTime = 100000;

const char* const kEventNames[] = {"damage", "for sale", "buy offer", "taxes", "mail", "rowdy", "smoke", "medic"};

class EventMgrTest : public PlayWorld {
protected:
  void SetUp() override {
    PlayWorld::SetUp();
    g_GoalMgr.Term();
    g_GoalMgr.SetForcedIncomplete(true);
    g_MailCatalogue.Term();
  }
  void TearDown() override {
    g_GoalMgr.Term();
    g_MailCatalogue.Term();
    g_EventMgr.Reset();
    g_nLevelElapsedMs = 0;
    g_bPlayRaining = 0;
    g_nGameClock = 0;
    g_GameInfo.Free();
    PlayWorld::TearDown();
  }

  // The level's values: every first time 1 s, the house intervals 10 s, the damage interval 30 s.
  static void SetLevel(int level, int mode) {
    g_nGameMode = static_cast<DWORD>(mode);
    g_LevelMgr.SetLevelNumber(level);
    CLevelParams& p = g_LevelMgr.GetParams();
    p.seed = 7;
    p.sellFirstTimeSecs = p.damageFirstTimeSecs = p.taxesFirstTimeSecs = 1;
    p.rowdyFirstTimeSecs = p.smokeFirstTimeSecs = p.medicFirstTimeSecs = 1;
    p.taxesHouseIntervalSecs = p.rowdyIntervalSecs = p.smokeIntervalSecs = p.medicIntervalSecs = 10;
    p.damageGameIntervalSecs = 30;
    p.damageHouseIntervalSecs = 0;
  }

  // The map, the scheduler started on it, then the plots given their parts by the visiting order: the
  // first plot visited is a city Bungalow sold before; of the others, in index order, a player's house,
  // a player's house for sale and (with an office) the player's office. Every plot has been long in its
  // state and with its owner; the payday is 15 s away.
  void Build(int level, int mode, bool office = true, int officeModel = kModelOffice) {
    SetLevel(level, mode);
    g_CityMap.ClearPlots();
    ASSERT_TRUE(g_CityMap.LoadPlotsText(kPlotsFile, static_cast<int>(std::strlen(kPlotsFile))));
    ASSERT_TRUE(g_CityMap.LoadLayoutText(kLayoutFile, static_cast<int>(std::strlen(kLayoutFile))));
    ASSERT_EQ(g_CityMap.GetPlotCount(), 4);
    g_EventMgr.Init();
    city = g_EventMgr.GetForSaleOrder(0);
    std::vector<int> rest;
    for (int i = 0; i < 4; ++i)
      if (i != city) rest.push_back(i);
    house = rest[0];
    listed = rest[1];
    officePlot = rest[2];
    ASSERT_TRUE(g_CityMap.SetupPlot(city, 1, kOwnerCity, false, false));
    Plot(city).Property.FurtherCounter = 1;
    Plot(listed).State = kPlotForSale;
    if (office) ASSERT_TRUE(g_CityMap.SetupPlot(officePlot, officeModel, kOwnerPlayer, false, false));
    else ASSERT_TRUE(g_CityMap.SetupPlot(officePlot, 1, kOwnerCity, false, false));
    for (int i = 0; i < 4; ++i) {
      Plot(i).TimeInState = kLongTime;
      Plot(i).Property.OwnerTime = kLongTime;
    }
    g_nLevelElapsedMs = 10000000;
    g_Player.StartPaydayTimer();
    g_MailCatalogue.LoadFromInfo(Info(kOneCard));
    for (int e = 0; e < kCityEventCount; ++e) g_EventMgr.SetCountdown(e, 10000000);
  }

  static CPlot& Plot(int index) { return *g_CityMap.GetPlot(index); }

  static const CZekInfo& Info(const char* text) {
    static CZekInfo info;
    info.Free();
    info.Load(text, static_cast<int32_t>(std::strlen(text)));
    return info;
  }

  // One frame of the scheduler.
  static void Frame(DWORD ms) {
    g_nFrameTime = ms;
    g_nGameClock += ms;
    g_EventMgr.Update();
    g_nFrameTime = 0;
  }

  // Gives the event its attempt in the next frame: '-' it did not run, 'x' it ran and failed, 'F' it
  // struck.
  static char Attempt(int event) {
    g_EventMgr.SetCountdown(event, 1);
    Frame(1);
    const CEventRecord& r = g_EventMgr.GetRecord(event);
    if (r.lastFire != 0) return 'F';
    return r.countdown == 1 ? '-' : 'x';
  }

  int city = -1, house = -1, listed = -1, officePlot = -1, second = -1;
};

// --- Gates -----------------------------------------------------------------------------------------

TEST_F(EventMgrTest, GatesByLevelModeAndHoldings) {
  const struct {
    const char* label;
    int level, mode;
    bool office;
    int officeModel;
    bool raining, goalsMet;
    const char* outcome;  // damage, for sale, offer, taxes, mail, rowdy, smoke, medic
  } cases[] = {
      {"career 20", 20, 0, true, kModelOffice, false, false, "FFF-FFF-"},
      {"career 8", 8, 0, true, kModelOffice, false, false, "-FF-F-F-"},
      {"career 13", 13, 0, true, kModelOffice, false, false, "FFF-F-F-"},
      {"tutorial 2", 2, 0, true, kModelOffice, false, false, "--F-F---"},
      {"casual 1", 1, 1, true, kModelOffice, false, false, "FFF-F-F-"},
      {"casual 3", 3, 1, true, kModelOffice, false, false, "FFF-FFF-"},
      {"level 999", 999, 0, true, kModelOffice, false, false, "FFFFFFFF"},
      {"without the office", 20, 0, false, kModelOffice, false, false, "FFF--FF-"},
      {"with Water Works", 20, 0, true, 12, false, false, "FFF--Fx-"},
      {"with the Utility Co", 20, 0, true, 31, false, false, "FFF--xF-"},
      {"raining", 20, 0, true, kModelOffice, true, false, "FFF-FFx-"},
      {"career goals met", 20, 0, true, kModelOffice, false, true, "--------"},
      {"casual goals met", 3, 1, true, kModelOffice, false, true, "FFF-FFF-"},
  };
  for (const auto& c : cases) {
    std::string outcome;
    for (int e = 0; e < kCityEventCount; ++e) {
      SCOPED_TRACE(std::string(c.label) + ", " + kEventNames[e]);
      Build(c.level, c.mode, c.office, c.officeModel);
      g_bPlayRaining = c.raining ? 1 : 0;
      g_GoalMgr.SetForcedIncomplete(!c.goalsMet);
      g_GoalMgr.SetForcedComplete(c.goalsMet);
      outcome += Attempt(e);
    }
    EXPECT_EQ(outcome, c.outcome) << c.label;
  }
}

TEST_F(EventMgrTest, EventsStrikeTheirPlots) {
  const struct {
    int event;
    int state;
  } cases[] = {{kEventDamage, kPlotDamaged}, {kEventTaxes, kPlotTaxesDue}, {kEventRowdy, kPlotOutage},
               {kEventSmoke, kPlotFlooded}, {kEventMedic, kPlotMedicalEmergency}};
  for (const auto& c : cases) {
    SCOPED_TRACE(kEventNames[c.event]);
    Build(999, 0);
    ASSERT_EQ(Attempt(c.event), 'F');
    EXPECT_EQ(Plot(house).State, c.state);
  }
  Build(20, 0);
  ASSERT_EQ(Attempt(kEventForSale), 'F');
  EXPECT_EQ(Plot(city).State, kPlotForSale);
  const int offer = CEventMgr::GetOfferAmount(Plot(listed));
  ASSERT_EQ(Attempt(kEventBuyOffer), 'F');
  EXPECT_EQ(Plot(listed).State, kPlotOfferToBuy);
  EXPECT_EQ(Plot(listed).Property.OfferAmount, offer);
  ASSERT_EQ(Attempt(kEventMail), 'F');
  EXPECT_EQ(Plot(house).State, kPlotPursehallCard);
}

// --- Quiet window, holds, intervals ------------------------------------------------------------------

TEST_F(EventMgrTest, NothingMovesInTheLastFourSecondsBeforeAPayday) {
  for (int level : {20, 2}) {
    SCOPED_TRACE(level);
    Build(level, 0);
    g_nFrameTime = 11001;  // 3999 ms left
    g_Player.Update();
    g_nFrameTime = 0;
    for (int e = 0; e < kCityEventCount; ++e) g_EventMgr.SetCountdown(e, 500);
    Frame(100);
    // The tutorial levels have no quiet window: the buy offer counts down there.
    EXPECT_EQ(g_EventMgr.GetRecord(kEventBuyOffer).countdown, level == 2 ? 400u : 500u);
    EXPECT_EQ(g_EventMgr.GetRecord(kEventDamage).countdown, 500u);
  }
  // A payday timer that is not running counts as no time left.
  Build(20, 0);
  g_Player.Reset();
  g_EventMgr.SetCountdown(kEventBuyOffer, 500);
  Frame(100);
  EXPECT_EQ(g_EventMgr.GetRecord(kEventBuyOffer).countdown, 500u);
}

TEST_F(EventMgrTest, HoldsAfterFiresAndTroubleEvents) {
  Build(999, 0);
  for (int e = 0; e < kCityEventCount; ++e) g_EventMgr.SetCountdown(e, 100);
  g_EventMgr.SetCountdown(kEventDamage, 1);
  Frame(1);  // damage strikes; the rest are held, then count this frame's millisecond
  ASSERT_NE(g_EventMgr.GetRecord(kEventDamage).lastFire, 0u);
  EXPECT_EQ(g_EventMgr.GetRecord(kEventSmoke).countdown, 2999u);
  EXPECT_EQ(g_EventMgr.GetRecord(kEventMail).countdown, 1399u);
  // A smoke due one second later waits until the hold has passed.
  for (int i = 0; i < 29; ++i) Frame(100);
  EXPECT_EQ(g_EventMgr.GetRecord(kEventSmoke).lastFire, 0u);

  Build(999, 0);
  g_EventMgr.SetCountdown(kEventSmoke, 100);
  g_EventMgr.SetCountdown(kEventMedic, 100);
  ASSERT_EQ(Attempt(kEventRowdy), 'F');
  EXPECT_EQ(g_EventMgr.GetRecord(kEventSmoke).countdown, 39999u);
  EXPECT_EQ(g_EventMgr.GetRecord(kEventMedic).countdown, 39999u);
  EXPECT_EQ(g_EventMgr.GetRecord(kEventDamage).countdown, 10000000u - 1);

  g_EventMgr.SetCountdown(kEventMail, 0);
  g_EventMgr.HoldEvents(5000);
  EXPECT_EQ(g_EventMgr.GetRecord(kEventMail).countdown, 1400u);
  g_EventMgr.SetCountdown(kEventMail, 0);
  g_EventMgr.HoldEvents(900);
  EXPECT_EQ(g_EventMgr.GetRecord(kEventMail).countdown, 900u);
}

TEST_F(EventMgrTest, IntervalAndRetryOfEveryEvent) {
  const struct {
    int event;
    int level, mode;
    uint32_t interval;  // after a strike (the hold raises any below 3000)
    uint32_t retry;
  } cases[] = {
      {kEventDamage, 999, 0, 30000, 1067}, {kEventForSale, 999, 0, 15000, 3025}, {kEventBuyOffer, 999, 0, 3000, 1000},
      {kEventTaxes, 999, 0, 60000, 1024},  {kEventMail, 999, 0, 120000, 203},    {kEventMail, 999, 1, 90000, 203},
      {kEventRowdy, 999, 0, 60000, 1024},  {kEventSmoke, 999, 0, 60000, 1024},   {kEventMedic, 999, 0, 60000, 1024},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(kEventNames[c.event]) + " mode " + std::to_string(c.mode));
    Build(c.level, c.mode);
    ASSERT_EQ(Attempt(c.event), 'F');
    EXPECT_EQ(g_EventMgr.GetRecord(c.event).countdown, c.interval);
    EXPECT_EQ(g_EventMgr.GetRecord(c.event).lastFire, g_nGameClock);
    // Nothing left to strike: every plot busy elsewhere.
    Build(c.level, c.mode);
    for (int i = 0; i < 4; ++i) Plot(i).State = kPlotRepairing;
    ASSERT_EQ(Attempt(c.event), 'x');
    EXPECT_EQ(g_EventMgr.GetRecord(c.event).countdown, c.retry);
  }
  // A gated event keeps its countdown; the level's first time holds an event back.
  Build(20, 0);
  g_nLevelElapsedMs = 500;
  EXPECT_EQ(Attempt(kEventDamage), 'x');
  EXPECT_EQ(Attempt(kEventTaxes), '-');
}

// --- For sale ------------------------------------------------------------------------------------------

TEST_F(EventMgrTest, ForSaleQualification) {
  Build(20, 0);
  const int value = Plot(city).Property.GetValue(0);  // a Bungalow: 50000
  const struct {
    const char* label;
    int owner, state;
    int resale;
    bool soldBefore, twinListed, rundown;
    int msInState;
    int money;
    bool palace;  // the player also holds a Palace, which counts in the worth
    bool qualifies;
  } cases[] = {
      {"sold before, no money", kOwnerCity, kPlotNormal, 0, true, false, false, 15000, 0, false, true},
      {"the player's", kOwnerPlayer, kPlotNormal, 0, true, false, false, 15000, 0, false, false},
      {"damaged", kOwnerCity, kPlotDamaged, 0, true, false, false, 15000, 0, false, false},
      {"rundown", kOwnerCity, kPlotRundown, 0, true, false, true, 15000, 0, false, true},
      {"resale running", kOwnerCity, kPlotNormal, 1, true, false, false, 15000, 0, false, false},
      {"too short", kOwnerCity, kPlotNormal, 0, true, false, false, 14999, 0, false, false},
      {"75 % covered", kOwnerCity, kPlotNormal, 0, false, false, false, 15000, value * 3 / 4, false, true},
      {"below 75 %", kOwnerCity, kPlotNormal, 0, false, false, false, 15000, value * 3 / 4 - 1, false, false},
      {"twin listed", kOwnerCity, kPlotNormal, 0, false, true, false, 15000, value, false, false},
      {"twin listed, sold before", kOwnerCity, kPlotNormal, 0, true, true, false, 15000, 0, false, true},
      // Rundown halves the value (25000); 45 % of it is 11250.
      {"rundown, 45 % covered", kOwnerCity, kPlotRundown, 0, false, false, true, 15000, 11250, false, true},
      {"rundown, below 45 %", kOwnerCity, kPlotRundown, 0, false, false, true, 15000, 11249, false, false},
      {"below a third of the worth", kOwnerCity, kPlotNormal, 0, false, false, false, 15000, 0, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Build(20, 0);
    CPlot& plot = Plot(city);
    ASSERT_TRUE(g_CityMap.SetupPlot(city, 1, c.owner, c.rundown, false));
    plot.State = c.state;
    plot.ResaleCountdown = c.resale;
    plot.Property.FurtherCounter = c.soldBefore ? 2 : 0;
    plot.TimeInState = c.msInState;
    // The other plots stay out of the worth unless the Palace is asked for.
    for (int i : {house, listed, officePlot}) ASSERT_TRUE(g_CityMap.SetupPlot(i, kModelOffice, kOwnerCity, false, false));
    if (c.palace) { ASSERT_TRUE(g_CityMap.SetupPlot(house, 6, kOwnerPlayer, false, false)); }
    if (c.twinListed) {
      ASSERT_TRUE(g_CityMap.SetupPlot(listed, 1, kOwnerCity, c.rundown, false));
      Plot(listed).State = kPlotForSale;
    }
    g_Player.Reset();
    g_Player.AddMoney(c.money, false);
    EXPECT_EQ(CEventMgr::QualifiesForSale(plot, 15000), c.qualifies);
  }
}

// Only a city plot a menu can buy goes up for sale: an empty lot, a house, a hotel. A park, shop, service
// or building has no Buy button in its menu, so it never carries a price tag, neither by the schedule nor
// forced.
TEST_F(EventMgrTest, ForSaleTakesOnlyWhatAMenuCanBuy) {
  const struct {
    const char* label;
    int model;
    bool qualifies;
  } cases[] = {
      {"an empty lot", kModelEmptyLot, true},  {"a bungalow", kModelBungalow, true}, {"an inn", 37, true},
      {"a bank", 7, false},                    {"a play park", 23, false},           {"a coffee shop", 27, false},
      {"a PH&Lucket office", 10, false},       {"a park cinema", kModelParkCinema, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Build(20, 0);
    for (int i = 0; i < g_CityMap.GetPlotCount(); ++i)
      ASSERT_TRUE(g_CityMap.SetupPlot(i, c.model, kOwnerCity, false, false));
    for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
      CPlot& plot = Plot(i);
      plot.State = kPlotNormal;
      plot.ResaleCountdown = 0;
      plot.Property.FurtherCounter = 2;  // sold before: money and worth do not matter
      plot.TimeInState = 15000;
    }
    EXPECT_EQ(CEventMgr::QualifiesForSale(Plot(city), 15000), c.qualifies);
    EXPECT_EQ(g_EventMgr.ForceForSaleEvent(), c.qualifies);
    EXPECT_EQ(g_CityMap.CountPlotsInState(kPlotForSale), c.qualifies ? 1 : 0);
  }
}

TEST_F(EventMgrTest, ForSaleTakesASecondPlotAfterTwentyFiveSecondsWhileTheCitySells) {
  // In visiting order: a player's house, a city Townhome sold before, a third plot that the city lists
  // for sale (or not), a player's house.
  auto lay = [this](bool cityListing, int secondMs) {
    Build(20, 0);
    const int order[] = {g_EventMgr.GetForSaleOrder(0), g_EventMgr.GetForSaleOrder(1), g_EventMgr.GetForSaleOrder(2),
                         g_EventMgr.GetForSaleOrder(3)};
    ASSERT_TRUE(g_CityMap.SetupPlot(order[0], 1, kOwnerPlayer, false, false));
    ASSERT_TRUE(g_CityMap.SetupPlot(order[1], 3, kOwnerCity, false, false));
    ASSERT_TRUE(g_CityMap.SetupPlot(order[2], 2, cityListing ? kOwnerCity : kOwnerPlayer, false, false));
    ASSERT_TRUE(g_CityMap.SetupPlot(order[3], 1, kOwnerPlayer, false, false));
    for (int i : order) Plot(i).State = kPlotNormal;
    if (cityListing) Plot(order[2]).State = kPlotForSale;
    Plot(order[1]).Property.FurtherCounter = 1;
    Plot(order[1]).TimeInState = secondMs;
    second = order[1];
  };
  lay(false, 26000);
  EXPECT_EQ(Attempt(kEventForSale), 'x');  // no second try while the city sells nothing
  EXPECT_EQ(g_EventMgr.GetForSaleCursor(), 1);
  lay(true, 24999);
  EXPECT_EQ(Attempt(kEventForSale), 'x');
  EXPECT_EQ(g_EventMgr.GetForSaleCursor(), 2);
  EXPECT_EQ(Plot(second).State, kPlotNormal);
  lay(true, 25000);
  EXPECT_EQ(Attempt(kEventForSale), 'F');
  EXPECT_EQ(Plot(second).State, kPlotForSale);
}

TEST_F(EventMgrTest, TheLevelSeedGivesTheVisitingOrder) {
  Build(20, 0);
  std::vector<int> first;
  for (int i = 0; i < 4; ++i) first.push_back(g_EventMgr.GetForSaleOrder(i));
  WinSrand(12345);
  g_EventMgr.Init();
  std::vector<int> again;
  for (int i = 0; i < 4; ++i) again.push_back(g_EventMgr.GetForSaleOrder(i));
  EXPECT_EQ(first, again);
  std::vector<int> sorted = first;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(g_EventMgr.GetForSaleCursor(), 0);
}

// --- Offers ----------------------------------------------------------------------------------------------

TEST_F(EventMgrTest, OfferPercentAndRounding) {
  const struct {
    const char* label;
    int sameModel, others;  // plots for sale of the model (this one included), of other models
    int percent;
  } cases[] = {{"alone", 1, 0, 100}, {"r 2, s 2", 3, 2, 70}, {"r 0, s 3", 1, 3, 85}, {"floor", 9, 9, 60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    g_CityMap.ClearPlots();
    SetLevel(20, 0);
    for (int i = 0; i < c.sameModel + c.others; ++i) {
      CPlot* plot = g_CityMap.AddPlot(50 + (i % 6) * 160, 60 + (i / 6) * 130, 0);
      ASSERT_NE(plot, nullptr);
      ASSERT_TRUE(g_CityMap.SetupPlot(plot->Index, i < c.sameModel ? 3 : 2, kOwnerPlayer, false, false));
      plot->State = kPlotForSale;
    }
    const CPlot& plot = *g_CityMap.GetPlot(0);
    const int value = plot.Property.GetValue(0);
    EXPECT_EQ(CEventMgr::GetOfferAmount(plot), value * c.percent / 100 / 500 * 500);
    EXPECT_EQ(CEventMgr::GetOfferAmount(plot) % 500, 0);
  }
}

TEST_F(EventMgrTest, OfferWaitsByLevel) {
  const struct {
    int level;
    int wait;
  } cases[] = {{20, 5000}, {2, 25000}, {3, 6000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    Build(c.level, 0);
    Plot(listed).TimeInState = c.wait - 1;
    EXPECT_EQ(Attempt(kEventBuyOffer), 'x');
    Plot(listed).TimeInState = c.wait;
    EXPECT_EQ(Attempt(kEventBuyOffer), 'F');
    EXPECT_EQ(Plot(listed).State, kPlotOfferToBuy);
  }
}

// --- Mail --------------------------------------------------------------------------------------------------

TEST_F(EventMgrTest, MailArrivesEarlyInThePaydayOffTheSelectedPlot) {
  Build(20, 0);
  g_nFrameTime = 4501;
  g_Player.Update();
  g_nFrameTime = 0;
  EXPECT_EQ(Attempt(kEventMail), 'x');
  Build(20, 0);
  g_nFrameTime = 4500;
  g_Player.Update();
  g_nFrameTime = 0;
  g_CityMap.SelectPlot(&Plot(house));
  EXPECT_EQ(Attempt(kEventMail), 'x');  // never on the selected plot
  g_CityMap.ClearSelection();
  EXPECT_EQ(Attempt(kEventMail), 'F');
  // No card left for the level: no mail.
  Build(20, 0);
  g_MailCatalogue.GetCard(0)->timesRead = 1;
  EXPECT_EQ(Attempt(kEventMail), 'x');
}

TEST_F(EventMgrTest, AMetTriggerShortensTheWaitAndGoesFirst) {
  static const char kCards[] =
      "[Mail]\nText=Plain\nIsLucket=0\n"
      "[Mail]\nText=Rich\nIsLucket=1\nTriggerGoal_Type=MONEY\nTriggerGoal_Data1=5000\n";
  Build(20, 0);
  g_MailCatalogue.LoadFromInfo(Info(kCards));
  Plot(house).TimeInState = 8000;
  EXPECT_EQ(Attempt(kEventMail), 'x');  // 10000 ms needed while the goal is unmet
  g_Player.AddMoney(5000, false);
  g_EventMgr.SetCountdown(kEventMail, 60000);
  Frame(1);
  EXPECT_EQ(g_EventMgr.GetRecord(kEventMail).countdown, 20000u - 1);  // cut to 20000
  EXPECT_EQ(Attempt(kEventMail), 'F');                                // 6000 ms suffice now
  EXPECT_EQ(Plot(house).State, kPlotLucketCard);                      // the triggered card's kind
  // Once read, the triggered card is not sent again.
  Build(20, 0);
  g_MailCatalogue.LoadFromInfo(Info(kCards));
  g_Player.AddMoney(5000, false);
  g_MailCatalogue.GetCard(1)->timesRead = 1;
  EXPECT_EQ(g_MailCatalogue.FindTriggeredCard(20), nullptr);
  EXPECT_EQ(Attempt(kEventMail), 'F');
  EXPECT_EQ(Plot(house).State, kPlotPursehallCard);
}

// --- Forced events, owner names, snapshot -----------------------------------------------------------------

TEST_F(EventMgrTest, ForcedEventsAndTheirRefusalOnceGoalsAreMet) {
  using Force = bool (CEventMgr::*)();
  const struct {
    const char* label;
    Force force;
    bool refusedWhenMet;
  } cases[] = {{"damage", &CEventMgr::ForceDamageEvent, true}, {"mail", &CEventMgr::ForceMailEvent, true},
               {"for sale", &CEventMgr::ForceForSaleEvent, false}, {"buy offer", &CEventMgr::ForceBuyOfferEvent, false},
               {"rowdy", &CEventMgr::ForceRowdyEvent, true},   {"smoke", &CEventMgr::ForceSmokeEvent, true},
               {"medic", &CEventMgr::ForceMedicEvent, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    for (bool met : {false, true}) {
      Build(20, 0);
      g_GoalMgr.SetForcedIncomplete(!met);
      g_GoalMgr.SetForcedComplete(met);
      EXPECT_EQ((g_EventMgr.*c.force)(), !(met && c.refusedWhenMet)) << "goals met " << met;
    }
  }
  // On a tutorial level the forced sale takes an empty city lot; on the second, whose lesson is buying and
  // upgrading a bungalow, a city bungalow.
  Build(3, 0);
  ASSERT_TRUE(g_CityMap.SetupPlot(house, 0, kOwnerCity, false, false));
  EXPECT_TRUE(g_EventMgr.ForceForSaleEvent());
  EXPECT_EQ(Plot(house).State, kPlotForSale);
  EXPECT_EQ(Plot(city).State, kPlotNormal);
  Build(2, 0);
  ASSERT_TRUE(g_CityMap.SetupPlot(house, 0, kOwnerCity, false, false));
  EXPECT_TRUE(g_EventMgr.ForceForSaleEvent());
  EXPECT_EQ(Plot(city).State, kPlotForSale);
  EXPECT_EQ(Plot(house).State, kPlotNormal);
}

// A forced card (level 19's script sends one half a minute in, when the schedule's first card is due too)
// counts as the schedule's: the next card waits the whole interval, so two envelopes never land together.
TEST_F(EventMgrTest, AForcedCardRestartsTheMailCountdown) {
  Build(19, 0);
  g_nGameClock = 30000;
  g_EventMgr.SetCountdown(kEventMail, 1);
  ASSERT_TRUE(g_EventMgr.ForceMailEvent());
  EXPECT_EQ(g_CityMap.CountPlotsInState(kPlotPursehallCard), 1);
  EXPECT_NE(g_EventMgr.GetRecord(kEventMail).lastFire, 0u);
  EXPECT_EQ(g_EventMgr.GetRecord(kEventMail).countdown, 120000u);
  Frame(1);
  EXPECT_EQ(g_CityMap.CountPlotsInState(kPlotPursehallCard), 1) << "no second card in the same moment";
}

TEST_F(EventMgrTest, OfferOwnerNameWithAndWithoutTheKey) {
  char name[64];
  EXPECT_TRUE(GetOfferOwnerName(name, sizeof(name), 0));
  EXPECT_STREQ(name, "A private party");
  EXPECT_FALSE(GetOfferOwnerName(name, sizeof(name), 1));
  static const char kText[] = "[string]\nID=ZIS_FORMAT_OFFER_OWNER_PRIVATE_PARTY\nval=The Smiths\n";
  ASSERT_TRUE(g_GameInfo.Load(kText, static_cast<int32_t>(std::strlen(kText))));
  EXPECT_TRUE(GetOfferOwnerName(name, sizeof(name), 0));
  EXPECT_STREQ(name, "The Smiths");
}

TEST_F(EventMgrTest, SnapshotIs164BytesAndRefusesBadOrder) {
  Build(20, 0);
  Frame(1);
  g_EventMgr.SetCountdown(kEventTaxes, 1234);
  std::vector<uint8_t> block(400);
  auto write = CSnapshotCursor::ForWrite(block.data(), block.size());
  ASSERT_TRUE(g_EventMgr.Save(write));
  ASSERT_EQ(write.Position(), static_cast<size_t>(CEventMgr::kSnapshotSize));
  const CEventMgr saved = g_EventMgr;
  g_EventMgr.Reset();
  auto read = CSnapshotCursor::ForRead(block.data(), write.Position());
  ASSERT_TRUE(g_EventMgr.Load(read));
  EXPECT_EQ(std::memcmp(&saved, &g_EventMgr, sizeof(CEventMgr)), 0);

  const struct {
    const char* label;
    size_t offset;  // the damage countdown at 4, the for-sale countdown at 12, cursor at 16, the order from 20
    int32_t value;
    size_t length;
  } bad[] = {{"cursor 24", 16, 24, 164},
             {"order -1", 20 + 4 * 3, -1, 164},
             {"cut short", 0, 0, 160},
             {"a countdown past a day", 4, 86400001, 164},
             {"a countdown of 2^32 - 1", 12, -1, 164}};
  for (const auto& b : bad) {
    SCOPED_TRACE(b.label);
    std::vector<uint8_t> copy(block.begin(), block.begin() + static_cast<long>(b.length));
    if (b.offset != 0) std::memcpy(copy.data() + b.offset, &b.value, 4);
    g_EventMgr.SetCountdown(kEventTaxes, 99);
    auto bad = CSnapshotCursor::ForRead(copy.data(), copy.size());
    EXPECT_FALSE(g_EventMgr.Load(bad));
    EXPECT_EQ(g_EventMgr.GetRecord(kEventTaxes).countdown, 99u);
  }
}

}  // namespace
