// Software drawing on surfaces of a windowless device, at pinned processor levels.
#include "libs/DDrawMgr/SoftDraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/graphics/AlphaBlitters.h"
#include "engine/graphics/RecolorRecord.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "libs/DDrawMgr/SoftDrawHooks.h"
#include "platform/CpuLevel.h"

namespace {

struct SoftDraw : ::testing::Test {
  DDrawMgr mgr;

  // Clears the processor-level override and resets the seams after Term, so the next test starts
  // from the real processor level and no armed failures.
  void TearDown() override {
    mgr.Term(true);
    SetProcessorLevelOverride(-1);
    PlatformDDrawResetTestSeams();
  }
  // A device whose mode is `depth` bits (16: 5-6-5, or 5-5-5 when asked), blitters pinned at `level`.
  void Start(int depth, bool rgb555 = false, bool shadows = false, int level = 4) {
    // Start is also called inside loops after a Term, so the seams are reset first;
    // ReadPixelFormat then sets the colour format that the blend formulas and tables depend on.
    PlatformDDrawResetTestSeams();
    PlatformDDrawSetDesktopDepth(depth);
    PlatformDDrawSetRgb555(rgb555);
    SetProcessorLevelOverride(level);
    mgr.SetShadowOption(shadows);
    ASSERT_TRUE(mgr.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL));
    ASSERT_TRUE(mgr.ReadPixelFormat());
    SetBlitterLevel(-1);
  }
  // Both helpers make a surface with no colour key (-1): Sys in system memory, Video in video
  // memory.
  CDirSurf* Sys(int w, int h, int depth) { return mgr.CreateSysMemSurface(w, h, depth, 0, -1); }
  CDirSurf* Video(int w, int h, int depth) { return mgr.CreateSurface(w, h, depth, 0, -1); }
};

// Locks either the surface or its shadow and returns that copy's pitch; the caller must unlock the
// same copy.
uint8_t* Base(CDirSurf* s, bool shadow, LONG* pitch) {
  auto* p = static_cast<uint8_t*>(shadow ? s->LockShadow(nullptr) : s->Lock(nullptr));
  *pitch = shadow ? s->GetShadowDesc().lPitch : s->GetDesc().lPitch;
  return p;
}

// Copies the low GetBytesPerPixel bytes of v, so a 24-bit pixel gets only the three bytes
// 0xRRGGBB.
void Put(CDirSurf* s, int x, int y, uint32_t v, bool shadow = false) {
  LONG pitch;
  uint8_t* p = Base(s, shadow, &pitch);
  ASSERT_NE(p, nullptr);
  std::memcpy(p + y * pitch + x * s->GetBytesPerPixel(), &v, static_cast<size_t>(s->GetBytesPerPixel()));
  shadow ? s->UnlockShadow() : s->Unlock();
}

// Writes the value into the surface and, when it has one, its shadow.
void PutBoth(CDirSurf* s, int x, int y, uint32_t v) {
  Put(s, x, y, v);
  if (s->HasShadow()) Put(s, x, y, v, true);
}

// Goes through PutBoth, so a shadowed surface ends with its surface and shadow equal.
void FillAll(CDirSurf* s, uint32_t v) {
  for (int y = 0; y < s->GetHeight(); ++y)
    for (int x = 0; x < s->GetWidth(); ++x) PutBoth(s, x, y, v);
}

uint32_t Get(CDirSurf* s, int x, int y, bool shadow = false) {
  LONG pitch;
  uint8_t* p = Base(s, shadow, &pitch);
  uint32_t v = 0;
  // A failed lock yields this marker value, so the caller's comparison fails instead of reading
  // through a null pointer.
  if (!p) return 0xDEADBEEF;
  std::memcpy(&v, p + y * pitch + x * s->GetBytesPerPixel(), static_cast<size_t>(s->GetBytesPerPixel()));
  shadow ? s->UnlockShadow() : s->Unlock();
  return v;
}

// Joins GetRowBytes bytes of each row, first of the surface and then of its shadow if it has one,
// dropping the padding beyond each row, so equal snapshots mean both copies are unchanged.
std::vector<uint8_t> Snapshot(CDirSurf* s) {
  std::vector<uint8_t> out;
  for (bool shadow : {false, true}) {
    if (shadow && !s->HasShadow()) continue;
    LONG pitch;
    uint8_t* p = Base(s, shadow, &pitch);
    for (int y = 0; y < s->GetHeight(); ++y) out.insert(out.end(), p + y * pitch, p + y * pitch + s->GetRowBytes());
    shadow ? s->UnlockShadow() : s->Unlock();
  }
  return out;
}

// Source bytes B=C8 G=64 R=32 X=4D, destination bytes B=0A G=14 R=1E X=28.
constexpr uint32_t kS32 = 0x4D3264C8;
constexpr uint32_t kD32 = 0x281E140A;

