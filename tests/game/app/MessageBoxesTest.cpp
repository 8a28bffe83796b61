// Message boxes: system boxes through the platform's scripted answers (arguments handed on, the Yes/No
// folding, localised texts with their limits), the drawn-box wrappers and request calls read back from
// the request record, and the message box (on a screen too small for its images) closing on the dialog
// commands.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "GameStateFixture.h"
#include "game/app/GameFrame.h"
#include "engine/core/ZekState.h"
#include "game/app/GameStateMgr.h"
#include "game/app/LocText.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/MessageBoxes.h"
#include "game/app/StartupValues.h"
#include "game/app/StateFactory.h"
#include "platform/Win32Resource.h"
#include "platform/Win32Window.h"

namespace {

// LONG_BODY and LONG_CAPTION are bare %s values that Strings() fills with oversized text to reach
// the length limits. ERROR_DESKTOP_RESOLUTION carries non-ASCII UTF-8 bytes.
const char kStrings[] =
    "[string]\nID=GAME_TITLE\nval=Tycorama Title\n"
    "[string]\nID=ERROR_DESKTOP_RESOLUTION\nval=Small desktop \xC3\xA9t\xC3\xA9\n"
    "[string]\nID=ERROR_LOADGAME\nval=The game could not be loaded.\n"
    "[string]\nID=QUIT_TITLE\nval=Quit?\n"
    "[string]\nID=LONG_BODY\nval=%s\n"
    "[string]\nID=LONG_CAPTION\nval=%s\n";

// kStrings is used as the format itself, so its two %s receive 5000 'b' and 300 'c' in order. The
// static buffer is large enough to hold the result.
std::string Strings() {
  static char buffer[16384];
  std::snprintf(buffer, sizeof(buffer), kStrings, std::string(5000, 'b').c_str(), std::string(300, 'c').c_str());
  return buffer;
}

class MessageBoxesTest : public GameStateFixture {
protected:
  void SetUp() override {
    GameStateFixture::SetUp();
    const std::string text = Strings();
    g_GameInfo.Free();
    ASSERT_TRUE(g_GameInfo.Load(text.c_str(), static_cast<int32_t>(text.size())));
    saved_ = g_StartupValues;
    g_StartupValues.loggingOn = false;
    // The request and fade flag start cleared, and queued messages are flushed, so TakeCommands
    // sees only what this test posts.
    ResetMessageBoxRequest();
    g_bMessageBoxFadeIn = false;
    PlatformFlushMessages();
  }
  void TearDown() override {
    // Stop scripted answers and drop the screens before restoring the code-page and
    // upper-case-title flags that tests switch off.
    PlatformStopScriptingMessageBoxes();
    g_GameStateMgr.Term();
    PlatformFlushMessages();
    g_GameInfo.Free();
    g_bUseSystemCodePage = true;
    g_bMessageBoxUpperCaseTitles = true;
    g_StartupValues = saved_;
    GameStateFixture::TearDown();
  }
  // A screen to open boxes over.
  void StartScreen() {
    OpenArchive();
    // screen_ remembers this screen so BoxOpen can check that the box suspended exactly it.
    ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateScores, 0, 0, 0));
    screen_ = g_GameStateMgr.GetCurrentState();
  }
  bool BoxOpen() const {
    CZekState* current = g_GameStateMgr.GetCurrentState();
    // Open means a message-box state is current and the remembered screen is suspended beneath it.
    return current && current->GetId() == kStateMessageBox && g_GameStateMgr.GetSuspendedState() == screen_;
  }
  CStartupValues saved_;
  CZekState* screen_ = nullptr;
};

using Kinds = std::vector<int>;
// Copies the fixed button array into a vector so a whole row compares in one EXPECT.
Kinds KindsOf(const MessageBoxRequest& r) { return Kinds(r.buttonKinds, r.buttonKinds + kMessageBoxButtons); }

// --- System boxes ------------------------------------------------------------------------------------

TEST_F(MessageBoxesTest, ShowSystemBoxHandsItsArgumentsOnAndReturnsTheAnswer) {
  // Scripted answers are consumed in call order; the third box gets 0.
  PlatformScriptMessageBoxes({IDOK, IDCANCEL, 0});
  EXPECT_EQ(ShowSystemBox("text", "caption", nullptr, MB_OK | MB_ICONEXCLAMATION), IDOK);
  EXPECT_EQ(ShowSystemBox("t2", "c2", nullptr, MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(ShowSystemBox("t3", "c3", nullptr, MB_OK), 0);
  const auto records = PlatformScriptedMessageBoxes();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].text, "text");
  EXPECT_EQ(records[0].caption, "caption");
  EXPECT_EQ(records[0].type, MB_OK | MB_ICONEXCLAMATION);
  EXPECT_EQ(records[1].type, static_cast<UINT>(MB_OKCANCEL));
}

