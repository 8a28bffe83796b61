/*
 * Resets the play tests' globals, drives frames and routes posted sub-state commands back to the
 * play state. ReadySceneScope swaps g_pMainScene for a scene that answers ready, then restores it.
 * Frame moves the frame time, game clock and fake ticks by the same ms, runs Update, then passes
 * the posted commands to OnPosted. Play, Frame and RunUntilPlaying dereference g_pPlayState, so
 * EnterPlay must succeed first.
 */
#include "PlayLevelFixture.h"

#include "game/app/GameFrame.h"
#include "game/app/GameStateMgr.h"
#include "game/app/SaveGame.h"
#include "game/app/StateFactory.h"
#include "game/app/User.h"
#include "game/app/UserMgr.h"
#include "game/play/LevelMgr.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/PlayView.h"
#include "platform/Win32Time.h"

// The ready scene shares the fixture scene's sprite list and logic manager instead of having its
// own.
ReadySceneScope::ReadySceneScope() : m_pFixtureScene(g_pMainScene) {
  m_ready.m_pSpriteList = m_pFixtureScene->m_pSpriteList;
  m_ready.m_pLogicMgr = m_pFixtureScene->m_pLogicMgr;
  m_ready.m_initialised = true;
  g_pMainScene = &m_ready;
}

ReadySceneScope::~ReadySceneScope() {
  g_pMainScene = m_pFixtureScene;
  m_ready.m_pSpriteList = nullptr;
  m_ready.m_pLogicMgr = nullptr;
}

// ResetPlayWorld turns auto-save back on once Term has ended the state.
void PlayLevelFixture::TearDown() {
  g_bNoAutoSave = 1;
  g_GameStateMgr.Term();
  ResetPlayWorld();
  TakeCommands();
  GameStateFixture::TearDown();
}

void PlayLevelFixture::ResetPlayWorld() {
  g_nGameMode = 0;
  g_nLevelToPlay = 1;
  g_nCurrentLevel = 1;
  g_nCurrentCasualMap = 1;
  g_bBetweenLevels = 0;
  g_bNoAutoSave = 0;
  g_SavedGames.LoadPending = 0;
  g_SavedGames.WriteSnapshot = nullptr;
  g_nStoredSaveLength = 0;
  g_nGameClock = 0;
  g_nFrameTime = 0;
  g_nMapClickDeadline = 0;
  g_UserMgr.Clear();
  g_CurrentUser.Reset();
  g_LevelMgr = CLevelMgr();
}

CPlayState* PlayLevelFixture::Play() { return static_cast<CPlayState*>(g_pPlayState); }

bool PlayLevelFixture::EnterPlay(int mode) {
  g_nGameMode = static_cast<DWORD>(mode);
  return g_GameStateMgr.ChangeState(kStatePlay, 0, 0, 0) && Play() != nullptr;
}

void PlayLevelFixture::Frame(DWORD ms) {
  g_nFrameTime = ms;
  g_nGameClock += ms;
  PlatformAdvanceFakeTicks(ms);
  Play()->Update();
  for (const MSG& m : TakeCommands()) OnPosted(m);
}

// Clicks at (100, 100) on frames 50, 100, …, only while the level sign shows.
bool PlayLevelFixture::RunUntilPlaying(int maxFrames, DWORD ms, bool clickSign) {
  for (int i = 0; i < maxFrames && Play()->GetSubState() != kSubPlaying; ++i) {
    Frame(ms);
    if (clickSign && i % 50 == 49 && PlayView().IsLevelSignShowing()) {
      Play()->OnLButtonDown(0, 100, 100);
      Play()->OnLButtonUp(0, 100, 100);
    }
  }
  return Play()->GetSubState() == kSubPlaying;
}

bool PlayLevelFixture::IsSubStateCommand(WORD id) {
  return id == kCmdPlaySubState || id == kCmdPlayJumpSubState || id == kCmdPlayScheduleSubState;
}

void PlayLevelFixture::OnPosted(const MSG& m) {
  // The low word of wParam is the command id; lParam is passed through as its parameter.
  const WORD id = LOWORD(m.wParam);
  if (Play() != nullptr && IsSubStateCommand(id)) Play()->OnCommand(0, id, m.lParam);
}
