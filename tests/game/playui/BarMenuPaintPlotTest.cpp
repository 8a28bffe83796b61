// The paint and plot menus on the headless play screen: their buttons, what each command does, the
// panel's rows and bodies, the worker's refusals, and damaged records or missing selections.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayMenuFixture.h"
#include "engine/core/ZekInfo.h"
#include "engine/graphics/ZekGuiCtrl.h"
#include "game/playui/TipMgr.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/app/LocText.h"
#include "game/app/MessageBoxRequest.h"
#include "game/play/HouseJob.h"
#include "game/play/LevelMgr.h"
#include "game/play/Person.h"
#include "game/play/Player.h"
#include "game/play/Plot.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarMenuPaint.h"
#include "game/playui/BarMenuPlot.h"

namespace {

using BarMenuPaintPlotTest = PlayMenuFixture;

// Ids handed to the fixture's Open. A successful buy, offer, sell or unlist asks again for id 9,
// so the plot menu reopens itself after acting.
constexpr int kPaintMenu = 20;
constexpr int kPlotMenu = 9;
// Cost and value line n of the panel (text rectangles of the base's lines).
RECT Line(int n, bool wide) {
  // GetLineRect fills the rectangle for line n. `wide` picks the wide or the narrow column, and
  // the fourth out-parameter is left null because only the text rectangle is compared.
  RECT rect;
  CBarMenu::GetLineRect(n, wide, &rect, nullptr);
  return rect;
}
// Fixed rectangles of the panel's description body and title. TextsIn collects every text drawn
// inside them, so an extra or missing string fails the comparison.
const RECT kDescription{325, 92, 925, 108};
const RECT kTitle{8, 2, 500, 22};

std::string Money(int amount) {
  // FormatMoney writes into a kMoneyTextSize buffer. Copying it into a std::string lets
  // expectations match the exact text the panel draws.
  char text[kMoneyTextSize];
  FormatMoney(text, amount);
  return text;
}

// --- Paint menu ---------------------------------------------------------------------------------------

TEST_F(BarMenuPaintPlotTest, PaintButtonsLineUpAndOnlyTheCurrentColourIsDisabled) {
  // Expected centres, 70 apart. The eight colour buttons come first and the back button 3354 ends
  // the row at 905.
  const int xs[] = {345, 415, 485, 555, 625, 695, 765, 835, 905};
  // Colour buttons 3411..3418 stand for colours 1..8, so the button for colour c is 3410 + c.
  const int commands[] = {3411, 3412, 3413, 3414, 3415, 3416, 3417, 3418, 3354};
  // Colours outside 1..8 come from damaged records: they disable nothing.
  for (int colour : {0, 3, 8, -1, 9}) {
    SCOPED_TRACE(colour);
    // The menu reads the selected plot's colour when it opens, so the colour is set before each
    // Open.
    Select(kHouse);
    Plot(kHouse).Property.PaintColor = colour;
    ASSERT_NE(Open(kPaintMenu), nullptr);
    for (int i = 0; i < 9; ++i) {
      const CZekGuiCtrl* button = Button(commands[i]);
      ASSERT_NE(button, nullptr) << commands[i];
      EXPECT_EQ(CentreX(button), xs[i]);
      // Widened 5 each side; the colours are 60 wide in the fixture, the back button 76.
      EXPECT_EQ(button->m_rect.right - button->m_rect.left + 1, (commands[i] == 3354 ? 76 : 60) + 10);
      // Only the button whose id equals 3410 + colour is disabled. Colours 0, -1 and 9 give 3410,
      // 3409 and 3419, none of which is in the row, so every button stays enabled for them.
      EXPECT_EQ(Disabled(button), commands[i] == 3410 + colour) << commands[i];
    }
    // Back to unpainted, so the next colour and later tests start from the same house.
    Plot(kHouse).Property.PaintColor = 0;
  }
  // Closing the bar menu removes all its buttons from the gui, including the back button.
  g_Bar.ShowMenu(0, false);
  for (int command : commands) EXPECT_EQ(Button(command), nullptr);
}

TEST_F(BarMenuPaintPlotTest, ColourStartsThePaintJobAndBackReturnsToTheHouseMenuForHousesAndHotels) {
  Select(kHouse);
  CBarMenu* menu = Open(kPaintMenu);
  ASSERT_NE(menu, nullptr);
  // 3412 is the second colour, so the paint job starts with argument 2.
  EXPECT_TRUE(menu->OnCommand(3412));
  EXPECT_EQ(Plot(kHouse).Job.Kind, kJobPaint);
  EXPECT_EQ(Plot(kHouse).Job.Argument, 2);
  // A started job queues a deferred request for menu 16 rather than switching at once.
  // TakeMenuRequests then drains the immediate queue so the loop below sees only its own requests.
  EXPECT_EQ(TakePlotMenuRequests(), std::vector<std::string>{"BarMenu 16 deferred 1"});
  TakeMenuRequests();

  for (int plot : {kHouse, kHotel}) {
    Select(plot);
    menu = Open(kPaintMenu);
    ASSERT_NE(menu, nullptr);
    // Back asks for menu 13 for a hotel just as for a house.
    EXPECT_TRUE(menu->OnCommand(3354));
    EXPECT_EQ(TakeMenuRequests(), std::vector<int>{13}) << plot;
    // 3041 belongs to the plot menu and 3419 lies just past the last colour. Both return false, so
    // commands the paint menu does not show are left unhandled.
    EXPECT_FALSE(menu->OnCommand(3041));
    EXPECT_FALSE(menu->OnCommand(3419));
  }
  // The house menu shown for a hotel keeps its house-only jobs closed: the plot rules refuse them there.
  CPlot& hotel = Plot(kHotel);
  // A damage category is set so the refused repair is not down to an undamaged plot. The hotel
  // still refuses it.
  hotel.Property.DamageCategory = kDamagePlumbing;
  EXPECT_FALSE(hotel.StartRepair());
  EXPECT_FALSE(hotel.StartInspection());
  EXPECT_FALSE(hotel.StartLandscape());
  // None of the three refused starts leaves a job running.
  EXPECT_FALSE(hotel.Job.IsActive());
}

TEST_F(BarMenuPaintPlotTest, PaintPanelValuesGainTheFirstCoatsAppealOnlyOnce) {
  for (int colour : {0, 4}) {
    SCOPED_TRACE(colour);
    CProperty& property = Plot(kHouse).Property;
    property.PaintColor = colour;
    // The appeal passed to GetRent and GetValue is 5 while the house is unpainted and 0 once it
    // has colour 4, so a repaint adds nothing.
    const int appeal = colour == 0 ? 5 : 0;
    Select(kHouse);
    ASSERT_NE(Open(kPaintMenu), nullptr);
    // Hover(0) hovers no button, and the panel shows the plot's own rows.
    Hover(0);
    EXPECT_EQ(TextsIn(Line(1, true)), std::vector<std::string>{"Income " + Money(property.GetRent(appeal))});
    EXPECT_EQ(TextsIn(Line(2, true)), std::vector<std::string>{"Value " + Money(property.GetValue(appeal))});
    EXPECT_EQ(TextsIn(kTitle), std::vector<std::string>{"BUNGALOW"});
    EXPECT_EQ(TextsIn(kDescription), std::vector<std::string>{"Pick a colour"});
  }
  // Checks that appeal 5 really changes the rent; otherwise the two passes above could not tell
  // the cases apart.
  EXPECT_NE(Plot(kHouse).Property.GetRent(5), Plot(kHouse).Property.GetRent(0));
}

TEST_F(BarMenuPaintPlotTest, PaintBodiesFollowTheHoveredButton) {
  struct {
    int hovered, current;
    const char* key;
  } rows[] = {{0, 3, "ZIS_PAINT_8"},    {3354, 3, "ZIS_CONSTRUCT_HOUSE_9"}, {3413, 3, "ZIS_PAINT_6"},
              {3412, 3, "ZIS_PAINT_7"}, {3412, 0, "ZIS_PAINT_7"},           {3411, 9, "ZIS_PAINT_7"}};
  // Rows trace the key choice. No hover gives ZIS_PAINT_8 and back gives ZIS_CONSTRUCT_HOUSE_9.
  // Hovering the current colour (3413 with colour 3) gives ZIS_PAINT_6, and any other colour gives
  // ZIS_PAINT_7, even with current 0 or the out-of-range 9.
  for (const auto& r : rows) EXPECT_STREQ(PaintMenuBodyKey(r.hovered, r.current), r.key) << r.hovered;

  Plot(kHouse).Property.PaintColor = 3;
  Select(kHouse);
  ASSERT_NE(Open(kPaintMenu), nullptr);
  // Colour 2 on a house painted 3 is a real repaint, so the body names the colour.
  Hover(3412);
  EXPECT_EQ(TextsIn(kDescription), std::vector<std::string>{"Paint it light blue"});
  int workers = 0;
  int materials = 0;
  ASSERT_TRUE(Plot(kHouse).GetPaintCost(&workers, &materials, nullptr));
  EXPECT_EQ(TextsIn(Line(3, false)), std::vector<std::string>{"Workers " + std::to_string(workers)});
  EXPECT_EQ(TextsIn(Line(4, false)), std::vector<std::string>{"Materials " + std::to_string(materials)});
  Hover(3413);
  // 3413 is colour 3, the current one, so the body explains it instead of offering it.
  EXPECT_EQ(TextsIn(kDescription), std::vector<std::string>{"Already pink"});
  Hover(3354);
  EXPECT_EQ(TextsIn(kDescription), std::vector<std::string>{"Go back"});
  EXPECT_TRUE(TextsIn(Line(3, false)).empty());

  // Colours beyond the table have no name; a template that does not fit its value prints as written.
  char name[64] = "x";
  GetPaintColourNameLower(9, name, sizeof(name));
  EXPECT_STREQ(name, "");
  GetPaintColourNameLower(-1, name, sizeof(name));
  EXPECT_STREQ(name, "");
  // The string table is replaced by two entries, so the paint template and the colour-2 name are
  // under the test's control.
  g_GameInfo.Free();
  const char bad[] = "[string]\nID=ZIS_PAINT_7\nval=Paint %d now\n[string]\nID=ZIS_COLOR_LIGHTBLUE\nval=\xC3\x89TE\n";
  // sizeof counts the terminating NUL, which the length must not include.
  ASSERT_TRUE(g_GameInfo.Load(bad, static_cast<int32_t>(sizeof(bad) - 1)));
  GetPaintColourNameLower(2, name, sizeof(name));
  // Bytes outside ASCII letters pass through unchanged.
  EXPECT_STREQ(name, "\xC3\x89te");  // only ASCII letters are lowered
  // Hovering another button and then 3412 again makes the panel rebuild its body from the reloaded
  // strings.
  Hover(3411);
  Hover(3412);
  EXPECT_EQ(TextsIn(kDescription), std::vector<std::string>{"Paint %d now"});
}

TEST_F(BarMenuPaintPlotTest, RepaintingTheSameColourIsExplainedExceptDuringTheTutorialsTips) {
  // Colour 1 makes 3411 the current colour, the button a click refuses.
  Plot(kHouse).Property.PaintColor = 1;
  Select(kHouse);
  CBarMenu* menu = Open(kPaintMenu);
  ASSERT_NE(menu, nullptr);
  struct {
    int level;
    bool tips;
    const char* topic;
  } rows[] = {{5, false, "Worker_AlreadyPaintedThatColor"},
              {5, true, "Worker_AlreadyPaintedThatColor"},
              {2, true, ""},
              {2, false, "Worker_AlreadyPaintedThatColor"}};
  for (const auto& r : rows) {
    g_nCurrentLevel = r.level;
    g_TipMgr.SetTipsOn(r.tips);
    // Only level 2 with tips on stays silent; level 5 speaks whether or not tips are on.
    menu->OnRefusedClick(3411);
    // TakeWorkerTopic returns and clears the last worker topic, and an empty string means nothing
    // was said.
    EXPECT_EQ(TakeWorkerTopic(), r.topic) << r.level << " " << r.tips;
  }
  // The click itself reaches the refusal through the hover step.
  g_nCurrentLevel = 5;
  g_TipMgr.SetTipsOn(false);
  Hover(3411);
  // Hover placed the cursor over 3411. The press lands there and UpdateHover handles it as a click
  // on a disabled button.
  PressAt(g_nCursorX, g_nCursorY);
  menu->UpdateHover();
  // Cleared so the press does not carry into later steps.
  g_bLButtonWentDown = 0;
  EXPECT_EQ(TakeWorkerTopic(), "Worker_AlreadyPaintedThatColor");
}

TEST_F(BarMenuPaintPlotTest, MenusWithoutASelectedPlotStayEmptyAndTakeNoCommands) {
  // -1 selects no plot.
  Select(-1);
  for (int id : {kPaintMenu, kPlotMenu}) {
    CBarMenu* menu = Open(id);
    ASSERT_NE(menu, nullptr) << id;
    // With no plot, Open builds no controls at all.
    EXPECT_EQ(gui->GetCount(), 0) << id;
    for (int command : {3411, 3354, 3041, 3042, 3045, 3049}) EXPECT_FALSE(menu->OnCommand(command)) << command;
    menu->OnRefusedClick(3041);
    EXPECT_EQ(TakeWorkerTopic(), "");
    // Describe returns false because there is no plot to describe.
    EXPECT_FALSE(menu->Describe());
  }
  // Neither queue received a request from any refused command.
  EXPECT_TRUE(TakeMenuRequests().empty());
  EXPECT_TRUE(TakePlotMenuRequests().empty());
}

// --- Plot menu ----------------------------------------------------------------------------------------

TEST_F(BarMenuPaintPlotTest, PlotButtonsFollowOwnerSaleStateLevelAndPurse) {
  struct Want {
    int command, x;
    bool enabled;
  };
  struct Case {
    const char* name;
    int plot, state, level, money;
    std::vector<Want> buttons;
  } cases[] = {
      {"city lot for sale", kCityLot, kPlotForSale, 5, 1000000, {{3041, 549, true}, {3047, 633, true}, {3048, 717, true}}},
      {"city lot not for sale", kCityLot, kPlotNormal, 5, 1000000,
       {{3041, 549, false}, {3047, 633, false}, {3048, 717, false}}},
      {"short of money", kCityLot, kPlotForSale, 5, 20000, {{3041, 549, false}, {3047, 633, false}, {3048, 717, true}}},
      {"tutorial", kCityLot, kPlotForSale, 2, 1000000, {{3041, 633, true}}},
      {"own lot", kOwnLot, kPlotNormal, 5, 1000000,
       {{3042, 397, true}, {3045, 500, true}, {3052, 618, true}, {3051, 736, true}, {3046, 854, true},
        {3050, 972, true}}},
      {"own lot for sale", kOwnLot, kPlotForSale, 5, 1000000,
       {{3043, 397, true}, {3045, 500, false}, {3052, 618, false}, {3051, 736, false}, {3046, 854, false},
        {3050, 972, false}}},
      {"own lot with an offer", kOwnLot, kPlotOfferToBuy, 1, 1000000,
       {{3043, 397, true}, {3045, 500, false}, {3052, 618, false}, {3051, 736, false}, {3046, 854, false},
        {3050, 972, false}}},
      {"own lot in another state", kOwnLot, kPlotTaxesDue, 5, 1000000,
       {{3042, 397, false}, {3045, 500, false}, {3052, 618, false}, {3051, 736, false}, {3046, 854, false},
        {3050, 972, false}}},
  };
  // Every command the plot menu can show. Each is checked against the case's list, so an extra
  // button fails as surely as a missing one.
  const int all[] = {3041, 3047, 3048, 3042, 3043, 3045, 3046, 3049, 3050, 3051, 3052};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_nCurrentLevel = c.level;
    // State and purse are set before Select and Open because the buttons are built when the menu
    // opens.
    Plot(c.plot).SetState(c.state);
    // Reset then AddMoney leaves the purse at exactly c.money.
    g_Player.Reset();
    g_Player.AddMoney(c.money, false);
    Select(c.plot);
    ASSERT_NE(Open(kPlotMenu), nullptr);
    for (int command : all) {
      const CZekGuiCtrl* button = Button(command);
      const Want* want = nullptr;
      for (const Want& w : c.buttons)
        if (w.command == command) want = &w;
      // Presence must match the case exactly before position and enabled state are checked.
      ASSERT_EQ(button != nullptr, want != nullptr) << command;
      if (want == nullptr) continue;
      EXPECT_EQ(CentreX(button), want->x) << command;
      EXPECT_EQ(Disabled(button), !want->enabled) << command;
    }
  }
}

