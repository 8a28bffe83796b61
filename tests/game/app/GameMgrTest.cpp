// The game manager's frame on the fake tick clock, the routing of input to the current state, the command
// table seen through the states it opens, the game hooks it calls and what it posts, and the shut-down
// order with its log lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "GameStateFixture.h"
#include "engine/core/ZekInfo.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "game/app/GameFrame.h"
#include "game/app/GameHooks.h"
#include "game/app/GameMgr.h"
#include "game/app/GameState.h"
#include "game/app/GameStateMgr.h"
#include "game/app/HighScoreMgr.h"
#include "game/app/LocText.h"
#include "game/app/LocalScores.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/MusicLoader.h"
#include "game/app/ScoreTables.h"
#include "game/app/StartupValues.h"
#include "game/app/StateFactory.h"
#include "game/app/UserMgr.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "platform/FileWriter.h"
#include "platform/Win32Profile.h"
#include "platform/Win32Registry.h"
#include "platform/Win32Shell.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

namespace {

// Everything the recording states and the seam saw, in order.
std::vector<std::string> g_calls;

void Call(const std::string& text) { g_calls.push_back(text); }
std::string Num(long long v) { return std::to_string(v); }

// A state that records its slots and answers as told.
struct RecordingState : CGameState {
  static inline bool s_handleInput = false;
  static inline bool s_handleCommands = false;
  bool Init(int id, DWORD a, DWORD b, DWORD c) override {
    Call("Init " + Num(id));
    if (id == kStateMessageBox) {
      const MessageBoxRequest& r = g_MessageBoxRequest;
      std::string box = "Box " + Num(r.resultTag) + " " + r.header + " " + r.body;
      for (int kind : r.buttonKinds) box += ' ' + Num(MessageBoxCommandFromKind(kind));
      Call(box + " " + Num(r.headerIsKey) + " " + Num(r.bodySize) + " " + Num(r.dimBehind) + " " + Num(r.frame) +
           " " + Num(r.bodyFormat));
    }
    return CGameState::Init(id, a, b, c);
  }
  bool Update() override {
    Call("Update");
    return true;
  }
  bool PrepareRedraw() override {
    Call("PrepareRedraw");
    return true;
  }
  bool Draw(DWORD flag) override {
    Call("Draw " + Num(flag));
    return true;
  }
  bool OnCommand(WORD notify, WORD id, LPARAM lParam) override {
    Call("OnCommand " + Num(id));
    return s_handleCommands;
  }
  bool Input(const char* slot) {
    Call(slot);
    return s_handleInput;
  }
  bool OnMouseMove(WPARAM, int, int) override { return Input("OnMouseMove"); }
  bool OnLButtonDown(WPARAM, int, int) override {
    Call(g_bLButtonWentDown ? "button byte set" : "button byte clear");
    return Input("OnLButtonDown");
  }
  bool OnRButtonDown(WPARAM, int, int) override { return Input("OnRButtonDown"); }
  bool OnLButtonUp(WPARAM, int, int) override { return Input("OnLButtonUp"); }
  bool OnRButtonUp(WPARAM, int, int) override { return Input("OnRButtonUp"); }
  bool OnChar(WPARAM, LPARAM) override { return Input("OnChar"); }
  bool OnImeChar(WPARAM, LPARAM) override { return Input("OnImeChar"); }
  bool OnUniChar(WPARAM, LPARAM) override { return Input("OnUniChar"); }
  bool OnImeComposition(HWND, WPARAM, LPARAM) override { return Input("OnImeComposition"); }
  bool OnImeStartComposition(HWND, WPARAM, LPARAM) override { return Input("OnImeStartComposition"); }
  bool OnImeEndComposition(HWND, WPARAM, LPARAM) override { return Input("OnImeEndComposition"); }
  bool OnKeyDown(WPARAM, LPARAM) override { return Input("OnKeyDown"); }
};

// A manager whose start-up is taken as done, so its first Term runs in full.
struct StartedGameMgr : CGameMgr {
  // As a start-up leaves it: the writer open (an earlier manager's shut-down closed it), the shut-down due.
  StartedGameMgr() {
    PlatformReopenFileWrites();
    m_bShutdownPending = true;
  }
};

// The game's ids, those with a name but no state left out.
CZekState* RecordingFactory(int id, DWORD, DWORD, DWORD) {
  if (std::strcmp(GetStateName(id), "Unknown") == 0 || id == kStateSelect || id == kStateDownload ||
      id == kStateJoin)
    return nullptr;
  Call("Create " + Num(id));
  return new RecordingState();
}

// The game hooks the game manager reaches up through, recording; the rest of what it calls is its own
// folder's and is watched by its effects.
void InstallRecordingHooks() {
  g_GameHooks.ShowOptions = [](bool dim) {
    Call("Options " + Num(dim));
    return true;
  };
  g_GameHooks.ShowEmailSignUp = [] { Call("EmailSignUp"); };
  g_GameHooks.PostEmailSignUp = [](LPARAM p) { Call("PostEmailSignUp " + Num(p)); };
  g_GameHooks.OpenWebLink = [](const char* address, bool close) {
    Call(std::string("WebLink ") + address + " " + Num(close));
    return true;
  };
  g_GameHooks.LaunchWebLink = [](LPARAM p) { Call("LaunchWebLink " + Num(p)); };
  g_GameHooks.LaunchWebLinkOnCommand = [](LPARAM p) { Call("LaunchWebLinkOnCommand " + Num(p)); };
  g_GameHooks.ReleaseHouseImages = [] { Call("ReleaseHouseImages"); };
}

// The OK box of a failed load, as the message box sees its request.
const std::string kLoadFailedBox = "Box 42064 GAME_MESSAGEBOXHEADERS_DEFAULT no saved game 42032 0 0 0 1 16 1 0 17";

// The message boxes' texts, so a box shows which text it was asked for.
constexpr const char* kBoxTexts =
    "[string]\nID=MSG_RESETHOMERECORDSCONFIRMATON\nval=reset the scores\n"
    "[string]\nID=MSG_PENDING\nval=a pending message\n"
    "[string]\nID=ERROR_LOADGAME\nval=no saved game\n"
    "[string]\nID=MSG_ABOUT\nval=about the game\n";

LRESULT MainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

struct GameMgrTest : GameStateFixture {
  static constexpr DWORD kStart = 0xFFFFFF00u;  // the tick counter wraps during the tests
  CGameMgr mgr;
  HWND window = nullptr;
  // The addresses handed to the desktop's opener.
  std::vector<std::vector<std::string>> opened;

