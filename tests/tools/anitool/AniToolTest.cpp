// The ANI text form: compile, dump and compile again give the same bytes; the engine reads what the tool
// writes; damaged files are refused by the dump; the tool's command line on the game's sources.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AniText.h"
#include "engine/core/RezMgr.h"
#include "engine/graphics/SceneFixture.h"
#include "engine/graphics/ZekAniItem.h"
#include "engine/graphics/ZekAniMgr.h"
#include "engine/graphics/ZekLogicMgr.h"
#include "engine/graphics/ZekSprite.h"

namespace {

namespace fs = std::filesystem;

// Text that tests the edges of the format: the 32-bit maximum in head, 16-bit extremes (65535,
// 32767, -32768) and negatives in a frame, and the escapes \x01, \\, \x80 and \x20. The first
// frame value goes with the sound list after "|": frames starting 3 and 2 carry sounds, the frame
// starting 0 has none. The C++ literal doubles each backslash, so the text itself holds \x01, not
// byte 1.
const char* const kTricky =
    "head 1 4294967295\n"
    "flags 7\n"
    "tail 2 3 4\n"
    "name odd \\x01name\\\\ with blanks\n"
    "frame 3 -1 65535 2 -5 32767 -32768 -3 4 9 | BELL KNOCK!DING\\x80RING\n"
    "frame 2 1 0 0 0 0 0 0 0 0 | \\x20LEAD\n"
    "frame 0 7 6 0 0 1 0 0 0 0\n";

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Nine texts: the tricky one, a file holding only a name, and seven game sources read from the
// ANI_SOURCES folder.
std::vector<std::string> Sources() {
  std::vector<std::string> texts{kTricky, "name EMPTY\n"};
  for (const char* n : {"CYCLE50", "CYCLE75", "CYCLE100", "CYCLE200", "FORWARD100", "FORWARD125", "PRIME"})
    texts.push_back(ReadText(fs::path(ANI_SOURCES) / (std::string(n) + ".txt")));
  return texts;
}

// Dump must be a fixed point. The first dump may word a hand-written source differently, but
// compiling it gives the same bytes, and dumping those bytes gives the same text again.
TEST(AniToolTest, CompileDumpCompileGivesTheSameBytes) {
  for (const std::string& text : Sources()) {
    // Labels any failure with the first 40 characters of the source that caused it.
    SCOPED_TRACE(text.substr(0, 40));
    std::vector<uint8_t> first, second;
    std::string error, dumped, dumpedAgain;
    ASSERT_TRUE(anitext::Compile(text, &first, &error)) << error;
    ASSERT_TRUE(anitext::Dump(first, &dumped, &error)) << error;
    ASSERT_TRUE(anitext::Compile(dumped, &second, &error)) << error;
    EXPECT_EQ(first, second);
    ASSERT_TRUE(anitext::Dump(second, &dumpedAgain, &error));
    EXPECT_EQ(dumped, dumpedAgain);
  }
}

// Reading the compiled bytes back fixes the order of the ten frame values: flag, command,
// condition, moveMode, frameArg, duration, result, x, y, spare.
TEST(AniToolTest, EngineReadsWhatTheToolWrites) {
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(anitext::Compile(kTricky, &bytes, &error)) << error;
  CZekAniItem item;
  ASSERT_TRUE(item.Parse(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr));
  EXPECT_EQ(item.m_flags, 7u);
  EXPECT_EQ(item.m_name, std::string("odd \x01name\\ with blanks"));
  ASSERT_EQ(item.m_frames.size(), 3u);
  const CZekAniFrame& f = item.m_frames[0];
  EXPECT_EQ(f.command, -1);
  EXPECT_EQ(f.condition, 65535);
  EXPECT_EQ(f.moveMode, 2);
  EXPECT_EQ(f.frameArg, -5);
  EXPECT_EQ(f.duration, 32767);
  EXPECT_EQ(f.result, -32768);
  EXPECT_EQ(f.x, -3);
  EXPECT_EQ(f.y, 4);
  EXPECT_EQ(f.spare, 9);
  // "BELL KNOCK!DING\x80RING" splits at the blank, the '!' and the 0x80 byte into four names. In
  // the next frame, the leading \x20 leaves no empty name before LEAD.
  EXPECT_EQ(f.soundNames, (std::vector<std::string>{"BELL", "KNOCK", "DING", "RING"}));
  EXPECT_EQ(item.m_frames[1].soundNames, (std::vector<std::string>{"LEAD"}));
}

// Dump needs the exact length. Each proper prefix is refused, from zero bytes up to one byte
// short, and so is the whole file with one zero byte added.
TEST(AniToolTest, DumpRefusesDamagedFiles) {
  std::vector<uint8_t> bytes;
  std::string error, text;
  ASSERT_TRUE(anitext::Compile(kTricky, &bytes, &error));
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    EXPECT_FALSE(anitext::Dump(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut), &text, &error));
  }
  std::vector<uint8_t> longer = bytes;
  longer.push_back(0);
  EXPECT_FALSE(anitext::Dump(longer, &text, &error));
}

// Each line must fail with a message. A frame needs exactly ten values, an unknown escape or
// keyword is refused, and head needs more than one value.
TEST(AniToolTest, CompileRefusesMalformedLines) {
  const char* const bad[] = {
      "frame 0 1 0 0 0 100 0 0 0\n",            // nine values
      "frame 0 1 0 0 0 100 0 0 0 0 0\n",        // eleven
      "frame 0 40000 0 0 0 100 0 0 0 0\n",      // command out of range
      "frame 2 1 0 0 0 100 0 0 0 0\n",          // flag 2 without sounds
      "frame 0 1 0 0 0 100 0 0 0 0 | A\n",      // sounds without flag 2
      "frame 2 1 0 0 0 1 0 0 0 0 | A\\x00B\n",  // zero byte inside a sound list
      "name bad\\q\n",
      "speed 2\n",
      "head 1\n",
  };
  for (const char* text : bad) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(anitext::Compile(text, &bytes, &error)) << text;
    EXPECT_FALSE(error.empty());
  }
}

