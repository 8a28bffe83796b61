// The working dialog layer on a scripted request, the tell-a-friend form, and its sender against the
// loopback server (every host mapped to it), with the title's part of the flow.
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
#include "game/app/GameHooks.h"
#include "game/app/GameMgr.h"
#include "game/app/GameOptions.h"
#include "game/app/GameStateMgr.h"
#include "game/app/GameSystem.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/StartupValues.h"
#include "game/app/StateFactory.h"
#include "game/screens/TellFriendState.h"
#include "game/screens/TitleState.h"
#include "platform/Win32Net.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

#include "engine/net/LoopbackHttpServer.cpp"  // NOLINT(bugprone-suspicious-include): the shared loopback server

namespace {

// Pairs of a command id (the low word of wParam) and its lParam, the form that posted commands are
// compared in.
typedef std::vector<std::pair<WORD, LPARAM>> Commands;

// SetUp writes kDomain as the tell-a-friend host. kSecondHost lies inside that domain and is the
// address the first reply names.
constexpr char kDomain[] = "friends.test";
constexpr char kSecondHost[] = "mail.friends.test";

// A working dialog whose request the test scripts.
struct ScriptedWork : CWorkingDialogState {
  // These are static because the dialog is created by Factory through the state manager, not by
  // the test. s_startPhase is the phase StartRequest enters. s_finish lets PollRequest reach done.
  // s_cancels counts calls to CancelRequest.
  static int s_startPhase;
  static bool s_finish;
  static int s_cancels;
  bool StartRequest() override {
    SetPhase(s_startPhase);
    return true;
  }
  // Marks the request done and then cancels the dialog. A cancel command on a running request
  // therefore closes it in the same call.
  void CancelRequest() override {
    ++s_cancels;
    SetPhase(kPhaseDone);
    Cancel();
  }
  // The scripted request ends only once a test sets s_finish.
  void PollRequest() override {
    if (s_finish) SetPhase(kPhaseDone);
  }
};
int ScriptedWork::s_startPhase = CWorkingDialogState::kPhaseRunning;
bool ScriptedWork::s_finish = false;
int ScriptedWork::s_cancels = 0;

// A state that draws and updates nothing. It stands in for play and title beneath the dialogs.
class Below : public CGameState {
public:
  bool Draw(DWORD) override { return true; }
  bool Update() override { return true; }
};

// State 44 becomes the scripted dialog while s_scripted is set.
bool s_scripted = false;
// Play and title become Below. The working tell-a-friend state becomes ScriptedWork only while
// s_scripted is set, and every other id comes from g_GameHooks. Each state made here is Reset
// before it is returned.
CZekState* Factory(int id, DWORD a, DWORD b, DWORD c) {
  if (id == kStatePlay || id == kStateTitle) {
    auto* s = new Below();
    s->Reset();
    return s;
  }
  if (id == kStateWorkingTellAFriend && s_scripted) {
    auto* s = new ScriptedWork();
    s->Reset();
    return s;
  }
  return g_GameHooks.CreateState(id);
}

// The time the network code reads once StartServer installs NetNow. Tests move it forward by hand
// to run out time-outs without waiting.
std::atomic<int64_t> s_netNow{0};
int64_t NetNow() { return s_netNow.load(); }

struct TellFriendTest : DialogSceneFixture {
  void SetUp() override {
    DialogSceneFixture::SetUp();
    // The manager is ended and started again with Factory, replacing whatever factory the base
    // fixture installed.
    g_GameStateMgr.Term();
    ASSERT_TRUE(g_GameStateMgr.Init(Factory));
    s_scripted = false;
    ScriptedWork::s_startPhase = CWorkingDialogState::kPhaseRunning;
    ScriptedWork::s_finish = false;
    ScriptedWork::s_cancels = 0;
    Frame("GAME_WORKING", 1, 400, 260, 0x203040);
    for (int n = 1; n <= 5; ++n) Frame("GAME_WORKING_ANIMATION", n, 40, 40, 0x100000u * static_cast<uint32_t>(n) + 7);
    Frame("GAME_MESSAGEBOXES", 1, 400, 300);
    Frame("GAME_MESSAGEBOXES", CTellFriendState::kFrame, 740, 450);
    Frame("TELLFRIEND_EDIT", 1, 332, 32, 0x101010);
    Frame("TELLFRIEND_EDIT", 2, 332, 32, 0x202020);
    for (const char* set : {"GAME_BUTTONS_CANCEL", "GAME_BUTTONS_SEND", "GAME_BUTTONS_OK"}) Button(set);
    // The app guid written here is the installguid the sender later puts in both request bodies.
    std::snprintf(g_StartupValues.tellAFriendHost, sizeof g_StartupValues.tellAFriendHost, "%s", kDomain);
    std::snprintf(g_GameOptions.appGuid, sizeof g_GameOptions.appGuid, "%s", "{AB-12}");
    g_TellAFriend.Clear();
    EnterBelow(kStateTitle);
  }
  void TearDown() override {
    g_GameStateMgr.Term();
    // Loopback mapping is removed before the server stops. The clock, held keys and the default
    // host of a freshly built CStartupValues are restored, so later tests see none of this test's
    // settings.
    PlatformNetMapToLoopback(0);
    server.Stop();
    ZekNetSetClock(nullptr);
    PlatformSetKeyHeld(VK_SHIFT, false);
    PlatformSetKeyHeld(VK_CONTROL, false);
    g_TellAFriend.Clear();
    std::snprintf(g_StartupValues.tellAFriendHost, sizeof g_StartupValues.tellAFriendHost, "%s",
                  CStartupValues().tellAFriendHost);
    DialogSceneFixture::TearDown();
  }
  void StartServer() {
    ASSERT_TRUE(server.Start());
    // Every host name now resolves to this server's port, so both steps of the sender reach it.
    PlatformNetMapToLoopback(server.Port());
    s_netNow = 1000000000;
    ZekNetSetClock(NetNow);
  }
  // False when no state is current as well as when another one is.
  bool DialogOpen(int id) const { return Current() && Current()->GetId() == id; }
  // Updates the open dialog until it closes (bounded); false when it stayed open.
  bool RunUntilClosed(int id, int rounds = 2000) {
    // Each round updates the dialog and then sleeps 2 ms, giving the server time to answer. At
    // 2000 rounds the wait ends after about four seconds.
    for (int i = 0; i < rounds && DialogOpen(id); ++i) {
      Current()->Update();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return !DialogOpen(id);
  }
  int RequestsTo(const std::string& host) {
    int n = 0;
    for (const RecordedRequest& r : server.Requests()) {
      std::string h = r.Header("Host");
      // The port is cut from the Host header, so "mail.friends.test:8080" counts for
      // mail.friends.test. A header without a colon is compared whole, because find returns npos.
      if (h.substr(0, h.find(':')) == host) ++n;
    }
    return n;
  }
  // The tests build first-step replies scrambled and second-step replies plain. kind picks between
  // a whole reply and kHang.
  static ScriptedReply Reply(const std::string& body, bool scrambled, ScriptedReply::Kind kind = ScriptedReply::kWhole) {
    ScriptedReply r;
    r.body = body;
    r.scramble = scrambled;
    r.kind = kind;
    return r;
  }
  CTellFriendState* OpenForm() { return static_cast<CTellFriendState*>(Open(kStateTellFriend)); }

  LoopbackHttpServer server;
};

// --- Working dialog layer ----------------------------------------------------------------------------

TEST_F(TellFriendTest, WorkingDialogAnimatesFiveFramesAndClosesWhenDone) {
  // With s_scripted set, opening the working dialog gives a ScriptedWork.
  s_scripted = true;
  PlatformSetFakeTickClock(true, 50000, 0);
  auto* dialog = static_cast<ScriptedWork*>(Open(kStateWorkingTellAFriend));
  ASSERT_NE(dialog, nullptr);
  // Clears the commands posted while opening, so later comparisons see only what the test causes.
  Posted();
  EXPECT_EQ(dialog->GetAnimationFrame(), 5);
  std::vector<int> frames;
  // Each update comes 75 ms after the last, and the frame changes every 150 ms. So 75 ms still
  // shows 5, 150 ms shows 1, and 750 ms is back at 5.
  for (int step = 0; step < 10; ++step) {
    PlatformAdvanceFakeTicks(75);
    dialog->Update();
    frames.push_back(dialog->GetAnimationFrame());
  }
  // One step per 150 ms: five frames in 750 ms, then round again.
  EXPECT_EQ(frames, (std::vector<int>{5, 1, 1, 2, 2, 3, 3, 4, 4, 5}));
  const std::vector<uint32_t> shown = Shown();
  ASSERT_FALSE(shown.empty());
  // The last frame shown carries animation frame 5's fill, 0x500007, at that point.
  EXPECT_EQ(shown[399 * kWidth + 511], 0x100000u * 5 + 7);

  // The first update only moves the phase to done. The next one closes the dialog and posts
  // kCmdDialogEnded.
  ScriptedWork::s_finish = true;
  dialog->Update();
  EXPECT_EQ(dialog->GetPhase(), CWorkingDialogState::kPhaseDone);
  dialog->Update();
  EXPECT_FALSE(DialogOpen(kStateWorkingTellAFriend));
  EXPECT_EQ(Posted(), (Commands{{kCmdDialogEnded, 0}}));

  // With keep-open the finished dialog stays 1500 ms.
  ScriptedWork::s_finish = false;
  dialog = static_cast<ScriptedWork*>(Open(kStateWorkingTellAFriend));
  ASSERT_NE(dialog, nullptr);
  // With keep-open, the finished dialog closes exactly 1500 ms after it is done: at 1499 ms it is
  // still open, and at 1500 ms it is gone.
  dialog->SetKeepOpen(true);
  ScriptedWork::s_finish = true;
  dialog->Update();
  PlatformAdvanceFakeTicks(1499);
  dialog->Update();
  EXPECT_TRUE(DialogOpen(kStateWorkingTellAFriend));
  PlatformAdvanceFakeTicks(1);
  dialog->Update();
  EXPECT_FALSE(DialogOpen(kStateWorkingTellAFriend));
}

// Escape posts kCmdCancel in every phase. Return and Space post it only once the communication
// error is shown, in phase 3.
TEST_F(TellFriendTest, WorkingDialogKeysNeverCloseItAsOk) {
  struct Row {
    int phase;
    WPARAM vk;
    bool postsCancel;
  };
  const Row rows[] = {
      {0, VK_ESCAPE, true},  {0, VK_RETURN, false}, {0, VK_SPACE, false}, {1, VK_ESCAPE, true},
      {1, VK_RETURN, false}, {1, VK_SPACE, false},  {3, VK_ESCAPE, true}, {3, VK_RETURN, true},
      {3, VK_SPACE, true},
  };
  s_scripted = true;
  for (const Row& row : rows) {
    // Phase 3 is not started directly. The dialog starts in phase 1, ShowCommError moves it to 3,
    // and the assert checks that.
    ScriptedWork::s_startPhase = row.phase == 3 ? 1 : row.phase;
    auto* dialog = static_cast<ScriptedWork*>(Open(kStateWorkingTellAFriend));
    ASSERT_NE(dialog, nullptr);
    if (row.phase == 3) dialog->ShowCommError();
    ASSERT_EQ(dialog->GetPhase(), row.phase);
    Posted();
    dialog->OnKeyDown(row.vk, 0);
    const Commands expected = row.postsCancel ? Commands{{kCmdCancel, 0}} : Commands{};
    EXPECT_EQ(Posted(), expected) << row.phase << " " << row.vk;
    // Cancel cancels a running request (closing the dialog); in the other phases it closes it.
    dialog->OnCommand(0, kCmdCancel, 0);
    EXPECT_FALSE(DialogOpen(kStateWorkingTellAFriend));
    EXPECT_EQ(g_nDialogResult, kCmdCancel);
    EXPECT_EQ(Posted(), (Commands{{kCmdDialogEnded, 0}}));
  }
  // Only the rows whose phase is a running request reach CancelRequest. That is three of the nine
  // rows.
  EXPECT_EQ(ScriptedWork::s_cancels, 3);
}

// --- The form ----------------------------------------------------------------------------------------

TEST_F(TellFriendTest, FormFocusMovesByTabAndByClicksInsideEachArea) {
  CTellFriendState* form = OpenForm();
  ASSERT_NE(form, nullptr);
  // The form has six fields, 0 to 5. Tab moves forward and wraps from 5 to 0, and Shift+Tab goes
  // back from 0 to 5.
  EXPECT_EQ(form->GetFocus(), 0);
  for (int expected : {1, 2, 3, 4, 5, 0}) {
    form->OnKeyDown(VK_TAB, 0);
    EXPECT_EQ(form->GetFocus(), expected);
  }
  PlatformSetKeyHeld(VK_SHIFT, true);
  form->OnKeyDown(VK_TAB, 0);
  EXPECT_EQ(form->GetFocus(), 5);
  PlatformSetKeyHeld(VK_SHIFT, false);
  const int left = form->GetDialogLeft(), top = form->GetDialogTop();
  struct Click {
    int dx, dy, field;
  };
  // Field 3 sits at (556, 288): its area runs 166 left and 165 right, 16 up and 15 down.
  for (const Click& c : {Click{-166, 0, 3}, Click{165, 0, 3}, Click{0, -16, 3}, Click{0, 15, 3}, Click{0, 16, 3},
                         Click{-167, 0, 3}}) {
    // Focus is reset to 0 before each click, so a click outside field 3 leaves it at 0. Offsets
    // (0,16) and (-167,0) fall just outside.
    form->SetFocus(0);
    form->OnLButtonDown(MK_LBUTTON, left + 556 + c.dx, top + 288 + c.dy);
    const bool inside = c.dx >= -166 && c.dx <= 165 && c.dy >= -16 && c.dy <= 15;
    EXPECT_EQ(form->GetFocus(), inside ? 3 : 0) << c.dx << "," << c.dy;
  }
}

TEST_F(TellFriendTest, FormFieldsTakeSixtyTwoPrintableCharactersAndPastes) {
  CTellFriendState* form = OpenForm();
  ASSERT_NE(form, nullptr);
  // 63 letters are typed and 62 are kept. Backspace then removes one, and tab and return add
  // nothing, which leaves 61.
  for (int i = 0; i < 63; ++i) form->OnChar('a' + i % 26, 0);
  EXPECT_EQ(std::string(form->GetField(0).GetText()).size(), 62u);
  form->OnChar(VK_BACK, 0);
  form->OnChar('\t', 0);
  form->OnChar('\r', 0);
  EXPECT_EQ(std::string(form->GetField(0).GetText()).size(), 61u);

  form->SetFocus(2);
  // A 300-character paste is cut to the field's 62.
  ASSERT_TRUE(SetClipboardText(std::string(300, 'x').c_str()));
  form->OnCommand(0, kCmdTellFriendPaste, 0);
  EXPECT_EQ(std::string(form->GetField(2).GetText()), std::string(62, 'x'));
  form->SetFocus(3);
  // Non-ASCII bytes and the newline are dropped from the pasted UTF-8, leaving "be@.com". Ctrl+V
  // pastes just as the paste command does.
  ASSERT_TRUE(SetClipboardText("b\xC3\xA9" "e@\xE2\x82\xAC.com\n"));
  PlatformSetKeyHeld(VK_CONTROL, true);
  form->OnKeyDown('V', 0);
  EXPECT_STREQ(form->GetField(3).GetText(), "be@.com");
}

TEST_F(TellFriendTest, SendChecksTheFormAndPostsOnlyItsClosingCommand) {
  struct Row {
    const char* name;
    const char* from;
    const char* friends[4];
    bool valid;
  };
  // The rows are: an empty name, a from address of ann.x.com, no friend at all, and a single
  // friend in the third slot, which is valid.
  const Row rows[] = {
      {"", "ann@x.com", {"bo@y.com", "", "", ""}, false},
      {"Ann", "ann.x.com", {"bo@y.com", "", "", ""}, false},
      {"Ann", "ann@x.com", {"", "", "", ""}, false},
      {"Ann", "ann@x.com", {"", "", "bo@y.com", ""}, true},
  };
  for (const Row& row : rows) {
    CTellFriendState* form = OpenForm();
    ASSERT_NE(form, nullptr);
    const char* texts[] = {row.name, row.from, row.friends[0], row.friends[1], row.friends[2], row.friends[3]};
    for (int i = 0; i < 6; ++i) form->GetField(i).SetText(texts[i]);
    Posted();
    // Send closes the form whether or not the values pass. It posts only kCmdTellFriendClosed and
    // leaves the verdict in g_TellAFriend's error and send flags.
    form->OnCommand(0, kCmdTellFriendSend, 0);
    EXPECT_FALSE(DialogOpen(kStateTellFriend));
    EXPECT_EQ(Posted(), (Commands{{kCmdTellFriendClosed, 0}})) << row.name << row.from;
    EXPECT_EQ(g_TellAFriend.error, !row.valid);
    EXPECT_EQ(g_TellAFriend.send, row.valid);
    // The title turns the closing command into one of its own.
    CTitleState title;
    title.OnCommand(0, kCmdTellFriendChecked, 0);
    EXPECT_EQ(Posted(), (Commands{{row.valid ? WORD{kCmdTellFriend} : WORD{kCmdTellFriendBadValues}, 0}}));
  }
  // The next form starts from the sender's name and address, friends empty.
  CTellFriendState* form = OpenForm();
  ASSERT_NE(form, nullptr);
  EXPECT_STREQ(form->GetField(0).GetText(), "Ann");
  EXPECT_STREQ(form->GetField(1).GetText(), "ann@x.com");
  EXPECT_STREQ(form->GetField(4).GetText(), "");
  form->OnKeyDown(VK_ESCAPE, 0);
  EXPECT_EQ(Posted(), (Commands{{kCmdCancel, 0}}));
  // Escape only posts a cancel; handling that command is what ends the dialog.
  form->OnCommand(0, kCmdCancel, 0);
  EXPECT_EQ(Posted(), (Commands{{kCmdDialogEnded, 0}}));
}

TEST_F(TellFriendTest, TitleResumeAfterTheSenderReportsTheOutcome) {
  struct Row {
    int result;
    bool cancelled;
    Commands posted;
  };
  // A result of 3 reports done, 0 reports a communication error, and a cancel reports nothing.
  // Every row posts a redraw first.
  const Row rows[] = {
      {3, false, {{kCmdRedraw, 0}, {kCmdTellFriendDone, 0}}},
      {0, false, {{kCmdRedraw, 0}, {kCmdTellFriendCommError, 0}}},
      {0, true, {{kCmdRedraw, 0}}},
  };
  CTitleState title;
  for (const Row& row : rows) {
    g_TellAFriend.result = row.result;
    g_TellAFriend.cancelled = row.cancelled;
    Posted();
    title.Resume(kStateWorkingTellAFriend);
    EXPECT_EQ(Posted(), row.posted);
  }
}

// --- The sender --------------------------------------------------------------------------------------

void FillGoodRequest() {
  // The name holds an "&" to test escaping. Friend slots 2 and 4 are left empty.
  const char* texts[] = {"Ann & Bo", "ann@x.com", "f1@y.com", "", "f3@y.com", ""};
  for (int i = 0; i < 6; ++i) std::snprintf(g_TellAFriend.typed[i], TellAFriendRequest::kFieldSize, "%s", texts[i]);
  ASSERT_TRUE(CheckTellAFriendRequest(g_TellAFriend));
}

TEST_F(TellFriendTest, SenderAsksForItsHostThenSendsTheInvitation) {
  StartServer();
  FillGoodRequest();
  // The first reply names kSecondHost, so the invitation goes to that host. Its toemails=2 becomes
  // the result.
  server.SetReply(Reply(std::string("retval=ok&check=ok&address=") + kSecondHost, true));
  server.SetReplyForHost(kSecondHost, Reply("retval=ok&toemails=2", false));
  ASSERT_NE(Open(kStateWorkingTellAFriend), nullptr);
  ASSERT_TRUE(RunUntilClosed(kStateWorkingTellAFriend));
  EXPECT_EQ(g_TellAFriend.result, 2);
  EXPECT_FALSE(g_TellAFriend.cancelled);
  const std::vector<RecordedRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].path, "/ZekTellAFriendServer/ZekTellAFriendServer");
  EXPECT_EQ(LoopbackHttpServer::FormFields(requests[0].body),
            (std::vector<std::pair<std::string, std::string>>{{"action", "check"},
                                                              {"version", "v1.0"},
                                                              {"installguid", "{AB-12}"},
                                                              {"language", "english"},
                                                              {"region", "northamerica"}}));
  EXPECT_EQ(requests[1].Header("Host").substr(0, sizeof kSecondHost - 1), kSecondHost);
  // The "&" in the name is sent as \046, and the empty friend slots 2 and 4 are left out of the
  // fields.
  EXPECT_EQ(requests[1].body,
            "action=tellfriend&game=frw3&name=Ann \\046 Bo&fromemail=ann@x.com&toemail1=f1@y.com&toemail3=f3@y.com"
            "&version=v1.0&installguid={AB-12}&language=english&region=northamerica");
}

