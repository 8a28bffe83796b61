// The shipped city maps and level files as the level reset finds them: every career level and casual map
// names a map picture, a plots file and a layout file that the archive reader finds; every plot lies on
// the screen with its anchor above the bar and a truck path that fits, shares appeal with a neighbour in
// its row, and has its lot (the yard its map picture draws, where the game clicks an empty lot) apart from
// the streets and every other plot's lot and click box, with every mark the game puts on it standing on
// that lot, and round a house whose yard is narrowed to its box the map's lawn meeting the house's picture
// without a seam; every layout places each plot exactly once and gives
// the level's goals and events what they need; the level files' goal rows and triggers are accepted by
// the goal manager; every model a career level asks for can be had through its menus; a casual map starts
// the player small, and a career level plays the built-in table's goals but for the departures its tip
// scripts need, each with its reason in the level file's comment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "data/DataSet.h"
#include "engine/core/RezItem.h"
#include "engine/core/RezMgr.h"
#include "engine/core/RezType.h"
#include "engine/core/ZekInfo.h"
#include "game/app/MainSceneLinks.h"
#include "game/play/CityMap.h"
#include "game/play/Goal.h"
#include "game/play/GoalMgr.h"
#include "game/play/HouseModel.h"
#include "game/play/LevelMgr.h"
#include "game/play/Player.h"
#include "game/play/PlotLogics.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarMenuBlueprintCategory.h"
#include "game/playui/BarMenuBlueprintFamily.h"
#include "game/playui/BarMenuConstruct.h"
#include "tools/artgen/HouseRows.h"
#include "tools/artgen/Style.h"

namespace {

constexpr int kMaxPlots = 24;
constexpr int kMaxPathPoints = 32;
constexpr int kModels = 42;
constexpr int kBarTop = 600;
// Plots this close share appeal (the appeal radius plus its margin across, under 51 pixels down).
constexpr int kAppealAcross = 180;
constexpr int kAppealDown = 51;
// The hit box's slack around a model's anchor, and the box height of a plot showing a clickable icon.
constexpr int kHitSlack = 2;
constexpr int kIconBoxHeight = 100;

struct MapNames {
  std::string what;
  int mode;
  int level;
  const CLevelParams* row;
};

std::vector<MapNames> AllMaps() {
  std::vector<MapNames> maps;
  for (int level = 1; level <= CLevelMgr::kCareerLevels; ++level)
    maps.push_back({"career " + std::to_string(level), 0, level, CLevelMgr::GetTableRow(0, level)});
  for (int level = 1; level <= CLevelMgr::kCasualMaps; ++level)
    maps.push_back({"casual " + std::to_string(level), 1, level, CLevelMgr::GetTableRow(1, level)});
  return maps;
}

// What a layout puts where: each plot's model, owner, rundown and prime for the explicit plots, and the
// count lists by section.
struct Layout {
  struct Placed {
    int model, owner, rundown, prime;
  };
  std::map<int, Placed> explicitPlots;  // by plot number 1..24
  int houses[2][kModels] = {};          // [owner][model], counts of the lists
  int rundown[2][kModels] = {};

  // Plots the player (owner 1) or the city (owner 0) starts with that hold a model of the category
  // (-1 any model) and, when wanted, are run down.
  int Count(int owner, int model, bool rundownOnly = false) const {
    int n = rundown[owner][model];
    if (!rundownOnly) n += houses[owner][model];
    for (const auto& [plot, p] : explicitPlots)
      if (p.owner == owner && p.model == model && (!rundownOnly || p.rundown)) ++n;
    return n;
  }
  int CountCategory(int owner, int category) const {
    int n = 0;
    for (int model = 0; model < kModels; ++model)
      if (GetHouseModel(model) != nullptr && GetHouseModel(model)->category == category) n += Count(owner, model);
    return n;
  }
  int Prime() const {
    int n = 0;
    for (const auto& [plot, p] : explicitPlots) n += p.prime ? 1 : 0;
    return n;
  }
};

// A plot as its plots file places it: its position, and its truck path.
struct PlotPaths {
  int x, y;
  std::vector<std::pair<int, int>> path;  // the file's points, then the one the game adds in its lot
};

class Maps : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(rez.Open(DataFolder()));
    // The level manager reads the level files from the main archive.
    saved = g_MainSceneLinks;
    g_MainSceneLinks.m_pMainArchive = &rez;
  }
  void TearDown() override {
    g_MainSceneLinks = saved;
    g_LevelMgr = CLevelMgr();
  }

  // Loads the info file at folder_name (type ZIF) into info.
  bool LoadInfo(const std::string& folder, const char* name, CZekInfo* info) {
    CRezItem* item = rez.GetItemFromPath((folder + "_" + name).c_str(), RezTypeFromString("ZIF"));
    if (item == nullptr) return false;
    const void* bytes = item->Load();
    const bool ok = bytes && info->Load(static_cast<const char*>(bytes), static_cast<int32_t>(item->GetSize()));
    item->Unload();
    return ok;
  }
  bool LoadLayout(const MapNames& m, Layout* out) {
    CZekInfo layout;
    if (!LoadInfo("MAPS_LAYOUTS", m.row->layoutName, &layout)) return false;
    for (int i = 1; i <= kMaxPlots; ++i) {
      const std::string section = "Plot " + std::to_string(i);
      const int model = layout.GetInt(section.c_str(), nullptr, nullptr, "Model", -1);
      if (model < 0 || model >= kModels) continue;
      out->explicitPlots[i] = {model, layout.GetInt(section.c_str(), nullptr, nullptr, "Owner", 0),
                               layout.GetInt(section.c_str(), nullptr, nullptr, "Rundown", 0),
                               layout.GetInt(section.c_str(), nullptr, nullptr, "Prime", 0)};
    }
    for (int owner = 0; owner < 2; ++owner) {
      const char* section = owner == 1 ? "Player Plots" : "Game Plots";
      for (int model = 0; model < kModels; ++model) {
        out->houses[owner][model] =
            layout.GetInt(section, nullptr, nullptr, ("HouseModel" + std::to_string(model)).c_str(), 0);
        out->rundown[owner][model] =
            layout.GetInt(section, nullptr, nullptr, ("RundownModel" + std::to_string(model)).c_str(), 0);
      }
    }
    return true;
  }

  // A plots file's plots as the game reads them, each with its truck path and the point the game adds in its
  // lot; false when the file is missing.
  bool ReadPlotPaths(const std::string& name, std::vector<PlotPaths>* out);

  CRezMgr rez;
  CMainSceneLinks saved;
};

TEST_F(Maps, LevelRowsNameFilesTheArchiveHolds) {
  for (const MapNames& m : AllMaps()) {
    ASSERT_NE(m.row, nullptr) << m.what;
    std::string picture = std::string("MAPS_IMAGES_BKGNDS_") + m.row->mapName;
    bool found = false;
    for (const char* type : {"PNG", "JPG", "JP2"})
      found = found || rez.GetItemFromPath(picture.c_str(), RezTypeFromString(type)) != nullptr;
    EXPECT_TRUE(found) << m.what;
    CZekInfo plots, layout;
    EXPECT_TRUE(LoadInfo("MAPS_PLOTS", m.row->plotsName, &plots)) << m.what;
    EXPECT_TRUE(LoadInfo("MAPS_LAYOUTS", m.row->layoutName, &layout)) << m.what;
  }
}

// The box a plot can be clicked in, over every model it may ever hold and every state: the union of the
// models' anchor boxes, grown to the icon height where a state shows a clickable icon.
struct HitExtent {
  int halfWidth = 0, above = 0, below = 0;
};
HitExtent LargestHitBox() {
  HitExtent e;
  for (int model = 0; model < kModels; ++model) {
    const CHouseAnchor a = GetHouseModelAnchor(model);
    for (bool icon : {false, true}) {
      int height = a.y, depth = a.depth;
      if (icon && height < kIconBoxHeight) {
        depth -= (kIconBoxHeight - height) / 2;
        height = kIconBoxHeight;
      }
      e.halfWidth = std::max(e.halfWidth, a.x / 2 + kHitSlack);
      e.above = std::max(e.above, -(depth - height / 2 - kHitSlack));
      e.below = std::max(e.below, depth + height / 2 + kHitSlack);
    }
  }
  return e;
}

