/*
 * Holds the image base's size setters and the primary image. Create starts the display manager on
 * the scene's window and then asks it for the primary surface, which is a flip chain with one or
 * two back buffers in full screen. The cooperative level comes from the windowed flag and the
 * width. Present, ShowImage and PresentRect put pixels onto that surface, by flipping or by
 * blitting onto the client area moved into screen coordinates. ChangeMode and RestorePrimary bring
 * the surface back after a mode change or a loss.
 */
#include "engine/graphics/ZekPrimaryImage.h"

#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekScreen.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "platform/Win32Window.h"
#include "platform/Win32WindowPlace.h"

bool CZekImageBase::SetSize(int width, int height, int depth) {
  // Zero or negative sizes are refused; the depth is not checked here.
  if (width < 1 || height < 1) return false;
  m_width = width;
  m_height = height;
  m_depth = depth;
  m_rect = RECT{0, 0, width, height};
  return true;
}

bool CZekImageBase::SetSizeChecked(int width, int height, int depth) {
  if (depth != 8 && depth != 16 && depth != 24 && depth != 32) return false;
  return SetSize(width, height, depth);
}

void CZekPrimaryImage::Term() {
  m_pSurface = nullptr;
  CZekImageBase::Term();
}

bool CZekPrimaryImage::Windowed() const { return m_pScene && (m_pScene->m_flags & kSceneWindowed); }

int CZekPrimaryImage::BackBufferCount() const {
  return (m_pScene && (m_pScene->m_flags & kSceneTwoBackBuffers)) ? 2 : 1;
}

DWORD CZekPrimaryImage::CooperativeFlags(bool windowed, int width) {
  if (windowed) return DDSCL_NORMAL;
  // A width of 320 allows mode X; 640 uses plain exclusive full screen.
  return width > 320 ? (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) : (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWMODEX);
}

bool CZekPrimaryImage::Create(int width, int height, int depth) {
  if (!m_pScene || !m_pScene->m_pDDrawMgr) return false;
  // The requested size is recorded before the device starts; m_depth is replaced below by the
  // surface's real depth.
  SetSize(width, height, depth);
  DDrawMgr* mgr = m_pScene->m_pDDrawMgr;
  const bool windowed = Windowed();
  const DWORD cooperative = CooperativeFlags(windowed, width);
  GUID* driver = (m_pScene->m_flags & kSceneEmulationOnly) ? DDCREATE_EMULATIONONLY : nullptr;
  // A window passes 0 for width, height and depth, so the display mode is left as it is.
  if (!mgr->Init(m_pScene->m_hWnd, driver, windowed ? 0 : width, windowed ? 0 : height, windowed ? 0 : depth,
                 cooperative)) {
    switch (mgr->GetErrorCode()) {
      case kDDrawErrorCreate: m_pScene->SetErrorCode(33001); break;
      case kDDrawErrorCooperativeLevel: m_pScene->SetErrorCode(33002); break;
      case kDDrawErrorDisplayMode: m_pScene->SetErrorCode(33004); break;
      case kDDrawErrorPixelFormat: m_pScene->SetErrorCode(33005); break;
      default: m_pScene->SetErrorCode(3001); break;
    }
    return false;
  }
  // A full-screen start read the colour format with its mode change; a windowed one takes the desktop's.
  if (windowed) mgr->ReadPixelFormat();
  // The window gets a lone primary surface; full screen gets a chain with one back buffer, or two
  // under the scene's two-buffer flag.
  CDirSurf* surface = windowed ? mgr->CreatePrimary() : mgr->CreatePrimaryChain(BackBufferCount());
  if (!surface || !surface->IsValid()) {
    m_pScene->SetErrorCode(3002);
    return false;
  }
  m_pSurface = surface;
  // A windowed start on a 32-bit desktop records 32, whatever depth was asked for.
  m_depth = surface->GetBpp();
  return true;
}

