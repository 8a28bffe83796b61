// The writer thread and the whole-file writer on it: jobs run in the order of their posts across files (a
// replacing job in the place of its own post), a retry's delay holds back no other file, and the shut-down
// is bounded: one attempt each, no retries, a job stuck in the disk abandoned without its rename, and a
// process whose writer keeps failing or is stuck still ends within seconds. Failed and made whole-file writes
// are recorded for the game.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "RunFolder.h"
#include "platform/FileWriter.h"
#include "platform/WriteFailures.h"
#include "platform/WriterThread.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A job's gate: the job waits at it until the test opens it.
struct Gate {
  std::mutex lock;
  std::condition_variable changed;
  bool open = false;
  bool reached = false;
  void Open() {
    std::lock_guard<std::mutex> hold(lock);
    open = true;
    changed.notify_all();
  }
  void Pass() {
    std::unique_lock<std::mutex> hold(lock);
    reached = true;
    changed.notify_all();
    changed.wait(hold, [this] { return open; });
  }
  bool WaitReached() {
    std::unique_lock<std::mutex> hold(lock);
    return changed.wait_for(hold, std::chrono::seconds(10), [this] { return reached; });
  }
};

// What the jobs did, in order.
struct Journal {
  std::mutex lock;
  std::vector<std::string> entries;
  void Add(const std::string& entry) {
    std::lock_guard<std::mutex> hold(lock);
    entries.push_back(entry);
  }
  std::vector<std::string> Read() {
    std::lock_guard<std::mutex> hold(lock);
    return entries;
  }
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class WriterThreadTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform_writer::Reopen();
    PlatformResetWriteFailures();
    folder = MakeRunFolderForTest("writer_test_");
  }
  void TearDown() override {
    PlatformSetFileWriteSeam(nullptr);
    platform_writer::Flush(nullptr);
    PlatformResetWriteFailures();
    fs::remove_all(folder);
  }
  // Holds the writer until the returned gate opens.
  std::shared_ptr<Gate> HoldWriter() {
    auto gate = std::make_shared<Gate>();
    platform_writer::Post("test:hold", [gate] {
      gate->Pass();
      return true;
    });
    EXPECT_TRUE(gate->WaitReached());
    return gate;
  }
  fs::path folder;
};

// Jobs begin in the order of their posts, whatever key was posted first: a job that replaced a waiting one
// runs in the place of its own post, so the settings file posted at start-up and again after a save goes
// after that save.
TEST_F(WriterThreadTest, JobsRunInTheOrderOfTheirPostsAcrossKeys) {
  Journal journal;
  const auto job = [&journal](const std::string& name) {
    return [&journal, name] {
      journal.Add(name);
      return true;
    };
  };
  // The settings key first posted long before.
  ASSERT_TRUE(platform_writer::Post("profile:a.ini", job("settings at start")));
  ASSERT_TRUE(platform_writer::Flush(nullptr));
  auto gate = HoldWriter();
  ASSERT_TRUE(platform_writer::Post("profile:a.ini", job("settings before")));
  ASSERT_TRUE(platform_writer::Post("file:a.sav", job("save")));
  ASSERT_TRUE(platform_writer::Post("profile:a.ini", job("settings after the save")));
  ASSERT_TRUE(platform_writer::Post("file:b.sav", job("other save")));
  gate->Open();
  ASSERT_TRUE(platform_writer::Flush(nullptr));
  EXPECT_EQ(journal.Read(),
            (std::vector<std::string>{"settings at start", "save", "settings after the save", "other save"}));
}

