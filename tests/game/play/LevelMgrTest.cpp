// The level manager: table rows, the level-dependent defaults, the career override file (archive and
// loose), the city questions, titles and names, and its snapshot block.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/RezMgr.h"
#include "engine/core/ValueRangeProbes.h"
#include "game/app/DataFolder.h"
#include "game/app/GameFrame.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/User.h"
#include "game/play/LevelMgr.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/SnapshotCursor.h"

namespace {

namespace fs = std::filesystem;

// Creates the missing folders first; binary mode writes the text byte for byte, including the
// embedded NUL in one of the hostile files.
void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The manager reads the game mode, current level, developer flag and current user, so SetUp and
// TearDown reset all of them around each test.
class LevelMgrTest : public ::testing::Test {
protected:
  void SetUp() override {
    mgr = CLevelMgr();
    g_nGameMode = 0;
    g_nCurrentLevel = 1;
    g_bPlayDeveloperMode = 0;
    g_CurrentUser.Reset();
  }
  void TearDown() override {
    // Clears the archive link before closing the archive, so that the link never points to a
    // closed archive.
    g_MainSceneLinks.m_pMainArchive = nullptr;
    archive.Close();
    if (!archiveFolder.empty()) fs::remove_all(archiveFolder);
    // looseFile is folder/MAPS/LEVELS/name; two parent_path calls give MAPS, so the whole tree the
    // test created is removed.
    if (!looseFile.empty()) fs::remove_all(looseFile.parent_path().parent_path());
    g_nGameMode = 0;
    g_nCurrentLevel = 1;
    g_bPlayDeveloperMode = 0;
    g_CurrentUser.Reset();
  }

  // The main archive: a folder holding MAPS/LEVELS/CAREER<nn>.ZIF with the text.
  void UseArchiveOverride(int level, const std::string& text) {
    // The process id in the folder name keeps test processes that run at the same time out of each
    // other's folders.
    archiveFolder = fs::path(testing::TempDir()) / ("levelmgr_rez_" + std::to_string(::getpid()));
    char name[32];
    // The %02i format pads the number: level 1 becomes CAREER01.ZIF.
    std::snprintf(name, sizeof(name), "CAREER%02i.ZIF", level);
    WriteText(archiveFolder / "MAPS" / "LEVELS" / name, text);
    ASSERT_TRUE(archive.Open(archiveFolder.string().c_str()));
    // The manager finds the override only through this link.
    g_MainSceneLinks.m_pMainArchive = &archive;
  }
  // The loose developer file beside this test program.
  void WriteLooseOverride(int level, const std::string& text) {
    char folder[256];
    GetExecutableFolder(folder, sizeof(folder));
    // An empty folder would put the loose file in the working directory, so the test stops there.
    ASSERT_NE(folder[0], '\0');
    char name[32];
    std::snprintf(name, sizeof(name), "CAREER%02i.zif", level);
    looseFile = fs::path(folder) / "MAPS" / "LEVELS" / name;
    WriteText(looseFile, text);
  }

