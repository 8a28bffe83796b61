/*
 * Runs the built img2png tool through the shell and reads its output back with libpng's simplified
 * API. One test converts a 6×4 RGBA PNG and compares the first and last rows, then checks that the
 * tool fails on an input that is not an image. The other writes a metafile and checks that the
 * tool, run from the temporary folder, still draws it at 192×96.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/engine/imagecodec/BuiltinFixtures.h"
#include "tests/engine/imagecodec/CodecFixtures.h"

namespace {

namespace fs = std::filesystem;

TEST(Img2Png, WritesThePictureTopRowFirstWithItsAlpha) {
  // The folder is named by the gtest random seed, so reruns with the same seed reuse it.
  const fs::path dir = fs::temp_directory_path() / ("img2png_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::create_directories(dir);
  codecfix::PngLayout layout;
  layout.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
  layout.width = 6;
  layout.height = 4;
  const auto rows = codecfix::PatternRows(layout);
  const fs::path in = dir / "fixture.png";
  const fs::path out = dir / "out.png";
  ASSERT_TRUE(codecfix::SaveFile(in.string(), codecfix::WritePng(layout, rows)));

  const std::string cmd = std::string(ZEK_IMG2PNG) + " " + in.string() + " " + out.string() + " > " +
                          (dir / "stdout.txt").string();
  ASSERT_EQ(std::system(cmd.c_str()), 0);

  png_image back{};
  back.version = PNG_IMAGE_VERSION;
  // This check reads the format stored in the file; setting RGBA just below only fixes the buffer
  // layout for finish_read.
  ASSERT_TRUE(png_image_begin_read_from_file(&back, out.string().c_str()));
  EXPECT_EQ(back.format, static_cast<png_uint_32>(PNG_FORMAT_RGBA));
  back.format = PNG_FORMAT_RGBA;
  // Here PNG_IMAGE_SIZE is 6 × 4 × 4 = 96 bytes.
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(back));
  // A row stride of 0 lets libpng use width × 4 with the top row first, which is what the row
  // comparisons below rely on.
  ASSERT_TRUE(png_image_finish_read(&back, nullptr, pixels.data(), 0, nullptr));
  EXPECT_EQ(back.width, layout.width);
  EXPECT_EQ(back.height, layout.height);
  EXPECT_EQ(std::memcmp(pixels.data(), rows[0].data(), rows[0].size()), 0);
  // Row 3 starts at 3 × 6 × 4 = 72 bytes; comparing the first and last rows catches a picture
  // turned upside down.
  EXPECT_EQ(std::memcmp(pixels.data() + 3 * layout.width * 4, rows[3].data(), rows[3].size()), 0);

  // stdout.txt holds the tool's text output, not an image, so the tool must exit nonzero on it.
  const std::string bad = std::string(ZEK_IMG2PNG) + " " + (dir / "stdout.txt").string() + " " +
                          (dir / "x.png").string() + " > /dev/null 2>&1";
  EXPECT_NE(std::system(bad.c_str()), 0);
  fs::remove_all(dir);
}

TEST(Img2Png, DrawsAMetafileThroughTheWorkerOfItsBuild) {
  // The tool lies in a folder of its own, away from the metafile worker beside the game's executable.
  const fs::path dir =
      fs::temp_directory_path() / ("img2png_wmf_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::create_directories(dir);
  const fs::path in = dir / "shapes.wmf";
  const fs::path out = dir / "shapes.png";
  ASSERT_TRUE(codecfix::SaveFile(in.string(), builtinfix::WriteShapesWmf()));
  const std::string cmd = std::string(ZEK_IMG2PNG) + " " + in.string() + " " + out.string() + " > " +
                          (dir / "stdout.txt").string() + " 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  png_image back{};
  back.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&back, out.string().c_str()));
  EXPECT_EQ(back.width, 192u);
  EXPECT_EQ(back.height, 96u);
  // finish_read is not called here, so the read state from begin_read must be freed by hand.
  png_image_free(&back);
  fs::remove_all(dir);
}

}  // namespace
