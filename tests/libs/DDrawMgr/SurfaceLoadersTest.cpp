// Image loaders into surfaces on a windowless device, at 8, 16 and 32 bits.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/graphics/ImageFixtures.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DDrawMgr/DirPal.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "libs/DDrawMgr/LoaderSwitches.h"
#include "libs/DDrawMgr/SurfaceLoaders.h"

using fixtures::Bytes;

namespace {

struct Device {
  DDrawMgr mgr;
  explicit Device(int depth) {
    PlatformDDrawResetTestSeams();
    PlatformDDrawSetDesktopDepth(depth);
    mgr.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL);
    mgr.ReadPixelFormat();
  }
  ~Device() {
    mgr.Term(true);
    PlatformDDrawResetTestSeams();
  }
  void SetGreyDisplayPalette() {
    const Bytes grey = fixtures::GreyPalette();
    mgr.SetDisplayPalette(mgr.CreatePaletteFromRgb(grey.data(), DDPCAPS_8BIT | DDPCAPS_ALLOW256));
  }
};

// Pixel (x, y) of a surface as its bytes, little-endian.
uint32_t Pixel(CDirSurf* s, int x, int y) {
  // The surface is locked and unlocked once for every pixel read, so Row costs one lock per
  // column. Reading must not overlap any other lock on the same surface.
  auto* p = static_cast<uint8_t*>(s->Lock(nullptr));
  // Rows are stepped by the surface's pitch, not by width times bytes per pixel, because a row can
  // be longer than its visible pixels.
  const uint8_t* at = p + y * s->GetDesc().lPitch + x * s->GetBytesPerPixel();
  uint32_t v = 0;
  // Bytes are combined low byte first. For example, at 16 bits the bytes 1F F8 give 0xF81F.
  for (int i = 0; i < s->GetBytesPerPixel(); ++i) v |= static_cast<uint32_t>(at[i]) << (8 * i);
  s->Unlock();
  // At 32 bits the top byte is masked away, so only red, green and blue are compared. For example,
  // bytes 1E 14 0A FF read as 0x0A141E. At 8 and 16 bits the loop fills only one or two bytes, so
  // the mask changes nothing.
  return v & (s->GetBpp() == 32 ? 0xFFFFFFu : 0xFFFFFFFFu);
}

// One row, left to right, with Pixel's byte order and masking applied to each value.
std::vector<uint32_t> Row(CDirSurf* s, int y) {
  std::vector<uint32_t> out;
  for (int x = 0; x < s->GetWidth(); ++x) out.push_back(Pixel(s, x, y));
  return out;
}

// One table row: the display depth for Device, the loader code passed to CreateImageFromMemory,
// the file image, and whether a surface is expected. check runs only when a surface came back and
// may be null.
struct LoaderCase {
  const char* name;
  int depth;
  int code;
  Bytes data;
  bool loads;
  std::function<void(CDirSurf*)> check;
};

// Each int is narrowed to a byte, so callers write pixel bodies and run bytes such as 0xC5 as
// plain literals.
Bytes Body(std::initializer_list<int> bytes) { return Bytes(bytes.begin(), bytes.end()); }

Bytes Repeat(size_t n, uint8_t value) { return Bytes(n, value); }

