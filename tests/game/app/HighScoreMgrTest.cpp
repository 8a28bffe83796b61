/*
 * Checks CHighScoreMgr's table: its ordering, the entries it refuses, its capacity, saving and
 * loading through a settings file, cutting of names and trimming. Each test starts from a manager
 * given Init with board casual_4 and capacity 25, over the settings file from SettingsFileTest.
 * Add fills the fields a test does not vary with fixed values. StoreFields writes a stored value
 * through the daily client, so loading can be fed fields the manager itself would never produce.
 */
#include "game/app/HighScoreMgr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "SettingsFileFixture.h"
#include "engine/net/ZekLeaderboard.h"

namespace {

// Adds an entry with fixed guids, times 1, 2 and 3 and no successful posts; returns whether the
// table took it.
bool Add(CHighScoreMgr& m, const char* name, int time, int workers = 0, int materials = 0) {
  return m.AddEntry(name, time, workers, materials, "{GAME}", "{INSTALL}", 1, 2, 3, 0, 0);
}

class HighScoreMgrTest : public SettingsFileTest {
protected:
  void SetUp() override {
    SettingsFileTest::SetUp();
    ASSERT_TRUE(mgr->Init("casual_4", 0, 25));
  }
  void TearDown() override {
    mgr->Term();
    SettingsFileTest::TearDown();
  }
  // Writes a stored value the way the game does, from fields the test chooses.
  template <typename Fill>
  void StoreFields(Fill fill) {
    CZekLeaderboard* client = mgr->GetDailyClient();
    // Clearing before and after keeps these fields out of the client's later use by the manager.
    client->ClearScoreFields();
    fill(client);
    ASSERT_TRUE(client->SaveOffline("Scores3", file.c_str(), "Misc"));
    client->ClearScoreFields();
  }

