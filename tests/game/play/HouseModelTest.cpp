// The house-model catalogue: model numbers to entries (the gap at 32, the train station's theme
// variants), spot rows and invariants over every row, prices and rents of plain models, anchors, and the
// texts by upgrade kind, paint colour, damage category and severity, localised and not.
#include "game/play/HouseModel.h"
#include "game/play/Plot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/app/GameFrame.h"
#include "game/app/LocText.h"
#include "game/play/LevelMgr.h"

namespace {

// Keeps the game mode, level and texts the catalogue reads, and puts them back.
class HouseModelTest : public ::testing::Test {
protected:
  // The saved mode, current level, level number and params are put back in TearDown. Each test
  // starts in mode 0 at level 1 with no loaded texts, so names are the built-in English ones.
  void SetUp() override {
    m_mode = g_nGameMode;
    m_currentLevel = g_nCurrentLevel;
    m_level = g_LevelMgr.GetLevel();
    m_params = g_LevelMgr.GetParams();
    g_nGameMode = 0;
    g_LevelMgr.SetLevelNumber(1);
    LoadTexts("");
  }
  // Freeing the info object and localising again returns every name to English, so texts from this
  // test do not reach later tests.
  void TearDown() override {
    g_nGameMode = m_mode;
    g_LevelMgr.SetLevelNumber(m_level);
    g_LevelMgr.GetParams() = m_params;
    g_nCurrentLevel = m_currentLevel;
    g_GameInfo.Free();
    LocalizeHouseModelNames();
  }
  // The merged info object holds only these [string] blocks, and the names are localised from them.
  void LoadTexts(const std::string& text) {
    // The info object is freed before each load, so blocks from an earlier LoadTexts call never
    // merge with the new ones. An empty text loads nothing but still relocalises.
    g_GameInfo.Free();
    if (!text.empty()) { ASSERT_TRUE(g_GameInfo.Load(text.c_str(), static_cast<int32_t>(text.size()))); }
    LocalizeHouseModelNames();
  }
  // Builds one [string] section holding an ID line and a val line.
  static std::string Block(const std::string& id, const std::string& val) {
    return "[string]\nID=" + id + "\nval=" + val + "\n";
  }

