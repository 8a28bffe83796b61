/*
 * Holds one frame picture, either as a display-manager surface or as a packed image, and draws it
 * for a sprite. It can be created from memory data, an archive resource or a file, and creation is
 * refused while a surface or packed image is already held. The loader code comes from the resource
 * type or the file name and picks the decoder; PID data also supplies a drawing offset and may be
 * packed. Release frees what is held, Forget only drops the pointers, and the display manager's
 * drop count shows whether the manager has already deleted the surface. Draw places the sprite's
 * picture, clips it, picks a blit path from packing, mirroring and draw flags, and records the
 * drawn rectangle on success.
 */
#include "engine/graphics/ZekFrameImage.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/RezItem.h"
#include "engine/core/RezType.h"
#include "engine/graphics/ZekTileMapMgr.h"
#include "engine/graphics/RecolorRecord.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekPackedImage.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSpriteBase.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "libs/DDrawMgr/SoftDraw.h"
#include "libs/DDrawMgr/SurfaceLoaders.h"
#include "platform/Win32File.h"

namespace {

// Bits of the PID header byte at offset 4, tested in CreateFromData.
constexpr uint32_t kPidPackedFlag = 0x20;
constexpr uint32_t kPidPackedMode2Flag = 0x40;
constexpr DWORD kBltWaitKeyed = DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY;  // 17
constexpr DWORD kBltWait = DDBLTFAST_WAIT;                                 // 16

// Reads a little-endian signed value: FF FF FF FF gives -1.
int32_t ReadI32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

// Matches these exact marks anywhere in the name: "TITLE_SM" matches, "TITLE_Sm" does not.
bool NameAsksForSystemMemory(const char* name) {
  if (!name) return false;
  for (const char* mark : {"_SM", "_sm", "-SM", "-sm"})
    if (std::strstr(name, mark)) return true;
  return false;
}

// Reads the whole file. An empty file or one over INT_MAX bytes fails, so the size always fits the
// int that CreateFromData takes. The file is closed on every path after opening.
bool ReadFile(const char* fileName, std::vector<uint8_t>* out) {
  FILE* f = PlatformOpenFile(fileName, "rb");
  if (!f) return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  const long length = ok ? std::ftell(f) : -1;
  ok = ok && length > 0 && length <= INT_MAX && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    out->resize(static_cast<size_t>(length));
    ok = std::fread(out->data(), 1, out->size(), f) == out->size();
  }
  std::fclose(f);
  return ok;
}

}  // namespace

// Codes 1 to 8 come from the type name, 9 from the custom decoder's type, and 0 means no loader.
int LoaderCodeForResType(uint32_t type) {
  static const struct {
    const char* name;
    int code;
  } kTypes[] = {{"BMP", 1}, {"PCX", 2}, {"RID", 3}, {"PID", 4}, {"JPG", 5}, {"PNG", 6}, {"JP2", 7}, {"TGA", 8}};
  for (const auto& t : kTypes)
    if (type == RezTypeFromString(t.name)) return t.code;
  // The type != 0 test stops an unset custom type of 0 from matching.
  if (CZekImageSetMgr::GetCustomDecoder() && type != 0 && type == CZekImageSetMgr::GetCustomDecoderType()) return 9;
  return 0;
}

// Fills an existing surface again, for use after a restore. Codes 3, 0 and any others not listed
// return false.
bool ReloadSurface(CDirSurf* surface, DDrawMgr* mgr, const void* data, int code, int size, long colourKey) {
  if (!surface || !data || size <= 0) return false;
  switch (code) {
    case 1:
      return LoadBmp(surface, mgr, data, size);
    case 2:
      return LoadPcx(surface, mgr, data, size);
    case 4:
      // Only PID data is given the colour key.
      return LoadPid(surface, mgr, data, size, colourKey);
    case 5:
      return LoadJpg(surface, mgr, data, size, 0);
    case 6:
      return LoadPng(surface, mgr, data, size, 0);
    case 7:
      return LoadJp2(surface, mgr, data, size);
    case 8:
      return LoadTga(surface, mgr, data, size);
    case 9:
      return LoadCustom(surface, mgr, data, size);
    default:
      return false;
  }
}

