// The construct menus on the headless play screen: the buttons each table gives in each situation, the
// descriptions of every requirement state, what a click does or refuses, the appeal circle on hover, the
// worker's refusals, the second house menu, and plots and texts that must not break a menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildMenuFixture.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekGuiCtrl.h"
#include "engine/graphics/ZekGuiSpriteButton.h"
#include "engine/graphics/ZekSprite.h"
#include "game/playui/TipMgr.h"
#include "game/app/GameFormat.h"
#include "game/app/MessageBoxRequest.h"
#include "game/play/CityMap.h"
#include "game/play/HouseModel.h"
#include "game/play/LevelMgr.h"
#include "game/play/Player.h"
#include "game/play/Plot.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarMenuConstruct.h"
#include "game/playui/RadiusCircle.h"
#include "game/app/SpriteRoutines.h"
#include "game/playui/TipArrow.h"

namespace {

// Table-driven tests for the construct menus on the play bar, run through the helpers of
// BuildMenuFixture (Open, Hover, ButtonX, Enabled, Line, LineIcon, Posted, Said and others). Each
// case works on shared global state: g_Bar, g_CityMap, g_Player, g_LevelMgr, g_nGameMode,
// g_RadiusCircle and g_TipMgr. So a row first closes the bar menu and clears the plots, then adds
// an empty lot and selects it. It sets the level and the player, and only then opens the menu
// whose buttons, texts, clicks and refusals it checks. A later row never relies on an earlier one,
// except where a test deliberately carries the open menu or selected lot forward between its
// steps.
constexpr int kPlenty = 999999;
constexpr int kAllWorkers = 99;

// Upper-cases ASCII letters only and leaves every other byte unchanged; it builds the expected
// titles of menus whose titles are shown upper-cased.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Wraps the model name in a std::string so expected texts can be built with +.
std::string Name(int model) { return GetHouseModelName(model); }

// Fixture whose lot is the plot every menu works on; each test reassigns it after ClearPlots so it
// stays the selected plot whose costs Cost reads.
struct BarMenuConstructTest : BuildMenuFixture {
  CPlot* lot = nullptr;

