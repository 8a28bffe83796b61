/*
 * A loopback HTTP server for the network tests. Start opens a listener and an accept thread that
 * gives each connection its own thread. Each connection reads one request and records it. It then
 * picks a scripted reply by request number, then by Host, then by the score board path, else the
 * default. The reply is written in the scripted shape and the connection is closed. All shared
 * state sits under m_lock, and m_changed wakes the waiters. Stop sets m_stop, which every polling
 * loop checks at least every slice, then joins the threads.
 */
#include "LoopbackHttpServer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>

#include "engine/net/ZekLeaderboard.h"
#include "engine/net/ZekScramble.h"

namespace {

// Accepts and reads wait at most this long, so loops see m_stop within a slice.
const DWORD kSliceMs = 10;
const size_t kMaxHead = 64 * 1024;
// A head over 64 KiB or a declared body over 4 MiB makes ReadRequest fail, closing the connection
// unanswered.
const size_t kMaxBody = 4 * 1024 * 1024;
// The longest wait of WaitForRequests, WaitForClientCloses and a held reply.
const auto kWaitLimit = std::chrono::seconds(20);

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  return s;
}

// Drops leading spaces and tabs and trailing spaces, tabs and CRs: "  x \r" gives "x". An
// all-blank string gives "".
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  size_t e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// Statuses other than these three are sent with the phrase "Status".
const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

// "Example:8080" gives "example". A Host containing ']' is kept whole, port included, so a
// bracketed address's script must be keyed with its port.
std::string HostWithoutPort(std::string host) {
  size_t colon = host.rfind(':');
  if (colon != std::string::npos && host.find(']') == std::string::npos) host.resize(colon);
  return Lower(host);
}

// Binary scrambling returns its own length. Text scrambling writes a NUL-terminated string into a
// buffer twice the body's size plus 64, and its failure gives an empty body.
std::string Wrap(const std::string& body, bool binary) {
  if (binary) {
    std::string out(body.size() + 64, '\0');
    int n = ScrambleBinaryForPost(body.data(), out.data(), (int)body.size(), (int)out.size(), 0);
    out.resize((size_t)n);
    return out;
  }
  std::string out(body.size() * 2 + 64, '\0');
  if (!ScrambleForPost(body.c_str(), out.data(), (int)out.size(), 0)) return "";
  out.resize(std::strlen(out.c_str()));
  return out;
}

std::string Unescaped(const std::string& value) {
  std::string out(value.size() + 1, '\0');
  // On failure the value is kept as received.
  if (!UnescapeFormValue(value.c_str(), out.data(), (int)out.size())) return value;
  out.resize(std::strlen(out.c_str()));
  return out;
}

std::string Escaped(const std::string& value) {
  std::string out(value.size() * 4 + 1, '\0');
  if (!EscapeFormValue(value.c_str(), out.data(), (int)out.size())) return "";
  out.resize(std::strlen(out.c_str()));
  return out;
}

// "name[3]" gives name and 3; a plain key gives index 0.
void SplitKey(const std::string& key, std::string* name, int* index) {
  size_t open = key.find('[');
  *index = 0;
  *name = key;
  // Needs a trailing ']' and at least one character inside, so "a[]" stays a plain key. atoi stops
  // at the ']': "score[3]" gives index 3.
  if (open != std::string::npos && key.size() > open + 2 && key.back() == ']') {
    *name = key.substr(0, open);
    *index = std::atoi(key.substr(open + 1).c_str());
  }
}

}  // namespace

// Matches case-insensitively and returns the first match. An absent header gives "" just as an
// empty one does, and HasHeader tells them apart.
std::string RecordedRequest::Header(const std::string& name) const {
  std::string want = Lower(name);
  for (const auto& [n, v] : headers)
    if (Lower(n) == want) return v;
  return "";
}

bool RecordedRequest::HasHeader(const std::string& name) const {
  std::string want = Lower(name);
  for (const auto& h : headers)
    if (Lower(h.first) == want) return true;
  return false;
}

