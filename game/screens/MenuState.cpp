/*
 * Builds the in-game menu on top of the message-box dialog. Init picks frame 3 of the message-box
 * images, moves the dialog 50 pixels up and makes Enter and Escape both resume, then hands over to
 * the base InitDialog. DrawContents skips the header and body and goes through DrawPlainContents,
 * whose FinishDraw calls CreateButtons. Each button carries its command as its id, and OnCommand
 * closes the dialog and posts 42053 with the choice.
 */
#include "game/screens/MenuState.h"

#include <cstdio>

#include "engine/graphics/ZekScene.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameStateMgr.h"
#include "game/app/MessageBoxRequest.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStateFlags.h"
#include "game/screens/DialogLayer.h"
#include "game/screens/GameButton.h"
#include "platform/Win32Window.h"

namespace {

// One row of the menu: its image set, the command it carries, whether it appears only in career
// mode (g_nGameMode 0), and whether it is disabled while RestartLocked holds.
struct MenuButton {
  const char* imageSet;
  DWORD command;
  bool careerOnly;
  bool lockedAtStart;
};
constexpr MenuButton kMenuButtons[] = {
    {.imageSet = "GAME_BUTTONS_INGAMEMENU_RESUME", .command = kCmdMenuResume, .careerOnly = false, .lockedAtStart = false},
    {.imageSet = "GAME_BUTTONS_INGAMEMENU_QUITSAVE", .command = kCmdMenuQuitSave, .careerOnly = false, .lockedAtStart = false},
    {.imageSet = "GAME_BUTTONS_INGAMEMENU_RESTART", .command = kCmdMenuRestart, .careerOnly = false, .lockedAtStart = true},
    {.imageSet = "GAME_BUTTONS_INGAMEMENU_PASSPORT", .command = kCmdMenuPassport, .careerOnly = true, .lockedAtStart = true},
    {.imageSet = "GAME_BUTTONS_INGAMEMENU_OPTIONS", .command = kCmdMenuOptions, .careerOnly = false, .lockedAtStart = false},
    {.imageSet = "GAME_BUTTONS_INGAMEMENU_HELP", .command = kCmdMenuHelp, .careerOnly = false, .lockedAtStart = false},
};

// Every command OnCommand accepts. 42048 and 42049 have no row in the table above but still close
// the menu.
constexpr DWORD kTakenCommands[] = {kCmdMenuEndLevel, kCmdMenuClose,     kCmdMenuHelp,    kCmdMenuOptions, kCmdMenuResume,
                                    kCmdMenuQuitSave, kCmdMenuClearTips, kCmdMenuRestart, kCmdMenuPassport};

}  // namespace

bool CMenuState::Init(int id, DWORD a, DWORD b, DWORD c) {
  g_bDrawingContents = false;
  std::snprintf(m_szImageSet, sizeof(m_szImageSet), "%s", "GAME_MESSAGEBOXES");
  LoadDialogImageSet(m_szImageSet, "GAME_IMAGES_MESSAGEBOXES");
  m_nFrame = kFrame;
  g_MessageBoxRequest.dialogOffsetY = kOffsetY;
  m_nEnterCommand = kCmdMenuResume;
  m_nEscapeCommand = kCmdMenuResume;
  return InitDialog(id, a, b, c);
}

bool CMenuState::RestartLocked() { return g_bGameStartFlag != 0 && g_nPlayStateValue != kSubPlaying; }

bool CMenuState::TakesCommand(DWORD command) {
  for (DWORD taken : kTakenCommands)
    if (taken == command) return true;
  return false;
}

void CMenuState::CreateButtons() {
  // Rebuilt from nothing on each call, because the base draw path runs FinishDraw, and so this
  // method, on every Draw.
  m_guiMgr.RemoveAll();
  m_guiMgr.Init(g_GameMgr.GetMainWindow(), nullptr);
  g_bDrawingContents = false;
  const bool career = g_nGameMode == 0;
  const bool locked = RestartLocked();
  const int x = m_nDialogLeft + m_nDialogHalfWidth;
  // In casual mode the passport row is skipped, so the column of five starts 20 pixels lower. For
  // example, career starts at top+120 and casual at top+140, with rows 43 pixels apart.
  int y = m_nDialogTop + kFirstButtonY + (career ? 0 : kCasualExtraY);
  for (const MenuButton& row : kMenuButtons) {
    if (row.careerOnly && !career) continue;
    auto* button = new CGameButton();
    if (button->InitByName(static_cast<int32_t>(row.command), x, y, static_cast<int32_t>(row.command), g_pMainScene,
                           row.imageSet, 0, kGuiHoverable | kGuiKeepHover) &&
        m_guiMgr.AddControl(button, true)) {
      // Restart and passport are added but disabled rather than hidden, so the column keeps its
      // shape.
      if (row.lockedAtStart && locked) button->m_flags |= kGuiDisabled;
    } else {
      // A button that fails to load or to join the manager is deleted. Its slot still advances
      // below, so a gap is left where it would be.
      delete button;
    }
    y += kButtonStep;
  }
  m_bButtonsCreated = true;
}

bool CMenuState::DrawContents(bool full) { return DrawPlainContents(full); }

// Closing destroys this state: nothing of it is touched after PopDialog.
bool CMenuState::OnCommand(WORD, WORD id, LPARAM) {
  if (!TakesCommand(id)) return false;
  g_nDialogResult = id;
  // Update draws and presents the buttons once more before the menu is taken down.
  Update();
  // These three return to play, so the play screen is redrawn at once. The others leave a snapshot
  // of the menu layer for the next dialog's fade-in to blend out.
  if (id == kCmdMenuResume || id == kCmdMenuClearTips || id == kCmdMenuPassport) {
    if (CGameState* below = g_GameStateMgr.GetSuspendedGameState()) below->Draw(1);
  } else {
    TakeCrossFadeSnapshot();
  }
  const DWORD result = id;
  g_GameStateMgr.PopDialog();
  PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, kCmdMenuEnded, static_cast<LPARAM>(result));
  return true;
}
