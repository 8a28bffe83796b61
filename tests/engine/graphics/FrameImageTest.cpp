// Frame images: creation flags and drawing for a sprite onto an image.
#include <gtest/gtest.h>

#include <string>

#include "engine/graphics/SceneFixture.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekSpriteBase.h"

namespace {

struct FrameImageTest : SceneFixture {
  CZekImage target;
  CZekSpriteBase sprite;
  void SetUp() override {
    SceneFixture::SetUp();
    MakeTarget();
  }
  void TearDown() override {
    target.Release();
    SceneFixture::TearDown();
  }
  void MakeTarget() {
    target.m_id = 5;
    target.m_pScene = &scene;
    ASSERT_TRUE(target.Create(200, 200, 0, 0));
    target.m_pSurface->Fill(0x101010);
  }
  CZekFrameImage* Blank(int w, int h, uint32_t colour, int number = 0) {
    CZekFrameImage* f = sets.AddBlankFrame(w, h, "F", number, false);
    if (f) f->m_pSurface->Fill(colour);
    return f;
  }
  uint32_t At(CDirSurf* s, int x, int y, bool shadow = false) {
    auto* p = static_cast<uint8_t*>(shadow ? s->LockShadow(nullptr) : s->Lock(nullptr));
    const LONG pitch = shadow ? s->GetShadowDesc().lPitch : s->GetDesc().lPitch;
    uint32_t v = 0;
    std::memcpy(&v, p + y * pitch + x * 4, 4);
    shadow ? s->UnlockShadow() : s->Unlock();
    return v & 0xFFFFFF;
  }
};

TEST_F(FrameImageTest, PlacementByHotspotOffsetsAndMirroring) {
  CZekFrameImage* f = Blank(40, 30, 0x202020);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->m_hotX, 20);
  EXPECT_EQ(f->m_hotY, 15);
  EXPECT_EQ(f->m_bltFlags, 16u);
  sprite.m_x = sprite.m_y = 100;
  ASSERT_TRUE(f->Draw(&sprite, &target));
  EXPECT_EQ(sprite.m_drawnMarker, 0);
  EXPECT_EQ(sprite.m_drawnRect.left, 80);
  EXPECT_EQ(sprite.m_drawnRect.top, 85);
  EXPECT_EQ(sprite.m_drawnRect.right, 120);
  EXPECT_EQ(sprite.m_drawnRect.bottom, 115);
  f->m_offsetX = 3;
  f->m_offsetY = 4;
  sprite.m_drawOffsetX = 2;
  sprite.m_drawOffsetY = 1;
  ASSERT_TRUE(f->Draw(&sprite, &target));
  EXPECT_EQ(sprite.m_drawnX, 85);
  EXPECT_EQ(sprite.m_drawnY, 90);
  sprite.m_drawFlags = kDrawMirrorX | kDrawMirrorY;
  ASSERT_TRUE(f->Draw(&sprite, &target));
  EXPECT_EQ(sprite.m_drawnX, 75);
  EXPECT_EQ(sprite.m_drawnY, 80);
}

TEST_F(FrameImageTest, ClippingToTargetAndClipRectangle) {
  CZekFrameImage* f = Blank(40, 30, 0x202020);
  ASSERT_NE(f, nullptr);
  const struct {
    const char* name;
    int x, y;
    RECT clip;
    int marker, left, width, height;
  } rows[] = {
      {"partly off the left and top", 5, 5, {kSpriteUnset, 0, 0, 0}, 0, 0, 25, 20},
      {"partly off the right", 195, 100, {kSpriteUnset, 0, 0, 0}, 0, 175, 25, 30},
      {"wholly outside", -100, 100, {kSpriteUnset, 0, 0, 0}, -1, 0, 0, 0},
      {"inside a clip rectangle", 100, 100, {90, 0, 99, 199}, 0, 90, 10, 30},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    CZekSpriteBase s;
    s.m_x = r.x;
    s.m_y = r.y;
    s.m_clip = r.clip;
    f->Draw(&s, &target);
    EXPECT_EQ(s.m_drawnMarker, r.marker);
    if (r.marker == 0) {
      EXPECT_EQ(s.m_drawnRect.left, r.left);
      EXPECT_EQ(s.m_drawnWidth, r.width);
      EXPECT_EQ(s.m_drawnHeight, r.height);
    }
  }
}

TEST_F(FrameImageTest, MirroredClipTakesTheSourceFromTheOtherEdge) {
  CZekFrameImage* f = Blank(4, 1, 0x202020);
  ASSERT_NE(f, nullptr);
  RECT left{0, 0, 1, 1};
  f->m_pSurface->FillRect(&left, 0x0000FF);
  sprite.m_x = 1;  // top-left at -1: one column clipped
  sprite.m_y = 0;
  sprite.m_drawFlags = kDrawMirrorX;
  ASSERT_TRUE(f->Draw(&sprite, &target));
  EXPECT_EQ(sprite.m_drawnWidth, 3);
  EXPECT_EQ(At(target.m_pSurface, 2, 0), 0x0000FFu) << "the frame's left column ends up rightmost";
}

TEST_F(FrameImageTest, BlinkingWithHalfHiddenPhase) {
  CZekFrameImage* f = Blank(4, 4, 0x202020);
  ASSERT_NE(f, nullptr);
  sprite.m_x = sprite.m_y = 50;
  sprite.m_drawFlags = kDrawBlink | kDrawBlinkHalfHidden;
  sprite.m_blinkPeriod = 400;
  g_zekSpriteFrameDelta = 100;
  std::string pattern;
  for (int i = 0; i < 12; ++i) pattern += f->Draw(&sprite, &target) ? 'V' : '.';
  g_zekSpriteFrameDelta = 0;
  EXPECT_EQ(pattern, "VVVV..VVVV..");
}

