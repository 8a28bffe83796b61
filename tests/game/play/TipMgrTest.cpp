// The tip manager on the headless play screen: the level-1 tutorial played to its end on the fake clock
// (and once more skipped half-way), the speaking guard, the 968-byte record and its refusals, and the
// remaining-time percentage at its limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <cstring>
#include <string>
#include <vector>

#include "CityMapFixture.h"
#include "PlayLevelFixture.h"
#include "engine/core/ZekInfo.h"
#include "engine/graphics/ZekGuiCtrl.h"
#include "engine/graphics/ZekGuiMgr.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/GameFrame.h"
#include "game/app/GameStateMgr.h"
#include "game/app/SaveGame.h"
#include "game/main/SpriteLogicTable.h"
#include "game/app/SpriteRoutines.h"
#include "game/app/StateFactory.h"
#include "game/app/User.h"
#include "game/app/UserMgr.h"
#include "game/play/CityMap.h"
#include "game/play/EventMgr.h"
#include "game/play/MailCatalogue.h"
#include "game/play/Goal.h"
#include "game/play/GoalMgr.h"
#include "game/play/PlayStats.h"
#include "game/play/HouseJob.h"
#include "game/play/HouseModel.h"
#include "game/play/LevelMgr.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/Player.h"
#include "game/play/Plot.h"
#include "game/play/PlotActions.h"
#include "game/play/SnapshotCursor.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarMenuBlueprintFamily.h"
#include "game/playui/BarMenuFacility.h"
#include "game/playui/BarMenuMgr.h"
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

// Every topic the level-3 script tells, one line each.
const char kLevel3Talks[] =
    "[TutReviewGoals0]\ntext1=a\n[TutClickMoney]\ntext1=a\nLoop=true\n[TutReviewGoals2]\ntext1=a\n"
    "[TutConstructHouse0]\ntext1=a\n[TutConstructHouse2]\ntext1=a\n[TutConstructHouse4]\ntext1=a\n"
    "[TutConstructHouse_HoverOverRambler]\ntext1=a\n[TutConstructHouse6]\ntext1=a\n"
    "[TutClickMaterialsTab]\ntext1=a\nLoop=true\n[TutConstructHouse8]\ntext1=a\n"
    "[TutClickMaterialsButton]\ntext1=a\nLoop=true\n[TutConstructHouse10]\ntext1=a\n[TutConstructHouse12]\ntext1=a\n"
    "[TutConstructHouseClickLot]\ntext1=a\nLoop=true\n[TutConstructHouse14]\ntext1=a\n"
    "[TutConstructHouseClickConstructButton]\ntext1=a\nLoop=true\n[TutConstructHouse16]\ntext1=a\n"
    "[TutConstructHouseClickRamblerButton]\ntext1=a\nLoop=true\n[TutConstructHouse18]\ntext1=a\n"
    "[TutUpdatedGoals0]\ntext1=a\n[TutUpdatedGoals2]\ntext1=a\n[TutSellHouse0]\ntext1=a\n"
    "[TutSellHouseClickHouse]\ntext1=a\nLoop=true\n[TutSellHouse2]\ntext1=a\n"
    "[TutSellHouseClickSellButton]\ntext1=a\nLoop=true\n[TutSellHouse4]\ntext1=a\n[TutSellHouse6]\ntext1=a\n"
    "[TutSellHouseClickAcceptlButton]\ntext1=a\nLoop=true\n[TutFinalGoals0]\ntext1=a\n[TutFinalGoals2]\ntext1=a\n"
    "[TutFinalGoals3]\ntext1=a\n[TutSkipTutorial]\ntext1=a\n[TutMaterialsReminder]\ntext1=a\n"
    "[TutConstructReminder]\ntext1=a\n[TutSellReminder]\ntext1=a\n";

