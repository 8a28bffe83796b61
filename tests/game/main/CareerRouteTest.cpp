// The career route of the walkthrough, end to end on the shipped data through posted input: the logo
// clicked away, a first profile on the title, career, the globe's tutorial, the travel screen's play,
// level 1's goals sign, the tutorial followed (the money tab, an empty lot, construct, the first house;
// then the second house alone), the passed sign, the window closed. The settings then hold level 1 passed
// and level 2 open. The route runs twice, each on a fresh data folder: both write the same files, the
// settings and the saved games byte for byte; and once more against the files kept in the test's data.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "MissCheck.h"
#include "RouteDriver.h"
#include "game/app/GameFrame.h"
#include "game/app/GameStateMgr.h"
#include "game/app/PlayGlobals.h"
#include "game/app/SaveGame.h"
#include "game/app/StateFactory.h"
#include "game/app/User.h"
#include "game/app/UserMgr.h"
#include "game/play/CityMap.h"
#include "game/play/HouseModel.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/play/Plot.h"
#include "game/play/Property.h"
#include "game/playui/BarTabs.h"
#include "game/playui/LevelSignMgr.h"
#include "game/playui/TipMgr.h"
#include "game/screens/GlobeState.h"
#include "game/screens/MenuState.h"
#include "game/screens/ModeState.h"
#include "game/screens/QuitState.h"
#include "game/screens/TitleState.h"
#include "game/screens/TravelState.h"
#include "platform/Win32User.h"
#include "platform/Win32Window.h"

namespace startup_test {
namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;

// Each file of `a` that `b` lacks or holds other bytes of, with the first byte that differs and both sizes.
std::vector<std::string> Differences(const Files& a, const Files& b) {
  std::vector<std::string> out;
  for (const auto& [name, bytes] : a) {
    auto other = b.find(name);
    if (other == b.end()) {
      out.push_back(name + " is missing from the second");
      continue;
    }
    if (bytes == other->second) continue;
    size_t at = 0;
    while (at < bytes.size() && at < other->second.size() && bytes[at] == other->second[at]) ++at;
    out.push_back(name + " differs from byte " + std::to_string(at) + " (" + std::to_string(bytes.size()) + " and " +
                  std::to_string(other->second.size()) + " bytes)");
  }
  return out;
}

constexpr int kMenuMoney = 1;
constexpr int kMenuPlot = 9;
constexpr int kMenuConstructHouse = 10;
constexpr int kButtonConstruct = 3045;
constexpr int kButtonFirstHouse = 3061;

class CareerRoute : public RouteDriver {
protected:
  // What the tutorial waits for, read from the step it tells.
  std::string TutorialTopic() const {
    const char* topic = CTipMgr::GetTutorialTopic(1, TutorialStep());
    return topic != nullptr ? topic : "";
  }
  bool TutorialWaits() const { return g_TipMgr.AreTipsOn() && g_TipMgr.GetStep(kStepTutorialPhase) == 1; }
  static bool SelectedEmptyLot() {
    const CPlot* plot = g_CityMap.GetSelectedPlot();
    return plot != nullptr && plot->Property.Owner == kOwnerPlayer && plot->Property.Model == kModelEmptyLot;
  }

  // One move of a player following the tutorial and then building the second house alone.
  void PlayLevelOne() {
    if (idle < 10) return;
    if (SignShowing(kSignGoals)) {
      if (idle >= 20) ClickControl(kCmdSignGoalsContinue);
      return;
    }
    if (SubState() != kSubPlaying) return;
    const std::string topic = TutorialTopic();
    const bool waits = TutorialWaits();
    const bool free = !g_TipMgr.AreTipsOn();
    const int menu = OpenMenu();
    if (menu == kMenuConstructHouse && (free || (waits && topic == "TutConstructHouse4")) &&
        ClickControl(kButtonFirstHouse))
      return;
    if (menu == kMenuPlot && SelectedEmptyLot() && (free || (waits && topic == "TutConstructHouse2")) &&
        ClickControl(kButtonConstruct))
      return;
    if (waits && (topic == "TutYouCollectRent" || topic == "TutUpdatedGoals0") && menu != kMenuMoney) {
      ClickTab(kBarTabMoney);
      return;
    }
    const bool wantsLot = (waits && (topic == "TutConstructHouse0" || topic == "TutUpdatedGoals3")) ||
                          (free && !PlayerBuilding() && menu != kMenuPlot && menu != kMenuConstructHouse);
    if (wantsLot && FirstEmptyPlayerPlot() >= 0) {
      ClickPlot(FirstEmptyPlayerPlot());
      return;
    }
    // Space hurries the mayor's speech.
    if (g_Mayor.IsTalking() && idle >= 40) Key(SDLK_SPACE);
  }

