/*
 * Fills the one shared message-box request and opens the message-box dialog over the current
 * screen. Each of the three request calls first checks for a suspended state; if there is one it
 * only logs and returns false. Otherwise FillRequest writes the tag, header, buttons and display
 * options, the call fills the body from its own source (localised key, given text or string
 * resource), and OpenMessageBox pushes the dialog. A single table ties each button kind to its
 * image set and command, and the lookups search it in both directions. FillRequest leaves the
 * header size and the offsets as they are, so they keep whatever they held, which is their
 * defaults after ResetMessageBoxRequest.
 */
#include "game/app/MessageBoxRequest.h"

#include <cstdio>
#include <cstring>

#include "game/app/DebugLog.h"
#include "game/app/GameStateMgr.h"
#include "game/app/LocText.h"
#include "game/app/StateFactory.h"
#include "platform/Win32Resource.h"

MessageBoxRequest g_MessageBoxRequest;
bool g_bMessageBoxUpperCaseTitles = true;
bool g_bMessageBoxFadeIn = true;

namespace {

// One row of the kind table: a button kind, the image set drawn for its button and the command it
// sends. Kinds and commands are each unique in the table, so both lookups have one answer.
struct ButtonKind {
  int kind;
  const char* imageSet;
  DWORD command;
};

// Kinds 7 to 9 are not used.
constexpr ButtonKind kButtonKinds[] = {
    {1, "GAME_BUTTONS_OK", 42032},
    {2, "GAME_BUTTONS_CANCEL", 42033},
    {3, "GAME_BUTTONS_YES", 42036},
    {4, "GAME_BUTTONS_NO", 42037},
    {5, "GAME_BUTTONS_NEXT", 42034},
    {6, "GAME_BUTTONS_BACK", 42035},
    {10, "GAME_BUTTONS_MOREGAMES", 42101},
    {11, "GAME_BUTTONS_DLGNOTHANKS", 42102},
    {12, "GAME_BUTTONS_DLGSUBMIT", 42103},
    {13, "GAME_BUTTONS_ONLINESUPPORT", 42031},
    {14, "GAME_BUTTONS_SEND", 42120},
    {15, "GAME_BUTTONS_CONTINUEGAME", 42121},
    {16, "GAME_BUTTONS_NEWGAME", 42122},
};

// Linear search by kind: kinds 7 to 9, 0, negatives and anything above 16 find no row and give
// null.
const ButtonKind* FindKind(int kind) {
  for (const ButtonKind& row : kButtonKinds)
    if (row.kind == kind) return &row;
  return nullptr;
}

// Copies at most max characters of text (null is empty) and terminates.
void CopyText(char* out, int max, const char* text) {
  // Takes the whole length, then clamps it to max, so the destination must hold max + 1 bytes.
  // Every caller here passes at most its field's size minus one.
  size_t n = text ? std::strlen(text) : 0;
  if (n > static_cast<size_t>(max)) n = static_cast<size_t>(max);
  if (n) std::memcpy(out, text, n);
  out[n] = 0;
}

// A dialog is open: the request is dropped, and the log says which one.
bool DialogOpen(const char* call, DWORD tag) {
  // A suspended state means a dialog is already on top. With none, the request goes ahead and
  // nothing is logged.
  if (g_GameStateMgr.GetSuspendedState() == nullptr) return false;
  // snprintf cuts the log line to 127 characters if the call name and tag would make it longer.
  char line[128];
  std::snprintf(line, sizeof(line), "%s() - a dialog is open, request %lu dropped\n", call,
                static_cast<unsigned long>(tag));
  DebugPrintf("%s", line);
  return true;
}

// Everything but the body, which each request call fills its own way.
void FillRequest(DWORD tag, const char* header, DWORD b1, DWORD b2, DWORD b3, DWORD b4, bool headerIsKey,
                 int bodySize, bool dim, int frame, int bodyFormat) {
  MessageBoxRequest& r = g_MessageBoxRequest;
  r.resultTag = static_cast<int32_t>(tag);
  r.headerIsKey = headerIsKey;
  r.bodySize = bodySize;
  r.dimBehind = dim;
  r.frame = frame;
  r.bodyFormat = bodyFormat;
  CopyText(r.header, kMessageBoxHeaderMax, header);
  // Only text headers are upper-cased; a key names an image set and is kept as given. For example,
  // "Level done" becomes "LEVEL DONE" while the switch is on.
  if (!headerIsKey && g_bMessageBoxUpperCaseTitles) UpperCase(r.header);
  // Each command becomes its kind, so an unknown command leaves an empty slot (kind 0). For
  // example, b1 = 42036 and b2 = 42037 with b3 = b4 = 0 give kinds {3, 4, 0, 0}.
  const DWORD commands[kMessageBoxButtons] = {b1, b2, b3, b4};
  for (int i = 0; i < kMessageBoxButtons; ++i) r.buttonKinds[i] = MessageBoxKindFromCommand(commands[i]);
}

// Pushes the message-box state with zero parameters; the request calls return whether the push
// succeeded.
bool OpenMessageBox() { return g_GameStateMgr.PushDialog(kStateMessageBox, 0, 0, 0); }

}  // namespace

