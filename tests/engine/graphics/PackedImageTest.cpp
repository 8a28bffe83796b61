// Packed run-length images on 8- and 16-bit windowless devices.
#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/ImageFixtures.h"
#include "engine/graphics/ZekPackedImage.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DDrawMgr/DirSurf.h"

namespace {

using fixtures::Bytes;

// Start resets the platform test seams, sets the desktop depth and starts a windowless manager in
// normal cooperative mode. It then creates an 8 by 4 target filled with 0x33, so untouched pixels
// show. TearDown resets the seams again for the next test.
struct PackedImageTest : ::testing::Test {
  DDrawMgr mgr;
  CDirSurf* target = nullptr;
  void Start(int depth) {
    PlatformDDrawResetTestSeams();
    PlatformDDrawSetDesktopDepth(depth);
    ASSERT_TRUE(mgr.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL));
    ASSERT_TRUE(mgr.ReadPixelFormat());
    target = mgr.CreateSurface(8, 4, 0, 0, -1);
    ASSERT_NE(target, nullptr);
    target->Fill(0x33);
  }
  void TearDown() override {
    mgr.Term(true);
    PlatformDDrawResetTestSeams();
  }
  // Reads the first four pixels of row y: one byte each at 8 bits, two little-endian bytes each at
  // 16.
  std::vector<int> Row(int y) {
    auto* p = static_cast<uint8_t*>(target->Lock(nullptr));
    std::vector<int> out;
    for (int x = 0; x < 4; ++x)
      out.push_back(target->GetBytesPerPixel() == 1 ? p[y * target->GetDesc().lPitch + x]
                                                    : p[y * target->GetDesc().lPitch + 2 * x] |
                                                          (p[y * target->GetDesc().lPitch + 2 * x + 1] << 8));
    target->Unlock();
    return out;
  }
};

TEST_F(PackedImageTest, StreamExamplesPlainAndMirrored) {
  Start(8);
  CZekPackedImage image;
  ASSERT_TRUE(image.Init(fixtures::Pid(4, 2, 0x20, Bytes{0x82, 0x02, 7, 9, 0, 4, 1, 2, 3, 4}).data(), 42, 8));
  EXPECT_EQ(image.m_width, 4);
  // The source rectangle's right and bottom are inclusive, so {0, 0, 3, 1} covers the whole 4 by 2
  // image.
  ASSERT_TRUE(image.Draw(0, 0, target, RECT{0, 0, 3, 1}, false, false));
  EXPECT_EQ(Row(0), (std::vector<int>{0x33, 0x33, 7, 9}));
  EXPECT_EQ(Row(1), (std::vector<int>{1, 2, 3, 4})) << "a literal run of 0 takes one byte";
  target->Fill(0x33);
  // With both mirror flags set, rows and columns both reverse, so row 0 shows row 1 backwards.
  ASSERT_TRUE(image.Draw(0, 0, target, RECT{0, 0, 3, 1}, true, true));
  EXPECT_EQ(Row(0), (std::vector<int>{4, 3, 2, 1}));
  EXPECT_EQ(Row(1), (std::vector<int>{9, 7, 0x33, 0x33}));
  target->Fill(0x33);
  // Source pixels 2..3 of row 1 land at x 1 and 2 of row 0.
  ASSERT_TRUE(image.Draw(1, 0, target, RECT{2, 1, 3, 1}, false, false));
  EXPECT_EQ(Row(0), (std::vector<int>{0x33, 3, 4, 0x33})) << "clipped to the source rectangle";
  EXPECT_FALSE(image.Draw(0, 0, target, RECT{0, 0, 4, 1}, false, false)) << "right = width is outside";
}

