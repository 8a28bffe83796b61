/*
 * Stamps one colour byte at the sprite's position. Each write is checked against the surface
 * bounds and written into the locked surface, then into its separate shadow copy.
 */
#include "engine/graphics/ZekPlacedSprite.h"

#include "engine/graphics/ZekImage.h"
#include "libs/DDrawMgr/DirSurf.h"

bool CZekPlacedSprite::Init(int32_t x, int32_t y, uint8_t colour) {
  m_colour = colour;
  SetPosition(x, y);
  m_packedMode = kPixelMode;
  return true;
}

void CZekPlacedSprite::WritePixel(CDirSurf* surface) {
  if (!surface) return;
  if (m_x < 0 || m_y < 0 || m_x >= surface->GetWidth() || m_y >= surface->GetHeight()) return;
  // A byte offset into the row. For example, x = 10 at 4 bytes per pixel writes byte 40, which is
  // the first byte of that pixel.
  const int64_t column = int64_t{m_x} * surface->GetBytesPerPixel();
  // When the lock gives no pointer, the main surface is skipped but the shadow is still tried.
  if (auto* bits = static_cast<uint8_t*>(surface->Lock(nullptr))) {
    bits[m_y * int64_t{surface->GetDesc().lPitch} + column] = m_colour;
    surface->Unlock();
  }
  // The shadow is written only when it is a different surface, so the same memory is never locked
  // twice.
  if (surface->HasShadow() && surface->GetShadow() != surface->GetSurface()) {
    if (auto* bits = static_cast<uint8_t*>(surface->LockShadow(nullptr))) {
      bits[m_y * int64_t{surface->GetShadowDesc().lPitch} + column] = m_colour;
      surface->UnlockShadow();
    }
  }
}

void CZekPlacedSprite::Draw(CZekImage* first, CZekImage* second) {
  if (first) WritePixel(first->m_pSurface);
  // The first target needs only to be non-null; the second must also pass the usability check.
  if (IsUsableTarget(second)) WritePixel(second->m_pSurface);
}
