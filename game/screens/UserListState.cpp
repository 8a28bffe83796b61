/*
 * Runs the modal profile list dialog that ShowUserList pushes over the current state.
 * CreateButtons adds New, Delete and Accept, plus one button per stored profile. The frames of
 * each profile button are composed at runtime from a bar picture and the profile's name. Clicking
 * a profile makes it current and rebuilds the profile buttons, and a quick second click on the
 * same profile posts OK. The closing commands store the command in g_nDialogResult, draw one last
 * frame, pop the dialog, and post kCmdUserListEnded with that command.
 */
#include "game/screens/UserListState.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekScene.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameStateMgr.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/StateFactory.h"
#include "game/app/TextDrawRequest.h"
#include "game/app/User.h"
#include "game/app/UserMgr.h"
#include "game/screens/DialogLayer.h"
#include "game/screens/GameButton.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

namespace {

// Only these frames of a profile button are redrawn; the others keep their stored pictures.
constexpr int kComposedFrames[] = {1, 2, 4};
constexpr DWORD kNameFormat = 2048;
// Slot 4 is placed this many pixels higher than the row spacing alone would put it.
constexpr int kSlot4Raise = 7;

CZekImageSet* FindSet(const char* name) {
  CZekImageSetMgr* sets = g_pMainScene ? g_pMainScene->m_pImageSetMgr : nullptr;
  return sets ? sets->FindSet(name) : nullptr;
}

// Frame `frame` of the button set made anew: the bar's picture (bar frame 4 for frames 2 and 4, else bar
// frame 1), then the name over it.
void ComposeFrame(CZekImageSet* button, CZekImageSet* bar, int frame, const char* name, bool current) {
  CZekFrameImage* target = GetDialogFrame(button, frame);
  CZekFrameImage* source = GetDialogFrame(bar, frame == 1 ? 1 : 4);
  if (!target) return;
  CDirSurf* surface = target->m_pSurface;
  if (source) {
    CDirSurf* from = source->m_pSurface;
    // Only the overlap of the two surfaces is copied, so a larger bar is cut to the button's size.
    // The shadow copy, when the surface has one, is made before the main copy.
    const RECT rect{0, 0, std::min(from->GetWidth(), surface->GetWidth()),
                    std::min(from->GetHeight(), surface->GetHeight())};
    if (surface->HasShadow()) surface->BltFastToShadow(0, 0, from, &rect, DDBLTFAST_WAIT);
    surface->BltFast(0, 0, from, &rect, DDBLTFAST_WAIT);
  }
  const ProfileTextStyle style = ProfileButtonTextStyle(frame, current);
  // On frame 2 the text rectangle moves 2 px right and 1 px down.
  const int shift = frame == 2 ? 1 : 0;
  const RECT rect{2 * shift, shift, surface->GetWidth() + 2 * shift, surface->GetHeight() + shift};
  DrawTextOnSurface(surface, name, &rect, "Primary", style.size, style.size, style.colour, 255, 1, 1, RGB(0, 0, 0),
                    200, 0, kNameFormat, 0);
}

}  // namespace

// Refuses while a state is already suspended. The dim setting has to be stored before the dialog
// is pushed.
bool ShowUserList(bool dimBehind) {
  if (g_GameStateMgr.GetSuspendedState()) return false;
  g_MessageBoxRequest.dimBehind = dimBehind;
  return g_GameStateMgr.PushDialog(kStateUserList, 0, 0, 0);
}

// Frames 2 and 4 use the larger text. For example, the current profile on frame 2 gets size 1700
// in white, and another profile on frame 1 gets 1600 in grey 210.
ProfileTextStyle ProfileButtonTextStyle(int frame, bool current) {
  const bool raised = frame == 2 || frame == 4;
  if (current) return {raised ? 1700 : 1650, RGB(255, 255, 255)};
  return raised ? ProfileTextStyle{1650, RGB(230, 230, 230)} : ProfileTextStyle{1600, RGB(210, 210, 210)};
}

int ProfileButtonY(int dialogTop, int slot, int height) {
  // Slot 0 sits 190 px below the dialog top, and slot n sits n*height+1 px below that. For
  // example, with height 40: slot 2 is at top+271, and slot 4 is at top+351-7 = top+344.
  int y = dialogTop + 190 + (slot >= 1 ? (slot - 1) * height + height + 1 : 0);
  if (slot == 4) y -= kSlot4Raise;
  return y;
}

void CUserListState::Reset() {
  CMessageBoxState::Reset();
  m_nLastClickTime = 0;
  m_nLastClickIndex = 0;
  m_nClicks = 0;
}

bool CUserListState::Init(int id, DWORD a, DWORD b, DWORD c) {
  g_bDrawingContents = false;
  std::snprintf(m_szImageSet, sizeof(m_szImageSet), "%s", "USERLIST_DIALOG");
  m_nFrame = 1;
  // Enter maps to OK and Escape maps to Cancel. The click tracking starts empty.
  m_nEnterCommand = kCmdOk;
  m_nEscapeCommand = kCmdCancel;
  m_nLastClickTime = 0;
  m_nLastClickIndex = 0;
  m_nClicks = 0;
  return InitDialog(id, a, b, c);
}

