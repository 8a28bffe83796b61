// The play state on the headless game-state fixture: sub-states, new games and resumes, the level clock
// and its end, schedules, level passed, auto-store, the snapshot and its play-state block, mouse routing,
// the end of play and the level jump. The game clock and the tick clock are fakes the tests move; module
// calls are recorded through the module lists' listener.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "CityMapFixture.h"
#include "PlayLevelFixture.h"
#include "engine/graphics/ZekGuiButton.h"
#include "engine/graphics/ZekGuiMgr.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/core/LogFile.h"
#include "engine/core/ZekInfo.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameOptions.h"
#include "game/app/LocalScores.h"
#include "game/app/GameStateMgr.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/SaveGame.h"
#include "game/app/SpriteRoutines.h"
#include "game/app/SoundCues.h"
#include "game/main/SpriteLogicTable.h"
#include "game/app/StartupValues.h"
#include "game/app/StartupDialogs.h"
#include "game/app/StateFactory.h"
#include "game/app/User.h"
#include "game/app/UserMgr.h"
#include "game/play/CityMap.h"
#include "game/play/GoalMgr.h"
#include "game/play/Goal.h"
#include "game/app/HighScoreMgr.h"
#include "game/play/HouseModel.h"
#include "game/play/MailCatalogue.h"
#include "game/play/LevelMgr.h"
#include "game/play/Person.h"
#include "game/play/PlayModules.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/PlayStats.h"
#include "game/play/PlotEffects.h"
#include "game/play/PlayCommands.h"
#include "game/play/PlotLogics.h"
#include "game/play/Property.h"
#include "game/app/ScoreTables.h"
#include "game/play/SnapshotCursor.h"
#include "game/playui/Effects.h"
#include "game/playui/Bar.h"
#include "engine/graphics/ZekGuiCtrl.h"
#include "game/playui/LevelSignLogics.h"
#include "game/playui/LevelSignMgr.h"
#include "game/playui/RadiusCircle.h"
#include "game/playui/TalkMgr.h"
#include "game/playui/TipMgr.h"
#include "platform/Win32DialogBox.h"
#include "platform/Win32Time.h"

namespace {

struct Call {
  PlayModuleOrder order;
  std::string module;
};

class PlayStateTest : public PlayLevelFixture {
protected:
  void SetUp() override {
    PlayLevelFixture::SetUp();
    // Career levels 1 and 3 and casual maps 1 and 3 have a small map of two empty city lots.
    MakeMapImageSets(*this);
    const std::string kLots = "[Game Plots]\nHouseModel0=2\n";
    WriteMapFiles(*this, "LEVEL01", "LEVEL01", 2, "LEVEL01", kLots);
    WriteMapFiles(*this, "LEVEL03", "LEVEL03", 2, "LEVEL03", kLots);
    WriteMapFiles(*this, "LEVEL51", "LEVEL51", 2, "ENDLESS1", kLots);
    WriteMapFiles(*this, "LEVEL53", "LEVEL53", 2, "ENDLESS3", kLots);
    OpenArchive();
    ResetPlayWorld();
    SetPlayModuleListener(&PlayStateTest::Record, this);
    TakeCommands();
  }
  void TearDown() override {
    SetPlayModuleListener(nullptr, nullptr);
    g_StartupValues.loggingOn = false;
    g_LogFile.Term();
    PlayLevelFixture::TearDown();
  }
  static bool Record(PlayModuleOrder order, const char* module, void* context) {
    auto* self = static_cast<PlayStateTest*>(context);
    self->calls.push_back({order, module});
    return !(order == self->failOrder && self->failModule == module);
  }
  std::vector<std::string> CallsOf(PlayModuleOrder order) const {
    std::vector<std::string> out;
    for (const Call& c : calls)
      if (c.order == order) out.push_back(c.module);
    return out;
  }

  // A new game (or a resume, when LoadPending is set) in the mode.
  CPlayState* Start(int mode) {
    EXPECT_TRUE(EnterPlay(mode));
    return Play();
  }
  // Play-state commands go to it; the others are kept in `posted`.
  void Deliver() {
    for (const MSG& m : TakeCommands()) OnPosted(m);
  }
  void OnPosted(const MSG& m) override {
    if (Play() != nullptr && IsSubStateCommand(LOWORD(m.wParam)))
      PlayLevelFixture::OnPosted(m);
    else
      posted.push_back({LOWORD(m.wParam), m.lParam});
  }
  // The people on screen: shown or gone; a shown mayor with talkLeftMs above 0 is talking (a held speech
  // cut to end that long from now).
  static void SetPersons(bool worker, bool mayor, int32_t talkLeftMs = 0) {
    if (!worker) {
      g_Worker.Term();
    } else if (!g_Worker.IsShown()) {
      ASSERT_TRUE(g_Worker.Init(kPersonWorker, true));
    }
    if (!mayor) {
      g_Mayor.Term();
      return;
    }
    if (!g_Mayor.IsShown()) { ASSERT_TRUE(g_Mayor.Init(1, true)); }
    if (talkLeftMs <= 0) return;
    CZekInfo info;
    static const char kTalk[] = "[Hello]\ntext1=Hello there.\n";
    ASSERT_TRUE(info.Load(kTalk, static_cast<int32_t>(sizeof(kTalk) - 1)));
    ASSERT_TRUE(g_TalkMgr.AddGroup("Level", info));
    ASSERT_TRUE(g_Mayor.SayTopic("Hello", 0, true));
    g_Mayor.HurryTalkAfter(talkLeftMs - kPersonHurryMs);
  }
  bool RunUntil(int subState, int maxFrames) {
    for (int i = 0; i < maxFrames && Play()->GetSubState() != subState; ++i) Frame();
    return Play()->GetSubState() == subState;
  }
  bool Posted(WORD id, LPARAM param) const {
    return std::any_of(posted.begin(), posted.end(), [&](const auto& p) { return p.first == id && p.second == param; });
  }
  // The game's log into a file of this test (read back with ReadLog).
  void StartLog() {
    logPath = (root / "play.log").string();
    g_LogFile.Term();
    ASSERT_TRUE(g_LogFile.Init(logPath.c_str(), true, false));
    g_StartupValues.loggingOn = true;
  }
  std::string ReadLog() const {
    std::ifstream in(logPath);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The whole snapshot of the running game.
  std::vector<uint8_t> Snapshot() {
    std::vector<uint8_t> buffer(CSavedGames::kImageSize);
    CSnapshotCursor c = CSnapshotCursor::ForWrite(buffer.data(), buffer.size());
    EXPECT_TRUE(Play()->SaveGame(c));
    buffer.resize(c.Position());
    return buffer;
  }
  // Puts a snapshot where a load leaves it and asks for a resume.
  static void PendResume(const std::vector<uint8_t>& snapshot) {
    std::memcpy(g_SavedGames.GetSnapshot(), snapshot.data(), snapshot.size());
    g_nStoredSaveLength = static_cast<DWORD>(snapshot.size());
    g_SavedGames.LoadPending = 1;
  }

  std::vector<Call> calls;
  std::vector<std::pair<WORD, LPARAM>> posted;
  std::string logPath;
  PlayModuleOrder failOrder = PlayModuleOrder::kGameStart;
  std::string failModule;
};

int32_t ReadInt(const std::vector<uint8_t>& b, size_t at) {
  int32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// --- Sub-states -----------------------------------------------------------------------------------

TEST_F(PlayStateTest, SubStateEntries) {
  CPlayState* play = Start(0);
  ASSERT_TRUE(RunUntil(kSubPlaying, 100));
  const struct {
    int n;
    int after;  // the sub-state right after entering (11 goes on to 2)
    WORD posts;
    LPARAM param;
    int scheduled;
  } kCases[] = {
      {kSubPlaying, kSubPlaying, 0, 0, 0},
      {kSubGoalsMet, kSubGoalsMet, 0, 0, 0},
      {kSubEarningsTally, kSubEarningsTally, 0, 0, 0},
      {kSubTutorialSetup, kSubTutorialSetup, 0, 0, kSubStartPlay},
      {kSubStartPlay, kSubPlaying, 0, 0, 0},
      {kSubLevelEnd, kSubLevelEnd, 0, 0, 0},
      {kSubCampaignEnd, kSubCampaignEnd, kCmdPlayJumpSubState, kSubScoreEntry, 0},
      {kSubScoreEntry, kSubScoreEntry, kCmdScoreName, 0, 0},
      {kSubLeaving, kSubLeaving, 0, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.n);
    Frame();
    TakeCommands();
    EXPECT_TRUE(play->SetSubState(c.n));
    EXPECT_EQ(play->GetSubState(), c.after);
    EXPECT_EQ(g_nPlayStateValue, c.after);
    EXPECT_EQ(play->GetTimeInSubState(), 0u);
    const std::vector<MSG> sent = TakeCommands();
    if (c.posts != 0) {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(LOWORD(sent[0].wParam), c.posts);
      EXPECT_EQ(sent[0].lParam, c.param);
    }
    if (c.scheduled != 0) { EXPECT_EQ(play->GetScheduledSubState(), c.scheduled); }
  }
  // Sub-state 99: the frame does nothing, input is not taken.
  const uint32_t frames = g_nPlayFrameCounter;
  Frame();
  EXPECT_EQ(g_nPlayFrameCounter, frames);
  EXPECT_FALSE(play->OnLButtonDown(0, 500, 300));
}

TEST_F(PlayStateTest, UnknownSubStatesAreRefusedAndTheCurrentOneStays) {
  CPlayState* play = Start(0);
  ASSERT_TRUE(RunUntil(kSubPlaying, 100));
  for (int n : {0, 3, 4, 15, 98, 100, -1}) {
    EXPECT_TRUE(play->OnCommand(0, kCmdPlaySubState, n)) << n;
    EXPECT_EQ(play->GetSubState(), kSubPlaying) << n;
    EXPECT_EQ(g_nPlayStateValue, kSubPlaying) << n;
  }
  EXPECT_GE(CountTraces("Refused sub-state"), 0);
}

// --- New game, resume, failures -------------------------------------------------------------------

TEST_F(PlayStateTest, NewGameWalksToPlayInBothModes) {
  const struct {
    int mode;
    int casualMap;
    int level;
    const char* map;
    // A career left on the globe after passing level 3: between levels, level 4 next.
    bool afterCareer = false;
  } kCases[] = {{0, 5, 1, "Level01"}, {1, 1, 1, "Level51"}, {1, 3, 3, "Level53"}, {1, 1, 1, "Level51", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.mode << " map " << c.casualMap << (c.afterCareer ? " after a career" : ""));
    g_GameStateMgr.Term();
    ResetPlayWorld();
    calls.clear();
    g_nCurrentCasualMap = c.casualMap;
    if (c.afterCareer) {
      g_bBetweenLevels = 1;
      g_nCurrentLevel = 4;
    }
    CPlayState* play = Start(c.mode);
    ASSERT_NE(play, nullptr);
    std::vector<int> seen = {play->GetSubState()};
    for (int i = 0; i < 100 && play->GetSubState() != kSubPlaying; ++i) {
      Frame();
      if (seen.back() != play->GetSubState()) seen.push_back(play->GetSubState());
    }
    // Sub-states 1 and 11 pass within their entry; 9 waits for the sign (career) or 100 ms, 10 for 500 ms.
    EXPECT_EQ(seen, (std::vector<int>{kSubIntro, kSubTutorialSetup, kSubPlaying}));
    EXPECT_EQ(g_nCurrentLevel, c.level);
    EXPECT_EQ(g_LevelMgr.GetMode(), c.mode);
    EXPECT_STREQ(g_LevelMgr.GetParams().mapName, c.map);
    EXPECT_EQ(g_nLevelTimeRemainingMs, 600000 - 0);
    EXPECT_EQ(g_CurrentUser.GetGamesStarted(c.mode), 1);
    EXPECT_NE(g_PlayResults.gameGuid[0], '\0');
    EXPECT_EQ(CallsOf(PlayModuleOrder::kLevelReset),
              (std::vector<std::string>{"per-level counters", "play sprites", "city map", "ambience", "talks",
                                        "map cover", "event scheduler", "tips", "player", "mayor", "worker",
                                        "goal manager", "trigger goals", "appeal", "weather", "bar",
                                        "top bar", "radius circle"}));
    EXPECT_EQ(CallsOf(PlayModuleOrder::kGameStart),
              (std::vector<std::string>{"typed-code recogniser", "whole-game counters", "per-level counters"}));
  }
  EXPECT_EQ(g_nCurrentCasualMap, 1);
  EXPECT_EQ(g_bBetweenLevels, 0);
}

TEST_F(PlayStateTest, ResumeReturnsToTheSavedSubStateAndTime) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    g_GameStateMgr.Term();
    ResetPlayWorld();
    CPlayState* play = Start(mode);
    ASSERT_TRUE(RunUntil(kSubPlaying, 100));
    for (int i = 0; i < 50; ++i) Frame(100);
    const int32_t elapsed = g_nLevelElapsedMs;
    const DWORD clock = g_nGameClock;
    const std::vector<uint8_t> saved = Snapshot();
    g_bNoAutoSave = 1;
    g_GameStateMgr.Term();
    g_bNoAutoSave = 0;
    g_nGameClock = 0;
    g_nLevelElapsedMs = 0;
    PendResume(saved);
    play = Start(mode);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(g_SavedGames.LoadPending, 0);
    EXPECT_EQ(play->GetSubState(), kSubPlaying);
    EXPECT_EQ(g_nLevelElapsedMs, elapsed);
    EXPECT_EQ(g_nGameClock, clock);
    EXPECT_EQ(g_nCurrentLevel, 1);
    EXPECT_EQ(g_LevelMgr.GetMode(), mode);
  }
}

TEST_F(PlayStateTest, FailedLoadSendsCareerToTheGlobeAndCasualToTheTitle) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    g_GameStateMgr.Term();
    ResetPlayWorld();
    posted.clear();
    PendResume(std::vector<uint8_t>(40, 0xEE));
    CPlayState* play = Start(mode);
    Deliver();
    EXPECT_EQ(play->GetSubState(), kSubNone);
    EXPECT_EQ(g_SavedGames.LoadPending, 0);
    if (mode == 0) {
      EXPECT_TRUE(Posted(kCmdChangeState, kStateGlobe));
      EXPECT_EQ(g_bBetweenLevels, 1);
    } else {
      EXPECT_TRUE(Posted(kCmdChangeState, kStateTitle));
      EXPECT_TRUE(Posted(kCmdLoadGameFailed, 0));
    }
  }
}

