#include "platform/Win32Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "RunFolder.h"
#include "platform/Win32Profile.h"

namespace {

// A value written from a global's destructor that runs after every ordinary global of the program is
// gone, as a shut-down started by exit() (a lost display) writes the game's registry values. Built
// before the ordinary globals, so destroyed after them.
struct LateRegistryWriter {
  // Only the exit test's child process sets this; in every other run the destructor returns at
  // once.
  std::string folder;  // empty: nothing to do
  ~LateRegistryWriter() {
    if (folder.empty()) return;
    // Same path the exit test hands to PlatformSetRegistryFile, so what is read here is what the
    // registry wrote.
    const std::string file = folder + "/data/Registry.ini";
    HKEY h = nullptr;
    // std::_Exit ends the process without running further destructors or atexit handlers; code 2
    // (no key) and code 3 (bad result) both differ from the 0 the test expects.
    if (RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Late", &h) != ERROR_SUCCESS) std::_Exit(2);
    const char text[] = "written at exit";
    // sizeof text is 16, so 15 bytes are stored, without the terminating zero.
    const LONG r = RegSetValueExA(h, "Value", 0, REG_SZ, (const BYTE*)text, sizeof text - 1);
    RegCloseKey(h);
    std::ifstream in(file, std::ios::binary);
    const std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The death test made work the current directory, so a file here would mean the write fell
    // back to a relative name.
    const bool workEmpty = std::filesystem::is_empty(folder + "/work");
    // Code 0 only when the write succeeded, the file holds the value in its "sz:" line form, and
    // work stayed empty.
    std::_Exit(r == ERROR_SUCCESS && back.find("sz:written at exit") != std::string::npos && workEmpty ? 0 : 3);
  }
};
// Priority 101 is the lowest number allowed for user code, so this object is built before the
// globals without a priority and destroyed after them.
__attribute__((init_priority(101))) LateRegistryWriter g_lateWriter;

class RegistryTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder = MakeRunFolderForTest("zek_registry_");
    // sub is not made here; WriteFile makes it for tests that lay down a file first.
    path = (folder / "sub" / "Registry.ini").string();
    PlatformSetRegistryFile(path.c_str());
  }
  void TearDown() override {
    // Selecting the default file before removing the folder keeps later tests from writing into a
    // folder that is gone.
    PlatformSetRegistryFile(nullptr);
    std::filesystem::remove_all(folder);
  }
  void WriteFile(const std::string& text) {
    std::filesystem::create_directories(folder / "sub");
    // Binary mode writes "\r\n" and raw bytes exactly as given.
    std::ofstream(path, std::ios::binary) << text;
  }
  LONG SetText(const char* key, const char* name, const std::string& text) {
    HKEY h = nullptr;
    LONG r = RegCreateKeyA(HKEY_CURRENT_USER, key, &h);
    if (r != ERROR_SUCCESS) return r;
    // The size passed leaves out a terminator; Query later sees one zero byte appended to the
    // stored text.
    r = RegSetValueExA(h, name, 0, REG_SZ, (const BYTE*)text.data(), (DWORD)text.size());
    RegCloseKey(h);
    return r;
  }
  // The result code, the type and the text read back.
  LONG Query(const char* key, const char* name, DWORD* type, std::string* out, DWORD bufferSize = 256) {
    HKEY h = nullptr;
    LONG r = RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &h);
    if (r != ERROR_SUCCESS) return r;
    std::string buf(bufferSize, '\0');
    DWORD size = bufferSize;
    // On success size becomes the stored byte count; for "1.0" it is 4, so substr keeps "1.0" plus
    // its zero.
    r = RegQueryValueExA(h, name, nullptr, type, (BYTE*)buf.data(), &size);
    RegCloseKey(h);
    // On failure *out keeps its old contents.
    if (r == ERROR_SUCCESS) *out = buf.substr(0, size);
    return r;
  }

  std::filesystem::path folder;
  std::string path;
};

