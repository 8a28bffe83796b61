// What the message-box layer's dialogs and the game's controls share: the layer's display values, the
// two flags of its drawing and the painter of the open dialog, through which the controls draw.
#pragma once

#include "platform/Win32Types.h"

class CDirSurf;
class CScreenPainter;
class CZekFrameImage;
class CZekImageSet;

// A fade in or out lasts this long (system time); the screen behind a dialog is darkened to this
// transparency of black (of 255).
constexpr DWORD kDialogFadeMs = 250;
constexpr int kDialogDimLevel = 128;

// Set while a dialog draws its contents: controls drawn meanwhile drop their saved background first,
// since what lies under them is being drawn anew.
extern bool g_bDrawingContents;
// Set when a closing dialog has taken a picture of itself for the next dialog to fade from; cleared at
// the end of every fade.
extern bool g_bCrossFadePending;
// The painter of the open dialog (null while none is open).
extern CScreenPainter* g_pDialogPainter;

// The surface the dialog painter draws on (its target, else the screen's background image); null without
// a painter or a screen.
CDirSurf* GetDialogDrawSurface();
// The frame of the set when its number lies in the set's used range and it has a surface; else null.
CZekFrameImage* GetDialogFrame(CZekImageSet* set, int frame);
