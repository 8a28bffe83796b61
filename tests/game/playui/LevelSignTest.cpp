// The level signs on the bar fixture (a play state's GUI manager, the sprite logics registered, texts
// recorded): showing and closing, the sign commands, the board's fall and cues, each kind's plate, the
// casual time text, the rating stars, confetti and star bursts. Frames move the game clock and the sprite
// list's tick clock together; the generator is seeded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "BarFixture.h"
#include "engine/core/ZekInfo.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekGuiCtrl.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekSprite.h"
#include "game/app/GameFrame.h"
#include "game/app/LocText.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/SoundBankOps.h"
#include "game/app/SoundCues.h"
#include "game/app/SpriteRoutines.h"
#include "game/app/User.h"
#include "game/play/Goal.h"
#include "game/play/GoalMgr.h"
#include "game/play/LevelMgr.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/TalkTopic.h"
#include "game/playui/Bar.h"
#include "game/playui/LevelSign.h"
#include "game/playui/LevelSignLogics.h"
#include "game/playui/LevelSignMgr.h"
#include "game/playui/TalkMgr.h"
#include "game/playui/TalkTestMenu.h"
#include "platform/WinRand.h"

namespace {

// The strings loaded into g_GameInfo: singular and plural unit words, "and", and the endless time
// template. The casual time texts expected below are built from exactly these values.
const char kTexts[] =
    "[string]\nID=ZIS_HOUR\nval=%i hour\n[string]\nID=ZIS_HOURS\nval=%i hours\n"
    "[string]\nID=ZIS_MINUTE\nval=%i minute\n[string]\nID=ZIS_MINUTES\nval=%i minutes\n"
    "[string]\nID=ZIS_SECOND\nval=%i second\n[string]\nID=ZIS_SECONDS\nval=%i seconds\n"
    "[string]\nID=ZIS_AND\nval=and\n[string]\nID=ZIS_ENDLESS_LEVEL_TIME\nval=Done in %s\n";

// The "General" talk group. Each topic's text1 is a distinct line, so a test can tell which topic
// a sign chose from the text it drew. Pass and PassEndless carry Mood=happy, which the mayor test
// checks.
const char kTopics[] =
    "[Intro]\ntext1=Intro line.\n[IntroWinner]\ntext1=Winner line.\n[Pass]\ntext1=Pass line.\nMood=happy\n"
    "[PassEndless]\ntext1=Endless line.\nMood=happy\n[Fail]\ntext1=Fail line.\nMood=concerned\n[Gift]\ntext1=Gift line.\n"
    "[Rate]\ntext1=Rate line.\n[LevelPerfect]\ntext1=Perfect line.\n[EndCampaign]\ntext1=End line.\n"
    "[Expert]\ntext1=Expert line.\n";

// Each cue is written as GAME/SOUNDS/<name>.WAV and loaded with the "GAME" prefix and "_", so the
// tests find it as "GAME_<name>", e.g. "GAME_SIGNDOCK".
const char* const kSignCues[] = {"SIGNFALLSTART", "SIGNFALL",  "SIGNDOCK",     "LEVELFAIL",    "LEVELPASS",
                                 "SIGNCONFETTIAPPEAR", "SIGNRATINGSAPPEAR", "STARBURSTLAUNCH", "STARRATING1",
                                 "STARRATING2", "STARRATING3", "STARRATING4", "STARRATED"};

// Sprite positions recorded by RecordSplash, in order. SetUp clears them.
std::vector<std::pair<int32_t, int32_t>> g_splashes;
// Installed as the alpha logic's function in the rating test. It records a sprite's position only
// while its logic state is 0, then sets the state to 1, so a sprite ticked over many frames is
// recorded once.
uint32_t RecordSplash(CZekSprite* s) {
  if (s->m_pLogic->m_state == 0) g_splashes.push_back({s->m_x, s->m_y});
  s->m_pLogic->m_state = 1;
  return 1;
}

struct LevelSignTest : BarFixture {
  // Frame 99 of the mayor message set. The signs compose onto it, so tests read its pixels and
  // compare a drawn text's image with it.
  CZekFrameImage* plate = nullptr;

  // Nothing of a rating sign is left: its board, stars, arrows and speaker, its button, the manager's sign.
  void ExpectRatingSignGone() {
    for (int32_t id : {kSignBoardSpriteId, kSignRatingStarsSpriteId, kSignHintArrowSpriteId, kSignSpeakerSpriteId})
      EXPECT_EQ(list.FindSpriteById(id), nullptr) << id;
    EXPECT_EQ(gui->FindControl(kCmdSignRatingContinue), nullptr);
    EXPECT_FALSE(g_LevelSignMgr.IsShowing());
    EXPECT_EQ(g_LevelSignMgr.GetSign(), nullptr);
  }

