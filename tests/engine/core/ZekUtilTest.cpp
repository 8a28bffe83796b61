#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/ZekUtil.h"
#include "platform/Win32Time.h"
#include "platform/Win32Version.h"
#include "platform/WinRand.h"

// ---------------------------------------------------------------------------------------------------------
// Random numbers

TEST(RandomRange, FollowsTheSeededRuntimeSequence) {
  WinSrand(1);  // 41, 18467, 6334, 26500, ...
  EXPECT_EQ(41, RandomRange(0, 99));
  EXPECT_EQ(67, RandomRange(0, 99));
  EXPECT_EQ(1000 + 6334 % 11, RandomRange(1000, 1010));
  EXPECT_EQ(-5 + 26500 % 11, RandomRange(-5, 5));
}

TEST(RandomRange, EdgeRanges) {
  WinSrand(7);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(5, RandomRange(5, 5));
  EXPECT_EQ(5, RandomRange(5, 3));
  EXPECT_EQ(INT_MAX, RandomRange(INT_MAX, INT_MIN));

  // Results never exceed lo + 32767, yet the whole of rand's range is used.
  WinSrand(1);
  int highest = -1;
  for (int i = 0; i < 20000; ++i) {
    int v = RandomRange(0, 99999);
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 32767);
    if (v > highest) highest = v;
  }
  EXPECT_GT(highest, 32000);

  // All 2^32 values: lo or hi by the low bit of rand (41 and 18467 are odd, 6334 even).
  WinSrand(1);
  EXPECT_EQ(INT_MAX, RandomRange(INT_MIN, INT_MAX));
  EXPECT_EQ(INT_MAX, RandomRange(INT_MIN, INT_MAX));
  EXPECT_EQ(INT_MIN, RandomRange(INT_MIN, INT_MAX));
  // A range one value short of that does not overflow.
  WinSrand(1);
  EXPECT_EQ(INT_MIN + 41, RandomRange(INT_MIN, INT_MAX - 1));
  EXPECT_EQ(INT_MIN + 18467, RandomRange(INT_MIN, 0));
}

TEST(RandomPercent, ZeroNeverAndHundredAlways) {
  WinSrand(3);
  for (int i = 0; i < 500; ++i) {
    EXPECT_FALSE(RandomPercent(0));
    EXPECT_TRUE(RandomPercent(100));
  }
  WinSrand(1);
  EXPECT_TRUE(RandomPercent(42));   // 41 % 100
  EXPECT_FALSE(RandomPercent(67));  // 18467 % 100
}

// ---------------------------------------------------------------------------------------------------------
// Time

TEST(SystemTimeUtil, ReadsTheUtcClockInThreeUnits) {
  SYSTEMTIME st{};
  st.wYear = 1970;
  st.wMonth = 1;
  st.wDay = 1;
  st.wSecond = 1;
  st.wMilliseconds = 500;
  PlatformSetFakeSystemTime(&st);
  EXPECT_EQ(116444736000000000LL + 15000000, GetSystemTimeAsInt64());
  EXPECT_EQ(11644473601LL, GetSystemTimeSeconds());
  EXPECT_EQ(11644473601500LL, GetSystemTimeMs());

  st.wMonth = 2;
  st.wDay = 30;
  PlatformSetFakeSystemTime(&st);
  EXPECT_EQ(0, GetSystemTimeAsInt64());
  EXPECT_EQ(0, GetSystemTimeSeconds());
  EXPECT_EQ(0, GetSystemTimeMs());
  PlatformSetFakeSystemTime(nullptr);
  EXPECT_GT(GetSystemTimeAsInt64(), 116444736000000000LL);
}

TEST(WaitMillisecondsTest, SpinsUntilTheTickClockPassesTheWait) {
  struct Case {
    DWORD start;
    DWORD wait;
    DWORD next;  // the clock's next reading afterwards (one read per millisecond of the fake clock)
  } cases[] = {
      {1000, 10, 1012},
      {500, 0, 502},
      {0xFFFFFFF0u, 0x20, 0x12},  // across the counter's wrap
  };
  for (const Case& c : cases) {
    PlatformSetFakeTickClock(true, c.start, 1);
    WaitMilliseconds(c.wait);
    EXPECT_EQ(c.next, timeGetTime()) << c.start;
  }
  PlatformSetFakeTickClock(false);
}

