/*
 * Checks the alpha blitters of four tiers against fixed pixel results and against a plain
 * per-pixel reference. BlendOnePixel runs one operation on a one-pixel AlphaRows, and
 * Reference::Pixel recomputes expected bytes for random rectangles, including the mirror that
 * shadow operations also write. Operations 1 to 16 fold onto eight base forms through (op - 1) % 8
 * + 1, and the 16-bit forms blend through BlendTables built for 5-6-5 or 5-5-5 layouts. Further
 * tests cover the table layout and how ChooseAlphaBlitter turns the processor level into a tier;
 * TearDown restores that shared choice.
 */
#include "engine/graphics/AlphaBlitters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "platform/CpuLevel.h"

namespace {

std::unique_ptr<BlendTables> Tables565() {
  auto t = std::make_unique<BlendTables>();
  BuildBlendTables(t.get(), 11, 5, 0, false);
  return t;
}

std::unique_ptr<BlendTables> Tables555() {
  auto t = std::make_unique<BlendTables>();
  BuildBlendTables(t.get(), 10, 5, 0, true);
  return t;
}

// Base forms 1 and 2 are four bytes per pixel, 3 and 4 are three, and 5 to 8 are two. For example
// op 12 gives 11 % 8 + 1 = 4, so three bytes.
int BytesOf(int op) {
  switch ((op - 1) % 8 + 1) {
    case 1: case 2: return 4;
    case 3: case 4: return 3;
    default: return 2;
  }
}

// In these tests operations 9 to 16 are the shadow versions of 1 to 8.
bool IsShadowOp(int op) { return op >= 9; }
// Base forms 5 and 6 use 5-5-5 tables, and every other operation uses 5-6-5. For example op 14
// folds to 6.
bool Is555Op(int op) { int o = (op - 1) % 8 + 1; return o == 5 || o == 6; }

// One pixel blended by one operation of one tier.
struct PixelCase {
  const char* what;
  int tier;
  int op;
  int m;
  int g;
  uint32_t src;
  uint32_t dst;
  uint32_t want;
};

// The mirror starts equal to the destination, so bytes the blend leaves alone still compare equal
// to want. The value returned is the whole destination after the run.
uint32_t BlendOnePixel(const PixelCase& c, uint32_t* mirrorOut) {
  const int bpp = BytesOf(c.op);
  uint8_t src[4], dst[4], mirror[4], scratchA[4], scratchB[4];
  std::memcpy(src, &c.src, 4);
  std::memcpy(dst, &c.dst, 4);
  std::memcpy(mirror, &c.dst, 4);
  uint8_t map = static_cast<uint8_t>(c.m);
  auto tables = Is555Op(c.op) ? Tables555() : Tables565();
  AlphaRows rows;
  rows.dest = dst;
  rows.destPitch = bpp;
  rows.source = src;
  rows.sourcePitch = bpp;
  rows.right = 1;
  rows.bottom = 1;
  rows.alpha = &map;
  rows.globalAlpha = c.g;
  rows.scratchA = scratchA;
  rows.scratchB = scratchB;
  // Only shadow operations get a mirror; the others are run with none.
  rows.mirror = IsShadowOp(c.op) ? mirror : nullptr;
  rows.mirrorPitch = bpp;
  rows.tables = tables.get();
  EXPECT_TRUE(AlphaBlitterOfTier(c.tier).Run(c.op, rows));
  uint32_t out = 0, mirrored = 0;
  std::memcpy(&out, dst, bpp);
  std::memcpy(&mirrored, mirror, bpp);
  if (bpp < 4) {
    // Narrow pixels read back only bpp bytes. The untouched upper bytes are refilled from c.dst,
    // so want can be written as a whole value. For a 24-bit pixel the mask is ~0xFFFFFF.
    out |= c.dst & ~((1u << (8 * bpp)) - 1);
    mirrored |= c.dst & ~((1u << (8 * bpp)) - 1);
  }
  *mirrorOut = mirrored;
  return out;
}

// Source bytes B=C8 G=64 R=32 X=4D, destination bytes B=0A G=14 R=1E X=28.
constexpr uint32_t kS32 = 0x4D3264C8;
constexpr uint32_t kD32 = 0x281E140A;
constexpr uint32_t kS24 = 0x3264C8;
constexpr uint32_t kD24 = 0x1E140A;

// Trace of the first case: at tier 0 the alpha is 255 * 255 / 255 = 255. Blue becomes (200 * 255 +
// 10) >> 8 = 199 = 0xC7, and byte 3 keeps 0x28.
const PixelCase kPixelCases[] = {
    // 32 bits, plain (tier 0, and operations 9 and 10 at every tier).
    {"plain m255 G255 is (255s+d)>>8, not s", 0, 1, 255, 255, kS32, kD32, 0x283163C7},
    {"plain m1 G255 untouched", 0, 1, 1, 255, kS32, kD32, kD32},
    {"plain m2 G255 blends", 0, 1, 2, 255, kS32, kD32, 0x281E140B},
    {"plain m128 G255 keeps byte 3", 0, 1, 128, 255, kS32, kD32, 0x28283C69},
    {"plain m100 G128", 0, 1, 100, 128, kS32, kD32, 0x2821232F},
    {"plain map m128", 0, 2, 128, 0, kS32, kD32, 0x28283C69},
    {"plain map m255", 0, 2, 255, 0, kS32, kD32, 0x283163C7},
    {"plain map m1 untouched", 0, 2, 1, 0, kS32, kD32, kD32},
    {"plain shadow op at tier 3 stays plain", 3, 9, 255, 255, kS32, kD32, 0x283163C7},
    {"plain shadow map op at tier 1 stays plain", 1, 10, 128, 0, kS32, kD32, 0x28283C69},
    // 32 bits, packed (tiers 1 to 3).
    {"packed m255 G255 copies whole pixel", 1, 1, 255, 255, kS32, kD32, kS32},
    {"packed m0 G0 untouched", 2, 1, 0, 0, kS32, kD32, kD32},
    {"packed m0 G255 untouched", 3, 1, 0, 255, kS32, kD32, kD32},
    {"packed m100 G128 clears byte 3", 3, 1, 100, 128, kS32, kD32, 0x0022242F},
    {"packed m254 G254", 1, 1, 254, 254, kS32, kD32, 0x003263C7},
    {"packed map m255 copies whole pixel", 1, 2, 255, 0, kS32, kD32, kS32},
    {"packed map m0 untouched", 2, 2, 0, 0, kS32, kD32, kD32},
    {"packed map m128", 3, 2, 128, 0, kS32, kD32, 0x00283C69},
    {"packed map m1 blends with a=2", 1, 2, 1, 0, kS32, kD32, 0x001E140B},
    {"packed map m254", 2, 2, 254, 0, kS32, kD32, 0x003263C7},
    // 24 bits.
    {"24 m128 G255 is (127d+128s)/255", 0, 3, 128, 255, kS24, kD24, 0x283C69},
    {"24 m255 G255 copies", 1, 3, 255, 255, kS24, kD24, kS24},
    {"24 m128 G128", 2, 3, 128, 128, kS24, kD24, 0x232839},
    {"24 m0 untouched", 3, 3, 0, 255, kS24, kD24, kD24},
    {"24 m2 G128 gives a=1", 0, 3, 2, 128, kS24, kD24, 0x1E140A},
    {"24 map m128", 0, 4, 128, 0, kS24, kD24, 0x283C69},
    {"24 map m255 copies", 0, 4, 255, 0, kS24, kD24, kS24},
    {"24 shadow m128", 0, 11, 128, 255, kS24, kD24, 0x283C69},
    {"24 shadow map m255", 0, 12, 255, 0, kS24, kD24, kS24},
    // 16 bits, 5-6-5.
    {"565 G255 m255 lowers G, loses green bit 0", 0, 7, 255, 255, 0xFFFF, 0x0000, 0xFFDF},
    {"565 G255 m128", 0, 7, 128, 255, 0xFFFF, 0x0000, 0x7BCF},
    {"565 G0 counts as 255", 0, 7, 255, 0, 0xFFFF, 0x0000, 0xFFFF},
    {"565 m0 untouched", 0, 7, 0, 255, 0xFFFF, 0x1234, 0x1234},
    {"565 map m255 copies", 0, 8, 255, 0, 0xFFFF, 0x0000, 0xFFFF},
    {"565 map m128 k15", 0, 8, 128, 0, 0xFFFF, 0x0000, 0x8410},
    {"565 map m128 mixed", 0, 8, 128, 0, 0xF81F, 0x07E0, 0x8390},
    {"565 map m1 k31", 0, 8, 1, 0, 0xFFFF, 0x0000, 0x0000},
    {"565 shadow G255 m255", 3, 15, 255, 255, 0xFFFF, 0x0000, 0xFFDF},
    {"565 shadow map m128", 3, 16, 128, 0, 0xFFFF, 0x0000, 0x8410},
    // 16 bits, 5-5-5.
    {"555 G255 m255 keeps all five green bits", 0, 5, 255, 255, 0x7FFF, 0x0000, 0x7FFF},
    {"555 G255 m128", 0, 5, 128, 255, 0x7FFF, 0x0000, 0x3DEF},
    {"555 map m255 copies", 0, 6, 255, 0, 0x7FFF, 0x0000, 0x7FFF},
    {"555 map m128", 0, 6, 128, 0, 0x7FFF, 0x0000, 0x4210},
    {"555 map m128 mixed", 0, 6, 128, 0, 0x7C1F, 0x03E0, 0x41D0},
    {"555 map m0 untouched", 0, 6, 0, 0, 0x7FFF, 0x1234, 0x1234},
    {"555 shadow G255 m128", 2, 13, 128, 255, 0x7FFF, 0x0000, 0x3DEF},
    {"555 shadow map m128", 2, 14, 128, 0, 0x7FFF, 0x0000, 0x4210},
};

TEST(AlphaBlitters, PixelTableAtPinnedTiers) {
  for (const PixelCase& c : kPixelCases) {
    SCOPED_TRACE(c.what);
    uint32_t mirror = 0;
    EXPECT_EQ(BlendOnePixel(c, &mirror), c.want) << "tier " << c.tier << " op " << c.op;
    // Shadow operations must leave the mirror equal to the destination's final bytes.
    if (IsShadowOp(c.op)) { EXPECT_EQ(mirror, c.want) << "mirror, tier " << c.tier << " op " << c.op; }
  }
}

// All four tiers must agree here, because operations 9 and 10 take the plain path at every tier.
TEST(AlphaBlitters, Shadow32WritesOnlyChangedBytes) {
  // The blend leaves green (bytes equal) unchanged; a stale mirror byte there must stay stale.
  uint8_t src[4] = {200, 20, 50, 9};
  uint8_t dst[4] = {10, 20, 30, 40};
  uint8_t mirror[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  uint8_t map = 128;
  AlphaRows rows;
  rows.dest = dst;
  rows.destPitch = 4;
  rows.source = src;
  rows.sourcePitch = 4;
  rows.right = 1;
  rows.bottom = 1;
  rows.alpha = &map;
  rows.globalAlpha = 255;
  rows.mirror = mirror;
  rows.mirrorPitch = 4;
  for (int tier = 0; tier < 4; ++tier) {
    for (int op : {kBlend32GlobalShadow, kBlend32Shadow}) {
      uint8_t d[4], mi[4];
      std::memcpy(d, dst, 4);
      std::memcpy(mi, mirror, 4);
      rows.dest = d;
      rows.mirror = mi;
      AlphaBlitterOfTier(tier).Run(op, rows);
      // Blue is (200 * 128 + 10 * 128) >> 8 = 105 and red is (50 * 128 + 30 * 128) >> 8 = 40.
      // Green stays 20, so its mirror byte keeps 0xEE.
      const uint8_t want[4] = {105, 20, 40, 40};
      const uint8_t wantMirror[4] = {105, 0xEE, 40, 0xEE};
      EXPECT_EQ(0, std::memcmp(d, want, 4)) << "tier " << tier << " op " << op;
      EXPECT_EQ(0, std::memcmp(mi, wantMirror, 4)) << "tier " << tier << " op " << op;
    }
  }
}

// Straight per-pixel formulas, one pixel at a time, as the reference for whole rectangles.
struct Reference {
  // Reads the five bits at the given shift. For 5-6-5 green this is the upper five of the six
  // bits, which is why the blend drops green's bit 0.
  static int ChannelOf(uint16_t p, int shift) { return (p >> shift) & 31; }

  // Three branches follow the fold: four-byte, three-byte and two-byte. Ops 1 and 2 take the
  // packed formula when packed is set, while 9 and 10 always take the plain one.
  static void Pixel(int op, bool packed, int m, int g, const uint8_t* s, uint8_t* d, uint8_t* mirror,
                    const BlendTables& t) {
    const int base = (op - 1) % 8 + 1;
    const bool global = base % 2 == 1;
    if (base <= 2) {
      if (packed && op <= 2) {
        // Packed alpha runs from 1 to 256. 256 copies all four bytes, 1 leaves the pixel alone,
        // and any other value blends and clears byte 3. For example map 1 gives a = 2, so blue is
        // (200 * 2 + 10 * 255) >> 8 = 11.
        const int a = global ? ((m + 1) * (g + 1) + 255) >> 8 : m + 1;
        if (a == 256) {
          std::memcpy(d, s, 4);
        } else if (a != 1) {
          for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((s[c] * a + d[c] * (257 - a)) >> 8);
          d[3] = 0;
        }
        return;
      }
      // Plain alpha below 2 changes nothing. Each channel is written, and mirrored, only if its
      // value changes.
      const int a = global ? m * g / 255 : m;
      if (a < 2) return;
      for (int c = 0; c < 3; ++c) {
        const int v = (s[c] * a + d[c] * (256 - a)) >> 8;
        if (v != d[c]) {
          d[c] = static_cast<uint8_t>(v);
          if (mirror) mirror[c] = static_cast<uint8_t>(v);
        }
      }
      return;
    }
    if (base <= 4) {
      const int a = global ? m * g / 255 : m;
      if (a == 0) return;
      for (int c = 0; c < 3; ++c) {
        // The three-byte form divides by 255 and copies at full alpha. For example a = 128 gives
        // blue (127 * 10 + 128 * 200) / 255 = 105.
        d[c] = static_cast<uint8_t>(a >= 255 ? s[c] : ((255 - a) * d[c] + a * s[c]) / 255);
        if (mirror) mirror[c] = d[c];
      }
      return;
    }
    const bool is555 = base <= 6;
    // A global alpha of 0 counts as 255, and any other value as one less. G255 with map 255
    // therefore gives a = 254 instead of a full copy.
    const int gg = g == 0 ? 255 : g - 1;
    const int a = global ? m * gg / 255 : m;
    if (a == 0) return;
    uint16_t sp, dp;
    std::memcpy(&sp, s, 2);
    std::memcpy(&dp, d, 2);
    uint16_t out = sp;
    if (a != 255) {
      // The table level is (255 - a) >> 3, for example 15 at a = 128 and 31 at a = 1. Each entry
      // is indexed by level, destination channel and source channel.
      const int k = (255 - a) >> 3;
      const int rs = is555 ? 10 : 11, gs = is555 ? 5 : 6;
      out = static_cast<uint16_t>(t.red[k][ChannelOf(dp, rs)][ChannelOf(sp, rs)] |
                                  t.green[k][ChannelOf(dp, gs)][ChannelOf(sp, gs)] |
                                  t.blue[k][dp & 31][sp & 31]);
    }
    std::memcpy(d, &out, 2);
    if (mirror) std::memcpy(mirror, &out, 2);
  }
};

TEST(AlphaBlitters, EveryOperationMatchesReferenceOnRectangles) {
  // A fixed seed makes every failure repeat with the same data.
  std::mt19937 rng(20240611);
  auto t565 = Tables565();
  auto t555 = Tables555();
  // Row pitch is padded by five bytes, and the rectangle limits below keep every rectangle inside
  // the buffers. For example left + width is at most 5 + 17 = 22, below W.
  const int W = 23, H = 9;
  const int kMapValues[] = {0, 1, 2, 127, 128, 254, 255};
  for (int tier = 0; tier < 4; ++tier) {
    for (int op = 1; op <= 16; ++op) {
      for (int trial = 0; trial < 6; ++trial) {
        const int bpp = BytesOf(op);
        const int pitch = W * bpp + 5;
        std::vector<uint8_t> src(static_cast<size_t>(pitch) * H), dst(src.size()), mirror(src.size());
        std::vector<uint8_t> alpha(static_cast<size_t>(W) * H);
        for (auto& v : src) v = static_cast<uint8_t>(rng());
        for (auto& v : dst) v = static_cast<uint8_t>(rng());
        // Half of the map values are drawn from the values where the branches change, so the edge
        // cases come up often.
        for (auto& v : alpha) v = (rng() % 2) ? static_cast<uint8_t>(kMapValues[rng() % 7]) : static_cast<uint8_t>(rng());
        mirror = dst;
        // A rectangle of 1 to 17 columns (odd widths leave packed tails) at a random place.
        const int left = static_cast<int>(rng() % 6), top = static_cast<int>(rng() % 3);
        const int width = 1 + static_cast<int>(rng() % 17), height = 1 + static_cast<int>(rng() % 5);
        const int sLeft = static_cast<int>(rng() % 6), sTop = static_cast<int>(rng() % 4);
        // The first two trials pin global alpha to 255 and 0, so both special cases are always
        // run.
        const int g = trial == 0 ? 255 : trial == 1 ? 0 : static_cast<int>(rng() % 256);
        std::vector<uint8_t> wantDst = dst, wantMirror = mirror;
        const BlendTables& t = Is555Op(op) ? *t555 : *t565;
        for (int y = 0; y < height; ++y) {
          for (int x = 0; x < width; ++x) {
            const int m = alpha[static_cast<size_t>(sTop + y) * W + sLeft + x];
            const size_t di = static_cast<size_t>(top + y) * pitch + (left + x) * bpp;
            const size_t si = static_cast<size_t>(sTop + y) * pitch + (sLeft + x) * bpp;
            // Any tier above 0 is treated as packed, matching the pixel table.
            Reference::Pixel(op, tier > 0, m, g, &src[si], &wantDst[di], IsShadowOp(op) ? &wantMirror[di] : nullptr, t);
          }
        }
        std::vector<uint8_t> scratchA(static_cast<size_t>(width) * 3), scratchB(scratchA.size());
        AlphaRows rows;
        rows.dest = dst.data();
        rows.destPitch = pitch;
        rows.destOffset = left * bpp;
        rows.source = src.data();
        rows.sourceRow = sTop;
        rows.sourcePitch = pitch;
        rows.sourceOffset = sLeft * bpp;
        rows.left = left;
        rows.right = left + width;
        rows.top = top;
        rows.bottom = top + height;
        // The alpha map has W entries per row. The pointer starts at the rectangle's first entry,
        // and alphaSkip steps over the entries between one rectangle row and the next.
        rows.alpha = &alpha[static_cast<size_t>(sTop) * W + sLeft];
        rows.alphaSkip = W - width;
        rows.globalAlpha = g;
        rows.scratchA = scratchA.data();
        rows.scratchB = scratchB.data();
        rows.mirror = IsShadowOp(op) ? mirror.data() : nullptr;
        rows.mirrorPitch = pitch;
        rows.tables = &t;
        ASSERT_TRUE(AlphaBlitterOfTier(tier).Run(op, rows));
        // The whole buffers are compared, so a write into the padding or outside the rectangle
        // also fails.
        ASSERT_EQ(dst, wantDst) << "tier " << tier << " op " << op << " trial " << trial;
        ASSERT_EQ(mirror, wantMirror) << "tier " << tier << " op " << op << " trial " << trial;
      }
    }
  }
}

TEST(AlphaBlitters, PackedOperationsMatchReferenceForEveryAlphaPair) {
  // Every map value against every global alpha, over rows long enough for the four-pixel path.
  std::mt19937 rng(7);
  // Pixel i has map value i, so each global alpha below meets all 256 map values in one run.
  std::vector<uint8_t> src(256 * 4), alpha(256);
  for (auto& v : src) v = static_cast<uint8_t>(rng());
  for (int i = 0; i < 256; ++i) alpha[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  auto t = Tables565();
  for (int op : {kBlend32Global, kBlend32}) {
    for (int g = 0; g < 256; ++g) {
      std::vector<uint8_t> dst(256 * 4);
      for (auto& v : dst) v = static_cast<uint8_t>(rng());
      std::vector<uint8_t> want = dst;
      // The reference is computed on a copy before the blitter runs, and a fresh random
      // destination is used for each global alpha.
      for (int x = 0; x < 256; ++x) Reference::Pixel(op, true, x, g, &src[static_cast<size_t>(x) * 4], &want[static_cast<size_t>(x) * 4], nullptr, *t);
      AlphaRows rows;
      rows.dest = dst.data();
      rows.destPitch = 1024;
      rows.source = src.data();
      rows.sourcePitch = 1024;
      rows.right = 256;
      rows.bottom = 1;
      rows.alpha = alpha.data();
      rows.globalAlpha = g;
      AlphaBlitterOfTier(3).Run(op, rows);
      ASSERT_EQ(dst, want) << "op " << op << " G " << g;
    }
  }
}

TEST(AlphaBlitters, RunRefusesUnknownOperations) {
  AlphaRows rows;
  // Operations outside 1 to 16 are refused.
  EXPECT_FALSE(AlphaBlitterOfTier(0).Run(0, rows));
  EXPECT_FALSE(AlphaBlitterOfTier(0).Run(17, rows));
}

TEST(AlphaBlitters, SixteenBitOperationsWithoutTablesOrScratchTouchNothing) {
  auto tables = Tables565();
  uint8_t src[2] = {0xFF, 0xFF}, dst[2] = {0x34, 0x12}, scratch[4];
  uint8_t map = 255;
  AlphaRows rows;
  rows.dest = dst;
  rows.destPitch = 2;
  rows.source = src;
  rows.sourcePitch = 2;
  rows.right = 1;
  rows.bottom = 1;
  rows.alpha = &map;
  rows.scratchA = scratch;
  rows.scratchB = scratch;
  // Both runs still report success, but the destination bytes are left unchanged.
  EXPECT_TRUE(AlphaBlitterOfTier(0).Run(kBlend565, rows));  // no tables
  rows.tables = tables.get();
  rows.scratchA = nullptr;
  EXPECT_TRUE(AlphaBlitterOfTier(0).Run(kBlend565, rows));  // no scratch row
  EXPECT_EQ(dst[0], 0x34);
  EXPECT_EQ(dst[1], 0x12);
}

TEST(BlendTables, EntriesSitInTheirChannelPlace) {
  auto t565 = Tables565();
  auto t555 = Tables555();
  struct Case {
    const char* what;
    uint16_t got;
    uint16_t want;
  } cases[] = {
      {"565 red full dest at level 32", t565->red[32][31][0], 0xF800},
      {"565 green on its upper five bits", t565->green[32][31][0], 0x07C0},
      {"565 green full source at level 0", t565->green[0][0][31], 0x07C0},
      {"565 blue half", t565->blue[16][31][0], 15},
      {"565 red mix (10*20 + 22*5)/32 = 9", t565->red[10][20][5], 9 << 11},
      {"555 red", t555->red[32][31][0], 0x7C00},
      {"555 green on five bits at 5", t555->green[32][31][0], 0x03E0},
      {"555 blue at level 0 is the second colour", t555->blue[0][7][19], 19},
      {"555 green mix (3*31 + 29*1)/32 = 3", t555->green[3][31][1], 3 << 5},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(BlendTables, ShiftsOutsideSixteenBitsGiveZeroEntries) {
  auto t = std::make_unique<BlendTables>();
  // A 32-bit layout (red 16, green 8, blue 0) and an empty mask (-1).
  BuildBlendTables(t.get(), 16, 8, -1, false);
  // Red's shift of 16 puts it outside a 16-bit entry, and blue's shift of -1 gives nothing, so
  // both tables hold zeros.
  EXPECT_EQ(t->red[32][31][31], 0);
  EXPECT_EQ(t->green[32][31][31], 31 << 9);
  EXPECT_EQ(t->blue[32][31][31], 0);
}

class AlphaBlitterChoice : public ::testing::Test {
 protected:
  // The processor override and the chosen blitter are shared state, so both are reset to keep one
  // test from steering the next.
  void TearDown() override {
    SetProcessorLevelOverride(-1);
    ForgetAlphaBlitter();
  }
};

TEST_F(AlphaBlitterChoice, AutomaticChoiceFollowsTheProcessorLevel) {
  const struct {
    int level;
    int tier;
  } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 3}, {5, 3}};
  for (const auto& c : cases) {
    SetProcessorLevelOverride(c.level);
    ChooseAlphaBlitter(-1);
    ASSERT_NE(GetAlphaBlitter(), nullptr);
    EXPECT_EQ(GetAlphaBlitter()->Tier(), c.tier) << "level " << c.level;
    EXPECT_EQ(GetAlphaBlitterLevel(), c.level);
    EXPECT_TRUE(AlphaBlitterHandles32Bit());
  }
}

TEST_F(AlphaBlitterChoice, LevelsMapToBlittersAndNeverExceedTheProcessor) {
  SetProcessorLevelOverride(5);
  const struct {
    int asked;
    int tier;
  } cases[] = {{-7, 0}, {0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 3}, {9, 3}};
  for (const auto& c : cases) {
    ChooseAlphaBlitter(c.asked);
    EXPECT_EQ(GetAlphaBlitter()->Tier(), c.tier) << "asked " << c.asked;
  }
  SetProcessorLevelOverride(3);
  ChooseAlphaBlitter(4);
  EXPECT_EQ(GetAlphaBlitterLevel(), 3);
  EXPECT_EQ(GetAlphaBlitter()->Tier(), 2);
}

TEST_F(AlphaBlitterChoice, KeepRequestKeepsTheCurrentBlitterOrChoosesWhenNone) {
  SetProcessorLevelOverride(5);
  ChooseAlphaBlitter(1);
  // A request of -2 keeps the current blitter. Once that blitter is forgotten, -2 picks by
  // processor level instead.
  ChooseAlphaBlitter(-2);
  EXPECT_EQ(GetAlphaBlitter()->Tier(), 1);
  EXPECT_EQ(GetAlphaBlitterLevel(), 1);
  ForgetAlphaBlitter();
  EXPECT_EQ(GetAlphaBlitter(), nullptr);
  EXPECT_EQ(GetAlphaBlitterLevel(), -1);
  EXPECT_FALSE(AlphaBlitterHandles32Bit());
  ChooseAlphaBlitter(-2);
  EXPECT_EQ(GetAlphaBlitter()->Tier(), 3);
  EXPECT_EQ(GetAlphaBlitterLevel(), 5);
}

TEST(AlphaBlitterTiers, EveryTierHandles32BitPixels) {
  for (int tier = 0; tier < 4; ++tier) {
    // Each tier supports 32-bit pixels and reports its own index.
    EXPECT_TRUE(AlphaBlitterOfTier(tier).Handles32Bit());
    EXPECT_EQ(AlphaBlitterOfTier(tier).Tier(), tier);
  }
}

}  // namespace
