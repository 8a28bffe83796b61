// Start-up time: from the game's Init to the first frame the logo screen shows, and to the first frame of
// the title screen, on the shipped data (the link staged beside the built executable), windowed, logging
// off, the frames run as the main loop's passes run them; beside them the bare scene initialisation
// (display, sound, managers) on the same window size, which start-up contains.
#include <benchmark/benchmark.h>

#include <chrono>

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
#include "game/main/GameWiring.h"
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

using Clock = std::chrono::steady_clock;

// The screen a frame belongs to. A screen's first frames are shown from inside its Init (the screen
// transition), while the state manager holds no current state yet: the one being started follows the
// state that was left.
int ScreenBeingShown() {
  if (CGameState* current = g_GameStateMgr.GetCurrentGameState()) return current->GetId();
  switch (g_GameStateMgr.GetPreviousStateId()) {
    case kStateLoading: return kStateLogo;
    case kStateLogo: return kStateTitle;
    default: return -1;
  }
}

// The time each screen first showed a frame in the current start-up.
Clock::time_point g_firstFrame[2];
bool g_seen[2];
void NoteFrame() {
  const int screen = ScreenBeingShown();
  const int slot = screen == kStateLogo ? 0 : screen == kStateTitle ? 1 : -1;
  if (slot < 0 || g_seen[slot]) return;
  g_seen[slot] = true;
  g_firstFrame[slot] = Clock::now();
}

// One start-up timed from the game's Init to the first frame of the logo (slot 0) or of the title (slot 1):
// the main loop's passes run until that frame is shown. The time is set by hand, so the shut-down after
// each start is not counted.
void TimeStartup(benchmark::State& state, int slot) {
  TheSetup();
  PlatformDDrawSetPresentObserver(&NoteFrame);
  WireGame();
  int passes = 0;
  double firstMs = -1;
  for (auto _ : state) {
    g_seen[0] = g_seen[1] = false;
    g_StartupValues = CStartupValues();
    g_GameOptions = CGameOptions();
    const Clock::time_point start = Clock::now();
    bool up = g_GameApp.Init(GetModuleHandleA(nullptr), CGameApp::kTitle, CGameApp::kAppName, "", kWindowFlags,
                             WindowWidth(), WindowHeight());
    CGameState* current = g_GameStateMgr.GetCurrentGameState();
    if (!up || !current || current->GetId() != kStateLogo) {
      state.SkipWithError("start-up did not reach the logo screen");
      StopGame();
      break;
    }
    // Frames run at 60 a second: the logo's 2.2 s and more are well inside this many passes.
    int pass = 0;
    while (!g_seen[slot] && pass < 2000) {
      RunFrame();
      ++pass;
    }
    if (!g_seen[slot]) {
      state.SkipWithError(slot == 0 ? "the logo screen showed no frame" : "the title screen showed no frame");
      StopGame();
      break;
    }
    passes += pass;
    const double seconds = std::chrono::duration<double>(g_firstFrame[slot] - start).count();
    if (firstMs < 0) firstMs = seconds * 1000;
    state.SetIterationTime(seconds);
    StopGame();
  }
  PlatformDDrawSetPresentObserver(nullptr);
  state.counters["passes"] = benchmark::Counter(passes, benchmark::Counter::kAvgIterations);
  // The first start in the process also pays what a process pays once (the display and sound systems'
  // start, memory touched for the first time), as a player's launch does: its time in ms, apart.
  state.counters["first_ms"] = firstMs;
}

void BM_StartupToLogoFrame(benchmark::State& state) { TimeStartup(state, 0); }
BENCHMARK(BM_StartupToLogoFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The title follows the logo's 650 ms transition and its 2,200 ms on screen.
void BM_StartupToTitleFrame(benchmark::State& state) { TimeStartup(state, 1); }
BENCHMARK(BM_StartupToTitleFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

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
