// Placement and draw attributes of a sprite, as the frame image's draw reads and writes them. The sprite
// list and the logic and image layers build on this base.
#pragma once

#include <climits>
#include <cstdint>

#include "engine/graphics/ZekElement.h"
#include "platform/DDraw.h"

class CZekTileMapMgr;

// Milliseconds between the two last clock-advancing sprite-list updates; blinking counts down by it.
extern uint32_t g_zekSpriteFrameDelta;

// Sprite flags (the element flag word) read by drawing.
enum : uint32_t {
  kSpriteWorld = 0x40000,
  kSpriteSuspendShadow = 0x8000000,
};

// Draw flags.
enum : uint32_t {
  kDrawHidden = 0x1,
  kDrawMirrorX = 0x2,
  kDrawMirrorY = 0x4,
  kDrawBlink = 0x8,
  kDrawAlpha = 0x10,
  kDrawCustomBlt = 0x20,
  kDrawBlend = 0x40,
  kDrawAdd = 0x100,
  kDrawBlinkVisible = 0x10000000,
  kDrawBlinkHalfHidden = 0x20000000,
};

constexpr int32_t kSpriteUnset = INT32_MIN;

class CZekSpriteBase : public CZekElement {
 public:
  CZekSpriteBase() {
    m_bltFx.dwSize = sizeof(m_bltFx);
    m_clip = {kSpriteUnset, 0, 0, 0};
  }
  const char* GetRuntimeClass() const override { return "CZekSpriteBase"; }

  int32_t m_drawOffsetX = 0;
  int32_t m_drawOffsetY = 0;
  // Where the last draw put the sprite; marker -1 when it was not drawn.
  int32_t m_drawnX = 0;
  int32_t m_drawnY = 0;
  RECT m_drawnRect{0, 0, 0, 0};
  int32_t m_drawnWidth = 0;
  int32_t m_drawnHeight = 0;
  int32_t m_drawnMarker = -1;
  CZekTileMapMgr* m_pTileMap = nullptr;
  uint32_t m_drawFlags = 0;
  uint32_t m_blinkCountdown = 0;
  uint32_t m_blinkPeriod = 0;
  // Packed-image mode (0: none set), its parameter and level, and the custom blit flags of draw flag 0x20.
  uint32_t m_packedMode = 0;
  uint32_t m_packedParam = 0;
  uint32_t m_packedLevel = 0;
  uint32_t m_customBltFlags = 0;
  DDBLTFX m_bltFx{};
  // Transparency: 0 opaque, 255 invisible.
  uint8_t m_alpha = 128;
  // The first is the recolour chain of draw flags 0x40 and 0x100.
  uintptr_t m_extra[4] = {0, 0, 0, 0};
  int32_t m_x = kSpriteUnset;
  int32_t m_y = kSpriteUnset;
  // Inclusive (left, top, right, bottom); left kSpriteUnset = no clip rectangle.
  RECT m_clip;
  int32_t m_z = 0;
};