// The loader is chosen by the file name, using the same codes as resource data.
bool ReloadSurfaceFromFile(CDirSurf* surface, DDrawMgr* mgr, const char* fileName, long colourKey) {
  if (!surface || !fileName) return false;
  switch (LoaderCodeForFileName(fileName)) {
    case 1:
      return LoadBmpFile(surface, mgr, fileName);
    case 2:
      return LoadPcxFile(surface, mgr, fileName);
    case 4:
      return LoadPidFile(surface, mgr, fileName, colourKey);
    case 5:
      return LoadJpgFile(surface, mgr, fileName, 0);
    case 6:
      return LoadPngFile(surface, mgr, fileName, 0);
    case 7:
      return LoadJp2File(surface, mgr, fileName);
    case 8:
      return LoadTgaFile(surface, mgr, fileName);
    case 9:
      return LoadCustomFile(surface, mgr, fileName);
    default:
      return false;
  }
}

CZekFrameImage::~CZekFrameImage() { CZekFrameImage::Release(); }

DDrawMgr* CZekFrameImage::Mgr() const { return m_pScene ? m_pScene->m_pDDrawMgr : nullptr; }

// Width and height go back to 0. The surface is deleted only while the manager's drop count still
// matches. A packed image is freed and then deleted.
void CZekFrameImage::Release() {
  m_width = 0;
  m_height = 0;
  if (m_pSurface) {
    // A surface the display manager already deleted with all the others is only forgotten.
    if (DDrawMgr* mgr = Mgr(); mgr && !SurfaceDropped()) mgr->DeleteSurface(m_pSurface);
    m_pSurface = nullptr;
  }
  if (m_pPacked) {
    m_pPacked->Free();
    delete m_pPacked;
    m_pPacked = nullptr;
  }
}

// Unlike Release, nothing is freed here.
void CZekFrameImage::Forget() {
  m_width = 0;
  m_height = 0;
  m_pSurface = nullptr;
  m_pPacked = nullptr;
}

bool CZekFrameImage::SurfaceDropped() const {
  const DDrawMgr* mgr = Mgr();
  // Compares the drop count saved in TakeSurface with the manager's current count: saved 3 and now
  // 4 means dropped. With no manager the surface always counts as dropped.
  return m_pSurface && (!mgr || mgr->GetDropCount() != m_surfaceDropCount);
}

bool CZekFrameImage::HasWholeSurface() const { return m_pSurface && !SurfaceDropped() && m_pSurface->IsValid(); }

bool CZekFrameImage::TakeSurface(CDirSurf* surface) {
  if (!surface) return false;
  m_pSurface = surface;
  const DDrawMgr* mgr = Mgr();
  // Records the drop count at the time the surface is taken, for SurfaceDropped to compare
  // against.
  m_surfaceDropCount = mgr ? mgr->GetDropCount() : 0;
  m_width = surface->GetWidth();
  m_height = surface->GetHeight();
  // The hot spot is the centre, rounded down: a 33 by 20 surface gives (16, 10).
  m_hotX = m_width / 2;
  m_hotY = m_height / 2;
  // A colour key of -1 means there is none, so source keying is used only for keyed surfaces.
  m_bltFlags = surface->GetColorKey() != -1 ? kBltWaitKeyed : kBltWait;
  return true;
}

