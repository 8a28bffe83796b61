/*
 * Opens web links after an optional check that the internet can be reached, and runs the small
 * boxes around that. OpenWebLink keeps the address in g_WebLink and either launches at once or
 * pushes NETCHECK. NETCHECK polls its connection check, pops itself and posts its result as a
 * command. The button boxes share CConnectionBoxState, which takes its behaviour from a
 * ConnectionBox descriptor. Every box pops before it posts its command, so the handlers run with
 * the box already gone and read only g_WebLink, g_GameOptions and g_nDialogResult.
 */
#include "game/screens/ConnectionDialogs.h"

#include <cstdio>

#include "game/app/GameApp.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameOptions.h"
#include "game/app/GameState.h"
#include "game/app/GameStateMgr.h"
#include "game/app/GameSystem.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/MessageBoxes.h"
#include "game/app/StartupValues.h"
#include "game/app/StateFactory.h"
#include "game/screens/DialogLayer.h"
#include "game/screens/GameButton.h"
#include "game/screens/GameCheckBox.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

// Holds the address and flags between OpenWebLink and the commands posted later, so a later answer
// can still launch the same address.
WebLinkState g_WebLink;

namespace {

constexpr const char kBoxSet[] = "GAME_MESSAGEBOXES";
constexpr const char kBoxFolder[] = "GAME_IMAGES_MESSAGEBOXES";
constexpr const char kCheckBoxSet[] = "GAME_CHECKBOXES";
constexpr const char kCheckBoxFolder[] = "GAME_IMAGES_CHECKBOXES";
constexpr const char kMoreGamesButtonSet[] = "GAME_BUTTONS_MOREGAMES";
constexpr const char kMoreGamesButtonFolder[] = "GAME_IMAGES_BUTTONS_MOREGAMES";
constexpr int kOkKind = 1, kYesKind = 3, kNoKind = 4;
constexpr int kNoNetRaise = 41;
// Check box offsets from the box's top-left, plus the pixels added to its clickable right edge;
// NONET's box sits at (left + 45, top + 262) and reaches 290 pixels further right.
constexpr int kNoNetCheckX = 45, kNoNetCheckY = 262, kNoNetCheckWiden = 290;
constexpr int kNoCommCheckX = 81, kNoCommCheckY = 232, kNoCommCheckWiden = 200;
constexpr DWORD kNoNetDelayMs = 100;
constexpr int kErrorBoxLayout = 1;

void QuitGame() { g_GameApp.Quit(0, 0); }
// Can be replaced through SetWebLinkQuitter; passing null there restores QuitGame.
void (*g_pQuit)() = QuitGame;

// Refuses while a state is suspended, which means a dialog is already open. The dim flag goes into
// the shared request before the push, so it is in place when the box starts.
bool PushBox(int state, bool dimBehind) {
  if (g_GameStateMgr.GetSuspendedState()) return false;
  g_MessageBoxRequest.dimBehind = dimBehind;
  return g_GameStateMgr.PushDialog(state, 0, 0, 0);
}

bool Launch() {
  // Set before the attempt, so even a failed launch makes later OpenWebLink calls in this run skip
  // NETCHECK.
  g_WebLink.launchedBefore = true;
  if (OpenUrl(g_WebLink.address)) return true;
  ShowOkBox("ZIS_ERROR_CANTLAUNCHWEBLINK", kErrorBoxLayout, kTagPlainMessage);
  return false;
}

void Post(DWORD command, LPARAM parameter) {
  PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, command, parameter);
}

}  // namespace

bool ShowNetCheck(bool dimBehind) { return PushBox(kStateNetCheck, dimBehind); }
bool ShowNoNet(bool dimBehind) { return PushBox(kStateNoNet, dimBehind); }
bool ShowNoComm(bool dimBehind) { return PushBox(kStateNoComm, dimBehind); }
bool ShowMoreGames(bool dimBehind) { return PushBox(kStateMoreGames, dimBehind); }

void SetWebLinkQuitter(void (*quit)()) { g_pQuit = quit ? quit : QuitGame; }

bool OpenWebLink(const char* address, bool closeAfterLaunch) {
  if (!address || !address[0]) return false;
  // Longer addresses are cut to 255 characters plus the terminator.
  std::snprintf(g_WebLink.address, sizeof(g_WebLink.address), "%s", address);
  g_WebLink.closeAfterLaunch = closeAfterLaunch;
  // Returns whether NETCHECK opened. The direct path returns true even when the launch then fails.
  if (!g_GameOptions.alwaysConnected && !g_WebLink.launchedBefore) return ShowNetCheck(true);
  LaunchWebLink(kCmdOk);
  return true;
}

