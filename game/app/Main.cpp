// Stand-in entry until the game's start-up is built: no start-up file, single-instance check or
// start-up options yet; it sizes the window for a 1024×768 client area and runs the application.

#include <string>

#include "game/app/GameApp.h"
#include "platform/Win32Window.h"

namespace {

constexpr int kClientWidth = 1024;
constexpr int kClientHeight = 768;
// Framed, centred, own device context, no sizing frame.
constexpr DWORD kCreationFlags = ZEKAPP_FRAMED | ZEKAPP_CENTRED | ZEKAPP_OWNDC | ZEKAPP_NO_SIZING_FRAME;

}  // namespace

// 1 after the message loop ended with WM_QUIT, 0 when start-up failed.
int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
  int frameWidth = GetSystemMetrics(SM_CXFRAME);
  int frameHeight = GetSystemMetrics(SM_CYFRAME);
  int captionHeight = GetSystemMetrics(SM_CYCAPTION);
  int menuHeight = GetSystemMetrics(SM_CYMENU);
  int width = kClientWidth + 2 * frameWidth;
  int height = kClientHeight + 2 * frameHeight + captionHeight + menuHeight;
  if (!g_GameApp.Init(instance, CGameApp::kTitle, CGameApp::kAppName, commandLine, kCreationFlags, width, height))
    return 0;
  int result = (int)g_GameApp.Run();
  g_GameApp.Term();
  return result;
}

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  int result = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), SW_SHOWNORMAL);
  return result == 1 ? 0 : 1;
}