  void SetUp() override {
    GameStateFixture::SetUp();
    PlatformSetFakeTickClock(true, kStart, 0);
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &MainWindowProc;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = "GameMgrTestWindow";
      RegisterClassA(&wc);
      registered = true;
    }
    window = CreateWindowExA(0, "GameMgrTestWindow", "t", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    PlatformFlushMessages();
    g_hMainWnd = window;
    g_calls.clear();
    StartLog();
    ASSERT_TRUE(g_GameInfo.Load(kBoxTexts, static_cast<int32_t>(std::strlen(kBoxTexts))));
    PlatformSetUrlOpenerRecorder(&opened);
    RecordingState::s_handleInput = false;
    RecordingState::s_handleCommands = false;
    InstallRecordingHooks();
    g_GameStateMgr.Init(RecordingFactory);
    std::snprintf(g_StartupValues.moreGamesUrl, sizeof(g_StartupValues.moreGamesUrl), "%s", "https://more.test/");
    mgr.ResetFrameClock();
    g_nLastTick = GetTickCount();
  }
  void TearDown() override {
    mgr.Term();
    g_GameStateMgr.Term();
    PlatformSetUrlOpenerRecorder(nullptr);
    g_GameInfo.Free();
    g_hMainWnd = nullptr;
    g_StartupValues = CStartupValues{};
    if (window) DestroyWindow(window);
    PlatformFlushMessages();
    GameStateFixture::TearDown();
  }
  void Start(int id) {
    ASSERT_TRUE(g_GameStateMgr.ChangeState(id, 0, 0, 0));
    g_calls.clear();
  }
  int CurrentId() {
    CZekState* s = g_GameStateMgr.GetCurrentState();
    return s ? s->GetId() : -1;
  }
  // Messages waiting for the main window, taken from the queue.
  std::vector<MSG> TakeMessages() {
    std::vector<MSG> out;
    MSG msg;
    while (PeekMessageA(&msg, window, 0, 0, PM_REMOVE))
      if (msg.message == WM_CLOSE || msg.message == WM_COMMAND) out.push_back(msg);
    return out;
  }
  void Frame(DWORD ms) {
    PlatformAdvanceFakeTicks(ms);
    mgr.Update();
  }
};

TEST_F(GameMgrTest, FrameAdvancesTheClocksAndRunsTheState) {
  // A music track that fell silent is unloaded by the next frame.
  Write("MUSIC/QUIET.WAV", SmallWave());
  OpenArchive();
  ASSERT_EQ(bank.AddSoundsFromRezDir(archive.GetDirFromPath("MUSIC"), "MUSIC", "_"), 1);
  g_MainSceneLinks.m_pMainSoundBank = &bank;
  ASSERT_TRUE(g_MusicLoader.AddTrack("MUSIC_QUIET"));
  // The e-mail sign-up's post is followed every frame, after the state ran.
  g_GameHooks.PollEmailSignUp = [] { Call("PollEmailSignUp"); };
  Start(kStateTitle);
  Frame(250);  // a stall counts as 100 ms
  EXPECT_FALSE(g_MusicLoader.HasTrack("MUSIC_QUIET"));
  EXPECT_EQ(bank.FindSound("MUSIC_QUIET"), nullptr);
  g_MainSceneLinks.m_pMainSoundBank = nullptr;
  EXPECT_EQ(g_nFrameTime, 100u);
  EXPECT_EQ(g_nGameClock, 100u);
  EXPECT_EQ(g_nTickDelta, 250u);
  EXPECT_EQ(g_nFrameCounter, 1u);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Update", "PollEmailSignUp"}));

  Frame(16);  // across the 32-bit wrap of the tick counter
  EXPECT_EQ(g_nFrameTime, 16u);
  EXPECT_EQ(g_nGameClock, 116u);
  EXPECT_EQ(g_nTickDelta, 16u);

  g_bPaused = 1;
  Frame(30);
  EXPECT_EQ(g_nFrameTime, 0u);
  EXPECT_EQ(g_nGameClock, 116u);
  EXPECT_EQ(g_nTickDelta, 30u);
  EXPECT_EQ(g_nFrameCounter, 3u);
  g_bPaused = 0;

  // The developer pause without developer mode changes nothing.
  g_bDeveloperPause = 1;
  Frame(20);
  EXPECT_EQ(g_nGameClock, 136u);
  EXPECT_EQ(g_nFrameCounter, 4u);

  // In developer mode it freezes the whole frame, the frame clock included.
  g_bDeveloperMode = 1;
  g_calls.clear();
  const DWORD counted = mgr.GetFramesCounted();
  Frame(40);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(g_nGameClock, 136u);
  EXPECT_EQ(g_nFrameCounter, 4u);
  EXPECT_EQ(mgr.GetFramesCounted(), counted);
  EXPECT_EQ(g_nTickDelta, 20u);

  g_bDeveloperPause = 0;
  Frame(10);
  EXPECT_EQ(g_nFrameTime, 50u);  // the frozen frames are measured as one
  EXPECT_EQ(g_nFrameCounter, 5u);
}

TEST_F(GameMgrTest, RedrawFrameRunsOnceBeforeTheStateUpdate) {
  Start(kStateTitle);
  Frame(16);
  g_calls.clear();
  g_nRedrawFrame = g_nFrameCounter + 1;
  Frame(16);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"PrepareRedraw", "Draw 0", "Update"}));
  EXPECT_EQ(g_nRedrawFrame, 0u);
  g_calls.clear();
  Frame(16);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Update"}));

  // A restore asked for during a frame runs in the next one, before the state draws.
  DDrawMgr::SetRestoreHandler([] {
    Call("Restore");
    return 1;
  });
  DDrawMgr::RequestRestore();
  g_calls.clear();
  Frame(16);
  DDrawMgr::SetRestoreHandler(nullptr);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Restore", "Update"}));
  EXPECT_FALSE(DDrawMgr::IsRestorePending());

  // A redraw frame already passed never fires.
  g_nRedrawFrame = g_nFrameCounter;
  g_calls.clear();
  Frame(16);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Update"}));

  // While drawing is suspended the redraw waits, and runs in the first frame after.
  g_nRedrawFrame = g_nFrameCounter + 1;
  g_bDrawingSuspended = 1;
  g_calls.clear();
  Frame(16);
  Frame(16);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Update", "Update"}));
  g_bDrawingSuspended = 0;
  g_calls.clear();
  Frame(16);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"PrepareRedraw", "Draw 0", "Update"}));
  EXPECT_EQ(g_nRedrawFrame, 0u);
}

