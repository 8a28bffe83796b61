// The bar-menu manager: the one open bar menu, the factory that makes a menu by its id, and the routing
// of bar commands (3000 to 5999) to the tabs and to the open menu while a level is played.
//
// What callers may rely on:
// - At most one menu is open; opening another (or 0) closes and destroys it first.
// - A menu whose Init fails is destroyed at once and no menu is open afterwards.
// - A menu opened by itself (ShowMenuByItself) takes no press on its buttons for kByItselfPressHoldMs of
//   real time after it opened: a press the player aimed at the menu it replaced does nothing. Posted
//   commands are not presses and act at once. A menu the player asks for (ShowMenu) ends the hold.
// - The open menu follows the world while it is open: when what it is made from changes (a house damaged, an
//   offer turned down, workers trained, a payday), its buttons are made again; a plot's own menu whose plot
//   now wants another menu gives way to it by itself. A menu the player's command asked for still comes on
//   its post and ends the hold.
#pragma once

#include <cstdint>

class CBarMenu;
class CSnapshotCursor;

enum BarCommand : int {
  kBarCmdFirst = 3000,
  kBarCmdMoneyTab = 3000,
  kBarCmdWorkersTab = 3001,
  kBarCmdMaterialsTab = 3002,
  kBarCmdBlueprintsTab = 3003,
  kBarCmdPlotTab = 3004,
  kBarCmdLast = 5999,
};

// Menu ids the tabs open.
enum BarMenuId : int {
  kBarMenuNone = 0,
  kBarMenuMoney = 1,
  kBarMenuWorkers = 2,
  kBarMenuMaterials = 3,
  kBarMenuBlueprints = 4,
  kBarMenuWorkersHire = 6,
  kBarMenuMaterialsDeliver = 7,
  kBarMenuBlueprintDraft = 8,
  kBarMenuReserved = 14,
  kBarMenuLast = 34,
};

// The menu class of the id, null for 14 and every id outside 1..34.
CBarMenu* CreateBarMenu(int id);

// One row of the factory: the id's name key, its tab, and how its menu is made.
struct BarMenuRow {
  int id;
  const char* nameKey;
  int tab;
  CBarMenu* (*create)(const BarMenuRow& row);
};
// The row of the id, null for 14 and outside 1..34.
const BarMenuRow* FindBarMenuRow(int id);

class CBarMenuMgr {
public:
  // How long a press is not taken after a menu came up by itself: about the time a player's click, already
  // on its way when the menu changed, needs to land.
  static constexpr uint32_t kByItselfPressHoldMs = 600;

  ~CBarMenuMgr();

  bool Init();
  // The open menu's Term and destruction, the progress loops faded over 350 ms, then Reset.
  void Term();
  // Forgets the menu without closing it (the bar's Reset before anything was opened).
  void Reset();
  bool ShowMenu(int id);
  // ShowMenu, then presses on the menu's buttons are held for kByItselfPressHoldMs.
  bool ShowMenuByItself(int id);
  // A press at (x, y) on the play screen's controls falls on a button of the open menu while its hold lasts.
  bool HoldsPressAt(int x, int y) const;
  // ShowMenu for a menu made elsewhere (taken over; null fails): closes the open one, then Init with
  // the id, Open and Refresh; a failed Init destroys it.
  bool OpenMenu(CBarMenu* menu, int id);
  // Only while the level is played (phase 2); remembers a handled command.
  bool OnCommand(int commandId);
  bool HandleCommand(int commandId);
  // A pending update runs the goal manager's update and rebuilds the open menu; then the open menu follows
  // the world (FollowWorld); every frame the open menu's hover step.
  void Update();
  // When the open menu's watched world has changed since it opened or was last followed:
  // a plot's own menu that no longer fits its plot is replaced by the fitting one (ShowMenuByItself),
  // any other menu makes its buttons again. True when something was done.
  bool FollowWorld();
  // Whether this frame's Update made the open menu's buttons again or replaced the menu (FollowWorld).
  bool FollowedThisFrame() const { return m_bFollowedThisFrame; }
  // The tab's plate frame at (512, 701), then the open menu's Redraw.
  void Refresh();
  void SetUpdatePending() { m_bUpdatePending = true; }

  // Initialised, update pending, last command, menu id (0 when none), then the menu's own block.
  bool Save(CSnapshotCursor& cursor) const;

  CBarMenu* GetMenu() const { return m_pMenu; }
  int GetLastCommand() const { return m_nLastCommand; }
  bool IsInitialised() const { return m_bInitialised; }
  bool IsUpdatePending() const { return m_bUpdatePending; }

  // Loading: the menu of a stored id reads its block; Adopt then takes the read fields and reopens the
  // menu of that id fresh.
  struct Stored {
    bool initialised = false;
    bool updatePending = false;
    int32_t lastCommand = 0;
    int32_t menuId = 0;
    CBarMenu* menu = nullptr;  // owned until adopted
  };
  static bool Read(CSnapshotCursor& cursor, Stored* out);
  void Adopt(Stored& stored);

private:
  bool m_bInitialised = false;
  bool m_bUpdatePending = false;
  int32_t m_nLastCommand = 0;
  CBarMenu* m_pMenu = nullptr;
  // The hold on presses after a menu opened by itself: whether one was set, and the tick count it ends at.
  bool m_bPressHold = false;
  uint32_t m_nPressHoldEnd = 0;
  // The open menu's watched world as last followed.
  uint64_t m_nWatchedWorld = 0;
  bool m_bFollowedThisFrame = false;
};
