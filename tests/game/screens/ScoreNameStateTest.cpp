// The score name dialog on the headless game-state scene with tiny pictures: the typed name's limits,
// the keys in each mode, recording a score and closing while offline, the cheater notice, and the error
// box with its stay-offline check box after a cancelled upload.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "GameStateFixture.h"
#include "engine/core/ZekInfo.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "game/app/CheatCodes.h"
#include "game/app/GameFrame.h"
#include "game/app/GameHooks.h"
#include "game/app/GameMgr.h"
#include "game/app/GameOptions.h"
#include "game/app/GameStateMgr.h"
#include "game/app/HighScoreMgr.h"
#include "game/app/LocText.h"
#include "game/app/LocalScores.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/SaveGame.h"
#include "game/app/ScoreTables.h"
#include "game/app/StartupValues.h"
#include "game/app/StateFactory.h"
#include "game/main/SpriteLogicTable.h"
#include "game/play/LevelMgr.h"
#include "game/screens/ScoreNameState.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

namespace {

// A screen below the dialog that only answers to its id.
class BelowScreen : public CGameState {
public:
  // Neither method does anything; this screen exists only to sit under the dialog with the id it
  // was made for.
  bool Update() override { return true; }
  bool Draw(DWORD) override { return true; }
};

// Play and title ids get the inert screen, so the dialog opens over something that changes
// nothing. Every other id, the score name dialog among them, comes from the game hooks. The three
// extra arguments are ignored.
CZekState* TestFactory(int id, DWORD a, DWORD b, DWORD c) {
  if (id == kStatePlay || id == kStateTitle) {
    auto* s = new BelowScreen();
    s->Reset();
    return s;
  }
  return g_GameHooks.CreateState(id);
}

struct ScoreNameTest : GameStateFixture {
  void SetUp() override {
    GameStateFixture::SetUp();
    // The assertion requires every sprite logic to be registered.
    ASSERT_EQ(RegisterSpriteLogics(&scene), kSpriteLogicCount);
    g_MainSceneLinks.m_pMainSoundBank = &bank;
    // A single 4x4 grey picture serves for every frame the dialog and its boxes load. Each one is
    // written before OpenArchive.
    const fixtures::Bytes tiny = fixtures::Png(4, 4, PNG_FORMAT_GRAY, fixtures::Bytes(16, 0x80));
    for (int frame : {1, 12, 34}) Write("GAME/IMAGES/MESSAGEBOXES/" + std::to_string(frame) + ".PNG", tiny);
    Write("GAME/IMAGES/WORKING/1.PNG", tiny);
    for (int frame = 1; frame <= 5; ++frame) Write("GAME/IMAGES/WORKING/ANIMATION/" + std::to_string(frame) + ".PNG", tiny);
    for (const char* set : {"BUTTONS/OK", "BUTTONS/CANCEL", "CHECKBOXES"})
      for (int frame = 1; frame <= 4; ++frame)
        Write(std::string("GAME/IMAGES/") + set + "/" + std::to_string(frame) + ".PNG", tiny);
    OpenArchive();
    // Start-up loads the message boxes' buttons.
    for (const char* set : {"OK", "CANCEL"})
      ASSERT_TRUE(scene.m_pImageSetMgr->LoadSet(archive.GetDirFromPath((std::string("GAME_IMAGES_BUTTONS_") + set).c_str()),
                                                (std::string("GAME_BUTTONS_") + set).c_str()));
    ASSERT_TRUE(g_GameStateMgr.Init(TestFactory));
    // A fake tick clock starting at 1000 makes the cursor blink and the upload stagger exact.
    // Ticks advance only when a test advances them.
    PlatformSetFakeTickClock(true, 1000, 0);
    g_GameOptions.noCommunication = false;
    g_StartupValues.noCommunicationLocked = false;
    g_CheatCodes.Clear();
    g_nCurrentCasualMap = 1;
    // Draining here drops commands posted during setup, so each test's Posted() starts empty.
    TakeCommands();
  }
  void TearDown() override {
    // The manager is terminated first, closing any open dialog before the tables it may use are
    // terminated.
    g_GameStateMgr.Term();
    for (int slot = 0; slot < kScoreTableCount; ++slot) GetScoreTableSlot(slot)->Term();
    // This pointer may refer to a table entry or to a test's local entry, so it is cleared before
    // either goes away.
    g_pNewestScoreEntry = nullptr;
    g_GameOptions.noCommunication = false;
    g_StartupValues.noCommunicationLocked = false;
    g_CheatCodes.Clear();
    g_GameInfo.Free();
    PlatformSetFakeTickClock(false);
    ResetMessageBoxRequest();
    TakeCommands();
    GameStateFixture::TearDown();
  }
  // The dialog opened over a screen of the given id.
  CScoreNameState* Open(int below) {
    // Opening changes to the screen below, then pushes the dialog and drains what opening posted.
    // It returns null when the current state is no longer the dialog.
    EXPECT_TRUE(g_GameStateMgr.ChangeState(below, 0, 0, 0));
    EXPECT_TRUE(g_GameStateMgr.PushDialog(kStateScoreName, 0, 0, 0));
    TakeCommands();
    CGameState* state = g_GameStateMgr.GetCurrentGameState();
    return state && state->GetId() == kStateScoreName ? static_cast<CScoreNameState*>(state) : nullptr;
  }
  static bool DialogOpen() {
    CGameState* state = g_GameStateMgr.GetCurrentGameState();
    return state && state->GetId() == kStateScoreName;
  }
  // Each posted message becomes (command from LOWORD of wParam, lParam), and the queue is emptied.
  static std::vector<std::pair<WORD, LPARAM>> Posted() {
    std::vector<std::pair<WORD, LPARAM>> out;
    for (const MSG& m : TakeCommands()) out.emplace_back(LOWORD(m.wParam), m.lParam);
    return out;
  }
};

TEST_F(ScoreNameTest, NameLimits) {
  CScoreNameState box;
  // 127 bytes take no further character, not even a short one.
  for (int i = 0; i < 127; ++i) ASSERT_TRUE(box.TypeCodePoint('a'));
  EXPECT_FALSE(box.TypeCodePoint('b'));
  EXPECT_EQ(box.GetName().size(), 127u);
  // 126 bytes take no two-byte character either.
  box.Backspace();
  // At 126 bytes, the two-byte é would make 128 and is refused, but 'c' fits at 127.
  EXPECT_FALSE(box.TypeCodePoint(0xE9));
  EXPECT_TRUE(box.TypeCodePoint('c'));

  CScoreNameState wide;
  // A four-byte character is two UTF-16 units; Backspace removes both.
  EXPECT_TRUE(wide.OnUniChar(0x1F600, 0));
  EXPECT_EQ(wide.GetWideName().size(), 2u);
  EXPECT_EQ(wide.GetName(), "\xF0\x9F\x98\x80");
  EXPECT_TRUE(wide.Backspace());
  EXPECT_TRUE(wide.GetWideName().empty());
  // Backspace on an empty name returns false.
  EXPECT_FALSE(wide.Backspace());
  struct Refused {
    uint32_t codePoint;
    const char* what;
  };
  for (const Refused& r : {Refused{0xD800, "lone high surrogate"}, Refused{0xDFFF, "lone low surrogate"},
                           Refused{0x07, "bell"}, Refused{0x1B, "escape"}, Refused{0x85, "C1 control"},
                           Refused{0x110000, "beyond Unicode"}})
    EXPECT_FALSE(wide.TypeCodePoint(r.codePoint)) << r.what;
  // WM_CHAR brings Windows-1252 bytes.
  EXPECT_TRUE(wide.OnChar(0x80, 0));
  EXPECT_TRUE(wide.OnChar(0xE9, 0));
  EXPECT_EQ(wide.GetName(), "\xE2\x82\xAC\xC3\xA9");
  // UNICODE_NOCHAR is answered with true, the WM_UNICHAR way of saying the window takes UTF-32
  // characters.
  EXPECT_TRUE(wide.OnUniChar(UNICODE_NOCHAR, 0));
}

TEST_F(ScoreNameTest, BuildSettingsLimitTheNameAndTheCursor) {
  // The build section caps the name at 10 bytes and turns off the cursor. The cursor stays hidden
  // even after 600 ms of Update.
  const std::string build = "[BUILD]\nSCORE_NAME_MAX_SIZE=10\nDISABLE_SCORE_NAME_CURSOR=true\n";
  ASSERT_TRUE(g_GameInfo.Load(build.c_str(), static_cast<int32_t>(build.size())));
  g_SavedGames.SetScoreName("");
  CScoreNameState* box = Open(kStatePlay);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetMaxNameSize(), 10);
  EXPECT_TRUE(box->IsCursorDisabled());
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(box->TypeCodePoint('x'));
  EXPECT_FALSE(box->TypeCodePoint('x'));
  EXPECT_FALSE(box->IsCursorShown());
  PlatformAdvanceFakeTicks(600);
  box->Update();
  EXPECT_FALSE(box->IsCursorShown());
}

