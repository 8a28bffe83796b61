/*
 * Collects a tell-a-friend invitation and sends it in two network steps, with the shared
 * g_TellAFriend carrying data between them. The form keeps six CEditField objects; on send it
 * copies them into the request, escapes and checks them, closes, and posts a command to the main
 * window. The sender's StartRequest posts a check body through CZekServerPost. PollCheck waits for
 * that reply, takes a host from it and posts the send body to that host through CZekHTTPPost.
 * PollSend then reads the result number. m_bUsingService picks which poll runs, and EndAll ends
 * whichever of the two posts is open.
 */
#include "game/screens/TellFriendState.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekText.h"
#include "engine/net/ZekLeaderboard.h"
#include "game/app/DebugLog.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameOptions.h"
#include "game/app/GameStateMgr.h"
#include "game/app/GameSystem.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/SoundCues.h"
#include "game/app/StartupValues.h"
#include "game/screens/DialogLayer.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "platform/Win32Window.h"

// Shared by the form, the title screen and the sender; Clear resets every field.
TellAFriendRequest g_TellAFriend;

namespace {

constexpr const char kBoxSet[] = "GAME_MESSAGEBOXES";
constexpr const char kBoxFolder[] = "GAME_IMAGES_MESSAGEBOXES";
constexpr const char kEditSet[] = "TELLFRIEND_EDIT";
constexpr const char kServerPath[] = "ZekTellAFriendServer/ZekTellAFriendServer";
constexpr const char kCheckPrefix[] = "retval=ok&check=ok";
constexpr const char kSendPrefix[] = "retval=ok";
// Both offsets count from the start of the reply, not from the end of the matched prefix.
constexpr size_t kHostOffset = 27;
constexpr size_t kResultOffset = 19;
// Button kinds for the message box's first two slots, Send and Cancel.
constexpr int kSendKind = 14, kCancelKind = 2;
constexpr int kTextSize = 16;
constexpr int kClipboardSize = 256;

// Copies at most size - 1 characters; a null text gives an empty string.
void CopyText(char* out, size_t size, const char* text) { std::snprintf(out, size, "%s", text ? text : ""); }

bool IsHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Compares the last strlen(tail) characters of text[0..length) with tail, folding only ASCII
// letters, so ("srv.ABC", 7, "abc") is true; false when tail is longer.
bool EndsWithNoCase(const char* text, size_t length, const char* tail) {
  const size_t n = std::strlen(tail);
  if (n > length) return false;
  for (size_t i = 0; i < n; ++i) {
    char a = text[length - n + i], b = tail[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

// The number after the prefix: an optional sign and its digits, at most kResultMax characters read; 0
// when none (or when it does not fit an int).
int32_t ReadResultNumber(const char* text) {
  int64_t value = 0;
  bool negative = false;
  int i = 0;
  if (text[i] == '-' || text[i] == '+') negative = text[i++] == '-';
  // A sign counts toward the 63 characters, and reading stops at the first non-digit, so "+" alone
  // gives 0; the check after each digit keeps the int64 from overflowing and also turns
  // -2147483648 into 0.
  for (; i < CWorkingTellAFriendState::kResultMax && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > INT32_MAX) return 0;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

// Appends name and value at the current end of out, cut to fit; when out is already full nothing
// is written, and the caller detects the cut from the final length.
void AppendField(char* out, int size, const char* name, const char* value) {
  const size_t used = std::strlen(out);
  if (used < static_cast<size_t>(size)) std::snprintf(out + used, size - used, "%s%s", name, value);
}

}  // namespace

void TellAFriendRequest::Clear() { *this = TellAFriendRequest{}; }

bool CheckTellAFriendRequest(TellAFriendRequest& r) {
  r.error = false;
  r.send = false;
  bool friendGiven = false;
  // Only fields 2..5 count as friends; a friend field without "@" does not refuse the form.
  for (int i = 2; i < TellAFriendRequest::kFields; ++i)
    if (std::strchr(r.typed[i], '@')) friendGiven = true;
  bool ok = friendGiven && std::strchr(r.typed[1], '@') && r.typed[0][0] != '\0';
  // Escaping stops at the first field that fails, so later escaped[] entries keep their old
  // contents.
  for (int i = 0; i < TellAFriendRequest::kFields && ok; ++i)
    ok = EscapeFormValue(r.typed[i], r.escaped[i], TellAFriendRequest::kFieldSize);
  if (!ok) {
    r.error = true;
    return false;
  }
  r.send = true;
  return true;
}

bool ReadTellAFriendHost(const char* reply, const char* domain, char* host, int hostSize) {
  if (!host || hostSize < 1) return false;
  host[0] = '\0';
  // A reply of exactly 27 characters passes here and fails below with n == 0.
  if (!reply || !domain || !domain[0] || std::strlen(reply) < kHostOffset) return false;
  const char* from = reply + kHostOffset;
  size_t n = 0;
  while (n < TellAFriendRequest::kHostMax && IsHostChar(from[n])) ++n;
  // A host cut short by the limit, or followed by anything but a line end, is not the one named.
  size_t end = n;
  while (from[end] == '\r' || from[end] == '\n') ++end;
  // Example with domain "abc.net" and "srv.ABC.net\r\n" at offset 27: n is 11, end skips the line
  // end to the terminator, and hostSize must be at least 12.
  if (n == 0 || from[end] != '\0' || n + 1 > static_cast<size_t>(hostSize)) return false;
  const size_t d = std::strlen(domain);
  const bool same = n == d && EndsWithNoCase(from, n, domain);
  // A subdomain must have "." just before the domain: for "srv.ABC.net", from[3] is ".", but
  // "xabc.net" is refused.
  const bool below = n > d + 1 && from[n - d - 1] == '.' && EndsWithNoCase(from, n, domain);
  if (!same && !below) return false;
  std::memcpy(host, from, n);
  host[n] = '\0';
  return true;
}

// The result of snprintf is not checked; a body longer than size is cut.
void BuildTellAFriendCheckBody(char* out, int size) {
  std::snprintf(out, size, "action=check&version=%s&installguid=%s&language=english&region=northamerica",
                kGameVersionText, g_GameOptions.appGuid);
}

bool BuildTellAFriendSendBody(const TellAFriendRequest& r, char* out, int size) {
  if (!out || size < 1) return false;
  std::snprintf(out, size, "action=tellfriend&game=frw3&name=%s&fromemail=%s", r.escaped[0], r.escaped[1]);
  char name[16];
  for (int i = 2; i < TellAFriendRequest::kFields; ++i) {
    if (!r.typed[i][0]) continue;
    // Friends are numbered by position: field i becomes toemail(i-1), and an empty field leaves a
    // gap rather than renumbering the ones after it.
    std::snprintf(name, sizeof(name), "&toemail%i=", i - 1);
    AppendField(out, size, name, r.escaped[i]);
  }
  AppendField(out, size, "&version=", kGameVersionText);
  AppendField(out, size, "&installguid=", g_GameOptions.appGuid);
  AppendField(out, size, "&language=", "english");
  AppendField(out, size, "&region=", "northamerica");
  // At least one byte must stay unused, so a body that exactly fills size - 1 characters is
  // treated as possibly cut.
  return std::strlen(out) + 1 < static_cast<size_t>(size);
}

// --- The form ----------------------------------------------------------------------------------------

bool CTellFriendState::Init(int id, DWORD a, DWORD b, DWORD c) {
  g_bDrawingContents = false;
  m_bClosing = false;
  std::snprintf(m_szImageSet, sizeof(m_szImageSet), "%s", kBoxSet);
  LoadDialogImageSet(kBoxSet, kBoxFolder);
  m_nFrame = kFrame;
  for (int i = 0; i < TellAFriendRequest::kFields; ++i) {
    m_fields[i].Init(i, kFieldX[i], kFieldY[i], kFieldMax, kCaretBlinkMs);
    // Only the name and sender address come back from the last request; friend fields start empty.
    m_fields[i].SetText(i < 2 ? g_TellAFriend.typed[i] : nullptr);
  }
  SetFocus(0);
  // Cleared so the title reads only the flags this form sets.
  g_TellAFriend.error = false;
  g_TellAFriend.send = false;
  MessageBoxRequest& r = g_MessageBoxRequest;
  r.header[0] = '\0';
  r.body[0] = '\0';
  // Send and Cancel in the first two button slots; the other two are left empty.
  r.buttonKinds[0] = kSendKind;
  r.buttonKinds[1] = kCancelKind;
  r.buttonKinds[2] = r.buttonKinds[3] = 0;
  // Enter and Escape map to the same commands the buttons send.
  m_nEnterCommand = kCmdTellFriendSend;
  m_nEscapeCommand = kCmdCancel;
  return InitDialog(id, a, b, c);
}

void CTellFriendState::SetFocus(int i) {
  if (i < 0 || i >= TellAFriendRequest::kFields) return;
  for (int n = 0; n < TellAFriendRequest::kFields; ++n) {
    const uint8_t focused = n == i ? 1 : 0;
    // Only fields whose focus changes are marked, so Update redraws just the old and the new
    // field.
    if (m_fields[n].Focused != focused) m_fields[n].Dirty = 1;
    m_fields[n].Focused = focused;
  }
  m_nFocus = i;
}

void CTellFriendState::CreateButtons() {
  CMessageBoxState::CreateButtons();
  // Set again after the base call, replacing whatever value the base leaves there; then each field
  // is drawn once.
  m_nEnterCommand = kCmdTellFriendSend;
  for (int i = 0; i < TellAFriendRequest::kFields; ++i) DrawField(i);
}

bool CTellFriendState::DrawContents(bool full) {
  // Whole contents are being redrawn, so each field is marked to be drawn over them on the next
  // Update.
  for (CEditField& field : m_fields) field.Dirty = 1;
  return DrawPlainContents(full);
}

void CTellFriendState::DrawField(int i) {
  CEditField& field = m_fields[i];
  // Cleared before any early return, so a field that cannot be drawn is not retried on every
  // Update.
  field.Dirty = 0;
  CDirSurf* surface = GetDialogDrawSurface();
  if (!g_pDialogPainter || !surface || m_contentRect.right <= m_contentRect.left) return;
  const int x = m_nDialogLeft + kFieldX[i], y = m_nDialogTop + kFieldY[i];
  CZekImageSetMgr* sets = g_pMainScene ? g_pMainScene->m_pImageSetMgr : nullptr;
  if (CZekImageSet* edit = sets ? sets->FindSet(kEditSet) : nullptr)
    g_pDialogPainter->DrawImageFrameCentered(x, y, edit, field.Focused ? 2 : 1);
  CZekText* engine = g_MainSceneLinks.m_pTextEngine;
  if (!engine || !engine->IsInitialised()) return;
  const char* text = field.GetDisplayText();
  LONG left = x - kTextBoxWidth / 2, top = y - kTextBoxHeight / 2;
  LONG right = left + kTextBoxWidth - 1, bottom = top + kTextBoxHeight - 1;
  // A text wider than the box shows its end: it is laid out against the box's right edge and clipped.
  DWORD align = kTextLeft;
  // The measuring pass lays the text out in an unlimited width; for example, a 400-pixel text
  // gives mr - ml + 1 = 400 > 312 and is right-aligned. If measuring fails, the text stays
  // left-aligned.
  LONG ml = 0, mt = 0, mr = 10000, mb = kTextBoxHeight;
  if (engine->DrawText(nullptr, surface, text, ml, mt, mr, mb, "PRIMARY", kTextSize * 64, kTextSize * 64,
                       RGB(0, 0, 0), 255, 0, 0, 0, 0, 0, kTextLeft | kTextTop | kTextNoWrap | kTextMeasure, 0) &&
      mr - ml + 1 > kTextBoxWidth)
    align = kTextRight;
  engine->DrawText(nullptr, surface, text, left, top, right, bottom, "PRIMARY", kTextSize * 64, kTextSize * 64,
                   RGB(0, 0, 0), 255, 0, 0, 0, 0, 0, align | kTextNoWrap | kTextClip, 0);
  // The update rectangle is the whole 332 x 32 field area, which is larger than the 312 x 20 text
  // box.
  m_painter.SetUpdateRect(false, x - kFieldAreaWidth / 2, y - kFieldAreaHeight / 2, x + kFieldAreaWidth / 2,
                          y + kFieldAreaHeight / 2);
}

bool CTellFriendState::Update() {
  if (m_bClosing) return true;
  m_guiMgr.Update();
  m_guiMgr.Draw(false);
  bool redraw = false;
  for (int i = 0; i < TellAFriendRequest::kFields; ++i) {
    const uint8_t caret = m_fields[i].CaretVisible;
    m_fields[i].Update();
    // A caret blink forces a redraw only in the focused field.
    if (caret != m_fields[i].CaretVisible && m_fields[i].Focused) m_fields[i].Dirty = 1;
    if (m_fields[i].Dirty) {
      DrawField(i);
      redraw = true;
    }
  }
  // Presents only when at least one field was redrawn.
  return PresentDialog(redraw);
}

bool CTellFriendState::OnChar(WPARAM wParam, LPARAM) {
  const unsigned code = static_cast<unsigned>(wParam);
  CEditField& field = m_fields[m_nFocus];
  bool changed = false;
  // Only backspace and printable ASCII 32..126 reach the field; other characters are swallowed
  // without a sound.
  if (code == VK_BACK)
    changed = field.Backspace();
  else if (code >= 32 && code <= 126)
    changed = field.AddChar(static_cast<char>(code));
  if (changed) {
    field.Dirty = 1;
    // The tick plays only when the field reports a change.
    PlaySoundCue("GAME_TICK");
  }
  return true;
}

bool CTellFriendState::OnKeyDown(WPARAM vk, LPARAM) {
  if (m_bClosing) return true;
  const bool shift = (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
  const bool control = (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
  if (vk == VK_TAB)
    SetFocus((m_nFocus + (shift ? TellAFriendRequest::kFields - 1 : 1)) % TellAFriendRequest::kFields);
  else if (vk == VK_RETURN)
    PostDialogCommand(kCmdTellFriendSend);
  else if (vk == VK_ESCAPE)
    PostDialogCommand(kCmdCancel);
  else if (vk == 'V' && control)
    Paste();
  return true;
}

bool CTellFriendState::OnLButtonDown(WPARAM keys, int x, int y) {
  for (int i = 0; i < TellAFriendRequest::kFields; ++i) {
    const int cx = m_nDialogLeft + kFieldX[i], cy = m_nDialogTop + kFieldY[i];
    // The areas are half-open and the first matching field wins; a click outside every field goes
    // to the buttons.
    if (x >= cx - kFieldAreaWidth / 2 && x < cx + kFieldAreaWidth / 2 && y >= cy - kFieldAreaHeight / 2 &&
        y < cy + kFieldAreaHeight / 2) {
      SetFocus(i);
      return true;
    }
  }
  return CMessageBoxState::OnLButtonDown(keys, x, y);
}

void CTellFriendState::Paste() {
  char clip[kClipboardSize];
  if (!GetClipboardText(clip, sizeof(clip))) return;
  CEditField& field = m_fields[m_nFocus];
  bool changed = false;
  for (const char* p = clip; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    // Non-printable clipboard characters such as line ends are dropped; characters the field
    // refuses are skipped without stopping the loop, and no sound plays.
    if (c >= 32 && c <= 126 && field.AddChar(static_cast<char>(c))) changed = true;
  }
  if (changed) field.Dirty = 1;
}

// Closing destroys this state: what it needs is read first and nothing of it is touched after PopDialog.
void CTellFriendState::Close(DWORD command) {
  // Set first, so Update, key and command handlers ignore anything that arrives while the dialog
  // is closing.
  m_bClosing = true;
  g_nDialogResult = command;
  // The state below draws over the dialog before it is popped.
  if (CGameState* below = g_GameStateMgr.GetSuspendedGameState()) below->Draw(1);
  const LPARAM tag = g_MessageBoxRequest.resultTag;
  g_GameStateMgr.PopDialog();
  // command is a parameter, so it is still usable after PopDialog. Send reports
  // kCmdTellFriendClosed without the tag; Cancel reports kCmdDialogEnded with it.
  if (command == kCmdTellFriendSend)
    PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, kCmdTellFriendClosed, 0);
  else
    PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, kCmdDialogEnded, tag);
}

bool CTellFriendState::OnCommand(WORD, WORD id, LPARAM) {
  if (m_bClosing) return false;
  switch (id) {
    case kCmdTellFriendPaste:
      Paste();
      return true;
    case kCmdTellFriendSend:
      // Overwrites every typed field of the request, including the friends' addresses.
      for (int i = 0; i < TellAFriendRequest::kFields; ++i)
        CopyText(g_TellAFriend.typed[i], TellAFriendRequest::kFieldSize, m_fields[i].GetText());
      // Only the closing command goes out: the title decides from the flags what follows.
      CheckTellAFriendRequest(g_TellAFriend);
      Close(id);
      return true;
    case kCmdCancel:
      Close(id);
      return true;
    default:
      return false;
  }
}

// --- The sender --------------------------------------------------------------------------------------

CWorkingTellAFriendState::~CWorkingTellAFriendState() { EndAll(); }

// Can run more than once: the handle is released only while the service is initialised, and every
// flag is cleared, so the destructor and Term may both call it.
void CWorkingTellAFriendState::EndAll() {
  if (m_service.IsInitialised()) {
    if (m_handle) m_service.ReleasePost(m_handle);
    m_service.Term();
  }
  m_handle = 0;
  if (m_bPostInitialised) m_post.Term();
  m_bPostInitialised = false;
  m_bUsingService = false;
}

void CWorkingTellAFriendState::Term() {
  EndAll();
  CWorkingDialogState::Term();
}

bool CWorkingTellAFriendState::StartRequest() {
  // Result and cancelled are reset, so a failed or cancelled run leaves result at 0.
  g_TellAFriend.result = 0;
  g_TellAFriend.cancelled = false;
  // The first poll goes to PollCheck; EndAll clears this flag, and from then on PollRequest uses
  // PollSend.
  m_bUsingService = true;
  m_szHost[0] = '\0';
  m_handle = 0;
  g_TellAFriend.reply[0] = '\0';
  BuildTellAFriendCheckBody(m_body, sizeof(m_body));
  // The configured host receives the check and is also the domain the reply's host must match; the
  // post runs with 60 s time-outs, 3 attempts and 10 s between them.
  if (m_service.Init() &&
      m_service.PostString(g_StartupValues.tellAFriendHost, kServerPath, m_body, 0, g_TellAFriend.reply,
                           TellAFriendRequest::kReplySize, &m_handle, kTimeOutSeconds, kAttempts, kIntervalSeconds)) {
    SetPhase(kPhaseRunning);
    return true;
  }
  EndAll();
  SetPhase(kPhaseDone);
  return false;
}

void CWorkingTellAFriendState::PollRequest() {
  if (m_bUsingService)
    PollCheck();
  else
    PollSend();
}

void CWorkingTellAFriendState::PollCheck() {
  const int32_t state = m_service.GetPostState(m_handle);
  // Still pending: poll again later.
  if (state == CZekServerPost::kStatePending) return;
  const bool good = state == CZekServerPost::kStateDone &&
                    std::strncmp(g_TellAFriend.reply, kCheckPrefix, sizeof(kCheckPrefix) - 1) == 0 &&
                    ReadTellAFriendHost(g_TellAFriend.reply, g_StartupValues.tellAFriendHost, m_szHost,
                                        sizeof(m_szHost));
  // Ends the service before the second step, which also moves later polls to PollSend.
  EndAll();
  if (!good) {
    // Logged only when a reply arrived but was not usable; a failed post ends quietly.
    if (state == CZekServerPost::kStateDone) DebugPrintf("CWorkingTellAFriendState::PollCheck: no usable host in the reply\n");
    SetPhase(kPhaseDone);
    return;
  }
  if (m_post.Init(m_szHost, kServerPath, 2, kTimeOutSeconds) != CZekHTTPPost::kStatusIdle) {
    SetPhase(kPhaseDone);
    return;
  }
  // Set only after Init succeeded, so EndAll terminates only a post that was initialised.
  m_bPostInitialised = true;
  if (!BuildTellAFriendSendBody(g_TellAFriend, m_body, sizeof(m_body))) {
    EndAll();
    SetPhase(kPhaseDone);
    return;
  }
  // Cleared so the second reply is read from an empty buffer.
  g_TellAFriend.reply[0] = '\0';
  if (m_post.Post(m_body, g_TellAFriend.reply, TellAFriendRequest::kReplySize) != CZekHTTPPost::kStatusPosted) {
    EndAll();
    SetPhase(kPhaseDone);
  }
}

void CWorkingTellAFriendState::PollSend() {
  // No open post, nothing to wait for.
  if (!m_bPostInitialised) {
    SetPhase(kPhaseDone);
    return;
  }
  const int32_t status = m_post.Update();
  // Posted or in progress: keep polling.
  if (status == CZekHTTPPost::kStatusPosted || CZekHTTPPost::StatusClass(status) == CZekHTTPPost::kClassProgress)
    return;
  // The result is read only from a finished reply that has the prefix and is longer than 19
  // characters; otherwise it stays 0.
  if (status == CZekHTTPPost::kStatusDone &&
      std::strncmp(g_TellAFriend.reply, kSendPrefix, sizeof(kSendPrefix) - 1) == 0 &&
      std::strlen(g_TellAFriend.reply) > kResultOffset)
    g_TellAFriend.result = ReadResultNumber(g_TellAFriend.reply + kResultOffset);
  EndAll();
  SetPhase(kPhaseDone);
}

void CWorkingTellAFriendState::CancelRequest() {
  // Ends both posts and the phase first; result keeps whatever PollSend stored.
  EndAll();
  SetPhase(kPhaseDone);
  g_TellAFriend.cancelled = true;
  Cancel();
}
