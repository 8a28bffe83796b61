// `scrambler savecheck FILE`: the saved-game checks in the game's order, each value printed once its
// check was reached, on small save images written by the test with the project's key.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/net/ZekScramble.h"

namespace fs = std::filesystem;

namespace {

// The save image's fixed layout as these tests write it: 210000 bytes in all, the version byte at
// 209905 and the mode byte five bytes after it. The tool prints "size" first, so a 209999-byte
// file stops right there.
constexpr size_t kImageSize = 210000;
constexpr size_t kVersionOffset = 209905;
constexpr size_t kModeOffset = 209910;

// Scrambles the snapshot into the zero-filled image, then sets the version and mode bytes. They
// are written after the scramble, so they hold the values asked for whatever ScrambleBuffer wrote.
std::vector<char> SaveImage(const std::string& snapshot, int version, int mode) {
  std::vector<char> image(kImageSize, 0);
  EXPECT_TRUE(ScrambleBuffer(snapshot.data(), static_cast<int>(snapshot.size()), image.data(),
                             static_cast<int>(kVersionOffset), 0));
  image[kVersionOffset] = static_cast<char>(version);
  image[kModeOffset] = static_cast<char>(mode);
  return image;
}

class ScramblerTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A random suffix keeps each test's files apart from other runs sharing the temporary
    // directory.
    dir_ = fs::path(::testing::TempDir()) / ("scrambler_" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    fs::remove_all(dir_, ec);
  }
  // Runs the check on the bytes; the exit status, with the tool's output in out_.
  int Check(const std::vector<char>& bytes) {
    const fs::path save = dir_ / "save.dat";
    std::ofstream(save, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return Run('"' + save.string() + '"');
  }
  int Run(const std::string& args) {
    const fs::path out = dir_ / "stdout";
    const fs::path status = dir_ / "status";
    const std::string cmd = std::string("\"") + SCRAMBLER + "\" savecheck " + args + " >\"" + out.string() +
                            "\" 2>/dev/null; echo $? >\"" + status.string() + "\"";
    if (std::system(cmd.c_str()) == -1) return -1;
    std::ifstream in(out);
    out_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::ifstream st(status);
    // Stays -1 when the status file is missing or unreadable.
    int code = -1;
    st >> code;
    return code;
  }
  fs::path dir_;
  std::string out_;
};

TEST_F(ScramblerTest, SaveCheckPrintsWhatEachPassedCheckRead) {
  std::vector<char> changedLetter = SaveImage("hello", 31, 0);
  // Changing one byte of the scrambled snapshot passes size, version and mode but fails the
  // snapshot check, so the printed lines stop after "mode 0".
  changedLetter[3] = changedLetter[3] == 'a' ? 'b' : 'a';
  std::vector<char> longer = SaveImage("snapshot", 31, 1);
  // A file 100 bytes longer, at 210100, still passes every check: only an image shorter than
  // 210000 bytes is refused.
  longer.resize(kImageSize + 100, 'x');
  std::vector<char> shortFile = SaveImage("hello", 31, 0);
  shortFile.resize(kImageSize - 1);
  const struct {
    const char* name;
    std::vector<char> bytes;
    int status;
    std::string out;
  } cases[] = {
      {"mode 0", SaveImage("hello", 31, 0), 0, "size 210000\nversion 31\nmode 0\nsnapshot 5\n"},
      {"mode 1", SaveImage(std::string(1000, '\x7f'), 31, 1), 0, "size 210000\nversion 31\nmode 1\nsnapshot 1000\n"},
      {"longer file", longer, 0, "size 210100\nversion 31\nmode 1\nsnapshot 8\n"},
      {"209999 bytes", shortFile, 1, "size 209999\n"},
      {"empty", {}, 1, "size 0\n"},
      {"version 30", SaveImage("hello", 30, 0), 1, "size 210000\nversion 30\n"},
      {"version 32", SaveImage("hello", 32, 0), 1, "size 210000\nversion 32\n"},
      {"mode 2", SaveImage("hello", 31, 2), 1, "size 210000\nversion 31\nmode 2\n"},
      {"changed letter", changedLetter, 1, "size 210000\nversion 31\nmode 0\n"},
  };
  // Each case must print exactly the lines of the checks it reached. For example, version 30
  // prints size and version, then exits 1 with no mode line.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Check(c.bytes), c.status);
    EXPECT_EQ(out_, c.out);
  }
}

TEST_F(ScramblerTest, SaveCheckRefusesAMissingFileAndAFileWithoutAnyZero) {
  EXPECT_EQ(Run('"' + (dir_ / "missing.dat").string() + '"'), 1);
  EXPECT_EQ(out_, "");
  // Every byte is 'a' except version 31 and mode 0 at their offsets. Both pass, but the file has
  // no zero byte anywhere, so it is refused before any snapshot line.
  std::vector<char> noZero(kImageSize, 'a');
  noZero[kVersionOffset] = 31;
  noZero[kModeOffset] = 0;
  EXPECT_EQ(Check(noZero), 1);
  EXPECT_EQ(out_, "size 210000\nversion 31\nmode 0\n");
}

// A file past the scrambler's own limit (INT32_MAX / 2 - 64 bytes) is refused with a message, without
// being read: the file here is sparse, so it costs no disk.
TEST_F(ScramblerTest, FileVerbsRefuseAnInputPastTheLimit) {
  const fs::path big = dir_ / "big.bin";
  std::ofstream(big, std::ios::binary).put('x');
  // INT32_MAX / 2 - 64 is 1073741759, so the file is 1073741760 bytes, one past the limit.
  fs::resize_file(big, static_cast<uintmax_t>(INT32_MAX / 2 - 64) + 1);
  const fs::path err = dir_ / "stderr";
  const fs::path status = dir_ / "status";
  // Each file verb gets the same oversized file and must answer status 1 with the limit in its
  // message.
  for (const char* verb : {"textfile", "binaryfile", "postfile"}) {
    const std::string cmd = std::string("\"") + SCRAMBLER + "\" " + verb + " \"" + big.string() + "\" >/dev/null 2>\"" +
                            err.string() + "\"; echo $? >\"" + status.string() + "\"";
    ASSERT_NE(std::system(cmd.c_str()), -1);
    std::ifstream st(status);
    int code = -1;
    st >> code;
    EXPECT_EQ(code, 1) << verb;
    std::ifstream in(err);
    const std::string message((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(message.find("larger than the scrambler's limit of 1073741759 bytes"), std::string::npos) << message;
  }
}

}  // namespace
