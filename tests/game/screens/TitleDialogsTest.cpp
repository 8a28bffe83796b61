// The dialogs over the title: the mode select, the profile list and the profile-name dialog, driven by
// posted commands, keys and mouse events on the real screen scene; read through their controls, what they
// post and what they change in the profiles.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DialogSceneFixture.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekGuiMgr.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameStateMgr.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/StateFactory.h"
#include "game/app/User.h"
#include "game/app/UserMgr.h"
#include "game/play/LevelMgr.h"
#include "game/screens/DialogLayer.h"
#include "game/screens/ModeState.h"
#include "game/screens/TitleState.h"
#include "game/screens/UserListState.h"
#include "game/screens/UserNameState.h"
#include "platform/Win32File.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

namespace {

// Where a control was centred: its rectangle holds the width from centre − width/2 on.
int CentreX(const RECT& r) { return (r.left + r.right + 1) / 2; }
// For example, top 150 and bottom 189 give (150 + 189 + 1) / 2 = 170, so a sum that comes out odd
// is rounded up.
int CentreY(const RECT& r) { return (r.top + r.bottom + 1) / 2; }

using Posts = std::vector<std::pair<WORD, LPARAM>>;

// Each test starts with the title state entered by EnterBelow. The dialogs open over it, and
// closing a dialog brings Current() back to kStateTitle.
struct TitleDialogsTest : DialogSceneFixture {
  void SetUp() override {
    DialogSceneFixture::SetUp();
    EnterBelow(kStateTitle);
  }
  // The state folders' sets go with each dialog: made again before each opens.
  void ModeArt() {
    // Both frames share one size, so the layout checks hold in either mode. The width of 500 puts
    // the centre at left + 250, and the height of 280 is read back by the first test.
    Frame("MODE_MESSAGEBOXES", 1, 500, 280);
    Frame("MODE_MESSAGEBOXES", 2, 500, 280);
    for (const char* set : {"MODE_BUTTONS_CONTINUE", "MODE_BUTTONS_SELECTLEVEL", "MODE_BUTTONS_NEWENDLESS",
                            "MODE_BUTTONS_HIGHSCORES"})
      Button(set, 120, 40);
  }
  // The dialog is 440 wide, so its buttons centre on left + 220. Bar frames 1 and 4 get distinct
  // colours so the style test can tell them apart through the user button frames.
  void ListArt() {
    Frame("USERLIST_DIALOG", 1, 440, 460);
    for (const char* set : {"USERLIST_BUTTONS_NEW", "USERLIST_BUTTONS_DELETE", "USERLIST_BUTTONS_ACCEPT"})
      Button(set, 100, 36);
    for (const char* colour : {"ORANGE", "WHITE"})
      for (const char* part : {"TOP", "MID", "BOT"}) {
        const std::string set = std::string("USERLIST_BARS_") + colour + "_" + part;
        Frame(set.c_str(), 1, 300, 40, 0x112233);
        Frame(set.c_str(), 4, 300, 40, 0x445566);
      }
    // There is one button set per slot, five in all, matching the five profile buttons the slot
    // test expects.
    for (int slot = 0; slot < 5; ++slot) Button(("USERLIST_BUTTONS_USER" + std::to_string(slot)).c_str(), 300, 40);
  }
  void NameArt() {
    Frame("USERNAME_DIALOG", 1, 460, 300);
    Frame("USERNAME_EDIT", 1, 380, 44);
    Frame("USERNAME_EDIT", 2, 380, 44);
  }
  // The mode is set before the art and the dialog are made. Posted() then drains whatever opening
  // queued, so a later Posted() returns only what the dialog posted in response. The cast assumes
  // the dialog is on top.
  CModeState* OpenMode(DWORD mode) {
    g_nGameMode = mode;
    ModeArt();
    EXPECT_TRUE(ShowModeSelect(true));
    Posted();
    return static_cast<CModeState*>(Current());
  }
  CUserListState* OpenList() {
    ListArt();
    EXPECT_TRUE(ShowUserList(true));
    Posted();
    return static_cast<CUserListState*>(Current());
  }
  CUserNameState* OpenName() {
    NameArt();
    EXPECT_TRUE(ShowUserName(true));
    Posted();
    return static_cast<CUserNameState*>(Current());
  }
  // An ASSERT inside this void helper ends only the helper, not the test. A refused name therefore
  // shows as a failure but does not stop the test.
  static void Profiles(std::initializer_list<const char*> names) {
    for (const char* name : names) ASSERT_TRUE(g_UserMgr.AddUser(name, false));
  }
  // The ids come out in the GUI manager's iteration order, so comparing against a row checks the
  // order of the buttons as well as the set.
  static std::vector<int> ControlIds(CMessageBoxState* dialog) {
    std::vector<int> ids;
    for (CZekGuiCtrl* c = dialog->GetGuiMgr().GetFirst(); c; c = dialog->GetGuiMgr().GetNext()) ids.push_back(c->m_id);
    return ids;
  }
};

// --- Mode select ------------------------------------------------------------------------------------------

TEST_F(TitleDialogsTest, ModeSelectButtonsPerModeAndSave) {
  // Each row gives the mode, whether a save exists, the control ids the dialog should hold and
  // each id's x offset. One button sits centred, two sit at ±75 and three at −135, 0 and +135.
  const struct {
    DWORD mode;
    bool save;
    std::vector<int> commands;
    std::vector<int> offsets;  // x from the dialog's centre
  } rows[] = {
      {0, false, {24102}, {0}},
      {0, true, {24100, 24102}, {-75, 75}},
      {1, false, {24103, 24104}, {-75, 75}},
      {1, true, {24100, 24103, 24104}, {-135, 0, 135}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.mode) + (row.save ? " save" : ""));
    // The data folder is emptied for each row, so a save written for one row cannot make a button
    // appear in the next.
    std::filesystem::remove_all(dataFolder);
    std::filesystem::create_directories(dataFolder);
    if (row.save) WriteSave(static_cast<int>(row.mode));
    // The request is seeded with leftovers so the checks below prove that opening the dialog
    // clears resultTag, header and body.
    g_MessageBoxRequest.resultTag = 77;
    std::strcpy(g_MessageBoxRequest.header, "left over");
    CModeState* mode = OpenMode(row.mode);
    ASSERT_EQ(mode->GetId(), kStateMode);
    EXPECT_EQ(g_MessageBoxRequest.resultTag, 0);
    EXPECT_STREQ(g_MessageBoxRequest.header, "");
    EXPECT_STREQ(g_MessageBoxRequest.body, "");
    EXPECT_EQ(mode->GetContentRect().bottom - mode->GetContentRect().top, 280);
    EXPECT_EQ(ControlIds(mode), row.commands);
    // The horizontal centre is the dialog's left edge plus half of its 500 width. All buttons sit
    // on one row, at half of the 280 height plus 30 below the top.
    const int centre = mode->GetDialogLeft() + 250;
    for (size_t i = 0; i < row.commands.size(); ++i) {
      const CZekGuiCtrl* button = mode->GetGuiMgr().FindControl(row.commands[i]);
      EXPECT_EQ(CentreX(button->m_rect), centre + row.offsets[i]) << i;
      EXPECT_EQ(CentreY(button->m_rect), mode->GetDialogTop() + 140 + 30) << i;
    }
    // Popping returns to the title, so the next row opens over the same state.
    g_GameStateMgr.PopDialog();
  }
}

