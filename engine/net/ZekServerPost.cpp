/*
 * Runs HTTP posts on a worker thread, with several attempts across the hosts of a host source.
 * Post prepares the body outside the lock (sent as is, binary-scrambled or text-scrambled), takes
 * a free or new record and returns a handle built from the record's generation and slot. Every
 * kPassMs the thread takes the lock and runs DoUpdateThread: it advances started attempts, takes
 * the first accepted reply into the caller's buffer, starts the next attempt when one is due, ends
 * records that fail, time out or are cancelled, and recycles ended records nobody holds. Callers
 * poll with GetPostState and GetReplyLength and finish with ReleasePost; recycling bumps the
 * generation so old handles stop matching. Term stops the thread and frees everything only once
 * the thread has ended.
 */
#include "engine/net/ZekServerPost.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/core/LogFile.h"
#include "engine/net/ZekHTTPPost.h"
#include "engine/net/ZekHostSource.h"
#include "engine/net/ZekNetClock.h"
#include "engine/net/ZekScramble.h"
#include "platform/Win32Time.h"

namespace {

const int kKeyIndex = 0;
// Covers the prefix (at most 49 characters), the two check-byte letters and the zero on top of
// twice the body length.
const int kScrambleSlack = 64;
// How long Term waits for the last pass; the pass itself never blocks, so this is only a bound.
const int kJoinWaitMs = 10;
// 500 waits of 10 ms bound Term's wait to about five seconds.
const int kJoinWaits = 500;

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// A handle holds the slot in its low 32 bits and the generation in its high 32. Example:
// generation 3, slot 5 gives 0x0000000300000005.
uint32_t HandleSlot(ZekPostHandle handle) { return (uint32_t)(handle & 0xFFFFFFFFu); }
uint32_t HandleGeneration(ZekPostHandle handle) { return (uint32_t)(handle >> 32); }

}  // namespace

// One per allowed attempt: the HTTP post, the buffer it receives into and the host it went to.
struct CZekServerPost::Attempt {
  std::unique_ptr<CZekHTTPPost> post;
  std::vector<char> reply;
  std::string host;
};

struct CZekServerPost::PostRecord {
  uint32_t slot = 0;
  // Starts at 1 and skips 0 on wrap in Recycle, so no handle is ever 0, which FindRecord refuses.
  uint32_t generation = 1;
  std::string path;
  std::vector<char> body;
  int32_t bodyLength = 0;
  // The caller's buffer, not owned. It is cleared once the caller releases a pending record, so
  // nothing is written after that.
  char* reply = nullptr;
  int32_t replySize = 0;
  int32_t timeOut = 0;
  int32_t attempts = 0;
  int32_t interval = 0;
  int32_t flags = 0;
  // True while the caller holds a handle. An ended record is recycled only once this is false.
  bool held = false;
  bool cancel = false;
  // Set when some attempt got a reply that was refused or would not unscramble. It turns the final
  // failure into kStateFailed instead of one of the all-failed states.
  bool failed = false;
  CZekHostSource* hostSource = nullptr;
  int32_t state = kStateFree;
  int64_t created = 0;
  // Times in seconds of ZekNetNowSeconds.
  int64_t nextAttempt = 0;
  int64_t deadline = 0;
  int32_t attemptsStarted = 0;
  std::string lastHost;
  // The host tried before lastHost. Both are handed to GetHost to choose the next one.
  std::string hostBefore;
  std::vector<Attempt> attemptList;
  int32_t replyLength = 0;
};

CZekServerPost::CZekServerPost()
    : m_initialised(false),
      m_threadRunning(false),
      m_thread(nullptr),
      m_threadId(0),
      m_stopRequest(false),
      m_threadEnded(false),
      m_pLogger(nullptr) {}

CZekServerPost::~CZekServerPost() { Term(); }

bool CZekServerPost::Init() {
  // A second Init without Term is refused.
  if (m_initialised) return false;
  if (m_pLogger) m_pLogger->Printf("CZekServerPost::Init\n");
  InitializeCriticalSection(&m_lock);
  m_stopRequest = false;
  m_threadEnded = false;
  m_initialised = true;
  // The lock exists before the thread starts, since RunThread enters it at once.
  m_thread = CreateThread(nullptr, 0, ThreadProc, this, 0, &m_threadId);
  if (!m_thread) {
    m_initialised = false;
    return false;
  }
  m_threadRunning = true;
  return true;
}

