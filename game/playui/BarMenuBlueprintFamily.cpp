/*
 * Holds the key table of the blueprint menus and the drawing and ordering logic they share. Each
 * menu finds its BlueprintFamily by menu id. CBarMenuBlueprintBase then draws the general text, a
 * hovered model's prices and status, or a button that leads elsewhere, all from that family's
 * keys. An order goes through the player's BuyBlueprint and, when it succeeds, queues the drafting
 * menu; a refused click makes the worker say the reason.
 */
#include "game/playui/BarMenuBlueprintFamily.h"

#include <cstdio>
#include <iterator>

#include "game/app/GameFormat.h"
#include "game/app/LocText.h"
#include "game/play/HouseModel.h"
#include "game/play/Person.h"
#include "game/play/Player.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenuMgr.h"
#include "game/playui/BarMenuResShared.h"

namespace {

// The empty plot's model icon; every category family uses it for its general text, and only the
// blueprints menu has its own.
constexpr const char* kEmptyPlotIcon = "GAME_BAR_HOUSES_MODELS_HOUSE0";

// The families whose keys differ only by their prefix: "ZIS_BLUEPRINTS_<FAMILY>_n".
#define ZEK_BLUEPRINT_FAMILY(id, key, first, prefix)                                                      \
  BlueprintFamily {                                                                                       \
    .menuId = id, .nameKey = key, .firstModel = first, .generalIcon = kEmptyPlotIcon,                     \
    .title = prefix "11", .body = prefix "1", .canOrder = prefix "2", .cannotOrder = prefix "3",          \
    .modelTitle = prefix "10", .modelTitleNone = prefix "11", .rentLabel = nullptr,                       \
    .priceLabel = prefix "13", .owned = prefix "4", .order = prefix "5", .locked = prefix "6",            \
    .cannot = prefix "7", .note = prefix "12", .backTitle = "ZIS_BLUEPRINTS_17",                          \
    .backDescription = prefix "8", .backBody = prefix "9"                                                 \
  }

const BlueprintFamily kFamilies[] = {
    {.menuId = kBarMenuBlueprints,
     .nameKey = "GAME_BAR_MENUS_BLUEPRINTS",
     .firstModel = 1,
     .generalIcon = "GAME_BAR_MENUS_BLUEPRINTS",
     .title = "ZIS_BLUEPRINTS_11",
     .body = "ZIS_BLUEPRINTS_1",
     .canOrder = "ZIS_BLUEPRINTS_2",
     .cannotOrder = "ZIS_BLUEPRINTS_3",
     .modelTitle = "ZIS_BLUEPRINTS_10",
     .modelTitleNone = "ZIS_BLUEPRINTS_11",
     .rentLabel = "ZIS_BLUEPRINTS_14",
     .priceLabel = "ZIS_BLUEPRINTS_15",
     .owned = "ZIS_BLUEPRINTS_4",
     .order = "ZIS_BLUEPRINTS_5",
     .locked = "ZIS_BLUEPRINTS_6",
     .cannot = "ZIS_BLUEPRINTS_7",
     .note = nullptr,
     .backTitle = nullptr,
     .backDescription = nullptr,
     .backBody = nullptr},
    {.menuId = kBarMenuBlueprintsHouses,
     .nameKey = "GAME_BAR_MENUS_BLUEPRINTSHOUSES",
     .firstModel = 1,
     .generalIcon = kEmptyPlotIcon,
     .title = "ZIS_BLUEPRINTS_11",
     .body = "ZIS_BLUEPRINTS_23",
     .canOrder = "ZIS_BLUEPRINTS_2",
     .cannotOrder = "ZIS_BLUEPRINTS_3",
     .modelTitle = "ZIS_BLUEPRINTS_10",
     .modelTitleNone = "ZIS_BLUEPRINTS_11",
     .rentLabel = "ZIS_BLUEPRINTS_14",
     .priceLabel = "ZIS_BLUEPRINTS_15",
     .owned = "ZIS_BLUEPRINTS_4",
     .order = "ZIS_BLUEPRINTS_5",
     .locked = "ZIS_BLUEPRINTS_6",
     .cannot = "ZIS_BLUEPRINTS_7",
     .note = "ZIS_BLUEPRINTS_12",
     .backTitle = "ZIS_BLUEPRINTS_17",
     .backDescription = "ZIS_BLUEPRINTS_8",
     .backBody = "ZIS_BLUEPRINTS_9"},
    {.menuId = kBarMenuBlueprintsHotels,
     // The hotel blueprints share the parks' name key and icon.
     .nameKey = "GAME_BAR_MENUS_BLUEPRINTSPARKS",
     .firstModel = 37,
     .generalIcon = kEmptyPlotIcon,
     .title = "ZIS_BLUEPRINTS_HOTELS_11",
     .body = "ZIS_BLUEPRINTS_HOTELS_1",
     .canOrder = "ZIS_BLUEPRINTS_HOTELS_2",
     .cannotOrder = "ZIS_BLUEPRINTS_HOTELS_3",
     .modelTitle = "ZIS_BLUEPRINTS_HOTELS_10",
     .modelTitleNone = "ZIS_BLUEPRINTS_HOTELS_11",
     .rentLabel = "ZIS_BLUEPRINTS_HOTELS_14",
     .priceLabel = "ZIS_BLUEPRINTS_HOTELS_15",
     .owned = "ZIS_BLUEPRINTS_HOTELS_4",
     .order = "ZIS_BLUEPRINTS_HOTELS_5",
     .locked = "ZIS_BLUEPRINTS_HOTELS_6",
     .cannot = "ZIS_BLUEPRINTS_HOTELS_7",
     .note = "ZIS_BLUEPRINTS_HOTELS_12",
     .backTitle = "ZIS_BLUEPRINTS_17",
     .backDescription = "ZIS_BLUEPRINTS_HOTELS_8",
     .backBody = "ZIS_BLUEPRINTS_HOTELS_9"},
    ZEK_BLUEPRINT_FAMILY(kBarMenuBlueprintsAdvanced, "GAME_BAR_MENUS_BLUEPRINTSADVANCED", 40,
                         "ZIS_BLUEPRINTS_ADVANCED_"),
    ZEK_BLUEPRINT_FAMILY(kBarMenuBlueprintsParks, "GAME_BAR_MENUS_BLUEPRINTSPARKS", 33, "ZIS_BLUEPRINTS_PARKS_"),
    ZEK_BLUEPRINT_FAMILY(kBarMenuBlueprintsServices, "GAME_BAR_MENUS_BLUEPRINTSSERVICES", 12,
                         "ZIS_BLUEPRINTS_SERVICES_"),
    ZEK_BLUEPRINT_FAMILY(kBarMenuBlueprintsShops, "GAME_BAR_MENUS_BLUEPRINTSSHOPS", 27, "ZIS_BLUEPRINTS_SHOPS_"),
};
#undef ZEK_BLUEPRINT_FAMILY
// Counts the entries, so a row dropped or added shows up at compile time.
static_assert(std::size(kFamilies) == 7, "the blueprints menu and its six category menus");

// A localised text formatted with one text argument (or none).
void Format(char* out, const char* key, const char* name) {
  // A null name picks the overload with no argument, so a key without a placeholder is not handed
  // one.
  if (name != nullptr)
    FormatLocText(out, key, name);
  else
    FormatLocText(out, key);
}

bool IsModelCommand(int id) {
  // Example: id 3105 is model 5; an id below 3100 gives a negative model and answers false.
  const int model = id - kBarCmdBlueprintModelBase;
  return model >= 0 && model < kHouseModelCount;
}

}  // namespace

