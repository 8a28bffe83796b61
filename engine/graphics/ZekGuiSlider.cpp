/*
 * Turns mouse presses and drags into a slider value. A press jumps the thumb to the point unless
 * it landed on the thumb, remembers the grab offset and, with a clip window, confines the pointer
 * to a thin band along the track; each move maps the point back to the track and posts the change
 * command when the thumb moved. SetValue and SetThumbFromPoint convert between value and thumb
 * position over the same inclusive spans. The drag ends on the button-up, or when the manager
 * drops the press through SetPressed, and either way the pointer is freed. The sprite slider sizes
 * its thumb from its image set's first frame and either stamps the track and thumb frames on each
 * Draw or keeps one sprite as the thumb, found again by its serial.
 */
#include "engine/graphics/ZekGuiSlider.h"

#include "engine/graphics/ZekGuiButton.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "platform/Win32Window.h"

bool CZekGuiSlider::Init(int32_t id, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t pressCommand,
                         int32_t changeCommand, int32_t releaseCommand, int32_t startX, int32_t startY,
                         int32_t endX, int32_t endY, int32_t minimum, int32_t maximum, int32_t value,
                         int32_t thumbWidth, int32_t thumbHeight, HWND clipWindow, int32_t soundNumber,
                         uint32_t flags) {
  if (startX == endX && startY == endY) return false;
  // Requires start at or before end on both axes, so the spans used by SetValue and
  // SetThumbFromPoint are never negative.
  if (startX > endX || startY > endY) return false;
  if (minimum >= maximum || thumbWidth < 1 || thumbHeight < 1) return false;
  if (!CZekGuiCtrl::Init(id, left, top, right, bottom, soundNumber, flags)) return false;
  m_pressCommand = pressCommand;
  m_changeCommand = changeCommand;
  m_releaseCommand = releaseCommand;
  m_startX = startX;
  m_startY = startY;
  m_endX = endX;
  m_endY = endY;
  m_minimum = minimum;
  m_maximum = maximum;
  m_thumbWidth = thumbWidth;
  m_thumbHeight = thumbHeight;
  // Half sizes round down. A thumb 21 wide gives 10, so the press test at OnLButtonDown covers
  // thumbX-10 to thumbX+10.
  m_halfWidth = thumbWidth / 2;
  m_halfHeight = thumbHeight / 2;
  m_dragging = 0;
  m_grabX = 0;
  m_grabY = 0;
  m_clipWindow = clipWindow;
  // Clamps value into the range and places the thumb; runs last because it reads the start, end,
  // minimum and maximum stored above.
  SetValue(value);
  return true;
}

void CZekGuiSlider::Reset() {
  CZekGuiCtrl::Reset();
  // -1 is the "no command" value that Post skips.
  m_pressCommand = m_changeCommand = m_releaseCommand = -1;
  m_startX = m_startY = m_endX = m_endY = 0;
  m_minimum = m_maximum = 0;
  m_thumbX = m_thumbY = 0;
  m_thumbWidth = m_thumbHeight = m_halfWidth = m_halfHeight = 0;
  m_dragging = 0;
  m_grabX = m_grabY = 0;
  m_clipWindow = nullptr;
  m_value = 0;
}

void CZekGuiSlider::SetValue(int32_t value) {
  if (value < m_minimum) value = m_minimum;
  if (value > m_maximum) value = m_maximum;
  m_value = value;
  // Both spans are inclusive and computed in 64 bits. With start 10, end 109 and range 0..99,
  // value 50 gives 10 + 100*50/100 = 60, and value 99 gives 109, the end.
  const int64_t span = static_cast<int64_t>(m_maximum) - m_minimum + 1;
  const int64_t part = static_cast<int64_t>(value) - m_minimum;
  // An axis whose start equals its end keeps the thumb fixed on it.
  m_thumbX = m_startX == m_endX
                 ? m_startX
                 : static_cast<int32_t>(m_startX + (static_cast<int64_t>(m_endX) - m_startX + 1) * part / span);
  m_thumbY = m_startY == m_endY
                 ? m_startY
                 : static_cast<int32_t>(m_startY + (static_cast<int64_t>(m_endY) - m_startY + 1) * part / span);
}

