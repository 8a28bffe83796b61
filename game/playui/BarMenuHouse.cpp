/*
 * Builds the house and hotel bar menus as one class whose m_bHotel flag is handed to the rule
 * functions of BarMenuHouseRules.h. ChooseHouseButtons decides the button row,
 * DecideHouseDescription decides the panel for the hovered id, IsHouseMenuCommand decides which
 * ids belong to the variant and ChooseHouseRefusalTopic decides what the worker says on a disabled
 * button. This file only draws and dispatches their results. The button row and the panel both
 * depend on GetHouseMenuLevel.
 */
#include "game/playui/BarMenuHouse.h"

#include "engine/graphics/ZekGuiMgr.h"
#include "game/app/GameFormat.h"
#include "game/app/LocText.h"
#include "game/play/LevelMgr.h"
#include "game/play/Person.h"
#include "game/play/Player.h"
#include "game/play/Plot.h"
#include "game/play/PlotActions.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarMenuHouseRules.h"
#include "game/playui/BarMenuMgr.h"
#include "game/playui/TipMgr.h"

namespace {

// The house menu; the hotel menu is the same without the repair, inspect, permit and landscape buttons.
class CBarMenuHouse : public CBarMenu {
public:
  CBarMenuHouse() = default;

  const char* GetNameKey() const override { return "GAME_BAR_MENUS_HOUSE"; }
  int GetTab() const override { return 5; }

  // Buttons are removed first so a rebuild replaces the row; layout stops at the first AddButton
  // that fails and returns false.
  bool CreateButtons() override {
    RemoveButtons();
    const CPlot* plot = GetSelectedPlot();
    if (plot == nullptr || GetPlayGui() == nullptr) return false;
    HouseButton row[kHouseButtonMax];
    const int count = ChooseHouseButtons(*plot, m_bHotel, GetHouseMenuLevel(), row);
    for (int i = 0; i < count; ++i)
      if (!AddButton(row[i].id, row[i].x, kHouseButtonY, row[i].imageSet, row[i].disabled, false, kHouseButtonWiden))
        return false;
    return true;
  }

  void RemoveButtons() override {
    CZekGuiMgr* gui = GetPlayGui();
    if (gui == nullptr) return;
    // Sweeps every id from kCmdHouseBuy to kCmdHouseRestore that the variant accepts, whether it
    // was added or not, so no button of an earlier row survives.
    for (int id = kCmdHouseBuy; id <= kCmdHouseRestore; ++id)
      if (IsHouseMenuCommand(id, m_bHotel)) gui->RemoveControlById(id);
  }

  bool Describe() override {
    CBarMenu::Describe();
    DrawImage("GAME_BAR_MENUS_HOUSE", 3, 589, 61);
    const CPlot* plot = GetSelectedPlot();
    if (plot == nullptr) return false;
    HouseDescription d;
    // The panel is drawn even when the decision answers false; that result only becomes Describe's
    // return value.
    const bool ok = DecideHouseDescription(m_nHoveredId, *plot, g_Player, GetHouseMenuLevel(), m_bHotel, &d);
    DrawTitle(d.title);
    DrawIcon(d.pictureSet, d.pictureFrame);
    DrawPlotIcons();
    for (int i = 0; i < d.valueCount; ++i) DrawLabelKeyAndMoney(i + 1, d.values[i].labelKey, d.values[i].amount);
    for (int i = 0; i < d.needCount; ++i) DrawNeed(d.needs[i]);
    if (d.bodyKey != nullptr) {
      char body[kLocTextMax + 1];
      char money[kMoneyTextSize] = "";
      // The money argument is passed only when the description asks for it and the amount formats;
      // otherwise the key is formatted without an argument.
      if (d.bodyHasMoney && FormatMoney(money, d.bodyMoney))
        FormatLocText(body, d.bodyKey, static_cast<const char*>(money));
      else
        FormatLocText(body, d.bodyKey);
      DrawDescription(body);
    }
    return ok;
  }