TEST_F(TellFriendTest, SenderRepliesDecideTheOutcome) {
  struct Row {
    const char* what;
    std::string first;
    std::string second;
    int result;
    bool secondStep;
  };
  const std::string prefix = "retval=ok&check=ok&address=";
  // A second request goes out only for the domain itself, or for a host ending in "." plus the
  // domain. Names with a trailing field, non-ASCII or an over-long reply are refused. A second
  // step that fails still counts its one request but gives result 0.
  const Row rows[] = {
      {"good", prefix + kSecondHost, "retval=ok&toemails=7", 7, true},
      {"the domain itself", prefix + kDomain, "retval=ok&toemails=1", 1, true},
      {"wrong prefix", std::string("retval=ok&check=no&address=") + kSecondHost, "retval=ok&toemails=7", 0, false},
      {"empty host", prefix, "retval=ok&toemails=7", 0, false},
      {"outside the domain", prefix + "mail.elsewhere.test", "retval=ok&toemails=7", 0, false},
      {"domain as a bare suffix", prefix + "evilfriends.test", "retval=ok&toemails=7", 0, false},
      {"followed by a field", prefix + kSecondHost + "&x", "retval=ok&toemails=7", 0, false},
      {"non-ASCII host", prefix + "m\xC3\xA9il.friends.test", "retval=ok&toemails=7", 0, false},
      {"second without retval=ok", prefix + kSecondHost, "retval=no&toemails=7", 0, true},
      {"CR LF in the number", prefix + kSecondHost, "retval=ok&toemails=\r\n5", 0, true},
      {"long second reply", prefix + kSecondHost, "retval=ok&toemails=9" + std::string(5000, '9'), 0, true},
      {"long first reply", prefix + std::string(4090, 'a') + ".friends.test", "retval=ok&toemails=7", 0, false},
  };
  StartServer();
  FillGoodRequest();
  for (const Row& row : rows) {
    // Result is set to -5 so that each row must write its own outcome.
    g_TellAFriend.result = -5;
    server.SetReply(Reply(row.first, true));
    server.SetReplyForHost(kSecondHost, Reply(row.second, false));
    // The domain gets the second reply too, for the row whose address is the domain itself.
    server.SetReplyForHost(kDomain, Reply(row.second, false));
    const int before = RequestsTo(kSecondHost) + RequestsTo(kDomain);
    ASSERT_NE(Open(kStateWorkingTellAFriend), nullptr) << row.what;
    ASSERT_TRUE(RunUntilClosed(kStateWorkingTellAFriend)) << row.what;
    EXPECT_EQ(g_TellAFriend.result, row.result) << row.what;
    EXPECT_EQ(RequestsTo(kSecondHost) + RequestsTo(kDomain) - before, row.secondStep ? 1 : 0) << row.what;
  }
}

