// Every career level and casual map starts from the shipped data: the play state, headless on the
// game-state fixture with the shipped archive as its main archive, resets the level, places every plot
// of its map, adds its goals and plays; its stored game stays within the saved-game limit. Casual map 1
// left alone shows its row's damage timetable.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "CityMapFixture.h"
#include "PlayLevelFixture.h"
#include "engine/core/RezItem.h"
#include "engine/core/RezType.h"
#include "engine/core/ZekInfo.h"
#include "engine/graphics/ZekScene.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameStateMgr.h"
#include "game/app/PlayGlobals.h"
#include "game/app/SaveGame.h"
#include "game/app/StateFactory.h"
#include "game/app/User.h"
#include "game/app/UserMgr.h"
#include "game/play/CityMap.h"
#include "game/play/GoalMgr.h"
#include "game/play/LevelMgr.h"
#include "game/play/PlayState.h"
#include "game/play/Person.h"
#include "game/play/PlayCommands.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/PlayView.h"
#include "game/play/Player.h"
#include "game/play/Plot.h"
#include "game/play/Property.h"
#include "game/play/SnapshotCursor.h"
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

// Casual map 1 left alone keeps its row's event timetable: damage once 90 s of the level have passed, the
// next one 45 s of the scheduler's countdown later (the countdown stands in the last 4 s before each 15 s
// payday and for the 3 s hold after any event), one strike per house of the player's two, since only a
// house in its normal state is struck; no flood, which needs a house 180 s in its normal state, and both are
// damaged before that. With every house damaged the next payday pays nothing.
TEST_F(ShippedLevels, CasualMapOneLeftAloneKeepsItsEventTimetable) {
  g_nLevelToPlay = 1;
  g_nCurrentCasualMap = 1;
  ASSERT_TRUE(EnterPlay(1));
  ASSERT_TRUE(RunUntilPlaying(200, kFrameMs));
  g_TipMgr.SkipTutorial();
  const CLevelParams& params = g_LevelMgr.GetParams();
  ASSERT_EQ(params.damageFirstTimeSecs, 90);
  ASSERT_EQ(params.damageGameIntervalSecs, 45);
  ASSERT_EQ(params.smokeFirstTimeSecs, 120);
  ASSERT_EQ(params.smokeIntervalSecs, 180);

  std::vector<int> houses;
  std::vector<int> states;
  for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
    const CPlot* plot = g_CityMap.GetPlot(i);
    states.push_back(plot->State);
    if (plot->Property.Owner == kOwnerPlayer && plot->Property.GetCategory() == kCategoryHouse) houses.push_back(i);
  }
  ASSERT_EQ(houses.size(), 2u);
  EXPECT_GT(g_CityMap.GetPaydayIncome(), 0);

  std::vector<int32_t> damaged;
  std::vector<int32_t> flooded;
  constexpr int32_t kWatchMs = 300000;
  for (int frame = 0; frame < 2 * kWatchMs / static_cast<int>(kFrameMs) && g_nLevelElapsedMs < kWatchMs; ++frame) {
    Frame(kFrameMs);
    for (int i : houses) {
      const int state = g_CityMap.GetPlot(i)->State;
      if (state != states[i] && state == kPlotDamaged) damaged.push_back(g_nLevelElapsedMs);
      if (state != states[i] && state == kPlotFlooded) flooded.push_back(g_nLevelElapsedMs);
      states[i] = state;
    }
  }
  ASSERT_GE(g_nLevelElapsedMs, kWatchMs) << "the level's clock stood";
  ASSERT_EQ(damaged.size(), 2u);
  // The first strike waits for the level's first damage time, retried every 1067 ms, at worst behind a
  // quiet window and a hold.
  EXPECT_GE(damaged[0], 90000);
  EXPECT_LT(damaged[0], 90000 + 4000 + 3000 + 1067 + 2 * static_cast<int32_t>(kFrameMs));
  // The second: 45 s of countdown, of which 11 s run in every 15 s, so that it stands through at least four
  // quiet windows and at most five, plus a hold.
  const int32_t gap = damaged[1] - damaged[0];
  RecordProperty("first_damage_ms", damaged[0]);
  RecordProperty("second_damage_ms", damaged[1]);
  EXPECT_GE(gap, 45000 + 4 * (4000 - 2 * static_cast<int32_t>(kFrameMs)));
  EXPECT_LE(gap, 45000 + 5 * 4000 + 3000);
  EXPECT_TRUE(flooded.empty()) << "first flood at " << flooded.front() << " ms";
  EXPECT_EQ(g_CityMap.GetPaydayIncome(), 0);
}

