/*
 * Keeps a shared set of dialog surfaces tied to the DirectDraw manager that made them and to that
 * manager's drop count, so that surfaces the manager already deleted are only forgotten, never
 * deleted twice. CScreenPainter draws surfaces, image frames and text onto its own target or onto
 * the screen's background surface, and each draw marks it dirty. Present then copies the
 * background to the display: the whole of it through the back buffer when windowed or when a
 * whole-screen update is set, otherwise as one clipped rectangle blitted onto the primary surface.
 * Init must succeed before Present does anything. SetUpdateRect and SetClampRect shape the next
 * Present, and the clamp lasts for one Present only.
 */
#include "game/app/ScreenPainter.h"

#include <algorithm>

#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekPrimaryImage.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekScreen.h"
#include "engine/graphics/ZekText.h"
#include "engine/imagecodec/DibImage.h"
#include "game/app/TextDrawRequest.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DDrawMgr/DDrawMgrLife.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "libs/DDrawMgr/SoftDraw.h"
#include "platform/Win32Time.h"

namespace {
// Shared by every painter; surfaces are deleted only through g_dialogSurfaceMgr, and only while
// DDrawMgrStillHolds confirms that manager still owns them.
CDirSurf* g_dialogSurfaces[kDialogSurfaceCount] = {nullptr, nullptr, nullptr};
// The manager that created the current set; null once the set is forgotten.
DDrawMgr* g_dialogSurfaceMgr = nullptr;
// The manager's drop count when the surfaces were made (DDrawMgr::GetDropCount).
uint32_t g_dialogSurfaceDrops = 0;

const char kPainterDefaultFont[] = "Comic Sans MS";

// A surface fits the display when its bit depth equals the manager's. At 8 bits or fewer it is
// palette-based, so no masks are compared. Above that, each channel mask must equal PackColour of
// the pure colour, so a surface from a mode with a different channel layout is remade.
bool MatchesDisplayFormat(CDirSurf* surface, DDrawMgr* mgr) {
  if (surface->GetBpp() != mgr->GetDepth()) return false;
  if (surface->GetBpp() <= 8) return true;
  const auto& pf = surface->GetDesc().ddpfPixelFormat;
  return pf.dwRBitMask == PackColour(255, 0, 0) && pf.dwGBitMask == PackColour(0, 255, 0) &&
         pf.dwBBitMask == PackColour(0, 0, 255);
}

// Drops the pointers without deleting anything, for surfaces their manager already took with it.
void ForgetDialogSurfaces() {
  for (CDirSurf*& s : g_dialogSurfaces) s = nullptr;
  g_dialogSurfaceMgr = nullptr;
}
}  // namespace

// Null for an index outside the array, and also for a slot whose surface was never made or was
// released.
CDirSurf* GetDialogSurface(int index) {
  return index >= 0 && index < kDialogSurfaceCount ? g_dialogSurfaces[index] : nullptr;
}

void ReleaseDialogSurfaces() {
  // Mended fault: after the scene was ended and started again the surfaces were released through the
  // deleted manager. A manager that is gone, or that deleted its surfaces since, took the set with it.
  if (DDrawMgrStillHolds(g_dialogSurfaceMgr, g_dialogSurfaceDrops))
    for (CDirSurf* s : g_dialogSurfaces)
      if (s) g_dialogSurfaceMgr->DeleteSurface(s);
  // Always ends with the set forgotten, so a second call deletes nothing.
  ForgetDialogSurfaces();
}

