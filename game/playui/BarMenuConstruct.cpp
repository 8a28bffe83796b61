/*
 * Drives six construct bar menus with one class, each configured by a row of kMenus: its model
 * rows, button spacing, description keys, and hover and prime options. CreateButtons lays out the
 * available models and a back button. Describe picks text for the hovered model, back or
 * house-more button, and OnCommand starts construction or switches menus. AssessConstruction is
 * the single judgement of whether a model can go on a plot, and it is used to enable buttons,
 * choose descriptions and refuse commands. GetConstructModel and FindConstructMenu map between
 * commands, models and menus for other callers.
 */
#include "game/playui/BarMenuConstruct.h"

#include <cstdio>
#include <iterator>

#include "engine/graphics/ZekGuiMgr.h"
#include "game/app/GameFormat.h"
#include "game/app/LocText.h"
#include "game/app/MessageBoxRequest.h"
#include "game/play/CityMap.h"
#include "game/play/HouseModel.h"
#include "game/play/LevelMgr.h"
#include "game/play/Person.h"
#include "game/play/Player.h"
#include "game/play/Plot.h"
#include "game/play/PlotActions.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarMenuMgr.h"
#include "game/playui/RadiusCircle.h"
#include "game/playui/TipArrow.h"
#include "game/playui/TipMgr.h"