TEST_F(TitleDialogsTest, ModeSelectFrameFollowsTheMode) {
  // Only the casual frame: a career select opens undrawn and without buttons, a casual one drawn.
  Frame("MODE_MESSAGEBOXES", 2, 400, 200);
  g_nGameMode = 1;
  ASSERT_TRUE(ShowModeSelect(true));
  EXPECT_EQ(static_cast<CModeState*>(Current())->GetContentRect().right -
                static_cast<CModeState*>(Current())->GetContentRect().left,
            400);
  g_GameStateMgr.PopDialog();
  g_nGameMode = 0;
  ASSERT_TRUE(ShowModeSelect(true));
  auto* mode = static_cast<CModeState*>(Current());
  // A right edge of 0 shows that no content rectangle was set from the missing frame.
  EXPECT_EQ(mode->GetContentRect().right, 0);
  // Still closed by its commands.
  EXPECT_TRUE(mode->OnCommand(0, kCmdModeContinue, 0));
  EXPECT_EQ(Posted(), (Posts{{kCmdTitleContinue, 0}}));
}

TEST_F(TitleDialogsTest, ModeSelectChoicesPostWhatTheTitleActsOn) {
  // These two statuses fix what GetLastOpenLevel returns, and the select-level row expects that
  // value in both level globals.
  g_CurrentUser.AllLevelStatus[1] = 2;
  g_CurrentUser.AllLevelStatus[2] = 1;  // level 2 open
  const int lastOpen = g_CurrentUser.GetLastOpenLevel();
  const struct {
    const char* name;
    DWORD mode;
    bool casualSave;
    WORD command;
    Posts posted;
  } rows[] = {
      {"continue", 0, false, kCmdModeContinue, {{kCmdTitleContinue, 0}}},
      // Until the level dialog lands, the selected level starts at once.
      {"select level", 0, false, kCmdModeSelectLevel, {{kCmdPushDialog, kStateLevel}}},
      {"new casual, no save", 1, false, kCmdModeNewCasual, {{kCmdChangeState, kStateEndless}}},
      {"new casual over a save", 1, true, kCmdModeNewCasual, {{kCmdSaveWarning, 0}}},
      {"casual scores", 1, false, kCmdModeCasualScores, {{kCmdCasualScores, 0}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove_all(dataFolder);
    std::filesystem::create_directories(dataFolder);
    if (row.casualSave) WriteSave(1);
    // The globe flag and both levels are reset before each row, so only the select-level row can
    // be seen to change them.
    g_CurrentUser.GlobeSelectLevel = 0;
    g_nSelectedLevel = g_nCurrentLevel = 1;
    CModeState* mode = OpenMode(row.mode);
    // An id outside the dialog's own commands returns false and leaves the dialog open; the next
    // command is what closes it.
    EXPECT_FALSE(mode->OnCommand(0, 24101, 0));
    EXPECT_TRUE(mode->OnCommand(0, row.command, 0));
    EXPECT_EQ(Current()->GetId(), kStateTitle);
    EXPECT_EQ(Posted(), row.posted);
    if (row.command == kCmdModeSelectLevel) {
      EXPECT_EQ(g_CurrentUser.GlobeSelectLevel, 1);
      EXPECT_EQ(g_nSelectedLevel, lastOpen);
      EXPECT_EQ(g_nCurrentLevel, lastOpen);
    }
  }
}

// Return is not handled and returns false. Escape and Backspace both close the dialog without
// posting anything.
TEST_F(TitleDialogsTest, ModeSelectEscapeAndBackspacePostNothing) {
  for (WPARAM key : {VK_ESCAPE, VK_BACK}) {
    CModeState* mode = OpenMode(1);
    EXPECT_FALSE(mode->OnKeyDown(VK_RETURN, 0));
    EXPECT_TRUE(mode->OnKeyDown(key, 0));
    EXPECT_EQ(Current()->GetId(), kStateTitle);
    EXPECT_TRUE(Posted().empty());
  }
}

// --- Profile list -----------------------------------------------------------------------------------------

TEST_F(TitleDialogsTest, ProfileButtonsStandInTheirSlots) {
  // The four added names plus the profile already current make five buttons, ids 51001 to 51005,
  // with no sixth id.
  Profiles({"Bob", "Cy", "Di", "Ed"});
  CUserListState* list = OpenList();
  ASSERT_EQ(list->GetId(), kStateUserList);
  const int top = list->GetDialogTop(), centre = list->GetDialogLeft() + 220;
  const struct {
    int slot;
    int y;
  } slots[] = {{0, top + 190}, {1, top + 231}, {2, top + 271}, {3, top + 311}, {4, top + 351 - 7}};
  for (const auto& s : slots) {
    const CZekGuiCtrl* button = list->GetGuiMgr().FindControl(51001 + s.slot);
    ASSERT_NE(button, nullptr) << s.slot;
    // The profile buttons centre one pixel left of the dialog's centre, while the bottom row below
    // centres exactly.
    EXPECT_EQ(CentreX(button->m_rect), centre - 1) << s.slot;
    EXPECT_EQ(CentreY(button->m_rect), s.y) << s.slot;
    EXPECT_EQ(ProfileButtonY(top, s.slot, 40), s.y);
  }
  EXPECT_EQ(list->GetGuiMgr().FindControl(51006), nullptr);
  // The three command buttons stand 112 apart on one row, 400 below the top.
  for (const auto& [command, x] : {std::pair{44073, centre - 112}, {44072, centre}, {44071, centre + 112}}) {
    const CZekGuiCtrl* button = list->GetGuiMgr().FindControl(command);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(CentreX(button->m_rect), x);
    EXPECT_EQ(CentreY(button->m_rect), top + 400);
  }
  // A rebuild leaves one button per profile.
  EXPECT_TRUE(list->Draw(1));
  EXPECT_EQ(list->GetGuiMgr().GetCount(), 3 + 5);
}

TEST_F(TitleDialogsTest, ProfileNamesAreWrittenInTheirStyle) {
  const struct {
    int frame;
    bool current;
    int size;
    COLORREF colour;
  } rows[] = {{1, false, 1600, RGB(210, 210, 210)}, {2, false, 1650, RGB(230, 230, 230)},
              {4, false, 1650, RGB(230, 230, 230)}, {1, true, 1650, RGB(255, 255, 255)},
              {2, true, 1700, RGB(255, 255, 255)},  {4, true, 1700, RGB(255, 255, 255)}};
  // A non-current name uses size 1600 in grey 210 on frame 1, and 1650 in grey 230 on frames 2 and
  // 4. The current profile adds 50 to each size and is always white.
  for (const auto& row : rows) {
    const ProfileTextStyle style = ProfileButtonTextStyle(row.frame, row.current);
    EXPECT_EQ(style.size, row.size) << row.frame << row.current;
    EXPECT_EQ(style.colour, row.colour) << row.frame << row.current;
  }
  // The current profile's button carries the orange bar, the others the white one (frame 3 is left).
  Profiles({"Bob"});
  CUserListState* list = OpenList();
  ASSERT_NE(list, nullptr);
  // This reads the top-left pixel of a frame's surface, which shows which bar colour was copied
  // into that frame.
  auto corner = [this](const char* set, int frame) {
    return Pixel(scene.m_pImageSetMgr->FindFrame(set, frame)->m_pSurface, 0, 0);
  };
  EXPECT_EQ(corner("USERLIST_BUTTONS_USER0", 1), 0x112233u);
  EXPECT_EQ(corner("USERLIST_BUTTONS_USER0", 2), 0x445566u);
  EXPECT_EQ(corner("USERLIST_BUTTONS_USER0", 3), 0x200003u);
  EXPECT_EQ(corner("USERLIST_BUTTONS_USER1", 4), 0x445566u);
}

TEST_F(TitleDialogsTest, ProfileClicksSwitchAndDoubleClicksAccept) {
  Profiles({"Bob", "Cy"});
  g_CurrentUser.AllLevelStatus[5] = 2;  // progress of this run, held by the current record only
  CUserListState* list = OpenList();
  // The starting tick is near the 32-bit limit. In the wrap row the first click is at 0xFFFFFF00,
  // and 300 ms later the DWORD overflows; unsigned subtraction still yields 300, which is under
  // the 350 ms window.
  const DWORD start = 0xFFFFFE00u;
  const struct {
    const char* name;
    DWORD secondAfter;
    bool accepted;
  } rows[] = {{"inside 350 ms", 349, true}, {"at 350 ms", 350, false}, {"across the wrap", 300, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const DWORD first = std::strcmp(row.name, "across the wrap") == 0 ? 0xFFFFFF00u : start;
    PlatformSetFakeTickClock(true, first, 0);
    // Id 51002 is the second slot. The expectations make it Bob, so the first slot holds the
    // profile current at the start.
    EXPECT_TRUE(list->OnCommand(0, 51002, 0));
    EXPECT_STREQ(g_CurrentUser.Name, "Bob");
    EXPECT_TRUE(Posted().empty());
    PlatformSetFakeTickClock(true, first + row.secondAfter, 0);
    EXPECT_TRUE(list->OnCommand(0, 51002, 0));
    EXPECT_EQ(Posted(), (row.accepted ? Posts{{kCmdOk, 0}} : Posts{}));
    // The next row starts from a single click again.
    PlatformSetFakeTickClock(true, first + 5000, 0);
    EXPECT_TRUE(list->OnCommand(0, 51003, 0));
    PlatformSetFakeTickClock(true, first + 10000, 0);
  }
  // Ann, left at the first click, kept this run's progress; clicks on a missing profile do nothing.
  EXPECT_EQ(g_UserMgr.FindUserByName("Ann")->AllLevelStatus[5], 2);
  // Slot 51005 has no profile here. The click is handled, but Cy, left current by the last row,
  // stays current. An id past the slots returns false.
  EXPECT_TRUE(list->OnCommand(0, 51005, 0));
  EXPECT_STREQ(g_CurrentUser.Name, "Cy");
  EXPECT_FALSE(list->OnCommand(0, 51007, 0));
}

TEST_F(TitleDialogsTest, FirstProfileClickHighlightsAcceptOnce) {
  Profiles({"Bob"});
  CUserListState* list = OpenList();
  const CZekGuiCtrl* accept = list->GetGuiMgr().FindControl(kCmdUserListAccept);
  ASSERT_NE(accept, nullptr);
  EXPECT_FALSE(accept->IsFlashing());
  // The first click starts the accept button flashing and counts one click.
  PlatformSetFakeTickClock(true, 1000, 0);
  list->OnCommand(0, 51002, 0);
  EXPECT_TRUE(accept->IsFlashing());
  EXPECT_EQ(list->GetProfileClicks(), 1);
  // The flash is stopped by hand. A later click on another profile does not start it again, so the
  // highlight comes only once.
  const_cast<CZekGuiCtrl*>(accept)->Flash(0, 0);
  PlatformSetFakeTickClock(true, 5000, 0);
  list->OnCommand(0, 51001, 0);
  EXPECT_FALSE(accept->IsFlashing());
}

TEST_F(TitleDialogsTest, ProfileListClosesWithItsCommand) {
  const struct {
    WORD command;
    bool snapshot;
  } rows[] = {{42032, false}, {42033, false}, {44071, false}, {44072, true}, {44073, true}};
  // With the fade-in flag on, only 44072 and 44073 set the cross-fade flag. The flag is cleared
  // before each row so each row's value is its own.
  g_bMessageBoxFadeIn = true;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.command);
    g_bCrossFadePending = false;
    CUserListState* list = OpenList();
    EXPECT_TRUE(list->OnCommand(0, row.command, 0));
    EXPECT_EQ(Current()->GetId(), kStateTitle);
    // Every closing command posts kCmdUserListEnded, carrying the command itself as the parameter.
    EXPECT_EQ(Posted(), (Posts{{kCmdUserListEnded, row.command}}));
    EXPECT_EQ(g_bCrossFadePending, row.snapshot);
  }
  g_bMessageBoxFadeIn = false;
  // With fade-in off, Escape and Return are both handled and post Cancel then Ok, in that order.
  CUserListState* list = OpenList();
  EXPECT_TRUE(list->OnKeyDown(VK_ESCAPE, 0));
  EXPECT_TRUE(list->OnKeyDown(VK_RETURN, 0));
  EXPECT_EQ(Posted(), (Posts{{kCmdCancel, 0}, {kCmdOk, 0}}));
}

TEST_F(TitleDialogsTest, HandEditedNamesAreDrawnAsTheyAre) {
  // A blank name, a 13-character name and one holding a format.
  Profiles({"             ", "Thirteen13chr", "%s%n%s"});
  // User 1's name is emptied after it was added, a case that AddUser would not be expected to
  // store.
  std::snprintf(g_UserMgr.GetUser(1)->Name, CUser::kNameSize, "%s", "");
  CUserListState* list = OpenList();
  // Ann plus the three added names gives four profile buttons, even with a blank, an empty and a
  // format-like name.
  EXPECT_EQ(list->GetGuiMgr().GetCount(), 3 + 4);
  EXPECT_TRUE(list->OnCommand(0, 51004, 0));
  // The name is taken over character for character, format signs included.
  EXPECT_STREQ(g_CurrentUser.Name, "%s%n%s");
}

// --- Profile name -----------------------------------------------------------------------------------------

TEST_F(TitleDialogsTest, NameFieldTakesThirteenPrintableCharacters) {
  CUserNameState* dialog = OpenName();
  ASSERT_EQ(dialog->GetId(), kStateUserName);
  // Fourteen characters are typed, and the field keeps the first 13.
  for (char c : std::string("Abcdefghijklmn")) dialog->OnChar(static_cast<WPARAM>(c), 0);
  EXPECT_STREQ(dialog->GetField().GetText(), "Abcdefghijklm");
  dialog->OnChar(VK_BACK, 0);
  EXPECT_STREQ(dialog->GetField().GetText(), "Abcdefghijkl");
  // Tab, 31, 127 and 0xE9 are all dropped. The '~' below, at 126, is kept, so only characters up
  // to 126 are accepted.
  for (WPARAM c : {WPARAM{9}, WPARAM{31}, WPARAM{127}, WPARAM{0xE9}}) dialog->OnChar(c, 0);
  EXPECT_STREQ(dialog->GetField().GetText(), "Abcdefghijkl");
  dialog->OnChar('~', 0);
  EXPECT_STREQ(dialog->GetField().GetText(), "Abcdefghijkl~");
  EXPECT_TRUE(dialog->OnKeyDown(VK_ESCAPE, 0));
  EXPECT_EQ(Posted(), (Posts{{kCmdCancel, 0}}));
}

TEST_F(TitleDialogsTest, NameDialogChoosesAddsOrRefuses) {
  // This progress lives in the current record. The final check shows Ann kept it after Bob became
  // current.
  g_CurrentUser.AllLevelStatus[7] = 3;  // this run's progress
  const struct {
    const char* name;
    const char* typed;
    WORD command;
    LPARAM answer;
    const char* current;
    int count;
  } rows[] = {
      {"blank", "   ", 42032, 42033, "Ann", 2},
      {"cancel", "Zed", 42033, 42033, "Ann", 2},
      {"existing in other case", "bob", 42032, 44070, "Bob", 2},
      {"new", "Zed", 42032, 44070, "Zed", 3},
  };
  // Bob is added once, before the rows run. Rows share state in order: the counts start at 2 (Ann
  // and Bob), and "bob" switches to Bob regardless of case before Zed is added as the third.
  Profiles({"Bob"});
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CUserNameState* dialog = OpenName();
    // The typed characters go through OnChar, as keys would.
    for (const char* p = row.typed; *p; ++p) dialog->OnChar(static_cast<WPARAM>(*p), 0);
    EXPECT_TRUE(dialog->OnCommand(0, row.command, 0));
    EXPECT_EQ(Current()->GetId(), kStateTitle);
    EXPECT_EQ(Posted(), (Posts{{kCmdUserNameEnded, row.answer}}));
    EXPECT_STREQ(g_CurrentUser.Name, row.current);
    EXPECT_EQ(g_UserMgr.GetCount(), row.count);
  }
  // Ann, left for Bob, kept the progress of this run.
  EXPECT_EQ(g_UserMgr.FindUserByName("Ann")->AllLevelStatus[7], 3);
}

TEST_F(TitleDialogsTest, SixthProfileIsRefused) {
  // Four added plus Ann fill five profiles. The sixth name is not stored, Ann stays current, and
  // the dialog still posts its ended command with kCmdUserNameChosen.
  Profiles({"B", "C", "D", "E"});
  CUserNameState* dialog = OpenName();
  for (char c : std::string("Sixth")) dialog->OnChar(static_cast<WPARAM>(c), 0);
  EXPECT_TRUE(dialog->OnCommand(0, kCmdOk, 0));
  EXPECT_EQ(g_UserMgr.GetCount(), 5);
  EXPECT_EQ(g_UserMgr.FindUserByName("Sixth"), nullptr);
  EXPECT_STREQ(g_CurrentUser.Name, "Ann");
  EXPECT_EQ(Posted(), (Posts{{kCmdUserNameEnded, kCmdUserNameChosen}}));
}

}  // namespace