bool CZekFrameImage::CreateBlank(int width, int height, bool transparent, bool systemMemory) {
  DDrawMgr* mgr = Mgr();
  // Refused while a surface or packed image is held, so an existing picture is never leaked.
  if (!mgr || width < 1 || height < 1 || m_pSurface || m_pPacked) return false;
  // -1 asks for a surface with no colour key.
  const long key = transparent ? CZekImageSetMgr::s_transparentColour : -1;
  const bool system = systemMemory || CZekImageSetMgr::s_allInSystemMemory;
  m_offsetX = m_offsetY = 0;
  return TakeSurface(system ? mgr->CreateSysMemSurface(width, height, 0, DDSCAPS_OFFSCREENPLAIN, key)
                            : mgr->CreateSurface(width, height, 0, DDSCAPS_OFFSCREENPLAIN, key));
}

bool CZekFrameImage::CreateFromData(const void* data, int code, int size, bool transparent, bool systemMemory) {
  DDrawMgr* mgr = Mgr();
  if (code < 1 || code > 9 || !data || size <= 0 || !mgr || m_pSurface || m_pPacked) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  // RID (3) and PID (4) carry offsets at bytes 16 and 20, so their data must be at least 24 bytes.
  const bool headerWithOffsets = code == 3 || code == 4;
  // The flag byte and the offsets are read only when the data holds them.
  if (headerWithOffsets && size < 24) return false;
  if (code == 4 && (bytes[4] & kPidPackedFlag)) {
    auto* packed = new CZekPackedImage();
    // If Init fails, the packed image is deleted and nothing is held.
    if (!packed->Init(data, size, mgr->GetDepth())) {
      delete packed;
      return false;
    }
    m_pPacked = packed;
    m_width = packed->m_width;
    m_height = packed->m_height;
    m_hotX = m_width / 2;
    m_hotY = m_height / 2;
    // A packed image is always drawn with the keyed blit flags.
    m_bltFlags = kBltWaitKeyed;
    m_offsetX = ReadI32(bytes + 16);
    m_offsetY = ReadI32(bytes + 20);
    if (bytes[4] & kPidPackedMode2Flag) packed->SetMode(2, 0);
    return true;
  }
  m_offsetX = headerWithOffsets ? ReadI32(bytes + 16) : 0;
  m_offsetY = headerWithOffsets ? ReadI32(bytes + 20) : 0;
  // JPG (5) and JP2 (7) always go to system memory.
  const bool system = systemMemory || CZekImageSetMgr::s_allInSystemMemory || code == 5 || code == 7;
  const long key = transparent ? CZekImageSetMgr::s_transparentColour : -1;
  if (TakeSurface(mgr->CreateImageFromMemory(data, code, size, system ? DDSCAPS_SYSTEMMEMORY : 0, key))) return true;
  // The offsets are cleared on failure, so no offset stays behind without a picture.
  m_offsetX = m_offsetY = 0;
  return false;
}

bool CZekFrameImage::CreateFromRes(CRezItem* resource, bool transparent) {
  if (!resource) return false;
  const int code = LoaderCodeForResType(resource->GetType());
  // The size must fit the int the loaders take.
  if (code == 0 || resource->GetSize() == 0 || resource->GetSize() > INT32_MAX) return false;
  const void* data = resource->Load();
  if (!data) return false;
  const bool ok = CreateFromData(data, code, static_cast<int>(resource->GetSize()), transparent,
                                 NameAsksForSystemMemory(resource->GetName()));
  resource->Unload();
  return ok;
}

bool CZekFrameImage::CreateFromFile(const char* fileName, bool transparent) {
  DDrawMgr* mgr = Mgr();
  if (!mgr || !fileName || m_pSurface || m_pPacked) return false;
  const int code = LoaderCodeForFileName(fileName);
  if (code == 0) return false;
  if (code == 4) {
    // PID files carry the drawing offset and may be packed: they go the way of archive data.
    std::vector<uint8_t> bytes;
    return ReadFile(fileName, &bytes) &&
           CreateFromData(bytes.data(), 4, static_cast<int>(bytes.size()), transparent, false);
  }
  const long key = transparent ? CZekImageSetMgr::s_transparentColour : -1;
  m_offsetX = m_offsetY = 0;
  // Formats other than PID are decoded by the manager straight from the file, with zero offsets.
  return TakeSurface(
      mgr->CreateImageFromFile(fileName, CZekImageSetMgr::s_allInSystemMemory ? DDSCAPS_SYSTEMMEMORY : 0, key));
}