namespace {

constexpr int kButtonY = 704;
constexpr int kButtonWiden = 5;
// A row of more than four buttons would run the back button off the bar at a menu's own spacing: it takes
// the house menu's start and spacing instead, its back button standing where the house menu's does.
constexpr int kPlainRowMax = 4;
constexpr int kLongRowX0 = 400;
constexpr int kLongRowStep = 84;
constexpr int kHouseBackX = 904;
constexpr int kTipArrowDelayMs = 500;
constexpr int kGardenCenterFirstLevel = 14;
constexpr const char* kBackImage = "GAME_BAR_BUTTONS_BACK";
constexpr const char* kModelIconFormat = "GAME_BAR_HOUSES_MODELS_HOUSE%i";

enum class Family { kHouse, kBuilding, kPark, kShop, kHotel };

struct ModelRow {
  int model;
  const char* name;  // after "GAME_BAR_BUTTONS_"
  int command;
};

constexpr ModelRow kHouseRows[] = {
    {1, "HOUSE01", 3061}, {2, "HOUSE02", 3062}, {3, "HOUSE03", 3063},
    {4, "HOUSE04", 3064}, {5, "HOUSE05", 3065}, {6, "HOUSE06", 3066},
};
// The Museum and the Ice Rink show only on the career levels from the one that asks for them on
// (IsModelAvailable); their commands follow the buildings' numbering (3200 + model - 6).
constexpr ModelRow kBuildingRows[] = {{40, "TRAINSTATION", 3217},
                                     {8, "WORKSHOP", 3202},
                                     {20, "GARDEN", 3214},
                                     {9, "FACTORY", 3203},
                                     {13, "MUSEUM", kCmdConstructMuseum},
                                     {14, "ICERINK", kCmdConstructIceRink}};
constexpr ModelRow kParkRows[] = {
    {33, "CINEMA", 3511}, {34, "PARKSPACE", 3512}, {35, "JAZZVENUE", 3513}, {36, "MRTYCORAMASTATUE", 3514}};
constexpr ModelRow kShopRows[] = {{27, "COFFEE", 3601}, {28, "FLORIST", 3602}, {29, "BOOKSTORE", 3603}, {30, "CAFE", 3604}};
constexpr ModelRow kServiceRows[] = {
    {12, "WATERWORKS", 4101}, {31, "UTILITYCO", 4102}, {10, "PHNLUCKETOFFICE", 4103}, {41, "AUTOREPAIR", 4105}};
constexpr ModelRow kHotelRows[] = {{37, "INN", 4201}, {38, "CHALET", 4202}, {39, "GRANDHOTEL", 4203}};

// The description keys of a family, after "ZIS_CONSTRUCT_". The descriptions run in the order they are
// tried: can build, the family's own refusal (hotels not allowed, the park exists), prime needed, no
// blueprint, workers and materials short, workers short, materials short, otherwise; null where the
// family has no such case.
struct FamilyKeys {
  const char* generalLabel;
  const char* generalDesc;
  const char* title;
  const char* titleNone;
  const char* rentLabel;  // null: no rent line
  const char* priceLabel;
  // The eight slots follow the case order in DescribeModel. Slot 7 is set in every family, so a
  // description is always drawn.
  const char* descs[8];
  const char* backTitle;
  const char* backLabel;
  const char* backDesc;
};

constexpr FamilyKeys kHouseKeys{
    "HOUSE_14", "HOUSE_1", "HOUSE_10", "HOUSE_11", "HOUSE_15", "HOUSE_16",
    {"HOUSE_2", nullptr, nullptr, "HOUSE_3", "HOUSE_4", "HOUSE_5", "HOUSE_6", "HOUSE_7"},
    "HOUSE_19", "HOUSE_17", "HOUSE_9"};
constexpr FamilyKeys kBuildingKeys{
    "BUILDING_13", "BUILDING_1", "BUILDING_10", "BUILDING_11", nullptr, "BUILDING_14",
    {"BUILDING_2", nullptr, "BUILDING_3", "BUILDING_4", "BUILDING_5", "BUILDING_6", "BUILDING_7", "BUILDING_8"},
    "BUILDING_16", "BUILDING_15", "BUILDING_9"};
constexpr FamilyKeys kHotelKeys{
    "BUILDING_13", "HOTEL_1", "HOTEL_10", "HOTEL_11", "HOTEL_15", "HOTEL_16",
    {"BUILDING_2", "BUILDING_18", "BUILDING_3", "BUILDING_4", "BUILDING_5", "BUILDING_6", "BUILDING_7",
     "BUILDING_8"},
    "HOTEL_16", "BUILDING_15", "BUILDING_9"};
constexpr FamilyKeys kParkKeys{
    "BUILDING_13", "PARK_1", "PARK_10", "PARK_11", nullptr, "PARK_14",
    {"BUILDING_2", "BUILDING_17", "BUILDING_3", "BUILDING_4", "BUILDING_5", "BUILDING_6", "BUILDING_7",
     "BUILDING_8"},
    "PARK_16", "BUILDING_15", "BUILDING_9"};
constexpr FamilyKeys kShopKeys{
    "BUILDING_13", "SHOP_1", "SHOP_10", "SHOP_11", nullptr, "SHOP_14",
    {"BUILDING_2", nullptr, "BUILDING_3", "BUILDING_4", "BUILDING_5", "BUILDING_6", "BUILDING_7", "BUILDING_8"},
    "SHOP_16", "BUILDING_15", "BUILDING_9"};

// One row per menu. The service menu reuses the shop family and shop keys, so it behaves as a shop
// menu with its own rows and spacing.
struct ConstructMenuInfo {
  int id;
  Family family;
  const ModelRow* rows;
  int rowCount;
  int x0;
  int step;
  int backOffset;  // from the x after the last placed model (the house menu's back stands at 904)
  const FamilyKeys* keys;
  bool showsPrime;   // the prime line for advanced models
  bool hoverCircle;  // hovering a model with an appeal effect shows the radius circle
  const char* refusal;
};

// Gives the array length as an int at compile time, so each rowCount always matches its table.
template <size_t N>
constexpr int Count(const ModelRow (&)[N]) {
  return static_cast<int>(N);
}

constexpr ConstructMenuInfo kMenus[] = {
    // CBarMenuConstructHouse
    {.id = kBarMenuConstructHouse, .family = Family::kHouse, .rows = kHouseRows, .rowCount = Count(kHouseRows),
     .x0 = 400, .step = 84, .backOffset = 0, .keys = &kHouseKeys, .showsPrime = false, .hoverCircle = false,
     .refusal = "Worker_CantConstructHouse"},
    // CBarMenuConstructBuilding
    {.id = kBarMenuConstructBuilding, .family = Family::kBuilding, .rows = kBuildingRows,
     .rowCount = Count(kBuildingRows), .x0 = 449, .step = 94, .backOffset = -6, .keys = &kBuildingKeys,
     .showsPrime = true, .hoverCircle = true, .refusal = "Worker_CantConstructBuilding"},
    // CBarMenuConstructPark
    {.id = kBarMenuConstructPark, .family = Family::kPark, .rows = kParkRows, .rowCount = Count(kParkRows),
     .x0 = 459, .step = 89, .backOffset = 0, .keys = &kParkKeys, .showsPrime = false, .hoverCircle = true,
     .refusal = "Worker_CantConstructPark"},
    // CBarMenuConstructShop
    {.id = kBarMenuConstructShop, .family = Family::kShop, .rows = kShopRows, .rowCount = Count(kShopRows),
     .x0 = 469, .step = 84, .backOffset = 0, .keys = &kShopKeys, .showsPrime = true, .hoverCircle = true,
     .refusal = "Worker_CantConstructShop"},
    // CBarMenuConstructService
    {.id = kBarMenuConstructService, .family = Family::kShop, .rows = kServiceRows,
     .rowCount = Count(kServiceRows), .x0 = 447, .step = 95, .backOffset = -4, .keys = &kShopKeys,
     .showsPrime = true, .hoverCircle = false, .refusal = "Worker_CantConstructService"},
    // CBarMenuConstructHotel
    {.id = kBarMenuConstructHotel, .family = Family::kHotel, .rows = kHotelRows, .rowCount = Count(kHotelRows),
     .x0 = 447, .step = 95, .backOffset = -4, .keys = &kHotelKeys, .showsPrime = false, .hoverCircle = false,
     .refusal = "Worker_CantConstructHotel"},
};

// Returns null for ids that are not in kMenus, which includes the house-more menu.
const ConstructMenuInfo* FindMenu(int id) {
  for (const ConstructMenuInfo& m : kMenus)
    if (m.id == id) return &m;
  return nullptr;
}

// Searches only this menu's rows, so a command belonging to another menu yields null.
const ModelRow* FindRow(const ConstructMenuInfo& menu, int command) {
  for (int i = 0; i < menu.rowCount; ++i)
    if (menu.rows[i].command == command) return &menu.rows[i];
  return nullptr;
}

// An unknown model gets an empty name, so the text formatting never receives null.
const char* ModelName(int model) {
  const char* name = GetHouseModelName(model);
  return name != nullptr ? name : "";
}

int ModelPrice(const CPlot& plot, int model) { return GetHouseModelPrice(&plot, model); }
int ModelRent(const CPlot& plot, int model) { return GetHouseModelRent(&plot, model, 0); }

// Only the garden center is restricted. In mode 0 it is allowed from level 14 on, in mode 1 it is
// always allowed, and in any other mode it is refused.
bool GardenCenterAllowed(int model) {
  if (model != kModelGardenCenter) return true;
  if (g_nGameMode == 0) return g_nCurrentLevel >= kGardenCenterFirstLevel;
  return g_nGameMode == 1;
}

// Whether the menus name the prime plot among a model's needs: an advanced model, or a landmark, which
// the construction rule keeps off plots that are not prime on every level; without its line the landmark's
// button would be refused on such a plot with no reason shown.
bool NeedsPrime(int model) { return CBarMenu::IsAdvancedModel(model) || CPlot::NeedsPrimePlot(model); }

// A park under construction also counts, since one plot with a construct job for the model is
// enough.
bool ParkExists(int model) {
  return g_CityMap.PlayerHasModel(model) || g_CityMap.CountPlotsWithJobArg(kJobConstruct, model) > 0;
}

// "GAME_BAR_BUTTONS_<name>", the train station with the city theme's suffix.
void ButtonImage(const ModelRow& row, char* out, int size) {
  static constexpr const char* kThemeSuffix[] = {"_LEVELONE", "_LEVELTWO", "_LEVELTHREE", "_LEVELFOUR"};
  const char* suffix = "";
  if (row.model == kModelTrainStation) {
    const int variant = GetHouseThemeVariant(g_nGameMode, g_nCurrentLevel);
    // Variants outside 0..3 get no suffix. Variant 1 gives GAME_BAR_BUTTONS_TRAINSTATION_LEVELTWO.
    if (variant >= 0 && variant < static_cast<int>(std::size(kThemeSuffix))) suffix = kThemeSuffix[variant];
  }
  std::snprintf(out, size, "GAME_BAR_BUTTONS_%s%s", row.name, suffix);
}

// snprintf cuts the key to size; every caller here passes a 64-byte buffer.
void KeyOf(const char* suffix, char* out, int size) { std::snprintf(out, size, "ZIS_CONSTRUCT_%s", suffix); }

class CBarMenuConstruct final : public CBarMenu {
public:
  CBarMenuConstruct(const BarMenuRow& row, const ConstructMenuInfo& info) : m_Row(row), m_Info(info) {}