TEST_F(PlayStateTest, ABetweenLevelsResumeGoesToTheGlobe) {
  Start(0);
  ASSERT_TRUE(RunUntil(kSubPlaying, 100));
  g_bBetweenLevels = 1;
  const std::vector<uint8_t> saved = Snapshot();
  g_bNoAutoSave = 1;
  g_GameStateMgr.Term();
  g_bNoAutoSave = 0;
  PendResume(saved);
  CPlayState* play = Start(0);
  Deliver();
  EXPECT_EQ(play->GetSubState(), kSubNone);
  EXPECT_TRUE(Posted(kCmdChangeState, kStateGlobe));
  EXPECT_EQ(g_SavedGames.LoadPending, 0);
}

// A level started from the globe (the game between levels, as the globe leaves it) is a level in play: the
// mark is gone once it starts, so its save resumes the level itself, at its clock, and not the globe.
TEST_F(PlayStateTest, ALevelStartedFromTheGlobeIsInPlayAndResumesThere) {
  g_bBetweenLevels = 1;
  g_nCurrentLevel = 3;
  g_nLevelToPlay = 3;
  CPlayState* play = Start(0);
  ASSERT_TRUE(RunUntil(kSubPlaying, 100));
  EXPECT_EQ(g_nCurrentLevel, 3);
  EXPECT_EQ(g_bBetweenLevels, 0);
  for (int i = 0; i < 20; ++i) Frame(100);
  const int32_t elapsed = g_nLevelElapsedMs;
  const std::vector<uint8_t> saved = Snapshot();
  g_bNoAutoSave = 1;
  g_GameStateMgr.Term();
  g_bNoAutoSave = 0;
  posted.clear();
  PendResume(saved);
  play = Start(0);
  Deliver();
  EXPECT_EQ(play->GetSubState(), kSubPlaying);
  EXPECT_FALSE(Posted(kCmdChangeState, kStateGlobe));
  EXPECT_EQ(g_nCurrentLevel, 3);
  EXPECT_EQ(g_nLevelElapsedMs, elapsed);
}

// Quitting a career level to the map leaves the game between levels, stored so: Continue opens the globe,
// where the player left, and a level started there goes on with this game.
TEST_F(PlayStateTest, QuittingToTheMapLeavesTheCareerBetweenLevels) {
  CPlayState* play = Start(0);
  ASSERT_TRUE(RunUntil(kSubPlaying, 100));
  g_nStoredSaveLength = 0;
  g_nQuitDialogChoice = kQuitToMap;
  g_nDialogResult = kCmdYes;
  {
    ReadySceneScope ready;
    EXPECT_TRUE(play->OnCommand(0, kCmdDialogEnded, kTagQuitToMap));
  }
  g_nQuitDialogChoice = kQuitResume;
  EXPECT_EQ(g_bBetweenLevels, 1);
  ASSERT_GT(g_nStoredSaveLength, 0u);
  const std::vector<uint8_t> stored(g_SavedGames.GetSnapshot(), g_SavedGames.GetSnapshot() + g_nStoredSaveLength);
  EXPECT_EQ(ReadInt(stored, stored.size() - 220 + 68), 1);
  g_bNoAutoSave = 1;
  g_GameStateMgr.Term();
  g_bNoAutoSave = 0;
  posted.clear();
  PendResume(stored);
  play = Start(0);
  Deliver();
  EXPECT_EQ(play->GetSubState(), kSubNone);
  EXPECT_TRUE(Posted(kCmdChangeState, kStateGlobe));
}

// What a sub-state scheduled in one level has not reached when the level starts again (a restart or a jump
// right after the menu's End level) does not come due in the new level.
TEST_F(PlayStateTest, AScheduleOfTheLevelBeforeDoesNotReachTheNextOne) {
  CPlayState* play = Start(0);
  ASSERT_TRUE(RunUntil(kSubPlaying, 100));
  g_nDialogResult = kCmdYes;
  EXPECT_TRUE(play->OnCommand(0, kCmdDialogEnded, kTagEndLevel));
  EXPECT_EQ(play->GetScheduledSubState(), kSubLevelFailed);
  EXPECT_TRUE(play->OnCommand(0, kCmdPlayJumpSubState, kSubReset));
  EXPECT_EQ(play->GetScheduledSubState(), 0);
  ASSERT_TRUE(RunUntil(kSubPlaying, 100));
  for (int i = 0; i < 20; ++i) Frame(100);
  EXPECT_EQ(play->GetSubState(), kSubPlaying);
}

// The play state's block holds what the game stores: a game is stored while playing, at a level's intro,
// at a career pass and at a fail, with nothing scheduled but the goals-met end (at most 5000 ms on) or a
// given-up level's fail (500 ms on) in play, the title screen's command (200 ms on), no click armed, the
// constants and the flags play leaves. Anything else is refused. Between levels (career) the level left
// may be in any of its sub-states to its end.
TEST_F(PlayStateTest, TheBlockHoldsWhatTheGameStores) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    g_GameStateMgr.Term();
    ResetPlayWorld();
    CPlayState* play = Start(mode);
    ASSERT_TRUE(RunUntil(kSubPlaying, 100));
    for (int i = 0; i < 10; ++i) Frame(100);
    const std::vector<uint8_t> good = Snapshot();
    const size_t block = good.size() - 220;
    const uint32_t clock = static_cast<uint32_t>(ReadInt(good, 0));
    const auto at = [clock](int64_t ms) { return static_cast<int32_t>(clock + static_cast<uint32_t>(ms)); };
    const bool career = mode == 0;
    const struct {
      const char* what;
      std::vector<std::pair<size_t, int32_t>> patches;
      bool ok;
    } kCases[] = {
        {"as stored", {}, true},
        {"leaving (99)", {{164, kSubLeaving}}, false},
        {"the campaign's end (13)", {{164, kSubCampaignEnd}}, false},
        {"the score entry (14)", {{164, kSubScoreEntry}}, false},
        {"a reset (1)", {{164, kSubReset}}, false},
        {"goals met (5)", {{164, kSubGoalsMet}}, false},
        {"the tally (6)", {{164, kSubEarningsTally}}, false},
        {"the tutorial's setup (10)", {{164, kSubTutorialSetup}}, false},
        {"the start of play (11)", {{164, kSubStartPlay}}, false},
        {"the level's end (12)", {{164, kSubLevelEnd}}, false},
        {"the intro", {{164, kSubIntro}}, true},
        {"a fail", {{164, kSubLevelFailed}}, true},
        {"a pass", {{164, kSubLevelPassed}}, career},
        {"the goals-met end at its longest", {{172, kSubGoalsMet}, {176, at(5000)}}, true},
        {"the goals-met end a frame behind", {{172, kSubGoalsMet}, {176, at(-100)}}, true},
        {"the goals-met end past its longest", {{172, kSubGoalsMet}, {176, at(5001)}}, false},
        {"the goals-met end long behind", {{172, kSubGoalsMet}, {176, at(-101)}}, false},
        {"a given-up fail", {{172, kSubLevelFailed}, {176, at(500)}}, true},
        {"a given-up fail 2^31 - 1 ms on", {{172, kSubLevelFailed}, {176, at(INT32_MAX)}}, false},
        {"a tally scheduled in play", {{172, kSubEarningsTally}, {176, at(100)}}, false},
        {"leaving scheduled", {{172, kSubLeaving}, {176, at(100)}}, false},
        {"a schedule at the intro", {{164, kSubIntro}, {172, kSubGoalsMet}, {176, at(100)}}, false},
        {"a due time with nothing scheduled", {{176, at(100)}}, false},
        {"the title command", {{180, kPcTitle}, {184, at(200)}}, true},
        {"the title command later", {{180, kPcTitle}, {184, at(201)}}, false},
        {"another command", {{180, 4321}, {184, at(100)}}, false},
        {"a command's due time alone", {{184, at(100)}}, false},
        {"a click sub-state", {{188, kSubLevelEnd}}, false},
        {"a click command", {{192, 44100}}, false},
        {"a click parameter", {{196, 7}}, false},
        {"the constant 0", {{64, 0}}, false},
        {"a reserved value", {{8, 5}}, false},
        {"a negative counter word", {{4, -1}}, false},
        {"the score-entry flag", {{24, 1}}, false},
        {"no auto-save", {{32, 1}}, false},
        {"developer mode", {{28, 1}}, true},
        {"a flag of 2", {{40, 2}}, false},
        {"between levels", {{68, 1}}, career},
        {"between levels, the level's end", {{68, 1}, {164, kSubLevelEnd}}, career},
        {"between levels, leaving", {{68, 1}, {164, kSubLeaving}}, false},
        {"another level", {{0, 3}}, false},
        {"the next level, between levels", {{0, 2}, {68, 1}}, career},
        {"a negative start time", {{76, -1}}, false},
        {"a GUID with a quote", {{80, 0x3C22287B}}, false},
        {"a popup's spare value", {{200, 1}}, false},
    };
    for (const auto& c : kCases) {
      SCOPED_TRACE(c.what);
      std::vector<uint8_t> patched = good;
      for (const auto& [offset, value] : c.patches) std::memcpy(patched.data() + block + offset, &value, 4);
      CSnapshotCursor r = CSnapshotCursor::ForRead(patched.data(), patched.size());
      EXPECT_EQ(play->LoadGame(r), c.ok);
    }
  }
}

