// Threads and locks.
#pragma once

#include <mutex>

#include "platform/Win32Types.h"

// A re-entrant lock: the owning thread may enter it again; it must leave as often as it entered.
// The lock is usable from construction to destruction; Initialize/Delete exist for code written
// against the Win32 calls and do not change that.
struct CRITICAL_SECTION {
  std::recursive_mutex mutex;
};

void InitializeCriticalSection(CRITICAL_SECTION* cs);
void DeleteCriticalSection(CRITICAL_SECTION* cs);
void EnterCriticalSection(CRITICAL_SECTION* cs);
void LeaveCriticalSection(CRITICAL_SECTION* cs);
BOOL TryEnterCriticalSection(CRITICAL_SECTION* cs);

typedef DWORD (*LPTHREAD_START_ROUTINE)(LPVOID param);

#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
#define STILL_ACTIVE 259u
#define CREATE_SUSPENDED 0x00000004u

// Starts fn(param) on a new thread. The stack size is accepted and ignored (the system default is used).
// Returns a handle to wait on and close; null when the thread could not be started. CREATE_SUSPENDED is refused.
HANDLE CreateThread(void* attributes, size_t stackSize, LPTHREAD_START_ROUTINE fn, LPVOID param, DWORD flags,
                    DWORD* threadId);
// Waits for a thread handle to end: WAIT_OBJECT_0 when it has, WAIT_TIMEOUT when ms ran out, WAIT_FAILED for a bad handle.
DWORD WaitForSingleObject(HANDLE handle, DWORD ms);
// STILL_ACTIVE while the thread runs, else its routine's return value.
BOOL GetExitCodeThread(HANDLE handle, DWORD* exitCode);
// Closes a thread handle. A thread still running is detached and goes on; its handle is gone.
BOOL CloseHandle(HANDLE handle);
DWORD GetCurrentThreadId();
