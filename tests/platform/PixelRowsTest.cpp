// The SSE2 row kernels against their plain forms, every kernel at both depths: the same bytes over odd widths,
// rectangles clipped out of larger surfaces, rows starting at unaligned addresses and pitches wider than the
// rows; nothing outside the rectangle changes.
#include "platform/PixelRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

#if defined(ZEK_PIXEL_ROWS_SSE2)

// A rectangle of w x h pixels at (x, y) in surfaces of `pitch` bytes per row whose first byte lies `shift`
// bytes past an aligned address.
struct Shape {
  int w, h, x, y, pitch, shift;
};

const Shape kShapes[] = {
    {1, 3, 0, 0, 16, 0},         {3, 2, 1, 1, 32, 1},       {7, 4, 2, 1, 64, 3},      {8, 2, 0, 0, 16, 0},
    {9, 3, 5, 2, 100, 2},        {15, 2, 1, 0, 72, 7},      {16, 1, 0, 0, 64, 0},     {17, 2, 3, 1, 96, 5},
    {1023, 2, 0, 0, 4096, 0},    {1023, 3, 1, 1, 8192, 1},  {1024, 2, 0, 0, 4096, 2}, {33, 5, 200, 3, 4100, 6},
};

// Global alphas: none (-1), the ends and the middle.
const int kGlobals[] = {-1, 0, 1, 2, 127, 128, 200, 254, 255};

std::string Name(const Shape& s) {
  return std::to_string(s.w) + "x" + std::to_string(s.h) + " at " + std::to_string(s.x) + "," + std::to_string(s.y) +
         " pitch " + std::to_string(s.pitch) + " shift " + std::to_string(s.shift);
}

// Random bytes in a buffer with room for the shape's rows, plus the shifted start.
struct Plane {
  std::vector<uint8_t> bytes;
  uint8_t* base;
  Plane(const Shape& s, int rowBytes, std::mt19937& rng) {
    const size_t pitch = static_cast<size_t>(std::max(s.pitch, rowBytes));
    bytes.resize(pitch * static_cast<size_t>(s.y + s.h) + 64);
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
    auto addr = reinterpret_cast<uintptr_t>(bytes.data());
    base = bytes.data() + ((16 - addr % 16) % 16) + s.shift;
  }
};

// Runs `plain` and `simd` (each taking destination row, source row, map row and count) over copies of the
// same planes and compares every byte of the destinations.
template <typename Plain, typename Simd>
void Compare(const Shape& s, int bytes, uint32_t seed, Plain plain, Simd simd, bool keyedSource = false,
             uint32_t key = 0) {
  std::mt19937 rng(seed);
  const int rowBytes = (s.x + s.w) * bytes;
  const int pitch = std::max(s.pitch, rowBytes);
  Plane src(s, rowBytes, rng), dstA(s, rowBytes, rng), map(s, s.x + s.w, rng);
  // Map bytes of 0 and 255 take their own branches, so a third of them are one or the other.
  for (auto& b : map.bytes) {
    const int pick = static_cast<int>(rng() % 6);
    if (pick == 0) b = 0;
    if (pick == 1) b = 255;
  }
  if (keyedSource) {
    // A third of the source pixels carry the key, in runs and alone.
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x)
        if (rng() % 3 == 0 || (x / 8) % 4 == 1)
          std::memcpy(src.base + (s.y + y) * pitch + (s.x + x) * bytes, &key, static_cast<size_t>(bytes));
  }
  Plane dstB = dstA;
  dstB.base = dstB.bytes.data() + (dstA.base - dstA.bytes.data());
  for (int y = s.y; y < s.y + s.h; ++y) {
    const size_t off = static_cast<size_t>(y) * pitch + static_cast<size_t>(s.x) * bytes;
    const uint8_t* m = map.base + static_cast<size_t>(y) * pitch + s.x;
    plain(dstA.base + off, src.base + off, m, static_cast<size_t>(s.w));
    simd(dstB.base + off, src.base + off, m, static_cast<size_t>(s.w));
  }
  ASSERT_EQ(dstA.bytes, dstB.bytes) << Name(s);
}