// Opaque 32-bit check with map 128: blue (0xC8 x 128 + 0x0A x 128) >> 8 = 105 = 0x69, green (100 +
// 20) / 2 = 60 = 0x3C, red (50 + 30) / 2 = 40 = 0x28. The packed cases clear byte 3, and the plain
// cases keep the destination's 0x28.
TEST_F(SoftDraw, BltBlendAlphaChoosesTheRoutineByDestinationAndTransparency) {
  const struct {
    const char* what;
    int depth;
    bool rgb555;
    bool shadowed;
    int transparency;
    uint32_t src, dst, want;
  } cases[] = {
      {"32 opaque: routine 2, packed", 32, false, false, 0, kS32, kD32, 0x00283C69},
      {"32 transparent: routine 1, packed", 32, false, false, 128, kS32, kD32, 0x0023283A},
      {"32 shadowed opaque: routine 10, plain", 32, false, true, 0, kS32, kD32, 0x28283C69},
      {"32 shadowed transparent: routine 9, plain", 32, false, true, 128, kS32, kD32, 0x28222738},
      {"24 opaque: routine 4", 24, false, false, 0, 0x3264C8, 0x1E140A, 0x283C69},
      {"24 transparent: routine 3", 24, false, false, 128, 0x3264C8, 0x1E140A, 0x222738},
      {"555 opaque: routine 6", 16, true, false, 0, 0x7C1F, 0x03E0, 0x41D0},
      {"555 transparent: routine 5", 16, true, false, 128, 0x7C1F, 0x03E0, 0x1EE7},
      {"565 opaque: routine 8", 16, false, false, 0, 0xF81F, 0x07E0, 0x8390},
      {"565 transparent: routine 7", 16, false, false, 128, 0xF81F, 0x07E0, 0x3DC7},
      {"565 shadowed: routine 8, then flushed", 16, false, true, 0, 0xF81F, 0x07E0, 0x8390},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Start(c.depth, c.rgb555, c.shadowed);
    // Pixel 0 blends at map 128; pixel 1 has map 0, and its surface differs from its shadow.
    CDirSurf* src = Sys(2, 1, c.depth);
    // A shadowed case draws into a video-memory surface, which the shadow option gives a shadow
    // (the ASSERT below checks this); the other cases draw into system memory without one.
    CDirSurf* dst = c.shadowed ? Video(2, 1, c.depth) : Sys(2, 1, c.depth);
    ASSERT_TRUE(src && dst);
    ASSERT_EQ(dst->HasShadow(), c.shadowed);
    ASSERT_TRUE(src->CreateAlphaPlane(0));
    src->GetAlphaPlane()[0] = 128;
    FillAll(src, c.src);
    FillAll(dst, c.dst);
    // Writes only the surface, not the shadow, so pixel 1 differs between the two copies.
    if (c.shadowed) Put(dst, 1, 0, 0x1111);
    ASSERT_TRUE(BltBlendAlpha(dst, nullptr, src, nullptr, c.transparency, nullptr));
    EXPECT_EQ(Get(dst, 0, 0), c.want);
    if (c.shadowed) {
      EXPECT_EQ(Get(dst, 0, 0, true), c.want);
      // Written together (32 bits): the untouched surface pixel stays; flushed (16 bits): it is copied.
      EXPECT_EQ(Get(dst, 1, 0), c.depth == 32 ? 0x1111u : c.dst);
    }
    mgr.Term(true);
  }
}

TEST_F(SoftDraw, BltBlendAlphaAtThePlainLevelKeepsTheFourthByte) {
  Start(32, false, false, 0);
  CDirSurf* src = Sys(1, 1, 32);
  CDirSurf* dst = Sys(1, 1, 32);
  ASSERT_TRUE(src->CreateAlphaPlane(255));
  Put(src, 0, 0, kS32);
  Put(dst, 0, 0, kD32);
  ASSERT_TRUE(BltBlendAlpha(dst, nullptr, src, nullptr, 0, nullptr));
  // Blue works out as (255 x 200 + 10) >> 8 = 199 = 0xC7, so at this level even a map of 255 comes
  // out one below the source channel.
  EXPECT_EQ(Get(dst, 0, 0), 0x283163C7u);  // (255s + d) >> 8, byte 3 kept
}

