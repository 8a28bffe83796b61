// The city map in play on a headless scene: hit tests, selection and hover, the per-frame plot rules on
// the fake frame time, the earnings tally, the net worth, the background composed from the map picture
// and the house images, the house image manager, and the level map loaded whole.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CityMapFixture.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "game/app/GameFrame.h"
#include "game/app/GameStateFixture.h"
#include "game/app/SpriteRoutines.h"
#include "game/main/SpriteLogicTable.h"
#include "game/play/CityMap.h"
#include "game/play/EventMgr.h"
#include "game/play/GoalMgr.h"
#include "game/play/HouseImageMgr.h"
#include "game/play/LevelMgr.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/PlayStats.h"
#include "game/play/Player.h"
#include "PlotActionLogFixture.h"
#include "game/play/SnapshotCursor.h"
#include "game/playui/Bar.h"
#include "game/playui/TopBar.h"
#include "platform/Win32Window.h"

namespace {

using Calls = std::vector<std::string>;

// Each test starts on career level 5 (mode 0) with no plots, a newly initialised house image
// manager, a reset player, empty level stats and action log, goals not forced incomplete, the top
// bar's redraw flag off and the frame time at 0. Tests that loop over rows change these globals
// again on every row, so each row has to reset whatever it touches.
class CityMapPlayTest : public GameStateFixture {
protected:
  void SetUp() override {
    GameStateFixture::SetUp();
    SetLevel(0, 5);
    g_CityMap.ClearPlots();
    g_HouseImageMgr.Init();
    g_Player.Reset();
    g_LevelStats = CPlayStats();
    g_PlotActionLog = CPlotActionLog();
    g_GoalMgr.SetForcedIncomplete(false);
    g_TopBar.redraw = false;
    g_nPlayStateValue = 2;
    g_nFrameTime = 0;
    // Drains the commands already posted, so Posted() sees only the ones the test itself causes.
    TakeCommands();
  }
  // Puts back the globals that SetUp changes and that other fixtures share; Term pairs with the
  // Init in SetUp.
  void TearDown() override {
    g_GoalMgr.SetForcedIncomplete(false);
    g_CityMap.ClearPlots();
    g_HouseImageMgr.Term();
    g_Player.Reset();
    g_nFrameTime = 0;
    GameStateFixture::TearDown();
  }
  // Writes the mode and level to the globals and the level number to the level manager, so the two
  // agree for the rules under test; the rows use mode 0 for career and 1 for casual.
  static void SetLevel(int mode, int level) {
    g_nGameMode = static_cast<DWORD>(mode);
    g_nCurrentLevel = level;
    g_LevelMgr.SetLevelNumber(level);
  }
  // A plot at (x, y) holding the model for the owner.
  static CPlot* Add(int x, int y, int model, int owner = kOwnerPlayer) {
    // AddPlot and SetupPlot are each checked with EXPECT, so a failure is reported but the test
    // goes on. The plot is returned even when SetupPlot fails, and callers that chain ->State or
    // ->SetState assume the result is not null.
    CPlot* plot = g_CityMap.AddPlot(x, y, 0);
    EXPECT_NE(plot, nullptr);
    if (plot != nullptr) { EXPECT_TRUE(g_CityMap.SetupPlot(plot->Index, model, owner, false, false)); }
    return plot;
  }
  // Each posted MSG yields the low word of its wParam, the command id. The queue is drained, so a
  // second call made right after returns empty.
  static std::vector<WORD> Posted() {
    std::vector<WORD> ids;
    for (const MSG& m : TakeCommands()) ids.push_back(LOWORD(m.wParam));
    return ids;
  }
};

// --- Hit test, selection, hover ------------------------------------------------------------------

// A Bungalow's box (84 x 84, depth 26) at (200, 200) spans x 156..244 and y 182..270 with the slack.
TEST_F(CityMapPlayTest, HitTest) {
  // The state column takes raw plot states. States 1, 3, 7, 8, 9, 17 and 26 add an icon box that
  // stretches the hit test up to y 166 but not to 165; states 0 and 18 add none.
  struct Row {
    const char* what;
    int state;
    int x, y;
    int hit;              // plot index, -1 none
    bool second = false;  // a second Bungalow at (260, 200), its box overlapping the first
  };
  // With plots at x 200 and 260 the boxes overlap. At x 235 the distances are 35 and 25, so plot 1
  // wins; at x 230 both are 30 and the earlier plot 0 is kept.
  const Row rows[] = {
      {"left edge", 0, 156, 226, 0},       {"past the left edge", 0, 155, 226, -1},
      {"right edge", 0, 244, 226, 0},      {"past the right edge", 0, 245, 226, -1},
      {"top edge", 0, 200, 182, 0},        {"above the top", 0, 200, 181, -1},
      {"bottom edge", 0, 200, 270, 0},     {"below the bottom", 0, 200, 271, -1},
      {"icon box: offer", 7, 200, 166, 0}, {"icon box: for sale", 3, 200, 166, 0},
      {"icon box: damaged", 1, 200, 166, 0}, {"icon box: taxes", 8, 200, 166, 0},
      {"icon box: card", 9, 200, 166, 0},  {"icon box: royalty", 26, 200, 166, 0},
      {"icon box: card 17", 17, 200, 166, 0}, {"icon box top", 7, 200, 165, -1},
      {"no icon box when normal", 0, 200, 166, -1}, {"no icon box when rundown", 18, 200, 166, -1},
      {"nearest wins", 0, 235, 226, 1, true}, {"first on a tie", 0, 230, 226, 0, true},
  };
  // The map is cleared for every row, so the plots always get indices 0 and 1.
  for (const Row& r : rows) {
    g_CityMap.ClearPlots();
    Add(200, 200, 1)->State = r.state;
    if (r.second) Add(260, 200, 1);
    CPlot* hit = g_CityMap.PlotAt(r.x, r.y);
    EXPECT_EQ(hit != nullptr ? hit->Index : -1, r.hit) << r.what;
  }
}

// Plot 1 at (500, 560) reaches down to the bar's line: a click at y 600 belongs to the bar and is
// not taken, while one at y 599 selects the plot. Each selection logs the bar menu it opens, 13
// for plot 0's model 1 and 9 for plot 1's model 0. A locked map takes no click, and a disabled
// plot takes the click but stays unselected.
TEST_F(CityMapPlayTest, ClicksSelectUnlessLockedDisabledOrOnTheBar) {
  Add(200, 200, 1);
  Add(500, 560, 0);  // its box reaches below y 600
  struct Row {
    const char* what;
    bool locked;
    bool disabled;
    int x, y;
    bool taken;
    int selected;
    Calls calls;
  };
  const Row rows[] = {
      {"a plot", false, false, 200, 226, true, 0, {"BarMenu 13 deferred 0"}},
      {"the bar's line", false, false, 500, 600, false, -1, {}},
      {"above the bar", false, false, 500, 599, true, 1, {"BarMenu 9 deferred 0"}},
      {"locked map", true, false, 200, 226, false, -1, {}},
      {"disabled plot", false, true, 200, 226, true, -1, {}},
  };
  // The selection, the log, the lock and plot 0's disabled flag are set anew on every row, so the
  // rows do not depend on their order.
  for (const Row& r : rows) {
    g_CityMap.ClearSelection();
    g_PlotActionLog = CPlotActionLog();
    g_CityMap.SetLocked(r.locked);
    g_CityMap.GetPlot(0)->InputDisabled = r.disabled;
    EXPECT_EQ(g_CityMap.OnClick(r.x, r.y), r.taken) << r.what;
    EXPECT_EQ(g_CityMap.GetSelectedIndex(), r.selected) << r.what;
    EXPECT_EQ(g_PlotActionLog.calls, r.calls) << r.what;
  }
}

// In every row the plot shows a card or a check: selecting it puts the plot back to normal and
// posts exactly one dialog command. A damaged plot, selected afterwards, keeps its state and posts
// nothing.
TEST_F(CityMapPlayTest, SelectingACardOrCheckPostsItsDialog) {
  Add(200, 200, 1);
  const struct {
    int state;
    WORD command;
  } rows[] = {{kPlotLucketCard, 45247}, {kPlotPursehallCard, 45264}, {kPlotRoyaltyCheck, 45254}};
  for (const auto& r : rows) {
    CPlot* plot = g_CityMap.GetPlot(0);
    plot->SetState(r.state);
    g_CityMap.SelectPlot(plot);
    EXPECT_EQ(plot->State, kPlotNormal) << r.state;
    EXPECT_EQ(Posted(), std::vector<WORD>{r.command}) << r.state;
  }
  g_CityMap.GetPlot(0)->SetState(kPlotDamaged);
  g_CityMap.SelectPlot(g_CityMap.GetPlot(0));
  EXPECT_EQ(g_CityMap.GetPlot(0)->State, kPlotDamaged);
  EXPECT_TRUE(Posted().empty());
}

// On level 5 a click on empty map at (700, 300) is taken, drops the selection and logs menu 1. On
// level 2 the same click is not taken and the selection stays.
TEST_F(CityMapPlayTest, AMissOpensTheMoneyMenuExceptOnTutorialLevels) {
  Add(200, 200, 1);
  g_CityMap.SelectPlot(g_CityMap.GetPlot(0));
  EXPECT_TRUE(g_CityMap.OnClick(700, 300));
  EXPECT_EQ(g_CityMap.GetSelectedIndex(), -1);
  EXPECT_EQ(g_PlotActionLog.calls, Calls{"BarMenu 1 deferred 0"});

  SetLevel(0, 2);
  g_PlotActionLog = CPlotActionLog();
  g_CityMap.SelectPlot(g_CityMap.GetPlot(0));
  EXPECT_FALSE(g_CityMap.OnClick(700, 300));
  EXPECT_EQ(g_CityMap.GetSelectedIndex(), 0);
  EXPECT_TRUE(g_PlotActionLog.calls.empty());
}

TEST_F(CityMapPlayTest, HoverFollowsTheMouseButSkipsDisabledPlotsAndWaitsWhileLocked) {
  Add(200, 200, 1);
  Add(400, 200, 1);
  g_CityMap.OnMouseMove(200, 226);
  EXPECT_EQ(g_CityMap.GetHoveredIndex(), 0);
  // Moving onto a disabled plot clears the hover instead of leaving it on plot 0.
  g_CityMap.GetPlot(1)->InputDisabled = true;
  g_CityMap.OnMouseMove(400, 226);
  EXPECT_EQ(g_CityMap.GetHoveredIndex(), -1);
  g_CityMap.OnMouseMove(200, 226);
  g_CityMap.SetLocked(true);
  g_CityMap.OnMouseMove(700, 500);
  EXPECT_EQ(g_CityMap.GetHoveredIndex(), 0) << "unchanged while locked";
  g_CityMap.SetLocked(false);
  // Once the map is unlocked, the same move off every plot clears the hover.
  g_CityMap.OnMouseMove(700, 500);
  EXPECT_EQ(g_CityMap.GetHoveredIndex(), -1);
}

// --- Per-frame plot rules ------------------------------------------------------------------------

TEST_F(CityMapPlayTest, PerFrameRules) {
  // Rows fill their fields by position, so a row that sets a later field, such as paydayLeft or
  // calls, has to spell out every field before it.
  struct Row {
    const char* what;
    int model;
    int owner;
    int state;
    int ms;      // one frame of this length
    int expect;  // the state after it
    int mode = 0;
    int level = 5;
    bool prime = false;
    bool rundown = false;
    bool selected = false;
    int helper = -1;       // a model the player also holds, on a plot of its own
    int cards = 0;         // cards taken this level (the Refinery's counter)
    int paydayLeft = -1;   // payday timer: -1 not running, else the ms it has left
    Calls calls = {};
  };
  // Worked thresholds from the rows. An offer (state 7) turns to 3 after 25000 ms unless it is
  // selected or on a tutorial level. A city sale (3) turns to 0 after 40000 ms, or after 60000
  // when prime, and to 18 when rundown. A Refinery (model 21) goes to 26 at 30000 ms with no
  // cards, at 60000 with 3, at 65000 with 7 and at 120000 with 20. A check in state 26 clears at
  // 30000.
  const Row rows[] = {
      {"offer at 25000", 1, 1, 7, 25000, 7},
      {"offer after 25000", 1, 1, 7, 25001, 3},
      {"offer selected", 1, 1, 7, 25001, 7, 0, 5, false, false, true},
      {"offer on a tutorial level", 1, 1, 7, 25001, 7, 0, 2},
      {"city sale at 40000", 1, 0, 3, 40000, 3},
      {"city sale after 40000", 1, 0, 3, 40001, 0, 0, 5, false, false, false, -1, 0, -1, {"HoldEvents 1000"}},
      {"rundown city sale", 1, 0, 3, 40001, 18, 0, 5, false, true, false, -1, 0, -1, {"HoldEvents 1000"}},
      {"prime city sale at 60000", 1, 0, 3, 60000, 3, 0, 5, true},
      {"prime city sale after 60000", 1, 0, 3, 60001, 0, 0, 5, true, false, false, -1, 0, -1, {"HoldEvents 1000"}},
      {"city sale selected", 1, 0, 3, 40001, 3, 0, 5, false, false, true},
      {"city sale on a tutorial level", 1, 0, 3, 40001, 3, 0, 3},
      {"the player's listing stays", 1, 1, 3, 90000, 3},
      // A card counts down 30000 ms from its arrival, whatever the payday's timer says.
      {"card with payday near", 1, 1, 9, 16, 9, 0, 5, false, false, false, -1, 0, 400},
      {"card without a payday timer", 1, 1, 17, 16, 17},
      {"card with 501 ms left", 1, 1, 9, 29499, 9, 0, 5, false, false, false, -1, 0, 1000},
      {"card with 500 ms left", 1, 1, 9, 29500, 9, 0, 5, false, false, false, -1, 0, 1000},
      {"card with 499 ms left", 1, 1, 9, 29501, 0, 0, 5, false, false, false, -1, 0, 1000, {"HoldEvents 1000"}},
      {"card 17 with 499 ms left", 1, 1, 17, 29501, 0, 0, 5, false, false, false, -1, 0, -1, {"HoldEvents 1000"}},
      {"park dirty, career 13", 23, 1, 0, 10001, 14, 0, 13},
      {"park clean at its wait", 23, 1, 0, 10000, 0, 0, 13},
      {"park clean, career 12", 23, 1, 0, 10001, 0, 0, 12},
      {"park dirty, casual 5", 23, 1, 0, 10001, 14, 1, 5},
      {"park clean, casual 4", 23, 1, 0, 10001, 0, 1, 4},
      {"park clean with a Garden Center", 23, 1, 0, 10001, 0, 0, 13, false, false, false, 20},
      {"Garden Center cleans", 23, 1, 14, 16, 0, 0, 13, false, false, false, 20},
      {"dirty without it", 23, 1, 14, 16, 14, 0, 13},
      {"help wanted at 999", 27, 1, 0, 10001, 13, 0, 999},
      {"no help wanted below 999", 27, 1, 0, 10001, 0, 0, 998},
      {"Business Center helps", 27, 1, 13, 16, 0, 0, 999, false, false, false, 22},
      {"Refinery, 0 cards, at 29999", 21, 1, 0, 29999, 0},
      {"Refinery, 0 cards, at 30000", 21, 1, 0, 30000, 26},
      {"Refinery, 3 cards, at 59999", 21, 1, 0, 59999, 0, 0, 5, false, false, false, -1, 3},
      {"Refinery, 3 cards, at 60000", 21, 1, 0, 60000, 26, 0, 5, false, false, false, -1, 3},
      {"Refinery, 7 cards, at 65000", 21, 1, 0, 65000, 26, 0, 5, false, false, false, -1, 7},
      {"Refinery, 7 cards, at 64999", 21, 1, 0, 64999, 0, 0, 5, false, false, false, -1, 7},
      {"Refinery, 20 cards, capped", 21, 1, 0, 120000, 26, 0, 5, false, false, false, -1, 20},
      {"Refinery, 20 cards, below the cap", 21, 1, 0, 119999, 0, 0, 5, false, false, false, -1, 20},
      {"Refinery selected", 21, 1, 0, 30000, 0, 0, 5, false, false, true},
      {"royalty check shown 29999", 21, 1, 26, 29999, 26},
      {"royalty check gone at 30000", 21, 1, 26, 30000, 0},
      {"Water Works clear a flood", 1, 1, 20, 16, 0, 0, 5, false, false, false, 12},
      {"flood stays", 1, 1, 20, 16, 20},
      {"Utility Co clears an outage", 1, 1, 24, 16, 0, 0, 5, false, false, false, 31},
      {"outage stays", 1, 1, 24, 16, 24},
  };
  // The park (model 23) and help-wanted (model 27) rows rest on the 10 s first waits set below:
  // 10001 ms triggers them and 10000 does not. The park needs career level 13 or casual level 5,
  // and help wanted needs level 999. Holding helper model 20, 22, 12 or 31 prevents the matching
  // state or clears it.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    g_CityMap.ClearPlots();
    g_Player.Reset();
    SetLevel(r.mode, r.level);
    // Setting the first park and help-wanted waits to 10 s puts their thresholds at 10000 ms.
    CLevelParams& params = g_LevelMgr.GetParams();
    params.parkDirtyFirstTimeSecs = 10;
    params.helpWantedFirstTimeSecs = 10;
    params.helpWantedMaxEvents = 2;
    g_LevelStats = CPlayStats();
    g_LevelStats.Add(kCountCardsOpened, r.cards);
    // The timer is started, the frame time is set to its duration less paydayLeft, and one Update
    // spends that time, so paydayLeft ms are left on the payday timer before the plot is added.
    // With 1000 left, a card (state 9) holds through 29500 ms and clears at 29501, when 30000 -
    // 29501 = 499 ms of it remain.
    if (r.paydayLeft >= 0) {
      g_Player.StartPaydayTimer();
      g_nFrameTime = g_Player.GetPaydayTimer().GetDuration() - static_cast<DWORD>(r.paydayLeft);
      g_Player.Update();
    }
    CPlot* plot = Add(200, 200, r.model, r.owner);
    ASSERT_NE(plot, nullptr);
    if (r.prime) plot->Prime = r.model;
    plot->Property.Rundown = r.rundown;
    plot->SetState(r.state);
    if (r.helper >= 0) Add(600, 200, r.helper);
    if (r.selected) g_CityMap.SelectPlot(plot);
    // Reset just before the frame, so any countdown found on the damage event afterwards was set
    // by this Update alone.
    g_EventMgr.Reset();
    g_nFrameTime = static_cast<DWORD>(r.ms);
    plot->Update();
    EXPECT_EQ(plot->State, r.expect);
    // The scheduler's hold, as the events' countdowns show it.
    Calls calls;
    // In these rows only the ends of a city sale or of a card set this hold, and always to 1000.
    if (const uint32_t held = g_EventMgr.GetRecord(kEventDamage).countdown; held != 0)
      calls.push_back("HoldEvents " + std::to_string(held));
    EXPECT_EQ(calls, r.calls);
  }
}

