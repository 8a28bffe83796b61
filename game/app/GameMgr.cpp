#include "game/app/GameMgr.h"

CGameMgr g_GameMgr;

CGameMgr::~CGameMgr() { CGameMgr::Term(); }

bool CGameMgr::Init(CZekWindow* window, const char* commandLine) {
  if (!CZekGameMgr::Init(window, commandLine)) return false;
  SetFrameRate(kFrameRate);
  SetUseSleep(false);
  return true;
}

void CGameMgr::Term() { CZekGameMgr::Term(); }
