// Stand-ins for the play modules the play state drives before their own classes exist: the level signs,
// and the bar, top bar, events, talks, tips, mail, radius circle, weather, confetti and star effects. Each
// answers what its owner would in the quietest case, and tests set what it answers through
// g_PlayStandIns. Each part is replaced by the module of its own issue: the signs (level signs); the rest
// by the play-screen modules named in the field comments.
#pragma once

#include <cstdint>

#include "platform/Win32Types.h"

struct CPlayStandIns {
  // Map: the end-of-level earnings tally is running (sprite 6002).
  bool tallyRunning = false;
  // Confetti still falls (sub-state 12 waits for it).
  bool confettiFalling = false;

  // Level signs: the sign shown (0 none) and the command it posts with its parameter and due time.
  int signShown = 0;
  int signPending = 0;
  DWORD signShowDue = 0;
  WORD signCommand = 0;
  LPARAM signParam = 0;
  DWORD signCommandDue = 0;

  // Tips: whether the tutorial script runs (it holds the level clock) and whether tips run at all.
  bool tutorialScriptRunning = false;
  bool tipsRunning = false;
};

extern CPlayStandIns g_PlayStandIns;

// Everything back to the quiet answers above.
void ResetPlayStandIns();

// Level-sign stand-in: sign 1 (the goals) posts 43034 with 10 as soon as it shows; signs 2 (failed) and
// 3 (passed) post 43034 with 1 and with 12, 2000 ms after they show. ShowLevelSign shows the sign after
// delayMs of game clock; UpdateLevelSigns shows and posts when due.
void ShowLevelSign(int sign, DWORD delayMs);
void UpdateLevelSigns();
bool IsLevelSignShown();
void TermLevelSigns();