// Assigning a default-constructed request resets every field, including resultTag, buttons {1, 0,
// 0, 0}, frame 1 and the offsets.
void ResetMessageBoxRequest() { g_MessageBoxRequest = MessageBoxRequest{}; }

void UpperCase(char* text) {
  if (!text) return;
  for (; *text; ++text)
    if (*text >= 'a' && *text <= 'z') *text = static_cast<char>(*text - 'a' + 'A');
}

int MessageBoxKindFromCommand(DWORD command) {
  // 0 means "no button" and is answered before the table is searched.
  if (command == 0) return 0;
  for (const ButtonKind& row : kButtonKinds)
    if (row.command == command) return row.kind;
  return 0;
}

// For example, kind 3 gives 42036, while kind 8 has no row and gives 0.
DWORD MessageBoxCommandFromKind(int kind) {
  const ButtonKind* row = FindKind(kind);
  return row ? row->command : 0;
}

const char* MessageBoxKindImageSet(int kind) {
  const ButtonKind* row = FindKind(kind);
  return row ? row->imageSet : nullptr;
}

bool IsMessageBoxCommand(DWORD command) { return MessageBoxKindFromCommand(command) != 0; }

bool ShowMessageBox(DWORD tag, const char* header, const char* bodyKey, DWORD b1, DWORD b2, DWORD b3, DWORD b4,
                    bool headerIsKey, int bodySize, bool dim, int frame) {
  // The check comes first, so a refused request leaves the fields of the current request
  // untouched.
  if (DialogOpen("ShowMessageBox", tag)) return false;
  FillRequest(tag, header, b1, b2, b3, b4, headerIsKey, bodySize, dim, frame, kMessageBoxDefaultFormat);
  // The buffer size passed is 1023, so at most 1022 characters land in the 3024-byte body. The
  // format is always the default here.
  GetLocText(bodyKey, g_MessageBoxRequest.body, kMessageBoxKeyBodyMax + 1, "");
  return OpenMessageBox();
}

bool ShowMessageBoxText(DWORD tag, const char* header, const char* bodyText, DWORD b1, DWORD b2, DWORD b3,
                        DWORD b4, bool headerIsKey, int bodySize, bool dim, int frame, int bodyFormat) {
  if (DialogOpen("ShowMessageBoxText", tag)) return false;
  FillRequest(tag, header, b1, b2, b3, b4, headerIsKey, bodySize, dim, frame, bodyFormat);
  // Null text gives an empty body; a longer text is cut at 3023 characters.
  CopyText(g_MessageBoxRequest.body, kMessageBoxBodyMax, bodyText);
  return OpenMessageBox();
}

bool ShowMessageBoxRes(DWORD tag, const char* header, UINT bodyResource, DWORD b1, DWORD b2, DWORD b3, DWORD b4,
                       bool headerIsKey, int bodySize, bool dim, int frame, int bodyFormat) {
  if (DialogOpen("ShowMessageBoxRes", tag)) return false;
  FillRequest(tag, header, b1, b2, b3, b4, headerIsKey, bodySize, dim, frame, bodyFormat);
  const char* text = nullptr;
  // Resource numbers are 16-bit; a larger one names no resource.
  if (bodyResource <= 0xFFFF) {
    // The null module handle searches the program's own executable.
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(bodyResource), RT_STRING);
    HGLOBAL data = found ? LoadResource(nullptr, found) : nullptr;
    const DWORD size = found ? SizeofResource(nullptr, found) : 0;
    // Text is taken only when the resource was found, loaded and is not empty. Any failed step
    // leaves it null and the body empty.
    if (data && size) text = static_cast<const char*>(LockResource(data));
  }
  // The block is followed by a zero byte, but may hold one of its own earlier: the text ends at either.
  CopyText(g_MessageBoxRequest.body, kMessageBoxResourceBodyMax, text);
  return OpenMessageBox();
}
