#include "engine/graphics/ZekSpriteBase.h"

uint32_t g_zekSpriteFrameDelta = 0;