  void SetUp() override {
    BarFixture::SetUp();
    // Freed before loading, so extra strings a test loaded (goal wordings) do not carry into the
    // next test.
    g_GameInfo.Free();
    ASSERT_TRUE(g_GameInfo.Load(kTexts, static_cast<int32_t>(std::strlen(kTexts))));
    CZekInfo info;
    ASSERT_TRUE(info.Load(kTopics, static_cast<int32_t>(std::strlen(kTopics))));
    // Term first, so the "General" group is never added twice across tests.
    g_TalkMgr.Term();
    ASSERT_TRUE(g_TalkMgr.AddGroup("General", info));
    for (int frame : {0, 3, 12, 99}) MakeSet("GAME_SIGNS_MAYORMESSAGE", {frame}, 680, 480);
    // Only found after the four MakeSet calls, so the pointer refers to the frame that was made.
    plate = sets.FindFrame("GAME_SIGNS_MAYORMESSAGE", 99);
    MakeSet("GAME_SIGNS_HEADERS", {1, 2, 3, 4, 5, 6, 11}, 40, 10);
    MakeSet("GAME_SIGNS_GOALS", {5, 50, 51}, 8, 8);
    MakeSet("GAME_SIGNS_PERFECT", {1}, 8, 8);
    for (const char* set : {"GAME_SIGNS_GIFTS", "GAME_SIGNS_GIFTTROPHIES_ART", "GAME_SIGNS_GIFTTROPHIES_TEXT"})
      MakeSet(set, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 8, 8);
    MakeSet("GAME_SIGNS_RATINGS", {1}, 8, 8);
    MakeSet("GAME_SIGNS_RATINGS_STARS", {0, 1, 2, 3, 4}, 240, 48);
    MakeSet("GAME_SIGNS_ENDS", {1, 2}, 8, 8);
    for (const char* set : {"GAME_BUTTONS_CONTINUE", "GAME_BUTTONS_CONTINUEBIG", "GAME_BUTTONS_QUIT",
                            "GAME_BUTTONS_REPLAY", "GAME_BUTTONS_PASSPORT"})
      MakeSet(set, {1, 2, 3, 4}, 100, 40);
    for (const char* colour : {"RED", "GREEN", "BLUE", "YELLOW", "ORANGE", "WHITE", "BLACK"})
      MakeSet((std::string("GAME_PARTICLES_CONFETTI_") + colour).c_str(), {1, 2}, 4, 4);
    for (const char* flip : {"GAME_PARTICLES_MONEY_FLIP1", "GAME_PARTICLES_MONEY_FLIP2", "GAME_PARTICLES_MONEY_FLIP3"})
      MakeSet(flip, {1, 2}, 4, 4);
    MakeSet("GAME_PARTICLES_STARS_BIGSTAR01", {1, 2, 3}, 8, 8);
    MakeSet("GAME_PARTICLES_STARS_BIGSTAR02", {1, 2, 3}, 8, 8);
    MakeSet("GAME_PEOPLE_MAYOR01", {0, 1, 2, 3, 4}, 8, 8);
    MakeSet("GAME_PEOPLE_MAYOR01_BLINKS", {0, 1, 2, 3, 4}, 8, 8);
    MakeSet("GAME_HOUSES_SPLASH", {0, 1}, 8, 8);
    MakeSet("GAME_POPUPS_ARROWS_DIR4", {1}, 48, 48);
    MakeSet("GAME_POPUPS_ARROWS_DIR6", {1}, 48, 48);
    // One small wave per cue is written before OpenArchive, so the archive holds them all. The
    // bank must load at least one sound.
    for (const char* cue : kSignCues) Write(std::string("GAME/SOUNDS/") + cue + ".WAV", SmallWave());
    OpenArchive();
    ASSERT_GT(bank.AddSoundsFromRezDir(archive.GetDirFromPath("GAME_SOUNDS"), "GAME", "_"), 0);
    // The main sound bank points at this bank, so cues the sign plays land where Playing and Stop
    // look.
    g_MainSceneLinks.m_pMainSoundBank = &bank;
    g_soundOn = true;
    g_soundEffectsVolume = 100;
    // Seeded, so confetti colours, positions and start times repeat from run to run.
    WinSrand(4711);
    g_CurrentUser.Reset();
    g_LevelSignMgr.Reset();
    // Level 5 of city 3 is the default. Level 5 is below 11 and city 3 keeps a rating, so a rating
    // sign gets hint arrows and stores clicks.
    g_LevelMgr.SetLevel(5, 0);
    g_LevelMgr.GetParams().city = 3;
    g_nCurrentLevel = 5;
    g_nLastLevelPlayed = 5;
    // The game clock starts at 1000 and Frame advances it. Start times read back from sprite
    // logics are compared against it.
    g_nGameClock = 1000;
    g_nFrameTime = 0;
    g_bToGlobe = 0;
    g_bPlayDeveloperMode = 0;
    g_nLevelElapsedMs = 0;
    g_splashes.clear();
  }
  void TearDown() override {
    // Closes the talk test menu that LevelThirty opens, so it does not outlive the test.
    g_TalkTestMenu.Close();
    g_LevelSignMgr.Reset();
    g_TalkMgr.Term();
    g_Mayor.Term();
    g_CurrentUser.Reset();
    // A fresh manager undoes the city, expert time and goal changes the tests make to its params.
    g_LevelMgr = CLevelMgr();
    g_bPlayInputLButton = 0;
    g_bToGlobe = 0;
    g_nGameMode = 0;
    BarFixture::TearDown();
  }

