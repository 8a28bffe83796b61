// The play state's flags. Its phase, the input flags its handlers set and the worker person's showing
// flag, which the generic logics read, are kept below, in game/app/PlayGlobals.h (included here); the
// rest only the play simulation and the play screen read.
#pragma once

#include <cstdint>

#include "game/app/PlayGlobals.h"
#include "platform/Win32Types.h"

// Where the mouse was last seen over the play screen (the tutorial times how long it rests on a control,
// which a locked control does not report).
extern int g_nPlayMouseX;
extern int g_nPlayMouseY;
// Set when a GUI control took this frame's left click (not for clicks on the bar's resource part);
// cleared with the other frame flags.
extern BYTE g_bPlayInputGuiTookClick;
// The play state's developer-mode byte (toggled by command 42039, saved with the game): it gates every
// play developer aid (keys, overlays, the space-bar fast-forward of timers and jobs, loose level files).
extern BYTE g_bPlayDeveloperMode;
// Non-zero while it rains on the play screen (career level 11, the rain toggle); paint and landscape
// jobs then go at half speed.
extern BYTE g_bPlayRaining;
