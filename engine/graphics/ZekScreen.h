// The screen of a scene: the primary image (the visible surface), the back-buffer image the frame is
// drawn on, and the background image the back buffer is restored from.
//
// What callers may rely on:
// - Init leaves 2001, 2002 or 2003 in the scene for the image that failed (unless a code is there), and
//   a failed Init holds no images, so the screen answers not valid.
// - With scene flag 0x0001 the background image exists without a surface: the screen is valid, and
//   SaveBackground, DrawBackground and CaptureToBackground do nothing and answer false.
// - ClearPages clears every page of the flip chain (three presents with two back buffers, else two).
#pragma once

#include <cstdint>

#include "engine/graphics/ZekElement.h"
#include "platform/Win32Types.h"

class CRezItem;
class CZekImage;
class CZekPrimaryImage;

class CZekScreen : public CZekElement {
 public:
  CZekScreen() = default;
  ~CZekScreen() override;

  const char* GetRuntimeClass() const override { return "CZekScreen"; }
  // All three images exist.
  bool IsValid() const override;
  // Deletes the three images.
  void Term() override;
  int GetType() const override { return kZekElementScreen; }
  using CZekElement::Init;
  virtual bool Init(int width, int height, int depth, uint32_t flags);

  // Rebuilds the screen and the display device at the primary image's size and depth with `flags`. Every
  // surface other than the pages is kept through it and comes back on the new device with its pixels
  // (DDrawMgr::TermKeepingSurfaces), so pointers held to them stay good.
  bool Recreate(uint32_t flags);
  bool Restore();
  // which 2: the background image, else the back-buffer image; false when that image is missing.
  bool LoadBufferImage(const char* fileName, int which);
  bool LoadBufferImageRes(CRezItem* resource, int which);
  bool CaptureScreen(CZekImage* image);
  bool CaptureToBackground();
  bool SaveBackground();
  bool DrawBackground();
  void PresentAndRestoreBack();
  void ClearAndPresent(uint32_t colour);
  void ClearPages(uint32_t colour);

  CZekPrimaryImage* m_pPrimary = nullptr;
  CZekImage* m_pBack = nullptr;
  CZekImage* m_pBackground = nullptr;

 private:
  bool BackgroundUsable() const;
};