  CLevelMgr mgr;
  CRezMgr archive;
  fs::path archiveFolder;
  fs::path looseFile;
};

TEST_F(LevelMgrTest, TableRowsAreCopied) {
  struct Row {
    int mode, level;
    int time, expert, seed, money, workers, materials, mayor, city, hood;
    const char* map;
    const char* layout;
    // Goal rows left unlisted are zeroed by aggregate initialisation, so each row expects type 0
    // for its unused goals.
    CLevelGoalRow goals[4];
  };
  const Row kRows[] = {
      {0, 1, 600, 300, 2001, 250000, 3, 250, 1, 0, 1, "Level01", "Level01", {{8, {2, 0, 0, 0}}}},
      {0, 10, 300, 450, 1385, 75000, 3, 750, 2, 4, 1, "Level10", "Level10",
       {{4, {11, 0, 0, 0}}, {2, {11, 1, 0, 0}}, {9, {17000, 1, 0, 0}}}},
      {0, 22, 600, 300, 1409, 100000, 5, 750, 4, 9, 2, "Level22", "Level22",
       {{2, {9, 1, 0, 0}}, {12, {1, 0, 0, 0}}, {16, {1, 0, 0, 0}}}},
      {0, 25, 600, 100, 1412, 100000, 5, 750, 5, 10, 2, "Level25", "Level25",
       {{4, {13, 0, 0, 0}}, {2, {13, 1, 0, 0}}, {9, {75000, 0, 0, 0}}}},
      {0, 30, 600, 300, 1425, 100000, 5, 1000, 6, 12, 3, "Level30", "Level30",
       {{4, {14, 0, 0, 0}}, {2, {14, 1, 0, 0}}, {9, {200000, 0, 0, 0}}}},
      {1, 1, 600, 300, 3031, 100000, 4, 500, 1, 1, 5, "Level51", "Endless1",
       {{1, {1000000, 0, 0, 0}}, {22, {55, 0, 0, 0}}}},
      {1, 7, 600, 300, 2986, 250000, 8, 1000, 8, 8, 26, "Level57", "Endless7",
       {{1, {50000000, 0, 0, 0}}, {22, {115, 0, 0, 0}}}},
  };
  for (const Row& r : kRows) {
    SCOPED_TRACE(testing::Message() << "mode " << r.mode << " level " << r.level);
    // In mode 1 the layout name differs from the map name (Endless1 for Level51), while plotsName
    // always matches the map name.
    mgr.SetLevel(r.level, r.mode);
    const CLevelParams& p = mgr.GetParams();
    EXPECT_EQ(mgr.GetLevel(), r.level);
    EXPECT_EQ(mgr.GetMode(), r.mode);
    EXPECT_EQ(p.levelTimeSecs, r.time);
    EXPECT_EQ(p.levelExpertTimeSecs, r.expert);
    EXPECT_EQ(p.seed, r.seed);
    EXPECT_EQ(p.playerStartMoney, r.money);
    EXPECT_EQ(p.playerStartWorkers, r.workers);
    EXPECT_EQ(p.playerStartMaterials, r.materials);
    EXPECT_EQ(p.mayor, r.mayor);
    EXPECT_EQ(p.city, r.city);
    EXPECT_EQ(p.hood, r.hood);
    EXPECT_STREQ(p.weather, "Normal");
    EXPECT_STREQ(p.mapName, r.map);
    EXPECT_STREQ(p.plotsName, r.map);
    EXPECT_STREQ(p.layoutName, r.layout);
    for (int g = 0; g < 4; ++g) {
      CLevelGoalRow row{};
      ASSERT_TRUE(mgr.GetGoalRow(g, &row));
      EXPECT_EQ(row.type, r.goals[g].type) << g;
      for (int d = 0; d < 4; ++d) EXPECT_EQ(row.data[d], r.goals[g].data[d]) << g << "/" << d;
    }
  }
  // A rejected index returns false and leaves the caller's row as it was, here still type 7.
  CLevelGoalRow untouched{7, {7, 7, 7, 7}};
  EXPECT_FALSE(mgr.GetGoalRow(-1, &untouched));
  EXPECT_FALSE(mgr.GetGoalRow(4, &untouched));
  EXPECT_EQ(untouched.type, 7);
}

// Casual rows 7 and 8 carry 6 as their entered number; the goal editor reads it.
TEST_F(LevelMgrTest, RowsKeepTheirEnteredNumber) {
  // Casual level 8 reports 6 as its number, while career level 17 reports 17.
  mgr.SetLevel(8, 1);
  EXPECT_EQ(mgr.GetParams().number, 6);
  mgr.SetLevel(17, 0);
  EXPECT_EQ(mgr.GetParams().number, 17);
}

// The expected values fit a straight line from each rule's first-level value to its last, with the
// fraction truncated: career level 15 sellFirst is 45 - 15*14/29 = 45 - 7 = 38, and casual level 4
// damageFirst is 90 - 60*3/7 = 90 - 25 = 65.
TEST_F(LevelMgrTest, DefaultsAreLinearInTheLevel) {
  struct Case {
    int mode, level;
    int sellFirst, damageFirst, damageGame, damageHouse, taxesFirst, taxesHouse, taxesCompound, helpFirst,
        helpInterval, helpMax, parkFirst, parkInterval, rowdyFirst, rowdyInterval, smokeFirst, smokeInterval,
        medicFirst, medicInterval;
  };
  const Case kCases[] = {
      // Level 1 keeps its row's values where set and starts every rule at its first value.
      {0, 1, 45, 100, 60, 75, 120, 180, 45, 110, 300, 1, 120, 240, 120, 200, 120, 200, 150, 200},
      {0, 15, 38, 74, 46, 66, 92, 137, 31, 91, 272, 2, 92, 183, 92, 157, 92, 157, 107, 157},
      {0, 30, 30, 45, 30, 55, 60, 90, 15, 70, 240, 5, 60, 120, 60, 110, 60, 110, 60, 110},
      {1, 1, 30, 90, 45, 90, 120, 180, 45, 90, 150, 1, 120, 120, 120, 180, 120, 180, 120, 180},
      {1, 4, 30, 65, 35, 71, 95, 142, 33, 82, 142, 3, 95, 95, 95, 142, 95, 142, 95, 142},
      {1, 8, 30, 30, 20, 45, 60, 90, 15, 70, 130, 6, 60, 60, 60, 90, 60, 90, 60, 90},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " level " << c.level);
    mgr.SetLevel(c.level, c.mode);
    const CLevelParams& p = mgr.GetParams();
    EXPECT_EQ(p.sellFirstTimeSecs, c.sellFirst);
    EXPECT_EQ(p.damageFirstTimeSecs, c.damageFirst);
    EXPECT_EQ(p.damageGameIntervalSecs, c.damageGame);
    EXPECT_EQ(p.damageHouseIntervalSecs, c.damageHouse);
    EXPECT_EQ(p.taxesFirstTimeSecs, c.taxesFirst);
    EXPECT_EQ(p.taxesHouseIntervalSecs, c.taxesHouse);
    EXPECT_EQ(p.taxesCompoundIntervalSecs, c.taxesCompound);
    EXPECT_EQ(p.helpWantedFirstTimeSecs, c.helpFirst);
    EXPECT_EQ(p.helpWantedIntervalSecs, c.helpInterval);
    EXPECT_EQ(p.helpWantedMaxEvents, c.helpMax);
    EXPECT_EQ(p.parkDirtyFirstTimeSecs, c.parkFirst);
    EXPECT_EQ(p.parkDirtyIntervalSecs, c.parkInterval);
    EXPECT_EQ(p.rowdyFirstTimeSecs, c.rowdyFirst);
    EXPECT_EQ(p.rowdyIntervalSecs, c.rowdyInterval);
    EXPECT_EQ(p.smokeFirstTimeSecs, c.smokeFirst);
    EXPECT_EQ(p.smokeIntervalSecs, c.smokeInterval);
    EXPECT_EQ(p.medicFirstTimeSecs, c.medicFirst);
    EXPECT_EQ(p.medicIntervalSecs, c.medicInterval);
  }
  // A row's own value wins over the rule: career 2 and 5.
  mgr.SetLevel(2, 0);
  // Career level 2's row sets 10, where the rule alone would give 45 - 15*1/29 = 45.
  EXPECT_EQ(mgr.GetParams().sellFirstTimeSecs, 10);
  mgr.SetLevel(5, 0);
  EXPECT_EQ(mgr.GetParams().damageFirstTimeSecs, 60);
}

