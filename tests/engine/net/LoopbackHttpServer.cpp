#include "LoopbackHttpServer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

const DWORD kSliceMs = 10;
const size_t kMaxHead = 64 * 1024;
const size_t kMaxBody = 4 * 1024 * 1024;
const auto kWaitLimit = std::chrono::seconds(20);

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  return s;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  size_t e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

}  // namespace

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

bool LoopbackHttpServer::Start() {
  m_listener = LoopbackListen(&m_port);
  if (m_listener == LOOPBACK_INVALID_SOCKET) return false;
  m_stop = false;
  m_acceptThread = std::thread([this] { AcceptLoop(); });
  return true;
}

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

std::vector<RecordedRequest> LoopbackHttpServer::Requests() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_requests;
}

bool LoopbackHttpServer::WaitForRequests(size_t n) {
  std::unique_lock<std::mutex> lock(m_lock);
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
    m_connections.emplace_back([this, s] { Serve(s); });
  }
}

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
  {
    std::lock_guard<std::mutex> lock(m_lock);
    reply = m_reply;
  }
  if (reply.kind == ScriptedReply::kCloseAtOnce) {
    LoopbackSetResetOnClose(s);
    LoopbackClose(s);
    return;
  }
  RecordedRequest request;
  bool ok = ReadRequest(s, &request);
  if (ok) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_requests.push_back(request);
    m_changed.notify_all();
  }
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
  if (ok && Pause(reply.delayMs)) {
    char head[256];
    const std::string& body = reply.body;
    if (reply.kind == ScriptedReply::kChunked) {
      std::snprintf(head, sizeof head,
                    "HTTP/1.1 %d %s\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n", reply.status,
                    Reason(reply.status));
      bool sent = SendAll(s, head);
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
      if (reply.kind == ScriptedReply::kTrickle) {
        for (size_t i = 0; sent && i < body.size(); i += reply.pieceSize)
          sent = SendAll(s, body.substr(i, reply.pieceSize)) && Pause(reply.pieceDelayMs);
      } else if (sent) {
        SendAll(s, body);
      }
    }
  }
  LoopbackClose(s);
}
