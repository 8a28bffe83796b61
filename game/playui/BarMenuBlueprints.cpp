/*
 * Builds the blueprints bar menu from one table of categories. CreateButtons places a button for
 * each row that has an image set. Describe looks up the hovered command in the same table to pick
 * its texts, and OnCommand opens that row's menu through g_Bar. Commands from base + 1 to base +
 * 10 are also accepted and turned into blueprint orders, though no buttons exist for them.
 * RemoveButtons clears a fixed list of ids, and CreateButtons calls it first so that each rebuild
 * starts from an empty bar.
 */
#include "game/playui/BarMenuBlueprints.h"

#include <initializer_list>

#include "engine/graphics/ZekGuiMgr.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenuBlueprintFamily.h"
#include "game/playui/BarMenuMgr.h"

namespace {

constexpr int kButtonY = 704;
constexpr int kWiden = 2;

// The category buttons, left to right, and the texts of their descriptions. The shop blueprints have
// texts but no button, as their menu is reached only through the queued bar command.
struct CategoryButton {
  int command;
  int x;
  const char* imageSet;
  int menuId;
  const char* title;
  const char* description;
  const char* body;
};
// The x positions step by 118 from 460. FindCategory returns the first row with a matching
// command, and each command appears only once.
constexpr CategoryButton kCategories[] = {
    {.command = kBarCmdBlueprintsHouses, .x = 460, .imageSet = "GAME_BAR_RES_BUTTONS_BLUEPRINTS_HOUSES",
     .menuId = kBarMenuBlueprintsHouses, .title = "ZIS_BLUEPRINTS_22", .description = "ZIS_BLUEPRINTS_18_HOUSES",
     .body = "ZIS_BLUEPRINTS_19_HOUSES"},
    {.command = kBarCmdBlueprintsHotels, .x = 578, .imageSet = "GAME_BAR_RES_BUTTONS_BLUEPRINTS_HOTELS",
     .menuId = kBarMenuBlueprintsHotels, .title = "ZIS_BLUEPRINTS_26", .description = "ZIS_BLUEPRINTS_18_HOTELS",
     .body = "ZIS_BLUEPRINTS_19_HOTELS"},
    {.command = kBarCmdBlueprintsServices, .x = 696, .imageSet = "GAME_BAR_RES_BUTTONS_BLUEPRINTS_SERVICES",
     .menuId = kBarMenuBlueprintsServices, .title = "ZIS_BLUEPRINTS_23",
     .description = "ZIS_BLUEPRINTS_24_SERVICES", .body = "ZIS_BLUEPRINTS_25_SERVICES"},
    {.command = kBarCmdBlueprintsBuildings, .x = 814, .imageSet = "GAME_BAR_RES_BUTTONS_BLUEPRINTS_BUILDINGS",
     .menuId = kBarMenuBlueprintsAdvanced, .title = "ZIS_BLUEPRINTS_16", .description = "ZIS_BLUEPRINTS_8",
     .body = "ZIS_BLUEPRINTS_9"},
    {.command = kBarCmdBlueprintsLandmarks, .x = 932, .imageSet = "GAME_BAR_RES_BUTTONS_BLUEPRINTS_LANDMARKS",
     .menuId = kBarMenuBlueprintsParks, .title = "ZIS_BLUEPRINTS_20", .description = "ZIS_BLUEPRINTS_8_PARKS",
     .body = "ZIS_BLUEPRINTS_9_PARKS"},
    {.command = kBarCmdBlueprintsShops, .x = 0, .imageSet = nullptr, .menuId = kBarMenuBlueprintsShops,
     .title = nullptr, .description = "ZIS_BLUEPRINTS_8_SHOPS", .body = "ZIS_BLUEPRINTS_9_SHOPS"},
};

// The model commands this menu still takes (houses 1 to 10), though it shows no button for them.
constexpr int kFirstModelCommand = kBarCmdBlueprintModelBase + 1;
constexpr int kLastModelCommand = kBarCmdBlueprintModelBase + 10;

// This is a linear scan. It returns null for any command that is not a category's, such as a model
// command or the back command.
const CategoryButton* FindCategory(int command) {
  for (const CategoryButton& c : kCategories)
    if (c.command == command) return &c;
  return nullptr;
}

class CBarMenuBlueprints final : public CBarMenuBlueprintBase {
public:
  // The family found for kBarMenuBlueprints is dereferenced without a check, so it must exist
  // before this menu is created.
  CBarMenuBlueprints() : CBarMenuBlueprintBase(*FindBlueprintFamily(kBarMenuBlueprints)) {}

  bool CreateButtons() override {
    RemoveButtons();
    if (GetPlayGui() == nullptr) return false;
    for (const CategoryButton& c : kCategories) {
      // The shops row is skipped here because it only supplies texts and a menu id.
      if (c.imageSet == nullptr) continue;
      // Every category button gets kWiden. A failed add stops the build and returns false, and
      // buttons added before it stay until the next RemoveButtons.
      if (!AddButton(c.command, c.x, kButtonY, c.imageSet, false, false, kWiden)) return false;
    }
    return true;
  }

  void RemoveButtons() override {
    CZekGuiMgr* gui = GetPlayGui();
    if (gui == nullptr) return;
    for (int id = kBarCmdBlueprintModelBase + 1; id <= kBarCmdBlueprintModelBase + 6; ++id) gui->RemoveControlById(id);
    for (int id : {static_cast<int>(kBarCmdBlueprintsShopsUnused), static_cast<int>(kBarCmdBlueprintsBack),
                   static_cast<int>(kBarCmdBlueprintsBuildings), static_cast<int>(kBarCmdBlueprintsLandmarks),
                   static_cast<int>(kBarCmdBlueprintsServices), static_cast<int>(kBarCmdBlueprintsHouses),
                   static_cast<int>(kBarCmdBlueprintsHotels)})
      gui->RemoveControlById(id);
  }

  bool Describe() override {
    DrawBackground();
    // Any hovered id that is not in the table, including the model commands, falls back to the
    // general description.
    if (const CategoryButton* c = FindCategory(m_nHoveredId))
      DescribeButton(c->title, m_Family.generalIcon, c->description, c->body);
    else
      DescribeGeneral();
    return true;
  }

  bool OnCommand(int commandId) override {
    if (commandId >= kFirstModelCommand && commandId <= kLastModelCommand) {
      // Subtracting the base gives the model number, so base + 3 orders blueprint 3.
      OrderBlueprint(commandId - kBarCmdBlueprintModelBase);
      return true;
    }
    const CategoryButton* c = FindCategory(commandId);
    // The shops row has no image set, so its command is refused here and false reports it as not
    // handled.
    if (c == nullptr || c->imageSet == nullptr) return false;
    g_Bar.ShowMenu(c->menuId, true);
    return true;
  }
};

}  // namespace

// The row argument is ignored because the table above supplies everything this menu needs.
CBarMenu* CreateBarMenuBlueprints(const BarMenuRow&) { return new CBarMenuBlueprints(); }