// Keeps the existing set only when it comes from this same manager and every surface is valid and
// fits the display format. Otherwise the old set is released and a full new set is made at the
// manager's depth. True when the set is ready.
bool CreateMessageBoxStatics(CZekScene* scene) {
  DDrawMgr* mgr = scene ? scene->m_pDDrawMgr : nullptr;
  if (!mgr) return false;
  // Surfaces their manager deleted with its device, or with itself, are gone: only forgotten.
  if (g_dialogSurfaces[0] && !DDrawMgrStillHolds(g_dialogSurfaceMgr, g_dialogSurfaceDrops)) ForgetDialogSurfaces();
  if (g_dialogSurfaces[0]) {
    bool same = g_dialogSurfaceMgr == mgr;
    for (CDirSurf* s : g_dialogSurfaces) same = same && s && s->IsValid() && MatchesDisplayFormat(s, mgr);
    if (same) return true;
    ReleaseDialogSurfaces();
  }
  for (CDirSurf*& s : g_dialogSurfaces) {
    s = mgr->CreateSurface(kDialogSurfaceWidth, kDialogSurfaceHeight, mgr->GetDepth(), 0, -1);
    if (!s) {
      // The manager and its drop count are recorded before releasing, so the surfaces made before
      // this failure are deleted through it rather than leaked; the whole set then ends empty.
      g_dialogSurfaceMgr = mgr;
      g_dialogSurfaceDrops = mgr->GetDropCount();
      ReleaseDialogSurfaces();
      return false;
    }
  }
  g_dialogSurfaceMgr = mgr;
  g_dialogSurfaceDrops = mgr->GetDropCount();
  return true;
}

// Only surfaces that exist are restored; null slots are skipped.
void RestoreDialogSurfaces() {
  for (CDirSurf* s : g_dialogSurfaces)
    if (s) s->Restore();
}

void DialogSurfacesScreenChanged(CZekScene* scene) {
  if (!g_dialogSurfaces[0]) return;
  // Mended fault: the pointers were cleared on the belief that the display manager had dropped the
  // surfaces; it now carries them into the new mode, so clearing them would leak three full pages on every
  // switch. They are kept, or remade when not fit (surfaces it did delete are forgotten there).
  CreateMessageBoxStatics(scene);
}

// Null when the scene, its screen, the background image or that image's surface is missing.
CDirSurf* CScreenPainter::BackgroundSurface() const {
  CZekScreen* screen = m_pScene ? m_pScene->m_pScreen : nullptr;
  return screen && screen->m_pBackground ? screen->m_pBackground->m_pSurface : nullptr;
}

// Ready means a scene whose initialised flag is set and which has a display manager.
bool CScreenPainter::SceneReady() const { return m_pScene && m_pScene->m_initialised && m_pScene->m_pDDrawMgr; }

// Assigning a default-constructed painter first clears every field, so a second Init starts clean.
// On failure the painter holds no scene and stays uninitialised. The back-buffer copy needs the
// dialog surfaces, so saveBackBuffer without useDialogSurfaces copies only when another painter
// has already made them.
bool CScreenPainter::Init(CZekScene* scene, bool colourKeyed, bool useDialogSurfaces, bool saveBackBuffer) {
  *this = CScreenPainter();
  m_pScene = scene;
  if (!SceneReady()) {
    m_pScene = nullptr;
    return false;
  }
  m_bColourKeyed = colourKeyed;
  m_bUsesDialogSurfaces = useDialogSurfaces;
  m_bSavesBackBuffer = saveBackBuffer;
  if (useDialogSurfaces) CreateMessageBoxStatics(scene);
  if (saveBackBuffer) SaveBackBuffer();
  m_bDirty = true;
  m_bInitialised = true;
  return true;
}

// Copies the back buffer to the top-left of the dialog surface kDialogBackBufferCopy, writing the
// shadow first when there is one. For example, a 1024x768 back buffer and an 800x600 copy surface
// give the rectangle 0,0,800,600.
void CScreenPainter::SaveBackBuffer() {
  CZekScreen* screen = m_pScene->m_pScreen;
  CDirSurf* back = screen && screen->m_pBack ? screen->m_pBack->m_pSurface : nullptr;
  CDirSurf* copy = GetDialogSurface(kDialogBackBufferCopy);
  if (!back || !copy) return;
  // Blits of the device do not clip: only the part both surfaces hold.
  const RECT rect{0, 0, std::min(back->GetWidth(), copy->GetWidth()), std::min(back->GetHeight(), copy->GetHeight())};
  if (copy->HasShadow()) copy->BltFastToShadow(0, 0, back, &rect, DDBLTFAST_WAIT);
  copy->BltFast(0, 0, back, &rect, DDBLTFAST_WAIT);
}

// Releases nothing; it only reports whether the painter was initialised and its scene is still
// ready.
bool CScreenPainter::Term() { return m_bInitialised && SceneReady(); }

