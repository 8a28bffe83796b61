// A small HTTP server on 127.0.0.1 (port chosen by the system) that stands in for the game's
// servers: it records every request and answers with a scripted reply, chosen by the connection's
// order, else by the request's Host, else the default one. It can also play the score board.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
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
  // Sends the body wrapped as a scrambled reply ("action=decrypt&type=...&data=" and the body in
  // the text form, or with binary set in the binary form), as the game's servers answer.
  bool scramble = false;
  bool binary = false;
};

// One stored score-board entry: its fields as decoded from the add-scores body, by name.
typedef std::map<std::string, std::string> ScoreEntry;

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
  // The reply for requests that name this Host (its port, if any, left out).
  void SetReplyForHost(const std::string& host, const ScriptedReply& reply);
  // The reply for the n-th request read (counting from 1).
  void SetReplyForRequest(int n, const ScriptedReply& reply);
  // Requests to this path are answered as the score board: bodies are unwrapped (text or binary
  // form) and decoded; "addscores" stores one entry per field index on its board and replies
  // "retval=ok&rank[k]=n" (n: the entry's place by its "score" field, highest first);
  // "getscores" replies "retval=ok" and the entries start..end as "<name>[<place>]=<escaped value>".
  // Replies are wrapped as the request was.
  void ServeScoreBoard(const std::string& path);
  std::vector<ScoreEntry> Board(const std::string& board);
  // The decoded fields of every score-board request, in order of arrival, unescaped values.
  std::vector<std::vector<std::pair<std::string, std::string>>> ScoreRequests();

  std::vector<RecordedRequest> Requests();
  // A form body decoded: a scrambled body ("action=decrypt&...", text form) unwrapped first, trailing
  // zeros dropped, then its "name=value" pairs in order with the values unescaped.
  static std::vector<std::pair<std::string, std::string>> FormFields(const std::string& body);
  // While held, every request is read and recorded but its reply waits (bounded) until the hold ends, so
  // a client's requests stay pending for as long as a test needs.
  void HoldReplies(bool hold) { m_holding = hold; }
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
  ScriptedReply AnswerScoreBoard(const RecordedRequest& request);

  LOOPBACK_SOCKET m_listener = LOOPBACK_INVALID_SOCKET;
  WORD m_port = 0;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_holding{false};
  std::thread m_acceptThread;
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::vector<std::thread> m_connections;
  std::vector<RecordedRequest> m_requests;
  ScriptedReply m_reply;
  std::map<std::string, ScriptedReply> m_hostReplies;
  std::map<int, ScriptedReply> m_countReplies;
  std::string m_scorePath;
  std::map<std::string, std::vector<ScoreEntry>> m_boards;
  std::vector<std::vector<std::pair<std::string, std::string>>> m_scoreRequests;
  int m_clientCloses = 0;
};
