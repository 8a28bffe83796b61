// The logo screens: the chain the build keys make, the skips, the one change posted at 2200 ms, and the
// picture revealed on a real scene.
#include <gtest/gtest.h>

#include <png.h>

#include <vector>

#include "GameStateFixture.h"
#include "ScreenSceneFixture.h"
#include "game/app/GameMgr.h"
#include "game/app/GameStateMgr.h"
#include "game/app/StartupValues.h"
#include "game/app/StateFactory.h"
#include "game/screens/LogoState.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

namespace {

struct LogoTest : GameStateFixture {
  CStartupValues saved;
  void SetUp() override {
    GameStateFixture::SetUp();
    saved = g_StartupValues;
    TakeCommands();
  }
  void TearDown() override {
    g_StartupValues = saved;
    GameStateFixture::TearDown();
  }
  CLogoState* Enter(int id) {
    EXPECT_TRUE(g_GameStateMgr.ChangeState(id, 0, 0, 0));
    return static_cast<CLogoState*>(g_GameStateMgr.GetCurrentGameState());
  }
  // The state ids of the posted changes.
  static std::vector<int> Changes() {
    std::vector<int> out;
    for (const MSG& m : TakeCommands())
      if (LOWORD(m.wParam) == kCmdChangeState) out.push_back(static_cast<int>(m.lParam));
    return out;
  }
};

TEST_F(LogoTest, BuildKeysChainTheLogos) {
  struct Row {
    bool do2, do3, do4, do5;
    std::vector<int> chain;
  };
  const CStartupValues defaults;
  const Row rows[] = {
      // No keys: the start-up defaults.
      {defaults.doLogo[2], defaults.doLogo[3], defaults.doLogo[4], defaults.doLogo[5], {1, 2, 51, 52, 3}},
      {false, false, false, false, {1, 3}},
      {true, true, true, true, {1, 2, 51, 52, 53, 3}},
      {false, true, true, true, {1, 3}},
      {true, false, true, true, {1, 2, 3}},
      {true, true, false, true, {1, 2, 51, 3}},
  };
  for (const Row& row : rows) {
    g_StartupValues.doLogo[2] = row.do2;
    g_StartupValues.doLogo[3] = row.do3;
    g_StartupValues.doLogo[4] = row.do4;
    g_StartupValues.doLogo[5] = row.do5;
    std::vector<int> chain{kStateLogo};
    // Each screen is entered and skipped; the change it posts names the next one.
    while (chain.back() != kStateTitle && chain.size() < 8) {
      CLogoState* logo = Enter(chain.back());
      ASSERT_NE(logo, nullptr);
      logo->OnKeyDown(VK_SPACE, 0);
      const std::vector<int> changes = Changes();
      ASSERT_EQ(changes.size(), 1u);
      chain.push_back(changes[0]);
    }
    EXPECT_EQ(chain, row.chain);
  }
  EXPECT_EQ(CLogoState::NextStateAfter(kStateLogo5), kStateTitle);
  EXPECT_EQ(CLogoState::NextStateAfter(kStatePlay), kStateTitle);
  EXPECT_STREQ(CLogoState::PictureOf(kStateLogo4), "Logo4");
  EXPECT_EQ(CLogoState::PictureOf(kStateTitle), nullptr);
}

TEST_F(LogoTest, SpaceEscapeAndClickSkipOnceOtherKeysAreTakenAndIgnored) {
  g_StartupValues.doLogo[2] = false;
  struct Skip {
    const char* name;
    void (*act)(CLogoState*);
  };
  const Skip skips[] = {
      {"space", [](CLogoState* s) { EXPECT_TRUE(s->OnKeyDown(VK_SPACE, 0)); }},
      {"escape", [](CLogoState* s) { EXPECT_TRUE(s->OnKeyDown(VK_ESCAPE, 0)); }},
      {"click", [](CLogoState* s) { EXPECT_TRUE(s->OnLButtonDown(0, 10, 10)); }},
  };
  for (const Skip& skip : skips) {
    SCOPED_TRACE(skip.name);
    CLogoState* logo = Enter(kStateLogo);
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(logo->OnKeyDown('A', 0));
    EXPECT_TRUE(logo->OnKeyDown(VK_RETURN, 0));
    EXPECT_TRUE(Changes().empty());
    skip.act(logo);
    skip.act(logo);
    logo->OnKeyDown(VK_SPACE, 0);
    EXPECT_EQ(Changes(), std::vector<int>{kStateTitle});
  }
}

TEST_F(LogoTest, PostsTheChangeOnceAt2200Ms) {
  CLogoState* logo = Enter(kStateLogo2);
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->GetNextState(), kStateLogo3);
  PlatformAdvanceFakeTicks(2199);
  logo->Update();
  EXPECT_TRUE(Changes().empty());
  PlatformAdvanceFakeTicks(1);
  logo->Update();
  logo->Update();
  PlatformAdvanceFakeTicks(5000);
  logo->Update();
  EXPECT_EQ(Changes(), std::vector<int>{kStateLogo3});
  // A missing picture is no failure: nothing is drawn, no sprite is made.
  EXPECT_EQ(list.GetHead(), nullptr);
  EXPECT_EQ(logo->GetScreenImageName()[0], '\0');
}

// On a real scene the picture reaches the visible page through the box grow.
struct LogoSceneTest : ScreenSceneFixture {};

TEST_F(LogoSceneTest, PictureIsRevealedOnTheVisiblePage) {
  Write("LOGO/SCREENS/LOGO.PNG",
        fixtures::Png(kWidth, kHeight, PNG_FORMAT_GRAY, fixtures::Bytes(static_cast<size_t>(kWidth) * kHeight, 0x60)));
  OpenArchive();
  ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateLogo, 0, 0, 0));
  // 513 steps of 650 >> 9 = 1 ms, the first one covered by the transition's own sleep.
  EXPECT_EQ(s_waited, 512u);
  const std::vector<uint32_t> shown = Shown();
  ASSERT_FALSE(shown.empty());
  for (int y : {0, 384, 767})
    for (int x : {0, 512, 1023}) EXPECT_EQ(shown[static_cast<size_t>(y) * kWidth + x], 0x606060u) << x << "," << y;
  GameStateFixture::TakeCommands();
}

}  // namespace