// Returns early without clearing the dirty flag on any missing surface, so a later call tries
// again. A forced present ignores the clamp for this call.
bool CScreenPainter::Present(bool force) {
  if (!m_bInitialised || (!m_bDirty && !force)) return false;
  if (force) m_bClamp = false;
  if (!SceneReady() || !m_pScene->m_pScreen) return false;
  CZekScreen* screen = m_pScene->m_pScreen;
  CZekImage* background = screen->m_pBackground;
  if (!background || !background->m_pSurface) return false;
  if ((m_pScene->m_flags & kSceneWindowed) || m_bWholeScreenUpdate) {
    CZekImage* back = screen->m_pBack;
    if (!back || !back->m_pSurface || !screen->m_pPrimary) return false;
    back->BltFastRect(background, &back->m_rect);
    screen->m_pPrimary->Present();
  } else {
    CDirSurf* front = m_pScene->GetPrimarySurface();
    if (!front) return false;
    // The primary surface is brought back to the GDI surface before the rectangle is blitted onto
    // it.
    if (IDirectDraw2* dd = m_pScene->m_pDDrawMgr->GetDirectDraw()) dd->FlipToGDISurface();
    CDirSurf* source = background->m_pSurface;
    RECT rect{0, 0, std::min(source->GetWidth(), front->GetWidth()), std::min(source->GetHeight(), front->GetHeight())};
    // The update rectangle is cut first by the clamp, then by both surfaces' sizes. For example,
    // an update of 100,100,900,900 with both surfaces 800x600 blits 100,100,800,600.
    if (m_bHasUpdateRect) {
      RECT wanted = m_updateRect;
      if (m_bClamp) {
        wanted.left = std::max(wanted.left, m_clampRect.left);
        wanted.top = std::max(wanted.top, m_clampRect.top);
        wanted.right = std::min(wanted.right, m_clampRect.right);
        wanted.bottom = std::min(wanted.bottom, m_clampRect.bottom);
      }
      // Blits of the device do not clip: the rectangle stays on both surfaces.
      rect.left = std::max(wanted.left, rect.left);
      rect.top = std::max(wanted.top, rect.top);
      rect.right = std::min(wanted.right, rect.right);
      rect.bottom = std::min(wanted.bottom, rect.bottom);
    }
    // An empty rectangle blits nothing, but the present still counts as done and clears the dirty
    // flag.
    if (rect.left < rect.right && rect.top < rect.bottom) {
      if (front->HasShadow()) front->BltToShadow(&rect, source, &rect, DDBLT_WAIT, nullptr);
      front->Blt(&rect, source, &rect, DDBLT_WAIT, nullptr);
    }
  }
  m_bDirty = false;
  m_bClamp = false;
  return true;
}

// The alpha is clamped, so 300 becomes 255 and -5 becomes 0.
void CScreenPainter::SetAlphaMode(bool on, int alpha) {
  m_bAlphaMode = on;
  m_nAlpha = static_cast<uint8_t>(std::clamp(alpha, 0, 255));
}

// A rectangle counts only when not whole and all four values are above zero. One starting at
// column 0, such as 0,10,100,100, counts as none, and Present then blits the whole overlap of the
// two surfaces.
void CScreenPainter::SetUpdateRect(bool whole, int left, int top, int right, int bottom) {
  m_bWholeScreenUpdate = whole;
  m_updateRect = RECT{left, top, right, bottom};
  m_bHasUpdateRect = !whole && left > 0 && top > 0 && right > 0 && bottom > 0;
}

// The clamp applies only to partial presents and is switched off after each present that succeeds.
void CScreenPainter::SetClampRect(int left, int top, int right, int bottom, bool on) {
  m_clampRect = RECT{left, top, right, bottom};
  m_bClamp = on;
}

