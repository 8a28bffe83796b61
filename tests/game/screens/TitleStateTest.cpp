// The title screen on the headless game-state scene with tiny button pictures: the buttons the build
// keys make, every command the title takes, its timed steps on the title time and the game clock, its
// music, texts and ambient sounds, and what it does without its pictures.
#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "GameStateFixture.h"
#include "engine/graphics/ZekGuiCtrl.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameStateMgr.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/SaveGame.h"
#include "game/app/SpriteRoutines.h"
#include "game/app/StartupValues.h"
#include "game/app/StateFactory.h"
#include "game/app/User.h"
#include "game/app/UserMgr.h"
#include "game/main/SpriteLogicTable.h"
#include "game/play/LevelMgr.h"
#include "game/play/PlayState.h"
#include "game/screens/TitleLogics.h"
#include "game/screens/TitleState.h"
#include "platform/Win32File.h"
#include "platform/Win32Window.h"

namespace {

const char* const kButtonSets[] = {"PLAYCAREER", "PLAYENDLESS", "PLAYENDLESS_LOCKED", "OPTIONS",  "EXIT",
                                   "CHANGEPROFILE", "TALLOWBY",  "ZEKSOFT",            "VERLOM", "TITLEMOREGAMES"};

// Fixture for the title screen: it keeps a copy of the startup values to restore later, registers
// the sprite logics, clears the title values and the three build-key options, points the data
// folder at root/data and leaves one profile, "Ann", added with true.
struct TitleTest : GameStateFixture {
  CStartupValues saved;
  std::filesystem::path dataFolder;

