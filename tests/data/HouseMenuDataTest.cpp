// The shipped data behind the house, hotel and job-in-progress menus: every worker topic a refused click
// can choose is in the worker's talk file, every text key of the panels is in the English texts, and
// every picture the menus name is in the archive.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "data/DataSet.h"
#include "engine/core/ZekInfo.h"
#include "game/play/HouseModel.h"
#include "game/play/Player.h"
#include "game/play/Plot.h"
#include "game/playui/BarMenuHouseRules.h"
#include "game/playui/BarMenuJobInProgress.h"

namespace {

// The IDs of the file's text blocks.
std::set<std::string> TextKeys(const CZekInfo& info) {
  // Only blocks of type "string" are read; a file without that type gives an empty set, and a
  // block without an ID adds "".
  std::set<std::string> keys;
  const CZekInfoType* strings = info.FindType("string");
  for (CZekInfoBlock* b = strings != nullptr ? strings->GetFirstBlock() : nullptr; b != nullptr; b = b->GetNext())
    keys.insert(b->GetString("ID", ""));
  return keys;
}

TEST(HouseMenuData, EveryRefusalTopicIsInTheWorkersTalks) {
  // Collects every topic a refused command can pick, over 2×2×2×16 = 128 plots, each tried with
  // every command from kCmdHouseBuy to kCmdHouseRestore.
  std::set<std::string> topics;
  for (bool hotel : {false, true})
    for (int owner : {kOwnerCity, kOwnerPlayer})
      for (int state : {kPlotNormal, kPlotForSale})
        for (unsigned extras = 0; extras < 16; ++extras) {
          CPlot plot;
          plot.Index = 0;
          ASSERT_TRUE(plot.Property.Init(0, hotel ? 37 : 1, owner));
          plot.State = state;
          // The extras bits are: 1 for pest damage, 2 for inspected, 4 for landscaped and 8 for
          // all three upgrades done.
          plot.Property.DamageCategory = (extras & 1) ? kDamagePest : kDamageNone;
          plot.Property.Inspected = (extras & 2) != 0;
          plot.Property.Landscaped = (extras & 4) != 0;
          for (int i = 0; i < 3 && (extras & 8); ++i) plot.Property.Upgrades[i].done = true;
          for (int id = kCmdHouseBuy; id <= kCmdHouseRestore; ++id)
            if (const char* topic = ChooseHouseRefusalTopic(id, plot, hotel)) topics.insert(topic);
        }
  // The set drops duplicates; this count pins the number of distinct topics, so adding or removing
  // one means updating it.
  EXPECT_EQ(topics.size(), 29u);
  CZekInfo talks;
  ASSERT_TRUE(LoadDataInfo("TALKS/WORKER.ZIF", &talks));
  // Each topic must be a type of the worker talk file.
  for (const std::string& topic : topics) EXPECT_NE(talks.FindType(topic.c_str()), nullptr) << topic;
}

TEST(HouseMenuData, EveryPanelTextIsInTheEnglishTexts) {
  std::vector<std::string> keys = {"ZIS_HOUSE_RUNDOWN"};
  for (int n = 1; n <= 69; ++n)
    if (n != 50 && n != 51) keys.push_back("ZIS_HOUSE_" + std::to_string(n));
  for (int n = 1; n <= 4; ++n) keys.push_back("ZIS_PAINT_" + std::to_string(n));
  for (const char* label : {"RENTAL_INCOME", "HOUSE_VALUE", "HOTEL_VALUE", "UPGRADED_INCOME", "UPGRADED_VALUE",
                            "PAINTED_INCOME", "PAINTED_VALUE", "LANDSCAPED_INCOME", "LANDSCAPED_VALUE"})
    keys.push_back(std::string("ZIS_GENERAL_") + label);
  CZekInfo texts;
  ASSERT_TRUE(LoadDataInfo("INFO/LANG-ENGLISH.ZIF", &texts));
  const std::set<std::string> shipped = TextKeys(texts);
  for (const std::string& key : keys) EXPECT_EQ(shipped.count(key), 1u) << key;
}

// A damaged house cannot go on the market: its Sell button is grey. The panel of that button and the help
// page on selling say so; they once said it sold for less, which no player could try.
TEST(HouseMenuData, TheSellingTextsSayADamagedHouseCannotBeListed) {
  CPlot plot;
  plot.Index = 0;
  ASSERT_TRUE(plot.Property.Init(0, kModelBungalow, kOwnerPlayer));
  plot.Property.DamageCategory = kDamagePest;
  plot.State = kPlotDamaged;
  const HouseMenuLevel level{1, 1, false};
  HouseButton row[kHouseButtonMax];
  // A pest-damaged house owned by the player is expected to put Sell first, greyed out.
  const int n = ChooseHouseButtons(plot, false, level, row);
  ASSERT_GT(n, 0);
  EXPECT_EQ(row[0].id, kCmdHouseSell);
  EXPECT_TRUE(row[0].disabled);
  CPlayer player;
  HouseDescription d{};
  ASSERT_TRUE(DecideHouseDescription(kCmdHouseSell, plot, player, level, false, &d));
  ASSERT_NE(d.bodyKey, nullptr);
  CZekInfo english;
  ASSERT_TRUE(LoadDataInfo("INFO/LANG-ENGLISH.ZIF", &english));
  // The panel body is read from the "string" blocks by "ID", while the help page is read from the
  // "text" blocks by lowercase "id".
  const std::string panel = english.GetString("string", "ID", d.bodyKey, "val", "");
  const std::string help = english.GetString("text", "id", "HELP_PAGE_16_BODY", "val", "");
  for (const std::string& text : {panel, help}) {
    EXPECT_NE(text.find("damaged house cannot"), std::string::npos) << text;
    EXPECT_EQ(text.find("for less"), std::string::npos) << text;
  }
}

TEST(HouseMenuData, EveryPictureTheMenusNameIsInTheArchive) {
  const std::vector<std::string> paths = ListDataPaths(false);
  // For example, "GAME_BAR_MENUS_HOUSE" frame 3 becomes "GAME/BAR/MENUS/HOUSE", then
  // "GAME/IMAGES/BAR/MENUS/HOUSE/3.PNG". binary_search needs paths in ascending order.
  auto has = [&](std::string set, int frame) {
    // GAME_BAR_X_Y frame n is the archive file GAME/IMAGES/BAR/X/Y/n.PNG.
    std::replace(set.begin(), set.end(), '_', '/');
    set.insert(set.find('/') + 1, "IMAGES/");
    return std::binary_search(paths.begin(), paths.end(), set + "/" + std::to_string(frame) + ".PNG");
  };
  std::vector<std::string> sets;
  // Button rows of 2×2×2×3 = 24 plots: look 0 is plain, 1 is painted and 2 is rundown.
  for (bool hotel : {false, true})
    for (int owner : {kOwnerCity, kOwnerPlayer})
      for (int state : {kPlotNormal, kPlotForSale})
        for (int look = 0; look < 3; ++look) {
          CPlot plot;
          plot.Index = 0;
          ASSERT_TRUE(plot.Property.Init(0, hotel ? 37 : 1, owner));
          plot.State = state;
          plot.Property.PaintColor = look == 1 ? 1 : 0;
          plot.Property.Rundown = look == 2;
          HouseButton row[kHouseButtonMax];
          const int n = ChooseHouseButtons(plot, hotel, HouseMenuLevel{0, 999, false}, row);
          for (int i = 0; i < n; ++i) sets.push_back(row[i].imageSet);
        }
  for (const std::string& set : sets)
    for (int frame = 1; frame <= 4; ++frame) EXPECT_TRUE(has(set, frame)) << set << " " << frame;
  // Kind 0 is not checked, and a kind with no meter is skipped; each meter needs frames 1 and 2.
  for (int kind = 1; kind < kJobKindCount; ++kind)
    if (const char* meter = GetJobMeterImageSet(kind)) {
      EXPECT_TRUE(has(meter, 1)) << meter;
      EXPECT_TRUE(has(meter, 2)) << meter;
    }
  for (int model = 0; model < kHouseModelCount; ++model)
    for (int frame : {0, 1}) EXPECT_TRUE(has("GAME_BAR_HOUSES_MODELS_HOUSE" + std::to_string(model), frame));
  // The bound is inclusive, so frames 0 to kUpgradeKindCount are all required.
  for (int kind = 0; kind <= kUpgradeKindCount; ++kind) EXPECT_TRUE(has("GAME_BAR_MENUS_PICTURES_UPGRADES", kind));
  for (int category = 1; category <= 4; ++category) EXPECT_TRUE(has("GAME_BAR_MENUS_PICTURES_DAMAGES", category));
  EXPECT_TRUE(has("GAME_BAR_MENUS_HOUSE", 3));
}

}  // namespace