TEST_F(CityMapPlayTest, HelpArrivingRestartsTheShopCycleWhereTheCallStoppedIt) {
  SetLevel(0, 999);
  CPlot* shop = Add(200, 200, 27);
  Add(600, 200, 22);  // a working Business Center
  // 1234 ms is the job time that a help-wanted call stores when it stops the shop, as
  // HelpWantedStopsTheShopsJobAndCountsItsCalls shows. With the Business Center held, one 16 ms
  // frame ends the call and resumes the job from that time, 1234 + 16 = 1250.
  shop->Property.HeldJobElapsed = 1234;
  shop->SetState(kPlotHelpWanted);
  g_CityMap.SelectPlot(shop);
  g_PlotActionLog = CPlotActionLog();
  g_nFrameTime = 16;
  shop->Update();
  EXPECT_EQ(shop->State, kPlotNormal);
  EXPECT_EQ(shop->Job.Kind, kJobShopIncome);
  EXPECT_EQ(shop->Job.Elapsed, 1234 + 16);  // the frame runs on the restarted cycle
  // The rule moves the plot on by itself: the menu that follows is guarded against presses.
  EXPECT_EQ(g_PlotActionLog.calls, Calls{"BarMenu 28 by itself"});
}

TEST_F(CityMapPlayTest, CompoundingOnlyFromLevel999) {
  // A 10 s interval and one 20000 ms frame pass through the whole map's Update. On level 999 the
  // tax level and the damage level both reach 2; on 998 both stay at 0.
  for (int level : {998, 999}) {
    g_CityMap.ClearPlots();
    SetLevel(0, level);
    g_LevelMgr.GetParams().taxesCompoundIntervalSecs = 10;
    CPlot* taxed = Add(200, 200, 1);
    CPlot* damaged = Add(400, 200, 1);
    taxed->SetState(kPlotTaxesDue);
    damaged->SetState(kPlotDamaged);
    g_nFrameTime = 20000;
    g_CityMap.Update();
    EXPECT_EQ(taxed->Property.TaxLevel, level == 999 ? 2 : 0) << level;
    EXPECT_EQ(damaged->Property.DamageLevel, level == 999 ? 2 : 0) << level;
  }
}

