// The shipped data behind the construct, building, buy-house and plot-answer menus (park, shop, service,
// job in progress, offer, tax, respond): every text key they draw is in the English texts and takes the
// values the menu gives it (a missing key draws nothing, a wrong conversion shows literally), and every
// picture they name is in the archive.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/DataSet.h"
#include "engine/core/RezFileSource.h"
#include "engine/core/RezMgr.h"
#include "engine/core/ZekInfo.h"
#include "game/app/LocText.h"

namespace {

std::vector<std::string> Keys(const std::string& prefix, std::initializer_list<const char*> names) {
  std::vector<std::string> keys;
  for (const char* name : names) keys.push_back(prefix + name);
  return keys;
}

TEST(BuildMenuData, EveryTextTakesTheValuesItIsGiven) {
  CRezMgr rez;
  ASSERT_TRUE(rez.Open(DataFolder()));
  CRezFileSource source(&rez);
  g_GameInfo.Free();
  ASSERT_TRUE(g_GameInfo.Load("INFO\\LANG-ENGLISH.ZIF", &source));
  // Keys by the number of texts they are formatted with.
  std::vector<std::string> plain = Keys(
      "ZIS_CONSTRUCT_", {"BUILDING_1", "BUILDING_9", "BUILDING_11", "BUILDING_13", "BUILDING_14", "BUILDING_15",
                         "BUILDING_16", "HOTEL_1", "HOTEL_11", "HOTEL_15", "HOTEL_16", "PARK_1", "PARK_11", "PARK_14",
                         "PARK_16", "SHOP_1", "SHOP_11", "SHOP_14", "SHOP_16", "HOUSE_1", "HOUSE_8", "HOUSE_9",
                         "HOUSE_11", "HOUSE_14", "HOUSE_15", "HOUSE_16", "HOUSE_17", "HOUSE_18", "HOUSE_19"});
  for (const std::string& key : Keys("ZIS_BUILDING_", {"1", "2", "3", "4", "5", "7", "8", "9", "10", "11", "12",
                                                       "13", "14", "15", "16", "17", "18", "RECYLING", "GARDEN",
                                                       "REFINERY", "BUSINESS", "TRAINSTATION", "AUTOREPAIR", "20",
                                                       "21", "22", "27", "28"}))
    plain.push_back(key);
  for (const char* family : {"PARK", "SHOP", "SERVICE"})
    for (const char* n : {"1", "2", "3", "20", "21"}) plain.push_back(std::string("ZIS_") + family + "_" + n);
  for (const std::string& key :
       Keys("ZIS_", {"PARK_5", "PARK_6", "SHOP_5", "SHOP_6", "SHOP_23", "PARK_DESC_KID", "PARK_DESC_CINEMA",
                     "SHOP_DESC_COFFEE", "SERVICE_DESC_WATERWORKS", "RESPOND_WATER_CAN", "RESPOND_WATER_CANT",
                     "RESPOND_UTILITYCO_CAN", "RESPOND_UTILITYCO_CANT", "RESPOND_MEDIC_CAN", "RESPOND_MEDIC_CANT",
                     "GENERAL_BUILDING_VALUE", "GENERAL_PARK_VALUE", "GENERAL_SHOP_VALUE",
                     "GENERAL_RESTORED_INCOME", "GENERAL_RESTORED_VALUE"}))
    plain.push_back(key);
  for (int n : {13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 25}) plain.push_back("ZIS_JOB_IN_PROGRESS_" + std::to_string(n));
  // One value: a model name, a price, the offer owner or a bill.
  std::vector<std::string> one = Keys(
      "ZIS_CONSTRUCT_", {"HOUSE_2", "HOUSE_3", "HOUSE_4", "HOUSE_5", "HOUSE_6", "HOUSE_7", "HOUSE_10", "HOUSE_12",
                         "BUILDING_2", "BUILDING_3", "BUILDING_4", "BUILDING_5", "BUILDING_6", "BUILDING_7",
                         "BUILDING_8", "BUILDING_10", "BUILDING_17", "BUILDING_18", "HOTEL_10", "PARK_10", "SHOP_10"});
  for (int n = 1; n <= 9; ++n) one.push_back("ZIS_OFFER_" + std::to_string(n));
  for (int n = 1; n <= 4; ++n) one.push_back("ZIS_TAX_" + std::to_string(n));
  for (int n : {1, 2, 3, 6, 7, 26, 27, 28}) one.push_back("ZIS_JOB_IN_PROGRESS_" + std::to_string(n));
  const std::vector<std::string> two = {"ZIS_OFFER_10", "ZIS_TAX_5"};
  auto check = [](const std::string& key, int values) {
    char text[kLocTextMax + 1];
    const int length = values == 0 ? FormatLocText(text, key.c_str())
                       : values == 1 ? FormatLocText(text, key.c_str(), "Cabin")
                                     : FormatLocText(text, key.c_str(), "Cabin", "$2");
    EXPECT_GT(length, 2) << key;
    EXPECT_EQ(std::string(text).find('%'), std::string::npos) << key << ": " << text;
  };
  for (const std::string& key : plain) check(key, 0);
  for (const std::string& key : one) check(key, 1);
  for (const std::string& key : two) check(key, 2);
  g_GameInfo.Free();
}

TEST(BuildMenuData, EveryPictureTheMenusNameIsInTheArchive) {
  const std::vector<std::string> paths = ListDataPaths(false);
  auto has = [&](std::string set, int frame) {
    // GAME_BAR_X_Y frame n is the archive file GAME/IMAGES/BAR/X/Y/n.PNG.
    std::replace(set.begin(), set.end(), '_', '/');
    set.insert(set.find('/') + 1, "IMAGES/");
    return std::binary_search(paths.begin(), paths.end(), set + "/" + std::to_string(frame) + ".PNG");
  };
  for (const char* button :
       {"HOUSE01", "HOUSE06", "VICTORIAN", "PALACE", "WORKSHOP", "GARDEN", "FACTORY", "CINEMA", "MRTYCORAMASTATUE",
        "COFFEE", "CAFE", "WATERWORKS", "AUTOREPAIR", "INN", "GRANDHOTEL", "MUSEUM", "ICERINK", "TRAINSTATION_LEVELONE",
        "TRAINSTATION_LEVELFOUR", "DONATE", "INCREASE", "DECREASE", "BUY", "BACK", "DEMOLISH", "CLEAN", "ASSIGN",
        "ACCEPT", "REJECT", "PAYTAXES", "RESPONDWATER", "RESPONDUTILITYCO", "RESPONDMEDIC"})
    for (int frame = 1; frame <= 4; ++frame)
      EXPECT_TRUE(has(std::string("GAME_BAR_BUTTONS_") + button, frame)) << button << " " << frame;
  // The landmarks the career's last cities ask for: their plans in the special buildings' blueprint menu
  // (plain and owned; never locked where they show) and their house on the map, every frame.
  for (const char* landmark : {"MUSEUM", "ICERINK"})
    for (const char* look : {"", "_OWNED"})
      for (int frame = 1; frame <= 4; ++frame)
        EXPECT_TRUE(has(std::string("GAME_BAR_RES_BUTTONS_BLUEPRINTS_") + landmark + look, frame))
            << landmark << look << " " << frame;
  for (int model : {13, 14})
    for (int frame = 0; frame <= 3; ++frame)
      EXPECT_TRUE(std::binary_search(paths.begin(), paths.end(),
                                     "MAPS/HOUSES/NORMAL/HOUSE" + std::to_string(model) + "/" + std::to_string(frame) +
                                         ".PNG"))
          << model << " " << frame;
  for (int frame = 0; frame <= 12; ++frame) EXPECT_TRUE(has("GAME_BAR_NUMBERS_OFFER", frame)) << frame;
  for (int frame : {1, 2}) EXPECT_TRUE(has("GAME_BAR_METERS_MONEY", frame)) << frame;
  EXPECT_TRUE(has("GAME_BAR_TABS_FLASH", 1));
  for (const char* menu : {"BUILDING", "BUYHOUSE", "JOBINPROGRESS", "OFFER", "TAX", "RESPOND", "PARK", "SHOP",
                           "SERVICE", "CONSTRUCTHOUSE", "CONSTRUCTHOTEL"})
    EXPECT_TRUE(has(std::string("GAME_BAR_MENUS_") + menu, 1)) << menu;
}

}  // namespace