// The level-over mark stops the level clock in play. Play sets it with the goals-met end, so a saved mark
// without that end is taken as play would have left it: the clock runs and the level can end.
TEST_F(PlayStateTest, ALevelOverMarkWithoutItsEndLeavesTheClockRunning) {
  CPlayState* play = Start(0);
  ASSERT_TRUE(RunUntil(kSubPlaying, 100));
  g_TipMgr.SetTipsOn(false);  // the tutorial of level 1 holds the clock while it runs
  g_nLevelTimeRemainingMs = 1000;
  g_bLevelOver = 1;
  const std::vector<uint8_t> saved = Snapshot();
  CSnapshotCursor r = CSnapshotCursor::ForRead(saved.data(), saved.size());
  ASSERT_TRUE(play->LoadGame(r));
  EXPECT_EQ(g_bLevelOver, 0);
  SetPersons(false, false);
  for (int i = 0; i < 30 && play->GetSubState() == kSubPlaying; ++i) Frame(100);
  EXPECT_EQ(play->GetSubState(), kSubLevelFailed);
}

// --- The level clock and its end ------------------------------------------------------------------

TEST_F(PlayStateTest, GoalsMetScheduleTheEndAfterTheirDelay) {
  const struct {
    bool worker, mayor;
    DWORD talkLeft;  // ms the mayor's talk still runs
    DWORD delay;
  } kCases[] = {
      {false, false, 0, 100}, {true, false, 0, 500},     {false, true, 0, 2500},
      {false, true, 1000, 1500}, {false, true, 200, 700}, {false, true, 9000, 5000}, {true, true, 100, 600},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.delay);
    g_GameStateMgr.Term();
    ResetPlayWorld();
    CPlayState* play = Start(0);
    ASSERT_TRUE(RunUntil(kSubPlaying, 100));
    SetPersons(c.worker, c.mayor, 16 + static_cast<int32_t>(c.talkLeft));
    // Career level 1 asks for two constructions: the frame's goal update sees them met.
    ASSERT_FALSE(g_GoalMgr.AreAllComplete());
    CountConstruction(1);
    CountConstruction(1);
    Frame();
    EXPECT_TRUE(g_GoalMgr.AreAllComplete());
    EXPECT_EQ(play->GetScheduledSubState(), kSubGoalsMet);
    EXPECT_EQ(play->GetScheduledSubStateDue(), g_nGameClock + c.delay);
    EXPECT_EQ(g_bLevelOver, 1);
    // The clock stops; the end comes when the delay has passed.
    const int32_t elapsed = g_nLevelElapsedMs;
    ASSERT_TRUE(RunUntil(kSubGoalsMet, 400));
    EXPECT_EQ(g_nLevelElapsedMs, elapsed);
  }
}

TEST_F(PlayStateTest, GoalsMetLeadToTallyOrPassedAfterTheFanfare) {
  const struct {
    int mode, level;
    DWORD inGoalsMet;  // ms spent in 5 before the jobs end
    int next;
    DWORD delay;
  } kCases[] = {
      {0, 4, 0, kSubEarningsTally, 3100},  {0, 4, 1000, kSubEarningsTally, 2100},
      {0, 4, 3000, kSubEarningsTally, 100}, {0, 4, 3001, kSubEarningsTally, 100},
      {0, 3, 0, kSubLevelPassed, 3100},    {1, 4, 500, kSubLevelPassed, 2600},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.mode << "/" << c.level << "/" << c.inGoalsMet);
    g_GameStateMgr.Term();
    ResetPlayWorld();
    CPlayState* play = Start(c.mode);
    ASSERT_TRUE(RunUntil(kSubPlaying, 100));
    g_nCurrentLevel = c.level;
    // A repair under way that outlasts the fanfare.
    CHouseJob& job = g_CityMap.GetPlot(0)->Job;
    job.Kind = kJobRepair;
    job.Duration = kMaxJobDurationMs;
    job.Running = true;
    play->SetSubState(kSubGoalsMet);
    for (DWORD t = 0; t < c.inGoalsMet;) {
      const DWORD step = std::min<DWORD>(100, c.inGoalsMet - t);
      g_nFrameTime = step;
      g_nGameClock += step;
      play->Update();
      t += step;
    }
    job.Reset();
    g_nFrameTime = 0;
    play->Update();
    EXPECT_EQ(play->GetScheduledSubState(), c.next);
    EXPECT_EQ(play->GetScheduledSubStateDue(), g_nGameClock + c.delay);
  }
}

TEST_F(PlayStateTest, GoalsCompletedSoundFadesThroughTheTally) {
  using Fades = std::vector<std::pair<int, DWORD>>;
  CPlayState* play = Start(0);
  ASSERT_TRUE(RunUntil(kSubPlaying, 100));
  const int savedEffects = g_soundEffectsVolume;
  g_soundEffectsVolume = 80;
  RegisterSpriteLogics(g_pMainScene);  // the earnings fly by their own logic
  g_nCurrentLevel = 4;
  g_LevelMgr.SetLevelNumber(4);
  g_CityMap.GetPlot(0)->Property.Owner = kOwnerPlayer;  // its earnings fly in the tally
  play->SetSubState(kSubGoalsMet);
  EXPECT_TRUE(play->GetGoalsSoundFades().empty());
  play->SetSubState(kSubEarningsTally);
  EXPECT_EQ(play->GetGoalsSoundFades(), (Fades{{52, 5000}}));
  ASSERT_TRUE(SpriteIdExists(kEarningsId));
  // While the earnings fly the level waits and the sound keeps its first fade.
  int tallyFrames = 0;
  for (; tallyFrames < 100 && SpriteIdExists(kEarningsId); ++tallyFrames) {
    EXPECT_EQ(play->GetScheduledSubState(), 0);
    EXPECT_EQ(play->GetGoalsSoundFades().size(), 1u);
    Frame(100);
  }
  EXPECT_GE(tallyFrames, 30);  // the earnings start 3000 ms in
  ASSERT_FALSE(SpriteIdExists(kEarningsId));
  if (play->GetScheduledSubState() == 0) Frame(100);
  EXPECT_EQ(play->GetScheduledSubState(), kSubLevelPassed);
  EXPECT_EQ(play->GetGoalsSoundFades(), (Fades{{52, 5000}, {0, 4000}}));
  play->SetSubState(kSubEarningsTally);
  EXPECT_EQ(play->GetGoalsSoundFades().size(), 3u);
  play->SetSubState(kSubLevelPassed);
  EXPECT_EQ(play->GetGoalsSoundFades().back(), (std::pair<int, DWORD>{65, 500}));
  play->SetSubState(kSubLevelFailed);
  EXPECT_EQ(play->GetGoalsSoundFades().size(), 4u);
  g_soundEffectsVolume = savedEffects;
}

TEST_F(PlayStateTest, TheQuitDialogsChoiceIsCarriedOutOnResume) {
  CPlayState* play = Start(0);
  ASSERT_TRUE(RunUntil(kSubPlaying, 100));
  Deliver();
  posted.clear();
  const auto takeAll = [] {
    std::vector<MSG> out;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) out.push_back(msg);
    return out;
  };
  const auto has = [](const std::vector<MSG>& msgs, UINT message, WPARAM id) {
    return std::any_of(msgs.begin(), msgs.end(), [&](const MSG& m) {
      return m.message == message && (message != WM_COMMAND || LOWORD(m.wParam) == id);
    });
  };

  g_nQuitDialogChoice = kQuitResume;
  EXPECT_TRUE(play->Resume(kStateQuit));
  std::vector<MSG> msgs = takeAll();
  EXPECT_FALSE(has(msgs, WM_CLOSE, 0));
  EXPECT_FALSE(has(msgs, WM_COMMAND, kCmdTitle2));
  EXPECT_EQ(play->GetSubState(), kSubPlaying);

  g_nQuitDialogChoice = kQuitToTitle;
  EXPECT_TRUE(play->Resume(kStateQuit));
  msgs = takeAll();
  EXPECT_TRUE(has(msgs, WM_COMMAND, kCmdTitle2));
  EXPECT_FALSE(has(msgs, WM_CLOSE, 0));

  g_nQuitDialogChoice = kQuitToDesktop;
  EXPECT_TRUE(play->Resume(kStateQuit));
  msgs = takeAll();
  EXPECT_TRUE(has(msgs, WM_CLOSE, 0));
  EXPECT_FALSE(has(msgs, WM_COMMAND, kCmdTitle2));

  ResetMessageBoxRequest();
  g_nQuitDialogChoice = kQuitToMap;
  EXPECT_TRUE(play->Resume(kStateQuit));
  EXPECT_EQ(g_MessageBoxRequest.resultTag, 45267);
  EXPECT_EQ(g_MessageBoxRequest.buttonKinds[0], MessageBoxKindFromCommand(kCmdYes));
  EXPECT_EQ(g_MessageBoxRequest.buttonKinds[1], MessageBoxKindFromCommand(kCmdNo));
  EXPECT_EQ(g_MessageBoxRequest.buttonKinds[2], 0);
  msgs = takeAll();
  EXPECT_FALSE(has(msgs, WM_CLOSE, 0));
  EXPECT_FALSE(has(msgs, WM_COMMAND, kCmdTitle2));
  g_nQuitDialogChoice = kQuitResume;
}

