// The image memory cap: sizes are checked on the padded rows x height in 64 bits, in Create, before
// anything is allocated or cleared, so no header, however it lies, makes the image allocate past the cap.
// Under AddressSanitizer every allocation of the decode is watched through the allocator's hooks.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "BuiltinFixtures.h"
#include "engine/imagecodec/DibImage.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEK_WATCH_ALLOCATIONS 1
#include <sanitizer/allocator_interface.h>
#endif
#endif

namespace {

using builtinfix::Bytes;

// The largest single allocation made while watching (0 when the build cannot watch).
std::atomic<bool> g_watching{false};
std::atomic<size_t> g_largest{0};

#ifdef ZEK_WATCH_ALLOCATIONS
void OnMalloc(const volatile void*, size_t size) {
  if (!g_watching.load(std::memory_order_relaxed)) return;
  size_t seen = g_largest.load(std::memory_order_relaxed);
  while (size > seen && !g_largest.compare_exchange_weak(seen, size)) {
  }
}
void OnFree(const volatile void*) {}
#endif

struct AllocationWatch {
  AllocationWatch() {
#ifdef ZEK_WATCH_ALLOCATIONS
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    EXPECT_TRUE(installed);
#endif
    g_largest = 0;
    g_watching = true;
  }
  ~AllocationWatch() { g_watching = false; }
  size_t Largest() const { return g_largest.load(); }
};

// The picture block of Create: header, palette of up to 256 entries, and the capped rows.
constexpr size_t kLargestAllowed = DIBIMAGE_MAX_MEMORY + 40 + 256 * 4;

Bytes Bmp(int32_t width, int32_t height, uint16_t bpp) {
  builtinfix::BmpLayout layout;
  layout.width = width;
  layout.height = height;
  layout.bpp = bpp;
  layout.sizeImageFromRows = false;
  if (bpp <= 8) layout.palette.assign((size_t{1} << bpp) * 4, 0x7F);
  // A few bytes of rows: the file says far more than it holds.
  return builtinfix::WriteBmp(layout, Bytes(8, 0x55));
}

// Type 0, fixed header 0, width and height as multi-byte integers, then 7 bytes of rows: 14 bytes.
Bytes Wbmp(uint32_t width, uint32_t height) {
  Bytes b{0, 0};
  builtinfix::PutMultiByte(b, width);
  builtinfix::PutMultiByte(b, height);
  b.resize(14, 0xFF);
  return b;
}

struct CraftedImage {
  const char* name;
  Bytes file;
  uint32_t type;
};

TEST(ImageMemoryCap, CraftedHeadersAreRefusedWithoutAllocatingPastTheCap) {
  const CraftedImage cases[] = {
      // 4-byte rows x (2^30 + 1): 4 GB + 4, which wrapped to 4 bytes in 32 bits.
      {"1-bit 1x(2^30+1) bottom-up BMP", Bmp(1, (1 << 30) + 1, 1), DIB_FORMAT_BMP},
      {"1-bit 1x(2^30+1) top-down BMP", Bmp(1, -((1 << 30) + 1), 1), DIB_FORMAT_BMP},
      // 4-byte rows x 2^29: 2 GB, which the unpadded 256 MB passed.
      {"4-bit 1x2^29 BMP", Bmp(1, 1 << 29, 4), DIB_FORMAT_BMP},
      // 4-byte rows x 266,952,719: 1.07 GB allocated and cleared.
      {"1-bit 3x266952719 WBMP", Wbmp(3, 266952719), DIB_FORMAT_WBMP},
      // Twins one row past the cap's edge: 4-byte rows x (2^26 + 1).
      {"8-bit 1x(2^26+1) BMP", Bmp(1, (1 << 26) + 1, 8), DIB_FORMAT_BMP},
      {"24-bit 1x(2^26+1) BMP", Bmp(1, (1 << 26) + 1, 24), DIB_FORMAT_BMP},
      {"24-bit 1x(2^26+1) top-down BMP", Bmp(1, -((1 << 26) + 1), 24), DIB_FORMAT_BMP},
  };
  for (const CraftedImage& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.file.size() <= 1100, true);
    for (uint32_t type : {c.type, 0u}) {
      CDibImage image;
      size_t largest = 0;
      bool decoded = false;
      {
        AllocationWatch watch;
        decoded = image.Decode(c.file.data(), static_cast<uint32_t>(c.file.size()), type);
        largest = watch.Largest();
      }
      EXPECT_FALSE(decoded) << "type " << type;
      EXPECT_FALSE(image.IsValid());
      EXPECT_STRNE(image.GetLastError(), "");
      EXPECT_LE(largest, kLargestAllowed) << "type " << type;
    }
  }
}

struct CapCase {
  uint32_t width, height, bpp;
  bool fits;
};

