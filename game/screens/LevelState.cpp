/*
 * Runs the level-choice panel, a dialog pushed over the current state, that shows one page of
 * kSlots level buttons with Previous, Next and Close buttons and paints each row's status mark and
 * flag into the panel's picture. ShowLevelDialog stores where the panel goes, Init creates the
 * panel sprite (LevelDialogLogic) and, when opened over play, a glow sprite (LevelGlowLogic), and
 * the page is built and painted. A slot click or Close sets the pending action to fade out. The
 * panel logic then fades out and posts kCmdLevelClosed, which pops the dialog and passes a chosen
 * level on to the level sign or to a save warning. The game clock saved at Init is put back at
 * Term.
 */
#include "game/screens/LevelState.h"

#include <algorithm>
#include <cstdio>

#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekGuiSpriteButton.h"
#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekImageSpriteList.h"
#include "engine/graphics/ZekLogic.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/DrawRoutines.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/app/GameState.h"
#include "game/app/GameMgr.h"
#include "game/app/GameStateMgr.h"
#include "game/app/MessageBoxes.h"
#include "game/app/SoundCues.h"
#include "game/app/StateFactory.h"
#include "game/app/User.h"
#include "game/play/LevelMgr.h"
#include "game/play/Person.h"
#include "game/playui/LevelSignMgr.h"
#include "game/app/SpriteFade.h"
#include "game/app/SpriteRoutines.h"
#include "libs/DDrawMgr/SoftDraw.h"
#include "platform/Win32Window.h"

namespace {

// Passed to every button's InitByName; kDisabledFlags is ORed on afterwards for slots whose level
// has status 0 and for a page arrow at either end.
constexpr uint32_t kButtonFlags = 0x280;
constexpr uint32_t kDisabledFlags = 0x8 | 0x4;
// Slot n's button sits at (panel x - 217, panel y - 128 + 64 * (n - 1)), so slot 1 is at y - 128
// and slot 3 at the panel's own y.
constexpr int kSlotDx = -217, kSlotDy = -128, kSlotStep = 64;
// Close sits at (x, y + 190), with Previous 200 to its left and Next 200 to its right.
constexpr int kBottomDy = 190, kPageDx = 200;
// Offsets inside the panel picture: rows start at 112 and step 64, the flag goes at hotX - 64 and
// row top + 3, the status mark at hotX + 141.
constexpr int kPaintTop = 112, kFlagDx = -64, kFlagDy = 3, kStatusDx = 141;
// Slots past level 30 get no button and cannot be chosen; LevelGlowLogic checks the same limit
// with a literal 30.
constexpr int kLastLevel = 30;
// The developer raise covers levels 1..45, which is more than the 30 this panel shows.
constexpr int kRaiseLevels = 45;
constexpr int kBoxLayout = 1;
constexpr WORD kCmdSignSubState = 43034;
constexpr LPARAM kSignAfterLevelChoice = 12;

// The top of a slot's row in the panel's picture, where its status mark is painted.
constexpr int PaintRowTop(int slot) { return kPaintTop + kSlotStep * (slot - 1); }

// Shared between ShowLevelDialog and Reset: a new panel copies these into m_nX/m_nY, and Term puts
// them back to the default.
int g_nPanelX = CLevelState::kDefaultX;
int g_nPanelY = CLevelState::kDefaultY;

int32_t Now() { return static_cast<int32_t>(g_nGameClock); }
bool Reached(int32_t now, int32_t when) { return ClockReached(now, when); }
// Posted, not sent: the command comes back through OnCommand on a later message, after the current
// handler has returned.
void Post(DWORD command, LPARAM parameter) { PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, command, parameter); }

// Page 1 holds levels 1..kSlots; page 2, slot 1 is level kSlots + 1.
int LevelOfSlot(int page, int slot) { return CLevelState::kSlots * (page - 1) + slot; }

// The level sign posts the command once it has closed.
void HandToLevelSign(WORD command, LPARAM parameter) {
  g_LevelSignMgr.SetPending(command, parameter);
  g_LevelSignMgr.Close();
}

// Panel logic states beyond the actions.
enum : uint32_t { kStateWaitShown = 21, kStateWaitClose = 41, kStateFadingOut = 42, kStateWaitPost = 43, kStateDone = 44 };

}  // namespace

