// Holds the current state and, while a dialog is open over a screen, the suspended screen under it
// (one dialog at a time). States are made by id through a factory and owned by the manager: it tells
// the old and the new state about every change in a fixed order and destroys the states it drops.
//
// Order of calls on a change from A to B: B made → A Leave (B) → A Term, deleted → B Init → B Enter (A).
// On a push of dialog D over A: D made → A Suspend (D) → D Init → D Enter (-1).
// On a pop: D Leave (A) → D Term, deleted → A Resume (D) → A Enter (D).
#pragma once

#include "platform/Win32Types.h"

class CZekState;

// Makes a new state for an id (the three words are 0 here); null when there is none for it.
typedef CZekState* (*ZekStateFactory)(int id, DWORD a, DWORD b, DWORD c);

class CZekStateMgr {
public:
  CZekStateMgr();
  virtual ~CZekStateMgr();

  // Reset, then keeps the factory; true.
  virtual bool Init(ZekStateFactory factory);
  // Destroys the current and the suspended state, then Reset.
  virtual void Term();
  virtual void Reset();
  // Replaces the current state (the open dialog, if any; a suspended screen stays suspended). False for
  // id -1 or an id without a state (nothing changes then), and when the new state's Init fails (then no
  // state is current and the new one is destroyed).
  virtual bool ChangeState(int id, DWORD a, DWORD b, DWORD c);
  // Opens a dialog state over the current one. False for id -1, while a dialog is open, or for an id
  // without a state (nothing changes then). When the dialog's Init fails it is destroyed, the screen
  // stays current and is told Resume (-1), and the result is false.
  virtual bool PushDialog(int id, DWORD a, DWORD b, DWORD c);
  // Closes the dialog and makes the suspended screen current again; false when none is suspended.
  virtual bool PopDialog();
  // A new state from the factory; null without a factory or for an unknown id.
  virtual CZekState* CreateState(int id);
  // Nothing for null; forgets the state if current or suspended, then Term and delete.
  virtual void DestroyState(CZekState* state);

  ZekStateFactory GetFactory() const { return m_pFactory; }
  CZekState* GetCurrentState() const { return m_pCurrentState; }
  CZekState* GetSuspendedState() const { return m_pSuspendedState; }
  // The id of the state the last change left (-1: none).
  int GetPreviousStateId() const { return m_nPreviousStateId; }

protected:
  ZekStateFactory m_pFactory;
  CZekState* m_pCurrentState;
  CZekState* m_pSuspendedState;
  int m_nPreviousStateId;
};
