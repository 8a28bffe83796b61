#include "game/app/ScreenMode.h"

#include <cstdio>
#include <cstring>

#include "engine/core/RezMgr.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekScreen.h"
#include "game/app/DebugLog.h"
#include "game/app/DebugTrace.h"
#include "game/app/GameFrame.h"
#include "game/app/GameHooks.h"
#include "game/app/GameMgr.h"
#include "game/app/GameState.h"
#include "game/app/GameStateMgr.h"
#include "game/app/LocText.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/ScreenPainter.h"
#include "game/app/SpriteGroup.h"
#include "game/app/StateFactory.h"
#include "platform/Win32Gdi.h"
#include "platform/Win32Window.h"

BYTE g_bToggling = 0;
BYTE g_bRestoring = 0;
uint32_t g_nRestorationEnabled = 1;
BYTE g_bPaintOnErase = 0;
int32_t g_nMapCoverId = 0;
CSpriteGroup* g_pMapCoverGroup = nullptr;

namespace {

// A window needs a desktop at least this high (the client area is 768 high, plus the frame).
constexpr int32_t kMinWindowedDesktopHeight = 800;
constexpr size_t kWindowTitleMax = 100;

struct MapCoverNames {
  const char* folder;
  char name[32];
  char key[64];
};

MapCoverNames NamesOfCover(int id) {
  MapCoverNames names{};
  if (id > 0) {
    names.folder = "maps/images/cutouts";
    std::snprintf(names.name, sizeof(names.name), "level%02i", id);
    std::snprintf(names.key, sizeof(names.key), "MAPS_IMAGES_CUTOUTS_LEVEL%02i", id);
    return names;
  }
  names.folder = "title/images/cutouts";
  const char* name = "Unknown";
  const char* key = "TITLE_IMAGES_CUTOUTS_UNKNOWN";
  if (id == -1) {
    name = "Normal01";
    key = "TITLE_IMAGES_CUTOUTS_NORMAL01";
  } else if (id == -2) {
    name = "Snow02";
    key = "TITLE_IMAGES_CUTOUTS_SNOW02";
  } else if (id == -3) {
    name = "Night03";
    key = "TITLE_IMAGES_CUTOUTS_NIGHT03";
  }
  std::snprintf(names.name, sizeof(names.name), "%s", name);
  std::snprintf(names.key, sizeof(names.key), "%s", key);
  return names;
}

CZekImageSetMgr* ImageSets() { return g_pMainScene ? g_pMainScene->m_pImageSetMgr : nullptr; }

CRezDir* ArchiveDir(const char* path) {
  CRezMgr* archive = GetMainArchive();
  return archive ? archive->GetDirFromPath(path) : nullptr;
}

bool SceneWindowed() { return g_pMainScene && (g_pMainScene->m_flags & kSceneWindowed); }

// The message box of command 42077 shows the key's text.
void ShowPendingMessage(const char* key) {
  std::snprintf(g_szPendingMessageKey, sizeof(g_szPendingMessageKey), "%s", key);
  SendMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, kCmdPendingMessage, 0);
}

// Why the desktop the game manager recorded cannot hold the game's window; null when it can.
const char* WindowRefusalKey() {
  // Height 0: a desktop the display could not measure, which is no reason to refuse.
  if (g_GameMgr.m_nDesktopHeight > 0 && g_GameMgr.m_nDesktopHeight < kMinWindowedDesktopHeight)
    return "CANTRUNWINDOWED";
  if (g_GameMgr.m_nPaletteDisplay) return "CANTRUNWINDOWED256";
  return nullptr;
}

void ShowCursorOf(LPCSTR which) { SetCursor(LoadCursorA(nullptr, which)); }

bool SwitchMode(bool toFullScreen) {
  return toFullScreen ? g_pMainScene->SwitchToFullScreen() : g_pMainScene->SwitchToWindowed();
}

