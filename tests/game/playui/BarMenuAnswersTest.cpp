// The offer, tax and respond menus on the headless bar: their buttons and rules, the actions and the one
// menu switch each success asks for, the panels by hover and state, the refusals, and bad offers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlotMenuFixture.h"
#include "engine/core/ZekInfo.h"
#include "game/app/LocText.h"
#include "game/play/CityMap.h"
#include "game/play/HouseJob.h"
#include "game/play/Player.h"
#include "game/play/Plot.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarMenuOffer.h"
#include "game/playui/BarMenuRespond.h"
#include "game/playui/BarMenuTax.h"
#include "game/playui/BarPlotPanel.h"

namespace {

// Model 1, named Bungalow by the titles these tests expect.
constexpr int kBungalow = 1;
// Accepting an offer adds exactly this amount to the player's money.
constexpr int kOffer = 40000;

struct BarMenuAnswersTest : PlotMenuFixture {
  void SetUp() override {
    PlotMenuFixture::SetUp();
    // The texts give the offer title ("%s: %s" with name and money), the offer and tax lines and
    // bodies, and "Take %d", whose integer conversion does not fit the money text it is given.
    const std::string english =
        "[string]\nID=ZIS_OFFER_10\nval=%s: %s\n[string]\nID=ZIS_OFFER_1\nval=From %s\n"
        "[string]\nID=ZIS_OFFER_3\nval=Take %s\n[string]\nID=ZIS_OFFER_6\nval=Take %d\n"
        "[string]\nID=ZIS_TAX_5\nval=%s owes %s\n[string]\nID=ZIS_TAX_1\nval=Pay %s\n";
    ASSERT_TRUE(g_GameInfo.Load(english.c_str(), static_cast<int32_t>(english.size())));
  }
  // Opens the menu on a freshly added, selected plot and then drains the posts the opening made,
  // so MenusAskedFor afterwards sees only what the tested command posts.
  CPlot& Place(int menu, int model, int owner, int state) {
    CPlot& plot = AddPlot(model, owner, state);
    Select(plot);
    EXPECT_TRUE(Open(menu)) << menu;
    TakePosted();
    return plot;
  }
  // Drains every posted command and keeps, in order, the parameter of each kCmdShowBarMenu post;
  // an empty result means no menu switch was asked for.
  std::vector<int> MenusAskedFor() {
    std::vector<int> menus;
    for (auto [id, p] : TakePosted())
      if (id == kCmdShowBarMenu) menus.push_back(p);
    return menus;
  }
};

TEST_F(BarMenuAnswersTest, OfferAcceptSellsToThePrivatePartyAndRejectRelists) {
  CPlot& plot = Place(18, kBungalow, 1, kPlotOfferToBuy);
  plot.Property.OfferAmount = kOffer;
  // Accept (3351) and reject (3352) are shown, both enabled; the third field is true only for a
  // disabled button.
  EXPECT_EQ(Buttons(), (std::vector<Button>{{3351, 592, false}, {3352, 672, false}}));
  EXPECT_EQ(Width(3351), 84);
  const int money = g_Player.GetMoney();
  ASSERT_TRUE(Menu()->OnCommand(3351));
  // Accepting pays the offer and gives the house to owner 0, then asks for one switch to menu 13.
  EXPECT_EQ(g_Player.GetMoney(), money + kOffer);
  EXPECT_EQ(plot.Property.Owner, 0);
  EXPECT_EQ(MenusAskedFor(), std::vector<int>{13});

  g_CityMap.ClearPlots();
  CPlot& rejected = Place(18, kBungalow, 1, kPlotOfferToBuy);
  ASSERT_TRUE(Menu()->OnCommand(3352));
  // Rejecting puts the house back on sale with its owner unchanged, and still asks for menu 13.
  EXPECT_EQ(rejected.State, kPlotForSale);
  EXPECT_EQ(rejected.Property.Owner, 1);
  EXPECT_EQ(MenusAskedFor(), std::vector<int>{13});
}

TEST_F(BarMenuAnswersTest, RefusedAnswersLeaveTheMenuAndUnknownCommandsAreNotHandled) {
  // An offer of 0 cannot be taken.
  CPlot& plot = Place(18, kBungalow, 1, kPlotOfferToBuy);
  plot.Property.OfferAmount = 0;
  // A zero offer is refused yet the command still counts as handled; the plot, the owner and the
  // open menu 18 all stay as they were.
  ASSERT_TRUE(Menu()->OnCommand(3351));
  EXPECT_EQ(plot.Property.Owner, 1);
  EXPECT_EQ(plot.State, kPlotOfferToBuy);
  EXPECT_TRUE(MenusAskedFor().empty());
  EXPECT_EQ(g_Bar.GetOpenMenuKind(), 18);
  // 3395 is the tax menu's command, which the offer menu does not handle.
  EXPECT_FALSE(Menu()->OnCommand(3395));
  // No selected plot: nothing is handled by any of the three.
  for (int menu : {18, 19, 30}) {
    g_CityMap.ClearPlots();
    // Each menu is opened on a plot in the state it serves, then the plots are cleared so no
    // selection remains when the commands arrive.
    Place(menu, kBungalow, 1, menu == 18 ? kPlotOfferToBuy : menu == 19 ? kPlotTaxesDue : kPlotFlooded);
    g_CityMap.ClearPlots();
    for (int command : {3351, 3352, 3395, 3901, 3902, 3903}) EXPECT_FALSE(Menu()->OnCommand(command)) << menu;
  }
  // Place drained its own opening posts, so nothing at all was asked for across the loop.
  EXPECT_TRUE(MenusAskedFor().empty());
}

TEST_F(BarMenuAnswersTest, OfferPanelByCategoryAndHover) {
  const struct {
    int model, hovered;
    const char* line;
    const char* body;
  } rows[] = {
      {kBungalow, 0, "ZIS_OFFER_1", "ZIS_OFFER_3"},     {kBungalow, 3351, "ZIS_OFFER_4", "ZIS_OFFER_6"},
      {kBungalow, 3352, "ZIS_OFFER_7", "ZIS_OFFER_9"},  {0, 0, "ZIS_OFFER_2", "ZIS_OFFER_3"},
      {0, 3351, "ZIS_OFFER_5", "ZIS_OFFER_6"},          {0, 3352, "ZIS_OFFER_8", "ZIS_OFFER_9"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.model) + " " + std::to_string(r.hovered));
    g_CityMap.ClearPlots();
    CPlot& plot = AddPlot(r.model, 1, kPlotOfferToBuy);
    plot.Property.OfferAmount = kOffer;
    const BarPlotPanel p = DecideOfferPanel(plot, r.hovered);
    EXPECT_EQ(p.title, MakePanelTitle((std::string(plot.Property.GetName()) + ": " + MoneyText(kOffer)).c_str(), 255));
    EXPECT_EQ(p.Row(1)->key, "ZIS_GENERAL_RENTAL_INCOME");
    // Rows 1 and 2 hold the rent and value at GetRent(0) and GetValue(0) whatever is hovered.
    EXPECT_EQ(p.Row(1)->amount, plot.Property.GetRent(0));
    EXPECT_EQ(p.Row(2)->key, "ZIS_GENERAL_HOUSE_VALUE");
    EXPECT_EQ(p.Row(2)->amount, plot.Property.GetValue(0));
    ASSERT_NE(p.Row(4), nullptr);
    EXPECT_EQ(p.Row(4)->key, r.line);
    EXPECT_EQ(p.bodyKey, r.body);
  }
  // After the loop the map holds only the last row's plot, at index 0; turning it into a bungalow
  // makes row 4 use ZIS_OFFER_1, "From %s", with the built-in party name.
  CPlot& plot = *g_CityMap.GetPlot(0);
  plot.Property.Model = kBungalow;
  EXPECT_EQ(DecideOfferPanel(plot, 0).Row(4)->text, "From A private party");
  EXPECT_EQ(DecideOfferPanel(plot, 0).body, "Take " + MoneyText(kOffer));
  // A text whose conversion does not fit its value prints it literally.
  EXPECT_EQ(DecideOfferPanel(plot, 3351).body, "Take %d");
  const std::string party = "[string]\nID=ZIS_FORMAT_OFFER_OWNER_PRIVATE_PARTY\nval=The Smiths\n";
  // Once the party's own text is loaded, it replaces the built-in name in row 4.
  ASSERT_TRUE(g_GameInfo.Load(party.c_str(), static_cast<int32_t>(party.size())));
  EXPECT_EQ(DecideOfferPanel(plot, 0).Row(4)->text, "From The Smiths");
}

