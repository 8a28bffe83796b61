// Surfaces of the display manager: one display surface with its description and pixel layout, an optional
// system-memory shadow copy, a source colour key, an optional alpha plane (one byte per pixel, 0
// transparent, 255 opaque) and an optional work surface.
//
// What callers may rely on:
// - A lost surface met by Lock, Blt, BltFast, BltFrom or FlushShadow (and their shadow variants) is
//   restored and the call repeated once with the same arguments. When the surface cannot restore itself
//   the call is dropped (null or the loss code) and a restore is requested from the display manager,
//   whose handler the game runs at the start of its next frame (DDrawMgr::RunPendingRestore).
// - Every other failed display call is reported (ReportDirectDrawError) and its code returned.
// - Sources with an alpha plane are blended in software, never handed to the device.
// - BltFast does not clip: callers clip.
// - Every surface is made, owned and deleted by the display manager.
// - A video-memory surface made while the display manager keeps shadows has a shadow from the start
//   (HasShadow), but its memory is taken, and the surface's pixels copied into it, only when it is first
//   used: locked, written on its own, read by a software blend, or about to differ from the surface (a
//   write to the surface alone, a suspension). Until then the surface holds what the shadow would.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/DDraw.h"

class DDrawMgr;
class CDibImage;
class CDirSurf;

// Something deleted together with the surface that holds it.
class CDirSurfAttachment {
 public:
  virtual ~CDirSurfAttachment() = default;
};

// A surface's own way back from a loss (reloading its pixels, for instance); true on success.
typedef bool (*DirSurfRestoreFunction)(CDirSurf* surface, void* user);

// The nearest of 256 palette colours (red, green, blue triples) by squared distance: entry 0 is the first
// candidate, an exact match ends the search, and the lower index wins a tie.
int NearestPaletteIndex(const BYTE* paletteRgb, int r, int g, int b);

class CDirSurf {
 public:
  CDirSurf();
  virtual ~CDirSurf();
  CDirSurf(const CDirSurf&) = delete;
  CDirSurf& operator=(const CDirSurf&) = delete;

  // Adopts a surface made elsewhere (a flip chain's back buffer); it is not released by this object.
  virtual bool Describe(IDirectDrawSurface3* surface);
  virtual bool CreateFromDesc(DDrawMgr* mgr, const DDSURFACEDESC* desc);
  virtual bool Create(DDrawMgr* mgr, int width, int height, int depth, DWORD caps);
  // Create for a surface the caller writes whole at once (a decoded picture): its pixels are not cleared.
  bool CreateToFill(DDrawMgr* mgr, int width, int height, int depth, DWORD caps);
  virtual void Release();
  virtual bool IsValid() const;
  // 0 plain, 2 image surface, 1 special surface.
  virtual int GetKind() const { return 0; }
  virtual bool Restore();
  virtual bool CreateSurface(DDrawMgr* mgr);
  virtual bool Recreate(bool keepWork);

  // Pixel access. Lock returns the first byte of `rect` (null: the whole surface); the row step is
  // GetDesc().lPitch (GetShadowDesc() for the shadow). Null on failure.
  void* Lock(const RECT* rect);
  void* LockShadow(const RECT* rect);
  void* LockInterface(IDirectDrawSurface3* surface, const RECT* rect);
  HRESULT Unlock();
  HRESULT UnlockShadow();
  HRESULT FlushShadow(const RECT* rect);
  // Copies height rows of row bytes from `source` (stepping by the import stride); order 2 writes them
  // bottom-up, anything else top-down. Into the shadow when it is in use (then flushed), else the surface.
  bool ImportRows(const void* source, int order);
  // Converts rows of another depth into this surface: 8 from 16 or 24 (nearest palette entry), 16 from 8
  // (through the palette) or 24, 24 from 8 or 16, 32 from 8 or 24; equal depths import as they are.
  // `paletteRgb` holds 256 red, green, blue triples; 24-bit source pixels are bytes B, G, R; 16-bit
  // source pixels are in the colour-format values' layout. Other pairs fail.
  bool ConvertRows(const void* source, int sourceDepth, const BYTE* paletteRgb, int order);
  void FlipRows();

  HRESULT Fill(DWORD colour);
  HRESULT FillRect(const RECT* rect, DWORD colour);
  HRESULT SetColorKey(long key);
  long GetColorKey() const { return m_colourKey; }

