/*
 * Keeps one process-wide message queue behind a mutex. Posts stamp each message with timeGetTime
 * and append or prepend it; takes scan in queue order for the first match by window and message
 * range. A quit request is a flag with its code, not an entry, so it comes out only when no other
 * matching message is queued. Posting to a window needs it registered with MessageQueueAddWindow;
 * a null window is accepted, and removing a window drops its queued messages.
 */
#include "platform/MessageQueue.h"

#include <deque>
#include <mutex>
#include <unordered_set>

#include "platform/Win32Time.h"

namespace {

// A runaway poster fails instead of taking all memory; far above anything the game queues.
constexpr size_t kMaxQueued = size_t{1} << 20;

// time is taken when the message is posted and reported in MSG::time.
struct Queued {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
};

struct Queue {
  std::mutex lock;
  std::deque<Queued> messages;
  std::unordered_set<HWND> windows;
  bool quitPending = false;
  int quitCode = 0;
};

Queue& TheQueue() {
  static Queue queue;
  return queue;
}

// A null hwnd matches every window; a 0,0 filter matches every message, otherwise the range is
// inclusive at both ends.
bool Matches(const Queued& q, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (hwnd != nullptr && q.hwnd != hwnd) return false;
  if (filterMin == 0 && filterMax == 0) return true;
  return q.message >= filterMin && q.message <= filterMax;
}

bool Insert(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool front, bool coalescePaint) {
  Queue& q = TheQueue();
  const DWORD now = timeGetTime();
  std::lock_guard<std::mutex> guard(q.lock);
  if (hwnd != nullptr && q.windows.count(hwnd) == 0) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  // A WM_PAINT already queued for the window absorbs this one, which reports success; the earlier
  // position is kept.
  if (coalescePaint) {
    for (const Queued& m : q.messages) {
      if (m.hwnd == hwnd && m.message == WM_PAINT) return true;
    }
  }
  if (q.messages.size() >= kMaxQueued) {
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return false;
  }
  const Queued entry{hwnd, message, wParam, lParam, now};
  // Front posts jump ahead of everything queued, so the newest front post is taken first.
  if (front) {
    q.messages.push_front(entry);
  } else {
    q.messages.push_back(entry);
  }
  return true;
}

}  // namespace

bool MessageQueuePost(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return Insert(hwnd, message, wParam, lParam, false, false);
}

bool MessageQueuePostFront(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return Insert(hwnd, message, wParam, lParam, true, false);
}

bool MessageQueuePostPaint(HWND hwnd) { return Insert(hwnd, WM_PAINT, 0, 0, false, true); }

void MessageQueuePostQuit(int exitCode) {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.lock);
  q.quitPending = true;
  q.quitCode = exitCode;
}

bool MessageQueueTake(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, bool remove) {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.lock);
  // With remove false the message stays queued, which makes this a peek.
  for (auto it = q.messages.begin(); it != q.messages.end(); ++it) {
    if (!Matches(*it, hwnd, filterMin, filterMax)) continue;
    msg->hwnd = it->hwnd;
    msg->message = it->message;
    msg->wParam = it->wParam;
    msg->lParam = it->lParam;
    msg->time = it->time;
    if (remove) q.messages.erase(it);
    return true;
  }
  // WM_QUIT is offered only to a take with no window filter and a range that includes it.
  const bool quitInRange = (filterMin == 0 && filterMax == 0) || (filterMin <= WM_QUIT && WM_QUIT <= filterMax);
  if (q.quitPending && hwnd == nullptr && quitInRange) {
    msg->hwnd = nullptr;
    msg->message = WM_QUIT;
    msg->wParam = static_cast<WPARAM>(q.quitCode);
    msg->lParam = 0;
    msg->time = timeGetTime();
    if (remove) q.quitPending = false;
    return true;
  }
  return false;
}

void MessageQueueAddWindow(HWND hwnd) {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.lock);
  q.windows.insert(hwnd);
}

void MessageQueueRemoveWindow(HWND hwnd) {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.lock);
  q.windows.erase(hwnd);
  // Messages already queued for the window go too, so no take returns a window that is gone.
  std::erase_if(q.messages, [hwnd](const Queued& m) { return m.hwnd == hwnd; });
}

bool MessageQueueHasWindow(HWND hwnd) {
  if (hwnd == nullptr) return false;
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.lock);
  return q.windows.count(hwnd) != 0;
}

// Registered windows are kept; only messages and any pending quit are dropped.
void MessageQueueClear() {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.lock);
  q.messages.clear();
  q.quitPending = false;
  q.quitCode = 0;
}