// Acts only on a lost surface. With no surface, or one that is not lost, it returns true.
bool CZekFrameImage::RestoreFromRes(CRezItem* resource, bool transparent) {
  if (!m_pSurface || !m_pSurface->IsLost()) return true;
  // A restored surface is refilled in place. If restoring fails, the image is released and built
  // again from the resource.
  if (SUCCEEDED(m_pSurface->RestoreSurface())) {
    // After a successful restore, a null resource leaves the restored surface kept but not
    // refilled.
    if (!resource) return false;
    const int code = LoaderCodeForResType(resource->GetType());
    if (code == 0 || resource->GetSize() == 0 || resource->GetSize() > INT32_MAX) return false;
    const void* data = resource->Load();
    if (!data) return false;
    // The colour value is the key PID data sets; the other loaders take their display depth.
    const bool ok = ReloadSurface(m_pSurface, Mgr(), data, code, static_cast<int>(resource->GetSize()),
                                  CZekImageSetMgr::s_transparentColour);
    resource->Unload();
    return ok;
  }
  Release();
  return CreateFromRes(resource, transparent);
}

// Always releases first, so a failure leaves nothing held.
bool CZekFrameImage::RecreateFromRes(CRezItem* resource, bool transparent) {
  Release();
  return CreateFromRes(resource, transparent);
}

void CZekFrameImage::FlipRows() {
  // Whole rows of row bytes are swapped: a width-bytes swap would mirror only part of wider pixels.
  if (m_pSurface) m_pSurface->FlipRows();
}

void CZekFrameImage::Reload(int argument) {
  FlipRows();
  ReloadHook(argument);
}

bool CZekFrameImage::CopyFrom(CZekFrameImage* other) {
  // Both images must be surface-based and the same size.
  if (!other || other->m_pPacked || !other->m_pSurface || !m_pSurface || m_pPacked) return false;
  if (other->m_width != m_width || other->m_height != m_height) return false;
  // The surface is cleared to 0 first, then the other image is copied into the shadow when it is
  // in use, and then into the surface.
  m_pSurface->Fill(0);
  if (m_pSurface->ShadowInUse()) m_pSurface->BltFastToShadow(0, 0, other->m_pSurface, nullptr, DDBLTFAST_WAIT);
  return SUCCEEDED(m_pSurface->BltFast(0, 0, other->m_pSurface, nullptr, DDBLTFAST_WAIT));
}

