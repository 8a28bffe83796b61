// The operating-system version as the Windows version call reports it.
#pragma once

#include "platform/Win32Types.h"

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2

struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
};

// Fills the record, whose dwOSVersionInfoSize the caller sets to sizeof (OSVERSIONINFOA). This system
// always reports itself as a current Windows: NT 10.0 build 19045, no service pack text. FALSE (with
// ERROR_INVALID_PARAMETER) for a null record or a wrong size; the record is then left untouched.
BOOL GetVersionExA(OSVERSIONINFOA* info);

// Test seam. With enabled, GetVersionExA reports the given record (its size field aside), or fails when
// record is null; disabled restores the report above.
void PlatformSetFakeVersion(bool enabled, const OSVERSIONINFOA* record);
