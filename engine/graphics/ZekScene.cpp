/*
 * Builds, shares and tears down the scene's members, and switches the display between window and
 * full screen. Init creates every member, records each in m_owned, then starts them in a fixed
 * order. InitShared borrows most members from a ready parent and builds only the per-scene lists.
 * Drop deletes a member only when its ownership bit is set, so Term and TermShared can run on
 * either kind of scene. The mode switches save and restore the busy counter, and rebuild the
 * screen in the old mode when the new one fails.
 */
#include "engine/graphics/ZekScene.h"

#include "engine/graphics/ZekAniMgr.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekImageSpriteList.h"
#include "engine/graphics/ZekLogicMgr.h"
#include "engine/graphics/ZekPaletteMgr.h"
#include "engine/graphics/ZekPrimaryImage.h"
#include "engine/graphics/ZekScreen.h"
#include "engine/graphics/ZekSpriteList.h"
#include "engine/graphics/ZekTileMapMgr.h"
#include "libs/DSndMgr/GameSoundMgr.h"
#include "libs/DSndMgr/SoundBank.h"
#include "platform/DSound.h"
#include "platform/Win32Window.h"
#include "platform/Win32WindowPlace.h"

namespace {

constexpr DWORD kSoundLevelPriority = 2;  // DSSCL_PRIORITY: the primary buffer may be made

// A new member with id 0 and a back pointer to the scene.
template <typename T>
T* Make(CZekScene* scene) {
  T* member = new T;
  member->m_id = 0;
  member->m_pScene = scene;
  return member;
}

}  // namespace

CZekScene::CZekScene() { CZekSpriteList::ResetFrameClock(); }

CZekScene::~CZekScene() {
  // Qualified so that this class's own Term runs from the destructor.
  CZekScene::Term();
  m_windowMode.Reset();
}

template <typename T>
void CZekScene::Drop(T*& member, uint32_t bit) {
  // The pointer is nulled even when the bit is clear, so borrowed or hand-set members are just
  // forgotten.
  if (m_owned & bit) delete member;
  m_owned &= ~bit;
  member = nullptr;
}

bool CZekScene::Fail(uint32_t code) {
  SetErrorCode(code);
  return false;
}

bool CZekScene::IsReady() const {
  // The pointer checks come before the screen's IsValid call, so a missing screen is never
  // dereferenced.
  return m_pScreen && m_pSpriteList && m_pImageSpriteList && m_pImageSetMgr && m_pLogicMgr && m_pScreen->IsValid() &&
         m_pTileMapMgr;
}

CDirSurf* CZekScene::GetPrimarySurface() const {
  return m_pScreen && m_pScreen->m_pPrimary ? m_pScreen->m_pPrimary->m_pSurface : nullptr;
}

bool CZekScene::Init(HWND window, int width, int height, int depth, uint32_t flags) {
  if (!window) return false;
  // A second Init first releases everything the previous one built.
  Term();
  m_depth = depth;
  m_flags = flags;
  m_hWnd = window;
  m_busy = 1;
  // The window's placement is saved before its style is changed, so that it can be restored later.
  m_windowMode.Save(window, width, height);
  const bool windowed = (flags & kSceneWindowed) != 0;
  if (!windowed) {
    // Full screen takes a borderless style, topmost placement and no menu.
    SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(kFullScreenWindowStyle));
    SetWindowLongA(window, GWL_EXSTYLE, static_cast<LONG>(WS_EX_TOPMOST));
    SetMenu(window, nullptr);
  }

  m_pScreen = Make<CZekScreen>(this);
  m_pSpriteList = Make<CZekSpriteList>(this);
  m_pImageSpriteList = Make<CZekImageSpriteList>(this);
  m_pImageSetMgr = Make<CZekImageSetMgr>(this);
  m_pLogicMgr = Make<CZekLogicMgr>(this);
  m_pPaletteMgr = Make<CZekPaletteMgr>(this);
  m_pTileMapMgr = Make<CZekTileMapMgr>(this);
  m_pSoundBank = new CSoundBank(this, 0, 0);
  m_pAniMgr = Make<CZekAniMgr>(this);
  m_pDDrawMgr = new DDrawMgr;
  m_pDDrawMgr->SetShadowOption((flags & kSceneShadowCopies) != 0);
  m_pSoundMgr = new CGameSoundMgr;
  // Every bit is set before any member starts, so a failure below still lets Term delete every
  // member.
  m_owned = kOwnScreen | kOwnSpriteList | kOwnImageSpriteList | kOwnImageSetMgr | kOwnLogicMgr | kOwnPaletteMgr |
            kOwnTileMapMgr | kOwnSoundBank | kOwnAniMgr | kOwnDDrawMgr | kOwnSoundMgr;

  // Failure codes run 1001 to 1010 in start order, and SetErrorCode keeps the first one.
  if (!m_pSpriteList->Init()) return Fail(1001);
  if (!m_pImageSpriteList->Init()) return Fail(1002);
  if (!m_pImageSetMgr->Init()) return Fail(1003);
  if (!m_pLogicMgr->Init()) return Fail(1004);
  if (!m_pPaletteMgr->Init()) return Fail(1005);
  if (!m_pAniMgr->Init()) return Fail(1006);
  if (!m_pTileMapMgr->Init(width, height)) return Fail(1007);
  if (flags & kSceneTileMapFlag) m_pTileMapMgr->m_flags |= kTileMapSceneFlag;
  // The screen gets depth 0 in a window, matching the desktop.
  if (!m_pScreen->Init(width, height, windowed ? 0 : depth, flags)) return Fail(1008);

  const DWORD soundLevel = (flags & kSceneSoundPriority) ? kSoundLevelPriority : DSSCL_NORMAL;
  // A sound manager that fails to start is deleted. That is fatal only with the sound-required
  // flag; otherwise the scene runs with no sound manager. With the no-sound flag the manager is
  // started and then deleted.
  if (!m_pSoundMgr->Init(window, soundLevel, 0)) {
    Drop(m_pSoundMgr, kOwnSoundMgr);
    if (flags & kSceneSoundRequired) return Fail(1009);
  } else if (flags & kSceneNoSound) {
    Drop(m_pSoundMgr, kOwnSoundMgr);
  }
  // The sound bank is attached even when the sound manager was dropped above.
  if (!m_pSoundBank->AttachManager(true)) return Fail(1010);

  m_busy = 0;
  m_initialised = true;
  return true;
}