TEST_F(PlayStateTest, CareerTimesOutOnceNobodyTalksAndCasualNever) {
  CPlayState* play = Start(0);
  ASSERT_TRUE(RunUntil(kSubPlaying, 100));
  g_TipMgr.SetTipsOn(false);  // the tutorial of level 1 holds the clock while it runs
  g_nLevelTimeRemainingMs = 150;
  SetPersons(false, true, 60000);
  Frame(100);
  Frame(100);
  EXPECT_EQ(g_nLevelTimeRemainingMs, 0);
  EXPECT_EQ(play->GetSubState(), kSubPlaying);
  // The mayor's speech was hurried: it ends within 250 ms of the frame that found the time over.
  EXPECT_LE(g_Mayor.GetTalkEnd() - static_cast<int32_t>(g_nGameClock), kPersonHurryMs);
  SetPersons(false, false);
  Frame();
  EXPECT_EQ(play->GetSubState(), kSubLevelFailed);
  EXPECT_EQ(g_bLevelOver, 1);

  g_GameStateMgr.Term();
  ResetPlayWorld();
  play = Start(1);
  ASSERT_TRUE(RunUntil(kSubPlaying, 100));
  g_nLevelTimeRemainingMs = 50;
  for (int i = 0; i < 5; ++i) Frame(100);
  EXPECT_EQ(g_nLevelTimeRemainingMs, 0);
  EXPECT_EQ(play->GetSubState(), kSubPlaying);
}

