/*
 * Builds the blueprint category menus, each from one constant table. CreateButtons walks a table,
 * skips the models IsModelAvailable hides, and adds one image button for each shown model and then
 * the back button, all on one row. The shared base class draws the texts, so Describe only chooses
 * between a hovered model, the back button and the general text. OnCommand either orders a
 * blueprint or queues the blueprints menu. FindBlueprintCategory answers the reverse question:
 * which menu holds a given model.
 */
#include "game/playui/BarMenuBlueprintCategory.h"

#include <cstdio>

#include "engine/graphics/ZekGuiMgr.h"
#include "game/play/Player.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenuBlueprintFamily.h"
#include "game/playui/BarMenuMgr.h"

namespace {

constexpr int kButtonY = 704;
constexpr int kMaxRows = 6;
// A row of more than four buttons would run the back button off the bar at a category's own spacing: it
// takes the six-house row's start and spacing instead (the Advanced menu on the levels that add the
// landmarks to it).
constexpr int kPlainRowMax = 4;
// These equal the Houses table's own start and step, so a long Advanced row lines up like the
// six-house row.
constexpr int kLongRowX0 = 400;
constexpr int kLongRowStep = 82;

// model is both the number added to kBarCmdBlueprintModelBase for the button's command and the
// number the player's blueprint queries take; imageName goes into the middle of the button's image
// set name.
struct ModelRow {
  int model;
  const char* imageName;
};

// One category: its buttons start at x0 and step on; the back button stands at the next free place
// moved by backShift.
struct CategoryLayout {
  int menuId;
  int x0;
  int step;
  int backShift;
  int rowCount;
  ModelRow rows[kMaxRows];
};

// The Museum and the Ice Rink show only on the career levels from the one that asks for them on
// (IsModelAvailable).
constexpr CategoryLayout kAdvanced{.menuId = kBarMenuBlueprintsAdvanced, .x0 = 437, .step = 94, .backShift = -6,
                                   .rowCount = 6,
                                   .rows = {{40, "TRAINSTATION"}, {8, "WORKSHOP"}, {20, "GARDEN"}, {9, "FACTORY"},
                                            {13, "MUSEUM"}, {14, "ICERINK"}}};
constexpr CategoryLayout kParks{.menuId = kBarMenuBlueprintsParks, .x0 = 459, .step = 89, .backShift = 0,
                                .rowCount = 4,
                                .rows = {{33, "CINEMA"}, {34, "PARKSPACE"}, {35, "JAZZVENUE"}, {36, "MRTYCORAMASTATUE"}}};
constexpr CategoryLayout kShops{.menuId = kBarMenuBlueprintsShops, .x0 = 469, .step = 84, .backShift = 0,
                                .rowCount = 4,
                                .rows = {{27, "COFFEE"}, {28, "FLORIST"}, {29, "BOOKSTORE"}, {30, "CAFE"}}};
constexpr CategoryLayout kHouses{.menuId = kBarMenuBlueprintsHouses, .x0 = 400, .step = 82, .backShift = 0,
                                 .rowCount = 6,
                                 .rows = {{1, "HOUSE01"}, {2, "HOUSE02"}, {3, "HOUSE03"}, {4, "HOUSE04"},
                                          {5, "HOUSE05"}, {6, "HOUSE06"}}};
constexpr CategoryLayout kHotels{.menuId = kBarMenuBlueprintsHotels, .x0 = 459, .step = 89, .backShift = 0,
                                 .rowCount = 3, .rows = {{37, "INN"}, {38, "CHALET"}, {39, "GRANDHOTEL"}}};
constexpr CategoryLayout kServices{.menuId = kBarMenuBlueprintsServices, .x0 = 447, .step = 95, .backShift = -4,
                                   .rowCount = 4,
                                   .rows = {{12, "WATERWORKS"}, {31, "UTILITYCO"}, {10, "PHNLUCKETOFFICE"},
                                            {41, "AUTOREPAIR"}}};

// FindBlueprintCategory searches these in order; no model number sits in two tables, so the order
// does not change its answer.
constexpr const CategoryLayout* kCategories[] = {&kAdvanced, &kParks, &kShops, &kHouses, &kHotels, &kServices};

class CBarMenuBlueprintCategory : public CBarMenuBlueprintBase {
public:
  // Every table's menuId has an entry in kFamilies, so the dereferenced family is never null for
  // the six menus built here.
  explicit CBarMenuBlueprintCategory(const CategoryLayout& layout)
      : CBarMenuBlueprintBase(*FindBlueprintFamily(layout.menuId)), m_Layout(layout) {}

