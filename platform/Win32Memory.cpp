/*
 * Fills MEMORYSTATUS from the system's page counts, or, while the test override is on, from a
 * fixed total reported as entirely available. The page file figures repeat the physical ones and
 * the virtual figures are always SIZE_MAX.
 */
#include "platform/Win32Memory.h"

#include <unistd.h>

#include <atomic>
#include <cstdint>

namespace {
std::atomic<bool> g_overrideOn{false};
std::atomic<size_t> g_overrideBytes{0};

// sysconf answers -1 on error, so non-positive counts give 0; the product is capped at SIZE_MAX.
size_t PagesToBytes(long pages, long pageSize) {
  if (pages <= 0 || pageSize <= 0) return 0;
  unsigned long long bytes = (unsigned long long)pages * (unsigned long long)pageSize;
  return bytes > SIZE_MAX ? SIZE_MAX : (size_t)bytes;
}
}  // namespace

void GlobalMemoryStatus(MEMORYSTATUS* status) {
  if (status == nullptr) return;
  long pageSize = sysconf(_SC_PAGESIZE);
  size_t total = PagesToBytes(sysconf(_SC_PHYS_PAGES), pageSize);
  size_t avail = PagesToBytes(sysconf(_SC_AVPHYS_PAGES), pageSize);
  if (g_overrideOn.load()) {
    total = g_overrideBytes.load();
    avail = total;
  }
  if (avail > total) avail = total;
  status->dwLength = sizeof(MEMORYSTATUS);
  // Total 8 GiB with 2 GiB available gives 100 - 25 = 75; a zero total gives 0 instead of dividing
  // by zero.
  status->dwMemoryLoad = total == 0 ? 0 : (DWORD)(100 - (avail * 100.0) / (double)total);
  status->dwTotalPhys = total;
  status->dwAvailPhys = avail;
  status->dwTotalPageFile = total;
  status->dwAvailPageFile = avail;
  status->dwTotalVirtual = SIZE_MAX;
  status->dwAvailVirtual = SIZE_MAX;
}

// The size is stored before the flag, so a reader that sees the override on also sees its size.
void PlatformSetTotalPhysicalMemoryOverride(bool enabled, size_t bytes) {
  g_overrideBytes.store(bytes);
  g_overrideOn.store(enabled);
}