// A clock that moves only when told (the end-to-end runs' clock): the wait moves it itself, by the same
// amount every time, rather than spinning until some other thread happens to advance it.
TEST(WaitMillisecondsTest, EndsOnAClockNothingElseMoves) {
  for (DWORD wait : {0u, 1u, 10u, 300u}) {
    PlatformSetFakeTickClock(true, 5000, 0);
    WaitMilliseconds(wait);
    EXPECT_EQ(5000u + wait + 1, timeGetTime()) << wait;
  }
  PlatformSetFakeTickClock(false);
}

// ---------------------------------------------------------------------------------------------------------
// Windows version

TEST(OsVersionCode, MapsEachVersionRecord) {
  struct Case {
    DWORD major, minor, platform;
    int code;
  } cases[] = {
      {10, 0, VER_PLATFORM_WIN32_NT, 2147483647}, {6, 1, VER_PLATFORM_WIN32_NT, 2147483647},
      {3, 51, VER_PLATFORM_WIN32_NT, 1000},       {0, 0, 7, 1000},
      {4, 0, VER_PLATFORM_WIN32_WINDOWS, 1200},   {4, 9, VER_PLATFORM_WIN32_WINDOWS, 1200},
      {4, 10, VER_PLATFORM_WIN32_WINDOWS, 1300},  {4, 90, VER_PLATFORM_WIN32_WINDOWS, 1300},
      {4, 0, VER_PLATFORM_WIN32_NT, 1500},        {4, 0, VER_PLATFORM_WIN32s, 1000},
      {4, 0, 3, 2147483647},                      {5, 0, VER_PLATFORM_WIN32_NT, 1600},
      {5, 1, VER_PLATFORM_WIN32_NT, 1700},        {5, 2, VER_PLATFORM_WIN32_NT, 2147483647},
      {5, 0, VER_PLATFORM_WIN32_WINDOWS, 2147483647},
  };
  for (const Case& c : cases) {
    OSVERSIONINFOA record{};
    record.dwMajorVersion = c.major;
    record.dwMinorVersion = c.minor;
    record.dwPlatformId = c.platform;
    PlatformSetFakeVersion(true, &record);
    EXPECT_EQ(c.code, GetOsVersionCode()) << c.major << "." << c.minor << " platform " << c.platform;
  }
  PlatformSetFakeVersion(true, nullptr);
  EXPECT_EQ(0, GetOsVersionCode());
  PlatformSetFakeVersion(false, nullptr);
  EXPECT_EQ(2147483647, GetOsVersionCode());
}

// ---------------------------------------------------------------------------------------------------------
// Text helpers

TEST(WildcardMatchTest, StarQuestionMarkAndCase) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  } cases[] = {
      {"a*c", "abbc", true},      {"a*c", "ac", true},        {"a*c", "abcb", false},
      {"a?c", "ac", false},       {"a?c", "abc", true},       {"*", "", true},
      {"*", "anything", true},    {"", "", true},             {"", "a", false},
      {"ab*", "ab", true},        {"ab**", "abxyz", true},    {"ab*", "a", false},
      {"ABC", "abc", false},      {"*.ZIF", "BUILD.ZIF", true}, {"*.ZIF", "BUILD.ZIFF", false},
      {"a*b*c", "aXbYbZc", true}, {"?", "", false},           {"*?", "", false},
      {"*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.match, WildcardMatch(c.pattern, c.text)) << c.pattern << " / " << c.text;
  }
  EXPECT_FALSE(WildcardMatch(nullptr, "a"));
  EXPECT_FALSE(WildcardMatch("*", nullptr));
}

