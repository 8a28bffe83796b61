// Start-up's loads left to the logo's time: the steps run in order, a frame's slice ends with the step
// that ends past it, a screen after the logos (or any dialog) starts only once every step has run, a
// lookup that would miss runs the steps left and looks again, and shut-down drops what is left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameStateFixture.h"
#include "engine/core/ZekMissHook.h"
#include "game/app/GameStateMgr.h"
#include "game/app/StartupLoader.h"
#include "game/app/StateFactory.h"
#include "platform/Win32Time.h"

namespace {

std::vector<int> g_ran;
std::vector<std::string> g_misses;
void CaptureMiss(ZekMissKind, const char* name, int) { g_misses.push_back(name); }

struct StartupLoaderTest : GameStateFixture {
  ZekMissHook previousHook = nullptr;
  void SetUp() override {
    GameStateFixture::SetUp();
    g_ran.clear();
    g_misses.clear();
    previousHook = SetZekMissHook(&CaptureMiss);
  }
  void TearDown() override {
    SetZekMissHook(previousHook);
    g_StartupLoader.Clear();
    GameStateFixture::TearDown();
  }
};

TEST(StartupLoaderSteps, ASliceEndsWithTheStepThatEndsPastItAndFinishRunsTheRestInOrder) {
  PlatformSetFakeTickClock(true, 1000, 0);
  g_ran.clear();
  // Each step takes 5 ms of the fake clock.
  for (int i = 0; i < 6; ++i)
    g_StartupLoader.Add([i] {
      g_ran.push_back(i);
      PlatformAdvanceFakeTicks(5);
    });
  g_StartupLoader.RunFor(12);  // the steps end 5, 10 and 15 ms into the slice
  EXPECT_EQ(g_ran, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(g_StartupLoader.Pending());
  g_StartupLoader.RunFor(0);  // a slice runs one step at least
  EXPECT_EQ(g_ran, (std::vector<int>{0, 1, 2, 3}));
  g_StartupLoader.Finish();
  EXPECT_EQ(g_ran, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_FALSE(g_StartupLoader.Pending());
  EXPECT_FALSE(RunZekPendingLoads());  // nothing left hooked to the lookups
  PlatformSetFakeTickClock(false);
}

TEST(StartupLoaderSteps, ClearDropsTheStepsUnrunAndUnhooksTheLookups) {
  g_ran.clear();
  g_StartupLoader.Add([] { g_ran.push_back(1); });
  g_StartupLoader.Clear();
  EXPECT_FALSE(g_StartupLoader.Pending());
  EXPECT_FALSE(RunZekPendingLoads());
  g_StartupLoader.Finish();
  EXPECT_TRUE(g_ran.empty());
}

TEST_F(StartupLoaderTest, ALookupThatWouldMissRunsTheStepsLeftAndFindsWhatTheyLoaded) {
  g_StartupLoader.Add([this] { sets.AddBlankFrame(4, 4, "GAME_LATE", 0, false); });
  EXPECT_NE(sets.FindFrame("GAME_LATE", 0), nullptr);
  EXPECT_FALSE(g_StartupLoader.Pending());
  EXPECT_TRUE(g_misses.empty());
  // A name nothing loads is still a miss.
  EXPECT_EQ(sets.FindSet("GAME_NEVER"), nullptr);
  EXPECT_EQ(g_misses, (std::vector<std::string>{"GAME_NEVER"}));
}

TEST_F(StartupLoaderTest, AStepsOwnLookupRunsNoOtherStepAndTheLaterStepsStayHooked) {
  g_StartupLoader.Add([this] {
    g_ran.push_back(0);
    sets.FindSet("GAME_LATER");  // made by the next step: not run from inside this one
  });
  g_StartupLoader.Add([this] {
    g_ran.push_back(1);
    sets.AddBlankFrame(4, 4, "GAME_LATER", 0, false);
  });
  g_StartupLoader.RunFor(0);
  EXPECT_EQ(g_ran, (std::vector<int>{0}));
  EXPECT_NE(sets.FindSet("GAME_LATER"), nullptr);
  EXPECT_EQ(g_ran, (std::vector<int>{0, 1}));
}

TEST_F(StartupLoaderTest, TheLogosWaitForTheStepsAndOtherScreensAndDialogsStartAfterThem) {
  OpenArchive();
  g_StartupLoader.Add([] { g_ran.push_back(1); });
  for (int logo : {kStateLogo, kStateLogo2, kStateLogo3, kStateLogo4, kStateLogo5}) {
    ASSERT_TRUE(g_GameStateMgr.ChangeState(logo, 0, 0, 0));
    EXPECT_TRUE(g_StartupLoader.Pending()) << logo;
  }
  ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateTitle, 0, 0, 0));
  EXPECT_EQ(g_ran, (std::vector<int>{1}));
  EXPECT_FALSE(g_StartupLoader.Pending());

  g_StartupLoader.Add([] { g_ran.push_back(2); });
  ASSERT_TRUE(g_GameStateMgr.PushDialog(kStateMenu, 0, 0, 0));
  EXPECT_EQ(g_ran, (std::vector<int>{1, 2}));
}

}  // namespace
