// The sprite of the sprite list: a logic sprite showing one frame of an image set, with a sound item and
// an animation player, and optionally a list of owned child sprites.
//
// What callers may rely on:
// - A frame index outside the set's lowest..highest used range is kept, with no frame image (the sprite
//   draws nothing); gaps of a sparse set likewise give no frame image.
// - An image-set name that is not found leaves the sprite with no set (index and frame image unchanged).
// - Logic, animation and sound names that are not found change nothing and answer false or null.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/ZekAnimPlayer.h"
#include "engine/graphics/ZekLogicSprite.h"

class CSoundBankItem;
class CZekFrameImage;
class CZekImage;
class CZekImageSet;

// Element type of the child-keeping sprite (CZekParentSprite).
constexpr int kZekElementParentSprite = 27;

// One row of a child definition: the arguments of one CreateChild call.
struct ZekChildDefinition {
  int32_t id = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t z = 0;
  const char* logicName = nullptr;
  uint32_t flags = 0;
};

class CZekSprite : public CZekLogicSprite {
 public:
  CZekSprite(CZekScene* scene, int32_t id, uint32_t flags);
  // Deletes the children.
  ~CZekSprite() override;

  const char* GetRuntimeClass() const override { return "CZekSprite"; }
  int GetType() const override { return kZekElementSprite; }
  using CZekLogicSprite::Init;
  // Clears the sound, binds the animation player, then the logic-sprite init.
  bool Init(int32_t x, int32_t y, int32_t z, CZekLogic* prototype) override;
  // The frame image draws itself at the sprite; nothing without a frame image.
  void Draw(CZekImage* target) override;
  // Keeps the last placement as the previous one; a drawn sprite's rectangle is restored from the
  // background and the sprite marked not drawn.
  void Erase(CZekImage* target, CZekImage* background) override;
  // Copies the changed area from back to front: the union of the previous and last rectangles when both
  // exist and intersect, else each that exists.
  void Present(CZekImage* front, CZekImage* back) override;
  // The back image's dirty sink takes no action.
  void AddDirtyRects(CZekImage* back) override {}
  // Animation player, image, own fields, the logic's notice, logic object and extension, in this order.
  bool Snapshot(CZekSnapshotStream* stream, int mode, int spare1, int spare2) override;

  CZekFrameImage* SetImageSet(const char* name, int index);
  CZekFrameImage* SetImageSetFirstFrame(const char* name);
  CZekFrameImage* SetImageSetPtr(CZekImageSet* set, int index);
  CZekFrameImage* SetFrame(int index);
  // The frame family of the animation player; nothing without a set.
  void StepFrame();
  void StepBack();
  void SetFirstFrame();
  void SetLastFrame();
  void StepForward(int count);
  void StepBackBy(int count);

  // Starts the named animation of the scene's ANI manager; with advance, runs one player update with the
  // current frame delta. False when not found or without frames.
  bool SetAnimation(const char* name, bool advance);
  // False when the scene's sound bank has no such name.
  bool SetSound(const char* name);

  // A new sprite of the scene running the named logic, appended to the child list; with flag 0x200000 its
  // logic runs once at once. Null for an unregistered name or a failed init.
  CZekSprite* CreateChild(int32_t id, int32_t x, int32_t y, int32_t z, const char* logicName, uint32_t flags);
  void DeleteChildren();
  // Calls each child's logic once, ignoring waits; the number called.
  int RunChildLogics();
  // The child-keeping init: deletes every child, then the logic-sprite init (the player stays unbound).
  bool RebuildChildren(int32_t x, int32_t y, int32_t z, CZekLogic* prototype);
  // Deletes every child, then creates one child per row in row order (CreateChild; a row whose logic is
  // not registered makes none); true when at least one child was made.
  bool RebuildChildren(const std::vector<ZekChildDefinition>& definition);

  // Calls the logic function once with this sprite; false without one.
  bool RunLogic();

  int32_t m_resetValue = -1;
  int32_t m_frameIndex = -1;
  CZekImageSet* m_pImageSet = nullptr;
  CZekFrameImage* m_pFrameImage = nullptr;
  CSoundBankItem* m_pSound = nullptr;
  CZekAnimPlayer m_player;
  std::vector<CZekSprite*> m_children;
  // The fourth text of a placed-object entry of a tile map; empty for other sprites.
  std::string m_mapText;

 private:
  void ShowIndex(int index);
};
