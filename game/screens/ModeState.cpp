/*
 * Runs the mode-select dialog on the shared message-box layer. Init picks the picture frame from
 * the game mode and empties the request's text, then CreateButtons lays out zero to three buttons
 * whose commands come from ButtonCommands and whose x comes from ButtonX. OnCommand pops the
 * dialog before it posts what each choice leads to. Escape and Backspace pop it with nothing
 * posted.
 */
#include "game/screens/ModeState.h"

#include <cstdio>

#include "engine/graphics/ZekScene.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameStateMgr.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/SaveGame.h"
#include "game/app/StateFactory.h"
#include "game/app/User.h"
#include "game/play/LevelMgr.h"
#include "game/screens/DialogLayer.h"
#include "game/screens/GameButton.h"
#include "game/screens/TitleState.h"
#include "platform/Win32Window.h"

namespace {

// Any command other than the first three, kCmdModeCasualScores included, gets the high-scores
// images.
const char* ButtonImageSet(DWORD command) {
  switch (command) {
    case kCmdModeContinue:
      return "MODE_BUTTONS_CONTINUE";
    case kCmdModeSelectLevel:
      return "MODE_BUTTONS_SELECTLEVEL";
    case kCmdModeNewCasual:
      return "MODE_BUTTONS_NEWENDLESS";
    default:
      return "MODE_BUTTONS_HIGHSCORES";
  }
}

// The message is posted, not sent, so it is handled after the current handler returns, when the
// dialog has already been popped.
void Post(DWORD command, LPARAM parameter) {
  PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, command, parameter);
}

}  // namespace

// A suspended state means a dialog already covers a screen, so nothing opens. The dim flag is set
// before the push so that the dialog opening during the push finds it.
bool ShowModeSelect(bool dimBehind) {
  if (g_GameStateMgr.GetSuspendedState()) return false;
  g_MessageBoxRequest.dimBehind = dimBehind;
  return g_GameStateMgr.PushDialog(kStateMode, 0, 0, 0);
}

bool CModeState::Init(int id, DWORD a, DWORD b, DWORD c) {
  g_bDrawingContents = false;
  // The mode's own folder (MODE) holds the pictures; the state layer loads it in InitDialog.
  std::snprintf(m_szImageSet, sizeof(m_szImageSet), "%s", "MODE_MESSAGEBOXES");
  // Mode 0 uses frame 1 and mode 1 uses frame 2 of the set.
  m_nFrame = static_cast<int>(g_nGameMode) + 1;
  // No header, body or tag from an earlier request carries into this dialog.
  g_MessageBoxRequest.header[0] = 0;
  g_MessageBoxRequest.body[0] = 0;
  g_MessageBoxRequest.resultTag = 0;
  return InitDialog(id, a, b, c);
}

// out must hold kMaxButtons entries. Career gives zero to two commands: with no save and a last
// open level of 0 it gives none, so no button shows. Casual always gives at least two: with no
// save it gives NewCasual and CasualScores.
int CModeState::ButtonCommands(DWORD* out) {
  int n = 0;
  if (g_nGameMode == 0) {
    if (g_SavedGames.SaveGameExists(0)) out[n++] = kCmdModeContinue;
    if (g_CurrentUser.GetLastOpenLevel() >= 1) out[n++] = kCmdModeSelectLevel;
  } else {
    if (g_SavedGames.SaveGameExists(1)) out[n++] = kCmdModeContinue;
    out[n++] = kCmdModeNewCasual;
    out[n++] = kCmdModeCasualScores;
  }
  return n;
}

// With centre 512, two buttons stand at 437 and 587, and three at 377, 512 and 647.
int CModeState::ButtonX(int centre, int i, int n) {
  if (n == 2) return centre - kStep / 2 + i * kStep;
  if (n == 3) return centre - kStepOfThree + i * kStepOfThree;
  // One button stands at the centre.
  return centre;
}

void CModeState::CreateButtons() {
  // The old controls are removed and the manager is set up again, so a second call replaces the
  // row instead of adding to it.
  m_guiMgr.RemoveAll();
  m_guiMgr.Init(g_GameMgr.GetMainWindow(), nullptr);
  g_bDrawingContents = false;
  DWORD commands[kMaxButtons];
  const int n = ButtonCommands(commands);
  const int centre = m_nDialogLeft + m_nDialogHalfWidth;
  const int y = m_nDialogTop + m_nDialogHalfHeight + kButtonsBelowCentre;
  for (int i = 0; i < n; ++i) {
    auto* button = new CGameButton();
    // A button that fails to load or to be added is deleted here. An added one is left to the
    // manager.
    if (!button->InitByName(static_cast<int32_t>(commands[i]), ButtonX(centre, i, n), y,
                            static_cast<int32_t>(commands[i]), g_pMainScene, ButtonImageSet(commands[i]), 0,
                            kGuiHoverable | kGuiKeepHover) ||
        !m_guiMgr.AddControl(button, true))
      delete button;
  }
  // This flag is set even when n is 0 or every button failed.
  m_bButtonsCreated = true;
}

// The plain contents path is used, so no header or body is drawn.
bool CModeState::DrawContents(bool full) { return DrawPlainContents(full); }

// Each choice closes the dialog before it posts: nothing of it is touched after PopDialog.
bool CModeState::OnCommand(WORD, WORD id, LPARAM) {
  // Unknown ids return false before anything is updated or closed.
  switch (id) {
    case kCmdModeContinue:
    case kCmdModeSelectLevel:
    case kCmdModeNewCasual:
    case kCmdModeCasualScores:
      break;
    default:
      return false;
  }
  Update();
  g_GameStateMgr.PopDialog();
  switch (id) {
    case kCmdModeContinue:
      Post(kCmdTitleContinue, 0);
      break;
    case kCmdModeSelectLevel:
      // The profile's last open level becomes both the selected and the current level before the
      // level dialog is asked for through kCmdPushDialog.
      g_CurrentUser.GlobeSelectLevel = 1;
      g_nSelectedLevel = g_CurrentUser.GetLastOpenLevel();
      g_nCurrentLevel = g_nSelectedLevel;
      Post(kCmdPushDialog, kStateLevel);
      break;
    case kCmdModeNewCasual:
      // When a casual save exists, the save warning is posted instead of the direct change to the
      // endless state.
      if (g_SavedGames.SaveGameExists(1))
        Post(kCmdSaveWarning, 0);
      else
        Post(kCmdChangeState, kStateEndless);
      break;
    default:
      // Only kCmdModeCasualScores reaches this branch, because the first switch filtered out every
      // other id.
      Post(kCmdCasualScores, 0);
      break;
  }
  return true;
}

bool CModeState::OnKeyDown(WPARAM vk, LPARAM) {
  // Every other key, Enter included, returns false and does nothing here.
  if (vk != VK_ESCAPE && vk != VK_BACK) return false;
  g_GameStateMgr.PopDialog();
  return true;
}
