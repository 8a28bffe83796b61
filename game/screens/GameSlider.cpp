/*
 * Draws the game's slider through the open dialog's painter. The track is drawn from the pressed
 * frame at the track point and the knob from the normal frame at the thumb point. Both go over a
 * saved copy of the area they can cover. That copy is released on init, on term, on destruction
 * and whenever a dialog redraws its contents.
 */
#include "game/screens/GameSlider.h"

#include <algorithm>

#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekGuiButton.h"
#include "game/app/ScreenPainter.h"
#include "game/screens/DialogLayer.h"
#include "libs/DDrawMgr/DirSurf.h"

CGameSlider::~CGameSlider() { m_savedBackground.Release(); }

bool CGameSlider::InitCentered(int32_t id, int32_t pressCommand, int32_t changeCommand, int32_t releaseCommand,
                               CZekScene* scene, CZekImageSet* imageSet, int32_t startX, int32_t startY,
                               int32_t endX, int32_t endY, int32_t minimum, int32_t maximum, int32_t value,
                               int32_t trackX, int32_t trackY, bool, HWND clipWindow, int32_t soundNumber,
                               uint32_t flags) {
  m_savedBackground.Release();
  return CZekGuiSpriteSlider::InitCentered(id, pressCommand, changeCommand, releaseCommand, scene, imageSet, startX,
                                           startY, endX, endY, minimum, maximum, value, trackX, trackY, true,
                                           clipWindow, soundNumber, flags);
}

void CGameSlider::Term() {
  m_savedBackground.Release();
  CZekGuiSpriteSlider::Term();
}

bool CGameSlider::Draw() {
  if (g_bDrawingContents) m_savedBackground.Release();
  CDirSurf* surface = GetDialogDrawSurface();
  CZekFrameImage* knob = GetDialogFrame(m_pImageSet, kGuiFrameNormal);
  // Without the painter, a surface or the knob frame, nothing is drawn and false is returned; a
  // missing track frame is not an error.
  if (!g_pDialogPainter || !surface || !knob) return false;
  // What the knob can cover (the control's rectangle, edges included) and the track.
  RECT area{m_rect.left, m_rect.top, m_rect.right + 1, m_rect.bottom + 1};
  CZekFrameImage* track = GetDialogFrame(m_pImageSet, kGuiFramePressed);
  if (track) {
    const int w = track->m_pSurface->GetWidth();
    const int h = track->m_pSurface->GetHeight();
    // Example: a track 201 wide at m_trackX 300 spans 200 to 401; the right edge is the left plus
    // the full width, so an odd width loses no column.
    area.left = std::min<LONG>(area.left, m_trackX - w / 2);
    area.top = std::min<LONG>(area.top, m_trackY - h / 2);
    area.right = std::max<LONG>(area.right, m_trackX - w / 2 + w);
    area.bottom = std::max<LONG>(area.bottom, m_trackY - h / 2 + h);
  }
  // The saved background gets the combined area before anything is drawn over it.
  m_savedBackground.Put(surface, area.left, area.top, area.right - area.left, area.bottom - area.top);
  // The track goes down first, so the knob lies on top of it.
  if (track) g_pDialogPainter->DrawImageFrameCentered(m_trackX, m_trackY, m_pImageSet, kGuiFramePressed);
  return g_pDialogPainter->DrawImageFrameCentered(m_thumbX, m_thumbY, m_pImageSet, kGuiFrameNormal);
}
