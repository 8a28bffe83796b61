/*
 * Tests CZekHTTPPost, which posts a form body to a host and path and copies the reply into the
 * caller's buffer. Each test first calls Init(host, path, mode, time-out), then Post, then drives
 * the post to its end with RunPost, and in every case a local LoopbackHttpServer answers, which
 * the mapping set in SetUp makes reachable. In mode 1 the work happens inside Post, in mode 2 it
 * advances on each Update, and in mode 3 the caller only reads GetStatus. A stepping clock makes
 * long time-outs pass at once, and the server's records show what was sent.
 */
#include "engine/net/ZekHTTPPost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackHttpServer.h"
#include "engine/core/LogFile.h"
#include "engine/net/ZekNetClock.h"
#include "platform/Win32Net.h"

namespace {

using P = CZekHTTPPost;

const char kHost[] = "try1.srv3.scores.test";
const char kPath[] = "/ZekScores/post";
const char kBody[] = "action=addscores&game=tycorama&board=daily&score=12345";

// A clock that moves on by a fixed step every time it is read, so long time-outs pass at once.
std::atomic<int64_t> g_fakeMs{0};
std::atomic<int64_t> g_fakeStepMs{0};
// Returns the current time and then moves it on by the step. With a start of 1000000 and a step of
// 100, successive reads give 1000000, 1000100, and so on, so a 3 s time-out expires after about 30
// reads.
int64_t FakeClock() { return g_fakeMs.fetch_add(g_fakeStepMs.load()); }

// The start is reset on each call, so every test begins at the same time. TearDown puts the normal
// clock back with ZekNetSetClock(nullptr).
void UseSteppingClock(int64_t stepMs) {
  g_fakeMs = 1000000;
  g_fakeStepMs = stepMs;
  ZekNetSetClock(FakeClock);
}

// Posted and any status of the progress class count as still running. Done and every error end the
// loop.
bool Running(int32_t s) { return P::StatusClass(s) == P::kClassProgress || s == P::kStatusPosted; }

// Drives a post to its end in any mode: mode 1 inside Post, mode 2 by Update, mode 3 by waiting.
int32_t RunPost(P& post, int mode, const void* data, uint32_t length, char* reply, uint32_t size) {
  // The loop stops only when the post leaves the running statuses, so the post's own time-out is
  // what bounds it. Mode 2 calls Update every 1 ms because that call is what moves the post on.
  int32_t s = post.Post(data, length, reply, size);
  while (Running(s)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(mode == 2 ? 1 : 5));
    s = mode == 2 ? post.Update() : post.GetStatus();
  }
  return s;
}

class HTTPPostTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(server.Start());
    PlatformNetMapToLoopback(server.Port());
  }
  void TearDown() override {
    PlatformNetMapToLoopback(0);
    ZekNetSetClock(nullptr);
    server.Stop();
  }
  void Reply(int status, const std::string& body, ScriptedReply::Kind kind = ScriptedReply::kWhole) {
    ScriptedReply r;
    r.status = status;
    r.body = body;
    r.kind = kind;
    server.SetReply(r);
  }

  LoopbackHttpServer server;
};

TEST_F(HTTPPostTest, InitRefusesBadArguments) {
  struct Case {
    const char* host;
    const char* path;
    int mode;
    int timeOut;
  } cases[] = {
      {nullptr, kPath, 2, 10}, {"", kPath, 2, 10}, {kHost, nullptr, 2, 10}, {kHost, "", 2, 10},
      {kHost, kPath, 0, 10},   {kHost, kPath, 4, 10}, {kHost, kPath, 2, 0},  {kHost, kPath, 2, -5},
  };
  for (const Case& c : cases) {
    P post;
    // Each of the eight cases is refused: a null or empty host or path, a mode outside 1 to 3, or
    // a time-out of zero or less. The object then stays uninitialised.
    EXPECT_EQ(post.Init(c.host, c.path, c.mode, c.timeOut), P::kErrorBadArgument)
        << (c.host ? c.host : "(null)") << " " << (c.path ? c.path : "(null)") << " " << c.mode << " " << c.timeOut;
    EXPECT_EQ(post.GetStatus(), P::kErrorNotInitialised);
  }
}

