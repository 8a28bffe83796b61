// artgen: the manifest check that stops the data step at a bad line, map backgrounds written as JPEG and
// JPEG 2000 that the game's decoders read at full size, the same bytes from the same line every time,
// and the developers' labels written only when asked for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/imagecodec/DibImage.h"

namespace {

namespace fs = std::filesystem;

class ArtGenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::path(::testing::TempDir()) / ("artgen_" + std::to_string(std::random_device{}()));
    fs::create_directories(m_dir);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(m_dir, ec);
  }
  // Runs the tool with args; the exit status, with its error output in m_err.
  int Run(const std::string& args) {
    const fs::path status = m_dir / "status";
    const std::string cmd = std::string("\"") + ZEK_ARTGEN + "\" " + args + " 2>\"" + (m_dir / "stderr").string() +
                            "\"; echo $? >\"" + status.string() + "\"";
    if (std::system(cmd.c_str()) == -1) return -1;
    std::ifstream err(m_dir / "stderr");
    m_err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    int code = -1;
    std::ifstream(status) >> code;
    return code;
  }
  // The shipped faces, as the data step passes them.
  static std::string Fonts() { return std::string("--font \"") + ZEK_FONT_REGULAR + "\" --bold \"" + ZEK_FONT_BOLD + "\" "; }
  fs::path m_dir;
  std::string m_err;
};

TEST_F(ArtGenTest, ManifestCheckNamesEachBadLine) {
  const struct {
    const char* line;
    const char* problem;  // null: the line is fine
  } kLines[] = {
      {"# a comment", nullptr},
      {"image A/OK 1-4 84x40 button OK", nullptr},
      {"image A/DORMANT 1-4 84x40 button OK dormant", nullptr},
      {"image A/MAP.JPG - 1024x768 map M", nullptr},
      {"image A/MAP.JP2 - 1024x768 map M", nullptr},
      {"image A/H 0-3 84x136@26 house H1", nullptr},
      {"image A/C 1-8 84x136@26 construct H1", nullptr},
      {"optional ZIS_GOAL_*_LEVEL_* text", nullptr},
      {"tone A/B.WAV 440 100", nullptr},
      {"image A/BIG.PNG - 4097x10 screen X", "size above 4096"},
      {"image A/K 1-4 10x10 bogus X", "unknown kind"},
      {"image A/J.JPG - 10x10 button X", "may be JPEG"},
      {"image A/F 4-1 10x10 button X", "FRAMES"},
      {"image A/S 1-4 10y10 button X", "SIZE"},
      {"image A/L 1-4 10x10 button", "wants image"},
      {"optional X colour", "unknown kind"},
      {"picture A/B 1-4 10x10 button X", "unknown verb"},
  };
  std::ofstream manifest(m_dir / "manifest.txt");
  for (const auto& l : kLines) manifest << l.line << "\n";
  manifest.close();
  EXPECT_EQ(Run("--check \"" + (m_dir / "manifest.txt").string() + "\""), 1);
  for (size_t i = 0; i < std::size(kLines); ++i) {
    const std::string where = "manifest.txt:" + std::to_string(i + 1) + ": ";
    const size_t at = m_err.find(where);
    if (!kLines[i].problem) {
      EXPECT_EQ(at, std::string::npos) << kLines[i].line << "\n" << m_err;
    } else {
      ASSERT_NE(at, std::string::npos) << kLines[i].line << "\n" << m_err;
      EXPECT_NE(m_err.find(kLines[i].problem, at), std::string::npos) << kLines[i].line;
    }
  }
}

