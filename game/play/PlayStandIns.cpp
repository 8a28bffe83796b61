/*
 * Defines the shared g_PlayStandIns object and a reset that restores its defaults.
 */
#include "game/play/PlayStandIns.h"

CPlayStandIns g_PlayStandIns;

// A fresh default-constructed value returns every field, such as tallyRunning, to its initializer.
void ResetPlayStandIns() { g_PlayStandIns = CPlayStandIns(); }
