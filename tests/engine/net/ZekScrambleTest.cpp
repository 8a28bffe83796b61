/*
 * Tests the scramble functions, first with a hand-built identity key whose outputs are fixed, then
 * with the project key g_ZekScrambleKey selected by key index 0. The letter forms write two
 * letters per input byte plus two more, and a changed last letter is rejected. The binary forms
 * keep the byte count, and the post forms put a 39-character decrypt prefix before the data that
 * the reply readers skip. Further tests cover output size limits, malformed letters, replies
 * lacking their wrapping, and refusal of key index 1.
 */
#include "engine/net/ZekScramble.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Both tables the identity, both alphabets "abcdefghijklmnop".
ZekScrambleKey IdentityKey() {
  ZekScrambleKey key{};
  key.index = 0;
  for (int i = 0; i < 256; ++i) key.inTable[i] = key.outTable[i] = (unsigned char)i;
  // Copying 34 bytes includes the terminator after '-'. This gives the 33-character layout that
  // the project-key test checks: two 16-letter halves, then '-'.
  std::memcpy(key.alphabets, "abcdefghijklmnopabcdefghijklmnop-", 34);
  return key;
}

// Builds a string from integer byte values, so expected binary output can hold any byte, zero
// included.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += (char)v;
  return s;
}

// A fixed byte pattern with every value, zero bytes included.
std::string Pattern(size_t n, uint32_t seed) {
  std::string s(n, 0);
  for (size_t i = 0; i < n; ++i) {
    // A linear congruential step with the well-known constants. The top byte is kept because the
    // low bits of such a generator repeat quickly.
    seed = seed * 1664525u + 1013904223u;
    s[i] = (char)(seed >> 24);
  }
  return s;
}

std::string ScrambledBuffer(const std::string& data) {
  // Two letters per byte, two more letters and a terminator fit in 2n+4 bytes. The result is read
  // up to the terminator.
  std::vector<char> out(2 * data.size() + 4);
  EXPECT_TRUE(ScrambleBuffer(data.data(), (int)data.size(), out.data(), (int)out.size(), 0));
  return out.data();
}

TEST(ScrambleTest, IdentityKeyGivesKnownAnswers) {
  ZekScrambleKey key = IdentityKey();
  char out[128];
  ASSERT_TRUE(ScrambleText("abc", out, sizeof out, key));
  // Three input bytes give 8 letters and two give 6, matching the 2n+2 length checked later.
  EXPECT_STREQ(out, "joadabad");
  ASSERT_TRUE(ScrambleText("ok", out, sizeof out, key));
  EXPECT_STREQ(out, "jaaegp");
  ASSERT_TRUE(ScrambleForPost("abc", out, sizeof out, key));
  EXPECT_STREQ(out, "action=decrypt&type=zekenc1&key=0&data=joadabad");
  char back[16];
  ASSERT_TRUE(UnscrambleReply(out, back, sizeof back, key));
  EXPECT_STREQ(back, "abc");

  unsigned char binary[3];
  ASSERT_TRUE(ScrambleBinary("abc", binary, 3, 3, key));
  EXPECT_EQ(std::string((char*)binary, 3), Bytes({0x9E, 0x03, 0x01}));
  char post[64];
  // The total is the 39-character prefix plus 3 data bytes, 42, and no terminator is added.
  ASSERT_EQ(ScrambleBinaryForPost("abc", post, 3, sizeof post, key), 42);
  EXPECT_EQ(std::string(post, 42), "action=decrypt&type=simpbin&key=0&data=" + Bytes({0x9E, 0x03, 0x01}));
  char plain[3];
  ASSERT_TRUE(UnscrambleBinaryReply(post, plain, 42, 3, key));
  EXPECT_EQ(std::string(plain, 3), "abc");
}