TEST_F(LevelMgrTest, LevelsAreClampedAndOutOfTableLevelsRunOnDefaults) {
  const struct {
    int asked, mode, kept;
  } kCases[] = {{0, 0, 1}, {-5, 0, 1}, {1000, 0, 999}, {31, 0, 31}, {9, 1, 9}};
  for (const auto& c : kCases) {
    mgr.SetLevel(c.asked, c.mode);
    EXPECT_EQ(mgr.GetLevel(), c.kept) << c.asked;
  }
  mgr.SetLevel(999, 0);
  const CLevelParams& p = mgr.GetParams();
  // Level 999 has no table row: times, goals and map name stay empty, while the level rules still
  // give their last-level values.
  EXPECT_EQ(p.levelTimeSecs, 0);
  EXPECT_EQ(p.levelExpertTimeSecs, 0);
  EXPECT_EQ(p.goals[0].type, 0);
  EXPECT_EQ(p.mapName[0], '\0');
  EXPECT_EQ(p.sellFirstTimeSecs, 30);  // clamped at level 30's value
  mgr.SetLevel(9, 1);
  // Casual level 9 gets level 8's value of 20.
  EXPECT_EQ(mgr.GetParams().damageGameIntervalSecs, 20);
}

TEST_F(LevelMgrTest, ArchiveOverrideReplacesKeysAndKeepsMalformedOnes) {
  UseArchiveOverride(1,
                     "[Goals]\n"
                     "LevelTimeSecs=720\n"
                     "SellFirstTimeSecs=abc\n"
                     "DamageFirstTimeSecs=99999999999\n"
                     "DamageGameIntervalSecs=12x\n"
                     "HelpWantedMaxEvents=0\n"
                     "PlayerStartMoney=-5\n"
                     "PlayerStartWorkers=7\n"
                     "Goal2_Type=9\n"
                     "Goal2_Data1=1234\n"
                     "Goal1_Data4=\n");
  mgr.SetLevel(1, 0);
  const CLevelParams& p = mgr.GetParams();
  // Keys the parser accepts replace the table's values; "abc", "12x" and the number too large for
  // 32 bits each leave the earlier value in place.
  EXPECT_EQ(p.levelTimeSecs, 720);
  // The expert default was filled before the override, from the table's time.
  EXPECT_EQ(p.levelExpertTimeSecs, 300);
  EXPECT_EQ(p.sellFirstTimeSecs, 45);
  EXPECT_EQ(p.damageFirstTimeSecs, 100);
  EXPECT_EQ(p.damageGameIntervalSecs, 60);
  EXPECT_EQ(p.helpWantedMaxEvents, 0);  // an override of 0 stays 0
  EXPECT_EQ(p.playerStartMoney, 250000);  // below its range: kept
  EXPECT_EQ(p.playerStartWorkers, 7);
  EXPECT_EQ(p.goals[0].type, 8);
  EXPECT_EQ(p.goals[0].data[0], 2);
  // Goal keys count from 1, so Goal2_Type and Goal2_Data1 land in goals[1]; the empty Goal1_Data4
  // leaves goals[0] unchanged.
  EXPECT_EQ(p.goals[1].type, 9);
  EXPECT_EQ(p.goals[1].data[0], 1234);
  // Casual maps never read it; other career levels find no file of theirs.
  mgr.SetLevel(1, 1);
  // In mode 1 the career file is not read, and career level 4 looks for CAREER04, which does not
  // exist.
  EXPECT_EQ(mgr.GetParams().levelTimeSecs, 600);
  mgr.SetLevel(4, 0);
  EXPECT_EQ(mgr.GetParams().levelTimeSecs, 600);
}

