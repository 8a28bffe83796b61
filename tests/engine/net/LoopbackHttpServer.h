// A small HTTP server on 127.0.0.1 (port chosen by the system) that stands in for the game's
// servers: it records every request and answers with a scripted reply.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/LoopbackSocket.h"

struct RecordedRequest {
  std::string method;
  std::string path;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // The value of a header (name compared without case), or "" when it is missing.
  std::string Header(const std::string& name) const;
  bool HasHeader(const std::string& name) const;
};

struct ScriptedReply {
  enum Kind {
    kWhole,        // status line, Content-Length and the body at once
    kChunked,      // the body in chunks of pieceSize bytes
    kTrickle,      // Content-Length, then the body in pieces of pieceSize bytes, pieceDelayMs apart
    kHang,         // reads the request and never answers; holds the connection until the client closes it
    kCloseAtOnce,  // closes each connection as soon as it is accepted
  };
  Kind kind = kWhole;
  int status = 200;
  std::string body;
  int delayMs = 0;  // before answering
  size_t pieceSize = 7;
  int pieceDelayMs = 2;
};

class LoopbackHttpServer {
public:
  LoopbackHttpServer() = default;
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  bool Start();
  void Stop();
  WORD Port() const { return m_port; }
  void SetReply(const ScriptedReply& reply);

  std::vector<RecordedRequest> Requests();
  // Waits (bounded, so a broken client fails a test instead of hanging it) until n requests arrived.
  bool WaitForRequests(size_t n);
  // Waits (bounded) until the client has closed n connections that the server was holding open.
  bool WaitForClientCloses(int n);

private:
  void AcceptLoop();
  void Serve(LOOPBACK_SOCKET s);
  bool ReadRequest(LOOPBACK_SOCKET s, RecordedRequest* out);
  bool Pause(int ms);  // false when the server is stopping
  bool SendAll(LOOPBACK_SOCKET s, const std::string& data);

  LOOPBACK_SOCKET m_listener = LOOPBACK_INVALID_SOCKET;
  WORD m_port = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_acceptThread;
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::vector<std::thread> m_connections;
  std::vector<RecordedRequest> m_requests;
  ScriptedReply m_reply;
  int m_clientCloses = 0;
};