  const char* GetNameKey() const override { return m_Row.nameKey; }
  int GetTab() const override { return m_Row.tab; }

  bool CreateButtons() override {
    RemoveButtons();
    CPlot* plot = GetSelectedPlot();
    if (plot == nullptr || GetPlayGui() == nullptr) return false;
    // A plot whose record names no catalogue model offers nothing to build on.
    if (GetHouseModel(plot->Property.Model) == nullptr) return false;
    int shown = 0;
    // The count comes first because the layout depends on how many buttons will show, not on the
    // table size.
    for (int i = 0; i < m_Info.rowCount; ++i) shown += IsModelAvailable(m_Info.rows[i].model) ? 1 : 0;
    // House menus never use the long row. For example, the building menu with all six models
    // available shows six buttons, so x runs 400, 484, ... 820 and back lands at 904. With the
    // Museum and Ice Rink unavailable it shows four, so x runs 449 to 731 and back sits at 825 - 6
    // = 819.
    const bool longRow = m_Info.family != Family::kHouse && shown > kPlainRowMax;
    const int step = longRow ? kLongRowStep : m_Info.step;
    const int backOffset = longRow ? 0 : m_Info.backOffset;
    int x = longRow ? kLongRowX0 : m_Info.x0;
    for (int i = 0; i < m_Info.rowCount; ++i) {
      const ModelRow& row = m_Info.rows[i];
      if (!IsModelAvailable(row.model)) continue;
      char image[64];
      ButtonImage(row, image, sizeof(image));
      // A button whose picture is missing is left out; the rest of the menu still works.
      AddButton(row.command, x, kButtonY, image, !AssessConstruction(m_Info.id, *plot, row.model).canBuild, false,
                kButtonWiden);
      x += step;
    }
    if (m_Info.family == Family::kHouse) {
      // Tutorial levels get no back button in the house menu.
      if (!CLevelMgr::IsTutorialLevel()) AddButton(kCmdConstructBack, kHouseBackX, kButtonY, kBackImage, false, false,
                                                   kButtonWiden);
    } else {
      // By this point x has already moved one step past the last placed model.
      AddButton(kCmdConstructBack, x + backOffset, kButtonY, kBackImage, false, false, kButtonWiden);
    }
    return true;
  }

