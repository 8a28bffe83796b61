/*
 * Runs the screens: one current state and at most one screen suspended under a single dialog.
 * States come from the factory by id, get Init with their arguments, and then Enter. A state that
 * goes away gets Leave, then DestroyState calls Term and deletes it. PushDialog suspends the
 * screen under a dialog, and PopDialog destroys the dialog and resumes the screen.
 */
#include "engine/core/ZekStateMgr.h"

#include "engine/core/ZekState.h"

CZekStateMgr::CZekStateMgr() { CZekStateMgr::Reset(); }

CZekStateMgr::~CZekStateMgr() { CZekStateMgr::Term(); }

bool CZekStateMgr::Init(ZekStateFactory factory) {
  Reset();
  m_pFactory = factory;
  return true;
}

void CZekStateMgr::Term() {
  if (m_pCurrentState) DestroyState(m_pCurrentState);
  if (m_pSuspendedState) DestroyState(m_pSuspendedState);
  Reset();
}

void CZekStateMgr::Reset() {
  m_pFactory = nullptr;
  m_pCurrentState = nullptr;
  m_pSuspendedState = nullptr;
  m_nPreviousStateId = -1;
}

bool CZekStateMgr::ChangeState(int id, DWORD a, DWORD b, DWORD c) {
  if (id == -1) return false;
  // The next state is made before the current one is left, so a factory failure leaves the current
  // state running.
  CZekState* next = CreateState(id);
  if (!next) return false;

  int previousId = -1;
  if (m_pCurrentState) {
    previousId = m_pCurrentState->GetId();
    m_pCurrentState->Leave(id);
    DestroyState(m_pCurrentState);
    m_pCurrentState = nullptr;
  }
  m_nPreviousStateId = previousId;

  if (!next->Init(id, a, b, c)) {
    // Nothing may keep a state that never started: it is released here, and no state is current.
    DestroyState(next);
    return false;
  }
  m_pCurrentState = next;
  next->Enter(previousId);
  return true;
}

bool CZekStateMgr::PushDialog(int id, DWORD a, DWORD b, DWORD c) {
  // There is only one dialog level: a second push while a screen is suspended fails.
  if (id == -1 || m_pSuspendedState) return false;
  CZekState* dialog = CreateState(id);
  if (!dialog) return false;

  if (m_pCurrentState) {
    m_pSuspendedState = m_pCurrentState;
    m_pCurrentState->Suspend(id);
  }
  if (!dialog->Init(id, a, b, c)) {
    // The screen was already told Suspend: give it back its place and a Resume that names no dialog, so
    // it is current and not also recorded as suspended.
    DestroyState(dialog);
    CZekState* screen = m_pSuspendedState;
    m_pSuspendedState = nullptr;
    if (screen) screen->Resume(-1);
    return false;
  }
  m_pCurrentState = dialog;
  dialog->Enter(-1);
  return true;
}

bool CZekStateMgr::PopDialog() {
  if (!m_pSuspendedState) return false;
  int dialogId = -1;
  if (m_pCurrentState) {
    dialogId = m_pCurrentState->GetId();
    m_pCurrentState->Leave(m_pSuspendedState->GetId());
    DestroyState(m_pCurrentState);
  }
  m_pCurrentState = m_pSuspendedState;
  m_pSuspendedState = nullptr;
  // The screen gets Resume and then Enter, both naming the closed dialog.
  m_pCurrentState->Resume(dialogId);
  m_pCurrentState->Enter(dialogId);
  return true;
}

CZekState* CZekStateMgr::CreateState(int id) {
  if (!m_pFactory) return nullptr;
  // The factory gets only the id; the arguments reach the state through Init.
  return m_pFactory(id, 0, 0, 0);
}

void CZekStateMgr::DestroyState(CZekState* state) {
  if (!state) return;
  // The manager's pointers to the state are cleared before it is deleted, so neither is left
  // pointing at the freed state.
  if (m_pCurrentState == state) m_pCurrentState = nullptr;
  if (m_pSuspendedState == state) m_pSuspendedState = nullptr;
  state->Term();
  delete state;
}
