// UTF-8 (CP_ACP and CP_UTF8) to UTF-16 and back, with Windows' counting and failure rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Win32CodePage.h"

namespace {

// Copies the braced UTF-16 units into a vector so each table row can give its expected wide text
// inline.
std::vector<WCHAR> Wide(std::initializer_list<WCHAR> units) { return units; }

// Runs one table under both CP_ACP and CP_UTF8, so both code pages must give identical counts and
// bytes in both directions.
TEST(CodePage, ConvertsBothWaysInEitherCodePage) {
  struct Case {
    const char* name;
    std::string utf8;
    std::vector<WCHAR> utf16;
  };
  const Case cases[] = {
      {"ascii", "Aq", Wide({'A', 'q'})},
      {"two bytes", "\xC3\xA9", Wide({0x00E9})},
      {"euro", "\xE2\x82\xAC", Wide({0x20AC})},
      {"pair", "\xF0\x9F\x98\x80", Wide({0xD83D, 0xDE00})},
      {"embedded zero", std::string("a\0b", 3), Wide({'a', 0, 'b'})},
  };
  for (UINT codePage : {UINT{CP_ACP}, UINT{CP_UTF8}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " in code page " + std::to_string(codePage));
      const int n = static_cast<int>(c.utf8.size());
      // With a null output and a size of zero, the call only counts; for "pair" the four input
      // bytes give 2 units, since U+1F600 needs a surrogate pair.
      EXPECT_EQ(MultiByteToWideChar(codePage, 0, c.utf8.data(), n, nullptr, 0), static_cast<int>(c.utf16.size()));
      // Two spare units filled with 0x7777 make any write past the result, such as an added
      // terminator, visible.
      std::vector<WCHAR> wide(c.utf16.size() + 2, 0x7777);
      ASSERT_EQ(MultiByteToWideChar(codePage, 0, c.utf8.data(), n, wide.data(), static_cast<int>(wide.size())),
                static_cast<int>(c.utf16.size()));
      // Only the first utf16.size() units are compared, because the spare units keep the sentinel.
      EXPECT_EQ(std::vector<WCHAR>(wide.begin(), wide.begin() + c.utf16.size()), c.utf16);
      EXPECT_EQ(wide[c.utf16.size()], 0x7777) << "no terminator is added to a counted text";

      const int m = static_cast<int>(c.utf16.size());
      // The reverse count must equal the original byte length, so every case round-trips exactly,
      // embedded zero included.
      EXPECT_EQ(WideCharToMultiByte(codePage, 0, c.utf16.data(), m, nullptr, 0, nullptr, nullptr), n);
      std::string narrow(c.utf8.size() + 2, 'x');
      // Starts at TRUE so that the FALSE checked below proves the call cleared the flag rather
      // than left it alone.
      BOOL replaced = TRUE;
      ASSERT_EQ(WideCharToMultiByte(codePage, 0, c.utf16.data(), m, narrow.data(), static_cast<int>(narrow.size()),
                                    nullptr, &replaced),
                n);
      EXPECT_EQ(narrow.substr(0, c.utf8.size()), c.utf8);
      EXPECT_EQ(replaced, FALSE);
    }
  }
}

TEST(CodePage, MinusOneCountsAndWritesTheTerminator) {
  WCHAR wide[8];
  // With a length of -1 the source runs to its zero, and the count includes the terminator: é, t
  // and é give 3 units plus the zero, so 4.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xC3\xA9t\xC3\xA9", -1, nullptr, 0), 4);
  ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xC3\xA9t\xC3\xA9", -1, wide, 8), 4);
  EXPECT_EQ(wide[0], 0x00E9);
  EXPECT_EQ(wide[3], 0);
  char narrow[8];
  const WCHAR text[] = {0x20AC, '1', 0};
  // Three bytes for the euro sign, one for '1' and one for the terminator give 5.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr), 5);
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, 8, nullptr, nullptr), 5);
  EXPECT_STREQ(narrow, "\xE2\x82\xAC" "1");
}

TEST(CodePage, TooSmallBufferFailsWithInsufficientBuffer) {
  WCHAR wide[2];
  // Clearing the last error first proves that the failing call set ERROR_INSUFFICIENT_BUFFER
  // itself; "abc" with -1 needs 4 units and only 2 are given.
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, wide, 2), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // Only one unit of room for a surrogate pair.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xF0\x9F\x98\x80", 4, wide, 1), 0);
  char narrow[3] = {'x', 'x', 'x'};
  const WCHAR euro[] = {0x20AC};
  SetLastError(0);
  // The euro sign needs three UTF-8 bytes and only two fit, so the whole call fails.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, euro, 1, narrow, 2, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(narrow[0], 'x') << "a character is written whole or not at all";
}