LoopbackHttpServer::~LoopbackHttpServer() { Stop(); }

// LoopbackListen picks the port and stores it in m_port. m_stop is cleared before the thread
// starts, so a server stopped earlier can start again.
bool LoopbackHttpServer::Start() {
  m_listener = LoopbackListen(&m_port);
  if (m_listener == LOOPBACK_INVALID_SOCKET) return false;
  m_stop = false;
  m_acceptThread = std::thread([this] { AcceptLoop(); });
  return true;
}

// The accept thread is joined first, so no connection thread is added after the swap. The
// connection threads are joined outside m_lock, because they take it themselves. A second call
// finds nothing to join and the listener already invalid.
void LoopbackHttpServer::Stop() {
  m_stop = true;
  if (m_acceptThread.joinable()) m_acceptThread.join();
  std::vector<std::thread> connections;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    connections.swap(m_connections);
  }
  for (std::thread& t : connections) t.join();
  if (m_listener != LOOPBACK_INVALID_SOCKET) LoopbackClose(m_listener);
  m_listener = LOOPBACK_INVALID_SOCKET;
}

void LoopbackHttpServer::SetReply(const ScriptedReply& reply) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_reply = reply;
}

void LoopbackHttpServer::SetReplyForHost(const std::string& host, const ScriptedReply& reply) {
  std::lock_guard<std::mutex> lock(m_lock);
  // Keys are lowered to match HostWithoutPort's result.
  m_hostReplies[Lower(host)] = reply;
}

void LoopbackHttpServer::SetReplyForRequest(int n, const ScriptedReply& reply) {
  std::lock_guard<std::mutex> lock(m_lock);
  // n counts requests from 1 across all connections, in the order they finished reading.
  m_countReplies[n] = reply;
}

void LoopbackHttpServer::ServeScoreBoard(const std::string& path) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_scorePath = path;
}

std::vector<ScoreEntry> LoopbackHttpServer::Board(const std::string& board) {
  std::lock_guard<std::mutex> lock(m_lock);
  // Returns a copy; an unknown board name is created empty.
  return m_boards[board];
}

std::vector<std::vector<std::pair<std::string, std::string>>> LoopbackHttpServer::ScoreRequests() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_scoreRequests;
}

// Trailing NULs are dropped. A body starting "action=decrypt&" is unscrambled whole first, and a
// failure gives no fields. Pairs without '=' are skipped, and values, not keys, are unescaped.
std::vector<std::pair<std::string, std::string>> LoopbackHttpServer::FormFields(const std::string& raw) {
  std::string body = raw;
  while (!body.empty() && body.back() == 0) body.pop_back();
  if (body.rfind("action=decrypt&", 0) == 0) {
    std::string plain(body.size() + 1, '\0');
    if (!UnscrambleReply(body.c_str(), plain.data(), (int)plain.size(), 0)) return {};
    body = plain.c_str();
  }
  std::vector<std::pair<std::string, std::string>> fields;
  size_t pos = 0;
  while (pos < body.size()) {
    size_t amp = body.find('&', pos);
    if (amp == std::string::npos) amp = body.size();
    std::string pair = body.substr(pos, amp - pos);
    size_t eq = pair.find('=');
    if (eq != std::string::npos) fields.emplace_back(pair.substr(0, eq), Unescaped(pair.substr(eq + 1)));
    pos = amp + 1;
  }
  return fields;
}