// Everything drawn on the display's surfaces made again after the display was rebuilt (in a new mode, or
// in the old one after a failed switch). False only when the global images cannot be made.
bool RecreateForNewMode() {
  CZekImageSetMgr* sets = ImageSets();
  if (sets) sets->SetTransparentColor(255, 0, 255);
  const int count = sets ? sets->RecreateDirTree(ArchiveDir("GAME_IMAGES"), "GAME", "_") : -1;
  if (count < 0) {
    DebugTrace("Unable to recreate global game image sets after screen change\n");
    return false;
  }
  DebugTrace("%i global game image sets recreated due to screen change\n", count);

  RecreateMapCover();
  DialogSurfacesScreenChanged(g_pMainScene);
  if (CGameState* suspended = g_GameStateMgr.GetSuspendedGameState()) suspended->OnScreenChange();
  if (CGameState* current = g_GameStateMgr.GetCurrentGameState()) current->OnScreenChange();
  g_GameHooks.RecreateHouseImages();
  return true;
}

// The toggle's first test: a ready scene and a current state that is no logo screen.
bool ToggleAllowed() {
  CGameState* state = g_GameStateMgr.GetCurrentGameState();
  return IsMainSceneReady() && state && !IsLogoState(state->GetId());
}

// The current state paints its screen again: the pages are new after every rebuild of the display.
void RedrawCurrentState() {
  if (!IsMainSceneReady()) return;
  if (CGameState* current = g_GameStateMgr.GetCurrentGameState()) current->Draw(0);
}

bool RestorationFailed() {
  ShowCursorOf(IDC_ARROW);
  g_bRestoring = 0;
  return false;
}

}  // namespace

bool ToggleScreen() {
  if (!ToggleAllowed()) return false;

  const bool wasWindowed = SceneWindowed();
  if (!wasWindowed) {
    if (const char* key = WindowRefusalKey()) {
      ShowPendingMessage(key);
      return false;
    }
  }

  g_bDrawingSuspended = 1;
  g_bToggling = 1;
  if (!SwitchMode(wasWindowed)) {
    // A failed switch has rebuilt the display in the old mode: the images are made again there.
    RecreateForNewMode();
    g_bDrawingSuspended = 0;
    g_bToggling = 0;
    // Mended fault: the rebuilt pages were left blank (a black map without its top bar) until something
    // else redrew the whole screen; a failed switch paints it again as a successful one does.
    RedrawCurrentState();
    return false;
  }

  ShowCursorOf(IDC_WAIT);
  if (!RecreateForNewMode()) {
    // The display was already rebuilt in the new mode: without going back, the game would be left in a
    // mode whose images could not be made, while it reports staying in the old one. A switch back that
    // fails rebuilds the display too (in the mode it could keep), so the images are made again either way.
    SwitchMode(!wasWindowed);
    RecreateForNewMode();
    g_bDrawingSuspended = 0;
    g_bToggling = 0;
    RedrawCurrentState();
    ShowCursorOf(IDC_ARROW);
    return false;
  }

  g_bDrawingSuspended = 0;
  g_bToggling = 0;
  RedrawCurrentState();
  ShowCursorOf(IDC_ARROW);
  return true;
}

bool OnDisplayChange() {
  if (!IsMainSceneReady() || !SceneWindowed() || g_bRestoring || g_bToggling) return true;

  g_GameMgr.m_nDesktopWidth = GetSystemMetrics(SM_CXSCREEN);
  g_GameMgr.m_nDesktopHeight = GetSystemMetrics(SM_CYSCREEN);
  g_GameMgr.m_nPaletteDisplay = 0;
  if (HDC display = CreateICA("DISPLAY", nullptr, nullptr, nullptr)) {
    g_GameMgr.m_nPaletteDisplay = (GetDeviceCaps(display, RASTERCAPS) & RC_PALETTE) ? 1 : 0;
    DeleteDC(display);
  }

  // Asked first: clearing the windowed flag and then having the toggle refuse the window would leave a
  // window that the scene takes for full screen.
  if (const char* key = WindowRefusalKey()) {
    const bool ok = ToggleScreen();
    ShowPendingMessage(key);
    return ok;
  }

  // A toggle refused before it switches anything (a logo screen) must find the window still a window.
  if (!ToggleAllowed()) return false;
  // Taken for full screen, the scene is rebuilt as a window fitted to the new desktop.
  g_pMainScene->m_flags &= ~kSceneWindowed;
  return ToggleScreen();
}