// Career level 10 from the shipped data, where its rent goal is all that is left: the Workshop's plans
// bought and the Workshop standing, a townhome flooded. The mayor says what the goal counts: the next
// payday, on which damaged and flooded houses pay nothing. A damaged house holds that tip back until it is
// repaired; the deadline tip says the same when two minutes are left.
TEST_F(ShippedLevels, LevelTenSaysWhatTheNextPaydayCountsWhenOnlyTheRentIsLeft) {
  constexpr int kRentGoalType = 9;
  constexpr int kWorkshop = 8;
  constexpr int kTownhome = 3;
  g_nLevelToPlay = 10;
  ASSERT_TRUE(EnterPlay(0));
  ASSERT_TRUE(RunUntilPlaying(400, kFrameMs, true));
  g_Mayor.StopTalking();
  // The plans, bought and drafted.
  g_Player.AddMoney(100000, false);
  ASSERT_TRUE(g_Player.BuyBlueprint(kWorkshop));
  for (int i = 0; i < 400 && !g_Player.HasBlueprint(kWorkshop); ++i) Frame(kFrameMs);
  ASSERT_TRUE(g_Player.HasBlueprint(kWorkshop));
  // The Workshop on an empty lot of the player's; a townhome of the player's.
  CPlot* lot = nullptr;
  CPlot* townhome = nullptr;
  for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
    CPlot* plot = g_CityMap.GetPlot(i);
    if (plot->Property.Owner != kOwnerPlayer) continue;
    if (lot == nullptr && plot->Property.Model == kModelEmptyLot) lot = plot;
    if (townhome == nullptr && plot->Property.Model == kTownhome) townhome = plot;
  }
  ASSERT_NE(lot, nullptr);
  ASSERT_NE(townhome, nullptr);
  ASSERT_TRUE(lot->Property.Init(lot->Index, kWorkshop, kOwnerPlayer));
  g_CityMap.RecomputeAppeal();
  int32_t goal = 0;
  for (int row = 0; row < CLevelParams::kGoalRows; ++row) {
    CLevelGoalRow r{};
    ASSERT_TRUE(g_LevelMgr.GetGoalRow(row, &r));
    if (r.type == kRentGoalType) goal = r.data[0];
  }
  ASSERT_GT(goal, 0);
  char goalText[kMoneyTextSize];
  ASSERT_TRUE(FormatMoney(goalText, goal));

  // Whether the mayor says the topic while the level plays on for ms, and its line; a held line (the
  // first tip's) is clicked away as a player clicks it.
  const auto listen = [&](int ms, const char* topic, std::string* line) {
    bool told = false;
    for (int t = 0; t < ms; t += static_cast<int>(kFrameMs)) {
      Frame(kFrameMs);
      if (g_Mayor.IsHeld() && g_Mayor.HasShownLongEnough()) g_Mayor.StopTalking();
      if (g_Mayor.IsTalking() && std::strcmp(g_Mayor.GetTopicName(), topic) == 0) {
        told = true;
        *line = g_Mayor.GetLine().GetText();
      }
    }
    return told;
  };
  const auto saysTheRule = [](const std::string& line) {
    return line.find("next payday") != std::string::npos && line.find("amaged") != std::string::npos &&
           line.find("flooded") != std::string::npos && line.find("nothing") != std::string::npos;
  };

  // Damaged: the goal is short, and the tip waits for the repair.
  townhome->SetState(kPlotDamaged);
  std::string line;
  EXPECT_LT(g_CityMap.GetPaydayIncome(), goal);
  EXPECT_FALSE(listen(15000, "GoalMetExceptRent", &line));
  EXPECT_EQ(Play()->GetSubState(), kSubPlaying);
  // Flooded instead: said, in the level's own words.
  townhome->SetState(kPlotFlooded);
  EXPECT_LT(g_CityMap.GetPaydayIncome(), goal);
  ASSERT_TRUE(listen(20000, "GoalMetExceptRent", &line));
  EXPECT_TRUE(saysTheRule(line)) << line;
  EXPECT_NE(line.find(goalText), std::string::npos) << line;
  // Two minutes before the end.
  g_nLevelTimeRemainingMs = 110000;
  ASSERT_TRUE(listen(20000, "DeadlineApproaching", &line));
  EXPECT_TRUE(saysTheRule(line)) << line;
}

