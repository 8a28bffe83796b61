/*
 * Runs one connection check on a thread of its own. Init starts the thread, which calls
 * InternetCheckConnectionA with the address, the time-out in milliseconds and the stop flag, then
 * stores the result and an ended flag under the critical section. GetState reads those two under
 * the same lock and, once the thread has ended, fixes the state at connected or not connected.
 * Term sets the stop flag, joins and closes the thread, and deletes the lock.
 */
#include "engine/net/ZekCheckINetConn.h"

#include "engine/core/LogFile.h"
#include "engine/net/ZekNetClock.h"
#include "platform/Win32Net.h"

CZekCheckINetConn::CZekCheckINetConn()
    : m_initialised(false),
      m_startTime(0),
      m_timeOut(0),
      m_thread(nullptr),
      m_threadId(0),
      m_state(kStateNotInitialised),
      m_threadEnded(false),
      m_result(FALSE),
      m_stop(false),
      m_pLogger(nullptr) {}

CZekCheckINetConn::~CZekCheckINetConn() { Term(); }

bool CZekCheckINetConn::Init(const char* address, int32_t timeOutSeconds) {
  // Checked first, so a second Init never creates the critical section or a thread over the live
  // ones.
  if (m_initialised || !address || !*address || timeOutSeconds < 1) return false;
  if (m_pLogger) m_pLogger->Printf("CZekCheckINetConn::Init sUrl=%s nTimeOut=%i\n", address, timeOutSeconds);
  m_address = address;
  InitializeCriticalSection(&m_lock);
  m_threadEnded = false;
  m_result = FALSE;
  m_stop = false;
  m_timeOut = timeOutSeconds;
  m_startTime = ZekNetNowSeconds();
  m_state = kStateRunning;
  m_thread = CreateThread(nullptr, 10240, ThreadProc, this, 0, &m_threadId);
  // The object stays not initialised, so Term and GetState treat it as never started.
  if (!m_thread) {
    m_address.clear();
    m_state = kStateNotInitialised;
    return false;
  }
  m_initialised = true;
  return true;
}

DWORD CZekCheckINetConn::ThreadProc(LPVOID param) {
  auto* self = static_cast<CZekCheckINetConn*>(param);
  // The time-out bounds the attempt itself, so an address that never answers ends as not connected.
  BOOL result = InternetCheckConnectionA(self->m_address.c_str(), FLAG_ICC_FORCE_CONNECTION, 0,
                                         (DWORD)self->m_timeOut * 1000u, &self->m_stop);
  EnterCriticalSection(&self->m_lock);
  self->m_result = result;
  self->m_threadEnded = true;
  LeaveCriticalSection(&self->m_lock);
  return 0;
}

int32_t CZekCheckINetConn::GetState() {
  if (!m_initialised) return kStateNotInitialised;
  if (m_state == kStateRunning) {
    EnterCriticalSection(&m_lock);
    // Once the thread has ended, m_state is no longer running, so later calls return it without
    // taking the lock.
    if (m_threadEnded) m_state = m_result ? kStateConnected : kStateNotConnected;
    LeaveCriticalSection(&m_lock);
  }
  return m_state;
}

void CZekCheckINetConn::Term() {
  if (!m_initialised) return;
  // The flag is atomic and is read by the running attempt, so it is written without the lock.
  m_stop = true;
  // The attempt looks at the stop flag every 50 ms, so this join is short.
  WaitForSingleObject(m_thread, INFINITE);
  CloseHandle(m_thread);
  m_thread = nullptr;
  m_address.clear();
  DeleteCriticalSection(&m_lock);
  m_state = kStateNotInitialised;
  m_initialised = false;
}
