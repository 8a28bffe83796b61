#include "platform/WorkerProcess.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/Win32Debug.h"

extern char** environ;

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEK_WORKER_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZEK_WORKER_SANITIZED 1
#endif

namespace {

// The worker finds its end of the job channel here.
constexpr int kChannelFd = 3;
// How often the parent looks at a worker on a job (its memory, its processor time, the deadline and the
// cancel flag): at first every millisecond, then less often the longer the job runs.
constexpr int kFirstWatchMs = 1, kLastWatchMs = 8;
constexpr uint32_t kJobMagic = 0x4A4B5A57u, kAnswerMagic = 0x414B5A57u;
// A job's input and output travel in a block of shared memory. Blocks up to this size are kept for the
// next job (creating and mapping one costs more than a small job); a larger one lives for its job alone, so
// no large block stays held between jobs.
constexpr size_t kKeptBlockBytes = size_t{4} << 20;

// A job: the block's size when the message carries a new block (else the worker uses the one it kept),
// whether the worker keeps it after the job, and where input and output lie in it.
struct JobMessage {
  uint32_t magic;
  uint16_t newBlock;
  uint16_t keepBlock;
  uint64_t blockBytes;
  uint64_t inputBytes;
  uint64_t outputBytes;
};
struct AnswerMessage {
  uint32_t magic;
  int32_t status;
};

// A block of shared memory, mapped here.
struct SharedBlock {
  int fd = -1;
  uint8_t* data = nullptr;
  size_t bytes = 0;
  SharedBlock() = default;
  SharedBlock(const SharedBlock&) = delete;
  SharedBlock& operator=(const SharedBlock&) = delete;
  ~SharedBlock() { Release(); }
  void Release() {
    if (data != nullptr) munmap(data, bytes);
    if (fd >= 0) close(fd);
    fd = -1;
    data = nullptr;
    bytes = 0;
  }
  bool Create(size_t size) {
    Release();
    size = std::max<size_t>(size, 1);
    fd = memfd_create("zek-worker-job", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) return false;
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) return false;
    data = static_cast<uint8_t*>(mapped);
    bytes = size;
    return true;
  }
};

struct Worker {
  std::mutex busy;  // one job at a time
  pid_t pid = -1;
  int channel = -1;
  int statm = -1, stat = -1;  // its /proc files, read again on each look
  SharedBlock kept;         // the block kept for small jobs
  bool keptSent = false;    // whether this worker process has it
};

std::mutex g_workersLock;
std::map<std::string, std::unique_ptr<Worker>> g_workers;

Worker& WorkerFor(const char* program) {
  std::lock_guard<std::mutex> hold(g_workersLock);
  std::unique_ptr<Worker>& w = g_workers[program];
  if (!w) w = std::make_unique<Worker>();
  return *w;
}

bool Executable(const std::string& path) { return !path.empty() && access(path.c_str(), X_OK) == 0; }

std::string FindProgram(const char* program) {
  if (std::strchr(program, '/') != nullptr) return program;
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
  if (n > 0) {
    self[n] = '\0';
    std::string beside(self);
    beside.erase(beside.rfind('/') + 1);
    beside += program;
    if (Executable(beside)) return beside;
  }
#ifdef ZEK_WORKER_FOLDER
  const std::string built = std::string(ZEK_WORKER_FOLDER) + "/" + program;
  if (Executable(built)) return built;
#endif
  return std::string();
}