  // The default state is one empty player-owned lot, selected, with every blueprint, 1000000
  // money, kAllWorkers workers and kPlenty materials.
  void SetUp() override {
    BuildMenuFixture::SetUp();
    lot = &AddPlot(kModelEmptyLot, kOwnerPlayer);
    Select(*lot);
    SetPlayerAllBlueprints(1000000, kAllWorkers, kPlenty);
  }
  // Sets the global game mode and level number together; the rows pass mode 0 for the career
  // levels and mode 1 for the casual one, and levels 1 and 2 act as tutorial levels.
  static void Level(int mode, int level) {
    g_nGameMode = mode;
    g_LevelMgr.SetLevelNumber(level);
  }
  // Returns the workers or the materials that building the model on the current lot needs; the
  // third output is skipped with nullptr, so call it only after lot points at the lot in question.
  int Cost(int model, bool materials) {
    int workers = 0;
    int mats = 0;
    lot->GetConstructionCost(model, &workers, &mats, nullptr);
    return materials ? mats : workers;
  }
};

// One expected button: its command id, its left x (-1 when the menu places no such button), and
// whether it is enabled.
struct Want {
  int command;
  int x;
  bool enabled;
};

TEST_F(BarMenuConstructTest, EachMenuPlacesItsModelButtonsAndBackButtonByItsTable) {
  // Fields: the menu id, the mode and level, whether the player gets every blueprint, the free
  // workers, and the player flags. prime gives the lot a prime value. ownedLandmark and
  // buildingLandmark add a second plot that owns that model or is building it. The row also holds
  // the expected buttons, the back button's x, and the suffix of the train station button's image
  // set (null skips that check).
  const struct Row {
    const char* name;
    int menu, mode, level;
    bool blueprints;
    int workers;
    unsigned flags;
    bool prime;
    int ownedLandmark, buildingLandmark;
    std::vector<Want> want;
    int backX;
    const char* station;
  } rows[] = {
      {"house, career 5", 10, 0, 5, true, kAllWorkers, 0, false, 0, 0,
       {{3061, 400, true}, {3062, 484, true}, {3063, 568, true}, {3064, 652, true}, {3065, 736, true}, {3066, 820, true}},
       904, nullptr},
      {"house, tutorial: no back", 10, 0, 1, true, kAllWorkers, 0, false, 0, 0,
       {{3061, 400, true}, {3066, 820, true}}, -1, nullptr},
      {"house, no blueprints", 10, 0, 5, false, kAllWorkers, 0, false, 0, 0, {{3061, 400, false}, {3066, 820, false}},
       904, nullptr},
      {"building, career 14", 12, 0, 14, true, kAllWorkers, 0, false, 0, 0,
       {{3217, 449, true}, {3202, 543, true}, {3214, 637, true}, {3203, 731, true}}, 819, "LEVELTWO"},
      {"building, career 13: no garden centre", 12, 0, 13, true, kAllWorkers, 0, false, 0, 0,
       {{3217, 449, true}, {3214, 637, false}}, 819, "LEVELTWO"},
      {"building, career 12", 12, 0, 12, true, kAllWorkers, 0, false, 0, 0, {{3214, 637, false}}, 819, "LEVELONE"},
      {"building, career 20", 12, 0, 20, true, kAllWorkers, 0, false, 0, 0, {{3214, 637, true}}, 819, "LEVELTHREE"},
      // From level 25 the Museum and from level 30 the Ice Rink join the row, which then takes the house
      // menu's spacing; a landmark is built only on a prime lot.
      {"building, career 24", 12, 0, 24, true, kAllWorkers, 0, true, 0, 0,
       {{3217, 449, true}, {3203, 731, true}, {3207, -1, false}, {3208, -1, false}}, 819, "LEVELTHREE"},
      {"building, career 25, prime lot", 12, 0, 25, true, kAllWorkers, 0, true, 0, 0,
       {{3217, 400, true}, {3202, 484, true}, {3214, 568, true}, {3203, 652, true}, {3207, 736, true},
        {3208, -1, false}},
       820, "LEVELTHREE"},
      {"building, career 27", 12, 0, 27, true, kAllWorkers, 0, false, 0, 0, {{3217, 400, true}, {3207, 736, false}},
       820, "LEVELFOUR"},
      {"building, career 30, prime lot", 12, 0, 30, true, kAllWorkers, 0, true, 0, 0,
       {{3217, 400, true}, {3203, 652, true}, {3207, 736, true}, {3208, 820, true}}, 904, "LEVELFOUR"},
      {"building, career 30, no landmark plans", 12, 0, 30, false, kAllWorkers, 0, true, 0, 0,
       {{3207, 736, false}, {3208, 820, false}}, 904, "LEVELFOUR"},
      {"building, casual", 12, 1, 5, true, kAllWorkers, 0, false, 0, 0,
       {{3214, 637, true}, {3207, -1, false}, {3208, -1, false}}, 819, "LEVELONE"},
      {"building, mode 2, plain lot: advanced models need a prime lot", 12, 2, 5, true, kAllWorkers, 0, false, 0, 0,
       {{3217, 449, false}, {3202, 543, true}, {3214, 637, false}, {3203, 731, true}}, 819, "LEVELONE"},
      {"building, mode 2, prime lot", 12, 2, 5, true, kAllWorkers, 0, true, 0, 0,
       {{3217, 449, true}, {3214, 637, false}}, 819, "LEVELONE"},
      {"building, level 999, plain lot", 12, 0, 999, true, kAllWorkers, 0, false, 0, 0,
       {{3217, 400, false}, {3202, 484, true}, {3214, 568, false}, {3207, 736, false}, {3208, 820, false}}, 904,
       "LEVELFOUR"},
      {"building, no free workers", 12, 0, 14, true, 0, 0, false, 0, 0, {{3202, 543, false}, {3203, 731, false}}, 819,
       "LEVELTWO"},
      {"park", 21, 0, 5, true, kAllWorkers, 0, false, 0, 0,
       {{3511, 459, true}, {3512, 548, true}, {3513, 637, true}, {3514, 726, true}}, 815, nullptr},
      {"park, one owned, one being built", 21, 0, 5, true, kAllWorkers, 0, false, 34, 35,
       {{3511, 459, true}, {3512, 548, false}, {3513, 637, false}, {3514, 726, true}}, 815, nullptr},
      {"shop", 22, 0, 5, true, kAllWorkers, 0, false, 0, 0,
       {{3601, 469, true}, {3602, 553, true}, {3603, 637, true}, {3604, 721, true}}, 805, nullptr},
      {"service", 32, 0, 5, true, kAllWorkers, 0, false, 0, 0,
       {{4101, 447, true}, {4102, 542, true}, {4103, 637, true}, {4105, 732, true}}, 823, nullptr},
      {"hotel, not allowed yet", 33, 0, 5, true, kAllWorkers, 0, false, 0, 0,
       {{4201, 447, false}, {4202, 542, false}, {4203, 637, false}}, 728, nullptr},
      {"hotel, allowed", 33, 0, 5, true, kAllWorkers, CPlayer::kFlagHotelBuilt, false, 0, 0,
       {{4201, 447, true}, {4203, 637, true}}, 728, nullptr},
  };
  // Every row rebuilds the map and the player, so a row's landmarks or flags never reach the next
  // one.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Closing the bar menu first makes Open build the menu anew for this row's state.
    g_Bar.ShowMenu(kBarMenuNone, false);
    g_CityMap.ClearPlots();
    lot = &AddPlot(kModelEmptyLot, kOwnerPlayer);
    lot->Prime = r.prime ? kPrimeEmptyPlot : 0;
    if (r.ownedLandmark != 0) AddPlot(r.ownedLandmark, kOwnerPlayer);
    // A landmark under construction is an empty lot with a construct job whose argument is the
    // landmark's model, pointing at its own index.
    if (r.buildingLandmark != 0) {
      CPlot& site = AddPlot(kModelEmptyLot, kOwnerPlayer);
      site.Job.Kind = kJobConstruct;
      site.Job.Argument = r.buildingLandmark;
      site.Job.PlotIndex = site.Index;
    }
    // Selection comes after all plots are added so the menu opens on this row's lot, not on the
    // extra plots.
    Select(*lot);
    Level(r.mode, r.level);
    if (r.blueprints)
      SetPlayerAllBlueprints(1000000, r.workers, kPlenty);
    else
      SetPlayer(1000000, r.workers, kPlenty, {});
    // Flags are set through a second SetPlayer whose blueprint list holds only models 37, 38 and
    // 39. This replaces the full set given above, which is why the allowed-hotel row checks only
    // 4201 and 4203.
    if (r.flags != 0) SetPlayer(1000000, r.workers, kPlenty, {37, 38, 39}, r.flags);
    ASSERT_NE(Open(r.menu), nullptr);
    for (const Want& w : r.want) {
      EXPECT_EQ(ButtonX(w.command), w.x) << w.command;
      EXPECT_EQ(Enabled(w.command), w.enabled) << w.command;
      // Widened by 5 on both sides (60 pixels wide pictures).
      if (CZekGuiCtrl* c = Button(w.command)) { EXPECT_EQ(c->m_rect.right - c->m_rect.left, 60 - 1 + 10) << w.command; }
    }
    // -1 here means no back button at all, as on the tutorial level 1 house menu.
    EXPECT_EQ(ButtonX(kCmdConstructBack), r.backX);
    // The station button (3217) picks its picture set by level. From the rows: LEVELONE at level
    // 12 and in modes 1 and 2, LEVELTWO at 13 and 14, LEVELTHREE from 20 to 25, and LEVELFOUR from
    // 27 on.
    if (r.station != nullptr) {
      auto* station = static_cast<CZekGuiSpriteButton*>(Button(3217));
      ASSERT_NE(station, nullptr);
      EXPECT_EQ(station->m_pImageSet, sets.FindSet((std::string("GAME_BAR_BUTTONS_TRAINSTATION_") + r.station).c_str()));
    }
  }
}

