/*
 * Runs the profile-name dialog. Init sets up the picture set, the edit field and the Enter and
 * Escape commands before the shared dialog setup. Each frame, Update ticks the controls and the
 * field's caret and redraws the field only when it is marked dirty; OnChar edits the text and
 * marks it dirty. OnCommand handles OK and Cancel: it selects or adds a profile for a non-blank
 * name, pops the dialog and posts the ended command with the answer, touching nothing of the state
 * after PopDialog.
 */
#include "game/screens/UserNameState.h"

#include <cstdio>
#include <cstring>

#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekScene.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameStateMgr.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/SoundCues.h"
#include "game/app/StateFactory.h"
#include "game/app/TextDrawRequest.h"
#include "game/app/UserMgr.h"
#include "game/screens/DialogLayer.h"
#include "game/app/ScreenPainter.h"
#include "platform/Win32Window.h"

namespace {
constexpr DWORD kFieldFormat = 3092;
}

// Refuses while another state is suspended below a dialog. The dim flag is set in the shared
// request first, so it is in place when the state is pushed.
bool ShowUserName(bool dimBehind) {
  if (g_GameStateMgr.GetSuspendedState()) return false;
  g_MessageBoxRequest.dimBehind = dimBehind;
  return g_GameStateMgr.PushDialog(kStateUserName, 0, 0, 0);
}

bool CUserNameState::Init(int id, DWORD a, DWORD b, DWORD c) {
  g_bDrawingContents = false;
  std::snprintf(m_szImageSet, sizeof(m_szImageSet), "%s", "USERNAME_DIALOG");
  m_nFrame = 1;
  m_nEnterCommand = kCmdOk;
  m_nEscapeCommand = kCmdCancel;
  // Focused selects frame 2 of the edit picture and the brighter text colour in DrawField.
  m_field.Init(0, kFieldX, kFieldY, kMaxName, kCaretBlinkMs);
  m_field.Focused = 1;
  m_field.Dirty = 1;
  // No request buttons: the dialog picture holds the field, Enter and Escape answer.
  g_MessageBoxRequest.buttonKinds[0] = 0;
  return InitDialog(id, a, b, c);
}

void CUserNameState::CreateButtons() {
  CMessageBoxState::CreateButtons();
  DrawField();
}

bool CUserNameState::DrawContents(bool full) { return DrawPlainContents(full); }

void CUserNameState::DrawField() {
  // Dirty is cleared before any early return, so a frame without a painter or surface does not
  // retry the draw on every update.
  m_field.Dirty = 0;
  CDirSurf* surface = GetDialogDrawSurface();
  CZekImageSet* edit = g_pMainScene && g_pMainScene->m_pImageSetMgr
                           ? g_pMainScene->m_pImageSetMgr->FindSet("USERNAME_EDIT")
                           : nullptr;
  // Nothing is drawn without the painter, a surface or a content rect of positive width; the edit
  // picture itself is optional.
  if (!g_pDialogPainter || !surface || m_contentRect.right <= m_contentRect.left) return;
  const int x = m_nDialogLeft + kFieldX, y = m_nDialogTop + kFieldY;
  if (edit) g_pDialogPainter->DrawImageFrameCentered(x, y + 16, edit, m_field.Focused ? 2 : 1);
  // The text box spans from 186 pixels left to 187 pixels right of the field's x, and 40 pixels
  // tall from 2 above its y. With the dialog's left at 100, x is 325 and the box runs from 139 to
  // 512.
  const RECT rect{x - 186, y - 2, x + 187, y + 38};
  const COLORREF colour = m_field.Focused ? kFocusedText : kUnfocusedText;
  DrawTextOnSurface(surface, m_field.GetDisplayText(), &rect, "Primary", 1200, 1200, colour, 255, 1, 1,
                    RGB(119, 119, 119), 100, 0, kFieldFormat, 0);
}

bool CUserNameState::Update() {
  m_guiMgr.Update();
  m_guiMgr.Draw(false);
  // The caret state is sampled before the field's own update, so a blink change alone marks the
  // field for redraw.
  const uint8_t caret = m_field.CaretVisible;
  m_field.Update();
  if (caret != m_field.CaretVisible) m_field.Dirty = 1;
  const bool redraw = m_field.Dirty != 0;
  if (redraw) DrawField();
  return PresentDialog(redraw);
}

bool CUserNameState::OnChar(WPARAM wParam, LPARAM) {
  const unsigned code = static_cast<unsigned>(wParam);
  bool changed = false;
  // Only printable ASCII is taken, and only while fewer than kMaxName characters are held, so a
  // 13-character name ignores further keys. Every key is still reported as handled.
  if (code == VK_BACK)
    changed = m_field.Backspace();
  else if (code >= 32 && code <= 126 && std::strlen(m_field.GetText()) < kMaxName)
    changed = m_field.AddChar(static_cast<char>(code));
  if (changed) {
    m_field.Dirty = 1;
    PlaySoundCue("GAME_TICK");
  }
  return true;
}

bool CUserNameState::OnKeyDown(WPARAM vk, LPARAM) { return OnKeyDownShared(vk); }

// Closing destroys this state: what it needs is read first and nothing of it is touched after PopDialog.
bool CUserNameState::OnCommand(WORD, WORD id, LPARAM) {
  // Any other command is left to the caller by returning false.
  if (id != kCmdOk && id != kCmdCancel) return false;
  g_nDialogResult = id;
  // The field is forced dirty and drawn one last time before the screen below is redrawn.
  Update();
  m_field.Dirty = 1;
  DrawField();
  DWORD answer = kCmdCancel;
  if (id == kCmdOk) {
    // The name is copied into a buffer sized like a profile name, cut at kMaxName characters.
    char name[CUser::kNameSize];
    static_assert(kMaxName < CUser::kNameSize, "the field's text always fits a profile name");
    std::snprintf(name, sizeof(name), "%.*s", kMaxName, m_field.GetText());
    // A blank name leaves the answer at Cancel, so the title reopens the list. An existing name
    // only becomes current, while a new one is added after the current profile is stored; both
    // answer Chosen.
    if (IsNameNotBlank(name)) {
      if (CUser* existing = g_UserMgr.FindUserByName(name)) {
        g_UserMgr.MakeCurrent(existing);
      } else if (g_UserMgr.GetCount() < CUserMgr::kMaxUsers) {
        // Mended: the profile left keeps this run's progress before the new one becomes current.
        g_UserMgr.StoreCurrentUser();
        g_UserMgr.AddUser(name, true);
      }
      answer = kCmdUserNameChosen;
    } else {
      PlaySoundBadClick();
    }
  }
  // The screen below is redrawn while this state still exists. The post after PopDialog uses only
  // the local answer.
  if (CGameState* below = g_GameStateMgr.GetSuspendedGameState()) below->Draw(1);
  g_GameStateMgr.PopDialog();
  PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, kCmdUserNameEnded, static_cast<LPARAM>(answer));
  return true;
}