TEST_F(CityMapPlayTest, HelpWantedStopsTheShopsJobAndCountsItsCalls) {
  SetLevel(0, 999);
  CLevelParams& params = g_LevelMgr.GetParams();
  params.helpWantedFirstTimeSecs = 10;
  params.helpWantedIntervalSecs = 20;
  params.helpWantedMaxEvents = 2;
  CPlot* shop = Add(200, 200, 27);
  shop->Job.Kind = kJobShopIncome;
  shop->Job.Elapsed = 1234;
  // 10001 ms passes the 10 s first wait: the call stops the shop's job and keeps its 1234 ms in
  // HeldJobElapsed.
  g_nFrameTime = 10001;
  shop->Update();
  EXPECT_EQ(shop->State, kPlotHelpWanted);
  EXPECT_EQ(shop->Property.HeldJobElapsed, 1234);
  EXPECT_EQ(shop->Job.Kind, kJobNone);
  shop->SetState(kPlotNormal);
  // The next call waits the 20 s interval: a 20000 ms frame falls one short, and the 1 ms frame
  // after it makes 20001.
  g_nFrameTime = 20000;
  shop->Update();
  EXPECT_EQ(shop->State, kPlotNormal) << "the second call waits the interval";
  g_nFrameTime = 1;
  shop->Update();
  EXPECT_EQ(shop->State, kPlotHelpWanted);
  shop->SetState(kPlotNormal);
  g_nFrameTime = 100000;
  shop->Update();
  EXPECT_EQ(shop->State, kPlotNormal) << "two calls at most";
  EXPECT_EQ(shop->Property.HelpWantedCount, 2);
}