TEST_F(BarMenuConstructTest, ModelDescriptionsShowCostsNeedsAndTheFirstReasonThatApplies) {
  // The exact cost of model 8 on the default lot; giving exactly this counts as enough, and one
  // less counts as short.
  const int w8 = Cost(8, false);
  const int m8 = Cost(8, true);
  // The rows show the order of reasons. A missing blueprint (BUILDING_4) wins over a shortage.
  // Both short gives BUILDING_5, workers alone BUILDING_6, materials alone BUILDING_7. Level and
  // lot reasons, hotel permission and park uniqueness each have their own key, and BUILDING_2
  // means the model can be built.
  const struct Row {
    const char* name;
    int menu, level, hovered, model;
    bool blueprint;
    int workers, materials;
    unsigned flags;
    int ownedPark;
    const char* titleKey;
    const char* descKey;
    int blueprintLine;
    // Frame 2 marks a met need and 3 an unmet one, as the shortage rows show. The order is
    // workers, materials, blueprint, then any extra need; a park's extra line uses 0 when one is
    // owned and 1 when none is.
    std::vector<int> icons;  // the frames of the cost lines after the money lines
  } rows[] = {
      {"all met", 12, 14, 3202, 8, true, w8, m8, 0, 0, "BUILDING_10", "BUILDING_2", 4, {2, 2, 2}},
      {"no blueprint wins over both shortages", 12, 14, 3202, 8, false, 0, 0, 0, 0, "BUILDING_10", "BUILDING_4", 4,
       {3, 3, 3}},
      {"both short", 12, 14, 3202, 8, true, w8 - 1, m8 - 1, 0, 0, "BUILDING_10", "BUILDING_5", 4, {3, 3, 2}},
      {"workers short", 12, 14, 3202, 8, true, w8 - 1, m8, 0, 0, "BUILDING_10", "BUILDING_6", 4, {3, 2, 2}},
      {"materials short", 12, 14, 3202, 8, true, w8, m8 - 1, 0, 0, "BUILDING_10", "BUILDING_7", 4, {2, 3, 2}},
      {"garden centre before level 14", 12, 13, 3214, 20, true, kAllWorkers, kPlenty, 0, 0, "BUILDING_10",
       "BUILDING_8", 4, {2, 2, 2}},
      {"advanced model on a plain lot", 12, 999, 3214, 20, true, kAllWorkers, kPlenty, 0, 0, "BUILDING_10",
       "BUILDING_3", 4, {2, 2, 2, 3}},
      {"hotels not allowed", 33, 5, 4201, 37, true, kAllWorkers, kPlenty, 0, 0, "HOTEL_10", "BUILDING_18", 5,
       {2, 2, 2}},
      {"hotels allowed", 33, 5, 4201, 37, true, kAllWorkers, kPlenty, CPlayer::kFlagHotelBuilt, 0, "HOTEL_10",
       "BUILDING_2", 5, {2, 2, 2}},
      {"park owned already", 21, 5, 3511, 33, true, kAllWorkers, kPlenty, 0, 33, "PARK_10", "BUILDING_17", 4,
       {2, 2, 2, 0}},
      {"park free", 21, 5, 3511, 33, true, kAllWorkers, kPlenty, 0, 0, "PARK_10", "BUILDING_2", 4, {2, 2, 2, 1}},
      {"service with the shop keys", 32, 5, 4101, 12, true, kAllWorkers, kPlenty, 0, 0, "SHOP_10", "BUILDING_2", 4,
       {2, 2, 2}},
      {"house", 10, 5, 3061, 1, true, kAllWorkers, kPlenty, 0, 0, "HOUSE_10", "HOUSE_2", 5, {2, 2, 2}},
      {"house without blueprint", 10, 5, 3061, 1, false, kAllWorkers, kPlenty, 0, 0, "HOUSE_10", "HOUSE_3", 5,
       {2, 2, 3}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    g_Bar.ShowMenu(kBarMenuNone, false);
    g_CityMap.ClearPlots();
    lot = &AddPlot(kModelEmptyLot, kOwnerPlayer);
    // An owned park of the hovered model makes that park unique and already taken.
    if (r.ownedPark != 0) AddPlot(r.ownedPark, kOwnerPlayer);
    Select(*lot);
    Level(0, r.level);
    if (r.blueprint)
      SetPlayerAllBlueprints(1000000, r.workers, r.materials);
    else
      SetPlayer(1000000, r.workers, r.materials, {});
    // Hotel permission comes with a blueprint list holding only model 37, which is the hovered
    // hotel.
    if (r.flags != 0) SetPlayer(1000000, r.workers, r.materials, {37}, r.flags);
    ASSERT_NE(Open(r.menu), nullptr);
    Hover(r.hovered);
    const std::string name = Name(r.model);
    // The title is the key and name joined by a space, upper-cased as a whole; the description
    // below keeps its case.
    EXPECT_EQ(Title(), Upper("ZIS_CONSTRUCT_" + std::string(r.titleKey) + " " + name));
    EXPECT_EQ(Description(), "ZIS_CONSTRUCT_" + std::string(r.descKey) + " " + name);
    const int first = r.blueprintLine - 2;  // the workers line
    EXPECT_EQ(Line(first), "Workers " + std::to_string(Cost(r.model, false)));
    EXPECT_EQ(Line(r.blueprintLine), r.blueprint ? "Have 1" : "Need 1");
    for (size_t i = 0; i < r.icons.size(); ++i) EXPECT_EQ(LineIcon(first + static_cast<int>(i)), r.icons[i]) << i;
    // The line right after the last expected icon line must be empty, so no need beyond the listed
    // ones is shown.
    EXPECT_EQ(Line(first + static_cast<int>(r.icons.size())), "");
    if (r.menu == 33 || r.menu == 10) {
      const std::string family = r.menu == 33 ? "HOTEL" : "HOUSE";
      // Rent is asked for with 0 as its last argument, and the price line follows it.
      EXPECT_EQ(Line(1), "ZIS_CONSTRUCT_" + family + "_15 " + Money(GetHouseModelRent(lot, r.model, 0)));
      EXPECT_EQ(Line(2), "ZIS_CONSTRUCT_" + family + "_16 " + Money(GetHouseModelPrice(lot, r.model)));
    }
  }
}

// A landmark names the prime lot among its needs on every level that offers it: off a prime lot its
// button is refused for that reason, not for none.
TEST_F(BarMenuConstructTest, ALandmarkNamesThePrimeLotItNeeds) {
  const struct {
    int level, command, model;
    bool prime;
    const char* description;
    // The description and icons say that a plain lot is refused only for being plain: every other
    // need is met (frame 2) and the prime line alone shows frame 3.
    std::vector<int> icons;  // workers, materials, blueprint, prime
  } rows[] = {
      {25, 3207, 13, false, "BUILDING_3", {2, 2, 2, 3}},
      {25, 3207, 13, true, "BUILDING_2", {2, 2, 2, 2}},
      {30, 3208, 14, false, "BUILDING_3", {2, 2, 2, 3}},
      {30, 3208, 14, true, "BUILDING_2", {2, 2, 2, 2}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.model << (r.prime ? " prime" : " plain"));
    g_Bar.ShowMenu(kBarMenuNone, false);
    g_CityMap.ClearPlots();
    lot = &AddPlot(kModelEmptyLot, kOwnerPlayer);
    lot->Prime = r.prime ? kPrimeEmptyPlot : 0;
    Select(*lot);
    Level(0, r.level);
    // The player holds only this landmark's blueprint, so the button's state depends on the lot
    // alone.
    SetPlayer(1000000, kAllWorkers, kPlenty, {r.model});
    ASSERT_NE(Open(12), nullptr);
    EXPECT_EQ(Enabled(r.command), r.prime);
    Hover(r.command);
    EXPECT_EQ(Description(), "ZIS_CONSTRUCT_" + std::string(r.description) + " " + Name(r.model));
    EXPECT_EQ(Line(5), r.prime ? "Prime 1" : "No prime 1");
    for (size_t i = 0; i < r.icons.size(); ++i) EXPECT_EQ(LineIcon(2 + static_cast<int>(i)), r.icons[i]) << i;
  }
}

// On the level that asks for a landmark, an empty prime lot of the player's offers it through the lot's
// Construct Building button, and its button starts the construction.
TEST_F(BarMenuConstructTest, ALandmarkIsBuiltThroughTheLotsMenusOnItsLevel) {
  const struct {
    int level, command, model;
  } rows[] = {{25, kCmdConstructMuseum, 13}, {30, kCmdConstructIceRink, 14}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.level);
    g_Bar.ShowMenu(kBarMenuNone, false);
    g_CityMap.ClearPlots();
    lot = &AddPlot(kModelEmptyLot, kOwnerPlayer);
    lot->Prime = kPrimeEmptyPlot;
    Select(*lot);
    Level(0, r.level);
    const int workers = Cost(r.model, false);
    const int materials = Cost(r.model, true);
    SetPlayer(1000000, workers, materials, {r.model});
    // The lot menu's buttons.
    for (const char* name : {"SELL", "UNLIST", "CONSTRUCTHOUSE", "CONSTRUCTHOTEL", "CONSTRUCTSERVICE",
                             "CONSTRUCTBUILDING", "CONSTRUCTLANDMARK"})
      if (sets.FindSet((std::string("GAME_BAR_BUTTONS_") + name).c_str()) == nullptr)
        MakeSet((std::string("GAME_BAR_BUTTONS_") + name).c_str(), {1, 2, 3, 4}, 60, 40);
    ASSERT_NE(Open(9), nullptr);
    // Clears earlier posted commands so Posted below holds only what this click asked for.
    TakeCommands();
    ASSERT_TRUE(Enabled(3046));
    // The lot menu's Construct Building button does not switch at once. It posts a request for
    // menu 12, so the test opens 12 itself.
    EXPECT_TRUE(Menu()->OnCommand(3046));
    ASSERT_EQ(Posted(), std::vector<int>{12});
    ASSERT_NE(Open(12), nullptr);
    ASSERT_TRUE(Enabled(r.command));
    // Going through the menu manager lets the command replace menu 12 with the construction menu
    // 16 while it is still running.
    EXPECT_TRUE(g_Bar.GetMenuMgr().OnCommand(r.command));
    ASSERT_NE(Menu(), nullptr);
    EXPECT_EQ(Menu()->GetId(), 16);
    EXPECT_EQ(lot->Job.Kind, kJobConstruct);
    EXPECT_EQ(lot->Job.Argument, r.model);
    // The player was given exactly the landmark's materials, so a started construction leaves 0.
    EXPECT_EQ(g_Player.GetMaterials(), 0);
    EXPECT_EQ(GetConstructModel(12, r.command), r.model);
  }
}

