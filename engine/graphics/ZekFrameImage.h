// One picture of an image set: a surface made through the display manager, or a packed run-length image
// for packed PID data. It knows its size, hotspot (the centre), an extra drawing offset and its blit
// flags, and draws itself for a sprite onto a target with clipping, mirroring, blinking and blends.
#pragma once

#include <cstdint>

#include "engine/graphics/ZekDrawTarget.h"
#include "engine/graphics/ZekElement.h"
#include "platform/DDraw.h"

class CDirSurf;
class CRezItem;
class CZekPackedImage;
class CZekSpriteBase;
class DDrawMgr;

// Loader code of an archive type: "BMP" 1, "PCX" 2, "RID" 3, "PID" 4, "JPG" 5, "PNG" 6, "JP2" 7, "TGA" 8,
// the registered custom decoder's type 9 (only while one is registered); 0 for any other.
int LoaderCodeForResType(uint32_t type);
// Refills an existing surface from data by loader code; `colourKey` is the key PID data sets. False for
// codes without a loader.
bool ReloadSurface(CDirSurf* surface, DDrawMgr* mgr, const void* data, int code, int size, long colourKey);
// The same from a file chosen by extension; false for a name without a known extension.
bool ReloadSurfaceFromFile(CDirSurf* surface, DDrawMgr* mgr, const char* fileName, long colourKey);

class CZekFrameImage : public CZekElement, public CZekDrawTarget {
 public:
  CZekFrameImage() = default;
  ~CZekFrameImage() override;

  const char* GetRuntimeClass() const override { return "CZekFrameImage"; }
  bool IsValid() const override { return m_width > 0; }
  bool Init() override { return true; }
  // Frees the surface through the display manager (only forgets one the manager already deleted, see
  // SurfaceDropped) and the packed image.
  virtual void Release();
  int GetType() const override { return kZekElementFrameImage; }
  virtual bool CreateBlank(int width, int height, bool transparent, bool systemMemory);
  // Loader codes 1 to 9; packed PID data (flag 0x20) makes a packed frame without a surface.
  virtual bool CreateFromData(const void* data, int code, int size, bool transparent, bool systemMemory);
  virtual bool CreateFromRes(CRezItem* resource, bool transparent);
  virtual bool CreateFromFile(const char* fileName, bool transparent);
  // Drops the surface and packed image without freeing them (the display manager already has).
  virtual void Forget();
  // Whether the scene's display manager has deleted all its surfaces since this frame took its surface, or
  // is another manager than the one it came from, or is gone: the pointer is stale and is only forgotten.
  // Answered without touching the surface.
  bool SurfaceDropped() const;
  // A surface that is there and whole: not dropped, and valid (not one left behind by a change of display
  // mode that could not carry it).
  bool HasWholeSurface() const;
  // After a lost surface: restore and reload the pixels; a surface that cannot be restored is made again.
  virtual bool RestoreFromRes(CRezItem* resource, bool transparent);
  virtual bool RecreateFromRes(CRezItem* resource, bool transparent);
  // Draws for a sprite onto the target; true when something was drawn. The sprite's drawn placement is
  // written (marker 0), or its marker set to -1 when nothing was drawn.
  virtual bool Draw(CZekSpriteBase* sprite, CZekDrawTarget* target);
  // Swaps the surface's rows top to bottom.
  virtual void FlipRows();
  virtual void ReloadHook(int) {}
  virtual void Reload(int argument);

  // Copies another unpacked frame of the same size onto this one's surface (after a fill with 0).
  bool CopyFrom(CZekFrameImage* other);

  int GetTargetWidth() const override { return m_width; }
  int GetTargetHeight() const override { return m_height; }
  CDirSurf* GetTargetSurface() const override { return m_pSurface; }

  int m_width = 0;
  int m_height = 0;
  int m_hotX = 0;
  int m_hotY = 0;
  int m_offsetX = 0;
  int m_offsetY = 0;
  uint32_t m_bltFlags = 0;
  CDirSurf* m_pSurface = nullptr;
  CZekPackedImage* m_pPacked = nullptr;

 private:
  // The display manager's drop count when the surface was taken (DDrawMgr::GetDropCount).
  uint32_t m_surfaceDropCount = 0;

  DDrawMgr* Mgr() const;
  bool TakeSurface(CDirSurf* surface);
  bool DrawMirroredWithAlpha(CDirSurf* target, const RECT& dest, const RECT& source, bool mirrorX, bool mirrorY);
};
