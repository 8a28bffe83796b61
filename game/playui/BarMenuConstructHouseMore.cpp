/*
 * Builds the second house construct menu as a CBarMenu bound to a menu row. CreateButtons lays out
 * one button per available entry of kButtons plus a Back button, Describe redraws the panel for
 * whichever button is hovered, and OnCommand either returns to the plot menu or starts a
 * construction. The enable state of each model button, its description and the click itself all
 * ask AssessConstruction about the same menu id and selected plot, so each call evaluates them
 * again rather than caching a result.
 */
#include "game/playui/BarMenuConstructHouseMore.h"

#include <cstdio>

#include "engine/graphics/ZekGuiMgr.h"
#include "game/app/GameFormat.h"
#include "game/app/LocText.h"
#include "game/app/MessageBoxRequest.h"
#include "game/play/HouseModel.h"
#include "game/play/Plot.h"
#include "game/play/PlotActions.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarMenuConstruct.h"
#include "game/playui/BarMenuMgr.h"
#include "game/playui/RadiusCircle.h"

namespace {

constexpr int kButtonY = 704;
constexpr int kBackX = 568;
constexpr int kFirstHouseCommand = 3061;
constexpr int kLastHouseCommand = 3066;
constexpr int kTextSize = 512;

// One model button: the house model it builds, its image set, its command id and its x position on
// the bar row at y 704.
struct HouseButton {
  int model;
  const char* image;
  int command;
  int x;
};
constexpr HouseButton kButtons[] = {
    {5, "GAME_BAR_BUTTONS_VICTORIAN", 3065, 428},
    {6, "GAME_BAR_BUTTONS_PALACE", 3066, 498},
};

// An unknown model yields an empty name, so the snprintf calls below never receive a null %s
// argument.
const char* ModelName(int model) {
  const char* name = GetHouseModelName(model);
  return name != nullptr ? name : "";
}

class CBarMenuConstructHouseMore final : public CBarMenu {
public:
  explicit CBarMenuConstructHouseMore(const BarMenuRow& row) : m_Row(row) {}

  const char* GetNameKey() const override { return m_Row.nameKey; }
  int GetTab() const override { return m_Row.tab; }

  // Buttons are removed first so a repeated call replaces the row instead of adding duplicates.
  // Nothing is created when the plot's current property model has no house model entry. A model
  // button is disabled exactly when canBuild is false; Back is always enabled.
  bool CreateButtons() override {
    RemoveButtons();
    CPlot* plot = GetSelectedPlot();
    if (plot == nullptr || GetPlayGui() == nullptr) return false;
    if (GetHouseModel(plot->Property.Model) == nullptr) return false;
    for (const HouseButton& b : kButtons) {
      if (!IsModelAvailable(b.model)) continue;
      AddButton(b.command, b.x, kButtonY, b.image,
                !AssessConstruction(kBarMenuConstructHouseMore, *plot, b.model).canBuild, false, 0);
    }
    AddButton(kCmdConstructBack, kBackX, kButtonY, "GAME_BAR_BUTTONS_BACK", false, false, 0);
    return true;
  }

  // Removes the ids of every table entry, including models skipped as unavailable, so no control
  // from an earlier layout survives.
  void RemoveButtons() override {
    CZekGuiMgr* gui = GetPlayGui();
    if (gui == nullptr) return;
    for (const HouseButton& b : kButtons) gui->RemoveControlById(b.command);
    gui->RemoveControlById(kCmdConstructBack);
  }

  bool Describe() override {
    DrawBackground();
    DrawImage("GAME_BAR_MENUS_HOUSE", 3, 589, 61);
    CPlot* plot = GetSelectedPlot();
    if (plot == nullptr) return true;
    // GetConstructModel answers -1 for ids outside the table, so model > 0 selects the model
    // description; Back and the no-hover case fall through to the empty lot's value.
    const int id = GetHoveredId();
    const int model = GetConstructModel(kBarMenuConstructHouseMore, id);
    if (model > 0) {
      DescribeModel(*plot, model);
      return true;
    }
    char money[kMoneyTextSize] = "";
    FormatMoney(money, GetHouseModelPrice(plot, kModelEmptyLot));
    char note[kTextSize];
    std::snprintf(note, sizeof(note), "Value: %s", money);
    DrawNote(note, false);
    if (id == kCmdConstructBack) {
      char title[kLocTextMax + 1];
      FormatLocText(title, "ZIS_CONSTRUCT_HOUSE_20");
      DrawUpperTitle(title);
      DrawBody("Click to go back to the previous menu.");
    } else {
      DrawUpperTitle("CONSTRUCT HOUSE");
      DrawBody("Select a house to construct on this lot by clicking a button on the right.");
    }
    return true;
  }