TEST_F(ArtGenTest, MapBackgroundsDecodeAsJpegAndJpeg2000) {
  const struct {
    const char* name;
    uint32_t type;
  } kCases[] = {{"LEVEL01.JPG", DIB_FORMAT_JPG}, {"LEVEL30.JP2", DIB_FORMAT_JP2}, {"LEVEL51.PNG", DIB_FORMAT_PNG}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path out = m_dir / c.name;
    ASSERT_EQ(Run("frame map 1024x768 1 LEVEL \"" + out.string() + "\""), 0) << m_err;
    std::ifstream in(out, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    CDibImage image;
    ASSERT_TRUE(image.Decode(bytes.data(), static_cast<uint32_t>(bytes.size()), c.type));
    EXPECT_EQ(image.GetWidth(), 1024u);
    EXPECT_EQ(image.GetHeight(), 768u);
    EXPECT_EQ(image.GetBpp(), 24u);
  }
}

// A blank frame is the key colour everywhere, with no name written on it; a dialog titled "-" leaves its
// top band as plain as the panel below it.
TEST_F(ArtGenTest, BlankFramesAndUntitledDialogsLeaveTheirPixelsFree) {
  auto decode = [](const fs::path& path, CDibImage* image) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return image->Decode(bytes.data(), static_cast<uint32_t>(bytes.size()), DIB_FORMAT_PNG);
  };
  const fs::path blank = m_dir / "blank.PNG";
  ASSERT_EQ(Run("frame blank 8x48 2 ~ \"" + blank.string() + "\""), 0) << m_err;
  CDibImage image;
  ASSERT_TRUE(decode(blank, &image));
  ASSERT_EQ(image.GetWidth(), 8u);
  ASSERT_EQ(image.GetHeight(), 48u);
  for (uint32_t y = 0; y < 48; ++y)
    for (uint32_t x = 0; x < 8; ++x) {
      const DibRgbQuad p = image.GetPixelColor(x, y, false);
      ASSERT_TRUE(p.rgbRed == 255 && p.rgbGreen == 0 && p.rgbBlue == 255) << x << "," << y;
    }
  // The band where a title would stand is plain panel: its shading changes smoothly, with no edge of a
  // letter in it (the decoded rows run from the bottom up).
  const fs::path plate = m_dir / "plate.PNG";
  ASSERT_EQ(Run(Fonts() + "frame dialog 200x120 0 - \"" + plate.string() + "\""), 0) << m_err;
  ASSERT_TRUE(decode(plate, &image));
  for (uint32_t y = 120 - 45; y < 120 - 10; ++y)
    for (uint32_t x = 30; x < 170; ++x) {
      const DibRgbQuad p = image.GetPixelColor(x, y, false), q = image.GetPixelColor(x + 1, y, false);
      ASSERT_LE(std::abs(p.rgbRed - q.rgbRed) + std::abs(p.rgbGreen - q.rgbGreen) + std::abs(p.rgbBlue - q.rgbBlue), 6)
          << x << "," << y;
    }
}

std::vector<uint8_t> Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every recipe of the manifest drawn twice, in two runs: the contact sheet of one frame of each kind (the
// first line of each, the maps around their plots files) comes out the same to the byte.
TEST_F(ArtGenTest, TheSameLinesGiveTheSameBytesEveryRun) {
  std::vector<uint8_t> runs[2];
  for (int run = 0; run < 2; ++run) {
    const fs::path out = m_dir / ("kinds" + std::to_string(run) + ".png");
    ASSERT_EQ(Run(Fonts() + "--data \"" + ZEK_DATA_SOURCE + "\" --manifest \"" + ZEK_DATA_MANIFEST +
                  "\" sheet kinds \"" + out.string() + "\""),
              0)
        << m_err;
    runs[run] = Bytes(out);
  }
  EXPECT_GT(runs[0].size(), 100000u);
  EXPECT_EQ(runs[0], runs[1]);
}

// The set's name and frame number are written on a picture only with --labels: without it, naming the
// set changes nothing; with it, the picture differs.
TEST_F(ArtGenTest, LabelsAreWrittenOnlyWhenAskedFor) {
  const struct {
    const char* args;
    const char* name;
  } kCases[] = {{"frame button 140x40 1 CONTINUE", "GAME/IMAGES/BUTTONS/CONTINUE"},
                {"frame house 132x112 1 H11", "MAPS/HOUSES/NORMAL/HOUSE11"},
                {"frame dialog 320x400 3 MENU", "GAME/IMAGES/MESSAGEBOXES"},
                {"frame screen 1024x768 1 TRAVEL", "TRAVEL/IMAGES/SCREENS"},
                {"frame popicon 40x40 20 SOLD", "GAME/IMAGES/HOUSES/ICONS/SOLD"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.args);
    const fs::path plain = m_dir / "plain.PNG", named = m_dir / "named.PNG", labelled = m_dir / "labelled.PNG";
    ASSERT_EQ(Run(Fonts() + c.args + " \"" + plain.string() + "\""), 0) << m_err;
    ASSERT_EQ(Run(Fonts() + c.args + " \"" + named.string() + "\" " + c.name), 0) << m_err;
    ASSERT_EQ(Run(Fonts() + "--labels " + c.args + " \"" + labelled.string() + "\" " + c.name), 0) << m_err;
    EXPECT_EQ(Bytes(plain), Bytes(named));
    EXPECT_NE(Bytes(plain), Bytes(labelled));
  }
}

}  // namespace
