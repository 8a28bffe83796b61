// The scene's full sprite redraw onto its screen's back-buffer image.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/graphics/SpriteFixture.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekScreen.h"

namespace {

// Registered as Idle in SetUp so sprites can be created with a logic name; it only returns 1.
uint32_t IdleLogic(CZekSprite*) { return 1; }

// Two different fills let each pixel read tell whether the back buffer or the background was
// written.
constexpr uint32_t kBackFill = 0x111111;
constexpr uint32_t kBackgroundFill = 0x222222;

struct SceneSpritesTest : SpriteFixture {
  CZekScreen screen;

  void SetUp() override {
    SpriteFixture::SetUp();
    logics.AddLogic(IdleLogic, "Idle", 0);
    screen.m_id = 0;
    screen.m_pScene = &scene;
    screen.m_pBack = NewImage(kBackFill);
    screen.m_pBackground = NewImage(kBackgroundFill);
    scene.m_pScreen = &screen;
  }
  void TearDown() override {
    // The screen is taken out of the scene before it is ended and before the base fixture tears
    // down the scene's managers.
    scene.m_pScreen = nullptr;
    screen.Term();
    SpriteFixture::TearDown();
  }
  CZekImage* NewImage(uint32_t fill) {
    auto* image = new CZekImage;
    image->m_id = 5;
    image->m_pScene = &scene;
    // EXPECT rather than ASSERT, since a helper that returns a value cannot use ASSERT; the fill
    // is skipped when Create left no surface.
    EXPECT_TRUE(image->Create(16, 16, 0, 0));
    if (image->m_pSurface) image->m_pSurface->Fill(fill);
    return image;
  }
  void Solid(const char* set, uint32_t colour, int size) {
    CZekFrameImage* f = sets.AddBlankFrame(size, size, set, 0, false);
    ASSERT_NE(f, nullptr);
    f->m_pSurface->Fill(colour);
  }
  // Reads four bytes at x * 4, which fits only the 32-bit device started by SetUp, and drops the
  // top byte.
  static uint32_t At(CZekImage* image, int x, int y) {
    auto* p = static_cast<uint8_t*>(image->m_pSurface->Lock(nullptr));
    uint32_t v = 0;
    std::memcpy(&v, p + y * image->m_pSurface->GetDesc().lPitch + x * 4, 4);
    image->m_pSurface->Unlock();
    return v & 0xFFFFFF;
  }
};

TEST_F(SceneSpritesTest, DrawSpritesPaintsTheListInDepthOrderOntoTheBackBufferOnly) {
  Solid("RED", 0xFF0000, 4);
  Solid("BLUE", 0x0000FF, 2);
  struct Case {
    const char* name;
    int redZ, blueZ;
    uint32_t onTop;
  };
  const Case cases[] = {
      {"blue above", 1, 9, 0x0000FF},
      {"red above", 9, 1, 0xFF0000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case empties the list and refills the back buffer, so pixels from the first case cannot
    // pass for the second's.
    list.DeleteAllWithNotice();
    screen.m_pBack->m_pSurface->Fill(kBackFill);
    // The sprite that ends on top is created first, so only the list's depth order can put it there.
    CZekSprite* blue = nullptr;
    CZekSprite* red = nullptr;
    if (c.blueZ > c.redZ) {
      blue = list.CreateSprite(1, 4, 4, c.blueZ, "Idle", 0);
      red = list.CreateSprite(2, 4, 4, c.redZ, "Idle", 0);
    } else {
      red = list.CreateSprite(2, 4, 4, c.redZ, "Idle", 0);
      blue = list.CreateSprite(1, 4, 4, c.blueZ, "Idle", 0);
    }
    ASSERT_NE(blue, nullptr);
    ASSERT_NE(red, nullptr);
    blue->SetImageSet("BLUE", 0);
    red->SetImageSet("RED", 0);
    // A listed sprite without an image is passed over.
    ASSERT_NE(list.CreateSprite(3, 12, 12, 20, "Idle", 0), nullptr);

    // The imageless sprite at 12,12 has the highest depth of the three, so finding the back fill
    // there shows it was skipped rather than drawn last.
    scene.DrawSprites();
    EXPECT_EQ(At(screen.m_pBack, 4, 4), c.onTop);
    // A point away from both image sprites, so anything drawn there would come from outside them.
    EXPECT_EQ(At(screen.m_pBack, 14, 1), kBackFill);
    EXPECT_EQ(At(screen.m_pBack, 12, 12), kBackFill);
    EXPECT_EQ(At(screen.m_pBackground, 4, 4), kBackgroundFill);
    // Both markers read 0 after being drawn; the next test shows -1 when no draw reached the
    // sprite.
    EXPECT_EQ(red->m_drawnMarker, 0);
    EXPECT_EQ(blue->m_drawnMarker, 0);
  }
}

TEST_F(SceneSpritesTest, DrawSpritesDoesNothingWithoutAScreenBackBufferOrSpriteList) {
  Solid("RED", 0xFF0000, 4);
  CZekSprite* red = list.CreateSprite(2, 4, 4, 0, "Idle", 0);
  ASSERT_NE(red, nullptr);
  red->SetImageSet("RED", 0);

  // Back buffer, sprite list and screen are each removed for one call and put back before the
  // next, so every call lacks exactly one of them.
  CZekImage* back = screen.m_pBack;
  screen.m_pBack = nullptr;
  scene.DrawSprites();
  screen.m_pBack = back;
  scene.m_pSpriteList = nullptr;
  scene.DrawSprites();
  scene.m_pSpriteList = &list;
  scene.m_pScreen = nullptr;
  scene.DrawSprites();
  scene.m_pScreen = &screen;
  EXPECT_EQ(At(screen.m_pBack, 4, 4), kBackFill);
  EXPECT_EQ(red->m_drawnMarker, -1);
}

}  // namespace
