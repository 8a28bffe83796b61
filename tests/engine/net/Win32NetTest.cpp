// The WinINet-style calls on their own, against the loopback server.
#include "platform/Win32Net.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackHttpServer.h"

namespace {

// One status callback as recorded. For HANDLE_CREATED and REQUEST_COMPLETE, result holds dwResult.
// For RESPONSE_RECEIVED, bytes holds the DWORD the callback was given. Otherwise these stay zero.
struct Notice {
  DWORD_PTR context;
  DWORD status;
  DWORD_PTR result;
  DWORD bytes;
};

// The callback and the test share this log. The lock guards notices, and changed is notified on
// every push so that waiters check again.
struct NoticeLog {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<Notice> notices;

  // Waits (bounded) for the n-th REQUEST_COMPLETE; returns its result, or -1 when it never came.
  long WaitForComplete(size_t n) {
    std::unique_lock<std::mutex> l(lock);
    long result = -1;
    // Each wake-up recounts from the start and stops at the n-th REQUEST_COMPLETE, storing its
    // result as it does. If that notice has not arrived after 20 s, result stays -1.
    changed.wait_for(l, std::chrono::seconds(20), [&] {
      size_t seen = 0;
      for (const Notice& x : notices)
        if (x.status == INTERNET_STATUS_REQUEST_COMPLETE && ++seen == n) {
          result = (long)x.result;
          return true;
        }
      return false;
    });
    return result;
  }
  std::vector<Notice> Snapshot() {
    std::lock_guard<std::mutex> l(lock);
    return notices;
  }
};

// Callback has no pointer to the fixture, so it reaches the log through this global. SetUp sets it
// before any handle that reports is created.
NoticeLog* g_log = nullptr;

void Callback(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD infoLength) {
  Notice n{context, status, 0, 0};
  // dwResult is read only when info is at least an INTERNET_ASYNC_RESULT. For HANDLE_CREATED it
  // holds the new handle, which the test compares with connect and request.
  if ((status == INTERNET_STATUS_REQUEST_COMPLETE || status == INTERNET_STATUS_HANDLE_CREATED) &&
      infoLength >= sizeof(INTERNET_ASYNC_RESULT))
    n.result = static_cast<INTERNET_ASYNC_RESULT*>(info)->dwResult;
  // The value is copied only when info holds at least one DWORD.
  if (status == INTERNET_STATUS_RESPONSE_RECEIVED && infoLength >= sizeof(DWORD))
    std::memcpy(&n.bytes, info, sizeof n.bytes);
  std::lock_guard<std::mutex> l(g_log->lock);
  g_log->notices.push_back(n);
  g_log->changed.notify_all();
}

class Win32NetTest : public ::testing::Test {
protected:
  void SetUp() override {
    g_log = &log;
    ASSERT_TRUE(server.Start());
    // Sends the connections for "scores.example.test" to the loopback server, which the checks of
    // the recorded Host and path depend on.
    PlatformNetMapToLoopback(server.Port());
    session = InternetOpenA("ZEK", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, INTERNET_FLAG_ASYNC);
    ASSERT_NE(session, nullptr);
    // The previous callback is null because none was installed on the session before.
    ASSERT_EQ(InternetSetStatusCallback(session, Callback), nullptr);
    // Context 1 belongs to the connection and context 2 to the request. The notice checks tell
    // them apart by these values.
    connect = InternetConnectA(session, "scores.example.test", INTERNET_DEFAULT_HTTP_PORT, nullptr, nullptr,
                               INTERNET_SERVICE_HTTP, 0, 1);
    ASSERT_NE(connect, nullptr);
    request = HttpOpenRequestA(connect, "POST", "post", nullptr, nullptr, nullptr, 0, 2);
    ASSERT_NE(request, nullptr);
  }
  // Handles are closed children first, then the mapping is cleared, the server stopped, and the
  // global log pointer reset.
  void TearDown() override {
    if (request) InternetCloseHandle(request);
    if (connect) InternetCloseHandle(connect);
    if (session) InternetCloseHandle(session);
    PlatformNetMapToLoopback(0);
    server.Stop();
    g_log = nullptr;
  }
  // Runs one asynchronous call: TRUE at once, or pending and then its REQUEST_COMPLETE's result.
  long Complete(BOOL immediate, size_t* completes) {
    if (immediate) return TRUE;
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_IO_PENDING);
    return log.WaitForComplete(++*completes);
  }

