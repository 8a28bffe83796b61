// Uploads and downloads of a score table against the loopback score board.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/ZekUtil.h"
#include "engine/net/ZekLeaderboard.h"
#include "engine/net/ZekServerPost.h"
#include "engine/net/ZekHostSource.h"
#include "engine/net/LoopbackHttpServer.cpp"  // NOLINT(bugprone-suspicious-include): the shared loopback server
#include "game/app/GameMgr.h"
#include "game/app/GameOptions.h"
#include "game/app/LocalScores.h"
#include "game/app/StartupValues.h"
#include "game/app/HighScoreMgr.h"
#include "platform/Win32Net.h"
#include "platform/Win32Time.h"

namespace {

// One day in the manager's time units; a game ended two of these ago is too old for the daily
// board.
constexpr int64_t kDay = CHighScoreMgr::kOneDay;

typedef std::vector<std::pair<std::string, std::string>> Fields;

// Returns the value of the first field with this name, or "<missing>" so absent fields compare as
// text.
std::string Field(const Fields& fields, const std::string& name) {
  for (const auto& f : fields) {
    if (f.first == name) return f.second;
  }
  return "<missing>";
}

class HighScoreUploadTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A fixed fake system time keeps now the same across runs, so entry ages measured from it are
    // exact.
    SYSTEMTIME st{};
    st.wYear = 2022;
    st.wMonth = 6;
    st.wDay = 15;
    st.wHour = 12;
    PlatformSetFakeSystemTime(&st);
    now = GetSystemTimeAsInt64();
    ASSERT_TRUE(server.Start());
    // The score board answers on this path, and network calls are mapped to the loopback server's
    // port.
    server.ServeScoreBoard("/ZekLeaderBoard1Servlet/ZekLeaderBoard1Servlet");
    PlatformNetMapToLoopback(server.Port());
    ASSERT_TRUE(g_ServerPost.Init());
    static_cast<CZekHostRotation*>(g_ServerPost.GetHostSource(g_StartupValues.scoreHost, false))->SetStartServer(3);
    ASSERT_TRUE(mgr.Init("casual_2", 0, 25));
    // Values the posted rows carry; numScoreSubmits grows by one for each row posted.
    g_GameOptions.numRuns = 7;
    g_GameOptions.numScoreSubmits = 40;
    g_pNewestScoreEntry = nullptr;
    // Clears the newest-entry pointer and rank slots that an upload fills in.
    g_nDailyRankSlot = g_nAllTimeRankSlot = -1;
  }
  void TearDown() override {
    mgr.Term();
    g_ServerPost.Term();
    PlatformNetMapToLoopback(0);
    server.Stop();
    PlatformSetFakeSystemTime(nullptr);
    g_pNewestScoreEntry = nullptr;
  }
  // Polls until the manager is no longer pending, within a bound of real time (the posts run on the
  // post service's own thread).
  static int PollUntilEnded(CHighScoreMgr& scores) {
    // Returns kPollPending only if 20 seconds pass without an end; yield lets the post thread run
    // between polls.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int result = scores.PollServer();
    while (result == CHighScoreMgr::kPollPending && std::chrono::steady_clock::now() < end) {
      std::this_thread::yield();
      result = scores.PollServer();
    }
    return result;
  }
  int PollUntilEnded() { return PollUntilEnded(mgr); }
  void Add(const char* name, int time, int64_t endedAgo, int daily = 0, int allTime = 0, const char* guid = "{G}") {
    // Program start is 5000 units before now; the game starts 100 units before it ends, and ends
    // endedAgo before now.
    ASSERT_TRUE(mgr.AddEntry(name, time, 1, 2, guid, "{I}", now - 5000, now - endedAgo - 100, now - endedAgo, daily,
                             allTime));
  }
  CHighScoreEntry* Find(const char* name) {
    for (int i = 0; i < mgr.GetCount(); ++i) {
      if (std::string(mgr.GetEntry(i)->name) == name) return mgr.GetEntry(i);
    }
    return nullptr;
  }
  // The add-scores request sent to a board.
  Fields Request(const std::string& board) {
    // Returns the first recorded add-scores request for the board, or no fields if none was sent.
    for (const Fields& r : server.ScoreRequests()) {
      if (Field(r, "board") == board) return r;
    }
    return {};
  }

  int64_t now = 0;
  LoopbackHttpServer server;
  CHighScoreMgr mgr;
};

