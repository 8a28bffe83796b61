// The house-model catalogue: a fixed table built into the game that gives every house model its
// category, names, prices, rents, permit price and the workers, seconds and materials of each job that
// can run on it, plus the texts and image anchors the play screen shows by model.
//
// Models are numbered 0 to 41. The table holds 45 entries: one per model, except that model 32 has none,
// the train station (model 40) has one per city theme variant, and a Hospital entry is kept that no model
// number reaches. Every query of a model without an entry answers 0, false, an empty text or null.
#pragma once

#include <cstdint>

class CPlot;

// House categories.
enum HouseCategory : int32_t {
  kCategoryEmptyPlot = 0,
  kCategoryHouse = 1,
  kCategoryBuilding = 2,
  kCategoryShop = 3,
  kCategoryPark = 4,
  kCategoryService = 5,
  kCategoryHotel = 6,
};

// Model numbers the rules name.
constexpr int kHouseModelCount = 42;  // 0..41
constexpr int kModelEmptyLot = 0;
constexpr int kModelBungalow = 1;
// The landmarks, models 13 (the Museum) to 17, stand only on a prime plot; the career asks for the Museum
// and the Ice Rink.
constexpr int kModelMuseum = 13;
constexpr int kModelIceRink = 14;
constexpr int kModelLastLandmark = 17;
constexpr int kModelGardenCenter = 20;
constexpr int kModelRefinery = 21;
constexpr int kModelBusinessCenter = 22;
constexpr int kModelNone = 32;  // no catalogue entry
constexpr int kModelParkCinema = 33;
constexpr int kModelTrainStation = 40;
constexpr int kModelServiceStation = 41;

constexpr int kHouseModelEntries = 45;
constexpr int kHouseNameSize = 64;  // names and plurals: 63 characters and the terminator
constexpr int kMaxUpgrades = 4;

// Workers, seconds and materials of one job.
struct CHouseJobCost {
  int32_t workers;
  int32_t seconds;
  int32_t materials;
};

// One catalogue entry. The name keys are "ZIS_HOUSE_NAME_" + key and "ZIS_HOUSE_NAME_PLURAL_" + key.
struct CHouseModel {
  int32_t category;
  const char* key;
  const char* englishName;
  const char* englishPlural;
  // By the number of upgrades done, 0..4.
  int32_t price[5];
  int32_t rent[5];
  int32_t permitPrice;
  // Upgrade steps 1..4.
  CHouseJobCost upgrade[kMaxUpgrades];
  // Two repair options; for parks the second option's workers and seconds are the park-cleaning job.
  CHouseJobCost repair[2];
  CHouseJobCost demolish;  // workers and seconds; no materials
  int32_t demolishRefund;  // materials returned when a demolition ends
  CHouseJobCost construct;
  CHouseJobCost inspect;  // workers and seconds; the materials are always 0 and never read
  CHouseJobCost paint;
  CHouseJobCost landscape;
  CHouseJobCost restore;
  // Whether start-up replaces the English names with the localised ones.
  bool localized;

  // The entry's current singular and plural names (localised where the entry takes localised names).
  const char* GetName() const;
  const char* GetPluralName() const;
};

// The entry of a model, or null for model 32 and numbers outside 0..41. Model 40 takes the variant of the
// current game mode and level number.
const CHouseModel* GetHouseModel(int model);
// The train station's city theme variant: 0 in casual mode (selector not 0) or below level 13; 1 below
// 20; 2 below 27; else 3.
int GetHouseThemeVariant(int selector, int level);
// A train station's payout by theme variant: 2000, 5000, 10000, 20000.
int GetTrainStationIncome(int selector, int level);

// Price and rent of a model with no upgrades on the plot. On a prime plot both are 120% rounded down to
// 100; the rent then takes the appeal, clamped to -95..95, as (100 + appeal)% rounded down to 25 when
// not 0. A null plot counts as not prime.
int GetHouseModelPrice(const CPlot* plot, int model);
int GetHouseModelRent(const CPlot* plot, int model, int appeal);

// The current names of a model; null for a model without an entry.
const char* GetHouseModelName(int model);
const char* GetHouseModelPluralName(int model);

// Puts back the English names, then, for the entries of models 0 to 10, 12, 20, 31 and the Hospital, the
// localised name and plural (at most 63 characters) where the language has a non-empty text for the key.
// Start-up calls it once the merged info object holds the language's texts.
void LocalizeHouseModelNames();

// Where the house image sits relative to the plot's map position: x, y, and depth offset.
struct CHouseAnchor {
  int x;
  int y;
  int depth;
};
// The anchor of a model; (132, 112, 15) for models without their own and for any other number.
CHouseAnchor GetHouseModelAnchor(int model);

// Upgrade kinds 1..28 (0 is none).
constexpr int kUpgradeKindCount = 28;
// The localised name of an upgrade kind (at most 125 characters), in a buffer shared by every call and
// valid until the next one; "None" when the key has no text. Kinds outside 1..28 use the default key.
const char* GetHouseUpgradeName(int kind);
// The localised name of a paint colour 1..8 (at most 60 characters) in a shared buffer; empty otherwise.
const char* GetPaintColorText(int colour);
// The localised name of a damage category 1..4 with its English default, in a shared buffer; empty
// otherwise.
const char* GetDamageCategoryText(int category);
// "minor" for 0, "major" for 1, empty otherwise.
const char* GetDamageSeverityText(int severity);
