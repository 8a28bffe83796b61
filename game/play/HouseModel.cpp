/*
 * Holds the house-model catalogue as one constant table and answers every by-model query from it.
 * GetHouseModel turns a model number into a row: it skips the gap at model 32, and for the train
 * station it picks one of four rows from the current game mode and level. Price, rent and name
 * lookups all go through GetHouseModel. Localised names sit in two parallel buffers indexed by
 * row, and LocalizeHouseModelNames fills them. The text helpers return static buffers that each
 * call overwrites.
 */
#include "game/play/HouseModel.h"

#include <cstdio>
#include <cstring>

#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/app/LocText.h"
#include "game/play/LevelMgr.h"
#include "game/play/Plot.h"

namespace {

// An all-zero job cost. Park rows use it as their first repair option, and the second option holds
// the cleaning job.
constexpr CHouseJobCost kNoJob = {0, 0, 0};

// Entry positions that differ from the model number.
constexpr int kEntryAfterGap = 32;         // models 33..39 sit one place early: model 32 has no entry
// Train station variants take rows 39 to 42, and GetHouseThemeVariant adds 0..3 to this base. For
// example, level 20 in mode 0 gives variant 2, which is row 41.
constexpr int kEntryTrainStation = 39;     // four variants, 39..42
// The Service Station row comes straight after the four train station rows. Model 41 is the only
// number that reaches it.
constexpr int kEntryServiceStation = 43;
// No model number maps here. Only LocalizeHouseModelNames visits this row, through its loop over
// every entry.
constexpr int kEntryHospital = 44;

// Rows of the catalogue in entry order: models 0..31, 33..39, the four train station variants, the
// Service Station, then the Hospital.
const CHouseModel kCatalogue[] = {
    // 0
    {.category = kCategoryEmptyPlot, .key = "LOT", .englishName = "Empty Lot", .englishPlural = "Empty Lots",
     .price = {25000}, .localized = true},
    // 1
    {.category = kCategoryHouse, .key = "1BR", .englishName = "Bungalow", .englishPlural = "Bungalows",
     .price = {50000, 55000, 60000, 65000, 70000}, .rent = {750, 900, 1200, 1650, 2250}, .permitPrice = 2000,
     .upgrade = {{1, 5, 15}, {1, 7, 30}, {1, 10, 45}, {2, 12, 60}}, .repair = {{1, 5, 40}, {1, 10, 25}},
     .demolish = {2, 10, 0}, .demolishRefund = 25, .construct = {1, 12, 75}, .inspect = {1, 10, 0},
     .paint = {1, 8, 10}, .landscape = {1, 9, 15}, .restore = {1, 10, 50}, .localized = true},
    // 2
    {.category = kCategoryHouse, .key = "2BR", .englishName = "Farmhouse", .englishPlural = "Farmhouses",
     .price = {75000, 82500, 90000, 97500, 105000}, .rent = {1500, 1800, 2400, 3300, 4500}, .permitPrice = 4000,
     .upgrade = {{1, 5, 30}, {1, 7, 60}, {2, 10, 90}, {3, 12, 120}}, .repair = {{1, 5, 15}, {2, 10, 45}},
     .demolish = {2, 10, 0}, .demolishRefund = 50, .construct = {2, 15, 150}, .inspect = {1, 12, 0},
     .paint = {1, 9, 20}, .landscape = {2, 10, 25}, .restore = {2, 10, 100}, .localized = true},
    // 3
    {.category = kCategoryHouse, .key = "3BR", .englishName = "Townhome", .englishPlural = "Townhomes",
     .price = {150000, 165000, 180000, 195000, 211000}, .rent = {3000, 3600, 4800, 6600, 9000},
     .permitPrice = 7500, .upgrade = {{2, 5, 60}, {2, 10, 120}, {2, 12, 180}, {3, 15, 240}},
     .repair = {{2, 5, 30}, {3, 10, 90}}, .demolish = {3, 10, 0}, .demolishRefund = 100,
     .construct = {3, 15, 300}, .inspect = {2, 12, 0}, .paint = {2, 12, 50}, .landscape = {2, 14, 60},
     .restore = {3, 10, 200}, .localized = true},
    // 4
    {.category = kCategoryHouse, .key = "4BR", .englishName = "Modern", .englishPlural = "Moderns",
     .price = {300000, 330000, 360000, 390000, 420000}, .rent = {6000, 7200, 9600, 13200, 18000},
     .permitPrice = 15000, .upgrade = {{2, 7, 120}, {2, 12, 240}, {3, 15, 360}, {4, 18, 480}},
     .repair = {{3, 7, 60}, {5, 12, 180}}, .demolish = {5, 10, 0}, .demolishRefund = 200,
     .construct = {5, 15, 600}, .inspect = {3, 12, 0}, .paint = {3, 12, 75}, .landscape = {4, 12, 95},
     .restore = {5, 11, 400}, .localized = true},
    // 5
    {.category = kCategoryHouse, .key = "5BR", .englishName = "Hacienda", .englishPlural = "Haciendas",
     .price = {600000, 660000, 720000, 780000, 840000}, .rent = {12000, 14400, 19200, 26400, 36000},
     .permitPrice = 30000, .upgrade = {{2, 7, 240}, {3, 12, 480}, {3, 15, 720}, {4, 18, 960}},
     .repair = {{4, 7, 120}, {6, 12, 360}}, .demolish = {7, 10, 0}, .demolishRefund = 400,
     .construct = {7, 15, 1200}, .inspect = {4, 12, 0}, .paint = {4, 10, 120}, .landscape = {4, 12, 125},
     .restore = {7, 12, 800}, .localized = true},
    // 6
    {.category = kCategoryHouse, .key = "6BR", .englishName = "Palace", .englishPlural = "Palaces",
     .price = {1200000, 1320000, 1440000, 1560000, 1680000}, .rent = {25000, 30000, 40000, 50000, 60000},
     .permitPrice = 60000, .upgrade = {{3, 7, 500}, {3, 12, 1000}, {4, 15, 1500}, {5, 18, 2000}},
     .repair = {{6, 7, 250}, {8, 12, 750}}, .demolish = {9, 10, 0}, .demolishRefund = 500,
     .construct = {9, 15, 2500}, .inspect = {6, 12, 0}, .paint = {5, 12, 220}, .landscape = {5, 15, 225},
     .restore = {9, 14, 1500}, .localized = true},
    // 7
    {.category = kCategoryBuilding, .key = "BANK", .englishName = "Bank", .englishPlural = "Banks",
     .price = {1500000}, .demolish = {5, 20, 0}, .demolishRefund = 250, .construct = {5, 20, 1500},
     .localized = true},
    // 8
    {.category = kCategoryBuilding, .key = "WORKSHOP", .englishName = "Workshop", .englishPlural = "Workshops",
     .price = {1000000}, .demolish = {3, 20, 0}, .demolishRefund = 150, .construct = {3, 15, 900},
     .localized = true},
    // 9
    {.category = kCategoryBuilding, .key = "SAWMILL", .englishName = "Sawmill", .englishPlural = "Sawmills",
     .price = {1250000}, .demolish = {5, 20, 0}, .demolishRefund = 200, .construct = {5, 20, 1200},
     .localized = true},
    // 10
    {.category = kCategoryService, .key = "PHNLUCKETOFFICE", .englishName = "PH&Lucket Office",
     .englishPlural = "PH&Lucket Offices", .price = {1500000}, .demolish = {6, 20, 0}, .demolishRefund = 550,
     .construct = {7, 20, 1700}, .localized = true},
    // 11
    {.category = kCategoryBuilding, .key = "LIBRARY", .englishName = "Library", .englishPlural = "Libraries",
     .price = {1250000}, .demolish = {5, 20, 0}, .demolishRefund = 250, .construct = {5, 20, 1500}},
    // 12
    {.category = kCategoryService, .key = "WATERWORKS", .englishName = "Water Works",
     .englishPlural = "Water Works", .price = {1500000}, .demolish = {4, 10, 0}, .demolishRefund = 150,
     .construct = {4, 10, 1000}, .localized = true},
    // 13
    {.category = kCategoryBuilding, .key = "MUSEUM", .englishName = "Museum", .englishPlural = "Museums",
     .price = {1500000}, .demolish = {9, 20, 0}, .demolishRefund = 250, .construct = {9, 20, 2000}},
    // 14
    {.category = kCategoryBuilding, .key = "ICERINK", .englishName = "Ice Rink", .englishPlural = "Ice Rinks",
     .price = {1750000}, .demolish = {9, 20, 0}, .demolishRefund = 250, .construct = {9, 20, 2000}},
    // 15
    {.category = kCategoryBuilding, .key = "SURFSHOP", .englishName = "Surf Shop", .englishPlural = "Surf Shops",
     .price = {2000000}, .demolish = {9, 20, 0}, .demolishRefund = 250, .construct = {9, 20, 2000}},
    // 16: a building named "Cinema"; model 33, the park, shares its key and names.
    {.category = kCategoryBuilding, .key = "CINEMA", .englishName = "Cinema", .englishPlural = "Cinemas",
     .price = {2500000}, .demolish = {9, 20, 0}, .demolishRefund = 250, .construct = {9, 20, 2000}},
    // 17
    {.category = kCategoryBuilding, .key = "MARINA", .englishName = "Marina", .englishPlural = "Marinas",
     .price = {3000000}, .demolish = {9, 20, 0}, .demolishRefund = 250, .construct = {9, 20, 2500}},
    // 18
    {.category = kCategoryBuilding, .key = "COSTMART", .englishName = "Cost-Mart", .englishPlural = "Cost-Marts",
     .price = {2500000}, .demolish = {5, 20, 0}, .demolishRefund = 150, .construct = {5, 20, 1000}},
    // 19
    {.category = kCategoryBuilding, .key = "RECYCLING", .englishName = "Recycling Center",
     .englishPlural = "Recycling Centers", .price = {800000}, .demolish = {5, 20, 0}, .demolishRefund = 150,
     .construct = {5, 20, 600}},
    // 20
    {.category = kCategoryBuilding, .key = "GARDEN", .englishName = "Garden Center",
     .englishPlural = "Garden Centers", .price = {1100000}, .demolish = {5, 20, 0}, .demolishRefund = 250,
     .construct = {5, 17, 1000}, .localized = true},
    // 21
    {.category = kCategoryBuilding, .key = "REFINERY", .englishName = "Refinery", .englishPlural = "Refineries",
     .price = {3000000}, .demolish = {5, 20, 0}, .demolishRefund = 500, .construct = {5, 20, 2400}},
    // 22
    {.category = kCategoryBuilding, .key = "BUSINESS", .englishName = "Business Center",
     .englishPlural = "Business Centers", .price = {2400000}, .demolish = {5, 20, 0}, .demolishRefund = 350,
     .construct = {5, 20, 1800}},
    // 23
    {.category = kCategoryPark, .key = "KIDPARK", .englishName = "Play Park", .englishPlural = "Play Parks",
     .price = {125000}, .repair = {kNoJob, {1, 7, 0}}, .demolish = {4, 10, 0}, .demolishRefund = 250,
     .construct = {4, 10, 350}},
    // 24
    {.category = kCategoryPark, .key = "PICNICPARK", .englishName = "Picnic Park",
     .englishPlural = "Picnic Parks", .price = {250000}, .repair = {kNoJob, {2, 8, 0}}, .demolish = {5, 11, 0},
     .demolishRefund = 150, .construct = {5, 11, 700}},
    // 25
    {.category = kCategoryPark, .key = "ZENPARK", .englishName = "Zen Park", .englishPlural = "Zen Parks",
     .price = {500000}, .repair = {kNoJob, {3, 9, 0}}, .demolish = {5, 12, 0}, .demolishRefund = 150,
     .construct = {5, 12, 1400}},
    // 26
    {.category = kCategoryPark, .key = "FORMALPARK", .englishName = "Formal Park",
     .englishPlural = "Formal Parks", .price = {750000}, .repair = {kNoJob, {4, 10, 0}},
     .demolish = {5, 13, 0}, .demolishRefund = 150, .construct = {5, 13, 2100}},
    // 27
    {.category = kCategoryShop, .key = "COFFEE", .englishName = "Coffee Shop", .englishPlural = "Coffee Shops",
     .price = {1000000}, .demolish = {4, 10, 0}, .demolishRefund = 150, .construct = {4, 10, 750}},
    // 28
    {.category = kCategoryShop, .key = "FLORIST", .englishName = "Florist", .englishPlural = "Florists",
     .price = {1500000}, .demolish = {5, 11, 0}, .demolishRefund = 200, .construct = {5, 11, 1000}},
    // 29
    {.category = kCategoryShop, .key = "BOOKSTORE", .englishName = "Bookstore", .englishPlural = "Bookstores",
     .price = {2000000}, .demolish = {5, 14, 0}, .demolishRefund = 250, .construct = {5, 14, 1250}},
    // 30
    {.category = kCategoryShop, .key = "CAFE", .englishName = "Cafe", .englishPlural = "Cafes",
     .price = {2500000}, .demolish = {5, 15, 0}, .demolishRefund = 300, .construct = {5, 15, 1500}},
    // 31
    {.category = kCategoryService, .key = "UTILITYCO", .englishName = "Utility Co", .englishPlural = "Utility Cos",
     .price = {1500000}, .demolish = {6, 12, 0}, .demolishRefund = 250, .construct = {6, 12, 1500},
     .localized = true},
    // 33: the park named "Cinema" (the map's park-cinema query looks for this model).
    {.category = kCategoryPark, .key = "CINEMA", .englishName = "Cinema", .englishPlural = "Cinemas",
     .price = {500000}, .repair = {kNoJob, {1, 7, 0}}, .demolish = {5, 10, 0}, .demolishRefund = 200,
     .construct = {5, 10, 1000}},
    // 34
    {.category = kCategoryPark, .key = "PARKSPACE", .englishName = "Park Space", .englishPlural = "Park Spaces",
     .price = {750000}, .repair = {kNoJob, {1, 7, 0}}, .demolish = {5, 10, 0}, .demolishRefund = 250,
     .construct = {5, 10, 1250}},
    // 35
    {.category = kCategoryPark, .key = "JAZZVENUE", .englishName = "Jazz Venue", .englishPlural = "Jazz Venues",
     .price = {1000000}, .repair = {kNoJob, {1, 7, 0}}, .demolish = {5, 12, 0}, .demolishRefund = 300,
     .construct = {5, 12, 1500}},
    // 36
    {.category = kCategoryPark, .key = "MRTYCORAMASTATUE", .englishName = "Mr. Tycorama Statue",
     .englishPlural = "Mr. Tycorama Statues", .price = {1250000}, .repair = {kNoJob, {1, 7, 0}},
     .demolish = {5, 13, 0}, .demolishRefund = 350, .construct = {5, 13, 1800}},
    // 37
    {.category = kCategoryHotel, .key = "INN", .englishName = "Inn", .englishPlural = "Inns",
     .price = {165000, 180000, 195000, 211000, 233000}, .rent = {3500, 4200, 5300, 7000, 9800},
     .permitPrice = 7500, .upgrade = {{2, 5, 60}, {2, 10, 120}, {3, 12, 180}, {3, 15, 240}},
     .repair = {{2, 5, 50}, {3, 10, 100}}, .demolish = {3, 10, 0}, .demolishRefund = 150,
     .construct = {3, 15, 450}, .inspect = {2, 12, 0}, .paint = {2, 12, 60}},
    // 38
    {.category = kCategoryHotel, .key = "CHALET", .englishName = "Chalet", .englishPlural = "Chalets",
     .price = {1000000, 1120000, 1240000, 1360000, 1480000}, .rent = {20000, 25000, 35000, 45000, 55000},
     .permitPrice = 55000, .upgrade = {{3, 7, 400}, {3, 12, 800}, {4, 15, 1100}, {4, 18, 1500}},
     .repair = {{4, 7, 200}, {6, 12, 650}}, .demolish = {7, 10, 0}, .demolishRefund = 450,
     .construct = {8, 15, 2200}, .inspect = {6, 12, 0}, .paint = {5, 12, 200}},
    // 39
    {.category = kCategoryHotel, .key = "GRANDHOTEL", .englishName = "Grand Hotel", .englishPlural = "Grand Hotels",
     .price = {1800000, 2120000, 2340000, 2560000, 2780000}, .rent = {30000, 40000, 55000, 70000, 85000},
     .permitPrice = 60000, .upgrade = {{3, 7, 600}, {4, 12, 1200}, {5, 15, 1700}, {6, 18, 2200}},
     .repair = {{7, 7, 400}, {9, 12, 900}}, .demolish = {9, 10, 0}, .demolishRefund = 800,
     .construct = {11, 15, 3500}, .inspect = {7, 12, 0}, .paint = {7, 12, 300}},
    // 40, theme variants 0..3
    {.category = kCategoryBuilding, .key = "TRAINSTATION", .englishName = "Train Station",
     .englishPlural = "Train Stations", .price = {750000}, .demolish = {3, 20, 0}, .demolishRefund = 250,
     .construct = {4, 20, 800}},
    {.category = kCategoryBuilding, .key = "TRAINSTATION", .englishName = "Train Station",
     .englishPlural = "Train Stations", .price = {1250000}, .demolish = {4, 20, 0}, .demolishRefund = 300,
     .construct = {5, 20, 950}},
    {.category = kCategoryBuilding, .key = "TRAINSTATION", .englishName = "Train Station",
     .englishPlural = "Train Stations", .price = {1750000}, .demolish = {6, 20, 0}, .demolishRefund = 400,
     .construct = {7, 20, 1100}},
    {.category = kCategoryBuilding, .key = "TRAINSTATION", .englishName = "Train Station",
     .englishPlural = "Train Stations", .price = {2500000}, .demolish = {8, 20, 0}, .demolishRefund = 550,
     .construct = {9, 20, 1500}},
    // 41
    {.category = kCategoryBuilding, .key = "AUTOREPAIR", .englishName = "Service Station",
     .englishPlural = "Service Stations", .price = {1500000}, .demolish = {9, 20, 0}, .demolishRefund = 500,
     .construct = {8, 20, 2000}},
    // The Hospital: kept in the table and localised, though no model number reaches it.
    {.category = kCategoryService, .key = "HOSPITAL", .englishName = "Hospital", .englishPlural = "Hospital",
     .price = {1500000}, .demolish = {9, 20, 0}, .demolishRefund = 250, .construct = {9, 20, 2000},
     .localized = true},
};
// Rows leave out fields they do not use, and aggregate initialisation sets those fields to zero. A
// building's rent, upgrades and permit price are therefore all 0, so GetHouseModelRent answers 0
// for them. Designated initialisers must follow the struct's declaration order, so a new field has
// to sit in that order in every row that sets it.
static_assert(sizeof(kCatalogue) / sizeof(kCatalogue[0]) == kHouseModelEntries, "one row per catalogue entry");
// These asserts tie the entry constants to the table layout. The Hospital must be the last row,
// and the Service Station must follow four train station rows. Inserting a row without moving
// these constants fails the build.
static_assert(kEntryHospital == kHouseModelEntries - 1 && kEntryServiceStation == kEntryTrainStation + 4);

// The localised names that replace the English ones; an empty text means the English one stands.
char s_localName[kHouseModelEntries][kHouseNameSize];
// These buffers have static storage and start zeroed, so every name reads as English until
// LocalizeHouseModelNames fills them. Each row has kHouseNameSize bytes, indexed like kCatalogue.
char s_localPlural[kHouseModelEntries][kHouseNameSize];

// Turns a row pointer into its position in kCatalogue by pointer subtraction. The result is a
// valid index only for pointers into the table itself. GetName and GetPluralName rely on this, so
// they must be called on table rows and not on copies.
int EntryIndex(const CHouseModel* entry) { return static_cast<int>(entry - kCatalogue); }

// Pairs a model number, not a row index, with its image anchor. All four train station rows
// therefore share model 40's lookup.
struct CAnchorRow {
  int model;
  CHouseAnchor anchor;
};
// Holds 27 rows, one per model with its own anchor, searched in order by GetHouseModelAnchor.
// Models 11 to 18, 28, 40 and 41 have no row here and get the default.
const CAnchorRow kAnchors[] = {
    {0, {108, 78, 34}},   {1, {84, 84, 26}},    {2, {74, 106, 16}},   {3, {115, 96, 20}},
    {4, {144, 100, 18}},  {5, {142, 106, 18}},  {6, {144, 142, 5}},   {7, {142, 116, 12}},
    {8, {140, 100, 20}},  {9, {140, 120, 16}},  {10, {91, 74, 32}},   {19, {144, 106, 17}},
    {20, {140, 100, 15}}, {21, {140, 116, 15}}, {22, {144, 131, 5}},  {23, {122, 118, 3}},
    {24, {126, 132, 10}}, {25, {136, 104, 10}}, {26, {144, 110, 15}}, {27, {130, 110, 16}},
    {29, {133, 111, 18}}, {30, {144, 132, 15}}, {31, {120, 94, 20}},  {33, {142, 120, 10}},
    {34, {142, 96, 14}},  {35, {142, 132, 4}},  {36, {142, 90, 21}},
};
// The anchor returned for any model number absent from kAnchors, including out-of-range and
// negative numbers.
constexpr CHouseAnchor kDefaultAnchor = {132, 112, 15};

// Holds 29 keys: index 0 is the default key, and indices 1..28 match upgrade kinds. The array size
// is bound to kUpgradeKindCount, so adding a kind means adding a key here.
const char* const kUpgradeKeys[kUpgradeKindCount + 1] = {
    "ZIS_HOUSE_UPGRADE_DEFAULT",
    "ZIS_HOUSE_UPGRADE_GRANITE_COUNTERTOP",
    "ZIS_HOUSE_UPGRADE_FIREPLACE",
    "ZIS_HOUSE_UPGRADE_GARAGE",
    "ZIS_HOUSE_UPGRADE_BATHROOM_SINK",
    "ZIS_HOUSE_UPGRADE_KITCHEN_REMODEL",
    "ZIS_HOUSE_UPGRADE_SUN_ROOM",
    "ZIS_HOUSE_UPGRADE_FINISHED_BASEMENT",
    "ZIS_HOUSE_UPGRADE_OFFICE",
    "ZIS_HOUSE_UPGRADE_BAMBOO_FLOOR",
    "ZIS_HOUSE_UPGRADE_HOME_THEATRE",
    "ZIS_HOUSE_UPGRADE_PORCH",
    "ZIS_HOUSE_UPGRADE_ATTIC_ROOM",
    "ZIS_HOUSE_UPGRADE_LIBRARY",
    "ZIS_HOUSE_UPGRADE_SPIRAL_STAIRCASE",
    "ZIS_HOUSE_UPGRADE_INDOOR_POOL",
    "ZIS_HOUSE_UPGRADE_FOUNTAIN",
    "ZIS_HOUSE_UPGRADE_RECORDING_STUDIO",
    "ZIS_HOUSE_UPGRADE_HEDGE_SCULPTURE",
    "ZIS_HOUSE_UPGRADE_CAR_SHOWROOM",
    "ZIS_HOUSE_UPGRADE_TEA_ROOM",
    "ZIS_HOUSE_UPGRADE_HEATED_POOL",
    "ZIS_HOUSE_UPGRADE_PLAYGROUND",
    "ZIS_HOUSE_UPGRADE_TENNIS_COURT",
    "ZIS_HOUSE_UPGRADE_LUXURY_SUITES",
    "ZIS_HOUSE_UPGRADE_SPA",
    "ZIS_HOUSE_UPGRADE_GRAND_FRWLROOM",
    "ZIS_HOUSE_UPGRADE_5STAR_RESTAURANT",
    "ZIS_HOUSE_UPGRADE_GARDEN_ATRIUM",
};

// Holds eight keys, one for each paint colour 1..8, which GetPaintColorText reads at colour - 1.
const char* const kColourKeys[] = {
    "ZIS_COLOR_BROWN", "ZIS_COLOR_LIGHTBLUE", "ZIS_COLOR_PINK",  "ZIS_COLOR_ORANGE",
    "ZIS_COLOR_RED",   "ZIS_COLOR_YELLOW",    "ZIS_COLOR_GREEN", "ZIS_COLOR_BLUE",
};

// A localisation key paired with the English text used when the key has no translation.
struct CDamageText {
  const char* key;
  const char* english;
};
// Holds four rows, one for each damage category 1..4, which GetDamageCategoryText reads at
// category - 1.
const CDamageText kDamageTexts[] = {
    {"ZIS_DAMAGE_CATEGORY_PLUMBING", "plumbing"},
    {"ZIS_DAMAGE_CATEGORY_ELECTRICAL", "electrical"},
    {"ZIS_DAMAGE_CATEGORY_STRUCTURAL", "structural"},
    {"ZIS_DAMAGE_CATEGORY_PEST", "pest"},
};

// Limits appeal to -95..95, so the rent factor in GetHouseModelRent stays between 5% and 195%. For
// example, an appeal of 120 becomes 95, and -200 becomes -95.
int ClampAppeal(int appeal) { return appeal < -95 ? -95 : appeal > 95 ? 95 : appeal; }

}  // namespace

