// The travel screen on the headless game-state scene: the country and reached-spot tables, the level-1
// trip on the fake clock with the logics' commands fed back, the growing path clip, the completion line,
// the sprite ids and depths, and the buttons.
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
#include "game/screens/TravelState.h"

namespace {

// Turns text into the byte form that Write takes, for the talk files below.
fixtures::Bytes Text(const std::string& text) { return fixtures::Bytes(text.begin(), text.end()); }

// Fixture for the travel screen. SetUp fills the archive with the images, talks and music the
// screen loads. Enter switches to the screen at a chosen level. Frame steps the game clock and
// sends the commands posted by the logics back to the screen. The commands vector records each
// command with the clock time it was posted, for When to look up.
struct TravelTest : GameStateFixture {
  void SetUp() override {
    GameStateFixture::SetUp();
    // Every sprite logic must be registered; the spot, path and flag sprites get their timed
    // behaviour from these logics.
    ASSERT_EQ(RegisterSpriteLogics(&scene), kSpriteLogicCount);
    g_MainSceneLinks.m_pMainSoundBank = &bank;
    // A 4x4 grey picture: 16 bytes, one per pixel. Each image slot below reuses it.
    const fixtures::Bytes tiny = fixtures::Png(4, 4, PNG_FORMAT_GRAY, fixtures::Bytes(16, 0x80));
    for (const char* set : {"MENU", "PLAY"})
      for (int frame = 1; frame <= 4; ++frame)
        Write(std::string("TRAVEL/IMAGES/BUTTONS/") + set + "/" + std::to_string(frame) + ".PNG", tiny);
    for (int spot = 0; spot <= 9; ++spot) Write("TRAVEL/IMAGES/SPOTS/" + std::to_string(spot) + ".PNG", tiny);
    for (int spot = 1; spot <= 9; ++spot) Write("TRAVEL/IMAGES/NAMES/" + std::to_string(spot) + ".PNG", tiny);
    // Path images exist only for levels 1, 4 and 5, and flags only for England and Italy, so the
    // screen must cope with any other image it asks for being absent.
    for (int level : {1, 4, 5}) Write("TRAVEL/IMAGES/PATHS/" + std::to_string(level) + ".PNG", tiny);
    for (const char* country : {"ENGLAND", "ITALY"}) Write(std::string("TRAVEL/IMAGES/FLAGS/") + country + "/1.PNG", tiny);
    std::string glober;
    // Each topic gets a section whose only line is its own name, with Loop=true. For example,
    // "[Travel_NewGame_1]\ntext1=Travel_NewGame_1\nLoop=true\n". The tests can then match
    // g_Mayor.GetTopicName() against the expected topic.
    for (const char* topic : {"Travel_NewGame_0", "Travel_NewGame_1", "Travel_NewGame_2", "Travel_ClickPlayReminder",
                              "Travel_NewCountry_0_Generic", "Travel_NewCountry_1_TargetLevel_4",
                              "Travel_NewCountry_1_Generic", "Travel_NewCountry_2_Generic"})
      glober += std::string("[") + topic + "]\ntext1=" + topic + "\nLoop=true\n";
    Write("TALKS/GENERAL.ZIF", Text("[G]\ntext1=g\n"));
    Write("TALKS/WORKER.ZIF", Text("[W]\ntext1=w\n"));
    Write("TALKS/GLOBER.ZIF", Text(glober));
    Write("MUSIC/GLOBE.WAV", SmallWave());
    // Opened after every Write so the archive sees all the files above.
    OpenArchive();
    g_CurrentUser.Reset();
    g_nGameMode = 0;
    // The frame time matches the 50 ms step that Frame adds to the game clock.
    g_nFrameTime = kFrameMs;
  }
  void TearDown() override {
    // The state manager is shut down first, so the screen is gone before the music, the user and
    // the level are reset under it.
    g_GameStateMgr.Term();
    g_MusicLoader.Clear();
    g_CurrentUser.Reset();
    g_nCurrentLevel = 1;
    // Drains leftover posted commands so none carry over into the next test.
    TakeCommands();
    GameStateFixture::TearDown();
  }
  CTravelState* Enter(int level) {
    // The level is set before ChangeState because the screen reads it when it is entered.
    g_nCurrentLevel = level;
    EXPECT_TRUE(g_GameStateMgr.ChangeState(kStateTravel, 0, 0, 0));
    // Commands posted while entering are dropped, so When sees only those posted during Frame
    // calls.
    TakeCommands();
    return static_cast<CTravelState*>(g_GameStateMgr.GetCurrentGameState());
  }
  // One frame; the commands the logics post go back to the screen, as the window would send them.
  void Frame(CTravelState* travel) {
    g_nGameClock += kFrameMs;
    travel->Update();
    // The clock is advanced before Update, so each recorded time is the end of the frame that
    // posted the command.
    for (const MSG& m : TakeCommands()) {
      commands.emplace_back(LOWORD(m.wParam), g_nGameClock);
      travel->OnCommand(0, LOWORD(m.wParam), m.lParam);
    }
  }
  template <typename F>
  bool RunUntil(CTravelState* travel, int ms, F done) {
    // The condition is checked before each frame, so at most ms / 50 frames run. For example,
    // 10000 ms allows 200 frames, and one final check follows the last frame.
    for (int t = 0; t < ms; t += kFrameMs) {
      if (done()) return true;
      Frame(travel);
    }
    return done();
  }
  DWORD When(WORD command) const {
    for (const auto& [c, t] : commands)
      if (c == command) return t;
    // A return of 0 means the command was never posted.
    return 0;
  }
  std::vector<std::pair<WORD, DWORD>> commands;
  static constexpr int kFrameMs = 50;
};

TEST(TravelTables, CountriesOfLevels) {
  // Each pair is a level and its country. Levels below 1 give country 0, and levels past the last
  // listed one stay at 9.
  const std::pair<int, int> countries[] = {{-1, 0}, {0, 0},  {1, 1},  {3, 1},  {4, 2},  {6, 2},  {7, 3},
                                           {9, 4},  {11, 1}, {12, 2}, {14, 6}, {30, 1}, {40, 4}, {41, 9},
                                           {50, 9}, {999, 9}};
  for (const auto& [level, country] : countries) EXPECT_EQ(GetLevelCountry(level), country) << level;
  EXPECT_EQ(GetTravelFromCountry(1), 0);
  EXPECT_EQ(GetTravelFromCountry(4), 1);
  EXPECT_EQ(GetTravelFromCountry(11), 4);
  EXPECT_EQ(GetTravelFromCountry(0), 0);
  // Level 2 has no path because it stays in level 1's country, England.
  for (int level : {0, -1, 2, 51, 999}) EXPECT_FALSE(HasTravelPath(level)) << level;
  ASSERT_NE(GetTravelPath(41), nullptr);
  EXPECT_EQ(GetTravelPath(41)->to, 9);
  EXPECT_EQ(GetCountryFirstLevel(1), 1);
  EXPECT_EQ(GetCountryFirstLevel(2), 4);
  EXPECT_EQ(GetCountryFirstLevel(6), 14);
  EXPECT_EQ(GetCountryFirstLevel(9), 0);  // Greece comes after level 30
  EXPECT_EQ(GetCountryFirstLevel(0), 0);
  EXPECT_EQ(GetTravelSpot(10), nullptr);
  EXPECT_EQ(GetTravelSpot(-1), nullptr);
}

TEST(TravelTables, ReachedSpots) {
  struct Row {
    int status4, plays4;
    int current;
    bool italy;
  };
  // Italy (spot 2) counts as reached once level 4 has been played, or once the current level is
  // past 4. Merely opening level 4 (status 1, no plays) while still on it is not enough.
  const Row rows[] = {{0, 0, 4, false}, {1, 0, 4, false}, {1, 1, 4, true}, {1, 0, 5, true}, {2, 0, 12, true}};
  for (const Row& r : rows) {
    g_CurrentUser.Reset();
    g_CurrentUser.AllLevelStatus[4] = r.status4;
    g_CurrentUser.AllLevelNumPlays[4] = r.plays4;
    EXPECT_EQ(IsTravelSpotReached(2, r.current), r.italy) << r.status4 << " " << r.plays4 << " " << r.current;
  }
  // Spot 0 is never reached, and country 9 is not reached at level 41.
  EXPECT_FALSE(IsTravelSpotReached(0, 1));
  EXPECT_FALSE(IsTravelSpotReached(9, 41));
  g_CurrentUser.Reset();
}

TEST(TravelTables, CompletionLineFromOnePassedLevel) {
  g_CurrentUser.Reset();
  char line[128];
  EXPECT_FALSE(CTravelState::FormatCompletionLine(line, sizeof(line)));
  g_CurrentUser.AllLevelStatus[1] = 2;
  g_CurrentUser.AllLevelStatus[31] = 3;  // beyond the career: not counted
  ASSERT_TRUE(CTravelState::FormatCompletionLine(line, sizeof(line)));
  // Only level 1 counts, so the line holds a 1 and no 2.
  EXPECT_NE(std::strstr(line, "1"), nullptr);
  EXPECT_EQ(std::strstr(line, "2"), nullptr);
  g_CurrentUser.Reset();
}

TEST_F(TravelTest, LevelOneTripOnTheClock) {
  CTravelState* travel = Enter(1);
  ASSERT_NE(travel, nullptr);
  // Mode 1 is the new-game trip; the PLAY button exists from the start.
  EXPECT_EQ(travel->GetMode(), 1);
  EXPECT_NE(travel->GetGuiMgr()->FindControl(kCmdTravelPlay), nullptr);
  ASSERT_TRUE(RunUntil(travel, 10000, [] { return std::strcmp(g_Mayor.GetTopicName(), "Travel_NewGame_1") == 0; }));
  // Time at which the second line began; the later timings are measured from it.
  const DWORD secondLine = g_nGameClock;
  CZekSprite* spot = list.FindSpriteById(kTravelSpotSpriteBase + 1);
  ASSERT_NE(spot, nullptr);
  EXPECT_EQ(spot->m_z, kTravelSpotDepth);
  EXPECT_EQ(spot->m_x, 382);
  CZekSprite* name = list.FindSpriteById(kTravelNameSpriteBase + 1);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->m_z, kTravelNameDepth);
  // The spot shows 2000 ms after the second line and posts 45258 after its 1000 ms fade.
  ASSERT_TRUE(RunUntil(travel, 10000, [spot] { return (spot->m_drawFlags & 0x1u) == 0; }));
  EXPECT_EQ(g_nGameClock - secondLine, 2000u);
  ASSERT_TRUE(RunUntil(travel, 10000, [this] { return When(kCmdTravelSpotShown) != 0; }));
  // 3000 ms is the 2000 ms wait plus the spot's 1000 ms fade.
  EXPECT_EQ(When(kCmdTravelSpotShown) - secondLine, 3000u);
  CZekSprite* path = list.FindSpriteById(kTravelPathSpriteBase + 1);
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->m_z, kTravelPathDepth);
  // The path begins at once (45259), draws from 1000 ms to 4000 ms, then ends (45260).
  ASSERT_TRUE(RunUntil(travel, 10000, [this] { return When(kCmdTravelPathEnds) != 0; }));
  // The path begins one 50 ms frame after the spot-shown command.
  EXPECT_EQ(When(kCmdTravelPathBegins) - When(kCmdTravelSpotShown), 50u);
  // 4000 ms is the 1000 ms delay plus 3000 ms of drawing.
  EXPECT_EQ(When(kCmdTravelPathEnds) - When(kCmdTravelSpotShown), 4000u);
  EXPECT_EQ(travel->GetStep(), 3);
  // England's flag fades in over 1000 ms.
  CZekSprite* flag = list.FindSpriteById(kTravelFlagSpriteBase + 1);
  ASSERT_NE(flag, nullptr);
  EXPECT_EQ(flag->m_z, kTravelFlagDepth);
  // The flag is offset from England's point (412, 315) by +19 in x and -37 in y.
  EXPECT_EQ(flag->m_x, 412 + 19);
  EXPECT_EQ(flag->m_y, 315 - 37);
  // One frame first, so flagStart falls on a frame where the fade is already running.
  Frame(travel);
  const DWORD flagStart = g_nGameClock;
  ASSERT_TRUE(RunUntil(travel, 3000, [flag] { return flag->m_alpha == 0; }));
  EXPECT_EQ(g_nGameClock - flagStart, 1000u);
  // The last line with PLAY flashing, then the reminder 5000 ms on.
  ASSERT_TRUE(RunUntil(travel, 10000, [] { return std::strcmp(g_Mayor.GetTopicName(), "Travel_NewGame_2") == 0; }));
  EXPECT_TRUE(travel->GetGuiMgr()->FindControl(kCmdTravelPlay)->IsFlashing());
  // A 6000 ms limit covers the 5000 ms reminder delay with one second of slack.
  ASSERT_TRUE(RunUntil(travel, 6000, [travel] { return travel->IsReminderOn(); }));
}