bool CZekPrimaryImage::ChangeMode(int width, int height, int depth) {
  // The same mode answers true without touching the surface.
  if (width == m_width && height == m_height && depth == m_depth) return true;
  DDrawMgr* mgr = m_pScene ? m_pScene->m_pDDrawMgr : nullptr;
  if (!mgr) return false;
  // The old primary is deleted before the mode is set. Any later failure leaves m_pSurface null,
  // so IsValid answers false.
  if (m_pSurface) mgr->DeleteSurface(m_pSurface);
  m_pSurface = nullptr;
  if (FAILED(mgr->SetDisplayMode(width, height, depth, 0, 0))) return false;
  CDirSurf* surface = mgr->CreatePrimaryChain(BackBufferCount());
  if (!surface || !surface->IsValid()) return false;
  m_pSurface = surface;
  // The size is recorded only after the new chain exists. A depth outside 8, 16, 24 or 32 answers
  // false even though the surface was made.
  return SetSizeChecked(width, height, depth);
}

bool CZekPrimaryImage::ClientScreenRect(RECT* rect) const {
  // GetClientRect gives the client area with origin 0,0, and the client origin moved to screen
  // coordinates shifts it. For example, 640x480 at (100,50) gives 100,50,740,530.
  if (!m_pScene || !GetClientRect(m_pScene->m_hWnd, rect)) return false;
  POINT origin{0, 0};
  ClientToScreen(m_pScene->m_hWnd, &origin);
  rect->left += origin.x;
  rect->right += origin.x;
  rect->top += origin.y;
  rect->bottom += origin.y;
  return true;
}

void CZekPrimaryImage::Present() {
  if (!m_pSurface) return;
  if (!Windowed()) {
    // A full-screen frame is a flip of the chain.
    m_pSurface->Flip(nullptr);
    return;
  }
  CZekScreen* screen = m_pScene->m_pScreen;
  CZekImage* back = screen ? screen->m_pBack : nullptr;
  RECT dest;
  // The whole back-buffer surface is blitted onto the client rectangle. Nothing is drawn without a
  // screen, a back buffer or a window.
  if (back && back->m_pSurface && ClientScreenRect(&dest)) m_pSurface->Blt(&dest, back->m_pSurface, nullptr, DDBLT_WAIT, nullptr);
}

void CZekPrimaryImage::ShowImage(CZekImage* image) {
  if (!m_pSurface || !image || !image->m_pSurface) return;
  if (!Windowed()) {
    // Waits for a pending flip to finish before blitting straight onto the front surface.
    m_pSurface->WaitFlipDone();
    m_pSurface->Blt(nullptr, image->m_pSurface, nullptr, DDBLT_WAIT, nullptr);
    return;
  }
  RECT dest;
  if (ClientScreenRect(&dest)) m_pSurface->Blt(&dest, image->m_pSurface, nullptr, DDBLT_WAIT, nullptr);
}

void CZekPrimaryImage::PresentRect(CZekImage* image, const RECT* rect) {
  if (!m_pSurface || !image || !image->m_pSurface || !rect) return;
  // The source rectangle stays as given; only the destination moves. In a window, (10,10,50,50)
  // with the client at (100,50) becomes (110,60,150,100).
  RECT dest = *rect;
  if (Windowed()) {
    RECT client;
    if (!ClientScreenRect(&client)) return;
    dest.left += client.left;
    dest.right += client.left;
    dest.top += client.top;
    dest.bottom += client.top;
  }
  m_pSurface->Blt(&dest, image->m_pSurface, rect, DDBLT_WAIT, nullptr);
}

bool CZekPrimaryImage::RestorePrimary() {
  if (!m_pSurface) return false;
  // A surface that is not lost answers true without a restore.
  if (!m_pSurface->IsLost()) return true;
  if (SUCCEEDED(m_pSurface->RestoreSurface())) return true;
  // A second restore is tried once more before giving up.
  return SUCCEEDED(m_pSurface->RestoreSurface());
}
