// Stand-ins until the software drawing arrives: nothing is chosen or built, and alpha-plane blits fail.
#include "libs/DDrawMgr/SoftDrawHooks.h"

void RebuildBlendTables() {}

void SetBlitterLevel(int) {}

void DropAlphaBlitter() {}

bool SoftwareAlphaBlit(const RECT*, IDirectDrawSurface3*, CDirSurf*, IDirectDrawSurface3*, const RECT*, int) {
  return false;
}
