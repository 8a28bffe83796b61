/*
 * Runs the loading screen. Init paints the loading picture and hooks OnLoadProgress into the main
 * scene, so each loaded item raises a static call count. When the whole-number percent rises, the
 * callback runs the current loading state's Update, which draws the bar at most once per
 * kBarIntervalMs. DrawBar fills straight onto the primary surface and keeps the largest percent
 * drawn, so Draw can repaint the bar after copying the background. Term forces the bar to 100,
 * presents, drops queued clicks and keys, brings the cursor back and unhooks the callback.
 */
#include "game/screens/LoadingState.h"

#include <algorithm>

#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekPrimaryImage.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekScreen.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameState.h"
#include "game/app/GameStateMgr.h"
#include "game/app/StartupValues.h"
#include "game/app/StateFactory.h"
#include "game/screens/ExternalPicture.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

// Static because the scene callback gets no state pointer to count on; Init, Reset and Term set
// both back to 0.
uint32_t CLoadingState::s_nCalls = 0;
int CLoadingState::s_nPercent = 0;

namespace {

// Restores the back buffer from the background picture; false when either image or its surface is
// missing or the blit fails.
bool CopyBackgroundToBack() {
  CZekImage* back = MainScreenImage(kImageBackBuffer);
  CZekImage* background = MainScreenImage(kImageBackground);
  if (!back || !back->m_pSurface || !background || !background->m_pSurface) return false;
  return SUCCEEDED(back->BltFastRect(background, &back->m_rect));
}

// The loop body is empty because PeekMessageA with PM_REMOVE does the removing; it stops after max
// messages or as soon as none of that type is queued.
void DropQueued(HWND window, UINT message, int max) {
  MSG msg;
  for (int i = 0; i < max && PeekMessageA(&msg, window, message, message, PM_REMOVE); ++i) {
  }
}

}  // namespace

CLoadingState::CLoadingState() { CLoadingState::Reset(); }

int CLoadingState::PercentOf(uint32_t calls) {
  // Done in 64 bits so calls × 100 cannot overflow; e.g. 1390 calls gives 139000 / 2779 = 50, and
  // anything past 2779 calls is held at 100.
  const uint64_t percent = uint64_t{calls} * 100 / kExpectedLoads;
  return static_cast<int>(std::min<uint64_t>(percent, 100));
}

RECT CLoadingState::BarRect(int percent) {
  percent = std::clamp(percent, 0, 100);
  // The +1 turns the inclusive pixel edges into exclusive ones; at 50 percent right is 330 + 182 +
  // 1 = 513, and at 0 a one-pixel column is still filled.
  return RECT{kBarLeft, kBarTop, kBarLeft + kBarWidth * percent / 100 + 1, kBarBottom + 1};
}

void CLoadingState::SetCallCount(uint32_t calls) {
  s_nCalls = calls;
  s_nPercent = PercentOf(calls);
}

void CLoadingState::OnLoadProgress(CZekScene*) {
  // Stops at UINT32_MAX instead of wrapping, so the percent cannot drop back to 0.
  if (s_nCalls < UINT32_MAX) ++s_nCalls;
  const int percent = PercentOf(s_nCalls);
  // Only a rise in whole percent goes on to draw; with 2779 expected loads about 28 calls share
  // each step.
  if (percent <= s_nPercent) return;
  s_nPercent = percent;
  CGameState* current = g_GameStateMgr.GetCurrentGameState();
  // The id is checked because the callback stays in the scene and may fire while another state is
  // current.
  if (current && current->GetId() == kStateLoading) current->Update();
}

bool CLoadingState::FullScreen() const { return g_pMainScene && !(g_pMainScene->m_flags & kSceneWindowed); }

