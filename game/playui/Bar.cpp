/*
 * Keeps the one global bar and the free functions around it. Init brings the parts up in a fixed
 * order (mode, resources, then the menu manager and tabs), setting a ready flag after each stage
 * so a failure shows how far it got. Update ticks the resources and menus each frame and paints at
 * most once per pending refresh. Save writes the flags, the mode and each part in one fixed order,
 * and Load reads that same order into locals, applying them only when the whole block read well.
 * The other functions lock the play screen, create the splash and tab-flash sprites in the main
 * scene, and change flags on play-GUI controls for the tutorial.
 */
#include "game/playui/Bar.h"

#include <cstdio>
#include <cstring>

#include <initializer_list>

#include "engine/graphics/ZekGuiCtrl.h"
#include "engine/graphics/ZekGuiMgr.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/play/CityMap.h"
#include "game/play/SnapshotCursor.h"
#include "game/playui/BarMenu.h"
#include "platform/Win32Window.h"

CBar g_Bar;
BYTE g_bPlayScreenLocked = 0;

namespace {

constexpr int kMinMode = 1;
constexpr int kMaxMode = 2;
constexpr DWORD kSplashDelayMs = 50;
constexpr DWORD kSplashFadeMs = 500;
constexpr int kSplashNameMax = 63;

CZekSpriteList* MainSprites() {
  return g_pMainScene != nullptr && g_pMainScene->m_initialised ? g_pMainScene->m_pSpriteList : nullptr;
}

}  // namespace

// Term comes first so that a repeated Init starts from a reset bar. A failing stage returns at
// once: for a bad mode every flag stays false, and for a failing resource set-up m_bFirstPartReady
// stays true while m_bInitialised stays false.
bool CBar::Init(int mode, int) {
  Term();
  if (mode < kMinMode || mode > kMaxMode) return false;
  SetMode(mode);
  m_bFirstPartReady = true;
  if (!m_Resources.Init()) return false;
  m_bSecondPartReady = true;
  if (!m_MenuMgr.Init() || !m_Tabs.Init()) return false;
  m_bInitialised = true;
  return true;
}

// The resources are only reset here, while the menu manager and tabs are termed; Reset then clears
// them all again along with every flag and puts the mode back to 1.
void CBar::Term() {
  m_bFirstPartReady = false;
  m_Resources.Reset();
  m_bSecondPartReady = false;
  m_MenuMgr.Term();
  m_Tabs.Term();
  Reset();
}

void CBar::Reset() {
  m_bInitialised = false;
  m_bRefreshPending = false;
  m_bTabsLocked = false;
  m_bSpareFlag = false;
  m_nMode = kMinMode;
  m_nSpareValue = 0;
  m_bFirstPartReady = false;
  m_Resources.Reset();
  m_bSecondPartReady = false;
  m_MenuMgr.Reset();
  m_Tabs.Reset();
}

bool CBar::SetMode(int mode) {
  if (mode < kMinMode || mode > kMaxMode) return false;
  m_nMode = mode;
  m_bRefreshPending = true;
  return true;
}

// Any mode other than 1 becomes 1. Unlike SetMode, this leaves m_bRefreshPending as it is.
void CBar::ToggleMode() { m_nMode = m_nMode == 1 ? 2 : 1; }

bool CBar::Update() {
  m_Resources.Update();
  m_MenuMgr.Update();
  if (m_bRefreshPending) {
    // The refresh only paints the tabs and the open menu.
    if (!g_bDrawingOff) Refresh();
    // The mark is cleared even while drawing is off, so a refresh asked for in that time is
    // dropped rather than kept for later.
    m_bRefreshPending = false;
  }
  return true;
}

void CBar::Refresh() {
  m_Resources.RedrawAll();
  m_MenuMgr.Refresh();
}

bool CBar::ShowMenu(int id, bool deferred) {
  if (!deferred) return m_MenuMgr.ShowMenu(id);
  // The id travels as the message's lParam. The answer is true whether or not such a menu exists,
  // because the menu is only opened when the play state handles the message.
  PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, kCmdShowBarMenu, id);
  return true;
}

bool CBar::ShowMenuByItself(int id, bool deferred) {
  if (!deferred) return m_MenuMgr.ShowMenuByItself(id);
  // The bit is ORed onto the id so the command handler can tell this request from a plain
  // ShowMenu.
  PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, kCmdShowBarMenu, id | kBarMenuByItselfBit);
  return true;
}

void CBar::LockTabs() {
  m_Tabs.LockAllExcept(kBarTabNone);
  m_bTabsLocked = true;
}

void CBar::UnlockTabs() {
  m_Tabs.UnlockAll();
  m_bTabsLocked = false;
}

CBarTab* CBar::GetOpenMenuTab() {
  const CBarMenu* menu = m_MenuMgr.GetMenu();
  return m_Tabs.GetTab(menu != nullptr ? menu->GetTab() : kBarTabPlot);
}