  // Example for Advanced: with all six models shown, the long row puts them at 400, 482, 564, 646,
  // 728 and 810 and the back button at 892. With the Museum and Ice Rink hidden, four show at 437,
  // 531, 625 and 719 and the back button goes to 813 - 6 = 807.
  bool CreateButtons() override {
    // Clears this menu's ids first, so calling it again on an open menu replaces its buttons
    // instead of adding the ids twice.
    RemoveButtons();
    if (GetPlayGui() == nullptr) return false;
    int shown = 0;
    for (int i = 0; i < m_Layout.rowCount; ++i) shown += IsModelAvailable(m_Layout.rows[i].model) ? 1 : 0;
    const bool longRow = shown > kPlainRowMax;
    const int step = longRow ? kLongRowStep : m_Layout.step;
    const int backShift = longRow ? 0 : m_Layout.backShift;
    int x = longRow ? kLongRowX0 : m_Layout.x0;
    for (int i = 0; i < m_Layout.rowCount; ++i) {
      const ModelRow& row = m_Layout.rows[i];
      if (!IsModelAvailable(row.model)) continue;
      const int command = kBarCmdBlueprintModelBase + row.model;
      const bool locked = IsLockedByLevel(command);
      // Locked wins over owned: a model the level locks shows the _LOCKED look even when its
      // blueprint is owned.
      const char* suffix = locked ? "_LOCKED" : g_Player.HasBlueprint(row.model) ? "_OWNED" : "";
      char set[64];
      std::snprintf(set, sizeof(set), "GAME_BAR_RES_BUTTONS_BLUEPRINTS_%s%s", row.imageName, suffix);
      if (!AddButton(command, x, kButtonY, set, locked || !g_Player.CanBuyBlueprint(row.model), false, 0))
        return false;
      x += step;
    }
    return AddButton(kBarCmdBlueprintsBack, x + backShift, kButtonY, "GAME_BAR_BUTTONS_BACK", false, false, 0);
  }

  void RemoveButtons() override {
    CZekGuiMgr* gui = GetPlayGui();
    if (gui == nullptr) return;
    // Every row's id is removed, not only the shown ones, so a button added while its model was
    // available goes away even if the model has since been hidden.
    for (int i = 0; i < m_Layout.rowCount; ++i)
      gui->RemoveControlById(kBarCmdBlueprintModelBase + m_Layout.rows[i].model);
    gui->RemoveControlById(kBarCmdBlueprintsBack);
  }

  bool Describe() override {
    DrawBackground();
    // Hovered id 0, or any id that is neither a model of this table nor the back button, gets the
    // general text.
    const int model = FindModel(m_nHoveredId);
    if (model >= 0)
      DescribeModel(model);
    else if (m_nHoveredId == kBarCmdBlueprintsBack)
      DescribeButton(m_Family.backTitle, m_Family.generalIcon, m_Family.backDescription, m_Family.backBody);
    else
      DescribeGeneral();
    return true;
  }

  bool OnCommand(int commandId) override {
    const int model = FindModel(commandId);
    // A purchase that BuyBlueprint refuses still counts as handled; the menu stays as it is.
    if (model >= 0) {
      OrderBlueprint(model);
      return true;
    }
    if (commandId != kBarCmdBlueprintsBack) return false;
    g_Bar.ShowMenu(kBarMenuBlueprints, true);
    return true;
  }

private:
  // The model of a command of this category's table, else -1.
  int FindModel(int command) const {
    // -1 marks no model because 0 is a model number that the name and icon queries accept.
    for (int i = 0; i < m_Layout.rowCount; ++i)
      if (kBarCmdBlueprintModelBase + m_Layout.rows[i].model == command) return m_Layout.rows[i].model;
    return -1;
  }

  const CategoryLayout& m_Layout;
};

// The category menus by their own names.
class CBarMenuBlueprintsAdvanced final : public CBarMenuBlueprintCategory {
public:
  CBarMenuBlueprintsAdvanced() : CBarMenuBlueprintCategory(kAdvanced) {}
};
class CBarMenuBlueprintsParks final : public CBarMenuBlueprintCategory {
public:
  CBarMenuBlueprintsParks() : CBarMenuBlueprintCategory(kParks) {}
};
class CBarMenuBlueprintsShops final : public CBarMenuBlueprintCategory {
public:
  CBarMenuBlueprintsShops() : CBarMenuBlueprintCategory(kShops) {}
};
class CBarMenuBlueprintsHouses final : public CBarMenuBlueprintCategory {
public:
  CBarMenuBlueprintsHouses() : CBarMenuBlueprintCategory(kHouses) {}
};
class CBarMenuBlueprintsHotels final : public CBarMenuBlueprintCategory {
public:
  CBarMenuBlueprintsHotels() : CBarMenuBlueprintCategory(kHotels) {}
};
class CBarMenuBlueprintsServices final : public CBarMenuBlueprintCategory {
public:
  CBarMenuBlueprintsServices() : CBarMenuBlueprintCategory(kServices) {}
};

}  // namespace

CBarMenu* CreateBarMenuBlueprintsAdvanced(const BarMenuRow&) { return new CBarMenuBlueprintsAdvanced(); }
CBarMenu* CreateBarMenuBlueprintsParks(const BarMenuRow&) { return new CBarMenuBlueprintsParks(); }
CBarMenu* CreateBarMenuBlueprintsShops(const BarMenuRow&) { return new CBarMenuBlueprintsShops(); }
CBarMenu* CreateBarMenuBlueprintsHouses(const BarMenuRow&) { return new CBarMenuBlueprintsHouses(); }
CBarMenu* CreateBarMenuBlueprintsHotels(const BarMenuRow&) { return new CBarMenuBlueprintsHotels(); }
CBarMenu* CreateBarMenuBlueprintsServices(const BarMenuRow&) { return new CBarMenuBlueprintsServices(); }

// Reads only the tables, not IsModelAvailable, so a model hidden on the current level still names
// its menu; a model in no table, such as 7, gives 0.
int FindBlueprintCategory(int model) {
  for (const CategoryLayout* c : kCategories)
    for (int i = 0; i < c->rowCount; ++i)
      if (c->rows[i].model == model) return c->menuId;
  return 0;
}