DWORD CZekServerPost::ThreadProc(LPVOID param) {
  static_cast<CZekServerPost*>(param)->RunThread();
  return 0;
}

void CZekServerPost::RunThread() {
  // The thread keeps the lock through each whole pass and drops it only while sleeping, so callers
  // get in between passes.
  EnterCriticalSection(&m_lock);
  while (!m_stopRequest) {
    DoUpdateThread(false);
    LeaveCriticalSection(&m_lock);
    Sleep(kPassMs);
    EnterCriticalSection(&m_lock);
  }
  // The last pass ends every attempt still running.
  DoUpdateThread(true);
  m_threadEnded = true;
  LeaveCriticalSection(&m_lock);
}

void CZekServerPost::Term() {
  if (!m_initialised) return;
  if (m_pLogger) m_pLogger->Printf("CZekServerPost::Term start\n");
  EnterCriticalSection(&m_lock);
  // Set under the lock. The thread sees it at its next loop test and makes its stopping pass.
  m_stopRequest = true;
  LeaveCriticalSection(&m_lock);
  bool joined = false;
  if (m_thread) {
    // No thread is ever killed: a thread killed inside a pass would leave the lock and the
    // network layer's handles behind. The wait is bounded; a thread still in its pass after it
    // keeps its records, which are then not freed.
    for (int i = 0; i < kJoinWaits && !joined; ++i) joined = WaitForSingleObject(m_thread, kJoinWaitMs) == WAIT_OBJECT_0;
    CloseHandle(m_thread);
    m_thread = nullptr;
  }
  m_threadRunning = false;
  // Records and host sources are touched only when the thread is known to have ended.
  if (joined) {
    FreeAll();
  } else if (m_pLogger) {
    m_pLogger->Printf("CZekServerPost::Term thread did not end; records kept\n");
  }
  m_initialised = false;
  if (m_pLogger) m_pLogger->Printf("CZekServerPost::Term end\n");
}

// Terminates each record's attempts and deletes every record and host source. The three lists
// share the record pointers, so clearing them leaves nothing dangling.
void CZekServerPost::FreeAll() {
  for (PostRecord* record : m_records) {
    TerminateAttempts(record);
    delete record;
  }
  m_records.clear();
  m_active.clear();
  m_free.clear();
  for (CZekHostSource* source : m_hostSources) {
    source->Term();
    delete source;
  }
  m_hostSources.clear();
}

// One source per domain and fixed/rotating kind, created on first use. A source that fails Init is
// not cached, so the next request tries again. The caller holds the lock.
CZekHostSource* CZekServerPost::FindHostSource(const char* domain, bool fixedHost) {
  for (CZekHostSource* source : m_hostSources)
    if (source->IsFixed() == fixedHost && std::strcmp(source->GetDomain(), domain) == 0) return source;
  CZekHostSource* source = fixedHost ? static_cast<CZekHostSource*>(new CZekFixedHost)
                                     : static_cast<CZekHostSource*>(new CZekHostRotation);
  if (!source->Init(domain)) {
    delete source;
    return nullptr;
  }
  m_hostSources.push_back(source);
  return source;
}

CZekHostSource* CZekServerPost::GetHostSource(const char* domain, bool fixedHost) {
  if (!m_initialised || !domain || !*domain) return nullptr;
  EnterCriticalSection(&m_lock);
  CZekHostSource* source = FindHostSource(domain, fixedHost);
  LeaveCriticalSection(&m_lock);
  return source;
}

void CZekServerPost::GetRecordCounts(int* active, int* free) {
  EnterCriticalSection(&m_lock);
  if (active) *active = (int)m_active.size();
  if (free) *free = (int)m_free.size();
  LeaveCriticalSection(&m_lock);
}

