/*
 * Sends one HTTP request at a time through an asynchronous WinINet session, in seven steps: open
 * the session, connect, open the request, send the headers, write the body, end the request, read
 * the reply. Each step's Start makes its call; when the call answers pending, the step's Update
 * polls a callback record that ZekHTTPPostInternetCallback fills under that record's lock, and
 * Advance ends the step and starts the next. The records come from a fixed table of 64 shared by
 * every post, and each post holds one for the connection and one for the request. Mode 1 steps in
 * a loop inside Post, mode 2 takes one step per Update call, and mode 3 steps on a worker thread.
 * m_lock exists only in mode 3, and Lock and Unlock take it only while that thread is active.
 */
#include "engine/net/ZekHTTPPost.h"

#include <cinttypes>
#include <cstring>
#include <mutex>
#include <new>

#include "engine/core/LogFile.h"
#include "engine/net/ZekNetClock.h"
#include "platform/Win32Time.h"

namespace {

// Each post takes two records, so 32 initialised posts fill the table.
const int kContextCount = 64;
const char kContentTypeHeader[] = "Content-Type: application/x-www-form-urlencoded";
const char kAgent[] = "ZEK";
// Mode 1 sleeps this long between steps inside Post, and the worker thread sleeps kThreadPauseMs
// between its passes.
const DWORD kMode1PauseMs = 20;
const DWORD kThreadPauseMs = 50;
// DoCancel waits at most 10 × 10 ms = 100 ms for the thread to end before it joins.
const int kCancelWaits = 10;
const DWORD kCancelWaitMs = 10;

// The records are static, so a notice that arrives after its post has gone still lands in live
// memory, where a null owner makes the callback ignore it.
HTTPPostContext g_contexts[kContextCount];
// The record handed out last; each search begins at the one after it.
int g_contextCursor = 0;
std::atomic<bool> g_contextsSetUp{false};
CRITICAL_SECTION g_contextLock;
// Guards the set-up flag, so posts initialised on two threads set the table up once.
std::mutex g_setUpGuard;
// Initialised posts; the callback ignores every notice while there are none.
std::atomic<int> g_postCount{0};

// Returns null when the allocation fails, and the caller releases the copy with delete[]. text
// must not be null, because strlen reads it.
char* CopyText(const char* text) {
  size_t n = std::strlen(text) + 1;
  char* copy = new (std::nothrow) char[n];
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

// Zeroed before each call a step makes, so the step waits only for notices that call produces and
// never counts one left over from an earlier step.
void ClearContext(HTTPPostContext* c) {
  EnterCriticalSection(&c->lock);
  c->lastStatus = 0;
  c->lastError = 0;
  c->lastResult = 0;
  c->countHandleCreated = 0;
  c->countRequestComplete = 0;
  c->countReceivingResponse = 0;
  c->countResponseReceived = 0;
  c->bytes = 0;
  LeaveCriticalSection(&c->lock);
}

// The number (1 for the connection record, 2 for the request record) appears only as "type" in the
// callback's log lines.
void BindContext(HTTPPostContext* c, CZekHTTPPost* owner, int number) {
  EnterCriticalSection(&c->lock);
  c->owner = owner;
  c->number = number;
  LeaveCriticalSection(&c->lock);
  ClearContext(c);
}

void DetachContext(HTTPPostContext* c) {
  if (!c) return;
  EnterCriticalSection(&c->lock);
  c->owner = nullptr;
  LeaveCriticalSection(&c->lock);
}

// What a step waits for, read under the record's lock.
struct Completion {
  bool arrived;
  DWORD_PTR result;
};

// A result of zero means the call failed. Any non-zero result counts as success for the send,
// write, end and read steps.
Completion ReadRequestComplete(HTTPPostContext* c) {
  EnterCriticalSection(&c->lock);
  Completion r{c->countRequestComplete >= 1, c->lastResult};
  LeaveCriticalSection(&c->lock);
  return r;
}

// In asynchronous mode a call that returns FALSE with this error has been accepted, and its
// outcome arrives later through the callback.
bool IsPending() { return GetLastError() == ERROR_IO_PENDING; }

}  // namespace

// ---- callback records ----

void InitHTTPPostContexts() {
  // The mutex makes the set-up happen once even when posts are initialised on two threads at the
  // same time.
  std::lock_guard<std::mutex> guard(g_setUpGuard);
  if (g_contextsSetUp) return;
  for (HTTPPostContext& c : g_contexts) {
    InitializeCriticalSection(&c.lock);
    c.inUse = false;
    c.owner = nullptr;
  }
  g_contextCursor = 0;
  InitializeCriticalSection(&g_contextLock);
  g_contextsSetUp = true;
}

// Deletes every record's lock and the table lock. Until the table is set up again,
// AllocHTTPPostContext returns null and FreeHTTPPostContext does nothing.
void TermHTTPPostContexts() {
  std::lock_guard<std::mutex> guard(g_setUpGuard);
  if (!g_contextsSetUp) return;
  for (HTTPPostContext& c : g_contexts) {
    DeleteCriticalSection(&c.lock);
    c.inUse = false;
  }
  DeleteCriticalSection(&g_contextLock);
  g_contextsSetUp = false;
}

HTTPPostContext* AllocHTTPPostContext() {
  if (!g_contextsSetUp) return nullptr;
  HTTPPostContext* found = nullptr;
  EnterCriticalSection(&g_contextLock);
  // 65 probes visit all 64 records once, plus the starting record a second time. When every record
  // is in use the loop ends without finding one and the function returns null.
  for (int probe = 0; probe < kContextCount + 1 && !found; ++probe) {
    // Wraps from 63 back to 0, so a search that begins with the cursor at 63 looks at record 0
    // first.
    g_contextCursor = g_contextCursor == kContextCount - 1 ? 0 : g_contextCursor + 1;
    if (!g_contexts[g_contextCursor].inUse) {
      found = &g_contexts[g_contextCursor];
      found->inUse = true;
    }
  }
  LeaveCriticalSection(&g_contextLock);
  return found;
}

void FreeHTTPPostContext(HTTPPostContext* context) {
  if (!context || !g_contextsSetUp) return;
  EnterCriticalSection(&g_contextLock);
  context->inUse = false;
  LeaveCriticalSection(&g_contextLock);
}

void ZekHTTPPostInternetCallback(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD infoLength) {
  // A zero context belongs to a handle opened without a record, and is ignored like every notice
  // that arrives while no post is initialised.
  if (g_postCount.load() <= 0 || !context) return;
  auto* c = reinterpret_cast<HTTPPostContext*>(context);
  // The async result is read only when the notice carries a buffer big enough to hold one;
  // otherwise the result and error are stored as 0.
  const INTERNET_ASYNC_RESULT* async =
      info && infoLength >= sizeof(INTERNET_ASYNC_RESULT) ? static_cast<const INTERNET_ASYNC_RESULT*>(info) : nullptr;
  // Owner and counters are read and written under the record's lock, so a DetachContext either
  // comes before the whole notice or after it, never in the middle.
  EnterCriticalSection(&c->lock);
  CZekHTTPPost* owner = c->owner;
  if (owner) {
    CLogFile* log = owner->m_pLogger;
    switch (status) {
      // The send, write, end and read steps wait for this notice, and its dwResult tells them
      // whether their call succeeded.
      case INTERNET_STATUS_REQUEST_COMPLETE:
        c->lastStatus = status;
        c->lastResult = async ? async->dwResult : 0;
        c->lastError = async ? async->dwError : 0;
        c->countRequestComplete++;
        c->bytes = 0;
        if (log)
          log->Printf("ZekHTTPPostInternetCallback type=%i countRequestCompleted=%i pZekHTTPPost=%p status=%u "
                      "error=%u result=%u\n",
                      c->number, c->countRequestComplete, (void*)owner, (unsigned)status, (unsigned)c->lastError,
                      (unsigned)c->lastResult);
        break;
      // For a pending connect or open-request call, dwResult carries the new handle, which those
      // steps' Update takes as m_connect or m_request. The error is kept only when a handle came
      // back.
      case INTERNET_STATUS_HANDLE_CREATED:
        c->lastStatus = status;
        c->lastResult = async ? async->dwResult : 0;
        c->lastError = c->lastResult && async ? async->dwError : 0;
        c->countHandleCreated++;
        c->bytes = 0;
        if (log)
          log->Printf("ZekHTTPPostInternetCallback type=%i countHandleCreated=%i pZekHTTPPost=%p status=%u "
                      "error=%u result=%u\n",
                      c->number, c->countHandleCreated, (void*)owner, (unsigned)status, (unsigned)c->lastError,
                      (unsigned)c->lastResult);
        break;
      case INTERNET_STATUS_RECEIVING_RESPONSE:
        c->countReceivingResponse++;
        c->lastStatus = status;
        c->lastResult = 0;
        c->lastError = 0;
        c->bytes = 0;
        if (log)
          log->Printf("ZekHTTPPostInternetCallback type=%i countReceivingResponse=%i pZekHTTPPost=%p status=%u "
                      "error=%u result=%u\n",
                      c->number, c->countReceivingResponse, (void*)owner, (unsigned)status, 0u, 0u);
        break;
      case INTERNET_STATUS_RESPONSE_RECEIVED: {
        c->countResponseReceived++;
        c->lastStatus = status;
        c->lastResult = 0;
        c->lastError = 0;
        DWORD bytes = 0;
        // Copied with memcpy, so the byte count is read even from an unaligned buffer; a buffer
        // too small for it leaves the count at 0.
        if (info && infoLength >= sizeof(DWORD)) std::memcpy(&bytes, info, sizeof bytes);
        c->bytes = bytes;
        if (log)
          log->Printf("ZekHTTPPostInternetCallback type=%i countResponseReceived=%i pZekHTTPPost=%p status=%u "
                      "error=%u result=%u\n",
                      c->number, c->countResponseReceived, (void*)owner, (unsigned)status, 0u, 0u);
        break;
      }
      // Any other status is only logged and changes no counter, so it never moves a step on.
      default:
        if (log)
          log->Printf("ZekHTTPPostInternetCallback type=%i pZekHTTPPost=%p status=%u time=%" PRId64 "\n", c->number,
                      (void*)owner, (unsigned)status, ZekNetNowMs());
        break;
    }
  }
  LeaveCriticalSection(&c->lock);
}

// ---- the seven steps ----

class CZekHTTPPost::CommState {
public:
  // Used in log lines only; each step passes a string literal, which lives for the whole program.
  explicit CommState(const char* name) : m_name(name) {}
  virtual ~CommState() = default;
  virtual void Start(CZekHTTPPost* post) = 0;
  virtual void Update(CZekHTTPPost* post) = 0;
  // No step has anything to do when it is left.
  void End(CZekHTTPPost*) {}

protected:
  void LogCall(CZekHTTPPost* post, const char* call) const {
    if (post->m_pLogger)
      post->m_pLogger->Printf("CZekHTTPPost::%s::%s m_pZekHTTPPost=%p time=%" PRId64 "\n", m_name, call, (void*)post,
                              ZekNetNowMs());
  }
  // The shared wait of the send, write and end steps: true once the request completed well.
  static bool RequestCompleted(CZekHTTPPost* post, int32_t failure, bool* failed) {
    Completion done = ReadRequestComplete(post->m_requestContext);
    *failed = false;
    if (!done.arrived) return false;
    if (!done.result) {
      post->m_status = failure;
      post->SessionCleanup();
      *failed = true;
      return false;
    }
    return true;
  }

private:
  const char* m_name;
};

class CZekHTTPPost::CommStateInternetOpen : public CZekHTTPPost::CommState {
public:
  CommStateInternetOpen() : CommState("CommStateInternetOpen") {}
  void Start(CZekHTTPPost* post) override {
    LogCall(post, "Start");
    // A post after an earlier one keeps the session and its callback.
    if (post->m_session) {
      post->Advance();
      return;
    }
    // INTERNET_FLAG_ASYNC makes the later calls on this session answer pending and report through
    // the callback. Opening the session itself is synchronous.
    post->m_session = InternetOpenA(kAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, INTERNET_FLAG_ASYNC);
    if (!post->m_session) {
      post->m_status = kErrorOpen;
      return;
    }
    // Installed on the session, which every connection and request opened from it uses, so their
    // notices reach the shared callback.
    post->m_previousCallback = InternetSetStatusCallback(post->m_session, ZekHTTPPostInternetCallback);
    if (post->m_previousCallback == INTERNET_INVALID_STATUS_CALLBACK) {
      InternetCloseHandle(post->m_session);
      post->m_session = nullptr;
      post->m_status = kErrorCallback;
      return;
    }
    post->Advance();
  }
  void Update(CZekHTTPPost*) override {}
};

class CZekHTTPPost::CommStateInternetConnect : public CZekHTTPPost::CommState {
public:
  CommStateInternetConnect() : CommState("CommStateInternetConnect") {}
  void Start(CZekHTTPPost* post) override {
    LogCall(post, "Start");
    post->m_status = kStatusConnecting;
    ClearContext(post->m_connectContext);
    // The record's address travels as the call's context value, and the callback casts it back to
    // find the record.
    HINTERNET h = InternetConnectA(post->m_session, post->m_host, INTERNET_DEFAULT_HTTP_PORT, nullptr, nullptr,
                                   INTERNET_SERVICE_HTTP, 0, reinterpret_cast<DWORD_PTR>(post->m_connectContext));
    if (h) {
      post->m_connect = h;
      post->Advance();
    } else if (!IsPending()) {
      post->m_status = kErrorOpen;
    }
  }
  void Update(CZekHTTPPost* post) override {
    LogCall(post, "Update");
    HTTPPostContext* c = post->m_connectContext;
    EnterCriticalSection(&c->lock);
    bool created = c->countHandleCreated >= 1;
    DWORD_PTR result = c->lastResult;
    LeaveCriticalSection(&c->lock);
    if (!created) return;
    if (!result) {
      post->m_status = kErrorConnectFailed;
      return;
    }
    post->m_connect = reinterpret_cast<HINTERNET>(result);
    post->Advance();
  }
};

class CZekHTTPPost::CommStateOpenRequest : public CZekHTTPPost::CommState {
public:
  CommStateOpenRequest() : CommState("CommStateOpenRequest") {}
  void Start(CZekHTTPPost* post) override {
    LogCall(post, "Start");
    ClearContext(post->m_requestContext);
    // INTERNET_FLAG_RELOAD takes the reply from the server, not the cache, and
    // INTERNET_FLAG_NO_CACHE_WRITE keeps the reply out of the cache.
    HINTERNET h = HttpOpenRequestA(post->m_connect, post->m_verb, post->m_path, nullptr, nullptr, post->m_acceptTypes,
                                   INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE,
                                   reinterpret_cast<DWORD_PTR>(post->m_requestContext));
    if (h) {
      post->m_status = kStatusOpeningRequest;
      post->m_request = h;
      post->Advance();
    } else if (IsPending()) {
      post->m_status = kStatusOpeningRequest;
    } else {
      Fail(post);
    }
  }
  void Update(CZekHTTPPost* post) override {
    LogCall(post, "Update");
    HTTPPostContext* c = post->m_requestContext;
    EnterCriticalSection(&c->lock);
    bool created = c->countHandleCreated >= 1;
    DWORD_PTR result = c->lastResult;
    LeaveCriticalSection(&c->lock);
    if (!created) return;
    if (!result) {
      Fail(post);
      return;
    }
    post->m_request = reinterpret_cast<HINTERNET>(result);
    post->Advance();
  }

private:
  // Also closes the connection, so a failed open leaves only the session behind.
  static void Fail(CZekHTTPPost* post) {
    post->m_status = kErrorOpenRequest;
    if (post->m_connect) {
      InternetCloseHandle(post->m_connect);
      post->m_connect = nullptr;
    }
  }
};

class CZekHTTPPost::CommStateSendRequest : public CZekHTTPPost::CommState {
public:
  CommStateSendRequest() : CommState("CommStateSendRequest") {}
  void Start(CZekHTTPPost* post) override {
    LogCall(post, "Start");
    INTERNET_BUFFERSA& b = post->m_sendBuffers;
    // Zeroed so that every field left unset has no effect. dwBufferTotal announces the body length
    // with the headers, and the write step sends the body itself.
    std::memset(&b, 0, sizeof b);
    b.dwStructSize = sizeof b;
    b.lpcszHeader = post->m_header;
    b.dwHeadersLength = (DWORD)std::strlen(post->m_header);
    b.dwBufferTotal = post->m_dataLength;
    ClearContext(post->m_requestContext);
    post->m_sendResult = HttpSendRequestExA(post->m_request, &b, nullptr, 0,
                                            reinterpret_cast<DWORD_PTR>(post->m_requestContext));
    if (post->m_sendResult) {
      post->Advance();
    } else if (IsPending()) {
      post->m_status = kStatusSending;
    } else {
      post->m_status = kErrorSend;
      post->SessionCleanup();
    }
  }
  void Update(CZekHTTPPost* post) override {
    LogCall(post, "Update");
    bool failed;
    if (RequestCompleted(post, kErrorSend, &failed)) post->Advance();
  }
};

class CZekHTTPPost::CommStateWriteFile : public CZekHTTPPost::CommState {
public:
  CommStateWriteFile() : CommState("CommStateWriteFile") {}
  void Start(CZekHTTPPost* post) override {
    LogCall(post, "Start");
    post->m_bytesWritten = 0;
    // An empty body skips the write call and goes straight on to ending the request.
    if (post->m_dataLength == 0) {
      post->Advance();
      return;
    }
    ClearContext(post->m_requestContext);
    // The whole body is handed over in one call.
    if (InternetWriteFile(post->m_request, post->m_data, post->m_dataLength, &post->m_bytesWritten)) {
      post->Advance();
    } else if (IsPending()) {
      post->m_status = kStatusSending;
    } else {
      post->m_status = kErrorWrite;
      post->SessionCleanup();
    }
  }
  void Update(CZekHTTPPost* post) override {
    LogCall(post, "Update");
    bool failed;
    if (RequestCompleted(post, kErrorWrite, &failed)) post->Advance();
  }
};

class CZekHTTPPost::CommStateEndRequest : public CZekHTTPPost::CommState {
public:
  CommStateEndRequest() : CommState("CommStateEndRequest") {}
  void Start(CZekHTTPPost* post) override {
    LogCall(post, "Start");
    ClearContext(post->m_requestContext);
    post->m_endResult =
        HttpEndRequestA(post->m_request, nullptr, HSR_INITIATE, reinterpret_cast<DWORD_PTR>(post->m_requestContext));
    if (post->m_endResult) {
      // The reply's status is checked as soon as the request ends. Only a 2xx code reaches the
      // read step; any other code has already set the error and closed the handles.
      if (post->AcceptReplyStatus()) post->Advance();
    } else if (IsPending()) {
      post->m_status = kStatusEnding;
    } else {
      post->m_status = kErrorEnd;
      post->SessionCleanup();
    }
  }
  void Update(CZekHTTPPost* post) override {
    LogCall(post, "Update");
    bool failed;
    if (RequestCompleted(post, kErrorEnd, &failed) && post->AcceptReplyStatus()) post->Advance();
  }
};

class CZekHTTPPost::CommStateReadFile : public CZekHTTPPost::CommState {
public:
  CommStateReadFile() : CommState("CommStateReadFile") {}
  void Start(CZekHTTPPost* post) override {
    LogCall(post, "Start");
    post->m_bytesReceived = 0;
    post->m_status = kStatusReading;
    post->m_readPending = false;
  }
  void Update(CZekHTTPPost* post) override {
    LogCall(post, "Update");
    // A pending read waits for its completion notice and then falls through to the count below,
    // which the finished read has written into m_readBuffers.dwBufferLength.
    if (post->m_readPending) {
      Completion done = ReadRequestComplete(post->m_requestContext);
      if (!done.arrived) return;
      post->m_readPending = false;
      if (!done.result) {
        post->m_status = kErrorRead;
        post->SessionCleanup();
        return;
      }
    } else {
      ClearContext(post->m_requestContext);
      INTERNET_BUFFERSA& b = post->m_readBuffers;
      std::memset(&b, 0, sizeof b);
      b.dwStructSize = sizeof b;
      b.lpvBuffer = post->m_response + post->m_bytesReceived;
      // One byte is kept for the terminator. With responseSize 100 and 40 bytes received, this
      // asks for 59 bytes.
      b.dwBufferLength = post->m_responseSize - post->m_bytesReceived - 1;
      post->m_readRequested = b.dwBufferLength;
      if (!InternetReadFileExA(post->m_request, &b, 0, reinterpret_cast<DWORD_PTR>(post->m_requestContext))) {
        if (IsPending()) {
          post->m_readPending = true;
          return;
        }
        post->m_status = kErrorRead;
        post->SessionCleanup();
        return;
      }
    }
    DWORD n = post->m_readBuffers.dwBufferLength;
    // Never counts more than was asked for, so the terminator stays inside the buffer.
    if (n > post->m_readRequested) n = post->m_readRequested;
    post->m_bytesReceived += n;
    // A read of 0 bytes marks the end of the reply. With responseSize 100, reading stops once 99
    // bytes have arrived, and the terminator then goes to response[99].
    if (n != 0 && post->m_bytesReceived < post->m_responseSize - 1) return;
    // Done, or the buffer is full: closing the request also drops the rest of a longer reply.
    post->SessionCleanup();
    post->m_status = kStatusDone;
    post->m_response[post->m_bytesReceived] = 0;
  }
};

// ---- the post ----

CZekHTTPPost::CZekHTTPPost()
    : m_initialised(false),
      m_threadActive(false),
      m_mode(0),
      m_steps{},
      m_host(nullptr),
      m_path(nullptr),
      m_verb(nullptr),
      m_header(nullptr),
      m_acceptType(nullptr),
      m_acceptTypes{nullptr, nullptr},
      m_timeOut(0),
      m_session(nullptr),
      m_previousCallback(nullptr),
      m_connect(nullptr),
      m_request(nullptr),
      m_sendResult(FALSE),
      m_endResult(FALSE),
      m_startTime(0),
      m_data(nullptr),
      m_dataLength(0),
      m_response(nullptr),
      m_responseSize(0),
      m_thread(nullptr),
      m_threadId(0),
      m_connectContext(nullptr),
      m_requestContext(nullptr),
      m_status(kErrorNotInitialised),
      m_stopRequest(false),
      m_threadEnded(false),
      m_pLogger(nullptr),
      m_sendBuffers{},
      m_readBuffers{},
      m_bytesWritten(0),
      m_bytesReceived(0),
      m_readPending(false),
      m_readRequested(0) {
  // -1 means no step has started, so the first TakeStep starts the session step.
  m_steps.index = -1;
}

CZekHTTPPost::~CZekHTTPPost() { Term(); }

// The steps are function-local statics shared by every post. Each keeps only its name, and all
// per-post state lives in the post.
void CZekHTTPPost::BuildStepList() {
  static CommStateInternetOpen open;
  static CommStateInternetConnect connect;
  static CommStateOpenRequest openRequest;
  static CommStateSendRequest send;
  static CommStateWriteFile write;
  static CommStateEndRequest end;
  static CommStateReadFile read;
  CommState* steps[kStepCount] = {&open, &connect, &openRequest, &send, &write, &end, &read};
  std::memcpy(m_steps.steps, steps, sizeof steps);
  m_steps.index = -1;
}

void CZekHTTPPost::FreeCopies() {
  delete[] m_host;
  delete[] m_path;
  delete[] m_verb;
  delete[] m_header;
  delete[] m_acceptType;
  // Nulled after deletion, so a later FreeCopies, for example Term after a failed Init, deletes
  // nothing twice.
  m_host = m_path = m_verb = m_header = m_acceptType = nullptr;
  m_acceptTypes[0] = nullptr;
}

int32_t CZekHTTPPost::Init(const char* host, const char* path, int32_t mode, int32_t timeOutSeconds,
                           const char* verb) {
  if (m_initialised) return kErrorAlreadyInitialised;
  if (!host || !*host) return kErrorBadArgument;
  // Mode 1 blocks in Post, mode 2 is driven by Update calls, and mode 3 runs on its own thread.
  if (!path || !*path || mode < 1 || mode > 3 || timeOutSeconds <= 0) return kErrorBadArgument;
  if (m_pLogger)
    m_pLogger->Printf("CZekHTTPPost::Init sUrl=%s sFile=%s nMode=%i nTimeOut=%i\n", host, path, mode, timeOutSeconds);

  m_host = CopyText(host);
  m_path = CopyText(path);
  m_verb = CopyText(verb ? verb : "POST");
  m_header = CopyText(kContentTypeHeader);
  m_acceptType = CopyText("*/*");
  // If any one copy fails, all of them are freed and none are kept.
  if (!m_host || !m_path || !m_verb || !m_header || !m_acceptType) {
    FreeCopies();
    return kErrorOutOfMemory;
  }
  m_acceptTypes[0] = m_acceptType;
  m_acceptTypes[1] = nullptr;

  InitHTTPPostContexts();
  m_connectContext = AllocHTTPPostContext();
  m_requestContext = AllocHTTPPostContext();
  // Both records are released when either one is missing; FreeHTTPPostContext ignores a null
  // record.
  if (!m_connectContext || !m_requestContext) {
    FreeHTTPPostContext(m_connectContext);
    FreeHTTPPostContext(m_requestContext);
    m_connectContext = m_requestContext = nullptr;
    FreeCopies();
    return kErrorNoContext;
  }
  BindContext(m_connectContext, this, 1);
  BindContext(m_requestContext, this, 2);
  m_mode = mode;
  // The lock exists only in mode 3, which matches the delete in Term and the one mode in which
  // Lock ever takes it.
  if (m_mode == 3) InitializeCriticalSection(&m_lock);
  m_threadActive = false;
  m_stopRequest = false;
  m_threadEnded = false;
  m_timeOut = timeOutSeconds;
  m_startTime = ZekNetNowSeconds();
  m_initialised = true;
  // Counted here so the callback acts on notices while this post lives; Term takes the count back.
  g_postCount.fetch_add(1);
  m_status = kStatusIdle;
  BuildStepList();
  return kStatusIdle;
}

int32_t CZekHTTPPost::Post(const char* text, char* response, uint32_t responseSize) {
  uint32_t length = text ? (uint32_t)std::strlen(text) : 0;
  return Post(text, length, response, responseSize);
}

int32_t CZekHTTPPost::Post(const void* data, uint32_t length, char* response, uint32_t responseSize) {
  if (!m_initialised) return kErrorNotInitialised;
  Lock();
  // Read under the lock because a worker thread of an earlier post may still be changing the
  // status.
  bool busy = IsRunning(m_status);
  if (m_threadActive && !busy) {
    // The last post has ended and its thread leaves within one pass: wait for it rather than
    // refusing the new post as busy.
    m_stopRequest = true;
    LeaveCriticalSection(&m_lock);
    JoinThread();
    m_threadActive = false;
  } else {
    Unlock();
  }
  // Only after any finished thread has been joined is a running post refused.
  if (busy) return kErrorBusy;
  // The read length is size - received - 1 and the terminator goes to response[received]: both
  // need a real buffer of at least one byte.
  if (!response || responseSize < 1 || (!data && length > 0)) return kErrorBadArgument;
  if (m_pLogger)
    m_pLogger->Printf("CZekHTTPPost::Post m_sUrl=%s m_sFile=%s m_nMode=%i m_nTimeOut=%" PRId64
                      " sData=%p sResponse=%p dwResponseSize=%u\n",
                      m_host, m_path, m_mode, m_timeOut, data, (void*)response, (unsigned)responseSize);

  m_steps.index = -1;
  m_data = data;
  m_dataLength = length;
  m_response = response;
  m_responseSize = responseSize;
  m_bytesReceived = 0;
  m_readPending = false;
  // Handles left by an earlier post are closed, but the session is kept and reused by the first
  // step.
  if (m_request || m_connect) SessionCleanup();
  m_status = kStatusPosted;
  m_startTime = ZekNetNowSeconds();

  // Mode 1 returns only when the post has finished, failed or timed out.
  if (m_mode == 1) {
    while (IsRunning(m_status)) {
      // The blocking mode honours the time-out too, so a silent server cannot hold the caller forever.
      if (TimedOut()) {
        SessionCleanup();
        m_status = kErrorTimedOut;
        break;
      }
      TakeStep();
      if (IsRunning(m_status)) Sleep(kMode1PauseMs);
    }
    return m_status;
  }
  // Mode 2 returns the posted status at once, and its first Update starts the first step.
  if (m_mode == 2) return m_status;

  m_stopRequest = false;
  m_threadEnded = false;
  m_threadActive = true;
  // m_threadActive is already true, so Lock really takes the lock here. The new thread's first
  // pass then waits until the status has been read.
  Lock();
  m_thread = CreateThread(nullptr, 0, ThreadProc, this, 0, &m_threadId);
  int32_t status;
  if (!m_thread) {
    m_status = kErrorThread;
    status = m_status;
    Unlock();
    // Set after Unlock, so Unlock still released the lock that Lock took.
    m_threadActive = false;
  } else {
    status = m_status;
    Unlock();
  }
  return status;
}

int32_t CZekHTTPPost::Update() {
  if (!m_initialised) return kErrorNotInitialised;
  // In modes 1 and 3 the stepping happens elsewhere, so Update only reports.
  if (m_mode != 2) return GetStatus();
  // A finished post keeps its outcome: the time-out only ends a post that still runs.
  if (IsRunning(m_status)) {
    if (TimedOut()) {
      SessionCleanup();
      m_status = kErrorTimedOut;
    } else {
      TakeStep();
    }
  }
  return m_status;
}

int32_t CZekHTTPPost::GetStatus() {
  if (!m_initialised) return kErrorNotInitialised;
  Lock();
  int32_t status = m_status;
  Unlock();
  return status;
}

uint32_t CZekHTTPPost::GetBytesReceived() {
  if (!m_initialised) return 0;
  Lock();
  uint32_t n = m_bytesReceived;
  Unlock();
  return n;
}

// Strictly greater: a post started at second 100 with a time-out of 30 times out once the clock
// reads 131.
bool CZekHTTPPost::TimedOut() const { return ZekNetNowSeconds() > m_startTime + m_timeOut; }

void CZekHTTPPost::TakeStep() {
  // Starting the first step can run on through several more, because each Start whose call
  // succeeds at once calls Advance itself.
  if (m_steps.index < 0) Advance();
  // Skipped when a Start has already set an error or finished the post, and also once every step
  // has run.
  if (m_steps.index >= 0 && m_steps.index < kStepCount && IsRunning(m_status))
    m_steps.steps[m_steps.index]->Update(this);
}

void CZekHTTPPost::Advance() {
  // Ends the current step and starts the next one. After the read step the index runs past the
  // list and no step runs.
  if (m_steps.index >= 0 && m_steps.index < kStepCount) m_steps.steps[m_steps.index]->End(this);
  m_steps.index++;
  if (m_steps.index < kStepCount) m_steps.steps[m_steps.index]->Start(this);
}

bool CZekHTTPPost::AcceptReplyStatus() {
  DWORD code = 0;
  DWORD length = sizeof code;
  // HTTP_QUERY_FLAG_NUMBER returns the code as a DWORD instead of text.
  BOOL ok = HttpQueryInfoA(m_request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &length, nullptr);
  if (ok && code >= 200 && code <= 299) return true;
  if (m_pLogger)
    m_pLogger->Printf("CZekHTTPPost::CommStateEndRequest reply status=%u this=%p\n", (unsigned)code, (void*)this);
  m_status = kErrorHttpStatus;
  SessionCleanup();
  return false;
}

// Closes the request, then the connection. The session stays open for the next post.
void CZekHTTPPost::SessionCleanup() {
  if (m_pLogger)
    m_pLogger->Printf("CZekHTTPPost::SessionCleanup  this=%p time=%" PRId64 "\n", (void*)this, ZekNetNowMs());
  if (m_request) {
    InternetCloseHandle(m_request);
    m_request = nullptr;
  }
  if (m_connect) {
    InternetCloseHandle(m_connect);
    m_connect = nullptr;
  }
}

DWORD CZekHTTPPost::ThreadProc(LPVOID param) {
  static_cast<CZekHTTPPost*>(param)->RunThread();
  return 0;
}

// The lock is held while stepping and dropped only for the sleep, so other threads get in only
// between passes.
void CZekHTTPPost::RunThread() {
  Lock();
  while (!m_stopRequest) {
    if (TimedOut()) {
      SessionCleanup();
      m_status = kErrorTimedOut;
      break;
    }
    if (!IsRunning(m_status)) break;
    TakeStep();
    Unlock();
    Sleep(kThreadPauseMs);
    Lock();
  }
  // Set under the lock. The next Lock taken on another thread sees it and joins the thread.
  m_threadEnded = true;
  Unlock();
}

// When the thread has ended, this leaves the lock free and clears m_threadActive, so the Unlock
// that follows does nothing.
void CZekHTTPPost::Lock() {
  if (!m_threadActive) return;
  EnterCriticalSection(&m_lock);
  if (m_threadEnded) {
    m_threadActive = false;
    LeaveCriticalSection(&m_lock);
    JoinThread();
  }
}

void CZekHTTPPost::Unlock() {
  if (m_threadActive) LeaveCriticalSection(&m_lock);
}

void CZekHTTPPost::JoinThread() {
  if (!m_thread) return;
  WaitForSingleObject(m_thread, INFINITE);
  CloseHandle(m_thread);
  m_thread = nullptr;
}

void CZekHTTPPost::CloseInternetHandle(HINTERNET* handle) {
  if (*handle) {
    InternetCloseHandle(*handle);
    *handle = nullptr;
  }
}

void CZekHTTPPost::DoCancel() {
  if (m_pLogger) m_pLogger->Printf("CZekHTTPPost::DoCancel this=%p m_nState=%i start\n", (void*)this, m_status);
  // When the thread has already ended, Lock joins it and clears m_threadActive, which sends the
  // cancel down the else branch.
  Lock();
  if (m_threadActive) {
    // The thread is never killed: it sees the stop request at its next pass, which never blocks.
    m_stopRequest = true;
    if (m_request) {
      if (m_pLogger)
        m_pLogger->Printf("CZekHTTPPost::DoCancel this=%p m_nState=%i m_hHttpRequest=%p\n", (void*)this, m_status,
                          m_request);
      CloseInternetHandle(&m_request);
    }
    // The lock is dropped during each wait so the thread can finish its pass and see the stop
    // request.
    for (int i = 0; i < kCancelWaits && !m_threadEnded; ++i) {
      LeaveCriticalSection(&m_lock);
      Sleep(kCancelWaitMs);
      EnterCriticalSection(&m_lock);
    }
    LeaveCriticalSection(&m_lock);
    JoinThread();
    m_threadActive = false;
  } else {
    Unlock();
  }
  // Detached before any handles close, so a notice that arrives later leaves the records
  // untouched.
  DetachContext(m_connectContext);
  DetachContext(m_requestContext);
  if (m_pLogger) m_pLogger->Printf("CZekHTTPPost::DoCancel this=%p m_nState=%i middle\n", (void*)this, m_status);
  // Closes the handles a post at this status may still hold: the request from sending onwards,
  // then the connection.
  switch (m_status) {
    case kStatusSending:
    case kStatusEnding:
    case kStatusReading:
      if (m_pLogger && m_request)
        m_pLogger->Printf("CZekHTTPPost::DoCancel this=%p m_nState=%i m_hHttpRequest=%p\n", (void*)this, m_status,
                          m_request);
      CloseInternetHandle(&m_request);
      [[fallthrough]];
    case kStatusOpeningRequest:
      if (m_pLogger && m_connect)
        m_pLogger->Printf("CZekHTTPPost::DoCancel this=%p m_nState=%i m_hConnect=%p\n", (void*)this, m_status,
                          m_connect);
      CloseInternetHandle(&m_connect);
      break;
    default:
      break;
  }
  // Whatever the status, no handle outlives the cancel.
  CloseInternetHandle(&m_request);
  CloseInternetHandle(&m_connect);
  if (m_pLogger) m_pLogger->Printf("CZekHTTPPost::DoCancel this=%p m_nState=%i end\n", (void*)this, m_status);
}

void CZekHTTPPost::Term() {
  if (!m_initialised) return;
  if (m_pLogger) m_pLogger->Printf("CZekHTTPPost::Term this=%p start\n", (void*)this);
  DoCancel();
  // The thread was joined during the cancel, so nothing is holding this lock any more.
  if (m_mode == 3) DeleteCriticalSection(&m_lock);
  if (m_pLogger) m_pLogger->Printf("CZekHTTPPost::Term this=%p middle 1\n", (void*)this);
  if (m_session) {
    InternetCloseHandle(m_session);
    m_session = nullptr;
  }
  FreeCopies();
  if (m_pLogger) m_pLogger->Printf("CZekHTTPPost::Term this=%p middle 2\n", (void*)this);
  m_steps.index = -1;
  // Once the count reaches zero, the callback ignores every notice.
  g_postCount.fetch_sub(1);
  if (m_pLogger) m_pLogger->Printf("CZekHTTPPost::Term this=%p middle 3\n", (void*)this);
  // The records are freed only after the cancel has detached them, so a later post can take them
  // with no owner set.
  FreeHTTPPostContext(m_connectContext);
  FreeHTTPPostContext(m_requestContext);
  m_connectContext = m_requestContext = nullptr;
  m_initialised = false;
  m_status = kErrorNotInitialised;
  if (m_pLogger) m_pLogger->Printf("CZekHTTPPost::Term this=%p end\n", (void*)this);
}