TEST_F(FrameImageTest, DrawModeTable) {
  const struct {
    const char* name;
    uint32_t flags;
    bool alphaPlane;
    uint32_t expected;
  } rows[] = {
      {"additive", kDrawAdd, false, 0x303030},
      {"blend without alpha flag is opaque", kDrawBlend, false, 0x202020},
      {"alpha 128", kDrawAlpha, false, 0x171717},
      {"transparent alpha plane", 0, true, 0x101010},
      {"plain", 0, false, 0x202020},
  };
  int number = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    target.m_pSurface->Fill(0x101010);
    CZekFrameImage* f = Blank(4, 4, 0x202020, number++);
    ASSERT_NE(f, nullptr);
    if (r.alphaPlane) ASSERT_TRUE(f->m_pSurface->CreateAlphaPlane(0));
    CZekSpriteBase s;
    s.m_x = s.m_y = 10;
    s.m_drawFlags = r.flags;
    EXPECT_TRUE(f->Draw(&s, &target));
    EXPECT_EQ(At(target.m_pSurface, 9, 9), r.expected);
  }
}

TEST_F(FrameImageTest, MirroredFrameWithAlphaPlaneIsMirrored) {
  CZekFrameImage* f = Blank(2, 1, 0x00FF00);
  ASSERT_NE(f, nullptr);
  RECT right{1, 0, 2, 1};
  f->m_pSurface->FillRect(&right, 0xFF0000);
  ASSERT_TRUE(f->m_pSurface->CreateAlphaPlane(255));
  f->m_pSurface->GetAlphaPlane()[1] = 0;  // the red right pixel is transparent
  sprite.m_x = 11;
  sprite.m_y = 10;
  sprite.m_drawFlags = kDrawMirrorX;
  ASSERT_TRUE(f->Draw(&sprite, &target));
  EXPECT_EQ(At(target.m_pSurface, 10, 10), 0x101010u);
  EXPECT_EQ(At(target.m_pSurface, 11, 10), 0x00FF00u);
}

TEST_F(FrameImageTest, SuspendedShadowIsLeftAlone) {
  target.Release();
  mgr.SetShadowOption(true);
  MakeTarget();
  ASSERT_TRUE(target.m_pSurface->HasShadow());
  target.m_pSurface->BltFastToShadow(0, 0, target.m_pSurface, nullptr, DDBLTFAST_WAIT);
  CZekFrameImage* f = Blank(4, 4, 0x202020);
  ASSERT_NE(f, nullptr);
  sprite.m_x = sprite.m_y = 10;
  sprite.m_flags = kSpriteSuspendShadow;
  ASSERT_TRUE(f->Draw(&sprite, &target));
  EXPECT_EQ(At(target.m_pSurface, 10, 10), 0x202020u);
  EXPECT_EQ(At(target.m_pSurface, 10, 10, true), 0x101010u);
  EXPECT_TRUE(target.m_pSurface->ShadowInUse()) << "suspension ends with the draw";
  sprite.m_flags = 0;
  sprite.m_x = 30;
  ASSERT_TRUE(f->Draw(&sprite, &target));
  EXPECT_EQ(At(target.m_pSurface, 30, 10, true), 0x202020u);
}

TEST_F(FrameImageTest, SystemMemoryByNameAndLoader) {
  Write("P/PANEL_SM07.png", fixtures::Png(2, 2, PNG_FORMAT_RGB, fixtures::Bytes(12, 9)));
  Write("P/PANEL08.png", fixtures::Png(2, 2, PNG_FORMAT_RGB, fixtures::Bytes(12, 9)));
  CRezMgr rez;
  ASSERT_TRUE(rez.Open(root.c_str()));
  ASSERT_EQ(sets.LoadSet(rez.GetDirFromPath("P"), "P"), 2);
  EXPECT_TRUE(sets.FindFrame("P", 7)->m_pSurface->IsInSystemMemory());
  EXPECT_TRUE(sets.FindFrame("P", 8)->m_pSurface->IsInVideoMemory());
  const fixtures::Bytes jpg = fixtures::Jpeg(2, 2, 3, fixtures::Bytes(12, 100));
  CZekFrameImage* f = sets.AddFrameFromData(jpg.data(), 5, "J", 0, static_cast<int>(jpg.size()));
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->m_pSurface->IsInSystemMemory());
  EXPECT_EQ(f->m_bltFlags, 17u);
  EXPECT_EQ(sets.AddFrameFromData(jpg.data(), 10, "J", 1, static_cast<int>(jpg.size())), nullptr);
}

TEST_F(FrameImageTest, FlipRowsSwapsWholeRows) {
  CZekFrameImage* f = Blank(3, 2, 0x111111);
  ASSERT_NE(f, nullptr);
  RECT top{0, 0, 3, 1};
  f->m_pSurface->FillRect(&top, 0xABCDEF);
  f->FlipRows();
  for (int x = 0; x < 3; ++x) {
    EXPECT_EQ(At(f->m_pSurface, x, 1), 0xABCDEFu) << x;
    EXPECT_EQ(At(f->m_pSurface, x, 0), 0x111111u) << x;
  }
}

TEST_F(FrameImageTest, CopyFromNeedsTheSameSize) {
  CZekFrameImage* a = Blank(4, 4, 0x123456, 0);
  CZekFrameImage* b = Blank(4, 4, 0x000000, 1);
  CZekFrameImage* c = Blank(5, 4, 0x000000, 2);
  ASSERT_TRUE(a && b && c);
  EXPECT_TRUE(b->CopyFrom(a));
  EXPECT_EQ(At(b->m_pSurface, 3, 3), 0x123456u);
  EXPECT_FALSE(c->CopyFrom(a));
}

}  // namespace