bool CZekServerPost::Post(const char* domain, const char* path, const void* body, int32_t bodyLength, int32_t flags,
                          char* reply, int32_t replySize, ZekPostHandle* handle, int32_t timeOutSeconds,
                          int32_t attempts, int32_t intervalSeconds) {
  if (!m_initialised || !domain || !*domain || !path || !*path || !body || bodyLength < 1) return false;
  if (timeOutSeconds < 1 || attempts < 1 || intervalSeconds < 1) return false;
  // Scrambled bodies grow to about twice their size; keep the arithmetic inside 32 bits.
  if (bodyLength > (INT32_MAX - kScrambleSlack) / 2) return false;
  // A reply size up to (INT32_MAX - 50) / 2 keeps StartAttempt's 2 * replySize + 50 inside 32
  // bits.
  if (replySize < 0 || (replySize > 0 && !reply) || replySize > (INT32_MAX - 50) / 2) return false;
  // Plain-text bodies stay out of the log: only their length is written.
  if (m_pLogger)
    m_pLogger->Printf("CZekServerPost::Post sURLSuffix=%s sFileName=%s, nDataLen=%i flags=%i\n", domain, path,
                      bodyLength, flags);

  // Prepared outside the lock: scrambling a large body must not stall the service's pass.
  std::vector<char> prepared;
  int32_t preparedLength = 0;
  if (flags & kFlagRawBody) {
    prepared.assign(static_cast<const char*>(body), static_cast<const char*>(body) + bodyLength);
    preparedLength = bodyLength;
  } else if (flags & kFlagBinary) {
    prepared.resize((size_t)bodyLength + kScrambleSlack);
    // Scrambled in place into the prepared buffer; a result of 0 means it did not fit or the input
    // was refused.
    preparedLength = ScrambleBinaryForPost(body, prepared.data(), bodyLength, (int)prepared.size(), kKeyIndex);
    if (preparedLength == 0) return false;
  } else {
    // A zero-terminated body (PostString) counts its terminator; the letters cover the text only.
    int32_t textLength = bodyLength;
    if (static_cast<const char*>(body)[textLength - 1] == 0) --textLength;
    if (textLength < 1) return false;
    prepared.resize((size_t)textLength * 2 + kScrambleSlack);
    int prefix = std::snprintf(prepared.data(), prepared.size(), "action=decrypt&type=zekenc1&key=%i&data=", kKeyIndex);
    if (!ScrambleBuffer(body, textLength, prepared.data() + prefix, (int)prepared.size() - prefix, kKeyIndex))
      return false;
    // ScrambleBuffer zero-terminates, so strlen gives prefix plus letters. Example: "a=1" with its
    // zero has length 4, sends 3 bytes and gives 39 + 8 = 47.
    preparedLength = (int32_t)std::strlen(prepared.data());
  }

  EnterCriticalSection(&m_lock);
  CZekHostSource* source = FindHostSource(domain, (flags & kFlagFixedHost) != 0);
  if (!source) {
    LeaveCriticalSection(&m_lock);
    return false;
  }
  PostRecord* record;
  // A reused record keeps its slot and its already-bumped generation. A new one takes the next
  // slot, equal to its position in m_records.
  if (!m_free.empty()) {
    record = m_free.back();
    m_free.pop_back();
  } else {
    record = new PostRecord;
    record->slot = (uint32_t)m_records.size();
    m_records.push_back(record);
  }
  record->hostSource = source;
  record->path = path;
  record->body.swap(prepared);
  record->bodyLength = preparedLength;
  // The HTTP post objects are rebuilt only when the attempt count differs from the record's
  // previous use; otherwise they are reused.
  if ((int32_t)record->attemptList.size() != attempts) {
    TerminateAttempts(record);
    record->attemptList.clear();
    record->attemptList.resize((size_t)attempts);
    for (Attempt& a : record->attemptList) a.post.reset(new CZekHTTPPost);
  }
  record->reply = replySize > 0 ? reply : nullptr;
  record->replySize = replySize;
  record->timeOut = timeOutSeconds;
  record->attempts = attempts;
  record->interval = intervalSeconds;
  record->flags = flags;
  record->cancel = false;
  record->failed = false;
  record->state = kStatePending;
  record->attemptsStarted = 0;
  record->lastHost.clear();
  record->hostBefore.clear();
  record->replyLength = 0;
  int64_t now = ZekNetNowSeconds();
  // The first attempt is due at once. Example: now 100 and a time-out of 90 give a deadline of
  // 190.
  record->created = record->nextAttempt = now;
  record->deadline = now + timeOutSeconds;
  // Without a handle the post is fire-and-forget: it is recycled as soon as it ends.
  record->held = handle != nullptr;
  if (handle) *handle = ((ZekPostHandle)record->generation << 32) | record->slot;
  // The thread can see the record only after the lock is left, so the handle is complete before
  // any pass runs.
  m_active.push_back(record);
  LeaveCriticalSection(&m_lock);
  return true;
}

