/*
 * Forwards each draw step to the children in list order. On term the children are deleted before
 * the sprite's own term runs.
 */
#include "engine/graphics/ZekParentSprite.h"

void CZekParentSprite::Term() {
  DeleteChildren();
  CZekSprite::Term();
}

void CZekParentSprite::Draw(CZekImage* target) {
  for (CZekSprite* child : m_children) child->Draw(target);
}

void CZekParentSprite::Erase(CZekImage* target, CZekImage* background) {
  for (CZekSprite* child : m_children) child->Erase(target, background);
}

void CZekParentSprite::Present(CZekImage* front, CZekImage* back) {
  for (CZekSprite* child : m_children) child->Present(front, back);
}

void CZekParentSprite::AddDirtyRects(CZekImage* back) {
  for (CZekSprite* child : m_children) child->AddDirtyRects(back);
}
