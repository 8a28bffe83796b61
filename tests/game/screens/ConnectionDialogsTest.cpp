// The e-mail sign-up box and post, the connection boxes (NETCHECK, NONET, NOCOMM, MOREGAMES) and the web
// links, on the dialog scene; the connection check and the sign-up post go to loopback servers and the
// opener is recorded, never started. The sign-up's outcome is followed by the game manager's frames, with
// the commands posted meanwhile delivered to it as the game's loop delivers them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "DialogSceneFixture.h"
#include "GameStateFixture.h"
#include "StartupFixture.h"
#include "engine/graphics/ZekGuiButton.h"
#include "engine/net/LoopbackHttpServer.h"
#include "engine/net/ZekNetClock.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameOptions.h"
#include "game/app/GameStateMgr.h"
#include "game/app/LocText.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/MessageBoxes.h"
#include "game/app/StartupValues.h"
#include "game/app/StateFactory.h"
#include "game/screens/ConnectionDialogs.h"
#include "game/screens/EmailCaptureState.h"
#include "platform/FileWriter.h"
#include "platform/LoopbackFullListener.h"
#include "platform/Win32Net.h"
#include "platform/Win32Profile.h"
#include "platform/Win32Shell.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

#include "engine/net/LoopbackHttpServer.cpp"  // NOLINT(bugprone-suspicious-include): the shared loopback server

