/*
 * Checks the game's system helpers one behaviour at a time: e-mail text checks, GUID text built
 * from a swappable random source, web addresses handed to a recording opener, registry values kept
 * in a redirected file, a timeout on a fake tick clock, special folder lookup and the SDL
 * clipboard. Each fixture installs its platform hook in SetUp and removes it in TearDown. The GUID
 * and timeout tests reset their own hooks to nullptr or false at the end, so later tests see the
 * platform's own behaviour again.
 */
#include "game/app/GameSystem.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "RunFolder.h"
#include "platform/Win32File.h"
#include "platform/Win32GuidGen.h"
#include "platform/Win32Registry.h"
#include "platform/Win32Shell.h"
#include "platform/Win32Time.h"

namespace {

// The table expects at least six characters with both an "@" and a ".", and no space or comma
// anywhere; a null pointer is refused rather than read.
TEST(EmailText, ValidityTable) {
  struct Case {
    const char* text;
    bool valid;
  };
  const Case cases[] = {
      {"a.b@c", false},       // five characters
      {"ab@c.d", true},       // six
      {"ab@c.d ", false},     // a space
      {"a b@c.de", false},
      {"ab@c,d.e", false},    // a comma
      {"abcdef", false},      // no "@" nor "."
      {"abc@def", false},     // no "."
      {"abc.def", false},     // no "@"
      {"first.last@example.com", true},
      {"", false},
      {nullptr, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidEmailText(c.text), c.valid) << (c.text ? c.text : "(null)");
}

// Random source that sets every byte to 0x0A, so each part of the GUID text can be predicted.
bool FillWithTen(void* out, size_t size) {
  std::memset(out, 0x0A, size);
  return true;
}
bool FailFill(void*, size_t) { return false; }

TEST(GuidText, UpperCaseGroupsWithoutLeadingZeros) {
  PlatformSetGuidRandomSource(FillWithTen);
  char text[kGuidTextMax + 1];
  ASSERT_TRUE(MakeGuidText(text, true));
  // Parts print in hex without leading zeros: the 32-bit group 0x0A0A0A0A gives A0A0A0A, the third
  // group takes version nibble 4 to give 4A0A, the variant byte becomes 8A, and each of the last
  // seven bytes prints alone as A.
  EXPECT_STREQ(text, "A0A0A0A-A0A-4A0A-8A-A-A-A-A-A-A-A");
  ASSERT_TRUE(MakeGuidText(text, false));
  EXPECT_STREQ(text, "{A0A0A0A-A0A-4A0A-8A-A-A-A-A-A-A-A}");
  // A failing source makes MakeGuidText return false and leave an empty string; after nullptr
  // removes the hook, generation below still succeeds.
  PlatformSetGuidRandomSource(FailFill);
  EXPECT_FALSE(MakeGuidText(text, true));
  EXPECT_STREQ(text, "");
  PlatformSetGuidRandomSource(nullptr);
  EXPECT_FALSE(MakeGuidText(nullptr, true));

  ASSERT_TRUE(MakeGuidText(text, true));
  // Eleven groups are expected: three for the leading words, one for the variant byte and one for
  // each of the seven remaining bytes, all in upper-case hex.
  int groups = 1;
  for (const char* p = text; *p; ++p) {
    if (*p == '-') {
      ++groups;
    } else {
      EXPECT_TRUE((*p >= '0' && *p <= '9') || (*p >= 'A' && *p <= 'F')) << text;
    }
  }
  EXPECT_EQ(groups, 11);
}

bool FillWithOnes(void* out, size_t size) {
  std::memset(out, 0xFF, size);
  return true;
}

TEST(GuidText, TheLongestTextKeepsEveryCharacter) {
  // All bits set: every part at its widest (the version and variant bits give 4FFF and BF).
  PlatformSetGuidRandomSource(FillWithOnes);
  char text[kGuidTextMax + 1];
  ASSERT_TRUE(MakeGuidText(text, false));
  EXPECT_STREQ(text, "{FFFFFFFF-FFFF-4FFF-BF-FF-FF-FF-FF-FF-FF-FF}");
  // The braced all-F text is 44 characters, exactly kGuidTextMax, so a buffer of kGuidTextMax + 1
  // holds the longest text with its zero.
  EXPECT_EQ(std::strlen(text), static_cast<size_t>(kGuidTextMax));
  ASSERT_TRUE(MakeGuidText(text, true));
  EXPECT_STREQ(text, "FFFFFFFF-FFFF-4FFF-BF-FF-FF-FF-FF-FF-FF-FF");
  PlatformSetGuidRandomSource(nullptr);
}

class WebLinkTest : public ::testing::Test {
protected:
  // The recorder captures each launch as its argument list, which the tests compare.
  void SetUp() override { PlatformSetUrlOpenerRecorder(&recorded); }
  void TearDown() override { PlatformSetUrlOpenerRecorder(nullptr); }
  std::vector<std::vector<std::string>> recorded;
};

TEST_F(WebLinkTest, AcceptedAddressesReachTheOpenerAsOneArgument) {
  const char* accepted[] = {
      "http://example.com/",
      "HTTPS://example.com/a?b=1&c=\"two\";three",
      "https://example.com/'quoted';$(x)`y`",
  };
  for (const char* address : accepted) {
    recorded.clear();
    EXPECT_TRUE(OpenUrl(address)) << address;
    ASSERT_EQ(recorded.size(), 1u) << address;
    // The address is the second argument exactly as given, so quotes, semicolons, backticks and $(
    // ) pass through as text rather than being split or rewritten.
    EXPECT_EQ(recorded[0], (std::vector<std::string>{"xdg-open", address}));
    recorded.clear();
    EXPECT_TRUE(OpenUrlInBrowser(address)) << address;
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0][1], address);
  }
  // The 20-character prefix plus 1003 x's makes 1023 characters, the longest accepted; the refused
  // list below adds one to reach 1024.
  std::string longest = "https://example.com/";
  longest.append(1023 - 20, 'x');
  recorded.clear();
  EXPECT_TRUE(OpenUrl(longest.c_str()));
  EXPECT_EQ(recorded.size(), 1u);
}