  // One frame: both clocks, the sprite logics, the manager; then this frame's click is gone.
  void Frame(DWORD ms = 20) {
    // The frame time and the game clock advance together before the sprite logics tick. The
    // manager updates after the sprites.
    g_nFrameTime = ms;
    g_nGameClock += ms;
    UpdateAfter(ms);
    g_LevelSignMgr.Update();
    // A click set before a frame is seen by that frame only.
    g_bPlayInputLButton = 0;
  }
  void Run(DWORD ms) {
    // Steps of 20 ms, rounded up to whole frames. Run(30) runs two frames, which is 40 ms.
    for (DWORD t = 0; t < ms; t += 20) Frame(20);
  }
  CZekSprite* Board() { return list.FindSpriteById(kSignBoardSpriteId); }
  // Stops the bank sound of a cue, so a later Playing check sees only a new start.
  void Stop(const char* cue) { StopSound(GetItemSound(bank.FindSound(cue))); }
  // Shows the sign and runs until its board rests.
  void ShowResting(int kind) {
    ASSERT_TRUE(g_LevelSignMgr.ShowSign(kind, 0));
    // Lead, fall and settle times, plus 100 ms to spare, bring the board to rest.
    Run(kSignFallLeadMs + kSignFallMs + kSignSettleMs + 100);
    ASSERT_NE(Board(), nullptr);
    ASSERT_EQ(Board()->m_y, kSignBoardRestY);
  }
  std::vector<std::string> TextsDrawn() const {
    std::vector<std::string> out;
    for (const DrawnText& t : texts) out.push_back(t.text);
    return out;
  }
  bool Drew(const std::string& text) const {
    // Matches a substring, so a line is found inside a longer composed text.
    return std::any_of(texts.begin(), texts.end(), [&](const DrawnText& t) { return t.text.find(text) != std::string::npos; });
  }
};

// --- Showing and closing ------------------------------------------------------------------------------

TEST_F(LevelSignTest, ShowSignLocksRefusesAndFinishPostsOnce) {
  // Kinds 0, 7 and -1 are refused without locking the play screen.
  for (int kind : {0, 7, -1}) EXPECT_FALSE(g_LevelSignMgr.ShowSign(kind, 0)) << kind;
  EXPECT_FALSE(g_bPlayScreenLocked);
  ASSERT_TRUE(g_LevelSignMgr.ShowSign(kSignFailed, 0));
  EXPECT_TRUE(g_bPlayScreenLocked);
  EXPECT_EQ(g_LevelSignMgr.GetKind(), kSignFailed);
  CLevelSign* first = g_LevelSignMgr.GetSign();
  // While a sign shows, a second ShowSign is refused.
  EXPECT_FALSE(g_LevelSignMgr.ShowSign(kSignPassed, 0));
  EXPECT_EQ(g_LevelSignMgr.GetSign(), first) << "the showing sign keeps its object";

  g_LevelSignMgr.SetPending(kCmdPlayJumpSubState, 1);
  // The second Finish posts nothing: the pending command goes out once, and the screen unlocks.
  g_LevelSignMgr.Finish();
  g_LevelSignMgr.Finish();
  std::vector<MSG> sent = TakeCommands();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(LOWORD(sent[0].wParam), kCmdPlayJumpSubState);
  EXPECT_EQ(sent[0].lParam, 1);
  EXPECT_FALSE(g_bPlayScreenLocked);

  // A closed sign keeps its object while its board is up; a refused ShowSign still lets it go.
  g_LevelSignMgr.Close();
  EXPECT_NE(g_LevelSignMgr.GetSign(), nullptr);
  // Refused for kind 0, yet the closed sign's object is still let go.
  EXPECT_FALSE(g_LevelSignMgr.ShowSign(0, 0));
  EXPECT_EQ(g_LevelSignMgr.GetSign(), nullptr);
}

TEST_F(LevelSignTest, CloseNowRemovesBoardStarsAndArrows) {
  ShowResting(kSignRating);
  // 2100 ms after the rest passes the 2 s arrow delay, so both hint arrows exist.
  Run(2100);
  EXPECT_TRUE(list.FindSpriteById(kSignRatingStarsSpriteId) != nullptr);
  EXPECT_EQ(CountSpritesById(kSignHintArrowSpriteId), 2);
  g_LevelSignMgr.SetPending(kCmdNextLevel, 0);
  // Unlike Withdraw, CloseNow posts the pending command, exactly once.
  g_LevelSignMgr.CloseNow();
  ExpectRatingSignGone();
  ASSERT_EQ(TakeCommands().size(), 1u);
}

// The sign of a level being left goes at once without leading on: its pending step belonged to that level.
TEST_F(LevelSignTest, WithdrawTakesTheSignAwayWithoutItsNextStep) {
  ShowResting(kSignRating);
  Run(2100);
  g_LevelSignMgr.SetPending(kCmdNextLevel, 0);
  g_LevelSignMgr.Withdraw();
  ExpectRatingSignGone();
  EXPECT_FALSE(g_bPlayScreenLocked);
  EXPECT_TRUE(TakeCommands().empty());
  // The next level's sign shows.
  EXPECT_TRUE(g_LevelSignMgr.ShowSign(kSignGoals, 0));
}

// --- Commands -----------------------------------------------------------------------------------------

TEST_F(LevelSignTest, SignCommandsLeadOnAsTheirTable) {
  // A row gives the command sent, the mode and level, and the profile state. allPerfect sets
  // levels 1 to 30 to status 3, otherwise 2. giftDue leaves gift 2 unheld. now says whether the
  // command is posted at once while the sign stays up, or the sign closes and leaves it pending.
  // posts and param are the command and parameter expected either way.
  const struct Row {
    WORD command;
    int mode, level;
    bool allPerfect, endShown, expertShown, giftDue, toGlobe;
    bool now;
    WORD posts;
    LPARAM param;
  } kRows[] = {
      {19501, 0, 5, false, false, false, false, false, false, 43034, 10},
      {19502, 1, 5, false, false, false, true, false, false, 45249, 0},
      {19502, 0, 5, false, false, false, false, false, false, 43142, 0},
      {19502, 0, 5, false, false, false, false, true, false, 45238, 0},
      {19502, 0, 5, false, false, false, true, true, false, 45235, 0},
      {19502, 0, 2, false, false, false, true, false, false, 43142, 0},
      {19502, 0, 30, false, false, false, true, false, false, 45261, 0},
      {19502, 0, 30, false, true, false, true, false, false, 45235, 0},
      {19502, 0, 12, true, true, false, false, false, false, 45261, 0},
      {19502, 0, 12, true, true, true, false, true, false, 45238, 0},
      {19511, 0, 30, false, false, false, false, false, false, 43142, 0},
      {19511, 1, 30, false, false, false, false, false, false, 45249, 0},
      {19502, 2, 5, false, false, false, false, false, false, 0, 0},
      {19503, 0, 5, false, false, false, false, false, true, 45244, 0},
      {19505, 0, 5, false, false, false, false, false, true, 45244, 0},
      {19504, 0, 5, false, false, false, false, false, false, 43142, 0},
      {19504, 0, 5, false, false, false, false, true, false, 45238, 0},
      {19506, 0, 5, false, false, false, false, false, false, 43034, 1},
      {19507, 0, 5, false, false, false, false, false, true, 40013, 0},
      {19508, 0, 5, false, false, false, false, false, false, 45238, 0},
      {19509, 0, 5, false, false, false, false, false, true, 43143, 0},
      {19510, 0, 5, false, false, false, false, false, false, 42023, 3},
  };
  for (const Row& r : kRows) {
    SCOPED_TRACE(testing::Message() << r.command << " mode " << r.mode << " level " << r.level);
    // Manager and user are reset for each row, so no row inherits another's sign or profile.
    g_LevelSignMgr.Reset();
    g_CurrentUser.Reset();
    g_nGameMode = static_cast<DWORD>(r.mode);
    g_nCurrentLevel = r.level;
    for (int level = 1; level <= 30; ++level) g_CurrentUser.AllLevelStatus[level] = r.allPerfect ? 3 : 2;
    g_CurrentUser.SetEndShown(r.endShown);
    g_CurrentUser.SetExpertShown(r.expertShown);
    // Gifts 1 to 8 are all held, except gift 2 when a gift is due.
    for (int gift = 1; gift <= 8; ++gift) g_CurrentUser.AllGifts[gift] = !(r.giftDue && gift == 2);
    g_bToGlobe = r.toGlobe ? 1 : 0;
    ASSERT_TRUE(g_LevelSignMgr.ShowSign(kSignPassed, 0));
    // Drops whatever showing the sign posted, so only the command's own post is checked.
    TakeCommands();
    EXPECT_TRUE(g_LevelSignMgr.OnCommand(r.command));
    const std::vector<MSG> sent = TakeCommands();
    if (r.now) {
      EXPECT_TRUE(g_LevelSignMgr.IsShowing());
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(LOWORD(sent[0].wParam), r.posts);
      EXPECT_EQ(sent[0].lParam, r.param);
    } else {
      // A closing command leaves its post pending. Finish sends it later, as the first test shows.
      EXPECT_FALSE(g_LevelSignMgr.IsShowing());
      EXPECT_TRUE(sent.empty());
      EXPECT_EQ(g_LevelSignMgr.GetPendingCommand(), r.posts);
      EXPECT_EQ(g_LevelSignMgr.GetPendingParam(), r.param);
    }
  }
  // Commands of no sign, and with no sign showing, are taken and do nothing.
  EXPECT_FALSE(g_LevelSignMgr.OnCommand(19500));
  EXPECT_FALSE(g_LevelSignMgr.OnCommand(19600));
  g_LevelSignMgr.Reset();
  // With no sign showing, 19507 is still taken and posts nothing.
  EXPECT_TRUE(g_LevelSignMgr.OnCommand(19507));
  EXPECT_TRUE(TakeCommands().empty());
}

TEST_F(LevelSignTest, LevelThirtyLeadsToTheEndOnceAndTheTalkTestOnlyCloses) {
  g_nCurrentLevel = 30;
  g_CurrentUser.AllGifts[1] = true;  // the finished-game gift is not the one looked for here
  ASSERT_TRUE(g_LevelSignMgr.ShowSign(kSignPassed, 0));
  g_LevelSignMgr.OnCommand(kCmdSignPassedContinue);
  // The first pass of level 30 leads to the end sign.
  EXPECT_EQ(g_LevelSignMgr.GetPendingCommand(), kCmdShowEndSign);
  g_LevelSignMgr.Reset();
  // Showing the end sign marks the profile end-shown, so the replayed pass goes on to the gift
  // sign.
  ASSERT_TRUE(g_LevelSignMgr.ShowSign(kSignEnd, 0));
  g_LevelSignMgr.Reset();
  // A replay of level 30 passes on to the gift test.
  ASSERT_TRUE(g_LevelSignMgr.ShowSign(kSignPassed, 0));
  g_LevelSignMgr.OnCommand(kCmdSignPassedContinue);
  EXPECT_EQ(g_LevelSignMgr.GetPendingCommand(), kCmdShowGiftSign);

  g_LevelSignMgr.Reset();
  // With the talk test menu open, Quit only closes the sign: nothing is pending and nothing is
  // posted.
  ASSERT_TRUE(g_TalkTestMenu.Open(1, 512, 360, gui));
  ASSERT_TRUE(g_LevelSignMgr.ShowSign(kSignFailed, 0));
  TakeCommands();
  g_LevelSignMgr.OnCommand(kCmdSignQuit);
  EXPECT_FALSE(g_LevelSignMgr.IsShowing());
  EXPECT_EQ(g_LevelSignMgr.GetPendingCommand(), 0);
  EXPECT_TRUE(TakeCommands().empty());
}

// --- The board ----------------------------------------------------------------------------------------

TEST_F(LevelSignTest, TheBoardFallsDocksOnceAndCarriesItsButtons) {
  ASSERT_TRUE(g_LevelSignMgr.ShowSign(kSignPassed, 0));
  Frame();  // the fall step
  const DWORD fallStep = g_nGameClock;
  int maxY = kSignBoardHiddenY;
  int docks = 0;
  bool fallCues = false;
  // 10 ms frames until 100 ms past the lead and the fall, counted from the fall step.
  while (g_nGameClock < fallStep + kSignFallLeadMs + kSignFallMs + 100) {
    Frame(10);
    CZekSprite* board = Board();
    ASSERT_NE(board, nullptr);
    const DWORD t = g_nGameClock - fallStep;
    // During the lead the board waits hidden at its hidden Y, and no fall sound plays.
    if (t < kSignFallLeadMs) {
      EXPECT_EQ(board->m_y, kSignBoardHiddenY) << t;
      EXPECT_TRUE(board->m_drawFlags & kDrawHidden) << t;
      EXPECT_FALSE(Playing("GAME_SIGNFALL"));
    }
    if (Playing("GAME_SIGNFALL") && Playing("GAME_LEVELPASS")) fallCues = true;
    if (Playing("GAME_SIGNDOCK")) {
      ++docks;
      // The dock sound is stopped each time it is seen, so a second dock would start it again and
      // count 2.
      Stop("GAME_SIGNDOCK");
    }
    // The board's largest Y must not pass the rest Y, so it never overshoots.
    maxY = std::max(maxY, static_cast<int>(board->m_y));
    // The buttons follow the board.
    if (CZekGuiCtrl* button = gui->FindControl(kCmdSignPassedContinue)) {
      EXPECT_EQ(button->m_centreY, board->m_y + kSignButtonDy);
    }
  }
  EXPECT_TRUE(fallCues);
  EXPECT_EQ(docks, 1);
  EXPECT_LE(maxY, kSignBoardRestY);
  EXPECT_EQ(Board()->m_y, kSignBoardRestY);
  EXPECT_TRUE(Playing("GAME_SIGNCONFETTIAPPEAR"));
  ASSERT_NE(gui->FindControl(kCmdSignReplay), nullptr);
  // Replay and Passport sit 200 either side of 512.
  EXPECT_NEAR(gui->FindControl(kCmdSignReplay)->m_centreX, 312, 1);
  EXPECT_NEAR(gui->FindControl(kCmdSignPassport)->m_centreX, 712, 1);

  // Continue: the board fades out over 300 ms, then posts and goes with its buttons.
  Run(300);
  // Replay starts the fade. After 120 ms the board draws with alpha and nothing is posted yet.
  g_LevelSignMgr.OnCommand(kCmdSignReplay);
  Frame(20);
  Frame(100);
  EXPECT_TRUE(Board()->m_drawFlags & kDrawAlpha);
  EXPECT_TRUE(TakeCommands().empty());
  // 320 ms after the command, the board is gone and its one post is out.
  Run(200);
  EXPECT_EQ(Board(), nullptr);
  std::vector<MSG> sent = TakeCommands();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(LOWORD(sent[0].wParam), kCmdPlayJumpSubState);
  // One more frame removes the buttons and the manager's sign.
  Frame();
  EXPECT_EQ(gui->FindControl(kCmdSignReplay), nullptr);
  EXPECT_EQ(g_LevelSignMgr.GetSign(), nullptr);
}

TEST_F(LevelSignTest, FallCuesPerKind) {
  const struct {
    int kind;
    const char* cue;
    const char* after;
  } kCases[] = {{kSignFailed, "GAME_LEVELFAIL", nullptr},
                {kSignGoals, "GAME_SIGNFALLSTART", nullptr},
                {kSignEnd, "GAME_SIGNFALLSTART", "GAME_SIGNRATINGSAPPEAR"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.kind);
    g_LevelSignMgr.Reset();
    // Board sprites left from the previous kind are removed, so each kind starts alone.
    RemoveSignBoardSprites(true);
    // Every cue is stopped, so Playing sees only this kind's cues.
    for (const char* cue : kSignCues) Stop((std::string("GAME_") + cue).c_str());
    ASSERT_TRUE(g_LevelSignMgr.ShowSign(c.kind, 0));
    // 40 ms into the fall, the kind's fall cue plays.
    Run(kSignFallLeadMs + 40);
    EXPECT_TRUE(Playing(c.cue));
    Run(kSignFallMs);
    // Only the end sign plays a second cue once the fall is over.
    if (c.after) { EXPECT_TRUE(Playing(c.after)); }
  }
}

TEST_F(LevelSignTest, TheGiftSignWaitsThenFadesIn) {
  ASSERT_TRUE(g_LevelSignMgr.ShowSign(kSignGift, 0));
  EXPECT_TRUE(g_CurrentUser.AllGifts[2]) << "the gift due is marked held";
  Frame();
  const DWORD start = g_nGameClock;
  // 480 ms after the first frame the board is still hidden. 40 ms later it is at rest and mostly
  // opaque, so it appears in place by fading rather than falling.
  Run(480);
  EXPECT_TRUE(Board()->m_drawFlags & kDrawHidden);
  Run(40);
  EXPECT_EQ(Board()->m_y, kSignBoardRestY);
  EXPECT_FALSE(Board()->m_drawFlags & kDrawHidden);
  EXPECT_GT(Board()->m_alpha, 200);
  ASSERT_NE(gui->FindControl(kCmdSignGiftContinue), nullptr);
  while (g_nGameClock < start + 500 + 1000) Frame(20);
  Frame();
  EXPECT_FALSE(Board()->m_drawFlags & (kDrawHidden | kDrawAlpha));

  // No gift due: nothing is marked, frame 0 is shown.
  g_LevelSignMgr.Reset();
  for (int gift = 1; gift <= 8; ++gift) g_CurrentUser.AllGifts[gift] = true;
  // Gifts 1 to 8 are held, and index 0 stays unheld, to check that the sign marks nothing.
  g_CurrentUser.AllGifts[0] = false;
  RemoveSignBoardSprites(true);
  ASSERT_TRUE(g_LevelSignMgr.ShowSign(kSignGift, 0));
  EXPECT_FALSE(g_CurrentUser.AllGifts[0]);
}

// --- Setup of each kind -------------------------------------------------------------------------------

TEST_F(LevelSignTest, GoalsSignDrawsTheLevelsGoalsFrame) {
  const struct {
    int level, recordedCity;
    int frame;
    const char* line;
  } kCases[] = {{5, 0, 5, "Intro line."}, {31, 0, 51, "Intro line."}, {31, 3, 50, "Winner line."}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.level);
    g_LevelSignMgr.Reset();
    texts.clear();
    g_LevelMgr.SetLevelNumber(c.level);
    g_CurrentUser.SetRecordedCity(c.recordedCity);
    // Each goals frame gets its own colour, 0x100 * frame + 7; frame 50 gives 0x3207. The plate's
    // pixel at the image point then tells which frame was drawn.
    for (int frame : {5, 50, 51}) Fill(sets.FindFrame("GAME_SIGNS_GOALS", frame), 0x100u * frame + 7);
    ASSERT_TRUE(g_LevelSignMgr.ShowSign(kSignGoals, 0));
    EXPECT_EQ(Pixel(plate, kSignImageX, kSignImageY), 0x100u * c.frame + 7);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].text, c.line);
    EXPECT_EQ(texts[0].image, plate);
    EXPECT_EQ(texts[0].style.size, 850);
    EXPECT_EQ(texts[0].style.outline, 228);
    EXPECT_EQ(texts[0].style.flags, 2048);
    EXPECT_EQ(texts[0].style.green, 130);
  }
}

