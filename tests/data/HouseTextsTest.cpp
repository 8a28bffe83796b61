// The shipped English texts name every upgrade kind, the default upgrade and every paint colour, so the
// upgrade and paint menus never fall back to "None" or an empty name.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/DataSet.h"
#include "engine/core/RezFileSource.h"
#include "engine/core/RezMgr.h"
#include "game/app/LocText.h"
#include "game/play/HouseModel.h"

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

}  // namespace
