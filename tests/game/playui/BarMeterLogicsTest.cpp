// The job, bank and tab-flash meter logics on the fake game clock: first-call set-up, the clip that
// shows the job's progress, the owners they trust, and the half-transparent tab flash.
#include <gtest/gtest.h>

#include "PlotMenuFixture.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekLogic.h"
#include "engine/graphics/ZekSprite.h"
#include "game/app/GameFrame.h"
#include "game/play/CityMap.h"
#include "game/play/HouseJob.h"
#include "game/play/Plot.h"
#include "game/playui/Bar.h"
#include "game/playui/BarJobMeterLogic.h"
#include "game/playui/BarTabFlashLogic.h"

namespace {

struct BarMeterLogicsTest : PlotMenuFixture {
  // Creates a meter sprite at (300, 700) with the given logic and owner. A null set leaves it
  // without an image set, so the first run's default picture can be tested.
  CZekSprite* Meter(const char* logic, void* owner, const char* set = "T_METER") {
    CZekSprite* s = list.CreateSprite(kBarMeterSpriteId, 300, 700, 100, logic, 0);
    EXPECT_NE(s, nullptr);
    if (set != nullptr) s->SetImageSet(set, 1);
    s->m_pLogic->Owner = owner;
    return s;
  }
  // The pixels of the image the clip lets through.
  static int VisibleWidth(const CZekSprite* s) {
    // An unset clip means the logic applied none; the clip is inclusive, so the width is right -
    // left + 1.
    if (s->m_clip.left == kSpriteUnset) return -1;
    return s->m_clip.right - s->m_clip.left + 1;
  }
  static bool Hidden(const CZekSprite* s) { return (s->m_drawFlags & kDrawHidden) != 0; }
  void SetUp() override {
    PlotMenuFixture::SetUp();
    // T_METER is 101 pixels wide, the full width the meters show at completion.
    MakeSet("T_METER", {1}, 101, 12);
  }
};

TEST_F(BarMeterLogicsTest, JobMeterShowsTheJobsProgressOverTheImagesWidth) {
  CPlot& plot = AddPlot(1, 1);
  ASSERT_TRUE(plot.Job.Start(plot.Index, kJobRepair, 1, 10000, 1, false));
  CZekSprite* meter = Meter("BarMenuJobMeterLogic", &plot);
  const struct {
    int elapsed, visible;
  } rows[] = {{0, 0}, {3700, 37}, {10000, 101}, {20000, 101}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.elapsed);
    plot.Job.Elapsed = r.elapsed;
    ASSERT_TRUE(meter->RunLogic());
    EXPECT_EQ(meter->m_pLogic->m_state, kBarMeterLogicReady);
    // The clip starts at the sprite's x minus the frame's hot spot and spans rows 0 to 768.
    EXPECT_EQ(meter->m_clip.left, 300 - meter->m_pFrameImage->m_hotX);
    EXPECT_EQ(meter->m_clip.top, 0);
    EXPECT_EQ(meter->m_clip.bottom, 768);
    EXPECT_EQ(VisibleWidth(meter), r.visible);
    EXPECT_FALSE(Hidden(meter));
  }
  // A job of no duration (a damaged save) is full instead of dividing by zero.
  plot.Job.Duration = 0;
  plot.Job.Elapsed = 0;
  ASSERT_TRUE(meter->RunLogic());
  EXPECT_EQ(VisibleWidth(meter), 101);
  EXPECT_EQ(GetJobProgressPercent(plot.Job), 100);
  // The job has ended: the meter keeps its look for the frame the menu hands over in.
  plot.Job.Reset();
  ASSERT_TRUE(meter->RunLogic());
  EXPECT_FALSE(Hidden(meter));
  EXPECT_EQ(VisibleWidth(meter), 101);
}

TEST_F(BarMeterLogicsTest, FirstCallTakesTheDefaultPictureOnlyWhenTheSpriteHasNone) {
  CPlot& plot = AddPlot(1, 1);
  CZekSprite* bare = Meter("BarMenuJobMeterLogic", &plot, nullptr);
  EXPECT_EQ(bare->m_pImageSet, nullptr);
  ASSERT_TRUE(bare->RunLogic());
  EXPECT_EQ(bare->m_pLogic->m_state, kBarMeterLogicReady);
  ASSERT_NE(bare->m_pImageSet, nullptr);
  EXPECT_EQ(bare->m_pFrameImage, sets.FindFrame("GAME_BAR_METERS", 1));
  // A bank meter given T_METER keeps it instead of taking the default.
  CZekSprite* own = Meter("BarMenuBankJobMeterLogic", &plot);
  ASSERT_TRUE(own->RunLogic());
  EXPECT_EQ(own->m_pFrameImage, sets.FindFrame("T_METER", 1));
}

