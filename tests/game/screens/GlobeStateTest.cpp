// The globe on the headless game-state scene with tiny pictures and talk files written by the test: the
// map build and its limits, the talk phases on the fake clock, the commands, the hover popups and bad
// input (levels without a place, odd current levels, statuses out of range, missing talks).
#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "GameStateFixture.h"
#include "game/app/SpriteAnimations.h"
#include "engine/graphics/ZekGuiMgr.h"
#include "engine/graphics/ZekLogic.h"
#include "engine/graphics/ZekSprite.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameStateMgr.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/MusicLoader.h"
#include "game/app/StateFactory.h"
#include "game/app/User.h"
#include "game/main/SpriteLogicTable.h"
#include "game/play/LevelMgr.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/playui/TalkMgr.h"
#include "game/screens/GlobeMap.h"
#include "game/screens/GlobeState.h"

namespace {

// A w×h grey PNG with every pixel 0x80; the default is 4×4.
fixtures::Bytes Tiny(int w = 4, int h = 4) {
  return fixtures::Png(w, h, PNG_FORMAT_GRAY, fixtures::Bytes(static_cast<size_t>(w * h), 0x80));
}

// The bytes of the text, without a terminating zero.
fixtures::Bytes Text(const std::string& text) { return fixtures::Bytes(text.begin(), text.end()); }

// A profile whose levels 1..passed are passed and whose next `open` levels are open.
void SetProgress(int passed, int open) {
  // Status 2 marks a passed level and status 1 an open one, with levels counted from 1. For
  // example, (4, 1) passes levels 1 to 4 and opens level 5.
  g_CurrentUser.Reset();
  g_nGameMode = 0;
  for (int level = 1; level <= passed; ++level) g_CurrentUser.AllLevelStatus[level] = 2;
  for (int level = passed + 1; level <= passed + open; ++level) g_CurrentUser.AllLevelStatus[level] = 1;
}

// Fixture for the globe. SetUp writes the button, property, popup, gift and glow pictures and the
// music, but no talks. Each test writes its own talks, and Enter opens the archive.
struct GlobeTest : GameStateFixture {
  void SetUp() override {
    GameStateFixture::SetUp();
    ASSERT_EQ(RegisterSpriteLogics(&scene), kSpriteLogicCount);
    g_MainSceneLinks.m_pMainSoundBank = &bank;
    for (const char* set : {"MENU", "PLAY", "TUTORIAL"})
      for (int frame = 1; frame <= 4; ++frame)
        Write(std::string("GLOBE/IMAGES/BUTTONS/") + set + "/" + std::to_string(frame) + ".PNG", Tiny());
    // One property picture for each of LEVEL01 to LEVEL27.
    for (int n = 1; n <= 27; ++n) {
      char name[64];
      std::snprintf(name, sizeof(name), "GLOBE/IMAGES/PROPERTIES/LEVEL%02d/1.PNG", n);
      Write(name, Tiny());
    }
    // Popup frames 0 to 2 are 8×8; the four status frames use the 4×4 default.
    for (int frame : {0, 1, 2}) Write("GLOBE/IMAGES/PROPPOPUPS/" + std::to_string(frame) + ".PNG", Tiny(8, 8));
    for (int frame = 0; frame <= 3; ++frame) Write("GLOBE/IMAGES/PROPPOPUPS/STATUS/" + std::to_string(frame) + ".PNG", Tiny());
    Write("GLOBE/IMAGES/GIFTS/GIFT1/1.PNG", Tiny());
    Write("GLOBE/IMAGES/GIFTPOPUPS/1.PNG", Tiny());
    Write("GLOBE/IMAGES/GLOW/NORMAL/1.PNG", Tiny());
    Write("GLOBE/IMAGES/GLOW/PERFECT/1.PNG", Tiny());
    Write("MUSIC/GLOBE.WAV", SmallWave());
    g_bNewCity = 0;
    // Every Update then sees a 50 ms frame, the same step that Frame adds to the game clock.
    g_nFrameTime = kFrameMs;
  }
  void TearDown() override {
    g_GameStateMgr.Term();
    g_MusicLoader.Clear();
    g_CurrentUser.Reset();
    g_bNewCity = 0;
    // The current level goes back to 1 and the cursor to the corner, because several tests change
    // both.
    g_nCurrentLevel = 1;
    g_nCursorX = g_nCursorY = 0;
    TakeCommands();
    GameStateFixture::TearDown();
  }
  // The talk files: the globe's topics as given, each one short line.
  void WriteTalks(const std::vector<std::string>& globerTopics) {
    std::string glober;
    // Each topic becomes one looping section whose only line is the topic name. An empty list
    // leaves GLOBER.ZIF empty.
    for (const std::string& topic : globerTopics) glober += "[" + topic + "]\ntext1=" + topic + "\nLoop=true\n";
    Write("TALKS/GENERAL.ZIF", Text("[G]\ntext1=g\n"));
    Write("TALKS/WORKER.ZIF", Text("[W]\ntext1=w\n"));
    Write("TALKS/GLOBER.ZIF", Text(glober));
  }
  CGlobeState* Enter(int level) {
    // The archive is opened on the first Enter of a test only; the flag stops later Enters from
    // opening it again.
    if (!opened) OpenArchive();
    opened = true;
    // The current level is set before the state change, so the globe reads it while it is built.
    g_nCurrentLevel = level;
    TakeCommands();
    EXPECT_TRUE(g_GameStateMgr.ChangeState(kStateGlobe, 0, 0, 0));
    TakeCommands();
    return static_cast<CGlobeState*>(g_GameStateMgr.GetCurrentGameState());
  }
  // One frame of the fake game clock.
  void Frame(CGlobeState* globe) {
    g_nGameClock += kFrameMs;
    globe->Update();
  }
  void Run(CGlobeState* globe, int ms) {
    // Runs ms/50 frames, rounded up: 4900 ms gives 98 frames and 150 ms gives 3 more, so a 5000 ms
    // timer falls between the two checks.
    for (int t = 0; t < ms; t += kFrameMs) Frame(globe);
  }
  // Frames until the predicate holds (true), within ms.
  template <typename F>
  bool RunUntil(CGlobeState* globe, int ms, F done) {
    // The predicate is checked before each frame and once more after the last one. If it never
    // holds within ms, the result is false.
    for (int t = 0; t < ms; t += kFrameMs) {
      if (done()) return true;
      Frame(globe);
    }
    return done();
  }
  static std::vector<std::pair<WORD, LPARAM>> Posted() {
    std::vector<std::pair<WORD, LPARAM>> out;
    for (const MSG& m : TakeCommands()) out.emplace_back(LOWORD(m.wParam), m.lParam);
    return out;
  }
  static constexpr int kFrameMs = 50;
  bool opened = false;
};

// --- Map -------------------------------------------------------------------------------------------

TEST(GlobeMap, BuildOpensStopsAndSelectsALevel) {
  // Each row holds the progress set with SetProgress, the level and flags given to Build, and the
  // counts and selection expected afterwards.
  struct Row {
    const char* name;
    int passed, open;
    int current;
    bool globeFlag, newLevel;
    int openStops, buttons, selected;
  };
  // Every row expects 13 stops. The last row asks for current level 40 with nine levels passed and
  // expects level 4 to be selected.
  const Row rows[] = {
      {"new profile", 0, 1, 1, false, false, 1, 0, 1},
      {"new profile, globe flag", 0, 1, 1, true, false, 1, 0, 1},
      {"level 5 open, new city", 4, 1, 5, false, true, 1, 0, 5},
      {"level 5 open", 4, 1, 5, false, false, 2, 2, 5},
      {"level 5 open, globe flag", 4, 1, 4, true, false, 2, 2, 5},
      {"every level passed", 49, 0, 12, true, false, 13, 27, 12},
      {"current level 40 taken as 4", 9, 1, 40, false, false, 5, 9, 4},
  };
  for (const Row& row : rows) {
    SetProgress(row.passed, row.open);
    CGlobeMap map;
    EXPECT_TRUE(map.Build(row.current, row.globeFlag, row.newLevel)) << row.name;
    EXPECT_EQ(map.GetStopCount(), 13) << row.name;
    EXPECT_EQ(map.GetOpenStopCount(), row.openStops) << row.name;
    EXPECT_EQ(map.CountButtons(), row.buttons) << row.name;
    EXPECT_EQ(map.GetSelectedLevel(), row.selected) << row.name;
  }
  // The profile is reset because this plain TEST has no fixture TearDown.
  g_CurrentUser.Reset();
}

TEST(GlobeMap, LimitsOfStopsGroupsAndLevels) {
  CGlobeMap map;
  // Each container takes exactly its maximum and then refuses: AddStop and AddGroup return
  // nullptr, AddLevel returns false.
  for (int i = 0; i < CGlobeMap::kMaxStops; ++i) ASSERT_NE(map.AddStop(), nullptr);
  EXPECT_EQ(map.AddStop(), nullptr);
  CGlobeStop stop;
  for (int i = 0; i < CGlobeStop::kMaxGroups; ++i) ASSERT_NE(stop.AddGroup(), nullptr);
  EXPECT_EQ(stop.AddGroup(), nullptr);
  CGlobeGroup group;
  for (int i = 0; i < CGlobeGroup::kMaxLevels; ++i) EXPECT_TRUE(group.AddLevel(4 + i));
  EXPECT_FALSE(group.AddLevel(9));
  // Only levels 4..30 have a place; the tutorial levels and 31..50 get none.
  for (int level : {-1, 0, 1, 3, 31, 50, 999}) EXPECT_EQ(GetGlobeLevelPlace(level), nullptr) << level;
  ASSERT_NE(GetGlobeLevelPlace(4), nullptr);
  // Level 30's place has x 56.
  EXPECT_EQ(GetGlobeLevelPlace(30)->x, 56);
  // Gift numbers 0 and 9 have no place.
  EXPECT_EQ(GetGlobeGiftPlace(0), nullptr);
  EXPECT_EQ(GetGlobeGiftPlace(9), nullptr);
}

TEST(GlobeMap, RevealShowsOneGroupPerHalfSecondAfterTheWait) {
  SetProgress(6, 1);
  CGlobeMap map;
  // With newLevel true, level 7 is built hidden until the reveal shows it.
  ASSERT_TRUE(map.Build(7, false, true));
  EXPECT_FALSE(map.IsLevelShown(7));
  ASSERT_TRUE(map.StartReveal(3));
  std::vector<int> shownAt;
  // 100 updates of 50 ms, up to 5000 ms. The size check records the time only once for each newly
  // shown level, so shownAt holds the first, second and third showing times.
  for (int t = 50; t <= 5000; t += 50) {
    map.Update(50);
    for (int level : {7, 8, 9})
      if (map.IsLevelShown(level) && static_cast<int>(shownAt.size()) < level - 6) shownAt.push_back(t);
  }
  // The first group appears 3500 ms in and each later one 500 ms after it. After the third the
  // reveal has ended.
  EXPECT_EQ(shownAt, (std::vector<int>{3500, 4000, 4500}));
  EXPECT_FALSE(map.IsRevealing());
  g_CurrentUser.Reset();
}

// --- Talk phases -------------------------------------------------------------------------------------

TEST(GlobeTalk, PhaseChoice) {
  // The flag, level, status and level-one status are given to ChooseGlobeTalkPhase, together with
  // whether the level is new; phase is the expected result.
  struct Row {
    bool flag;
    int level, status, levelOneStatus;
    bool newLevel;
    int phase;
  };
  // Unknown statuses also give a phase. For example, level 5 with status 9 gives 2, and level 1
  // with statuses 7 and 8 and the flag set gives 1.
  const Row rows[] = {
      {false, 1, 0, 0, false, 1}, {true, 1, 1, 1, false, 1},  {false, 1, 2, 2, false, 4},
      {true, 1, 2, 2, false, 3},  {false, 5, 0, 2, false, 2}, {false, 5, 1, 2, false, 4},
      {true, 5, 1, 2, false, 3},  {true, 5, 2, 2, false, 3},  {false, 5, 1, 2, true, 2},
      {true, 5, 2, 2, true, 2},   {false, 2, 1, 2, true, 4},  {false, 31, 1, 2, true, 4},
      {false, 5, 9, 2, false, 2}, {true, 1, 7, 8, false, 1},
  };
  for (const Row& r : rows)
    EXPECT_EQ(ChooseGlobeTalkPhase(r.flag, r.level, r.status, r.levelOneStatus, r.newLevel), r.phase)
        << r.flag << " " << r.level << " " << r.status << " " << r.newLevel;
  char topic[48];
  // Intro (2, 3) gives "TYFRMAP_TRAIN_1_3" and (12, 2) gives "TYFRMAP_AREA_8_2"; (1, 3) and (0, 0)
  // have no topic.
  ASSERT_TRUE(GetGlobeIntroTopic(2, 3, topic, sizeof(topic)));
  EXPECT_STREQ(topic, "TYFRMAP_TRAIN_1_3");
  EXPECT_FALSE(GetGlobeIntroTopic(1, 3, topic, sizeof(topic)));
  EXPECT_FALSE(GetGlobeIntroTopic(0, 0, topic, sizeof(topic)));
  ASSERT_TRUE(GetGlobeIntroTopic(12, 2, topic, sizeof(topic)));
  EXPECT_STREQ(topic, "TYFRMAP_AREA_8_2");
}

TEST_F(GlobeTest, NewCareerFlashesTutorialOnTheFifthLineThenReminds) {
  // A new career: only level 1 is open and the globe flag is off, which gives phase 1.
  SetProgress(0, 1);
  g_CurrentUser.GlobeSelectLevel = 0;
  WriteTalks({"TYFRMAP_NewGame_0", "TYFRMAP_NewGame_1", "TYFRMAP_NewGame_2", "TYFRMAP_NewGame_3",
              "TYFRMAP_NewGame_4", "Glober_ClickPlayReminder"});
  CGlobeState* globe = Enter(1);
  ASSERT_NE(globe, nullptr);
  EXPECT_EQ(globe->GetPhase(), 1);
  CZekGuiCtrl* tutorial = globe->GetGuiMgr()->FindControl(kCmdGlobeTutorial);
  ASSERT_NE(tutorial, nullptr);
  // The PLAY button is missing because level 3 has not been passed.
  EXPECT_EQ(globe->GetGuiMgr()->FindControl(kCmdGlobePlay), nullptr);  // level 3 not passed
  ASSERT_TRUE(RunUntil(globe, 60000, [] { return std::strcmp(g_Mayor.GetTopicName(), "TYFRMAP_NewGame_3") == 0; }));
  EXPECT_FALSE(tutorial->IsFlashing());
  ASSERT_TRUE(RunUntil(globe, 60000, [] { return std::strcmp(g_Mayor.GetTopicName(), "TYFRMAP_NewGame_4") == 0; }));
  EXPECT_TRUE(tutorial->IsFlashing());
  // The tutorial button starts flashing only with the fifth line, NewGame_4, and flashes with a
  // period of 333 ms.
  EXPECT_EQ(tutorial->m_flashPeriod, 333u);
  // No sixth line: 5000 ms after the missing topic the reminder turns on.
  ASSERT_TRUE(RunUntil(globe, 60000, [globe] { return globe->GetStep() == 1; }));
  Run(globe, 4900);
  EXPECT_FALSE(globe->IsReminderOn());
  Run(globe, 150);
  EXPECT_TRUE(globe->IsReminderOn());
  // Then the agent reminds every 15000 ms.
  ASSERT_TRUE(RunUntil(globe, 16000, [] { return std::strcmp(g_Mayor.GetTopicName(), "Glober_ClickPlayReminder") == 0; }));
  // The clock is read when the reminder topic first plays. The wait for talking, then silence,
  // then talking again measures the gap between two reminders.
  const DWORD first = g_nGameClock;
  ASSERT_TRUE(RunUntil(globe, 16000, [] { return g_Mayor.IsTalking(); }));
  ASSERT_TRUE(RunUntil(globe, 16000, [] { return !g_Mayor.IsTalking(); }));
  ASSERT_TRUE(RunUntil(globe, 16000, [] { return g_Mayor.IsTalking(); }));
  EXPECT_EQ(g_nGameClock - first, 15000u);
}

TEST_F(GlobeTest, NewStopRaisesTheStatusRevealsGroupsAndSelectsItsFirstLevel) {
  // Six levels passed, with level 7 then opened and the new-city flag set: entering level 7 gives
  // phase 2.
  SetProgress(6, 0);
  g_CurrentUser.GlobeSelectLevel = 0;
  g_bNewCity = 1;
  g_CurrentUser.AllLevelStatus[7] = 1;
  WriteTalks({"TYFRMAP_AREA_2_0", "TYFRMAP_AREA_2_1", "TYFRMAP_AREA_2_2"});
  CGlobeState* globe = Enter(7);
  ASSERT_NE(globe, nullptr);
  EXPECT_EQ(globe->GetPhase(), 2);
  CZekGuiMgr* gui = globe->GetGuiMgr();
  // Level 6 is on the map, but level 7 is not until the reveal shows it.
  EXPECT_NE(gui->FindControl(kCmdGlobeLevelBase + 6), nullptr);
  EXPECT_EQ(gui->FindControl(kCmdGlobeLevelBase + 7), nullptr);
  ASSERT_TRUE(RunUntil(globe, 5000, [] { return std::strcmp(g_Mayor.GetTopicName(), "TYFRMAP_AREA_2_0") == 0; }));
  // Step 2, 1000 ms later: the status raised and the reveal started; 3500 ms on, one group per 500 ms.
  ASSERT_TRUE(RunUntil(globe, 5000, [] { return g_GlobeMap.IsRevealing(); }));
  // The times of the shown levels are measured from the start of the reveal.
  const DWORD start = g_nGameClock;
  std::vector<DWORD> shown;
  for (int level : {7, 8, 9}) {
    ASSERT_TRUE(RunUntil(globe, 6000, [gui, level] { return gui->FindControl(kCmdGlobeLevelBase + level) != nullptr; }));
    shown.push_back(g_nGameClock - start);
  }
  EXPECT_EQ(shown, (std::vector<DWORD>{3500, 4000, 4500}));
  EXPECT_EQ(gui->FindControl(kCmdGlobeLevelBase + 8)->m_flags & 0x8u, 0x8u);  // level 8 still closed
  // The stop's first level is selected with the glow.
  EXPECT_EQ(g_GlobeMap.GetSelectedLevel(), 7);
  EXPECT_NE(list.FindSpriteById(kGlobeGlowSpriteId), nullptr);
  EXPECT_NE(gui->FindControl(kCmdGlobeLevelBase + 7)->m_flags & kGlobeSelectedFlag, 0u);
  // The other lines follow; PLAY flashes with the last; then the reminder 5000 ms after none is left.
  ASSERT_TRUE(RunUntil(globe, 20000, [] { return std::strcmp(g_Mayor.GetTopicName(), "TYFRMAP_AREA_2_2") == 0; }));
  EXPECT_TRUE(gui->FindControl(kCmdGlobePlay)->IsFlashing());
  // Step 3 follows the last line. Its reminder turns on within 5050 ms, or 101 frames.
  ASSERT_TRUE(RunUntil(globe, 20000, [globe] { return globe->GetStep() == 3; }));
  Run(globe, 5050);
  EXPECT_TRUE(globe->IsReminderOn());
}

TEST_F(GlobeTest, SelectAndContinuePhases) {
  // Phase 3: the globe flag set and the current level passed.
  SetProgress(5, 1);
  g_CurrentUser.GlobeSelectLevel = 1;
  WriteTalks({"Glober_SelectLevel_0", "Glober_ContinueLevel_1"});
  CGlobeState* globe = Enter(5);
  ASSERT_NE(globe, nullptr);
  EXPECT_EQ(globe->GetPhase(), 3);
  // A single frame is enough for phase 3 to select level 5 and add the glow.
  Frame(globe);
  EXPECT_EQ(g_GlobeMap.GetSelectedLevel(), 5);
  EXPECT_NE(list.FindSpriteById(kGlobeGlowSpriteId), nullptr);
  ASSERT_TRUE(RunUntil(globe, 3000, [] { return std::strcmp(g_Mayor.GetTopicName(), "Glober_SelectLevel_0") == 0; }));
  Run(globe, 4900);
  EXPECT_FALSE(globe->IsReminderOn());
  Run(globe, 150);
  EXPECT_TRUE(globe->IsReminderOn());

  // Phase 4: no globe flag and the current level open: 500 ms, then the selection; the line; 5000 ms on
  // PLAY flashes and the reminder turns on.
  g_GameStateMgr.Term();
  SetProgress(5, 1);
  g_CurrentUser.GlobeSelectLevel = 0;
  globe = Enter(6);
  ASSERT_NE(globe, nullptr);
  EXPECT_EQ(globe->GetPhase(), 4);
  // No glow after 450 ms (9 frames), a glow after 550 ms (11 frames), so the selection comes at
  // 500 ms.
  Run(globe, 450);
  EXPECT_EQ(list.FindSpriteById(kGlobeGlowSpriteId), nullptr);
  Run(globe, 100);
  EXPECT_NE(list.FindSpriteById(kGlobeGlowSpriteId), nullptr);
  ASSERT_TRUE(RunUntil(globe, 3000, [] { return std::strcmp(g_Mayor.GetTopicName(), "Glober_ContinueLevel_1") == 0; }));
  Run(globe, 4900);
  EXPECT_FALSE(globe->IsReminderOn());
  Run(globe, 150);
  EXPECT_TRUE(globe->IsReminderOn());
  EXPECT_TRUE(globe->GetGuiMgr()->FindControl(kCmdGlobePlay)->IsFlashing());
}

// --- Commands ----------------------------------------------------------------------------------------

TEST_F(GlobeTest, LevelCommandsSelectFlashAndGlow) {
  // Ten levels passed and level 11 open. Entering at level 1 is enough for the button layout
  // checked next.
  SetProgress(10, 1);
  WriteTalks({});
  CGlobeState* globe = Enter(1);
  ASSERT_NE(globe, nullptr);
  CZekGuiCtrl* play = globe->GetGuiMgr()->FindControl(kCmdGlobePlay);
  ASSERT_NE(play, nullptr);
  // PLAY is at x 612, MENU at x 412, and TUTORIAL at y 715.
  EXPECT_EQ(list.FindSpriteById(kCmdGlobePlay)->m_x, 612);
  EXPECT_EQ(list.FindSpriteById(kCmdGlobeMenu)->m_x, 412);
  EXPECT_EQ(list.FindSpriteById(kCmdGlobeTutorial)->m_y, 715);
  // Level 2 has no place on the globe, so it is selected without a glow.
  EXPECT_TRUE(globe->OnCommand(0, kCmdGlobeLevelBase + 2, 0));
  EXPECT_EQ(g_GlobeMap.GetSelectedLevel(), 2);
  EXPECT_EQ(list.FindSpriteById(kGlobeGlowSpriteId), nullptr);
  EXPECT_TRUE(globe->OnCommand(0, kCmdGlobeLevelBase + 4, 0));
  EXPECT_EQ(g_GlobeMap.GetSelectedLevel(), 4);
  EXPECT_NE(globe->GetGuiMgr()->FindControl(kCmdGlobeLevelBase + 4)->m_flags & kGlobeSelectedFlag, 0u);
  EXPECT_TRUE(play->IsFlashing());
  // Selecting a placed level flashes PLAY for 5000 ms with a period of 333 ms, and puts the glow
  // at z 20.
  EXPECT_EQ(play->m_flashRemaining, 5000u);
  EXPECT_EQ(play->m_flashPeriod, 333u);
  CZekSprite* glow = list.FindSpriteById(kGlobeGlowSpriteId);
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow->m_z, 20);
  // Another selection moves the mark.
  EXPECT_TRUE(globe->OnCommand(0, kCmdGlobeLevelBase + 5, 0));
  EXPECT_EQ(globe->GetGuiMgr()->FindControl(kCmdGlobeLevelBase + 4)->m_flags & kGlobeSelectedFlag, 0u);
  // Every level command, placed or not, is taken without harm.
  for (int level = 1; level <= 50; ++level) EXPECT_TRUE(globe->OnCommand(0, kCmdGlobeLevelBase + level, 0)) << level;
  EXPECT_FALSE(globe->OnCommand(0, kCmdGlobeLevelBase + 51, 0));
  // Ten frames run after all those selections to show that the updates still run.
  for (int i = 0; i < 10; ++i) Frame(globe);
}

