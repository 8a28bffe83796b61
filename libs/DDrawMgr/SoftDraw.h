// Drawing the display device cannot do, done in software on locked surfaces: blending with a
// transparency level or a per-pixel alpha plane, recolouring through a chain of recolor records,
// additive drawing and fading.
//
// What callers may rely on:
// - Rectangles (null: the surface's bounds) must be non-empty, of equal size and inside their surfaces,
//   and source and destination must have the same bytes per pixel; otherwise the call fails before
//   anything is locked and no pixel changes. A transparency outside 0..255 or a percent outside 0..100
//   fails the same way.
// - 16-bit work is done for the 5-6-5 and 5-5-5 layouts of the colour-format values only; other 16-bit
//   layouts and other depths than 16, 24 and 32 fail. The blend and fade loops change colour bits only:
//   byte 3 of 32-bit pixels keeps its value.
// - A destination whose shadow is in use is drawn in its shadow, which is then flushed onto the surface
//   for the destination rectangle; sources are read from their shadow when it is in use.
// - Keyed source pixels (compared on their colour bits) are skipped by the blend loops.
// - Recolour chains: for each record in turn, the current source's work surface receives a copy of the
//   source (pixels and alpha plane) and the record is applied to it; the work surface is then the source
//   of the next record and of the drawing. A source that cannot get a work surface skips that record.
#pragma once

#include "platform/DDraw.h"

class CDirSurf;
struct RecolorRecord;
struct BlendTables;

// Transparency 0 (opaque) to 255 (invisible). Sources with an alpha plane go to BltBlendAlpha.
// 255 draws nothing and succeeds, and so do 248 to 254 on a 16-bit destination. 0, and 1 to 7 on a
// 16-bit destination, copy the source (keyed when it has a key). Otherwise, per colour channel:
// 16 bits: table entry (a, destination, source) with a = (transparency + 1) >> 3;
// 24 and 32 bits: (source * (255 - transparency) + destination * (transparency + 1)) >> 8.
bool BltBlend(CDirSurf* dest, const RECT* destRect, CDirSurf* source, const RECT* sourceRect, int transparency,
              const RecolorRecord* recolorChain);

// BltBlend for a source whose alpha plane (if any) is to be ignored: the colour bits of every pixel not
// matching the source's colour key, blended by the same formulas; 0 (and 1 to 7 on 16 bits) copies them.
// No recolouring. The dialog layer, composed with an alpha plane left at 0, is drawn with it.
bool BltBlendKeyed(CDirSurf* dest, const RECT* destRect, CDirSurf* source, const RECT* sourceRect, int transparency);

// The same for a source with an alpha plane, through the chosen alpha blitter's row routines (a source
// without one goes to BltBlend without recolouring). A 32-bit destination whose shadow is in use has
// shadow and surface written together when the blitter handles 32-bit pixels.
bool BltBlendAlpha(CDirSurf* dest, const RECT* destRect, CDirSurf* source, const RECT* sourceRect, int transparency,
                   const RecolorRecord* recolorChain);

// Each colour channel becomes destination + source, clamped at 255 (24 and 32 bits) or at 31 and 63 (the
// 5- and 6-bit channels of 16-bit pixels).
bool BltAdd(CDirSurf* dest, const RECT* destRect, CDirSurf* source, const RECT* sourceRect,
            const RecolorRecord* recolorChain);

// Darkens `rect` (null: the whole surface) in place: level = percent * 33 / 100, at most 32; each colour
// channel becomes channel * level / 32 (24 and 32 bits: (byte * level) >> 5; 16 bits: the blend table
// entry at that level with black). From 97 percent on the level is 32 and nothing changes. 8-bit
// surfaces fail.
bool Fade(CDirSurf* surface, int percent, const RECT* rect);

// Applies one record to every pixel of a 32-bit surface: a range map replaces the channels of pixels
// inside its three ranges through its tables; a select record changes black pixels and pixels whose
// nonzero channels all have nonzero weights to colour * clamp(add + weighted sum / divisor, 0, 255) / 255
// per channel (a divisor of 0 counts as 1). Other kinds, and surfaces of other depths, are left alone
// with success. Null fails.
bool ApplyRecolor(CDirSurf* surface, const RecolorRecord* definition);

// The 16-bit layout of the colour-format values: 565, 555, or 0 for any other.
int ColourFormat16BitLayout();

// Rebuilds the blend tables from the colour-format values.
void RebuildBlendTablesFromColourFormat();
const BlendTables& GetBlendTables();

// Blends `source` (with an alpha plane) through its interface `sourceInterface` onto the interface `dest`
// (rectangles null: the bounds), with the chosen blitter's routines 1 to 8. Transparency -1 or 255 draws
// nothing and succeeds; 248 and more do the same on a 16-bit destination.
bool BlendAlphaPlaneOnto(const RECT* destRect, IDirectDrawSurface3* dest, CDirSurf* source,
                         IDirectDrawSurface3* sourceInterface, const RECT* sourceRect, int transparency);
