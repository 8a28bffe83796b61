/*
 * Holds one frame image and stamps it into one or two targets. The Init forms find the frame by
 * pointer, by set and index, or by set name, and each ends in SetPosition, which resets the draw
 * count in m_z.
 */
#include "engine/graphics/ZekImageSprite.h"

#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekScene.h"

bool CZekImageSprite::IsUsableTarget(const CZekImage* image) {
  return image && image->m_pSurface && !(image->m_flags & kImageSkipStamps);
}

void CZekImageSprite::Term() {
  m_pFrameImage = nullptr;
  CZekSpriteBase::Term();
}

bool CZekImageSprite::SetPosition(int32_t x, int32_t y) {
  CZekSpriteBase::SetPosition(x, y);
  // Each new position restarts the countdown at two draws, which the sprite list decrements after
  // every pass.
  m_z = kDraws;
  return true;
}

void CZekImageSprite::Draw(CZekImage* first, CZekImage* second) {
  if (!m_pFrameImage) return;
  // The first target only needs to be non-null; the surface and skip-flag test applies to the
  // second alone.
  if (first) m_pFrameImage->Draw(this, first);
  if (IsUsableTarget(second)) m_pFrameImage->Draw(this, second);
}

bool CZekImageSprite::InitFromFrame(int32_t x, int32_t y, CZekFrameImage* frame) {
  if (!frame) return false;
  m_pFrameImage = frame;
  return SetPosition(x, y);
}

bool CZekImageSprite::InitFromSet(int32_t x, int32_t y, CZekImageSet* set, int index) {
  // An index inside the range can still give a null frame, in which case InitFromFrame answers
  // false.
  if (!set || index < set->GetLowest() || index > set->GetHighest()) return false;
  return InitFromFrame(x, y, set->GetFrame(index));
}

bool CZekImageSprite::InitByName(int32_t x, int32_t y, const char* setName, int index) {
  CZekImageSetMgr* sets = m_pScene ? m_pScene->m_pImageSetMgr : nullptr;
  return sets && InitFromFrame(x, y, sets->FindFrame(setName, index));
}
