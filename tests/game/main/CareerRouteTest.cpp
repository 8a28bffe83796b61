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
#include <sstream>
#include <string>
#include <vector>

#include "MissCheck.h"
#include "RouteDriver.h"
#include "game/app/GameFrame.h"
#include "game/app/GameStateMgr.h"
#include "game/app/PlayGlobals.h"
#include "game/app/SaveGame.h"
#include "game/app/StateFactory.h"
#include "game/app/GameMgr.h"
#include "game/app/SpriteRoutines.h"
#include "game/app/User.h"
#include "game/app/UserMgr.h"
#include "game/play/CityMap.h"
#include "game/play/Goal.h"
#include "game/play/GoalMgr.h"
#include "game/play/HouseModel.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStats.h"
#include "game/play/Player.h"
#include "game/play/Plot.h"
#include "game/play/Property.h"
#include "game/playui/BarTabs.h"
#include "game/playui/LevelSignMgr.h"
#include "game/playui/TipMgr.h"
#include "game/screens/GlobeMap.h"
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

// What a player sees of a level and what its save must bring back: the level, the resources, each plot's
// house, owner, state and job, the level's earnings and goals, and its clocks.
struct LevelPicture {
  int level = 0;
  int money = 0, workers = 0, materials = 0;
  std::vector<std::vector<int>> plots;
  int64_t earnings = 0;
  std::vector<bool> goals;
  int32_t elapsed = 0, remaining = 0;

  static LevelPicture Take() {
    LevelPicture p;
    p.level = g_nCurrentLevel;
    p.money = g_Player.GetMoney();
    p.workers = g_Player.GetWorkers();
    p.materials = g_Player.GetMaterials();
    for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
      const CPlot* plot = g_CityMap.GetPlot(i);
      p.plots.push_back({plot->Property.Model, plot->Property.Owner, plot->State, plot->Job.Kind});
    }
    p.earnings = g_LevelStats.GetLevelEarnings();
    for (int i = 0; i < g_GoalMgr.GetCount(); ++i) p.goals.push_back(g_GoalMgr.GetGoal(i)->IsComplete());
    p.elapsed = g_nLevelElapsedMs;
    p.remaining = g_nLevelTimeRemainingMs;
    return p;
  }
  // Everything but the clocks, as text for the failure message.
  std::string Describe() const {
    std::ostringstream out;
    out << "level " << level << ", money " << money << ", workers " << workers << ", materials " << materials
        << ", earnings " << earnings << ", goals";
    for (bool goal : goals) out << ' ' << goal;
    out << ", plots";
    for (const std::vector<int>& plot : plots)
      out << " [" << plot[0] << ' ' << plot[1] << ' ' << plot[2] << ' ' << plot[3] << ']';
    return out.str();
  }
};

// A career level entered from the globe, as a player reaches it: the tutorial skipped on level 1, level 4
// chosen on the globe and played from its travel screen. A house is built from the player's materials; then
// the level is left each of the three ways a player leaves a game (the menu's Save and quit to the title, to
// the desktop, the window's close button) and taken up again with Play career and Continue, each time where
// it was left: the same level in play, the same houses, money, earnings and goals, the clock where it stood.
class CareerResume : public CareerRoute {
protected:
  std::function<bool()> In(int state) const {
    return [this, state] { return CurrentStateId() == state; };
  }
  bool InLevelPlay() const { return CurrentStateId() == kStatePlay && SubState() == kSubPlaying; }

  // The logo clicked away and the title reached.
  bool ToTitle() {
    return Until("the title", 600, In(kStateTitle), [this] {
      if (idle < 20) return;
      if (frames % 40 < 20)
        Click(512, 384);
      else
        Key(SDLK_SPACE);
    });
  }
  // Play career, then Continue in the mode box, until the level plays again.
  bool ContinueCareer() {
    return Until("the saved level playing again", 2400, [this] { return InLevelPlay(); }, [this] {
      if (idle < 20) return;
      if (CurrentStateId() == kStateTitle) ClickControl(kCmdTitleCareer);
      if (CurrentStateId() == kStateMode) ClickControl(kCmdModeContinue);
    });
  }
  // Waits until the house being built is finished, the workers home and nothing moves on the map, and a
  // few seconds more of play go by.
  bool PlayOn(const std::string& what) {
    const int start = frames;
    return Until(what, 4000,
                 [this, start] { return frames - start > 120 && !PlayerBuilding() && !SpriteIdExists(5306); });
  }
  // The picture taken while the quit box holds the level (the game clock stands still under it), and the one
  // Continue brings back.
  void ExpectResumedAsLeft(const LevelPicture& left, const std::string& way) {
    SCOPED_TRACE(way);
    const LevelPicture resumed = LevelPicture::Take();
    EXPECT_EQ(resumed.Describe(), left.Describe());
    // Resumed at the clock it was left at; the frames until the check have moved it on a little.
    EXPECT_GE(resumed.elapsed, left.elapsed);
    EXPECT_LE(resumed.elapsed, left.elapsed + 500);
    EXPECT_LE(resumed.remaining, left.remaining);
    EXPECT_GE(resumed.remaining, left.remaining - 500);
  }
};

