// Start-up time: from the game manager's Init to the first frame the logo screen presents, on the shipped
// data (the link staged beside the built executable), windowed, logging off, the frames run as the main
// loop's idle passes run them; beside it the bare scene initialisation (display, sound, managers) on the
// same window size, which start-up contains.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/ZekWindow.h"
#include "engine/graphics/ZekScene.h"
#include "game/app/GameApp.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameOptions.h"
#include "game/app/GameStartup.h"
#include "game/app/GameState.h"
#include "game/app/GameStateMgr.h"
#include "game/app/GameWindow.h"
#include "platform/DDraw.h"
#include "game/app/StartupValues.h"
#include "game/app/StateFactory.h"
#include "platform/Win32File.h"
#include "platform/Win32Shell.h"
#include "platform/Win32Window.h"

namespace {

namespace fs = std::filesystem;

// The build tree's game folder, from this program's path (<build>/bench/startup/bench_startup).
fs::path BuildGameFolder() {
  char self[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, self, sizeof(self));
  return fs::path(self).parent_path().parent_path().parent_path() / "game";
}

struct Setup {
  fs::path root;
  Setup() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    root = fs::temp_directory_path() / "zek-bench-startup";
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
    fs::remove_all(root, ignored);
  }
};

Setup& TheSetup() {
  static Setup setup;
  return setup;
}

int WindowHeight() {
  return 768 + 2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU);
}
int WindowWidth() { return 1024 + 2 * GetSystemMetrics(SM_CXFRAME); }

void StopGame() {
  g_GameApp.Term();
  UnregisterClassA(kWindowClassName, GetModuleHandleA(nullptr));
  PlatformFlushMessages();
}


// One pass of the main loop with nothing but the frame to run: queued messages, then the game manager's Update.
void RunFrame() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  if (g_GameApp.IsRunning()) g_GameMgr.Update();
}

void BM_StartupToFirstFrame(benchmark::State& state) {
  TheSetup();
  int frames = 0;
  for (auto _ : state) {
    g_StartupValues = CStartupValues();
    g_GameOptions = CGameOptions();
    bool up = g_GameApp.Init(GetModuleHandleA(nullptr), CGameApp::kTitle, CGameApp::kAppName, "", kWindowFlags,
                             WindowWidth(), WindowHeight());
    CGameState* current = g_GameStateMgr.GetCurrentGameState();
    if (!up || !current || current->GetId() != kStateLogo) {
      state.SkipWithError("start-up did not reach the logo screen");
      StopGame();
      break;
    }
    const int presented = PlatformDDrawPresentCount();
    int pass = 0;
    while (PlatformDDrawPresentCount() == presented && pass < 1000) {
      RunFrame();
      ++pass;
    }
    if (PlatformDDrawPresentCount() == presented) {
      state.SkipWithError("the logo screen presented no frame");
      StopGame();
      break;
    }
    frames += pass;
    state.PauseTiming();
    StopGame();
    state.ResumeTiming();
  }
  state.counters["passes"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// The reference: one scene initialisation in a window of the same size, with its Term.
void BM_BareSceneInit(benchmark::State& state) {
  TheSetup();
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "BenchStartupScene";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, "BenchStartupScene", "bench", WS_OVERLAPPED, 0, 0, WindowWidth(), WindowHeight(),
                                nullptr, nullptr, nullptr, nullptr);
  for (auto _ : state) {
    CZekScene scene;
    if (!scene.Init(window, 1024, 768, 16, kSceneWindowed | kSceneShadowCopies | kSceneCapLogicWait |
                                                kSceneSoundPriority)) {
      state.SkipWithError("scene did not start");
      break;
    }
    scene.Term();
  }
  DestroyWindow(window);
}
BENCHMARK(BM_BareSceneInit)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
