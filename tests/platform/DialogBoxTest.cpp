// The modal dialog runner under SDL's dummy video driver, driven by scripted input: the messages the
// procedure sees, mouse and keyboard handling, radio groups, edits, the painter and the owner.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "TestWindow.h"
#include "platform/PlatformWindowInternal.h"
#include "platform/Win32DialogBox.h"
#include "platform/Win32Resource.h"

namespace {

using Action = PlatformDialogAction;

// A dialog with every kind of control; ids 10 and 11 form one radio group, 20 and 21 another.
const char kTestTemplate[] =
    "DIALOG 300 200 \"Test dialog\"\n"
    "group  -1  5   5 290 80 \"&Frame\"\n"
    "radio  10 10  10 100 20 \"&Alpha\"\n"
    "radio  11 10  30 100 20 \"&Beta\"\n"
    "check  12 10  50 100 20 \"&Check\"\n"
    "label  -1 150 10 60 20 \"&Number:\"\n"
    "edit   13 210 10 80 20 \"\" 5\n"
    "radio  20 150 40 60 20 \"Gamma\"\n"
    "radio  21 150 60 60 20 \"Delta\"\n"
    "button  1 10 150 80 30 \"OK\"\n"
    "button  3 100 150 80 30 \"&Other\"\n"
    "button  2 190 150 80 30 \"Cancel\"\n";

// Per-test record of what ProbeProc saw, plus the knobs a test sets to steer it: which command ids
// end the dialog (IDOK and IDCANCEL unless replaced) and hooks run at WM_INITDIALOG and on each
// WM_COMMAND.
struct Probe {
  std::vector<std::pair<UINT, WPARAM>> messages;  // (message, wParam) in order
  LPARAM initParam = 0;
  WPARAM initFocus = 0;
  std::vector<int> endOn{IDOK, IDCANCEL};  // commands that end the dialog with their id
  std::function<void(HWND)> onInit;
  std::function<void(HWND, int)> onCommand;  // before the end check
  // Keeps only the WM_COMMAND entries and takes the low word of wParam, so the result is the
  // sequence of control ids in the order they arrived, with the notification code dropped.
  std::vector<int> commands() const {
    std::vector<int> out;
    for (const auto& [m, w] : messages)
      if (m == WM_COMMAND) out.push_back(LOWORD(w));
    return out;
  }
};
// The dialog procedure is a plain function pointer, so it reaches the current test's Probe through
// this global; SetUp points it at the fixture's probe_ and TearDown clears it.
Probe* g_probe = nullptr;

// Logs every message before acting on it, which is why messages[0] can be checked to be
// WM_INITDIALOG. onCommand runs before the end check, so a hook still sees the controls' state on
// the command that closes the dialog.
INT_PTR ProbeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  g_probe->messages.emplace_back(message, wParam);
  if (message == WM_INITDIALOG) {
    g_probe->initParam = lParam;
    g_probe->initFocus = wParam;
    if (g_probe->onInit) g_probe->onInit(dialog);
    return TRUE;
  }
  if (message == WM_COMMAND) {
    int id = LOWORD(wParam);
    // Every control in kTestTemplate that sends commands is expected to report a click; the list
    // dialog further down uses ListProc instead because its list reports CBN_SELCHANGE.
    EXPECT_EQ(HIWORD(wParam), BN_CLICKED);
    if (g_probe->onCommand) g_probe->onCommand(dialog, id);
    // The command id itself becomes the dialog's result, so a click on Cancel (2) returns
    // IDCANCEL; ids missing from endOn are logged and the dialog keeps running.
    for (int end : g_probe->endOn)
      if (end == id) EndDialog(dialog, id);
    return TRUE;
  }
  return FALSE;
}

class DialogBoxTest : public ::testing::Test {
 protected:
  // Registers the template once for the whole suite; the size excludes the array's terminating
  // zero byte.
  static void SetUpTestSuite() { PlatformAddResource("DIALOG", "TESTDIALOG", kTestTemplate, sizeof(kTestTemplate) - 1); }
  void SetUp() override { g_probe = &probe_; }
  // Stopping the script and clearing the painter keeps leftover actions, and a painter whose user
  // pointer refers to a test-local PaintLog, from reaching the next test.
  void TearDown() override {
    PlatformStopScriptingDialogInput();
    PlatformSetDialogPainter(nullptr, nullptr);
    g_probe = nullptr;
  }
  // The script has to be queued before DialogBoxParamA, because that call only returns once the
  // dialog has ended.
  INT_PTR Run(const std::vector<Action>& actions, HWND owner = nullptr, LPARAM param = 0) {
    PlatformScriptDialogInput(actions);
    return DialogBoxParamA(nullptr, "TESTDIALOG", owner, &ProbeProc, param);
  }
  Probe probe_;
};