TEST_F(CareerResume, ALevelEnteredFromTheGlobeResumesAfterEachWayOut) {
  ASSERT_TRUE(Launch("[Net]\nNoCommunication=1\n")) << "the game did not start";
  ASSERT_TRUE(ToTitle());
  ASSERT_TRUE(Until("the globe", 600, In(kStateGlobe), [this] {
    if (idle >= 20) ClickControl(kCmdTitleCareer);
  }));
  ASSERT_TRUE(Until("level 1", 2400, In(kStatePlay), [this] {
    if (idle < 20) return;
    if (CurrentStateId() == kStateGlobe) ClickControl(kCmdGlobeTutorial);
    if (CurrentStateId() == kStateTravel) ClickControl(kCmdTravelPlay);
  }));
  // The tutorial skipped: its button, then Yes.
  ASSERT_TRUE(Until("the globe after the skip", 2400, In(kStateGlobe), [this] {
    if (idle < 20) return;
    if (SignShowing(kSignGoals)) ClickControl(kCmdSignGoalsContinue);
    if (CurrentStateId() == kStatePlay) ClickControl(kCmdSkipTutorial);
    if (CurrentStateId() == kStateMessageBox) Key(SDLK_RETURN);  // Yes, the box's Enter
  }));
  // Level 4 chosen on the globe and played from the travel screen.
  ASSERT_TRUE(Until("level 4 playing", 6000, [this] { return InLevelPlay(); }, [this] {
    if (idle < 20) return;
    if (CurrentStateId() == kStateGlobe)
      ClickControl(g_GlobeMap.GetSelectedLevel() == 4 ? kCmdGlobePlay : kCmdGlobeLevelBase + 4);
    if (CurrentStateId() == kStateTravel) ClickControl(kCmdTravelPlay);
    if (SignShowing(kSignGoals)) ClickControl(kCmdSignGoalsContinue);
  }));
  ASSERT_EQ(g_nCurrentLevel, 4);
  const int lot = FirstEmptyPlayerPlot();
  ASSERT_GE(lot, 0) << "level 4 has no empty lot of the player's";
  const int materialsBefore = g_Player.GetMaterials();
  ASSERT_TRUE(Until("a house under construction", 1200, [] { return PlayerBuilding(); }, [this, lot] {
    if (idle < 10) return;
    const int menu = OpenMenu();
    if (menu == kMenuConstructHouse && ClickControl(kButtonFirstHouse)) return;
    if (menu == kMenuPlot && SelectedEmptyLot() && ClickControl(kButtonConstruct)) return;
    ClickPlot(lot);
  }));
  ASSERT_TRUE(PlayOn("the house built"));
  EXPECT_NE(g_CityMap.GetPlot(lot)->Property.Model, kModelEmptyLot);
  EXPECT_LT(g_Player.GetMaterials(), materialsBefore);

  const struct {
    const char* way;
    int choice;  // the quit box's choice; 0: the window's close button, then Yes
  } kWays[] = {
      {"Save and quit, to the title", kCmdQuitToTitle},
      {"Save and quit, to the desktop", kCmdQuitToDesktop},
      {"the window's close button", 0},
  };
  for (const auto& way : kWays) {
    SCOPED_TRACE(way.way);
    LevelPicture left;
    if (way.choice != 0) {
      ASSERT_TRUE(Until("the quit box", 600, In(kStateQuit), [this] {
        if (idle < 20) return;
        if (CurrentStateId() == kStatePlay) Key(SDLK_ESCAPE);
        if (CurrentStateId() == kStateMenu) ClickControl(kCmdMenuQuitSave);
      }));
      left = LevelPicture::Take();
      ASSERT_TRUE(Until("the choice taken", 200, [this] { return CurrentStateId() != kStateQuit || quitSeen; },
                        [this, &way] {
                          if (idle >= 20) ClickControl(way.choice);
                        }));
    } else {
      ASSERT_TRUE(Until("the close box", 600, In(kStateMessageBox), [this] {
        if (idle >= 20) ClickControl(kCmdPlayClose);
      }));
      left = LevelPicture::Take();
      ASSERT_TRUE(Until("Yes taken", 200, [this] { return CurrentStateId() != kStateMessageBox || quitSeen; },
                        [this] {
                          if (idle >= 20) Key(SDLK_RETURN);  // Yes, the box's Enter
                        }));
    }
    if (way.choice == kCmdQuitToTitle) {
      ASSERT_TRUE(Until("the title", 1200, In(kStateTitle)));
    } else {
      FinishRun();
      ASSERT_TRUE(Relaunch()) << "the game did not start again";
      ASSERT_TRUE(ToTitle());
    }
    ASSERT_TRUE(ContinueCareer());
    ExpectResumedAsLeft(left, way.way);
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(PlayOn("a little more play"));
  }
  ExpectNoMisses("the resumed career level");
  CloseWindow();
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