TEST_F(CityMapPlayTest, TimersAdvanceWithTheFrame) {
  g_LevelMgr.GetParams().damageHouseIntervalSecs = 50;
  g_GoalMgr.SetForcedIncomplete(true);
  CPlot* plot = Add(200, 200, 1);
  plot->ResaleCountdown = 100;
  // One 40 ms frame adds 40 to TimeInState, TimeUnsold and OwnerTime and takes it off the resale
  // countdown, 100 down to 60. DamageWait starts at 50000, from the 50 s interval.
  g_nFrameTime = 40;
  plot->Update();
  EXPECT_EQ(plot->TimeInState, 40);
  EXPECT_EQ(plot->TimeUnsold, 40);
  EXPECT_EQ(plot->Property.OwnerTime, 40);
  EXPECT_EQ(plot->ResaleCountdown, 60);
  EXPECT_EQ(plot->DamageWait, 50000);
  g_GoalMgr.SetForcedIncomplete(false);  // no goals: all but the rent goals are complete
  g_nFrameTime = 100;
  plot->Update();
  EXPECT_EQ(plot->ResaleCountdown, 0) << "stops at zero";
  EXPECT_EQ(plot->DamageWait, 80000) << "career: 30000 more once the goals but rent are met";
  plot->SetState(kPlotDamaged);
  // This Update runs another 100 ms in the damaged state, so TimeUnsold stays at the 40 + 100 of
  // the two earlier frames.
  plot->Update();
  EXPECT_EQ(plot->TimeUnsold, 140) << "runs only in states 0 and 3";
}

