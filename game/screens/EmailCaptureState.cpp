/*
 * Runs the e-mail sign-up box and the posting of the address it collects. The box is a message-box
 * dialog whose own field takes typed characters under a blinking cursor. A valid submitted address
 * is stored in the options, and closing posts the closing command to the main window.
 * PostEmailSignUp then queues the stored address and keeps the post's handle. PollEmailSignUp,
 * called each frame, reads the outcome, sets emailPosted only on success and otherwise records a
 * notice that waits here until the title can show it.
 */
#include "game/screens/EmailCaptureState.h"

#include <cstdio>
#include <cstring>

#include <algorithm>

#include "engine/graphics/ZekText.h"
#include "engine/net/ZekLeaderboard.h"
#include "engine/net/ZekServerPost.h"
#include "game/app/DebugLog.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameOptions.h"
#include "game/app/GameStateMgr.h"
#include "game/app/GameSystem.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/MessageBoxes.h"
#include "game/app/SoundCues.h"
#include "game/app/StartupValues.h"
#include "game/app/StateFactory.h"
#include "game/app/TextDrawRequest.h"
#include "game/screens/DialogLayer.h"
#include "game/screens/TitleState.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

namespace {

constexpr const char kBoxSet[] = "GAME_MESSAGEBOXES";
constexpr const char kBoxFolder[] = "GAME_IMAGES_MESSAGEBOXES";
// The button kinds Init writes into the shared box request: Submit in the first slot, No Thanks in
// the second.
constexpr int kSubmitKind = 12, kNoThanksKind = 11;
constexpr int kBodyMax = 1023;
constexpr int kEscapedAddressSize = 1024;
constexpr int kIntervalSeconds = 60;
// A redundant post gets flags 0, the long time-out and three attempts; otherwise the fixed flags,
// the short time-out and one attempt; both space their tries by kIntervalSeconds.
constexpr int kRotatingTimeOut = 180, kRotatingAttempts = 3;
constexpr int kFixedTimeOut = 60, kFixedAttempts = 1;
constexpr int32_t kFixedFlags = 0x0F;
constexpr DWORD kFieldFormat = kTextLeft | kTextNoWrap | kTextClip;
constexpr int kNoticeLayout = 1;
constexpr const char kNoticeTitleKey[] = "COMM_ERROR_HEADER";

// What the player is still to be told about the sign-up.
enum class SignUpNotice { kNone, kNotSent, kOffline };

// Any notice other than kOffline, kNotSent included, uses the communication-error body; kNone
// never gets here because TellSignUpNotice returns first.
constexpr const char* NoticeBodyKey(SignUpNotice notice) {
  return notice == SignUpNotice::kOffline ? "ZIS_EMAIL_SIGNUP_OFFLINE" : "ZIS_EMAIL_SIGNUP_COMM_ERROR";
}

// The post on its way (0: none) and the message waiting for the title.
ZekPostHandle g_SignUpPost = 0;
SignUpNotice g_SignUpNotice = SignUpNotice::kNone;

// The message waits for the title to be the screen in front, with no dialog over it and no change of
// screen under way, so it never lands on a loading screen or under another dialog.
void TellSignUpNotice() {
  if (g_SignUpNotice == SignUpNotice::kNone) return;
  const CGameState* front = g_GameStateMgr.GetCurrentGameState();
  if (!front || front->GetId() != kStateTitle || g_TitleValues.leaving) return;
  // The notice is cleared only when the box really opened; otherwise it stays and is tried again
  // at the next poll.
  if (ShowOkBoxWithTitle(kNoticeTitleKey, NoticeBodyKey(g_SignUpNotice), kNoticeLayout, kTagPlainMessage))
    g_SignUpNotice = SignUpNotice::kNone;
}

}  // namespace

bool ShowEmailCapture(bool dimBehind) {
  // Refused while a state is suspended under a dialog, so no second box is stacked.
  if (g_GameStateMgr.GetSuspendedState()) return false;
  // Set before the push so the new dialog finds the dim flag in the shared request.
  g_MessageBoxRequest.dimBehind = dimBehind;
  return g_GameStateMgr.PushDialog(kStateEmailCapture, 0, 0, 0);
}

void ShowEmailSignUp() {
  if (!g_StartupValues.emailSignUpEnabled) return;
  ShowEmailCapture(true);
  // Marked as shown whether or not the push succeeded.
  g_GameOptions.didEmailDlg = true;
}

