/*
 * Runs the game's registered sprite logics one call at a time at clock times the test picks, and
 * checks what each leaves on its sprite: the alpha and its flag, the hidden flag, the logic state,
 * the removal flag, position, frame, and any WM_COMMAND posted to the main window. SetUp registers
 * every logic in the scene and zeroes the clock, frame time and input globals. It also sets the
 * play state to 2 and points the main window and scene globals at the fixture's; TearDown puts
 * them back to null or zero. Motions handed to a logic through Owner go with the sprite when
 * UpdateAfter runs.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/core/ZekJumpMotion.h"
#include "engine/core/ZekOrbitMotion.h"
#include "engine/graphics/GuiFixture.h"
#include "engine/graphics/ZekGuiButton.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekImageSprite.h"
#include "game/app/GameFrame.h"
#include "game/app/GenericLogics.h"
#include "game/main/SpriteLogicTable.h"
#include "game/play/CityMap.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/Player.h"

namespace {

struct SpriteLogics : GuiFixture {
  void SetUp() override {
    GuiFixture::SetUp();
    // The return value is the number registered; ASSERT stops here, because every later test finds
    // its logic by name.
    ASSERT_EQ(RegisterSpriteLogics(&scene), kSpriteLogicCount);
    g_nGameClock = 0;
    g_nFrameTime = 0;
    // A play state in which the popup hints stay open; the hint test sets 9 to show them closing.
    g_nPlayStateValue = 2;
    ClearInput();
    // TakeMainCommands reads messages posted to this window, and the logics post through
    // g_hMainWnd.
    g_hMainWnd = hwnd;
    g_pMainScene = &scene;
  }
  void TearDown() override {
    g_hMainWnd = nullptr;
    g_pMainScene = nullptr;
    g_nPlayStateValue = 0;
    // The menu button test sets this flag; it is reset so other tests do not see it.
    g_bWorkerPersonShowing = 0;
    ClearInput();
    GuiFixture::TearDown();
  }
  static void ClearInput() {
    g_bPlayInputLButton = g_bPlayInputRButton = g_bPlayInputKey = g_bPlayInputClick = 0;
  }
  CZekSprite* Make(const char* logic, int x = 100, int y = 100) {
    // EXPECT and not ASSERT: a null sprite is returned to the caller, and the failure message
    // names the logic.
    CZekSprite* s = list.CreateSprite(5, x, y, 10, logic, 0);
    EXPECT_NE(s, nullptr) << logic;
    return s;
  }
  // Runs the logic at a game-clock time.
  static void RunAt(CZekSprite* s, int now) {
    // The logics read the time only from g_nGameClock, so one call sees exactly the time the test
    // passes.
    g_nGameClock = static_cast<DWORD>(now);
    s->RunLogic();
  }
  // (time, alpha or -1 when the alpha flag is off, hidden, state, removed).
  struct Step {
    int now;
    int alpha;
    bool hidden;
    uint32_t state;
    bool removed;
  };
  // Each step makes one call and then checks it. Alpha -1 checks only that the alpha flag is off,
  // not the alpha value.
  static void Expect(CZekSprite* s, const std::vector<Step>& steps) {
    for (const Step& st : steps) {
      RunAt(s, st.now);
      const bool alphaOn = (s->m_drawFlags & kDrawAlpha) != 0;
      if (st.alpha < 0) {
        EXPECT_FALSE(alphaOn) << "at " << st.now;
      } else {
        EXPECT_TRUE(alphaOn) << "at " << st.now;
        EXPECT_EQ(s->m_alpha, st.alpha) << "at " << st.now;
      }
      EXPECT_EQ((s->m_drawFlags & kDrawHidden) != 0, st.hidden) << "at " << st.now;
      EXPECT_EQ(s->m_pLogic->m_state, st.state) << "at " << st.now;
      // The removal flag only marks the sprite; it stays in the list until a purge or an update.
      EXPECT_EQ((s->m_flags & kSpriteRemove) != 0, st.removed) << "at " << st.now;
    }
  }
  // Removes the WM_COMMAND messages waiting for the fixture window, so each call returns only
  // those posted since the last one.
  std::vector<MSG> TakeMainCommands() {
    std::vector<MSG> out;
    MSG msg{};
    while (PeekMessageA(&msg, hwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) out.push_back(msg);
    return out;
  }
};

// The registration order the game starts with, written out here: the code's own table must follow it name by
// name (the table is never its own reference).
const char* const kRegistrationOrder[] = {
      "AniCycle", "DoNothing", "FadeInDoNothing", "AniCycleRemove",
      "DoNothingRemove", "AlphaCycle", "FlyingObjectLogic", "DirectFlyingObjectLogic",
      "PopupHintLogic", "PopupStaticHintLogic", "PopupCursorHintLogic", "AniAlphaForwardLogic",
      "AniAlphaForwardCustomLogic", "FadeInOutSignLogic", "AttentionFlashLogic", "AttentionContinueFlashLogic",
      "FlashLogic", "TileFadeInLogic", "GenericZekFuncBaseTXYLogic", "AlphaTrailLogic",
      "PopupPartyHintLogic", "DemolishCheatLogic", "MenuButtonLogic", "LevelEndSignLogic",
      "LevelEndBonusSignLogic", "LevelEndRatingLogic", "LevelRequestServerDataSign", "LevelStarLogic",
      "GameOverSignLogic", "ExplodeImagePiecesLogic", "FireworksBallLogic", "PopupTipSignLogic",
      "PopupTipArrowLogic", "PlotSelectionLogic", "PlotHoverLogic", "PlotCollectRentAniLogic",
      "PlotSoldAniLogic", "PlotHardhatDriveLogic", "PlotFireworkLogic", "PlotCompoundAniLogic",
      "PlotStarLogic", "PlotGlowLogic", "PlotRejectOfferAniLogic", "PlotPaintGlowLogic",
      "PlotFlowerLogic", "PlotLandscapeGlowLogic", "HouseJobLogic", "HouseJobBarLogic",
      "HouseStateLogic", "HouseUpgradeLogic", "HouseWorkersLogic", "HouseConstructLogic",
      "HouseDemolishLogic", "HouseDemolishExploLogic", "HousePriceLogic", "HousePrimeLogic",
      "HouseInspectedLogic", "HousePermitLogic", "HouseDonateLogic", "HouseAddValueToEarningsLogic",
      "HouseAppealLogic", "HouseAppealRingLogic", "HousePaintLogic", "HouseLandscapeLogic",
      "HouseTouchLogic", "HouseLightningLogic", "HouseAniLogic", "HouseRestoreLogic",
      "HouseSmokeLogic", "BarMenuResGetMeterLogic", "BarMenuJobMeterLogic", "BarMenuBankJobMeterLogic",
      "BarMenuTabFlashLogic", "BarTabHeaderLogic", "TipArrowLogic", "PersonLogic",
      "PersonBlinkLogic", "PersonBubbleLogic", "SignLogic", "SignPersonLogic",
      "SignPersonBlinkLogic", "SignButtonLogic", "SignConfettiLogic", "SignRatingLogic",
      "SignBalloonLogic", "SignStarBurstLogic", "GlobeButtonGlowLogic", "GlobeCityNameIntroLogic",
      "GlobeGiftLogic", "TitlePersonLogic", "TitleHouseLogic", "TitleLogoLogic",
      "TitleCloudLogic", "TitlePlotCollectRentAniLogic", "TitlePlotSoldAniLogic", "TitlePlotHardhatDriveLogic",
      "TitlePlotFireworkLogic", "TitlePlotStarLogic", "TitlePlotGlowLogic", "TitleHouseStateLogic",
      "TitleHouseConstructLogic", "TitleHouseDemolishLogic", "TitleHouseDemolishExploLogic", "TitleHousePriceLogic",
      "TitleHouseAppealLogic", "TitleHousePaintLogic", "TitleHouseLandscapeLogic", "TitleHouseAniLogic",
      "TitlePlotPaintGlowLogic", "TitlePlotFlowerLogic", "TitlePlotLandscapeGlowLogic", "GoalMiniLogic",
      "GoalMiniBarLogic", "MailDialogLogic", "TopBarDeadlineMeterLogic", "TopBarDeadlineBarLogic",
      "TopBarDeadlineNotchLogic", "TopBarGoalCheckLogic", "TopBarSmileyLogic", "TopBarAppealFlowLogic",
      "RadiusCircleLogic", "SpotlightLogic", "EffectRainDropLogic", "EffectSnowFlakeLogic",
      "LevelDialogLogic", "LevelGlowLogic", "TravelSpotLogic", "TravelSpotFlagLogic",
      "TravelSpotNameLogic", "TravelPathLogic",
};

// Checks that the table follows kRegistrationOrder name by name, and that each name finds a
// prototype with the table's function and zero flags. It also checks the aliases:
// TitleHousePriceLogic and GoalMiniLogic run DoNothing, and TitlePlotFlowerLogic shares
// PlotFlowerLogic's function.
TEST_F(SpriteLogics, RegistersAllNamesInOrderWithAliases) {
  const SpriteLogicEntry* table = GetSpriteLogicTable();
  constexpr int kWritten = static_cast<int>(sizeof(kRegistrationOrder) / sizeof(kRegistrationOrder[0]));
  // An edit that adds or drops a name fails at compile time instead of at run time.
  static_assert(kWritten == 130, "the written-out order names every logic");
  ASSERT_EQ(kSpriteLogicCount, kWritten);
  for (int i = 0; i < kWritten; ++i) EXPECT_STREQ(table[i].name, kRegistrationOrder[i]) << "row " << i;
  std::set<std::string> names;
  for (int i = 0; i < kSpriteLogicCount; ++i) {
    names.insert(table[i].name);
    CZekLogic* prototype = logics.FindLogic(table[i].name);
    ASSERT_NE(prototype, nullptr) << table[i].name;
    EXPECT_EQ(prototype->m_pFunction, table[i].function);
    EXPECT_EQ(prototype->m_flags, 0u);
  }
  // 130 distinct names and 130 logics in the scene: no name repeats and each one was registered
  // once.
  EXPECT_EQ(names.size(), 130u);
  EXPECT_EQ(logics.CountLogics(), 130);
  EXPECT_EQ(logics.FindLogic("TitleHousePriceLogic")->m_pFunction, &DoNothing);
  EXPECT_EQ(logics.FindLogic("GoalMiniLogic")->m_pFunction, &DoNothing);
  EXPECT_EQ(logics.FindLogic("TitlePlotFlowerLogic")->m_pFunction,
            logics.FindLogic("PlotFlowerLogic")->m_pFunction);
  // With no scene nothing is registered, and the call returns 0.
  EXPECT_EQ(RegisterSpriteLogics(nullptr), 0);
}

TEST_F(SpriteLogics, FadeInDoNothingWaitsForItsStart) {
  CZekSprite* s = list.CreateSprite(5, 0, 0, 0, "FadeInDoNothing", 0);
  // Time[0] is the start and Time[1] the fade length: hidden up to 999; at 1250 it is halfway and
  // alpha is 128; at 1500 the fade is done, the alpha flag goes off and the state is 5.
  s->m_pLogic->Time[0] = 1000;
  s->m_pLogic->Time[1] = 500;
  Expect(s, {{0, -1, true, 12042, false},
             {999, -1, true, 12042, false},
             {1250, 128, false, 12042, false},
             {1500, -1, false, 5, false}});
}

TEST_F(SpriteLogics, AlphaCyclePulsesEvery750Ms) {
  CZekSprite* s = Make("AlphaCycle");
  // The first call keeps alpha 128 from construction; the state then changes each time a 750 ms
  // half passes, at 751 and again at 1502.
  Expect(s, {{0, 128, false, 20002, false},  // constructed alpha, blend on
             {375, 127, false, 20002, false},
             {751, 255, false, 20001, false},
             {1126, 128, false, 20001, false},
             {1502, 0, false, 20002, false}});
}

TEST_F(SpriteLogics, AttentionFlashShows250Of1000MsAndHoldsWhilePaused) {
  CZekSprite* s = Make("AttentionFlashLogic");
  // 40 calls 50 ms apart cover 2000 ms. 10 visible calls means 250 ms shown in each 1000.
  g_nFrameTime = 50;
  int visible = 0;
  for (int i = 0; i < 40; ++i) {
    RunAt(s, i * 50);
    if ((s->m_drawFlags & kDrawHidden) == 0) ++visible;
  }
  EXPECT_EQ(visible, 10);
  g_nFrameTime = 0;
  const uint32_t state = s->m_pLogic->m_state;
  const int32_t count = s->m_pLogic->Time[2];
  // With g_nFrameTime 0, repeated calls at one time change neither the state nor Time[2].
  for (int i = 0; i < 5; ++i) RunAt(s, 2000);
  EXPECT_EQ(s->m_pLogic->m_state, state);
  EXPECT_EQ(s->m_pLogic->Time[2], count);

  CZekSprite* c = Make("AttentionContinueFlashLogic");
  g_nFrameTime = 50;
  // Hidden at the first call and shown at the next; this variant also sets Time[1] to 1250 and
  // Time[0] to 250.
  Expect(c, {{0, -1, true, 20003, false}, {50, -1, false, 20003, false}});
  EXPECT_EQ(c->m_pLogic->Time[1], 1250);
  EXPECT_EQ(c->m_pLogic->Time[0], 250);
}

TEST_F(SpriteLogics, PopupHintIgnoresInputForASecondThenCloses) {
  CZekSprite* s = Make("PopupHintLogic");
  // Fades in over 750 ms, alpha 128 at 375, then waits in state 15.
  Expect(s, {{0, 255, false, 20001, false}, {375, 128, false, 20001, false}, {750, -1, false, 15, false}});
  g_bPlayInputKey = 1;
  // Input ignored for 1000 ms after reaching state 15 at 750: still open at 1750, closing at 1751.
  Expect(s, {{1000, -1, false, 15, false}, {1750, -1, false, 15, false}, {1751, -1, false, 20002, false}});
  ClearInput();
  // The fade-out takes 350 ms: 127 at 1926, and at 2101 alpha 255 with the sprite marked removed.
  Expect(s, {{1926, 127, false, 20002, false}, {2101, 255, false, 20002, true}});
  EXPECT_EQ(s->m_pLogic->Param[5], 100);

  // The play leaving its playing phase closes it too.
  CZekSprite* t = Make("PopupHintLogic");
  Expect(t, {{0, 255, false, 20001, false}, {750, -1, false, 15, false}});
  g_nPlayStateValue = 9;
  // With no input at all, the next call after the play state changes to 9 starts the close.
  Expect(t, {{760, -1, false, 20002, false}});
}

TEST_F(SpriteLogics, StaticAndPartyHintsCloseByTheirRules) {
  CZekSprite* s = Make("PopupStaticHintLogic");
  Expect(s, {{0, 255, false, 20001, false}, {250, -1, false, 15, false}});
  // No frame image: the cursor is never near it, so it closes at once.
  Expect(s, {{260, -1, false, 20002, false}, {510, 255, false, 11, false}});
  EXPECT_EQ(s->m_pLogic->m_msWait, 6000u);
  Expect(s, {{520, 255, false, 11, true}});

  CZekSprite* p = Make("PopupPartyHintLogic");
  g_nPlayStateValue = 10;
  // In play state 10 it opens in 225 ms and stays open without input, still at 5000.
  Expect(p, {{0, 255, false, 20001, false}, {225, -1, false, 15, false}, {5000, -1, false, 15, false}});
  g_bPlayInputClick = 1;
  Expect(p, {{5001, -1, false, 20002, false}, {5226, 255, false, 11, false}});
  EXPECT_EQ(p->m_pLogic->m_msWait, 500u);
}

TEST_F(SpriteLogics, CursorHintFollowsTheCursorAt48) {
  g_nCursorX = 300;
  g_nCursorY = 200;
  CZekSprite* s = Make("PopupCursorHintLogic");
  // It starts hidden and fades toward 48 rather than 0: 152 at 375, 48 at 750.
  Expect(s, {{0, -1, true, 20001, false}, {375, 152, false, 20001, false}, {750, 48, false, 15, false}});
  // It sits at the cursor's x and 32 above the cursor's y: 200 - 32 = 168.
  EXPECT_EQ(s->m_x, 300);
  EXPECT_EQ(s->m_y, 168);
  g_nCursorX = 310;
  g_bPlayInputRButton = 1;
  // The right button closes it. The fade back up to 255 takes 250 ms, and x still follows the
  // cursor to 310.
  Expect(s, {{800, 48, false, 20002, false}, {925, 151, false, 20002, false}, {1050, 255, false, 20002, true}});
  EXPECT_EQ(s->m_x, 310);
}

TEST_F(SpriteLogics, FadeInOutSignFadesOutOnInput) {
  CZekSprite* s = list.CreateSprite(5, 0, 0, 0, "FadeInOutSignLogic", 0);
  // Time[0] 100 and Time[1] 300 bound the fade-in: alpha 128 at 200, state 15 at 300.
  s->m_pLogic->Time[0] = 100;
  s->m_pLogic->Time[1] = 300;
  Expect(s, {{0, -1, true, 20001, false}, {200, 128, false, 20001, false}, {300, -1, false, 15, false}});
  g_bPlayInputClick = 1;  // a click alone is not one of its inputs
  Expect(s, {{400, -1, false, 15, false}});
  g_bPlayInputLButton = 1;
  // The left button closes it with a 200 ms fade, 127 at 600; at 700 it is marked removed.
  Expect(s, {{500, -1, false, 20002, false}, {600, 127, false, 20002, false}, {700, 255, false, 20002, true}});
}

TEST_F(SpriteLogics, TileFadeInLeavesAStamp) {
  CZekImageSet* set = MakeSet("TILE", {1});
  CZekSprite* s = Make("TileFadeInLogic", 40, 50);
  s->SetImageSetPtr(set, 1);
  // Two calls at 1000 move it from state 5 to 15 and start a 750 ms fade, halfway at 1375.
  Expect(s, {{1000, -1, true, 5, false}, {1000, -1, true, 15, false}, {1375, 128, false, 15, false}});
  const int before = stamps.Count();
  Expect(s, {{1750, 0, false, 15, true}});
  // At the end it adds one stamp with the sprite's frame image and x, and marks the sprite
  // removed.
  ASSERT_EQ(stamps.Count(), before + 1);
  EXPECT_EQ(stamps.Get(before)->m_pFrameImage, set->GetFrame(1));
  EXPECT_EQ(stamps.Get(before)->m_x, 40);
}

TEST_F(SpriteLogics, AlphaTrailAndDoNothingRemove) {
  CZekSprite* t = Make("AlphaTrailLogic");
  // Two calls at 100 move it to state 15. The 250 ms fade gives 127 at 225, and at 350 alpha 255
  // with the sprite removed.
  Expect(t, {{100, -1, false, 5, false}, {100, -1, false, 15, false}, {225, 127, false, 15, false},
             {350, 255, false, 15, true}});
  CZekSprite* d = Make("DoNothingRemove");
  d->m_pLogic->Time[0] = 500;
  // Removal happens exactly at Time[0]: 499 keeps the sprite, 500 marks it.
  Expect(d, {{0, -1, false, 5, false}, {499, -1, false, 5, false}, {500, -1, false, 5, true}});
  EXPECT_TRUE(d->m_flags & kSpriteNoCollide);
}

TEST_F(SpriteLogics, FlyingObjectFollowsItsJumpEndsAndPosts) {
  CZekImageSet* set = MakeSet("STAR", {1, 2, 3});
  CZekSprite* s = Make("FlyingObjectLogic");
  s->SetImageSetPtr(set, 1);
  auto* jump = new CZekJumpMotion;
  ASSERT_TRUE(jump->Init(0, 0, 100, 200, 100, 1000, 50, 0, true, true));
  CZekLogic* l = s->m_pLogic;
  l->Owner = jump;
  l->Param[15] = 4242;
  l->Param[16] = 7;
  l->Param[17] = 1;
  l->Param[19] = 1;
  l->Time[0] = 0;
  l->Time[1] = 1000;
  g_nFrameTime = 20;
  // At 500, halfway through Time[0]..Time[1], the motion puts it at (100, 150) and shows frame 2
  // of the set's 3. The removal-notice flag is set, and the trail sprite's Time[1] is 800.
  RunAt(s, 500);
  EXPECT_EQ(s->m_x, 100);
  EXPECT_EQ(s->m_y, 150);
  EXPECT_EQ(s->m_frameIndex, 2);
  EXPECT_TRUE(s->m_flags & kSpriteNoticeRemoval);
  EXPECT_EQ(list.FindSpriteById(kTrailSpriteId)->m_pLogic->Time[1], 800);
  // At Time[1] itself the flight is not over yet; only the call after it removes the sprite and
  // posts.
  RunAt(s, 1000);
  EXPECT_FALSE(s->m_flags & kSpriteRemove);
  EXPECT_TRUE(TakeMainCommands().empty());
  RunAt(s, 1001);
  EXPECT_TRUE(s->m_flags & kSpriteRemove);
  const uint32_t serial = s->m_serial;
  const std::vector<MSG> posted = TakeMainCommands();
  ASSERT_EQ(posted.size(), 1u);
  // The command carries Param[15] as wParam and Param[16] as lParam.
  EXPECT_EQ(posted[0].wParam, 4242u);
  EXPECT_EQ(posted[0].lParam, 7);
  UpdateAfter(16);  // the removal notice deletes the motion (the leak checker watches)
  EXPECT_EQ(list.FindSpriteBySerial(serial), nullptr);
}

TEST_F(SpriteLogics, FlyingObjectFallingBelowTheFloorGoesWithoutPosting) {
  // No image set: the frame step is left out, the flight still moves and ends.
  CZekSprite* s = Make("FlyingObjectLogic");
  auto* jump = new CZekJumpMotion;
  ASSERT_TRUE(jump->Init(0, 0, 800, 100, 800, 1000, 40, 0, true, true));
  s->m_pLogic->Owner = jump;
  s->m_pLogic->Param[15] = 4242;
  s->m_pLogic->Param[17] = 1;
  // At 100 it is at (10, 814); by 200 it is at y 825 and removed.
  RunAt(s, 100);
  EXPECT_EQ(s->m_x, 10);
  EXPECT_EQ(s->m_y, 814);
  EXPECT_FALSE(s->m_flags & kSpriteRemove);
  RunAt(s, 200);
  EXPECT_EQ(s->m_y, 825);
  EXPECT_TRUE(s->m_flags & kSpriteRemove);  // beyond 818 on the way up, long before its end
  // Param[15] is set, yet falling out posts nothing.
  EXPECT_TRUE(TakeMainCommands().empty());
  UpdateAfter(16);
}

TEST_F(SpriteLogics, DirectFlightTable) {
  CZekSprite* s = Make("DirectFlyingObjectLogic");
  CZekLogic* l = s->m_pLogic;
  l->Time[0] = 1000;
  l->Time[1] = 2000;
  l->Param[1] = 0;
  l->Param[2] = 100;
  l->Param[3] = 50;
  l->Param[4] = -50;
  l->Param[27] = 1;  // no image set: only the frame step is skipped
  l->Param[28] = 1;
  l->Param[15] = 31;
  struct Case {
    int now, x, y, alpha;
    bool removed;
  } cases[] = {{500, 0, 50, 0, false}, {1500, 50, 0, 127, false}, {2000, 100, -50, 255, true}};
  for (const Case& c : cases) {
    RunAt(s, c.now);
    EXPECT_EQ(s->m_x, c.x) << c.now;
    EXPECT_EQ(s->m_y, c.y) << c.now;
    EXPECT_EQ(s->m_alpha, c.alpha) << c.now;
    EXPECT_EQ((s->m_flags & kSpriteRemove) != 0, c.removed) << c.now;
  }
  // Its ending posts exactly one command.
  EXPECT_EQ(TakeMainCommands().size(), 1u);
}

TEST_F(SpriteLogics, GenericMotionTurnsTheInitialPointUntilItsEnd) {
  CZekSprite* s = Make("GenericZekFuncBaseTXYLogic", 110, 100);
  auto* orbit = new CZekOrbitMotion;
  ASSERT_TRUE(orbit->Init(100, 100, 4000, 0, 0, 1));
  s->m_pLogic->Owner = orbit;
  s->m_pLogic->Param[0] = 1;
  s->m_pLogic->Time[0] = 3000;
  // A quarter of the 4000 ms turn moves the start (110, 100) to (100, 110) around (100, 100).
  RunAt(s, 1000);
  EXPECT_EQ(s->m_x, 100);
  EXPECT_EQ(s->m_y, 110);
  RunAt(s, 2000);  // from the initial point again, not from the last place
  EXPECT_EQ(s->m_x, 90);
  EXPECT_EQ(s->m_y, 100);
  // Removal comes at Time[0], 3000, before the turn completes.
  RunAt(s, 3000);
  EXPECT_TRUE(s->m_flags & kSpriteRemove);
  UpdateAfter(16);  // Param[0] bit 0: the motion is deleted with the sprite
}

TEST_F(SpriteLogics, AniAlphaForwardCountsFourFramesWithoutASet) {
  CZekSprite* s = Make("AniAlphaForwardLogic");
  RunAt(s, 1000);
  // Time[1] is set 300 ms after the call's clock.
  EXPECT_EQ(s->m_pLogic->Time[1], 1300);
  EXPECT_TRUE(s->m_flags & kSpriteRemove);  // no animation playing: done at once
}

TEST_F(SpriteLogics, FlashLogicBlinksWithTheShortHiddenPhase) {
  CZekSprite* s = Make("FlashLogic");
  // Starts hidden; the first call replaces the draw flags with blink and half-hidden blink and
  // sets state 5.
  s->m_drawFlags = kDrawHidden;
  RunAt(s, 0);
  EXPECT_EQ(s->m_drawFlags, kDrawBlink | kDrawBlinkHalfHidden);
  EXPECT_EQ(s->m_pLogic->m_state, 5u);
}

TEST_F(SpriteLogics, MenuButtonFadesOutForTheWorkerPersonAndBack) {
  CZekSprite* s = Make("MenuButtonLogic");
  CZekGuiButton control;
  // The control starts with both fade flags, so the test can see the logic clear each one.
  ASSERT_TRUE(control.Init(1, 0, 0, 9, 9, 0, 0, kGuiFadeOutRemove | kGuiFadeIn));
  s->m_pLogic->Owner = &control;
  Expect(s, {{0, -1, false, 15, false}});
  g_bWorkerPersonShowing = 1;
  // Once the worker person shows it goes to state 11, clears the control's fade-out-remove flag
  // and waits 250 ms.
  Expect(s, {{100, -1, false, 11, false}});
  EXPECT_FALSE(control.m_flags & kGuiFadeOutRemove);
  EXPECT_EQ(s->m_pLogic->m_msWait, 250u);
  // It fades out from 350 to 1000, 127 at 675, then hides in state 5 and stays there while the
  // person shows.
  Expect(s, {{350, 0, false, 11, false}, {675, 127, false, 11, false}, {1000, 127, true, 5, false}});
  Expect(s, {{1100, 127, true, 5, false}});
  g_bWorkerPersonShowing = 0;
  // When the person goes it moves to state 10 and fades back in by 1850, 128 at 1525. It then
  // returns to state 15 with the alpha flag off and the fade-in flag cleared.
  Expect(s, {{1200, 127, true, 10, false}, {1525, 128, false, 10, false}, {1850, -1, false, 15, false}});
  EXPECT_FALSE(control.m_flags & kGuiFadeIn);
  // The control lives on the stack, so Owner is cleared before the control goes out of scope.
  s->m_pLogic->Owner = nullptr;
}

TEST_F(SpriteLogics, DemolishCheatEndsWithoutPlots) {
  CZekSprite* s = Make("DemolishCheatLogic");
  // Hidden from the start; with no plots it is removed by 200.
  Expect(s, {{0, -1, true, 15, false}, {200, -1, true, 15, true}});
}

TEST_F(SpriteLogics, DemolishCheatDemolishesAPlayerHouseHiringTheWorkersItNeeds) {
  // The city map and the player are globals, so they are cleared before and after.
  g_CityMap.ClearPlots();
  g_Player.Reset();
  CPlot* plot = g_CityMap.AddPlot(200, 200, 0);
  ASSERT_NE(plot, nullptr);
  ASSERT_TRUE(g_CityMap.SetupPlot(plot->Index, 1, 1, false, false));
  CZekSprite* s = Make("DemolishCheatLogic");
  RunAt(s, 0);
  RunAt(s, 200);
  EXPECT_EQ(plot->Job.Kind, kJobDemolish);
  EXPECT_EQ(plot->State, kPlotDemolishing);
  EXPECT_EQ(g_Player.GetWorkers(), 2);  // a Bungalow's demolition takes 2
  // It stays after starting the demolition.
  EXPECT_FALSE(s->m_flags & kSpriteRemove);
  g_CityMap.ClearPlots();
  g_Player.Reset();
}

TEST_F(SpriteLogics, AniCycleStartsTheCycleAnimationWhenThereIsOne) {
  CZekSprite* s = Make("AniCycle");
  // Even with nothing to play it sets no-collide and moves to state 5.
  RunAt(s, 0);
  EXPECT_TRUE(s->m_flags & kSpriteNoCollide);
  EXPECT_EQ(s->m_pLogic->m_state, 5u);
  CZekSprite* r = Make("AniCycleRemove");
  r->m_pLogic->Time[0] = 400;
  // Removed at 100, long before Time[0] 400.
  Expect(r, {{0, -1, false, 5, false}, {100, -1, false, 5, true}});  // nothing to play: stopped
}

}  // namespace