// The 2x2 alpha plane is row-major, so index 3 is source pixel (1,1). Under the default level, map
// 128 blends as in the opaque case above, map 255 copies the source pixel whole (byte 3 included),
// and pixels outside the blit stay kD32.
TEST_F(SoftDraw, AlphaSourcesBlendThroughDeviceBlits) {
  Start(32);
  CDirSurf* src = Sys(2, 2, 32);
  CDirSurf* dst = Sys(4, 4, 32);
  FillAll(src, kS32);
  FillAll(dst, kD32);
  ASSERT_TRUE(src->CreateAlphaPlane(128));
  src->GetAlphaPlane()[3] = 255;
  ASSERT_EQ(dst->BltFast(1, 2, src, nullptr, DDBLTFAST_WAIT), DD_OK);
  EXPECT_EQ(Get(dst, 1, 2), 0x00283C69u);
  EXPECT_EQ(Get(dst, 2, 3), kS32);
  EXPECT_EQ(Get(dst, 0, 0), kD32);
  const RECT d{0, 0, 2, 1}, s{0, 1, 2, 2};
  ASSERT_EQ(dst->Blt(&d, src, &s, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(Get(dst, 0, 0), 0x00283C69u);
  EXPECT_EQ(Get(dst, 1, 0), kS32);
}

// At 16 bits every transparency from 248 to 255 counts as invisible; each case must still return
// true and leave both snapshots byte for byte as they were.
TEST_F(SoftDraw, TransparentLevelsDrawNothingAndSucceed) {
  const struct {
    int depth;
    int transparency;
    bool alpha;
  } cases[] = {{32, 255, false}, {32, 255, true}, {16, 255, false}, {16, 248, false},
               {16, 254, true}, {16, 250, false}, {24, 255, true}};
  for (const auto& c : cases) {
    Start(c.depth);
    CDirSurf* src = Sys(2, 2, c.depth);
    CDirSurf* dst = Sys(2, 2, c.depth);
    FillAll(src, 0x00FFFFFF);
    FillAll(dst, 0x1234);
    if (c.alpha) src->CreateAlphaPlane(255);
    const auto before = Snapshot(dst);
    EXPECT_TRUE(BltBlend(dst, nullptr, src, nullptr, c.transparency, nullptr)) << c.depth << " " << c.transparency;
    EXPECT_EQ(Snapshot(dst), before);
    mgr.Term(true);
  }
}

// Levels below 8 copy the source unchanged at 16 bits, and a keyed source pixel (0xF81F) is
// skipped.
TEST_F(SoftDraw, SixteenBitLowLevelsCopyAndHonourTheKey) {
  Start(16);
  for (int level : {0, 1, 7}) {
    for (bool keyed : {false, true}) {
      CDirSurf* src = Sys(2, 1, 16);
      CDirSurf* dst = Sys(2, 1, 16);
      Put(src, 0, 0, 0xF81F);
      Put(src, 1, 0, 0x1234);
      FillAll(dst, 0x07E0);
      if (keyed) src->SetColorKey(0xF81F);
      ASSERT_TRUE(BltBlend(dst, nullptr, src, nullptr, level, nullptr));
      EXPECT_EQ(Get(dst, 0, 0), keyed ? 0x07E0u : 0xF81Fu) << "level " << level;
      EXPECT_EQ(Get(dst, 1, 0), 0x1234u) << "level " << level;
      mgr.DeleteSurface(src);
      mgr.DeleteSurface(dst);
    }
  }
}

// Blends 5-bit channels as (s x (32 - a) + d x a) >> 5 with a = (level + 1) >> 3, using green's
// top five bits. Level 8 gives a = 1: 31 x 31 / 32 = 30, so 0xFFFF becomes 0xF79E. Level 247 gives
// a = 31: 31 x 1 / 32 = 0, and the green of 0x07E0 becomes 30 x 2 = 60, which gives 0x0780.
TEST_F(SoftDraw, BltBlendSixteenBitUsesLevelPlusOneOverEight) {
  const struct {
    bool rgb555;
    int level;
    uint32_t src, dst, want;
  } cases[] = {
      {false, 8, 0xFFFF, 0x0000, 0xF79E},   {false, 127, 0xFFFF, 0x0000, 0x7BCF},
      {false, 247, 0xFFFF, 0x0000, 0x0000}, {false, 247, 0xF81F, 0x07E0, 0x0780},
      {false, 8, 0xF81F, 0x07E0, 0xF01E},   {true, 8, 0x7FFF, 0x0000, 0x7BDE},
      {true, 127, 0x7FFF, 0x0000, 0x3DEF},
  };
  for (const auto& c : cases) {
    Start(16, c.rgb555);
    CDirSurf* src = Sys(1, 1, 16);
    CDirSurf* dst = Sys(1, 1, 16);
    Put(src, 0, 0, c.src);
    Put(dst, 0, 0, c.dst);
    ASSERT_TRUE(BltBlend(dst, nullptr, src, nullptr, c.level, nullptr));
    EXPECT_EQ(Get(dst, 0, 0), c.want) << (c.rgb555 ? "555" : "565") << " level " << c.level;
    mgr.Term(true);
  }
}

// Uses (s x (255 - level) + d x (level + 1)) >> 8 at level 128: blue (200 x 127 + 10 x 129) >> 8 =
// 104 = 0x68. Pixel 1 is keyed because its colour bits equal the key even though byte 3 is 0xAA,
// and pixel 2 lies outside the 2-pixel rectangles.
TEST_F(SoftDraw, BltBlendTrueColourFormulaKeepsByteThreeAndSkipsKeyedColours) {
  for (int depth : {24, 32}) {
    Start(depth);
    CDirSurf* src = Sys(3, 1, depth);
    CDirSurf* dst = Sys(3, 1, depth);
    Put(src, 0, 0, depth == 32 ? kS32 : 0x3264C8);
    // Keyed by its colour bits: the fourth byte differs from the key's.
    Put(src, 1, 0, depth == 32 ? 0xAA00FF00 : 0x00FF00);
    Put(src, 2, 0, depth == 32 ? kS32 : 0x3264C8);
    src->SetColorKey(0x0000FF00);
    FillAll(dst, depth == 32 ? kD32 : 0x1E140A);
    const RECT d{0, 0, 2, 1}, s{0, 0, 2, 1};
    ASSERT_TRUE(BltBlend(dst, &d, src, &s, 128, nullptr));
    EXPECT_EQ(Get(dst, 0, 0), depth == 32 ? 0x28273B68u : 0x273B68u);
    EXPECT_EQ(Get(dst, 1, 0), depth == 32 ? kD32 : 0x1E140Au);
    EXPECT_EQ(Get(dst, 2, 0), depth == 32 ? kD32 : 0x1E140Au);
    mgr.Term(true);
  }
}

// Copy at 32 bits takes the colour from the source but byte 3 from the destination (0x28). The
// 16-bit key is 0x001F, and 24 bits use the low three bytes of 0x00FF00FF.
TEST_F(SoftDraw, BltBlendKeyedIgnoresAnAlphaPlaneAndSkipsKeyedColours) {
  const struct {
    const char* what;
    int depth;
    int transparency;
    uint32_t want;  // pixel 0; pixel 1 is keyed and stays
  } cases[] = {
      {"32 copy", 32, 0, 0x283264C8},      {"32 blend", 32, 128, 0x28273B68}, {"32 invisible", 32, 255, kD32},
      {"24 copy", 24, 0, 0x3264C8},        {"24 blend", 24, 128, 0x273B68},
      {"565 copy below 8", 16, 7, 0xF81F}, {"565 invisible from 248", 16, 248, 0x07E0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Start(c.depth);
    CDirSurf* src = Sys(2, 1, c.depth);
    CDirSurf* dst = Sys(2, 1, c.depth);
    // A plane of 0 would make the alpha blend draw nothing; this blend does not read it.
    ASSERT_TRUE(src->CreateAlphaPlane(0));
    const uint32_t key = c.depth == 16 ? 0x001F : 0x00FF00FF;
    Put(src, 0, 0, c.depth == 32 ? kS32 : c.depth == 24 ? 0x3264C8 : 0xF81F);
    Put(src, 1, 0, key);
    src->SetColorKey(static_cast<long>(key));
    const uint32_t before = c.depth == 32 ? kD32 : c.depth == 24 ? 0x1E140A : 0x07E0;
    FillAll(dst, before);
    ASSERT_TRUE(BltBlendKeyed(dst, nullptr, src, nullptr, c.transparency));
    EXPECT_EQ(Get(dst, 0, 0), c.want);
    EXPECT_EQ(Get(dst, 1, 0), before);
    mgr.Term(true);
  }
  // A size mismatch, a transparency of 256 and a null destination each make BltBlendKeyed return
  // false.
  Start(32);
  CDirSurf* small = Sys(1, 1, 32);
  CDirSurf* dst = Sys(2, 1, 32);
  EXPECT_FALSE(BltBlendKeyed(dst, nullptr, small, nullptr, 0)) << "sizes differ";
  EXPECT_FALSE(BltBlendKeyed(dst, nullptr, dst, nullptr, 256));
  EXPECT_FALSE(BltBlendKeyed(nullptr, nullptr, dst, nullptr, 0));
}

TEST_F(SoftDraw, BltBlendIntoAShadowedDestinationWritesTheShadowAndFlushes) {
  Start(32, false, true);
  CDirSurf* src = Sys(1, 1, 32);
  CDirSurf* dst = Video(1, 1, 32);
  ASSERT_TRUE(dst->HasShadow());
  Put(src, 0, 0, kS32);
  // The surface holds 0x99999999 and the shadow kD32; the result 0x28273B68 is the blend with
  // kD32, so the blend reads the shadow, and the flush then gives the surface the same value.
  Put(dst, 0, 0, 0x99999999);
  Put(dst, 0, 0, kD32, true);
  ASSERT_TRUE(BltBlend(dst, nullptr, src, nullptr, 128, nullptr));
  EXPECT_EQ(Get(dst, 0, 0, true), 0x28273B68u);
  EXPECT_EQ(Get(dst, 0, 0), 0x28273B68u);
}

// Rows long enough for the row kernels' wide steps and their odd tails, cut out of larger surfaces at
// different places in source and destination: every pixel is the per-pixel formula (16 bits through the
// blend tables), keyed source pixels and everything outside the rectangle stay.
TEST_F(SoftDraw, WideClippedRowsFollowThePerPixelFormulas) {
  enum Op { kLevel, kKeyedCopy, kAdd, kFade };
  const struct {
    int depth;
    bool rgb555;
  } formats[] = {{16, false}, {16, true}, {32, false}};
  for (const auto& f : formats) {
    for (Op op : {kLevel, kKeyedCopy, kAdd, kFade}) {
      SCOPED_TRACE(std::to_string(f.depth) + (f.rgb555 ? " 555" : "") + " op " + std::to_string(op));
      Start(f.depth, f.rgb555);
      const int bytes = f.depth / 8;
      // Only these bits are compared with the key, so a source pixel still counts as keyed when it
      // has extra bits set in byte 3 (32 bits) or bit 15 (5-5-5).
      const uint32_t colourBits = f.depth == 32 ? 0xFFFFFF : f.rgb555 ? 0x7FFF : 0xFFFF;
      const uint32_t key = f.depth == 32 ? 0x00FF00FF : 0x001F;
      CDirSurf* src = Sys(45, 4, f.depth);
      CDirSurf* dst = Sys(47, 5, f.depth);
      // A fixed seed for each format and operation, so any failing pixel is the same on every run.
      std::mt19937 rng(static_cast<uint32_t>(f.depth * 10 + op + (f.rgb555 ? 100 : 0)));
      const uint32_t fill = bytes == 2 ? 0xFFFF : 0xFFFFFFFF;
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 45; ++x) {
          // A quarter of the source carries the key, some of them in byte 3 or bit 15 as well.
          const uint32_t v = rng() % 4 == 0 ? (key | (rng() & ~colourBits)) : rng();
          Put(src, x, y, v & fill);
        }
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 47; ++x) Put(dst, x, y, rng() & fill);
      if (op == kLevel || op == kKeyedCopy) src->SetColorKey(static_cast<long>(key));
      const std::vector<uint8_t> before = Snapshot(dst);
      // Reads from a snapshot with a stride of 47 x bytes; the destination has no shadow, so the
      // snapshot is just its rows without padding.
      auto at = [&](const std::vector<uint8_t>& snap, int x, int y) {
        uint32_t v = 0;
        std::memcpy(&v, &snap[static_cast<size_t>(y) * 47 * bytes + static_cast<size_t>(x) * bytes], bytes);
        return v;
      };
      const RECT d{5, 1, 42, 4}, s{2, 1, 39, 4};  // 37 pixels by 3 rows
      // Fade turns percent into level = percent x 33 / 100 in integer arithmetic, so 25 gives 8,
      // the level the expected values use.
      const int level = 128, fadeLevel = 25 * 33 / 100;
      switch (op) {
        case kLevel: ASSERT_TRUE(BltBlend(dst, &d, src, &s, level, nullptr)); break;
        // Level 5 lies below 8, so the 16-bit keyed blend is a plain copy, the same as level 0 at
        // 32 bits.
        case kKeyedCopy: ASSERT_TRUE(BltBlendKeyed(dst, &d, src, &s, f.depth == 16 ? 5 : 0)); break;
        case kAdd: ASSERT_TRUE(BltAdd(dst, &d, src, &s, nullptr)); break;
        case kFade: ASSERT_TRUE(Fade(dst, 25, &d)); break;
      }
      const BlendTables& t = GetBlendTables();
      // Red's shift and the shift from which the tables take green's top five bits: 6 in 5-6-5, 5
      // in 5-5-5.
      const int rs = f.rgb555 ? 10 : 11, gs = f.rgb555 ? 5 : 6;
      for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 47; ++x) {
          const uint32_t dv = at(before, x, y);
          uint32_t want = dv;
          const bool inside = x >= d.left && x < d.right && y >= d.top && y < d.bottom;
          const uint32_t sv = inside ? Get(src, x - d.left + s.left, y - d.top + s.top) : 0;
          const bool keyed = (op == kLevel || op == kKeyedCopy) && (sv & colourBits) == key;
          if (inside && !keyed) {
            if (bytes == 2) {
              auto ch = [&](int shift, int mask) { return static_cast<int>((dv >> shift) & mask); };
              auto sch = [&](int shift, int mask) { return static_cast<int>((sv >> shift) & mask); };
              // The table weight for level 128 is 129 >> 3 = 16.
              const int a = (level + 1) >> 3;
              const int gm = f.rgb555 ? 31 : 63;
              switch (op) {
                case kLevel:
                  want = t.red[a][ch(rs, 31)][sch(rs, 31)] | t.green[a][ch(gs, 31)][sch(gs, 31)] |
                         t.blue[a][ch(0, 31)][sch(0, 31)];
                  break;
                case kKeyedCopy: want = sv; break;
                case kAdd:
                  // Addition uses green's full width and mask (6 bits in 5-6-5), while the tables
                  // use only its top five bits.
                  want = (std::min(ch(rs, 31) + sch(rs, 31), 31) << rs) | (std::min(ch(5, gm) + sch(5, gm), gm) << 5) |
                         std::min(ch(0, 31) + sch(0, 31), 31);
                  break;
                case kFade:
                  // Fading is a table blend of each channel with black (source index 0) at weight
                  // fadeLevel.
                  want = t.red[fadeLevel][ch(rs, 31)][0] | t.green[fadeLevel][ch(gs, 31)][0] | t.blue[fadeLevel][ch(0, 31)][0];
                  break;
              }
            } else {
              // At 32 bits every operation keeps the destination's byte 3 and works only on the
              // three colour bytes.
              want = dv & 0xFF000000u;
              for (int c = 0; c < 3; ++c) {
                const int dc = static_cast<int>((dv >> (8 * c)) & 255), sc = static_cast<int>((sv >> (8 * c)) & 255);
                int v = 0;
                switch (op) {
                  case kLevel: v = (sc * (255 - level) + dc * (level + 1)) >> 8; break;
                  case kKeyedCopy: v = sc; break;
                  case kAdd: v = std::min(dc + sc, 255); break;
                  case kFade: v = (dc * fadeLevel) >> 5; break;
                }
                want |= static_cast<uint32_t>(v) << (8 * c);
              }
            }
          }
          ASSERT_EQ(Get(dst, x, y), want) << "at " << x << "," << y;
        }
      }
      mgr.Term(true);
    }
  }
}