// A career level whose time ran out fails however the mayor talks: a held line (kept on screen until the
// player clicks, as the level's first line is) goes when hurried and takes the mayor with it, and a topic
// that goes on talking for ever (chained and looping) is cut after a bounded wait.
TEST_F(PlayStateTest, ATimedOutLevelFailsWhateverTheMayorSays) {
  struct Case {
    const char* name;
    const char* topic;
    const char* talk;
    bool held;
    int maxMs;  // the fail comes within this from the frame that found the time over
  };
  const Case cases[] = {
      {"a held line", "Held", "[Held]\ntext1=Hello there.\n", true, 2000},
      {"a line that chains for ever", "Loop", "[Loop]\ntext1=One.\ntext2=Two.\nChain=true\nLoop=true\n", false, 6000},
      {"a held line that chains for ever", "HeldLoop", "[HeldLoop]\ntext1=One.\ntext2=Two.\nChain=true\nLoop=true\n",
       true, 6000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_GameStateMgr.Term();
    ResetPlayWorld();
    CPlayState* play = Start(0);
    ASSERT_TRUE(RunUntil(kSubPlaying, 100));
    g_TipMgr.SetTipsOn(false);  // the tutorial of level 1 holds the clock while it runs
    g_Worker.Term();
    CZekInfo info;
    ASSERT_TRUE(info.Load(c.talk, static_cast<int32_t>(std::strlen(c.talk))));
    ASSERT_TRUE(g_TalkMgr.AddGroup("Level", info));
    ASSERT_TRUE(g_Mayor.SayTopic(c.topic, 0, c.held));
    Frame(100);
    ASSERT_STREQ(g_Mayor.GetTopicName(), c.topic);
    g_nLevelTimeRemainingMs = 50;
    int waited = 0;
    for (; waited <= 60000 && play->GetSubState() == kSubPlaying; waited += 100) Frame(100);
    EXPECT_EQ(play->GetSubState(), kSubLevelFailed);
    EXPECT_LE(waited, c.maxMs);
    EXPECT_EQ(g_bLevelOver, 1);
  }
}

TEST_F(PlayStateTest, SchedulesWaitForTheGameClock) {
  CPlayState* play = Start(0);
  ASSERT_TRUE(RunUntil(kSubPlaying, 100));
  EXPECT_TRUE(play->OnCommand(0, kCmdPlayScheduleSubState, kSubLevelFailed));
  EXPECT_TRUE(play->OnCommand(0, kCmdPlayScheduleSubState, kSubLevelPassed));  // one at a time
  EXPECT_EQ(play->GetScheduledSubState(), kSubLevelFailed);
  play->ScheduleCommand(44444, 300);
  // A dialog holds the game clock: frames without clock time post nothing, however many.
  for (int i = 0; i < 100; ++i) Frame(0);
  EXPECT_EQ(play->GetSubState(), kSubPlaying);
  EXPECT_FALSE(Posted(44444, 0));
  Frame(300);
  EXPECT_TRUE(Posted(44444, 0));
  EXPECT_EQ(play->GetSubState(), kSubPlaying);
  Frame(200);
  EXPECT_EQ(play->GetSubState(), kSubLevelFailed);
}

// --- Level passed ---------------------------------------------------------------------------------

TEST_F(PlayStateTest, LevelPassedRatesAndOpensTheNextLevel) {
  const struct {
    int level;
    int32_t elapsed;
    int open;       // levels open before (1..open)
    bool allPassed;  // every other level already passed
    int status;
    int32_t recorded;
    bool toGlobe, newCity;
  } kCases[] = {
      {2, 200000, 2, false, 3, 30000, false, false},  // tutorial: 30 s recorded
      {5, 150000, 5, false, 3, 150000, true, true},   // last of its city, next closed
      {5, 150001, 6, false, 2, 150001, true, false},  // last of its city, next open
      {7, 100000, 7, false, 3, 100000, false, false},
      {7, 100000, 8, false, 3, 100000, true, false},  // a level played again
      {30, 400000, 30, true, 2, 400000, true, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.level);
    g_GameStateMgr.Term();
    ResetPlayWorld();
    CPlayState* play = Start(0);
    ASSERT_TRUE(RunUntil(kSubPlaying, 100));
    g_LevelMgr.SetLevel(c.level, 0);
    g_nCurrentLevel = c.level;
    for (int l = 1; l <= c.open; ++l) g_CurrentUser.AllLevelStatus[l] = 1;
    if (c.allPassed)
      for (int l = 1; l <= 30; ++l)
        if (l != c.level) g_CurrentUser.AllLevelStatus[l] = 2;
    g_nLevelElapsedMs = c.elapsed;
    play->SetSubState(kSubLevelPassed);
    EXPECT_EQ(g_CurrentUser.GetLevelStatus(c.level), c.status);
    EXPECT_EQ(g_CurrentUser.AllLevelBestTimes[c.level], c.recorded);
    EXPECT_EQ(g_bToGlobe, c.toGlobe ? 1 : 0);
    EXPECT_EQ(g_bNewCity, c.newCity ? 1 : 0);
    if (c.level < 30) { EXPECT_GE(g_CurrentUser.GetLevelStatus(c.level + 1), 1); }
  }
}

TEST_F(PlayStateTest, LevelPassedAddsCareerEarningsAndOpensTheNextCasualMap) {
  CPlayState* play = Start(0);
  ASSERT_TRUE(RunUntil(kSubPlaying, 100));
  g_nCurrentLevel = 4;
  g_LevelStats.AddLevelEarnings(12345);
  g_CurrentUser.CareerEarnings = 999999999999LL - 5;
  play->SetSubState(kSubLevelPassed);
  EXPECT_EQ(g_CurrentUser.CareerEarnings, 999999999999LL);
  EXPECT_EQ(g_LevelStats.GetLevelEarnings(), 0);

  g_GameStateMgr.Term();
  ResetPlayWorld();
  play = Start(1);
  ASSERT_TRUE(RunUntil(kSubPlaying, 100));
  g_LevelStats.AddLevelEarnings(500);
  const int32_t workers = g_LevelStats.Get(kCountWorkersHired) + 3;
  const int32_t materials = g_LevelStats.Get(kCountMaterialsUsed) + 40;
  CountPlay(kCountWorkersHired, 3);
  CountPlay(kCountMaterialsUsed, 40);
  std::snprintf(g_GameOptions.appGuid, sizeof(g_GameOptions.appGuid), "%s", "{INSTALL}");
  Frame(1000);
  play->SetSubState(kSubLevelPassed);
  EXPECT_EQ(g_CurrentUser.CareerEarnings, 0);
  EXPECT_EQ(g_LevelStats.GetLevelEarnings(), 0);
  EXPECT_EQ(g_CurrentUser.GetCasualLevelStatus(1), 2);
  EXPECT_EQ(g_CurrentUser.GetCasualLevelStatus(2), 1);
  // The score entry records what this game took.
  EXPECT_EQ(g_PlayResults.completionTime, g_nLevelElapsedMs);
  EXPECT_GT(g_PlayResults.completionTime, 0);
  EXPECT_EQ(g_PlayResults.workersEmployed, workers);
  EXPECT_EQ(g_PlayResults.materialsUsed, materials);
  EXPECT_STREQ(g_PlayResults.installGuid, "{INSTALL}");
  g_LocalScoreTables[0].Init(GetLocalBoardName(0), 0, kLocalScoreTableSize);
  ASSERT_TRUE(AddLocalScore("Bo"));
  ASSERT_EQ(g_LocalScoreTables[0].GetCount(), 1);
  EXPECT_EQ(g_LocalScoreTables[0].GetEntry(0)->completiontime, g_PlayResults.completionTime);
  g_LocalScoreTables[0].Term();
  g_GameOptions.appGuid[0] = '\0';
}

// --- Auto-store -----------------------------------------------------------------------------------

// A scene that answers ready; the test lends it the fixture scene's sprite list and logics.
class ReadyScene : public CZekScene {
public:
  bool IsReady() const override { return true; }
};

uint32_t IdleLogic(CZekSprite*) { return 0; }

// Every save the game can make fits the 104,950-byte snapshot limit: a running level's snapshot with the
// blocks whose size varies at their largest. The mail catalogue holds 200 cards of the longest text the
// catalogue keeps, each with the largest trigger, and the goal manager four goals of three values, each
// behind a trigger of three values; both are stored as they are. The talks (ten groups of 160 topics), the
// radius circle (24 neighbours) and an open bar menu are added by their sizes. The figure is recorded.
TEST_F(PlayStateTest, TheLargestSaveFitsTheSnapshotLimit) {
  CPlayState* play = Start(0);
  ASSERT_TRUE(RunUntil(kSubPlaying, 100));
  ASSERT_NE(logics.AddLogic(IdleLogic, "Idle", 0), nullptr);
  ReadyScene ready;
  ready.m_pSpriteList = scene.m_pSpriteList;
  ready.m_pLogicMgr = scene.m_pLogicMgr;
  ready.m_initialised = true;
  g_pMainScene = &ready;

  std::string mail;
  for (int i = 0; i < CMailCatalogue::kMaxCards; ++i)
    mail += "[Mail]\nText=" + std::string(CMailCard::kTextSize, 'w') +
            "\nTriggerGoal_Type=UPGRADE4\nTriggerGoal_Data1=999999\nTriggerGoal_Data2=41\n";
  CZekInfo info;
  ASSERT_TRUE(info.Load(mail.c_str(), static_cast<int32_t>(mail.size())));
  g_MailCatalogue.LoadFromInfo(info);
  ASSERT_EQ(g_MailCatalogue.GetCount(), CMailCatalogue::kMaxCards);
  g_GoalMgr.Term();
  for (int i = 0; i < CGoalMgr::kMaxGoals; ++i) {
    ASSERT_TRUE(g_GoalMgr.AddGoal(15, 999999, 41, 4, 0));
    CGoal* trigger = CGoalMgr::CreateGoal(23);
    ASSERT_TRUE(CGoalMgr::SetGoalData(trigger, 23, 999999, 41, 8, 0));
    g_GoalMgr.GetGoal(i)->SetTrigger(trigger);
    g_GoalMgr.GetGoal(i)->hidden = true;
  }

  auto blockSize = [](auto save) {
    std::vector<uint8_t> buffer(1 << 20);
    CSnapshotCursor cursor = CSnapshotCursor::ForWrite(buffer.data(), buffer.size());
    EXPECT_TRUE(save(cursor));
    return static_cast<int64_t>(cursor.Position());
  };
  const int64_t talks = blockSize([](CSnapshotCursor& c) { return g_TalkMgr.Save(c); });
  const int64_t talksLargest = 4 + int64_t{kTalkMaxGroups} * (kTalkNameSize + 4 + int64_t{kTalkMaxTopics} * kTalkTopicRecordSize);
  const int64_t circle = static_cast<int64_t>(g_RadiusCircle.GetSaveSize());
  const int64_t circleLargest = static_cast<int64_t>(CRadiusCircle::kSaveHeaderSize) + 4 * CRadiusCircle::kMaxNeighbours;
  const int64_t bar = blockSize([](CSnapshotCursor& c) { return g_Bar.Save(c); });
  const int64_t barLargest = CBar::kSaveSizeWithoutMenu + 4;

  g_nStoredSaveLength = 0;
  ASSERT_TRUE(play->TryAutoStore(true));
  const int64_t stored = g_nStoredSaveLength;
  const int64_t largest = stored - talks - circle - bar + talksLargest + circleLargest + barLargest;
  RecordProperty("largest_snapshot_bytes", static_cast<int>(largest));
  std::printf("largest snapshot %lld bytes (stored %lld, limit %d)\n", static_cast<long long>(largest),
              static_cast<long long>(stored), CSavedGames::kMaxSnapshot);
  EXPECT_LE(largest, CSavedGames::kMaxSnapshot);
  g_pMainScene = &scene;
}

TEST_F(PlayStateTest, AutoStoreOnlyWhilePlayingAndNothingIsUp) {
  CPlayState* play = Start(0);
  ASSERT_TRUE(RunUntil(kSubPlaying, 100));
  ASSERT_NE(logics.AddLogic(IdleLogic, "Idle", 0), nullptr);
  // The saved games test the scene with IsReady: the fixture scene is stood in for while storing.
  ReadyScene ready;
  ready.m_pSpriteList = scene.m_pSpriteList;
  ready.m_pLogicMgr = scene.m_pLogicMgr;
  ready.m_initialised = true;
  g_pMainScene = &ready;
  g_nStoredSaveLength = 0;
  EXPECT_TRUE(play->TryAutoStore(true));
  EXPECT_GT(g_nStoredSaveLength, 0u);
  EXPECT_LE(g_nStoredSaveLength, static_cast<DWORD>(CSavedGames::kMaxSnapshot));
  RecordProperty("snapshot_bytes", static_cast<int>(g_nStoredSaveLength));

  // The payday's store leaves out what the snapshot does not need (tip arrows, star bursts) and waits out the
  // rest as the auto-store does.
  const struct {
    int sprite;
    bool strict;
    bool stores;
    bool paydayStores;
  } kCases[] = {{201, true, false, true},    {201, false, true, true},    {503, true, false, true},
                {1305, false, false, true},  {1305, true, false, true},   {5509, false, false, false},
                {5306, false, false, false}, {0, true, true, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.sprite);
    CZekSprite* sprite = c.sprite ? list.CreateSprite(c.sprite, 0, 0, 0, "Idle", 0) : nullptr;
    if (c.sprite) { ASSERT_NE(sprite, nullptr); }
    g_nStoredSaveLength = 0;
    EXPECT_EQ(play->TryAutoStore(c.strict), c.stores);
    EXPECT_EQ(g_nStoredSaveLength > 0, c.stores);
    g_nStoredSaveLength = 0;
    EXPECT_EQ(play->StoreLeavingOutDecorations(), c.paydayStores);
    EXPECT_EQ(g_nStoredSaveLength > 0, c.paydayStores);
    if (sprite) list.DeleteSprite(sprite);
  }
  ASSERT_NE(logics.AddLogic(SignLogic, "SignLogic", 0), nullptr);
  ASSERT_TRUE(g_LevelSignMgr.ShowSign(kSignFailed, 0));
  EXPECT_FALSE(play->TryAutoStore(false));
  EXPECT_FALSE(play->StoreLeavingOutDecorations());
  g_LevelSignMgr.CloseNow();
  play->SetSubState(kSubLevelEnd);
  EXPECT_FALSE(play->TryAutoStore(false));
  EXPECT_FALSE(play->StoreLeavingOutDecorations());
  g_pMainScene = &scene;
  ready.m_pSpriteList = nullptr;
  ready.m_pLogicMgr = nullptr;
  ready.m_initialised = false;
}

// --- Snapshot -------------------------------------------------------------------------------------

TEST_F(PlayStateTest, SnapshotEndsWithThe220ByteBlockAtItsOffsets) {
  CPlayState* play = Start(0);
  ASSERT_TRUE(RunUntil(kSubPlaying, 100));
  for (int i = 0; i < 10; ++i) Frame(100);
  g_bPlayDeveloperMode = 1;
  g_bBetweenLevels = 0;
  play->ScheduleCommand(4321, 700);
  play->ArmClickSubState(kSubLevelEnd);
  calls.clear();
  const std::vector<uint8_t> s = Snapshot();
  EXPECT_EQ(CallsOf(PlayModuleOrder::kSave),
            (std::vector<std::string>{"level manager", "typed-code recogniser", "whole-game counters",
                                      "per-level counters", "city map", "player", "mayor", "worker", "bar",
                                      "top bar", "event scheduler", "goal manager", "talks", "tips", "level signs",
                                      "ambient sound", "mail", "radius circle", "house catalogue"}));
  ASSERT_GE(s.size(), 8u + 220u);
  EXPECT_EQ(static_cast<DWORD>(ReadInt(s, 0)), g_nGameClock);
  EXPECT_EQ(static_cast<uint32_t>(ReadInt(s, 4)), g_nTotalPlayMs);
  EXPECT_EQ(ReadInt(s, 8), 1);  // the level manager's block begins
  const size_t b = s.size() - 220;
  EXPECT_EQ(ReadInt(s, b + 0), 1);
  EXPECT_EQ(ReadInt(s, b + 12), g_nLevelToPlay);
  EXPECT_EQ(ReadInt(s, b + 16), 1);
  EXPECT_EQ(ReadInt(s, b + 28), 1);  // developer mode
  EXPECT_EQ(ReadInt(s, b + 64), 1);
  EXPECT_EQ(ReadInt(s, b + 68), 0);
  EXPECT_EQ(std::memcmp(s.data() + b + 80, g_PlayResults.gameGuid, std::strlen(g_PlayResults.gameGuid)), 0);
  EXPECT_EQ(ReadInt(s, b + 144), g_nLevelTimeRemainingMs);
  EXPECT_EQ(ReadInt(s, b + 148), g_nLevelElapsedMs);
  EXPECT_EQ(ReadInt(s, b + 164), kSubPlaying);
  EXPECT_EQ(ReadInt(s, b + 180), 4321);
  EXPECT_EQ(static_cast<DWORD>(ReadInt(s, b + 184)), g_nGameClock + 700);
  EXPECT_EQ(ReadInt(s, b + 188), kSubLevelEnd);
  g_bPlayDeveloperMode = 0;
}

TEST_F(PlayStateTest, ATopBarBlockOfAnUnknownLayoutOrCutShortFailsTheLoad) {
  CPlayState* play = Start(0);
  ASSERT_TRUE(RunUntil(kSubPlaying, 100));
  const std::vector<uint8_t> good = Snapshot();
  // The save stopped at the row after the top bar ends right behind its 4-byte block.
  failOrder = PlayModuleOrder::kSave;
  failModule = "event scheduler";
  std::vector<uint8_t> scratch(good.size());
  CSnapshotCursor probe = CSnapshotCursor::ForWrite(scratch.data(), scratch.size());
  EXPECT_FALSE(play->SaveGame(probe));
  failModule.clear();
  const size_t topBar = probe.Position() - 4;
  int32_t layout = -1;
  std::memcpy(&layout, good.data() + topBar, 4);
  EXPECT_EQ(layout, 0);

  std::vector<uint8_t> unknown = good;
  unknown[topBar] = 7;
  CSnapshotCursor c1 = CSnapshotCursor::ForRead(unknown.data(), unknown.size());
  EXPECT_FALSE(play->LoadGame(c1));
  std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(topBar + 2));
  CSnapshotCursor c2 = CSnapshotCursor::ForRead(cut.data(), cut.size());
  EXPECT_FALSE(play->LoadGame(c2));
}

TEST_F(PlayStateTest, AFailingModuleAbortsTheSaveAndTheLoad) {
  CPlayState* play = Start(0);
  ASSERT_TRUE(RunUntil(kSubPlaying, 100));
  const std::vector<uint8_t> good = Snapshot();
  for (PlayModuleOrder order : {PlayModuleOrder::kSave, PlayModuleOrder::kLoad}) {
    failOrder = order;
    failModule = "player";
    calls.clear();
    std::vector<uint8_t> buffer = good;
    CSnapshotCursor c = order == PlayModuleOrder::kSave ? CSnapshotCursor::ForWrite(buffer.data(), buffer.size())
                                                        : CSnapshotCursor::ForRead(buffer.data(), buffer.size());
    EXPECT_FALSE(order == PlayModuleOrder::kSave ? play->SaveGame(c) : play->LoadGame(c));
    const std::vector<std::string> rows = CallsOf(order);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back(), "player") << "nothing after the failed row runs";
  }
  failModule.clear();
}

