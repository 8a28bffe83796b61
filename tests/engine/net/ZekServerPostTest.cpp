/*
 * Tests the post service against a loopback server whose replies are scripted per request, per
 * host or by default. The network clock is replaced by an atomic counter that tests advance in
 * whole seconds. Each post yields a handle: tests poll GetPostState until it leaves kStatePending,
 * read the reply buffer, then call ReleasePost, which returns the record to the free pool counted
 * by GetRecordCounts. The rotation for the test domain starts at server 5, so attempt t goes to
 * the host that Host(t, 5) builds. The tests cover attempt timing and time-out, reply checks
 * chosen by flags, host choice after failures, handle reuse and Term.
 */
#include "engine/net/ZekServerPost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackHttpServer.h"
#include "engine/net/ZekHostSource.h"
#include "engine/net/ZekNetClock.h"
#include "engine/net/ZekScramble.h"
#include "platform/Win32Net.h"

namespace {

using S = CZekServerPost;

const char kDomain[] = "scores.test";
const char kPath[] = "/ZekScores/post";
const char kBody[] = "action=addscores&name[1]=Ann&score[1]=120";

std::atomic<int64_t> g_nowMs{0};
int64_t FakeNow() { return g_nowMs.load(); }
// Moves the fake clock by whole seconds, the unit of the time-out and interval arguments.
void Advance(int seconds) { g_nowMs += seconds * 1000LL; }

ScriptedReply Reply(const std::string& body, int status = 200, ScriptedReply::Kind kind = ScriptedReply::kWhole) {
  ScriptedReply r;
  r.body = body;
  r.status = status;
  r.kind = kind;
  return r;
}

std::string HostOf(const RecordedRequest& r) {
  // The Host header may carry a port, which is cut off so names compare alone.
  std::string host = r.Header("Host");
  size_t colon = host.find(':');
  return colon == std::string::npos ? host : host.substr(0, colon);
}

// For example, Host(2, 5) gives "try2.srv5.scores.test", the second attempt's host when the
// rotation starts at server 5.
std::string Host(int t, int s, const char* domain = kDomain) {
  return "try" + std::to_string(t) + ".srv" + std::to_string(s) + "." + domain;
}

class ServerPostTest : public ::testing::Test {
protected:
  void SetUp() override {
    g_nowMs = 5000000;
    ZekNetSetClock(FakeNow);
    ASSERT_TRUE(server.Start());
    PlatformNetMapToLoopback(server.Port());
    ASSERT_TRUE(service.Init());
    auto* rotation = static_cast<CZekHostRotation*>(service.GetHostSource(kDomain, false));
    ASSERT_NE(rotation, nullptr);
    rotation->SetStartServer(5);
  }
  void TearDown() override {
    service.Term();
    PlatformNetMapToLoopback(0);
    server.Stop();
    ZekNetSetClock(nullptr);
  }
  // Waits (bounded) for the record to leave state 1.
  int WaitDone(ZekPostHandle handle) {
    for (int i = 0; i < 4000; ++i) {
      int state = service.GetPostState(handle);
      if (state != S::kStatePending) return state;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // After about 20 s of polling, returns whatever state remains so the assertion shows it.
    return service.GetPostState(handle);
  }
  // Polls until both the active and free record counts match, for at most about 20 s.
  bool WaitCounts(int active, int free) {
    for (int i = 0; i < 4000; ++i) {
      int a, f;
      service.GetRecordCounts(&a, &f);
      if (a == active && f == free) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  ZekPostHandle PostText(const char* body, int flags, char* reply, int size, int attempts = 3,
                         const char* domain = kDomain) {
    ZekPostHandle handle = 0;
    // Time-out 90 s and interval 10 s, following the argument order named in
    // PostRefusesBadArguments. On failure the expectation records it and handle 0 comes back.
    EXPECT_TRUE(service.PostString(domain, kPath, body, flags, reply, size, &handle, 90, attempts, 10));
    return handle;
  }

  LoopbackHttpServer server;
  S service;
};

TEST_F(ServerPostTest, SilentServerGetsThreeOverlappingAttemptsThenTimesOut) {
  server.SetReply(Reply("", 200, ScriptedReply::kHang));
  char reply[256];
  ZekPostHandle handle = PostText(kBody, 0, reply, sizeof reply);
  ASSERT_TRUE(server.WaitForRequests(1));
  // The first attempt goes to try1 at clock 0. The second follows only after 10 clock seconds and
  // the third after 20, each to the next try host.
  EXPECT_EQ(HostOf(server.Requests()[0]), Host(1, 5));
  // The next attempt waits for its interval on the clock, however many passes run.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(server.Requests().size(), 1u);
  Advance(10);
  ASSERT_TRUE(server.WaitForRequests(2));
  EXPECT_EQ(HostOf(server.Requests()[1]), Host(2, 5));
  Advance(10);
  ASSERT_TRUE(server.WaitForRequests(3));
  EXPECT_EQ(HostOf(server.Requests()[2]), Host(3, 5));
  // At 80 s the post is still pending with three requests and no fourth. At 91 s, past the 90 s
  // time-out, it is cancelled and all three connections are closed.
  Advance(60);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(service.GetPostState(handle), S::kStatePending);
  EXPECT_EQ(server.Requests().size(), 3u);
  Advance(11);
  EXPECT_EQ(WaitDone(handle), S::kStateCancelled);
  EXPECT_TRUE(server.WaitForClientCloses(3));
  // The body went out scrambled, without the terminator PostString counted.
  const std::string body = server.Requests()[0].body;
  ASSERT_EQ(body.rfind("action=decrypt&type=zekenc1&key=0&data=", 0), 0u);
  char plain[256];
  // The body unscrambles back to kBody exactly.
  ASSERT_TRUE(UnscrambleReply(body.c_str(), plain, sizeof plain, 0));
  EXPECT_STREQ(plain, kBody);
  service.ReleasePost(handle);
}

TEST_F(ServerPostTest, RefusedAttemptLetsTheNextStartOnTheFollowingPass) {
  // The first request's connection is closed at once. With the clock not advanced, the second
  // attempt still starts, at try2.
  server.SetReplyForRequest(1, Reply("", 200, ScriptedReply::kCloseAtOnce));
  server.SetReply(Reply("retval=ok&n=1"));
  char reply[64];
  ZekPostHandle handle = PostText(kBody, 0, reply, sizeof reply);
  EXPECT_EQ(WaitDone(handle), S::kStateDone);
  ASSERT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(HostOf(server.Requests()[1]), Host(2, 5));
  EXPECT_STREQ(reply, "retval=ok&n=1");
  service.ReleasePost(handle);
}

std::string TamperedScrambledReply(const char* text) {
  char wrapped[256];
  EXPECT_TRUE(ScrambleForPost(text, wrapped, sizeof wrapped, 0));
  std::string s = wrapped;
  // Another letter of the low alphabet in the check byte's pair.
  const char* low = g_ZekScrambleKey.alphabets + 16;
  // Swaps the last letter between the first two letters of the key's second half, so it always
  // changes and the pair stays within that half.
  s.back() = s.back() == low[0] ? low[1] : low[0];
  return s;
}

TEST_F(ServerPostTest, RepliesAreCheckedCopiedAndUnscrambled) {
  struct Case {
    const char* what;
    ScriptedReply reply;
    int flags;
    int replySize;
    int state;
    std::string expected;
  } cases[] = {
      {"retval=ok with fields is copied", Reply("retval=ok&x=1"), 0, 64, S::kStateDone, "retval=ok&x=1"},
      {"ok passes", Reply("ok"), 0, 64, S::kStateDone, "ok"},
      {"scrambled reply is unscrambled", [] { auto r = Reply("retval=ok&rank[1]=3"); r.scramble = true; return r; }(),
       0, 64, S::kStateDone, "retval=ok&rank[1]=3"},
      {"error fails", Reply("error"), 0, 64, S::kStateFailed, ""},
      {"wrong check byte", Reply(TamperedScrambledReply("retval=ok")), 0, 64, S::kStateFailed, ""},
      {"reply of reply-size bytes is terminated", Reply("retval=ok&abcdef"), 0x04, 16, S::kStateDone,
       "retval=ok&abcde"},
      {"binary reply that fits", [] { auto r = Reply("retval=ok&x=12"); r.scramble = r.binary = true; return r; }(),
       0x10, 64, S::kStateDone, "retval=ok&x=12"},
      {"oversized binary reply fails", [] { auto r = Reply("retval=ok&x=12"); r.scramble = r.binary = true; return r; }(),
       0x10, 8, S::kStateFailed, ""},
      {"no check takes anything", Reply("whatever"), 0x04 | 0x08, 64, S::kStateDone, "whatever"},
      {"plain reply flag refuses scrambled", [] { auto r = Reply("retval=ok"); r.scramble = true; return r; }(), 0x04,
       64, S::kStateFailed, ""},
  };
  // Flag 0x04 passes a reply of exactly replySize bytes, terminated by dropping its last character
  // ("retval=ok&abcdef" in 16 bytes gives 15 characters), and refuses a scrambled reply. Flag 0x10
  // accepts a binary scrambled reply only if it fits. Flags 0x04|0x08 accept any text, while flag
  // 0 rejects "error" and a bad check letter.
  for (const Case& c : cases) {
    server.SetReply(c.reply);
    // Sixteen spare 'Z' bytes past replySize reveal any write beyond the given size.
    std::vector<char> buffer((size_t)c.replySize + 16, 'Z');
    // One attempt per post, so a failed check ends the post at once.
    ZekPostHandle handle = PostText(kBody, c.flags, buffer.data(), c.replySize, 1);
    EXPECT_EQ(WaitDone(handle), c.state) << c.what;
    if (c.state == S::kStateDone) {
      EXPECT_EQ(std::string(buffer.data()), c.expected) << c.what;
      EXPECT_EQ(buffer[(size_t)c.replySize], 'Z') << c.what;
    }
    service.ReleasePost(handle);
  }
  // The failed replies marked their hosts failed.
  auto* rotation = static_cast<CZekHostRotation*>(service.GetHostSource(kDomain, false));
  // The failed cases leave a non-empty failed host in the rotation.
  EXPECT_STRNE(rotation->GetFailedHost(), "");
}

TEST_F(ServerPostTest, AllAttemptsFailedEndsInFiveOrSixByTheClock) {
  server.SetReply(Reply("busy", 500));
  char reply[64];
  // One attempt answered 500 before the clock moves ends as kStateAllFailedAtOnce.
  ZekPostHandle fast = PostText(kBody, 0, reply, sizeof reply, 1);
  EXPECT_EQ(WaitDone(fast), S::kStateAllFailedAtOnce);
  service.ReleasePost(fast);

  ScriptedReply late = Reply("busy", 500);
  late.delayMs = 300;
  server.SetReply(late);
  ZekPostHandle slow = PostText(kBody, 0, reply, sizeof reply, 1);
  // Two requests, because the first post's request is still counted. After a 300 ms reply delay
  // and 5 clock seconds, the post ends as kStateAllFailed.
  ASSERT_TRUE(server.WaitForRequests(2));
  Advance(5);
  EXPECT_EQ(WaitDone(slow), S::kStateAllFailed);
  service.ReleasePost(slow);
}

TEST_F(ServerPostTest, FlagsChooseHostAndBodyForm) {
  server.SetReply(Reply("ok"));
  char reply[64];
  // Flags 0x01|0x02 send the body unscrambled to the named domain itself. The terminator is
  // included, so "a=b" goes out as 4 bytes.
  ZekPostHandle fixed = PostText("a=b", 0x01 | 0x02, reply, sizeof reply, 1, "fixed.scores.test");
  EXPECT_EQ(WaitDone(fixed), S::kStateDone);
  service.ReleasePost(fixed);
  // Flags 0x10|0x04 send the binary prefix followed by the 4 scrambled bytes.
  ZekPostHandle binary = PostText("a=b", 0x10 | 0x04, reply, sizeof reply, 1);
  EXPECT_EQ(WaitDone(binary), S::kStateDone);
  service.ReleasePost(binary);

  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(HostOf(requests[0]), "fixed.scores.test");
  EXPECT_EQ(requests[0].body, std::string("a=b\0", 4));
  const std::string prefix = "action=decrypt&type=simpbin&key=0&data=";
  ASSERT_EQ(requests[1].body.rfind(prefix, 0), 0u);
  ASSERT_EQ(requests[1].body.size(), prefix.size() + 4);
  char plain[4];
  ASSERT_TRUE(UnscrambleBinary(requests[1].body.data() + prefix.size(), plain, 4, 4, 0));
  EXPECT_EQ(std::string(plain, 4), std::string("a=b\0", 4));
}

TEST_F(ServerPostTest, RecordWithoutHandleIsRecycledWhenItEnds) {
  server.SetReply(Reply("ok"));
  // A post without a handle returns its record to the free pool on its own once it ends. The next
  // post reuses that record, making the counts 1 active and 0 free.
  ASSERT_TRUE(service.PostString(kDomain, kPath, kBody, 0, nullptr, 0, nullptr, 90, 1, 10));
  EXPECT_TRUE(WaitCounts(0, 1));
  char reply[64];
  ZekPostHandle handle = PostText(kBody, 0, reply, sizeof reply, 1);
  int active, free;
  service.GetRecordCounts(&active, &free);
  EXPECT_EQ(active, 1);
  EXPECT_EQ(free, 0);
  EXPECT_EQ(WaitDone(handle), S::kStateDone);
  service.ReleasePost(handle);
  EXPECT_TRUE(WaitCounts(0, 1));
}

TEST_F(ServerPostTest, NextPostGoesFirstToTheGoodHost) {
  // Only try1 closes at once. The first post succeeds at try2, and the next post's single request
  // goes straight to try2.
  server.SetReplyForHost(Host(1, 5), Reply("", 200, ScriptedReply::kCloseAtOnce));
  server.SetReply(Reply("ok"));
  char reply[64];
  ZekPostHandle first = PostText(kBody, 0, reply, sizeof reply);
  EXPECT_EQ(WaitDone(first), S::kStateDone);
  service.ReleasePost(first);
  size_t before = server.Requests().size();
  ZekPostHandle second = PostText(kBody, 0, reply, sizeof reply);
  EXPECT_EQ(WaitDone(second), S::kStateDone);
  service.ReleasePost(second);
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), before + 1);
  EXPECT_EQ(HostOf(requests[before]), Host(2, 5));
}

TEST_F(ServerPostTest, StaleHandlesReadFreeAndTouchNothing) {
  server.SetReply(Reply("ok"));
  char reply[64];
  ZekPostHandle old = PostText(kBody, 0, reply, sizeof reply, 1);
  EXPECT_EQ(WaitDone(old), S::kStateDone);
  service.ReleasePost(old);
  // A released handle reads kStateFree.
  EXPECT_EQ(service.GetPostState(old), S::kStateFree);
  ASSERT_TRUE(WaitCounts(0, 1));
  server.SetReply(Reply("", 200, ScriptedReply::kHang));
  ZekPostHandle fresh = PostText(kBody, 0, reply, sizeof reply, 1);
  // The new post reuses the freed record, yet its handle differs from the old one.
  EXPECT_NE(fresh, old);
  // Cancel and release through the stale handle leave the new post pending.
  service.CancelPost(old);
  service.ReleasePost(old);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(service.GetPostState(fresh), S::kStatePending);
  service.CancelPost(fresh);
  EXPECT_EQ(WaitDone(fresh), S::kStateCancelled);
  service.ReleasePost(fresh);
}

TEST_F(ServerPostTest, TermEndsRunningAttempts) {
  server.SetReply(Reply("", 200, ScriptedReply::kHang));
  char reply[64];
  ZekPostHandle handle = PostText(kBody, 0, reply, sizeof reply);
  ASSERT_TRUE(server.WaitForRequests(1));
  // Term ends the running attempt. The handle then reads free, and the server sees the connection
  // closed.
  service.Term();
  EXPECT_FALSE(service.IsInitialised());
  EXPECT_EQ(service.GetPostState(handle), S::kStateFree);
  EXPECT_TRUE(server.WaitForClientCloses(1));
}

TEST_F(ServerPostTest, PostRefusesBadArguments) {
  char reply[16];
  struct Case {
    const char* domain;
    const char* path;
    const char* body;
    int length, timeOut, attempts, interval;
  } cases[] = {
      {nullptr, kPath, kBody, 5, 90, 3, 10}, {"", kPath, kBody, 5, 90, 3, 10}, {kDomain, "", kBody, 5, 90, 3, 10},
      {kDomain, kPath, nullptr, 5, 90, 3, 10}, {kDomain, kPath, kBody, 0, 90, 3, 10}, {kDomain, kPath, kBody, 5, 0, 3, 10},
      {kDomain, kPath, kBody, 5, 90, 0, 10}, {kDomain, kPath, kBody, 5, 90, 3, 0},
  };
  // Each case makes one argument null, empty or zero. Each is refused, and the handle stays 0.
  for (const Case& c : cases) {
    ZekPostHandle handle = 0;
    EXPECT_FALSE(service.Post(c.domain, c.path, c.body, c.length, 0, reply, sizeof reply, &handle, c.timeOut,
                              c.attempts, c.interval));
    EXPECT_EQ(handle, 0u);
  }
  S idle;
  // An uninitialised service refuses posts and reads any handle as free. A second Init of the
  // running service fails.
  EXPECT_FALSE(idle.PostString(kDomain, kPath, kBody, 0, reply, sizeof reply, nullptr, 90, 3, 10));
  EXPECT_EQ(idle.GetPostState(1), S::kStateFree);
  EXPECT_FALSE(service.Init());
}

}  // namespace
