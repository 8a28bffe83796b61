// The blueprints menu, its category menus and the drafting menu on the headless play screen, driven
// through bar commands and the frame's mouse state.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ResMenuFixture.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekGuiCtrl.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/playui/TipMgr.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/app/LocText.h"
#include "game/app/MessageBoxRequest.h"
#include "game/play/GoalMgr.h"
#include "game/play/HouseModel.h"
#include "game/play/LevelMgr.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/play/Player.h"
#include "game/play/SnapshotCursor.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarMenuBlueprintDraft.h"

namespace {

struct BlueprintMenusTest : ResMenuFixture {
  // A new level of the mode and number with the money: the blueprints it gives are owned.
  void StartLevel(int mode, int level, int money) {
    // Mode 0 is used for the career rows and 1 for the casual ones. The player's level starts
    // last, with the money and zero for its other two arguments.
    g_nGameMode = mode;
    g_LevelMgr.SetLevelNumber(level);
    g_Player.StartLevel(money, 0, 0);
  }
  static std::string Money(int amount) {
    // FormatMoney fills a kMoneyTextSize buffer. A failure fails the test, but the text is still
    // returned.
    char text[kMoneyTextSize];
    EXPECT_TRUE(FormatMoney(text, amount));
    return text;
  }
  // The drafting timer holds a model number that no order makes (a damaged save).
  static void ForceDraftingPayload(int model) {
    // Writes the timer's saved form: an active flag, the payload model, then 5000 and 0. It then
    // loads that form back. const_cast is needed because the player hands the timer out read-only.
    uint8_t block[16];
    auto w = CSnapshotCursor::ForWrite(block, sizeof(block));
    w.PutBool(true);
    w.PutInt(model);
    w.PutUInt(5000);
    w.PutUInt(0);
    auto r = CSnapshotCursor::ForRead(block, sizeof(block));
    ASSERT_TRUE(const_cast<CCountdownTimer&>(g_Player.GetDraftingTimer()).Load(r));
  }
  // A click on an enabled button as the play screen receives it: the button's command handed to the play
  // state, then what that posted (a menu switch) as the message loop would hand it on.
  void Press(int id) {
    // The button must exist and be enabled, so a test cannot press what a player could not.
    ASSERT_NE(Control(id), nullptr) << id;
    ASSERT_FALSE(Disabled(id)) << id;
    ASSERT_TRUE(state->OnCommand(0, id, 0)) << id;
    // Posted menu switches wait in the queue until PumpCommands delivers them.
    PumpCommands();
  }
  // The colour of a plate pixel.
  uint32_t PlatePixel(int x, int y) { return Pixel(sets.FindFrame("GAME_BAR_MENUS_PLATES", 1), x, y); }
};

// Four-button rows step 94 (437 to 719), six-button rows 82 (400 to 810) and three-button rows 89.
// The back button follows the last model, at 807 after 719 and at 892 after 810. Buttons keep
// width 76 on row y 704, and every category shows tab 4.
TEST_F(BlueprintMenusTest, CategoryMenusLayTheirButtonsOutInARowWithTheBackButtonLast) {
  StartLevel(0, 24, 10000000);
  const struct {
    int menu;
    std::vector<int> commands, xs;
    int backX;
  } rows[] = {
      {5, {3140, 3108, 3120, 3109}, {437, 531, 625, 719}, 807},
      {23, {3133, 3134, 3135, 3136}, {459, 548, 637, 726}, 815},
      {24, {3127, 3128, 3129, 3130}, {469, 553, 637, 721}, 805},
      {25, {3101, 3102, 3103, 3104, 3105, 3106}, {400, 482, 564, 646, 728, 810}, 892},
      {26, {3137, 3138, 3139}, {459, 548, 637}, 726},
      {31, {3112, 3131, 3110, 3141}, {447, 542, 637, 732}, 823},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.menu);
    ASSERT_TRUE(g_Bar.ShowMenu(r.menu, false));
    EXPECT_EQ(g_Bar.GetOpenMenuTabKind(), 4);
    for (size_t i = 0; i < r.commands.size(); ++i) {
      ASSERT_NE(Control(r.commands[i]), nullptr) << r.commands[i];
      EXPECT_EQ(CentreX(Control(r.commands[i])), r.xs[i]) << r.commands[i];
      EXPECT_EQ(CentreY(Control(r.commands[i])), 704);
      EXPECT_EQ(Width(Control(r.commands[i])), 76);  // not widened
    }
    ASSERT_NE(Control(3354), nullptr);
    EXPECT_EQ(CentreX(Control(3354)), r.backX);
    EXPECT_EQ(ButtonSet(3354), "GAME_BAR_BUTTONS_BACK");
  }
  ASSERT_TRUE(g_Bar.ShowMenu(4, false));
  // Showing menu 4 must remove the category's model buttons and its back button.
  for (int id : {3101, 3354, 3140}) EXPECT_EQ(Control(id), nullptr) << id;  // the previous menu's are gone
}

