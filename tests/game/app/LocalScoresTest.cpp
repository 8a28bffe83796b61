/*
 * Tests for the local score tables. The fixture initialises each of g_LocalScoreTables with a
 * board name from GetLocalBoardName and room for 25 entries. It also sets the globals
 * AddLocalScore reads: game mode, current casual map, program start time and play results. The
 * tests check which table a level maps to, how a new entry is built from g_PlayResults and placed
 * into a full table, and which names and maps are refused. The last test exercises a lone
 * CHighScoreMgr for ordering, capacity and trimming.
 */
#include "game/app/LocalScores.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/ZekUtil.h"
#include "game/app/HighScoreMgr.h"
#include "game/app/ScoreTables.h"
#include "game/play/LevelMgr.h"

namespace {

class LocalScoresTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Capacity 25 is what AddIntoAFullTableDropsTheLastEntry fills to make the table full.
    for (int i = 0; i < kNumLocalScoreTables; ++i) g_LocalScoreTables[i].Init(GetLocalBoardName(i), 0, 25);
    g_nGameMode = 1;
    g_nCurrentCasualMap = 2;
    g_nProgramStartTime = 1234;
    // Clear the results so fields from an earlier test do not end up in a new entry.
    g_PlayResults = CPlayResults{};
    g_pNewestScoreEntry = nullptr;
  }
  void TearDown() override {
    for (CHighScoreMgr& table : g_LocalScoreTables) table.Term();
    g_nGameMode = 0;
    g_nCurrentCasualMap = 1;
  }
  void SetResults(int time, const char* gameGuid) {
    g_PlayResults.completionTime = time;
    g_PlayResults.workersEmployed = 3;
    g_PlayResults.materialsUsed = 4;
    std::strcpy(g_PlayResults.gameGuid, gameGuid);
    std::strcpy(g_PlayResults.installGuid, "{INSTALL}");
  }
};