// --- Earnings tally and worth --------------------------------------------------------------------

TEST_F(CityMapPlayTest, RentAnimationsByLevel) {
  struct Row {
    int mode, level, owned;
    Calls calls;
  };
  // Each entry reads "Earnings index a b". On career level 4 one house gets 3000 and 4500. With
  // three houses the first gets 3000 and 5500, and each later plot adds 500 to a and 325 to b, so
  // 3500 5825. Career level 3 and any casual level give none, and the city's plot at (700, 200)
  // never gets one.
  const Row rows[] = {
      {0, 4, 1, {"Earnings 0 3000 4500"}},
      {0, 4, 3, {"Earnings 0 3000 5500", "Earnings 1 3500 5825", "Earnings 2 4000 6150"}},
      {0, 7, 1, {"Earnings 0 2000 3500"}},
      {0, 11, 3, {"Earnings 0 1500 4000", "Earnings 1 2000 4325", "Earnings 2 2500 4650"}},
      {0, 3, 3, {}},
      {1, 11, 3, {}},
  };
  for (const Row& r : rows) {
    g_CityMap.ClearPlots();
    g_PlotActionLog.calls.clear();
    SetLevel(r.mode, r.level);
    for (int i = 0; i < r.owned; ++i) Add(100 + 100 * i, 200, 1);
    Add(700, 200, 1, kOwnerCity);
    // The return value is the number of animations started, one for each entry logged.
    EXPECT_EQ(g_CityMap.CollectRentAnimations(), static_cast<int>(r.calls.size())) << r.mode << "/" << r.level;
    EXPECT_EQ(g_PlotActionLog.calls, r.calls) << r.mode << "/" << r.level;
  }
}

TEST_F(CityMapPlayTest, NetWorthAndPaydayIcons) {
  g_Player.AddMoney(1000, false);
  EXPECT_EQ(g_CityMap.GetNetWorth(), 1000);
  Add(100, 200, 1);                              // 50000
  Add(200, 200, 2)->SetState(kPlotLucketCard);   // 75000
  Add(300, 200, 3)->SetState(kPlotForSale);      // not counted
  Add(400, 200, 1, kOwnerCity);                  // the city's
  Add(500, 200, 7);                              // a bank is no house
  Add(600, 200, 37);                             // a hotel: rent icon, not worth
  EXPECT_EQ(g_CityMap.GetNetWorth(), 1000 + 50000 + 75000);
  g_PlotActionLog.calls.clear();
  // The return value counts the icons started: one on the house at index 0 and one on the hotel at
  // index 5. The card-showing plot, the listed plot, the city's plot and the bank get none.
  EXPECT_EQ(g_CityMap.StartPaydayIcons(), 2);
  EXPECT_EQ(g_PlotActionLog.calls, (Calls{"RentIcon 0", "RentIcon 5"}));
}