TEST_F(GameMgrTest, LeftButtonByteLastsUntilTheEndOfTheFrame) {
  Start(kStateTitle);
  EXPECT_EQ(g_bLButtonWentDown, 0);
  mgr.OnLButtonDown(MK_LBUTTON, 3, 4);
  EXPECT_EQ(g_calls.front(), "button byte set");
  EXPECT_EQ(g_bLButtonWentDown, 1);
  mgr.OnLButtonUp(0, 3, 4);
  EXPECT_EQ(g_bLButtonWentDown, 1);
  Frame(16);
  EXPECT_EQ(g_bLButtonWentDown, 0);
}

TEST_F(GameMgrTest, InputGoesToTheMatchingStateSlot) {
  using Handler = bool (*)(CGameMgr&);
  const struct {
    const char* slot;
    Handler call;
  } routes[] = {
      {"OnMouseMove", [](CGameMgr& m) { return m.OnMouseMove(0, 1, 2); }},
      {"OnLButtonDown", [](CGameMgr& m) { return m.OnLButtonDown(0, 1, 2); }},
      {"OnRButtonDown", [](CGameMgr& m) { return m.OnRButtonDown(0, 1, 2); }},
      {"OnLButtonUp", [](CGameMgr& m) { return m.OnLButtonUp(0, 1, 2); }},
      {"OnRButtonUp", [](CGameMgr& m) { return m.OnRButtonUp(0, 1, 2); }},
      {"OnChar", [](CGameMgr& m) { return m.OnChar('a', 0); }},
      {"OnImeChar", [](CGameMgr& m) { return m.OnImeChar('a', 0); }},
      {"OnUniChar", [](CGameMgr& m) { return m.OnUniChar('a', 0); }},
      {"OnImeComposition", [](CGameMgr& m) { return m.OnImeComposition(nullptr, 0, 0); }},
      {"OnImeStartComposition", [](CGameMgr& m) { return m.OnImeStartComposition(nullptr, 0, 0); }},
      {"OnImeEndComposition", [](CGameMgr& m) { return m.OnImeEndComposition(nullptr, 0, 0); }},
      {"OnKeyDown", [](CGameMgr& m) { return m.OnKeyDown('A', 0); }},
  };
  for (const auto& r : routes) {
    SCOPED_TRACE(r.slot);
    EXPECT_FALSE(r.call(mgr));  // no state
    Start(kStateTitle);
    for (bool answer : {false, true}) {
      RecordingState::s_handleInput = answer;
      g_calls.clear();
      EXPECT_EQ(r.call(mgr), answer);
      ASSERT_FALSE(g_calls.empty());
      EXPECT_EQ(g_calls.back(), r.slot);
    }
    g_GameStateMgr.Term();
    g_GameStateMgr.Init(RecordingFactory);
  }
  // Key up, system keys and system commands stay with the base: false.
  Start(kStateTitle);
  RecordingState::s_handleInput = true;
  EXPECT_FALSE(mgr.OnKeyUp('A', 0));
  EXPECT_FALSE(mgr.OnSysKeyDown('A', 0));
  EXPECT_FALSE(mgr.OnSysCommand(0));
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(GameMgrTest, PauseKeyTogglesTheDeveloperPauseOnlyInDeveloperMode) {
  Start(kStateTitle);
  EXPECT_FALSE(mgr.OnKeyDown(VK_PAUSE, 0));
  EXPECT_EQ(g_bDeveloperPause, 0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"OnKeyDown"}));
  g_bDeveloperMode = 1;
  EXPECT_TRUE(mgr.OnKeyDown(VK_PAUSE, 0));
  EXPECT_EQ(g_bDeveloperPause, 1);
  EXPECT_TRUE(mgr.OnKeyDown(VK_PAUSE, 0));
  EXPECT_EQ(g_bDeveloperPause, 0);
  RecordingState::s_handleInput = true;  // a state that takes the key keeps it
  EXPECT_TRUE(mgr.OnKeyDown(VK_PAUSE, 0));
  EXPECT_EQ(g_bDeveloperPause, 0);
  g_GameStateMgr.Term();
  EXPECT_FALSE(mgr.OnKeyDown(VK_PAUSE, 0));
  EXPECT_EQ(g_bDeveloperPause, 0);
}

