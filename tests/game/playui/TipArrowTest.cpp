// The tips' arrows on the bar fixture's play screen: where each direction puts the picture, and the
// logic on the fake clock (hidden, fade-in, bounce, and every cause that fades it out).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BarFixture.h"
#include "game/app/SpriteAnimations.h"
#include "engine/core/ZekInfo.h"
#include "engine/graphics/ZekGuiCtrl.h"
#include "engine/graphics/ZekSprite.h"
#include "game/app/GameFrame.h"
#include "game/app/SpriteRoutines.h"
#include "game/play/Person.h"
#include "game/play/PlayStateFlags.h"
#include "game/playui/TalkMgr.h"
#include "game/playui/TipArrow.h"

namespace {

constexpr int kW = 40, kH = 30;
constexpr int kFollowId = 3045;

class TipArrowTest : public BarFixture {
protected:
  void SetUp() override {
    BarFixture::SetUp();
    for (int d = 1; d <= 9; ++d) MakeSet(("GAME_POPUPS_ARROWS_DIR" + std::to_string(d)).c_str(), {1}, kW, kH);
    static const char kTalk[] = "[Hello]\ntext1=Hello there.\nLoop=true\n";
    CZekInfo info;
    ASSERT_TRUE(info.Load(kTalk, static_cast<int32_t>(sizeof(kTalk) - 1)));
    ASSERT_TRUE(g_TalkMgr.AddGroup("Level", info));
    ASSERT_TRUE(g_Mayor.Init(1, true));
    g_nGameClock = 1000;
    g_bPlayInputClick = 0;
  }
  void TearDown() override {
    DeleteTipArrows();
    g_Mayor.Term();
    g_TalkMgr.Term();
    g_bPlayInputClick = 0;
    BarFixture::TearDown();
  }
  // ms of game clock in 5 ms frames, the mayor and the arrow's logic run each frame.
  static void Run(CZekSprite* arrow, int ms) {
    for (int t = 0; t < ms; t += 5) {
      g_nFrameTime = 5;
      g_zekSpriteFrameDelta = 5;
      g_nGameClock += 5;
      g_Mayor.Update();
      RunSpriteLogic(arrow);
    }
  }
  static bool Leaving(const CZekSprite* arrow) { return arrow->m_pLogic->m_state == kTipArrowFadeOutState + 1; }
  static bool Removed(const CZekSprite* arrow) { return (arrow->m_flags & kSpriteRemove) != 0; }
  void AddFollowedControl() {
    auto* control = new CZekGuiCtrl();
    ASSERT_TRUE(control->Init(kFollowId, 200, 300, 260, 340, 0, 0));
    ASSERT_TRUE(gui->AddControl(control, true));
  }
};

TEST_F(TipArrowTest, EachDirectionPutsThePointOnTheTarget) {
  const struct {
    int direction;
    int x, y;
  } kCases[] = {{1, 136, 74}, {2, 100, 74}, {3, 64, 74}, {4, 136, 100}, {5, 100, 100},
                {6, 64, 100}, {7, 136, 126}, {8, 100, 126}, {9, 64, 126}};
  for (const auto& c : kCases) {
    const TipArrowPoint at = PlaceTipArrow(100, 100, c.direction, kW, kH);
    EXPECT_EQ(at.x, c.x) << c.direction;
    EXPECT_EQ(at.y, c.y) << c.direction;
  }
  // An arrow at a point (the tips' fixed points, the plots, the tabs) stands there alike: its picture clear
  // of the target, not centred on it.
  for (const auto& c : kCases) {
    CZekSprite* arrow = CreateTipArrow(100, 100, c.direction, false, 0, 0, kTipArrowDepth);
    ASSERT_NE(arrow, nullptr) << c.direction;
    RunSpriteLogic(arrow);
    EXPECT_EQ(arrow->m_x, c.x) << c.direction;
    EXPECT_EQ(arrow->m_y, c.y) << c.direction;
    DeleteTipArrows();
  }
  EXPECT_EQ(CreateTipArrow(100, 100, 0, false, 0, 0, kTipArrowDepth), nullptr);
  EXPECT_EQ(CreateTipArrow(100, 100, 10, false, 0, 0, kTipArrowDepth), nullptr);
}

// An arrow whose point lies too near an edge for its picture there moves back until the picture, bounce
// included, lies whole on the screen: the first tutorial points left at (1000, 691), beside the goals.
TEST_F(TipArrowTest, APointNearAnEdgeKeepsTheWholeArrowOnTheScreen) {
  const struct {
    const char* what;
    int x, y, direction;
    int left, top;  // the picture's top-left corner where it starts bouncing
  } kCases[] = {
      {"pointing left at the first tutorial's goals", 1000, 691, 4, 1024 - kW, 691 - kH / 2},
      {"pointing right, bouncing towards the right edge", 1060, 100, 6, 1024 - kW - 10, 100 - kH / 2},
      {"pointing right from beyond the left edge", 2, 100, 6, 0, 100 - kH / 2},
      {"pointing down from above the top", 100, 5, 2, 100 - kW / 2, 0},
      {"pointing up from below the bottom", 100, 760, 8, 100 - kW / 2, 768 - kH},
      {"pointing down-left into the top-right corner", 1020, 10, 1, 1024 - kW, 0},
      {"well inside: placed as the direction says", 500, 400, 4, 500 + kW - 4 - kW / 2, 400 - kH / 2},
  };
  for (const auto& c : kCases) {
    CZekSprite* arrow = CreateTipArrow(c.x, c.y, c.direction, true, 0, 0, kTipArrowDepth);
    ASSERT_NE(arrow, nullptr) << c.what;
    RunSpriteLogic(arrow);
    EXPECT_EQ(arrow->m_x - kW / 2, c.left) << c.what;
    EXPECT_EQ(arrow->m_y - kH / 2, c.top) << c.what;
    // Through a whole swing of its bounce the picture stays on the screen.
    for (int t = 0; t < 1400; t += 25) {
      Run(arrow, 25);
      EXPECT_GE(arrow->m_x - kW / 2, 0) << c.what;
      EXPECT_LE(arrow->m_x - kW / 2 + kW, 1024) << c.what;
      EXPECT_GE(arrow->m_y - kH / 2, 0) << c.what;
      EXPECT_LE(arrow->m_y - kH / 2 + kH, 768) << c.what;
    }
    DeleteTipArrows();
  }
}

TEST_F(TipArrowTest, HiddenThenFadedInThenBouncingAlongItsDirection) {
  CZekSprite* arrow = CreateTipArrow(100, 200, 2, true, 0, 100, kTipArrowDepth);
  ASSERT_NE(arrow, nullptr);
  RunSpriteLogic(arrow);  // the sprite list's pass of the frame that made it
  EXPECT_EQ(arrow->m_z, kTipArrowDepth);
  Run(arrow, 545);  // start delay 100 + 450
  EXPECT_NE(arrow->m_drawFlags & kDrawHidden, 0u);
  Run(arrow, 5);
  EXPECT_EQ(arrow->m_drawFlags & kDrawHidden, 0u);
  EXPECT_EQ(arrow->m_alpha, 255);  // fading in from invisible
  Run(arrow, 175);
  EXPECT_NEAR(arrow->m_alpha, 128, 2);
  Run(arrow, 175);
  EXPECT_EQ(arrow->m_alpha, 0);
  constexpr int kTop = 200 - (kH - 4);  // pointing down at (100, 200): the picture above the point
  EXPECT_EQ(arrow->m_y, kTop);
  // Down one pixel every 25 ms for 10 steps, then back up.
  Run(arrow, 75);
  EXPECT_EQ(arrow->m_y, kTop + 3);
  Run(arrow, 175);
  EXPECT_EQ(arrow->m_y, kTop + 10);
  Run(arrow, 50);
  EXPECT_EQ(arrow->m_y, kTop + 8);
  EXPECT_EQ(arrow->m_x, 100);
  Run(arrow, 200);  // 20 steps: back where it started
  EXPECT_EQ(arrow->m_y, kTop);
}

// Its pictures take turns every 100 ms once it shows, as its cycling animation says, and on while it fades
// out.
TEST_F(TipArrowTest, ItsPicturesTakeTurnsWhileItShows) {
  MakeSet("GAME_POPUPS_ARROWS_DIR2", {2}, kW, kH);
  ASSERT_NE(AddAni("GAME_CYCLE100", CycleAni(100)), nullptr);
  CZekSprite* arrow = CreateTipArrow(100, 200, 2, true, 0, 0, kTipArrowDepth);
  ASSERT_NE(arrow, nullptr);
  RunSpriteLogic(arrow);
  std::vector<int> shown = ShownFrames(arrow, 100, [&] { Run(arrow, 10); });  // 1 s
  EXPECT_EQ(shown.front(), -1) << "hidden for 450 ms";
  EXPECT_TRUE(ShowsInTurn(shown, {-1, 2, 1, 2, 1, 2, 1}));
  RemoveTipArrows();
  shown = ShownFrames(arrow, 27, [&] { Run(arrow, 10); });
  EXPECT_TRUE(ShowsInTurn(shown, {1, 2, 1})) << "fading out";
}

TEST_F(TipArrowTest, EveryEndCauseFadesTheArrowOutIn275Ms) {
  enum Cause { kSilence, kClickSilent, kClickTalking, kControlGone, kRemoveAll };
  const struct {
    const char* what;
    bool keep;
    bool talkFirst;  // the mayor talks when the arrow is made
    Cause cause;
    bool leaves;
  } kCases[] = {
      {"the mayor stops", false, true, kSilence, true},
      {"the mayor stops, kept", true, true, kSilence, false},
      {"made before the speech, which then ends", false, false, kSilence, true},
      {"a click while silent", false, false, kClickSilent, true},
      {"a click while talking", false, true, kClickTalking, false},
      {"a click while talking, kept", true, true, kClickTalking, true},
      {"the followed control goes", true, false, kControlGone, true},
      {"all arrows removed", true, false, kRemoveAll, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    g_Mayor.StopTalking();
    if (c.talkFirst) { ASSERT_TRUE(g_Mayor.SayTopic("Hello", 0, true)); }
    const bool follow = c.cause == kControlGone;
    if (follow) AddFollowedControl();
    CZekSprite* arrow = CreateTipArrow(0, 0, 2, c.keep, follow ? kFollowId : 0, 0, kTipArrowDepth);
    ASSERT_NE(arrow, nullptr);
    RunSpriteLogic(arrow);
    Run(arrow, 900);
    if (follow) {
      EXPECT_EQ(arrow->m_x, 230);            // the control's top centre
      EXPECT_LE(arrow->m_y, 300 - (kH - 4) + 10);
    }
    if (!c.talkFirst && c.cause == kSilence) {
      ASSERT_TRUE(g_Mayor.SayTopic("Hello", 0, true));  // the speech starts after the arrow
      Run(arrow, 100);
    }
    ASSERT_FALSE(Leaving(arrow));
    switch (c.cause) {
      case kSilence: g_Mayor.StopTalking(); break;
      case kClickSilent:
      case kClickTalking: g_bPlayInputClick = 1; break;
      case kControlGone: gui->RemoveControlById(kFollowId); break;
      case kRemoveAll: RemoveTipArrows(); break;
    }
    Run(arrow, 5);
    g_bPlayInputClick = 0;
    EXPECT_EQ(Leaving(arrow), c.leaves);
    Run(arrow, 265);
    EXPECT_FALSE(Removed(arrow));
    Run(arrow, 10);
    EXPECT_EQ(Removed(arrow), c.leaves);
    if (c.leaves) { EXPECT_EQ(arrow->m_alpha, 255); }
    DeleteTipArrows();
  }
}

}  // namespace
