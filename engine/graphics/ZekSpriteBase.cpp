/*
 * Defines the shared frame delta and the sprite base's two resets: Term unsets the position and
 * drawn marker, and SetPosition places the sprite and resets its draw state.
 */
#include "engine/graphics/ZekSpriteBase.h"

#include "engine/graphics/ZekScene.h"

uint32_t g_zekSpriteFrameDelta = 0;

void CZekSpriteBase::Term() {
  m_x = kSpriteUnset;
  m_y = kSpriteUnset;
  m_drawnMarker = -1;
}

bool CZekSpriteBase::SetPosition(int32_t x, int32_t y) {
  m_x = x;
  m_y = y;
  m_drawOffsetX = 0;
  m_drawOffsetY = 0;
  m_drawFlags = 0;
  m_blinkCountdown = 0;
  m_blinkPeriod = kSpriteBlinkPeriod;
  m_packedMode = 0;
  m_packedParam = 1;
  m_customBltFlags = 0;
  m_pTileMap = m_pScene ? m_pScene->m_pTileMapMgr : nullptr;
  return true;
}