// The level's goals as the level reset loads them: beneath the mayor's line the sign lists each shown goal
// in its long wording, one a line; a goal hidden behind its trigger is left out.
TEST_F(LevelSignTest, GoalsSignListsTheLevelsShownGoals) {
  const std::string strings = std::string(kTexts) + "[string]\nID=ZIS_GOAL_1_LEVEL_5\nval=Save up.\n"
                            "[string]\nID=ZIS_GOAL_2_LEVEL_5\nval=Hidden for now.\n"
                            "[string]\nID=ZIS_GOAL_3_LEVEL_5\nval=Save up more.\n";
  g_GameInfo.Free();
  ASSERT_TRUE(g_GameInfo.Load(strings.c_str(), static_cast<int32_t>(strings.size())));
  CLevelParams& params = g_LevelMgr.GetParams();
  // Three goals of type 1. The cleared fourth entry ends the list, so StartLevel makes 3.
  params.goals[0] = {.type = 1, .data = {25000}};
  params.goals[1] = {.type = 1, .data = {50000}};
  params.goals[2] = {.type = 1, .data = {75000}};
  params.goals[3] = {};
  ASSERT_TRUE(g_GoalMgr.StartLevel());
  ASSERT_EQ(g_GoalMgr.GetCount(), 3);
  // Goal index 1 is hidden, so "Hidden for now." must be missing from the list.
  g_GoalMgr.GetGoal(1)->hidden = true;
  ASSERT_TRUE(g_LevelSignMgr.ShowSign(kSignGoals, 0));
  ASSERT_FALSE(texts.empty());
  // The mayor's line, a blank line, then "- " and the wording of each shown goal on its own line.
  EXPECT_EQ(texts[0].text, "Intro line.\n\n- Save up.\n- Save up more.");
  g_GoalMgr.Term();
}

