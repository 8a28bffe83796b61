/*
 * Sets up dialog tests over a screen scene. A local factory makes a painting BelowScreen for PLAY
 * and TITLE and hands every other state id to g_GameHooks. SetUp first resets the globals the
 * dialogs read, then makes a data folder and the profile "Ann", and then starts the game state
 * manager with that factory. TearDown stops the manager before it undoes the globals. The helpers
 * add frames in memory, make the screen below current, push a dialog, write a saved game and read
 * back the posted WM_COMMAND pairs.
 */
#include "DialogSceneFixture.h"

#include <cstdio>

#include "GameStateFixture.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "game/app/GameFrame.h"
#include "game/app/GameHooks.h"
#include "game/app/GameStateMgr.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/StartupValues.h"
#include "game/app/StateFactory.h"
#include "game/app/User.h"
#include "game/app/UserMgr.h"
#include "game/screens/DialogLayer.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "platform/Win32File.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

// Counts BelowScreen draws with a nonzero flag; SetUp sets it back to 0 before each test.
int DialogSceneFixture::s_belowDraws = 0;

namespace {

class BelowScreen : public CGameState {
public:
  // Only a nonzero flag counts as a full draw. Every call still paints the back buffer grey and
  // returns true.
  bool Draw(DWORD flag) override {
    if (flag) ++DialogSceneFixture::s_belowDraws;
    // With no back buffer image the fill is skipped and the draw still reports success.
    if (CZekImage* back = MainScreenImage(kImageBackBuffer)) back->m_pSurface->Fill(0x808080);
    return true;
  }
  bool Update() override { return true; }
};

// Only PLAY and TITLE become a BelowScreen, reset before it is returned. The three DWORD arguments
// are ignored. Any other id comes from g_GameHooks.CreateState.
CZekState* Factory(int id, DWORD a, DWORD b, DWORD c) {
  if (id == kStatePlay || id == kStateTitle) {
    auto* s = new BelowScreen();
    s->Reset();
    return s;
  }
  return g_GameHooks.CreateState(id);
}

}  // namespace

void DialogSceneFixture::SetUp() {
  ScreenSceneFixture::SetUp();
  // Each read of the clock moves it on 16 ms, so a fade ends after a few passes.
  PlatformSetFakeTickClock(true, kClockStart, 16);
  s_belowDraws = 0;
  ResetMessageBoxRequest();
  g_bMessageBoxFadeIn = false;
  g_bCrossFadePending = false;
  g_nDialogResult = 0;
  g_nGameMode = 0;
  dataFolder = root / "data";
  std::filesystem::create_directories(dataFolder);
  // The trailing "/" makes the stored value a folder prefix; snprintf cuts off a path that is
  // longer than the buffer.
  std::snprintf(g_StartupValues.dataFolder, sizeof(g_StartupValues.dataFolder), "%s/", dataFolder.c_str());
  g_UserMgr.Clear();
  g_CurrentUser.Reset();
  // A failed ASSERT returns from SetUp early, so the manager is then never started.
  ASSERT_TRUE(g_UserMgr.AddUser("Ann", true));
  ASSERT_TRUE(g_GameStateMgr.Init(Factory));
  // Drains the commands posted during Init, so the first Posted call only sees what the test
  // causes.
  GameStateFixture::TakeCommands();
}

// Term comes before Init(nullptr), so the states made by Factory are gone before the factory is
// cleared. SetUp sets g_bMessageBoxFadeIn to false; TearDown sets it back to true.
void DialogSceneFixture::TearDown() {
  g_GameStateMgr.Term();
  g_GameStateMgr.Init(nullptr);
  ResetMessageBoxRequest();
  g_bMessageBoxFadeIn = true;
  g_bCrossFadePending = false;
  g_UserMgr.Clear();
  g_CurrentUser.Reset();
  g_StartupValues.dataFolder[0] = 0;
  g_nGameMode = 0;
  GameStateFixture::TakeCommands();
  ScreenSceneFixture::TearDown();
}

void DialogSceneFixture::Frame(const char* set, int frame, int w, int h, uint32_t colour) {
  // An existing frame is kept as it is, without a new colour and without a second copy.
  if (scene.m_pImageSetMgr->FindFrame(set, frame)) return;
  CZekFrameImage* image = scene.m_pImageSetMgr->AddBlankFrame(w, h, set, frame, false);
  ASSERT_NE(image, nullptr);
  image->m_pSurface->Fill(colour);
}

void DialogSceneFixture::Button(const char* set, int w, int h) {
  // Frames 1 to 4 get colours 0x200001 to 0x200004, so each frame of a button differs.
  for (int n = 1; n <= 4; ++n) Frame(set, n, w, h, 0x200000u + static_cast<uint32_t>(n));
}

void DialogSceneFixture::EnterBelow(int stateId) {
  ASSERT_TRUE(g_GameStateMgr.ChangeState(stateId, 0, 0, 0));
  GameStateFixture::TakeCommands();
}

// Returns nullptr when the push fails or when the current state afterwards has a different id.
CGameState* DialogSceneFixture::Open(int stateId) {
  if (!g_GameStateMgr.PushDialog(stateId, 0, 0, 0)) return nullptr;
  CGameState* dialog = Current();
  return dialog && dialog->GetId() == stateId ? dialog : nullptr;
}

CGameState* DialogSceneFixture::Current() const { return g_GameStateMgr.GetCurrentGameState(); }

void DialogSceneFixture::WriteSave(int mode) {
  char path[MAX_PATH];
  ASSERT_TRUE(g_CurrentUser.GetSaveFilePath(path, mode));
  // Write takes a path under root, so the absolute save path is made relative first. The file
  // holds the single byte 1.
  Write(std::filesystem::path(path).lexically_relative(root).string(), fixtures::Bytes{1});
}

std::vector<std::pair<WORD, LPARAM>> DialogSceneFixture::Posted() {
  std::vector<std::pair<WORD, LPARAM>> out;
  // LOWORD of wParam is the command id; lParam is passed through unchanged.
  for (const MSG& m : GameStateFixture::TakeCommands()) out.emplace_back(LOWORD(m.wParam), m.lParam);
  return out;
}