// The address goes to the opener once; a refused or failed start shows the error box, never a retry with
// other rights or another program.
void LaunchWebLink(LPARAM result) {
  if (result == kCmdOk) {
    if (!Launch()) {
      // A failed launch never quits the game, even when close-after-launch was asked for.
      g_WebLink.closeAfterLaunch = false;
      return;
    }
    // The quitter runs before the flag is cleared below.
    if (g_WebLink.closeAfterLaunch) g_pQuit();
  } else {
    // Blocks the thread for 100 ms, then shows NONET without dimming, and only if an address is
    // kept and the question is not skipped.
    Sleep(kNoNetDelayMs);
    if (g_WebLink.address[0] && !g_GameOptions.alwaysConnected) ShowNoNet(false);
  }
  g_WebLink.closeAfterLaunch = false;
}

void LaunchWebLinkOnCommand(LPARAM result) {
  // No, and any answer other than Yes or OK, leaves the address unlaunched.
  if (!g_WebLink.address[0] || (result != kCmdYes && result != kCmdOk)) return;
  Launch();
}

// --- NETCHECK ----------------------------------------------------------------------------------------

bool CNetCheckState::Init(int id, DWORD a, DWORD b, DWORD c) {
  g_bDrawingContents = false;
  m_bClosing = false;
  std::snprintf(m_szImageSet, sizeof(m_szImageSet), "%s", kBoxSet);
  LoadDialogImageSet(kBoxSet, kBoxFolder);
  m_nFrame = kFrame;
  // NETCHECK has no buttons and no heading or body text of its own.
  for (int& kind : g_MessageBoxRequest.buttonKinds) kind = 0;
  g_MessageBoxRequest.header[0] = '\0';
  g_MessageBoxRequest.body[0] = '\0';
  m_nEnterCommand = 0;
  m_nEscapeCommand = kCmdCancel;
  if (!InitDialog(id, a, b, c)) return false;
  // The start time is taken after the box is set up, so the 750 ms minimum counts from then. The
  // 15 s check starts last.
  m_nStart = GetTickCount();
  m_check.Init(g_WebLink.address, kCheckTimeOutSeconds);
  return true;
}

void CNetCheckState::Term() {
  m_check.Term();
  CMessageBoxState::Term();
}

bool CNetCheckState::DrawContents(bool full) { return DrawPlainContents(full); }

bool CNetCheckState::Update() {
  if (m_bClosing) return true;
  CMessageBoxState::Update();
  // Unsigned subtraction survives GetTickCount wrapping: from 0xFFFFFF00 to 0x000001F4 is 256 +
  // 500 = 756 ms, which is past the minimum.
  if (GetTickCount() - m_nStart < kMinimumShowMs) return true;
  const int32_t state = m_check.GetState();
  // Any state other than running ends the box; only connected counts as success.
  if (state == CZekCheckINetConn::kStateRunning) return true;
  Finish(state == CZekCheckINetConn::kStateConnected);
  return true;
}

void CNetCheckState::Finish(bool connected) {
  m_bClosing = true;
  m_check.Term();
  g_nDialogResult = connected ? kCmdOk : kCmdCancel;
  // Redraws the suspended state under the box before the pop.
  if (CGameState* below = g_GameStateMgr.GetSuspendedGameState()) below->Draw(1);
  g_GameStateMgr.PopDialog();
  // Posted after the pop and built from locals only, so nothing of this object is used once it is
  // gone.
  Post(kCmdWebLinkResult, connected ? kCmdOk : kCmdCancel);
}

bool CNetCheckState::OnKeyDown(WPARAM vk, LPARAM) {
  if (vk == VK_ESCAPE && !m_bClosing) {
    // A check still running counts as not connected.
    const bool connected = m_check.GetState() == CZekCheckINetConn::kStateConnected;
    Finish(connected);
  }
  return true;
}

// NETCHECK has no controls, so no command is handled here.
bool CNetCheckState::OnCommand(WORD, WORD, LPARAM) { return false; }

// --- The boxes with buttons --------------------------------------------------------------------------

bool CConnectionBoxState::Init(int id, DWORD a, DWORD b, DWORD c) {
  g_bDrawingContents = false;
  m_bClosing = false;
  std::snprintf(m_szImageSet, sizeof(m_szImageSet), "%s", kBoxSet);
  LoadDialogImageSet(kBoxSet, kBoxFolder);
  LoadDialogImageSet(kCheckBoxSet, kCheckBoxFolder);
  LoadDialogImageSet(kMoreGamesButtonSet, kMoreGamesButtonFolder);
  m_nFrame = m_box.frame;
  MessageBoxRequest& r = g_MessageBoxRequest;
  r.header[0] = '\0';
  r.body[0] = '\0';
  r.buttonKinds[0] = m_box.buttonKinds[0];
  r.buttonKinds[1] = m_box.buttonKinds[1];
  // Only the first two button slots are used; the other two are cleared so nothing carries over
  // from an earlier box.
  r.buttonKinds[2] = r.buttonKinds[3] = 0;
  m_nEnterCommand = m_box.enterCommand;
  m_nEscapeCommand = m_box.escapeCommand;
  return InitDialog(id, a, b, c);
}