std::vector<LoaderCase> Cases() {
  Bytes redGreen{255, 0, 0, 0, 255, 0};
  Bytes palette = fixtures::GreyPalette();
  // Entry 5 of the grey palette becomes magenta, so a result read through the file's own palette
  // differs from plain grey. Index 5 then gives 0xFF00FF at 32 bits, and 0xF81F in 5-6-5 at 16
  // bits: red 31 << 11 plus blue 31.
  palette[5 * 3] = 255, palette[5 * 3 + 1] = 0, palette[5 * 3 + 2] = 255;
  return {
      {"PidWidthNotMultipleOfFourIsRefused", 32, 4, fixtures::Pid(30, 1, 0x80, Repeat(30, 1)), false, nullptr},
      {"PidWithOwnPaletteConvertsAt32Bits", 32, 4, fixtures::Pid(4, 1, 0x80, Body({5, 1, 2, 3}), 0, 0, palette), true,
       [](CDirSurf* s) { EXPECT_EQ(Row(s, 0), (std::vector<uint32_t>{0xFF00FF, 0x010101, 0x020202, 0x030303})); }},
      {"PidWithOwnPaletteConvertsAt16BitsTo565", 16, 4, fixtures::Pid(4, 1, 0x80, Body({5, 0, 0, 0}), 0, 0, palette),
       true, [](CDirSurf* s) { EXPECT_EQ(Pixel(s, 0, 0), 0xF81Fu); }},
      {"PidPaletteFlagNeedsHeaderAndPalette", 32, 4,
       [] {
         Bytes b = fixtures::Pid(4, 1, 0x80, {});
         b.resize(769);
         return b;
       }(),
       false, nullptr},
      {"PidWithoutPaletteFailsOn32BitsWithoutDisplayPalette", 32, 4, fixtures::Pid(4, 1, 0, Body({1, 2, 3, 4})), false,
       nullptr},
      {"PidBodyShortOfThePictureFails", 8, 4, fixtures::Pid(4, 2, 0, Body({1, 2, 3, 4, 5})), false, nullptr},
      {"PidPackedBodyIsNotForSurfaces", 8, 4, fixtures::Pid(4, 1, 0x20, Body({4, 1, 2, 3, 4})), false, nullptr},
      {"PcxRunOverRowEndGoesOnInTheNextRow", 8, 2, fixtures::Pcx(4, 2, 1, Body({1, 0xC5, 7, 2, 3})), true,
       [](CDirSurf* s) {
         // In PCX run-length coding, 0xC5 means "repeat the next byte 5 times". With width 4, row
         // 0 takes 1 and three 7s.
         EXPECT_EQ(Row(s, 0), (std::vector<uint32_t>{1, 7, 7, 7}));
         // The other two 7s of the run carry on into row 1, followed by 2 and 3.
         EXPECT_EQ(Row(s, 1), (std::vector<uint32_t>{7, 7, 2, 3}));
       }},
      {"PcxOddWidthRowsAreCompacted", 8, 2, fixtures::Pcx(5, 2, 1, Body({1, 2, 3, 4, 5, 0, 6, 7, 8, 9, 10, 0})), true,
       [](CDirSurf* s) {
         // Each stored row is 6 bytes for a width of 5. The trailing 0 of each row is dropped, so
         // row 1 starts at 6 and not at 0.
         EXPECT_EQ(Row(s, 0), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
         EXPECT_EQ(Row(s, 1), (std::vector<uint32_t>{6, 7, 8, 9, 10}));
       }},
      {"PcxRunPastTheLastRowStopsThere", 8, 2, fixtures::Pcx(2, 1, 1, Body({0xFF, 9})), true,
       [](CDirSurf* s) { EXPECT_EQ(Row(s, 0), (std::vector<uint32_t>{9, 9})); }},
      {"Pcx24BitPlanesAreRedGreenBlue", 32, 2, fixtures::Pcx(2, 1, 3, Body({0xC1, 255, 0, 0, 0xC1, 255, 0, 0x80})), true,
       [](CDirSurf* s) { EXPECT_EQ(Row(s, 0), (std::vector<uint32_t>{0xFF0000, 0x00FF80})); }},
      {"Pcx8BitConvertsThroughItsPalette", 32, 2, fixtures::Pcx(2, 1, 1, Body({5, 9}), palette), true,
       [](CDirSurf* s) { EXPECT_EQ(Row(s, 0), (std::vector<uint32_t>{0xFF00FF, 0x090909})); }},
      {"PcxWithFourPlanesIsRefused", 32, 2, fixtures::Pcx(2, 1, 4, Body({1, 2, 3, 4, 5, 6, 7, 8})), false, nullptr},
      {"Bmp8BitOddWidthSkipsRowPadding", 32, 1, fixtures::Bmp(3, 2, 8, Body({1, 2, 3, 5, 6, 7}), palette), true,
       [](CDirSurf* s) {
         // BMP rows are stored bottom-up, so the second stored row (5, 6, 7) lands in row 0. Index
         // 5 shows the file's magenta.
         EXPECT_EQ(Row(s, 0), (std::vector<uint32_t>{0xFF00FF, 0x060606, 0x070707}));
         EXPECT_EQ(Row(s, 1), (std::vector<uint32_t>{0x010101, 0x020202, 0x030303}));
       }},
      {"Bmp24BitOddWidthSkipsRowPadding", 32, 1,
       fixtures::Bmp(3, 2, 24, Body({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18})), true,
       [](CDirSurf* s) {
         // 24-bit BMP pixels are stored blue first, so bytes 1, 2, 3 read as 0x030201. The first
         // stored row is the bottom one.
         EXPECT_EQ(Row(s, 1), (std::vector<uint32_t>{0x030201, 0x060504, 0x090807}));
         EXPECT_EQ(Row(s, 0), (std::vector<uint32_t>{0x0C0B0A, 0x0F0E0D, 0x121110}));
       }},
      {"BmpTruncatedPixelsAreRefused", 32, 1,
       [] {
         Bytes b = fixtures::Bmp(3, 2, 24, Repeat(18, 1));
         // Removing one byte leaves the pixel data one byte short of 3 rows' worth.
         b.resize(b.size() - 1);
         return b;
       }(),
       false, nullptr},
      {"BmpNegativeHeightIsRefused",
       32, 1,
       [] {
         Bytes b = fixtures::Bmp(3, 1, 24, Repeat(9, 1));
         // Offset 22 is the BMP info header's height. Writing -1 asks for a top-down image one row
         // tall, and the case expects that to be refused.
         fixtures::Put32(b, 22, static_cast<uint32_t>(-1));
         return b;
       }(),
       false, nullptr},
      {"GreyscaleJpegFails", 32, 5, fixtures::Jpeg(4, 4, 1, Repeat(16, 128)), false, nullptr},
      {"ColourJpegLoads", 32, 5, fixtures::Jpeg(2, 2, 3, Repeat(12, 200)), true,
       [](CDirSurf* s) { EXPECT_NEAR(static_cast<int>(Pixel(s, 0, 0) & 0xFF), 200, 3); }},
      {"PalettePngLoadsAfterRaisingTo24Bits", 32, 6,
       fixtures::Png(2, 1, PNG_FORMAT_RGB_COLORMAP, Body({0, 1}), Body({255, 0, 0, 0, 0, 255})), true,
       [](CDirSurf* s) { EXPECT_EQ(Row(s, 0), (std::vector<uint32_t>{0xFF0000, 0x0000FF})); }},
      {"Tga24BitBottomUpLoadsThroughTheImageObject", 32, 8,
       fixtures::Tga(2, 2, 24, false, Body({0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255})), true,
       [](CDirSurf* s) {
         // TGA pixels are stored blue, green, red. With the bottom-up flag off, the first stored
         // row (0,0,255 and 0,255,0) becomes row 1.
         EXPECT_EQ(Row(s, 0), (std::vector<uint32_t>{0x0000FF, 0xFFFFFF}));
         EXPECT_EQ(Row(s, 1), (std::vector<uint32_t>{0xFF0000, 0x00FF00}));
         // A 24-bit image has no alpha, so no alpha plane is made.
         EXPECT_EQ(s->GetAlphaPlane(), nullptr);
       }},
      {"Tga24BitTopDownConvertsTo565", 16, 8, fixtures::Tga(2, 1, 24, true, Body({0, 0, 255, 0, 255, 0})), true,
       [](CDirSurf* s) { EXPECT_EQ(Row(s, 0), (std::vector<uint32_t>{0xF800, 0x07E0})); }},
      {"Tga32BitGetsNoAlphaPlane", 32, 8, fixtures::Tga(2, 1, 32, true, Body({255, 0, 0, 0, 0, 255, 0, 128})), true,
       [](CDirSurf* s) {
         // The fourth byte of each pixel is dropped by Pixel's 32-bit mask. Even the 128 alpha in
         // the second pixel produces no alpha plane.
         EXPECT_EQ(Row(s, 0), (std::vector<uint32_t>{0x0000FF, 0x00FF00}));
         EXPECT_EQ(s->GetAlphaPlane(), nullptr);
       }},
      {"TgaTruncatedPixelsAreRefused", 32, 8, fixtures::Tga(2, 2, 24, false, Body({0, 0, 255})), false, nullptr},
      {"LoaderCodeThreeAlwaysFails", 32, 3, fixtures::Pid(4, 1, 0, Body({1, 2, 3, 4})), false, nullptr},
  };
}

// Each case builds its own Device at its own depth. The destructor resets the seams between cases.
TEST(SurfaceLoaders, LoadByCodeTable) {
  for (const LoaderCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    Device device(c.depth);
    // A grey display palette is installed for every case, so cases without their own palette can
    // still convert.
    device.SetGreyDisplayPalette();
    // Only this case removes the display palette again. That is what makes the 32-bit load fail.
    if (c.name == std::string("PidWithoutPaletteFailsOn32BitsWithoutDisplayPalette")) device.mgr.SetDisplayPalette(nullptr);
    // The last argument becomes the surface's colour key, as the 0x1234 test below shows; -1 is
    // passed here.
    CDirSurf* s = device.mgr.CreateImageFromMemory(c.data.data(), c.code, static_cast<int>(c.data.size()), 0, -1);
    EXPECT_EQ(s != nullptr, c.loads);
    // On an unexpected failure only the load expectation above reports; check is skipped.
    if (s && c.check) c.check(s);
  }
}

TEST(SurfaceLoaders, PidWithoutOwnPaletteUsesTheDisplayPalette) {
  Device device(16);
  // No display palette is set yet at this point, so a file without its own palette yields no
  // surface at 16 bits.
  EXPECT_EQ(device.mgr.CreateImageFromMemory(fixtures::Pid(4, 1, 0, Body({1, 2, 3, 4})).data(), 4, 36, 0, -1), nullptr);
  device.SetGreyDisplayPalette();
  const Bytes pid = fixtures::Pid(4, 1, 0x1, Body({0xC1, 255, 2, 3, 4}));
  CDirSurf* s = device.mgr.CreateImageFromMemory(pid.data(), 4, static_cast<int>(pid.size()), 0, 0x1234);
  ASSERT_NE(s, nullptr);
  // Index 255 of the grey palette is white, which in 5-6-5 is 0xFFFF.
  EXPECT_EQ(Pixel(s, 0, 0), 0xFFFFu);
  EXPECT_EQ(s->GetColorKey(), 0x1234);
}

TEST(SurfaceLoaders, PngWithAlphaGoesToSystemMemoryWithAlphaTopRowFirst) {
  Device device(32);
  const Bytes png = fixtures::Png(1, 2, PNG_FORMAT_RGBA, Body({10, 20, 30, 40, 50, 60, 70, 200}));
  // The switch is global and on only for this one load. It is cleared straight after so that later
  // loads and tests see it off.
  g_pngAlphaSwitch = true;
  CDirSurf* s = device.mgr.CreateImageFromMemory(png.data(), 6, static_cast<int>(png.size()), 0, -1);
  g_pngAlphaSwitch = false;
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->IsInSystemMemory());
  ASSERT_NE(s->GetAlphaPlane(), nullptr);
  // The alpha plane keeps one byte per pixel with the top row first. The 1x2 image gives 40 and
  // then 200.
  EXPECT_EQ(s->GetAlphaPlane()[0], 40);
  EXPECT_EQ(s->GetAlphaPlane()[1], 200);
  // The RGBA bytes 10, 20, 30 come back as red 0x0A, green 0x14, blue 0x1E.
  EXPECT_EQ(Pixel(s, 0, 0), 0x0A141Eu);

  // The same bytes loaded with the switch off give a plain surface in video memory.
  CDirSurf* plain = device.mgr.CreateImageFromMemory(png.data(), 6, static_cast<int>(png.size()), 0, -1);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetAlphaPlane(), nullptr);
  EXPECT_TRUE(plain->IsInVideoMemory());
}

