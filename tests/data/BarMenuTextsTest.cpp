// The shipped texts of the paint, plot, materials and money menus: every key the menus draw has a text
// whose conversions take the values the menu gives it (a missing key would draw nothing, a conversion of
// the wrong kind would show as "%d"), the money tab names its two incomes for what they are on every level,
// with or without a rent goal, and the worker has a line for every refusal of these menus; and no English
// text writes the article "a" before a name it fills in.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "data/DataSet.h"
#include "engine/core/RezFileSource.h"
#include "engine/core/RezMgr.h"
#include "engine/core/ZekInfo.h"
#include "game/app/LocText.h"

namespace {

TEST(BarMenuTexts, EveryMenuTextTakesItsValuesAndEveryRefusalHasALine) {
  CRezMgr rez;
  ASSERT_TRUE(rez.Open(DataFolder()));
  CRezFileSource source(&rez);
  g_GameInfo.Free();
  ASSERT_TRUE(g_GameInfo.Load("INFO\\LANG-ENGLISH.ZIF", &source));
  // Keys by the number of texts they are formatted with.
  std::vector<std::string> plain = {"ZIS_PAINT_8", "ZIS_GENERAL_LOT_VALUE", "ZIS_GENERAL_MATERIALS",
                                    "ZIS_GENERAL_MONEY_AND_GOALS", "ZIS_MATERIALS_1", "ZIS_MATERIALS_2",
                                    "ZIS_MATERIALS_3", "ZIS_MATERIALS_4", "ZIS_MONEY_3", "ZIS_MONEY_4"};
  std::vector<std::string> one = {"ZIS_PAINT_6", "ZIS_PAINT_7", "ZIS_MATERIALS_DELIVER_1", "ZIS_MONEY_1",
                                  "ZIS_MONEY_2"};
  for (int n = 1; n <= 32; ++n)
    if (n != 18) one.push_back("ZIS_PLOT_" + std::to_string(n));  // the plot bodies all get the price
  const std::vector<std::string> two = {"ZIS_MATERIALS_5", "ZIS_MATERIALS_6"};
  auto check = [](const std::string& key, int values) {
    char text[kLocTextMax + 1];
    const int length = values == 0 ? FormatLocText(text, key.c_str())
                       : values == 1 ? FormatLocText(text, key.c_str(), "$1")
                                     : FormatLocText(text, key.c_str(), "1", "$2");
    EXPECT_GT(length, 3) << key;
    EXPECT_EQ(std::string(text).find('%'), std::string::npos) << key << ": " << text;
  };
  for (const std::string& key : plain) check(key, 0);
  for (const std::string& key : one) check(key, 1);
  for (const std::string& key : two) check(key, 2);
  // The money tab's two incomes: the first is what the next payday pays (damage and running jobs lower
  // it), the second what it waits for. The same lines show on levels and maps without a rent goal, so
  // neither names a goal; the rent goal, where there is one, speaks of the payday the first line names.
  char income[kLocTextMax + 1];
  ASSERT_GT(FormatLocText(income, "ZIS_MONEY_1", "$1"), 0);
  EXPECT_NE(std::string(income).find("payday"), std::string::npos) << income;
  EXPECT_EQ(std::string(income).find("goal"), std::string::npos) << income;
  ASSERT_GT(FormatLocText(income, "ZIS_MONEY_2", "$1"), 0);
  EXPECT_NE(std::string(income).find("repairs"), std::string::npos) << income;
  EXPECT_EQ(std::string(income).find("goal"), std::string::npos) << income;
  ASSERT_GT(FormatLocText(income, "ZIS_GOAL_RENT_1", "$1"), 0);
  EXPECT_NE(std::string(income).find("payday"), std::string::npos) << income;
  char discount[kLocTextMax + 1];
  EXPECT_LE(CopyLocText(discount, "ZIS_MATERIALS_2"), 59);
  g_GameInfo.Free();

  CZekInfo worker;
  ASSERT_TRUE(worker.Load("TALKS\\WORKER.ZIF", &source));
  for (const char* topic :
       {"Worker_AlreadyPaintedThatColor", "Worker_CantPerformActionBecauseLotIsForSale",
        "Worker_CantBuyLotBecauseYouOwnIt", "Worker_CantAffordLot", "Worker_LotNotForSale", "Worker_NotTheOwnerOfLot",
        "Worker_CantBuyMaterialsOnTutorial", "Worker_CantBuyMaterials"})
    EXPECT_NE(worker.GetString(topic, nullptr, nullptr, "text1", nullptr), nullptr) << topic;
}

// A name the game fills in may start with a vowel (the Ice Rink, the Inn), so no English text puts the
// article "a" before one: "BUILDING A ICE RINK" was the job heading of a landmark under construction.
TEST(BarMenuTexts, NoTextPutsTheArticleABeforeANameItFillsIn) {
  CZekInfo english;
  ASSERT_TRUE(LoadDataInfo("INFO/LANG-ENGLISH.ZIF", &english));
  const std::regex article("(^|[^A-Za-z])[Aa] %[-0-9.]*s");
  int texts = 0;
  for (CZekInfoType* type = english.GetFirstType(); type != nullptr; type = type->GetNext())
    for (const CZekInfoBlock* block = type->GetFirstBlock(); block != nullptr; block = block->GetNext()) {
      const std::string text = block->GetString("val", "");
      ++texts;
      EXPECT_FALSE(std::regex_search(text, article))
          << block->GetString("ID", block->GetString("id", "")) << ": " << text;
    }
  EXPECT_GT(texts, 500);
}

}  // namespace
