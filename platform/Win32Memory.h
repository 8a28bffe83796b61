// The machine's memory figures, as the game's low-memory audio choice asks for them.
#pragma once

#include <cstddef>

#include "platform/Win32Types.h"

struct MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;  // percent of physical memory in use
  size_t dwTotalPhys;
  size_t dwAvailPhys;
  size_t dwTotalPageFile;
  size_t dwAvailPageFile;
  size_t dwTotalVirtual;
  size_t dwAvailVirtual;
};

// Fills the status from the system. Only dwTotalPhys and dwAvailPhys are measured; the page-file
// figures repeat them, the virtual figures are the largest size_t. A null status is ignored.
void GlobalMemoryStatus(MEMORYSTATUS* status);

// Test seam: while set, dwTotalPhys (and dwAvailPhys) report the given byte count instead of the
// machine's. Off restores the real figures.
void PlatformSetTotalPhysicalMemoryOverride(bool enabled, size_t bytes = 0);
