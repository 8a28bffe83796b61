#include "game/app/UserMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "SettingsFileFixture.h"
#include "game/app/GameFrame.h"
#include "game/app/GameHooks.h"
#include "game/app/LocText.h"
#include "game/app/StartupValues.h"
#include "platform/Win32Profile.h"
#include "platform/Win32Time.h"
#include "platform/Win32User.h"

namespace {

class UserMgrTest : public SettingsFileTest {
protected:
  void SetUp() override {
    SettingsFileTest::SetUp();
    mgr.Clear();
    g_CurrentUser.Reset();
  }
  void TearDown() override {
    PlatformSetLoginNameOverride(false);
    SettingsFileTest::TearDown();
  }
  CUserMgr mgr;
};

TEST_F(UserMgrTest, FirstStartNamesTheProfileAfterTheLogin) {
  PlatformSetLoginNameOverride(true, "alice");
  EXPECT_EQ(mgr.Load(file.c_str()), 0);
  mgr.EnsureDefaultUser();
  ASSERT_EQ(mgr.GetCount(), 1);
  CUser* user = mgr.GetUser(0);
  EXPECT_STREQ(user->Name, "alice");
  EXPECT_STREQ(user->ScoreName, "alice");
  EXPECT_STREQ(user->SubmitName, "alice");
  EXPECT_STREQ(g_CurrentUser.Guid, user->Guid);
  EXPECT_STREQ(g_CurrentUser.ScoreName, "alice");

  EXPECT_EQ(mgr.Save(file.c_str(), g_CurrentUser.Guid), 1);
  EXPECT_EQ(Get("Misc", "NumUsers"), "1");
  EXPECT_EQ(Get("Misc", "DefaultUserGuid"), std::string(user->Guid));
  EXPECT_EQ(Get("User0", "Name"), "alice");
}

TEST_F(UserMgrTest, LoginNamesThatDoNotFitGiveTheGuest) {
  for (const char* login : {"thirteen_char", "a_very_long_login_name", static_cast<const char*>(nullptr), ""}) {
    mgr.Clear();
    g_CurrentUser.Reset();
    PlatformSetLoginNameOverride(true, login);
    mgr.EnsureDefaultUser();
    ASSERT_EQ(mgr.GetCount(), 1) << (login ? login : "(none)");
    EXPECT_STREQ(mgr.GetUser(0)->Name, "Guest");
    EXPECT_STREQ(mgr.GetUser(0)->ScoreName, "");
    EXPECT_STREQ(mgr.GetUser(0)->SubmitName, "Guest");
    EXPECT_STREQ(g_CurrentUser.Name, "Guest");
    EXPECT_STREQ(g_CurrentUser.ScoreName, "");
  }
}

TEST_F(UserMgrTest, GuestNameIsLocalisedAndNeverEmpty) {
  PlatformSetLoginNameOverride(true, nullptr);
  struct Case {
    const char* info;
    const char* name;
  };
  const Case cases[] = {
      {"[string]\nID=ZIS_USER_GUEST\nval=Invite des jeux\n", "Invite des je"},
      {"[string]\nID=ZIS_USER_GUEST\nval=\n", "Guest"},
  };
  for (const Case& c : cases) {
    g_GameInfo.Free();
    ASSERT_TRUE(g_GameInfo.Load(c.info, (int32_t)std::strlen(c.info)));
    mgr.Clear();
    g_CurrentUser.Reset();
    mgr.EnsureDefaultUser();
    ASSERT_EQ(mgr.GetCount(), 1);
    EXPECT_STREQ(mgr.GetUser(0)->Name, c.name);
    EXPECT_STREQ(g_CurrentUser.Name, c.name);
  }
  g_GameInfo.Free();
}

TEST_F(UserMgrTest, AddFindAndDelete) {
  EXPECT_FALSE(mgr.AddUser("", false));
  EXPECT_FALSE(mgr.AddUser(nullptr, false));
  for (const char* name : {"Ann", "Ben", "Cy", "Di", "Ed"}) EXPECT_TRUE(mgr.AddUser(name, false));
  EXPECT_STREQ(g_CurrentUser.Name, "");
  std::string before = mgr.GetUser(4)->Guid;
  EXPECT_FALSE(mgr.AddUser("Fay", true));
  EXPECT_EQ(mgr.GetCount(), 5);
  EXPECT_STREQ(mgr.GetUser(4)->Guid, before.c_str());
  EXPECT_STREQ(g_CurrentUser.Name, "");
  EXPECT_EQ(mgr.GetUser(5), nullptr);
  EXPECT_EQ(mgr.GetUser(-1), nullptr);

  EXPECT_EQ(mgr.FindUserByName("bEn"), mgr.GetUser(1));
  EXPECT_EQ(mgr.FindUserByName(nullptr), nullptr);
  std::string guid = mgr.GetUser(2)->Guid;
  EXPECT_EQ(mgr.FindUserByGuid(guid.c_str()), mgr.GetUser(2));
  std::string lower = guid;
  for (char& c : lower) c = (char)std::tolower((unsigned char)c);
  ASSERT_NE(lower, guid);
  EXPECT_EQ(mgr.FindUserByGuid(lower.c_str()), nullptr);

  // Deleting profile 1 of 3.
  mgr.Clear();
  for (const char* name : {"Ann", "Ben", "Cy"}) mgr.AddUser(name, false);
  std::string third = mgr.GetUser(2)->Guid;
  EXPECT_FALSE(mgr.DeleteUserByGuid("no such guid"));
  EXPECT_TRUE(mgr.DeleteUserByGuid(mgr.GetUser(1)->Guid));
  EXPECT_EQ(mgr.GetCount(), 2);
  EXPECT_STREQ(mgr.GetUser(1)->Name, "Cy");
  EXPECT_STREQ(mgr.GetUser(1)->Guid, third.c_str());
  EXPECT_EQ(mgr.GetUser(2), nullptr);
}

// The game hears of every change of the current profile to another one, whichever way it comes (made,
// chosen, or the first one taken after the current one was deleted), and of nothing else: the first profile
// of a run, the same profile chosen again, profiles made without being chosen.
TEST_F(UserMgrTest, EveryChangeToAnotherProfileIsTold) {
  static int switches = 0;
  switches = 0;
  g_GameHooks.ProfileSwitched = [] { ++switches; };
  const auto told = [](int n) { return std::exchange(switches, 0) == n; };
  ASSERT_TRUE(mgr.AddUser("Ann", true));
  EXPECT_TRUE(told(0)) << "the run's first profile";
  ASSERT_TRUE(mgr.AddUser("Ben", false));
  EXPECT_TRUE(told(0)) << "a profile made, not chosen";
  mgr.MakeCurrent(mgr.GetUser(0));
  EXPECT_TRUE(told(0)) << "the same profile chosen again";
  mgr.EnsureDefaultUser();
  EXPECT_TRUE(told(0)) << "a current profile ensured";
  mgr.MakeCurrent(mgr.GetUser(1));
  EXPECT_TRUE(told(1)) << "another profile chosen";
  ASSERT_TRUE(mgr.AddUser("Cy", true));
  EXPECT_TRUE(told(1)) << "a profile made and chosen";
  mgr.DeleteUserByGuid(g_CurrentUser.Guid);
  g_CurrentUser.Reset();
  mgr.EnsureDefaultUser();
  EXPECT_STREQ(g_CurrentUser.Name, "Ann");
  EXPECT_TRUE(told(1)) << "the first profile taken after the current one was deleted";
  ResetGameHooks();
}

TEST_F(UserMgrTest, UnknownDefaultGuidLeavesNoCurrentUserUntilEnsured) {
  PlatformSetLoginNameOverride(true, "bob");
  mgr.AddUser("Named", false);
  mgr.GetUser(0)->AllLevelStatus[4] = 2;
  mgr.AddUser("Other", false);
  ASSERT_EQ(mgr.Save(file.c_str(), "not-a-profile"), 2);

  CUserMgr loaded;
  g_CurrentUser.InitNew("stale");
  EXPECT_EQ(loaded.Load(file.c_str()), 2);
  EXPECT_STREQ(g_CurrentUser.Name, "");
  loaded.EnsureDefaultUser();
  EXPECT_EQ(loaded.GetCount(), 2);
  EXPECT_STREQ(g_CurrentUser.Name, "Named");
  EXPECT_STREQ(g_CurrentUser.ScoreName, "Named") << "a named profile keeps its score name";
  EXPECT_EQ(g_CurrentUser.GetLevelStatus(4), 2);

  // The stored default makes that profile current.
  ASSERT_EQ(loaded.Save(file.c_str(), loaded.GetUser(1)->Guid), 2);
  CUserMgr again;
  again.Load(file.c_str());
  EXPECT_STREQ(g_CurrentUser.Name, "Other");
}

// The profiles are the sections that are there, whatever the stored count says: a count that is negative,
// wraps, runs past the sections or is no number reads the same profiles, and none is made blank.
TEST_F(UserMgrTest, TheSectionsThereAreReadWhateverTheCountSays) {
  const std::string two = "[User0]\r\nName=A\r\nGuid=0A-1\r\n[User1]\r\nName=B\r\nGuid=0B-2\r\n";
  for (const char* numUsers : {"-1", "4294967295", "-3", "1000", "lots", "1", "2", "", "5"}) {
    WriteFile("[Misc]\r\nNumUsers=" + std::string(numUsers) + "\r\nDefaultUserGuid=..\\..\\x\r\n" + two);
    CUserMgr loaded;
    EXPECT_EQ(loaded.Load(file.c_str()), 2) << numUsers;
    ASSERT_EQ(loaded.GetCount(), 2) << numUsers;
    EXPECT_STREQ(loaded.GetUser(1)->Name, "B") << numUsers;
  }
  CUserMgr none;
  EXPECT_EQ(none.Load(nullptr), 0);
  EXPECT_EQ(none.Save(nullptr, "x"), 0);
  EXPECT_EQ(none.Save(file.c_str(), nullptr), 2 - 2);
  EXPECT_EQ(Get("Misc", "DefaultUserGuid"), "");
}

// Settings files damaged or written by hand, each started on as the game starts (load, then a profile made
// sure of, then the profiles written back): no profile is lost, none is kept or written back blank, every
// Guid is a profile's own, and a section the game never read is never written over.
TEST_F(UserMgrTest, DamagedSettingsLoseNoProfileAndWriteNoneBlank) {
  PlatformSetLoginNameOverride(true, "login");
  const std::string ann = "[User0]\r\nName=Ann\r\nGuid=0A-1\r\nAllLevelStatus=0321\r\n";
  const std::string ben = "[User1]\r\nName=Ben\r\nGuid=0B-2\r\nAllLevelStatus=03331\r\n";
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> names;  // the profiles after the start, in order
  };
  const Case cases[] = {
      {"a count of -1", "[Misc]\r\nNumUsers=-1\r\n" + ann + ben, {"Ann", "Ben"}},
      {"a count of 4294967295", "[Misc]\r\nNumUsers=4294967295\r\n" + ann + ben, {"Ann", "Ben"}},
      {"a count above the sections", "[Misc]\r\nNumUsers=4\r\n" + ann, {"Ann"}},
      {"cut inside [Misc]", "[Misc]\r\nNumUs", {"login"}},
      {"cut inside a profile's name", "[Misc]\r\nNumUsers=2\r\n" + ann + "[User1]\r\nNa", {"Ann"}},
      {"cut after a profile's name", "[Misc]\r\nNumUsers=2\r\n" + ann + "[User1]\r\nName=Ben\r\n", {"Ann", "Ben"}},
      {"a profile without a name", "[Misc]\r\nNumUsers=2\r\n" + ann + "[User1]\r\nGuid=0C-3\r\n", {"Ann", "Guest"}},
      {"a blank name", "[Misc]\r\nNumUsers=1\r\n[User0]\r\nName=   \r\nGuid=0A-1\r\n", {"Guest"}},
      {"a slot left empty", "[Misc]\r\nNumUsers=2\r\n" + ben, {"Ben"}},
      {"two profiles with one Guid", "[Misc]\r\nNumUsers=2\r\n" + ann + "[User1]\r\nName=Ben\r\nGuid=0A-1\r\n",
       {"Ann", "Ben"}},
      {"a Guid no save path takes", "[Misc]\r\nNumUsers=1\r\n[User0]\r\nName=Ann\r\nGuid=..\\x\r\n", {"Ann"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("[User7]\r\nName=Hand\r\n" + c.text);
    mgr.Clear();
    g_CurrentUser.Reset();
    mgr.Load(file.c_str());
    mgr.EnsureDefaultUser();
    ASSERT_EQ(mgr.GetCount(), static_cast<int>(c.names.size()));
    std::vector<std::string> guids;
    for (int i = 0; i < mgr.GetCount(); ++i) {
      const CUser* user = mgr.GetUser(i);
      EXPECT_EQ(user->Name, c.names[static_cast<size_t>(i)]);
      EXPECT_TRUE(user->HasSafeGuid()) << user->Guid;
      EXPECT_EQ(std::count(guids.begin(), guids.end(), user->Guid), 0) << "a Guid shared: " << user->Guid;
      guids.push_back(user->Guid);
    }
    if (c.text.find("[User0]\r\nName=Ann\r\nGuid=0A-1") != std::string::npos) {
      EXPECT_STREQ(mgr.GetUser(0)->Guid, "0A-1") << "the first keeps its Guid";
    }
    ASSERT_EQ(mgr.Save(file.c_str(), g_CurrentUser.Guid), mgr.GetCount());
    EXPECT_EQ(Get("User7", "Name"), "Hand") << "a section never read was changed";
    CUserMgr again;
    ASSERT_EQ(again.Load(file.c_str()), mgr.GetCount()) << "the profiles written back";
    for (int i = 0; i < again.GetCount(); ++i) {
      EXPECT_STREQ(again.GetUser(i)->Name, mgr.GetUser(i)->Name);
      EXPECT_STREQ(again.GetUser(i)->Guid, mgr.GetUser(i)->Guid);
    }
  }
}

// A profile deleted is gone from the file too: the sections that held the profiles moved down are removed,
// so the next start, which reads every section there, does not bring the deleted profile back.
TEST_F(UserMgrTest, ADeletedProfileDoesNotComeBack) {
  for (const char* name : {"Ann", "Ben", "Cy"}) ASSERT_TRUE(mgr.AddUser(name, false));
  ASSERT_EQ(mgr.Save(file.c_str(), mgr.GetUser(0)->Guid), 3);
  CUserMgr loaded;
  ASSERT_EQ(loaded.Load(file.c_str()), 3);
  ASSERT_TRUE(loaded.DeleteUserByGuid(loaded.GetUser(1)->Guid));
  ASSERT_EQ(loaded.Save(file.c_str(), loaded.GetUser(0)->Guid), 2);
  EXPECT_EQ(Get("User2", "Name"), "<missing>");
  CUserMgr again;
  ASSERT_EQ(again.Load(file.c_str()), 2);
  EXPECT_STREQ(again.GetUser(1)->Name, "Cy");
}

// Every key of every profile comes from one parse of the file, however many profiles and keys it holds.
TEST_F(UserMgrTest, LoadParsesTheFileOnce) {
  std::string text = "[Misc]\r\nNumUsers=5\r\nDefaultUserGuid=0A-3\r\n";
  for (int i = 0; i < CUserMgr::kMaxUsers; ++i) {
    const std::string n = std::to_string(i);
    text += "[User" + n + "]\r\nName=P" + n + "\r\nGuid=0A-" + n + "\r\nAllLevelStatus=0321\r\n";
  }
  WriteFile(text);
  const uint64_t parses = PlatformProfileReadParsesOf(file.c_str());
  ASSERT_EQ(mgr.Load(file.c_str()), CUserMgr::kMaxUsers);
  EXPECT_STREQ(g_CurrentUser.Name, "P3");
  EXPECT_EQ(PlatformProfileReadParsesOf(file.c_str()) - parses, 1u);
}

TEST(UserNames, NotBlankNeedsOneNonSpace) {
  EXPECT_FALSE(IsNameNotBlank(nullptr));
  EXPECT_FALSE(IsNameNotBlank(""));
  EXPECT_FALSE(IsNameNotBlank("   "));
  EXPECT_TRUE(IsNameNotBlank("  a "));
  EXPECT_TRUE(IsNameNotBlank("\t"));
}

}  // namespace

namespace {

// The profiles as the file holds them: count, default Guid and each profile's keys, as a fresh start reads
// them (a new user manager loaded from the file).
struct Stored {
  int count = 0;
  std::string defaultGuid;
  std::vector<std::string> profiles;
  bool operator==(const Stored&) const = default;
};
Stored StoredIn(const std::string& file) {
  CUser current = g_CurrentUser;
  CUserMgr fresh;
  Stored stored;
  stored.count = fresh.Load(file.c_str());
  stored.defaultGuid = g_CurrentUser.Guid;
  for (int i = 0; i < stored.count; ++i) stored.profiles.push_back(fresh.GetUser(i)->FormatSection());
  g_CurrentUser = current;
  return stored;
}
// The same of the game's own user manager, with the current user stored back as a write stores it.
Stored Held() {
  g_UserMgr.StoreCurrentUser();
  Stored held;
  held.count = g_UserMgr.GetCount();
  held.defaultGuid = g_CurrentUser.Guid;
  for (int i = 0; i < held.count; ++i) held.profiles.push_back(g_UserMgr.GetUser(i)->FormatSection());
  return held;
}

// Rewrites of the settings file, counted through the platform's seam; a set limit stops the writer (as a
// kill would) at that step of that write.
int g_rewrites = 0;
int g_stopWrite = 0;
int g_stopStep = 0;
std::atomic<bool> g_failEvery{false};
bool CountRewrites(int step) {
  if (step == kProfileStepTempCreated) ++g_rewrites;
  return !g_failEvery && !(g_rewrites == g_stopWrite && step == g_stopStep);
}

// The game's user manager with its commits, on a data folder of its own.
class UserCommitTest : public SettingsFileTest {
protected:
  void SetUp() override {
    SettingsFileTest::SetUp();
    std::snprintf(g_StartupValues.dataFolder, sizeof(g_StartupValues.dataFolder), "%s/", folder.string().c_str());
    g_UserMgr.Clear();
    g_CurrentUser.Reset();
    g_nGameMode = 0;
    g_rewrites = g_stopWrite = g_stopStep = 0;
    g_failEvery = false;
    PlatformSetProfileWriteSeam(CountRewrites);
  }
  void TearDown() override {
    EnableUserCommits(false);
    PlatformSetProfileWriteSeam(nullptr);
    PlatformSetFakeTickClock(false);
    g_UserMgr.Clear();
    g_CurrentUser.Reset();
    g_StartupValues.dataFolder[0] = '\0';
    SettingsFileTest::TearDown();
  }
  // A commit, then the writer's work waited for (what a kill a moment later leaves).
  bool Commit() {
    const bool queued = CommitUsersToDataFolder();
    FlushPrivateProfileWrites(file.c_str());
    return queued;
  }
};

// Each record a player earns in the profile is in the settings file after one commit, before any shut-down,
// and a fresh start reads back exactly what the game held; a commit that finds nothing changed does not touch
// the file, and nothing is written while commits are off (before start-up has read the file, after
// shut-down).
TEST_F(UserCommitTest, EveryEarnedRecordIsOnDiskAfterOneCommitAndReadsBackExactly) {
  ASSERT_TRUE(g_UserMgr.AddUser("Ann", true));
  EXPECT_FALSE(Commit());
  EXPECT_FALSE(std::filesystem::exists(file)) << "written while commits were off";
  EnableUserCommits(true);
  ASSERT_TRUE(Commit());
  EXPECT_EQ(g_rewrites, 1);
  EXPECT_EQ(Get("Misc", "DefaultUserGuid"), g_CurrentUser.Guid) << "the profile made at the first start";
  EXPECT_EQ(StoredIn(file), Held());

  struct Case {
    const char* what;
    std::function<void()> earn;
  } cases[] = {
      {"a level passed", [] { g_CurrentUser.RaiseLevelStatus(1, 3); }},
      {"the next level opened", [] { g_CurrentUser.RaiseLevelStatus(2, 1); }},
      {"a best time", [] { g_CurrentUser.AllLevelBestTimes[1] = 61234; }},
      {"a play counted", [] { g_CurrentUser.AddLevelPlay(2); }},
      {"a game started", [] { g_CurrentUser.AddGameStarted(0); }},
      {"the tutorial skipped (casual opened)", [] { g_CurrentUser.CompleteTutorialLevels(); }},
      {"a casual map opened", [] { g_CurrentUser.AllCasualLevelStatus[2] = 1; }},
      {"a gift", [] { g_CurrentUser.AllGifts[2] = true; }},
      {"career earnings", [] { g_CurrentUser.CareerEarnings = 1234567; }},
      {"a city rating", [] { g_CurrentUser.SetCityRating(1, 3); }},
      {"a first house", [] { g_CurrentUser.AllHouseConstructs[1] = true; }},
      {"a first upgrade", [] { g_CurrentUser.AllHouseUpgrades[3] = true; }},
      {"a building counted", [] { ++g_CurrentUser.AllLevelConstructions[6]; }},
      {"the end shown", [] { g_CurrentUser.SetEndShown(true); }},
      {"a tip seen", [] { g_CurrentUser.AllTips[4] = 1; }},
      {"tips turned off", [] { g_CurrentUser.DisableTips = 1; }},
      {"the save warning given", [] { g_CurrentUser.DidSaveGameWarning = true; }},
      {"a second profile made current", [] {
         g_UserMgr.StoreCurrentUser();
         g_UserMgr.AddUser("Ben", true);
       }},
      {"the first profile chosen again", [] { g_UserMgr.MakeCurrent(g_UserMgr.GetUser(0)); }},
      {"the second profile deleted", [] { g_UserMgr.DeleteUserByGuid(g_UserMgr.GetUser(1)->Guid); }},
  };
  for (const Case& c : cases) {
    const std::string before = ReadFile();
    const int rewrites = g_rewrites;
    c.earn();
    ASSERT_TRUE(Commit()) << c.what;
    EXPECT_EQ(g_rewrites, rewrites + 1) << c.what;
    EXPECT_NE(ReadFile(), before) << c.what << " is not in the file";
    EXPECT_EQ(StoredIn(file), Held()) << c.what;
    // Nothing more changed: no write.
    ASSERT_TRUE(Commit()) << c.what;
    EXPECT_EQ(g_rewrites, rewrites + 1) << c.what;
  }
  EXPECT_EQ(StoredIn(file).count, 1);
  EnableUserCommits(false);
  g_CurrentUser.RaiseLevelStatus(5, 1);
  EXPECT_FALSE(Commit());
  EXPECT_EQ(g_rewrites, static_cast<int>(std::size(cases)) + 1);
}

// A commit hands the profiles to the writer thread and never waits: a write that fails (a full disk, a file
// that cannot be replaced) stays with the writer, which makes it again (at once when asked to flush, as the
// game's shut-down asks), and the progress goes out once it can.
TEST_F(UserCommitTest, AFailedWriteStaysWithTheWriterUntilItGoesThrough) {
  ASSERT_TRUE(g_UserMgr.AddUser("Ann", true));
  EnableUserCommits(true);
  g_failEvery = true;
  EXPECT_TRUE(CommitUsersToDataFolder());
  EXPECT_FALSE(FlushPrivateProfileWrites(file.c_str()));
  EXPECT_FALSE(FlushPrivateProfileWrites(file.c_str())) << "a write that cannot be made was dropped";
  EXPECT_GE(g_rewrites, 2);
  EXPECT_FALSE(std::filesystem::exists(file));
  // The disk takes writes again; a change made meanwhile goes out with the one waiting.
  g_failEvery = false;
  g_CurrentUser.RaiseLevelStatus(2, 1);
  EXPECT_TRUE(CommitUsersToDataFolder());
  EXPECT_TRUE(FlushPrivateProfileWrites(file.c_str()));
  EXPECT_EQ(StoredIn(file), Held());
}

// Profiles saved while a kill stops the writer at any step of any of its writes: the next start reads the
// old profiles or the new ones, each exactly, never a count without its profiles or a deletion half done.
TEST_F(UserCommitTest, AKillAtAnyStepOfASaveLeavesTheOldProfilesOrTheNewOnes) {
  for (const char* name : {"Ann", "Ben", "Cy"}) ASSERT_TRUE(g_UserMgr.AddUser(name, false));
  g_UserMgr.MakeCurrent(g_UserMgr.GetUser(1));
  g_CurrentUser.RaiseLevelStatus(1, 2);
  g_UserMgr.StoreCurrentUser();
  ASSERT_EQ(g_UserMgr.Save(file.c_str(), g_CurrentUser.Guid), 3);
  const std::string oldFile = ReadFile();
  const Stored old = StoredIn(file);
  // The new profiles: Ben deleted, Ann current with a level passed, a new profile added.
  g_UserMgr.DeleteUserByGuid(g_CurrentUser.Guid);
  g_UserMgr.MakeCurrent(g_UserMgr.GetUser(0));
  g_CurrentUser.RaiseLevelStatus(2, 3);
  g_UserMgr.AddUser("Di", false);
  g_UserMgr.StoreCurrentUser();
  Stored next;
  for (int write = 1; write <= 6; ++write) {
    for (int step = kProfileStepTempCreated; step <= kProfileStepRenamed; ++step) {
      WriteFile(oldFile);
      g_rewrites = 0;
      g_stopWrite = write;
      g_stopStep = step;
      g_UserMgr.Save(file.c_str(), g_CurrentUser.Guid);
      const Stored after = StoredIn(file);
      if (after == old) continue;
      if (next.count == 0) next = Held();
      EXPECT_EQ(after, next) << "killed at step " << step << " of write " << write
                             << ": neither the old profiles nor the new";
    }
  }
  g_stopWrite = 0;
  g_rewrites = 0;
  g_UserMgr.Save(file.c_str(), g_CurrentUser.Guid);
  EXPECT_EQ(StoredIn(file), Held());
  EXPECT_EQ(g_rewrites, 1) << "the profiles are one rewrite of the file";
}

}  // namespace