  void RemoveButtons() override {
    CZekGuiMgr* gui = GetPlayGui();
    if (gui == nullptr) return;
    // Every row's command is removed whether or not it is shown, so no button from an earlier
    // layout survives a change in availability.
    for (int i = 0; i < m_Info.rowCount; ++i) gui->RemoveControlById(m_Info.rows[i].command);
    gui->RemoveControlById(kCmdConstructBack);
  }

  bool Describe() override {
    DrawBackground();
    DrawImage("GAME_BAR_MENUS_HOUSE", 3, 589, 61);
    CPlot* plot = GetSelectedPlot();
    if (plot == nullptr) return true;
    const int id = GetHoveredId();
    const ModelRow* row = FindRow(m_Info, id);
    // Model rows are checked before back and house-more, so a row command always gets the model
    // text.
    if (row != nullptr)
      DescribeModel(*plot, row->model);
    else if (id == kCmdConstructBack)
      DescribeBack(*plot);
    else if (id == kCmdConstructHouseMore && m_Info.family == Family::kHouse)
      DescribeHouseMore(*plot);
    else
      DescribeGeneral(*plot);
    return true;
  }

  bool OnCommand(int commandId) override {
    // Whatever the command, a circle shown for a hovered model goes first.
    g_RadiusCircle.Clear();
    CPlot* plot = GetSelectedPlot();
    if (plot == nullptr) return false;
    if (commandId == kCmdConstructBack) {
      g_Bar.ShowMenu(kBarMenuPlot, true);
      return true;
    }
    if (commandId == kCmdConstructHouseMore && m_Info.family == Family::kHouse) {
      g_Bar.ShowMenu(kBarMenuConstructHouseMore, true);
      return true;
    }
    const ModelRow* row = FindRow(m_Info, commandId);
    if (row == nullptr) return false;
    // A model the menu shows disabled is not built, even when its command arrives from elsewhere.
    if (!AssessConstruction(m_Info.id, *plot, row->model).canBuild) return true;
    if (plot->StartConstruction(row->model)) {
      // This menu is destroyed here: return without touching it again.
      g_Bar.ShowMenu(kBarMenuJobInProgress, false);
      return true;
    }
    // A start that fails still reports the command as handled, and this menu stays open.
    return true;
  }

