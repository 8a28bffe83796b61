/*
 * Runs the plot menu for a selected empty plot. CreateButtons shows three kinds of button. A plot
 * that is not the player's own empty plot gets the buy offers, each disabled when the plot cannot
 * be bought that way. The player's own empty plot gets Sell or Unlist plus five construct buttons.
 * OnCommand sends buy, sell and unlist to CPlot member functions, and sends construct commands to
 * the menus in kConstructRows. The free functions PlotMenuBodyKey and PlotMenuRefusalTopic decide
 * the body text and the worker's answer from the same two tests, ownership and sale state.
 */
#include "game/playui/BarMenuPlot.h"

#include <cstdio>
#include <iterator>

#include "engine/graphics/ZekGuiMgr.h"
#include "game/app/DebugLog.h"
#include "game/app/GameFormat.h"
#include "game/app/LocText.h"
#include "game/app/MessageBoxRequest.h"
#include "game/play/LevelMgr.h"
#include "game/play/Person.h"
#include "game/play/Player.h"
#include "game/play/Plot.h"
#include "game/play/PlotActions.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenu.h"
#include "game/playui/TipMgr.h"

namespace {

constexpr int kButtonY = 704;
constexpr int kButtonWiden = 5;
constexpr int kBuyX = 549;
constexpr int kTutorialBuyX = 633;
// Outside the tutorial, Buy sits at 549 and the two offers at 633 and 717.
constexpr int kOfferStep = 84;
constexpr int kSellX = 397;
constexpr int kTitleMax = 127;

struct ConstructButton {
  int command;
  const char* imageSet;
  int x;
};
constexpr ConstructButton kConstructButtons[] = {
    {kPlotCmdConstructHouse, "GAME_BAR_BUTTONS_CONSTRUCTHOUSE", 500},
    {kPlotCmdConstructHotel, "GAME_BAR_BUTTONS_CONSTRUCTHOTEL", 618},
    {kPlotCmdConstructService, "GAME_BAR_BUTTONS_CONSTRUCTSERVICE", 736},
    {kPlotCmdConstructBuilding, "GAME_BAR_BUTTONS_CONSTRUCTBUILDING", 854},
    {kPlotCmdConstructLandmark, "GAME_BAR_BUTTONS_CONSTRUCTLANDMARK", 972},
};

// This list includes the Shop command, which has no button, so RemoveButtons clears every command
// the menu handles.
constexpr int kAllCommands[] = {kPlotCmdBuy,           kPlotCmdBuyOfferless,     kPlotCmdBuyLowball,
                                kPlotCmdSell,          kPlotCmdUnlist,           kPlotCmdConstructHouse,
                                kPlotCmdConstructBuilding, kPlotCmdConstructLandmark, kPlotCmdConstructShop,
                                kPlotCmdConstructService,  kPlotCmdConstructHotel};

// The construct menu each construct command opens, and its three bodies: not owned, for sale, else.
struct ConstructRow {
  int command;
  int menu;
  const char* notOwned;
  const char* forSale;
  const char* otherwise;
};
// For example, the house command opens menu 10. On a player's plot listed for sale, its body is
// ZIS_PLOT_12.
constexpr ConstructRow kConstructRows[] = {
    {kPlotCmdConstructHouse, 10, "ZIS_PLOT_14", "ZIS_PLOT_12", "ZIS_PLOT_13"},
    {kPlotCmdConstructBuilding, 12, "ZIS_PLOT_17", "ZIS_PLOT_15", "ZIS_PLOT_16"},
    {kPlotCmdConstructLandmark, 21, "ZIS_PLOT_23", "ZIS_PLOT_21", "ZIS_PLOT_22"},
    {kPlotCmdConstructShop, 22, "ZIS_PLOT_26", "ZIS_PLOT_24", "ZIS_PLOT_25"},
    {kPlotCmdConstructService, 32, "ZIS_PLOT_29", "ZIS_PLOT_27", "ZIS_PLOT_28"},
    {kPlotCmdConstructHotel, 33, "ZIS_PLOT_32", "ZIS_PLOT_30", "ZIS_PLOT_31"},
};

const ConstructRow* FindConstructRow(int command) {
  for (const ConstructRow& row : kConstructRows)
    if (row.command == command) return &row;
  return nullptr;
}

bool IsBuyCommand(int id) { return id == kPlotCmdBuy || id == kPlotCmdBuyOfferless || id == kPlotCmdBuyLowball; }

class CBarMenuPlot final : public CBarMenu {
public:
  const char* GetNameKey() const override { return "GAME_BAR_MENUS_PLOT"; }
  int GetTab() const override { return 5; }