// Refuses while some state is already suspended under a dialog; returns whether the panel was
// pushed.
bool ShowLevelDialog(int x, int y) {
  if (g_GameStateMgr.GetSuspendedGameState() != nullptr) return false;
  // Must come before PushDialog, because Reset (run from the constructor and Init) reads the
  // shared position.
  CLevelState::SetPanelPosition(x, y);
  if (!g_GameStateMgr.PushDialog(kStateLevel, 0, 0, 0)) {
    CLevelState::SetPanelPosition(CLevelState::kDefaultX, CLevelState::kDefaultY);
    return false;
  }
  return true;
}

void CLevelState::SetPanelPosition(int x, int y) {
  g_nPanelX = x;
  g_nPanelY = y;
}

// Level 1 gives (0 / kSlots) + 1 = page 1; level 0 gives -1 / kSlots, which truncates to 0, so
// also page 1; levels past the last page clamp to kLastPage.
int CLevelState::PageOfLevel(int level) { return std::clamp((level - 1) / kSlots + 1, kFirstPage, kLastPage); }

// Levels 1..3 get letters: level 2 gives "LEVEL_BUTTONS_LEVELB". Later levels are numbered from 4:
// level 4 gives "LEVEL_BUTTONS_LEVEL01" and level 15 gives "LEVEL_BUTTONS_LEVEL12".
void CLevelState::LevelButtonImage(int level, char* out, int size) {
  if (!out || size <= 0) return;
  if (level >= 1 && level <= 3)
    std::snprintf(out, static_cast<size_t>(size), "LEVEL_BUTTONS_LEVEL%c", static_cast<char>(level + 64));
  else
    std::snprintf(out, static_cast<size_t>(size), "LEVEL_BUTTONS_LEVEL%02i", level - 3);
}

// Status 0 counts as not open: its button is disabled, a click on it is ignored, and no flag is
// painted.
int CLevelState::LevelStatus(int level) {
  const int status = g_CurrentUser.GetLevelStatus(level);
  return status >= 0 && status <= 3 ? status : 0;
}

void CLevelState::SlotPosition(int slot, int x, int y, int* outX, int* outY) {
  if (outX) *outX = x + kSlotDx;
  if (outY) *outY = y + kSlotDy + kSlotStep * (slot - 1);
}

void CLevelState::FlagPosition(int slot, int anchorX, int* outX, int* outY) {
  if (outX) *outX = anchorX + kFlagDx;
  if (outY) *outY = PaintRowTop(slot) + kFlagDy;
}

CLevelState::CLevelState() { CLevelState::Reset(); }

CLevelState::~CLevelState() { m_gui.RemoveAll(); }

// Clears the saved clock too, which is why Init saves it again after the base Init.
void CLevelState::Reset() {
  m_nX = g_nPanelX;
  m_nY = g_nPanelY;
  m_nPage = kFirstPage;
  m_bChosen = false;
  m_bClosing = false;
  m_bFromPlay = false;
  m_nPendingAction = 0;
  m_nRaisePresses = 0;
  m_nSavedClock = 0;
  m_bClockSaved = false;
  m_gui.RemoveAll();
  CGameState::Reset();
}

// The panel's own scene when it has a sprite list, else the main scene when that is ready, else
// null; callers check for null.
CZekScene* CLevelState::GetScene() {
  if (m_scene.m_initialised && m_scene.m_pSpriteList) return &m_scene;
  return IsMainSceneReady() ? g_pMainScene : nullptr;
}

CZekSprite* CLevelState::GetPanel() {
  CZekScene* scene = GetScene();
  return scene && scene->m_pSpriteList ? scene->m_pSpriteList->FindSpriteById(kLevelPanelSpriteId) : nullptr;
}