bool CZekScene::InitShared(CZekScene* parent) {
  // The parent must be ready and must not be this scene.
  if (!parent || parent == this || !parent->IsReady()) return false;
  // Term runs before the borrowing, so any members this scene owned are released first.
  Term();
  m_pScreen = parent->m_pScreen;
  m_pImageSetMgr = parent->m_pImageSetMgr;
  m_pLogicMgr = parent->m_pLogicMgr;
  m_pPaletteMgr = parent->m_pPaletteMgr;
  m_pDDrawMgr = parent->m_pDDrawMgr;
  m_pSoundMgr = parent->m_pSoundMgr;
  m_pSoundBank = parent->m_pSoundBank;
  m_pAniMgr = parent->m_pAniMgr;
  m_windowMode = parent->m_windowMode;
  m_hWnd = parent->m_hWnd;
  // The shared flag sends this scene's Term to TermShared.
  m_flags = parent->m_flags | kSceneShared;
  m_depth = parent->m_depth;

  m_pSpriteList = Make<CZekSpriteList>(this);
  m_pImageSpriteList = Make<CZekImageSpriteList>(this);
  m_pTileMapMgr = Make<CZekTileMapMgr>(this);
  // Only these three bits are set, so Term never deletes the borrowed members.
  m_owned = kOwnSpriteList | kOwnImageSpriteList | kOwnTileMapMgr;
  if (!m_pSpriteList->Init()) return Fail(1001);
  if (!m_pImageSpriteList->Init()) return Fail(1002);
  const CZekPrimaryImage* primary = m_pScreen->m_pPrimary;
  // The tile map is sized from the parent's primary image.
  if (!primary || !m_pTileMapMgr->Init(primary->m_width, primary->m_height)) return Fail(1007);
  if (m_flags & kSceneTileMapFlag) m_pTileMapMgr->m_flags |= kTileMapSceneFlag;
  m_initialised = true;
  return true;
}

void CZekScene::Term() {
  if (m_flags & kSceneShared) {
    TermShared();
    return;
  }
  m_initialised = false;
  // Only a scene that built its display owns the process-wide handler slot.
  if (m_owned & kOwnDDrawMgr) DDrawMgr::SetRestoreHandler(nullptr);
  // The sound bank goes before the sound manager. The display manager goes last, after the screen
  // whose primary surface belongs to it.
  Drop(m_pTileMapMgr, kOwnTileMapMgr);
  Drop(m_pSoundBank, kOwnSoundBank);
  Drop(m_pSoundMgr, kOwnSoundMgr);
  Drop(m_pScreen, kOwnScreen);
  Drop(m_pSpriteList, kOwnSpriteList);
  Drop(m_pImageSpriteList, kOwnImageSpriteList);
  Drop(m_pImageSetMgr, kOwnImageSetMgr);
  Drop(m_pLogicMgr, kOwnLogicMgr);
  Drop(m_pPaletteMgr, kOwnPaletteMgr);
  Drop(m_pAniMgr, kOwnAniMgr);
  Drop(m_pDDrawMgr, kOwnDDrawMgr);
  if (m_windowMode.m_saved) m_windowMode.Reset();
  m_pLoadProgress = nullptr;
  m_pLoadItem = nullptr;
  // A failed Init leaves the busy flag set; nothing is being built any more.
  m_busy = 0;
}

