// The e-mail sign-up box and post, the connection boxes (NETCHECK, NONET, NOCOMM, MOREGAMES) and the web
// links, on the dialog scene; the connection check and the sign-up post go to loopback servers and the
// opener is recorded, never started.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "DialogSceneFixture.h"
#include "GameStateFixture.h"
#include "engine/net/LoopbackHttpServer.h"
#include "engine/net/ZekNetClock.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameOptions.h"
#include "game/app/GameStateMgr.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/StartupValues.h"
#include "game/app/StateFactory.h"
#include "game/screens/ConnectionDialogs.h"
#include "game/screens/EmailCaptureState.h"
#include "platform/LoopbackFullListener.h"
#include "platform/Win32Net.h"
#include "platform/Win32Shell.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

#include "engine/net/LoopbackHttpServer.cpp"  // NOLINT(bugprone-suspicious-include): the shared loopback server

namespace {

typedef std::vector<std::pair<WORD, LPARAM>> Commands;
typedef std::vector<std::vector<std::string>> Opened;

int s_quits = 0;
void CountQuit() { ++s_quits; }

struct ConnectionTest : DialogSceneFixture {
  void SetUp() override {
    DialogSceneFixture::SetUp();
    Frame("GAME_MESSAGEBOXES", 1, 400, 300);
    for (int frame : {7, 9, 10, 12, 38}) Frame("GAME_MESSAGEBOXES", frame, 460, 320, 0x300000u + frame);
    for (int n = 1; n <= 4; ++n) Frame("GAME_CHECKBOXES", n, 28, 28);
    for (const char* set : {"GAME_BUTTONS_OK", "GAME_BUTTONS_YES", "GAME_BUTTONS_NO", "GAME_BUTTONS_DLGSUBMIT",
                            "GAME_BUTTONS_DLGNOTHANKS", "GAME_BUTTONS_MOREGAMES"})
      Button(set);
    g_WebLink = WebLinkState{};
    g_GameOptions.alwaysConnected = false;
    g_GameOptions.noCommunication = false;
    g_GameOptions.email[0] = '\0';
    g_GameOptions.emailPosted = false;
    g_GameOptions.didEmailDlg = false;
    g_StartupValues.noCommunicationLocked = false;
    PlatformSetUrlOpenerRecorder(&opened);
    SetWebLinkQuitter(CountQuit);
    s_quits = 0;
    EnterBelow(kStateTitle);
  }
  void TearDown() override {
    g_GameStateMgr.Term();
    g_ServerPost.Term();
    PlatformNetMapToLoopback(0);
    server.Stop();
    ZekNetSetClock(nullptr);
    PlatformSetUrlOpenerRecorder(nullptr);
    SetWebLinkQuitter(nullptr);
    g_WebLink = WebLinkState{};
    g_GameOptions = CGameOptions{};
    g_StartupValues = CStartupValues{};
    DialogSceneFixture::TearDown();
  }
  bool IsOpen(int id) const { return Current() && Current()->GetId() == id; }
  void StartServer() {
    ASSERT_TRUE(server.Start());
    PlatformNetMapToLoopback(server.Port());
  }