TEST_F(LocalScoresTest, TablesByLevel) {
  struct Case {
    int level;
    int index;  // -1: none
  };
  // Levels 1 to 8 map to tables 0 to 7; 0, 9, negatives and 1000 map to none. GetLevelIndex is
  // level − 1 in either mode, even out of range.
  const Case cases[] = {{0, -1}, {1, 0}, {6, 5}, {8, 7}, {9, -1}, {-3, -1}, {1000, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(GetLevelIndex(0, c.level), c.level - 1);
    EXPECT_EQ(GetLevelIndex(1, c.level), c.level - 1);
    CHighScoreMgr* table = GetScoreTable(1, c.level);
    EXPECT_EQ(table, c.index < 0 ? nullptr : &g_LocalScoreTables[c.index]) << c.level;
  }
  EXPECT_STREQ(GetScoreTable(0, 1)->GetBoard(), "casual_1");
  // Mode 0, level 7 still yields a table, but its board name is empty.
  EXPECT_STREQ(GetScoreTable(0, 7)->GetBoard(), "");
}

TEST_F(LocalScoresTest, AddIntoAFullTableDropsTheLastEntry) {
  CHighScoreMgr& table = g_LocalScoreTables[1];
  for (int i = 0; i < 25; ++i) {
    // Times 1000 to 1024, all with zero workers and materials, fill the table.
    ASSERT_TRUE(table.AddEntry("Old", 1000 + i, 0, 0, ("game" + std::to_string(i)).c_str(), "", 0, 0, 0, 2, 1));
  }
  ASSERT_TRUE(table.IsFull());
  // Nonzero rank slots show that AddLocalScore resets them to 0.
  g_nDailyRankSlot = 4;
  g_nAllTimeRankSlot = 9;
  SetResults(1010, "{THIS-GAME}");

  int64_t before = GetSystemTimeAsInt64();
  // Worked placement: the new time 1010 ties the old entry at index 10. The old one has 0 workers
  // against 3, so it stays ahead and the newcomer lands at index 11. The slowest entry, 1024,
  // falls off, leaving 1023 last.
  ASSERT_TRUE(AddLocalScore("Newcomer"));
  int64_t after = GetSystemTimeAsInt64();

  EXPECT_EQ(table.GetCount(), 25);
  EXPECT_EQ(table.GetEntry(24)->completiontime, 1023) << "the slowest entry (1024) left";
  ASSERT_NE(g_pNewestScoreEntry, nullptr);
  EXPECT_EQ(g_pNewestScoreEntry, table.GetEntry(11)) << "after 1000..1010: the old 1010 has fewer workers";
  EXPECT_STREQ(g_pNewestScoreEntry->name, "Newcomer");
  EXPECT_STREQ(g_pNewestScoreEntry->gameguid, "{THIS-GAME}");
  EXPECT_STREQ(g_pNewestScoreEntry->installguid, "{INSTALL}");
  EXPECT_EQ(g_pNewestScoreEntry->workersemployed, 3);
  EXPECT_EQ(g_pNewestScoreEntry->materialsused, 4);
  EXPECT_EQ(g_pNewestScoreEntry->progstart, 1234);
  EXPECT_GE(g_pNewestScoreEntry->gameend, before);
  EXPECT_LE(g_pNewestScoreEntry->gameend, after);
  // gamestart is derived as gameend minus the completion time times 10000.
  EXPECT_EQ(g_pNewestScoreEntry->gameend - g_pNewestScoreEntry->gamestart, 1010 * 10000LL);
  EXPECT_EQ(g_pNewestScoreEntry->successfulpostsdaily, 0);
  EXPECT_EQ(g_pNewestScoreEntry->successfulpostsalltime, 0);
  EXPECT_EQ(g_nDailyRankSlot, 0);
  EXPECT_EQ(g_nAllTimeRankSlot, 0);
}

TEST_F(LocalScoresTest, RefusedScores) {
  SetResults(500, "{G}");
  EXPECT_FALSE(AddLocalScore(""));
  EXPECT_FALSE(AddLocalScore(nullptr));
  // Names beginning with '0' are refused, as are maps 0 and 9; map 8 goes to table 7 only.
  EXPECT_FALSE(AddLocalScore("0leading zero"));
  g_nCurrentCasualMap = 9;
  EXPECT_FALSE(AddLocalScore("Ann"));
  g_nCurrentCasualMap = 0;
  EXPECT_FALSE(AddLocalScore("Ann"));
  g_nCurrentCasualMap = 8;
  EXPECT_TRUE(AddLocalScore("Ann"));
  EXPECT_EQ(g_LocalScoreTables[7].GetCount(), 1);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(g_LocalScoreTables[i].GetCount(), 0);
}

TEST(HighScoreTable, SortsWalksAndRefuses) {
  CHighScoreMgr table;
  // Three slots, so the fourth add fails as full; Init with a null board fails.
  ASSERT_TRUE(table.Init("casual_1", 0, 3));
  EXPECT_FALSE(table.Init(nullptr, 0, 3));
  EXPECT_EQ(table.GetFirstEntry(), nullptr);
  EXPECT_TRUE(table.AddEntry("B", 100, 5, 1, "", "", 0, 0, 0, 0, 0));
  EXPECT_TRUE(table.AddEntry("A", 100, 2, 9, "", "", 0, 0, 0, 0, 0));
  EXPECT_TRUE(table.AddEntry("C", 100, 2, 3, "", "", 0, 0, 0, 0, 0));
  EXPECT_FALSE(table.AddEntry("D", 1, 0, 0, "", "", 0, 0, 0, 0, 0)) << "full";
  EXPECT_FALSE(table.AddEntry("E", -1, 0, 0, "", "", 0, 0, 0, 0, 0));
  std::string order;
  for (CHighScoreEntry* e = table.GetFirstEntry(); e; e = table.GetNextEntry()) order += e->name;
  // Ties on time 100 order by workers, then materials: C(2,3), A(2,9), B(5,1).
  EXPECT_EQ(order, "CAB");
  table.TrimEntries();
  EXPECT_EQ(table.GetCount(), 2);
  // LoadEntries from a nonexistent ini returns 0 and leaves the table empty.
  EXPECT_EQ(table.LoadEntries("x.ini", "Misc", "Scores0"), 0);
  EXPECT_EQ(table.GetCount(), 0);
}

}  // namespace