// A non-empty localised text takes precedence over the English name. An empty text means
// localisation found nothing, or has not run yet.
const char* CHouseModel::GetName() const {
  const char* local = s_localName[EntryIndex(this)];
  return local[0] ? local : englishName;
}

// Follows the same rule as GetName, but reads the plural buffer and the English plural.
const char* CHouseModel::GetPluralName() const {
  const char* local = s_localPlural[EntryIndex(this)];
  return local[0] ? local : englishPlural;
}

// The level cut-offs are 13, 20 and 27. For example, mode 0 at level 12 gives 0, level 13 gives 1,
// and level 27 or above gives 3. Any non-zero selector always gives 0, whatever the level.
int GetHouseThemeVariant(int selector, int level) {
  if (selector != 0 || level < 13) return 0;
  if (level < 20) return 1;
  if (level < 27) return 2;
  return 3;
}

// GetHouseThemeVariant only returns 0..3, so the index always falls inside this four-value table.
// For example, level 22 in mode 0 gives variant 2, which pays 10000.
int GetTrainStationIncome(int selector, int level) {
  static const int kIncome[] = {2000, 5000, 10000, 20000};
  return kIncome[GetHouseThemeVariant(selector, level)];
}

// The result for model 40 depends on global state: g_nGameMode and the current level from
// g_LevelMgr. The same number can therefore return a different row, with a different price, as the
// level changes.
const CHouseModel* GetHouseModel(int model) {
  // This single test rejects negatives, numbers from 42 up, and the gap at 32.
  if (model < 0 || model >= kHouseModelCount || model == kModelNone) return nullptr;
  // Models 0..31 sit at their own row index.
  if (model < kModelNone) return &kCatalogue[model];
  // Models 33..39 move down by one to rows 32..38. For example, model 33 maps to 32 + 0 = row 32,
  // the park cinema, and model 39 maps to row 38, the Grand Hotel.
  if (model < kModelTrainStation) return &kCatalogue[kEntryAfterGap + (model - kModelParkCinema)];
  if (model == kModelTrainStation) {
    int variant = GetHouseThemeVariant(static_cast<int>(g_nGameMode), g_LevelMgr.GetLevel());
    return &kCatalogue[kEntryTrainStation + variant];
  }
  // Only model 41 gets this far, since 40 returns above and 42 and higher were rejected.
  return &kCatalogue[kEntryServiceStation];
}

