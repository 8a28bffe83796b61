/*
 * Runs asynchronous WinINet-style HTTP requests on libcurl, with one background network thread
 * doing all libcurl work. The public calls check a handle under the state mutex and record what
 * was asked. They queue a Start, Repause or Release command and mostly return FALSE with
 * ERROR_IO_PENDING. The network thread runs those commands and drives the multi handle, whose
 * callbacks move reply and upload bytes and settle pending steps; it then hands the queued status
 * notices to the caller's callback with the mutex released. A request must go send, then writes up
 * to the announced body length, then end, then reads; the thread starts with the first session and
 * stops when the last handle closes.
 */
#include "platform/Win32Net.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace {

// Reply bytes held per request before the transfer is paused until the caller reads.
constexpr size_t kReplyHoldLimit = 64 * 1024;
// Longest idle wait in curl_multi_poll; Wake cuts it short whenever a command, a notice or quit is
// queued.
constexpr int kPollMs = 1000;

// Find rejects a handle of the wrong level with ERROR_INTERNET_INCORRECT_HANDLE_TYPE.
enum class Kind { Session, Connect, Request };

// What one request's transfer has reached. Guarded by the state mutex, except `easy` and the
// header lists, which only the network thread touches once the transfer has started.
struct Transfer {
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  curl_slist* connectTo = nullptr;
  std::string headerText;
  // Copied from NetState when the request is sent, so a later PlatformNetMapToLoopback leaves a
  // request already under way alone.
  WORD loopbackPort = 0;

  // Set by HttpSendRequestExA; a second send on the same request fails.
  bool started = false;
  // Set by PrereqCallback once the connection is up; when the transfer ends with the send still
  // pending, this decides whether the send completes as a success.
  bool connected = false;
  bool headersDone = false;
  bool finished = false;
  DWORD error = 0;  // set when finished with a failure

  uint64_t total = 0;     // body length announced at send
  uint64_t supplied = 0;  // body bytes given by writes
  std::string upload;     // given, not yet taken by the transfer
  // Set when ReadCallback paused the upload for lack of bytes; the next InternetWriteFile clears
  // it and queues Repause.
  bool uploadPaused = false;

  // Each pending flag stands for one step that returned ERROR_IO_PENDING and still owes the caller
  // a REQUEST_COMPLETE notice.
  bool sendPending = false;
  bool writePending = false;
  // Value of supplied just after the pending write; the write completes once upload is empty and
  // supplied has reached this mark.
  uint64_t writeEnd = 0;
  DWORD writeLength = 0;
  // The caller's DWORD, given writeLength on success; a failed write clears the pointer without
  // writing through it.
  DWORD* writtenOut = nullptr;
  bool endCalled = false;
  bool endPending = false;
  // The caller's buffer for the single read that may be pending, filled by SatisfyRead.
  INTERNET_BUFFERSA* readOut = nullptr;

  std::string reply;  // reply body bytes not yet read
  // Set when WriteCallback paused receiving at the hold limit.
  bool recvPaused = false;
  // Code of the latest status line, interim 1xx ones included; statusCode is taken from it only
  // when the final head ends.
  long lineStatus = 0;
  long statusCode = 0;
  // Bytes of every head received, interim ones included; reported as the count when the end
  // completes.
  DWORD headerBytes = 0;
};

// One type serves all three kinds, and only the fields of its own kind are used. Connections and
// requests copy callback, agent and access from their parent, so a request does not read its
// parents after creation.
struct Handle {
  Kind kind;
  INTERNET_STATUS_CALLBACK callback = nullptr;
  DWORD_PTR context = 0;
  // Set by InternetCloseHandle; the libcurl callbacks see it and abort the transfer.
  bool closed = false;
  bool released = false;  // the network thread has let go of its transfer
  // Session.
  std::string agent;
  DWORD accessType = INTERNET_OPEN_TYPE_PRECONFIG;
  // Connect.
  std::string host;
  WORD port = INTERNET_DEFAULT_HTTP_PORT;
  // Request.
  std::string verb;
  std::string url;
  std::string accept;
  std::string sessionAgent;
  DWORD sessionAccess = INTERNET_OPEN_TYPE_PRECONFIG;
  Transfer t;

  explicit Handle(Kind k) : kind(k) {}
};

// A status callback queued under the mutex and delivered later by DeliverNotices. Callback and
// context are captured at queue time, so a later context change affects only later notices.
struct Notice {
  Handle* target;
  INTERNET_STATUS_CALLBACK callback;
  DWORD_PTR context;
  DWORD status;
  INTERNET_ASYNC_RESULT result;
  DWORD bytes;
};

// Work that touches the easy handle and so runs on the network thread. Start builds and adds the
// transfer, Repause applies the current pause bits, and Release drops the transfer and signals the
// closer.
enum class Command { Start, Repause, Release };

struct NetState {
  std::mutex lifeLock;  // starting and stopping the network thread
  std::mutex mutex;     // everything below
  std::condition_variable changed;
  // Every handle created and not yet deleted, closed ones included until InternetCloseHandle
  // deletes them; FindAny accepts only these pointers.
  std::unordered_set<Handle*> live;
  std::deque<std::pair<Command, Handle*>> commands;
  std::deque<Notice> notices;
  CURLM* multi = nullptr;
  std::thread thread;
  bool running = false;  // changed under lifeLock
  bool quit = false;
  WORD loopbackPort = 0;
};