TEST(PixelRows, KeyedRowsMatchThePlainForm) {
  uint32_t seed = 1;
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(Name(s));
    Compare(
        s, 2, seed++, [](uint8_t* d, const uint8_t* src, const uint8_t*, size_t n) {
          zekpix::KeyedRowPlain<2>(d, src, n, 0xF81F, 0xFFFF);
        },
        [](uint8_t* d, const uint8_t* src, const uint8_t*, size_t n) {
          zekpix::KeyedRowSse2<2>(d, src, n, 0xF81F, 0xFFFF);
        },
        true, 0xF81F);
    // 32 bits: the key compares the colour bits only, so keyed pixels differ in byte 3.
    Compare(
        s, 4, seed++, [](uint8_t* d, const uint8_t* src, const uint8_t*, size_t n) {
          zekpix::KeyedRowPlain<4>(d, src, n, 0x00FF00FF, 0x00FFFFFF);
        },
        [](uint8_t* d, const uint8_t* src, const uint8_t*, size_t n) {
          zekpix::KeyedRowSse2<4>(d, src, n, 0x00FF00FF, 0x00FFFFFF);
        },
        true, 0x7FFF00FF);
  }
}

TEST(PixelRows, SixteenBitBlendsMatchThePlainFormAtEveryGlobalAlpha) {
  uint32_t seed = 100;
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(Name(s));
    // -1 is the map alone.
    for (int g : kGlobals) {
      SCOPED_TRACE(g);
      for (bool mirror : {false, true}) {
        // The mirror row is the destination's twin: written wherever the destination is.
        std::vector<uint8_t> shadowA(4096), shadowB(4096);
        auto plain565 = [&](uint8_t* d, const uint8_t* src, const uint8_t* m, size_t n) {
          zekpix::Blend16RowPlain<false>(d, mirror ? shadowA.data() : nullptr, src, m, n, g);
        };
        auto simd565 = [&](uint8_t* d, const uint8_t* src, const uint8_t* m, size_t n) {
          zekpix::Blend16RowSse2<false>(d, mirror ? shadowB.data() : nullptr, src, m, n, g);
        };
        Compare(s, 2, seed, plain565, simd565);
        auto plain555 = [&](uint8_t* d, const uint8_t* src, const uint8_t* m, size_t n) {
          zekpix::Blend16RowPlain<true>(d, mirror ? shadowA.data() : nullptr, src, m, n, g);
        };
        auto simd555 = [&](uint8_t* d, const uint8_t* src, const uint8_t* m, size_t n) {
          zekpix::Blend16RowSse2<true>(d, mirror ? shadowB.data() : nullptr, src, m, n, g);
        };
        Compare(s, 2, seed + 1, plain555, simd555);
        ASSERT_EQ(shadowA, shadowB);
      }
      seed += 2;
    }
  }
}

// Every map byte under every global alpha: all the products m * g the division by 255 sees.
TEST(PixelRows, BlendsMatchThePlainFormForEveryMapByteAndGlobalAlpha) {
  std::vector<uint8_t> map(256);
  for (int i = 0; i < 256; ++i) map[i] = static_cast<uint8_t>(i);
  std::mt19937 rng(77);
  std::vector<uint8_t> src(1024), dst(1024);
  for (auto& b : src) b = static_cast<uint8_t>(rng());
  for (auto& b : dst) b = static_cast<uint8_t>(rng());
  for (int g = -1; g <= 255; ++g) {
    SCOPED_TRACE(g);
    std::vector<uint8_t> a = dst, b = dst;
    zekpix::Blend16RowPlain<false>(a.data(), nullptr, src.data(), map.data(), 256, g);
    zekpix::Blend16RowSse2<false>(b.data(), nullptr, src.data(), map.data(), 256, g);
    ASSERT_EQ(a, b);
    zekpix::Blend16RowPlain<true>(a.data(), nullptr, src.data(), map.data(), 256, g);
    zekpix::Blend16RowSse2<true>(b.data(), nullptr, src.data(), map.data(), 256, g);
    ASSERT_EQ(a, b);
    zekpix::Packed32RowPlain(a.data(), src.data(), map.data(), 256, g);
    zekpix::Packed32RowSse2(b.data(), src.data(), map.data(), 256, g);
    ASSERT_EQ(a, b);
    std::vector<uint8_t> mirrorA(1024, 0x5A), mirrorB(1024, 0x5A);
    zekpix::Plain32RowPlain(a.data(), mirrorA.data(), src.data(), map.data(), 256, g);
    zekpix::Plain32RowSse2(b.data(), mirrorB.data(), src.data(), map.data(), 256, g);
    ASSERT_EQ(a, b);
    ASSERT_EQ(mirrorA, mirrorB);
  }
}