TEST_F(ScoreNameTest, CursorBlinksEvery250Ms) {
  // The saved score name fills the field at open. The shown name appends '_' while the cursor is
  // on.
  g_SavedGames.SetScoreName("Ann");
  CScoreNameState* box = Open(kStatePlay);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetName(), "Ann");
  EXPECT_TRUE(box->IsCursorShown());
  EXPECT_EQ(box->GetShownName(), "Ann_");
  // At 249 ms the cursor is still shown. At 250 ms the blink turns it off.
  PlatformAdvanceFakeTicks(249);
  box->Update();
  EXPECT_TRUE(box->IsCursorShown());
  PlatformAdvanceFakeTicks(1);
  box->Update();
  EXPECT_FALSE(box->IsCursorShown());
  EXPECT_EQ(box->GetShownName(), "Ann");
}

// Mended fault: each typed character drew the whole box again, and drawing a box's contents fades it in: 250 ms
// per key in which no input was read, the box shown half-faded.
TEST_F(ScoreNameTest, ATypedCharacterRedrawsTheFieldWithoutFadingTheBoxOrTakingTime) {
  g_SavedGames.SetScoreName("");
  int passes = 0;
  // The observer counts fade passes through the user pointer. It must be removed before passes
  // goes out of scope.
  CMessageBoxState::SetFadePassObserver([](int, int, void* user) { ++*static_cast<int*>(user); }, &passes);
  CScoreNameState* box = Open(kStatePlay);
  ASSERT_NE(box, nullptr);
  ASSERT_GT(passes, 0) << "the box fades in as it opens";
  passes = 0;
  // Under the fake clock, time moves only when advanced, so any tick difference would mean typing
  // waited.
  const DWORD before = timeGetTime();
  // VK_BACK through OnChar removes 'y', and é comes in through OnUniChar, giving "Case" followed
  // by é.
  for (char c : std::string("Casey")) EXPECT_TRUE(box->OnChar(static_cast<unsigned char>(c), 0));
  EXPECT_TRUE(box->OnChar(VK_BACK, 0));
  EXPECT_TRUE(box->OnUniChar(0xE9, 0));
  CMessageBoxState::SetFadePassObserver(nullptr, nullptr);
  EXPECT_EQ(passes, 0);
  EXPECT_EQ(timeGetTime() - before, 0u) << "typing waited";
  EXPECT_EQ(box->GetName(), "Case\xC3\xA9");
  EXPECT_EQ(box->GetShownName(), "Case\xC3\xA9_");
}