// A box of pixels on the screen, edges included.
struct ScreenBox {
  int left, top, right, bottom;
};
bool Meet(const ScreenBox& a, const ScreenBox& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}
// A plot's lot on the screen: the yard the map draws under it (kPlotLot).
ScreenBox LotOf(int x, int y) {
  return {x + kPlotLot.left, y + kPlotLot.top, x + kPlotLot.right, y + kPlotLot.bottom};
}
// The box the game clicks a plot holding the model in (its anchor and the slack around it), grown to the
// icon height as it is while a for-sale, offer, damage, tax or mail icon shows.
ScreenBox ClickBox(int x, int y, int model, bool icon) {
  const CHouseAnchor a = GetHouseModelAnchor(model);
  int height = a.y, depth = a.depth;
  if (icon && height < kIconBoxHeight) {
    depth -= (kIconBoxHeight - height) / 2;
    height = kIconBoxHeight;
  }
  return {x - a.x / 2 - kHitSlack, y + depth - height / 2 - kHitSlack, x + a.x / 2 + kHitSlack,
          y + depth + height / 2 + kHitSlack};
}

TEST_F(Maps, PlotsLieAboveTheBarWithShortPathsApartAndInRows) {
  const HitExtent box = LargestHitBox();
  for (const MapNames& m : AllMaps()) {
    CZekInfo plots;
    ASSERT_TRUE(LoadInfo("MAPS_PLOTS", m.row->plotsName, &plots)) << m.what;
    const int count = plots.GetInt("Plots", nullptr, nullptr, "NumPlots", 0);
    EXPECT_GT(count, 0) << m.what;
    EXPECT_LE(count, kMaxPlots) << m.what;
    std::vector<std::pair<int, int>> at;
    for (int i = 1; i <= count; ++i) {
      const std::string section = "Plot " + std::to_string(i);
      const int x = plots.GetInt(section.c_str(), nullptr, nullptr, "xMap", 0);
      const int y = plots.GetInt(section.c_str(), nullptr, nullptr, "yMap", 0);
      at.emplace_back(x, y);
      EXPECT_GT(x, 0) << m.what << " " << section;
      EXPECT_GT(y, 0) << m.what << " " << section;
      EXPECT_LT(x, 1024) << m.what << " " << section;
      // The path ends at the anchor (x, y + 40), which must lie above the bar.
      EXPECT_LT(y + 40, kBarTop) << m.what << " " << section;
      int points = 0;
      for (int j = 1; j <= kMaxPathPoints; ++j) {
        const std::string px = "xPath" + std::to_string(j), py = "yPath" + std::to_string(j);
        if (plots.GetInt(section.c_str(), nullptr, nullptr, px.c_str(), 0) != 0 &&
            plots.GetInt(section.c_str(), nullptr, nullptr, py.c_str(), 0) != 0)
          ++points;
      }
      EXPECT_LE(points, kMaxPathPoints - 1) << m.what << " " << section << ": the anchor needs the last point";
    }
    for (size_t i = 0; i < at.size(); ++i) {
      bool neighbour = false;
      for (size_t j = 0; j < at.size(); ++j) {
        if (i == j) continue;
        const int dx = std::abs(at[i].first - at[j].first), dy = at[j].second - at[i].second;
        if (dx <= kAppealAcross && std::abs(dy) < kAppealDown) neighbour = true;
        // Side by side, or so far apart that no box of either, whatever model it holds and whatever icon it
        // shows, reaches the other's lot (on the largest maps the boxes of the tallest models reach over
        // the grass and street between two rows: see PlotsAreClickedOnTheirLotsNotOnTheStreets).
        if (j <= i || dx > 2 * box.halfWidth) continue;
        for (int model = 0; model < kModels; ++model)
          for (bool icon : {false, true}) {
            EXPECT_FALSE(Meet(ClickBox(at[i].first, at[i].second, model, icon), LotOf(at[j].first, at[j].second)))
                << m.what << ": model " << model << "'s box on plot " << i + 1 << " reaches plot " << j + 1 << "'s lot";
            EXPECT_FALSE(Meet(ClickBox(at[j].first, at[j].second, model, icon), LotOf(at[i].first, at[i].second)))
                << m.what << ": model " << model << "'s box on plot " << j + 1 << " reaches plot " << i + 1 << "'s lot";
          }
      }
      EXPECT_TRUE(neighbour) << m.what << ": plot " << i + 1 << " shares appeal with no plot of its row";
    }
  }
}

// The streets the map pictures run along the truck paths (tools/artgen draws them so): every leg of a
// plot's path but its own drive up to the plot, a street along each height the paths' points share from
// the leftmost to the rightmost of them, and on a play map the trunk street past the rows' left ends down
// to the trucks' start and a street to the start unless a row's street runs over it. A street is 26 pixels
// wide with its kerbs, a plot's drive 14.
struct Street {
  double x0, y0, x1, y1, half;
};
constexpr double kStreetHalf = 13, kDriveHalf = 7;
constexpr int kTruckStartX = 191, kTruckStartY = 616, kTopBarBottom = 35;
// Where the bar's tabs begin (their 48-pixel frames centred at y 618): the map shows nothing of a plot below.
constexpr int kBarTabsTop = 594;
constexpr int kStartOnStreet = 8;  // a point this near a street's middle line lies on it

bool Maps::ReadPlotPaths(const std::string& name, std::vector<PlotPaths>* out) {
  CZekInfo info;
  if (!LoadInfo("MAPS_PLOTS", name.c_str(), &info)) return false;
  const int count = std::min(info.GetInt("Plots", nullptr, nullptr, "NumPlots", 0), kMaxPlots);
  for (int i = 1; i <= count; ++i) {
    const std::string section = "Plot " + std::to_string(i);
    PlotPaths p{info.GetInt(section.c_str(), nullptr, nullptr, "xMap", 0),
                info.GetInt(section.c_str(), nullptr, nullptr, "yMap", 0), {}};
    for (int j = 1; j <= kMaxPathPoints; ++j) {
      const int px = info.GetInt(section.c_str(), nullptr, nullptr, ("xPath" + std::to_string(j)).c_str(), 0);
      const int py = info.GetInt(section.c_str(), nullptr, nullptr, ("yPath" + std::to_string(j)).c_str(), 0);
      if (px != 0 && py != 0) p.path.emplace_back(px, py);
    }
    p.path.emplace_back(p.x, p.y + 40);
    out->push_back(p);
  }
  return true;
}

std::vector<Street> StreetsOf(const std::vector<PlotPaths>& plots, bool fromTruckStart) {
  std::vector<Street> streets;
  std::map<int, std::pair<int, int>> rows;  // a height the points share -> its leftmost and rightmost x
  int trunkX = INT_MAX, trunkTop = INT_MAX;
  for (const PlotPaths& p : plots) {
    for (size_t i = 0; i + 2 < p.path.size(); ++i) {
      const auto [ax, ay] = p.path[i];
      const auto [bx, by] = p.path[i + 1];
      streets.push_back({double(ax), double(ay), double(bx), double(by), kStreetHalf});
    }
    for (size_t i = 0; i + 1 < p.path.size(); ++i) {
      auto& row = rows.try_emplace(p.path[i].second, p.path[i].first, p.path[i].first).first->second;
      row.first = std::min(row.first, p.path[i].first);
      row.second = std::max(row.second, p.path[i].first);
    }
    if (p.path.size() >= 2) trunkX = std::min(trunkX, p.path[0].first), trunkTop = std::min(trunkTop, p.path[0].second);
  }
  for (auto& [y, row] : rows) {
    if (fromTruckStart) row.first = std::min(row.first, trunkX);
    streets.push_back({double(row.first), double(y), double(row.second), double(y), kStreetHalf});
  }
  if (fromTruckStart && trunkX != INT_MAX) {
    streets.push_back({double(trunkX), double(trunkTop), double(trunkX), double(kTruckStartY), kStreetHalf});
    // The start's own street, unless a row's street runs over the start.
    const bool started = std::any_of(rows.begin(), rows.end(), [](const auto& row) {
      return std::abs(row.first - kTruckStartY) <= kStartOnStreet && row.second.second >= kTruckStartX;
    });
    if (!started)
      streets.push_back({double(trunkX), double(kTruckStartY), double(kTruckStartX), double(kTruckStartY), kStreetHalf});
  }
  return streets;
}

// Whether the street (its pixels: half a width either side of its line) covers a pixel of the box.
bool Covers(const Street& s, int left, int top, int right, int bottom) {
  const double length = std::hypot(s.x1 - s.x0, s.y1 - s.y0);
  const int steps = std::max(1, static_cast<int>(length));
  for (int i = 0; i <= steps; ++i) {
    const double x = s.x0 + (s.x1 - s.x0) * i / steps, y = s.y0 + (s.y1 - s.y0) * i / steps;
    if (x - s.half <= right && x + s.half - 1 >= left && y - s.half <= bottom && y + s.half - 1 >= top) return true;
  }
  return false;
}

