// A player's progress is on the disk as soon as it is earned, not only when the game ends cleanly: the whole
// game on the shipped data, driven through posted input, with the settings file read right after each step
// (before any shut-down) and compared with what the game holds, as a fresh start reads it. A kill then ends
// the game with nothing of its shut-down written, and the next start gives the progress back: the first
// profile and its Guid, profiles made, chosen and deleted, the casual mode opened, a gift, a casual map
// opened; a new career game over a saved one. (A level passed by hand, with its saved game, is the career
// route's.)
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "RouteDriver.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameOptions.h"
#include "game/app/GameStateMgr.h"
#include "game/app/LocText.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/PlayGlobals.h"
#include "game/app/SaveGame.h"
#include "game/app/SoundCues.h"
#include "game/app/SpriteRoutines.h"
#include "game/app/StateFactory.h"
#include "game/app/User.h"
#include "game/app/UserMgr.h"
#include "game/play/Person.h"
#include "game/play/Player.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/PlayStats.h"
#include "game/playui/LevelSignMgr.h"
#include "game/playui/TipArrow.h"
#include "game/playui/TipMgr.h"
#include "game/screens/EndlessState.h"
#include "game/screens/GameCheckBox.h"
#include "game/screens/GameSlider.h"
#include "game/screens/GlobeState.h"
#include "game/screens/LevelState.h"
#include "game/screens/MenuState.h"
#include "game/screens/ModeState.h"
#include "game/screens/OptionsState.h"
#include "game/screens/QuitState.h"
#include "game/screens/TitleState.h"
#include "game/screens/TravelState.h"
#include "game/screens/UserListState.h"
#include "libs/DSndMgr/SoundBank.h"
#include "platform/FileWriter.h"
#include "platform/Win32Profile.h"
#include "platform/Win32Dialog.h"
#include "platform/Win32User.h"
#include "platform/QuitSignal.h"
#include "platform/WriteFailures.h"
#include "platform/WriterThread.h"

namespace startup_test {
namespace {

// A profile that passed the tutorial (levels 1 to 3) with level 4 open and tips turned off (no tip box takes
// the keys typed on the play screen); no server is asked.
const char kTutorialDone[] =
    "[Net]\nNoCommunication=1\n"
    "[Misc]\nNumUsers=1\nDefaultUserGuid=5eed0000-0000-4000-8000-0000000091f7\n"
    "[User0]\nName=Gale\nScoreName=Gale\nGuid=5eed0000-0000-4000-8000-0000000091f7\nAllLevelStatus=02221\n"
    "DisableTips=1\n";

// The same with level 5 open too.
const char kLevelFiveOpen[] =
    "[Net]\nNoCommunication=1\n"
    "[Misc]\nNumUsers=1\nDefaultUserGuid=5eed0000-0000-4000-8000-0000000091f7\n"
    "[User0]\nName=Gale\nScoreName=Gale\nGuid=5eed0000-0000-4000-8000-0000000091f7\nAllLevelStatus=022211\n"
    "DisableTips=1\n";

// The tutorial done as above, with career earnings past the first tip's mark: on level 4 the mayor soon tells
// the career-earnings tip, whose arrow at the top bar stays until the player clicks.
const char kEarningsTipToCome[] =
    "[Net]\nNoCommunication=1\n"
    "[Misc]\nNumUsers=1\nDefaultUserGuid=5eed0000-0000-4000-8000-0000000091f7\n"
    "[User0]\nName=Gale\nScoreName=Gale\nGuid=5eed0000-0000-4000-8000-0000000091f7\nAllLevelStatus=02221\n"
    "DisableTips=1\nCareerEarnings=6000\n";

// Rewrites of the settings files, counted through the platform's seam.
int g_rewrites = 0;
bool CountRewrites(int step) {
  if (step == kProfileStepTempCreated) ++g_rewrites;
  return true;
}

class ProgressKept : public RouteDriver {
protected:
  void SetUp() override {
    RouteDriver::SetUp();
    // The first profile takes the login name: the same one on every machine.
    PlatformSetLoginNameOverride(true, "Marlow");
  }
  void TearDown() override {
    PlatformSetProfileWriteSeam(nullptr);
    PlatformSetLoginNameOverride(false, nullptr);
    RouteDriver::TearDown();
  }