  bool CreateButtons() override {
    RemoveButtons();
    if (GetPlayGui() == nullptr) return false;
    // Without a selected plot the menu stays empty and takes no commands.
    const CPlot* plot = GetSelectedPlot();
    if (plot == nullptr) return true;
    // The buy row appears whenever the plot is not the player's own empty plot, whoever owns it.
    // Each offer is disabled when its CanBuy test fails.
    if (!IsPlayersEmptyPlot(*plot)) {
      const bool tutorial = CLevelMgr::IsTutorialLevel();
      const int x = tutorial ? kTutorialBuyX : kBuyX;
      if (!Add(kPlotCmdBuy, x, "GAME_BAR_BUTTONS_BUY", !plot->CanBuyAtAskingPrice())) return false;
      // Tutorial levels show only Buy, moved to x 633.
      if (tutorial) return true;
      return Add(kPlotCmdBuyOfferless, x + kOfferStep, "GAME_BAR_BUTTONS_BUYOFFERLESS", !plot->CanBuyAtOffer()) &&
             Add(kPlotCmdBuyLowball, x + 2 * kOfferStep, "GAME_BAR_BUTTONS_BUYLOWBALL", !plot->CanBuyAtLowOffer());
    }
    // Selling and constructing are disabled unless the plot is in its normal state. Unlist stays
    // enabled for as long as the plot is listed.
    const bool normal = plot->State == kPlotNormal;
    const bool added = IsPlotForSale(*plot) ? Add(kPlotCmdUnlist, kSellX, "GAME_BAR_BUTTONS_UNLIST", false)
                                            : Add(kPlotCmdSell, kSellX, "GAME_BAR_BUTTONS_SELL", !normal);
    if (!added) return false;
    for (const ConstructButton& b : kConstructButtons)
      if (!Add(b.command, b.x, b.imageSet, !normal)) return false;
    return true;
  }

  void RemoveButtons() override {
    CZekGuiMgr* gui = GetPlayGui();
    if (gui == nullptr) return;
    for (int command : kAllCommands) gui->RemoveControlById(command);
  }

  bool OnButtonHover(int) override {
    Redraw();
    return true;
  }

  bool OnCommand(int id) override {
    CPlot* plot = GetSelectedPlot();
    if (plot == nullptr) return false;
    // Buy, sell and unlist are sent through a CPlot member pointer. These commands count as
    // handled even when the action returns false, but then the plot menu is not reopened.
    bool (CPlot::*action)() = nullptr;
    switch (id) {
      case kPlotCmdBuy: action = &CPlot::BuyAtAskingPrice; break;
      case kPlotCmdSell: action = &CPlot::ListForSale; break;
      case kPlotCmdUnlist: action = &CPlot::UnlistForSale; break;
      case kPlotCmdBuyOfferless: action = &CPlot::BuyAtOffer; break;
      case kPlotCmdBuyLowball: action = &CPlot::BuyAtLowOffer; break;
      default: break;
    }
    if (action != nullptr) {
      if ((plot->*action)()) OpenPlotBarMenu(plot, true);
      return true;
    }
    // The construct menus apply their own rules to the plot, so ownership is not checked here.
    if (const ConstructRow* row = FindConstructRow(id)) {
      g_Bar.ShowMenu(row->menu, true);
      return true;
    }
    return false;
  }

  bool OnRefusedClick(int id) override {
    const CPlot* plot = GetSelectedPlot();
    if (plot == nullptr) return false;
    // On tutorial levels with tips on, a refused click is consumed in silence.
    if (CLevelMgr::IsTutorialLevel() && AreTutorialTipsOn()) return true;
    // A null topic means the worker says nothing, but the click is still consumed.
    if (const char* topic = PlotMenuRefusalTopic(*plot, id)) g_Worker.SayTopic(topic, 0, false);
    return true;
  }

