// The one service through which the game talks to its servers.
//
// A caller hands over a post (domain, path, body, reply buffer, overall time-out, number of attempts
// and interval); the service queues it as a record and serves every record from its own thread,
// one pass every 50 ms. A record runs up to its number of attempts side by side, each a polled
// CZekHTTPPost on a host from the domain's host source, a new one every interval (at once when none
// is running). The first reply that passes the check completes the record: it is copied or
// unscrambled into the caller's buffer (always zero-terminated, at most reply size - 1 bytes) and
// its host is remembered as good; a failed attempt marks its host failed.
//
// Flags: 0x01 the domain is the host; 0x02 the body is sent as given; 0x04 the reply is not
// scrambled; 0x08 (with 0x04) every reply is taken without the check; 0x10 binary scrambling of
// body and reply instead of the text form. Bodies are scrambled with key index 0.
//
// A record ends in one of the states 2 done, 3 cancelled or timed out, 4 a reply failed the check
// or its unscrambling, 5 every attempt failed more than one second after the post, 6 every attempt
// failed within one second. Time is the online clock (ZekNetClock) in whole seconds.
//
// Handles carry a generation: once released, a handle reads state 0 and Cancel and Release on it
// do nothing, even after its record has been reused. The reply buffer stays the caller's: it is
// written only by the pass that completes the record, so it must live until the record has left
// state 1 or CancelPost has returned (for a post without a handle: until Term).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Win32Thread.h"

class CLogFile;
class CZekHostSource;
class CZekHTTPPost;

typedef uint64_t ZekPostHandle;  // 0 = none

// What the service does with an attempt's reply (received bytes, zero-terminated at
// reply[received]) under the post flags: kReplyRefused when it fails the check, kReplyTaken when it
// is taken (copied, or unscrambled, into out when out is given: at most outSize - 1 bytes and a
// zero), kReplyUndecodable when its unscrambling fails or does not fit out.
enum ZekReplyOutcome { kReplyRefused = 0, kReplyTaken = 1, kReplyUndecodable = 2 };
ZekReplyOutcome CheckServerReply(const char* reply, uint32_t received, int32_t flags, char* out, int32_t outSize);

class CZekServerPost {
public:
  static constexpr int32_t kFlagFixedHost = 0x01;
  static constexpr int32_t kFlagRawBody = 0x02;
  static constexpr int32_t kFlagPlainReply = 0x04;
  static constexpr int32_t kFlagNoCheck = 0x08;
  static constexpr int32_t kFlagBinary = 0x10;

  static constexpr int32_t kStateFree = 0;
  static constexpr int32_t kStatePending = 1;
  static constexpr int32_t kStateDone = 2;
  static constexpr int32_t kStateCancelled = 3;
  static constexpr int32_t kStateFailed = 4;
  static constexpr int32_t kStateAllFailed = 5;
  static constexpr int32_t kStateAllFailedAtOnce = 6;

  static constexpr int kPassMs = 50;

  CZekServerPost();
  ~CZekServerPost();
  CZekServerPost(const CZekServerPost&) = delete;
  CZekServerPost& operator=(const CZekServerPost&) = delete;

  // Starts the service thread. False when already initialised or the thread cannot start.
  bool Init();
  // Stops the thread: the last pass ends every running attempt (state 3), then the thread is
  // joined. Frees every record and host source. Outstanding handles read state 0 afterwards.
  void Term();

  // Queues a post. False (nothing queued) when not initialised, domain, path or body is null or
  // empty, time-out, attempts or interval is below 1, or the body cannot be scrambled. With a
  // handle out-pointer the record is held for the caller until ReleasePost.
  bool Post(const char* domain, const char* path, const void* body, int32_t bodyLength, int32_t flags, char* reply,
            int32_t replySize, ZekPostHandle* handle, int32_t timeOutSeconds, int32_t attempts,
            int32_t intervalSeconds);
  // Post of a zero-terminated body; the length counts the terminator (which a raw body sends).
  bool PostString(const char* domain, const char* path, const char* body, int32_t flags, char* reply,
                  int32_t replySize, ZekPostHandle* handle, int32_t timeOutSeconds, int32_t attempts,
                  int32_t intervalSeconds);

  int32_t GetPostState(ZekPostHandle handle);
  // Bytes received by the attempt that completed the record (0 until state 2).
  int32_t GetReplyLength(ZekPostHandle handle);
  void CancelPost(ZekPostHandle handle);
  // The caller's last look at the record; it is recycled once finished.
  void ReleasePost(ZekPostHandle handle);

  void SetLogger(CLogFile* logger) { m_pLogger = logger; }
  bool IsInitialised() const { return m_initialised; }

  // Test hook: the host source the service uses for a domain and kind (created when missing), so a
  // test can fix a rotation's start server. Null when not initialised.
  CZekHostSource* GetHostSource(const char* domain, bool fixedHost);
  // Test hook: how many records are queued and how many wait on the free list for reuse.
  void GetRecordCounts(int* active, int* free);

private:
  struct Attempt;
  struct PostRecord;

  static DWORD ThreadProc(LPVOID param);
  void RunThread();
  void DoUpdateThread(bool stopping);
  void UpdateRecordAttempts(PostRecord* record, bool stopping, int64_t now);
  bool TakeReply(PostRecord* record, Attempt* attempt);
  void StartAttempt(PostRecord* record);
  void TerminateAttempts(PostRecord* record);
  bool AnyAttemptInitialised(PostRecord* record);
  void Recycle(PostRecord* record);
  CZekHostSource* FindHostSource(const char* domain, bool fixedHost);
  PostRecord* FindRecord(ZekPostHandle handle);
  void FreeAll();

  bool m_initialised;
  bool m_threadRunning;
  CRITICAL_SECTION m_lock;
  HANDLE m_thread;
  DWORD m_threadId;
  std::vector<CZekHostSource*> m_hostSources;
  std::vector<PostRecord*> m_records;  // every record ever made; a handle names its slot
  std::vector<PostRecord*> m_active;   // in order of posting
  std::vector<PostRecord*> m_free;
  volatile bool m_stopRequest;
  volatile bool m_threadEnded;
  CLogFile* m_pLogger;
};
