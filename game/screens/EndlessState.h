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

  // What the screen puts over its backdrop, each centred on its place: a play button per map, in the
  // order they are made (the left column and the right one, row by row), the Menu button and the title.
  struct ButtonPlace {
    int map;
    int x, y;
  };
  static constexpr ButtonPlace kMapButtons[kMaps] = {{1, 273, 286}, {5, 740, 286}, {2, 273, 416}, {6, 740, 416},
                                                     {3, 273, 546}, {7, 740, 546}, {4, 273, 676}, {8, 740, 676}};
  static constexpr const char* kPlayImage = "ENDLESS_BUTTONS_PLAYGREEN";
  static constexpr const char* kLockedImage = "ENDLESS_BUTTONS_PLAYGREENLOCKED";
  static constexpr int kMenuX = 512, kMenuY = 746;
  static constexpr const char* kMenuImage = "ENDLESS_BUTTONS_MENU";
  static constexpr int kTitleX = 179, kTitleY = 66;
  static constexpr const char* kTitleImage = "ENDLESS_TITLE";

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
