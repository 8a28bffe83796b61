/*
 * Checks the sprite routines that count, find, remove and drive sprites by id; each of them
 * reaches the sprites only through g_pMainScene. The fixture registers the Record logic and points
 * g_pMainScene at its own scene, and Make creates sprites that use that logic. Record logs the
 * state word it is run with into g_seen and then overwrites that word with 77. The tests cover
 * deferred and immediate removal, the guard for a missing or uninitialised scene, setting and
 * sending state words, and the point-near-sprite test at an image's edges.
 */
#include "game/app/SpriteRoutines.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/SpriteFixture.h"
#include "engine/graphics/ZekFrameImage.h"
#include "game/app/GameFrame.h"

namespace {

// Each state word Record was run with, in call order; SetUp clears it so a test sees only its own
// calls.
std::vector<uint32_t> g_seen;
// Overwriting the word with 77 lets a test tell whether the routine that ran the logic put the old
// word back afterwards.
uint32_t RecordLogic(CZekSprite* s) {
  g_seen.push_back(s->m_pLogic->m_state);
  s->m_pLogic->m_state = 77;  // a logic that changes its own state word
  return 1;
}

class SpriteRoutinesTest : public SpriteFixture {
protected:
  void SetUp() override {
    SpriteFixture::SetUp();
    // This must succeed before Make, because CreateSprite names this logic.
    ASSERT_NE(logics.AddLogic(RecordLogic, "Record", 0), nullptr);
    g_pMainScene = &scene;
    g_seen.clear();
  }
  // Clearing the global here keeps later tests from reaching this fixture's scene once it is gone.
  void TearDown() override {
    g_pMainScene = nullptr;
    SpriteFixture::TearDown();
  }
  CZekSprite* Make(int32_t id, int32_t x = 0, int32_t y = 0) {
    CZekSprite* s = list.CreateSprite(id, x, y, 10, "Record", 0);
    EXPECT_NE(s, nullptr);
    return s;
  }
};

TEST_F(SpriteRoutinesTest, RemoveByIdWithAndWithoutPurge) {
  Make(5);
  Make(6);
  Make(5);
  EXPECT_EQ(CountSpritesById(5), 2);
  EXPECT_TRUE(SpriteIdExists(6));
  EXPECT_FALSE(SpriteIdExists(7));

  EXPECT_EQ(RemoveSpritesById(5, false), 2);
  EXPECT_EQ(list.CountListed(), 3) << "flagged sprites stay until the list's next removal pass";
  // The list's removal pass drops the two flagged sprites and leaves only the id 6 one, which is
  // also why the id 5 count falls to zero.
  UpdateAfter(16);
  EXPECT_EQ(list.CountListed(), 1);
  EXPECT_EQ(CountSpritesById(5), 0);

  CZekSprite* a = Make(8);
  Make(8);
  // With purge both sprites go at once, and a second call finds nothing and returns 0.
  EXPECT_EQ(RemoveSpritesById(8, true), 2);
  EXPECT_EQ(list.CountListed(), 1);
  EXPECT_EQ(RemoveSpritesById(8, true), 0);
  (void)a;

  CZekSprite* one = Make(9);
  uint32_t serial = one->m_serial;
  EXPECT_TRUE(RemoveSprite(serial, true));
  // A serial that was already removed is not found again.
  EXPECT_FALSE(RemoveSprite(serial, true));
  EXPECT_EQ(CountSpritesById(9), 0);
}

TEST_F(SpriteRoutinesTest, SceneNotReadyMeansNoSprites) {
  Make(5);
  // Runs the checks once with a null scene pointer and once with a scene whose m_initialised is
  // false; every routine reports 0 or false, and the count after both are restored shows the
  // sprite was left alone.
  for (CZekScene* s : {static_cast<CZekScene*>(nullptr), &scene}) {
    g_pMainScene = s;
    scene.m_initialised = false;
    EXPECT_EQ(RemoveSpritesById(5, true), 0);
    EXPECT_FALSE(RemoveSprite(1, true));
    EXPECT_EQ(CountSpritesById(5), 0);
    EXPECT_FALSE(SpriteIdExists(5));
    EXPECT_EQ(SetSpriteLogicState(5, 3), 0);
    EXPECT_EQ(SendSpriteLogicState(5, 3), 0);
    EXPECT_EQ(RunSpriteLogicsById(5), 0);
  }
  scene.m_initialised = true;
  g_pMainScene = &scene;
  EXPECT_EQ(CountSpritesById(5), 1);
}

TEST_F(SpriteRoutinesTest, StateWordsSetSentAndRun) {
  CZekSprite* a = Make(5);
  CZekSprite* b = Make(5);
  CZekSprite* c = Make(5);
  Make(6);
  a->m_pLogic->m_state = 1;
  b->m_pLogic->m_state = 2;
  c->m_pLogic->m_state = 3;

  // Send runs each id 5 logic with the given word and then restores the old one, so Record saw 40
  // three times, yet 1, 2 and 3 come back despite its 77.
  EXPECT_EQ(SendSpriteLogicState(5, 40), 3);
  EXPECT_EQ(g_seen, (std::vector<uint32_t>{40, 40, 40}));
  EXPECT_EQ(a->m_pLogic->m_state, 1u) << "the old state word comes back";
  EXPECT_EQ(b->m_pLogic->m_state, 2u);
  EXPECT_EQ(c->m_pLogic->m_state, 3u);

  EXPECT_EQ(FindSpriteByIdAndState(5, 2), b);
  EXPECT_EQ(FindSpriteByIdAndState(5, 9), nullptr);
  EXPECT_EQ(FindSpriteByIdAndState(6, 1), nullptr);

  // Sprites whose word already equals the third argument are skipped: b keeps 2, a and c take 20,
  // and 2 is returned; plain Set then changes all three.
  EXPECT_EQ(SetSpriteLogicStateUnless(5, 20, 2), 2);
  EXPECT_EQ(a->m_pLogic->m_state, 20u);
  EXPECT_EQ(b->m_pLogic->m_state, 2u);
  EXPECT_EQ(c->m_pLogic->m_state, 20u);
  EXPECT_EQ(SetSpriteLogicState(5, 4), 3);
  EXPECT_EQ(b->m_pLogic->m_state, 4u);

  g_seen.clear();
  EXPECT_EQ(RunSpriteLogicsById(6), 1);
  EXPECT_EQ(g_seen.size(), 1u);
  // Unlike Send, RunSpriteLogic keeps whatever the logic wrote; a null sprite is ignored.
  RunSpriteLogic(a);
  EXPECT_EQ(a->m_pLogic->m_state, 77u);
  RunSpriteLogic(nullptr);
}

TEST_F(SpriteRoutinesTest, PointNearSpriteEdges) {
  // A 10 by 6 frame with hot spot (2,1), placed at (100,50): left 100-2=98, top 50-1=49, right
  // 98+10-1=107, bottom 49+6-1=54, so both edges count as inside.
  CZekFrameImage* image = sets.AddBlankFrame(10, 6, "NEAR", 1, false);
  ASSERT_NE(image, nullptr);
  image->m_hotX = 2;
  image->m_hotY = 1;
  CZekSprite* s = Make(5, 100, 50);
  s->m_x = 100;
  s->m_y = 50;
  s->m_pFrameImage = image;
  // Image rectangle: left 98, top 49, right 107, bottom 54.
  struct Case {
    int x, y, mx, my;
    bool near;
  };
  // A margin widens each side by its amount: with margins of 2 the accepted box runs from 96 to
  // 109 across and from 47 to 56 down.
  const Case cases[] = {
      {98, 49, 0, 0, true},   {107, 54, 0, 0, true},  {108, 54, 0, 0, false}, {107, 55, 0, 0, false},
      {97, 49, 0, 0, false},  {98, 48, 0, 0, false},  {96, 47, 2, 2, true},   {95, 47, 2, 2, false},
      {109, 56, 2, 2, true},  {110, 56, 2, 2, false}, {103, 51, 0, 0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsPointNearSprite(s, c.x, c.y, c.mx, c.my), c.near) << c.x << "," << c.y << " margins " << c.mx;
  }
  // Without a frame image, or without a sprite at all, no point is near.
  s->m_pFrameImage = nullptr;
  EXPECT_FALSE(IsPointNearSprite(s, 103, 51, 0, 0));
  EXPECT_FALSE(IsPointNearSprite(nullptr, 0, 0, 0, 0));
}

}  // namespace
