/*
 * Tests the leaderboard client end to end against a loopback HTTP server, and the form-value
 * helpers it relies on. The free-function tests cover three things: escaping form values to
 * backslash-octal, unescaping that leaves malformed escapes as text, and whole-key lookup in a
 * reply. The fixture first installs a hand-driven clock and starts the server. It then routes
 * outgoing connections to the server's port, initialises the post service and pins its host
 * rotation before creating the board. TearDown undoes these steps in reverse order. Each test
 * sends with AddScores or GetScores and polls until the status leaves kSent.
 */
#include "engine/net/ZekLeaderboard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackHttpServer.h"
#include "engine/net/ZekHostSource.h"
#include "engine/net/ZekNetClock.h"
#include "platform/Win32Net.h"

namespace {

using L = CZekLeaderboard;

const char kDomain[] = "scores.test";
const char kPath[] = "/ZekScores/board";

// Milliseconds returned by FakeNow once ZekNetSetClock installs it. Tests move time by adding to
// it, so time-outs are reached without real waiting.
std::atomic<int64_t> g_nowMs{0};
int64_t FakeNow() { return g_nowMs.load(); }

// Each case is escaped and then unescaped, proving the round trip. '&', '=', '[', ']', backslash
// and bytes of 0x7F and above become escapes, while '%', '+' and space pass through unchanged. For
// example, '&' becomes \046, its octal code.
TEST(FormValueTest, EscapesTheFormCharactersBackslashAndHighBytes) {
  struct Case {
    const char* value;
    const char* escaped;
  } cases[] = {
      {"Ann & Bo", "Ann \\046 Bo"},        {"a=b[1]", "a\\075b\\1331\\135"}, {"back\\slash", "back\\\\slash"},
      {"Zo\xC3\xAB", "Zo\\303\\253"},      {"\x7F", "\\177"},                {"100%+x y", "100%+x y"},
  };
  for (const Case& c : cases) {
    char out[64];
    ASSERT_TRUE(EscapeFormValue(c.value, out, sizeof out)) << c.value;
    EXPECT_STREQ(out, c.escaped) << c.value;
    char back[64];
    ASSERT_TRUE(UnescapeFormValue(out, back, sizeof back));
    EXPECT_STREQ(back, c.value);
  }
  // "a&b" escapes to six characters plus a terminator, which cannot fit in four bytes, so the call
  // reports failure instead of truncating.
  char small[4];
  EXPECT_FALSE(EscapeFormValue("a&b", small, sizeof small));
}

// A doubled backslash and a full three-digit octal escape become one byte. Escapes above \377,
// ones with a non-octal digit, \000, a lone trailing backslash and ones with only two digits are
// all copied unchanged.
TEST(FormValueTest, UnescapeKeepsWhatIsNotAnEscape) {
  struct Case {
    const char* value;
    const char* plain;
  } cases[] = {
      {"a\\\\b", "a\\b"}, {"\\075", "="}, {"\\400", "\\400"}, {"\\8ab", "\\8ab"}, {"\\000", "\\000"}, {"x\\", "x\\"},
      {"\\07", "\\07"},
  };
  for (const Case& c : cases) {
    char out[64];
    ASSERT_TRUE(UnescapeFormValue(c.value, out, sizeof out)) << c.value;
    EXPECT_STREQ(out, c.plain) << c.value;
  }
  char small[3];
  // "abc" needs four bytes with its terminator, so a three-byte buffer is refused.
  EXPECT_FALSE(UnescapeFormValue("abc", small, sizeof small));
}

TEST(FormValueTest, ReplyValuesMatchWholeKeysOnly) {
  // The reply mixes keys that end alike, a value with high bytes, an escaped value and a line end,
  // so each lookup below checks one matching rule.
  const char reply[] = "retval=ok&dailyrank[1]=3&rank[1]=9&name[1]=Zo\xC3\xAB\x80x&n[2]=a\\046b\r\nrest";
  char out[64];
  // A lookup matches the whole key. "rank[1]" finds 9, not the 3 that follows "dailyrank[1]".
  ASSERT_TRUE(GetReplyValue(reply, "rank[1]", out, sizeof out));
  EXPECT_STREQ(out, "9");
  ASSERT_TRUE(GetReplyValue(reply, "dailyrank[1]", out, sizeof out));
  EXPECT_STREQ(out, "3");
  ASSERT_TRUE(GetReplyValue(reply, "name[1]", out, sizeof out));
  EXPECT_STREQ(out, "Zo\xC3\xAB\x80x");
  // Values stop at '&' or at the line end and are unescaped, so n[2] yields "a&b".
  ASSERT_TRUE(GetReplyValue(reply, "n[2]", out, sizeof out));
  EXPECT_STREQ(out, "a&b");
  // "ank[1]" occurs only as the tail of longer keys, so it matches nothing.
  EXPECT_FALSE(GetReplyValue(reply, "ank[1]", out, sizeof out));
  EXPECT_FALSE(GetReplyValue(reply, "missing", out, sizeof out));
  // A key with an empty value counts as not found.
  EXPECT_FALSE(GetReplyValue("a=&b=1", "a", out, sizeof out));
  char tiny[2];
  // "ok" plus its terminator needs three bytes, so a two-byte buffer fails.
  EXPECT_FALSE(GetReplyValue(reply, "retval", tiny, sizeof tiny));
}

class LeaderboardTest : public ::testing::Test {
protected:
  void SetUp() override {
    g_nowMs = 9000000;
    ZekNetSetClock(FakeNow);
    ASSERT_TRUE(server.Start());
    server.ServeScoreBoard(kPath);
    PlatformNetMapToLoopback(server.Port());
    ASSERT_TRUE(service.Init());
    // Pinning the rotation's start server makes the host names the board posts to predictable
    // across runs.
    static_cast<CZekHostRotation*>(service.GetHostSource(kDomain, false))->SetStartServer(3);
    board.reset(new L);
    // The last two arguments reappear in the getscores request as partnerid p7 and channelid c9,
    // as the expected field list below shows.
    ASSERT_TRUE(board->Init(&service, kDomain, kPath, "tyco & co", "1.0", nullptr, nullptr, 0, "p7", "c9"));
  }
  void TearDown() override {
    board->Term();
    service.Term();
    PlatformNetMapToLoopback(0);
    server.Stop();
    ZekNetSetClock(nullptr);
  }
  // Polls every 5 ms while the status is kSent, for at most 4000 tries (about 20 s of real time),
  // and returns the last status. GetScores requests are polled through PollAddScores too.
  int Poll() {
    int status = board->PollAddScores();
    for (int i = 0; i < 4000 && status == L::kSent; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      status = board->PollAddScores();
    }
    return status;
  }
  // Scripts the next three requests the server receives to hang, so a request sent now stays in
  // flight.
  void Hang() {
    ScriptedReply r;
    r.kind = ScriptedReply::kHang;
    size_t before = server.Requests().size();
    for (int k = 1; k <= 3; ++k) server.SetReplyForRequest((int)before + k, r);
  }