TEST_F(TravelTest, PathClipGrowsWithAMarginAndNeverLeavesTheScreenLeft) {
  CTravelState* travel = Enter(4);
  ASSERT_NE(travel, nullptr);
  const DWORD now = g_nGameClock;
  // Level 1's path: from the start point (-32, 315) to England (412, 315).
  ASSERT_TRUE(travel->StartPath(1, 1000, 3000));
  CZekSprite* path = list.FindSpriteById(kTravelPathSpriteBase + 1);
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->m_x, 210);
  TravelPathLogic(path);
  EXPECT_EQ(path->m_clip.left, -32);
  // Before the delay ends, the sprite stays hidden (draw flag bit 0x1 set).
  EXPECT_NE(path->m_drawFlags & 0x1u, 0u);
  // Halfway through drawing, 1500 of 3000 ms: the span from -32 to 412 is 444, half of it is 222,
  // so the tip is at -32 + 222 = 190.
  g_nGameClock = now + 1000 + 1500;
  TravelPathLogic(path);
  // The left edge (-32 minus the margin) is clamped to 0; the other edges get an 8-pixel margin.
  EXPECT_EQ(path->m_clip.left, 0);
  EXPECT_EQ(path->m_clip.right, 190 + 8);
  EXPECT_EQ(path->m_clip.top, 315 - 8);
  EXPECT_EQ(path->m_clip.bottom, 315 + 8);
  EXPECT_EQ(path->m_drawFlags & 0x1u, 0u);
  g_nGameClock = now + 4000;
  TravelPathLogic(path);
  EXPECT_EQ(path->m_clip.right, 412 + 8);
  // Refused for levels with no path: 2 stays in England, while 0 and 999 are out of range.
  EXPECT_FALSE(travel->StartPath(2, 0, 100));
  EXPECT_FALSE(travel->StartPath(0, 0, 100));
  EXPECT_FALSE(travel->StartPath(999, 0, 100));
}