bool CLoadingState::Init(int id, DWORD a, DWORD b, DWORD c) {
  if (!CGameState::Init(id, a, b, c)) return false;
  s_nCalls = 0;
  s_nPercent = 0;
  // Only in a window; in full screen the cursor is hidden further down instead.
  if (!FullScreen()) SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  if (!LoadExternalPicture(g_StartupValues.externalLoadingScreen)) ShowScreenImage("Loading", kTargetBackground, false);
  Draw(0);
  if (g_pMainScene) g_pMainScene->m_pLoadProgress = &CLoadingState::OnLoadProgress;
  if (FullScreen()) {
    // ShowCursor keeps a display count; calling until it goes negative hides the cursor however
    // often it was shown before.
    while (ShowCursor(FALSE) >= 0) {
    }
    m_bCursorHidden = true;
  }
  return true;
}

void CLoadingState::Term() {
  // DrawBar bypasses Update's 50 ms limit, so the full bar appears even if the last update was
  // skipped.
  DrawBar(100);
  Sleep(kEndPauseMs);
  if (IsMainSceneReady() && !g_bDrawingSuspended) PresentMainScreen();
  Sleep(kEndPauseMs);
  const HWND window = g_GameMgr.GetMainWindow();
  DropQueued(window, WM_LBUTTONDOWN, kFlushMax);
  DropQueued(window, WM_KEYDOWN, kFlushMax);
  if (m_bCursorHidden) {
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    // Raises the display count until it is non-negative, the reverse of the loop in Init.
    while (ShowCursor(TRUE) < 0) {
    }
  }
  CGameState::Term();
  // Cleared only while it still points at this callback, so one installed since is left alone.
  if (g_pMainScene && g_pMainScene->m_pLoadProgress == &CLoadingState::OnLoadProgress)
    g_pMainScene->m_pLoadProgress = nullptr;
  Reset();
}

void CLoadingState::Reset() {
  s_nCalls = 0;
  s_nPercent = 0;
  m_nDrawnPercent = 0;
  m_nBarDraws = 0;
  m_nLastBarTime = 0;
  m_bBarDrawn = false;
  m_bCursorHidden = false;
  CGameState::Reset();
}

bool CLoadingState::Update() {
  const DWORD now = timeGetTime();
  // Unsigned subtraction keeps the interval right across a wrap of timeGetTime; the first call
  // always draws because m_bBarDrawn starts false.
  if (m_bBarDrawn && now - m_nLastBarTime < kBarIntervalMs) return true;
  m_nLastBarTime = now;
  m_bBarDrawn = true;
  DrawBar(s_nPercent);
  return true;
}

bool CLoadingState::Draw(DWORD flag) {
  if (!IsMainSceneReady() || g_bDrawingSuspended) return false;
  CopyBackgroundToBack();
  // A nonzero flag leaves the back buffer filled without presenting it.
  if (!flag) PresentMainScreen();
  // The bar lives only on the visible page, so a present covers it; it is drawn again at the last
  // percent.
  if (m_nDrawnPercent > 0) DrawBar(m_nDrawnPercent);
  return true;
}

bool CLoadingState::DrawBar(int percent) {
  // The percent is stored before the readiness checks, so a skipped draw still raises the floor
  // the bar cannot fall below.
  percent = std::max(std::clamp(percent, 0, 100), m_nDrawnPercent);
  m_nDrawnPercent = percent;
  if (!IsMainSceneReady() || g_bDrawingSuspended) return false;
  CZekScreen* screen = g_pMainScene->m_pScreen;
  CZekPrimaryImage* primary = screen ? screen->m_pPrimary : nullptr;
  if (!primary || !primary->m_pSurface) return false;
  RECT bar = BarRect(percent);
  // In a window the client-area coordinates are shifted by the client origin on screen before
  // filling the primary surface.
  if (g_pMainScene->m_flags & kSceneWindowed) {
    POINT origin{0, 0};
    if (!ClientToScreen(g_pMainScene->m_hWnd, &origin)) return false;
    bar.left += origin.x;
    bar.right += origin.x;
    bar.top += origin.y;
    bar.bottom += origin.y;
  }
  ++m_nBarDraws;
  return SUCCEEDED(primary->m_pSurface->FillRect(&bar, PackColour(0, 220, 15)));
}
