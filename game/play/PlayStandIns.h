// Stand-ins for the play modules the play state drives before their own classes exist: the bar,
// events, talks, tips, mail and radius circle. Each
// answers what its owner would in the quietest case, and tests set what it answers through
// g_PlayStandIns. Each part is replaced by the module of its own issue: the
// play-screen modules named in the field comments.
#pragma once

#include <cstdint>

#include "platform/Win32Types.h"

struct CPlayStandIns {
  // Map: the end-of-level earnings tally is running (sprite 6002).
  bool tallyRunning = false;

  // Tips: whether the tutorial script runs (it holds the level clock) and whether tips run at all.
  bool tutorialScriptRunning = false;
  bool tipsRunning = false;
};

extern CPlayStandIns g_PlayStandIns;

// Everything back to the quiet answers above.
void ResetPlayStandIns();