TEST_F(BarMenuConstructTest, GeneralBackAndMoreHousesDescriptionsShowTheLotValue) {
  // The lot's value at argument 0 is the figure the general, back and more-houses descriptions
  // show.
  const std::string value = Money(lot->Property.GetValue(0));
  ASSERT_NE(Open(12), nullptr);
  // Hover(0) points at no button and shows the menu's general description.
  Hover(0);
  EXPECT_EQ(Title(), "ZIS_CONSTRUCT_BUILDING_11");
  EXPECT_EQ(Line(1), "ZIS_CONSTRUCT_BUILDING_13 " + value);
  EXPECT_EQ(Description(), "ZIS_CONSTRUCT_BUILDING_1");
  Hover(kCmdConstructBack);
  EXPECT_EQ(Title(), "ZIS_CONSTRUCT_BUILDING_16");
  EXPECT_EQ(Line(1), "ZIS_CONSTRUCT_BUILDING_15 " + value);
  EXPECT_EQ(Description(), "ZIS_CONSTRUCT_BUILDING_9");

  ASSERT_NE(Open(10), nullptr);
  Hover(kCmdConstructBack);
  EXPECT_EQ(Title(), "ZIS_CONSTRUCT_HOUSE_19");
  EXPECT_EQ(Line(1), "ZIS_CONSTRUCT_HOUSE_17 " + value);
  EXPECT_EQ(Description(), "ZIS_CONSTRUCT_HOUSE_9");
  // Adds a button for the more-houses command so it can be hovered; its description is laid out as
  // title, note and body rather than numbered lines.
  AddProbeButton(kCmdConstructHouseMore, 340, 700);
  Hover(kCmdConstructHouseMore);
  EXPECT_EQ(Title(), "ZIS_CONSTRUCT_HOUSE_18");
  EXPECT_EQ(Note(), "ZIS_CONSTRUCT_HOUSE_12 " + Money(GetHouseModelPrice(lot, kModelEmptyLot)));
  EXPECT_EQ(Body(), "ZIS_CONSTRUCT_HOUSE_8");

  // Titles keep their case when the language does not upper-case them.
  g_bMessageBoxUpperCaseTitles = false;
  Hover(3061);
  EXPECT_EQ(Title(), "ZIS_CONSTRUCT_HOUSE_10 " + Name(1));
}

