// The title's sprite logics called frame by frame on the game clock: the logo's fall, shake, rest and
// second frame; the big house's rise and its one command; the person's walk, wrap, fades and face; the
// cloud's drift and wrap.
#include <gtest/gtest.h>

#include <vector>

#include "GameStateFixture.h"
#include "game/app/GameFrame.h"
#include "game/app/SpriteRoutines.h"
#include "game/main/SpriteLogicTable.h"
#include "game/screens/TitleLogics.h"
#include "platform/Win32Window.h"

namespace {

// Drives each title sprite logic by calling it directly while the test moves the shared game
// clock, then checks the sprite's position, alpha, flags and the sprites or commands it leaves
// behind. SetUp registers the whole logic table, zeroes the clock and the logo shake flag, and
// drains any queued commands, so every test starts from the same globals. Make creates a sprite
// bound to a logic by name. RunTo steps the clock 5 ms at a time and calls the logic after each
// step, so a check after RunTo sees the state from the last call at or just past `until`.
struct TitleLogicsTest : GameStateFixture {
  void SetUp() override {
    GameStateFixture::SetUp();
    // Make binds sprites by logic name, so every entry of the table must be registered first; the
    // assert stops the test if any is missing.
    ASSERT_EQ(RegisterSpriteLogics(&scene), kSpriteLogicCount);
    g_nGameClock = 0;
    g_bTitleLogoShake = false;
    // Drops commands posted before the test, so the house test's count of posted commands starts
    // from zero.
    TakeCommands();
  }
  void TearDown() override {
    // The shake flag is a global that outlives the test; clearing it here keeps one test from
    // starting the next one's shake.
    g_bTitleLogoShake = false;
    GameStateFixture::TearDown();
  }
  CZekSprite* Make(const char* logic, int x = 0, int y = 0, int id = 1) {
    CZekSprite* s = list.CreateSprite(id, x, y, 100, logic, 0);
    // EXPECT rather than ASSERT, because gtest's fatal assertions cannot be used in a function
    // that returns a value; a null sprite still fails the test.
    EXPECT_NE(s, nullptr);
    return s;
  }
  // Runs the logic every 5 ms of the game clock up to `until`.
  static void RunTo(uint32_t (*logic)(CZekSprite*), CZekSprite* s, DWORD until) {
    while (g_nGameClock < until) {
      // The clock moves before the call, so the logic never runs at the starting time and its last
      // call is at the first 5 ms step that reaches `until`.
      g_nGameClock += 5;
      logic(s);
    }
  }
};

TEST_F(TitleLogicsTest, LogoFallsShakesRestsAndAddsItsSecondFrameOnce) {
  CZekSprite* logo = Make("TitleLogoLogic", 0, 0, kTitleLogoSpriteId);
  // The first call, with the clock at 0, places the logo at its starting point above the screen.
  TitleLogoLogic(logo);
  EXPECT_EQ(logo->m_x, 500);
  EXPECT_EQ(logo->m_y, -110);
  RunTo(TitleLogoLogic, logo, 300);
  // 35 is half-way from -110 to the resting y of 180 (-110 + 290 / 2), reached at 300 ms of a fall
  // that lands at 600 ms.
  EXPECT_EQ(logo->m_y, 35);
  RunTo(TitleLogoLogic, logo, 595);
  EXPECT_LT(logo->m_y, 180);
  // Landed at 600, then shaking within x 498..502 and y 177..183 until 1200.
  bool moved = false;
  while (g_nGameClock < 1195) {
    g_nGameClock += 5;
    TitleLogoLogic(logo);
    EXPECT_GE(logo->m_x, 498);
    EXPECT_LE(logo->m_x, 502);
    EXPECT_GE(logo->m_y, 177);
    EXPECT_LE(logo->m_y, 183);
    moved |= logo->m_x != 500 || logo->m_y != 180;
  }
  EXPECT_TRUE(moved);
  // By 1200 the shake is over and the logo is back exactly on its resting point.
  RunTo(TitleLogoLogic, logo, 1200);
  EXPECT_EQ(logo->m_x, 500);
  EXPECT_EQ(logo->m_y, 180);
  RunTo(TitleLogoLogic, logo, 1695);
  // At 1695 the second frame is not there yet; it is added on the call at 1700.
  EXPECT_EQ(CountSpritesById(kTitleLogoFrameSpriteId), 0);
  RunTo(TitleLogoLogic, logo, 1700);
  EXPECT_EQ(CountSpritesById(kTitleLogoFrameSpriteId), 1);
  const CZekSprite* frame = list.FindSpriteById(kTitleLogoFrameSpriteId);
  EXPECT_EQ(frame->m_x, 750);
  EXPECT_EQ(frame->m_y, 280);
  // Further calls up to 3000 must not add the frame again.
  RunTo(TitleLogoLogic, logo, 3000);
  EXPECT_EQ(CountSpritesById(kTitleLogoFrameSpriteId), 1);
  // The shake flag: 1200 ms more of shaking, then rest again.
  g_bTitleLogoShake = true;
  RunTo(TitleLogoLogic, logo, 3005);
  // The logic clears the flag on its next call, so one set of the flag starts a single shake.
  EXPECT_FALSE(g_bTitleLogoShake);
  RunTo(TitleLogoLogic, logo, 4195);
  // 4195 is just short of 3005 + 1200, so the logo may still be off its rest by up to 2 pixels.
  EXPECT_LE(std::abs(logo->m_x - 500), 2);
  RunTo(TitleLogoLogic, logo, 4210);
  EXPECT_EQ(logo->m_x, 500);
  EXPECT_EQ(logo->m_y, 180);
}

// Expects a small random x between 526 and 532 while the house rises from y 920 to y 363 over 2500
// ms, then one command once 3250 ms have passed.
TEST_F(TitleLogicsTest, BigHouseRisesAndPostsOnce) {
  CZekSprite* house = Make("TitleHouseLogic");
  TitleHouseLogic(house);
  EXPECT_GE(house->m_x, 526);
  EXPECT_LE(house->m_x, 532);
  EXPECT_EQ(house->m_y, 920);
  RunTo(TitleHouseLogic, house, 1250);
  // A straight line from 920 to 363 over 2500 ms; at 1250 ms it is 920 + (-557 × 1250) / 2500,
  // which integer division truncates to 920 - 278 = 642.
  EXPECT_EQ(house->m_y, 920 + (363 - 920) * 1250 / 2500);
  EXPECT_GE(house->m_x, 526);
  EXPECT_LE(house->m_x, 532);
  RunTo(TitleHouseLogic, house, 2500);
  // At the end of the rise x settles on 532, the top of its random range.
  EXPECT_EQ(house->m_x, 532);
  EXPECT_EQ(house->m_y, 363);
  RunTo(TitleHouseLogic, house, 3245);
  // Nothing is posted before 3250 ms.
  EXPECT_TRUE(TakeCommands().empty());
  RunTo(TitleHouseLogic, house, 3250);
  // Running on to 6000 after the post at 3250 shows the command is posted once and not again each
  // frame.
  RunTo(TitleHouseLogic, house, 6000);
  const std::vector<MSG> posted = TakeCommands();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].wParam, kCmdTitleBigHouseRisen);
}