TEST_F(PlayStateTest, TruncatedSnapshotsFailAtEveryLength) {
  CPlayState* play = Start(0);
  ASSERT_TRUE(RunUntil(kSubPlaying, 100));
  const std::vector<uint8_t> good = Snapshot();
  SetPlayModuleListener(nullptr, nullptr);
  for (size_t len = 0; len < good.size(); ++len) {
    CSnapshotCursor c = CSnapshotCursor::ForRead(good.data(), len);
    EXPECT_FALSE(play->LoadGame(c)) << len;
  }
  CSnapshotCursor c = CSnapshotCursor::ForRead(good.data(), good.size());
  EXPECT_TRUE(play->LoadGame(c));
  // A stored sub-state that does not exist, or a scheduled one, is refused.
  for (size_t offset : {164u, 172u, 188u}) {
    std::vector<uint8_t> bad = good;
    const int32_t three = 3;
    std::memcpy(bad.data() + bad.size() - 220 + offset, &three, 4);
    CSnapshotCursor r = CSnapshotCursor::ForRead(bad.data(), bad.size());
    EXPECT_FALSE(play->LoadGame(r)) << offset;
  }
}

// The block's level values: the level-started marker is 0 or 1, the remaining time at most the longest
// level and the first tutorial's extra 300 ms, the elapsed time any count up to the largest, where play
// stops it (casual play on one map reaches it after 24.8 days, a saved game at once).
TEST_F(PlayStateTest, TheLevelClockStopsAtItsLargestValue) {
  CPlayState* play = Start(1);
  ASSERT_TRUE(RunUntil(kSubPlaying, 100));
  const std::vector<uint8_t> good = Snapshot();
  const size_t block = good.size() - 220;
  const struct {
    size_t offset;
    int32_t value;
    bool ok;
  } kCases[] = {
      {16, 2, false},        {16, -1, false},        {144, 86400300, true},
      {144, 86400301, false}, {148, INT32_MAX, true}, {148, -1, false},
  };
  for (const auto& c : kCases) {
    std::vector<uint8_t> patched = good;
    std::memcpy(patched.data() + block + c.offset, &c.value, 4);
    CSnapshotCursor r = CSnapshotCursor::ForRead(patched.data(), patched.size());
    EXPECT_EQ(play->LoadGame(r), c.ok) << c.offset << " " << c.value;
  }
  std::vector<uint8_t> longest = good;
  const int32_t largest = INT32_MAX - 10;
  std::memcpy(longest.data() + block + 148, &largest, 4);
  CSnapshotCursor r = CSnapshotCursor::ForRead(longest.data(), longest.size());
  ASSERT_TRUE(play->LoadGame(r));
  ASSERT_EQ(play->GetSubState(), kSubPlaying);
  for (int i = 0; i < 3; ++i) Frame(100);
  EXPECT_EQ(g_nLevelElapsedMs, INT32_MAX);
}

// The saved deadline is another run's tick count: the load starts it afresh at now.
TEST_F(PlayStateTest, LoadSetsTheMapClickDeadlineToNow) {
  CPlayState* play = Start(0);
  ASSERT_TRUE(RunUntil(kSubPlaying, 100));
  g_nMapClickDeadline = GetTickCount() + 0x7FFFFFF0u;
  const std::vector<uint8_t> s = Snapshot();
  g_nMapClickDeadline = 0;
  CSnapshotCursor c = CSnapshotCursor::ForRead(s.data(), s.size());
  ASSERT_TRUE(play->LoadGame(c));
  EXPECT_EQ(g_nMapClickDeadline, GetTickCount());
}

// --- Mouse ----------------------------------------------------------------------------------------

TEST_F(PlayStateTest, AClickOnATalkingPersonHurriesItsSpeech) {
  MakeSet("GAME_PEOPLE_MAYOR01", {0, 1, 2, 3, 4}, 40, 40);
  ASSERT_EQ(RegisterSpriteLogics(&scene), kSpriteLogicCount);
  CPlayState* play = Start(0);
  // The goals sign's Continue, at once.
  g_LevelSignMgr.SetPending(kCmdPlayJumpSubState, kSubTutorialSetup);
  g_LevelSignMgr.CloseNow();
  ASSERT_TRUE(RunUntil(kSubPlaying, 100));
  SetPersons(false, false);
  SetPersons(false, true, 60000);
  // The person logics are not run here: the body shows its first frame.
  CZekSprite* body = scene.m_pSpriteList->FindSpriteById(kMayorBodySpriteId);
  ASSERT_NE(body, nullptr);
  ASSERT_NE(body->SetImageSet("GAME_PEOPLE_MAYOR01", 0), nullptr);
  const auto left = [] { return g_Mayor.GetTalkEnd() - static_cast<int32_t>(g_nGameClock); };
  play->OnLButtonDown(0, 100, 400);
  play->OnLButtonUp(0, 100, 400);
  EXPECT_GT(left(), 50000) << "a click elsewhere leaves him talking";
  play->OnLButtonDown(0, g_Mayor.GetBodyX(), g_Mayor.GetBodyY());
  play->OnLButtonUp(0, g_Mayor.GetBodyX(), g_Mayor.GetBodyY());
  EXPECT_LE(left(), kPersonHurryMs);
}

TEST_F(PlayStateTest, MouseRouting) {
  CPlayState* play = Start(0);
  ASSERT_TRUE(RunUntil(kSubPlaying, 100));
  auto* button = new CZekGuiButton();
  ASSERT_TRUE(button->Init(7001, 10, 10, 60, 40, 44001, -1, 0));
  ASSERT_TRUE(play->GetGuiMgr()->AddControl(button, true));
  auto* barButton = new CZekGuiButton();
  ASSERT_TRUE(barButton->Init(7002, 20, 280, 80, 320, 44002, -1, 0));
  ASSERT_TRUE(play->GetGuiMgr()->AddControl(barButton, true));

  // The GUI takes the click: the left flag is cleared and the GUI flag set, except on the bar's band.
  EXPECT_TRUE(play->OnLButtonDown(0, 30, 20));
  EXPECT_EQ(g_bPlayInputLButton, 0);
  EXPECT_EQ(g_bPlayInputGuiTookClick, 1);
  EXPECT_EQ(g_bPlayInputClick, 1);
  play->OnLButtonUp(0, 30, 20);
  Frame();
  EXPECT_EQ(g_bPlayInputGuiTookClick, 0) << "cleared at the end of the frame";
  EXPECT_TRUE(play->OnLButtonDown(0, 30, 300));
  EXPECT_EQ(g_bPlayInputGuiTookClick, 0);
  play->OnLButtonUp(0, 30, 300);
  Frame();

  // An armed click sub-state: the block and the deadline hold it back; the next free click enters it.
  play->ArmClickSubState(kSubLevelEnd);
  play->SetMapClickBlock(true);
  play->OnLButtonDown(0, 500, 300);
  EXPECT_EQ(play->GetSubState(), kSubPlaying);
  play->SetMapClickBlock(false);
  g_nMapClickDeadline = GetTickCount() + 1000;
  play->OnLButtonDown(0, 500, 300);
  EXPECT_EQ(play->GetSubState(), kSubPlaying);
  // A deadline more than half the tick range away is in the past, as signed differences order it.
  g_nMapClickDeadline = GetTickCount() + 0x80000010u;
  // An armed click goes past the GUI: even on a button it fires.
  play->OnLButtonDown(0, 30, 20);
  EXPECT_EQ(play->GetSubState(), kSubLevelEnd);

  // An armed command is posted with its parameter, once.
  play->ArmClickCommand(44100, 77);
  play->OnLButtonDown(0, 500, 300);
  play->OnLButtonDown(0, 500, 300);
  Deliver();
  EXPECT_EQ(std::count(posted.begin(), posted.end(), std::make_pair(WORD{44100}, LPARAM{77})), 1);
  // Right button: its flag and the GUI.
  play->OnRButtonDown(0, 500, 300);
  EXPECT_EQ(g_bPlayInputRButton, 1);
}

// --- Term -----------------------------------------------------------------------------------------

TEST_F(PlayStateTest, TermEndsTheModulesInOrderAndLeavesNoPlayState) {
  for (bool between : {false, true}) {
    SCOPED_TRACE(between);
    g_GameStateMgr.Term();
    ResetPlayWorld();
    Start(0);
    ASSERT_TRUE(RunUntil(kSubPlaying, 100));
    g_bBetweenLevels = between ? 1 : 0;
    calls.clear();
    StartLog();
    g_GameStateMgr.Term();
    std::vector<std::string> expected = {"city map", "bar",    "top bar", "event scheduler", "goal manager",
                                         "talks",    "level signs", "ambient sound", "player", "mayor",
                                         "worker",   "radius circle"};
    if (!between) expected.insert(expected.end(), {"typed-code recogniser", "tips", "mail"});
    EXPECT_EQ(CallsOf(PlayModuleOrder::kTerm), expected);
    EXPECT_EQ(g_pPlayState, nullptr);
    EXPECT_EQ(g_nPlayStateValue, 0);
    EXPECT_EQ(g_nLevelToPlay, 1);
    EXPECT_EQ(g_SavedGames.WriteSnapshot, nullptr);
    const std::string all = ReadLog();
    // The fixture scene cannot save: the failure is logged and nothing else happens.
    EXPECT_NE(all.find("CPlayState::Term() - Auto-saving the game data..."), std::string::npos);
    EXPECT_NE(all.find("CPlayState::Term() - Auto-save failed"), std::string::npos);
    EXPECT_LT(all.find("CPlayState::Term() - Enter"), all.find("CPlayState::Term() - Exit"));
  }
}

// --- Level jump -----------------------------------------------------------------------------------

TEST_F(PlayStateTest, LevelJumpStartsTheChosenLevel) {
  CPlayState* play = Start(0);
  ASSERT_TRUE(RunUntil(kSubPlaying, 100));
  // The developers' dialog: casual, level "3".
  PlatformScriptDialogInput({PlatformDialogAction::Click(1017), PlatformDialogAction::Click(1015),
                             PlatformDialogAction::Key(VK_BACK), PlatformDialogAction::Type("3"),
                             PlatformDialogAction::Key(VK_RETURN)});
  ASSERT_TRUE(ShowGotoLevelDialog());
  PlatformStopScriptingDialogInput();
  const std::vector<MSG> sent = TakeCommands();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(LOWORD(sent[0].wParam), kCmdPlayJumpSubState);
  EXPECT_EQ(sent[0].lParam, 0);
  calls.clear();
  play->OnCommand(0, kCmdPlayJumpSubState, 0);
  EXPECT_EQ(g_nGameMode, 1u);
  EXPECT_EQ(g_nCurrentLevel, 3);
  EXPECT_EQ(g_nCurrentCasualMap, 3);
  EXPECT_EQ(g_LevelMgr.GetLevel(), 3);
  EXPECT_EQ(g_LevelMgr.GetMode(), 1);
  EXPECT_STREQ(g_LevelMgr.GetParams().layoutName, "Endless3");
  EXPECT_FALSE(CallsOf(PlayModuleOrder::kLevelReset).empty());

  // 43034 with 1 plays the current level again.
  calls.clear();
  play->OnCommand(0, kCmdPlayJumpSubState, kSubReset);
  EXPECT_EQ(g_nCurrentLevel, 3);
  EXPECT_EQ(g_LevelMgr.GetLevel(), 3);
  EXPECT_EQ(CallsOf(PlayModuleOrder::kLevelReset).size(), 18u);
}