// --- Background ----------------------------------------------------------------------------------

class CityMapBackgroundTest : public CityMapPlayTest {
protected:
  // Adds the map picture sets, the sprite logics and an archive holding model 1's house frames
  // with their paint and landscape overlays, two pictures (GOOD at the fixture size, WIDE one
  // pixel wider), a row of two plots and a layout. The archive is opened only after every file is
  // written. Each house frame n is a red square of side 2 + n, so the size of the drawn square
  // shows which frame was used.
  void SetUp() override {
    CityMapPlayTest::SetUp();
    MakeMapImageSets(*this);
    RegisterSpriteLogics(&scene);
    // Houses of model 1 and their overlays: frame n of the house set is a square of side 2 + n.
    for (int frame = 0; frame < 4; ++frame)
      Write("MAPS/HOUSES/NORMAL/HOUSE1/" + std::to_string(frame) + ".PNG", SolidPng(2 + frame, 2 + frame, 200, 0, 0));
    for (int frame = 1; frame <= 8; ++frame)
      Write("MAPS/HOUSES/NORMAL/HOUSE1/PAINT/" + std::to_string(frame) + ".PNG", SolidPng(1, 1, 0, 0, 200));
    for (int frame = 1; frame <= 3; ++frame)
      Write(std::string("MAPS/HOUSES/NORMAL/HOUSE1/LANDSCAPE/").append(std::to_string(frame)).append(".PNG"),
            SolidPng(1, 1, 0, 200, 0));
    Write("MAPS/IMAGES/BKGNDS/GOOD.PNG", SolidPng(kFixtureMapWidth, kFixtureMapHeight, 10, 20, 30));
    Write("MAPS/IMAGES/BKGNDS/WIDE.PNG", SolidPng(kFixtureMapWidth + 1, kFixtureMapHeight, 10, 20, 30));
    const std::string plots = RowOfPlotsText(2);
    Write("MAPS/PLOTS/TWO.ZIF", fixtures::Bytes(plots.begin(), plots.end()));
    const std::string layout = "[Player Plots]\nHouseModel1=1\n[Game Plots]\nRundownModel1=1\n";
    Write("MAPS/LAYOUTS/TWO.ZIF", fixtures::Bytes(layout.begin(), layout.end()));
    OpenArchive();
    g_HouseImageMgr.SetTheme("Normal");
  }
  // Reads frame 1 of GAME_DUMMY_MAPS, the composed map. 0xDEAD marks a missing frame or a failed
  // lock and differs from every colour these tests draw.
  uint32_t Pixel(int x, int y) {
    CZekFrameImage* composed = sets.FindFrame("GAME_DUMMY_MAPS", 1);
    return composed != nullptr ? ReadPixel(composed, x, y) : 0xDEAD;
  }
  // The 0x00RRGGBB colour at (x, y) of a frame.
  static uint32_t ReadPixel(CZekFrameImage* frame, int x, int y);
};

// Copies the four bytes at x * 4 in row y and keeps the low 24 bits. It ignores the surface's
// pixel masks, so it reads 0x00RRGGBB only from a 32-bit surface on a little-endian host. The
// surface is unlocked before returning, and a failed lock returns 0xDEAD.
uint32_t CityMapBackgroundTest::ReadPixel(CZekFrameImage* frame, int x, int y) {
  CDirSurf* surface = frame->m_pSurface;
  auto* bytes = static_cast<uint8_t*>(surface->Lock(nullptr));
  if (bytes == nullptr) return 0xDEAD;
  const LONG pitch = surface->GetDesc().lPitch;
  uint32_t value = 0;
  std::memcpy(&value, bytes + y * pitch + x * 4, 4);
  surface->Unlock();
  return value & 0xFFFFFF;
}

TEST_F(CityMapBackgroundTest, HousesAreDrawnByOwnerAndRundownWithTheirOverlays) {
  ASSERT_TRUE(g_CityMap.Load("GOOD", "Normal", "TWO", "TWO"));
  // The theme passed as "Normal" is kept upper-cased.
  EXPECT_STREQ(g_HouseImageMgr.GetTheme(), "NORMAL");
  // Move the plots into the small picture and compose again.
  struct Row {
    const char* what;
    int owner;
    bool rundown;
    int paint;
    bool landscaped;
    uint32_t centre;  // the pixel at the plot's position
    uint32_t corner;  // the pixel one up and left of it
  };
  // A colour value of 200 reads back as 0xC8: 0xC80000 is the red house, 0x0000C8 the paint and
  // 0x00C800 the landscape. 0x0A141E is the GOOD picture's 10, 20, 30.
  const Row rows[] = {
      {"city", 0, false, 0, false, 0xC80000, 0xC80000},          // frame 0: 2 x 2 around the spot
      {"player", 1, false, 0, false, 0xC80000, 0xC80000},        // frame 1: 3 x 3
      {"city rundown", 0, true, 0, false, 0xC80000, 0xC80000},   // frame 2: 4 x 4
      {"painted", 1, false, 3, false, 0x0000C8, 0xC80000},       // the colour's frame over it
      {"landscaped", 1, false, 0, true, 0x00C800, 0xC80000},     // the last landscape frame
      {"the city's paint is not drawn", 0, false, 3, false, 0xC80000, 0xC80000},
  };
  CPlot* plot = g_CityMap.GetPlot(0);
  g_CityMap.GetPlot(1)->XMap = 1000;  // off the picture
  for (const Row& r : rows) {
    plot->XMap = 8;
    plot->YMap = 6;
    plot->Property.Owner = r.owner;
    plot->Property.Rundown = r.rundown;
    plot->Property.PaintColor = r.paint;
    plot->Property.Landscaped = r.landscaped;
    ASSERT_TRUE(g_CityMap.BuildBackground()) << r.what;
    EXPECT_EQ(Pixel(8, 6), r.centre) << r.what;
    EXPECT_EQ(Pixel(7, 5), r.corner) << r.what;
    EXPECT_EQ(Pixel(0, 0), 0x0A141Eu) << r.what << ": the map picture around it";
  }
  // Frame size tells the frame: the rundown player's 5 x 5 reaches two pixels left and up of the spot.
  plot->Property.Owner = 1;
  plot->Property.Rundown = true;
  plot->Property.PaintColor = 0;
  plot->Property.Landscaped = false;
  ASSERT_TRUE(g_CityMap.BuildBackground());
  EXPECT_EQ(Pixel(6, 4), 0xC80000u);
  // Without rundown the player's frame is the 3 x 3 one, whose corner is (7, 5), so (6, 4) shows
  // the picture again.
  plot->Property.Rundown = false;
  ASSERT_TRUE(g_CityMap.BuildBackground());
  EXPECT_EQ(Pixel(6, 4), 0x0A141Eu);
  // A construction hides the house; near the top the top bar is told to redraw.
  EXPECT_TRUE(g_TopBar.redraw);
  plot->Job.Kind = kJobConstruct;
  ASSERT_TRUE(g_CityMap.BuildBackground());
  EXPECT_EQ(Pixel(8, 6), 0x0A141Eu);
}

