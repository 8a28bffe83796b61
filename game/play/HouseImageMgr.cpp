#include "game/play/HouseImageMgr.h"

CHouseImageMgr g_HouseImageMgr;

bool CHouseImageMgr::Init() { return true; }

void CHouseImageMgr::Term() {}
