/*
 * Implements the shared drawing helpers over the main scene's DirectDraw surfaces. Pages come from
 * g_pMainScene through FrontPage and BackPage, which stay null until the scene is initialised.
 * Blits are cut by ClipBlit and written by BltTo or BltFastTo, shadow copy first. Text goes
 * through DrawTextOnSurface with a TextStyleRecord turned into StyleArgs by ArgsOf, unless a test
 * listener takes DrawTextStyled over. The frame-image copies require unpacked images with surfaces
 * and matching sizes. DrawTextToAlpha renders into a CDibImage and carries the resulting alpha to
 * the frame through a temporary system-memory surface.
 */
#include "game/app/DrawRoutines.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/graphics/ZekDrawTarget.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekScreen.h"
#include "engine/graphics/ZekText.h"
#include "engine/imagecodec/DibImage.h"
#include "game/app/GameFrame.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/ScreenPainter.h"
#include "game/app/TextDrawRequest.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DDrawMgr/DirSurf.h"

namespace {

// The two default blit-effects records: size set, no effect asked for.
DDBLTFX MakeDefaultFx() {
  // Blit calls read dwSize to know the record's layout; every other field stays zero, so no effect
  // is asked for.
  DDBLTFX fx{};
  fx.dwSize = sizeof(DDBLTFX);
  return fx;
}
// Two separate records, so BlitFrameImageAt and BlitFrameImageAtAlt never share one.
DDBLTFX g_defaultFx[2] = {MakeDefaultFx(), MakeDefaultFx()};

bool SceneReady() { return g_pMainScene != nullptr && g_pMainScene->m_initialised; }

CDirSurf* FrontPage() { return SceneReady() ? g_pMainScene->GetPrimarySurface() : nullptr; }

CDirSurf* BackPage() {
  // Any link in the chain from scene to back surface may be null, and each is checked before it is
  // followed.
  if (!SceneReady() || !g_pMainScene->m_pScreen || !g_pMainScene->m_pScreen->m_pBack) return nullptr;
  return g_pMainScene->m_pScreen->m_pBack->m_pSurface;
}

// Cuts an unstretched blit of source to the part of dest that lies on a target of the given size; false
// when nothing is left.
bool ClipBlit(RECT& dest, RECT& source, int targetWidth, int targetHeight) {
  // The source moves by as much as the destination is cut, keeping both the same size. Example:
  // dest (-5, 10, 15, 30) with source (0, 0, 20, 20) gives dest (0, 10, 15, 30) and source (5, 0,
  // 20, 20).
  if (dest.left < 0) source.left -= dest.left, dest.left = 0;
  if (dest.top < 0) source.top -= dest.top, dest.top = 0;
  if (dest.right > targetWidth) source.right -= dest.right - targetWidth, dest.right = targetWidth;
  if (dest.bottom > targetHeight) source.bottom -= dest.bottom - targetHeight, dest.bottom = targetHeight;
  // The destination shrinks along with the source, so checking the source suffices; a destination
  // wholly off the target leaves source.right at or below source.left.
  return source.left < source.right && source.top < source.bottom;
}

bool BltTo(CDirSurf* target, const RECT& dest, CDirSurf* source, const RECT& sourceRect, DWORD flags, DDBLTFX* fx) {
  // The shadow blit's result is ignored; only the surface's own Blt decides the answer.
  if (target->ShadowInUse()) target->BltToShadow(&dest, source, &sourceRect, flags, fx);
  return target->Blt(&dest, source, &sourceRect, flags, fx) == DD_OK;
}

DWORD KeyedBltFlags(CZekFrameImage* source) {
  // A colour key of -1 means none, and the blit is then plain.
  return DDBLT_WAIT | (source->m_pSurface->GetColorKey() != -1 ? DDBLT_KEYSRC : 0u);
}

bool BlitAt(CZekDrawTarget* destination, CZekFrameImage* source, int x, int y, DDBLTFX* fx) {
  if (!destination || !source || !source->m_pSurface) return false;
  CDirSurf* target = destination->GetTargetSurface();
  if (!target) return false;
  RECT sourceRect{0, 0, source->m_width, source->m_height};
  // The hotspot is subtracted: with a hotspot of (8, 16) drawn at (100, 50), the top-left corner
  // lands on (92, 34).
  RECT dest{x - source->m_hotX, y - source->m_hotY, 0, 0};
  dest.right = dest.left + source->m_width;
  dest.bottom = dest.top + source->m_height;
  if (!ClipBlit(dest, sourceRect, target->GetWidth(), target->GetHeight())) return false;
  return BltTo(target, dest, source->m_pSurface, sourceRect, KeyedBltFlags(source), fx);
}

bool BltFastTo(CDirSurf* target, CDirSurf* source, const RECT& rect, DWORD flags) {
  // The same rectangle serves as source and destination, so the part is copied to the same place;
  // BltFast takes only the destination's corner.
  RECT sourceRect = rect;
  RECT dest = rect;
  if (!ClipBlit(dest, sourceRect, target->GetWidth(), target->GetHeight())) return false;
  if (target->ShadowInUse()) target->BltFastToShadow(dest.left, dest.top, source, &sourceRect, flags);
  return target->BltFast(dest.left, dest.top, source, &sourceRect, flags) == DD_OK;
}

// The style's drawing values; the font name is bounded by the record's 32 characters.
struct StyleArgs {
  // One byte more than the record's field, so a 32-character name without a terminator still ends
  // in one.
  char font[sizeof(TextStyleRecord::font) + 1];
  long size26;
  COLORREF colour;
  int alpha;
  DWORD flags;
};

StyleArgs ArgsOf(const TextStyleRecord& style) {
  StyleArgs a{};
  std::memcpy(a.font, style.font, sizeof(style.font));
  a.font[sizeof(style.font)] = '\0';
  a.size26 = style.size;
  // Channels are clamped to 0..255 (300 gives 255, -4 gives 0) before RGB packs them as
  // 0x00BBGGRR.
  auto channel = [](int32_t v) { return static_cast<BYTE>(std::clamp<int32_t>(v, 0, 255)); };
  a.colour = RGB(channel(style.red), channel(style.green), channel(style.blue));
  a.alpha = channel(style.alpha);
  a.flags = static_cast<DWORD>(style.flags);
  return a;
}

bool DrawStyledOn(CDirSurf* surface, const char* text, const RECT* rect, const TextStyleRecord& style,
                  int lineSpacing) {
  const StyleArgs a = ArgsOf(style);
  // The style's single size is used as both width and height.
  return DrawTextOnSurface(surface, text, rect, a.font, a.size26, a.size26, a.colour, a.alpha, 0, 0, 0, 0,
                           lineSpacing, a.flags, 0);
}

DDrawMgr* MgrFor(const CZekFrameImage* image) {
  // The image's own scene manager comes first; the main scene's is the fallback.
  if (image->m_pScene && image->m_pScene->m_pDDrawMgr) return image->m_pScene->m_pDDrawMgr;
  return g_pMainScene ? g_pMainScene->m_pDDrawMgr : nullptr;
}

// Makes the alpha plane when missing and sets it to 255 everywhere.
bool OpaqueAlphaPlane(CDirSurf* surface) { return surface->CreateAlphaPlane(255) && surface->FillAlphaPlane(255); }

bool CopyAlphaPlane(CZekFrameImage* destination, CZekFrameImage* source) {
  return destination->m_pSurface->BltAlphaPlane(source->m_pSurface, nullptr, 0, 0);
}

// Packed images and images without a surface are refused by every copy.
bool Unpacked(const CZekFrameImage* image) { return image && image->m_pSurface && !image->m_pPacked; }

// Row by row, so that a source with an alpha plane is copied as it is instead of blended. Reads the
// source's shadow and writes the destination's shadow (then flushed) when those are in use.
bool CopyPixelsStraight(CDirSurf* destination, CDirSurf* source) {
  // Only surfaces of equal width, height and depth are copied, because rows are moved byte for
  // byte.
  if (destination->GetWidth() != source->GetWidth() || destination->GetHeight() != source->GetHeight() ||
      destination->GetBpp() != source->GetBpp())
    return false;
  const bool fromShadow = source->ShadowInUse();
  const bool toShadow = destination->ShadowInUse();
  auto* in = static_cast<const uint8_t*>(fromShadow ? source->LockShadow(nullptr) : source->Lock(nullptr));
  if (!in) return false;
  auto* out = static_cast<uint8_t*>(toShadow ? destination->LockShadow(nullptr) : destination->Lock(nullptr));
  if (!out) {
    // When the destination cannot be locked, the source is unlocked again before failing.
    fromShadow ? source->UnlockShadow() : source->Unlock();
    return false;
  }
  const LONG inPitch = fromShadow ? source->GetShadowDesc().lPitch : source->GetDesc().lPitch;
  const LONG outPitch = toShadow ? destination->GetShadowDesc().lPitch : destination->GetDesc().lPitch;
  const size_t rowBytes = static_cast<size_t>(source->GetWidth()) * source->GetBytesPerPixel();
  // Pitch can exceed the row's bytes, so copying goes row by row: a 100-pixel, 4-byte row moves
  // 400 bytes whatever the pitch.
  for (int y = 0; y < source->GetHeight(); ++y) std::memcpy(out + y * outPitch, in + y * inPitch, rowBytes);
  toShadow ? destination->UnlockShadow() : destination->Unlock();
  fromShadow ? source->UnlockShadow() : source->Unlock();
  // A shadow destination succeeds only when its flush to the surface does; a direct write succeeds
  // once it is done.
  return !toShadow || destination->FlushShadow(nullptr) == DD_OK;
}

bool CopyPixels(CZekFrameImage* destination, CZekFrameImage* source) {
  if (destination->m_width != source->m_width || destination->m_height != source->m_height) return false;
  if (source->m_pSurface->GetAlphaPlane() == nullptr) return destination->CopyFrom(source);
  return CopyPixelsStraight(destination->m_pSurface, source->m_pSurface);
}

}  // namespace