  std::function<bool()> In(int state) {
    return [this, state] { return CurrentStateId() == state; };
  }

  // The route from the start to level 1's passed sign, the level played as a player plays it. False (with a
  // failure) when a step did not come.
  bool ToLevelOnePassed() {
    if (!Launch("")) {
      ADD_FAILURE() << "the game did not start";
      return false;
    }
    // The logo goes on a click or on Space.
    return Until("the title", 600, In(kStateTitle),
                 [this] {
                   if (idle < 20) return;
                   if (frames % 40 < 20)
                     Click(512, 384);
                   else
                     Key(SDLK_SPACE);
                 }) &&
           Until("the globe", 600, In(kStateGlobe),
                 [this] {
                   if (idle >= 20) ClickControl(kCmdTitleCareer);
                 }) &&
           Until("the travel screen", 2400, In(kStateTravel),
                 [this] {
                   if (idle >= 20) ClickControl(kCmdGlobeTutorial);
                 }) &&
           Until("the play screen", 2400, In(kStatePlay),
                 [this] {
                   if (idle >= 20) ClickControl(kCmdTravelPlay);
                 }) &&
           Until("level 1 passed", 12000, [] { return SubState() == kSubLevelPassed || SignShowing(kSignPassed); },
                 [this] { PlayLevelOne(); }) &&
           Until("the passed sign", 1200, [] { return SignShowing(kSignPassed); });
  }