void CUserListState::CreateButtons() {
  m_guiMgr.RemoveAll();
  m_guiMgr.Init(g_GameMgr.GetMainWindow(), nullptr);
  g_bDrawingContents = false;
  const int centre = m_nDialogLeft + m_nDialogHalfWidth;
  const struct {
    const char* set;
    DWORD command;
    int x;
  } rows[] = {{"USERLIST_BUTTONS_NEW", kCmdUserListNew, centre - kRowStep},
              {"USERLIST_BUTTONS_DELETE", kCmdUserListDelete, centre},
              {"USERLIST_BUTTONS_ACCEPT", kCmdUserListAccept, centre + kRowStep}};
  for (const auto& row : rows) {
    auto* button = new CGameButton();
    if (!button->InitByName(static_cast<int32_t>(row.command), row.x, m_nDialogTop + kRowY,
                            static_cast<int32_t>(row.command), g_pMainScene, row.set, 0,
                            kGuiHoverable | kGuiKeepHover) ||
        !m_guiMgr.AddControl(button, true))
      delete button;
  }
  CreateProfileButtons();
  m_bButtonsCreated = true;
}

void CUserListState::CreateProfileButtons() {
  // The old profile buttons are removed by their id range first, so a rebuild after each click
  // does not leave duplicates.
  for (int32_t id = kCmdUserListProfileFirst; id <= static_cast<int32_t>(kCmdUserListProfileLast); ++id) m_guiMgr.RemoveControlById(id);
  const int count = std::min(g_UserMgr.GetCount(), CUserMgr::kMaxUsers);
  for (int slot = 0; slot < count; ++slot) {
    const CUser* profile = g_UserMgr.GetUser(slot);
    if (!profile) continue;
    const bool current = std::strcmp(profile->Guid, g_CurrentUser.Guid) == 0;
    // Slot 0 uses the top bar, slot 4 the bottom bar, and all other slots the middle bar. The
    // current profile gets the orange bar.
    const char* part = slot == 0 ? "TOP" : slot == 4 ? "BOT" : "MID";
    char barName[64], buttonName[64];
    std::snprintf(barName, sizeof(barName), "USERLIST_BARS_%s_%s", current ? "ORANGE" : "WHITE", part);
    std::snprintf(buttonName, sizeof(buttonName), "USERLIST_BUTTONS_USER%i", slot);
    CZekImageSet* buttonSet = FindSet(buttonName);
    CZekImageSet* barSet = FindSet(barName);
    // Names are text of the profile, never a format; a hand-edited one is cut to the record's size.
    char name[CUser::kNameSize];
    std::snprintf(name, sizeof(name), "%s", profile->Name);
    for (int frame : kComposedFrames) ComposeFrame(buttonSet, barSet, frame, name, current);
    CZekFrameImage* first = GetDialogFrame(buttonSet, 1);
    // A set without a frame 1 gets no button, because its height sets the row position.
    if (!first) continue;
    const int32_t command = kCmdUserListProfileFirst + slot;
    auto* button = new CGameButton();
    if (!button->InitCentered(command, m_nDialogLeft + m_nDialogHalfWidth - 1,
                              ProfileButtonY(m_nDialogTop, slot, first->m_pSurface->GetHeight()), command,
                              g_pMainScene, buttonSet, 0, kGuiHoverable) ||
        !m_guiMgr.AddControl(button, true))
      delete button;
  }
}

bool CUserListState::DrawContents(bool full) { return DrawPlainContents(full); }

bool CUserListState::Update() { return UpdateShared(); }

bool CUserListState::OnKeyDown(WPARAM vk, LPARAM) { return OnKeyDownShared(vk); }

void CUserListState::ClickProfile(int index) {
  CUser* profile = g_UserMgr.GetUser(index);
  if (!profile) return;
  const DWORD now = GetTickCount();
  // Unsigned difference: right across the tick count's wrap.
  if (m_nClicks > 0 && index == m_nLastClickIndex && now - m_nLastClickTime < kDoubleClickMs) {
    PostDialogCommand(kCmdOk);
    return;
  }
  m_nLastClickTime = now;
  m_nLastClickIndex = index;
  // A single click makes the profile current and redraws the list at once, so the orange bar moves
  // to it.
  g_UserMgr.MakeCurrent(profile);
  CreateProfileButtons();
  g_bDrawingContents = true;
  m_guiMgr.Draw(true);
  g_bDrawingContents = false;
  PresentDialog(true);
  // Only the first selecting click makes Accept flash.
  if (++m_nClicks == 1)
    if (CZekGuiCtrl* accept = m_guiMgr.FindControl(kCmdUserListAccept))
      accept->Flash(kAcceptHighlightMs, kAcceptHighlightPeriodMs);
}

// Closing destroys this state: nothing of it is touched after PopDialog.
bool CUserListState::OnCommand(WORD, WORD id, LPARAM) {
  // Profile commands map to slots in order, so kCmdUserListProfileFirst + 2 selects slot 2.
  if (id >= kCmdUserListProfileFirst && id <= kCmdUserListProfileLast) {
    ClickProfile(id - kCmdUserListProfileFirst);
    return true;
  }
  switch (id) {
    case kCmdOk:
    case kCmdCancel:
    case kCmdUserListAccept:
    case kCmdUserListDelete:
    case kCmdUserListNew:
      break;
    default:
      return false;
  }
  g_nDialogResult = id;
  // The final look of the dialog and the state under it is drawn before the pop. New and Delete
  // also take a cross-fade snapshot.
  Update();
  g_bDrawingContents = true;
  m_guiMgr.Draw(true);
  g_bDrawingContents = false;
  if (CGameState* below = g_GameStateMgr.GetSuspendedGameState()) below->Draw(1);
  if (id == kCmdUserListNew || id == kCmdUserListDelete) TakeCrossFadeSnapshot();
  const DWORD result = id;
  g_GameStateMgr.PopDialog();
  // Posting delivers the result to the caller after the dialog has been popped.
  PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, kCmdUserListEnded, static_cast<LPARAM>(result));
  return true;
}
