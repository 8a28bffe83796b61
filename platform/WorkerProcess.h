// Work done in a separate process of one of the game's own worker programs, so that a crash, a runaway or
// a memory hog in the code the worker runs (system libraries that are not hardened against hostile input)
// costs that one job and never the game. Image tools and desktop thumbnailers contain such libraries the
// same way.
//
// A worker program is an executable built with the game whose entry calls PlatformServeWorkerJobs. A name
// with a "/" is used as the path it is. Any other name is looked for in one folder only: beside the running
// executable, or in the folder PlatformSetWorkerFolder named. There is no other fallback, so a game moved
// elsewhere runs the programs that came with it or none.
//
// Every job runs in a process of its own, which ends after the job: a job that damages the libraries'
// state without crashing (a corrupted heap, a stray pointer in a cache) leaves nothing behind for the next.
// The first job for a program starts it afresh (a new program image, never a copy of the caller, so the
// caller's threads and locks do not matter), with the caller's environment, nothing of its files open but
// the job channel, and no core dumps; it then waits, having run no job, and each job is run by a copy of
// it made for that job alone, so a job's process starts as the program started and costs no new program
// load. The waiting program ends on its own when the caller's process ends. One job runs at a time for
// each program: a second caller waits for the first.
//
// A job hands the worker a block of input bytes and a block of output bytes of a size the caller fixes,
// both shared with the worker (nothing is copied through a pipe). The worker answers with a status
// number; only then are the output bytes copied to the caller. The job ends early, and its process is
// killed, when:
// - it ends without answering (a crash, a signal, an exit): kCrashed;
// - its resident memory exceeds limits.memoryBytes: kOverMemory. The parent watches the resident size
//   every few milliseconds, in every build; a build without AddressSanitizer (whose shadow memory needs
//   address space far beyond any such limit) also caps the process's data segment at twice that, so a
//   sudden allocation past it fails inside the worker;
// - the processor time the job costs exceeds limits.cpuMs, or the wall time since the hand-over exceeds
//   limits.deadlineMs: kOverTime (a processor-time limit of the system backs the first up should the
//   caller stop watching);
// - *cancel (when given) turns non-zero: kCancelled, seen within a few milliseconds.
// A worker that cannot be started (no such program, no processes left) gives kNotStarted, and nothing
// runs. Each job that ends early also writes one line on the debug output (platform/Win32Debug.h) naming
// the program, the reason and the time and memory spent.
//
// Any thread may run jobs. The calling thread waits for the job's end, at most about limits.deadlineMs.
#pragma once

#include <cstddef>
#include <cstdint>

struct PlatformWorkerLimits {
  uint64_t memoryBytes;  // resident memory the worker may hold during a job
  uint32_t cpuMs;        // processor time a job may cost the worker
  uint32_t deadlineMs;   // wall time from the hand-over to the answer
};

enum class PlatformWorkerOutcome { kAnswered, kNotStarted, kCrashed, kOverMemory, kOverTime, kCancelled };

struct PlatformWorkerJob {
  const void* input = nullptr;
  size_t inputBytes = 0;
  void* output = nullptr;  // receives the worker's output block when it answered
  size_t outputBytes = 0;
  // Set by the job:
  int32_t status = 0;         // the worker's answer (kAnswered)
  uint32_t elapsedMs = 0;     // wall time from the hand-over to the end
  uint32_t workerCpuMs = 0;   // processor time the job cost the worker
  uint64_t peakBytes = 0;     // the worker's largest resident size during the job (as far as seen when it was killed)
  int32_t workerProcess = 0;  // the id of the process that ran the job (0: none ran); no two jobs share one
};

PlatformWorkerOutcome PlatformRunWorkerJob(const char* program, const PlatformWorkerLimits& limits,
                                           PlatformWorkerJob& job, const volatile int32_t* cancel = nullptr);

// Where worker programs named without a "/" are looked for from now on, instead of beside the running
// executable (null or empty: beside it again). For the tests, benchmarks and tools, which run from build
// folders of their own and name the folder where the build writes the worker programs; the game never
// calls it. A program already waiting keeps serving (PlatformStopWorker ends it). Any thread.
void PlatformSetWorkerFolder(const char* folder);

// Ends the program's waiting worker, if one runs (the next job starts it again). For tests and shut-down;
// any thread, waits for a job in progress.
void PlatformStopWorker(const char* program);

// The worker's side: what a worker program does with one job. The input and output blocks are the
// caller's (output starts zeroed); the return value is the job's status.
using PlatformWorkerHandler = int32_t (*)(const uint8_t* input, size_t inputBytes, uint8_t* output,
                                          size_t outputBytes);

// A worker program's entry: runs each job in a copy of this process made for it, until the caller's
// process lets go of it, then returns 0. Run by hand (not started by PlatformRunWorkerJob) it says so on
// standard error and returns 2.
int PlatformServeWorkerJobs(PlatformWorkerHandler handler);