namespace {

typedef std::vector<std::pair<WORD, LPARAM>> Commands;
typedef std::vector<std::vector<std::string>> Opened;

int s_quits = 0;
void CountQuit() { ++s_quits; }

// The online clock, moved by the test (milliseconds).
std::atomic<int64_t> s_netNowMs{0};
int64_t NetNow() { return s_netNowMs.load(); }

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
    ForgetEmailSignUpPost();
    PlatformSetUrlOpenerRecorder(&opened);
    SetWebLinkQuitter(CountQuit);
    s_quits = 0;
    EnterBelow(kStateTitle);
  }
  void TearDown() override {
    g_GameStateMgr.Term();
    ForgetEmailSignUpPost();
    g_ServerPost.Term();
    g_GameInfo.Free();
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

  // One frame as the game's loop runs it: the commands posted so far go to the game manager (the state
  // first, then its own table), then it updates.
  static void RunFrame() {
    for (const MSG& m : GameStateFixture::TakeCommands())
      g_GameMgr.OnCommand(HIWORD(m.wParam), LOWORD(m.wParam), m.lParam);
    g_GameMgr.Update();
  }
  // Frames until the sign-up's post has ended and its outcome was read; the service works on its own
  // thread, so the wait is bounded in real time. False when it did not end.
  static bool RunFramesWhileTheSignUpIsOnItsWay() {
    for (int i = 0; i < 500; ++i) {
      RunFrame();
      if (!IsEmailSignUpPending()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  // The sign-up as a player makes it: the title's offer (42086) opens the box, the address is typed key
  // by key, then Enter or a click on the Submit button sends it.
  void SubmitThroughTheBox(const char* address, bool byClick) {
    // The buttons post to the game's window.
    g_hMainWnd = window;
    g_StartupValues.emailSignUpEnabled = true;
    g_GameMgr.OnCommand(0, kCmdEmailSignUp, 0);
    ASSERT_TRUE(IsOpen(kStateEmailCapture));
    for (const char* p = address; *p; ++p) g_GameMgr.OnChar(static_cast<unsigned char>(*p), 0);
    if (byClick) {
      CZekGuiMgr& gui = static_cast<CMessageBoxState*>(Current())->GetGuiMgr();
      const CZekGuiButton* submit = nullptr;
      for (CZekGuiCtrl* c = gui.GetFirst(); c; c = gui.GetNext())
        if (auto* button = dynamic_cast<CZekGuiButton*>(c); button && button->m_command == kCmdEmailSubmit)
          submit = button;
      ASSERT_NE(submit, nullptr);
      g_GameMgr.OnLButtonDown(0, submit->m_centreX, submit->m_centreY);
      g_GameMgr.OnLButtonUp(0, submit->m_centreX, submit->m_centreY);
    } else {
      g_GameMgr.OnKeyDown(VK_RETURN, 0);
    }
    // The box takes its command back and closes; the game manager then takes the box's result.
    RunFrame();
    RunFrame();
    ASSERT_FALSE(IsOpen(kStateEmailCapture));
    EXPECT_STREQ(g_GameOptions.email, address);
  }
  // The data set's English texts, as the game reads them.
  static void LoadEnglishTexts() {
    const char* source = std::getenv("ZEK_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string texts =
        startup_test::ReadFile(std::filesystem::path(source) / "data/TYCORAMAFRAMEWICK.rez/INFO/LANG-ENGLISH.ZIF");
    ASSERT_FALSE(texts.empty());
    ASSERT_TRUE(g_GameInfo.Load(texts.c_str(), static_cast<int32_t>(texts.size())));
  }
  static std::string Text(const char* key, bool title) {
    char text[kMessageBoxBodyMax + 1];
    GetLocText(key, text, sizeof text, "");
    if (title && g_bMessageBoxUpperCaseTitles) UpperCase(text);
    return text;
  }
  // What the shut-down's write of the options leaves in the settings file for EmailPosted.
  static int EmailPostedOnDisk() {
    SaveOptionsToDataFolder();
    PlatformFlushFileWrites(nullptr);
    char file[512];
    EXPECT_TRUE(GetSettingsFilePath(file, sizeof file));
    return static_cast<int>(GetPrivateProfileIntA("Misc", "EmailPosted", -1, file));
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
    // Only the server's answer makes it posted.
    EXPECT_EQ(g_GameOptions.emailPosted, row.posted) << row.command << row.address;
    EXPECT_EQ(IsEmailSignUpPending(), row.posts) << row.command << row.address;
    if (row.posts) { ASSERT_TRUE(server.WaitForRequests(++expected)); }
    ASSERT_TRUE(RunFramesWhileTheSignUpIsOnItsWay());
    EXPECT_EQ(g_GameOptions.emailPosted, row.posted || row.posts) << row.command << row.address;
    EXPECT_EQ(Current()->GetId(), kStateTitle) << "no message after a success";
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
  // The empty reply fails the rotation's check: the sign-up stays unposted and can go again.
  ASSERT_TRUE(RunFramesWhileTheSignUpIsOnItsWay());
  EXPECT_FALSE(g_GameOptions.emailPosted);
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
    ASSERT_TRUE(RunFramesWhileTheSignUpIsOnItsWay());
    EXPECT_TRUE(g_GameOptions.emailPosted);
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

// A sign-up that does not reach the server is not counted as posted: the player is told, and the address
// stays stored and unposted, so the title's retry at a later start sends it again (below).
TEST_F(ConnectionTest, ASubmittedSignUpThatFailsIsToldAndStaysUnposted) {
  LoadEnglishTexts();
  enum Failure { kNoServer, kServerError, kRefusedReply, kNoAnswer, kOffline };
  struct Row {
    const char* how;
    Failure failure;
    bool rotating;  // the build's rotating mode (scrambled, three attempts) or the fixed host
    bool byClick;   // the Submit button rather than Enter
    const char* bodyKey;
  };
  const Row rows[] = {
      {"nothing listens", kNoServer, true, false, "ZIS_EMAIL_SIGNUP_COMM_ERROR"},
      {"the server answers 500", kServerError, false, true, "ZIS_EMAIL_SIGNUP_COMM_ERROR"},
      {"the server refuses", kRefusedReply, true, true, "ZIS_EMAIL_SIGNUP_COMM_ERROR"},
      {"no answer within the time-out", kNoAnswer, false, false, "ZIS_EMAIL_SIGNUP_COMM_ERROR"},
      {"the game stays offline", kOffline, true, false, "ZIS_EMAIL_SIGNUP_OFFLINE"},
  };
  std::snprintf(g_StartupValues.emailServer, sizeof g_StartupValues.emailServer, "%s", "email.test");
  s_netNowMs = 5000000;
  ZekNetSetClock(NetNow);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.how);
    g_GameOptions = CGameOptions{};
    g_GameOptions.noCommunication = row.failure == kOffline;
    g_StartupValues.redundantEmailPost = row.rotating;
    LoopbackHttpServer rowServer;
    ASSERT_TRUE(rowServer.Start());
    PlatformNetMapToLoopback(rowServer.Port());
    ScriptedReply reply;
    if (row.failure == kServerError) reply.status = 500;
    if (row.failure == kRefusedReply) reply.body = "error";
    if (row.failure == kNoAnswer) reply.kind = ScriptedReply::kHang;
    rowServer.SetReply(reply);
    if (row.failure == kNoServer) rowServer.Stop();
    ASSERT_TRUE(g_ServerPost.Init());

    SubmitThroughTheBox("ann@b.cd", row.byClick);
    EXPECT_FALSE(g_GameOptions.emailPosted);
    if (row.failure == kNoAnswer) {
      ASSERT_TRUE(rowServer.WaitForRequests(1));
      s_netNowMs += 61000;
    }
    ASSERT_TRUE(RunFramesWhileTheSignUpIsOnItsWay());
    RunFrame();
    EXPECT_FALSE(g_GameOptions.emailPosted);
    EXPECT_STREQ(g_GameOptions.email, "ann@b.cd");
    EXPECT_TRUE(g_GameOptions.didEmailDlg);
    ASSERT_EQ(Current()->GetId(), kStateMessageBox);
    EXPECT_EQ(g_MessageBoxRequest.header, Text("COMM_ERROR_HEADER", true));
    EXPECT_EQ(g_MessageBoxRequest.body, Text(row.bodyKey, false));
    EXPECT_NE(g_MessageBoxRequest.body, std::string());
    EXPECT_EQ(g_MessageBoxRequest.buttonKinds[0], 1);  // OK alone
    EXPECT_EQ(g_MessageBoxRequest.buttonKinds[1], 0);
    if (row.failure == kOffline || row.failure == kNoServer) { EXPECT_EQ(rowServer.Requests().size(), 0u); }

    // OK closes it, once; what the shut-down writes keeps the sign-up unposted.
    g_GameMgr.OnKeyDown(VK_RETURN, 0);
    RunFrame();
    RunFrame();
    EXPECT_EQ(Current()->GetId(), kStateTitle);
    EXPECT_EQ(EmailPostedOnDisk(), 0);

    g_ServerPost.Term();
    rowServer.Stop();
    PlatformNetMapToLoopback(0);
    GameStateFixture::TakeCommands();
  }
}

// The message waits for the title: a failure that ends while another screen is in front, or a dialog is
// open, is told once the title is in front again.
TEST_F(ConnectionTest, TheSignUpsFailureIsToldOnceTheTitleIsInFront) {
  LoadEnglishTexts();
  StartServer();
  server.Stop();
  std::snprintf(g_StartupValues.emailServer, sizeof g_StartupValues.emailServer, "%s", "email.test");
  g_StartupValues.redundantEmailPost = false;
  ASSERT_TRUE(g_ServerPost.Init());
  SubmitThroughTheBox("ann@b.cd", false);
  EnterBelow(kStatePlay);
  ASSERT_TRUE(RunFramesWhileTheSignUpIsOnItsWay());
  RunFrame();
  EXPECT_EQ(Current()->GetId(), kStatePlay);
  EnterBelow(kStateTitle);
  ASSERT_TRUE(ShowOkText("another box", 1, kTagPlainMessage));
  RunFrame();
  EXPECT_STREQ(g_MessageBoxRequest.body, "another box");
  Current()->OnCommand(0, kCmdOk, 0);
  RunFrame();
  ASSERT_EQ(Current()->GetId(), kStateMessageBox);
  EXPECT_EQ(g_MessageBoxRequest.body, Text("ZIS_EMAIL_SIGNUP_COMM_ERROR", false));
  EXPECT_EQ(g_MessageBoxRequest.resultTag, static_cast<int32_t>(kTagPlainMessage));
  Current()->OnCommand(0, kCmdOk, 0);
  for (int i = 0; i < 5; ++i) RunFrame();
  EXPECT_EQ(Current()->GetId(), kStateTitle) << "told once";
  EXPECT_FALSE(g_GameOptions.emailPosted);
}

// A server that takes the sign-up makes it posted, with no message; a sign-up that failed is sent again
// by the title's retry (42032) at the next start and is then posted.
TEST_F(ConnectionTest, ASignUpTheServerTakesIsPostedAndAFailedOneGoesAgainAtTheNextStart) {
  std::snprintf(g_StartupValues.emailServer, sizeof g_StartupValues.emailServer, "%s", "email.test");
  g_StartupValues.redundantEmailPost = true;
  StartServer();
  server.SetReply(ScriptedReply{.body = "retval=ok"});
  ASSERT_TRUE(g_ServerPost.Init());
  SubmitThroughTheBox("ann@b.cd", true);
  ASSERT_TRUE(RunFramesWhileTheSignUpIsOnItsWay());
  RunFrame();
  EXPECT_TRUE(g_GameOptions.emailPosted);
  EXPECT_EQ(Current()->GetId(), kStateTitle);
  EXPECT_EQ(EmailPostedOnDisk(), 1);
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(LoopbackHttpServer::FormFields(server.Requests()[0].body)[0],
            (std::pair<std::string, std::string>{"email", "ann@b.cd"}));

  // A failed sign-up, stored unposted and told; then the next start with the server back.
  g_GameOptions = CGameOptions{};
  server.Stop();
  SubmitThroughTheBox("bob@c.de", false);
  ASSERT_TRUE(RunFramesWhileTheSignUpIsOnItsWay());
  ASSERT_EQ(Current()->GetId(), kStateMessageBox);
  Current()->OnCommand(0, kCmdOk, 0);
  RunFrame();
  EXPECT_EQ(EmailPostedOnDisk(), 0);
  g_ServerPost.Term();

  char file[512];
  ASSERT_TRUE(GetSettingsFilePath(file, sizeof file));
  g_GameOptions = CGameOptions{};
  g_GameOptions.Load(file);
  EXPECT_STREQ(g_GameOptions.email, "bob@c.de");
  EXPECT_FALSE(g_GameOptions.emailPosted);
  ASSERT_TRUE(server.Start());
  PlatformNetMapToLoopback(server.Port());
  ASSERT_TRUE(g_ServerPost.Init());
  EnterBelow(kStateTitle);
  g_GameMgr.OnCommand(0, kCmdEmailSignUpResult, kCmdOk);
  ASSERT_TRUE(RunFramesWhileTheSignUpIsOnItsWay());
  RunFrame();
  EXPECT_TRUE(g_GameOptions.emailPosted);
  EXPECT_EQ(Current()->GetId(), kStateTitle);
  EXPECT_EQ(EmailPostedOnDisk(), 1);
  ASSERT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(LoopbackHttpServer::FormFields(server.Requests()[1].body)[0],
            (std::pair<std::string, std::string>{"email", "bob@c.de"}));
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
