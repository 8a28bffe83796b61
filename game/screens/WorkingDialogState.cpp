/*
 * Carries the shared flow of a working dialog. Init resets the phase, the animation and the shared
 * request's text, loads the two picture sets and keeps a single Cancel button, then starts the
 * derived class's request after the layer's setup. Update polls the request and steps the
 * animation while it runs, and closes the dialog once phase 2 is reached; Cancel either cancels a
 * running request or closes. Closing goes through CloseWithResult, whose m_bClosing flag makes any
 * later Update, command, key or second close return at once.
 */
#include "game/screens/WorkingDialogState.h"

#include <cstdio>

#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekScene.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameStateMgr.h"
#include "game/app/LocText.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/SoundCues.h"
#include "game/screens/DialogLayer.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

namespace {

constexpr const char kWorkingSet[] = "GAME_WORKING";
constexpr const char kWorkingFolder[] = "GAME_IMAGES_WORKING";
constexpr const char kAnimationSet[] = "GAME_WORKING_ANIMATION";
constexpr const char kAnimationFolder[] = "GAME_IMAGES_WORKING_ANIMATION";
constexpr const char kBoxSet[] = "GAME_MESSAGEBOXES";
constexpr const char kBoxFolder[] = "GAME_IMAGES_MESSAGEBOXES";
constexpr int kErrorFrame = 1;
constexpr int kCommErrorBodyMax = 1023;
constexpr int kCancelKind = 2;

}  // namespace

bool CWorkingDialogState::Init(int id, DWORD a, DWORD b, DWORD c) {
  g_bDrawingContents = false;
  m_bKeepOpen = false;
  m_bClosing = false;
  m_nPhase = kPhaseStarting;
  m_nPhaseTime = GetTickCount();
  // Starting at the last frame makes the first animation step show frame 1.
  m_nAnimationFrame = kAnimationFrames;
  m_nAnimationTime = m_nPhaseTime;
  m_szResultText[0] = '\0';
  g_MessageBoxRequest.header[0] = '\0';
  g_MessageBoxRequest.body[0] = '\0';
  g_MessageBoxRequest.headerIsKey = false;
  SetPhase(kPhaseStarting);
  std::snprintf(m_szImageSet, sizeof(m_szImageSet), "%s", kWorkingSet);
  LoadDialogImageSet(kWorkingSet, kWorkingFolder);
  LoadDialogImageSet(kAnimationSet, kAnimationFolder);
  m_nFrame = 1;
  // All request buttons are cleared, then slot 0 takes the Cancel kind, so the layer makes a
  // single button.
  for (int& kind : g_MessageBoxRequest.buttonKinds) kind = 0;
  g_MessageBoxRequest.buttonKinds[0] = kCancelKind;
  m_nEnterCommand = kCmdOk;
  m_nEscapeCommand = kCmdCancel;
  if (!InitDialog(id, a, b, c)) return false;
  StartRequest();
  m_nEnterCommand = kCmdOk;
  m_nEscapeCommand = kCmdCancel;
  return true;
}

void CWorkingDialogState::CreateButtons() {
  CMessageBoxState::CreateButtons();
  // Each control the layer made is moved up by kButtonRaise pixels, keeping its height.
  for (CZekGuiCtrl* control = m_guiMgr.GetFirst(); control; control = m_guiMgr.GetNext())
    control->SetRect(control->m_rect.left, control->m_rect.top - kButtonRaise, control->m_rect.right,
                     control->m_rect.bottom - kButtonRaise, true);
}

bool CWorkingDialogState::DrawContents(bool full) {
  if (!CMessageBoxState::DrawContents(full)) return false;
  // The animation is drawn over the contents only in phases 0 and 1; the error phase shows the
  // plain contents.
  if (m_nPhase == kPhaseStarting || m_nPhase == kPhaseRunning) {
    CZekImageSetMgr* sets = g_pMainScene ? g_pMainScene->m_pImageSetMgr : nullptr;
    if (CZekImageSet* set = sets ? sets->FindSet(kAnimationSet) : nullptr)
      m_painter.DrawImageFrameCentered(kAnimationX, kAnimationY, set, m_nAnimationFrame);
  }
  return true;
}

bool CWorkingDialogState::Update() {
  if (m_bClosing) return true;
  if (m_nPhase == kPhaseDone) {
    // Without keep-open, phase 2 closes on the first Update. With keep-open, it closes kKeepOpenMs
    // after SetPhase: a phase set at tick 10000 closes at 11500 or later. The unsigned subtraction
    // stays correct across a tick wrap.
    if (!m_bKeepOpen || GetTickCount() - m_nPhaseTime >= kKeepOpenMs) CloseWithResult(kCmdOk);
    return true;
  }
  const bool result = CMessageBoxState::Update();
  if (m_nPhase == kPhaseRunning) {
    // PollRequest may move the phase on, so the animation steps only while the request is still
    // running.
    PollRequest();
    if (m_nPhase == kPhaseRunning) AnimateWorking();
  }
  return result;
}

