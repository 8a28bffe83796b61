// The play screen's command and key tables on a running career or casual level: what each command, dialog
// result and key does, the developer gate, and bad parameters. Dialogs the play state opens are recorded by
// a factory seam (their ids), the message-box request is read back, cues through the cue recorder, and
// posted commands from the platform queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CityMapFixture.h"
#include "PlayLevelFixture.h"
#include "game/app/CheatCodes.h"
#include "game/app/GameFrame.h"
#include "game/app/GameHooks.h"
#include "game/app/GameMgr.h"
#include "game/app/GameStateMgr.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/SaveGame.h"
#include "game/app/SoundCues.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/main/SpriteLogicTable.h"
#include "game/app/SpriteRoutines.h"
#include "game/app/StateFactory.h"
#include "game/app/User.h"
#include "game/app/UserMgr.h"
#include "game/play/LevelMgr.h"
#include "game/play/Person.h"
#include "game/play/PlayCommands.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/PlayStats.h"
#include "game/play/Player.h"
#include "PlotActionLogFixture.h"
#include "game/playui/Effects.h"
#include "game/playui/Bar.h"
#include "game/screens/QuitState.h"
#include "engine/graphics/AlphaBlitters.h"
#include "game/play/CityMap.h"
#include "libs/DDrawMgr/SoftDrawHooks.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

