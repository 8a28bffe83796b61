/*
 * Draws the push button's chosen frame over its saved background, and releases that background
 * before the base class ends.
 */
#include "game/screens/GameButton.h"

int CGameButton::PickFrame() { return ZekGuiPickButtonFrame(this, m_pressed != 0); }

bool CGameButton::Draw() {
  return DrawFrameOverSavedBackground(&m_savedBackground, m_pImageSet, PickFrame(), m_centreX, m_centreY);
}

void CGameButton::Term() {
  m_savedBackground.Release();
  CZekGuiImageButton::Term();
}
