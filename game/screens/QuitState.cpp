/*
 * Runs the quit dialog. OpenQuitDialog fills the shared message box request with the localised
 * quit text and pushes the state. Init picks the frame and sets the choice to resume.
 * CreateButtons measures where the body text ends and lays a column of buttons under it. OnCommand
 * records the command in g_nDialogResult and the matching choice in g_nQuitDialogChoice, then pops
 * the dialog.
 */
#include "game/screens/QuitState.h"

#include <algorithm>
#include <cstdio>

#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekText.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameStateMgr.h"
#include "game/app/LocText.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/StateFactory.h"
#include "game/app/TextDrawRequest.h"
#include "game/play/PlayState.h"
#include "game/screens/DialogLayer.h"
#include "game/screens/GameButton.h"
#include "platform/Win32Window.h"

// Written only by OpenQuitDialog, and only when its push is not refused.
int g_nQuitDialogCaller = 0;

namespace {

// One button of the column: its image set, the command it sends (also its control id), and whether
// it shows only in career mode (g_nGameMode 0).
struct QuitButton {
  const char* imageSet;
  DWORD command;
  bool careerOnly;
};
// Listed in column order, top to bottom; outside career the first row is skipped, which leaves
// three buttons.
constexpr QuitButton kQuitButtons[] = {
    {.imageSet = "QUIT_BUTTONS_QUITTOMAP", .command = kCmdQuitToMap, .careerOnly = true},
    {.imageSet = "QUIT_BUTTONS_QUITTOTITLE", .command = kCmdQuitToTitle, .careerOnly = false},
    {.imageSet = "QUIT_BUTTONS_QUITTODESKTOP", .command = kCmdQuitToDesktop, .careerOnly = false},
    {.imageSet = "QUIT_BUTTONS_RESUMEGAME", .command = kCmdCancel, .careerOnly = false},
};

// Any command not listed here maps to resume, kCmdCancel included.
int ChoiceOf(DWORD command) {
  switch (command) {
    case kCmdQuitToMap:
      return kQuitToMap;
    case kCmdQuitToTitle:
      return kQuitToTitle;
    case kCmdQuitToDesktop:
      return kQuitToDesktop;
    default:
      return kQuitResume;
  }
}

}  // namespace

bool OpenQuitDialog(int callerFlag) {
  if (g_GameStateMgr.GetSuspendedState() != nullptr) return false;
  g_nQuitDialogCaller = callerFlag;
  ResetMessageBoxRequest();
  // With a missing key the body stays empty, and MeasureBodyBottom then puts the buttons below the
  // band's top.
  GetLocText("ZIS_MSG_QUIT", g_MessageBoxRequest.body, kMessageBoxKeyBodyMax + 1, "");
  g_MessageBoxRequest.bodyOffsetY = CQuitState::kBodyOffsetY;
  return g_GameStateMgr.PushDialog(kStateQuit, 0, 0, 0);
}

bool CQuitState::Init(int id, DWORD a, DWORD b, DWORD c) {
  // While this flag is set, DrawFrameOverSavedBackground drops each control's saved background, so
  // it is cleared before the controls are built.
  g_bDrawingContents = false;
  std::snprintf(m_szImageSet, sizeof(m_szImageSet), "%s", "GAME_MESSAGEBOXES");
  LoadDialogImageSet(m_szImageSet, "GAME_IMAGES_MESSAGEBOXES");
  m_nFrame = kFrame;
  m_nEnterCommand = kCmdCancel;
  m_nEscapeCommand = kCmdCancel;
  // Resume stays the choice until OnCommand records another.
  g_nQuitDialogChoice = kQuitResume;
  return InitDialog(id, a, b, c);
}

// The body is laid out as the message box draws it (one column, centred in its band); the engine's measure
// pass gives the box the text takes.
int CQuitState::MeasureBodyBottom() const {
  const MessageBoxRequest& r = g_MessageBoxRequest;
  // The band runs from 60 px below the dialog top to 40 px above its bottom, both moved by the
  // body offset; a top of 200, height 300 and offset -30 give 230 to 430.
  const int top = m_nDialogTop + r.bodyOffsetY + 60;
  const int bottom = m_nDialogTop + m_nDialogHeight + r.bodyOffsetY - 40;
  CZekText* engine = g_MainSceneLinks.m_pTextEngine;
  CDirSurf* surface = GetDialogDrawSurface();
  if (!r.body[0] || !engine || !engine->IsInitialised() || !surface) return top;
  CTextDrawRequest request;
  if (!request.Init(surface, engine)) return top;
  request.SetFont("Primary");
  request.SetSize(r.bodySize);
  request.SetFormatFlags(r.bodyFormat);
  // A 26 px left inset and a 31 px right inset: with width 400, the text spans left+26 to
  // left+369.
  LONG left = m_nDialogLeft + 26, t = top, right = m_nDialogLeft + 21 + (m_nDialogWidth - 52), b = bottom;
  if (!engine->DrawText(nullptr, surface, r.body, left, t, right, b, "Primary", 0, static_cast<long>(r.bodySize) * 64,
                        0, 255, 0, 0, 0, 0, 0, request.GetEngineFlags() | kTextMeasure, 0))
    return top;
  // Clamped so that long text cannot push the buttons below the band, and a short measure cannot
  // lift them above its top.
  return std::clamp(static_cast<int>(b), top, bottom);
}

void CQuitState::CreateButtons() {
  m_guiMgr.RemoveAll();
  m_guiMgr.Init(g_GameMgr.GetMainWindow(), nullptr);
  g_bDrawingContents = false;
  // Career is game mode 0.
  const bool career = g_nGameMode == 0;
  // The centre of the body's band (its left and right insets differ by 5 px).
  const int x = m_nDialogLeft + (26 + 21 + m_nDialogWidth - 52) / 2;
  int y = MeasureBodyBottom() + kFirstButtonBelowText;
  int placed = 0;
  for (const QuitButton& row : kQuitButtons) {
    if (row.careerOnly && !career) continue;
    // Without quit-to-map the column is shorter, so its last two buttons lie further apart.
    if (placed > 0) y += !career && row.command == kCmdCancel ? kCasualLastStep : kButtonStep;
    ++placed;
    auto* button = new CGameButton();
    // Only a button that fails to initialise or to be added is deleted here; an added one is left
    // to the manager.
    if (!button->InitByName(static_cast<int32_t>(row.command), x, y, static_cast<int32_t>(row.command), g_pMainScene,
                            row.imageSet, 0, kGuiHoverable | kGuiKeepHover) ||
        !m_guiMgr.AddControl(button, true))
      delete button;
  }
  m_bButtonsCreated = true;
}

bool CQuitState::OnKeyDown(WPARAM vk, LPARAM) {
  // Both keys post resume through the window's queue, so closing always goes through OnCommand.
  // Every key is reported as handled.
  if (vk == VK_RETURN || vk == VK_ESCAPE) PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, kCmdCancel, 0);
  return true;
}

// Closing destroys this state: nothing of it is touched after PopDialog.
bool CQuitState::OnCommand(WORD, WORD id, LPARAM) {
  if (id != kCmdCancel && id != kCmdQuitToTitle && id != kCmdQuitToDesktop && id != kCmdQuitToMap) return false;
  g_nDialogResult = id;
  // The state below is redrawn first, so the screen behind shows without the box once it is
  // popped.
  if (CGameState* below = g_GameStateMgr.GetSuspendedGameState()) below->Draw(1);
  // The choice is set before PopDialog, which destroys this state.
  g_nQuitDialogChoice = ChoiceOf(id);
  g_GameStateMgr.PopDialog();
  return true;
}
