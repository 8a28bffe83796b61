#include "game/playui/BarMeterSprite.h"

#include "engine/graphics/ZekLogic.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/GameFrame.h"
#include "game/play/CountdownTimer.h"

CZekSprite* CreateBarResMeter(int32_t id, int x, int y, const char* imageSet, const CCountdownTimer* timer) {
  CZekSpriteList* list = g_pMainScene != nullptr ? g_pMainScene->m_pSpriteList : nullptr;
  if (list == nullptr || imageSet == nullptr) return nullptr;
  CZekSprite* sprite = list->CreateSprite(id, x, y, kBarResMeterDepth, kBarResMeterLogic, 0);
  if (sprite == nullptr) return nullptr;
  if (sprite->m_pLogic == nullptr) {
    list->DeleteSprite(sprite);
    return nullptr;
  }
  // Without its picture the meter still runs: the logic falls back to the plain meter frame.
  sprite->SetImageSet(imageSet, 1);
  // The logic only reads the timer; the owner slot is untyped.
  sprite->m_pLogic->Owner = const_cast<CCountdownTimer*>(timer);
  return sprite;
}