  NoticeLog log;
  LoopbackHttpServer server;
  HINTERNET session = nullptr;
  HINTERNET connect = nullptr;
  HINTERNET request = nullptr;
};

TEST_F(Win32NetTest, StepsCompleteInOrderWithTheirNotices) {
  ScriptedReply reply;
  reply.status = 201;
  reply.body = "retval=ok";
  server.SetReply(reply);
  const char body[] = "a=1&b=2";
  const char header[] = "Content-Type: application/x-www-form-urlencoded";
  INTERNET_BUFFERSA in{};
  in.dwStructSize = sizeof in;
  in.lpcszHeader = header;
  in.dwHeadersLength = (DWORD)std::strlen(header);
  in.dwBufferTotal = (DWORD)std::strlen(body);
  size_t completes = 0;
  ASSERT_EQ(Complete(HttpSendRequestExA(request, &in, nullptr, 0, 2), &completes), TRUE);
  DWORD written = 0;
  ASSERT_EQ(Complete(InternetWriteFile(request, body, (DWORD)std::strlen(body), &written), &completes), TRUE);
  EXPECT_EQ(written, std::strlen(body));
  ASSERT_EQ(Complete(HttpEndRequestA(request, nullptr, HSR_INITIATE, 2), &completes), TRUE);

  // The numeric query gives 201, and the text form needs 4 bytes including the terminator. With a
  // size of 2 the query fails with ERROR_INSUFFICIENT_BUFFER and sets size to the 4 bytes needed.
  DWORD code = 0, size = sizeof code;
  ASSERT_TRUE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &size, nullptr));
  EXPECT_EQ(code, 201u);
  char text[8];
  size = sizeof text;
  ASSERT_TRUE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE, text, &size, nullptr));
  EXPECT_STREQ(text, "201");
  size = 2;
  EXPECT_FALSE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE, text, &size, nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(size, 4u);

  std::string received;
  // Reads in 4-byte pieces: the 9 bytes of "retval=ok" come as 4, 4 and 1, and a read of length 0
  // marks the end. The guard bounds the loop at 100 reads.
  for (int guard = 0; guard < 100; ++guard) {
    char buf[4];
    INTERNET_BUFFERSA out{};
    out.dwStructSize = sizeof out;
    out.lpvBuffer = buf;
    out.dwBufferLength = sizeof buf;
    ASSERT_EQ(Complete(InternetReadFileExA(request, &out, 0, 2), &completes), TRUE);
    if (out.dwBufferLength == 0) break;
    received.append(buf, out.dwBufferLength);
  }
  EXPECT_EQ(received, "retval=ok");

  // Handle creation comes first; every RESPONSE_RECEIVED is followed by its step's REQUEST_COMPLETE.
  std::vector<Notice> notices = log.Snapshot();
  ASSERT_GE(notices.size(), 2u);
  EXPECT_EQ(notices[0].status, INTERNET_STATUS_HANDLE_CREATED);
  EXPECT_EQ(notices[0].context, 1u);
  EXPECT_EQ(notices[0].result, (DWORD_PTR)connect);
  EXPECT_EQ(notices[1].status, INTERNET_STATUS_HANDLE_CREATED);
  EXPECT_EQ(notices[1].result, (DWORD_PTR)request);
  for (size_t i = 0; i < notices.size(); ++i) {
    if (notices[i].status != INTERNET_STATUS_RESPONSE_RECEIVED) continue;
    // A RESPONSE_RECEIVED that is the last notice fails here, because its REQUEST_COMPLETE must
    // follow it.
    ASSERT_LT(i + 1, notices.size());
    EXPECT_EQ(notices[i + 1].status, INTERNET_STATUS_REQUEST_COMPLETE);
  }
  // The path gains a leading slash, and the Host header carries the connection's server name, not
  // the loopback address.
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].path, "/post");
  EXPECT_EQ(server.Requests()[0].Header("Host"), "scores.example.test");
  EXPECT_EQ(server.Requests()[0].body, body);
}