// What a resumed hostile save must do: be refused as a game the game cannot have written, or play on safely.
enum class Outcome {
  kRefused,
  kPlays,
  kEndsByItself,  // plays, and the level ends on its own within a minute (its clock ran out)
  kTakesInputToo,  // plays, and a click on the map selects the plot beneath it
};

// One hostile save: its corpus file and what it must do. The files made here (ZEK_HOSTILE_WRITE=1 writes them
// again) start from a seed of the corpus, resumed; `change` alters the running game as the file would have
// it, the game stores it, and `patch` alters the stored bytes (the play state's block by its offsets).
struct HostileSave {
  const char* file;
  Outcome outcome;
  const char* seed = nullptr;
  std::function<void()> change = nullptr;
  std::function<void(std::vector<uint8_t>&)> patch = nullptr;
};

// The play state's block ends the snapshot; the game clock begins it.
void PatchBlock(std::vector<uint8_t>& s, size_t offset, int32_t value) {
  std::memcpy(s.data() + s.size() - CPlayState::kBlockSize + offset, &value, 4);
}
uint32_t SavedClock(const std::vector<uint8_t>& s) {
  uint32_t clock = 0;
  std::memcpy(&clock, s.data(), 4);
  return clock;
}
int32_t ClockPlus(const std::vector<uint8_t>& s, int64_t ms) {
  return static_cast<int32_t>(SavedClock(s) + static_cast<uint32_t>(ms));
}
// Block offsets of the play state's fields.
constexpr size_t kAtRemaining = 144, kAtLevelOver = 52, kAtBetween = 68, kAtGuid = 80, kAtSubState = 164,
                 kAtScheduled = 172, kAtScheduledDue = 176, kAtCommand = 180, kAtCommandDue = 184, kAtClickSub = 188;

const std::filesystem::path& Corpus() {
  static const std::filesystem::path corpus = [] {
    const char* source = std::getenv("ZEK_SOURCE_DIR");
    return source != nullptr ? std::filesystem::path(source) / "fuzz" / "savegame" / "corpus" : std::filesystem::path();
  }();
  return corpus;
}