  Opened opened;
  LoopbackHttpServer server;
};

// --- E-mail ------------------------------------------------------------------------------------------

TEST_F(ConnectionTest, EmailBoxAcceptsOnlyAnAddressLikeText) {
  struct Row {
    const char* text;
    bool accepted;
  };
  for (const Row& row : {Row{"a@b.c", false}, Row{"a@b.cd", true}, Row{"      ", false}, Row{"a @b.cd", false},
                         Row{"a,@b.cd", false}, Row{"ann@bcd", false}}) {
    auto* box = static_cast<CEmailCaptureState*>(Open(kStateEmailCapture));
    ASSERT_NE(box, nullptr);
    for (const char* p = row.text; *p; ++p) box->OnChar(static_cast<unsigned char>(*p), 0);
    Posted();
    box->OnCommand(0, kCmdEmailSubmit, 0);
    if (row.accepted) {
      EXPECT_FALSE(IsOpen(kStateEmailCapture)) << row.text;
      EXPECT_EQ(Posted(), (Commands{{kCmdEmailSignUpResult, kCmdEmailSubmit}}));
      EXPECT_STREQ(g_GameOptions.email, row.text);
    } else {
      ASSERT_TRUE(IsOpen(kStateEmailCapture)) << row.text;
      EXPECT_EQ(box->GetText(), "") << row.text;
      EXPECT_EQ(Posted(), Commands{});
      box->OnKeyDown(VK_ESCAPE, 0);
      EXPECT_EQ(Posted(), (Commands{{kCmdEmailNoThanks, 0}}));
      box->OnCommand(0, kCmdEmailNoThanks, 0);
      EXPECT_EQ(Posted(), (Commands{{kCmdEmailSignUpResult, kCmdEmailNoThanks}}));
    }
  }
}

TEST_F(ConnectionTest, EmailTypingStopsAtTheLimitWithTheCursorCounted) {
  PlatformSetFakeTickClock(true, 70000, 0);
  auto* box = static_cast<CEmailCaptureState*>(Open(kStateEmailCapture));
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->IsCursorShown());
  for (int i = 0; i < 90; ++i) box->OnChar('x', 0);
  EXPECT_EQ(box->GetText().size(), 78u);
  PlatformAdvanceFakeTicks(250);
  box->Update();
  ASSERT_FALSE(box->IsCursorShown());
  box->OnChar('y', 0);
  box->OnChar('y', 0);
  EXPECT_EQ(box->GetText().size(), 79u);
  box->OnChar(VK_BACK, 0);
  EXPECT_EQ(box->GetText().size(), 78u);
  box->OnChar(0x7F, 0);
  EXPECT_EQ(box->GetText().size(), 78u);
}

TEST_F(ConnectionTest, EmailBodyFormatIsDataNotAFormat) {
  struct Row {
    const char* format;
    const char* address;
    const char* body;  // null: refused
  };
  const std::string longFormat = std::string(1020, 'f') + "%s";
  const Row rows[] = {
      {"email=%s&game=ravelport", "a@b.cd&game=x", "email=a@b.cd\\046game\\075x&game=ravelport"},
      {"no address here", "a@b.cd", "no address here"},
      {"n=%n&e=%s&t=%s&d=%d", "a@b.cd", "n=%n&e=a@b.cd&t=%s&d=%d"},
      {"p=100%%&e=%s%", "a@b.cd", "p=100%&e=a@b.cd%"},
      {longFormat.c_str(), "a@b.cd", nullptr},
  };
  for (const Row& row : rows) {
    char body[1024] = "old";
    EXPECT_EQ(BuildEmailPostBody(row.format, row.address, body, sizeof body), row.body != nullptr) << row.format;
    EXPECT_STREQ(body, row.body ? row.body : "");
  }
}