// A plot's own drive: its last leg, from the street up to the point the game adds in its lot.
Street DriveOf(const PlotPaths& p) {
  const auto [x0, y0] = p.path[p.path.size() - 2];
  return {double(x0), double(y0), double(p.x), double(p.y + 40), kDriveHalf};
}
bool Covers(const Street& s, const ScreenBox& b) { return Covers(s, b.left, b.top, b.right, b.bottom); }

// The maps' plots files as the game reads them, by what they are: every career level, casual map and the
// title town.
struct PlotsFile {
  std::string what, name;
  bool play;  // a play map: the trucks set out from the bar's corner, the game clicks the plots
};
std::vector<PlotsFile> AllPlotsFiles() {
  std::vector<PlotsFile> files;
  for (const MapNames& m : AllMaps()) files.push_back({m.what, m.row->plotsName, true});
  files.push_back({"the title town", "TITLE", false});
  return files;
}

// The path of the map picture the manifest draws around a plots file (its labels are the upper-case file
// names); "" when there is none.
std::string MapPicturePath(const PlotsFile& file) {
  std::string label = file.play ? file.name : "TOWN";
  for (char& ch : label) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  std::string path;
  for (const ManifestEntry& e : ReadManifest())
    if (!e.tone && e.kind == "map" && e.label == label) path = e.Files().front();
  return path;
}

// Every plot's lot, the yard whose kerb the map draws and inside whose sides and front its house's
// pictures stay (kPlotLot), lies on the screen below the top bar with the pictures that rise above it, ends
// above the bar's tabs, lies apart from every other lot, and clear of every street and every other plot's
// drive, on every career level, casual map and the title town: no house covers a road.
TEST_F(Maps, LotsKeepOffTheStreetsAndEachOther) {
  for (const PlotsFile& file : AllPlotsFiles()) {
    std::vector<PlotPaths> plots;
    ASSERT_TRUE(ReadPlotPaths(file.name, &plots)) << file.what;
    const std::vector<Street> streets = StreetsOf(plots, file.play);
    for (size_t i = 0; i < plots.size(); ++i) {
      const PlotPaths& p = plots[i];
      const ScreenBox lot = LotOf(p.x, p.y);
      const std::string plot = file.what + ": plot " + std::to_string(i + 1) + "'s lot";
      EXPECT_TRUE(lot.left >= 0 && lot.right < 1024 && p.y + kPlotRise >= (file.play ? kTopBarBottom : 0))
          << plot << " leaves the screen";
      if (file.play) { EXPECT_LT(lot.bottom, kBarTabsTop) << plot << " runs under the bar's tabs"; }
      for (const Street& s : streets)
        EXPECT_FALSE(Covers(s, lot))
            << plot << " lies on the street from (" << s.x0 << "," << s.y0 << ") to (" << s.x1 << "," << s.y1 << ")";
      for (size_t j = 0; j < plots.size(); ++j) {
        if (j == i) continue;
        EXPECT_FALSE(Covers(DriveOf(plots[j]), lot)) << plot << " lies on plot " << j + 1 << "'s drive";
        EXPECT_FALSE(Meet(lot, LotOf(plots[j].x, plots[j].y))) << plot << " meets plot " << j + 1 << "'s";
      }
    }
  }
}

// Whether the plots stand in three rows at most (the maps of up to 18 plots).
bool InThreeRows(const std::vector<PlotPaths>& plots) {
  std::set<int> rows;
  for (const PlotPaths& p : plots) rows.insert(p.y);
  return rows.size() <= 3;
}

// The game clicks a plot where its lot is. The lot is exactly the box the game clicks an empty lot in (the
// anchor of model 0 without the hit test's slack), so every pixel of an empty lot takes its click; on
// every play map that box, and the taller one a for-sale, offer, damage, tax or mail icon gives it, touches
// no street and no other plot's lot or drive. Whatever model stands on a plot, its box keeps off every
// other plot's lot. On a map of three rows (up to 18 plots) every box of every model also keeps off every
// street and drive and stays below the top bar. On the largest maps (four rows of lots between the top
// bar and the bar, only 150 pixels apart) it keeps off them from the lot's back edge down: a building's
// box rises above its lot, over the grass and the street behind it and the foot of the drives that leave
// it (the catalogue's anchors reach up to 68 pixels above a plot's position), and so the layouts stand
// their parks in the first row (ParkClicksStayOffTheStreets).
TEST_F(Maps, PlotsAreClickedOnTheirLotsNotOnTheStreets) {
  const CHouseAnchor empty = GetHouseModelAnchor(0);
  EXPECT_EQ(kPlotLot.left, -empty.x / 2);
  EXPECT_EQ(kPlotLot.right, empty.x / 2 - 1);
  EXPECT_EQ(kPlotLot.top, empty.depth - empty.y / 2);
  EXPECT_EQ(kPlotLot.bottom, empty.depth + empty.y / 2 - 1);
  for (const PlotsFile& file : AllPlotsFiles()) {
    if (!file.play) continue;
    std::vector<PlotPaths> plots;
    ASSERT_TRUE(ReadPlotPaths(file.name, &plots)) << file.what;
    const std::vector<Street> streets = StreetsOf(plots, true);
    const bool threeRows = InThreeRows(plots);
    for (size_t i = 0; i < plots.size(); ++i) {
      const PlotPaths& p = plots[i];
      for (int model = 0; model < kModels; ++model)
        for (bool icon : {false, true}) {
          const ScreenBox box = ClickBox(p.x, p.y, model, icon);
          const std::string what = file.what + ": model " + std::to_string(model) + (icon ? " with an icon" : "") +
                                   " on plot " + std::to_string(i + 1);
          ScreenBox ground = box;
          if (model != 0 && !threeRows) ground.top = std::max(ground.top, LotOf(p.x, p.y).top);
          if (threeRows) { EXPECT_GE(box.top, kTopBarBottom) << what << " is clicked under the top bar"; }
          for (const Street& s : streets)
            EXPECT_FALSE(Covers(s, ground)) << what << " is clicked on the street from (" << s.x0 << "," << s.y0
                                            << ") to (" << s.x1 << "," << s.y1 << ")";
          for (size_t j = 0; j < plots.size(); ++j) {
            if (j == i) continue;
            EXPECT_FALSE(Covers(DriveOf(plots[j]), ground)) << what << " is clicked on plot " << j + 1 << "'s drive";
            EXPECT_FALSE(Meet(box, LotOf(plots[j].x, plots[j].y))) << what << " is clicked on plot " << j + 1 << "'s lot";
          }
        }
    }
  }
}

// The pixels of the streets a player can click (above the bar), every second one along a street: both its
// edges (a box reaches a street's edge first), its middle and the rows between.
std::vector<std::pair<int, int>> StreetPixels(const std::vector<Street>& streets) {
  std::set<std::pair<int, int>> pixels;
  for (const Street& s : streets) {
    const double length = std::hypot(s.x1 - s.x0, s.y1 - s.y0);
    const int steps = std::max(1, static_cast<int>(length));
    const int half = static_cast<int>(s.half);
    for (int i = 0; i <= steps; i += 2) {
      const int x = static_cast<int>(std::lround(s.x0 + (s.x1 - s.x0) * i / steps));
      const int y = static_cast<int>(std::lround(s.y0 + (s.y1 - s.y0) * i / steps));
      for (int d : {-half, -half / 2, 0, half / 2, half - 1}) {
        const int px = s.y0 == s.y1 ? x : x + d, py = s.y0 == s.y1 ? y + d : y;
        if (px >= 0 && px < 1024 && py >= 0 && py < kBarTop) pixels.insert({px, py});
      }
    }
  }
  return {pixels.begin(), pixels.end()};
}

// The plots file's plots on the game's city map, each holding the model (-1: as the layout deals them);
// the plots are read again only for the layout or when the map holds none.
bool SetUpMap(const MapNames& m, int model, int state) {
  if (model < 0 || g_CityMap.GetPlotCount() == 0) {
    g_CityMap.ClearPlots();
    if (!g_CityMap.LoadPlots(m.row->plotsName)) return false;
  }
  if (model < 0) return g_CityMap.LoadLayout(m.row->layoutName);
  for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
    if (!g_CityMap.SetupPlot(i, model, kOwnerPlayer, false, false)) return false;
    g_CityMap.GetPlot(i)->State = state;
  }
  return true;
}