TEST(ScrambleTest, ProjectKeyIsWellFormedAndFixed) {
  const ZekScrambleKey& key = g_ZekScrambleKey;
  EXPECT_EQ(key.index, 0);
  // Each table holding 256 distinct values shows it is a permutation, so every byte can be mapped
  // back.
  std::set<int> in(key.inTable, key.inTable + 256), out(key.outTable, key.outTable + 256);
  EXPECT_EQ(in.size(), 256u);
  EXPECT_EQ(out.size(), 256u);
  ASSERT_EQ(std::strlen(key.alphabets), 33u);
  EXPECT_EQ(key.alphabets[32], '-');
  for (int half = 0; half < 2; ++half) {
    std::set<char> letters(key.alphabets + 16 * half, key.alphabets + 16 * half + 16);
    EXPECT_EQ(letters.size(), 16u);
    for (char c : letters) EXPECT_TRUE(c >= 'a' && c <= 'z');
  }
  // Saved games and offline scores were written with this key: a change must not pass unnoticed.
  char letters[16];
  // Index 0 selects g_ZekScrambleKey, so this fixed answer pins the project key's content.
  ASSERT_TRUE(ScrambleText("abc", letters, sizeof letters, 0));
  EXPECT_STREQ(letters, "upyfgzay");
}

TEST(ScrambleTest, EveryFormRoundTripsWithTheProjectKey) {
  std::vector<std::string> inputs;
  // The sizes straddle 16 and 256, and each pattern uses its own length as the seed. Every byte
  // value and an all-zero run are added to the inputs.
  for (size_t n : {1, 2, 3, 15, 16, 17, 255, 256, 1000, 4099}) inputs.push_back(Pattern(n, (uint32_t)n));
  std::string all;
  for (int v = 0; v < 256; ++v) all += (char)v;
  inputs.push_back(all);
  inputs.push_back(std::string(40, '\0'));
  for (const std::string& data : inputs) {
    const int n = (int)data.size();
    std::string letters = ScrambledBuffer(data);
    // For n bytes the output is 2n+2 lowercase letters, for example 10 letters for 4 bytes.
    ASSERT_EQ(letters.size(), 2 * data.size() + 2);
    EXPECT_EQ(letters.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos);
    std::vector<char> back(data.size());
    int length = -1;
    ASSERT_TRUE(UnscrambleBuffer(letters.c_str(), back.data(), (int)back.size(), &length, 0)) << n;
    ASSERT_EQ(length, n);
    EXPECT_EQ(std::string(back.data(), back.size()), data) << n;

    std::vector<char> scrambled(data.size()), plain(data.size());
    ASSERT_TRUE(ScrambleBinary(data.data(), scrambled.data(), n, n, 0));
    ASSERT_TRUE(UnscrambleBinary(scrambled.data(), plain.data(), n, n, 0));
    EXPECT_EQ(std::string(plain.data(), plain.size()), data) << n;

    std::vector<char> post(data.size() + 64);
    int total = ScrambleBinaryForPost(data.data(), post.data(), n, (int)post.size(), 0);
    // The binary post form's length is the data length plus the 39-character prefix.
    ASSERT_EQ(total, n + 39);
    ASSERT_TRUE(UnscrambleBinaryReply(post.data(), plain.data(), total, n, 0));
    EXPECT_EQ(std::string(plain.data(), plain.size()), data) << n;

    // The zero-terminated forms carry texts: use the bytes up to the first zero.
    std::string text = data.c_str();
    // Inputs whose first byte is zero give an empty text, which ScrambleText refuses, so they are
    // skipped.
    if (text.empty()) continue;
    std::vector<char> wrapped(2 * text.size() + 64), unwrapped(text.size() + 1);
    ASSERT_TRUE(ScrambleForPost(text.c_str(), wrapped.data(), (int)wrapped.size(), 0));
    ASSERT_TRUE(UnscrambleReply(wrapped.data(), unwrapped.data(), (int)unwrapped.size(), 0));
    EXPECT_EQ(std::string(unwrapped.data()), text);
    std::vector<char> textLetters(2 * text.size() + 4);
    ASSERT_TRUE(ScrambleText(text.c_str(), textLetters.data(), (int)textLetters.size(), 0));
    ASSERT_TRUE(UnscrambleText(textLetters.data(), unwrapped.data(), (int)unwrapped.size(), 0));
    EXPECT_EQ(std::string(unwrapped.data()), text);
  }
}