  bool OnButtonHover(int id) override {
    Redraw();
    if (!m_Info.hoverCircle) return true;
    const ModelRow* row = FindRow(m_Info, id);
    CPlot* plot = GetSelectedPlot();
    // Only models with a non-zero appeal effect show the circle. Hovering anything else clears a
    // circle left by an earlier hover.
    if (row != nullptr && plot != nullptr && CCityMap::GetModelAppealEffect(row->model) != 0)
      g_RadiusCircle.SetPlot(plot, kRadiusCirclePlacing, row->model);
    else
      g_RadiusCircle.Clear();
    return true;
  }

  bool OnRefusedClick(int id) override {
    if (CLevelMgr::IsTutorialLevel() && AreTutorialTipsOn()) return true;
    const ModelRow* row = FindRow(m_Info, id);
    const char* topic = m_Info.refusal;
    // For a park that already exists, the tip arrow points at one of the player's normal plots
    // with that model, if one is found, after kTipArrowDelayMs.
    if (m_Info.family == Family::kPark && row != nullptr && ParkExists(row->model)) {
      topic = "Worker_CantConstructParkUnique";
      if (CPlot* twin = g_CityMap.PickRandomPlotOfModel(kPlotNormal, kOwnerPlayer, row->model))
        TipArrowAtPlot(*twin, true, kTipArrowDelayMs);
    } else if (m_Info.family == Family::kHotel) {
      topic = HotelRefusal(row);
    }
    g_Worker.SayTopic(topic, 0, false);
    return true;
  }

private:
  static const char* HotelRefusal(const ModelRow* row) {
    // The generic topic is used when there is no row, the model is unavailable, or the player may
    // already build hotels. The specific topics cover only an available hotel that the player may
    // not build yet.
    if (row == nullptr || !IsModelAvailable(row->model) || g_Player.CanBuildHotels())
      return "Worker_CantConstructHotel";
    // The topic depends on the number of owned house plots: 1, 2 and 3 give topics 03, 04 and 05,
    // while zero or four and more give 02.
    switch (g_CityMap.CountOwnedPlotsOfCategory(kCategoryHouse)) {
      case 1:
        return "Worker_CantConstructHotel03";
      case 2:
        return "Worker_CantConstructHotel04";
      case 3:
        return "Worker_CantConstructHotel05";
      default:
        return "Worker_CantConstructHotel02";
    }
  }