// The Museum and the Ice Rink join the special buildings on the career levels that ask for them (25 and
// 30) and on the later ones, and nowhere else; five or six buttons take the six-house row's spacing, so the
// back button stays on the bar.
TEST_F(BlueprintMenusTest, TheLandmarksJoinTheSpecialBuildingsFromTheLevelsThatAskForThem) {
  // The four-button spacing that rows without a landmark keep.
  const std::vector<int> plain = {437, 531, 625, 719};
  const struct {
    const char* what;
    int mode, level;
    std::vector<int> commands, xs;
    int backX;
  } rows[] = {
      {"career 24", 0, 24, {3140, 3108, 3120, 3109}, plain, 807},
      {"career 25", 0, 25, {3140, 3108, 3120, 3109, 3113}, {400, 482, 564, 646, 728}, 810},
      {"career 29", 0, 29, {3140, 3108, 3120, 3109, 3113}, {400, 482, 564, 646, 728}, 810},
      {"career 30", 0, 30, {3140, 3108, 3120, 3109, 3113, 3114}, {400, 482, 564, 646, 728, 810}, 892},
      {"casual", 1, 8, {3140, 3108, 3120, 3109}, plain, 807},
  };
  // Level 25 adds 3113 as the fifth button at x 728, and level 30 adds 3114 at 810. The back
  // button moves out to 810 and then to 892.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    StartLevel(r.mode, r.level, 10000000);
    ASSERT_TRUE(g_Bar.ShowMenu(5, false));
    for (size_t i = 0; i < r.commands.size(); ++i) {
      ASSERT_NE(Control(r.commands[i]), nullptr) << r.commands[i];
      EXPECT_EQ(CentreX(Control(r.commands[i])), r.xs[i]) << r.commands[i];
    }
    for (int landmark : {3113, 3114})
      if (std::find(r.commands.begin(), r.commands.end(), landmark) == r.commands.end()) {
        EXPECT_EQ(Control(landmark), nullptr) << landmark;
      }
    ASSERT_NE(Control(3354), nullptr);
    EXPECT_EQ(CentreX(Control(3354)), r.backX);
  }
  // The other categories never show them.
  StartLevel(0, 30, 10000000);
  for (int menu : {23, 24, 25, 26, 31}) {
    ASSERT_TRUE(g_Bar.ShowMenu(menu, false));
    EXPECT_EQ(Control(3113), nullptr) << menu;
    EXPECT_EQ(Control(3114), nullptr) << menu;
  }
}