void CWorkingDialogState::AnimateWorking() {
  const DWORD now = GetTickCount();
  // Steps at most once per kAnimationStepMs, cycling frames 1 to 5: 3 % 5 + 1 = 4, and 5 % 5 + 1 =
  // 1.
  if (now - m_nAnimationTime < kAnimationStepMs) return;
  m_nAnimationTime = now;
  m_nAnimationFrame = m_nAnimationFrame % kAnimationFrames + 1;
  CZekImageSetMgr* sets = g_pMainScene ? g_pMainScene->m_pImageSetMgr : nullptr;
  CZekImageSet* set = sets ? sets->FindSet(kAnimationSet) : nullptr;
  // The frame counter has already advanced even when nothing can be drawn.
  if (!set || !g_pDialogPainter) return;
  m_painter.DrawImageFrameCentered(kAnimationX, kAnimationY, set, m_nAnimationFrame);
  PresentDialog(true);
}

bool CWorkingDialogState::OnCommand(WORD, WORD id, LPARAM) {
  if (m_bClosing || m_nPhase == kPhaseDone) return false;
  // Only Cancel and No are handled. Anything else, and any command once closing or done, returns
  // false to the caller.
  if (id != kCmdCancel && id != kCmdNo) return false;
  Cancel();
  return true;
}

// Enter never closes the dialog as OK while its request may still run: only Cancel ends it early.
bool CWorkingDialogState::OnKeyDown(WPARAM vk, LPARAM) {
  if (m_bClosing || m_nPhase == kPhaseDone) return true;
  // Escape cancels in every phase but 2; Enter and Space cancel only in the error phase, where no
  // request is running.
  if (vk == VK_ESCAPE || ((vk == VK_RETURN || vk == VK_SPACE) && m_nPhase == kPhaseError))
    PostDialogCommand(kCmdCancel);
  return true;
}

void CWorkingDialogState::Cancel() {
  if (m_bClosing) return;
  // A running request is only cancelled here; the dialog is not closed by this call.
  if (m_nPhase == kPhaseRunning) {
    CancelRequest();
    return;
  }
  CloseWithResult(kCmdCancel);
}

void CWorkingDialogState::CloseWithResult(DWORD result) {
  if (m_bClosing) return;
  m_bClosing = true;
  g_nDialogResult = result;
  if (CGameState* below = g_GameStateMgr.GetSuspendedGameState()) below->Draw(1);
  // The tag is read from the shared request before the pop and posted afterwards with the ended
  // command.
  const LPARAM tag = g_MessageBoxRequest.resultTag;
  g_GameStateMgr.PopDialog();
  PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, kCmdDialogEnded, tag);
}

void CWorkingDialogState::ShowCommError() {
  SetPhase(kPhaseError);
  // The plain box set is loaded before ShowResult switches the dialog's picture to its frame 1.
  LoadDialogImageSet(kBoxSet, kBoxFolder);
  char header[kMessageBoxHeaderMax + 1];
  GetLocText("COMM_ERROR_HEADER", header, sizeof(header), "Connection problem");
  std::snprintf(g_MessageBoxRequest.header, sizeof(g_MessageBoxRequest.header), "%s", header);
  if (g_bMessageBoxUpperCaseTitles) UpperCase(g_MessageBoxRequest.header);
  g_MessageBoxRequest.headerIsKey = false;
  char body[kCommErrorBodyMax + 1];
  // The empty default leaves the body blank when the key has no text.
  GetLocText("ZIS_PARTY_ERROR_CANT_GET_ZEK_ID", body, sizeof(body), "");
  std::snprintf(m_szResultText, sizeof(m_szResultText), "%s", body);
  ShowResult(kBoxSet, kErrorFrame);
  PlaySoundCue("GAME_DIALOGPOPUP");
}

void CWorkingDialogState::ShowResult(const char* imageSet, int frame) {
  std::snprintf(m_szImageSet, sizeof(m_szImageSet), "%s", imageSet ? imageSet : "");
  m_nFrame = frame;
  std::snprintf(g_MessageBoxRequest.body, sizeof(g_MessageBoxRequest.body), "%s", m_szResultText);
  // The controls are removed and marked as not created, so the redraw that follows starts from the
  // new picture.
  m_guiMgr.RemoveAll();
  m_bButtonsCreated = false;
  Draw(1);
}

void CWorkingDialogState::SetPhase(int phase) {
  m_nPhase = phase;
  // The phase time is what the keep-open wait in Update counts from.
  m_nPhaseTime = GetTickCount();
}