  void SetUp() override {
    GameStateFixture::SetUp();
    // The copy is written back in TearDown, so changes a test makes to g_StartupValues do not
    // reach the next test.
    saved = g_StartupValues;
    // Registration must report exactly kSpriteLogicCount logics, or the test stops here.
    ASSERT_EQ(RegisterSpriteLogics(&scene), kSpriteLogicCount);
    g_TitleValues = CTitleValues{};
    g_StartupValues.moreGamesButton = false;
    g_StartupValues.vantrelButton = false;
    g_StartupValues.emailSignUpEnabled = false;
    dataFolder = root / "data";
    std::filesystem::create_directories(dataFolder);
    // The trailing slash is added here, and snprintf cuts the path to the buffer if it is longer.
    std::snprintf(g_StartupValues.dataFolder, sizeof(g_StartupValues.dataFolder), "%s/", dataFolder.c_str());
    g_UserMgr.Clear();
    g_CurrentUser.Reset();
    ASSERT_TRUE(g_UserMgr.AddUser("Ann", true));
    // The clock starts at 1000, so the music test expects a start time of 1000 + 3500.
    g_nGameClock = 1000;
    // Draining the queue means Posted later returns only what the code under test posted.
    TakeCommands();
  }
  void TearDown() override {
    // The state manager is shut down first, then the globals are restored and the queue is drained
    // again.
    g_GameStateMgr.Term();
    g_UserMgr.Clear();
    g_CurrentUser.Reset();
    g_StartupValues = saved;
    g_TitleValues = CTitleValues{};
    TakeCommands();
    GameStateFixture::TearDown();
  }
  void WritePictures() {
    // A 4x4 gray picture takes one byte per pixel, so 16 bytes of 0x80 fill it.
    const fixtures::Bytes tiny = fixtures::Png(4, 4, PNG_FORMAT_GRAY, fixtures::Bytes(16, 0x80));
    // Each button set gets frames 1 to 4 under its own folder.
    for (const char* set : kButtonSets)
      for (int frame = 1; frame <= 4; ++frame)
        Write(std::string("TITLE/IMAGES/BUTTONS/") + set + "/" + std::to_string(frame) + ".PNG", tiny);
    Write("TITLE/IMAGES/LOGO/1.PNG", tiny);
    Write("TITLE/IMAGES/LOGO/2.PNG", tiny);
    Write("TITLE/IMAGES/SCREENS/1.PNG", tiny);
  }
  // Writes the pictures unless told not to, enters the title state and drains the commands its
  // entry posted.
  CTitleState* Enter(bool pictures = true) {
    if (pictures) WritePictures();
    // The archive is closed and reopened after the writes, so the title is entered over the
    // pictures just written.
    archive.Close();
    OpenArchive();
    EXPECT_TRUE(g_GameStateMgr.ChangeState(kStateTitle, 0, 0, 0));
    TakeCommands();
    // The cast assumes the current state is the title; callers check for null before using it.
    return static_cast<CTitleState*>(g_GameStateMgr.GetCurrentGameState());
  }
  std::set<int> Controls(CTitleState* title) {
    std::set<int> ids;
    // Only these ten ids are probed; a control with any other id never shows up in the result.
    for (int id : {24201, 24202, 24203, 40014, 40002, 44075, 42212, 42213, 42211, 42094})
      if (title->GetGuiMgr().FindControl(id)) ids.insert(id);
    return ids;
  }
  // Advances the title and the game clock by ms in frames of at most 100 ms.
  void Run(CTitleState* title, DWORD ms) {
    // Each frame sets the frame time and advances the game clock by the same step before Update.
    // For example, 250 ms runs as 100, 100 and 50.
    while (ms > 0) {
      const DWORD step = ms > 100 ? 100 : ms;
      g_nFrameTime = step;
      g_nGameClock += step;
      title->Update();
      ms -= step;
    }
    // The frame time is reset to 0 afterwards, so a later direct call does not see a stale step.
    g_nFrameTime = 0;
  }
  static std::vector<std::pair<WORD, LPARAM>> Posted() {
    std::vector<std::pair<WORD, LPARAM>> out;
    // Only the low word of wParam is kept, paired with lParam, in posting order; the queue is
    // emptied.
    for (const MSG& m : TakeCommands()) out.emplace_back(LOWORD(m.wParam), m.lParam);
    return out;
  }
};

TEST_F(TitleTest, ButtonsFollowTheBuildKeysAndTheProfile) {
  struct Row {
    bool vantrel, moreGames;
    bool tallowbyButton, moreGamesButton;
  };
  // Rows are vantrel key, more-games key, then the expected maker control and more-games control.
  // The maker control is expected only when both keys are on, and the more-games control whenever
  // its key is on.
  const Row rows[] = {{false, false, false, false}, {true, false, false, false}, {false, true, false, true},
                      {true, true, true, true}};
  for (const Row& row : rows) {
    // The label is the two flags as digits, for example "10" for vantrel alone.
    SCOPED_TRACE(std::to_string(row.vantrel) + std::to_string(row.moreGames));
    g_StartupValues.vantrelButton = row.vantrel;
    g_StartupValues.moreGamesButton = row.moreGames;
    CTitleState* title = Enter();
    ASSERT_NE(title, nullptr);
    // A new profile has no level passed, so the locked casual button 24203 is expected rather than
    // 24202.
    std::set<int> want{24201, 24203, 40014, 40002, 44075, 42213, 42211};
    if (row.tallowbyButton) want.insert(42212);
    if (row.moreGamesButton) want.insert(42094);
    EXPECT_EQ(Controls(title), want);
    // Without the button the maker's picture is a plain sprite.
    EXPECT_EQ(list.FindSpriteById(42212) != nullptr, true);
    // Each button's sprite sits on its place.
    const CZekSprite* career = list.FindSpriteById(24201);
    ASSERT_NE(career, nullptr);
    EXPECT_EQ(career->m_x, 287);
    EXPECT_EQ(career->m_y, 711);
    EXPECT_EQ(career->m_z, 10);
    if (row.moreGamesButton) {
      const CZekSprite* more = list.FindSpriteById(42094);
      ASSERT_NE(more, nullptr);
      EXPECT_EQ(more->m_x, 512);
      EXPECT_EQ(more->m_y, 687);
      EXPECT_EQ(more->m_z, 9999);
    }
    // Each row ends the state so the next Enter builds the title afresh.
    g_GameStateMgr.Term();
  }
  // A build place for the more-games button; the casual button opens once level 3 is passed.
  g_StartupValues.moreGamesButton = true;
  // These values replace the 512, 687 place that the rows above saw.
  g_StartupValues.moreGamesButtonX = 100;
  g_StartupValues.moreGamesButtonY = 200;
  CTitleState* title = Enter();
  ASSERT_NE(list.FindSpriteById(42094), nullptr);
  EXPECT_EQ(list.FindSpriteById(42094)->m_x, 100);
  EXPECT_EQ(list.FindSpriteById(42094)->m_y, 200);
  // A status of 2 on level 3 counts as passed: after the name dialog ends with OK the buttons are
  // rebuilt with the open casual button. A status of 1 rebuilds them with the locked one again.
  g_CurrentUser.AllLevelStatus[3] = 2;
  EXPECT_TRUE(title->OnCommand(0, kCmdProfileNameEnded, kCmdOk));
  EXPECT_NE(title->GetGuiMgr().FindControl(24202), nullptr);
  EXPECT_EQ(title->GetGuiMgr().FindControl(24203), nullptr);
  g_CurrentUser.AllLevelStatus[3] = 1;
  EXPECT_TRUE(title->OnCommand(0, kCmdProfileListEnded, 0));
  EXPECT_EQ(title->GetGuiMgr().FindControl(24202), nullptr);
  EXPECT_NE(title->GetGuiMgr().FindControl(24203), nullptr);
}

// Each row starts from one profile, an empty data folder, game mode 0, no dialog result and a zero
// restart counter. It runs its setup after entering the title, sends one command, then compares
// the handled flag, the posted commands, the state opened over the title and the message box's
// tag.
TEST_F(TitleTest, CommandTable) {
  struct Row {
    const char* name;
    void (*setup)(TitleTest*);
    WORD command;
    LPARAM param;
    bool handled;
    std::vector<std::pair<WORD, LPARAM>> posts;
    int dialog;      // id of the state opened over the title, 0 none
    DWORD boxTag;    // the message box's result tag when dialog is 5
    void (*check)();  // more checks, or null
  };
  // Replaces all profiles with n named P0, P1, ...; only the first is added with true.
  auto profiles = [](int n) {
    g_UserMgr.Clear();
    for (int i = 0; i < n; ++i) g_UserMgr.AddUser(('P' + std::to_string(i)).c_str(), i == 0);
  };
  // A static copy lets the captureless lambdas in the table call it, since they must convert to
  // plain function pointers.
  static auto s_profiles = profiles;
  const Row rows[] = {
      {"career, new profile: globe", nullptr, 24201, 0, true, {{kCmdChangeState, kStateGlobe}}, 0, 0, nullptr},
      {"career, level 2 open: mode select", [](TitleTest*) { g_CurrentUser.AllLevelStatus[2] = 1; }, 24201, 0,
       true, {}, kStateMode, 0, [] { EXPECT_EQ(g_nGameMode, 0u); }},
      {"career, a career save: mode select",
       [](TitleTest* t) {
         // The path is taken for game mode 0 and written relative to root, so Write creates a save
         // file exactly there.
         char path[MAX_PATH];
         ASSERT_TRUE(g_CurrentUser.GetSaveFilePath(path, 0));
         t->Write(std::filesystem::path(path).lexically_relative(t->root).string(), fixtures::Bytes{1});
       },
       24201, 0, true, {}, kStateMode, 0, nullptr},
      {"casual", nullptr, 24202, 0, true, {}, kStateMode, 0, [] { EXPECT_EQ(g_nGameMode, 1u); }},
      {"casual locked", nullptr, 24203, 0, true, {}, kStateMessageBox, kTagPlainMessage,
       [] { EXPECT_STREQ(g_MessageBoxRequest.header, "GAME_MESSAGEBOXHEADERS_CASUALLOCKED"); }},
      {"options", nullptr, 40014, 0, true, {}, kStateOptions, 0, nullptr},
      {"continue without a save", nullptr, 43078, 0, true, {}, 0, 0, nullptr},
      {"continue with a save",
       [](TitleTest* t) {
         // Mode 1 is set before asking for the path, and the command is expected to post a load
         // for mode 1.
         g_nGameMode = 1;
         char path[MAX_PATH];
         ASSERT_TRUE(g_CurrentUser.GetSaveFilePath(path, 1));
         t->Write(std::filesystem::path(path).lexically_relative(t->root).string(), fixtures::Bytes{1});
       },
       43078, 0, true, {{kCmdLoadGame, 1}}, 0, 0, nullptr},
      {"name dialog cancelled", nullptr, 44069, kCmdCancel, true, {}, kStateUserList, 0, nullptr},
      {"name dialog ended", nullptr, 44069, kCmdOk, true, {}, 0, 0, nullptr},
      {"new profile with 1", nullptr, 44074, 44073, true, {}, kStateUserName, 0, nullptr},
      {"new profile with 5", [](TitleTest*) { s_profiles(5); }, 44074, 44073, true, {}, kStateMessageBox,
       kTagBackToProfiles, nullptr},
      {"delete profile with 1", nullptr, 44074, 44072, true, {}, kStateMessageBox, kTagBackToProfiles, nullptr},
      {"delete profile with 5", [](TitleTest*) { s_profiles(5); }, 44074, 44072, true, {}, kStateMessageBox,
       kTagDeleteProfile, [] { EXPECT_STREQ(g_MessageBoxRequest.header, "GAME_MESSAGEBOXHEADERS_DELETEPROFILE"); }},
      {"profile list ended", nullptr, 44074, kCmdOk, true, {}, 0, 0, nullptr},
      {"change profile", [](TitleTest*) { g_UserMgr.Clear(); }, 44075, 0, true, {}, kStateUserList, 0,
       [] { EXPECT_EQ(g_UserMgr.GetCount(), 1); }},
      {"save warning", nullptr, 45163, 0, true, {}, kStateMessageBox, kTagSaveWarning,
       [] { EXPECT_TRUE(g_CurrentUser.DidSaveGameWarning); }},
      {"restart once", nullptr, 45239, 0, true, {}, 0, 0, nullptr},
      {"restart third time", [](TitleTest*) { g_TitleValues.restartCounter = 2; }, 45239, 0, true,
       {{kCmdChangeState, kStateTitle}}, 0, 0, [] {
         EXPECT_EQ(g_TitleValues.restartCounter, 0);
         EXPECT_FALSE(g_TitleValues.musicPlaying);
       }},
      {"big house risen", nullptr, 45240, 0, true, {}, 0, 0, [] { EXPECT_TRUE(g_TitleValues.musicPlaying); }},
      {"casual scores", nullptr, 45243, 0, true, {{kCmdScoreName, 0}}, 0, 0, nullptr},
      {"delete answered yes", [](TitleTest*) { s_profiles(2); g_nDialogResult = kCmdYes; }, 42045, 44076, true, {},
       0, 0, [] { EXPECT_EQ(g_UserMgr.GetCount(), 1); }},
      {"delete answered no", [](TitleTest*) { s_profiles(2); g_nDialogResult = kCmdNo; }, 42045, 44076, true, {},
       0, 0, [] { EXPECT_EQ(g_UserMgr.GetCount(), 2); }},
      {"back to profiles", nullptr, 42045, 44077, true, {{kCmdTitleChangeProfile, 0}}, 0, 0, nullptr},
      {"overwrite, career yes",
       [](TitleTest*) {
         // With yes, the selected level 7 becomes the level to play and a new game is posted.
         g_nGameMode = 0;
         g_nSelectedLevel = 7;
         g_nDialogResult = kCmdYes;
       },
       42045, 45164, true, {{kCmdNewGame, 0}}, 0, 0, [] { EXPECT_EQ(g_nLevelToPlay, 7); }},
      {"overwrite, career no",
       [](TitleTest*) {
         // With no, the level dialog is pushed and the selected level is expected to become 2, the
         // level marked open here.
         g_nGameMode = 0;
         g_nSelectedLevel = 7;
         g_CurrentUser.AllLevelStatus[2] = 1;
         g_nDialogResult = kCmdNo;
       },
       42045, 45164, true, {{kCmdPushDialog, kStateLevel}}, 0, 0, [] { EXPECT_EQ(g_nSelectedLevel, 2); }},
      {"overwrite, casual yes", [](TitleTest*) { g_nGameMode = 1; g_nDialogResult = kCmdYes; }, 42045, 45164, true,
       {{kCmdChangeState, kStateEndless}}, 0, 0, nullptr},
      {"overwrite, casual no", [](TitleTest*) { g_nGameMode = 1; g_nDialogResult = kCmdNo; }, 42045, 45164, true, {},
       0, 0, nullptr},
      {"another dialog's end", nullptr, 42045, 42064, false, {}, 0, 0, nullptr},
      {"another command", nullptr, 40005, 0, false, {}, 0, 0, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    g_UserMgr.Clear();
    g_CurrentUser.Reset();
    ASSERT_TRUE(g_UserMgr.AddUser("Ann", true));
    // Removing the folder deletes any save an earlier row wrote, so each row sees only its own.
    std::filesystem::remove_all(dataFolder);
    std::filesystem::create_directories(dataFolder);
    g_nGameMode = 0;
    g_nDialogResult = 0;
    g_TitleValues.restartCounter = 0;
    CTitleState* title = Enter();
    ASSERT_NE(title, nullptr);
    // Setup runs after Enter, so it changes what the title finds when the command arrives, not
    // what it built at entry.
    if (row.setup) row.setup(this);
    EXPECT_EQ(title->OnCommand(0, row.command, row.param), row.handled);
    EXPECT_EQ(Posted(), row.posts);
    CGameState* current = g_GameStateMgr.GetCurrentGameState();
    // 0 stands for "the title is still current"; otherwise the id of the state now on top is
    // compared.
    EXPECT_EQ(current != title ? current->GetId() : 0, row.dialog);
    // The result tag is only checked for rows that open a message box.
    if (row.dialog == kStateMessageBox) { EXPECT_EQ(static_cast<DWORD>(g_MessageBoxRequest.resultTag), row.boxTag); }
    if (row.check) row.check();
    g_GameStateMgr.Term();
    // The request is reset so the next row's header and tag checks start from empty values.
    ResetMessageBoxRequest();
  }
}

TEST_F(TitleTest, TimedStepsRunOnTheTitleTime) {
  CTitleState* title = Enter();
  ASSERT_NE(title, nullptr);
  // A click on empty screen in the first 5 seconds does nothing; later it shows the tip arrow; never at
  // y 660 and below.
  Run(title, 4900);
  // At 4900 ms the click is not handled and no arrow appears.
  EXPECT_FALSE(title->OnLButtonDown(0, 30, 300));
  EXPECT_EQ(list.FindSpriteById(kTitleTipArrowSpriteId), nullptr);
  Run(title, 200);
  // After 5100 ms in all, y 660 is still ignored and y 659 is the first row that shows the arrow.
  title->OnLButtonDown(0, 30, 660);
  EXPECT_EQ(list.FindSpriteById(kTitleTipArrowSpriteId), nullptr);
  title->OnLButtonDown(0, 30, 659);
  ASSERT_NE(list.FindSpriteById(kTitleTipArrowSpriteId), nullptr);
  EXPECT_TRUE(g_TitleValues.tipArrowShown);
  CZekSprite* arrow = list.FindSpriteById(kTitleTipArrowSpriteId);
  EXPECT_EQ(arrow->m_x, 197);
  EXPECT_EQ(arrow->m_y, 662);
  EXPECT_EQ(arrow->m_z, 2210);
  // The arrow's logic is started with parameters 3 and 1.
  EXPECT_EQ(arrow->m_pLogic->Param[0], 3);
  EXPECT_EQ(arrow->m_pLogic->Param[1], 1);
  // Every sprite is cleared, so the later checks see only arrows made after this point.
  list.DeleteAll();

  // The career button's highlight after 20000 ms.
  CZekGuiCtrl* career = title->GetGuiMgr().FindControl(24201);
  ASSERT_NE(career, nullptr);
  // Runs up to exactly 20000 ms of title time; the flash starts only on the next 100 ms step.
  Run(title, 20000 - g_TitleValues.time);
  EXPECT_FALSE(career->IsFlashing());
  Run(title, 100);
  EXPECT_TRUE(career->IsFlashing());
  // The tip arrow once after 45000 ms.
  Run(title, 45000 - g_TitleValues.time);
  EXPECT_EQ(list.FindSpriteById(kTitleTipArrowSpriteId), nullptr);
  Run(title, 100);
  // Exactly one arrow appears after crossing 45000 ms.
  EXPECT_EQ(CountSpritesById(kTitleTipArrowSpriteId), 1);
  list.DeleteAll();
  // Another second after removing it brings none back, so the timed arrow shows once.
  Run(title, 1000);
  EXPECT_EQ(list.FindSpriteById(kTitleTipArrowSpriteId), nullptr);
}

TEST_F(TitleTest, MusicStartsAfter3500MsAndSurvivesTheScores) {
  CTitleState* title = Enter();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(g_TitleValues.musicStartTime, 1000u + 3500u);
  // Game clock 4400 is still before the start time of 4500; the next 100 ms step reaches it.
  Run(title, 3400);
  EXPECT_FALSE(g_TitleValues.musicPlaying);
  Run(title, 100);
  EXPECT_TRUE(g_TitleValues.musicPlaying);
  // Going to the scores and back keeps it; the start time is not set again.
  title->Leave(kStateScores);
  EXPECT_TRUE(g_TitleValues.musicPlaying);
  // Zeroing the start time makes any rewrite by the next entry visible.
  g_TitleValues.musicStartTime = 0;
  title = Enter(false);
  EXPECT_EQ(g_TitleValues.musicStartTime, 0u);
  // Any other screen stops counting it as playing.
  title->Leave(kStatePlay);
  EXPECT_FALSE(g_TitleValues.musicPlaying);
  // Leaving toward the title itself ends this title before the start flag check below.
  title->Leave(kStateTitle);
  // Init clears the play state's start flag.
  g_bGameStartFlag = 1;
  Enter(false);
  EXPECT_EQ(g_bGameStartFlag, 0);
}

TEST_F(TitleTest, WelcomeAndVersionTexts) {
  struct Row {
    int length;
    int size;
  };
  // Rows give the expected size at each boundary: up to 14 characters 1200, 15 to 20 1100, 21 to
  // 24 1000, 25 and more 950.
  const Row rows[] = {{14, 1200}, {15, 1100}, {20, 1100}, {21, 1000}, {24, 1000}, {25, 950}, {70, 950}};
  for (const Row& row : rows)
    EXPECT_EQ(CTitleState::WelcomeTextSize(std::string(static_cast<size_t>(row.length), 'n').c_str()), row.size)
        << row.length;
  EXPECT_EQ(CTitleState::WelcomeTextSize(nullptr), 1200);
  char text[64];
  // The name is inserted as text after a space, not used as a format, so "%s%n%s" appears
  // literally.
  CTitleState::FormatWelcomeText(text, sizeof(text), "%s%n%s");
  EXPECT_NE(std::strstr(text, " %s%n%s"), nullptr);
  const std::string longName(100, 'x');
  CTitleState::FormatWelcomeText(text, sizeof(text), longName.c_str());
  // A 100-character name is cut to 63 characters plus the terminator.
  EXPECT_EQ(std::strlen(text), sizeof(text) - 1);
  std::snprintf(g_StartupValues.versionText, sizeof(g_StartupValues.versionText), "v1.0.frw");
  EXPECT_STREQ(CTitleState::VersionText(), "v1.0.frw");
  g_StartupValues.disableTitleVersion = true;
  // With the version disabled, an empty string is returned rather than null.
  EXPECT_STREQ(CTitleState::VersionText(), "");
}

TEST_F(TitleTest, AmbientSoundsByTheme) {
  std::set<std::string> keys;
  // Three calls must give all three keys, so the normal theme yields a different key on each of
  // the three calls.
  for (int i = 0; i < 3; ++i) {
    const char* key = CTitleState::PlayAmbientFor("Normal");
    ASSERT_NE(key, nullptr);
    keys.insert(key);
  }
  EXPECT_EQ(keys, (std::set<std::string>{"BIRDSINPARK", "BURBBIRDS", "COUNTRYBIRDS"}));
  EXPECT_STREQ(CTitleState::PlayAmbientFor("Night"), "NIGHT");
  // The lowercase "snow" still maps to SNOW; a theme with no sound, or no theme, gives null.
  EXPECT_STREQ(CTitleState::PlayAmbientFor("snow"), "SNOW");
  EXPECT_EQ(CTitleState::PlayAmbientFor("Desert"), nullptr);
  EXPECT_EQ(CTitleState::PlayAmbientFor(nullptr), nullptr);
}

TEST_F(TitleTest, WithoutPicturesThereIsNoControlAndNoSprite) {
  CTitleState* title = Enter(false);
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(Controls(title).empty());
  // Two seconds of updates still add neither the logo nor the maker's sprite.
  Run(title, 2000);
  EXPECT_EQ(list.FindSpriteById(kTitleLogoSpriteId), nullptr);
  EXPECT_EQ(list.FindSpriteById(42212), nullptr);
  // Keys: developer F9 only in developer mode; no other key.
  EXPECT_FALSE(title->OnKeyDown(VK_F9, 0));
  g_bDeveloperMode = 1;
  EXPECT_TRUE(title->OnKeyDown(VK_F9, 0));
  // In developer mode F9 posts a change to the title state.
  EXPECT_EQ(Posted(), (std::vector<std::pair<WORD, LPARAM>>{{kCmdChangeState, kStateTitle}}));
  // Return, C and A are not handled and post nothing.
  for (WPARAM key : {WPARAM{VK_RETURN}, WPARAM{'C'}, WPARAM{'A'}}) EXPECT_FALSE(title->OnKeyDown(key, 0));
  EXPECT_TRUE(Posted().empty());
}

}  // namespace
