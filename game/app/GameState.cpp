/*
 * Ties each game state to its own archive folder. Init finds the folder named after the state and
 * loads its IMAGES, SOUNDS and ANIS subfolders into the main scene's managers, naming each item
 * with the state's name and an underscore; Term removes everything carrying that prefix. The same
 * prefix lets OnScreenChange and OnRestore rebuild or reload only this state's image sets. Each
 * frame, Update calls RenderFrame, which steps the sprite list, draws image sprites and sprites
 * into the back buffer, presents, and then copies the background back over the back buffer for the
 * next frame. The free helpers reach the main scene's screen images or present them, and return
 * null or false when a link in the scene chain is missing.
 */
#include "game/app/GameState.h"

#include <cstdio>
#include <cstring>

#include "engine/core/RezDir.h"
#include "engine/core/RezItem.h"
#include "engine/core/RezMgr.h"
#include "engine/core/RezType.h"
#include "engine/graphics/ZekAniMgr.h"
#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekImageSpriteList.h"
#include "engine/graphics/ZekPrimaryImage.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekScreen.h"
#include "engine/graphics/ZekSpriteList.h"
#include "engine/graphics/ZekText.h"
#include "game/app/DebugTrace.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/StateFactory.h"
#include "libs/DSndMgr/SoundBank.h"
#include "platform/Win32Window.h"

namespace {

// Joins the state's name to each item's path when items are loaded, and forms the prefix that Term
// and the recreate and restore calls match, so every one of these calls must use the same joiner.
constexpr const char* kJoiner = "_";
// Picture types of a screen picture, in the order they are tried.
constexpr const char* kScreenImageTypes[] = {"PCX", "JPG", "PNG", "JP2", "ZIM"};
// The client area the overlay is placed in.
constexpr LONG kClientRight = 1024;
constexpr LONG kClientBottom = 768;

// Set while an OnScreenChange runs: recreating image sets may pump messages that change the screen again.
bool g_bInScreenChange = false;

// Accepts a null folder, so callers can pass m_pFolder unchecked, as OnRestore does.
CRezDir* SubFolder(CRezDir* folder, const char* name) { return folder ? folder->GetDirFromPath(name) : nullptr; }

CZekScreen* MainScreen() { return g_pMainScene ? g_pMainScene->m_pScreen : nullptr; }

// One line in the default font at the top left of each rectangle, without wrapping, opaque: first in black
// in the shadow rectangle, then in white in the text rectangle. False without a started main text engine
// or a back buffer.
bool DrawOverlayText(const char* text, const RECT* shadowRect, const RECT* textRect) {
  static constexpr long kSize26 = 16 * 64;
  static constexpr DWORD kFlags = kTextLeft | kTextTop | kTextNoWrap;
  CZekText* engine = g_MainSceneLinks.m_pTextEngine;
  CZekImage* back = MainScreenImage(kImageBackBuffer);
  if (!engine || !engine->IsInitialised() || !back || !back->m_pSurface) return false;
  RECT r = *shadowRect;
  bool drawn = engine->DrawText(back, back->m_pSurface, text, r.left, r.top, r.right, r.bottom, nullptr, kSize26,
                                kSize26, RGB(0, 0, 0), 255, 0, 0, 0, 0, 0, kFlags, 0);
  r = *textRect;
  // drawn comes after the call in the &&, so the white pass runs even when the shadow pass failed;
  // the result is true only when both passes drew.
  drawn = engine->DrawText(back, back->m_pSurface, text, r.left, r.top, r.right, r.bottom, nullptr, kSize26, kSize26,
                           RGB(255, 255, 255), 255, 0, 0, 0, 0, 0, kFlags, 0) && drawn;
  return drawn;
}

}  // namespace

// The checks run in order, so IsReady is never called on a null or uninitialised scene.
bool IsMainSceneReady() { return g_pMainScene && g_pMainScene->m_initialised && g_pMainScene->IsReady(); }

CZekImage* MainScreenImage(int which) {
  CZekScreen* screen = MainScreen();
  if (!screen) return nullptr;
  // Any value other than kImageBackground selects the back buffer, so an unknown selector gives
  // the back buffer rather than null.
  return which == kImageBackground ? screen->m_pBackground : screen->m_pBack;
}

bool PresentMainScreen() {
  CZekScreen* screen = MainScreen();
  // True means Present was called, not that it succeeded.
  if (!screen || !screen->m_pPrimary) return false;
  screen->m_pPrimary->Present();
  return true;
}

// The qualified call runs this class's Reset, which clears the folder and the picture name and
// then runs the engine Reset, so a state that was never initialised still has defined members.
CGameState::CGameState() { CGameState::Reset(); }

// A state the manager terminated has id -1 and nothing left to release.
CGameState::~CGameState() {
  if (m_nId != -1) CGameState::Term();
}