TEST(ScrambleTest, UnscramblersReadOnlyWellFormedLetters) {
  ZekScrambleKey key = IdentityKey();
  struct Case {
    const char* name;
    const char* letters;
    int outputSize;
    bool ok;
    const char* text;  // expected output when ok
  } cases[] = {
      {"plain", "joadabad", 4, true, "abc"},
      {"trailing blanks and line ends", "joadabad  \r\n \n", 4, true, "abc"},
      {"odd last letter", "joadabadk", 4, true, "abc"},
      {"changed letter", "joaeabad", 4, false, nullptr},
      {"changed check letter", "joadabac", 4, false, nullptr},
      {"letter outside the high alphabet", "jozdabad", 4, true, "abc"},
      {"letter outside the low alphabet", "hzaegp", 3, true, "ok"},
      {"output one byte too small", "joadabad", 3, false, nullptr},
      {"negative output size", "joadabad", -1, false, nullptr},
      {"one letter", "j", 16, false, nullptr},
      {"two letters", "jo", 16, false, nullptr},
      {"three letters", "joa", 16, false, nullptr},
      {"no letters at all", " \r\n", 16, false, nullptr},
      {"empty", "", 16, false, nullptr},
  };
  // Trailing blanks and line ends are ignored, as is a single extra letter. A changed data letter
  // or check letter fails the read. A letter outside either identity alphabet still reads here.
  // The output needs length plus one, and fewer than four letters, or none, fail.
  for (const Case& c : cases) {
    // Keeps at least one byte of '#' so the pointer is valid, while still passing the case's raw
    // size, -1 included.
    std::vector<char> out(c.outputSize > 0 ? (size_t)c.outputSize : 1, '#');
    EXPECT_EQ(UnscrambleText(c.letters, out.data(), c.outputSize, key), c.ok) << c.name;
    if (c.ok) { EXPECT_STREQ(out.data(), c.text) << c.name; }
  }
  char out[16];
  // A null input or null output is refused.
  EXPECT_FALSE(UnscrambleText(nullptr, out, sizeof out, key));
  EXPECT_FALSE(UnscrambleText("joadabad", nullptr, 16, key));
}

TEST(ScrambleTest, UnscrambleBufferNeedsOnlyTheDataBytes) {
  std::string letters = ScrambledBuffer("hello");
  std::vector<char> exact(5);
  int length = 0;
  // The buffer form needs exactly the data length, with no terminator. It refuses one byte less
  // and refuses a null length pointer.
  ASSERT_TRUE(UnscrambleBuffer(letters.c_str(), exact.data(), 5, &length, 0));
  EXPECT_EQ(length, 5);
  EXPECT_EQ(std::string(exact.data(), 5), "hello");
  EXPECT_FALSE(UnscrambleBuffer(letters.c_str(), exact.data(), 4, &length, 0));
  EXPECT_FALSE(UnscrambleBuffer(letters.c_str(), exact.data(), 5, nullptr, 0));
  // The text form needs room for its terminator too.
  std::vector<char> text(6);
  EXPECT_FALSE(UnscrambleText(letters.c_str(), text.data(), 5, 0));
  EXPECT_TRUE(UnscrambleText(letters.c_str(), text.data(), 6, 0));
  // A failed unscramble leaves the output as it was.
  std::string bad = letters;
  // Flips one data letter between 'a' and 'b'. The untouched check applies only when the call
  // reports failure.
  bad[2] = bad[2] == 'a' ? 'b' : 'a';
  std::vector<char> untouched(8, '#');
  if (!UnscrambleBuffer(bad.c_str(), untouched.data(), 8, &length, 0)) {
    EXPECT_EQ(std::string(untouched.data(), 8), std::string(8, '#'));
  }
}

TEST(ScrambleTest, ScramblersRefuseOutputThatDoesNotFit) {
  char out[64];
  // Three bytes need a 10-byte output here, and 9 is refused. The post form needs 39 more.
  EXPECT_FALSE(ScrambleText("abc", out, 9, 0));
  EXPECT_TRUE(ScrambleText("abc", out, 10, 0));
  EXPECT_FALSE(ScrambleText("", out, sizeof out, 0));
  EXPECT_FALSE(ScrambleText(nullptr, out, sizeof out, 0));
  // A length of zero is refused by every byte-count form, and an empty text is refused by
  // ScrambleText.
  EXPECT_FALSE(ScrambleBuffer("abc", 0, out, sizeof out, 0));
  EXPECT_FALSE(ScrambleForPost("abc", out, 39 + 9, 0));
  EXPECT_TRUE(ScrambleForPost("abc", out, 39 + 10, 0));
  EXPECT_FALSE(ScrambleBinary("abc", out, 3, 2, 0));
  EXPECT_FALSE(ScrambleBinary("abc", out, 0, 8, 0));
  // 41 bytes cannot hold 42, so the binary post form returns 0 instead of a length.
  EXPECT_EQ(ScrambleBinaryForPost("abc", out, 3, 41, 0), 0);
  EXPECT_FALSE(UnscrambleBinary("abc", out, 3, 2, 0));

  // 6 data bytes plus the 39-character prefix make 45. An output of 5 for 6 bytes is refused.
  int total = ScrambleBinaryForPost("abcdef", out, 6, sizeof out, 0);
  ASSERT_EQ(total, 45);
  char plain[8];
  EXPECT_FALSE(UnscrambleBinaryReply(out, plain, total, 5, 0));
  EXPECT_TRUE(UnscrambleBinaryReply(out, plain, total, 6, 0));
}

