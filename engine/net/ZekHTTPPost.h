// One HTTP form post to one host and path over the asynchronous WinINet calls, with the reply
// collected into a buffer the caller owns.
//
// A post is a state machine of seven steps (open the session, connect, open the request, send the
// request head, write the body, end the request, read the reply), moved on by one of three drivers
// chosen at Init: mode 1 steps in a blocking loop on the caller's thread, mode 2 steps once per
// Update call, mode 3 steps on a worker thread of its own. Every mode ends a post that outlives its
// time-out (whole seconds of the online clock) with kErrorTimedOut.
//
// The caller keeps the body and the reply buffer alive until the status has left the in-progress
// class, or until Term. A finished reply is zero-terminated; one longer than the buffer is cut at
// size - 1 bytes and still ends with kStatusDone. A reply whose HTTP status lies outside 200-299
// ends with kErrorHttpStatus.
//
// WinINet's notices reach a post only through its two callback records (HTTPPostContext), taken
// from one table of 64 shared by all posts, so at most 32 posts can be initialised at once.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/Win32Net.h"
#include "platform/Win32Thread.h"

class CLogFile;
class CZekHTTPPost;

// One callback record: what the last notices for one handle said. Written by the status callback,
// read by the steps, each under the record's lock.
struct HTTPPostContext {
  CZekHTTPPost* owner;  // null once the post has detached it: notices are then dropped
  int number;           // 1 connection, 2 request
  DWORD lastStatus;
  DWORD lastError;
  DWORD_PTR lastResult;
  int countHandleCreated;
  int countRequestComplete;
  int countReceivingResponse;
  int countResponseReceived;
  DWORD bytes;
  CRITICAL_SECTION lock;
  bool inUse;
};

// The record table. Init sets it up when needed; TermHTTPPostContexts belongs at program exit.
void InitHTTPPostContexts();
void TermHTTPPostContexts();
// A free record marked in use, or null when all 64 are taken.
HTTPPostContext* AllocHTTPPostContext();
void FreeHTTPPostContext(HTTPPostContext* context);

// The status callback every post installs on its session.
void ZekHTTPPostInternetCallback(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID info, DWORD infoLength);

class CZekHTTPPost {
public:
  // Status codes. The class of a code is its bits 16 to 23.
  static constexpr int32_t kClassProgress = 0x10000;
  static constexpr int32_t kClassFailed = 0x20000;
  static constexpr int32_t kClassIdle = 0x30000;

  static constexpr int32_t kStatusDone = 1;
  static constexpr int32_t kStatusConnecting = 0x10001;
  static constexpr int32_t kStatusOpeningRequest = 0x10002;
  static constexpr int32_t kStatusSending = 0x10003;
  static constexpr int32_t kStatusEnding = 0x10004;
  static constexpr int32_t kStatusReading = 0x10005;
  static constexpr int32_t kErrorBadArgument = 0x20002;
  static constexpr int32_t kErrorOutOfMemory = 0x20003;
  static constexpr int32_t kErrorOpen = 0x20005;
  static constexpr int32_t kErrorCallback = 0x20006;
  static constexpr int32_t kErrorSend = 0x20007;
  static constexpr int32_t kErrorEnd = 0x20008;
  static constexpr int32_t kErrorNotInitialised = 0x20009;
  static constexpr int32_t kErrorOpenRequest = 0x2000a;
  static constexpr int32_t kErrorConnectFailed = 0x2000b;
  static constexpr int32_t kErrorBusy = 0x2000c;
  static constexpr int32_t kErrorThread = 0x2000d;
  static constexpr int32_t kErrorAlreadyInitialised = 0x2000e;
  static constexpr int32_t kErrorRead = 0x2000f;
  static constexpr int32_t kErrorTimedOut = 0x20011;
  static constexpr int32_t kErrorNoContext = 0x20012;
  static constexpr int32_t kErrorWrite = 0x20013;
  static constexpr int32_t kErrorHttpStatus = 0x20014;
  static constexpr int32_t kStatusIdle = 0x30001;
  static constexpr int32_t kStatusPosted = 0x30002;

  static int32_t StatusClass(int32_t status) { return status & 0xFF0000; }

