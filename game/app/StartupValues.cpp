#include "game/app/StartupValues.h"

CStartupValues g_StartupValues;
