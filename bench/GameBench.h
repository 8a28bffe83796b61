// What the benchmarks that start the whole game share: the build tree's game folder (the shipped data's
// link staged beside the built executable), a private settings folder holding a windowed start, the
// window size of a 1024x768 client area, and the game's shut-down.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/app/GameApp.h"
#include "game/app/GameStartup.h"
#include "platform/Win32File.h"
#include "platform/Win32Shell.h"
#include "platform/Win32Window.h"

namespace gamebench {

// <build>/bench/<name>/<program> -> <build>/game. Found once: after the first set-up the module path
// answers with the game's override instead of this program.
inline std::filesystem::path BuildGameFolder() {
  static const std::filesystem::path folder = [] {
    char self[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, self, sizeof(self));
    return std::filesystem::path(self).parent_path().parent_path().parent_path() / "game";
  }();
  return folder;
}

inline int WindowHeight() {
  return 768 + 2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU);
}
inline int WindowWidth() { return 1024 + 2 * GetSystemMetrics(SM_CXFRAME); }

// The dummy video and audio drivers, the game seen as the build's executable, and a fresh settings folder
// under the temporary folder (named by the benchmark) with a windowed start; removed again at the end.
struct Setup {
  std::filesystem::path root;
  explicit Setup(const char* tempName) {
    namespace fs = std::filesystem;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    root = fs::temp_directory_path() / tempName;
    fs::remove_all(root);
    fs::path data = root / "appdata" / "Vantrel" / "TycoramaFramewick";
    fs::create_directories(data);
    std::ofstream(data / "TycoramaFramewick.ini") << "[Display]\nFullScreen=0\n";
    PlatformSetModulePathOverride((BuildGameFolder() / "TycoramaFramewick").string().c_str());
    PlatformSetSpecialFolderOverride(true, (root / "appdata").string().c_str());
    PlatformSetDesktopSize(1280, 1024);
  }
  ~Setup() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  Setup(const Setup&) = delete;
  Setup& operator=(const Setup&) = delete;
};

// A plain window of the game's window size for the bare-scene references.
inline HWND CreatePlainWindow(const char* className) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = className;
  RegisterClassA(&wc);
  return CreateWindowExA(0, className, "bench", WS_OVERLAPPED, 0, 0, WindowWidth(), WindowHeight(), nullptr, nullptr,
                         nullptr, nullptr);
}

// Shuts the game down and leaves nothing behind for the next start in this process.
inline void StopGame() {
  g_GameApp.Term();
  UnregisterClassA(kWindowClassName, GetModuleHandleA(nullptr));
  PlatformFlushMessages();
}

}  // namespace gamebench
