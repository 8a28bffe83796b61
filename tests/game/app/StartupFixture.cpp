#include "StartupFixture.h"

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "RunFolder.h"
#include "game/app/GameApp.h"
#include "game/app/GameFrame.h"
#include "game/app/GameOptions.h"
#include "game/app/GameStartup.h"
#include "game/app/GameState.h"
#include "game/app/GameStateMgr.h"
#include "game/app/StartupValues.h"
#include "game/app/UserMgr.h"
#include "platform/FileWriter.h"
#include "platform/SingleInstance.h"
#include "platform/Win32Debug.h"
#include "platform/Win32Dialog.h"
#include "platform/Win32File.h"
#include "platform/Win32Gdi.h"
#include "platform/Win32Ime.h"
#include "platform/Win32Registry.h"
#include "platform/Win32Shell.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

namespace startup_test {

namespace fs = std::filesystem;

fs::path ShippedData() {
  // The folder the build assembles (ZEK_DATA_REZ in every test's environment), else the one beside the
  // executable of the build that holds this test.
  if (const char* built = std::getenv("ZEK_DATA_REZ")) return fs::path(built);
  return BuildGameFolder() / "TYCORAMAFRAMEWICK.rez";
}

fs::path BuildGameFolder() {
  PlatformSetModulePathOverride(nullptr);
  char self[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, self, sizeof(self));
  return fs::path(self).parent_path().parent_path().parent_path().parent_path() / "game";
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

bool ContainsInOrder(const std::string& text, const std::vector<std::string>& parts, std::string* missing) {
  size_t at = 0;
  for (const std::string& part : parts) {
    size_t found = text.find(part, at);
    if (found == std::string::npos) {
      if (missing) *missing = part;
      return false;
    }
    at = found + part.size();
  }
  return true;
}

namespace {
void CaptureDebugLine(const char* text, void* user) {
  static_cast<std::vector<std::string>*>(user)->push_back(text ? text : "");
}
}  // namespace

void StartupFixture::SetUp() {
  static std::atomic<int> serial{0};
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "-" + info->name();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
  // A folder no other run holds: two test runs at once (two build trees, or repeated runs) must not share
  // one. The path stays short, as the single-instance socket inside it must fit a socket address.
  root = MakeRunFolder("zek-" + std::to_string(serial++) + "-" + name, 40);
  startFolder = fs::current_path();
  exeFolder = root / "exe";
  appData = root / "appdata";
  fs::create_directories(exeFolder);
  fs::create_directories(appData);
  fs::create_directory_symlink(ShippedData(), exeFolder / "TYCORAMAFRAMEWICK.rez");

  g_StartupValues = CStartupValues();
  g_GameOptions = CGameOptions();
  g_bDeveloperMode = 0;
  PlatformFlushMessages();
  PlatformSetModulePathOverride((exeFolder / "TycoramaFramewick").string().c_str());
  PlatformSetSpecialFolderOverride(true, appData.string().c_str());
  PlatformSetDesktopSize(1280, 1024);
  PlatformSetDebugOutputHook(CaptureDebugLine, &debugLines);
  PlatformSetSingleInstanceFolder(root.string().c_str());
  PlatformScriptMessageBoxes({});
  PlatformResetIme();
  // Each test's files are written as in a new process, whatever an earlier test's shut-down closed.
  PlatformReopenFileWrites();
  // A clock that moves ten milliseconds with each reading, so the start's screen transitions end after the
  // same number of steps in every run instead of spinning through their real time. A test that needs
  // another clock sets its own.
  PlatformSetFakeTickClock(true, 1000000, 50);
}

void StartupFixture::TearDown() {
  StopGame();
  PlatformSetFakeTickClock(false);
  SetStartupSceneInitForTest(nullptr);
  PlatformStopScriptingMessageBoxes();
  PlatformSetDebugOutputHook(nullptr, nullptr);
  PlatformSetSingleInstanceFolder(nullptr);
  PlatformSetSpecialFolderOverride(false);
  PlatformSetModulePathOverride(nullptr);
  // Start-up named the registry file in this test's data folder.
  PlatformSetRegistryFile(nullptr);
  PlatformSetDesktopSize(0, 0);
  PlatformSetPaletteDesktop(false);
  PlatformFlushMessages();
  PlatformResetIme();
  g_StartupValues = CStartupValues();
  g_bDeveloperMode = 0;
  std::error_code ignored;
  fs::current_path(startFolder, ignored);
  fs::remove_all(root, ignored);
}

fs::path StartupFixture::DataFolder() const { return appData / "Vantrel" / "TycoramaFramewick"; }

void StartupFixture::WriteSettings(const std::string& text) { WriteFile(SettingsFile(), text); }

void StartupFixture::WriteLoose(const std::string& name, const std::string& text) { WriteFile(exeFolder / name, text); }

void StartupFixture::UseExecutableFolder(const fs::path& folder) {
  PlatformSetModulePathOverride((folder / "TycoramaFramewick").string().c_str());
}

bool StartupFixture::StartGame(const char* commandLine) {
  int width = 1024 + 2 * GetSystemMetrics(SM_CXFRAME);
  int height = 768 + 2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU);
  started = g_GameApp.Init(GetModuleHandleA(nullptr), CGameApp::kTitle, CGameApp::kAppName, commandLine,
                           kWindowFlags, width, height);
  return started;
}

void StartupFixture::StopGame() {
  g_GameApp.Term();
  // The class stays registered after a run; the next start in this process registers it again.
  UnregisterClassA(kWindowClassName, GetModuleHandleA(nullptr));
  started = false;
}

int StartupFixture::CurrentStateId() const {
  CGameState* state = g_GameStateMgr.GetCurrentGameState();
  return state ? state->GetId() : -1;
}

}  // namespace startup_test
