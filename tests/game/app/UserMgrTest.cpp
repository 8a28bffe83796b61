#include "game/app/UserMgr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "SettingsFileFixture.h"
#include "game/app/LocText.h"
#include "platform/Win32Profile.h"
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

TEST_F(UserMgrTest, StoredCountsAreBounded) {
  struct Case {
    const char* numUsers;
    int loaded;
  };
  const Case cases[] = {{"-3", 0}, {"1000", 5}, {"lots", 0}, {"2", 2}, {"", 0}};
  for (const Case& c : cases) {
    WriteFile("[Misc]\r\nNumUsers=" + std::string(c.numUsers) + "\r\nDefaultUserGuid=..\\..\\x\r\n[User0]\r\nName=A\r\n");
    CUserMgr loaded;
    EXPECT_EQ(loaded.Load(file.c_str()), c.loaded) << c.numUsers;
    EXPECT_EQ(loaded.GetCount(), c.loaded);
  }
  CUserMgr none;
  EXPECT_EQ(none.Load(nullptr), 0);
  EXPECT_EQ(none.Save(nullptr, "x"), 0);
  EXPECT_EQ(none.Save(file.c_str(), nullptr), 0);
  EXPECT_EQ(Get("Misc", "DefaultUserGuid"), "");
}

TEST(UserNames, NotBlankNeedsOneNonSpace) {
  EXPECT_FALSE(IsNameNotBlank(nullptr));
  EXPECT_FALSE(IsNameNotBlank(""));
  EXPECT_FALSE(IsNameNotBlank("   "));
  EXPECT_TRUE(IsNameNotBlank("  a "));
  EXPECT_TRUE(IsNameNotBlank("\t"));
}

}  // namespace