TEST_F(DialogBoxTest, InitDialogComesFirstWithTheParamAndTheFirstFocusControl) {
  // Id 99 is not in the template, so looking it up during WM_INITDIALOG yields null.
  probe_.onInit = [](HWND d) { EXPECT_EQ(GetDlgItem(d, 99), nullptr); };
  // A click on id 1 (OK) ends the dialog with IDOK, and 1234 arrives as the WM_INITDIALOG lParam.
  EXPECT_EQ(Run({Action::Click(1)}, nullptr, 1234), IDOK);
  ASSERT_GE(probe_.messages.size(), 2u);
  EXPECT_EQ(probe_.messages[0].first, UINT{WM_INITDIALOG});
  EXPECT_EQ(probe_.initParam, 1234);
  EXPECT_EQ(probe_.commands(), (std::vector<int>{IDOK}));
  // The record's size is the 300 by 200 from the template's DIALOG line, and hadOwner is false
  // because Run was given a null owner.
  PlatformDialogRecord r = PlatformLastDialogRecord();
  EXPECT_EQ(r.templateName, "TESTDIALOG");
  EXPECT_EQ(r.caption, "Test dialog");
  EXPECT_EQ(r.width, 300);
  EXPECT_EQ(r.height, 200);
  EXPECT_EQ(r.result, IDOK);
  EXPECT_FALSE(r.hadOwner);
}

// Ending the dialog from inside WM_INITDIALOG returns 77 at once: the single scripted click stays
// unused and WM_INITDIALOG is the only message logged.
TEST_F(DialogBoxTest, EndDialogDuringInitReturnsAtOnceWithoutInput) {
  probe_.onInit = [](HWND d) { EXPECT_TRUE(EndDialog(d, 77)); };
  EXPECT_EQ(Run({Action::Click(1)}), 77);
  EXPECT_EQ(PlatformScriptedDialogActionsLeft(), 1u);
  EXPECT_EQ(probe_.messages.size(), 1u);
}

// One case per input path. Shift+Tab twice from the first stop reaches Other (3), because the
// first press wraps to Cancel. Alt+O matches the ampersand letter in "&Other". The click at (295,
// 195) lands inside the 300 by 200 dialog but on no control.
TEST_F(DialogBoxTest, KeysAndClicksSendTheirCommands) {
  const struct {
    const char* name;
    std::vector<Action> actions;
    INT_PTR result;
    std::vector<int> commands;
  } kCases[] = {
      {"enter is OK", {Action::Key(VK_RETURN)}, IDOK, {IDOK}},
      {"escape is Cancel", {Action::Key(VK_ESCAPE)}, IDCANCEL, {IDCANCEL}},
      {"click on Cancel", {Action::Click(IDCANCEL)}, IDCANCEL, {IDCANCEL}},
      {"click on another button keeps the dialog", {Action::Click(3), Action::Click(1)}, IDOK, {3, IDOK}},
      {"click beside every control does nothing", {Action::ClickAt(295, 195), Action::Key(VK_ESCAPE)}, IDCANCEL,
       {IDCANCEL}},
      {"click on a label or frame does nothing", {Action::ClickAt(160, 12), Action::ClickAt(7, 7), Action::Key(VK_ESCAPE)},
       IDCANCEL, {IDCANCEL}},
      {"enter on a focused push button presses it", {Action::Key(VK_TAB, true), Action::Key(VK_TAB, true),
                                                      Action::Key(VK_RETURN), Action::Key(VK_ESCAPE)},
       IDCANCEL, {3, IDCANCEL}},
      {"space on a focused push button presses it", {Action::Key(VK_TAB, true), Action::Key(VK_SPACE)}, IDCANCEL,
       {IDCANCEL}},
      {"alt and a mnemonic presses the button", {Action::Key('O', false, true), Action::Key(VK_ESCAPE)}, IDCANCEL,
       {3, IDCANCEL}},
      {"a mnemonic letter without alt does nothing", {Action::Key('O'), Action::Key(VK_ESCAPE)}, IDCANCEL, {IDCANCEL}},
  };
  // SetUp runs only once for the whole loop, so probe_ is reset for each case; g_probe still
  // points at it because the assignment keeps the object's address.
  for (const auto& c : kCases) {
    probe_ = Probe();
    EXPECT_EQ(Run(c.actions), c.result) << c.name;
    EXPECT_EQ(probe_.commands(), c.commands) << c.name;
    // Every case is written to use up its whole script, so any action the dialog ignores by
    // mistake shows up here.
    EXPECT_EQ(PlatformScriptedDialogActionsLeft(), 0u) << c.name;
  }
}