  HRESULT BltFrom(CDirSurf* source);
  HRESULT Blt(const RECT* destRect, CDirSurf* source, const RECT* sourceRect, DWORD flags, DDBLTFX* fx);
  HRESULT BltFast(int x, int y, CDirSurf* source, const RECT* sourceRect, DWORD flags);
  // The same, written into this surface's shadow (nothing to do without one) and reading the source's
  // shadow whenever it has one.
  HRESULT BltFromToShadow(CDirSurf* source);
  HRESULT BltToShadow(const RECT* destRect, CDirSurf* source, const RECT* sourceRect, DWORD flags, DDBLTFX* fx);
  HRESULT BltFastToShadow(int x, int y, CDirSurf* source, const RECT* sourceRect, DWORD flags);

  bool CreateAlphaPlane(BYTE value);
  bool FillAlphaPlane(BYTE value);
  // Straight copy of pixels and alpha between two surfaces with alpha planes; equal sizes, inside both.
  bool CopyWithAlpha(const RECT* destRect, CDirSurf* source, const RECT* sourceRect);
  // Copies a rectangle of another surface's alpha plane into this one's, clipped to both.
  bool BltAlphaPlane(CDirSurf* source, const RECT* sourceRect, int x, int y);
  bool EnsureWorkSurface();

  HRESULT Flip(CDirSurf* override);
  void WaitFlipDone();

  bool IsInSystemMemory() const;
  bool IsInVideoMemory() const;
  // True without a surface or when the surface is lost.
  bool IsLost() const;
  HRESULT RestoreSurface();

  // A display rebuilt in another mode (DDrawMgr::TermKeepingSurfaces): the pixels are copied aside and the
  // device objects let go (the work surface goes too; it is made again when next needed). The surface
  // answers not valid until RemakeAside. `displayDepth` is the depth of the display being left.
  void SetAside(int displayDepth);
  bool IsAside() const { return m_aside; }
  // Made again on `mgr` with the pixels that were set aside: a surface that had the old display's depth
  // takes the new display's format (pixels and colour key converted), any other keeps its own. The alpha
  // plane, attachments and restore function stay as they were. False (the surface stays aside, not
  // valid) when the surface cannot be made or its pixels cannot be carried into the new format.
  bool RemakeAside(DDrawMgr* mgr);
  // A surface the display itself owns: a primary surface or a page of a flip chain.
  bool IsDisplayPage() const { return GetKind() == 1 || (m_state & 1) != 0; }

  bool HasShadow() const { return m_shadow != nullptr || m_shadowWanted; }
  bool ShadowInUse() const { return HasShadow() && !m_shadowSuspended; }
  // Draws meant for the surface alone follow a suspension, so the shadow is made first.
  void SuspendShadow(bool suspended);
  void SetRestoreFunction(DirSurfRestoreFunction function, void* user) {
    m_restoreFunction = function;
    m_restoreUser = user;
  }
  void SetImportStride(int bytes) { m_importStride = bytes; }
  void AddAttachment(std::unique_ptr<CDirSurfAttachment> attachment) { m_attachments.push_back(std::move(attachment)); }

  IDirectDrawSurface3* GetSurface() const { return m_surface; }
  // Null until the shadow is first used.
  IDirectDrawSurface3* GetShadow() const { return m_shadow; }
  const DDSURFACEDESC& GetDesc() const { return m_desc; }
  const DDSURFACEDESC& GetShadowDesc() const { return m_shadowDesc; }
  int GetWidth() const { return static_cast<int>(m_desc.dwWidth); }
  int GetHeight() const { return static_cast<int>(m_desc.dwHeight); }
  int GetBpp() const { return m_bpp; }
  int GetBytesPerPixel() const { return m_bytesPerPixel; }
  int GetRowBytes() const { return m_rowBytes; }
  int GetPitchPixels() const { return m_pitchPixels; }
  int GetImageSize() const { return m_imageSize; }
  const RECT& GetBounds() const { return m_bounds; }
  BYTE* GetAlphaPlane() const { return m_alpha.get(); }
  CDirSurf* GetWorkSurface() const { return m_work; }
  int m_listPosition = -1;