// The glow on the selected level goes round its pictures, a step every 100 ms.
TEST_F(GlobeTest, TheGlowGoesRoundItsPictures) {
  // Frames 2 to 4 of both glow sets are added to the frame 1 from SetUp. GAME_CYCLE100 is added as
  // a 100 ms cycle before entering.
  for (const char* set : {"NORMAL", "PERFECT"})
    for (int frame = 2; frame <= 4; ++frame)
      Write(std::string("GLOBE/IMAGES/GLOW/") + set + "/" + std::to_string(frame) + ".PNG", Tiny());
  ASSERT_NE(AddAni("GAME_CYCLE100", CycleAni(100)), nullptr);
  SetProgress(5, 1);
  g_CurrentUser.GlobeSelectLevel = 1;
  WriteTalks({});
  CGlobeState* globe = Enter(5);
  ASSERT_NE(globe, nullptr);
  Frame(globe);
  CZekSprite* glow = list.FindSpriteById(kGlobeGlowSpriteId);
  ASSERT_NE(glow, nullptr);
  // Each of 20 samples moves the fake ticks and the game clock on by 50 ms. The glow should show
  // frames 1, 2, 3, 4 and then 1, 2 in turn.
  const std::vector<int> shown = ShownFrames(glow, 20, [&] {
    PlatformAdvanceFakeTicks(kFrameMs);
    Frame(globe);
  });
  EXPECT_TRUE(ShowsInTurn(shown, {1, 2, 3, 4, 1, 2}));
}

