// The shipped title town: 16 to 20 plots whose lots stay clear of the title's buttons, each with a
// short worker path; a layout of the player's houses of the construction list's models, empty player
// plots to build on and a few of the town's own houses; and every house set the town draws, no larger
// than a plot's rectangle.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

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

struct TitlePlot {
  std::string section;
  int x, y;
};

// Each plot of the shipped title town, by its section and map point; empty when the file is missing.
std::vector<TitlePlot> TitlePlots() {
  CRezMgr rez;
  CZekInfo plots;
  std::vector<TitlePlot> out;
  if (!rez.Open(DataFolder()) || !LoadInfo(rez, "MAPS_PLOTS_TITLE", &plots)) return out;
  const int count = plots.GetInt("Plots", nullptr, nullptr, "NumPlots", 0);
  for (int i = 1; i <= count; ++i) {
    const std::string section = "Plot " + std::to_string(i);
    out.push_back({section, plots.GetInt(section.c_str(), nullptr, nullptr, "xMap", 0),
                   plots.GetInt(section.c_str(), nullptr, nullptr, "yMap", 0)});
  }
  return out;
}

// The size of the title logo's frame as the data set ships it (0 x 0 when it is not listed).
std::pair<int, int> LogoFrameSize(int frame) {
  for (const ManifestEntry& e : ReadManifest())
    if (!e.tone && e.path == "TITLE/IMAGES/LOGO" && e.first <= frame && e.last >= frame) return {e.width, e.height};
  return {0, 0};
}

// The lowest a title plot's lot may end: above the welcome line (its band from y 618) and the buttons.
constexpr int kLowestLot = 600;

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
    EXPECT_LE(y + kPlotLot.bottom, kLowestLot) << section << ": its lot would run under the welcome line";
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
  const auto [tagWidth, tagHeight] = LogoFrameSize(2);
  ASSERT_GT(tagWidth, 0);
  EXPECT_LE(tagWidth, 200) << "the tag is a small badge, not a second logo";
  EXPECT_LE(tagHeight, 60);
  const std::vector<TitlePlot> plots = TitlePlots();
  ASSERT_FALSE(plots.empty());
  for (const TitlePlot& p : plots) {
    const bool apartX = std::abs(p.x - kTagX) * 2 >= kHouseWidth + tagWidth;
    const bool apartY = std::abs(p.y - kTagY) * 2 >= kHouseHeight + tagHeight;
    EXPECT_TRUE(apartX || apartY) << p.section << " at " << p.x << "," << p.y;
  }
}

// The logo rests centred at (500, 180) after shaking up to 2 pixels sideways and 3 up or down; it stays on
// top of the town, so no plot's lot (the yard the map draws) nor its house (inside the lot's sides, rising
// above it up to kPlotRise) may lie under it.
TEST(TitleTown, TheLogoCoversNoLot) {
  constexpr int kLogoX = 500, kLogoY = 180, kShakeX = 2, kShakeY = 3;
  const auto [logoWidth, logoHeight] = LogoFrameSize(1);
  ASSERT_GT(logoWidth, 0);
  const int left = kLogoX - logoWidth / 2 - kShakeX, right = kLogoX - logoWidth / 2 + logoWidth - 1 + kShakeX;
  const int top = kLogoY - logoHeight / 2 - kShakeY, bottom = kLogoY - logoHeight / 2 + logoHeight - 1 + kShakeY;
  const std::vector<TitlePlot> plots = TitlePlots();
  ASSERT_FALSE(plots.empty());
  for (const TitlePlot& p : plots) {
    const bool apart = p.x + kPlotLot.right < left || p.x + kPlotLot.left > right || p.y + kPlotLot.bottom < top ||
                       p.y + kPlotRise > bottom;
    EXPECT_TRUE(apart) << p.section << "'s lot at " << p.x << "," << p.y << " lies under the logo";
  }
}

}  // namespace