 protected:
  // Locks the shadow or the surface for whole-surface row writes; EndRowWrite unlocks (and flushes the shadow).
  uint8_t* BeginRowWrite(bool* toShadow, LONG* pitch);
  void EndRowWrite(bool toShadow);
  void ComputeLayout();
  void CreateShadowIfWanted(DDrawMgr* mgr);
  // Makes the wanted shadow as a copy of the surface; true when there is one.
  bool MakeShadow();
  // The shadow takes writes now: made and not suspended.
  bool ShadowMade() const { return m_shadow != nullptr && !m_shadowSuspended; }
  // Before a write that reaches the surface alone.
  void MakeShadowBeforeSurfaceWrite() {
    if (m_shadowWanted) MakeShadow();
  }
  void ReleaseInterfaces();
  HRESULT BltInto(IDirectDrawSurface3* target, bool toShadow, const RECT* destRect, CDirSurf* source,
                  const RECT* sourceRect, DWORD flags, DDBLTFX* fx);
  HRESULT BltFastInto(IDirectDrawSurface3* target, bool toShadow, int x, int y, CDirSurf* source,
                      const RECT* sourceRect, DWORD flags);
  IDirectDrawSurface3* SourceFor(CDirSurf* source, bool toShadow) const;

  IDirectDrawSurface3* m_surface = nullptr;
  IDirectDrawSurface* m_created = nullptr;
  IDirectDrawSurface3* m_shadow = nullptr;
  IDirectDrawSurface* m_shadowCreated = nullptr;
  bool m_shadowSuspended = false;
  bool m_shadowWanted = false;
  DDrawMgr* m_shadowMgr = nullptr;
  bool m_createUncleared = false;
  DDSURFACEDESC m_desc{};
  DDSURFACEDESC m_shadowDesc{};
  DWORD m_state = 0;  // bit 0: the interfaces came from outside
  RECT m_bounds{0, 0, 0, 0};
  int m_imageSize = 0;
  std::vector<std::unique_ptr<CDirSurfAttachment>> m_attachments;
  int m_bpp = 0;
  int m_rowBytes = 0;
  int m_bytesPerPixel = 1;
  int m_pitchPixels = 0;
  DirSurfRestoreFunction m_restoreFunction = nullptr;
  void* m_restoreUser = nullptr;
  long m_colourKey = -1;
  int m_importStride = 0;
  std::unique_ptr<BYTE[]> m_alpha;
  CDirSurf* m_work = nullptr;
  bool m_aside = false;
  bool m_asideAtDisplayDepth = false;
  bool m_asideHasPixels = false;
  std::vector<uint8_t> m_asidePixels;  // rows of m_rowBytes, top-down, in m_desc's format
};

// A surface made from image data by the image loaders.
class CDirSurfImage : public CDirSurf {
 public:
  int GetKind() const override { return 2; }
  // Type codes: 1 BMP, 2 PCX, 4 PID, 5 JPEG, 6 PNG, 7 JPEG 2000, 8 TGA, 9 the registered custom decoder,
  // 10 an already decoded CDibImage (data); any other code fails.
  virtual bool LoadFromMemory(DDrawMgr* mgr, const void* data, int typeCode, int size, DWORD caps, long colourKey);
  // By extension: .BMP, .PCX, .PID, .PNG, .JPG, .JP2, .TGA, then the custom decoder's; other names fail.
  virtual bool LoadFromFile(DDrawMgr* mgr, const char* fileName, DWORD caps, long colourKey);
  virtual bool CreateImage(DDrawMgr* mgr, int width, int height, int depth, DWORD caps, long colourKey);
  // The same decoders writing into this surface; `extra` is the colour key for PID, else the target depth.
  bool ReloadFromMemory(DDrawMgr* mgr, const void* data, int typeCode, int size, long extra);
  bool ReloadFromFile(DDrawMgr* mgr, const char* fileName, long extra);
};

// Primary surfaces, which also set the colour-format values from their channel masks.
class CDirSurfSpecial : public CDirSurf {
 public:
  int GetKind() const override { return 1; }
  bool CreateFromDesc(DDrawMgr* mgr, const DDSURFACEDESC* desc) override;
  virtual bool CreatePrimary(DDrawMgr* mgr, DWORD extraCaps, DWORD descFlags, int backBufferCount);
  virtual bool ReadChannelMasks();
};

// Which loader a file name goes to: 1 BMP, 2 PCX, 4 PID, 6 PNG, 5 JPEG, 7 JPEG 2000, 8 TGA, 9 custom, 0 none.
int LoaderCodeForFileName(const char* fileName);