// Draws onto the painter's own target when set, else onto the screen background. The alpha-plane
// path passes the whole surface without clipping. The dirty flag is set even when the blit itself
// fails.
bool CScreenPainter::DrawSurface(int x, int y, CDirSurf* surface, bool alphaPlaneOnly) {
  if (!SceneReady() || !surface) return false;
  CDirSurf* target = m_pTarget ? m_pTarget : BackgroundSurface();
  if (!target) return false;
  RECT source{0, 0, surface->GetWidth(), surface->GetHeight()};
  bool ok;
  if (alphaPlaneOnly) {
    ok = target->BltAlphaPlane(surface, &source, x, y);
  } else {
    // Blits of the device do not clip: the source is cut to the part that lands on the target.
    RECT dest{x, y, x + source.right, y + source.bottom};
    if (dest.left < 0) source.left -= dest.left, dest.left = 0;
    if (dest.top < 0) source.top -= dest.top, dest.top = 0;
    if (dest.right > target->GetWidth()) source.right -= dest.right - target->GetWidth(), dest.right = target->GetWidth();
    if (dest.bottom > target->GetHeight())
      source.bottom -= dest.bottom - target->GetHeight(), dest.bottom = target->GetHeight();
    if (source.left >= source.right || source.top >= source.bottom) return false;
    // Blending takes precedence over the fast-blit choice; the colour key applies to both plain
    // blit kinds but not to blending.
    if (m_bAlphaMode) {
      ok = BltBlend(target, &dest, surface, &source, m_nAlpha, nullptr);
    } else if (m_bFastBlit) {
      const DWORD flags = DDBLTFAST_WAIT | (m_bColourKeyed ? DDBLTFAST_SRCCOLORKEY : 0);
      if (target->HasShadow()) target->BltFastToShadow(dest.left, dest.top, surface, &source, flags);
      ok = target->BltFast(dest.left, dest.top, surface, &source, flags) == DD_OK;
    } else {
      const DWORD flags = DDBLT_WAIT | (m_bColourKeyed ? DDBLT_KEYSRC : 0);
      if (target->HasShadow()) target->BltToShadow(&dest, surface, &source, flags, nullptr);
      ok = target->Blt(&dest, surface, &source, flags, nullptr) == DD_OK;
    }
  }
  m_bDirty = true;
  return ok;
}

// Frames outside the set's lowest..highest range, or frames without a surface, draw nothing.
bool CScreenPainter::DrawImageFrame(int x, int y, CZekImageSet* imageSet, int frame) {
  if (!imageSet || frame < imageSet->GetLowest() || frame > imageSet->GetHighest()) return false;
  CZekFrameImage* image = imageSet->GetFrame(frame);
  if (!image || !image->m_pSurface) return false;
  return DrawSurface(x, y, image->m_pSurface, false);
}

bool CScreenPainter::DrawImageFrameCentered(int x, int y, CZekImageSet* imageSet, int frame) {
  if (!imageSet || frame < imageSet->GetLowest() || frame > imageSet->GetHighest()) return false;
  CZekFrameImage* image = imageSet->GetFrame(frame);
  if (!image || !image->m_pSurface) return false;
  // Integer halves: a 101-wide frame centred at x=200 starts at 150.
  return DrawSurface(x - image->m_pSurface->GetWidth() / 2, y - image->m_pSurface->GetHeight() / 2,
                     image->m_pSurface, false);
}

bool CScreenPainter::DrawRequest(CDirSurf* surface, const char* text, int left, int top, int right, int bottom,
                                 int size, int shadowDx, int shadowDy, const char* fontName, CZekText* textEngine,
                                 int textAlpha, int shadowAlpha, const int* colour, int formatFlags,
                                 const int* effect) {
  // Each text draw pauses the calling thread for 10 ms first.
  Sleep(10);
  CTextDrawRequest request;
  if (!request.Init(surface, textEngine)) return false;
  request.SetFont(fontName ? fontName : kPainterDefaultFont);
  request.SetSize(size);
  request.SetClipRect(left, top, right, bottom);
  request.SetTextAlpha(textAlpha);
  request.SetShadowAlpha(shadowAlpha);
  request.SetShadowOffset(shadowDx, shadowDy);
  // Without a colour, the format flags are not applied either, so the request keeps its own
  // defaults for both.
  if (colour) {
    request.SetColor(colour[0], colour[1], colour[2]);
    request.SetFormatFlags(formatFlags);
  }
  if (effect) request.SetEffectColor(effect[0], effect[1], effect[2]);
  return request.Draw(text);
}

