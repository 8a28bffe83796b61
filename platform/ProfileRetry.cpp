/*
 * Works out how long a settings file waits before its rewrite is tried again, and posts rewrite
 * jobs to the writer thread under the file's writer key. Each post raises the file's try count and
 * remembers the new value. A job that fails posts its retry only while that count is unchanged, so
 * a later post takes over from it.
 */
#include "platform/ProfileRetry.h"

#include <chrono>

#include "platform/ProfilePending.h"
#include "platform/ProfileRewrite.h"
#include "platform/WriterThread.h"

namespace profile {

uint32_t RetryDelayMs(int failuresInARow, bool ranEarly) {
  if (ranEarly || failuresInARow < 1) return 0;
  constexpr uint32_t kFirstMs = 5000, kLongestMs = 60000;
  uint32_t delay = kFirstMs;
  // The delay doubles once per failure after the first, then is capped: 3 failures give 5000,
  // 10000, 20000 ms; 5 failures reach 80000, which returns as 60000.
  for (int i = 1; i < failuresInARow && delay < kLongestMs; ++i) delay *= 2;
  return delay < kLongestMs ? delay : kLongestMs;
}

bool PostRewrite(const std::string& path, uint32_t delayMs, bool forFlush) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point due = Clock::now() + std::chrono::milliseconds(delayMs);
  const uint64_t attempt = ++PendingFiles::Get().At(path).tries;
  return platform_writer::Post(WriterKeyOf(path), [path, due, delayMs, attempt, forFlush] {
    const bool early = forFlush || (delayMs > 0 && Clock::now() < due);
    int failures = 0;
    const RewriteOutcome outcome = RewriteFile(path, &failures);
    if (outcome == RewriteOutcome::kWritten) return true;
    const uint32_t delay = outcome == RewriteOutcome::kLeftAsItIs ? 0 : RetryDelayMs(failures, early);
    if (delay == 0) return false;
    PendingFiles& files = PendingFiles::Get();
    std::lock_guard<std::mutex> hold(files.lock);
    const Entry* entry = files.Find(path);
    // A change or flush that posted since this job raised tries past attempt, and its own job
    // stands in for this retry.
    if (entry != nullptr && entry->tries == attempt) PostRewrite(path, delay);
    return false;
  }, delayMs);
}

}  // namespace profile
