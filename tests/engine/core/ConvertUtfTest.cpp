/*
 * Exercises the pointer-range UTF conversion routines and their terminated-string wrappers. Run
 * copies the input into an exactly sized heap array of the source unit type and calls a routine
 * with begin and end pointers. It then records the return code, the units written, and how far the
 * source pointer moved. Each Case row is checked in strict mode, lenient mode or both. By the
 * rows, 0 means success, 1 source exhausted, 2 target exhausted and 3 illegal input. The wrapper
 * tests then cover round trips, termination, buffer sizes and bad arguments.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ConvertUtf.h"
#include "engine/core/ZekUtil.h"

namespace {

// The order must match the names array in RoutineName, which is indexed by these values.
enum Routine { U8To16, U8To32, U16To32, U32To8, U32To16 };

const char* RoutineName(Routine r) {
  static const char* names[] = {"8->16", "8->32", "16->32", "32->8", "32->16"};
  return names[r];
}

// Output units of every width are widened to uint32_t, so each routine's result compares against
// one vector type.
struct Outcome {
  int code;
  std::vector<uint32_t> out;
  size_t consumed;
};

// Runs one routine over exactly-sized heap buffers, so a read past the source end or a write past the
// target end trips the address sanitizer.
template <typename S, typename T>
Outcome Run(int (*convert)(const S**, const S*, T**, T*, int), const std::vector<uint32_t>& in, size_t room,
            int flags) {
  // An empty input still gets a one-element block, but the end pointer passed is start plus zero,
  // so the routine sees an empty range.
  std::unique_ptr<S[]> src(new S[in.size() ? in.size() : 1]);
  // The cast narrows each value to the source unit width; the table only holds values that fit
  // their routine's source type.
  for (size_t i = 0; i < in.size(); ++i) src[i] = (S)in[i];
  std::unique_ptr<T[]> dst(new T[room ? room : 1]);
  const S* source = src.get();
  T* target = dst.get();
  // The routine advances both pointers in place, and their distance from the starts gives the
  // units written and consumed.
  int code = convert(&source, src.get() + in.size(), &target, dst.get() + room, flags);
  Outcome o;
  o.code = code;
  // Only units before the final target pointer are kept, so unused room is never compared.
  o.out.assign(dst.get(), target);
  o.consumed = (size_t)(source - src.get());
  return o;
}

Outcome RunRoutine(Routine r, const std::vector<uint32_t>& in, size_t room, int flags) {
  switch (r) {
    case U8To16:
      return Run<uint8_t, uint16_t>(ConvertUtf8ToUtf16, in, room, flags);
    case U8To32:
      return Run<uint8_t, uint32_t>(ConvertUtf8ToUtf32, in, room, flags);
    case U16To32:
      return Run<uint16_t, uint32_t>(ConvertUtf16ToUtf32, in, room, flags);
    case U32To8:
      return Run<uint32_t, uint8_t>(ConvertUtf32ToUtf8, in, room, flags);
    case U32To16:
      return Run<uint32_t, uint16_t>(ConvertUtf32ToUtf16, in, room, flags);
  }
  // Only reached for a value outside the enum; the result has code 0 and nothing written or
  // consumed.
  return {};
}

// Marks a row that is run in both modes.
const int kBoth = -1;

// room is the target capacity in units; consumed is how many source units the routine moved past.
struct Case {
  Routine routine;
  int flags;  // UTF_STRICT, UTF_LENIENT or kBoth
  std::vector<uint32_t> in;
  size_t room;
  int code;
  std::vector<uint32_t> out;
  size_t consumed;
};

}  // namespace

TEST(ConvertUtf, ResultsTargetsAndPointerPositions) {
  // Worked rows: U+1F600 to UTF-8 needs 4 bytes, so with room 3 the routine returns 2, writes
  // nothing and leaves the source at 0. The lenient UTF-16 row {D800, D800, DC00} passes the first
  // lone high surrogate through and then joins the next pair into 0x10000, consuming all 3 units.
  // In the UTF-8 row for 0x110000, EF BF BD is written and 0x41 is still converted (2 consumed),
  // yet the result is 3.
  const Case cases[] = {
      // The euro sign and a character outside the basic plane, each way.
      {U8To16, kBoth, {0xE2, 0x82, 0xAC}, 4, 0, {0x20AC}, 3},
      {U8To32, kBoth, {0xE2, 0x82, 0xAC}, 4, 0, {0x20AC}, 3},
      {U32To8, kBoth, {0x20AC}, 4, 0, {0xE2, 0x82, 0xAC}, 1},
      {U32To16, kBoth, {0x20AC}, 4, 0, {0x20AC}, 1},
      {U8To16, kBoth, {0xF0, 0x9F, 0x98, 0x80}, 4, 0, {0xD83D, 0xDE00}, 4},
      {U8To32, kBoth, {0xF0, 0x9F, 0x98, 0x80}, 4, 0, {0x1F600}, 4},
      {U16To32, kBoth, {0xD83D, 0xDE00}, 4, 0, {0x1F600}, 2},
      {U32To16, kBoth, {0x1F600}, 4, 0, {0xD83D, 0xDE00}, 1},
      {U32To8, kBoth, {0x1F600}, 4, 0, {0xF0, 0x9F, 0x98, 0x80}, 1},
      // Target exhausted: nothing of the character is written, the source stays on it.
      {U8To16, kBoth, {0xF0, 0x9F, 0x98, 0x80}, 1, 2, {}, 0},
      {U8To16, kBoth, {0x41, 0xF0, 0x9F, 0x98, 0x80}, 2, 2, {0x41}, 1},
      {U32To16, kBoth, {0x1F600}, 1, 2, {}, 0},
      {U32To8, kBoth, {0x1F600}, 3, 2, {}, 0},
      {U32To8, kBoth, {0x41, 0x20AC}, 3, 2, {0x41}, 1},
      {U8To32, kBoth, {0x7F}, 0, 2, {}, 0},
      {U16To32, kBoth, {0x41}, 0, 2, {}, 0},
      {U16To32, kBoth, {0x41, 0x42}, 1, 2, {0x41}, 1},
      {U32To16, kBoth, {0x41}, 0, 2, {}, 0},
      // Overlong, surrogate and out-of-range UTF-8 is illegal in both modes.
      {U8To16, kBoth, {0xC0, 0x80}, 4, 3, {}, 0},
      {U8To32, kBoth, {0xC0, 0x80}, 4, 3, {}, 0},
      {U8To32, kBoth, {0xE0, 0x80, 0x80}, 4, 3, {}, 0},
      {U8To32, kBoth, {0xF0, 0x80, 0x80, 0x80}, 4, 3, {}, 0},
      {U8To16, kBoth, {0xED, 0xA0, 0x80}, 4, 3, {}, 0},
      {U8To32, kBoth, {0x41, 0xED, 0xBF, 0xBF}, 4, 3, {0x41}, 1},
      {U8To32, kBoth, {0xF4, 0x90, 0x80, 0x80}, 4, 3, {}, 0},
      {U8To16, kBoth, {0xF5, 0x80, 0x80, 0x80}, 4, 3, {}, 0},
      {U8To32, kBoth, {0x80}, 4, 3, {}, 0},
      {U8To32, kBoth, {0xC3, 0x41}, 4, 3, {}, 0},
      {U8To32, kBoth, {0xF8, 0x88, 0x80, 0x80, 0x80}, 4, 3, {}, 0},
      {U8To32, kBoth, {0xF4, 0x8F, 0xBF, 0xBF}, 4, 0, {0x10FFFF}, 4},
      // Truncated UTF-8: source exhausted, the source on the lead byte.
      {U8To16, kBoth, {0x41, 0xE2, 0x82}, 4, 1, {0x41}, 1},
      {U8To32, kBoth, {0xF0, 0x9F, 0x98}, 4, 1, {}, 0},
      {U8To32, kBoth, {0xC3}, 4, 1, {}, 0},
      // UTF-16 surrogates: a high one at the end is exhausted in both modes; unpaired ones stop a strict
      // conversion and pass through a lenient one.
      {U16To32, kBoth, {0x41, 0xD83D}, 4, 1, {0x41}, 1},
      {U16To32, UTF_STRICT, {0xD83D, 0x41}, 4, 3, {}, 0},
      {U16To32, UTF_LENIENT, {0xD83D, 0x41}, 4, 0, {0xD83D, 0x41}, 2},
      {U16To32, UTF_STRICT, {0x41, 0xDE00}, 4, 3, {0x41}, 1},
      {U16To32, UTF_LENIENT, {0x41, 0xDE00}, 4, 0, {0x41, 0xDE00}, 2},
      {U16To32, UTF_LENIENT, {0xD800, 0xD800, 0xDC00}, 4, 0, {0xD800, 0x10000}, 3},
      // UTF-32 surrogate code points: U+FFFD in UTF-16, encoded as they are in lenient UTF-8.
      {U32To16, UTF_STRICT, {0x41, 0xDC00}, 4, 3, {0x41}, 1},
      {U32To16, UTF_LENIENT, {0xDC00}, 4, 0, {0xFFFD}, 1},
      {U32To8, UTF_STRICT, {0xD800}, 4, 3, {}, 0},
      {U32To8, UTF_LENIENT, {0xD800}, 4, 0, {0xED, 0xA0, 0x80}, 1},
      // Above U+10FFFF: lenient UTF-16 writes U+FFFD, strict skips it and ends with 3; UTF-8 writes
      // U+FFFD and ends with 3 in both modes.
      {U32To16, UTF_LENIENT, {0x110000, 0x41}, 4, 0, {0xFFFD, 0x41}, 2},
      {U32To16, UTF_STRICT, {0x110000, 0x41}, 4, 3, {0x41}, 2},
      {U32To8, kBoth, {0x110000, 0x41}, 4, 3, {0xEF, 0xBF, 0xBD, 0x41}, 2},
      {U32To8, kBoth, {0xFFFFFFFF}, 2, 2, {}, 0},
      // Encoding lengths at their limits.
      {U32To8, kBoth, {0x7F, 0x80, 0x7FF, 0x800}, 8, 0, {0x7F, 0xC2, 0x80, 0xDF, 0xBF, 0xE0, 0xA0, 0x80}, 4},
      {U32To8, kBoth, {0xFFFF, 0x10000}, 7, 0, {0xEF, 0xBF, 0xBF, 0xF0, 0x90, 0x80, 0x80}, 2},
      {U32To16, kBoth, {0xFFFF, 0x10000, 0x10FFFF}, 5, 0, {0xFFFF, 0xD800, 0xDC00, 0xDBFF, 0xDFFF}, 3},
      // Empty source.
      {U8To16, kBoth, {}, 0, 0, {}, 0},
  };
  for (const Case& c : cases) {
    for (int flags : {UTF_STRICT, UTF_LENIENT}) {
      // Rows marked for a single mode are skipped in the other.
      if (c.flags != kBoth && c.flags != flags) continue;
      Outcome o = RunRoutine(c.routine, c.in, c.room, flags);
      // The label names the routine, the mode and the row's index in the table, which is found by
      // pointer difference.
      std::string where = std::string(RoutineName(c.routine)) + (flags ? " lenient" : " strict") + " case at " +
                          std::to_string(&c - cases);
      EXPECT_EQ(c.code, o.code) << where;
      EXPECT_EQ(c.out, o.out) << where;
      EXPECT_EQ(c.consumed, o.consumed) << where;
    }
  }
}

// Each pair of rows sits on one UTF-8 boundary. C1 is the last overlong two-byte lead. E0 needs a
// second byte of at least A0, and ED allows at most 9F, which excludes surrogates. F0 needs at
// least 90 and F4 allows at most 8F, which caps U+10FFFF. F5 and above never lead. An empty
// sequence is illegal.
TEST(ConvertUtf, LegalSequenceChecksEachRule) {
  struct LegalCase {
    std::vector<uint8_t> bytes;
    bool legal;
  } cases[] = {
      {{0x41}, true},
      {{0x80}, false},
      {{0xC1, 0xBF}, false},
      {{0xC2, 0x80}, true},
      {{0xC2, 0xC0}, false},
      {{0xE0, 0x9F, 0x80}, false},
      {{0xE0, 0xA0, 0x80}, true},
      {{0xED, 0x9F, 0xBF}, true},
      {{0xED, 0xA0, 0x80}, false},
      {{0xEF, 0xBF, 0x7F}, false},
      {{0xF0, 0x8F, 0x80, 0x80}, false},
      {{0xF0, 0x90, 0x80, 0x80}, true},
      {{0xF4, 0x8F, 0xBF, 0xBF}, true},
      {{0xF4, 0x90, 0x80, 0x80}, false},
      {{0xF5, 0x80, 0x80, 0x80}, false},
      {{0xF8, 0x88, 0x80, 0x80, 0x80}, false},
      {{}, false},
  };
  for (const LegalCase& c : cases) {
    EXPECT_EQ(c.legal, IsLegalUtf8Sequence(c.bytes.data(), (int)c.bytes.size())) << &c - cases;
  }
}

// Each text goes UTF-8 to UTF-16 to UTF-32 and back both ways. The last text holds the smallest
// and largest code point of each encoding length.
TEST(UnicodeWrappers, RoundTripCharactersOfOneToFourBytes) {
  const char* texts[] = {"A", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z",
                         "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"};
  for (const char* text : texts) {
    uint16_t wide[32];
    uint32_t full[32];
    uint16_t back16[32];
    char back8[64];
    ASSERT_TRUE(Utf8ToUtf16(text, wide, 32, UTF_STRICT)) << text;
    ASSERT_TRUE(Utf16ToUtf32(wide, full, 32, UTF_STRICT)) << text;
    ASSERT_TRUE(Utf32ToUtf16(full, back16, 32, UTF_STRICT)) << text;
    EXPECT_EQ(0, std::memcmp(wide, back16, sizeof(wide))) << text;
    ASSERT_TRUE(Utf32ToUtf8(full, back8, 64, UTF_STRICT)) << text;
    EXPECT_STREQ(text, back8);
    // Filling the buffer first means the second conversion must write its own terminator rather
    // than reuse the first one's.
    std::memset(back8, 'x', sizeof(back8));
    ASSERT_TRUE(Utf16ToUtf8(wide, back8, 64, UTF_STRICT)) << text;
    EXPECT_STREQ(text, back8);
  }
}

// Wrapper capacities count units including the terminator. The 0xAAAA fill proves that a failed
// conversion still writes a terminator in the last slot.
TEST(UnicodeWrappers, ResultIsAlwaysTerminatedAndTooSmallTargetsFail) {
  // "aé€" needs 1 + 1 + 1 UTF-16 units and a terminator.
  const char* text = "a\xC3\xA9\xE2\x82\xAC";
  std::unique_ptr<uint16_t[]> exact(new uint16_t[4]);
  EXPECT_TRUE(Utf8ToUtf16(text, exact.get(), 4, UTF_STRICT));
  EXPECT_EQ(0x20ACu, exact[2]);
  EXPECT_EQ(0u, exact[3]);
  std::unique_ptr<uint16_t[]> shortBuffer(new uint16_t[3]);
  for (int i = 0; i < 3; ++i) shortBuffer[i] = 0xAAAA;
  EXPECT_FALSE(Utf8ToUtf16(text, shortBuffer.get(), 3, UTF_STRICT));
  EXPECT_EQ(0u, shortBuffer[2]);

  std::unique_ptr<char[]> narrow(new char[6]);
  const uint16_t wide[] = {0x61, 0xE9, 0x20AC, 0};
  // Six bytes hold "a", "é" and the first byte of "€" at most; the terminator still lands in
  // narrow[5].
  EXPECT_FALSE(Utf16ToUtf8(wide, narrow.get(), 6, UTF_STRICT));  // needs 1 + 2 + 3 + 1 bytes
  EXPECT_EQ(0, narrow[5]);
  std::unique_ptr<char[]> narrowExact(new char[7]);
  EXPECT_TRUE(Utf16ToUtf8(wide, narrowExact.get(), 7, UTF_STRICT));
  EXPECT_STREQ("a\xC3\xA9\xE2\x82\xAC", narrowExact.get());

  std::unique_ptr<uint32_t[]> one(new uint32_t[1]);
  one[0] = 0xAAAA;
  // A capacity of one unit fits only the terminator, so any non-empty input fails, while the empty
  // string at the next step succeeds.
  EXPECT_FALSE(Utf16ToUtf32(wide, one.get(), 1, UTF_STRICT));
  EXPECT_EQ(0u, one[0]);
  const uint16_t empty[] = {0};
  EXPECT_TRUE(Utf16ToUtf32(empty, one.get(), 1, UTF_STRICT));
}

TEST(UnicodeWrappers, RefuseInvalidTextAndBadArguments) {
  uint16_t wide[8];
  char narrow[16];
  uint32_t full[8];
  // Illegal and truncated UTF-8 is refused even in lenient mode. The truncated case keeps the "a"
  // converted before it and terminates right after it.
  EXPECT_FALSE(Utf8ToUtf16("a\xC0\x80", wide, 8, UTF_LENIENT));
  EXPECT_FALSE(Utf8ToUtf16("a\xE2\x82", wide, 8, UTF_LENIENT));
  EXPECT_EQ(0x61u, wide[0]);
  EXPECT_EQ(0u, wide[1]);
  // A null source, a null target or a zero capacity each fail before any conversion.
  EXPECT_FALSE(Utf8ToUtf16(nullptr, wide, 8, UTF_STRICT));
  EXPECT_FALSE(Utf8ToUtf16("a", nullptr, 8, UTF_STRICT));
  EXPECT_FALSE(Utf8ToUtf16("a", wide, 0, UTF_STRICT));

  // A lone surrogate: refused strictly; lenient UTF-16 -> UTF-8 passes it through as its 3-byte form.
  const uint16_t lone[] = {0x41, 0xD800, 0x42, 0};
  EXPECT_FALSE(Utf16ToUtf8(lone, narrow, 16, UTF_STRICT));
  EXPECT_TRUE(Utf16ToUtf8(lone, narrow, 16, UTF_LENIENT));
  EXPECT_STREQ("A\xED\xA0\x80"
               "B",
               narrow);
  EXPECT_FALSE(Utf16ToUtf32(lone, full, 8, UTF_STRICT));
  EXPECT_TRUE(Utf16ToUtf32(lone, full, 8, UTF_LENIENT));
  EXPECT_EQ(0xD800u, full[1]);

  const uint32_t tooLarge[] = {0x41, 0x110000, 0};
  // Above U+10FFFF, UTF-8 fails even in lenient mode, matching the pointer routine's result of 3.
  // Lenient UTF-16 substitutes U+FFFD and succeeds.
  EXPECT_FALSE(Utf32ToUtf8(tooLarge, narrow, 16, UTF_LENIENT));
  EXPECT_FALSE(Utf32ToUtf16(tooLarge, wide, 8, UTF_STRICT));
  EXPECT_TRUE(Utf32ToUtf16(tooLarge, wide, 8, UTF_LENIENT));
  EXPECT_EQ(0xFFFDu, wide[1]);
}
