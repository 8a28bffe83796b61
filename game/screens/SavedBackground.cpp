/*
 * Keeps a copy of the pixels under a control so that the control can be drawn again without the
 * dialog. Put either copies the saved pixels back, when Usable accepts the copy, or drops the copy
 * and takes a new one. CopyRect does the straight copy, and SameFormat compares pixel layouts.
 * DrawFrameOverSavedBackground chains these before each control's frame is drawn.
 */
#include "game/screens/SavedBackground.h"

#include <algorithm>

#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekScene.h"
#include "game/app/GameFrame.h"
#include "game/app/GameState.h"
#include "game/app/ScreenPainter.h"
#include "game/screens/DialogLayer.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DDrawMgr/DirSurf.h"

namespace {

// At 8 bpp or fewer only the depth is compared; deeper formats must also have equal red, green and
// blue masks.
bool SameFormat(CDirSurf* a, CDirSurf* b) {
  if (a->GetBpp() != b->GetBpp()) return false;
  if (a->GetBpp() <= 8) return true;
  const DDPIXELFORMAT& pa = a->GetDesc().ddpfPixelFormat;
  const DDPIXELFORMAT& pb = b->GetDesc().ddpfPixelFormat;
  return pa.dwRBitMask == pb.dwRBitMask && pa.dwGBitMask == pb.dwGBitMask && pa.dwBBitMask == pb.dwBBitMask;
}

// A straight copy of one rectangle (equal sizes, inside both): with alpha planes on both through the
// plane-aware copy, otherwise a device copy without key into the surface and its shadow.
bool CopyRect(CDirSurf* dest, int x, int y, CDirSurf* source, const RECT& rect) {
  if (dest->GetAlphaPlane() && source->GetAlphaPlane()) {
    const RECT d{x, y, x + rect.right - rect.left, y + rect.bottom - rect.top};
    return dest->CopyWithAlpha(&d, source, &rect);
  }
  // When only one side has an alpha plane, nothing is copied and the copy fails.
  if (dest->GetAlphaPlane() || source->GetAlphaPlane()) return false;
  RECT r = rect;
  // The shadow copy is made first; only the main blit decides the result.
  if (dest->HasShadow()) dest->BltFastToShadow(x, y, source, &r, DDBLTFAST_WAIT);
  return dest->BltFast(x, y, source, &r, DDBLTFAST_WAIT) == DD_OK;
}

}  // namespace

void CSavedBackground::Release() {
  // The copy is deleted through the manager that made it.
  if (m_pSurface && m_pMgr) m_pMgr->DeleteSurface(m_pSurface);
  m_pSurface = nullptr;
  m_pMgr = nullptr;
}

bool CSavedBackground::Usable(CDirSurf* surface, int left, int top, int width, int height) const {
  if (!m_pSurface || m_pSurface->IsLost()) return false;
  if (left != m_nLeft || top != m_nTop || width != m_pSurface->GetWidth() || height != m_pSurface->GetHeight())
    return false;
  // Both the surface and the copy must either have an alpha plane or lack one.
  if ((surface->GetAlphaPlane() != nullptr) != (m_pSurface->GetAlphaPlane() != nullptr)) return false;
  CZekImage* back = MainScreenImage(kImageBackBuffer);
  // The copy is checked against the back buffer's format, not against the given surface's.
  return back && back->m_pSurface && SameFormat(m_pSurface, back->m_pSurface);
}

bool CSavedBackground::Put(CDirSurf* surface, int left, int top, int width, int height) {
  if (!surface || width <= 0 || height <= 0) return false;
  // The part of the area on the surface, and where it lies in the copy.
  const RECT area{std::max(left, 0), std::max(top, 0), std::min(left + width, surface->GetWidth()),
                  std::min(top + height, surface->GetHeight())};
  if (area.left >= area.right || area.top >= area.bottom) return false;
  const RECT inCopy{area.left - left, area.top - top, area.right - left, area.bottom - top};
  if (Usable(surface, left, top, width, height)) return CopyRect(surface, area.left, area.top, m_pSurface, inCopy);

  Release();
  DDrawMgr* mgr = g_pMainScene ? g_pMainScene->m_pDDrawMgr : nullptr;
  if (!mgr) return false;
  // The copy always covers the full width and height, even when part of the area is off the
  // surface, so the inCopy offsets stay valid for the next Put.
  m_pSurface = mgr->CreateSurface(width, height, surface->GetBpp(), 0, -1);
  if (!m_pSurface) return false;
  m_pMgr = mgr;
  m_nLeft = left;
  m_nTop = top;
  // Counts every copy that is created, including one that is released just below.
  ++m_nMade;
  if (surface->GetAlphaPlane() && !m_pSurface->CreateAlphaPlane(0)) {
    Release();
    return false;
  }
  // Taking a new copy returns false because nothing was put back; if the copy fails, the new
  // surface is released.
  if (!CopyRect(m_pSurface, inCopy.left, inCopy.top, surface, area)) Release();
  return false;
}

bool DrawFrameOverSavedBackground(CSavedBackground* saved, CZekImageSet* set, int frame, int cx, int cy) {
  // While a dialog draws its contents, the picture under the control changes, so the old copy is
  // dropped and a fresh one is taken.
  if (g_bDrawingContents) saved->Release();
  CDirSurf* surface = GetDialogDrawSurface();
  CZekFrameImage* image = GetDialogFrame(set, frame);
  if (!g_pDialogPainter || !surface || !image) return false;
  const int w = image->m_pSurface->GetWidth();
  const int h = image->m_pSurface->GetHeight();
  // The result of Put is ignored, and the frame is drawn either way. An odd width rounds down: w
  // 51 at cx 100 gives left 75.
  saved->Put(surface, cx - w / 2, cy - h / 2, w, h);
  return g_pDialogPainter->DrawImageFrameCentered(cx, cy, set, frame);
}