TEST_F(ConnectionTest, SignUpIsPostedOnlyForAStoredUnpostedAddress) {
  StartServer();
  std::snprintf(g_StartupValues.emailServer, sizeof g_StartupValues.emailServer, "%s", "email.test");
  g_StartupValues.redundantEmailPost = false;
  ASSERT_TRUE(g_ServerPost.Init());
  struct Row {
    bool posted;
    LPARAM command;
    const char* address;
    bool posts;
  };
  const Row rows[] = {
      {false, kCmdEmailSubmit, "a@b.cd", true}, {false, kCmdOk, "a@b.cd", true},
      {true, kCmdEmailSubmit, "a@b.cd", false}, {false, kCmdEmailNoThanks, "a@b.cd", false},
      {false, kCmdCancel, "a@b.cd", false},     {false, kCmdEmailSubmit, "", false},
  };
  size_t expected = 0;
  for (const Row& row : rows) {
    g_GameOptions.emailPosted = row.posted;
    std::snprintf(g_GameOptions.email, sizeof g_GameOptions.email, "%s", row.address);
    PostEmailSignUp(row.command);
    EXPECT_EQ(g_GameOptions.emailPosted, row.posted || row.posts) << row.command << row.address;
    if (row.posts) { ASSERT_TRUE(server.WaitForRequests(++expected)); }
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(server.Requests().size(), expected);
}

TEST_F(ConnectionTest, SignUpGoesScrambledThroughTheRotationOrRawToTheFixedHost) {
  StartServer();
  std::snprintf(g_StartupValues.emailServer, sizeof g_StartupValues.emailServer, "%s", "email.test");
  ASSERT_TRUE(g_ServerPost.Init());
  std::snprintf(g_GameOptions.email, sizeof g_GameOptions.email, "%s", "ann@b.cd");
  g_StartupValues.redundantEmailPost = true;
  PostEmailSignUp(kCmdEmailSubmit);
  ASSERT_TRUE(server.WaitForRequests(1));
  g_GameOptions.emailPosted = false;
  g_StartupValues.redundantEmailPost = false;
  PostEmailSignUp(kCmdEmailSubmit);
  // The rotating post may still try other hosts meanwhile: the fixed host's request is picked out.
  const RecordedRequest* fixed = nullptr;
  std::vector<RecordedRequest> requests;
  for (size_t n = 2; !fixed && server.WaitForRequests(n); ++n) {
    requests = server.Requests();
    for (const RecordedRequest& r : requests)
      if (r.Header("Host").rfind("email.test", 0) == 0) fixed = &r;
  }
  ASSERT_NE(fixed, nullptr);
  const std::string rotated = requests[0].Header("Host");
  EXPECT_EQ(rotated.rfind("try1.", 0), 0u) << rotated;
  EXPECT_EQ(requests[0].path, "/ZekEMailPost/ZekEMailPost");
  EXPECT_EQ(requests[0].body.rfind("action=decrypt&", 0), 0u);
  EXPECT_EQ(LoopbackHttpServer::FormFields(requests[0].body),
            (std::vector<std::pair<std::string, std::string>>{
                {"email", "ann@b.cd"}, {"game", "ravelport"}, {"source", "Zek"}, {"version", "1.0"}}));
  EXPECT_EQ(fixed->body, std::string("email=ann@b.cd&game=ravelport&source=Zek&version=1.0", 53));
}

TEST_F(ConnectionTest, SignUpIsPostedOnceAcrossTwoRuns) {
  StartServer();
  std::snprintf(g_StartupValues.emailServer, sizeof g_StartupValues.emailServer, "%s", "email.test");
  g_StartupValues.redundantEmailPost = false;
  g_StartupValues.emailSignUpEnabled = true;
  ASSERT_TRUE(g_ServerPost.Init());
  const std::string settings = (root / "settings.ini").string();
  for (int run = 0; run < 2; ++run) {
    g_GameOptions = CGameOptions{};
    g_GameOptions.Load(settings.c_str());
    if (run == 0) std::snprintf(g_GameOptions.email, sizeof g_GameOptions.email, "%s", "ann@b.cd");
    // The title re-posts a stored sign-up with 42032.
    PostEmailSignUp(kCmdOk);
    g_GameOptions.Save(settings.c_str(), nullptr);
  }
  ASSERT_TRUE(server.WaitForRequests(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(ConnectionTest, SignUpBoxOpensOnlyWhenTheBuildOffersIt) {
  ShowEmailSignUp();
  EXPECT_FALSE(IsOpen(kStateEmailCapture));
  EXPECT_FALSE(g_GameOptions.didEmailDlg);
  g_StartupValues.emailSignUpEnabled = true;
  ShowEmailSignUp();
  EXPECT_TRUE(IsOpen(kStateEmailCapture));
  EXPECT_TRUE(g_GameOptions.didEmailDlg);
}

// --- Connection boxes --------------------------------------------------------------------------------

TEST_F(ConnectionTest, NetCheckShowsAtLeastItsTimeAndAnswersByTheCheck) {
  StartServer();
  std::snprintf(g_WebLink.address, sizeof g_WebLink.address, "%s", "http://check.test/");
  PlatformSetFakeTickClock(true, 90000, 0);
  ASSERT_NE(Open(kStateNetCheck), nullptr);
  // The check ends well within 200 ms; the box stays until 750 ms have passed.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  PlatformAdvanceFakeTicks(200);
  Current()->Update();
  PlatformAdvanceFakeTicks(549);
  Current()->Update();
  EXPECT_TRUE(IsOpen(kStateNetCheck));
  Posted();
  PlatformAdvanceFakeTicks(1);
  Current()->Update();
  EXPECT_FALSE(IsOpen(kStateNetCheck));
  EXPECT_EQ(Posted(), (Commands{{kCmdWebLinkResult, kCmdOk}}));

  // A closed port: not connected.
  server.Stop();
  ASSERT_NE(Open(kStateNetCheck), nullptr);
  for (int i = 0; i < 500 && IsOpen(kStateNetCheck); ++i) {
    PlatformAdvanceFakeTicks(10);
    Current()->Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(Posted(), (Commands{{kCmdWebLinkResult, kCmdCancel}}));

  // A server that never answers: Escape ends the box at once.
  WORD port = 0;
  std::vector<LOOPBACK_SOCKET> fillers;
  LOOPBACK_SOCKET listener = LoopbackListenWithFullBacklog(&port, &fillers);
  ASSERT_NE(listener, LOOPBACK_INVALID_SOCKET);
  PlatformNetMapToLoopback(port);
  ASSERT_NE(Open(kStateNetCheck), nullptr);
  PlatformAdvanceFakeTicks(1000);
  Current()->Update();
  EXPECT_TRUE(IsOpen(kStateNetCheck));
  Current()->OnKeyDown(VK_ESCAPE, 0);
  EXPECT_FALSE(IsOpen(kStateNetCheck));
  EXPECT_EQ(Posted(), (Commands{{kCmdWebLinkResult, kCmdCancel}}));
  for (LOOPBACK_SOCKET s : fillers) LoopbackClose(s);
  LoopbackClose(listener);
}

TEST_F(ConnectionTest, BoxesSetTheirOptionsAndPostTheirClosingCommands) {
  struct Row {
    int state;
    DWORD enter;        // posted by Enter (0: nothing)
    DWORD escape;       // posted by Escape (0: nothing)
    DWORD close;        // the command that closes it
    WORD closed;        // what it then posts
    bool* option;       // what its check box sets (null: none)
    bool locked;
  };
  const Row rows[] = {
      {kStateNoNet, kCmdYes, kCmdNo, kCmdNo, kCmdWebLinkOnAnswer, &g_GameOptions.alwaysConnected, false},
      {kStateNoComm, kCmdOk, 0, kCmdOk, kCmdNoCommClosed, &g_GameOptions.noCommunication, false},
      {kStateNoComm, kCmdOk, 0, kCmdOk, kCmdNoCommClosed, &g_GameOptions.noCommunication, true},
      {kStateMoreGames, kCmdOk, 0, kCmdOk, kCmdMoreGamesOrExit, nullptr, false},
      {kStateMoreGames, kCmdOk, 0, kCmdMoreGames, kCmdMoreGamesOrExit, nullptr, false},
  };
  for (const Row& row : rows) {
    g_StartupValues.noCommunicationLocked = row.locked;
    auto* box = static_cast<CMessageBoxState*>(Open(row.state));
    ASSERT_NE(box, nullptr) << row.state;
    Posted();
    box->OnKeyDown(VK_RETURN, 0);
    box->OnKeyDown(VK_ESCAPE, 0);
    Commands keys;
    if (row.enter) keys.emplace_back(row.enter, 0);
    if (row.escape) keys.emplace_back(row.escape, 0);
    EXPECT_EQ(Posted(), keys) << row.state;
    if (row.option) {
      CZekGuiCtrl* check = box->GetGuiMgr().FindControl(kCmdSkipQuestionOn);
      ASSERT_NE(check, nullptr);
      EXPECT_EQ((check->m_flags & kGuiDisabled) != 0, row.locked);
      *row.option = false;
      box->OnCommand(0, kCmdSkipQuestionOn, 0);
      EXPECT_EQ(*row.option, !row.locked);
      *row.option = true;
      box->OnCommand(0, kCmdSkipQuestionOff, 0);
      EXPECT_EQ(*row.option, row.locked);
    } else {
      EXPECT_NE(box->GetGuiMgr().FindControl(kCmdMoreGames), nullptr);
    }
    box->OnCommand(0, static_cast<WORD>(row.close), 0);
    EXPECT_FALSE(IsOpen(row.state));
    EXPECT_EQ(g_nDialogResult, row.close);
    EXPECT_EQ(Posted(), (Commands{{row.closed, static_cast<LPARAM>(row.close)}}));
  }
}

// --- Web links ---------------------------------------------------------------------------------------

TEST_F(ConnectionTest, OpenWebLinkAsksFirstUnlessSkippedOrLaunchedBefore) {
  struct Row {
    const char* address;
    bool skip;
    bool before;
    bool check;   // NETCHECK opens
    bool launch;  // the opener starts
  };
  const Row rows[] = {
      {"", false, false, false, false},
      {"http://a.test/", false, false, true, false},
      {"http://a.test/", true, false, false, true},
      {"http://a.test/", false, true, false, true},
  };
  for (const Row& row : rows) {
    g_GameOptions.alwaysConnected = row.skip;
    g_WebLink.launchedBefore = row.before;
    opened.clear();
    OpenWebLink(row.address, false);
    EXPECT_EQ(IsOpen(kStateNetCheck), row.check) << row.address << row.skip << row.before;
    const Opened expected = row.launch ? Opened{{"xdg-open", row.address}} : Opened{};
    EXPECT_EQ(opened, expected);
    if (IsOpen(kStateNetCheck)) Current()->OnKeyDown(VK_ESCAPE, 0);
    Posted();
  }
}

TEST_F(ConnectionTest, LaunchesFollowTheAnswers) {
  // Connected: launched; a second link then skips the check.
  ASSERT_TRUE(OpenWebLink("http://a.test/", false));
  ASSERT_TRUE(IsOpen(kStateNetCheck));
  Current()->OnKeyDown(VK_ESCAPE, 0);
  Posted();
  LaunchWebLink(kCmdOk);
  EXPECT_EQ(opened, (Opened{{"xdg-open", "http://a.test/"}}));
  OpenWebLink("https://b.test/x?y=1", false);
  EXPECT_FALSE(IsOpen(kStateNetCheck));
  EXPECT_EQ(opened.size(), 2u);

  // Not connected: the question; Yes launches anyway, No does not.
  LaunchWebLink(kCmdCancel);
  EXPECT_TRUE(IsOpen(kStateNoNet));
  Current()->OnCommand(0, kCmdYes, 0);
  EXPECT_EQ(Posted(), (Commands{{kCmdWebLinkOnAnswer, kCmdYes}}));
  LaunchWebLinkOnCommand(kCmdYes);
  EXPECT_EQ(opened.size(), 3u);
  LaunchWebLinkOnCommand(kCmdNo);
  EXPECT_EQ(opened.size(), 3u);
  g_GameOptions.alwaysConnected = true;
  LaunchWebLink(kCmdCancel);
  EXPECT_EQ(Current()->GetId(), kStateTitle);

  // Close after launch: the game quits once, and only after a launch that started.
  OpenWebLink("http://a.test/", true);
  EXPECT_EQ(s_quits, 1);
  EXPECT_FALSE(g_WebLink.closeAfterLaunch);
  OpenWebLink("file:///etc/passwd", true);
  EXPECT_EQ(s_quits, 1);
  EXPECT_FALSE(g_WebLink.closeAfterLaunch);
  EXPECT_EQ(Current()->GetId(), kStateMessageBox);
  EXPECT_EQ(g_MessageBoxRequest.resultTag, kTagPlainMessage);
}

TEST_F(ConnectionTest, UnsafeAddressesShowTheErrorBoxAndStartNothing) {
  g_GameOptions.alwaysConnected = true;
  for (const char* address : {" ", "file:///etc/passwd", "-http://a.test/", "http://a.test/ --x", "javascript:x"}) {
    OpenWebLink(address, false);
    EXPECT_EQ(Current()->GetId(), kStateMessageBox) << address;
    Current()->OnCommand(0, kCmdOk, 0);
    Posted();
  }
  EXPECT_EQ(opened, Opened{});
}

}  // namespace
