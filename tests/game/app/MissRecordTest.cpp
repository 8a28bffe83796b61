// The miss record: each lookup that misses is recorded once per name with a count, the first miss of a
// name writes one log line, and the quiet probes of load-on-demand code are not misses.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "engine/core/LogFile.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "game/app/LocText.h"
#include "game/app/MissRecord.h"
#include "game/app/StartupValues.h"
#include "game/playui/TalkMgr.h"

namespace {

// One key, ZIS_COUNT, whose value asks for a number. Looking it up finds text, but formatting it
// with a string argument is a format miss named by the value "%i houses".
const char kStrings[] = "[string]\nID=ZIS_COUNT\nval=%i houses\n";

class MissRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random number keeps separate runs that share TempDir off each other's log file.
    path_ = std::filesystem::path(testing::TempDir()) / ("miss_" + std::to_string(std::random_device{}()) + ".log");
    ASSERT_TRUE(g_LogFile.Init(path_.c_str(), true, false));
    // Logging must be on for the first miss of a name to write its line. The second test's
    // empty-log check depends on this too.
    g_StartupValues.loggingOn = true;
    // Freed before loading, so strings left by an earlier test cannot answer a lookup here.
    g_GameInfo.Free();
    ASSERT_TRUE(g_GameInfo.Load(kStrings, static_cast<int32_t>(std::strlen(kStrings))));
    ASSERT_TRUE(g_MissRecord.Init());
  }
  void TearDown() override {
    // Shuts down in the reverse order of SetUp, stopping the record before the strings and the log
    // it reports into.
    g_MissRecord.Term();
    g_GameInfo.Free();
    g_StartupValues.loggingOn = false;
    g_LogFile.Term();
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }
  std::string Log() {
    std::ifstream in(path_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path path_;
};

TEST_F(MissRecordTest, RecordsEachKindOncePerNameAndLogsTheFirstMiss) {
  CZekImageSetMgr sets;
  // Three misses of one name make a single entry with count 3, and only one log line (checked
  // below).
  for (int i = 0; i < 3; ++i) EXPECT_EQ(sets.FindSet("PLAY_NOSUCHSET"), nullptr);
  // A missing set looked up for a frame is recorded as an image set miss under the set's name,
  // with number -1.
  EXPECT_EQ(sets.FindFrame("GAME_NOSUCHFRAMES", 7), nullptr);
  char text[64];
  GetLocText("ZIS_NOSUCHKEY", text, sizeof(text), "fallback");
  EXPECT_STREQ(text, "fallback");
  GetLocText("ZIS_COUNT", text, sizeof(text), "");  // present: no miss
  char out[kLocTextMax + 1];
  FormatLocText(out, "ZIS_COUNT", "seven");  // a text where a number is asked for
  EXPECT_STREQ(out, "%i houses");
  auto talks = std::make_unique<CTalkMgr>();
  EXPECT_EQ(talks->FindTopic("NoSuchTopic"), nullptr);
  ReportZekMiss(ZekMissKind::kFont, "Wingdings");

  // Entries come in the order of each name's first miss. The present ZIS_COUNT lookup adds none.
  const auto entries = g_MissRecord.GetEntries();
  struct Want {
    ZekMissKind kind;
    const char* name;
    int number;
    int count;
  };
  const Want kWant[] = {{ZekMissKind::kImageSet, "PLAY_NOSUCHSET", -1, 3},
                        {ZekMissKind::kImageSet, "GAME_NOSUCHFRAMES", -1, 1},
                        {ZekMissKind::kTextKey, "ZIS_NOSUCHKEY", -1, 1},
                        {ZekMissKind::kFormat, "%i houses", -1, 1},
                        {ZekMissKind::kTalkTopic, "NoSuchTopic", -1, 1},
                        {ZekMissKind::kFont, "Wingdings", -1, 1}};
  ASSERT_EQ(entries.size(), std::size(kWant));
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].kind, kWant[i].kind) << i;
    EXPECT_EQ(entries[i].name, kWant[i].name) << i;
    EXPECT_EQ(entries[i].number, kWant[i].number) << i;
    EXPECT_EQ(entries[i].count, kWant[i].count) << i;
  }
  const std::string log = Log();
  EXPECT_NE(log.find("Missing image set: PLAY_NOSUCHSET\n"), std::string::npos) << log;
  // find and rfind agree only when the name occurs exactly once in the whole log.
  EXPECT_EQ(log.find("PLAY_NOSUCHSET"), log.rfind("PLAY_NOSUCHSET")) << "one line per name";
  EXPECT_NE(log.find("Missing text: ZIS_NOSUCHKEY\n"), std::string::npos) << log;
}

TEST_F(MissRecordTest, ProbesAreNoMissesAndTermStopsRecording) {
  CZekImageSetMgr sets;
  // Peek calls are quiet probes: they record no entry and write no log line.
  EXPECT_EQ(sets.PeekSet("PLAY_PROBED"), nullptr);
  EXPECT_EQ(sets.PeekFrame("PLAY_PROBED", 1), nullptr);
  EXPECT_TRUE(g_MissRecord.GetEntries().empty());
  // After Term a real miss is neither recorded nor logged, so the log stays empty.
  g_MissRecord.Term();
  EXPECT_EQ(sets.FindSet("PLAY_AFTERTERM"), nullptr);
  EXPECT_TRUE(g_MissRecord.GetEntries().empty());
  EXPECT_EQ(Log(), "");
}

}  // namespace
