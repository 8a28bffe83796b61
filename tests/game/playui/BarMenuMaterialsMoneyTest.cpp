// The materials, deliver and money menus on the headless play screen: the order buttons and their
// discount pictures, the purchase and the hand-over to the deliver menu and back, the refusal chain, the
// meters, the delivery sound, and the money panel with its income lines and goals.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PlayMenuFixture.h"
#include "engine/core/ZekInfo.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekGuiCtrl.h"
#include "engine/graphics/ZekGuiSpriteButton.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekLogic.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/playui/TipMgr.h"
#include "game/playui/TopBar.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/app/LocText.h"
#include "game/app/SoundBankOps.h"
#include "game/app/SoundCues.h"
#include "game/app/SpriteRoutines.h"
#include "game/play/CityMap.h"
#include "game/play/Goal.h"
#include "game/play/GoalMgr.h"
#include "game/play/HouseJob.h"
#include "game/play/LevelMgr.h"
#include "game/play/Person.h"
#include "game/play/Player.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/PlayStats.h"
#include "game/play/Plot.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarMenuMaterials.h"
#include "game/playui/BarMenuMaterialsDeliver.h"
#include "game/playui/BarMenuMoney.h"
#include "platform/Win32Time.h"

namespace {

// Menu ids as the bar's menu manager knows them. An order in the materials menu hands over to the
// deliver menu.
constexpr int kMoneyMenu = 1;
constexpr int kMaterialsMenu = 3;
constexpr int kDeliverMenu = 7;
// Screen rectangles read back by TextsIn: the description line, and the menu's body text.
const RECT kDescription{325, 92, 925, 108};
const RECT kBody{128, 22, 360, 142};

// A goal whose text, completion and visibility the test sets.
class ScriptedGoal final : public CGoal {
public:
  // Sets the base class's complete and hidden flags directly, so Evaluate reports exactly the
  // completion given here.
  ScriptedGoal(const char* text, bool done, bool hide) : m_text(text) {
    complete = done;
    hidden = hide;
  }
  int32_t GetType() const override { return 1; }
  bool GetDescription(char* out) override {
    // snprintf keeps the copy within kGoalTextSize, truncating longer text.
    std::snprintf(out, kGoalTextSize, "%s", m_text.c_str());
    return true;
  }
  // There is no data, editor state or saved payload. The money panel needs only the description,
  // the completion and the visibility.
  int32_t GetData(int32_t*, int32_t*, int32_t*, int32_t*) const override { return 0; }
  bool FillEditor(CGoalEditorFields&, int, bool) override { return false; }
  bool ReadEditor(CGoalEditorFields&, int, bool) override { return false; }
  bool Evaluate() override { return complete; }

protected:
  bool SaveData(CSnapshotCursor&) const override { return true; }
  bool LoadData(CSnapshotCursor&) override { return true; }

private:
  std::string m_text;
};

struct BarMenuMaterialsMoneyTest : PlayMenuFixture {
  // The player's sawmill at a free plot, working or being built.
  void AddSawmill(bool beingBuilt) {
    CPlot* plot = g_CityMap.AddPlot(900, 300, 0);
    ASSERT_NE(plot, nullptr);
    ASSERT_TRUE(g_CityMap.SetupPlot(plot->Index, 9, kOwnerPlayer, false, false));
    // Setting the kind to construct marks the building as still being built, without starting a
    // job.
    if (beingBuilt) plot->Job.Kind = kJobConstruct;
  }
  // Casts to a sprite button, so it must only be given one. A button with no image set yields an
  // empty name.
  static std::string SetOf(const CZekGuiCtrl* control) {
    const auto* button = static_cast<const CZekGuiSpriteButton*>(control);
    return button->m_pImageSet != nullptr ? button->m_pImageSet->GetName() : "";
  }
  static std::string Money(int amount) {
    char text[kMoneyTextSize];
    FormatMoney(text, amount);
    return text;
  }
  // Matches the style flags exactly. The pointers point into texts, so they stop being valid when
  // texts is cleared.
  std::vector<const DrawnText*> TextsWithFlags(int flags) const {
    std::vector<const DrawnText*> out;
    for (const DrawnText& t : texts)
      if (t.style.flags == flags) out.push_back(&t);
    return out;
  }
  static int CountMeters(int32_t id) { return CountSpritesById(id); }
  // Walks the whole sprite list and returns the first sprite with the id, or null.
  CZekSprite* MeterSprite(int32_t id) {
    for (CZekSprite* s = list.GetHead(); s != nullptr; s = CZekSpriteList::GetNext(s))
      if (s->m_id == id) return s;
    return nullptr;
  }
  bool Playing(const char* cue) { return BarFixture::Playing(cue); }
  // The delivery sound's fade step run ms after now.
  void RunSoundFor(DWORD ms) {
    PlatformAdvanceFakeTicks(ms);
    soundMgr.Update(timeGetTime());
  }
};

// --- Materials ------------------------------------------------------------------------------------------

TEST_F(BarMenuMaterialsMoneyTest, OrderButtonsLineUpWithTheirRulesAndTheTutorialLimit) {
  g_Player.Reset();
  CPurchaseOption third;
  ASSERT_TRUE(g_Player.GetMaterialsOption(2, &third));
  g_Player.AddMoney(third.cost, false);  // the first three options are affordable
  // Level 5 first, then level 2, where the tutorial leaves only the first option enabled.
  for (int level : {5, 2}) {
    SCOPED_TRACE(level);
    g_nCurrentLevel = level;
    ASSERT_NE(Open(kMaterialsMenu), nullptr);
    // Buttons 3008 to 3013 stand 84 apart starting at a centre of 419. For example, option 2 is
    // centred at 419 + 168 = 587.
    for (int option = 0; option < 6; ++option) {
      const CZekGuiCtrl* button = Button(3008 + option);
      ASSERT_NE(button, nullptr) << option;
      EXPECT_EQ(CentreX(button), 419 + 84 * option);
      EXPECT_EQ(button->m_rect.right - button->m_rect.left + 1, 76);  // not widened
      // A button is enabled when the player can afford the option and, on level 2, only for option
      // 0.
      const bool enabled = g_Player.CanBuyMaterials(option) && (level != 2 || option == 0);
      EXPECT_EQ(Disabled(button), !enabled) << option;
      EXPECT_EQ(SetOf(button), "GAME_BAR_RES_BUTTONS_MATERIALS_MAT" + std::to_string(option + 1));
    }
    // The tutorial limit affects only the button state: the player can still afford option 1.
    EXPECT_TRUE(g_Player.CanBuyMaterials(1));
  }
  // Opening the menu on both levels leaves one materials meter, not two.
  EXPECT_EQ(CountMeters(kMaterialsMeterSpriteId), 1);
}

TEST_F(BarMenuMaterialsMoneyTest, AWorkingSawmillShowsTheDiscountButNotOneBeingBuilt) {
  for (bool beingBuilt : {true, false}) {
    SCOPED_TRACE(beingBuilt);
    g_CityMap.ClearPlots();
    AddSawmill(beingBuilt);
    ASSERT_NE(Open(kMaterialsMenu), nullptr);
    // A working sawmill switches every button to its _DISCOUNT set. A sawmill still being built
    // leaves the sets plain.
    const std::string suffix = beingBuilt ? "" : "_DISCOUNT";
    for (int option = 0; option < 6; ++option)
      EXPECT_EQ(SetOf(Button(3008 + option)), "GAME_BAR_RES_BUTTONS_MATERIALS_MAT" + std::to_string(option + 1) + suffix);
    Hover(0);
    EXPECT_EQ(TextsIn(kBody),
              std::vector<std::string>{beingBuilt ? "Order materials." : "Order materials. Half price today."});
    EXPECT_EQ(TextsIn(kDescription), std::vector<std::string>{"You can order."});
  }
}

TEST_F(BarMenuMaterialsMoneyTest, HoveredOptionShowsItsCostAndAmount) {
  ASSERT_NE(Open(kMaterialsMenu), nullptr);
  CPurchaseOption row;
  // Option 5 belongs to button 3013, the last one.
  ASSERT_TRUE(g_Player.GetMaterialsOption(5, &row));
  char amount[kNumberTextSize];
  FormatNumber(amount, row.amount, ",");
  Hover(3013);
  EXPECT_EQ(TextsIn(kDescription), std::vector<std::string>{std::string(amount) + " for " + Money(row.cost)});
  RECT line;
  CBarMenu::GetLineRect(1, false, &line, nullptr);
  EXPECT_EQ(TextsIn(line), std::vector<std::string>{"Cost " + Money(row.cost)});
  // After Reset the option can no longer be afforded. Hovering 3012 first makes the second hover
  // on 3013 a change, so the description is drawn again.
  g_Player.Reset();
  Hover(3012);
  Hover(3013);
  EXPECT_EQ(TextsIn(kDescription), std::vector<std::string>{"No " + std::string(amount) + " for " + Money(row.cost)});
  Hover(0);
  EXPECT_EQ(TextsIn(kDescription), std::vector<std::string>{"You cannot order."});
}

TEST_F(BarMenuMaterialsMoneyTest, OrderHandsOverToTheDeliverMenuAndBackWhenTheDeliveryArrives) {
  CBarMenu* menu = Open(kMaterialsMenu);
  ASSERT_NE(menu, nullptr);
  // 3014 lies past the six order buttons, so the menu does not handle it.
  EXPECT_FALSE(menu->OnCommand(3014));
  CPurchaseOption row;
  ASSERT_TRUE(g_Player.GetMaterialsOption(1, &row));
  const int money = g_Player.GetMoney();
  // Button 3009 is option 1: its cost is taken from the money, and one request for the deliver
  // menu is queued.
  EXPECT_TRUE(menu->OnCommand(3009));
  EXPECT_EQ(g_Player.GetMoney(), money - row.cost);
  EXPECT_EQ(TakeMenuRequests(), std::vector<int>{kDeliverMenu});
  // A second order while one is on its way is refused and asks for nothing.
  EXPECT_TRUE(menu->OnCommand(3008));
  EXPECT_TRUE(TakeMenuRequests().empty());

  // While a delivery runs, the materials tab opens the deliver menu instead of the materials menu.
  ASSERT_TRUE(g_Bar.GetMenuMgr().OnCommand(kBarCmdMaterialsTab));
  CBarMenu* deliver = g_Bar.GetMenuMgr().GetMenu();
  ASSERT_EQ(deliver->GetId(), kDeliverMenu);
  EXPECT_TRUE(Playing(kCueDeliveringMaterials));
  CZekSprite* meter = MeterSprite(kMaterialsMeterSpriteId);
  ASSERT_NE(meter, nullptr);
  EXPECT_EQ(meter->m_x, 635);
  EXPECT_EQ(meter->m_y, 715);
  // The deliver menu's meter is owned by the player's delivery timer.
  EXPECT_EQ(meter->m_pLogic->Owner, &g_Player.GetDeliveryTimer());
  EXPECT_EQ(meter->m_pImageSet->GetName(), std::string("GAME_BAR_METERS_MATERIALS"));

  char amount[kNumberTextSize];
  FormatNumber(amount, row.amount, ",");
  Hover(0);
  EXPECT_EQ(TextsIn(RECT{425, 20, 825, 44}), std::vector<std::string>{std::string(amount) + " on the way"});
  deliver->UpdateHover();
  EXPECT_TRUE(TakeMenuRequests().empty());

  // The frame after the delivery arrives asks once for the materials menu; the post is served before
  // the next frame.
  for (int frame = 0; frame < 1000 && g_Player.GetDeliveryTimer().IsActive(); ++frame) {
    g_nFrameTime = 100;
    g_Player.Update();
  }
  ASSERT_FALSE(g_Player.GetDeliveryTimer().IsActive());
  // The first hover update after arrival asks once for the materials menu.
  deliver->UpdateHover();
  EXPECT_EQ(TakeMenuRequests(), std::vector<int>{kMaterialsMenu});
}

// The materials menu keeps the delivery meter while no order runs, where its own order buttons stand: the
// meter, drawn above them, shows nothing until an order is on its way and nothing once it has arrived.
TEST_F(BarMenuMaterialsMoneyTest, DeliveryMeterShowsOnlyWhileAnOrderIsOnItsWay) {
  CBarMenu* menu = Open(kMaterialsMenu);
  ASSERT_NE(menu, nullptr);
  CZekSprite* meter = MeterSprite(kMaterialsMeterSpriteId);
  ASSERT_NE(meter, nullptr);
  ASSERT_NE(meter->m_pFrameImage, nullptr);
  // The meter's box is measured from its hotspot, inclusive. The left edge is x minus hotX, and
  // the right edge is left + width - 1.
  const int left = meter->m_x - meter->m_pFrameImage->m_hotX, top = meter->m_y - meter->m_pFrameImage->m_hotY;
  const RECT area{left, top, left + meter->m_pFrameImage->m_width - 1, top + meter->m_pFrameImage->m_height - 1};
  int covered = 0;
  for (int option = 0; option < 6; ++option) {
    const CZekGuiCtrl* button = Button(3008 + option);
    ASSERT_NE(button, nullptr);
    const RECT& r = button->m_rect;
    // Inclusive overlap test between a button rectangle and the meter's box.
    if (r.left <= area.right && area.left <= r.right && r.top <= area.bottom && area.top <= r.bottom) ++covered;
    const CZekSprite* face = static_cast<const CZekGuiSpriteButton*>(button)->FindSprite();
    ASSERT_NE(face, nullptr);
    // Each button face sits at a lower depth than the meter, so the meter draws over the buttons
    // it covers.
    EXPECT_LT(face->m_z, meter->m_z);
  }
  EXPECT_GE(covered, 2);
  const auto hidden = [](const CZekSprite* s) { return (s->m_drawFlags & kDrawHidden) != 0; };
  // With no order on its way, the meter's logic hides it.
  RunSpriteLogic(meter);
  EXPECT_TRUE(hidden(meter));

  ASSERT_TRUE(menu->OnCommand(3008));
  ASSERT_TRUE(g_Bar.GetMenuMgr().OnCommand(kBarCmdMaterialsTab));
  ASSERT_EQ(g_Bar.GetMenuMgr().GetMenu()->GetId(), kDeliverMenu);
  meter = MeterSprite(kMaterialsMeterSpriteId);
  ASSERT_NE(meter, nullptr);
  RunSpriteLogic(meter);
  EXPECT_FALSE(hidden(meter));
  for (int frame = 0; frame < 1000 && g_Player.GetDeliveryTimer().IsActive(); ++frame) {
    g_nFrameTime = 100;
    g_Player.Update();
    RunSpriteLogic(meter);
    // Visibility is checked only while the timer runs. The frame on which it stops is checked
    // after the loop.
    if (g_Player.GetDeliveryTimer().IsActive()) { EXPECT_FALSE(hidden(meter)) << frame; }
  }
  ASSERT_FALSE(g_Player.GetDeliveryTimer().IsActive());
  RunSpriteLogic(meter);
  EXPECT_TRUE(hidden(meter));
}

TEST_F(BarMenuMaterialsMoneyTest, DeliverySoundFadesSlowlyWhileRunningAndQuicklyOnceArrived) {
  // Both passes use the same order. The second pass first runs the delivery out.
  ASSERT_TRUE(g_Player.BuyMaterials(0));
  for (bool running : {true, false}) {
    SCOPED_TRACE(running);
    if (!running) {
      while (g_Player.GetDeliveryTimer().IsActive()) {
        g_nFrameTime = 100;
        g_Player.Update();
      }
    }
    ASSERT_NE(Open(kDeliverMenu), nullptr);
    // After 600 ms the sound is playing. Closing the menu then starts a fade whose length depends
    // on whether the delivery still runs.
    RunSoundFor(600);
    ASSERT_TRUE(Playing(kCueDeliveringMaterials));
    g_Bar.ShowMenu(0, false);
    RunSoundFor(349);
    EXPECT_TRUE(Playing(kCueDeliveringMaterials));
    // At 350 ms after closing, the sound of an arrived delivery has already stopped, while that of
    // a running one goes on.
    RunSoundFor(1);
    EXPECT_EQ(Playing(kCueDeliveringMaterials), running);
    // By 1500 ms after closing, even the slow fade has ended.
    RunSoundFor(1150);
    EXPECT_FALSE(Playing(kCueDeliveringMaterials));
  }
  // Closing the deliver menu leaves no materials meter behind.
  EXPECT_EQ(CountMeters(kMaterialsMeterSpriteId), 0);
}

TEST_F(BarMenuMaterialsMoneyTest, RefusedOrdersFollowTheTutorialAndTheWorkersVoice) {
  g_Player.Reset();
  CBarMenu* menu = Open(kMaterialsMenu);
  ASSERT_NE(menu, nullptr);
  // Each row gives the level, whether tips are on, the refused button, whether the worker is
  // already talking, the expected topic, and whether the bad-click sound must play.
  struct {
    int level;
    bool tips;
    int command;
    bool workerBusy;
    const char* topic;
    bool badClick;
  } rows[] = {
      {2, true, 3009, false, "", false},
      {2, true, 3008, false, "", false},
      {2, false, 3009, false, "Worker_CantBuyMaterialsOnTutorial", false},
      {2, false, 3008, false, "Worker_CantBuyMaterials", false},
      {5, true, 3010, false, "Worker_CantBuyMaterials", false},
      {5, false, 3010, true, "", true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.level) + " " + std::to_string(r.tips) + " " + std::to_string(r.command));
    g_nCurrentLevel = r.level;
    g_TipMgr.SetTipsOn(r.tips);
    // Stops the bad-click sound from the previous row, so Playing reflects this row alone.
    StopSound(GetItemSound(bank.FindSound("GAME_BADBARBUTTONCLICK")));
    // A worker already talking cannot take another topic.
    if (r.workerBusy) { ASSERT_TRUE(g_Worker.SayTopic("Worker_NotTheOwnerOfLot", 0, false)); }
    // Each refusal comes a second after the previous one.
    PlatformAdvanceFakeTicks(1000);
    EXPECT_TRUE(menu->OnRefusedClick(r.command));
    const std::string said = TakeWorkerTopic();
    // A busy worker keeps its earlier topic, and the refusal plays the bad-click sound instead.
    EXPECT_EQ(said, r.workerBusy ? "Worker_NotTheOwnerOfLot" : r.topic);
    EXPECT_EQ(Playing("GAME_BADBARBUTTONCLICK"), r.badClick);
  }
}

