/*
 * Reports either a fixed Windows version record or one set by a test through GetVersionExA. A
 * mutex guards the fake settings that PlatformSetFakeVersion writes, and the caller's record is
 * written only on success.
 */
#include "platform/Win32Version.h"

#include <cstring>
#include <mutex>

namespace {

std::mutex g_fakeLock;
bool g_fakeEnabled = false;
bool g_fakeFails = false;
OSVERSIONINFOA g_fakeRecord{};

}  // namespace

BOOL GetVersionExA(OSVERSIONINFOA* info) {
  // The size field is checked before anything is read from the fake settings.
  if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  OSVERSIONINFOA record{};
  {
    std::lock_guard<std::mutex> lock(g_fakeLock);
    if (g_fakeEnabled) {
      if (g_fakeFails) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
      record = g_fakeRecord;
    } else {
      record.dwMajorVersion = 10;
      record.dwMinorVersion = 0;
      record.dwBuildNumber = 19045;
      record.dwPlatformId = VER_PLATFORM_WIN32_NT;
    }
  }
  record.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
  // The last character is forced to zero, so szCSDVersion is terminated even when a test record
  // filled it completely.
  record.szCSDVersion[sizeof(record.szCSDVersion) - 1] = 0;
  *info = record;
  return TRUE;
}

void PlatformSetFakeVersion(bool enabled, const OSVERSIONINFOA* record) {
  std::lock_guard<std::mutex> lock(g_fakeLock);
  g_fakeEnabled = enabled;
  // Enabling without a record makes every call fail until the seam is set again.
  g_fakeFails = enabled && !record;
  if (enabled && record)
    g_fakeRecord = *record;
  else
    std::memset(&g_fakeRecord, 0, sizeof(g_fakeRecord));
}
