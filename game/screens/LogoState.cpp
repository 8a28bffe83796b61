/*
 * Drives the five logo screens from one table. The state id picks the picture and the candidate
 * next state. Init shows the picture with the box-grow transition and sets an end time. MoveOn
 * posts the state-change command once, whether the timer, a key or a click triggers it. Draw only
 * copies the background picture to the back buffer and presents it.
 */
#include "game/screens/LogoState.h"

#include "engine/graphics/ZekImage.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameState.h"
#include "game/app/StartupValues.h"
#include "game/app/StateFactory.h"
#include "game/screens/ScreenTransition.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

namespace {

struct LogoRow {
  int id;
  const char* picture;
  int next;  // the logo that follows when its build key is on
};

// Each next field is only a candidate: when that logo's build key is off, NextStateAfter goes to
// the title, so a disabled logo ends the chain rather than being skipped over.
constexpr LogoRow kLogos[] = {
    {kStateLogo, "Logo", kStateLogo2},
    {kStateLogo2, "Logo2", kStateLogo3},
    {kStateLogo3, "Logo3", kStateLogo4},
    {kStateLogo4, "Logo4", kStateLogo5},
    {kStateLogo5, "Logo5", kStateTitle},
};

const LogoRow* FindLogo(int id) {
  for (const LogoRow& row : kLogos)
    if (row.id == id) return &row;
  return nullptr;
}

// The build key of each logo after the first: DO_LOGO_2 .. DO_LOGO_5.
bool LogoWanted(int id) {
  // doLogo is indexed by logo number; entries 0 and 1 are not read here.
  switch (id) {
    case kStateLogo2: return g_StartupValues.doLogo[2];
    case kStateLogo3: return g_StartupValues.doLogo[3];
    case kStateLogo4: return g_StartupValues.doLogo[4];
    case kStateLogo5: return g_StartupValues.doLogo[5];
    default: return false;
  }
}

bool CopyBackgroundToBack() {
  CZekImage* back = MainScreenImage(kImageBackBuffer);
  CZekImage* background = MainScreenImage(kImageBackground);
  if (!back || !back->m_pSurface || !background || !background->m_pSurface) return false;
  return SUCCEEDED(back->BltFastRect(background, &back->m_rect));
}

}  // namespace

CLogoState::CLogoState() { CLogoState::Reset(); }

int CLogoState::NextStateAfter(int id) {
  const LogoRow* row = FindLogo(id);
  // LOGO5's next is already the title, and an id not in the table has no row; both give the title.
  if (!row || row->next == kStateTitle) return kStateTitle;
  return LogoWanted(row->next) ? row->next : kStateTitle;
}

const char* CLogoState::PictureOf(int id) {
  const LogoRow* row = FindLogo(id);
  return row ? row->picture : nullptr;
}

bool CLogoState::Init(int id, DWORD a, DWORD b, DWORD c) {
  if (!CGameState::Init(id, a, b, c)) return false;
  const char* picture = PictureOf(id);
  // The transition plays only when every step succeeds; otherwise the screen simply waits out its
  // time.
  if (picture && ShowScreenImage(picture, kTargetBackground, false) && IsMainSceneReady() && !g_bDrawingSuspended &&
      CopyBackgroundToBack())
    PlayScreenTransition(kTransitionMs, kTransitionBoxGrow);
  m_nNextState = NextStateAfter(id);
  m_nEndTime = GetTickCount() + kShowMs;
  return true;
}

void CLogoState::Term() {
  CGameState::Term();
  Reset();
}

void CLogoState::Reset() {
  m_nNextState = kStateTitle;
  m_nEndTime = 0;
  m_bPosted = false;
  CGameState::Reset();
}

// Compared by signed difference, so an end time past the tick counter's wrap is still ahead.
bool CLogoState::Update() {
  if (static_cast<int32_t>(GetTickCount() - m_nEndTime) >= 0) MoveOn();
  return true;
}

bool CLogoState::OnKeyDown(WPARAM vk, LPARAM) {
  // Any other key still returns true, so it is consumed without effect.
  if (vk == VK_SPACE || vk == VK_ESCAPE) MoveOn();
  return true;
}

bool CLogoState::OnLButtonDown(WPARAM, int, int) {
  MoveOn();
  return true;
}

bool CLogoState::Draw(DWORD full) {
  if (!IsMainSceneReady() || g_bDrawingSuspended || !CopyBackgroundToBack()) return false;
  if (!full) PresentMainScreen();
  return true;
}

void CLogoState::MoveOn() {
  // Blocks further posts from later timer ticks, keys or clicks until the change is handled; Reset
  // clears it.
  if (m_bPosted) return;
  m_bPosted = true;
  // The next state's id travels in lParam.
  PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, kCmdChangeState, static_cast<LPARAM>(m_nNextState));
}