bool CZekServerPost::PostString(const char* domain, const char* path, const char* body, int32_t flags, char* reply,
                                int32_t replySize, ZekPostHandle* handle, int32_t timeOutSeconds, int32_t attempts,
                                int32_t intervalSeconds) {
  if (!body || !*body) return false;
  // The length includes the zero. Text mode drops it again (Post's terminator check); raw and
  // binary bodies send it.
  size_t length = std::strlen(body) + 1;
  if (length > (size_t)INT32_MAX) return false;
  return Post(domain, path, body, (int32_t)length, flags, reply, replySize, handle, timeOutSeconds, attempts,
              intervalSeconds);
}

CZekServerPost::PostRecord* CZekServerPost::FindRecord(ZekPostHandle handle) {
  uint32_t slot = HandleSlot(handle);
  if (handle == 0 || slot >= m_records.size()) return nullptr;
  PostRecord* record = m_records[slot];
  // A generation mismatch means the record was recycled since the handle was issued. A released
  // record is no longer reachable through its handle either.
  if (record->generation != HandleGeneration(handle) || record->state == kStateFree || !record->held) return nullptr;
  return record;
}

int32_t CZekServerPost::GetPostState(ZekPostHandle handle) {
  if (!m_initialised) return kStateFree;
  EnterCriticalSection(&m_lock);
  PostRecord* record = FindRecord(handle);
  int32_t state = record ? record->state : kStateFree;
  LeaveCriticalSection(&m_lock);
  return state;
}

int32_t CZekServerPost::GetReplyLength(ZekPostHandle handle) {
  if (!m_initialised) return 0;
  EnterCriticalSection(&m_lock);
  PostRecord* record = FindRecord(handle);
  // The length is the raw byte count received from the server, reported only once the record is
  // done.
  int32_t length = record && record->state == kStateDone ? record->replyLength : 0;
  LeaveCriticalSection(&m_lock);
  return length;
}

void CZekServerPost::CancelPost(ZekPostHandle handle) {
  if (!m_initialised) return;
  EnterCriticalSection(&m_lock);
  // Only marks the record; the next pass terminates it and sets kStateCancelled.
  if (PostRecord* record = FindRecord(handle)) record->cancel = true;
  LeaveCriticalSection(&m_lock);
}

void CZekServerPost::ReleasePost(ZekPostHandle handle) {
  if (!m_initialised) return;
  EnterCriticalSection(&m_lock);
  if (PostRecord* record = FindRecord(handle)) {
    record->held = false;
    // A pending record no longer held has no reader: nothing may be copied for it any more.
    if (record->state == kStatePending) record->reply = nullptr, record->replySize = 0;
  }
  LeaveCriticalSection(&m_lock);
}

void CZekServerPost::TerminateAttempts(PostRecord* record) {
  for (Attempt& a : record->attemptList)
    if (a.post) a.post->Term();
}

bool CZekServerPost::AnyAttemptInitialised(PostRecord* record) {
  // Only started attempts count. An attempt is live while its status is anything but
  // not-initialised, which is the status left after Term.
  for (int i = 0; i < record->attemptsStarted; ++i)
    if (record->attemptList[(size_t)i].post->GetStatus() != CZekHTTPPost::kErrorNotInitialised) return true;
  return false;
}