void CZekScene::TermShared() {
  Drop(m_pTileMapMgr, kOwnTileMapMgr);
  Drop(m_pSpriteList, kOwnSpriteList);
  Drop(m_pImageSpriteList, kOwnImageSpriteList);
  m_pScreen = nullptr;
  m_pImageSetMgr = nullptr;
  m_pLogicMgr = nullptr;
  m_pPaletteMgr = nullptr;
  m_pDDrawMgr = nullptr;
  m_pSoundMgr = nullptr;
  m_pSoundBank = nullptr;
  m_pAniMgr = nullptr;
  m_owned = 0;
  // Unlike Term, TermShared also clears the flags and the error code.
  m_flags = 0;
  m_errorCode = 0;
  m_pLoadProgress = nullptr;
  m_pLoadItem = nullptr;
  m_windowMode.Reset();
  m_initialised = false;
  m_busy = 0;
}

void CZekScene::SetRestoreHandler(DDrawRestoreHandler handler) { DDrawMgr::SetRestoreHandler(handler); }

// m_pScreen must exist. The device is ended with its surfaces kept, and a new device is started by
// the screen's Init.
bool CZekScene::RebuildScreen(int width, int height, int depth) {
  m_pScreen->Term();
  // Mended fault: ending the device deleted every surface, while image sets, copies and dialogs kept
  // pointing at them. They are kept, and made again on the new display with their pixels.
  m_pDDrawMgr->TermKeepingSurfaces(true);
  if (!m_pScreen->Init(width, height, depth, m_flags)) return false;
  // Kept surfaces are remade only after the screen started; when its Init fails they stay kept.
  m_pDDrawMgr->RemakeKeptSurfaces();
  return true;
}

bool CZekScene::SwitchToWindowed() {
  if (m_flags & kSceneShared) return false;
  if (m_flags & kSceneWindowed) return true;
  if (!m_pScreen || !m_pDDrawMgr) return false;
  if (!m_pScreen->m_pPrimary) return false;
  // The previous busy value is put back at the end instead of being cleared.
  const int busy = m_busy;
  m_busy = 1;
  // The size is taken from the primary image before it is rebuilt.
  const int width = m_pScreen->m_pPrimary->m_width, height = m_pScreen->m_pPrimary->m_height;
  // The flag is set before Recreate, so the new screen is built windowed.
  m_flags |= kSceneWindowed;
  // The window stays hidden during the rebuild.
  ShowWindow(m_hWnd, SW_HIDE);
  // The scene's flags go to the new screen, so the background and page options survive the switch.
  const bool ok = m_pScreen->Recreate(m_flags);
  if (ok) {
    // The window style is restored only when the switch worked.
    m_windowMode.LeaveFullScreen();
    m_pScreen->ClearAndPresent(0);
  } else {
    // Mended fault: the scene stayed flagged windowed with no surfaces while it answered ready. It goes
    // back to full screen (the window still has its full-screen style); when even that fails the screen
    // holds no images, so the scene answers not ready.
    m_flags &= ~kSceneWindowed;
    if (RebuildScreen(width, height, m_depth)) {
      ShowWindow(m_hWnd, SW_SHOW);
      m_pScreen->ClearAndPresent(0);
    }
  }
  m_busy = busy;
  return ok;
}

bool CZekScene::SwitchToFullScreen() {
  if (m_flags & kSceneShared) return false;
  if (!(m_flags & kSceneWindowed)) return true;
  if (!m_pScreen || !m_pScreen->m_pPrimary || !m_pDDrawMgr) return false;
  const int busy = m_busy;
  m_busy = 1;
  // The window rectangle is saved before leaving the window, so LeaveFullScreen can bring it back.
  m_windowMode.SaveRect();
  m_flags &= ~kSceneWindowed;
  const int width = m_pScreen->m_pPrimary->m_width, height = m_pScreen->m_pPrimary->m_height;
  ShowWindow(m_hWnd, SW_HIDE);
  bool ok = RebuildScreen(width, height, m_depth);
  if (ok) {
    m_windowMode.EnterFullScreen();
  } else {
    // Without this the display would be gone; the game expects to stay in its old mode.
    m_flags |= kSceneWindowed;
    // Depth 0 rebuilds the windowed screen at the desktop's depth, as Init does. The windowed
    // style is restored whether or not that rebuild worked.
    if (RebuildScreen(width, height, 0)) m_pScreen->ClearAndPresent(0);
    m_windowMode.LeaveFullScreen();
  }
  m_busy = busy;
  return ok;
}

void CZekScene::DrawImageSprites() {
  // Unlike DrawSprites, this runs with a null back-buffer or background image as well.
  if (m_pImageSpriteList && m_pScreen) m_pImageSpriteList->DrawAll(m_pScreen->m_pBack, m_pScreen->m_pBackground);
}

void CZekScene::DrawSprites() {
  if (m_pSpriteList && m_pScreen && m_pScreen->m_pBack) m_pSpriteList->DrawAll(m_pScreen->m_pBack);
}