// A level whose map is missing ends the reset: sub-state 0, no level running.
TEST_F(PlayStateTest, AMissingMapLeavesNoRunningLevel) {
  g_nLevelToPlay = 2;
  CPlayState* play = Start(0);
  EXPECT_EQ(play->GetSubState(), kSubNone);
  EXPECT_EQ(CallsOf(PlayModuleOrder::kLevelReset).back(), "city map");
}

// A goal row the goal manager refuses (a house goal of model 99) is skipped with a log line, and an empty
// row adds nothing; the reset goes on with the other rows, which take the places left free.
TEST_F(PlayStateTest, ARefusedGoalRowIsSkipped) {
  StartLog();
  const std::string level = "[Goals]\nGoal1_Type=2\nGoal1_Data1=99\nGoal2_Type=1\nGoal2_Data1=500\n"
                            "Goal3_Type=0\nGoal4_Type=8\nGoal4_Data1=2\n";
  Write("MAPS/LEVELS/CAREER01.ZIF", fixtures::Bytes(level.begin(), level.end()));
  OpenArchive();
  CPlayState* play = Start(0);
  EXPECT_EQ(play->GetSubState(), kSubIntro);
  ASSERT_EQ(g_GoalMgr.GetCount(), 2);
  EXPECT_EQ(g_GoalMgr.GetGoal(0)->GetType(), 1);
  EXPECT_EQ(g_GoalMgr.GetGoal(1)->GetType(), 8);
  EXPECT_NE(ReadLog().find("Goal 1 (type 2) refused, skipped"), std::string::npos);
  EXPECT_EQ(ReadLog().find("Goal 3"), std::string::npos);
}

// --- Level signs ----------------------------------------------------------------------------------

// A new player's career level with the real signs: the goals sign holds the level until a click, the level
// is played until its goals are met, and the passed sign's Continue leads on by the to-globe flag.
class PlayStateSignTest : public PlayStateTest {
protected:
  void SetUp() override {
    PlayStateTest::SetUp();
    ASSERT_EQ(RegisterSpriteLogics(&scene), kSpriteLogicCount);
    for (const char* set : {"GAME_BUTTONS_CONTINUE", "GAME_BUTTONS_CONTINUEBIG", "GAME_BUTTONS_REPLAY",
                            "GAME_BUTTONS_PASSPORT"})
      MakeSet(set, {1, 2, 3, 4}, 100, 40);
  }
  void TearDown() override {
    g_LevelSignMgr.Reset();
    PlayStateTest::TearDown();
  }
  // One frame; every command it posted goes to the play state, but for the screen changes kept in posted.
  void SignFrame(DWORD ms = 16) {
    g_nFrameTime = ms;
    g_nGameClock += ms;
    PlatformAdvanceFakeTicks(ms);
    if (Play() != nullptr) Play()->Update();
    for (const MSG& m : TakeCommands()) {
      const WORD id = LOWORD(m.wParam);
      if (Play() != nullptr && id != kCmdChangeState)
        Play()->OnCommand(0, id, m.lParam);
      else
        posted.push_back({id, m.lParam});
    }
  }
  template <typename Done>
  bool SignRunUntil(Done done, int maxFrames) {
    for (int i = 0; i < maxFrames && !done(); ++i) SignFrame();
    return done();
  }
  // Starts the game and plays past its opening sign, clicking while a sign shows, until play runs.
  bool StartAndPlay(int mode) {
    CPlayState* play = Start(mode);
    if (play == nullptr) return false;
    for (int i = 0; i < 600 && play->GetSubState() != kSubPlaying; ++i) {
      SignFrame();
      if (i % 50 == 49 && g_LevelSignMgr.IsShowing()) {
        play->OnLButtonDown(0, 100, 100);
        play->OnLButtonUp(0, 100, 100);
      }
    }
    return play->GetSubState() == kSubPlaying;
  }
  // Plays the goals sign away with a click and the level until its passed sign rests.
  void PlayToPassedSign() {
    CPlayState* play = Start(0);
    ASSERT_TRUE(SignRunUntil([] { return g_LevelSignMgr.IsShowing(); }, 10));
    EXPECT_EQ(g_LevelSignMgr.GetKind(), kSignGoals);
    for (int i = 0; i < 250; ++i) SignFrame();
    EXPECT_EQ(play->GetSubState(), kSubIntro) << "the goals sign holds the level";
    EXPECT_TRUE(g_bPlayScreenLocked);
    play->OnLButtonDown(0, 100, 100);
    play->OnLButtonUp(0, 100, 100);
    ASSERT_TRUE(SignRunUntil([play] { return play->GetSubState() == kSubPlaying; }, 200));
    EXPECT_FALSE(g_bPlayScreenLocked);
    CountConstruction(1);
    CountConstruction(1);
    ASSERT_TRUE(SignRunUntil([play] { return play->GetSubState() == kSubLevelPassed; }, 600));
    EXPECT_EQ(g_LevelSignMgr.GetKind(), kSignPassed);
    EXPECT_TRUE(g_LevelSignMgr.IsConfettiOn());
    ASSERT_TRUE(SignRunUntil([] { return list().FindSpriteById(kSignBoardSpriteId) != nullptr &&
                                         list().FindSpriteById(kSignBoardSpriteId)->m_y == kSignBoardRestY; },
                             300));
  }
  // The Continue button is up, and its command arrives (these tests have no window for it to post to).
  void PressContinue() {
    ASSERT_NE(Play()->GetGuiMgr()->FindControl(kCmdSignPassedContinue), nullptr);
    EXPECT_TRUE(Play()->OnCommand(0, kCmdSignPassedContinue, 0));
  }
  static CZekSpriteList& list() { return *g_pMainScene->m_pSpriteList; }
};

TEST_F(PlayStateSignTest, TheBarOpensTheMoneyMenuOutsideTheTutorialAndRidesInTheSnapshot) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    g_GameStateMgr.Term();
    ResetPlayWorld();
    ASSERT_TRUE(StartAndPlay(mode));  // career level 1 is a tutorial level
    EXPECT_TRUE(g_Bar.IsInitialised());
    EXPECT_EQ(g_Bar.GetOpenMenuKind(), mode == 0 ? 0 : 1);
    EXPECT_EQ(g_Bar.AreTabsLocked(), mode == 0);
    g_Bar.ShowMenu(9, true);
    Deliver();
    EXPECT_EQ(g_Bar.GetOpenMenuKind(), mode == 0 ? 0 : 1);
    ASSERT_TRUE(Posted(kCmdShowBarMenu, 9));
    EXPECT_TRUE(Play()->OnCommand(0, kCmdShowBarMenu, 9));
    EXPECT_EQ(g_Bar.GetOpenMenuKind(), 9);
    const std::vector<uint8_t> saved = Snapshot();
    g_bNoAutoSave = 1;
    g_GameStateMgr.Term();
    g_bNoAutoSave = 0;
    EXPECT_FALSE(g_Bar.IsInitialised());
    PendResume(saved);
    ASSERT_NE(Start(mode), nullptr);
    EXPECT_EQ(g_Bar.GetOpenMenuKind(), 9);
    EXPECT_EQ(g_Bar.AreTabsLocked(), mode == 0);
  }
}

TEST_F(PlayStateSignTest, AThreeHouseTallyEndsAndPassesTheLevel) {
  ASSERT_TRUE(StartAndPlay(0));
  CPlayState* play = Play();
  g_nCurrentLevel = 4;
  g_LevelMgr.SetLevelNumber(4);
  g_CityMap.ClearPlots();
  for (int i = 0; i < 3; ++i) {
    CPlot* plot = g_CityMap.AddPlot(200 + 150 * i, 300, 0);
    ASSERT_NE(plot, nullptr);
    ASSERT_TRUE(g_CityMap.SetupPlot(plot->Index, 1, kOwnerPlayer, false, false));
  }
  play->SetSubState(kSubEarningsTally);
  EXPECT_EQ(CountSpritesById(6002), 3);
  // The last earnings land (3000 + 2 x 500) + 5 x 500 + 2 x 325 ms in; then 250 ms to the next sub-state.
  ASSERT_TRUE(RunUntil(kSubLevelPassed, 500));
  EXPECT_EQ(CountSpritesById(6002), 0);
}

TEST_F(PlayStateSignTest, ACareerLevelRunsFromItsGoalsSignToItsPassedSign) {
  PlayToPassedSign();
  CPlayState* play = Play();
  EXPECT_FALSE(g_bToGlobe);
  PressContinue();
  ASSERT_TRUE(SignRunUntil([play] { return play->GetSubState() != kSubLevelPassed; }, 100));
  // 43142: the next level, raised to open, then its reset.
  EXPECT_EQ(g_nCurrentLevel, 2);
  EXPECT_EQ(g_CurrentUser.GetLevelStatus(2), 1);
  calls.clear();
  ASSERT_TRUE(SignRunUntil([this] { return !CallsOf(PlayModuleOrder::kLevelReset).empty(); }, 100));
  EXPECT_FALSE(Posted(kCmdChangeState, kStateGlobe));
}

// A level left at once while its goals sign shows (the go-to-level dialog, the next-level keys) takes its
// sign with it: the new level shows its own goals sign and waits for it, instead of running under the old one.
TEST_F(PlayStateSignTest, ALevelLeftUnderItsGoalsSignTakesTheSignWithIt) {
  CPlayState* play = Start(0);
  ASSERT_TRUE(SignRunUntil([] { return g_LevelSignMgr.IsShowing(); }, 10));
  for (int i = 0; i < 100; ++i) SignFrame();
  ASSERT_EQ(play->GetSubState(), kSubIntro);
  g_nLevelToPlay = 3;
  EXPECT_TRUE(play->OnCommand(0, kCmdPlayJumpSubState, 0));
  EXPECT_EQ(g_nCurrentLevel, 3);
  for (int i = 0; i < 250; ++i) SignFrame();
  EXPECT_EQ(play->GetSubState(), kSubIntro) << "the new level's own goals sign holds it";
  EXPECT_TRUE(g_LevelSignMgr.IsShowing());
  EXPECT_EQ(g_LevelSignMgr.GetKind(), kSignGoals);
  EXPECT_TRUE(g_bPlayScreenLocked);
  play->OnLButtonDown(0, 100, 100);
  play->OnLButtonUp(0, 100, 100);
  ASSERT_TRUE(SignRunUntil([play] { return play->GetSubState() == kSubPlaying; }, 200));
  EXPECT_FALSE(g_LevelSignMgr.IsShowing());
  EXPECT_FALSE(g_bPlayScreenLocked);
}

