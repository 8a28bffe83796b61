/*
 * Keeps the frame clock for the idle passes. Update measures the capped time since the previous
 * frame, waits out the rest of the frame period when a rate is set, and counts frames per window.
 * Init needs a window with a handle. Term and Reset clear every field, so IsInitialised turns
 * false. The handlers and UpdateInactive only return false.
 */
#include "engine/core/ZekGameMgr.h"

#include "engine/core/ZekUtil.h"
#include "engine/core/ZekWindow.h"
#include "platform/Win32Time.h"

CZekGameMgr::CZekGameMgr() { CZekGameMgr::Reset(); }

CZekGameMgr::~CZekGameMgr() { CZekGameMgr::Term(); }

bool CZekGameMgr::Init(CZekWindow* window, const char* commandLine) {
  if (!window || !window->GetHandle()) return false;
  m_pWindow = window;
  m_pApp = window->GetApp();
  m_nFrameRate = 0;
  RestartFpsCount(true);
  ResetFrameClock();
  return true;
}

void CZekGameMgr::Term() { Reset(); }

void CZekGameMgr::Reset() {
  m_pWindow = nullptr;
  m_pApp = nullptr;
  m_bUseSleep = 0;
  m_nFps = 0;
  m_nFrameRate = 0;
  m_nFramesCounted = 0;
  m_nFpsWindowStart = 0;
  m_nFramePeriod = 0;
  m_nLastFrameTime = 0;
  m_nFrameDelta = 0;
  m_nLastFrameEnd = 0;
}

bool CZekGameMgr::IsInitialised() { return m_pWindow != nullptr; }

bool CZekGameMgr::Update() {
  // Asks for 1 ms timer resolution for the wait. Update's single return path ends it with
  // timeEndPeriod(1).
  timeBeginPeriod(1);

  DWORD now = timeGetTime();
  // Unsigned subtraction stays right across a wrap of timeGetTime. The cap counts one long gap as
  // at most kMaxFrameDeltaMs.
  m_nFrameDelta = now - m_nLastFrameTime;
  if (m_nFrameDelta > kMaxFrameDeltaMs) m_nFrameDelta = kMaxFrameDeltaMs;
  m_nLastFrameTime = now;

  // A zero frame end is left by ResetFrameClock, so the first frame after it never waits.
  if (m_nFrameRate != 0 && m_nLastFrameEnd != 0) {
    DWORD elapsed = now - m_nLastFrameEnd;
    if (elapsed < m_nFramePeriod) {
      // Example: rate 50 gives a period of 20, so 12 ms since the last frame ended leaves a wait
      // of 8.
      DWORD wait = m_nFramePeriod - elapsed;
      if (m_bUseSleep)
        Sleep(wait);
      else
        WaitMilliseconds(wait);
    }
    // The clock is read again so that the stored frame end includes the wait.
    now = timeGetTime();
  }

  ++m_nFramesCounted;
  // The window is measured from the frame's time before its wait, and the count already includes
  // this frame.
  if (m_nLastFrameTime - m_nFpsWindowStart >= kFpsWindowMs) {
    m_nFps = m_nFramesCounted;
    RestartFpsCount(false);
  }

  m_nLastFrameEnd = now;

  timeEndPeriod(1);
  return true;
}

bool CZekGameMgr::UpdateInactive() { return false; }

bool CZekGameMgr::OnCommand(WORD notify, WORD id, LPARAM lParam) { return false; }
bool CZekGameMgr::OnPaint() { return false; }
bool CZekGameMgr::OnMouseMove(WPARAM keys, int x, int y) { return false; }
bool CZekGameMgr::OnLButtonDown(WPARAM keys, int x, int y) { return false; }
bool CZekGameMgr::OnRButtonDown(WPARAM keys, int x, int y) { return false; }
bool CZekGameMgr::OnLButtonUp(WPARAM keys, int x, int y) { return false; }
bool CZekGameMgr::OnRButtonUp(WPARAM keys, int x, int y) { return false; }
bool CZekGameMgr::OnSpareMouse(WPARAM keys, int x, int y) { return false; }
bool CZekGameMgr::OnSysCommand(WPARAM wParam) { return false; }
bool CZekGameMgr::OnSysKeyDown(WPARAM vk, LPARAM lParam) { return false; }
bool CZekGameMgr::OnKeyDown(WPARAM vk, LPARAM lParam) { return false; }
bool CZekGameMgr::OnKeyUp(WPARAM vk, LPARAM lParam) { return false; }
bool CZekGameMgr::OnChar(WPARAM wParam, LPARAM lParam) { return false; }
bool CZekGameMgr::OnImeChar(WPARAM wParam, LPARAM lParam) { return false; }
bool CZekGameMgr::OnUniChar(WPARAM wParam, LPARAM lParam) { return false; }
bool CZekGameMgr::OnImeComposition(HWND hwnd, WPARAM wParam, LPARAM lParam) { return false; }
bool CZekGameMgr::OnImeStartComposition(HWND hwnd, WPARAM wParam, LPARAM lParam) { return false; }
bool CZekGameMgr::OnImeEndComposition(HWND hwnd, WPARAM wParam, LPARAM lParam) { return false; }

void CZekGameMgr::SetFrameRate(DWORD fps) {
  m_nFrameRate = fps;
  // Integer division: 60 gives 16 ms, and any rate above 1000 gives 0, so Update never waits. A
  // rate of 0 switches the limit off and keeps the old period.
  if (fps != 0) m_nFramePeriod = 1000 / fps;
}

void CZekGameMgr::RestartFpsCount(bool clearFps) {
  m_nFramesCounted = 0;
  m_nFpsWindowStart = timeGetTime();
  if (clearFps) m_nFps = 0;
}

void CZekGameMgr::ResetFrameClock() {
  m_nLastFrameTime = timeGetTime();
  m_nFrameDelta = 0;
  m_nLastFrameEnd = 0;
}
