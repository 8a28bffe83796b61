// Stamps into two target images, the pixel sprite, the sprite list's redraw passes, sprite grids and
// sprite snapshots.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/graphics/SpriteFixture.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekImageSprite.h"
#include "engine/graphics/ZekPlacedSprite.h"
#include "engine/graphics/ZekSnapshotStream.h"
#include "engine/graphics/ZekSpriteGridSet.h"

namespace {

// Three separate functions so the snapshot test can tell the restored hit and hurt behaviours
// apart by their function pointers; each simply returns 1.
uint32_t IdleLogic(CZekSprite*) { return 1; }
uint32_t HitLogic(CZekSprite*) { return 1; }
uint32_t HurtLogic(CZekSprite*) { return 1; }

// Holds every logic state SnapLogic is called with, in call order; SnapshotTest::SetUp clears it,
// so each test sees only its own notices.
std::vector<uint32_t> g_notices;
// Answers the save notice by changing its state; leaves the others alone.
uint32_t SnapLogic(CZekSprite* s) {
  g_notices.push_back(s->m_pLogic->m_state);
  // 4242 differs from the 15 that Dressed sets, so the tests can tell whether the state was saved
  // before or after this notice ran.
  if (s->m_pLogic->m_state == kLogicStateSave) s->m_pLogic->m_state = 4242;
  return 1;
}

// The three images share id 5 and the fixture's scene. Only back and background are created as 16
// by 16 surfaces, filled with 0x111111 and 0x222222 so a pixel read shows which image was written.
// bare is never created, so a stamp cannot use it as a target.
struct StampTest : SpriteFixture {
  CZekImage back, background, bare;

