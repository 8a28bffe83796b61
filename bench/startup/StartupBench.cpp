// Start-up time: from the game manager's Init to the first frame the logo screen presents, on the shipped
// data (the link staged beside the built executable), windowed, logging off, the frames run as the main
// loop's idle passes run them; beside it the bare scene initialisation (display, sound, managers) on the
// same window size, which start-up contains.
#include <benchmark/benchmark.h>

#include "bench/GameBench.h"
#include "engine/graphics/ZekScene.h"
#include "game/app/GameApp.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameOptions.h"
#include "game/app/GameStartup.h"
#include "game/app/GameState.h"
#include "game/app/GameStateMgr.h"
#include "game/app/GameWindow.h"
#include "game/app/StartupValues.h"
#include "game/app/StateFactory.h"
#include "platform/DDraw.h"
#include "platform/Win32Window.h"

namespace {

using gamebench::StopGame;
using gamebench::WindowHeight;
using gamebench::WindowWidth;

gamebench::Setup& TheSetup() {
  static gamebench::Setup setup("zek-bench-startup");
  return setup;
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
  HWND window = gamebench::CreatePlainWindow("BenchStartupScene");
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
BENCHMARK(BM_BareSceneInit)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