const BlueprintFamily* FindBlueprintFamily(int menuId) {
  // A linear search over seven entries; an id with no entry, such as 8 for the drafting menu,
  // gives null.
  for (const BlueprintFamily& f : kFamilies)
    if (f.menuId == menuId) return &f;
  return nullptr;
}

bool GetModelIconSet(int model, char* out, int size) {
  if (model < 0 || model >= kHouseModelCount) return false;
  // A result of size or more means the name was cut short, so it is refused. Example: model 12
  // gives GAME_BAR_HOUSES_MODELS_HOUSE12.
  const int n = std::snprintf(out, static_cast<size_t>(size), "GAME_BAR_HOUSES_MODELS_HOUSE%i", model);
  return n > 0 && n < size;
}

bool CBarMenuBlueprintBase::CanOrderNow(int model) {
  return !IsLockedByLevel(kBarCmdBlueprintModelBase + model) && g_Player.CanBuyBlueprint(model);
}

bool CBarMenuBlueprintBase::OrderBlueprint(int model) {
  // A refused purchase leaves the menu as it is and answers false.
  if (!g_Player.BuyBlueprint(model)) return false;
  g_Bar.ShowMenu(kBarMenuBlueprintDraft, true);
  return true;
}

bool CBarMenuBlueprintBase::OnButtonHover(int) {
  Redraw();
  return true;
}