TEST_F(ScoreNameTest, KeysInEachMode) {
  // Offline over the play screen gives name mode, where both Enter and Escape post OK.
  g_GameOptions.noCommunication = true;
  CScoreNameState* box = Open(kStatePlay);
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->GetMode(), CScoreNameState::kModeName);
  EXPECT_TRUE(box->OnKeyDown(VK_RETURN, 0));
  EXPECT_TRUE(box->OnKeyDown(VK_ESCAPE, 0));
  const auto posted = Posted();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].first, kCmdOk);
  EXPECT_EQ(posted[1].first, kCmdOk);
  // Term closes the dialog and its screen before it is reopened online over the title screen.
  g_GameStateMgr.Term();
  // Upload mode: Enter does nothing, Escape cancels.
  g_GameOptions.noCommunication = false;
  box = Open(kStateTitle);
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->GetMode(), CScoreNameState::kModeUpload);
  EXPECT_TRUE(box->OnKeyDown(VK_RETURN, 0));
  EXPECT_TRUE(Posted().empty());
  EXPECT_TRUE(box->OnKeyDown(VK_ESCAPE, 0));
  ASSERT_EQ(Posted().size(), 1u);
}

TEST_F(ScoreNameTest, OfflineOkRecordsAndClosesWithoutARequest) {
  g_GameOptions.noCommunication = true;
  // Recording requires table 0 to be set up first.
  ASSERT_TRUE(g_LocalScoreTables[0].Init("casual_1", 0, 25));
  g_PlayResults = CPlayResults{};
  g_PlayResults.completionTime = 90000;
  std::snprintf(g_PlayResults.gameGuid, sizeof(g_PlayResults.gameGuid), "game-1");
  g_SavedGames.SetScoreName("");
  CScoreNameState* box = Open(kStatePlay);
  ASSERT_NE(box, nullptr);
  // The source's two UTF-8 bytes for ë reach OnChar one at a time and are read as Windows-1252.
  // This gives Ã (C3 83) and « (C2 AB).
  for (char c : std::string("Zoë")) box->OnChar(static_cast<unsigned char>(c), 0);
  EXPECT_EQ(box->GetName(), "Zo\xC3\x83\xC2\xAB");  // the two UTF-8 bytes typed as two Windows-1252 ones
  while (!box->GetWideName().empty()) box->OnChar(VK_BACK, 0);
  box->TypeCodePoint('Z');
  box->TypeCodePoint('o');
  box->TypeCodePoint(0xEB);
  EXPECT_TRUE(box->OnCommand(0, kCmdOk, 0));
  EXPECT_FALSE(DialogOpen());
  // OK records the entry, points the newest-entry pointer at it and saves the name. It posts the
  // closed command with OK in lParam and starts no put.
  EXPECT_EQ(Posted(), (std::vector<std::pair<WORD, LPARAM>>{{kCmdScoreNameClosed, kCmdOk}}));
  ASSERT_EQ(g_LocalScoreTables[0].GetCount(), 1);
  EXPECT_STREQ(g_LocalScoreTables[0].GetEntry(0)->name, "Zo\xC3\xAB");
  EXPECT_EQ(g_pNewestScoreEntry, g_LocalScoreTables[0].GetEntry(0));
  EXPECT_STREQ(g_SavedGames.GetScoreName(), "Zo\xC3\xAB");
  EXPECT_FALSE(g_LocalScoreTables[0].IsPutting());
  EXPECT_EQ(g_nDialogResult, kCmdOk);
}