  DWORD m_mode = 0;
  int m_currentLevel = 1;
  int m_level = 1;
  CLevelParams m_params{};
};

// Model -1 is below the table, 32 is a gap and 42 is past the end. Each of these gets no entry,
// null names, price 0 and rent 0.
TEST_F(HouseModelTest, ModelNumbersMapOntoTheirEntries) {
  struct Case {
    int model;
    bool found;
    int category;
    const char* name;
    int price;
  } cases[] = {
      {-1, false, 0, nullptr, 0},
      {0, true, kCategoryEmptyPlot, "Empty Lot", 25000},
      {20, true, kCategoryBuilding, "Garden Center", 1100000},
      {21, true, kCategoryBuilding, "Refinery", 3000000},
      {22, true, kCategoryBuilding, "Business Center", 2400000},
      {31, true, kCategoryService, "Utility Co", 1500000},
      {32, false, 0, nullptr, 0},
      {33, true, kCategoryPark, "Cinema", 500000},
      {41, true, kCategoryBuilding, "Service Station", 1500000},
      {42, false, 0, nullptr, 0},
  };
  for (const Case& c : cases) {
    const CHouseModel* entry = GetHouseModel(c.model);
    ASSERT_EQ(entry != nullptr, c.found) << c.model;
    if (!entry) {
      EXPECT_EQ(GetHouseModelName(c.model), nullptr) << c.model;
      EXPECT_EQ(GetHouseModelPluralName(c.model), nullptr) << c.model;
      EXPECT_EQ(GetHouseModelPrice(nullptr, c.model), 0) << c.model;
      // A prime plot is used here so the check shows a missing entry gives rent 0 even where a
      // prime plot would raise it.
      CPlot prime;
      prime.Prime = 1;
      EXPECT_EQ(GetHouseModelRent(&prime, c.model, 50), 0) << c.model;
      continue;
    }
    EXPECT_EQ(entry->category, c.category) << c.model;
    EXPECT_STREQ(entry->GetName(), c.name) << c.model;
    EXPECT_STREQ(GetHouseModelName(c.model), c.name) << c.model;
    EXPECT_EQ(entry->price[0], c.price) << c.model;
  }
  // The building and the park both named Cinema share the key but not the entry.
  EXPECT_EQ(GetHouseModel(16)->category, kCategoryBuilding);
  // The comparison is by string content, so the keys are equal text even though the entries
  // differ.
  EXPECT_STREQ(GetHouseModel(16)->key, GetHouseModel(33)->key);
}

// The station's price, demolition refund and income follow a theme variant. In mode 0, levels 1–12
// give variant 0, 13–19 variant 1, 20–26 variant 2, and 27 and above variant 3. Mode 1 stays at
// variant 0 even at level 27.
TEST_F(HouseModelTest, TrainStationTakesTheThemeVariantOfModeAndLevel) {
  struct Case {
    DWORD mode;
    int level;
    int variant;
    int price;
    int refund;
    int income;
  } cases[] = {
      {0, 1, 0, 750000, 250, 2000},     {0, 12, 0, 750000, 250, 2000},   {0, 13, 1, 1250000, 300, 5000},
      {0, 19, 1, 1250000, 300, 5000},   {0, 20, 2, 1750000, 400, 10000}, {0, 26, 2, 1750000, 400, 10000},
      {0, 27, 3, 2500000, 550, 20000},  {0, 999, 3, 2500000, 550, 20000}, {1, 27, 0, 750000, 250, 2000},
      {1, 5, 0, 750000, 250, 2000},
  };
  for (const Case& c : cases) {
    // GetHouseModel takes no mode or level, so the entry it returns follows these globals. Both
    // are set before each lookup.
    g_nGameMode = c.mode;
    g_LevelMgr.SetLevelNumber(c.level);
    EXPECT_EQ(GetHouseThemeVariant(static_cast<int>(c.mode), c.level), c.variant) << c.mode << "/" << c.level;
    const CHouseModel* entry = GetHouseModel(kModelTrainStation);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->price[0], c.price) << c.mode << "/" << c.level;
    EXPECT_EQ(entry->demolishRefund, c.refund) << c.mode << "/" << c.level;
    EXPECT_EQ(GetHouseModelPrice(nullptr, kModelTrainStation), c.price) << c.mode << "/" << c.level;
    EXPECT_EQ(GetTrainStationIncome(static_cast<int>(c.mode), c.level), c.income) << c.mode << "/" << c.level;
  }
}