// Caller holds m_lock.
ScriptedReply LoopbackHttpServer::AnswerScoreBoard(const RecordedRequest& request) {
  ScriptedReply reply;
  std::string body = request.body;
  // The binary form is recognised by "type=simpbin" anywhere in the still-scrambled body.
  bool wrapped = body.rfind("action=decrypt&", 0) == 0;
  bool binary = wrapped && body.find("type=simpbin") != std::string::npos;
  if (wrapped) {
    std::string plain(body.size() + 1, '\0');
    if (binary) {
      size_t at = 0;
      // The scrambled bytes start after the fourth '=': in a=1&b=2&c=3&d=XYZ they are XYZ, length
      // 3. With fewer than four '=', the length is 0 and the answer is "error".
      for (int i = 0; i < 4 && at != std::string::npos; ++i) at = body.find('=', i ? at + 1 : 0);
      size_t length = at == std::string::npos ? 0 : body.size() - at - 1;
      if (!length || !UnscrambleBinary(body.data() + at + 1, plain.data(), (int)length, (int)plain.size(), 0)) {
        reply.body = "error";
        return reply;
      }
      plain.resize(length);
      while (!plain.empty() && plain.back() == 0) plain.pop_back();
    } else {
      if (!UnscrambleReply(body.c_str(), plain.data(), (int)plain.size(), 0)) {
        reply.body = "error";
        return reply;
      }
      plain.resize(std::strlen(plain.c_str()));
    }
    body = plain;
  } else {
    while (!body.empty() && body.back() == 0) body.pop_back();
  }
  std::vector<std::pair<std::string, std::string>> fields;
  size_t pos = 0;
  while (pos <= body.size()) {
    size_t amp = body.find('&', pos);
    if (amp == std::string::npos) amp = body.size();
    std::string pair = body.substr(pos, amp - pos);
    size_t eq = pair.find('=');
    if (eq != std::string::npos) fields.emplace_back(pair.substr(0, eq), Unescaped(pair.substr(eq + 1)));
    pos = amp + 1;
  }
  // Every parsed request is kept, whatever its action.
  m_scoreRequests.push_back(fields);
  std::map<std::string, std::string> plainFields;
  std::map<int, ScoreEntry> entries;
  for (const auto& [key, value] : fields) {
    std::string name;
    int index;
    SplitKey(key, &name, &index);
    // Indexed fields gather into one entry per index. Index 0, including a non-numeric index,
    // files the field under its whole key.
    if (index > 0) entries[index][name] = value;
    else plainFields[key] = value;
  }
  // Orders by numeric score, highest first, and a missing score counts as 0. stable_sort keeps
  // earlier entries ahead of equal ones.
  auto byScore = [](const ScoreEntry& a, const ScoreEntry& b) {
    auto sa = a.find("score"), sb = b.find("score");
    long long va = sa == a.end() ? 0 : std::atoll(sa->second.c_str());
    long long vb = sb == b.end() ? 0 : std::atoll(sb->second.c_str());
    return va > vb;
  };
  std::string out = "retval=ok";
  // The "board" field picks the board; without it the board named "" is used.
  std::vector<ScoreEntry>& board = m_boards[plainFields["board"]];
  if (plainFields["action"] == "addscores") {
    for (auto& [index, entry] : entries) board.push_back(entry);
    std::stable_sort(board.begin(), board.end(), byScore);
    for (auto& [index, entry] : entries) {
      // The rank is 1 plus the number of entries scoring strictly higher, so ties share the best
      // rank: with scores 90, 50, 50, a 50 ranks 2.
      int rank = 1;
      for (const ScoreEntry& e : board) {
        if (!byScore(e, entry)) break;
        ++rank;
      }
      out += "&rank[" + std::to_string(index) + "]=" + std::to_string(rank);
    }
  } else if (plainFields["action"] == "getscores") {
    // Places count from 1 and are clipped to the board's size. A start below 1 ends the loop at
    // once, so start=0, end=5 returns only "retval=ok".
    int start = std::atoi(plainFields["start"].c_str()), end = std::atoi(plainFields["end"].c_str());
    for (int place = start; place >= 1 && place <= end && place <= (int)board.size(); ++place)
      for (const auto& [name, value] : board[(size_t)place - 1])
        out += "&" + name + "[" + std::to_string(place) + "]=" + Escaped(value);
  } else {
    out = "error";
  }
  reply.body = out;
  // The reply is scrambled only when the request was, in the same form.
  reply.scramble = wrapped;
  reply.binary = binary;
  return reply;
}

