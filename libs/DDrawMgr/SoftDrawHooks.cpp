// The surfaces' and display manager's way into the software drawing.
#include "libs/DDrawMgr/SoftDrawHooks.h"

#include "engine/graphics/AlphaBlitters.h"
#include "libs/DDrawMgr/SoftDraw.h"

// Each hook here only forwards to the software drawing or the alpha blitter, so callers need only
// this header's small declarations.
void RebuildBlendTables() { RebuildBlendTablesFromColourFormat(); }

void SetBlitterLevel(int level) { ChooseAlphaBlitter(level); }

void DropAlphaBlitter() { ForgetAlphaBlitter(); }

// The arguments pass through unchanged and in the same order, and the blend's own success flag is
// returned.
bool SoftwareAlphaBlit(const RECT* destRect, IDirectDrawSurface3* dest, CDirSurf* source,
                       IDirectDrawSurface3* sourceInterface, const RECT* sourceRect, int transparency) {
  return BlendAlphaPlaneOnto(destRect, dest, source, sourceInterface, sourceRect, transparency);
}
