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
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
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
// How often the parent looks at a job's process (its memory, its processor time, the deadline and the
// cancel flag): at first every millisecond, then less often the longer the job runs.
constexpr int kFirstWatchMs = 1, kLastWatchMs = 8;
// How long the parent waits for word that a job's process it ended is gone; a killed process is gone at
// once, so only a waiting program that stopped serving takes this long, and is then ended itself.
constexpr int kEndWaitMs = 2000;
constexpr uint32_t kJobMagic = 0x4A4B5A57u, kReportMagic = 0x414B5A57u;

// A job: the limits its process sets on itself, and where input and output lie in the block of shared
// memory that travels with the message.
struct JobMessage {
  uint32_t magic;
  uint32_t cpuMs;
  uint64_t memoryBytes;
  uint64_t blockBytes;
  uint64_t inputBytes;
  uint64_t outputBytes;
};

// What the worker's side tells the parent about a job, in this order: its process started (value: the
// process id), it answered (value: the status), its process ended (value: how, detail: the exit code or
// the signal). A process that dies early skips the middle reports.
enum : uint32_t { kReportStarted = 1, kReportAnswered = 2, kReportEnded = 3 };
// How far past its limit of processor time a job's process may run before the system ends it: the parent's
// own look normally ends it first.
constexpr uint32_t kCpuTimerSlackMs = 20;
enum : int32_t { kEndedExit = 0, kEndedSignal = 1, kEndedNotStarted = 2 };
struct ReportMessage {
  uint32_t magic;
  uint32_t kind;
  int32_t value;
  int32_t detail;
};

// A block of shared memory, mapped here.
struct SharedBlock {
  int fd = -1;
  uint8_t* data = nullptr;
  size_t bytes = 0;
  SharedBlock() = default;
  SharedBlock(const SharedBlock&) = delete;
  SharedBlock& operator=(const SharedBlock&) = delete;
  ~SharedBlock() {
    if (data != nullptr) munmap(data, bytes);
    if (fd >= 0) close(fd);
  }
  bool Create(size_t size) {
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

// A worker program's waiting process, which makes each job's process.
struct Worker {
  std::mutex busy;  // one job at a time
  pid_t pid = -1;
  int channel = -1;
};

std::mutex g_workersLock;
std::map<std::string, std::unique_ptr<Worker>> g_workers;

Worker& WorkerFor(const char* program) {
  std::lock_guard<std::mutex> hold(g_workersLock);
  std::unique_ptr<Worker>& w = g_workers[program];
  if (!w) w = std::make_unique<Worker>();
  return *w;
}

// The folder PlatformSetWorkerFolder named (empty: beside the executable). Held in a function so that a
// test's set-up that runs before main finds it built.
std::mutex g_folderLock;
std::string& NamedFolder() {
  static std::string folder;
  return folder;
}

bool Executable(const std::string& path) { return !path.empty() && access(path.c_str(), X_OK) == 0; }

std::string FindProgram(const char* program) {
  if (std::strchr(program, '/') != nullptr) return program;
  std::string folder;
  {
    std::lock_guard<std::mutex> hold(g_folderLock);
    folder = NamedFolder();
  }
  if (folder.empty()) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n <= 0) return std::string();
    self[n] = '\0';
    folder = self;
    folder.erase(folder.rfind('/'));
  }
  const std::string path = folder + "/" + program;
  return Executable(path) ? path : std::string();
}

int OpenProc(pid_t pid, const char* name) {
  return open(("/proc/" + std::to_string(pid) + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
}

// A descriptor of the process itself, through which a signal reaches it and no later process that took its
// id (glibc's own declarations of these calls lack C linkage in some versions).
int OpenProcessHandle(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0u)); }
void KillThroughHandle(int handle) { syscall(SYS_pidfd_send_signal, handle, SIGKILL, nullptr, 0u); }

