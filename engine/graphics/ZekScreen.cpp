/*
 * Holds a scene's three display images (the visible primary, the back buffer the frame is drawn
 * on, and the background the back buffer is restored from) and runs their life cycle. Init builds
 * them in order, primary, back, then background, and drops all three on the first failure.
 * Recreate and Restore rebuild or recover them after the display changes. The remaining calls move
 * pixels between them: capture the visible screen, save or redraw the background, and present.
 */
#include "engine/graphics/ZekScreen.h"

#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekPrimaryImage.h"
#include "engine/graphics/ZekScene.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "platform/Win32Window.h"
#include "platform/Win32WindowPlace.h"

// The qualified call runs this class's Term, as a destructor must.
CZekScreen::~CZekScreen() { CZekScreen::Term(); }

bool CZekScreen::IsValid() const { return m_pPrimary && m_pBack && m_pBackground; }

void CZekScreen::Term() {
  delete m_pPrimary;
  delete m_pBack;
  delete m_pBackground;
  m_pPrimary = nullptr;
  m_pBack = nullptr;
  m_pBackground = nullptr;
}

// Init starts from Term, so calling it again on a live screen replaces the old images rather than
// leaking them.
bool CZekScreen::Init(int width, int height, int depth, uint32_t flags) {
  Term();
  m_pPrimary = new CZekPrimaryImage;
  m_pBack = new CZekImage;
  m_pBackground = new CZekImage;
  // Element ids 0, 1 and 2 go to primary, back and background in that order, and each image shares
  // the screen's scene.
  CZekElement* images[3] = {m_pPrimary, m_pBack, m_pBackground};
  for (int32_t id = 0; id < 3; ++id) {
    images[id]->m_id = id;
    images[id]->m_pScene = m_pScene;
  }
  // A failed step drops all three images, so a screen without its surfaces never answers valid.
  if (!m_pPrimary->Create(width, height, depth)) {
    if (m_pScene) m_pScene->SetErrorCode(2001);
    Term();
    return false;
  }
  // In windowed mode the back and background take the primary's depth, whatever depth was asked
  // for, so their pixel format follows the desktop's.
  if (m_pScene && (m_pScene->m_flags & kSceneWindowed)) depth = m_pPrimary->m_depth;
  if (!m_pBack->Create(width, height, depth, 0)) {
    if (m_pScene) m_pScene->SetErrorCode(2002);
    Term();
    return false;
  }
  // With this flag the background object stays, but it has no surface; BackgroundUsable then
  // answers false.
  if (flags & kSceneNoBackground) return true;
  if (!m_pBackground->Create(width, height, depth, 0)) {
    if (m_pScene) m_pScene->SetErrorCode(2003);
    Term();
    return false;
  }
  return true;
}

bool CZekScreen::Recreate(uint32_t flags) {
  if (!m_pPrimary) return false;
  // The size and depth are read before Term deletes the primary they come from.
  const int width = m_pPrimary->m_width, height = m_pPrimary->m_height, depth = m_pPrimary->m_depth;
  Term();
  DDrawMgr* mgr = m_pScene ? m_pScene->m_pDDrawMgr : nullptr;
  // The surfaces the game holds outlive the device and come back on the new one (see the scene's switch).
  if (mgr) mgr->TermKeepingSurfaces(true);
  if (!Init(width, height, depth, flags)) return false;
  if (mgr) mgr->RemakeKeptSurfaces();
  return true;
}

bool CZekScreen::Restore() {
  if (!IsValid() || !m_pPrimary->RestorePrimary()) return false;
  // Both restores run before the results are combined, so a failed back buffer still lets the
  // background be restored.
  const bool back = m_pBack->RestoreIfLost();
  const bool background = m_pBackground->RestoreIfLost();
  return back && background;
}

bool CZekScreen::LoadBufferImage(const char* fileName, int which) {
  CZekImage* image = which == 2 ? m_pBackground : m_pBack;
  return image && image->LoadFromFile(fileName);
}

bool CZekScreen::LoadBufferImageRes(CRezItem* resource, int which) {
  CZekImage* image = which == 2 ? m_pBackground : m_pBack;
  return image && image->LoadFromRes(resource);
}

// A null source or destination rectangle in Blt means the whole surface, so the full-screen
// capture stretches all of the primary into the image.
bool CZekScreen::CaptureScreen(CZekImage* image) {
  if (!m_pPrimary || !m_pPrimary->m_pSurface || !image || !image->m_pSurface) return false;
  // In windowed mode the primary surface is the whole desktop, so the client rectangle is moved
  // into screen coordinates. For example, client (0, 0, 640, 480) at origin (100, 50) becomes
  // (100, 50, 740, 530).
  if (m_pScene && (m_pScene->m_flags & kSceneWindowed)) {
    RECT source;
    if (!GetClientRect(m_pScene->m_hWnd, &source)) return false;
    POINT origin{0, 0};
    ClientToScreen(m_pScene->m_hWnd, &origin);
    source.left += origin.x;
    source.right += origin.x;
    source.top += origin.y;
    source.bottom += origin.y;
    return SUCCEEDED(image->m_pSurface->Blt(nullptr, m_pPrimary->m_pSurface, &source, DDBLT_WAIT, nullptr));
  }
  return SUCCEEDED(image->m_pSurface->Blt(nullptr, m_pPrimary->m_pSurface, nullptr, DDBLT_WAIT, nullptr));
}

// A zero width means the background was never created, as happens with the no-background flag.
bool CZekScreen::BackgroundUsable() const {
  return m_pBack && m_pBackground && m_pBackground->m_pSurface && m_pBackground->m_width > 0;
}

bool CZekScreen::CaptureToBackground() { return BackgroundUsable() && CaptureScreen(m_pBackground); }

// The receiving image is the destination: the whole back buffer is copied into the background.
bool CZekScreen::SaveBackground() {
  return BackgroundUsable() && m_pBack->m_pSurface && SUCCEEDED(m_pBackground->BltFastRect(m_pBack, &m_pBack->m_rect));
}

// The reverse copy: the saved background overwrites the whole back buffer.
bool CZekScreen::DrawBackground() {
  return BackgroundUsable() && m_pBack->m_pSurface && SUCCEEDED(m_pBack->BltFastRect(m_pBackground, &m_pBackground->m_rect));
}

void CZekScreen::PresentAndRestoreBack() {
  if (m_pPrimary) m_pPrimary->Present();
  DrawBackground();
}

void CZekScreen::ClearAndPresent(uint32_t colour) {
  if (m_pBack && m_pBack->m_pSurface) m_pBack->m_pSurface->Fill(colour);
  if (m_pPrimary) m_pPrimary->Present();
}

// Each ClearAndPresent fills the current back page and then flips it forward. Two presents reach
// both pages of a single-back-buffer chain, and three reach all pages when there are two back
// buffers.
void CZekScreen::ClearPages(uint32_t colour) {
  const int pages = (m_pScene && (m_pScene->m_flags & kSceneTwoBackBuffers)) ? 3 : 2;
  for (int i = 0; i < pages; ++i) ClearAndPresent(colour);
}