namespace {

std::vector<int> s_pushed;

// Dialogs are recorded and stand in as plain states; every other id is the game's own.
class RecordedDialog : public CGameState {
public:
  bool Update() override { return true; }
  bool Draw(DWORD) override { return true; }
};

CZekState* RecordingFactory(int id, DWORD a, DWORD b, DWORD c) {
  if (id == kStatePlay) return g_GameHooks.CreateState(id);
  s_pushed.push_back(id);
  auto* s = new RecordedDialog();
  s->Reset();
  return s;
}

class PlayCommandsTest : public PlayLevelFixture {
protected:
  void SetUp() override {
    PlayLevelFixture::SetUp();
    MakeMapImageSets(*this);
    const std::string kLots = "[Game Plots]\nHouseModel0=2\n";
    WriteMapFiles(*this, "LEVEL01", "LEVEL01", 2, "LEVEL01", kLots);
    WriteMapFiles(*this, "LEVEL04", "LEVEL04", 2, "LEVEL04", kLots);
    WriteMapFiles(*this, "LEVEL51", "LEVEL51", 2, "ENDLESS1", kLots);
    OpenArchive();
    Reset();
    ASSERT_TRUE(g_GameStateMgr.Init(RecordingFactory));
    SetSoundCueRecorder([](const char* name, void* self) { static_cast<PlayCommandsTest*>(self)->cues.push_back(name); },
                        this);
    TakeCommands();
  }
  void TearDown() override {
    SetSoundCueRecorder(nullptr, nullptr);
    g_bNoAutoSave = 1;
    g_GameStateMgr.Term();
    g_GameStateMgr.Init(nullptr);
    Reset();
    TakeAll();
    GameStateFixture::TearDown();
  }
  static void Reset() {
    ResetPlayWorld();
    g_nPlayCounterWord = 0;
    g_bPlayDeveloperMode = 0;
    g_bFpsOverlay = 0;
    g_nQuitDialogChoice = kQuitResume;
    ResetMessageBoxRequest();
    s_pushed.clear();
    HoldKey(VK_SHIFT, false);
    HoldKey(VK_CONTROL, false);
  }
  // GetKeyState follows the key messages taken from the queue.
  static void HoldKey(int vk, bool down) {
    PostMessageA(nullptr, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(vk), 0);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  // A level being played in the mode.
  CPlayState* Start(int mode) {
    EXPECT_TRUE(EnterPlay(mode));
    EXPECT_TRUE(RunUntilPlaying(200));
    TakeAll();
    cues.clear();
    s_pushed.clear();
    return Play();
  }
  // Everything posted since the last call, as (message, id or wParam, lParam).
  struct Msg {
    UINT message;
    WPARAM w;
    LPARAM l;
  };
  std::vector<Msg> TakeAll() {
    std::vector<Msg> out;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
      out.push_back({msg.message, msg.message == WM_COMMAND ? LOWORD(msg.wParam) : msg.wParam, msg.lParam});
    return out;
  }
  static bool Has(const std::vector<Msg>& msgs, UINT message, WPARAM w, LPARAM l) {
    return std::any_of(msgs.begin(), msgs.end(), [&](const Msg& m) { return m.message == message && m.w == w && m.l == l; });
  }
  bool CueAsked(const char* name) const { return std::find(cues.begin(), cues.end(), name) != cues.end(); }
  void CloseDialog() {
    if (g_GameStateMgr.GetSuspendedState() != nullptr) g_GameStateMgr.PopDialog();
    ResetMessageBoxRequest();
  }
  // Delivers 42045 with the tag after a dialog result.
  bool DialogEnded(LPARAM tag, DWORD result) {
    g_nDialogResult = result;
    return Play()->OnCommand(0, kCmdDialogEnded, tag);
  }

  std::vector<std::string> cues;
};

// --- Commands -----------------------------------------------------------------------------------------

TEST_F(PlayCommandsTest, PlayerFacingCommandsAndMenuChoices) {
  CPlayState* play = Start(0);
  struct Row {
    const char* name;
    WORD id;
    LPARAM param;
    int pushed;      // dialog id pushed, 0 none
    int32_t tag;     // message-box tag when a box (5) is pushed
    const char* header;
  };
  const Row rows[] = {
      {"menu", 40019, 0, kStateMenu, 0, nullptr},
      {"help", 42060, 0, kStateGameplay, 0, nullptr},
      {"close", 43080, 0, kStateMessageBox, 42046, "GAME_MESSAGEBOXHEADERS_QUITCONFIRMATION"},
      {"quit dialog", 40013, 0, kStateQuit, 0, nullptr},
      {"menu: quit dialog", 42053, 44092, kStateQuit, 0, nullptr},
      {"menu: end level", 42053, 42048, kStateMessageBox, 42058, "GAME_MESSAGEBOXHEADERS_ENDCONFIRMATION"},
      {"menu: close", 42053, 42049, kStateMessageBox, 42046, "GAME_MESSAGEBOXHEADERS_QUITCONFIRMATION"},
      {"menu: help", 42053, 42050, kStateGameplay, 0, nullptr},
      {"menu: level dialog", 42053, 45257, kStateLevel, 0, nullptr},
      {"level dialog", 43143, 0, kStateLevel, 0, nullptr},
      {"skip tutorial", 45251, 0, kStateMessageBox, 45252, "GAME_MESSAGEBOXHEADERS_SKIPTUTORIALS"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    s_pushed.clear();
    EXPECT_TRUE(play->OnCommand(0, row.id, row.param));
    ASSERT_EQ(s_pushed.size(), 1u);
    EXPECT_EQ(s_pushed[0], row.pushed);
    if (row.tag != 0) {
      EXPECT_EQ(g_MessageBoxRequest.resultTag, row.tag);
      EXPECT_STREQ(g_MessageBoxRequest.header, row.header);
      EXPECT_TRUE(g_MessageBoxRequest.headerIsKey);
    }
    // A dialog is open: a second quit dialog is refused.
    s_pushed.clear();
    EXPECT_TRUE(play->OnCommand(0, 40013, 0));
    EXPECT_TRUE(s_pushed.empty());
    CloseDialog();
  }
  EXPECT_EQ(std::string(g_MessageBoxRequest.body), "");

  // Options open through the hook; the menu's clearing of seen tips; minimise; consumed commands.
  bool optionsAsked = false;
  static bool* s_asked = nullptr;
  s_asked = &optionsAsked;
  const CGameHooks hooks = g_GameHooks;
  g_GameHooks.ShowOptions = [](bool) { *s_asked = true; return false; };
  EXPECT_TRUE(play->OnCommand(0, 42053, 42051));
  EXPECT_TRUE(optionsAsked);
  g_GameHooks = hooks;
  g_CurrentUser.AllTips[3] = 1;
  EXPECT_TRUE(play->OnCommand(0, 42053, 44093));
  EXPECT_EQ(g_CurrentUser.AllTips[3], 0);
  TakeAll();
  EXPECT_TRUE(play->OnCommand(0, 43079, 0));
  EXPECT_TRUE(Has(TakeAll(), WM_SYSCOMMAND, SC_MINIMIZE, 0));
  for (WORD id : {42131, 40020, 42200}) EXPECT_TRUE(play->OnCommand(0, id, 0)) << id;
  // Commands in no table are not handled.
  for (WORD id : {45021, 43035, 45999}) EXPECT_FALSE(play->OnCommand(0, id, 0)) << id;
  EXPECT_TRUE(s_pushed.empty());
}

TEST_F(PlayCommandsTest, HelpWaitsWhileAClickActionIsArmed) {
  CPlayState* play = Start(0);
  play->ArmClickSubState(kSubLevelEnd);
  EXPECT_TRUE(play->OnCommand(0, 42060, 0));
  EXPECT_TRUE(s_pushed.empty());
}

TEST_F(PlayCommandsTest, RestartCountsAndReenters) {
  CPlayState* play = Start(0);
  const int32_t level = g_LevelStats.Get(kCountLevelRestarts), game = g_GameStats.Get(kCountLevelRestarts);
  EXPECT_TRUE(play->OnCommand(0, 42053, 45241));
  EXPECT_EQ(g_GameStats.Get(kCountLevelRestarts), game + 1);
  EXPECT_EQ(g_LevelStats.Get(kCountLevelRestarts), level + 1);
  EXPECT_TRUE(Has(TakeAll(), WM_COMMAND, kCmdPlayJumpSubState, 1));
}

TEST_F(PlayCommandsTest, DialogResults) {
  CPlayState* play = Start(0);
  // End level: Yes schedules the failed level after 500 ms and blocks map clicks for 750 ms.
  EXPECT_TRUE(DialogEnded(42058, kCmdNo));
  EXPECT_EQ(play->GetScheduledSubState(), 0);
  EXPECT_TRUE(DialogEnded(42058, kCmdYes));
  EXPECT_EQ(play->GetScheduledSubState(), kSubLevelFailed);
  EXPECT_EQ(play->GetScheduledSubStateDue(), g_nGameClock + 500);
  EXPECT_EQ(g_nMapClickDeadline, GetTickCount() + 750);
  TakeAll();
  EXPECT_TRUE(DialogEnded(43043, kCmdYes));
  EXPECT_TRUE(Has(TakeAll(), WM_COMMAND, kPcSaveAndQuit, 0));
  EXPECT_TRUE(DialogEnded(45120, kCmdOk));
  EXPECT_EQ(play->GetScheduledCommand(), kPcTitle);
  // Quit to map asks first; only Yes with that choice leads to the globe.
  g_nQuitDialogChoice = kQuitToTitle;
  EXPECT_TRUE(DialogEnded(45267, kCmdYes));
  EXPECT_FALSE(Has(TakeAll(), WM_COMMAND, kCmdChangeState, kStateGlobe));
  g_nQuitDialogChoice = kQuitToMap;
  EXPECT_TRUE(DialogEnded(45267, kCmdYes));
  EXPECT_TRUE(Has(TakeAll(), WM_COMMAND, kCmdChangeState, kStateGlobe));
  // The level outcome: Yes in play ends the level; No in career opens the level dialog.
  EXPECT_TRUE(DialogEnded(45164, kCmdYes));
  EXPECT_TRUE(Has(TakeAll(), WM_COMMAND, kCmdPlayJumpSubState, kSubLevelEnd));
  EXPECT_TRUE(DialogEnded(45164, kCmdNo));
  EXPECT_TRUE(Has(TakeAll(), WM_COMMAND, kCmdPushDialog, kStateLevel));
  // Tags of the game manager's own boxes are left to it.
  for (LPARAM tag : {42046, 42165, 12345}) EXPECT_FALSE(DialogEnded(tag, kCmdYes)) << tag;
}

TEST_F(PlayCommandsTest, CasualLevelOutcomeNoReturnsToTheMapSelect) {
  CPlayState* play = Start(1);
  play->SetSubState(kSubLevelEnd);
  TakeAll();
  EXPECT_TRUE(DialogEnded(45164, kCmdNo));
  EXPECT_TRUE(Has(TakeAll(), WM_COMMAND, kCmdChangeState, kStateEndless));
  EXPECT_TRUE(DialogEnded(45164, kCmdYes));
  EXPECT_TRUE(Has(TakeAll(), WM_COMMAND, kCmdNewGame, 0));
}

TEST_F(PlayCommandsTest, SkipTutorialYesGoesToLevelFourOnTheGlobe) {
  CPlayState* play = Start(0);
  EXPECT_TRUE(DialogEnded(45252, kCmdNo));
  EXPECT_EQ(g_nCurrentLevel, 1);
  EXPECT_TRUE(DialogEnded(45252, kCmdYes));
  EXPECT_EQ(g_nCurrentLevel, 4);
  EXPECT_TRUE(g_CurrentUser.IsTutorialDone());
  EXPECT_GE(g_CurrentUser.AllLevelStatus[4], 1);
  EXPECT_EQ(g_bBetweenLevels, 1);
  EXPECT_EQ(g_bToGlobe, 1);
  EXPECT_TRUE(Has(TakeAll(), WM_COMMAND, kCmdChangeState, kStateGlobe));
  EXPECT_EQ(play->GetGuiMgr()->FindControl(kCmdSkipTutorial), nullptr);
}

TEST_F(PlayCommandsTest, SaveAndQuitFailureKeepsThePlayerInTheLevel) {
  CPlayState* play = Start(0);
  // The fixture has no data folder: the save cannot be written.
  EXPECT_TRUE(play->OnCommand(0, kPcSaveAndQuit, 0));
  ASSERT_EQ(s_pushed, (std::vector<int>{kStateMessageBox}));
  EXPECT_EQ(g_MessageBoxRequest.resultTag, 42064);
  EXPECT_FALSE(Has(TakeAll(), WM_COMMAND, kCmdChangeState, kStateTitle));
  EXPECT_EQ(play->GetSubState(), kSubPlaying);
}

TEST_F(PlayCommandsTest, ParametersOutsideTheirRange) {
  CPlayState* play = Start(0);
  // Menu ids the bar has no menu for leave the open menu as it is.
  const int open = g_Bar.GetOpenMenuKind();
  for (LPARAM id : {0, 35, -1}) {
    EXPECT_TRUE(play->OnCommand(0, kCmdShowBarMenu, id)) << id;
    EXPECT_EQ(g_Bar.GetOpenMenuKind(), open) << id;
  }
  EXPECT_TRUE(play->OnCommand(0, kCmdShowBarMenu, 14));
  // Money in and out: nothing for n <= 0; at most the money held is taken; never below 0.
  const int money = g_Player.GetMoney();
  for (LPARAM n : {0, -5}) {
    EXPECT_TRUE(play->OnCommand(0, 45248, n));
    EXPECT_TRUE(play->OnCommand(0, 45265, n));
    EXPECT_EQ(g_Player.GetMoney(), money) << n;
  }
  EXPECT_TRUE(play->OnCommand(0, 45265, INT_MAX));
  EXPECT_EQ(g_Player.GetMoney(), 0);
  EXPECT_TRUE(play->OnCommand(0, 45248, INT_MAX));
  EXPECT_EQ(g_Player.GetMoney(), 99999999);  // the player's own cap
  // A card without a selected plot shows nothing.
  g_CityMap.ClearSelection();
  EXPECT_TRUE(play->OnCommand(0, 45247, 0));
  // The play counter word saturates and never drops below 0.
  const struct {
    WORD id;
    LPARAM n;
    int32_t want;
  } counter[] = {{40010, 5, 5},       {44210, 2, 3},      {44210, 99, 0},       {40010, INT_MAX, INT_MAX},
                 {40010, 1, INT_MAX}, {44210, -1, INT_MAX}, {40010, INT_MIN, 0}};
  for (const auto& c : counter) {
    EXPECT_TRUE(play->OnCommand(0, c.id, c.n));
    EXPECT_EQ(g_nPlayCounterWord, c.want) << c.id << " " << c.n;
  }
  // The tips bytes.
  EXPECT_TRUE(play->OnCommand(0, 45106, 0));
  EXPECT_EQ(g_CurrentUser.DisableTips, 1);
  EXPECT_TRUE(play->OnCommand(0, 45107, 0));
  EXPECT_EQ(g_CurrentUser.DisableTips, 0);
}

TEST_F(PlayCommandsTest, DeveloperCommandsActOnlyInDeveloperMode) {
  CPlayState* play = Start(0);
  struct Row {
    WORD id;
    std::function<bool()> acted;
  };
  const int money = g_Player.GetMoney(), materials = g_Player.GetMaterials(), workers = g_Player.GetWorkers();
  const int level = g_nCurrentLevel;
  const Row rows[] = {
      {44094, [] { return g_bFpsOverlay == 1; }},
      {42192, [] { return g_bPlayDeveloperByte == 1; }},
      {45245, [&] { return g_Player.GetMoney() == money + 100000; }},
      {45246, [&] { return g_Player.GetMaterials() == materials + 2000 && g_Player.GetWorkers() == workers + 7; }},
      {44205, [] { return Play()->GetSubState() == kSubLevelFailed; }},
      // The level-end steps nothing in play posts: next level and end, and the same between levels.
      {45043, [&] { return g_nCurrentLevel == level + 1; }},
      {45244, [&] { return g_nCurrentLevel == level + 2 && g_bBetweenLevels == 1; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    g_bPlayDeveloperMode = 0;
    cues.clear();
    EXPECT_TRUE(play->OnCommand(0, row.id, 0));
    EXPECT_FALSE(row.acted());
    EXPECT_FALSE(CueAsked("GAME_CHEAT"));
    g_bPlayDeveloperMode = 1;
    EXPECT_TRUE(play->OnCommand(0, row.id, 0));
    EXPECT_TRUE(row.acted());
    EXPECT_TRUE(CueAsked("GAME_CHEAT"));
  }
  g_bFpsOverlay = 0;
  g_bPlayDeveloperByte = 0;
  // 42039 always acts.
  g_bPlayDeveloperMode = 0;
  cues.clear();
  EXPECT_TRUE(play->OnCommand(0, 42039, 0));
  EXPECT_EQ(g_bPlayDeveloperMode, 1);
  EXPECT_TRUE(CueAsked("GAME_CHEAT"));
  EXPECT_TRUE(play->OnCommand(0, 42039, 0));
  EXPECT_EQ(g_bPlayDeveloperMode, 0);
}

TEST_F(PlayCommandsTest, BlitterLevelsFollowTheirCommands) {
  CPlayState* play = Start(0);
  g_bPlayDeveloperMode = 1;
  // Levels above the processor's are lowered to it, so the two every processor has are read back.
  EXPECT_TRUE(play->OnCommand(0, 44096, 0));
  EXPECT_EQ(GetAlphaBlitterLevel(), 0);
  EXPECT_TRUE(play->OnCommand(0, 44097, 0));
  EXPECT_EQ(GetAlphaBlitterLevel(), 1);
  EXPECT_TRUE(play->OnCommand(0, 44099, 0));
  EXPECT_GE(GetAlphaBlitterLevel(), 1);
  DropAlphaBlitter();
}

// --- Keys --------------------------------------------------------------------------------------------

TEST_F(PlayCommandsTest, EscapeAndPauseOpenTheMenu) {
  CPlayState* play = Start(0);
  const struct {
    WPARAM vk;
    BYTE developer;
    bool menu;
  } rows[] = {{VK_ESCAPE, 0, true}, {VK_PAUSE, 0, true}, {VK_ESCAPE, 1, true}, {VK_PAUSE, 1, false}};
  for (const auto& r : rows) {
    g_bPlayDeveloperMode = r.developer;
    play->OnKeyDown(r.vk, 0);
    EXPECT_EQ(Has(TakeAll(), WM_COMMAND, kCmdPlayMenu, 0), r.menu) << r.vk << " " << int(r.developer);
  }
  // With a click action armed a key is a click; Escape still opens the menu.
  g_bPlayDeveloperMode = 0;
  play->ArmClickCommand(45249, 7);
  play->OnKeyDown(VK_ESCAPE, 0);
  auto msgs = TakeAll();
  EXPECT_TRUE(Has(msgs, WM_COMMAND, kCmdPlayMenu, 0));
  EXPECT_FALSE(Has(msgs, WM_COMMAND, 45249, 7));
  play->OnKeyDown('Q', 0);
  msgs = TakeAll();
  EXPECT_TRUE(Has(msgs, WM_COMMAND, 45249, 7));
  EXPECT_FALSE(Has(msgs, WM_COMMAND, kCmdPlayMenu, 0));
  // In sub-state 99 keys are ignored.
  play->SetSubState(kSubLeaving);
  EXPECT_FALSE(play->OnKeyDown(VK_ESCAPE, 0));
  EXPECT_TRUE(TakeAll().empty());
}

TEST_F(PlayCommandsTest, DeveloperKeysActOnlyInDeveloperMode) {
  CPlayState* play = Start(0);
  const int money = g_Player.GetMoney();
  g_bPlayDeveloperMode = 0;
  EXPECT_FALSE(play->OnKeyDown(VK_F3, 0));
  EXPECT_EQ(g_Player.GetMoney(), money);
  HoldKey(VK_SHIFT, true);
  EXPECT_FALSE(play->OnKeyDown('C', 0));
  EXPECT_EQ(g_CurrentUser.AllLevelStatus[45], 0);
  HoldKey(VK_SHIFT, false);
  EXPECT_FALSE(CueAsked("GAME_CHEAT"));

  g_bPlayDeveloperMode = 1;
  EXPECT_TRUE(play->OnKeyDown(VK_F3, 0));
  EXPECT_EQ(g_Player.GetMoney(), money + 500000);
  EXPECT_TRUE(CueAsked("GAME_CHEAT"));
  HoldKey(VK_SHIFT, true);
  EXPECT_TRUE(play->OnKeyDown('C', 0));
  for (int level = 1; level <= 45; ++level) EXPECT_GE(g_CurrentUser.AllLevelStatus[level], 2) << level;
  // Shift+A in career: 10 s of the remaining time moved to elapsed, only above 10 s.
  g_nLevelTimeRemainingMs = 25000;
  g_nLevelElapsedMs = 1000;
  EXPECT_TRUE(play->OnKeyDown('A', 0));
  EXPECT_EQ(g_nLevelTimeRemainingMs, 15000);
  EXPECT_EQ(g_nLevelElapsedMs, 11000);
  g_nLevelTimeRemainingMs = 9000;
  EXPECT_TRUE(play->OnKeyDown('A', 0));
  EXPECT_EQ(g_nLevelTimeRemainingMs, 9000);
  HoldKey(VK_CONTROL, true);
  TakeAll();
  EXPECT_TRUE(play->OnKeyDown('O', 0));
  EXPECT_TRUE(Has(TakeAll(), WM_COMMAND, kPcGiftSign, 0));
  HoldKey(VK_CONTROL, false);
  HoldKey(VK_SHIFT, false);
  // Left and right keep the level within 1..9999.
  g_nCurrentLevel = 1;
  EXPECT_TRUE(play->OnKeyDown(VK_LEFT, 0));
  EXPECT_EQ(g_LevelMgr.GetLevel(), 1);
  // F2 hands out every blueprint a house can be built from; Shift+F stars over the selected plot.
  EXPECT_TRUE(play->OnKeyDown(VK_F2, 0));
  for (int model = 1; model <= 41; ++model) EXPECT_EQ(g_Player.HasBlueprint(model), model != 32) << model;
  g_PlotActionLog = CPlotActionLog();
  HoldKey(VK_SHIFT, true);
  EXPECT_TRUE(play->OnKeyDown('F', 0));
  EXPECT_TRUE(g_PlotActionLog.calls.empty()) << "no plot selected";
  g_CityMap.SelectPlot(g_CityMap.GetPlot(0));
  EXPECT_TRUE(play->OnKeyDown('F', 0));
  ASSERT_EQ(g_PlotActionLog.calls.size(), 1u);
  EXPECT_EQ(g_PlotActionLog.calls[0].rfind("UpgradeStars", 0), 0u);
  HoldKey(VK_SHIFT, false);
}

// The rain toggle: a shower stops by letting its drops finish; one started again clears the drops still
// falling first, so there is never more than one set.
TEST_F(PlayCommandsTest, RainToggleStartsOneFreshShower) {
  CPlayState* play = Start(0);
  RegisterSpriteLogics(g_pMainScene);
  ASSERT_TRUE(play->OnCommand(0, 42040, 0));
  EXPECT_EQ(g_bPlayRaining, 1);
  EXPECT_EQ(CountSpritesById(kRainDropSpriteId), kRainDropCount);
  ASSERT_TRUE(play->OnCommand(0, 42040, 0));
  EXPECT_EQ(g_bPlayRaining, 0);
  EXPECT_EQ(CountSpritesById(kRainDropSpriteId), kRainDropCount) << "the drops finish their fall";
  ASSERT_TRUE(play->OnCommand(0, 42040, 0));
  g_pMainScene->m_pSpriteList->PurgeRemoved();
  EXPECT_EQ(CountSpritesById(kRainDropSpriteId), kRainDropCount);
  // Never on a snowy map.
  ASSERT_TRUE(play->OnCommand(0, 42040, 0));
  std::snprintf(g_LevelMgr.GetParams().weather, sizeof(g_LevelMgr.GetParams().weather), "%s", "Snow");
  ASSERT_TRUE(play->OnCommand(0, 42040, 0));
  EXPECT_EQ(g_bPlayRaining, 0);
}

TEST_F(PlayCommandsTest, TypedCodesReachTheRecogniserWithDeveloperModeOff) {
  CPlayState* play = Start(0);
  g_bPlayDeveloperMode = 0;
  g_CheatCodes.Clear();
  g_CheatCodes.Add("QWERTYUIOP", 42039, 0);
  for (char c : std::string("QWERTYUIOP")) play->OnKeyDown(static_cast<WPARAM>(c), 0);
  EXPECT_TRUE(Has(TakeAll(), WM_COMMAND, 42039, 0));
  g_CheatCodes.Clear();
}

}  // namespace