bool DrawTextBothPages(const char* text, const RECT* rect, const char* fontName, long width26, long height26,
                       COLORREF colour, int alpha, int shadowDx, int shadowDy, COLORREF shadowColour,
                       int shadowAlpha, int lineSpacing, DWORD flags, int extraAdvance) {
  CDirSurf* front = FrontPage();
  CDirSurf* back = BackPage();
  if (!front || !back) return false;
  // Both pages are drawn even when the front fails, and the result is true only when both
  // succeeded.
  const bool onFront = DrawTextOnSurface(front, text, rect, fontName, width26, height26, colour, alpha, shadowDx,
                                         shadowDy, shadowColour, shadowAlpha, lineSpacing, flags, extraAdvance);
  const bool onBack = DrawTextOnSurface(back, text, rect, fontName, width26, height26, colour, alpha, shadowDx,
                                        shadowDy, shadowColour, shadowAlpha, lineSpacing, flags, extraAdvance);
  return onFront && onBack;
}

// DrawStyledTextBothPages to the screens; the drawing routines' own name is kept.
bool DrawTextStyledBothPages(const char* text, const RECT* rect, const TextStyleRecord* style, int lineSpacing) {
  CDirSurf* front = FrontPage();
  CDirSurf* back = BackPage();
  if (!style || !front || !back) return false;
  const bool onFront = DrawStyledOn(front, text, rect, *style, lineSpacing);
  const bool onBack = DrawStyledOn(back, text, rect, *style, lineSpacing);
  return onFront && onBack;
}

