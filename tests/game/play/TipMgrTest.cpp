// The tip manager on the headless play screen: the level-1 tutorial played to its end on the fake clock
// (and once more skipped half-way), the speaking guard, the 968-byte record and its refusals, and the
// remaining-time percentage at its limits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CityMapFixture.h"
#include "PlayLevelFixture.h"
#include "engine/graphics/ZekGuiCtrl.h"
#include "engine/graphics/ZekGuiMgr.h"
#include "engine/graphics/ZekScene.h"
#include "game/app/GameFrame.h"
#include "game/app/GameStateMgr.h"
#include "game/app/SaveGame.h"
#include "game/app/SpriteLogics.h"
#include "game/app/SpriteRoutines.h"
#include "game/app/StateFactory.h"
#include "game/app/User.h"
#include "game/app/UserMgr.h"
#include "game/play/CityMap.h"
#include "game/play/HouseJob.h"
#include "game/play/HouseModel.h"
#include "game/play/LevelMgr.h"
#include "game/play/Person.h"
#include "game/play/PlayStandIns.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/Player.h"
#include "game/play/Plot.h"
#include "game/play/SnapshotCursor.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenu.h"
#include "game/playui/LevelSignMgr.h"
#include "game/playui/TalkMgr.h"
#include "game/playui/TipArrow.h"
#include "game/playui/TipMgr.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

