/*
 * Runs the flash sprite: the first call places it over its tab and sets the end time, and later
 * calls remove it once the game clock reaches that end.
 */
#include "game/playui/BarTabFlashLogic.h"

#include "engine/graphics/ZekLogic.h"
#include "engine/graphics/ZekSprite.h"
#include "game/app/GameFrame.h"
#include "game/playui/Bar.h"

uint32_t BarMenuTabFlashLogic(CZekSprite* sprite) {
  CZekLogic* logic = sprite->m_pLogic;
  const CBarTab* tab = g_Bar.GetTab(logic->Param[0]);
  if (tab == nullptr || tab == g_Bar.GetOpenMenuTab()) {
    sprite->m_flags |= kSpriteRemove;
    return 1;
  }
  if (logic->m_state == 0) {
    sprite->SetPosition(tab->x, tab->y);
    sprite->SetImageSetFirstFrame("GAME_BAR_TABS_FLASH");
    sprite->m_drawFlags |= kDrawAlpha;
    sprite->m_alpha = kBarTabFlashAlpha;
    // Time[0] holds the end on the game clock, which stands still while a dialog is open.
    logic->Time[0] = static_cast<int32_t>(g_nGameClock + kBarTabFlashMs);
    logic->m_state = kBarTabFlashLogicReady;
    return 1;
  }
  // The difference is taken unsigned and then read as signed, so clock wraparound is harmless.
  // With an end of 1050, a clock of 1049 gives -1 and keeps the flash; 1050 gives 0 and removes
  // it.
  if (logic->m_state == kBarTabFlashLogicReady &&
      static_cast<int32_t>(g_nGameClock - static_cast<DWORD>(logic->Time[0])) >= 0)
    sprite->m_flags |= kSpriteRemove;
  return 1;
}
