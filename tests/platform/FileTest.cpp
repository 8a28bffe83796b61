/*
 * Exercises the layer that gives Windows-style file calls to a Unix file system. Paths with
 * backslashes or slashes and any letter case are resolved against what is on disk, then opened,
 * statted, listed, renamed, copied, deleted or written in the background. The FileTest fixture
 * makes a fresh scratch tree in its own mkdtemp folder before each test and removes it afterwards.
 * Tests that add symbolic links remove them first, because RemoveTree follows links. The
 * stale-temporary test shares a mutex, a condition variable and two flags with a hook that runs
 * inside the file writer, and the last two tests need no fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/FileWriter.h"
#include "platform/StaleWriteTemporaries.h"
#include "platform/Win32File.h"

namespace {

// Walks with the platform calls themselves: PlatformStatPath decides file or folder, and files go
// with DeleteFileA. A folder is emptied recursively before RemoveDirectoryA, which refuses a
// folder that still has contents. A missing path is ignored.
void RemoveTree(const std::string& path) {
  PlatformFileInfo info;
  if (!PlatformStatPath(path.c_str(), &info)) return;
  if (!info.isFolder) {
    DeleteFileA(path.c_str());
    return;
  }
  std::vector<std::string> names;
  PlatformListFolder(path.c_str(), &names);
  for (const std::string& n : names) RemoveTree(path + "/" + n);
  RemoveDirectoryA(path.c_str());
}

// Uses fopen directly, without resolution, so the name lands on disk exactly as spelt; that is how
// Build.zif and BUILD.ZIF come to sit side by side. The ASSERT returns only from this helper, not
// from the calling test.
void WriteFile(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(nullptr, f) << path;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

std::string ReadFile(const char* path) {
  FILE* f = PlatformOpenFile(path, "rb");
  if (!f) return "<none>";
  std::string text;
  char buf[64];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) text.append(buf, n);
  std::fclose(f);
  return text;
}

// A scratch tree under the test's working folder:
//   Data/Info/Build.zif, Data/Info/BUILD.ZIF (exact-match candidates), Data/Sound/a.wav, data/x.txt
class FileTest : public ::testing::Test {
protected:
  // Two folders and two files that differ only in case give each resolution rule a tie to break.
  void SetUp() override {
    // A folder no other run of the test holds, made in one step.
    std::string pattern = "filetest_XXXXXX";
    // mkdtemp replaces the X's in place and creates the folder, so pattern then holds its name,
    // relative to the working folder.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    ASSERT_TRUE(CreateDirectoryA((root_ + "/Data").c_str(), nullptr));
    // Resolution would take "data" for the existing "Data", so the twin is made directly.
    ASSERT_TRUE(std::filesystem::create_directory(root_ + "/data"));
    ASSERT_TRUE(CreateDirectoryA((root_ + "/Data/Info").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((root_ + "/Data/Sound").c_str(), nullptr));
    WriteFile(root_ + "/Data/Info/Build.zif", "mixed");
    WriteFile(root_ + "/Data/Info/BUILD.ZIF", "upper");
    WriteFile(root_ + "/Data/Sound/a.wav", "wave");
    WriteFile(root_ + "/data/x.txt", "lower");
  }
  // Runs after a failed test too, so no scratch folder is left behind.
  void TearDown() override { RemoveTree(root_); }

  std::string root_;
};

// At each level an exact name wins; otherwise the first case-insensitive match in byte order wins,
// uppercase before lowercase. Once a level has no match, it and every later level keep the given
// spelling, which is why "/data/sound\\A.wav" stays as given after "data". Backslashes become
// slashes, doubled separators collapse, and a trailing one stays as one slash.
TEST_F(FileTest, ResolvesAnyCaseAndEitherSeparator) {
  struct Case {
    const char* given;
    const char* onDisk;
  } cases[] = {
      {"\\DATA\\SOUND\\A.WAV", "/Data/Sound/a.wav"},
      {"/data/sound\\A.wav", "/data/sound/A.wav"},  // exact "data" wins though it has no Sound in it
      {"\\dAtA\\X.TXT", "/Data/X.TXT"},  // no exact match: "Data" sorts before "data"
      {"\\Data\\Info\\build.zif", "/Data/Info/BUILD.ZIF"},  // no exact match: "BUILD.ZIF" < "Build.zif"
      {"\\Data\\Info\\Build.zif", "/Data/Info/Build.zif"},  // exact match wins
      {"\\Data\\Info\\BUILD.ZIF", "/Data/Info/BUILD.ZIF"},
      {"\\data\\x.txt", "/data/x.txt"},
      {"\\DATA\\NEW\\File.Txt", "/Data/NEW/File.Txt"},  // missing parts keep their spelling
      {"\\Data\\Info\\", "/Data/Info/"},
      // Spelt as on disk, doubled separators and all: the one-look path gives what the walk gives.
      {"\\Data\\\\Info//Build.zif", "/Data/Info/Build.zif"},
      {"/Data//Info\\\\", "/Data/Info/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(root_ + c.onDisk, PlatformResolvePath((root_ + c.given).c_str())) << c.given;
  }
}

// Reading succeeds only for a regular file, reached through any spelling. Size 4 is the length of
// "wave". The parent reached through ".." has the same device and inode as the folder itself.
TEST_F(FileTest, OpensStatsAndListsThroughResolvedPaths) {
  EXPECT_EQ("wave", ReadFile((root_ + "\\DaTa\\SOUND\\A.WAV").c_str()));
  EXPECT_EQ("mixed", ReadFile((root_ + "\\DATA\\INFO\\Build.zif").c_str()));
  EXPECT_EQ("<none>", ReadFile((root_ + "\\DATA\\INFO").c_str()));  // a folder is not a file
  EXPECT_EQ("<none>", ReadFile((root_ + "\\DATA\\INFO\\none.zif").c_str()));

  PlatformFileInfo info;
  ASSERT_TRUE(PlatformStatPath((root_ + "\\DATA\\SOUND\\A.WAV").c_str(), &info));
  EXPECT_FALSE(info.isFolder);
  EXPECT_EQ(4u, info.size);
  EXPECT_GT(info.modifiedSeconds, 0);
  PlatformFileInfo folder, again;
  ASSERT_TRUE(PlatformStatPath((root_ + "\\DATA").c_str(), &folder));
  ASSERT_TRUE(PlatformStatPath((root_ + "/Data/Sound/..").c_str(), &again));
  EXPECT_TRUE(folder.isFolder);
  EXPECT_EQ(folder.device, again.device);
  EXPECT_EQ(folder.inode, again.inode);
  EXPECT_FALSE(PlatformStatPath((root_ + "\\nothing").c_str(), &info));

  std::vector<std::string> names;
  ASSERT_TRUE(PlatformListFolder((root_ + "\\DATA\\info").c_str(), &names));
  EXPECT_EQ((std::vector<std::string>{"BUILD.ZIF", "Build.zif"}), names);
  // Listings are sorted by bytes, so "BUILD.ZIF" comes before "Build.zif" and "Data" before
  // "data". The vector is replaced rather than appended to, since the second listing holds nothing
  // from the first.
  ASSERT_TRUE(PlatformListFolder(root_.c_str(), &names));
  EXPECT_EQ((std::vector<std::string>{"Data", "data"}), names);
  EXPECT_FALSE(PlatformListFolder((root_ + "\\nothing").c_str(), &names));

  // GetFileAttributesA resolves too: it reports the directory bit for folders and
  // INVALID_FILE_ATTRIBUTES for a missing path.
  EXPECT_EQ(FILE_ATTRIBUTE_DIRECTORY, GetFileAttributesA((root_ + "\\DATA").c_str()));
  EXPECT_EQ(0u, GetFileAttributesA((root_ + "\\DATA\\SOUND\\A.WAV").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((root_ + "\\nothing").c_str()));
}

// One listing with each entry's facts, as PlatformStatPath gives them: links followed, a dangling link
// left out, names in byte order.
TEST_F(FileTest, ListsAFoldersEntriesWithWhatStatTellsOfEach) {
  // link.wav points at a.wav, dangling.wav points at nothing, and Info leads to the sibling Info
  // folder.
  std::filesystem::create_symlink("a.wav", root_ + "/Data/Sound/link.wav");
  std::filesystem::create_symlink("gone.wav", root_ + "/Data/Sound/dangling.wav");
  std::filesystem::create_directory_symlink("../Info", root_ + "/Data/Sound/Info");
  std::vector<PlatformFolderEntry> entries;
  ASSERT_TRUE(PlatformListFolderEntries((root_ + "\\DATA\\SOUND").c_str(), &entries));
  std::vector<std::string> names;
  for (const PlatformFolderEntry& e : entries) names.push_back(e.name);
  EXPECT_EQ((std::vector<std::string>{"Info", "a.wav", "link.wav"}), names);
  for (const PlatformFolderEntry& e : entries) {
    PlatformFileInfo stat;
    ASSERT_TRUE(PlatformStatPath((root_ + "/Data/Sound/" + e.name).c_str(), &stat)) << e.name;
    EXPECT_EQ(stat.isFolder, e.info.isFolder) << e.name;
    EXPECT_EQ(stat.size, e.info.size) << e.name;
    EXPECT_EQ(stat.device, e.info.device) << e.name;
    EXPECT_EQ(stat.inode, e.info.inode) << e.name;
    EXPECT_EQ(stat.modifiedSeconds, e.info.modifiedSeconds) << e.name;
  }
  // Byte order puts "Info" before "a.wav". So entries[0] is the folder link, and entries[2] is
  // link.wav with a.wav's 4 bytes.
  EXPECT_TRUE(entries[0].info.isFolder);
  EXPECT_EQ(4u, entries[2].info.size);
  EXPECT_FALSE(PlatformListFolderEntries((root_ + "\\nothing").c_str(), &entries));
  // A missing folder and a path naming a file both fail.
  EXPECT_FALSE(PlatformListFolderEntries((root_ + "/Data/Sound/a.wav").c_str(), &entries));
  // The links go before the tree's removal, which follows links.
  for (const char* link : {"link.wav", "dangling.wav", "Info"}) std::filesystem::remove(root_ + "/Data/Sound/" + link);
}

// The whole tree at once: every folder filed under the path its reader would spell, each with its own
// facts and the entries a one-folder listing gives; a folder reached again through a link, or deeper
// than asked, is not filed.
TEST_F(FileTest, ListsAWholeTreeAsItsFoldersListOneByOne) {
  ASSERT_TRUE(CreateDirectoryA((root_ + "/Data/Sound/Deep").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryA((root_ + "/Data/Sound/Deep/Deeper").c_str(), nullptr));
  WriteFile(root_ + "/Data/Sound/Deep/Deeper/b.wav", "bb");
  // Loop leads back to Data, which the walk already holds, so no folder under it is filed a second
  // time.
  std::filesystem::create_directory_symlink("../../Data", root_ + "/Data/Sound/Loop");
  std::unordered_map<std::string, PlatformListedFolder> tree;
  // Run once with backslashes in the wrong case and once with a trailing slash. Keys begin with
  // top exactly as passed and the rest is joined with "/", so a folder is found under the path its
  // reader would build.
  for (const std::string& top : {root_ + "\\DATA", root_ + "/Data/"}) {
    SCOPED_TRACE(top);
    ASSERT_TRUE(PlatformListFolderTree(top.c_str(), 8, &tree));
    // A top already ending in "/" is joined without adding another, e.g. ".../Data/" + "Info".
    const std::string join = top.back() == '/' ? top : top + "/";
    std::vector<std::string> keys;
    for (const auto& [key, folder] : tree) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{top, join + "Info", join + "Sound", join + "Sound/Deep",
                                              join + "Sound/Deep/Deeper"}));
    for (const auto& [key, folder] : tree) {
      PlatformFileInfo info;
      std::vector<PlatformFolderEntry> entries;
      ASSERT_TRUE(PlatformStatPath(key.c_str(), &info)) << key;
      ASSERT_TRUE(PlatformListFolderEntries(key.c_str(), &entries)) << key;
      EXPECT_TRUE(folder.info.isFolder) << key;
      EXPECT_EQ(folder.info.inode, info.inode) << key;
      ASSERT_EQ(folder.entries.size(), entries.size()) << key;
      for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(folder.entries[i].name, entries[i].name) << key;
        EXPECT_EQ(folder.entries[i].info.size, entries[i].info.size) << key;
      }
    }
  }
  // Depth 1 files the top and its direct subfolders only, not Sound/Deep. The reused map must hold
  // only this walk's folders.
  ASSERT_TRUE(PlatformListFolderTree((root_ + "/Data").c_str(), 1, &tree));
  EXPECT_EQ(tree.size(), 3u);  // Data, Info and Sound
  EXPECT_FALSE(PlatformListFolderTree((root_ + "/nothing").c_str(), 8, &tree));
  EXPECT_FALSE(PlatformListFolderTree((root_ + "/Data/Sound/a.wav").c_str(), 8, &tree));
  std::filesystem::remove(root_ + "/Data/Sound/Loop");
}

TEST_F(FileTest, WritesRenamesAndDeletesThroughResolvedPaths) {
  // A file created through a wrongly cased path lands in the existing Data/Sound folder, its new
  // name kept as given.
  FILE* f = PlatformOpenFile((root_ + "\\DATA\\SOUND\\New.tmp").c_str(), "wb");
  ASSERT_NE(nullptr, f);
  std::fputs("fresh", f);
  EXPECT_TRUE(PlatformSyncFile(f));
  std::fclose(f);
  EXPECT_EQ("fresh", ReadFile((root_ + "/Data/Sound/New.tmp").c_str()));

  // Replacing an existing file by another.
  EXPECT_TRUE(PlatformRenameFile((root_ + "\\DaTa\\SOUND\\new.TMP").c_str(), (root_ + "\\DATA\\SOUND\\A.WAV").c_str()));
  // The rename replaced a.wav through mismatched spellings of both names, and the source is gone.
  EXPECT_EQ("fresh", ReadFile((root_ + "/Data/Sound/a.wav").c_str()));
  EXPECT_EQ("<none>", ReadFile((root_ + "/Data/Sound/New.tmp").c_str()));
  EXPECT_FALSE(PlatformRenameFile((root_ + "\\missing").c_str(), (root_ + "\\other").c_str()));

  // DeleteFileA refuses a folder and RemoveDirectoryA refuses one with contents. A second delete
  // of the same file fails and leaves ERROR_FILE_NOT_FOUND for GetLastError.
  EXPECT_FALSE(DeleteFileA((root_ + "\\DATA\\SOUND").c_str()));  // not a file
  EXPECT_FALSE(RemoveDirectoryA((root_ + "\\DATA\\SOUND").c_str()));  // not empty
  EXPECT_TRUE(DeleteFileA((root_ + "\\DATA\\SOUND\\A.WAV").c_str()));
  EXPECT_FALSE(DeleteFileA((root_ + "\\DATA\\SOUND\\A.WAV").c_str()));
  EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
  EXPECT_TRUE(RemoveDirectoryA((root_ + "\\DATA\\SOUND").c_str()));
  // Creating a folder that exists under another case fails with ERROR_ALREADY_EXISTS; Saves is new
  // and keeps its spelling.
  EXPECT_FALSE(CreateDirectoryA((root_ + "\\DATA\\INFO").c_str(), nullptr));  // exists
  EXPECT_EQ((DWORD)ERROR_ALREADY_EXISTS, GetLastError());
  EXPECT_TRUE(CreateDirectoryA((root_ + "\\DATA\\Saves").c_str(), nullptr));
  std::vector<std::string> names;
  ASSERT_TRUE(PlatformListFolder((root_ + "/Data").c_str(), &names));
  EXPECT_EQ((std::vector<std::string>{"Info", "Saves"}), names);
}

// A rename to a name as spelt: the folder found in any letter case, the file named exactly as given, beside a
// file whose name differs only in case (left as it is); a file of exactly that name is never replaced.
TEST_F(FileTest, RenamesToANameAsSpeltBesideOneOfAnotherCase) {
  WriteFile(root_ + "/Data/Sound/b.wav", "bee");
  // The source is found in any case, but the target name A.WAV is used exactly. So it is created
  // beside a.wav, which still reads "wave".
  EXPECT_TRUE(PlatformRenameFileAsSpelt((root_ + "/DATA/sound/b.wav").c_str(), (root_ + "\\DATA\\SOUND\\A.WAV").c_str()));
  EXPECT_EQ("bee", ReadFile((root_ + "/Data/Sound/A.WAV").c_str()));
  EXPECT_EQ("wave", ReadFile((root_ + "/Data/Sound/a.wav").c_str()));
  // Renaming onto the exact name a.wav fails with ERROR_ALREADY_EXISTS, and both files survive, as
  // the final listing of A.WAV and a.wav shows.
  EXPECT_FALSE(PlatformRenameFileAsSpelt((root_ + "/Data/Sound/A.WAV").c_str(), (root_ + "/Data/Sound/a.wav").c_str()));
  EXPECT_EQ((DWORD)ERROR_ALREADY_EXISTS, GetLastError());
  EXPECT_FALSE(PlatformRenameFileAsSpelt((root_ + "/missing").c_str(), (root_ + "/Data/Sound/c.wav").c_str()));
  std::vector<std::string> names;
  ASSERT_TRUE(PlatformListFolder((root_ + "/Data/Sound").c_str(), &names));
  EXPECT_EQ((std::vector<std::string>{"A.WAV", "a.wav"}), names);
}

// A copy goes to a new file only: one there already, in any letter case, is never written over.
TEST_F(FileTest, CopiesToANewFileOnly) {
  // The source resolves in any case, and the copy gets the target's exact name.
  EXPECT_TRUE(PlatformCopyToNewFile((root_ + "/DATA/sound/A.WAV").c_str(), (root_ + "/Data/Sound/copy.wav").c_str()));
  EXPECT_EQ("wave", ReadFile((root_ + "/Data/Sound/copy.wav").c_str()));
  // COPY.WAV differs from copy.wav only in case and still counts as existing, so the copy fails
  // and copy.wav keeps "wave".
  EXPECT_FALSE(PlatformCopyToNewFile((root_ + "/data/x.txt").c_str(), (root_ + "/Data/Sound/COPY.WAV").c_str()));
  EXPECT_EQ("wave", ReadFile((root_ + "/Data/Sound/copy.wav").c_str()));
  EXPECT_FALSE(PlatformCopyToNewFile((root_ + "/missing").c_str(), (root_ + "/Data/Sound/b.wav").c_str()));
  // A missing source and a folder source both fail without creating b.wav.
  EXPECT_FALSE(PlatformCopyToNewFile((root_ + "/Data/Sound").c_str(), (root_ + "/Data/Sound/b.wav").c_str()));
  std::vector<std::string> names;
  ASSERT_TRUE(PlatformListFolder((root_ + "/Data/Sound").c_str(), &names));
  EXPECT_EQ((std::vector<std::string>{"a.wav", "copy.wav"}), names);
}

// The file writer's seam holding a write at its first step (its temporary made) until let go.
std::mutex g_holdLock;
// g_holdLock guards both flags. g_holdChanged wakes the test when the write is held, and wakes the
// hook when it is let go.
std::condition_variable g_holdChanged;
bool g_writeHeld = false;
bool g_letGo = false;
// Every step but the temporary's creation passes straight through. At that step the hook announces
// the hold and blocks until g_letGo, keeping the temporary on disk. It must run off the test
// thread, since the test waits on it while it blocks.
bool HoldFirstStep(int step) {
  if (step != kFileStepTempCreated) return true;
  std::unique_lock<std::mutex> lock(g_holdLock);
  g_writeHeld = true;
  g_holdChanged.notify_all();
  g_holdChanged.wait(lock, [] { return g_letGo; });
  return true;
}

// The temporaries a killed whole-file write left go, of the names asked for only; a write this process is
// making keeps its temporary.
TEST_F(FileTest, StaleWriteTemporariesGoButAWriteInFlightKeepsItsOwn) {
  const std::string folder = root_ + "/Data/";
  // Of these, only Game_A.sav.tmp and Game_B.sav.tmp are stale temporaries of the asked names.
  // Other has the wrong prefix, the .ini one the wrong suffix, and game_D a prefix differing in
  // case; Game_E is a folder.
  WriteFile(folder + "Game_A.sav", "save");
  WriteFile(folder + "Game_A.sav.tmp", "half");
  WriteFile(folder + "Game_B.sav.tmp", "half");
  WriteFile(folder + "Other.sav.tmp", "not ours");
  WriteFile(folder + "Game_C.ini.tmp", "not ours");
  WriteFile(folder + "game_D.sav.tmp", "not ours");
  ASSERT_TRUE(std::filesystem::create_directory(folder + "Game_E.sav.tmp"));

  // The flags are globals that outlive one run of the test, so they start cleared here.
  g_writeHeld = false;
  g_letGo = false;
  PlatformSetFileWriteSeam(HoldFirstStep);
  const std::string busy = folder + "Game_F.sav";
  // The queued write runs in the background and stops inside the hook once its temporary exists.
  ASSERT_TRUE(PlatformQueueFileWrite(busy.c_str(), "new", 3));
  {
    // Waiting for the hold guarantees Game_F.sav.tmp is on disk before the cleanup runs.
    std::unique_lock<std::mutex> lock(g_holdLock);
    g_holdChanged.wait(lock, [] { return g_writeHeld; });
  }
  ASSERT_TRUE(std::filesystem::exists(busy + ".tmp"));

  // Exactly two go; Game_F.sav.tmp matches the names as well but belongs to the held write.
  EXPECT_EQ(PlatformRemoveStaleWriteTemporaries(folder.c_str(), "Game_", ".sav"), 2);
  EXPECT_TRUE(std::filesystem::exists(busy + ".tmp")) << "the write being made lost its temporary";
  {
    std::lock_guard<std::mutex> lock(g_holdLock);
    g_letGo = true;
  }
  // Notified after the lock is dropped; the hook rechecks g_letGo under the lock, so the wake
  // cannot be lost.
  g_holdChanged.notify_all();
  // Waits for the queued write to finish. Afterwards Game_F.sav holds "new" and its temporary is
  // gone from the listing.
  EXPECT_TRUE(PlatformFlushFileWrites(busy.c_str()));
  // Cleared so later writes in this process run without the hook.
  PlatformSetFileWriteSeam(nullptr);
  EXPECT_EQ(ReadFile(busy.c_str()), "new");
  std::vector<std::string> names;
  ASSERT_TRUE(PlatformListFolder(folder.c_str(), &names));
  EXPECT_EQ(names, (std::vector<std::string>{"Game_A.sav", "Game_C.ini.tmp", "Game_E.sav.tmp", "Game_F.sav", "Info",
                                             "Other.sav.tmp", "Sound", "game_D.sav.tmp"}));
  // A missing folder counts as nothing removed.
  EXPECT_EQ(PlatformRemoveStaleWriteTemporaries((root_ + "/missing").c_str(), "Game_", ".sav"), 0);
}

// The returned length excludes the terminator and matches strlen; the path is absolute and names
// this test program.
TEST(ModuleFileName, GivesThisExecutableOrZeroWhenTooSmall) {
  char path[MAX_PATH * 4];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof(path));
  ASSERT_GT(n, 0u);
  EXPECT_EQ(n, std::strlen(path));
  EXPECT_EQ('/', path[0]);
  EXPECT_NE(nullptr, std::strstr(path, "FileTest"));
  char tiny[4] = {'x', 'x', 'x', 'x'};
  // A 4-byte buffer is too small: the call returns 0 yet still ends the buffer with a terminator.
  EXPECT_EQ(0u, GetModuleFileNameA(nullptr, tiny, sizeof(tiny)));
  EXPECT_EQ('\0', tiny[3]);
}

// The last separator, of either kind, ends dir, and the last dot after it starts ext. So
// "archive.tar.rez" keeps "archive.tar" as its name, and ".hidden" is all extension.
TEST(SplitPath, SplitsFolderNameAndExtension) {
  struct Case {
    const char* path;
    const char* dir;
    const char* fname;
    const char* ext;
  } cases[] = {
      {"C:\\Games\\Tyco\\Tyco.exe", "C:\\Games\\Tyco\\", "Tyco", ".exe"},
      {"/usr/bin/game", "/usr/bin/", "game", ""},
      {"Save.dir/profile", "Save.dir/", "profile", ""},
      {"archive.tar.rez", "", "archive.tar", ".rez"},
      {".hidden", "", "", ".hidden"},
      {"folder\\", "folder\\", "", ""},
      {"a/b\\c.d", "a/b\\", "c", ".d"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    // drive starts as "?" so the check proves it is written empty for paths without a drive.
    char drive[_MAX_DRIVE] = "?", dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
    _splitpath(c.path, drive, dir, fname, ext);
    EXPECT_STREQ("", drive) << c.path;
    EXPECT_STREQ(c.dir, dir) << c.path;
    EXPECT_STREQ(c.fname, fname) << c.path;
    EXPECT_STREQ(c.ext, ext) << c.path;
  }
  char fname[_MAX_FNAME];
  // Null parts are skipped; only fname is written.
  _splitpath("x/y.z", nullptr, nullptr, fname, nullptr);
  EXPECT_STREQ("y", fname);

  // Each 600-character part is cut to fit its buffer: _MAX_DIR - 1, _MAX_FNAME - 1 and _MAX_EXT -
  // 1 characters plus a terminator.
  std::string longName(600, 'n');
  char dir[_MAX_DIR], ext[_MAX_EXT];
  _splitpath((longName + "/" + longName + "." + longName).c_str(), nullptr, dir, fname, ext);
  EXPECT_EQ(size_t(_MAX_DIR - 1), std::strlen(dir));
  EXPECT_EQ(size_t(_MAX_FNAME - 1), std::strlen(fname));
  EXPECT_EQ(size_t(_MAX_EXT - 1), std::strlen(ext));
}

}  // namespace
