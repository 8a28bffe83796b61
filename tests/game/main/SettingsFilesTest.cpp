// The game started on settings files damaged or written by hand, as a player's file may be after a crash of
// the machine, a full disk or an edit: the profiles that are there are the ones it greets and keeps, none is
// lost, none is made or written back blank, each keeps a Guid of its own (so choosing one never writes it
// over another), a section the game never read stays as it was, and a file of many megabytes starts and
// ends the game like a small one.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>

#include "RouteDriver.h"
#include "game/app/GameFrame.h"
#include "game/app/StateFactory.h"
#include "game/app/User.h"
#include "game/app/UserMgr.h"
#include "game/screens/TitleState.h"
#include "game/screens/UserListState.h"
#include "platform/Win32User.h"

namespace startup_test {
namespace {

const char kAnn[] = "[User0]\nName=Ann\nScoreName=Ann\nGuid=0a000000-0000-4000-8000-00000000000a\nAllLevelStatus=03331\n";
const char kBen[] = "[User1]\nName=Ben\nScoreName=Ben\nGuid=0b000000-0000-4000-8000-00000000000b\nAllLevelStatus=0321\n";
// Written by hand, in no slot the game keeps profiles in.
const char kHand[] = "[User7]\nName=Hand\nGuid=77\n";

class SettingsFiles : public RouteDriver {
protected:
  void SetUp() override {
    RouteDriver::SetUp();
    PlatformSetLoginNameOverride(true, "Marlow");
  }
  void TearDown() override {
    PlatformSetLoginNameOverride(false, nullptr);
    RouteDriver::TearDown();
  }
  bool ToTitle() {
    return Until("the title", 600, [this] { return CurrentStateId() == kStateTitle; }, [this] {
      if (idle >= 20) Key(SDLK_SPACE);
    });
  }
  // The profiles as the game holds them: names in order, and whether every one has a Guid of its own.
  static std::string Names() {
    std::string names;
    for (int i = 0; i < g_UserMgr.GetCount(); ++i) names += std::string(i ? "," : "") + g_UserMgr.GetUser(i)->Name;
    return names;
  }
  static bool GuidsOwnAndUsable() {
    std::set<std::string> guids;
    for (int i = 0; i < g_UserMgr.GetCount(); ++i) {
      const CUser* user = g_UserMgr.GetUser(i);
      if (!user->HasSafeGuid() || !guids.insert(user->Guid).second) return false;
    }
    return true;
  }
  // The game ended as a player ends it, then what the file holds: the profiles a fresh start reads.
  std::string NamesOnDiskAfterExit() {
    CloseWindow();
    CUserMgr fresh;
    const CUser current = g_CurrentUser;
    fresh.Load(SettingsFile().string().c_str());
    g_CurrentUser = current;
    std::string names;
    for (int i = 0; i < fresh.GetCount(); ++i) names += std::string(i ? "," : "") + fresh.GetUser(i)->Name;
    return names;
  }
};

// A profile count that is negative or wraps reads the profiles there; the default one named is greeted and
// nothing is made over [User0].
class NegativeCount : public SettingsFiles, public ::testing::WithParamInterface<const char*> {};

TEST_P(NegativeCount, KeepsEveryProfile) {
  ASSERT_TRUE(Launch(std::string("[Misc]\nNumUsers=") + GetParam() +
                     "\nDefaultUserGuid=0b000000-0000-4000-8000-00000000000b\n" + kAnn + kBen + kHand));
  ASSERT_TRUE(ToTitle());
  EXPECT_EQ(Names(), "Ann,Ben");
  EXPECT_STREQ(g_CurrentUser.Name, "Ben");
  EXPECT_EQ(g_CurrentUser.GetLevelStatus(2), 2);
  EXPECT_EQ(NamesOnDiskAfterExit(), "Ann,Ben");
  EXPECT_EQ(Setting("User0", "Guid"), "0a000000-0000-4000-8000-00000000000a");
  EXPECT_EQ(Setting("User7", "Name"), "Hand");
}
INSTANTIATE_TEST_SUITE_P(SettingsFiles, NegativeCount, ::testing::Values("-1", "4294967295"));

// A count above the sections there, and a file cut inside a profile (the machine went down mid-write of an
// older game): the whole profiles and the cut one, mended, are kept; nothing blank is made or written back.
TEST_F(SettingsFiles, ACountAboveTheSectionsOrAFileCutShortMakesNoBlankProfile) {
  ASSERT_TRUE(Launch(std::string("[Misc]\nNumUsers=5\nDefaultUserGuid=0a000000-0000-4000-8000-00000000000a\n") +
                     kHand + kAnn + "[User1]\nName=Be"));
  ASSERT_TRUE(ToTitle());
  EXPECT_EQ(Names(), "Ann,Be");
  EXPECT_TRUE(GuidsOwnAndUsable());
  EXPECT_STREQ(g_CurrentUser.Name, "Ann");
  EXPECT_EQ(NamesOnDiskAfterExit(), "Ann,Be");
  EXPECT_EQ(Setting("User2", "Name"), "") << "a blank profile written";
  EXPECT_EQ(Setting("User7", "Name"), "Hand");
}

// Two profiles with one Guid: after the start each has its own, and choosing the second (which used to be
// stored into the first) changes neither.
TEST_F(SettingsFiles, ProfilesThatShareAGuidStayTwoProfiles) {
  const std::string benSharing =
      "[User1]\nName=Ben\nScoreName=Ben\nGuid=0a000000-0000-4000-8000-00000000000a\nAllLevelStatus=0321\n";
  ASSERT_TRUE(Launch(std::string("[Misc]\nNumUsers=2\nDefaultUserGuid=0a000000-0000-4000-8000-00000000000a\n") + kAnn +
                     benSharing));
  ASSERT_TRUE(ToTitle());
  EXPECT_EQ(Names(), "Ann,Ben");
  EXPECT_TRUE(GuidsOwnAndUsable());
  EXPECT_STREQ(g_CurrentUser.Name, "Ann") << "the first profile keeps the Guid";
  ASSERT_TRUE(Until("Ben chosen", 1200, [] { return std::string(g_CurrentUser.Name) == "Ben"; }, [this] {
    if (idle < 20) return;
    if (CurrentStateId() == kStateTitle) ClickControl(kCmdTitleChangeProfile);
    if (CurrentStateId() == kStateUserList) ClickControl(kCmdUserListProfileFirst + 1);
  }));
  ASSERT_TRUE(Until("the title", 1200, [this] { return CurrentStateId() == kStateTitle; }, [this] {
    if (idle >= 20 && CurrentStateId() == kStateUserList) ClickControl(kCmdUserListAccept);
  }));
  EXPECT_EQ(Names(), "Ann,Ben");
  EXPECT_EQ(g_UserMgr.GetUser(0)->GetLevelStatus(3), 3) << "Ann's progress";
  EXPECT_EQ(g_UserMgr.GetUser(1)->GetLevelStatus(3), 1) << "Ben's progress";
  EXPECT_EQ(NamesOnDiskAfterExit(), "Ann,Ben");
}

// A settings file of 20 MB (a section of many keys written by some tool): the start reads every setting from
// one parse of it and the game comes up and ends, with the profiles and the foreign keys kept.
TEST_F(SettingsFiles, ATwentyMegabyteFileStartsAndEndsTheGame) {
  std::string big = "[Misc]\nNumUsers=1\nDefaultUserGuid=0a000000-0000-4000-8000-00000000000a\n";
  big += kAnn;
  big += "[Foreign]\n";
  for (int i = 0; big.size() < 20u * 1024 * 1024; ++i) big += "Key" + std::to_string(i) + "=" + std::string(40, 'x') + "\n";
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(Launch(big));
  ASSERT_TRUE(ToTitle());
  const auto up = std::chrono::steady_clock::now();
  EXPECT_EQ(Names(), "Ann");
  EXPECT_EQ(NamesOnDiskAfterExit(), "Ann");
  const auto down = std::chrono::steady_clock::now();
  EXPECT_EQ(Setting("Foreign", "Key0"), std::string(40, 'x'));
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  std::printf("20 MB settings file: start to the title %lld ms, title to the end %lld ms\n",
              static_cast<long long>(duration_cast<milliseconds>(up - start).count()),
              static_cast<long long>(duration_cast<milliseconds>(down - up).count()));
}

}  // namespace
}  // namespace startup_test