// Reads only price[0], the price with no upgrades done. An unknown model costs 0.
int GetHouseModelPrice(const CPlot* plot, int model) {
  const CHouseModel* entry = GetHouseModel(model);
  if (!entry) return 0;
  int price = entry->price[0];
  // With ApplyPercent working as the header describes, a Bungalow (50000) on a prime plot costs
  // 60000. A null plot is never treated as prime.
  if (plot != nullptr && plot->IsPrime()) price = ApplyPercent(price, 120, 100);
  return price;
}

// Starts from rent[0], so rows without rent (buildings, shops, parks) answer 0 whatever the plot
// and appeal.
int GetHouseModelRent(const CPlot* plot, int model, int appeal) {
  const CHouseModel* entry = GetHouseModel(model);
  if (!entry) return 0;
  int rent = entry->rent[0];
  // The prime markup comes first, so the appeal applies to the marked-up rent. For example, a
  // Bungalow's 750 becomes 900 on a prime plot.
  if (plot != nullptr && plot->IsPrime()) rent = ApplyPercent(rent, 120, 100);
  int a = ClampAppeal(appeal);
  // Skipping appeal 0 keeps the 25 rounding from touching the plain rent. For example, a rent of
  // 900 with appeal 10 becomes 110% of 900, which is 990, rounded down to 975.
  if (a != 0) rent = ApplyPercent(rent, 100 + a, 25);
  return rent;
}

