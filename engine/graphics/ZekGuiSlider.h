// Sliders: a thumb dragged along a track from (startX, startY) to (endX, endY) between a minimum and a
// maximum. A press posts the press command, each thumb move while dragging the change command, the
// release the release command (-1: none). With a clip window the pointer is confined to the track's band
// while dragging. The sprite slider draws the thumb (frame 1) and the track (frame 2) from an image set,
// or keeps a "DoNothing" sprite as its thumb.
#pragma once

#include <cstdint>

#include "engine/graphics/ZekGuiCtrl.h"

class CZekImageSet;
class CZekScene;

class CZekGuiSlider : public CZekGuiCtrl {
 public:
  CZekGuiSlider() = default;
  ~CZekGuiSlider() override = default;

  using CZekGuiCtrl::Init;
  // False when start and end are the same point, the start lies after the end, minimum >= maximum or a
  // thumb size is below 1. Then SetValue (value).
  virtual bool Init(int32_t id, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t pressCommand,
                    int32_t changeCommand, int32_t releaseCommand, int32_t startX, int32_t startY, int32_t endX,
                    int32_t endY, int32_t minimum, int32_t maximum, int32_t value, int32_t thumbWidth,
                    int32_t thumbHeight, HWND clipWindow, int32_t soundNumber, uint32_t flags);
  void Reset() override;
  bool OnMouseMove(WPARAM keys, int32_t x, int32_t y) override;
  bool OnLButtonDown(WPARAM keys, int32_t x, int32_t y) override;
  bool OnLButtonUp(WPARAM keys, int32_t x, int32_t y) override;
  void SetPressed(bool pressed) override;
  virtual void BeginDrag();
  virtual void EndDrag();

  // The value clamped into the range; the thumb placed by it.
  void SetValue(int32_t value);
  // The thumb to a window point along the track, and the value from it.
  void SetThumbFromPoint(int32_t x, int32_t y);
  int32_t GetValue() const { return m_value; }

  int32_t m_pressCommand = -1;
  int32_t m_changeCommand = -1;
  int32_t m_releaseCommand = -1;
  int32_t m_startX = 0;
  int32_t m_startY = 0;
  int32_t m_endX = 0;
  int32_t m_endY = 0;
  int32_t m_minimum = 0;
  int32_t m_maximum = 0;
  int32_t m_thumbX = 0;
  int32_t m_thumbY = 0;
  int32_t m_thumbWidth = 0;
  int32_t m_thumbHeight = 0;
  int32_t m_halfWidth = 0;
  int32_t m_halfHeight = 0;
  int32_t m_dragging = 0;
  int32_t m_grabX = 0;
  int32_t m_grabY = 0;
  HWND m_clipWindow = nullptr;
  int32_t m_value = 0;

 private:
  void Post(int32_t command);
};

class CZekGuiSpriteSlider : public CZekGuiSlider {
 public:
  CZekGuiSpriteSlider() = default;
  ~CZekGuiSpriteSlider() override;

  virtual bool InitByName(int32_t id, int32_t pressCommand, int32_t changeCommand, int32_t releaseCommand,
                          CZekScene* scene, const char* imageSetName, int32_t startX, int32_t startY, int32_t endX,
                          int32_t endY, int32_t minimum, int32_t maximum, int32_t value, int32_t trackX,
                          int32_t trackY, bool drawWithImages, HWND clipWindow, int32_t soundNumber, uint32_t flags);
  // The thumb size is the set's first frame; the rectangle runs from the start less half the thumb to the
  // end plus half the thumb.
  virtual bool InitCentered(int32_t id, int32_t pressCommand, int32_t changeCommand, int32_t releaseCommand,
                            CZekScene* scene, CZekImageSet* imageSet, int32_t startX, int32_t startY, int32_t endX,
                            int32_t endY, int32_t minimum, int32_t maximum, int32_t value, int32_t trackX,
                            int32_t trackY, bool drawWithImages, HWND clipWindow, int32_t soundNumber,
                            uint32_t flags);
  // Marks the thumb sprite for removal, then Reset.
  void Term() override;
  void Reset() override;
  bool Draw() override;

  CZekScene* m_pScene = nullptr;
  CZekImageSet* m_pImageSet = nullptr;
  int32_t m_thumbSpriteId = -1;
  // The thumb sprite is found by its serial: ids are shared kind ids.
  uint32_t m_thumbSpriteSerial = 0;
  int32_t m_trackX = 0;
  int32_t m_trackY = 0;
  bool m_drawWithImages = false;
};