void CZekGuiSlider::SetThumbFromPoint(int32_t x, int32_t y) {
  // The X axis is used whenever X start and end differ; the thumb then moves only along X.
  const bool alongX = m_startX != m_endX;
  const int32_t p = alongX ? x : y;
  const int32_t start = alongX ? m_startX : m_startY;
  const int32_t end = alongX ? m_endX : m_endY;
  int32_t thumb;
  // Points before the start or past the end pin the thumb and value to the matching extreme.
  if (p <= start) {
    thumb = start;
    m_value = m_minimum;
  } else if (p >= end) {
    thumb = end;
    m_value = m_maximum;
  } else {
    thumb = p;
    const int64_t span = static_cast<int64_t>(m_maximum) - m_minimum + 1;
    // The inverse of SetValue. With start 10, end 109 and range 0..99, p = 60 gives 0 + 100*50/100
    // = 50.
    m_value = static_cast<int32_t>(m_minimum + span * (p - start) / (static_cast<int64_t>(end) - start + 1));
  }
  if (alongX) {
    m_thumbX = thumb;
  } else {
    m_thumbY = thumb;
  }
}

void CZekGuiSlider::Post(int32_t command) {
  if (command == -1) return;
  // Posted through PostCommand as WM_COMMAND with the command as wParam and lParam 0.
  PostCommand(WM_COMMAND, static_cast<WPARAM>(static_cast<uint32_t>(command)), 0);
}

bool CZekGuiSlider::OnLButtonDown(WPARAM, int32_t x, int32_t y) {
  Post(m_pressCommand);
  // The manager passes control-relative points; the thumb is kept in window coordinates, so the
  // point is shifted back.
  const int32_t px = m_rect.left + x;
  const int32_t py = m_rect.top + y;
  m_flags |= kGuiDirty;
  m_dragging = 1;
  const bool onThumb = px >= m_thumbX - m_halfWidth && px <= m_thumbX + m_halfWidth &&
                       py >= m_thumbY - m_halfHeight && py <= m_thumbY + m_halfHeight;
  // A press away from the thumb jumps the thumb to the point first, which makes the grab offset
  // along the track 0.
  if (!onThumb) SetThumbFromPoint(px, py);
  // The offset between pointer and thumb centre keeps the thumb from snapping when a drag begins
  // off-centre. A grab 3 pixels right of centre stays 3 pixels right.
  m_grabX = px - m_thumbX;
  m_grabY = py - m_thumbY;
  BeginDrag();
  return true;
}

bool CZekGuiSlider::OnMouseMove(WPARAM, int32_t x, int32_t y) {
  if (m_dragging == 0) return false;
  const int32_t oldX = m_thumbX;
  const int32_t oldY = m_thumbY;
  // The grab offset is removed so that the thumb centre, not the pointer, follows the track.
  SetThumbFromPoint(m_rect.left + x - m_grabX, m_rect.top + y - m_grabY);
  // The change command is posted only when the thumb actually moved, not for every move message.
  if (m_thumbX != oldX || m_thumbY != oldY) {
    m_flags |= kGuiDirty;
    Post(m_changeCommand);
  }
  return true;
}

bool CZekGuiSlider::OnLButtonUp(WPARAM, int32_t, int32_t) {
  if (m_dragging == 0) return false;
  Post(m_releaseCommand);
  m_dragging = 0;
  m_flags |= kGuiDirty;
  EndDrag();
  return true;
}

void CZekGuiSlider::SetPressed(bool pressed) {
  // When the manager drops the press without a button-up, this ends the drag and frees the clipped
  // pointer, which would otherwise stay confined.
  CZekGuiCtrl::SetPressed(pressed);
  if (!pressed && m_dragging != 0) {
    EndDrag();
    m_dragging = 0;
  }
}