// Never destroyed, so objects that close their handles during exit still find it. The thread
// stops whenever the last handle closes.
NetState& Net() {
  // Allocated once and never freed.
  static NetState* state = new NetState;
  return *state;
}

// Lets InternetCloseHandle, when called from a status callback, drop the transfer itself instead
// of waiting for a Release that only this same thread could run.
thread_local bool t_onNetworkThread = false;

// Caller holds the mutex.
void Wake(NetState& g) {
  // multi is null while the thread is stopped, and then there is no poll to interrupt.
  if (g.multi) curl_multi_wakeup(g.multi);
}

// Caller holds the mutex. Notices go only to open handles with a callback and a context.
void QueueNotice(NetState& g, Handle* h, DWORD status, DWORD_PTR result = 0, DWORD error = 0, DWORD bytes = 0) {
  if (h->closed || !h->callback || h->callback == INTERNET_INVALID_STATUS_CALLBACK || h->context == 0) return;
  // The result pair is dwResult then dwError.
  Notice n{h, h->callback, h->context, status, {result, error}, bytes};
  g.notices.push_back(n);
  Wake(g);
}

void QueueComplete(NetState& g, Handle* h, bool ok, DWORD error) {
  // A success carries dwResult TRUE and dwError 0; a failure carries FALSE and the given error.
  QueueNotice(g, h, INTERNET_STATUS_REQUEST_COMPLETE, ok ? TRUE : FALSE, ok ? 0 : error);
}

void QueueCommand(NetState& g, Command c, Handle* h) {
  g.commands.emplace_back(c, h);
  Wake(g);
}

// Turns a libcurl result into the WinINet error the caller sees; callers pass only results other
// than CURLE_OK.
DWORD MapCurlError(CURLcode rc) {
  switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
      return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
      return ERROR_INTERNET_TIMEOUT;
    case CURLE_SEND_ERROR:
      return ERROR_INTERNET_CONNECTION_ABORTED;
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
      return ERROR_INTERNET_CONNECTION_RESET;
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_BAD_CONTENT_ENCODING:
      return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case CURLE_ABORTED_BY_CALLBACK:
      return ERROR_INTERNET_OPERATION_CANCELLED;
    case CURLE_OUT_OF_MEMORY:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_INTERNET_INTERNAL_ERROR;
  }
}

// Caller holds the mutex; a read is pending and reply bytes (or the end) are at hand.
void SatisfyRead(NetState& g, Handle* h) {
  Transfer& t = h->t;
  INTERNET_BUFFERSA* out = t.readOut;
  // At most the caller's buffer length is copied, and dwBufferLength is rewritten to the count. A
  // count of zero, reached only when the transfer ended cleanly with nothing left, tells the
  // caller the body is over.
  size_t n = std::min<size_t>(t.reply.size(), out->dwBufferLength);
  if (n) std::memcpy(out->lpvBuffer, t.reply.data(), n);
  t.reply.erase(0, n);
  out->dwBufferLength = (DWORD)n;
  t.readOut = nullptr;
  QueueNotice(g, h, INTERNET_STATUS_RECEIVING_RESPONSE);
  QueueNotice(g, h, INTERNET_STATUS_RESPONSE_RECEIVED, 0, 0, (DWORD)n);
  QueueComplete(g, h, true, 0);
  // Receiving was paused at the hold limit; once the held bytes drop below it, the network thread
  // is asked to lift the pause.
  if (t.recvPaused && t.reply.size() < kReplyHoldLimit) {
    t.recvPaused = false;
    // Repause rebuilds the bits from the flags, so clearing recvPaused first is what unpauses
    // receiving.
    QueueCommand(g, Command::Repause, h);
  }
}

// Its RESPONSE_RECEIVED notice reports the header byte count rather than a body count.
void CompleteEnd(NetState& g, Handle* h) {
  h->t.endPending = false;
  QueueNotice(g, h, INTERNET_STATUS_RECEIVING_RESPONSE);
  QueueNotice(g, h, INTERNET_STATUS_RESPONSE_RECEIVED, 0, 0, h->t.headerBytes);
  QueueComplete(g, h, true, 0);
}

void CompleteWrite(NetState& g, Handle* h) {
  Transfer& t = h->t;
  t.writePending = false;
  // The whole write length is reported, since all its bytes were either taken or are no longer
  // wanted.
  if (t.writtenOut) *t.writtenOut = t.writeLength;
  t.writtenOut = nullptr;
  QueueComplete(g, h, true, 0);
}

