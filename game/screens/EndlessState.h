// The casual map select (ENDLESS 47): the eight casual maps, each with a play button that is open or
// locked by the current profile's casual progress, and a menu button back to the title. An open map
// starts a casual game on it; a locked one says why in a message box.
#pragma once

#include "game/app/GameState.h"

class CZekGuiMgr;

enum EndlessCommand : DWORD {
  kCmdEndlessMenu = 100,
  kCmdEndlessScores = 101,
  kCmdEndlessPlayFirst = 201,  // 201..208: play map 1..8
  kCmdEndlessLockedFirst = 301,  // 301..308: map 1..8 is locked
  kCmdEndlessRestart = 45239,
};

class CEndlessState : public CGameState {
public:
  static constexpr int kMaps = 8;
  static constexpr DWORD kMusicFadeMs = 3000;
  static constexpr DWORD kTransitionMs = 750;
  static constexpr int kMusicTrack = 99;

  CEndlessState();
  ~CEndlessState() override;

  // The folder loaded (wait cursor meanwhile), time 0, casual mode, the buttons, track 99 faded in over
  // 3000 ms, the "ENDLESS_TITLE" sprite, the background drawn, the transition, the cursor shown. Its GUI
  // manager is made here and deleted at Term.
  bool Init(int id, DWORD a, DWORD b, DWORD c) override;
  void Term() override;
  void Reset() override;
  bool Leave(int next) override;
  bool Update() override;
  bool Resume(int dialog) override;
  bool OnCommand(WORD notify, WORD id, LPARAM lParam) override;
  // Escape posts 100; Shift+U posts 45239 (nothing here takes it); other keys are not handled.
  bool OnKeyDown(WPARAM vk, LPARAM lParam) override;
  bool OnMouseMove(WPARAM keys, int x, int y) override;
  bool OnLButtonDown(WPARAM keys, int x, int y) override;
  bool OnLButtonUp(WPARAM keys, int x, int y) override;
  bool Draw(DWORD full) override;

  // Map 1 is always open; another map once the current profile's casual status of it is not 0.
  static bool MapOpen(int map);
  // The body key of a locked map's box: "EndlessLocked%i" with the map number.
  static void LockedBodyKey(int map, char* out, int size);

  CZekGuiMgr* GetGuiMgr() const { return m_pGuiMgr; }
  DWORD GetTime() const { return m_nTime; }

private:
  void CreateButtons();

  CZekGuiMgr* m_pGuiMgr;
  DWORD m_nTime;
};