// A click on the street selects nothing and a click on a lot selects its plot, through the game's own hit
// test, on every career level and casual map: on a map of three rows whatever model stands on every plot,
// normal or showing an icon (the taller box), and the top bar's pixels select nothing either; on the
// largest maps the parks the layout deals keep off every street (the first row has only grass behind it).
// Every pixel of an empty lot takes its plot's click, and so do the edges of the yard a house or building
// shows (HouseYardOf: the lot, narrowed where the model's box is).
TEST_F(Maps, StreetClicksSelectNothingAndLotClicksTheirPlot) {
  for (const MapNames& m : AllMaps()) {
    std::vector<PlotPaths> plots;
    ASSERT_TRUE(ReadPlotPaths(m.row->plotsName, &plots)) << m.what;
    const std::vector<std::pair<int, int>> street = StreetPixels(StreetsOf(plots, true));
    ASSERT_GT(street.size(), 1000u) << m.what;
    auto missesAll = [&](const std::string& what, const std::vector<std::pair<int, int>>& pixels, bool parksOnly) {
      int hits = 0;
      for (const auto& [x, y] : pixels) {
        const CPlot* hit = g_CityMap.PlotAt(x, y);
        if (hit == nullptr || (parksOnly && hit->Property.GetCategory() != kCategoryPark)) continue;
        if (++hits <= 3)
          ADD_FAILURE() << m.what << ": " << what << " at (" << x << "," << y << ") selects plot " << hit->Index + 1
                        << " (model " << hit->Property.Model << ")";
      }
      return hits;
    };
    g_CityMap.ClearPlots();
    ASSERT_TRUE(SetUpMap(m, 0, kPlotNormal)) << m.what;
    for (size_t i = 0; i < plots.size(); ++i) {
      const ScreenBox lot = LotOf(plots[i].x, plots[i].y);
      // Every pixel of its edges, and every third one inside.
      for (int y = lot.top; y <= lot.bottom; ++y)
        for (int x = lot.left; x <= lot.right; ++x) {
          const bool edge = y == lot.top || y == lot.bottom || x == lot.left || x == lot.right;
          if (!edge && (x - lot.left) % 3 != 0) continue;
          const CPlot* hit = g_CityMap.PlotAt(x, y);
          if (hit == nullptr || hit->Index != static_cast<int>(i))
            ADD_FAILURE() << m.what << ": a click on plot " << i + 1 << "'s empty lot at (" << x << "," << y
                          << ") selects " << (hit != nullptr ? "plot " + std::to_string(hit->Index + 1) : "nothing");
        }
    }
    // Whatever model stands on the plots, the edges of a plot's yard take its click.
    std::set<std::tuple<int, int, int>> yardsTried;  // the anchors tried
    for (int model = 0; model < kModels; ++model) {
      const CHouseAnchor a = GetHouseModelAnchor(model);
      if (!yardsTried.insert({a.x, a.y, a.depth}).second) continue;
      ASSERT_TRUE(SetUpMap(m, model, kPlotNormal)) << m.what << " model " << model;
      const PlotBox yard = HouseYardOf(HouseRowOf(model));
      // Along the yard's front and back every fourth pixel, down its sides every one.
      const auto step = [&yard](int y) { return y == yard.top || y == yard.bottom ? 4 : yard.right - yard.left; };
      int misses = 0;
      for (size_t i = 0; i < plots.size(); ++i)
        for (int y = yard.top; y <= yard.bottom; ++y)
          for (int x = yard.left; x <= yard.right; x = x == yard.right ? x + 1 : std::min(yard.right, x + step(y))) {
            const CPlot* hit = g_CityMap.PlotAt(plots[i].x + x, plots[i].y + y);
            if ((hit == nullptr || hit->Index != static_cast<int>(i)) && ++misses <= 3)
              ADD_FAILURE() << m.what << ": a click on the yard of plot " << i + 1 << " holding model " << model
                            << " at (" << plots[i].x + x << "," << plots[i].y + y << ") selects "
                            << (hit != nullptr ? "plot " + std::to_string(hit->Index + 1) : "nothing");
          }
    }
    if (!InThreeRows(plots)) {
      ASSERT_TRUE(SetUpMap(m, -1, kPlotNormal)) << m.what;
      missesAll("a click on the street", street, true);
      g_CityMap.ClearPlots();
      continue;
    }
    // A box that reaches under the top bar takes a click on its last row of pixels.
    std::vector<std::pair<int, int>> topBar;
    for (int x = 0; x < 1024; ++x) topBar.emplace_back(x, kTopBarBottom - 1);
    std::set<std::pair<std::tuple<int, int, int>, int>> tried;  // the anchors tried, by state
    for (int model = 0; model < kModels; ++model)
      for (int state : {kPlotNormal, kPlotForSale}) {
        const CHouseAnchor a = GetHouseModelAnchor(model);
        if (!tried.insert({{a.x, a.y, a.depth}, a.y < kIconBoxHeight ? state : kPlotNormal}).second) continue;
        ASSERT_TRUE(SetUpMap(m, model, state)) << m.what << " model " << model;
        const std::string with = " with model " + std::to_string(model) + (state == kPlotForSale ? " for sale" : "");
        missesAll("a click on the street" + with, street, false);
        missesAll("a click on the top bar" + with, topBar, false);
      }
  }
  g_CityMap.ClearPlots();
}

// The icons a plot shows about its position, as the game places them (GetMarkerOffset), each with the set
// whose frame size it covers: the state icon, the upgrade marks, the workers, the prime star and the small
// markers, the price tag (a "$" and eight digits, centred) and the smoke of a flooded house.
struct Mark {
  int32_t id;
  const char* what;
  const char* set;  // the manifest path of its pictures
  int glyphs;       // the frame's width counts this many times (the price tag's characters)
  bool drawnOnLot;  // every pixel its frames show, not only its middle, stands on the lot
};
constexpr Mark kMarks[] = {
    {kHouseStateId, "state icon", "GAME/IMAGES/HOUSES/ICONS/FORSALE/RED", 1, false},
    {kHouseUpgradeId, "upgrade marks", "GAME/IMAGES/HOUSES/ICONS/UPGRADES", 1, false},
    {kHouseWorkersId, "workers", "GAME/IMAGES/HOUSES/ICONS/WORKERS", 1, true},
    {kHouseWorkersId, "sped-up workers", "GAME/IMAGES/HOUSES/ICONS/WORKERS/LIGHTNING", 1, true},
    {kHousePrimeId, "prime star", "GAME/IMAGES/HOUSES/ICONS/PRIME", 1, false},
    {kHouseInspectedId, "inspected marker", "GAME/IMAGES/HOUSES/ICONS/INSPECTED", 1, false},
    {kHouseDonateId, "donated marker", "GAME/IMAGES/HOUSES/ICONS/DONATE", 1, false},
    {kHouseAppealId, "appeal marker", "GAME/IMAGES/HOUSES/ICONS/APPEAL/POS", 1, false},
    {kHouseLightningId, "lightning marker", "GAME/IMAGES/HOUSES/ICONS/LIGHTNING", 1, false},
    {kHousePriceId, "price tag", "GAME/IMAGES/NUMBERS/RED", 9, false},
    {kHouseSmokeId, "smoke", "MAPS/HOUSES/NORMAL/SMOKE", 1, false},
};
// The box round the pixels the set's frames show, about the hot spot (each frame's middle).
ScreenBox DrawnAbout(const std::string& set) {
  ScreenBox box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (const ManifestEntry& e : ReadManifest()) {
    if (e.tone || e.path != set) continue;
    for (const std::string& path : e.Files()) {
      RgbaPicture p;
      EXPECT_TRUE(DecodePicture(path, ReadDataFile(path), &p)) << path;
      for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
          const uint8_t* c = p.At(x, y);
          if ((c[0] == 255 && c[1] == 0 && c[2] == 255) || (p.hasAlpha && c[3] == 0)) continue;
          box = {std::min(box.left, x - p.width / 2), std::min(box.top, y - p.height / 2),
                 std::max(box.right, x - p.width / 2), std::max(box.bottom, y - p.height / 2)};
        }
    }
  }
  EXPECT_LE(box.left, box.right) << set << " shows nothing";
  return box;
}
// The title town shows a plot's state and appeal icons where the play map does.
bool ShownInTheTitleTown(int32_t id) { return id == kHouseStateId || id == kHouseAppealId; }
// A mark may stand this far outside its lot, on the lot's kerb: the prime star, 57 pixels left of a plot's
// position where the lot reaches 54, stands on the lot's left edge.
constexpr int kMarkOnKerb = 3;