TEST_F(SoftDraw, BlendTablesFollowTheColourFormat) {
  Start(16);
  // Tables are indexed [weight][destination][source], with the weight out of 32 on the
  // destination: weight 32 keeps destination green 31 (31 << 6 = 0x07C0 in 5-6-5), and weight 0
  // gives source red 31 (31 << 11 = 0xF800).
  EXPECT_EQ(GetBlendTables().green[32][31][0], 0x07C0);
  EXPECT_EQ(GetBlendTables().red[0][0][31], 0xF800);
  EXPECT_EQ(GetBlendTables().blue[16][31][0], 15);
  PlatformDDrawSetRgb555(true);
  // After the 5-5-5 format is read again, the tables are rebuilt with 5-5-5 shifts: 31 << 5 =
  // 0x03E0 and 31 << 10 = 0x7C00.
  ASSERT_TRUE(mgr.ReadPixelFormat());
  EXPECT_EQ(ColourFormat16BitLayout(), 555);
  EXPECT_EQ(GetBlendTables().green[32][31][0], 0x03E0);
  EXPECT_EQ(GetBlendTables().red[0][0][31], 0x7C00);
}

// The 32-bit case: blue 0x64 + 0xC8 = 300 is capped at 255, green 0x0A + 0xC8 = 0xD2, red 0x64 +
// 0x64 = 0xC8, and byte 3 comes from the destination (0x7F).
TEST_F(SoftDraw, BltAddSaturatesEachChannel) {
  const struct {
    const char* what;
    int depth;
    bool rgb555;
    uint32_t src, dst, want;
  } cases[] = {
      {"32 at 255, byte 3 kept", 32, false, 0x11640A64, 0x7F64C8C8, 0x7FC8D2FF},
      {"24 at 255", 24, false, 0x640A64, 0x64C8C8, 0xC8D2FF},
      // 5-6-5: red 20 + 20 -> 31, green 40 + 30 -> 63, blue 3 + 4 -> 7.
      {"565 at 31 and 63", 16, false, (20u << 11) | (30u << 5) | 4, (20u << 11) | (40u << 5) | 3,
       (31u << 11) | (63u << 5) | 7},
      // 5-5-5: green 20 + 20 -> 31.
      {"555 at 31", 16, true, (1u << 10) | (20u << 5) | 30, (2u << 10) | (20u << 5) | 1,
       (3u << 10) | (31u << 5) | 31},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Start(c.depth, c.rgb555);
    CDirSurf* src = Sys(1, 1, c.depth);
    CDirSurf* dst = Sys(1, 1, c.depth);
    Put(src, 0, 0, c.src);
    Put(dst, 0, 0, c.dst);
    ASSERT_TRUE(BltAdd(dst, nullptr, src, nullptr, nullptr));
    EXPECT_EQ(Get(dst, 0, 0), c.want);
    mgr.Term(true);
  }
}