  // The radius circle is cleared for every command, even before the plot check.
  bool OnCommand(int commandId) override {
    g_RadiusCircle.Clear();
    CPlot* plot = GetSelectedPlot();
    if (plot == nullptr) return false;
    if (commandId == kCmdConstructBack) {
      g_Bar.ShowMenu(kBarMenuPlot, true);
      return true;
    }
    // Only ids from 3061 to 3066 reach the model lookup; anything else is reported unhandled.
    if (commandId < kFirstHouseCommand || commandId > kLastHouseCommand) return false;
    const int model = GetConstructModel(kBarMenuConstructHouseMore, commandId);
    // The check is repeated at click time because plot or player state may have changed since the
    // buttons were created; a refused click still counts as handled.
    if (!AssessConstruction(kBarMenuConstructHouseMore, *plot, model).canBuild) return true;
    if (plot->StartConstruction(model)) {
      // This menu is destroyed here: return without touching it again.
      g_Bar.ShowMenu(kBarMenuJobInProgress, false);
    }
    return true;
  }

  // Redrawing on hover lets Describe pick up the new hovered id.
  bool OnButtonHover(int) override {
    Redraw();
    return true;
  }

private:
  // Copies the text into a local buffer, truncated to 511 characters, because UpperCase works in
  // place and callers pass string literals.
  void DrawUpperTitle(const char* text) {
    char title[kTextSize];
    std::snprintf(title, sizeof(title), "%s", text);
    if (g_bMessageBoxUpperCaseTitles) UpperCase(title);
    DrawTitle(title);
  }

  void DescribeModel(const CPlot& plot, int model) {
    const char* name = ModelName(model);
    char title[kTextSize];
    std::snprintf(title, sizeof(title), "CONSTRUCT HOUSE: %s", name);
    DrawUpperTitle(title);
    char price[kMoneyTextSize] = "";
    char rent[kMoneyTextSize] = "";
    FormatMoney(price, GetHouseModelPrice(&plot, model));
    FormatMoney(rent, GetHouseModelRent(&plot, model, 0));
    char note[kTextSize];
    std::snprintf(note, sizeof(note), "Value: %s\nRent: %s", price, rent);
    DrawNote(note, false);
    const ConstructNeeds needs = AssessConstruction(kBarMenuConstructHouseMore, plot, model);
    char body[kTextSize];
    // A missing blueprint overrides every other reason and lists only the blueprint as a
    // requirement, but only when it actually blocks the build.
    if (needs.noBlueprint && !needs.canBuild) {
      std::snprintf(body, sizeof(body),
                    "You can't construct the %s because you don't have the blueprint for it.\n\nREQUIREMENTS\n"
                    "Blueprint (!)",
                    name);
      DrawBody(body);
      return;
    }
    // The leading sentence around the model name, by the first case that applies.
    const char* before = "You can't construct the ";
    const char* after = " at this time.";
    if (needs.canBuild) {
      before = "Click to start construction of the ";
      after = ".";
    } else if (needs.workersShort && needs.materialsShort) {
      after = " because you don't have enough resources.";
    } else if (needs.workersShort) {
      after = " because you don't have enough available workers.";
    } else if (needs.materialsShort) {
      after = " because you don't have enough materials.";
    }
    // Half the body: the sentence (a model name is at most 63 characters) leaves room for the requirements.
    char first[kTextSize / 2];
    std::snprintf(first, sizeof(first), "%s%s%s", before, name, after);
    char materials[kNumberTextSize] = "";
    FormatNumber(materials, needs.materials, ",");
    // Each requirement line gets " (!)" when short: 4 workers with workersShort set prints
    // "Workers: 4 (!)".
    std::snprintf(body, sizeof(body), "%s\n\nREQUIREMENTS\nWorkers: %i%s\nMaterials: %s%s", first, needs.workers,
                  needs.workersShort ? " (!)" : "", materials, needs.materialsShort ? " (!)" : "");
    DrawBody(body);
  }

  // Held by reference, so the row passed to the constructor must outlive the menu.
  const BarMenuRow& m_Row;
};

}  // namespace

// Each call allocates a new menu bound to the given row.
CBarMenu* CreateBarMenuConstructHouseMore(const BarMenuRow& row) { return new CBarMenuConstructHouseMore(row); }