TEST_F(MessageBoxesTest, AskYesNoAnswersYesOnlyForYesAndClosedIsNo) {
  g_StartupValues.loggingOn = false;
  const struct {
    int platformAnswer;
    int answer;
  } cases[] = {{IDYES, IDYES}, {IDNO, IDNO}, {IDCANCEL, IDNO}, {0, IDNO}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.platformAnswer);
    PlatformScriptMessageBoxes({c.platformAnswer});
    EXPECT_EQ(AskYesNo("Switch?", "Title", nullptr), c.answer);
    const auto records = PlatformScriptedMessageBoxes();
    ASSERT_EQ(records.size(), 1u);
    // AskYesNo passes the same type value whatever the answer.
    EXPECT_EQ(records[0].type, 36u);
    EXPECT_EQ(records[0].text, "Switch?");
    EXPECT_EQ(records[0].caption, "Title");
  }
}

TEST_F(MessageBoxesTest, LocalisedSystemBoxTakesTextsByKeyWithLimitsAndDefaults) {
  // A missing or null key gives an empty body and the fixed fallback caption. Long values are cut
  // to 510 body and 126 caption characters.
  const struct {
    const char* body;
    const char* caption;
    std::string text;
    std::string shownCaption;
  } cases[] = {
      {"ERROR_DESKTOP_RESOLUTION", "GAME_TITLE", "Small desktop \xC3\xA9t\xC3\xA9", "Tycorama Title"},
      {"MISSING", "MISSING", "", "Tycorama Framewick Edition"},
      {"LONG_BODY", "LONG_CAPTION", std::string(510, 'b'), std::string(126, 'c')},
      {nullptr, nullptr, "", "Tycorama Framewick Edition"},
  };
  // Both code-page settings must deliver the same bytes.
  for (bool systemCodePage : {true, false}) {
    g_bUseSystemCodePage = systemCodePage;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.text.substr(0, 20));
      PlatformScriptMessageBoxes({IDNO});
      EXPECT_EQ(ShowLocalisedSystemBox(c.body, c.caption, nullptr, MB_YESNO | MB_ICONQUESTION), IDNO);
      const auto records = PlatformScriptedMessageBoxes();
      ASSERT_EQ(records.size(), 1u);
      // UTF-8 comes out as written whether or not it goes through the code-page conversion.
      EXPECT_EQ(records[0].text, c.text);
      EXPECT_EQ(records[0].caption, c.shownCaption);
      EXPECT_EQ(records[0].type, MB_YESNO | MB_ICONQUESTION);
    }
  }
}

// --- Drawn-box wrappers ------------------------------------------------------------------------------