// Updates every started attempt before any record is judged, so all records see this pass's
// network progress.
void CZekServerPost::DoUpdateThread(bool stopping) {
  int64_t now = ZekNetNowSeconds();
  for (PostRecord* record : m_active)
    for (int i = 0; i < record->attemptsStarted; ++i) record->attemptList[(size_t)i].post->Update();

  for (PostRecord* record : m_active) {
    // Replies are not taken during the stopping pass or after a cancel.
    if (record->state == kStatePending && !stopping && !record->cancel) UpdateRecordAttempts(record, stopping, now);
    if (record->state == kStatePending && record->attemptsStarted >= record->attempts &&
        !AnyAttemptInitialised(record)) {
      // Example: created at 100, ending at 101 gives kStateAllFailedAtOnce (101 > 101 is false);
      // ending at 102 gives kStateAllFailed.
      record->state = record->failed ? kStateFailed : now > record->created + 1 ? kStateAllFailed : kStateAllFailedAtOnce;
      TerminateAttempts(record);
    }
    // Example: a deadline of 190 cancels the record at 191, not at 190.
    if (record->state == kStatePending && (stopping || record->cancel || now > record->deadline)) {
      TerminateAttempts(record);
      record->state = kStateCancelled;
    }
    // While no attempt is live, the next one is due at once, so a failed attempt is followed
    // without waiting out the interval.
    if (!AnyAttemptInitialised(record)) record->nextAttempt = now;
    if (record->state == kStatePending && now >= record->nextAttempt && record->attemptsStarted < record->attempts)
      StartAttempt(record);
  }

  // Ended records still held stay active until ReleasePost; their state stays readable until then.
  for (size_t i = 0; i < m_active.size();) {
    PostRecord* record = m_active[i];
    if (record->state != kStateFree && record->state != kStatePending && !record->held) {
      m_active.erase(m_active.begin() + (ptrdiff_t)i);
      Recycle(record);
    } else {
      ++i;
    }
  }
}

void CZekServerPost::UpdateRecordAttempts(PostRecord* record, bool, int64_t) {
  for (int i = 0; i < record->attemptsStarted; ++i) {
    Attempt& attempt = record->attemptList[(size_t)i];
    // A terminated attempt reads "not initialised", which is of the failed class: skip it, or its
    // host would be marked failed again on every pass.
    int32_t status = attempt.post->GetStatus();
    if (status == CZekHTTPPost::kErrorNotInitialised) continue;
    // A failed attempt marks its host failed and is terminated; the record goes on with its other
    // attempts.
    if (CZekHTTPPost::StatusClass(status) == CZekHTTPPost::kClassFailed) {
      record->hostSource->SetFailedHost(attempt.host.c_str());
      attempt.post->Term();
      continue;
    }
    if (status != CZekHTTPPost::kStatusDone) continue;
    if (!TakeReply(record, &attempt)) {
      record->failed = true;
      record->hostSource->SetFailedHost(attempt.host.c_str());
      attempt.post->Term();
      continue;
    }
    // The first accepted reply wins. The others are terminated and the loop ends.
    record->state = kStateDone;
    record->replyLength = (int32_t)attempt.post->GetBytesReceived();
    record->hostSource->SetGoodHost(attempt.host.c_str());
    TerminateAttempts(record);
    break;
  }
}