// The text of a /proc file (opened once, read again from its start); empty when it cannot be read.
std::string ReadProc(int fd) {
  char buffer[2048];
  const ssize_t n = fd < 0 ? -1 : pread(fd, buffer, sizeof(buffer) - 1, 0);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

// A job's process as the parent sees it. Its id stays its own until the parent sends the next job or lets
// go: the waiting program collects it only then. Signals go through a descriptor of the process itself all
// the same.
struct JobProcess {
  pid_t pid = -1;
  int handle = -1;            // its pidfd
  int statm = -1, stat = -1;  // its /proc files, read again on each look
  JobProcess() = default;
  JobProcess(const JobProcess&) = delete;
  JobProcess& operator=(const JobProcess&) = delete;
  ~JobProcess() {
    for (int fd : {handle, statm, stat}) {
      if (fd >= 0) close(fd);
    }
  }
  bool Open(pid_t id) {
    pid = id;
    handle = OpenProcessHandle(id);
    statm = OpenProc(id, "statm");
    stat = OpenProc(id, "stat");
    return handle >= 0;
  }
  void Kill() const {
    if (handle >= 0) KillThroughHandle(handle);
  }

  uint64_t ResidentBytes() const {
    // statm: total, resident, ... in pages.
    const std::string text = ReadProc(statm);
    unsigned long long total = 0, resident = 0;
    if (std::sscanf(text.c_str(), "%llu %llu", &total, &resident) != 2) return 0;
    return resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  }

  uint64_t PeakResidentBytes() const {
    if (pid <= 0) return 0;
    const int fd = OpenProc(pid, "status");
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
  uint64_t CpuMs() const {
    // The command name in brackets may hold anything; the fields after its closing bracket are fixed:
    // utime and stime are the 12th and 13th of them.
    const std::string text = ReadProc(stat);
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    unsigned long long utime = 0, stime = 0;
    if (std::sscanf(text.c_str() + close + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime,
                    &stime) != 2) {
      return 0;
    }
    const long ticks = sysconf(_SC_CLK_TCK);
    return (utime + stime) * 1000 / static_cast<uint64_t>(ticks > 0 ? ticks : 100);
  }
};

// Ends the waiting program and collects it.
void Stop(Worker& w) {
  if (w.channel >= 0) close(w.channel);
  if (w.pid > 0) {
    kill(w.pid, SIGKILL);
    while (waitpid(w.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  w.pid = -1;
  w.channel = -1;
}

bool Start(Worker& w, const std::string& path) {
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
  // No signal blocked, and those the caller may ignore or catch back to their defaults, so a job's process
  // over its processor-time limit ends.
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
  // Set before the first job is handed over, while the program only waits for it; every job's process
  // inherits it.
  const rlimit noCore = {0, 0};
  prlimit(pid, RLIMIT_CORE, &noCore, nullptr);
  w.pid = pid;
  w.channel = pair[0];
  return true;
}

// Sends the job with its block.
bool SendJob(const Worker& w, int block, const JobMessage& message) {
  iovec part = {const_cast<JobMessage*>(&message), sizeof(message)};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr m = {};
  m.msg_iov = &part;
  m.msg_iovlen = 1;
  m.msg_control = control;
  m.msg_controllen = sizeof(control);
  cmsghdr* c = CMSG_FIRSTHDR(&m);
  c->cmsg_level = SOL_SOCKET;
  c->cmsg_type = SCM_RIGHTS;
  c->cmsg_len = CMSG_LEN(sizeof(int));
  std::memcpy(CMSG_DATA(c), &block, sizeof(int));
  ssize_t sent;
  while ((sent = sendmsg(w.channel, &m, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
  }
  return sent == static_cast<ssize_t>(sizeof(message));
}

// Waits up to waitMs for the worker's next report: 1 with one, 0 with none yet, -1 when the channel is
// closed or carries something else (the waiting program is gone or broken).
int ReceiveReport(const Worker& w, ReportMessage& report, int waitMs) {
  pollfd ready = {w.channel, POLLIN, 0};
  const int n = poll(&ready, 1, waitMs);
  if (n < 0) return errno == EINTR ? 0 : -1;
  if (n == 0) return 0;
  const ssize_t got = recv(w.channel, &report, sizeof(report), MSG_DONTWAIT);
  if (got < 0) return errno == EINTR || errno == EAGAIN ? 0 : -1;
  return got == static_cast<ssize_t>(sizeof(report)) && report.magic == kReportMagic ? 1 : -1;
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

// The worker's side of one job, in the process made for it: sets its limits, reports that it started, runs
// the handler on the job's block and answers, then waits to be ended (the parent reads what the job cost
// first). Never returns.
[[noreturn]] void RunJobProcess(PlatformWorkerHandler handler, const JobMessage& message, int blockFd) {
  // The system ends the process a second or two after the job's own limit of processor time, should the
  // parent stop watching; only the soft limit is lowered.
  rlimit cpu;
  if (getrlimit(RLIMIT_CPU, &cpu) == 0) {
    rlim_t soft = static_cast<rlim_t>(message.cpuMs / 1000 + 2);
    if (cpu.rlim_max != RLIM_INFINITY) soft = std::min(soft, cpu.rlim_max);
    cpu.rlim_cur = soft;
    setrlimit(RLIMIT_CPU, &cpu);
  }
  // The job's own limit, kept by the system to the tick: the parent looks at the processor time only every few
  // milliseconds, and on a busy machine its watching thread can wait a second for a processor while the job
  // runs on. The signal is the one the limit above sends, so the parent reads the end alike.
  if (message.cpuMs > 0) {
    sigevent overrun = {};
    overrun.sigev_notify = SIGEV_SIGNAL;
    overrun.sigev_signo = SIGXCPU;
    timer_t timer;
    if (timer_create(CLOCK_PROCESS_CPUTIME_ID, &overrun, &timer) == 0) {
      const uint64_t ms = uint64_t{message.cpuMs} + kCpuTimerSlackMs;
      itimerspec at = {};
      at.it_value.tv_sec = static_cast<time_t>(ms / 1000);
      at.it_value.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
      timer_settime(timer, 0, &at, nullptr);
    }
  }
#ifndef ZEK_WORKER_SANITIZED
  const rlimit data = {2 * message.memoryBytes, 2 * message.memoryBytes};
  setrlimit(RLIMIT_DATA, &data);
#endif
  const ReportMessage started = {kReportMagic, kReportStarted, static_cast<int32_t>(getpid()), 0};
  if (send(kChannelFd, &started, sizeof(started), MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof(started))) _exit(1);
  struct stat st = {};
  void* mapped = MAP_FAILED;
  if (fstat(blockFd, &st) == 0 && static_cast<uint64_t>(st.st_size) >= message.blockBytes && message.blockBytes > 0 &&
      message.inputBytes <= message.blockBytes && message.outputBytes <= message.blockBytes - message.inputBytes) {
    mapped = mmap(nullptr, message.blockBytes, PROT_READ | PROT_WRITE, MAP_SHARED, blockFd, 0);
  }
  close(blockFd);
  if (mapped == MAP_FAILED) _exit(1);
  uint8_t* block = static_cast<uint8_t*>(mapped);
  const int32_t status = handler(block, message.inputBytes, block + message.inputBytes, message.outputBytes);
  const ReportMessage answered = {kReportMagic, kReportAnswered, status, 0};
  if (send(kChannelFd, &answered, sizeof(answered), MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof(answered))) _exit(0);
  // Nothing comes on the channel until this process is gone; it closes when the parent lets go.
  char any;
  while (recv(kChannelFd, &any, sizeof(any), 0) < 0 && errno == EINTR) {
  }
  _exit(0);
}

}  // namespace

PlatformWorkerOutcome PlatformRunWorkerJob(const char* program, const PlatformWorkerLimits& limits,
                                           PlatformWorkerJob& job, const volatile int32_t* cancel) {
  job.status = 0;
  job.elapsedMs = job.workerCpuMs = 0;
  job.peakBytes = 0;
  job.workerProcess = 0;
  if (program == nullptr || (job.inputBytes > 0 && job.input == nullptr) ||
      (job.outputBytes > 0 && job.output == nullptr)) {
    return PlatformWorkerOutcome::kNotStarted;
  }
  Worker& w = WorkerFor(program);
  std::lock_guard<std::mutex> hold(w.busy);
  SharedBlock block;
  if (!block.Create(job.inputBytes + job.outputBytes)) return PlatformWorkerOutcome::kNotStarted;
  if (job.inputBytes > 0) std::memcpy(block.data, job.input, job.inputBytes);
  const JobMessage message = {.magic = kJobMagic,
                              .cpuMs = limits.cpuMs,
                              .memoryBytes = limits.memoryBytes,
                              .blockBytes = block.bytes,
                              .inputBytes = job.inputBytes,
                              .outputBytes = job.outputBytes};
  // A waiting program that ended while idle is replaced once.
  bool sent = false;
  for (int attempt = 0; attempt < 2 && !sent; ++attempt) {
    if (w.pid < 0) {
      const std::string path = FindProgram(program);
      if (path.empty() || !Start(w, path)) {
        OutputDebugStringA(("worker " + std::string(program) + ": cannot be started\n").c_str());
        return PlatformWorkerOutcome::kNotStarted;
      }
    }
    sent = SendJob(w, block.fd, message);
    if (!sent) Stop(w);
  }
  if (!sent) return PlatformWorkerOutcome::kNotStarted;

  const auto started = std::chrono::steady_clock::now();
  const auto elapsedMs = [&] {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count());
  };
  JobProcess process;
  PlatformWorkerOutcome outcome = PlatformWorkerOutcome::kCrashed;
  bool ended = false, lost = false;
  ReportMessage end = {};
  uint64_t cpuUsed = 0;
  // A report that the job's process started: it is watched from now on, and ended at once should it not
  // be possible to signal it through a descriptor of its own.
  const auto opened = [&](const ReportMessage& report) {
    if (report.value <= 0 || process.pid > 0) return false;
    job.workerProcess = report.value;
    if (process.Open(report.value)) return true;
    kill(report.value, SIGKILL);  // not collected yet, so the id is still its own
    return false;
  };
  for (int watchMs = kFirstWatchMs;; watchMs = std::min(2 * watchMs, kLastWatchMs)) {
    ReportMessage report = {};
    const int got = ReceiveReport(w, report, watchMs);
    if (got < 0) {
      lost = true;
      break;
    }
    if (got > 0) {
      if (report.kind == kReportStarted) {
        if (!opened(report)) {
          outcome = PlatformWorkerOutcome::kNotStarted;
          break;
        }
      } else if (report.kind == kReportAnswered && process.pid > 0) {
        job.status = report.value;
        cpuUsed = process.CpuMs();
        job.peakBytes = std::max(job.peakBytes, process.PeakResidentBytes());
        outcome = PlatformWorkerOutcome::kAnswered;
        break;
      } else if (report.kind == kReportEnded) {
        ended = true;
        end = report;
        outcome = report.value == kEndedNotStarted ? PlatformWorkerOutcome::kNotStarted
                                                   : PlatformWorkerOutcome::kCrashed;
        break;
      } else {
        lost = true;
        break;
      }
      continue;
    }
    if (cancel != nullptr && *cancel != 0) {
      outcome = PlatformWorkerOutcome::kCancelled;
      break;
    }
    if (process.pid > 0) {
      job.peakBytes = std::max(job.peakBytes, process.ResidentBytes());
      if (job.peakBytes > limits.memoryBytes) {
        outcome = PlatformWorkerOutcome::kOverMemory;
        break;
      }
      cpuUsed = process.CpuMs();
      if (cpuUsed > limits.cpuMs) {
        outcome = PlatformWorkerOutcome::kOverTime;
        break;
      }
    }
    if (elapsedMs() > limits.deadlineMs) {
      outcome = PlatformWorkerOutcome::kOverTime;
      break;
    }
  }
  job.elapsedMs = static_cast<uint32_t>(elapsedMs());
  job.workerCpuMs = static_cast<uint32_t>(cpuUsed);
  if (outcome == PlatformWorkerOutcome::kAnswered && job.outputBytes > 0) {
    std::memcpy(job.output, block.data + job.inputBytes, job.outputBytes);
  }

  // The job's process ends here, whatever became of the job, and the next job starts only once it is gone.
  process.Kill();
  const auto waitFrom = std::chrono::steady_clock::now();
  while (!ended && !lost) {
    const auto waited = std::chrono::steady_clock::now() - waitFrom;
    if (waited > std::chrono::milliseconds(kEndWaitMs)) {
      lost = true;
      break;
    }
    ReportMessage report = {};
    const int got = ReceiveReport(w, report, kLastWatchMs);
    if (got < 0) {
      lost = true;
    } else if (got > 0 && report.kind == kReportEnded) {
      ended = true;
      end = report;
    } else if (got > 0 && report.kind == kReportStarted && opened(report)) {
      process.Kill();  // a process that started only after its job was over
    }
  }
  // A waiting program that went away or stopped answering is ended too; the next job starts it again.
  if (lost) Stop(w);
  if (outcome == PlatformWorkerOutcome::kAnswered) return outcome;
  // The system's own processor-time limit ends the process with SIGXCPU.
  if (outcome == PlatformWorkerOutcome::kCrashed && ended && end.value == kEndedSignal && end.detail == SIGXCPU) {
    outcome = PlatformWorkerOutcome::kOverTime;
  }
  if (outcome == PlatformWorkerOutcome::kNotStarted) {
    OutputDebugStringA(("worker " + std::string(program) + ": cannot be started\n").c_str());
    return outcome;
  }
  char line[256];
  std::snprintf(line, sizeof(line), "worker %s: %s after %u ms (%u ms of processor time, %llu MB); ended\n", program,
                OutcomeName(outcome), job.elapsedMs, job.workerCpuMs,
                static_cast<unsigned long long>(job.peakBytes >> 20));
  OutputDebugStringA(line);
  return outcome;
}

void PlatformSetWorkerFolder(const char* folder) {
  std::lock_guard<std::mutex> hold(g_folderLock);
  NamedFolder() = folder != nullptr ? folder : "";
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
  // The latest job's process, left uncollected until the parent sends the next job or lets go, so that
  // its id names no other process while the parent may still signal it.
  pid_t latest = -1;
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
    if (latest > 0) {
      while (waitpid(latest, nullptr, 0) < 0 && errno == EINTR) {
      }
      latest = -1;
    }
    if (got <= 0) return 0;  // the caller let go
    int fd = -1;
    for (cmsghdr* c = CMSG_FIRSTHDR(&m); c != nullptr; c = CMSG_NXTHDR(&m, c)) {
      if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS) std::memcpy(&fd, CMSG_DATA(c), sizeof(int));
    }
    if (got != static_cast<ssize_t>(sizeof(message)) || message.magic != kJobMagic || fd < 0) {
      if (fd >= 0) close(fd);
      return 1;
    }
    // This process runs no job itself, so each job's process starts from the state the program started in.
    const pid_t child = fork();
    if (child == 0) RunJobProcess(handler, message, fd);
    close(fd);
    ReportMessage ended = {kReportMagic, kReportEnded, kEndedNotStarted, 0};
    if (child > 0) {
      siginfo_t info = {};
      while (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
      }
      ended.value = info.si_code == CLD_EXITED ? kEndedExit : kEndedSignal;
      ended.detail = info.si_status;
      latest = child;
    }
    if (send(kChannelFd, &ended, sizeof(ended), MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof(ended))) return 0;
  }
}