TEST_F(HighScoreUploadTest, DailyTakesOnlyRecentGamesAndTheDefaultNameIsNeverPosted) {
  ASSERT_GT(now, 0);
  // Old ended two days ago, outside the daily board; the default-named entry is never sent; Tried
  // already has three posts and is passed over.
  Add("Old", 300, 2 * kDay);
  Add("Vantrel", 100, 0);
  Add("Mine", 200, 0, 0, 0, "{NEWEST}");
  Add("Tried", 50, 0, 3, 3);
  g_pNewestScoreEntry = Find("Mine");
  ASSERT_TRUE(mgr.BeginPutEntriesToServer());
  EXPECT_TRUE(mgr.IsPutting());
  EXPECT_EQ(PollUntilEnded(), CHighScoreMgr::kPollDone);
  EXPECT_FALSE(mgr.IsPutting());

  Fields daily = Request("casual_2_daily");
  // The daily request holds only Mine, carrying 40, the counter before this upload.
  EXPECT_EQ(Field(daily, "name[1]"), "Mine");
  EXPECT_EQ(Field(daily, "name[2]"), "<missing>");
  EXPECT_EQ(Field(daily, "numruns[1]"), "7");
  EXPECT_EQ(Field(daily, "numscoresubmits[1]"), "40");
  EXPECT_EQ(Field(daily, "gameguid[1]"), "{NEWEST}");
  Fields allTime = Request("casual_2_alltime");
  EXPECT_EQ(Field(allTime, "name[1]"), "Mine");
  EXPECT_EQ(Field(allTime, "name[2]"), "Old");
  EXPECT_EQ(Field(allTime, "name[3]"), "<missing>");
  // The counter rises once per posted row: 40 for the daily row, then 41 and 42 for the two
  // all-time rows, ending at 43.
  EXPECT_EQ(Field(allTime, "numscoresubmits[1]"), "41");
  EXPECT_EQ(Field(allTime, "numscoresubmits[2]"), "42");
  EXPECT_EQ(Field(allTime, "completiontime[2]"), "300");

  EXPECT_EQ(Find("Old")->successfulpostsdaily, 1) << "too old for the daily board: one try used";
  EXPECT_EQ(Find("Old")->successfulpostsalltime, 1);
  EXPECT_EQ(Find("Mine")->successfulpostsdaily, 1);
  EXPECT_EQ(Find("Mine")->successfulpostsalltime, 1);
  EXPECT_EQ(Find("Vantrel")->successfulpostsdaily, 0);
  EXPECT_EQ(Find("Tried")->successfulpostsdaily, 3);
  EXPECT_EQ(g_GameOptions.numScoreSubmits, 43);
  EXPECT_EQ(g_nDailyRankSlot, 1) << "the rank of the latest game's entry";
}

TEST_F(HighScoreUploadTest, AnEntryIsPostedAtMostThreeTimes) {
  Add("Ann", 100, 0);
  // Each upload sends one request per board until the counts reach three; the fourth has nothing
  // to send and returns kPollIdle.
  for (int upload = 1; upload <= 4; ++upload) {
    size_t before = server.ScoreRequests().size();
    ASSERT_TRUE(mgr.BeginPutEntriesToServer());
    int result = PollUntilEnded();
    if (upload <= 3) {
      EXPECT_EQ(result, CHighScoreMgr::kPollDone) << upload;
      EXPECT_EQ(server.ScoreRequests().size(), before + 2) << upload;
    } else {
      EXPECT_EQ(result, CHighScoreMgr::kPollIdle) << "nothing left to send";
      EXPECT_EQ(server.ScoreRequests().size(), before);
    }
  }
  EXPECT_EQ(mgr.GetEntry(0)->successfulpostsdaily, 3);
  EXPECT_EQ(mgr.GetEntry(0)->successfulpostsalltime, 3);
}

// Which boards got a request and how each ended decide the outcome and the counts.
TEST_F(HighScoreUploadTest, PollServerIsDoneOnlyWhenEachBoardIsDone) {
  struct Case {
    const char* what;
    int64_t endedAgo;
    int allTimePosts;
    bool serverFails;
    int expected;
    int dailyPosts, allTimePostsAfter;
  };
  // An entry ended two days ago skips the daily board yet its daily count rises, and three
  // all-time posts skip the all-time board; a sent board's count rises only if its request
  // succeeds, and any failure makes the result kPollFailed.
  const Case cases[] = {
      {"done/done", 0, 0, false, CHighScoreMgr::kPollDone, 1, 1},
      {"done/none", 0, 3, false, CHighScoreMgr::kPollDone, 1, 3},
      {"none/done", 2 * kDay, 0, false, CHighScoreMgr::kPollDone, 1, 1},
      {"failed/none", 0, 3, true, CHighScoreMgr::kPollFailed, 0, 3},
      {"none/failed", 2 * kDay, 0, true, CHighScoreMgr::kPollFailed, 1, 0},
      {"failed/failed", 0, 0, true, CHighScoreMgr::kPollFailed, 0, 0},
  };
  for (const Case& c : cases) {
    ScriptedReply reply;
    // Any path the board does not serve gets status 500.
    reply.status = 500;
    server.SetReply(reply);
    // Moving the board elsewhere leaves every request to the failing default reply.
    server.ServeScoreBoard(c.serverFails ? "/elsewhere" : "/ZekLeaderBoard1Servlet/ZekLeaderBoard1Servlet");
    mgr.ClearEntries();
    g_GameOptions.numScoreSubmits = 0;
    Add("Ann", 100, c.endedAgo, 0, c.allTimePosts);
    ASSERT_TRUE(mgr.BeginPutEntriesToServer()) << c.what;
    EXPECT_EQ(PollUntilEnded(), c.expected) << c.what;
    EXPECT_EQ(mgr.GetEntry(0)->successfulpostsdaily, c.dailyPosts) << c.what;
    EXPECT_EQ(mgr.GetEntry(0)->successfulpostsalltime, c.allTimePostsAfter) << c.what;
    // After CancelServer neither client has a request outstanding.
    mgr.CancelServer();
    EXPECT_EQ(mgr.GetDailyClient()->PollAddScores(), CZekLeaderboard::kNoRequest) << c.what;
    EXPECT_EQ(mgr.GetAllTimeClient()->PollAddScores(), CZekLeaderboard::kNoRequest) << c.what;
  }
}