TEST_F(LevelSignTest, PassedSignStampsAPerfectLevelOnly) {
  // An expert time of 100 s is 100000 ms. An elapsed time of 100000 is stamped, 100001 is not.
  // Level 2 is not stamped even at 1000 ms.
  g_LevelMgr.GetParams().levelExpertTimeSecs = 100;
  const struct {
    int level;
    int32_t elapsed;
    bool developer;
    bool stamp;
  } kCases[] = {{5, 100000, false, true}, {5, 100001, true, false}, {2, 1000, false, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.elapsed);
    g_LevelSignMgr.Reset();
    texts.clear();
    g_nCurrentLevel = c.level;
    g_nLevelElapsedMs = c.elapsed;
    g_nLevelTimeRemainingMs = 60000;
    g_bPlayDeveloperMode = c.developer ? 1 : 0;
    // The plate is cleared first, so the stamp pixel can match only if this showing drew it.
    Fill(plate, 0);
    Fill(sets.FindFrame("GAME_SIGNS_PERFECT", 1), 0x00ABCDEF);
    ASSERT_TRUE(g_LevelSignMgr.ShowSign(kSignPassed, 0));
    EXPECT_EQ(Pixel(plate, 335, 367) == 0x00ABCDEF, c.stamp);
    EXPECT_EQ(Drew("Perfect line."), c.stamp);
    // Only developer mode adds the time line. 100000 or 100001 ms both read 01:40, and the 60000
    // ms left reads 01:00.
    EXPECT_EQ(Drew("completion time: 01:40 (remaining: 01:00)"), c.developer);
    if (c.developer) {
      EXPECT_EQ(texts.back().rect.top, 430);
      EXPECT_EQ(texts.back().rect.bottom, 445);
      EXPECT_EQ(texts.back().style.size, 750);
    }
  }
  g_bPlayDeveloperMode = 0;
}