TEST_F(DialogBoxTest, TabWalksTheControlsWithEachRadioGroupAsOneStop) {
  // Stops in order: radio group 10/11, check 12, edit 13, radio group 20/21, buttons 1, 3, 2.
  // Space on each stop reached shows which control has the focus.
  probe_.endOn = {IDCANCEL};
  // Ticking 11 before any input sets where the first group is entered. Trace: Space 11, Tab 12,
  // Space 12, Tab to the edit, Tab to group 20/21 (nothing ticked, entered at 20), Space 20, Tab
  // 1, Space 1, Tab 3, Space 3, Tab 2, Tab wraps to 11, Space 11, Shift+Tab 2, Space Cancel.
  probe_.onInit = [](HWND d) { CheckDlgButton(d, 11, BST_CHECKED); };
  EXPECT_EQ(Run({Action::Key(VK_SPACE), Action::Key(VK_TAB), Action::Key(VK_SPACE), Action::Key(VK_TAB),
                 Action::Key(VK_TAB), Action::Key(VK_SPACE), Action::Key(VK_TAB), Action::Key(VK_SPACE),
                 Action::Key(VK_TAB), Action::Key(VK_SPACE), Action::Key(VK_TAB), Action::Key(VK_TAB),
                 Action::Key(VK_SPACE), Action::Key(VK_TAB, true), Action::Key(VK_SPACE)}),
            IDCANCEL);
  // The group is entered at its ticked radio (11), also at the start; Tab from the last button wraps.
  EXPECT_EQ(probe_.commands(), (std::vector<int>{11, 12, 20, 1, 3, 11, IDCANCEL}));
}

TEST_F(DialogBoxTest, ShiftTabWalksBackwardsAndWraps) {
  // Cancel must not end this dialog, so the Space on it is logged and the walk continues
  // backwards.
  probe_.endOn = {IDOK};
  EXPECT_EQ(Run({Action::Key(VK_TAB, true), Action::Key(VK_SPACE), Action::Key(VK_TAB, true),
                 Action::Key(VK_TAB, true), Action::Key(VK_TAB, true), Action::Key(VK_SPACE),
                 Action::Key(VK_RETURN)}),
            IDOK);
  // From the first stop back to Cancel (2), then Other, OK and the second radio group (entered at 20);
  // Enter on a radio is OK.
  EXPECT_EQ(probe_.commands(), (std::vector<int>{IDCANCEL, 20, IDOK}));
}

TEST_F(DialogBoxTest, RadioGroupsTickOneRadioEachAndTickBoxesToggle) {
  std::vector<std::vector<UINT>> states;
  // Takes a snapshot of radios 10, 11, 20, 21 and tick box 12 on each command, so one snapshot
  // lines up with each entry of commands().
  probe_.onCommand = [&](HWND d, int) {
    states.push_back({IsDlgButtonChecked(d, 10), IsDlgButtonChecked(d, 11), IsDlgButtonChecked(d, 20),
                      IsDlgButtonChecked(d, 21), IsDlgButtonChecked(d, 12)});
  };
  EXPECT_EQ(Run({Action::Click(10), Action::Click(11), Action::Click(21), Action::Click(12), Action::Click(12),
                 Action::Key(VK_UP), Action::Key(VK_ESCAPE)}),
            IDCANCEL);
  // The row for Up has no matching snapshot, because Up sends no command; it only documents that
  // nothing changes.
  const std::vector<std::vector<UINT>> expected = {
      {1, 0, 0, 0, 0},  // 10
      {0, 1, 0, 0, 0},  // 11 clears 10
      {0, 1, 0, 1, 0},  // 21: another group, 11 stays
      {0, 1, 0, 1, 1},  // 12 ticked
      {0, 1, 0, 1, 0},  // 12 cleared
      {0, 1, 0, 1, 0},  // Up with the tick box focused: nothing, no command
      {0, 1, 0, 1, 0},  // Escape
  };
  EXPECT_EQ(probe_.commands(), (std::vector<int>{10, 11, 21, 12, 12, IDCANCEL}));
  // Trims the snapshots to at most the seven rows of expected; with the six commands expected
  // there are six snapshots, and any extra commands still fail the length comparison below.
  states.resize(std::min(states.size(), expected.size()));
  // Row 5 (Up) is skipped so the six snapshots are compared with the rows of the six commands.
  EXPECT_EQ(states, (std::vector<std::vector<UINT>>{expected[0], expected[1], expected[2], expected[3], expected[4],
                                                    expected[6]}));
}

