/*
 * Checks the global character remap table, which RemapChar consults and LoadCharRemapTable fills
 * from text read through a CRezFileSource. TextSource stands in for the archive and returns fixed
 * text, or fails on request. The fixture resets the table before and after every test, so mappings
 * loaded in one test never reach another. The tests cover the identity table, the line format,
 * skipped garbage, failed loads that leave the table unchanged, and random input.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/CharRemap.h"
#include "engine/core/RezFileSource.h"
#include "platform/WinRand.h"

namespace {

// Hands out a fixed text as the archive would: a buffer of exactly its size, owned by the caller.
class TextSource : public CRezFileSource {
public:
  explicit TextSource(std::string text, bool fails = false) : m_text(std::move(text)), m_fails(fails) {}

  // With a null data pointer it only reports the size; otherwise it allocates and fills a copy.
  // The found-name outputs are ignored.
  bool Read(const char* path, void** data, int32_t* size, char** foundName, int32_t* foundSize) override {
    // The path is recorded before any failure, so a test can see which path was asked for even
    // when the read is refused.
    m_lastPath = path ? path : "";
    if (m_fails || !path) return false;
    if (!data) {
      if (size) *size = (int32_t)m_text.size();
      return true;
    }
    // Empty text reports success with size 0 and no buffer; the loader must refuse this itself, as
    // FailedLoadsLeaveTheTableUnchanged expects.
    if (m_text.empty()) {
      if (size) *size = 0;
      return true;
    }
    void* copy = std::malloc(m_text.size());
    std::memcpy(copy, m_text.data(), m_text.size());
    *data = copy;
    if (size) *size = (int32_t)m_text.size();
    return true;
  }

  // Public so a test can check that the path reached the source unchanged.
  std::string m_lastPath;

private:
  std::string m_text;
  bool m_fails;
};

class CharRemapTest : public ::testing::Test {
protected:
  void SetUp() override { InitCharRemapTable(); }
  void TearDown() override { InitCharRemapTable(); }
};

}  // namespace

TEST_F(CharRemapTest, IdentityUntilLoaded) {
  for (uint32_t c : {0u, 0x41u, 0xE9u, 0xFFFFu}) EXPECT_EQ(c, RemapChar(c));
  // Only the low 16 bits are used: 0x51234 comes back as 0x1234.
  EXPECT_EQ(0x1234, RemapChar(0x51234));
}

// Shows that the prefix and hex digits may be either case, blanks may surround the comma, CRLF and
// LF both end a line, and a final line without a line end is still taken.
TEST_F(CharRemapTest, LoadsLinesWithBlanksUpperCaseAndLineEnds) {
  TextSource source(
      "0X0041 , 0x0061\r\n"
      "\t0x00C9,0x00e9   ignored 0x0042,0x0043\n"
      "0x00c0,0x0041");  // the last line has no line end
  ASSERT_TRUE(LoadCharRemapTable(&source, "TRANSLATE\\TABLE.TXT"));
  EXPECT_EQ("TRANSLATE\\TABLE.TXT", source.m_lastPath);
  EXPECT_EQ(0x61, RemapChar(0x41));
  EXPECT_EQ(0x61, RemapChar(0x10041));  // low 16 bits
  EXPECT_EQ(0xE9, RemapChar(0xC9));
  EXPECT_EQ(0x41, RemapChar(0xC0));
  // The second pair on the "ignored" line is not loaded, so 0x42 and 0x43 stay unmapped.
  EXPECT_EQ(0x42, RemapChar(0x42));
  EXPECT_EQ(0x43, RemapChar(0x43));
}

TEST_F(CharRemapTest, SkipsMalformedLinesAndStrayBytes) {
  // The NUL byte is appended as a separate std::string, because a literal passed as a char pointer
  // would end at it.
  TextSource source(std::string("0x41,0x61\n"      // too few digits: the line never completes
                                "0x0041\n0x0062\n" // a pair split over two lines
                                "garbage\n"
                                "0x0,0x0050\n"
                                "0x00-31,0x0032\n"  // a byte that fits no position is skipped
                                "0x00") +
                    std::string(1, '\0') + "34,0x0035\n");
  ASSERT_TRUE(LoadCharRemapTable(&source, "T"));
  EXPECT_EQ(0x41, RemapChar(0x41));
  EXPECT_EQ(0x00, RemapChar(0x00));
  EXPECT_EQ(0x32, RemapChar(0x31));
  EXPECT_EQ(0x35, RemapChar(0x34));
  int changed = 0;
  // Counting every changed code proves that only the two expected entries were loaded.
  for (uint32_t c = 0; c < 65536; ++c) changed += RemapChar(c) != c;
  EXPECT_EQ(2, changed);
}

TEST_F(CharRemapTest, FailedLoadsLeaveTheTableUnchanged) {
  TextSource good("0x0041,0x0061");
  ASSERT_TRUE(LoadCharRemapTable(&good, "T"));
  TextSource empty("");
  TextSource failing("0x0041,0x0062", true);
  EXPECT_FALSE(LoadCharRemapTable(nullptr, "T"));
  EXPECT_FALSE(LoadCharRemapTable(&good, nullptr));
  EXPECT_FALSE(LoadCharRemapTable(&empty, "T"));
  EXPECT_FALSE(LoadCharRemapTable(&failing, "T"));
  // A base source with no archive attached fails its read, so the load fails too.
  CRezFileSource withoutArchive;
  EXPECT_FALSE(LoadCharRemapTable(&withoutArchive, "T"));
  EXPECT_EQ(0x61, RemapChar(0x41));
  // InitCharRemapTable restores the identity table after a successful load.
  InitCharRemapTable();
  EXPECT_EQ(0x41, RemapChar(0x41));
}

TEST_F(CharRemapTest, RandomBytesAreReadSafely) {
  // The fixed seed makes every run produce the same byte strings.
  CWinRandom random(12345);
  for (int round = 0; round < 20; ++round) {
    std::string bytes;
    // The length runs from 0 to 2047, so an empty text can occur.
    int length = random.Next() % 2048;
    for (int i = 0; i < length; ++i) {
      // Mostly pattern characters, so some lines complete.
      static const char alphabet[] = "0xX,aAfF9 \t\r\n";
      // Two draws in three take a character from the alphabet; the modulus 13 never reaches the
      // terminator. The rest are arbitrary bytes.
      bytes.push_back(random.Next() % 3 ? alphabet[random.Next() % 13] : (char)random.Next());
    }
    TextSource source(bytes);
    // Whatever the bytes are, a load succeeds exactly when the text is not empty.
    EXPECT_EQ(!bytes.empty(), LoadCharRemapTable(&source, "T"));
  }
}