bool CGameState::Init(int id, DWORD a, DWORD b, DWORD c) {
  // Reset comes first, so a reused object drops the folder and picture name of its previous run
  // before anything is loaded.
  Reset();
  CZekState::Init(id, a, b, c);
  CRezMgr* archive = GetMainArchive();
  // The folder is looked up after the engine Init, by the name GetName derives from m_nId. Without
  // an archive or a matching directory, m_pFolder stays null and every later load returns 0.
  m_pFolder = archive ? archive->GetDirFromPath(GetName()) : nullptr;
  if (!m_pFolder) DebugTrace("WARNING - Can't get rez dir for %s state!\n", GetName());
  // Here the flag is tested on the argument c; Term, OnScreenChange and GetFlags test the stored
  // m_nC.
  if (!(c & kFlagNoLoad)) {
    LoadImages();
    LoadSounds();
    LoadAnis();
  }
  return true;
}

void CGameState::Term() {
  // Nothing is removed while the scene is not ready, because the managers hang off it; the engine
  // Term still runs in that case.
  if (IsMainSceneReady() && !(m_nC & kFlagNoRelease)) {
    const char* name = GetName();
    CZekScene* scene = g_pMainScene;
    // Each manager drops the items whose names start with the state name and the joiner; for a
    // state named MENU, that is every MENU_ item.
    if (scene->m_pImageSetMgr) scene->m_pImageSetMgr->DeleteSetsByPrefix(name, kJoiner);
    if (scene->m_pSoundBank) scene->m_pSoundBank->RemoveSoundsWithPrefix(name, kJoiner);
    if (scene->m_pAniMgr) scene->m_pAniMgr->RemoveByPrefix(name, kJoiner);
  }
  CZekState::Term();
}

void CGameState::Reset() {
  m_pFolder = nullptr;
  m_szScreenImage[0] = '\0';
  CZekState::Reset();
}

bool CGameState::Update() {
  // GetAsyncKeyState is negative when its high bit is set, which means Shift is down at this
  // moment. The overlay goes into the back buffer before RenderFrame presents it.
  if (g_bDeveloperMode && GetAsyncKeyState(VK_SHIFT) < 0) DrawFpsOverlay("");
  RenderFrame();
  return true;
}

const char* CGameState::GetName() const { return GetStateName(m_nId); }

// Returns 0 for a missing folder, subfolder or manager, and otherwise the count the manager
// reports.
int CGameState::LoadImages() {
  if (!m_pFolder) return 0;
  CRezDir* images = SubFolder(m_pFolder, "IMAGES");
  if (!images) {
    DebugTrace("Images sub-folder not found for %s state. 0 image sets added\n", GetName());
    return 0;
  }
  CZekImageSetMgr* sets = g_pMainScene ? g_pMainScene->m_pImageSetMgr : nullptr;
  return sets ? sets->LoadDirTree(images, GetName(), kJoiner) : 0;
}

int CGameState::LoadSounds() {
  if (!m_pFolder) return 0;
  CRezDir* sounds = SubFolder(m_pFolder, "SOUNDS");
  if (!sounds) {
    DebugTrace("Sounds sub-folder not found for %s state. 0 sounds added\n", GetName());
    return 0;
  }
  CSoundBank* bank = g_pMainScene ? g_pMainScene->m_pSoundBank : nullptr;
  return bank ? bank->AddSoundsFromRezDir(sounds, GetName(), kJoiner) : 0;
}

int CGameState::LoadAnis() {
  if (!m_pFolder) return 0;
  CRezDir* anis = SubFolder(m_pFolder, "ANIS");
  if (!anis) {
    DebugTrace("Anis sub-folder not found for %s state. 0 anis added\n", GetName());
    return 0;
  }
  CZekAniMgr* aniMgr = g_pMainScene ? g_pMainScene->m_pAniMgr : nullptr;
  return aniMgr ? aniMgr->LoadDirectory(anis, GetName(), kJoiner) : 0;
}

bool CGameState::OnScreenChange() {
  // A nested call returns true at once and leaves the flag to the outer call, which clears it on
  // its single exit path below.
  if (g_bInScreenChange) return true;
  g_bInScreenChange = true;
  bool result = true;
  // States opened with kFlagNoLoad loaded nothing from their folder, so they have nothing to
  // recreate.
  if (m_pFolder && !(m_nC & kFlagNoLoad)) {
    CRezDir* images = SubFolder(m_pFolder, "IMAGES");
    CZekImageSetMgr* sets = g_pMainScene ? g_pMainScene->m_pImageSetMgr : nullptr;
    if (!images) {
      DebugTrace("Image folder does not exist for %s state\n", GetName());
    } else if (sets) {
      int count = sets->RecreateDirTree(images, GetName(), kJoiner);
      // A negative count is the only failure; a missing images folder or set manager still gives
      // true.
      if (count < 0) {
        DebugTrace("Unable to recreate %s image sets after screen change\n", GetName());
        result = false;
      } else {
        DebugTrace("%i %s image sets recreated due to screen change\n", count, GetName());
      }
    }
  }
  g_bInScreenChange = false;
  return result;
}