// Caller holds the mutex: the transfer has ended; every step still waiting learns how.
void OnFinished(NetState& g, Handle* h, CURLcode rc) {
  Transfer& t = h->t;
  t.finished = true;
  t.error = rc == CURLE_OK ? 0 : MapCurlError(rc);
  // A transfer that ended without a complete final head counts as an invalid response even when
  // libcurl reports success.
  if (!t.headersDone && t.error == 0) t.error = ERROR_HTTP_INVALID_SERVER_RESPONSE;
  // Used for a failed step when no error was recorded.
  DWORD failure = t.error ? t.error : ERROR_INTERNET_CONNECTION_ABORTED;
  if (t.sendPending) {
    t.sendPending = false;
    // PrereqCallback normally completes the send earlier; here it succeeds only if a connection
    // was ever made.
    QueueComplete(g, h, t.connected, failure);
  }
  if (t.writePending) {
    // Once the server has answered, the rest of the body is no longer wanted.
    if (t.headersDone) {
      CompleteWrite(g, h);
    } else {
      t.writePending = false;
      t.writtenOut = nullptr;
      QueueComplete(g, h, false, failure);
    }
  }
  if (t.endPending) {
    if (t.headersDone) {
      CompleteEnd(g, h);
    } else {
      t.endPending = false;
      QueueComplete(g, h, false, failure);
    }
  }
  if (t.readOut) {
    // A read is still served when bytes remain or the transfer ended cleanly, giving a zero-length
    // end; otherwise it fails with the transfer's error.
    if (!t.reply.empty() || t.error == 0) {
      SatisfyRead(g, h);
    } else {
      t.readOut = nullptr;
      QueueComplete(g, h, false, t.error);
    }
  }
}

// ---- libcurl callbacks (network thread, inside curl_multi_perform) ----

int PrereqCallback(void* data, char*, char*, int, int) {
  // libcurl calls this once the connection is made, just before the request goes out, so the
  // pending send completes here as a success.
  auto* h = static_cast<Handle*>(data);
  NetState& g = Net();
  std::lock_guard<std::mutex> lock(g.mutex);
  h->t.connected = true;
  if (h->t.sendPending) {
    h->t.sendPending = false;
    QueueComplete(g, h, true, 0);
  }
  return CURL_PREREQFUNC_OK;
}

size_t ReadCallback(char* buffer, size_t size, size_t count, void* data) {
  auto* h = static_cast<Handle*>(data);
  NetState& g = Net();
  std::lock_guard<std::mutex> lock(g.mutex);
  Transfer& t = h->t;
  // Aborting makes libcurl end a transfer whose handle is being closed.
  if (h->closed) return CURL_READFUNC_ABORT;
  if (t.upload.empty()) {
    // Returning 0 ends the body once every announced byte was supplied and taken; with bytes still
    // owed, the upload pauses until InternetWriteFile supplies more and queues Repause.
    if (t.supplied >= t.total) return 0;
    t.uploadPaused = true;
    return CURL_READFUNC_PAUSE;
  }
  size_t n = std::min(t.upload.size(), size * count);
  std::memcpy(buffer, t.upload.data(), n);
  t.upload.erase(0, n);
  // The write completes only when its last byte is taken: with 100 bytes buffered and libcurl
  // taking 64 per call, it completes on the second call.
  if (t.writePending && t.upload.empty() && t.supplied >= t.writeEnd) CompleteWrite(g, h);
  return n;
}

size_t HeaderCallback(char* buffer, size_t size, size_t count, void* data) {
  auto* h = static_cast<Handle*>(data);
  // libcurl passes one header line per call, status lines and the blank line that ends a head
  // included.
  size_t n = size * count;
  NetState& g = Net();
  std::lock_guard<std::mutex> lock(g.mutex);
  Transfer& t = h->t;
  t.headerBytes += (DWORD)n;
  // For "HTTP/1.1 200 OK\r\n" the version and following spaces are skipped and up to three digits
  // read, giving 200.
  if (n >= 5 && std::memcmp(buffer, "HTTP/", 5) == 0) {
    long code = 0;
    size_t i = 5;
    while (i < n && buffer[i] != ' ') ++i;
    while (i < n && buffer[i] == ' ') ++i;
    for (int digits = 0; i < n && digits < 3 && buffer[i] >= '0' && buffer[i] <= '9'; ++i, ++digits)
      code = code * 10 + (buffer[i] - '0');
    t.lineStatus = code;
  } else if ((n == 2 && buffer[0] == '\r' && buffer[1] == '\n') || (n == 1 && buffer[0] == '\n')) {
    // The blank line ends one head; interim (1xx) heads are followed by the real one.
    if (t.lineStatus >= 200 && !t.headersDone) {
      t.headersDone = true;
      t.statusCode = t.lineStatus;
      // An HttpEndRequestA already waiting completes as soon as the final head is in.
      if (t.endPending) CompleteEnd(g, h);
    }
  }
  return n;
}