TEST(ScrambleTest, RepliesNeedTheirWrapping) {
  char post[128], out[64];
  ASSERT_TRUE(ScrambleForPost("abc", post, sizeof post, 0));
  EXPECT_TRUE(UnscrambleReply(post, out, sizeof out, 0));
  // A text reply must begin with the whole decrypt prefix: a truncated prefix, a copy starting one
  // byte in, a plain retval reply and null all fail.
  EXPECT_FALSE(UnscrambleReply("action=decrypt&", out, sizeof out, 0));
  EXPECT_FALSE(UnscrambleReply(post + 1, out, sizeof out, 0));
  EXPECT_FALSE(UnscrambleReply("retval=ok&data=upyfgzay", out, sizeof out, 0));
  EXPECT_FALSE(UnscrambleReply(nullptr, out, sizeof out, 0));

  std::string binary = "action=decrypt&type=simpbin&key=0&data=";
  std::string bytes(8, 'z');
  EXPECT_FALSE(UnscrambleBinaryReply("action=decrypt&", out, 15, sizeof out, 0));
  // The fourth "=" must lie within the first 64 bytes.
  std::string late = "action=decrypt&";
  // The first '=' is at offset 6, and the next three fall at 76, 78 and 80. The fourth therefore
  // lies past 64, and the reply is refused.
  late.append(60, 'x').append("a=b=c=").append(bytes);
  EXPECT_FALSE(UnscrambleBinaryReply(late.data(), out, (int)late.size(), sizeof out, 0));
  // Nothing after the fourth "=" is nothing to unscramble.
  EXPECT_FALSE(UnscrambleBinaryReply(binary.data(), out, (int)binary.size(), sizeof out, 0));
  std::string full = binary + bytes;
  EXPECT_TRUE(UnscrambleBinaryReply(full.data(), out, (int)full.size(), sizeof out, 0));
}

TEST(ScrambleTest, KeyIndexOneIsRefusedEverywhere) {
  char out[128], post[128];
  int length;
  // Valid inputs are made with index 0 first, so each refusal below is caused by the key index
  // alone.
  ASSERT_TRUE(ScrambleForPost("abc", post, sizeof post, 0));
  int binaryLength = ScrambleBinaryForPost("abc", post + 64, 3, 64, 0);
  ASSERT_GT(binaryLength, 0);
  std::string letters = ScrambledBuffer("abc");
  EXPECT_FALSE(ScrambleText("abc", out, sizeof out, 1));
  EXPECT_FALSE(ScrambleBuffer("abc", 3, out, sizeof out, 1));
  EXPECT_FALSE(UnscrambleText(letters.c_str(), out, sizeof out, 1));
  EXPECT_FALSE(UnscrambleBuffer(letters.c_str(), out, sizeof out, &length, 1));
  EXPECT_FALSE(ScrambleForPost("abc", out, sizeof out, 1));
  EXPECT_FALSE(UnscrambleReply(post, out, sizeof out, 1));
  EXPECT_FALSE(ScrambleBinary("abc", out, 3, sizeof out, 1));
  EXPECT_EQ(ScrambleBinaryForPost("abc", out, 3, sizeof out, 1), 0);
  EXPECT_FALSE(UnscrambleBinary("abc", out, 3, sizeof out, 1));
  EXPECT_FALSE(UnscrambleBinaryReply(post + 64, out, binaryLength, sizeof out, 1));
  // A negative index is refused as well.
  EXPECT_FALSE(ScrambleText("abc", out, sizeof out, -1));
}

}  // namespace