TEST_F(MessageBoxesTest, EachWrapperFillsTheRequestAndOpensTheBox) {
  StartScreen();
  const std::string cutBody(3023, 'b');  // what the request keeps of the 4095 characters
  // Limits differ by path: ShowOkBox keeps 3023 characters of a key body and ShowOkBoxWithTitle
  // 2047. A title key is looked up, upper-cased ("Quit?" becomes "QUIT?") and stored as text. The
  // OK boxes turn fade-in on; ShowOkText and the yes/no boxes leave it off.
  const struct {
    const char* name;
    bool (*show)();
    std::string header;
    bool headerIsKey;
    std::string body;
    Kinds kinds;
    int frame;
    bool fadeIn;
  } cases[] = {
      {"ShowOkBox", [] { return ShowOkBox("ERROR_LOADGAME", 0, 42064); }, "GAME_MESSAGEBOXHEADERS_DEFAULT", true,
       "The game could not be loaded.", {1, 0, 0, 0}, 0, true},
      {"ShowOkBox long", [] { return ShowOkBox("LONG_BODY", 2, 42064); }, "GAME_MESSAGEBOXHEADERS_DEFAULT", true,
       cutBody, {1, 0, 0, 0}, 2, true},
      {"ShowOkBox missing key", [] { return ShowOkBox("NO_SUCH_KEY", 1, 42064); }, "GAME_MESSAGEBOXHEADERS_DEFAULT",
       true, "", {1, 0, 0, 0}, 1, true},
      {"ShowOkBoxWithTitle", [] { return ShowOkBoxWithTitle("QUIT_TITLE", "LONG_BODY", 1, 42064); }, "QUIT?", false,
       std::string(2047, 'b'), {1, 0, 0, 0}, 1, true},
      {"ShowOkBoxWithHeader",
       [] { return ShowOkBoxWithHeader("GAME_MESSAGEBOXHEADERS_HIGHSCORES", "ERROR_LOADGAME", 2, 42064); },
       "GAME_MESSAGEBOXHEADERS_HIGHSCORES", true, "The game could not be loaded.", {1, 0, 0, 0}, 2, true},
      {"ShowOkText", [] { return ShowOkText("plain | text", 1, 42064); }, "GAME_MESSAGEBOXHEADERS_DEFAULT", true,
       "plain | text", {1, 0, 0, 0}, 1, false},
      {"ShowYesNoBox", [] { return ShowYesNoBox("GAME_MESSAGEBOXHEADERS_QUIT", "Really quit?", 0, 42064); },
       "GAME_MESSAGEBOXHEADERS_QUIT", true, "Really quit?", {3, 4, 0, 0}, 0, false},
      {"ShowYesNoBoxWithTitle", [] { return ShowYesNoBoxWithTitle("QUIT_TITLE", "NO_SUCH_KEY", 1, 42064); },
       "QUIT?", false, "", {3, 4, 0, 0}, 1, false},
      {"ShowYesNoBoxWithHeader",
       [] { return ShowYesNoBoxWithHeader("GAME_MESSAGEBOXHEADERS_QUIT", "ERROR_LOADGAME", 2, 42064); },
       "GAME_MESSAGEBOXHEADERS_QUIT", true, "The game could not be loaded.", {3, 4, 0, 0}, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The fade flag persists after closing, so each case starts from off.
    g_bMessageBoxFadeIn = false;
    ASSERT_TRUE(c.show());
    ASSERT_TRUE(BoxOpen());
    const MessageBoxRequest& r = g_MessageBoxRequest;
    EXPECT_EQ(r.resultTag, 42064);
    EXPECT_EQ(r.header, c.header);
    EXPECT_EQ(r.headerIsKey, c.headerIsKey);
    EXPECT_EQ(r.body, c.body);
    EXPECT_EQ(KindsOf(r), c.kinds);
    // Every wrapper passes body size 16, dimming, and body format 17.
    EXPECT_EQ(r.bodySize, 16);
    EXPECT_TRUE(r.dimBehind);
    EXPECT_EQ(r.frame, c.frame);
    EXPECT_EQ(r.bodyFormat, 17);
    EXPECT_EQ(g_bMessageBoxFadeIn, c.fadeIn);
    // Untouched by the wrappers.
    EXPECT_EQ(r.headerSize, 20);
    EXPECT_EQ(r.bodyOffsetY, 0);
    // Closing puts the request back; the fade mode is a setting and stays.
    ASSERT_TRUE(g_GameStateMgr.GetCurrentState()->OnCommand(0, static_cast<WORD>(MessageBoxCommandFromKind(c.kinds[0])), 0));
    EXPECT_EQ(g_GameStateMgr.GetCurrentState(), screen_);
    EXPECT_EQ(g_bMessageBoxFadeIn, c.fadeIn);
    EXPECT_EQ(r.body[0], 0);
    EXPECT_EQ(KindsOf(r), (Kinds{1, 0, 0, 0}));
  }
}

TEST_F(MessageBoxesTest, NullOkTextShowsNothing) {
  StartScreen();
  // A null text opens nothing and leaves the tag and fade flag untouched.
  EXPECT_FALSE(ShowOkText(nullptr, 1, 42064));
  EXPECT_EQ(g_GameStateMgr.GetCurrentState(), screen_);
  EXPECT_EQ(g_GameStateMgr.GetSuspendedState(), nullptr);
  EXPECT_EQ(g_MessageBoxRequest.resultTag, 0);
  EXPECT_FALSE(g_bMessageBoxFadeIn);
}

// --- Request calls -----------------------------------------------------------------------------------

TEST_F(MessageBoxesTest, RequestCallsFillEveryFieldTheyAreGiven) {
  StartScreen();
  // A key body, an upper-cased text header, commands turned into kinds (unknown ones give 0).
  ASSERT_TRUE(ShowMessageBox(42165, "Reset records?", "ERROR_LOADGAME", 42036, 42037, 12345, 42122, false, 12, false,
                             3));
  const MessageBoxRequest& r = g_MessageBoxRequest;
  EXPECT_EQ(r.resultTag, 42165);
  EXPECT_STREQ(r.header, "RESET RECORDS?");
  EXPECT_FALSE(r.headerIsKey);
  EXPECT_STREQ(r.body, "The game could not be loaded.");
  EXPECT_EQ(KindsOf(r), (Kinds{3, 4, 0, 16}));
  EXPECT_EQ(r.bodySize, 12);
  EXPECT_FALSE(r.dimBehind);
  EXPECT_EQ(r.frame, 3);
  EXPECT_EQ(r.bodyFormat, 17);

  // A second request while the box is open is dropped and changes nothing; the log names its tag.
  StartLog();
  // Each of the three calls is refused while the box is open and logs its own request tag.
  EXPECT_FALSE(ShowMessageBoxText(1, "x", "other", 42032, 0, 0, 0, true, 16, true, 1, 16));
  EXPECT_FALSE(ShowMessageBox(2, "x", "ERROR_LOADGAME", 42032, 0, 0, 0, true, 16, true, 1));
  EXPECT_FALSE(ShowMessageBoxRes(3, "x", 4101, 42032, 0, 0, 0, true, 16, true, 1, 17));
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"ShowMessageBoxText() - a dialog is open, request 1 dropped\n",
                                                  "ShowMessageBox() - a dialog is open, request 2 dropped\n",
                                                  "ShowMessageBoxRes() - a dialog is open, request 3 dropped\n"}));
  EXPECT_EQ(r.resultTag, 42165);
  EXPECT_STREQ(r.body, "The game could not be loaded.");
  // 42037 is the second button's command, kind 4, so it closes the box.
  g_GameStateMgr.GetCurrentState()->OnCommand(0, 42037, 0);
  ASSERT_EQ(g_GameStateMgr.GetCurrentState(), screen_);

  // A key header keeps its letters; the key body is cut at 1022 characters; the text body at 3023.
  ASSERT_TRUE(ShowMessageBox(7, "Game_Header", "LONG_BODY", 42032, 0, 0, 0, true, 16, true, 1));
  EXPECT_STREQ(r.header, "Game_Header");
  EXPECT_EQ(std::strlen(r.body), 1022u);
  g_GameStateMgr.GetCurrentState()->OnCommand(0, 42032, 0);
  const std::string longHeader(300, 'h');
  // A 300-character text header is upper-cased and cut to 255; the 4000-character body is cut to
  // 3023; the last argument sets body format 16.
  ASSERT_TRUE(ShowMessageBoxText(8, longHeader.c_str(), std::string(4000, 't').c_str(), 42032, 42033, 0, 0, false, 16,
                                 true, 2, 16));
  EXPECT_EQ(std::string(r.header), std::string(255, 'H'));
  EXPECT_EQ(std::strlen(r.body), 3023u);
  EXPECT_EQ(r.bodyFormat, 16);
  g_GameStateMgr.GetCurrentState()->OnCommand(0, 42033, 0);

  // Upper-case titles off: the text header stays as given. A null body is empty.
  g_bMessageBoxUpperCaseTitles = false;
  // With upper-case titles off, the text header stays as given; a null body becomes empty.
  ASSERT_TRUE(ShowMessageBoxText(9, "Mixed Case", nullptr, 42032, 0, 0, 0, false, 16, true, 1, 17));
  EXPECT_STREQ(r.header, "Mixed Case");
  EXPECT_STREQ(r.body, "");
  g_GameStateMgr.GetCurrentState()->OnCommand(0, 42032, 0);
}

