/*
 * Tests CLogFile's Init, Printf and Term cycle and the StartLogFile and StopLogFile pair that
 * drive the global g_LogFile. Each test gets its own temporary folder named after the test plus a
 * random number. TearDown first terminates g_LogFile, so a test that started the global log leaves
 * it stopped before the folder is deleted. Files are read back byte for byte to check exactly what
 * was written, and when.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/LogFile.h"
#include "platform/Win32Debug.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder per test, removed afterwards.
class LogFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The random suffix keeps repeated or parallel runs of the same test out of each other's
    // folders.
    std::random_device rd;
    m_dir = fs::temp_directory_path() /
            (std::string("zeklog_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
             std::to_string(rd()));
    fs::create_directories(m_dir);
  }
  void TearDown() override {
    g_LogFile.Term();
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    fs::remove_all(m_dir, ec);
  }

  std::string PathOf(const char* name) const { return (m_dir / name).string(); }
  // The trailing slash is needed because StartLogFile takes a folder and joins the log file name
  // to it.
  std::string Folder() const { return m_dir.string() + "/"; }

  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  static void WriteAll(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }

  fs::path m_dir;
};

}  // namespace

// The third Init argument keeps an in-memory copy, as the non-null GetMemoryCopy shows. The
// refused second Init changes neither the path nor that copy, and never creates its file.
TEST_F(LogFileTest, SecondInitIsRefusedAndChangesNothing) {
  CLogFile log;
  std::string first = PathOf("first.log");
  ASSERT_TRUE(log.Init(first.c_str(), false, true));
  EXPECT_FALSE(log.Init(PathOf("second.log").c_str(), true, false));
  EXPECT_EQ(first, log.GetPath());
  EXPECT_NE(nullptr, log.GetMemoryCopy());
  EXPECT_TRUE(log.Printf("line %d\n", 1));
  log.Term();
  EXPECT_EQ("line 1\n", ReadAll(first));
  EXPECT_FALSE(fs::exists(PathOf("second.log")));
}

TEST_F(LogFileTest, PrintfOutsideInitAndTermWritesNothing) {
  CLogFile log;
  std::string path = PathOf("a.log");
  EXPECT_FALSE(log.Printf("before\n"));
  ASSERT_TRUE(log.Init(path.c_str(), true, false));
  EXPECT_TRUE(log.Printf("during\n"));
  log.Term();
  EXPECT_FALSE(log.Printf("after\n"));
  EXPECT_EQ("during\n", ReadAll(path));
  // A terminated log can be started again; it appends.
  ASSERT_TRUE(log.Init(path.c_str(), true, false));
  EXPECT_TRUE(log.Printf("again\n"));
  log.Term();
  EXPECT_EQ("during\nagain\n", ReadAll(path));
}

// The file is reread through a separate stream after every call, so each line must already be on
// disk when Printf returns.
TEST_F(LogFileTest, EachLineIsInTheFileWhenPrintfReturns) {
  CLogFile log;
  std::string path = PathOf("flush.log");
  ASSERT_TRUE(log.Init(path.c_str(), true, false));
  std::string expected;
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(log.Printf("line %d of %s\n", i, "five"));
    expected += "line " + std::to_string(i) + " of five\n";
    EXPECT_EQ(expected, ReadAll(path));
  }
  // Finished text is written unchanged when passed through "%s".
  ASSERT_TRUE(log.Printf("%s", "100% done\n"));
  EXPECT_EQ(expected + "100% done\n", ReadAll(path));
}

// A file that cannot be opened still leaves the log initialised: Printf succeeds and the text
// reaches the memory copy. A null path gives an empty GetPath.
TEST_F(LogFileTest, FailedOpenStillInitialises) {
  CLogFile log;
  std::string path = PathOf("missing/folder/x.log");
  ASSERT_TRUE(log.Init(path.c_str(), true, true));
  EXPECT_TRUE(log.Printf("kept %s\n", "in memory"));
  EXPECT_STREQ("kept in memory\n", log.GetMemoryCopy());
  EXPECT_FALSE(fs::exists(path));
  CLogFile noPath;
  EXPECT_TRUE(noPath.Init(nullptr, false, false));
  EXPECT_STREQ("", noPath.GetPath());
  EXPECT_TRUE(noPath.Printf("nowhere\n"));
}

// The memory copy holds only the latest Printf. The 20000-character text is cut to kMemoryCopySize
// - 1 characters plus a terminator, while the file gets it whole. After Term the copy is gone.
TEST_F(LogFileTest, MemoryCopyHoldsOnlyTheLatestTextWithinItsSize) {
  CLogFile log;
  ASSERT_TRUE(log.Init(PathOf("m.log").c_str(), false, true));
  log.Printf("first %d\n", 1);
  log.Printf("second\n");
  EXPECT_STREQ("second\n", log.GetMemoryCopy());
  std::string longText(20000, 'x');
  EXPECT_TRUE(log.Printf("%s", longText.c_str()));
  EXPECT_EQ(std::string(CLogFile::kMemoryCopySize - 1, 'x'), log.GetMemoryCopy());
  log.Term();
  EXPECT_EQ(nullptr, log.GetMemoryCopy());
  EXPECT_EQ("first 1\nsecond\n" + longText, ReadAll(PathOf("m.log")));
}

// Init still succeeds with a 300-character name, but no path is kept and nothing is created in the
// folder.
TEST_F(LogFileTest, LongPathIsRefusedNotCut) {
  CLogFile log;
  std::string path = Folder() + std::string(300, 'p');
  ASSERT_TRUE(log.Init(path.c_str(), false, false));
  EXPECT_STREQ("", log.GetPath());
  EXPECT_TRUE(log.Printf("nowhere\n"));
  log.Term();
  EXPECT_TRUE(fs::is_empty(m_dir));
}

// Debug hook that appends each line to the vector passed as user.
static void KeepDebugLine(const char* text, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(text); }

// A log path past the limit would be cut to another file's name, and that file deleted: the path is
// refused, nothing is deleted or created, and the debug output says why.
TEST_F(LogFileTest, StartRefusesAPathPastTheLimitAndDeletesNothing) {
  const std::string folder = Folder();
  // With folder plus base exactly kMaxPath long, adding ".log" goes past the limit. Cutting the
  // name to kMaxPath yields folder plus base, the existing file written below.
  const std::string base(CLogFile::kMaxPath - folder.size(), 'g');  // folder + base is exactly the limit
  const std::string exe = "/opt/games/" + base + ".exe";
  const std::string cut = (folder + base + ".log").substr(0, CLogFile::kMaxPath);
  WriteAll(cut, "someone's file\n");
  std::vector<std::string> lines;
  // The hook is installed only around the call and removed before the local vector goes out of
  // scope.
  PlatformSetDebugOutputHook(KeepDebugLine, &lines);
  EXPECT_FALSE(StartLogFile(folder.c_str(), exe.c_str(), true));
  PlatformSetDebugOutputHook(nullptr, nullptr);
  EXPECT_FALSE(g_LogFile.IsInitialized());
  EXPECT_EQ("someone's file\n", ReadAll(cut));
  EXPECT_EQ(lines, std::vector<std::string>{"Log file path too long: no log is written\n"});
}

// Eight threads write 1000 lines each. Every line read back must parse whole, each thread's
// numbers must arrive in order, and 8000 lines must be found.
TEST_F(LogFileTest, EightThreadsLeaveEveryLineWhole) {
  CLogFile log;
  std::string path = PathOf("threads.log");
  ASSERT_TRUE(log.Init(path.c_str(), true, true));
  const int kThreads = 8;
  const int kLines = 1000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&log, t] {
      for (int i = 0; i < kLines; ++i) log.Printf("thread %d line %04d %s\n", t, i, "payload-payload-payload");
    });
  }
  for (std::thread& th : threads) th.join();
  log.Term();

  std::ifstream in(path);
  std::string line;
  std::vector<int> nextLine(kThreads, 0);
  int count = 0;
  while (std::getline(in, line)) {
    int t = -1;
    int i = -1;
    char payload[64] = {};
    // %63s bounds the payload to its 64-byte array.
    ASSERT_EQ(3, std::sscanf(line.c_str(), "thread %d line %d %63s", &t, &i, payload)) << line;
    ASSERT_STREQ("payload-payload-payload", payload) << line;
    ASSERT_TRUE(t >= 0 && t < kThreads) << line;
    EXPECT_EQ(nextLine[t], i) << line;  // each thread's lines in its own order
    nextLine[t] = i + 1;
    ++count;
  }
  EXPECT_EQ(kThreads * kLines, count);
}

// StartLogFile names the log after the executable inside the folder, deletes any earlier file and
// writes two header lines, spelled as the code prints them. StopLogFile adds the end line, and
// later Printf calls fail.
TEST_F(LogFileTest, StartWritesTheFirstLinesAndStopTheLast) {
  std::string exe = "/opt/games/TycoramaFramewick.exe";
  std::string path = PathOf("TycoramaFramewick.log");
  WriteAll(path, "old run\n");
  ASSERT_TRUE(StartLogFile(Folder().c_str(), exe.c_str(), true));
  EXPECT_EQ("Logging intitialized (with flushing)\nApplication " + exe + " started\n", ReadAll(path));
  g_LogFile.Printf("middle\n");
  StopLogFile();
  EXPECT_FALSE(g_LogFile.Printf("after stop\n"));
  std::string firstRun = "Logging intitialized (with flushing)\nApplication " + exe +
                         " started\nmiddle\nTerminating the log system - END\n";
  EXPECT_EQ(firstRun, ReadAll(path));

  // The second run deletes the first run's file before it starts.
  ASSERT_TRUE(StartLogFile(Folder().c_str(), exe.c_str(), true));
  StopLogFile();
  EXPECT_EQ("Logging intitialized (with flushing)\nApplication " + exe +
                " started\nTerminating the log system - END\n",
            ReadAll(path));
  StopLogFile();  // a second stop does nothing
}

// With logging off, Start returns false, creates no file and leaves an existing one as it was.
TEST_F(LogFileTest, LoggingOffCreatesAndDeletesNothing) {
  std::string exe = "/opt/games/Game.bin";
  std::string path = PathOf("Game.log");
  EXPECT_FALSE(StartLogFile(Folder().c_str(), exe.c_str(), false));
  EXPECT_FALSE(fs::exists(path));
  WriteAll(path, "kept\n");
  EXPECT_FALSE(StartLogFile(Folder().c_str(), exe.c_str(), false));
  StopLogFile();
  EXPECT_EQ("kept\n", ReadAll(path));
}