TEST_F(HTTPPostTest, RefusesCallsOutOfOrder) {
  P post;
  char reply[64];
  EXPECT_EQ(post.Post(kBody, reply, sizeof reply), P::kErrorNotInitialised);
  EXPECT_EQ(post.Update(), P::kErrorNotInitialised);
  ASSERT_EQ(post.Init(kHost, kPath, 2, 30), P::kStatusIdle);
  EXPECT_EQ(post.Init(kHost, kPath, 2, 30), P::kErrorAlreadyInitialised);
  EXPECT_EQ(post.GetStatus(), P::kStatusIdle);

  // The server reads the request and never answers, so the post stays in Posted and further Posts
  // are refused as busy.
  Reply(200, "", ScriptedReply::kHang);
  ASSERT_EQ(post.Post(kBody, reply, sizeof reply), P::kStatusPosted);
  EXPECT_EQ(post.Post(kBody, reply, sizeof reply), P::kErrorBusy);
  post.Update();
  EXPECT_EQ(post.Post(kBody, reply, sizeof reply), P::kErrorBusy);
  // Term in the middle of an exchange returns the object to the uninitialised state.
  post.Term();
  EXPECT_EQ(post.GetStatus(), P::kErrorNotInitialised);
}

TEST_F(HTTPPostTest, PostRefusesUnusableBuffers) {
  char reply[16];
  struct Case {
    const void* data;
    uint32_t length;
    char* reply;
    uint32_t size;
  } cases[] = {
      {kBody, 5, nullptr, 16},
      {kBody, 5, reply, 0},
      {nullptr, 5, reply, 16},
  };
  P post;
  ASSERT_EQ(post.Init(kHost, kPath, 1, 30), P::kStatusIdle);
  for (const Case& c : cases) {
    // A null reply buffer, a reply size of zero, or null data with a nonzero length is refused.
    // The status stays Idle and no request goes out.
    EXPECT_EQ(post.Post(c.data, c.length, c.reply, c.size), P::kErrorBadArgument);
    EXPECT_EQ(post.GetStatus(), P::kStatusIdle);
  }
  EXPECT_TRUE(server.Requests().empty());
}

// Runs the tests below once for each mode, 1, 2 and 3.
class HTTPPostModeTest : public HTTPPostTest, public ::testing::WithParamInterface<int> {};

TEST_P(HTTPPostModeTest, SendsTheFormAndCollectsTheReply) {
  const int mode = GetParam();
  const std::string answer = "retval=ok&rank=3&name=Ann";
  Reply(200, answer);
  P post;
  // The path is given without a leading slash, yet the request arrives as "/ZekScores/post".
  ASSERT_EQ(post.Init(kHost, "ZekScores/post", mode, 30), P::kStatusIdle);
  char reply[256];
  // The 'x' fill means that a reply without a terminator would make STREQ fail.
  std::memset(reply, 'x', sizeof reply);
  ASSERT_EQ(RunPost(post, mode, kBody, (uint32_t)std::strlen(kBody), reply, sizeof reply), P::kStatusDone);
  EXPECT_STREQ(reply, answer.c_str());
  // Counts the reply bytes: "retval=ok&rank=3&name=Ann" has 25.
  EXPECT_EQ(post.GetBytesReceived(), answer.size());

  ASSERT_EQ(server.Requests().size(), 1u);
  RecordedRequest r = server.Requests()[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.path, "/ZekScores/post");
  EXPECT_EQ(r.Header("Host"), kHost);
  EXPECT_EQ(r.Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(r.Header("Content-Length"), std::to_string(std::strlen(kBody)));
  EXPECT_EQ(r.Header("Accept"), "*/*");
  EXPECT_EQ(r.Header("User-Agent"), "ZEK");
  // The body is sent with a Content-Length header, without chunked encoding and without an Expect
  // header.
  EXPECT_FALSE(r.HasHeader("Transfer-Encoding"));
  EXPECT_FALSE(r.HasHeader("Expect"));
  EXPECT_EQ(r.body, kBody);
}

TEST_P(HTTPPostModeTest, NewPostWorksAfterEachOutcome) {
  const int mode = GetParam();
  P post;
  ASSERT_EQ(post.Init(kHost, kPath, mode, 30), P::kStatusIdle);
  char reply[64];
  Reply(200, "retval=ok&first");
  ASSERT_EQ(RunPost(post, mode, "a=1", 3, reply, sizeof reply), P::kStatusDone);
  EXPECT_STREQ(reply, "retval=ok&first");
  Reply(500, "broken");
  // A 500 status ends in kErrorHttpStatus, and the same object still makes the next post.
  ASSERT_EQ(RunPost(post, mode, "a=2", 3, reply, sizeof reply), P::kErrorHttpStatus);
  Reply(200, "retval=ok&third");
  ASSERT_EQ(RunPost(post, mode, "a=3", 3, reply, sizeof reply), P::kStatusDone);
  EXPECT_STREQ(reply, "retval=ok&third");
  ASSERT_EQ(server.Requests().size(), 3u);
  EXPECT_EQ(server.Requests()[2].body, "a=3");
}

TEST_P(HTTPPostModeTest, SilentServerTimesOut) {
  const int mode = GetParam();
  Reply(200, "", ScriptedReply::kHang);
  // Each clock read advances 100 ms, so the 3 s time-out passes against the silent server without
  // any real wait.
  UseSteppingClock(100);
  P post;
  ASSERT_EQ(post.Init(kHost, kPath, mode, 3), P::kStatusIdle);
  char reply[64];
  EXPECT_EQ(RunPost(post, mode, kBody, (uint32_t)std::strlen(kBody), reply, sizeof reply), P::kErrorTimedOut);
}

INSTANTIATE_TEST_SUITE_P(Modes, HTTPPostModeTest, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& i) { return "Mode" + std::to_string(i.param); });

