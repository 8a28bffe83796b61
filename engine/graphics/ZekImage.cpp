/*
 * Manages the one surface behind a screen image: creating it through the scene's display manager,
 * taking the flip chain's back page for a full-screen back buffer, wrapping a surface from
 * elsewhere, resizing it, refilling its pixels from resources or files and restoring it when lost.
 * DropSurface is where a surface is let go, and it deletes one only when m_ownsSurface is set. For
 * that reason Create, Resize and AttachSurface call it before they replace m_pSurface. Without a
 * scene there is no manager, and making a surface fails.
 */
#include "engine/graphics/ZekImage.h"

#include "engine/core/RezItem.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekScene.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DDrawMgr/DirSurf.h"

CZekImage::~CZekImage() { CZekImage::Release(); }

DDrawMgr* CZekImage::Mgr() const { return m_pScene ? m_pScene->m_pDDrawMgr : nullptr; }

void CZekImage::DropSurface() {
  // The manager is reached through the scene each time; with no scene the pointer is only
  // forgotten, not deleted.
  if (m_pSurface && m_ownsSurface) {
    if (DDrawMgr* mgr = Mgr())
      mgr->DeleteSurface(m_pSurface);
  }
  m_pSurface = nullptr;
  m_ownsSurface = false;
}

void CZekImage::Release() {
  DropSurface();
  m_width = 0;
}

bool CZekImage::SetSize(int width, int height, int depth) {
  if (width < 1 || height < 1) return false;
  m_width = width;
  m_height = height;
  m_depth = depth;
  m_rect = {0, 0, width, height};
  return true;
}

CDirSurf* CZekImage::MakeSurface(int width, int height, int depth, bool systemMemory) {
  DDrawMgr* mgr = Mgr();
  if (!mgr) return nullptr;
  return systemMemory ? mgr->CreateSysMemSurface(width, height, depth, 0, -1)
                      : mgr->CreateSurface(width, height, depth, 0, -1);
}

bool CZekImage::Create(int width, int height, int depth, uint32_t flags) {
  // The flags are stored before any check, so even a failed Create leaves them for a later Resize
  // to read.
  m_flags = flags;
  const bool backBuffer = m_id == kImageBackBuffer;
  if (width < 1 || height < 1) {
    if (m_pScene) m_pScene->SetErrorCode(backBuffer ? 4001 : 4002);
    return false;
  }
  DropSurface();
  SetSize(width, height, depth);
  const bool systemMemory = (flags & kImageSystemMemory) != 0;
  CDirSurf* surface = nullptr;
  // A windowed back buffer is an ordinary off-screen surface; a full-screen one is the back page
  // attached to the scene's primary surface.
  if (backBuffer) {
    if (m_pScene && (m_pScene->m_flags & kSceneWindowed))
      surface = MakeSurface(width, height, depth, systemMemory);
    else if (m_pScene && Mgr() && m_pScene->GetPrimarySurface())
      surface = Mgr()->GetAttachedSurface(m_pScene->GetPrimarySurface(), DDSCAPS_BACKBUFFER);
  } else {
    surface = MakeSurface(width, height, depth, systemMemory);
  }
  if (!surface) {
    if (m_pScene) m_pScene->SetErrorCode(backBuffer ? 4003 : 4004);
    return false;
  }
  m_pSurface = surface;
  m_ownsSurface = true;
  return true;
}

bool CZekImage::Resize(int width, int height, int depth) {
  // An unchanged size returns true at once, even when no surface exists.
  if (width == m_width && height == m_height && depth == m_depth) return true;
  if (width < 1 || height < 1 || !Mgr()) return false;
  // Read before DropSurface clears m_pSurface, so the background image is made again in the same
  // kind of memory it used before.
  const bool wasSystemMemory = m_pSurface && m_pSurface->IsInSystemMemory();
  DropSurface();
  CDirSurf* surface = nullptr;
  if (m_id == kImageBackBuffer && !(m_pScene->m_flags & kSceneWindowed)) {
    if (m_pScene->GetPrimarySurface())
      surface = Mgr()->GetAttachedSurface(m_pScene->GetPrimarySurface(), DDSCAPS_BACKBUFFER);
  } else if (m_id == kImageBackground) {
    surface = MakeSurface(width, height, depth, wasSystemMemory);
  } else {
    // A windowed back buffer has no flip chain to take a page from: it is made as Create makes it.
    surface = MakeSurface(width, height, depth, (m_flags & kImageSystemMemory) != 0);
  }
  if (!surface) return false;
  m_pSurface = surface;
  m_ownsSurface = true;
  return SetSize(width, height, depth);
}

bool CZekImage::AttachSurface(CDirSurf* surface) {
  if (!surface || surface->GetWidth() < 1 || surface->GetHeight() < 1) return false;
  DropSurface();
  m_pSurface = surface;
  m_ownsSurface = false;
  // Marking the image as wrapped sends any later Resize down the ordinary off-screen branch rather
  // than the back-buffer or background ones.
  m_id = kImageWrapped;
  return SetSize(surface->GetWidth(), surface->GetHeight(),
                 static_cast<int>(surface->GetDesc().ddpfPixelFormat.dwRGBBitCount));
}

bool CZekImage::LoadFromRes(CRezItem* resource) {
  if (!resource || !m_pSurface) return false;
  const int code = LoaderCodeForResType(resource->GetType());
  // The size must fit the int passed to ReloadSurface; a loader code of 0 means the resource type
  // has no loader.
  if (code == 0 || resource->GetSize() == 0 || resource->GetSize() > INT32_MAX) return false;
  const void* data = resource->Load();
  if (!data) return false;
  const bool ok = ReloadSurface(m_pSurface, Mgr(), data, code, static_cast<int>(resource->GetSize()), 0);
  // The resource is unloaded whether or not the reload worked.
  resource->Unload();
  return ok;
}

bool CZekImage::LoadFromFile(const char* fileName) {
  if (!fileName || !m_pSurface) return false;
  return ReloadSurfaceFromFile(m_pSurface, Mgr(), fileName, 0);
}

bool CZekImage::RestoreIfLost() {
  if (!m_pSurface || !m_pSurface->IsLost()) return true;
  const HRESULT hr = m_pSurface->RestoreSurface();
  return SUCCEEDED(hr) || hr == DDERR_IMPLICITLYCREATED;
}

// BltRect to the screens that use it; the image element's own name is kept.
HRESULT CZekImage::BltFastRect(CZekImage* source, const RECT* rect) {
  if (!m_pSurface || !source || !source->m_pSurface || !rect) return DDERR_INVALIDPARAMS;
  if (m_pSurface->ShadowInUse())
    m_pSurface->BltFastToShadow(rect->left, rect->top, source->m_pSurface, rect, DDBLTFAST_WAIT);
  return m_pSurface->BltFast(rect->left, rect->top, source->m_pSurface, rect, DDBLTFAST_WAIT);
}