// Example: format "e=%s&s=%s&r=100%%" gives "e=", the escaped address, then "&s=%s&r=100%", since
// only the first %s is replaced.
bool BuildEmailPostBody(const char* format, const char* address, char* out, int size) {
  if (!out || size < 1) return false;
  // Emptied before any other check, so every later false return leaves an empty string in out.
  out[0] = '\0';
  if (!format || !address) return false;
  char escaped[kEscapedAddressSize];
  if (!EscapeFormValue(address, escaped, sizeof(escaped))) return false;
  std::string body;
  bool addressUsed = false;
  for (const char* p = format; *p; ++p) {
    // Tested before %s, so "%%s" yields the text "%s"; a % before any other character, or at the
    // end where p[1] is the terminator, is copied as it stands.
    if (p[0] == '%' && p[1] == '%') {
      body += '%';
      ++p;
    } else if (p[0] == '%' && p[1] == 's' && !addressUsed) {
      body += escaped;
      addressUsed = true;
      ++p;
    } else {
      body += *p;
    }
    // Checked after every step, so building stops as soon as the body passes 1023 characters.
    if (body.size() > static_cast<size_t>(kBodyMax)) return false;
  }
  // The caller's buffer must also hold the terminator: a size of 1024 allows a body of up to 1023
  // characters.
  if (body.size() + 1 > static_cast<size_t>(size)) return false;
  std::memcpy(out, body.c_str(), body.size() + 1);
  return true;
}

// Mended fault: the post went out without a handle and EmailPosted was set as soon as it was queued, so a
// sign-up that never reached the server counted as done and was never sent again. Its outcome is now
// followed each frame (PollEmailSignUp), and only a post that succeeded sets the flag.
void PostEmailSignUp(LPARAM command) {
  CGameOptions& o = g_GameOptions;
  // Nothing goes out once posted, for a command other than Submit or OK, without a stored address,
  // or while a post is already on its way.
  if (o.emailPosted || (command != kCmdEmailSubmit && command != kCmdOk) || !o.email[0] || g_SignUpPost) return;
  const bool submitted = command == kCmdEmailSubmit;
  // Staying offline, the game makes no connection of its own; the address waits for a start that may.
  if (o.noCommunication) {
    // Only an explicit submit is told; a retry with OK stays silent.
    if (submitted) g_SignUpNotice = SignUpNotice::kOffline;
    return;
  }
  const CStartupValues& v = g_StartupValues;
  char body[kBodyMax + 1];
  // A body that cannot be built is reported like a failed post.
  if (!BuildEmailPostBody(v.emailPostString, o.email, body, sizeof(body))) {
    DebugPrintf("PostEmailSignUp: the sign-up body does not fit, nothing posted\n");
    g_SignUpNotice = SignUpNotice::kNotSent;
    return;
  }
  SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  const bool rotating = v.redundantEmailPost;
  ZekPostHandle handle = 0;
  const bool queued =
      g_ServerPost.PostString(v.emailServer, v.emailFile, body, rotating ? 0 : kFixedFlags, nullptr, 0, &handle,
                              rotating ? kRotatingTimeOut : kFixedTimeOut, rotating ? kRotatingAttempts : kFixedAttempts,
                              kIntervalSeconds);
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  // The kept handle blocks a second post and is what PollEmailSignUp follows.
  if (queued)
    g_SignUpPost = handle;
  else
    g_SignUpNotice = SignUpNotice::kNotSent;
}

void PollEmailSignUp() {
  if (g_SignUpPost) {
    const int32_t state = g_ServerPost.GetPostState(g_SignUpPost);
    if (state != CZekServerPost::kStatePending) {
      // Any state other than pending ends the post: the handle is released and cleared before the
      // outcome is acted on, so a later post can start.
      g_ServerPost.ReleasePost(g_SignUpPost);
      g_SignUpPost = 0;
      if (state == CZekServerPost::kStateDone) {
        g_GameOptions.emailPosted = true;
      } else {
        DebugPrintf("PollEmailSignUp: the sign-up post ended in state %d; it stays unposted\n", state);
        g_SignUpNotice = SignUpNotice::kNotSent;
      }
    }
  }
  TellSignUpNotice();
}

bool IsEmailSignUpPending() { return g_SignUpPost != 0; }

void ForgetEmailSignUpPost() {
  if (g_SignUpPost) g_ServerPost.ReleasePost(g_SignUpPost);
  g_SignUpPost = 0;
  g_SignUpNotice = SignUpNotice::kNone;
}

bool CEmailCaptureState::Init(int id, DWORD a, DWORD b, DWORD c) {
  // m_bClosing must start false, or Update, OnChar and OnCommand would ignore everything.
  g_bDrawingContents = false;
  m_bClosing = false;
  std::snprintf(m_szImageSet, sizeof(m_szImageSet), "%s", kBoxSet);
  LoadDialogImageSet(kBoxSet, kBoxFolder);
  m_nFrame = kFrame;
  m_text.clear();
  m_bCursorShown = true;
  // The blink clock starts now with the cursor shown, so the first toggle comes kBlinkMs after
  // opening.
  m_nBlinkTime = GetTickCount();
  MessageBoxRequest& r = g_MessageBoxRequest;
  // Header and body are emptied and slots 2 and 3 zeroed, so nothing another box left in the
  // shared request carries over.
  r.header[0] = '\0';
  r.body[0] = '\0';
  r.buttonKinds[0] = kSubmitKind;
  r.buttonKinds[1] = kNoThanksKind;
  r.buttonKinds[2] = r.buttonKinds[3] = 0;
  m_nEnterCommand = kCmdOk;
  m_nEscapeCommand = kCmdCancel;
  return InitDialog(id, a, b, c);
}

