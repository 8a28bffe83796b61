// Drawing of dialogs: images and text blitted onto a target surface, and the three process-wide dialog
// surfaces that keep a copy of the screen under a dialog.
//
// Drawing goes onto the target set with SetTarget, else onto the scene's background image (drawing
// fails without either); presenting needs the scene's screen.
#pragma once

#include <cstdint>

#include "platform/Win32Types.h"

class CDirSurf;
class CZekImageSet;
class CZekScene;
class CZekText;

// Size of the dialog surfaces: the game's screen.
constexpr int kDialogSurfaceWidth = 1024;
constexpr int kDialogSurfaceHeight = 768;
constexpr int kDialogSurfaceCount = 3;
// Index of the surface that receives the copy of the back buffer.
constexpr int kDialogBackBufferCopy = 2;

// The surface at index (null when not made or out of range).
CDirSurf* GetDialogSurface(int index);
// Makes the three surfaces on the scene's display manager in its pixel format when they are missing, and
// remakes them when their format no longer matches. False when the scene has no display manager or a
// surface cannot be made (none is kept then).
bool CreateMessageBoxStatics(CZekScene* scene);
void ReleaseDialogSurfaces();
// Restores every existing surface after a surface loss.
void RestoreDialogSurfaces();
// After a screen-mode change: when the set exists, forgets it (the display manager released the
// surfaces with the mode) and makes it again.
void DialogSurfacesScreenChanged(CZekScene* scene);

class CScreenPainter {
public:
  // Needs an initialised scene with a display manager; with useDialogSurfaces makes or remakes the
  // dialog surfaces; with saveBackBuffer copies the screen's back buffer into the back-buffer copy
  // (when both exist). Marks itself dirty.
  bool Init(CZekScene* scene, bool colourKeyed, bool useDialogSurfaces, bool saveBackBuffer);
  // The scene's ready answer when initialised; false otherwise.
  bool Term();

  void SetTarget(CDirSurf* surface) { m_pTarget = surface; }
  void SetAlphaMode(bool on, int alpha);
  // whole: present the whole screen; otherwise only the rectangle when all four values are above 0,
  // else the whole background.
  void SetUpdateRect(bool whole, int left, int top, int right, int bottom);
  void SetClampRect(int left, int top, int right, int bottom, bool on);

  // The whole surface at (x, y) on the target: only its alpha plane, alpha-blended in alpha mode, or
  // copied (keyed when colour-keyed), into the target's system-memory copy first when it has one.
  bool DrawSurface(int x, int y, CDirSurf* surface, bool alphaPlaneOnly);
  // Frame number within the set's lowest..highest, else false.
  bool DrawImageFrame(int x, int y, CZekImageSet* imageSet, int frame);
  bool DrawImageFrameCentered(int x, int y, CZekImageSet* imageSet, int frame);

  // Each waits 10 ms first, then draws one text request on the surface (font default "Comic Sans MS";
  // size in whole pixels).
  bool DrawText(CDirSurf* surface, const char* text, int left, int top, int right, int bottom, int size,
                int shadowDx, int shadowDy, const char* fontName, CZekText* textEngine, int textAlpha,
                int shadowAlpha);
  bool DrawTextColored(CDirSurf* surface, const char* text, int left, int top, int right, int bottom, int size,
                       int shadowDx, int shadowDy, const char* fontName, CZekText* textEngine, int textAlpha,
                       int shadowAlpha, int r, int g, int b, int formatFlags);
  bool DrawTextOutlined(CDirSurf* surface, const char* text, int left, int top, int right, int bottom, int size,
                        int shadowDx, int shadowDy, const char* fontName, CZekText* textEngine, int textAlpha,
                        int shadowAlpha, int r, int g, int b, int formatFlags, int effectR, int effectG,
                        int effectB);
  // The surface's percentage fade, percent limited to 0..100.
  bool FadeSurface(CDirSurf* surface, int percent);

  // Only when initialised and dirty or forced (forcing drops the clamp). In a window, or with the whole
  // screen to update, the background image goes onto the back buffer and the frame is presented; in
  // full screen the update rectangle (clamped when the clamp is on), else the whole background image,
  // is copied onto the visible surface. Clears dirty and the clamp.
  bool Present(bool force);

  bool IsDirty() const { return m_bDirty; }

  bool m_bInitialised = false;
  bool m_bDirty = false;
  bool m_bColourKeyed = false;
  bool m_bUsesDialogSurfaces = false;
  bool m_bSavesBackBuffer = false;
  bool m_bAlphaMode = false;
  CDirSurf* m_pTarget = nullptr;
  uint8_t m_nAlpha = 0;
  bool m_bFastBlit = true;
  CZekScene* m_pScene = nullptr;
  bool m_bWholeScreenUpdate = true;
  bool m_bHasUpdateRect = false;
  RECT m_updateRect{0, 0, 0, 0};
  RECT m_clampRect{0, 0, 0, 0};
  bool m_bClamp = false;

private:
  bool SceneReady() const;
  CDirSurf* BackgroundSurface() const;
  void SaveBackBuffer();
  bool DrawRequest(CDirSurf* surface, const char* text, int left, int top, int right, int bottom, int size,
                   int shadowDx, int shadowDy, const char* fontName, CZekText* textEngine, int textAlpha,
                   int shadowAlpha, const int* colour, int formatFlags, const int* effect);
};

class CDibImage;
// Turns brightness into alpha over the rectangle (limited to the image; rows counted from the bottom): for
// each pixel whose channels lie within their min..max, alpha = ((R * mulR + addR) / divR + (G * mulG + addG)
// / divG + (B * mulB + addB) / divB) / 3, limited to 0..255. False without an alpha plane, and (nothing
// changed) when a divisor is 0.
bool SetAlphaFromColor(CDibImage* image, int mulR, int mulG, int mulB, int addR, int addG, int addB, int divR,
                       int divG, int divB, int minR, int minG, int minB, int maxR, int maxG, int maxB, int left,
                       int top, int right, int bottom);