TEST_F(DialogBoxTest, ArrowKeysMoveTheTickWithinARadioGroupAndWrap) {
  std::vector<int> ticked;
  // Records which radio of the first group is ticked at each command, 0 if neither.
  probe_.onCommand = [&](HWND d, int) { ticked.push_back(IsDlgButtonChecked(d, 10) ? 10 : IsDlgButtonChecked(d, 11) ? 11 : 0); };
  // Focus starts on group 10/11 with nothing ticked. Down ticks 11, a second Down wraps to 10, and
  // Up wraps back to 11; each move sends the newly ticked id as a command.
  EXPECT_EQ(Run({Action::Key(VK_DOWN), Action::Key(VK_DOWN), Action::Key(VK_UP), Action::Key(VK_ESCAPE)}), IDCANCEL);
  EXPECT_EQ(probe_.commands(), (std::vector<int>{11, 10, 11, IDCANCEL}));
  EXPECT_EQ(ticked, (std::vector<int>{11, 10, 11, 11}));
}

TEST_F(DialogBoxTest, CheckRadioButtonClearsTheRangeOnly) {
  probe_.onInit = [](HWND d) {
    CheckDlgButton(d, 10, BST_CHECKED);
    CheckDlgButton(d, 20, BST_CHECKED);
    // Ticks 11 and clears only 10..11, so 20 in the other group keeps its tick.
    EXPECT_TRUE(CheckRadioButton(d, 10, 11, 11));
    // Fails because the control to tick is a tick box, not a radio.
    EXPECT_FALSE(CheckRadioButton(d, 10, 11, 12));  // a tick box
    EXPECT_FALSE(CheckDlgButton(d, 1, BST_CHECKED));  // a push button
    EXPECT_FALSE(CheckDlgButton(d, 99, BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(d, 10), UINT{BST_UNCHECKED});
    EXPECT_EQ(IsDlgButtonChecked(d, 11), UINT{BST_CHECKED});
    EXPECT_EQ(IsDlgButtonChecked(d, 20), UINT{BST_CHECKED});
    EXPECT_EQ(IsDlgButtonChecked(d, 99), UINT{BST_UNCHECKED});
    EndDialog(d, 5);
  };
  // With an empty script, the dialog's only way out is the EndDialog call in the init hook.
  EXPECT_EQ(Run({}), 5);
}

TEST_F(DialogBoxTest, EditTakesTypedTextUpToItsLimit) {
  std::string text;
  probe_.onCommand = [&](HWND d, int id) {
    char buffer[32];
    // GetDlgItemTextA's return value is the number of characters copied and is used as the
    // string's length, so the test does not rely on the terminator.
    if (id == IDOK) text = std::string(buffer, GetDlgItemTextA(d, 13, buffer, sizeof buffer));
  };
  // Alt+N (the label's mnemonic) focuses the edit after it.
  EXPECT_EQ(Run({Action::Key('N', false, true), Action::Type("12"), Action::Type("345678"), Action::Key(VK_BACK),
                 Action::Type("\xC3\xA9\x01"), Action::Key(VK_RETURN)}),
            IDOK);
  // Trace: "12" plus "345678" stops at "12345" because of the limit of 5; Backspace leaves "1234";
  // the two escaped bytes then take the fifth place and the 0x01 byte is not added.
  EXPECT_EQ(text, "1234\xC3\xA9");  // five characters, the control character dropped
}

TEST_F(DialogBoxTest, ClickOnTheEditFocusesItAndSpaceIsTyped) {
  std::string text;
  probe_.onCommand = [&](HWND d, int id) {
    char buffer[32];
    // The comma expression copies the text and then builds the string from the zero-terminated
    // buffer.
    if (id == IDOK) GetDlgItemTextA(d, 13, buffer, sizeof buffer), text = buffer;
  };
  EXPECT_EQ(Run({Action::Click(13), Action::Key(VK_SPACE), Action::Type(" 7"), Action::Key(VK_RETURN)}), IDOK);
  // Only the typed " 7" appears, so the Space key itself added no character to the edit; typed
  // text comes only from Type actions.
  EXPECT_EQ(text, " 7");
  EXPECT_EQ(probe_.commands(), (std::vector<int>{IDOK}));  // Space in the edit clicks nothing
}

TEST_F(DialogBoxTest, ItemTextAndNumbers) {
  probe_.onInit = [](HWND d) {
    char buffer[8];
    EXPECT_TRUE(SetDlgItemTextA(d, 13, "123456789"));
    // The edit's limit of 5 cuts the stored text to "12345", and the buffer of 8 holds all five
    // characters plus the terminator.
    EXPECT_EQ(GetDlgItemTextA(d, 13, buffer, sizeof buffer), 5u);  // cut to the edit's limit
    EXPECT_STREQ(buffer, "12345");
    // A buffer of 3 holds two characters plus the terminator; a size of 0 copies nothing and
    // returns 0.
    EXPECT_EQ(GetDlgItemTextA(d, 13, buffer, 3), 2u);
    EXPECT_STREQ(buffer, "12");
    EXPECT_EQ(GetDlgItemTextA(d, 13, buffer, 0), 0u);
    EXPECT_EQ(GetDlgItemTextA(d, 99, buffer, sizeof buffer), 0u);
    EXPECT_FALSE(SetDlgItemTextA(d, 99, "x"));
    EXPECT_FALSE(SetDlgItemTextA(d, 13, nullptr));
    // The edit's limit does not apply to a button: "Renamed" keeps all seven characters, which
    // just fit the 8-byte buffer.
    EXPECT_TRUE(SetDlgItemTextA(d, 3, "Renamed"));
    EXPECT_EQ(GetDlgItemTextA(d, 3, buffer, sizeof buffer), 7u);

    // Surrounding spaces are accepted, and "-3" only parses when isSigned is set. Empty text,
    // trailing letters or a lone sign fail and return 0.
    const struct {
      const char* text;
      BOOL isSigned;
      BOOL translated;
      UINT value;
    } kNumbers[] = {
        {"42", FALSE, TRUE, 42},     {" 7 ", FALSE, TRUE, 7},  {"-3", TRUE, TRUE, static_cast<UINT>(-3)},
        {"-3", FALSE, FALSE, 0},     {"", FALSE, FALSE, 0},    {"4x", FALSE, FALSE, 0},
        {"+", TRUE, FALSE, 0},
    };
    for (const auto& n : kNumbers) {
      SetDlgItemTextA(d, 13, n.text);
      // Starting from 2, which is neither TRUE nor FALSE, proves that GetDlgItemInt writes the
      // flag on every call.
      BOOL translated = 2;
      EXPECT_EQ(GetDlgItemInt(d, 13, &translated, n.isSigned), n.value) << n.text;
      EXPECT_EQ(translated, n.translated) << n.text;
    }
    // 99999 has exactly five digits, so it fits the edit's limit; a null flag pointer is accepted.
    SetDlgItemInt(d, 13, 99999, FALSE);
    EXPECT_EQ(GetDlgItemInt(d, 13, nullptr, FALSE), 99999u);
    // A signed value is written with its minus sign: "-12", three characters.
    SetDlgItemInt(d, 13, static_cast<UINT>(-12), TRUE);
    GetDlgItemTextA(d, 13, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "-12");
    EndDialog(d, 1);
  };
  EXPECT_EQ(Run({}), 1);
}

// Each call below is refused before any message is sent: an unknown name, an integer id with no
// resource behind it, a null procedure, and a template whose 50-wide button does not fit its
// 10-wide dialog.
TEST_F(DialogBoxTest, RefusedDialogsReturnMinusOneWithoutCallingTheProcedure) {
  PlatformScriptDialogInput({Action::Key(VK_RETURN)});
  EXPECT_EQ(DialogBoxParamA(nullptr, "NO_SUCH_DIALOG", nullptr, &ProbeProc, 0), -1);
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(5), nullptr, &ProbeProc, 0), -1);
  EXPECT_EQ(DialogBoxParamA(nullptr, "TESTDIALOG", nullptr, nullptr, 0), -1);
  const char bad[] = "DIALOG 10 10 \"x\"\nbutton 1 0 0 50 5 \"too wide\"\n";
  PlatformAddResource("DIALOG", "BADDIALOG", bad, sizeof(bad) - 1);
  EXPECT_EQ(DialogBoxParamA(nullptr, "BADDIALOG", nullptr, &ProbeProc, 0), -1);
  EXPECT_TRUE(probe_.messages.empty());
  // A second dialog while one runs is refused, and handles of a dialog no longer running do nothing.
  HWND seen = nullptr;
  // A nested DialogBoxParamA call while this dialog runs returns -1; the log ends up with just
  // WM_INITDIALOG and IDOK, so the nested call never reached ProbeProc.
  probe_.onInit = [&](HWND d) {
    seen = d;
    EXPECT_EQ(DialogBoxParamA(nullptr, "TESTDIALOG", nullptr, &ProbeProc, 0), -1);
  };
  EXPECT_EQ(Run({Action::Key(VK_RETURN)}), IDOK);
  EXPECT_EQ(probe_.messages.size(), 2u);
  // Once DialogBoxParamA has returned, the old handle is dead: ending the dialog, setting its text
  // and looking up its items all fail.
  EXPECT_FALSE(EndDialog(seen, 1));
  EXPECT_FALSE(SetDlgItemTextA(seen, 13, "x"));
  EXPECT_EQ(GetDlgItem(seen, 13), nullptr);
}