  bool OnCommand(int id) override {
    CPlot* plot = GetSelectedPlot();
    // Ids that IsHouseMenuCommand does not accept for this variant are refused before the switch.
    if (plot == nullptr || !IsHouseMenuCommand(id, m_bHotel)) return false;
    switch (id) {
      // A purchase or listing that fails leaves the menu as it is.
      case kCmdHouseBuy: return Reopen(plot, plot->BuyAtAskingPrice());
      case kCmdHouseSell: return Reopen(plot, plot->ListForSale());
      case kCmdHouseUnlist: return Reopen(plot, plot->UnlistForSale());
      case kCmdHouseBuyOfferless: return Reopen(plot, plot->BuyAtOffer());
      case kCmdHouseBuyLowball: return Reopen(plot, plot->BuyAtLowOffer());
      // The jobs re-open the fitting menu whatever they answered.
      case kCmdHouseUpgrade: plot->StartUpgrade(); break;
      case kCmdHouseRepair: plot->StartRepair(); break;
      case kCmdHouseDemolish: plot->StartDemolish(); break;
      case kCmdHouseInspect: plot->StartInspection(); break;
      case kCmdHousePermit: plot->BuyPermit(); break;
      case kCmdHouseLandscape: plot->StartLandscape(); break;
      case kCmdHouseRestore: plot->StartRestore(); break;
      // Paint switches to the paint menu and returns at once, skipping the plot menu reopening
      // below.
      case kCmdHousePaint: g_Bar.ShowMenu(kBarMenuPaint, true); return true;
      default: return false;
    }
    OpenPlotBarMenu(plot, true);
    return true;
  }

  bool OnRefusedClick(int id) override {
    // On a tutorial level with tutorial tips on, refused clicks are left unhandled.
    if (CLevelMgr::IsTutorialLevel() && AreTutorialTipsOn()) return false;
    const CPlot* plot = GetSelectedPlot();
    const char* topic = plot != nullptr ? ChooseHouseRefusalTopic(id, *plot, m_bHotel) : nullptr;
    // The click counts as handled only when a topic exists and SayTopic answers true.
    return topic != nullptr && g_Worker.SayTopic(topic, 0, false);
  }

private:
  // Always reports the command handled; the plot's menu is reopened only after a success.
  static bool Reopen(CPlot* plot, bool succeeded) {
    if (succeeded) OpenPlotBarMenu(plot, true);
    return true;
  }

  // Draws one need row with the drawing call that matches its kind, passing its line, amount and
  // met flag.
  void DrawNeed(const HouseNeedRow& row) {
    switch (row.kind) {
      case HouseNeed::kMoney: DrawCostMoney(row.line, row.amount, row.met); break;
      case HouseNeed::kOffer: DrawCostOffer(row.line, row.amount, row.met); break;
      case HouseNeed::kWorkers: DrawCostWorkers(row.line, row.amount, row.met); break;
      case HouseNeed::kMaterials: DrawCostMaterials(row.line, row.amount, row.met); break;
      case HouseNeed::kWorkshop: DrawNeedWorkshop(row.line, row.amount, row.met); break;
      case HouseNeed::kGardenCenter: DrawNeedGardenCenter(row.line, row.amount, row.met); break;
      case HouseNeed::kSawmill: DrawNeedSawmill(row.line, row.amount, row.met); break;
      case HouseNeed::kPermit: DrawNeedPermit(row.line, row.amount, row.met); break;
    }
  }

protected:
  // Only subclasses can set the hotel flag; the public default constructor yields the house
  // variant.
  explicit CBarMenuHouse(bool hotel) : m_bHotel(hotel) {}

private:
  bool m_bHotel = false;
};

class CBarMenuHotel final : public CBarMenuHouse {
public:
  CBarMenuHotel() : CBarMenuHouse(true) {}
};

}  // namespace

// Both factories ignore the row and allocate a new menu.
CBarMenu* CreateBarMenuHouse(const BarMenuRow&) { return new CBarMenuHouse(); }
CBarMenu* CreateBarMenuHotel(const BarMenuRow&) { return new CBarMenuHotel(); }
