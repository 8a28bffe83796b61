// Screen transitions: once a screen has drawn its new picture into the back buffer, a transition reveals
// it on the visible page piece by piece, one line or one tile per copy, in one of seven patterns. The
// wipe holds the main thread for its whole length and keeps only the sound manager running.
//
// What callers may rely on:
// - Nothing is drawn for a duration of 0, while drawing is suspended, or without a ready scene with its
//   primary image and back buffer.
// - The copies are made with the display's presents held; the visible page is presented whenever 10 ms
//   have passed since the end of the transition's last present, and once more after the last copy, so
//   the copies never wait on a present and a slow present is not repeated at every step. When the call
//   returns the page shows the whole back buffer, except that the tile dissolve leaves the strip right
//   of x 1000 and below y 750 to the next present.
// - Main thread only.
#pragma once

#include "platform/Win32Types.h"

enum ScreenTransitionPattern : int {
  kTransitionRandom = 0,
  kTransitionBoxGrow = 1,
  kTransitionBoxClose = 2,
  kTransitionColumnsOut = 3,
  kTransitionColumnsIn = 4,
  kTransitionRowsIn = 5,
  kTransitionRowsOut = 6,
  kTransitionTileDissolve = 7,
};

constexpr int kTransitionPatternCount = 7;
constexpr int kTransitionScreenWidth = 1024;
constexpr int kTransitionScreenHeight = 768;
// Tiles of the dissolve: 25 columns of 40 pixels and 25 rows of 30 pixels.
constexpr int kTransitionTileWidth = 40;
constexpr int kTransitionTileHeight = 30;
constexpr int kTransitionTileColumns = kTransitionScreenWidth / kTransitionTileWidth;
constexpr int kTransitionTileRows = kTransitionScreenHeight / kTransitionTileHeight;
// The dissolve starts revealing tiles this long after it starts.
constexpr DWORD kTransitionTileDelayMs = 100;
// A step's own time is at most this much of the wanted step time.
constexpr DWORD kTransitionMaxStepCreditMs = 60;
// The visible page is presented when this long has passed since the last present: once a frame of a
// 60 Hz display. More presents are never seen, and each one's time lengthens the wipe.
constexpr DWORD kTransitionPresentIntervalMs = 16;

// Plays a transition of durationMs: Sleep (10), Sleep (0), then the pattern (kTransitionRandom draws one
// with RandomRange (1, 7)). A pattern outside 0..7 plays nothing.
void PlayScreenTransition(DWORD durationMs, int pattern = kTransitionRandom);
// Waits what is left of a step of ms after the time since the last step (at most 60 ms counted), stores
// the time of this step and updates the sound manager.
void WaitTransitionStep(DWORD ms);
// Test seam: the wait of the steps (null puts WaitMilliseconds back).
void SetTransitionWaiter(void (*wait)(DWORD ms));