TEST_F(LevelSignTest, EndSignMarksTheProfile) {
  for (bool perfect : {false, true}) {
    SCOPED_TRACE(perfect);
    g_LevelSignMgr.Reset();
    texts.clear();
    g_CurrentUser.Reset();
    // GlobeSelectLevel goes from 0 to 1. The expert flag is set only when all 30 levels have
    // status 3.
    g_CurrentUser.GlobeSelectLevel = 0;
    for (int level = 1; level <= 30; ++level) g_CurrentUser.AllLevelStatus[level] = perfect ? 3 : 2;
    ASSERT_TRUE(g_LevelSignMgr.ShowSign(kSignEnd, 0));
    EXPECT_TRUE(g_CurrentUser.IsEndShown());
    EXPECT_TRUE(g_CurrentUser.DidFinishedGame);
    EXPECT_EQ(g_CurrentUser.GlobeSelectLevel, 1);
    EXPECT_EQ(g_CurrentUser.IsExpertShown(), perfect);
    // One text only: the expert line when all levels are perfect, otherwise the end line.
    EXPECT_EQ(TextsDrawn(), std::vector<std::string>{perfect ? "Expert line." : "End line."});
  }
}

TEST_F(LevelSignTest, CasualTimeText) {
  const struct {
    DWORD seconds;
    const char* text;
  } kCases[] = {{59, "0 minutes and 59 seconds"},
                {60, "1 minute and 0 seconds"},
                {61, "1 minute and 1 second"},
                {3600, "1 hour, 0 minutes and 0 seconds"},
                {7322, "2 hours, 2 minutes and 2 seconds"}};
  for (const auto& c : kCases) {
    char out[kLocTextMax + 1];
    // The output buffer holds kLocTextMax characters plus the terminator.
    FormatSignDuration(out, c.seconds * 1000);
    EXPECT_STREQ(out, c.text);
  }
  g_nGameMode = 1;
  g_nLevelElapsedMs = 61000;
  ASSERT_TRUE(g_LevelSignMgr.ShowSign(kSignPassed, 0));
  // In casual mode the passed sign adds a blank line and the endless time template. 61000 ms gives
  // "1 minute and 1 second", with the template's final full stop.
  EXPECT_EQ(TextsDrawn(), std::vector<std::string>{"Endless line.\n\nDone in 1 minute and 1 second."});
}