TEST_F(ScoreNameTest, OfflineElsewhereClosesOnTheFirstUpdate) {
  g_GameOptions.noCommunication = true;
  CScoreNameState* box = Open(kStateTitle);
  ASSERT_NE(box, nullptr);
  // Offline over any screen other than play gives skip mode, which closes on its first Update.
  EXPECT_EQ(box->GetMode(), CScoreNameState::kModeSkip);
  box->Update();
  EXPECT_FALSE(DialogOpen());
  EXPECT_EQ(Posted(), (std::vector<std::pair<WORD, LPARAM>>{{kCmdScoreNameClosed, kCmdOk}}));
}

TEST_F(ScoreNameTest, CheaterIsToldAndNothingIsRecorded) {
  g_GameOptions.noCommunication = true;
  ASSERT_TRUE(g_LocalScoreTables[0].Init("casual_1", 0, 25));
  g_PlayResults.completionTime = 1000;
  const BYTE used[4] = {1, 0, 0, 0};
  // These flags make IsCheater true, as checked. The dialog then takes no typing, and OK records
  // nothing.
  g_CheatCodes.Load(used);
  CScoreNameState* box = Open(kStatePlay);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->IsCheater());
  EXPECT_FALSE(box->OnChar('a', 0));
  EXPECT_TRUE(box->GetWideName().empty());
  EXPECT_TRUE(box->OnCommand(0, kCmdOk, 0));
  EXPECT_EQ(g_LocalScoreTables[0].GetCount(), 0);
  EXPECT_FALSE(DialogOpen());
}

