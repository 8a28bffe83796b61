// Push buttons: a plain one that posts WM_COMMAND (command, 0) when released over itself, and one drawn
// from an image set (frames 1 normal, 2 pressed, 3 disabled, 4 hovered or highlighted) that plays the
// scene's "GAME_BUTTONCLICK" and, with flag 0x200, "GAME_BUTTONGROW" on hover.
#pragma once

#include <cstdint>

#include "engine/graphics/ZekGuiCtrl.h"

class CZekImageSet;
class CZekScene;

// Frame numbers of the image-drawn controls.
enum : int {
  kGuiFrameNormal = 1,
  kGuiFramePressed = 2,
  kGuiFrameDisabled = 3,
  kGuiFrameHover = 4,
};

// The rectangle of an image set's first frame (its lowest number) centred on (cx, cy); false when the set
// is null or has no first frame.
bool ZekGuiCentredRect(CZekImageSet* set, int32_t cx, int32_t cy, RECT* rect);
// The frame an image button shows: pressed 2 (the flash ends), hovered 4, a flash's highlight 4, else 1;
// disabled 3 over all.
int ZekGuiPickButtonFrame(CZekGuiCtrl* control, bool pressed);
// Stamps the frame of the set at (cx, cy) through the scene's image-sprite container.
bool ZekGuiStampFrame(CZekScene* scene, CZekImageSet* set, int frame, int32_t cx, int32_t cy);
// Plays a named sound through the scene's sound bank.
bool ZekGuiPlayNamedSound(CZekScene* scene, const char* name);

class CZekGuiButton : public CZekGuiCtrl {
 public:
  CZekGuiButton() = default;
  ~CZekGuiButton() override = default;

  using CZekGuiCtrl::Init;
  virtual bool Init(int32_t id, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t command,
                    int32_t soundNumber, uint32_t flags);
  void Reset() override;
  bool OnLButtonDown(WPARAM keys, int32_t x, int32_t y) override;
  // Click sound, then WM_COMMAND (command, 0); the press ends.
  bool OnLButtonUp(WPARAM keys, int32_t x, int32_t y) override;
  void SetPressed(bool pressed) override;

  int32_t m_command = 0;
  int32_t m_pressed = 0;
};

class CZekGuiImageButton : public CZekGuiButton {
 public:
  CZekGuiImageButton() = default;
  ~CZekGuiImageButton() override = default;

  // False when the scene has no such set or it has no first frame.
  virtual bool InitByName(int32_t id, int32_t cx, int32_t cy, int32_t command, CZekScene* scene,
                          const char* imageSetName, int32_t soundNumber, uint32_t flags);
  virtual bool InitCentered(int32_t id, int32_t cx, int32_t cy, int32_t command, CZekScene* scene,
                            CZekImageSet* imageSet, int32_t soundNumber, uint32_t flags);
  void Reset() override;
  bool Draw() override;
  bool PlaySound(bool isHover) override;

  CZekScene* m_pScene = nullptr;
  CZekImageSet* m_pImageSet = nullptr;
};