  CZekHTTPPost();
  // Terminates a post still initialised.
  ~CZekHTTPPost();
  CZekHTTPPost(const CZekHTTPPost&) = delete;
  CZekHTTPPost& operator=(const CZekHTTPPost&) = delete;

  // kStatusIdle on success. kErrorAlreadyInitialised; kErrorBadArgument for an empty host or path,
  // a mode outside 1 to 3 or a time-out below 1 second; kErrorOutOfMemory; kErrorNoContext when
  // no two callback records are free (none is kept then). A null verb means "POST".
  int32_t Init(const char* host, const char* path, int32_t mode, int32_t timeOutSeconds, const char* verb = nullptr);
  // Starts a post of length bytes of data. Mode 1 returns the final status; modes 2 and 3 return
  // kStatusPosted or an error. kErrorNotInitialised; kErrorBusy while a post runs; kErrorBadArgument
  // for a null reply buffer, a reply size below 1, or null data with a length above 0.
  int32_t Post(const void* data, uint32_t length, char* response, uint32_t responseSize);
  // The same for a zero-terminated text (its length without the terminator; 0 for null).
  int32_t Post(const char* text, char* response, uint32_t responseSize);
  // Mode 2: takes one step when the post runs, and returns the status. Other modes: the status.
  int32_t Update();
  // The status; kErrorNotInitialised when not initialised.
  int32_t GetStatus();
  // Cancels a running post (a mode-3 thread is stopped and joined; it never blocks for long) and
  // frees everything; the object may be initialised again.
  void Term();

  void SetLogger(CLogFile* logger) { m_pLogger = logger; }
  // The reply bytes the last post has read (without the terminating zero).
  uint32_t GetBytesReceived();

private:
  class CommState;
  class CommStateInternetOpen;
  class CommStateInternetConnect;
  class CommStateOpenRequest;
  class CommStateSendRequest;
  class CommStateWriteFile;
  class CommStateEndRequest;
  class CommStateReadFile;
  friend void ZekHTTPPostInternetCallback(HINTERNET, DWORD_PTR, DWORD, LPVOID, DWORD);

  static const int kStepCount = 7;
  struct CommStateList {
    CommState* steps[kStepCount];
    int index;  // -1: not started
  };

  static bool IsRunning(int32_t status) { return StatusClass(status) == kClassProgress || status == kStatusPosted; }
  static DWORD ThreadProc(LPVOID param);

  void BuildStepList();
  void TakeStep();
  void Advance();
  bool TimedOut() const;
  void SessionCleanup();
  void CloseInternetHandle(HINTERNET* handle);
  void DoCancel();
  void RunThread();
  void Lock();
  void Unlock();
  void JoinThread();
  void FreeCopies();
  // After the end step: false (and kErrorHttpStatus) unless the reply's status is 200-299.
  bool AcceptReplyStatus();

  bool m_initialised;
  std::atomic<bool> m_threadActive;
  int32_t m_mode;
  CommStateList m_steps;
  char* m_host;
  char* m_path;
  char* m_verb;
  char* m_header;
  char* m_acceptType;
  LPCSTR m_acceptTypes[2];
  int64_t m_timeOut;
  HINTERNET m_session;
  INTERNET_STATUS_CALLBACK m_previousCallback;
  HINTERNET m_connect;
  HINTERNET m_request;
  BOOL m_sendResult;
  BOOL m_endResult;
  int64_t m_startTime;
  const void* m_data;
  uint32_t m_dataLength;
  char* m_response;
  uint32_t m_responseSize;
  CRITICAL_SECTION m_lock;
  HANDLE m_thread;
  DWORD m_threadId;
  HTTPPostContext* m_connectContext;
  HTTPPostContext* m_requestContext;
  int32_t m_status;
  bool m_stopRequest;
  bool m_threadEnded;
  CLogFile* m_pLogger;
  INTERNET_BUFFERSA m_sendBuffers;
  INTERNET_BUFFERSA m_readBuffers;
  DWORD m_bytesWritten;
  uint32_t m_bytesReceived;
  bool m_readPending;
  DWORD m_readRequested;
};