bool CLevelState::Init(int id, DWORD a, DWORD b, DWORD c) {
  m_nSavedClock = g_nGameClock;
  m_bClockSaved = true;
  // Shows the wait cursor while the base Init loads, then puts back the cursor that was there
  // before.
  const HCURSOR before = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  const bool loaded = CGameState::Init(id, a, b, c);
  SetCursor(before);
  // Reset (run by the Init above) cleared the saved clock.
  m_nSavedClock = g_nGameClock;
  m_bClockSaved = true;
  // A failed load still leaves the clock marked as saved, so Term restores it.
  if (!loaded) return false;
  if (IsMainSceneReady()) m_scene.InitShared(g_pMainScene);
  const CGameState* below = g_GameStateMgr.GetSuspendedGameState();
  // Opened over play: the glow, the mayor and worker updates, and the hand-off to the level sign
  // all depend on this.
  m_bFromPlay = below && below->GetId() == kStatePlay;
  // The panel opens on the page that holds the current level.
  m_nPage = PageOfLevel(g_nCurrentLevel);
  m_gui.Init(g_GameMgr.GetMainWindow(), nullptr);
  if (CZekScene* scene = GetScene(); scene && scene->m_pSpriteList) {
    if (CZekSprite* panel =
            scene->m_pSpriteList->CreateSprite(kLevelPanelSpriteId, m_nX, m_nY, kLevelPanelDepth, "LevelDialogLogic", 0))
      panel->m_pLogic->Owner = this;
    // The glow starts off screen at (-100, -100) and stays hidden until its logic places it.
    if (m_bFromPlay)
      if (CZekSprite* glow =
              scene->m_pSpriteList->CreateSprite(kLevelGlowSpriteId, -100, -100, kLevelGlowDepth, "LevelGlowLogic", 0))
        glow->m_pLogic->Owner = this;
  }
  SetupPage();
  PaintPage();
  return true;
}

void CLevelState::Term() {
  // Read before Reset below clears them.
  const bool restore = m_bClockSaved;
  const DWORD clock = m_nSavedClock;
  m_gui.RemoveAll();
  // An own scene loses all its sprites; in the shared main scene only the panel and the glow are
  // removed, so the screen below keeps its sprites.
  if (CZekScene* scene = GetScene(); scene && scene != g_pMainScene && scene->m_pSpriteList)
    scene->m_pSpriteList->DeleteAll();
  else if (scene && scene->m_pSpriteList) {
    RemoveSpritesById(kLevelPanelSpriteId, true);
    if (m_bFromPlay) RemoveSpritesById(kLevelGlowSpriteId, true);
  }
  if (m_scene.m_initialised) m_scene.Term();
  CGameState::Term();
  SetPanelPosition(kDefaultX, kDefaultY);
  Reset();
  // The clock goes back to its value at Init, so the time the panel was open is not added to
  // g_nGameClock.
  if (restore) g_nGameClock = clock;
}

// The command doubles as the control id. Any control with that id is removed first, so running
// SetupPage again replaces buttons rather than adding copies.
void CLevelState::AddButton(DWORD command, int x, int y, const char* imageSet, bool disabled) {
  CZekScene* scene = GetScene();
  if (!scene) return;
  m_gui.RemoveControlById(static_cast<int32_t>(command));
  auto* button = new CZekGuiSpriteButton();
  if (!button->InitByName(static_cast<int32_t>(command), x, y, kLevelButtonDepth, static_cast<int32_t>(command), scene,
                          imageSet, kButtonFlags) ||
      !m_gui.AddControl(button, true)) {
    delete button;
    return;
  }
  if (disabled) button->m_flags |= kDisabledFlags;
}

void CLevelState::SetupPage() {
  for (int slot = 1; slot <= kSlots; ++slot) {
    const int level = LevelOfSlot(m_nPage, slot);
    m_gui.RemoveControlById(static_cast<int32_t>(kCmdLevelSlotBase) + slot);
    // The old slot button is removed before this check, so turning to a page that runs past level
    // 30 leaves those slots empty.
    if (level > kLastLevel) continue;
    char name[40];
    LevelButtonImage(level, name, sizeof(name));
    int x = 0, y = 0;
    SlotPosition(slot, m_nX, m_nY, &x, &y);
    AddButton(kCmdLevelSlotBase + static_cast<DWORD>(slot), x, y, name, LevelStatus(level) == 0);
  }
  // Once closing, Close is not made again; the panel logic removes it after the fade-out.
  if (!m_bClosing) AddButton(kCmdLevelClose, m_nX, m_nY + kBottomDy, "LEVEL_BUTTONS_CLOSE", false);
  AddButton(kCmdLevelPrevious, m_nX - kPageDx, m_nY + kBottomDy, "LEVEL_BUTTONS_PREVIOUS", m_nPage <= kFirstPage);
  AddButton(kCmdLevelNext, m_nX + kPageDx, m_nY + kBottomDy, "LEVEL_BUTTONS_NEXT", m_nPage >= kLastPage);
}