// A retry waiting for its delay holds back no other file, and runs in its own place once due; Flush waives
// the delay.
TEST_F(WriterThreadTest, ARetrysDelayHoldsBackNoOtherFile) {
  Journal journal;
  std::atomic<int> tries{0};
  std::function<bool()> failing = [&] {
    journal.Add("failing " + std::to_string(++tries));
    if (tries < 3) platform_writer::Post("profile:bad.ini", failing, 60000);
    return tries >= 3;
  };
  ASSERT_TRUE(platform_writer::Post("profile:bad.ini", failing));
  for (int i = 0; i < 200 && tries < 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(platform_writer::Post("file:good.sav", [&journal] {
    journal.Add("good");
    return true;
  }));
  const std::string good = "file:good.sav";
  ASSERT_TRUE(platform_writer::Flush(&good));
  EXPECT_EQ(journal.Read(), (std::vector<std::string>{"failing 1", "good"}));
  EXPECT_TRUE(platform_writer::Pending("profile:bad.ini"));
  const std::string bad = "profile:bad.ini";
  EXPECT_FALSE(platform_writer::Flush(&bad)) << "the retry ran and failed, and another waits";
  EXPECT_EQ(tries.load(), 2);
  EXPECT_TRUE(platform_writer::Flush(&bad));
  EXPECT_EQ(tries.load(), 3);
}

// The shut-down gives each waiting job one attempt at once: a retry's delay is waived, and the retry a failed
// job posts is refused. Close names the file that may not hold its last job.
TEST_F(WriterThreadTest, CloseGivesEachJobOneAttemptWithoutRetries) {
  std::atomic<int> tries{0};
  std::atomic<bool> retryRefused{false};
  std::function<bool()> failing = [&] {
    ++tries;
    retryRefused = !platform_writer::Post("profile:bad.ini", failing, 5000);
    return false;
  };
  ASSERT_TRUE(platform_writer::Post("profile:bad.ini", failing, 60000));
  const Clock::time_point start = Clock::now();
  std::vector<std::string> unsaved;
  EXPECT_FALSE(platform_writer::Close(5000, &unsaved));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(tries.load(), 1);
  EXPECT_TRUE(retryRefused.load());
  EXPECT_EQ(unsaved, std::vector<std::string>{"profile:bad.ini"});
  EXPECT_TRUE(platform_writer::Closed());
  EXPECT_FALSE(platform_writer::Post("file:after.sav", [] { return true; }));
  EXPECT_FALSE(platform_writer::Commit([] { return true; })) << "a rename outside a job after the close";
}

// A job stuck in the disk at the deadline is abandoned: Close returns within its deadline (and the rename's
// grace), no job begins after it, and the stuck job's rename never happens, even once the disk answers.
// Taken up again, the writer runs new jobs.
TEST_F(WriterThreadTest, CloseAbandonsAJobStuckInTheDiskWithoutItsRename) {
  Journal journal;
  auto stuck = std::make_shared<Gate>();
  auto renamed = std::make_shared<std::atomic<bool>>(false);
  ASSERT_TRUE(platform_writer::Post("file:stuck.sav", [stuck, renamed] {
    stuck->Pass();
    platform_writer::Commit([renamed] { return *renamed = true; });
    return true;
  }));
  ASSERT_TRUE(platform_writer::Post("file:late.sav", [&journal] {
    journal.Add("late");
    return true;
  }));
  ASSERT_TRUE(stuck->WaitReached());

  const Clock::time_point start = Clock::now();
  std::vector<std::string> unsaved;
  EXPECT_FALSE(platform_writer::Close(300, &unsaved));
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  EXPECT_GE(took, 250);
  EXPECT_LT(took, 300 + platform_writer::kCommitGraceMs + 200);
  EXPECT_EQ(unsaved, (std::vector<std::string>{"file:stuck.sav", "file:late.sav"}));
  EXPECT_FALSE(platform_writer::Flush(nullptr)) << "a flush after the close waits for nothing";
  stuck->Open();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(renamed->load());
  EXPECT_TRUE(journal.Read().empty()) << "a job began after the close";
  std::vector<std::string> again;
  EXPECT_FALSE(platform_writer::Close(300, &again));
  EXPECT_EQ(again, unsaved);

  platform_writer::Reopen();
  EXPECT_FALSE(platform_writer::Closed());
  EXPECT_TRUE(platform_writer::Post("file:after.sav", [&journal] {
    journal.Add("after");
    return true;
  }));
  EXPECT_TRUE(platform_writer::Flush(nullptr));
  EXPECT_EQ(journal.Read(), std::vector<std::string>{"after"});
}

// Close returns as soon as the last waiting job has ended, with nothing unsaved when all went well.
TEST_F(WriterThreadTest, CloseEndsAsSoonAsTheWorkIsDone) {
  const fs::path file = folder / "game.sav";
  ASSERT_TRUE(PlatformQueueFileWrite(file.c_str(), "saved", 5));
  const Clock::time_point start = Clock::now();
  std::vector<std::string> unsaved{"left over"};
  EXPECT_TRUE(PlatformCloseFileWrites(5000, &unsaved));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
  EXPECT_TRUE(unsaved.empty());
  EXPECT_EQ(ReadFile(file), "saved");
  EXPECT_FALSE(PlatformQueueFileWrite(file.c_str(), "later", 5));
  PlatformReopenFileWrites();
}

// A whole-file write stuck in the disk when the writer closes never replaces the file, even once the disk
// answers: no old image lands after the process has let go of its window.
bool g_holdSynced = false;
std::shared_ptr<Gate> g_syncedGate;
bool HoldWhenSynced(int step) {
  if (step == kFileStepSynced && g_holdSynced) g_syncedGate->Pass();
  return true;
}

TEST_F(WriterThreadTest, AWholeFileWriteStuckAtTheCloseNeverLands) {
  const fs::path file = folder / "game.sav";
  ASSERT_TRUE(PlatformQueueFileWrite(file.c_str(), "first", 5));
  ASSERT_TRUE(PlatformFlushFileWrites(file.c_str()));
  g_syncedGate = std::make_shared<Gate>();
  g_holdSynced = true;
  PlatformSetFileWriteSeam(HoldWhenSynced);
  ASSERT_TRUE(PlatformQueueFileWrite(file.c_str(), "stale", 5));
  ASSERT_TRUE(g_syncedGate->WaitReached());
  std::vector<std::string> unsaved;
  EXPECT_FALSE(PlatformCloseFileWrites(100, &unsaved));
  EXPECT_EQ(unsaved, std::vector<std::string>{fs::path(file).string()});
  // A later start writes the file; then the stuck write's disk answers.
  std::ofstream(file, std::ios::binary) << "newer start";
  g_holdSynced = false;
  g_syncedGate->Open();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(ReadFile(file), "newer start");
  PlatformSetFileWriteSeam(nullptr);
  PlatformReopenFileWrites();
}

// Each whole-file write that fails is recorded with its reason, the file failing until a write of it is made:
// a file in a folder that is a file, and a file that is a folder.
TEST_F(WriterThreadTest, FailedWholeFileWritesAreRecordedUntilOneIsMade) {
  std::ofstream(folder / "plain") << "a file";
  fs::create_directories(folder / "folder.sav");
  struct Case {
    fs::path path;
    const char* why;
  };
  for (const Case& c : {Case{folder / "plain" / "game.sav", "Not a directory"},
                        Case{folder / "folder.sav", "Is a directory"}}) {
    SCOPED_TRACE(c.path.string());
    PlatformResetWriteFailures();
    ASSERT_TRUE(PlatformQueueFileWrite(c.path.c_str(), "x", 1));
    EXPECT_FALSE(PlatformFlushFileWrites(c.path.c_str()));
    ASSERT_TRUE(PlatformQueueFileWrite(c.path.c_str(), "y", 1));
    EXPECT_FALSE(PlatformFlushFileWrites(c.path.c_str()));
    EXPECT_TRUE(PlatformWritesFailing());
    EXPECT_EQ(PlatformFailingWrites(), std::vector<std::string>{c.path.string()});
    const std::vector<WriteFailureNote> notes = PlatformTakeWriteFailures();
    ASSERT_EQ(notes.size(), 2u) << "each failure is recorded";
    EXPECT_EQ(notes[0].path, c.path.string());
    EXPECT_NE(notes[0].what.find(c.why), std::string::npos) << notes[0].what;
  }
  // Written at last: the file fails no more.
  const fs::path file = folder / "folder.sav";
  fs::remove(file);
  ASSERT_TRUE(PlatformQueueFileWrite(file.c_str(), "z", 1));
  EXPECT_TRUE(PlatformFlushFileWrites(file.c_str()));
  EXPECT_FALSE(PlatformWritesFailing());
  EXPECT_EQ(ReadFile(file), "z");
}

// The removal of a stale file, queued after the write meant to replace it, is made in its place among the
// writes: it leaves the file when that write landed, and removes it before what was queued after it (the next
// file's job sees it gone) when that write failed or was taken over by a later one, which lands in its own
// later place. A path it cannot remove (a folder) is recorded as failing.
bool g_refuseWrites = false;
bool RefuseWrites(int step) { return !(g_refuseWrites && step == kFileStepTempCreated); }

TEST_F(WriterThreadTest, AStaleFileGoesInItsPlaceUnlessItsReplacementLanded) {
  const fs::path file = folder / "game.sav";
  const auto onDisk = [&file] { return fs::exists(file) ? ReadFile(file) : std::string("<none>"); };
  const struct {
    const char* what;
    bool refused;
    bool takenOver;
    const char* seenByTheNext;
    const char* atTheEnd;
  } kCases[] = {{"landed", false, false, "new", "new"},
                {"refused", true, false, "<none>", "<none>"},
                {"taken over by a later write", false, true, "<none>", "later"}};
  PlatformSetFileWriteSeam(RefuseWrites);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    std::ofstream(file, std::ios::binary) << "stale";
    std::string seen;
    auto gate = HoldWriter();
    const uint64_t mark = PlatformFileWritesQueued(file.c_str());
    g_refuseWrites = c.refused;
    ASSERT_TRUE(PlatformQueueFileWrite(file.c_str(), "new", 3));
    ASSERT_TRUE(PlatformQueueStaleFileRemoval(file.c_str(), mark));
    ASSERT_TRUE(platform_writer::Post("profile:next.ini", [&seen, &onDisk] {
      seen = onDisk();
      return true;
    }));
    if (c.takenOver) { ASSERT_TRUE(PlatformQueueFileWrite(file.c_str(), "later", 5)); }
    gate->Open();
    PlatformFlushFileWrites(nullptr);
    g_refuseWrites = false;
    EXPECT_EQ(seen, c.seenByTheNext);
    EXPECT_EQ(onDisk(), c.atTheEnd);
    fs::remove(file.string() + ".tmp");
  }
  PlatformSetFileWriteSeam(nullptr);

  PlatformResetWriteFailures();
  fs::remove(file);
  fs::create_directories(file);
  const uint64_t mark = PlatformFileWritesQueued(file.c_str());
  ASSERT_TRUE(PlatformQueueStaleFileRemoval(file.c_str(), mark));
  PlatformFlushFileWrites(nullptr);
  EXPECT_TRUE(fs::is_directory(file));
  EXPECT_EQ(PlatformFailingWrites(), std::vector<std::string>{file.string()});
  const std::vector<WriteFailureNote> notes = PlatformTakeWriteFailures();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].what.find("could not be removed: Is a directory"), std::string::npos) << notes[0].what;
}

