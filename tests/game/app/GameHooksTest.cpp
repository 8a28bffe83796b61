// The game hooks before anything is wired: every call does nothing, answers false or null, and (but for
// the mail's, asked for every play command, and the sign-up's poll, asked every frame) says in the log that
// nothing answered it. This program links
// game/app alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameStateFixture.h"
#include "game/app/GameHooks.h"
#include "game/app/GameMgr.h"
#include "game/app/StateFactory.h"

namespace {

struct GameHooksTest : GameStateFixture {
  void SetUp() override {
    GameStateFixture::SetUp();
    ResetGameHooks();
    StartLog();
  }
};

TEST_F(GameHooksTest, UnwiredCallsDoNothingAndSaySoInTheLog) {
  CGameMgr mgr;
  EXPECT_FALSE(g_GameHooks.StartUp(mgr, nullptr, ""));
  EXPECT_EQ(g_GameHooks.CreateState(kStateTitle), nullptr);
  EXPECT_FALSE(g_GameHooks.ShowOptions(true));
  EXPECT_FALSE(g_GameHooks.OpenQuitDialog(0));
  EXPECT_FALSE(g_GameHooks.ShowGameplayHelp(true));
  EXPECT_FALSE(g_GameHooks.ShowPopupTip("T", "B", 1, 2, kPopupDirectionNone, 0, 0, true));
  g_GameHooks.ShowEmailSignUp();
  g_GameHooks.PostEmailSignUp(0);
  g_GameHooks.PollEmailSignUp();  // silent: asked every frame
  EXPECT_FALSE(g_GameHooks.OpenWebLink("https://example.invalid/", false));
  g_GameHooks.LaunchWebLink(0);
  g_GameHooks.LaunchWebLinkOnCommand(0);
  g_GameHooks.PlayScreenTransition(500);
  EXPECT_FALSE(g_GameHooks.HandleMailCommand(1, 0));
  g_GameHooks.RecreateHouseImages();
  g_GameHooks.RestoreHouseImages();
  g_GameHooks.ReleaseHouseImages();
  EXPECT_FALSE(g_GameHooks.DemolishRandomPlayerBuilding());
  g_GameHooks.ProfileSwitched();  // silent: the application alone keeps no career place to forget
  std::vector<std::string> expected;
  for (const char* call : {"StartUp", "CreateState", "ShowOptions", "OpenQuitDialog", "ShowGameplayHelp",
                           "ShowPopupTip", "ShowEmailSignUp", "PostEmailSignUp", "OpenWebLink", "LaunchWebLink",
                           "LaunchWebLinkOnCommand", "PlayScreenTransition", "RecreateHouseImages",
                           "RestoreHouseImages", "ReleaseHouseImages", "DemolishRandomPlayerBuilding"})
    expected.push_back(std::string(call) + ": nothing above the application answers it\n");
  EXPECT_EQ(LogLines(), expected);
  // No start-up answered: the game manager's start fails, and its shut-down writes nothing back.
  EXPECT_FALSE(mgr.Init(nullptr, ""));
  EXPECT_FALSE(mgr.IsShutdownPending());
}

}  // namespace