// Each row compares category, key, plural, the five prices and rents, the permit and nine job
// costs. Each brace triple fills a CHouseJobCost in declaration order, and an omitted or empty
// triple is all zero. For example, the Workshop row stops after construct, so its inspect, paint,
// landscape and restore costs are zero.
TEST_F(HouseModelTest, SpotRowsOfEveryCategoryAndSpecialModel) {
  struct Case {
    int model;
    int category;
    const char* key;
    const char* plural;
    int price[5];
    int rent[5];
    int permit;
    CHouseJobCost upgrade4, repair1, demolish;
    int refund;
    CHouseJobCost construct, inspect, paint, landscape, restore;
  } cases[] = {
      {0, kCategoryEmptyPlot, "LOT", "Empty Lots", {25000}, {0}, 0, {}, {}, {}, 0, {}, {}, {}, {}, {}},
      {1, kCategoryHouse, "1BR", "Bungalows", {50000, 55000, 60000, 65000, 70000}, {750, 900, 1200, 1650, 2250},
       2000, {2, 12, 60}, {1, 10, 25}, {2, 10, 0}, 25, {1, 12, 75}, {1, 10, 0}, {1, 8, 10}, {1, 9, 15},
       {1, 10, 50}},
      {3, kCategoryHouse, "3BR", "Townhomes", {150000, 165000, 180000, 195000, 211000},
       {3000, 3600, 4800, 6600, 9000}, 7500, {3, 15, 240}, {3, 10, 90}, {3, 10, 0}, 100, {3, 15, 300},
       {2, 12, 0}, {2, 12, 50}, {2, 14, 60}, {3, 10, 200}},
      {6, kCategoryHouse, "6BR", "Palaces", {1200000, 1320000, 1440000, 1560000, 1680000},
       {25000, 30000, 40000, 50000, 60000}, 60000, {5, 18, 2000}, {8, 12, 750}, {9, 10, 0}, 500, {9, 15, 2500},
       {6, 12, 0}, {5, 12, 220}, {5, 15, 225}, {9, 14, 1500}},
      {8, kCategoryBuilding, "WORKSHOP", "Workshops", {1000000}, {0}, 0, {}, {}, {3, 20, 0}, 150, {3, 15, 900}},
      {10, kCategoryService, "PHNLUCKETOFFICE", "PH&Lucket Offices", {1500000}, {0}, 0, {}, {}, {6, 20, 0}, 550,
       {7, 20, 1700}},
      {11, kCategoryBuilding, "LIBRARY", "Libraries", {1250000}, {0}, 0, {}, {}, {5, 20, 0}, 250, {5, 20, 1500}},
      {12, kCategoryService, "WATERWORKS", "Water Works", {1500000}, {0}, 0, {}, {}, {4, 10, 0}, 150,
       {4, 10, 1000}},
      {20, kCategoryBuilding, "GARDEN", "Garden Centers", {1100000}, {0}, 0, {}, {}, {5, 20, 0}, 250,
       {5, 17, 1000}},
      {21, kCategoryBuilding, "REFINERY", "Refineries", {3000000}, {0}, 0, {}, {}, {5, 20, 0}, 500, {5, 20, 2400}},
      {22, kCategoryBuilding, "BUSINESS", "Business Centers", {2400000}, {0}, 0, {}, {}, {5, 20, 0}, 350,
       {5, 20, 1800}},
      {24, kCategoryPark, "PICNICPARK", "Picnic Parks", {250000}, {0}, 0, {}, {2, 8, 0}, {5, 11, 0}, 150,
       {5, 11, 700}},
      {29, kCategoryShop, "BOOKSTORE", "Bookstores", {2000000}, {0}, 0, {}, {}, {5, 14, 0}, 250, {5, 14, 1250}},
      {31, kCategoryService, "UTILITYCO", "Utility Cos", {1500000}, {0}, 0, {}, {}, {6, 12, 0}, 250,
       {6, 12, 1500}},
      {33, kCategoryPark, "CINEMA", "Cinemas", {500000}, {0}, 0, {}, {1, 7, 0}, {5, 10, 0}, 200, {5, 10, 1000}},
      {36, kCategoryPark, "MRTYCORAMASTATUE", "Mr. Tycorama Statues", {1250000}, {0}, 0, {}, {1, 7, 0},
       {5, 13, 0}, 350, {5, 13, 1800}},
      {37, kCategoryHotel, "INN", "Inns", {165000, 180000, 195000, 211000, 233000}, {3500, 4200, 5300, 7000, 9800},
       7500, {3, 15, 240}, {3, 10, 100}, {3, 10, 0}, 150, {3, 15, 450}, {2, 12, 0}, {2, 12, 60}, {}, {}},
      {39, kCategoryHotel, "GRANDHOTEL", "Grand Hotels", {1800000, 2120000, 2340000, 2560000, 2780000},
       {30000, 40000, 55000, 70000, 85000}, 60000, {6, 18, 2200}, {9, 12, 900}, {9, 10, 0}, 800, {11, 15, 3500},
       {7, 12, 0}, {7, 12, 300}, {}, {}},
      {41, kCategoryBuilding, "AUTOREPAIR", "Service Stations", {1500000}, {0}, 0, {}, {}, {9, 20, 0}, 500,
       {8, 20, 2000}},
  };
  // Compares the three cost fields one by one.
  auto same = [](const CHouseJobCost& a, const CHouseJobCost& b) {
    return a.workers == b.workers && a.seconds == b.seconds && a.materials == b.materials;
  };
  for (const Case& c : cases) {
    const CHouseModel* e = GetHouseModel(c.model);
    ASSERT_NE(e, nullptr) << c.model;
    EXPECT_EQ(e->category, c.category) << c.model;
    EXPECT_STREQ(e->key, c.key) << c.model;
    EXPECT_STREQ(e->GetPluralName(), c.plural) << c.model;
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(e->price[i], c.price[i]) << c.model << " price " << i;
      EXPECT_EQ(e->rent[i], c.rent[i]) << c.model << " rent " << i;
    }
    EXPECT_EQ(e->permitPrice, c.permit) << c.model;
    EXPECT_TRUE(same(e->upgrade[3], c.upgrade4)) << c.model;
    EXPECT_TRUE(same(e->repair[1], c.repair1)) << c.model;
    EXPECT_TRUE(same(e->demolish, c.demolish)) << c.model;
    EXPECT_EQ(e->demolishRefund, c.refund) << c.model;
    EXPECT_TRUE(same(e->construct, c.construct)) << c.model;
    EXPECT_TRUE(same(e->inspect, c.inspect)) << c.model;
    EXPECT_TRUE(same(e->paint, c.paint)) << c.model;
    EXPECT_TRUE(same(e->landscape, c.landscape)) << c.model;
    EXPECT_TRUE(same(e->restore, c.restore)) << c.model;
  }
}