TEST_F(LevelMgrTest, HostileOverrideFilesKeepTheTableValues) {
  std::string many = "[Goals]\n";
  for (int i = 0; i < 10000; ++i) many += "Key" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  const std::string kFiles[] = {
      many,
      "[Goals]\nLevelTimeSecs=2147483648\nPlayerStartWorkers=-2147483649\nGoal1_Type=1e3\n",
      "[Goals]\nLevelTimeSecs=six hundred\nPlayerStartMoney=0x100\n",
      std::string("\x00\xff\xfe[Goals\n===\n", 14),
      "",
  };
  int n = 0;
  for (const std::string& text : kFiles) {
    SCOPED_TRACE(n++);
    // UseArchiveOverride reuses one folder name, so TearDown closes the archive and deletes the
    // folder before each new file is written.
    TearDown();
    SetUp();
    UseArchiveOverride(1, text);
    mgr.SetLevel(1, 0);
    const CLevelParams& p = mgr.GetParams();
    // None of the five files changes level 1's values: 10000 unknown keys, values past the 32-bit
    // range, hex and word values, binary junk and an empty file.
    EXPECT_EQ(p.levelTimeSecs, 600);
    EXPECT_EQ(p.playerStartMoney, 250000);
    EXPECT_EQ(p.playerStartWorkers, 3);
    EXPECT_EQ(p.goals[0].type, 8);
  }
}