// --- Money ----------------------------------------------------------------------------------------------

TEST_F(BarMenuMaterialsMoneyTest, MoneyPanelShowsIncomeLinesAndTheShownGoalsInOrder) {
  // Four goals go in. The hidden one and the one with empty text are not listed, so two remain, in
  // insertion order.
  g_GoalMgr.Insert(new ScriptedGoal("Own three houses", true, false));
  g_GoalMgr.Insert(new ScriptedGoal("Secret", false, true));
  g_GoalMgr.Insert(new ScriptedGoal("", false, false));
  g_GoalMgr.Insert(new ScriptedGoal("Earn a lot", false, false));
  const int payday = g_CityMap.GetPaydayIncome();
  ASSERT_GT(payday, 0);
  for (int spacing : {1, 2}) {
    SCOPED_TRACE(spacing);
    scene.m_lineSpacing = spacing;
    // Goal rows are 20 pixels apart at line spacing 1 and 32 apart at any larger spacing.
    const int step = spacing > 1 ? 32 : 20;
    ASSERT_NE(Open(kMoneyMenu), nullptr);
    Hover(0);
    // Income lines are told apart from the other texts by the exact style flags they are drawn
    // with.
    const std::vector<const DrawnText*> income = TextsWithFlags(0x801);
    ASSERT_EQ(income.size(), 2u);
    EXPECT_EQ(income[0]->text, "Payday " + Money(payday));
    EXPECT_EQ(income[1]->text, "Projected " + Money(g_CityMap.GetProjectedIncome()));
    EXPECT_EQ(income[0]->rect.left, 120);
    EXPECT_EQ(income[0]->rect.top, 77);
    EXPECT_EQ(income[0]->rect.right, 520);
    EXPECT_EQ(income[1]->rect.top, 97);
    EXPECT_EQ(income[1]->style.size, 800);
    EXPECT_EQ(TextsIn(RECT{522, 12, 962, 28}), std::vector<std::string>{"Goals"});
    // Goal lines likewise carry their own exact style flags.
    const std::vector<const DrawnText*> goals = TextsWithFlags(0xc05);
    ASSERT_EQ(goals.size(), 2u);
    EXPECT_EQ(goals[0]->text, "Own three houses");
    EXPECT_EQ(goals[1]->text, "Earn a lot");
    EXPECT_EQ(goals[0]->rect.left, 546);
    EXPECT_EQ(goals[0]->rect.top, 34);
    EXPECT_EQ(goals[0]->rect.bottom, 98);
    EXPECT_EQ(goals[1]->rect.top, 34 + step);
    EXPECT_EQ(goals[1]->style.size, 720);
  }
  scene.m_lineSpacing = 1;
}

