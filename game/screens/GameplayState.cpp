/*
 * Runs the gameplay help dialog. ShowGameplayHelp pushes it over the current state, and Init
 * resets it to page 1 with the mode's page count and loads that page's picture. CreateButtons lays
 * Previous, Resume and Next along the dialog's bottom edge. Each page turn goes through TurnPage,
 * which lays the dialog out again without dimming and rebuilds the buttons so their disabled state
 * fits the new page. The page number and page count live in globals rather than in the state, and
 * closing pops the dialog before posting the help-ended command with the closing command as its
 * parameter.
 */
#include "game/screens/GameplayState.h"

#include <cstdio>

#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekScene.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameStateMgr.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/SoundCues.h"
#include "game/app/StateFactory.h"
#include "game/screens/DialogLayer.h"
#include "game/screens/GameButton.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

// Kept global rather than in the state; Init puts it back to 1 on every opening, and TurnPage
// moves it within 1 and g_nGameplayHelpPages.
int g_nGameplayHelpPage = 1;
int g_nGameplayHelpPages = CGameplayState::kCareerPages;
bool g_bGameplayHelpSeen = false;

namespace {

constexpr const char kTipsSet[] = "GAME_TIPS";
constexpr const char kTipsFolder[] = "GAME_IMAGES_TIPS";

// Frame of pages 1 to 22: the first eight show their own number.
constexpr int kPageFrames[CGameplayState::kCareerPages] = {1,  2,  3,  4,  5,  6,  7,  8,  21, 16, 17,
                                                           15, 9,  10, 11, 18, 12, 13, 19, 20, 14, 22};

}  // namespace

bool ShowGameplayHelp(bool dimBehind) {
  if (g_GameStateMgr.GetSuspendedState()) return false;
  g_MessageBoxRequest.dimBehind = dimBehind;
  return g_GameStateMgr.PushDialog(kStateGameplay, 0, 0, 0);
}

// Pages are 1-based: page 9 gives table entry 8, frame 21, and page 13 gives frame 9; 0 and
// anything past 22 give frame 0.
int CGameplayState::PageFrame(int page) {
  return page >= 1 && page <= kCareerPages ? kPageFrames[page - 1] : 0;
}

void CGameplayState::LoadPage() {
  m_nFrame = PageFrame(g_nGameplayHelpPage);
  CZekImageSetMgr* sets = g_pMainScene ? g_pMainScene->m_pImageSetMgr : nullptr;
  if (!sets) return;
  // The pages are marked to be left out when their folder loads: each comes in when first shown.
  LoadDialogImageSet(kTipsSet, kTipsFolder);
  // Leaves when the set is absent or the frame is already present, so the wait cursor and the
  // frame load happen only on a page's first showing.
  if (!sets->PeekSet(kTipsSet) || sets->PeekFrame(kTipsSet, m_nFrame)) return;
  // The previous cursor is put back as soon as the load returns.
  HCURSOR before = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  sets->LoadFrame(kTipsSet, m_nFrame, GetMainArchive(), kTipsFolder);
  SetCursor(before);
}

bool CGameplayState::Init(int id, DWORD a, DWORD b, DWORD c) {
  g_bDrawingContents = false;
  g_bGameplayHelpSeen = true;
  g_nGameplayHelpPage = 1;
  // Mode 0 gets 22 pages and any other mode 21, so Next is disabled one page earlier outside mode
  // 0.
  g_nGameplayHelpPages = PageCount(static_cast<int>(g_nGameMode));
  std::snprintf(m_szImageSet, sizeof(m_szImageSet), "%s", kTipsSet);
  LoadPage();
  // Written into the shared request before InitDialog so the dialog is laid out with this vertical
  // offset.
  g_MessageBoxRequest.dialogOffsetY = kOffsetY;
  m_nEnterCommand = kCmdOk;
  m_nEscapeCommand = kCmdCancel;
  const bool opened = InitDialog(id, a, b, c);
  // Set at opening as well as on each turn, so GetTurnTime is never left at 0 once the help is
  // shown.
  m_nTurnTime = timeGetTime();
  PlaySoundGameplayTip();
  return opened;
}

