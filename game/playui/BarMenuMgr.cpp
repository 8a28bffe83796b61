/*
 * Keeps at most one open bar menu, makes menus from a table of factory rows indexed by id, and
 * sends bar commands either to the four tab buttons or to the open menu. Opening goes ShowMenu,
 * then CreateBarMenu, then OpenMenu, which closes and destroys the old menu before it runs Init,
 * Open and Refresh on the new one and records the world it watches. Each frame Update runs any
 * pending rebuild, then FollowWorld, then the menu's hover step. FollowWorld either swaps a plot's
 * own menu for the fitting one through ShowMenuByItself, which starts the press hold, or lets the
 * menu follow. Save writes the fields and the menu's block; Read rebuilds them into a Stored, and
 * Adopt reopens that id fresh.
 */
#include "game/playui/BarMenuMgr.h"

#include <iterator>

#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekGuiCtrl.h"
#include "engine/graphics/ZekGuiMgr.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekImageSpriteList.h"
#include "engine/graphics/ZekScene.h"
#include "game/app/GameFrame.h"
#include "game/app/SoundCues.h"
#include "game/play/CityMap.h"
#include "game/play/GoalMgr.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/Player.h"
#include "game/play/Plot.h"
#include "game/play/PlotActions.h"
#include "game/play/SnapshotCursor.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarMenuBlueprintCategory.h"
#include "game/playui/BarMenuBlueprintDraft.h"
#include "game/playui/BarMenuBlueprints.h"
#include "game/playui/BarMenuBuilding.h"
#include "game/playui/BarMenuBuyHouse.h"
#include "game/playui/BarMenuConstruct.h"
#include "game/playui/BarMenuConstructHouseMore.h"
#include "game/playui/BarMenuHouse.h"
#include "game/playui/BarMenuJobInProgress.h"
#include "game/playui/BarMenuMaterials.h"
#include "game/playui/BarMenuMaterialsDeliver.h"
#include "game/playui/BarMenuMoney.h"
#include "game/playui/BarMenuOffer.h"
#include "game/playui/BarMenuPaint.h"
#include "game/playui/BarMenuPark.h"
#include "game/playui/BarMenuPlot.h"
#include "game/playui/BarMenuRespond.h"
#include "game/playui/BarMenuService.h"
#include "game/playui/BarMenuShop.h"
#include "game/playui/BarMenuTax.h"
#include "game/playui/BarMenuWorkers.h"
#include "game/playui/BarMenuWorkersHire.h"
#include "platform/Win32Time.h"

