// The frame time of a full play screen: the game started on the shipped data (the link staged beside the
// built executable), windowed, a new game on career level 30 (the largest map, 24 plots) chosen as the
// globe chooses a level, past its goals sign, every plot built with a house of the player's; one
// iteration is one frame of the game manager (rules, sprites, bar, present), frame cap off.
// Beside it the floor: the bare present of the 1024x768 back buffer on a window of the same size.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/GameBench.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekScreen.h"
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
#include "game/play/CityMap.h"
#include "game/play/LevelMgr.h"
#include "game/play/PlayState.h"
#include "game/play/Plot.h"
#include "game/play/Property.h"
#include "game/playui/LevelSignMgr.h"
#include "platform/Win32Window.h"

namespace {

using gamebench::WindowHeight;
using gamebench::WindowWidth;

void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  g_GameMgr.Update();
}

constexpr int kLevel = 30;
constexpr int kPlots = 24;

bool RunUntil(bool (*done)(), int frames) {
  for (int i = 0; i < frames && !done(); ++i) Pump();
  return done();
}

bool Playing() {
  auto* play = dynamic_cast<CPlayState*>(g_pPlayState);
  if (play == nullptr) return false;
  if (play->GetSubState() == kSubIntro && g_LevelSignMgr.IsShowing())
    PostMessageA(g_hMainWnd, WM_COMMAND, kCmdSignGoalsContinue, 0);
  return play->GetSubState() == kSubPlaying;
}

bool OnTitle() {
  CGameState* s = g_GameStateMgr.GetCurrentGameState();
  return s != nullptr && s->GetId() == kStateTitle;
}

void BM_FullPlayScreenFrame(benchmark::State& state) {
  gamebench::Setup setup("zek-bench-playframe");
  g_StartupValues = CStartupValues();
  g_GameOptions = CGameOptions();
  WireGame();
  if (!g_GameApp.Init(GetModuleHandleA(nullptr), CGameApp::kTitle, CGameApp::kAppName, "", kWindowFlags,
                      WindowWidth(), WindowHeight())) {
    state.SkipWithError("start-up failed");
    return;
  }
  g_GameMgr.SetFrameRate(0);
  PostMessageA(g_hMainWnd, WM_KEYDOWN, VK_SPACE, 0);
  if (!RunUntil(OnTitle, 2000)) {
    state.SkipWithError("the title was not reached");
  } else {
    // As the globe starts a level: the level to play and the current level, then a new game.
    g_nGameMode = 0;
    g_nCurrentLevel = kLevel;
    g_nLevelToPlay = kLevel;
    PostMessageA(g_hMainWnd, WM_COMMAND, kCmdNewGame, 0);
    if (!RunUntil(Playing, 40000)) {
      state.SkipWithError("the level did not start");
    } else if (g_LevelMgr.GetLevel() != kLevel || g_CityMap.GetPlotCount() != kPlots) {
      const std::string loaded = "career level 30 with 24 plots was asked for; level " +
                                 std::to_string(g_LevelMgr.GetLevel()) + " with " +
                                 std::to_string(g_CityMap.GetPlotCount()) + " plots was loaded";
      state.SkipWithError(loaded.c_str());
    } else {
      // Every plot built: a house of the player's, the six house models in turn.
      int built = 0;
      for (int i = 0; i < g_CityMap.GetPlotCount(); ++i)
        if (g_CityMap.SetupPlot(i, 1 + i % 6, kOwnerPlayer, false, false)) ++built;
      g_CityMap.MarkBackgroundForRedraw();
      for (int i = 0; i < 20; ++i) Pump();
      state.SetLabel("career level 30, " + std::to_string(built) + " plots built");
      for (auto _ : state) Pump();
    }
  }
  gamebench::StopGame();
}
BENCHMARK(BM_FullPlayScreenFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The floor: the back buffer presented to a window of the same size, nothing drawn.
void BM_BareBackBufferPresent(benchmark::State& state) {
  gamebench::Setup setup("zek-bench-playframe");
  HWND window = gamebench::CreatePlainWindow("BenchPlayFrameScene");
  {
    CZekScene scene;
    if (!scene.Init(window, 1024, 768, 16, kSceneWindowed | kSceneShadowCopies)) {
      state.SkipWithError("scene did not start");
    } else {
      for (auto _ : state) scene.m_pScreen->PresentAndRestoreBack();
      scene.Term();
    }
  }
  DestroyWindow(window);
}
BENCHMARK(BM_BareBackBufferPresent)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