TEST_F(Win32NetTest, CallsOutOfOrderAreRefused) {
  DWORD written;
  char buf[8];
  INTERNET_BUFFERSA out{};
  out.dwStructSize = sizeof out;
  out.lpvBuffer = buf;
  out.dwBufferLength = sizeof buf;
  // Before HttpSendRequestExA, writing, ending, reading and querying the status are all refused.
  EXPECT_FALSE(InternetWriteFile(request, "x", 1, &written));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  EXPECT_FALSE(HttpEndRequestA(request, nullptr, 0, 2));
  EXPECT_FALSE(InternetReadFileExA(request, &out, 0, 2));
  DWORD code, size = sizeof code;
  EXPECT_FALSE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &size, nullptr));

  ScriptedReply reply;
  reply.kind = ScriptedReply::kHang;
  server.SetReply(reply);
  INTERNET_BUFFERSA in{};
  in.dwStructSize = sizeof in;
  // Announces a 2-byte body, so writing 3 bytes is refused as an invalid operation.
  in.dwBufferTotal = 2;
  size_t completes = 0;
  ASSERT_EQ(Complete(HttpSendRequestExA(request, &in, nullptr, 0, 2), &completes), TRUE);
  EXPECT_FALSE(InternetWriteFile(request, "abc", 3, &written));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INTERNET_INVALID_OPERATION);
  // Ending before the announced body was written would wait for ever.
  EXPECT_FALSE(HttpEndRequestA(request, nullptr, 0, 2));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  // A second send on the same request handle is refused.
  EXPECT_FALSE(HttpSendRequestExA(request, &in, nullptr, 0, 2));

  // The test expects a callback on a request handle, a host name with a space and a slash, and a
  // session opened without INTERNET_FLAG_ASYNC all to be refused.
  EXPECT_EQ(InternetSetStatusCallback(request, Callback), INTERNET_INVALID_STATUS_CALLBACK);
  EXPECT_EQ(InternetConnectA(session, "bad host/", 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 1), nullptr);
  EXPECT_EQ(InternetOpenA("ZEK", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0), nullptr);
}

TEST_F(Win32NetTest, ClosingAbortsTheTransferAndSilencesItsHandle) {
  ScriptedReply reply;
  reply.kind = ScriptedReply::kHang;
  server.SetReply(reply);
  INTERNET_BUFFERSA in{};
  in.dwStructSize = sizeof in;
  size_t completes = 0;
  ASSERT_EQ(Complete(HttpSendRequestExA(request, &in, nullptr, 0, 2), &completes), TRUE);
  // The silent server keeps the end of the request pending, and waiting for the request makes sure
  // it reached the server before the close.
  ASSERT_FALSE(HttpEndRequestA(request, nullptr, HSR_INITIATE, 2));
  ASSERT_EQ(GetLastError(), (DWORD)ERROR_IO_PENDING);
  ASSERT_TRUE(server.WaitForRequests(1));
  ASSERT_TRUE(InternetCloseHandle(request));
  // The number of notices just after the close. No notice may be added once the aborted connection
  // is seen closed.
  size_t after = log.Snapshot().size();
  HINTERNET closed = request;
  // Cleared so that TearDown does not close the handle a second time. The copy is used to check
  // that a second close fails with ERROR_INVALID_HANDLE.
  request = nullptr;
  EXPECT_TRUE(server.WaitForClientCloses(1));
  EXPECT_EQ(log.Snapshot().size(), after);
  EXPECT_FALSE(InternetCloseHandle(closed));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

}  // namespace