void CZekGuiSlider::BeginDrag() {
  if (m_clipWindow == nullptr) return;
  RECT band = m_rect;
  // A horizontal track confines the pointer to a band 3 pixels high around the grabbed row, and a
  // vertical track to a band 3 pixels wide. The other extent is the control's rectangle.
  if (m_startY == m_endY) {
    band.top = m_thumbY + m_grabY - 1;
    band.bottom = m_thumbY + m_grabY + 1;
  } else if (m_startX == m_endX) {
    band.left = m_thumbX + m_grabX - 1;
    band.right = m_thumbX + m_grabX + 1;
  }
  POINT topLeft{band.left, band.top};
  POINT bottomRight{band.right, band.bottom};
  // ClipCursor takes screen coordinates. If either conversion fails, the pointer is not confined.
  if (!ClientToScreen(m_clipWindow, &topLeft) || !ClientToScreen(m_clipWindow, &bottomRight)) return;
  const RECT screen{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  ClipCursor(&screen);
}

void CZekGuiSlider::EndDrag() {
  // ClipCursor(nullptr) releases the confinement.
  if (m_clipWindow != nullptr) ClipCursor(nullptr);
}

// The qualified call runs this class's Term from the destructor.
CZekGuiSpriteSlider::~CZekGuiSpriteSlider() { CZekGuiSpriteSlider::Term(); }

bool CZekGuiSpriteSlider::InitByName(int32_t id, int32_t pressCommand, int32_t changeCommand,
                                     int32_t releaseCommand, CZekScene* scene, const char* imageSetName,
                                     int32_t startX, int32_t startY, int32_t endX, int32_t endY, int32_t minimum,
                                     int32_t maximum, int32_t value, int32_t trackX, int32_t trackY,
                                     bool drawWithImages, HWND clipWindow, int32_t soundNumber, uint32_t flags) {
  if (scene == nullptr || scene->m_pImageSetMgr == nullptr || imageSetName == nullptr) return false;
  CZekImageSet* set = scene->m_pImageSetMgr->FindSet(imageSetName);
  if (set == nullptr) return false;
  return InitCentered(id, pressCommand, changeCommand, releaseCommand, scene, set, startX, startY, endX, endY,
                      minimum, maximum, value, trackX, trackY, drawWithImages, clipWindow, soundNumber, flags);
}

bool CZekGuiSpriteSlider::InitCentered(int32_t id, int32_t pressCommand, int32_t changeCommand,
                                       int32_t releaseCommand, CZekScene* scene, CZekImageSet* imageSet,
                                       int32_t startX, int32_t startY, int32_t endX, int32_t endY, int32_t minimum,
                                       int32_t maximum, int32_t value, int32_t trackX, int32_t trackY,
                                       bool drawWithImages, HWND clipWindow, int32_t soundNumber,
                                       uint32_t flags) {
  RECT first{};
  // The first frame centred on 0,0 gives the thumb size. Sizes are inclusive, so a frame from -10
  // to 10 is 21 wide.
  if (scene == nullptr || !ZekGuiCentredRect(imageSet, 0, 0, &first)) return false;
  const int32_t w = first.right - first.left + 1;
  const int32_t h = first.bottom - first.top + 1;
  // Start (100,50), end (300,50) and a 21 by 11 thumb give a rectangle from (90,45) to (310,55).
  if (!CZekGuiSlider::Init(id, startX - w / 2, startY - h / 2, endX + w / 2, endY + h / 2, pressCommand,
                           changeCommand, releaseCommand, startX, startY, endX, endY, minimum, maximum, value, w, h,
                           clipWindow, soundNumber, flags)) {
    return false;
  }
  m_pScene = scene;
  m_pImageSet = imageSet;
  m_trackX = trackX;
  m_trackY = trackY;
  m_drawWithImages = drawWithImages;
  return true;
}

void CZekGuiSpriteSlider::Term() {
  if (m_thumbSpriteSerial != 0 && m_pScene != nullptr && m_pScene->m_pSpriteList != nullptr) {
    if (CZekSprite* thumb = m_pScene->m_pSpriteList->FindSpriteBySerial(m_thumbSpriteSerial)) {
      // The sprite is only marked; Reset below clears the serial, so a later Draw creates a new
      // thumb.
      thumb->m_flags |= kSpriteRemove;
    }
  }
  Reset();
}

void CZekGuiSpriteSlider::Reset() {
  CZekGuiSlider::Reset();
  m_pScene = nullptr;
  m_pImageSet = nullptr;
  m_thumbSpriteId = -1;
  m_thumbSpriteSerial = 0;
  m_trackX = m_trackY = 0;
  m_drawWithImages = false;
}

bool CZekGuiSpriteSlider::Draw() {
  if (m_pScene == nullptr || m_pImageSet == nullptr) return false;
  if (m_drawWithImages) {
    // Each Draw stamps both frames again; it answers true if either stamp succeeded.
    const bool track = ZekGuiStampFrame(m_pScene, m_pImageSet, kGuiFramePressed, m_trackX, m_trackY);
    const bool thumb = ZekGuiStampFrame(m_pScene, m_pImageSet, kGuiFrameNormal, m_thumbX, m_thumbY);
    return track || thumb;
  }
  CZekSpriteList* list = m_pScene->m_pSpriteList;
  if (list == nullptr) return false;
  // The sprite is found by its serial each time and not kept as a pointer, since the list may have
  // dropped it.
  CZekSprite* thumb = m_thumbSpriteSerial != 0 ? list->FindSpriteBySerial(m_thumbSpriteSerial) : nullptr;
  if (thumb != nullptr) {
    thumb->m_x = m_thumbX;
    thumb->m_y = m_thumbY;
    return true;
  }
  // The sprite is created on first draw, or again after it is lost, with the slider's id and the
  // "DoNothing" logic; its serial is stored so later draws only move it.
  thumb = list->CreateSprite(m_id, m_thumbX, m_thumbY, 0, "DoNothing", 0);
  if (thumb == nullptr) return false;
  thumb->SetImageSetPtr(m_pImageSet, kGuiFrameNormal);
  m_thumbSpriteId = thumb->m_id;
  m_thumbSpriteSerial = thumb->m_serial;
  return true;
}
