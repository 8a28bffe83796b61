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
      {"image A/H 0-3 84x136 house H1", nullptr},
      {"image A/C 1-8 84x136 construct H1", nullptr},
      {"optional ZIS_GOAL_*_LEVEL_* text", nullptr},
      {"tone A/B.WAV 440 100", nullptr},
      {"image A/BIG.PNG - 4097x10 screen X", "size above 4096"},
      {"image A/K 1-4 10x10 bogus X", "unknown kind"},
      {"image A/J.JPG - 10x10 button X", "may be JPEG"},
      {"image A/F 4-1 10x10 button X", "FRAMES"},
      {"image A/S 1-4 10y10 button X", "SIZE"},
      {"image A/D 0-3 84x136@26 house H1", "SIZE"},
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

std::vector<uint8_t> Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool DecodePng(const fs::path& path, CDibImage* image) {
  const std::vector<uint8_t> bytes = Bytes(path);
  return image->Decode(bytes.data(), static_cast<uint32_t>(bytes.size()), DIB_FORMAT_PNG);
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
    const std::vector<uint8_t> bytes = Bytes(out);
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
  const fs::path blank = m_dir / "blank.PNG";
  ASSERT_EQ(Run("frame blank 8x48 2 ~ \"" + blank.string() + "\""), 0) << m_err;
  CDibImage image;
  ASSERT_TRUE(DecodePng(blank, &image));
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
  ASSERT_TRUE(DecodePng(plate, &image));
  for (uint32_t y = 120 - 45; y < 120 - 10; ++y)
    for (uint32_t x = 30; x < 170; ++x) {
      const DibRgbQuad p = image.GetPixelColor(x, y, false), q = image.GetPixelColor(x + 1, y, false);
      ASSERT_LE(std::abs(p.rgbRed - q.rgbRed) + std::abs(p.rgbGreen - q.rgbGreen) + std::abs(p.rgbBlue - q.rgbBlue), 6)
          << x << "," << y;
    }
}

// Rows of a button frame that hold its caption's light letters.
int CaptionRows(const CDibImage& image) {
  int rows = 0;
  for (uint32_t y = 0; y < image.GetHeight(); ++y) {
    bool ink = false;
    for (uint32_t x = 0; x < image.GetWidth() && !ink; ++x) {
      const DibRgbQuad p = image.GetPixelColor(x, y, false);
      ink = p.rgbRed >= 240 && p.rgbGreen >= 232 && p.rgbBlue >= 215;
    }
    rows += ink ? 1 : 0;
  }
  return rows;
}

// A button writes its caption as large in every frame: the pressed face is sunk and has no shadow, so it has
// a little more room inside, which must not change the letters (a low profile button once wrote them at two
// thirds of their size when pressed).
TEST_F(ArtGenTest, EveryFrameOfAButtonWritesItsCaptionAlike) {
  for (const char* button : {"180x24 CHANGE-PROFILE", "140x36 CONTINUE", "108x36 OK"}) {
    SCOPED_TRACE(button);
    int normal = 0;
    for (int frame = 1; frame <= 4; ++frame) {
      const fs::path out = m_dir / ("button" + std::to_string(frame) + ".PNG");
      const std::string size = std::string(button).substr(0, std::string(button).find(' '));
      const std::string label = std::string(button).substr(size.size() + 1);
      ASSERT_EQ(Run(Fonts() + "frame button " + size + " " + std::to_string(frame) + " " + label + " \"" +
                    out.string() + "\""),
                0)
          << m_err;
      CDibImage image;
      ASSERT_TRUE(DecodePng(out, &image));
      const int rows = CaptionRows(image);
      if (frame == 1) normal = rows;
      EXPECT_GT(rows, 6) << "frame " << frame;
      EXPECT_NEAR(rows, normal, 1) << "frame " << frame;
    }
  }
}