TEST_F(HTTPPostTest, ReadsEveryReplyShape) {
  std::string longBody;
  // The body is 3000 bytes of a to z repeated. The chunked case sends it in pieces of the default
  // 7 bytes.
  for (int i = 0; i < 3000; ++i) longBody += (char)('a' + i % 26);
  struct Case {
    const char* name;
    ScriptedReply::Kind kind;
    std::string body;
    int delayMs;
  } cases[] = {
      {"whole", ScriptedReply::kWhole, "retval=ok", 0},
      {"empty", ScriptedReply::kWhole, "", 0},
      {"chunked", ScriptedReply::kChunked, longBody, 0},
      {"trickled", ScriptedReply::kTrickle, "retval=ok&a=1&b=2&c=3&d=4&e=5", 0},
      {"delayed", ScriptedReply::kWhole, "retval=ok&late", 150},
      {"large", ScriptedReply::kWhole, std::string(200000, 'q'), 0},
  };
  for (const Case& c : cases) {
    ScriptedReply r;
    r.kind = c.kind;
    r.body = c.body;
    r.delayMs = c.delayMs;
    server.SetReply(r);
    P post;
    ASSERT_EQ(post.Init(kHost, kPath, 2, 30), P::kStatusIdle);
    // The buffer holds exactly the body plus a terminator. For the 200000-byte case that means
    // nothing may be cut.
    std::vector<char> reply(c.body.size() + 1, 'x');
    EXPECT_EQ(RunPost(post, 2, "k=v", 3, reply.data(), (uint32_t)reply.size()), P::kStatusDone) << c.name;
    EXPECT_EQ(std::string(reply.data()), c.body) << c.name;
  }
}

TEST_F(HTTPPostTest, LongReplyIsCutAtBufferSize) {
  struct Case {
    size_t replyLength;
    uint32_t size;
  } cases[] = {{9, 10}, {10, 10}, {11, 10}, {500000, 64}, {5, 1}};
  for (const Case& c : cases) {
    std::string body(c.replyLength, 'r');
    for (size_t i = 0; i < body.size(); ++i) body[i] = (char)('a' + i % 26);
    Reply(200, body);
    P post;
    ASSERT_EQ(post.Init(kHost, kPath, 2, 30), P::kStatusIdle);
    std::unique_ptr<char[]> reply(new char[c.size]);
    ASSERT_EQ(RunPost(post, 2, "k=v", 3, reply.get(), c.size), P::kStatusDone) << c.replyLength;
    EXPECT_EQ(std::string(reply.get()), body.substr(0, c.size - 1)) << c.replyLength;
    // The count is what was stored in the buffer, not what the server sent.
    EXPECT_EQ(post.GetBytesReceived(), c.size - 1);
  }
}

TEST_F(HTTPPostTest, EmptyBodyIsSentWithoutWriting) {
  // The log goes to the temporary directory and is removed both before and after the run, so old
  // text cannot match.
  std::string logPath = ::testing::TempDir() + "zek_http_post_empty.log";
  std::remove(logPath.c_str());
  CLogFile log;
  ASSERT_TRUE(log.Init(logPath.c_str(), true, false));
  Reply(200, "retval=ok");
  P post;
  post.SetLogger(&log);
  ASSERT_EQ(post.Init(kHost, kPath, 2, 30), P::kStatusIdle);
  char reply[32];
  // Null data is accepted here because the length is 0.
  EXPECT_EQ(RunPost(post, 2, nullptr, 0, reply, sizeof reply), P::kStatusDone);
  EXPECT_STREQ(reply, "retval=ok");
  post.Term();
  log.Term();

  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].Header("Content-Length"), "0");
  EXPECT_EQ(server.Requests()[0].body, "");
  std::ifstream in(logPath);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(logPath.c_str());
  // The test expects the write step to be started but never updated, with EndRequest following it.
  size_t write = text.find("CZekHTTPPost::CommStateWriteFile::Start");
  ASSERT_NE(write, std::string::npos);
  EXPECT_EQ(text.find("CZekHTTPPost::CommStateWriteFile::Update"), std::string::npos);
  EXPECT_NE(text.find("CZekHTTPPost::CommStateEndRequest::Start", write), std::string::npos);
  // The Init line, including its trailing newline, must appear exactly as shown.
  EXPECT_NE(text.find("CZekHTTPPost::Init sUrl=try1.srv3.scores.test sFile=/ZekScores/post nMode=2 nTimeOut=30\n"),
            std::string::npos);
}

