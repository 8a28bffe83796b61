// Memory figures, login name, special folder, GUIDs, the web-link opener and the clipboard.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Win32Clipboard.h"
#include "platform/Win32File.h"
#include "platform/Win32GuidGen.h"
#include "platform/Win32Memory.h"
#include "platform/Win32Shell.h"
#include "platform/Win32User.h"

namespace {

TEST(MemoryStatus, OverrideReplacesTotalPhysicalMemory) {
  MEMORYSTATUS real{};
  GlobalMemoryStatus(&real);
  EXPECT_GT(real.dwTotalPhys, 0u);
  EXPECT_LE(real.dwAvailPhys, real.dwTotalPhys);

  // The override replaces dwTotalPhys with exactly the number given; turning it off restores the
  // real figure.
  PlatformSetTotalPhysicalMemoryOverride(true, 262143999);
  MEMORYSTATUS fake{};
  GlobalMemoryStatus(&fake);
  EXPECT_EQ(fake.dwTotalPhys, 262143999u);
  PlatformSetTotalPhysicalMemoryOverride(false);
  MEMORYSTATUS again{};
  GlobalMemoryStatus(&again);
  EXPECT_EQ(again.dwTotalPhys, real.dwTotalPhys);
  // A null pointer is accepted without a crash.
  GlobalMemoryStatus(nullptr);
}

TEST(LoginName, FitsOnlyWithItsTerminator) {
  struct Case {
    const char* name;
    DWORD bufferSize;
    bool ok;
    DWORD sizeAfter;
  };
  // The size counts the terminator. "alice" leaves 6, and "twelve_chars" needs exactly 13. A name
  // that does not fit fails, sets the size it needs (14, 20) and leaves the buffer alone. With no
  // name known, the call fails and the size is unchanged.
  const Case cases[] = {
      {"alice", 13, true, 6},
      {"twelve_chars", 13, true, 13},
      {"thirteen_char", 13, false, 14},
      {"a_much_longer_login", 13, false, 20},
      {nullptr, 13, false, 13},  // no name known
  };
  for (const Case& c : cases) {
    PlatformSetLoginNameOverride(true, c.name);
    char buffer[13];
    // The 'x' fill makes any write by a failed call show in buffer[0].
    std::memset(buffer, 'x', sizeof buffer);
    DWORD size = c.bufferSize;
    BOOL ok = GetUserNameA(buffer, &size);
    EXPECT_EQ(ok != FALSE, c.ok) << (c.name ? c.name : "(none)");
    EXPECT_EQ(size, c.sizeAfter) << (c.name ? c.name : "(none)");
    if (c.ok) { EXPECT_STREQ(buffer, c.name); }
    if (!c.ok) { EXPECT_EQ(buffer[0], 'x'); }
  }
  DWORD size = 13;
  // A null buffer is refused.
  EXPECT_FALSE(GetUserNameA(nullptr, &size));
  PlatformSetLoginNameOverride(false);
}

// Each test gets its own folder named after the test. XDG_DATA_HOME is saved in SetUp and
// restored, or unset, in TearDown so it does not leak into later tests.
class ShellTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("zek_shell_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder);
    const char* old = std::getenv("XDG_DATA_HOME");
    hadOld = old != nullptr;
    if (hadOld) oldValue = old;
  }
  void TearDown() override {
    if (hadOld) {
      setenv("XDG_DATA_HOME", oldValue.c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    std::filesystem::remove_all(folder);
  }
  std::filesystem::path folder;
  bool hadOld = false;
  std::string oldValue;
};

TEST_F(ShellTest, CommonAppDataIsTheXdgDataFolder) {
  std::string data = (folder / "share").string();
  // The trailing slash is dropped: the returned path equals data without it.
  setenv("XDG_DATA_HOME", (data + "/").c_str(), 1);
  char path[MAX_PATH];
  EXPECT_TRUE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_COMMON_APPDATA, FALSE));
  EXPECT_EQ(std::string(path), data);
  // FALSE only reports the folder; TRUE also creates it.
  EXPECT_FALSE(std::filesystem::exists(data));
  EXPECT_TRUE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_COMMON_APPDATA, TRUE));
  EXPECT_TRUE(std::filesystem::is_directory(data));

  EXPECT_FALSE(SHGetSpecialFolderPathA(nullptr, path, 26, FALSE));
  EXPECT_FALSE(SHGetSpecialFolderPathA(nullptr, nullptr, CSIDL_COMMON_APPDATA, FALSE));
  // A slash plus MAX_PATH letters cannot fit a MAX_PATH buffer with its terminator, so the lookup
  // fails.
  setenv("XDG_DATA_HOME", ("/" + std::string(MAX_PATH, 'a')).c_str(), 1);
  EXPECT_FALSE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_COMMON_APPDATA, FALSE));
}

TEST_F(ShellTest, RelativeXdgDataHomeFallsBackToHome) {
  // A relative value is ignored, and the lookup falls back to $HOME/.local/share.
  setenv("XDG_DATA_HOME", "relative/share", 1);
  char path[MAX_PATH];
  ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_COMMON_APPDATA, FALSE));
  EXPECT_EQ(std::string(path), std::string(std::getenv("HOME")) + "/.local/share");
}

