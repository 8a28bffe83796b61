// Answers, without blocking the game, whether a connection to an address can be made now: one
// connection attempt runs on a worker thread and the caller polls the state.
//
// States: 0 not initialised, 1 running, 2 connected, 3 not connected. The attempt gives up after
// the time-out given to Init (whole seconds), which then reads 3. Term never waits for a reply: it
// stops the attempt and joins the thread within about 100 ms; the thread is never killed.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/Win32Thread.h"

class CLogFile;

class CZekCheckINetConn {
public:
  static constexpr int32_t kStateNotInitialised = 0;
  static constexpr int32_t kStateRunning = 1;
  static constexpr int32_t kStateConnected = 2;
  static constexpr int32_t kStateNotConnected = 3;

  CZekCheckINetConn();
  ~CZekCheckINetConn();
  CZekCheckINetConn(const CZekCheckINetConn&) = delete;
  CZekCheckINetConn& operator=(const CZekCheckINetConn&) = delete;

  // False when already initialised, the address is null or empty, the time-out is below 1, or the
  // thread cannot start.
  bool Init(const char* address, int32_t timeOutSeconds);
  // 1 until the attempt has ended, then 2 or 3 for good.
  int32_t GetState();
  void Term();

  void SetLogger(CLogFile* logger) { m_pLogger = logger; }

private:
  static DWORD ThreadProc(LPVOID param);

  bool m_initialised;
  int64_t m_startTime;
  int32_t m_timeOut;
  CRITICAL_SECTION m_lock;
  HANDLE m_thread;
  DWORD m_threadId;
  std::string m_address;
  int32_t m_state;
  bool m_threadEnded;
  BOOL m_result;
  std::atomic<bool> m_stop;
  CLogFile* m_pLogger;
};