// The override keys and their ranges: a value outside keeps what the table and defaults gave, so the
// level's clock (LevelTimeSecs x 1000) and the player's start stay within what the rules can run with.
// LevelTimeSecs=2147483647 used to overflow the level start's milliseconds.
constexpr int64_t kDay = 24 * 60 * 60;
// With kDay at 86400, the largest accepted LevelTimeSecs gives 86,400,000 ms, well within a 32-bit
// int.
constexpr FieldRange kOverrideRanges[] = {
    {"LevelTimeSecs", 0, kDay},           {"LevelExpertTimeSecs", 0, kDay},
    {"SellFirstTimeSecs", 0, kDay},       {"DamageFirstTimeSecs", 0, kDay},
    {"DamageGameIntervalSecs", 0, kDay},  {"DamageHouseIntervalSecs", 0, kDay},
    {"TaxesFirstTimeSecs", 0, kDay},      {"TaxesHouseIntervalSecs", 0, kDay},
    {"TaxesCompoundIntervalSecs", 0, kDay}, {"HelpWantedFirstTimeSecs", 0, kDay},
    {"HelpWantedIntervalSecs", 0, kDay},  {"HelpWantedMaxEvents", 0, 999},
    {"ParkDirtyFirstTimeSecs", 0, kDay},  {"ParkDirtyIntervalSecs", 0, kDay},
    {"PlayerStartMoney", 0, 99999999},    {"PlayerStartWorkers", 0, 99},
    {"PlayerStartMaterials", 0, 999999},
};

TEST_F(LevelMgrTest, OverrideKeysOutsideTheirRangesKeepTheirValues) {
  mgr.SetLevel(1, 0);
  // A copy of the parameters with no override, compared byte for byte against each probe's result.
  const CLevelParams table = mgr.GetParams();
  for (const FieldRange& row : kOverrideRanges) {
    for (int64_t inside : {row.min, row.max}) {
      SCOPED_TRACE(std::string(row.field) + "=" + std::to_string(inside));
      TearDown();
      SetUp();
      UseArchiveOverride(1, "[Goals]\n" + std::string(row.field) + "=" + std::to_string(inside) + "\n");
      mgr.SetLevel(1, 0);
      // Both range ends must change the parameters; for example, HelpWantedMaxEvents=0 differs
      // from level 1's value of 1.
      EXPECT_NE(std::memcmp(&mgr.GetParams(), &table, sizeof(table)), 0) << "a value in range is taken";
    }
    for (int32_t probe : OutOfRangeProbes(row.min, row.max)) {
      SCOPED_TRACE(std::string(row.field) + "=" + std::to_string(probe));
      TearDown();
      SetUp();
      UseArchiveOverride(1, "[Goals]\n" + std::string(row.field) + "=" + std::to_string(probe) + "\n");
      mgr.SetLevel(1, 0);
      // Each out-of-range probe must leave every byte of the parameters equal to the table copy.
      EXPECT_EQ(std::memcmp(&mgr.GetParams(), &table, sizeof(table)), 0);
    }
  }
}

// In developer mode the reload request reads the loose file once; the next reset is the archive's again.
TEST_F(LevelMgrTest, LooseOverrideIsReadOnceAfterTheRequest) {
  WriteLooseOverride(1, "[Goals]\nLevelTimeSecs=42\n");
  mgr.RequestLooseReload();
  mgr.SetLevel(1, 0);
  // The request is not used up outside developer mode: it is still pending for the next SetLevel.
  EXPECT_EQ(mgr.GetParams().levelTimeSecs, 600) << "not in developer mode";
  g_bPlayDeveloperMode = 1;
  mgr.SetLevel(1, 0);
  EXPECT_EQ(mgr.GetParams().levelTimeSecs, 42);
  // Reading the loose file clears the request, so the SetLevel after it reads the archive again.
  EXPECT_FALSE(mgr.IsLooseReloadRequested());
  mgr.SetLevel(1, 0);
  EXPECT_EQ(mgr.GetParams().levelTimeSecs, 600);
}

TEST_F(LevelMgrTest, TutorialLevels) {
  const struct {
    int mode, level, current;
    bool tutorial;
  } kCases[] = {{0, 1, 9, true},  {0, 3, 9, true},  {0, 4, 1, false}, {1, 1, 1, false},
                {0, 0, 2, true},  {0, -1, 4, false}, {0, 0, 4, false}};
  for (const auto& c : kCases) {
    g_nGameMode = static_cast<DWORD>(c.mode);
    g_nCurrentLevel = c.current;
    EXPECT_EQ(CLevelMgr::IsTutorialLevel(c.level), c.tutorial) << c.mode << "/" << c.level << "/" << c.current;
  }
}

