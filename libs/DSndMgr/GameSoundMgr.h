// The game's sound manager: DSndMgr with a list of attached players that ReleaseAll takes down before the
// device goes.
#pragma once

#include "libs/DSndMgr/DSndMgr.h"

// One attached player's playback record.
struct CGameSoundPlayer {
  CGameSoundPlayer* m_pNext = nullptr;
  CGameSoundPlayer* m_pPrev = nullptr;
  DSndMgr* m_pMgr = nullptr;
  DSndSound* m_pSound = nullptr;
  bool m_bActive = false;
  bool m_bPlaying = false;
};

class CGameSoundMgr : public DSndMgr {
public:
  CGameSoundMgr() = default;
  ~CGameSoundMgr() override;

  bool Init(HWND window, DWORD cooperativeLevel, DWORD primaryFlags) {
    return DSndMgr::Init(window, cooperativeLevel, primaryFlags);
  }
  // Takes ownership of a player (allocated with new).
  void AttachPlayer(CGameSoundPlayer* player);
  // Stops, cancels the fades of, releases and deletes every attached player, then terminates the device.
  void ReleaseAll();
  CGameSoundPlayer* GetFirstPlayer() const { return m_pPlayerHead; }

private:
  CGameSoundPlayer* m_pPlayerHead = nullptr;
  CGameSoundPlayer* m_pPlayerTail = nullptr;
};