  void DrawTitleText(const char* suffix, const char* name) {
    char key[64];
    KeyOf(suffix, key, sizeof(key));
    char text[kLocTextMax + 1];
    // With a name, the key is formatted using that name. The title is upper-cased when message box
    // titles are.
    if (name != nullptr)
      FormatLocText(text, key, name);
    else
      FormatLocText(text, key);
    if (g_bMessageBoxUpperCaseTitles) UpperCase(text);
    DrawTitle(text);
  }

  void DrawDescriptionKey(const char* suffix, const char* name) {
    char key[64];
    KeyOf(suffix, key, sizeof(key));
    char text[kLocTextMax + 1];
    if (name != nullptr)
      FormatLocText(text, key, name);
    else
      FormatLocText(text, key);
    DrawDescription(text);
  }

  void DrawLabelLine(int line, const char* suffix, int amount) {
    char key[64];
    KeyOf(suffix, key, sizeof(key));
    DrawLabelKeyAndMoney(line, key, amount);
  }

  void DrawModelIcon(const CPlot& plot, int model) {
    char set[64];
    std::snprintf(set, sizeof(set), kModelIconFormat, model);
    DrawIcon(set, plot.Property.Owner);
  }

  void DescribeModel(const CPlot& plot, int model) {
    const FamilyKeys& keys = *m_Info.keys;
    const char* name = ModelName(model);
    // The empty lot uses the no-model title instead of a name.
    if (model == kModelEmptyLot)
      DrawTitleText(keys.titleNone, nullptr);
    else
      DrawTitleText(keys.title, name);
    DrawModelIcon(plot, model);
    const ConstructNeeds needs = AssessConstruction(m_Info.id, plot, model);
    int line = 1;
    if (keys.rentLabel != nullptr) DrawLabelLine(line++, keys.rentLabel, ModelRent(plot, model));
    DrawLabelLine(line++, keys.priceLabel, ModelPrice(plot, model));
    DrawCostWorkers(line++, needs.workers, !needs.workersShort);
    DrawCostMaterials(line++, needs.materials, !needs.materialsShort);
    DrawNeedBlueprint(line++, 1, !needs.noBlueprint);
    if (m_Info.showsPrime && NeedsPrime(model)) DrawNeedPrime(line++, 1, !needs.primeNeeded);
    // The unique line draws 0 when the park already exists and 1 otherwise.
    if (m_Info.family == Family::kPark) DrawNeedUnique(line++, needs.parkExists ? 0 : 1);
    // For families other than hotels, parkExists fills this slot. AssessConstruction sets
    // parkExists only in the park menu, and the other families have no key in this slot.
    const bool familyRefusal = m_Info.family == Family::kHotel ? needs.hotelsNotAllowed : needs.parkExists;
    const bool cases[8] = {needs.canBuild,
                           familyRefusal,
                           needs.primeNeeded,
                           needs.noBlueprint,
                           needs.workersShort && needs.materialsShort,
                           needs.workersShort,
                           needs.materialsShort,
                           true};
    // The first true case that has a key wins. For example, in the house menu with only workers
    // short, cases 0, 3 and 4 are false and slots 1 and 2 have no key, so case 5 draws
    // ZIS_CONSTRUCT_HOUSE_5.
    for (int i = 0; i < 8; ++i) {
      if (cases[i] && keys.descs[i] != nullptr) {
        DrawDescriptionKey(keys.descs[i], name);
        return;
      }
    }
  }

  void DescribeGeneral(const CPlot& plot) {
    const FamilyKeys& keys = *m_Info.keys;
    DrawTitleText(keys.titleNone, nullptr);
    // The general view shows the empty lot's icon whatever the plot currently holds.
    DrawModelIcon(plot, kModelEmptyLot);
    DrawLabelLine(1, keys.generalLabel, plot.Property.GetValue(0));
    DrawDescriptionKey(keys.generalDesc, nullptr);
  }