TEST_F(BarMenuConstructTest, ACommandBuildsAndSwitchesAtOnceOrChangesNothing) {
  // A started construction replaces the menu inside its own command (ASan watches the freed menu).
  ASSERT_NE(Open(12), nullptr);
  const int materials = g_Player.GetMaterials();
  // The build is sent through the menu manager because the menu is replaced inside the command;
  // the manager still records the command.
  EXPECT_TRUE(g_Bar.GetMenuMgr().OnCommand(3202));
  ASSERT_NE(Menu(), nullptr);
  EXPECT_EQ(Menu()->GetId(), 16);
  EXPECT_EQ(g_Bar.GetMenuMgr().GetLastCommand(), 3202);
  EXPECT_EQ(lot->Job.Kind, kJobConstruct);
  EXPECT_EQ(lot->Job.Argument, 8);
  // Only the model's materials are taken.
  EXPECT_EQ(g_Player.GetMaterials(), materials - Cost(8, true));

  // Refused: no blueprint. Nothing changes and the menu stays.
  g_CityMap.ClearPlots();
  lot = &AddPlot(kModelEmptyLot, kOwnerPlayer);
  Select(*lot);
  SetPlayer(1000000, kAllWorkers, kPlenty, {});
  CBarMenu* menu = Open(12);
  ASSERT_NE(menu, nullptr);
  // A refused build still counts as handled (true), yet the menu, job, materials and money stay as
  // they were.
  EXPECT_TRUE(g_Bar.GetMenuMgr().OnCommand(3202));
  EXPECT_EQ(Menu(), menu);
  EXPECT_EQ(lot->Job.Kind, kJobNone);
  EXPECT_EQ(g_Player.GetMaterials(), kPlenty);
  EXPECT_EQ(g_Player.GetMoney(), 1000000);

  // A second landmark of one model is refused even when its command arrives.
  SetPlayerAllBlueprints(1000000, kAllWorkers, kPlenty);
  // Owning park model 33 makes command 3511 a second copy of a unique model, which is refused even
  // though its command arrives.
  AddPlot(33, kOwnerPlayer);
  menu = Open(21);
  EXPECT_TRUE(g_Bar.GetMenuMgr().OnCommand(3511));
  EXPECT_EQ(Menu(), menu);
  EXPECT_EQ(lot->Job.Kind, kJobNone);

  // Back and more houses ask for their menus on a later message; every command clears the circle.
  TakeCommands();
  const struct {
    int menu, command;
    bool handled;
    std::vector<int> posted;
  } rows[] = {{12, kCmdConstructBack, true, {9}}, {10, kCmdConstructHouseMore, true, {11}},
              {12, kCmdConstructHouseMore, false, {}}, {12, 3601, false, {}}, {22, 3202, false, {}},
              {10, kCmdConstructBack, true, {9}}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.command);
    ASSERT_NE(Open(r.menu), nullptr);
    // The circle is put back before each command so the check shows that every command clears it,
    // handled or not.
    g_RadiusCircle.SetPlot(lot, kRadiusCirclePlacing, 33);
    EXPECT_EQ(Menu()->OnCommand(r.command), r.handled);
    EXPECT_EQ(Posted(), r.posted);
    EXPECT_EQ(g_RadiusCircle.GetMode(), kRadiusCircleNone);
  }

  // Without a selected plot nothing is handled.
  ASSERT_NE(Open(12), nullptr);
  // With no selected plot even the back command returns false and nothing is posted.
  g_CityMap.ClearSelection();
  EXPECT_FALSE(Menu()->OnCommand(kCmdConstructBack));
  EXPECT_FALSE(Menu()->OnCommand(3202));
  EXPECT_TRUE(Posted().empty());
}