TEST_F(GameMgrTest, EveryCommandRowMakesItsCall) {
  const std::string two = "Update";
  const struct {
    WORD id;
    LPARAM lParam;
    bool handled;
    bool twoFrames;
    std::vector<std::string> calls;  // after the two frames, when there are any
    UINT posted;                     // message posted to the main window (0: none)
    WPARAM postedWParam;
    LPARAM postedLParam;
  } rows[] = {
      {40001, 0, true, false, {"Create 3", "Init 3"}, 0, 0, 0},
      {40012, 0, true, false, {"Create 3", "Init 3"}, 0, 0, 0},
      {40002, 0, false, true, {}, WM_CLOSE, 0, 0},
      {40005, 0, true, true, {"Create 4", "Init 4"}, 0, 0, 0},
      {40007, 0, true, false,
       {"Create 5", "Init 5", "Box 42064 GAME_MESSAGEBOXHEADERS_DEFAULT about the game 42032 0 0 0 1 12 1 2 17"}, 0, 0, 0},
      {40009, 0, true, false, {}, 0, 0, 0},  // refused on a logo screen
      {40011, 0, true, true, {}, 0, 0, 0},
      {40014, 0, true, false, {"Options 1"}, 0, 0, 0},
      {42023, kStateGlobe, true, false, {"Create 46", "Init 46"}, 0, 0, 0},
      {42024, kStateMenu, true, false, {"Create 6", "Init 6"}, 0, 0, 0},
      {42047, 0, true, false, {"Create 6", "Init 6"}, 0, 0, 0},
      {42054, 7, true, false, {}, 0, 0, 0},
      {42054, 42162, true, false,
       {"Create 5", "Init 5",
        "Box 42165 GAME_MESSAGEBOXHEADERS_HIGHSCORES reset the scores 42036 42037 0 0 1 16 1 1 17"},
       0, 0, 0},
      {42057, 0, true, true, {"Create 7", "Init 7"}, 0, 0, 0},
      {42059, 0, true, false, {"PrepareRedraw", "Draw 0"}, 0, 0, 0},
      {42063, 77, true, false, {"Create 5", "Init 5", "Box 42064 GAME_MESSAGEBOXHEADERS_DEFAULT  42032 0 0 0 1 16 1 1 17"},
       0, 0, 0},
      {42210, 78, true, false, {"Create 5", "Init 5", "Box 42064 GAME_MESSAGEBOXHEADERS_DEFAULT  42032 0 0 0 1 16 1 1 17"},
       0, 0, 0},
      {42069, 0, true, true, {"Create 8", "Init 8"}, 0, 0, 0},
      {42070, 0, true, true, {"Create 9", "Init 9"}, 0, 0, 0},
      {42076, 0, true, false, {"Draw 0"}, 0, 0, 0},
      {42077, 0, true, false,
       {"Create 5", "Init 5", "Box 42064 GAME_MESSAGEBOXHEADERS_QUALDERTARTS a pending message 42032 0 0 0 1 16 1 1 17"},
       0, 0, 0},
      {42080, 0, true, false, {"Create 3", "Init 3"}, 0, 0, 0},
      {42085, 5, true, false, {"PostEmailSignUp 5"}, 0, 0, 0},
      {42086, 0, true, false, {"EmailSignUp"}, 0, 0, 0},
      {42094, 0, true, true, {"WebLink https://more.test/ 0"}, 0, 0, 0},
      {42097, 6, true, false, {"LaunchWebLink 6"}, 0, 0, 0},
      {42098, 7, true, false, {"LaunchWebLinkOnCommand 7"}, 0, 0, 0},
      {42106, 0, true, false, {}, 0, 0, 0},
      {42107, 0, true, false, {}, 0, 0, 0},
      {42167, 0, true, true, {"Create 4", "Init 4"}, 0, 0, 0},
      {42211, 0, true, false, {}, 0, 0, 0},
      {42212, 0, true, false, {}, 0, 0, 0},
      {42213, 0, true, false, {}, 0, 0, 0},
      {42214, 42094, true, false, {"WebLink https://more.test/ 1"}, 0, 0, 0},
      {42214, 1, true, false, {}, WM_CLOSE, 0, 0},
      {43042, 0, true, true, {}, WM_COMMAND, 42023, 46},  // no saved game: the globe
      {43081, 0, true, true, {}, 0, 0, 0},
      {43090, 0, true, false, {"Create 5", "Init 5", kLoadFailedBox}, 0, 0, 0},
      {45174, 0, true, true, {"Create 44", "Init 44"}, 0, 0, 0},
  };
  std::snprintf(g_szPendingMessageKey, sizeof(g_szPendingMessageKey), "%s", "MSG_PENDING");
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.id) + " " + std::to_string(r.lParam));
    g_GameStateMgr.Term();
    g_GameStateMgr.Init(RecordingFactory);
    Start(kStateLogo);
    TakeMessages();
    // The state is asked first: one that takes the command keeps it from the table.
    RecordingState::s_handleCommands = true;
    EXPECT_TRUE(mgr.OnCommand(0, r.id, r.lParam));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"OnCommand " + std::to_string(r.id)}));
    EXPECT_TRUE(TakeMessages().empty());

    RecordingState::s_handleCommands = false;
    g_calls.clear();
    EXPECT_EQ(mgr.OnCommand(0, r.id, r.lParam), r.handled);
    std::vector<std::string> expected{"OnCommand " + std::to_string(r.id)};
    if (r.twoFrames) expected.insert(expected.end(), {two, two});
    expected.insert(expected.end(), r.calls.begin(), r.calls.end());
    EXPECT_EQ(g_calls, expected);
    std::vector<MSG> posted = TakeMessages();
    if (r.posted == 0) {
      EXPECT_TRUE(posted.empty());
    } else {
      ASSERT_EQ(posted.size(), 1u);
      EXPECT_EQ(posted[0].message, r.posted);
      EXPECT_EQ(posted[0].wParam, r.postedWParam);
      EXPECT_EQ(posted[0].lParam, r.postedLParam);
    }
  }
  g_szPendingMessageKey[0] = '\0';
}