  bool Describe() override {
    CBarMenu::Describe();
    const CPlot* plot = GetSelectedPlot();
    if (plot == nullptr) return false;
    const CProperty& property = plot->Property;
    DrawImage("GAME_BAR_MENUS_HOUSE", 3, 589, 61);

    char title[kTitleMax + 1];
    if (plot->State == kPlotNormal)
      std::snprintf(title, sizeof(title), "%s", property.GetName());
    else
    {
      char state[kLocTextMax + 1];
      plot->GetStateName(state, sizeof(state));
      // A plot that is not in its normal state gets a title such as "NAME (STATE)". snprintf
      // returns the full length it needed, so a result of 128 or more means the title was cut.
      const int length = std::snprintf(title, sizeof(title), "%s (%s)", property.GetName(), state);
      // A localised state name too long for the title leaves the name alone rather than a cut title.
      if (length < 0 || static_cast<size_t>(length) >= sizeof(title)) {
        DebugPrintf("CBarMenuPlot::Describe() - the title of %s is too long; the name stands alone\n",
                    property.GetName());
        std::snprintf(title, sizeof(title), "%s", property.GetName());
      }
    }
    if (g_bMessageBoxUpperCaseTitles) UpperCase(title);
    DrawTitle(title);
    char picture[64];
    std::snprintf(picture, sizeof(picture), "GAME_BAR_HOUSES_MODELS_HOUSE%i", property.Model);
    DrawIcon(picture, property.Owner);
    DrawPlotIconsOf(*plot);

    // The lot value is taken with no appeal bonus.
    const int value = property.GetValue(0);
    DrawLabelKeyAndMoney(1, "ZIS_GENERAL_LOT_VALUE", value);

    const int hovered = GetHoveredId();
    // Cost rows appear only for a plot that the buy row applies to and that is listed for sale.
    const bool offerRow = !IsPlayersEmptyPlot(*plot) && IsPlotForSale(*plot);
    int price = value;
    // The price follows the hovered offer, and the lower offers use the property's 85 and 70
    // values. With no offer hovered, the price stays the lot value.
    if (hovered == kPlotCmdBuyOfferless) price = property.GetValueAt85();
    if (hovered == kPlotCmdBuyLowball) price = property.GetValueAt70();
    // The asking-price row is marked by CanBuyAtAskingPrice. The offer rows are marked by whether
    // the player's money covers the price.
    if (offerRow && hovered == kPlotCmdBuy) DrawCostMoney(2, value, plot->CanBuyAtAskingPrice());
    if (offerRow && (hovered == kPlotCmdBuyOfferless || hovered == kPlotCmdBuyLowball))
      DrawCostOffer(2, price, price <= g_Player.GetMoney());

    // Only the bodies that name a price take it; the others ignore the extra value.
    char money[kMoneyTextSize];
    // If FormatMoney fails, the money argument is an empty string.
    if (!FormatMoney(money, price)) money[0] = '\0';
    char body[kLocTextMax + 1];
    FormatLocText(body, PlotMenuBodyKey(*plot, hovered), static_cast<const char*>(money));
    DrawDescription(body);
    return true;
  }

private:
  // Every plot button shares one row height and width; only the command, x, image and disabled
  // state differ.
  bool Add(int command, int x, const char* imageSet, bool disabled) {
    return AddButton(command, x, kButtonY, imageSet, disabled, false, kButtonWiden);
  }
};

}  // namespace

CBarMenu* CreateBarMenuPlot(const BarMenuRow&) { return new CBarMenuPlot(); }

bool IsPlayersEmptyPlot(const CPlot& plot) {
  return plot.Property.Owner == kOwnerPlayer && plot.Property.GetCategory() == kCategoryEmptyPlot;
}

bool IsPlotForSale(const CPlot& plot) { return plot.State == kPlotForSale || plot.State == kPlotOfferToBuy; }

// For example, hovering Construct Hotel on the player's empty plot that is not listed gives
// ZIS_PLOT_31; on a plot the player does not own it gives ZIS_PLOT_32. With nothing hovered, a
// listed plot of the city gives ZIS_PLOT_3.
const char* PlotMenuBodyKey(const CPlot& plot, int hoveredId) {
  const bool owned = IsPlayersEmptyPlot(plot);
  const bool forSale = IsPlotForSale(plot);
  switch (hoveredId) {
    case kPlotCmdBuy:
      // The owned test comes first, so the player's own plot always gets ZIS_PLOT_5 for any buy
      // command, listed or not.
      if (owned) return "ZIS_PLOT_5";
      if (!forSale) return "ZIS_PLOT_8";
      return plot.CanBuyAtAskingPrice() ? "ZIS_PLOT_6" : "ZIS_PLOT_7";
    case kPlotCmdBuyOfferless:
    case kPlotCmdBuyLowball: {
      if (owned) return "ZIS_PLOT_5";
      if (!forSale) return "ZIS_PLOT_8";
      const bool can = hoveredId == kPlotCmdBuyOfferless ? plot.CanBuyAtOffer() : plot.CanBuyAtLowOffer();
      return can ? "ZIS_PLOT_19" : "ZIS_PLOT_20";
    }
    case kPlotCmdSell:
      return owned ? "ZIS_PLOT_9" : "ZIS_PLOT_10";
    case kPlotCmdUnlist:
      return "ZIS_PLOT_11";
    default:
      break;
  }
  if (const ConstructRow* row = FindConstructRow(hoveredId)) {
    if (!owned) return row->notOwned;
    return forSale ? row->forSale : row->otherwise;
  }
  // This covers no hovered button, or any id the menu does not know.
  if (owned) return forSale ? "ZIS_PLOT_1" : "ZIS_PLOT_2";
  return forSale ? "ZIS_PLOT_3" : "ZIS_PLOT_4";
}

// On the player's own empty plot, a listed plot refuses every command with one topic. When it is
// not listed, only Buy gets an answer: a refused Sell or construct returns null. On any other
// plot, a buy command gets Worker_CantAffordLot or Worker_LotNotForSale depending on whether the
// plot is listed, and any other command gets Worker_NotTheOwnerOfLot.
const char* PlotMenuRefusalTopic(const CPlot& plot, int commandId) {
  const bool forSale = IsPlotForSale(plot);
  if (IsPlayersEmptyPlot(plot)) {
    if (forSale) return "Worker_CantPerformActionBecauseLotIsForSale";
    return commandId == kPlotCmdBuy ? "Worker_CantBuyLotBecauseYouOwnIt" : nullptr;
  }
  if (IsBuyCommand(commandId)) return forSale ? "Worker_CantAffordLot" : "Worker_LotNotForSale";
  return "Worker_NotTheOwnerOfLot";
}