// Where each mark shows on the screen around a plot: its frame, the hot spot (the middle) on its place.
struct PlacedMark {
  const Mark* mark;
  bool prime;
  int x, y;
  ScreenBox frame;
};
std::vector<PlacedMark> MarksOf(int px, int py) {
  static const std::map<std::string, std::pair<int, int>> sizes = [] {
    std::map<std::string, std::pair<int, int>> read;
    for (const ManifestEntry& e : ReadManifest())
      if (!e.tone) read[e.path] = {e.width, e.height};
    return read;
  }();
  std::vector<PlacedMark> placed;
  for (const Mark& mark : kMarks)
    for (bool prime : {false, true}) {
      int dx = 0, dy = 0;
      GetMarkerOffset(mark.id, prime, &dx, &dy);
      const auto size = sizes.find(mark.set);
      EXPECT_NE(size, sizes.end()) << mark.set;
      const int w = size == sizes.end() ? 0 : size->second.first * mark.glyphs;
      const int h = size == sizes.end() ? 0 : size->second.second;
      const int x = px + dx, y = py + dy;
      ScreenBox frame{x - w / 2, y - h / 2, x - w / 2 + w - 1, y - h / 2 + h - 1};
      // A mark drawn in a part of its frame stands where its pixels show.
      static std::map<std::string, ScreenBox> drawn;
      if (mark.drawnOnLot && !drawn.count(mark.set)) drawn[mark.set] = DrawnAbout(mark.set);
      if (mark.drawnOnLot) {
        const ScreenBox& d = drawn[mark.set];
        frame = {x + d.left, y + d.top, x + d.right, y + d.bottom};
      }
      placed.push_back({&mark, prime, x, y, frame});
    }
  return placed;
}

// Every mark the game puts on a plot stands on the plot's own lot (the prime star on its kerb), the workers
// with every pixel their pictures show (the hat and the number) on the yard of every model, clear of every
// street, every other plot's lot and drive, the top bar and the bar's tabs, on every career level and
// casual map, and the title town's state and appeal icons likewise on theirs.
TEST_F(Maps, MarksStandOnTheirOwnLotsOffTheStreets) {
  for (const PlotsFile& file : AllPlotsFiles()) {
    std::vector<PlotPaths> plots;
    ASSERT_TRUE(ReadPlotPaths(file.name, &plots)) << file.what;
    const std::vector<Street> streets = StreetsOf(plots, file.play);
    for (size_t i = 0; i < plots.size(); ++i) {
      const PlotPaths& p = plots[i];
      const ScreenBox lot = LotOf(p.x, p.y);
      for (const PlacedMark& m : MarksOf(p.x, p.y)) {
        if (!file.play && !ShownInTheTitleTown(m.mark->id)) continue;
        const std::string what = file.what + ": the " + m.mark->what + (m.prime ? " of a prime" : " of") + " plot " +
                                 std::to_string(i + 1) + " at (" + std::to_string(m.x) + "," + std::to_string(m.y) + ")";
        EXPECT_TRUE(m.x >= lot.left - kMarkOnKerb && m.x <= lot.right + kMarkOnKerb && m.y >= lot.top - kMarkOnKerb &&
                    m.y <= lot.bottom + kMarkOnKerb)
            << what << " stands off its lot, (" << lot.left << "," << lot.top << ")-(" << lot.right << "," << lot.bottom
            << ")";
        if (m.mark->drawnOnLot) {
          // On the yard of whatever model the plot holds (HouseYardOf: narrower than the lot on some).
          for (int model = 0; model < kModels; ++model) {
            const PlotBox y = HouseYardOf(HouseRowOf(model));
            const ScreenBox yard{p.x + y.left, p.y + y.top, p.x + y.right, p.y + y.bottom};
            EXPECT_TRUE(m.frame.left >= yard.left && m.frame.right <= yard.right && m.frame.top >= yard.top &&
                        m.frame.bottom <= yard.bottom)
                << what << " shows pixels from (" << m.frame.left << "," << m.frame.top << ") to (" << m.frame.right
                << "," << m.frame.bottom << "), past the yard of model " << model;
          }
        }
        for (const Street& s : streets)
          EXPECT_FALSE(Covers(s, m.frame))
              << what << " covers the street from (" << s.x0 << "," << s.y0 << ") to (" << s.x1 << "," << s.y1 << ")";
        for (size_t j = 0; j < plots.size(); ++j) {
          if (j == i) continue;
          EXPECT_FALSE(Covers(DriveOf(plots[j]), m.frame)) << what << " covers plot " << j + 1 << "'s drive";
          EXPECT_FALSE(Meet(m.frame, LotOf(plots[j].x, plots[j].y))) << what << " covers plot " << j + 1 << "'s lot";
        }
        if (file.play) {
          EXPECT_GE(m.frame.top, kTopBarBottom) << what << " reaches under the top bar";
          EXPECT_LT(m.frame.bottom, kBarTabsTop) << what << " reaches under the bar's tabs";
        }
      }
    }
  }
}

// What the maps' pictures show: no asphalt of a street under a plot's lot or under any of its marks, on
// every career level, casual map and the title town. A pixel is the street's when it lies as near the
// asphalt's colour (style::kRoad) as the pictures' compression leaves it.
TEST_F(Maps, MapPicturesShowNoStreetUnderALotOrAMark) {
  constexpr int kNear = 24;  // per channel: JPEG keeps the asphalt's flat grey within this
  constexpr int kKerbInset = 3;  // the yard's anti-aliased kerb line blends grass and pavement
  auto asphalt = [](const RgbaPicture& pic, int x, int y) {
    if (x < 0 || y < 0 || x >= pic.width || y >= pic.height) return false;
    const uint8_t* px = pic.At(x, y);
    return std::abs(px[0] - style::kRoad.r) <= kNear && std::abs(px[1] - style::kRoad.g) <= kNear &&
           std::abs(px[2] - style::kRoad.b) <= kNear;
  };
  // The pixels of the box that show asphalt.
  auto count = [&](const RgbaPicture& pic, const ScreenBox& b) {
    int n = 0;
    for (int y = b.top; y <= b.bottom; ++y)
      for (int x = b.left; x <= b.right; ++x) n += asphalt(pic, x, y) ? 1 : 0;
    return n;
  };
  for (const PlotsFile& file : AllPlotsFiles()) {
    const std::string path = MapPicturePath(file);
    ASSERT_FALSE(path.empty()) << file.what << " has no map picture in the manifest";
    RgbaPicture picture;
    ASSERT_TRUE(DecodePicture(path, ReadDataFile(path), &picture)) << path;
    std::vector<PlotPaths> plots;
    ASSERT_TRUE(ReadPlotPaths(file.name, &plots)) << file.what;
    // The picture shows its streets: the test sees asphalt where there is some.
    EXPECT_GT(count(picture, {0, 0, picture.width - 1, picture.height - 1}), 5000) << path << " shows no street";
    for (size_t i = 0; i < plots.size(); ++i) {
      const PlotPaths& p = plots[i];
      ScreenBox lot = LotOf(p.x, p.y);
      lot = {lot.left + kKerbInset, lot.top + kKerbInset, lot.right - kKerbInset, lot.bottom - kKerbInset};
      const std::string plot = path + ": plot " + std::to_string(i + 1);
      EXPECT_EQ(count(picture, lot), 0) << plot << "'s lot shows a street";
      for (const PlacedMark& m : MarksOf(p.x, p.y)) {
        if (!file.play && !ShownInTheTitleTown(m.mark->id)) continue;
        EXPECT_EQ(count(picture, m.frame), 0) << plot << "'s " << m.mark->what << (m.prime ? " (prime)" : "")
                                              << " stands on a street";
      }
    }
  }
}

