// The pixel sprite of the image-sprite container: one colour byte stamped at its position into the
// first byte of the pixel of each target surface (and of a separate system-memory shadow copy). Writes
// outside a surface are dropped.
#pragma once

#include <cstdint>

#include "engine/graphics/ZekImageSprite.h"

class CDirSurf;

class CZekPlacedSprite : public CZekImageSprite {
 public:
  // The drawing mode kept in the first draw value.
  static constexpr uint32_t kPixelMode = 2;

  const char* GetRuntimeClass() const override { return "CZekPlacedSprite"; }
  // Placed at a position.
  bool IsValid() const override { return m_x != kSpriteUnset; }
  int GetType() const override { return kZekElementPlacedImageSprite; }
  // Keeps the byte, sets the position, drawing mode 2. Always true.
  bool Init(int32_t x, int32_t y, uint8_t colour);
  using CZekImageSprite::Init;
  // Into the first target's surface, and the second's when it is usable.
  void Draw(CZekImage* first, CZekImage* second) override;

  uint8_t m_colour = 0;

 private:
  void WritePixel(CDirSurf* surface);
};
