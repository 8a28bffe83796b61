/*
 * Helpers shared by image-drawn controls, and the press and release behaviour of push buttons. A
 * press sets m_pressed and marks the control dirty. A release plays the click sound through the
 * virtual PlaySound, posts the command and ends the press. The image button sizes its rectangle
 * from its set's first frame. At each Draw it picks a frame from the disabled, pressed, hovered
 * and flash state and stamps it at its centre through the scene's image-sprite container.
 */
#include "engine/graphics/ZekGuiButton.h"

#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekImageSpriteList.h"
#include "engine/graphics/ZekScene.h"
#include "libs/DSndMgr/SoundBank.h"
#include "platform/Win32Window.h"

bool ZekGuiCentredRect(CZekImageSet* set, int32_t cx, int32_t cy, RECT* rect) {
  if (set == nullptr) return false;
  const CZekFrameImage* first = set->GetFrame(set->GetLowest());
  if (first == nullptr) return false;
  const int32_t w = first->m_width;
  const int32_t h = first->m_height;
  // Integer halves put the odd pixel on the right and bottom: a 64 by 33 frame at (100, 50) gives
  // left 68, top 34, right 131, bottom 66, edges included.
  const int32_t left = cx - w / 2;
  const int32_t top = cy - h / 2;
  *rect = RECT{left, top, left + w - 1, top + h - 1};
  return true;
}

// A press clears the flash here (ClearHighlight to the screens), where the control's own rules clear it.
int ZekGuiPickButtonFrame(CZekGuiCtrl* control, bool pressed) {
  // Disabled is checked first, so a press on a disabled control leaves the flash running.
  if ((control->m_flags & kGuiDisabled) != 0) return kGuiFrameDisabled;
  if (pressed) {
    control->m_flashRemaining = 0;
    control->m_flags &= ~kGuiHighlight;
    control->m_flags |= kGuiDirty;
    return kGuiFramePressed;
  }
  if ((control->m_flags & kGuiHovered) != 0) return kGuiFrameHover;
  // During a flash the highlight phase shows the hover frame and the other phase shows the normal
  // one.
  if (control->IsFlashing()) return (control->m_flags & kGuiHighlight) != 0 ? kGuiFrameHover : kGuiFrameNormal;
  return kGuiFrameNormal;
}

bool ZekGuiStampFrame(CZekScene* scene, CZekImageSet* set, int frame, int32_t cx, int32_t cy) {
  if (scene == nullptr || set == nullptr || scene->m_pImageSpriteList == nullptr) return false;
  // Each call adds an image sprite; the answer only says whether one was made.
  return scene->m_pImageSpriteList->AddImageSprite(cx, cy, set, frame, 0) != nullptr;
}

bool ZekGuiPlayNamedSound(CZekScene* scene, const char* name) {
  if (scene == nullptr || scene->m_pSoundBank == nullptr) return false;
  return scene->m_pSoundBank->PlaySound(name);
}

bool CZekGuiButton::Init(int32_t id, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t command,
                         int32_t soundNumber, uint32_t flags) {
  // When the base Init refuses, the command is not stored.
  if (!CZekGuiCtrl::Init(id, left, top, right, bottom, soundNumber, flags)) return false;
  m_command = command;
  m_pressed = 0;
  return true;
}

void CZekGuiButton::Reset() {
  CZekGuiCtrl::Reset();
  m_command = 0;
  m_pressed = 0;
}

bool CZekGuiButton::OnLButtonDown(WPARAM, int32_t, int32_t) {
  m_pressed = 1;
  m_flags |= kGuiDirty;
  return true;
}

bool CZekGuiButton::OnLButtonUp(WPARAM, int32_t, int32_t) {
  PlaySound(false);
  // The cast goes through uint32_t so that a negative command fills only the low 32 bits of WPARAM
  // instead of being sign-extended. The message is posted, so it is handled after this method
  // returns.
  PostCommand(WM_COMMAND, static_cast<WPARAM>(static_cast<uint32_t>(m_command)), 0);
  m_pressed = 0;
  m_flags |= kGuiDirty;
  return true;
}

void CZekGuiButton::SetPressed(bool pressed) {
  m_pressed = pressed ? 1 : 0;
  m_flags |= kGuiDirty;
}

bool CZekGuiImageButton::InitByName(int32_t id, int32_t cx, int32_t cy, int32_t command, CZekScene* scene,
                                    const char* imageSetName, int32_t soundNumber, uint32_t flags) {
  if (scene == nullptr || scene->m_pImageSetMgr == nullptr || imageSetName == nullptr) return false;
  CZekImageSet* set = scene->m_pImageSetMgr->FindSet(imageSetName);
  if (set == nullptr) return false;
  return InitCentered(id, cx, cy, command, scene, set, soundNumber, flags);
}

bool CZekGuiImageButton::InitCentered(int32_t id, int32_t cx, int32_t cy, int32_t command, CZekScene* scene,
                                      CZekImageSet* imageSet, int32_t soundNumber, uint32_t flags) {
  RECT rect{};
  if (!ZekGuiCentredRect(imageSet, cx, cy, &rect)) return false;
  if (!CZekGuiButton::Init(id, rect.left, rect.top, rect.right, rect.bottom, command, soundNumber, flags)) {
    return false;
  }
  m_pScene = scene;
  m_pImageSet = imageSet;
  return true;
}

void CZekGuiImageButton::Reset() {
  CZekGuiButton::Reset();
  // With scene and set cleared, Draw and PlaySound answer false until the button is set up again.
  m_pScene = nullptr;
  m_pImageSet = nullptr;
}

bool CZekGuiImageButton::Draw() {
  const int frame = ZekGuiPickButtonFrame(this, m_pressed != 0);
  return ZekGuiStampFrame(m_pScene, m_pImageSet, frame, m_centreX, m_centreY);
}

bool CZekGuiImageButton::PlaySound(bool isHover) {
  // A hover sound plays only with kGuiKeepHover; the click sound ignores m_soundNumber.
  if (isHover) return (m_flags & kGuiKeepHover) != 0 && ZekGuiPlayNamedSound(m_pScene, "GAME_BUTTONGROW");
  return ZekGuiPlayNamedSound(m_pScene, "GAME_BUTTONCLICK");
}