TEST_F(BarMenuAnswersTest, TaxesArePaidFromExactlyTheBill) {
  CPlot& plot = AddPlot(kBungalow, 1, kPlotTaxesDue);
  const int bill = plot.Property.GetTaxes();
  ASSERT_GT(bill, 0);
  Select(plot);
  // Money one short of the bill opens the tax menu with its pay button disabled.
  Give(bill - 1, 0, 0);
  ASSERT_TRUE(Open(19));
  EXPECT_EQ(Buttons(), (std::vector<Button>{{3395, 625, true}}));
  EXPECT_EQ(Width(3395), 84);
  Give(bill, 0, 0);
  // The menu is reopened so the button is rebuilt from the money now held.
  ASSERT_TRUE(Open(19));
  EXPECT_EQ(Buttons(), (std::vector<Button>{{3395, 625, false}}));
  TakePosted();
  ASSERT_TRUE(Menu()->OnCommand(3395));
  // Paying takes exactly the bill, leaving 0, returns the plot to normal and asks for menu 13.
  EXPECT_EQ(g_Player.GetMoney(), 0);
  EXPECT_EQ(plot.State, kPlotNormal);
  EXPECT_EQ(MenusAskedFor(), std::vector<int>{13});
}

TEST_F(BarMenuAnswersTest, TaxPanelByCoverAndHover) {
  CPlot& plot = AddPlot(kBungalow, 1, kPlotTaxesDue);
  const int bill = plot.Property.GetTaxes();
  const struct {
    bool covered;
    int hovered;
    const char* body;
  } rows[] = {{true, 0, "ZIS_TAX_1"}, {false, 0, "ZIS_TAX_2"}, {true, 3395, "ZIS_TAX_3"}, {false, 3395, "ZIS_TAX_4"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.body);
    Give(r.covered ? bill : bill - 1, 0, 0);
    const BarPlotPanel p = DecideTaxPanel(plot, r.hovered);
    EXPECT_EQ(p.bodyKey, r.body);
    EXPECT_EQ(p.Row(1)->key, "ZIS_GENERAL_RENTAL_INCOME");
    EXPECT_EQ(p.Row(2)->key, "ZIS_GENERAL_HOUSE_VALUE");
    const BarPanelRow* cost = p.Row(3);
    // Only a hovered pay button adds row 3, a money row for the bill whose met flag tells whether
    // the money covers it.
    if (r.hovered != 0) {
      ASSERT_NE(cost, nullptr);
      EXPECT_EQ(cost->kind, BarPanelRow::kMoney);
      EXPECT_EQ(cost->amount, bill);
      EXPECT_EQ(cost->met, r.covered);
    } else {
      EXPECT_EQ(cost, nullptr);
    }
  }
  Give(bill, 0, 0);
  EXPECT_EQ(DecideTaxPanel(plot, 0).body, "Pay " + MoneyText(bill));
  // The title fills ZIS_TAX_5 with the name and the bill, e.g. "Bungalow owes " followed by the
  // money text.
  EXPECT_EQ(DecideTaxPanel(plot, 0).title, MakePanelTitle(("Bungalow owes " + MoneyText(bill)).c_str(), 255));
}