TEST_F(WebLinkTest, OtherAddressesAreRefused) {
  std::string tooLong = "https://example.com/";
  tooLong.append(1024 - 20, 'x');
  // Refused: a leading dash, schemes other than http and https, a space, newline or tab, a scheme
  // with one slash, the empty text and 1024 characters.
  const std::string refused[] = {
      "-https://example.com",
      "--help",
      "file:///etc/passwd",
      "javascript:alert(1)",
      "https://example.com/a b",
      "https://example.com/a\nb",
      "https://example.com/\t",
      "http:/example.com",
      "",
      tooLong,
  };
  for (const std::string& address : refused) {
    EXPECT_FALSE(OpenUrl(address.c_str())) << address;
    EXPECT_FALSE(OpenUrlInBrowser(address.c_str())) << address;
  }
  EXPECT_FALSE(OpenUrl(nullptr));
  // No refused address reaches the opener at all.
  EXPECT_TRUE(recorded.empty());
}

class RegistryValueTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Each test gets its own folder, and the registry calls read and write Registry.ini inside it.
    folder = MakeRunFolderForTest("zek_game_registry_");
    PlatformSetRegistryFile((folder / "Registry.ini").string().c_str());
  }
  void TearDown() override {
    PlatformSetRegistryFile(nullptr);
    std::filesystem::remove_all(folder);
  }
  std::filesystem::path folder;
};