// The device's mirrored blit knows no alpha plane: the frame is mirrored, pixels and alpha, into its work
// surface, and that is blended.
bool CZekFrameImage::DrawMirroredWithAlpha(CDirSurf* target, const RECT& dest, const RECT& source, bool mirrorX,
                                           bool mirrorY) {
  // The work surface is made on demand, and its alpha plane is created with 255.
  if (!m_pSurface->EnsureWorkSurface()) return false;
  CDirSurf* work = m_pSurface->GetWorkSurface();
  if (!work->CreateAlphaPlane(255)) return false;
  const BYTE* alpha = m_pSurface->GetAlphaPlane();
  BYTE* workAlpha = work->GetAlphaPlane();
  const bool fromShadow = m_pSurface->ShadowInUse();
  // Pixels are read from the shadow when it is in use.
  auto* in = static_cast<uint8_t*>(fromShadow ? m_pSurface->LockShadow(nullptr) : m_pSurface->Lock(nullptr));
  if (!in) return false;
  const LONG inPitch = fromShadow ? m_pSurface->GetShadowDesc().lPitch : m_pSurface->GetDesc().lPitch;
  auto* out = static_cast<uint8_t*>(work->Lock(nullptr));
  if (!out) {
    // Unlocks the source so a failed work lock leaves nothing locked.
    fromShadow ? m_pSurface->UnlockShadow() : m_pSurface->Unlock();
    return false;
  }
  const LONG outPitch = work->GetDesc().lPitch;
  const int bytes = m_pSurface->GetBytesPerPixel();
  for (int y = 0; y < m_height; ++y) {
    // With a height of 4, output row 0 reads source row 3.
    const int sy = mirrorY ? m_height - 1 - y : y;
    const uint8_t* src = in + static_cast<ptrdiff_t>(sy) * inPitch;
    uint8_t* dst = out + static_cast<ptrdiff_t>(y) * outPitch;
    for (int x = 0; x < m_width; ++x) {
      const int sx = mirrorX ? m_width - 1 - x : x;
      std::memcpy(dst + x * bytes, src + sx * bytes, static_cast<size_t>(bytes));
      // Alpha planes are indexed with the width as the pitch, one byte per pixel.
      workAlpha[static_cast<size_t>(y) * m_width + x] = alpha[static_cast<size_t>(sy) * m_width + sx];
    }
  }
  work->Unlock();
  fromShadow ? m_pSurface->UnlockShadow() : m_pSurface->Unlock();
  // The clipped source rectangle, counted in the mirrored picture.
  RECT s = source;
  // Width 10 and source 2..5 give 5..8 in the mirrored picture.
  if (mirrorX) s.left = m_width - source.right, s.right = m_width - source.left;
  if (mirrorY) s.top = m_height - source.bottom, s.bottom = m_height - source.top;
  return BltBlendAlpha(target, &dest, work, &s, 0, nullptr);
}