std::vector<RecordedRequest> LoopbackHttpServer::Requests() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_requests;
}

bool LoopbackHttpServer::WaitForRequests(size_t n) {
  std::unique_lock<std::mutex> lock(m_lock);
  // Returns false if the 20-second limit passes first.
  return m_changed.wait_for(lock, kWaitLimit, [&] { return m_requests.size() >= n; });
}

bool LoopbackHttpServer::WaitForClientCloses(int n) {
  std::unique_lock<std::mutex> lock(m_lock);
  return m_changed.wait_for(lock, kWaitLimit, [&] { return m_clientCloses >= n; });
}

void LoopbackHttpServer::AcceptLoop() {
  while (!m_stop) {
    LOOPBACK_SOCKET s = LoopbackAccept(m_listener, kSliceMs);
    if (s == LOOPBACK_INVALID_SOCKET) continue;
    std::lock_guard<std::mutex> lock(m_lock);
    // The thread is kept in m_connections so Stop can join it.
    m_connections.emplace_back([this, s] { Serve(s); });
  }
}

// Sleeps in 1 ms steps and gives false as soon as m_stop is set. A zero or negative ms returns
// !m_stop at once.
bool LoopbackHttpServer::Pause(int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (m_stop) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return !m_stop;
}

bool LoopbackHttpServer::SendAll(LOOPBACK_SOCKET s, const std::string& data) {
  return LoopbackSend(s, data.data(), (int)data.size());
}

// Reads until the blank line. Bytes past it start the body, and bytes past Content-Length are
// dropped. Timeouts only recheck m_stop, while a peer close or error fails the read.
bool LoopbackHttpServer::ReadRequest(LOOPBACK_SOCKET s, RecordedRequest* out) {
  std::string data;
  char buf[4096];
  size_t headEnd;
  while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
    if (m_stop || data.size() > kMaxHead) return false;
    int n = LoopbackRecv(s, buf, sizeof buf, kSliceMs);
    if (n == LOOPBACK_RECV_TIMEOUT) continue;
    if (n <= 0) return false;
    data.append(buf, (size_t)n);
  }
  std::string head = data.substr(0, headEnd);
  std::string rest = data.substr(headEnd + 4);
  size_t lineEnd = head.find("\r\n");
  std::string requestLine = head.substr(0, lineEnd);
  size_t sp1 = requestLine.find(' ');
  size_t sp2 = requestLine.find(' ', sp1 + 1);
  // The request line needs two spaces, for method, path and version.
  if (sp1 == std::string::npos || sp2 == std::string::npos) return false;
  out->method = requestLine.substr(0, sp1);
  out->path = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
  size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
  while (pos < head.size()) {
    size_t end = head.find("\r\n", pos);
    if (end == std::string::npos) end = head.size();
    std::string line = head.substr(pos, end - pos);
    pos = end + 2;
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    out->headers.emplace_back(line.substr(0, colon), Trim(line.substr(colon + 1)));
  }
  // A missing or non-numeric Content-Length reads as 0, giving an empty body.
  size_t length = (size_t)std::strtoul(out->Header("Content-Length").c_str(), nullptr, 10);
  if (length > kMaxBody) return false;
  while (rest.size() < length) {
    if (m_stop) return false;
    int n = LoopbackRecv(s, buf, sizeof buf, kSliceMs);
    if (n == LOOPBACK_RECV_TIMEOUT) continue;
    if (n <= 0) return false;
    rest.append(buf, (size_t)n);
  }
  out->body = rest.substr(0, length);
  return true;
}