namespace {

// Every topic the level-1 script tells, one line each; the prompts repeat.
const char kLevel1Talks[] =
    "[TutYouOwnHouses]\ntext1=a\nLoop=true\n[TutYouCollectRent]\ntext1=a\n[TutClickMoney]\ntext1=a\nLoop=true\n"
    "[TutMoneyMenu]\ntext1=a\n[TutMoneyMenuGoals]\ntext1=a\n[TutConstructHouse0]\ntext1=a\n"
    "[TutConstructHouseClickLot]\ntext1=a\nLoop=true\n[TutConstructHouse2]\ntext1=a\n"
    "[TutConstructHouseClickConstructButton]\ntext1=a\nLoop=true\n[TutConstructHouse4]\ntext1=a\n"
    "[TutConstructHouseClickRamblerButton]\ntext1=a\nLoop=true\n[TutConstructHouse6]\ntext1=a\n"
    "[TutConstructHouse8]\ntext1=a\n[TutUpdatedGoals0]\ntext1=a\n[TutUpdatedGoals2]\ntext1=a\n"
    "[TutUpdatedGoals3]\ntext1=a\n[TutSkipTutorial]\ntext1=a\n[TutDontSellEmptyLot]\ntext1=a\n"
    "[TutOnlyOneMoreRambler]\ntext1=a\n";

// Every topic the level-2 script tells, one line each.
const char kLevel2Talks[] =
    "[TutReviewGoals0]\ntext1=a\n[TutClickMoney]\ntext1=a\nLoop=true\n[TutReviewGoals2]\ntext1=a\n"
    "[TutBuyHouse0]\ntext1=a\n[TutBuyHouse2]\ntext1=a\n[TutBuyHouseClickHouse]\ntext1=a\nLoop=true\n"
    "[TutBuyHouse4]\ntext1=a\n[TutBuyHouseClickBuyButton]\ntext1=a\nLoop=true\n[TutBuyHouse6]\ntext1=a\n"
    "[TutUpgradeHouse0]\ntext1=a\n[TutUpgradeHouse1]\ntext1=a\n[TutUpgradeHouse_HoverOverUpgrade]\ntext1=a\n"
    "[TutUpgradeHouse3]\ntext1=a\n[TutUpgradeHouseClickUpgrade]\ntext1=a\nLoop=true\n"
    "[TutUpgradeHouse5]\ntext1=a\n[TutUpgradeHouse7]\ntext1=a\n[TutUpdatedGoals0]\ntext1=a\n"
    "[TutUpdatedGoals2]\ntext1=a\n[TutUpdatedGoals3]\ntext1=a\n[TutSkipTutorial]\ntext1=a\n"
    "[TutUpgradeReminder]\ntext1=a\n[TutUpgradeOneMore]\ntext1=a\n";

// Level 2: a bungalow of the player, a city bungalow to buy, an empty lot of the player, a city house
// and a second city bungalow for the last step.
const char kLayout2[] =
    "[Plot 1]\nModel=1\nOwner=1\n[Plot 2]\nModel=1\nOwner=0\n[Plot 3]\nModel=0\nOwner=1\n[Plot 4]\nModel=2\nOwner=0\n"
    "[Plot 5]\nModel=1\nOwner=0\n";

// One house of the player, two empty lots of the player and a city house.
const char kLayout[] =
    "[Plot 1]\nModel=1\nOwner=1\n[Plot 2]\nModel=0\nOwner=1\n[Plot 3]\nModel=0\nOwner=1\n[Plot 4]\nModel=2\nOwner=0\n";

class TipMgrTest : public PlayLevelFixture {
protected:
  void SetUp() override {
    PlayLevelFixture::SetUp();
    MakeMapImageSets(*this);
    RegisterSpriteLogics(&scene);
    for (int d = 1; d <= 9; ++d) MakeSet(("GAME_POPUPS_ARROWS_DIR" + std::to_string(d)).c_str(), {1}, 40, 30);
    // The plot menu's buttons.
    for (const char* name : {"BUY", "SELL", "UNLIST", "CONSTRUCTHOUSE", "CONSTRUCTHOTEL", "CONSTRUCTSERVICE",
                             "CONSTRUCTBUILDING", "CONSTRUCTLANDMARK"})
      MakeSet((std::string("GAME_BAR_BUTTONS_") + name).c_str(), {1, 2, 3, 4}, 100, 40);
    WriteMapFiles(*this, "LEVEL01", "LEVEL01", 4, "LEVEL01", kLayout);
    Write("TALKS/LEVELS/LEVEL1.ZIF", fixtures::Bytes(std::begin(kLevel1Talks), std::end(kLevel1Talks) - 1));
    WriteMapFiles(*this, "LEVEL02", "LEVEL02", 5, "LEVEL02", kLayout2);
    Write("TALKS/LEVELS/LEVEL2.ZIF", fixtures::Bytes(std::begin(kLevel2Talks), std::end(kLevel2Talks) - 1));
    // The house menu's buttons, so the upgrade button can be found and hovered.
    for (const char* name : {"REPAIR", "UPGRADE", "DEMOLISH", "INSPECT", "PAINT", "REPAINT", "LANDSCAPE", "PERMIT",
                             "RESTORE", "BUYOFFERLESS", "BUYLOWBALL"})
      MakeSet((std::string("GAME_BAR_BUTTONS_") + name).c_str(), {1, 2, 3, 4}, 100, 40);
    // The levels' other talk files: the talks load only when every file of the level is there.
    for (int level : {1, 2}) {
      Reset();
      g_LevelMgr.SetLevel(level, 0);
      const CLevelParams& p = g_LevelMgr.GetParams();
      for (const std::string& file : {std::string("GENERAL.ZIF"), std::string("WORKER.ZIF"),
                                      std::string("GLOBER.ZIF"), "HOODS/HOOD" + std::to_string(p.hood) + ".ZIF",
                                      "PEOPLE/PERSON" + std::to_string(p.mayor) + ".ZIF"})
        Write("TALKS/" + file, fixtures::Bytes{'#', '\n'});
    }
    OpenArchive();
    Reset();
    TakeCommands();
  }
  void TearDown() override {
    g_bNoAutoSave = 1;
    g_GameStateMgr.Term();
    Reset();
    TakeCommands();
    GameStateFixture::TearDown();
  }
  static void Reset() {
    ResetPlayWorld();
    g_bNoAutoSave = 1;
    g_TipMgr.Term();
  }
  void StartLevel1() { StartLevel(1); }
  void StartLevel(int level) {
    g_nLevelToPlay = level;
    g_nCurrentLevel = level;
    ASSERT_TRUE(EnterPlay(0));
    // The goals sign holds the level until it is clicked away.
    ASSERT_TRUE(RunUntilPlaying(600, 16, true));
  }
  // Every command a frame posted goes to the play state.
  void OnPosted(const MSG& m) override { Play()->OnCommand(0, LOWORD(m.wParam), m.lParam); }
  // Frames until the mayor tells the topic (false after maxMs).
  bool WaitTopic(const char* topic, int maxMs = 60000) {
    for (int t = 0; t < maxMs; t += 16) {
      if (g_Mayor.IsTalking() && std::string(g_Mayor.GetTopicName()) == topic) return true;
      Frame();
    }
    return false;
  }
  bool WaitFor(bool (*condition)(), int maxMs = 60000) {
    for (int t = 0; t < maxMs && !condition(); t += 16) Frame();
    return condition();
  }
  // The player clicks the tab: only an unlocked tab posts its command.
  void ClickTab(int kind) {
    const CBarTab* tab = g_Bar.GetTab(kind);
    ASSERT_NE(tab, nullptr);
    ASSERT_FALSE(tab->locked) << "tab " << kind;
    PostMessageA(nullptr, WM_COMMAND, static_cast<WPARAM>(kind + kBarTabCommandBase), 0);
    Frame();
  }
  static void ExpectAllTabsUnlocked() {
    for (int k = kBarTabMoney; k <= kBarTabPlot; ++k) EXPECT_FALSE(g_Bar.GetTab(k)->locked) << "tab " << k;
  }
  void ExpectOnlyTabUnlocked(int kind) {
    for (int k = kBarTabMoney; k <= kBarTabPlot; ++k) EXPECT_EQ(g_Bar.GetTab(k)->locked, k != kind) << "tab " << k;
  }
  // The player clicks the plot where it is drawn.
  void ClickPlot(int index) {
    const CPlot* plot = g_CityMap.GetPlot(index);
    ASSERT_NE(plot, nullptr);
    Play()->OnLButtonDown(0, plot->XMap, plot->YMap + GetHouseModelAnchor(plot->Property.Model).depth);
    Frame();
  }
  // The player clicks the control of the open menu; a menu that has not got its own buttons yet is
  // driven by what the button does.
  void ClickControl(int id, void (*without)()) {
    CZekGuiMgr* gui = CBarMenu::GetPlayGui();
    CZekGuiCtrl* control = gui != nullptr ? gui->FindControl(id) : nullptr;
    if (control == nullptr) {
      without();
    } else {
      EXPECT_EQ(control->m_flags & (kGuiDisabled | kGuiClickThrough), 0u) << id;
      PostMessageA(nullptr, WM_COMMAND, static_cast<WPARAM>(id), 0);
    }
    Frame();
    Frame();  // a menu asked for by a button opens on the next message
  }
  static int Arrows() { return CountSpritesById(kTipArrowSpriteId); }
  static int Step() { return g_TipMgr.GetStep(kStepTutorial); }
};

// --- The level-1 tutorial ---------------------------------------------------------------------------

TEST_F(TipMgrTest, TheFirstTutorialLeadsFromTheMoneyTabToTheFirstHouseAndUnlocksThePlayScreen) {
  StartLevel1();
  ASSERT_TRUE(g_TipMgr.AreTipsOn());
  EXPECT_EQ(g_CityMap.GetPlot(1)->InputDisabled, true);

  ASSERT_TRUE(WaitTopic("TutYouOwnHouses"));
  EXPECT_EQ(Arrows(), 1);  // the one house of the player

  ASSERT_TRUE(WaitTopic("TutYouCollectRent"));
  EXPECT_TRUE(g_Mayor.IsHeld());
  ExpectOnlyTabUnlocked(kBarTabMoney);
  EXPECT_GE(Arrows(), 1);
  // The held tip waits for the tab however long the player takes.
  for (int i = 0; i < 200; ++i) Frame();
  EXPECT_EQ(Step(), 2);
  ClickTab(kBarTabMoney);
  Frame();
  EXPECT_EQ(g_Bar.GetOpenMenuKind(), 1);
  EXPECT_EQ(Step(), 3);
  ExpectOnlyTabUnlocked(kBarTabNone);

  ASSERT_TRUE(WaitTopic("TutMoneyMenu"));
  ASSERT_TRUE(WaitTopic("TutMoneyMenuGoals"));
  ASSERT_TRUE(WaitTopic("TutConstructHouse0"));
  // Only the empty lots of the player take clicks.
  EXPECT_TRUE(g_CityMap.GetPlot(0)->InputDisabled);
  EXPECT_FALSE(g_CityMap.GetPlot(1)->InputDisabled);
  EXPECT_FALSE(g_CityMap.GetPlot(2)->InputDisabled);
  EXPECT_TRUE(g_CityMap.GetPlot(3)->InputDisabled);
  EXPECT_EQ(Arrows(), 2);
  ClickPlot(0);  // the house: swallowed
  EXPECT_EQ(g_CityMap.GetSelectedIndex(), -1);
  ClickPlot(1);
  EXPECT_EQ(g_CityMap.GetSelectedIndex(), 1);
  Frame();
  EXPECT_EQ(g_Bar.GetOpenMenuKind(), 9);
  EXPECT_TRUE(g_CityMap.GetPlot(1)->InputDisabled);

  ASSERT_TRUE(WaitTopic("TutConstructHouse2"));
  ExpectOnlyTabUnlocked(kBarTabNone);
  ClickControl(3045, [] { g_Bar.ShowMenu(10, false); });
  EXPECT_EQ(g_Bar.GetOpenMenuKind(), 10);

  ASSERT_TRUE(WaitTopic("TutConstructHouse4"));
  ClickControl(3061, [] { ASSERT_TRUE(g_CityMap.GetPlot(1)->StartConstruction(kModelBungalow)); });
  ASSERT_TRUE(WaitTopic("TutConstructHouse6"));
  const CPlot* site = g_CityMap.GetPlot(1);
  EXPECT_TRUE(site->Job.Kind != kJobConstruct || site->Job.Elapsed * 10 > site->Job.Duration);
  ASSERT_TRUE(WaitTopic("TutConstructHouse8"));
  EXPECT_EQ(g_CityMap.CountOwnedPlotsOfModel(kModelBungalow), 2);

  ASSERT_TRUE(WaitTopic("TutUpdatedGoals0"));
  ExpectOnlyTabUnlocked(kBarTabMoney);
  if (g_Bar.GetOpenMenuKind() != 1) ClickTab(kBarTabMoney);
  ASSERT_TRUE(WaitTopic("TutUpdatedGoals2"));
  ExpectOnlyTabUnlocked(kBarTabNone);
  ASSERT_TRUE(WaitTopic("TutUpdatedGoals3"));
  EXPECT_FALSE(g_bPlayScreenLocked);
  ClickPlot(2);
  ASSERT_TRUE(WaitFor([] { return !g_TipMgr.AreTipsOn(); }, 5000));
  EXPECT_EQ(Step(), CTipMgr::GetTutorialStepCount(1) + 1);
  ExpectAllTabsUnlocked();
  EXPECT_FALSE(g_CityMap.GetPlot(0)->InputDisabled);
  EXPECT_EQ(g_TipMgr.GetStep(kStepTutorialEnd), 1);
}

TEST_F(TipMgrTest, TheSecondTutorialBuysABungalowAndUpgradesIt) {
  StartLevel(2);
  ASSERT_EQ(g_TipMgr.GetLevel(), 2);
  ASSERT_TRUE(g_TipMgr.AreTipsOn());
  ASSERT_TRUE(WaitTopic("TutReviewGoals0"));
  ExpectOnlyTabUnlocked(kBarTabMoney);
  ClickTab(kBarTabMoney);
  Frame();
  EXPECT_EQ(g_Bar.GetOpenMenuKind(), 1);
  ASSERT_TRUE(WaitTopic("TutReviewGoals2"));
  ExpectOnlyTabUnlocked(kBarTabNone);

  // After five seconds of talk a city bungalow is listed, and only it takes a click.
  ASSERT_TRUE(WaitTopic("TutBuyHouse0"));
  CPlot* sale = g_CityMap.GetPlot(1);
  EXPECT_EQ(sale->State, kPlotNormal);
  ASSERT_TRUE(WaitTopic("TutBuyHouse2"));
  EXPECT_EQ(sale->State, kPlotForSale);
  EXPECT_FALSE(sale->InputDisabled);
  for (int i : {0, 2, 3}) EXPECT_TRUE(g_CityMap.GetPlot(i)->InputDisabled) << i;
  EXPECT_GE(Arrows(), 1);
  ClickPlot(0);  // the player's own bungalow: swallowed
  EXPECT_EQ(g_CityMap.GetSelectedIndex(), -1);
  ClickPlot(1);
  EXPECT_EQ(g_CityMap.GetSelectedIndex(), 1);

  ASSERT_TRUE(WaitTopic("TutBuyHouse4"));
  ClickControl(3024, [] { ASSERT_TRUE(g_CityMap.GetPlot(1)->BuyAtAskingPrice()); });
  ASSERT_TRUE(WaitTopic("TutBuyHouse6"));
  EXPECT_EQ(sale->Property.Owner, kOwnerPlayer);
  ASSERT_TRUE(WaitTopic("TutUpgradeHouse0"));
  if (g_Bar.GetOpenMenuKind() != 13 && g_Bar.GetOpenMenuKind() != 14) g_CityMap.SelectPlot(sale);

  // The upgrade button stays locked until the cursor rested on it for three seconds.
  ASSERT_TRUE(WaitTopic("TutUpgradeHouse1"));
  g_Player.AddMaterials(5000);
  g_Player.AddWorkers(10);
  CZekGuiCtrl* upgrade = CBarMenu::GetPlayGui()->FindControl(3027);
  ASSERT_NE(upgrade, nullptr);
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_NE(upgrade->m_flags & kGuiClickThrough, 0u);
  const int cx = (upgrade->m_rect.left + upgrade->m_rect.right) / 2;
  const int cy = (upgrade->m_rect.top + upgrade->m_rect.bottom) / 2;
  Play()->OnMouseMove(0, cx, cy);
  for (int t = 0; t < 2800; t += 16) Frame();
  EXPECT_EQ(std::string(g_Mayor.GetTopicName()), "TutUpgradeHouse1");
  ASSERT_TRUE(WaitTopic("TutUpgradeHouse3", 2000));
  upgrade = CBarMenu::GetPlayGui()->FindControl(3027);
  ASSERT_NE(upgrade, nullptr);
  EXPECT_EQ(upgrade->m_flags & (kGuiClickThrough | kGuiDisabled), 0u);
  ClickControl(3027, [] { ASSERT_TRUE(g_CityMap.GetPlot(1)->StartUpgrade()); });
  ASSERT_TRUE(WaitTopic("TutUpgradeHouse5"));
  ASSERT_TRUE(WaitTopic("TutUpgradeHouse7", 600000));
  EXPECT_EQ(sale->Property.GetUpgradeCount(), 1);

  ASSERT_TRUE(WaitTopic("TutUpdatedGoals0"));
  ExpectOnlyTabUnlocked(kBarTabMoney);
  if (g_Bar.GetOpenMenuKind() != 1) ClickTab(kBarTabMoney);
  ASSERT_TRUE(WaitTopic("TutUpdatedGoals2"));
  ASSERT_TRUE(WaitTopic("TutUpdatedGoals3"));
  EXPECT_FALSE(g_bPlayScreenLocked);
  EXPECT_EQ(g_CityMap.GetPlot(4)->State, kPlotForSale) << "the other city bungalow";
  ClickPlot(4);
  ASSERT_TRUE(WaitFor([] { return !g_TipMgr.AreTipsOn(); }, 5000));
  EXPECT_EQ(Step(), CTipMgr::GetTutorialStepCount(2) + 1);
  ExpectAllTabsUnlocked();
  EXPECT_EQ(g_TipMgr.GetStep(kStepTutorialEnd), 1);
}

TEST_F(TipMgrTest, SkippingHalfWayEndsTheTutorialAndConfirmsTheSkipOnce) {
  StartLevel1();
  ASSERT_TRUE(WaitTopic("TutYouCollectRent"));
  g_TipMgr.SkipTutorial();
  EXPECT_FALSE(g_TipMgr.AreTipsOn());
  EXPECT_EQ(Step(), kTipStepSkipped);
  EXPECT_FALSE(g_Mayor.IsTalking());
  ExpectAllTabsUnlocked();
  int told = 0;
  for (int i = 0; i < 1500; ++i) {
    Frame();
    if (g_Mayor.IsTalking() && std::string(g_Mayor.GetTopicName()) == "TutSkipTutorial" &&
        g_Mayor.GetTalkElapsed() == 0)
      ++told;
    EXPECT_NE(std::string(g_Mayor.GetTopicName()), "TutMoneyMenu");
  }
  EXPECT_EQ(g_TipMgr.GetStep(kStepTutorialEnd), 3);
  EXPECT_GE(told, 1);
  // A second skip does nothing.
  g_TipMgr.SkipTutorial();
  EXPECT_EQ(g_TipMgr.GetStep(kStepTutorialEnd), 3);
}

TEST_F(TipMgrTest, AStepWhoseTopicTheTalksLackWaits) {
  Write("TALKS/LEVELS/LEVEL1.ZIF", fixtures::Bytes{'#'});
  OpenArchive();
  StartLevel1();
  for (int i = 0; i < 600; ++i) Frame();
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(g_TipMgr.GetStep(kStepTutorialPhase), 0);
  EXPECT_TRUE(g_TipMgr.AreTipsOn());
}

// --- The speaking guard -------------------------------------------------------------------------------

TEST_F(TipMgrTest, ATutorialStepIsToldOnlyToASilentMayorIdleLongEnoughAndARefusalKeepsTheStep) {
  StartLevel1();
  // The level starts with the mayor on screen and idle from 0.
  const struct {
    int idleMs;
    bool talking;
    bool told;
  } kCases[] = {{500, false, false}, {1000, false, false}, {1016, false, true}, {5000, true, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.idleMs);
    g_TipMgr.StartLevel(1);
    g_Mayor.Term();
    ASSERT_TRUE(g_Mayor.Init(1, true));
    if (c.talking) {
      ASSERT_TRUE(g_Mayor.SayTopic("TutMoneyMenu", 0, true));
    }
    for (int t = 0; t < c.idleMs; t += 8) {
      g_nFrameTime = 8;
      g_nGameClock += 8;
      g_Mayor.Update();
    }
    EXPECT_EQ(g_TipMgr.RunScripts(), c.told);
    EXPECT_EQ(Step(), c.told ? 2 : 1);  // the first step waits for nothing once told
    EXPECT_EQ(std::string(g_Mayor.GetTopicName()) == "TutYouOwnHouses", c.told);
  }
  // The refused step is told on a later frame, once the mayor is free again.
  g_Mayor.StopTalking();
  for (int t = 0; t < 1100; t += 8) {
    g_nFrameTime = 8;
    g_nGameClock += 8;
    g_Mayor.Update();
  }
  EXPECT_TRUE(g_TipMgr.RunScripts());
  EXPECT_EQ(Step(), 2);
  // Not in play, nothing runs.
  Play()->SetSubState(kSubIntro);
  g_TipMgr.StartLevel(1);
  EXPECT_FALSE(g_TipMgr.RunScripts());
}

// --- The record ---------------------------------------------------------------------------------------

TEST_F(TipMgrTest, TheRecordRoundTripsIn968BytesAndRefusesBadValues) {
  g_nCurrentLevel = 1;
  g_LevelMgr.SetLevel(1, 0);
  g_TipMgr.StartLevel(1);
  g_TipMgr.SetStep(kStepTutorial, 5);
  g_TipMgr.SetStep(kStepReminderB, 1);
  std::vector<uint8_t> buffer(2000);
  CSnapshotCursor w = CSnapshotCursor::ForWrite(buffer.data(), buffer.size());
  ASSERT_TRUE(g_TipMgr.Save(w));
  ASSERT_EQ(w.Position(), static_cast<size_t>(kTipSaveSize));
  buffer.resize(w.Position());

  g_TipMgr.Term();
  CSnapshotCursor r = CSnapshotCursor::ForRead(buffer.data(), buffer.size());
  ASSERT_TRUE(g_TipMgr.Load(r));
  EXPECT_EQ(r.Position(), buffer.size());
  EXPECT_EQ(g_TipMgr.GetLevel(), 1);
  EXPECT_TRUE(g_TipMgr.AreTipsOn());
  EXPECT_EQ(g_TipMgr.GetStep(kStepTutorial), 5);
  EXPECT_EQ(g_TipMgr.GetStep(kStepReminderB), 1);

  const int lastStep = CTipMgr::GetTutorialStepCount(1) + 1;
  const size_t kStepsAt = 8 + 4 * kTipValueCount;
  const struct {
    const char* what;
    size_t at;
    int32_t value;
    size_t length;
    bool ok;
  } kCases[] = {
      {"the ended chain", kStepsAt, lastStep, buffer.size(), true},
      {"a skipped chain", kStepsAt, kTipStepSkipped, buffer.size(), true},
      {"a step past the chain", kStepsAt, lastStep + 1, buffer.size(), false},
      {"a negative step", kStepsAt, -1, buffer.size(), false},
      {"tips on a level without a tutorial", 0, 4, buffer.size(), false},
      {"a tips-on value of 2", 4, 2, buffer.size(), false},
      {"a short buffer", 0, 1, buffer.size() - 1, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bad = buffer;
    std::memcpy(bad.data() + c.at, &c.value, 4);
    g_TipMgr.StartLevel(1);
    g_TipMgr.SetStep(kStepReminderA, 7);
    CSnapshotCursor br = CSnapshotCursor::ForRead(bad.data(), c.length);
    EXPECT_EQ(g_TipMgr.Load(br), c.ok);
    EXPECT_EQ(g_TipMgr.GetStep(kStepReminderA), c.ok ? 0 : 7);  // a refused record leaves the manager
  }
}

TEST_F(TipMgrTest, TheRemainingPercentSurvivesALimitOfZeroAndTwelveHours) {
  const struct {
    int32_t limitSecs;
    int32_t remainingMs;
    uint32_t percent;
  } kCases[] = {
      {0, 300000, 50},                // no limit: 600000 ms
      {43200, 43200000, 100},         // 12 hours: remaining × 100 passes 32 bits
      {43200, 21600000, 50},
      {600, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.limitSecs);
    g_LevelMgr.GetParams().levelTimeSecs = c.limitSecs;
    g_nLevelTimeRemainingMs = c.remainingMs;
    EXPECT_EQ(GetTimeRemainingPercent(), c.percent);
  }
}

}  // namespace