// Words of a label are divided by "-", or by "_" in a label that keeps its "-" as hyphens: "E-MAIL" stays
// one word there.
TEST_F(ArtGenTest, LabelsDividedByUnderscoresKeepTheirHyphens) {
  auto draw = [&](const std::string& label) {
    const fs::path out = m_dir / "caption.PNG";
    EXPECT_EQ(Run(Fonts() + "frame button 220x40 1 " + label + " \"" + out.string() + "\""), 0) << m_err;
    return Bytes(out);
  };
  EXPECT_TRUE(draw("NEWS-BY-E-MAIL") == draw("NEWS_BY_E_MAIL"));
  EXPECT_TRUE(draw("NEWS_BY_E-MAIL") != draw("NEWS_BY_E_MAIL")) << "the hyphen is drawn";
}

// The map's own trees and ponds keep clear of the cover the game draws over the map (tree tops placed by the
// cover's layout file, each a picture of its set's size centred on its place): no water and no tree trunk
// of the map lies under a cover picture.
TEST_F(ArtGenTest, MapSceneryKeepsClearOfTheCover) {
  const struct {
    const char* label;
    const char* cover;
  } kMaps[] = {{"LEVEL01", "MAPS/IMAGES/CUTOUTS/LEVEL01"}, {"TOWN", "TITLE/IMAGES/CUTOUTS/NORMAL01"}};
  for (const auto& map : kMaps) {
    SCOPED_TRACE(map.label);
    int width = 0, height = 0;
    std::ifstream manifest(ZEK_DATA_MANIFEST);
    for (std::string line; std::getline(manifest, line);)
      if (line.rfind(std::string("image ") + map.cover + " ", 0) == 0) {
        std::istringstream words(line);
        std::string verb, path, frames, size;
        words >> verb >> path >> frames >> size;
        std::sscanf(size.c_str(), "%dx%d", &width, &height);
      }
    ASSERT_GT(width, 0) << "the manifest lists the cover's pictures";
    std::vector<std::pair<int, int>> places;
    std::ifstream layout(std::string(ZEK_DATA_SOURCE) + "/" + map.cover + ".ZIF");
    int x = 0;
    for (std::string line; std::getline(layout, line);) {
      if (line.rfind("xstart=", 0) == 0) x = std::atoi(line.c_str() + 7);
      if (line.rfind("ystart=", 0) == 0) places.emplace_back(x, std::atoi(line.c_str() + 7));
    }
    ASSERT_FALSE(places.empty());
    const fs::path out = m_dir / "map.PNG";
    ASSERT_EQ(Run(Fonts() + "--data \"" + ZEK_DATA_SOURCE + "\" --manifest \"" + ZEK_DATA_MANIFEST +
                  "\" frame map 1024x768 1 " + map.label + " \"" + out.string() + "\""),
              0)
        << m_err;
    CDibImage image;
    ASSERT_TRUE(DecodePng(out, &image));
    ASSERT_EQ(image.GetHeight(), 768u);
    for (const auto& [cx, cy] : places) {
      int water = 0, trunk = 0;
      for (int py = std::max(0, cy - height / 2); py < std::min(600, cy + height / 2); ++py)
        for (int px = std::max(0, cx - width / 2); px < std::min(1024, cx + width / 2); ++px) {
          const DibRgbQuad p = image.GetPixelColor(static_cast<uint32_t>(px), static_cast<uint32_t>(767 - py), false);
          water += p.rgbBlue > p.rgbRed + 60 && p.rgbBlue > p.rgbGreen + 10 ? 1 : 0;
          trunk += std::abs(p.rgbRed - 122) < 14 && std::abs(p.rgbGreen - 84) < 14 && std::abs(p.rgbBlue - 52) < 14;
        }
      EXPECT_EQ(water, 0) << "water under the cover picture at " << cx << "," << cy;
      EXPECT_EQ(trunk, 0) << "a tree under the cover picture at " << cx << "," << cy;
    }
  }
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
