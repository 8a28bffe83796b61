/*
 * Puts the shared play globals back to a known start and gives the tests two helpers.
 * ResetPlayWorld clears the player, both counter records, the map's plots, the event manager and
 * the plot action log, then sets the bar, tips, game state, clock, mode and level. AddMapPlot lays
 * plots out in one row by index. SavePlayerBlock writes the player into a buffer of exactly the
 * snapshot size and checks that the write fills it.
 */
#include "PlayerFixture.h"

#include "game/app/GameFrame.h"
#include "game/play/CityMap.h"
#include "game/play/EventMgr.h"
#include "game/play/LevelMgr.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/PlayModules.h"
#include "game/play/PlayStats.h"
#include "game/play/PlayView.h"
#include "game/play/Player.h"
#include "PlotActionLogFixture.h"
#include "game/play/SnapshotCursor.h"
#include "platform/Win32Window.h"

void ResetPlayWorld() {
  g_Player.Reset();
  g_GameStats = CPlayStats();
  g_LevelStats = CPlayStats();
  g_CityMap.ClearPlots();
  g_EventMgr.Reset();
  g_PlotActionLog = CPlotActionLog();
  PlayView().MarkBarForRefresh();
  // With the play screen wired, the bar's refresh mark cleared and the open menu kept.
  if (void (*update)() = GetPlayScreenModule(kPlayScreenBar).Update) update();
  PlayView().SetTutorialTipsOn(false);
  g_nPlayStateValue = 2;
  g_nFrameTime = 0;
  g_bPlayDeveloperMode = 0;
  g_nGameMode = 0;
  g_nCurrentLevel = 5;
  PlatformSetKeyHeld(VK_SPACE, false);
}

CPlot* AddMapPlot(int model, int owner) {
  const int index = g_CityMap.GetPlotCount();
  // Plot n goes to x = 100 + 40n on the row y = 100, so the third plot added sits at (180, 100).
  CPlot* plot = g_CityMap.AddPlot(100 + 40 * index, 100, 0);
  EXPECT_NE(plot, nullptr);
  EXPECT_TRUE(g_CityMap.SetupPlot(index, model, owner, false, false));
  return plot;
}

std::vector<uint8_t> SavePlayerBlock(const CPlayer& player) {
  std::vector<uint8_t> block(CPlayer::kSnapshotSize);
  auto cursor = CSnapshotCursor::ForWrite(block.data(), block.size());
  EXPECT_TRUE(player.Save(cursor));
  EXPECT_EQ(cursor.Position(), block.size());
  return block;
}