TEST_F(BarMenuMaterialsMoneyTest, GoalIconsShowFrameTwoForCompleteGoals) {
  // Frames of their own colours, read back off the plate where each icon is drawn.
  Fill(sets.FindFrame("GAME_BAR_ICONS_GOALS", 1), 0x112233);
  Fill(sets.FindFrame("GAME_BAR_ICONS_GOALS", 2), 0x445566);
  g_GoalMgr.Insert(new ScriptedGoal("Not yet", false, false));
  g_GoalMgr.Insert(new ScriptedGoal("Done", true, false));
  ASSERT_NE(Open(kMoneyMenu), nullptr);
  Hover(0);
  CZekFrameImage* plate = sets.FindFrame("GAME_BAR_MENUS_PLATES", 1);
  // Icons sit 15 pixels left of the goal text, sampled 7 down. The second row lies 20 lower at the
  // default spacing.
  EXPECT_EQ(Pixel(plate, 546 - 15, 34 + 7), 0x112233u);
  EXPECT_EQ(Pixel(plate, 546 - 15, 34 + 20 + 7), 0x445566u);
}

// One goal's tick as the player sees it in three places, on the shipped wording: the top bar's check box,
// the money tab's goal list (icon frame and the "(N to go)" count) and, once the level is won, both again
// under the win sign, where the goal updates have stopped. Level 2's "Buy 2 houses" and level 1's goal.
TEST_F(BarMenuMaterialsMoneyTest, GoalTicksAgreeInTheTopBarTheMoneyTabAndUnderTheWinSign) {
  // Needs ZEK_SOURCE_DIR to point at the source tree, so that the shipped English strings are
  // used.
  const char* source = std::getenv("ZEK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  std::ifstream in(std::string(source) + "/data/TYCORAMAFRAMEWICK.rez/INFO/LANG-ENGLISH.ZIF", std::ios::binary);
  ASSERT_TRUE(in);
  // Reads the whole file in binary mode into one string.
  const std::string lang((std::istreambuf_iterator<char>(in)), {});
  g_GameInfo.Free();
  ASSERT_TRUE(g_GameInfo.Load(lang.c_str(), static_cast<int32_t>(lang.size())));
  // The top bar's box frames (empty 5, ticked 6) and the tab's icons (empty 1, met 2), each of its own colour.
  for (int frame : {5, 6}) ASSERT_NE(sets.AddBlankFrame(12, 12, "GAME_TOPBAR_ICONS", frame, false), nullptr);
  Fill(sets.FindFrame("GAME_BAR_ICONS_GOALS", 1), 0x112233);
  Fill(sets.FindFrame("GAME_BAR_ICONS_GOALS", 2), 0x445566);
  CZekFrameImage* plate = sets.FindFrame("GAME_BAR_MENUS_PLATES", 1);
  // Each level's goal is met one step at a time while the money tab stays open, as in play.
  const struct {
    // Each entry gives the level, the goal type, the stats counter that advances it, and the goal
    // text expected after 0, 1 and 2 done.
    int level, type, counter;
    const char* texts[3];  // after 0, 1 and 2 done
  } levels[] = {
      {2, 6, kCountHousesBought,
       {"Buy 2 houses the city puts up for sale", "Buy 2 houses the city puts up for sale (1 to go)",
        "Buy 2 houses the city puts up for sale"}},
      {1, 8, kCountConstructions,
       {"Build 2 new houses on your empty lots", "Build 2 new houses on your empty lots (1 to go)",
        "Build 2 new houses on your empty lots"}},
  };
  for (const auto& l : levels) {
    // Goals, game mode, level stats and play state are set afresh for each level.
    g_GoalMgr.Term();
    g_nGameMode = 0;
    // The level in play, as a level's start sets it: its number and the level manager's.
    g_LevelMgr.SetLevelNumber(l.level);
    g_LevelStats.Reset();
    ASSERT_TRUE(g_GoalMgr.AddGoal(l.type, 2, 0, 0, 0));
    g_nPlayStateValue = kSubPlaying;
    g_bLevelOver = 0;
    // A check box is created for each level and purged at the end of its loop pass.
    CZekSprite* box = list.CreateSprite(kSpriteTopBarGoalCheck, 600, 20, 1, "TopBarGoalCheckLogic", 0);
    ASSERT_NE(box, nullptr);
    box->m_pLogic->Param[0] = 0;
    ASSERT_NE(Open(kMoneyMenu), nullptr);
    // Done 0, 1, 2 in play; then the level won (over, its goal updates stopped) under the win sign.
    for (int step = 0; step <= 3; ++step) {
      // Step 3 keeps two done, but marks the level as passed and over.
      const int done = step < 3 ? step : 2;
      SCOPED_TRACE(testing::Message() << "level " << l.level << ", " << done << " done" << (step == 3 ? ", won" : ""));
      // The counter advances only in steps 1 and 2.
      if (step > 0 && step < 3) g_LevelStats.Add(l.counter, 1);
      if (step == 3) {
        g_nPlayStateValue = kSubLevelPassed;
        g_bLevelOver = 1;
      }
      texts.clear();
      g_GoalMgr.Update();
      g_Bar.GetMenuMgr().Update();
      if (step == 0) Hover(0);
      TopBarGoalCheckLogic(box);
      const bool ticked = done == 2;
      EXPECT_EQ(box->m_frameIndex, ticked ? 6 : 5);
      // The open tab is drawn again when a goal changes; the last drawing is what the player sees.
      const std::vector<const DrawnText*> goals = TextsWithFlags(0xc05);
      // Steps 0 and 3 need not redraw the tab. If they do, the last goal line must still match.
      if (step == 0 || step == 3) {
        EXPECT_TRUE(goals.empty() || goals.back()->text == l.texts[done]);
      } else {
        ASSERT_FALSE(goals.empty()) << "the open tab was not drawn again";
        EXPECT_EQ(goals.back()->text, l.texts[done]);
      }
      // The icon changes to frame 2 only when both are done, both in play and under the win sign.
      EXPECT_EQ(Pixel(plate, 546 - 15, 34 + 7), ticked ? 0x445566u : 0x112233u);
    }
    box->m_flags |= kSpriteRemove;
    list.PurgeRemoved();
  }
  g_GoalMgr.Term();
}

// Only the payday and "Goals" strings exist. Without the projected-income string, drawing stops
// after one income line, before the goals header and the goal lines.
TEST_F(BarMenuMaterialsMoneyTest, MoneyPanelStopsWhenAnIncomeLineCannotBeDrawn) {
  g_GoalMgr.Insert(new ScriptedGoal("A goal", false, false));
  g_GameInfo.Free();
  const char texts[] = "[string]\nID=ZIS_MONEY_1\nval=Payday %s\n[string]\nID=ZIS_MONEY_4\nval=Goals\n";
  ASSERT_TRUE(g_GameInfo.Load(texts, static_cast<int32_t>(sizeof(texts) - 1)));
  ASSERT_NE(Open(kMoneyMenu), nullptr);
  Hover(0);
  EXPECT_EQ(TextsWithFlags(0x801).size(), 1u);
  EXPECT_TRUE(TextsIn(RECT{522, 12, 962, 28}).empty());
  EXPECT_TRUE(TextsWithFlags(0xc05).empty());
}

TEST_F(BarMenuMaterialsMoneyTest, PaydayMeterFollowsThePaydayTimer) {
  ASSERT_NE(Open(kMoneyMenu), nullptr);
  CZekSprite* meter = MeterSprite(kMoneyMeterSpriteId);
  ASSERT_NE(meter, nullptr);
  // The payday meter stands at a fixed spot and depth, and is owned by the payday timer.
  EXPECT_EQ(meter->m_x, 330);
  EXPECT_EQ(meter->m_y, 699);
  EXPECT_EQ(meter->m_z, 100);
  EXPECT_EQ(meter->m_pLogic->Owner, &g_Player.GetPaydayTimer());
  EXPECT_EQ(meter->m_pImageSet->GetName(), std::string("GAME_BAR_METERS_MONEY"));
  // Switching to the materials menu removes the money meter and brings the materials meter.
  g_Bar.ShowMenu(kMaterialsMenu, false);
  EXPECT_EQ(CountMeters(kMoneyMeterSpriteId), 0);
  EXPECT_EQ(CountMeters(kMaterialsMeterSpriteId), 1);
}

}  // namespace
