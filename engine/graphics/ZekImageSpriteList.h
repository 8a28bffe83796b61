// The scene's image-sprite container: stamps drawn under the sprites into the back-buffer and background
// images, then deleted. With two usable targets a stamp is drawn into both once; with only the first it
// is drawn on two consecutive passes.
#pragma once

#include <cstdint>
#include <cstddef>
#include <deque>

#include "engine/graphics/ZekElement.h"

class CZekFrameImage;
class CZekImage;
class CZekImageSet;
class CZekImageSprite;
class CZekPlacedSprite;

class CZekImageSpriteList : public CZekElement {
 public:
  // Flag bit 0 of the creators: at the head of the list, else at the tail.
  static constexpr uint32_t kAddAtHead = 0x1;

  CZekImageSpriteList() = default;
  ~CZekImageSpriteList() override;

  const char* GetRuntimeClass() const override { return "CZekImageSpriteList"; }
  bool Init() override { return true; }
  void Term() override { DeleteAll(); }
  int GetType() const override { return kZekElementImageSpriteList; }

  // Each creator answers null (adding nothing) when the sprite's init fails.
  CZekImageSprite* AddImageSprite(int32_t x, int32_t y, const char* setName, int index, uint32_t flags);
  CZekImageSprite* AddImageSprite(int32_t x, int32_t y, CZekFrameImage* frame, uint32_t flags);
  CZekImageSprite* AddImageSprite(int32_t x, int32_t y, CZekImageSet* set, int index, uint32_t flags);
  // A pixel sprite, appended.
  CZekPlacedSprite* CreatePlacedSprite(int32_t x, int32_t y, uint8_t colour);
  // In list order each stamp draws and counts down; it stays only while the second target is unusable
  // and draws remain.
  void DrawAll(CZekImage* first, CZekImage* second);
  void DeleteAll();

  int Count() const { return static_cast<int>(m_sprites.size()); }
  CZekImageSprite* Get(int i) const { return m_sprites[static_cast<size_t>(i)]; }

 private:
  template <typename InitFn>
  CZekImageSprite* Add(uint32_t flags, InitFn init);

  std::deque<CZekImageSprite*> m_sprites;
};