TEST(ImageMemoryCap, CreateChecksThePaddedRowsTimesTheHeight) {
  const CapCase cases[] = {
      {1, (1u << 30) + 1, 1, false},
      {1, 1u << 29, 4, false},
      {3, 266952719, 1, false},
      {1, (1u << 26) + 1, 8, false},
      {1, (1u << 26) + 1, 24, false},
      {32, 1u << 26, 1, true},       // 4-byte rows, exactly the cap
      {33, 1u << 26, 1, false},      // 8-byte rows
      {16384, 16384, 8, true},       // exactly the cap
      {16384, 16385, 8, false},
      {0x7FFFFFFFu, 1, 1, true},     // 256 MB of one row
      {0x7FFFFFFFu, 2, 1, false},
      {0x80000000u, 1, 1, false},    // wider than a header can say
  };
  for (const CapCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bpp);
    EXPECT_EQ(CDibImage::FitsMemoryLimit(c.width, c.height, c.bpp), c.fits);
    if (c.fits) continue;
    CDibImage image;
    AllocationWatch watch;
    EXPECT_EQ(image.Create(c.width, c.height, c.bpp), nullptr);
    EXPECT_STREQ(image.GetLastError(), "DIBIMAGE_MAX_MEMORY exceeded");
    EXPECT_LE(watch.Largest(), kLargestAllowed);
  }
}

TEST(ImageMemoryCap, ImagesAtTheEdgeAreMadeWithTheirWholeRows) {
  for (uint32_t bpp : {1u, 8u, 24u}) {
    SCOPED_TRACE(bpp);
    const uint32_t height = 1u << 26;  // 4-byte rows: exactly the cap
    CDibImage image;
    ASSERT_NE(image.Create(1, height, bpp), nullptr);
    EXPECT_EQ(image.GetHeader().biSizeImage, DIBIMAGE_MAX_MEMORY);
    // The top row ends where the block of rows ends.
    EXPECT_EQ(image.GetBits(static_cast<int32_t>(height) - 1) + image.GetEffWidth(),
              image.GetBits(0) + DIBIMAGE_MAX_MEMORY);
  }
}

// An uncompressed BMP, TGA or WBMP whose file is shorter than its declared rows is corrupt: it fails with
// its format's message before the picture is allocated (a 70-byte BMP once "decoded" as 9000 x 9000, a
// 28-byte TGA took 285 MB before failing). Only the last row's padding may be missing.
TEST(ImageMemoryCap, DeclaredRowsMustBeInTheFileBeforeThePictureIsMade) {
  Bytes bmp = Bmp(9000, 9000, 24);
  bmp.resize(70, 0);
  // A 16-bit BMP is read row by row whatever its compression word says (a fuzzing find: 0x360000).
  builtinfix::BmpLayout odd16;
  odd16.width = 1895;
  odd16.height = 24672;
  odd16.bpp = 16;
  odd16.compression = 0x360000;
  odd16.sizeImageFromRows = false;
  const Bytes bmp16 = builtinfix::WriteBmp(odd16, Bytes(16, 0x11));
  builtinfix::TgaLayout tga;
  tga.width = 9000;
  tga.height = 9000;
  tga.depth = 32;
  Bytes tgaFile = builtinfix::WriteTga(tga, Bytes(10, 0));
  struct Case {
    const char* name;
    Bytes file;
    uint32_t type;
    const char* message;
  } cases[] = {
      {"70-byte 9000x9000 BMP", bmp, DIB_FORMAT_BMP, "corrupted BMP"},
      {"16-bit 1895x24672 BMP of an unknown compression", bmp16, DIB_FORMAT_BMP, "corrupted BMP"},
      {"28-byte 9000x9000 TGA", tgaFile, DIB_FORMAT_TGA, "corrupted TGA"},
      {"14-byte 8000x8000 WBMP", Wbmp(8000, 8000), DIB_FORMAT_WBMP, "Corrupted WBMP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDibImage image;
    AllocationWatch watch;
    EXPECT_FALSE(image.Decode(c.file.data(), static_cast<uint32_t>(c.file.size()), c.type));
    EXPECT_STREQ(image.GetLastError(), c.message);
    EXPECT_LT(watch.Largest(), size_t{1} << 20);
  }

  // Whole files still decode, also when the last row's padding is left out; one byte less is corrupt.
  builtinfix::BmpLayout layout;
  layout.width = 3;
  layout.height = 2;
  layout.bpp = 24;
  const Bytes rows = builtinfix::PackBmpRows(3, 2, 24, {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0, 0x010203});
  Bytes whole = builtinfix::WriteBmp(layout, rows);
  CDibImage image;
  ASSERT_TRUE(image.Decode(whole.data(), static_cast<uint32_t>(whole.size()), DIB_FORMAT_BMP)) << image.GetLastError();
  whole.resize(whole.size() - 3);  // the last row's padding
  ASSERT_TRUE(image.Decode(whole.data(), static_cast<uint32_t>(whole.size()), DIB_FORMAT_BMP)) << image.GetLastError();
  EXPECT_EQ(image.GetPixelColor(2, 1).rgbRed, 0x01);
  whole.pop_back();
  EXPECT_FALSE(image.Decode(whole.data(), static_cast<uint32_t>(whole.size()), DIB_FORMAT_BMP));
  EXPECT_STREQ(image.GetLastError(), "corrupted BMP");

  builtinfix::TgaLayout small;
  small.width = 3;
  small.height = 2;
  Bytes smallTga = builtinfix::WriteTga(small, Bytes(3 * 2 * 3, 7));
  ASSERT_TRUE(image.Decode(smallTga.data(), static_cast<uint32_t>(smallTga.size()), DIB_FORMAT_TGA));
  smallTga.pop_back();
  EXPECT_FALSE(image.Decode(smallTga.data(), static_cast<uint32_t>(smallTga.size()), DIB_FORMAT_TGA));
  EXPECT_STREQ(image.GetLastError(), "corrupted TGA");
}

}  // namespace