// Frame 1 of LEVEL_DIALOG is the shown picture and frame 0 its clean copy. Frame 1 is first copied
// back from frame 0, so the marks of the previous page vanish.
void CLevelState::PaintPage() {
  CZekScene* scene = GetScene();
  if (!scene || !scene->m_pImageSetMgr) return;
  CZekFrameImage* panel = scene->m_pImageSetMgr->FindFrame("LEVEL_DIALOG", 1);
  CZekFrameImage* clean = scene->m_pImageSetMgr->FindFrame("LEVEL_DIALOG", 0);
  if (!panel || !clean || !panel->m_pSurface) return;
  CopyFrameImageWithAlpha(panel, clean, false, false);
  const int a = panel->m_hotX;
  for (int slot = 1; slot <= kSlots; ++slot) {
    const int level = LevelOfSlot(m_nPage, slot);
    // Slot 2's row top is 112 + 64 = 176, so its flag goes at (hotX - 64, 179) and its status mark
    // at (hotX + 141, 176).
    const int y = PaintRowTop(slot);
    const int status = LevelStatus(level);
    if (status > 0) {
      CZekFrameImage* flag = scene->m_pImageSetMgr->FindFrame("LEVEL_FLAGS", level);
      // A level with no flag frame of its own uses LEVEL_FLAGS frame 0.
      if (!flag) flag = scene->m_pImageSetMgr->FindFrame("LEVEL_FLAGS", 0);
      int x = 0, flagY = 0;
      FlagPosition(slot, a, &x, &flagY);
      if (flag) BlitFrameImageAt(panel, flag, x, flagY);
    }
    if (CZekFrameImage* mark = scene->m_pImageSetMgr->FindFrame("LEVEL_STATUS", status))
      BlitFrameImageAt(panel, mark, a + kStatusDx, y);
  }
}

// Runs once; the pending fade-out is what LevelDialogLogic checks each frame to start closing.
void CLevelState::StartClosing() {
  if (m_bClosing) return;
  m_bClosing = true;
  for (CZekGuiCtrl* c = m_gui.GetFirst(); c; c = m_gui.GetNext()) c->m_flags |= 0x2000;
  m_nPendingAction = kPanelFadeOut;
}

// The panel's m_alpha runs 255 when invisible to 0 when fully shown. Alpha 255 gives opacity 0 and
// 100 percent (no darkening); alpha 0 gives kDimPercent.
int CLevelState::DimPercent(int panelAlpha) {
  const int opacity = 255 - std::clamp(panelAlpha, 0, 255);
  return 100 - (100 - kDimPercent) * opacity / 255;
}

void CLevelState::DimBehind(CZekImage* back) {
  // A modal panel darkens what it stands over as the other dialogs do, in step with its own fade, so the
  // screen below reads as out of reach. Only the frame's back buffer is darkened: the background it is
  // rebuilt from stays clean for the frames after the panel closes.
  CZekSprite* panel = GetPanel();
  if (!back || !back->m_pSurface || !panel || (panel->m_drawFlags & kDrawHidden)) return;
  const int percent = DimPercent(panel->m_alpha);
  // Darkening to 97 percent or more is skipped as too slight to draw.
  if (percent < 97) Fade(back->m_pSurface, percent, nullptr);
}

void CLevelState::RemoveCloseControl() { m_gui.RemoveControlById(kCmdLevelClose); }

// Always returns true. The main scene's sprites are updated separately only when the panel has its
// own scene, so they are not updated twice.
bool CLevelState::Update() {
  m_gui.Update();
  m_gui.Draw(false);
  if (m_bFromPlay) {
    g_Mayor.Update();
    g_Worker.Update();
  }
  if (!IsMainSceneReady() || g_bDrawingSuspended) return true;
  CZekScene* scene = GetScene();
  if (m_bFromPlay && g_pMainScene->m_pSpriteList && scene != g_pMainScene) g_pMainScene->m_pSpriteList->Update(true);
  if (scene && scene->m_pSpriteList) scene->m_pSpriteList->Update(true);
  ShowFrame();
  return true;
}

// Draws the screen below, darkens it, then draws the panel's own scene over the darkening so it
// stays bright.
void CLevelState::ShowFrame() {
  CZekScene* scene = GetScene();
  CZekImage* back = MainScreenImage(kImageBackBuffer);
  CZekImage* background = MainScreenImage(kImageBackground);
  if (back) {
    if (g_pMainScene->m_pImageSpriteList) g_pMainScene->m_pImageSpriteList->DrawAll(back, background);
    if (g_pMainScene->m_pSpriteList) g_pMainScene->m_pSpriteList->DrawAll(back);
    DimBehind(back);
    if (scene && scene != g_pMainScene && scene->m_pSpriteList) scene->m_pSpriteList->DrawAll(back);
  }
  PresentMainScreen();
  // After presenting, the back buffer is refilled from the background, so the next frame starts
  // clean.
  if (back && background && background->m_pSurface) back->BltFastRect(background, &back->m_rect);
}

