/*
 * Tests the number displays made of one child sprite per character. A parent lays its children out
 * from a value, flags, width and spacing, with frames 0 to 9 for digits and separate frames for
 * "S", ",", "P", "-" and ":". The fixture gives each frame its own width, so every child's centre
 * x can be worked out by hand. The tests cover the 32-bit, 64-bit and clock variants, drawing onto
 * an image, colour-variant sets, extreme values and missing frames, and Reset.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "game/app/GameStateFixture.h"
#include "game/playui/SpriteNum.h"

namespace {

constexpr int kX = 100;
constexpr int kY = 50;
constexpr const char* kSet = "NUMS";

// The frame of a character of the expected texts.
int FrameOfChar(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  switch (c) {
    case 'S': return 10;
    case ',': return 11;
    case 'P': return 12;
    case '-': return 13;
    default: return 14;  // ':'
  }
}

struct SpriteNumTest : GameStateFixture {
  // Digits n are 10 + n wide; S 7, "," 4, P 9, "-" 6, ":" 2: no two neighbours need share a width.
  void MakeDigits(const char* name, bool withSignAndColon = true, uint32_t colour = 0xFFFFFF) {
    const int widths[15] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 7, 4, 9, 6, 2};
    for (int n = 0; n < (withSignAndColon ? 15 : 13); ++n) {
      CZekFrameImage* f = sets.AddBlankFrame(widths[n], 4, name, n, false);
      ASSERT_NE(f, nullptr);
      f->m_pSurface->Fill(colour);
    }
  }
  // (frame, centre x) of every shown child.
  static std::vector<std::pair<int, int>> Shown(CSpriteNum* num) {
    // Laid out first so the children match the current value. The pairs are collected in child
    // order, skipping hidden ones.
    num->LayoutDigits();
    std::vector<std::pair<int, int>> out;
    for (CZekSprite* d = num->GetFirstDigit(); d != nullptr; d = num->GetNextDigit())
      if (!(d->m_drawFlags & kDrawHidden)) out.emplace_back(d->m_frameIndex, d->m_x);
    return out;
  }
};

TEST_F(SpriteNumTest, LaysOutCharactersByVariantAndFlags) {
  MakeDigits(kSet);
  enum Variant { k32, k64, kTime };
  struct Row {
    const char* name;
    Variant variant;
    int64_t value;
    int width, spacing;
    uint32_t flags;
    const char* chars;  // the shown characters, in order
    std::vector<int> xs;
  } rows[] = {
      {"zero", k32, 0, 0, 0, 0, "0", {100}},
      {"separators", k32, 1234567, 0, 0, 0x20, "1,234,567", {100, 107, 115, 127, 140, 149, 158, 173, 189}},
      {"zero-filled", k32, 42, 5, 0, 0x10, "00042", {100, 110, 120, 132, 145}},
      {"negative", k32, -7, 0, 0, 0, "-7", {100, 111}},
      {"suffix S", k32, 5, 0, 0, 0x40, "5S", {100, 110}},
      {"prefix P", k32, 5, 0, 0, 0x80, "P5", {100, 111}},
      {"2^40 plain", k64, int64_t{1} << 40, 0, 0, 0, "1099511627776",
       {100, 110, 124, 142, 158, 170, 180, 193, 207, 221, 237, 253, 269}},
      {"2^40 separated", k64, int64_t{1} << 40, 0, 0, 0x20, "1,099,511,627,776",
       {100, 107, 114, 128, 146, 157, 166, 178, 188, 195, 205, 219, 233, 243, 253, 269, 285}},
      {"hide all", k32, 123, 0, 0, 0x04, "", {}},
      {"twenty characters show 18", k64, 99999999999999, 0, 0, 0xE0, "P99,999,999,999,99",
       {100, 113, 131, 142, 153, 171, 189, 200, 211, 229, 247, 258, 269, 287, 305, 316, 327, 345}},
      {"clock zero-filled", kTime, 65000, 10, 0, 0x10, "01:05", {100, 110, 116, 122, 134}},
      {"clock leading zero hidden", kTime, 65000, 0, 0, 0, "1:05", {110, 116, 122, 134}},
      {"clock of an hour", kTime, 3600000, 0, 0, 0, "1:00:00", {100, 106, 112, 122, 128, 134, 144}},
      {"clock of 0 shows its zeros", kTime, 0, 0, 0, 0, "00:00", {100, 110, 116, 122, 132}},
      {"right-aligned", k32, 42, 0, 0, 0x02, "42", {87, 100}},
      {"right-aligned wide row", k64, int64_t{1} << 40, 0, 0, 0x22, "1,099,511,627,776",
       {-85, -78, -71, -57, -39, -28, -19, -7, 3, 10, 20, 34, 48, 58, 68, 84, 100}},
      {"spacing", k32, 12, 0, 3, 0, "12", {100, 114}},
      {"earnings layout (10, 0, 168)", k64, 1234, 10, 0, 168, "P1,234", {73, 82, 89, 97, 109, 122}},
      {"appeal layout (4, 1, 40)", k32, 1234, 4, 1, 40, "1,234", {77, 85, 93, 106, 120}},
      {"elapsed layout (10, 0, 16)", kTime, 65000, 10, 0, 16, "01:05", {100, 110, 116, 122, 134}},
      {"offer layout (7, 0, 168)", k32, 1234, 7, 0, 168, "P1,234", {73, 82, 89, 97, 109, 122}},
  };
  for (const Row& r : rows) {
    CSpriteNum* num = nullptr;
    if (r.variant == k32)
      num = CreateSpriteNum(1, static_cast<int32_t>(r.value), kSet, kX, kY, 5, r.width, r.spacing, r.flags);
    else if (r.variant == k64)
      num = CreateSpriteNum64(1, r.value, kSet, kX, kY, 5, r.width, r.spacing, r.flags);
    else
      num = CreateSpriteTimeNum(1, static_cast<int32_t>(r.value), kSet, kX, kY, 5, r.width, r.spacing, r.flags);
    ASSERT_NE(num, nullptr) << r.name;
    std::vector<std::pair<int, int>> expected;
    // One x is needed per character of the string.
    for (size_t i = 0; r.chars[i] != '\0'; ++i) expected.emplace_back(FrameOfChar(r.chars[i]), r.xs[i]);
    EXPECT_EQ(Shown(num), expected) << r.name;
    // Each row's display is deleted so the next row's children are the only ones in the list.
    list.DeleteSprite(num);
  }
}

TEST_F(SpriteNumTest, ParentLogicHidesTheParentAndDrawsTheChildrenOnAFrame) {
  MakeDigits(kSet, true, 0x00FF00);
  CSpriteNum* num = CreateSpriteNum(7, 90, kSet, 40, 10, 5, 0, 0, 0);
  ASSERT_NE(num, nullptr);
  EXPECT_EQ(num->GetType(), 27);
  EXPECT_EQ(static_cast<int>(num->m_children.size()), CSpriteNum::kMaxDigits);
  for (CZekSprite* d = num->GetFirstDigit(); d != nullptr; d = num->GetNextDigit())
    EXPECT_EQ(d->m_id, CSpriteNum::kDigitSpriteId);
  num->SetValue(8);
  // The first parent logic run hides the parent and leaves one shown child: frame 8 at x 40.
  UpdateAfter(16);  // the parent logic's first run
  EXPECT_TRUE(num->m_drawFlags & kDrawHidden);
  ASSERT_EQ(Shown(num).size(), 1u);
  EXPECT_EQ(Shown(num)[0], std::make_pair(8, 40));

  CZekImage target;
  target.m_pScene = &scene;
  ASSERT_TRUE(target.Create(80, 20, 32, 0));
  target.m_pSurface->Fill(0);
  list.DrawAll(&target);
  // The pitch is given in pixels, so it is multiplied by 4 bytes. The top byte is masked off so
  // only the colour is compared.
  auto pixel = [&](int x, int y) {
    auto* p = static_cast<uint8_t*>(target.m_pSurface->Lock(nullptr));
    const long pitch = target.m_pSurface->GetPitchPixels() * 4L;
    uint32_t v = 0;
    std::memcpy(&v, p + y * pitch + x * 4, 4);
    target.m_pSurface->Unlock();
    return v & 0xFFFFFF;
  };
  // The 18-wide "8" centred on 40 covers about 31 to 48, so x 20 stays black.
  EXPECT_EQ(pixel(40, 10), 0x00FF00u);  // the "8", 18 wide, centred on 40
  EXPECT_EQ(pixel(20, 10), 0u);
  target.Release();

  // The clip rectangle and the alpha reach every child.
  num->m_clip = RECT{0, 0, 45, 20};
  num->SetAlpha(true, 77);
  num->LayoutDigits();
  for (CZekSprite* d = num->GetFirstDigit(); d != nullptr; d = num->GetNextDigit()) {
    EXPECT_EQ(d->m_clip.right, 45);
    EXPECT_TRUE(d->m_drawFlags & kDrawAlpha);
    EXPECT_EQ(d->m_alpha, 77);
  }
  // No layout runs here, yet the flag clears on every child, so SetAlpha reaches the children
  // itself.
  num->SetAlpha(false, 0);
  for (CZekSprite* d = num->GetFirstDigit(); d != nullptr; d = num->GetNextDigit())
    EXPECT_FALSE(d->m_drawFlags & kDrawAlpha);
}

TEST_F(SpriteNumTest, ColourVariantsTakeTheirSetsAndFallBackToThePlainOne) {
  MakeDigits(kSet);
  MakeDigits("NUMS_POS");
  CSpriteNum* num = CreateSpriteNum(1, 5, kSet, kX, kY, 5, 0, 0, 0);
  ASSERT_NE(num, nullptr);
  struct Row {
    int variant;
    const char* set;
  } rows[] = {{kNumColorPositive, "NUMS_POS"}, {kNumColorNegative, kSet}, {kNumColorPlain, kSet}};
  for (const Row& r : rows) {
    num->SetColorVariant(r.variant);
    num->LayoutDigits();
    EXPECT_EQ(num->GetFirstDigit()->m_pImageSet, sets.FindSet(r.set)) << r.variant;
  }
}

TEST_F(SpriteNumTest, ExtremeValuesAndMissingFramesNeverBreakTheRow) {
  MakeDigits(kSet);
  MakeDigits("BARE", false);
  // The extremes must still lay out. INT32_MIN shows a minus and 10 digits with no separators. The
  // 64-bit extremes stop at 18 characters, even with width 30000 and spacing INT32_MAX, and a
  // negative time shows as "00:00".
  CSpriteNum* min32 = CreateSpriteNum(1, INT32_MIN, kSet, kX, kY, 5, 0, 0, 0x20);
  CSpriteNum64* min64 = CreateSpriteNum64(1, INT64_MIN, kSet, kX, kY, 5, 0, 0, 0x20);
  CSpriteNum64* max64 = CreateSpriteNum64(1, INT64_MAX, kSet, kX, kY, 5, 30000, INT32_MAX, 0x12);
  CSpriteTimeNum* negative = CreateSpriteTimeNum(1, -5000, kSet, kX, kY, 5, 0, 0, 0);
  ASSERT_TRUE(min32 && min64 && max64 && negative);
  EXPECT_EQ(Shown(min32).front().first, 13);
  EXPECT_EQ(Shown(min32).size(), 11u);  // negative values take no separators
  EXPECT_EQ(Shown(min64).size(), 18u);
  EXPECT_EQ(Shown(max64).size(), 18u);
  EXPECT_EQ(Shown(negative).size(), 5u);  // shown as 00:00

  // Without frames 13 and 14 "-" and ":" take no width and show nothing.
  CSpriteNum* bareSign = CreateSpriteNum(1, -7, "BARE", kX, kY, 5, 0, 0, 0);
  CSpriteTimeNum* bareClock = CreateSpriteTimeNum(1, 65000, "BARE", kX, kY, 5, 0, 0, 0x10);
  ASSERT_TRUE(bareSign && bareClock);
  // The missing minus keeps its slot at 100 with no width, so the 7 sits 17 / 2 = 8 further right.
  // Likewise the missing colon adds nothing: the 0 after the 1 sits at 110 + 5 + 5 = 120.
  EXPECT_EQ(Shown(bareSign), (std::vector<std::pair<int, int>>{{7, 108}}));
  EXPECT_EQ(Shown(bareClock), (std::vector<std::pair<int, int>>{{0, 100}, {1, 110}, {0, 120}, {5, 132}}));

  // A missing set makes no display; the registry lacking the logics gets them again.
  EXPECT_EQ(CreateSpriteNum(1, 5, "MISSING", kX, kY, 5, 0, 0, 0), nullptr);
  EXPECT_NE(logics.FindLogic("SpriteNum64ParentLogic"), nullptr);
  EXPECT_NE(logics.FindLogic("SpriteTimeNumDigitLogic"), nullptr);
}

TEST_F(SpriteNumTest, ResetClearsTheLayoutAndRestoresTheCharacterFrames) {
  MakeDigits(kSet);
  CSpriteNum* num = CreateSpriteNum(1, 55, kSet, kX, kY, 5, 4, 2, 0xF0);
  ASSERT_NE(num, nullptr);
  // The separator and minus frames are moved first, so the test can see Reset put them back to 11
  // and 13.
  num->m_nFrameSeparator = 3;
  num->m_nFrameMinus = 1;
  num->Reset();
  EXPECT_EQ(num->GetValue(), 0);
  EXPECT_EQ(num->m_nWidth, 0);
  EXPECT_EQ(num->m_nSpacing, 0);
  EXPECT_EQ(num->m_nFlags, 0u);
  EXPECT_EQ(num->m_nFrameSeparator, 11);
  EXPECT_EQ(num->m_nFrameS, 10);
  EXPECT_EQ(num->m_nFrameP, 12);
  EXPECT_EQ(num->m_nFrameMinus, 13);
  EXPECT_EQ(num->m_nFrameColon, 14);
}

}  // namespace