// Accepts, refuses or fails to decode a reply. Only the flag pair kFlagPlainReply and kFlagNoCheck
// skips the check. Otherwise the reply must begin "retval=ok" or "ok", or, unless a plain reply is
// required, "action=de", which marks it as scrambled.
ZekReplyOutcome CheckServerReply(const char* reply, uint32_t received, int32_t flags, char* out, int32_t outSize) {
  if (!reply) return kReplyRefused;
  bool plain = true;
  if (!((flags & CZekServerPost::kFlagPlainReply) && (flags & CZekServerPost::kFlagNoCheck))) {
    bool passes = StartsWith(reply, "retval=ok") || StartsWith(reply, "ok");
    if (!passes && !(flags & CZekServerPost::kFlagPlainReply) && StartsWith(reply, "action=de")) {
      passes = true;
      plain = false;
    }
    if (!passes) return kReplyRefused;
  }
  // Without an output buffer an accepted reply is taken but not copied.
  if (!out || outSize < 1) return kReplyTaken;
  if (plain) {
    // At most outSize - 1 bytes, so the caller's copy is always terminated.
    uint32_t n = received < (uint32_t)outSize - 1 ? received : (uint32_t)outSize - 1;
    std::memcpy(out, reply, n);
    out[n] = 0;
    return kReplyTaken;
  }
  bool ok;
  if (flags & CZekServerPost::kFlagBinary) {
    // The scrambled bytes follow the fourth "=" of the first 64; they must fit with a terminator.
    int equals = 0, dataStart = -1;
    for (uint32_t i = 0; i < received && i < 64; ++i)
      if (reply[i] == '=' && ++equals == 4) {
        dataStart = (int)i + 1;
        break;
      }
    int64_t dataLength = dataStart < 0 ? -1 : (int64_t)received - dataStart;
    // The outSize - 1 limit leaves room for the zero written after the data.
    ok = received <= (uint32_t)INT32_MAX && dataLength >= 1 && dataLength <= outSize - 1 &&
         UnscrambleBinaryReply(reply, out, (int)received, outSize - 1, kKeyIndex);
    if (ok) out[dataLength] = 0;
  } else {
    ok = UnscrambleReply(reply, out, outSize, kKeyIndex);
  }
  return ok ? kReplyTaken : kReplyUndecodable;
}

// Refused replies are logged with only their first 64 characters.
bool CZekServerPost::TakeReply(PostRecord* record, Attempt* attempt) {
  const char* reply = attempt->reply.data();
  ZekReplyOutcome outcome = CheckServerReply(reply, attempt->post->GetBytesReceived(), record->flags, record->reply,
                                             record->replySize);
  if (outcome == kReplyRefused && m_pLogger)
    m_pLogger->Printf("CZekServerPost::DoUpdateThread : Failed response check. sUrl=%s response=%.64s flags=%i "
                      "post=%p\n",
                      attempt->host.c_str(), reply, record->flags, (void*)record);
  if (outcome == kReplyUndecodable && m_pLogger)
    m_pLogger->Printf("CZekServerPost::DoUpdateThread : Decryption failed. sUrl=%s flags=%i post=%p\n",
                      attempt->host.c_str(), record->flags, (void*)record);
  return outcome == kReplyTaken;
}

void CZekServerPost::StartAttempt(PostRecord* record) {
  // The counter moves even when no host is found or Init fails, so such a start uses up one of the
  // attempts.
  int index = record->attemptsStarted++;
  // Counted from the previous due time, not from now: attempts stay on an interval-spaced
  // schedule.
  record->nextAttempt += record->interval;
  const char* host = record->hostSource->GetHost(record->lastHost.c_str(), record->hostBefore.c_str());
  if (!host) return;
  Attempt& attempt = record->attemptList[(size_t)index];
  // A scrambled reply is about twice its plain size plus its prefix. Example: a replySize of 100
  // gives 250. A plain reply needs only replySize.
  int64_t size = (record->flags & kFlagPlainReply) ? record->replySize : 2 * (int64_t)record->replySize + 50;
  // Example: a plain post with no reply buffer (size 0) still receives into 64 bytes.
  if (size < 16) size = 64;
  attempt.reply.assign((size_t)size, 0);
  attempt.host = host;
  attempt.post->SetLogger(m_pLogger);
  // An attempt whose post does not reach idle is never sent; it reads not-initialised and counts
  // as ended at the next pass.
  if (attempt.post->Init(host, record->path.c_str(), 2, record->timeOut + 1) != CZekHTTPPost::kStatusIdle) return;
  record->hostBefore = record->lastHost;
  record->lastHost = attempt.host;
  attempt.post->Post(record->body.data(), (uint32_t)record->bodyLength, attempt.reply.data(), (uint32_t)size);
}

void CZekServerPost::Recycle(PostRecord* record) {
  record->path.clear();
  record->body.clear();
  record->bodyLength = 0;
  record->lastHost.clear();
  record->hostBefore.clear();
  record->reply = nullptr;
  record->replySize = 0;
  record->held = false;
  record->state = kStateFree;
  // Handles to the old use of this record go stale.
  record->generation++;
  // Skipping 0 on wrap keeps handles nonzero.
  if (record->generation == 0) record->generation = 1;
  m_free.push_back(record);
}