size_t WriteCallback(char* ptr, size_t size, size_t count, void* data) {
  auto* h = static_cast<Handle*>(data);
  size_t n = size * count;
  NetState& g = Net();
  std::lock_guard<std::mutex> lock(g.mutex);
  Transfer& t = h->t;
  // Returning less than the offered count makes libcurl fail the transfer of a closed handle.
  if (h->closed) return 0;
  // The limit is checked before appending, so the held bytes may pass it by one chunk: 60 KiB held
  // plus a 16 KiB chunk gives 76 KiB, and only the next chunk pauses. A paused chunk is offered
  // again after Repause.
  if (!t.readOut && t.reply.size() >= kReplyHoldLimit) {
    t.recvPaused = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  t.reply.append(ptr, n);
  // A waiting read is served at once, so bytes pile up only while no read is pending.
  if (t.readOut) SatisfyRead(g, h);
  return n;
}

// ---- network thread ----

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  // ASCII-only, case-insensitive prefix test.
  size_t n = std::strlen(prefix);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char a = text[i], b = prefix[i];
    if (a >= 'A' && a <= 'Z') a = (char)(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = (char)(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

// Builds and starts one transfer; false when libcurl refuses.
bool StartTransfer(NetState& g, Handle* h) {
  std::string url, verb, headerText, agent, accept;
  WORD loopbackPort;
  DWORD access;
  uint64_t total;
  {
    std::lock_guard<std::mutex> lock(g.mutex);
    // A closed request reports success so that no failure is raised for it.
    if (h->closed) return true;
    url = h->url;
    verb = h->verb;
    headerText = h->t.headerText;
    agent = h->sessionAgent;
    accept = h->accept;
    loopbackPort = h->t.loopbackPort;
    access = h->sessionAccess;
    total = h->t.total;
  }
  // The handle is built without the mutex, from the copies taken above.
  CURL* easy = curl_easy_init();
  if (!easy) return false;
  curl_slist* headers = nullptr;
  bool haveContentType = false;
  size_t pos = 0;
  // The header text is split at CR or LF and empty pieces are skipped, so "A: 1\r\nB: 2\r\n" gives
  // two headers.
  while (pos < headerText.size()) {
    size_t end = headerText.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = headerText.size();
    std::string line = headerText.substr(pos, end - pos);
    pos = end + 1;
    if (line.empty()) continue;
    if (StartsWithNoCase(line, "Content-Type:")) haveContentType = true;
    headers = curl_slist_append(headers, line.c_str());
  }
  if (!accept.empty()) headers = curl_slist_append(headers, ("Accept: " + accept).c_str());
  // The body's type is what the caller says, or none; never libcurl's form default.
  if (!haveContentType) headers = curl_slist_append(headers, "Content-Type:");
  // An empty Expect header keeps libcurl from sending Expect: 100-continue and waiting before the
  // body.
  headers = curl_slist_append(headers, "Expect:");
  curl_slist* connectTo = nullptr;
  if (loopbackPort) {
    char mapping[64];
    // With empty source host and port the entry matches any host and port and redirects the
    // connection to the loopback port, while the URL and Host header stay as given.
    std::snprintf(mapping, sizeof mapping, "::127.0.0.1:%u", (unsigned)loopbackPort);
    connectTo = curl_slist_append(nullptr, mapping);
  }

  // ok starts false when a header or connect list could not be built.
  bool ok = headers && (!loopbackPort || connectTo);
  ok = ok && curl_easy_setopt(easy, CURLOPT_URL, url.c_str()) == CURLE_OK;
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, (long)CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, agent.c_str());
  // POST with POSTFIELDSIZE makes libcurl send exactly total body bytes through ReadCallback;
  // CUSTOMREQUEST then swaps only the verb on the wire.
  curl_easy_setopt(easy, CURLOPT_POST, 1L);
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t)total);
  if (verb != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, verb.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_READFUNCTION, ReadCallback);
  curl_easy_setopt(easy, CURLOPT_READDATA, h);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, HeaderCallback);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, h);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteCallback);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, h);
  curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, PrereqCallback);
  curl_easy_setopt(easy, CURLOPT_PREREQDATA, h);
  // Lets CollectFinished get the Handle back from a finished easy handle.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, h);
  if (connectTo) curl_easy_setopt(easy, CURLOPT_CONNECT_TO, connectTo);
  // An empty proxy turns off any proxy, environment ones included, for direct access and for the
  // loopback mapping.
  if (loopbackPort || access == INTERNET_OPEN_TYPE_DIRECT) curl_easy_setopt(easy, CURLOPT_PROXY, "");
  ok = ok && curl_multi_add_handle(g.multi, easy) == CURLM_OK;
  // On failure everything built here is freed, and RunCommands reports the failure.
  if (!ok) {
    curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
    curl_slist_free_all(connectTo);
    return false;
  }
  // Stored without the mutex; once started, only the network thread touches these.
  h->t.easy = easy;
  h->t.headerList = headers;
  h->t.connectTo = connectTo;
  return true;
}

// A second call finds the pointers cleared and does nothing.
void DropTransfer(NetState& g, Handle* h) {
  Transfer& t = h->t;
  if (t.easy) {
    curl_multi_remove_handle(g.multi, t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
  }
  curl_slist_free_all(t.headerList);
  curl_slist_free_all(t.connectTo);
  t.headerList = nullptr;
  t.connectTo = nullptr;
}

void RunCommands(NetState& g) {
  std::deque<std::pair<Command, Handle*>> batch;
  {
    std::lock_guard<std::mutex> lock(g.mutex);
    // The queue is taken in one swap and run without the lock, so commands queued meanwhile wait
    // for the next turn.
    batch.swap(g.commands);
  }
  for (auto& [command, h] : batch) {
    switch (command) {
      case Command::Start:
        // A refused start finishes the request with an internal error and completes its pending
        // send as failed.
        if (!StartTransfer(g, h)) {
          std::lock_guard<std::mutex> lock(g.mutex);
          h->t.finished = true;
          h->t.error = ERROR_INTERNET_INTERNAL_ERROR;
          h->t.sendPending = false;
          QueueComplete(g, h, false, ERROR_INTERNET_INTERNAL_ERROR);
        }
        break;
      case Command::Repause: {
        int bits;
        {
          std::lock_guard<std::mutex> lock(g.mutex);
          // Both flags feed the bits, so lifting one side keeps the other paused.
          bits = (h->t.recvPaused ? CURLPAUSE_RECV : 0) | (h->t.uploadPaused ? CURLPAUSE_SEND : 0);
        }
        if (h->t.easy) curl_easy_pause(h->t.easy, bits);
        break;
      }
      case Command::Release: {
        DropTransfer(g, h);
        std::lock_guard<std::mutex> lock(g.mutex);
        // Wakes the closing thread waiting in InternetCloseHandle.
        h->released = true;
        g.changed.notify_all();
        break;
      }
    }
  }
}

void CollectFinished(NetState& g) {
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(g.multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    CURL* easy = msg->easy_handle;
    CURLcode rc = msg->data.result;
    char* priv = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &priv);
    auto* h = reinterpret_cast<Handle*>(priv);
    if (!h) continue;
    // The transfer is dropped before OnFinished settles its steps, so a later Release finds
    // nothing left to drop.
    DropTransfer(g, h);
    std::lock_guard<std::mutex> lock(g.mutex);
    OnFinished(g, h, rc);
  }
}