TEST_F(GameMgrTest, UnknownCommandsAreNotHandled) {
  Start(kStateLogo);
  for (WORD id : {WORD{0}, WORD{3000}, WORD{40003}, WORD{42022}, WORD{42032}, WORD{42215}, WORD{65535}}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(mgr.OnCommand(0, id, 0));
  }
  g_GameStateMgr.Term();
  EXPECT_FALSE(mgr.OnCommand(0, 40003, 0));
  EXPECT_TRUE(mgr.OnCommand(0, 42211, 0));  // handled with no state at all
}

TEST_F(GameMgrTest, CommandDetailsOfCountsDialogsAndScoreTables) {
  // New game: one run counted for the mode; the stored save data dropped, unlike 42167.
  Start(kStateTitle);
  g_nGameMode = 1;
  g_nStoredSaveLength = 1234;
  EXPECT_TRUE(mgr.OnCommand(0, 42167, 0));
  EXPECT_EQ(g_nStoredSaveLength, 1234u);
  EXPECT_TRUE(mgr.OnCommand(0, 40005, 0));
  EXPECT_EQ(mgr.m_nRunsPerMode[1], 1u);
  EXPECT_EQ(mgr.m_nRunsPerMode[0], 0u);
  EXPECT_EQ(g_nStoredSaveLength, 0u);
  EXPECT_EQ(CurrentId(), kStatePlay);

  // 42080 changes to the title only from another state.
  Start(kStateTitle);
  CZekState* title = g_GameStateMgr.GetCurrentState();
  EXPECT_TRUE(mgr.OnCommand(0, 42080, 0));
  EXPECT_EQ(g_GameStateMgr.GetCurrentState(), title);

  // 42045: the answer in the dialog result, the request in lParam.
  const struct {
    LPARAM tag;
    DWORD answer;
    bool close;
    bool clear;
  } ends[] = {{42046, 42036, true, false}, {42046, 42037, false, false}, {42165, 42036, false, true},
              {42165, 42032, false, false}, {42064, 42036, false, false}, {42046, 42033, false, false}};
  for (const auto& e : ends) {
    SCOPED_TRACE(std::to_string(e.tag) + "/" + std::to_string(e.answer));
    ASSERT_TRUE(g_LocalScoreTables[7].Init("", 0, 25));
    ASSERT_TRUE(g_LocalScoreTables[7].AddEntry("Ann", 1000, 3, 4, "g", "i", 0, 0, 0, 0, 0));
    g_nDialogResult = e.answer;
    g_calls.clear();
    EXPECT_TRUE(mgr.OnCommand(0, 42045, e.tag));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"OnCommand 42045"}));
    EXPECT_EQ(g_LocalScoreTables[7].GetCount(), e.clear ? 0 : 1);
    EXPECT_EQ(TakeMessages().size(), e.close ? 1u : 0u);
    g_LocalScoreTables[7].Term();
  }

  // 42054/42162 loads the box's header image set first.
  Write("GAME/IMAGES/MESSAGEBOXHEADERS/HIGHSCORES/HEADER1.PCX", SceneFixture::SolidPcx(4, 4, 3));
  OpenArchive();
  EXPECT_TRUE(mgr.OnCommand(0, 42054, 42162));
  EXPECT_NE(sets.FindSet("GAME_MESSAGEBOXHEADERS_HIGHSCORES"), nullptr);
  ASSERT_TRUE(g_GameStateMgr.PopDialog());  // the question it opened

  // Without a window object there is no closing flag to set; the command is still handled.
  EXPECT_TRUE(mgr.OnCommand(0, 42106, 0));
  EXPECT_TRUE(mgr.OnCommand(0, 42107, 0));

  // A failed load in casual mode reports with the OK box and posts nothing.
  g_nGameMode = 1;
  g_calls.clear();
  EXPECT_TRUE(mgr.OnCommand(0, 43042, 0));
  EXPECT_EQ(g_calls.back(), kLoadFailedBox);
  EXPECT_TRUE(TakeMessages().empty());
  g_nGameMode = 0;
  ClearLog();
  EXPECT_TRUE(mgr.OnCommand(0, 43042, 0));
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"CGameMgr::LoadGame() - No save file path for this profile and mode!\n",
                                                  "Load game data failure, going to globe screen...\n"}));
}