void CEmailCaptureState::CreateButtons() {
  CMessageBoxState::CreateButtons();
  DrawField();
}

bool CEmailCaptureState::DrawContents(bool full) { return DrawPlainContents(full); }

void CEmailCaptureState::DrawField() {
  CDirSurf* surface = GetDialogDrawSurface();
  if (!surface || m_contentRect.right <= m_contentRect.left) return;
  const int left = m_nDialogLeft, top = m_nDialogTop;
  RECT field{left + 36, top + 140, left + 414, top + 163};
  // Clamped to the surface so the black fill never writes outside it; a field lying wholly off the
  // surface fills nothing.
  RECT fill{std::max<LONG>(field.left, 0), std::max<LONG>(field.top, 0),
            std::min<LONG>(field.right, surface->GetWidth()), std::min<LONG>(field.bottom, surface->GetHeight())};
  if (fill.left < fill.right && fill.top < fill.bottom) surface->FillRect(&fill, 0);
  // The cursor is an underscore added only for display; m_text never holds it.
  const std::string shown = m_bCursorShown ? m_text + "_" : m_text;
  const RECT text{left + 38, top + 141, left + 412, top + 162};
  DrawTextOnSurface(surface, shown.c_str(), &text, "Primary", 16 * 64, 16 * 64, RGB(255, 255, 255), 255, 1, 1,
                    RGB(0, 0, 0), 255, 0, kFieldFormat, 0);
  m_painter.SetUpdateRect(false, field.left, field.top, field.right, field.bottom);
}

bool CEmailCaptureState::Update() {
  // Once closing has begun, nothing more is updated or drawn.
  if (m_bClosing) return true;
  m_guiMgr.Update();
  m_guiMgr.Draw(false);
  bool redraw = false;
  const DWORD now = GetTickCount();
  // Unsigned subtraction stays correct across the tick counter's wrap: 5 - 4294967290 gives 11.
  if (now - m_nBlinkTime >= kBlinkMs) {
    m_nBlinkTime = now;
    m_bCursorShown = !m_bCursorShown;
    DrawField();
    redraw = true;
  }
  return PresentDialog(redraw);
}

bool CEmailCaptureState::OnChar(WPARAM wParam, LPARAM) {
  if (m_bClosing) return true;
  const unsigned code = static_cast<unsigned>(wParam);
  bool changed = false;
  if (code == VK_BACK) {
    if (!m_text.empty()) {
      m_text.pop_back();
      changed = true;
    }
  } else if (code >= 32 && code <= 126 && m_text.size() + (m_bCursorShown ? 1 : 0) < kMaxText) {
    m_text += static_cast<char>(code);
    changed = true;
  }
  if (changed) {
    PlaySoundCue("GAME_TICK");
    DrawField();
    PresentDialog(true);
  }
  return true;
}

bool CEmailCaptureState::OnKeyDown(WPARAM vk, LPARAM) {
  // Enter and Escape only post the Submit and No Thanks commands, so they are handled in OnCommand
  // as the buttons are.
  if (vk == VK_RETURN) PostDialogCommand(kCmdEmailSubmit);
  if (vk == VK_ESCAPE) PostDialogCommand(kCmdEmailNoThanks);
  return true;
}

// Closing destroys this state: nothing of it is touched after PopDialog.
void CEmailCaptureState::Close(DWORD command) {
  m_bClosing = true;
  g_nDialogResult = command;
  m_bCursorShown = false;
  DrawField();
  if (CGameState* below = g_GameStateMgr.GetSuspendedGameState()) below->Draw(1);
  g_GameStateMgr.PopDialog();
  // Only globals are used after PopDialog; the closing command goes out as the lParam that
  // PostEmailSignUp reads as its command.
  PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, kCmdEmailSignUpResult, static_cast<LPARAM>(command));
}

bool CEmailCaptureState::OnCommand(WORD, WORD id, LPARAM) {
  if (m_bClosing) return false;
  if (id == kCmdEmailNoThanks) {
    Close(id);
    return true;
  }
  if (id != kCmdEmailSubmit) return false;
  m_bCursorShown = false;
  // An invalid address empties the field and plays a warning cue while the box stays open; the
  // cursor stays hidden until the next blink.
  if (!IsValidEmailText(m_text.c_str())) {
    m_text.clear();
    PlaySoundCue("GAME_DIALOGPOPUP");
    DrawField();
    PresentDialog(true);
    return true;
  }
  std::snprintf(g_GameOptions.email, sizeof(g_GameOptions.email), "%s", m_text.c_str());
  Close(id);
  return true;
}