  void SetUp() override {
    SpriteFixture::SetUp();
    logics.AddLogic(IdleLogic, "Idle", 0);
    for (CZekImage* image : {&back, &background, &bare}) {
      image->m_id = 5;
      image->m_pScene = &scene;
    }
    ASSERT_TRUE(back.Create(16, 16, 0, 0));
    ASSERT_TRUE(background.Create(16, 16, 0, 0));
    back.m_pSurface->Fill(0x111111);
    background.m_pSurface->Fill(0x222222);
  }
  void TearDown() override {
    stamps.Term();
    back.Release();
    background.Release();
    SpriteFixture::TearDown();
  }
  // Adds a blank size by size frame as entry `number` of the named set and fills it with one
  // colour; when AddBlankFrame gives null, the fill is skipped and null is returned.
  CZekFrameImage* Solid(const char* set, int number, uint32_t colour, int size = 4) {
    CZekFrameImage* f = sets.AddBlankFrame(size, size, set, number, false);
    if (f) f->m_pSurface->Fill(colour);
    return f;
  }
  // Reads the pixel at (x, y) under a lock as four bytes, taking the row offset from the pitch at
  // four bytes per pixel, and keeps the low 24 bits; with a pitch of 64, (3, 3) starts at byte
  // 3*64+3*4 = 204.
  static uint32_t At(CDirSurf* s, int x, int y) {
    auto* p = static_cast<uint8_t*>(s->Lock(nullptr));
    uint32_t v = 0;
    std::memcpy(&v, p + y * s->GetDesc().lPitch + x * 4, 4);
    s->Unlock();
    return v & 0xFFFFFF;
  }
};

// A stamp drawn with two usable targets lands on both and leaves the list after one pass. The loop
// shows that with one usable target the stamp lands on back alone and stays listed, and the next
// pass draws it again and drops it.
TEST_F(StampTest, TwoUsableTargetsTakeAStampOnceAndOneTargetTwice) {
  CZekFrameImage* frame = Solid("STAMP", 1, 0xABCDEF);
  ASSERT_NE(stamps.AddImageSprite(8, 8, frame, 0), nullptr);
  stamps.DrawAll(&back, &background);
  EXPECT_EQ(At(back.m_pSurface, 8, 8), 0xABCDEFu);
  EXPECT_EQ(At(background.m_pSurface, 8, 8), 0xABCDEFu);
  EXPECT_EQ(stamps.Count(), 0);

  struct Case {
    CZekImage* second;
    uint32_t skipFlag;
  };
  // The first case passes bare as the second target with no skip flag. The second passes
  // background itself but flagged kImageSkipStamps, so in both cases background keeps 0x222222.
  for (const Case& c : {Case{&bare, 0}, Case{&background, kImageSkipStamps}}) {
    background.m_flags = c.skipFlag;
    background.m_pSurface->Fill(0x222222);
    CZekImageSprite* stamp = stamps.AddImageSprite(3, 3, frame, 0);
    ASSERT_NE(stamp, nullptr);
    EXPECT_EQ(stamp->m_z, 2);
    back.m_pSurface->Fill(0x111111);
    stamps.DrawAll(&back, c.second);
    EXPECT_EQ(At(back.m_pSurface, 3, 3), 0xABCDEFu);
    EXPECT_EQ(At(background.m_pSurface, 3, 3), 0x222222u);
    ASSERT_EQ(stamps.Count(), 1);
    back.m_pSurface->Fill(0x111111);
    stamps.DrawAll(&back, c.second);
    EXPECT_EQ(At(back.m_pSurface, 3, 3), 0xABCDEFu);
    EXPECT_EQ(stamps.Count(), 0);
  }
}

// Creating by set pointer with flag 0 appends, and creating by name with kAddAtHead puts the stamp
// first, so the later stamp sits at index 0. A frame number must name an existing entry of an
// existing set, and every refused call leaves the count at 2.
TEST_F(StampTest, CreatorsPlaceAtHeadOrTailAndNeverMakeAnOutOfRangeStamp) {
  CZekFrameImage* one = Solid("RANGE", 2, 1);
  Solid("RANGE", 4, 2);
  CZekImageSet* set = sets.FindSet("RANGE");
  CZekImageSprite* tail = stamps.AddImageSprite(0, 0, set, 2, 0);
  CZekImageSprite* head = stamps.AddImageSprite(0, 0, "RANGE", 4, CZekImageSpriteList::kAddAtHead);
  ASSERT_NE(tail, nullptr);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(stamps.Get(0), head);
  EXPECT_EQ(stamps.Get(1), tail);
  EXPECT_EQ(tail->m_pFrameImage, one);
  EXPECT_EQ(head->GetType(), kZekElementImageSprite);

  EXPECT_EQ(stamps.AddImageSprite(0, 0, set, 5, 0), nullptr);   // above the highest
  EXPECT_EQ(stamps.AddImageSprite(0, 0, set, 1, 0), nullptr);   // below the lowest
  EXPECT_EQ(stamps.AddImageSprite(0, 0, set, 3, 0), nullptr);   // a gap
  EXPECT_EQ(stamps.AddImageSprite(0, 0, "NOPE", 2, 0), nullptr);
  EXPECT_EQ(stamps.AddImageSprite(0, 0, static_cast<CZekFrameImage*>(nullptr), 0), nullptr);
  EXPECT_EQ(stamps.AddImageSprite(0, 0, static_cast<CZekImageSet*>(nullptr), 2, 0), nullptr);
  EXPECT_EQ(stamps.Count(), 2);
  stamps.DeleteAll();
  EXPECT_EQ(stamps.Count(), 0);
}

// A placed sprite in pixel mode is drawn onto both targets and leaves the list after one pass.
// Corners 0,0 and 15,15 are inside the 16 by 16 surfaces and 16 or -1 on either axis are outside;
// for the outside cases the test only checks that the sprite is still removed.
TEST_F(StampTest, PixelSpriteWritesOneByteOnlyInsideTheSurface) {
  struct Case {
    int x, y;
    bool inside;
  };
  for (const Case& c : {Case{15, 15, true}, Case{0, 0, true}, Case{16, 3, false}, Case{3, 16, false},
                        Case{-1, 3, false}, Case{3, -1, false}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    back.m_pSurface->Fill(0x111111);
    background.m_pSurface->Fill(0x222222);
    CZekPlacedSprite* pixel = stamps.CreatePlacedSprite(c.x, c.y, 0xAB);
    ASSERT_NE(pixel, nullptr);
    EXPECT_EQ(pixel->GetType(), kZekElementPlacedImageSprite);
    EXPECT_EQ(pixel->m_packedMode, CZekPlacedSprite::kPixelMode);
    EXPECT_EQ(pixel->m_colour, 0xAB);
    stamps.DrawAll(&back, &background);
    EXPECT_EQ(stamps.Count(), 0);
    if (c.inside) {
      EXPECT_EQ(At(back.m_pSurface, c.x, c.y), 0x1111ABu);  // only the first byte of the pixel
      EXPECT_EQ(At(background.m_pSurface, c.x, c.y), 0x2222ABu);
    }
  }
}

// DrawAll puts the sprite on back and sets its drawn marker to 0. Present then copies the changed
// area from back to front and erases back from background; the current marker becomes -1 and the
// previous placement keeps 0.
TEST_F(StampTest, RedrawPassesDrawEraseAndPresentTheChangedArea) {
  CZekImage front;
  front.m_id = 5;
  front.m_pScene = &scene;
  ASSERT_TRUE(front.Create(16, 16, 0, 0));
  front.m_pSurface->Fill(0);
  // The frame is a 2 by 2 green square, so at (4, 4) the sprite covers x and y 4..5, and (8, 8) on
  // front must stay 0.
  Solid("SPR", 0, 0x00FF00, 2);
  CZekSprite* s = list.CreateSprite(1, 4, 4, 0, "Idle", 0);
  s->SetImageSet("SPR", 0);
  list.DrawAll(&back);
  EXPECT_EQ(s->m_drawnMarker, 0);
  EXPECT_EQ(At(back.m_pSurface, 4, 4), 0x00FF00u);
  list.Present(&front, &back, &background);
  EXPECT_EQ(At(front.m_pSurface, 4, 4), 0x00FF00u);  // copied before the erase
  EXPECT_EQ(At(front.m_pSurface, 8, 8), 0u);
  EXPECT_EQ(At(back.m_pSurface, 4, 4), 0x222222u);   // restored from the background
  EXPECT_EQ(s->m_drawnMarker, -1);
  EXPECT_EQ(s->m_prevDrawn.marker, 0);
  // Moved by two: the union of the old and new rectangles reaches the front.
  s->m_x = 6;
  list.DrawAll(&back);
  front.m_pSurface->Fill(0);
  list.Present(&front, &back, &background);
  EXPECT_EQ(At(front.m_pSurface, 4, 4), 0x222222u);
  EXPECT_EQ(At(front.m_pSurface, 6, 4), 0x00FF00u);
  // ForgetPreviousPlacements resets the previous marker to -1; CollectDirty is then called with
  // nothing checked.
  list.ForgetPreviousPlacements();
  EXPECT_EQ(s->m_prevDrawn.marker, -1);
  list.CollectDirty(&front, &back, &background);
  front.Release();
}

// The three logics differ only in their flag values 0, 0x1 and 0x2, which the grid-set test relies
// on to file one sprite into each grid.
struct GridTest : SpriteFixture {
  void SetUp() override {
    SpriteFixture::SetUp();
    logics.AddLogic(IdleLogic, "Idle", 0);
    logics.AddLogic(IdleLogic, "Idle2", 0x1);
    logics.AddLogic(IdleLogic, "Idle3", 0x2);
  }
  // Makes a sprite with new and Init at (x, y) with the named logic, not through
  // list.CreateSprite. The test deletes it unless DeleteAllWithNotice or ClearGrids takes it, as
  // in the grid-set test.
  CZekSprite* Parked(int x, int y, const char* logic = "Idle") {
    auto* s = new CZekSprite(&scene, 1, 0);
    EXPECT_TRUE(s->Init(x, y, 0, logics.FindLogic(logic)));
    return s;
  }
};

TEST_F(GridTest, ShiftsAndColumnsComeFromTruncatedLogarithms) {
  struct Case {
    int x1, y1, cellW, cellH;
    int shiftX, shiftY, cellWidth, columns, rows;
  };
  // The shift is the truncated base-2 logarithm of the cell size, and the count is the extent
  // shifted down plus one. Cells of 48 give shift 5 and width 32, and 100 >> 5 = 3 gives 4
  // columns; 1999 >> 8 = 7 and 999 >> 7 = 7 give 8 by 8; 10 >> 8 = 0 gives one row.
  const Case cases[] = {
      {100, 100, 48, 48, 5, 5, 32, 4, 4},
      {1999, 999, 500, 250, 8, 7, 256, 8, 8},
      {1000, 10, 256, 256, 8, 8, 256, 4, 1},
      {999, 10, 256, 256, 8, 8, 256, 4, 1},
      {0, 0, 1, 1, 0, 0, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "x" << c.y1 << " cells " << c.cellW << "x" << c.cellH);
    CZekSpriteGrid grid;
    ASSERT_TRUE(grid.InitSpriteGrid(0, 0, c.x1, c.y1, c.cellW, c.cellH));
    EXPECT_EQ(grid.GetShiftX(), c.shiftX);
    EXPECT_EQ(grid.GetShiftY(), c.shiftY);
    EXPECT_EQ(grid.GetCellWidth(), c.cellWidth);
    EXPECT_EQ(grid.GetColumns(), c.columns);
    EXPECT_EQ(grid.GetRows(), c.rows);
  }
  // A zero cell width and a full 32-bit extent are both refused, and the grid still reports itself
  // uninitialised afterwards.
  CZekSpriteGrid refused;
  EXPECT_FALSE(refused.InitSpriteGrid(0, 0, 100, 100, 0, 8));
  EXPECT_FALSE(refused.InitSpriteGrid(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 1, 1));  // unbounded
  EXPECT_FALSE(refused.IsInitialised());
}

TEST_F(GridTest, CellsReturnNodesInReverseOrderAndClearOnce) {
  CZekSpriteGrid grid;
  // With 256-pixel cells, a at (10, 10) and b at (250, 200) both fall in bucket (0, 0), and c at
  // (600, 300) falls in column 600 >> 8 = 2, row 300 >> 8 = 1.
  ASSERT_TRUE(grid.InitSpriteGrid(0, 0, 1000, 1000, 256, 256));
  CZekSprite* a = Parked(10, 10);
  CZekSprite* b = Parked(250, 200);
  CZekSprite* c = Parked(600, 300);
  CZekSprite* outside = Parked(1001, 5);
  CZekSprite* before = Parked(-1, 5);
  for (CZekSprite* s : {a, b, c}) ASSERT_TRUE(grid.Insert(&s->m_gridNode));
  EXPECT_FALSE(grid.Insert(&outside->m_gridNode));
  EXPECT_FALSE(grid.Insert(&before->m_gridNode));
  EXPECT_EQ(outside->m_gridNode.pBucket, nullptr);
  EXPECT_EQ(grid.GetEntries(), 3);
  CZekGridBucket* first = grid.GetBucket(0, 0);
  ASSERT_NE(first, nullptr);
  // b was inserted after a yet heads the bucket, so each insert goes to the front.
  EXPECT_EQ(first->list.GetHead(), &b->m_gridNode);
  EXPECT_EQ(first->list.GetHead()->pNext, &a->m_gridNode);
  EXPECT_EQ(c->m_gridNode.pBucket, grid.GetBucket(2, 1));
  // Clear returns the number of nodes it removed and nulls their buckets, so a second call finds
  // none.
  EXPECT_EQ(grid.Clear(), 3);
  EXPECT_EQ(grid.Clear(), 0);
  EXPECT_EQ(a->m_gridNode.pBucket, nullptr);
  for (CZekSprite* s : {a, b, c, outside, before}) delete s;
}

TEST_F(GridTest, SetsFileByFlagsActivateIntoTheListAndDeleteFiledSpritesCleanly) {
  CZekSpriteGridSet grids;
  // The trailing sizes set the views and halves: 2560 gives a right edge of 2559 and 576 a half of
  // 288. m_lastViewX starts at kNoViewPosition.
  ASSERT_TRUE(grids.BuildSpriteGrids(&list, RECT{0, 0, 1999, 999}, 500, 250, 1000, 1000, 250, 125, 1600, 1200,
                                     2560, 1920, 768, 576));
  EXPECT_EQ(grids.m_lastViewX, CZekSpriteGridSet::kNoViewPosition);
  EXPECT_EQ(grids.m_view2.right, 2559);
  EXPECT_EQ(grids.m_half3[1], 288);
  CZekSprite* one = Parked(100, 100);
  CZekSprite* two = Parked(100, 100, "Idle2");
  CZekSprite* three = Parked(100, 100, "Idle3");
  CZekSprite* away = Parked(5000, 100);
  for (CZekSprite* s : {one, two, three}) ASSERT_TRUE(grids.InsertSpriteInGrids(s));
  EXPECT_FALSE(grids.InsertSpriteInGrids(away));
  delete away;
  EXPECT_EQ(grids.m_grid1.GetEntries(), 1);
  EXPECT_EQ(grids.m_grid2.GetEntries(), 1);
  EXPECT_EQ(grids.m_grid3.GetEntries(), 1);
  // Filed sprites count in CountAll but not in CountListed; Activate takes one out of its grid and
  // lists it.
  EXPECT_EQ(list.CountAll(), 3);
  EXPECT_EQ(list.CountListed(), 0);

  ASSERT_TRUE(grids.m_grid2.Activate(&two->m_gridNode));
  EXPECT_EQ(two->m_gridNode.pBucket, nullptr);
  EXPECT_EQ(grids.m_grid2.GetEntries(), 0);
  EXPECT_TRUE(list.IsListed(two->m_serial));

  // Deleting everything while two sprites are still filed leaves no bucket holding a freed node.
  list.DeleteAllWithNotice();
  EXPECT_EQ(list.CountAll(), 0);
  EXPECT_EQ(grids.m_grid1.GetEntries(), 0);
  EXPECT_EQ(grids.ClearGrids(), 0);

  CZekSprite* again = Parked(300, 300);
  ASSERT_TRUE(grids.InsertSpriteInGrids(again));
  EXPECT_EQ(grids.ClearGrids(), 1);  // and the sprite held only there goes with it
  EXPECT_EQ(list.CountAll(), 0);
}

// Dressed gives each field the load test compares a non-default value. This includes a parent
// sprite used both as parent and as the logic's linked sprite, and five bytes of logic data.
struct SnapshotTest : SpriteFixture {
  void SetUp() override {
    SpriteFixture::SetUp();
    logics.AddLogic(SnapLogic, "Snap", 0);
    logics.AddLogic(HitLogic, "HitIt", 0);
    logics.AddLogic(HurtLogic, "HurtIt", 0);
    g_notices.clear();
  }
  CZekSprite* Dressed() {
    MakeSet("SNAPSET", {1, 2, 3});
    AddAni("WALK", BuildAni({{0, 1, 0, 0, 0, 40}, {0, 1, 0, 0, 0, 70, 3}, {0, 1, 6, 0, 0, 90}}));
    CZekSprite* parent = list.CreateSprite(5, 0, 0, 0, "Snap", 0);
    CZekSprite* s = list.CreateSprite(6, 30, 40, 7, "Snap", kSpriteNoticeRemoval);
    s->SetImageSet("SNAPSET", 2);
    EXPECT_TRUE(s->SetAnimation("WALK", true));
    s->m_player.Update(100);
    EXPECT_TRUE(s->SetHitBehaviour("HitIt"));
    EXPECT_TRUE(s->SetHurtBehaviour("HurtIt"));
    s->m_pParent = parent;
    s->m_logicName = "Snap";
    s->m_hitMask = 3;
    s->m_defence[1] = 12;
    s->m_hitBox = RECT{-1, -2, 3, 4};
    s->m_further[7] = 77;
    s->m_drawFlags = kDrawMirrorX;
    s->m_clip = RECT{1, 2, 3, 4};
    s->m_pLogic->m_state = 15;
    s->m_pLogic->m_msWait = 33;
    s->m_pLogic->Param[41] = -9;
    s->m_pLogic->Block[5][15] = 0xEE;
    s->m_pLogic->Time[13] = 1234;
    s->m_pLogic->m_pLinkedSprite = parent;
    EXPECT_TRUE(s->m_pLogic->AllocData(5));
    std::memcpy(s->m_pLogic->m_pData, "snap!", 5);
    return s;
  }
  // Saving takes two passes into the same stream, prepare-save then save, and each must succeed;
  // SnapLogic sees both notices.
  static CZekSnapshotStream Save(CZekSprite* s) {
    CZekSnapshotStream out;
    EXPECT_TRUE(s->Snapshot(&out, kSnapshotPrepareSave, 0, 0));
    EXPECT_TRUE(s->Snapshot(&out, kSnapshotSave, 0, 0));
    return out;
  }
};

TEST_F(SnapshotTest, SaveThenLoadRestoresAnimationSetBehavioursAndData) {
  CZekSprite* s = Dressed();
  CZekSnapshotStream stream = Save(s);
  // The save notice changed the state and keeps it; the prepare notice left it and got 15 back.
  EXPECT_EQ(g_notices, (std::vector<uint32_t>{kLogicStatePrepareSave, kLogicStateSave}));
  EXPECT_EQ(s->m_pLogic->m_state, 4242u);

  CZekSprite* t = list.CreateSprite(0, 0, 0, 0, "Snap", 0);
  CZekSnapshotStream in(stream.Bytes().data(), stream.Bytes().size());
  ASSERT_TRUE(t->Snapshot(&in, kSnapshotLoad, 0, 0));
  // Load consumes the whole record, so nothing is left before the finish-load pass.
  EXPECT_EQ(in.Remaining(), 0u);
  ASSERT_TRUE(t->Snapshot(&in, kSnapshotFinishLoad, 0, 0));

  EXPECT_EQ(t->m_player.m_pAnimation, anis.Find("WALK"));
  EXPECT_EQ(t->m_player.m_record, s->m_player.m_record);
  EXPECT_EQ(t->m_player.m_wait, s->m_player.m_wait);
  EXPECT_EQ(t->m_player.m_result, s->m_player.m_result);
  EXPECT_EQ(t->m_pImageSet, sets.FindSet("SNAPSET"));
  EXPECT_EQ(t->m_frameIndex, s->m_frameIndex);
  EXPECT_EQ(t->m_pFrameImage, s->m_pFrameImage);
  ASSERT_NE(t->m_pHitBehaviour, nullptr);
  EXPECT_EQ(t->m_pHitBehaviour->m_pFunction, HitLogic);
  EXPECT_EQ(t->m_pHurtBehaviour->m_pFunction, HurtLogic);
  EXPECT_EQ(t->m_pThirdBehaviour, nullptr);
  EXPECT_EQ(t->m_pParent, s->m_pParent);
  EXPECT_EQ(t->m_pLogic->m_pLinkedSprite, s->m_pParent);
  EXPECT_EQ(t->m_logicName, "Snap");
  EXPECT_EQ(t->m_id, 6);
  EXPECT_EQ(t->m_flags, s->m_flags);
  EXPECT_EQ(t->m_initZ, 7);
  EXPECT_EQ(t->m_hitMask, 3u);
  EXPECT_EQ(t->m_defence[1], 12);
  EXPECT_EQ(t->m_hitBox.top, -2);
  EXPECT_EQ(t->m_further[7], 77u);
  EXPECT_EQ(t->m_drawFlags, kDrawMirrorX);
  EXPECT_EQ(t->m_clip.bottom, 4);
  EXPECT_EQ(t->m_pLogic->m_state, 4242u);  // saved after the notice changed it
  EXPECT_EQ(t->m_pLogic->m_msWait, 33u);
  EXPECT_EQ(t->m_pLogic->Param[41], -9);
  EXPECT_EQ(t->m_pLogic->Block[5][15], 0xEE);
  EXPECT_EQ(t->m_pLogic->Time[13], 1234);
  ASSERT_EQ(t->m_pLogic->m_dataSize, 5u);
  EXPECT_EQ(std::memcmp(t->m_pLogic->m_pData, "snap!", 5), 0);
  // Saving the loaded sprite gives the same record.
  EXPECT_EQ(Save(t).Bytes(), stream.Bytes());
}

TEST_F(SnapshotTest, LoadRefusesCutStreamsAndHugeDataSizes) {
  CZekSprite* s = Dressed();
  const std::vector<uint8_t> bytes = Save(s).Bytes();
  CZekSprite* t = list.CreateSprite(0, 0, 0, 0, "Snap", 0);
  // Every truncated stream is refused, from an empty one to one missing only its last byte.
  for (size_t cut : {size_t{0}, size_t{10}, size_t{200}, bytes.size() / 2, bytes.size() - 6, bytes.size() - 1}) {
    CZekSnapshotStream in(bytes.data(), cut);
    EXPECT_FALSE(t->Snapshot(&in, kSnapshotLoad, 0, 0)) << cut;
  }
  std::vector<uint8_t> huge = bytes;
  // The record ends with the five data bytes, and the four bytes before them are set to 0xFF,
  // giving a data size too large to accept; after the refused load, the data size reads 0.
  const size_t sizeAt = huge.size() - 5 - 4;
  for (int i = 0; i < 4; ++i) huge[sizeAt + i] = 0xFF;
  CZekSnapshotStream in(huge.data(), huge.size());
  EXPECT_FALSE(t->Snapshot(&in, kSnapshotLoad, 0, 0));
  EXPECT_EQ(t->m_pLogic->m_dataSize, 0u);
}

}  // namespace
