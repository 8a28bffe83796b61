/*
 * Picks and draws the check box's frame over its saved background, which is released before the
 * base class ends.
 */
#include "game/screens/GameCheckBox.h"

#include "engine/graphics/ZekGuiButton.h"

int CGameCheckBox::PickFrame() {
  if (m_flags & kGuiDisabled) return kGuiFrameDisabled;
  // A checked box picks its frame as a pressed button would.
  if (m_checked) return ZekGuiPickButtonFrame(this, true);
  return IsFlashing() && (m_flags & kGuiHighlight) ? kGuiFrameHover : kGuiFrameNormal;
}

bool CGameCheckBox::Draw() {
  return DrawFrameOverSavedBackground(&m_savedBackground, m_pImageSet, PickFrame(), m_centreX, m_centreY);
}

void CGameCheckBox::Term() {
  m_savedBackground.Release();
  CZekGuiImageToggleButton::Term();
}
