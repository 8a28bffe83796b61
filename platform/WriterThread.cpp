#include "platform/WriterThread.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include <pthread.h>

namespace platform_writer {
namespace {

using Clock = std::chrono::steady_clock;

struct Slot {
  Job waiting;                 // empty: nothing waits
  Clock::time_point notBefore;
  uint64_t posted = 0;         // count of jobs posted under the key
  uint64_t finished = 0;       // the count of the last job that ended (or was dropped)
  uint64_t running = 0;        // the count of the job running, 0 when none
  bool lastOk = true;
};

class Writer {
public:
  Writer() { pthread_atfork(nullptr, nullptr, &ForgetInChild); }
  ~Writer() {
    std::unique_lock<std::mutex> lock(m_lock);
    if (!m_thread) return;
    // What was queued reaches the disk before the process ends: every waiting job runs now, delays waived.
    for (auto& [key, slot] : m_slots) slot.notBefore = Clock::time_point{};
    m_stopping = true;
    m_work.notify_all();
    lock.unlock();
    m_thread->join();
  }

  bool Post(const std::string& key, Job job, uint32_t delayMs) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_thread) {
      try {
        m_thread = std::make_unique<std::thread>([this] { Run(); });
      } catch (const std::system_error&) {
        return false;
      }
    }
    auto [at, added] = m_slots.try_emplace(key);
    if (added) m_order.push_back(key);
    Slot& slot = at->second;
    slot.waiting = std::move(job);
    slot.notBefore = Clock::now() + std::chrono::milliseconds(delayMs);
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
    m_done.wait(lock, [&targets] {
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
    m_done.wait(lock, [&slot] { return slot.running == 0; });
  }

private:
  // A child made by fork has no writer thread, and its locks may have been held by threads it does not have:
  // it starts afresh with none, leaving the parent's thread object and waiting jobs alone (they are the
  // parent's to run).
  static void ForgetInChild();
  void Forget() {
    new (&m_lock) std::mutex;
    new (&m_work) std::condition_variable;
    new (&m_done) std::condition_variable;
    (void)m_thread.release();
    m_slots.clear();
    m_order.clear();
    m_stopping = false;
  }

  // The next job due, in the order the keys came; null when none is due. *wake gets the earliest time a
  // waiting job becomes due (max when none waits).
  Slot* NextDue(Clock::time_point now, Clock::time_point* wake) {
    *wake = Clock::time_point::max();
    for (const std::string& key : m_order) {
      Slot& slot = m_slots[key];
      if (!slot.waiting) continue;
      if (slot.notBefore <= now) return &slot;
      if (slot.notBefore < *wake) *wake = slot.notBefore;
    }
    return nullptr;
  }

  void Run() {
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
      Clock::time_point wake;
      Slot* slot = NextDue(Clock::now(), &wake);
      if (slot == nullptr) {
        if (m_stopping && wake == Clock::time_point::max()) return;
        if (wake == Clock::time_point::max())
          m_work.wait(lock);
        else
          m_work.wait_until(lock, wake);
        continue;
      }
      Job job = std::move(slot->waiting);
      slot->waiting = nullptr;
      slot->running = slot->posted;
      lock.unlock();
      const bool ok = job();
      job = nullptr;
      lock.lock();
      slot->lastOk = ok;
      // With nothing newer waiting, every job posted so far has run or was dropped.
      slot->finished = slot->waiting ? slot->running : slot->posted;
      slot->running = 0;
      m_done.notify_all();
    }
  }

  std::mutex m_lock;
  std::condition_variable m_work;
  std::condition_variable m_done;
  std::map<std::string, Slot> m_slots;
  std::vector<std::string> m_order;
  std::unique_ptr<std::thread> m_thread;
  bool m_stopping = false;
};

Writer& TheWriter() {
  static Writer writer;
  return writer;
}

void Writer::ForgetInChild() { TheWriter().Forget(); }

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

bool Post(const std::string& key, Job job, uint32_t delayMs) { return TheWriter().Post(key, std::move(job), delayMs); }
bool Flush(const std::string* key) { return TheWriter().Flush(key); }
bool Pending(const std::string& key) { return TheWriter().Pending(key); }
void Cancel(const std::string& key) { TheWriter().Cancel(key); }

}  // namespace platform_writer