  // The whole route; the settings and saved games written, by file name.
  std::map<std::string, std::string> RunRoute() {
    std::map<std::string, std::string> written;
    if (!ToLevelOnePassed()) return written;
    if (!Until("the passed sign continued", 1200, [] { return !SignShowing(kSignPassed); }, [this] {
          if (idle >= 20) ClickControl(kCmdSignPassedContinue);
        }))
      return written;
    ExpectNoMisses("the career route");
    CloseWindow();
    EXPECT_TRUE(quitSeen || !IsWindow(g_hMainWnd));
    for (const auto& entry : fs::directory_iterator(DataFolder())) {
      const std::string name = entry.path().filename().string();
      if (name == "TycoramaFramewick.ini" || entry.path().extension() == ".sav") written[name] = ReadFile(entry.path());
    }
    const std::string status = Setting("User0", "AllLevelStatus");
    EXPECT_GE(status.size(), 3u) << status;
    if (status.size() >= 3) {
      EXPECT_GE(status[1], '2') << "level 1: " << status;
      EXPECT_EQ(status[2], '1') << "level 2: " << status;
    }
    EXPECT_TRUE(openedUrls.empty());
    return written;
  }
};

TEST_F(CareerRoute, TheTutorialLevelIsWonThroughPostedInputAndTheSameTwice) {
  const std::map<std::string, std::string> first = RunRoute();
  ASSERT_FALSE(HasFailure());
  // A second run on a fresh data folder, in the same process.
  RouteDriver::TearDown();
  RouteDriver::SetUp();
  const std::map<std::string, std::string> second = RunRoute();
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(first.count("TycoramaFramewick.ini"));
  // The same files, byte for byte: the settings and the saved games. Every draw of the game's generator
  // follows the fake clocks and the posted input alone, so a change of the play rules shows as a diff here.
  EXPECT_EQ(first.size(), second.size());
  EXPECT_GE(first.size(), 2u) << "no saved game was written";
  for (const std::string& difference : Differences(first, second)) ADD_FAILURE() << "between the runs: " << difference;
  if (const char* dump = std::getenv("ZEK_ROUTE_DUMP")) {
    for (const auto& [name, bytes] : first) {
      auto other = second.find(name);
      if (other == second.end() || other->second == bytes) continue;
      WriteFile(fs::path(dump) / ("1-" + name), bytes);
      WriteFile(fs::path(dump) / ("2-" + name), other->second);
    }
  }
}

// The files the first level leaves, kept in the test's data: its saved game and the settings file that
// holds the profile. A change of a byte of either is a change of what players keep; it fails here and is
// looked at. ZEK_ROUTE_STORE=1 writes the files of this run over the stored ones.
TEST_F(CareerRoute, TheFirstLevelsSaveAndProfileKeepTheirBytes) {
  const char* source = std::getenv("ZEK_SOURCE_DIR");
  ASSERT_NE(source, nullptr) << "no source folder";
  const fs::path stored = fs::path(source) / "tests" / "fixtures" / "career-route";
  // The first profile takes the login name: the same one on every machine.
  PlatformSetLoginNameOverride(true, "Marlow");
  const std::map<std::string, std::string> written = RunRoute();
  PlatformSetLoginNameOverride(false, nullptr);
  ASSERT_FALSE(HasFailure());
  if (const char* store = std::getenv("ZEK_ROUTE_STORE"); store != nullptr && store[0] == '1') {
    fs::remove_all(stored);
    for (const auto& [name, bytes] : written) WriteFile(stored / name, bytes);
  }
  std::map<std::string, std::string> expected;
  for (const auto& entry : fs::directory_iterator(stored))
    expected[entry.path().filename().string()] = ReadFile(entry.path());
  ASSERT_TRUE(expected.count("TycoramaFramewick.ini"));
  ASSERT_GE(expected.size(), 2u) << "no stored saved game";
  for (const std::string& difference : Differences(expected, written))
    ADD_FAILURE() << "stored and written: " << difference;
  EXPECT_EQ(written.size(), expected.size());
}

// Level 1 passed as the route passes it is on the disk while its sign still shows, before any shut-down, and
// reads back exactly. Continued to level 2 and left for the title through the in-game menu (its saved game
// written), the game is killed: the next start has the same profile (its Guid, level 1 passed, level 2
// open), and Continue finds the profile's saved game and resumes level 2.
TEST_F(CareerRoute, ALevelPassedIsOnDiskAtOnceAndAKillLosesNeitherItNorTheSavedGame) {
  ASSERT_TRUE(ToLevelOnePassed());
  EXPECT_TRUE(ProfilesOnDisk());
  const std::string status = Setting("User0", "AllLevelStatus");
  ASSERT_GE(status.size(), 3u) << status;
  EXPECT_GE(status[1], '2') << "level 1: " << status;
  EXPECT_EQ(status[2], '1') << "level 2: " << status;
  const std::string guid = g_CurrentUser.Guid;
  ASSERT_FALSE(guid.empty());

  ASSERT_TRUE(Until("level 2 playing", 2400, [] { return g_nCurrentLevel == 2 && SubState() == kSubPlaying; }, [this] {
    if (idle < 20) return;
    if (SignShowing(kSignPassed))
      ClickControl(kCmdSignPassedContinue);
    else if (SignShowing(kSignGoals))
      ClickControl(kCmdSignGoalsContinue);
    else if (g_Mayor.IsTalking() && idle >= 40)
      Key(SDLK_SPACE);
  }));
  ASSERT_TRUE(Until("the title", 1200, In(kStateTitle), [this] {
    if (idle < 20) return;
    if (CurrentStateId() == kStatePlay)
      Key(SDLK_ESCAPE);
    else if (CurrentStateId() == kStateMenu)
      ClickControl(kCmdMenuQuitSave);
    else if (CurrentStateId() == kStateQuit)
      ClickControl(kCmdQuitToTitle);
  }));
  ASSERT_TRUE(g_SavedGames.SaveGameExists(0));
  EXPECT_TRUE(ProfilesOnDisk());

  Kill();
  ASSERT_TRUE(Relaunch());
  ASSERT_TRUE(Until("the title after the kill", 600, In(kStateTitle), [this] {
    if (idle >= 20) Key(SDLK_SPACE);
  }));
  EXPECT_EQ(g_UserMgr.GetCount(), 1);
  EXPECT_EQ(std::string(g_CurrentUser.Guid), guid) << "a new profile, which finds no saved game of the old one";
  EXPECT_TRUE(g_CurrentUser.IsLevelPassed(1));
  EXPECT_EQ(g_CurrentUser.GetLevelStatus(2), 1);
  EXPECT_TRUE(g_SavedGames.SaveGameExists(0));
  ASSERT_TRUE(Until("the mode select", 600, In(kStateMode), [this] {
    if (idle >= 20) ClickControl(kCmdTitleCareer);
  }));
  // Continue plays a bad click and stays when there is no saved game, and goes to the globe when it cannot
  // be read.
  ASSERT_TRUE(Until("level 2 resumed", 2400, [this] { return CurrentStateId() == kStatePlay && g_nCurrentLevel == 2; },
                    [this] {
                      if (idle >= 20 && CurrentStateId() == kStateMode) ClickControl(kCmdModeContinue);
                    }));
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_EQ(CurrentStateId(), kStatePlay);
  EXPECT_EQ(ReadFile(LogFile()).find("Load game data failure"), std::string::npos);
}

}  // namespace
}  // namespace startup_test