// The default file follows XDG_DATA_HOME, the folder of the game's settings, and never the
// configuration folder.
TEST_F(RegistryTest, DefaultFileLivesInTheDataFolder) {
  const char* oldData = std::getenv("XDG_DATA_HOME");
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  // The values are copied because setenv may overwrite the storage getenv returned.
  const std::string keepData = oldData ? oldData : "", keepConfig = oldConfig ? oldConfig : "";
  setenv("XDG_DATA_HOME", (folder / "data").string().c_str(), 1);
  setenv("XDG_CONFIG_HOME", (folder / "config").string().c_str(), 1);
  // Null selects the default file, which the checks below expect under the XDG_DATA_HOME just set.
  PlatformSetRegistryFile(nullptr);
  EXPECT_EQ(SetText("Software\\Vantrel", "Version", "1.0"), ERROR_SUCCESS);
  DWORD type = 0;
  std::string text;
  EXPECT_EQ(Query("Software\\Vantrel", "Version", &type, &text), ERROR_SUCCESS);
  EXPECT_EQ(text, std::string("1.0") + '\0');
  // The default file lies in <XDG_DATA_HOME>/TycoramaFramewick, and the configuration folder is
  // never created.
  EXPECT_TRUE(std::filesystem::exists(folder / "data" / "TycoramaFramewick" / "Registry.ini"));
  EXPECT_FALSE(std::filesystem::exists(folder / "config"));
  // The old variables are put back so later tests see the environment unchanged.
  if (oldData) setenv("XDG_DATA_HOME", keepData.c_str(), 1); else unsetenv("XDG_DATA_HOME");
  if (oldConfig) setenv("XDG_CONFIG_HOME", keepConfig.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
}

TEST_F(RegistryTest, TextValuesRoundTripWithTheirType) {
  // Empty text, control characters, trailing blanks, backslashes and quotes, bytes above 0x7F and
  // 5000 bytes test how the file escapes text and how long a value may be.
  const std::string texts[] = {"v1.0", "", "two\nlines\r\tand tab", "trailing blanks  ", "back\\slash \"quoted\"",
                               "caf\xC3\xA9", std::string(5000, 'z')};
  for (const std::string& text : texts) {
    ASSERT_EQ(SetText("Software\\Vantrel\\Ravelport", "Version", text), ERROR_SUCCESS);
    DWORD type = 0;
    std::string back;
    // The key is written with '/' and in other letter case, and the name in lower case, so lookups
    // must ignore both; 6000 bytes leaves room for 5000 plus the zero.
    ASSERT_EQ(Query("software/vantrel/RAVELPORT", "version", &type, &back, 6000), ERROR_SUCCESS) << text;
    EXPECT_EQ(type, (DWORD)REG_SZ);
    // Each text comes back with one zero added, so "" reads as a single zero byte.
    EXPECT_EQ(back, text + std::string(1, '\0'));
  }
}

TEST_F(RegistryTest, NumbersKeepTheirTypeAndSizesAreTold) {
  HKEY h = nullptr;
  ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Test", &h), ERROR_SUCCESS);
  DWORD value = 0xDEADBEEF;
  EXPECT_EQ(RegSetValueExA(h, "Count", 0, REG_DWORD, (const BYTE*)&value, 4), ERROR_SUCCESS);
  // A REG_DWORD of 2 bytes is refused, and nothing named "Short" is stored.
  EXPECT_EQ(RegSetValueExA(h, "Short", 0, REG_DWORD, (const BYTE*)&value, 2), ERROR_INVALID_PARAMETER);
  const BYTE raw[3] = {0, 0xFF, 7};
  EXPECT_EQ(RegSetValueExA(h, "Raw", 0, REG_BINARY, raw, 3), ERROR_SUCCESS);
  // A null name writes the default value; reading with "" below finds it, so both spellings name
  // the same value.
  EXPECT_EQ(RegSetValueExA(h, nullptr, 0, REG_SZ, (const BYTE*)"default", 7), ERROR_SUCCESS);
  // '=' separates name and value in the file's lines, and a name holding it is refused.
  EXPECT_EQ(RegSetValueExA(h, "bad=name", 0, REG_SZ, (const BYTE*)"x", 1), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegFlushKey(h), ERROR_SUCCESS);
  RegCloseKey(h);

  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Test", 0, KEY_READ, &h), ERROR_SUCCESS);
  DWORD type = 0, got = 0, size = 4;
  EXPECT_EQ(RegQueryValueExA(h, "Count", nullptr, &type, (BYTE*)&got, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, (DWORD)REG_DWORD);
  EXPECT_EQ(got, 0xDEADBEEFu);
  BYTE back[8] = {};
  size = 2;
  // A 2-byte buffer for 3 bytes gives ERROR_MORE_DATA and sets size to the 3 needed, so the retry
  // with the same size succeeds.
  EXPECT_EQ(RegQueryValueExA(h, "Raw", nullptr, &type, back, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(RegQueryValueExA(h, "Raw", nullptr, &type, back, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, (DWORD)REG_BINARY);
  EXPECT_EQ(std::memcmp(back, raw, 3), 0);
  size = 0;
  // A null buffer asks only for the size: 7 bytes of "default" plus the added zero make 8.
  EXPECT_EQ(RegQueryValueExA(h, "", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(RegQueryValueExA(h, "Missing", nullptr, &type, back, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(h);
}

TEST_F(RegistryTest, MissingKeysAndFilesAreNotFound) {
  HKEY h = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Nothing", 0, KEY_READ, &h), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(SetText("Software\\A", "x", "1"), ERROR_SUCCESS);
  // The same path under another root is not found, so each root keeps its own keys.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "Software\\A", 0, KEY_READ, &h), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyExA(nullptr, "Software\\A", 0, KEY_READ, &h), ERROR_INVALID_HANDLE);
  // ']' is refused in key names, since the file brackets each key path in a "[...]" header.
  EXPECT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Bad]Key", &h), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software", nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, DamagedLinesReadAsInvalidData) {
  // Each value line is damaged in one way: no type prefix, too few dword digits, a non-hex digit,
  // an odd digit count, text type 1 given as hex, an unknown escape, an escaped zero inside text;
  // the last line has no '=' at all.
  WriteFile(
      "[HKEY_CURRENT_USER\\Software\\A]\r\n"
      "NoType=hello\r\n"
      "ShortDword=dword:12\r\n"
      "BadHex=hex(3):0G\r\n"
      "OddHex=hex(3):012\r\n"
      "HexAsText=hex(1):41\r\n"
      "BadEscape=sz:a\\q\r\n"
      "Zero=sz:a\\x00b\r\n"
      "Good=sz:fine\r\n"
      "\x01\x02\xFF garbage without equals\r\n");
  HKEY h = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\A", 0, KEY_READ, &h), ERROR_SUCCESS);
  // A damaged value gives ERROR_INVALID_DATA and leaves both type (99) and the buffer
  // ("untouched") as they were.
  for (const char* name : {"NoType", "ShortDword", "BadHex", "OddHex", "HexAsText", "BadEscape", "Zero"}) {
    DWORD type = 99;
    char out[32] = "untouched";
    DWORD size = sizeof out;
    EXPECT_EQ(RegQueryValueExA(h, name, nullptr, &type, (BYTE*)out, &size), ERROR_INVALID_DATA) << name;
    EXPECT_EQ(type, 99u) << name;
    EXPECT_STREQ(out, "untouched") << name;
  }
  DWORD type = 0;
  char out[32];
  DWORD size = sizeof out;
  // The damaged lines around it do not keep Good from being read.
  EXPECT_EQ(RegQueryValueExA(h, "Good", nullptr, &type, (BYTE*)out, &size), ERROR_SUCCESS);
  EXPECT_STREQ(out, "fine");
  RegCloseKey(h);

  // Writing into a damaged file still works and keeps the other values.
  EXPECT_EQ(SetText("Software\\A", "New", "value"), ERROR_SUCCESS);
  std::string back;
  EXPECT_EQ(Query("Software\\A", "Good", &type, &back), ERROR_SUCCESS);
}

TEST_F(RegistryTest, BinaryGarbageFileGivesNoValues) {
  std::string junk;
  // 4096 bytes from a fixed formula, with no section or value lines to find.
  for (int i = 0; i < 4096; ++i) junk += (char)((i * 7919) & 0xFF);
  WriteFile(junk);
  DWORD type = 0;
  std::string back;
  // Any failure code is accepted here; the point is that nothing is read from the garbage.
  EXPECT_NE(Query("Software\\Vantrel\\Ravelport", "Version", &type, &back), ERROR_SUCCESS);
  EXPECT_EQ(SetText("Software\\Vantrel\\Ravelport", "Version", "v1.0"), ERROR_SUCCESS);
  EXPECT_EQ(Query("Software\\Vantrel\\Ravelport", "Version", &type, &back), ERROR_SUCCESS);
}

// The file named at start-up still takes values written while the process exits, and nothing lands in
// the working folder.
TEST_F(RegistryTest, ValueWrittenWhileTheProcessExitsReachesTheNamedFile) {
  // The "threadsafe" style runs the test program again for the child instead of forking, so the
  // child starts with freshly built globals.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string root = folder.string();
  // The child calls exit(1), which runs static destructors, g_lateWriter last; its _Exit(0)
  // replaces that 1, so the parent sees 1 only if the late write never ran.
  EXPECT_EXIT(
      {
        std::filesystem::create_directories(root + "/work");
        std::filesystem::current_path(root + "/work");
        const std::string file = root + "/data/Registry.ini";
        PlatformSetRegistryFile(file.c_str());
        g_lateWriter.folder = root;
        std::exit(1);
      },
      ::testing::ExitedWithCode(0), "");
}

// A name the registry cannot use makes every call fail instead of writing into the working folder.
TEST_F(RegistryTest, UnusableFileNamesWriteNothing) {
  const std::filesystem::path work = folder / "work";
  std::filesystem::create_directories(work);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(work);
  // Folder plus kMaxRegistryPath characters is longer than the limit.
  const std::string tooLong = (folder / std::string(kMaxRegistryPath, 'x')).string();
  // Two relative names, an empty name and an overlong one; each must be refused rather than
  // resolved against the working directory.
  for (const char* name : {"Registry.ini", "sub/Registry.ini", "", tooLong.c_str()}) {
    PlatformSetRegistryFile(name);
    // Every write fails with ERROR_WRITE_FAULT, and the open below finds no key either.
    EXPECT_EQ(SetText("Software\\A", "Value", "text"), ERROR_WRITE_FAULT) << name;
    HKEY h = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\A", 0, KEY_READ, &h), ERROR_FILE_NOT_FOUND) << name;
    if (h != nullptr) RegCloseKey(h);
  }
  std::filesystem::current_path(before);
  // work is still empty, so no relative name made a file there.
  EXPECT_TRUE(std::filesystem::is_empty(work));
  // A usable name afterwards works again.
  PlatformSetRegistryFile(path.c_str());
  EXPECT_EQ(SetText("Software\\A", "Value", "text"), ERROR_SUCCESS);
}

}  // namespace

namespace {

int g_rewrites = 0;
bool CountRewrites(int step) {
  // Counts the times the profile writer reports kProfileStepTempCreated, one for each rewrite of
  // the file.
  if (step == kProfileStepTempCreated) ++g_rewrites;
  return true;
}

// Values queued together are one rewrite of the file, read back at once before it is made; a list holding a
// value the single call refuses stores nothing.
TEST_F(RegistryTest, ValuesQueuedTogetherAreOneRewrite) {
  std::filesystem::create_directories(folder / "sub");
  // Writes still queued from earlier code are flushed before the count starts at 0.
  FlushPrivateProfileWrites(nullptr);
  g_rewrites = 0;
  PlatformSetProfileWriteSeam(CountRewrites);
  HKEY h = nullptr;
  ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Vantrel\\Ravelport", &h), ERROR_SUCCESS);
  const DWORD number = 7;
  const RegValueEntry values[] = {
      {.name = "Version", .type = REG_SZ, .data = (const BYTE*)"v1.0", .size = 4},
      {.name = "VersionMajor", .type = REG_SZ, .data = (const BYTE*)"1", .size = 1},
      {.name = "VersionMinor", .type = REG_SZ, .data = (const BYTE*)"0", .size = 1},
      {.name = "Count", .type = REG_DWORD, .data = (const BYTE*)&number, .size = 4},
  };
  const RegValueEntry refused[] = {values[0], {.name = "Bad=Name", .type = REG_SZ, .data = (const BYTE*)"x", .size = 1}};
  // One name the single call refuses makes the whole list fail with the same code.
  EXPECT_EQ(RegSetValuesQueuedA(h, refused, 2), ERROR_INVALID_PARAMETER);
  ASSERT_EQ(RegSetValuesQueuedA(h, values, 4), ERROR_SUCCESS);
  RegCloseKey(h);
  DWORD type = 0;
  std::string text;
  // A queued value can be read before the file is rewritten.
  EXPECT_EQ(Query("Software\\Vantrel\\Ravelport", "VersionMinor", &type, &text), ERROR_SUCCESS);
  EXPECT_EQ(text, std::string("0") + '\0');
  // Flushing this file does the one rewrite that g_rewrites counts.
  EXPECT_TRUE(FlushPrivateProfileWrites(path.c_str()));
  PlatformSetProfileWriteSeam(nullptr);
  EXPECT_EQ(g_rewrites, 1);
  std::ifstream in(path, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Values keep the order given, text is stored without its zero after "sz:", a dword is written
  // as 8 hex digits, and lines end in "\r\n".
  EXPECT_EQ(file, "[HKEY_CURRENT_USER\\Software\\Vantrel\\Ravelport]\r\nVersion=sz:v1.0\r\nVersionMajor=sz:1\r\n"
                  "VersionMinor=sz:0\r\nCount=dword:00000007\r\n");
}

}  // namespace