// Level 8 at 32 bits is (c x 8) >> 5, so 0xFF becomes 0x3F and 0x7F becomes 0x1F. At 16 bits, 25
// percent takes 31 to 31 x 8 / 32 = 7 (0x39C7). 97 percent gives level 97 x 33 / 100 = 32, so
// nothing changes. The pixels outside the rectangle keep 0x2222.
TEST_F(SoftDraw, FadeMultipliesByLevelOverThirtyTwo) {
  const struct {
    const char* what;
    int depth;
    bool rgb555;
    int percent;
    uint32_t before, after;
  } cases[] = {
      {"32 at 25 percent is level 8", 32, false, 25, 0x80FF7F10, 0x803F1F04},
      {"24 at 25 percent", 24, false, 25, 0xFF7F10, 0x3F1F04},
      {"565 at 25 percent through the tables", 16, false, 25, 0xFFFF, 0x39C7},
      {"555 at 25 percent through the tables", 16, true, 25, 0x7FFF, 0x1CE7},
      {"0 percent is black", 32, false, 0, 0x80FF7F10, 0x80000000},
      {"97 percent changes nothing", 16, false, 97, 0xFFFF, 0xFFFF},
      {"100 percent changes nothing", 32, false, 100, 0x80FF7F10, 0x80FF7F10},
      {"100 percent at 16 bits changes nothing", 16, false, 100, 0xFFFF, 0xFFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Start(c.depth, c.rgb555);
    CDirSurf* s = Sys(3, 2, c.depth);
    FillAll(s, 0x2222);
    Put(s, 1, 1, c.before);
    const RECT r{1, 1, 2, 2};
    ASSERT_TRUE(Fade(s, c.percent, &r));
    EXPECT_EQ(Get(s, 1, 1), c.after);
    EXPECT_EQ(Get(s, 0, 0), 0x2222u);
    mgr.Term(true);
  }
}

// Each bad rectangle or transparency makes each call return false without touching any pixel. Fade
// is checked only for bad destinations because it has no source rectangle.
TEST_F(SoftDraw, BadRectanglesTransparenciesAndPercentsTouchNothing) {
  Start(32);
  CDirSurf* src = Sys(4, 4, 32);
  CDirSurf* alphaSrc = Sys(4, 4, 32);
  CDirSurf* small16 = Sys(4, 4, 16);
  CDirSurf* dst = Sys(4, 4, 32);
  FillAll(src, 0x00FFFFFF);
  FillAll(alphaSrc, 0x00FFFFFF);
  ASSERT_TRUE(alphaSrc->CreateAlphaPlane(255));
  FillAll(dst, 0x01020304);
  const auto before = Snapshot(dst);
  const RECT full{0, 0, 4, 4}, empty{1, 1, 1, 3}, negative{-1, 0, 2, 2}, outside{2, 2, 5, 4}, small{0, 0, 2, 2},
      reversed{3, 3, 1, 1};
  const struct {
    const char* what;
    const RECT* d;
    const RECT* s;
    int transparency;
    bool badDest;
  } rects[] = {
      {"empty destination", &empty, &empty, 0, true},     {"negative destination", &negative, &small, 0, true},
      {"destination outside", &outside, &small, 0, true}, {"sizes differ", &small, &full, 0, false},
      {"reversed", &reversed, &reversed, 0, true},        {"source outside", &small, &outside, 0, false},
      {"transparency -1", &full, &full, -1, false},       {"transparency 256", &full, &full, 256, false},
  };
  for (const auto& r : rects) {
    SCOPED_TRACE(r.what);
    if (r.transparency == 0) {
      EXPECT_FALSE(BltBlend(dst, r.d, src, r.s, 128, nullptr));
      EXPECT_FALSE(BltAdd(dst, r.d, src, r.s, nullptr));
    }
    EXPECT_FALSE(BltBlend(dst, r.d, src, r.s, r.transparency, nullptr));
    EXPECT_FALSE(BltBlendAlpha(dst, r.d, alphaSrc, r.s, r.transparency, nullptr));
    if (r.badDest) { EXPECT_FALSE(Fade(dst, 50, r.d)); }
    EXPECT_EQ(Snapshot(dst), before);
  }
  // Pixel sizes that differ, a percent outside 0 to 100, null surfaces and an 8-bit fade all
  // return false.
  EXPECT_FALSE(BltBlend(dst, nullptr, small16, nullptr, 128, nullptr)) << "pixel sizes differ";
  EXPECT_FALSE(BltAdd(dst, nullptr, small16, nullptr, nullptr));
  EXPECT_FALSE(Fade(dst, -1, nullptr));
  EXPECT_FALSE(Fade(dst, 101, nullptr));
  EXPECT_FALSE(BltBlend(nullptr, nullptr, src, nullptr, 0, nullptr));
  EXPECT_FALSE(BltBlend(dst, nullptr, nullptr, nullptr, 0, nullptr));
  EXPECT_EQ(Snapshot(dst), before);
  CDirSurf* indexed = Sys(2, 2, 8);
  ASSERT_NE(indexed, nullptr);
  EXPECT_FALSE(Fade(indexed, 50, nullptr));
}

TEST_F(SoftDraw, OtherSixteenBitLayoutsFail) {
  Start(16);
  CDirSurf* src = Sys(2, 2, 16);
  CDirSurf* dst = Sys(2, 2, 16);
  FillAll(src, 0xFFFF);
  FillAll(dst, 0x1234);
  ASSERT_TRUE(src->CreateAlphaPlane(255));
  CDirSurf* plain = Sys(2, 2, 16);
  FillAll(plain, 0xFFFF);
  // Blue on top, red at the bottom: neither 5-6-5 nor 5-5-5.
  SetColourFormatFromMasks(0x001F, 0x07E0, 0xF800);
  const auto before = Snapshot(dst);
  EXPECT_FALSE(BltBlendAlpha(dst, nullptr, src, nullptr, 0, nullptr));
  EXPECT_FALSE(BltBlend(dst, nullptr, plain, nullptr, 128, nullptr));
  EXPECT_FALSE(BltAdd(dst, nullptr, plain, nullptr, nullptr));
  EXPECT_FALSE(Fade(dst, 50, nullptr));
  EXPECT_EQ(Snapshot(dst), before);
}

// Range map on 0x770F3207: red 15 lies within 10 to 20 and green 50 within 0 to 100, so red
// becomes red[15] = 200 = 0xC8, green becomes 60 = 0x3C and blue becomes blue[7] = 8, with byte 3
// kept. Select: mean 60, red 60 x 255 / 255 + 10 = 70 = 0x46, green 60 x 128 / 255 = 30 = 0x1E.
TEST_F(SoftDraw, ApplyRecolorRangeMapAndSelect) {
  Start(32);
  RecolorRangeMapRecord range;
  range.redLow = 10;
  range.redHigh = 20;
  range.greenLow = 0;
  range.greenHigh = 100;
  range.red[15] = 200;
  range.green[50] = 60;
  range.blue[7] = 8;
  RecolorSelectRecord select;
  select.selectRed = select.selectGreen = select.selectBlue = 1;
  select.divisor = 3;
  select.colorRed = 255;
  select.colorGreen = 128;
  select.colorBlue = 0;
  select.addRed = 10;
  RecolorSelectRecord zeroWeights;
  zeroWeights.colorRed = zeroWeights.colorGreen = zeroWeights.colorBlue = 255;
  zeroWeights.addRed = 40;
  zeroWeights.addGreen = -5;
  zeroWeights.addBlue = 300;  // past the range, clamped
  zeroWeights.divisor = 0;    // counts as 1
  RecolorSelectRecord greenOnly;
  greenOnly.selectGreen = 2;
  greenOnly.colorRed = greenOnly.colorGreen = greenOnly.colorBlue = 255;
  // A divisor of 0 counts as 1, so green 50 with weight 2 gives 100 = 0x64 for every channel.
  greenOnly.divisor = 0;
  RecolorRecord unknown;
  unknown.kind = 2;
  const struct {
    const char* what;
    const RecolorRecord* record;
    uint32_t before, after;
  } cases[] = {
      {"range map inside all three ranges", &range, 0x770F3207, 0x77C83C08},
      {"range map outside red range", &range, 0x77153207, 0x77153207},
      {"range map outside green range", &range, 0x770F6507, 0x770F6507},
      {"select: (30 + 60 + 90) / 3 = 60", &select, 0x001E3C5A, 0x00461E00},
      {"select: black pixel", &select, 0x00000000, 0x000A0000},
      {"zero weights leave a coloured pixel", &zeroWeights, 0x00102030, 0x00102030},
      {"zero weights change black with clamped offsets", &zeroWeights, 0x00000000, 0x002800FF},
      {"every nonzero channel weighed", &greenOnly, 0x00003200, 0x00646464},
      {"an unweighed nonzero channel stops it", &greenOnly, 0x00013200, 0x00013200},
      {"unknown kind changes nothing", &unknown, 0x00123456, 0x00123456},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CDirSurf* s = Sys(1, 1, 32);
    Put(s, 0, 0, c.before);
    ASSERT_TRUE(ApplyRecolor(s, c.record));
    EXPECT_EQ(Get(s, 0, 0), c.after);
    mgr.DeleteSurface(s);
  }
  CDirSurf* s16 = Sys(1, 1, 16);
  Put(s16, 0, 0, 0x0000);
  // At 16 bits the select record still returns true, but the black pixel stays 0; a null record
  // returns false.
  EXPECT_TRUE(ApplyRecolor(s16, &select));
  EXPECT_EQ(Get(s16, 0, 0), 0u);
  EXPECT_FALSE(ApplyRecolor(s16, nullptr));
}

// A red-channel map a -> b over the full ranges.
RecolorRangeMapRecord RedMap(int from, int to) {
  RecolorRangeMapRecord r;
  r.red[from] = static_cast<uint8_t>(to);
  return r;
}

TEST_F(SoftDraw, RecolorChainRunsThroughWorkSurfaces) {
  Start(32);
  // first maps red 10 to 20 and then chains to second, which maps 20 to 30.
  RecolorRangeMapRecord first = RedMap(10, 20), second = RedMap(20, 30);
  first.next = &second;
  CDirSurf* src = Sys(2, 1, 32);
  CDirSurf* dst = Sys(2, 1, 32);
  FillAll(src, 0x000A0000);
  FillAll(dst, 0);
  ASSERT_TRUE(BltBlend(dst, nullptr, src, nullptr, 0, &first));
  // Both steps apply (0x0A becomes 0x1E = 30); the source is untouched, its work surface holds the
  // first step's 20, and that work surface has its own work surface for the second step.
  EXPECT_EQ(Get(dst, 0, 0), 0x001E0000u);
  EXPECT_EQ(Get(src, 0, 0), 0x000A0000u) << "the source itself is not recoloured";
  ASSERT_NE(src->GetWorkSurface(), nullptr);
  ASSERT_NE(src->GetWorkSurface()->GetWorkSurface(), nullptr);
  EXPECT_EQ(Get(src->GetWorkSurface(), 0, 0), 0x00140000u);

  // The alpha plane goes along with an alpha source.
  CDirSurf* alphaSrc = Sys(2, 1, 32);
  FillAll(alphaSrc, 0x000A0000);
  ASSERT_TRUE(alphaSrc->CreateAlphaPlane(255));
  alphaSrc->GetAlphaPlane()[1] = 0;
  FillAll(dst, 0x00000001);
  ASSERT_TRUE(BltBlendAlpha(dst, nullptr, alphaSrc, nullptr, 0, &first));
  EXPECT_EQ(Get(dst, 0, 0), 0x001E0000u);
  // Pixel 1 has map 0, so it keeps the destination value even though the chain recoloured it.
  EXPECT_EQ(Get(dst, 1, 0), 0x00000001u);

  // Additive drawing recolours too.
  FillAll(dst, 0x00010101);
  ASSERT_TRUE(BltAdd(dst, nullptr, src, nullptr, &first));
  // The recoloured red 30 plus the destination's 1 gives 31 = 0x1F.
  EXPECT_EQ(Get(dst, 0, 0), 0x001F0101u);
}

TEST_F(SoftDraw, SourceWithoutAWorkSurfaceSkipsItsDefinition) {
  Start(32);
  RecolorRangeMapRecord map = RedMap(10, 20);
  CDirSurf* src = Sys(1, 1, 32);
  CDirSurf* dst = Sys(1, 1, 32);
  Put(src, 0, 0, 0x000A0000);
  // Making a system-memory offscreen surface fails from here on, so no work surface can be made;
  // the blend still returns true but draws the source's red 0x0A unmapped.
  PlatformDDrawFailCreateSurfaceWithCaps(DDSCAPS_SYSTEMMEMORY | DDSCAPS_OFFSCREENPLAIN);
  ASSERT_TRUE(BltBlend(dst, nullptr, src, nullptr, 0, &map));
  EXPECT_EQ(src->GetWorkSurface(), nullptr);
  EXPECT_EQ(Get(dst, 0, 0), 0x000A0000u);
}

TEST_F(SoftDraw, BlitterLevelFollowsSurfacesAndTheDisplayManager) {
  // With the processor pinned at level 3, the alpha blitter starts at tier 2.
  Start(32, false, false, 3);
  EXPECT_EQ(GetAlphaBlitter()->Tier(), 2);
  SetBlitterLevel(1);
  Sys(1, 1, 32);  // a surface constructor keeps the current choice
  EXPECT_EQ(GetAlphaBlitter()->Tier(), 1);
  SetBlitterLevel(-2);
  // A negative level leaves the choice at 1.
  EXPECT_EQ(GetAlphaBlitterLevel(), 1);
  SetBlitterLevel(5);  // lowered to the processor's level 3
  EXPECT_EQ(GetAlphaBlitterLevel(), 3);
  EXPECT_TRUE(AlphaBlitterHandles32Bit());
  mgr.Term(true);
  // Term drops the blitter and sets the level back to -1.
  EXPECT_EQ(GetAlphaBlitter(), nullptr);
  EXPECT_EQ(GetAlphaBlitterLevel(), -1);
  SetProcessorLevelOverride(0);
  ASSERT_TRUE(mgr.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL));
  Sys(1, 1, 32);  // none chosen: the constructor chooses by the processor level
  EXPECT_EQ(GetAlphaBlitter()->Tier(), 0);
}

}  // namespace