TEST_F(GameMgrTest, StateChangeCommandsRefuseAnyOtherParameter) {
  Start(kStateTitle);
  CZekState* title = g_GameStateMgr.GetCurrentState();
  for (WORD id : {WORD{42023}, WORD{42024}}) {
    for (LPARAM p : {LPARAM{-1}, LPARAM{-46}, LPARAM{0}, LPARAM{11}, LPARAM{16}, LPARAM{23}, LPARAM{34},
                     LPARAM{99}, LPARAM{INT_MAX}, LPARAM{INT_MIN}, static_cast<LPARAM>(0x100000004LL),
                     static_cast<LPARAM>(0x7FFFFFFF00000003LL)}) {
      SCOPED_TRACE(std::to_string(id) + " " + std::to_string(p));
      EXPECT_TRUE(mgr.OnCommand(0, id, p));
      EXPECT_EQ(g_GameStateMgr.GetCurrentState(), title);
      EXPECT_EQ(g_GameStateMgr.GetSuspendedState(), nullptr);
    }
  }
}

const std::vector<std::string> kFirstTermLines = {
    "CGameMgr::Term() - Enter\n",
    "Terminating the state manager...\n",
    "Saving options...\n",
    "Saving users...\n",
    "Terminating the User manager...\n",
    "Terminating the HighScores manager...\n",
    "Terminating the music loader...\n",
    "Terminating HouseImageMgr...\n",
    "Terminating Quillon...\n",
    "Closing RezMgr...\n",
    "Terminating ZekText...\n",
    "Terminating the FreeType library...\n",
    "Terminating the leaderboards...\n",
    "Terminating the network communications...\n",
    "Terminating the base class...\n",
    "Terminating the log system - END\n",
};