// Which job columns a row has, by category: houses all of them, hotels all but landscape and restore,
// parks the cleaning option, and every model but the empty lot a demolition and a construction.
TEST_F(HouseModelTest, InvariantsHoldOverEveryRow) {
  // A job counts as present when it has workers and seconds. Materials may still be zero, as with
  // inspect and demolish. empty requires all three to be zero.
  auto present = [](const CHouseJobCost& job) { return job.workers > 0 && job.seconds > 0; };
  auto empty = [](const CHouseJobCost& job) { return job.workers == 0 && job.seconds == 0 && job.materials == 0; };
  int entries = 0;
  // These four levels are the first of each station variant in mode 0, which SetUp selects. The
  // station is therefore checked once per variant.
  for (int variantLevel : {1, 13, 20, 27}) {
    g_LevelMgr.SetLevelNumber(variantLevel);
    for (int model = 0; model < kHouseModelCount; ++model) {
      const CHouseModel* e = GetHouseModel(model);
      // Within the model range, kModelNone is the one number with no entry.
      ASSERT_EQ(e != nullptr, model != kModelNone) << model;
      if (!e) continue;
      // Other models are counted only at level 1, so each of their entries is counted once. The
      // station adds four entries, one per variant.
      if (model != kModelTrainStation && variantLevel != 1) continue;
      ++entries;
      const bool upgradable = e->category == kCategoryHouse || e->category == kCategoryHotel;
      EXPECT_GT(e->price[0], 0) << model;
      EXPECT_EQ(e->inspect.materials, 0) << model;
      // Houses and hotels need strictly rising prices and rents over their five tiers. Every other
      // category has zeros after tier 0.
      for (int i = 1; i < 5; ++i) {
        if (upgradable) {
          EXPECT_GT(e->price[i], e->price[i - 1]) << model << " price " << i;
          EXPECT_GT(e->rent[i], e->rent[i - 1]) << model << " rent " << i;
        } else {
          EXPECT_EQ(e->price[i], 0) << model << " price " << i;
          EXPECT_EQ(e->rent[i], 0) << model << " rent " << i;
        }
      }
      EXPECT_EQ(e->permitPrice > 0, upgradable) << model;
      EXPECT_EQ(e->rent[0] > 0, upgradable) << model;
      for (const CHouseJobCost& job : e->upgrade) EXPECT_EQ(present(job), upgradable) << model;
      EXPECT_EQ(present(e->repair[0]), upgradable) << model;
      // Parks also have a second repair option, which uses no materials.
      EXPECT_EQ(present(e->repair[1]), upgradable || e->category == kCategoryPark) << model;
      if (e->category == kCategoryPark) { EXPECT_EQ(e->repair[1].materials, 0) << model; }
      EXPECT_EQ(present(e->inspect), upgradable) << model;
      EXPECT_EQ(present(e->paint), upgradable) << model;
      EXPECT_EQ(present(e->landscape), e->category == kCategoryHouse) << model;
      EXPECT_EQ(present(e->restore), e->category == kCategoryHouse) << model;
      EXPECT_EQ(present(e->demolish), model != kModelEmptyLot) << model;
      EXPECT_EQ(e->demolish.materials, 0) << model;
      EXPECT_EQ(e->demolishRefund > 0, model != kModelEmptyLot) << model;
      EXPECT_EQ(present(e->construct) && e->construct.materials > 0, model != kModelEmptyLot) << model;
      // The empty lot has no demolition, construction or second repair.
      if (model == kModelEmptyLot) {
        EXPECT_TRUE(empty(e->demolish) && empty(e->construct) && empty(e->repair[1])) << model;
      }
    }
  }
  EXPECT_EQ(entries, kHouseModelEntries - 1);  // every entry but the Hospital, which no model reaches
}

