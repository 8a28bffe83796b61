/*
 * Answers where the open dialog draws and which frames of an image set it may draw. Both helpers
 * return null rather than something unusable, so callers need only a null check.
 */
#include "game/screens/DialogLayer.h"

#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekImageSet.h"
#include "game/app/GameState.h"
#include "game/app/ScreenPainter.h"

bool g_bDrawingContents = false;
bool g_bCrossFadePending = false;
CScreenPainter* g_pDialogPainter = nullptr;

CDirSurf* GetDialogDrawSurface() {
  // A painter that is not initialised counts as none.
  if (!g_pDialogPainter || !g_pDialogPainter->m_bInitialised) return nullptr;
  if (g_pDialogPainter->m_pTarget) return g_pDialogPainter->m_pTarget;
  CZekImage* background = MainScreenImage(kImageBackground);
  return background ? background->m_pSurface : nullptr;
}

CZekFrameImage* GetDialogFrame(CZekImageSet* set, int frame) {
  if (!set || frame < set->GetLowest() || frame > set->GetHighest()) return nullptr;
  CZekFrameImage* image = set->GetFrame(frame);
  // A frame without a surface, or with a zero width or height, is refused like one outside the
  // range.
  return image && image->m_pSurface && image->m_width > 0 && image->m_height > 0 ? image : nullptr;
}