// In the lenient mode each bad piece becomes U+FFFD: each byte of an overlong or encoded-surrogate
// sequence gets its own, while a cut sequence gives a single U+FFFD before whatever follows.
TEST(CodePage, MalformedInputIsReplacedOrRefused) {
  struct Case {
    const char* name;
    std::string utf8;
    std::vector<WCHAR> lenient;
  };
  const Case cases[] = {
      {"overlong zero", "\xC0\x80", Wide({0xFFFD, 0xFFFD})},
      {"lone trail byte", "a\x80" "b", Wide({'a', 0xFFFD, 'b'})},
      {"encoded surrogate", "\xED\xA0\x80", Wide({0xFFFD, 0xFFFD, 0xFFFD})},
      {"above U+10FFFF", "\xF4\x90\x80\x80", Wide({0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD})},
      {"cut at the end", "a\xE2\x82", Wide({'a', 0xFFFD})},
      {"cut before ascii", "\xE2\x82z", Wide({0xFFFD, 'z'})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = static_cast<int>(c.utf8.size());
    // Sixteen units is more than the longest lenient result of the table, which has four.
    std::vector<WCHAR> wide(16);
    const int got = MultiByteToWideChar(CP_UTF8, 0, c.utf8.data(), n, wide.data(), 16);
    ASSERT_GT(got, 0);
    EXPECT_EQ(std::vector<WCHAR>(wide.begin(), wide.begin() + got), c.lenient);
    SetLastError(0);
    // The same bytes under MB_ERR_INVALID_CHARS must fail as a whole, with no partial output
    // counted.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, c.utf8.data(), n, wide.data(), 16), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
  }

  const WCHAR loneHigh[] = {'a', 0xD800, 'b'};
  const WCHAR loneLow[] = {0xDC00};
  char narrow[16] = {};
  BOOL replaced = FALSE;
  // A lone high surrogate becomes the three bytes of U+FFFD, so 'a', three bytes and 'b' make 5,
  // and the replaced flag turns TRUE.
  ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, loneHigh, 3, narrow, 16, nullptr, &replaced), 5);
  EXPECT_EQ(std::string(narrow, 5), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(replaced, TRUE);
  // A lone low surrogate is replaced the same way, giving 3 bytes.
  ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, loneLow, 1, narrow, 16, nullptr, nullptr), 3);
  SetLastError(0);
  // WC_ERR_INVALID_CHARS turns that replacement into a refusal.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, loneHigh, 3, narrow, 16, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
}

// Code pages other than CP_ACP and CP_UTF8 are rejected as bad arguments, the same as null, zero
// or negative lengths and sizes.
TEST(CodePage, BadArgumentsFailWithInvalidParameter) {
  WCHAR wide[4];
  char narrow[4];
  const WCHAR text[] = {'a', 0};
  struct Case {
    const char* name;
    int result;
  };
  // Each call runs while the table is built, so the last error of the earlier calls is
  // overwritten; the error code is therefore checked separately below, on a single call.
  const Case cases[] = {
      {"other code page", MultiByteToWideChar(1252, 0, "a", 1, wide, 4)},
      {"null source", MultiByteToWideChar(CP_UTF8, 0, nullptr, 1, wide, 4)},
      {"zero length", MultiByteToWideChar(CP_UTF8, 0, "a", 0, wide, 4)},
      {"length below -1", MultiByteToWideChar(CP_UTF8, 0, "a", -2, wide, 4)},
      {"null output with a size", MultiByteToWideChar(CP_UTF8, 0, "a", 1, nullptr, 4)},
      {"negative output size", MultiByteToWideChar(CP_UTF8, 0, "a", 1, wide, -1)},
      {"wide: other code page", WideCharToMultiByte(437, 0, text, -1, narrow, 4, nullptr, nullptr)},
      {"wide: null source", WideCharToMultiByte(CP_UTF8, 0, nullptr, -1, narrow, 4, nullptr, nullptr)},
      {"wide: zero length", WideCharToMultiByte(CP_UTF8, 0, text, 0, narrow, 4, nullptr, nullptr)},
      {"wide: null output with a size", WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 4, nullptr, nullptr)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, 0) << c.name;
  SetLastError(0);
  MultiByteToWideChar(CP_UTF8, 0, nullptr, 1, wide, 4);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