// A prime plot raises price and rent by a fifth: 50000 becomes 60000 and 750 becomes 900. Appeal
// then scales the rent by 100 plus appeal percent, and the result is rounded down to a multiple of
// 25. Models 7 and 9 keep their price on a prime plot and earn no rent, and the empty lot's 25000
// becomes 30000.
TEST_F(HouseModelTest, PlainPriceAndRentTakePrimeAndAppeal) {
  struct Case {
    bool prime;
    int model;
    int appeal;
    int price;
    int rent;
  } cases[] = {
      {false, 1, 0, 50000, 750},   {true, 1, 0, 60000, 900},     {false, 1, 10, 50000, 825},
      {false, 1, -10, 50000, 675}, {false, 1, 100, 50000, 1450},  // 750 × 195% = 1462, down to 1450
      {false, 1, -100, 50000, 25},  // 750 × 5% = 37, down to 25
      {true, 2, 33, 90000, 2375},   // 1500 → 1800 → 2394, down to 2375
      {true, 3, 0, 180000, 3600},   {false, 7, 50, 1500000, 0},   {true, 0, 0, 30000, 0},
      {true, 9, 0, 1500000, 0},
  };
  for (const Case& c : cases) {
    CPlot plot;
    // Prime here is 99, where the earlier test used 1. Both count as prime.
    plot.Prime = c.prime ? 99 : 0;
    EXPECT_EQ(GetHouseModelPrice(&plot, c.model), c.price) << c.model << " " << c.prime << " " << c.appeal;
    EXPECT_EQ(GetHouseModelRent(&plot, c.model, c.appeal), c.rent) << c.model << " " << c.prime << " " << c.appeal;
  }
}

// Each anchor is an x, y and depth. Out-of-range models -5 and 42 and gap model 32 return the same
// 132, 112, 15 as models 11, 28 and 40.
TEST_F(HouseModelTest, AnchorsByModel) {
  struct Case {
    int model, x, y, depth;
  } cases[] = {
      {0, 108, 78, 34},  {1, 84, 84, 26},    {6, 144, 142, 5},  {10, 91, 74, 32},  {11, 132, 112, 15},
      {19, 144, 106, 17}, {22, 144, 131, 5}, {23, 122, 118, 3}, {28, 132, 112, 15}, {29, 133, 111, 18},
      {31, 120, 94, 20}, {32, 132, 112, 15}, {33, 142, 120, 10}, {35, 142, 132, 4}, {36, 142, 90, 21},
      {40, 132, 112, 15}, {42, 132, 112, 15}, {-5, 132, 112, 15},
  };
  for (const Case& c : cases) {
    CHouseAnchor a = GetHouseModelAnchor(c.model);
    EXPECT_EQ(a.x, c.x) << c.model;
    EXPECT_EQ(a.y, c.y) << c.model;
    EXPECT_EQ(a.depth, c.depth) << c.model;
  }
}

TEST_F(HouseModelTest, UpgradeNamesFallBackToNoneAndTheDefaultKey) {
  // The FIREPLACE text is empty and the OFFICE text is 200 characters long, to test the fallback
  // and truncation paths.
  LoadTexts(Block("ZIS_HOUSE_UPGRADE_GRANITE_COUNTERTOP", "Granite Countertop") +
            Block("ZIS_HOUSE_UPGRADE_GARDEN_ATRIUM", "Garden Atrium") +
            Block("ZIS_HOUSE_UPGRADE_DEFAULT", "Upgrade") + Block("ZIS_HOUSE_UPGRADE_FIREPLACE", "") +
            Block("ZIS_HOUSE_UPGRADE_OFFICE", std::string(200, 'o')));
  struct Case {
    int kind;
    std::string name;
  } cases[] = {
      {1, "Granite Countertop"}, {28, "Garden Atrium"}, {0, "Upgrade"},           {29, "Upgrade"},
      {-3, "Upgrade"},           {2, "None"},           {3, "None"},              {8, std::string(125, 'o')},
  };
  for (const Case& c : cases) EXPECT_EQ(GetHouseUpgradeName(c.kind), c.name) << c.kind;
  LoadTexts("");
  // With no texts loaded, even the DEFAULT key is missing, so the fallback becomes "None".
  EXPECT_STREQ(GetHouseUpgradeName(0), "None");
}