namespace {

// OnCommand acts only while the play state value equals this.
constexpr int kPlayPhase = 2;
// How long Term fades each of the three progress loops.
constexpr DWORD kProgressFadeMs = 350;

// The factory: one row per id 1..34.
constexpr BarMenuRow kBarMenuRows[] = {
    {.id = 1, .nameKey = "GAME_BAR_MENUS_MONEY", .tab = 1, .create = &CreateBarMenuMoney},
    {.id = 2, .nameKey = "GAME_BAR_MENUS_WORKERS", .tab = 2, .create = &CreateBarMenuWorkers},
    {.id = 3, .nameKey = "GAME_BAR_MENUS_MATERIALS", .tab = 3, .create = &CreateBarMenuMaterials},
    {.id = 4, .nameKey = "GAME_BAR_MENUS_BLUEPRINTS", .tab = 4, .create = &CreateBarMenuBlueprints},
    {.id = 5, .nameKey = "GAME_BAR_MENUS_BLUEPRINTSADVANCED", .tab = 4, .create = &CreateBarMenuBlueprintsAdvanced},
    {.id = 6, .nameKey = "GAME_BAR_MENUS_WORKERSHIRE", .tab = 2, .create = &CreateBarMenuWorkersHire},
    {.id = 7, .nameKey = "GAME_BAR_MENUS_MATERIALSDELIVER", .tab = 3, .create = &CreateBarMenuMaterialsDeliver},
    {.id = 8, .nameKey = "GAME_BAR_MENUS_BLUEPRINTDRAFT", .tab = 4, .create = &CreateBarMenuBlueprintDraft},
    {.id = 9, .nameKey = "GAME_BAR_MENUS_PLOT", .tab = 5, .create = &CreateBarMenuPlot},
    // CBarMenuConstructHouse
    {.id = 10, .nameKey = "GAME_BAR_MENUS_CONSTRUCTHOUSE", .tab = 5, .create = &CreateBarMenuConstruct},
    {.id = 11, .nameKey = "GAME_BAR_MENUS_CONSTRUCTHOUSEMORE", .tab = 5, .create = &CreateBarMenuConstructHouseMore},
    // CBarMenuConstructBuilding
    {.id = 12, .nameKey = "GAME_BAR_MENUS_CONSTRUCTBUILDING", .tab = 5, .create = &CreateBarMenuConstruct},
    {.id = 13, .nameKey = "GAME_BAR_MENUS_HOUSE", .tab = 5, .create = &CreateBarMenuHouse},
    {.id = 14, .nameKey = nullptr, .tab = 0, .create = nullptr},  // reserved: no menu
    {.id = 15, .nameKey = "GAME_BAR_MENUS_BUILDING", .tab = 5, .create = &CreateBarMenuBuilding},
    {.id = 16, .nameKey = "GAME_BAR_MENUS_JOBINPROGRESS", .tab = 5, .create = &CreateBarMenuJobInProgress},
    {.id = 17, .nameKey = "GAME_BAR_MENUS_BUYHOUSE", .tab = 5, .create = &CreateBarMenuBuyHouse},
    {.id = 18, .nameKey = "GAME_BAR_MENUS_OFFER", .tab = 5, .create = &CreateBarMenuOffer},
    {.id = 19, .nameKey = "GAME_BAR_MENUS_TAX", .tab = 5, .create = &CreateBarMenuTax},
    {.id = 20, .nameKey = "GAME_BAR_MENUS_PAINT", .tab = 5, .create = &CreateBarMenuPaint},
    // CBarMenuConstructPark
    {.id = 21, .nameKey = "GAME_BAR_MENUS_CONSTRUCTPARK", .tab = 5, .create = &CreateBarMenuConstruct},
    // CBarMenuConstructShop
    {.id = 22, .nameKey = "GAME_BAR_MENUS_CONSTRUCTSHOP", .tab = 5, .create = &CreateBarMenuConstruct},
    {.id = 23, .nameKey = "GAME_BAR_MENUS_BLUEPRINTSPARKS", .tab = 4, .create = &CreateBarMenuBlueprintsParks},
    {.id = 24, .nameKey = "GAME_BAR_MENUS_BLUEPRINTSSHOPS", .tab = 4, .create = &CreateBarMenuBlueprintsShops},
    {.id = 25, .nameKey = "GAME_BAR_MENUS_BLUEPRINTSHOUSES", .tab = 4, .create = &CreateBarMenuBlueprintsHouses},
    // The hotel blueprints share the parks' key: no other key exists for them.
    {.id = 26, .nameKey = "GAME_BAR_MENUS_BLUEPRINTSPARKS", .tab = 4, .create = &CreateBarMenuBlueprintsHotels},
    {.id = 27, .nameKey = "GAME_BAR_MENUS_PARK", .tab = 5, .create = &CreateBarMenuPark},
    {.id = 28, .nameKey = "GAME_BAR_MENUS_SHOP", .tab = 5, .create = &CreateBarMenuShop},
    {.id = 29, .nameKey = "GAME_BAR_MENUS_SERVICE", .tab = 5, .create = &CreateBarMenuService},
    {.id = 30, .nameKey = "GAME_BAR_MENUS_RESPOND", .tab = 5, .create = &CreateBarMenuRespond},
    {.id = 31, .nameKey = "GAME_BAR_MENUS_BLUEPRINTSSERVICES", .tab = 4, .create = &CreateBarMenuBlueprintsServices},
    // CBarMenuConstructService
    {.id = 32, .nameKey = "GAME_BAR_MENUS_CONSTRUCTSERVICE", .tab = 5, .create = &CreateBarMenuConstruct},
    // CBarMenuConstructHotel
    {.id = 33, .nameKey = "GAME_BAR_MENUS_CONSTRUCTHOTEL", .tab = 5, .create = &CreateBarMenuConstruct},
    // The hotel menu shares the house key.
    {.id = 34, .nameKey = "GAME_BAR_MENUS_HOUSE", .tab = 5, .create = &CreateBarMenuHotel},
};
// This checks only the count. FindBarMenuRow reads row n at index n - 1, so the rows must stay in
// id order with no gaps.
static_assert(std::size(kBarMenuRows) == kBarMenuLast, "one factory row per menu id 1..34");

// The menus a selected plot opens as its own (the map's choice by the plot's state). The job menu is not
// among them: it hands over to the plot's menu itself when the job ends.
bool IsPlotOwnMenu(int id) {
  // Only these ids are swapped by FollowWorld for the plot's fitting menu; any other open menu
  // just follows the world.
  switch (id) {
    case kBarMenuPlot:
    case kBarMenuHouse:
    case kBarMenuBuilding:
    case kBarMenuOffer:
    case kBarMenuTax:
    case kBarMenuPark:
    case kBarMenuShop:
    case kBarMenuService:
    case kBarMenuRespond:
    case kBarMenuHotel:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Id 0 or 35 gives null from the range check, and id 14 gives null because its row has no factory.
// Id 10 reads kBarMenuRows[9], the construct factory.
const BarMenuRow* FindBarMenuRow(int id) {
  if (id < 1 || id > kBarMenuLast) return nullptr;
  const BarMenuRow& row = kBarMenuRows[id - 1];
  return row.create != nullptr ? &row : nullptr;
}

CBarMenu* CreateBarMenu(int id) {
  const BarMenuRow* row = FindBarMenuRow(id);
  // The factory gets its own row, so the one construct factory listed under ids 10, 12, 21, 22, 32
  // and 33 receives each id's row.
  return row != nullptr ? row->create(*row) : nullptr;
}

// Unlike Term, this neither closes nor terms the menu and fades no sound.
CBarMenuMgr::~CBarMenuMgr() {
  delete m_pMenu;
  m_pMenu = nullptr;
}

bool CBarMenuMgr::Init() {
  // Term ends in Reset, which clears m_bInitialised, so the flag is set only after it.
  Term();
  m_bInitialised = true;
  return true;
}

void CBarMenuMgr::Term() {
  if (m_pMenu != nullptr) {
    m_pMenu->Term();
    delete m_pMenu;
    m_pMenu = nullptr;
  }
  // All three loops are faded whichever menu was open. This is skipped when there is no main scene
  // or sound manager.
  if (g_pMainScene != nullptr && g_pMainScene->m_pSoundMgr != nullptr) {
    for (const char* cue : {kCueTrainingWorkers, kCueDeliveringMaterials, kCueDraftingBlueprint})
      FadeProgressSound(cue, kProgressFadeMs);
  }
  // Leaves the manager uninitialised until Init runs again.
  Reset();
}

void CBarMenuMgr::Reset() {
  m_bInitialised = false;
  m_bUpdatePending = false;
  m_nLastCommand = 0;
  m_bPressHold = false;
  m_nPressHoldEnd = 0;
  m_nWatchedWorld = 0;
  m_bFollowedThisFrame = false;
  // After Term this is already null; when Reset is called by itself, the menu is deleted without
  // Close or Term.
  delete m_pMenu;
  m_pMenu = nullptr;
}

bool CBarMenuMgr::ShowMenu(int id) {
  // The player asked for this menu: whatever it shows is where the player looks.
  m_bPressHold = false;
  // Closing is always reported as done, even though OpenMenu returns false for a null menu.
  if (id == kBarMenuNone) {
    OpenMenu(nullptr, id);
    return true;
  }
  // For id 14 or an id out of range the factory gives null, so the open menu is still closed and
  // false leaves none open.
  return OpenMenu(CreateBarMenu(id), id);
}

bool CBarMenuMgr::ShowMenuByItself(int id) {
  const bool opened = ShowMenu(id);
  // The hold is armed only when the menu really opened. Opened at tick 1000, presses are held
  // until tick 1600.
  m_bPressHold = opened;
  m_nPressHoldEnd = GetTickCount() + kByItselfPressHoldMs;
  return opened;
}

bool CBarMenuMgr::HoldsPressAt(int x, int y) const {
  // Compared by signed difference: the tick count wraps.
  if (!m_bPressHold || m_pMenu == nullptr || static_cast<int32_t>(GetTickCount() - m_nPressHoldEnd) >= 0) return false;
  CZekGuiMgr* gui = CBarMenu::GetPlayGui();
  const CZekGuiCtrl* control = gui != nullptr ? gui->HitTest(x, y) : nullptr;
  // The menus' buttons are the controls of the bar's command range; the play screen's own buttons are not.
  return control != nullptr && control->m_id >= kBarCmdFirst && control->m_id <= kBarCmdLast;
}

bool CBarMenuMgr::OpenMenu(CBarMenu* menu, int id) {
  // The old menu is always closed, termed and deleted first, in that order, even if the new one
  // then fails.
  if (m_pMenu != nullptr) {
    m_pMenu->Close();
    m_pMenu->Term();
    delete m_pMenu;
    m_pMenu = nullptr;
  }
  // A null menu leaves no menu open.
  if (menu == nullptr) return false;
  // Set before Init and cleared again at the failure path below.
  m_pMenu = menu;
  if (menu->Init(id)) {
    menu->Open();
    Refresh();
    // Taken after Open and Refresh so the first FollowWorld compares against the world as the menu
    // first saw it; without it the menu would be followed on the next frame.
    m_nWatchedWorld = menu->GetWatchedWorld();
    return true;
  }
  menu->Term();
  delete menu;
  m_pMenu = nullptr;
  return false;
}

bool CBarMenuMgr::OnCommand(int commandId) {
  if (g_nPlayStateValue != kPlayPhase) return false;
  const bool handled = HandleCommand(commandId);
  // A command that was refused or came outside the play phase leaves the last command as it was.
  if (handled) m_nLastCommand = commandId;
  return handled;
}

bool CBarMenuMgr::HandleCommand(int commandId) {
  if (commandId < kBarCmdFirst || commandId > kBarCmdLast) return false;
  switch (commandId) {
    case kBarCmdMoneyTab:
      g_CityMap.ClearSelection();
      ShowMenu(kBarMenuMoney);
      return true;
    case kBarCmdWorkersTab:
      g_CityMap.ClearSelection();
      // Each tab clears the map selection and opens the running job's menu when its timer is
      // active. With a delivery under way, for example, the materials tab opens menu 7 instead of
      // 3.
      ShowMenu(g_Player.GetTrainingTimer().IsActive() ? kBarMenuWorkersHire : kBarMenuWorkers);
      return true;
    case kBarCmdMaterialsTab:
      g_CityMap.ClearSelection();
      ShowMenu(g_Player.GetDeliveryTimer().IsActive() ? kBarMenuMaterialsDeliver : kBarMenuMaterials);
      return true;
    case kBarCmdBlueprintsTab:
      g_CityMap.ClearSelection();
      ShowMenu(g_Player.GetDraftingTimer().IsActive() ? kBarMenuBlueprintDraft : kBarMenuBlueprints);
      return true;
    default:
      // The plot tab (3004) and every other bar command go to the open menu; with no menu open the
      // command is not handled.
      return m_pMenu != nullptr && m_pMenu->OnCommand(commandId);
  }
}

void CBarMenuMgr::Update() {
  // The pending rebuild runs before FollowWorld, so a menu rebuilt this frame is only followed if
  // its watched world moved as well.
  if (m_bUpdatePending) {
    g_GoalMgr.Update();
    if (m_pMenu != nullptr) m_pMenu->Rebuild();
    m_bUpdatePending = false;
  }
  m_bFollowedThisFrame = FollowWorld();
  if (m_pMenu != nullptr) m_pMenu->UpdateHover();
}

bool CBarMenuMgr::FollowWorld() {
  if (m_pMenu == nullptr) return false;
  const uint64_t world = m_pMenu->GetWatchedWorld();
  // An unchanged world leaves the menu alone and reports false.
  if (world == m_nWatchedWorld) return false;
  // Stored before any swap; a menu opened below records its own world in OpenMenu.
  m_nWatchedWorld = world;
  const int id = m_pMenu->GetId();
  if (IsPlotOwnMenu(id)) {
    const int fitting = GetPlotBarMenuId(CBarMenu::GetSelectedPlot());
    // A fitting id of 0 keeps the current menu. With the house menu (13) open and the plot now
    // wanting the offer menu (18), 18 opens by itself. If that open fails, the old menu is already
    // gone and false is returned.
    if (fitting != 0 && fitting != id) return ShowMenuByItself(fitting);
  }
  m_pMenu->FollowWorld();
  return true;
}

void CBarMenuMgr::Refresh() {
  // The strip of the map under the bar is repainted by the city map once it draws its background.
  CBarTab* tab = g_Bar.GetOpenMenuTab();
  // A tab whose kind has no image set gets no plate, but the menu is still redrawn.
  const char* set = tab != nullptr ? CBarTabs::GetImageSetName(tab->kind) : nullptr;
  if (set != nullptr && g_pMainScene != nullptr && g_pMainScene->m_pImageSetMgr != nullptr &&
      g_pMainScene->m_pImageSpriteList != nullptr) {
    if (CZekFrameImage* plate = g_pMainScene->m_pImageSetMgr->FindFrame(set, 1))
      g_pMainScene->m_pImageSpriteList->AddImageSprite(kBarTabPlateX, kBarTabPlateY, plate, 0);
  }
  if (m_pMenu != nullptr) m_pMenu->Redraw();
}

bool CBarMenuMgr::Save(CSnapshotCursor& c) const {
  c.PutBool(m_bInitialised);
  c.PutBool(m_bUpdatePending);
  c.PutInt(m_nLastCommand);
  // Read expects this order: two flags, the last command, the menu id, then the menu's block,
  // which is written only when a menu is open.
  c.PutInt(m_pMenu != nullptr ? m_pMenu->GetId() : 0);
  if (m_pMenu != nullptr) m_pMenu->Save(c);
  return c.Ok();
}

// Fills only the Stored; nothing changes in the manager until Adopt.
bool CBarMenuMgr::Read(CSnapshotCursor& c, Stored* out) {
  c.GetBool(&out->initialised);
  c.GetBool(&out->updatePending);
  c.GetInt(&out->lastCommand);
  c.GetInt(&out->menuId);
  // A short or broken stream fails before any menu is made.
  if (!c.Ok()) return false;
  if (out->menuId == kBarMenuNone) return true;
  out->menu = CreateBarMenu(out->menuId);
  // The id is checked after Load, so a block that reads as another menu is refused. The made menu
  // is deleted and the cursor marked failed.
  if (out->menu == nullptr || !out->menu->Load(c) || out->menu->GetId() != out->menuId) {
    delete out->menu;
    out->menu = nullptr;
    c.Fail();
    return false;
  }
  return true;
}

void CBarMenuMgr::Adopt(Stored& stored) {
  // Closes whatever is open and ends any press hold before the stored fields are taken.
  ShowMenu(kBarMenuNone);
  m_bInitialised = stored.initialised;
  m_bUpdatePending = stored.updatePending;
  m_nLastCommand = stored.lastCommand;
  // The read menu is closed at once and a fresh one of its id opened: a menu is always built by Init.
  m_pMenu = stored.menu;
  stored.menu = nullptr;
  ShowMenu(stored.menuId);
}