void CGameplayState::CreateButtons() {
  // CreateButtons runs again on every page turn, so the previous page's buttons are removed before
  // new ones are made.
  m_guiMgr.RemoveAll();
  m_guiMgr.Init(g_GameMgr.GetMainWindow(), nullptr);
  g_bDrawingContents = false;
  // Resume sits on the dialog's horizontal centre, 36 pixels above its bottom; Next is 155 to the
  // right and Previous 155 to the left.
  const int x = m_nDialogLeft + m_nDialogHalfWidth;
  const int y = m_nDialogTop + m_nDialogHeight - kButtonsAboveBottom;
  struct Row {
    int32_t id;
    const char* imageSet;
    DWORD command;
    int x;
    bool disabled;
  };
  const Row rows[] = {
      {kHelpResumeId, "GAME_BUTTONS_TIPS_RESUME", kCmdOk, x, false},
      {kHelpNextId, "GAME_BUTTONS_TIPS_NEXT", kCmdHelpNext, x + kButtonSpacing,
       g_nGameplayHelpPage >= g_nGameplayHelpPages},
      {kHelpPreviousId, "GAME_BUTTONS_TIPS_PREVIOUS", kCmdHelpPrevious, x - kButtonSpacing, g_nGameplayHelpPage <= 1},
  };
  for (const Row& row : rows) {
    auto* button = new CGameButton();
    // A button is kept only when it initialises and the manager accepts it; otherwise it is
    // deleted here, and its disabled flag is set only after it was added.
    if (button->InitByName(row.id, row.x, y, static_cast<int32_t>(row.command), g_pMainScene, row.imageSet, 0,
                           kGuiHoverable | kGuiKeepHover) &&
        m_guiMgr.AddControl(button, true)) {
      if (row.disabled) button->m_flags |= kGuiDisabled;
    } else {
      delete button;
    }
  }
  m_bButtonsCreated = true;
}

bool CGameplayState::DrawContents(bool full) { return DrawPlainContents(full); }

void CGameplayState::TurnPage(DWORD command) {
  const bool back = command == kCmdHelpPrevious;
  // At either end the turn is refused with a bad-click sound, and the page, the layout and the
  // turn time stay as they were.
  if ((back && g_nGameplayHelpPage <= 1) || (!back && g_nGameplayHelpPage >= g_nGameplayHelpPages)) {
    PlaySoundBadClick();
    return;
  }
  g_nGameplayHelpPage += back ? -1 : 1;
  g_nDialogResult = command;
  Update();
  LoadPage();
  // The new page over the old one, without darkening the screen behind again.
  const bool dim = g_MessageBoxRequest.dimBehind;
  g_MessageBoxRequest.dimBehind = false;
  const bool laidOut = LayoutDialog(false);
  g_MessageBoxRequest.dimBehind = dim;
  // Rebuilt after the layout so the buttons use the new dialog rectangle and the disabled state of
  // the new page.
  CreateButtons();
  // When the layout fails, the page number has still moved but nothing is drawn or presented.
  if (laidOut) {
    g_bDrawingContents = true;
    m_guiMgr.Draw(true);
    g_bDrawingContents = false;
    PresentDialog(true);
  }
  m_nTurnTime = timeGetTime();
  PlaySoundGameplayTipNext();
}

// Closing destroys this state: nothing of it is touched after PopDialog.
bool CGameplayState::OnCommand(WORD, WORD id, LPARAM) {
  if (id == kCmdHelpPrevious || id == kCmdHelpNext) {
    TurnPage(id);
    return true;
  }
  if (id != kCmdOk && id != kCmdCancel) return false;
  g_nDialogResult = id;
  Update();
  g_bDrawingContents = true;
  m_guiMgr.Draw(true);
  g_bDrawingContents = false;
  // The suspended state underneath is redrawn before the pop, so the screen behind is painted
  // again as the dialog closes.
  if (CGameState* below = g_GameStateMgr.GetSuspendedGameState()) below->Draw(1);
  // The command is copied to a local so the posted parameter (42032 or 42033) does not depend on
  // the state after PopDialog.
  const DWORD result = id;
  g_GameStateMgr.PopDialog();
  PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, kCmdHelpEnded, static_cast<LPARAM>(result));
  return true;
}

bool CGameplayState::OnKeyDown(WPARAM vk, LPARAM) {
  // Escape posts the same OK command as Enter and Space, so every closing key leads to the OK path
  // in OnCommand.
  if (vk != VK_RETURN && vk != VK_SPACE && vk != VK_ESCAPE) return false;
  PostDialogCommand(kCmdOk);
  return true;
}
