/*
 * Gives the offer menu its ACCEPT and REJECT buttons for the selected plot and draws its panel
 * through DecideOfferPanel. The panel's texts depend on whether the property is a house and on
 * which button is hovered. Every hover redraws the panel so those lines change. An accept or
 * reject that succeeds asks for the plot's next menu.
 */
#include "game/playui/BarMenuOffer.h"

#include <string>

#include "engine/graphics/ZekGuiMgr.h"
#include "game/app/LocText.h"
#include "game/play/EventMgr.h"
#include "game/play/HouseModel.h"
#include "game/play/Plot.h"
#include "game/play/PlotActions.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarPlotPanel.h"

namespace {

constexpr int kButtonY = 704;
constexpr int kAcceptX = 592;
constexpr int kRejectX = 672;
constexpr int kWiden = 5;
// The buy offer always comes from a private party; the property keeps no other owner.
constexpr int kOfferOwner = 0;

// The offer owner's name, empty when the owner has none.
std::string OfferOwnerName(int owner) {
  char name[kLocTextMax + 1];
  // When GetOfferOwnerName fails, the owner's name is empty.
  return GetOfferOwnerName(name, sizeof(name), owner) ? std::string(name) : std::string();
}

class CBarMenuOffer final : public CBarMenu {
public:
  // The bar's table of menu ids gives this menu its own key (its icon), not the house menu's.
  const char* GetNameKey() const override { return "GAME_BAR_MENUS_OFFER"; }
  int GetTab() const override { return 5; }
  bool CreateButtons() override {
    // Removing first keeps repeated calls from adding the buttons twice.
    RemoveButtons();
    if (GetSelectedPlot() == nullptr || GetPlayGui() == nullptr) return false;
    // If ACCEPT cannot be added, REJECT is not tried and false is returned.
    return AddButton(kCmdOfferAccept, kAcceptX, kButtonY, "GAME_BAR_BUTTONS_ACCEPT", false, false, kWiden) &&
           AddButton(kCmdOfferReject, kRejectX, kButtonY, "GAME_BAR_BUTTONS_REJECT", false, false, kWiden);
  }
  void RemoveButtons() override {
    if (CZekGuiMgr* gui = GetPlayGui()) {
      gui->RemoveControlById(kCmdOfferAccept);
      gui->RemoveControlById(kCmdOfferReject);
    }
  }
  bool Describe() override {
    const CPlot* plot = GetSelectedPlot();
    // Without a plot only the background is drawn.
    if (plot == nullptr) {
      CBarMenu::Describe();
      return false;
    }
    // The hovered id picks the hover lines, so the panel depends on the cursor.
    DrawBarPlotPanel(*this, DecideOfferPanel(*plot, m_nHoveredId));
    return true;
  }
  bool OnButtonHover(int) override {
    Redraw();
    return true;
  }
  bool OnCommand(int commandId) override {
    CPlot* plot = GetSelectedPlot();
    if (plot == nullptr) return false;
    bool done = false;
    if (commandId == kCmdOfferAccept)
      done = plot->Sell(plot->Property.OfferAmount, kOfferOwner);
    else if (commandId == kCmdOfferReject)
      done = plot->ListForSale();
    else
      return false;
    // A refused action still counts as handled and leaves the menu open. Only commands other than
    // these two return false.
    if (done) OpenPlotBarMenu(plot, true);
    return true;
  }
};

}  // namespace

BarPlotPanel DecideOfferPanel(const CPlot& plot, int hovered) {
  const CProperty& property = plot.Property;
  const int offer = property.OfferAmount;
  const std::string money = MoneyText(offer);
  BarPlotPanel panel;
  char text[kLocTextMax + 1];
  panel.titleKey = "ZIS_OFFER_10";
  FormatLocText(text, "ZIS_OFFER_10", property.GetName(), money.c_str());
  panel.title = MakePanelTitle(text, kLocTextMax);
  panel.picture = ModelPictureSet(property.Model);
  panel.pictureFrame = property.Owner;
  panel.rows.push_back({.kind = BarPanelRow::kValue, .line = 1, .key = "ZIS_GENERAL_RENTAL_INCOME",
                        .amount = property.GetRent(0)});
  panel.rows.push_back({.kind = BarPanelRow::kValue, .line = 2, .key = "ZIS_GENERAL_HOUSE_VALUE",
                        .amount = property.GetValue(0)});
  // 0 none, 1 ACCEPT, 2 REJECT hovered: the keys go up by three.
  const int step = hovered == kCmdOfferAccept ? 1 : hovered == kCmdOfferReject ? 2 : 0;
  const bool house = property.GetCategory() == kCategoryHouse;
  BarPanelRow line{.kind = BarPanelRow::kText, .line = 4};
  line.key = "ZIS_OFFER_" + std::to_string((house ? 1 : 2) + 3 * step);
  // The line's text always names the fixed offer owner, whatever property is shown.
  FormatLocText(text, line.key.c_str(), OfferOwnerName(kOfferOwner).c_str());
  line.text = text;
  panel.rows.push_back(line);
  panel.bodyKey = "ZIS_OFFER_" + std::to_string(3 + 3 * step);
  // The body carries the offer amount, as the title does.
  panel.body = FormatKeyWithMoney(panel.bodyKey.c_str(), offer);
  return panel;
}

CBarMenu* CreateBarMenuOffer(const BarMenuRow&) { return new CBarMenuOffer(); }