  std::function<bool()> In(int state) {
    return [this, state] { return CurrentStateId() == state; };
  }
  bool ToTitle() {
    return Until("the title", 600, In(kStateTitle), [this] {
      if (idle >= 20) Key(SDLK_SPACE);
    });
  }
  // The level's play begun on the play screen itself: its goals sign continued, the mayor's speech hurried.
  bool ToPlaying(const std::string& what) {
    return Until(what, 2400, [this] { return CurrentStateId() == kStatePlay && SubState() == kSubPlaying; }, [this] {
      if (idle < 20) return;
      if (SignShowing(kSignGoals))
        ClickControl(kCmdSignGoalsContinue);
      else if (g_Mayor.IsTalking() && idle >= 40)
        Key(SDLK_SPACE);
    });
  }
  // The developer codes typed as keys on the play screen (each letter a key press, well within their pace).
  void TypeCode(const char* code) {
    for (const char* c = code; *c != '\0'; ++c) Key(*c);
  }
  // The level won through the developer codes: developer mode on, then the pass code, which ends the level
  // as met goals end it.
  bool PassWithDeveloperCodes() {
    TypeCode("gretovanik");
    if (g_bPlayDeveloperMode == 0) {
      ADD_FAILURE() << "developer mode did not come on";
      return false;
    }
    TypeCode("windaroke");
    return Until("the level passed", 2400, [] { return SubState() == kSubLevelPassed || SignShowing(kSignPassed); });
  }
  // The career level chosen in the level dialog (through Play career and Select level), Yes to the box that
  // warns of a saved game replaced, until the level is on the play screen.
  bool ToCareerLevel(int level) {
    return Until("career level " + std::to_string(level), 2400,
                 [this, level] { return CurrentStateId() == kStatePlay && g_nCurrentLevel == level; }, [this, level] {
                   if (idle < 20) return;
                   if (CurrentStateId() == kStateTitle) ClickControl(kCmdTitleCareer);
                   if (CurrentStateId() == kStateMode) ClickControl(kCmdModeSelectLevel);
                   if (CurrentStateId() == kStateLevel) ClickControl(kCmdLevelSlotBase + level);
                   if (CurrentStateId() == kStateMessageBox) Key(SDLK_y);
                 });
  }
  // The bytes of the profile's career save in the data folder ("" when there is none).
  std::string CareerSave() const { return SaveOnDisk(0); }
  // The bytes of the profile's save of game mode 0 (career) or 1 (casual) as on disk once the writer thread
  // has caught up ("" when there is none).
  std::string SaveOnDisk(int mode) const {
    PlatformFlushFileWrites(nullptr);
    const std::string name = std::string(mode == 0 ? "TycoramaFramewick_Campaign_" : "TycoramaFramewick_Casual_") +
                             g_CurrentUser.Guid + ".sav";
    return ReadFile(DataFolder() / name);
  }
  // What a running level holds that its save brings back.
  struct LevelPlace {
    int level = 0;
    int money = 0;
    int32_t elapsedMs = 0;
    int32_t paydays = 0;
  };
  // The place resumed is the place saved: the level clock may have run on for the frames between the load
  // and the first look (the resumed level plays while its screen comes in), never back.
  static void ExpectResumedAt(const LevelPlace& saved) {
    const LevelPlace now = Place();
    EXPECT_EQ(now.level, saved.level);
    EXPECT_EQ(now.money, saved.money);
    EXPECT_EQ(now.paydays, saved.paydays);
    EXPECT_GE(now.elapsedMs, saved.elapsedMs);
    EXPECT_LE(now.elapsedMs, saved.elapsedMs + 500) << "resumed later than the last payday's save";
  }
  static LevelPlace Place() {
    return {.level = g_nCurrentLevel, .money = g_Player.GetMoney(), .elapsedMs = g_nLevelElapsedMs,
            .paydays = g_LevelStats.Get(kCountPaydays)};
  }
  // Play runs on, the player doing nothing, until a payday has come and the running game has gone to its save
  // file after it: the place as it was when the save was written.
  bool PlayPastAPaydayUntilSaved(int mode, LevelPlace* saved) {
    const int32_t paydays = g_LevelStats.Get(kCountPaydays);
    if (!Until("a payday", 1200, [paydays] { return g_LevelStats.Get(kCountPaydays) > paydays; })) return false;
    const std::string before = SaveOnDisk(mode);
    for (int i = 0; i < 100; ++i) {
      Frame();
      if (SaveOnDisk(mode) != before) {
        *saved = Place();
        return true;
      }
    }
    ADD_FAILURE() << "the payday's game never went to the save file";
    return false;
  }
  // Continue from the title (career or casual), until the resumed level plays.
  bool ContinueToPlaying(int mode) {
    return Until("the game continued", 2400,
                 [this] { return CurrentStateId() == kStatePlay && SubState() == kSubPlaying; }, [this, mode] {
                   if (idle < 20) return;
                   if (CurrentStateId() == kStateTitle) ClickControl(mode == 0 ? kCmdTitleCareer : kCmdTitleCasual);
                   if (CurrentStateId() == kStateMode) ClickControl(kCmdModeContinue);
                 });
  }
  static std::string StatusOf(const std::string& text, size_t at, size_t width) {
    return text.size() >= at + width ? text.substr(at, width) : "<" + text + ">";
  }
};

// The first profile, made at the first start, is in the settings file once the game is up; after a kill the
// next start has that profile (its Guid names the saved games), not a new one.
TEST_F(ProgressKept, TheFirstProfileIsOnDiskAtOnceAndAKillKeepsIt) {
  ASSERT_TRUE(Launch("[Net]\nNoCommunication=1\n"));
  ASSERT_TRUE(ToTitle());
  EXPECT_TRUE(ProfilesOnDisk());
  EXPECT_EQ(Setting("Misc", "NumUsers"), "1");
  const std::string guid = g_CurrentUser.Guid;
  EXPECT_EQ(Setting("Misc", "DefaultUserGuid"), guid);
  // Frames that change nothing write nothing.
  g_rewrites = 0;
  PlatformSetProfileWriteSeam(CountRewrites);
  for (int i = 0; i < 200; ++i) Frame();
  PlatformSetProfileWriteSeam(nullptr);
  EXPECT_EQ(g_rewrites, 0);

  Kill();
  ASSERT_TRUE(Relaunch());
  ASSERT_TRUE(ToTitle());
  EXPECT_EQ(g_UserMgr.GetCount(), 1);
  EXPECT_EQ(std::string(g_CurrentUser.Guid), guid);
  EXPECT_STREQ(g_CurrentUser.Name, "Marlow");
}

// Through the title's profile list: a profile made with the name dialog, the first one chosen again, the
// new one deleted; each is in the settings file right after, and a kill at the end keeps the last.
TEST_F(ProgressKept, ProfilesMadeChosenAndDeletedAreOnDiskAtOnce) {
  ASSERT_TRUE(Launch("[Net]\nNoCommunication=1\n"));
  ASSERT_TRUE(ToTitle());
  const std::string first = g_CurrentUser.Guid;
  const auto openList = [this] {
    return Until("the profile list", 600, In(kStateUserList), [this] {
      if (idle >= 20 && CurrentStateId() == kStateTitle) ClickControl(kCmdTitleChangeProfile);
    });
  };

  ASSERT_TRUE(openList());
  ASSERT_TRUE(Until("the name dialog", 600, In(kStateUserName), [this] {
    if (idle >= 20 && CurrentStateId() == kStateUserList) ClickControl(kCmdUserListNew);
  }));
  for (int i = 0; i < 20; ++i) Frame();
  Type("Robin");
  Key(SDLK_RETURN);
  ASSERT_TRUE(Until("the new profile", 600, [] { return g_UserMgr.GetCount() == 2; }));
  Frame();
  EXPECT_STREQ(g_CurrentUser.Name, "Robin");
  const std::string robin = g_CurrentUser.Guid;
  EXPECT_TRUE(ProfilesOnDisk()) << "a profile made";
  EXPECT_EQ(Setting("Misc", "NumUsers"), "2");
  EXPECT_EQ(Setting("Misc", "DefaultUserGuid"), robin);
  EXPECT_EQ(Setting("User1", "Name"), "Robin");

  ASSERT_TRUE(Until("the title", 600, In(kStateTitle)));
  ASSERT_TRUE(openList());
  ASSERT_TRUE(Until("the first profile chosen", 200, [&first] { return first == g_CurrentUser.Guid; }, [this] {
    if (idle >= 20) ClickControl(kCmdUserListProfileFirst);
  }));
  Frame();
  EXPECT_TRUE(ProfilesOnDisk()) << "the default profile chosen";
  EXPECT_EQ(Setting("Misc", "DefaultUserGuid"), first);

  // Robin chosen in the list and deleted (Yes to the question).
  ASSERT_TRUE(Until("Robin chosen", 200, [&robin] { return robin == g_CurrentUser.Guid; }, [this] {
    if (idle >= 20) ClickControl(kCmdUserListProfileFirst + 1);
  }));
  ASSERT_TRUE(Until("Robin deleted", 600, [] { return g_UserMgr.GetCount() == 1; }, [this] {
    if (idle < 20) return;
    if (CurrentStateId() == kStateUserList)
      ClickControl(kCmdUserListDelete);
    else if (CurrentStateId() == kStateMessageBox)
      Key(SDLK_y);
  }));
  Frame();
  EXPECT_TRUE(ProfilesOnDisk()) << "a profile deleted";
  EXPECT_EQ(Setting("Misc", "NumUsers"), "1");
  EXPECT_EQ(Setting("Misc", "DefaultUserGuid"), first);

  Kill();
  ASSERT_TRUE(Relaunch());
  ASSERT_TRUE(ToTitle());
  ASSERT_EQ(g_UserMgr.GetCount(), 1);
  EXPECT_EQ(std::string(g_CurrentUser.Guid), first);
}

// The tutorial skipped from level 1 with its own button: levels 1 to 3 passed, which opens the casual mode,
// are on the disk at once; after a kill the next start's title offers the casual mode.
TEST_F(ProgressKept, TheCasualModeOpenedBySkippingTheTutorialSurvivesAKill) {
  ASSERT_TRUE(Launch("[Net]\nNoCommunication=1\n"));
  ASSERT_TRUE(ToTitle());
  int x = 0, y = 0;
  EXPECT_FALSE(FindControlCentre(kCmdTitleCasual, &x, &y)) << "the casual mode is open from the start";
  ASSERT_TRUE(Until("the globe", 600, In(kStateGlobe), [this] {
    if (idle >= 20) ClickControl(kCmdTitleCareer);
  }));
  ASSERT_TRUE(Until("the travel screen", 2400, In(kStateTravel), [this] {
    if (idle >= 20) ClickControl(kCmdGlobeTutorial);
  }));
  ASSERT_TRUE(Until("the play screen", 2400, In(kStatePlay), [this] {
    if (idle >= 20) ClickControl(kCmdTravelPlay);
  }));
  ASSERT_TRUE(Until("the tutorial skipped", 2400, [] { return g_CurrentUser.IsTutorialDone(); }, [this] {
    if (idle < 20) return;
    if (CurrentStateId() == kStateMessageBox)
      Key(SDLK_y);
    else if (SignShowing(kSignGoals))
      ClickControl(kCmdSignGoalsContinue);
    else
      ClickControl(kCmdSkipTutorial);
  }));
  Frame();
  EXPECT_TRUE(ProfilesOnDisk());
  EXPECT_EQ(StatusOf(Setting("User0", "AllLevelStatus"), 1, 4), "2221");

  Kill();
  ASSERT_TRUE(Relaunch());
  ASSERT_TRUE(ToTitle());
  EXPECT_TRUE(g_CurrentUser.IsTutorialDone());
  EXPECT_TRUE(FindControlCentre(kCmdTitleCasual, &x, &y)) << "the casual mode is locked again";
}

// A new career game begun over a saved one (level 5 chosen after level 4 was saved and quit, Yes to the box
// that says the saved game is replaced) replaces the save as the level starts, and the level's pass is stored
// between levels at once. Killed at the pass sign, the next start's Continue opens the globe with level 5
// passed, not the level 4 saved before (whose pass would count career earnings a second time), and the
// career earnings are those the pass put in the profile.
TEST_F(ProgressKept, ANewGameReplacesTheSavedOneAndAKillAtItsPassResumesOnTheGlobe) {
  ASSERT_TRUE(Launch(kLevelFiveOpen));
  ASSERT_TRUE(ToTitle());
  ASSERT_TRUE(ToCareerLevel(4));
  ASSERT_TRUE(ToPlaying("level 4 playing"));
  ASSERT_TRUE(Until("level 4 saved, the title", 1200, In(kStateTitle), [this] {
    if (idle < 20) return;
    if (CurrentStateId() == kStatePlay)
      Key(SDLK_ESCAPE);
    else if (CurrentStateId() == kStateMenu)
      ClickControl(kCmdMenuQuitSave);
    else if (CurrentStateId() == kStateQuit)
      ClickControl(kCmdQuitToTitle);
  }));
  const std::string levelFour = CareerSave();
  ASSERT_FALSE(levelFour.empty()) << "no save of level 4";

  ASSERT_TRUE(ToCareerLevel(5));
  ASSERT_TRUE(ToPlaying("level 5 playing"));
  EXPECT_TRUE(CareerSave() != levelFour) << "level 5 is in play and the save on disk is still level 4's";
  ASSERT_TRUE(PassWithDeveloperCodes());
  ASSERT_TRUE(Until("the pass sign", 2400, [] { return SignShowing(kSignPassed); }));
  Frame();
  ASSERT_TRUE(g_CurrentUser.IsLevelPassed(5));
  const int64_t earnings = g_CurrentUser.CareerEarnings;
  EXPECT_TRUE(ProfilesOnDisk());

  Kill();
  ASSERT_TRUE(Relaunch());
  ASSERT_TRUE(ToTitle());
  EXPECT_EQ(g_CurrentUser.CareerEarnings, earnings);
  ASSERT_TRUE(Until("the globe after Continue", 1200, In(kStateGlobe), [this] {
    if (idle < 20) return;
    if (CurrentStateId() == kStateTitle) ClickControl(kCmdTitleCareer);
    if (CurrentStateId() == kStateMode) ClickControl(kCmdModeContinue);
  })) << "Continue resumed career level " << g_nCurrentLevel;
  EXPECT_TRUE(g_CurrentUser.IsLevelPassed(5));
  EXPECT_EQ(g_CurrentUser.CareerEarnings, earnings);
}

// Career level 4 won (through the developer codes, which end it as met goals do): the gift its end gives is
// on the disk while its sign shows, and a kill there keeps it. Casual map 1 won the same way in the next run:
// map 2 open is on the disk at once, and a kill keeps it too.
TEST_F(ProgressKept, AGiftAndACasualMapOpenedAreOnDiskAtOnceAndSurviveAKill) {
  ASSERT_TRUE(Launch(kTutorialDone));
  ASSERT_TRUE(ToTitle());
  ASSERT_TRUE(Until("the level dialog", 1200, In(kStateLevel), [this] {
    if (idle < 20) return;
    if (CurrentStateId() == kStateTitle) ClickControl(kCmdTitleCareer);
    if (CurrentStateId() == kStateMode) ClickControl(kCmdModeSelectLevel);
  }));
  ASSERT_TRUE(Until("career level 4", 2400, [this] { return CurrentStateId() == kStatePlay && g_nCurrentLevel == 4; },
                    [this] {
                      if (idle < 20) return;
                      if (CurrentStateId() == kStateLevel) ClickControl(kCmdLevelSlotBase + 4);
                      if (CurrentStateId() == kStateMessageBox) Key(SDLK_y);
                    }));
  ASSERT_TRUE(ToPlaying("level 4 playing"));
  ASSERT_TRUE(PassWithDeveloperCodes());
  ASSERT_TRUE(Until("the gift sign", 2400, [] { return SignShowing(kSignGift); }, [this] {
    if (idle >= 20 && SignShowing(kSignPassed)) ClickControl(kCmdSignPassedContinue);
  }));
  Frame();
  EXPECT_TRUE(ProfilesOnDisk()) << "a gift";
  EXPECT_TRUE(g_CurrentUser.AllGifts[2]);
  EXPECT_EQ(StatusOf(Setting("User0", "AllGifts"), 2, 1), "1");
  EXPECT_GE(StatusOf(Setting("User0", "AllLevelStatus"), 4, 1), "2");

  Kill();
  ASSERT_TRUE(Relaunch());
  ASSERT_TRUE(ToTitle());
  EXPECT_TRUE(g_CurrentUser.AllGifts[2]);
  EXPECT_TRUE(g_CurrentUser.IsLevelPassed(4));

  ASSERT_TRUE(Until("casual map 1", 2400, [this] { return CurrentStateId() == kStatePlay && g_nGameMode == 1; },
                    [this] {
                      if (idle < 20) return;
                      if (CurrentStateId() == kStateTitle) ClickControl(kCmdTitleCasual);
                      if (CurrentStateId() == kStateMode) ClickControl(kCmdModeNewCasual);
                      if (CurrentStateId() == kStateEndless) ClickControl(kCmdEndlessPlayFirst);
                    }));
  ASSERT_TRUE(ToPlaying("map 1 playing"));
  ASSERT_TRUE(PassWithDeveloperCodes());
  Frame();
  EXPECT_TRUE(ProfilesOnDisk()) << "a casual map opened";
  // Two digits a map, from map 0.
  EXPECT_EQ(StatusOf(Setting("User0", "AllCasualLevelStatus"), 2, 4), "0201");

  Kill();
  ASSERT_TRUE(Relaunch());
  ASSERT_TRUE(ToTitle());
  EXPECT_EQ(g_CurrentUser.GetCasualLevelStatus(2), 1);
  EXPECT_TRUE(g_CurrentUser.AllGifts[2]);
}

// A profile left between levels (the tutorial skipped: on the globe, level 4 next) is no state of the next
// profile: a new profile made on the profile screen starts its own career, on the globe at the tutorial with
// nothing of the first one's opened, and the tutorial level it starts is a new game of its own.
TEST_F(ProgressKept, ANewProfileStartsItsOwnCareerAfterAnotherWasLeftBetweenLevels) {
  ASSERT_TRUE(Launch("[Net]\nNoCommunication=1\n"));
  ASSERT_TRUE(ToTitle());
  ASSERT_TRUE(Until("the play screen", 4800, In(kStatePlay), [this] {
    if (idle < 20) return;
    if (CurrentStateId() == kStateTitle) ClickControl(kCmdTitleCareer);
    if (CurrentStateId() == kStateGlobe) ClickControl(kCmdGlobeTutorial);
    if (CurrentStateId() == kStateTravel) ClickControl(kCmdTravelPlay);
  }));
  ASSERT_TRUE(Until("the tutorial skipped to the globe", 2400, In(kStateGlobe), [this] {
    if (idle < 20) return;
    if (CurrentStateId() == kStateMessageBox)
      Key(SDLK_y);
    else if (SignShowing(kSignGoals))
      ClickControl(kCmdSignGoalsContinue);
    else if (CurrentStateId() == kStatePlay)
      ClickControl(kCmdSkipTutorial);
  }));
  ASSERT_EQ(g_bBetweenLevels, 1);
  ASSERT_EQ(g_nCurrentLevel, 4);

  ASSERT_TRUE(Until("the name dialog", 1200, In(kStateUserName), [this] {
    if (idle < 20) return;
    if (CurrentStateId() == kStateGlobe) ClickControl(kCmdGlobeMenu);
    if (CurrentStateId() == kStateTitle) ClickControl(kCmdTitleChangeProfile);
    if (CurrentStateId() == kStateUserList) ClickControl(kCmdUserListNew);
  }));
  for (int i = 0; i < 20; ++i) Frame();
  Type("Robin");
  Key(SDLK_RETURN);
  ASSERT_TRUE(Until("the new profile", 600, [] { return g_UserMgr.GetCount() == 2; }));
  ASSERT_STREQ(g_CurrentUser.Name, "Robin");

  ASSERT_TRUE(Until("Robin's globe", 1200, In(kStateGlobe), [this] {
    if (idle >= 20 && CurrentStateId() == kStateTitle) ClickControl(kCmdTitleCareer);
  }));
  // The globe greets a new career: the tutorial, level 1; nothing of the first profile's is revealed for Robin.
  EXPECT_EQ(g_nCurrentLevel, 1);
  for (int i = 0; i < 200; ++i) Frame();
  EXPECT_EQ(g_CurrentUser.GetLevelStatus(4), 0);
  EXPECT_EQ(g_CurrentUser.GetLastOpenLevel(), 1);

  ASSERT_TRUE(Until("Robin's tutorial", 2400, In(kStatePlay), [this] {
    if (idle < 20) return;
    if (CurrentStateId() == kStateGlobe) ClickControl(kCmdGlobeTutorial);
    if (CurrentStateId() == kStateTravel) ClickControl(kCmdTravelPlay);
  }));
  ASSERT_TRUE(ToPlaying("Robin's tutorial playing"));
  EXPECT_EQ(g_nCurrentLevel, 1);
  EXPECT_EQ(g_bBetweenLevels, 0);
  EXPECT_EQ(g_bToGlobe, 0);
  // The new-game start ran for Robin: his first career game counted.
  EXPECT_EQ(g_CurrentUser.GetGamesStarted(0), 1);
}

// A kill (or a power cut) in the middle of a level loses at most the play since the last payday: after each
// payday the running game goes to its save file, and Continue after the kill resumes the level exactly there
// (level, money, level clock, paydays), in career and in casual play alike.
TEST_F(ProgressKept, AKillMidLevelResumesTheLastPaydaysGame) {
  // Each mode's level reached in play: career level 4 from the title, then casual map 1 from the career
  // level resumed, as a player goes from one to the other.
  struct Mode {
    const char* what;
    int mode;
    std::function<bool()> reach;
  };
  const Mode modes[] = {
      {"level 4", 0, [this] { return ToCareerLevel(4); }},
      {"map 1", 1,
       [this] {
         return Until("casual map 1", 2400, [this] { return CurrentStateId() == kStatePlay && g_nGameMode == 1; },
                      [this] {
                        if (idle < 20) return;
                        if (CurrentStateId() == kStatePlay) Key(SDLK_ESCAPE);
                        if (CurrentStateId() == kStateMenu) ClickControl(kCmdMenuQuitSave);
                        if (CurrentStateId() == kStateQuit) ClickControl(kCmdQuitToTitle);
                        if (CurrentStateId() == kStateTitle) ClickControl(kCmdTitleCasual);
                        if (CurrentStateId() == kStateMode) ClickControl(kCmdModeNewCasual);
                        if (CurrentStateId() == kStateEndless) ClickControl(kCmdEndlessPlayFirst);
                      });
       }},
  };
  ASSERT_TRUE(Launch(kTutorialDone));
  ASSERT_TRUE(ToTitle());
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.what);
    ASSERT_TRUE(m.reach());
    ASSERT_TRUE(ToPlaying(std::string(m.what) + " playing"));
    LevelPlace saved;
    ASSERT_TRUE(PlayPastAPaydayUntilSaved(m.mode, &saved));
    // Play goes on after the save; a kill then loses only that.
    for (int i = 0; i < 40; ++i) Frame();

