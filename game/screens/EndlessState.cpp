/*
 * Runs the casual map select screen. Init loads the state, switches to casual mode, builds its own
 * GUI manager with a sprite button per map plus a menu button, then starts the music, the title
 * sprite and the transition. Each button's command encodes both the map and whether it is open.
 * OnCommand therefore either posts a new game on that map or shows the locked box. Term deletes
 * the sprites and the manager; until then Update rebuilds the buttons whenever the manager is
 * empty.
 */
#include "game/screens/EndlessState.h"

#include <cstdio>

#include "engine/graphics/ZekGuiMgr.h"
#include "engine/graphics/ZekGuiSpriteButton.h"
#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekImageSpriteList.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameState.h"
#include "game/app/GameStateMgr.h"
#include "game/app/MessageBoxes.h"
#include "game/app/SoundCues.h"
#include "game/app/StateFactory.h"
#include "game/app/User.h"
#include "game/play/LevelMgr.h"
#include "game/screens/DialogLayer.h"
#include "game/screens/ScreenTransition.h"
#include "platform/Win32Window.h"

namespace {

constexpr uint32_t kButtonFlags = 0x280;
constexpr int kButtonDepth = 10;
constexpr int kTitleDepth = 1890;
constexpr int kBoxLayout = 1;

// Checked at compile time: each map from 1 to kMaps appears exactly once in kMapButtons, so
// CreateButtons makes one play button per map.
constexpr bool EachMapHasOneButton() {
  for (int map = 1; map <= CEndlessState::kMaps; ++map) {
    int found = 0;
    for (const CEndlessState::ButtonPlace& b : CEndlessState::kMapButtons) found += b.map == map;
    if (found != 1) return false;
  }
  return true;
}
static_assert(EachMapHasOneButton(), "one button per map");

void Post(DWORD command, LPARAM parameter) { PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, command, parameter); }

void ShowCursorAgain() {
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  // ShowCursor moves a display counter and the cursor shows only at zero or above, so it is raised
  // until then, with at most 64 tries.
  for (int i = 0; i < 64 && ShowCursor(TRUE) < 0; ++i) {
  }
}

}  // namespace

CEndlessState::CEndlessState() : m_pGuiMgr(nullptr) { CEndlessState::Reset(); }

CEndlessState::~CEndlessState() {
  delete m_pGuiMgr;
  m_pGuiMgr = nullptr;
}

bool CEndlessState::MapOpen(int map) { return map == 1 || g_CurrentUser.GetCasualLevelStatus(map) != 0; }

void CEndlessState::LockedBodyKey(int map, char* out, int size) {
  if (out && size > 0) std::snprintf(out, static_cast<size_t>(size), "EndlessLocked%i", map);
}

void CEndlessState::CreateButtons() {
  if (!m_pGuiMgr || !IsMainSceneReady()) return;
  for (const ButtonPlace& b : kMapButtons) {
    const bool open = MapOpen(b.map);
    // Example: open map 3 gives 201 + 3 - 1 = 203, and locked map 3 gives 303.
    const DWORD command = static_cast<DWORD>((open ? kCmdEndlessPlayFirst : kCmdEndlessLockedFirst) + b.map - 1);
    auto* button = new CZekGuiSpriteButton();
    // Only a button that fails to initialise or to be added is deleted here.
    if (!button->InitByName(static_cast<int32_t>(command), b.x, b.y, kButtonDepth, static_cast<int32_t>(command),
                            g_pMainScene, open ? kPlayImage : kLockedImage, kButtonFlags) ||
        !m_pGuiMgr->AddControl(button, true))
      delete button;
  }
  auto* menu = new CZekGuiSpriteButton();
  if (!menu->InitByName(kCmdEndlessMenu, kMenuX, kMenuY, kButtonDepth, kCmdEndlessMenu, g_pMainScene, kMenuImage,
                        kButtonFlags) ||
      !m_pGuiMgr->AddControl(menu, true))
    delete menu;
}

bool CEndlessState::Init(int id, DWORD a, DWORD b, DWORD c) {
  // The previous cursor is put back once loading ends, whether or not the load succeeded.
  const HCURSOR before = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  const bool loaded = CGameState::Init(id, a, b, c);
  SetCursor(before);
  if (!loaded) return false;
  m_nTime = 0;
  g_nGameMode = 1;
  // A manager left from an earlier Init is deleted before the new one is made.
  delete m_pGuiMgr;
  m_pGuiMgr = new CZekGuiMgr();
  m_pGuiMgr->Init(g_GameMgr.GetMainWindow(), nullptr);
  CreateButtons();
  PlayMusicTrack(kMusicTrack, kMusicFadeMs);
  if (IsMainSceneReady() && g_pMainScene->m_pSpriteList)
    if (CZekSprite* title = g_pMainScene->m_pSpriteList->CreateSprite(1, kTitleX, kTitleY, kTitleDepth, "DoNothing", 0))
      if (!title->SetImageSet(kTitleImage, 1)) title->m_flags |= kSpriteRemove;
  Draw(1);
  PlayScreenTransition(kTransitionMs);
  ShowCursorAgain();
  return true;
}