TEST_F(BarMenuConstructTest, HoveringAModelWithAnAppealEffectPutsThePlacingCircleOnTheLot) {
  int withEffect = 0;
  int withoutEffect = 0;
  // Sorts the shop commands into the last one whose model has an appeal effect and the last one
  // without; either stays 0 when no command fits.
  for (int command : {3601, 3602, 3603, 3604})
    (CCityMap::GetModelAppealEffect(GetConstructModel(22, command)) != 0 ? withEffect : withoutEffect) = command;
  // The park model 33 must have an appeal effect for the hover checks below to mean anything.
  ASSERT_NE(CCityMap::GetModelAppealEffect(33), 0);
  ASSERT_NE(Open(21), nullptr);
  Hover(3511);
  EXPECT_EQ(g_RadiusCircle.GetPlot(), lot);
  EXPECT_EQ(g_RadiusCircle.GetMode(), kRadiusCirclePlacing);
  EXPECT_EQ(g_RadiusCircle.GetModel(), 33);
  Hover(0);
  EXPECT_EQ(g_RadiusCircle.GetMode(), kRadiusCircleNone);
  // The circle is shown again so that opening the next menu can be seen to remove it.
  Hover(3511);
  // The menu's end takes its placing circle along.
  ASSERT_NE(Open(22), nullptr);
  EXPECT_EQ(g_RadiusCircle.GetMode(), kRadiusCircleNone);
  // Skipped when every shop model has an effect. Otherwise, hovering a model with none clears a
  // circle that is already shown.
  if (withoutEffect != 0) {
    g_RadiusCircle.SetPlot(lot, kRadiusCirclePlacing, 33);
    Hover(withoutEffect);
    EXPECT_EQ(g_RadiusCircle.GetMode(), kRadiusCircleNone);
  }
  // The service and hotel menus never show it.
  ASSERT_NE(Open(33), nullptr);
  // The hotel menu's hover neither sets nor clears the circle, so one put there by hand survives
  // hovering 4201.
  ASSERT_TRUE(g_RadiusCircle.SetPlot(lot, kRadiusCirclePlacing, 33));
  Hover(4201);
  EXPECT_EQ(g_RadiusCircle.GetMode(), kRadiusCirclePlacing);
  EXPECT_EQ(g_RadiusCircle.GetModel(), 33);
}