TEST_F(TravelTest, NewCountryShowsTheFromFlagAndTheButtonsLeadOn) {
  g_CurrentUser.AllLevelStatus[1] = 2;
  CTravelState* travel = Enter(4);
  ASSERT_NE(travel, nullptr);
  // Mode 2 applies when level 1 is passed and the player moves on to level 4, a new country.
  EXPECT_EQ(travel->GetMode(), 2);
  CZekSprite* from = list.FindSpriteById(kTravelFlagSpriteBase + 1);
  ASSERT_NE(from, nullptr);
  ASSERT_TRUE(RunUntil(travel, 10000, [] {
    return std::strcmp(g_Mayor.GetTopicName(), "Travel_NewCountry_1_TargetLevel_4") == 0;
  }));
  EXPECT_NE(list.FindSpriteById(kTravelSpotSpriteBase + 2), nullptr);
  ASSERT_TRUE(RunUntil(travel, 10000, [this] { return When(kCmdTravelPathBegins) != 0; }));
  // The from-country's flag fades out over 2500 ms.
  ASSERT_TRUE(RunUntil(travel, 4000, [from] { return (from->m_drawFlags & 0x1u) != 0; }));
  EXPECT_GE(g_nGameClock - When(kCmdTravelPathBegins), 2500u);
  ASSERT_TRUE(RunUntil(travel, 20000, [travel] { return travel->IsReminderOn(); }));
  EXPECT_TRUE(travel->OnCommand(0, kCmdTravelPlay, 0));
  EXPECT_TRUE(travel->OnCommand(0, kCmdTravelMenu, 0));
  // PLAY posts a new game and MENU posts the title command, in that order.
  std::vector<WORD> posted;
  for (const MSG& m : TakeCommands()) posted.push_back(LOWORD(m.wParam));
  EXPECT_EQ(posted, (std::vector<WORD>{kCmdNewGame, kCmdTitle2}));
  EXPECT_TRUE(travel->OnKeyDown(VK_ESCAPE, 0));
  // Escape is handled; other keys such as 'T' are not.
  EXPECT_FALSE(travel->OnKeyDown('T', 0));
}