TEST_F(HouseModelTest, ColourAndDamageTexts) {
  LoadTexts(Block("ZIS_COLOR_BROWN", "Brown") + Block("ZIS_COLOR_BLUE", std::string(80, 'b')) +
            Block("ZIS_DAMAGE_CATEGORY_PEST", "termites"));
  struct ColourCase {
    int colour;
    std::string text;
  } colours[] = {{0, ""}, {1, "Brown"}, {2, ""}, {8, std::string(60, 'b')}, {9, ""}, {-1, ""}};
  for (const ColourCase& c : colours) EXPECT_EQ(GetPaintColorText(c.colour), c.text) << c.colour;

  struct DamageCase {
    int category;
    const char* text;
  } damages[] = {{0, ""}, {1, "plumbing"}, {2, "electrical"}, {3, "structural"}, {4, "termites"}, {5, ""}};
  for (const DamageCase& c : damages) EXPECT_STREQ(GetDamageCategoryText(c.category), c.text) << c.category;

  // Severity 0 is minor and 1 is major. Any other value gives an empty string.
  EXPECT_STREQ(GetDamageSeverityText(0), "minor");
  EXPECT_STREQ(GetDamageSeverityText(1), "major");
  EXPECT_STREQ(GetDamageSeverityText(2), "");
  EXPECT_STREQ(GetDamageSeverityText(-1), "");
}

TEST_F(HouseModelTest, LocalisedNamesReplaceOnlyTheListedEntries) {
  const std::string longName(100, 'x');
  // Names are looked up as ZIS_HOUSE_NAME_ plus the model key, and plurals as
  // ZIS_HOUSE_NAME_PLURAL_ plus the key. Singular and plural are replaced separately, so a model
  // can get one without the other.
  LoadTexts(Block("ZIS_HOUSE_NAME_1BR", "Cottage") + Block("ZIS_HOUSE_NAME_PLURAL_1BR", "Cottages") +
            Block("ZIS_HOUSE_NAME_LIBRARY", "Bibliothek") + Block("ZIS_HOUSE_NAME_2BR", "") +
            Block("ZIS_HOUSE_NAME_PLURAL_2BR", "Farms") + Block("ZIS_HOUSE_NAME_BANK", longName) +
            Block("ZIS_HOUSE_NAME_UTILITYCO", "Power Co") + Block("ZIS_HOUSE_NAME_GARDEN", "Nursery"));
  struct Case {
    int model;
    const char* name;
    const char* plural;
  } cases[] = {
      {1, "Cottage", "Cottages"},
      {11, "Library", "Libraries"},  // not among the localised entries
      {2, "Farmhouse", "Farms"},     // an empty text keeps the English name
      {31, "Power Co", "Utility Cos"},
      {20, "Nursery", "Garden Centers"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(GetHouseModelName(c.model), c.name) << c.model;
    EXPECT_STREQ(GetHouseModelPluralName(c.model), c.plural) << c.model;
  }
  // A name longer than the buffer is cut to kHouseNameSize - 1 characters, which leaves room for
  // the terminator.
  EXPECT_EQ(std::string(GetHouseModelName(7)), longName.substr(0, kHouseNameSize - 1));

  // Localising again from a language without these texts puts the English names back.
  LoadTexts(Block("ZIS_HOUSE_NAME_PLURAL_1BR", "Huts"));
  EXPECT_STREQ(GetHouseModelName(1), "Bungalow");
  EXPECT_STREQ(GetHouseModelPluralName(1), "Huts");
  EXPECT_STREQ(GetHouseModelName(7), "Bank");
}

}  // namespace