    Kill();
    ASSERT_TRUE(Relaunch());
    ASSERT_TRUE(ToTitle());
    ASSERT_TRUE(ContinueToPlaying(m.mode));
    EXPECT_EQ(g_nGameMode, static_cast<DWORD>(m.mode));
    ExpectResumedAt(saved);
  }
}

// An arrow a tip keeps on the screen until the player clicks (the career-earnings tip's, at the top bar) holds
// back no payday's save: with the arrow up and no click, the game goes to its save file after the payday, a
// kill loses only the play since, and Continue resumes there without the arrow and plays on to the next
// payday's save.
TEST_F(ProgressKept, APaydayWithATipArrowKeptOnTheScreenIsSaved) {
  ASSERT_TRUE(Launch(kEarningsTipToCome));
  ASSERT_TRUE(ToTitle());
  ASSERT_TRUE(ToCareerLevel(4));
  ASSERT_TRUE(ToPlaying("level 4 playing"));
  ASSERT_TRUE(Until("the career-earnings tip told, its arrow up and the mayor silent", 2400,
                    [] {
                      return g_CurrentUser.AllTips[kTipFirstCareerEarnings] != 0 &&
                             SpriteIdExists(kTipArrowSpriteId) && !g_Mayor.IsTalking();
                    },
                    [this] {
                      if (idle >= 40 && g_Mayor.IsTalking()) Key(SDLK_SPACE);
                    }));
  LevelPlace saved;
  ASSERT_TRUE(PlayPastAPaydayUntilSaved(0, &saved));
  EXPECT_TRUE(SpriteIdExists(kTipArrowSpriteId)) << "the arrow went before the save: the test proves nothing";
  for (int i = 0; i < 40; ++i) Frame();

  Kill();
  ASSERT_TRUE(Relaunch());
  ASSERT_TRUE(ToTitle());
  ASSERT_TRUE(ContinueToPlaying(0));
  ExpectResumedAt(saved);
  EXPECT_FALSE(SpriteIdExists(kTipArrowSpriteId));
  LevelPlace later;
  ASSERT_TRUE(PlayPastAPaydayUntilSaved(0, &later));
  EXPECT_GT(later.paydays, saved.paydays);
  EXPECT_EQ(later.level, 4);
}