namespace {
TextDrawListener s_textListener = nullptr;
void* s_textListenerUser = nullptr;
}  // namespace

void SetTextDrawListener(TextDrawListener listener, void* user) {
  // The listener and its user value are set together; a null listener sends drawing back to the
  // surfaces.
  s_textListener = listener;
  s_textListenerUser = user;
}

bool DrawTextStyled(CZekFrameImage* image, const char* text, const RECT* rect, const TextStyleRecord* style,
                    int lineSpacing) {
  // The listener is consulted only when style, rect and text are all given; otherwise the call
  // takes the surface path.
  if (s_textListener && style && rect && text)
    return s_textListener(image, text, *rect, *style, lineSpacing, s_textListenerUser);
  CDirSurf* surface = image ? image->m_pSurface : BackPage();
  if (!style || !surface) return false;
  return DrawStyledOn(surface, text, rect, *style, lineSpacing);
}

bool BlitFrameImageAt(CZekDrawTarget* destination, CZekFrameImage* source, int x, int y) {
  return BlitAt(destination, source, x, y, &g_defaultFx[0]);
}

bool BlitFrameImageAtAlt(CZekDrawTarget* destination, CZekFrameImage* source, int x, int y) {
  return BlitAt(destination, source, x, y, &g_defaultFx[1]);
}