TEST_F(TitleLogicsTest, PersonWalksWrapsFadesAndCarriesItsFace) {
  // The person's x of 300 and y of 500 are read back below: the face keeps that y, and the walk
  // starts from that x.
  CZekSprite* person = Make("TitlePersonLogic", 300, 500);
  TitlePersonLogic(person);
  // The first call hides the person and adds its face sprite.
  EXPECT_TRUE(person->m_drawFlags & kDrawHidden);
  ASSERT_EQ(CountSpritesById(kTitlePersonBlinkSpriteId), 1);
  RunTo(TitlePersonLogic, person, 295);
  EXPECT_TRUE(person->m_drawFlags & kDrawHidden);
  RunTo(TitlePersonLogic, person, 300);
  EXPECT_FALSE(person->m_drawFlags & kDrawHidden);
  EXPECT_EQ(person->m_alpha, 255);
  RunTo(TitlePersonLogic, person, 550);
  // Half faded at 550 ms, and fully faded by 1000 ms.
  EXPECT_NEAR(person->m_alpha, 127, 1);
  RunTo(TitlePersonLogic, person, 1000);
  EXPECT_EQ(person->m_alpha, 0);
  // 50 pixels in the first 1000 ms: one pixel every 20 ms, leftwards.
  EXPECT_EQ(person->m_x, 300 - 50);
  const CZekSprite* face = list.FindSpriteById(kTitlePersonBlinkSpriteId);
  // The face follows the person's x on every call.
  EXPECT_EQ(face->m_x, person->m_x);
  EXPECT_EQ(face->m_y, 500);
  EXPECT_EQ(face->m_z, kTitlePersonBlinkDepth);
  // Fading out towards x 0: half-way at x 25.
  RunTo(TitlePersonLogic, person, 1000 + 225 * 20);
  // 225 more 20 ms steps move the person 225 pixels, from x 250 to x 25.
  EXPECT_EQ(person->m_x, 25);
  EXPECT_NEAR(person->m_alpha, 127, 2);
  // Wrapping from below -100 to 1124, then fading in between 1024 and 974.
  RunTo(TitlePersonLogic, person, 1000 + 351 * 20);
  // 351 steps from x 250 reach -101, below -100, and the person reappears at 1124.
  EXPECT_EQ(person->m_x, 1124);
  RunTo(TitlePersonLogic, person, 1000 + (351 + 125) * 20);
  // 125 steps on from 1124 reach 999, half-way through the fade-in between 1024 and 974.
  EXPECT_EQ(person->m_x, 999);
  EXPECT_NEAR(person->m_alpha, 127, 3);
  // Moods change only after 2500 ms without a change, to 0 or 2.
  for (int i = 0; i < 200; ++i) {
    // 200 steps of 20 ms cover 4000 ms, long enough for at least one mood change after the 2500 ms
    // wait.
    g_nGameClock += 20;
    TitlePersonLogic(person);
    const int mood = person->m_pLogic->Param[kTitlePersonMoodParam];
    EXPECT_TRUE(mood == 0 || mood == 2);
  }
}

// Each call moves the cloud one pixel right and sets the wait before its next call from its speed
// parameter; past x 1524 it wraps to -500.
TEST_F(TitleLogicsTest, CloudDriftsAndWraps) {
  CZekSprite* cloud = Make("TitleCloudLogic", 1523, 40);
  cloud->m_pLogic->Param[kTitleCloudSpeedParam] = 4;
  TitleCloudLogic(cloud);
  EXPECT_EQ(cloud->m_x, 1524);
  // With speed 4 the wait is 100 ms.
  EXPECT_EQ(cloud->m_pLogic->m_msWait, 100u);
  TitleCloudLogic(cloud);
  // No clock step is needed: the wrap happens on the call after x reaches 1524.
  EXPECT_EQ(cloud->m_x, -500);
  cloud->m_pLogic->Param[kTitleCloudSpeedParam] = 0;
  TitleCloudLogic(cloud);
  EXPECT_EQ(cloud->m_x, -499);
  // With speed 0 the wait is 25 ms.
  EXPECT_EQ(cloud->m_pLogic->m_msWait, 25u);
}

}  // namespace
