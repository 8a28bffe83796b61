#include "game/screens/ScreenTransition.h"

#include <algorithm>

#include "engine/core/RandomPicker.h"
#include "engine/core/ZekUtil.h"
#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekPrimaryImage.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekScreen.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/app/GameState.h"
#include "libs/DSndMgr/GameSoundMgr.h"
#include "platform/DDraw.h"
#include "platform/Win32Time.h"

namespace {

constexpr int kRight = kTransitionScreenWidth - 1;
constexpr int kBottom = kTransitionScreenHeight - 1;
constexpr int kCentreX = kTransitionScreenWidth / 2;
constexpr int kCentreY = kTransitionScreenHeight / 2;
constexpr int kTileCount = kTransitionTileColumns * kTransitionTileRows;

void (*g_pWait)(DWORD ms) = nullptr;
// Shared by every transition, so the first step of one counts the time since the last step of the one
// before (limited like any step).
DWORD g_nLastStepTime = 0;

void UpdateSound() {
  if (g_pMainScene && g_pMainScene->m_pSoundMgr) g_pMainScene->m_pSoundMgr->Update(static_cast<DWORD>(-1));
}

// One wipe: the copies onto the visible page with presents held, and the paced presents.
class CWipe {
public:
  CWipe(CZekPrimaryImage* primary, CZekImage* back) : m_pPrimary(primary), m_pBack(back) {
    m_nLastPresent = timeGetTime();
    PlatformDDrawHoldPresents(true);
  }
  // Ending the hold shows what the last copies changed.
  ~CWipe() { PlatformDDrawHoldPresents(false); }

  // The inclusive rectangle (x1, y1)-(x2, y2) of the back buffer onto the same place of the visible page,
  // cut to the back buffer (a smaller screen gets the part that lies on it); nothing when it is empty.
  void Copy(int x1, int y1, int x2, int y2) {
    x2 = std::min(x2, m_pBack->m_width - 1);
    y2 = std::min(y2, m_pBack->m_height - 1);
    if (x2 < x1 || y2 < y1) return;
    const RECT rect{x1, y1, x2 + 1, y2 + 1};
    m_pPrimary->PresentRect(m_pBack, &rect);
  }
  void Row(int y) { Copy(0, y, kRight, y); }
  void Column(int x) { Copy(x, 0, x, kBottom); }
  // Counted from the end of the last present: a present that costs more than the interval must not make
  // every later step present too.
  void PresentIfDue() {
    if (timeGetTime() - m_nLastPresent < kTransitionPresentIntervalMs) return;
    PlatformDDrawShowHeldPages();
    m_nLastPresent = timeGetTime();
  }
  void Step(DWORD ms) {
    WaitTransitionStep(ms);
    PresentIfDue();
  }

private:
  CZekPrimaryImage* m_pPrimary;
  CZekImage* m_pBack;
  DWORD m_nLastPresent = 0;
};

// The box grows one pixel on each side per step from the centre point. It reaches the top and bottom
// after 384 steps and the right edge before the last: each edge stops at the screen's border, so all 513
// steps copy lines inside the screen.
void BoxGrow(CWipe& wipe, DWORD d) {
  const DWORD wait = d >> 9;
  for (int k = 0; k <= kCentreX; ++k) {
    const int left = std::max(kCentreX - k, 0);
    const int right = std::min(kCentreX + k, kRight);
    const int top = std::max(kCentreY - k, 0);
    const int bottom = std::min(kCentreY + k, kBottom);
    wipe.Copy(left, top, right, top);
    wipe.Copy(left, bottom, right, bottom);
    wipe.Copy(left, top, left, bottom);
    wipe.Copy(right, top, right, bottom);
    wipe.Step(wait);
  }
}

// Four edges move in from the border, each copied while it lies in its own half. The edges have all met
// after 512 steps; the steps after that would copy nothing and only double the wipe's length, so the
// wipe ends there.
void BoxClose(CWipe& wipe, DWORD d) {
  const DWORD wait = d >> 9;
  for (int i = 0; i < kCentreX; ++i) {
    const int left = i, right = kRight - i, top = i, bottom = kBottom - i;
    if (left < kCentreX) wipe.Column(left);
    if (right >= kCentreX) wipe.Column(right);
    if (top < kCentreY) wipe.Row(top);
    if (bottom >= kCentreY) wipe.Row(bottom);
    wipe.Step(wait);
  }
}

void ColumnsOut(CWipe& wipe, DWORD d) {
  const DWORD wait = d >> 9;
  wipe.Column(kCentreX);
  for (int s = 0; s < kCentreX; ++s) {
    wipe.Column(kCentreX - 1 - s);
    if (kCentreX + 1 + s <= kRight) wipe.Column(kCentreX + 1 + s);
    wipe.Step(wait);
  }
}

void ColumnsIn(CWipe& wipe, DWORD d) {
  const DWORD wait = d >> 9;
  for (int s = 0; s < kCentreX; ++s) {
    wipe.Column(s);
    wipe.Column(kRight - s);
    wipe.Step(wait);
  }
}

void RowsIn(CWipe& wipe, DWORD d) {
  const DWORD wait = d / kCentreY;
  for (int s = 0; s < kCentreY; ++s) {
    wipe.Row(s);
    wipe.Row(kBottom - s);
    wipe.Step(wait);
  }
}

void RowsOut(CWipe& wipe, DWORD d) {
  const DWORD wait = d / kCentreY;
  wipe.Row(kCentreY);
  for (int s = 0; s < kCentreY; ++s) {
    wipe.Row(kCentreY - 1 - s);
    if (kCentreY + 1 + s <= kBottom) wipe.Row(kCentreY + 1 + s);
    wipe.Step(wait);
  }
}

// The tiles in a random order; how many are shown follows the time linearly from 100 ms after the start
// (none) to 100 ms + d (all). The screen is not a whole number of tiles: the strip right of x 1000 and
// below y 750 is left to the next full present.
void TileDissolve(CWipe& wipe, DWORD d) {
  static CRandomPicker picker;
  if (!picker.Init(0, kTileCount - 1)) return;
  const DWORD start = timeGetTime();
  int shown = 0;
  while (shown < kTileCount) {
    const DWORD elapsed = timeGetTime() - start;
    const int due = InterpolateInt(static_cast<int>(kTransitionTileDelayMs),
                                   static_cast<int>(kTransitionTileDelayMs + d), 0, kTileCount,
                                   static_cast<int>(std::min<DWORD>(elapsed, kTransitionTileDelayMs + d)));
    for (; shown < due; ++shown) {
      const int tile = picker.Next(0, false);
      const int x = (tile % kTransitionTileColumns) * kTransitionTileWidth;
      const int y = (tile / kTransitionTileColumns) * kTransitionTileHeight;
      wipe.Copy(x, y, x + kTransitionTileWidth - 1, y + kTransitionTileHeight - 1);
      UpdateSound();
    }
    wipe.PresentIfDue();
    if (shown < kTileCount) (g_pWait ? g_pWait : WaitMilliseconds)(1);
  }
}

}  // namespace