TEST_F(GameMgrTest, ShutDownLogsEveryStepInOrderOnce) {
  OpenArchive();
  Start(kStateTitle);
  ASSERT_TRUE(g_UserMgr.AddUser("Ann", false));
  ASSERT_TRUE(g_ServerScoreTables[15].Init("casual_6_alltime", 0, 20));
  ASSERT_TRUE(g_ServerScoreTables[15].AddEntry("Bo", 1000, 3, 4, "g", "i", 0, 0, 0, 0, 0));
  StartedGameMgr first;
  first.Term();
  // The steps in their order, each logged first; what each released.
  EXPECT_EQ(LogLines(), kFirstTermLines);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"ReleaseHouseImages"}));
  EXPECT_EQ(g_UserMgr.GetCount(), 0);
  EXPECT_FALSE(scene.m_initialised);
  EXPECT_EQ(g_ServerScoreTables[15].GetCount(), 0);
  EXPECT_EQ(g_GameStateMgr.GetCurrentState(), nullptr);
  EXPECT_FALSE(archive.IsOpen());
  EXPECT_FALSE(first.IsShutdownPending());

  // Again: the state manager and the play state once more, then the one-shot line.
  CGameState play;
  g_pPlayState = &play;
  StartLog();  // the first shut-down ended the log
  g_calls.clear();
  first.Term();
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"CGameMgr::Term() - Enter\n", "Terminating the state manager...\n",
                                                "Terminating the play state...\n",
                                                "CGameMgr::Term() - Exit (one-shot early return)\n"}));
  EXPECT_TRUE(g_calls.empty());
  g_pPlayState = nullptr;
}

TEST_F(GameMgrTest, ShutDownWithAPlayStateAndTheSurveyPageOncePerRun) {
  g_StartupValues.surveyLinkOn = true;
  std::snprintf(g_StartupValues.surveyLink, sizeof(g_StartupValues.surveyLink), "%s", "https://survey.test/");
  CGameState play;
  ASSERT_TRUE(play.Init(kStatePlay, 0, 0, 0));
  g_pPlayState = &play;
  std::vector<std::string> lines = kFirstTermLines;
  lines.insert(lines.begin() + 2, "Terminating the play state...\n");

  StartedGameMgr first;
  first.Term();
  EXPECT_EQ(LogLines(), lines);
  EXPECT_EQ(play.GetId(), -1);  // terminated
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].back(), "https://survey.test/");

  // A second manager in the same run does not open it again.
  StartedGameMgr second;
  second.Term();
  EXPECT_EQ(opened.size(), 1u);
  g_pPlayState = nullptr;
}

