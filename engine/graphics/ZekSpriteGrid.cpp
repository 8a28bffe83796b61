#include "engine/graphics/ZekSpriteGrid.h"

#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"

bool CZekSpriteGrid::Activate(CZekGridNode* node) {
  if (!node || !node->pSprite) return false;
  CZekScene* scene = node->pSprite->m_pScene;
  CZekSpriteList* list = scene ? scene->m_pSpriteList : nullptr;
  if (!list) return false;
  // Out of the bucket first, so a running sprite is never also filed.
  node->Unlink();
  return list->AddSprite(node->pSprite);
}