TEST(UrlOpener, HandsTheAddressAsOneArgument) {
  std::vector<std::vector<std::string>> recorded;
  // The recorder gets the argument list instead of a launched process. The quotes, semicolon and
  // spaces stay inside the single second argument. A null address fails and records nothing, which
  // leaves one entry.
  PlatformSetUrlOpenerRecorder(&recorded);
  EXPECT_TRUE(PlatformOpenUrl("https://example.com/a?b=\"c\";rm -rf"));
  EXPECT_FALSE(PlatformOpenUrl(nullptr));
  PlatformSetUrlOpenerRecorder(nullptr);
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0], (std::vector<std::string>{"xdg-open", "https://example.com/a?b=\"c\";rm -rf"}));
}

// Every byte is 0x0A, so the version and variant bits set over it stand out.
bool FillWithTen(void* out, size_t size) {
  std::memset(out, 0x0A, size);
  return true;
}
bool FailFill(void*, size_t) { return false; }

TEST(Guid, RandomVersionFourFromTheSource) {
  PlatformSetGuidRandomSource(FillWithTen);
  GUID g{};
  EXPECT_EQ(CoCreateGuid(&g), 0);
  EXPECT_EQ(g.Data1, 0x0A0A0A0Au);
  EXPECT_EQ(g.Data2, 0x0A0A);
  // 0x0A0A with its top four bits set to 4 gives 0x4A0A. 0x0A with its top two bits set to binary
  // 10 gives 0x8A, and all other bytes keep the source's value.
  EXPECT_EQ(g.Data3, 0x4A0A);
  EXPECT_EQ(g.Data4[0], 0x8A);
  for (int i = 1; i < 8; ++i) EXPECT_EQ(g.Data4[i], 0x0A);

  PlatformSetGuidRandomSource(FailFill);
  GUID untouched{};
  // When the source fails, the call returns a negative result and leaves the GUID zeroed.
  EXPECT_LT(CoCreateGuid(&untouched), 0);
  EXPECT_EQ(untouched.Data1, 0u);
  // Null restores the default source; its GUIDs differ from each other and still carry the version
  // and variant bits.
  PlatformSetGuidRandomSource(nullptr);

  GUID a{}, b{};
  EXPECT_EQ(CoCreateGuid(&a), 0);
  EXPECT_EQ(CoCreateGuid(&b), 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.Data3 >> 12, 4);
  EXPECT_EQ(a.Data4[0] >> 6, 2);
  EXPECT_LT(CoCreateGuid(nullptr), 0);
}

TEST(Clipboard, FailsWithoutVideo) {
  char out[8] = "keep";
  // Without SDL video, both calls fail and the buffer keeps "keep".
  ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  EXPECT_FALSE(PlatformSetClipboardText("x"));
  EXPECT_FALSE(PlatformGetClipboardText(out, sizeof out));
  EXPECT_STREQ(out, "keep");
}

class ClipboardTest : public ::testing::Test {
protected:
  // The video subsystem is started for each test and stopped after it, because the clipboard needs
  // it.
  void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

TEST_F(ClipboardTest, RoundTripsAndCutsAtACharacterBoundary) {
  ASSERT_TRUE(PlatformSetClipboardText("Caf\xC3\xA9 \xE2\x82\xAC!"));  // "Café €!"
  char out[64];
  ASSERT_TRUE(PlatformGetClipboardText(out, sizeof out));
  EXPECT_STREQ(out, "Caf\xC3\xA9 \xE2\x82\xAC!");

  struct Case {
    int size;
    const char* expected;
  };
  // The size counts the terminator, and text is cut only between whole UTF-8 characters. Size 5
  // gives "Caf", since the two-byte é needs 3 + 2 + 1 = 6. Sizes 8 and 9 stop before the
  // three-byte euro sign, which needs 10.
  const Case cases[] = {
      {1, ""}, {4, "Caf"}, {5, "Caf"}, {6, "Caf\xC3\xA9"}, {7, "Caf\xC3\xA9 "},
      {8, "Caf\xC3\xA9 "}, {9, "Caf\xC3\xA9 "}, {10, "Caf\xC3\xA9 \xE2\x82\xAC"},
  };
  for (const Case& c : cases) {
    char small[16];
    std::memset(small, 'x', sizeof small);
    ASSERT_TRUE(PlatformGetClipboardText(small, c.size)) << c.size;
    EXPECT_STREQ(small, c.expected) << c.size;
    // The byte at index size must still be 'x', so nothing was written at or past the buffer's
    // end.
    EXPECT_EQ(small[c.size], 'x') << "wrote past the buffer at size " << c.size;
  }
  // A zero size or null buffer fails.
  EXPECT_FALSE(PlatformGetClipboardText(out, 0));
  EXPECT_FALSE(PlatformGetClipboardText(nullptr, 8));

  ASSERT_TRUE(PlatformSetClipboardText(""));
  std::strcpy(out, "keep");
  // An empty clipboard reads as a failure and leaves the buffer untouched.
  EXPECT_FALSE(PlatformGetClipboardText(out, sizeof out));
  EXPECT_STREQ(out, "keep");
  EXPECT_FALSE(PlatformSetClipboardText(nullptr));
}

}  // namespace
