#include "game/app/GameFrame.h"

// GameClock to the play screens (with g_nFrameTime, the frame's share of it); kept as a global of the frame.
DWORD g_nGameClock = 0;
BYTE g_bPaused = 0;
DWORD g_nLastTick = 0;
DWORD g_nTickDelta = 0;
int32_t g_nCursorX = 0;
int32_t g_nCursorY = 0;
BYTE g_bLButtonWentDown = 0;
DWORD g_nFrameCounter = 0;
DWORD g_nRedrawFrame = 0;
BYTE g_bDeveloperMode = 0;
BYTE g_bDeveloperPause = 0;
HWND g_hMainWnd = nullptr;
DWORD g_nGameMode = 0;
DWORD g_nStoredSaveLength = 0;
BYTE g_bDrawingSuspended = 0;
DWORD g_nDialogResult = 0;
CZekScene* g_pMainScene = nullptr;
CGameState* g_pPlayState = nullptr;

void ResetGameFrame() {
  g_nFrameTime = 0;
  g_nGameClock = 0;
  g_bPaused = 0;
  g_nLastTick = 0;
  g_nTickDelta = 0;
  g_nCursorX = 0;
  g_nCursorY = 0;
  g_bLButtonWentDown = 0;
  g_nFrameCounter = 0;
  g_nRedrawFrame = 0;
  g_bDeveloperPause = 0;
}
