#include "game/play/PlayStateFlags.h"

int g_nPlayStateValue = 0;
BYTE g_bPlayInputLButton = 0;
BYTE g_bPlayInputRButton = 0;
BYTE g_bPlayInputKey = 0;
BYTE g_bPlayInputClick = 0;
int g_nPlayMouseX = -1;
int g_nPlayMouseY = -1;
BYTE g_bPlayInputGuiTookClick = 0;
BYTE g_bWorkerPersonShowing = 0;
BYTE g_bPlayDeveloperMode = 0;
BYTE g_bPlayRaining = 0;
