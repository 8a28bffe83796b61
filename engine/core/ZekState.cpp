/*
 * Base state: Init only records its id and three arguments, and Reset and Term set them back to id
 * -1 and zeros. Every handler is an overridable default. The life-cycle defaults report success.
 * The input defaults, Present and the reserved slots return false, meaning not handled.
 */
#include "engine/core/ZekState.h"

// Calls this class's Reset by name, so the fields start at id -1 and zeros.
CZekState::CZekState() { CZekState::Reset(); }

// Only this class's Term runs from here. A derived state cleans up in its own Term, which the
// manager calls before delete, or in its destructor.
CZekState::~CZekState() { CZekState::Term(); }

bool CZekState::Init(int id, DWORD a, DWORD b, DWORD c) {
  m_nId = id;
  m_nA = a;
  m_nB = b;
  m_nC = c;
  return true;
}

void CZekState::Term() { Reset(); }

void CZekState::Reset() {
  m_nId = -1;
  m_nA = 0;
  m_nB = 0;
  m_nC = 0;
}

// Life-cycle defaults succeed, so a derived state overrides only the steps it needs.
bool CZekState::Enter(int previousId) { return true; }
bool CZekState::Leave(int nextId) { return true; }
bool CZekState::Update() { return true; }
bool CZekState::Reserved7() { return false; }
bool CZekState::Reserved8() { return false; }
bool CZekState::Suspend(int dialogId) { return true; }
bool CZekState::Resume(int dialogId) { return true; }
bool CZekState::OnCommand(WORD notify, WORD id, LPARAM lParam) { return false; }
bool CZekState::Present() { return false; }
bool CZekState::OnChar(WPARAM wParam, LPARAM lParam) { return false; }
bool CZekState::Reserved14() { return false; }
bool CZekState::OnImeChar(WPARAM wParam, LPARAM lParam) { return false; }
bool CZekState::OnUniChar(WPARAM wParam, LPARAM lParam) { return false; }
bool CZekState::OnImeComposition(HWND hwnd, WPARAM wParam, LPARAM lParam) { return false; }
bool CZekState::OnImeStartComposition(HWND hwnd, WPARAM wParam, LPARAM lParam) { return false; }
bool CZekState::OnImeEndComposition(HWND hwnd, WPARAM wParam, LPARAM lParam) { return false; }
bool CZekState::OnKeyDown(WPARAM vk, LPARAM lParam) { return false; }
bool CZekState::Reserved21() { return false; }
bool CZekState::OnKeyUp(WPARAM vk, LPARAM lParam) { return false; }
bool CZekState::Reserved23() { return false; }
bool CZekState::OnMouseMove(WPARAM keys, int x, int y) { return false; }
bool CZekState::OnLButtonDown(WPARAM keys, int x, int y) { return false; }
bool CZekState::OnRButtonDown(WPARAM keys, int x, int y) { return false; }
bool CZekState::OnLButtonUp(WPARAM keys, int x, int y) { return false; }
bool CZekState::OnRButtonUp(WPARAM keys, int x, int y) { return false; }
bool CZekState::OnSpareMouse(WPARAM keys, int x, int y) { return false; }
