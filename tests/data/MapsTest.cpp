// The shipped city maps as the level reset finds them: career level 1 and casual map 1 name a map
// picture, a plots file and a layout file that the archive reader finds; every plot lies on the screen
// with its anchor above the bar and a truck path that fits; every layout places each plot exactly once.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/DataSet.h"
#include "engine/core/RezItem.h"
#include "engine/core/RezMgr.h"
#include "engine/core/RezType.h"
#include "engine/core/ZekInfo.h"
#include "game/play/LevelMgr.h"

namespace {

constexpr int kMaxPlots = 24;
constexpr int kMaxPathPoints = 32;
constexpr int kModels = 42;

struct MapNames {
  const char* what;
  const CLevelParams* row;
};

class Maps : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(rez.Open(DataFolder())); }

  // Loads the info file at folder_name (type ZIF) into info.
  bool LoadInfo(const std::string& folder, const char* name, CZekInfo* info) {
    CRezItem* item = rez.GetItemFromPath((folder + "_" + name).c_str(), RezTypeFromString("ZIF"));
    if (item == nullptr) return false;
    const void* bytes = item->Load();
    const bool ok = bytes && info->Load(static_cast<const char*>(bytes), static_cast<int32_t>(item->GetSize()));
    item->Unload();
    return ok;
  }

  CRezMgr rez;
};

const MapNames kMaps[] = {{"career 1", CLevelMgr::GetTableRow(0, 1)}, {"casual 1", CLevelMgr::GetTableRow(1, 1)}};

TEST_F(Maps, LevelRowsNameFilesTheArchiveHolds) {
  for (const MapNames& m : kMaps) {
    ASSERT_NE(m.row, nullptr) << m.what;
    std::string picture = std::string("MAPS_IMAGES_BKGNDS_") + m.row->mapName;
    EXPECT_NE(rez.GetItemFromPath(picture.c_str(), RezTypeFromString("PNG")), nullptr) << m.what;
    CZekInfo plots, layout;
    EXPECT_TRUE(LoadInfo("MAPS_PLOTS", m.row->plotsName, &plots)) << m.what;
    EXPECT_TRUE(LoadInfo("MAPS_LAYOUTS", m.row->layoutName, &layout)) << m.what;
  }
}

TEST_F(Maps, PlotsLieOnTheScreenAboveTheBarWithShortPaths) {
  for (const MapNames& m : kMaps) {
    CZekInfo plots;
    ASSERT_TRUE(LoadInfo("MAPS_PLOTS", m.row->plotsName, &plots)) << m.what;
    const int count = plots.GetInt("Plots", nullptr, nullptr, "NumPlots", 0);
    EXPECT_GT(count, 0) << m.what;
    EXPECT_LE(count, kMaxPlots) << m.what;
    for (int i = 1; i <= count; ++i) {
      const std::string section = "Plot " + std::to_string(i);
      const int x = plots.GetInt(section.c_str(), nullptr, nullptr, "xMap", 0);
      const int y = plots.GetInt(section.c_str(), nullptr, nullptr, "yMap", 0);
      EXPECT_GT(x, 0) << m.what << " " << section;
      EXPECT_GT(y, 0) << m.what << " " << section;
      EXPECT_LT(x, 1024) << m.what << " " << section;
      // The path ends at the anchor (x, y + 40), which must lie above the bar.
      EXPECT_LT(y + 40, 600) << m.what << " " << section;
      int points = 0;
      for (int j = 1; j <= kMaxPathPoints; ++j) {
        const std::string px = "xPath" + std::to_string(j), py = "yPath" + std::to_string(j);
        if (plots.GetInt(section.c_str(), nullptr, nullptr, px.c_str(), 0) != 0 &&
            plots.GetInt(section.c_str(), nullptr, nullptr, py.c_str(), 0) != 0)
          ++points;
      }
      EXPECT_LE(points, kMaxPathPoints - 1) << m.what << " " << section << ": the anchor needs the last point";
    }
  }
}

// Explicit plots plus the count lists fill the plots exactly: none left empty, none placed twice.
TEST_F(Maps, LayoutsPlaceEveryPlotExactlyOnce) {
  for (const MapNames& m : kMaps) {
    CZekInfo plots, layout;
    ASSERT_TRUE(LoadInfo("MAPS_PLOTS", m.row->plotsName, &plots)) << m.what;
    ASSERT_TRUE(LoadInfo("MAPS_LAYOUTS", m.row->layoutName, &layout)) << m.what;
    const int count = plots.GetInt("Plots", nullptr, nullptr, "NumPlots", 0);
    std::set<int> placed;
    for (int i = 1; i <= kMaxPlots; ++i) {
      const std::string section = "Plot " + std::to_string(i);
      const int model = layout.GetInt(section.c_str(), nullptr, nullptr, "Model", -1);
      if (model < 0 || model >= kModels) continue;
      EXPECT_LE(i, count) << m.what << ": " << section << " has no plot";
      placed.insert(i);
    }
    int listed = 0;
    for (const char* section : {"Player Plots", "Game Plots"}) {
      for (int model = 0; model < kModels; ++model) {
        for (const char* key : {"HouseModel", "RundownModel"}) {
          const std::string name = key + std::to_string(model);
          const int n = layout.GetInt(section, nullptr, nullptr, name.c_str(), 0);
          EXPECT_GE(n, 0) << m.what << " " << section << " " << name;
          listed += n;
        }
      }
    }
    EXPECT_EQ(static_cast<int>(placed.size()) + listed, count) << m.what;
  }
}

// The casual map's prime lot is plot 1, an empty city lot.
TEST_F(Maps, CasualMapOneHasItsPrimeEmptyLot) {
  CZekInfo layout;
  ASSERT_TRUE(LoadInfo("MAPS_LAYOUTS", kMaps[1].row->layoutName, &layout));
  EXPECT_EQ(layout.GetInt("Plot 1", nullptr, nullptr, "Model", -1), 0);
  EXPECT_EQ(layout.GetInt("Plot 1", nullptr, nullptr, "Owner", -1), 0);
  EXPECT_EQ(layout.GetInt("Plot 1", nullptr, nullptr, "Prime", 0), 1);
}

}  // namespace
