// A one-shot stamp: a frame image drawn into the scene's back-buffer and background images at a position
// and then discarded, so that it becomes part of the background. The z field counts the draws left.
#pragma once

#include <cstdint>

#include "engine/graphics/ZekSpriteBase.h"

class CZekFrameImage;
class CZekImage;
class CZekImageSet;

// Set in a target image's element flags, the image takes no stamps (it counts as unusable).
constexpr uint32_t kImageSkipStamps = 0x1;

class CZekImageSprite : public CZekSpriteBase {
 public:
  static constexpr int32_t kDraws = 2;

  const char* GetRuntimeClass() const override { return "CZekImageSprite"; }
  // A frame image is present.
  bool IsValid() const override { return m_pFrameImage != nullptr; }
  // Clears the frame image; position and placement unset.
  void Term() override;
  int GetType() const override { return kZekElementImageSprite; }
  // Remaining draws := 2.
  bool SetPosition(int32_t x, int32_t y) override;
  // Onto the first target, and onto the second when it is usable.
  virtual void Draw(CZekImage* first, CZekImage* second);
  // False for a null image.
  virtual bool InitFromFrame(int32_t x, int32_t y, CZekFrameImage* frame);
  // False for a null set or an index outside its lowest..highest used range (or a gap).
  virtual bool InitFromSet(int32_t x, int32_t y, CZekImageSet* set, int index);
  // False when the scene's image-set manager has no such frame.
  virtual bool InitByName(int32_t x, int32_t y, const char* setName, int index);

  // A target with a surface and without the skip flag.
  static bool IsUsableTarget(const CZekImage* image);

  CZekFrameImage* m_pFrameImage = nullptr;
};