TEST_F(BarMeterLogicsTest, BankMeterHidesWithoutACycle) {
  CPlot& shop = AddPlot(27, 1);
  CZekSprite* meter = Meter("BarMenuBankJobMeterLogic", &shop);
  ASSERT_TRUE(meter->RunLogic());
  EXPECT_TRUE(Hidden(meter));
  // Once the shop cycle runs, the meter shows, with 15000 elapsed giving 50 columns.
  ASSERT_TRUE(shop.StartShopCycle());
  shop.Job.Elapsed = 15000;
  ASSERT_TRUE(meter->RunLogic());
  EXPECT_FALSE(Hidden(meter));
  EXPECT_EQ(VisibleWidth(meter), 50);
  // A menu holding the meter keeps it hidden until it shows it again.
  EXPECT_EQ(HoldBarMeter(kBarMeterSpriteId, true), 1);
  ASSERT_TRUE(meter->RunLogic());
  EXPECT_TRUE(Hidden(meter));
  EXPECT_EQ(HoldBarMeter(kBarMeterSpriteId, false), 1);
  EXPECT_FALSE(Hidden(meter));
  EXPECT_EQ(meter->m_pLogic->m_state, kBarMeterLogicReady);
}

TEST_F(BarMeterLogicsTest, MetersTrustOnlyTheMapsPlotsInUse) {
  CPlot& plot = AddPlot(1, 1);
  ASSERT_TRUE(plot.Job.Start(plot.Index, kJobRepair, 1, 10000, 1, false));
  CPlot stray;
  ASSERT_TRUE(stray.Job.Start(0, kJobRepair, 1, 10000, 1, false));
  for (const char* logic : {"BarMenuJobMeterLogic", "BarMenuBankJobMeterLogic"}) {
    SCOPED_TRACE(logic);
    // Null, a plot not on the map, and the map slot after plot 0 are each refused: the clip stays
    // unset and the meter is not hidden.
    for (void* owner : {static_cast<void*>(nullptr), static_cast<void*>(&stray),
                        static_cast<void*>(g_CityMap.GetPlot(0) + 1)}) {
      CZekSprite* meter = Meter(logic, owner);
      ASSERT_TRUE(meter->RunLogic());
      EXPECT_EQ(meter->m_clip.left, kSpriteUnset);
      EXPECT_FALSE(Hidden(meter));
    }
  }
}

TEST_F(BarMeterLogicsTest, TabFlashShowsHalfTransparentForFiftyMilliseconds) {
  // The flash starts at clock 1000. At 1049 it is still there, and at 1050 it is marked for
  // removal.
  g_nGameClock = 1000;
  ASSERT_TRUE(FlashBarTab(g_Bar.GetTab(2)));
  CZekSprite* flash = list.FindSpriteById(kBarSplashSpriteId);
  ASSERT_NE(flash, nullptr);
  ASSERT_TRUE(flash->RunLogic());
  EXPECT_EQ(flash->m_x, g_Bar.GetTab(2)->x);
  EXPECT_EQ(flash->m_y, g_Bar.GetTab(2)->y);
  EXPECT_EQ(flash->m_pFrameImage, sets.FindFrame("GAME_BAR_TABS_FLASH", 1));
  EXPECT_NE(flash->m_drawFlags & kDrawAlpha, 0u);
  EXPECT_EQ(flash->m_alpha, 128);
  g_nGameClock = 1049;
  ASSERT_TRUE(flash->RunLogic());
  EXPECT_EQ(flash->m_flags & kSpriteRemove, 0u);
  g_nGameClock = 1050;
  ASSERT_TRUE(flash->RunLogic());
  EXPECT_NE(flash->m_flags & kSpriteRemove, 0u);
}

TEST_F(BarMeterLogicsTest, TabFlashEndsAtOnceForTheOpenTabOrNoTab) {
  // With no menu open the plot tab is the open one.
  for (int kind : {5, 0, 6, -1}) {
    SCOPED_TRACE(kind);
    CZekSprite* flash = list.CreateSprite(kBarSplashSpriteId, 0, 0, kBarTabFlashDepth, "BarMenuTabFlashLogic", 0);
    ASSERT_NE(flash, nullptr);
    flash->m_pLogic->Param[0] = kind;
    ASSERT_TRUE(flash->RunLogic());
    EXPECT_NE(flash->m_flags & kSpriteRemove, 0u);
    EXPECT_EQ(flash->m_pFrameImage, nullptr);
  }
}

}  // namespace