// Plain text: no colour, no format flags and no effect colour reach the request.
bool CScreenPainter::DrawText(CDirSurf* surface, const char* text, int left, int top, int right, int bottom, int size,
                              int shadowDx, int shadowDy, const char* fontName, CZekText* textEngine, int textAlpha,
                              int shadowAlpha) {
  return DrawRequest(surface, text, left, top, right, bottom, size, shadowDx, shadowDy, fontName, textEngine,
                     textAlpha, shadowAlpha, nullptr, 0, nullptr);
}

bool CScreenPainter::DrawTextColored(CDirSurf* surface, const char* text, int left, int top, int right, int bottom,
                                     int size, int shadowDx, int shadowDy, const char* fontName, CZekText* textEngine,
                                     int textAlpha, int shadowAlpha, int r, int g, int b, int formatFlags) {
  const int colour[3] = {r, g, b};
  return DrawRequest(surface, text, left, top, right, bottom, size, shadowDx, shadowDy, fontName, textEngine,
                     textAlpha, shadowAlpha, colour, formatFlags, nullptr);
}

// The only form that sets the effect colour as well as the text colour.
bool CScreenPainter::DrawTextOutlined(CDirSurf* surface, const char* text, int left, int top, int right, int bottom,
                                      int size, int shadowDx, int shadowDy, const char* fontName,
                                      CZekText* textEngine, int textAlpha, int shadowAlpha, int r, int g, int b,
                                      int formatFlags, int effectR, int effectG, int effectB) {
  const int colour[3] = {r, g, b};
  const int effect[3] = {effectR, effectG, effectB};
  return DrawRequest(surface, text, left, top, right, bottom, size, shadowDx, shadowDy, fontName, textEngine,
                     textAlpha, shadowAlpha, colour, formatFlags, effect);
}

bool CScreenPainter::FadeSurface(CDirSurf* surface, int percent) {
  if (!surface) return false;
  // The percentage is clamped to 0..100 before Fade sees it.
  return Fade(surface, std::clamp(percent, 0, 100), nullptr);
}

// For each pixel of the inclusive rectangle whose red, green and blue all fall within their
// min..max ranges, alpha becomes the mean of three terms of the form (channel*mul+add)/div,
// clamped to 0..255. Pixels outside the ranges keep their alpha. For example, r=g=b=200 with mul
// 1, add 0 and div 1 gives 600/3 = 200.
bool SetAlphaFromColor(CDibImage* image, int mulR, int mulG, int mulB, int addR, int addG, int addB, int divR,
                       int divG, int divB, int minR, int minG, int minB, int maxR, int maxG, int maxB, int left,
                       int top, int right, int bottom) {
  if (!image || !image->AlphaIsValid()) return false;
  // A zero divisor has no meaning; the image is left as it is.
  if (divR == 0 || divG == 0 || divB == 0) return false;
  const int width = static_cast<int>(image->GetWidth());
  const int height = static_cast<int>(image->GetHeight());
  // The rectangle is clipped to the image, right and bottom being the last included column and
  // row; when left ends above right the loop does nothing, yet the call still returns true.
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width - 1);
  bottom = std::min(bottom, height - 1);
  for (int y = top; y <= bottom; ++y) {
    // y counts from the top while the row passed to the DIB counts from the bottom, so it is
    // flipped: y=0 in a 100-high image is row 99.
    const int row = height - 1 - y;
    for (int x = left; x <= right; ++x) {
      const DibRgbQuad c = image->GetPixelColor(x, row, false);
      const int r = c.rgbRed, g = c.rgbGreen, b = c.rgbBlue;
      if (r < minR || r > maxR || g < minG || g > maxG || b < minB || b > maxB) continue;
      // The arithmetic is 64-bit so that large multipliers cannot overflow before the division.
      const int64_t sum = (static_cast<int64_t>(r) * mulR + addR) / divR +
                          (static_cast<int64_t>(g) * mulG + addG) / divG +
                          (static_cast<int64_t>(b) * mulB + addB) / divB;
      image->AlphaSet(x, row, static_cast<uint8_t>(std::clamp<int64_t>(sum / 3, 0, 255)));
    }
  }
  return true;
}
