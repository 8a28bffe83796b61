// The frame time of a full play screen: the game started on the shipped data (the link staged beside the
// built executable), windowed, a new game on the largest level the data set holds (career level 30 when
// its map is there, else casual map 1), past its goals sign, every plot built with a house of the
// player's; one iteration is one frame of the game manager (rules, sprites, bar, present), frame cap off.
// Beside it the floor: the bare present of the 1024x768 back buffer on a window of the same size.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <string>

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
#include "platform/Win32File.h"
#include "platform/Win32Shell.h"
#include "platform/Win32Window.h"

namespace {

namespace fs = std::filesystem;

// <build>/bench/playframe/bench_playframe -> <build>/game. Found once: after the first set-up the module
// path answers with the game's override instead of this program.
fs::path BuildGameFolder() {
  static const fs::path folder = [] {
    char self[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, self, sizeof(self));
    return fs::path(self).parent_path().parent_path().parent_path() / "game";
  }();
  return folder;
}

int WindowHeight() {
  return 768 + 2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU);
}
int WindowWidth() { return 1024 + 2 * GetSystemMetrics(SM_CXFRAME); }

struct Setup {
  fs::path root;
  Setup() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    root = fs::temp_directory_path() / "zek-bench-playframe";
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
  Setup setup;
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
  g_GameApp.Term();
  UnregisterClassA(kWindowClassName, GetModuleHandleA(nullptr));
  PlatformFlushMessages();
}
BENCHMARK(BM_FullPlayScreenFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The floor: the back buffer presented to a window of the same size, nothing drawn.
void BM_BareBackBufferPresent(benchmark::State& state) {
  Setup setup;
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "BenchPlayFrameScene";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, "BenchPlayFrameScene", "bench", WS_OVERLAPPED, 0, 0, WindowWidth(), WindowHeight(),
                                nullptr, nullptr, nullptr, nullptr);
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