void CConnectionBoxState::AddCheckBox(int x, int y, int widen, bool checked, bool locked) {
  auto* box = new CGameCheckBox();
  // When the check box fails to start or to join the manager, it is deleted and the box simply
  // goes without it.
  if (!box->InitByName(kCmdSkipQuestionOn, m_nDialogLeft + x, m_nDialogTop + y, kCmdSkipQuestionOff,
                       kCmdSkipQuestionOn, g_pMainScene, kCheckBoxSet, 0, kGuiHoverable) ||
      !m_guiMgr.AddControl(box, true)) {
    delete box;
    return;
  }
  // The label drawn beside the box answers clicks too.
  box->SetRect(box->m_rect.left, box->m_rect.top, box->m_rect.right + widen, box->m_rect.bottom, false);
  box->SetChecked(checked ? 1 : 0);
  if (locked) box->m_flags |= kGuiDisabled;
}

void CConnectionBoxState::RaiseButtons(int pixels) {
  // Moves every control already added. NONET calls it before AddCheckBox, so its check box stays
  // where it was placed.
  for (CZekGuiCtrl* control = m_guiMgr.GetFirst(); control; control = m_guiMgr.GetNext())
    control->SetRect(control->m_rect.left, control->m_rect.top - pixels, control->m_rect.right,
                     control->m_rect.bottom - pixels, true);
}

bool CConnectionBoxState::OnKeyDown(WPARAM vk, LPARAM) {
  if (m_bClosing) return true;
  // A 0 command means the key does nothing. Either way the key is swallowed.
  if (vk == VK_RETURN && m_nEnterCommand) PostDialogCommand(m_nEnterCommand);
  if (vk == VK_ESCAPE && m_nEscapeCommand) PostDialogCommand(m_nEscapeCommand);
  return true;
}

// Closing destroys this state: what it needs is read first and nothing of it is touched after PopDialog.
bool CConnectionBoxState::OnCommand(WORD, WORD id, LPARAM) {
  if (m_bClosing) return false;
  // Check box clicks go to OnCheck and leave the box open.
  if (id == kCmdSkipQuestionOn || id == kCmdSkipQuestionOff) {
    OnCheck(id == kCmdSkipQuestionOn);
    return true;
  }
  // Id 0 is rejected first because a descriptor slot of 0 means no second closing command, as in
  // NOCOMM.
  if (id == 0 || (id != m_box.closingCommands[0] && id != m_box.closingCommands[1])) return false;
  m_bClosing = true;
  g_nDialogResult = id;
  Update();
  // Copied out before PopDialog, which destroys this state.
  const DWORD closed = m_box.closedCommand;
  if (CGameState* below = g_GameStateMgr.GetSuspendedGameState()) below->Draw(1);
  g_GameStateMgr.PopDialog();
  Post(closed, id);
  return true;
}

CNoNetState::CNoNetState()
    : CConnectionBoxState({kFrame, {kYesKind, kNoKind}, kCmdYes, kCmdNo, {kCmdYes, kCmdNo}, kCmdWebLinkOnAnswer}) {}

void CNoNetState::CreateButtons() {
  CMessageBoxState::CreateButtons();
  RaiseButtons(kNoNetRaise);
  // Ticking the box sets alwaysConnected, which makes later OpenWebLink calls launch without
  // NETCHECK.
  AddCheckBox(kNoNetCheckX, kNoNetCheckY, kNoNetCheckWiden, g_GameOptions.alwaysConnected, false);
  m_bButtonsCreated = true;
}

void CNoNetState::OnCheck(bool on) { g_GameOptions.alwaysConnected = on; }

// Only OK closes this box. Escape does nothing.
CNoCommState::CNoCommState() : CConnectionBoxState({kFrame, {kOkKind, 0}, kCmdOk, 0, {kCmdOk, 0}, kCmdNoCommClosed}) {}

void CNoCommState::CreateButtons() {
  CMessageBoxState::CreateButtons();
  AddCheckBox(kNoCommCheckX, kNoCommCheckY, kNoCommCheckWiden, g_GameOptions.noCommunication,
              g_StartupValues.noCommunicationLocked);
  m_bButtonsCreated = true;
}

void CNoCommState::OnCheck(bool on) {
  // When locked, the check box is disabled and the option stays unchanged even if its command
  // arrives.
  if (!g_StartupValues.noCommunicationLocked) g_GameOptions.noCommunication = on;
}

CMoreGamesState::CMoreGamesState()
    : CConnectionBoxState({kFrame, {kOkKind, 0}, kCmdOk, 0, {kCmdOk, kCmdMoreGames}, kCmdMoreGamesOrExit}) {}

void CMoreGamesState::CreateButtons() {
  CMessageBoxState::CreateButtons();
  auto* button = new CGameButton();
  // Placed at the box's horizontal middle. If it cannot be made, it is deleted and the box shows
  // OK alone.
  if (!button->InitByName(kCmdMoreGames, m_nDialogLeft + m_nDialogHalfWidth, m_nDialogTop + kMoreGamesButtonY,
                          kCmdMoreGames, g_pMainScene, kMoreGamesButtonSet, 0, kGuiHoverable | kGuiKeepHover) ||
      !m_guiMgr.AddControl(button, true))
    delete button;
  m_bButtonsCreated = true;
}