TEST_F(CityMapBackgroundTest, ARedrawnBackgroundHasTheBarAndTheTopBarDrawnAgain) {
  ASSERT_TRUE(g_CityMap.Load("GOOD", "Normal", "TWO", "TWO"));
  g_Bar.Reset();
  g_TopBar.redraw = false;
  // Without a mark, Update leaves the bar without a pending refresh. Once the background is
  // marked, the next Update clears the mark and asks both the bar and the top bar to redraw.
  g_CityMap.Update();
  EXPECT_FALSE(g_Bar.IsRefreshPending());
  g_CityMap.MarkBackgroundForRedraw();
  g_CityMap.Update();
  EXPECT_FALSE(g_CityMap.IsBackgroundRedrawPending());
  EXPECT_TRUE(g_Bar.IsRefreshPending());
  EXPECT_TRUE(g_TopBar.redraw);
  // g_Bar is reset again so its pending refresh does not carry into later tests.
  g_Bar.Reset();
}

TEST_F(CityMapBackgroundTest, MissingPiecesFailTheLoad) {
  EXPECT_FALSE(g_CityMap.Load("NONE", "Normal", "TWO", "TWO")) << "no picture";
  EXPECT_FALSE(g_CityMap.Load("WIDE", "Normal", "TWO", "TWO")) << "a picture of another size";
  EXPECT_FALSE(g_CityMap.Load("GOOD", "Normal", "TWO", "")) << "a name missing";
  // The cases run in order on one fixture. GAME_MAP_TITLE is replaced by a set that has only frame
  // 0, and the load passes only once a set with frame 1 has been made.
  sets.DeleteImageSet("GAME_MAP_TITLE");
  MakeSet("GAME_MAP_TITLE", {0}, 4, 4);
  EXPECT_FALSE(g_CityMap.Load("GOOD", "Normal", "TWO", "TWO")) << "a map title without frame 1";
  MakeSet("GAME_MAP_TITLE", {1}, 4, 4);
  EXPECT_TRUE(g_CityMap.Load("GOOD", "Normal", "TWO", "TWO"));
  sets.DeleteImageSet("GAME_DUMMY_MAPS");
  MakeSet("GAME_DUMMY_MAPS", {0}, kFixtureMapWidth, kFixtureMapHeight);
  // GAME_DUMMY_MAPS must hold frame 1 as well; Pixel reads the composed map from that frame.
  EXPECT_FALSE(g_CityMap.Load("GOOD", "Normal", "TWO", "TWO")) << "a one-frame map set";
}

