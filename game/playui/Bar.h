// The bar along the bottom of the play screen: the resource counters, the bar-menu manager with its one
// open menu, and the tab row; with the splash and tab-flash sprites and the locks the tutorial and the
// level signs put on it.
//
// What callers may rely on:
// - ShowMenu(id, true) only posts command 45223 with the id; the play state opens the menu on that later
//   message, so a menu may ask for its successor from inside its own command handler.
// - The save block is 168 bytes without an open menu and 172 with one. Load reads the whole block before
//   it changes anything: a bad mode, a bad menu id, a bad tab record or a short buffer leave the bar as
//   it was and answer false.
#pragma once

#include <cstdint>

#include "game/play/PlayView.h"  // kCmdShowBarMenu, the bar's window command: open the menu it names
#include "game/playui/BarMenuMgr.h"
#include "game/playui/BarResources.h"
#include "game/playui/BarTabs.h"
#include "platform/Win32Types.h"

class CSnapshotCursor;

class CBar {
public:
  static constexpr int kSaveSizeWithoutMenu = 168;

  // Term, then the mode (1 or 2; others refused) and every part in order.
  bool Init(int mode, int option);
  void Term();
  void Reset();
  bool SetMode(int mode);
  void ToggleMode();
  bool Update();
  // The four headers and the open menu drawn again (after a display change the frames lost their texts).
  void Refresh();
  bool ShowMenu(int id, bool deferred);
  // ShowMenu for a menu the play opens by itself: deferred posts the id with kBarMenuByItselfBit; the menu
  // manager then holds presses on its buttons for a moment (CBarMenuMgr::ShowMenuByItself).
  bool ShowMenuByItself(int id, bool deferred);
  void LockTabs();
  void UnlockTabs();
  // The open menu's tab record; the plot tab when none is open; null for a menu without a tab.
  CBarTab* GetTab(int kind) { return m_Tabs.GetTab(kind); }
  CBarTab* GetOpenMenuTab();
  int GetOpenMenuTabKind();
  int GetOpenMenuKind() const;
  // The counters and the open menu are drawn again on the next update.
  void MarkForRefresh() { m_bRefreshPending = true; }

  bool Save(CSnapshotCursor& cursor) const;
  bool Load(CSnapshotCursor& cursor);

  int GetMode() const { return m_nMode; }
  bool IsInitialised() const { return m_bInitialised; }
  bool IsRefreshPending() const { return m_bRefreshPending; }
  bool AreTabsLocked() const { return m_bTabsLocked; }

  CBarResources& GetResources() { return m_Resources; }
  CBarMenuMgr& GetMenuMgr() { return m_MenuMgr; }
  CBarTabs& GetTabs() { return m_Tabs; }

private:
  bool m_bInitialised = false;
  bool m_bRefreshPending = false;
  bool m_bTabsLocked = false;
  bool m_bSpareFlag = false;  // saved and loaded only
  bool m_bFirstPartReady = false;
  CBarResources m_Resources;
  bool m_bSecondPartReady = false;
  CBarMenuMgr m_MenuMgr;
  CBarTabs m_Tabs;
  int32_t m_nSpareValue = 0;
  int32_t m_nMode = 1;
};

extern CBar g_Bar;

// Locks (unlocks) the bar's tabs, the play screen's lock byte and the input of every plot.
void LockPlayScreen();
void UnlockPlayScreen();
// Set while the play screen is locked.
extern BYTE g_bPlayScreenLocked;

// The tutorial's locks on the open menu's buttons, found by command id in the play screen's GUI
// manager (absent controls are skipped; nothing without a play state or its GUI): to disable sets flags
// 8 and 4, to enable clears 8 and sets 4, to lock sets 0x400, to unlock clears 0x400.
void TutLockPlotMenu(bool lock);
void TutUnlockConstructHouse();
void TutLockHouseMenuForUpgrade();
void TutUnlockUpgrade();
void TutLockUpgrade();
void TutDisableUpgradeAndDemolish();
void TutUnlockSell();
void TutDisableUnlistAndDemolish();
void TutDisableOfferButton();
void TutLockBuyAndRent();
void TutUnlockBuy();
void TutDisableHouseActions();
void TutUnlockFirstMaterialsButton();
void TutLockMaterialsButtons();
void TutLockFirstHouseModel();
void TutLockPlotMenuAll();
void TutUnlockPlotMenuConstructHouse();

// Sprite 1701 at depth 1890 showing "GAME_BAR_SPLASH" with the suffix (the joined name at most 63
// characters), animated by "GAME_FORWARD100" and faded in from 50 to 550 ms after now.
constexpr int32_t kBarSplashSpriteId = 1701;
constexpr int32_t kBarSplashDepth = 1890;
constexpr int32_t kBarTabFlashDepth = 1889;
bool ShowBarSplash(int x, int y, const char* suffix);
// Sprite 1701 at depth 1889 flashing the tab; its logic data holds the tab's kind. False for no tab.
bool FlashBarTab(const CBarTab* tab);
// What the play modules call: g_Bar's refresh mark.
void MarkBarForRefresh();