bool BlitFrameImageRect(CZekDrawTarget* destination, const RECT* rect, CZekFrameImage* source, DWORD flags) {
  if (!destination || !rect || !source || !source->m_pSurface) return false;
  CDirSurf* target = destination->GetTargetSurface();
  if (!target) return false;
  RECT dest = *rect;
  RECT sourceRect{0, 0, source->m_width, source->m_height};
  // A rectangle that differs from the source's size in either direction is a stretch: a 32x32
  // source into a 64x64 rectangle has to fit as it is.
  const bool stretched =
      dest.right - dest.left != source->m_width || dest.bottom - dest.top != source->m_height;
  if (stretched) {
    // A stretched blit cannot be cut without rescaling; it must fit as it is.
    if (dest.left < 0 || dest.top < 0 || dest.right > target->GetWidth() || dest.bottom > target->GetHeight() ||
        dest.left >= dest.right || dest.top >= dest.bottom)
      return false;
  } else if (!ClipBlit(dest, sourceRect, target->GetWidth(), target->GetHeight())) {
    return false;
  }
  return BltTo(target, dest, source->m_pSurface, sourceRect, flags, nullptr);
}

bool BlitRectBothPages(CZekFrameImage* image, const RECT* rect) {
  if (!SceneReady() || !image || !image->m_pSurface || !rect) return false;
  CDirSurf* front = FrontPage();
  CDirSurf* back = BackPage();
  if (!front || !back) return false;
  // Only the part of rect that lies on the image exists to be copied.
  RECT r{std::max<LONG>(rect->left, 0), std::max<LONG>(rect->top, 0), std::min<LONG>(rect->right, image->m_width),
         std::min<LONG>(rect->bottom, image->m_height)};
  if (r.left >= r.right || r.top >= r.bottom) return false;
  const bool onFront = BltFastTo(front, image->m_pSurface, r, image->m_bltFlags);
  const bool onBack = BltFastTo(back, image->m_pSurface, r, image->m_bltFlags);
  return onFront && onBack;
}

bool CopyFrameImageWithAlpha(CZekFrameImage* destination, CZekFrameImage* source, bool createAlpha,
                             bool copyAlpha) {
  if (!Unpacked(destination) || !Unpacked(source)) return false;
  // The pixels come first; when they fail, neither alpha step runs.
  if (!CopyPixels(destination, source)) return false;
  if (createAlpha && !OpaqueAlphaPlane(destination->m_pSurface)) return false;
  if (copyAlpha && !CopyAlphaPlane(destination, source)) return false;
  return true;
}

bool CopyFrameImageOrAlpha(CZekFrameImage* destination, CZekFrameImage* source, bool alphaOnly) {
  if (!Unpacked(destination) || !Unpacked(source)) return false;
  if (!alphaOnly) return CopyPixels(destination, source);
  // The size check happens here because the alpha-only path never reaches CopyPixels.
  if (destination->m_width != source->m_width || destination->m_height != source->m_height) return false;
  return OpaqueAlphaPlane(destination->m_pSurface) && CopyAlphaPlane(destination, source);
}