// On the level that asks for a landmark its plans are ordered as every other building's: the blueprints
// tab, the Buildings button, the landmark's button, enabled once the money covers the plans.
TEST_F(BlueprintMenusTest, ALandmarksPlansAreOrderedThroughTheMenusOnItsLevel) {
  const struct {
    int level, model, command;
    const char* image;
  } rows[] = {{25, 13, 3113, "MUSEUM"}, {30, 14, 3114, "ICERINK"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.level);
    CPurchaseOption cost;
    // The plans' cost and drafting time come from the player's option for the model.
    ASSERT_TRUE(g_Player.GetBlueprintOption(r.model, &cost));
    // One short of the cost, the button appears but is disabled.
    StartLevel(0, r.level, cost.cost - 1);
    EXPECT_FALSE(g_Player.HasBlueprint(r.model));  // no level gives it
    ASSERT_TRUE(g_Bar.ShowMenu(5, false));
    EXPECT_EQ(ButtonSet(r.command), std::string("GAME_BAR_RES_BUTTONS_BLUEPRINTS_") + r.image);
    EXPECT_TRUE(Disabled(r.command));

    // With exactly the cost, the order goes through the real chain. Tab command 3003 opens menu 4,
    // 3355 opens 5, and the landmark's button opens drafting menu 8.
    StartLevel(0, r.level, cost.cost);
    ASSERT_TRUE(g_Bar.ShowMenu(kBarMenuNone, false));
    // Posts left over from StartLevel and ShowMenu are dropped, so only those made afterwards are
    // seen.
    TakeCommands();
    ASSERT_TRUE(g_Bar.GetMenuMgr().OnCommand(3003));
    ASSERT_EQ(g_Bar.GetOpenMenuKind(), 4);
    Press(3355);
    ASSERT_EQ(g_Bar.GetOpenMenuKind(), 5);
    ASSERT_FALSE(Disabled(r.command));
    Press(r.command);
    EXPECT_EQ(g_Bar.GetOpenMenuKind(), 8);
    EXPECT_TRUE(g_Player.GetDraftingTimer().IsActive());
    EXPECT_EQ(g_Player.GetDraftingTimer().GetPayload(), r.model);
    // The order spends the exact cost, so the money falls to zero.
    EXPECT_EQ(g_Player.GetMoney(), 0);

    // A frame time of the plan's seconds × 1000 ms lets one player update finish the drafting. The
    // frame time is then reset to zero.
    g_nFrameTime = static_cast<DWORD>(cost.seconds) * 1000;
    g_Player.Update();
    g_nFrameTime = 0;
    EXPECT_TRUE(g_Player.HasBlueprint(r.model));
    // Once owned, the button takes the _OWNED set and stays disabled.
    ASSERT_TRUE(g_Bar.ShowMenu(5, false));
    EXPECT_EQ(ButtonSet(r.command), std::string("GAME_BAR_RES_BUTTONS_BLUEPRINTS_") + r.image + "_OWNED");
    EXPECT_TRUE(Disabled(r.command));
  }
}

