// The base of every screen and modal dialog. A state keeps its id and the three arguments of Init (the
// game uses the third as a flag word) and offers one virtual handler for each kind of input the game
// manager forwards. Input handlers return "handled": true consumes the input; the base ones return false.
// The state manager drives the life-cycle calls (Init, Enter, Leave, Suspend, Resume, Term).
#pragma once

#include "platform/Win32Types.h"

class CZekState {
public:
  CZekState();
  virtual ~CZekState();

  // Keeps id, a, b and c; true. A derived state returns false when it cannot start.
  virtual bool Init(int id, DWORD a, DWORD b, DWORD c);
  virtual void Term();
  // id -1, arguments 0.
  virtual void Reset();
  // Becomes current; previousId is the state left behind (-1: none, or this is a dialog).
  virtual bool Enter(int previousId);
  virtual bool Leave(int nextId);
  virtual bool Update();
  // Two slots kept so the handlers after them keep their numbers.
  virtual bool Reserved7();
  virtual bool Reserved8();
  // A dialog opens over this state / the dialog dialogId has closed (-1: it could not be opened).
  virtual bool Suspend(int dialogId);
  virtual bool Resume(int dialogId);
  virtual bool OnCommand(WORD notify, WORD id, LPARAM lParam);
  // Draws and presents the frame itself; false leaves that to the game.
  virtual bool Present();
  virtual bool OnChar(WPARAM wParam, LPARAM lParam);
  virtual bool Reserved14();
  virtual bool OnImeChar(WPARAM wParam, LPARAM lParam);
  virtual bool OnUniChar(WPARAM wParam, LPARAM lParam);
  virtual bool OnImeComposition(HWND hwnd, WPARAM wParam, LPARAM lParam);
  virtual bool OnImeStartComposition(HWND hwnd, WPARAM wParam, LPARAM lParam);
  virtual bool OnImeEndComposition(HWND hwnd, WPARAM wParam, LPARAM lParam);
  virtual bool OnKeyDown(WPARAM vk, LPARAM lParam);
  virtual bool Reserved21();
  // Not routed by the game manager.
  virtual bool OnKeyUp(WPARAM vk, LPARAM lParam);
  virtual bool Reserved23();
  virtual bool OnMouseMove(WPARAM keys, int x, int y);
  virtual bool OnLButtonDown(WPARAM keys, int x, int y);
  virtual bool OnRButtonDown(WPARAM keys, int x, int y);
  virtual bool OnLButtonUp(WPARAM keys, int x, int y);
  virtual bool OnRButtonUp(WPARAM keys, int x, int y);
  virtual bool OnSpareMouse(WPARAM keys, int x, int y);

  int GetId() const { return m_nId; }
  DWORD GetA() const { return m_nA; }
  DWORD GetB() const { return m_nB; }
  DWORD GetC() const { return m_nC; }

protected:
  int m_nId;  // -1: none
  DWORD m_nA;
  DWORD m_nB;
  DWORD m_nC;
};