TEST_F(TellFriendTest, SilentServerEndsTheFirstStepAfterItsTimeOut) {
  StartServer();
  FillGoodRequest();
  server.SetReply(Reply("", true, ScriptedReply::kHang));
  auto* dialog = static_cast<CWorkingTellAFriendState*>(Open(kStateWorkingTellAFriend));
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(server.WaitForRequests(1));
  // The server never answers. The net clock moves 10 s at a time, seven times, to 70 s, with 120
  // ms sleeps so the sender can see each step before its update.
  for (int i = 0; i < 7; ++i) {
    s_netNow += 10000;
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    if (DialogOpen(kStateWorkingTellAFriend)) Current()->Update();
  }
  ASSERT_TRUE(RunUntilClosed(kStateWorkingTellAFriend));
  EXPECT_EQ(g_TellAFriend.result, 0);
  EXPECT_FALSE(g_TellAFriend.cancelled);
  // By then three requests are recorded in all.
  EXPECT_EQ(server.Requests().size(), 3u);
}

TEST_F(TellFriendTest, CancelEndsEitherStepAtOnce) {
  StartServer();
  FillGoodRequest();
  for (bool secondStep : {false, true}) {
    server.SetReply(secondStep ? Reply(std::string("retval=ok&check=ok&address=") + kSecondHost, true)
                               : Reply("", true, ScriptedReply::kHang));
    server.SetReplyForHost(kSecondHost, Reply("", false, ScriptedReply::kHang));
    const size_t before = server.Requests().size();
    auto* dialog = static_cast<CWorkingTellAFriendState*>(Open(kStateWorkingTellAFriend));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(server.WaitForRequests(before + 1));
    // For the second step, the loop waits until the first step has left the service and the
    // request to kSecondHost has been recorded.
    for (int i = 0; i < 2000 && secondStep && (dialog->IsUsingService() || server.Requests().size() < before + 2);
         ++i) {
      dialog->Update();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(dialog->IsUsingService(), !secondStep);
    Posted();
    dialog->OnCommand(0, kCmdCancel, 0);
    EXPECT_FALSE(DialogOpen(kStateWorkingTellAFriend));
    EXPECT_TRUE(g_TellAFriend.cancelled);
    EXPECT_EQ(Posted(), (Commands{{kCmdDialogEnded, 0}}));
    // The counts are cumulative over both passes: one closed client after the first step's cancel,
    // two after the second's.
    EXPECT_TRUE(server.WaitForClientCloses(secondStep ? 2 : 1));
  }
}

TEST(TellAFriendHost, ReadsOnlyHostsOfTheDomain) {
  char host[256];
  // The host is read after the prefix up to CR LF, with its case kept.
  EXPECT_TRUE(ReadTellAFriendHost("retval=ok&check=ok&address=A.Friends.Test\r\n", "friends.test", host, sizeof host));
  EXPECT_STREQ(host, "A.Friends.Test");
  // A 10-byte buffer cannot hold the host, so the read fails.
  EXPECT_FALSE(ReadTellAFriendHost("retval=ok&check=ok&address=a.friends.test", "friends.test", host, 10));
  EXPECT_FALSE(ReadTellAFriendHost("retval=ok&check=ok&addres", "friends.test", host, sizeof host));
  EXPECT_FALSE(ReadTellAFriendHost(nullptr, "friends.test", host, sizeof host));
  // After a failed read of a null reply, the host is left empty.
  EXPECT_STREQ(host, "");
}

}  // namespace