TEST_F(HighScoreUploadTest, DownloadFillsTheTableFromTheBoard) {
  // Twenty-two entries with "&" and "=" in their names go to both boards, with times 1001 to 1022.
  for (int i = 1; i <= 22; ++i) Add(("P&=" + std::to_string(i)).c_str(), 1000 + i, 0);
  ASSERT_TRUE(mgr.BeginPutEntriesToServer());
  ASSERT_EQ(PollUntilEnded(), CHighScoreMgr::kPollDone);

  CHighScoreMgr view;
  // A separate manager reads the all-time board with capacity 20, so only 20 of the 22 rows are
  // kept.
  ASSERT_TRUE(view.Init("casual_2_alltime", 0, 20));
  ASSERT_TRUE(view.BeginGetEntriesFromServer());
  EXPECT_FALSE(view.BeginPutEntriesToServer()) << "one request at a time";
  const int result = PollUntilEnded(view);
  EXPECT_EQ(result, CHighScoreMgr::kPollDone);
  ASSERT_EQ(view.GetCount(), 20);
  EXPECT_EQ(std::string(view.GetEntry(0)->name).substr(0, 3), "P&=");
  // Downloaded rows start with no post counts; workersemployed 1 is the value Add sent.
  EXPECT_EQ(view.GetEntry(0)->successfulpostsdaily, 0);
  EXPECT_EQ(view.GetEntry(0)->workersemployed, 1);
  view.Term();
}

TEST_F(HighScoreUploadTest, DownloadReadsMissingFieldsAsZeroAndCutsOversizedTexts) {
  ScriptedReply reply;
  reply.scramble = true;
  // With the board moved below, every request gets this scripted body; the escapes \046 and \075
  // in the first name come back as "&" and "=".
  reply.body = "retval=ok&name[1]=A\\046B\\075&completiontime[1]=50&name[2]=Solo&name[3]=" + std::string(5000, 'x') +
               "&completiontime[3]=99999999999&gameguid[3]=" + std::string(300, 'g') +
               "&name[4]=0zero&completiontime[4]=1&name[5]=Neg&completiontime[5]=-3&name[0]=Zero&name[21]=Late";
  server.SetReply(reply);
  server.ServeScoreBoard("/elsewhere");
  CHighScoreMgr view;
  ASSERT_TRUE(view.Init("casual_2_daily", 0, 20));
  ASSERT_TRUE(view.BeginGetEntriesFromServer());
  const int result = PollUntilEnded(view);
  ASSERT_EQ(result, CHighScoreMgr::kPollDone);
  // Index 0, index 21 past capacity 20, the name starting with a digit and the negative time are
  // dropped, leaving rows 1, 2 and 3.
  ASSERT_EQ(view.GetCount(), 3);
  // Solo has no time, which reads as 0, so it sorts first; its other missing fields also read as
  // zero.
  EXPECT_STREQ(view.GetEntry(0)->name, "Solo");
  EXPECT_EQ(view.GetEntry(0)->completiontime, 0);
  EXPECT_EQ(view.GetEntry(0)->workersemployed, 0);
  EXPECT_EQ(view.GetEntry(0)->gameend, 0);
  EXPECT_STREQ(view.GetEntry(1)->name, "A&B=");
  // The 5000-character name is cut to 31, the time is clamped to INT32_MAX and the 300-character
  // guid is cut to 63.
  EXPECT_EQ(std::string(view.GetEntry(2)->name), std::string(31, 'x'));
  EXPECT_EQ(view.GetEntry(2)->completiontime, INT32_MAX);
  EXPECT_EQ(std::string(view.GetEntry(2)->gameguid), std::string(63, 'g'));
  view.Term();
}

}  // namespace