  void DescribeBack(const CPlot& plot) {
    const FamilyKeys& keys = *m_Info.keys;
    DrawTitleText(keys.backTitle, nullptr);
    DrawLabelLine(1, keys.backLabel, plot.Property.GetValue(0));
    DrawDescriptionKey(keys.backDesc, nullptr);
  }

  void DescribeHouseMore(const CPlot& plot) {
    DrawTitleText("HOUSE_18", nullptr);
    char money[kMoneyTextSize] = "";
    // The empty lot's price, formatted as money, is filled into the note's text.
    FormatMoney(money, ModelPrice(plot, kModelEmptyLot));
    char note[kLocTextMax + 1];
    FormatLocText(note, "ZIS_CONSTRUCT_HOUSE_12", money);
    DrawNote(note, false);
    char body[kLocTextMax + 1];
    FormatLocText(body, "ZIS_CONSTRUCT_HOUSE_8");
    DrawBody(body);
  }

  const BarMenuRow& m_Row;
  // This points into the static kMenus table, so it outlives every menu.
  const ConstructMenuInfo& m_Info;
};

}  // namespace

// Buttons, descriptions and OnCommand all use this function, so they always agree. canBuild is the
// plot's own CanConstruct combined with the garden center, prime and park rules. The worker,
// material and blueprint flags are used in this file only for cost lines and descriptions.
ConstructNeeds AssessConstruction(int menuId, const CPlot& plot, int model) {
  ConstructNeeds needs;
  plot.GetConstructionCost(model, &needs.workers, &needs.materials, &needs.seconds);
  needs.workersShort = g_Player.GetFreeWorkers() < needs.workers;
  needs.materialsShort = g_Player.GetMaterials() < needs.materials;
  needs.noBlueprint = !g_Player.HasBlueprint(model);
  const bool houseMenu = menuId == kBarMenuConstructHouse || menuId == kBarMenuConstructHouseMore;
  // House menus never ask for a prime plot. Elsewhere, a model that needs one is blocked on a plot
  // whose Prime is below 1.
  needs.primeNeeded = !houseMenu && NeedsPrime(model) && plot.Prime < 1;
  needs.hotelsNotAllowed = menuId == kBarMenuConstructHotel && !g_Player.CanBuildHotels();
  needs.parkExists = menuId == kBarMenuConstructPark && ParkExists(model);
  needs.canBuild = plot.CanConstruct(model) && GardenCenterAllowed(model) && !needs.primeNeeded && !needs.parkExists;
  return needs;
}

int GetConstructModel(int menuId, int commandId) {
  if (menuId == kBarMenuConstructHouseMore)
    return commandId >= 3061 && commandId <= 3066 ? commandId - 3060 : -1;
  const ConstructMenuInfo* menu = FindMenu(menuId);
  const ModelRow* row = menu != nullptr ? FindRow(*menu, commandId) : nullptr;
  // The result is -1 for an unknown menu or for a command that menu does not list.
  return row != nullptr ? row->model : -1;
}

// Each model appears in only one table, so the first match is the only one. A result of 0 means no
// construct menu lists the model, and *command is left unchanged.
int FindConstructMenu(int model, int* command) {
  for (const ConstructMenuInfo& m : kMenus)
    for (int i = 0; i < m.rowCount; ++i)
      if (m.rows[i].model == model) {
        if (command != nullptr) *command = m.rows[i].command;
        return m.id;
      }
  return 0;
}

CBarMenu* CreateBarMenuConstruct(const BarMenuRow& row) {
  const ConstructMenuInfo* info = FindMenu(row.id);
  // Returns null when the row's id names no construct menu.
  return info != nullptr ? new CBarMenuConstruct(row, *info) : nullptr;
}