bool CGameState::OnRestore() {
  // A null folder makes SubFolder return null, so nothing is restored; the result is true either
  // way.
  CRezDir* images = SubFolder(m_pFolder, "IMAGES");
  CZekImageSetMgr* sets = g_pMainScene ? g_pMainScene->m_pImageSetMgr : nullptr;
  if (images && sets) sets->RestoreDirTree(images, GetName(), kJoiner);
  return true;
}

bool CGameState::PrepareRedraw() { return true; }

bool CGameState::Draw(DWORD flag) { return true; }

bool CGameState::ShowScreenImage(const char* name, int target, bool present) {
  if (!m_pFolder || !name || !name[0]) return false;
  if (std::strlen(name) >= kScreenImageNameSize) return false;
  char path[kScreenImageNameSize + 16];
  std::snprintf(path, sizeof(path), "SCREENS\\%s", name);
  CRezItem* picture = nullptr;
  // Types are tried in array order and the first hit wins, so a PCX hides a JPG of the same name.
  for (const char* type : kScreenImageTypes) {
    picture = m_pFolder->GetItemFromPath(path, RezTypeFromString(type));
    if (picture) break;
  }
  if (!picture) return false;
  CZekImage* image = MainScreenImage(target == kTargetBackground ? kImageBackground : kImageBackBuffer);
  if (!image || !image->LoadFromRes(picture)) return false;
  if (present) PresentMainScreen();
  // The name is remembered only after a successful load, so a failure keeps the previous one; it
  // always fits, because its length was checked above.
  std::snprintf(m_szScreenImage, sizeof(m_szScreenImage), "%s", name);
  return true;
}

bool CGameState::RenderFrame() {
  // Suspended drawing skips everything, sprite logic included, while drawing off (below) still
  // steps the sprites.
  if (!IsMainSceneReady() || g_bDrawingSuspended) return false;
  CZekScene* scene = g_pMainScene;
  if (g_bDrawingOff) {
    // The sprites' logic runs as in a drawn frame; the stamps, which only draw, are dropped as drawn.
    if (scene->m_pSpriteList) scene->m_pSpriteList->Update(true);
    if (scene->m_pImageSpriteList) scene->m_pImageSpriteList->DeleteAll();
    return false;
  }
  CZekImage* back = MainScreenImage(kImageBackBuffer);
  CZekImage* background = MainScreenImage(kImageBackground);
  // Sprites step before they are drawn, so the frame shows their new positions.
  if (scene->m_pSpriteList) scene->m_pSpriteList->Update(true);
  DrawSceneSprites();
  bool presented = PresentMainScreen();
  // After presenting, the background is copied over the whole back buffer so the next frame's
  // sprites draw onto a clean picture. Without a background surface, the back buffer keeps this
  // frame's sprites.
  if (back && background && background->m_pSurface) back->BltFastRect(background, &back->m_rect);
  return presented;
}

void CGameState::DrawSceneSprites() {
  if (!IsMainSceneReady() || g_bDrawingOff) return;
  CZekImage* back = MainScreenImage(kImageBackBuffer);
  if (back == nullptr) return;
  CZekScene* scene = g_pMainScene;
  // Image sprites draw first, with the background handed to them, and ordinary sprites after, so
  // ordinary sprites appear over image sprites.
  if (scene->m_pImageSpriteList) scene->m_pImageSpriteList->DrawAll(back, MainScreenImage(kImageBackground));
  if (scene->m_pSpriteList) scene->m_pSpriteList->DrawAll(back);
}

void CGameState::FormatFpsOverlayText(char* out, int size, const char* suffix) {
  // snprintf truncates to size and terminates the text, so any positive size works; a null suffix
  // counts as empty.
  if (!out || size <= 0) return;
  std::snprintf(out, static_cast<size_t>(size), "Fps = %i%s      ", static_cast<int>(g_GameMgr.GetFps()),
                suffix ? suffix : "");
}

// Drawn into the back buffer before the frame is presented: drawn on the visible surface, as the overlay
// once was, the next present would wipe it out at once.
bool CGameState::DrawFpsOverlay(const char* suffix) {
  char text[256];
  FormatFpsOverlayText(text, sizeof(text), suffix);
  // For the 1024×768 area, the shadow rectangle is (21, 747) to (1004, 766) and the text rectangle
  // is (20, 746) to (1004, 766).
  const RECT shadow{21, kClientBottom - 21, kClientRight - 20, kClientBottom - 2};
  const RECT main{20, kClientBottom - 22, kClientRight - 20, kClientBottom - 2};
  return DrawOverlayText(text, &shadow, &main);
}