TEST_F(MessageBoxesTest, ResourceRequestReadsTheNumberedStringOrNothing) {
  StartScreen();
  const std::string text = "Resource text";
  // Registers numbered string resources for ShowMessageBoxRes to read.
  PlatformAddResource(RT_STRING, MAKEINTRESOURCEA(4101), text.data(), text.size());
  const std::string longText(1500, 'r');
  PlatformAddResource(RT_STRING, MAKEINTRESOURCEA(4102), longText.data(), longText.size());
  const struct {
    UINT id;
    std::string body;
  } cases[] = {{4101, "Resource text"}, {4102, std::string(1021, 'r')}, {4999, ""}, {70000, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_TRUE(ShowMessageBoxRes(42064, "GAME_MESSAGEBOXHEADERS_DEFAULT", c.id, 42032, 0, 0, 0, true, 16, true, 1, 17));
    EXPECT_EQ(g_MessageBoxRequest.body, c.body);
    g_GameStateMgr.GetCurrentState()->OnCommand(0, 42032, 0);
  }
}

TEST_F(MessageBoxesTest, KindTableMapsCommandsBothWays) {
  const struct {
    int kind;
    DWORD command;
  } rows[] = {{1, 42032},  {2, 42033},  {3, 42036},  {4, 42037},  {5, 42034},  {6, 42035},  {10, 42101},
              {11, 42102}, {12, 42103}, {13, 42031}, {14, 42120}, {15, 42121}, {16, 42122}};
  for (const auto& row : rows) {
    EXPECT_EQ(MessageBoxKindFromCommand(row.command), row.kind);
    EXPECT_EQ(MessageBoxCommandFromKind(row.kind), row.command);
  }
  // Kinds 7 to 9 and values outside 1 to 16 have no command; unlisted commands give kind 0.
  for (int kind : {-1, 0, 7, 8, 9, 17}) EXPECT_EQ(MessageBoxCommandFromKind(kind), 0u);
  for (DWORD command : {0u, 42023u, 42045u, 42100u}) EXPECT_EQ(MessageBoxKindFromCommand(command), 0);
  EXPECT_STREQ(MessageBoxKindImageSet(16), "GAME_BUTTONS_NEWGAME");
  EXPECT_EQ(MessageBoxKindImageSet(7), nullptr);
}

// --- The message box ---------------------------------------------------------------------------------------

TEST_F(MessageBoxesTest, BoxClosesOnAKindCommandAndPostsTheTag) {
  StartScreen();
  for (DWORD command : {42032u, 42033u, 42036u, 42037u, 42034u, 42035u, 42101u, 42102u, 42103u, 42031u, 42120u,
                        42121u, 42122u}) {
    SCOPED_TRACE(command);
    // The clock is set to 1000 when the box opens and 4000 while it is open; closing must put it
    // back to 1000.
    g_nGameClock = 1000;
    ASSERT_TRUE(ShowMessageBox(42165, "GAME_MESSAGEBOXHEADERS_DEFAULT", "ERROR_LOADGAME", 42036, 42037, 0, 0, true, 16,
                               true, 1));
    g_nGameClock = 4000;
    CZekState* box = g_GameStateMgr.GetCurrentState();
    // Commands outside the table are left to others.
    EXPECT_FALSE(box->OnCommand(0, 42023, 0));
    EXPECT_FALSE(box->OnCommand(0, 42045, 0));
    EXPECT_TRUE(BoxOpen());
    EXPECT_TRUE(TakeCommands().empty());

    EXPECT_TRUE(box->OnCommand(0, static_cast<WORD>(command), 0));
    EXPECT_EQ(g_GameStateMgr.GetCurrentState(), screen_);
    EXPECT_EQ(g_GameStateMgr.GetSuspendedState(), nullptr);
    // Closing records the command as the dialog result and posts one command carrying the
    // request's tag as lParam.
    EXPECT_EQ(g_nDialogResult, command);
    EXPECT_EQ(g_nGameClock, 1000u);
    EXPECT_EQ(g_MessageBoxRequest.resultTag, 0);
    const auto posted = TakeCommands();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].wParam, 42045u);
    EXPECT_EQ(posted[0].lParam, 42165);
  }
}

TEST_F(MessageBoxesTest, BoxLeavesNoTraceOnTheScreenBelow) {
  StartScreen();
  // Both surfaces start the same colour, and one faded-in Update runs before closing; the back
  // surface must come out unchanged.
  background.m_pSurface->Fill(0x808080);
  back.m_pSurface->Fill(0x808080);
  g_bMessageBoxFadeIn = true;
  ASSERT_TRUE(ShowOkText("text", 1, 42064));
  EXPECT_TRUE(g_GameStateMgr.GetCurrentState()->Update());
  g_GameStateMgr.GetCurrentState()->OnCommand(0, 42032, 0);
  EXPECT_EQ(PixelOf(back) & 0xFFFFFF, 0x808080u);
}

}  // namespace