// What the player sets in Options is on the disk when OK closes them: a kill right after keeps the volumes
// and the stay-offline tick, and the next start has them.
TEST_F(ProgressKept, AKillAfterOptionsOkKeepsTheOptions) {
  ASSERT_TRUE(Launch("[Audio]\nEffectsVolume=100\nMusicVolume=100\n"));
  ASSERT_TRUE(ToTitle());
  ASSERT_TRUE(Until("the options", 600, In(kStateOptions), [this] {
    if (idle >= 20 && CurrentStateId() == kStateTitle) ClickControl(kCmdTitleOptions);
  }));
  auto* options = dynamic_cast<COptionsState*>(g_GameStateMgr.GetCurrentGameState());
  ASSERT_NE(options, nullptr);
  ASSERT_TRUE(Until("the controls", 100, [&] {
    return options->GetEffectsSlider() != nullptr && options->GetMusicSlider() != nullptr &&
           options->GetOfflineBox() != nullptr;
  }));
  ASSERT_FALSE(options->GetStayOffline());
  // Each slider clicked a quarter of the way along its track, the offline box ticked.
  for (const CGameSlider* slider : {options->GetEffectsSlider(), options->GetMusicSlider()}) {
    const RECT r = slider->m_rect;
    Click(r.left + (r.right - r.left) / 4, (r.top + r.bottom) / 2);
    for (int i = 0; i < 5; ++i) Frame();
  }
  const RECT box = options->GetOfflineBox()->m_rect;
  Click((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  ASSERT_TRUE(Until("the box ticked", 100, [&] { return options->GetStayOffline(); }));
  const int effects = options->GetEffectsVolume(), music = options->GetMusicVolume();
  ASSERT_LT(effects, 60);
  ASSERT_LT(music, 60);
  Key(SDLK_RETURN);
  ASSERT_TRUE(Until("the title", 200, In(kStateTitle)));
  Frame();

  Kill();
  EXPECT_EQ(Setting("Audio", "EffectsVolume"), std::to_string(effects));
  EXPECT_EQ(Setting("Audio", "MusicVolume"), std::to_string(music));
  EXPECT_EQ(Setting("Net", "NoCommunication"), "1");
  g_soundEffectsVolume = g_soundMusicVolume = 100;
  g_GameOptions.noCommunication = false;
  ASSERT_TRUE(Relaunch());
  ASSERT_TRUE(ToTitle());
  EXPECT_EQ(g_soundEffectsVolume, effects);
  EXPECT_EQ(g_soundMusicVolume, music);
  EXPECT_TRUE(g_GameOptions.noCommunication);
}

// The writer thread held busy by a job of the test's own until Release (at the latest when it goes).
class WriterHold {
public:
  WriterHold() {
    platform_writer::Post("test:hold", [gate = m_gate] {
      std::unique_lock<std::mutex> lock(gate->lock);
      gate->wake.wait(lock, [&gate] { return gate->released; });
      return true;
    });
  }
  ~WriterHold() { Release(); }
  void Release() {
    std::lock_guard<std::mutex> hold(m_gate->lock);
    m_gate->released = true;
    m_gate->wake.notify_all();
  }

private:
  struct Gate {
    std::mutex lock;
    std::condition_variable wake;
    bool released = false;
  };
  std::shared_ptr<Gate> m_gate = std::make_shared<Gate>();
};

// A kill right after the first replacement of a file lands (a saved game's or a settings file's): every write
// that begins after it stops as a writer killed there stops.
std::atomic<int> g_landed{0};
bool KilledAfterTheFirstReplacement(int step) {
  if (step == kFileStepTempCreated) return g_landed.load() == 0;
  if (step == kFileStepRenamed) ++g_landed;
  return true;
}

// The pass of a career level writes two files in one frame: the game between levels (the saved game) and the
// profile that records the pass and its earnings. With the writer busy when the level is passed (a save or a
// settings rewrite still in the disk), both wait, and the kill comes after the first of them has landed. The
// saved game goes first, as the game made it: after the restart the earnings are counted once and Continue
// opens the globe, not the passed level (whose second pass would count its earnings again).
TEST_F(ProgressKept, AKillBetweenThePassesTwoWritesWithTheWriterBusyCountsItsEarningsOnce) {
  ASSERT_TRUE(Launch(kTutorialDone));
  ASSERT_TRUE(ToTitle());
  ASSERT_TRUE(ToCareerLevel(4));
  ASSERT_TRUE(ToPlaying("level 4 playing"));
  // A payday first, so the level has earned something its pass puts into the profile.
  LevelPlace saved;
  ASSERT_TRUE(PlayPastAPaydayUntilSaved(0, &saved));
  const int64_t before = g_CurrentUser.CareerEarnings;
  {
    WriterHold busy;
    ASSERT_TRUE(PassWithDeveloperCodes());
    Frame();
    ASSERT_TRUE(g_CurrentUser.IsLevelPassed(4));
    ASSERT_GT(g_CurrentUser.CareerEarnings, before) << "the pass earned nothing";
    g_landed = 0;
    PlatformSetFileWriteSeam(KilledAfterTheFirstReplacement);
    PlatformSetProfileWriteSeam(KilledAfterTheFirstReplacement);
  }
  const int64_t passed = g_CurrentUser.CareerEarnings;
  Kill();
  PlatformSetFileWriteSeam(nullptr);
  PlatformSetProfileWriteSeam(nullptr);
  EXPECT_EQ(g_landed.load(), 1);

  ASSERT_TRUE(Relaunch());
  ASSERT_TRUE(ToTitle());
  const int64_t kept = g_CurrentUser.CareerEarnings;
  EXPECT_TRUE(kept == before || kept == passed) << kept << " after the kill";
  ASSERT_TRUE(Until("the globe after Continue", 1200, In(kStateGlobe), [this] {
    if (idle < 20) return;
    if (CurrentStateId() == kStateTitle) ClickControl(kCmdTitleCareer);
    if (CurrentStateId() == kStateMode) ClickControl(kCmdModeContinue);
  })) << "Continue resumed career level " << g_nCurrentLevel << " with the earnings of its pass kept";
  // The pass and its earnings are in the profile together or not at all: not there, the level is passed (and
  // its earnings counted) when it is played again, as the globe now offers.
  EXPECT_EQ(g_CurrentUser.IsLevelPassed(4), kept == passed);
}

// A disk that refuses the game's writes: every refused write is in the game's log, the player is told, and
// the exit neither waits on the disk nor lets an old image land after it.
class DiskRefuses : public ProgressKept {
protected:
  void TearDown() override {
    PlatformSetProfileWriteSeam(nullptr);
    ProgressKept::TearDown();
    std::error_code ignored;
    std::filesystem::remove_all(SettingsFile(), ignored);
  }
  static std::string Text(const char* key) {
    char text[2048];
    GetLocText(key, text, sizeof(text), "");
    return text;
  }
  // How many lines of the game's log hold every one of the parts.
  int LogLines(const std::vector<std::string>& parts) const {
    const std::string log = ReadFile(LogFile());
    int count = 0;
    size_t at = 0;
    while (at < log.size()) {
      const size_t end = std::min(log.find('\n', at), log.size());
      const std::string line = log.substr(at, end - at);
      bool all = true;
      for (const std::string& part : parts) all = all && line.find(part) != std::string::npos;
      count += all ? 1 : 0;
      at = end + 1;
    }
    return count;
  }
  // Frames while the box that says the game cannot save is counted each time it opens and closed (Enter: OK).
  void PlayWatchingTheBox(int count) {
    for (int i = 0; i < count; ++i) {
      const bool open = CurrentStateId() == kStateMessageBox && g_MessageBoxRequest.body == Text("ERROR_SAVES_FAILING");
      if (open && !boxOpen) ++boxesShown;
      boxOpen = open;
      if (open && idle >= 10) Key(SDLK_RETURN);
      Frame();
    }
  }
  // Play on, the player doing nothing but close that box, until a payday has come and the game has tried
  // to write its save after it.
  bool PlayPastAPaydaysSave() {
    const int32_t paydays = g_LevelStats.Get(kCountPaydays);
    for (int i = 0; i < 2400 && g_LevelStats.Get(kCountPaydays) == paydays; i += 10) PlayWatchingTheBox(10);
    if (g_LevelStats.Get(kCountPaydays) == paydays) {
      ADD_FAILURE() << Report("no payday came");
      return false;
    }
    PlayWatchingTheBox(100);
    PlatformFlushFileWrites(nullptr);
    PlayWatchingTheBox(20);
    return true;
  }
  // Options opened from the title, the effects volume set a quarter of the way along, OK; back on the title.
  bool ChangeTheVolumeInOptions() {
    if (!Until("the options", 600, In(kStateOptions), [this] {
          if (idle >= 20 && CurrentStateId() == kStateTitle) ClickControl(kCmdTitleOptions);
        }))
      return false;
    auto* options = dynamic_cast<COptionsState*>(g_GameStateMgr.GetCurrentGameState());
    if (!Until("the slider", 100, [&] { return options != nullptr && options->GetEffectsSlider() != nullptr; }))
      return false;
    const RECT r = options->GetEffectsSlider()->m_rect;
    Click(r.left + (r.right - r.left) / 4, (r.top + r.bottom) / 2);
    for (int i = 0; i < 5; ++i) Frame();
    Key(SDLK_RETURN);
    // The box that says the game cannot save may come up as the options are written: OK to it.
    return Until("the title", 200, In(kStateTitle), [this] {
      if (idle >= 10 && CurrentStateId() == kStateMessageBox) Key(SDLK_RETURN);
    });
  }
  // A start to the title, then the settings file's path made a folder (no rewrite can replace it) and a
  // volume set in the options.
  bool OptionsSetWhileTheSettingsPathIsAFolder() {
    if (!Launch("[Net]\nNoCommunication=1\n") || !ToTitle()) return false;
    PlatformFlushFileWrites(nullptr);
    std::filesystem::remove(SettingsFile());
    std::filesystem::create_directory(SettingsFile());
    return ChangeTheVolumeInOptions();
  }
  // The title's Exit, until the game has ended; the milliseconds it took.
  // The title's Exit: the milliseconds the shut-down gave the writer. The whole exit (the sanitized shut-down's
  // own work, which a loaded machine stretches to seconds) is held to a backstop that only a wait for the disk
  // or for a box would pass.
  int64_t ExitFromTheTitle() {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(ClickControl(kCmdTitleExit));
    FinishRun();
    const int64_t took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(took, kExitBackstopMs);
    return PlatformLastFileWritesCloseMs();
  }
  static constexpr int64_t kExitBackstopMs = 30000;
  // The system boxes shown that name what could not be saved.
  static std::vector<PlatformMessageBoxRecord> UnsavedBoxes() {
    std::vector<PlatformMessageBoxRecord> boxes;
    for (const PlatformMessageBoxRecord& box : PlatformScriptedMessageBoxes())
      if (box.text.find(Text("ERROR_EXIT_UNSAVED")) != std::string::npos) boxes.push_back(box);
    return boxes;
  }

  int boxesShown = 0;
  bool boxOpen = false;
};

// A save that cannot be written during play (its file's path is a folder): every failed save is in the log,
// the player is told once while the disk refuses, and told again once when it refuses again after a save
// went through.
TEST_F(DiskRefuses, AFailingSaveDuringPlayIsLoggedAndToldOnceWhileItLasts) {
  ASSERT_TRUE(Launch(kTutorialDone));
  ASSERT_TRUE(ToTitle());
  ASSERT_TRUE(ToCareerLevel(4));
  ASSERT_TRUE(ToPlaying("level 4 playing"));
  PlatformFlushFileWrites(nullptr);
  const std::filesystem::path save =
      DataFolder() / ("TycoramaFramewick_Campaign_" + std::string(g_CurrentUser.Guid) + ".sav");
  std::filesystem::remove(save);
  std::filesystem::create_directory(save);
  const std::vector<std::string> failed = {"Write failed: ", save.filename().string(), "Is a directory"};

  ASSERT_TRUE(PlayPastAPaydaysSave());
  EXPECT_EQ(LogLines(failed), 1);
  EXPECT_EQ(boxesShown, 1);
  ASSERT_TRUE(PlayPastAPaydaysSave());
  EXPECT_EQ(LogLines(failed), 2) << "each failure is logged";
  EXPECT_EQ(boxesShown, 1) << "told again while the disk still refuses";

  // The disk takes the save again, then refuses once more: told once more.
  std::filesystem::remove(save);
  ASSERT_TRUE(PlayPastAPaydaysSave());
  EXPECT_FALSE(ReadFile(save).empty());
  EXPECT_EQ(boxesShown, 1);
  std::filesystem::remove(save);
  std::filesystem::create_directory(save);
  ASSERT_TRUE(PlayPastAPaydaysSave());
  EXPECT_EQ(LogLines(failed), 3);
  EXPECT_EQ(boxesShown, 2);
}

// Every save the disk is asked for refused, as a full disk refuses it.
bool RefuseEverySave(int step) { return step != kFileStepTempCreated; }

// A career level passed while the disk refuses its save (the save between levels, 210 KB, on a nearly full
// disk) while the profile that records the pass (a few KB) still goes through: the save of the level in play
// from before the pass is not left beside that profile. Whether the game then ends by a kill or by the window
// closed (its last save refused too), the next start has the pass and its earnings counted once, and Career
// goes on past the level: Continue opens the globe, or, with no save left to continue, the level dialog offers
// the next level. Never the passed level in play again, where a second pass would count its earnings twice.
TEST_F(DiskRefuses, APassWhoseSaveIsRefusedCountsItsEarningsOnceAfterARestart) {
  const struct {
    const char* what;
    bool kill;
  } kEnds[] = {{"a kill", true}, {"the window closed", false}};
  for (const auto& end : kEnds) {
    SCOPED_TRACE(end.what);
    ASSERT_TRUE(Launch(kTutorialDone));
    ASSERT_TRUE(ToTitle());
    ASSERT_TRUE(ToCareerLevel(4));
    ASSERT_TRUE(ToPlaying("level 4 playing"));
    // A payday first, so the level has earned something its pass puts into the profile; its save is the one
    // from before the pass.
    LevelPlace saved;
    ASSERT_TRUE(PlayPastAPaydayUntilSaved(0, &saved));
    const int64_t before = g_CurrentUser.CareerEarnings;
    PlatformSetFileWriteSeam(RefuseEverySave);
    ASSERT_TRUE(PassWithDeveloperCodes());
    ASSERT_TRUE(Until("the pass sign", 2400, [] { return SignShowing(kSignPassed); }));
    Frame();
    ASSERT_TRUE(g_CurrentUser.IsLevelPassed(4));
    const int64_t passed = g_CurrentUser.CareerEarnings;
    ASSERT_GT(passed, before) << "the pass earned nothing";
    EXPECT_TRUE(ProfilesOnDisk());
    if (end.kill)
      Kill();
    else
      CloseWindow();
    PlatformSetFileWriteSeam(nullptr);

    ASSERT_TRUE(Relaunch());
    ASSERT_TRUE(ToTitle());
    EXPECT_TRUE(g_CurrentUser.IsLevelPassed(4));
    EXPECT_EQ(g_CurrentUser.CareerEarnings, passed);
    bool continued = false;
    ASSERT_TRUE(Until("Career's way on", 2400,
                      [this] {
                        return CurrentStateId() == kStateGlobe || CurrentStateId() == kStateLevel ||
                               (CurrentStateId() == kStatePlay && SubState() == kSubPlaying);
                      },
                      [this, &continued] {
                        if (idle < 20) return;
                        if (CurrentStateId() == kStateTitle) ClickControl(kCmdTitleCareer);
                        if (CurrentStateId() == kStateMode) {
                          continued = ClickControl(kCmdModeContinue);
                          if (!continued) ClickControl(kCmdModeSelectLevel);
                        }
                      }));
    EXPECT_NE(CurrentStateId(), kStatePlay) << "Continue resumed career level " << g_nCurrentLevel;
    if (CurrentStateId() == kStateLevel) {
      EXPECT_FALSE(continued);
      EXPECT_EQ(g_nSelectedLevel, 5);
    }
    EXPECT_EQ(g_CurrentUser.CareerEarnings, passed);
    if (HasFailure()) return;
    CloseWindow();
    // The next way of ending starts on a fresh data folder.
    TearDown();
    SetUp();
  }
}

// Options set while the settings file cannot be replaced (its path is a folder), then the title's Exit: the
// exit ends at once, the player is told once that the profiles and options were not saved, and once the
// disk would take the file again nothing of the run that ended is written.
TEST_F(DiskRefuses, AnExitWithASettingsFileThatCannotBeWrittenEndsAtOnceAndTellsThePlayer) {
  ASSERT_TRUE(OptionsSetWhileTheSettingsPathIsAFolder());
  for (int i = 0; i < 20; ++i) Frame();

  const int64_t took = ExitFromTheTitle();
  EXPECT_LT(took, kFileWritesCloseMs);
  const std::vector<PlatformMessageBoxRecord> boxes = UnsavedBoxes();
  EXPECT_EQ(boxes.size(), 1u);
  if (!boxes.empty()) {
    EXPECT_NE(boxes[0].text.find(Text("ERROR_EXIT_UNSAVED_PROFILES")), std::string::npos) << boxes[0].text;
  }
  EXPECT_EQ(LogLines({"Not saved at exit: ", "TycoramaFramewick.ini"}), 1);

  // The disk takes the file again; whatever the ended run still held would be written now.
  std::filesystem::remove(SettingsFile());
  PlatformFlushFileWrites(nullptr);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(std::filesystem::exists(SettingsFile())) << "an image of the ended run was written after its exit";
}

// The same exit asked for by a signal (a logout, a service manager): nobody may be there to press OK, so no
// box holds the process; what could not be saved goes to the log instead.
TEST_F(DiskRefuses, AnExitASignalAskedForTellsTheLogAndWaitsForNoBox) {
  ASSERT_TRUE(OptionsSetWhileTheSettingsPathIsAFolder());
  // The log holds the language's texts as read: what counts is the line the exit adds.
  const std::string unsaved = Text("ERROR_EXIT_UNSAVED");
  const int before = LogLines({unsaved});
  PlatformSetQuitAskedBySignal(true);
  const int64_t took = ExitFromTheTitle();
  PlatformSetQuitAskedBySignal(false);
  EXPECT_LT(took, kFileWritesCloseMs);
  EXPECT_TRUE(UnsavedBoxes().empty());
  EXPECT_EQ(LogLines({unsaved}), before + 1);
  std::filesystem::remove(SettingsFile());
}

// A settings rewrite stuck in the disk when the player exits: the exit ends within seconds, the player is
// told, and when the disk answers at last the stuck rewrite does not replace the file (a later start may have
// written it meanwhile).
std::mutex g_stuckLock;
std::condition_variable g_stuckChanged;
bool g_stuckOpen = false;
bool g_stuckReached = false;
bool StuckInTheDisk(int step) {
  if (step != kProfileStepSynced) return true;
  std::unique_lock<std::mutex> lock(g_stuckLock);
  g_stuckReached = true;
  g_stuckChanged.notify_all();
  g_stuckChanged.wait(lock, [] { return g_stuckOpen; });
  return true;
}
void OpenTheStuckDisk() {
  std::lock_guard<std::mutex> hold(g_stuckLock);
  g_stuckOpen = true;
  g_stuckChanged.notify_all();
}

TEST_F(DiskRefuses, AnExitWithASettingsRewriteStuckInTheDiskEndsWithinSecondsAndLandsNothingAfter) {
  ASSERT_TRUE(Launch("[Net]\nNoCommunication=1\n"));
  ASSERT_TRUE(ToTitle());
  PlatformFlushFileWrites(nullptr);
  g_stuckOpen = g_stuckReached = false;
  PlatformSetProfileWriteSeam(StuckInTheDisk);
  // Should the exit wait for the disk after all, the disk answers after a while: the test then fails on the
  // time rather than never ending.
  std::thread watchdog([] {
    std::unique_lock<std::mutex> lock(g_stuckLock);
    g_stuckChanged.wait_for(lock, std::chrono::seconds(10), [] { return g_stuckOpen; });
    g_stuckOpen = true;
    g_stuckChanged.notify_all();
  });
  ASSERT_TRUE(ChangeTheVolumeInOptions());
  {
    std::unique_lock<std::mutex> lock(g_stuckLock);
    ASSERT_TRUE(g_stuckChanged.wait_for(lock, std::chrono::seconds(10), [] { return g_stuckReached; }));
  }

  const int64_t took = ExitFromTheTitle();
  EXPECT_LT(took, kFileWritesCloseMs + platform_writer::kCommitGraceMs + 1500);
  EXPECT_EQ(UnsavedBoxes().size(), 1u);
  // A later start writes the file; then the disk answers the stuck rewrite.
  WriteSettings("[Net]\nNoCommunication=1\n; a later start\n");
  OpenTheStuckDisk();
  watchdog.join();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  PlatformSetProfileWriteSeam(nullptr);
  EXPECT_EQ(ReadFile(SettingsFile()), "[Net]\nNoCommunication=1\n; a later start\n");
}

}  // namespace
}  // namespace startup_test