TEST_F(PackedImageTest, ModesAndMissingTables) {
  Start(8);
  CZekPackedImage image;
  ASSERT_TRUE(image.Init(fixtures::Pid(4, 1, 0x20, Bytes{4, 1, 2, 3, 4}).data(), 37, 8));
  // In mode 5 every pixel takes the low byte of m_level, so 0x1AB gives 0xAB.
  image.SetMode(5, 0);
  image.m_level = 0x1AB;
  ASSERT_TRUE(image.Draw(0, 0, target, RECT{0, 0, 3, 0}, false, false));
  EXPECT_EQ(Row(0), (std::vector<int>{0xAB, 0xAB, 0xAB, 0xAB}));
  target->Fill(0x33);
  // Mode 9 succeeds yet writes nothing.
  image.SetMode(9, 0);
  EXPECT_TRUE(image.Draw(0, 0, target, RECT{0, 0, 3, 0}, false, false));
  EXPECT_EQ(Row(0), (std::vector<int>{0x33, 0x33, 0x33, 0x33}));
  image.SetMode(2, 0);
  EXPECT_FALSE(image.Draw(0, 0, target, RECT{0, 0, 3, 0}, false, false)) << "no default table";
  std::vector<uint8_t> table(65536);
  // Each entry is (destination + source) mod 256 at index destination*256+source, so 0x33 under
  // source 1 gives 0x34.
  for (int d = 0; d < 256; ++d)
    for (int s = 0; s < 256; ++s) table[d * 256 + s] = static_cast<uint8_t>(d + s);
  CZekPackedTable t{table.data(), nullptr, table.size()};
  CZekPackedImage::SetDefaultTable(2, &t);
  image.SetMode(2, 0);
  EXPECT_TRUE(image.Draw(0, 0, target, RECT{0, 0, 3, 0}, false, false));
  EXPECT_EQ(Row(0), (std::vector<int>{0x34, 0x35, 0x36, 0x37}));
  // The default table is removed again so it does not carry into later draws or tests.
  CZekPackedImage::SetDefaultTable(2, nullptr);
  image.SetMode(8, 0);
  EXPECT_FALSE(image.Draw(0, 0, target, RECT{0, 0, 3, 0}, false, false)) << "mode 8 needs 16-bit pixels";
}

TEST_F(PackedImageTest, SixteenBitsConvertsThroughItsPaletteAndBlends) {
  Start(16);
  Bytes palette(768, 0);
  // Each palette entry takes three bytes, so entry 1 starts at 3 and entry 2's blue is at 8; full
  // red and full blue become 0xF800 and 0x001F as 5-6-5 pixels.
  palette[3] = 255;  // entry 1 red
  palette[6 + 2] = 255;  // entry 2 blue
  CZekPackedImage image;
  const Bytes pid = fixtures::Pid(4, 1, 0xA0, Bytes{0x82, 2, 1, 2}, 0, 0, palette);
  ASSERT_TRUE(image.Init(pid.data(), static_cast<int>(pid.size()), 16));
  EXPECT_EQ(image.m_sourceBytes, 2);
  ASSERT_TRUE(image.Draw(0, 0, target, RECT{0, 0, 3, 0}, false, false));
  EXPECT_EQ(Row(0), (std::vector<int>{0x33, 0x33, 0xF800, 0x001F}));
  target->Fill(0);
  image.SetMode(8, 0);
  image.m_level = 0;
  ASSERT_TRUE(image.Draw(0, 0, target, RECT{0, 0, 3, 0}, false, false));
  EXPECT_EQ(Row(0)[2], 0xF800) << "level 0 gives the source pixel";
  // The same stream flagged 0x20 carries no palette, which a 16-bit Init refuses; depth 32 and a
  // declared size of 799 are refused too.
  const Bytes noPalette = fixtures::Pid(4, 1, 0x20, Bytes{0x82, 2, 1, 2});
  EXPECT_FALSE(image.Init(noPalette.data(), static_cast<int>(noPalette.size()), 16));
  EXPECT_FALSE(CZekPackedImage().Init(pid.data(), static_cast<int>(pid.size()), 32));
  EXPECT_FALSE(CZekPackedImage().Init(pid.data(), 799, 16));
}

}  // namespace