int CBar::GetOpenMenuTabKind() {
  const CBarTab* tab = GetOpenMenuTab();
  return tab != nullptr ? tab->kind : 0;
}

int CBar::GetOpenMenuKind() const {
  const CBarMenu* menu = m_MenuMgr.GetMenu();
  return menu != nullptr ? menu->GetId() : 0;
}

bool CBar::Save(CSnapshotCursor& c) const {
  // Load reads these fields in exactly this order: four flags, mode, the first ready flag,
  // resources, the second ready flag, menu manager, tabs. m_nSpareValue is not written.
  for (bool flag : {m_bInitialised, m_bRefreshPending, m_bTabsLocked, m_bSpareFlag}) c.PutBool(flag);
  c.PutInt(m_nMode);
  c.PutBool(m_bFirstPartReady);
  m_Resources.Save(c);
  c.PutBool(m_bSecondPartReady);
  m_MenuMgr.Save(c);
  m_Tabs.Save(c);
  return c.Ok();
}

bool CBar::Load(CSnapshotCursor& c) {
  bool flags[4] = {};
  for (bool& flag : flags) c.GetBool(&flag);
  int32_t mode = 0;
  c.GetInt(&mode);
  // The mode is checked only after a good read, and Fail marks the cursor bad, so the final Ok
  // check refuses the whole block.
  if (c.Ok() && (mode < kMinMode || mode > kMaxMode)) c.Fail();
  bool firstPart = false, secondPart = false, resourcesReady = false, tabsReady = false;
  int32_t values[CBarResources::kValues] = {};
  c.GetBool(&firstPart);
  CBarResources::Read(c, &resourcesReady, values);
  c.GetBool(&secondPart);
  CBarMenuMgr::Stored stored;
  if (c.Ok()) CBarMenuMgr::Read(c, &stored);
  CBarTab tabs[CBarTabs::kRecords];
  if (c.Ok()) CBarTabs::Read(c, &tabsReady, tabs);
  // Nothing adopts the menu object that the menu manager's Read may have built for the stored
  // state, so it is deleted before returning.
  if (!c.Ok()) {
    delete stored.menu;
    return false;
  }

  m_bInitialised = flags[0];
  m_bRefreshPending = flags[1];
  m_bTabsLocked = flags[2];
  m_bSpareFlag = flags[3];
  m_bFirstPartReady = firstPart;
  m_Resources.Apply(resourcesReady, values);
  m_bSecondPartReady = secondPart;
  // The tabs come first so that the reopened menu finds its tab's plate.
  m_Tabs.Apply(tabsReady, tabs);
  m_MenuMgr.Adopt(stored);
  // SetMode comes last and also sets m_bRefreshPending, overriding the loaded flag, so the
  // restored bar is painted on the next Update.
  SetMode(mode);
  return true;
}

void LockPlayScreen() {
  g_Bar.LockTabs();
  g_Bar.GetTabs().LockAllExcept(kBarTabNone);
  g_bPlayScreenLocked = 1;
  // Plot input is turned off on the city map as well, so only the controls the locks leave open
  // still take clicks.
  g_CityMap.DisablePlotInput();
}

void UnlockPlayScreen() {
  g_Bar.UnlockTabs();
  g_Bar.GetTabs().UnlockAll();
  g_bPlayScreenLocked = 0;
  g_CityMap.EnablePlotInput();
}

bool ShowBarSplash(int x, int y, const char* suffix) {
  char name[kSplashNameMax + 1];
  const int n = std::snprintf(name, sizeof(name), "GAME_BAR_SPLASH%s", suffix != nullptr ? suffix : "");
  // snprintf returns the length it wanted, so a cut name is refused rather than shown under the
  // wrong image set. "GAME_BAR_SPLASH" takes 15 characters, so a suffix of 48 gives 63 and passes,
  // while 49 gives 64 and fails.
  if (n < 0 || n > kSplashNameMax) return false;
  CZekSpriteList* list = MainSprites();
  CZekSprite* sprite = list != nullptr ? list->CreateSprite(kBarSplashSpriteId, x, y, kBarSplashDepth,
                                                            "AniAlphaForwardCustomLogic", 0)
                                       : nullptr;
  // The logic must exist because the fade times are written into it.
  if (sprite == nullptr || sprite->m_pLogic == nullptr) return false;
  sprite->SetImageSet(name, 1);
  sprite->SetAnimation("GAME_FORWARD100", false);
  // With the game clock at 10000, the fade starts at 10050 and ends at 10550.
  sprite->m_pLogic->Time[0] = static_cast<int32_t>(g_nGameClock + kSplashDelayMs);
  sprite->m_pLogic->Time[1] = static_cast<int32_t>(g_nGameClock + kSplashDelayMs + kSplashFadeMs);
  return true;
}

