#include "platform/WriterThread.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

#include <pthread.h>

namespace platform_writer {
namespace {

using Clock = std::chrono::steady_clock;

struct Slot {
  Job waiting;                 // empty: nothing waits
  Clock::time_point notBefore;
  uint64_t order = 0;          // the writer's post count at the waiting job's post: its place in the queue
  uint64_t posted = 0;         // count of jobs posted under the key
  uint64_t finished = 0;       // the count of the last job that ended (or was dropped)
  uint64_t running = 0;        // the count of the job running, 0 when none
  bool lastOk = true;
};

class Writer;

// The writer whose job this thread runs (null outside the writer threads).
thread_local Writer* t_jobWriter = nullptr;

std::atomic<void (*)()> g_closeListener{nullptr};

// One writer: its thread, its queue and its shut-down. A closed writer is never destroyed (a job it abandoned
// may still run on its thread and come back to it); Reopen makes another.
class Writer {
public:
  bool Post(const std::string& key, Job job, uint32_t delayMs) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_closing) return false;
    if (!m_thread) {
      try {
        m_thread = std::make_unique<std::thread>([this] { Run(); });
      } catch (const std::system_error&) {
        return false;
      }
      CloseAtExit();
    }
    Slot& slot = m_slots[key];
    slot.waiting = std::move(job);
    slot.notBefore = Clock::now() + std::chrono::milliseconds(delayMs);
    slot.order = ++m_posts;
    ++slot.posted;
    m_work.notify_all();
    return true;
  }

  bool Flush(const std::string* key) {
    std::unique_lock<std::mutex> lock(m_lock);
    // The counts to reach: every job posted so far, or that key's.
    std::vector<std::pair<Slot*, uint64_t>> targets;
    for (auto& [name, slot] : m_slots) {
      if (key != nullptr && name != *key) continue;
      slot.notBefore = Clock::time_point{};
      targets.emplace_back(&slot, slot.posted);
    }
    m_work.notify_all();
    m_done.wait(lock, [this, &targets] {
      if (m_closed) return true;
      for (const auto& [slot, count] : targets)
        if (slot->finished < count) return false;
      return true;
    });
    bool ok = true;
    for (const auto& [slot, count] : targets) ok = ok && slot->lastOk && !slot->waiting;
    return ok;
  }

  bool Pending(const std::string& key) {
    std::lock_guard<std::mutex> hold(m_lock);
    auto at = m_slots.find(key);
    return at != m_slots.end() && (at->second.waiting || at->second.running != 0);
  }

  bool Waiting(const std::string& key) {
    std::lock_guard<std::mutex> hold(m_lock);
    auto at = m_slots.find(key);
    return at != m_slots.end() && at->second.waiting;
  }

  void Cancel(const std::string& key) {
    std::unique_lock<std::mutex> lock(m_lock);
    auto at = m_slots.find(key);
    if (at == m_slots.end()) return;
    Slot& slot = at->second;
    if (slot.waiting) {
      slot.waiting = nullptr;
      // A flusher waiting for the dropped job is let go (by the running job's end when one runs).
      if (slot.running == 0) slot.finished = slot.posted;
      m_done.notify_all();
    }
    m_done.wait(lock, [this, &slot] { return slot.running == 0 || m_closed; });
  }

  bool Close(uint32_t deadlineMs, std::vector<std::string>* unsaved) {
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_closing) {
      // A second call (the end of the process after the game's own) answers as the first, without waiting.
      if (unsaved != nullptr) *unsaved = m_unsaved;
      return m_unsaved.empty();
    }
    m_closing = true;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(deadlineMs);
    // One last attempt each, at once: a retry's delay would only keep the process alive.
    for (auto& [key, slot] : m_slots) slot.notBefore = Clock::time_point{};
    m_work.notify_all();
    m_done.wait_until(lock, deadline, [this] { return m_runningSlot == nullptr && !AnyWaiting(); });
    m_closed = true;
    m_work.notify_all();
    // A rename begun before the deadline is let finish, briefly: the file is then the old one or the new one,
    // and what is reported below is what the disk holds.
    m_done.wait_until(lock, deadline + std::chrono::milliseconds(kCommitGraceMs), [this] { return m_committing == 0; });

    std::vector<std::pair<uint64_t, std::string>> left;
    for (auto& [key, slot] : m_slots) {
      const bool written = !slot.waiting && slot.running == 0 && slot.lastOk;
      slot.waiting = nullptr;
      slot.running = 0;
      // Flushers waiting for what was dropped or abandoned are let go.
      slot.finished = slot.posted;
      if (written) continue;
      slot.lastOk = false;
      left.emplace_back(slot.order, key);
    }
    std::sort(left.begin(), left.end());
    for (auto& [order, key] : left) m_unsaved.push_back(key);
    if (unsaved != nullptr) *unsaved = m_unsaved;
    const bool abandoning = m_runningSlot != nullptr;
    m_runningSlot = nullptr;
    m_settled = true;
    m_done.notify_all();
    lock.unlock();
    if (m_thread) {
      // An idle thread has seen the close and ends; one stuck in the disk is left to the end of the process.
      if (abandoning)
        m_thread->detach();
      else
        m_thread->join();
    }
    if (void (*listener)() = g_closeListener.load()) listener();
    return m_unsaved.empty();
  }

  bool IsClosing() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_closing;
  }

  bool Commit(const std::function<bool()>& step) {
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_closed) {
      if (t_jobWriter != this) return false;
      // An abandoned job: it must change nothing more, and the process is ending. It waits here for good.
      m_parked.wait(lock, [] { return false; });
    }
    ++m_committing;
    lock.unlock();
    const bool ok = step();
    lock.lock();
    --m_committing;
    m_done.notify_all();
    return ok;
  }

