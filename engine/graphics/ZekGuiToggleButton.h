// Toggle buttons: a click flips the checked state and posts the checked or unchecked command; with flag
// 0x10 a checked toggle cannot be unchecked by a click. The image toggle shows frame 2 while checked.
#pragma once

#include <cstdint>

#include "engine/graphics/ZekGuiCtrl.h"

class CZekImageSet;
class CZekScene;

class CZekGuiToggleButton : public CZekGuiCtrl {
 public:
  CZekGuiToggleButton() = default;
  ~CZekGuiToggleButton() override = default;

  using CZekGuiCtrl::Init;
  virtual bool Init(int32_t id, int32_t left, int32_t top, int32_t right, int32_t bottom,
                    int32_t uncheckedCommand, int32_t checkedCommand, int32_t soundNumber, uint32_t flags);
  void Reset() override;
  // Shows checked while pressed, remembering the state before.
  bool OnLButtonDown(WPARAM keys, int32_t x, int32_t y) override;
  bool OnLButtonUp(WPARAM keys, int32_t x, int32_t y) override;
  // A lost press puts the remembered state back.
  void SetPressed(bool pressed) override;
  // 0 or 1; other values are refused.
  bool SetChecked(int checked);
  int IsChecked() const { return m_checked; }

  int32_t m_uncheckedCommand = 0;
  int32_t m_checkedCommand = 0;
  int m_checked = 0;
  int m_checkedBefore = 0;
  uint8_t m_pressed = 0;
};

class CZekGuiImageToggleButton : public CZekGuiToggleButton {
 public:
  CZekGuiImageToggleButton() = default;
  ~CZekGuiImageToggleButton() override = default;

  virtual bool InitByName(int32_t id, int32_t cx, int32_t cy, int32_t uncheckedCommand, int32_t checkedCommand,
                          CZekScene* scene, const char* imageSetName, int32_t soundNumber, uint32_t flags);
  virtual bool InitCentered(int32_t id, int32_t cx, int32_t cy, int32_t uncheckedCommand, int32_t checkedCommand,
                            CZekScene* scene, CZekImageSet* imageSet, int32_t soundNumber, uint32_t flags);
  void Reset() override;
  bool Draw() override;
  // Click: "GAME_BUTTONCLICK"; hover: nothing.
  bool PlaySound(bool isHover) override;

  CZekScene* m_pScene = nullptr;
  CZekImageSet* m_pImageSet = nullptr;
};