TEST(CompareTrimmedTest, TrimsBlanksControlsAndHighBytes) {
  struct Case {
    const char* a;
    const char* b;
    bool ignoreCase;
    int sign;
  } cases[] = {
      {"  Abc ", "abc", true, 0},
      {"  Abc ", "abc", false, -1},
      {"\t\r\nname\x01", "name", false, 0},
      {"abc", "abd", false, -1},
      {"abd", "ABC", true, 1},
      {"ab", "abc", true, -1},
      {"a b", "a  b", false, 1},  // inner blanks stay
      {"caf\xC3\xA9", "caf", false, 0},
      {"\xC3\xA9x", "x", false, 0},
      {"   ", "", false, 0},
      {nullptr, "abc", false, 0},
      {"abc", nullptr, true, 0},
      {"[", "\x7F", false, -1},
  };
  for (const Case& c : cases) {
    int result = CompareTrimmed(c.a, c.b, c.ignoreCase);
    int sign = result < 0 ? -1 : result > 0 ? 1 : 0;
    EXPECT_EQ(c.sign, sign) << (c.a ? c.a : "(null)") << " / " << (c.b ? c.b : "(null)");
  }
}

namespace {

// The text in a heap block of exactly its length plus terminator, so reading past it is caught.
std::unique_ptr<char[]> ExactText(const char* text) {
  size_t n = std::strlen(text) + 1;
  std::unique_ptr<char[]> copy(new char[n]);
  std::memcpy(copy.get(), text, n);
  return copy;
}

}  // namespace

TEST(ReadTokenTest, ReadsToTheEndOfAnExactBuffer) {
  auto text = ExactText("  ab\tcd\r\nef");
  int pos = 0;
  char out[8];
  ASSERT_TRUE(ReadToken(text.get(), &pos, out, sizeof(out)));
  EXPECT_STREQ("ab", out);
  EXPECT_EQ(5, pos);  // past the tab that ended the run
  ASSERT_TRUE(ReadToken(text.get(), &pos, out, sizeof(out)));
  EXPECT_STREQ("cd", out);
  ASSERT_TRUE(ReadToken(text.get(), &pos, out, sizeof(out)));
  EXPECT_STREQ("ef", out);
  EXPECT_EQ(11, pos);  // on the terminating zero, not beyond it
  EXPECT_FALSE(ReadToken(text.get(), &pos, out, sizeof(out)));
  EXPECT_STREQ("", out);
  EXPECT_EQ(11, pos);

  auto blanks = ExactText("x  \t ");
  pos = 1;
  EXPECT_FALSE(ReadToken(blanks.get(), &pos, out, sizeof(out)));
  EXPECT_EQ(1, pos);
}

// With the text's length given, reading a whole text token by token checks each position against it:
// 200,000 tokens take about as many steps, where checking the text from its start on every call took
// some 10^10.
TEST(ReadTokenTest, ReadingAWholeLongTextIsLinear) {
  constexpr int kTokens = 200000;
  std::string text;
  for (int i = 0; i < kTokens; ++i) text += "7 ";
  int pos = 0;
  char out[8];
  int count = 0;
  const auto start = std::chrono::steady_clock::now();
  while (ReadToken(text.c_str(), text.size(), &pos, out, sizeof(out))) ++count;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(count, kTokens);
  EXPECT_EQ(pos, 2 * kTokens);
  EXPECT_LT(seconds, 3.0);
  // A position beyond the end is refused by both forms.
  auto shortText = ExactText("ab");
  pos = 5;
  EXPECT_FALSE(ReadToken(shortText.get(), &pos, out, sizeof(out)));
  EXPECT_FALSE(ReadToken(shortText.get(), 2, &pos, out, sizeof(out)));
  EXPECT_EQ(pos, 5);
}

