/*
 * Checks that CZekCheckINetConn tells whether an address answers, by driving each check through
 * Init, polling GetState and ending with Term. PlatformNetMapToLoopback sends the address to a
 * chosen loopback port, so each test decides what waits there: a listener, a closed port, or a
 * listener whose backlog is full. A check starts as kStateRunning and ends as kStateConnected or
 * kStateNotConnected, and Term returns it to kStateNotInitialised. The tests therefore depend on
 * Init before GetState and on Term before the next Init.
 */
#include "engine/net/ZekCheckINetConn.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/LoopbackFullListener.h"
#include "platform/LoopbackSocket.h"
#include "platform/Win32Net.h"

namespace {

using C = CZekCheckINetConn;

const char kAddress[] = "http://www.scores.test/";

// Polls every 5 ms, up to 4000 times (about 20 s), while the check is running, and returns the
// last state seen, so a check that never ends shows up as kStateRunning instead of hanging the
// test.
int WaitEnded(C& check) {
  int state = check.GetState();
  for (int i = 0; i < 4000 && state == C::kStateRunning; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    state = check.GetState();
  }
  return state;
}

class CheckINetConnTest : public ::testing::Test {
protected:
  // Clears the mapping so that a later test does not inherit this test's port.
  void TearDown() override { PlatformNetMapToLoopback(0); }
};

TEST_F(CheckINetConnTest, ListeningPortConnectsAndClosedPortDoesNot) {
  WORD port = 0;
  LOOPBACK_SOCKET listener = LoopbackListen(&port);
  ASSERT_NE(listener, LOOPBACK_INVALID_SOCKET);
  PlatformNetMapToLoopback(port);
  C check;
  ASSERT_TRUE(check.Init(kAddress, 10));
  // A second Init while a check is active is refused.
  EXPECT_FALSE(check.Init(kAddress, 10));
  EXPECT_EQ(WaitEnded(check), C::kStateConnected);
  EXPECT_EQ(check.GetState(), C::kStateConnected);
  check.Term();
  LoopbackClose(listener);

  // The port is free again once its listener has closed: nothing answers there.
  PlatformNetMapToLoopback(port);
  ASSERT_TRUE(check.Init(kAddress, 10));
  EXPECT_EQ(WaitEnded(check), C::kStateNotConnected);
  check.Term();
  EXPECT_EQ(check.GetState(), C::kStateNotInitialised);
}

TEST_F(CheckINetConnTest, SilentAddressRunsUntilTheTimeOut) {
  WORD port = 0;
  std::vector<LOOPBACK_SOCKET> fillers;
  // Every filler connection sits in the listener's backlog, so a new connection gets no answer,
  // neither accepted nor refused, and only the one-second time-out ends the check.
  LOOPBACK_SOCKET listener = LoopbackListenWithFullBacklog(&port, &fillers);
  ASSERT_NE(listener, LOOPBACK_INVALID_SOCKET);
  PlatformNetMapToLoopback(port);
  C check;
  ASSERT_TRUE(check.Init(kAddress, 1));
  EXPECT_EQ(check.GetState(), C::kStateRunning);
  EXPECT_EQ(WaitEnded(check), C::kStateNotConnected);
  check.Term();

  // Term does not wait for an answer that never comes.
  ASSERT_TRUE(check.Init(kAddress, 600));
  // With a time-out of 600, the check is still running after 100 ms, which is the state Term has
  // to cut short.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(check.GetState(), C::kStateRunning);
  check.Term();
  EXPECT_EQ(check.GetState(), C::kStateNotInitialised);
  for (LOOPBACK_SOCKET s : fillers) LoopbackClose(s);
  LoopbackClose(listener);
}

TEST_F(CheckINetConnTest, InitRefusesBadArguments) {
  C check;
  EXPECT_FALSE(check.Init(nullptr, 5));
  EXPECT_FALSE(check.Init("", 5));
  // A time-out of zero is refused, just as a null or empty address is.
  EXPECT_FALSE(check.Init(kAddress, 0));
  EXPECT_EQ(check.GetState(), C::kStateNotInitialised);
}

}  // namespace