TEST_F(DialogBoxTest, ScriptRunningOutEndsTheDialogWithMinusOne) {
  // Other (3) does not end the dialog, and the script then runs dry, so the result is -1 both here
  // and in the record.
  EXPECT_EQ(Run({Action::Click(3)}), -1);
  EXPECT_EQ(probe_.commands(), (std::vector<int>{3}));
  EXPECT_EQ(PlatformLastDialogRecord().result, -1);
}

TEST_F(DialogBoxTest, QuitRequestCancelsAndIsHandedBack) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);  // the queue outlives the dialog, as under the game
  // The quit event is queued during init, so it is read before the scripted click; it is turned
  // into a Cancel command, and the click on Other never arrives.
  probe_.onInit = [](HWND) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  };
  probe_.endOn = {};  // the procedure ignores Cancel: the dialog ends all the same
  EXPECT_EQ(Run({Action::Click(3)}), IDCANCEL);
  EXPECT_EQ(probe_.commands(), (std::vector<int>{IDCANCEL}));
  SDL_Event e;
  int quits = 0, clicks = 0;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) ++quits;
    if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) ++clicks;
  }
  // Shut down only after the queue has been drained and counted above.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(clicks, 0);  // input left for the closed dialog is dropped
}

// A key or window event queued for the window with that id, as SDL would queue it.
void PushKeyEvent(Uint32 windowId, Uint32 type, SDL_Keycode sym) {
  // Zero-initialised, so every field except type, window id and key symbol is zero.
  SDL_Event e{};
  e.type = type;
  e.key.windowID = windowId;
  e.key.keysym.sym = sym;
  SDL_PushEvent(&e);
}

