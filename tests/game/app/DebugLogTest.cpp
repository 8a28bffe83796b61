/*
 * Tests DebugPrintf against a log file opened anew in the test temp directory for each case.
 * Output appears only while g_StartupValues.loggingOn is set, and it is written exactly as
 * formatted and cut to kDebugLineMax characters.
 */
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "engine/core/LogFile.h"
#include "game/app/DebugLog.h"
#include "game/app/StartupValues.h"

namespace {

class DebugLogTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A random suffix keeps concurrent runs in the same temp directory apart.
    path_ = std::filesystem::path(testing::TempDir()) / ("debuglog_" + std::to_string(std::random_device{}()) + ".log");
    ASSERT_TRUE(g_LogFile.Init(path_.c_str(), true, false));
    g_StartupValues.loggingOn = true;
  }
  void TearDown() override {
    g_StartupValues.loggingOn = false;
    g_LogFile.Term();
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }
  std::string Contents() {
    std::ifstream in(path_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path path_;
};

TEST_F(DebugLogTest, WritesTheFormattedLineUnchanged) {
  // "100%s%n" is an argument, not format, so it must appear as is; the 64-bit value checks a wide
  // argument.
  DebugPrintf("CGameMgr::Init() - %s %i %" PRId64 "\n", "100%s%n", 7, int64_t{5000000000});
  EXPECT_EQ("CGameMgr::Init() - 100%s%n 7 5000000000\n", Contents());
}

TEST_F(DebugLogTest, NothingWhileLoggingIsOff) {
  g_StartupValues.loggingOn = false;
  DebugPrintf("hidden %d\n", 1);
  EXPECT_EQ("", Contents());
}

TEST_F(DebugLogTest, LongLineIsCutAt511Characters) {
  std::string line(600, 'x');
  DebugPrintf("%s\n", line.c_str());
  // 600 x's and the newline shrink to kDebugLineMax x's; the newline falls past the cut too.
  EXPECT_EQ(std::string(kDebugLineMax, 'x'), Contents());
}

}  // namespace
