// What the surfaces and the display manager need from the software drawing: the alpha blitter choice, the
// 16-bit blend tables and the blit of sources that carry an alpha plane.
#pragma once

#include "platform/DDraw.h"

class CDirSurf;

// Rebuilds the blend tables from the colour-format values.
void RebuildBlendTables();
// Chooses the alpha blitter for a processor level (-1 automatic, -2 keep the current one).
void SetBlitterLevel(int level);
// Forgets the chosen blitter, so the next device chooses again.
void DropAlphaBlitter();
// Blends `source` (which has an alpha plane) onto the destination interface; true on success.
bool SoftwareAlphaBlit(const RECT* destRect, IDirectDrawSurface3* dest, CDirSurf* source,
                       IDirectDrawSurface3* sourceInterface, const RECT* sourceRect, int transparency);
