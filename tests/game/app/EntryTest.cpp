// The process entry: the start-up file, the options switch, the window size, one instance only and the
// exit status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "StartupFixture.h"
#include "game/app/DataFolder.h"
#include "game/app/GameFrame.h"
#include "game/app/GameStartup.h"
#include "game/app/StartupDialogs.h"
#include "game/app/StartupValues.h"
#include "engine/graphics/ZekScene.h"
#include "game/app/GameApp.h"
#include "platform/SingleInstance.h"
#include "platform/Win32Dialog.h"
#include "platform/Win32DialogBox.h"
#include "platform/Win32File.h"
#include "platform/Win32Shell.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

namespace startup_test {
namespace {

namespace fs = std::filesystem;

TEST(EntrySwitch, OptionsOpenForDashAdvInEitherCaseAnywhereButNotMixedCase) {
  struct Row {
    const char* commandLine;
    bool opens;
  } rows[] = {{"-adv", true},  {"-ADV", true},     {"x-advy", true}, {"game -ADVANCED", true},
              {"-Adv", false}, {"adv ADV", false}, {"", false},      {nullptr, false}};
  for (const Row& row : rows)
    EXPECT_EQ(row.opens, WantsStartupOptions(row.commandLine)) << (row.commandLine ? row.commandLine : "(null)");
}

TEST(EntryWindow, OuterSizeHoldsA1024By768ClientAreaWithOrWithoutTheMenuBand) {
  g_StartupValues = CStartupValues();
  g_StartupValues.frameWidth = 4;
  g_StartupValues.frameHeight = 3;
  g_StartupValues.captionHeight = 20;
  g_StartupValues.menuHeight = 19;
  int width = 0, height = 0;
  DWORD flags = 0;
  ComputeWindowSize(false, &width, &height, &flags);
  EXPECT_EQ(1032, width);
  EXPECT_EQ(768 + 6 + 20 + 19, height);
  EXPECT_EQ(0x115u, flags);
  ComputeWindowSize(true, &width, &height, &flags);
  EXPECT_EQ(1032, width);
  EXPECT_EQ(768 + 6 + 20, height);
  EXPECT_EQ(0x135u, flags);
  g_StartupValues = CStartupValues();
}

TEST(EntryExit, HandOverAndCancelEndWithZeroAsDoesAClosedWindow) {
  EXPECT_EQ(0, ExitStatusFor(EntryOutcome::Ran, 1));
  EXPECT_EQ(1, ExitStatusFor(EntryOutcome::Ran, 0));
  EXPECT_EQ(0, ExitStatusFor(EntryOutcome::HandedOver, 0));
  EXPECT_EQ(0, ExitStatusFor(EntryOutcome::Cancelled, 0));
  EXPECT_EQ(1, ExitStatusFor(EntryOutcome::Failed, 0));
}

// The start-up file beside the executable, or the built-in copy without one.
struct StartupFileCase {
  const char* name;
  const char* content;  // null: no file
  bool noWindowMenu;
  const char* dataPathSubName;
};
void PrintTo(const StartupFileCase& c, std::ostream* os) { *os << c.name; }

class EntryStartupFileLookup : public StartupFixture {};
class EntryStartupFile : public StartupFixture, public ::testing::WithParamInterface<StartupFileCase> {};

const StartupFileCase kStartupFiles[] = {
    {"MissingFileUsesTheBuiltInCopy", nullptr, false, "Vantrel"},
    {"NoWindowMenu", "[startup]\nnowindowmenu=true\n", true, "Vantrel"},
    {"SectionNameInAnyCase", "[STARTUP]\nNoWindowMenu=TRUE\nDataPathSubName=Acme Games\n", true, "Acme Games"},
    {"WithoutDataPathSubNameKeepsVantrel", "[startup]\nnowindowmenu=false\n", false, "Vantrel"},
    {"SlashIsRefused", "[startup]\nDataPathSubName=a/b\n", true, "Vantrel"},
    // "\" escapes the next byte in an info file, so a backslash is written twice.
    {"BackslashIsRefused", "[startup]\nDataPathSubName=a\\\\b\n", true, "Vantrel"},
    {"DotDotIsRefused", "[startup]\nDataPathSubName=..\n", true, "Vantrel"},
    {"DotDotInsideIsRefused", "[startup]\nDataPathSubName=x..y\n", true, "Vantrel"},
    {"BrokenFileKeepsTheValues", "\x01\xff[[[\n=\n[startup\nnowindowmenu\n\x00\x7f", true, "Vantrel"},
};

TEST_P(EntryStartupFile, ReadsTheWindowMenuAndTheCompanyFolder) {
  const StartupFileCase& c = GetParam();
  if (c.content) WriteLoose("startup.zif", c.content);
  // A file without the key keeps the current value; the built-in copy sets it to false.
  g_StartupValues.noWindowMenu = true;
  EXPECT_TRUE(ReadStartupFile());
  EXPECT_EQ(c.noWindowMenu, g_StartupValues.noWindowMenu);
  EXPECT_STREQ(c.dataPathSubName, g_StartupValues.dataPathSubName);
  char folder[MAX_PATH];
  GetDataFolder(folder, sizeof(folder));
  EXPECT_TRUE(fs::is_directory(appData / c.dataPathSubName / "TycoramaFramewick")) << folder;
}

INSTANTIATE_TEST_SUITE_P(Cases, EntryStartupFile, ::testing::ValuesIn(kStartupFiles),
                         [](const ::testing::TestParamInfo<StartupFileCase>& info) { return info.param.name; });

// With the executable's folder unknown, a start-up file in the working folder is not read.
TEST_F(EntryStartupFileLookup, UnknownExecutableFolderUsesTheBuiltInCopy) {
  WriteLoose("startup.zif", "[startup]\nnowindowmenu=true\nDataPathSubName=Elsewhere\n");
  UseExecutableFolder(root / std::string(300, 'x'));
  fs::current_path(exeFolder);
  g_StartupValues.noWindowMenu = true;
  EXPECT_TRUE(ReadStartupFile());
  EXPECT_FALSE(g_StartupValues.noWindowMenu);
  EXPECT_STREQ("Vantrel", g_StartupValues.dataPathSubName);
}

// With neither an application-data folder nor a known executable folder the start ends with its message
// before the lock, the options dialog or a settings file: nothing lands in the working folder.
TEST_F(EntryStartupFileLookup, WithoutADataFolderNothingIsWrittenToTheWorkingFolder) {
  PlatformSetSpecialFolderOverride(true, nullptr);
  UseExecutableFolder(root / std::string(300, 'x'));
  const fs::path working = root / "working";
  fs::create_directories(working);
  fs::current_path(working);
  PlatformScriptDialogInput({PlatformDialogAction::Key(VK_RETURN), PlatformDialogAction::Key(VK_RETURN)});
  EntryOutcome outcome = EntryOutcome::Ran;
  EXPECT_EQ(0, GameWinMain(GetModuleHandleA(nullptr), nullptr, "-adv", SW_SHOWNORMAL, &outcome));
  EXPECT_EQ(EntryOutcome::Failed, outcome);
  const std::vector<PlatformMessageBoxRecord> boxes = PlatformScriptedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, kNoDataFolderText);
  // The options dialog on its own refuses as well.
  EXPECT_EQ(-1, ShowStartupOptions());
  EXPECT_EQ(2u, PlatformScriptedDialogActionsLeft()) << "an options dialog opened";
  PlatformStopScriptingDialogInput();
  EXPECT_TRUE(fs::is_empty(working));
}

// The entry run whole, in this process: the options dialog (scripted to Cancel) on the switch, else the
// window made with the start-up file's flags. The display is refused once the window exists, so the start
// ends there and the entry returns 0.
struct EntryRunCase {
  const char* name;
  const char* startupFile;  // null: none, the built-in copy
  const char* commandLine;
  bool optionsOpen;
  DWORD flags;  // when the window is made
};
void PrintTo(const EntryRunCase& c, std::ostream* os) { *os << c.name; }

class EntryRun : public StartupFixture, public ::testing::WithParamInterface<EntryRunCase> {
 protected:
  void TearDown() override {
    PlatformStopScriptingDialogInput();
    StartupFixture::TearDown();
  }
};

struct MadeWindow {
  bool made = false;
  DWORD flags = 0;
  bool hasMenu = false;
  int height = 0;
};
MadeWindow g_madeWindow;
bool RecordWindowAndRefuseDisplay(CZekScene*, HWND window, int, int, int, uint32_t) {
  g_madeWindow.made = window != nullptr;
  g_madeWindow.flags = g_GameApp.GetParams().flags;
  g_madeWindow.hasMenu = g_GameApp.GetCreateStruct().hMenu != nullptr;
  g_madeWindow.height = g_GameApp.GetCreateStruct().cy;
  return false;
}

const EntryRunCase kEntryRuns[] = {
    {"DashAdvOpensTheOptions", nullptr, "-adv", true, 0},
    {"DashADVOpensTheOptions", nullptr, "-ADV", true, 0},
    {"DashAdvInsideAWordOpensTheOptions", nullptr, "x-advy", true, 0},
    {"MixedCaseDashAdvDoesNot", nullptr, "-Adv", false, kWindowFlags},
    {"NoSwitchNoOptions", nullptr, "", false, kWindowFlags},
    {"NoWindowMenuMakesAWindowWithoutMenu", "[startup]\nnowindowmenu=true\n", "", false, kWindowFlagsNoMenu},
};

TEST_P(EntryRun, OpensTheOptionsOnTheSwitchElseMakesTheWindow) {
  const EntryRunCase& c = GetParam();
  if (c.startupFile) WriteLoose("startup.zif", c.startupFile);
  WriteSettings("[Display]\nFullScreen=0\nFullScreen32Bit=0\n");
  g_madeWindow = MadeWindow();
  SetStartupSceneInitForTest(RecordWindowAndRefuseDisplay);
  PlatformScriptDialogInput({PlatformDialogAction::Key(VK_ESCAPE)});

  EntryOutcome outcome = EntryOutcome::Ran;
  EXPECT_EQ(0, GameWinMain(GetModuleHandleA(nullptr), nullptr, c.commandLine, SW_SHOWNORMAL, &outcome));
  if (c.optionsOpen) {
    EXPECT_EQ(EntryOutcome::Cancelled, outcome);
    EXPECT_EQ(0u, PlatformScriptedDialogActionsLeft());
    EXPECT_EQ("STARTUP_OPTIONS", PlatformLastDialogRecord().templateName);
    EXPECT_FALSE(g_madeWindow.made);
  } else {
    EXPECT_EQ(EntryOutcome::Failed, outcome);
    EXPECT_EQ(1u, PlatformScriptedDialogActionsLeft());
    ASSERT_TRUE(g_madeWindow.made);
    EXPECT_EQ(c.flags, g_madeWindow.flags);
    EXPECT_EQ(c.flags == kWindowFlags, g_madeWindow.hasMenu);
    const CStartupValues& v = g_StartupValues;
    EXPECT_EQ(768 + 2 * v.frameHeight + v.captionHeight + (c.flags == kWindowFlags ? v.menuHeight : 0),
              g_madeWindow.height);
  }
  // The lock was let go: a later start takes it.
  EXPECT_TRUE(PlatformClaimSingleInstance(kWindowClassName, DataFolder().string().c_str()));
  PlatformReleaseSingleInstance();
}

INSTANTIATE_TEST_SUITE_P(Cases, EntryRun, ::testing::ValuesIn(kEntryRuns),
                         [](const ::testing::TestParamInfo<EntryRunCase>& info) { return info.param.name; });

class EntryInstance : public StartupFixture {};

// A second start in another process on the same data folder finds the lock taken, asks the holder to come
// forward and ends with 0, whatever its runtime folder; the holder's message pump restores its minimised window.
// It removes nothing of the holder's: a saved game's temporary the holder is writing stays as it is. A start in
// the same process finds the window itself.
TEST_F(EntryInstance, SecondStartHandsOverToTheHolderAndEndsWithZero) {
  WriteSettings("[Display]\nFullScreen=0\n");
  ASSERT_TRUE(StartGame(""));
  HWND window = g_hMainWnd;
  ASSERT_TRUE(PlatformClaimSingleInstance(kWindowClassName, DataFolder().string().c_str()));
  EXPECT_FALSE(PlatformClaimSingleInstance(kWindowClassName, DataFolder().string().c_str()));
  const fs::path beingWritten = DataFolder() / "TycoramaFramewick_Campaign_0A-1.sav.tmp";
  const std::string half(105000, 'h');
  WriteFile(beingWritten, half);

  struct Case {
    const char* name;
    fs::path runtime;
  };
  // The holder's runtime folder is the test folder (the fixture's seam).
  for (const Case& c : {Case{"the holder's runtime folder", root}, Case{"another runtime folder", root / "run2"}}) {
    SCOPED_TRACE(c.name);
    fs::create_directories(c.runtime);
    ShowWindow(window, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(window));
    fs::path game = BuildGameFolder() / "TycoramaFramewick";
    // A second game that ran would not end by itself: it is ended, and the status tells.
    std::string command = "XDG_RUNTIME_DIR='" + c.runtime.string() + "' XDG_DATA_HOME='" + appData.string() +
                          "' timeout -s KILL 120 '" + game.string() + "' >/dev/null 2>&1";
    int status = std::system(command.c_str());
    EXPECT_EQ(0, status);
    EXPECT_TRUE(ReadFile(beingWritten) == half) << "the holder's temporary was touched";
    // The hand-over arrives on the holder's socket; a loaded machine may deliver it a little later.
    MSG msg;
    for (int i = 0; i < 500 && IsIconic(window); ++i) {
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
      if (IsIconic(window)) Sleep(10);
    }
    EXPECT_FALSE(IsIconic(window));
  }

  // In this process the window itself is found, also after the game has renamed it.
  SetWindowTextA(window, "Tycorama Framewick Edition - paused");
  ShowWindow(window, SW_MINIMIZE);
  EntryOutcome outcome = EntryOutcome::Ran;
  EXPECT_EQ(0, GameWinMain(GetModuleHandleA(nullptr), nullptr, "", SW_SHOWNORMAL, &outcome));
  EXPECT_EQ(EntryOutcome::HandedOver, outcome);
  MSG msg;
  for (int i = 0; i < 5; ++i)
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  EXPECT_FALSE(IsIconic(window));
  PlatformReleaseSingleInstance();
}

}  // namespace
}  // namespace startup_test
