// A push button shown by a sprite of the scene's sprite list, whose logic "ZekGuiSpriteButtonLogic" keeps
// it on the button's centre and fades it: flag 0x1000 fades it in over 650 ms, flag 0x2000 fades it out
// from 250 to 900 ms after the request and then has the manager remove the button. Fades run on the sprite
// list's frame clock, so dialog buttons fade while the game clock stands still.
//
// What callers may rely on:
// - The button finds its sprite by serial, never by the shared kind id.
// - Term (also run by the destructor) marks the sprite for removal and unhooks it from the button.
#pragma once

#include <cstdint>

#include "engine/graphics/ZekGuiButton.h"

class CZekImageSet;
class CZekScene;
class CZekSprite;

// a at or before t0, b at or after t1, else a + (t - t0) * (b - a) / (t1 - t0) truncated toward a. Times
// are read on the wrapping millisecond clock (t1 less than 2^31 ms after t0).
int32_t ZekGuiLerp(uint32_t t0, uint32_t t1, int32_t a, int32_t b, uint32_t t);

uint32_t ZekGuiSpriteButtonLogic(CZekSprite* sprite);

class CZekGuiSpriteButton : public CZekGuiButton {
 public:
  static constexpr uint32_t kFadeInMs = 650;
  static constexpr uint32_t kFadeOutDelayMs = 250;
  static constexpr uint32_t kFadeOutEndMs = 900;

  CZekGuiSpriteButton() = default;
  ~CZekGuiSpriteButton() override;

  // As InitCentered, with the given logic (not registered here) and the set found by name.
  virtual bool InitWithLogic(int32_t id, int32_t cx, int32_t cy, int32_t depth, int32_t command, CZekScene* scene,
                             const char* imageSetName, const char* logicName, uint32_t flags);
  virtual bool InitByName(int32_t id, int32_t cx, int32_t cy, int32_t depth, int32_t command, CZekScene* scene,
                          const char* imageSetName, uint32_t flags);
  // Registers "ZekGuiSpriteButtonLogic" when the scene's registry lacks it, creates the sprite at (cx, cy)
  // and depth with the set's first frame and makes this button the owner of its logic. With 0x1000 the
  // sprite starts hidden. False when the set has no first frame or the sprite cannot be made.
  virtual bool InitCentered(int32_t id, int32_t cx, int32_t cy, int32_t depth, int32_t command, CZekScene* scene,
                            CZekImageSet* imageSet, uint32_t flags);
  void Term() override;
  void Reset() override;
  // Sets the image button's frame on the sprite.
  bool Draw() override;
  bool PlaySound(bool isHover) override;

  // The sprite, or null when it is gone.
  CZekSprite* FindSprite() const;

  CZekScene* m_pScene = nullptr;
  CZekImageSet* m_pImageSet = nullptr;
  int32_t m_spriteId = -1;
  uint32_t m_spriteSerial = 0;

 private:
  bool MakeSprite(int32_t id, int32_t cx, int32_t cy, int32_t depth, int32_t command, CZekScene* scene,
                  CZekImageSet* imageSet, const char* logicName, uint32_t flags);
};