TEST_F(ScoreNameTest, AllSlotsWithoutClientsEndTheUploadAsDone) {
  CScoreNameState* box = Open(kStateTitle);
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->GetMode(), CScoreNameState::kModeUpload);
  // Nothing was set up: every slot counts as ended at once, and the dialog closes on its first frame.
  EXPECT_EQ(box->GetStarted(), 0);
  box->Update();
  EXPECT_FALSE(DialogOpen());
  EXPECT_EQ(Posted(), (std::vector<std::pair<WORD, LPARAM>>{{kCmdScoreNameClosed, kCmdOk}}));
}

TEST_F(ScoreNameTest, CancelGivesTheErrorBoxWhoseCheckBoxSetsTheOption) {
  CScoreNameState* box = Open(kStateTitle);
  ASSERT_NE(box, nullptr);
  // Cancel during an upload switches the same dialog to error mode, with an OK control.
  EXPECT_TRUE(box->OnCommand(0, kCmdCancel, 0));
  ASSERT_TRUE(DialogOpen());
  EXPECT_EQ(box->GetMode(), CScoreNameState::kModeError);
  EXPECT_NE(box->GetGuiMgr().FindControl(kCmdOk), nullptr);
  // The stay-offline and stay-online commands set and clear the option. Once noCommunicationLocked
  // is true, stay-offline no longer sets it.
  EXPECT_TRUE(box->OnCommand(0, kCmdStayOffline, 0));
  EXPECT_TRUE(g_GameOptions.noCommunication);
  EXPECT_TRUE(box->OnCommand(0, kCmdStayOnline, 0));
  EXPECT_FALSE(g_GameOptions.noCommunication);
  g_StartupValues.noCommunicationLocked = true;
  EXPECT_TRUE(box->OnCommand(0, kCmdStayOffline, 0));
  EXPECT_FALSE(g_GameOptions.noCommunication);
  // Enter and Escape both take OK in the error box, which closes it.
  EXPECT_TRUE(box->OnKeyDown(VK_ESCAPE, 0));
  const auto posted = Posted();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].first, kCmdOk);
  EXPECT_TRUE(box->OnCommand(0, kCmdOk, 0));
  EXPECT_FALSE(DialogOpen());
  EXPECT_EQ(Posted(), (std::vector<std::pair<WORD, LPARAM>>{{kCmdScoreNameClosed, kCmdOk}}));
}

}  // namespace

// The whole upload against the loopback score board: eight local tables and twelve server views set up,
// four slots never set up.
#include "engine/net/LoopbackHttpServer.cpp"  // NOLINT(bugprone-suspicious-include): the shared loopback server
#include "engine/core/ZekUtil.h"
#include "engine/net/ZekHostSource.h"
#include "engine/net/ZekServerPost.h"
#include "platform/Win32Net.h"

#include <chrono>
#include <thread>