void LoopbackHttpServer::Serve(LOOPBACK_SOCKET s) {
  ScriptedReply reply;
  bool chooseLater;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    reply = m_reply;
    // Scripts by order or Host are chosen once the request has been read.
    chooseLater = !m_hostReplies.empty() || !m_countReplies.empty() || !m_scorePath.empty();
  }
  // With only a default close-at-once script, the socket is reset before anything is read, so no
  // request is recorded.
  if (!chooseLater && reply.kind == ScriptedReply::kCloseAtOnce) {
    LoopbackSetResetOnClose(s);
    LoopbackClose(s);
    return;
  }
  RecordedRequest request;
  bool ok = ReadRequest(s, &request);
  if (ok) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_requests.push_back(request);
    // The request-number script wins over the Host script, which wins over the score board.
    // Waiters are woken only after the request is in m_requests.
    int n = (int)m_requests.size();
    auto count = m_countReplies.find(n);
    auto host = m_hostReplies.find(HostWithoutPort(request.Header("Host")));
    if (count != m_countReplies.end()) reply = count->second;
    else if (host != m_hostReplies.end()) reply = host->second;
    else if (!m_scorePath.empty() && request.path == m_scorePath) reply = AnswerScoreBoard(request);
    m_changed.notify_all();
  }
  // While m_holding is set, the reply waits, up to the wait limit or until Stop.
  for (auto end = std::chrono::steady_clock::now() + kWaitLimit;
       ok && m_holding && !m_stop && std::chrono::steady_clock::now() < end;)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // A close-at-once script chosen after reading resets the connection with the request already
  // recorded.
  if (ok && reply.kind == ScriptedReply::kCloseAtOnce) {
    LoopbackSetResetOnClose(s);
    LoopbackClose(s);
    return;
  }
  // A text scramble that fails leaves the body empty.
  if (ok && reply.scramble) reply.body = Wrap(reply.body, reply.binary);
  // Never answers: it reads and discards until the client closes or errors, and counts that for
  // WaitForClientCloses. Stop ends it without counting.
  if (ok && reply.kind == ScriptedReply::kHang) {
    char buf[256];
    while (!m_stop) {
      int n = LoopbackRecv(s, buf, sizeof buf, kSliceMs);
      if (n == LOOPBACK_RECV_TIMEOUT || n > 0) continue;
      std::lock_guard<std::mutex> lock(m_lock);
      m_clientCloses++;
      m_changed.notify_all();
      break;
    }
    LoopbackClose(s);
    return;
  }
  // A Stop during the delay sends nothing.
  if (ok && Pause(reply.delayMs)) {
    char head[256];
    const std::string& body = reply.body;
    if (reply.kind == ScriptedReply::kChunked) {
      std::snprintf(head, sizeof head,
                    "HTTP/1.1 %d %s\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n", reply.status,
                    Reason(reply.status));
      bool sent = SendAll(s, head);
      // The body goes out in pieces of pieceSize, each prefixed with its hex length: 10 bytes in
      // pieces of 4 go as 4, 4 and 2, then the terminating "0" chunk. A failed send stops the
      // rest.
      for (size_t i = 0; sent && i < body.size(); i += reply.pieceSize) {
        std::string piece = body.substr(i, reply.pieceSize);
        char size[32];
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        sent = SendAll(s, size + piece + "\r\n") && Pause(reply.pieceDelayMs);
      }
      if (sent) SendAll(s, "0\r\n\r\n");
    } else {
      std::snprintf(head, sizeof head, "HTTP/1.1 %d %s\r\nContent-Length: %zu\r\nConnection: close\r\n\r\n",
                    reply.status, Reason(reply.status), body.size());
      bool sent = SendAll(s, head);
      // A trickle declares the full length but sends pieces with pieceDelayMs between them.
      if (reply.kind == ScriptedReply::kTrickle) {
        for (size_t i = 0; sent && i < body.size(); i += reply.pieceSize)
          sent = SendAll(s, body.substr(i, reply.pieceSize)) && Pause(reply.pieceDelayMs);
      } else if (sent) {
        SendAll(s, body);
      }
    }
  }
  // Each connection carries one request, matching the "Connection: close" header.
  LoopbackClose(s);
}