bool DrawTextToAlpha(CZekFrameImage* image, const char* text, const RECT* rect, const TextStyleRecord* style) {
  CZekText* engine = g_MainSceneLinks.m_pTextEngine;
  if (!Unpacked(image) || !text || !rect || !style || !engine) return false;
  DDrawMgr* mgr = MgrFor(image);
  if (!mgr) return false;
  const int width = image->m_width;
  const int height = image->m_height;
  const StyleArgs a = ArgsOf(*style);

  // Black and wholly transparent to start with.
  CDibImage work;
  // A 24-bit work image with its own alpha, the frame's size, so rect can be used in frame
  // coordinates.
  if (!work.Create(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 24) || !work.AlphaCreate())
    return false;
  for (int row = 0; row < height; ++row) std::memset(work.GetBits(row), 0, static_cast<size_t>(width) * 3);
  std::memset(work.AlphaGetPointer(0, 0), 0, static_cast<size_t>(width) * static_cast<size_t>(height));

  // The text in white: its brightness is the coverage of every pixel, which becomes the alpha.
  RECT r = *rect;
  engine->DrawText(&work, text, r.left, r.top, r.right, r.bottom, a.font, a.size26, a.size26, RGB(255, 255, 255),
                   255, 0, 0, 0, 0, 0, a.flags, 0);
  // When the alpha cannot be made, nothing reaches the frame.
  if (!SetAlphaFromColor(&work, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 255, 255, 255, 0, 0, width - 1, height - 1))
    return false;
  // r is taken afresh from rect, so the second drawing uses the same rectangle whatever the first
  // call did to it.
  r = *rect;
  engine->DrawText(&work, text, r.left, r.top, r.right, r.bottom, a.font, a.size26, a.size26, a.colour, a.alpha, 0,
                   0, 0, 0, 0, a.flags, 0);

  // The alpha reaches the frame through a surface of its own; the work image's rows run bottom-up.
  CDirSurf* carrier = mgr->CreateSysMemSurface(width, height, 0, DDSCAPS_OFFSCREENPLAIN, -1);
  if (!carrier) return false;
  bool written = false;
  if (carrier->CreateAlphaPlane(0)) {
    BYTE* plane = carrier->GetAlphaPlane();
    for (int y = 0; y < height; ++y) {
      // Rows are flipped: with a height of 4, frame row 0 takes work row 3.
      std::memcpy(plane + static_cast<size_t>(y) * width, work.AlphaGetPointer(0, height - 1 - y),
                  static_cast<size_t>(width));
    }
    // A frame without a plane gets an opaque one, which is then overwritten by the carrier's
    // plane.
    written = image->m_pSurface->CreateAlphaPlane(255) && image->m_pSurface->BltAlphaPlane(carrier, nullptr, 0, 0);
  }
  // The carrier is deleted whether or not the plane was written.
  mgr->DeleteSurface(carrier);
  return written;
}

double ColourLuminance(COLORREF colour) {
  // COLORREF keeps red in the low byte, so i = 0, 1 and 2 weight red, green and blue. Each channel
  // is linearised from sRGB first; pure green 0x00FF00 gives 0.7152, and white gives 1.
  static constexpr double kWeights[3] = {0.2126, 0.7152, 0.0722};
  double sum = 0;
  for (int i = 0; i < 3; ++i) {
    const double v = ((colour >> (8 * i)) & 0xFF) / 255.0;
    sum += kWeights[i] * (v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
  }
  return sum;
}

double ColourContrast(COLORREF a, COLORREF b) {
  const double la = ColourLuminance(a), lb = ColourLuminance(b);
  // The order of the colours does not matter: black on white gives (1 + 0.05) / (0 + 0.05) = 21,
  // and equal colours give 1.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