// The mayor on the passed sign wears the mood of the line the sign gives him, in the career ("Pass") and on
// a casual map ("PassEndless") alike, whatever he said last in play: after a worried line he once kept his
// worried face over "What a neighborhood!" on a casual map.
TEST_F(LevelSignTest, ThePassedSignShowsTheMayorPleasedAfterAWorriedLine) {
  for (DWORD mode : {0u, 1u}) {
    SCOPED_TRACE(mode == 0 ? "career" : "casual");
    g_nGameMode = mode;
    ASSERT_TRUE(g_Mayor.Init(1, false));
    // The mayor is made concerned before the sign shows, so the happy frame can only come from the
    // sign's line.
    ASSERT_TRUE(g_Mayor.SetMood(kTalkMoodConcerned));
    ShowResting(kSignPassed);
    EXPECT_TRUE(Drew(mode == 0 ? "Pass line." : "Endless line."));
    const CZekSprite* speaker = list.FindSpriteById(kSignSpeakerSpriteId);
    ASSERT_NE(speaker, nullptr);
    ASSERT_NE(speaker->m_pImageSet, nullptr);
    EXPECT_STREQ(speaker->m_pImageSet->GetName(), "GAME_PEOPLE_MAYOR01");
    // The speaker's frame index is the mood of the chosen topic, Mood=happy in both topics.
    EXPECT_EQ(speaker->m_frameIndex, kTalkMoodHappy);
    g_LevelSignMgr.CloseNow();
    g_LevelSignMgr.Reset();
    g_Mayor.Term();
    texts.clear();
  }
}

TEST_F(LevelSignTest, BadCityNumbersAndMissingPiecesDoNoHarm) {
  for (int city : {0, 9, 12, 99, -5, 1000}) {
    SCOPED_TRACE(city);
    g_LevelSignMgr.Reset();
    // Confetti is cleared at once between cities, since a launch is refused while earlier pieces
    // remain.
    g_LevelSignMgr.ClearConfetti(true);
    g_LevelMgr.GetParams().city = city;
    // Every kind from goals to end shows under each city number, in or out of range.
    for (int kind = kSignGoals; kind <= kSignEnd; ++kind) {
      g_LevelSignMgr.Reset();
      RemoveSignBoardSprites(true);
      EXPECT_TRUE(g_LevelSignMgr.ShowSign(kind, 0)) << kind;
      Run(100);
    }
    EXPECT_TRUE(g_LevelSignMgr.LaunchConfetti());
    Run(60);
  }
  // A missing topic: the sign shows without text.
  g_TalkMgr.Term();
  g_LevelSignMgr.Reset();
  RemoveSignBoardSprites(true);
  texts.clear();
  EXPECT_TRUE(g_LevelSignMgr.ShowSign(kSignFailed, 0));
  EXPECT_TRUE(texts.empty());
}

// --- Rating stars -------------------------------------------------------------------------------------

TEST_F(LevelSignTest, RatingStarsFollowTheMouseAndStoreTheCitysRating) {
  g_CurrentUser.SetCityRating(3, 2);
  ShowResting(kSignRating);
  // The rating of 2 stored before showing is gone once the sign shows.
  EXPECT_EQ(g_CurrentUser.GetCityRating(3), 0) << "the sign clears the city's rating";
  CZekSprite* stars = list.FindSpriteById(kSignRatingStarsSpriteId);
  ASSERT_NE(stars, nullptr);
  EXPECT_EQ(stars->m_x, kSignRatingX);
  EXPECT_EQ(stars->m_y, kSignRatingY);
  // The stars sprite is 240 wide, centred on kSignRatingX, so it spans X-120 to X+119. The active
  // band keeps a 6 px margin inside each edge.
  const int left = kSignRatingX - 120 + 6, right = kSignRatingX - 120 + 239 - 6;
  const struct {
    int x;
    int frame;
  } kCases[] = {{left, 1}, {right, 4}, {left - 1, 0}, {right + 1, 0}, {(left + right) / 2, 2}};
  g_nCursorY = kSignRatingY;
  for (const auto& c : kCases) {
    g_nCursorX = c.x;
    Frame();
    EXPECT_EQ(stars->m_frameIndex, c.frame) << c.x;
  }
  // City 9 has no stored rating: a click stores nothing and the stars go on following.
  g_LevelMgr.GetParams().city = 9;
  g_nCursorX = right;
  // The click lasts one frame, since Frame clears it.
  g_bPlayInputLButton = 1;
  Frame();
  EXPECT_EQ(g_CurrentUser.GetCityRating(9), 0);
  g_nCursorX = left;
  Frame();
  EXPECT_EQ(stars->m_frameIndex, 1);

  // City 3: the click stores 4, the stars stay, and three splashes come by the Continue button once.
  g_LevelMgr.GetParams().city = 3;
  // The alpha logic's function is replaced, so the splashes record their positions.
  logics.FindLogic("AniAlphaForwardCustomLogic")->m_pFunction = &RecordSplash;
  g_nCursorX = right;
  g_bPlayInputLButton = 1;
  Frame();
  EXPECT_EQ(g_CurrentUser.GetCityRating(3), 4);
  EXPECT_TRUE(Playing("GAME_STARRATED"));
  g_nCursorX = left;
  // After the stored click, moving the cursor no longer changes the frame: it stays 4.
  Run(400);
  EXPECT_EQ(stars->m_frameIndex, 4);
  const CZekGuiCtrl* button = gui->FindControl(kCmdSignRatingContinue);
  ASSERT_NE(button, nullptr);
  // One splash at the click, then one each 45 left of, at, and 45 right of the Continue button's
  // centre, each once and in that order.
  const std::vector<std::pair<int32_t, int32_t>> expected = {
      {right, kSignRatingY},
      {button->m_centreX - 45, button->m_centreY},
      {button->m_centreX, button->m_centreY},
      {button->m_centreX + 45, button->m_centreY}};
  EXPECT_EQ(g_splashes, expected);
}

TEST_F(LevelSignTest, HintArrowsAfterTwoSecondsBelowLevelEleven) {
  const struct {
    int level, city;
    int arrows;
  } kCases[] = {{5, 3, 2}, {11, 3, 0}, {5, 9, 0}, {5, 0, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.level << "/" << c.city);
    g_LevelSignMgr.Reset();
    RemoveSignBoardSprites(true);
    g_nCurrentLevel = c.level;
    g_LevelMgr.GetParams().city = c.city;
    ASSERT_TRUE(g_LevelSignMgr.ShowSign(kSignRating, 0));
    // No arrows after 1900 ms; they appear by 2100 ms.
    Run(1900);
    EXPECT_EQ(CountSpritesById(kSignHintArrowSpriteId), 0);
    Run(200);
    EXPECT_EQ(CountSpritesById(kSignHintArrowSpriteId), c.arrows);
  }
}