TEST_F(BarMenuConstructTest, RefusedClicksLetTheWorkerSayWhy) {
  const struct {
    int menu, id;
    const char* topic;
  } simple[] = {{10, 3061, "Worker_CantConstructHouse"},   {12, 3202, "Worker_CantConstructBuilding"},
                {22, 3601, "Worker_CantConstructShop"},    {32, 4101, "Worker_CantConstructService"},
                {21, 3511, "Worker_CantConstructPark"}};
  // Each menu's refused click picks its own worker topic; Hush clears the last speech so Said
  // shows only this click's.
  for (const auto& r : simple) {
    ASSERT_NE(Open(r.menu), nullptr);
    Hush();
    Menu()->OnRefusedClick(r.id);
    EXPECT_EQ(Said(), r.topic) << r.menu;
  }
  // None of those refusals put up a tip arrow.
  EXPECT_EQ(CountSpritesById(kTipArrowSpriteId), 0);

  // A landmark under construction only: the talk without an arrow.
  CPlot& site = AddPlot(kModelEmptyLot, kOwnerPlayer);
  site.Job.Kind = kJobConstruct;
  site.Job.Argument = 33;
  ASSERT_NE(Open(21), nullptr);
  Hush();
  Menu()->OnRefusedClick(3511);
  EXPECT_EQ(Said(), "Worker_CantConstructParkUnique");
  EXPECT_EQ(CountSpritesById(kTipArrowSpriteId), 0);
  // An owned one: the talk and one arrow over it, kept, after 500 ms.
  CPlot& park = AddPlot(33, kOwnerPlayer);
  Hush();
  // Once an owned copy exists, the same refusal also points an arrow at it.
  Menu()->OnRefusedClick(3511);
  EXPECT_EQ(Said(), "Worker_CantConstructParkUnique");
  ASSERT_EQ(CountSpritesById(kTipArrowSpriteId), 1);
  const CZekSprite* arrow = FindSpriteByIdAndState(kTipArrowSpriteId, 0);
  ASSERT_NE(arrow, nullptr);
  // Its point on the plot's anchor 24 pixels up, the picture above it.
  ASSERT_NE(arrow->m_pFrameImage, nullptr);
  // The expected spot comes from PlaceTipArrow with the park's map anchor moved 24 pixels up,
  // direction 2, and the arrow picture's size.
  const TipArrowPoint at = PlaceTipArrow(park.XMap, park.YMap - 24, 2, arrow->m_pFrameImage->GetTargetWidth(),
                                         arrow->m_pFrameImage->GetTargetHeight());
  EXPECT_EQ(arrow->m_x, at.x);
  EXPECT_EQ(arrow->m_y, at.y);
  // A smaller y shows that the picture sits above the point it marks.
  EXPECT_LT(arrow->m_y, park.YMap - 24);
  EXPECT_EQ(arrow->m_pLogic->Param[0], 2);    // pointing down
  EXPECT_EQ(arrow->m_pLogic->Param[1], 1);    // kept
  EXPECT_EQ(arrow->m_pLogic->Param[3], 500);  // shown after 500 ms

  // Hotels: by the number of the player's houses, or the plain topic once hotels are allowed.
  const char* hotelTopics[] = {"Worker_CantConstructHotel02", "Worker_CantConstructHotel03",
                               "Worker_CantConstructHotel04", "Worker_CantConstructHotel05"};
  ASSERT_NE(Open(33), nullptr);
  // Before each click one more bungalow is added, so 0 to 3 player houses give the topics ending
  // 02 to 05 in turn.
  for (int houses = 0; houses < 4; ++houses) {
    if (houses > 0) AddPlot(kModelBungalow, kOwnerPlayer);
    Hush();
    Menu()->OnRefusedClick(4201);
    EXPECT_EQ(Said(), hotelTopics[houses]) << houses;
  }
  SetPlayerAllBlueprints(1000000, kAllWorkers, kPlenty);
  // Hotels allowed with an empty blueprint list still give the plain hotel topic, not a
  // house-count one.
  SetPlayer(1000000, kAllWorkers, kPlenty, {}, CPlayer::kFlagHotelBuilt);
  Hush();
  Menu()->OnRefusedClick(4201);
  EXPECT_EQ(Said(), "Worker_CantConstructHotel");

  // A tutorial level is silent while the tips are on.
  Level(0, 2);
  g_TipMgr.SetTipsOn(true);
  ASSERT_NE(Open(10), nullptr);
  Hush();
  Menu()->OnRefusedClick(3061);
  EXPECT_EQ(Said(), "");
  g_TipMgr.SetTipsOn(false);
  // No Hush is needed before this click: the silent click left the speech empty.
  Menu()->OnRefusedClick(3061);
  EXPECT_EQ(Said(), "Worker_CantConstructHouse");
}