bool CZekFrameImage::Draw(CZekSpriteBase* sprite, CZekDrawTarget* target) {
  if (!sprite) return false;
  // The marker stays -1 unless the blit succeeds, and PlaySound reads it.
  sprite->m_drawnMarker = -1;
  CDirSurf* targetSurface = target ? target->GetTargetSurface() : nullptr;
  if (!IsValid() || !targetSurface || (!m_pSurface && !m_pPacked)) return false;
  uint32_t& flags = sprite->m_drawFlags;
  if (flags & kDrawHidden) return false;
  if (flags & kDrawBlink) {
    // With period 200 and delta 50, visibility flips every fourth draw. When half-hidden, the
    // hidden phase gets half the countdown.
    if (sprite->m_blinkCountdown > g_zekSpriteFrameDelta) {
      sprite->m_blinkCountdown -= g_zekSpriteFrameDelta;
    } else {
      flags ^= kDrawBlinkVisible;
      sprite->m_blinkCountdown = sprite->m_blinkPeriod;
      if (!(flags & kDrawBlinkVisible) && (flags & kDrawBlinkHalfHidden)) sprite->m_blinkCountdown /= 2;
    }
    if (!(flags & kDrawBlinkVisible)) return false;
  }
  const bool mirrorX = (flags & kDrawMirrorX) != 0;
  const bool mirrorY = (flags & kDrawMirrorY) != 0;

  // Top-left: on a mirrored axis the sprite's and the frame's offsets count the other way.
  int64_t x = mirrorX ? int64_t{sprite->m_x} - sprite->m_drawOffsetX - m_offsetX - m_hotX
                      : int64_t{sprite->m_x} - m_hotX + sprite->m_drawOffsetX + m_offsetX;
  // Unmirrored: m_y 100, hot 16, draw offset 2 and frame offset 4 give 100 - 16 + 2 + 4 = 90.
  // Mirrored gives 100 - 2 - 4 - 16 = 78.
  int64_t y = mirrorY ? int64_t{sprite->m_y} - sprite->m_drawOffsetY - m_offsetY - m_hotY
                      : int64_t{sprite->m_y} - m_hotY + sprite->m_drawOffsetY + m_offsetY;

  // Clip box, inclusive; a clip rectangle is also kept inside the target, which BltFast does not clip to.
  int64_t clipLeft = 0, clipTop = 0;
  int64_t clipRight = int64_t{target->GetTargetWidth()} - 1, clipBottom = int64_t{target->GetTargetHeight()} - 1;
  // A sprite is placed through the world only with the world flag set and a tile map present.
  const CZekTileLayer* layer = (sprite->m_flags & kSpriteWorld) && sprite->m_pTileMap ? sprite->m_pTileMap->GetMainLayer() : nullptr;
  if (layer) {
    // A world sprite is placed through the layer's wrap and scroll and kept inside the map's view.
    int32_t screenX = static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX));
    int32_t screenY = static_cast<int32_t>(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX));
    layer->WorldToScreen(&screenX, &screenY);
    x = screenX;
    y = screenY;
    const RECT& view = sprite->m_pTileMap->m_view;
    if (view.left != kTileViewUnset) {
      clipLeft = std::max<int64_t>(clipLeft, view.left);
      clipTop = std::max<int64_t>(clipTop, view.top);
      clipRight = std::min<int64_t>(clipRight, view.right);
      clipBottom = std::min<int64_t>(clipBottom, view.bottom);
    }
  } else if (sprite->m_clip.left != kSpriteUnset) {
    // The sprite's own clip is used only when there is no layer.
    clipLeft = std::max<int64_t>(clipLeft, sprite->m_clip.left);
    clipTop = std::max<int64_t>(clipTop, sprite->m_clip.top);
    clipRight = std::min<int64_t>(clipRight, sprite->m_clip.right);
    clipBottom = std::min<int64_t>(clipBottom, sprite->m_clip.bottom);
  }
  // The source rectangle's right and bottom edges are exclusive.
  int64_t srcLeft = 0, srcTop = 0, srcRight = m_width, srcBottom = m_height;
  // At x = -5 an unmirrored picture drops its first 5 columns. A mirrored one drops its last 5,
  // which are shown at the left.
  if (x < clipLeft) {
    (mirrorX ? srcRight -= clipLeft - x : srcLeft += clipLeft - x);
    x = clipLeft;
  }
  if (y < clipTop) {
    (mirrorY ? srcBottom -= clipTop - y : srcTop += clipTop - y);
    y = clipTop;
  }
  // At x 630, width 20 and clipRight 639: 630 + 20 - 1 - 639 = 10 columns are cut off.
  const int64_t overRight = x + (srcRight - srcLeft) - 1 - clipRight;
  if (overRight > 0) (mirrorX ? srcLeft += overRight : srcRight -= overRight);
  const int64_t overBottom = y + (srcBottom - srcTop) - 1 - clipBottom;
  if (overBottom > 0) (mirrorY ? srcTop += overBottom : srcBottom -= overBottom);
  // A fully clipped picture returns false, and the marker stays -1.
  if (srcRight - srcLeft < 1 || srcBottom - srcTop < 1) return false;

  const int w = static_cast<int>(srcRight - srcLeft), h = static_cast<int>(srcBottom - srcTop);
  const RECT dest{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + w), static_cast<LONG>(y + h)};
  RECT source{static_cast<LONG>(srcLeft), static_cast<LONG>(srcTop), static_cast<LONG>(srcRight),
              static_cast<LONG>(srcBottom)};

  const bool suspend = (sprite->m_flags & kSpriteSuspendShadow) != 0;
  // Remembers the shadow's state, so it can be put back after the blit.
  const bool wasSuspended = targetSurface->HasShadow() && !targetSurface->ShadowInUse();
  if (suspend) targetSurface->SuspendShadow(true);
  bool drawn = false;
  if (m_pPacked) {
    // The sprite's packed mode replaces the image's own only when it is non-zero.
    if (sprite->m_packedMode != 0) {
      m_pPacked->SetMode(sprite->m_packedMode, sprite->m_packedParam);
      m_pPacked->m_level = sprite->m_packedLevel;
    }
    // The packed draw takes an inclusive rectangle.
    const RECT inclusive{source.left, source.top, source.right - 1, source.bottom - 1};
    // Into the shadow first, as surface frames are: drawn only into the surface, the picture would be
    // wiped by the next shadow flush.
    if (targetSurface->ShadowInUse())
      m_pPacked->DrawToShadow(dest.left, dest.top, targetSurface, inclusive, mirrorX, mirrorY);
    drawn = m_pPacked->Draw(dest.left, dest.top, targetSurface, inclusive, mirrorX, mirrorY);
  } else if (mirrorX || mirrorY) {
    if (m_pSurface->GetAlphaPlane()) {
      drawn = DrawMirroredWithAlpha(targetSurface, dest, source, mirrorX, mirrorY);
    } else {
      // The shared effect structure is filled in again on each draw.
      DDBLTFX& fx = CZekImageSetMgr::s_bltFx;
      fx.dwSize = sizeof(fx);
      fx.dwDDFX = (mirrorX ? DDBLTFX_MIRRORLEFTRIGHT : 0) | (mirrorY ? DDBLTFX_MIRRORUPDOWN : 0);
      if (targetSurface->ShadowInUse())
        targetSurface->BltToShadow(&dest, m_pSurface, &source, DDBLT_DDFX | DDBLT_KEYSRC, &fx);
      drawn = SUCCEEDED(targetSurface->Blt(&dest, m_pSurface, &source, DDBLT_DDFX | DDBLT_KEYSRC, &fx));
    }
  } else if (flags & kDrawCustomBlt) {
    const DWORD bltFlags = sprite->m_customBltFlags | DDBLT_WAIT;
    if (targetSurface->ShadowInUse())
      targetSurface->BltToShadow(&dest, m_pSurface, &source, bltFlags, &sprite->m_bltFx);
    drawn = SUCCEEDED(targetSurface->Blt(&dest, m_pSurface, &source, bltFlags, &sprite->m_bltFx));
  } else {
    // The recolour chain comes from the sprite's first extra word.
    const auto* chain = reinterpret_cast<const RecolorRecord*>(sprite->m_extra[0]);
    if (flags & kDrawAdd) {
      // The chain is passed only together with the blend flag.
      drawn = BltAdd(targetSurface, &dest, m_pSurface, &source, (flags & kDrawBlend) ? chain : nullptr);
    } else if (flags & kDrawBlend) {
      // With the blend flag, the alpha value is used only if the alpha flag is also set, and 0
      // otherwise.
      drawn = BltBlend(targetSurface, &dest, m_pSurface, &source, (flags & kDrawAlpha) ? sprite->m_alpha : 0, chain);
    } else if (flags & kDrawAlpha) {
      drawn = BltBlend(targetSurface, &dest, m_pSurface, &source, sprite->m_alpha, nullptr);
    } else if (m_pSurface->GetAlphaPlane()) {
      // Blends with the surface's per-pixel alpha plane.
      drawn = BltBlendAlpha(targetSurface, &dest, m_pSurface, &source, 0, nullptr);
    } else {
      // The shadow first, then the surface, as on the other paths.
      if (targetSurface->ShadowInUse())
        targetSurface->BltFastToShadow(dest.left, dest.top, m_pSurface, &source, m_bltFlags);
      drawn = SUCCEEDED(targetSurface->BltFast(dest.left, dest.top, m_pSurface, &source, m_bltFlags));
    }
  }
  // Puts the shadow back to the state it had before this draw.
  if (suspend) targetSurface->SuspendShadow(wasSuspended);
  if (!drawn) return false;
  // The drawn rectangle and the marker are recorded only after a successful blit.
  sprite->m_drawnRect = dest;
  sprite->m_drawnX = dest.left;
  sprite->m_drawnY = dest.top;
  sprite->m_drawnWidth = w;
  sprite->m_drawnHeight = h;
  sprite->m_drawnMarker = 0;
  return true;
}