namespace {

// The system time is fixed and score requests are mapped to a loopback board, with host rotation
// starting at server 3. Every slot except 14, 15, 22 and 23 is set up under casual_(slot%8+1),
// slots below 8 with size 25 and the rest with 20. For example, slot 9 becomes casual_2 with 20.
// Table 0 gets one entry to put.
struct ScoreUploadTest : ScoreNameTest {
  void SetUp() override {
    ScoreNameTest::SetUp();
    SYSTEMTIME st{};
    st.wYear = 2022;
    st.wMonth = 6;
    st.wDay = 15;
    st.wHour = 12;
    PlatformSetFakeSystemTime(&st);
    ASSERT_TRUE(server.Start());
    server.ServeScoreBoard("/ZekLeaderBoard1Servlet/ZekLeaderBoard1Servlet");
    PlatformNetMapToLoopback(server.Port());
    ASSERT_TRUE(g_ServerPost.Init());
    static_cast<CZekHostRotation*>(g_ServerPost.GetHostSource(g_StartupValues.scoreHost, false))->SetStartServer(3);
    for (int slot = 0; slot < kScoreTableCount; ++slot) {
      if (slot == 14 || slot == 15 || slot == 22 || slot == 23) continue;
      ASSERT_TRUE(GetScoreTableSlot(slot)->Init(("casual_" + std::to_string(slot % 8 + 1)).c_str(), 0,
                                                slot < 8 ? 25 : 20));
    }
    const int64_t now = GetSystemTimeAsInt64();
    ASSERT_TRUE(g_LocalScoreTables[0].AddEntry("Ann", 5000, 1, 2, "{G}", "{I}", now - 9000, now - 200, now - 100, 0, 0));
  }
  void TearDown() override {
    // The post client is terminated before the port mapping and the server are taken down.
    g_ServerPost.Term();
    PlatformNetMapToLoopback(0);
    server.Stop();
    PlatformSetFakeSystemTime(nullptr);
    ScoreNameTest::TearDown();
  }
  // Frames of 16 ms until the dialog closes or shows its error box, within a bound of real time.
  void RunUntilSettled(CScoreNameState* box) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (DialogOpen() && box->GetMode() == CScoreNameState::kModeUpload && std::chrono::steady_clock::now() < end) {
      PlatformAdvanceFakeTicks(16);
      for (int i = 0; i < CScoreNameState::kSlots; ++i) started[i] = box->GetStartTime(i), results[i] = box->GetSlotResult(i);
      startedCount = box->GetStarted();
      box->Update();
      std::this_thread::yield();
    }
  }
  LoopbackHttpServer server;
  DWORD started[CScoreNameState::kSlots] = {};
  int results[CScoreNameState::kSlots] = {};
  int startedCount = 0;
};

TEST_F(ScoreUploadTest, AFullUploadPutsEightGetsTwelveAndCloses) {
  // Every local table has an entry to put, and the server holds its replies until all slots have started,
  // so no slot starts early because the one before it ended.
  const int64_t now = GetSystemTimeAsInt64();
  // Tables 1 to 7 get entries too, so all eight local tables have something to put.
  for (int table = 1; table < kNumLocalScoreTables; ++table)
    ASSERT_TRUE(g_LocalScoreTables[table].AddEntry(("Map" + std::to_string(table + 1)).c_str(), 6000 + table, 1, 2,
                                                   "{G}", "{I}", now - 9000, now - 200, now - 100, 0, 0));
  server.HoldReplies(true);
  CScoreNameState* box = Open(kStateTitle);
  ASSERT_NE(box, nullptr);
  const DWORD start = GetTickCount();
  // Each slot starts on its 333 ms turn; a table that is not set up (14, 15, 22, 23) ends at once and lets
  // the next one start with it.
  const int turnOf[CScoreNameState::kSlots] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 14, 14, 17, 18, 19,
                                               20, 21, 22, 22};
  for (int i = 0; i < CScoreNameState::kSlots; ++i) {
    if (turnOf[i] != i) continue;
    // Each turn is start + kStaggerMs * i. The check one tick before the turn proves the slot has
    // not started early. For example, with 333 ms, slot 3 is absent at start+998 and starts at
    // start+999.
    const DWORD turn = start + CScoreNameState::kStaggerMs * static_cast<DWORD>(i);
    if (i > 0) {
      PlatformAdvanceFakeTicks(turn - 1 - GetTickCount());
      box->Update();
      EXPECT_EQ(box->GetStarted(), i) << "before the turn of " << i;
    }
    PlatformAdvanceFakeTicks(turn - GetTickCount());
    box->Update();
  }
  ASSERT_EQ(box->GetStarted(), CScoreNameState::kSlots);
  for (int i = 0; i < CScoreNameState::kSlots; ++i)
    EXPECT_EQ(box->GetStartTime(i), start + CScoreNameState::kStaggerMs * static_cast<DWORD>(turnOf[i])) << i;
  server.HoldReplies(false);
  RunUntilSettled(box);
  ASSERT_FALSE(DialogOpen());
  EXPECT_EQ(Posted(), (std::vector<std::pair<WORD, LPARAM>>{{kCmdScoreNameClosed, kCmdOk}}));
  // Slots that were never set up are left at the idle poll result.
  for (int slot : {14, 15, 22, 23}) EXPECT_EQ(results[slot], CHighScoreMgr::kPollIdle) << slot;
  // Eight tables put to their daily and all-time boards; twelve views were fetched.
  std::vector<std::string> puts;
  int gets = 0;
  for (const auto& request : server.ScoreRequests()) {
    std::string action, board;
    for (const auto& field : request) {
      if (field.first == "action") action = field.second;
      if (field.first == "board") board = field.second;
    }
    if (action == "addscores") puts.push_back(board);
    if (action == "getscores") ++gets;
  }
  std::sort(puts.begin(), puts.end());
  std::vector<std::string> expected;
  for (int map = 1; map <= kNumLocalScoreTables; ++map)
    for (const char* kind : {"_alltime", "_daily"}) expected.push_back("casual_" + std::to_string(map) + kind);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(puts, expected);
  // Twelve gets match the 24 slots less the eight that put and the four not set up.
  EXPECT_EQ(gets, 12);
}