// Returns null for models without an entry, so callers must check the result before printing it.
const char* GetHouseModelName(int model) {
  const CHouseModel* entry = GetHouseModel(model);
  return entry ? entry->GetName() : nullptr;
}

// Returns null for models without an entry, as GetHouseModelName does.
const char* GetHouseModelPluralName(int model) {
  const CHouseModel* entry = GetHouseModel(model);
  return entry ? entry->GetPluralName() : nullptr;
}

// Clears both buffers of every row first, so a second call after a language change drops names the
// new language lacks.
void LocalizeHouseModelNames() {
  for (int i = 0; i < kHouseModelEntries; ++i) {
    s_localName[i][0] = '\0';
    s_localPlural[i][0] = '\0';
    const CHouseModel& entry = kCatalogue[i];
    // Rows not marked as localised keep empty buffers, so their English names stand.
    if (!entry.localized) continue;
    // The longest built key is the plural prefix plus a row key such as MRTYCORAMASTATUE, which
    // fits well within 96 bytes. snprintf truncates anything longer.
    char key[96];
    std::snprintf(key, sizeof key, "ZIS_HOUSE_NAME_%s", entry.key);
    // The default text passed here is empty, so a missing key leaves the buffer empty and GetName
    // falls back to English. The text is cut to kHouseNameSize bytes.
    GetLocText(key, s_localName[i], kHouseNameSize, "");
    std::snprintf(key, sizeof key, "ZIS_HOUSE_NAME_PLURAL_%s", entry.key);
    GetLocText(key, s_localPlural[i], kHouseNameSize, "");
  }
}

