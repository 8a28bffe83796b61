/*
 * Runs the tax menu: one PAYTAXES button, a description panel decided by DecideTaxPanel and drawn
 * by DrawBarPlotPanel, and the payment command. The button and the panel both compare the player's
 * money with the selected plot's tax bill. Hovering redraws, so the panel follows the hovered
 * button.
 */
#include "game/playui/BarMenuTax.h"

#include "engine/graphics/ZekGuiMgr.h"
#include "game/app/LocText.h"
#include "game/play/Player.h"
#include "game/play/Plot.h"
#include "game/play/PlotActions.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarPlotPanel.h"

namespace {

constexpr int kButtonY = 704;
constexpr int kButtonX = 625;
constexpr int kWiden = 5;

class CBarMenuTax final : public CBarMenu {
public:
  // The bar's table of menu ids gives this menu its own key (its icon), not the house menu's.
  const char* GetNameKey() const override { return "GAME_BAR_MENUS_TAX"; }
  int GetTab() const override { return 5; }
  bool CreateButtons() override {
    RemoveButtons();
    const CPlot* plot = GetSelectedPlot();
    if (plot == nullptr || GetPlayGui() == nullptr) return false;
    // Equal money counts as covered: money of 500 against a bill of 500 enables the button.
    const bool covered = g_Player.GetMoney() >= plot->Property.GetTaxes();
    return AddButton(kCmdPayTaxes, kButtonX, kButtonY, "GAME_BAR_BUTTONS_PAYTAXES", !covered, false, kWiden);
  }
  void RemoveButtons() override {
    if (CZekGuiMgr* gui = GetPlayGui()) gui->RemoveControlById(kCmdPayTaxes);
  }
  bool Describe() override {
    const CPlot* plot = GetSelectedPlot();
    // Without a plot only the background is drawn.
    if (plot == nullptr) {
      CBarMenu::Describe();
      return false;
    }
    DrawBarPlotPanel(*this, DecideTaxPanel(*plot, m_nHoveredId));
    return true;
  }
  bool OnButtonHover(int) override {
    Redraw();
    return true;
  }
  bool OnCommand(int commandId) override {
    CPlot* plot = GetSelectedPlot();
    if (plot == nullptr || commandId != kCmdPayTaxes) return false;
    // A refused payment still reports the command as handled; only a successful one asks for the
    // plot's bar menu again.
    if (plot->PayTaxes()) OpenPlotBarMenu(plot, true);
    return true;
  }
};

}  // namespace

BarPlotPanel DecideTaxPanel(const CPlot& plot, int hovered) {
  const CProperty& property = plot.Property;
  const int bill = property.GetTaxes();
  const bool covered = g_Player.GetMoney() >= bill;
  const std::string money = MoneyText(bill);
  BarPlotPanel panel;
  char text[kLocTextMax + 1];
  panel.titleKey = "ZIS_TAX_5";
  FormatLocText(text, "ZIS_TAX_5", property.GetName(), money.c_str());
  panel.title = MakePanelTitle(text, kLocTextMax);
  panel.picture = ModelPictureSet(property.Model);
  // The picture's frame is the property's owner value.
  panel.pictureFrame = property.Owner;
  panel.rows.push_back({.kind = BarPanelRow::kValue, .line = 1, .key = "ZIS_GENERAL_RENTAL_INCOME",
                        .amount = property.GetRent(0)});
  panel.rows.push_back({.kind = BarPanelRow::kValue, .line = 2, .key = "ZIS_GENERAL_HOUSE_VALUE",
                        .amount = property.GetValue(0)});
  if (hovered == kCmdPayTaxes) {
    panel.rows.push_back({.kind = BarPanelRow::kMoney, .line = 3, .amount = bill, .met = covered});
    panel.bodyKey = covered ? "ZIS_TAX_3" : "ZIS_TAX_4";
  } else {
    panel.bodyKey = covered ? "ZIS_TAX_1" : "ZIS_TAX_2";
  }
  panel.body = FormatKeyWithMoney(panel.bodyKey.c_str(), bill);
  return panel;
}

CBarMenu* CreateBarMenuTax(const BarMenuRow&) { return new CBarMenuTax(); }