// --- Confetti and stars -------------------------------------------------------------------------------

TEST_F(LevelSignTest, ConfettiColoursFollowTheCity) {
  const struct {
    int mode, city;
    int pieces;
    std::set<std::string> sets;
  } kCases[] = {
      {0, 1, 120, {"RED", "WHITE", "BLUE"}},
      {0, 2, 120, {"RED", "WHITE", "GREEN"}},
      {0, 3, 120, {"RED", "WHITE"}},
      {0, 7, 120, {"BLACK", "RED", "YELLOW"}},
      {0, 9, 120, {"BLUE", "WHITE"}},
      {0, 0, 120, {"RED", "GREEN", "BLUE", "YELLOW", "ORANGE", "WHITE", "BLACK"}},
      {1, 3, 60, {"FLIP1", "FLIP2", "FLIP3"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.city);
    g_LevelSignMgr.ClearConfetti(true);
    g_nGameMode = static_cast<DWORD>(c.mode);
    g_LevelMgr.GetParams().city = c.city;
    ASSERT_TRUE(g_LevelSignMgr.LaunchConfetti());
    // A second launch is refused while the first one's pieces exist.
    EXPECT_FALSE(g_LevelSignMgr.LaunchConfetti()) << "one launch at a time";
    std::set<std::string> seen;
    int pieces = 0;
    for (CZekSprite* s = list.GetHead(); s != nullptr; s = CZekSpriteList::GetNext(s)) {
      if (s->m_id != kSignConfettiSpriteId) continue;
      ++pieces;
      ASSERT_NE(s->m_pImageSet, nullptr);
      const std::string name = s->m_pImageSet->GetName();
      // The name's last part is kept, so GAME_PARTICLES_CONFETTI_RED gives RED and
      // GAME_PARTICLES_MONEY_FLIP1 gives FLIP1.
      seen.insert(name.substr(name.rfind('_') + 1));
    }
    EXPECT_EQ(pieces, c.pieces);
    EXPECT_EQ(seen, c.sets);
  }
}

TEST_F(LevelSignTest, ConfettiFallsAgainUntilClearedThenFades) {
  ASSERT_TRUE(g_LevelSignMgr.LaunchConfetti());
  CZekSprite* piece = list.FindSpriteById(kSignConfettiSpriteId);
  // The piece's start time. Frames run until the clock reaches it.
  const int32_t start = piece->m_pLogic->Time[0];
  while (static_cast<int32_t>(g_nGameClock) < start) Frame();
  Frame();
  // A piece starts above the screen.
  EXPECT_LT(piece->m_y, 0);
  int lowest = piece->m_y;
  bool fellAgain = false;
  // Up to 600 frames, 12 s, for a piece past Y 700 to show up above the screen again, that is, to
  // fall again.
  for (int i = 0; i < 600 && !fellAgain; ++i) {
    const int before = piece->m_y;
    Frame();
    lowest = std::max(lowest, static_cast<int>(piece->m_y));
    if (before > 700 && piece->m_y < 0) fellAgain = true;
  }
  EXPECT_TRUE(fellAgain);
  EXPECT_GE(lowest, 818);

  // Visible pieces are the ones already falling. Hidden ones are still waiting to start.
  const int falling = [&] {
    int n = 0;
    for (CZekSprite* s = list.GetHead(); s != nullptr; s = CZekSpriteList::GetNext(s))
      if (s->m_id == kSignConfettiSpriteId && !(s->m_drawFlags & kDrawHidden)) ++n;
    return n;
  }();
  ASSERT_GT(falling, 0);
  // Falling pieces fade out; pieces still waiting to start go at once.
  g_LevelSignMgr.ClearConfetti(false);
  Frame();
  // Only the falling pieces remain after the clear.
  EXPECT_EQ(CountSpritesById(kSignConfettiSpriteId), falling);
  EXPECT_TRUE(g_LevelSignMgr.IsConfettiFalling());
  // 520 ms covers the fade, after which nothing falls.
  Run(520);
  EXPECT_FALSE(g_LevelSignMgr.IsConfettiFalling());

  ASSERT_TRUE(g_LevelSignMgr.LaunchConfetti());
  // Cleared right after launch, before any piece has started, so all go at once.
  g_LevelSignMgr.ClearConfetti(false);
  Frame();
  EXPECT_EQ(CountSpritesById(kSignConfettiSpriteId), 0) << "pieces not yet started go at once";
}

TEST_F(LevelSignTest, LaunchStarsSendsPairsAfterAQuarterSecond) {
  const DWORD now = g_nGameClock;
  g_LevelSignMgr.LaunchStars(3);
  EXPECT_TRUE(Playing("GAME_STARBURSTLAUNCH"));
  std::vector<int32_t> starts;
  for (CZekSprite* s = list.GetHead(); s != nullptr; s = CZekSpriteList::GetNext(s))
    if (s->m_id == kStarBurstSpriteId) starts.push_back(s->m_pLogic->Time[0]);
  // Three gives six star sprites, in pairs. The earliest starts 250 ms after the launch.
  ASSERT_EQ(starts.size(), 6u);
  EXPECT_EQ(*std::min_element(starts.begin(), starts.end()), static_cast<int32_t>(now + 250));
  // At 240 ms every star is still hidden.
  Run(240);
  for (CZekSprite* s = list.GetHead(); s != nullptr; s = CZekSpriteList::GetNext(s))
    if (s->m_id == kStarBurstSpriteId) { EXPECT_TRUE(s->m_drawFlags & kDrawHidden); }
  // 4 s later every star sprite is gone.
  Run(4000);
  EXPECT_EQ(CountSpritesById(kStarBurstSpriteId), 0);
}

}  // namespace
