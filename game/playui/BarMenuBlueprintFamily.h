// The blueprint menus' shared texts and rules: each family (the blueprints menu and its five category
// menus, and the shop blueprints that no button reaches) has its keys for the general text, a hovered
// model, the back button and the note; the base class below draws them and answers refused clicks.
#pragma once

#include "game/playui/BarMenu.h"

// Bar commands of the blueprint menus.
enum : int {
  kBarCmdBlueprintModelBase = 3100,  // + model number
  kBarCmdBlueprintsBack = 3354,
  kBarCmdBlueprintsBuildings = 3355,
  kBarCmdBlueprintsShopsUnused = 3356,
  kBarCmdBlueprintsLandmarks = 3357,
  kBarCmdBlueprintsShops = 3358,
  kBarCmdBlueprintsHouses = 3359,
  kBarCmdBlueprintsHotels = 3360,
  kBarCmdBlueprintsServices = 3361,
};

// Menu ids of the blueprint family.
enum : int {
  kBarMenuBlueprintsAdvanced = 5,
  kBarMenuBlueprintsParks = 23,
  kBarMenuBlueprintsShops = 24,
  kBarMenuBlueprintsHouses = 25,
  kBarMenuBlueprintsHotels = 26,
  kBarMenuBlueprintsServices = 31,
};

// One family's keys (all localised; null where the family has none).
struct BlueprintFamily {
  int menuId;
  const char* nameKey;
  int firstModel;  // the general text asks whether its blueprint can be ordered now
  const char* generalIcon;  // image set of the general text's icon (frame 1)
  const char* title;
  const char* body;
  const char* canOrder;
  const char* cannotOrder;
  const char* modelTitle;      // formatted with the model name
  const char* modelTitleNone;  // model 0
  const char* rentLabel;       // null: the family shows only the price
  const char* priceLabel;
  const char* owned;
  const char* order;   // formatted with the model name
  const char* locked;
  const char* cannot;  // formatted with the model name
  const char* note;    // formatted with the empty plot's price; null in the blueprints menu
  const char* backTitle;
  const char* backDescription;
  const char* backBody;
};

// The family of a blueprint menu id (4, 5, 23, 24, 25, 26, 31), else null.
const BlueprintFamily* FindBlueprintFamily(int menuId);

class CBarMenuBlueprintBase : public CBarMenu {
public:
  explicit CBarMenuBlueprintBase(const BlueprintFamily& family) : m_Family(family) {}
  const char* GetNameKey() const override { return m_Family.nameKey; }
  int GetTab() const override { return 4; }
  bool OnButtonHover(int id) override;
  // Silent on a tutorial level while the tips are on; else the worker says why the model cannot be
  // ordered: locked by level, already owned, or anything else.
  bool OnRefusedClick(int id) override;

  // The model's name, title and icon, its rent and price as labels, the blueprint's cost, and whether it
  // is owned, can be ordered, is locked, or cannot be ordered.
  void DescribeModel(int model);
  // The general title, the icon, the note (category menus), the body and whether the first model can be
  // ordered now.
  void DescribeGeneral();
  // A button that leads elsewhere: title (none when null), icon, description and body keys.
  void DescribeButton(const char* title, const char* iconSet, const char* description, const char* body);
  // Orders the model's blueprint; on success the drafting menu opens through the queued command.
  static bool OrderBlueprint(int model);
  // Not locked by level and CPlayer::CanBuyBlueprint.
  static bool CanOrderNow(int model);

protected:
  const BlueprintFamily& m_Family;
};

// The image set of a model's icon, "GAME_BAR_HOUSES_MODELS_HOUSE<model>"; false outside 0..41.
bool GetModelIconSet(int model, char* out, int size);