// A level whose goals ask for a model offers its plans even below the button's first level: career level 7
// asks for the Townhome, whose button opens on level 8 (and level 6 for the PH&Lucket Office, open on 19).
TEST_F(BlueprintMenusTest, ALevelOffersThePlansItsGoalsAskFor) {
  // Townhome model 3 (button 3103 on menu 25) is locked at level 7 with no goal or a goal for
  // model 4. A blueprint or house goal for model 3 unlocks it. The office (model 10, button 3110)
  // unlocks at level 6, and the museum (model 13) unlocks at level 20, through their goals.
  const struct {
    const char* what;
    int level, goalType, goalModel, menu, command;
    const char* image;
    bool locked;
  } rows[] = {
      {"no goal", 7, 0, 0, 25, 3103, "HOUSE03", true},
      {"the plans asked for", 7, kGoalTypeBlueprint, 3, 25, 3103, "HOUSE03", false},
      {"houses of the model asked for", 7, kGoalTypeHouse, 3, 25, 3103, "HOUSE03", false},
      {"another model asked for", 7, kGoalTypeBlueprint, 4, 25, 3103, "HOUSE03", true},
      {"an office asked for", 6, kGoalTypeBlueprint, 10, 31, 3110, "PHNLUCKETOFFICE", false},
      {"a museum asked for before level 25", 20, kGoalTypePremier, 13, 5, 3113, "MUSEUM", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // Goals are cleared before each row so a previous row's goal cannot unlock this one. The new
    // goal is added before the level starts.
    g_GoalMgr.Term();
    if (r.goalType != 0) { ASSERT_TRUE(g_GoalMgr.AddGoal(r.goalType, r.goalModel, 1, 0, 0)); }
    StartLevel(0, r.level, 10000000);
    ASSERT_TRUE(g_Bar.ShowMenu(r.menu, false));
    // The static lock check must agree with the button's _LOCKED set and its disabled flag.
    EXPECT_EQ(CBarMenu::IsLockedByLevel(r.command), r.locked);
    EXPECT_EQ(ButtonSet(r.command),
              std::string("GAME_BAR_RES_BUTTONS_BLUEPRINTS_") + r.image + (r.locked ? "_LOCKED" : ""));
    EXPECT_EQ(Disabled(r.command), r.locked);
  }
  // Cleared again so the last row's goal does not stay behind.
  g_GoalMgr.Term();
}

TEST_F(BlueprintMenusTest, ModelButtonsShowLockedOwnedOrPlainByLevelAndMoney) {
  // Money short: 45,000 covers house 2's 30,000 plans (the ordering test leaves 10,000 of 40,000)
  // but not house 3's 60,000. Drafting: once model 6 is ordered, no plain button is enabled.
  const struct {
    const char* what;
    int mode, level, money;
    bool drafting;
    const char* look[3];  // houses 1, 2, 3
    bool disabled[3];
  } rows[] = {
      {"career 3", 0, 3, 1000000, false, {"_OWNED", "_LOCKED", "_LOCKED"}, {true, true, true}},
      {"career 4", 0, 4, 1000000, false, {"_OWNED", "", "_LOCKED"}, {true, false, true}},
      {"career 5", 0, 5, 1000000, false, {"_OWNED", "_OWNED", "_LOCKED"}, {true, true, true}},
      {"career 8", 0, 8, 1000000, false, {"_OWNED", "_OWNED", ""}, {true, true, false}},
      {"casual", 1, 3, 1000000, false, {"_OWNED", "", ""}, {true, false, false}},
      {"drafting", 1, 3, 1000000, true, {"_OWNED", "", ""}, {true, true, true}},
      {"money short", 1, 3, 45000, false, {"_OWNED", "", ""}, {true, false, true}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    StartLevel(r.mode, r.level, r.money);
    // Ordering model 6 with the million starts the drafting before the menu opens.
    if (r.drafting) { ASSERT_TRUE(g_Player.BuyBlueprint(6)); }
    ASSERT_TRUE(g_Bar.ShowMenu(25, false));
    for (int i = 0; i < 3; ++i) {
      // Buttons 3101 to 3103 show houses 1 to 3, whose sets end in HOUSE01 to HOUSE03.
      const int id = 3101 + i;
      char name[16];
      std::snprintf(name, sizeof(name), "HOUSE%02d", i + 1);
      EXPECT_EQ(ButtonSet(id), std::string("GAME_BAR_RES_BUTTONS_BLUEPRINTS_") + name + r.look[i]) << id;
      EXPECT_EQ(Disabled(id), r.disabled[i]) << id;
    }
  }
}

TEST_F(BlueprintMenusTest, OrdersOpenTheDraftingMenuAndBackReturnsToTheBlueprints) {
  // A casual level 1 with 40,000 of money.
  StartLevel(1, 1, 40000);
  ASSERT_TRUE(g_Bar.GetMenuMgr().OnCommand(3003));
  ASSERT_EQ(g_Bar.GetOpenMenuKind(), 4);
  const struct {
    int button, menu;
  } categories[] = {{3359, 25}, {3360, 26}, {3361, 31}, {3355, 5}, {3357, 23}};
  // Category buttons are centred from x 460 in steps of 118 and are 114 wide.
  int x = 460;
  for (const auto& c : categories) {
    SCOPED_TRACE(c.button);
    ASSERT_NE(Control(c.button), nullptr);
    EXPECT_EQ(CentreX(Control(c.button)), x);
    EXPECT_EQ(Width(Control(c.button)), 110 + 4);  // widened by 2 a side
    EXPECT_FALSE(Disabled(c.button));
    TakeCommands();
    // A category click only posts the switch, so TakeMenuPosts must see that single id.
    EXPECT_TRUE(g_Bar.GetMenuMgr().OnCommand(c.button));
    EXPECT_EQ(TakeMenuPosts(), std::vector<int>{c.menu});
    EXPECT_EQ(g_Bar.GetOpenMenuKind(), 4);  // not destroyed inside its own handler
    x += 118;
  }
  // 3358 is not a button of this menu, so the manager does not handle it.
  EXPECT_FALSE(g_Bar.GetMenuMgr().OnCommand(3358));
  // Delivers the switch to the houses menu, 25.
  ASSERT_TRUE(state->OnCommand(0, kCmdShowBarMenu, 25));
  EXPECT_TRUE(g_Bar.GetMenuMgr().OnCommand(3103));  // 60,000: refused but handled
  EXPECT_TRUE(TakeMenuPosts().empty());
  EXPECT_FALSE(g_Player.GetDraftingTimer().IsActive());
  // House 2's plans post drafting menu 8 and set the timer's payload to 2. Money falls from 40,000
  // to 10,000.
  EXPECT_TRUE(g_Bar.GetMenuMgr().OnCommand(3102));
  EXPECT_EQ(TakeMenuPosts(), std::vector<int>{8});
  EXPECT_EQ(g_Player.GetDraftingTimer().GetPayload(), 2);
  EXPECT_EQ(g_Player.GetMoney(), 10000);
  // Back posts the general blueprints menu, 4.
  EXPECT_TRUE(g_Bar.GetMenuMgr().OnCommand(3354));
  EXPECT_EQ(TakeMenuPosts(), std::vector<int>{4});
  EXPECT_FALSE(g_Bar.GetMenuMgr().OnCommand(3140));  // not this menu's model

  // The shop blueprints are reached only through the queued command.
  ASSERT_TRUE(state->OnCommand(0, kCmdShowBarMenu, 24));
  EXPECT_EQ(g_Bar.GetOpenMenuKind(), 24);
  ASSERT_TRUE(g_Bar.ShowMenu(4, false));
  g_Player.AddMoney(100000, false);
  // With the drafting under way and 100,000 added, 3105 is still handled but posts nothing.
  EXPECT_TRUE(g_Bar.GetMenuMgr().OnCommand(3105));  // drafting runs: refused
  EXPECT_TRUE(TakeMenuPosts().empty());
}

TEST_F(BlueprintMenusTest, TheDraftingMenuNamesTheModelAndReturnsWhenDone) {
  LoadBarSounds();
  // A 200-character localised name for model 3, with upper-case titles on, checks the cut to 64
  // characters and the upper-casing.
  LoadTexts("[string]\nID=ZIS_HOUSE_NAME_" + std::string(GetHouseModel(3)->key) + "\nval=" + std::string(200, 'q') +
            "\n");
  LocalizeHouseModelNames();
  g_bMessageBoxUpperCaseTitles = true;
  StartLevel(1, 1, 100000);
  // House 3's icon frame is filled, so the plate pixel can prove the icon was drawn.
  Fill(sets.FindFrame("GAME_BAR_HOUSES_MODELS_HOUSE3", 1), 0x00AB12CD);
  // Buying the plans starts drafting, so the blueprints tab command opens drafting menu 8 directly
  // instead of 4.
  ASSERT_TRUE(g_Player.BuyBlueprint(3));
  ASSERT_TRUE(g_Bar.GetMenuMgr().OnCommand(3003));
  ASSERT_EQ(g_Bar.GetOpenMenuKind(), 8);
  EXPECT_TRUE(Playing("GAME_BAR_DRAFTINGBLUEPRINT"));
  // The meter sprite sits at (634, 715) and is tied to the player's drafting timer.
  CZekSprite* meter = list.FindSpriteById(kBlueprintsMeterSpriteId);
  ASSERT_NE(meter, nullptr);
  EXPECT_EQ(meter->m_x, 634);
  EXPECT_EQ(meter->m_y, 715);
  EXPECT_EQ(meter->m_pLogic->Owner, &g_Player.GetDraftingTimer());
  EXPECT_STREQ(meter->m_pImageSet->GetName(), "GAME_BAR_METERS_BLUEPRINTS");

  // Two plate texts: the drafting line and the blueprints title, each key followed by the
  // upper-cased name cut at 64 characters.
  const std::vector<std::string> shown = TakePlateTexts();
  ASSERT_EQ(shown.size(), 2u);
  const std::string name = std::string(GetHouseModelName(3)).substr(0, 64);
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_LE(upper.size(), 64u);
  EXPECT_EQ(shown[0], "DRAFTING_BLUEPRINT " + upper);
  EXPECT_EQ(shown[1], "BLUEPRINTS " + upper);
  EXPECT_EQ(PlatePixel(64, 65), 0x00AB12CDu);

  // 4000 ms finishes this drafting. Two bar updates run before the post back to menu 4 is checked,
  // and by then the plans are owned.
  g_nFrameTime = 4000;
  g_Player.Update();
  g_nFrameTime = 0;
  TakeCommands();
  g_Bar.Update();
  g_Bar.Update();
  EXPECT_EQ(TakeMenuPosts(), std::vector<int>{4});
  EXPECT_TRUE(g_Player.HasBlueprint(3));
}

TEST_F(BlueprintMenusTest, ADamagedDraftingPayloadShowsNoModel) {
  StartLevel(1, 1, 100000);
  // Model 99 matches no house model.
  ForceDraftingPayload(99);
  // Plate frame 2 is filled as a marker. Frame 1 must not take its colour, so neither an icon nor
  // that frame is copied there.
  Fill(sets.FindFrame("GAME_BAR_MENUS_PLATES", 2), 0x00010203);
  ASSERT_TRUE(g_Bar.ShowMenu(8, false));
  const std::vector<std::string> shown = TakePlateTexts();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], "DRAFTING_BLUEPRINT ");
  EXPECT_EQ(shown[1], "BLUEPRINTS ");
  EXPECT_NE(PlatePixel(64, 65), 0x00010203u);  // not even the icon frame
}

