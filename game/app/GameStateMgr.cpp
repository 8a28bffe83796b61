/*
 * Creates states through an optional factory or the game hooks, and finishes start-up loading
 * before most screens and every dialog open.
 */
#include "game/app/GameStateMgr.h"

#include "game/app/GameHooks.h"
#include "game/app/GameState.h"
#include "game/app/StartupLoader.h"

CGameStateMgr g_GameStateMgr;

CZekState* CGameStateMgr::CreateState(int id) {
  // A factory given to Init takes precedence and is called with the id and three zero arguments.
  if (m_pFactory) return m_pFactory(id, 0, 0, 0);
  return g_GameHooks.CreateState(id);
}

bool CGameStateMgr::ChangeState(int id, DWORD a, DWORD b, DWORD c) {
  // Ids that RunsBeforeStartupLoads accepts change state without waiting.
  if (!RunsBeforeStartupLoads(id)) g_StartupLoader.Finish();
  return CZekStateMgr::ChangeState(id, a, b, c);
}

bool CGameStateMgr::PushDialog(int id, DWORD a, DWORD b, DWORD c) {
  g_StartupLoader.Finish();
  return CZekStateMgr::PushDialog(id, a, b, c);
}

CGameState* CGameStateMgr::GetCurrentGameState() const { return static_cast<CGameState*>(m_pCurrentState); }

CGameState* CGameStateMgr::GetSuspendedGameState() const { return static_cast<CGameState*>(m_pSuspendedState); }
