/*
 * Defines the play screen's mouse position, starting at -1, and three more play flags.
 */
#include "game/play/PlayStateFlags.h"

int g_nPlayMouseX = -1;
int g_nPlayMouseY = -1;
BYTE g_bPlayInputGuiTookClick = 0;
BYTE g_bPlayDeveloperMode = 0;
BYTE g_bPlayRaining = 0;