void DeliverNotices(NetState& g) {
  for (;;) {
    Notice n;
    {
      std::lock_guard<std::mutex> lock(g.mutex);
      if (g.notices.empty()) return;
      n = g.notices.front();
      g.notices.pop_front();
      // A notice whose handle was closed after it was queued is dropped.
      if (n.target->closed) continue;
    }
    // Delivered without the lock: the callback may call back into this layer.
    if (n.status == INTERNET_STATUS_RESPONSE_RECEIVED) {
      // RESPONSE_RECEIVED carries a DWORD byte count, RECEIVING_RESPONSE no data, and every other
      // status an INTERNET_ASYNC_RESULT.
      n.callback(n.target, n.context, n.status, &n.bytes, sizeof n.bytes);
    } else if (n.status == INTERNET_STATUS_RECEIVING_RESPONSE) {
      n.callback(n.target, n.context, n.status, nullptr, 0);
    } else {
      n.callback(n.target, n.context, n.status, &n.result, sizeof n.result);
    }
  }
}

void ThreadMain() {
  NetState& g = Net();
  t_onNetworkThread = true;
  // Each turn runs commands, drives transfers, settles finished ones and delivers notices; it
  // sleeps only when nothing new was queued, and quit is checked at the top.
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(g.mutex);
      if (g.quit) break;
    }
    RunCommands(g);
    int running = 0;
    curl_multi_perform(g.multi, &running);
    CollectFinished(g);
    DeliverNotices(g);
    bool idle;
    {
      std::lock_guard<std::mutex> lock(g.mutex);
      idle = g.commands.empty() && g.notices.empty() && !g.quit;
    }
    if (idle) curl_multi_poll(g.multi, nullptr, 0, kPollMs, nullptr);
  }
}