bool CBarMenuBlueprintBase::OnRefusedClick(int id) {
  // A silent refusal still counts as handled.
  if (AreRefusedClicksSilent()) return true;
  const char* topic = "Worker_CantBuyBlueprint";
  // The level lock is checked first, so a locked model that is also owned gets the locked topic;
  // the owned check runs only for ids that map to a model.
  if (IsLockedByLevel(id))
    topic = "Worker_BlueprintLocked";
  else if (IsModelCommand(id) && g_Player.HasBlueprint(id - kBarCmdBlueprintModelBase))
    topic = "Worker_BlueprintAlreadyOwned";
  g_Worker.SayTopic(topic, 0, false);
  return true;
}

void CBarMenuBlueprintBase::DescribeModel(int model) {
  char name[kBarModelNameMax + 1];
  GetBarModelName(model, name);
  char text[kLocTextMax + 1];
  // Model 0 uses the key without a name; every other model formats its name into the title.
  if (model == 0)
    Format(text, m_Family.modelTitleNone, nullptr);
  else
    Format(text, m_Family.modelTitle, name);
  DrawTitle(text);
  char icon[64];
  if (GetModelIconSet(model, icon, sizeof(icon))) DrawIcon(icon, 1);

  CPurchaseOption row{0, 0, 0};
  g_Player.GetBlueprintOption(model, &row);
  const bool locked = IsLockedByLevel(kBarCmdBlueprintModelBase + model);
  const bool orderable = !locked && g_Player.CanBuyBlueprint(model);
  const bool owned = g_Player.HasBlueprint(model);
  // met only picks the cost line's icon frame; whether the blueprint can be ordered comes from the
  // level lock and CanBuyBlueprint.
  const bool met = g_Player.GetMoney() >= row.cost;
  const int price = GetHouseModelPrice(nullptr, model);
  // With a rent label the lines run rent, price and cost on 1 to 3; without one, price and cost go
  // on 1 and 2.
  if (m_Family.rentLabel != nullptr) {
    DrawLabelKeyAndMoney(1, m_Family.rentLabel, GetHouseModelRent(nullptr, model, 0));
    DrawLabelKeyAndMoney(2, m_Family.priceLabel, price);
    DrawCostMoney(3, row.cost, met);
  } else {
    DrawLabelKeyAndMoney(1, m_Family.priceLabel, price);
    DrawCostMoney(2, row.cost, met);
  }

  // Owned wins over every other state, then orderable, then locked; cannot is the fallback.
  if (owned)
    Format(text, m_Family.owned, nullptr);
  else if (orderable)
    Format(text, m_Family.order, name);
  else if (locked)
    Format(text, m_Family.locked, nullptr);
  else
    Format(text, m_Family.cannot, name);
  DrawDescription(text);
}

void CBarMenuBlueprintBase::DescribeGeneral() {
  DrawTitleKey(m_Family.title);
  DrawIcon(m_Family.generalIcon, 1);
  char text[kLocTextMax + 1];
  if (m_Family.note != nullptr) {
    char money[kMoneyTextSize];
    // The note appears only when the empty plot's price formats; a null note, as in the blueprints
    // menu, skips it.
    if (FormatMoney(money, GetHouseModelPrice(nullptr, kModelEmptyLot))) {
      FormatLocText(text, m_Family.note, static_cast<const char*>(money));
      DrawNote(text, false);
    }
  }
  CopyLocText(text, m_Family.body);
  DrawBody(text);
  // The general text judges the whole family by its first model alone, for example model 37 for
  // the hotels.
  Format(text, CanOrderNow(m_Family.firstModel) ? m_Family.canOrder : m_Family.cannotOrder, nullptr);
  DrawDescription(text);
}

void CBarMenuBlueprintBase::DescribeButton(const char* title, const char* iconSet, const char* description,
                                          const char* body) {
  // The icon, description and body are drawn whether or not a title is.
  if (title != nullptr) DrawTitleKey(title);
  DrawIcon(iconSet, 1);
  char text[kLocTextMax + 1];
  CopyLocText(text, description);
  DrawDescription(text);
  CopyLocText(text, body);
  DrawBody(text);
}
