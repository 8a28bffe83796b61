// Drawing helpers shared by the screens: text onto both display pages or a frame image, frame-image blits
// and copies, and an alpha plane cut in the shape of a text.
//
// What callers may rely on:
// - The display pages are the main scene's screen: the primary image's surface (front) and the
//   back-buffer image's surface (back). A scene that is missing or not initialised has no pages.
// - Every blit that lands on a surface with a shadow copy in use writes that copy first, then the surface.
// - Blits are cut to the part that lands on the destination; one that lands nowhere answers false.
// - Text is drawn with the main text engine (g_MainSceneLinks); without it every text call answers false.
// - A style record's font name is read up to its 32 characters even when it has no terminator; its size
//   (1/64 pixel) and engine flags pass unchanged, its colour channels and opacity are limited to 0..255.
#pragma once

#include <cstdint>

#include "platform/Win32Types.h"

class CDirSurf;
class CZekDrawTarget;
class CZekFrameImage;
struct TextStyleRecord;

// DrawTextOnSurface's drawing (without its surface) on the front page, then on the back page. False when
// a page surface is missing (nothing is drawn then) or either drawing fails.
bool DrawTextBothPages(const char* text, const RECT* rect, const char* fontName, long width26, long height26,
                       COLORREF colour, int alpha, int shadowDx, int shadowDy, COLORREF shadowColour,
                       int shadowAlpha, int lineSpacing, DWORD flags, int extraAdvance);

// Text in rect with the style's font, size, colour, opacity and layout flags; lineSpacing goes to the
// engine as it is. No shadow and no extra advance. False without a style or a surface.
bool DrawTextStyledBothPages(const char* text, const RECT* rect, const TextStyleRecord* style, int lineSpacing);
// The same onto a frame image's surface, or onto the back page when image is null.
bool DrawTextStyled(CZekFrameImage* image, const char* text, const RECT* rect, const TextStyleRecord* style,
                    int lineSpacing);

// Test seam: while a listener is set, DrawTextStyled hands every drawing with a style and a rectangle to
// it instead of the text engine, and answers what it answers; so headless tests read the texts, places
// and styles a screen drew. Null puts the engine back.
using TextDrawListener = bool (*)(CZekFrameImage* image, const char* text, const RECT& rect,
                                  const TextStyleRecord& style, int lineSpacing, void* user);
void SetTextDrawListener(TextDrawListener listener, void* user);

// The relative luminance of a colour (0x00BBGGRR; 0 black to 1 white), and the contrast ratio of two
// colours (1 to 21): how well a text of one reads on the other.
double ColourLuminance(COLORREF colour);
double ColourContrast(COLORREF a, COLORREF b);

// The whole source with its hotspot on (x, y) of the destination, keyed when the source has a colour
// key; with the first, or (Alt) the second, of two default blit-effects records.
bool BlitFrameImageAt(CZekDrawTarget* destination, CZekFrameImage* source, int x, int y);
bool BlitFrameImageAtAlt(CZekDrawTarget* destination, CZekFrameImage* source, int x, int y);
// The whole source into rect of the destination with the given Blt flags. A rect of the source's size is
// cut to the destination; a stretching rect must lie inside it (and the device may refuse to stretch).
bool BlitFrameImageRect(CZekDrawTarget* destination, const RECT* rect, CZekFrameImage* source, DWORD flags);
// rect of the image (with its own fast-blit flags) onto the same rect of both pages; false when the scene
// is not ready, a page is missing or either blit fails.
bool BlitRectBothPages(CZekFrameImage* image, const RECT* rect);

// The frame's pixels copied as they are (equal sizes; a source alpha plane does not blend them); then with createAlpha the destination's alpha plane exists and is 255
// everywhere, and with copyAlpha the source's alpha plane is copied into it. True when every asked step
// succeeded.
bool CopyFrameImageWithAlpha(CZekFrameImage* destination, CZekFrameImage* source, bool createAlpha,
                             bool copyAlpha);
// alphaOnly: only the alpha plane (made, filled 255, then the source's copied); else only the pixels.
bool CopyFrameImageOrAlpha(CZekFrameImage* destination, CZekFrameImage* source, bool alphaOnly);

// Gives the frame image an alpha plane in the shape of the text drawn in rect (frame coordinates) with
// the style: opaque where the text is fully lit, transparent away from it. Pixels are left as they are.
// True when the alpha plane was written.
bool DrawTextToAlpha(CZekFrameImage* image, const char* text, const RECT* rect, const TextStyleRecord* style);
