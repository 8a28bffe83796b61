#include "platform/Win32Profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "RunFolder.h"
#include "platform/FileWriter.h"
#include "platform/ProfileRetry.h"
#include "platform/ProfileRewrite.h"
#include "platform/Win32File.h"
#include "platform/WriteFailures.h"
#include "platform/WriterThread.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class ProfileTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder = MakeRunFolderForTest("zek_profile_");
    path = (folder / "Settings.ini").string();
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  void WriteFile(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  std::string ReadFile() {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string Get(const char* section, const char* key, const char* def = "none") {
    char out[256];
    GetPrivateProfileStringA(section, key, def, out, sizeof out, path.c_str());
    return out;
  }

  std::filesystem::path folder;
  std::string path;
};

TEST_F(ProfileTest, ReadsValuesWithWindowsRules) {
  WriteFile("; comment\r\n[Misc]\r\n  NumUsers = 3  \r\nQuoted=\"a b \"\r\nHex=0x1F\r\nNeg=-12abc\r\nWord=abc\r\n"
            "[Net]\nHost=try1.srv5.scores.test\n");
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"misc", "NUMUSERS", "3"}, {"Misc", "Quoted", "a b "}, {"NET", "host", "try1.srv5.scores.test"},
      {"Misc", "Missing", "none"}, {"Nowhere", "NumUsers", "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(Get(c.section, c.key), c.expected) << c.section << "/" << c.key;
  EXPECT_EQ(Get("Misc", "Missing", "dflt  "), "dflt");
  EXPECT_EQ(GetPrivateProfileIntA("Misc", "NumUsers", 7, path.c_str()), 3u);
  EXPECT_EQ(GetPrivateProfileIntA("Misc", "Hex", 7, path.c_str()), 31u);
  EXPECT_EQ((int)GetPrivateProfileIntA("Misc", "Neg", 7, path.c_str()), -12);
  EXPECT_EQ(GetPrivateProfileIntA("Misc", "Word", 7, path.c_str()), 0u);
  EXPECT_EQ(GetPrivateProfileIntA("Misc", "Missing", 7, path.c_str()), 7u);
  EXPECT_EQ(GetPrivateProfileIntA("Misc", "NumUsers", 7, (folder / "none.ini").string().c_str()), 7u);
}

TEST_F(ProfileTest, CutsLongValuesAndListsNames) {
  WriteFile("[A]\r\nk1=0123456789\r\nk2=x\r\n[B]\r\n");
  char out[6];
  EXPECT_EQ(GetPrivateProfileStringA("A", "k1", "", out, sizeof out, path.c_str()), 5u);
  EXPECT_STREQ(out, "01234");
  char list[64];
  DWORD n = GetPrivateProfileStringA("A", nullptr, "", list, sizeof list, path.c_str());
  EXPECT_EQ(std::string(list, n + 1), std::string("k1\0k2\0\0", 7));
  n = GetPrivateProfileStringA(nullptr, nullptr, "", list, sizeof list, path.c_str());
  EXPECT_EQ(std::string(list, n + 1), std::string("A\0B\0\0", 5));
  EXPECT_EQ(GetPrivateProfileStringA("A", "k1", "", out, 0, path.c_str()), 0u);
}

TEST_F(ProfileTest, WritesReplacesAndDeletes) {
  ASSERT_TRUE(WritePrivateProfileStringA("Misc", "NumUsers", "2", path.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("User0", "Name", "Ann", path.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("misc", "Default", "x", path.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("MISC", "numusers", "4", path.c_str()));
  EXPECT_EQ(ReadFile(), "[Misc]\r\nnumusers=4\r\nDefault=x\r\n[User0]\r\nName=Ann\r\n");
  ASSERT_TRUE(WritePrivateProfileStringA("Misc", "Default", nullptr, path.c_str()));
  EXPECT_EQ(Get("Misc", "Default"), "none");
  ASSERT_TRUE(WritePrivateProfileStringA("user0", nullptr, nullptr, path.c_str()));
  EXPECT_EQ(ReadFile(), "[Misc]\r\nnumusers=4\r\n");
  EXPECT_TRUE(WritePrivateProfileStringA("Gone", "Key", nullptr, path.c_str()));
  EXPECT_FALSE(WritePrivateProfileStringA(nullptr, "Key", "v", path.c_str()));
  EXPECT_FALSE(WritePrivateProfileStringA("A", "Key", "v", (folder / "no" / "such.ini").string().c_str()));
}

TEST_F(ProfileTest, KeepsValuesOfMaximumLength) {
  std::string value(786431, 'q');
  value[0] = 'a';
  value.back() = 'z';
  ASSERT_TRUE(WritePrivateProfileStringA("Misc", "Scores0", value.c_str(), path.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("Misc", "After", "1", path.c_str()));
  std::string out(786432, '\0');
  DWORD n = GetPrivateProfileStringA("Misc", "Scores0", "", out.data(), (DWORD)out.size(), path.c_str());
  ASSERT_EQ(n, value.size());
  EXPECT_EQ(out.substr(0, n), value);
  EXPECT_EQ(Get("Misc", "After"), "1");
}

}  // namespace

TEST_F(ProfileTest, RefusesLineBreaksThatWouldAddLines) {
  WriteFile("[User0]\r\nName=Ann\r\n");
  const std::string before = ReadFile();
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"User0", "Name", "Bob\r\n[Misc]\r\nNumUsers=5"},
      {"User0", "Name", "Bob\nDisableWorldRecords=0"},
      {"User0", "Name", "Bob\r"},
      {"User0", "Na\nme", "Bob"},
      {"User0\r\n[Misc]", "Name", "Bob"},
      {"User0\n", "Name", nullptr},
      {"Us\rer0", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(WritePrivateProfileStringA(c.section, c.key, c.value, path.c_str()))
        << c.section << "/" << (c.key ? c.key : "(null)");
    EXPECT_EQ(ReadFile(), before);
  }
  EXPECT_EQ(Get("Misc", "NumUsers"), "none");
  EXPECT_EQ(Get("User0", "Name"), "Ann");
  ASSERT_TRUE(WritePrivateProfileStringA("User0", "Name", "Bob \"O'Neil\" ; [x]", path.c_str()));
  EXPECT_EQ(Get("User0", "Name"), "Bob \"O'Neil\" ; [x]") << "other characters still pass";
}

namespace {

// Each write goes through a temporary of its own: a name another writer (or a left-over) holds beside
// the file does not stop it, and nothing is left behind.
TEST_F(ProfileTest, AWriteNeverTakesAnotherWritersTemporary) {
  std::filesystem::create_directories(path + ".new");  // what a fixed temporary name would collide with
  std::ofstream(path + ".new.other", std::ios::binary) << "someone else's";
  ASSERT_TRUE(WritePrivateProfileStringA("Misc", "Key", "value", path.c_str()));
  EXPECT_EQ(Get("Misc", "Key"), "value");
  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 3u);  // the file, and the two names that were there before
}

// Two processes writing the same file at once: every line of the result is whole (no interleaving),
// and no temporary is left behind.
TEST_F(ProfileTest, TwoProcessesWritingAtOnceNeverMixTheirLines) {
  constexpr int kWrites = 150;
  pid_t children[2];
  for (int writer = 0; writer < 2; ++writer) {
    children[writer] = fork();
    ASSERT_GE(children[writer], 0);
    if (children[writer] == 0) {
      char key[32], value[64];
      for (int i = 0; i < kWrites; ++i) {
        std::snprintf(key, sizeof key, "Writer%iKey%i", writer, i % 10);
        std::snprintf(value, sizeof value, "%s-%i-%s", writer ? "BBBBBBBB" : "AAAAAAAA", i, "tail");
        WritePrivateProfileStringA(writer ? "Second" : "First", key, value, path.c_str());
      }
      _exit(0);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::string text = ReadFile();
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find("\r\n", pos);
    ASSERT_NE(end, std::string::npos) << "a line without its end";
    const std::string line = text.substr(pos, end - pos);
    const bool section = line == "[First]" || line == "[Second]";
    int writer = -1, key = -1, n = -1;
    char tail[8] = "";
    const bool entry =
        std::sscanf(line.c_str(), "Writer%dKey%d=%*8[AB]-%d-%4s", &writer, &key, &n, tail) == 4 &&
        std::string(tail) == "tail";
    EXPECT_TRUE(section || entry) << "torn line: " << line;
    pos = end + 2;
  }
  for (const auto& e : std::filesystem::directory_iterator(folder))
    EXPECT_EQ(e.path().filename().string().find(".new"), std::string::npos) << e.path();
}

}  // namespace

namespace {

// A section written whole replaces what the section held, keeps the rest of the file, and is one rewrite:
// the entries it drops are gone, the blank line before the next section stays.
TEST_F(ProfileTest, ASectionIsWrittenWholeInOneRewrite) {
  WriteFile("[Misc]\r\nNumUsers=1\r\n\r\n[User0]\r\nName=Old\r\nStale=1\r\n\r\n[Net]\r\nHost=h\r\n");
  const char pairs[] = "Name=New\0Plays=3\0";
  ASSERT_TRUE(WritePrivateProfileSectionA("User0", pairs, path.c_str()));
  EXPECT_EQ(ReadFile(), "[Misc]\r\nNumUsers=1\r\n\r\n[User0]\r\nName=New\r\nPlays=3\r\n\r\n[Net]\r\nHost=h\r\n");
  ASSERT_TRUE(WritePrivateProfileSectionA("User1", "A=b\0", path.c_str()));
  EXPECT_EQ(Get("User1", "A"), "b");
  // Refused entries leave the file as it was.
  const std::string before = ReadFile();
  for (const char* bad : {"NoEquals\0", "A=line\r\nbreak\0"}) {
    EXPECT_FALSE(WritePrivateProfileSectionA("User0", bad, path.c_str())) << bad;
    EXPECT_EQ(ReadFile(), before);
  }
  EXPECT_FALSE(WritePrivateProfileSectionA("User0", nullptr, path.c_str()));
  EXPECT_FALSE(WritePrivateProfileSectionA("Us\ner0", "A=b\0", path.c_str()));
}

// A writer killed at random instants of its section writes leaves the old section or the new one whole,
// never a mix, and its temporary behind; the start-up clean-up then removes the temporaries of writers
// no longer running and leaves alone those of running ones and names that are not temporaries.
TEST_F(ProfileTest, AKilledWriterLeavesAWholeSectionAndItsTemporaryIsRemovedAtTheNextStart) {
  // Large values make each write long enough to be caught in the middle.
  const std::string big(100000, 'v');
  auto pairsOf = [&](char tag) {
    std::string pairs;
    for (int key = 0; key < 8; ++key) pairs += "Key" + std::to_string(key) + "=" + tag + big + '\0';
    return pairs;
  };
  const std::string pairsA = pairsOf('A'), pairsB = pairsOf('B');
  ASSERT_TRUE(WritePrivateProfileSectionA("User0", pairsA.c_str(), path.c_str()));
  int leftBehind = 0;
  for (int round = 0; round < 4; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0;; ++i) WritePrivateProfileSectionA("User0", (i % 2 ? pairsA : pairsB).c_str(), path.c_str());
    }
    // Kill it while a temporary of its own exists, mid-write.
    const std::string prefix = path + ".new." + std::to_string(child) + ".";
    bool caught = false;
    for (int wait = 0; wait < 20000 && !caught; ++wait) {
      for (const auto& e : std::filesystem::directory_iterator(folder))
        caught |= e.path().string().compare(0, prefix.size(), prefix) == 0;
      if (!caught) usleep(100);
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    leftBehind += caught ? 1 : 0;
    // Every key of the section carries the same tag.
    char value[8];
    std::string tags;
    for (int key = 0; key < 8; ++key) {
      GetPrivateProfileStringA("User0", ("Key" + std::to_string(key)).c_str(), "", value, sizeof value, path.c_str());
      tags += value[0];
    }
    EXPECT_TRUE(tags == std::string(8, 'A') || tags == std::string(8, 'B')) << tags;
  }
  ASSERT_GT(leftBehind, 0) << "no write was caught in the middle";
  // What start-up must leave: this process's temporary, other names, a running process's temporary.
  std::ofstream(path + ".new." + std::to_string(getpid()) + ".7") << "mine";
  std::ofstream(path + ".new.other") << "not a temporary";
  std::ofstream(path + ".new.1.2x") << "not a temporary";
  std::ofstream(path + ".new.1.5") << "init's";
  size_t removedExpected = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    removedExpected += e.path().filename().string().find(".new.") != std::string::npos &&
                       e.path().filename().string() != "Settings.ini.new.other" &&
                       e.path().filename().string() != "Settings.ini.new.1.2x" &&
                       e.path().filename().string() != "Settings.ini.new.1.5" &&
                       e.path().filename().string() != "Settings.ini.new." + std::to_string(getpid()) + ".7";
  EXPECT_GT(removedExpected, 0u) << "no killed writer left its temporary";
  EXPECT_EQ(RemoveStaleProfileTemporaries(path.c_str()), static_cast<int>(removedExpected));
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(folder)) left.push_back(e.path().filename().string());
  std::vector<std::string> kept = {"Settings.ini", "Settings.ini.new." + std::to_string(getpid()) + ".7",
                                   "Settings.ini.new.1.2x", "Settings.ini.new.1.5", "Settings.ini.new.other"};
  std::sort(left.begin(), left.end());
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(left, kept);
}

}  // namespace

namespace {

// Where the seam stops the writer: at this step of the write with this number (counted from 1), or never.
int g_stopWrite = 0;
int g_stopStep = 0;
int g_writesSeen = 0;
bool StopAtChosenStep(int step) {
  if (step == kProfileStepTempCreated) ++g_writesSeen;
  return !(g_writesSeen == g_stopWrite && step == g_stopStep);
}

class ProfileSeamTest : public ProfileTest {
protected:
  void SetUp() override {
    ProfileTest::SetUp();
    g_stopWrite = g_stopStep = g_writesSeen = 0;
    PlatformSetProfileWriteSeam(StopAtChosenStep);
  }
  void TearDown() override {
    PlatformSetProfileWriteSeam(nullptr);
    ProfileTest::TearDown();
  }
  std::vector<std::string> Temporaries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      if (e.path().filename().string().find(".new.") != std::string::npos) names.push_back(e.path().string());
    return names;
  }
};

// Keys of one section and whole sections of others, set, replaced and deleted by one list: all of it in a
// single rewrite of the file, in order; a list holding one change the single calls refuse changes nothing.
TEST_F(ProfileSeamTest, AListOfChangesIsOneRewrite) {
  WriteFile("[Misc]\r\nNumUsers=2\r\nOther=kept\r\n\r\n[User0]\r\nName=Old\r\nStale=1\r\n[User1]\r\nName=Gone\r\n");
  const char pairs[] = "Name=New\0Plays=3\0";
  const ProfileChange changes[] = {
      {.section = "Misc", .key = "NumUsers", .value = "1", .pairs = nullptr},
      {.section = "Misc", .key = "DefaultUserGuid", .value = "AB-12", .pairs = nullptr},
      {.section = "User0", .key = nullptr, .value = nullptr, .pairs = pairs},
      {.section = "User1", .key = nullptr, .value = nullptr, .pairs = nullptr},
      {.section = "Misc", .key = "Missing", .value = nullptr, .pairs = nullptr},
      {.section = "User2", .key = nullptr, .value = nullptr, .pairs = "A=b\0"},
  };
  ASSERT_TRUE(WritePrivateProfileChangesA(changes, 6, path.c_str()));
  EXPECT_EQ(g_writesSeen, 1);
  EXPECT_EQ(ReadFile(),
            "[Misc]\r\nNumUsers=1\r\nOther=kept\r\nDefaultUserGuid=AB-12\r\n\r\n[User0]\r\nName=New\r\nPlays=3\r\n"
            "[User2]\r\nA=b\r\n");
  const std::string before = ReadFile();
  const ProfileChange refused[][2] = {
      {changes[0], {.section = "User0", .key = "Name", .value = "a\r\nb", .pairs = nullptr}},
      {changes[0], {.section = "User0", .key = nullptr, .value = nullptr, .pairs = "NoEquals\0"}},
      {changes[0], {.section = nullptr, .key = "Name", .value = "x", .pairs = nullptr}},
  };
  for (const auto& list : refused) {
    EXPECT_FALSE(WritePrivateProfileChangesA(list, 2, path.c_str()));
    EXPECT_EQ(ReadFile(), before);
  }
  EXPECT_FALSE(WritePrivateProfileChangesA(nullptr, 1, path.c_str()));
  EXPECT_FALSE(WritePrivateProfileChangesA(changes, 1, nullptr));
  // Nothing to change: no rewrite at all.
  EXPECT_TRUE(WritePrivateProfileChangesA(changes, 0, path.c_str()));
  EXPECT_TRUE(WritePrivateProfileChangesA(&changes[4], 1, path.c_str()));
  EXPECT_EQ(g_writesSeen, 1);
}

// A writer stopped at each step of its rewrite, as a kill there stops it: until the rename the file is the
// old one byte for byte and the temporary (empty, cut in half, whole) is left beside it; from the rename on
// it is the new one whole. The start-up clean-up removes such a temporary once its writer no longer runs,
// and the file then reads as it was.
TEST_F(ProfileSeamTest, AWriterStoppedAtAnyStepLeavesTheOldFileOrTheNewOneWhole) {
  const std::string old = "[Misc]\r\nNumUsers=1\r\n[User0]\r\nName=Old\r\nLevels=100\r\n";
  const std::string next = "[Misc]\r\nNumUsers=1\r\n[User0]\r\nName=New\r\nLevels=320\r\n";
  const ProfileChange change{.section = "User0", .key = nullptr, .value = nullptr, .pairs = "Name=New\0Levels=320\0"};
  struct Case {
    int step;
    bool replaced;
    size_t tempBytes;  // what the temporary holds; no temporary when the file was replaced
  } cases[] = {
      {kProfileStepTempCreated, false, 0},
      {kProfileStepHalfWritten, false, next.size() / 2},
      {kProfileStepAllWritten, false, next.size()},
      {kProfileStepSynced, false, next.size()},
      {kProfileStepRenamed, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    for (const std::string& temp : Temporaries()) std::filesystem::remove(temp);
    WriteFile(old);
    g_writesSeen = 0;
    g_stopWrite = 1;
    g_stopStep = c.step;
    EXPECT_FALSE(WritePrivateProfileChangesA(&change, 1, path.c_str()));
    EXPECT_EQ(ReadFile(), c.replaced ? next : old);
    const std::vector<std::string> temps = Temporaries();
    if (c.replaced) {
      EXPECT_TRUE(temps.empty());
      continue;
    }
    ASSERT_EQ(temps.size(), 1u);
    EXPECT_EQ(std::filesystem::file_size(temps[0]), c.tempBytes);
    // The writer is gone: its temporary carries the number of no running process (above any pid_max).
    const std::string dead = path + ".new.4194305.0";
    std::filesystem::rename(temps[0], dead);
    EXPECT_EQ(RemoveStaleProfileTemporaries(path.c_str()), 1);
    EXPECT_FALSE(std::filesystem::exists(dead));
    EXPECT_EQ(Get("User0", "Name"), "Old");
  }
  // Without the seam the same write goes through.
  PlatformSetProfileWriteSeam(nullptr);
  WriteFile(old);
  EXPECT_TRUE(WritePrivateProfileChangesA(&change, 1, path.c_str()));
  EXPECT_EQ(ReadFile(), next);
  EXPECT_TRUE(Temporaries().empty());
}

// Threads of one process writing keys and whole sections of the same file at once: each read-change-write
// waits for the others, so no key written is lost to a section rewritten from an older reading of the file.
TEST_F(ProfileTest, KeyAndSectionWritersOfOneProcessTakeTurns) {
  constexpr int kWrites = 120;
  std::thread keys([this] {
    for (int i = 0; i < kWrites; ++i)
      WritePrivateProfileStringA("Keys", ("Key" + std::to_string(i)).c_str(), "1", path.c_str());
  });
  std::thread sections([this] {
    for (int i = 0; i < kWrites; ++i)
      WritePrivateProfileSectionA("Whole", ("Round=" + std::to_string(i) + '\0').c_str(), path.c_str());
  });
  keys.join();
  sections.join();
  int lost = 0;
  for (int i = 0; i < kWrites; ++i) lost += Get("Keys", ("Key" + std::to_string(i)).c_str()) == "1" ? 0 : 1;
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(Get("Whole", "Round"), std::to_string(kWrites - 1));
}

}  // namespace

namespace {

// A writer held at the first step of its rewrite until the test lets it go, as a disk that takes long.
std::mutex g_holdLock;
std::condition_variable g_holdChanged;
bool g_holding = false;
int g_heldWrites = 0;
bool HoldFirstStep(int step) {
  if (step != kProfileStepTempCreated) return true;
  std::unique_lock<std::mutex> lock(g_holdLock);
  ++g_heldWrites;
  g_holdChanged.notify_all();
  g_holdChanged.wait(lock, [] { return !g_holding; });
  return true;
}

// Changes queued while the writer is stuck on the disk leave the caller at once, are read back at once by
// the process, and reach the file in order when the writer goes on; a flush waits for them.
TEST_F(ProfileTest, QueuedChangesNeverWaitForTheDiskAndAreReadAtOnce) {
  WriteFile("[Misc]\r\nKept=1\r\n");
  {
    std::lock_guard<std::mutex> lock(g_holdLock);
    g_holding = true;
    g_heldWrites = 0;
  }
  PlatformSetProfileWriteSeam(HoldFirstStep);
  const ProfileChange first[] = {{.section = "Misc", .key = "A", .value = "1", .pairs = nullptr},
                                 {.section = "User0", .key = nullptr, .value = nullptr, .pairs = "Name=Ann\0"}};
  ASSERT_TRUE(QueuePrivateProfileChangesA(first, 2, path.c_str()));
  {
    std::unique_lock<std::mutex> lock(g_holdLock);
    g_holdChanged.wait(lock, [] { return g_heldWrites == 1; });
  }
  // The writer is stuck inside its rewrite; these return all the same.
  const ProfileChange second{.section = "Misc", .key = "A", .value = "2", .pairs = nullptr};
  ASSERT_TRUE(QueuePrivateProfileChangesA(&second, 1, path.c_str()));
  const ProfileChange refused{.section = "Misc", .key = "B", .value = "x\ny", .pairs = nullptr};
  EXPECT_FALSE(QueuePrivateProfileChangesA(&refused, 1, path.c_str()));
  EXPECT_EQ(Get("Misc", "A"), "2");
  EXPECT_EQ(Get("User0", "Name"), "Ann");
  EXPECT_EQ(Get("Misc", "Kept"), "1");
  EXPECT_EQ(ReadFile(), "[Misc]\r\nKept=1\r\n");
  {
    std::lock_guard<std::mutex> lock(g_holdLock);
    g_holding = false;
    g_holdChanged.notify_all();
  }
  EXPECT_TRUE(FlushPrivateProfileWrites(path.c_str()));
  PlatformSetProfileWriteSeam(nullptr);
  EXPECT_EQ(ReadFile(), "[Misc]\r\nKept=1\r\nA=2\r\n[User0]\r\nName=Ann\r\n");
  EXPECT_EQ(Get("Misc", "B"), "none");
}

// Inside a read batch every read answers from one parse of the file: a file changed behind it is seen only
// after the batch. Outside one, reads see the file as it is.
TEST_F(ProfileTest, AReadBatchAnswersFromOneParseOfTheFile) {
  WriteFile("[Misc]\r\nA=old\r\nB=old\r\n");
  {
    CProfileReadBatch batch(path.c_str());
    EXPECT_EQ(Get("Misc", "A"), "old");
    WriteFile("[Misc]\r\nA=new\r\nB=new\r\nC=new\r\n");
    EXPECT_EQ(Get("Misc", "B"), "old");
    EXPECT_EQ(Get("Misc", "C"), "none");
    EXPECT_EQ(GetPrivateProfileIntA("Misc", "C", 7, path.c_str()), 7u);
  }
  EXPECT_EQ(Get("Misc", "B"), "new");
  EXPECT_EQ(Get("Misc", "C"), "new");
}

}  // namespace

namespace {

// A folder that cannot be written into while a file stands in its place, as a disk that refuses does: the
// settings file lives in it, so every rewrite fails until the folder is made.
class RefusingDiskTest : public ProfileTest {
protected:
  void SetUp() override {
    ProfileTest::SetUp();
    PlatformResetWriteFailures();
    inside = folder / "data";
    std::ofstream(inside, std::ios::binary) << "not a folder";
    path = (inside / "Settings.ini").string();
  }
  void TearDown() override {
    FlushPrivateProfileWrites(nullptr);
    PlatformResetWriteFailures();
    ProfileTest::TearDown();
  }
  void DiskComesBack() {
    std::filesystem::remove(inside);
    std::filesystem::create_directories(inside);
  }
  std::filesystem::path inside;
};

// Thousands of changes of a few keys and sections while every rewrite fails: what the process holds for the file
// stays bounded by the keys changed, reads answer the latest values all along, a synchronous write fails
// leaving no change, and once the disk takes writes again the file holds the last value of each key.
TEST_F(RefusingDiskTest, ChangesWhileRewritesFailStayBoundedAndTheLastOfEachReachesTheDisk) {
  constexpr int kRounds = 6000;
  const char* const sections[] = {"Misc", "User0", "User1"};
  const char* const keys[] = {"A", "B", "C", "D"};
  std::map<std::string, std::map<std::string, std::string>> model;  // what the file is to hold
  for (int i = 0; i < kRounds; ++i) {
    const char* section = sections[i % 3];
    const char* key = keys[(i / 3) % 4];
    const std::string value = std::to_string(i);
    ProfileChange change{.section = section, .key = key, .value = value.c_str(), .pairs = nullptr};
    std::string pairs;
    if (i % 97 == 0) {
      // The whole section at once, as the profiles are written.
      pairs = std::string("A=whole") + value + '\0' + "Z=z" + '\0';
      change = {.section = section, .key = nullptr, .value = nullptr, .pairs = pairs.c_str()};
      model[section] = {{"A", "whole" + value}, {"Z", "z"}};
    } else if (i % 89 == 0) {
      change.value = nullptr;
      model[section].erase(key);
    } else if (i % 1009 == 0) {
      change.key = nullptr;
      change.value = nullptr;
      model.erase(section);
    } else {
      model[section][key] = value;
    }
    ASSERT_TRUE(QueuePrivateProfileChangesA(&change, 1, path.c_str())) << i;
  }
  size_t batches = 0;
  const size_t changes = PlatformProfilePendingChanges(path.c_str(), &batches);
  EXPECT_LE(changes, 2u * 3u * (1u + 4u)) << "changes kept while the disk refuses";
  EXPECT_LE(batches, 2u);
  EXPECT_GT(batches, 0u);
  // The flush tries at once: a retry the last failed try posted does not put it off.
  const auto flushBegan = std::chrono::steady_clock::now();
  EXPECT_FALSE(FlushPrivateProfileWrites(path.c_str()));
  EXPECT_LT(std::chrono::steady_clock::now() - flushBegan, std::chrono::seconds(4));
  EXPECT_TRUE(PlatformWritesFailing());
  const std::vector<WriteFailureNote> notes = PlatformTakeWriteFailures();
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes.back().path, path);
  // A synchronous write in the meantime fails and leaves nothing of its own.
  EXPECT_FALSE(WritePrivateProfileStringA("Misc", "Sync", "1", path.c_str()));
  EXPECT_EQ(Get("Misc", "Sync"), "none");
  const auto check = [&](const char* when) {
    for (const char* section : sections)
      for (const char* key : {"A", "B", "C", "D", "Z"}) {
        const auto at = model.find(section);
        const bool held = at != model.end() && at->second.count(key) != 0;
        EXPECT_EQ(Get(section, key), held ? at->second.at(key) : "none") << when << " " << section << "/" << key;
      }
  };
  check("while failing");
  DiskComesBack();
  EXPECT_TRUE(FlushPrivateProfileWrites(path.c_str()));
  EXPECT_EQ(PlatformProfilePendingChanges(path.c_str(), nullptr), 0u);
  EXPECT_FALSE(PlatformWritesFailing());
  check("on the disk");
  EXPECT_EQ(Get("Misc", "Sync"), "none");
}

// The delay before a failed rewrite is tried again grows while it keeps failing, and a try a flush or the
// writer's close ran ahead of its time posts none.
TEST(ProfileRetry, DelaysGrowToAMinuteAndATryRunEarlyPostsNone) {
  struct Case {
    int failures;
    bool early;
    uint32_t delayMs;
  } cases[] = {{1, false, 5000}, {2, false, 10000}, {3, false, 20000}, {4, false, 40000},
               {5, false, 60000}, {500, false, 60000}, {1, true, 0}, {7, true, 0}, {0, false, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(profile::RetryDelayMs(c.failures, c.early), c.delayMs) << c.failures << (c.early ? " early" : "");
}

// A process whose settings cannot be written ends at once when it exits: the writer runs the waiting retry then,
// and that failed try posts no other for the exit to wait for. The process is this test run again on its own.
TEST_F(RefusingDiskTest, AProcessExitsAtOnceWhileItsSettingsCannotBeWritten) {
  if (std::getenv("ZEK_PROFILE_EXIT_CHILD") != nullptr) {
    const ProfileChange change{.section = "Misc", .key = "A", .value = "1", .pairs = nullptr};
    if (!QueuePrivateProfileChangesA(&change, 1, path.c_str())) std::_Exit(2);
    for (int wait = 0; wait < 2000 && !PlatformWritesFailing(); ++wait) usleep(1000);
    std::exit(PlatformWritesFailing() ? 0 : 3);
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("ZEK_PROFILE_EXIT_CHILD", "1", 1);
    execl("/proc/self/exe", "/proc/self/exe", "--gtest_filter=RefusingDiskTest.AProcessExitsAtOnce*", nullptr);
    _exit(4);
  }
  int status = 0;
  pid_t ended = 0;
  for (int wait = 0; wait < 800 && ended == 0; ++wait) {
    ended = waitpid(child, &status, WNOHANG);
    if (ended == 0) usleep(10000);
  }
  if (ended == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  ASSERT_NE(ended, 0) << "still running 8 s after it started";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace

namespace {

// This test program run again as a child process on the one case filter names, with env set to value: as the user
// "nobody" when asNobody (a test run as root reads every file). Its exit status, or -1 when it still ran 20 s on
// (it is then killed).
int RunAgainAsAChild(const char* filter, const char* env, const std::string& value, bool asNobody) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (asNobody && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(5);
    setenv(env, value.c_str(), 1);
    const std::string only = std::string("--gtest_filter=") + filter;
    execl("/proc/self/exe", "/proc/self/exe", only.c_str(), nullptr);
    _exit(4);
  }
  int status = 0;
  for (int wait = 0; wait < 2000; ++wait) {
    if (waitpid(child, &status, WNOHANG) == child) return status;
    usleep(10000);
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return -1;
}

// A settings file that is there but that this process cannot read, as a run of the game under another account
// leaves it (its owner's, mode 0600): it reads as empty, and no write replaces it, so the profiles it holds are
// not lost to those this process knows; each write fails as unreadable (not as a disk that refuses), and the file
// stays byte for byte. The process is this test run again on its own, as "nobody" when the test runs as root.
TEST_F(ProfileTest, AFileThatCannotBeReadIsNeverWrittenOver) {
  if (const char* file = std::getenv("ZEK_PROFILE_UNREADABLE_CHILD")) {
    path = file;
    EXPECT_EQ(Get("User0", "Name"), "none");
    // What a start of the game writes with no profile read: its default profile.
    const ProfileChange changes[] = {{.section = "Misc", .key = "NumUsers", .value = "1", .pairs = nullptr},
                                     {.section = "User0", .key = nullptr, .value = nullptr, .pairs = "Name=Default\0"}};
    EXPECT_TRUE(QueuePrivateProfileChangesA(changes, 2, path.c_str()));
    EXPECT_FALSE(FlushPrivateProfileWrites(path.c_str()));
    EXPECT_FALSE(WritePrivateProfileStringA("Misc", "DefaultUserGuid", "x", path.c_str()));
    EXPECT_EQ(PlatformFailingWrites(WriteNoteKind::kUnreadable), std::vector<std::string>{path});
    EXPECT_FALSE(PlatformWritesFailing(WriteNoteKind::kRefused));
    for (const WriteFailureNote& note : PlatformTakeWriteFailures())
      EXPECT_EQ(note.kind, WriteNoteKind::kUnreadable) << note.what;
    return;
  }
  const std::string text = "[Misc]\r\nNumUsers=1\r\n[User0]\r\nName=Ann\r\nAllLevelStatus=03331\r\n";
  WriteFile(text);
  const bool root = geteuid() == 0;
  // Another user's file for the child; a process that is not root cannot read mode 000 either.
  ASSERT_EQ(chmod(path.c_str(), root ? 0600 : 0), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
  const int status = RunAgainAsAChild("ProfileTest.AFileThatCannotBeReadIsNeverWrittenOver",
                                      "ZEK_PROFILE_UNREADABLE_CHILD", path, root);
  EXPECT_TRUE(status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  chmod(path.c_str(), 0600);
  EXPECT_EQ(ReadFile(), text) << "the file that could not be read was written over";
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"Settings.ini"});
}

// A file found unreadable stays unwritten for the rest of the run even once it can be read: what the process
// changed meanwhile was changed without what the file holds, and would replace it. A run started anew (the
// writer closed and opened again) reads it afresh and writes it.
TEST_F(ProfileTest, AFileFoundUnreadableIsNotWrittenOnceItCanBeReadAgain) {
  const std::string text = "[Misc]\r\nNumUsers=1\r\n[User0]\r\nName=Ann\r\n";
  WriteFile(text);
  PlatformResetWriteFailures();
  PlatformSetProfileReadRefused(path.c_str());
  EXPECT_EQ(Get("User0", "Name"), "none");
  PlatformSetProfileReadRefused(nullptr);
  const ProfileChange change{.section = "User0", .key = nullptr, .value = nullptr, .pairs = "Name=Default\0"};
  ASSERT_TRUE(QueuePrivateProfileChangesA(&change, 1, path.c_str()));
  EXPECT_FALSE(FlushPrivateProfileWrites(path.c_str()));
  EXPECT_EQ(ReadFile(), text) << "the file found unreadable was written over";
  EXPECT_EQ(PlatformFailingWrites(WriteNoteKind::kUnreadable), std::vector<std::string>{path});

  EXPECT_FALSE(PlatformCloseFileWrites(kFileWritesCloseMs, nullptr));
  PlatformReopenFileWrites();
  PlatformResetWriteFailures();
  EXPECT_EQ(Get("User0", "Name"), "Ann");
  EXPECT_TRUE(WritePrivateProfileStringA("User0", "Levels", "3", path.c_str()));
  EXPECT_EQ(ReadFile(), text + "Levels=3\r\n");
}

// The disk as the seam makes it, for the tests of tries, flushes and closes: it counts the rewrites that reach it,
// holds each at its first step while told to, and refuses or takes each as it stood when the rewrite reached it.
struct SeamDisk {
  std::mutex lock;
  std::condition_variable changed;
  bool refuses = false;
  bool holds = false;
  int tries = 0;
};
SeamDisk g_disk;

bool DiskAsTheSeamMakesIt(int step) {
  if (step != kProfileStepTempCreated) return true;
  std::unique_lock<std::mutex> lock(g_disk.lock);
  ++g_disk.tries;
  const bool refuses = g_disk.refuses;
  g_disk.changed.notify_all();
  g_disk.changed.wait(lock, [] { return !g_disk.holds; });
  return !refuses;
}

class SeamDiskTest : public ProfileTest {
protected:
  void SetUp() override {
    ProfileTest::SetUp();
    PlatformResetWriteFailures();
    Disk(false, false);
    std::lock_guard<std::mutex> hold(g_disk.lock);
    g_disk.tries = 0;
    PlatformSetProfileWriteSeam(DiskAsTheSeamMakesIt);
  }
  void TearDown() override {
    Disk(false, false);
    FlushPrivateProfileWrites(nullptr);
    PlatformSetProfileWriteSeam(nullptr);
    PlatformResetWriteFailures();
    ProfileTest::TearDown();
  }
  static void Disk(bool refuses, bool holds) {
    std::lock_guard<std::mutex> hold(g_disk.lock);
    g_disk.refuses = refuses;
    g_disk.holds = holds;
    g_disk.changed.notify_all();
  }
  static int Tries() {
    std::lock_guard<std::mutex> hold(g_disk.lock);
    return g_disk.tries;
  }
  static bool WaitForTries(int count) {
    std::unique_lock<std::mutex> lock(g_disk.lock);
    return g_disk.changed.wait_for(lock, std::chrono::seconds(20), [count] { return g_disk.tries >= count; });
  }
  // Whether a rewrite of file waits in the writer, not begun; waited for a while.
  static bool RewriteWaits(const std::string& file) {
    const std::string key = profile::WriterKeyOf(platform_writer::KeyPath(file.c_str()));
    for (int wait = 0; wait < 5000; ++wait) {
      if (platform_writer::Waiting(key)) return true;
      usleep(1000);
    }
    return false;
  }
};

// A flush that comes while a try of the file is still running, a try that found the disk refusing just before
// the disk took writes again, makes a try of its own: it answers true with the change on the disk, never from the
// try made before it began (that try's retry would come a minute later).
TEST_F(SeamDiskTest, AFlushWhileAFailedTryStillRunsAnswersFromATryOfItsOwn) {
  WriteFile("[Misc]\r\nA=0\r\n");
  Disk(true, true);
  const ProfileChange change{.section = "Misc", .key = "A", .value = "1", .pairs = nullptr};
  ASSERT_TRUE(QueuePrivateProfileChangesA(&change, 1, path.c_str()));
  ASSERT_TRUE(WaitForTries(1));
  Disk(false, true);
  const std::string file = path;
  std::future<BOOL> flushed =
      std::async(std::launch::async, [file] { return FlushPrivateProfileWrites(file.c_str()); });
  // The held try ends once the flush has posted its own (or, should it post none, after a while).
  RewriteWaits(path);
  Disk(false, false);
  ASSERT_EQ(flushed.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_TRUE(flushed.get()) << PlatformProfilePendingChanges(path.c_str(), nullptr)
                             << " changes left waiting though the disk takes writes";
  EXPECT_EQ(ReadFile(), "[Misc]\r\nA=1\r\n");
  EXPECT_EQ(PlatformProfilePendingChanges(path.c_str(), nullptr), 0u);
}

// A try that a flush asked for and that fails leaves no other behind: the process makes no further attempt on the
// disk by itself, not even at its exit (the writer's close, as the game's shut-down makes it), until a change or
// a flush asks again. Whoever asked was told.
TEST_F(SeamDiskTest, ATryAFlushAskedForThatFailsLeavesNoOtherBehind) {
  WriteFile("[Misc]\r\nA=0\r\n");
  Disk(true, false);
  const ProfileChange change{.section = "Misc", .key = "A", .value = "1", .pairs = nullptr};
  ASSERT_TRUE(QueuePrivateProfileChangesA(&change, 1, path.c_str()));
  ASSERT_TRUE(WaitForTries(1));
  EXPECT_FALSE(FlushPrivateProfileWrites(path.c_str()));
  EXPECT_EQ(Tries(), 2) << "the change's try and the flush's";
  std::vector<std::string> unsaved;
  EXPECT_FALSE(PlatformCloseFileWrites(kFileWritesCloseMs, &unsaved));
  PlatformReopenFileWrites();
  EXPECT_EQ(Tries(), 2) << "the writer tried the file again after the try a flush asked for failed";
  EXPECT_EQ(unsaved, std::vector<std::string>{path});
  EXPECT_EQ(ReadFile(), "[Misc]\r\nA=0\r\n");
}

// A synchronous write made on another thread ends, answering FALSE, when the writer closes before its rewrite
// ended: whether that rewrite waited behind another file's, stuck in the disk (the close drops it), or was stuck
// in the disk itself (the close abandons it). Nothing of it lands, even once the disk answers.
TEST_F(SeamDiskTest, ASynchronousWriteOnAnotherThreadEndsFalseWhenTheWriterCloses) {
  const std::string other = (folder / "Other.ini").string();
  struct Case {
    const char* name;
    bool behindAnother;
  } cases[] = {{"its rewrite waited behind another", true}, {"its rewrite was stuck in the disk", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("[Misc]\r\nA=0\r\n");
    {
      std::lock_guard<std::mutex> hold(g_disk.lock);
      g_disk.tries = 0;
    }
    Disk(false, true);
    const ProfileChange change{.section = "Misc", .key = "A", .value = "1", .pairs = nullptr};
    if (c.behindAnother) {
      ASSERT_TRUE(QueuePrivateProfileChangesA(&change, 1, other.c_str()));
      ASSERT_TRUE(WaitForTries(1));
    }
    auto answer = std::make_shared<std::promise<BOOL>>();
    std::future<BOOL> answered = answer->get_future();
    std::thread writer(
        [answer, file = path] { answer->set_value(WritePrivateProfileStringA("Misc", "A", "1", file.c_str())); });
    if (c.behindAnother)
      EXPECT_TRUE(RewriteWaits(path));
    else
      ASSERT_TRUE(WaitForTries(1));
    EXPECT_FALSE(PlatformCloseFileWrites(200, nullptr));
    const bool ended = answered.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // The disk answers the rewrite the close abandoned.
    Disk(false, false);
    if (!ended) {
      writer.detach();
      ADD_FAILURE() << "the synchronous write still waits 10 s after the writer closed";
    } else {
      writer.join();
      EXPECT_FALSE(answered.get());
    }
    PlatformReopenFileWrites();
    EXPECT_EQ(ReadFile(), "[Misc]\r\nA=0\r\n");
    EXPECT_EQ(Get("Misc", "A"), "0");
  }
}

}  // namespace

namespace {

// The bytes of a UTF-16 text after its byte-order mark.
std::string Utf16(const std::u16string& text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

// Files in UTF-16 of either byte order and with CR-only lines, as other editors save them: their keys read (UTF-16
// names as the game's UTF-8), and a write keeps the file's form. A file that cannot be written back as it was read
// (UTF-16 cut in the middle of a unit, or holding a lone surrogate) reads as far as it goes; its first write keeps
// it byte for byte beside itself and then writes what was read, in its form, so what is set is saved and no
// failure is told. A later write finds the file sound and keeps no other copy.
TEST_F(ProfileTest, UTF16AndCROnlyFilesReadAndKeepTheirForm) {
  struct Case {
    const char* name;
    std::string before;  // the file as made by hand
    std::string after;   // the file after Misc/Num is set to 4
    bool kept;           // the file as it was is kept beside it
  } cases[] = {
      {"8-bit, CR only", "[Misc]\rName=Zo\xC3\xAB\rNum=3\r", "[Misc]\rName=Zo\xC3\xAB\rNum=4\r", false},
      {"UTF-16 LE, CR LF", Utf16(u"[Misc]\r\nName=Zo\u00EB\r\nNum=3\r\n", false),
       Utf16(u"[Misc]\r\nName=Zo\u00EB\r\nNum=4\r\n", false), false},
      {"UTF-16 BE, LF", Utf16(u"[Misc]\nName=Zo\u00EB\nNum=3", true),
       Utf16(u"[Misc]\r\nName=Zo\u00EB\r\nNum=4\r\n", true), false},
      {"UTF-16 LE, CR only", Utf16(u"[Misc]\rName=Zo\u00EB\rNum=3\r", false),
       Utf16(u"[Misc]\rName=Zo\u00EB\rNum=4\r", false), false},
      {"UTF-16 LE cut in a unit", Utf16(u"[Misc]\r\nName=Zo\u00EB\r\nNum=3\r\n", false) + "\x0A",
       Utf16(u"[Misc]\r\nName=Zo\u00EB\r\nNum=4\r\n", false), true},
      {"UTF-16 BE with a lone surrogate", Utf16(u"[Misc]\r\nName=Zo\u00EB\r\nNum=3\r\nBad=\xD800x\r\n", true),
       Utf16(u"[Misc]\r\nName=Zo\u00EB\r\nNum=4\r\nBad=\uFFFDx\r\n", true), true},
  };
  const std::string copy = path + ".damaged.bak";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(copy);
    PlatformResetWriteFailures();
    WriteFile(c.before);
    EXPECT_EQ(Get("Misc", "Name"), "Zo\xC3\xAB");
    EXPECT_EQ(GetPrivateProfileIntA("Misc", "Num", 0, path.c_str()), 3u);
    EXPECT_TRUE(WritePrivateProfileStringA("Misc", "Num", "4", path.c_str()));
    EXPECT_EQ(ReadFile(), c.after);
    EXPECT_EQ(GetPrivateProfileIntA("Misc", "Num", 0, path.c_str()), 4u);
    EXPECT_FALSE(PlatformWritesFailing()) << "a failure told where the disk took the file";
    ASSERT_EQ(std::filesystem::exists(copy), c.kept);
    if (!c.kept) continue;
    std::ifstream in(copy, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.before) << "the copy is not the file as it was";
    const std::vector<WriteFailureNote> notes = PlatformTakeWriteFailures();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].kind, WriteNoteKind::kKeptCopy);
    EXPECT_NE(notes[0].what.find(copy), std::string::npos) << notes[0].what;
    // The file is sound now: a later write keeps no other copy.
    EXPECT_TRUE(WritePrivateProfileStringA("Misc", "Num", "5", path.c_str()));
    EXPECT_EQ(GetPrivateProfileIntA("Misc", "Num", 0, path.c_str()), 5u);
    EXPECT_FALSE(std::filesystem::exists(path + ".damaged.2.bak"));
    EXPECT_TRUE(PlatformTakeWriteFailures().empty());
  }
}

}  // namespace
