// Screen mode: the full-screen/window toggle, the answer to a change of the desktop's display mode, the
// rebuild after lost surfaces, the window title and the cut-out map cover shown over the title screen and
// the level maps (which the toggle and the rebuild remake with everything else).
//
// What callers may rely on:
// - Drawing suspended is the frame flag g_bDrawingSuspended (GameFrame.h): set for the whole of a toggle,
//   cleared on every way out of it. While it is set the frame and the paint must draw nothing.
// - A toggle that fails leaves the game in the mode it was in, with its images remade for that mode and
//   the current state's screen painted again (its pages were rebuilt too).
// - A failed restoration switches restoration off for good: every later RestorationHandler call is false.
// - Main thread only.
#pragma once

#include <cstdint>

#include "platform/Win32Types.h"

class CSpriteGroup;

// Set while a toggle runs; the display-change answer does nothing then.
extern BYTE g_bToggling;
// Set while the restoration handler runs; the display-change answer does nothing then.
extern BYTE g_bRestoring;
// 1 at start; cleared while a restoration runs and left cleared after a failed one.
extern uint32_t g_nRestorationEnabled;
// Whether an erase-background message paints the window. Off: nothing in the game turns it on.
extern BYTE g_bPaintOnErase;
// The map cover shown: 0 none, > 0 a level number, -1 "Normal01", -2 "Snow02", -3 "Night03" title themes.
extern int32_t g_nMapCoverId;
// The map-cover sprite group on the main scene. Start-up creates it (empty) and stores it here; shut-down
// releases it through ReleaseMapCover. Null while there is none: every map-cover call does nothing then.
extern CSpriteGroup* g_pMapCoverGroup;

// The image set that holds the cover's pictures.
constexpr const char* kMapCoverImageSet = "MAPCOVERSPRITES";

// Switches between full screen and a window (command 40009). False when refused (no ready scene or no
// current state, a logo screen, or a window the desktop cannot hold: then the reason's message key is left
// in g_szPendingMessageKey and command 42077 sent to show it) or when the switch failed.
bool ToggleScreen();
// WM_DISPLAYCHANGE: in a window, records the new desktop size and palette flag in the game manager and
// rebuilds the window for the new mode; when the new desktop cannot hold the window, the game goes to full
// screen and says why (CANTRUNWINDOWED, or CANTRUNWINDOWED256 for a palette-based desktop). True when there
// was nothing to do (full screen, or a toggle or restoration running) or the switch worked.
bool OnDisplayChange();
// Rebuilds pages, global images, dialog surfaces and the states' images after lost surfaces. The display
// manager runs it at the start of a frame (never inside a lock or a blit). Logs each step.
bool RestorationHandler();
// RestorationHandler in the form the scene registers (CZekScene::SetRestoreHandler): 1 on success, else 0.
int RestorationCallback();
// The main window's text becomes the localised GAME_TITLE (at most 100 characters); on the title screen
// command 40012 is posted so that it is entered again with the new texts.
void SetWindowTitle();
// Shows the cover of `id` (0 removes the cover). Nothing without a group or when `id` is already shown; a
// cover whose pictures are not in the archive leaves none shown (id 0).
void SetMapCover(int id);
// After lost surfaces: the cover's pictures reload their pixels. The restoration handler leaves this to the
// states that show the cover; the toggle remakes the cover itself (RecreateMapCover).
void RestoreMapCover();
// After a mode switch: the cover's pictures are remade in the new format.
void RecreateMapCover();
// Shut-down: the group is deleted (and forgotten); a shown cover's image set goes and the id becomes 0.
void ReleaseMapCover();