TEST(PixelRows, PlainThirtyTwoBitBlendsMatchThePlainFormWithAndWithoutMirror) {
  uint32_t seed = 9000;
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(Name(s));
    for (int g : kGlobals) {
      SCOPED_TRACE(g);
      for (bool mirror : {false, true}) {
        // The mirror starts unlike the destination, so a byte written without a change would show.
        std::vector<uint8_t> shadowA(4096, 0xA5), shadowB(4096, 0xA5);
        Compare(
            s, 4, seed,
            [&](uint8_t* d, const uint8_t* src, const uint8_t* m, size_t n) {
              zekpix::Plain32RowPlain(d, mirror ? shadowA.data() : nullptr, src, m, n, g);
            },
            [&](uint8_t* d, const uint8_t* src, const uint8_t* m, size_t n) {
              zekpix::Plain32RowSse2(d, mirror ? shadowB.data() : nullptr, src, m, n, g);
            });
        ASSERT_EQ(shadowA, shadowB);
      }
      ++seed;
    }
  }
}

TEST(PixelRows, PackedThirtyTwoBitBlendsMatchThePlainForm) {
  uint32_t seed = 5000;
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(Name(s));
    for (int g : kGlobals) {
      SCOPED_TRACE(g);
      Compare(
          s, 4, seed++,
          [g](uint8_t* d, const uint8_t* src, const uint8_t* m, size_t n) { zekpix::Packed32RowPlain(d, src, m, n, g); },
          [g](uint8_t* d, const uint8_t* src, const uint8_t* m, size_t n) { zekpix::Packed32RowSse2(d, src, m, n, g); });
    }
  }
}