TEST_F(BarMenuPaintPlotTest, PlotActionsAskForTheNextMenuOnlyWhenTheySucceed) {
  struct {
    const char* name;
    int plot, state, command;
    bool succeeds;
  } rows[] = {
      {"buy", kCityLot, kPlotForSale, 3041, true},
      {"buy, not for sale", kCityLot, kPlotNormal, 3041, false},
      // The second lot for sale competes: enough for the 85% offer, not for the 70% one.
      {"offer", kCityLot, kPlotForSale, 3047, true},
      {"low offer", kCityLot, kPlotForSale, 3048, false},
      {"sell", kOwnLot, kPlotNormal, 3042, true},
      {"sell the city's lot", kCityLot, kPlotNormal, 3042, false},
      {"unlist", kOwnLot, kPlotForSale, 3043, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // The city lot is handed back to the city for each row, so an earlier successful buy cannot
    // make later rows act on an owned lot.
    Plot(kCityLot).Property.SetOwner(kOwnerCity);
    Plot(r.plot).SetState(r.state);
    Select(r.plot);
    CBarMenu* menu = Open(kPlotMenu);
    ASSERT_NE(menu, nullptr);
    // OnCommand reports the command as handled whether or not it succeeds. Only success queues the
    // deferred reopening of menu 9.
    EXPECT_TRUE(menu->OnCommand(r.command));
    EXPECT_EQ(TakePlotMenuRequests(),
              r.succeeds ? std::vector<std::string>{"BarMenu 9 deferred 1"} : std::vector<std::string>{});
    TakeMenuRequests();
  }
}

TEST_F(BarMenuPaintPlotTest, ConstructCommandsOpenTheirMenusWhoeverOwnsTheLot) {
  const struct {
    int command, menu;
  } rows[] = {{3045, 10}, {3046, 12}, {3049, 22}, {3050, 21}, {3051, 32}, {3052, 33}};
  for (int plot : {kOwnLot, kCityLot}) {
    Select(plot);
    CBarMenu* menu = Open(kPlotMenu);
    ASSERT_NE(menu, nullptr);
    for (const auto& r : rows) {
      // Each construct command asks for its own menu even on the city's lot; whether the work is
      // allowed is decided later.
      EXPECT_TRUE(menu->OnCommand(r.command)) << r.command;
      EXPECT_EQ(TakeMenuRequests(), std::vector<int>{r.menu}) << r.command;
    }
    // 3044 and 3053 sit beside the handled ids but belong to no button, so they return false.
    EXPECT_FALSE(menu->OnCommand(3044));
    EXPECT_FALSE(menu->OnCommand(3053));
  }
}

TEST_F(BarMenuPaintPlotTest, PlotBodiesFollowHoverOwnershipSaleAndPurse) {
  struct {
    int plot, state, money, hovered;
    const char* key;
  } rows[] = {
      {kCityLot, kPlotForSale, 1000000, 0, "ZIS_PLOT_3"},    {kCityLot, kPlotNormal, 1000000, 0, "ZIS_PLOT_4"},
      {kOwnLot, kPlotForSale, 1000000, 0, "ZIS_PLOT_1"},     {kOwnLot, kPlotNormal, 1000000, 0, "ZIS_PLOT_2"},
      {kOwnLot, kPlotNormal, 1000000, 3041, "ZIS_PLOT_5"},   {kCityLot, kPlotNormal, 1000000, 3041, "ZIS_PLOT_8"},
      {kCityLot, kPlotForSale, 1000000, 3041, "ZIS_PLOT_6"}, {kCityLot, kPlotForSale, 100, 3041, "ZIS_PLOT_7"},
      {kOwnLot, kPlotNormal, 1000000, 3047, "ZIS_PLOT_5"},   {kCityLot, kPlotNormal, 1000000, 3048, "ZIS_PLOT_8"},
      {kCityLot, kPlotForSale, 1000000, 3047, "ZIS_PLOT_19"}, {kCityLot, kPlotForSale, 20000, 3047, "ZIS_PLOT_20"},
      {kCityLot, kPlotForSale, 20000, 3048, "ZIS_PLOT_19"},  {kOwnLot, kPlotNormal, 0, 3042, "ZIS_PLOT_9"},
      {kCityLot, kPlotNormal, 0, 3042, "ZIS_PLOT_10"},       {kOwnLot, kPlotForSale, 0, 3043, "ZIS_PLOT_11"},
      {kCityLot, kPlotNormal, 0, 3045, "ZIS_PLOT_14"},       {kOwnLot, kPlotForSale, 0, 3045, "ZIS_PLOT_12"},
      {kOwnLot, kPlotNormal, 0, 3045, "ZIS_PLOT_13"},        {kCityLot, kPlotNormal, 0, 3046, "ZIS_PLOT_17"},
      {kOwnLot, kPlotOfferToBuy, 0, 3046, "ZIS_PLOT_15"},    {kOwnLot, kPlotNormal, 0, 3046, "ZIS_PLOT_16"},
      {kCityLot, kPlotNormal, 0, 3050, "ZIS_PLOT_23"},       {kOwnLot, kPlotForSale, 0, 3050, "ZIS_PLOT_21"},
      {kOwnLot, kPlotNormal, 0, 3050, "ZIS_PLOT_22"},        {kCityLot, kPlotNormal, 0, 3049, "ZIS_PLOT_26"},
      {kOwnLot, kPlotForSale, 0, 3049, "ZIS_PLOT_24"},       {kOwnLot, kPlotNormal, 0, 3049, "ZIS_PLOT_25"},
      {kCityLot, kPlotNormal, 0, 3051, "ZIS_PLOT_29"},       {kOwnLot, kPlotForSale, 0, 3051, "ZIS_PLOT_27"},
      {kOwnLot, kPlotNormal, 0, 3051, "ZIS_PLOT_28"},        {kCityLot, kPlotNormal, 0, 3052, "ZIS_PLOT_32"},
      {kOwnLot, kPlotForSale, 0, 3052, "ZIS_PLOT_30"},       {kOwnLot, kPlotNormal, 0, 3052, "ZIS_PLOT_31"},
  };
  for (const auto& r : rows) {
    Plot(r.plot).SetState(r.state);
    g_Player.Reset();
    g_Player.AddMoney(r.money, false);
    // With purse 1000000 a hovered buy on a for-sale city lot gives ZIS_PLOT_6, and with 100 it
    // gives ZIS_PLOT_7. At 20000 the 85% offer gives ZIS_PLOT_20 while the 70% offer keeps
    // ZIS_PLOT_19.
    EXPECT_STREQ(PlotMenuBodyKey(Plot(r.plot), r.hovered), r.key) << r.plot << " " << r.state << " " << r.hovered;
  }
}

TEST_F(BarMenuPaintPlotTest, PlotPanelShowsTitleValueAndThePriceOfTheHoveredPurchase) {
  g_Player.Reset();
  g_Player.AddMoney(22000, false);
  Select(kCityLot);
  ASSERT_NE(Open(kPlotMenu), nullptr);
  const CProperty& lot = Plot(kCityLot).Property;
  Hover(0);
  // Titles are upper-cased here, and a lot for sale gains the suffix.
  EXPECT_EQ(TextsIn(kTitle), std::vector<std::string>{"EMPTY LOT (FOR SALE)"});
  EXPECT_EQ(TextsIn(Line(1, true)), std::vector<std::string>{"Lot value " + Money(lot.GetValue(0))});
  EXPECT_EQ(TextsIn(kDescription), std::vector<std::string>{"For sale at " + Money(lot.GetValue(0))});
  // The narrow second line stays empty until a purchase button is hovered.
  EXPECT_TRUE(TextsIn(Line(2, false)).empty());
  const struct {
    int hovered;
    std::string row2;
  } rows[] = {{3041, "Cost " + Money(lot.GetValue(0))},
              {3047, "Offer " + Money(lot.GetValueAt85())},
              {3048, "Offer " + Money(lot.GetValueAt70())}};
  for (const auto& r : rows) {
    Hover(r.hovered);
    EXPECT_EQ(TextsIn(Line(2, false)), std::vector<std::string>{r.row2}) << r.hovered;
  }
  // The last hover was 3048, so the description shows the 70% offer too.
  EXPECT_EQ(TextsIn(kDescription), std::vector<std::string>{"Offer " + Money(lot.GetValueAt70())});

  // Not for sale: no price row; the title stays as written while titles keep their case.
  g_bMessageBoxUpperCaseTitles = false;
  Plot(kCityLot).SetState(kPlotNormal);
  ASSERT_NE(Open(kPlotMenu), nullptr);
  Hover(3041);
  // A lot that is not for sale shows no price even when buy is hovered.
  EXPECT_TRUE(TextsIn(Line(2, false)).empty());
  EXPECT_EQ(TextsIn(kTitle), std::vector<std::string>{"Empty Lot"});
}

TEST_F(BarMenuPaintPlotTest, PlotRefusalsNameTheReasonUnlessTheTutorialTipsRun) {
  struct {
    int plot, state, command;
    const char* topic;
  } rows[] = {
      {kOwnLot, kPlotForSale, 3045, "Worker_CantPerformActionBecauseLotIsForSale"},
      {kOwnLot, kPlotOfferToBuy, 3041, "Worker_CantPerformActionBecauseLotIsForSale"},
      {kOwnLot, kPlotNormal, 3041, "Worker_CantBuyLotBecauseYouOwnIt"},
      {kOwnLot, kPlotTaxesDue, 3045, ""},
      {kCityLot, kPlotForSale, 3041, "Worker_CantAffordLot"},
      {kCityLot, kPlotForSale, 3048, "Worker_CantAffordLot"},
      {kCityLot, kPlotNormal, 3047, "Worker_LotNotForSale"},
      {kCityLot, kPlotNormal, 3045, "Worker_NotTheOwnerOfLot"},
  };
  for (const auto& r : rows) {
    Plot(r.plot).SetState(r.state);
    Select(r.plot);
    CBarMenu* menu = Open(kPlotMenu);
    ASSERT_NE(menu, nullptr);
    // Every row counts as handled, even the taxes-due row, whose refusal names no topic.
    EXPECT_TRUE(menu->OnRefusedClick(r.command));
    EXPECT_EQ(TakeWorkerTopic(), r.topic) << r.plot << " " << r.state << " " << r.command;
  }
  // Level 1 with tips on silences the refusal that the last row above voiced for the same lot.
  g_nCurrentLevel = 1;
  g_TipMgr.SetTipsOn(true);
  Plot(kCityLot).SetState(kPlotNormal);
  Select(kCityLot);
  CBarMenu* menu = Open(kPlotMenu);
  ASSERT_NE(menu, nullptr);
  menu->OnRefusedClick(3041);
  EXPECT_EQ(TakeWorkerTopic(), "");
}

}  // namespace