// A buffer read once and then reused for a shorter text: the position the last call answered now lies
// beyond the new terminator, and the old bytes behind it are never read as a token.
TEST(ReadTokenTest, AReusedBufferWithAShorterTextGivesNoStaleToken) {
  char buffer[16] = "abc defgh";
  int pos = 0;
  char out[8];
  ASSERT_TRUE(ReadToken(buffer, &pos, out, sizeof(out)));
  EXPECT_STREQ("abc", out);
  ASSERT_EQ(pos, 4);
  std::memcpy(buffer, "ab", 3);  // "ab", its zero, then the old " defgh"
  EXPECT_FALSE(ReadToken(buffer, &pos, out, sizeof(out)));
  EXPECT_STREQ("", out);
  EXPECT_EQ(pos, 4);
}

TEST(ReadTokenTest, CutsLongRunsAndRefusesBadArguments) {
  auto text = ExactText("abcdef gh");
  int pos = 0;
  char out[4];
  ASSERT_TRUE(ReadToken(text.get(), &pos, out, sizeof(out)));
  EXPECT_STREQ("abc", out);
  ASSERT_TRUE(ReadToken(text.get(), &pos, out, sizeof(out)));
  EXPECT_STREQ("gh", out);

  pos = 0;
  EXPECT_FALSE(ReadToken(nullptr, &pos, out, sizeof(out)));
  EXPECT_FALSE(ReadToken(text.get(), nullptr, out, sizeof(out)));
  EXPECT_FALSE(ReadToken(text.get(), &pos, nullptr, 4));
  EXPECT_FALSE(ReadToken(text.get(), &pos, out, 1));
  pos = -1;
  EXPECT_FALSE(ReadToken(text.get(), &pos, out, sizeof(out)));
  pos = 10;  // one past the terminating zero
  EXPECT_FALSE(ReadToken(text.get(), &pos, out, sizeof(out)));
  EXPECT_EQ(10, pos);
}

TEST(ReadTokenTest, IntegerAndColourTokens) {
  auto colour = ExactText("255 128 0");
  int pos = 0;
  EXPECT_EQ(33023u, ReadColorToken(colour.get(), &pos));

  auto numbers = ExactText(" 12abc -7 99999999999 -99999999999 abc +3");
  pos = 0;
  const int expected[] = {12, -7, INT_MAX, INT_MIN, 0, 3, 0};
  for (int v : expected) EXPECT_EQ(v, ReadIntToken(numbers.get(), &pos));

  auto shortColour = ExactText("1 2");
  pos = 0;
  EXPECT_EQ(0x000201u, ReadColorToken(shortColour.get(), &pos));
}

TEST(ClampedLinearMapTest, RisingFallingEndsAndWideProducts) {
  struct Case {
    int x0, x1, y0, y1, x, result;
  } cases[] = {
      {0, 10, 100, 0, 5, 50},
      {0, 10, 0, 100, 5, 50},
      {0, 10, 0, 100, 0, 0},
      {0, 10, 0, 100, -3, 0},
      {0, 10, 0, 100, 10, 100},
      {0, 10, 0, 100, 11, 100},
      {0, 3, 0, 10, 1, 3},    // truncated toward y0
      {0, 3, 10, 0, 1, 7},    // falling: 10 - 3
      {0, 3, -10, 0, 1, -7},  // rising through negatives, toward y0
      {0, 100000, 0, 100000, 99999, 99999},
      {INT_MIN, INT_MAX, INT_MIN, INT_MAX, 0, 0},
      {INT_MIN, INT_MAX, INT_MAX, INT_MIN, 0, -1},
      {0, 2000000000, 2000000000, -2000000000, 1000000000, 0},
      {5, 5, 1, 2, 5, 1},  // an empty range never divides by zero
      {5, 4, 1, 2, 5, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.result, ClampedLinearMap(c.x0, c.x1, c.y0, c.y1, c.x))
        << c.x0 << " " << c.x1 << " " << c.y0 << " " << c.y1 << " " << c.x;
  }
}

TEST(ParseHex4Test, DigitsAndLowerCaseLetters) {
  EXPECT_EQ(0x0041, ParseHex4('0', '0', '4', '1'));
  EXPECT_EQ(0xFFFF, ParseHex4('f', 'f', 'f', 'f'));
  EXPECT_EQ(0xA0B9, ParseHex4('a', '0', 'b', '9'));
}
