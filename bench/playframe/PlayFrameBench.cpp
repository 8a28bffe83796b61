// The frame time of a full play screen: the game started on the shipped data (the link staged beside the
// built executable), windowed, a new game on the largest level the data set holds (career level 30 when
// its map is there, else casual map 1), past its goals sign, every plot built with a house of the
// player's; one iteration is one frame of the game manager (rules, sprites, bar, present), frame cap off.
// Beside it the floor: the bare present of the 1024x768 back buffer on a window of the same size.
#include <benchmark/benchmark.h>

#include <filesystem>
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
#include "game/play/CityMap.h"
#include "game/play/LevelMgr.h"
#include "game/play/PlayState.h"
#include "game/play/Plot.h"
#include "game/play/Property.h"
#include "game/playui/LevelSignMgr.h"
#include "platform/Win32Window.h"

namespace {

namespace fs = std::filesystem;
using gamebench::BuildGameFolder;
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
  if (!g_GameApp.Init(GetModuleHandleA(nullptr), CGameApp::kTitle, CGameApp::kAppName, "", kWindowFlags,
                      WindowWidth(), WindowHeight())) {
    state.SkipWithError("start-up failed");
    return;
  }
  g_GameMgr.SetFrameRate(0);
  const bool level30 = fs::exists(BuildGameFolder() / "TYCORAMAFRAMEWICK.rez" / "MAPS" / "PLOTS" / "LEVEL30.ZIF");
  PostMessageA(g_hMainWnd, WM_KEYDOWN, VK_SPACE, 0);
  if (!RunUntil(OnTitle, 2000)) {
    state.SkipWithError("the title was not reached");
  } else {
    g_nGameMode = level30 ? 0 : 1;
    g_nCurrentLevel = level30 ? 30 : 1;
    g_nCurrentCasualMap = 1;
    PostMessageA(g_hMainWnd, WM_COMMAND, kCmdNewGame, 0);
    if (!RunUntil(Playing, 40000)) {
      state.SkipWithError("the level did not start");
    } else {
      // Every plot built: a house of the player's, the six house models in turn.
      int built = 0;
      for (int i = 0; i < g_CityMap.GetPlotCount(); ++i)
        if (g_CityMap.SetupPlot(i, 1 + i % 6, kOwnerPlayer, false, false)) ++built;
      g_CityMap.MarkBackgroundForRedraw();
      for (int i = 0; i < 20; ++i) Pump();
      state.SetLabel(std::string(level30 ? "career level 30" : "casual map 1") + ", " + std::to_string(built) +
                     " plots built");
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
