// The child-keeping sprite: a sprite whose draw slots forward to the child sprites it owns. Its init
// deletes the children first and leaves its animation player unbound; number displays derive from it.
#pragma once

#include "engine/graphics/ZekSprite.h"

class CZekParentSprite : public CZekSprite {
 public:
  CZekParentSprite(CZekScene* scene, int32_t id, uint32_t flags) : CZekSprite(scene, id, flags) {}

  const char* GetRuntimeClass() const override { return "CZekParentSprite"; }
  int GetType() const override { return kZekElementParentSprite; }
  // A logic object is present.
  bool IsValid() const override { return m_pLogic != nullptr; }
  // Deletes the children, then the sprite's own term.
  void Term() override;
  bool Init(int32_t x, int32_t y, int32_t z, CZekLogic* prototype) override {
    return RebuildChildren(x, y, z, prototype);
  }
  void Draw(CZekImage* target) override;
  void Erase(CZekImage* target, CZekImage* background) override;
  void Present(CZekImage* front, CZekImage* back) override;
  void AddDirtyRects(CZekImage* back) override;
};
