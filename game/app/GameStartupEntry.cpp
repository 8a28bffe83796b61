// The process entry's steps: the start-up file, one instance only, the advanced start-up options, the
// window size and the hand-over to the application object.
#include <cstdio>
#include <cstring>

#include "engine/core/ZekInfo.h"
#include "engine/core/ZekWindow.h"
#include "game/app/DataFolder.h"
#include "game/app/GameApp.h"
#include "game/app/GameStartup.h"
#include "game/app/MessageBoxes.h"
#include "game/app/StartupDialogs.h"
#include "game/app/StartupValues.h"
#include "platform/SingleInstance.h"
#include "platform/Win32Debug.h"
#include "platform/Win32Dialog.h"
#include "platform/Win32File.h"
#include "platform/Win32Gdi.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

namespace {

constexpr int kClientWidth = 1024;
constexpr int kClientHeight = 768;
// The options dialog's answer for Cancel.
constexpr int kOptionsCancelled = 2;

// Step 3: a window of the class in this process, or the lock held by another process, means another
// game runs; it is brought forward and this start ends.
bool HandOverToRunningInstance(const char* dataFolder) {
  if (HWND running = FindWindowA(kWindowClassName, CGameApp::kTitle)) {
    if (IsIconic(running))
      PostMessageA(running, WM_SYSCOMMAND, SC_RESTORE, 0);
    else
      SetForegroundWindow(running);
    return true;
  }
  if (PlatformClaimSingleInstance(kWindowClassName, dataFolder)) return false;
  PlatformSignalRunningInstance(kWindowClassName, dataFolder);
  return true;
}

// Step 6: the desktop's text metrics and the system metrics.
bool KeepDesktopMetrics() {
  CStartupValues& v = g_StartupValues;
  HWND desktop = GetDesktopWindow();
  HDC dc = GetDC(desktop);
  if (!dc) return false;
  TEXTMETRICA metrics{};
  BOOL ok = GetTextMetricsA(dc, &metrics);
  if (!ReleaseDC(desktop, dc) || !ok) return false;
  v.textLineHeight = metrics.tmHeight + metrics.tmExternalLeading;
  v.averageCharWidth = metrics.tmAveCharWidth;
  v.screenWidth = GetSystemMetrics(SM_CXSCREEN);
  v.screenHeight = GetSystemMetrics(SM_CYSCREEN);
  v.menuHeight = GetSystemMetrics(SM_CYMENU);
  v.captionHeight = GetSystemMetrics(SM_CYCAPTION);
  v.frameWidth = GetSystemMetrics(SM_CXFRAME);
  v.frameHeight = GetSystemMetrics(SM_CYFRAME);
  return true;
}

}  // namespace

bool ReadStartupFile() {
  CZekInfo info;
  char folder[256] = "";
  GetExecutableFolder(folder, sizeof(folder));
  char path[sizeof(folder) + 16];
  std::snprintf(path, sizeof(path), "%sstartup.zif", folder);
  // Without the executable's folder a bare name would read the working folder: the built-in copy answers.
  if (!folder[0] || !info.Load(path, nullptr, nullptr)) {
    info.Free();
    if (!info.LoadFromResource("STARTUP", "ZIFFILE", nullptr)) return false;
  }
  CStartupValues& v = g_StartupValues;
  v.noWindowMenu = info.GetBool("STARTUP", nullptr, nullptr, "nowindowmenu", v.noWindowMenu);
  if (const char* subName = info.GetString("STARTUP", nullptr, nullptr, "DataPathSubName", nullptr))
    SetDataPathSubName(subName);
  return true;
}

bool WantsStartupOptions(const char* commandLine) {
  if (GetAsyncKeyState(VK_SHIFT) & 0x8000) return true;
  return commandLine && (std::strstr(commandLine, "-ADV") || std::strstr(commandLine, "-adv"));
}

void ComputeWindowSize(bool noWindowMenu, int* width, int* height, DWORD* flags) {
  const CStartupValues& v = g_StartupValues;
  *width = kClientWidth + 2 * v.frameWidth;
  *height = kClientHeight + 2 * v.frameHeight + v.captionHeight + (noWindowMenu ? 0 : v.menuHeight);
  *flags = noWindowMenu ? kWindowFlagsNoMenu : kWindowFlags;
}

int GameWinMain(HINSTANCE instance, HINSTANCE /*previous*/, const char* commandLine, int /*show*/,
                EntryOutcome* outcome) {
  EntryOutcome ignored;
  EntryOutcome& how = outcome ? *outcome : ignored;
  how = EntryOutcome::Failed;
  CStartupValues& v = g_StartupValues;

  // 1, 2. Instance handle and the start-up file.
  v.instance = instance;
  ReadStartupFile();

  // The lock, the options dialog's settings and everything after live in the data folder: without one
  // the start ends here, before anything could be written to the working folder.
  char dataFolder[MAX_PATH] = "";
  if (!GetDataFolder(dataFolder, sizeof(dataFolder))) {
    OutputDebugStringA("ERROR - No folder for the settings, saved games and log\n");
    ShowSystemBox(kNoDataFolderText, "TYCORAMA Framewick Edition", nullptr, MB_OK | MB_ICONERROR);
    return 0;
  }

  // 3, 4. One instance only.
  if (HandOverToRunningInstance(dataFolder)) {
    how = EntryOutcome::HandedOver;
    return 0;
  }
  Sleep(100);

  // 5. Advanced start-up options.
  if (WantsStartupOptions(commandLine) && ShowStartupOptions() == kOptionsCancelled) {
    PlatformReleaseSingleInstance();
    how = EntryOutcome::Cancelled;
    return 0;
  }

  // 6, 7. Metrics and the window's size.
  if (!KeepDesktopMetrics()) {
    PlatformReleaseSingleInstance();
    return 0;
  }
  int width = 0, height = 0;
  DWORD flags = 0;
  ComputeWindowSize(v.noWindowMenu, &width, &height, &flags);

  // 8, 9. The application runs the game.
  char line[1024];
  std::snprintf(line, sizeof(line), "%s", commandLine ? commandLine : "");
  if (!g_GameApp.Init(instance, CGameApp::kTitle, CGameApp::kAppName, line, flags, width, height)) {
    // What a failed start left (the accelerator table) goes now, not from the global's destructor after
    // the platform's own globals are gone.
    g_GameApp.Term();
    PlatformReleaseSingleInstance();
    return 0;
  }
  v.mainWindow = g_GameApp.GetWindow() ? g_GameApp.GetWindow()->GetHandle() : nullptr;
  ArmGameShutdownOnExit();
  int result = static_cast<int>(g_GameApp.Run());
  g_GameApp.Term();
  PlatformReleaseSingleInstance();
  how = EntryOutcome::Ran;
  return result;
}

int ExitStatusFor(EntryOutcome outcome, int result) {
  switch (outcome) {
    case EntryOutcome::Ran:
      return result == 1 ? 0 : 1;
    case EntryOutcome::HandedOver:
    case EntryOutcome::Cancelled:
      return 0;
    case EntryOutcome::Failed:
      break;
  }
  return 1;
}