// What a player sees where a house whose yard is narrowed to its box (HouseYardOf) stands: the map's
// picture with the frame the plot shows over it, the frame's hot spot (its centre) on the plot's position.
// Around the yard the rest of the lot and a pixel's ring outside it show the lawn's one green
// (style::kGrass) and nothing else but the plot's drive below the yard: no kerb of the lot the map draws,
// no trace of it in the lawn round the lot (a lossy map picture smears the kerb into the grass beside it),
// in every frame the plot shows of the house (its looks, its building, demolition and restoration), on
// every plot of every career level, casual map and the title town.
TEST_F(Maps, NarrowedYardsMeetTheLawnWithoutASeam) {
  const std::set<std::string> kPlotDrawn = {"house", "construct", "demolish", "restore"};
  auto is = [](const uint8_t* p, ArtRgb c) { return p[0] == c.r && p[1] == c.g && p[2] == c.b; };
  auto lawn = [&](const uint8_t* p) { return is(p, style::kGrass); };
  auto clear = [&](const uint8_t* p) { return is(p, kTransparent); };
  // The pixels round a model's yard, relative to the plot: the lot and a pixel round it, less the yard (up
  // to its house, which rises above the lot) and the drive's columns below it.
  auto around = [](const PlotBox& yard) {
    std::vector<std::pair<int, int>> pixels;
    for (int y = kPlotLot.top - 1; y <= kPlotLot.bottom + 1; ++y)
      for (int x = kPlotLot.left - 1; x <= kPlotLot.right + 1; ++x) {
        const bool inYard = x >= yard.left && x <= yard.right && y <= yard.bottom;
        const bool drive = x >= -kDriveHalf - 1 && x < kDriveHalf && y > yard.bottom;
        if (!inYard && !drive) pixels.emplace_back(x, y);
      }
    return pixels;
  };
  // Each narrowed model's pixels round its yard that some frame leaves clear, where the map shows through.
  std::map<int, std::vector<std::pair<int, int>>> seeThrough;
  int frames = 0;
  for (const ManifestEntry& e : ReadManifest()) {
    const int model = HouseModelOfLabel(e.label.c_str());
    if (e.tone || model < 0 || e.path.rfind("MAPS/HOUSES/", 0) != 0 || kPlotDrawn.count(e.kind) == 0 ||
        !HouseYardNarrowed(HouseRowOf(model)))
      continue;
    const PlotBox yard = HouseYardOf(HouseRowOf(model));
    std::set<std::pair<int, int>> shown;
    auto& through = seeThrough[model];
    shown.insert(through.begin(), through.end());
    for (const std::string& path : e.Files()) {
      RgbaPicture frame;
      ASSERT_TRUE(DecodePng(ReadDataFile(path), &frame)) << path;
      ++frames;
      int stray = 0;
      for (const auto& [x, y] : around(yard)) {
        const int fx = frame.width / 2 + x, fy = frame.height / 2 + y;
        const bool inside = fx >= 0 && fy >= 0 && fx < frame.width && fy < frame.height;
        if (!inside || clear(frame.At(fx, fy))) {
          shown.insert({x, y});
        } else if (!lawn(frame.At(fx, fy)) && ++stray <= 3) {
          const uint8_t* p = frame.At(fx, fy);
          ADD_FAILURE() << path << " shows (" << int(p[0]) << "," << int(p[1]) << "," << int(p[2]) << ") at (" << x
                        << "," << y << ") round model " << model << "'s yard, not the lawn";
        }
      }
    }
    through.assign(shown.begin(), shown.end());
  }
  ASSERT_GE(seeThrough.size(), 8u) << "the narrowed models' frames";
  EXPECT_GT(frames, 200);
  for (const PlotsFile& file : AllPlotsFiles()) {
    const std::string path = MapPicturePath(file);
    ASSERT_FALSE(path.empty()) << file.what << " has no map picture in the manifest";
    RgbaPicture picture;
    ASSERT_TRUE(DecodePicture(path, ReadDataFile(path), &picture)) << path;
    std::vector<PlotPaths> plots;
    ASSERT_TRUE(ReadPlotPaths(file.name, &plots)) << file.what;
    int seams = 0;
    for (const auto& [model, pixels] : seeThrough)
      for (size_t i = 0; i < plots.size(); ++i)
        for (const auto& [dx, dy] : pixels) {
          const int x = plots[i].x + dx, y = plots[i].y + dy;
          if (x < 0 || y < 0 || x >= picture.width || y >= picture.height || lawn(picture.At(x, y))) continue;
          const uint8_t* p = picture.At(x, y);
          if (++seams <= 3)
            ADD_FAILURE() << path << ": with model " << model << " on plot " << i + 1 << " the lawn at (" << x << ","
                          << y << ") shows (" << int(p[0]) << "," << int(p[1]) << "," << int(p[2])
                          << "), the grass " << int(style::kGrass.r) << "," << int(style::kGrass.g) << ","
                          << int(style::kGrass.b);
        }
    if (seams > 3) ADD_FAILURE() << path << " shows " << seams << " such pixels in all, over its plots and models";
  }
}

// Explicit plots plus the count lists fill the plots exactly: none left empty, none placed twice.
TEST_F(Maps, LayoutsPlaceEveryPlotExactlyOnce) {
  for (const MapNames& m : AllMaps()) {
    CZekInfo plots;
    ASSERT_TRUE(LoadInfo("MAPS_PLOTS", m.row->plotsName, &plots)) << m.what;
    Layout layout;
    ASSERT_TRUE(LoadLayout(m, &layout)) << m.what;
    const int count = plots.GetInt("Plots", nullptr, nullptr, "NumPlots", 0);
    int listed = 0;
    for (const auto& [plot, p] : layout.explicitPlots) {
      EXPECT_LE(plot, count) << m.what << ": Plot " << plot << " has no plot";
      EXPECT_TRUE(p.owner == 0 || p.owner == 1) << m.what << ": Plot " << plot;
      ++listed;
    }
    for (int owner = 0; owner < 2; ++owner) {
      for (int model = 0; model < kModels; ++model) {
        EXPECT_GE(layout.houses[owner][model], 0) << m.what << " model " << model;
        EXPECT_GE(layout.rundown[owner][model], 0) << m.what << " model " << model;
        listed += layout.houses[owner][model] + layout.rundown[owner][model];
      }
    }
    EXPECT_EQ(listed, count) << m.what;
  }
}

// The casual map's prime lot is plot 1, an empty city lot.
TEST_F(Maps, CasualMapOneHasItsPrimeEmptyLot) {
  Layout layout;
  ASSERT_TRUE(LoadLayout(AllMaps()[CLevelMgr::kCareerLevels], &layout));
  ASSERT_EQ(layout.explicitPlots.count(1), 1u);
  EXPECT_EQ(layout.explicitPlots[1].model, 0);
  EXPECT_EQ(layout.explicitPlots[1].owner, 0);
  EXPECT_EQ(layout.explicitPlots[1].prime, 1);
}

// What each level's goals (after its level file) and the events need from the starting map.
TEST_F(Maps, LayoutsGiveTheGoalsAndEventsWhatTheyNeed) {
  bool mailHouse = false, refinery = false;
  for (const MapNames& m : AllMaps()) {
    Layout layout;
    ASSERT_TRUE(LoadLayout(m, &layout)) << m.what;
    mailHouse = mailHouse || layout.Count(1, 10) > 0;
    refinery = refinery || layout.Count(1, 21) > 0;
    // Parks get dirty from career level 13 and casual map 5; the maps have them from there on.
    if ((m.mode == 0 && m.level >= 13) || m.mode == 1) {
      EXPECT_GT(layout.CountCategory(1, 4) + layout.CountCategory(0, 4), 0) << m.what;
    }
    g_LevelMgr.SetLevel(m.level, m.mode);
    int premier = 0, restore = 0;
    for (int row = 0; row < CLevelParams::kGoalRows; ++row) {
      CLevelGoalRow goal{};
      ASSERT_TRUE(g_LevelMgr.GetGoalRow(row, &goal));
      const int count = goal.data[0];
      switch (goal.type) {
        case 8:  // construct: the player's empty lots (two on the first level)
          EXPECT_GE(layout.Count(1, 0), m.level == 1 && m.mode == 0 ? 2 : 1) << m.what;
          break;
        case 6:  // buy: city houses and lots for sale
        case 31:
          EXPECT_GE(layout.CountCategory(0, 1) + layout.Count(0, 0), std::max(count, goal.data[1])) << m.what;
          break;
        case 7:  // sell: a house of the player's
          EXPECT_GT(layout.CountCategory(1, 1) + layout.Count(1, 0), 0) << m.what;
          break;
        case 10:  // prime plots to buy
          EXPECT_GE(layout.Prime(), count) << m.what;
          break;
        case 13:  // premier houses on prime plots
          premier += goal.data[1];
          break;
        case 14:  // a bank, Cost-Mart or train station to donate to
          EXPECT_GT(layout.Count(1, 7) + layout.Count(1, 18) + layout.Count(1, 40), 0) << m.what;
          break;
        case 29:
          restore += count;
          break;
        case 30:  // no run-down house: the player can restore only what the player owns
          EXPECT_GT(layout.Count(1, 1, true) + layout.Count(1, 2, true) + layout.Count(1, 3, true), 0) << m.what;
          for (int model = 0; model < kModels; ++model) EXPECT_EQ(layout.Count(0, model, true), 0) << m.what;
          break;
        default:
          break;
      }
    }
    EXPECT_GE(layout.Prime(), premier) << m.what;
    int rundownOwned = 0;
    for (int model = 0; model < kModels; ++model) rundownOwned += layout.Count(1, model, true);
    EXPECT_GE(rundownOwned, restore) << m.what;
  }
  EXPECT_TRUE(mailHouse) << "no map gives the player a PH&Lucket office (model 10) for mail";
  EXPECT_TRUE(refinery) << "no map gives the player a Refinery (model 21) for royalty checks";
}

