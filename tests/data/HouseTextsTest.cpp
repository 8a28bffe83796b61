// The shipped English texts name every upgrade kind, the default upgrade and every paint colour, so the
// upgrade and paint menus never fall back to "None" or an empty name; the help page on upgrading gives the
// number of upgrades a house takes as the rules give it; and what a damaged or flooded house shows says it
// pays no rent.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/DataSet.h"
#include "engine/core/RezFileSource.h"
#include "engine/core/RezMgr.h"
#include "game/app/LocText.h"
#include "engine/core/ZekInfo.h"
#include "game/play/HouseModel.h"
#include "game/play/LevelMgr.h"
#include "game/play/Property.h"

namespace {

TEST(HouseTexts, EveryUpgradeKindAndPaintColourHasAnEnglishName) {
  CRezMgr rez;
  ASSERT_TRUE(rez.Open(DataFolder()));
  CRezFileSource source(&rez);
  g_GameInfo.Free();
  ASSERT_TRUE(g_GameInfo.Load("INFO\\LANG-ENGLISH.ZIF", &source));

  std::set<std::string> upgrades;
  for (int kind = 0; kind <= kUpgradeKindCount; ++kind) {
    const std::string name = GetHouseUpgradeName(kind);
    EXPECT_NE(name, "None") << kind;
    EXPECT_FALSE(name.empty()) << kind;
    upgrades.insert(name);
  }
  EXPECT_EQ(upgrades.size(), static_cast<size_t>(kUpgradeKindCount + 1)) << "each kind its own name";
  EXPECT_EQ(std::string(GetHouseUpgradeName(kUpgradeKindCount + 1)), GetHouseUpgradeName(0));

  std::set<std::string> colours;
  for (int colour = 1; colour <= 8; ++colour) {
    const std::string text = GetPaintColorText(colour);
    EXPECT_FALSE(text.empty()) << colour;
    colours.insert(text);
  }
  EXPECT_EQ(colours.size(), 8u);
  g_GameInfo.Free();
}

// On every career level and casual map a house takes the same number of upgrades, its permit bought or not
// (a fourth waits for levels from 999 on, which no table reaches), and the house menu then calls it fully
// upgraded: the help page on upgrading gives that number, and no other.
TEST(HouseTexts, TheHelpGivesTheUpgradesAHouseTakesOnEveryLevel) {
  const char* const kCounts[] = {"no", "one", "two", "three", "four"};
  int most = -1;
  for (int mode = 0; mode <= 1; ++mode) {
    for (int level = 1; level <= (mode == 0 ? CLevelMgr::kCareerLevels : CLevelMgr::kCasualMaps); ++level) {
      SCOPED_TRACE(testing::Message() << (mode == 0 ? "career level " : "casual map ") << level);
      g_LevelMgr.SetLevel(level, mode);
      CProperty house;
      ASSERT_TRUE(house.Init(0, kModelBungalow, kOwnerPlayer));
      house.PermitBought = true;
      int done = 0;
      while (done < 5 && house.CanUpgrade() && house.AddUpgrade()) ++done;
      EXPECT_TRUE(house.IsFullyUpgraded());
      if (most < 0) most = done;
      EXPECT_EQ(done, most);
    }
  }
  g_LevelMgr.SetLevel(1, 0);
  ASSERT_GE(most, 1);
  ASSERT_LE(most, 4);
  CZekInfo english;
  ASSERT_TRUE(LoadDataInfo("INFO/LANG-ENGLISH.ZIF", &english));
  const std::string body = english.GetString("text", "id", "HELP_PAGE_9_BODY", "val", "");
  ASSERT_FALSE(body.empty());
  EXPECT_NE(body.find(std::string("up to ") + kCounts[most] + " upgrades"), std::string::npos) << body;
  for (int count = 1; count <= 4; ++count)
    if (count != most) { EXPECT_EQ(body.find(std::string(kCounts[count]) + " upgrades"), std::string::npos) << body; }
}

// A damaged or flooded house pays no rent until it is seen to (the payday counts houses in their normal
// state only), and a rent goal counts the next payday: the damaged house's menu, the help page on repairs and
// the water crew's menu say so where the player meets the house.
TEST(HouseTexts, ADamagedOrFloodedHouseSaysItPaysNoRent) {
  CZekInfo english;
  ASSERT_TRUE(LoadDataInfo("INFO/LANG-ENGLISH.ZIF", &english));
  for (const char* key : {"ZIS_HOUSE_1", "ZIS_RESPOND_WATER_CAN", "ZIS_RESPOND_WATER_CANT"}) {
    const std::string text = english.GetString("string", "ID", key, "val", "");
    EXPECT_NE(text.find("pays no rent"), std::string::npos) << key << ": " << text;
  }
  const std::string help = english.GetString("text", "id", "HELP_PAGE_10_BODY", "val", "");
  EXPECT_NE(help.find("pays no rent"), std::string::npos) << help;
}

}  // namespace