int OpenProc(pid_t pid, const char* name) {
  return open(("/proc/" + std::to_string(pid) + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
}

// The text of a /proc file (opened once, read again from its start); empty when it cannot be read.
std::string ReadProc(int fd) {
  char buffer[2048];
  const ssize_t n = fd < 0 ? -1 : pread(fd, buffer, sizeof(buffer) - 1, 0);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

uint64_t ResidentBytes(const Worker& w) {
  // statm: total, resident, ... in pages.
  const std::string statm = ReadProc(w.statm);
  unsigned long long total = 0, resident = 0;
  if (std::sscanf(statm.c_str(), "%llu %llu", &total, &resident) != 2) return 0;
  return resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

uint64_t PeakResidentBytes(const Worker& w) {
  const int fd = OpenProc(w.pid, "status");
  char buffer[4096];
  const ssize_t n = fd < 0 ? -1 : read(fd, buffer, sizeof(buffer) - 1);
  if (fd >= 0) close(fd);
  if (n <= 0) return 0;
  buffer[n] = '\0';
  const char* at = std::strstr(buffer, "VmHWM:");
  unsigned long long kb = 0;
  if (at == nullptr || std::sscanf(at + 6, "%llu", &kb) != 1) return 0;
  return kb * 1024;
}

// Processor time (user and system) the process has used, in milliseconds.
uint64_t CpuMs(const Worker& w) {
  // The command name in brackets may hold anything; the fields after its closing bracket are fixed:
  // utime and stime are the 12th and 13th of them.
  const std::string stat = ReadProc(w.stat);
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  unsigned long long utime = 0, stime = 0;
  if (std::sscanf(stat.c_str() + close + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime,
                  &stime) != 2) {
    return 0;
  }
  const long ticks = sysconf(_SC_CLK_TCK);
  return (utime + stime) * 1000 / static_cast<uint64_t>(ticks > 0 ? ticks : 100);
}

// Ends the worker and collects it; returns its wait status (0 when none was collected).
int Stop(Worker& w) {
  int status = 0;
  if (w.channel >= 0) close(w.channel);
  if (w.statm >= 0) close(w.statm);
  if (w.stat >= 0) close(w.stat);
  w.statm = w.stat = -1;
  if (w.pid > 0) {
    kill(w.pid, SIGKILL);
    while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  w.pid = -1;
  w.channel = -1;
  w.keptSent = false;
  return status;
}

bool Start(Worker& w, const std::string& path, const PlatformWorkerLimits& limits) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return false;
  // The worker's end is moved above the standard descriptors first, so that placing it on descriptor 3
  // is a real copy (which drops close-on-exec) whatever number it had.
  const int theirs = fcntl(pair[1], F_DUPFD_CLOEXEC, 10);
  close(pair[1]);
  if (theirs < 0) {
    close(pair[0]);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, theirs, kChannelFd);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  posix_spawn_file_actions_addclosefrom_np(&actions, kChannelFd + 1);
#endif
  // No signal blocked, and those the caller may ignore or catch back to their defaults, so a worker over its
  // processor-time limit ends.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int s : {SIGPIPE, SIGXCPU, SIGCHLD, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2}) sigaddset(&defaults, s);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::string name = path;
  char* argv[] = {name.data(), nullptr};
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(theirs);
  if (failed != 0) {
    close(pair[0]);
    return false;
  }
  // The limits are set before the first job is handed over, while the worker only waits for it.
  const rlimit noCore = {0, 0};
  prlimit(pid, RLIMIT_CORE, &noCore, nullptr);
#ifndef ZEK_WORKER_SANITIZED
  const rlimit data = {2 * limits.memoryBytes, 2 * limits.memoryBytes};
  prlimit(pid, RLIMIT_DATA, &data, nullptr);
#else
  (void)limits;
#endif
  w.pid = pid;
  w.channel = pair[0];
  w.statm = OpenProc(pid, "statm");
  w.stat = OpenProc(pid, "stat");
  return true;
}

// Sends the job; `block` (-1: none) travels with it when the worker does not have it yet.
bool SendJob(Worker& w, int block, const JobMessage& message) {
  iovec part = {const_cast<JobMessage*>(&message), sizeof(message)};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr m = {};
  m.msg_iov = &part;
  m.msg_iovlen = 1;
  if (block >= 0) {
    m.msg_control = control;
    m.msg_controllen = sizeof(control);
    cmsghdr* c = CMSG_FIRSTHDR(&m);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(c), &block, sizeof(int));
  }
  ssize_t sent;
  while ((sent = sendmsg(w.channel, &m, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
  }
  return sent == static_cast<ssize_t>(sizeof(message));
}

// Gives the worker its processor-time limit for this job: the system ends it a second after the job's
// own limit, should the caller stop watching. Only the soft limit moves, so it can move up again.
void LimitProcessorTime(pid_t pid, uint64_t usedMs, uint32_t jobMs) {
  rlimit cpu;
  if (prlimit(pid, RLIMIT_CPU, nullptr, &cpu) != 0) return;
  rlim_t soft = static_cast<rlim_t>((usedMs + jobMs) / 1000 + 2);
  if (cpu.rlim_max != RLIM_INFINITY) soft = std::min(soft, cpu.rlim_max);
  cpu.rlim_cur = soft;
  prlimit(pid, RLIMIT_CPU, &cpu, nullptr);
}

const char* OutcomeName(PlatformWorkerOutcome outcome) {
  switch (outcome) {
    case PlatformWorkerOutcome::kCrashed: return "ended without answering";
    case PlatformWorkerOutcome::kOverMemory: return "over its memory limit";
    case PlatformWorkerOutcome::kOverTime: return "over its time limit";
    case PlatformWorkerOutcome::kCancelled: return "cancelled";
    default: return "";
  }
}

}  // namespace

PlatformWorkerOutcome PlatformRunWorkerJob(const char* program, const PlatformWorkerLimits& limits,
                                           PlatformWorkerJob& job, const volatile int32_t* cancel) {
  job.status = 0;
  job.elapsedMs = job.workerCpuMs = 0;
  job.peakBytes = 0;
  if (program == nullptr || (job.inputBytes > 0 && job.input == nullptr) ||
      (job.outputBytes > 0 && job.output == nullptr)) {
    return PlatformWorkerOutcome::kNotStarted;
  }
  Worker& w = WorkerFor(program);
  std::lock_guard<std::mutex> hold(w.busy);
  const size_t total = job.inputBytes + job.outputBytes;
  SharedBlock ownBlock;
  const bool keep = total <= kKeptBlockBytes;
  if (keep && w.kept.data == nullptr) {
    if (!w.kept.Create(kKeptBlockBytes)) return PlatformWorkerOutcome::kNotStarted;
    w.keptSent = false;
  }
  if (!keep && !ownBlock.Create(total)) return PlatformWorkerOutcome::kNotStarted;
  SharedBlock& block = keep ? w.kept : ownBlock;
  if (job.inputBytes > 0) std::memcpy(block.data, job.input, job.inputBytes);
  // A new block is zeroed already; the kept one holds the latest job's.
  if (keep && job.outputBytes > 0) std::memset(block.data + job.inputBytes, 0, job.outputBytes);
  // A worker that ended while idle is replaced once.
  bool sent = false;
  for (int attempt = 0; attempt < 2 && !sent; ++attempt) {
    if (w.pid < 0) {
      const std::string path = FindProgram(program);
      if (path.empty() || !Start(w, path, limits)) {
        OutputDebugStringA(("worker " + std::string(program) + ": cannot be started\n").c_str());
        return PlatformWorkerOutcome::kNotStarted;
      }
    }
    const bool newBlock = !keep || !w.keptSent;
    const JobMessage message = {kJobMagic, static_cast<uint16_t>(newBlock ? 1 : 0), static_cast<uint16_t>(keep ? 1 : 0),
                                block.bytes, job.inputBytes, job.outputBytes};
    sent = SendJob(w, newBlock ? block.fd : -1, message);
    if (!sent) Stop(w);
    // The worker holds the kept block from now on; a block of one job alone takes its place and is let go
    // after the job.
    w.keptSent = sent && keep;
  }
  if (!sent) return PlatformWorkerOutcome::kNotStarted;

  const uint64_t cpuBefore = CpuMs(w);
  LimitProcessorTime(w.pid, cpuBefore, limits.cpuMs);
  const auto started = std::chrono::steady_clock::now();
  const auto elapsedMs = [&] {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count());
  };
  PlatformWorkerOutcome outcome = PlatformWorkerOutcome::kCrashed;
  uint64_t cpuUsed = 0;
  for (int watchMs = kFirstWatchMs;; watchMs = std::min(2 * watchMs, kLastWatchMs)) {
    pollfd answer = {w.channel, POLLIN, 0};
    const int ready = poll(&answer, 1, watchMs);
    if (ready > 0) {
      AnswerMessage a = {};
      const ssize_t got = recv(w.channel, &a, sizeof(a), 0);
      if (got < 0 && errno == EINTR) continue;
      cpuUsed = CpuMs(w) - cpuBefore;
      if (got == static_cast<ssize_t>(sizeof(a)) && a.magic == kAnswerMagic) {
        job.status = a.status;
        job.peakBytes = std::max(job.peakBytes, PeakResidentBytes(w));
        outcome = PlatformWorkerOutcome::kAnswered;
      } else {
        outcome = PlatformWorkerOutcome::kCrashed;
      }
      break;
    }
    if (cancel != nullptr && *cancel != 0) {
      outcome = PlatformWorkerOutcome::kCancelled;
      break;
    }
    job.peakBytes = std::max(job.peakBytes, ResidentBytes(w));
    if (job.peakBytes > limits.memoryBytes) {
      outcome = PlatformWorkerOutcome::kOverMemory;
      break;
    }
    cpuUsed = CpuMs(w) - cpuBefore;
    if (cpuUsed > limits.cpuMs || elapsedMs() > limits.deadlineMs) {
      outcome = PlatformWorkerOutcome::kOverTime;
      break;
    }
  }
  job.elapsedMs = static_cast<uint32_t>(elapsedMs());
  job.workerCpuMs = static_cast<uint32_t>(cpuUsed);
  if (outcome == PlatformWorkerOutcome::kAnswered) {
    if (job.outputBytes > 0) std::memcpy(job.output, block.data + job.inputBytes, job.outputBytes);
    return outcome;
  }
  const int status = Stop(w);
  // The system's own processor-time limit ends the worker with SIGXCPU.
  if (outcome == PlatformWorkerOutcome::kCrashed && WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU) {
    outcome = PlatformWorkerOutcome::kOverTime;
  }
  char line[256];
  std::snprintf(line, sizeof(line), "worker %s: %s after %u ms (%u ms of processor time, %llu MB); ended\n", program,
                OutcomeName(outcome), job.elapsedMs, job.workerCpuMs,
                static_cast<unsigned long long>(job.peakBytes >> 20));
  OutputDebugStringA(line);
  return outcome;
}

void PlatformStopWorker(const char* program) {
  if (program == nullptr) return;
  Worker& w = WorkerFor(program);
  std::lock_guard<std::mutex> hold(w.busy);
  Stop(w);
}

int PlatformServeWorkerJobs(PlatformWorkerHandler handler) {
  int type = 0;
  socklen_t typeBytes = sizeof(type);
  if (getsockopt(kChannelFd, SOL_SOCKET, SO_TYPE, &type, &typeBytes) != 0 || type != SOCK_SEQPACKET) {
    std::fputs("This program is started by the game to do its work; it does nothing on its own.\n", stderr);
    return 2;
  }
  // The block of the latest job, kept while the next jobs come without one.
  uint8_t* block = nullptr;
  uint64_t blockBytes = 0;
  for (;;) {
    JobMessage message = {};
    iovec part = {&message, sizeof(message)};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr m = {};
    m.msg_iov = &part;
    m.msg_iovlen = 1;
    m.msg_control = control;
    m.msg_controllen = sizeof(control);
    const ssize_t got = recvmsg(kChannelFd, &m, MSG_CMSG_CLOEXEC);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return 0;  // the caller let go
    int fd = -1;
    for (cmsghdr* c = CMSG_FIRSTHDR(&m); c != nullptr; c = CMSG_NXTHDR(&m, c)) {
      if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS) std::memcpy(&fd, CMSG_DATA(c), sizeof(int));
    }
    if (got != static_cast<ssize_t>(sizeof(message)) || message.magic != kJobMagic || (message.newBlock != 0) != (fd >= 0)) {
      return 1;
    }
    if (fd >= 0) {
      struct stat st = {};
      if (block != nullptr) munmap(block, blockBytes);
      block = nullptr;
      blockBytes = message.blockBytes;
      void* mapped = MAP_FAILED;
      if (fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) >= blockBytes && blockBytes > 0) {
        mapped = mmap(nullptr, blockBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
      }
      close(fd);
      if (mapped == MAP_FAILED) return 1;
      block = static_cast<uint8_t*>(mapped);
    }
    if (block == nullptr || message.inputBytes > blockBytes || message.outputBytes > blockBytes - message.inputBytes) return 1;
    // The peak resident size the caller reads after the answer is this job's own.
    const int clear = open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
    if (clear >= 0) {
      if (write(clear, "5", 1) != 1) {
      }
      close(clear);
    }
    const int32_t status = handler(block, message.inputBytes, block + message.inputBytes, message.outputBytes);
    if (message.keepBlock == 0) {
      munmap(block, blockBytes);
      block = nullptr;
    }
    const AnswerMessage answer = {kAnswerMagic, status};
    if (send(kChannelFd, &answer, sizeof(answer), MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof(answer))) return 0;
  }
}