bool FlashBarTab(const CBarTab* tab) {
  if (tab == nullptr) return false;
  CZekSpriteList* list = MainSprites();
  // This uses the same sprite id as the splash, placed at the tab's position one depth below the
  // splash.
  CZekSprite* sprite = list != nullptr ? list->CreateSprite(kBarSplashSpriteId, tab->x, tab->y, kBarTabFlashDepth,
                                                            "BarMenuTabFlashLogic", 0)
                                       : nullptr;
  if (sprite == nullptr || sprite->m_pLogic == nullptr) return false;
  sprite->m_pLogic->Param[0] = tab->kind;
  return true;
}

void MarkBarForRefresh() { g_Bar.MarkForRefresh(); }

// --- Tutorial locks -------------------------------------------------------------------------------

namespace {

enum class TutStep { kDisable, kEnable, kLock, kUnlock };

// Does nothing without a play GUI and skips command ids it cannot find. Disable and enable also
// set the dirty flag so the control is redrawn; lock and unlock only change the click-through
// flag.
void Tut(TutStep step, std::initializer_list<int> commands) {
  CZekGuiMgr* gui = CBarMenu::GetPlayGui();
  if (gui == nullptr) return;
  for (int command : commands) {
    CZekGuiCtrl* control = gui->FindControl(command);
    if (control == nullptr) continue;
    switch (step) {
      case TutStep::kDisable:
        control->m_flags |= kGuiDisabled | kGuiDirty;
        break;
      case TutStep::kEnable:
        control->m_flags = (control->m_flags & ~kGuiDisabled) | kGuiDirty;
        break;
      case TutStep::kLock:
        control->m_flags |= kGuiClickThrough;
        break;
      case TutStep::kUnlock:
        control->m_flags &= ~kGuiClickThrough;
        break;
    }
  }
}

// The full plot-menu list is the others list plus 3041.
constexpr std::initializer_list<int> kPlotMenuOthers = {3042, 3046, 3051, 3052, 3050, 3049};
constexpr std::initializer_list<int> kPlotMenuAll = {3041, 3042, 3046, 3051, 3052, 3050, 3049};
constexpr std::initializer_list<int> kMaterialsRest = {3009, 3010, 3011, 3012, 3013};

}  // namespace

// Unlocking clears only the click-through flag on the others; their disabled flag and 3045 are
// left as they are, and TutUnlockConstructHouse clears 3045.
void TutLockPlotMenu(bool lock) {
  if (lock) {
    Tut(TutStep::kDisable, kPlotMenuOthers);
    Tut(TutStep::kLock, {3045});
  } else {
    Tut(TutStep::kUnlock, kPlotMenuOthers);
  }
}
void TutUnlockConstructHouse() { Tut(TutStep::kUnlock, {3045}); }
void TutLockHouseMenuForUpgrade() {
  Tut(TutStep::kLock, {3025, 3029, 3028, 3027});
  // Order matters: 3027 is made click-through with the rest, then enabled and marked for redraw.
  Tut(TutStep::kEnable, {3027});
}
void TutUnlockUpgrade() {
  Tut(TutStep::kUnlock, {3027});
  Tut(TutStep::kEnable, {3027});
}
void TutLockUpgrade() { Tut(TutStep::kLock, {3027}); }
void TutDisableUpgradeAndDemolish() {
  Tut(TutStep::kDisable, {3027, 3029});
  Tut(TutStep::kLock, {3025});
}
void TutUnlockSell() { Tut(TutStep::kUnlock, {3025}); }
void TutDisableUnlistAndDemolish() { Tut(TutStep::kDisable, {3026, 3029}); }
void TutDisableOfferButton() { Tut(TutStep::kDisable, {3352}); }
void TutLockBuyAndRent() { Tut(TutStep::kLock, {3024, 3032, 3033}); }
void TutUnlockBuy() {
  Tut(TutStep::kUnlock, {3024});
  // Clears click-through on 3024 only; the other two buttons are disabled instead.
  Tut(TutStep::kDisable, {3032, 3033});
}
void TutDisableHouseActions() { Tut(TutStep::kDisable, {3025, 3027, 3029, 3028}); }
void TutUnlockFirstMaterialsButton() {
  Tut(TutStep::kUnlock, {3008});
  Tut(TutStep::kDisable, kMaterialsRest);
}
void TutLockMaterialsButtons() {
  Tut(TutStep::kLock, {3008});
  Tut(TutStep::kDisable, kMaterialsRest);
}
void TutLockFirstHouseModel() { Tut(TutStep::kLock, {3061}); }
void TutLockPlotMenuAll() {
  Tut(TutStep::kDisable, kPlotMenuAll);
  Tut(TutStep::kLock, {3045});
}
// Disables the same buttons as TutLockPlotMenuAll, but clears click-through on 3045 instead of
// setting it.
void TutUnlockPlotMenuConstructHouse() {
  Tut(TutStep::kDisable, kPlotMenuAll);
  Tut(TutStep::kUnlock, {3045});
}
