/*
 * Holds the state every control shares. Init and Reset set and clear that state, Update advances
 * the attention flash that Flash starts, and the helpers move the rectangle and centre or post
 * commands to the control's window. Init leaves the window handle and user value untouched, and
 * only Reset clears them, so they are set separately from Init.
 */
#include "engine/graphics/ZekGuiCtrl.h"

#include "engine/graphics/ZekGuiMgr.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

namespace {
constexpr DWORD kMaxFlashStep = 100;
}

// Inside the destructor, the virtual Reset that Term calls resolves to this class's own, so a
// derived Reset does not run here.
CZekGuiCtrl::~CZekGuiCtrl() { CZekGuiCtrl::Term(); }

bool CZekGuiCtrl::Init(int32_t id, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t soundNumber,
                       uint32_t flags) {
  m_id = id;
  m_rect = RECT{left, top, right, bottom};
  m_soundNumber = soundNumber;
  m_flags = flags | kGuiDirty;
  m_flashRemaining = 0;
  m_flashPeriod = 0;
  m_flashNextChange = 0;
  // The flash's time base starts here, because Update moves it only while a flash runs.
  m_flashLastTick = GetTickCount();
  // Example: left 10 and right 21 give centre x 15.
  m_centreX = left + (right - left) / 2;
  m_centreY = top + (bottom - top) / 2;
  return true;
}

void CZekGuiCtrl::Term() { Reset(); }

void CZekGuiCtrl::Reset() {
  m_id = -1;
  m_rect = RECT{-1, -1, -1, -1};
  m_centreX = -1;
  m_centreY = -1;
  m_flags = 0;
  m_hWnd = nullptr;
  m_pUserValue = nullptr;
  m_soundNumber = 0;
  m_flashRemaining = 0;
  m_flashPeriod = 0;
  m_flashNextChange = 0;
  m_flashLastTick = 0;
}

bool CZekGuiCtrl::OnMouseMove(WPARAM, int32_t, int32_t) {
  if ((m_flags & kGuiHoverable) == 0) return false;
  m_flags |= kGuiHovered | kGuiDirty;
  return true;
}

bool CZekGuiCtrl::OnLButtonDown(WPARAM, int32_t, int32_t) { return false; }
bool CZekGuiCtrl::OnRButtonDown(WPARAM, int32_t, int32_t) { return false; }
bool CZekGuiCtrl::OnLButtonUp(WPARAM, int32_t, int32_t) { return false; }
bool CZekGuiCtrl::OnRButtonUp(WPARAM, int32_t, int32_t) { return false; }
bool CZekGuiCtrl::OnLButtonDblClk(WPARAM, int32_t, int32_t) { return false; }
bool CZekGuiCtrl::OnKeyDown(WPARAM, LPARAM) { return false; }

void CZekGuiCtrl::SetPressed(bool) { m_flags |= kGuiDirty; }

// The flash step (UpdateHighlight to the screens); the control's own name is kept.
bool CZekGuiCtrl::Update() {
  // With no flash running the tick is not recorded, so the first step of a later flash can see a
  // long gap, which the cap below limits.
  if (m_flashRemaining == 0) return true;
  const DWORD now = GetTickCount();
  // Unsigned subtraction keeps dt right across a wrap of GetTickCount.
  DWORD dt = now - m_flashLastTick;
  // A stall advances the flash by at most 100 ms per call.
  if (dt > kMaxFlashStep) dt = kMaxFlashStep;
  m_flashLastTick = now;
  if (dt >= m_flashRemaining) {
    m_flashRemaining = 0;
    m_flags &= ~kGuiHighlight;
    m_flags |= kGuiDirty;
    return true;
  }
  m_flashRemaining -= dt;
  // Example with period 50 and 250 ms left: a 100 ms step leaves 150, toggles the highlight and
  // restarts the phase at a full 50, dropping the part of dt past the toggle. A period of 0
  // toggles at every step.
  if (dt >= m_flashNextChange) {
    m_flags ^= kGuiHighlight;
    m_flags |= kGuiDirty;
    m_flashNextChange = m_flashPeriod;
  } else {
    m_flashNextChange -= dt;
  }
  return true;
}

bool CZekGuiCtrl::Draw() { return false; }

bool CZekGuiCtrl::PlaySound(bool isHover) {
  if (m_pUserValue == nullptr || m_soundNumber == 0) return false;
  if (isHover) return true;
  return m_pUserValue->PlayGuiSound(m_soundNumber, 0);
}

void CZekGuiCtrl::SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom, bool recentre) {
  m_rect = RECT{left, top, right, bottom};
  // Without recentre, the centre where image controls draw no longer follows the rectangle.
  if (recentre) {
    m_centreX = left + (right - left) / 2;
    m_centreY = top + (bottom - top) / 2;
  }
}

// SetOffset to the screens that use it; the control's own name is kept.
void CZekGuiCtrl::MoveCentre(int32_t x, int32_t y, bool moveRect) {
  // Example: moving the centre from (15, 20) to (25, 20) shifts the rectangle 10 to the right.
  const int32_t dx = x - m_centreX;
  const int32_t dy = y - m_centreY;
  m_centreX = x;
  m_centreY = y;
  if (moveRect) {
    m_rect.left += dx;
    m_rect.right += dx;
    m_rect.top += dy;
    m_rect.bottom += dy;
  }
}

void CZekGuiCtrl::Flash(uint32_t duration, uint32_t period) {
  // The highlight bit and the tick are left as they are; a duration of 0 stops the flash without
  // clearing the highlight.
  m_flashRemaining = duration;
  m_flashPeriod = period;
  m_flashNextChange = period;
}

bool CZekGuiCtrl::PostCommand(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_hWnd == nullptr) return false;
  // True means the message was queued, not that it was handled.
  return PostMessageA(m_hWnd, message, wParam, lParam) != FALSE;
}
