/*
 * Defines the one shared set of main-scene links, with every pointer null and the clock 0 at
 * start.
 */
#include "game/app/MainSceneLinks.h"

CMainSceneLinks g_MainSceneLinks;