TEST_F(HTTPPostTest, FailedExchangesEndInTheirCodes) {
  // Opening a listener on a system-chosen port and closing it at once leaves a port where nothing
  // listens. The "refused" case is mapped to that port.
  WORD closedPort;
  LOOPBACK_SOCKET probe = LoopbackListen(&closedPort);
  ASSERT_NE(probe, LOOPBACK_INVALID_SOCKET);
  LoopbackClose(probe);
  struct Case {
    const char* name;
    bool refused;
    int status;
    ScriptedReply::Kind kind;
    int32_t expected;
  } cases[] = {
      {"refused", true, 200, ScriptedReply::kWhole, P::kErrorSend},
      {"closed at once", false, 200, ScriptedReply::kCloseAtOnce, 0},
      {"not found", false, 404, ScriptedReply::kWhole, P::kErrorHttpStatus},
      {"server error", false, 500, ScriptedReply::kWhole, P::kErrorHttpStatus},
  };
  for (const Case& c : cases) {
    PlatformNetMapToLoopback(c.refused ? closedPort : server.Port());
    Reply(c.status, "error page", c.kind);
    P post;
    ASSERT_EQ(post.Init(kHost, kPath, 2, 30), P::kStatusIdle);
    char reply[64];
    int32_t s = RunPost(post, 2, kBody, (uint32_t)std::strlen(kBody), reply, sizeof reply);
    EXPECT_EQ(P::StatusClass(s), P::kClassFailed) << c.name;
    // An expected value of 0 means only the class is checked: for a connection closed at once, the
    // exact failure code is not pinned.
    if (c.expected) { EXPECT_EQ(s, c.expected) << c.name; }
  }
}

TEST_F(HTTPPostTest, FinishedPostKeepsItsStatusPastTheTimeOut) {
  Reply(200, "retval=ok");
  // A step of 0 freezes the clock. The jump of 60 s far past the 5 s time-out then shows that a
  // finished post keeps its Done status.
  UseSteppingClock(0);
  P post;
  ASSERT_EQ(post.Init(kHost, kPath, 2, 5), P::kStatusIdle);
  char reply[32];
  ASSERT_EQ(RunPost(post, 2, "k=v", 3, reply, sizeof reply), P::kStatusDone);
  g_fakeMs += 60000;
  EXPECT_EQ(post.Update(), P::kStatusDone);
}

TEST_F(HTTPPostTest, TermStopsAMode3PostThatGetsNoAnswer) {
  Reply(200, "", ScriptedReply::kHang);
  P post;
  ASSERT_EQ(post.Init(kHost, kPath, 3, 600), P::kStatusIdle);
  char reply[64];
  ASSERT_EQ(post.Post(kBody, reply, sizeof reply), P::kStatusPosted);
  // Waiting for the request to arrive ensures that Term aborts a connection the server is holding,
  // which the close count below relies on.
  ASSERT_TRUE(server.WaitForRequests(1));
  post.Term();
  EXPECT_EQ(post.GetStatus(), P::kErrorNotInitialised);
  // The transfer was aborted: the server sees its connection closed.
  EXPECT_TRUE(server.WaitForClientCloses(1));
  // The object is whole again.
  Reply(200, "retval=ok");
  ASSERT_EQ(post.Init(kHost, kPath, 3, 30), P::kStatusIdle);
  EXPECT_EQ(RunPost(post, 3, "k=v", 3, reply, sizeof reply), P::kStatusDone);
}

TEST_F(HTTPPostTest, ThirtyThirdInitFindsNoCallbackRecord) {
  std::vector<std::unique_ptr<P>> posts;
  // These 32 posts take every callback record, so the next Init finds none.
  for (int i = 0; i < 32; ++i) {
    posts.push_back(std::make_unique<P>());
    ASSERT_EQ(posts.back()->Init(kHost, kPath, 2, 30), P::kStatusIdle) << i;
  }
  P extra;
  EXPECT_EQ(extra.Init(kHost, kPath, 2, 30), P::kErrorNoContext);
  EXPECT_EQ(extra.GetStatus(), P::kErrorNotInitialised);
  // The refused Init kept nothing: freeing one post makes room for exactly one more.
  posts[7]->Term();
  EXPECT_EQ(extra.Init(kHost, kPath, 2, 30), P::kStatusIdle);
  P another;
  EXPECT_EQ(another.Init(kHost, kPath, 2, 30), P::kErrorNoContext);
  // A post on a recycled record still works.
  Reply(200, "retval=ok");
  char reply[32];
  EXPECT_EQ(RunPost(extra, 2, "k=v", 3, reply, sizeof reply), P::kStatusDone);
}

}  // namespace