bool RestorationHandler() {
  DebugPrintf("RestorationHandler() - ENTER\n");
  CGameState* state = g_GameStateMgr.GetCurrentGameState();
  CZekImageSetMgr* sets = ImageSets();
  if (!sets || !state || !g_nRestorationEnabled) return false;

  g_nRestorationEnabled = 0;
  DebugPrintf("RestorationHandler() - BEGIN\n");
  g_bRestoring = 1;

  DebugPrintf("RestorationHandler() - Restore the pages...\n");
  ShowCursorOf(IDC_WAIT);
  if (!g_pMainScene->m_pScreen || !g_pMainScene->m_pScreen->Restore()) {
    DebugPrintf("RestorationHandler() - Page restoration failed\n");
    return RestorationFailed();
  }

  DebugPrintf("RestorationHandler() - Restore global images\n");
  DebugTrace("Restored %i global game image sets\n", sets->RestoreDirTree(ArchiveDir("GAME_IMAGES"), "GAME", "_"));

  DebugPrintf("RestorationHandler() - Restore message box draw statics\n");
  RestoreDialogSurfaces();

  if (CGameState* suspended = g_GameStateMgr.GetSuspendedGameState()) {
    DebugPrintf("RestorationHandler() - Restore saved state\n");
    if (!suspended->OnRestore()) return RestorationFailed();
  }

  DebugPrintf("RestorationHandler() - Restore current game state\n");
  if (!state->OnRestore()) {
    DebugPrintf("RestorationHandler() - pState->OnRestore() failed! (%s)\n", state->GetName());
    return RestorationFailed();
  }

  g_GameHooks.RestoreHouseImages();
  g_nRedrawFrame = g_nFrameCounter + 1;
  ShowCursorOf(IDC_ARROW);
  g_bRestoring = 0;
  g_nRestorationEnabled = 1;
  DebugPrintf("RestorationHandler() - SUCCESS\n");
  return true;
}

int RestorationCallback() { return RestorationHandler() ? 1 : 0; }

void SetWindowTitle() {
  char title[kWindowTitleMax + 1];
  GetLocText("GAME_TITLE", title, sizeof(title), "Tycorama Framewick Edition");
  const HWND window = g_GameMgr.GetMainWindow();
  SetWindowTextA(window, title);
  CGameState* state = g_GameStateMgr.GetCurrentGameState();
  if (state && state->GetId() == kStateTitle) PostMessageA(window, WM_COMMAND, kCmdTitle2, 0);
}

void SetMapCover(int id) {
  if (!g_pMapCoverGroup || id == g_nMapCoverId) return;
  CZekImageSetMgr* sets = ImageSets();
  if (g_nMapCoverId != 0) {
    g_pMapCoverGroup->Clear(true);
    if (sets) sets->DeleteImageSet(kMapCoverImageSet);
  }
  if (id != 0) {
    const MapCoverNames names = NamesOfCover(id);
    CRezDir* dir = ArchiveDir(names.key);
    if (!dir || !sets) {
      g_nMapCoverId = 0;
      return;
    }
    sets->LoadSet(dir, kMapCoverImageSet);
    g_pMapCoverGroup->Load(names.folder, names.name, kMapCoverImageSet, names.key, 2, 6401, nullptr, true);
  }
  g_nMapCoverId = id;
}

namespace {

void ReloadMapCover(bool recreate) {
  if (g_nMapCoverId == 0) return;
  CRezDir* dir = ArchiveDir(NamesOfCover(g_nMapCoverId).key);
  if (!dir) {
    g_nMapCoverId = 0;
    return;
  }
  CZekImageSetMgr* sets = ImageSets();
  CZekImageSet* set = sets ? sets->FindSet(kMapCoverImageSet) : nullptr;
  if (!set) return;
  if (recreate)
    set->RecreateFromDir(dir);
  else
    set->RestoreFromDir(dir);
}

}  // namespace

void RestoreMapCover() { ReloadMapCover(false); }

void RecreateMapCover() { ReloadMapCover(true); }

void ReleaseMapCover() {
  delete g_pMapCoverGroup;
  g_pMapCoverGroup = nullptr;
  if (g_nMapCoverId != 0) {
    if (CZekImageSetMgr* sets = ImageSets()) sets->DeleteImageSet(kMapCoverImageSet);
    g_nMapCoverId = 0;
  }
}