TEST_F(GlobeTest, PlayTutorialAndMenu) {
  SetProgress(10, 1);
  WriteTalks({});
  CGlobeState* globe = Enter(1);
  ASSERT_NE(globe, nullptr);
  // With no level selected, PLAY is handled but posts nothing.
  g_GlobeMap.SetSelectedLevel(0);
  EXPECT_TRUE(globe->OnCommand(0, kCmdGlobePlay, 0));
  EXPECT_TRUE(Posted().empty());
  // Level 4 starts a trip; level 5 does not.
  globe->OnCommand(0, kCmdGlobeLevelBase + 4, 0);
  globe->OnCommand(0, kCmdGlobePlay, 0);
  // Level 4 posts a change to the travel state and sets both the current level and the level to
  // play to 4. Level 5 posts kCmdNewGame instead.
  EXPECT_EQ(Posted(), (std::vector<std::pair<WORD, LPARAM>>{{kCmdChangeState, kStateTravel}}));
  EXPECT_EQ(g_nCurrentLevel, 4);
  EXPECT_EQ(g_nLevelToPlay, 4);
  globe->OnCommand(0, kCmdGlobeLevelBase + 5, 0);
  globe->OnCommand(0, kCmdGlobePlay, 0);
  EXPECT_EQ(Posted(), (std::vector<std::pair<WORD, LPARAM>>{{kCmdNewGame, 0}}));
  EXPECT_EQ(g_nLevelToPlay, 5);
  globe->OnCommand(0, kCmdGlobeTutorial, 0);
  // TUTORIAL posts the travel change with level 1 to play.
  EXPECT_EQ(Posted(), (std::vector<std::pair<WORD, LPARAM>>{{kCmdChangeState, kStateTravel}}));
  EXPECT_EQ(g_nLevelToPlay, 1);
  // Escape → MENU → the title.
  EXPECT_TRUE(globe->OnKeyDown(VK_ESCAPE, 0));
  const auto posted = Posted();
  ASSERT_EQ(posted, (std::vector<std::pair<WORD, LPARAM>>{{kCmdGlobeMenu, 0}}));
  EXPECT_TRUE(globe->OnCommand(0, posted[0].first, 0));
  EXPECT_EQ(Posted(), (std::vector<std::pair<WORD, LPARAM>>{{kCmdTitle2, 0}}));
  // Developer keys act only in the developer mode.
  EXPECT_FALSE(globe->OnKeyDown('P', 0));
  g_bDeveloperMode = 1;
  EXPECT_TRUE(globe->OnKeyDown('P', 0));
  EXPECT_TRUE(g_CurrentUser.AllGifts[9]);
  EXPECT_EQ(g_CurrentUser.GetLevelStatus(49), 1);
  EXPECT_EQ(Posted(), (std::vector<std::pair<WORD, LPARAM>>{{kCmdChangeState, kStateGlobe}}));
  g_bDeveloperMode = 0;
  // ShowGlobe posts the same change to the globe and leaves g_nGameMode at 0.
  ShowGlobe();
  EXPECT_EQ(Posted(), (std::vector<std::pair<WORD, LPARAM>>{{kCmdChangeState, kStateGlobe}}));
  EXPECT_EQ(g_nGameMode, 0u);
}