// Takes the first matching row. A model listed twice in kAnchors would have its later row ignored.
CHouseAnchor GetHouseModelAnchor(int model) {
  for (const CAnchorRow& row : kAnchors) {
    if (row.model == model) return row.anchor;
  }
  return kDefaultAnchor;
}

// The text lives in one static buffer, so a second call overwrites a pointer returned earlier. Any
// kind outside 1..28, including 0 and negatives, reads the default key at index 0.
const char* GetHouseUpgradeName(int kind) {
  static char s_text[126];
  const char* key = kUpgradeKeys[(kind >= 1 && kind <= kUpgradeKindCount) ? kind : 0];
  // A zero return from GetLocText replaces the buffer's contents with "None", so the result is
  // never left unset.
  if (GetLocText(key, s_text, sizeof s_text, "") == 0) std::strcpy(s_text, "None");
  return s_text;
}

// The buffer is cleared on every call, so a colour outside 1..8 gives an empty text rather than
// the previous call's result.
const char* GetPaintColorText(int colour) {
  static char s_text[61];
  s_text[0] = '\0';
  // For example, colour 3 reads kColourKeys[2].
  if (colour >= 1 && colour <= 8) GetLocText(kColourKeys[colour - 1], s_text, sizeof s_text, "");
  return s_text;
}

// The buffer holds kLocTextMax characters plus the terminator, and every call shares and
// overwrites it.
const char* GetDamageCategoryText(int category) {
  static char s_text[kLocTextMax + 1];
  s_text[0] = '\0';
  if (category >= 1 && category <= 4) {
    const CDamageText& text = kDamageTexts[category - 1];
    // The English word is passed as the default text. A category in range therefore yields that
    // word when the key has no translation.
    GetLocText(text.key, s_text, sizeof s_text, text.english);
  }
  return s_text;
}

// Returns string literals rather than a shared buffer, so results stay valid across calls.
// Severities other than 0 and 1 give an empty text.
const char* GetDamageSeverityText(int severity) {
  if (severity == 0) return "minor";
  if (severity == 1) return "major";
  return "";
}
