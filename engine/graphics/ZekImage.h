// A whole-screen or off-screen picture held in one surface: the screen's back-buffer (page) and
// background images, and images wrapped about existing surfaces. Frame images draw onto it.
//
// What callers may rely on:
// - The kind lives in the element id: 1 the back-buffer image, 2 the background image, 99 an image
//   wrapped about a surface it does not own; other values are ordinary off-screen images.
// - Create failures leave 4001 to 4004 in the scene's error code unless one is recorded already.
// - Only a surface the image made is deleted by it (through the display manager).
#pragma once

#include <cstdint>

#include "engine/graphics/ZekDrawTarget.h"
#include "engine/graphics/ZekElement.h"
#include "platform/DDraw.h"

class CDirSurf;
class CRezItem;
class DDrawMgr;

enum : int32_t {
  kImageBackBuffer = 1,
  kImageBackground = 2,
  kImageWrapped = 99,
};

// Creation flag asking for a system-memory surface.
constexpr uint32_t kImageSystemMemory = 0x10000;

class CZekImage : public CZekElement, public CZekDrawTarget {
 public:
  CZekImage() = default;
  ~CZekImage() override;

  const char* GetRuntimeClass() const override { return "CZekImage"; }
  bool Init() override { return true; }
  virtual void Release();
  int GetType() const override { return kZekElementImage; }
  // False when width or height is below 1.
  virtual bool SetSize(int width, int height, int depth);
  virtual bool Resize(int width, int height, int depth);
  virtual bool AttachSurface(CDirSurf* surface);
  virtual bool Create(int width, int height, int depth, uint32_t flags);
  // Fills the existing surface from an archive resource or a file (colour key 0); false when the type or
  // extension has no loader, or the picture does not fit the surface.
  virtual bool LoadFromRes(CRezItem* resource);
  virtual bool LoadFromFile(const char* fileName);

  // True without a surface or when it is not lost; otherwise true when the restore succeeds or reports
  // DDERR_IMPLICITLYCREATED (a flip chain's page comes back with its front).
  bool RestoreIfLost();
  // Copies `rect` of the source image onto the same place here (BltFast, wait), into this surface's
  // shadow first when it is in use; the result of the main copy.
  HRESULT BltFastRect(CZekImage* source, const RECT* rect);

  int GetTargetWidth() const override { return m_width; }
  int GetTargetHeight() const override { return m_height; }
  CDirSurf* GetTargetSurface() const override { return m_pSurface; }

  int m_width = 0;
  int m_height = 0;
  int m_depth = 0;
  RECT m_rect{0, 0, 0, 0};
  CDirSurf* m_pSurface = nullptr;
  bool m_ownsSurface = false;

 private:
  DDrawMgr* Mgr() const;
  void DropSurface();
  CDirSurf* MakeSurface(int width, int height, int depth, bool systemMemory);
};