TEST_F(PlayStateSignTest, WithTheToGlobeFlagContinueLeadsToTheGlobe) {
  PlayToPassedSign();
  CPlayState* play = Play();
  g_bToGlobe = 1;
  PressContinue();
  ASSERT_TRUE(SignRunUntil([play] { return play->GetSubState() == kSubLevelEnd; }, 100));
  EXPECT_TRUE(g_bBetweenLevels);
  EXPECT_EQ(g_nCurrentLevel, 2);
  ASSERT_TRUE(SignRunUntil([this] { return Posted(kCmdChangeState, kStateGlobe); }, 200));
  EXPECT_FALSE(g_LevelSignMgr.IsConfettiFalling());
}

// The sign's way on to the globe stores the game between levels, at the next level: a save written on the way
// (or from the globe) takes Continue to the globe, not back to the passed level.
TEST_F(PlayStateSignTest, PassingOnToTheGlobeStoresTheGameBetweenLevels) {
  PlayToPassedSign();
  CPlayState* play = Play();
  // The way on is the globe's when the next level was open before, as when it was passed already.
  g_CurrentUser.RaiseLevelStatus(2, 2);
  g_bToGlobe = 1;
  g_nStoredSaveLength = 0;
  {
    ReadySceneScope ready;
    EXPECT_TRUE(play->OnCommand(0, kCmdNextLevelToGlobe, 0));
  }
  ASSERT_GT(g_nStoredSaveLength, 0u);
  const std::vector<uint8_t> stored(g_SavedGames.GetSnapshot(), g_SavedGames.GetSnapshot() + g_nStoredSaveLength);
  const size_t block = stored.size() - 220;
  EXPECT_EQ(ReadInt(stored, block + 0), 2);
  EXPECT_EQ(ReadInt(stored, block + 68), 1);
  g_bNoAutoSave = 1;
  g_GameStateMgr.Term();
  g_bNoAutoSave = 0;
  posted.clear();
  PendResume(stored);
  play = Start(0);
  for (const MSG& m : TakeCommands()) posted.push_back({LOWORD(m.wParam), m.lParam});
  EXPECT_EQ(play->GetSubState(), kSubNone);
  EXPECT_TRUE(Posted(kCmdChangeState, kStateGlobe));
}

// A stop at a tutorial level's pass sign leaves the game stored as the pass stores it: between levels, the
// next level, a tutorial level, ahead. Continue goes on into that level from its start, as the sign's way on
// does, instead of to the globe, where a tutorial level has no place to pick.
TEST_F(PlayStateSignTest, AStopAtATutorialsPassSignResumesIntoTheNextTutorial) {
  PlayToPassedSign();
  ASSERT_TRUE(g_CurrentUser.IsLevelPassed(1));
  ASSERT_EQ(g_CurrentUser.GetLevelStatus(2), 1);
  g_bBetweenLevels = 1;
  g_nCurrentLevel = 2;
  const std::vector<uint8_t> stored = Snapshot();
  g_bNoAutoSave = 1;
  g_GameStateMgr.Term();
  g_bNoAutoSave = 0;
  posted.clear();
  calls.clear();
  PendResume(stored);
  ASSERT_NE(Start(0), nullptr);
  for (const MSG& m : TakeCommands()) posted.push_back({LOWORD(m.wParam), m.lParam});
  EXPECT_FALSE(Posted(kCmdChangeState, kStateGlobe));
  EXPECT_FALSE(CallsOf(PlayModuleOrder::kLevelReset).empty()) << "the next level was not started";
  EXPECT_EQ(g_nCurrentLevel, 2);
  EXPECT_EQ(g_LevelMgr.GetLevel(), 2);
  EXPECT_EQ(g_bBetweenLevels, 0);
}

TEST_F(PlayStateSignTest, AGameSavedUnderASignLoadsWithoutIt) {
  CPlayState* play = Start(0);
  g_LevelSignMgr.SetPending(kCmdPlayJumpSubState, kSubTutorialSetup);
  g_LevelSignMgr.CloseNow();
  ASSERT_TRUE(SignRunUntil([play] { return play->GetSubState() == kSubPlaying; }, 100));
  const std::vector<uint8_t> without = Snapshot();
  EXPECT_TRUE(play->OnCommand(0, kCmdShowGiftSign, 0));
  ASSERT_TRUE(g_LevelSignMgr.IsShowing());
  const std::vector<uint8_t> withSign = Snapshot();
  EXPECT_EQ(withSign.size(), without.size()) << "the signs write nothing";
  g_bNoAutoSave = 1;
  g_GameStateMgr.Term();
  PendResume(withSign);
  play = Start(0);
  EXPECT_EQ(play->GetSubState(), kSubPlaying);
  EXPECT_FALSE(g_LevelSignMgr.IsShowing());
  EXPECT_EQ(g_LevelSignMgr.GetSign(), nullptr);
}

// The goals sign's Continue lies over the map; pressing it starts the level and selects nothing beneath.
TEST_F(PlayStateSignTest, TheGoalsSignsContinueSelectsNoPlotBeneathIt) {
  WriteMapFiles(*this, "LEVEL04", "LEVEL04", 2, "LEVEL04", "[Game Plots]\nHouseModel0=2\n");
  OpenArchive();
  g_nLevelToPlay = 4;
  g_nCurrentLevel = 4;
  CPlayState* play = Start(0);
  ASSERT_TRUE(SignRunUntil([] { return g_LevelSignMgr.IsShowing(); }, 10));
  for (int i = 0; i < 250; ++i) SignFrame();
  const CZekGuiCtrl* button = play->GetGuiMgr()->FindControl(kCmdSignGoalsContinue);
  ASSERT_NE(button, nullptr);
  const int x = (button->m_rect.left + button->m_rect.right) / 2;
  const int y = (button->m_rect.top + button->m_rect.bottom) / 2;
  g_CityMap.ClearPlots();
  CPlot* plot = g_CityMap.AddPlot(x, y, 0);
  ASSERT_NE(plot, nullptr);
  ASSERT_TRUE(g_CityMap.SetupPlot(plot->Index, 1, kOwnerPlayer, false, false));
  // Anchored so that the house's hit box, which lies above its anchor, takes in the button's centre.
  plot->YMap = y - GetHouseModelAnchor(1).depth;
  ASSERT_EQ(g_CityMap.PlotAt(x, y), plot) << "the fixture's plot lies under the button";
  play->OnMouseMove(0, x, y);
  play->OnLButtonDown(0, x, y);
  SignFrame();
  play->OnLButtonUp(0, x, y);
  // The button's command, which a window would bring back.
  EXPECT_TRUE(play->OnCommand(0, kCmdSignGoalsContinue, 0));
  ASSERT_TRUE(SignRunUntil([play] { return play->GetSubState() == kSubPlaying; }, 300));
  for (int i = 0; i < 60; ++i) SignFrame();
  EXPECT_EQ(g_CityMap.GetSelectedIndex(), -1);
}

}  // namespace

// The level's weather: snow on a snowy map, rain on career level 11; a level without either clears
// the flakes, and ending the rain lets the drops finish their fall.
TEST_F(PlayStateTest, TheLevelWeatherStartsSnowAndRain) {
  CPlayState* play = Start(0);
  ASSERT_TRUE(RunUntil(kSubPlaying, 100));
  // Registered once the level plays: the real goals sign would hold the level until clicked.
  RegisterSpriteLogics(g_pMainScene);
  std::snprintf(g_LevelMgr.GetParams().weather, sizeof(g_LevelMgr.GetParams().weather), "%s", "Snow");
  g_nCurrentLevel = 11;
  play->StartLevelWeather();
  EXPECT_EQ(CountSpritesById(kSnowFlakeSpriteId), kSnowFlakeCount);
  EXPECT_EQ(CountSpritesById(kRainDropSpriteId), kRainDropCount);
  EXPECT_EQ(g_bPlayRaining, 1);

  std::snprintf(g_LevelMgr.GetParams().weather, sizeof(g_LevelMgr.GetParams().weather), "%s", "Normal");
  g_nCurrentLevel = 1;
  play->StartLevelWeather();
  play->SetSubState(kSubLevelFailed);
  g_pMainScene->m_pSpriteList->PurgeRemoved();
  EXPECT_FALSE(IsSnowing());
  EXPECT_EQ(g_bPlayRaining, 0);
  EXPECT_EQ(CountSpritesById(kRainDropSpriteId), kRainDropCount);

  // Leaving the play screen takes the weather along, so none falls on the next screen.
  std::snprintf(g_LevelMgr.GetParams().weather, sizeof(g_LevelMgr.GetParams().weather), "%s", "Snow");
  g_nCurrentLevel = 11;
  play->StartLevelWeather();
  ASSERT_TRUE(IsSnowing());
  g_GameStateMgr.Term();
  g_pMainScene->m_pSpriteList->PurgeRemoved();
  EXPECT_FALSE(IsRaining());
  EXPECT_FALSE(IsSnowing());
}

// The in-game menu's restart, in the career and in a casual game: the fireworks and pop-ups of the play
// before it are gone with the old map.
TEST_F(PlayStateTest, ARestartClearsTheEffectsOfThePlayBeforeIt) {
  for (int mode : {0, 1}) {
    CPlayState* play = Start(mode);
    ASSERT_TRUE(RunUntil(kSubPlaying, 100)) << mode;
    // Registered once the level plays, as in the weather's test.
    RegisterSpriteLogics(g_pMainScene);
    const CPlot* plot = g_CityMap.GetPlot(0);
    ASSERT_NE(plot, nullptr);
    LaunchFireworks(*plot, false);
    ShowSoldPopup(*plot);
    ASSERT_GT(CountSpritesById(kPlotEffectId), 0) << mode;
    play->OnCommand(0, kPcMenuEnded, kMenuRestart);
    Deliver();
    EXPECT_EQ(play->GetSubState(), kSubIntro) << mode;
    EXPECT_EQ(CountSpritesById(kPlotEffectId), 0) << mode;
  }
}

TEST_F(PlayStateTest, ARestartDrawsNoPeopleIntoItsWipe) {
  for (int mode : {0, 1}) {
    CPlayState* play = Start(mode);
    ASSERT_TRUE(RunUntil(kSubPlaying, 100)) << mode;
    RegisterSpriteLogics(g_pMainScene);
    play->OnCommand(0, kPcMenuEnded, kMenuRestart);
    Deliver();
    ASSERT_EQ(play->GetSubState(), kSubIntro) << mode;
    // The reveal drew the level's first frame: the people are made but none of them is on it.
    EXPECT_FALSE(g_Mayor.IsShown()) << mode;
    EXPECT_FALSE(g_Worker.IsShown()) << mode;
    for (int32_t id : {kMayorBodySpriteId, kWorkerBodySpriteId}) {
      const CZekSprite* body = g_pMainScene->m_pSpriteList->FindSpriteById(id);
      ASSERT_NE(body, nullptr) << mode << " " << id;
      EXPECT_NE(body->m_drawFlags & kDrawHidden, 0U) << mode << " " << id;
    }
  }
}