std::vector<uint8_t> ReadCorpus(const char* name) {
  std::ifstream in(Corpus() / name, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The mode the snapshot's level manager names (after the two clocks and its level).
int ModeOf(const std::vector<uint8_t>& snapshot) {
  int32_t mode = 0;
  if (snapshot.size() >= 16) std::memcpy(&mode, snapshot.data() + 12, sizeof(mode));
  return mode;
}

// The resident memory of this process, in kB (0 where the system does not say).
int64_t ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atoll(line.c_str() + 6);
  return 0;
}

// The hostile snapshots of the savegame fuzz corpus. The first six are saved games of the shipped levels
// whose numbers lie at the ends of their fields (a level clock, a job's elapsed time, a park's dirty count
// at 2^31 - 1, a tip stamp at -2^31) or that one long game reaches (a game clock 256 ms before 2^31 with a
// tip timer running). The rest hold what the game never stores: a sub-state it is never stored in (leaving,
// the campaign's end, the score entry), a schedule due 2^31 - 1 ms on or behind, a click armed, a casual
// game between levels, a schedule at the intro, a plot in a job's state without its job, flags play never
// sets, a locked map, the tips of another level, a speech 2^31 - 1 ms long, a GUID that is no GUID; or what
// it stores only with something else (a level-over mark without its goals-met end, a locked play screen
// with no end coming), which the load takes as play would have left it. Each is refused, or resumed and
// played for a minute of the fake clock: the level updates, takes a click, and ends (on its own where its
// clock has run out, else when the player gives it up through the menu), within a time and memory limit
// and with no sanitizer finding.
TEST_F(ShippedLevels, HostileSavesAreRefusedOrPlaySafely) {
  constexpr const char* kCareer = "play_career05_built";
  constexpr const char* kCasual = "play_casual1_built";
  constexpr auto kLimit = std::chrono::seconds(120);
  constexpr int64_t kMemoryLimitKb = 512 * 1024;
  const std::vector<HostileSave> kSaves = {
      {"save-clock-wraps-with-skiphint.sav", Outcome::kPlays},
      {"save-demolish-elapsed-int32max-levelfailed.sav", Outcome::kRefused},
      {"save-elapsed-int32max.sav", Outcome::kPlays},
      {"save-level13-parkdirtycount-int32max.sav", Outcome::kTakesInputToo},
      {"save-tip-skiphint-at-int32min.sav", Outcome::kPlays},
      {"save-watercrew-elapsed-int32max-levelfailed.sav", Outcome::kRefused},
      {"save-substate99-leaving.sav", Outcome::kRefused, kCareer, nullptr,
       [](std::vector<uint8_t>& s) { PatchBlock(s, kAtSubState, kSubLeaving); }},
      {"save-substate13-campaignend.sav", Outcome::kRefused, kCareer, nullptr,
       [](std::vector<uint8_t>& s) { PatchBlock(s, kAtSubState, kSubCampaignEnd); }},
      {"save-substate14-scoreentry.sav", Outcome::kRefused, kCareer, nullptr,
       [](std::vector<uint8_t>& s) { PatchBlock(s, kAtSubState, kSubScoreEntry); }},
      {"save-failed-due-int32max-no-time-left.sav", Outcome::kRefused, kCareer, nullptr,
       [](std::vector<uint8_t>& s) {
         PatchBlock(s, kAtScheduled, kSubLevelFailed);
         PatchBlock(s, kAtScheduledDue, ClockPlus(s, INT32_MAX));
         PatchBlock(s, kAtRemaining, 0);
       }},
      {"save-goalsmet-due-int32max-behind.sav", Outcome::kRefused, kCareer, nullptr,
       [](std::vector<uint8_t>& s) {
         PatchBlock(s, kAtScheduled, kSubGoalsMet);
         PatchBlock(s, kAtScheduledDue, ClockPlus(s, -int64_t{INT32_MAX}));
         PatchBlock(s, kAtLevelOver, 1);
       }},
      {"save-intro-with-goalsmet-scheduled.sav", Outcome::kRefused, kCareer, nullptr,
       [](std::vector<uint8_t>& s) {
         PatchBlock(s, kAtSubState, kSubIntro);
         PatchBlock(s, kAtScheduled, kSubGoalsMet);
         PatchBlock(s, kAtScheduledDue, ClockPlus(s, 100));
       }},
      {"save-title-command-due-int32max.sav", Outcome::kRefused, kCareer, nullptr,
       [](std::vector<uint8_t>& s) {
         PatchBlock(s, kAtCommand, kPcTitle);
         PatchBlock(s, kAtCommandDue, ClockPlus(s, INT32_MAX));
       }},
      {"save-click-armed-leaving.sav", Outcome::kRefused, kCareer, nullptr,
       [](std::vector<uint8_t>& s) { PatchBlock(s, kAtClickSub, kSubLeaving); }},
      {"save-casual-between-levels.sav", Outcome::kRefused, kCasual, nullptr,
       [](std::vector<uint8_t>& s) { PatchBlock(s, kAtBetween, 1); }},
      {"save-guid-not-a-guid.sav", Outcome::kRefused, kCasual, nullptr,
       [](std::vector<uint8_t>& s) {
         const char text[] = "\"><script>";
         std::memcpy(s.data() + s.size() - CPlayState::kBlockSize + kAtGuid, text, sizeof(text));
       }},
      {"save-levelover-without-its-end.sav", Outcome::kEndsByItself, kCareer, nullptr,
       [](std::vector<uint8_t>& s) {
         PatchBlock(s, kAtLevelOver, 1);
         PatchBlock(s, kAtRemaining, 2000);
       }},
      {"save-screen-locked-in-play.sav", Outcome::kTakesInputToo, kCareer, [] { PlayView().LockPlayScreen(); }},
      {"save-plot-repairing-without-job.sav", Outcome::kRefused, kCareer,
       [] {
         for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
           CPlot* plot = g_CityMap.GetPlot(i);
           if (plot->Property.Owner == kOwnerPlayer && !plot->Job.IsActive()) {
             plot->State = kPlotRepairing;
             return;
           }
         }
       }},
      {"save-player-flags-unknown.sav", Outcome::kRefused, kCareer, [] { g_Player.SetFlag(0x80000000u); }},
      {"save-map-locked.sav", Outcome::kRefused, kCareer, [] { g_CityMap.SetLocked(true); }},
      {"save-tips-of-another-level.sav", Outcome::kRefused, kCareer, [] { g_TipMgr.StartLevel(7); }},
      {"save-mayor-speech-int32max.sav", Outcome::kRefused, kCareer, nullptr,
       [](std::vector<uint8_t>& s) {
         // The mayor's block found by its own bytes: talking from its start to 2^31 - 1 ms later.
         std::vector<uint8_t> mayor(kPersonRecordSize);
         CSnapshotCursor w = CSnapshotCursor::ForWrite(mayor.data(), mayor.size());
         ASSERT_TRUE(g_Mayor.Save(w));
         const auto at = std::search(s.begin() + 8, s.end(), mayor.begin(), mayor.end());
         ASSERT_NE(at, s.end());
         const size_t block = static_cast<size_t>(at - s.begin());
         int32_t start = 0;
         std::memcpy(&start, s.data() + block + 24, 4);
         const int32_t talking = 1, end = static_cast<int32_t>(static_cast<uint32_t>(start) + INT32_MAX);
         std::memcpy(s.data() + block + 20, &talking, 4);
         std::memcpy(s.data() + block + 28, &end, 4);
       }},
  };
  ASSERT_FALSE(Corpus().empty()) << "no source folder";
  const char* write = std::getenv("ZEK_HOSTILE_WRITE");
  for (const HostileSave& c : kSaves) {
    SCOPED_TRACE(c.file);
    if (write != nullptr && write[0] == '1' && c.seed != nullptr) {
      const std::vector<uint8_t> seed = ReadCorpus(c.seed);
      g_GameStateMgr.Term();
      ResetPlayWorld();
      std::memcpy(g_SavedGames.GetSnapshot(), seed.data(), seed.size());
      g_nStoredSaveLength = static_cast<DWORD>(seed.size());
      g_SavedGames.LoadPending = 1;
      ASSERT_TRUE(EnterPlay(ModeOf(seed)));
      ASSERT_EQ(Play()->GetSubState(), kSubPlaying) << "the seed did not resume";
      if (c.change) c.change();
      std::vector<uint8_t> made(CSavedGames::kImageSize);
      CSnapshotCursor w = CSnapshotCursor::ForWrite(made.data(), made.size());
      ASSERT_TRUE(Play()->SaveGame(w));
      made.resize(w.Position());
      if (c.patch) c.patch(made);
      std::ofstream(Corpus() / c.file, std::ios::binary).write(reinterpret_cast<const char*>(made.data()),
                                                               static_cast<std::streamsize>(made.size()));
    }
    const std::vector<uint8_t> snapshot = ReadCorpus(c.file);
    ASSERT_GT(snapshot.size(), 16u);
    ASSERT_LE(snapshot.size(), static_cast<size_t>(CSavedGames::kMaxSnapshot));
    const auto began = std::chrono::steady_clock::now();
    const int64_t residentBefore = ResidentKb();
    g_GameStateMgr.Term();
    ResetPlayWorld();
    std::memcpy(g_SavedGames.GetSnapshot(), snapshot.data(), snapshot.size());
    g_nStoredSaveLength = static_cast<DWORD>(snapshot.size());
    g_SavedGames.LoadPending = 1;
    ASSERT_TRUE(EnterPlay(ModeOf(snapshot)));
    const bool loaded = Play()->GetSubState() != kSubNone;
    EXPECT_EQ(loaded, c.outcome != Outcome::kRefused);
    if (!loaded) continue;

    // It updates: frames count, and a level in play runs its clock.
    const uint32_t framesBefore = g_nPlayFrameCounter;
    const int32_t elapsedBefore = g_nLevelElapsedMs;
    for (int i = 0; i < 20; ++i) Frame(kFrameMs);
    EXPECT_GT(g_nPlayFrameCounter, framesBefore) << "the level does not update";
    if (Play()->GetSubState() == kSubPlaying && c.outcome != Outcome::kEndsByItself) {
      EXPECT_TRUE(g_nLevelElapsedMs > elapsedBefore || g_nLevelElapsedMs == INT32_MAX) << "the level's clock stands";
    }

    // It takes input: a click reaches the play state; on a level in play, one on a plot selects it.
    g_bPlayInputClick = 0;
    EXPECT_TRUE(Play()->OnLButtonDown(0, 512, 300));
    EXPECT_EQ(g_bPlayInputClick, 1) << "the level takes no click";
    Play()->OnLButtonUp(0, 512, 300);
    if (c.outcome == Outcome::kTakesInputToo) {
      const CPlot* target = nullptr;
      for (int i = 0; i < g_CityMap.GetPlotCount() && target == nullptr; ++i)
        if (g_CityMap.PlotAt(g_CityMap.GetPlot(i)->XMap, g_CityMap.GetPlot(i)->YMap) == g_CityMap.GetPlot(i))
          target = g_CityMap.GetPlot(i);
      ASSERT_NE(target, nullptr);
      Frame(kFrameMs);
      Play()->OnLButtonDown(0, target->XMap, target->YMap);
      Play()->OnLButtonUp(0, target->XMap, target->YMap);
      EXPECT_EQ(g_CityMap.GetSelectedIndex(), target->Index) << "a click on a plot selects nothing";
    }

    // It plays on for a minute of the fake clock; a level whose clock ran out ends on its own.
    for (int i = 0; i < 1200 && Play() != nullptr && Play()->GetSubState() == kSubPlaying; ++i) {
      if (c.outcome == Outcome::kEndsByItself) {
        g_Mayor.HurryTalk();
        g_Worker.HurryTalk();
      }
      Frame(kFrameMs);
    }
    ASSERT_NE(Play(), nullptr);
    if (c.outcome == Outcome::kEndsByItself) {
      EXPECT_EQ(Play()->GetSubState(), kSubLevelFailed) << "the level never ends";
    }

    // It ends: a level still in play is given up (the menu's End level, Yes) and fails within a second; one
    // that has met its goals is on its way to its pass.
    if (Play()->GetSubState() == kSubPlaying) {
      g_nDialogResult = kCmdYes;
      EXPECT_TRUE(Play()->OnCommand(0, kCmdDialogEnded, kTagEndLevel));
      for (int i = 0; i < 20 && Play()->GetSubState() != kSubLevelFailed; ++i) Frame(kFrameMs);
      EXPECT_EQ(Play()->GetSubState(), kSubLevelFailed) << "the level cannot be given up";
    } else {
      const int sub = Play()->GetSubState();
      EXPECT_TRUE(sub == kSubGoalsMet || sub == kSubEarningsTally || sub == kSubLevelPassed || sub == kSubLevelFailed)
          << "the level left play for " << sub;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - began, kLimit);
    EXPECT_LT(ResidentKb() - residentBefore, kMemoryLimitKb);
  }
}

}  // namespace