TEST_F(BarMenuAnswersTest, RespondOffersTheStatesCrewAtItsPrice) {
  const struct {
    // Each emergency state has its own button, crew price, crew job, CAN and CANT body keys, and
    // the topic a worker says on a refused click.
    int state, button, price, job;
    const char* can;
    const char* cant;
    const char* topic;
  } rows[] = {
      {kPlotFlooded, 3901, 5000, kJobWaterCrew, "ZIS_RESPOND_WATER_CAN", "ZIS_RESPOND_WATER_CANT",
       "Worker_CantRespondWater"},
      {kPlotOutage, 3902, 10000, kJobUtilityCrew, "ZIS_RESPOND_UTILITYCO_CAN", "ZIS_RESPOND_UTILITYCO_CANT",
       "Worker_CantRespondUtility"},
      {kPlotMedicalEmergency, 3903, 20000, kJobMedics, "ZIS_RESPOND_MEDIC_CAN", "ZIS_RESPOND_MEDIC_CANT",
       "Worker_CantRespondMedic"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.topic);
    // Short of the price: disabled, the CANT body, the worker's refusal.
    g_CityMap.ClearPlots();
    // The money is set before Place, so the menu first opens with the button disabled.
    Give(r.price - 1, 0, 0);
    CPlot& plot = Place(30, kBungalow, 0, r.state);
    EXPECT_EQ(Buttons(), (std::vector<Button>{{r.button, 625, true}}));
    EXPECT_EQ(Width(r.button), 84);
    BarPlotPanel p = DecideRespondPanel(plot);
    EXPECT_EQ(p.bodyKey, r.cant);
    ASSERT_NE(p.Row(3), nullptr);
    EXPECT_EQ(p.Row(3)->amount, r.price);
    EXPECT_FALSE(p.Row(3)->met);
    ClickDisabled(r.button);
    EXPECT_EQ(TakeWorkerTopic(), r.topic);
    // With the money, on a city house too: enabled, the CAN body, the crew starts.
    Give(r.price, 0, 0);
    // The menu is reopened so the button is rebuilt enabled from the new money.
    ASSERT_TRUE(Open(30));
    EXPECT_EQ(Buttons(), (std::vector<Button>{{r.button, 625, false}}));
    p = DecideRespondPanel(plot);
    EXPECT_EQ(p.bodyKey, r.can);
    EXPECT_TRUE(p.Row(3)->met);
    // The state's own button describes the same panel as no button.
    texts.clear();
    Hover(r.button);
    const size_t hovered = texts.size();
    std::vector<std::string> onButton;
    for (const DrawnText& t : texts) onButton.push_back(t.text);
    texts.clear();
    Hover(0);
    std::vector<std::string> offButton;
    for (const DrawnText& t : texts) offButton.push_back(t.text);
    EXPECT_EQ(onButton, offButton);
    // Some texts must be drawn while hovered, or two empty lists would match and prove nothing.
    EXPECT_GT(hovered, 0u);
    TakePosted();
    ASSERT_TRUE(Menu()->OnCommand(r.button));
    EXPECT_EQ(plot.Job.Kind, r.job);
    // The money was exactly the price, so starting the crew leaves 0, and the switch goes to menu
    // 16.
    EXPECT_EQ(g_Player.GetMoney(), 0);
    EXPECT_EQ(MenusAskedFor(), std::vector<int>{16});
  }
}

