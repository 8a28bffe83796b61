// Stand-ins for the play-screen parts the play state reads before their own classes exist. Each
// answers what its owner would in the quietest case, and tests set what it answers through
// g_PlayStandIns.
#pragma once

#include <cstdint>

#include "platform/Win32Types.h"

struct CPlayStandIns {
  // Map: the end-of-level earnings tally is running (sprite 6002).
  bool tallyRunning = false;
};

extern CPlayStandIns g_PlayStandIns;

// Everything back to the quiet answers above.
void ResetPlayStandIns();
