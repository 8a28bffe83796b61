// Placement and draw attributes of a sprite, as the frame image's draw reads and writes them, and the
// positioning every sprite kind shares. Logic sprites, image sprites and pixel sprites build on this base.
#pragma once

#include <climits>
#include <cstdint>

#include "engine/graphics/ZekElement.h"
#include "platform/DDraw.h"

class CZekTileMapMgr;

// Milliseconds between the two last clock-advancing sprite-list updates; blinking, logic waits and
// animations count down by it. Written by CZekSpriteList::Update.
extern uint32_t g_zekSpriteFrameDelta;

// Sprite flags (the element flag word).
enum : uint32_t {
  kSpriteNoCollide = 0x1,
  kSpriteNeverHits = 0x4,
  kSpriteHasHitPoints = 0x8,
  kSpriteNeverHit = 0x80,
  kSpriteUnlisted = 0x800,
  kSpriteRemove = 0x10000,
  kSpriteResort = 0x20000,
  kSpriteWorld = 0x40000,
  kSpriteNoticeRemoval = 0x80000,
  kSpriteRunAtCreation = 0x200000,
  kSpriteGrid2 = 0x800000,
  kSpriteGrid3 = 0x1000000,
  kSpriteSoundWhenDrawn = 0x2000000,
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
constexpr uint32_t kSpriteBlinkPeriod = 50;

class CZekSpriteBase : public CZekElement {
 public:
  CZekSpriteBase() {
    m_bltFx.dwSize = sizeof(m_bltFx);
    m_clip = {kSpriteUnset, 0, 0, 0};
  }
  const char* GetRuntimeClass() const override { return "CZekSpriteBase"; }
  // Position and drawn marker unset.
  void Term() override;
  int GetType() const override { return 0; }
  // Stores the position; clears the draw offset, the draw flags and the blink countdown; blink period 50;
  // draw values 0, 1 and 0 (the third is kept); takes the scene's tile map. Always true.
  virtual bool SetPosition(int32_t x, int32_t y);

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