  std::unique_ptr<CHighScoreMgr> mgr = std::make_unique<CHighScoreMgr>();
};

TEST_F(HighScoreMgrTest, SortsByTimeThenWorkersThenMaterials) {
  struct Row {
    const char* name;
    int time, workers, materials;
  };
  const Row added[] = {{"E", 500, 1, 1}, {"C", 300, 2, 9}, {"D", 300, 2, 10}, {"A", 100, 7, 7},
                       {"B", 300, 1, 50}, {"F", 500, 1, 0}, {"G", 0, 0, 0}};
  for (const Row& r : added) ASSERT_TRUE(Add(*mgr, r.name, r.time, r.workers, r.materials)) << r.name;
  // Lower time ranks first, then fewer workers, then fewer materials: among the 300s B with 1
  // worker leads, C's 9 materials beat D's 10, F's 0 beats E's 1 at 500, and G with time 0 is
  // first.
  const char* expected[] = {"G", "A", "B", "C", "D", "F", "E"};
  ASSERT_EQ(mgr->GetCount(), 7);
  int i = 0;
  for (CHighScoreEntry* e = mgr->GetFirstEntry(); e != nullptr; e = mgr->GetNextEntry(), ++i) {
    EXPECT_STREQ(e->name, expected[i]) << i;
  }
  EXPECT_EQ(i, 7);
  // Indexes outside 0 to count-1 give nullptr.
  EXPECT_EQ(mgr->GetEntry(7), nullptr);
  EXPECT_EQ(mgr->GetEntry(-1), nullptr);
}

TEST_F(HighScoreMgrTest, AddEntryRefusals) {
  struct Case {
    const char* name;
    int time;
    bool added;
  };
  // A null or empty name, a name starting with a digit and a negative time are refused; a digit
  // later in the name and a time of 0 are accepted.
  const Case cases[] = {{nullptr, 10, false}, {"", 10, false}, {"0abc", 10, false},
                        {"Ann", -1, false},   {"a0", 10, true},  {"Ann", 0, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(Add(*mgr, c.name, c.time), c.added) << (c.name ? c.name : "null") << " " << c.time;
  }
  EXPECT_EQ(mgr->GetCount(), 2);
  // Init again empties the table: after three adds the count is exactly the new capacity of 3.
  ASSERT_TRUE(mgr->Init("casual_4", 0, 3));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Add(*mgr, "Ann", 10 + i));
  EXPECT_TRUE(mgr->IsFull());
  // Once full, even a time better than every entry is refused.
  EXPECT_FALSE(Add(*mgr, "Bob", 1)) << "a full table";
  CHighScoreEntry copy = *mgr->GetEntry(0);
  EXPECT_FALSE(mgr->AddEntryCopy(copy));
  EXPECT_EQ(mgr->GetCount(), 3);
}

TEST_F(HighScoreMgrTest, CapacityIsHeldToOneThroughTwentyFive) {
  // Pairs of requested and resulting capacity: values above 25 drop to 25 and values below 1 rise
  // to 1.
  const int cases[][2] = {{30, 25}, {25, 25}, {20, 20}, {0, 1}, {-4, 1}};
  for (const auto& c : cases) {
    ASSERT_TRUE(mgr->Init("b", 0, c[0]));
    EXPECT_EQ(mgr->GetCapacity(), c[1]) << c[0];
  }
  EXPECT_FALSE(mgr->Init(nullptr, 0, 25));
}

TEST_F(HighScoreMgrTest, SaveAndLoadKeepEveryField) {
  // Names and guids holding "&", "=", backslashes, brackets and non-ASCII text show the stored
  // form keeps those characters.
  const char* names[] = {"A&B", "x=y", "back\\slash", "Zoë", "東京タワー", "[ok]"};
  for (int i = 0; i < 25; ++i) {
    std::string name = std::string(names[i % 6]) + std::to_string(i);
    std::string guid = "{G&=\\" + std::to_string(i) + "}";
    ASSERT_TRUE(mgr->AddEntry(name.c_str(), 1000 + 7 * (i % 5), i, 25 - i, guid.c_str(), "{I=Ø}",
                              132000000000000000LL + i, 132000000000000100LL + i, 132000000000000200LL + i, i % 4,
                              (i + 1) % 4));
  }
  // SaveEntries returns the number of entries written.
  EXPECT_EQ(mgr->SaveEntries(file.c_str(), "Misc", "Scores3"), 25);
  EXPECT_NE(Get("Misc", "Scores3"), "<missing>");

  CHighScoreMgr loaded;
  ASSERT_TRUE(loaded.Init("casual_4", 0, 25));
  EXPECT_EQ(loaded.LoadEntries(file.c_str(), "Misc", "Scores3"), 25);
  ASSERT_EQ(loaded.GetCount(), 25);
  for (int i = 0; i < 25; ++i) {
    const CHighScoreEntry& a = *mgr->GetEntry(i);
    const CHighScoreEntry& b = *loaded.GetEntry(i);
    EXPECT_TRUE(a.IsSameAs(b)) << i;
    EXPECT_STREQ(a.name, b.name);
    EXPECT_STREQ(a.gameguid, b.gameguid);
    EXPECT_STREQ(a.installguid, b.installguid);
    EXPECT_EQ(a.progstart, b.progstart);
    EXPECT_EQ(a.gamestart, b.gamestart);
    EXPECT_EQ(a.gameend, b.gameend);
    EXPECT_EQ(a.successfulpostsdaily, b.successfulpostsdaily);
    EXPECT_EQ(a.successfulpostsalltime, b.successfulpostsalltime);
  }
  loaded.Term();
}

TEST_F(HighScoreMgrTest, EntriesWithoutATimeAreNotSaved) {
  // An entry with time 0 stays in the table but is not written, and loading replaces the table, so
  // only Bob remains.
  ASSERT_TRUE(Add(*mgr, "Ann", 0));
  ASSERT_TRUE(Add(*mgr, "Bob", 9));
  EXPECT_EQ(mgr->SaveEntries(file.c_str(), "Misc", "Scores3"), 1);
  EXPECT_EQ(mgr->LoadEntries(file.c_str(), "Misc", "Scores3"), 1);
  EXPECT_STREQ(mgr->GetEntry(0)->name, "Bob");
}

TEST_F(HighScoreMgrTest, MissingOrUnreadableValueGivesAnEmptyTable) {
  // An empty file, plain unscrambled text and a value of only "&" and "=" all load as nothing.
  const char* files[] = {"", "[Misc]\r\nScores3=plain text, not scrambled\r\n", "[Misc]\r\nScores3=&&&===\r\n"};
  for (const char* text : files) {
    WriteFile(text);
    // Adding first shows that a failed load still empties the table.
    ASSERT_TRUE(Add(*mgr, "Ann", 5));
    EXPECT_EQ(mgr->LoadEntries(file.c_str(), "Misc", "Scores3"), 0) << text;
    EXPECT_EQ(mgr->GetCount(), 0);
  }
}

TEST_F(HighScoreMgrTest, BadStoredEntriesAreSkippedOrHeld) {
  // Of the seven stored indexes, 99 (past capacity), 1 (negative time) and 3 (no name) are
  // skipped, leaving four.
  StoreFields([](CZekLeaderboard* c) {
    c->AddScoreField(99, "name", "Far");  // past the capacity
    c->AddScoreFieldInt(99, "completiontime", 5);
    c->AddScoreField(1, "name", "Neg");
    c->AddScoreFieldInt(1, "completiontime", -5);
    c->AddScoreField(2, "name", "Huge");
    c->AddScoreField(2, "completiontime", "99999999999999");
    c->AddScoreField(2, "workersemployed", "-99999999999999");
    c->AddScoreField(3, "completiontime", "7");  // no name
    c->AddScoreField(4, "name", std::string(2000, 'n').c_str());
    c->AddScoreFieldInt(4, "completiontime", 8);
    c->AddScoreField(5, "name", "Caf\xe9 \xff");  // not UTF-8
    c->AddScoreFieldInt(5, "completiontime", 9);
    std::string zoe = "Zo";
    // Two bytes of "Zo" plus fifteen two-byte "ë" make 32 bytes, one more than the 31 a name
    // holds.
    for (int i = 0; i < 15; ++i) zoe += "ë";  // 32 bytes: byte 31 would split the last "ë"
    c->AddScoreField(6, "name", zoe.c_str());
    c->AddScoreField(6, "gameguid", std::string(100, 'g').c_str());
  });
  ASSERT_TRUE(mgr->Init("casual_4", 0, 25));
  EXPECT_EQ(mgr->LoadEntries(file.c_str(), "Misc", "Scores3"), 4);
  const CHighScoreEntry* zoe = mgr->GetEntry(0);
  // With no time stored this entry reads as time 0 and sorts first; the others follow by times 8,
  // 9 and the clamped maximum.
  EXPECT_EQ(zoe->completiontime, 0);
  EXPECT_EQ(std::strlen(zoe->name), 30u) << "cut before the character that does not fit";
  EXPECT_EQ(std::strlen(zoe->gameguid), 63u);
  EXPECT_STREQ(mgr->GetEntry(1)->name, "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn");
  // The bytes 0xE9 and 0xFF are not UTF-8, so they are read as é and ÿ and stored in UTF-8.
  EXPECT_STREQ(mgr->GetEntry(2)->name, "Café ÿ");
  EXPECT_STREQ(mgr->GetEntry(3)->name, "Huge");
  // Numbers beyond the 32-bit range are clamped to INT32_MAX or INT32_MIN rather than wrapped.
  EXPECT_EQ(mgr->GetEntry(3)->completiontime, INT32_MAX);
  EXPECT_EQ(mgr->GetEntry(3)->workersemployed, INT32_MIN);
}

TEST_F(HighScoreMgrTest, NamesAreCutOnACharacterBoundary) {
  const std::string thirty(30, 'a');
  struct Case {
    std::string name;
    size_t length;
  };
  // Thirty a's plus the two-byte é would need 32 bytes, so é is dropped; a single b fits as byte
  // 31; bc keeps only b; the last case's length 0 means its length is not checked.
  const Case cases[] = {{thirty + "é", 30}, {thirty + "b", 31}, {thirty + "bc", 31}, {"ab" + std::string(10, '\xe2'), 0}};
  for (const Case& c : cases) {
    mgr->ClearEntries();
    ASSERT_TRUE(Add(*mgr, c.name.c_str(), 1));
    if (c.length) { EXPECT_EQ(std::strlen(mgr->GetEntry(0)->name), c.length) << c.name; }
  }
  // GetEntry(0) holds the last case: each 0xE2 byte became the two-byte "â", 22 bytes in all, so
  // nothing was cut.
  EXPECT_STREQ(mgr->GetEntry(0)->name, "abââââââââââ") << "bytes that are not UTF-8 are read as Windows-1252";
}

TEST_F(HighScoreMgrTest, TrimEntriesDropsTheWorstOfAFullTable) {
  ASSERT_TRUE(Add(*mgr, "Ann", 10));
  mgr->TrimEntries();
  EXPECT_EQ(mgr->GetCount(), 1) << "room is made only in a full table";
  for (int i = 1; i < 25; ++i) ASSERT_TRUE(Add(*mgr, "Bob", 10 + i));
  ASSERT_TRUE(mgr->IsFull());
  mgr->GetEntry(24)->successfulpostsdaily = 3;
  // The table holds times 10 through 34; the entry with 34 is dropped, so the new last entry has
  // 33.
  mgr->TrimEntries();
  EXPECT_EQ(mgr->GetCount(), 24);
  EXPECT_EQ(mgr->GetEntry(23)->completiontime, 33);
  // The freed slot takes a new entry, which sorts first with time 1.
  EXPECT_TRUE(Add(*mgr, "New", 1));
  EXPECT_STREQ(mgr->GetEntry(0)->name, "New");
}

TEST_F(HighScoreMgrTest, IsSameAsComparesScoreAndName) {
  CHighScoreEntry base;
  base.valid = true;
  std::strcpy(base.name, "Ann");
  base.completiontime = 100;
  base.workersemployed = 4;
  base.materialsused = 5;
  std::strcpy(base.gameguid, "{A}");
  struct Case {
    const char* what;
    void (*change)(CHighScoreEntry&);
    bool same;
  };
  // A different guid or post count keeps entries equal; a change to valid, time, workers,
  // materials or the case of the name does not. Each case is compared in both directions.
  const Case cases[] = {
      {"unchanged", [](CHighScoreEntry&) {}, true},
      {"other guid and posts", [](CHighScoreEntry& e) {
         std::strcpy(e.gameguid, "{B}");
         e.successfulpostsdaily = 2;
       },
       true},
      {"valid", [](CHighScoreEntry& e) { e.valid = false; }, false},
      {"time", [](CHighScoreEntry& e) { e.completiontime = 101; }, false},
      {"workers", [](CHighScoreEntry& e) { e.workersemployed = 3; }, false},
      {"materials", [](CHighScoreEntry& e) { e.materialsused = 6; }, false},
      {"name", [](CHighScoreEntry& e) { std::strcpy(e.name, "ann"); }, false},
  };
  for (const Case& c : cases) {
    CHighScoreEntry other = base;
    c.change(other);
    EXPECT_EQ(base.IsSameAs(other), c.same) << c.what;
    EXPECT_EQ(other.IsSameAs(base), c.same) << c.what;
  }
}

TEST_F(HighScoreMgrTest, AddEntryCopyTakesOnlyValidEntries) {
  CHighScoreEntry e;
  std::strcpy(e.name, "Ann");
  e.completiontime = 4;
  // Until valid is set the entry is refused.
  EXPECT_FALSE(mgr->AddEntryCopy(e));
  e.valid = true;
  EXPECT_TRUE(mgr->AddEntryCopy(e));
  ASSERT_TRUE(Add(*mgr, "Bob", 2));
  // Bob's time 2 sorts ahead of Ann's 4, so the copied entry moves to index 1.
  EXPECT_STREQ(mgr->GetEntry(1)->name, "Ann");
}

TEST_F(HighScoreMgrTest, WithoutClientsNothingIsKeptOrStarted) {
  // A manager never given Init has no clients: entries can be added in memory, but saving writes
  // nothing, loading reads nothing and server calls fail.
  CHighScoreMgr never;
  EXPECT_FALSE(never.HasClients());
  ASSERT_TRUE(Add(never, "Ann", 5));
  EXPECT_EQ(never.SaveEntries(file.c_str(), "Misc", "Scores3"), 0);
  EXPECT_EQ(Get("Misc", "Scores3"), "<missing>");
  EXPECT_EQ(never.LoadEntries(file.c_str(), "Misc", "Scores3"), 0);
  EXPECT_FALSE(never.BeginPutEntriesToServer());
  EXPECT_FALSE(never.BeginGetEntriesFromServer());
  EXPECT_EQ(never.PollServer(), CHighScoreMgr::kPollIdle) << "counts as ended, not failed";
  never.CancelServer();
  // Term removes the clients of the fixture's manager in the same way, and polling then reports
  // idle.
  mgr->Term();
  EXPECT_FALSE(mgr->HasClients());
  EXPECT_EQ(mgr->PollServer(), CHighScoreMgr::kPollIdle);
}

TEST_F(HighScoreMgrTest, DefaultKeyIsTheBoardName) {
  ASSERT_TRUE(Add(*mgr, "Ann", 5));
  // A null section and key fall back to section "Scores" and the board name as key.
  EXPECT_EQ(mgr->SaveEntries(file.c_str(), nullptr, nullptr), 1);
  EXPECT_NE(Get("Scores", "casual_4"), "<missing>");
  ASSERT_TRUE(mgr->Init("", 0, 25));
  ASSERT_TRUE(Add(*mgr, "Bob", 5));
  // With an empty board name, an empty key falls back to "scores".
  EXPECT_EQ(mgr->SaveEntries(file.c_str(), nullptr, ""), 1);
  EXPECT_NE(Get("Scores", "scores"), "<missing>");
}

}  // namespace