bool CLevelState::Present() {
  // The window is painted again between frames, also while the game is not the active program and runs
  // none (another window lay over it): the screen as the frames show it, the panel over the darkened
  // screen. The window's own repaint would show the screen below bright and without the panel.
  if (!IsMainSceneReady() || g_bDrawingSuspended) return false;
  ShowFrame();
  return true;
}

// Once closing starts, mouse input no longer reaches the buttons.
bool CLevelState::OnMouseMove(WPARAM keys, int x, int y) { return !m_bClosing && m_gui.OnMouseMove(keys, x, y); }
bool CLevelState::OnLButtonDown(WPARAM keys, int x, int y) { return !m_bClosing && m_gui.OnLButtonDown(keys, x, y); }
bool CLevelState::OnLButtonUp(WPARAM keys, int x, int y) { return !m_bClosing && m_gui.OnLButtonUp(keys, x, y); }

bool CLevelState::OnKeyDown(WPARAM vk, LPARAM) {
  if (m_bClosing) return false;
  if (vk == VK_ESCAPE || vk == VK_RETURN) {
    // Escape and Return post Close instead of closing here, so they go through OnCommand like a
    // click on Close.
    Post(kCmdLevelClose, 0);
    return true;
  }
  return false;
}

bool CLevelState::OnCommand(WORD, WORD id, LPARAM) {
  if (id > kCmdLevelSlotBase && id <= kCmdLevelSlotBase + kSlots) {
    const int level = LevelOfSlot(m_nPage, id - static_cast<int>(kCmdLevelSlotBase));
    // An ignored slot click still counts as handled.
    if (m_bClosing || level > kLastLevel || LevelStatus(level) == 0) return true;
    m_bChosen = true;
    g_nCurrentLevel = level;
    g_nSelectedLevel = level;
    // StartClosing runs now; when the posted Close arrives, StartClosing sees m_bClosing and does
    // nothing.
    Post(kCmdLevelClose, 0);
    StartClosing();
    return true;
  }
  switch (id) {
    case kCmdLevelNext:
    case kCmdLevelPrevious: {
      const int page = m_nPage + (id == kCmdLevelNext ? 1 : -1);
      if (m_bClosing || page < kFirstPage || page > kLastPage) return true;
      m_nPage = page;
      SetupPage();
      PaintPage();
      return true;
    }
    case kCmdLevelClose:
      StartClosing();
      return true;
    case kCmdLevelClosed: {
      const bool chosen = m_bChosen;
      const bool toSign = m_bFromPlay && g_LevelSignMgr.IsShowing();
      g_GameStateMgr.PopDialog();
      // The dialog is gone from here on.
      if (!chosen) return true;
      // Over play with the level sign showing, the sign takes the choice once it has closed;
      // otherwise the player gets a yes/no warning about saving, tagged kTagLevelSaveWarning.
      if (toSign)
        HandToLevelSign(kCmdSignSubState, kSignAfterLevelChoice);
      else
        ShowYesNoBoxWithTitle("ZIS_SAVE_GAME_WARNING_TITLE", "ZIS_SAVE_GAME_WARNING_BODY", kBoxLayout,
                              kTagLevelSaveWarning);
      return true;
    }
    case kCmdLevelRaiseAll:
      // A developer aid: it acts only in the command-line developer mode.
      if (++m_nRaisePresses == kRaisePresses && g_bDeveloperMode) {
        for (int level = 1; level <= kRaiseLevels; ++level) g_CurrentUser.RaiseLevelStatus(level, 2);
        PlaySoundCheat();
        SetupPage();
        PaintPage();
      }
      return true;
    default:
      return false;
  }
}

bool CLevelState::OnScreenChange() {
  const bool recreated = CGameState::OnScreenChange();
  // The status marks are painted into the panel picture again after the base handler.
  PaintPage();
  return recreated;
}

bool CLevelState::Draw(DWORD) {
  // The suspended state is drawn first with argument 1, so the panel's scene is drawn over it.
  if (CGameState* below = g_GameStateMgr.GetSuspendedGameState(); below && below != this) below->Draw(1);
  CGameState::Draw(0);
  if (!IsMainSceneReady() || g_bDrawingSuspended) return true;
  m_gui.Draw(true);
  CZekImage* back = MainScreenImage(kImageBackBuffer);
  CZekScene* scene = GetScene();
  if (back && scene && scene != g_pMainScene && scene->m_pSpriteList) scene->m_pSpriteList->DrawAll(back);
  return true;
}

