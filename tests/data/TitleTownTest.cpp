// The shipped title town: 16 to 20 plots whose houses stay clear of the title's buttons, each with a
// short worker path; a layout of the player's houses of the construction list's models, empty player
// plots to build on and a few of the town's own houses; and every house set the town draws, no larger
// than a plot's rectangle.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "data/DataSet.h"
#include "engine/core/RezItem.h"
#include "engine/core/RezMgr.h"
#include "engine/core/RezType.h"
#include "engine/core/ZekInfo.h"
#include "game/screens/TitleMap.h"
#include "tools/artgen/HouseRows.h"

namespace {

bool LoadInfo(CRezMgr& rez, const char* path, CZekInfo* info) {
  CRezItem* item = rez.GetItemFromPath(path, RezTypeFromString("ZIF"));
  if (item == nullptr) return false;
  const void* bytes = item->Load();
  const bool ok = bytes && info->Load(static_cast<const char*>(bytes), static_cast<int32_t>(item->GetSize()));
  item->Unload();
  return ok;
}

TEST(TitleTown, PlotsStayAboveTheButtonsWithShortPathsAndTheLayoutBuildsOnThem) {
  CRezMgr rez;
  ASSERT_TRUE(rez.Open(DataFolder()));
  CZekInfo plots, layout;
  ASSERT_TRUE(LoadInfo(rez, "MAPS_PLOTS_TITLE", &plots));
  ASSERT_TRUE(LoadInfo(rez, "MAPS_LAYOUTS_TITLE", &layout));
  const int count = plots.GetInt("Plots", nullptr, nullptr, "NumPlots", 0);
  EXPECT_GE(count, 16);
  EXPECT_LE(count, 20);
  for (int i = 1; i <= count; ++i) {
    const std::string section = "Plot " + std::to_string(i);
    const int x = plots.GetInt(section.c_str(), nullptr, nullptr, "xMap", 0);
    const int y = plots.GetInt(section.c_str(), nullptr, nullptr, "yMap", 0);
    EXPECT_GT(x, 0) << section;
    EXPECT_LT(x, 1024) << section;
    EXPECT_GT(y, 0) << section;
    EXPECT_LE(y, 560) << section << ": a house there would cover the buttons";
    int points = 0;
    while (plots.GetString(section.c_str(), nullptr, nullptr, ("xPath" + std::to_string(points + 1)).c_str(), nullptr) &&
           plots.GetString(section.c_str(), nullptr, nullptr, ("yPath" + std::to_string(points + 1)).c_str(), nullptr))
      ++points;
    EXPECT_GE(points, 2) << section;
    EXPECT_LE(points, 6) << section;
  }
  const std::set<int> listed(CTitleMap::kModelList, CTitleMap::kModelList + CTitleMap::kModelListSize);
  int player = 0, empty = 0, town = 0;
  for (int model = 0; model < kTitleModelCount; ++model) {
    const std::string key = "HouseModel" + std::to_string(model);
    const int mine = layout.GetInt("Player Plots", nullptr, nullptr, key.c_str(), 0);
    (model == 0 ? empty : player) += mine;
    if (model != 0 && mine > 0) { EXPECT_TRUE(listed.count(model)) << model; }
    town += layout.GetInt("Game Plots", nullptr, nullptr, key.c_str(), 0);
  }
  EXPECT_GT(player, 0);
  EXPECT_GT(empty, 0);
  EXPECT_GT(town, 0);
  EXPECT_LE(player + empty + town, count);
}

TEST(TitleTown, EveryHouseSetOfTheListIsShippedWithinAPlotsRectangle) {
  std::map<std::string, std::pair<int, int>> sizes;
  for (const ManifestEntry& e : ReadManifest()) {
    if (!e.tone && e.path.rfind("MAPS/HOUSES/NORMAL/HOUSE", 0) == 0) sizes[e.path] = {e.width, e.height};
  }
  for (int model : CTitleMap::kModelList) {
    if (model == 32) continue;  // no catalogue entry: never built
    const std::string base = "MAPS/HOUSES/NORMAL/HOUSE" + std::to_string(model);
    for (const std::string kind : {"", "/CONSTRUCT", "/DEMOLISH", "/LANDSCAPE", "/LANDSCAPEGLOW", "/PAINTGLOW", "/UPGRADE",
                                   "/ANI", model <= 6 ? "/PAINT" : ""}) {
      const auto found = sizes.find(base + kind);
      ASSERT_NE(found, sizes.end()) << base << kind;
      EXPECT_LE(found->second.first, 146) << base << kind;
      EXPECT_LE(found->second.second, 149) << base << kind;
    }
  }
}

// The logo's tag (frame 2) lands centred at (750, 280) beside the logo and stays on top; no plot may
// place a house under it. A house is centred on its plot and no larger than 146 x 149 (above).
TEST(TitleTown, TheLogoTagCoversNoPlot) {
  constexpr int kTagX = 750, kTagY = 280, kHouseWidth = 146, kHouseHeight = 149;
  int tagWidth = 0, tagHeight = 0;
  for (const ManifestEntry& e : ReadManifest())
    if (!e.tone && e.path == "TITLE/IMAGES/LOGO" && e.first <= 2 && e.last >= 2) tagWidth = e.width, tagHeight = e.height;
  ASSERT_GT(tagWidth, 0);
  EXPECT_LE(tagWidth, 200) << "the tag is a small badge, not a second logo";
  EXPECT_LE(tagHeight, 60);
  CRezMgr rez;
  ASSERT_TRUE(rez.Open(DataFolder()));
  CZekInfo plots;
  ASSERT_TRUE(LoadInfo(rez, "MAPS_PLOTS_TITLE", &plots));
  const int count = plots.GetInt("Plots", nullptr, nullptr, "NumPlots", 0);
  for (int i = 1; i <= count; ++i) {
    const std::string section = "Plot " + std::to_string(i);
    const int x = plots.GetInt(section.c_str(), nullptr, nullptr, "xMap", 0);
    const int y = plots.GetInt(section.c_str(), nullptr, nullptr, "yMap", 0);
    const bool apartX = std::abs(x - kTagX) * 2 >= kHouseWidth + tagWidth;
    const bool apartY = std::abs(y - kTagY) * 2 >= kHouseHeight + tagHeight;
    EXPECT_TRUE(apartX || apartY) << section << " at " << x << "," << y;
  }
}

// The logo rests centred at (500, 180) after shaking up to 2 pixels sideways and 3 up or down; it stays on
// top of the town, so no plot's lot (the yard the map draws and its house keeps inside) may lie under it.
TEST(TitleTown, TheLogoCoversNoLot) {
  constexpr int kLogoX = 500, kLogoY = 180, kShakeX = 2, kShakeY = 3;
  int logoWidth = 0, logoHeight = 0;
  for (const ManifestEntry& e : ReadManifest())
    if (!e.tone && e.path == "TITLE/IMAGES/LOGO" && e.first <= 1 && e.last >= 1) logoWidth = e.width, logoHeight = e.height;
  ASSERT_GT(logoWidth, 0);
  const int left = kLogoX - logoWidth / 2 - kShakeX, right = kLogoX - logoWidth / 2 + logoWidth - 1 + kShakeX;
  const int top = kLogoY - logoHeight / 2 - kShakeY, bottom = kLogoY - logoHeight / 2 + logoHeight - 1 + kShakeY;
  CRezMgr rez;
  ASSERT_TRUE(rez.Open(DataFolder()));
  CZekInfo plots;
  ASSERT_TRUE(LoadInfo(rez, "MAPS_PLOTS_TITLE", &plots));
  const int count = plots.GetInt("Plots", nullptr, nullptr, "NumPlots", 0);
  for (int i = 1; i <= count; ++i) {
    const std::string section = "Plot " + std::to_string(i);
    const int x = plots.GetInt(section.c_str(), nullptr, nullptr, "xMap", 0);
    const int y = plots.GetInt(section.c_str(), nullptr, nullptr, "yMap", 0);
    const bool apart = x + kPlotLot.right < left || x + kPlotLot.left > right || y + kPlotLot.bottom < top ||
                       y + kPlotLot.top > bottom;
    EXPECT_TRUE(apart) << section << "'s lot at " << x << "," << y << " lies under the logo";
  }
}

}  // namespace