private:
  // Called locked.
  bool AnyWaiting() const {
    for (const auto& [key, slot] : m_slots)
      if (slot.waiting) return true;
    return false;
  }

  // The due job posted first; null when none is due. *wake gets the earliest time a waiting job becomes due
  // (max when none waits). Called locked.
  Slot* NextDue(Clock::time_point now, Clock::time_point* wake) {
    *wake = Clock::time_point::max();
    Slot* next = nullptr;
    for (auto& [key, slot] : m_slots) {
      if (!slot.waiting) continue;
      if (slot.notBefore <= now || m_closing) {
        if (next == nullptr || slot.order < next->order) next = &slot;
      } else if (slot.notBefore < *wake) {
        *wake = slot.notBefore;
      }
    }
    return next;
  }

  void Run() {
    t_jobWriter = this;
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
      if (m_closed) return;
      Clock::time_point wake;
      Slot* slot = NextDue(Clock::now(), &wake);
      if (slot == nullptr) {
        if (wake == Clock::time_point::max())
          m_work.wait(lock);
        else
          m_work.wait_until(lock, wake);
        continue;
      }
      Job job = std::move(slot->waiting);
      slot->waiting = nullptr;
      slot->running = slot->posted;
      m_runningSlot = slot;
      lock.unlock();
      const bool ok = job();
      job = nullptr;
      lock.lock();
      // Abandoned at the close: the writer's books were settled without this job.
      if (m_settled) return;
      m_runningSlot = nullptr;
      slot->lastOk = ok;
      // With nothing newer waiting, every job posted so far has run or was dropped.
      slot->finished = slot->waiting ? slot->running : slot->posted;
      slot->running = 0;
      m_done.notify_all();
    }
  }

  // The first thread of the process arranges the writer's shut-down at its end, for a process that never
  // closes it itself (a tool, a test): bounded as the game's own.
  static void CloseAtExit();

  std::mutex m_lock;
  std::condition_variable m_work;
  std::condition_variable m_done;
  std::condition_variable m_parked;  // never told: abandoned jobs wait on it until the process ends
  std::map<std::string, Slot> m_slots;
  uint64_t m_posts = 0;
  Slot* m_runningSlot = nullptr;
  int m_committing = 0;
  std::unique_ptr<std::thread> m_thread;
  bool m_closing = false;  // Close has been called: posts are refused
  bool m_closed = false;   // Close's deadline has passed: no job begins
  bool m_settled = false;  // Close has made its report: a job still running is abandoned
  std::vector<std::string> m_unsaved;
};

// The current writer. Writers are never destroyed (see Writer), and neither is this: the end of the process
// (static destructors included) may still find a job of the writer running.
struct Writers {
  Writers() { pthread_atfork(nullptr, nullptr, &ForgetInChild); }
  // A child made by fork has no writer thread, and its locks may have been held by threads it does not have:
  // it starts afresh with a writer of its own, leaving the parent's alone (its waiting jobs are the parent's
  // to run).
  static void ForgetInChild();
  std::mutex lock;
  Writer* current = nullptr;
  std::vector<Writer*> closed;  // kept, as closed writers are (see Writer)
};

Writers& TheWriters() {
  static Writers* writers = new Writers;
  return *writers;
}

void Writers::ForgetInChild() {
  Writers& writers = TheWriters();
  new (&writers.lock) std::mutex;
  if (writers.current != nullptr) writers.closed.push_back(writers.current);
  writers.current = nullptr;
}

Writer& TheWriter() {
  Writers& writers = TheWriters();
  std::lock_guard<std::mutex> hold(writers.lock);
  if (writers.current == nullptr) writers.current = new Writer;
  return *writers.current;
}

void CloseAtExitNow() { TheWriter().Close(kExitCloseMs, nullptr); }

void Writer::CloseAtExit() {
  static const bool registered = std::atexit(CloseAtExitNow) == 0;
  (void)registered;
}

}  // namespace

std::string KeyPath(const char* path) {
  std::string key;
  for (const char* p = path; p != nullptr && *p != '\0'; ++p) {
    const char c = *p == '\\' ? '/' : *p;
    if (c == '/' && !key.empty() && key.back() == '/') continue;
    key.push_back(c);
  }
  return key;
}

std::string PathOfKey(const std::string& key) {
  const size_t colon = key.find(':');
  return colon == std::string::npos ? key : key.substr(colon + 1);
}

bool Post(const std::string& key, Job job, uint32_t delayMs) { return TheWriter().Post(key, std::move(job), delayMs); }
bool Flush(const std::string* key) { return TheWriter().Flush(key); }
bool Pending(const std::string& key) { return TheWriter().Pending(key); }
bool Waiting(const std::string& key) { return TheWriter().Waiting(key); }
void SetCloseListener(void (*listener)()) { g_closeListener.store(listener); }
void Cancel(const std::string& key) { TheWriter().Cancel(key); }
bool Close(uint32_t deadlineMs, std::vector<std::string>* unsaved) { return TheWriter().Close(deadlineMs, unsaved); }
bool Closed() { return TheWriter().IsClosing(); }

void Reopen() {
  Writers& writers = TheWriters();
  std::lock_guard<std::mutex> hold(writers.lock);
  if (writers.current == nullptr || !writers.current->IsClosing()) return;
  writers.closed.push_back(writers.current);
  writers.current = new Writer;
}

bool Commit(const std::function<bool()>& step) {
  Writer* writer = t_jobWriter;
  return writer != nullptr ? writer->Commit(step) : TheWriter().Commit(step);
}

}  // namespace platform_writer
