// The game's frame object, the one global game manager the application creates with its window.
//
// Stand-in until the game manager's own frame is built: the engine's frame clock with the cap of
// 60 frames per second the game starts with, waited out by busy waiting. No states, commands or input
// of its own yet.
#pragma once

#include "engine/core/ZekGameMgr.h"

class CGameMgr : public CZekGameMgr {
public:
  // Frames per second the game runs at (a 16 ms period).
  static constexpr DWORD kFrameRate = 60;

  CGameMgr() = default;
  ~CGameMgr() override;

  bool Init(CZekWindow* window, const char* commandLine) override;
  void Term() override;
};

extern CGameMgr g_GameMgr;