  LoopbackHttpServer server;
  CZekServerPost service;
  std::unique_ptr<L> board;
};

TEST_F(LeaderboardTest, AddsScoresReadsRanksAndListsTheBoard) {
  int rank = -1, daily = -1;
  ASSERT_TRUE(board->AddScoreField(1, "name", "Zo\xC3\xAB & Bo"));
  ASSERT_TRUE(board->AddScoreFieldInt(1, "score", 500));
  ASSERT_TRUE(board->AddScoreFieldInt64(2, "score", 9000000000LL));
  ASSERT_TRUE(board->AddScoreField(2, "name", "[top]"));
  ASSERT_TRUE(board->AddScoreFieldBool(2, "expert", true));
  // Two rows go out in one request. The rank out-parameter is filled from the reply, while daily
  // keeps its -1.
  ASSERT_EQ(board->AddScores("daily", nullptr, 1, &rank, 0, &daily), L::kSent);
  EXPECT_EQ(Poll(), L::kDone);
  EXPECT_EQ(rank, 2);
  EXPECT_EQ(daily, -1);
  // After a completed add the post body is empty, so fields do not carry into the next request.
  EXPECT_STREQ(board->GetPostBody(), "");

  // The listing puts the entry with score 9000000000 at row 1, ahead of the row with 500. Values
  // survive escaping both ways.
  ASSERT_EQ(board->GetScores("daily", 1, 20, nullptr), L::kSent);
  EXPECT_EQ(Poll(), L::kDone);
  char name[64];
  ASSERT_TRUE(board->GetReplyString(2, "name", name, sizeof name));
  EXPECT_STREQ(name, "Zo\xC3\xAB & Bo");
  ASSERT_TRUE(board->GetReplyString(1, "name", name, sizeof name));
  EXPECT_STREQ(name, "[top]");
  EXPECT_EQ(board->GetReplyInt64(1, "score", 0), 9000000000LL);
  EXPECT_EQ(board->GetReplyInt(2, "score", 0), 500);
  EXPECT_TRUE(board->GetReplyBool(1, "expert", false));
  // A row the reply lacks yields the caller's default, here -7.
  EXPECT_EQ(board->GetReplyInt(3, "score", -7), -7);

  // ScoreRequests returns the decoded field pairs of each request in sending order: [0] is the
  // add, [1] is the listing.
  auto requests = server.ScoreRequests();
  ASSERT_EQ(requests.size(), 2u);
  std::vector<std::pair<std::string, std::string>> expected = {
      {"action", "getscores"}, {"board", "daily"},   {"game", "tyco & co"}, {"version", "1.0"},
      {"region", "northamerica"}, {"language", "english"}, {"start", "1"}, {"end", "20"},
      {"partnerid", "p7"},     {"channelid", "c9"},
  };
  EXPECT_EQ(requests[1], expected);
  // The first field of the add request arrives with its '&' and high bytes restored.
  EXPECT_EQ(requests[0][0], (std::pair<std::string, std::string>("name[1]", "Zo\xC3\xAB & Bo")));
}

TEST_F(LeaderboardTest, RefusesEmptyBusyAndBadRequests) {
  EXPECT_EQ(board->AddScores("daily", nullptr, 1, nullptr, 0, nullptr), L::kNothingToSend);
  EXPECT_EQ(board->PollAddScores(), L::kNoRequest);
  // A start of 0, a start after the end, and an 1100-character board name are each refused as
  // kBadBoard before anything is sent.
  EXPECT_EQ(board->GetScores("daily", 0, 5, nullptr), L::kBadBoard);
  EXPECT_EQ(board->GetScores("daily", 5, 4, nullptr), L::kBadBoard);
  EXPECT_EQ(board->GetScores(std::string(1100, 'b').c_str(), 1, 5, nullptr), L::kBadBoard);
  // Row 0, an empty field name and a 98305-character value are refused.
  EXPECT_FALSE(board->AddScoreField(0, "name", "x"));
  EXPECT_FALSE(board->AddScoreField(1, "", "x"));
  EXPECT_FALSE(board->AddScoreField(1, "name", std::string(98305, 'v').c_str()));
  // Filling the body: the field that no longer fits is refused whole.
  std::string big(90000, 'v');
  int added = 0;
  while (board->AddScoreField(added + 1, "f", big.c_str())) ++added;
  // Two 90000-byte values fit and a third does not, so the body limit lies between those sizes.
  EXPECT_EQ(added, 2);
  std::string body = board->GetPostBody();
  // The body still ends with the separator after the second field, showing nothing of the refused
  // third was appended.
  EXPECT_EQ(body.back(), '&');
  board->ClearScoreFields();

  // The hang keeps the next request in flight, so the busy checks below meet a running request.
  Hang();
  ASSERT_TRUE(board->AddScoreFieldInt(1, "score", 1));
  ASSERT_EQ(board->AddScores("daily", nullptr, 1, nullptr, 0, nullptr), L::kSent);
  EXPECT_EQ(board->AddScores("daily", nullptr, 1, nullptr, 0, nullptr), L::kBusy);
  EXPECT_EQ(board->GetScores("daily", 1, 5, nullptr), L::kBusy);
  EXPECT_EQ(board->PollAddScores(), L::kSent);
  EXPECT_EQ(board->CancelRequest(), L::kCancelled);
  // The first cancel ends the request, so the second finds nothing to cancel.
  EXPECT_EQ(board->CancelRequest(), L::kNoRequest);
  // A board that never ran Init answers kNotInitialised rather than touching the service.
  L idle;
  EXPECT_EQ(idle.CancelRequest(), L::kNotInitialised);
  EXPECT_EQ(idle.PollAddScores(), L::kNotInitialised);
  EXPECT_EQ(idle.GetScores("daily", 1, 5, nullptr), L::kNotInitialised);
}

TEST_F(LeaderboardTest, PollReportsEveryEnding) {
  struct Case {
    const char* what;
    std::string body;
    int status;
    ScriptedReply::Kind kind;
    int delayMs;
    int advanceSeconds;
    int expected;
  } cases[] = {
      {"timed out", "", 200, ScriptedReply::kHang, 0, 91, L::kCancelled},
      {"failed check", "error", 200, ScriptedReply::kWhole, 0, 0, L::kFailed},
      {"all failed later", "", 500, ScriptedReply::kWhole, 300, 5, L::kAllFailed},
      {"all failed at once", "", 500, ScriptedReply::kWhole, 0, 0, L::kAllFailedAtOnce},
  };
  // Each case scripts the three requests that follow. When advanceSeconds is set, the clock moves
  // only after the first request has arrived. A hang plus 91 seconds ends as kCancelled, and a 200
  // reply of "error" fails the check. 500 replies delayed 300 ms with 5 seconds added end as
  // kAllFailed, while immediate 500 replies end as kAllFailedAtOnce.
  for (const Case& c : cases) {
    ScriptedReply r;
    r.body = c.body;
    r.status = c.status;
    r.kind = c.kind;
    r.delayMs = c.delayMs;
    size_t before = server.Requests().size();
    for (int k = 1; k <= 3; ++k) server.SetReplyForRequest((int)before + k, r);
    ASSERT_EQ(board->GetScores("daily", 1, 5, nullptr), L::kSent) << c.what;
    if (c.advanceSeconds) {
      ASSERT_TRUE(server.WaitForRequests(before + 1));
      g_nowMs += c.advanceSeconds * 1000LL;
    }
    EXPECT_EQ(Poll(), c.expected) << c.what;
    // The ending persists: polling again reports the same status.
    EXPECT_EQ(board->PollAddScores(), c.expected) << c.what;
    // Even after an ending, CancelRequest returns kCancelled, and the next case's GetScores is
    // accepted as kSent.
    EXPECT_EQ(board->CancelRequest(), L::kCancelled);
  }
}

TEST_F(LeaderboardTest, OfflineCopyRoundTripsThroughASettingsFile) {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "zek_leaderboard_offline";
  // The folder is emptied first so a file left by an earlier run cannot satisfy the load.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::string file = (folder / "TycoramaFramewick.ini").string();
  ASSERT_TRUE(board->AddScoreField(1, "name", "Ann & Bo"));
  ASSERT_TRUE(board->AddScoreFieldInt(1, "completiontime", 4321));
  ASSERT_TRUE(board->SaveOffline("Scores0", file.c_str(), "Misc"));

  std::unique_ptr<L> other(new L);
  // A second board, created without partner or channel ids, reads back what the first saved.
  ASSERT_TRUE(other->Init(&service, kDomain, kPath, "tyco & co", "1.0", nullptr, nullptr, 0, nullptr, nullptr));
  // Key and section names here differ from the save only in case, and the load still succeeds.
  ASSERT_TRUE(other->LoadOffline("scores0", file.c_str(), "MISC"));
  char name[32];
  ASSERT_TRUE(other->GetReplyString(1, "name", name, sizeof name));
  EXPECT_STREQ(name, "Ann & Bo");
  EXPECT_EQ(other->GetReplyInt(1, "completiontime", 0), 4321);
  // An absent key fails the load and leaves the reply text empty, replacing the rows loaded just
  // before.
  EXPECT_FALSE(other->LoadOffline("Scores1", file.c_str(), "Misc"));
  EXPECT_STREQ(other->GetReplyText(), "");
  other->Term();
  std::filesystem::remove_all(folder);
}

}  // namespace