void CEndlessState::Term() {
  CGameState::Term();
  if (IsMainSceneReady() && g_pMainScene->m_pSpriteList) g_pMainScene->m_pSpriteList->DeleteAll();
  if (m_pGuiMgr) m_pGuiMgr->RemoveAll();
  delete m_pGuiMgr;
  m_pGuiMgr = nullptr;
  Reset();
}

void CEndlessState::Reset() {
  m_nTime = 0;
  CGameState::Reset();
}

bool CEndlessState::Leave(int next) {
  if (IsMainSceneReady()) StopMusic(kMusicFadeMs);
  return CGameState::Leave(next);
}

bool CEndlessState::Update() {
  m_nTime += g_nFrameTime;
  if (m_pGuiMgr) {
    // An empty manager, for example when Init ran before the main scene was ready, gets its
    // buttons made here.
    if (m_pGuiMgr->GetCount() == 0) CreateButtons();
    m_pGuiMgr->Update();
    m_pGuiMgr->Draw(false);
  }
  return CGameState::Update();
}

bool CEndlessState::Resume(int dialog) {
  // Not redrawn while a cross-fade is pending; returning from the score dialog posts the scores
  // command.
  if (!g_bCrossFadePending) Draw(0);
  if (dialog == kStateScoreName) Post(kCmdScores, 0);
  return true;
}

bool CEndlessState::OnMouseMove(WPARAM keys, int x, int y) { return m_pGuiMgr && m_pGuiMgr->OnMouseMove(keys, x, y); }
bool CEndlessState::OnLButtonDown(WPARAM keys, int x, int y) {
  return m_pGuiMgr && m_pGuiMgr->OnLButtonDown(keys, x, y);
}
bool CEndlessState::OnLButtonUp(WPARAM keys, int x, int y) { return m_pGuiMgr && m_pGuiMgr->OnLButtonUp(keys, x, y); }

bool CEndlessState::OnKeyDown(WPARAM vk, LPARAM) {
  if (vk == VK_ESCAPE) {
    Post(kCmdEndlessMenu, 0);
    return true;
  }
  if (vk == 'U' && GetAsyncKeyState(VK_SHIFT) < 0) {
    Post(kCmdEndlessRestart, 0);
    return true;
  }
  return false;
}

bool CEndlessState::OnCommand(WORD, WORD id, LPARAM) {
  if (id >= kCmdEndlessPlayFirst && id < kCmdEndlessPlayFirst + kMaps) {
    // Example: command 205 selects casual map 5.
    g_nCurrentCasualMap = id - kCmdEndlessPlayFirst + 1;
    Post(kCmdNewGame, 0);
    return true;
  }
  if (id >= kCmdEndlessLockedFirst && id < kCmdEndlessLockedFirst + kMaps) {
    char key[32];
    // Command 304 gives the body key "EndlessLocked4".
    LockedBodyKey(id - kCmdEndlessLockedFirst + 1, key, sizeof(key));
    ShowOkBoxWithHeader("GAME_MESSAGEBOXHEADERS_MAPLOCKED", key, kBoxLayout, kTagPlainMessage);
    return true;
  }
  if (id == kCmdEndlessMenu) {
    Update();
    Post(kCmdTitle2, 0);
    return true;
  }
  if (id == kCmdEndlessScores) {
    Update();
    g_GameStateMgr.PushDialog(kStateScoreName, 0, 0, 0);
    return true;
  }
  return false;
}

bool CEndlessState::Draw(DWORD) {
  if (!IsMainSceneReady() || g_bDrawingSuspended) return false;
  CZekImage* back = MainScreenImage(kImageBackBuffer);
  CZekImage* background = MainScreenImage(kImageBackground);
  if (g_pMainScene->m_pImageSpriteList)
    g_pMainScene->m_pImageSpriteList->AddImageSprite(512, 384, "ENDLESS_SCREENS", 1, 0);
  if (m_pGuiMgr) m_pGuiMgr->Draw(true);
  if (back && back->m_pSurface) {
    if (g_pMainScene->m_pImageSpriteList) g_pMainScene->m_pImageSpriteList->DrawAll(back, background);
    if (g_pMainScene->m_pSpriteList) g_pMainScene->m_pSpriteList->DrawAll(back);
  }
  return true;
}
