// Worker processes: a job's answer and output, a process of its own for every job, where a worker program is
// looked for, and each way a job ends early (a crash, an exit, memory, processor time, the deadline, a
// cancel) ending that job alone, within its limit, with a line on the debug output. The worker program is
// tests/platform/worker/TestWorker.cpp.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/Win32Debug.h"
#include "platform/WorkerProcess.h"

namespace {

constexpr char kWorker[] = "zek_test_worker";
// The same program, written only into the folder of the game's programs (ZEK_PROGRAM_FOLDER).
constexpr char kAside[] = "zek_test_worker_aside";
constexpr uint64_t kMiB = uint64_t{1} << 20;
constexpr PlatformWorkerLimits kRoomy = {512 * kMiB, 5000, 10000};

PlatformWorkerOutcome RunJob(const std::string& input, const PlatformWorkerLimits& limits, PlatformWorkerJob& job,
                          std::vector<uint8_t>& output, const volatile int32_t* cancel = nullptr,
                          const char* program = kWorker) {
  output.assign(16, 0);
  job.input = input.data();
  job.inputBytes = input.size();
  job.output = output.data();
  job.outputBytes = output.size();
  return PlatformRunWorkerJob(program, limits, job, cancel);
}

// An echo job: its answer is the number of jobs its process has served (-1: it was not answered).
int32_t Echo(int32_t* process = nullptr, const char* program = kWorker) {
  PlatformWorkerJob job;
  std::vector<uint8_t> output;
  if (RunJob("eabc", kRoomy, job, output, nullptr, program) != PlatformWorkerOutcome::kAnswered) return -1;
  EXPECT_EQ(std::string(output.begin(), output.begin() + 3), "cba");
  EXPECT_GT(job.workerProcess, 0);
  if (process != nullptr) *process = job.workerProcess;
  return job.status;
}

TEST(WorkerProcess, AnswersThroughSharedBlocksEachJobInAProcessOfItsOwn) {
  // Each job is the first its process serves, whether the waiting program is kept or started again: what
  // one job leaves in its process's memory no later job sees.
  int32_t first = 0, second = 0, third = 0;
  EXPECT_EQ(Echo(&first), 1);
  EXPECT_EQ(Echo(&second), 1);
  PlatformStopWorker(kWorker);
  EXPECT_EQ(Echo(&third), 1);
  EXPECT_EQ(std::set<int32_t>({first, second, third}).size(), 3u);
}

TEST(WorkerProcess, IsLookedForBesideTheExecutableOrInTheFolderNamedOnly) {
  // The build writes the game's programs into ZEK_PROGRAM_FOLDER, not beside this test: a program there is
  // found when the test names that folder, never on its own, and the folder named replaces this one.
  const struct {
    const char* folder;  // null: beside the executable
    const char* program;
    bool found;
  } cases[] = {
      {nullptr, kWorker, true},
      {nullptr, kAside, false},
      {ZEK_PROGRAM_FOLDER, kAside, true},
      {ZEK_PROGRAM_FOLDER, kWorker, false},
      {"", kAside, false},
      {"", kWorker, true},
  };
  for (const auto& c : cases) {
    PlatformStopWorker(kWorker);
    PlatformStopWorker(kAside);
    PlatformSetWorkerFolder(c.folder);
    const int32_t answer = Echo(nullptr, c.program);
    EXPECT_EQ(answer, c.found ? 1 : -1) << c.program << " in " << (c.folder != nullptr ? c.folder : "(beside)");
  }
  PlatformSetWorkerFolder(nullptr);
  PlatformStopWorker(kAside);
}

TEST(WorkerProcess, AProgramThatIsNotThereDoesNotStart) {
  PlatformWorkerJob job;
  const char input[] = "e";
  job.input = input;
  job.inputBytes = 1;
  EXPECT_EQ(PlatformRunWorkerJob("zek_no_such_worker", kRoomy, job), PlatformWorkerOutcome::kNotStarted);
  EXPECT_EQ(PlatformRunWorkerJob("/no/such/folder/zek_test_worker", kRoomy, job), PlatformWorkerOutcome::kNotStarted);
}

TEST(WorkerProcess, ItsMemoryIsMeasured) {
  PlatformWorkerJob job;
  std::vector<uint8_t> output;
  ASSERT_EQ(RunJob(std::string("m") + char(4), kRoomy, job, output), PlatformWorkerOutcome::kAnswered);
  EXPECT_EQ(job.status, 64);
  EXPECT_GE(job.peakBytes, 64 * kMiB);
  EXPECT_LT(job.peakBytes, 512 * kMiB);
}

std::vector<std::string> g_debugLines;
void KeepDebugLine(const char* text, void*) { g_debugLines.push_back(text); }

TEST(WorkerProcess, AJobThatGoesWrongEndsItsWorkerAlone) {
  // Tight limits: 128 MiB, 300 ms of processor time, 1 s from the hand-over; filling memory takes
  // longer under the sanitizers, so that job gets more time, and so does a crash, which AddressSanitizer
  // reports first.
  const PlatformWorkerLimits tight = {128 * kMiB, 300, 1000};
  const PlatformWorkerLimits tightMemory = {128 * kMiB, 5000, 10000};
  const struct {
    const char* name;
    std::string input;
    const PlatformWorkerLimits& limits;
    PlatformWorkerOutcome outcome;
    PlatformWorkerOutcome orElse;  // a build with a data-size limit may see the allocation fail first
  } cases[] = {
      {"crash", "c", kRoomy, PlatformWorkerOutcome::kCrashed, PlatformWorkerOutcome::kCrashed},
      {"exit", "x", kRoomy, PlatformWorkerOutcome::kCrashed, PlatformWorkerOutcome::kCrashed},
      {"spin", "s", tight, PlatformWorkerOutcome::kOverTime, PlatformWorkerOutcome::kOverTime},
      {"wait", "w", tight, PlatformWorkerOutcome::kOverTime, PlatformWorkerOutcome::kOverTime},
      {"memory", std::string("M") + char(64), tightMemory, PlatformWorkerOutcome::kOverMemory,
       PlatformWorkerOutcome::kCrashed},
  };
  for (const auto& c : cases) {
    const PlatformWorkerLimits& limits = c.limits;
    EXPECT_EQ(Echo(), 1) << c.name;  // the program is waiting for jobs
    g_debugLines.clear();
    PlatformSetDebugOutputHook(KeepDebugLine, nullptr);
    PlatformWorkerJob job;
    std::vector<uint8_t> output;
    const auto started = std::chrono::steady_clock::now();
    const PlatformWorkerOutcome outcome = RunJob(c.input, limits, job, output);
    const auto took = std::chrono::steady_clock::now() - started;
    PlatformSetDebugOutputHook(nullptr, nullptr);
    EXPECT_TRUE(outcome == c.outcome || outcome == c.orElse)
        << c.name << ": " << static_cast<int>(outcome) << " after " << job.elapsedMs << " ms, " << job.workerCpuMs
        << " ms of processor time, " << (job.peakBytes >> 20) << " MiB";
    // Ended at its limit: the processor time is measured in ticks of 10 ms, the deadline bounds the rest.
    EXPECT_LE(job.workerCpuMs, limits.cpuMs + 100) << c.name;
    EXPECT_LE(job.elapsedMs, limits.deadlineMs + 100) << c.name;
    EXPECT_LT(took, std::chrono::milliseconds(limits.deadlineMs + 1000)) << c.name;
    // Over time: over the processor time (on a busy machine the deadline may come first), or, for a worker
    // that sleeps, over the deadline.
    if (outcome == PlatformWorkerOutcome::kOverTime) {
      EXPECT_TRUE(job.workerCpuMs >= limits.cpuMs || job.elapsedMs >= limits.deadlineMs) << c.name;
      if (c.input == "w") { EXPECT_GE(job.elapsedMs, limits.deadlineMs) << c.name; }
    }
    // Memory: stopped once over the limit, before twice the limit.
    EXPECT_LE(job.peakBytes, 2 * limits.memoryBytes + 16 * kMiB) << c.name;
    if (outcome == PlatformWorkerOutcome::kOverMemory) { EXPECT_GT(job.peakBytes, limits.memoryBytes) << c.name; }
    ASSERT_EQ(g_debugLines.size(), 1u) << c.name;
    EXPECT_EQ(g_debugLines[0].rfind("worker zek_test_worker: ", 0), 0u) << g_debugLines[0];
    EXPECT_NE(g_debugLines[0].find("; ended"), std::string::npos) << g_debugLines[0];
    EXPECT_EQ(Echo(), 1) << c.name;  // and the next job is answered
  }
}

TEST(WorkerProcess, ACancelEndsTheJobAtOnce) {
  std::atomic<int32_t> cancel{0};
  std::thread canceller([&cancel] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    cancel = 1;
  });
  PlatformWorkerJob job;
  std::vector<uint8_t> output;
  PlatformSetDebugOutputHook(KeepDebugLine, nullptr);
  const PlatformWorkerOutcome outcome =
      RunJob("s", kRoomy, job, output, reinterpret_cast<const volatile int32_t*>(&cancel));
  PlatformSetDebugOutputHook(nullptr, nullptr);
  canceller.join();
  EXPECT_EQ(outcome, PlatformWorkerOutcome::kCancelled);
  EXPECT_LT(job.elapsedMs, 2000u);
  EXPECT_EQ(Echo(), 1);
}

TEST(WorkerProcess, JobsFromSeveralThreadsTakeTurns) {
  // Each job holds a folder while it runs: a job that finds it held ran beside another.
  const std::filesystem::path held =
      std::filesystem::temp_directory_path() /
      ("zek_worker_turns_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::filesystem::remove(held);
  const std::string input = std::string(1, 'l') + held.native();
  std::vector<std::thread> threads;
  std::atomic<int> alone{0};
  std::mutex processesLock;
  std::set<int32_t> processes;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 5; ++i) {
        PlatformWorkerJob job;
        std::vector<uint8_t> output;
        if (RunJob(input, kRoomy, job, output) != PlatformWorkerOutcome::kAnswered) continue;
        alone += job.status;
        std::lock_guard<std::mutex> hold(processesLock);
        processes.insert(job.workerProcess);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(alone, 20);
  EXPECT_EQ(processes.size(), 20u);
  EXPECT_FALSE(std::filesystem::exists(held));
}

}  // namespace
