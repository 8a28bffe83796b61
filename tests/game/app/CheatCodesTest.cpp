/*
 * Tests the cheat-code matcher, which gathers typed keys with their tick times. When the keys
 * typed since the buffer was last emptied form a registered code, it posts that code's command as
 * a WM_COMMAND with lParam 0. The fixture runs a fake tick clock from 100000 and drains pending
 * commands before and after each case, so Drain returns only what a case produced. Type advances
 * the clock before every key, so the gap between keys decides whether they chain.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/app/CheatCodes.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

namespace {

// One expected code: the command it posts and whether typing it sets the used flag.
struct CodeCase {
  const char* code;
  int id;
  bool marksUsed;
};

// The twenty codes Init is expected to register, so index 20 is the first slot Add fills.
const CodeCase kCodes[] = {
    {"QWVKRTA", 40001, false},    {"MZLUDEO", 40001, false},    {"YBNOKQ", 44094, false},
    {"TAVERU", 45021, false},     {"KOMPRESLIVA", 44095, false}, {"DRAVOUN0", 44096, false},
    {"DRAVOUN1", 44097, false},   {"DRAVOUN3", 44098, false},   {"DRAVOUN4", 44099, false},
    {"FELUMAS", 42040, false},    {"GRETOVANIK", 42039, true},  {"SULPAMERO", 44056, true},
    {"WINDAROKE", 44204, true},   {"PLOSKATIV", 44205, true},   {"JORMEX", 45234, true},
    {"BRAKUNDELOS", 45242, true}, {"BRAKUNDEMIR", 45243, true}, {"TOLVIRAN", 45245, true},
    {"UMBERKAS", 45246, true},    {"NOCTELU", 45256, true},
};

class CheatCodesTest : public ::testing::Test {
protected:
  void SetUp() override {
    PlatformSetFakeTickClock(true, 100000);
    Drain();
    codes_.Init(nullptr);
  }
  void TearDown() override {
    Drain();
    PlatformSetFakeTickClock(false);
  }
  // The clock moves before each key, so even the first key comes gapMs after whatever was typed
  // before it.
  void Type(const char* text, DWORD gapMs = 100) {
    for (const char* p = text; *p != '\0'; ++p) {
      PlatformAdvanceFakeTicks(gapMs);
      codes_.OnKey(static_cast<UINT>(*p));
    }
  }
  // Removes every pending WM_COMMAND, checking that each carries lParam 0, and returns their
  // command ids in order.
  static std::vector<WPARAM> Drain() {
    std::vector<WPARAM> commands;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
      EXPECT_EQ(msg.lParam, 0);
      commands.push_back(msg.wParam);
    }
    return commands;
  }
  CCheatCodes codes_;
};

TEST_F(CheatCodesTest, EachCodePostsItsCommand) {
  ASSERT_EQ(codes_.GetCount(), 20);
  for (const CodeCase& c : kCodes) {
    SCOPED_TRACE(c.code);
    // Init runs again for each code, so the buffer and the used flag start clear; after a match
    // the buffer is empty.
    codes_.Init(nullptr);
    Type(c.code);
    EXPECT_EQ(Drain(), std::vector<WPARAM>{static_cast<WPARAM>(c.id)});
    EXPECT_EQ(codes_.AreCodesUsed(), c.marksUsed);
    EXPECT_STREQ(codes_.GetTyped(), "");
  }
}

TEST_F(CheatCodesTest, TimingAndStrayKeys) {
  struct Case {
    const char* name;
    const char* before;  // typed right before the code, without a pause
    DWORD gapMs;
    UINT strayKey;       // typed in the middle of the code; 0 for none
    bool recognised;
  };
  // Gaps of 1500 ms still chain keys and 1600 ms breaks the code. A space, an arrow or a
  // lower-case key empties the buffer rather than being skipped, and keys typed just before a code
  // keep it from matching.
  const Case cases[] = {
      {"1.4 s gaps", "", 1400, 0, true},
      {"1.5 s gaps", "", 1500, 0, true},
      {"1.6 s gaps", "", 1600, 0, false},
      {"earlier keys spoil it", "AB", 100, 0, false},
      {"space empties", "", 100, ' ', false},
      {"arrow empties", "", 100, 0x25, false},
      {"lower-case key empties", "", 100, 'j', false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    codes_.Init(nullptr);
    Type(c.before);
    Type("JOR", c.gapMs);
    if (c.strayKey != 0) codes_.OnKey(c.strayKey);
    Type("MEX", c.gapMs);
    EXPECT_EQ(Drain().size(), c.recognised ? 1u : 0u);
  }
  // After a stray key the code typed whole again is recognised.
  codes_.Init(nullptr);
  Type("JOR");
  // The stray space empties "JOR", so the whole code typed after it matches alone.
  codes_.OnKey(' ');
  Type("JORMEX");
  EXPECT_EQ(Drain(), std::vector<WPARAM>{45234});
  // A pause before a code clears what came before it.
  Type("XYZ");
  // The 2000 ms pause is longer than the allowed gap, so "XYZ" is dropped before JORMEX starts.
  PlatformAdvanceFakeTicks(2000);
  Type("JORMEX");
  EXPECT_EQ(Drain(), std::vector<WPARAM>{45234});
}

// The buffer holds 201 keys. The 202nd empties it and starts over with itself, leaving just "B".
TEST_F(CheatCodesTest, TwoHundredAndOneKeysRestart) {
  for (int i = 0; i < 201; ++i) codes_.OnKey('A');
  EXPECT_EQ(std::strlen(codes_.GetTyped()), 201u);
  codes_.OnKey('B');
  EXPECT_STREQ(codes_.GetTyped(), "B");
  // With 201 keys held, a code still starts cleanly.
  for (int i = 0; i < 200; ++i) codes_.OnKey('A');
  // J arrives as the 202nd key and restarts the buffer, so JORMEX stands alone and matches.
  Type("JORMEX", 10);
  EXPECT_EQ(Drain(), std::vector<WPARAM>{45234});
}

// Starting 250 ticks before the 32-bit counter wraps, 100 ms gaps across the wrap still chain. A
// 1600 ms pause across it still breaks the code.
TEST_F(CheatCodesTest, TickWrapChangesNothing) {
  PlatformSetFakeTickClock(true, 0xFFFFFFFFu - 250);
  codes_.Init(nullptr);
  Type("JORMEX", 100);  // crosses the wrap of the tick counter
  EXPECT_EQ(Drain(), std::vector<WPARAM>{45234});
  PlatformSetFakeTickClock(true, 0xFFFFFFFFu - 250);
  Type("JOR", 100);
  PlatformAdvanceFakeTicks(1600);
  Type("MEX", 100);
  EXPECT_TRUE(Drain().empty());
}

// Add keeps the first 31 characters of a 40-character code. Twenty more Adds bring the table to 32
// entries.
TEST_F(CheatCodesTest, AddKeepsThirtyOneCharactersAndThirtyTwoCodes) {
  const std::string longCode(40, 'K');
  codes_.Add(longCode.c_str(), 42039, 0);
  EXPECT_EQ(std::string(codes_.GetEntry(20).code), longCode.substr(0, 31));
  Type(longCode.substr(0, 31).c_str(), 10);
  EXPECT_EQ(Drain(), std::vector<WPARAM>{42039});
  for (int i = 0; i < 20; ++i) codes_.Add("ZZZZZ", 1, 0);
  EXPECT_EQ(codes_.GetCount(), 32);
  // A matching code without a command posts nothing and keeps the keys.
  CCheatCodes quiet;
  quiet.Clear();
  quiet.Add("ABCDE", 0, 0);
  quiet.OnKey('A'), quiet.OnKey('B'), quiet.OnKey('C'), quiet.OnKey('D'), quiet.OnKey('E');
  EXPECT_TRUE(Drain().empty());
  EXPECT_STREQ(quiet.GetTyped(), "ABCDE");
  EXPECT_FALSE(quiet.AreCodesUsed());
}

// The used flag travels as a four-byte word. Any nonzero word (here only its second byte is set)
// loads as used, and Save then writes 1.
TEST_F(CheatCodesTest, SaveAndLoadCarryTheUsedFlagInFourBytes) {
  BYTE buffer[4] = {9, 9, 9, 9};
  EXPECT_EQ(codes_.Save(buffer), buffer + 4);
  EXPECT_EQ(std::memcmp(buffer, "\0\0\0\0", 4), 0);
  const BYTE used[4] = {0, 2, 0, 0};
  EXPECT_EQ(codes_.Load(used), used + 4);
  EXPECT_TRUE(codes_.AreCodesUsed());
  EXPECT_EQ(codes_.Save(buffer), buffer + 4);
  EXPECT_EQ(buffer[0], 1);
  const BYTE unused[4] = {0, 0, 0, 0};
  codes_.Load(unused);
  EXPECT_FALSE(codes_.AreCodesUsed());
  EXPECT_EQ(codes_.Save(nullptr), nullptr);
  EXPECT_EQ(codes_.Load(nullptr), nullptr);
}

}  // namespace