// A career goal that asks for houses of a model asks for play: the player starts with none of them when it
// asks for one, and with at most all but two otherwise, so that no single build meets it. Level 5 once
// started with two of its three farmhouses and was won Perfect by one build in under two minutes.
TEST_F(Maps, NoCareerHouseGoalIsOneBuildFromTheStart) {
  constexpr int kHouseGoalType = 2;  // Data1 the model, Data2 how many
  for (const MapNames& m : AllMaps()) {
    if (m.mode != 0) continue;
    Layout layout;
    ASSERT_TRUE(LoadLayout(m, &layout)) << m.what;
    g_LevelMgr.SetLevel(m.level, m.mode);
    for (int row = 0; row < CLevelParams::kGoalRows; ++row) {
      CLevelGoalRow goal{};
      ASSERT_TRUE(g_LevelMgr.GetGoalRow(row, &goal));
      const int model = goal.data[0], wanted = goal.data[1];
      if (goal.type != kHouseGoalType || model < 0 || model >= kModels) continue;
      EXPECT_LE(layout.Count(1, model), std::max(0, wanted - 2))
          << m.what << ": starts with " << layout.Count(1, model) << " of the " << wanted << " of model " << model;
    }
  }
}

// Every model a career level's goals ask for can be had on that level as a player has it, through the
// menus: its plans are given at the level's start, or a blueprint category that a button of the blueprints
// menu opens shows the model's button unlocked; and where the goal asks for plots holding it that the player
// does not start with, a construct menu that a button of the lot's menu opens offers it too, or the city
// holds enough of them to buy.
TEST_F(Maps, EveryModelACareerLevelAsksForCanBeHadThroughTheMenus) {
  const std::set<int> categories = {kBarMenuBlueprintsHouses, kBarMenuBlueprintsHotels, kBarMenuBlueprintsServices,
                                    kBarMenuBlueprintsAdvanced, kBarMenuBlueprintsParks};
  const std::set<int> constructs = {kBarMenuConstructHouse, kBarMenuConstructHotel, kBarMenuConstructService,
                                    kBarMenuConstructBuilding, kBarMenuConstructPark};
  g_nGameMode = 0;
  int asked = 0;
  for (int level = 1; level <= CLevelMgr::kCareerLevels; ++level) {
    const MapNames m{"career " + std::to_string(level), 0, level, CLevelMgr::GetTableRow(0, level)};
    SCOPED_TRACE(m.what);
    Layout layout;
    ASSERT_TRUE(LoadLayout(m, &layout));
    g_LevelMgr.SetLevel(level, 0);
    g_LevelMgr.SetLevelNumber(level);
    g_GoalMgr.Term();
    std::vector<CLevelGoalRow> rows;
    for (int row = 0; row < CLevelParams::kGoalRows; ++row) {
      CLevelGoalRow goal{};
      ASSERT_TRUE(g_LevelMgr.GetGoalRow(row, &goal));
      EXPECT_TRUE(g_GoalMgr.AddGoal(goal.type, goal.data[0], goal.data[1], goal.data[2], goal.data[3]));
      rows.push_back(goal);
    }
    g_Player.StartLevel(0, 0, 0);
    for (const CLevelGoalRow& goal : rows) {
      if (goal.type != kGoalTypeHouse && goal.type != kGoalTypeBlueprint && goal.type != kGoalTypePremier) continue;
      const int model = goal.data[0];
      SCOPED_TRACE("model " + std::to_string(model));
      ++asked;
      const bool plans = g_Player.HasBlueprint(model) ||
                         (categories.count(FindBlueprintCategory(model)) == 1 && CBarMenu::IsModelAvailable(model) &&
                          !CBarMenu::IsLockedByLevel(kBarCmdBlueprintModelBase + model));
      if (goal.type == kGoalTypeBlueprint) {
        EXPECT_TRUE(plans) << "no menu offers the plans the goal asks for";
        continue;
      }
      // Plots holding the model (on prime plots for type 13) that the player starts with or can buy.
      const bool prime = goal.type == kGoalTypePremier;
      int owned = 0, city = 0;
      if (prime) {
        for (const auto& [plot, p] : layout.explicitPlots)
          if (p.model == model && p.prime) ++(p.owner == 1 ? owned : city);
      } else {
        owned = layout.Count(1, model);
        city = layout.Count(0, model);
      }
      const int count = goal.data[1];
      if (owned >= count || owned + city >= count) continue;
      EXPECT_TRUE(plans && constructs.count(FindConstructMenu(model, nullptr)) == 1 && CBarMenu::IsModelAvailable(model))
          << "the player starts with " << owned << " of " << count << " and no menu builds more";
    }
  }
  EXPECT_GT(asked, 20);
  g_GoalMgr.Term();
  g_Player.Reset();
}

// The player's opening holdings on a casual map: the plots, and the houses with their base prices.
struct Holdings {
  int plots = 0;
  int houses = 0;
  int64_t houseValue = 0;
  int dearestHouseModel = -1;
};
Holdings PlayerHoldings(const Layout& layout) {
  Holdings h;
  for (int model = 0; model < kModels; ++model) {
    const CHouseModel* entry = GetHouseModel(model);
    const int n = layout.Count(1, model);
    if (entry == nullptr || n == 0) continue;
    h.plots += n;
    if (entry->category != kCategoryHouse && entry->category != kCategoryHotel) continue;
    h.houses += n;
    h.houseValue += static_cast<int64_t>(n) * entry->price[0];
    if (h.dearestHouseModel < 0 || entry->price[0] > GetHouseModel(h.dearestHouseModel)->price[0])
      h.dearestHouseModel = model;
  }
  return h;
}

// A casual map is a climb from small houses to hotels: no map hands the player a house of the Chalet's or
// the Grand Hotel's class (a house or hotel priced like the Chalet or above), and maps 4 to 8 open with no
// more plots, houses or house value of the player's than the largest of maps 1 to 3.
TEST_F(Maps, CasualMapsStartThePlayerSmall) {
  constexpr int kChalet = 38;
  const int32_t chaletPrice = GetHouseModel(kChalet)->price[0];
  Holdings firstMaps;
  for (const MapNames& m : AllMaps()) {
    if (m.mode != 1) continue;
    Layout layout;
    ASSERT_TRUE(LoadLayout(m, &layout)) << m.what;
    const Holdings h = PlayerHoldings(layout);
    if (h.dearestHouseModel >= 0) {
      EXPECT_LT(GetHouseModel(h.dearestHouseModel)->price[0], chaletPrice)
          << m.what << " gives the player a " << GetHouseModel(h.dearestHouseModel)->englishName << " at the start";
    }
    if (m.level <= 3) {
      firstMaps.plots = std::max(firstMaps.plots, h.plots);
      firstMaps.houses = std::max(firstMaps.houses, h.houses);
      firstMaps.houseValue = std::max(firstMaps.houseValue, h.houseValue);
      continue;
    }
    EXPECT_LE(h.plots, firstMaps.plots) << m.what << ": more player plots than maps 1 to 3";
    EXPECT_LE(h.houses, firstMaps.houses) << m.what << ": more player houses than maps 1 to 3";
    EXPECT_LE(h.houseValue, firstMaps.houseValue) << m.what << ": dearer player houses than maps 1 to 3";
  }
}

// --- Level files ---------------------------------------------------------------------------------

// A key of a level file as a whole number; a present key that is not one fails naming file, section, key.
bool ReadWhole(const CZekInfo& info, const std::string& file, const char* section, const std::string& key,
               int* out) {
  const char* text = info.GetString(section, nullptr, nullptr, key.c_str(), nullptr);
  *out = 0;
  if (text == nullptr) return true;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0') {
    ADD_FAILURE() << file << " [" << section << "] " << key << "=" << text << " is not a whole number";
    return false;
  }
  *out = static_cast<int>(value);
  return true;
}

struct LevelFileGoal {
  int slot;  // goal row 1..4, or goal position 1..4 for a trigger
  int type;
  int data[4];
  int reveal;
};

// Level 10's building tips wait for a workshop: the level asks the player to build one.
TEST_F(Maps, LevelTenAsksForTheWorkshopItsTipsWaitFor) {
  CZekInfo info;
  ASSERT_TRUE(LoadInfo("MAPS_LEVELS", "CAREER10", &info));
  bool asked = false;
  for (int n = 1; n <= CLevelParams::kGoalRows; ++n) {
    const std::string prefix = "Goal" + std::to_string(n);
    const int type = info.GetInt("Goals", nullptr, nullptr, (prefix + "_Type").c_str(), 0);
    const int model = info.GetInt("Goals", nullptr, nullptr, (prefix + "_Data1").c_str(), 0);
    asked = asked || (type == 2 && model == 8);
  }
  EXPECT_TRUE(asked);
}

