// The values the game manager writes every frame and the states and the play code read: the frame time
// and the game clock, the paused flags, the tick delta, the cursor, the frame counter with the pending
// full redraw, the developer switches, the main window, the game mode and the stored save length; with
// the flags other modules write for the frame to read (drawing suspended, dialog result).
//
// The game clock, the frame time and the mouse values are the groups that play and screen code call the
// game clock, the frame mouse state and the game settings; they are these variables, not objects.
#pragma once

#include <cstdint>

#include "platform/Win32Types.h"

class CGameState;
class CZekScene;

// Clamped frame delta in ms (at most 100), 0 while paused. Defined with the countdowns that read it.
extern DWORD g_nFrameTime;
// Sum of the frame times in ms. Dialogs save it when they open and put it back when they close, so the
// time spent in a dialog does not count.
extern DWORD g_nGameClock;
// Set by the play simulation: the game clock stands still, the frame counter and the ticks go on.
extern BYTE g_bPaused;
// GetTickCount of the last frame and the difference to the frame before.
extern DWORD g_nLastTick;
extern DWORD g_nTickDelta;
// Cursor in client coordinates of the main window, read at the start of each frame.
extern int32_t g_nCursorX;
extern int32_t g_nCursorY;
// Set when the left button went down during this frame (before the input is routed), cleared at the end
// of the frame's update.
extern BYTE g_bLButtonWentDown;
// +1 per frame. A non-zero redraw frame equal to the new counter value runs one full redraw of the
// current state before its update; 0 means none is pending.
extern DWORD g_nFrameCounter;
extern DWORD g_nRedrawFrame;
// Developer mode (command-line switch) and its pause, which freezes whole frames while set.
extern BYTE g_bDeveloperMode;
extern BYTE g_bDeveloperPause;
extern HWND g_hMainWnd;
// 0 career, 1 casual.
extern DWORD g_nGameMode;
// Length of the play snapshot held in the save buffer; 0 starts a fresh game.
extern DWORD g_nStoredSaveLength;
// Set while the display is being restored or switched: nothing draws or presents.
extern BYTE g_bDrawingSuspended;
// The command of the button that closed the last dialog.
extern DWORD g_nDialogResult;
// Set by a run that needs the rules and not the picture (the level solver's test): every frame runs the
// rules and the sprites' logic as always, but the sprites, the bar's menus and the frame are neither drawn
// nor presented. Nothing that decides play reads a pixel, so the play is the same; the game never sets it.
extern BYTE g_bDrawingOff;

// The main scene (null until start-up makes it, and after shut-down) and the running play state (null
// unless one exists).
extern CZekScene* g_pMainScene;
extern CGameState* g_pPlayState;

// The clock values back to their first-frame state; the scene and play state pointers are untouched.
void ResetGameFrame();