void SetTransitionWaiter(void (*wait)(DWORD ms)) { g_pWait = wait; }

void WaitTransitionStep(DWORD ms) {
  const DWORD spent = std::min<DWORD>(timeGetTime() - g_nLastStepTime, kTransitionMaxStepCreditMs);
  if (ms > spent) (g_pWait ? g_pWait : WaitMilliseconds)(ms - spent);
  g_nLastStepTime = timeGetTime();
  UpdateSound();
}

void PlayScreenTransition(DWORD durationMs, int pattern) {
  if (durationMs == 0 || pattern < kTransitionRandom || pattern > kTransitionTileDissolve) return;
  if (!IsMainSceneReady() || g_bDrawingSuspended) return;
  CZekScreen* screen = g_pMainScene->m_pScreen;
  CZekPrimaryImage* primary = screen ? screen->m_pPrimary : nullptr;
  CZekImage* back = screen ? screen->m_pBack : nullptr;
  if (!primary || !primary->m_pSurface || !back || !back->m_pSurface) return;
  Sleep(10);
  Sleep(0);
  if (pattern == kTransitionRandom) pattern = RandomRange(1, kTransitionPatternCount);
  CWipe wipe(primary, back);
  switch (pattern) {
    case kTransitionBoxGrow: BoxGrow(wipe, durationMs); break;
    case kTransitionBoxClose: BoxClose(wipe, durationMs); break;
    case kTransitionColumnsOut: ColumnsOut(wipe, durationMs); break;
    case kTransitionColumnsIn: ColumnsIn(wipe, durationMs); break;
    case kTransitionRowsIn: RowsIn(wipe, durationMs); break;
    case kTransitionRowsOut: RowsOut(wipe, durationMs); break;
    default: TileDissolve(wipe, durationMs); break;
  }
}