// The row kernels that need no alpha map: one blend level for the row (keyed and not), darkening and
// additive drawing, each at both depths and both 16-bit layouts.
TEST(PixelRows, LevelFadeAndAddRowsMatchThePlainForm) {
  using Row = std::function<void(uint8_t*, const uint8_t*, size_t)>;
  struct Kernel {
    std::string name;
    int bytes;
    Row plain, simd;
    bool keyed;
    uint32_t sourceKey;  // written into the keyed source pixels
  };
  std::vector<Kernel> kernels;
  // An unkeyed row passes a key no masked pixel equals.
  for (int k : {1, 16, 31}) {
    for (bool keyed : {false, true}) {
      const std::string tag = std::to_string(k) + (keyed ? " keyed" : "");
      const uint32_t m565 = keyed ? 0xFFFF : 0, k565 = keyed ? 0xF81F : 1;
      const uint32_t m555 = keyed ? 0x7FFF : 0, k555 = keyed ? 0x7C1F : 1;
      kernels.push_back({"level565 " + tag, 2,
                         [=](uint8_t* d, const uint8_t* s, size_t n) { zekpix::ConstBlend16RowPlain<false>(d, s, n, k, k565, m565); },
                         [=](uint8_t* d, const uint8_t* s, size_t n) { zekpix::ConstBlend16RowSse2<false>(d, s, n, k, k565, m565); },
                         keyed, 0xF81F});
      // The source's key differs in bit 15, which 5-5-5 does not compare.
      kernels.push_back({"level555 " + tag, 2,
                         [=](uint8_t* d, const uint8_t* s, size_t n) { zekpix::ConstBlend16RowPlain<true>(d, s, n, k, k555, m555); },
                         [=](uint8_t* d, const uint8_t* s, size_t n) { zekpix::ConstBlend16RowSse2<true>(d, s, n, k, k555, m555); },
                         keyed, 0xFC1F});
    }
  }
  for (int level : {8, 128, 247}) {
    for (bool keyed : {false, true}) {
      const int sw = 255 - level, dw = level + 1;
      const uint32_t mask = keyed ? 0x00FFFFFF : 0, key = keyed ? 0x00FF00FF : 1;
      kernels.push_back({"level32 " + std::to_string(level) + (keyed ? " keyed" : ""), 4,
                         [=](uint8_t* d, const uint8_t* s, size_t n) { zekpix::ConstBlend32RowPlain(d, s, n, sw, dw, key, mask); },
                         [=](uint8_t* d, const uint8_t* s, size_t n) { zekpix::ConstBlend32RowSse2(d, s, n, sw, dw, key, mask); },
                         keyed, 0x7FFF00FF});
    }
  }
  for (int level : {0, 8, 31}) {
    const std::string tag = std::to_string(level);
    kernels.push_back({"fade565 " + tag, 2, [=](uint8_t* d, const uint8_t*, size_t n) { zekpix::Fade16RowPlain<false>(d, n, level); },
                       [=](uint8_t* d, const uint8_t*, size_t n) { zekpix::Fade16RowSse2<false>(d, n, level); }, false, 0});
    kernels.push_back({"fade555 " + tag, 2, [=](uint8_t* d, const uint8_t*, size_t n) { zekpix::Fade16RowPlain<true>(d, n, level); },
                       [=](uint8_t* d, const uint8_t*, size_t n) { zekpix::Fade16RowSse2<true>(d, n, level); }, false, 0});
    kernels.push_back({"fade32 " + tag, 4, [=](uint8_t* d, const uint8_t*, size_t n) { zekpix::Fade32RowPlain(d, n, level); },
                       [=](uint8_t* d, const uint8_t*, size_t n) { zekpix::Fade32RowSse2(d, n, level); }, false, 0});
  }
  kernels.push_back({"add565", 2, [](uint8_t* d, const uint8_t* s, size_t n) { zekpix::Add16RowPlain<false>(d, s, n); },
                     [](uint8_t* d, const uint8_t* s, size_t n) { zekpix::Add16RowSse2<false>(d, s, n); }, false, 0});
  kernels.push_back({"add555", 2, [](uint8_t* d, const uint8_t* s, size_t n) { zekpix::Add16RowPlain<true>(d, s, n); },
                     [](uint8_t* d, const uint8_t* s, size_t n) { zekpix::Add16RowSse2<true>(d, s, n); }, false, 0});
  kernels.push_back({"add32", 4, [](uint8_t* d, const uint8_t* s, size_t n) { zekpix::Add32RowPlain(d, s, n); },
                     [](uint8_t* d, const uint8_t* s, size_t n) { zekpix::Add32RowSse2(d, s, n); }, false, 0});

  uint32_t seed = 20000;
  for (const Kernel& kernel : kernels) {
    SCOPED_TRACE(kernel.name);
    for (const Shape& s : kShapes) {
      SCOPED_TRACE(Name(s));
      Compare(
          s, kernel.bytes, seed++,
          [&](uint8_t* d, const uint8_t* src, const uint8_t*, size_t n) { kernel.plain(d, src, n); },
          [&](uint8_t* d, const uint8_t* src, const uint8_t*, size_t n) { kernel.simd(d, src, n); }, kernel.keyed,
          kernel.sourceKey);
    }
  }
}

#endif  // ZEK_PIXEL_ROWS_SSE2

// The plain sixteen-bit blend is the formula itself, pixel by pixel.
TEST(PixelRows, SixteenBitBlendFollowsItsFormula) {
  struct Case {
    uint16_t d, s;
    uint8_t m;
    int g;
    uint16_t want;
  };
  const Case cases[] = {
      {0x1234, 0xFFFF, 0, -1, 0x1234},     // a = 0 leaves the pixel
      {0x1234, 0xABCD, 255, -1, 0xABCD},   // a = 255 copies the source
      {0x0000, 0xFFFF, 128, -1, 0x8410},   // k = 15: 17/32 of 31 is 16 in each channel
      {0x0000, 0xFFFF, 255, 254, 0xFFDF},  // a = 255 * 254 / 255 = 254, k = 0: green's low bit is cleared
      {0xFFFF, 0x0000, 1, -1, 0xF79E},     // k = 31: 31/32 of 31 is 30
  };
  for (const Case& c : cases) {
    uint8_t d[2], s[2];
    std::memcpy(d, &c.d, 2);
    std::memcpy(s, &c.s, 2);
    zekpix::Blend16RowPlain<false>(d, nullptr, s, &c.m, 1, c.g);
    uint16_t got;
    std::memcpy(&got, d, 2);
    EXPECT_EQ(got, c.want) << std::hex << c.d << " " << c.s << " m " << std::dec << int{c.m} << " g " << c.g;
  }
}

}  // namespace