// Runs the built tool through the shell. The exit status of std::system is 0 only when the command
// exits 0, and stderr is thrown away for the cases expected to fail.
TEST(AniToolTest, CommandLineCompilesAndDumpsTheGameSources) {
  const fs::path dir = fs::path(testing::TempDir()) / ("anitool_" + std::to_string(std::rand()));
  fs::create_directories(dir);
  const std::string tool = ANITOOL;
  const fs::path source = fs::path(ANI_SOURCES) / "FORWARD100.txt";
  const fs::path ani = dir / "FORWARD100.ANI", text = dir / "FORWARD100.txt", again = dir / "AGAIN.ANI";
  ASSERT_EQ(std::system((tool + " compile " + source.string() + " " + ani.string()).c_str()), 0);
  ASSERT_EQ(std::system((tool + " dump " + ani.string() + " " + text.string()).c_str()), 0);
  ASSERT_EQ(std::system((tool + " compile " + text.string() + " " + again.string()).c_str()), 0);
  EXPECT_EQ(ReadText(ani), ReadText(again));
  // Pins the dump's exact wording of the first frame of FORWARD100.
  EXPECT_NE(ReadText(text).find("frame 0 1 3 0 0 100 0 0 0 0"), std::string::npos);
  // The source is text, not a compiled file, so dumping it must fail, as must running the tool
  // with no arguments.
  EXPECT_NE(std::system((tool + " dump " + source.string() + " 2>/dev/null").c_str()), 0);
  EXPECT_NE(std::system((tool + " 2>/dev/null").c_str()), 0);
  fs::remove_all(dir);
}

}  // namespace

namespace {

// A logic that returns 1, registered as "Idle" so that each sprite in Play has a logic to Init
// with.
uint32_t IdleLogic(CZekSprite*) { return 1; }

// The animations the build writes into the main archive, loaded as the game loads its GAME folder.
struct GameAnimationsTest : SceneFixture {
  // The managers and the fixture's scene point at each other; SetUp links them before anything is
  // loaded.
  CZekAniMgr anis;
  CZekLogicMgr logics;
  CRezMgr rez;

  void SetUp() override {
    SceneFixture::SetUp();
    anis.m_pScene = logics.m_pScene = &scene;
    anis.m_id = logics.m_id = 0;
    scene.m_pAniMgr = &anis;
    scene.m_pLogicMgr = &logics;
    logics.AddLogic(IdleLogic, "Idle", 0);
    // Four blank 2×2 frames in set FRAMES, indexes 0 to 3, which are the only frame indexes Play
    // can see.
    for (int n = 0; n < 4; ++n) ASSERT_NE(sets.AddBlankFrame(2, 2, "FRAMES", n, false), nullptr);
    ASSERT_TRUE(rez.Open(ANI_ARCHIVE));
    // Loaded names gain the "GAME_" prefix; for example, the file CYCLE100 is found as
    // GAME_CYCLE100. Seventeen animations are expected.
    ASSERT_EQ(anis.LoadDirectory(rez.GetDirFromPath("GAME/ANIS"), "GAME", "_"), 17);
  }
  // The managers are ended before the scene they point at is torn down.
  void TearDown() override {
    anis.Term();
    logics.Term();
    SceneFixture::TearDown();
  }
  // The frame index after each update of `ms` milliseconds.
  std::vector<int> Play(const char* name, uint32_t ms, int updates) {
    // A fresh sprite per call, so each playback starts from frame state of its own.
    CZekSprite sprite(&scene, 1, 0);
    EXPECT_TRUE(sprite.Init(0, 0, 0, logics.FindLogic("Idle")));
    sprite.SetImageSet("FRAMES", 2);
    EXPECT_TRUE(sprite.SetAnimation(name, false)) << name;
    std::vector<int> seen;
    for (int i = 0; i < updates; ++i) {
      sprite.m_player.Update(ms);
      seen.push_back(sprite.m_frameIndex);
    }
    return seen;
  }
};

// Example: CYCLE100 stepped by 50 ms holds each frame for two updates, giving 3,3,0,0,1,1. CYCLE50
// changes frame every step. The FORWARD animations stop on frame 3, while PRIME wraps back to 0.
TEST_F(GameAnimationsTest, CyclesLoopForwardsStopAndPrimeLoops) {
  EXPECT_EQ(Play("GAME_CYCLE100", 50, 6), (std::vector<int>{3, 3, 0, 0, 1, 1}));
  EXPECT_EQ(Play("GAME_CYCLE50", 50, 4), (std::vector<int>{3, 0, 1, 2}));
  EXPECT_EQ(Play("GAME_CYCLE75", 75, 2), (std::vector<int>{3, 0}));
  EXPECT_EQ(Play("GAME_CYCLE200", 100, 4), (std::vector<int>{3, 3, 0, 0}));
  EXPECT_EQ(Play("GAME_FORWARD100", 100, 7), (std::vector<int>{0, 1, 2, 3, 3, 3, 3}));
  EXPECT_EQ(Play("GAME_FORWARD125", 125, 5), (std::vector<int>{0, 1, 2, 3, 3}));
  EXPECT_EQ(Play("GAME_PRIME", 100, 6), (std::vector<int>{0, 1, 2, 3, 0, 1}));
  for (const char* name : {"GAME_CYCLE50", "GAME_FORWARD100", "GAME_PRIME"})
    EXPECT_NE(anis.Find(name), nullptr) << name;
}

}  // namespace