TEST_F(LevelMgrTest, CityNeighbours) {
  const struct {
    int level;
    bool last;
    int next, prev;
  } kCases[] = {
      // Cities: 1-3 are 0, 4-5 are 1, 6 is 2, 7-9 are 3, 10-12 are 4, 27 is 11, 28-30 are 12.
      {1, false, 4, -1}, {3, true, 4, -1},   {4, false, 6, -1},   {5, true, 6, -1},    {6, true, 7, 5},
      {10, false, 13, 9}, {28, false, -1, 27}, {29, false, -1, 27}, {30, true, -1, 27},
  };
  for (const auto& c : kCases) {
    mgr.SetLevel(c.level, 0);
    EXPECT_EQ(mgr.IsLastLevelOfCity(), c.last) << c.level;
    // Both overloads must agree, the one with no argument using the level set by SetLevel.
    EXPECT_EQ(mgr.IsLastLevelOfCity(c.level), c.last) << c.level;
    // The next city level is the first level of the following city, and the previous one is the
    // last level of the preceding city; level 1 and levels 4 and 5 have no previous city level,
    // and levels 28 to 30 have no next.
    EXPECT_EQ(mgr.GetNextCityLevel(), c.next) << c.level;
    EXPECT_EQ(mgr.GetPrevCityLevel(), c.prev) << c.level;
  }
  mgr.SetLevel(2, 1);
  // In mode 1 there are no city neighbours at all.
  EXPECT_FALSE(mgr.IsLastLevelOfCity());
  EXPECT_EQ(mgr.GetNextCityLevel(), -1);
  EXPECT_EQ(mgr.GetPrevCityLevel(), -1);
}

TEST_F(LevelMgrTest, BonusLevelAndOpenLevels) {
  mgr.SetLevel(30, 0);
  // SetLevelNumber also sets g_nCurrentLevel, as the check below shows.
  mgr.SetLevelNumber(31);
  g_CurrentUser.SetRecordedCity(12);
  // Level 31 counts as the bonus level only while the user's recorded city is 12, the city of
  // levels 28 to 30.
  EXPECT_TRUE(mgr.IsBonusLevelOfCity());
  EXPECT_EQ(g_nCurrentLevel, 31);
  g_CurrentUser.SetRecordedCity(11);
  EXPECT_FALSE(mgr.IsBonusLevelOfCity());
  // Raising level 5's status opens level 5 only, not level 6.
  g_CurrentUser.RaiseLevelStatus(5, 1);
  EXPECT_TRUE(CLevelMgr::IsLevelOpen(5));
  EXPECT_FALSE(CLevelMgr::IsLevelOpen(6));
}

TEST_F(LevelMgrTest, TitlesAndCityNames) {
  const struct {
    int mode, level;
    const char* title;
  } kCases[] = {{0, 2, "City 2 Tutorial B"}, {0, 7, "City 7 Level 4"}, {1, 3, "Map 3"}};
  for (const auto& c : kCases) {
    g_nGameMode = static_cast<DWORD>(c.mode);
    mgr.SetLevel(c.level, c.mode);
    EXPECT_STREQ(mgr.GetLevelTitle(), c.title);
  }
  mgr.SetLevel(30, 0);
  mgr.SetLevelNumber(33);
  // Without a city name the title starts with a space.
  EXPECT_STREQ(mgr.GetLevelTitle(), " Bonus Level");  // no city name above level 30
  mgr.SetLevel(5, 0);
  EXPECT_STREQ(mgr.GetCityName(5, true), "CITY 5");
  // The upper-case flag decides the city name's case; it is set back to true before the empty-name
  // checks.
  g_bMessageBoxUpperCaseTitles = false;
  EXPECT_STREQ(mgr.GetCityName(5, true), "City 5");
  g_bMessageBoxUpperCaseTitles = true;
  // Cities outside the range, such as 31 and 0, give an empty name.
  EXPECT_STREQ(mgr.GetCityName(31, false), "");
  EXPECT_STREQ(mgr.GetCityName(0, false), "");
}