TEST_F(BlueprintMenusTest, ModelDescriptionsShowCostLinesByFamily) {
  // Cost lines take money icon frame 2 when affordable and frame 3 otherwise; the two fills tell
  // them apart.
  Fill(sets.FindFrame("GAME_BAR_ICONS_MONEY", 2), 0x00002200);
  Fill(sets.FindFrame("GAME_BAR_ICONS_MONEY", 3), 0x00330000);
  StartLevel(0, 30, 70000);
  const struct {
    int menu, button, model;
    bool rent;
    const char* prefix;
    bool met;
    const char* description;
  } rows[] = {
      {25, 3106, 6, true, "BLUEPRINTS_", false, "BLUEPRINTS_4"},
      {26, 3137, 37, true, "BLUEPRINTS_HOTELS_", false, "BLUEPRINTS_HOTELS_4"},
      {5, 3120, 20, false, "BLUEPRINTS_ADVANCED_", false, "BLUEPRINTS_ADVANCED_4"},
      {23, 3136, 36, false, "BLUEPRINTS_PARKS_", false, "BLUEPRINTS_PARKS_4"},
      {31, 3141, 41, false, "BLUEPRINTS_SERVICES_", false, "BLUEPRINTS_SERVICES_4"},
      {24, 3128, 28, false, "BLUEPRINTS_SHOPS_", false, "BLUEPRINTS_SHOPS_4"},
  };
  // Lines expected: the family prefix with 10 and the name. Rent families (houses and hotels) add
  // 14 with the rent and 15 with the price; the others add 13 with the price. The cost and the
  // description follow.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.menu);
    ASSERT_TRUE(g_Bar.ShowMenu(r.menu, false));
    TakePlateTexts();
    Hover(r.button);
    const std::string name = GetHouseModelName(r.model);
    CPurchaseOption cost;
    ASSERT_TRUE(g_Player.GetBlueprintOption(r.model, &cost));
    std::vector<std::string> want = {std::string(r.prefix) + "10 " + name};
    if (r.rent) want.push_back(std::string(r.prefix) + "14 " + Money(GetHouseModelRent(nullptr, r.model, 0)));
    want.push_back(std::string(r.prefix) + (r.rent ? "15 " : "13 ") + Money(GetHouseModelPrice(nullptr, r.model)));
    want.push_back("Cost " + Money(cost.cost));
    want.push_back(r.description);
    EXPECT_EQ(TakePlateTexts(), want);
    const int costLine = r.rent ? 3 : 2;
    EXPECT_EQ(PlatePixel(147, 19 * costLine + 11), cost.cost <= 70000 ? 0x00002200u : 0x00330000u);
  }
  // Orderable, locked and unaffordable models.
  StartLevel(0, 4, 70000);
  ASSERT_TRUE(g_Bar.ShowMenu(25, false));
  const struct {
    int button;
    std::string description;
  } houses[] = {{3102, "BLUEPRINTS_5 " + std::string(GetHouseModelName(2))},
                {3103, "BLUEPRINTS_6"},
                {3101, "BLUEPRINTS_4"}};
  for (const auto& h : houses) {
    Hover(h.button);
    EXPECT_EQ(TakePlateTexts().back(), h.description) << h.button;
  }
  StartLevel(1, 1, 70000);  // casual: nothing locked, only the first house owned
  ASSERT_TRUE(g_Bar.ShowMenu(25, false));
  Hover(3104);  // 120,000
  EXPECT_EQ(TakePlateTexts().back(), "BLUEPRINTS_7 " + std::string(GetHouseModelName(4)));
  EXPECT_EQ(PlatePixel(147, 19 * 3 + 11), 0x00330000u);
}

