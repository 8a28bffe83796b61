// Every career level and casual map starts from the shipped data: the play state, headless on the
// game-state fixture with the shipped archive as its main archive, resets the level, places every plot
// of its map, adds its goals and plays; its stored game stays within the saved-game limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CityMapFixture.h"
#include "PlayLevelFixture.h"
#include "engine/core/RezItem.h"
#include "engine/core/RezType.h"
#include "engine/core/ZekInfo.h"
#include "engine/graphics/ZekScene.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameStateMgr.h"
#include "game/app/SaveGame.h"
#include "game/app/StateFactory.h"
#include "game/app/User.h"
#include "game/app/UserMgr.h"
#include "game/play/CityMap.h"
#include "game/play/GoalMgr.h"
#include "game/play/LevelMgr.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStateFlags.h"
#include "game/playui/TipMgr.h"
#include "platform/Win32Time.h"

namespace {

class ShippedLevels : public PlayLevelFixture {
protected:
  static constexpr DWORD kFrameMs = 50;
  void SetUp() override {
    PlayLevelFixture::SetUp();
    // The shipped map pictures are full screens; the map's picture sets take them whole.
    MakeMapImageSets(*this, 1024, 768);
    ASSERT_TRUE(archive.Open(ZEK_DATA_LINK));
    ResetPlayWorld();
  }
  // The plot count of the level's plots file.
  int PlotsInFile(const char* name) {
    CRezItem* item = archive.GetItemFromPath((std::string("MAPS_PLOTS_") + name).c_str(), RezTypeFromString("ZIF"));
    if (item == nullptr) return -1;
    CZekInfo info;
    const void* bytes = item->Load();
    const bool ok = bytes && info.Load(static_cast<const char*>(bytes), static_cast<int32_t>(item->GetSize()));
    item->Unload();
    return ok ? info.GetInt("Plots", nullptr, nullptr, "NumPlots", 0) : -1;
  }
};

TEST_F(ShippedLevels, EveryLevelStartsPlaysAndStoresWithinTheLimit) {
  struct Case {
    int mode, level;
  };
  std::vector<Case> cases;
  for (int level = 1; level <= CLevelMgr::kCareerLevels; ++level) cases.push_back({0, level});
  for (int map = 1; map <= CLevelMgr::kCasualMaps; ++map) cases.push_back({1, map});
  DWORD largest = 0;
  for (const Case& c : cases) {
    const std::string what = (c.mode == 0 ? "career " : "casual ") + std::to_string(c.level);
    SCOPED_TRACE(what);
    g_GameStateMgr.Term();
    ResetPlayWorld();
    g_nLevelToPlay = c.level;
    g_nCurrentCasualMap = c.level;
    ASSERT_TRUE(EnterPlay(c.mode));
    ASSERT_NE(Play()->GetSubState(), kSubNone) << "the level reset failed";
    ASSERT_TRUE(RunUntilPlaying(200, kFrameMs));
    EXPECT_EQ(g_LevelMgr.GetLevel(), c.level);
    EXPECT_EQ(g_LevelMgr.GetMode(), c.mode);

    // Every plot of the file is on the map, each holding a model with its owner.
    const int plots = PlotsInFile(g_LevelMgr.GetParams().plotsName);
    ASSERT_GT(plots, 0);
    ASSERT_EQ(g_CityMap.GetPlotCount(), plots);
    for (int i = 0; i < plots; ++i) {
      const CPlot* plot = g_CityMap.GetPlot(i);
      ASSERT_NE(plot, nullptr);
      EXPECT_EQ(plot->Property.PlotIndex, i) << "plot " << i + 1 << " was never placed";
    }
    // Every real goal row became a goal.
    int rows = 0;
    for (int row = 0; row < CLevelParams::kGoalRows; ++row) {
      CLevelGoalRow goal{};
      ASSERT_TRUE(g_LevelMgr.GetGoalRow(row, &goal));
      rows += goal.type > 0 ? 1 : 0;
    }
    EXPECT_EQ(g_GoalMgr.GetCount(), rows);

    // A few seconds of play, tutorial scripts off, then the stored game.
    g_TipMgr.SkipTutorial();
    for (int i = 0; i < 100; ++i) Frame(kFrameMs);
    ASSERT_EQ(Play()->GetSubState(), kSubPlaying);
    g_nStoredSaveLength = 0;
    bool stored = false;
    {
      ReadySceneScope ready;
      stored = Play()->TryAutoStore(false);
    }
    ASSERT_TRUE(stored);
    EXPECT_LE(g_nStoredSaveLength, static_cast<DWORD>(CSavedGames::kMaxSnapshot));
    largest = std::max(largest, g_nStoredSaveLength);
  }
  RecordProperty("largest_snapshot_bytes", static_cast<int>(largest));
}

// The hostile snapshots of the savegame fuzz corpus: saved games of the shipped levels whose numbers lie
// at the ends of their fields (a level clock, a job's elapsed time, a park's dirty count at 2^31 - 1, a tip
// stamp at -2^31) or that one long game reaches (a game clock 256 ms before 2^31 with a tip timer
// running). Each is refused as a saved game the game cannot have written, or resumed and played for a
// minute of the fake clock across the clock's wrap, with no sanitizer finding.
TEST_F(ShippedLevels, HostileSavesAreRefusedOrPlaySafely) {
  const struct {
    const char* file;
    bool loads;
  } kCases[] = {
      {"save-clock-wraps-with-skiphint.sav", true},
      {"save-demolish-elapsed-int32max-levelfailed.sav", false},
      {"save-elapsed-int32max.sav", true},
      {"save-level13-parkdirtycount-int32max.sav", true},
      {"save-tip-skiphint-at-int32min.sav", true},
      {"save-watercrew-elapsed-int32max-levelfailed.sav", false},
  };
  const char* source = std::getenv("ZEK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  const std::filesystem::path corpus = std::filesystem::path(source) / "fuzz" / "savegame" / "corpus";
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.file);
    std::ifstream in(corpus / c.file, std::ios::binary);
    const std::vector<char> snapshot((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(snapshot.size(), 16u);
    ASSERT_LE(snapshot.size(), static_cast<size_t>(CSavedGames::kMaxSnapshot));
    int32_t mode = 0;  // the level manager's block follows the two clocks: level, then mode
    std::memcpy(&mode, snapshot.data() + 12, sizeof(mode));
    g_GameStateMgr.Term();
    ResetPlayWorld();
    std::memcpy(g_SavedGames.GetSnapshot(), snapshot.data(), snapshot.size());
    g_nStoredSaveLength = static_cast<DWORD>(snapshot.size());
    g_SavedGames.LoadPending = 1;
    ASSERT_TRUE(EnterPlay(mode));
    EXPECT_EQ(Play()->GetSubState() != kSubNone, c.loads);
    for (int i = 0; i < 1200 && Play() != nullptr; ++i) Frame(kFrameMs);
  }
}

}  // namespace
