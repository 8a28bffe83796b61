/*
 * Implements the toggle button's press and release handling, and the image toggle's set-up and
 * drawing. A press shows the control checked at once and saves the prior state in m_checkedBefore.
 * The release then settles the final state from that saved value and posts the matching command,
 * while SetPressed undoes a press that was abandoned. The image toggle takes its rectangle from
 * the image set centred on (cx, cy) and stamps its chosen frame through the scene it keeps.
 */
#include "engine/graphics/ZekGuiToggleButton.h"

#include "engine/graphics/ZekGuiButton.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekScene.h"
#include "platform/Win32Window.h"

bool CZekGuiToggleButton::Init(int32_t id, int32_t left, int32_t top, int32_t right, int32_t bottom,
                               int32_t uncheckedCommand, int32_t checkedCommand, int32_t soundNumber,
                               uint32_t flags) {
  if (!CZekGuiCtrl::Init(id, left, top, right, bottom, soundNumber, flags)) return false;
  m_uncheckedCommand = uncheckedCommand;
  m_checkedCommand = checkedCommand;
  // All three state fields start cleared, so a newly set-up toggle is unchecked and not in the
  // middle of a press.
  m_checked = 0;
  m_checkedBefore = 0;
  m_pressed = 0;
  return true;
}

void CZekGuiToggleButton::Reset() {
  CZekGuiCtrl::Reset();
  m_uncheckedCommand = 0;
  m_checkedCommand = 0;
  m_checked = 0;
  m_checkedBefore = 0;
  m_pressed = 0;
}

bool CZekGuiToggleButton::OnLButtonDown(WPARAM, int32_t, int32_t) {
  // Saved before m_checked is forced to 1, because OnLButtonUp and SetPressed both decide from the
  // state the button had when the press began.
  m_checkedBefore = m_checked;
  m_pressed = 1;
  m_checked = 1;
  m_flags |= kGuiDirty;
  return true;
}

bool CZekGuiToggleButton::OnLButtonUp(WPARAM, int32_t, int32_t) {
  // Example: an unchecked toggle is pressed (before 0) and released, so it stays checked and posts
  // m_checkedCommand; the next click sees before 1 and, unless kGuiStayChecked is set, unchecks
  // and posts m_uncheckedCommand. A command of 0 still changes the state but plays no sound and
  // posts nothing.
  if (m_checkedBefore == 0) {
    m_checked = 1;
    if (m_checkedCommand != 0) {
      PlaySound(false);
      PostCommand(WM_COMMAND, static_cast<WPARAM>(static_cast<uint32_t>(m_checkedCommand)), 0);
    }
  } else if ((m_flags & kGuiStayChecked) == 0) {
    m_checked = 0;
    if (m_uncheckedCommand != 0) {
      PlaySound(false);
      PostCommand(WM_COMMAND, static_cast<WPARAM>(static_cast<uint32_t>(m_uncheckedCommand)), 0);
    }
  }
  m_flags |= kGuiDirty;
  m_pressed = 0;
  return true;
}

void CZekGuiToggleButton::SetPressed(bool pressed) {
  // Only a press still in progress is rolled back; without one the call just marks the control for
  // redraw.
  if (!pressed && m_pressed != 0) {
    m_checked = m_checkedBefore;
    m_pressed = 0;
  }
  m_flags |= kGuiDirty;
}

bool CZekGuiToggleButton::SetChecked(int checked) {
  if (checked != 0 && checked != 1) return false;
  if (checked != m_checked) {
    m_checked = checked;
    m_flags |= kGuiDirty;
  }
  return true;
}

bool CZekGuiImageToggleButton::InitByName(int32_t id, int32_t cx, int32_t cy, int32_t uncheckedCommand,
                                          int32_t checkedCommand, CZekScene* scene, const char* imageSetName,
                                          int32_t soundNumber, uint32_t flags) {
  if (scene == nullptr || scene->m_pImageSetMgr == nullptr || imageSetName == nullptr) return false;
  CZekImageSet* set = scene->m_pImageSetMgr->FindSet(imageSetName);
  if (set == nullptr) return false;
  return InitCentered(id, cx, cy, uncheckedCommand, checkedCommand, scene, set, soundNumber, flags);
}

bool CZekGuiImageToggleButton::InitCentered(int32_t id, int32_t cx, int32_t cy, int32_t uncheckedCommand,
                                            int32_t checkedCommand, CZekScene* scene, CZekImageSet* imageSet,
                                            int32_t soundNumber, uint32_t flags) {
  RECT rect{};
  if (!ZekGuiCentredRect(imageSet, cx, cy, &rect)) return false;
  if (!CZekGuiToggleButton::Init(id, rect.left, rect.top, rect.right, rect.bottom, uncheckedCommand,
                                 checkedCommand, soundNumber, flags)) {
    return false;
  }
  m_pScene = scene;
  m_pImageSet = imageSet;
  return true;
}

void CZekGuiImageToggleButton::Reset() {
  CZekGuiToggleButton::Reset();
  m_pScene = nullptr;
  m_pImageSet = nullptr;
}

bool CZekGuiImageToggleButton::Draw() {
  int frame;
  // Disabled wins over the checked state, so a disabled checked toggle still shows the disabled
  // frame.
  if ((m_flags & kGuiDisabled) != 0) {
    frame = kGuiFrameDisabled;
  } else if (m_checked != 0) {
    frame = ZekGuiPickButtonFrame(this, true);
  } else {
    frame = ZekGuiPickButtonFrame(this, false);
  }
  return ZekGuiStampFrame(m_pScene, m_pImageSet, frame, m_centreX, m_centreY);
}

bool CZekGuiImageToggleButton::PlaySound(bool isHover) {
  if (isHover) return false;
  return ZekGuiPlayNamedSound(m_pScene, "GAME_BUTTONCLICK");
}