// Every row and trigger of a shipped level file is one the goal manager accepts, and a trigger goes to a
// place that holds a goal.
TEST_F(Maps, LevelFilesAreAccepted) {
  for (int level = 1; level <= CLevelMgr::kCareerLevels; ++level) {
    char name[32];
    std::snprintf(name, sizeof(name), "CAREER%02i", level);
    const std::string file = std::string("MAPS/LEVELS/") + name + ".ZIF";
    CZekInfo info;
    const bool present = LoadInfo("MAPS_LEVELS", name, &info);
    // The tutorial scripts expect the built-in goals of levels 1 to 3.
    if (level <= 3) { EXPECT_FALSE(present) << file; }
    if (!present) continue;
    std::vector<LevelFileGoal> rows, triggers;
    for (int n = 1; n <= CLevelParams::kGoalRows; ++n) {
      for (const char* section : {"Goals", "Triggers"}) {
        const std::string prefix = (section[0] == 'G' ? "Goal" : "TriggerGoal") + std::to_string(n);
        LevelFileGoal g{n, 0, {}, 0};
        ASSERT_TRUE(ReadWhole(info, file, section, prefix + "_Type", &g.type));
        for (int d = 0; d < 4; ++d)
          ASSERT_TRUE(ReadWhole(info, file, section, prefix + "_Data" + std::to_string(d + 1), &g.data[d]));
        ASSERT_TRUE(ReadWhole(info, file, section, prefix + "_RevealTimer", &g.reveal));
        (section[0] == 'G' ? rows : triggers).push_back(g);
      }
    }
    CGoalMgr goals;
    for (const LevelFileGoal& g : rows) {
      const std::string key = "Goal" + std::to_string(g.slot) + "_Type";
      EXPECT_TRUE(goals.AddGoal(g.type, g.data[0], g.data[1], g.data[2], g.data[3]))
          << file << " [Goals] " << key << "=" << g.type << " is refused";
      EXPECT_FALSE(g.type == 104 || (g.type == 15 && g.data[2] == 4)) << file << " [Goals] " << key;
    }
    for (const LevelFileGoal& t : triggers) {
      if (t.type < 1) continue;
      const std::string key = "TriggerGoal" + std::to_string(t.slot) + "_Type";
      std::unique_ptr<CGoal> goal(CGoalMgr::CreateGoal(t.type));
      EXPECT_TRUE(goal != nullptr && CGoalMgr::SetGoalData(goal.get(), t.type, t.data[0], t.data[1], t.data[2], t.data[3]))
          << file << " [Triggers] " << key << "=" << t.type << " is refused";
      EXPECT_FALSE(t.type == 104 || (t.type == 15 && t.data[2] == 4)) << file << " [Triggers] " << key;
      // Triggers go to the goals by their place in the list, so the place must hold a goal.
      EXPECT_LE(t.slot, goals.GetCount()) << file << " [Triggers] " << key << ": no goal in that place";
    }
  }
}

// The keys of a level file's [Goals] section that replace a table value, with the field each replaces.
struct ParamKey {
  const char* key;
  int32_t CLevelParams::*field;
};
constexpr ParamKey kParamKeys[] = {
    {"LevelTimeSecs", &CLevelParams::levelTimeSecs},
    {"LevelExpertTimeSecs", &CLevelParams::levelExpertTimeSecs},
    {"SellFirstTimeSecs", &CLevelParams::sellFirstTimeSecs},
    {"DamageFirstTimeSecs", &CLevelParams::damageFirstTimeSecs},
    {"DamageGameIntervalSecs", &CLevelParams::damageGameIntervalSecs},
    {"DamageHouseIntervalSecs", &CLevelParams::damageHouseIntervalSecs},
    {"TaxesFirstTimeSecs", &CLevelParams::taxesFirstTimeSecs},
    {"TaxesHouseIntervalSecs", &CLevelParams::taxesHouseIntervalSecs},
    {"TaxesCompoundIntervalSecs", &CLevelParams::taxesCompoundIntervalSecs},
    {"HelpWantedFirstTimeSecs", &CLevelParams::helpWantedFirstTimeSecs},
    {"HelpWantedIntervalSecs", &CLevelParams::helpWantedIntervalSecs},
    {"HelpWantedMaxEvents", &CLevelParams::helpWantedMaxEvents},
    {"ParkDirtyFirstTimeSecs", &CLevelParams::parkDirtyFirstTimeSecs},
    {"ParkDirtyIntervalSecs", &CLevelParams::parkDirtyIntervalSecs},
    {"PlayerStartMoney", &CLevelParams::playerStartMoney},
    {"PlayerStartWorkers", &CLevelParams::playerStartWorkers},
    {"PlayerStartMaterials", &CLevelParams::playerStartMaterials},
};

// The reasons a level file's comment gives, by key: each line "# KEY: reason".
std::map<std::string, std::string> CommentReasons(const std::string& text) {
  std::map<std::string, std::string> reasons;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("# ", 0) != 0) continue;
    const size_t colon = line.find(": ", 2);
    if (colon == std::string::npos) continue;
    const std::string key = line.substr(2, colon - 2);
    if (key.find(' ') == std::string::npos) reasons[key] = line.substr(colon + 2);
  }
  return reasons;
}

// The departures from the built-in table the career levels may make: each only where the level's own
// tip scripts need it, and each with its reason in the level file's comment. Anything else a level file
// changes (a parameter, a goal row, a trigger) is refused, and so is a listed departure that is gone.
struct Departure {
  int level;
  const char* key;
};
constexpr Departure kDepartures[] = {
    // The level's building tips wait for a workshop: its plans and one built, in place of the library's.
    {10, "Goal1"},
    {10, "Goal2"},
};

// A career level plays the built-in table's time, money, workers, materials, timings, goals and triggers
// (the table has none) but for the listed departures, each named in the level file's comment with the
// need it meets ("# Goal1: ...").
TEST_F(Maps, CareerLevelsPlayTheTableButForTheListedDepartures) {
  constexpr size_t kShortestReason = 20;
  std::set<std::pair<int, std::string>> listed, found;
  for (const Departure& d : kDepartures) listed.insert({d.level, d.key});
  for (int level = 1; level <= CLevelMgr::kCareerLevels; ++level) {
    char name[32];
    std::snprintf(name, sizeof(name), "CAREER%02i", level);
    const std::string file = std::string("MAPS/LEVELS/") + name + ".ZIF";
    CRezItem* item = rez.GetItemFromPath((std::string("MAPS_LEVELS_") + name).c_str(), RezTypeFromString("ZIF"));
    if (item == nullptr) continue;
    const void* bytes = item->Load();
    ASSERT_NE(bytes, nullptr) << file;
    const std::string text(static_cast<const char*>(bytes), item->GetSize());
    item->Unload();
    const std::map<std::string, std::string> reasons = CommentReasons(text);
    CZekInfo info;
    ASSERT_TRUE(LoadInfo("MAPS_LEVELS", name, &info)) << file;

    // The table's values (no archive: no override) against the values the level plays.
    g_MainSceneLinks.m_pMainArchive = nullptr;
    g_LevelMgr.SetLevel(level, 0);
    const CLevelParams table = g_LevelMgr.GetParams();
    g_MainSceneLinks.m_pMainArchive = &rez;
    g_LevelMgr.SetLevel(level, 0);
    const CLevelParams& played = g_LevelMgr.GetParams();

    std::vector<std::string> departing;
    for (const ParamKey& k : kParamKeys)
      if (played.*k.field != table.*k.field) departing.push_back(k.key);
    for (int row = 0; row < CLevelParams::kGoalRows; ++row) {
      const CLevelGoalRow& a = played.goals[row];
      const CLevelGoalRow& b = table.goals[row];
      if (a.type != b.type || !std::equal(std::begin(a.data), std::end(a.data), std::begin(b.data)))
        departing.push_back("Goal" + std::to_string(row + 1));
      const std::string trigger = "TriggerGoal" + std::to_string(row + 1);
      if (info.GetInt("Triggers", nullptr, nullptr, (trigger + "_Type").c_str(), 0) != 0) departing.push_back(trigger);
    }
    for (const std::string& key : departing) {
      found.insert({level, key});
      EXPECT_EQ(listed.count({level, key}), 1u)
          << file << " departs from the built-in table in " << key << ", which no tip script of the level needs";
      const auto reason = reasons.find(key);
      EXPECT_TRUE(reason != reasons.end() && reason->second.size() >= kShortestReason)
          << file << " departs from the built-in table in " << key << " without a comment line \"# " << key
          << ": <the need it meets>\"";
    }
  }
  for (const auto& [level, key] : listed)
    EXPECT_EQ(found.count({level, key}), 1u) << "career level " << level << " no longer departs in " << key;
}

}  // namespace
