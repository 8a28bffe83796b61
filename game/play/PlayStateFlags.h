// What the play state publishes for the generic logics: its phase and the input flags its handlers set,
// and the worker person's showing flag. The play code writes them; the logics only read them.
#pragma once

#include <cstdint>

#include "platform/Win32Types.h"

// 2 while the level is being played; 9, 10 and 11 are further play phases.
extern int g_nPlayStateValue;
// Set by the play state's handlers when the player presses the left or right button or a key, or clicks;
// cleared by the play state.
extern BYTE g_bPlayInputLButton;
extern BYTE g_bPlayInputRButton;
extern BYTE g_bPlayInputKey;
extern BYTE g_bPlayInputClick;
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
// Non-zero while the play screen's worker person is shown.
extern BYTE g_bWorkerPersonShowing;

inline bool AnyPlayInput() {
  return g_bPlayInputLButton || g_bPlayInputRButton || g_bPlayInputKey || g_bPlayInputClick;
}