TEST_F(LevelMgrTest, SnapshotRoundTripIs716Bytes) {
  mgr.SetLevel(22, 0);
  // The buffer has 8 spare bytes filled with 0xAB, so the check that Save stops at 716 is
  // meaningful.
  std::vector<uint8_t> buffer(CLevelMgr::kSnapshotSize + 8, 0xAB);
  CSnapshotCursor w = CSnapshotCursor::ForWrite(buffer.data(), buffer.size());
  ASSERT_TRUE(mgr.Save(w));
  EXPECT_EQ(w.Position(), 716u);

  CLevelMgr other;
  CSnapshotCursor r = CSnapshotCursor::ForRead(buffer.data(), 716);
  ASSERT_TRUE(other.Load(r));
  EXPECT_EQ(r.Position(), 716u);
  EXPECT_EQ(other.GetLevel(), 22);
  EXPECT_EQ(other.GetMode(), 0);
  // The round trip restores the level, the mode and every byte of the parameters.
  EXPECT_EQ(std::memcmp(&other.GetParams(), &mgr.GetParams(), sizeof(CLevelParams)), 0);

  // Truncated at every length: fails and keeps what it had.
  for (size_t len = 0; len < 716; len += 1) {
    CLevelMgr fresh;
    fresh.SetLevel(3, 0);
    CSnapshotCursor t = CSnapshotCursor::ForRead(buffer.data(), len);
    EXPECT_FALSE(fresh.Load(t)) << len;
    EXPECT_EQ(fresh.GetLevel(), 3) << len;
  }
  // Out-of-range level or mode, and an unterminated map name.
  const struct {
    size_t offset;
    int32_t value;
  } kBad[] = {{0, 0}, {0, 1000}, {4, 2}, {4, -1}};
  for (const auto& b : kBad) {
    std::vector<uint8_t> copy(buffer.begin(), buffer.begin() + 716);
    std::memcpy(copy.data() + b.offset, &b.value, 4);
    CSnapshotCursor t = CSnapshotCursor::ForRead(copy.data(), copy.size());
    EXPECT_FALSE(other.Load(t)) << b.offset << "=" << b.value;
  }
  // Every number of the block outside its range fails the load.
  const struct {
    FieldRange range;
    size_t offset;
  } kFields[] = {
      {{"number", 0, 999}, 0},       {{"LevelTimeSecs", 0, kDay}, 4},   {{"LevelExpertTimeSecs", 0, kDay}, 8},
      {{"SellFirstTimeSecs", 0, kDay}, 16}, {{"DamageHouseIntervalSecs", 0, kDay}, 28},
      {{"HelpWantedMaxEvents", 0, 999}, 52}, {{"medicIntervalSecs", 0, kDay}, 84},
      {{"PlayerStartMoney", 0, 99999999}, 600}, {{"PlayerStartWorkers", 0, 99}, 604},
      {{"PlayerStartMaterials", 0, 999999}, 608}, {{"mayor", 0, 9}, 616}, {{"city", 0, 30}, 620},
      {{"hood", 0, 9999}, 624},
  };
  for (const auto& f : kFields) {
    for (int32_t probe : OutOfRangeProbes(f.range.min, f.range.max)) {
      std::vector<uint8_t> bad(buffer.begin(), buffer.begin() + 716);
      std::memcpy(bad.data() + 8 + f.offset, &probe, 4);
      CSnapshotCursor t = CSnapshotCursor::ForRead(bad.data(), bad.size());
      EXPECT_FALSE(other.Load(t)) << f.range.field << "=" << probe;
    }
  }
  std::vector<uint8_t> copy(buffer.begin(), buffer.begin() + 716);
  // Filling mapName to its full size with 'A' leaves no NUL terminator.
  std::memset(copy.data() + 8 + offsetof(CLevelParams, mapName), 'A', CLevelParams::kTextSize);
  CSnapshotCursor t = CSnapshotCursor::ForRead(copy.data(), copy.size());
  EXPECT_FALSE(other.Load(t));
  // other still holds Level22 from its one successful load, after all the failed loads since.
  EXPECT_STREQ(other.GetParams().mapName, "Level22");
}

}  // namespace