// Level 3: a bungalow of the player to sell, two empty lots of the player and a city house.
const char kLayout3[] =
    "[Plot 1]\nModel=1\nOwner=1\n[Plot 2]\nModel=0\nOwner=1\n[Plot 3]\nModel=0\nOwner=1\n[Plot 4]\nModel=2\nOwner=0\n";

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
    WriteMapFiles(*this, "LEVEL03", "LEVEL03", 4, "LEVEL03", kLayout3);
    Write("TALKS/LEVELS/LEVEL3.ZIF", fixtures::Bytes(std::begin(kLevel3Talks), std::end(kLevel3Talks) - 1));
    // The construct, materials and offer menus' buttons, so the steps can point at them.
    for (const char* name : {"HOUSE01", "HOUSE02", "HOUSE03", "HOUSE04", "HOUSE05", "HOUSE06", "BACK", "ACCEPT",
                             "REJECT"})
      MakeSet((std::string("GAME_BAR_BUTTONS_") + name).c_str(), {1, 2, 3, 4}, 100, 40);
    for (int m = 1; m <= 6; ++m)
      MakeSet(("GAME_BAR_RES_BUTTONS_MATERIALS_MAT" + std::to_string(m)).c_str(), {1, 2, 3, 4}, 60, 40);
    // The levels' other talk files: the talks load only when every file of the level is there.
    for (int level : {1, 2, 3}) {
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
  // The control the step asks for takes clicks.
  static void ExpectControlFree(int id) {
    const CZekGuiCtrl* control = CBarMenu::GetPlayGui()->FindControl(id);
    ASSERT_NE(control, nullptr) << id;
    EXPECT_EQ(control->m_flags & (kGuiDisabled | kGuiClickThrough), 0u) << id;
  }
  // The cursor rests on the control for ms.
  void Hover(int id, int ms) {
    const CZekGuiCtrl* control = CBarMenu::GetPlayGui()->FindControl(id);
    ASSERT_NE(control, nullptr) << id;
    Play()->OnMouseMove(0, (control->m_rect.left + control->m_rect.right) / 2,
                        (control->m_rect.top + control->m_rect.bottom) / 2);
    for (int t = 0; t < ms; t += 16) Frame();
  }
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
  // The menu makes its buttons again when the player's materials and workers change: the button is
  // looked up after the frames that follow.
  for (int i = 0; i < 10; ++i) Frame();
  CZekGuiCtrl* upgrade = CBarMenu::GetPlayGui()->FindControl(3027);
  ASSERT_NE(upgrade, nullptr);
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

TEST_F(TipMgrTest, TheThirdTutorialOrdersMaterialsBuildsARamblerAndSellsAHouse) {
  StartLevel(3);
  ASSERT_TRUE(g_TipMgr.AreTipsOn());
  ASSERT_TRUE(WaitTopic("TutReviewGoals0"));
  ExpectOnlyTabUnlocked(kBarTabMoney);
  ClickTab(kBarTabMoney);
  Frame();
  ASSERT_TRUE(WaitTopic("TutReviewGoals2"));
  ExpectOnlyTabUnlocked(kBarTabNone);

  // The first pass shows the way to the rambler's price.
  ASSERT_TRUE(WaitTopic("TutConstructHouse0"));
  for (int i : {0, 3}) EXPECT_TRUE(g_CityMap.GetPlot(i)->InputDisabled) << i;
  ClickPlot(0);  // the bungalow: swallowed
  EXPECT_EQ(g_CityMap.GetSelectedIndex(), -1);
  ClickPlot(1);
  EXPECT_EQ(g_CityMap.GetSelectedIndex(), 1);
  ASSERT_TRUE(WaitTopic("TutConstructHouse2"));
  ExpectControlFree(3045);
  ClickControl(3045, [] { g_Bar.ShowMenu(10, false); });
  ASSERT_EQ(g_Bar.GetOpenMenuKind(), 10);
  ASSERT_TRUE(WaitTopic("TutConstructHouse4"));
  EXPECT_EQ(Arrows() >= 1, true);
  Hover(3061, 3100);
  ASSERT_TRUE(WaitTopic("TutConstructHouse6", 3000));

  // Materials: only the materials tab, then only its first button.
  ExpectOnlyTabUnlocked(kBarTabMaterials);
  for (int i = 0; i < 100; ++i) Frame();
  EXPECT_EQ(Step(), 6);
  ClickTab(kBarTabMaterials);
  ASSERT_EQ(g_Bar.GetOpenMenuKind(), 3);
  ASSERT_TRUE(WaitTopic("TutConstructHouse8"));
  ExpectOnlyTabUnlocked(kBarTabNone);
  ExpectControlFree(3008);
  ClickControl(3008, [] { ASSERT_TRUE(g_Player.BuyMaterials(0)); });
  ASSERT_TRUE(WaitTopic("TutConstructHouse10", 120000));
  EXPECT_GE(g_Player.GetMaterials(), 75);

  // The rambler, on the second lot the player picks.
  ASSERT_TRUE(WaitTopic("TutConstructHouse12"));
  ClickPlot(2);
  EXPECT_EQ(g_CityMap.GetSelectedIndex(), 2);
  ASSERT_TRUE(WaitTopic("TutConstructHouse14"));
  ExpectControlFree(3045);
  ClickControl(3045, [] { g_Bar.ShowMenu(10, false); });
  ASSERT_TRUE(WaitTopic("TutConstructHouse16"));
  ExpectControlFree(3061);
  ClickControl(3061, [] {});
  EXPECT_EQ(g_CityMap.GetPlot(2)->Job.Kind, kJobConstruct);
  ASSERT_TRUE(WaitTopic("TutConstructHouse18", 600000));
  EXPECT_EQ(g_CityMap.GetPlot(2)->Property.Model, kModelBungalow);

  ASSERT_TRUE(WaitTopic("TutUpdatedGoals0"));
  ExpectOnlyTabUnlocked(kBarTabMoney);
  if (g_Bar.GetOpenMenuKind() != 1) ClickTab(kBarTabMoney);
  ASSERT_TRUE(WaitTopic("TutUpdatedGoals2"));

  // Selling: the house, its sell button, the buyer's offer.
  ASSERT_TRUE(WaitTopic("TutSellHouse0"));
  EXPECT_TRUE(g_CityMap.GetPlot(1)->InputDisabled);  // the empty lot
  ClickPlot(0);
  EXPECT_EQ(g_CityMap.GetSelectedIndex(), 0);
  ASSERT_TRUE(WaitTopic("TutSellHouse2"));
  EXPECT_EQ(g_Bar.GetOpenMenuKind(), 13);
  ExpectControlFree(3025);
  ClickControl(3025, [] {});
  EXPECT_EQ(g_CityMap.GetPlot(0)->State, kPlotForSale);
  ASSERT_TRUE(WaitTopic("TutSellHouse4"));
  ASSERT_TRUE(WaitTopic("TutSellHouse6", 60000));
  EXPECT_EQ(g_CityMap.GetPlot(0)->State, kPlotOfferToBuy);
  if (g_Bar.GetOpenMenuKind() != 18) ClickPlot(0);
  ASSERT_EQ(g_Bar.GetOpenMenuKind(), 18);
  ExpectControlFree(3351);
  CZekGuiCtrl* reject = CBarMenu::GetPlayGui()->FindControl(3352);
  ASSERT_NE(reject, nullptr);
  EXPECT_NE(reject->m_flags & kGuiDisabled, 0u);
  ClickControl(3351, [] {});
  EXPECT_NE(g_CityMap.GetPlot(0)->Property.Owner, kOwnerPlayer);

  // The goals one last time, on the money tab: the arrow of the next line points at them.
  ASSERT_TRUE(WaitTopic("TutFinalGoals0"));
  ExpectOnlyTabUnlocked(kBarTabMoney);
  if (g_Bar.GetOpenMenuKind() != 1) ClickTab(kBarTabMoney);
  ASSERT_TRUE(WaitTopic("TutFinalGoals2"));
  EXPECT_EQ(g_Bar.GetOpenMenuKind(), 1);
  ASSERT_TRUE(WaitTopic("TutFinalGoals3"));
  EXPECT_FALSE(g_bPlayScreenLocked);
  ExpectAllTabsUnlocked();
  ClickPlot(1);
  ASSERT_TRUE(WaitFor([] { return !g_TipMgr.AreTipsOn(); }, 5000));
  EXPECT_EQ(Step(), CTipMgr::GetTutorialStepCount(3) + 1);
  EXPECT_EQ(g_TipMgr.GetStep(kStepTutorialEnd), 1);
  const CZekGuiCtrl* skip = CBarMenu::GetPlayGui()->FindControl(kCmdSkipTutorial);
  if (skip != nullptr) { EXPECT_NE(skip->m_flags & kGuiDisabled, 0u); }

  // The reminders after the tutorial: one more house to sell once two were built.
  g_CityMap.ClearSelection();
  ASSERT_TRUE(WaitTopic("TutConstructReminder", 20000) || g_Player.GetMaterials() < 101);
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

// Skipped at once, the second tutorial still lists a city bungalow (the skip's confirmation forces the
// sale), and once that one is bought the reminder lists the other: the level's two purchases can be made.
TEST_F(TipMgrTest, ASkippedSecondTutorialStillListsCityBungalowsToBuy) {
  StartLevel(2);
  ASSERT_TRUE(g_TipMgr.AreTipsOn());
  g_TipMgr.SkipTutorial();
  ASSERT_FALSE(g_TipMgr.AreTipsOn());
  const auto listed = [] { return g_CityMap.CountPlotsInStateOfModel(kPlotForSale, kModelBungalow); };
  for (int t = 0; t < 20000 && listed() == 0; t += 16) Frame();
  ASSERT_EQ(listed(), 1) << "no bungalow went up for sale after the skip";
  EXPECT_EQ(g_TipMgr.GetStep(kStepTutorialEnd), 3);
  CPlot* first = g_CityMap.GetPlot(1)->State == kPlotForSale ? g_CityMap.GetPlot(1) : g_CityMap.GetPlot(4);
  ASSERT_EQ(first->State, kPlotForSale);
  g_Player.AddMoney(1000000, false);
  ASSERT_TRUE(first->BuyAtAskingPrice());
  for (int t = 0; t < 20000 && listed() == 0; t += 16) Frame();
  EXPECT_EQ(listed(), 1) << "the second city bungalow never went up for sale";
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
      {"a level of 1000", 0, 1000, buffer.size(), false},
      {"the tips of another level", 0, 2, buffer.size(), false},
      // Each step slot holds what play gives it: flags 0 or 1, counts from 0, the rejected-offer tips at
      // most three times, any time of the game clock, a menu kind of the bar's.
      {"a flag of 2", kStepsAt + 4 * kStepReminderA, 2, buffer.size(), false},
      {"a level tip flag of -1", kStepsAt + 4 * kStepLevelTips, -1, buffer.size(), false},
      {"a fourth offer-less tip", kStepsAt + 4 * kStepOfferLessTold, 4, buffer.size(), false},
      {"a negative prompt count", kStepsAt + 4 * kStepPromptCount, -1, buffer.size(), false},
      {"the largest prompt count", kStepsAt + 4 * kStepPromptCount, INT32_MAX, buffer.size(), true},
      {"a negative hover time", kStepsAt + 4 * kStepHoverMs, -1, buffer.size(), false},
      {"a stamp at -2^31", kStepsAt + 4 * kStepSkipHintAt, INT32_MIN, buffer.size(), true},
      {"a menu no bar has", kStepsAt + 4 * kStepLevelMenuKind, 777, buffer.size(), false},
      {"the money menu", kStepsAt + 4 * kStepLevelMenuKind, 1, buffer.size(), true},
      {"a slot no script reads", kStepsAt + 4 * (kTipValueCount - 1), INT32_MIN, buffer.size(), true},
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

// --- The general, career and casual tips --------------------------------------------------------------

namespace tips {

// Every general, career and casual topic, one line each.
std::string GeneralTalks() {
  std::string text;
  for (const char* topic :
       {"Intro2", "TrySelling", "GoalMetWithDamage", "GoalMetWithService", "GoalMetWithServices",
        "GoalMetWithDamageAndServices", "CellPhoneClickReminder", "FirstMail", "FirstMailEndless", "FirstInspection",
        "HowToMultiTask", "OfferLessButton", "WhyOfferLessFailed", "WhyLowBallFailed", "FirstRepaint",
        "FirstDirtyPark", "LandmarkMaintenance", "FirstHelpWanted", "FirstRain", "FirstRowdyNeighbors",
        "FirstMedicalEmergency", "FirstCareerEarnings", "DeadlineApproaching", "GoalMetExceptRent",
        "HowToIncreaseRent", "GoalReminder", "Earnings_0", "Earnings_1", "Earnings_2", "Earnings_3", "Earnings_4",
        "Earnings_5", "Earnings_6", "Earnings_7", "Earnings_8", "Earnings_9", "EndlessIntro_FirstDamage",
        "EndlessIntro_PremierLots", "EndlessIntro_Inspections", "EndlessIntro_Donations", "EndlessIntro_Permits",
        "EndlessIntro_CompoundDamage", "EndlessIntro_CompoundTaxes"})
    text += std::string("[") + topic + "]\ntext1=a\nLoop=true\n";
  // And every level script's topics, each once.
  std::vector<std::string> levelTopics;
  for (int level = 4; level <= CLevelMgr::kCareerLevels; ++level)
    for (int i = 0; const char* topic = CTipMgr::GetLevelScriptTopic(level, i); ++i)
      if (std::find(levelTopics.begin(), levelTopics.end(), topic) == levelTopics.end()) levelTopics.push_back(topic);
  for (const std::string& topic : levelTopics) text += "[" + topic + "]\ntext1=a\nLoop=true\n";
  return text;
}

CPlot* PlotAt(int i) { return g_CityMap.GetPlot(i); }

struct Case {
  const char* topic;
  bool perLevel;  // told again when the level is played again; otherwise once per profile
  void (*setUp)();
  void (*undo)();
  int windowMs;
};

void Nothing() {}

constexpr int kRentGoal = 9;

// Level 4: a house of the player, an empty lot of the player, two city houses.
const Case kCareerCases[] = {
    {"Intro2", true, Nothing, Nothing, 4000},
    {"FirstMail", false, [] { PlotAt(0)->SetState(kPlotLucketCard); }, [] { PlotAt(0)->SetState(kPlotNormal); }, 4000},
    {"FirstInspection", false, [] { g_GameStats.Add(kCountCardsOpened, 1); }, [] { g_GameStats = CPlayStats(); },
     4000},
    {"FirstHelpWanted", false, [] { PlotAt(2)->SetState(kPlotHelpWanted); }, [] { PlotAt(2)->SetState(kPlotNormal); },
     4000},
    {"FirstRowdyNeighbors", false, [] { PlotAt(2)->SetState(kPlotOutage); }, [] { PlotAt(2)->SetState(kPlotNormal); },
     4000},
    {"FirstMedicalEmergency", false, [] { PlotAt(2)->SetState(kPlotMedicalEmergency); },
     [] { PlotAt(2)->SetState(kPlotNormal); }, 4000},
    {"FirstDirtyPark", false, [] { PlotAt(3)->SetState(kPlotParkDirty); }, [] { PlotAt(3)->SetState(kPlotNormal); },
     4000},
    {"FirstRain", false,
     [] {
       g_bPlayRaining = 1;
       g_nLevelElapsedMs = 20000;
     },
     [] {
       g_bPlayRaining = 0;
       g_nLevelElapsedMs = 0;
     },
     4000},
    {"FirstRepaint", false,
     [] {
       PlotAt(0)->Property.PaintColor = 2;
       PlotAt(0)->Job.Kind = kJobPaint;
     },
     [] {
       PlotAt(0)->Property.PaintColor = 0;
       PlotAt(0)->Job.Kind = kJobNone;
     },
     4000},
    {"HowToMultiTask", false, [] { PlotAt(0)->Job.Kind = kJobUpgrade; }, [] { PlotAt(0)->Job.Kind = kJobNone; },
     12000},
    {"TrySelling", false,
     [] {
       g_Player.Pay(g_Player.GetMoney() - 5000);
       g_Player.UseMaterials(g_Player.GetMaterials() - 100);
     },
     [] {
       g_Player.AddMoney(70000, false);
       g_Player.AddMaterials(650);
     },
     4000},
    {"OfferLessButton", false,
     [] {
       PlotAt(2)->SetState(kPlotForSale);
       g_CityMap.SelectPlot(PlotAt(2));
     },
     [] {
       g_CityMap.ClearSelection();
       PlotAt(2)->SetState(kPlotNormal);
     },
     4000},
    {"CellPhoneClickReminder", true,
     [] {
       PlotAt(2)->SetState(kPlotOfferToBuy);
       PlotAt(2)->TimeInState = 20000;
     },
     [] { PlotAt(2)->SetState(kPlotNormal); }, 4000},
    {"WhyOfferLessFailed", true, [] { g_bOfferRejected = 1; }, Nothing, 4000},
    {"WhyLowBallFailed", true, [] { g_bLowOfferRejected = 1; }, Nothing, 4000},
    // Half the time gone: the goal reminder (before the deadline tip, which would take its turn).
    {"GoalReminder", true,
     [] {
       g_Bar.ShowMenu(kBarMenuNone, false);  // away from the money menu, where the goals stand
       g_nLevelTimeRemainingMs = 250000;
     },
     [] { g_nLevelTimeRemainingMs = 600000; }, 4000},
    {"DeadlineApproaching", true, [] { g_nLevelTimeRemainingMs = 100000; },
     [] { g_nLevelTimeRemainingMs = 600000; }, 4000},
    {"GoalMetWithDamage", true,
     [] {
       g_GoalMgr.SetForcedComplete(true);
       PlotAt(0)->SetState(kPlotDamaged);
     },
     [] {
       g_GoalMgr.SetForcedComplete(false);
       PlotAt(0)->SetState(kPlotNormal);
     },
     4000},
    {"FirstCareerEarnings", false, [] { g_CurrentUser.CareerEarnings = 6000; },
     [] { g_CurrentUser.CareerEarnings = 0; }, 7000},
    // The park menu of a park of the player, once the first dirty park was told.
    {"LandmarkMaintenance", false,
     [] {
       PlotAt(1)->Property.Init(1, 23, kOwnerPlayer);
       g_CityMap.SelectPlot(PlotAt(1));
       g_Bar.ShowMenu(kBarMenuIdPark, false);
     },
     [] {
       g_CityMap.ClearSelection();
       g_Bar.ShowMenu(kBarMenuNone, false);
       PlotAt(1)->Property.Init(1, kModelEmptyLot, kOwnerPlayer);
     },
     4000},
    // The worker's hints: the workers menu open, two and four minutes into the level.
    {"Worker_GeneralButtonHelp", false,
     [] {
       g_Bar.ShowMenu(kBarMenuWorkers, false);
       g_nLevelElapsedMs = 130000;
     },
     [] {
       g_Bar.ShowMenu(kBarMenuNone, false);
       g_nLevelElapsedMs = 0;
     },
     6000},
    {"Worker_GeneralButtonHelp2", false,
     [] {
       g_Bar.ShowMenu(kBarMenuWorkers, false);
       g_nLevelElapsedMs = 250000;
     },
     [] {
       g_Bar.ShowMenu(kBarMenuNone, false);
       g_nLevelElapsedMs = 0;
     },
     6000},
    // Only a rent goal open, while an upgrade runs (which holds the next tip back until it ends).
    {"GoalMetExceptRent", true,
     [] {
       g_GoalMgr.Term();
       ASSERT_TRUE(g_GoalMgr.AddGoal(kRentGoal, 1000000, 0, 0, 0));
       PlotAt(0)->Job.Kind = kJobUpgrade;
     },
     [] { g_GoalMgr.Term(); }, 6000},
    {"HowToIncreaseRent", false, [] { PlotAt(0)->Job.Kind = kJobNone; }, Nothing, 4000},
};

}  // namespace tips

class TipsTest : public TipMgrTest {
protected:
  void SetUp() override {
    TipMgrTest::SetUp();
    WriteMapFiles(*this, "LEVEL04", "LEVEL04", 4, "LEVEL04",
                  "[Plot 1]\nModel=1\nOwner=1\n[Plot 2]\nModel=0\nOwner=1\n[Plot 3]\nModel=2\nOwner=0\n"
                  "[Plot 4]\nModel=2\nOwner=0\n");
    const std::string general = tips::GeneralTalks();
    Write("TALKS/GENERAL.ZIF", fixtures::Bytes(general.begin(), general.end()));
    const std::string worker = "[Worker_GeneralButtonHelp]\ntext1=a\nLoop=true\n[Worker_GeneralButtonHelp2]\ntext1=a\nLoop=true\n";
    Write("TALKS/WORKER.ZIF", fixtures::Bytes(worker.begin(), worker.end()));
    g_LevelMgr.SetLevel(4, 0);
    const CLevelParams& p = g_LevelMgr.GetParams();
    for (const std::string& file : {std::string("GLOBER.ZIF"), "HOODS/HOOD" + std::to_string(p.hood) + ".ZIF",
                                    "PEOPLE/PERSON" + std::to_string(p.mayor) + ".ZIF", std::string("LEVELS/LEVEL4.ZIF")})
      Write("TALKS/" + file, fixtures::Bytes{'#', '\n'});
    // The buttons of the workers, blueprint, paint, respond and park menus, so those menus open.
    for (const char* kind : {"WORKERS_WORK1", "WORKERS_WORK2", "WORKERS_WORK3"}) {
      const std::string name = std::string("GAME_BAR_RES_BUTTONS_") + kind;
      MakeSet(name.c_str(), {1, 2, 3, 4}, 100, 52);
      MakeSet((name + "_DISCOUNT").c_str(), {1, 2, 3, 4}, 100, 52);
    }
    for (const char* kind : {"HOUSES", "HOTELS", "SERVICES", "BUILDINGS", "LANDMARKS"})
      MakeSet((std::string("GAME_BAR_RES_BUTTONS_BLUEPRINTS_") + kind).c_str(), {1, 2, 3, 4}, 110, 52);
    for (const char* model : {"HOUSE01", "HOUSE02", "HOUSE03", "HOUSE04", "HOUSE05", "HOUSE06"})
      for (const char* look : {"", "_LOCKED", "_OWNED"})
        MakeSet((std::string("GAME_BAR_RES_BUTTONS_BLUEPRINTS_") + model + look).c_str(), {1, 2, 3, 4}, 76, 52);
    for (const char* colour : {"BROWN", "LIGHTBLUE", "PINK", "ORANGE", "RED", "YELLOW", "GREEN", "BLUE"})
      MakeSet((std::string("GAME_BAR_BUTTONS_PAINTCOLORS_COLOR") + colour).c_str(), {1, 2, 3, 4}, 40, 40);
    for (const char* kind : {"RESPONDWATER", "RESPONDUTILITYCO", "RESPONDMEDIC", "CLEAN"})
      MakeSet((std::string("GAME_BAR_BUTTONS_") + kind).c_str(), {1, 2, 3, 4}, 75, 40);
    OpenArchive();
    Reset();
    StartLevel(4);
  }
  // The tip manager alone runs for ms on the clock, the mayor and the worker with it; every topic told
  // (the speech cut short at once, so the next may come).
  std::vector<std::string> RunTips(int ms, bool update = false) {
    std::vector<std::string> told;
    for (int t = 0; t < ms; t += 50) {
      g_nFrameTime = 50;
      g_nGameClock += 50;
      g_Mayor.Update();
      g_Worker.Update();
      const bool any = update ? (g_TipMgr.Update(), true) : g_TipMgr.RunScripts();
      for (CPerson* person : {&g_Mayor, &g_Worker}) {
        if (any && person->IsTalking() && person->GetTalkElapsed() <= 0) {
          told.push_back(person->GetTopicName());
          person->StopTalking();
        }
      }
    }
    return told;
  }
  static bool Has(const std::vector<std::string>& told, const char* topic) {
    return std::find(told.begin(), told.end(), topic) != told.end();
  }
  // Every case once: told when `profileAllowed` (or the case is per level and `levelAllowed`).
  void RunCases(const char* phase, bool levelAllowed, bool profileAllowed) {
    for (const tips::Case& c : tips::kCareerCases) {
      SCOPED_TRACE(std::string(phase) + ": " + c.topic);
      c.setUp();
      const std::vector<std::string> told = RunTips(c.windowMs, true);
      c.undo();
      RunTips(3000);  // what the undone situation still owed
      EXPECT_EQ(Has(told, c.topic), c.perLevel ? levelAllowed : profileAllowed);
    }
  }
};

TEST_F(TipsTest, EachTipIsToldInItsSituationOncePerProfileOrOncePerLevel) {
  g_Mayor.StopTalking();
  // A level starts with the worker's talk count at 0.
  const auto startLevel = [](int level) {
    g_nCurrentLevel = level;
    g_TipMgr.StartLevel(level);
    g_Worker.Term();
    ASSERT_TRUE(g_Worker.Init(kPersonWorker, true));
  };
  startLevel(4);
  RunCases("first play", true, true);
  // The same level again: the per-level tips come back, the profile's do not.
  startLevel(4);
  RunCases("replay", true, false);
  // Another level, the same profile.
  startLevel(5);
  startLevel(4);
  RunCases("next level", true, false);
  // A cleared profile hears them all again.
  g_CurrentUser.ClearTips();
  startLevel(4);
  RunCases("cleared", true, true);
}

TEST_F(TipsTest, EarningsTellOnlyTheHighestTierNewlyPassed) {
  g_Mayor.StopTalking();
  g_CurrentUser.AllTips[kTipFirstCareerEarnings] = 1;
  g_CurrentUser.CareerEarnings = 400000;
  std::vector<std::string> told = RunTips(8000);
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(Has(told, ("Earnings_" + std::to_string(i)).c_str())) << i;
  g_CurrentUser.CareerEarnings = 2100000;
  told = RunTips(8000);
  EXPECT_TRUE(Has(told, "Earnings_2"));
  EXPECT_FALSE(Has(told, "Earnings_0"));
  EXPECT_FALSE(Has(told, "Earnings_1"));
  EXPECT_EQ(g_CurrentUser.AllTips[kTipEarningsTier], 3);
  // Not again at the same tier; the next tier once passed, far beyond 32 bits.
  EXPECT_FALSE(Has(RunTips(8000), "Earnings_2"));
  g_CurrentUser.CareerEarnings = 20000000000LL;
  EXPECT_TRUE(Has(RunTips(8000), "Earnings_9"));
}

TEST_F(TipsTest, CasualTipsComeOnlyInCasualModeForAnEarlyProfile) {
  g_Mayor.StopTalking();
  g_nGameMode = 0;
  std::vector<std::string> told = RunTips(10000);
  EXPECT_FALSE(Has(told, "EndlessIntro_Inspections"));
  g_nGameMode = 1;
  g_nLevelElapsedMs = 20000;
  told = RunTips(40000);
  for (const char* topic : {"EndlessIntro_Inspections", "EndlessIntro_Donations", "EndlessIntro_Permits"})
    EXPECT_TRUE(Has(told, topic)) << topic;
  EXPECT_FALSE(Has(told, "Intro2")) << "no career tips in casual mode";
  // Damage left unrepaired: the first damage tip, then the compound one.
  tips::PlotAt(0)->SetState(kPlotDamaged);
  told = RunTips(40000);
  EXPECT_TRUE(Has(told, "EndlessIntro_FirstDamage"));
  EXPECT_TRUE(Has(told, "EndlessIntro_CompoundDamage"));
  tips::PlotAt(0)->SetState(kPlotNormal);
  // A prime lot on the map.
  EXPECT_FALSE(Has(told, "EndlessIntro_PremierLots"));
  tips::PlotAt(3)->Prime = 1;
  EXPECT_TRUE(Has(RunTips(10000), "EndlessIntro_PremierLots"));
  // A tax bill once the first card was told.
  tips::PlotAt(2)->SetState(kPlotTaxesDue);
  EXPECT_FALSE(Has(RunTips(10000), "EndlessIntro_CompoundTaxes"));
  tips::PlotAt(0)->SetState(kPlotLucketCard);
  told = RunTips(20000);
  EXPECT_TRUE(Has(told, "FirstMailEndless"));
  EXPECT_TRUE(Has(told, "EndlessIntro_CompoundTaxes"));
  // Once per profile.
  EXPECT_TRUE(RunTips(20000).empty());
  // A profile past level 23 hears none of them.
  g_CurrentUser.ClearTips();
  for (int level = 1; level <= 24; ++level) g_CurrentUser.AllLevelStatus[level] = level < 24 ? 2 : 1;
  told = RunTips(20000);
  EXPECT_FALSE(Has(told, "EndlessIntro_Permits"));
  EXPECT_FALSE(Has(told, "EndlessIntro_Inspections"));
}

// The speaking guard of each kind of script: told only to a silent mayor idle past the kind's minimum; a
// refused tip keeps its record and is told on a later frame.
TEST_F(TipsTest, EachKindOfTipWaitsForASilentMayorIdleLongEnough) {
  const struct {
    const char* kind;
    int mode;
    int idleMs;
    bool talking;
    bool told;
  } kCases[] = {
      {"general", 0, 2200, false, false}, {"general", 0, 2250, false, true},  {"general", 0, 9000, true, false},
      {"career", 0, 2200, false, false},  {"career", 0, 2250, false, true},   {"career", 0, 9000, true, false},
      {"casual", 1, 6000, false, false},  {"casual", 1, 6050, false, true},   {"casual", 1, 9000, true, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.kind) + " idle " + std::to_string(c.idleMs) + (c.talking ? " talking" : ""));
    g_nGameMode = c.mode;
    g_CurrentUser.ClearTips();
    g_TipMgr.StartLevel(4);
    g_TipMgr.SetStep(kStepIntro2, 1);
    g_nLevelElapsedMs = 20000;
    g_nLevelTimeRemainingMs = 600000;
    g_bPlayRaining = 0;
    const std::string kind = c.kind;
    const char* topic = kind == "general" ? "FirstRain" : kind == "career" ? "DeadlineApproaching"
                                                                           : "EndlessIntro_Inspections";
    if (kind == "general") g_bPlayRaining = 1;
    if (kind == "career") g_nLevelTimeRemainingMs = 100000;
    g_Mayor.Term();
    ASSERT_TRUE(g_Mayor.Init(1, true));
    if (c.talking) { ASSERT_TRUE(g_Mayor.SayTopic("GoalReminder", 0, true)); }
    for (int t = 0; t < c.idleMs; t += 50) {
      g_nFrameTime = 50;
      g_nGameClock += 50;
      g_Mayor.Update();
    }
    EXPECT_EQ(g_TipMgr.RunScripts(), c.told);
    EXPECT_EQ(std::string(g_Mayor.GetTopicName()) == topic, c.told);
    if (c.told) continue;
    // Refused: nothing recorded, and told once the mayor is free and idle again.
    EXPECT_EQ(g_TipMgr.GetStep(kStepDeadlineApproaching), 0);
    EXPECT_EQ(g_CurrentUser.AllTips[kTipFirstRain], 0);
    g_Mayor.StopTalking();
    std::vector<std::string> told = RunTips(7000);
    EXPECT_TRUE(Has(told, topic));
  }
  g_bPlayRaining = 0;
  g_nGameMode = 0;
}

// Goals met on a casual map while houses hold it, for a profile past the casual tips that has heard every
// profile tip: only the goals-met lines are left. Plot 1 is the player's house to damage, plot 3 the
// player's house to flood.
class GoalsWaitTest : public TipsTest {
protected:
  void SetUp() override {
    TipsTest::SetUp();
    g_nGameMode = 1;
    g_nLevelElapsedMs = 20000;
    for (int level = 1; level <= 24; ++level) g_CurrentUser.AllLevelStatus[level] = 2;
    for (int slot = kTipWorkerGeneralButtonHelp; slot <= kTipEndlessCompoundTaxes; ++slot) g_CurrentUser.AllTips[slot] = 1;
    g_Mayor.StopTalking();
    damaged = tips::PlotAt(0);
    flooded = tips::PlotAt(2);
    flooded->Property.Init(2, kModelBungalow, kOwnerPlayer);
    g_GoalMgr.SetForcedComplete(true);
  }
  void TearDown() override {
    g_GoalMgr.SetForcedComplete(false);
    g_nGameMode = 0;
    TipsTest::TearDown();
  }
  // Frames of the mayor and the tips for ms on the clock; the topics he began to tell, in order, in `told`.
  void Run(int ms) {
    for (int t = 0; t < ms; t += 50) {
      g_nFrameTime = 50;
      g_nGameClock += 50;
      g_Mayor.Update();
      g_TipMgr.Update();
      if (g_Mayor.IsTalking() && (told.empty() || told.back() != g_Mayor.GetTopicName()))
        told.push_back(g_Mayor.GetTopicName());
    }
  }
  std::vector<int> ArrowXs() {
    std::vector<int> xs;
    for (CZekSprite* s = scene.m_pSpriteList->GetHead(); s != nullptr; s = CZekSpriteList::GetNext(s))
      if (s->m_id == kTipArrowSpriteId && (s->m_flags & kSpriteRemove) == 0) xs.push_back(s->m_x);
    return xs;
  }

  CPlot* damaged = nullptr;
  CPlot* flooded = nullptr;
  std::vector<std::string> told;
};

// The held damage line stays while the repair runs, a flood coming meanwhile; once the house is repaired it
// ends and the service line follows, pointing at the flooded house alone; it ends once the call is answered.
TEST_F(GoalsWaitTest, TheGoalsWaitLineFollowsWhatHoldsTheLevel) {
  damaged->SetState(kPlotDamaged);
  Run(4000);
  ASSERT_EQ(told, std::vector<std::string>{"GoalMetWithDamage"});
  EXPECT_TRUE(g_Mayor.IsTalking() && g_Mayor.IsHeld());
  EXPECT_EQ(ArrowXs(), std::vector<int>{damaged->XMap});
  // The repair runs; a flood comes meanwhile. The damage line still holds.
  damaged->SetState(kPlotRepairing);
  flooded->SetState(kPlotFlooded);
  Run(4000);
  EXPECT_EQ(told, std::vector<std::string>{"GoalMetWithDamage"});
  EXPECT_TRUE(g_Mayor.IsTalking());
  // The repair done: only the flood holds the level, and the new line's arrow points at it alone (the
  // damage line's arrow, which leaves with its line, taken away here where no sprite moves).
  damaged->SetState(kPlotNormal);
  DeleteTipArrows();
  Run(4000);
  EXPECT_EQ(told, (std::vector<std::string>{"GoalMetWithDamage", "GoalMetWithService"}));
  EXPECT_TRUE(g_Mayor.IsTalking());
  EXPECT_EQ(ArrowXs(), std::vector<int>{flooded->XMap});
  // The call answered: the held line ends.
  flooded->SetState(kPlotWaterCrew);
  Run(1000);
  EXPECT_FALSE(g_Mayor.IsTalking());
}

// The arrows of the held line as the player sees them: those not on their way out.
std::vector<int> PointingArrowXs(CZekSpriteList* list) {
  std::vector<int> xs;
  for (CZekSprite* s = list->GetHead(); s != nullptr; s = CZekSpriteList::GetNext(s))
    if (s->m_id == kTipArrowSpriteId && (s->m_flags & kSpriteRemove) == 0 && s->m_pLogic != nullptr &&
        s->m_pLogic->m_state < kTipArrowFadeOutState)
      xs.push_back(s->m_x);
  std::sort(xs.begin(), xs.end());
  return xs;
}

// Two houses damaged, the second while the damage line already stands: its arrows point at the houses that
// hold the level. The first repaired, the line stays for the second, and its arrow leaves the repaired house
// for the one still damaged (it stayed on the repaired house, and the damaged one had none).
TEST_F(GoalsWaitTest, TheDamageLinesArrowMovesFromARepairedHouseToTheOneStillDamaged) {
  CPlot* second = flooded;
  damaged->SetState(kPlotDamaged);
  Run(4000);
  ASSERT_EQ(told, std::vector<std::string>{"GoalMetWithDamage"});
  EXPECT_EQ(PointingArrowXs(scene.m_pSpriteList), std::vector<int>{damaged->XMap});
  second->SetState(kPlotDamaged);
  Run(2000);
  std::vector<int> both{damaged->XMap, second->XMap};
  std::sort(both.begin(), both.end());
  EXPECT_EQ(PointingArrowXs(scene.m_pSpriteList), both);
  damaged->SetState(kPlotRepairing);
  Run(2000);
  EXPECT_EQ(PointingArrowXs(scene.m_pSpriteList), both);
  // The first repaired: the line still asks for a repair, and points at the house that needs it.
  damaged->SetState(kPlotNormal);
  Run(2000);
  EXPECT_EQ(told, std::vector<std::string>{"GoalMetWithDamage"});
  EXPECT_TRUE(g_Mayor.IsTalking() && g_Mayor.IsHeld());
  EXPECT_EQ(PointingArrowXs(scene.m_pSpriteList), std::vector<int>{second->XMap});
  Run(20000);
  EXPECT_EQ(PointingArrowXs(scene.m_pSpriteList), std::vector<int>{second->XMap});
  // The second repaired too: the line ends, and its arrow with it.
  second->SetState(kPlotNormal);
  Run(1000);
  EXPECT_FALSE(g_Mayor.IsTalking());
}

// Damage and a flood at once: their line is held as the single-cause lines are, still up half a minute on
// (said once and gone, it left the goals ticked with no word of what held the level). The repair done, it
// ends and the flood's own line follows; the call answered, that ends too.
TEST_F(GoalsWaitTest, TheLineOfDamageAndFloodHoldsUntilOneIsDone) {
  damaged->SetState(kPlotDamaged);
  flooded->SetState(kPlotFlooded);
  Run(4000);
  ASSERT_EQ(told, std::vector<std::string>{"GoalMetWithDamageAndServices"});
  EXPECT_TRUE(g_Mayor.IsTalking() && g_Mayor.IsHeld());
  EXPECT_EQ(ArrowXs(), (std::vector<int>{damaged->XMap, flooded->XMap}));
  Run(30000);
  EXPECT_EQ(told, std::vector<std::string>{"GoalMetWithDamageAndServices"});
  EXPECT_TRUE(g_Mayor.IsTalking());
  damaged->SetState(kPlotRepairing);
  Run(2000);
  EXPECT_EQ(told, std::vector<std::string>{"GoalMetWithDamageAndServices"});
  damaged->SetState(kPlotNormal);
  DeleteTipArrows();
  Run(4000);
  EXPECT_EQ(told, (std::vector<std::string>{"GoalMetWithDamageAndServices", "GoalMetWithService"}));
  EXPECT_TRUE(g_Mayor.IsTalking() && g_Mayor.IsHeld());
  EXPECT_EQ(ArrowXs(), std::vector<int>{flooded->XMap});
  flooded->SetState(kPlotWaterCrew);
  Run(1000);
  EXPECT_FALSE(g_Mayor.IsTalking());
}

// Skipping the tutorial half-way: the general tips go on.
TEST_F(TipsTest, AfterASkippedTutorialTheGeneralTipsGoOn) {
  g_bNoAutoSave = 1;
  g_GameStateMgr.Term();
  StartLevel(1);
  ASSERT_TRUE(g_TipMgr.AreTipsOn());
  g_TipMgr.SkipTutorial();
  EXPECT_EQ(Step(), kTipStepSkipped);
  g_bPlayRaining = 1;
  g_nLevelElapsedMs = 20000;
  std::vector<std::string> told = RunTips(15000, true);
  EXPECT_TRUE(Has(told, "TutSkipTutorial"));
  EXPECT_TRUE(Has(told, "FirstRain"));
  EXPECT_EQ(std::count(told.begin(), told.end(), "TutSkipTutorial"), 1);
  g_bPlayRaining = 0;
}

// --- The level scripts --------------------------------------------------------------------------------

namespace levels {

using tips::PlotAt;

void Open(int menu) {
  g_Bar.ShowMenu(menu, false);
  EXPECT_EQ(g_Bar.GetOpenMenuKind(), menu);
}
void SetModel(int i, int model, int owner) {
  PlotAt(i)->Property.Init(i, model, owner);
  PlotAt(i)->SetState(kPlotNormal);
  PlotAt(i)->Job.Kind = kJobNone;
}
void Select(int i, int menu) {
  g_CityMap.SelectPlot(PlotAt(i));
  Open(menu);
}
// Three workers and every blueprint: the workers' hint of levels 6 and 8.
void ThreeWorkersAndPlans() {
  g_Player.StartLevel(100000, 500, 3);
  g_Player.GiveAllBlueprints();
}

// The level-4 map as it starts (a bungalow and an empty lot of the player, two city farmhouses), nothing
// selected or open, no time played, nothing counted, a neighbourhood appeal below 0.
void Restore() {
  g_CityMap.ClearSelection();
  g_Bar.ShowMenu(kBarMenuNone, false);
  SetModel(0, kModelBungalow, kOwnerPlayer);
  SetModel(1, kModelEmptyLot, kOwnerPlayer);
  SetModel(2, 2, kOwnerCity);
  SetModel(3, 2, kOwnerCity);
  g_nLevelElapsedMs = 0;
  g_nLevelTimeRemainingMs = 600000;
  g_LevelStats = CPlayStats();
  g_Player.StartLevel(100000, 500, 0);
  g_nCityAppealTotal = -5;
}

struct Case {
  int level;
  const char* topic;
  bool chained;  // no condition of its own: follows the row's previous topic
  void (*setUp)();
};

void Nothing() {}

const Case kCases[] = {
    {4, "DeadlineMeter", false, [] { g_nLevelElapsedMs = 2500; }},
    {4, "DeadlineMeterPerfect", false,
     [] {
       g_nLevelElapsedMs = 61000;
       g_Player.GiveAllBlueprints();  // no tab to point at
     }},
    {4, "ClickBlueprintTab", false, [] { g_nLevelElapsedMs = 10000; }},
    {4, "BlueprintCategories", false, [] { Open(kBarMenuBlueprints); }},
    {4, "NewBlueprint", false, [] { Open(kBarMenuBlueprintsHouses); }},
    {4, "ColonialReminder", true, Nothing},
    {4, "UpgradeReminder", false, [] { g_nLevelElapsedMs = 126000; }},
    {5, "ExplainHoodAppeal", true, Nothing},
    {5, "ExplainHouseAppealIcon", false, [] { PlotAt(2)->SetState(kPlotRundown); }},
    {5, "ExplainRundownHouses", true, Nothing},
    {5, "ClickRestoreButton", false,
     [] {
       PlotAt(2)->SetState(kPlotRundown);
       g_CityMap.SelectPlot(PlotAt(2));
     }},
    {5, "HouseRestored", false, [] { g_LevelStats.Add(kCountRestorations, 1); }},
    {5, "TryBuyingEmptyLot", true, Nothing},
    {5, "CottageReminder", true, Nothing},
    {5, "SecondCottageHelpHaveLot", false, [] { g_nLevelElapsedMs = 61000; }},
    {5, "CottageUpgradeReminder", false, [] { g_nLevelElapsedMs = 71000; }},
    {6, "ServiceBlueprints", false, [] { Open(kBarMenuBlueprints); }},
    {6, "BuyWorker", false, ThreeWorkersAndPlans},
    {6, "ClickBuyWorkerButton", false, [] { Open(kBarMenuWorkers); }},
    {6, "ServiceConstruction", false, [] { Select(1, 9); }},
    {6, "UpgradesAndAppeal", false, [] { g_LevelStats.Add(kCountUpgrades, 4); }},
    {6, "ZeroHoodAppeal", false, [] { g_nCityAppealTotal = 0; }},
    {7, "ClickPaintButton", false, [] { Select(0, 13); }},
    {7, "ClickColorButton", false, [] { Select(0, 20); }},
    {7, "PaintNotUpgrade", false, [] { g_LevelStats.Add(kCountPaints, 1); }},
    {7, "ConstructInn", false, [] { g_Player.GiveAllBlueprints(); }},
    {7, "InnIncome", false, [] { SetModel(1, 37, kOwnerPlayer); }},
    {8, "FirstLeak", false,
     [] {
       g_nLevelElapsedMs = 31000;
       PlotAt(0)->SetState(kPlotFlooded);
     }},
    {8, "LeakRespond", false,
     [] {
       PlotAt(0)->SetState(kPlotFlooded);
       Select(0, 30);
     }},
    {8, "ServiceBlueprints", false, [] { Open(kBarMenuBlueprints); }},
    {8, "BuyWorker", false, ThreeWorkersAndPlans},
    {8, "ClickBuyWorkerButton", false, [] { Open(kBarMenuWorkers); }},
    {9, "PipeIcon", false, [] { PlotAt(0)->SetState(kPlotFlooded); }},
    {9, "DamageIntro", false, [] { PlotAt(0)->SetState(kPlotDamaged); }},
    {9, "BuildingBlueprints", false, [] { Open(kBarMenuBlueprints); }},
    {9, "BuildingConstruction", false, [] { Select(1, 9); }},
    {9, "HoverOverBuildingButton", false, [] { Select(1, 12); }},
    {9, "BuildingConstructed", false, [] { SetModel(1, 8, kOwnerPlayer); }},
    {9, "UpgradeColonials", true, Nothing},
    {10, "BuildingBlueprints", false, [] { Open(kBarMenuBlueprints); }},
    {10, "BuildingConstruction", false, [] { Select(1, 9); }},
    {10, "HoverOverBuildingButton", false, [] { Select(1, 12); }},
    {10, "BuildingConstructed", false, [] { SetModel(1, 8, kOwnerPlayer); }},
    {11, "ParkIsNextToHouse", false,
     [] {
       SetModel(1, 23, kOwnerPlayer);
       SetModel(2, 2, kOwnerPlayer);
     }},
    {11, "ParkAndPaintHint", true, Nothing},
    {13, "DemolishHouses", false,
     [] {
       g_nLevelElapsedMs = 31000;
       PlotAt(0)->SetState(kPlotRundown);
     }},
    {13, "TrainStation2", false, [] { SetModel(1, kModelTrainStation, kOwnerPlayer); }},
    {14, "GardenCenterLandmark", false, [] { SetModel(1, kModelGardenCenter, kOwnerPlayer); }},
    {14, "TryLandscaping", false, [] { Select(0, 13); }},
    {19, "TryInspection", false,
     [] {
       SetModel(1, 8, kOwnerPlayer);
       Select(0, 13);
     }},
    {20, "TrainStation2", false, [] { SetModel(1, kModelTrainStation, kOwnerPlayer); }},
    {27, "TrainStation2", false, [] { SetModel(1, kModelTrainStation, kOwnerPlayer); }},
};

}  // namespace levels

class LevelScriptTest : public TipsTest {
protected:
  void TearDown() override {
    levels::Restore();
    g_nCurrentLevel = 4;
    TipsTest::TearDown();
  }
  // The level starts (again), every tip outside its script already told.
  static void Begin(int level) {
    levels::Restore();
    g_nCurrentLevel = level;
    g_TipMgr.StartLevel(level);
    for (int slot = kTipWorkerGeneralButtonHelp; slot < kProfileTipEnd; ++slot) g_CurrentUser.AllTips[slot] = 1;
    g_CurrentUser.AllTips[kTipEarningsTier] = 11;
    for (int slot = kStepGoalMetWithDamage; slot <= kStepGoalReminder; ++slot) g_TipMgr.SetStep(slot, 1);
    g_Mayor.StopTalking();
  }
  // Every case of the level in order, each topic told counted: told once its situation was set up (and,
  // when `fresh`, not before).
  void PlayCases(int level, std::map<std::string, int>& told, bool fresh, const char* pass) {
    for (const levels::Case& c : levels::kCases) {
      if (c.level != level) continue;
      SCOPED_TRACE(std::string(pass) + ": level " + std::to_string(level) + " " + c.topic);
      if (!c.chained && fresh) { EXPECT_EQ(told[c.topic], 0) << "told before its situation"; }
      c.setUp();
      for (const std::string& t : RunTips(6000, true)) ++told[t];
      levels::Restore();
      for (const std::string& t : RunTips(3000, true)) ++told[t];
      EXPECT_EQ(told[c.topic], 1);
    }
  }
};

// Each level script's tip comes in the situation its row names, in its row's order, once per level: not
// again when the situations come back, again when the level is played again.
TEST_F(LevelScriptTest, EachLevelTipIsToldInItsSituationOncePerLevel) {
  for (int level : {4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 19, 20, 27}) {
    Begin(level);
    std::map<std::string, int> told;
    PlayCases(level, told, true, "first play");
    PlayCases(level, told, false, "the situations again");
    Begin(level);
    told.clear();
    PlayCases(level, told, true, "replay");
  }
}

// The levels without a script of their own say nothing of the others' topics.
TEST_F(LevelScriptTest, LevelsWithoutAScriptTellNoLevelTip) {
  for (int level : {12, 15, 16, 17, 18, 21, 22, 23, 24, 25, 26, 28, 29, 30}) {
    SCOPED_TRACE(level);
    EXPECT_EQ(CTipMgr::GetLevelScriptTopic(level, 0), nullptr);
    Begin(level);
    levels::SetModel(1, kModelTrainStation, kOwnerPlayer);
    g_nLevelElapsedMs = 130000;
    EXPECT_TRUE(RunTips(6000, true).empty());
  }
}

// The rows told instead of another: a lot of the player's own, a park beside a house.
TEST_F(LevelScriptTest, TheSecondCottageAndParkTipsTellWhatThePlayerHas) {
  Begin(5);
  levels::SetModel(1, kModelBungalow, kOwnerPlayer);  // no lot left
  g_nLevelElapsedMs = 61000;
  std::vector<std::string> told = RunTips(20000, true);
  EXPECT_TRUE(Has(told, "SecondCottageHelp"));
  EXPECT_FALSE(Has(told, "SecondCottageHelpHaveLot"));

  Begin(11);
  levels::SetModel(1, kModelBungalow, kOwnerPlayer);
  levels::SetModel(3, 23, kOwnerPlayer);  // 200 pixels from the nearest house of the player
  told = RunTips(20000, true);
  EXPECT_TRUE(Has(told, "ParkNotNextToHouse"));
  EXPECT_FALSE(Has(told, "ParkIsNextToHouse"));
  EXPECT_TRUE(Has(told, "ParkAndPaintHint"));
}

// A tip about buying is told before the purchase, never after it: level 4's way to the plans once the
// plans are bought (the mayor waits for a silence, so the player may buy first), and the offer-less tip once
// the level saw a purchase at the asking price (it waits for a level where it comes first).
TEST_F(LevelScriptTest, TipsAboutBuyingAreNotToldAfterThePurchase) {
  Begin(4);
  g_Player.GiveAllBlueprints();
  std::vector<std::string> told;
  for (int menu : {static_cast<int>(kBarMenuBlueprints), static_cast<int>(kBarMenuBlueprintsHouses)}) {
    levels::Open(menu);
    for (const std::string& t : RunTips(6000, true)) told.push_back(t);
  }
  EXPECT_FALSE(Has(told, "BlueprintCategories"));
  EXPECT_FALSE(Has(told, "NewBlueprint"));

  for (bool bought : {true, false}) {
    SCOPED_TRACE(bought ? "a house bought on this level" : "nothing bought yet");
    Begin(4);
    g_CurrentUser.AllTips[kTipOfferLessButton] = 0;
    g_LevelStats = CPlayStats();
    if (bought) g_LevelStats.Add(kCountHousesBought, 1);
    tips::PlotAt(2)->SetState(kPlotForSale);
    g_CityMap.SelectPlot(tips::PlotAt(2));
    EXPECT_EQ(Has(RunTips(4000, true), "OfferLessButton"), !bought);
  }
  g_LevelStats = CPlayStats();
}

// The rows that say nothing: each points or acts once, whether or not the mayor is free.
TEST_F(LevelScriptTest, TheSilentRowsPointAndForceOncePerLevel) {
  // Level 4: the plans bought and the player's lot selected: an arrow at the construct button.
  Begin(4);
  ASSERT_TRUE(g_Mayor.SayTopic("GoalReminder", 0, true));
  g_Player.GiveAllBlueprints();
  levels::Select(1, 9);
  DeleteTipArrows();
  RunTips(200, true);
  EXPECT_EQ(Arrows(), 1);
  DeleteTipArrows();
  RunTips(200, true);
  EXPECT_EQ(Arrows(), 0) << "once per level";

  // Level 13: half a minute in, the player's park gets dirty, once.
  Begin(13);
  ASSERT_TRUE(g_Mayor.SayTopic("GoalReminder", 0, true));
  levels::SetModel(1, 23, kOwnerPlayer);
  g_nLevelElapsedMs = 29000;
  RunTips(500, true);
  EXPECT_EQ(tips::PlotAt(1)->State, kPlotNormal);
  g_nLevelElapsedMs = 30000;
  RunTips(200, true);
  EXPECT_EQ(tips::PlotAt(1)->State, kPlotParkDirty);
  tips::PlotAt(1)->SetState(kPlotNormal);
  RunTips(200, true);
  EXPECT_EQ(tips::PlotAt(1)->State, kPlotNormal);

  // Level 9: two houses of the player without damage for 10 s: a damage event, once.
  Begin(9);
  ASSERT_TRUE(g_Mayor.SayTopic("GoalReminder", 0, true));
  levels::SetModel(2, 2, kOwnerPlayer);
  for (int i : {0, 2}) tips::PlotAt(i)->TimeInState = 5000;
  g_GoalMgr.SetForcedIncomplete(true);
  RunTips(9000, true);
  EXPECT_EQ(g_CityMap.CountPlotsInState(kPlotDamaged), 0);
  RunTips(1500, true);
  EXPECT_EQ(g_CityMap.CountPlotsInState(kPlotDamaged), 1);
  for (int i : {0, 2}) {
    tips::PlotAt(i)->SetState(kPlotNormal);
    tips::PlotAt(i)->Property.DamageCategory = kDamageNone;
    tips::PlotAt(i)->TimeInState = 5000;
  }
  RunTips(12000, true);
  EXPECT_EQ(g_CityMap.CountPlotsInState(kPlotDamaged), 0);
  g_GoalMgr.SetForcedIncomplete(false);

  // Level 19: half a minute in, a card, once; none when the schedule's first card (due then too) came
  // already, so two envelopes never show together.
  static const char kCard[] = "[Mail]\nText=Hello\nMoney=250\n";
  CZekInfo cards;
  ASSERT_TRUE(cards.Load(kCard, static_cast<int32_t>(sizeof(kCard) - 1)));
  g_MailCatalogue.LoadFromInfo(cards);
  const auto cardsShown = [] {
    return g_CityMap.CountPlotsInState(kPlotLucketCard) + g_CityMap.CountPlotsInState(kPlotPursehallCard);
  };
  for (bool cameAlready : {false, true}) {
    SCOPED_TRACE(cameAlready ? "the schedule's card came first" : "no card yet");
    Begin(19);
    g_EventMgr.Reset();
    ASSERT_TRUE(g_Mayor.SayTopic("GoalReminder", 0, true));
    levels::SetModel(2, 2, kOwnerPlayer);
    g_GoalMgr.SetForcedIncomplete(true);
    if (cameAlready) tips::PlotAt(0)->SetState(kPlotPursehallCard);
    g_nLevelElapsedMs = 29000;
    RunTips(500, true);
    EXPECT_EQ(cardsShown(), cameAlready ? 1 : 0);
    g_nLevelElapsedMs = 30000;
    RunTips(200, true);
    EXPECT_EQ(cardsShown(), 1);
    RunTips(200, true);
    EXPECT_EQ(cardsShown(), 1);
    g_GoalMgr.SetForcedIncomplete(false);
  }
  g_EventMgr.Reset();
  g_MailCatalogue.Term();
}

// A finished building points at itself and every plot within reach of its appeal.
TEST_F(LevelScriptTest, TheNewBuildingPointsAtThePlotsItHelps) {
  Begin(10);
  for (int row = 0; row < 3; ++row) g_TipMgr.SetStep(kStepLevelTips + row, 1);
  levels::SetModel(1, 8, kOwnerPlayer);
  DeleteTipArrows();
  std::vector<std::string> told;
  for (int t = 0; t < 6000 && told.empty(); t += 50) told = RunTips(50, true);
  ASSERT_TRUE(Has(told, "BuildingConstructed"));
  EXPECT_EQ(Arrows(), 3);  // the workshop and the plots 100 pixels each side; the one 200 away is out
}