// --- Logics ---------------------------------------------------------------------------------------

uint32_t LevelDialogLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  auto* dialog = static_cast<CLevelState*>(l->Owner);
  const int32_t now = Now();
  if (!dialog) {
    s->m_flags |= kSpriteRemove;
    return 1;
  }
  if (l->m_state == 0) {
    s->m_x = dialog->GetX();
    s->m_y = dialog->GetY();
    s->SetImageSet("LEVEL_DIALOG", 1);
    s->m_drawFlags |= kDrawAlpha;
    s->m_alpha = 255;
    l->Time[0] = now;
    l->Time[1] = ClockAdd(now, CLevelState::kFadeMs);
    // A pending action already set, such as a fade-out, is not overwritten.
    if (dialog->GetPendingAction() == 0) dialog->SetPendingAction(kPanelFadeIn);
    l->m_state = kPanelFadeIn;
  }
  // A close request is taken up from any earlier state, fade-in included.
  if (dialog->GetPendingAction() == kPanelFadeOut && l->m_state < kStateWaitClose) {
    l->Time[2] = ClockAdd(now, CLevelState::kCloseWaitMs);
    l->m_state = kStateWaitClose;
  }
  switch (l->m_state) {
    case kPanelFadeIn:
      s->m_alpha = static_cast<uint8_t>(ClockInterpolate(l->Time[0], l->Time[1], 255, 0, now));
      if (Reached(now, l->Time[1])) {
        l->Time[2] = ClockAdd(now, CLevelState::kShownWaitMs);
        l->m_state = kStateWaitShown;
      }
      break;
    case kStateWaitShown:
      if (Reached(now, l->Time[2])) {
        dialog->SetPendingAction(kPanelShown);
        l->m_state = kPanelShown;
      }
      break;
    case kStateWaitClose:
      if (Reached(now, l->Time[2])) {
        PlaySoundCue("GAME_HOUSE_MAILFADEOUT");
        l->Time[0] = now;
        l->Time[1] = ClockAdd(now, CLevelState::kFadeMs);
        l->m_state = kStateFadingOut;
      }
      break;
    case kStateFadingOut:
      s->m_alpha = static_cast<uint8_t>(ClockInterpolate(l->Time[0], l->Time[1], 0, 255, now));
      if (Reached(now, l->Time[1])) {
        s->m_drawFlags |= kDrawHidden;
        dialog->RemoveCloseControl();
        l->Time[2] = ClockAdd(now, CLevelState::kPostWaitMs);
        l->m_state = kStateWaitPost;
      }
      break;
    case kStateWaitPost:
      if (Reached(now, l->Time[2])) {
        Post(kCmdLevelClosed, 0);
        l->m_state = kStateDone;
      }
      break;
    default:
      break;
  }
  return 1;
}

// Follows the current level's button while it is on the shown page, with the panel's alpha, so it
// fades with the panel. It hides otherwise and removes itself once the dialog or the panel is
// gone.
uint32_t LevelGlowLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  auto* dialog = static_cast<CLevelState*>(l->Owner);
  CZekSprite* panel = dialog ? dialog->GetPanel() : nullptr;
  if (!dialog || !panel) {
    s->m_flags |= kSpriteRemove;
    return 1;
  }
  if (l->m_state == 0) {
    s->SetImageSet("LEVEL_GLOW", 1);
    s->SetAnimation("GAME_CYCLE100", false);
    s->m_drawFlags |= kDrawHidden;
    l->m_state = 1;
    return 1;
  }
  const int level = g_nCurrentLevel;
  if (level < 1 || level > 30 || CLevelState::PageOfLevel(level) != dialog->GetPage()) {
    s->m_drawFlags |= kDrawHidden;
    return 1;
  }
  int x = 0, y = 0;
  // Level kSlots + 2 gives (kSlots + 1) % kSlots + 1 = slot 2.
  CLevelState::SlotPosition((level - 1) % CLevelState::kSlots + 1, dialog->GetX(), dialog->GetY(), &x, &y);
  s->m_x = x;
  s->m_y = y;
  s->m_drawFlags = (s->m_drawFlags & ~kDrawHidden) | kDrawAlpha;
  s->m_alpha = panel->m_alpha;
  spritefade::RunAnimation(s);
  return 1;
}
