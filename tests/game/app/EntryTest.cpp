// The process entry: the start-up file, the options switch, the window size, one instance only and the
// exit status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "StartupFixture.h"
#include "game/app/DataFolder.h"
#include "game/app/GameFrame.h"
#include "game/app/GameStartup.h"
#include "game/app/StartupValues.h"
#include "platform/SingleInstance.h"
#include "platform/Win32File.h"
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

class EntryStartupFile : public StartupFixture, public ::testing::WithParamInterface<StartupFileCase> {};

const StartupFileCase kStartupFiles[] = {
    {"MissingFileUsesTheBuiltInCopy", nullptr, false, "Vantrel"},
    {"NoWindowMenu", "[startup]\nnowindowmenu=true\n", true, "Vantrel"},
    {"SectionNameInAnyCase", "[STARTUP]\nNoWindowMenu=TRUE\nDataPathSubName=Acme Games\n", true, "Acme Games"},
    {"WithoutDataPathSubNameKeepsVantrel", "[startup]\nnowindowmenu=false\n", false, "Vantrel"},
    {"SlashIsRefused", "[startup]\nDataPathSubName=a/b\n", false, "Vantrel"},
    // "\" escapes the next byte in an info file, so a backslash is written twice.
    {"BackslashIsRefused", "[startup]\nDataPathSubName=a\\\\b\n", false, "Vantrel"},
    {"DotDotIsRefused", "[startup]\nDataPathSubName=..\n", false, "Vantrel"},
    {"DotDotInsideIsRefused", "[startup]\nDataPathSubName=x..y\n", false, "Vantrel"},
    {"BrokenFileKeepsTheDefaults", "\x01\xff[[[\n=\n[startup\nnowindowmenu\n\x00\x7f", false, "Vantrel"},
};

TEST_P(EntryStartupFile, ReadsTheWindowMenuAndTheCompanyFolder) {
  const StartupFileCase& c = GetParam();
  if (c.content) WriteLoose("startup.zif", c.content);
  ReadStartupFile();
  EXPECT_EQ(c.noWindowMenu, g_StartupValues.noWindowMenu);
  EXPECT_STREQ(c.dataPathSubName, g_StartupValues.dataPathSubName);
  char folder[MAX_PATH];
  GetDataFolder(folder, sizeof(folder));
  EXPECT_TRUE(fs::is_directory(appData / c.dataPathSubName / "TycoramaFramewick")) << folder;
}

INSTANTIATE_TEST_SUITE_P(Cases, EntryStartupFile, ::testing::ValuesIn(kStartupFiles),
                         [](const ::testing::TestParamInfo<StartupFileCase>& info) { return info.param.name; });

class EntryInstance : public StartupFixture {};

// A second start in another process finds the lock taken, asks the holder to come forward and ends with
// 0; the holder's message pump restores its minimised window. A start in the same process finds the
// window itself.
TEST_F(EntryInstance, SecondStartHandsOverToTheHolderAndEndsWithZero) {
  WriteSettings("[Display]\nFullScreen=0\n");
  ASSERT_TRUE(StartGame(""));
  HWND window = g_hMainWnd;
  ASSERT_TRUE(PlatformClaimSingleInstance(kWindowClassName, DataFolder().string().c_str()));
  EXPECT_FALSE(PlatformClaimSingleInstance(kWindowClassName, DataFolder().string().c_str()));

  ShowWindow(window, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(window));
  fs::path game = BuildGameFolder() / "TycoramaFramewick";
  std::string command = "XDG_RUNTIME_DIR='" + root.string() + "' XDG_DATA_HOME='" + (root / "xdg").string() +
                        "' '" + game.string() + "' >/dev/null 2>&1";
  int status = std::system(command.c_str());
  EXPECT_EQ(0, status);
  MSG msg;
  for (int i = 0; i < 50 && IsIconic(window); ++i)
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  EXPECT_FALSE(IsIconic(window));

  // In this process the window itself is found.
  ShowWindow(window, SW_MINIMIZE);
  EntryOutcome outcome = EntryOutcome::Ran;
  EXPECT_EQ(0, GameWinMain(GetModuleHandleA(nullptr), nullptr, "", SW_SHOWNORMAL, &outcome));
  EXPECT_EQ(EntryOutcome::HandedOver, outcome);
  for (int i = 0; i < 5; ++i)
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  EXPECT_FALSE(IsIconic(window));
  PlatformReleaseSingleInstance();
}

}  // namespace
}  // namespace startup_test
