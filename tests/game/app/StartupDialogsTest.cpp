// The small dialogs driven by scripted input in their own window under the dummy video driver: the
// start-up options read and write the settings file of the data folder, the level jump sets the mode and
// the level and posts its command, and the About box fills the message-box request.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "GameStateFixture.h"
#include "game/app/DataFolder.h"
#include "game/app/GameFrame.h"
#include "game/app/GameOptions.h"
#include "game/app/GameStateMgr.h"
#include "game/app/LocText.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/StartupDialogs.h"
#include "engine/core/ZekState.h"
#include "game/app/StateFactory.h"
#include "game/play/LevelMgr.h"
#include "platform/Win32DialogBox.h"
#include "platform/Win32File.h"
#include "platform/Win32Profile.h"
#include "platform/Win32Shell.h"
#include "platform/Win32Window.h"

namespace fs = std::filesystem;

namespace {

using Action = PlatformDialogAction;

// The nine keys the start-up options write, in the order they are written.
const struct {
  // Profile section the key lives in.
  const char* section;
  const char* key;
  // The tick box's id in kOptionKeys drives which value a single click should flip.
  int control;  // the tick box, 0 for the radio pair
} kOptionKeys[] = {
    {"Display", "FullScreen", 0},         {"Display", "DisableOptiBlits", 1006},  {"Display", "FullScreen32Bit", 1010},
    {"Audio", "DisableAllAudio", 1009},   {"Audio", "DisableLowMemDS", 1011},     {"Audio", "DisableFreqControl", 1013},
    {"Audio", "ForceAudioDS", 1012},      {"Internal", "EnableSleep", 1015},      {"Internal", "EnableLogging", 1008},
};

// WM_COMMAND ids posted for no window (the tests have no main window), taken from the queue.
std::vector<WPARAM> TakeCommands() {
  // Drains every queued message of the thread; only the wParam of WM_COMMAND is kept, and every
  // other message is dropped.
  std::vector<WPARAM> out;
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    if (msg.message == WM_COMMAND) out.push_back(msg.wParam);
  return out;
}

class StartupOptionsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The random suffix gives each run its own folder, so runs at the same time do not share a
    // settings file.
    root_ = fs::path(testing::TempDir()) / ("startupdialogs_" + std::to_string(std::random_device{}()));
    fs::create_directories(root_);
    const char* old = std::getenv("XDG_DATA_HOME");
    hadXdg_ = old != nullptr;
    if (old) oldXdg_ = old;
    // Pointing XDG_DATA_HOME at the temporary root makes GetDataFolder resolve inside it; TearDown
    // restores the old value or removes the variable.
    setenv("XDG_DATA_HOME", root_.c_str(), 1);
    savedOptions_ = g_GameOptions;
    char folder[260];
    GetDataFolder(folder, sizeof folder);
    // The folder text is joined straight to the file name, so the settings path is named exactly
    // as the game builds it.
    gameFile_ = std::string(folder) + "TycoramaFramewick.ini";
    folder_ = PlatformResolvePath(folder);
    file_ = PlatformResolvePath(gameFile_.c_str());
    // Stops the test unless the settings file resolves inside the temporary root.
    ASSERT_EQ(file_.rfind(root_.string(), 0), 0u) << file_;
  }
  void TearDown() override {
    PlatformStopScriptingDialogInput();
    PlatformSetUrlOpenerRecorder(nullptr);
    // Restoring the saved options keeps a test that changed the held values from affecting the
    // next one.
    g_GameOptions = savedOptions_;
    if (hadXdg_) setenv("XDG_DATA_HOME", oldXdg_.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // Queues the scripted clicks and keys, then opens the dialog and returns its result: 1 after
  // Play or Enter, 2 after Cancel or Escape.
  int Run(const std::vector<Action>& actions) {
    PlatformScriptDialogInput(actions);
    return ShowStartupOptions();
  }
  void WriteIni(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }
  std::string ReadIni() const {
    std::ifstream in(file_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string Value(const char* section, const char* key) const {
    char out[64];
    // The "<missing>" default tells an absent key apart from one written empty.
    GetPrivateProfileStringA(section, key, "<missing>", out, sizeof out, gameFile_.c_str());
    return out;
  }
  // All nine values in write order.
  std::vector<std::string> Values() const {
    std::vector<std::string> out;
    for (const auto& k : kOptionKeys) out.push_back(Value(k.section, k.key));
    return out;
  }

  fs::path root_;
  bool hadXdg_ = false;
  std::string oldXdg_;
  std::string folder_;    // on disk
  std::string file_;      // on disk
  std::string gameFile_;  // as the game names it
  CGameOptions savedOptions_;
};

// Cancel must leave the settings file untouched in both states: with no file none is created, and
// an existing file stays byte for byte the same.
TEST_F(StartupOptionsTest, CancelWritesNothingAndReturnsTwo) {
  const struct {
    const char* name;
    std::vector<Action> actions;
  } kCancels[] = {
      {"Cancel button after changes", {Action::Click(1004), Action::Click(1010), Action::Click(2)}},
      {"Escape", {Action::Click(1008), Action::Key(VK_ESCAPE)}},
  };
  for (const auto& c : kCancels) {
    fs::remove(file_);
    EXPECT_EQ(Run(c.actions), 2) << c.name;
    EXPECT_FALSE(fs::exists(file_)) << c.name;
    const std::string before = "[Display]\nFullScreen=1\n[Misc]\nNumRuns=4\n";
    WriteIni(before);
    EXPECT_EQ(Run(c.actions), 2) << c.name;
    EXPECT_EQ(ReadIni(), before) << c.name;
  }
  // The last dialog shown used the STARTUP_OPTIONS template with this caption, and it was opened
  // with no owner window.
  PlatformDialogRecord r = PlatformLastDialogRecord();
  EXPECT_EQ(r.templateName, "STARTUP_OPTIONS");
  EXPECT_EQ(r.caption, "TYCORAMA Framewick Edition - Advanced Options");
  EXPECT_FALSE(r.hadOwner);
}

TEST_F(StartupOptionsTest, PlayGameWritesEveryValueFromTheControls) {
  EXPECT_EQ(Run({Action::Click(1004), Action::Click(1010), Action::Click(1008), Action::Click(1012), Action::Click(1)}),
            1);
  // Windowed; "Disable 32-bit color" ticked writes FullScreen32Bit 0; logging and forced down-sampling on.
  EXPECT_EQ(Values(), (std::vector<std::string>{"0", "0", "0", "0", "0", "0", "1", "0", "1"}));
}

TEST_F(StartupOptionsTest, EachTickBoxChangesOnlyItsOwnKey) {
  // What an untouched dialog writes with no settings file and the held default options: full
  // screen and 32-bit colour on, everything else off.
  const std::vector<std::string> start = {"1", "0", "1", "0", "0", "0", "0", "0", "0"};
  for (const auto& k : kOptionKeys) {
    // The radio pair has no single tick box, so it is skipped here.
    if (k.control == 0) continue;
    fs::remove(file_);
    // The file is removed first so each run starts from the defaults; Enter accepts like Play.
    EXPECT_EQ(Run({Action::Click(k.control), Action::Key(VK_RETURN)}), 1) << k.key;
    std::vector<std::string> expected = start;
    for (size_t i = 0; i < std::size(kOptionKeys); ++i)
      if (kOptionKeys[i].control == k.control) expected[i] = expected[i] == "1" ? "0" : "1";
    EXPECT_EQ(Values(), expected) << k.key;
  }
}

TEST_F(StartupOptionsTest, ControlsStartFromTheFileAndTheHeldValues) {
  // Values in the file show as they are and come back unchanged; a key missing from the file starts
  // from the value the game holds (32-bit colour off here).
  g_GameOptions.fullScreen32Bit = false;
  g_GameOptions.disableFreqControl = true;
  WriteIni("[Display]\nFullScreen=0\nDisableOptiBlits=7\n[Audio]\nDisableAllAudio=1\nForceAudioDS=1\n"
           "[Internal]\nEnableSleep=1\nEnableLogging=1\n[Misc]\nNumRuns=4\n");
  EXPECT_EQ(Run({Action::Key(VK_RETURN)}), 1);
  // The file's DisableOptiBlits=7 comes back as 1, so any non-zero value reads as ticked; the
  // missing DisableLowMemDS gives 0, while the missing FullScreen32Bit and DisableFreqControl take
  // 0 and 1 from the held options.
  EXPECT_EQ(Values(), (std::vector<std::string>{"0", "1", "0", "1", "0", "1", "1", "1", "1"}));
  // Keys outside the nine the dialog writes survive.
  EXPECT_EQ(Value("Misc", "NumRuns"), "4");
  // Ticking full screen back through the keyboard: the radio pair is the first stop.
  EXPECT_EQ(Run({Action::Key(VK_UP), Action::Key(VK_RETURN)}), 1);
  EXPECT_EQ(Value("Display", "FullScreen"), "1");
}

TEST_F(StartupOptionsTest, FolderOpensTheDataFolderAndKeepsTheDialogOpen) {
  std::vector<std::vector<std::string>> started;
  PlatformSetUrlOpenerRecorder(&started);
  // Each Folder click opens the data folder with xdg-open and leaves the dialog up, so Play still
  // returns 1 and writes the defaults.
  EXPECT_EQ(Run({Action::Click(1014), Action::Click(1014), Action::Click(1)}), 1);
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", folder_}));
  EXPECT_EQ(Value("Display", "FullScreen"), "1");
}

TEST_F(StartupOptionsTest, TheDialogIsDrawnWithItsTexts) {
  EXPECT_EQ(Run({Action::Key(VK_ESCAPE)}), 2);
  PlatformDialogRecord r = PlatformLastDialogRecord();
  // The recorded frame holds one value per pixel, width times height.
  ASSERT_EQ(r.lastFrame.size(), static_cast<size_t>(r.width) * r.height);
  // The "Display Options" caption (at the frame's top left) holds dark text pixels on the light face.
  int dark = 0;
  // Pixels whose low byte is below 0x60 are counted as dark, inside a box 92 pixels wide and 14
  // rows high where the caption is drawn.
  for (int y = 8; y < 22; ++y)
    for (int x = 18; x < 110; ++x)
      if ((r.lastFrame[static_cast<size_t>(y) * r.width + x] & 0xFF) < 0x60) ++dark;
  EXPECT_GT(dark, 40);
  // A pixel two in from the left and two up from the bottom still shows the face colour 0xF0F0F0.
  EXPECT_EQ(r.lastFrame[static_cast<size_t>(r.height - 2) * r.width + 2], 0xF0F0F0u);
}

class GotoLevelTest : public ::testing::Test {
protected:
  void SetUp() override {
    savedMode_ = g_nGameMode;
    savedLevel_ = g_nCurrentLevel;
    savedToPlay_ = g_nLevelToPlay;
    savedWindow_ = g_hMainWnd;
    // With no main window the command is posted to the thread's queue, where TakeCommands finds
    // it.
    g_hMainWnd = nullptr;
    // Drops whatever messages earlier tests left in the queue.
    TakeCommands();
  }
  void TearDown() override {
    PlatformStopScriptingDialogInput();
    TakeCommands();
    g_nGameMode = savedMode_;
    g_nCurrentLevel = savedLevel_;
    g_nLevelToPlay = savedToPlay_;
    g_hMainWnd = savedWindow_;
  }
  bool Run(const std::vector<Action>& actions) {
    PlatformScriptDialogInput(actions);
    return ShowGotoLevelDialog();
  }
  DWORD savedMode_ = 0;
  int savedLevel_ = 1;
  int savedToPlay_ = 1;
  HWND savedWindow_ = nullptr;
};

TEST_F(GotoLevelTest, OkSetsModeAndLevelAndPostsTheStartCommand) {
  const struct {
    const char* name;
    DWORD mode;         // before
    int modeControl;    // clicked, 0 none
    const char* typed;  // replaces the shown level
    DWORD expectedMode;
    int expectedLevel;
  } kCases[] = {
      {"zero", 0, 0, "0", 0, 1},
      {"empty", 0, 0, "", 0, 1},
      {"career above 30", 0, 0, "45", 0, 30},
      {"casual above 8", 1, 0, "12", 1, 8},
      {"career in range", 1, 1016, "17", 0, 17},
      {"switch to casual", 0, 1017, "12", 1, 8},
      {"negative", 0, 0, "-3", 0, 1},
      {"trailing letters", 0, 0, "7x", 0, 7},
      {"endless digits", 0, 0, "99999999999999999999999", 0, 30},
      {"neither mode ticked keeps the mode", 2, 0, "20", 2, 8},
  };
  for (const auto& c : kCases) {
    g_nGameMode = c.mode;
    // The field shows the current level 5, which Backspace erases; the 99 in g_nLevelToPlay shows
    // whether OK wrote a new level.
    g_nCurrentLevel = 5;
    g_nLevelToPlay = 99;
    std::vector<Action> actions;
    if (c.modeControl) actions.push_back(Action::Click(c.modeControl));
    // Clicking 1015 puts the keys into the level field.
    actions.push_back(Action::Click(1015));
    actions.push_back(Action::Key(VK_BACK));  // the shown "5"
    actions.push_back(Action::Type(c.typed));
    actions.push_back(Action::Key(VK_RETURN));
    EXPECT_TRUE(Run(actions)) << c.name;
    EXPECT_EQ(g_nGameMode, c.expectedMode) << c.name;
    EXPECT_EQ(g_nLevelToPlay, c.expectedLevel) << c.name;
    // Every accepted dialog posts the command exactly once.
    EXPECT_EQ(TakeCommands(), (std::vector<WPARAM>{43034})) << c.name;
  }
  PlatformDialogRecord r = PlatformLastDialogRecord();
  EXPECT_EQ(r.templateName, "GOTO_LEVEL");
  EXPECT_EQ(r.caption, "Goto Level");
}

TEST_F(GotoLevelTest, StartsFromTheCurrentModeAndLevel) {
  g_nGameMode = 1;
  g_nCurrentLevel = 6;
  // Accepting without typing takes the shown mode and level unchanged.
  EXPECT_TRUE(Run({Action::Click(1)}));
  EXPECT_EQ(g_nGameMode, 1u);
  EXPECT_EQ(g_nLevelToPlay, 6);
  // Casual is the ticked radio: Up moves the tick to Campaign.
  g_nCurrentLevel = 23;
  EXPECT_TRUE(Run({Action::Key(VK_UP), Action::Key(VK_RETURN)}));
  EXPECT_EQ(g_nGameMode, 0u);
  EXPECT_EQ(g_nLevelToPlay, 23);
  // One command from each of the two accepted runs.
  EXPECT_EQ(TakeCommands(), (std::vector<WPARAM>{43034, 43034}));
}

TEST_F(GotoLevelTest, CancelChangesNothingAndPostsNothing) {
  g_nGameMode = 0;
  g_nCurrentLevel = 4;
  g_nLevelToPlay = 9;
  // Neither the casual click nor the typed 3 takes effect after Cancel, and Escape cancels as
  // well.
  EXPECT_FALSE(Run({Action::Click(1017), Action::Click(1015), Action::Type("3"), Action::Click(2)}));
  EXPECT_FALSE(Run({Action::Key(VK_ESCAPE)}));
  EXPECT_EQ(g_nGameMode, 0u);
  EXPECT_EQ(g_nLevelToPlay, 9);
  EXPECT_TRUE(TakeCommands().empty());
}

TEST_F(GotoLevelTest, OpensAboveTheMainWindowAndPostsToIt) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &DefWindowProcA;
  wc.lpszClassName = "GotoLevelOwner";
  ASSERT_NE(RegisterClassA(&wc), 0);
  // A real window that stands in as the game's main window, so the dialog has an owner.
  HWND main = CreateWindowExA(0, "GotoLevelOwner", "Game", WS_POPUP, 0, 0, 320, 240, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(main, nullptr);
  TakeCommands();
  g_hMainWnd = main;
  g_nGameMode = 0;
  EXPECT_TRUE(Run({Action::Key(VK_RETURN)}));
  PlatformDialogRecord r = PlatformLastDialogRecord();
  EXPECT_TRUE(r.hadOwner);
  EXPECT_TRUE(r.keptAboveOwner);
  MSG msg;
  // The command reaches the owner window itself, with an lParam of 0.
  ASSERT_TRUE(PeekMessageA(&msg, main, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(msg.wParam, WPARAM{43034});
  EXPECT_EQ(msg.lParam, 0);
  // Cleared before the window is destroyed, so nothing later posts to a dead handle.
  g_hMainWnd = nullptr;
  DestroyWindow(main);
  UnregisterClassA("GotoLevelOwner", nullptr);
}

TEST(LevelFromText, ReadsTheNumberAndKeepsItInTheModesRange) {
  const struct {
    const char* text;
    int mode;
    int level;
  } kCases[] = {
      {"0", 0, 1},   {"", 0, 1},     {nullptr, 1, 1}, {"45", 0, 30}, {"12", 1, 8},   {"30", 0, 30},
      {"8", 1, 8},   {" +9", 0, 9},  {"-1", 1, 1},    {"2147483648", 0, 30}, {"3.9", 0, 3}, {"abc", 0, 1},
  };
  for (const auto& c : kCases) EXPECT_EQ(LevelFromText(c.text, c.mode), c.level) << (c.text ? c.text : "null");
}

TEST(AboutText, OnlyPercentSAndDoublePercentChange) {
  const struct {
    const char* text;
    const char* expected;
  } kCases[] = {
      {"%s %d %n", "v1.0 %d %n"},
      {"Version %s (%s)", "Version v1.0 (v1.0)"},
      {"100%% sure", "100% sure"},
      {"%%s", "%s"},
      {"%%%s", "%v1.0"},
      {"ends in %", "ends in %"},
      {"%x %p %08.3f %ls", "%x %p %08.3f %ls"},
      {"", ""},
  };
  char out[kAboutTextMax + 1];
  for (const auto& c : kCases) {
    FormatAboutText(c.text, out);
    EXPECT_STREQ(out, c.expected) << c.text;
  }
  // A null text gives an empty result.
  FormatAboutText(nullptr, out);
  EXPECT_STREQ(out, "");
}

TEST(AboutText, IsCutAt3023Characters) {
  char out[kAboutTextMax + 2];
  // A sentinel just past the terminator's slot; it must still be z afterwards, so nothing is
  // written beyond kAboutTextMax plus the terminator.
  out[kAboutTextMax + 1] = 'z';
  const std::string plain(4000, 'a');
  FormatAboutText(plain.c_str(), out);
  EXPECT_EQ(std::string(out), std::string(kAboutTextMax, 'a'));
  std::string versions;
  for (int i = 0; i < 1000; ++i) versions += "%s";
  // A thousand %s expand to 4 characters each, 4000 in all, and are cut at the same limit.
  FormatAboutText(versions.c_str(), out);
  EXPECT_EQ(std::strlen(out), static_cast<size_t>(kAboutTextMax));
  EXPECT_EQ(std::string(out).substr(0, 8), "v1.0v1.0");
  EXPECT_EQ(out[kAboutTextMax + 1], 'z');
}

class AboutBoxTest : public GameStateFixture {
protected:
  void SetUp() override {
    GameStateFixture::SetUp();
    ResetMessageBoxRequest();
    PlatformFlushMessages();
  }
  void TearDown() override {
    g_GameStateMgr.Term();
    PlatformFlushMessages();
    g_GameInfo.Free();
    ResetMessageBoxRequest();
    GameStateFixture::TearDown();
  }
  void LoadAbout(const std::string& text) {
    // Builds a one-string info text whose MSG_ABOUT entry holds the given body.
    const std::string zif = "[string]\nID=MSG_ABOUT\nval=" + text + "\n";
    g_GameInfo.Free();
    ASSERT_TRUE(g_GameInfo.Load(zif.c_str(), static_cast<int32_t>(zif.size())));
  }
};

TEST_F(AboutBoxTest, FillsTheRequestAndOpensTheBox) {
  LoadAbout("Tycorama %s %d %n 100%%");
  OpenArchive();
  ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateScores, 0, 0, 0));
  CZekState* screen = g_GameStateMgr.GetCurrentState();
  // Opening the box fills g_MessageBoxRequest with the formatted body and the fixed settings
  // checked below, then moves to the message box state with the scores screen suspended behind it.
  EXPECT_TRUE(ShowAboutBox());
  const MessageBoxRequest& r = g_MessageBoxRequest;
  EXPECT_EQ(r.resultTag, 42064);
  EXPECT_STREQ(r.header, "GAME_MESSAGEBOXHEADERS_DEFAULT");
  EXPECT_TRUE(r.headerIsKey);
  // The About text goes through the same formatting as FormatAboutText: %s becomes v1.0 and %%
  // becomes %, while %d and %n stay.
  EXPECT_STREQ(r.body, "Tycorama v1.0 %d %n 100%");
  EXPECT_EQ(r.buttonKinds[0], MessageBoxKindFromCommand(42032));
  EXPECT_EQ(r.buttonKinds[1], 0);
  EXPECT_EQ(r.buttonKinds[2], 0);
  EXPECT_EQ(r.buttonKinds[3], 0);
  EXPECT_EQ(r.bodySize, 12);
  EXPECT_TRUE(r.dimBehind);
  EXPECT_EQ(r.frame, 2);
  EXPECT_EQ(r.bodyFormat, 17);
  ASSERT_NE(g_GameStateMgr.GetCurrentState(), nullptr);
  EXPECT_EQ(g_GameStateMgr.GetCurrentState()->GetId(), kStateMessageBox);
  EXPECT_EQ(g_GameStateMgr.GetSuspendedState(), screen);
}

TEST_F(AboutBoxTest, AMissingTextGivesAnEmptyBody) {
  g_GameInfo.Free();
  // A stale body left in the request must be replaced even when no MSG_ABOUT text is loaded.
  std::snprintf(g_MessageBoxRequest.body, sizeof g_MessageBoxRequest.body, "stale");
  ShowAboutBox();
  EXPECT_STREQ(g_MessageBoxRequest.body, "");
  EXPECT_EQ(g_MessageBoxRequest.resultTag, 42064);
}

}  // namespace