// Caller holds lifeLock.
bool EnsureThread(NetState& g) {
  if (g.running) return true;
  static std::once_flag once;
  static bool globalOk = false;
  // curl_global_init runs once per process, and a failure is remembered for every later open.
  std::call_once(once, [] { globalOk = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  if (!globalOk) return false;
  CURLM* multi = curl_multi_init();
  if (!multi) return false;
  {
    std::lock_guard<std::mutex> lock(g.mutex);
    // multi is published under the mutex before the thread starts so that Wake can reach it.
    g.multi = multi;
    g.quit = false;
  }
  try {
    g.thread = std::thread(ThreadMain);
  } catch (...) {
    // If the thread cannot start, the multi handle is taken back and freed.
    std::lock_guard<std::mutex> lock(g.mutex);
    g.multi = nullptr;
    curl_multi_cleanup(multi);
    return false;
  }
  g.running = true;
  return true;
}

// Caller holds lifeLock and is not the network thread.
void StopThread(NetState& g) {
  if (!g.running) return;
  {
    std::lock_guard<std::mutex> lock(g.mutex);
    g.quit = true;
    Wake(g);
  }
  // The multi handle is freed only after the join, because the thread uses it until it exits.
  g.thread.join();
  std::lock_guard<std::mutex> lock(g.mutex);
  curl_multi_cleanup(g.multi);
  g.multi = nullptr;
  g.running = false;
}

// Caller holds the mutex. An open handle of any kind, or null.
Handle* FindAny(NetState& g, HINTERNET handle) {
  auto* h = static_cast<Handle*>(handle);
  // Only pointers found in live are dereferenced; any other pointer fails with
  // ERROR_INVALID_HANDLE.
  if (!h || !g.live.count(h) || h->closed) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return h;
}

// Caller holds the mutex. An open handle of that kind, or null.
Handle* Find(NetState& g, HINTERNET handle, Kind kind) {
  Handle* h = FindAny(g, handle);
  if (!h) return nullptr;
  if (h->kind != kind) {
    SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    return nullptr;
  }
  return h;
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// The asynchronous start: FALSE with ERROR_IO_PENDING, the outcome following in a REQUEST_COMPLETE
// notice.
BOOL Pending() {
  SetLastError(ERROR_IO_PENDING);
  return FALSE;
}

// Accepts only letters, digits and . - _ : [ ], so characters such as '/', '@', '?' or spaces
// never reach the built URL.
bool HostIsPlain(const char* host) {
  for (const char* p = host; *p; ++p) {
    char c = *p;
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
              c == '_' || c == ':' || c == '[' || c == ']';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

HINTERNET InternetOpenA(LPCSTR agent, DWORD accessType, LPCSTR, LPCSTR, DWORD flags) {
  // Only asynchronous sessions with preconfigured or direct access are accepted; the proxy
  // arguments are ignored.
  if (!(flags & INTERNET_FLAG_ASYNC) ||
      (accessType != INTERNET_OPEN_TYPE_PRECONFIG && accessType != INTERNET_OPEN_TYPE_DIRECT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  NetState& g = Net();
  std::lock_guard<std::mutex> life(g.lifeLock);
  // The first session starts the network thread, under lifeLock.
  if (!EnsureThread(g)) {
    SetLastError(ERROR_INTERNET_INTERNAL_ERROR);
    return nullptr;
  }
  auto* h = new Handle(Kind::Session);
  h->agent = agent ? agent : "";
  h->accessType = accessType;
  std::lock_guard<std::mutex> lock(g.mutex);
  g.live.insert(h);
  return h;
}

INTERNET_STATUS_CALLBACK InternetSetStatusCallback(HINTERNET session, INTERNET_STATUS_CALLBACK callback) {
  NetState& g = Net();
  std::lock_guard<std::mutex> lock(g.mutex);
  Handle* h = Find(g, session, Kind::Session);
  if (!h) return INTERNET_INVALID_STATUS_CALLBACK;
  // Connections and requests copy the callback when they are created, so it has to be set on the
  // session before InternetConnectA to reach them.
  INTERNET_STATUS_CALLBACK previous = h->callback;
  h->callback = callback;
  return previous;
}

HINTERNET InternetConnectA(HINTERNET session, LPCSTR serverName, INTERNET_PORT port, LPCSTR, LPCSTR, DWORD service,
                           DWORD, DWORD_PTR context) {
  NetState& g = Net();
  std::lock_guard<std::mutex> lock(g.mutex);
  Handle* s = Find(g, session, Kind::Session);
  if (!s) return nullptr;
  if (!serverName || !*serverName || !HostIsPlain(serverName) || service != INTERNET_SERVICE_HTTP) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* h = new Handle(Kind::Connect);
  h->callback = s->callback;
  h->context = context;
  h->host = serverName;
  // INTERNET_INVALID_PORT_NUMBER selects the default HTTP port.
  h->port = port == INTERNET_INVALID_PORT_NUMBER ? INTERNET_DEFAULT_HTTP_PORT : port;
  h->sessionAgent = s->agent;
  h->sessionAccess = s->accessType;
  g.live.insert(h);
  // HANDLE_CREATED carries the new handle in dwResult, and goes out only when a callback and a
  // nonzero context are set.
  QueueNotice(g, h, INTERNET_STATUS_HANDLE_CREATED, (DWORD_PTR)h, 0);
  return h;
}

HINTERNET HttpOpenRequestA(HINTERNET connect, LPCSTR verb, LPCSTR objectName, LPCSTR, LPCSTR, LPCSTR* acceptTypes,
                           DWORD, DWORD_PTR context) {
  NetState& g = Net();
  std::lock_guard<std::mutex> lock(g.mutex);
  Handle* c = Find(g, connect, Kind::Connect);
  if (!c) return nullptr;
  auto* h = new Handle(Kind::Request);
  h->callback = c->callback;
  h->context = context;
  // A null or empty verb means POST.
  h->verb = verb && *verb ? verb : "POST";
  std::string object = objectName ? objectName : "";
  // An object name without a leading slash gets one, so "submit" becomes "/submit" and an empty
  // name becomes "/".
  if (object.empty() || object[0] != '/') object = std::string("/").append(object);
  bool ipv6 = c->host.find(':') != std::string::npos && c->host[0] != '[';
  h->url = "http://" + (ipv6 ? "[" + c->host + "]" : c->host) + ":" + std::to_string(c->port) + object;
  // The null-terminated accept list is joined with ", " into a single Accept header.
  for (LPCSTR* type = acceptTypes; type && *type; ++type) {
    if (!h->accept.empty()) h->accept += ", ";
    h->accept += *type;
  }
  h->sessionAgent = c->sessionAgent;
  h->sessionAccess = c->sessionAccess;
  g.live.insert(h);
  QueueNotice(g, h, INTERNET_STATUS_HANDLE_CREATED, (DWORD_PTR)h, 0);
  return h;
}

BOOL HttpSendRequestExA(HINTERNET request, INTERNET_BUFFERSA* buffersIn, INTERNET_BUFFERSA*, DWORD,
                        DWORD_PTR context) {
  NetState& g = Net();
  std::lock_guard<std::mutex> lock(g.mutex);
  Handle* h = Find(g, request, Kind::Request);
  if (!h) return FALSE;
  Transfer& t = h->t;
  if (t.started) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  if (buffersIn && buffersIn->lpcszHeader) {
    // A length of -1 means a NUL-terminated string; otherwise the text stops at the given length
    // or the first NUL.
    size_t limit = buffersIn->dwHeadersLength == (DWORD)-1 ? (size_t)-1 : buffersIn->dwHeadersLength;
    t.headerText.assign(buffersIn->lpcszHeader, strnlen(buffersIn->lpcszHeader, limit));
  }
  // A null buffer means a body of zero bytes.
  t.total = buffersIn ? buffersIn->dwBufferTotal : 0;
  // A nonzero context replaces the handle's context for this and every later notice.
  if (context) h->context = context;
  t.started = true;
  t.sendPending = true;
  t.loopbackPort = g.loopbackPort;
  // The send completes when PrereqCallback sees the connection or the transfer fails.
  QueueCommand(g, Command::Start, h);
  return Pending();
}

BOOL InternetWriteFile(HINTERNET request, LPCVOID buffer, DWORD length, DWORD* written) {
  NetState& g = Net();
  std::lock_guard<std::mutex> lock(g.mutex);
  Handle* h = Find(g, request, Kind::Request);
  if (!h) return FALSE;
  Transfer& t = h->t;
  if (!written || (!buffer && length)) return Fail(ERROR_INVALID_PARAMETER);
  if (!t.started || t.endCalled || t.writePending) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  // Bytes past the announced total are refused: with total 100 and 60 supplied, a 50-byte write
  // fails.
  if (t.supplied + length > t.total) return Fail(ERROR_INTERNET_INVALID_OPERATION);
  // A transfer that failed before the server answered fails every later write with its error.
  if (t.finished && !t.headersDone) return Fail(t.error ? t.error : ERROR_INTERNET_CONNECTION_ABORTED);
  if (length == 0 || t.headersDone) {
    // Nothing to send, or the server has already answered and wants no more of the body.
    t.supplied += length;
    *written = length;
    return TRUE;
  }
  t.upload.append(static_cast<const char*>(buffer), length);
  t.supplied += length;
  // Only one write may be pending; it completes when ReadCallback takes its last byte, or when the
  // transfer ends after the server has answered.
  t.writePending = true;
  t.writeEnd = t.supplied;
  t.writeLength = length;
  t.writtenOut = written;
  if (t.uploadPaused) {
    t.uploadPaused = false;
    QueueCommand(g, Command::Repause, h);
  }
  return Pending();
}

BOOL HttpEndRequestA(HINTERNET request, INTERNET_BUFFERSA*, DWORD, DWORD_PTR context) {
  NetState& g = Net();
  std::lock_guard<std::mutex> lock(g.mutex);
  Handle* h = Find(g, request, Kind::Request);
  if (!h) return FALSE;
  Transfer& t = h->t;
  // The end is allowed once, and only after every announced body byte has been supplied.
  if (!t.started || t.endCalled || t.supplied < t.total) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  if (t.finished && !t.headersDone) return Fail(t.error ? t.error : ERROR_INTERNET_CONNECTION_ABORTED);
  if (context) h->context = context;
  t.endCalled = true;
  t.endPending = true;
  // Even with the head already in, the caller gets ERROR_IO_PENDING, and the completion arrives as
  // queued notices.
  if (t.headersDone) CompleteEnd(g, h);
  return Pending();
}

BOOL InternetReadFileExA(HINTERNET request, INTERNET_BUFFERSA* buffersOut, DWORD, DWORD_PTR context) {
  NetState& g = Net();
  std::lock_guard<std::mutex> lock(g.mutex);
  Handle* h = Find(g, request, Kind::Request);
  if (!h) return FALSE;
  Transfer& t = h->t;
  if (!buffersOut || (!buffersOut->lpvBuffer && buffersOut->dwBufferLength)) return Fail(ERROR_INVALID_PARAMETER);
  // Reads need the end to have completed, and only one may be pending.
  if (!t.endCalled || t.endPending || !t.headersDone || t.readOut) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  if (context) h->context = context;
  // A zero-length buffer succeeds without touching any state.
  if (buffersOut->dwBufferLength == 0) return TRUE;
  // Bytes already held are returned at once with TRUE, and no notice follows.
  if (!t.reply.empty()) {
    size_t n = std::min<size_t>(t.reply.size(), buffersOut->dwBufferLength);
    std::memcpy(buffersOut->lpvBuffer, t.reply.data(), n);
    t.reply.erase(0, n);
    buffersOut->dwBufferLength = (DWORD)n;
    if (t.recvPaused && t.reply.size() < kReplyHoldLimit) {
      t.recvPaused = false;
      QueueCommand(g, Command::Repause, h);
    }
    return TRUE;
  }
  if (t.finished) {
    // A finished transfer gives its error or, when clean, a zero length that marks the end.
    if (t.error) return Fail(t.error);
    buffersOut->dwBufferLength = 0;
    return TRUE;
  }
  // Otherwise the buffer is kept and filled later by WriteCallback or OnFinished.
  t.readOut = buffersOut;
  return Pending();
}

BOOL HttpQueryInfoA(HINTERNET request, DWORD infoLevel, LPVOID buffer, DWORD* bufferLength, DWORD*) {
  NetState& g = Net();
  std::lock_guard<std::mutex> lock(g.mutex);
  Handle* h = Find(g, request, Kind::Request);
  if (!h) return FALSE;
  if (!bufferLength) return Fail(ERROR_INVALID_PARAMETER);
  // The low 16 bits select the info level and the modifier flags sit above them; only the status
  // code is answered.
  if ((infoLevel & 0xFFFFu) != HTTP_QUERY_STATUS_CODE) return Fail(ERROR_HTTP_HEADER_NOT_FOUND);
  if (!h->t.headersDone) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  if (infoLevel & HTTP_QUERY_FLAG_NUMBER) {
    // Too small a buffer gets ERROR_INSUFFICIENT_BUFFER along with the size it needs.
    if (!buffer || *bufferLength < sizeof(DWORD)) {
      *bufferLength = sizeof(DWORD);
      return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    DWORD code = (DWORD)h->t.statusCode;
    std::memcpy(buffer, &code, sizeof code);
    *bufferLength = sizeof(DWORD);
    return TRUE;
  }
  char text[16];
  int n = std::snprintf(text, sizeof text, "%ld", h->t.statusCode);
  // The needed size counts the NUL, but a success reports the length without it: 200 needs 4 and
  // reports 3.
  if (!buffer || *bufferLength < (DWORD)n + 1) {
    *bufferLength = (DWORD)n + 1;
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  std::memcpy(buffer, text, (size_t)n + 1);
  *bufferLength = (DWORD)n;
  return TRUE;
}

BOOL InternetCloseHandle(HINTERNET handle) {
  NetState& g = Net();
  bool onThread = t_onNetworkThread;
  Handle* h;
  {
    std::unique_lock<std::mutex> lock(g.mutex);
    h = FindAny(g, handle);
    if (!h) return FALSE;
    h->closed = true;
    // Notices still queued for the handle are dropped. Closing a session or connection leaves its
    // children open.
    std::erase_if(g.notices, [h](const Notice& n) { return n.target == h; });
    if (h->kind == Kind::Request) {
      if (onThread) {
        // Notices are delivered outside libcurl, so the transfer can be dropped right here.
        std::erase_if(g.commands, [h](const std::pair<Command, Handle*>& c) { return c.second == h; });
        lock.unlock();
        DropTransfer(g, h);
        lock.lock();
      } else {
        QueueCommand(g, Command::Release, h);
        // From any other thread, the transfer is freed on the network thread, and the handle lives
        // until that is done.
        g.changed.wait(lock, [h] { return h->released; });
      }
    }
  }
  // Holding lifeLock orders the last-handle check and thread stop against InternetOpenA starting
  // the thread.
  std::lock_guard<std::mutex> life(g.lifeLock);
  bool last;
  {
    std::lock_guard<std::mutex> lock(g.mutex);
    g.live.erase(h);
    last = g.live.empty();
  }
  delete h;
  // A close made from the network thread never stops it, since the thread cannot join itself.
  if (last && !onThread) StopThread(g);
  return TRUE;
}

void PlatformNetMapToLoopback(WORD port) {
  NetState& g = Net();
  std::lock_guard<std::mutex> lock(g.mutex);
  // Port 0 turns the mapping off.
  g.loopbackPort = port;
}

BOOL InternetCheckConnectionA(LPCSTR url, DWORD, DWORD, DWORD timeLimitMs, const std::atomic<bool>* stop) {
  // Runs on the caller's thread with its own multi handle and only connects, never sending a
  // request; a proxy is never used.
  if (!url || !*url) return Fail(ERROR_INVALID_PARAMETER);
  static std::once_flag once;
  static bool globalOk = false;
  std::call_once(once, [] { globalOk = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  if (!globalOk) return Fail(ERROR_INTERNET_INTERNAL_ERROR);
  std::string target = url;
  if (target.find("://") == std::string::npos) target.insert(0, "http://");
  WORD loopbackPort;
  {
    NetState& g = Net();
    std::lock_guard<std::mutex> lock(g.mutex);
    loopbackPort = g.loopbackPort;
  }
  CURLM* multi = curl_multi_init();
  CURL* easy = curl_easy_init();
  curl_slist* connectTo = nullptr;
  if (loopbackPort) {
    char mapping[64];
    std::snprintf(mapping, sizeof mapping, "::127.0.0.1:%u", (unsigned)loopbackPort);
    connectTo = curl_slist_append(nullptr, mapping);
  }
  bool ok = multi && easy && (!loopbackPort || connectTo);
  ok = ok && curl_easy_setopt(easy, CURLOPT_URL, target.c_str()) == CURLE_OK;
  if (ok) {
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(easy, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    // The same limit also bounds libcurl's connect phase.
    if (timeLimitMs) curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, (long)timeLimitMs);
    if (connectTo) curl_easy_setopt(easy, CURLOPT_CONNECT_TO, connectTo);
    ok = curl_multi_add_handle(multi, easy) == CURLM_OK;
  }
  DWORD error = ERROR_INTERNET_INTERNAL_ERROR;
  bool connected = false;
  if (ok) {
    auto start = std::chrono::steady_clock::now();
    for (;;) {
      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      CURLMsg* msg = curl_multi_info_read(multi, &left);
      if (msg && msg->msg == CURLMSG_DONE) {
        connected = msg->data.result == CURLE_OK;
        error = connected ? 0 : MapCurlError(msg->data.result);
        break;
      }
      // stop is polled about every 50 ms, so cancelling takes effect within one poll.
      if (stop && stop->load()) {
        error = ERROR_INTERNET_OPERATION_CANCELLED;
        break;
      }
      auto elapsed = std::chrono::steady_clock::now() - start;
      // A limit of 0 sets no limit here, leaving the timing to libcurl.
      if (timeLimitMs && elapsed >= std::chrono::milliseconds(timeLimitMs)) {
        error = ERROR_INTERNET_TIMEOUT;
        break;
      }
      curl_multi_poll(multi, nullptr, 0, 50, nullptr);
    }
    curl_multi_remove_handle(multi, easy);
  }
  if (easy) curl_easy_cleanup(easy);
  if (multi) curl_multi_cleanup(multi);
  curl_slist_free_all(connectTo);
  if (!connected) return Fail(error);
  return TRUE;
}