TEST_F(BarMenuAnswersTest, RespondInAnyOtherStateHasNoButtonAndAPlainPanel) {
  // Only the normal state's name is loaded; the outage title at the end comes out as "Outage"
  // without a loaded text.
  const std::string names = "[string]\nID=ZIS_STATENAME_NORMAL\nval=Fine\n";
  ASSERT_TRUE(g_GameInfo.Load(names.c_str(), static_cast<int32_t>(names.size())));
  CPlot& plot = Place(30, kBungalow, 1, kPlotNormal);
  EXPECT_EQ(g_Bar.GetOpenMenuKind(), 30);
  EXPECT_TRUE(Buttons().empty());
  const BarPlotPanel p = DecideRespondPanel(plot);
  EXPECT_EQ(p.title, MakePanelTitle("Bungalow (Fine)", 255));
  // A plain panel keeps only the two value rows and has no body.
  EXPECT_EQ(p.rows.size(), 2u);
  EXPECT_EQ(p.bodyKey, "");
  plot.State = kPlotOutage;
  EXPECT_EQ(DecideRespondPanel(plot).title, MakePanelTitle("Bungalow (Outage)", 255));
  // The respond menu does not handle a refused click on the tax button.
  EXPECT_FALSE(Menu()->OnRefusedClick(3395));
}

}  // namespace