// A flag waves through its pictures, a step every 100 ms, for as long as it shows.
TEST_F(TravelTest, TheFlagGoesRoundItsPictures) {
  // Frames 2 to 4 are added to England's flag, then the archive is reopened so they can be found.
  for (int frame = 2; frame <= 4; ++frame)
    Write("TRAVEL/IMAGES/FLAGS/ENGLAND/" + std::to_string(frame) + ".PNG", fixtures::Png(4, 4, PNG_FORMAT_GRAY, fixtures::Bytes(16, 0x80)));
  OpenArchive();
  // The cycle animation steps once every 100 ms.
  ASSERT_NE(AddAni("GAME_CYCLE100", CycleAni(100)), nullptr);
  g_CurrentUser.AllLevelStatus[1] = 2;
  CTravelState* travel = Enter(4);
  ASSERT_NE(travel, nullptr);
  CZekSprite* flag = list.FindSpriteById(kTravelFlagSpriteBase + 1);
  ASSERT_NE(flag, nullptr);
  const std::vector<int> shown = ShownFrames(flag, 20, [&] {
    // The fake tick clock moves along with the game clock that Frame advances.
    PlatformAdvanceFakeTicks(kFrameMs);
    Frame(travel);
  });
  // Twenty 50 ms frames cover 1000 ms; the expected run of frames 1, 2, 3, 4, 1, 2 has to appear
  // in that order.
  EXPECT_TRUE(ShowsInTurn(shown, {1, 2, 3, 4, 1, 2}));
}

TEST_F(TravelTest, OddCurrentLevelsDoNoHarm) {
  for (int level : {0, -1, 999, 50, 5}) {
    CTravelState* travel = Enter(level);
    ASSERT_NE(travel, nullptr) << level;
    // 400 frames is 20000 ms of screen time for each odd level.
    for (int i = 0; i < 400; ++i) Frame(travel);
    // Each level's screen is shut down, and its commands dropped, before the next one is entered.
    g_GameStateMgr.Term();
    TakeCommands();
  }
}

}  // namespace
