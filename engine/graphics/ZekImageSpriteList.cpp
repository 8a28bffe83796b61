/*
 * Owns a deque of stamp sprites created through one shared Add path, which sets the scene before
 * the sprite's init and files the sprite at the head or tail. DrawAll draws them in order and
 * deletes each one once its draws are used up.
 */
#include "engine/graphics/ZekImageSpriteList.h"

#include <new>

#include "engine/graphics/ZekImageSprite.h"
#include "engine/graphics/ZekPlacedSprite.h"

CZekImageSpriteList::~CZekImageSpriteList() { DeleteAll(); }

template <typename InitFn>
CZekImageSprite* CZekImageSpriteList::Add(uint32_t flags, InitFn init) {
  auto* sprite = new (std::nothrow) CZekImageSprite;
  if (!sprite) return nullptr;
  // The scene must be set before init because InitByName reaches the image-set manager through it.
  sprite->m_pScene = m_pScene;
  if (!init(sprite)) {
    delete sprite;
    return nullptr;
  }
  if (flags & kAddAtHead)
    m_sprites.push_front(sprite);
  else
    m_sprites.push_back(sprite);
  return sprite;
}

CZekImageSprite* CZekImageSpriteList::AddImageSprite(int32_t x, int32_t y, const char* setName, int index,
                                                     uint32_t flags) {
  return Add(flags, [&](CZekImageSprite* s) { return s->InitByName(x, y, setName, index); });
}

CZekImageSprite* CZekImageSpriteList::AddImageSprite(int32_t x, int32_t y, CZekFrameImage* frame, uint32_t flags) {
  return Add(flags, [&](CZekImageSprite* s) { return s->InitFromFrame(x, y, frame); });
}

CZekImageSprite* CZekImageSpriteList::AddImageSprite(int32_t x, int32_t y, CZekImageSet* set, int index,
                                                     uint32_t flags) {
  return Add(flags, [&](CZekImageSprite* s) { return s->InitFromSet(x, y, set, index); });
}

CZekPlacedSprite* CZekImageSpriteList::CreatePlacedSprite(int32_t x, int32_t y, uint8_t colour) {
  auto* sprite = new (std::nothrow) CZekPlacedSprite;
  if (!sprite) return nullptr;
  sprite->m_pScene = m_pScene;
  sprite->Init(x, y, colour);
  m_sprites.push_back(sprite);
  return sprite;
}

void CZekImageSpriteList::DrawAll(CZekImage* first, CZekImage* second) {
  // With a usable second target, a stamp is deleted after one pass. Otherwise m_z goes from 2 to 1
  // and the stamp is kept, then from 1 to 0 on the next pass and it is deleted.
  const bool secondUsable = CZekImageSprite::IsUsableTarget(second);
  std::deque<CZekImageSprite*> kept;
  for (CZekImageSprite* sprite : m_sprites) {
    sprite->Draw(first, second);
    --sprite->m_z;
    if (!secondUsable && sprite->m_z > 0)
      kept.push_back(sprite);
    else
      delete sprite;
  }
  // Survivors are gathered in a new deque in their old order and swapped in, so no deleted pointer
  // stays in the list.
  m_sprites.swap(kept);
}

void CZekImageSpriteList::DeleteAll() {
  for (CZekImageSprite* sprite : m_sprites) delete sprite;
  m_sprites.clear();
}