TEST(SurfaceLoaders, FillFormRefusesAnotherSizeAndKeepsThePixels) {
  Device device(8);
  const Bytes pcx = fixtures::Pcx(2, 1, 1, Body({5, 6}));
  CDirSurf* s = device.mgr.CreateImageFromMemory(pcx.data(), 2, static_cast<int>(pcx.size()), 0, -1);
  ASSERT_NE(s, nullptr);
  const Bytes wider = fixtures::Pcx(4, 1, 1, Body({1, 1, 1, 1}));
  // Loading into an existing surface needs the file's size to match. The wider file is refused
  // before any pixel is written.
  EXPECT_FALSE(LoadPcx(s, &device.mgr, wider.data(), static_cast<int>(wider.size())));
  EXPECT_EQ(Row(s, 0), (std::vector<uint32_t>{5, 6}));
  const Bytes same = fixtures::Pcx(2, 1, 1, Body({8, 9}));
  EXPECT_TRUE(LoadPcx(s, &device.mgr, same.data(), static_cast<int>(same.size())));
  EXPECT_EQ(Row(s, 0), (std::vector<uint32_t>{8, 9}));
}

TEST(SurfaceLoaders, HugeHeadersWithLittleDataAreRefusedBeforeAllocating) {
  Device device(32);
  Bytes pcx = fixtures::Pcx(2, 1, 1, Body({1, 2}));
  // PCX offsets 8 and 10 hold the maximum x and y. 30000 each claims a picture of about 30001 by
  // 30001 backed by only two body bytes.
  fixtures::Put16(pcx, 8, 30000);
  fixtures::Put16(pcx, 10, 30000);
  EXPECT_EQ(device.mgr.CreateImageFromMemory(pcx.data(), 2, static_cast<int>(pcx.size()), 0, -1), nullptr);
  Bytes pid = fixtures::Pid(4, 1, 0x80, Body({1, 2, 3, 4}));
  fixtures::Put32(pid, 8, 0x7FFFFFFC);
  fixtures::Put32(pid, 12, 0x7FFFFFFF);
  EXPECT_EQ(device.mgr.CreateImageFromMemory(pid.data(), 4, static_cast<int>(pid.size()), 0, -1), nullptr);
  // No surface was left in the manager's list by either refused load.
  EXPECT_TRUE(device.mgr.Surfaces().empty());
}

}  // namespace