TEST_F(RegistryValueTest, TextsAndNumbersAsText) {
  const char* key = "Software\\Vantrel\\Ravelport";
  char out[32] = "unchanged";
  // A failed read leaves the output buffer as it was.
  EXPECT_FALSE(ReadRegString("Version", key, out, sizeof out));
  EXPECT_STREQ(out, "unchanged");
  ASSERT_TRUE(WriteRegString("Version", key, "v1.0"));
  ASSERT_TRUE(WriteRegNumber("VersionMajor", key, -12));
  EXPECT_TRUE(ReadRegString("Version", key, out, sizeof out));
  EXPECT_STREQ(out, "v1.0");
  // Value names match regardless of case, and a number written by WriteRegNumber reads back as its
  // decimal text.
  EXPECT_TRUE(ReadRegString("versionmajor", key, out, sizeof out));
  EXPECT_STREQ(out, "-12");

  std::strcpy(out, "unchanged");
  EXPECT_FALSE(ReadRegString("Missing", key, out, sizeof out));
  EXPECT_FALSE(ReadRegString("Version", "Software\\Other", out, sizeof out));
  EXPECT_FALSE(ReadRegString("Version", key, out, 4)) << "v1.0 and its zero need 5 bytes";
  EXPECT_STREQ(out, "unchanged");
  EXPECT_TRUE(ReadRegString("Version", key, out, 5));
  EXPECT_STREQ(out, "v1.0");

  // A null name, key or value, a name containing "=", a null output buffer and a zero size are all
  // refused.
  EXPECT_FALSE(WriteRegString(nullptr, key, "x"));
  EXPECT_FALSE(WriteRegString("Name", nullptr, "x"));
  EXPECT_FALSE(WriteRegString("Name", key, nullptr));
  EXPECT_FALSE(WriteRegString("Bad=Name", key, "x"));
  EXPECT_FALSE(ReadRegString("Version", key, nullptr, 8));
  EXPECT_FALSE(ReadRegString("Version", key, out, 0));
}

TEST_F(RegistryValueTest, NumberValueIsRefused) {
  const char* key = "Software\\Vantrel\\Ravelport";
  HKEY h = nullptr;
  // A DWORD value is written through the Win32-style registry calls under the same key;
  // ReadRegString refuses it and leaves the buffer unchanged.
  ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, key, &h), ERROR_SUCCESS);
  DWORD number = 7;
  ASSERT_EQ(RegSetValueExA(h, "ChannelID", 0, REG_DWORD, (const BYTE*)&number, 4), ERROR_SUCCESS);
  RegCloseKey(h);
  char out[128] = "unchanged";
  EXPECT_FALSE(ReadRegString("ChannelID", key, out, sizeof out));
  EXPECT_STREQ(out, "unchanged");
}

TEST(InputTimeout, CountsFromNow) {
  // The fake clock stands at 5000, so a 250 timeout ends at tick 5250.
  PlatformSetFakeTickClock(true, 5000);
  SetTimeoutFromNow(250);
  EXPECT_EQ(GetTimeoutTick(), 5250u);
  PlatformSetFakeTickClock(false);
}

TEST(SpecialFolder, CommonAppDataOnly) {
  char path[MAX_PATH];
  // Of the ids tried only 35 is accepted, giving a path that starts with "/"; id 5 and a null
  // buffer fail.
  EXPECT_TRUE(GetSpecialFolderPath(path, 35, false));
  EXPECT_EQ(path[0], '/');
  EXPECT_FALSE(GetSpecialFolderPath(path, 5, false));
  EXPECT_FALSE(GetSpecialFolderPath(nullptr, 35, false));
}

class GameClipboardTest : public ::testing::Test {
protected:
  // The clipboard calls need SDL's video subsystem, which is started and stopped around each test.
  void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

TEST_F(GameClipboardTest, RoundTripAndLongerThanTheBuffer) {
  ASSERT_TRUE(SetClipboardText("Player \xC3\x9C" "ber"));  // "Player Über"
  char out[64];
  ASSERT_TRUE(GetClipboardText(out, sizeof out));
  EXPECT_STREQ(out, "Player \xC3\x9C" "ber");
  char small[9];
  std::memset(small, 'x', sizeof small);
  // Size 8 leaves room for seven bytes plus the zero: "Player " takes seven and the two-byte "Ü"
  // would need nine, so it is dropped; small[8] stays 'x', so nothing is written past the size.
  ASSERT_TRUE(GetClipboardText(small, 8));
  EXPECT_STREQ(small, "Player ") << "the two-byte letter does not fit and is left out whole";
  EXPECT_EQ(small[8], 'x');

  // A 100000-byte text comes back cut to 63 bytes plus the zero in the 64-byte buffer; a zero size
  // and a null text are refused.
  std::string big(100000, 'q');
  ASSERT_TRUE(SetClipboardText(big.c_str()));
  ASSERT_TRUE(GetClipboardText(out, sizeof out));
  EXPECT_EQ(std::string(out), std::string(63, 'q'));
  EXPECT_FALSE(GetClipboardText(out, 0));
  EXPECT_FALSE(SetClipboardText(nullptr));
}

}  // namespace