// A child made by fork holds what the parent's other threads held (jobs parked by earlier cases' closes) with
// no thread left to hold it: the leak check would count that, so the child leaves it out.
bool g_forkedChild = false;

}  // namespace

extern "C" int __lsan_is_turned_off() { return g_forkedChild ? 1 : 0; }

namespace {

// A process that ends while its writer keeps failing (a retry every few seconds) and while a write is stuck in
// the disk still ends within seconds: the end of the process closes the writer as the game's shut-down does.
TEST_F(WriterThreadTest, AProcessEndsWithinSecondsWhateverItsWriterDoes) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    g_forkedChild = true;
    std::function<bool()> failing = [&failing] {
      platform_writer::Post("profile:bad.ini", failing, 5000);
      return false;
    };
    platform_writer::Post("profile:bad.ini", failing);
    platform_writer::Post("file:stuck.sav", [] {
      for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
      return true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::exit(0);
  }
  const Clock::time_point start = Clock::now();
  const auto limit = std::chrono::milliseconds(platform_writer::kExitCloseMs + platform_writer::kCommitGraceMs + 1500);
  int status = 0;
  pid_t ended = 0;
  while ((ended = waitpid(child, &status, WNOHANG)) == 0 && Clock::now() - start < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (ended == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "the process was still alive "
           << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count() << " ms after exit";
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