// A saved map comes back with its picture and sprites, its plots standing where the level's plots file puts
// them: a game saved while the maps had other places (a version before the maps were laid out anew) would
// otherwise stand its houses off their lots.
TEST_F(CityMapBackgroundTest, ASavedMapLoadsWithItsPictureAndSprites) {
  ASSERT_TRUE(g_CityMap.Load("GOOD", "Normal", "TWO", "TWO"));
  EXPECT_TRUE(SpriteIdExists(5304));
  EXPECT_TRUE(SpriteIdExists(5305));
  const CPlot placed = *g_CityMap.GetPlot(1);
  // The level's plots name is set to TWO. The 40-pixel shift that follows moves the plots and
  // their paths away from the places that file gives them before the save.
  std::snprintf(g_LevelMgr.GetParams().plotsName, sizeof(g_LevelMgr.GetParams().plotsName), "%s", "TWO");
  for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
    CPlot* plot = g_CityMap.GetPlot(i);
    plot->YMap += 40;
    for (CPathPoint& point : plot->Path) point.y += 40;
  }
  // The snapshot block is exactly kSnapshotSize, and Save must fill it to the last byte.
  std::vector<uint8_t> block(CCityMap::kSnapshotSize);
  CSnapshotCursor out = CSnapshotCursor::ForWrite(block.data(), block.size());
  ASSERT_TRUE(g_CityMap.Save(out));
  EXPECT_EQ(out.Position(), block.size());
  // Resetting the map, switching the theme and blanking frame 0 mean the checks after the load
  // only pass if the load restores the plots file's positions, the theme (upper-cased) and the map
  // picture.
  g_CityMap.Reset();
  g_HouseImageMgr.SetTheme("Other");
  sets.FindFrame("GAME_DUMMY_MAPS", 0)->m_pSurface->Fill(0);
  CSnapshotCursor in = CSnapshotCursor::ForRead(block.data(), block.size());
  ASSERT_TRUE(g_CityMap.Load(in));
  EXPECT_EQ(g_CityMap.GetPlotCount(), 2);
  EXPECT_EQ(g_CityMap.GetPlot(1)->YMap, placed.YMap);
  EXPECT_EQ(g_CityMap.GetPlot(1)->PathCount, placed.PathCount);
  EXPECT_EQ(g_CityMap.GetPlot(1)->Path[placed.PathCount - 1].y, placed.Path[placed.PathCount - 1].y);
  EXPECT_STREQ(g_HouseImageMgr.GetTheme(), "NORMAL");
  EXPECT_EQ(Pixel(0, 0), 0x0A141Eu);
  EXPECT_TRUE(SpriteIdExists(5304));
}

// --- House image manager -------------------------------------------------------------------------

TEST_F(CityMapBackgroundTest, HouseImageManagerThemesKindsAndReleases) {
  // Set names are the archive path under the upper-cased theme with its parts joined by
  // underscores.
  ASSERT_TRUE(g_HouseImageMgr.LoadModelImage(1, kHouseImagePlain));
  EXPECT_NE(sets.FindSet("MAPS_HOUSES_NORMAL_HOUSE1"), nullptr);
  g_HouseImageMgr.SetTheme("normal");
  EXPECT_TRUE(g_HouseImageMgr.IsLoaded(1, kHouseImagePlain)) << "the same theme keeps its sets";
  EXPECT_FALSE(g_HouseImageMgr.LoadModelImage(42, kHouseImagePlain));
  EXPECT_FALSE(g_HouseImageMgr.LoadModelImage(1, 3)) << "two kinds at once are no kind";
  EXPECT_FALSE(g_HouseImageMgr.LoadModelImage(2, kHouseImagePlain)) << "not in the archive";

  traces.clear();
  // 0x3FF asks for ten kinds at once; the call fails because most of their files are not in the
  // archive.
  EXPECT_FALSE(g_HouseImageMgr.LoadModelImages(1, 0x3FF)) << "most kinds are missing";
  std::vector<std::string> asked;
  for (const std::string& t : traces)
    if (t.rfind("House image set ", 0) == 0) asked.push_back(t.substr(16, t.find(' ', 16) - 16));
  EXPECT_EQ(asked, (std::vector<std::string>{
                       "MAPS_HOUSES_NORMAL_HOUSE1_CONSTRUCT", "MAPS_HOUSES_NORMAL_HOUSE1_LANDSCAPE",
                       "MAPS_HOUSES_NORMAL_HOUSE1_LANDSCAPEGLOW", "MAPS_HOUSES_NORMAL_HOUSE1_PAINT",
                       "MAPS_HOUSES_NORMAL_HOUSE1_PAINTGLOW", "MAPS_HOUSES_NORMAL_HOUSE1_UPGRADE",
                       "MAPS_HOUSES_NORMAL_HOUSE1_ANI", "MAPS_HOUSES_NORMAL_HOUSE1_RESTORE"}))
      << "the plain kind is loaded already and demolition frames only come on demand";
  EXPECT_TRUE(g_HouseImageMgr.IsLoaded(1, kHouseImagePaint));

  g_HouseImageMgr.ReleaseModelImages(1, kHouseImagePaint);
  EXPECT_FALSE(g_HouseImageMgr.IsLoaded(1, kHouseImagePaint));
  EXPECT_EQ(sets.FindSet("MAPS_HOUSES_NORMAL_HOUSE1_PAINT"), nullptr);
  EXPECT_NE(sets.FindSet("MAPS_HOUSES_NORMAL_HOUSE1"), nullptr);

  // A theme of 60 characters is cut to 49.
  g_HouseImageMgr.SetTheme(std::string(60, 'w').c_str());
  EXPECT_EQ(std::strlen(g_HouseImageMgr.GetTheme()), 49u);
  EXPECT_EQ(sets.FindSet("MAPS_HOUSES_NORMAL_HOUSE1"), nullptr) << "a new theme releases the old one's sets";
  EXPECT_FALSE(g_HouseImageMgr.IsLoaded(1, kHouseImagePlain));
}

TEST_F(CityMapBackgroundTest, OnlyLoadedHouseSetsAreRemade) {
  // Both calls return how many house sets they handled: 0 before any set is loaded, 1 after the
  // plain set of model 1 is loaded, and 0 from Restore after Term.
  EXPECT_EQ(g_HouseImageMgr.RecreateImageSets(), 0);
  ASSERT_TRUE(g_HouseImageMgr.LoadModelImage(1, kHouseImagePlain));
  EXPECT_EQ(g_HouseImageMgr.RecreateImageSets(), 1);
  EXPECT_EQ(g_HouseImageMgr.RestoreImageSets(), 1);
  g_HouseImageMgr.Term();
  EXPECT_EQ(g_HouseImageMgr.RestoreImageSets(), 0) << "no theme";
}

}  // namespace
