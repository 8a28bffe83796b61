/*
 * Checks GetVersionExA: by default it fills the caller's record as Windows NT 10.0 with an empty
 * service-pack string. It refuses a null record or a wrongly sized one without touching it.
 * PlatformSetFakeVersion can supply a record or a failure until it is turned off.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/Win32Version.h"

TEST(GetVersionExA, ReportsWindowsNt10) {
  OSVERSIONINFOA info;
  // Filling with a non-zero pattern makes any field the call leaves unwritten show up in the
  // checks below.
  std::memset(&info, 0xCC, sizeof(info));
  info.dwOSVersionInfoSize = sizeof(info);
  ASSERT_TRUE(GetVersionExA(&info));
  EXPECT_EQ(sizeof(OSVERSIONINFOA), info.dwOSVersionInfoSize);
  EXPECT_EQ(10u, info.dwMajorVersion);
  EXPECT_EQ(0u, info.dwMinorVersion);
  EXPECT_EQ((DWORD)VER_PLATFORM_WIN32_NT, info.dwPlatformId);
  EXPECT_STREQ("", info.szCSDVersion);
}

TEST(GetVersionExA, RefusesANullRecordOrAWrongSize) {
  EXPECT_FALSE(GetVersionExA(nullptr));
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof(info) - 1;
  // A sentinel value: after the refusal it must still be there, proving the record was left alone.
  info.dwMajorVersion = 77;
  SetLastError(0);
  EXPECT_FALSE(GetVersionExA(&info));
  EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
  EXPECT_EQ(77u, info.dwMajorVersion);
}

TEST(GetVersionExA, SeamSuppliesTheRecordOrAFailure) {
  OSVERSIONINFOA fake{};
  fake.dwOSVersionInfoSize = 3;  // the caller's size field is what counts
  fake.dwMajorVersion = 4;
  fake.dwMinorVersion = 10;
  fake.dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
  std::strcpy(fake.szCSDVersion, " A ");
  PlatformSetFakeVersion(true, &fake);
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof(info);
  ASSERT_TRUE(GetVersionExA(&info));
  EXPECT_EQ(sizeof(OSVERSIONINFOA), info.dwOSVersionInfoSize);
  EXPECT_EQ(4u, info.dwMajorVersion);
  EXPECT_EQ(10u, info.dwMinorVersion);
  EXPECT_EQ((DWORD)VER_PLATFORM_WIN32_WINDOWS, info.dwPlatformId);
  EXPECT_STREQ(" A ", info.szCSDVersion);

  // The seam still on with no record makes the call fail.
  PlatformSetFakeVersion(true, nullptr);
  EXPECT_FALSE(GetVersionExA(&info));
  // Turning the seam off restores the NT 10.0 default.
  PlatformSetFakeVersion(false, nullptr);
  ASSERT_TRUE(GetVersionExA(&info));
  EXPECT_EQ(10u, info.dwMajorVersion);
}