TEST_F(BlueprintMenusTest, GeneralBackAndCategoryTextsHaveTheirFamilysKeys) {
  StartLevel(1, 1, 1000000);
  // The plot price shown in each category's opening texts is model 0's price.
  const std::string plot = Money(GetHouseModelPrice(nullptr, 0));
  const struct {
    int menu, hover;
    std::vector<std::string> texts;
  } rows[] = {
      {4, 0, {"BLUEPRINTS_11", "BLUEPRINTS_1", "BLUEPRINTS_3"}},
      {4, 3359, {"BLUEPRINTS_22", "BLUEPRINTS_18_HOUSES", "BLUEPRINTS_19_HOUSES"}},
      {4, 3360, {"BLUEPRINTS_26", "BLUEPRINTS_18_HOTELS", "BLUEPRINTS_19_HOTELS"}},
      {4, 3361, {"BLUEPRINTS_23", "BLUEPRINTS_24_SERVICES", "BLUEPRINTS_25_SERVICES"}},
      {4, 3355, {"BLUEPRINTS_16", "BLUEPRINTS_8", "BLUEPRINTS_9"}},
      {4, 3357, {"BLUEPRINTS_20", "BLUEPRINTS_8_PARKS", "BLUEPRINTS_9_PARKS"}},
      {25, 0, {"BLUEPRINTS_11", "BLUEPRINTS_12 " + plot, "BLUEPRINTS_23", "BLUEPRINTS_3"}},
      {25, 3354, {"BLUEPRINTS_17", "BLUEPRINTS_8", "BLUEPRINTS_9"}},
      {26, 0, {"BLUEPRINTS_HOTELS_11", "BLUEPRINTS_HOTELS_12 " + plot, "BLUEPRINTS_HOTELS_1", "BLUEPRINTS_HOTELS_2"}},
      {26, 3354, {"BLUEPRINTS_17", "BLUEPRINTS_HOTELS_8", "BLUEPRINTS_HOTELS_9"}},
      {5, 0, {"BLUEPRINTS_ADVANCED_11", "BLUEPRINTS_ADVANCED_12 " + plot, "BLUEPRINTS_ADVANCED_1",
              "BLUEPRINTS_ADVANCED_2"}},
      {5, 3354, {"BLUEPRINTS_17", "BLUEPRINTS_ADVANCED_8", "BLUEPRINTS_ADVANCED_9"}},
      {23, 0, {"BLUEPRINTS_PARKS_11", "BLUEPRINTS_PARKS_12 " + plot, "BLUEPRINTS_PARKS_1", "BLUEPRINTS_PARKS_2"}},
      {23, 3354, {"BLUEPRINTS_17", "BLUEPRINTS_PARKS_8", "BLUEPRINTS_PARKS_9"}},
      {31, 0, {"BLUEPRINTS_SERVICES_11", "BLUEPRINTS_SERVICES_12 " + plot, "BLUEPRINTS_SERVICES_1",
               "BLUEPRINTS_SERVICES_2"}},
      {31, 3354, {"BLUEPRINTS_17", "BLUEPRINTS_SERVICES_8", "BLUEPRINTS_SERVICES_9"}},
      {24, 0, {"BLUEPRINTS_SHOPS_11", "BLUEPRINTS_SHOPS_12 " + plot, "BLUEPRINTS_SHOPS_1", "BLUEPRINTS_SHOPS_2"}},
      {24, 3354, {"BLUEPRINTS_17", "BLUEPRINTS_SHOPS_8", "BLUEPRINTS_SHOPS_9"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.menu << " " << r.hover);
    // Hovering nothing and dropping pending texts before the switch leaves only the new menu's
    // texts. When a button is to be hovered, the menu's own texts are dropped too, so only the
    // hover's texts are compared.
    Hover(0);
    TakePlateTexts();
    ASSERT_TRUE(g_Bar.ShowMenu(r.menu, false));
    if (r.hover != 0) {
      TakePlateTexts();
      Hover(r.hover);
    }
    EXPECT_EQ(TakePlateTexts(), r.texts);
  }
}

TEST_F(BlueprintMenusTest, RefusedClicksSayWhyTheModelCannotBeOrdered) {
  // Career level 5 with 20,000 of money.
  StartLevel(0, 5, 20000);
  ASSERT_TRUE(g_Bar.ShowMenu(25, false));
  const struct {
    int button;
    const char* line;
  } rows[] = {{3103, "locked"}, {3102, "owned"}, {3101, "owned"}};
  // At level 5, house 3 is locked and houses 1 and 2 are owned. Each refused click's reason is
  // read from the worker's line.
  for (const auto& r : rows) {
    g_Worker.StopTalking();
    ClickOn(r.button);
    EXPECT_EQ(WorkerLine(), r.line) << r.button;
  }
  // Raising the level to 30 without restarting; reopening menu 25 makes 3106 orderable, but its
  // 500,000 exceeds the 20,000 held.
  g_LevelMgr.SetLevelNumber(30);
  ASSERT_TRUE(g_Bar.ShowMenu(25, false));
  g_Worker.StopTalking();
  ClickOn(3106);  // 500,000
  EXPECT_EQ(WorkerLine(), "cannot");

  // At level 2 with tips on, clicking 3102 leaves the worker silent.
  g_LevelMgr.SetLevelNumber(2);
  g_TipMgr.SetTipsOn(true);
  ASSERT_TRUE(g_Bar.ShowMenu(25, false));
  g_Worker.StopTalking();
  ClickOn(3102);
  EXPECT_EQ(WorkerLine(), "");
}

}  // namespace