void PushWindowEvent(Uint32 windowId, Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = windowId;
  e.window.event = event;
  SDL_PushEvent(&e);
}

TEST_F(DialogBoxTest, OwnerInputIsDroppedAndItsOtherEventsWait) {
  // A real owner window, whose SDL window id is used to address the events queued below.
  TestWindow owner(0, WS_POPUP, 640, 480);
  ASSERT_NE(owner.hwnd, nullptr);
  Uint32 ownerId = SDL_GetWindowID(PlatformSdlWindow(owner.hwnd));
  // Both events are queued during init, while the dialog runs: the Escape key press must be
  // dropped, and the expose event must be kept for the owner.
  probe_.onInit = [&](HWND) {
    PushKeyEvent(ownerId, SDL_KEYDOWN, SDLK_ESCAPE);
    PushWindowEvent(ownerId, SDL_WINDOWEVENT_EXPOSED);
  };
  EXPECT_EQ(Run({Action::Click(3), Action::Key(VK_ESCAPE)}, owner.hwnd), IDCANCEL);
  EXPECT_EQ(probe_.commands(), (std::vector<int>{3, IDCANCEL}));  // the owner's Escape did not cancel
  PlatformDialogRecord r = PlatformLastDialogRecord();
  EXPECT_TRUE(r.hadOwner);
  // Both flags are set because Run was given the owner window.
  EXPECT_TRUE(r.keptAboveOwner);
  bool keyBack = false, exposeBack = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_KEYDOWN && e.key.windowID == ownerId) keyBack = true;
    if (e.type == SDL_WINDOWEVENT && e.window.windowID == ownerId && e.window.event == SDL_WINDOWEVENT_EXPOSED)
      exposeBack = true;
  }
  EXPECT_FALSE(keyBack);
  EXPECT_TRUE(exposeBack);
}

// The owner losing the focus to its own dialog is no deactivation of the program: handed back, it left the
// game inactive after the dialog, running nothing and taking no input where nobody gave the focus back. Keys
// let go in the dialog are let go for the owner too, or the modifiers that opened it stayed held there.
TEST_F(DialogBoxTest, TheOwnerStaysActiveAndKeysLetGoInTheDialogAreLetGoForIt) {
  TestWindow owner(0, WS_POPUP, 640, 480);
  ASSERT_NE(owner.hwnd, nullptr);
  Uint32 ownerId = SDL_GetWindowID(PlatformSdlWindow(owner.hwnd));
  // The queued key release and the focus lost/gained pair all belong to the owner and wait behind
  // the dialog's own input.
  probe_.onInit = [&](HWND) {
    // Shift let go while the owner still had the keyboard, its release queued behind the dialog's start.
    PushKeyEvent(ownerId, SDL_KEYUP, SDLK_LSHIFT);
    for (Uint8 change : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}) PushWindowEvent(ownerId, change);
  };
  // Tab is pressed and let go inside the dialog, then Escape closes it.
  EXPECT_EQ(Run({Action::Key(VK_TAB), Action::Key(VK_ESCAPE)}, owner.hwnd), IDCANCEL);
  int focusBack = 0;
  bool tabUp = false, tabDown = false, shiftUpBack = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_WINDOWEVENT && e.window.windowID == ownerId &&
        (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED))
      ++focusBack;
    if (e.type == SDL_KEYUP && e.key.windowID == ownerId && e.key.keysym.sym == SDLK_TAB) tabUp = true;
    // Counts any key press for the owner, so an Escape leaking out of the dialog would also set
    // this.
    if (e.type == SDL_KEYDOWN && e.key.windowID == ownerId) tabDown = true;
    if (e.type == SDL_KEYUP && e.key.windowID == ownerId && e.key.keysym.sym == SDLK_LSHIFT) shiftUpBack = true;
  }
  EXPECT_TRUE(shiftUpBack);
  // The focus changes from the dialog's own start and end are not handed back to the owner.
  EXPECT_EQ(focusBack, 0);
  EXPECT_TRUE(tabUp);
  EXPECT_FALSE(tabDown);  // a press in the dialog stays the dialog's
}

