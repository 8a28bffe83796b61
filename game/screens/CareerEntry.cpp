#include "game/screens/CareerEntry.h"

#include "game/app/GameMgr.h"
#include "game/play/LevelMgr.h"
#include "platform/Win32Window.h"

void OpenCareerLevelSelect() {
  // Stand-in for the level dialog (state 49, opened by posting 42024 with 49): play the selected level.
  g_nLevelToPlay = g_nSelectedLevel;
  PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, kCmdNewGame, 0);
}
