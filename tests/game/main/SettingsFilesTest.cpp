// The game started on a settings file damaged and written by hand, as a player's file may be after a crash
// of the machine, a full disk or an edit: a profile count that wraps (-1 read as a number) and runs past the
// sections there, a profile cut off in the middle of its section, two profiles sharing one Guid, a section
// of a slot the game never keeps, and a section of tens of thousands of keys some tool wrote. The profiles
// that are there are the ones it greets and keeps, none is lost, none is made or written back blank, each
// keeps a Guid of its own (so choosing one never writes it over another), the sections the game never read
// stay as they were, and the start reads every setting from one parse of the file, however large. Two profiles
// whose Guids differ only in letter case each keep their own saved game, also when a kill ends the start before the
// settings file holds the new Guid.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <string>

#include "RouteDriver.h"
#include "engine/core/ZekUtil.h"
#include "game/app/StateFactory.h"
#include "game/app/User.h"
#include "game/app/UserMgr.h"
#include "game/screens/ModeState.h"
#include "game/screens/TitleState.h"
#include "game/screens/UserListState.h"
#include "platform/Win32Profile.h"
#include "platform/Win32User.h"

namespace startup_test {
namespace {

class SettingsFiles : public RouteDriver {
protected:
  void SetUp() override {
    RouteDriver::SetUp();
    PlatformSetLoginNameOverride(true, "Marlow");
  }
  void TearDown() override {
    PlatformSetProfileWriteSeam(nullptr);
    PlatformSetLoginNameOverride(false, nullptr);
    RouteDriver::TearDown();
  }
  static std::string NamesOf(CUserMgr& users) {
    std::string names;
    for (int i = 0; i < users.GetCount(); ++i) names += std::string(i ? "," : "") + users.GetUser(i)->Name;
    return names;
  }
  // Whether the career's mode dialog, opened from the title, offers Continue; closed again.
  bool OffersContinue() {
    EXPECT_TRUE(Until("the career's mode dialog", 600, [this] { return CurrentStateId() == kStateMode; }, [this] {
      if (idle >= 20 && CurrentStateId() == kStateTitle) ClickControl(kCmdTitleCareer);
    }));
    int x = 0, y = 0;
    const bool offered = FindControlCentre(kCmdModeContinue, &x, &y);
    Key(SDLK_ESCAPE);
    EXPECT_TRUE(Until("the title", 600, [this] { return CurrentStateId() == kStateTitle; }));
    return offered;
  }
  // The profile at index chosen in the profile list, opened from the title and accepted.
  void Choose(int index, const char* name) {
    ASSERT_TRUE(Until(name, 1200, [name] { return std::string(g_CurrentUser.Name) == name; }, [this, index] {
      if (idle < 20) return;
      if (CurrentStateId() == kStateTitle) ClickControl(kCmdTitleChangeProfile);
      if (CurrentStateId() == kStateUserList) ClickControl(kCmdUserListProfileFirst + index);
    }));
    ASSERT_TRUE(Until("the title", 1200, [this] { return CurrentStateId() == kStateTitle; }, [this] {
      if (idle >= 20 && CurrentStateId() == kStateUserList) ClickControl(kCmdUserListAccept);
    }));
  }
  bool ToTitle() {
    return Until("the title", 600, [this] { return CurrentStateId() == kStateTitle; }, [this] {
      if (idle >= 20) Key(SDLK_SPACE);
    });
  }
  // Ann and Ben, whose Guids differ only in letter case, Ben with a career game saved and Ann without (a disk
  // that tells the spellings apart); Ann current.
  struct CaseClash {
    std::string lower = "5d0c1a2b-3e4f-4a5b-9c6d-7e8f9a0b1c2d";
    std::string upper;
    std::string bensGame = std::string(210000, 'b');
    std::string settings;
  };
  CaseClash PlaceCaseClash() {
    CaseClash c;
    c.upper = c.lower;
    for (char& ch : c.upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    WriteFile(DataFolder() / ("TycoramaFramewick_Campaign_" + c.upper + ".sav"), c.bensGame);
    c.settings = "[Misc]\nNumUsers=2\nDefaultUserGuid=" + c.lower + "\n";
    c.settings += "[User0]\nName=Ann\nScoreName=Ann\nGuid=" + c.lower + "\nAllLevelStatus=03331\n";
    c.settings += "[User1]\nName=Ben\nScoreName=Ben\nGuid=" + c.upper + "\nAllLevelStatus=03331\n";
    return c;
  }
  std::set<std::string> SaveFiles() const {
    std::set<std::string> saves;
    for (const auto& entry : std::filesystem::directory_iterator(DataFolder()))
      if (entry.path().extension() == ".sav") saves.insert(entry.path().filename().string());
    return saves;
  }
  static bool GuidsOwnAndUsable() {
    std::set<std::string> guids;
    for (int i = 0; i < g_UserMgr.GetCount(); ++i) {
      const CUser* user = g_UserMgr.GetUser(i);
      if (!user->HasSafeGuid() || !guids.insert(user->Guid).second) return false;
    }
    return true;
  }
};

TEST_F(SettingsFiles, ADamagedHandWrittenFileLosesNoProfileAndWritesNoneBlank) {
  const std::string annGuid = "0a000000-0000-4000-8000-00000000000a";
  std::string text = "[Misc]\nNumUsers=4294967295\nDefaultUserGuid=" + annGuid + "\n";
  text += "[User7]\nName=Hand\nGuid=77\n";
  text += "[User0]\nName=Ann\nScoreName=Ann\nGuid=" + annGuid + "\nAllLevelStatus=03331\n";
  text += "[User1]\nName=Ben\nScoreName=Ben\nGuid=" + annGuid + "\nAllLevelStatus=0321\n";
  text += "[Foreign]\n";
  for (int i = 0; i < 60000; ++i) text += "Key" + std::to_string(i) + "=" + std::string(40, 'x') + "\n";
  // Cut off in the middle of its section, as a write torn by a power cut leaves an older game's file.
  text += "[User2]\nName=Cy\nScoreNa";

  const std::string settings = SettingsFile().string();
  const uint64_t parses = PlatformProfileReadParsesOf(settings.c_str());
  ASSERT_TRUE(Launch(text));
  ASSERT_TRUE(Until("the title", 600, [this] { return CurrentStateId() == kStateTitle; }, [this] {
    if (idle >= 20) Key(SDLK_SPACE);
  }));
  EXPECT_EQ(PlatformProfileReadParsesOf(settings.c_str()) - parses, 1u) << "the start parsed the settings file again";
  EXPECT_EQ(NamesOf(g_UserMgr), "Ann,Ben,Cy");
  EXPECT_TRUE(GuidsOwnAndUsable());
  EXPECT_STREQ(g_CurrentUser.Name, "Ann") << "the first profile keeps the Guid the default names";

  // Ben chosen in the profile list: he used to be stored into Ann's record, which has his Guid.
  ASSERT_TRUE(Until("Ben chosen", 1200, [] { return std::string(g_CurrentUser.Name) == "Ben"; }, [this] {
    if (idle < 20) return;
    if (CurrentStateId() == kStateTitle) ClickControl(kCmdTitleChangeProfile);
    if (CurrentStateId() == kStateUserList) ClickControl(kCmdUserListProfileFirst + 1);
  }));
  ASSERT_TRUE(Until("the title", 1200, [this] { return CurrentStateId() == kStateTitle; }, [this] {
    if (idle >= 20 && CurrentStateId() == kStateUserList) ClickControl(kCmdUserListAccept);
  }));
  EXPECT_EQ(NamesOf(g_UserMgr), "Ann,Ben,Cy");
  EXPECT_EQ(g_UserMgr.GetUser(0)->GetLevelStatus(3), 3) << "Ann's progress";
  EXPECT_EQ(g_UserMgr.GetUser(1)->GetLevelStatus(3), 1) << "Ben's progress";

  // The game ended as a player ends it: what the file holds then is what the next start reads.
  CloseWindow();
  CUserMgr fresh;
  const CUser current = g_CurrentUser;
  fresh.Load(SettingsFile().string().c_str());
  g_CurrentUser = current;
  EXPECT_EQ(NamesOf(fresh), "Ann,Ben,Cy");
  EXPECT_EQ(Setting("User0", "Guid"), annGuid);
  EXPECT_EQ(Setting("User3", "Name"), "") << "a blank profile written";
  EXPECT_EQ(Setting("User7", "Name"), "Hand");
  EXPECT_EQ(Setting("Foreign", "Key59999"), std::string(40, 'x'));
}

// Two profiles whose Guids differ only in letter case, Ben with a career game saved and Ann without (a disk
// that tells the spellings apart): each sees only its own save as the player switches between them, and the
// game ends with Ben's save his, under the Guid he keeps.
TEST_F(SettingsFiles, ProfilesWhoseGuidsDifferOnlyInCaseEachKeepTheirOwnSave) {
  const CaseClash clash = PlaceCaseClash();
  ASSERT_TRUE(Launch(clash.settings));
  ASSERT_TRUE(ToTitle());
  ASSERT_STREQ(g_CurrentUser.Name, "Ann");
  EXPECT_FALSE(OffersContinue()) << "Ann was offered Ben's game";
  Choose(1, "Ben");
  EXPECT_TRUE(OffersContinue()) << "Ben's game is gone";
  Choose(0, "Ann");
  EXPECT_FALSE(OffersContinue()) << "Ann was offered Ben's game";
  Choose(1, "Ben");
  const std::string bensGuid = g_CurrentUser.Guid;
  EXPECT_NE(CompareNoCase(bensGuid.c_str(), clash.lower.c_str()), 0);

  CloseWindow();
  EXPECT_EQ(Setting("User0", "Guid"), clash.lower);
  EXPECT_EQ(Setting("User1", "Guid"), bensGuid);
  EXPECT_EQ(SaveFiles(), (std::set<std::string>{"TycoramaFramewick_Campaign_" + bensGuid + ".sav"}));
  EXPECT_EQ(ReadFile(DataFolder() / ("TycoramaFramewick_Campaign_" + bensGuid + ".sav")), clash.bensGame);
}

// The same two profiles, on a disk that refuses every rewrite of the settings file, and a kill: the file still
// holds Ben's old Guid when the game starts again (its Guids drawn apart from the first start's). Ben's game is
// still his, and Continue offers it.
TEST_F(SettingsFiles, ACaseClashsSaveIsFoundAfterAKillBeforeTheSettingsHeldItsNewGuid) {
  const CaseClash clash = PlaceCaseClash();
  PlatformSetProfileWriteSeam([](int) { return false; });
  ASSERT_TRUE(Launch(clash.settings));
  ASSERT_TRUE(ToTitle());
  const std::string bensGuid = g_UserMgr.GetUser(1)->Guid;
  EXPECT_NE(bensGuid, clash.upper);
  Kill();
  PlatformSetProfileWriteSeam(nullptr);
  ASSERT_NE(ReadFile(SettingsFile()).find("Guid=" + clash.upper), std::string::npos) << "the settings were rewritten";

  ASSERT_TRUE(Relaunch());
  ASSERT_TRUE(ToTitle());
  EXPECT_EQ(g_UserMgr.GetUser(1)->Guid, bensGuid);
  Choose(1, "Ben");
  EXPECT_TRUE(OffersContinue()) << "Ben's game is gone";
  Choose(0, "Ann");
  EXPECT_FALSE(OffersContinue()) << "Ann was offered Ben's game";
  CloseWindow();
  EXPECT_EQ(Setting("User1", "Guid"), bensGuid);
  EXPECT_EQ(SaveFiles(), (std::set<std::string>{"TycoramaFramewick_Campaign_" + bensGuid + ".sav"}));
  EXPECT_EQ(ReadFile(DataFolder() / ("TycoramaFramewick_Campaign_" + bensGuid + ".sav")), clash.bensGame);
}

}  // namespace
}  // namespace startup_test