TEST_F(ScoreUploadTest, ARankedEntryGoesIntoItsViewOnce) {
  constexpr int kDailyView = 8;  // the daily view of map 1
  CHighScoreMgr* view = GetScoreTableSlot(kDailyView);
  ASSERT_NE(view, nullptr);
  const int64_t now = GetSystemTimeAsInt64();
  CHighScoreEntry newest;
  newest.valid = true;
  std::snprintf(newest.name, sizeof newest.name, "%s", "New");
  newest.completiontime = 4500;
  newest.gameend = now;
  g_pNewestScoreEntry = &newest;
  struct Row {
    const char* what;
    int entries;  // in the view before, times 1000, 2000, ...
    int rank;
    int count;     // entries after
    bool inserted;
    int lastTime;  // the view's last entry after
  };
  // Ranks start at 1, so rank 5 lands at index 4. Ranks 0 and 21 are ignored, the view being set
  // up for 20 entries. Inserting into a full view of 20 drops its last entry (20000), leaving
  // 19000 last.
  const Row rows[] = {
      {"rank 5 inserted", 10, 5, 11, true, 10000},
      {"rank 21 ignored", 10, 21, 10, false, 10000},
      {"rank 0 ignored", 10, 0, 10, false, 10000},
      {"a full view loses its last", 20, 5, 20, true, 19000},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    view->ClearEntries();
    for (int i = 1; i <= r.entries; ++i)
      ASSERT_TRUE(view->AddEntry(('P' + std::to_string(i)).c_str(), 1000 * i, 1, 1, "", "", 0, 0, now, 0, 0));
    CScoreNameState::InsertRanked(r.rank, kDailyView);
    ASSERT_EQ(view->GetCount(), r.count);
    EXPECT_EQ(view->GetEntry(4)->IsSameAs(newest), r.inserted);
    EXPECT_EQ(view->GetEntry(r.count - 1)->completiontime, r.lastTime);
  }
  // The same entry at that rank is not put in twice.
  CScoreNameState::InsertRanked(5, kDailyView);
  EXPECT_EQ(view->GetCount(), 20);
  int copies = 0;
  for (int i = 0; i < view->GetCount(); ++i) copies += view->GetEntry(i)->IsSameAs(newest) ? 1 : 0;
  EXPECT_EQ(copies, 1);
  g_pNewestScoreEntry = nullptr;
}

TEST_F(ScoreUploadTest, AFailedDownloadShowsTheErrorBox) {
  // With the server stopped before opening, every request fails. The dialog settles in error mode
  // with the stay-offline check box, and no slot is left putting or getting.
  server.Stop();
  CScoreNameState* box = Open(kStateTitle);
  ASSERT_NE(box, nullptr);
  RunUntilSettled(box);
  ASSERT_TRUE(DialogOpen());
  EXPECT_EQ(box->GetMode(), CScoreNameState::kModeError);
  EXPECT_NE(box->GetGuiMgr().FindControl(kCmdStayOffline), nullptr);
  for (int slot = 0; slot < CScoreNameState::kSlots; ++slot) {
    EXPECT_FALSE(GetScoreTableSlot(slot)->IsPutting()) << slot;
    EXPECT_FALSE(GetScoreTableSlot(slot)->IsGetting()) << slot;
  }
}

}  // namespace