TEST_F(BarMenuConstructTest, TheSecondHouseMenuOffersTwoHousesWithEnglishTexts) {
  const std::string lotValue = "Value: " + Money(GetHouseModelPrice(lot, kModelEmptyLot));
  ASSERT_NE(Open(11), nullptr);
  // Menu 11 spaces its buttons 70 apart (428, 498, back at 568) and does not widen them.
  EXPECT_EQ(ButtonX(3065), 428);
  EXPECT_EQ(ButtonX(3066), 498);
  EXPECT_EQ(ButtonX(kCmdConstructBack), 568);
  // Its rect spans the picture's 60 - 1 pixels, without the 10 extra of the other menus.
  EXPECT_EQ(Button(3065)->m_rect.right - Button(3065)->m_rect.left, 60 - 1);  // not widened
  Hover(0);
  // This menu's texts are the English strings themselves, apart from the back title, which stays a
  // key.
  EXPECT_EQ(Title(), "CONSTRUCT HOUSE");
  EXPECT_EQ(Note(), lotValue);
  EXPECT_EQ(Body(), "Select a house to construct on this lot by clicking a button on the right.");
  Hover(kCmdConstructBack);
  EXPECT_EQ(Title(), "ZIS_CONSTRUCT_HOUSE_20");
  EXPECT_EQ(Body(), "Click to go back to the previous menu.");

  const std::string name = Name(5);
  const int workers = Cost(5, false);
  const int materials = Cost(5, true);
  // Materials are printed with a comma as the thousands separator, while workers are printed
  // plainly with to_string.
  char number[kNumberTextSize];
  FormatNumber(number, materials, ",");
  // After the reason sentence a requirements block follows, and each unmet need gets " (!)" at its
  // end. Without a blueprint only the blueprint line is listed.
  const std::string needs = "\n\nREQUIREMENTS\nWorkers: " + std::to_string(workers);
  const struct {
    const char* name;
    bool blueprint;
    int workers, materials;
    std::string body;
  } rows[] = {
      {"can build", true, kAllWorkers, kPlenty,
       "Click to start construction of the " + name + "." + needs + "\nMaterials: " + number},
      {"no blueprint", false, 0, 0,
       "You can't construct the " + name + " because you don't have the blueprint for it.\n\nREQUIREMENTS\n"
       "Blueprint (!)"},
      {"both short", true, 0, 0,
       "You can't construct the " + name + " because you don't have enough resources." + needs + " (!)\nMaterials: " +
           number + " (!)"},
      {"workers short", true, 0, kPlenty,
       "You can't construct the " + name + " because you don't have enough available workers." + needs +
           " (!)\nMaterials: " + number},
      {"materials short", true, kAllWorkers, 0,
       "You can't construct the " + name + " because you don't have enough materials." + needs + "\nMaterials: " +
           number + " (!)"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    if (r.blueprint)
      SetPlayerAllBlueprints(1000000, r.workers, r.materials);
    else
      SetPlayer(1000000, r.workers, r.materials, {});
    ASSERT_NE(Open(11), nullptr);
    Hover(3065);
    EXPECT_EQ(Title(), Upper("CONSTRUCT HOUSE: " + name));
    EXPECT_EQ(Note(), "Value: " + Money(GetHouseModelPrice(lot, 5)) + "\nRent: " +
                          Money(GetHouseModelRent(lot, 5, 0)));
    EXPECT_EQ(Body(), r.body);
  }

  SetPlayerAllBlueprints(1000000, kAllWorkers, kPlenty);
  ASSERT_NE(Open(11), nullptr);
  // 3067 is not a command of this menu, while 3065 builds model 5 and switches to the construction
  // menu 16.
  EXPECT_FALSE(Menu()->OnCommand(3067));
  EXPECT_TRUE(g_Bar.GetMenuMgr().OnCommand(3065));
  EXPECT_EQ(Menu()->GetId(), 16);
  EXPECT_EQ(lot->Job.Argument, 5);
}

TEST_F(BarMenuConstructTest, BadPlotsAndBadTextsBreakNoMenu) {
  // With the lot's model set to none, 50 or -3, no construct menu opens and no back button is left
  // behind.
  for (int model : {kModelNone, 50, -3}) {
    SCOPED_TRACE(model);
    lot->Property.Model = model;
    for (int id : {10, 11, 12, 21, 22, 32, 33}) {
      EXPECT_EQ(Open(id), nullptr) << id;
      EXPECT_EQ(Button(kCmdConstructBack), nullptr) << id;
    }
  }
  // Restored so the text checks below open the building menu on a valid lot.
  lot->Property.Model = kModelEmptyLot;

  // Conversions that do not fit their values print as they stand.
  LoadTexts(Text("ZIS_BASE_2", "Workers %s") + Text("ZIS_CONSTRUCT_BUILDING_2", "Go %n %d %s"));
  ASSERT_NE(Open(12), nullptr);
  Hover(3202);
  EXPECT_EQ(Line(2), "Workers %s");
  EXPECT_EQ(Description(), "Go %n %d " + Name(8));
}

}  // namespace