TEST_F(GlobeTest, HoverPopupsAreBuiltOncePerControl) {
  SetProgress(10, 1);
  // Level 5 gets status 3 and gift 1 is owned, so both have hover targets.
  g_CurrentUser.AllLevelStatus[5] = 3;
  g_CurrentUser.AllGifts[1] = true;
  WriteTalks({});
  CGlobeState* globe = Enter(1);
  ASSERT_NE(globe, nullptr);
  ASSERT_NE(globe->GetGuiMgr()->FindControl(kCmdGlobeGiftBase + 1), nullptr);
  // Level 5 at (168, 235), its popup to the right.
  g_nCursorX = 168;
  g_nCursorY = 235;
  // Two frames over level 5 build its popup only once. The popup sits 140 to the right at z 2550,
  // with level frame 2 and status frame 3.
  Frame(globe);
  Frame(globe);
  EXPECT_EQ(globe->GetPopupBuilds(), 1);
  CZekSprite* popup = list.FindSpriteById(kGlobePopupSpriteId);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->m_x, 168 + 140);
  EXPECT_EQ(popup->m_y, 235);
  EXPECT_EQ(popup->m_z, 2550);
  EXPECT_EQ(globe->GetPopupLevelFrame(), 2);
  EXPECT_EQ(globe->GetPopupStatusFrame(), 3);
  // Empty space removes it.
  g_nCursorX = 1000;
  g_nCursorY = 20;
  Frame(globe);
  Frame(globe);
  EXPECT_EQ(list.FindSpriteById(kGlobePopupSpriteId), nullptr);
  // Gift 1 at (466, 296) opens below by 210.
  g_nCursorX = 466;
  g_nCursorY = 296;
  Frame(globe);
  popup = list.FindSpriteById(kGlobePopupSpriteId);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->m_x, 466);
  EXPECT_EQ(popup->m_y, 296 + 210);
  // The gift's popup is a second build, for a different control.
  EXPECT_EQ(globe->GetPopupBuilds(), 2);
  // A status out of range counts as 0; a redraw adds no control.
  g_CurrentUser.AllLevelStatus[6] = 7;
  // Status 7 is outside 0 to 3, so it is read as 0.
  EXPECT_EQ(GlobeLevelStatus(6), 0);
  const int controls = globe->GetGuiMgr()->GetCount();
  // A full draw keeps the control count unchanged.
  globe->Draw(1);
  EXPECT_EQ(globe->GetGuiMgr()->GetCount(), controls);
}

