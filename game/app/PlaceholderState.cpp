/*
 * Placeholder screens show their background picture. Placeholder dialogs save the game clock and
 * put it back when they end, and close on Escape or Enter.
 */
#include "game/app/PlaceholderState.h"

#include "engine/graphics/ZekImage.h"
#include "game/app/GameFrame.h"
#include "game/app/GameHooks.h"
#include "game/app/GameStateMgr.h"
#include "game/app/StateFactory.h"
#include "platform/Win32Window.h"

bool CPlaceholderState::Init(int id, DWORD a, DWORD b, DWORD c) {
  // The base Init must succeed first; if it fails, no picture is shown.
  if (!CGameState::Init(id, a, b, c)) return false;
  ShowScreenImage(GetName(), kTargetBackground, false);
  return true;
}

bool CPlaceholderDialogState::Init(int id, DWORD a, DWORD b, DWORD c) {
  // The clock is saved before the base Init, so Term restores it even when that Init fails.
  m_nSavedGameClock = g_nGameClock;
  m_bClockSaved = true;
  return CPlaceholderState::Init(id, a, b, c);
}

void CPlaceholderDialogState::Term() {
  if (m_bClockSaved) g_nGameClock = m_nSavedGameClock;
  // Clearing the flag keeps a second Term from writing an old clock back.
  m_bClockSaved = false;
  CPlaceholderState::Term();
}

// Closing destroys this state: nothing of it is touched after PopDialog.
bool CPlaceholderDialogState::OnKeyDown(WPARAM vk, LPARAM lParam) {
  // Other keys return false and stay unhandled.
  if (vk != VK_ESCAPE && vk != VK_RETURN) return false;
  g_GameStateMgr.PopDialog();
  return true;
}
