/*
 * Tests how host names of the form "try<t>.srv<s>.<domain>" are chosen. CZekHostRotation picks one
 * from a start server, the last two hosts the caller used, and a remembered good host and failed
 * host. It wraps from server 12 to server 1 and must not disturb the game's random sequence.
 * CZekFixedHost always gives back its one host.
 */
#include "engine/net/ZekHostSource.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/WinRand.h"

namespace {

const char kDomain[] = "scores.test";

// For example, Host(2, 5) gives "try2.srv5.scores.test".
std::string Host(int t, int s) { return "try" + std::to_string(t) + ".srv" + std::to_string(s) + "." + kDomain; }

TEST(HostRotationTest, ChoosesHostsFromHistoryAndRemembered) {
  struct Case {
    const char* what;
    int startServer;
    std::string last, before, good, failed;
    std::string expected;
  } cases[] = {
      {"first attempt, nothing remembered", 5, "", "", "", "", Host(1, 5)},
      {"second attempt after a failed first", 5, Host(1, 5), "", "", Host(1, 5), Host(2, 5)},
      {"third attempt skips both used tries", 5, Host(2, 5), Host(1, 5), "", Host(2, 5), Host(3, 5)},
      {"first attempt after the start server failed", 5, "", "", "", Host(3, 5), Host(1, 6)},
      {"all three tries used moves to the next server", 5, Host(2, 5), Host(3, 5), "", Host(1, 5), Host(1, 6)},
      {"after server 12 comes server 1", 12, "", "", "", Host(1, 12), Host(1, 1)},
      {"good host first", 5, "", "", Host(2, 5), "", Host(2, 5)},
      {"good host differs from the last", 5, Host(1, 5), "", Host(3, 7), "", Host(3, 7)},
      {"good host already used by this record", 5, Host(2, 5), "", Host(2, 5), "", Host(1, 5)},
      {"failed host on another server is no obstacle", 5, Host(1, 5), "", "", Host(2, 9), Host(2, 5)},
  };
  // A fresh rotation is built for each case. For example, with start server 5, tries 2 and 3 used
  // last and try 1 failed, every try of server 5 is spent, so the rotation moves to try1.srv6.
  for (const Case& c : cases) {
    CZekHostRotation rotation;
    ASSERT_TRUE(rotation.Init(kDomain));
    rotation.SetStartServer(c.startServer);
    if (!c.good.empty()) rotation.SetGoodHost(c.good.c_str());
    if (!c.failed.empty()) rotation.SetFailedHost(c.failed.c_str());
    const char* host = rotation.GetHost(c.last.c_str(), c.before.c_str());
    ASSERT_NE(host, nullptr) << c.what;
    EXPECT_EQ(host, c.expected) << c.what;
  }
}

// Setting the failed host clears an equal good host, and setting the good host clears an equal
// failed host. GetHost with no history then returns the good host.
TEST(HostRotationTest, GoodAndFailedHostOnTheSameTryCancelEachOther) {
  CZekHostRotation rotation;
  ASSERT_TRUE(rotation.Init(kDomain));
  rotation.SetStartServer(4);
  rotation.SetGoodHost(Host(2, 4).c_str());
  rotation.SetFailedHost(Host(2, 4).c_str());
  EXPECT_STREQ(rotation.GetGoodHost(), "");
  EXPECT_EQ(rotation.GetFailedHost(), Host(2, 4));
  rotation.SetGoodHost(Host(2, 4).c_str());
  EXPECT_STREQ(rotation.GetFailedHost(), "");
  EXPECT_EQ(rotation.GetHost(nullptr, nullptr), Host(2, 4));
}

TEST(HostRotationTest, StartServerIsInRangeAndLeavesTheGameSequenceAlone) {
  // Seeding with 77 and drawing four numbers records the expected sequence. Reseeding and calling
  // Init between the first draw and the others must not change what the game draws next.
  WinSrand(77);
  int expected[4];
  for (int& v : expected) v = WinRand();
  WinSrand(77);
  int got[4];
  got[0] = WinRand();
  CZekHostRotation rotation;
  ASSERT_TRUE(rotation.Init(kDomain));
  for (int i = 1; i < 4; ++i) got[i] = WinRand();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], expected[i]);
  EXPECT_GE(rotation.GetStartServer(), 1);
  EXPECT_LE(rotation.GetStartServer(), 12);
}

TEST(HostRotationTest, ParsesTryAndServerAndRefusesEmptyDomain) {
  int t = -1, s = -1;
  // "try3.srv11" parses as try 3 and server 11. A host without those parts parses as 0 and 0.
  CZekHostRotation::ParseHost("try3.srv11.scores.test", &t, &s);
  EXPECT_EQ(t, 3);
  EXPECT_EQ(s, 11);
  CZekHostRotation::ParseHost("scores.test", &t, &s);
  EXPECT_EQ(t, 0);
  EXPECT_EQ(s, 0);
  CZekHostRotation rotation;
  EXPECT_FALSE(rotation.Init(""));
  EXPECT_EQ(rotation.GetHost(nullptr, nullptr), nullptr);
  // The fixed host comes back even when it is the failed host and also both recent hosts.
  CZekFixedHost fixed;
  ASSERT_TRUE(fixed.Init("post.scores.test"));
  fixed.SetFailedHost("post.scores.test");
  EXPECT_STREQ(fixed.GetHost("post.scores.test", "post.scores.test"), "post.scores.test");
}

}  // namespace