// --- Bad input ---------------------------------------------------------------------------------------

TEST_F(GlobeTest, OddCurrentLevelsAndMissingTalksDoNoHarm) {
  // Each bad level is tried with status 9 on level 8, the new-city flag set and no talk files.
  // level & 1 gives the globe flag: 1 for -1, 999 and 31, and 0 for 0 and 50.
  for (int level : {0, -1, 999, 50, 31}) {
    SetProgress(3, 1);
    g_CurrentUser.AllLevelStatus[8] = 9;
    g_CurrentUser.GlobeSelectLevel = level & 1;
    g_bNewCity = 1;
    CGlobeState* globe = Enter(level);
    ASSERT_NE(globe, nullptr) << level;
    // No talk files at all: the phase waits and then turns the reminder on.
    Run(globe, 12000);
    EXPECT_TRUE(globe->IsReminderOn()) << level;
    globe->OnCommand(0, kCmdGlobePlay, 0);
    // Term and the drain give each loop pass a fresh globe and an empty queue.
    g_GameStateMgr.Term();
    TakeCommands();
  }
}

}  // namespace

namespace {

// The globe flag's setter outside the mode select: every level start sets it.
TEST_F(GlobeTest, EveryLevelStartSetsTheGlobeFlag) {
  WriteTalks({});
  OpenArchive();
  opened = true;
  g_CurrentUser.GlobeSelectLevel = 0;
  g_nCurrentLevel = g_nLevelToPlay = 1;
  // The level start is made through the play state's reset sub-state. GlobeSelectLevel is 0 before
  // it and 1 after it.
  ASSERT_TRUE(g_GameStateMgr.ChangeState(kStatePlay, 0, 0, 0));
  g_GameStateMgr.GetCurrentGameState()->OnCommand(0, kCmdPlaySubState, kSubReset);
  EXPECT_EQ(g_CurrentUser.GlobeSelectLevel, 1);
}

TEST_F(GlobeTest, GiftAndCityNameLogicsFadeInByName) {
  WriteTalks({});
  Write("GLOBE/IMAGES/GIFTS/3.PNG", Tiny());
  CGlobeState* globe = Enter(1);
  ASSERT_NE(globe, nullptr);
  const int32_t now = static_cast<int32_t>(g_nGameClock);
  // A gift sprite at (636, 344), z 10, run by hand through GlobeGiftLogic.
  CZekSprite* gift = list.CreateSprite(kGlobeGiftSpriteId, 636, 344, 10, "GlobeGiftLogic", 0);
  ASSERT_NE(gift, nullptr);
  // The fade starts 500 ms after now. Before then bit 0x1 of the draw flags is set; at the start
  // it is clear and the alpha is 255.
  gift->m_pLogic->Time[0] = now + 500;
  GlobeGiftLogic(gift);
  EXPECT_NE(gift->m_drawFlags & 0x1u, 0u);
  g_nGameClock = static_cast<DWORD>(now + 500);
  GlobeGiftLogic(gift);
  EXPECT_EQ(gift->m_drawFlags & 0x1u, 0u);
  EXPECT_EQ(gift->m_alpha, 255);
  g_nGameClock = static_cast<DWORD>(now + 500 + 375);
  GlobeGiftLogic(gift);
  // The alpha falls over 750 ms: at 375 ms, 255 × (1 − 375/750) = 127.5, read as 128, and at 750
  // ms it is 0.
  EXPECT_EQ(gift->m_alpha, 128);
  g_nGameClock = static_cast<DWORD>(now + 500 + 750);
  GlobeGiftLogic(gift);
  EXPECT_EQ(gift->m_alpha, 0);

  bool reminder = true;
  CZekSprite* card = list.CreateSprite(5802, 512, 200, 10, "GlobeCityNameIntroLogic", 0);
  ASSERT_NE(card, nullptr);
  // Owner points at a bool that keeps the card after it has faded to 0. Once the bool is false,
  // the next logic call marks the card for removal.
  card->m_pLogic->Owner = &reminder;
  GlobeCityNameIntroLogic(card);
  EXPECT_EQ(card->m_alpha, 255);
  g_nGameClock += 750;
  GlobeCityNameIntroLogic(card);
  EXPECT_EQ(card->m_alpha, 0);
  EXPECT_EQ(card->m_flags & kSpriteRemove, 0u);
  reminder = false;
  GlobeCityNameIntroLogic(card);
  EXPECT_NE(card->m_flags & kSpriteRemove, 0u);
}

}  // namespace
