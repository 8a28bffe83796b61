/*
 * Maps critical sections onto a mutex, thread ids onto a shared counter and thread handles onto a
 * heap-held shared_ptr to a ThreadRecord. CreateThread starts a std::thread that stores its exit
 * code and signals the record's condition variable. WaitForSingleObject and GetExitCodeThread read
 * that state under the record's lock, and CloseHandle frees the handle and then joins or detaches
 * the thread.
 */
#include "platform/Win32Thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <thread>

namespace {

// What a thread handle points at: the thread, and its end signalled under a lock so waiters can time out.
struct ThreadRecord {
  std::thread thread;
  std::mutex lock;
  std::condition_variable ended;
  bool done = false;
  DWORD exitCode = STILL_ACTIVE;
};

std::atomic<DWORD> g_nextThreadId{1};
thread_local DWORD t_threadId = 0;

}  // namespace

// No setup or teardown: the mutex is ready once it is constructed.
void InitializeCriticalSection(CRITICAL_SECTION*) {}
void DeleteCriticalSection(CRITICAL_SECTION*) {}
void EnterCriticalSection(CRITICAL_SECTION* cs) { cs->mutex.lock(); }
void LeaveCriticalSection(CRITICAL_SECTION* cs) { cs->mutex.unlock(); }
BOOL TryEnterCriticalSection(CRITICAL_SECTION* cs) { return cs->mutex.try_lock() ? TRUE : FALSE; }

DWORD GetCurrentThreadId() {
  // A thread started by CreateThread has its id set on start; any other thread takes the next
  // counter value on its first call.
  if (t_threadId == 0) t_threadId = g_nextThreadId.fetch_add(1);
  return t_threadId;
}

HANDLE CreateThread(void*, size_t, LPTHREAD_START_ROUTINE fn, LPVOID param, DWORD flags, DWORD* threadId) {
  // Suspended creation is not supported and returns null.
  if (!fn || (flags & CREATE_SUSPENDED)) return nullptr;
  // The record is shared by the handle and the running thread, so a detached thread outlives CloseHandle safely.
  auto record = std::make_shared<ThreadRecord>();
  // The handle is the address of this heap shared_ptr; CloseHandle deletes it.
  auto* holder = new std::shared_ptr<ThreadRecord>(record);
  DWORD id = g_nextThreadId.fetch_add(1);
  try {
    record->thread = std::thread([record, fn, param, id]() {
      t_threadId = id;
      DWORD code = fn(param);
      // exitCode and done are set under the lock before the notify, so a waiter that sees done
      // also sees the code.
      std::lock_guard<std::mutex> lock(record->lock);
      record->exitCode = code;
      record->done = true;
      record->ended.notify_all();
    });
  } catch (...) {
    delete holder;
    return nullptr;
  }
  if (threadId) *threadId = id;
  return (HANDLE)holder;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD ms) {
  if (!handle || handle == INVALID_HANDLE_VALUE) return WAIT_FAILED;
  auto& record = *static_cast<std::shared_ptr<ThreadRecord>*>(handle);
  std::unique_lock<std::mutex> lock(record->lock);
  if (ms == INFINITE) {
    record->ended.wait(lock, [&] { return record->done; });
  } else if (!record->ended.wait_for(lock, std::chrono::milliseconds(ms), [&] { return record->done; })) {
    return WAIT_TIMEOUT;
  }
  return WAIT_OBJECT_0;
}

BOOL GetExitCodeThread(HANDLE handle, DWORD* exitCode) {
  if (!handle || handle == INVALID_HANDLE_VALUE || !exitCode) return FALSE;
  auto& record = *static_cast<std::shared_ptr<ThreadRecord>*>(handle);
  std::lock_guard<std::mutex> lock(record->lock);
  *exitCode = record->done ? record->exitCode : STILL_ACTIVE;
  return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
  if (!handle || handle == INVALID_HANDLE_VALUE) return FALSE;
  auto* holder = static_cast<std::shared_ptr<ThreadRecord>*>(handle);
  std::shared_ptr<ThreadRecord> record = *holder;
  delete holder;
  if (record->thread.joinable()) {
    bool done;
    {
      std::lock_guard<std::mutex> lock(record->lock);
      done = record->done;
    }
    // Joins only a finished thread, so closing never blocks; a running thread is detached and
    // keeps its own reference to the record.
    if (done)
      record->thread.join();
    else
      record->thread.detach();
  }
  return TRUE;
}