TEST_F(GameMgrTest, ManagerThatNeverStartedSavesNothing) {
  Start(kStateTitle);
  CGameMgr never;
  never.Term();
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"CGameMgr::Term() - Enter\n", "Terminating the state manager...\n",
                                                "CGameMgr::Term() - Exit (one-shot early return)\n"}));
  EXPECT_EQ(g_GameStateMgr.GetCurrentState(), nullptr);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(GameMgrTest, ShutDownWithNothingStarted) {
  g_pMainScene = nullptr;
  g_MainSceneLinks = CMainSceneLinks{};
  std::snprintf(g_StartupValues.dataFolder, sizeof(g_StartupValues.dataFolder), "%s/", root.string().c_str());
  PlatformSetRegistryFile((root / "Registry.ini").string().c_str());
  StartedGameMgr bare;
  bare.Term();
  bare.Term();
  EXPECT_FALSE(bare.OnPaint());  // no window
  EXPECT_FALSE(bare.OnCommand(0, 40003, 0));
  EXPECT_TRUE(bare.Update());
  // The options and the profiles went to the settings file of the data folder.
  EXPECT_TRUE(std::filesystem::exists(root / "TycoramaFramewick.ini"));
  PlatformSetRegistryFile(nullptr);
  g_pMainScene = &scene;
}

// The files the settings files' writer rewrites, in the order the rewrites begin: seen from the writer thread
// at each rewrite's first step, by the name of the temporary it has just made in the folder.
std::mutex g_rewriteLock;
std::filesystem::path g_rewriteFolder;
std::vector<std::string> g_rewritten;
bool RecordRewrite(int step) {
  if (step != kProfileStepTempCreated) return true;
  std::lock_guard<std::mutex> hold(g_rewriteLock);
  for (const auto& entry : std::filesystem::directory_iterator(g_rewriteFolder)) {
    const std::string name = entry.path().filename().string();
    const size_t infix = name.find(".new.");
    if (infix != std::string::npos) g_rewritten.push_back(name.substr(0, infix));
  }
  return true;
}

// The shut-down's writes go in the order the player's things come first: the settings file (the options and the
// profiles, one rewrite) before the registry's version record, which holds nothing of the player's. On a slow disk
// the exit's bounded close is then spent on the settings. With the record queued first, the settings file was
// the one a disk that took a second per rewrite left unsaved.
TEST_F(GameMgrTest, TheShutDownRewritesTheSettingsBeforeTheVersionRecord) {
  std::snprintf(g_StartupValues.dataFolder, sizeof(g_StartupValues.dataFolder), "%s/", root.string().c_str());
  PlatformSetRegistryFile((root / "Registry.ini").string().c_str());
  ASSERT_TRUE(g_UserMgr.AddUser("Ann", true));
  {
    std::lock_guard<std::mutex> hold(g_rewriteLock);
    g_rewriteFolder = root;
    g_rewritten.clear();
  }
  PlatformSetProfileWriteSeam(RecordRewrite);
  StartedGameMgr started;
  started.Term();
  PlatformSetProfileWriteSeam(nullptr);
  PlatformSetRegistryFile(nullptr);
  std::lock_guard<std::mutex> hold(g_rewriteLock);
  // The options and the profiles may be one rewrite or two, as the writer takes them up.
  g_rewritten.erase(std::unique(g_rewritten.begin(), g_rewritten.end()), g_rewritten.end());
  EXPECT_EQ(g_rewritten, (std::vector<std::string>{"TycoramaFramewick.ini", "Registry.ini"}));
}

TEST_F(GameMgrTest, ScoreTablesAreOneNumberedRange) {
  EXPECT_EQ(GetScoreTableSlot(0), &g_LocalScoreTables[0]);
  EXPECT_EQ(GetScoreTableSlot(7), &g_LocalScoreTables[7]);
  EXPECT_EQ(GetScoreTableSlot(8), &g_ServerScoreTables[0]);
  EXPECT_EQ(GetScoreTableSlot(23), &g_ServerScoreTables[15]);
  EXPECT_EQ(GetScoreTableSlot(-1), nullptr);
  EXPECT_EQ(GetScoreTableSlot(24), nullptr);

  // The reset question answered Yes empties every local table.
  ASSERT_TRUE(g_LocalScoreTables[2].Init("casual_3", 0, 25));
  ASSERT_TRUE(g_LocalScoreTables[2].AddEntry("Ann", 1000, 3, 4, "g", "i", 0, 0, 0, 0, 0));
  ASSERT_EQ(g_LocalScoreTables[2].GetCount(), 1);
  g_nDialogResult = kCmdYes;
  EXPECT_TRUE(mgr.OnCommand(0, kCmdDialogEnded, kTagResetScoresConfirm));
  EXPECT_EQ(g_LocalScoreTables[2].GetCount(), 0);
  g_LocalScoreTables[2].Term();
}

}  // namespace