// What the painter saw on its latest call; the control texts are copied into strings of their own,
// separate from the stored control views.
struct PaintLog {
  int calls = 0;
  std::vector<PlatformDialogControlView> controls;
  std::vector<std::string> texts;
  std::string caption;
};

// Fills pixel (x, y) with x + y*1000, indexing the buffer as y*pitch + x, so a pixel read back
// later names its own position: (7, 5) gives 5007.
void RecordingPainter(const PlatformDialogView& view, uint32_t* pixels, int pitch, void* user) {
  auto* log = static_cast<PaintLog*>(user);
  ++log->calls;
  log->caption = view.caption;
  log->controls.assign(view.controls, view.controls + view.controlCount);
  log->texts.clear();
  for (int i = 0; i < view.controlCount; ++i) log->texts.emplace_back(view.controls[i].text);
  for (int y = 0; y < view.height; ++y)
    for (int x = 0; x < view.width; ++x) pixels[y * pitch + x] = static_cast<uint32_t>(x + y * 1000);
}

// Controls are indexed in template order: 0 frame, 1 and 2 radios 10 and 11, 3 tick box 12, 4
// label, 5 edit 13, 6 and 7 radios 20 and 21, 8 OK, 9 Other, 10 Cancel.
TEST_F(DialogBoxTest, ThePainterSeesEveryControlsStateAndItsPictureIsShown) {
  PaintLog log;
  PlatformSetDialogPainter(&RecordingPainter, &log);
  probe_.endOn = {};
  probe_.onInit = [](HWND d) { CheckDlgButton(d, 12, BST_CHECKED); };
  // endOn is empty and nothing clicks OK or Cancel, so the dialog runs until the script ends and
  // returns -1.
  EXPECT_EQ(Run({Action::Click(13), Action::Type("ab")}), -1);
  EXPECT_GE(log.calls, 2);
  EXPECT_EQ(log.caption, "Test dialog");
  ASSERT_EQ(log.controls.size(), 11u);
  EXPECT_EQ(log.controls[3].id, 12);
  EXPECT_TRUE(log.controls[3].checked);
  EXPECT_EQ(log.controls[5].kind, kDialogEdit);
  EXPECT_TRUE(log.controls[5].focused);
  EXPECT_EQ(log.texts[5], "ab");
  EXPECT_EQ(log.controls[5].limit, 5);
  EXPECT_EQ(log.controls[5].rect.left, 210);
  EXPECT_EQ(log.controls[5].rect.right, 290);
  EXPECT_TRUE(log.controls[8].isDefault);  // the OK button
  EXPECT_FALSE(log.controls[9].isDefault);
  // The painter gets the text with its ampersand still in place.
  EXPECT_EQ(log.texts[9], "&Other");
  PlatformDialogRecord r = PlatformLastDialogRecord();
  // The kept frame is 300 by 200 with a row stride of 300, so index 5*300 + 7 is pixel (7, 5),
  // which the painter filled with 5007.
  ASSERT_EQ(r.lastFrame.size(), 300u * 200u);
  EXPECT_EQ(r.lastFrame[5 * 300 + 7], 5007u);
}

}  // namespace

// A list, hidden and disabled controls and the title, in a dialog of their own.
const char kListTemplate[] =
    "DIALOG 300 200 \"List dialog\"\n"
    "list   40 10 10 120 24 \"\"\n"
    "button 41 10 60 80 24 \"Hide\"\n"
    "button 42 100 60 80 24 \"Off\"\n"
    "button  1 10 150 80 30 \"OK\"\n";

// Stores each command's id together with its notification code, because this dialog mixes list
// changes (CBN_SELCHANGE) with button clicks.
struct ListProbe {
  std::vector<std::pair<int, int>> commands;  // (id, notification)
  std::function<void(HWND)> onInit;
  std::function<void(HWND, int)> onCommand;
};
// Set and cleared by the list test itself, not by the fixture.
ListProbe* g_listProbe = nullptr;

