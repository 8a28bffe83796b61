// What the game's sound and image code reaches of the main scene and its surroundings: the main archive,
// the main sound bank, the image-set manager, the text engine and the game clock.
//
// Start-up fills these once the archives are open and the scene is up, and clears them at shut-down
// before those objects go; until then they are null (and the clock 0), and every caller treats a null as
// "nothing to play or load". Tests fill them with their own objects.
#pragma once

#include "platform/Win32Types.h"

class CRezMgr;
class CSoundBank;
class CZekImageSetMgr;
class CZekText;

struct CMainSceneLinks {
  CRezMgr* m_pMainArchive = nullptr;
  CSoundBank* m_pMainSoundBank = nullptr;
  CZekImageSetMgr* m_pImageSetMgr = nullptr;
  CZekText* m_pTextEngine = nullptr;
  // The game clock in milliseconds (frozen while paused), written by the game manager each frame.
  DWORD m_nGameClock = 0;
};

extern CMainSceneLinks g_MainSceneLinks;

inline CSoundBank* GetMainSoundBank() { return g_MainSceneLinks.m_pMainSoundBank; }
inline CRezMgr* GetMainArchive() { return g_MainSceneLinks.m_pMainArchive; }
