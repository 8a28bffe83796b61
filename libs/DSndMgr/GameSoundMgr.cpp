// The game's sound manager.
#include "libs/DSndMgr/GameSoundMgr.h"

// Every attached player is released in ReleaseAll first, so each player's sound buffer is deleted
// and the device is terminated before the base destructor runs.
CGameSoundMgr::~CGameSoundMgr() { ReleaseAll(); }

void CGameSoundMgr::AttachPlayer(CGameSoundPlayer* player) {
  if (!player) return;
  player->m_pPrev = m_pPlayerTail;
  player->m_pNext = nullptr;
  if (m_pPlayerTail)
    m_pPlayerTail->m_pNext = player;
  else
    m_pPlayerHead = player;
  m_pPlayerTail = player;
}

// Each player is unlinked at the head before it is deleted. Its sound is stopped, the fades of
// every copy are cancelled and the buffer is deleted, but only while the manager is enabled. Term
// runs last.
void CGameSoundMgr::ReleaseAll() {
  while (m_pPlayerHead) {
    CGameSoundPlayer* player = m_pPlayerHead;
    m_pPlayerHead = player->m_pNext;
    if (player->m_pSound && IsEnabled()) {
      player->m_pSound->StopAll();
      for (DSndInstance* inst = player->m_pSound->GetFirstInstance(); inst; inst = inst->GetNextInstance())
        CancelFades(inst, DSndFade::kAnyKind);
      DeleteBuffer(player->m_pSound);
    }
    delete player;
  }
  m_pPlayerTail = nullptr;
  Term();
}