INT_PTR ListProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    for (const char* text : {"Zero", "One", "Two"}) {
      // CB_ADDSTRING returns the new item's index, and each item gets 100 plus that index as its
      // data: Zero 100, One 101, Two 102.
      LRESULT i = SendDlgItemMessageA(dialog, 40, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
      SendDlgItemMessageA(dialog, 40, CB_SETITEMDATA, static_cast<WPARAM>(i), 100 + i);
    }
    // Selecting item 1 here sends no command: the expected log holds only the two changes made by
    // the script.
    SendDlgItemMessageA(dialog, 40, CB_SETCURSEL, 1, 0);
    if (g_listProbe->onInit) g_listProbe->onInit(dialog);
    return TRUE;
  }
  if (message == WM_COMMAND) {
    g_listProbe->commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
    if (g_listProbe->onCommand) g_listProbe->onCommand(dialog, LOWORD(wParam));
    if (LOWORD(wParam) == IDOK) EndDialog(dialog, IDOK);
    return TRUE;
  }
  return FALSE;
}

TEST_F(DialogBoxTest, ListsChooseItemsAndControlsHideDisableAndRetitle) {
  PlatformAddResource("DIALOG", "LISTDIALOG", kListTemplate, sizeof(kListTemplate) - 1);
  ListProbe probe;
  g_listProbe = &probe;
  int chosen = -1;
  LPARAM value = 0;
  // On each list change, reads the current selection and that item's data; the last change picks
  // item 0, which gives 100.
  probe.onCommand = [&](HWND d, int id) {
    if (id == 40) {
      chosen = static_cast<int>(SendDlgItemMessageA(d, 40, CB_GETCURSEL, 0, 0));
      value = SendDlgItemMessageA(d, 40, CB_GETITEMDATA, static_cast<WPARAM>(chosen), 0);
    }
    if (id == 41) ShowWindow(GetDlgItem(d, 40), SW_HIDE);
    // EnableWindow returns FALSE when the window was enabled before the call, so this checks the
    // button's first disabling.
    if (id == 42) { EXPECT_FALSE(EnableWindow(GetDlgItem(d, 42), FALSE)); }
  };
  probe.onInit = [](HWND d) {
    EXPECT_EQ(SendDlgItemMessageA(d, 40, CB_GETCOUNT, 0, 0), 3);
    // Index 7 is out of range: the call returns CB_ERR and leaves no item selected (-1), and item
    // 1 is selected again afterwards.
    EXPECT_EQ(SendDlgItemMessageA(d, 40, CB_SETCURSEL, 7, 0), CB_ERR);
    EXPECT_EQ(SendDlgItemMessageA(d, 40, CB_GETCURSEL, 0, 0), -1);
    SendDlgItemMessageA(d, 40, CB_SETCURSEL, 1, 0);
    // A button takes no list messages.
    EXPECT_EQ(SendDlgItemMessageA(d, 41, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x")), CB_ERR);
    EXPECT_TRUE(SetWindowTextA(d, "Renamed"));
  };
  // A user's choice through the open drop-down: click the list, then its third item.
  RECT item{};
  // The first argument is the list's box from the template: x 10, y 10, width 120, height 24, so
  // right 130 and bottom 34.
  ASSERT_TRUE(PlatformDialogListItemRect(RECT{10, 10, 130, 34}, 3, 200, 2, &item));
  // Trace: the click opens the list and the item click picks index 2 (a change); Choose 2 again
  // sends nothing; Choose 0 is a change; the first click on 42 disables it, so the second sends
  // nothing; 41 hides the list, after which the click and Choose on 40 send nothing; then OK.
  PlatformScriptDialogInput({Action::Click(40), Action::ClickAt(item.left + 5, item.top + 5), Action::Choose(40, 2),
                             Action::Choose(40, 0), Action::Click(42), Action::Click(42), Action::Click(41),
                             Action::Click(40), Action::Choose(40, 1), Action::Click(1)});
  EXPECT_EQ(DialogBoxParamA(nullptr, "LISTDIALOG", nullptr, &ListProc, 0), IDOK);
  // Choosing the chosen item again sends nothing; a disabled button and a hidden list take no input.
  const std::vector<std::pair<int, int>> expected{{40, CBN_SELCHANGE}, {40, CBN_SELCHANGE}, {42, BN_CLICKED},
                                                  {41, BN_CLICKED}, {IDOK, BN_CLICKED}};
  EXPECT_EQ(probe.commands, expected);
  EXPECT_EQ(chosen, 0);
  EXPECT_EQ(value, 100);
  // The title set by SetWindowTextA during init is what the record reports as the caption.
  EXPECT_EQ(PlatformLastDialogRecord().caption, "Renamed");
  g_listProbe = nullptr;
}
